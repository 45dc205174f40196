/*
 * Reads and writes the camera of two unrelated kinds of object, view table records and viewport
 * entities, through one set of methods. Each call finds out the kind of pView anew; the object
 * itself holds all the state, and another kind of object or null reads as defaults. Directions
 * pass through one normalizing helper, from which the up vector, the eye axes and the two matrices
 * are built. Zooming measures in eye coordinates, turns the result back to a world target and
 * stores it through setView.
 */
#include "OdAbstractViewPE.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbViewport.h"
#include "OdDbViewportTableRecord.h"
#include "OdDbViewTableRecord.h"
#include "OdGeViewTwist.h"
#include "OdRxClass.h"

#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdAbstractViewPE, OdRxObject)

namespace
{
// Null for a null pointer or another kind of object, so callers need no check of their own. The
// const is cast away to let getters and setters share the helper; a getter must therefore only
// read through the result.
OdDbAbstractViewTableRecord* recordOf(const OdRxObject* p)
{
  return p && p->isKindOf(OdDbAbstractViewTableRecord::desc())
           ? static_cast<OdDbAbstractViewTableRecord*>(const_cast<OdRxObject*>(p))
           : nullptr;
}

OdDbViewport* viewportOf(const OdRxObject* p)
{
  // The class descriptor is tested too, so isKindOf is never handed a null one.
  return p && OdDbViewport::desc() && p->isKindOf(OdDbViewport::desc())
           ? static_cast<OdDbViewport*>(const_cast<OdRxObject*>(p))
           : nullptr;
}

OdGeVector3d unitDirection(const OdGeVector3d& direction)
{
  // A zero direction counts as a plan view, as normalizing it would give no usable axis.
  return direction.isZeroLength() ? OdGeVector3d::kZAxis : direction.normal();
}

// The up vector of an untwisted view.
OdGeVector3d naturalUp(const OdGeVector3d& direction)
{
  const OdGeVector3d d = unitDirection(direction);
  // Seen along world Z, the formula below would leave a zero vector, so Y is taken instead.
  if (d.isParallelTo(OdGeVector3d::kZAxis))
    return OdGeVector3d::kYAxis;
  // Removes from Z its part along d, leaving the up vector in the view plane. For d = (0.6, 0,
  // 0.8) that is (-0.48, 0, 0.36), normalized to (-0.8, 0, 0.6).
  return (OdGeVector3d::kZAxis - d * d.z).normal();
}

// Turns an up vector into the stored twist angle, measured from the same natural up that
// upVector() starts from. Both must keep using naturalUp, or a view written and read back would
// come out rotated.
double twistOf(const OdGeVector3d& direction, const OdGeVector3d& upVector)
{
  const OdGeVector3d d = unitDirection(direction);
  return odgeViewTwist(d, naturalUp(d), upVector);
}

// The block whose contents the view shows: paper space only for a named view marked so, model
// space for the others, viewport entities included. Without a database the id is null.
OdDbObjectId spaceOf(const OdRxObject* pView)
{
  const OdDbObject* pObj = OdDbObject::cast(pView).get();
  OdDbDatabase* pDb = pObj ? pObj->database() : nullptr;
  if (!pDb)
    return OdDbObjectId();
  OdDbViewTableRecord* pNamedView =
    pView->isKindOf(OdDbViewTableRecord::desc()) ? static_cast<OdDbViewTableRecord*>(const_cast<OdRxObject*>(pView))
                                                 : nullptr;
  return pNamedView && pNamedView->isPaperspaceView() ? pDb->getPaperSpaceId() : pDb->getModelSpaceId();
}

// A value of a view: a view record's or a viewport entity's, else dflt.
template <class T>
T viewValue(const OdRxObject* pView, T (OdDbAbstractViewTableRecord::*ofRecord)() const,
            T (OdDbViewport::*ofViewport)() const, T dflt)
{
  // T is deduced from both getters and dflt at once, so all three must agree exactly: a default of
  // 1 instead of 1.0 would not compile for a double. Values that a viewport has to compute or
  // convert are therefore written out in their own methods.
  if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))
    return (pRec->*ofRecord)();
  if (OdDbViewport* pVp = viewportOf(pView))
    return (pVp->*ofViewport)();
  return dflt;
}
} // namespace

OdGePoint3d OdAbstractViewPE::target(const OdRxObject* pView) const
{
  return viewValue(pView, &OdDbAbstractViewTableRecord::target, &OdDbViewport::viewTarget, OdGePoint3d::kOrigin);
}

OdGeVector3d OdAbstractViewPE::direction(const OdRxObject* pView) const
{
  return viewValue(pView, &OdDbAbstractViewTableRecord::viewDirection, &OdDbViewport::viewDirection,
                   OdGeVector3d::kZAxis);
}

double OdAbstractViewPE::viewTwist(const OdRxObject* pView) const
{
  return viewValue(pView, &OdDbAbstractViewTableRecord::viewTwist, &OdDbViewport::twistAngle, 0.0);
}

OdGeVector3d OdAbstractViewPE::upVector(const OdRxObject* pView) const
{
  const OdGeVector3d d = unitDirection(direction(pView));
  // The sign is negative because a positive twist turns the up vector clockwise about the
  // direction. In a plan view with a twist of 90 degrees, Y becomes X.
  return naturalUp(d).rotateBy(-viewTwist(pView), d);
}

double OdAbstractViewPE::fieldWidth(const OdRxObject* pView) const
{
  if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))
    return pRec->width();
  // A viewport entity stores only the view height; the width follows from its own proportions. A
  // view height of 60 in a 200 by 100 viewport gives 120. A viewport without height falls back to
  // the view height, which avoids dividing by zero.
  if (OdDbViewport* pVp = viewportOf(pView))
    return pVp->height() > 0.0 ? pVp->viewHeight() * pVp->width() / pVp->height() : pVp->viewHeight();
  return 1.0;
}

double OdAbstractViewPE::fieldHeight(const OdRxObject* pView) const
{
  return viewValue(pView, &OdDbAbstractViewTableRecord::height, &OdDbViewport::viewHeight, 1.0);
}

bool OdAbstractViewPE::isPerspective(const OdRxObject* pView) const
{
  return viewValue(pView, &OdDbAbstractViewTableRecord::perspectiveEnabled, &OdDbViewport::isPerspectiveOn, false);
}

double OdAbstractViewPE::lensLength(const OdRxObject* pView) const
{
  return viewValue(pView, &OdDbAbstractViewTableRecord::lensLength, &OdDbViewport::lensLength, 50.0);
}

void OdAbstractViewPE::setLensLength(OdRxObject* pView, double length) const
{
  if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))
    pRec->setLensLength(length);
  else if (OdDbViewport* pVp = viewportOf(pView))
    pVp->setLensLength(length);
}

OdGeVector2d OdAbstractViewPE::viewOffset(const OdRxObject* pView) const
{
  if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))
    return pRec->centerPoint().asVector();
  if (OdDbViewport* pVp = viewportOf(pView))
    return pVp->viewCenter().asVector();
  return OdGeVector2d::kIdentity;
}

void OdAbstractViewPE::setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
                               const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                               bool isPerspective, const OdGeVector2d& viewOffset) const
{
  // Only a zero direction is replaced; another one is stored with the length it came with. The
  // twist must be worked out from the same vector that is stored.
  const OdGeVector3d dir = direction.isZeroLength() ? OdGeVector3d::kZAxis : direction;
  const double twist = twistOf(dir, upVector);
  if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))
  {
    pRec->setTarget(target);
    pRec->setViewDirection(dir);
    pRec->setViewTwist(twist);
    pRec->setWidth(fieldWidth);
    pRec->setHeight(fieldHeight);
    pRec->setPerspectiveEnabled(isPerspective);
    pRec->setCenterPoint(OdGePoint2d(viewOffset.x, viewOffset.y));
  }
  else if (OdDbViewport* pVp = viewportOf(pView))
  {
    pVp->setViewTarget(target);
    pVp->setViewDirection(dir);
    pVp->setTwistAngle(twist);
    double height = fieldHeight;
    // Picks the height at which both requested sides fit. For a 200 by 100 viewport, a field of
    // 100 by 40 needs 100 * 100 / 200 = 50, while a field of 100 by 60 keeps 60 and reads back 120
    // wide. Without a width the requested height is used as it is.
    if (pVp->width() > 0.0)
      height = std::max(fieldHeight, fieldWidth * pVp->height() / pVp->width());
    pVp->setViewHeight(height);
    pVp->setPerspectiveOn(isPerspective);
    pVp->setViewCenter(OdGePoint2d(viewOffset.x, viewOffset.y));
  }
}

bool OdAbstractViewPE::setView(OdRxObject* pView, const OdRxObject* pSourceView) const
{
  // The source is read through its own extension and pView is written through this one, so the two
  // may be of different kinds.
  OdAbstractViewPEPtr pSrc = OdAbstractViewPE::cast(pSourceView);
  if (pSrc.isNull() || !pView)
    return false;
  // The twist travels as an up vector and is computed again for the target. UCS and elevation are
  // not copied.
  setView(pView, pSrc->target(pSourceView), pSrc->direction(pSourceView), pSrc->upVector(pSourceView),
          pSrc->fieldWidth(pSourceView), pSrc->fieldHeight(pSourceView), pSrc->isPerspective(pSourceView),
          pSrc->viewOffset(pSourceView));
  setLensLength(pView, pSrc->lensLength(pSourceView));
  // From here on the setters do nothing on a viewport entity, and a viewport entity as source
  // supplies the defaults, which overwrite the settings of a record.
  setFrontClipOn(pView, pSrc->isFrontClipOn(pSourceView));
  setBackClipOn(pView, pSrc->isBackClipOn(pSourceView));
  setFrontClipAtEye(pView, pSrc->isFrontClipAtEye(pSourceView));
  setFrontClipDistance(pView, pSrc->frontClipDistance(pSourceView));
  setBackClipDistance(pView, pSrc->backClipDistance(pSourceView));
  setRenderMode(pView, pSrc->renderMode(pSourceView));
  setVisualStyle(pView, pSrc->visualStyle(pSourceView));
  return true;
}

// The view properties that only view table records keep: another view gives
// the default and takes no change.
#define ODDB_VIEW_RECORD_VALUE(Type, Getter, Setter, fallback, read, write)                         \
  Type OdAbstractViewPE::Getter(const OdRxObject* pView) const                                     \
  {                                                                                                \
    OdDbAbstractViewTableRecord* pRec = recordOf(pView);                                           \
    return pRec ? read : fallback;                                                                 \
  }                                                                                                \
  void OdAbstractViewPE::Setter(OdRxObject* pView, Type value) const                               \
  {                                                                                                \
    if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))                                       \
      write;                                                                                       \
  }
// The read and write arguments are expanded inside the generated methods, so they may name pRec
// and value, which exist only there. The read runs only when pRec is not null.
ODDB_VIEW_RECORD_VALUE(bool, isFrontClipOn, setFrontClipOn, false,
                       pRec->frontClipEnabled(), pRec->setFrontClipEnabled(value))
ODDB_VIEW_RECORD_VALUE(bool, isBackClipOn, setBackClipOn, false,
                       pRec->backClipEnabled(), pRec->setBackClipEnabled(value))
ODDB_VIEW_RECORD_VALUE(bool, isFrontClipAtEye, setFrontClipAtEye, false,
                       pRec->frontClipAtEye(), pRec->setFrontClipAtEye(value))
ODDB_VIEW_RECORD_VALUE(double, frontClipDistance, setFrontClipDistance, 0.0,
                       pRec->frontClipDistance(), pRec->setFrontClipDistance(value))
ODDB_VIEW_RECORD_VALUE(double, backClipDistance, setBackClipDistance, 0.0,
                       pRec->backClipDistance(), pRec->setBackClipDistance(value))
ODDB_VIEW_RECORD_VALUE(OdDb::RenderMode, renderMode, setRenderMode, OdDb::k2DOptimized,
                       OdDb::RenderMode(pRec->renderMode()), pRec->setRenderMode(OdInt16(value)))
ODDB_VIEW_RECORD_VALUE(OdDbStub*, visualStyle, setVisualStyle, nullptr,
                       pRec->visualStyle().stub(), pRec->setVisualStyle(OdDbObjectId(value)))
ODDB_VIEW_RECORD_VALUE(double, elevation, setElevation, 0.0,
                       pRec->elevation(), pRec->setElevation(value))
#undef ODDB_VIEW_RECORD_VALUE

bool OdAbstractViewPE::getUcs(const OdRxObject* pView, OdGePoint3d& origin, OdGeVector3d& xAxis,
                              OdGeVector3d& yAxis) const
{
  if (OdDbAbstractViewTableRecord* pRec = recordOf(pView))
  {
    pRec->getUcs(origin, xAxis, yAxis);
    return true;
  }
  // The outputs are filled even when the result is false, so a caller may use them without looking
  // at it.
  origin = OdGePoint3d::kOrigin;
  xAxis = OdGeVector3d::kXAxis;
  yAxis = OdGeVector3d::kYAxis;
  return false;
}

bool OdAbstractViewPE::setUcs(OdRxObject* pView, const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                              const OdGeVector3d& yAxis) const
{
  OdDbAbstractViewTableRecord* pRec = recordOf(pView);
  if (!pRec)
    return false;
  pRec->setUcs(origin, xAxis, yAxis);
  return true;
}

OdGeMatrix3d OdAbstractViewPE::eyeToWorld(const OdRxObject* pView) const
{
  // All three axes have unit length and are perpendicular: y lies in the plane across z, and x = y
  // cross z makes the system right-handed (Y cross Z is X in a plan view).
  const OdGeVector3d z = unitDirection(direction(pView));
  const OdGeVector3d y = upVector(pView);
  const OdGeVector3d x = y.crossProduct(z).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(target(pView), x, y, z);
  return m;
}

OdGeMatrix3d OdAbstractViewPE::worldToEye(const OdRxObject* pView) const
{
  // Orthonormal axes: never singular.
  return eyeToWorld(pView).inverse();
}

bool OdAbstractViewPE::viewExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents) const
{
  if (!pView)
    return false;
  // A view outside a database has a null space id and ends at the null check here.
  OdDbBlockTableRecordPtr pSpace = OdDbBlockTableRecord::cast(spaceOf(pView).openObject());
  if (pSpace.isNull())
    return false;
  OdGeExtents3d world;
  // Both tests are needed: the call can fail, and the box it gives can still be invalid.
  if (pSpace->getGeomExtents(world) != eOk || !world.isValidExtents())
    return false;
  // The box is relative to the view's current target and axes, so it goes stale once the view
  // changes.
  world.transformBy(worldToEye(pView));
  extents.set(world.minPoint(), world.maxPoint());
  return true;
}

bool OdAbstractViewPE::zoomExtents(OdRxObject* pView, const OdGeBoundBlock3d* pOverrideExtents, double coef) const
{
  if (!pView)
    return false;
  OdGeBoundBlock3d box;
  if (pOverrideExtents)
    box = *pOverrideExtents;
  else if (!viewExtents(pView, box))
    return false;
  OdGePoint3d minPt, maxPt;
  box.getMinMaxPoints(minPt, maxPt);
  // The depth is centred as well, so the target moves along the view direction too and not just
  // across it.
  const OdGePoint3d centerEye((minPt.x + maxPt.x) * 0.5, (minPt.y + maxPt.y) * 0.5, (minPt.z + maxPt.z) * 0.5);
  double w = std::fabs(maxPt.x - minPt.x) * coef;
  double h = std::fabs(maxPt.y - minPt.y) * coef;
  const double oldW = fieldWidth(pView);
  const double oldH = fieldHeight(pView);
  // A box with no width and no height, such as a single point, only recentres the view; the field
  // keeps its size.
  if (w <= 1e-10 && h <= 1e-10)
  {
    w = oldW;
    h = oldH;
  }
  else if (oldW > 1e-10 && oldH > 1e-10)
  {
    // Only the side that is too small grows, so the whole box stays visible. With an old field of
    // 100 by 50 (aspect 2), a box of 20 by 5 becomes 20 by 10, and one of 10 by 10 becomes 20 by
    // 10. The height is tested first to keep w / h from dividing by zero. If the old field has no
    // usable size, the measured one stands.
    const double aspect = oldW / oldH;
    if (h <= 1e-10 || w / h > aspect)
      h = w / aspect;
    else
      w = h * aspect;
  }
  // Must be computed before setView, since centerEye is relative to the old target.
  const OdGePoint3d newTarget = eyeToWorld(pView) * centerEye;
  // The omitted view offset resets to zero, which puts the new target in the middle of the field.
  setView(pView, newTarget, direction(pView), upVector(pView), w, h, isPerspective(pView));
  return true;
}
