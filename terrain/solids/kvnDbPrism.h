#ifndef KVN_DB_PRISM_H
#define KVN_DB_PRISM_H

// A regular prism: a polygon of sidesNumber sides of sideLength centred on
// the base point, one vertex on local +Y, extruded up by height. The count is
// filed in 16 bits: 3 to 32767.
#include "kvnSolidKind.h"

class TopoDS_Wire;

class kvnDbPrism : public kvnSolidKind<kvnDbPrism>, public kvnSolidValues<kvnDbPrism, double, double, int>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPrism);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Prism");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // The least of every length.
  static constexpr double kMinLength = 0.01;
  static constexpr int kMinSides = 3;
  static constexpr int kMaxSides = 32767;

  // getParams(height, sideLength, sidesNumber) and setParams(height, sideLength, sidesNumber, build) from
  // kvnSolidValues, in filing order. Values below their limits are raised to them; build rebuilds the meshes.

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 0.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;

private:
  // The closed base polygon about (centreX, centreY) at z.
  static TopoDS_Wire makePolygon(double centreX, double centreY, int sides, double sideLength, double z);
};
typedef OdSmartPtr<kvnDbPrism> kvnDbPrismPtr;

#endif
