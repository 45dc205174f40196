#ifndef OD_GE_SPACE_TRAITS_H
#define OD_GE_SPACE_TRAITS_H

// The types of one space (the plane or space), so that curve families that
// exist in both are written once as templates over these traits.
#include "OdGeGbl.h"
#include "OdGePoint2dArray.h"
#include "OdGeVector2dArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"

class OdGeEntity2d;
class OdGeEntity3d;
class OdGeCurve2d;
class OdGeCurve3d;
class OdGeMatrix2d;
class OdGeMatrix3d;

struct OdGeSpace2d
{
  typedef OdGeEntity2d Entity;
  typedef OdGeCurve2d Curve;
  typedef OdGePoint2d Point;
  typedef OdGeVector2d Vector;
  typedef OdGePoint2dArray PointArray;
  typedef OdGeVector2dArray VectorArray;
  typedef OdGeMatrix2d Matrix;
  static constexpr OdGe::EntityId kSplineEnt = OdGe::kSplineEnt2d;
  static constexpr OdGe::EntityId kNurbCurve = OdGe::kNurbCurve2d;
  static constexpr OdGe::EntityId kCompositeCurve = OdGe::kCompositeCrv2d;
};

struct OdGeSpace3d
{
  typedef OdGeEntity3d Entity;
  typedef OdGeCurve3d Curve;
  typedef OdGePoint3d Point;
  typedef OdGeVector3d Vector;
  typedef OdGePoint3dArray PointArray;
  typedef OdGeVector3dArray VectorArray;
  typedef OdGeMatrix3d Matrix;
  static constexpr OdGe::EntityId kSplineEnt = OdGe::kSplineEnt3d;
  static constexpr OdGe::EntityId kNurbCurve = OdGe::kNurbCurve3d;
  static constexpr OdGe::EntityId kCompositeCurve = OdGe::kCompositeCrv3d;
};

#endif
