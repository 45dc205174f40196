/*
 * Answers questions about a drawing, its layouts and its layers for callers that hold plain
 * OdRxObject pointers. Arguments are narrowed through drawingOf, layoutOf or layerOf, and an
 * object of another kind yields a neutral answer: null, empty, false or -1. The listing methods
 * first gather ids and then hand them to an IdIterator, which opens them one at a time as the
 * caller advances. The layer setters share one path that opens the layer for write before the flag
 * is set.
 */
#include "OdDbBaseDatabasePE.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"
#include "OdUnitsFormatter.h"

#include <algorithm>
#include <utility>
#include <vector>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseDatabasePE, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseLayoutPE, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbBaseLayerPE, OdRxObject)

namespace
{
// Walks a snapshot of ids, skipping those that no longer open.
class IdIterator : public OdRxIterator
{
public:
  // Meant for a fresh iterator: m_pos is not rewound here, so a second list would start where the
  // first one stopped. Afterwards the walk stands on the first id that opens, or is done at once
  // when none does.
  void init(const OdDbObjectIdArray& ids)
  {
    m_ids = ids;
    skip();
  }
  bool done() const override { return m_pos >= m_ids.size(); }
  bool next() override
  {
    if (!done())
    {
      // The step comes before skip, which tests the id at m_pos first and would otherwise stop on
      // the same object again.
      ++m_pos;
      skip();
    }
    return !done();
  }
  OdRxObjectPtr object() const override
  {
    if (done())
      throw OdError(eNullIterator);
    return m_pCurrent;
  }

private:
  // Leaves m_pos on the first id, from the present one on, that opens. With ids A, B, C where B
  // does not open, next moves m_pos from 0 to 2. When nothing is left, m_pos equals the size of
  // the list, which is what done tests.
  void skip()
  {
    // Letting go of the former object first also leaves m_pCurrent null when the loop finds
    // nothing more.
    m_pCurrent.release();
    for (; m_pos < m_ids.size(); ++m_pos)
    {
      OdDbObjectPtr p = m_ids[m_pos].openObject(OdDb::kForRead);
      if (!p.isNull())
      {
        m_pCurrent = p.get();
        return;
      }
    }
  }
  OdDbObjectIdArray m_ids;
  unsigned m_pos = 0;
  OdRxObjectPtr m_pCurrent;
};

// An empty list still gives a real iterator that is done at once, so callers can loop without a
// null test.
OdRxIteratorPtr iteratorOf(const OdDbObjectIdArray& ids)
{
  OdSmartPtr<IdIterator> p = OdRxObjectImpl<IdIterator>::createObject();
  p->init(ids);
  return OdRxIteratorPtr(p.get());
}

// The cast is static, so the isKindOf test is what makes it valid; a null pointer comes back as
// null.
OdDbDatabase* drawingOf(OdDbBaseDatabase* pDb)
{
  return pDb && pDb->isKindOf(OdDbDatabase::desc()) ? static_cast<OdDbDatabase*>(pDb) : nullptr;
}

// The ids are collected before any entry is opened, so the iterator built from them does not
// depend on the dictionary's own iterator. A dictionary that does not open gives an empty list.
OdDbObjectIdArray dictionaryIds(const OdDbObjectId& dictId)
{
  OdDbObjectIdArray ids;
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictId.openObject(OdDb::kForRead));
  if (pDict.isNull())
    return ids;
  for (OdDbDictionaryIteratorPtr it = pDict->newIterator(OdRx::kDictSorted); !it->done(); it->next())
    ids.append(it->objectId());
  return ids;
}

const OdDbLayout* layoutOf(const OdRxObject* p)
{
  // The descriptor itself is tested because it can be null while the layout class is not
  // registered; every object then counts as no layout.
  return p && OdDbLayout::desc() && p->isKindOf(OdDbLayout::desc()) ? static_cast<const OdDbLayout*>(p) : nullptr;
}

// Constness is cast away so that readers and setters can share this test. The readers must keep to
// const members of the result.
OdDbLayerTableRecord* layerOf(const OdRxObject* p)
{
  return p && p->isKindOf(OdDbLayerTableRecord::desc())
           ? static_cast<OdDbLayerTableRecord*>(const_cast<OdRxObject*>(p))
           : nullptr;
}

// A layer open for write, upgraded when it was open for read only.
OdDbLayerTableRecord* writableLayer(OdRxObject* p)
{
  OdDbLayerTableRecord* pLayer = layerOf(p);
  // A layer that is already open for write is left as it is; only a read-only one is upgraded.
  if (pLayer && !pLayer->isWriteEnabled())
    pLayer->upgradeOpen();
  return pLayer;
}

// A flag of the layer; false for an object that is no layer.
bool layerFlag(const OdRxObject* p, bool (OdDbLayerTableRecord::*flag)() const)
{
  const OdDbLayerTableRecord* pLayer = layerOf(p);
  return pLayer && (pLayer->*flag)();
}

// Sets a flag of the layer; false (and nothing set) for an object that is no layer.
bool setLayerFlag(OdRxObject* p, void (OdDbLayerTableRecord::*setFlag)(bool), bool value)
{
  // writableLayer has to come before the setter is called, since the layer may have arrived open
  // for read only.
  OdDbLayerTableRecord* pLayer = writableLayer(p);
  if (pLayer)
    (pLayer->*setFlag)(value);
  return pLayer != nullptr;
}
} // namespace

OdDbBaseDatabase* baseDatabaseBy(OdDbStub* id)
{
  return id ? OdDbObjectId(id).database() : nullptr;
}

// Database ------------------------------------------------------------------------

OdDbDatabase* OdDbBaseDatabasePE::database(OdDbBaseDatabase* pDb) const { return drawingOf(pDb); }

// The leading :: picks the free function; without it the name would find this method again and
// recurse without end.
OdDbBaseDatabase* OdDbBaseDatabasePE::baseDatabaseBy(OdDbStub* id) const { return ::baseDatabaseBy(id); }

OdString OdDbBaseDatabasePE::getFilename(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  return p ? p->getFilename() : OdString();
}

OdDbUnitsFormatter* OdDbBaseDatabasePE::formatter(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  // The services are tested before the formatter is asked for, because formatter() returns a
  // reference and so has no way to answer "none".
  if (!p || !p->appServices())
    return nullptr;
  return &p->formatter();
}

// Sorts the layout dictionary's entries by tab order instead of keeping the dictionary's order.
// Entries that do not open as layouts are dropped. An object that is no drawing gives an iterator
// that is done at once.
OdRxIteratorPtr OdDbBaseDatabasePE::layouts(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  OdDbObjectIdArray ids = p ? dictionaryIds(p->getLayoutDictionaryId(false)) : OdDbObjectIdArray();
  std::vector<std::pair<int, OdDbObjectId>> ordered;
  for (const OdDbObjectId& id : ids)
  {
    OdDbObjectPtr pObj = id.openObject(OdDb::kForRead);
    if (const OdDbLayout* pLayout = layoutOf(pObj.get()))
      ordered.emplace_back(pLayout->getTabOrder(), id);
  }
  // Tab orders 2, 0, 1 come out as 0, 1, 2. The sort is stable, so layouts that share a tab order
  // stay in the order of the dictionary.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const std::pair<int, OdDbObjectId>& a, const std::pair<int, OdDbObjectId>& b) {
                     return a.first < b.first;
                   });
  OdDbObjectIdArray sorted;
  for (const auto& entry : ordered)
    sorted.append(entry.second);
  return iteratorOf(sorted);
}

OdDbStub* OdDbBaseDatabasePE::currentLayoutId(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  return p ? p->currentLayoutId().stub() : nullptr;
}

OdRxObjectPtr OdDbBaseDatabasePE::currentLayout(OdDbBaseDatabase* pDb) const
{
  // currentLayoutId gives null for an object that is no drawing, and openObject turns that into a
  // null pointer.
  return openObject(currentLayoutId(pDb));
}

OdDbStub* OdDbBaseDatabasePE::findLayoutNamed(OdDbBaseDatabase* pDb, const OdString& name) const
{
  OdDbDatabase* p = drawingOf(pDb);
  return p ? p->findLayoutNamed(name).stub() : nullptr;
}

OdRxIteratorPtr OdDbBaseDatabasePE::visualStyles(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  return iteratorOf(p ? dictionaryIds(p->getVisualStyleDictionaryId(false)) : OdDbObjectIdArray());
}

OdRxIteratorPtr OdDbBaseDatabasePE::layers(OdDbBaseDatabase* pDb) const
{
  OdDbObjectIdArray ids;
  OdDbDatabase* p = drawingOf(pDb);
  // The table is opened only to collect the record ids; the iterator later opens each layer by
  // itself. A missing table leaves the list empty.
  OdDbSymbolTablePtr pTable = p ? OdDbSymbolTable::cast(p->getLayerTableId().openObject(OdDb::kForRead))
                                : OdDbSymbolTablePtr();
  if (!pTable.isNull())
    for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
      ids.append(it->getRecordId());
  return iteratorOf(ids);
}

OdDbStub* OdDbBaseDatabasePE::currentLayerId(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  return p ? p->clayer().stub() : nullptr;
}

OdDbStub* OdDbBaseDatabasePE::activeViewportId(OdDbBaseDatabase* pDb) const
{
  OdDbDatabase* p = drawingOf(pDb);
  return p ? p->activeViewportId().stub() : nullptr;
}

OdRxObjectPtr OdDbBaseDatabasePE::openObject(OdDbStub* id) const
{
  if (!id)
    return OdRxObjectPtr();
  OdDbObjectPtr p = OdDbObjectId(id).openObject(OdDb::kForRead);
  return OdRxObjectPtr(p.get());
}

// Layout ------------------------------------------------------------------------------

OdString OdDbBaseLayoutPE::name(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  return p ? p->getLayoutName() : OdString();
}

// Either sign is enough: the layout's own model flag, or a block that is the model space of its
// drawing. A layout outside a database can be judged by the flag alone, hence the null test on
// pDb.
bool OdDbBaseLayoutPE::isModelLayout(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  if (!p)
    return false;
  const OdDbDatabase* pDb = p->database();
  return p->modelType() || (pDb && p->getBlockTableRecordId() == pDb->getModelSpaceId());
}

OdDbStub* OdDbBaseLayoutPE::blockId(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  return p ? p->getBlockTableRecordId().stub() : nullptr;
}

int OdDbBaseLayoutPE::tabOrder(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  // Callers can tell -1, which means no layout, from tab order 0.
  return p ? p->getTabOrder() : -1;
}

// The two sizes are written only when the result is true; otherwise the caller's values stay as
// they were.
bool OdDbBaseLayoutPE::getPaperSize(const OdRxObject* pLayout, double& paperWidth, double& paperHeight) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  if (!p)
    return false;
  p->getPlotPaperSize(paperWidth, paperHeight);
  return true;
}

// As with the paper size, the four margins are left untouched when the result is false.
bool OdDbBaseLayoutPE::getMargins(const OdRxObject* pLayout, double& left, double& bottom, double& right,
                                  double& top) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  if (!p)
    return false;
  p->getPlotPaperMargins(left, bottom, right, top);
  return true;
}

int OdDbBaseLayoutPE::plotPaperUnits(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  return p ? int(p->plotPaperUnits()) : -1;
}

int OdDbBaseLayoutPE::plotRotation(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  return p ? int(p->plotRotation()) : -1;
}

OdDbObjectIdArray OdDbBaseLayoutPE::viewports(const OdRxObject* pLayout) const
{
  const OdDbLayout* p = layoutOf(pLayout);
  return p ? p->getViewportArray() : OdDbObjectIdArray();
}

// Layer -----------------------------------------------------------------------------------

OdString OdDbBaseLayerPE::name(const OdRxObject* pLayer) const
{
  OdDbLayerTableRecord* p = layerOf(pLayer);
  return p ? p->getName() : OdString();
}

bool OdDbBaseLayerPE::isOff(const OdRxObject* pLayer) const
{
  return layerFlag(pLayer, &OdDbLayerTableRecord::isOff);
}

bool OdDbBaseLayerPE::isFrozen(const OdRxObject* pLayer) const
{
  return layerFlag(pLayer, &OdDbLayerTableRecord::isFrozen);
}

bool OdDbBaseLayerPE::isLocked(const OdRxObject* pLayer) const
{
  return layerFlag(pLayer, &OdDbLayerTableRecord::isLocked);
}

bool OdDbBaseLayerPE::isPlottable(const OdRxObject* pLayer) const
{
  return layerFlag(pLayer, &OdDbLayerTableRecord::isPlottable);
}

// The result says whether the object was a layer, not whether the flag changed: switching off a
// layer that is already off also gives true.
bool OdDbBaseLayerPE::setOff(OdRxObject* pLayer, bool off) const
{
  return setLayerFlag(pLayer, &OdDbLayerTableRecord::setIsOff, off);
}

bool OdDbBaseLayerPE::setFrozen(OdRxObject* pLayer, bool frozen) const
{
  return setLayerFlag(pLayer, &OdDbLayerTableRecord::setIsFrozen, frozen);
}

bool OdDbBaseLayerPE::setLocked(OdRxObject* pLayer, bool locked) const
{
  return setLayerFlag(pLayer, &OdDbLayerTableRecord::setIsLocked, locked);
}
