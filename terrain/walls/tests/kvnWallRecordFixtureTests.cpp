// The wall's record as it has been filed: every parameter set apart, written
// field by field as the fixture below holds it, and read and written back the
// same.
#include "kvnWallTestFixture.h"

#include "kvnDbVersion.h"
#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

namespace {

// The wall's own fields past its version up to its bill's id, as the record
// of version 6 files the wall below: the elevation and whether it applies,
// the width, the heights, the overhang, the stepped mode, the side, whether
// it builds, the build mode, the point heights; no material manager, the
// empty meshes, no placed objects, the units and the bill.
const char* const kFiledFields[] = {
  "Double 0.125", "Bool true", "Double 0.375", "Double 2.625", "Double 0.0625",
  "Double 0.1875", "Int16 2", "Bool true", "Bool false", "Int8 0",
  "Int16 2", "Double 1.25", "Double 1.5", "Bool false", "Int32 2",
  "Int16 0", "Int32 2", "Int32 0", "Int32 0", "Double 1",
  "Double 1", "Double 1", "Double 1", "Double 1", "Int32 6",
  "Int32 1", "Bool true", "String Wall", "String ", "Int16 0",
};

} // namespace

TEST_F(WallFixture, TheWallRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  stampKvnDbVersion(m_pDb);
  kvnDbWallPtr wall = wallAlong({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)}, false);
  SWallParameters p;
  p.buildMode = WALL_SEGMENTED;
  p.elevation = 0.125;
  p.wallWidth = 0.375;
  p.wallHeight = 2.625;
  p.wallTopHeight = 0.0625;
  p.wallTopOverhang = 0.1875;
  p.steppedMode = 2;
  p.wallSide = true;
  p.pointHeights.append(1.25);
  p.pointHeights.append(1.5);
  wall->setParams(p, false);
  wall->CanApplyElevation(true);
  wall->CanCreateWall(false);
  OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  wall->kvnTerrainXSplineParent::dwgOutFields(shape);
  shape->wrInt32(kvnDbWall::kVersion);
  const int count = int(std::size(kFiledFields));
  EXPECT_EQ(kvnFiledTexts(wall, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
  kvnDbWallPtr back = kvnDbWall::createObject();
  EXPECT_EQ(kvnReadBackFault(wall, back, m_pDb).toStdString(), "");
  EXPECT_EQ(kvnFiledTexts(back, m_pDb, shape->tell(), count).toStdString(), kvnFieldLines(kFiledFields));
}
