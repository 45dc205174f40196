#ifndef KVN_DB_BOX_H
#define KVN_DB_BOX_H

// A box standing on the centre of its bottom face: width along local X,
// length along Y, height up. Filed Height, Length, Width; getParams and
// setParams take Height, Width, Length. The terrain border keeps boxes in its
// update list and rebuilds them in place after a terrain build.
#include "kvnSolidKind.h"
#include "kvnIStaticRegisteredToTerrain.h"

class TopoDS_Wire;

class kvnDbBox : public kvnSolidKind<kvnDbBox>, public kvnIStaticRegisteredToTerrain
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBox);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Box");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // The least of every length.
  static constexpr double kMinLength = 0.01;

  void getParams(double& height, double& width, double& length) const;
  // Values below their limits are raised to them; build rebuilds the meshes.
  void setParams(const double& height, const double& width, const double& length, bool build);

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.03, 0.52, 0.0}; }
  bool buildShape(kvnOCTextureManager& textures) const override;

private:
  // The closed rectangle of sizeX by sizeY about (centreX, centreY) at z.
  static TopoDS_Wire makePolygon(double centreX, double centreY, double sizeX, double sizeY, double z);
};
typedef OdSmartPtr<kvnDbBox> kvnDbBoxPtr;

#endif
