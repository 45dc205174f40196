/*
 * Shows an entity moving with the cursor by shifting a graphics model that holds a wrapper
 * drawable, so the entity itself stays unchanged. init must come before addDrawables, which builds
 * the model; setValue then constrains each point and updates the model's transform.
 * removeDrawables drops the wrapper as well, so another drag needs init again.
 */
#include "kvnDragTracker.h"

#include "PickHelper.h"

#include "IkvnViewSystem.h"

#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdGsDevice.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(kvnDragTracker, OdEdPointTracker);

OdUInt32 kvnDragEntityDrawable::subSetAttributes(OdGiDrawableTraits*) const
{
  return kDrawableIsAnEntity | kDrawableStandardDisplaySingleLOD;
}

bool kvnDragEntityDrawable::subWorldDraw(OdGiWorldDraw* pWd) const
{
  if (!m_pEntity.isNull())
    pWd->geometry().draw(m_pEntity);
  // True says the drawing is complete and no pass per viewport is needed.
  return true;
}

kvnDragTracker::~kvnDragTracker()
{
  m_pModel.release();
  m_pDrawable.release();
}

void kvnDragTracker::init(OdDbEntityPtr pEntity, const OdGePoint3d& basePoint)
{
  m_pDrawable = OdRxObjectImpl<kvnDragEntityDrawable>::createObject();
  m_pDrawable->m_pDb = pEntity.isNull() ? nullptr : pEntity->database();
  m_pDrawable->m_pEntity = pEntity;
  // Identity with both points on the base shows the entity at its own place until the first
  // setValue.
  m_transform = OdGeMatrix3d::kIdentity;
  m_basePoint = m_lastPoint = basePoint;
}

int kvnDragTracker::addDrawables(OdGsView* pView)
{
  // A model belongs to the device that made it, so one from an earlier view is dropped first;
  // without a device nothing is added and the result is 0.
  m_pModel.release();
  if (pView && pView->device())
    m_pModel = pView->device()->createModel();
  if (m_pModel.isNull() || m_pDrawable.isNull())
    return 0;
  // The model only shows the moving copy: no extents, drawn over the image.
  m_pModel->setEnableViewExtentsCalculation(false);
  m_pModel->setRenderType(OdGsModel::kDirect);
  m_pModel->setTransform(m_transform);
  pView->add(m_pDrawable, m_pModel);
  return 1;
}

void kvnDragTracker::removeDrawables(OdGsView* pView)
{
  if (pView && !m_pDrawable.isNull())
    pView->erase(m_pDrawable);
  m_pDrawable.release();
  m_pModel.release();
}

void kvnDragTracker::setValue(const OdGePoint3d& point)
{
  OdGePoint3d constrained = point;
  constrainPoint(constrained);
  m_lastPoint = constrained;
  // Measured from the base point each time, so moves do not add up: base (10, 0, 0) and point (15,
  // 2, 0) give a shift of (5, 2, 0), whatever came before.
  m_transform = OdGeMatrix3d::translation(constrained - m_basePoint);
  if (!m_pModel.isNull() && !m_pDrawable.isNull())
    m_pModel->setTransform(m_transform);
}

bool kvnDragTracker::constrainPoint(OdGePoint3d& point)
{
  bool changed = false;
  OdDbEntityPtr pEntity = getEntity();
  if (!pEntity.isNull())
  {
    IkvnViewSystem* pViews = getViewSystem();
    IkvnView* pDocView = pViews ? pViews->viewOfDatabase(m_pDrawable->m_pDb, 0, 0, false) : nullptr;
    OdGsView* pView = pDocView ? pDocView->graphicsView() : nullptr;
    if (pView)
    {
      // The entity placed is no surface of its own (it waits in the drawing
      // where the drag began): it stays out of the pick.
      OdDbObjectIdArray own;
      if (!pEntity->objectId().isNull())
        own.append(pEntity->objectId());
      // The filter is in force only inside this block; the scope puts the previous one back even
      // if the pick throws.
      const PickFilterScope scope(PickHelper::makePickableEntitiesFilter(own, OdStringArray()));
      OdDbEntityPtr pPicked;
      OdGeVector3d normal = OdGeVector3d::kZAxis;
      OdGsMarker marker = 0;
      OdDbObjectId owner;
      PickHelper::getPointOnEntity(OdDbDatabasePtr(m_pDrawable->m_pDb), point, pView, point, pPicked, normal, marker,
                                   owner, 5000);
      changed = true;
    }
  }
  // The elevation has the last word on z, after the pick: a point at z 12 over an elevation of
  // 10.5 ends at 10.5 with x and y kept. pEntity may be null here.
  double elevation = 0.0;
  if (getElevationAt(pEntity, point, elevation) && std::fabs(point.z - elevation) > 1e-10)
  {
    point.z = elevation;
    changed = true;
  }
  return changed;
}

void kvnDragTracker::update()
{
  OdDbEntityPtr pEntity = getEntity();
  if (!pEntity.isNull())
    subUpdate(pEntity);
}

OdDbEntityPtr kvnDragTracker::getEntity() const
{
  return m_pDrawable.isNull() ? OdDbEntityPtr() : m_pDrawable->m_pEntity;
}

void kvnDragTracker::subUpdate(OdDbEntityPtr)
{
  // update() therefore returns normally with this version only when the tracker holds no entity.
  throw OdError(OdResult(3));
}

bool kvnDragTracker::getElevationAt(OdDbEntityPtr, OdGePoint3d, double&)
{
  // False leaves z as the pick gave it.
  return false;
}
