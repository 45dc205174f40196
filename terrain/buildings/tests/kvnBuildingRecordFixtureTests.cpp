// The building's record as it has been filed: every parameter set apart,
// written field by field as the fixture below holds it, and read and written
// back the same.
#include "kvnBuildingsTestFixture.h"
#include "kvnDbBuilding.h"

#include "kvnDbVersion.h"
#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <iterator>

namespace {

// The building's own fields past its version up to its IFC record, as the
// record of version 6 files the building below: the roof type, the lengths
// and the slope, the constraint, the floor, the wall type and the pillar
// flags (as Doubles); the empty meshes, no roof, no edges, no patios, no
// material manager, no placed objects, the units and the bill.
const char* const kFiledFields[] = {
  "Int8 1", "Double 0.125", "Double 2.125", "Double 2.625", "Double 0.625", "Double 1.625",
  "Double 3.125", "Double 3.625", "Double 1.125", "Double 4.125", "Double 4.625", "Bool false",
  "Bool true", "Int8 2", "Int16 2", "Double 1", "Double 0", "Int32 2",
  "Int16 0", "Bool false", "Int16 0", "Int32 0", "Bool false", "Int32 2",
  "Int32 0", "Int32 0", "Double 1", "Double 1", "Double 1", "Double 1",
  "Double 1", "Int32 6", "Int32 1", "Bool true", "String Building", "String ",
  "Int16 0",
};

} // namespace

TEST_F(BuildingsModuleTest, TheBuildingRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  stampKvnDbVersion(m_pDb);
  kvnDbBuildingPtr building = kvnDbBuilding::createObject();
  setClosedOutline(*building, m_pDb, pointsOf({OdGePoint3d(0, 0, 0), OdGePoint3d(8, 0, 0), OdGePoint3d(8, 6, 0)}));
  SBuildingParameters p;
  p.setDefaults(m_pDb);
  p.RoofType = Plane;
  double v = 0.125;
  for (double* d : {&p.Elevation, &p.RoofHeight, &p.RoofTickness, &p.WallTickness, &p.UnderGround,
                    &p.HorizontalOffset, &p.RoofOverhang, &p.RoofSlopes, &p.PlaneHeightBorder,
                    &p.PlaneBordertickness})
  {
    *d = v;
    v += 0.5;
  }
  p.IsConstraint = false;
  p.CreateFloor = true;
  p.WallType = WALL_TYPE_PILLAR;
  p.PillarFlags.append(true);
  p.PillarFlags.append(false);
  building->setParams(p, false);
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  building->kvnTerrainXSplineParent::dwgOutFields(shape);
  shape->wrInt32(kvnDbBuilding::kRecordVersion);
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnFiledTexts(building, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
  kvnDbBuildingPtr back = kvnDbBuilding::createObject();
  EXPECT_EQ(kvnReadBackFault(building, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnFiledTexts(back, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
}
