/*
 * Connects the graphics system to the drawing database through a table of virtual calls, so that
 * graphics code can work with ids and drawables without knowing database classes. The link itself
 * holds no members: it opens objects, classifies them and copies out their traits on request. For
 * changes in the other direction, it creates a watch that listens to one database and forwards its
 * events to one graphics model. Installing the link also registers the function that shows
 * highlighting.
 */
#include "OdGsDbLink.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbObject.h"
#include "OdDbSortentsTable.h"
#include "OdDbStub.h"
#include "OdDbXRefMan.h"
#include "OdGiPathNode.h"
#include "OdGsDatabaseLink.h"
#include "OdGsModelImpl.h"

#include <memory>
#include <vector>

namespace
{
// Passes a database's changes to one model until detached.
class DbWatch : public OdGsDatabaseWatch, public OdDbDatabaseReactor
{
public:
  // Registers itself at once, so both pointers must be non-null; DbLink::watch checks them before
  // creating one. The model is not owned and must outlive the watch's registration.
  DbWatch(OdDbDatabase* pDb, OdGsModelImpl* pModel) : m_pDb(pDb), m_pModel(pModel) { m_pDb->addReactor(this); }
  ~DbWatch() override { detach(); }
  void detach() override
  {
    // Clearing the pointer makes a second call do nothing, which matters because the destructor
    // calls this again after an explicit detach.
    if (m_pDb)
      m_pDb->removeReactor(this);
    m_pDb = nullptr;
  }

  // Reference counting is switched off: the unique_ptr returned by DbLink::watch is the sole
  // owner, and a smart pointer taken by the database must not delete the object.
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void objectAppended(const OdDbDatabase*, const OdDbObject* pObject) override
  {
    // The owner goes along with the object so that the model can find the container whose contents
    // changed.
    m_pModel->onAdded(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
    drawOrderChanged(pObject);
  }
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { objectAppended(pDb, pObject); }
  void objectUnAppended(const OdDbDatabase*, const OdDbObject* pObject) override
  {
    // An undone append is treated like an erase, and a redone one like a first append.
    m_pModel->onErased(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
  }
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override
  {
    // Written by a drawable while it drew: that drawable is not recorded again for it.
    if (pDb && pDb->isDrawing())
      m_pModel->onChangedWhileDrawing(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
    else
      m_pModel->onModified(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
    drawOrderChanged(pObject);
  }
  void objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool erased) override
  {
    // The event covers both directions: an unerased object is reported to the model as added.
    if (erased)
      m_pModel->onErased(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
    else
      m_pModel->onAdded(const_cast<OdDbObject*>(pObject), pObject->ownerId().stub());
  }
  void goodbye(const OdDbDatabase* pDb) override
  {
    m_pModel->databaseGone(static_cast<OdDbBaseDatabase*>(const_cast<OdDbDatabase*>(pDb)));
  }

private:
  // A new or changed draw order: the block it orders is walked again.
  void drawOrderChanged(const OdDbObject* pObject)
  {
    // Runs for each appended or modified object, so the cast serves as the filter; anything but a
    // draw order table leaves here.
    const OdDbSortentsTable* pTable = dynamic_cast<const OdDbSortentsTable*>(pObject);
    if (!pTable)
      return;
    OdDbObjectPtr pBlock = pTable->blockId().openObject();
    if (!pBlock.isNull())
      m_pModel->onModified(pBlock.get(), pBlock->ownerId().stub());
  }

  OdDbDatabase* m_pDb;
  OdGsModelImpl* m_pModel;
};

class DbLink : public OdGsDatabaseLink
{
public:
  OdGiDrawablePtr open(OdDbStub* id, bool openErased) const override
  {
    if (!id)
      return OdGiDrawablePtr();
    // Erased objects are opened only if the caller asks for them; otherwise the result for such an
    // id is null.
    OdDbObjectPtr pObj = OdDbObjectId(id).openObject(OdDb::kForRead, openErased);
    return OdGiDrawablePtr(pObj.get());
  }
  bool isErased(OdDbStub* id) const override { return OdDbObjectId(id).isErased(); }
  OdGsCache* cacheOf(OdDbStub* id) const override
  {
    // The stub keeps its object's cache: one read, not two.
    return id ? id->m_pGsNode : nullptr;
  }
  OdDbBaseDatabase* database(OdDbStub* id) const override
  {
    return id ? static_cast<OdDbBaseDatabase*>(OdDbObjectId(id).database()) : nullptr;
  }
  OdDbStub* owner(OdDbStub* id) const override
  {
    // The object has to be opened to learn its owner, so an id that cannot be opened gives null
    // just as a null id does.
    OdDbObjectPtr pObj = id ? OdDbObjectId(id).openObject(OdDb::kForRead) : OdDbObjectPtr();
    return pObj.isNull() ? nullptr : pObj->ownerId().stub();
  }
  bool isBlock(const OdGiDrawable* pDrawable) const override
  {
    return dynamic_cast<const OdDbBlockTableRecord*>(pDrawable) != nullptr;
  }
  void blockContents(const OdGiDrawable* pBlock, std::vector<OdDbStub*>& ids) const override
  {
    // Cleared before the type test, so a drawable that is not a block yields an empty list instead
    // of the caller's old ids.
    ids.clear();
    const OdDbBlockTableRecord* pRecord = dynamic_cast<const OdDbBlockTableRecord*>(pBlock);
    if (!pRecord)
      return;
    // A loaded external reference shows the model space of its drawing, as one block.
    if (OdDbDatabase* pXref = OdDbXRefMan::xrefDatabase(pRecord))
    {
      // The list then holds a single id that belongs to the other database, not to the one the
      // block record is in.
      ids.push_back(pXref->getModelSpaceId().stub());
      return;
    }
    // In draw order: the block's sort-entities table, read once for the block.
    const OdDbObjectIdArray entities = odDbBlockDrawOrder(pRecord);
    ids.reserve(entities.size());
    for (const OdDbObjectId& id : entities)
      ids.push_back(id.stub());
  }
  bool isBlockReference(const OdGiDrawable* pDrawable) const override
  {
    return dynamic_cast<const OdDbBlockReference*>(pDrawable) != nullptr;
  }
  OdDbStub* referencedBlock(const OdGiDrawable* pDrawable) const override
  {
    const OdDbBlockReference* pRef = dynamic_cast<const OdDbBlockReference*>(pDrawable);
    // The reference gives the id of its block only; the block is not opened here.
    return pRef ? pRef->blockTableRecord().stub() : nullptr;
  }
  bool isDatabaseObject(const OdGiDrawable* pDrawable) const override
  {
    return dynamic_cast<const OdDbObject*>(pDrawable) != nullptr;
  }
  bool layerTraits(OdDbStub* layerId, OdGsLayerTraits& traits) const override
  {
    OdDbObjectPtr pObj = layerId ? OdDbObjectId(layerId).openObject(OdDb::kForRead) : OdDbObjectPtr();
    // The cast of a null pointer is null, so a null id, a failed open and an object of another
    // class all meet in the one test below. In that case traits is not written.
    const OdDbLayerTableRecord* pLayer = dynamic_cast<const OdDbLayerTableRecord*>(pObj.get());
    if (!pLayer)
      return false;
    traits.color = pLayer->entityColor();
    traits.lineWeight = pLayer->lineWeight();
    // Off and frozen both hide the layer; the caller does not learn which one applied.
    traits.shown = !pLayer->isOff() && !pLayer->isFrozen();
    return true;
  }
  bool entityTraits(OdDbStub* id, OdGsEntityTraits& traits) const override
  {
    OdDbObjectPtr pObj = id ? OdDbObjectId(id).openObject(OdDb::kForRead) : OdDbObjectPtr();
    const OdDbEntity* pEnt = dynamic_cast<const OdDbEntity*>(pObj.get());
    if (!pEnt)
      return false;
    // The entity's own values are copied as stored. Nothing is resolved against the layer here,
    // whose id is handed out so that the caller can ask layerTraits.
    traits.color = pEnt->entityColor();
    traits.lineWeight = pEnt->lineWeight();
    traits.layer = pEnt->layerId().stub();
    return true;
  }
  std::unique_ptr<OdGsDatabaseWatch> watch(OdDbBaseDatabase* pDb, OdGsModelImpl* pModel) const override
  {
    // A null database also fails the cast, so no watch is made for it and the caller must be ready
    // for a null result.
    OdDbDatabase* pDatabase = dynamic_cast<OdDbDatabase*>(pDb);
    if (!pDatabase || !pModel)
      return nullptr;
    return std::unique_ptr<OdGsDatabaseWatch>(new DbWatch(pDatabase, pModel));
  }
  bool isOpenOrNew(OdDbStub* id) const override
  {
    // Looks at the object already in memory and never opens it. An id whose object is not loaded
    // therefore answers false.
    return id && id->m_pObject && (id->m_pObject->isWriteEnabled() || id->m_pObject->isNewObject());
  }
  void enterSharedReads(bool enter) const override
  {
    // Each thread keeps its own stack of scopes, so a scope begins and ends on the same thread.
    // Calls nest: after two enters and one leave, one scope is still in force. A leave without an
    // enter is ignored.
    static thread_local std::vector<std::unique_ptr<OdDbSharedReadScope>> scopes;
    if (enter)
      scopes.emplace_back(new OdDbSharedReadScope);
    else if (!scopes.empty())
      scopes.pop_back();
  }
};

// No destructor runs: models in static objects may still use it at exit.
const DbLink g_dbLink;
}

namespace
{
void showHighlight(OdDbStub* topId, OdGsCache* pTopCache, bool bDoIt)
{
  // The path has one node, the top object itself, and lives only for the duration of the call.
  const OdGiTopPathNode path(topId);
  pTopCache->highlightTop(path, bDoIt);
}
}

void odgsInstallDbLink()
{
  // Both calls just hand over pointers to objects with static life, so installing again, as
  // loading and initialization both do, replaces them with the same values.
  odgsSetDatabaseLink(&g_dbLink);
  odDbSetHighlightShower(&showHighlight);
}
