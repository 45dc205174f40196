/*
 * Moves block references onto what lies under them by borrowing the live view: it is pointed
 * straight at the reference's foot on the plane, a pick is made there, and the hit becomes the new
 * position. Two scope objects hold the borrowed state, one for the ids added to the selection
 * filter and one for the camera, and both give it back before the reference is opened for writing.
 * The list version computes the look height once and runs the single drop for each reference
 * inside one transaction.
 */
#include "kvnDropOnSurface.h"

#include "PickHelper.h"

#include "IkvnPicking.h"
#include "IkvnViewSystem.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeExtents3d.h"

#include <algorithm>

namespace {

// Takes the ids out of the filter's list again when it goes.
class FilterExclusion
{
public:
  FilterExclusion(kvnDynamicSelectionFilter* filter, const OdDbObjectIdArray& ids) : m_filter(filter), m_ids(ids)
  {
    if (m_filter)
      for (const OdDbObjectId& id : m_ids)
        m_filter->excludedIds().append(id);
  }
  ~FilterExclusion()
  {
    if (!m_filter)
      return;
    // Takes out one entry per id. An id that was in the list beforehand therefore survives: {A}
    // becomes {A, A} during the pick and {A} again afterwards.
    OdDbObjectIdArray& list = m_filter->excludedIds();
    for (const OdDbObjectId& id : m_ids)
    {
      unsigned int at = 0;
      if (list.find(id, at))
        list.removeAt(at);
    }
  }
  // A copy would take the ids out a second time.
  FilterExclusion(const FilterExclusion&) = delete;
  FilterExclusion& operator=(const FilterExclusion&) = delete;

private:
  kvnDynamicSelectionFilter* m_filter;
  OdDbObjectIdArray m_ids;
};

// Sets the view's position and target back, with its camera as it is then.
class ViewRestorer
{
public:
  // Reads from the view at once, so it must not be null.
  explicit ViewRestorer(OdGsView* view) : m_view(view), m_position(view->position()), m_target(view->target()) {}
  ~ViewRestorer()
  {
    m_view->setView(m_position, m_target, m_view->upVector(), m_view->fieldWidth(), m_view->fieldHeight(),
                    m_view->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  }
  ViewRestorer(const ViewRestorer&) = delete;
  ViewRestorer& operator=(const ViewRestorer&) = delete;

private:
  OdGsView* m_view;
  OdGePoint3d m_position;
  OdGePoint3d m_target;
};

// Null when there is no picking service or its filter is of another type; FilterExclusion then
// does nothing.
kvnDynamicSelectionFilter* dynamicFilter()
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  return app ? dynamic_cast<kvnDynamicSelectionFilter*>(app->selectionFilter(0)) : nullptr;
}

} // namespace

kvnDropView dropViewOf(OdDbDatabase* pDb)
{
  kvnDropView seen;
  IkvnViewSystem* views = getViewSystem();
  IkvnView* docView = views && pDb ? views->documentView(pDb) : nullptr;
  seen.view = docView ? docView->graphicsView() : nullptr;
  if (seen.view && !docView->workingPlane(seen.ucs))
    seen.ucs = OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  return seen;
}

double dropLookHeight(OdDbDatabase* pDb)
{
  double height = 10000.0;
  if (!pDb)
    return height;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject().get());
  OdGeExtents3d extents;
  // Extents from z = -500 to 14500 give 15000; a model 3000 high stays at 10000.
  if (!space.isNull() && space->getGeomExtents(extents) == eOk && extents.isValidExtents())
    height = std::max(height, extents.maxPoint().z - extents.minPoint().z);
  return height;
}

bool dropBlockReferenceOnSurface(OdSmartPtr<OdDbBlockReference> reference, OdGsView* view,
                                 const OdGePlanarEnt& plane, double lookHeight)
{
  if (reference.isNull() || !view)
    return false;
  OdDbDatabasePtr pDb = reference->database();
  // Id and position are taken now because the reference is let go before the id is reopened for
  // writing.
  const OdDbObjectId referenceId = reference->objectId();
  const OdGePoint3d position = reference->position();
  OdDbObjectIdArray excluded;
  excluded.append(referenceId);
  excluded.append(reference->blockTableRecord());

  OdGePoint3d hit;
  bool found = false;
  {
    FilterExclusion exclusion(dynamicFilter(), excluded);
    ViewRestorer restorer(view);
    OdGeVector3d normal = plane.normal();
    // A zero vector cannot be normalized, so the world Z axis stands in for it.
    if (normal.isZeroLength())
      normal = OdGeVector3d::kZAxis;
    normal.normalize();
    // The position projected onto the plane along the normal: with the plane at z = 100 and the
    // position (5, 7, 350), the distance is 250 and the foot (5, 7, 100).
    const OdGePoint3d foot = position - normal * normal.dotProduct(position - plane.pointOnPlane());
    // The height is at least 1 so that the eye never coincides with the target, which would leave
    // the view without a direction.
    view->setView(foot + normal * std::max(lookHeight, 1.0), foot, view->upVector(), view->fieldWidth(),
                  view->fieldHeight(), view->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
    found = PickHelper::getPointOnEntity(pDb, foot, view, hit, 15000);
  }
  reference.release();
  // With no hit, or a hit where the reference already stands, it is not opened for writing.
  if (!found || hit.isEqualTo(position))
    return false;
  OdDbBlockReferencePtr writable = referenceId.safeOpenObject(OdDb::kForWrite);
  writable->setPosition(hit);
  return true;
}

void dropBlockReferencesOnSurface(OdDbDatabase* pDb, const OdDbObjectIdArray& ids, const kvnDropView& seen,
                                  const std::function<bool(const OdDbBlockReference&)>& keep)
{
  kvn::utils::DatabaseTransactionScope transaction(pDb, true);
  const double height = dropLookHeight(pDb);
  for (const OdDbObjectId& id : ids)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.openObject().get());
    // The result is not needed: a reference with nothing beneath it keeps its place and the loop
    // goes on.
    if (!reference.isNull() && (!keep || keep(*reference)))
      dropBlockReferenceOnSurface(reference, seen.view, seen.ucs, height);
  }
  transaction.commit();
}
