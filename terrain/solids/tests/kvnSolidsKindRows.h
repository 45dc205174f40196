#ifndef KVN_SOLIDS_KIND_ROWS_H
#define KVN_SOLIDS_KIND_ROWS_H
// What the parametric solids register with the terrain module (kvnKindRows.h).
#include "kvnKindRows.h"
#include "kvnSolidsCommands.h"
inline const kvnCommandRow kSolidsCommandRows[] = {
  kvnCommandRowOf<kvnPrismCommand>("Prism").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnConeCommand>("Cone").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnSphereCommand>("Sphere").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnTorusCommand>("Torus").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnRampCommand>("Ramp").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnBoxCommand>("Box").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnCylinderCommand>("Cylinder").withPanel().adding("C").asks(),
  kvnCommandRowOf<kvnRectangleCommand>("rectangle").withPanel().ownRun(),
};
inline const kvnClassRow kSolidsClassRows[] = {
  {"kvnDbPrism", "OdDbEntity", "OdDbEntity"}, {"kvnDbCone", "OdDbEntity", "OdDbEntity"},
  {"kvnDbSphere", "OdDbEntity", "OdDbEntity"}, {"kvnDbTorus", "OdDbEntity", "OdDbEntity"},
  {"kvnDbRamp", "OdDbEntity", "OdDbEntity"}, {"kvnDbBox", "OdDbEntity", "OdDbEntity"},
  {"kvnDbCylinder", "OdDbEntity", "OdDbEntity"},
};
inline const kvnSourceRow kSolidsSourceRows[] = {
  {"kvnDbPrism", 0, 0, "Prism", ""}, {"kvnDbPrism", 1, 50, "Materials", ""},
  {"kvnDbCone", 0, 0, "Cone", ""}, {"kvnDbCone", 1, 50, "Materials", ""},
  {"kvnDbSphere", 0, 0, "Sphere", ""}, {"kvnDbSphere", 1, 50, "Materials", ""},
  {"kvnDbTorus", 0, 0, "Torus", ""}, {"kvnDbTorus", 1, 50, "Materials", ""},
  {"kvnDbRamp", 0, 0, "Ramp", ""}, {"kvnDbRamp", 1, 50, "Materials", ""},
  {"kvnDbBox", 0, 0, "Box", ""}, {"kvnDbBox", 1, 50, "Materials", ""},
  {"kvnDbCylinder", 0, 0, "Cylinder", ""}, {"kvnDbCylinder", 1, 50, "Materials", ""},
};
#endif
