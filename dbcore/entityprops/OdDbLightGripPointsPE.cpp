/*
 * Supplies the grips of a light and moves its position and target when they are dragged.
 * getGripPoints sets the index order that moveGripPointsAt decodes, and the stretch point methods
 * forward to these two, so the order must change in both together. A dragged point passes through
 * DragView in two steps: project turns the offset into a move that suits the view, then drop
 * settles the result on what lies there.
 */
#include "OdDbLightGripPointsPE.h"

#include "IkvnTerrainModellerModule.h"
#include "IkvnViewSystem.h"
#include "PickHelper.h"

#include "OdDbDatabase.h"
#include "OdDbLight.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdGsView.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <cmath>

namespace {

// The answer of the variants a light does not serve, and for other entities.
const OdResult kNotServed = eNotHandled;

// Casts constness away so that reading and moving can share one check; a caller that only reads
// should keep the result in a const pointer, as getGripPoints does. Null comes back for a null
// entity or another class.
OdDbLight* lightOf(const OdDbEntity* entity)
{
  return entity && entity->isKindOf(OdDbLight::desc()) ? static_cast<OdDbLight*>(const_cast<OdDbEntity*>(entity))
                                                       : nullptr;
}

// The drawing's document view and its graphics view, when there are both.
struct DragView
{
  IkvnView* view = nullptr;
  OdGsView* gsView = nullptr;
  explicit DragView(OdDbDatabase* db)
  {
    IkvnViewSystem* views = getViewSystem();
    view = views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
    gsView = view ? view->graphicsView() : nullptr;
  }

  // The point moved by the offset; in a perspective view the offset is taken
  // in the working plane and carried back to the point's depth.
  OdGePoint3d project(const OdGePoint3d& p, const OdGeVector3d& offset) const
  {
    if (!gsView || !gsView->isPerspective())
      return p + offset;
    OdGeVector3d back = gsView->position() - gsView->target();
    // With position and target in one place there is no viewing direction to normalize, so the
    // plain offset is used.
    if (back.length() <= 1e-12)
      return p + offset;
    const double field = std::sqrt(gsView->fieldWidth() * gsView->fieldWidth() +
                                   gsView->fieldHeight() * gsView->fieldHeight());
    // The eye is set back from the target by the field's diagonal, scaled by the lens length: a
    // field of 30 x 40 has the diagonal 50, so a lens length of 42 gives a distance of 50 and one
    // of 84 gives 100.
    const OdGePoint3d eye = gsView->target() + back.normal() * field * gsView->lensLength() / 42.0;
    OdGePlane working;
    if (!view->workingPlane(working))
      return p + offset;
    // Example with the working plane at z = 0, the eye at (0,0,10) and p at (0,0,5): the line of
    // sight meets the plane at a = (0,0,0), an offset of (4,0,0) gives b = (4,0,0), and the line
    // from the eye to b crosses p's depth at (2,0,5). The nearer grip thus moves half as far.
    OdGePoint3d a = p;
    if (!eye.isEqualTo(p))
      working.intersectWith(OdGeLine3d(eye, p), a);
    const OdGePoint3d b = a + offset;
    const OdGePlane depth(p, working.normal());
    OdGePoint3d result = a;
    if (!eye.isEqualTo(b) && !depth.intersectWith(OdGeLine3d(eye, b), result))
      result = a;
    return result;
  }

  // The point on the object under it, else on the terrain.
  OdGePoint3d drop(OdDbDatabase* db, OdGePoint3d q) const
  {
    if (!db)
      return q;
    if (!PickHelper::getPointOnEntity(OdDbDatabasePtr(db), q, gsView, q, 5000))
      if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
        terrain->getClickedPointElevation(OdDbDatabasePtr(db), q, q);
    return q;
  }
};

} // namespace

OdDbLightGripPointsPE* OdDbLightGripPointsPE::instance()
{
  static OdStaticRxObject<OdDbLightGripPointsPE> s_instance;
  return &s_instance;
}

void OdDbLightGripPointsPE::attach() { OdDbLight::desc()->addX(OdDbGripPointsPE::desc(), instance()); }

void OdDbLightGripPointsPE::detach()
{
  // Does nothing when the class has no descriptor; attach, in contrast, needs OdDbLight to be
  // registered already.
  if (OdDbLight::desc())
    OdDbLight::desc()->delX(OdDbGripPointsPE::desc());
}

OdResult OdDbLightGripPointsPE::getGripPoints(const OdDbEntity*, OdDbGripDataPtrArray&, const double, const int,
                                              const OdGeVector3d&, const int) const
{
  return kNotServed;
}

OdResult OdDbLightGripPointsPE::getGripPoints(const OdDbEntity* entity, OdGePoint3dArray& gripPoints) const
{
  const OdDbLight* light = lightOf(entity);
  if (!light)
    return kNotServed;
  const OdGePoint3d position = light->position(), target = light->targetLocation();
  gripPoints.append(position);
  gripPoints.append(target);
  // The midpoint goes last, so leaving it out does not shift the indices of position and target.
  gripPoints.append(position + (target - position) * 0.5);
  if (gripPoints.size() > 2 && gripPoints[2].isEqualTo(gripPoints[0], OdGeContext::gTol))
    gripPoints.removeLast();
  return eOk;
}

OdResult OdDbLightGripPointsPE::moveGripPointsAt(OdDbEntity*, const OdDbVoidPtrArray&, const OdGeVector3d&, int)
{
  return kNotServed;
}

OdResult OdDbLightGripPointsPE::moveGripPointsAt(OdDbEntity* entity, const OdIntArray& indices,
                                                 const OdGeVector3d& offset)
{
  OdDbLight* light = lightOf(entity);
  if (!light)
    return kNotServed;
  if (indices.isEmpty())
    return eOk;
  OdDbDatabase* db = light->database();
  const DragView view(db);
  // Both ends are read before either is set, so every move starts from the undragged light.
  const OdGePoint3d position = light->position(), target = light->targetLocation();
  const bool whole = indices.contains(2) || (indices.contains(0) && indices.contains(1));
  if (whole)
  {
    const OdGePoint3d middle = position + (target - position) * 0.5;
    // The drag is projected once, at the middle, and both ends get the same vector. Projected one
    // by one in a perspective view, they could move by different amounts and turn or stretch the
    // light. The drop that follows is still made for each end by itself.
    const OdGeVector3d d = view.project(middle, offset) - middle;
    light->setPosition(view.drop(db, position + d));
    light->setTargetLocation(view.drop(db, target + d));
  }
  else if (indices.contains(0))
    light->setPosition(view.drop(db, view.project(position, offset)));
  else if (indices.contains(1))
    light->setTargetLocation(view.drop(db, view.project(target, offset)));
  return eOk;
}

OdResult OdDbLightGripPointsPE::getStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& stretchPoints) const
{
  // Sharing the list keeps stretch indices equal to grip indices, which moveStretchPointsAt relies
  // on.
  return getGripPoints(entity, stretchPoints);
}

OdResult OdDbLightGripPointsPE::moveStretchPointsAt(OdDbEntity* entity, const OdIntArray& indices,
                                                    const OdGeVector3d& offset)
{
  return moveGripPointsAt(entity, indices, offset);
}

OdResult OdDbLightGripPointsPE::getOsnapPoints(const OdDbEntity*, OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&,
                                               const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray&,
                                               const OdGeMatrix3d&) const
{
  return kNotServed;
}
