/*
 * Keeps grip records for selected entities and turns pointer moves and presses into grip states.
 * Selection changes are reconciled at once, while modified entities wait in a pending list that
 * settles from a queued event or just before a hover or press is tested, so hits are made on
 * rebuilt grips. Both routes query the entity, build its record, hand it to one drawable per
 * entity and then resolve shared grips. The record map is the common state: drawables point into
 * it and lookups cache its iterators, so erasing a record must also raise m_recordsDropped and
 * detach its drawable.
 */
#include "OdExGripManager.h"
#include "OdBaseGripHelpers.h"

#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "IkvnPicking.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbLayerTableRecord.h"
#include "OdRxClass.h"
#include "OdDbAttribute.h"
#include "OdDbBlockReference.h"
#include "OdDbEntity.h"
#include "OdDbSelectionFilter.h"
#include "OdError.h"
#include "OdGiPathNode.h"
#include "OdGiWorldDraw.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdDbHostAppServices.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

using namespace OdGripDetail;

namespace {

// A one-object node of a picked path.
class HoverSelectionNodeGsPath : public OdGiPathNode
{
public:
  HoverSelectionNodeGsPath(OdDbStub* id, OdGsMarker marker) : m_id(id), m_marker(marker) {}
  const OdGiPathNode* parent() const override { return nullptr; }
  OdDbStub* persistentDrawableId() const override { return m_id; }
  const OdGiDrawable* transientDrawable() const override { return nullptr; }
  OdGsMarker selectionMarker() const override { return m_marker; }

private:
  OdDbStub* m_id;
  OdGsMarker m_marker;
};

// Compares class names, accepting either prefix. An id that cannot be opened counts as no block
// record, so it stays in the gathered path.
bool isBlockRecordClass(const OdDbObjectId& id)
{
  OdDbObjectPtr pObj = id.openObject();
  if (pObj.isNull())
    return false;
  const OdString name = pObj->isA()->name();
  return name == OD_T("AcDbBlockTableRecord") || name == OD_T("OdDbBlockTableRecord");
}

// Turns a pick into two parallel arrays, collected and markers, which highlightPass reads by the
// same index. Both overloads walk from the picked leaf to the root through gather and leave order
// and depth to build.
class HoverSelectionReactor : public OdGsSelectionReactor
{
public:
  explicit HoverSelectionReactor(bool nested) : nestedPick(nested) {}

  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport&) override
  {
    // Without nested picking the path is not examined here, and collection is left to the drawable
    // overload below.
    if (!nestedPick)
      return kNotImplemented;
    const OdGsMarker marker = pathNode.selectionMarker();
    const OdGiPathNode* start = &pathNode;
    // An attribute directly under its block reference is replaced by that reference as the start
    // of the walk, so the attribute itself is not collected. The marker was read from the leaf
    // beforehand and is kept.
    if (const OdGiPathNode* parent = pathNode.parent())
    {
      OdDbObjectPtr pObj = OdDbObjectId(pathNode.persistentDrawableId()).openObject();
      OdDbObjectPtr pParent = OdDbObjectId(parent->persistentDrawableId()).openObject();
      if (!pObj.isNull() && !pParent.isNull() && pObj->isKindOf(OdDbAttribute::desc()) &&
          pParent->isKindOf(OdDbBlockReference::desc()))
        start = parent;
    }
    std::vector<OdDbStub*> ids;
    for (const OdGiPathNode* n = start; n; n = n->parent())
      gather(n->persistentDrawableId(), ids);
    return build(ids, marker, true) ? 1 : 0;
  }

  bool selected(const OdGiDrawableDesc& desc) override
  {
    // A drawable whose id is already collected counts as a hit without being appended again, so
    // several hits on it do not produce repeated highlights.
    for (const OdDbObjectId& id : collected)
      if (id == OdDbObjectId(desc.persistId))
        return true;
    std::vector<OdDbStub*> ids;
    for (const OdGiDrawableDesc* d = &desc; d; d = d->pParent)
      gather(d->persistId, ids);
    return build(ids, 0, nestedPick);
  }

  bool nestedPick;
  OdDbObjectIdArray collected;
  std::vector<OdGsMarker> markers;

private:
  void gather(OdDbStub* stub, std::vector<OdDbStub*>& ids)
  {
    if (!stub || isBlockRecordClass(stub))
      return;
    IkvnPicking* pApp = kvnFindService<IkvnPicking>();
    OdDbSelectionFilter* pFilter = pApp ? pApp->pickFilterOf(0) : nullptr;
    if (pFilter && !pFilter->accept(stub))
      ids.clear();
    else
      ids.push_back(stub);
  }
  bool build(std::vector<OdDbStub*> ids, OdGsMarker marker, bool all)
  {
    if (ids.empty())
      return false;
    std::reverse(ids.begin(), ids.end());
    for (OdDbStub* id : ids)
    {
      collected.append(id);
      markers.push_back(marker);
      if (!all)
        break;
    }
    return true;
  }
};

// Null when there is no console, so callers test it before asking for membership.
OdDbSelectionSetPtr workingSelection()
{
  IkvnConsole* pConsole = getConsole();
  return pConsole ? pConsole->selectionSetOf() : OdDbSelectionSetPtr();
}

// The grips of one entity as one drawable of the views: each grip is drawn
// as before (its own colour and visibility), the entity's all in one pass.
class EntityGripsDrawable : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  // Not owned: it points at the record inside the manager's map. A view may hold this drawable
  // longer than the record lives, so whoever drops the record must set this to null first.
  const OdBaseGripManager::EntityGripSet* record = nullptr;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableRegenDraw; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (record)
      forEachGripOf(*record, [pWd](OdExGripData* g) { pWd->draw(g); });
    // True tells the framework that no separate per-viewport draw is needed, also when a detached
    // drawable has drawn nothing.
    return true;
  }
};

} // namespace

// m_alive holds a pointer back to the manager. Queued calls keep a weak reference to it and can
// find out that the manager has gone.
OdBaseGripManager::OdBaseGripManager() : m_alive(std::make_shared<OdBaseGripManager*>(this))
{
  for (OdCmEntityColor* c : {&warmColor, &hoverColor, &hotColor})
  {
    c->setColorMethod(OdCmEntityColor::kByColor);
    c->setColor(0xC2000000);
  }
}

OdBaseGripManager::~OdBaseGripManager()
{
  *m_alive = nullptr;
  // Drags and hover lists go before the records whose grips they refer to. The drawables are then
  // detached before the map is cleared, because views may still hold them.
  drags.clear();
  hoverGrips.clear();
  hoveredEntities.clear();
  dropMergeIndex();
  dropGridChanges();
  for (auto& r : entityRecords)
    if (!r.second.drawable.isNull())
      static_cast<EntityGripsDrawable*>(r.second.drawable.get())->record = nullptr;
  entityRecords.clear();
  ++m_recordsDropped;
}

int OdBaseGripManager::addDrawables(OdGsView*) { return 0; }
void OdBaseGripManager::removeDrawables(OdGsView*) {}

void OdBaseGripManager::setValue(const OdGePoint3d& point)
{
  // The drags get the projected point, not the raw one, and lastPoint keeps that same projection.
  const OdGePoint3d p = projectToUcsPlane(point, basePoint);
  for (const OdExGripDragPtr& d : drags)
    d->dragTo(p);
  lastPoint = p;
}

bool OdBaseGripManager::entityFlagOf(OdGiDrawable*) { return true; }
OdDbObjectId OdBaseGripManager::currentViewportId() const { return OdDbObjectId(); }
void OdBaseGripManager::setSuspended(bool value) { suspended = value; }

// Clamps to 1 through 255: 0 becomes 1 and 300 becomes 255.
int OdBaseGripManager::boundedGripSize(int value) { return std::min(255, std::max(1, value)); }
int OdBaseGripManager::boundedPickBox(int value) { return std::max(0, value); }

void OdBaseGripManager::reportError(const char* where, const OdString& text)
{
  const OdString line = OdString(where) + OD_T(": ") + text;
  if (IkvnConsole* pConsole = getConsole())
    pConsole->printLine(line, 0);
}

// Throws for a record without subentity sets, since there is nothing to refer to. When no path
// matches, the first set is returned.
OdBaseGripManager::SubentGripSet& OdBaseGripManager::findSubentSet(EntityGripSet& record,
                                                                   const OdDbFullSubentPath& path)
{
  if (record.subentSets.empty())
    throw OdError_InvalidIndex();
  for (SubentGripSet& s : record.subentSets)
    if (samePath(s.path, path))
      return s;
  return record.subentSets.front();
}

// ---- Records

void OdBaseGripManager::dropEntityGrips(const OdDbObjectId& id, bool reportDone, OdGiDrawablePtr* pKeep)
{
  // The record is released while it is still in the map, because releaseRecord reads it through
  // the iterator. Raising m_recordsDropped after the erase makes the slots cached by foundRecord
  // stale. An id without a record changes nothing.
  auto it = entityRecords.find(id);
  if (it == entityRecords.end())
    return;
  releaseRecord(it, openEntity(id, false), reportDone, pKeep);
  entityRecords.erase(it);
  ++m_recordsDropped;
  gripsChanged();
}

// Undoes what showEntityGrips set up but leaves the map entry for the caller to erase or refill.
// With pKeep the drawable is handed over and stays in the views; without it the drawable is
// removed from them. pObj may be null when the entity cannot be opened, and the status calls are
// then skipped.
void OdBaseGripManager::releaseRecord(GripRecords::iterator it, OdGiDrawable* pObj, bool reportDone,
                                      OdGiDrawablePtr* pKeep)
{
  const OdDbObjectId id(it->first);
  if (pObj)
    setGripStatus(pObj, OdDb::kGripsToBeDeleted);
  const bool flag = entityFlagOf(pObj);
  if (!it->second.drawable.isNull())
  {
    if (pKeep)
      *pKeep = it->second.drawable;
    else
      removeGripFromViews(it->second.drawable, flag);
    // Needed in both cases: the entry is about to be erased or overwritten, and the drawable would
    // otherwise draw through a pointer to old contents.
    static_cast<EntityGripsDrawable*>(it->second.drawable.get())->record = nullptr;
  }
  forEachGripOf(it->second, [this](OdExGripData* g) {
    // Cleared because hover lists and drags may still hold the grip; refreshGrip then ignores it.
    g->drawnBy = nullptr;
    --m_shownGrips;
  });
  if (m_mergeIndexed)
  {
    // The list may already hold grips from earlier releases, so the difference in size gives this
    // record's share: from 5 to 8 entries, 3 are reported.
    const size_t before = m_mergeReleased.size();
    forEachGripOf(it->second, [this](OdExGripData* g) { m_mergeReleased.emplace_back(g); });
    noteMergeChange(m_mergeReleased.size() - before);
  }
  if (m_gridCurrent)
  {
    forEachGripOf(it->second, [this](OdExGripData* g) { m_gridReleased.emplace_back(g); });
    noteGridChange();
  }
  for (const OdExGripDataPtr& g : it->second.grips)
    if (!g->gripData.isNull() && g->gripData->gripOpStatFunc())
      g->gripData->gripOpStatFunc()(g->gripData.get(), id, OdDbGripOperations::kGripEnd);
  // A rebuild passes false here because the entity may show grips again straight away.
  if (reportDone && pObj)
    setGripStatus(pObj, OdDb::kGripsDone);
}

void OdBaseGripManager::rebuildEntityGrips(const OdDbObjectId& id)
{
  OdDbSelectionSetPtr pSet = currentSelection();
  try
  {
    rebuildEntityGripsImpl(id, pSet.get());
  }
  catch (const OdError& e)
  {
    reportError("grips", e.description());
  }
}

// Replaces the grips of one entity. pAbsent says that the id has no record and gives the place to
// insert before; pFound passes a finished lookup, which may be the end iterator; with neither, the
// map is searched. pPass shares view, layer and hot grip lookups between the entities of one run,
// and a local pass is used without it.
void OdBaseGripManager::rebuildEntityGripsImpl(const OdDbObjectId& id, const OdDbSelectionSet* pSet, GripPass* pPass,
                                               const GripRecords::iterator* pAbsent,
                                               const GripRecords::iterator* pFound)
{
  GripPass own;
  GripPass& pass = pPass ? *pPass : own;
  // The views keep the entity's drawable, and the records its place, when
  // the entity shows grips again.
  OdGiDrawablePtr kept;
  OdGiDrawablePtr pObj;
  bool opened = false;
  GripRecords::iterator place = pAbsent ? *pAbsent : pFound ? *pFound : entityRecords.find(id);
  GripRecords::iterator emptied = entityRecords.end();
  if (!pAbsent && place != entityRecords.end())
  {
    pObj = openEntity(id, false);
    opened = true;
    // The old record is released before the query, but its map entry stays as an empty placeholder
    // and its drawable stays in the views. If the entity shows grips again both are reused,
    // without a new map node or a new drawable.
    releaseRecord(place, pObj, false, &kept);
    place->second = EntityGripSet();
    emptied = place;
    gripsChanged();
  }
  // Cleans up on each way out, exceptions included: a placeholder that was not refilled is erased
  // and a drawable that was not reused leaves the views. Success disarms it by setting emptied to
  // the end iterator and by releasing kept in showEntityGrips.
  struct LeaveViews
  {
    OdBaseGripManager* manager;
    OdGiDrawablePtr& drawable;
    GripRecords::iterator& emptied;
    ~LeaveViews()
    {
      if (emptied != manager->entityRecords.end())
      {
        manager->entityRecords.erase(emptied);
        ++manager->m_recordsDropped;
      }
      if (!drawable.isNull())
        manager->removeGripFromViews(drawable, true);
    }
  } leave{this, kept, emptied};
  if (!pSet || (!id.isNull() && !pSet->isMember(id)))
    return;
  if (!opened)
    pObj = openEntity(id, false);
  if (pObj.isNull())
    return;
  // An entity on a locked layer shows no grips: nothing may drag it.
  if (const OdDbEntity* pEnt = dynamic_cast<const OdDbEntity*>(pObj.get()))
  {
    // The lock state is looked up once per layer and pass. A layer record that cannot be opened
    // counts as unlocked.
    auto layer = pass.lockedLayers.find(pEnt->layerId());
    if (layer == pass.lockedLayers.end())
    {
      OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(pEnt->layerId().openObject());
      layer = pass.lockedLayers.emplace(pEnt->layerId(), !pLayer.isNull() && pLayer->isLocked()).first;
    }
    if (layer->second)
      return;
  }
  if (!pass.viewTaken)
  {
    // Without a view (one gone, or not shown yet) no grips are built: the
    // next reconciliation with a view does it.
    if (!currentView())
      return;
    // Direction and pixel size are taken once, so the entities of one pass are queried with the
    // same values. viewTaken is set only after a view was found.
    pass.dir = viewDirection();
    pass.pixel = pixelWorldSize();
    pass.viewTaken = true;
  }
  OdExGripDataPtrArray made = queryEntityGrips(id, pObj, *pSet, pass);
  const bool flag = entityFlagOf(pObj);
  if (made.isEmpty())
    return;
  EntityGripSet record = recordOf(made, pSet->subentCount(id) > 0);
  std::pair<GripRecords::iterator, bool> added;
  if (emptied != entityRecords.end())
  {
    // The placeholder already sits at the right key, so the new record is moved into it. Resetting
    // emptied then stops the cleanup object from erasing it.
    emptied->second = std::move(record);
    added = {emptied, true};
    emptied = entityRecords.end();
  }
  else if (pAbsent)
  {
    // emplace_hint returns only an iterator, so a change in the map's size tells whether the
    // record was inserted or the key was already there.
    const size_t count = entityRecords.size();
    const GripRecords::iterator it = entityRecords.emplace_hint(*pAbsent, (OdDbStub*)id, std::move(record));
    added = {it, entityRecords.size() != count};
  }
  else
    added = entityRecords.emplace((OdDbStub*)id, std::move(record));
  if (!added.second)
    return;
  showEntityGrips(id, added.first->second, kept, made, flag, pass);
}

// Returns the new grips without touching the records. Selected subentities are asked one by one,
// and one that fails is skipped. A whole entity is asked for grip data first and for plain points
// if that fails; grips made from points have null gripData, which is why users of it check first.
OdExGripDataPtrArray OdBaseGripManager::queryEntityGrips(const OdDbObjectId& id, OdGiDrawable* pObj,
                                                         const OdDbSelectionSet& set, const GripPass& pass)
{
  const OdGeVector3d dir = pass.dir;
  const double pixel = pass.pixel;
  OdExGripDataPtrArray made;
  const OdUInt32 nSub = set.subentCount(id);
  try
  {
    if (nSub > 0)
    {
      for (OdUInt32 i = 0; i < nSub; ++i)
      {
        OdDbFullSubentPath path;
        OdDbGripDataPtrArray data;
        if (!set.getSubentity(id, i, path) ||
            gripDataAtSubentPath(pObj, path, data, pixel, gripSize, dir, 0) != eOk)
          continue;
        for (const OdDbGripDataPtr& d : data)
          made.append(OdExGripData::makeSubentGrip(path, d, d->gripPoint(), this));
      }
    }
    else
    {
      // The entity's grips share one id array.
      OdDbObjectIdArray ids;
      ids.append(id);
      // The position in the answer becomes the subentity index under the null type, so grips of
      // one entity have distinct paths: the third grip gets index 2. recordOf uses that null type
      // to tell them from subentity grips.
      const auto pathOf = [&ids](unsigned j) {
        return OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kNullSubentType, OdGsMarker(j)));
      };
      OdDbGripDataPtrArray data;
      if (gripDataOf(pObj, data, pixel, gripSize, dir, 0) == eOk)
      {
        made.reserve(data.size());
        for (unsigned j = 0; j < data.size(); ++j)
          made.append(OdExGripData::makeSubentGrip(pathOf(j), data[j], data[j]->gripPoint(), this));
      }
      else
      {
        OdGePoint3dArray points;
        if (gripPointsOf(pObj, points) == eOk)
        {
          made.reserve(points.size());
          for (unsigned j = 0; j < points.size(); ++j)
            made.append(OdExGripData::makeSubentGrip(pathOf(j), OdDbGripDataPtr(), points[j], this));
        }
      }
    }
  }
  catch (const OdError&)
  {
    made.clear();  // a failing grip query gives no grips
  }
  catch (const std::exception&)
  {
    made.clear();
  }
  // A single NaN or infinite coordinate discards the whole answer, so later distance tests meet
  // only finite points.
  for (const OdExGripDataPtr& g : made)
    if (!finitePoint(g->point))
    {
      made.clear();
      break;
    }
  return made;
}

// Groups grips by path in the order in which the paths first appear: grips 1, 2, 3 with paths A,
// B, A give set A with 1 and 3, then set B with 2. Grips with the null subentity type go to the
// record's own list.
OdBaseGripManager::EntityGripSet OdBaseGripManager::recordOf(const OdExGripDataPtrArray& made, bool bySubentity)
{
  EntityGripSet record;
  if (!bySubentity)
    record.grips = made;
  else
  {
    for (const OdExGripDataPtr& g : made)
    {
      if (g->subentPath.subentId().type() != OdDb::kNullSubentType)
      {
        auto s = std::find_if(record.subentSets.begin(), record.subentSets.end(),
                              [&](const SubentGripSet& set) { return samePath(set.path, g->subentPath); });
        if (s == record.subentSets.end())
        {
          record.subentSets.push_back(SubentGripSet{g->subentPath, OdExGripDataPtrArray()});
          s = record.subentSets.end() - 1;
        }
        s->grips.append(g);
      }
      else
        record.grips.append(g);
    }
  }
  return record;
}

// Expects placed to be the entry inside the map, not a copy, because the drawable keeps its
// address. A kept drawable is taken over here, and a new one is made when there is none.
void OdBaseGripManager::showEntityGrips(const OdDbObjectId& id, EntityGripSet& placed, OdGiDrawablePtr& kept,
                                        const OdExGripDataPtrArray& made, bool flag, GripPass& pass)
{
  OdSmartPtr<EntityGripsDrawable> pGrips;
  const bool reused = !kept.isNull();
  if (reused)
    pGrips = static_cast<EntityGripsDrawable*>(kept.get());
  else
    pGrips = OdRxObjectImpl<EntityGripsDrawable>::createObject();
  // pGrips holds its own reference by now, so this gives up just the extra one and leaves kept
  // null, which tells the caller's cleanup to leave the drawable in the views.
  kept.release();
  pGrips->record = &placed;
  placed.drawable = pGrips;
  m_shownGrips += made.size();
  OdUInt32 gripPlace = 0;
  // Places follow the walk order, the record's own grips before the subentity sets: with 2 own
  // grips and a set of 3, the set gets places 2 to 4.
  forEachGripOf(placed, [&](OdExGripData* g) {
    g->drawnBy = pGrips.get();
    g->recordKey = id;
    g->recordPlace = gripPlace++;
  });
  if (m_mergeIndexed)
  {
    m_mergeMade.insert(m_mergeMade.end(), made.begin(), made.end());
    noteMergeChange(made.size());
  }
  if (m_gridCurrent)
  {
    m_gridMade.insert(m_gridMade.end(), made.begin(), made.end());
    noteGridChange();
  }
  gripsChanged();
  OdDbDatabase* pDb = id.database();
  // The hot path is fetched again only when the database differs from that of the previous entity
  // in the pass. Without a property system or database it stays empty and matches nothing.
  if (!pass.hotTaken || pass.hotDb != pDb)
  {
    pass.hotPath = OdDbFullSubentPath();
    if (IkvnPropSystem* pProps = getPropSystem())
      if (pDb)
        pass.hotPath = pProps->hotGripPathOf(pDb);
    pass.hotDb = pDb;
    pass.hotTaken = true;
  }
  const OdDbFullSubentPath& hotPath = pass.hotPath;
  // A rebuild creates new grip objects, so the hot state is restored by path. Grips of the same
  // entity at the same point turn hot with the matching one.
  for (const OdExGripDataPtr& g : made)
  {
    if (!hotPath.objectIds().isEmpty() && samePath(hotPath, g->subentPath))
      for (const OdExGripDataPtr& o : made)
        if (o == g || o->point.isEqualTo(g->point))
          o->status = kGripHot;
  }
  addGripToViews(pGrips, flag);
  if (reused)
    refreshDrawable(pGrips);
}

// The grips of an entity share one drawable, so refreshing one redraws them together. A null or
// released grip is ignored.
void OdBaseGripManager::refreshGrip(const OdExGripData* pGrip)
{
  if (pGrip && pGrip->drawnBy)
    refreshDrawable(pGrip->drawnBy);
}

void OdBaseGripManager::syncWithSelection(const OdDbSelectionSet* pSet)
{
  try
  {
    setSuspended(false);
    // Modified entities stay pending: one that stays selected (an undo just
    // changed it) keeps its record here and is rebuilt when they settle.
    // Past the limit no grips are shown: dropping them all is the one pass.
    if (pSet && gripObjectLimit > 0 && pSet->numEntities() > OdUInt32(gripObjectLimit))
      pSet = nullptr;
    // Stored after the limit was applied. When it is null, markModified filters nothing and queues
    // whatever id it is given.
    m_selectionIndex = pSet;
    // Ids are collected first and dropped afterwards, because dropping erases from the map this
    // loop walks.
    std::vector<OdDbStub*> removal;
    for (auto& r : entityRecords)
    {
      const OdDbObjectId id(r.first);
      bool keep = pSet && pSet->isMember(id);
      if (keep)
        for (const SubentGripSet& s : r.second.subentSets)
          if (!pSet->isMember(s.path))
            keep = false;
      if (keep)
      {
        // The loop above checks that the record's sets are still selected; this one checks that
        // selected subentities have a set. With a set for A and a selection of A and B, B has
        // none, so the record is dropped and built anew below.
        const OdUInt32 n = pSet->subentCount(id);
        for (OdUInt32 i = 0; keep && i < n; ++i)
        {
          OdDbFullSubentPath path;
          pSet->getSubentity(id, i, path);
          keep = std::any_of(r.second.subentSets.begin(), r.second.subentSets.end(),
                             [&](const SubentGripSet& s) { return samePath(s.path, path); });
        }
      }
      if (!keep)
        removal.push_back(r.first);
    }
    for (OdDbStub* id : removal)
      dropEntityGrips(id, true);
    GripPass pass;
    if (pSet)
    {
      // Ids mostly come in key order: the place after the last one looked up
      // is tried first.
      GripRecords::iterator at = entityRecords.end();
      for (OdDbSelectionSetIteratorPtr it = pSet->newIterator(); !it->done(); it->next())
      {
        OdDbStub* id = it->objectId();
        // With keys 10, 20 and 30 and the last place at 10, id 15 lies between neighbours, so 20
        // is the insertion point without a search. Id 20 is not below the next key and goes
        // through lower_bound, which finds the existing record.
        const bool follows = at != entityRecords.end() && at->first < id &&
                             (std::next(at) == entityRecords.end() || id < std::next(at)->first);
        GripRecords::iterator place = follows ? std::next(at) : entityRecords.lower_bound(id);
        if (place != entityRecords.end() && place->first == id)
        {
          at = place;
          continue;
        }
        const size_t before = entityRecords.size();
        rebuildEntityGripsImpl(id, pSet, &pass, &place);
        // The new record was inserted directly before place, so the entry before it is the new
        // one. If nothing was added there is no known place, and the next id is searched.
        at = entityRecords.size() != before ? std::prev(place) : entityRecords.end();
      }
    }
    resolveSharedGrips();
  }
  catch (const OdError& e)
  {
    reportError("grips", e.description());
  }
}

// ---- Database notifications

void OdBaseGripManager::markModified(const OdDbObjectId& id)
{
  // An entity neither selected nor recorded has no grips to renew. One that is deselected but
  // still recorded passes, so its record can be brought up to date.
  if (!m_selectionIndex.isNull() && !m_selectionIndex->isMember(id) && !entityRecords.count(id))
    return;
  m_pendingModified.push_back(id);
  // A change after an erase means that the id is in use again, so the earlier erase must not
  // strike it from the pending list.
  if (!m_erasedSinceMarked.empty())
    m_erasedSinceMarked.erase(id);
  // Repeated changes are stored as duplicates and removed only when the bound is passed. If 1000
  // distinct ids remain, the bound becomes at least 2000, so a long run of changes does not sort
  // the list at each call.
  if (m_pendingModified.size() > m_pendingBound)
  {
    normalisePending();
    m_pendingBound = std::max(m_pendingBound, 2 * m_pendingModified.size());
  }
  // One queued call serves the whole batch. Without an application object nothing is queued, and
  // the ids wait for the next hover or press.
  if (m_settleQueued || !QCoreApplication::instance())
    return;
  m_settleQueued = true;
  // The call may run after the manager is destroyed, so it captures the weak reference instead of
  // this and checks both the lock and the stored pointer.
  std::weak_ptr<OdBaseGripManager*> alive = m_alive;
  QMetaObject::invokeMethod(
    QCoreApplication::instance(),
    [alive] {
      if (auto p = alive.lock())
        if (*p)
          (*p)->settleModified();
    },
    Qt::QueuedConnection);
}

// The erase is noted only while ids are pending, as there is otherwise nothing to strike out. The
// record itself is dropped at once, without waiting for the settle.
void OdBaseGripManager::markErased(const OdDbObjectId& id)
{
  if (!m_pendingModified.empty())
    m_erasedSinceMarked.insert(id);
  if (!entityRecords.count(id))
    return;
  dropEntityGrips(id, true);
  resolveSharedGrips();
}

void OdBaseGripManager::normalisePending()
{
  // Sorting makes duplicates adjacent for unique and puts the ids in the key order that
  // settleModified relies on. Pending C, A, C, B with B erased becomes A, C.
  std::sort(m_pendingModified.begin(), m_pendingModified.end(), std::less<OdDbStub*>());
  m_pendingModified.erase(std::unique(m_pendingModified.begin(), m_pendingModified.end()), m_pendingModified.end());
  if (!m_erasedSinceMarked.empty())
    m_pendingModified.erase(std::remove_if(m_pendingModified.begin(), m_pendingModified.end(),
                                           [this](OdDbStub* id) { return m_erasedSinceMarked.count(id) != 0; }),
                            m_pendingModified.end());
  m_erasedSinceMarked.clear();
}

// A direct-mapped cache in front of the map search. The shift by 51 leaves the top 13 bits of the
// 64-bit product, 0 to 8191, which fits the 8192 slots. A slot counts only if no record was
// dropped since it was filled, as its iterator might be gone; misses are not stored, because a
// later insertion does not change that counter.
OdBaseGripManager::GripRecords::iterator OdBaseGripManager::foundRecord(OdDbStub* id)
{
  if (m_foundRecords.empty())
    m_foundRecords.resize(8192);
  const OdUInt64 h = OdUInt64(reinterpret_cast<std::uintptr_t>(id)) * 0x9E3779B97F4A7C15ull;
  FoundRecord& slot = m_foundRecords[size_t(h >> 51)];
  if (slot.id == id && slot.dropped == m_recordsDropped)
    return slot.it;
  const GripRecords::iterator it = entityRecords.find(id);
  if (it != entityRecords.end())
    slot = FoundRecord{id, it, m_recordsDropped};
  return it;
}

void OdBaseGripManager::settleModified()
{
  // Reset first, so that a change reported during the settle can queue another one.
  m_settleQueued = false;
  normalisePending();
  if (m_pendingModified.empty())
    return;
  try
  {
    if (!currentView())
    {
      // Without a view no grips are built: the next reconciliation does it.
      for (OdDbStub* id : m_pendingModified)
        dropEntityGrips(id, true);
      return;
    }
    // The list is moved out and the member cleared before rebuilding, so entities marked by
    // callbacks gather in a fresh list and do not disturb this loop.
    const std::vector<OdDbStub*> pending = std::move(m_pendingModified);
    m_pendingModified.clear();
    OdDbSelectionSetPtr pSet = currentSelection();
    const unsigned before = m_gripGeneration;
    GripPass pass;
    // The ids come in key order: the record after the one last rebuilt is
    // tried first (unless a callback dropped records meanwhile).
    GripRecords::iterator next = entityRecords.end();
    for (OdDbStub* id : pending)
    {
      const GripRecords::iterator found = next != entityRecords.end() && next->first == id ? next : foundRecord(id);
      next = found != entityRecords.end() ? std::next(found) : entityRecords.end();
      // A rebuild that leaves its entity without grips erases the entry, and callbacks may drop
      // others. The remembered iterator may then be invalid, so it is given up and the next id is
      // looked up.
      const unsigned dropped = m_recordsDropped;
      rebuildEntityGripsImpl(id, pSet.get(), &pass, nullptr, &found);
      if (dropped != m_recordsDropped)
        next = entityRecords.end();
    }
    if (before != m_gripGeneration)
      resolveSharedGrips();
  }
  catch (const OdError& e)
  {
    m_pendingModified.clear();
    m_erasedSinceMarked.clear();
    reportError("grips", e.description());
  }
}

// ---- Hover

bool OdBaseGripManager::clearHover()
{
  if (!hoveredEntities.isEmpty())
  {
    // Entities that have since become selected are skipped, so that ending the hover does not take
    // away their selection highlight.
    OdDbSelectionSetPtr pSel = workingSelection();
    for (const OdDbObjectId& id : hoveredEntities)
    {
      if (id.isErased() || (!pSel.isNull() && pSel->isMember(id)))
        continue;
      OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
      if (!pEnt.isNull())
        pEnt->highlight(false);
    }
    hoveredEntities.clear();
  }
  if (hoverGrips.isEmpty())
    return false;
  // Only the hover state is reset. A grip that turned hot while hovered stays hot.
  for (const OdExGripDataPtr& g : hoverGrips)
    if (g->status == kGripHover)
    {
      g->status = kGripWarm;
      refreshGrip(g);
    }
  hoverGrips.clear();
  return true;
}

void OdBaseGripManager::setHoverHighlight(bool on)
{
  hoverHighlight = on;
  if (on || hoveredEntities.isEmpty())
    return;
  // The grips are set aside so that clearHover removes only the entity highlights; afterwards they
  // are put back with their hover state intact.
  OdExGripDataPtrArray keep = hoverGrips;
  hoverGrips.clear();
  clearHover();
  hoverGrips = keep;
}

// Grips come first, and entities are picked for highlighting only if none lies under the pointer.
// Returns true when a grip is hit or when this move ended an earlier grip hover; an error is
// reported and gives false.
bool OdBaseGripManager::hoverAt(int x, int y)
{
  try
  {
    settleModified();
    const bool ended = clearHover();
    OdExGripDataPtrArray grips;
    gripsAtScreenPoint(x, y, grips);
    if (!grips.isEmpty())
    {
      hoverGrips = grips;
      for (const OdExGripDataPtr& g : grips)
      {
        // Hot grips keep their state and get no hover callback or tooltip, though they are listed
        // in hoverGrips.
        if (g->status != kGripWarm)
          continue;
        g->status = kGripHover;
        if (!g->gripData.isNull())
        {
          if (g->gripData->hoverFunc())
            g->gripData->hoverFunc()(g->gripData.get(), g->entityStub(), g->shared ? 1 : 0);
          if (g->gripData->toolTipFunc())
          {
            const OdChar* text = g->gripData->toolTipFunc()(g->gripData.get());
            if (text && *text)
            {
              const QString tip = kvnToQString(OdString(text));
              if (IkvnMessages* pApp = kvnFindService<IkvnMessages>())
                pApp->showStatusMessage(tip, 0);
              QToolTip::showText(QCursor::pos(), tip);
            }
          }
        }
        refreshGrip(g);
      }
      return true;
    }
    OdGsView* pView = currentView();
    if (!pView || !hoverHighlight || QGuiApplication::mouseButtons() != Qt::NoButton)
      return ended;
    IkvnConsole* pConsole = getConsole();
    int flags = 0;
    if (pConsole && pConsole->inputHelper())
      pConsole->inputHelper()->modifierFlags(flags, QGuiApplication::keyboardModifiers(), 0, 0x7FFFFFF);
    double h = 0.01;
    if (OdDbDatabase* pDb = pConsole ? OdDbDatabase::cast(pConsole->currentDatabaseOf()).get() : nullptr)
      h = boundedPickBox(pDb->appServices() ? pDb->appServices()->getPICKBOX() : 0) * 0.5;
    // Rounds halves away from zero, for negative values too. With x = 100 and a pick box of 3, h
    // is 1.5 and the box runs from 99 to 102. Without a database h stays 0.01 and both corners
    // round to 100.
    const auto round = [](double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); };
    const OdGsDCPoint box[2] = {OdGsDCPoint(round(x - h), round(y - h)), OdGsDCPoint(round(x + h), round(y + h))};
    HoverSelectionReactor reactor((flags & 4) != 0);
    pView->select(box, 2, &reactor, OdGsView::kPoint);
    highlightPass(std::vector<OdDbObjectId>(reactor.collected.begin(), reactor.collected.end()), reactor.markers);
    return ended;
  }
  catch (const OdError& e)
  {
    reportError("grips", e.description());
    return false;
  }
}

// ids and markers must have the same length. Selected entities are passed over, and the others are
// remembered in hoveredEntities so that clearHover can undo the highlight.
void OdBaseGripManager::highlightPass(const std::vector<OdDbObjectId>& ids, const std::vector<OdGsMarker>& markers)
{
  OdDbSelectionSetPtr pSel = workingSelection();
  for (size_t i = 0; i < ids.size(); ++i)
  {
    const OdDbObjectId& id = ids[i];
    if (!id.isValid() || (!pSel.isNull() && pSel->isMember(id)))
      continue;
    OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
    if (pEnt.isNull())
      continue;
    // A nonzero marker limits the highlight to the part it names; zero highlights the whole
    // entity.
    if (markers[i] != 0)
    {
      const OdDbFullSubentPath path(id, OdDb::SubentType(5), markers[i]);
      pEnt->highlight(true, &path);
    }
    else
      pEnt->highlight(true);
    hoveredEntities.append(id);
  }
}

// ---- Press

bool OdBaseGripManager::pressAt(int x, int y, bool shift)
{
  // Pending changes are settled before the hit test, so that keys refers to current grips. The
  // hover is cleared even if the press hits nothing and false is returned.
  settleModified();
  clearHover();
  OdExGripDataPtrArray keys;
  gripsAtScreenPoint(x, y, keys);
  if (keys.isEmpty())
    return false;
  if (shift)
  {
    // The grips under the pointer switch together: if one is hot they all become warm, otherwise
    // they become hot. Trigger grips end warm either way, and a hot grip callback can also hold
    // its own grip warm.
    const bool anyHot = std::any_of(keys.begin(), keys.end(), [](const OdExGripDataPtr& g) { return g->status == kGripHot; });
    const int to = anyHot ? kGripWarm : kGripHot;
    for (const OdExGripDataPtr& g : keys)
    {
      int status = to;
      if (!g->gripData.isNull() && (g->gripData->bitFlags() & OdDbGripData::kTriggerGrip))
        status = kGripWarm;
      else if (!g->gripData.isNull() && g->gripData->hotGripFunc() &&
               g->gripData->hotGripFunc()(g->gripData.get(), g->entityStub(), g->shared ? 3 : 2) == eGripHotToWarm)
        status = kGripWarm;
      g->status = status;
    }
    return true;
  }
  // A press without shift replaces the hot set, so the old hot grips become warm before the
  // pressed ones are handled.
  OdExGripDataPtrArray hot;
  gripsWithStatus(kGripHot, hot);
  for (const OdExGripDataPtr& g : hot)
    g->status = kGripWarm;
  std::set<OdDbStub*> rebuild;
  IkvnPropSystem* pProps = getPropSystem();
  for (const OdExGripDataPtr& g : keys)
  {
    int status = kGripHot;
    if (!g->gripData.isNull() && g->gripData->hotGripFunc())
    {
      const bool trigger = (g->gripData->bitFlags() & OdDbGripData::kTriggerGrip) != 0;
      // A shared trigger grip is not called and simply turns hot. A shared ordinary grip is
      // called, but its answer is ignored; only an unshared grip can stay warm or ask for a
      // rebuild through its result.
      if (!(trigger && g->shared))
      {
        const OdResult r = g->gripData->hotGripFunc()(g->gripData.get(), g->entityStub(), trigger ? 0 : (g->shared ? 1 : 0));
        if (!g->shared || trigger)
        {
          if (r == eGripHotToWarm)
            status = kGripWarm;
          else if (r == eGripRebuildRequired)
            rebuild.insert(g->entityStub());
        }
      }
    }
    g->status = status;
    if (status == kGripHot && pProps)
    {
      QString text;
      pProps->hotGripTextOf(text, g->subentPath);
      if (IkvnServices* pApp = IkvnServices::instance())
        pApp->broadcastRefresh(QStringLiteral("<event-refresh:hotgrip_changed>"), text);
    }
  }
  // Each entity that asked is rebuilt once, in key order.
  for (OdDbStub* id : rebuild)
    rebuildEntityGrips(id);
  // Rebuilding replaced grip objects, so sharing is worked out again, once after the last rebuild.
  if (!rebuild.empty())
    resolveSharedGrips();
  return true;
}
