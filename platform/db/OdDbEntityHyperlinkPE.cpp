/*
 * Stores hyperlinks in an object's extended data and reads them back as an ordered collection.
 * Reading walks the result buffer chain through readLinks, first for the object itself and then,
 * if asked, for the block definition behind a block reference. Writing builds a whole new chain
 * from the collection and hands it to the object, so changing one link means reading the
 * collection, editing it and setting it again. The count and the yes/no query are built on the
 * same read path. The layout written by setHyperlinkCollection must stay in step with what
 * readLinks parses.
 */
#include "OdDbEntityHyperlinkPE.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbHyperlinkCollection, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbEntityHyperlinkPE, OdRxObject)

namespace
{
const OdChar* const kApp = OD_T("PE_URL");
const int kString = 1000;
const int kControl = 1002;

// Appends the links kept in an object's extended data.
void readLinks(const OdDbObject* pObj, OdDbHyperlinkCollection& links, bool bOneOnly)
{
  // The chain stays owned by pXd while p walks it as a plain pointer, so pXd has to outlive the
  // loop.
  OdResBufPtr pXd = pObj->xData(kApp);
  const OdResBuf* p = pXd.get();
  if (p && p->restype() == OdResBuf::kDxfRegAppName)
    p = p->nextPtr();
  // With bOneOnly the walk ends as soon as the collection holds a link, including one it held
  // before this call.
  while (p && !(bOneOnly && links.count() > 0))
  {
    if (p->restype() != kString)
    {
      p = p->nextPtr();  // not ours to read: skipped
      continue;
    }
    OdDbHyperlink link(p->getString(), OdString(), OdString());
    p = p->nextPtr();
    // The group is optional: a name with no "{" after it still becomes a link, with empty
    // description and sub-location.
    if (p && p->restype() == kControl && p->getString() == OD_T("{"))
    {
      int field = 0;
      int depth = 1;
      // Depth starts at 1 for the "{" just seen. The closing "}" brings it to 0, and the loop's
      // own step then leaves p on the item after the group, or null if the chain ends early.
      for (p = p->nextPtr(); p && depth > 0; p = p->nextPtr())
      {
        if (p->restype() == kControl)
          depth += p->getString() == OD_T("{") ? 1 : (p->getString() == OD_T("}") ? -1 : 0);
        else if (depth == 1 && p->restype() == kString)
        {
          // Strings are told apart by position alone: first the description, second the
          // sub-location. Later ones are counted but dropped, and strings in nested groups are not
          // counted.
          if (field == 0)
            link.setDescription(p->getString());
          else if (field == 1)
            link.setSubLocation(p->getString());
          ++field;
        }
      }
    }
    links.addTail(link.name(), link.description(), link.subLocation());
  }
}
} // namespace

// Collection ----------------------------------------------------------------------

OdDbHyperlink* OdDbHyperlinkCollection::item(int index) const
{
  return index >= 0 && index < count() ? m_items[size_t(index)].get() : nullptr;
}

void OdDbHyperlinkCollection::addHead(const OdString& name, const OdString& description, const OdString& subLocation)
{
  addAt(0, name, description, subLocation);
}

void OdDbHyperlinkCollection::addTail(const OdString& name, const OdString& description, const OdString& subLocation)
{
  addAt(count(), name, description, subLocation);
}

void OdDbHyperlinkCollection::addAt(int index, const OdString& name, const OdString& description,
                                    const OdString& subLocation)
{
  if (index < 0)
    index = 0;
  if (index > count())
    index = count();
  // Links are held by pointer, so an insertion that moves the vector's elements leaves the link
  // objects where they are.
  m_items.insert(m_items.begin() + index, std::make_unique<OdDbHyperlink>(name, description, subLocation));
}

void OdDbHyperlinkCollection::removeHead() { removeAt(0); }
// On an empty collection this passes -1, which removeAt ignores.
void OdDbHyperlinkCollection::removeTail() { removeAt(count() - 1); }

void OdDbHyperlinkCollection::removeAt(int index)
{
  if (index >= 0 && index < count())
    m_items.erase(m_items.begin() + index);
}

// Protocol extension ------------------------------------------------------------------

void OdDbEntityHyperlinkPE::getHyperlinkCollection(const OdRxObject* pObject, OdDbHyperlinkCollectionPtr& pCollection,
                                                   bool bOneOnly, bool bIgnoreBlockDefinition) const
{
  // Created before the cast is tested, so an object of the wrong kind gives the caller an empty
  // collection rather than a null one.
  pCollection = OdDbHyperlinkCollection::createObject();
  const OdDbObject* pObj = OdDbObject::cast(pObject).get();
  if (!pObj)
    return;
  readLinks(pObj, *pCollection, bOneOnly);
  // With bOneOnly a link on the object itself wins, and the block is not opened.
  if (bIgnoreBlockDefinition || (bOneOnly && pCollection->count() > 0))
    return;
  const OdDbBlockReference* pRef =
    OdDbBlockReference::desc() && pObj->isKindOf(OdDbBlockReference::desc()) ? static_cast<const OdDbBlockReference*>(pObj)
                                                                             : nullptr;
  if (!pRef)
    return;
  OdDbObjectPtr pBlock = pRef->blockTableRecord().openObject(OdDb::kForRead);
  if (!pBlock.isNull())
    readLinks(pBlock.get(), *pCollection, bOneOnly);
}

void OdDbEntityHyperlinkPE::setHyperlinkCollection(OdRxObject* pObject, const OdDbHyperlinkCollection* pCollection) const
{
  OdDbObject* pObj = OdDbObject::cast(pObject).get();
  if (!pObj)
    throw OdError(eNotThatKindOfClass);
  if (!pObj->isWriteEnabled())
    pObj->upgradeOpen();
  // The application name has to be registered in the database before extended data can be stored
  // under it. An object without a database skips this.
  if (OdDbDatabase* pDb = pObj->database())
    pDb->newRegApp(kApp);
  OdResBufPtr pHead = OdResBuf::newRb(OdResBuf::kDxfRegAppName, kApp);
  OdResBuf* pLast = pHead.get();
  // A null or empty collection adds nothing, leaving just the application name in the chain, which
  // clears the stored links.
  for (int i = 0; pCollection && i < pCollection->count(); ++i)
  {
    const OdDbHyperlink* pLink = pCollection->item(i);
    // setNext returns the appended buffer, so pLast stays at the tail. One link yields five
    // buffers: name, "{", description, sub-location, "}". Empty strings are written too, because
    // readLinks goes by position.
    pLast = pLast->setNext(OdResBuf::newRb(kString, pLink->name()));
    pLast = pLast->setNext(OdResBuf::newRb(kControl, OD_T("{")));
    pLast = pLast->setNext(OdResBuf::newRb(kString, pLink->description()));
    pLast = pLast->setNext(OdResBuf::newRb(kString, pLink->subLocation()));
    pLast = pLast->setNext(OdResBuf::newRb(kControl, OD_T("}")));
  }
  pObj->setXData(pHead.get());
}

OdUInt32 OdDbEntityHyperlinkPE::getHyperlinkCount(const OdRxObject* pObject, bool bIgnoreBlockDefinition) const
{
  return OdUInt32(getHyperlinkCollection(pObject, false, bIgnoreBlockDefinition)->count());
}

bool OdDbEntityHyperlinkPE::hasHyperlink(const OdRxObject* pObject, bool bIgnoreBlockDefinition) const
{
  // Asks for one link at most, so reading stops at the first instead of collecting them all.
  return getHyperlinkCollection(pObject, true, bIgnoreBlockDefinition)->count() > 0;
}
