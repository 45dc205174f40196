#ifndef KVN_DB_SPHERE_H
#define KVN_DB_SPHERE_H

// A whole sphere centred on its base point.
#include "kvnSolidKind.h"

class kvnDbSphere : public kvnSolidKind<kvnDbSphere>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSphere);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Sphere");

  // The least of every length.
  static constexpr double kMinLength = 0.01;

  kvnDbSphere();

  void getParams(double& radius) const;
  // Values below their limits are raised to them; build rebuilds the meshes.
  void setParams(const double& radius, bool build);

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 80.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;
};
typedef OdSmartPtr<kvnDbSphere> kvnDbSpherePtr;

#endif
