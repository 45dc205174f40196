#ifndef KVN_DB_EXTRUDE_H
#define KVN_DB_EXTRUDE_H

// A profile pushed straight up by a height: Elevation, Height and
// TaperThickness on the profile solids' frame. A closed profile gives a capped
// prism, or with a taper of 0.01 or more a loft up to the profile offset by the
// taper in its plane; an open one a sheet meshed on both sides. The local
// frame's origin is the centre of the profile's box at Elevation.
#include "kvnProfileSolid.h"
#include "kvnSolidKind.h"

class kvnDbExtrude : public kvnSolidKind<kvnDbExtrude, kvnProfileSolid>,
                     public kvnSolidValues<kvnDbExtrude, double, double, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbExtrude);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Extrude");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // A taper of smaller magnitude builds the straight prism.
  static constexpr double kMinTaper = 0.01;

  // getParams(elevation, height, taperThickness) and setParams(elevation, height, taperThickness, build) from
  // kvnSolidValues, in filing order. Stored as given; build rebuilds the meshes.

protected:
  bool buildShape(kvnOCTextureManager&) const override { return false; }
  bool buildPlacedShape(kvnOCTextureManager& textures, OdGeMatrix3d& placement) const override;
  bool drawsProfileWhenBuilt() const override { return true; }
  double creaseAngle() const override { return 80.0; }
};
typedef OdSmartPtr<kvnDbExtrude> kvnDbExtrudePtr;

#endif
