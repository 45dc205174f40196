#ifndef KVN_PROFILE_SOLID_H
#define KVN_PROFILE_SOLID_H

// The frame of the solids made from a drawn profile (the extrusion and the
// revolution): the entity is its own profile, a kvnDbXSpline edited through
// the spline's grips, and the solid follows it when the entity closes after
// an edit of its curve.
//
// The numbers start with Elevation, the height at which the profile is laid
// flat before the build; it is a height in the solid's frame and moves with
// the transforms. The profile is built in the frame of the placement's
// rotation, so a turned solid is rebuilt turned once.
//
// Filed record: the spline's, Int32 version (5), the three numbers (Doubles),
// the placement block (none up to version 1, the legacy one up to 3), Bool
// has material slots (and the slots), the mesh cache, the unit transform (from
// 3), the IFC block (from 5). The frozen layout has the version word before
// the spline's fields, the legacy placement from version 2 and no IFC block.
#include "kvnParametricSolid.h"
#include "kvnTerrainParents.h"
#include "kvnSiteSplineSnapshot.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Wire.hxx>

class kvnProfileSolid : public kvnParametricSolid<kvnTerrainXSplineParent>, public kvnSitePrevSplineOf<kvnProfileSolid>
{
public:
  // Angular tolerance of the profile's polygon: five degrees.
  static constexpr double kWireAngle = 0.08726646259971647;

  // Rebuilds when the profile's control points, knots or weights differ from
  // those of the last snapshot (the readers, transforms and rebuilds take one).
  void updateModifiedEntity() override;
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  // A spline turned back by the placement's rotation, its poles at *flatAt
  // when given, and its polygon, as fine as a centimetre in the unit of db
  // (the spline's drawing when null). With shift, moved in plan by -*shift
  // so that its first point stands at the origin: the modeller's tolerances
  // hold at survey coordinates.
  static bool curveInSolidFrame(const OdDbSpline& spline, const OdGeMatrix3d& placement, const double* flatAt,
                                opencascade::handle<Geom_BSplineCurve>& curve, TopoDS_Wire& wire,
                                OdDbDatabase* db = nullptr, OdGeVector3d* shift = nullptr);

protected:
  kvnProfileSolid(const Traits& traits, const kvnSolidIfcData& ifc, const std::vector<kvnSolidParameter>& table);

  // The profile as the build sees it: turned back by the placement's rotation,
  // every pole at Elevation, as a polygon of kWireAngle, moved by -*shift in
  // plan when given (as curveInSolidFrame). False without a curve.
  bool profileInSolidFrame(const OdGeMatrix3d& placement, opencascade::handle<Geom_BSplineCurve>& curve,
                           TopoDS_Wire& wire, OdGeVector3d* shift = nullptr) const;
  // Whether the profile's curve data differ from the snapshot; the first
  // control point of each when they do.
  bool profileChanged(OdGePoint3d* firstBefore = nullptr, OdGePoint3d* firstNow = nullptr) const;
  // The origin (a point in the solid's unturned frame) as the placement's translation.
  static void placeOrigin(OdGeMatrix3d& placement, const OdGePoint3d& origin);
  // Whether a built solid in a drawing also draws its profile.
  virtual bool drawsProfileWhenBuilt() const = 0;
  // The grips of the profile drawn by drawProfileGrip.
  static void drawGripsWithCurves(OdDbGripDataPtrArray& grips);
  // The viewport draw of a profile grip: the first passing point's grip of a
  // solid in a drawing, while the view is not dragging, also draws the curves
  // the solid is made of (drawCurvesAtFirstGrip); then the spline's glyph and,
  // at that grip, its segment distances.
  static void drawProfileGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                              OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize);
  // A copy of the profile (open, not periodic).
  virtual void drawCurvesAtFirstGrip(OdGiViewportDraw* draw) const;
  virtual double creaseAngle() const = 0;

  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, creaseAngle(), !isClosed()}; }
  // Finite numbers and a profile with a curve.
  bool sized() const override;
  bool scalesParameters() const override { return false; }
  bool slotsBeforeMeshes() const override { return true; }
  bool paddedParameters(OdInt32) const override { return false; }
  bool placementFiled(OdInt32 version) const override { return version >= 2; }

  // The profile just read must make a curve, or the record is refused.
  void readAfterMeshes(OdDbDwgFiler* pFiler) override;

  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // The meshes' box with the profile's.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
};

#endif
