#include "SBuildingParameters.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"

void SBuildingParameters::setDefaults(OdDbDatabasePtr database)
{
  OdDbDatabase* pDb = database.get();
  RoofType = Pitches;
  Elevation = 0.0;
  UnderGround = 0.0;
  HorizontalOffset = 0.0;
  RoofHeight = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 6.0);
  WallTickness = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.3);
  RoofOverhang = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
  RoofTickness = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.1);
  PlaneHeightBorder = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.2);
  PlaneBordertickness = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.3);
  RoofSlopes = 0.5235987755982988;
  IsConstraint = true;
  CreateFloor = true;
  WallType = WALL_TYPE_WALL;
  PillarFlags.clear();
}

void SBuildingParameters::validate(OdDbDatabasePtr database)
{
  kvnFieldEntityUnitTransform::ValidateDistance(database.get(), WallTickness, 0.05, 1.0);
  kvnFieldEntityUnitTransform::ValidateDistance(database.get(), RoofHeight, 0.4, 100.0);
}

void SBuildingParameters::convertUnits(kvnFieldEntityUnitTransform& transform)
{
  for (double* length : {&Elevation, &RoofHeight, &WallTickness, &UnderGround, &HorizontalOffset, &RoofOverhang,
                         &RoofTickness, &PlaneHeightBorder, &PlaneBordertickness})
    *length = transform.convertDistance(*length);
}
