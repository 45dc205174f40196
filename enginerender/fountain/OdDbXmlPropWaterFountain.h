#ifndef OD_DB_XML_PROP_WATER_FOUNTAIN_H
#define OD_DB_XML_PROP_WATER_FOUNTAIN_H

// The property source of the water fountain: its switch, colour, particle
// values, the two angles of its placement and its position, for the palette
// and the tool panel of the command that places one.
#include "OdPropBase.h"

#include "OdGeMatrix3d.h"

class OdDbXmlPropWaterFountain : public OdPropBase
{
public:
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;

  // A new source with nothing bound (the palette's factory).
  static OdPropBasePtr create();

  // A placement split into origin, axis scales and the rotation angles about
  // the world X, Y and Z axes, and composed again from them as
  // T(origin) * Rz * Ry * Rx * S(scales).
  struct Placement
  {
    OdGePoint3d origin;
    OdGeVector3d scales;
    double ax = 0, ay = 0, az = 0;
  };
  static Placement split(const OdGeMatrix3d& transform);
  static OdGeMatrix3d compose(const Placement& placement);
  // The angle of the X axis on the world XY plane, and that of the Z axis on
  // the plane across the X axis less a right angle.
  static double horizontalAngle(const OdGeMatrix3d& transform);
  static double verticalAngle(const OdGeMatrix3d& transform);
};

#endif
