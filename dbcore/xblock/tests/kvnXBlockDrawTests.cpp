// A block drawn and measured as the representation drawing it shows, under
// the representation's scale, without changing the drawing.
#include "kvnXBlockTestFixture.h"

#include "OdDbLine.h"
#include "OdDbSubentPath.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"

namespace {

class DrawTest : public XBlockTest
{
protected:
  // A representation drawing with one line from the origin to (10, 5, 0).
  OdDbDatabasePtr treeDrawing()
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(10, 5, 0));
    space->appendOdDbEntity(line);
    return drawing;
  }
};

} // namespace

TEST_F(DrawTest, TheShownDrawingIsDrawnAndMeasuredUnderTheScale)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  block->setName(OD_T("Tree"));
  block->setUnitForRepr(kvnDbXBlock::kCAD2D, OdDb::kUnitsUndefined);
  block->setScaleForRepr(kvnDbXBlock::kCAD2D, 2.0);

  OdGeExtents3d extents;
  EXPECT_EQ(block->getGeomExtents(extents), eNullExtents) << "nothing to show yet";

  // Only the plan drawing is there: every representation falls back to it.
  block->setRepresentationDatabase(kvnDbXBlock::kCAD2D, treeDrawing());
  ASSERT_EQ(block->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(20, 10, 0));
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(0, 0, 0));

  const bool modifiedBefore = m_pDb->isModified();
  const OdGiRecordedGeometry drawn = odgiRecordDrawable(block, nullptr);
  EXPECT_TRUE(drawn.extents().isValidExtents());
  EXPECT_NEAR(drawn.extents().maxPoint().x, 20.0, 1e-9);
  EXPECT_NEAR(drawn.extents().maxPoint().y, 10.0, 1e-9);
  EXPECT_EQ(m_pDb->isModified(), modifiedBefore) << "drawing changes nothing";

  EXPECT_EQ(block->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0))), eNotApplicable);
  ASSERT_EQ(block->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(20, 10, 0));
}

TEST_F(DrawTest, ARepresentationPathHasTheSixMarkers)
{
  kvnDbXBlockPtr block = kvnDbXBlock::createObject();
  addToModelSpace(block);
  OdDbObjectIdArray ids;
  ids.append(block->objectId());
  OdGsMarkerArray markers;
  ASSERT_EQ(block->getGsMarkersAtSubentPath(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kClassSubentType, 1)), markers), eOk);
  ASSERT_EQ(markers.size(), 6u);
  EXPECT_EQ(markers[5], 5);
  markers.clear();
  ASSERT_EQ(block->getGsMarkersAtSubentPath(OdDbFullSubentPath(ids, OdDbSubentId(OdDb::kEdgeSubentType, 1)), markers), eOk);
  EXPECT_TRUE(markers.isEmpty());
}
