/*
 * Draws the glyph from offsets in eye space, then places a height label from the world point along
 * the view's own axes.
 */
#include "kvnZoneHeightGrip.h"

#include "IkvnGraphics.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGiWorldDraw.h"
#include "OdUnitsFormatter.h"
#include "kvnGripPointUtils.h"

void kvnDrawZoneHeightGrip(OdGiViewportDraw* draw, OdDbStub* entityId, OdDbGripOperations::DrawType type,
                           const OdGePoint3d& point, int gripSize, const OdUInt16 (&colours)[4])
{
  const OdGePoint3d eye = draw->viewport().getWorldToEyeTransform() * point;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  // The range check keeps the index inside the four colours; with another type the colour already
  // set stays.
  if (type >= OdDbGripOperations::kWarmGrip && type <= OdDbGripOperations::kDragImageGrip)
    traits.setColor(colours[type]);
  traits.setFillType(kOdGiFillAlways);
  const double s = kvnGripPointUtils::getGripSize(draw, eye, gripSize);
  // Y in eye space is up on the screen, so the arrows stay above and below the disc in a tilted
  // view.
  kvnGripPointUtils::drawTriangle(draw, eye + OdGeVector3d::kYAxis * 2.5 * s, gripSize, OdGeVector3d::kYAxis);
  kvnGripPointUtils::drawCircle(draw, eye, gripSize);
  kvnGripPointUtils::drawTriangle(draw, eye - OdGeVector3d::kYAxis * 2.5 * s, gripSize, -OdGeVector3d::kYAxis);
  // The label's unit mode comes from the entity's database, so without one only the glyph is
  // drawn.
  if ((type != OdDbGripOperations::kHoverGrip && type != OdDbGripOperations::kHotGrip) || !entityId ||
      !OdDbObjectId(entityId).database())
    return;
  const OdGiViewport& view = draw->viewport();
  const OdGeVector3d normal = view.viewDir().normal();
  const OdGeVector3d up = view.getCameraUpVector().normal();
  // Gives the reading direction: up (0,1,0) and normal (0,0,1) yield (1,0,0), rightwards.
  const OdGeVector3d along = up.crossProduct(normal).normal();
  const OdString text =
    OdUnitsFormatter::formatL(point.z, 2, 2, 0, OdDbObjectId(entityId).database()->getUNITMODE());
  const OdGePoint3d at = point - along * 4.0 * s + up * 2.0 * s;
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  const OdGiTextStyle* style = app ? app->textStyleFor(OD_T("Arial"), 2.0 * s, false, false, 0, 0, 0) : nullptr;
  // With no service or no style, the same height of 2.0 * s is passed directly.
  if (style)
    draw->geometry().text(at, normal, along, text.c_str(), -1, true, style);
  else
    draw->geometry().text(at, normal, along, 2.0 * s, 1.0, 0.0, text);
}
