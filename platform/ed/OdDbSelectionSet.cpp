/*
 * Finds the entities that a pick, box, fence or polygon hits in a viewport, and keeps them as an
 * ordered set without duplicates, with optional sub-entity paths for each. The static select()
 * checks its arguments, takes a scene from the cache, sizes and aims a view like the viewport,
 * projects the world points to pixels and lets a Collector gather the hits, which then become
 * members. The set's content is held in three fields that must change together: m_ids for the
 * order, m_members for lookup and m_subents for the paths. A scene stays cached until its drawing
 * says goodbye or odDbClearSelectionCache() is called.
 */
#include "OdDbSelectionSet.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsAbstractViewPE.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
class SelectionSetIterator : public OdDbSelectionSetIterator
{
public:
  void init(const OdDbSelectionSet& set)
  {
    m_pSet = &set;
    // The ids are copied, so the walk keeps its order and end even if the set changes meanwhile.
    // The paths are read from the live set, so a member removed since then counts no sub-entities.
    m_ids = set.objectIdArray();
  }
  OdDbObjectId objectId() const override
  {
    if (done())
      throw OdError(eNullIterator);
    return m_ids[m_pos];
  }
  bool done() const override { return m_pos >= m_ids.size(); }
  bool next() override
  {
    if (!done())
      ++m_pos;
    return !done();
  }
  OdUInt32 subentCount() const override { return done() ? 0 : m_pSet->subentCount(m_ids[m_pos]); }
  bool getSubentity(OdUInt32 index, OdDbFullSubentPath& path) const override
  {
    return !done() && m_pSet->getSubentity(m_ids[m_pos], index, path);
  }

private:
  OdDbSelectionSetPtr m_pSet;  // held: the paths are read from it
  OdDbObjectIdArray m_ids;
  unsigned m_pos = 0;
};

// The graphics of one drawing that select() keeps: a context, a device, one
// model (it listens to the drawing and re-records what changed), and a view
// per viewport showing that viewport's space. Members are declared so that
// views go before the model and the model before the device.
struct SelectionScene
{
  ~SelectionScene()
  {
    // The views are released before the device drops its own list of them. The device can be null
    // when building the scene failed halfway.
    views.clear();
    if (!pDevice.isNull())
      pDevice->eraseAllViews();
  }
  OdGiContextForDbDatabasePtr pContext;
  OdGsDevicePtr pDevice;
  OdGsModelPtr pModel;
  std::map<OdDbStub*, OdGsViewPtr> views;
};

// The scenes by drawing; a drawing's scene goes when the drawing says goodbye.
class SceneCache : public OdDbDatabaseReactor
{
public:
  SelectionScene& sceneOf(OdDbDatabase* pDb)
  {
    auto it = m_scenes.find(pDb);
    if (it != m_scenes.end())
      return *it->second;
    std::unique_ptr<SelectionScene> pScene(new SelectionScene);
    pScene->pContext = OdGiContextForDbDatabase::createObject();
    pScene->pContext->setDatabase(pDb, false);
    pScene->pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
    pScene->pDevice->setUserGiContext(pScene->pContext);
    pScene->pModel = pScene->pDevice->createModel();
    // The reference is taken before the move, after which pScene is null. The scene stays where it
    // is on the heap, so the reference holds. It enters the map only once it is complete.
    SelectionScene& scene = *pScene;
    m_scenes[pDb] = std::move(pScene);
    return scene;
  }

  // The view of a viewport; created showing the space on first use. This
  // cache listens to the drawing only after the model does, so that at
  // goodbye the model has let go of the drawing before its scene is deleted.
  OdGsView* viewOf(OdDbDatabase* pDb, SelectionScene& scene, OdDbStub* vpId, const OdDbObjectId& spaceId)
  {
    auto it = scene.views.find(vpId);
    if (it != scene.views.end())
      return it->second.get();
    OdGsViewPtr pView = scene.pDevice->createView();
    scene.pDevice->addView(pView);
    pView->setUserGiContext(scene.pContext);
    OdDbObjectPtr pSpace = spaceId.openObject(OdDb::kForRead);
    if (pSpace.isNull())
      throw OdError(eNullObjectId);
    pView->add(pSpace.get(), scene.pModel);
    // One registration serves the whole drawing; m_watched keeps a second viewport from adding the
    // reactor twice.
    if (!m_watched.count(pDb))
    {
      pDb->addReactor(this);
      m_watched.insert(pDb);
    }
    // Stored last, so a view whose space could not be opened is not found by the next call.
    scene.views[vpId] = pView;
    return pView.get();
  }

  void goodbye(const OdDbDatabase* pDb) override
  {
    OdDbDatabase* p = const_cast<OdDbDatabase*>(pDb);
    p->removeReactor(this);
    m_watched.erase(p);
    m_scenes.erase(p);
  }

  void clear()
  {
    for (OdDbDatabase* pDb : m_watched)
      pDb->removeReactor(this);
    m_watched.clear();
    m_scenes.clear();
  }

private:
  std::map<OdDbDatabase*, std::unique_ptr<SelectionScene>> m_scenes;
  std::set<OdDbDatabase*> m_watched;
};

SceneCache& sceneCache()
{
  static OdStaticRxObject<SceneCache> s_cache;
  return s_cache;
}

OdGsView::SelectionMode viewModeOf(OdDbVisualSelection::Mode mode)
{
  switch (mode)
  {
  case OdDbVisualSelection::kWindow:
    return OdGsView::kWindow;
  case OdDbVisualSelection::kCrossing:
    return OdGsView::kCrossing;
  case OdDbVisualSelection::kFence:
    return OdGsView::kFence;
  case OdDbVisualSelection::kWPoly:
    return OdGsView::kWPoly;
  case OdDbVisualSelection::kCPoly:
    return OdGsView::kCPoly;
  case OdDbVisualSelection::kPick:
  case OdDbVisualSelection::kPoint:
    return OdGsView::kPoint;
  }
  throw OdError(eNotImplementedYet);
}

int minimumPoints(OdDbVisualSelection::Mode mode)
{
  switch (mode)
  {
  case OdDbVisualSelection::kPick:
  case OdDbVisualSelection::kPoint:
    return 1;
  case OdDbVisualSelection::kWPoly:
  case OdDbVisualSelection::kCPoly:
    return 3;
  // Window and crossing need two corners, a fence at least one segment. select() applies the
  // minimum twice: to the points given and to those left after projection.
  default:
    return 2;
  }
}

// Collects the hit top-level entities (and the paths of marked hits).
class Collector : public OdGsSelectionReactor
{
public:
  struct Hit
  {
    OdDbObjectIdArray path;  // outermost first
    OdGsMarker marker = kNullSubentIndex;
  };
  Collector(const OdDbSelectionFilter* pFilter, bool subents, bool subentsOnly)
    : m_pFilter(pFilter), m_subents(subents), m_subentsOnly(subentsOnly)
  {
  }

  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    // The parent links run from the hit outwards, so the chain is turned round: a line inside a
    // block reference is met as line, reference and stored as reference, line. Nodes without a
    // persistent id are left out.
    std::vector<OdDbStub*> chain;
    for (const OdGiPathNode* p = &node; p; p = p->parent())
      if (p->persistentDrawableId())
        chain.push_back(p->persistentDrawableId());
    if (chain.empty())
      return kContinue;  // a transient drawable of the view
    std::reverse(chain.begin(), chain.end());
    const OdGsMarker marker = node.selectionMarker();
    if (m_subentsOnly && marker == kNullSubentIndex)
      return kContinue;
    const OdDbObjectId top(chain.front());
    // The filter judges the top-level entity, not the nested one that was hit, and its answer is
    // remembered for further hits on the same entity.
    if (!accepted(top))
      return kSkipDrawable;
    Hit hit;
    for (OdDbStub* id : chain)
      hit.path.append(OdDbObjectId(id));
    // Without sub-entity selection the marker is dropped, which makes select() add the whole
    // entity for this hit.
    hit.marker = m_subents ? marker : kNullSubentIndex;
    hits.push_back(hit);
    return kContinue;
  }

  std::vector<Hit> hits;

private:
  bool accepted(const OdDbObjectId& id)
  {
    if (!m_pFilter)
      return true;
    auto it = m_decided.find(id);
    if (it == m_decided.end())
      it = m_decided.emplace(id, m_pFilter->accept(id)).first;
    return it->second;
  }

  const OdDbSelectionFilter* m_pFilter;
  bool m_subents;
  bool m_subentsOnly;
  std::unordered_map<OdDbObjectId, bool> m_decided;
};

// The sub-entity paths of a marked hit: the entity's own answer for the
// marker, else the class sub-entity with the marker as index.
OdDbFullSubentPathArray subentPathsOf(const Collector::Hit& hit, const OdGePoint3d& pickPoint,
                                      const OdGeMatrix3d& viewXform)
{
  OdDbFullSubentPathArray paths;
  OdDbEntityPtr pEnt = OdDbEntity::cast(hit.path.last().openObject(OdDb::kForRead));
  if (!pEnt.isNull())
  {
    OdDbObjectIdArray stack = hit.path;
    if (pEnt->getSubentPathsAtGsMarker(OdDb::kClassSubentType, hit.marker, pickPoint, viewXform, paths, &stack) !=
        eOk)
      paths.clear();
  }
  // Also reached when the innermost object is no entity, or when its call failed and the paths it
  // may have filled in were cleared above.
  if (paths.isEmpty())
    paths.append(OdDbFullSubentPath(hit.path, OdDbSubentId(OdDb::kClassSubentType, hit.marker)));
  return paths;
}
} // namespace

namespace
{
OdDbViewSelection& viewSelection()
{
  static OdDbViewSelection selection;
  return selection;
}
} // namespace

void odDbSetViewSelection(OdDbViewSelection selection) { viewSelection() = std::move(selection); }

OdDbSelectionSetPtr OdDbSelectionSet::createObject(OdDbDatabase* pDb)
{
  OdDbSelectionSetPtr p = OdRxObjectImpl<OdDbSelectionSet>::createObject();
  p->m_pDb = pDb;
  return p;
}

// Selection in a viewport ----------------------------------------------------------

OdDbSelectionSetPtr OdDbSelectionSet::select(const OdDbObjectId& vpId, int nPoints, const OdGePoint3d* wcsPts,
                                             OdDbVisualSelection::Mode mode,
                                             OdDbVisualSelection::SubentSelectionMode subentMode,
                                             const OdRxObject* pFilter)
{
  // Bad arguments throw: an unknown mode, a filter of the wrong class, a null or erased viewport,
  // or an object that is no viewport. Too few points are no error and give an empty set.
  if (!OdDbVisualSelection::isKnownMode(int(mode)))
    throw OdError(eNotImplementedYet);
  const OdDbSelectionFilter* pSelFilter = nullptr;
  if (pFilter)
  {
    if (!OdDbSelectionFilter::desc() || !pFilter->isKindOf(OdDbSelectionFilter::desc()))
      throw OdError_NotThatKindOfClass(pFilter->isA(), OdDbSelectionFilter::desc());
    pSelFilter = static_cast<const OdDbSelectionFilter*>(pFilter);
  }
  if (vpId.isNull())
    throw OdError(eNullObjectId);
  if (vpId.isErased())
    throw OdError(eWasErased);
  OdDbDatabase* pDb = vpId.database();
  OdDbObjectPtr pVp = vpId.openObject(OdDb::kForRead);
  OdAbstractViewPEPtr pVpView = OdAbstractViewPE::cast(pVp);
  if (pVp.isNull() || pVpView.isNull() || !pDb)
    throw OdError_NotThatKindOfClass(pVp.isNull() ? OdDbObject::desc() : pVp->isA(), OdAbstractViewPE::desc());

  OdDbSelectionSetPtr pResult = createObject(pDb);
  if (!wcsPts || nPoints < minimumPoints(mode))
    return pResult;

  OdDbAbstractViewportDataPtr pVpData = OdDbAbstractViewportData::cast(pVp);
  const OdDbObjectId spaceId = pVpData.isNull() ? pDb->getModelSpaceId() : pVpData->shownSpaceId(pVp);

  SceneCache& cache = sceneCache();
  SelectionScene& scene = cache.sceneOf(pDb);
  OdGsView* pView = cache.viewOf(pDb, scene, vpId.stub(), spaceId);

  // The device in pixels: that of the viewport's view on screen when it has
  // one (so that the pick box has its size there), else 1000 pixels high.
  const double fw = std::max(1e-12, pVpView->fieldWidth(pVp));
  const double fh = std::max(1e-12, pVpView->fieldHeight(pVp));
  // Keeps the shape of the viewport: a field 20 wide and 10 high gives 2000 by 1000 pixels. The
  // floor of 1e-12 above avoids a division by zero, and the limits hold the width between 1 and
  // 100000.
  long width = std::lround(std::min(100000.0, std::max(1.0, 1000.0 * fw / fh)));
  long height = 1000;
  int aperture = 2 * 3 + 1;
  // The box is the centre pixel plus PICKBOX pixels on either side: 3 gives 7, while 0 is raised
  // to 1 and gives 3.
  if (OdDbHostAppServices* pServices = pDb->appServices())
    aperture = 2 * std::max<int>(1, pServices->getPICKBOX()) + 1;
  if (OdGsView* pScreen = pVpData.isNull() ? nullptr : pVpData->gsView(pVp))
  {
    OdGsDCRect rect;
    pScreen->getViewport(rect);
    if (rect.width() > 0 && rect.height() > 0)
    {
      width = rect.width();
      height = rect.height();
      aperture = pScreen->pickAperture();
    }
  }
  // Size, aperture and camera are set on each call, because the viewports of a drawing share the
  // device and may have changed since. The matrix below must be read after them, or the points
  // would land on old pixels. Device Y runs downwards, hence the lower left corner at (0, height).
  scene.pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, height), OdGsDCPoint(width, 0)));
  pView->setViewport(OdGePoint2d(0.0, 0.0), OdGePoint2d(1.0, 1.0));
  pView->setPickAperture(aperture);
  odgsAbstractViewPE()->setView(pView, pVp.get());

  const OdGeMatrix3d w2d = pView->worldToDeviceMatrix();
  std::vector<OdGsDCPoint> dc;
  dc.reserve(size_t(nPoints));
  for (int i = 0; i < nPoints; ++i)
  {
    const OdGePoint3d& p = wcsPts[i];
    // w is the bottom row of the matrix applied to the point. It is 1 in a parallel view and
    // varies with depth in perspective, where x and y must be divided by it: a device x of 300
    // with w 2 lands on pixel 150.
    const double w = w2d.entry[3][0] * p.x + w2d.entry[3][1] * p.y + w2d.entry[3][2] * p.z + w2d.entry[3][3];
    if (w <= 1e-12)
      continue;  // behind the camera
    OdGePoint3d d = w2d * p;
    d.x /= w;
    d.y /= w;
    dc.push_back(OdGsDCPoint(std::lround(d.x), std::lround(d.y)));
  }
  // Points behind the camera were dropped, so a window that lost one corner ends here with nothing
  // selected.
  if (int(dc.size()) < minimumPoints(mode))
    return pResult;

  const bool subents = subentMode != OdDbVisualSelection::kDisableSubents;
  const bool subentsOnly = (int(subentMode) & OdDbVisualSelection::kSubentsOnly) != 0;
  Collector collector(pSelFilter, subents, subentsOnly);
  if (const OdDbViewSelection& selection = viewSelection())
    selection(pView, dc.data(), int(dc.size()), &collector, viewModeOf(mode));
  else
    pView->select(dc.data(), int(dc.size()), &collector, viewModeOf(mode));

  const OdGeMatrix3d viewXform = pView->viewingMatrix();
  for (const Collector::Hit& hit : collector.hits)
  {
    // A marked hit adds its sub-entity paths, an unmarked one the outermost entity. Repeated hits
    // need no check here, as append() ignores what is already there.
    if (hit.marker != kNullSubentIndex)
    {
      for (const OdDbFullSubentPath& path : subentPathsOf(hit, wcsPts[0], viewXform))
        pResult->append(path);
    }
    else
      pResult->append(hit.path.first());
  }
  return pResult;
}

void odDbClearSelectionCache() { sceneCache().clear(); }

namespace
{
// The member a path belongs to: its outermost id (the top-level entity).
OdDbObjectId memberOf(const OdDbFullSubentPath& path)
{
  return path.objectIds().isEmpty() ? OdDbObjectId() : path.objectIds().first();
}
} // namespace

// Members ------------------------------------------------------------------------------

bool OdDbSelectionSet::append(const OdDbObjectId& id)
{
  // insert() tells in one step whether the id is new, and only then does it join m_ids. So both
  // hold the same ids, and m_ids keeps the order in which they came.
  if (id.isNull() || !m_members.insert(id).second)
    return false;
  m_ids.append(id);
  return true;
}

void OdDbSelectionSet::append(const OdDbSelectionSet* pSSet)
{
  if (!pSSet || pSSet == this)
    return;
  for (unsigned i = 0; i < pSSet->m_ids.size(); ++i)
  {
    const OdDbObjectId& id = pSSet->m_ids[i];
    // The entity goes first, so one without paths is copied as well and the order of the other set
    // is kept.
    append(id);
    auto it = pSSet->m_subents.find(id);
    if (it != pSSet->m_subents.end())
      for (const OdDbFullSubentPath& path : it->second)
        append(path);
  }
}

bool OdDbSelectionSet::append(const OdDbFullSubentPath& path)
{
  const OdDbObjectId entId = memberOf(path);
  if (entId.isNull() || isMember(path))
    return false;
  // Makes the entity a member if it is not one yet; the result does not matter. This keeps the
  // rule that an entity with paths is also a member.
  append(entId);
  m_subents[entId].append(path);
  return true;
}

bool OdDbSelectionSet::remove(const OdDbObjectId& id)
{
  if (m_members.erase(id) == 0)
    return false;
  m_subents.erase(id);
  OdDbObjectIdArray kept;
  kept.reserve(m_ids.size() - 1);
  for (unsigned i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] != id)
      kept.append(m_ids[i]);
  m_ids = kept;
  return true;
}

void OdDbSelectionSet::remove(const OdDbSelectionSet* pSSet)
{
  if (!pSSet)
    return;
  if (pSSet == this)
  {
    clear();
    return;
  }
  // One pass over the members, however many go.
  bool removed = false;
  for (unsigned i = 0; i < pSSet->m_ids.size(); ++i)
    if (m_members.erase(pSSet->m_ids[i]) != 0)
    {
      m_subents.erase(pSSet->m_ids[i]);
      removed = true;
    }
  if (!removed)
    return;
  OdDbObjectIdArray kept;
  kept.reserve(unsigned(m_members.size()));
  for (unsigned i = 0; i < m_ids.size(); ++i)
    if (m_members.count(m_ids[i]) != 0)
      kept.append(m_ids[i]);
  m_ids = kept;
}

bool OdDbSelectionSet::remove(const OdDbFullSubentPath& path)
{
  const OdDbObjectId entId = memberOf(path);
  auto it = m_subents.find(entId);
  if (it == m_subents.end())
    return false;
  OdDbFullSubentPathArray& paths = it->second;
  for (unsigned i = 0; i < paths.size(); ++i)
    if (paths[i] == path)
    {
      paths.removeAt(i);
      // The last path takes the entity with it. remove() erases the map entry that paths refers
      // to, so neither paths nor the iterator may be used after this call.
      if (paths.isEmpty())
        remove(entId);
      return true;
    }
  return false;
}

bool OdDbSelectionSet::isMember(const OdDbFullSubentPath& path) const
{
  auto it = m_subents.find(memberOf(path));
  return it != m_subents.end() && it->second.contains(path);
}

OdUInt32 OdDbSelectionSet::subentCount(const OdDbObjectId& id) const
{
  auto it = m_subents.find(id);
  // 0 stands both for a member selected as a whole and for an id that is no member.
  return it == m_subents.end() ? 0 : it->second.size();
}

bool OdDbSelectionSet::getSubentity(const OdDbObjectId& id, OdUInt32 index, OdDbFullSubentPath& path) const
{
  auto it = m_subents.find(id);
  if (it == m_subents.end() || index >= it->second.size())
    return false;
  path = it->second[index];
  return true;
}

void OdDbSelectionSet::clear()
{
  m_ids.clear();
  m_members.clear();
  m_subents.clear();
}

OdDbSelectionSetIteratorPtr OdDbSelectionSet::newIterator() const
{
  OdSmartPtr<SelectionSetIterator> p = OdRxObjectImpl<SelectionSetIterator>::createObject();
  p->init(*this);
  return p;
}

void OdDbSelectionSet::copyFrom(const OdRxObject* pSource)
{
  // A null source and one of another class both give null here and throw. The copy replaces the
  // whole content, including the drawing, and does not merge.
  const OdDbSelectionSet* pOther = dynamic_cast<const OdDbSelectionSet*>(pSource);
  if (!pOther)
    throw OdError(eNotApplicable);
  if (pOther == this)
    return;
  m_pDb = pOther->m_pDb;
  m_ids = pOther->m_ids;
  m_members = pOther->m_members;
  m_subents = pOther->m_subents;
}
