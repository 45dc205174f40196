#ifndef KVN_DB_TORUS_H
#define KVN_DB_TORUS_H

// A full torus centred on its base point, its ring (radius 1 to the tube's
// centre line, radius 2 the tube) in the local XY plane. The radii are not
// compared: a tube that reaches the ring goes to the modeller as it is.
#include "kvnSolidKind.h"

class kvnDbTorus : public kvnSolidKind<kvnDbTorus>, public kvnSolidValues<kvnDbTorus, double, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbTorus);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Torus");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // The least of every length.
  static constexpr double kMinLength = 0.01;

  // getParams(radius1, radius2) and setParams(radius1, radius2, build) from kvnSolidValues, in filing order. Values
  // below their limits are raised to them; build rebuilds the meshes.

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 80.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;
};
typedef OdSmartPtr<kvnDbTorus> kvnDbTorusPtr;

#endif
