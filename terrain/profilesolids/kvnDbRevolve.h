#ifndef KVN_DB_REVOLVE_H
#define KVN_DB_REVOLVE_H

// A profile drawn in plan, laid flat at Elevation, stood upright about the
// line through its rotation centre along X and turned through Angle about a
// vertical axis Distance beyond its greatest X: Elevation, Distance, Angle on
// the profile solids' frame. The local frame's origin is the axis point. An
// angle within 0.1 degree of a full turn, or smaller than that, is a full
// turn; its sign is not used. A built revolve draws its meshes and, through
// the grips of its passing points, its profile.
#include "kvnProfileSolid.h"
#include "kvnSolidKind.h"

class kvnDbRevolve : public kvnSolidKind<kvnDbRevolve, kvnProfileSolid>,
                     public kvnSolidValues<kvnDbRevolve, double, double, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRevolve);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Revolve");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  static constexpr double kFullTurnTolerance = 0.0017453292519943296;

  // getParams(elevation, distance, angle) and setParams(elevation, distance, angle, build) from kvnSolidValues, in
  // filing order.
  // The angle the modeller turns through for an Angle.
  static double revolutionAngle(double angle);

  // Never planar: the solid stands across the profile's plane.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;

protected:
  bool buildShape(kvnOCTextureManager&) const override { return false; }
  bool buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const override;
  bool drawsProfileWhenBuilt() const override { return false; }
  double creaseAngle() const override { return 50.0; }

  // The profile's grips, each drawn by drawProfileGrip.
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  using kvnProfileSolid::subGetGripPoints;

};
typedef OdSmartPtr<kvnDbRevolve> kvnDbRevolvePtr;

#endif
