/*
 * Keeps the grips of the selected entities: it builds them from each entity's grip query, shows
 * them through one drawable an entity, merges coincident ones and answers hover and press at a
 * device point. syncWithSelection brings entityRecords into line with a selection, while
 * markModified gathers changed ids that settleModified rebuilds later in one go; both end in
 * resolveSharedGrips. Two lookup structures are derived from the records, a merge index in world
 * cells and a pick grid in device cells. Building and releasing a record only note the grips made
 * and released, and the next merge or pick folds these notes in. hoverAt and pressAt settle
 * pending changes before they look up grips, so that they do not act on outdated ones.
 */
#include "OdExGripManager.h"

#include "IkvnMessages.h"
#include "kvnConversions.h"
#include "IkvnPicking.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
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

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>

namespace {

// kSharedTol decides which grips merge into a shared group. The looser kScreenTol decides which
// grips are picked together with the one hit; m_gridMargin in rebuildGrid is worked out from the
// same 1e-4, so the two change together.
const OdGeTol kSharedTol(1e-6, 1e-6);
const OdGeTol kScreenTol(1e-4, 1e-4);

bool finitePoint(const OdGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// a.isEqualTo(b, tol), an axis apart by more than the tolerance (and a
// margin for the rounding of the distance) answered without it.
bool coincident(const OdGePoint3d& a, const OdGePoint3d& b, const OdGeTol& tol)
{
  // Points further apart than the tolerance on one axis are further apart in distance too. The
  // small margin keeps this quick test from refusing a pair that isEqualTo would still accept.
  const double reach = tol.equalPoint() * (1.0 + 1e-9);
  if (std::fabs(a.x - b.x) > reach || std::fabs(a.y - b.y) > reach || std::fabs(a.z - b.z) > reach)
    return false;
  return a.isEqualTo(b, tol);
}

// Grips of a whole entity carry a null subentity type and their own number as index, so equal
// paths there mean the same grip, not just the same entity.
bool samePath(const OdDbFullSubentPath& a, const OdDbFullSubentPath& b)
{
  return a.objectIds() == b.objectIds() && a.subentId().type() == b.subentId().type() &&
         a.subentId().index() == b.subentId().index();
}

// Whole-entity grips come first, then the subentity sets in their order. recordPlace is numbered
// by this walk, so changing it changes which grip of a group shows and which is picked first.
template <class F> void forEachGripOf(const OdBaseGripManager::EntityGripSet& record, F f)
{
  for (const OdExGripDataPtr& g : record.grips)
    f(g.get());
  for (const OdBaseGripManager::SubentGripSet& s : record.subentSets)
    for (const OdExGripDataPtr& g : s.grips)
      f(g.get());
}

// Walks the records in key order. Together with the order inside a record this is the record order
// that merges and picks use to break ties.
template <class F> void forEachGrip(OdBaseGripManager::GripRecords& records, F f)
{
  for (auto& r : records)
    forEachGripOf(r.second, f);
}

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

// Compares the exact class name in either spelling, so an object of a derived class does not
// count. An id that cannot be opened gives false.
bool isBlockRecordClass(const OdDbObjectId& id)
{
  OdDbObjectPtr pObj = id.openObject();
  if (pObj.isNull())
    return false;
  const OdString name = pObj->isA()->name();
  return name == OD_T("AcDbBlockTableRecord") || name == OD_T("OdDbBlockTableRecord");
}

// Gathers what a view's select reports. collected and markers grow together, so markers[i] belongs
// to collected[i], which highlightPass relies on. With nestedPick off, the path overload records
// nothing and the drawable overload records the outermost accepted object alone.
class HoverSelectionReactor : public OdGsSelectionReactor
{
public:
  explicit HoverSelectionReactor(bool nested) : nestedPick(nested) {}

  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport&) override
  {
    if (!nestedPick)
      return kNotImplemented;
    const OdGsMarker marker = pathNode.selectionMarker();
    const OdGiPathNode* start = &pathNode;
    // For an attribute inside a block reference the chain starts at the reference, so the
    // attribute itself is not gathered. The marker was read before this and stays the attribute's
    // own.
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
    // An entity already gathered counts as selected without being recorded a second time.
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
  // Called while walking from the innermost object outwards. A refusal by the pick filter discards
  // everything gathered inside the refused object, yet objects further out can still be added:
  // with a line in insert B in insert A and B refused, the line is cleared and A alone remains.
  // Block table records are passed over, being containers and not entities.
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
  // The ids arrive innermost first and are recorded outermost first: {line, insert} becomes
  // insert, line. With all false the outermost one is recorded and the rest left out. An empty
  // chain records nothing and returns false.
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

// Null when there is no console, so callers test the result before asking for membership.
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
  // Points into entityRecords and is not owned. The views may hold the drawable longer than the
  // record lives, so releaseRecord and the destructor set this to null first; a drawable without a
  // record draws nothing.
  const OdBaseGripManager::EntityGripSet* record = nullptr;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableRegenDraw; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (record)
      forEachGripOf(*record, [pWd](OdExGripData* g) { pWd->draw(g); });
    return true;
  }
};

} // namespace

OdBaseGripManager::OdBaseGripManager() : m_alive(std::make_shared<OdBaseGripManager*>(this))
{
  for (OdCmEntityColor* c : {&warmColor, &hoverColor, &hotColor})
  {
    c->setColorMethod(OdCmEntityColor::kByColor);
    c->setColor(0xC2000000);
  }
}

// Clearing *m_alive first makes a settle call still in the event queue find no manager. The merge
// index and the grid hold plain pointers to grips, so they go before the records that own the
// grips.
OdBaseGripManager::~OdBaseGripManager()
{
  *m_alive = nullptr;
  drags.clear();
  hoverGrips.clear();
  hoveredEntities.clear();
  dropMergeIndex();
  dropGridChanges();
  for (auto& r : entityRecords)
    if (!r.second.drawable.isNull())
      static_cast<EntityGripsDrawable*>(r.second.drawable.get())->record = nullptr;
  entityRecords.clear();
}

int OdBaseGripManager::addDrawables(OdGsView*) { return 0; }
void OdBaseGripManager::removeDrawables(OdGsView*) {}

// Drags and lastPoint both get the point projected to the plane through basePoint, not the raw
// one.
void OdBaseGripManager::setValue(const OdGePoint3d& point)
{
  const OdGePoint3d p = projectToUcsPlane(point, basePoint);
  for (const OdExGripDragPtr& d : drags)
    d->dragTo(p);
  lastPoint = p;
}

bool OdBaseGripManager::entityFlagOf(OdGiDrawable*) { return true; }
OdDbObjectId OdBaseGripManager::currentViewportId() const { return OdDbObjectId(); }
void OdBaseGripManager::setSuspended(bool value) { suspended = value; }

// Keeps the size within 1 to 255: 0 becomes 1 and 300 becomes 255.
int OdBaseGripManager::boundedGripSize(int value) { return std::min(255, std::max(1, value)); }
int OdBaseGripManager::boundedPickBox(int value) { return std::max(0, value); }

void OdBaseGripManager::reportError(const char* where, const OdString& text)
{
  const OdString line = OdString(where) + OD_T(": ") + text;
  if (IkvnConsole* pConsole = getConsole())
    pConsole->printLine(line, 0);
}

// Throws when the record has no subentity sets. When no path matches, the first set is returned,
// so the set returned need not be the one asked for.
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
  auto it = entityRecords.find(id);
  if (it == entityRecords.end())
    return;
  // Releasing reads the record, so it comes before the erase.
  releaseRecord(it, openEntity(id, false), reportDone, pKeep);
  entityRecords.erase(it);
  // settleModified compares this count before and after a rebuild to learn that an iterator it
  // holds may point to an erased record.
  ++m_recordsDropped;
  gripsChanged();
}

// Takes a record's grips out of the views and notes them for the lookup structures, but leaves the
// map entry for the caller to erase or refill. pObj may be null when the entity cannot be opened;
// the status calls on it are then left out. With reportDone false, as in a rebuild, the entity is
// not told kGripsDone.
void OdBaseGripManager::releaseRecord(GripRecords::iterator it, OdGiDrawable* pObj, bool reportDone,
                                      OdGiDrawablePtr* pKeep)
{
  const OdDbObjectId id(it->first);
  if (pObj)
    setGripStatus(pObj, OdDb::kGripsToBeDeleted);
  const bool flag = entityFlagOf(pObj);
  // With pKeep the drawable is handed on while still in the views, so a rebuild can fill it again
  // instead of taking it out and adding a new one. Its record pointer is cut in both cases, so a
  // draw in between shows nothing.
  if (!it->second.drawable.isNull())
  {
    if (pKeep)
      *pKeep = it->second.drawable;
    else
      removeGripFromViews(it->second.drawable, flag);
    static_cast<EntityGripsDrawable*>(it->second.drawable.get())->record = nullptr;
  }
  // A null drawnBy marks a grip as no longer shown. The later folding steps use it to pass over
  // grips that were made and released before they got a turn.
  forEachGripOf(it->second, [this](OdExGripData* g) {
    g->drawnBy = nullptr;
    --m_shownGrips;
  });
  // The index holds plain pointers to these grips. The smart pointers in m_mergeReleased keep them
  // alive until the next merge has taken them out of the index, or until the index is dropped.
  if (m_mergeIndexed)
  {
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
  if (reportDone && pObj)
    setGripStatus(pObj, OdDb::kGripsDone);
}

// Reports an error to the console instead of passing it on. The new grips are not merged yet: the
// caller follows with resolveSharedGrips, once for several entities.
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

// Replaces an entity's grips, or just removes them when pSet is null or does not hold the id.
// pPass shares view values and the hot grip path between the entities of one pass. The iterators
// save a lookup: pAbsent says that the id has no record and where it would go, pFound is the
// result of a find and may be end().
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
    // The old record is emptied in place and not erased, so its map node and the caller's
    // iterators stay valid while the entity is queried. emptied remembers that the node must still
    // be refilled or erased.
    pObj = openEntity(id, false);
    opened = true;
    releaseRecord(place, pObj, false, &kept);
    place->second = EntityGripSet();
    emptied = place;
    gripsChanged();
  }
  // Runs on each way out, early returns and exceptions included. As long as no new record has
  // taken over, it erases the emptied node and takes the kept drawable out of the views; without
  // it an entity that lost its grips would leave both behind.
  struct LeaveViews
  {
    OdBaseGripManager* manager;
    OdGiDrawablePtr& drawable;
    GripRecords::iterator& emptied;
    ~LeaveViews()
    {
      if (emptied != manager->entityRecords.end())
        manager->entityRecords.erase(emptied);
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
  // Direction and pixel size are asked of the view once a pass, at the first entity that needs
  // them.
  if (!pass.viewTaken)
  {
    pass.dir = viewDirection();
    pass.pixel = pixelWorldSize();
    pass.viewTaken = true;
  }
  const OdGeVector3d dir = pass.dir;
  const double pixel = pass.pixel;
  OdExGripDataPtrArray made;
  const OdUInt32 nSub = pSet->subentCount(id);
  try
  {
    if (nSub > 0)
    {
      // A subentity whose path or grip query fails is passed over and the others still get their
      // grips.
      for (OdUInt32 i = 0; i < nSub; ++i)
      {
        OdDbFullSubentPath path;
        OdDbGripDataPtrArray data;
        if (!pSet->getSubentity(id, i, path) ||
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
      // Grip j carries j as its marker. This tells the grips of one entity apart and lets the hot
      // grip be found again by its path after a rebuild.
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
        // Entities that do not answer with grip data are asked for plain points. Grips made this
        // way have a null gripData, which is why later code tests it before using flags or
        // callbacks.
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
  // One point that is not finite drops the whole set of the entity's grips. A NaN would break the
  // ordering by x that the merges sort with.
  for (const OdExGripDataPtr& g : made)
    if (!finitePoint(g->point))
    {
      made.clear();
      break;
    }
  const bool flag = entityFlagOf(pObj);
  if (made.isEmpty())
    return;
  EntityGripSet record;
  if (nSub == 0)
    record.grips = made;
  else
  {
    // Grips are grouped by subentity path in the order the paths first appear. A grip whose path
    // has a null subentity type goes with the whole-entity grips.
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
  std::pair<GripRecords::iterator, bool> added;
  if (emptied != entityRecords.end())
  {
    emptied->second = std::move(record);
    added = {emptied, true};
    // The node is filled again, so LeaveViews must no longer erase it.
    emptied = entityRecords.end();
  }
  else if (pAbsent)
  {
    // emplace_hint returns an iterator alone, so the size tells whether a record was inserted.
    // When one exists already, it is left as it is and the grips made here are not shown.
    const size_t count = entityRecords.size();
    const GripRecords::iterator it = entityRecords.emplace_hint(*pAbsent, (OdDbStub*)id, std::move(record));
    added = {it, entityRecords.size() != count};
  }
  else
    added = entityRecords.emplace((OdDbStub*)id, std::move(record));
  if (!added.second)
    return;
  OdSmartPtr<EntityGripsDrawable> pGrips;
  const bool reused = !kept.isNull();
  if (reused)
    pGrips = static_cast<EntityGripsDrawable*>(kept.get());
  else
    pGrips = OdRxObjectImpl<EntityGripsDrawable>::createObject();
  // pGrips holds the drawable by now. Emptying kept stops LeaveViews from taking it out of the
  // views.
  kept.release();
  // The address stays good because the map does not move its nodes when others come or go.
  pGrips->record = &added.first->second;
  added.first->second.drawable = pGrips;
  m_shownGrips += made.size();
  OdUInt32 gripPlace = 0;
  // Key and place let two grips be compared in record order without going through their records.
  // With two whole-entity grips and one set of three, the places are 0 and 1, then 2, 3 and 4.
  forEachGripOf(added.first->second, [&](OdExGripData* g) {
    g->drawnBy = pGrips.get();
    g->recordKey = id;
    g->recordPlace = gripPlace++;
  });
  // Without an index there is nothing to keep current: the next merge then goes over all grips.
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
  // The hot path belongs to a database, so it is asked again when the pass comes to an entity of
  // another one.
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
  // Restores the hot state after a rebuild: the grip with the remembered path turns hot, and so do
  // this entity's other grips at the same point. It happens before the drawable is added or
  // refreshed, so the new picture shows it.
  for (const OdExGripDataPtr& g : made)
  {
    if (!hotPath.objectIds().isEmpty() && samePath(hotPath, g->subentPath))
      for (const OdExGripDataPtr& o : made)
        if (o == g || o->point.isEqualTo(g->point))
          o->status = kGripHot;
  }
  addGripToViews(pGrips, flag);
  // The views may have drawn a reused drawable with its former grips, so they are told to draw it
  // again.
  if (reused)
    refreshDrawable(pGrips);
}

// A grip is drawn through its entity's drawable, so the refresh covers all grips of that entity.
// Nothing happens for a null or released grip.
void OdBaseGripManager::refreshGrip(const OdExGripData* pGrip)
{
  if (pGrip && pGrip->drawnBy)
    refreshDrawable(pGrip->drawnBy);
}

namespace {

// The key of a signed value in unsigned order.
OdUInt64 orderKey(long long v) { return OdUInt64(v) ^ 0x8000000000000000ull; }

// order stably sorted by keys[order[i]] (past a few thousand a radix sort of
// 16-bit digits, passing over digits all keys share).
void stableSort(std::vector<OdUInt32>& order, const std::vector<OdUInt64>& keys)
{
  const size_t n = order.size();
  if (n < 4096)
  {
    std::stable_sort(order.begin(), order.end(), [&keys](OdUInt32 a, OdUInt32 b) { return keys[a] < keys[b]; });
    return;
  }
  // A digit d is counted at d + 1, hence the extra entry. After summing, count[d] is the first
  // place for digit d: digits 2, 0, 2 give count[0] = 0 and count[2] = 1, so the 0 goes to place 0
  // and the 2s to places 1 and 2.
  std::vector<OdUInt32> other(n);
  std::vector<OdUInt32> count(65537);
  // The lowest digit goes first. Each pass keeps the order of equal digits, so the order from the
  // earlier passes survives as the tie-break of the later ones.
  for (int shift = 0; shift < 64; shift += 16)
  {
    std::fill(count.begin(), count.end(), 0u);
    for (size_t i = 0; i < n; ++i)
      ++count[((keys[order[i]] >> shift) & 0xFFFF) + 1];
    if (n && count[((keys[order[0]] >> shift) & 0xFFFF) + 1] == n)
      continue;
    for (size_t d = 1; d < count.size(); ++d)
      count[d] += count[d - 1];
    for (size_t i = 0; i < n; ++i)
    {
      const OdUInt32 at = order[i];
      other[count[(keys[at] >> shift) & 0xFFFF]++] = at;
    }
    order.swap(other);
  }
}

} // namespace

namespace {

// Groups of coincident grips as a sweep along x meets them: ranked in the
// order of x (ties in record order), later[r] the ranks after r within the
// tolerance of ranked[r]. The first grip of a group that is not shared yet
// takes every later one; the first without the skip flag shows.
void formSharedGroups(const std::vector<OdExGripData*>& ranked, std::vector<std::vector<OdUInt32>>& later)
{
  // Groups are not chains. With grips at x = 0, 0.9e-6 and 1.8e-6 the first takes the second; the
  // third is near the second alone, which starts no group once it is shared, so the third stays
  // unshared.
  std::vector<char> shared(ranked.size(), 0);
  std::vector<OdExGripData*> group;
  for (size_t r = 0; r < ranked.size(); ++r)
  {
    if (shared[r] || later[r].empty())
      continue;
    // The pairs were found cell by cell. Sorting puts the group in rank order, which decides the
    // grip that shows.
    std::sort(later[r].begin(), later[r].end());
    group.assign(1, ranked[r]);
    shared[r] = 1;
    for (OdUInt32 o : later[r])
    {
      group.push_back(ranked[o]);
      shared[o] = 1;
    }
    // The first grip shows when no grip in the group has data without the skip flag. A grip
    // without data is passed over in favour of a later one that qualifies.
    OdExGripData* visible = group.front();
    for (OdExGripData* g : group)
      if (!g->gripData.isNull() && !(g->gripData->bitFlags() & OdDbGripData::kSkipWhenShared))
      {
        visible = g;
        break;
      }
    for (OdExGripData* g : group)
    {
      g->shared = true;
      g->invisible = g != visible;
    }
  }
}

// Merge cells are twice the tolerance wide: a point within the tolerance
// lies in one of the 3 x 3 cells around its own. Far out they are clamped:
// fewer, fuller cells, the same answer.
const double kMergeCell = 2.0 * kSharedTol.equalPoint();
// With cells 2e-6 wide, 5e-6 falls in cell 2 and -1e-6 in cell -1. The clamp keeps the conversion
// to long long defined and leaves room for the cell - 1 and cell + 1 of the neighbour searches.
long long mergeCellOf(double v) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / kMergeCell))); }

} // namespace

// To be called after records were built or dropped: until then the shared and invisible flags of
// the grips concerned are out of date.
void OdBaseGripManager::resolveSharedGrips()
{
  if (m_mergeIndexed)
    resolveChangedSharedGrips();
  else
    resolveAllSharedGrips();
}

void OdBaseGripManager::noteMergeChange(size_t grips)
{
  // A merge after a large share of the grips changed, or an index grown
  // past its base, is cheaper over all grips.
  m_mergeChurn += grips;
  const size_t base = m_mergeGrips.size();
  // With 8000 indexed grips the index is dropped once more than 1256 changes wait, or more than
  // 16256 have gone through since it was built. The next merge then builds it afresh.
  if (m_mergeMade.size() + m_mergeReleased.size() > base / 8 + 256 || m_mergeChurn > 2 * base + 256)
    dropMergeIndex();
}

// Assigning new vectors gives their memory back, which clear() would keep. Dropping the index
// loses no result, since resolveAllSharedGrips works from the records.
void OdBaseGripManager::dropMergeIndex()
{
  m_mergeIndexed = false;
  m_mergeChurn = 0;
  m_mergeX = std::vector<long long>();
  m_mergeY = std::vector<long long>();
  m_mergeDirectory = std::vector<std::pair<long long, long long>>();
  m_mergeGrips = std::vector<OdExGripData*>();
  m_mergeAddedCells.clear();
  m_mergeOccupied = std::vector<OdUInt64>();
  m_mergeMade = std::vector<OdExGripDataPtr>();
  m_mergeReleased = std::vector<OdExGripDataPtr>();
}

// Gives the first place whose cell is not before (x, y) in column and row order, which may be the
// size of the index when there is none.
size_t OdBaseGripManager::firstIndexedAt(long long x, long long y) const
{
  // The directory, small enough to stay in the cache, narrows the search to 64 places.
  const std::pair<long long, long long> cell(x, y);
  // The directory holds the cell of places 0, 64, 128 and so on. If its third entry, place 128, is
  // the first not before the cell, block is 2 and the search covers places 64 to 127, with 128
  // itself as the answer when none of them fits.
  const size_t block =
    size_t(std::lower_bound(m_mergeDirectory.begin(), m_mergeDirectory.end(), cell) - m_mergeDirectory.begin());
  if (block == 0)
    return 0;
  size_t lo = (block - 1) * 64, hi = std::min(m_mergeGrips.size(), block * 64);
  while (lo < hi)
  {
    const size_t mid = lo + (hi - lo) / 2;
    if (m_mergeX[mid] < x || (m_mergeX[mid] == x && m_mergeY[mid] < y))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// False means that the cell surely holds no grips; true may come from another cell with the same
// bit. Masking works because the number of bits is a power of two. Bits are not cleared when grips
// leave, which costs a needless lookup but loses nothing.
bool OdBaseGripManager::mayHoldGrips(long long x, long long y) const
{
  const size_t bit = CellHash()({x, y}) & (m_mergeOccupied.size() * 64 - 1);
  return (m_mergeOccupied[bit / 64] >> (bit % 64)) & 1;
}

void OdBaseGripManager::markOccupied(long long x, long long y)
{
  const size_t bit = CellHash()({x, y}) & (m_mergeOccupied.size() * 64 - 1);
  m_mergeOccupied[bit / 64] |= OdUInt64(1) << (bit % 64);
}

// Calls f for the indexed and added grips within kSharedTol of the point. A grip standing at that
// point is among them, so callers that start from a grip have to pass over it themselves.
template <class F> void OdBaseGripManager::forMergeNeighbours(const OdGePoint3d& point, F f) const
{
  const long long cx = mergeCellOf(point.x), cy = mergeCellOf(point.y);
  const size_t n = m_mergeGrips.size();
  for (long long x = cx - 1; x <= cx + 1; ++x)
  {
    const long long y0 = cy - 1, y1 = cy + 1;
    bool any[3];
    for (int d = 0; d < 3; ++d)
      any[d] = mayHoldGrips(x, y0 + d);
    if (!any[0] && !any[1] && !any[2])
      continue;
    // The cells of one column are side by side in the index.
    for (size_t k = firstIndexedAt(x, y0); k < n && m_mergeX[k] == x && m_mergeY[k] <= y1; ++k)
      if (OdExGripData* g = m_mergeGrips[k])
        if (coincident(g->point, point, kSharedTol))
          f(g);
    // The added cells are looked up just where the occupancy bits allow it, so a grip put into
    // m_mergeAddedCells without markOccupied would not be found.
    for (int d = 0; d < 3 && !m_mergeAddedCells.empty(); ++d)
    {
      auto it = any[d] ? m_mergeAddedCells.find({x, y0 + d}) : m_mergeAddedCells.end();
      if (it != m_mergeAddedCells.end())
        for (OdExGripData* g : it->second)
          if (coincident(g->point, point, kSharedTol))
            f(g);
    }
  }
}

void OdBaseGripManager::resolveChangedSharedGrips()
{
  // Released grips leave the index; those that were within the tolerance of
  // one are looked at again, as are the grips made.
  std::vector<OdExGripData*> seeds;
  for (const OdExGripDataPtr& g : m_mergeReleased)
  {
    const long long cx = mergeCellOf(g->point.x), cy = mergeCellOf(g->point.y);
    bool found = false;
    for (size_t k = firstIndexedAt(cx, cy); !found && k < m_mergeGrips.size() && m_mergeX[k] == cx && m_mergeY[k] == cy; ++k)
      if (m_mergeGrips[k] == g.get())
      {
        // The slot is emptied and not removed: the places of the other grips and the directory
        // stay right, and searches pass over the null.
        m_mergeGrips[k] = nullptr;
        found = true;
      }
    // The grip may have been added after the index was built. If it was made and released between
    // two merges, it is in neither place and nothing needs doing.
    if (!found)
    {
      auto it = m_mergeAddedCells.find({cx, cy});
      if (it != m_mergeAddedCells.end())
      {
        auto at = std::find(it->second.begin(), it->second.end(), g.get());
        if (at != it->second.end())
          it->second.erase(at);
        if (it->second.empty())
          m_mergeAddedCells.erase(it);
      }
    }
  }
  for (const OdExGripDataPtr& g : m_mergeMade)
    if (g->drawnBy)  // still shown
    {
      const long long cx = mergeCellOf(g->point.x), cy = mergeCellOf(g->point.y);
      m_mergeAddedCells[{cx, cy}].push_back(g.get());
      markOccupied(cx, cy);
      seeds.push_back(g.get());
    }
  // Looked up after the released grips have left and the new ones have entered, so the seeds are
  // grips still shown. The two lists are cleared afterwards, because the released grips' points
  // are read here and the lists keep those grips alive.
  for (const OdExGripDataPtr& g : m_mergeReleased)
    forMergeNeighbours(g->point, [&](OdExGripData* o) { seeds.push_back(o); });
  m_mergeMade.clear();
  m_mergeReleased.clear();
  // The groups the seeds belong to, whole: a group's grips depend on each other
  // through chains of pairs. A seed without a partner only loses its flags.
  std::unordered_map<OdExGripData*, OdUInt32> rank;
  std::vector<OdExGripData*> ranked;
  std::vector<std::pair<OdExGripData*, OdExGripData*>> pairs;
  for (OdExGripData* g : seeds)
  {
    if (rank.count(g))
      continue;
    const size_t first = ranked.size();
    rank.emplace(g, 0);
    ranked.push_back(g);
    // ranked grows while it is walked, so the loop ends once the whole chain of neighbours has
    // been reached. rank serves as the set of grips seen and keeps a grip from being entered
    // twice.
    for (size_t q = first; q < ranked.size(); ++q)
      forMergeNeighbours(ranked[q]->point, [&](OdExGripData* o) {
        if (o == ranked[q])
          return;
        pairs.emplace_back(ranked[q], o);
        if (rank.emplace(o, 0).second)
          ranked.push_back(o);
      });
    // No partner was found. The grip leaves ranked but stays in rank, so a second seed for it is
    // passed over.
    if (ranked.size() == first + 1)
    {
      g->shared = false;
      g->invisible = false;
      ranked.pop_back();
    }
  }
  if (ranked.empty())
    return;
  // The same order that resolveAllSharedGrips uses, x first and then record order, so that both
  // ways of merging settle on the same visible grip.
  std::sort(ranked.begin(), ranked.end(), [](const OdExGripData* a, const OdExGripData* b) {
    if (a->point.x != b->point.x)
      return a->point.x < b->point.x;
    if (a->recordKey != b->recordKey)
      return std::less<OdDbStub*>()(a->recordKey, b->recordKey);
    return a->recordPlace < b->recordPlace;
  });
  std::vector<std::vector<OdUInt32>> later(ranked.size());
  for (size_t r = 0; r < ranked.size(); ++r)
  {
    ranked[r]->shared = false;
    ranked[r]->invisible = false;
    rank[ranked[r]] = OdUInt32(r);
  }
  // Each pair was met from both of its ends; keeping b > a enters it once, under the earlier rank.
  for (const auto& p : pairs)
  {
    const OdUInt32 a = rank[p.first], b = rank[p.second];
    if (b > a)
      later[a].push_back(b);
  }
  formSharedGroups(ranked, later);
}

void OdBaseGripManager::resolveAllSharedGrips()
{
  // The grips in record order, their points copied out in a row.
  std::vector<OdExGripData*> all;
  std::vector<OdGePoint3d> pts;
  all.reserve(m_shownGrips);
  pts.reserve(m_shownGrips);
  forEachGrip(entityRecords, [&](OdExGripData* g) {
    g->invisible = false;
    g->shared = false;
    all.push_back(g);
    pts.push_back(g->point);
  });
  const size_t n = all.size();
  // Candidates come from the merge cells. The grips are ordered by cell
  // (column, row, then record order); one cursor a neighbouring column walks
  // that order once.
  std::vector<long long> cx(n), cy(n);
  std::vector<OdUInt64> cxKeys(n), cyKeys(n);
  for (size_t i = 0; i < n; ++i)
  {
    cx[i] = mergeCellOf(pts[i].x);
    cy[i] = mergeCellOf(pts[i].y);
    // orderKey flips the sign bit, so cell -1 sorts just before cell 0 although its plain unsigned
    // value would be the largest.
    cxKeys[i] = orderKey(cx[i]);
    cyKeys[i] = orderKey(cy[i]);
  }
  std::vector<OdUInt32> byCell(n);
  for (size_t i = 0; i < n; ++i)
    byCell[i] = OdUInt32(i);
  // Rows are sorted before columns. Since the sort is stable, the second call yields column order
  // with rows in order inside a column and record order inside a cell.
  stableSort(byCell, cyKeys);
  stableSort(byCell, cxKeys);
  cxKeys = std::vector<OdUInt64>();
  cyKeys = std::vector<OdUInt64>();
  std::vector<long long> kx(n), ky(n);
  for (size_t k = 0; k < n; ++k)
  {
    kx[k] = cx[byCell[k]];
    ky[k] = cy[byCell[k]];
  }
  const auto before = [&](size_t k, long long x, long long y) { return kx[k] < x || (kx[k] == x && ky[k] < y); };
  const auto upTo = [&](size_t k, long long x, long long y) { return kx[k] < x || (kx[k] == x && ky[k] <= y); };
  // The pairs within the tolerance (each once) and the grips in them.
  std::vector<std::pair<OdUInt32, OdUInt32>> pairs;
  std::vector<OdUInt32> paired;
  // One cursor each for the columns to the left, at and to the right of the current cell. The
  // cells come in rising order, so the first candidate place in each column moves forward only and
  // need not be searched again.
  size_t cursor[3] = {0, 0, 0};
  for (size_t k = 0; k < n; ++k)
  {
    const OdUInt32 i = byCell[k];
    bool any = false;
    for (int d = 0; d < 3; ++d)
    {
      const long long x = kx[k] + (d - 1), y0 = ky[k] - 1, y1 = ky[k] + 1;
      size_t& c = cursor[d];
      while (c < n && before(c, x, y0))
        ++c;
      // Walks the three rows around the cell, from the cursor to the last place in row y1. The
      // cursor stays put, because the next grip may need the same places.
      for (size_t q = c; q < n && upTo(q, x, y1); ++q)
      {
        const OdUInt32 j = byCell[q];
        if (j != i && coincident(pts[i], pts[j], kSharedTol))
        {
          any = true;
          // A pair is met from both ends and kept from the one with the lower record number. any
          // is set from either end, so both grips reach paired.
          if (j > i)
            pairs.emplace_back(i, j);
        }
      }
    }
    if (any)
      paired.push_back(i);
  }
  // The cell order stays as the index of the merges that follow.
  dropMergeIndex();
  m_mergeGrips.resize(n);
  for (size_t k = 0; k < n; ++k)
    m_mergeGrips[k] = all[byCell[k]];
  m_mergeX = std::move(kx);
  m_mergeY = std::move(ky);
  m_mergeDirectory.clear();
  for (size_t k = 0; k < n; k += 64)
    m_mergeDirectory.emplace_back(m_mergeX[k], m_mergeY[k]);
  // Doubling from 64 keeps the word count a power of two, as the masks need, with at least four
  // bits a grip: 100000 grips need 400000 bits, which gives 8192 words.
  size_t words = 64;
  while (words * 64 < 4 * n)
    words *= 2;
  m_mergeOccupied.assign(words, 0);
  for (size_t k = 0; k < n; ++k)
    if (k == 0 || m_mergeX[k] != m_mergeX[k - 1] || m_mergeY[k] != m_mergeY[k - 1])
      markOccupied(m_mergeX[k], m_mergeY[k]);
  m_mergeIndexed = true;
  if (paired.empty())
    return;
  // Groups form in the order of x, ties in record order, as a sweep along x
  // meets them: only grips with a partner take part.
  std::sort(paired.begin(), paired.end(), [&](OdUInt32 a, OdUInt32 b) {
    return pts[a].x != pts[b].x ? pts[a].x < pts[b].x : a < b;
  });
  std::vector<OdUInt32> rank(n, 0);
  std::vector<OdExGripData*> ranked(paired.size());
  for (size_t r = 0; r < paired.size(); ++r)
  {
    rank[paired[r]] = OdUInt32(r);
    ranked[r] = all[paired[r]];
  }
  std::vector<std::vector<OdUInt32>> later(paired.size());
  // rank has meaning for paired grips alone, and both ends of a pair are such grips. Each pair is
  // present once, so the smaller rank takes the larger.
  for (const auto& p : pairs)
  {
    const OdUInt32 a = rank[p.first], b = rank[p.second];
    later[std::min(a, b)].push_back(std::max(a, b));
  }
  formSharedGroups(ranked, later);
}

// Projects all grips to device points and sorts them into cells for picking. The caller makes sure
// that there is a current view. The matrix and grip size are stored because gripsAtScreenPoint
// compares them to see whether the grid still fits.
void OdBaseGripManager::rebuildGrid()
{
  OdGsView* pView = currentView();
  m_gridOrder.clear();
  m_gridOrder.reserve(m_shownGrips);
  std::vector<OdGePoint2d> device;
  device.reserve(m_shownGrips);
  m_gridStart.clear();
  m_gridCells.clear();
  m_gridFirst.clear();
  m_gridCellWorld.clear();
  m_gridFar.clear();
  dropGridChanges();
  m_gridCurrent = true;
  m_gridMatrix = pView->worldToDeviceMatrix();
  m_gridGripSize = gripSize;
  // Grips coincident in the world lie within a few pixels on the device.
  const double scale = (m_gridMatrix * OdGeVector3d(1, 0, 0)).length() + (m_gridMatrix * OdGeVector3d(0, 1, 0)).length() +
                       (m_gridMatrix * OdGeVector3d(0, 0, 1)).length();
  // Bounds how far apart on the device two grips within kScreenTol can lie, with a pixel to spare.
  // When the world x and y axes project to 100 pixels a unit and z to 0, scale is 200 and the
  // margin 1.04 pixels.
  m_gridMargin = 1e-4 * 2 * scale + 1.0;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  forEachGrip(entityRecords, [&](OdExGripData* g) {
    const OdGePoint3d d = m_gridMatrix * g->point;
    // The grips are taken in record order, so comparing two grid indices compares the record order
    // of the grips.
    g->gridPlace = OdUInt32(m_gridOrder.size());
    m_gridOrder.push_back(g);
    device.push_back(OdGePoint2d(d.x, d.y));
    if (std::isfinite(d.x) && std::isfinite(d.y))
    {
      minX = std::min(minX, d.x);
      maxX = std::max(maxX, d.x);
      minY = std::min(minY, d.y);
      maxY = std::max(maxY, d.y);
    }
  });
  const double widest = 2.0 * gripSize + 1.0;
  m_gridCell = widest;
  m_gridAddedCell = widest;
  m_gridGone.assign(m_gridOrder.size(), 0);
  m_gridW = m_gridH = 0;
  // Without a grip at a finite device point the grid has no cells. The zero width and height keep
  // the lookups from reading the empty arrays.
  if (!(minX <= maxX))
    return;
  // The dense block covers the view and a margin around it; grips beyond go to the map.
  OdGsDCRect rect;
  pView->getViewport(rect);
  const double pad = 4.0 * widest;
  const double x0 = std::max(minX, double(std::min(rect.m_min.x, rect.m_max.x)) - pad);
  const double x1 = std::min(maxX, double(std::max(rect.m_min.x, rect.m_max.x)) + pad);
  const double y0 = std::max(minY, double(std::min(rect.m_min.y, rect.m_max.y)) - pad);
  const double y1 = std::min(maxY, double(std::max(rect.m_min.y, rect.m_max.y)) + pad);
  const size_t n = m_gridOrder.size();
  if (x0 <= x1 && y0 <= y1)
  {
    // About sixteen grips a cell, never wider than a grip's reach.
    const double area = std::max(1.0, (x1 - x0 + 1.0) * (y1 - y0 + 1.0));
    // A million square pixels with 250000 grips give a cell of sqrt(64) = 8 pixels. With 40000
    // grips it would be 20, which a grip size of 5 caps at 11.
    m_gridCell = std::min(widest, std::max(1.0, std::sqrt(16.0 * area / double(n))));
    m_gridX0 = (long long)std::floor(x0 / m_gridCell);
    m_gridY0 = (long long)std::floor(y0 / m_gridCell);
    m_gridW = (long long)std::floor(x1 / m_gridCell) - m_gridX0 + 1;
    m_gridH = (long long)std::floor(y1 / m_gridCell) - m_gridY0 + 1;
  }
  const double cell = m_gridCell;
  // -1 stays for grips in the far map and for those without a finite device point. The latter keep
  // their index but are in no cell, so a point lookup does not meet them.
  std::vector<long long> cellOf(n, -1);
  m_gridStart.assign(size_t(m_gridW * m_gridH) + 1, 0);
  for (size_t i = 0; i < n; ++i)
  {
    const OdGePoint2d& d = device[i];
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
      continue;
    const double fx = std::floor(d.x / cell), fy = std::floor(d.y / cell);
    const long long cx = (long long)std::max(-4e18, std::min(4e18, fx));
    const long long cy = (long long)std::max(-4e18, std::min(4e18, fy));
    if (cx >= m_gridX0 && cx < m_gridX0 + m_gridW && cy >= m_gridY0 && cy < m_gridY0 + m_gridH)
    {
      cellOf[i] = (cy - m_gridY0) * m_gridW + (cx - m_gridX0);
      ++m_gridStart[size_t(cellOf[i]) + 1];
    }
    else
      m_gridFar[{cx, cy}].push_back(GridEntry{d, int(i)});
  }
  // From here cell c owns the places from m_gridStart[c] up to, but not including, m_gridStart[c +
  // 1] in m_gridCells. The counts were entered one place further on for this sum.
  for (size_t c = 1; c < m_gridStart.size(); ++c)
    m_gridStart[c] += m_gridStart[c - 1];
  m_gridCells.resize(size_t(m_gridStart.back()));
  m_gridCellWorld.resize(m_gridCells.size());
  std::vector<int> fill(m_gridStart.begin(), m_gridStart.end() - 1);
  // Filling by rising index leaves each cell's grips in record order, which firstGripAt needs to
  // stop at its first hit.
  for (size_t i = 0; i < n; ++i)
    if (cellOf[i] >= 0)
    {
      const size_t k = size_t(fill[size_t(cellOf[i])]++);
      m_gridCells[k] = GridEntry{device[i], int(i)};
      m_gridCellWorld[k] = m_gridOrder[i]->point;
    }
  // INT_MAX marks an empty cell, which a test against the best index so far then passes over
  // without a case of its own.
  m_gridFirst.assign(size_t(m_gridW * m_gridH), INT_MAX);
  for (size_t c = 0; c < m_gridFirst.size(); ++c)
    if (m_gridStart[c] < m_gridStart[c + 1])
      m_gridFirst[c] = m_gridCells[size_t(m_gridStart[c])].index;
}

namespace {

// The same order as the map's keys and the walk inside a record, so it agrees with the grid
// indices. It is needed for grips added after the grid was built, which have no index.
bool recordBefore(const OdExGripData* a, const OdExGripData* b)
{
  if (a->recordKey != b->recordKey)
    return std::less<OdDbStub*>()(a->recordKey, b->recordKey);
  return a->recordPlace < b->recordPlace;
}

long long clampedCell(double v, double cell) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / cell))); }

} // namespace

void OdBaseGripManager::noteGridChange()
{
  // With 8000 grips in the grid, more than 1256 changes give it up and the next pick rebuilds it.
  // After that m_gridOrder may point to grips that are gone, so m_gridCurrent has to be tested
  // before it is read.
  if (m_gridMade.size() + m_gridReleased.size() + m_gridGoneCount + m_gridAddedCount > m_gridOrder.size() / 8 + 256)
  {
    dropGridChanges();
    m_gridCurrent = false;
  }
}

// Forgets changes without applying them. This is right only when the grid is being rebuilt, given
// up or destroyed.
void OdBaseGripManager::dropGridChanges()
{
  m_gridMade = std::vector<OdExGripDataPtr>();
  m_gridReleased = std::vector<OdExGripDataPtr>();
  m_gridAdded.clear();
  m_gridGoneCount = m_gridAddedCount = 0;
  std::fill(m_gridGone.begin(), m_gridGone.end(), 0);
}

void OdBaseGripManager::foldGridChanges()
{
  const double cell = m_gridAddedCell;
  // Released grips are handled before made ones. A grip that was both since the last fold is not
  // found here, and the loop below passes over it because its drawnBy is null.
  for (const OdExGripDataPtr& g : m_gridReleased)
  {
    // The number alone proves nothing for a grip the grid did not place, so the place must also
    // hold this very grip. Otherwise the grip is looked for among the added ones.
    if (g->gridPlace < m_gridOrder.size() && m_gridOrder[g->gridPlace] == g.get())
    {
      if (!m_gridGone[g->gridPlace])
      {
        // The place is kept, so the other indices stay valid. Once m_gridReleased is cleared the
        // pointer stored there may be dead, so readers test m_gridGone before they follow it.
        m_gridGone[g->gridPlace] = 1;
        ++m_gridGoneCount;
      }
      continue;
    }
    // m_gridMatrix has not changed since the grip was added, or the grid would have been rebuilt;
    // its point therefore leads to the cell it was put in.
    const OdGePoint3d d = m_gridMatrix * g->point;
    auto it = m_gridAdded.find({clampedCell(d.x, cell), clampedCell(d.y, cell)});
    if (it == m_gridAdded.end())
      continue;
    auto at = std::find_if(it->second.begin(), it->second.end(),
                           [&](const AddedGridEntry& e) { return e.grip == g.get(); });
    if (at == it->second.end())
      continue;
    it->second.erase(at);
    --m_gridAddedCount;
    if (it->second.empty())
      m_gridAdded.erase(it);
  }
  for (const OdExGripDataPtr& g : m_gridMade)
  {
    const OdGePoint3d d = m_gridMatrix * g->point;
    if (!g->drawnBy || !std::isfinite(d.x) || !std::isfinite(d.y))  // released again, or off the device
      continue;
    // This number is beyond the grid's size, so a later release goes on to search the added grips.
    g->gridPlace = 0xFFFFFFFFu;
    m_gridAdded[{clampedCell(d.x, cell), clampedCell(d.y, cell)}].push_back(AddedGridEntry{OdGePoint2d(d.x, d.y), g.get()});
    ++m_gridAddedCount;
  }
  m_gridMade.clear();
  m_gridReleased.clear();
}

// Visits whole cells, so f also gets entries outside the rectangle and has to test the distance
// itself.
template <class F> void OdBaseGripManager::forAddedGridCells(double x0, double y0, double x1, double y1, F f) const
{
  if (m_gridAdded.empty())
    return;
  const double cell = m_gridAddedCell;
  for (long long cx = clampedCell(x0, cell); cx <= clampedCell(x1, cell); ++cx)
    for (long long cy = clampedCell(y0, cell); cy <= clampedCell(y1, cell); ++cy)
    {
      auto it = m_gridAdded.find({cx, cy});
      if (it != m_gridAdded.end())
        for (const AddedGridEntry& e : it->second)
          f(e);
    }
}

// Hands f the index, device point and world point of the grips in the touched cells, which may lie
// outside the rectangle. When f returns false, the rest of that cell is passed over but the walk
// goes on with the next cell.
template <class F> void OdBaseGripManager::forGridCells(double x0, double y0, double x1, double y1, F f) const
{
  const double cell = m_gridCell;
  const auto cellAt = [cell](double v) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / cell))); };
  const long long cx0 = cellAt(x0), cx1 = cellAt(x1), cy0 = cellAt(y0), cy1 = cellAt(y1);
  for (long long cy = std::max(cy0, m_gridY0); cy <= std::min(cy1, m_gridY0 + m_gridH - 1); ++cy)
    for (long long cx = std::max(cx0, m_gridX0); cx <= std::min(cx1, m_gridX0 + m_gridW - 1); ++cx)
    {
      const size_t c = size_t((cy - m_gridY0) * m_gridW + (cx - m_gridX0));
      for (int k = m_gridStart[c]; k < m_gridStart[c + 1]; ++k)
      {
        const int i = m_gridCells[size_t(k)].index;
        if (m_gridGoneCount && m_gridGone[size_t(i)])
          continue;
        if (!f(i, m_gridCells[size_t(k)].device, m_gridCellWorld[size_t(k)]))
          break;
      }
    }
  // The range below is not cut to the dense block, so the loop over it is spared when no grip lies
  // outside.
  if (m_gridFar.empty())
    return;
  for (long long cx = cx0; cx <= cx1; ++cx)
    for (long long cy = cy0; cy <= cy1; ++cy)
    {
      auto it = m_gridFar.find({cx, cy});
      if (it == m_gridFar.end())
        continue;
      for (const GridEntry& e : it->second)
        if (!(m_gridGoneCount && m_gridGone[size_t(e.index)]) && !f(e.index, e.device, m_gridOrder[size_t(e.index)]->point))
          break;
    }
}

// Finds the first grip in record order whose square of gripSize around its device point holds (x,
// y). index is its place in m_gridOrder, or -1 when nothing was hit or the hit was added after the
// grid was built. device is written on a hit only.
OdExGripData* OdBaseGripManager::firstGripAt(int x, int y, OdGePoint2d& device, int& index) const
{
  const double g = gripSize, cell = m_gridCell;
  const double x0 = x - g, x1 = x + g, y0 = y - g, y1 = y + g;
  const auto cellAt = [cell](double v) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / cell))); };
  // A cell well inside the reach holds only hits: its first is its answer,
  // read from the cell's first index without its grips.
  const double inset = 1e-9 * (1.0 + std::fabs(double(x)) + std::fabs(double(y)) + cell);
  // For x = 100 and a reach of 5 the span is 95 to 105. With cells of 4 pixels, cell 24 covers 96
  // to 100 and lies inside, while cell 23 covers 92 to 96 and its grips have to be tested one by
  // one. The inset keeps rounding from calling a border cell inside.
  const auto inside = [&](long long c, double lo, double hi) {
    return double(c) * cell >= lo + inset && double(c + 1) * cell <= hi - inset;
  };
  int found = INT_MAX;
  // A list holds its grips in record order: its first hit is its answer, and
  // a grip after the one found ends it.
  const auto firstHitIn = [&](const GridEntry* begin, const GridEntry* end) {
    for (const GridEntry* e = begin; e != end && e->index < found; ++e)
    {
      if (m_gridGoneCount && m_gridGone[size_t(e->index)])
        continue;
      if (std::fabs(x - e->device.x) <= g && std::fabs(y - e->device.y) <= g)
      {
        found = e->index;
        device = e->device;
        return;
      }
    }
  };
  const long long cx0 = cellAt(x0), cx1 = cellAt(x1), cy0 = cellAt(y0), cy1 = cellAt(y1);
  const long long fromX = std::max(cx0, m_gridX0), toX = std::min(cx1, m_gridX0 + m_gridW - 1);
  const long long fromY = std::max(cy0, m_gridY0), toY = std::min(cy1, m_gridY0 + m_gridH - 1);
  // The cells inside first: what they find passes over more of the others.
  for (int edge = 0; edge < 2; ++edge)
    for (long long cy = fromY; cy <= toY; ++cy)
    {
      const bool rowInside = inside(cy, y0, y1);
      for (long long cx = fromX; cx <= toX; ++cx)
      {
        const size_t c = size_t((cy - m_gridY0) * m_gridW + (cx - m_gridX0));
        // The second test leaves inner cells to the first pass and border cells to the second.
        // m_gridFirst is not updated when a grip goes, but it remains a lower bound, so a cell
        // passed over here cannot hold a better grip.
        if (m_gridFirst[c] >= found || (rowInside && inside(cx, x0, x1)) == (edge == 1))
          continue;
        if (edge == 0)
        {
          // Its first grip not gone.
          int k = m_gridStart[c];
          while (m_gridGoneCount && k < m_gridStart[c + 1] && m_gridGone[size_t(m_gridCells[size_t(k)].index)])
            ++k;
          if (k < m_gridStart[c + 1] && m_gridCells[size_t(k)].index < found)
          {
            found = m_gridCells[size_t(k)].index;
            device = m_gridCells[size_t(k)].device;
          }
          continue;
        }
        firstHitIn(m_gridCells.data() + m_gridStart[c], m_gridCells.data() + m_gridStart[c + 1]);
      }
    }
  for (long long cx = cx0; !m_gridFar.empty() && cx <= cx1; ++cx)
    for (long long cy = cy0; cy <= cy1; ++cy)
    {
      auto it = m_gridFar.find({cx, cy});
      if (it == m_gridFar.end())
        continue;
      firstHitIn(it->second.data(), it->second.data() + it->second.size());
    }
  OdExGripData* first = found == INT_MAX ? nullptr : m_gridOrder[size_t(found)];
  index = found == INT_MAX ? -1 : found;
  // The grips added since the grid was built, placed among the others by record order.
  forAddedGridCells(x0, y0, x1, y1, [&](const AddedGridEntry& e) {
    // Added grips have no index to compare, so record order decides whether one comes before the
    // best hit from the grid.
    if (std::fabs(x - e.device.x) <= g && std::fabs(y - e.device.y) <= g && (!first || recordBefore(e.grip, first)))
    {
      first = e.grip;
      device = e.device;
      index = -1;
    }
  });
  return first;
}

// Puts the first grip hit at the front, followed by the grips coincident with it in record order.
// The list is empty without a view or a hit.
void OdBaseGripManager::gripsAtScreenPoint(int x, int y, OdExGripDataPtrArray& grips)
{
  grips.clear();
  OdGsView* pView = currentView();
  if (!pView)
    return;
  // Panning, zooming or a new grip size moves the device cells, so the grid is built anew.
  // Otherwise the noted changes are folded in, which is far less work.
  if (!m_gridCurrent || m_gridGripSize != gripSize || m_gridMatrix != pView->worldToDeviceMatrix())
    rebuildGrid();
  else
    foldGridChanges();
  OdGePoint2d d;
  int found = -1;  // the first's grid index (-1: an added grip)
  OdExGripData* first = firstGripAt(x, y, d, found);
  if (!first)
    return;
  const OdGePoint3d at = first->point;
  const double margin = m_gridMargin;
  // The grips after the first in record order coincident with it: of the
  // grid's own, those of a later index when the first is one of them.
  std::vector<OdExGripData*> later;
  const auto takeIndexed = [&](int i, const OdGePoint3d& world) {
    // A coincident grip with a lower index would have been the first hit had it been in reach, so
    // it lies just outside and is left out. When the first is an added grip, found is -1 and
    // recordBefore decides below.
    if (i == found || (found >= 0 && i < found) || !coincident(world, at, kScreenTol))
      return;
    OdExGripData* o = m_gridOrder[size_t(i)];
    if (found >= 0 || recordBefore(first, o))
      later.push_back(o);
  };
  const auto takeAdded = [&](const AddedGridEntry& e) {
    if (e.grip != first && coincident(e.grip->point, at, kScreenTol) && recordBefore(first, e.grip))
      later.push_back(e.grip);
  };
  // At a strong zoom the margin covers a great many cells, and one pass over all grips costs less.
  // For a grip size of 5 the limit is 64 * 11 = 704 pixels.
  if (margin > 64 * (2.0 * gripSize + 1.0))
  {
    for (size_t i = 0; i < m_gridOrder.size(); ++i)
      if (!(m_gridGoneCount && m_gridGone[i]))
        takeIndexed(int(i), m_gridOrder[i]->point);
    for (const auto& cell : m_gridAdded)
      for (const AddedGridEntry& e : cell.second)
        takeAdded(e);
  }
  else
  {
    const auto near = [&](const OdGePoint2d& p) { return std::fabs(p.x - d.x) <= margin && std::fabs(p.y - d.y) <= margin; };
    forGridCells(d.x - margin, d.y - margin, d.x + margin, d.y + margin,
                 [&](int i, const OdGePoint2d& p, const OdGePoint3d& world) {
      if (near(p))
        takeIndexed(i, world);
      return true;
    });
    forAddedGridCells(d.x - margin, d.y - margin, d.x + margin, d.y + margin, [&](const AddedGridEntry& e) {
      if (near(e.device))
        takeAdded(e);
    });
  }
  // Grid grips and added grips were gathered one after the other, so they are put into one record
  // order here.
  std::sort(later.begin(), later.end(), recordBefore);
  grips.append(first);
  for (OdExGripData* o : later)
    grips.append(o);
}

// The cast is there because forEachGrip takes records that are not const; the walk changes none of
// them. The grips come in record order.
void OdBaseGripManager::gripsWithStatus(int status, OdExGripDataPtrArray& grips) const
{
  grips.clear();
  forEachGrip(const_cast<GripRecords&>(entityRecords), [&](OdExGripData* g) {
    if (g->status == status)
      grips.append(g);
  });
}

// Drops the records that no longer match the selection, builds those it lacks and merges once at
// the end. A null set, or one past gripObjectLimit, drops all records.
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
    // markModified uses this set to pass over entities that are not selected. While it is null,
    // markModified takes each id it is given.
    m_selectionIndex = pSet;
    std::vector<OdDbStub*> removal;
    for (auto& r : entityRecords)
    {
      const OdDbObjectId id(r.first);
      bool keep = pSet && pSet->isMember(id);
      if (keep)
        for (const SubentGripSet& s : r.second.subentSets)
          if (!pSet->isMember(s.path))
            keep = false;
      // The match has to hold both ways: the loop above asks whether each set is still selected,
      // this one whether each selected subentity has a set. Otherwise the record is dropped here
      // and built again below.
      if (keep)
      {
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
    // Dropping erases from the map, so the ids were gathered first instead of dropping during the
    // walk.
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
        // With records 10 and 20, at on 10 and an id of 15, the next record is the place a search
        // would give. Such a place serves both as the test for an existing record and as the hint
        // for the insert.
        const bool follows = at != entityRecords.end() && at->first < id &&
                             (std::next(at) == entityRecords.end() || id < std::next(at)->first);
        GripRecords::iterator place = follows ? std::next(at) : entityRecords.lower_bound(id);
        if (place != entityRecords.end() && place->first == id)
        {
          at = place;
          continue;
        }
        // The size tells whether the entity got a record, which then stands just before place. An
        // entity without grips leaves no position to go on from, so the next id is searched for.
        const size_t before = entityRecords.size();
        rebuildEntityGripsImpl(id, pSet, &pass, &place);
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
  // An entity that is neither selected nor shown cannot need its grips rebuilt.
  if (!m_selectionIndex.isNull() && !m_selectionIndex->isMember(id) && !entityRecords.count(id))
    return;
  m_pendingModified.push_back(id);
  // The id is in use again after an erase, as when an undo brings the entity back, so the new mark
  // must not be discarded with the erased ones.
  if (!m_erasedSinceMarked.empty())
    m_erasedSinceMarked.erase(id);
  // Repeated marks are folded when the list passes its bound, and the bound then grows with what
  // is left: 10000 distinct ids raise it to at least 20000. This keeps the sorting rare when many
  // entities change.
  if (m_pendingModified.size() > m_pendingBound)
  {
    normalisePending();
    m_pendingBound = std::max(m_pendingBound, 2 * m_pendingModified.size());
  }
  // One queued call serves all marks made before it runs. Without an application object nothing is
  // queued, and the marks wait for a direct call of settleModified.
  if (m_settleQueued || !QCoreApplication::instance())
    return;
  m_settleQueued = true;
  // The manager may be destroyed before the event loop gets to the call. The weak pointer and the
  // pointer it leads to are both tested, so the call then does nothing.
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

void OdBaseGripManager::markErased(const OdDbObjectId& id)
{
  // Earlier marks of this id are taken out by normalisePending. With nothing pending there is no
  // mark to cancel.
  if (!m_pendingModified.empty())
    m_erasedSinceMarked.insert(id);
  if (!entityRecords.count(id))
    return;
  dropEntityGrips(id, true);
  resolveSharedGrips();
}

// Leaves the pending ids sorted, without repeats and without those erased after their last mark.
// The rebuild loop in settleModified relies on the key order.
void OdBaseGripManager::normalisePending()
{
  std::sort(m_pendingModified.begin(), m_pendingModified.end(), std::less<OdDbStub*>());
  m_pendingModified.erase(std::unique(m_pendingModified.begin(), m_pendingModified.end()), m_pendingModified.end());
  if (!m_erasedSinceMarked.empty())
    m_pendingModified.erase(std::remove_if(m_pendingModified.begin(), m_pendingModified.end(),
                                           [this](OdDbStub* id) { return m_erasedSinceMarked.count(id) != 0; }),
                            m_pendingModified.end());
  m_erasedSinceMarked.clear();
}

void OdBaseGripManager::settleModified()
{
  // Cleared first, so that an entity modified during the rebuilds queues a new call.
  m_settleQueued = false;
  normalisePending();
  if (m_pendingModified.empty())
    return;
  try
  {
    // The ids remain in m_pendingModified on this path, so a later settle builds their grips once
    // there is a view.
    if (!currentView())
    {
      // Without a view no grips are built: the next reconciliation does it.
      for (OdDbStub* id : m_pendingModified)
        dropEntityGrips(id, true);
      return;
    }
    // The loop works on its own copy, since a rebuild can reach code that marks further entities,
    // and these have to wait in the member for the next settle.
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
      const GripRecords::iterator found =
        next != entityRecords.end() && next->first == id ? next : entityRecords.find(id);
      // Taken before the rebuild, which may erase the record at found but leaves its neighbour in
      // place.
      next = found != entityRecords.end() ? std::next(found) : entityRecords.end();
      const unsigned dropped = m_recordsDropped;
      rebuildEntityGripsImpl(id, pSet.get(), &pass, nullptr, &found);
      if (dropped != m_recordsDropped)
        next = entityRecords.end();
    }
    // The merge is left out when the generation shows that the rebuilds changed no grips.
    if (before != m_gripGeneration)
      resolveSharedGrips();
  }
  catch (const OdError& e)
  {
    // The marks are discarded after an error, so that one failing entity does not raise the same
    // error at each hover and press.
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
    OdDbSelectionSetPtr pSel = workingSelection();
    for (const OdDbObjectId& id : hoveredEntities)
    {
      // The highlight of an entity selected in the meantime belongs to the selection now and must
      // stay.
      if (id.isErased() || (!pSel.isNull() && pSel->isMember(id)))
        continue;
      OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
      if (!pEnt.isNull())
        pEnt->highlight(false);
    }
    hoveredEntities.clear();
  }
  // The result tells whether grips were hovered; removing entity highlights alone returns false.
  if (hoverGrips.isEmpty())
    return false;
  // Grips that turned hot while hovered keep that status.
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
  // clearHover would also end the hover of the grips. They are set aside around the call, so
  // turning the setting off affects the entity highlights alone.
  OdExGripDataPtrArray keep = hoverGrips;
  hoverGrips.clear();
  clearHover();
  hoverGrips = keep;
}

// Ends the former hover and starts a new one on the grips at the point or, without grips there, on
// the entities. Returns true when grips are now hovered or were until this call, and false after
// an error.
bool OdBaseGripManager::hoverAt(int x, int y)
{
  try
  {
    // Settling comes first, because it can replace the grips that the lookup would otherwise find.
    settleModified();
    const bool ended = clearHover();
    OdExGripDataPtrArray grips;
    gripsAtScreenPoint(x, y, grips);
    if (!grips.isEmpty())
    {
      hoverGrips = grips;
      for (const OdExGripDataPtr& g : grips)
      {
        // A hot grip stays hot and its hover callbacks are not called.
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
    // Entities are not highlighted while a mouse button is down, as in a drag.
    if (!pView || !hoverHighlight || QGuiApplication::mouseButtons() != Qt::NoButton)
      return ended;
    IkvnConsole* pConsole = getConsole();
    int flags = 0;
    if (pConsole && pConsole->inputHelper())
      pConsole->inputHelper()->modifierFlags(flags, QGuiApplication::keyboardModifiers(), 0, 0x7FFFFFF);
    double h = 0.01;
    if (OdDbDatabase* pDb = pConsole ? OdDbDatabase::cast(pConsole->currentDatabaseOf()).get() : nullptr)
      h = boundedPickBox(pDb->appServices() ? pDb->appServices()->getPICKBOX() : 0) * 0.5;
    // Rounds halves away from zero. A pick box of 3 at x = 100 gives h = 1.5 and a box from 99 to
    // 102; without a database h is 0.01 and the box shrinks to the point itself.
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

// Both lists have the same length and belong together by index. Entities already in the working
// selection are passed over, since their highlight is not the hover's to set or take away.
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
    // A marker other than 0 limits the highlight to that part of the entity.
    if (markers[i] != 0)
    {
      const OdDbFullSubentPath path(id, OdDb::SubentType(5), markers[i]);
      pEnt->highlight(true, &path);
    }
    else
      pEnt->highlight(true);
    // Remembered so that clearHover can take the highlight off again.
    hoveredEntities.append(id);
  }
}

// ---- Press

bool OdBaseGripManager::pressAt(int x, int y, bool shift)
{
  settleModified();
  clearHover();
  OdExGripDataPtrArray keys;
  gripsAtScreenPoint(x, y, keys);
  // False tells the caller that the press hit no grip.
  if (keys.isEmpty())
    return false;
  if (shift)
  {
    // Grips picked together change together: if one of them is hot they all turn warm, otherwise
    // they turn hot, apart from the exceptions in the loop.
    const bool anyHot = std::any_of(keys.begin(), keys.end(), [](const OdExGripDataPtr& g) { return g->status == kGripHot; });
    const int to = anyHot ? kGripWarm : kGripHot;
    for (const OdExGripDataPtr& g : keys)
    {
      int status = to;
      // A trigger grip does not stay hot, and its callback is not called here. Other callbacks are
      // asked in both directions, also when the group turns warm, with 3 for a shared grip and 2
      // for a single one.
      if (!g->gripData.isNull() && (g->gripData->bitFlags() & OdDbGripData::kTriggerGrip))
        status = kGripWarm;
      else if (!g->gripData.isNull() && g->gripData->hotGripFunc() &&
               g->gripData->hotGripFunc()(g->gripData.get(), g->entityStub(), g->shared ? 3 : 2) == eGripHotToWarm)
        status = kGripWarm;
      g->status = status;
    }
    return true;
  }
  // A press without shift starts over: all grips that were hot turn warm before the pressed ones
  // get their status.
  OdExGripDataPtrArray hot;
  gripsWithStatus(kGripHot, hot);
  for (const OdExGripDataPtr& g : hot)
    g->status = kGripWarm;
  // Rebuilds wait until the loop is done, because they replace grips that keys still refers to.
  // The set keeps two grips of one entity from rebuilding it twice.
  std::set<OdDbStub*> rebuild;
  IkvnPropSystem* pProps = getPropSystem();
  for (const OdExGripDataPtr& g : keys)
  {
    int status = kGripHot;
    if (!g->gripData.isNull() && g->gripData->hotGripFunc())
    {
      const bool trigger = (g->gripData->bitFlags() & OdDbGripData::kTriggerGrip) != 0;
      // The callback of a trigger grip is called when it stands alone, not when it is shared; a
      // shared one simply turns hot.
      if (!(trigger && g->shared))
      {
        const OdResult r = g->gripData->hotGripFunc()(g->gripData.get(), g->entityStub(), trigger ? 0 : (g->shared ? 1 : 0));
        // The answer of a shared grip that is no trigger is not acted on, so it turns hot whatever
        // its callback returned.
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
  // The rebuilt grips carry no shared or invisible flags yet, so they are merged before the next
  // draw or pick.
  if (!rebuild.empty())
    resolveSharedGrips();
  return true;
}
