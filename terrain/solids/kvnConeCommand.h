#ifndef KVN_CONE_COMMAND_H
#define KVN_CONE_COMMAND_H

// "Cone": places cones at picked points on the solid command frame, its
// panel the height, the radii and the elevation under "kvnCone/".
#include "kvnDbCone.h"
#include "kvnSolidCommand.h"

class kvnConeCommand : public kvnSolidCommandFor<kvnDbCone, kvnConeCommand>
{
public:
  OdString globalName() const override { return OD_T("Cone"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double height;
    double topRadius;
    double bottomRadius;
    double elevation;
    // The unit the values are in; the metre defaults until a run.
    OdDb::UnitsValue unit;
  };
  static Values& values();

protected:
  const char* section() const override { return "kvnCone"; }
  const OdChar* panelCategory() const override { return OD_T("Cone_Parameters"); }
  std::vector<Row> rows() const override;
};

#endif
