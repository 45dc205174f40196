/*
 * Answers kind queries and implements the simple moves for both the 3D and the 2D entity base. The
 * kind hierarchy lives in the switch of parentKind(), and isKindOf() climbs it one parent at a
 * time, starting from the virtual type(). Each move builds a matrix and hands it to the virtual
 * transformBy(), so a concrete class gets all of them by implementing that one method.
 */
#include "OdGeEntity3d.h"
#include "OdGeEntity2d.h"
#include "OdGeMatrix3d.h"
#include "OdGeMatrix2d.h"
#include "OdGePlane.h"
#include "OdGeLine2d.h"

OdGe::EntityId OdGe::parentKind(EntityId kind)
{
  switch (kind)
  {
  // The roots return themselves, which is the signal that ends the climb in isKindOf().
  case kEntity2d:
  case kEntity3d:
    return kind;
  // 3D
  case kPointEnt3d: case kCurve3d: case kSurface: case kBoundBlock3d: case kCurveCurveInt3d:
  case kCurveSurfaceInt: case kSurfaceSurfaceInt:
    return kEntity3d;
  case kPosition3d: case kPointOnCurve3d: case kPointOnSurface:
    return kPointEnt3d;
  case kLinearEnt3d: case kConic3d: case kSplineEnt3d: case kCompositeCrv3d: case kOffsetCurve3d:
  case kExternalCurve3d: case kSurfaceCurve2dTo3d: case kTrimmedCurve3d: case kHelix:
    return kCurve3d;
  case kLine3d: case kLineSeg3d: case kRay3d:
    return kLinearEnt3d;
  case kCircArc3d: case kEllipArc3d:
    return kConic3d;
  case kPolyline3d: case kNurbCurve3d: case kCubicSplineCurve3d: case kPolynomCurve3d: case kBezierCurve3d:
  case kDSpline3d:
    return kSplineEnt3d;
  // Parents need not be abstract kinds: this one climbs through kPolyline3d, kSplineEnt3d and
  // kCurve3d to kEntity3d.
  case kAugPolyline3d:
    return kPolyline3d;
  case kPlanarEnt: case kSphere: case kCylinder: case kTorus: case kCone: case kExternalSurface:
  case kNurbSurface: case kTrimmedSurface: case kOffsetSurface: case kCurveBoundedSurface:
  case kExternalBoundedSurface: case kEllipCone: case kEllipCylinder: case kSpunSurface: case kRevolvedSurface:
    return kSurface;
  case kPlane: case kBoundedPlane:
    return kPlanarEnt;
  // 2D
  case kPointEnt2d: case kCurve2d: case kBoundBlock2d: case kCurveCurveInt2d: case kClipBoundary2d:
    return kEntity2d;
  case kPosition2d: case kPointOnCurve2d:
    return kPointEnt2d;
  case kLinearEnt2d: case kConic2d: case kSplineEnt2d: case kCompositeCrv2d: case kOffsetCurve2d:
  case kExternalCurve2d: case kSurfaceCurve3dTo2d: case kTrimmedCrv2d: case kTrimmedCurve2d: case kEnvelope2d:
  case kSegmentChain2d:
    return kCurve2d;
  case kLine2d: case kLineSeg2d: case kRay2d:
    return kLinearEnt2d;
  case kCircArc2d: case kEllipArc2d:
    return kConic2d;
  case kPolyline2d: case kNurbCurve2d: case kCubicSplineCurve2d: case kDSpline2d:
    return kSplineEnt2d;
  case kAugPolyline2d:
    return kPolyline2d;
  // A kind without a case counts as a direct child of kEntity3d. A new 2D kind therefore needs its
  // own case, or isKindOf() would deny that it is a kEntity2d.
  default:
    return kEntity3d;
  }
}

bool OdGe::isKindOf(EntityId kind, EntityId base)
{
  // kCircArc3d against kCurve3d climbs to kConic3d, then kCurve3d, and answers true. Against
  // kSurface it goes on to kEntity3d, its own parent, and answers false. The table must stay free
  // of cycles other than the roots, or this loop would not end.
  for (;;)
  {
    if (kind == base)
      return true;
    const EntityId parent = parentKind(kind);
    if (parent == kind)
      return false;
    kind = parent;
  }
}

// ---------------------------------------------------------------- OdGeEntity3d

bool OdGeEntity3d::isKindOf(OdGe::EntityId entType) const
{
  return OdGe::isKindOf(type(), entType);
}

OdGeEntity3d& OdGeEntity3d::translateBy(const OdGeVector3d& translateVec)
{
  // The matrix is applied by the concrete class, and the returned reference is to this same
  // entity, changed in place.
  return transformBy(OdGeMatrix3d::translation(translateVec));
}

OdGeEntity3d& OdGeEntity3d::rotateBy(double angle, const OdGeVector3d& vect, const OdGePoint3d& wrtPoint)
{
  return transformBy(OdGeMatrix3d::rotation(angle, vect, wrtPoint));
}

OdGeEntity3d& OdGeEntity3d::mirror(const OdGePlane& plane)
{
  return transformBy(OdGeMatrix3d::mirroring(plane));
}

OdGeEntity3d& OdGeEntity3d::scaleBy(double scaleFactor, const OdGePoint3d& wrtPoint)
{
  return transformBy(OdGeMatrix3d::scaling(scaleFactor, wrtPoint));
}

// ---------------------------------------------------------------- OdGeEntity2d

bool OdGeEntity2d::isKindOf(OdGe::EntityId entType) const
{
  return OdGe::isKindOf(type(), entType);
}

OdGeEntity2d& OdGeEntity2d::translateBy(const OdGeVector2d& translateVec)
{
  return transformBy(OdGeMatrix2d::translation(translateVec));
}

OdGeEntity2d& OdGeEntity2d::rotateBy(double angle, const OdGePoint2d& wrtPoint)
{
  return transformBy(OdGeMatrix2d::rotation(angle, wrtPoint));
}

OdGeEntity2d& OdGeEntity2d::mirror(const OdGeLine2d& line)
{
  return transformBy(OdGeMatrix2d::mirroring(line));
}

OdGeEntity2d& OdGeEntity2d::scaleBy(double scaleFactor, const OdGePoint2d& wrtPoint)
{
  return transformBy(OdGeMatrix2d::scaling(scaleFactor, wrtPoint));
}
