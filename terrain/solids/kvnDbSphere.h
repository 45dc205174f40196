#ifndef KVN_DB_SPHERE_H
#define KVN_DB_SPHERE_H

// A whole sphere centred on its base point.
#include "kvnSolidKind.h"

class kvnDbSphere : public kvnSolidKind<kvnDbSphere>, public kvnSolidValues<kvnDbSphere, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSphere);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Sphere");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // The least of every length.
  static constexpr double kMinLength = 0.01;

  // getParams(radius) and setParams(radius, build) from kvnSolidValues, in filing order. Values below their limits
  // are raised to them; build rebuilds the meshes.

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 80.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;
};
typedef OdSmartPtr<kvnDbSphere> kvnDbSpherePtr;

#endif
