/*
 * Presents a graphics view's camera through the abstract view interface, so that code written for
 * database views can read and set it. One shared instance keeps no state: each method receives the
 * view as an argument and checks its class through viewOf before using it. Reads pass through to
 * the view or derive from its position, target and matrix, while setView turns view parameters
 * back into a camera. The init function attaches the instance to the view class and the uninit
 * function detaches it, and both depend on the class descriptors being registered.
 */
#include "OdGsAbstractViewPE.h"

#include "OdGeViewTwist.h"
#include "OdGsViewImpl.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsAbstractViewPE, OdAbstractViewPE)

namespace
{
OdGsView* viewOf(const OdRxObject* p)
{
  // The class descriptor is tested first because it is null until the view class is registered. A
  // null object, a missing descriptor and an object of another class all end in the same
  // exception, so callers can use the result without a test. The const_cast lets one helper serve
  // the reading and the writing methods.
  OdGsView* pView = p && OdGsView::desc() && p->isKindOf(OdGsView::desc())
                      ? static_cast<OdGsView*>(const_cast<OdRxObject*>(p))
                      : nullptr;
  if (!pView)
    throw OdError(eNotThatKindOfClass);
  return pView;
}

// The up vector of an untwisted view (as the database's view records have it).
OdGeVector3d naturalUp(const OdGeVector3d& unitDir)
{
  // Along Z the projection below would have zero length and no direction, so Y is taken instead.
  if (unitDir.isParallelTo(OdGeVector3d::kZAxis))
    return OdGeVector3d::kYAxis;
  // Removes from Z its part along the view direction, leaving the upright that is perpendicular to
  // it. For (0.6, 0, 0.8) this gives (-0.48, 0, 0.36), normalized to (-0.8, 0, 0.6).
  return (OdGeVector3d::kZAxis - unitDir * unitDir.z).normal();
}
} // namespace

OdGsAbstractViewPE* odgsAbstractViewPE()
{
  static OdStaticRxObject<OdGsAbstractViewPE> s_pe;
  return &s_pe;
}

OdGePoint3d OdGsAbstractViewPE::target(const OdRxObject* pView) const { return viewOf(pView)->target(); }

OdGeVector3d OdGsAbstractViewPE::direction(const OdRxObject* pView) const
{
  const OdGsView* p = viewOf(pView);
  // Not normalized: its length is the distance from target to camera.
  return p->position() - p->target();
}

OdGeVector3d OdGsAbstractViewPE::upVector(const OdRxObject* pView) const { return viewOf(pView)->upVector(); }
double OdGsAbstractViewPE::fieldWidth(const OdRxObject* pView) const { return viewOf(pView)->fieldWidth(); }
double OdGsAbstractViewPE::fieldHeight(const OdRxObject* pView) const { return viewOf(pView)->fieldHeight(); }
bool OdGsAbstractViewPE::isPerspective(const OdRxObject* pView) const { return viewOf(pView)->isPerspective(); }
double OdGsAbstractViewPE::lensLength(const OdRxObject* pView) const { return viewOf(pView)->lensLength(); }

void OdGsAbstractViewPE::setLensLength(OdRxObject* pView, double lensLength) const
{
  viewOf(pView)->setLensLength(lensLength);
}

double OdGsAbstractViewPE::viewTwist(const OdRxObject* pView) const
{
  // The twist is measured between the natural up vector and the view's actual one. A zero
  // direction is replaced by Z, because it could not be normalized.
  const OdGeVector3d dir = direction(pView);
  const OdGeVector3d d = dir.isZeroLength() ? OdGeVector3d::kZAxis : dir.normal();
  return odgeViewTwist(d, naturalUp(d), upVector(pView));
}

OdGeVector2d OdGsAbstractViewPE::viewOffset(const OdRxObject* pView) const
{
  // Called only for its class check, so a wrong object throws here as in the other methods.
  viewOf(pView);
  return OdGeVector2d::kIdentity;
}

void OdGsAbstractViewPE::setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
                                 const OdGeVector3d& upVector, double fieldWidth, double fieldHeight,
                                 bool isPerspective, const OdGeVector2d& viewOffset) const
{
  OdGsView* p = viewOf(pView);
  const OdGeVector3d dir = direction.isZeroLength() ? OdGeVector3d::kZAxis : direction;
  const OdGeVector3d d = dir.normal();
  // Keeps only the part of the up vector perpendicular to the view direction. If the caller's
  // vector is zero or runs along the direction, nothing remains and the natural up vector takes
  // its place.
  OdGeVector3d up = upVector - d * upVector.dotProduct(d);
  if (up.isZeroLength())
    up = naturalUp(d);
  up.normalize();
  // The offset is the view centre in eye coordinates: move camera and target to it.
  const OdGeVector3d x = up.crossProduct(d);
  // With the up vector along Y and the direction along Z, x is the X axis, so an offset of (2, 1)
  // moves a target at the origin to (2, 1, 0).
  const OdGePoint3d centre = target + x * viewOffset.x + up * viewOffset.y;
  // The direction goes in with its full length, so the camera keeps the distance from the target
  // that the caller gave.
  p->setView(centre + dir, centre, up, fieldWidth, fieldHeight,
             isPerspective ? OdGsView::kPerspective : OdGsView::kParallel);
}

OdDb::RenderMode OdGsAbstractViewPE::renderMode(const OdRxObject* pView) const
{
  const OdGsView::RenderMode mode = viewOf(pView)->mode();
  // The two enumerations are converted by value, so their numbering must agree over this range. A
  // mode outside it is reported as 2D optimized.
  return mode >= OdGsView::k2DOptimized && mode <= OdGsView::kGouraudShadedWithWireframe ? OdDb::RenderMode(mode)
                                                                                         : OdDb::k2DOptimized;
}

void OdGsAbstractViewPE::setRenderMode(OdRxObject* pView, OdDb::RenderMode mode) const
{
  viewOf(pView)->setMode(OdGsView::RenderMode(mode));
}

OdDbStub* OdGsAbstractViewPE::visualStyle(const OdRxObject* pView) const { return viewOf(pView)->visualStyle(); }

void OdGsAbstractViewPE::setVisualStyle(OdRxObject* pView, OdDbStub* visualStyleId) const
{
  viewOf(pView)->setVisualStyle(visualStyleId);
}

OdGeMatrix3d OdGsAbstractViewPE::worldToEye(const OdRxObject* pView) const { return viewOf(pView)->viewingMatrix(); }

OdGeMatrix3d OdGsAbstractViewPE::eyeToWorld(const OdRxObject* pView) const
{
  return viewOf(pView)->viewingMatrix().inverse();
}

bool OdGsAbstractViewPE::viewExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents) const
{
  // The models are reachable only through the implementation class; another kind of view reports
  // no extents.
  const OdGsViewImpl* pImpl = dynamic_cast<const OdGsViewImpl*>(viewOf(pView));
  if (!pImpl)
    return false;
  OdGeExtents3d world;
  for (OdGsModelImpl* pModel : pImpl->models())
  {
    // Models without valid extents are skipped so that they cannot distort the union. If none has
    // any, the result is false and the caller's block is left as it was.
    const OdGeExtents3d e = pModel->extents();
    if (e.isValidExtents())
      world.addExt(e);
  }
  if (!world.isValidExtents())
    return false;
  world.transformBy(pImpl->viewingMatrix());
  extents.set(world.minPoint(), world.maxPoint());
  return true;
}

void odgsInitAbstractViewPE()
{
  if (!OdAbstractViewPE::desc() || !OdGsView::desc())
    return;  // the database layer's extensions are not registered
  // Each step tests whether it has been done already, so repeated calls change nothing, and an
  // extension that is already attached is kept.
  if (!OdGsAbstractViewPE::desc())
    OdGsAbstractViewPE::rxInit();
  if (OdGsView::desc()->getX(OdAbstractViewPE::desc()).isNull())
    OdGsView::desc()->addX(OdAbstractViewPE::desc(), odgsAbstractViewPE());
}

void odgsUninitAbstractViewPE()
{
  // Only this instance is removed; an extension attached by someone else stays. It is detached
  // before its own class is unregistered below.
  if (OdGsView::desc() && OdAbstractViewPE::desc() &&
      OdGsView::desc()->getX(OdAbstractViewPE::desc()).get() == odgsAbstractViewPE())
    OdGsView::desc()->delX(OdAbstractViewPE::desc());
  if (OdGsAbstractViewPE::desc())
    OdGsAbstractViewPE::rxUninit();
}
