#ifndef KVN_DB_CONE_H
#define KVN_DB_CONE_H

// A right circular cone standing on its base, or a cylinder when both radii
// are (nearly) equal: height, top radius, bottom radius on the solid frame.
// The cone departs from the frame in its erase (an undone erase goes back into
// the IFC project when it closes), its material setters (read access) and its
// IFC append (an erased id is refused).
#include "kvnSolidKind.h"

class kvnDbCone : public kvnSolidKind<kvnDbCone>, public kvnSolidValues<kvnDbCone, double, double, double>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbCone);
  static constexpr const char* kKindName = QT_TRANSLATE_NOOP("QObject", "Cone");
  // The numbers, in filing order: row, display text, initial value, limited, minimum.
  static const std::vector<kvnSolidParameter>& kindTable();

  // Radii that differ by no more than this make a cylinder.
  static constexpr double kCylinderTolerance = 0.001;
  static constexpr double kMinHeight = 0.01;

  // getParams(height, topRadius, bottomRadius) and setParams(height, topRadius, bottomRadius, build) from
  // kvnSolidValues, in filing order. The height is kept at kMinHeight at least; build rebuilds the meshes.

  // The linear deflection of the mesher: 3 mm in the drawing's unit.
  static double linearDeflection(OdDbDatabase* pDb);
  static constexpr double kAngularDeflection = 0.052;
  static constexpr double kCreaseAngle = 25.0;

protected:
  kvnSolidMeshSettings meshSettings() const override { return {0.003, kAngularDeflection, kCreaseAngle}; }
  bool buildShape(kvnOCTextureManager& textures) const override;
  // Radii not below zero, one of them above the modeller's confusion.
  bool sized() const override;
  bool reappendsOnUndo() const override { return true; }
  bool materialNeedsWrite() const override { return false; }
  bool ifcAppendRefusesErased() const override { return true; }
};
typedef OdSmartPtr<kvnDbCone> kvnDbConePtr;

#endif
