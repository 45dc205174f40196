#ifndef KVN_DB_CYLINDER_H
#define KVN_DB_CYLINDER_H

// A right circular cylinder standing on its base point, its axis local +Z.
#include "kvnSolidKind.h"

class kvnDbCylinder : public kvnSolidKind<kvnDbCylinder>, public kvnSolidValues<kvnDbCylinder, double, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCylinder);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Cylinder");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // The least of every length.
  static constexpr double kMinLength = 0.01;

  // getParams(height, radius) and setParams(height, radius, build) from kvnSolidValues, in filing order. Values below
  // their limits are raised to them; build rebuilds the meshes.

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 80.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;
};
typedef OdSmartPtr<kvnDbCylinder> kvnDbCylinderPtr;

#endif
