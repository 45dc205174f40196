// The road junction's join points as roads find them, directly and through
// the terrain border, and the terrain session's build counter for junctions.
#include "kvnBorderTestFixture.h"

#include "CObjectTerrainConstrain.h"
#include "kvnDbRoadJunction.h"

#include "IkvnApplication.h"
#include "OdDbBlockTableRecord.h"
#include "OdGeMatrix3d.h"

namespace {

class JunctionTest : public BorderTest
{
protected:
  // A junction with its through road's arms at (0, ±7) and a branch arm at (7, 0), attached at height 2.
  static OdDbObjectId addJunction(OdDbDatabase* pDb)
  {
    kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::createObject();
    junction->setDatabaseDefaults(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(junction);
    junction->setAttachElevation(2.0);
    junction->setJoinPoint(1, OdGePoint3d(0, 7, 2), OdGeVector3d(0, 1, 0));
    junction->setJoinPoint(2, OdGePoint3d(0, -7, 2), OdGeVector3d(0, -1, 0));
    junction->setJoinPoint(3, OdGePoint3d(7, 0, 2), OdGeVector3d(1, 0, 0));
    return id;
  }
  static kvnDbRoadJunctionPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForWrite)
  {
    return kvnDbRoadJunction::cast(id.safeOpenObject(mode));
  }
};

} // namespace

TEST_F(JunctionTest, TheNearestJoinPointWithinATenth)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addJunction(pDb);
  kvnDbRoadJunctionPtr junction = open(id);
  const struct
  {
    const char* name;
    double x, y;
    int end; // 0: none found
  } cases[] = {
    {"on arm 1", 0.0, 7.0, 1},
    {"0.05 from arm 2", 0.05, -7.0, 2},
    {"0.11 from arm 3", 7.11, 0.0, 0},
    {"between the arms", 3.0, 3.0, 0},
    {"where no arm is built (4)", -7.0, 0.0, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnRoadJoinPointData found;
    found.end = 9;
    EXPECT_EQ(junction->GetRoadJoinPointNearest(c.x, c.y, found), c.end != 0);
    if (c.end == 0)
    {
      EXPECT_EQ(found.end, 9) << "the record is left as it was";
      continue;
    }
    EXPECT_TRUE(found.isValid());
    EXPECT_EQ(found.end, c.end);
    EXPECT_EQ(found.ownerId, id);
  }
  // The query is taken at the attach height: 0.1 below the arms finds nothing.
  junction->setAttachElevation(1.9);
  kvnRoadJoinPointData found;
  EXPECT_FALSE(junction->GetRoadJoinPointNearest(0.0, 7.0, found));
  junction->setAttachElevation(2.0);

  // A road's copy is refreshed from the arm it names, once the junction moved.
  ASSERT_TRUE(junction->GetRoadJoinPointNearest(7.0, 0.0, found));
  junction->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  junction->UpdateRoadJoinPointData(found);
  EXPECT_TRUE(found.point.isEqualTo(OdGePoint3d(17, 0, 2)));
  EXPECT_EQ(found.end, 3);
  kvnRoadJoinPointData other = found;
  other.ownerId = OdDbObjectId();
  other.valid = true;
  const OdGePoint3d before = other.point;
  junction->UpdateRoadJoinPointData(other);
  EXPECT_TRUE(other.point.isEqualTo(before)) << "a record of another owner is left";

  // End snaps in the order 1, 2, 4, 3 of the built arms.
  OdGePoint3dArray snaps;
  ASSERT_EQ(junction->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_TRUE(snaps[2].isEqualTo(OdGePoint3d(17, 0, 2)));
  snaps.clear();
  junction->getOsnapPoints(OdDb::kOsModeMid, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps);
  EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(JunctionTest, TheBorderFindsJunctionsAndRebuildsOnlyWhenTheirOutlineChanged)
{
  OdDbDatabasePtr pDb = newDrawing();
  addBorder(pDb, square(40.0), true);
  const OdDbObjectId id = addJunction(pDb);
  kvnRoadJoinPointData found;
  ASSERT_TRUE(kvnDbBorder::GetRoadJoinPointNearest(pDb, OdDbObjectId(), 0.0, -7.0, found));
  EXPECT_EQ(found.ownerId, id);
  EXPECT_EQ(found.end, 2);
  EXPECT_FALSE(kvnDbBorder::GetRoadJoinPointNearest(pDb, id, 0.0, -7.0, found)) << "the excluded junction is skipped";

  // Without an outline there is no terrain profile.
  std::shared_ptr<CObjectTerrainConstrain> constraint;
  open(id, OdDb::kForRead)->getTerrainProfiles(constraint);
  EXPECT_FALSE(constraint);

  takeQueued();
  // A change that leaves the outline posts no terrain build ...
  open(id)->setColorIndex(3);
  EXPECT_TRUE(takeQueued().isEmpty());
  // ... a new outline does.
  {
    TPolyline outline;
    for (const OdGePoint3d& p : {OdGePoint3d(-4, -7, 2), OdGePoint3d(4, -7, 2), OdGePoint3d(4, 7, 2),
           OdGePoint3d(-4, 7, 2)})
      outline.appendPoint(p);
    outline.setClosed(true);
    open(id)->setPerimeter(outline);
  }
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("BuildTerrain ") + app()->objectReference(id)});
  open(id, OdDb::kForRead)->getTerrainProfiles(constraint);
  ASSERT_TRUE(constraint);
  ASSERT_TRUE(constraint->outline());
  EXPECT_EQ(constraint->outline()->vertexCount(), 4);
}
