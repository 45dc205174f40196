/*
 * Finds the entity under a cursor point and, on request, where the view ray meets it. A filter
 * installed in the application's picking service decides what may be picked, and a selection
 * reactor reads that filter at each hit and reduces the hit path to a short chain of ids and
 * markers, innermost first. The point search then walks that chain outward to combine the block
 * transforms and intersects the entity with a ray through the point. The filter therefore has to
 * be installed before the view's selection runs.
 */
#include "PickHelper.h"

#include "IkvnAppProps.h"
#include "IkvnPicking.h"
#include "IkvnViewSystem.h"
#include "kvnDynamicSelectionFilter.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdError.h"
#include "OdGePlane.h"
#include "OdRxClass.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const OdChar* const kAlwaysExcluded[] = {OD_T("kvnDbStarImagePolygon"), OD_T("kvnDbAnimation"),
                                         OD_T("kvnDbPlaceObjectOnSurface")};
const OdChar* const kBorderClass = OD_T("kvnDbBorder");

OdDbSelectionFilter* currentFilter()
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  return app ? app->selectionFilter(0) : nullptr;
}

bool isBlockRecord(const OdDbObject* pObject)
{
  return pObject && pObject->isKindOf(OdDbBlockTableRecord::desc());
}

struct Collected
{
  OdDbStub* id;
  OdGsMarker marker;
};

// Builds the chosen path from the collected nodes (innermost first): the
// head of the result is the innermost node.
std::unique_ptr<PickHelper::SimplifiedGsPath> buildPath(const std::vector<Collected>& nodes)
{
  PickHelper::SimplifiedGsPath* pHead = nullptr;
  // Runs from the outermost node in, because a node takes its parent when it is made. For a line
  // in an insert, the insert is made first with a null parent, then the line with the insert as
  // parent.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    pHead = new PickHelper::SimplifiedGsPath(pHead, it->id, it->marker);
  return std::unique_ptr<PickHelper::SimplifiedGsPath>(pHead);
}

bool pickSubEntitiesSetting()
{
  IkvnAppProps* props = getAppProps();
  // Without application properties, or without the variable, picking inside blocks is on.
  return props ? props->boolVariable(OD_T("Vars/PickSubEntities"), true) : true;
}

} // namespace

// ---- PickableEntitiesFilter ---------------------------------------------------

PickableEntitiesFilter::PickableEntitiesFilter() = default;

PickableEntitiesFilter::~PickableEntitiesFilter()
{
  uninstall();
}

void PickableEntitiesFilter::uninstall()
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  // Acts only while this filter is the installed one. If another was set over it, that one stays
  // in place.
  if (!app || app->selectionFilter(0) != this)
    return;
  // Keep this object alive while the application lets go of it.
  OdDbSelectionFilterPtr previous = m_pPrevious;
  if (previous.isNull())
    app->clearSelectionFilter(0);
  else
    app->setSelectionFilter(0, previous.get());
}

// The previous filter is asked too, so filters stack. A dynamic one is left out, because
// makePickableEntitiesFilter has either merged its lists into this filter or put the caller's
// lists in their place.
bool PickableEntitiesFilter::accept(const OdDbObjectId& entityId) const
{
  if (!m_pPrevious.isNull() && !dynamic_cast<const kvnDynamicSelectionFilter*>(m_pPrevious.get()) &&
      !m_pPrevious->accept(entityId))
    return false;
  // Ids are compared before class names, since that needs no open of the object.
  if (m_excludedIds.contains(entityId))
    return false;
  if (m_excludedClassNames.isEmpty() || entityId.isNull())
    return true;
  // The second argument lets erased objects open as well. An object that cannot be opened has no
  // class to compare and is accepted.
  OdDbObjectPtr pObject = entityId.openObject(OdDb::kForRead, true);
  if (pObject.isNull())
    return true;
  return !m_excludedClassNames.contains(pObject->isA()->name());
}

PickableEntitiesFilterPtr PickHelper::makePickableEntitiesFilter(const OdDbObjectIdArray& excludedIds,
                                                                 const OdStringArray& excludedClassNames)
{
  PickableEntitiesFilterPtr pFilter = OdRxObjectImpl<PickableEntitiesFilter>::createObject();
  pFilter->m_excludedIds = excludedIds;
  // Read before this filter is installed below; read afterwards, it would name itself as its own
  // predecessor.
  pFilter->m_pPrevious = currentFilter();
  OdStringArray& names = pFilter->m_excludedClassNames;
  // The names every filter keeps out, made once and shared by the filters.
  static const OdStringArray alwaysExcluded = [] {
    OdStringArray list;
    for (const OdChar* name : kAlwaysExcluded)
      list.push_back(OdString(name));
    return list;
  }();
  if (excludedClassNames.isEmpty())
    names = alwaysExcluded;
  else
  {
    names = excludedClassNames;
    for (const OdString& name : alwaysExcluded)
      if (!names.contains(name))
        names.push_back(name);
  }
  if (auto* pDynamic = dynamic_cast<kvnDynamicSelectionFilter*>(pFilter->m_pPrevious.get()))
  {
    // The dynamic filter's exclusions are taken over only when the caller gave none. A single id
    // or class name from the caller is enough to replace them.
    if (excludedIds.isEmpty() && excludedClassNames.isEmpty())
    {
      for (const OdDbObjectId& id : pDynamic->excludedIds())
        if (!pFilter->m_excludedIds.contains(id))
          pFilter->m_excludedIds.push_back(id);
      for (const OdString& name : pDynamic->excludedClassNames())
        if (name != kBorderClass && !names.contains(name))
          names.push_back(name);
    }
  }
  // The terrain border is always pickable: a caller's list loses it.
  bool border = false;
  for (const OdString& name : names)
    border = border || !(name != kBorderClass);
  if (border)
  {
    OdStringArray kept;
    for (const OdString& name : names)
      if (name != kBorderClass)
        kept.push_back(name);
    names = kept;
  }
  // Without a picking service the filter is returned but not installed.
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->setSelectionFilter(0, pFilter.get());
  return pFilter;
}

// ---- Paths and the selection reactor ------------------------------------------

const OdGeMatrix3d* PickHelper::SimplifiedGsPath::modelToWorldTransform() const
{
  // The simplified path holds ids and markers but no transform, so a caller must build one from
  // the block references, as getPointOnEntity does.
  throw OdError(eNotApplicable);
}

OdUInt32 PickHelper::SimplifiedSelectionReactor::selected(const OdGiPathNode& pathNode, const OdGiViewport&)
{
  // The first accepted path wins; later hits cannot replace it.
  if (m_pPath)
    return kBreak;
  OdDbSelectionFilter* pFilter = currentFilter();

  const OdGiPathNode* pStart = &pathNode;
  // A hit on an attribute of a block reference counts as a hit on the reference, so the walk
  // starts one node higher.
  if (pStart->parent() && pStart->persistentDrawableId())
  {
    OdDbObjectPtr pLeaf = OdDbObjectId(pStart->persistentDrawableId()).openObject(OdDb::kForRead);
    if (!pLeaf.isNull() && pLeaf->isKindOf(OdDbAttribute::desc()) && pStart->parent()->persistentDrawableId())
    {
      OdDbObjectPtr pOwner = OdDbObjectId(pStart->parent()->persistentDrawableId()).openObject(OdDb::kForRead);
      if (!pOwner.isNull() && pOwner->isKindOf(OdDbBlockReference::desc()))
        pStart = pStart->parent();
    }
  }

  std::vector<Collected> nodes;
  nodes.reserve(1000);
  // Walks from the innermost node outward. A node that is filtered out or invisible also discards
  // what was collected inside it, while nodes further out can still be taken. For a line in insert
  // A in insert B, rejecting A drops the line and leaves B as the pick.
  for (const OdGiPathNode* pNode = pStart; pNode; pNode = pNode->parent())
  {
    const OdDbObjectId id(pNode->persistentDrawableId());
    if (id.isNull())
      continue;
    OdDbObjectPtr pObject = id.openObject(OdDb::kForRead, true);
    // Block records are structure between a reference and its contents; they are left out without
    // discarding the inner nodes.
    if (isBlockRecord(pObject.get()))
      continue;
    if (pFilter && !pFilter->accept(id))
    {
      nodes.clear();
      continue;
    }
    if (const OdDbEntity* pEntity = OdDbEntity::cast(pObject.get()).get())
    {
      if (pEntity->visibility() == OdDb::kInvisible || pEntity->tempVisibility() == OdDb::kInvisible)
      {
        nodes.clear();
        continue;
      }
    }
    nodes.push_back({pNode->persistentDrawableId(), pNode->selectionMarker()});
  }
  // Nothing on the path may be picked, so the selection passes over this drawable and goes on with
  // others.
  if (nodes.empty())
    return kSkipDrawable;
  if (m_pickSubEntities)
  {
    // When picking inside blocks, a path that ends in a block reference is not final. No path is
    // stored and the selection continues, so that something within the reference can be reported.
    OdDbObjectPtr pInner = OdDbObjectId(nodes.front().id).openObject(OdDb::kForRead, true);
    if (!pInner.isNull() && pInner->isKindOf(OdDbBlockReference::desc()))
      return kContinue;
  }
  m_pPath = buildPath(nodes);
  return kBreak;
}

// The same reduction for a drawable described by its description chain. It skips erased ids
// instead of opening them, does not look at visibility, and stores marker 0 because no selection
// marker is read here. False means that the filter left nothing to pick.
bool PickHelper::SimplifiedSelectionReactor::selected(const OdGiDrawableDesc& drawableDesc)
{
  if (m_pPath || !drawableDesc.persistId)
    return true;
  OdDbSelectionFilter* pFilter = currentFilter();
  std::vector<Collected> nodes;
  nodes.reserve(1000);
  for (const OdGiDrawableDesc* pDesc = &drawableDesc; pDesc; pDesc = pDesc->pParent)
  {
    const OdDbObjectId id(pDesc->persistId);
    if (id.isNull() || id.isErased())
      continue;
    OdDbObjectPtr pObject = id.openObject(OdDb::kForRead);
    if (isBlockRecord(pObject.get()))
      continue;
    if (pFilter && !pFilter->accept(id))
    {
      nodes.clear();
      continue;
    }
    nodes.push_back({pDesc->persistId, 0});
  }
  if (nodes.empty())
    return false;
  m_pPath = buildPath(nodes);
  drawableDesc.nDrawableAttributes |= 0x20;
  return true;
}

// ---- The pick -----------------------------------------------------------------

void PickHelper::pickRectangle(OdDbDatabase* pDb, OdGsView* pView, const OdGePoint3d& point, OdGsDCPoint corners[2])
{
  // PICKBOX is a variable of the host services, read directly: by its name it
  // is looked for among the drawing's variables first, at every cursor move.
  // A drawing without host services keeps the default.
  int pickBox = 3;
  if (pDb)
    if (const OdDbHostAppServices* pServices = pDb->appServices())
      pickBox = pServices->getPICKBOX();
  const OdGePoint3d device = pView->worldToDeviceMatrix() * point;
  const double h = pickBox * 0.5;
  // The box is centred on the device point and its corners are rounded to whole pixels. With a
  // pick box of 3 and x at 100, h is 1.5 and the corners are 98.5 and 101.5, which round to 99 and
  // 102.
  corners[0] = OdGsDCPoint(long(std::lround(device.x - h)), long(std::lround(device.y - h)));
  corners[1] = OdGsDCPoint(long(std::lround(device.x + h)), long(std::lround(device.y + h)));
}

std::pair<OdDbObjectId, OdGiPathNode*> PickHelper::getEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point,
                                                             OdGsView* pView, OdRxClass* pWanted,
                                                             std::unique_ptr<OdGsSelectionReactor>& reactor)
{
  auto* pReactor = new SimplifiedSelectionReactor(pickSubEntitiesSetting());
  // The reactor goes to the caller because the returned path lies inside it. It is replaced even
  // when the pick fails, so a path from an earlier call with the same reactor variable is gone by
  // then.
  reactor.reset(pReactor);
  if (!pView)
    return {OdDbObjectId(), nullptr};
  OdGsDCPoint corners[2];
  pickRectangle(pDb.get(), pView, point, corners);
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    app->selectInView(pView, corners, 2, pReactor, OdGsView::kPoint);
  else
    pView->select(corners, 2, pReactor, OdGsView::kPoint);
  const SimplifiedGsPath* pPath = pReactor->path();
  if (!pPath)
    return {OdDbObjectId(), nullptr};
  const OdDbObjectId id(pPath->persistentDrawableId());
  OdDbObjectPtr pObject = id.openObject(OdDb::kForRead, true);
  // A null wanted class accepts any entity. Otherwise the innermost picked object must be of that
  // class; its parents are not tried.
  if (pObject.isNull() || (pWanted && !pObject->isKindOf(pWanted)))
    return {OdDbObjectId(), nullptr};
  return {id, const_cast<SimplifiedGsPath*>(pPath)};
}

// Gives the point from which a perspective view is seen, which the code works out from the
// projection rather than taking the view position. A parallel view just returns its position.
OdGePoint3d PickHelper::viewEyePoint(const OdGsView* pView)
{
  const OdGePoint3d target = pView->target();
  const OdGePoint3d position = pView->position();
  if (!pView->isPerspective())
    return position;
  const OdGeMatrix3d projection = pView->projectionMatrix();
  const double entry = projection.entry[3][2];
  if (pView->isPerspective() && std::fabs(entry) > 1e-300)
  {
    OdGeVector3d direction = target - position;
    // In a perspective matrix this entry is minus one over the eye distance. An entry of -0.01
    // gives 100, so the eye lies 100 units back from the target, against the viewing direction.
    if (!direction.isZeroLength())
      return target - direction.normal() * (-1.0 / entry);
  }
  OdGeVector3d back = position - target;
  if (back.isZeroLength())
    return position;
  const double diagonal = std::hypot(pView->fieldWidth(), pView->fieldHeight());
  // Fallback when the matrix gives no distance: lens length over 42, times the diagonal of the
  // field. A 30 by 40 field has the diagonal 50, so a lens of 42 puts the eye 50 units from the
  // target and one of 84 puts it 100 away.
  return target + back.normal() * (pView->lensLength() / 42.0 * diagonal);
}

OdGeLine3d PickHelper::pickRay(const OdGsView* pView, const OdGePoint3d& point)
{
  OdGeVector3d direction = pView->target() - pView->position();
  // A view whose target and position coincide has no direction; it is taken to look down the
  // negative z axis, so that normal is not called on a zero vector.
  direction = direction.isZeroLength() ? -OdGeVector3d::kZAxis : direction.normal();
  if (pView->isPerspective())
  {
    const OdGePoint3d eye = viewEyePoint(pView);
    OdGeVector3d through = point - eye;
    // Perspective rays fan out from the eye, so the direction depends on the point. A point at the
    // eye itself falls back to the view direction.
    return OdGeLine3d(eye, through.isZeroLength() ? direction : through.normal());
  }
  // Onto the plane through the view position, normal against the direction.
  const double along = (point - pView->position()).dotProduct(direction);
  // With the position at (0,0,10), looking down z, the point (3,4,2) gives along = 8 and the ray
  // starts at (3,4,10).
  return OdGeLine3d(point - direction * along, direction);
}

bool PickHelper::getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGsView* pView, OdGePoint3d& hit,
                                  OdDbEntityPtr& pEntity, OdGeVector3d& normal, OdGsMarker& marker,
                                  OdDbObjectId& materialOwner, int unused)
{
  // Emptied first, so a failed pick leaves no old entity. Once an entity is found, pEntity and
  // marker are set even if the ray then misses it and the result is false.
  pEntity.release();
  if (!pView)
    return false;
  const bool pickSub = pickSubEntitiesSetting();
  OdGsDCPoint corners[2];
  pickRectangle(pDb.get(), pView, point, corners);
  SimplifiedSelectionReactor reactor(pickSub);
  // Installed before the selection because the reactor looks up the current filter at each hit.
  // With empty lists it excludes the standing class names and whatever the filter before it rules
  // out.
  PickFilterScope scope(makePickableEntitiesFilter(OdDbObjectIdArray(), OdStringArray()));
  pView->select(corners, 2, &reactor, OdGsView::kPoint);

  const SimplifiedGsPath* pPath = reactor.path();
  if (!pPath)
    return false;
  OdDbObjectPtr pInner = OdDbObjectId(pPath->persistentDrawableId()).openObject(OdDb::kForRead, true);
  OdGeMatrix3d xform;
  // An owner passed in by the caller is kept. A null one is filled with the innermost block
  // reference whose material is not ByBlock, and stays null if there is none.
  const bool findOwner = materialOwner.isNull();
  for (const OdGiPathNode* pNode = pPath->parent(); pNode; pNode = pNode->parent())
  {
    const OdDbObjectId id(pNode->persistentDrawableId());
    OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(id.openObject(OdDb::kForRead, true).get());
    if (pReference.isNull())
      continue;
    // The walk goes outward, so each outer transform is multiplied on the left. For a line in A in
    // B the result is B * A, which takes the line's own coordinates to the world.
    xform.preMultBy(pReference->blockTransform());
    if (findOwner && materialOwner.isNull() && pDb.get() &&
        pReference->materialId() != pDb->byBlockMaterialId())
      materialOwner = id;
  }
  OdDbEntityPtr pFound = OdDbEntity::cast(pInner.get());
  if (pFound.isNull())
    return false;
  pEntity = pFound;
  marker = pPath->selectionMarker();
  // The intersection takes a 32-bit marker by reference, so it works on a local copy that is
  // widened back afterwards.
  OdInt32 marker32 = OdInt32(marker);
  const OdGeLine3d ray = pickRay(pView, point);
  OdDbEntityPtr pHitEntity;
  const bool result =
    customEntityIntersectRay(pFound.get(), ray, pickSub, xform, marker32, hit, normal, pHitEntity, unused);
  marker = marker32;
  return result;
}

bool PickHelper::getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGsView* pView, OdGePoint3d& hit,
                                  OdDbEntityPtr& pEntity, OdGeVector3d& normal, int unused)
{
  OdGsMarker marker = 0;
  OdDbObjectId owner;
  return getPointOnEntity(pDb, point, pView, hit, pEntity, normal, marker, owner, unused);
}

bool PickHelper::getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGsView* pView, OdGePoint3d& hit,
                                  int unused)
{
  OdDbEntityPtr pEntity;
  OdGeVector3d normal;
  return getPointOnEntity(pDb, point, pView, hit, pEntity, normal, unused);
}

bool PickHelper::getPointOnEntity(OdDbDatabasePtr pDb, const OdGePoint3d& point, OdGePoint3d& hit,
                                  const OdDbObjectIdArray& excludedIds, const OdStringArray& excludedClassNames,
                                  int unused)
{
  IkvnViewSystem* pViews = getViewSystem();
  IkvnView* pDocView = pViews ? pViews->viewOfDatabase(pDb.get(), 0, 0, false) : nullptr;
  OdGsView* pView = pDocView ? pDocView->graphicsView() : nullptr;
  if (!pView)
    return false;
  // The overload called below installs a second filter over this one and keeps this one as its
  // previous, so the caller's exclusions still count.
  PickFilterScope scope(makePickableEntitiesFilter(excludedIds, excludedClassNames));
  return getPointOnEntity(pDb, point, pView, hit, unused);
}

// Tries three ways in turn: the picking service, the entity's own intersection with a ray object,
// and the plane of a planar entity. The ray and the resulting point are in world coordinates,
// while the entity is in those of its block.
bool PickHelper::customEntityIntersectRay(OdDbEntity* pEntity, const OdGeLinearEnt3d& ray, bool,
                                          const OdGeMatrix3d& blockTransform, OdInt32& marker, OdGePoint3d& point,
                                          OdGeVector3d& normal, OdDbEntityPtr& pHitEntity, int)
{
  if (!pEntity)
    return false;
  // Set before the attempts, so it names the entity even when the ray misses.
  pHitEntity = pEntity;
  if (IkvnPicking* app = kvnFindService<IkvnPicking>())
    if (app->intersectEntityWithRay(pEntity, blockTransform, ray, point, normal, marker))
      return true;

  // Most picked entities sit in a space, not a block: no inverse to take then.
  bool identity = true;
  for (int r = 0; r < 4 && identity; ++r)
    for (int c = 0; c < 4 && identity; ++c)
      identity = blockTransform.entry[r][c] == (r == c ? 1.0 : 0.0);
  const OdGeMatrix3d toBlock = identity ? OdGeMatrix3d::kIdentity : blockTransform.inverse();
  OdDbRayPtr pRay = OdDbRay::createObject();
  // The ray is brought into the block's coordinates and the hit is taken back. For a block moved
  // by (10,0,0), a base point (12,5,0) becomes (2,5,0), and a hit at (2,5,0) returns as (12,5,0).
  pRay->setBasePoint(identity ? ray.pointOnLine() : toBlock * ray.pointOnLine());
  OdGeVector3d direction = identity ? ray.direction() : toBlock * ray.direction();
  if (!direction.isZeroLength())
  {
    // The inverse transform can change the length, for example halving it for a block scaled by 2,
    // so the direction is made unit length again.
    pRay->setUnitDir(direction.normal());
    OdGePoint3dArray points;
    if (pEntity->intersectWith(pRay, OdDb::kExtendArg, points) == eOk && !points.isEmpty())
    {
      point = identity ? points[0] : blockTransform * points[0];
      // No surface normal comes from this intersection, so the normal simply points back along the
      // ray.
      normal = -ray.direction();
      return true;
    }
  }

  OdGePlane plane;
  OdDb::Planarity planarity;
  if (pEntity->isPlanar() && pEntity->getPlane(plane, planarity) == eOk)
  {
    // Here the plane moves to world coordinates instead, so the ray can be used unchanged.
    if (!identity)
      plane.transformBy(blockTransform);
    OdGePoint3d crossing;
    const bool found = plane.intersectWith(ray, crossing);
    // The point is written only on a hit, whereas the normal below is set for a miss as well.
    if (found)
      point = crossing;
    normal = plane.normal();
    return found;
  }
  return false;
}
