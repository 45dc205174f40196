#ifndef KVN_DB_RAMP_H
#define KVN_DB_RAMP_H

// A wedge on a footprint of width (local X) by length (local Y) centred on
// its base point, its top rising in one slope from height 1 at -Y to height 2
// at +Y (or falling). Its material section is "ramp".
#include "kvnSolidKind.h"

class kvnDbRamp : public kvnSolidKind<kvnDbRamp>, public kvnSolidValues<kvnDbRamp, double, double, double, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRamp);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Ramp");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // The least of every length.
  static constexpr double kMinLength = 0.01;

  // getParams(width, length, height1, height2) and setParams(width, length, height1, height2, build) from
  // kvnSolidValues, in filing order. Values below their limits are raised to them; build rebuilds the meshes.
  // The one slot ("Ramp", a brushed aluminium of the metals) under "ramp".
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);

  // Outside a drawing the ramp draws nothing.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 0.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;
};
typedef OdSmartPtr<kvnDbRamp> kvnDbRampPtr;

#endif
