#ifndef KVN_DB_CURVE_PE_H
#define KVN_DB_CURVE_PE_H

// Curve and intersection protocol extensions answered with Open CASCADE on
// drawing curves converted by the bridge. The curve extension is attached to
// OdDbCurve while kvnDbCore is loaded; the intersection extension is kept
// but attached to no class.
#include "OdDbCurvePE.h"
#include "OdDbEntityIntersectionPE.h"

// A query that finds or converts nothing.
constexpr OdResult kvnCurveQueryFailed = OdResult(480);
// The curve extension refuses to split or extend.
constexpr OdResult kvnCurveQueryRefused = OdResult(3);
// An entity without geometric extents.
constexpr OdResult kvnNoGeomExtents = OdResult(2);

class kvnDbCurvePE : public OdDbCurvePE
{
public:
  OdResult getOrthoProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane,
    OdDbCurvePtr* pProjectedCurve) const override;
  OdResult getProjectedCurve(const OdDbCurve* pCurve, const OdGePlane& plane, const OdGeVector3d& projDir,
    OdDbCurvePtr* pProjectedCurve) const override;
  // Open CASCADE's side for the sign; each edge's piece keeps its range.
  OdResult getOffsetCurves(const OdDbCurve* pCurve, double offsetDist, OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getOffsetCurvesGivenPlaneNormal(const OdDbCurve* pCurve, const OdGeVector3d& normal, double offsetDist,
    OdRxObjectPtrArray& offsetCurves) const override;
  OdResult getSplitCurves(const OdDbCurve* pCurve, const OdGePoint3dArray& points,
    OdRxObjectPtrArray& curveSegments) const override;
  OdResult getSplitCurves(const OdDbCurve* pCurve, const OdGeDoubleArray& params,
    OdRxObjectPtrArray& curveSegments) const override;
  OdResult extend(OdDbCurve* pCurve, bool extendStart, const OdGePoint3d& toPoint) const override;
  OdResult extend(OdDbCurve* pCurve, double newParam) const override;
  OdResult getSpline(const OdDbCurve* pCurve, OdDbSplinePtr* pSpline) const override;
  // The curve's own point nearest to the given one as seen along direction.
  OdResult getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint, const OdGeVector3d& direction,
    OdGePoint3d& pointOnCurve, bool extend = false) const override;
  OdResult getClosestPointTo(const OdDbCurve* pCurve, const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
    bool extend = false) const override;
};

class kvnDbEntityIntersectionPE : public OdDbEntityIntersectionPE
{
public:
  OdResult intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
    const OdGePlane& projPlane, OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
    OdGsMarker otherGsMarker = 0) const override;
  OdResult intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
    OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const override;
  OdResult boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
    const OdGePlane& projPlane, OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
    OdGsMarker otherGsMarker = 0) const override;
  OdResult boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
    OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const override;
};

// The static instances.
kvnDbCurvePE* kvnCurvePE();
kvnDbEntityIntersectionPE* kvnEntityIntersectionPE();
// Attaches the curve extension to OdDbCurve, keeping the one it replaces;
// detaching puts that one back.
void kvnAttachCurvePE();
void kvnDetachCurvePE();

#endif
