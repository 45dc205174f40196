#ifndef KVN_SOLIDS_COMMANDS_H
#define KVN_SOLIDS_COMMANDS_H

// The commands that place the primitive solids, on the solid command frame:
// each names its panel rows, settings keys and starting values.
#include "kvnSolidCommand.h"
#include "kvnConeCommand.h"
#include "kvnDbBox.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"
#include "kvnRectangleCommand.h"

class kvnCylinderCommand : public kvnSolidCommandFor<kvnDbCylinder, kvnCylinderCommand>
{
public:
  OdString globalName() const override { return OD_T("Cylinder"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double height;
    double radius;
    double elevation;
    OdDb::UnitsValue unit;
  };
  static Values& values();

protected:
  const char* section() const override { return "kvnCylinder"; }
  const OdChar* panelCategory() const override { return OD_T("Cylinder_Parameters"); }
  std::vector<Row> rows() const override;
};

class kvnPrismCommand : public kvnSolidCommandFor<kvnDbPrism, kvnPrismCommand>
{
public:
  OdString globalName() const override { return OD_T("Prism"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double height;
    double sideLength;
    double sidesNumber;
    double elevation;
    OdDb::UnitsValue unit;
  };
  static Values& values();

protected:
  const char* section() const override { return "kvnPrism"; }
  const OdChar* panelCategory() const override { return OD_T("Prism_Parameters"); }
  std::vector<Row> rows() const override;
};

class kvnRampCommand : public kvnSolidCommandFor<kvnDbRamp, kvnRampCommand>
{
public:
  OdString globalName() const override { return OD_T("Ramp"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double width;
    double length;
    double height1;
    double height2;
    double elevation;
    OdDb::UnitsValue unit;
  };
  static Values& values();

protected:
  const char* section() const override { return "kvnRamp"; }
  const OdChar* panelCategory() const override { return OD_T("Ramp_Parameters"); }
  std::vector<Row> rows() const override;
  // The point the prompt returns, raised by the elevation: the tracker's
  // adjustment of the cursor does not reach the ramp.
  OdGePoint3d placedPoint(OdDbEntity* solid, const OdGePoint3d& picked, const OdGePoint3d& tracked,
                          bool moved) const override;
};

class kvnSphereCommand : public kvnSolidCommandFor<kvnDbSphere, kvnSphereCommand>
{
public:
  OdString globalName() const override { return OD_T("Sphere"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double radius;
    double elevation;
    OdDb::UnitsValue unit;
  };
  static Values& values();

protected:
  const char* section() const override { return "kvnShpere"; }
  const OdChar* panelCategory() const override { return OD_T("Sphere_Parameters"); }
  std::vector<Row> rows() const override;
};

class kvnTorusCommand : public kvnSolidCommandFor<kvnDbTorus, kvnTorusCommand>
{
public:
  OdString globalName() const override { return OD_T("Torus"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double radius1;
    double radius2;
    double elevation;
    OdDb::UnitsValue unit;
  };
  static Values& values();

protected:
  const char* section() const override { return "kvnTorus"; }
  const OdChar* panelCategory() const override { return OD_T("Torus_Parameters"); }
  std::vector<Row> rows() const override;
};

class kvnBoxCommand : public kvnSolidCommandFor<kvnDbBox, kvnBoxCommand>
{
public:
  OdString globalName() const override { return OD_T("Box"); }

  // The values every run shares, in the unit of the drawing of the last run.
  struct Values
  {
    double height;
    double length;
    double width;
    double elevation;
    double elevationFromTerrain;
    OdDb::UnitsValue unit;
  };
  static Values& values();

  // The terrain's height under the point while "Elevation from Terrain" is on.
  bool elevationAt(OdDbEntity* solid, const OdGePoint3d& point, double& height) const override;

protected:
  const char* section() const override { return "kvnBox"; }
  const OdChar* panelCategory() const override { return OD_T("Box_Parameters"); }
  std::vector<Row> rows() const override;
  // On a terrain (and "Elevation from Terrain" on) the terrain's height plus
  // the elevation; with it off the point's own height plus the elevation.
  OdGePoint3d placedPoint(OdDbEntity* solid, const OdGePoint3d& picked, const OdGePoint3d& tracked,
                          bool moved) const override;
  // Enters the box in the terrain border's update list.
  void placed(OdDbEntity* solid) const override;
};

class kvnSiteCommandSet;

// This folder's commands, made into the module's set when the module loads.
void kvnAddSolidsCommands(kvnSiteCommandSet& commands);

#endif
