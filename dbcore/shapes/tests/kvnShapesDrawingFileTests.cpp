/*
 * Builds two boolean shapes and a roof, sends the drawing through a save and a reread, and
 * inspects what comes back. The fixture adds the roof class to the inherited shape classes, which
 * must be registered for the reread objects to be recognised by their casts.
 */
#include "kvnShapesTestFixture.h"

#include "kvnDbPitchedRoof.h"

namespace {

class ShapesDrawingFileTest : public ShapesTest
{
protected:
  void SetUp() override
  {
    ShapesTest::SetUp();
    kvnDbPitchedRoof::rxInit();
  }
  void TearDown() override
  {
    kvnDbPitchedRoof::rxUninit();
    ShapesTest::TearDown();
  }
};

} // namespace

// A drawing with a boolean shape of each engine and a pitched roof, saved and
// opened: the same shapes with their results, the same roof with its plates.
TEST_F(ShapesDrawingFileTest, SavedAndOpenedDrawingKeepsShapesAndRoofs)
{
  for (kvnDbPolyShapeBase::GeomEngine engine : {kvnDbPolyShapeBase::kOpenCascade, kvnDbPolyShapeBase::kClipper})
  {
    kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
    addToModelSpace(shape);
    shape->setGeomEngine(engine);
    shape->setResultType(kvnDbPolyShape::kSurface);
    shape->setArguments(square(0, 0, 10), square(5, 5, 10), kvnDbPolyShape::kSubtractBA);
  }
  kvnDbPitchedRoofPtr roof = kvnDbPitchedRoof::createObject();
  roof->setDatabaseDefaults(m_pDb, false);
  kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}, {0, 0, 0}}),
                                  kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(roof.get()));
  addToModelSpace(roof);
  roof->updateEdges();
  roof->rebuildRoof();
  // Closes the roof before the save; the shapes were closed at the end of each loop pass.
  roof.release();

  OdDbDatabasePtr back = savedAndReread();
  ASSERT_FALSE(back.isNull());
  OdDbBlockTableRecordPtr ms = back->getModelSpaceId().safeOpenObject();
  int shapes = 0, roofs = 0;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().openObject();
    if (kvnDbPolyShapePtr s = kvnDbPolyShape::cast(object))
    {
      ++shapes;
      EXPECT_EQ(s->operation(), kvnDbPolyShape::kSubtractBA);
      EXPECT_TRUE(s->hasResult());
      // Stops the test when the curve is missing, since the next line takes the first one.
      ASSERT_EQ(curvesOf(s).size(), 1u);
      // B without A keeps (13, 13), which lies in the square from 5 to 15 but outside the one from
      // 0 to 10.
      EXPECT_TRUE(inside(curvesOf(s)[0], OdGePoint2d(13, 13)));
      EXPECT_EQ(s->sourceEntitySize(), 2u);
    }
    else if (kvnDbPitchedRoofPtr r = kvnDbPitchedRoof::cast(object))
    {
      ++roofs;
      ASSERT_EQ(r->numEdges(), 4);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r->Edge(i).plates.size(), 1u);
    }
  }
  // Without these counts, a drawing that came back empty would pass the loop unchecked.
  EXPECT_EQ(shapes, 2);
  EXPECT_EQ(roofs, 1);
}
