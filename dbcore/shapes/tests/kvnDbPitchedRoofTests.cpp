/*
 * Builds a roof over a closed outline and checks the plates computed for each outline segment.
 * Data runs one way: the passing points shape the outline, updateEdges derives one record per
 * segment, a test may edit a copy of a record and hand it back through setEdge, and rebuildRoof
 * turns the records into plates. Plates are read after that last step, so a test that changes
 * pitch or gutter values rebuilds before it looks. Further tests move a roof, file it, feed it a
 * damaged record and compare the same roof in two drawing units.
 */
#include "kvnCurvesTestFixture.h"
#include "kvnDbPitchedRoof.h"

#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <cmath>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

class PitchedRoofTest : public CurvesTest
{
protected:
  // The class has to be registered before createObject can make a roof. TearDown goes in reverse
  // and unregisters it while the base fixture is still up.
  void SetUp() override
  {
    CurvesTest::SetUp();
    kvnDbPitchedRoof::rxInit();
    stampDrawing();
  }
  void TearDown() override
  {
    kvnDbPitchedRoof::rxUninit();
    CurvesTest::TearDown();
  }

  // A 10 x 6 rectangle as a closed outline of sharp points, in the drawing.
  kvnDbPitchedRoofPtr rectangleRoof(double elevation = 0)
  {
    kvnDbPitchedRoofPtr roof = kvnDbPitchedRoof::createObject();
    roof->setDatabaseDefaults(m_pDb, false);
    // The roof itself is passed as the target spline, so the points are fitted into it and the
    // returned pointer can be ignored. Repeating the first corner as the fifth point closes the
    // outline, which leaves four segments.
    kvnDbXSpline::fromPassingPoints(pts({{0, 0, elevation}, {10, 0, elevation}, {10, 6, elevation},
                                         {0, 6, elevation}, {0, 0, elevation}}),
                                    Ex::Sharp, kvnDbXSplinePtr(roof.get()));
    addToModelSpace(roof);
    roof->updateEdges();
    return roof;
  }

  static double highest(const kvnDbPitchedRoof* roof)
  {
    // With no plates at all the result stays at -1e300, so a roof that was not rebuilt fails a
    // height check instead of passing as flat.
    double z = -1e300;
    for (int i = 0; i < roof->numEdges(); ++i)
      for (const OdArray<OdGePoint3d>& plate : roof->Edge(i).plates)
        for (const OdGePoint3d& p : plate)
          z = std::max(z, p.z);
    return z;
  }
};

} // namespace

TEST_F(PitchedRoofTest, HipRoofPlatesLieInTheirSegmentsRecords)
{
  // The ridge of the 10 x 6 rectangle runs 3 in from both long sides. At a pitch of 0.523599
  // radians it rises 3 * 0.57735 = 1.732, and the elevation of 2.5 must not be added to that.
  kvnDbPitchedRoofPtr roof = rectangleRoof(2.5);
  ASSERT_EQ(roof->numEdges(), 4);
  // The joint may be reported as fraction 0 or as 1, since both name the same point of a closed
  // outline; fmod maps either to 0.
  EXPECT_NEAR(std::fmod(roof->Edge(0).startFraction, 1.0), 0.0, 1e-9) << "the closed joint";
  // The perimeter is 2 * (10 + 6) = 32 and the first side is 10 long, so the second segment starts
  // at 10 / 32 = 0.3125.
  EXPECT_NEAR(roof->Edge(1).startFraction, 10.0 / 32, 1e-6);
  EXPECT_TRUE(roof->Edge(1).p1().isEqualTo(OdGePoint3d(10, 0, 2.5), OdGeTol(1e-6)));
  roof->rebuildRoof();
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    ASSERT_EQ(roof->Edge(i).plates.size(), 1u);
    const OdArray<OdGePoint3d>& plate = roof->Edge(i).plates[0];
    EXPECT_TRUE(plate.first().isEqualTo(plate.last()));
  }
  // Heights from z = 0 whatever the outline's elevation.
  EXPECT_NEAR(highest(roof), 3 * std::tan(0.523599), 1e-5);
}

TEST_F(PitchedRoofTest, GableSegmentsGetNoPlatesAndOnePitchStays)
{
  kvnDbPitchedRoofPtr roof = rectangleRoof();
  // Segments 1 and 3 are the two short sides. The records are changed first and the roof is
  // rebuilt once after the loop.
  for (int i : {1, 3})
  {
    kvnDbPitchedRoof::RoofPitchEdge e = roof->Edge(i);
    e.hasPitch = false;
    roof->setEdge(i, e, false);
  }
  roof->rebuildRoof();
  EXPECT_TRUE(roof->Edge(1).plates.isEmpty());
  EXPECT_TRUE(roof->Edge(3).plates.isEmpty());
  EXPECT_EQ(roof->Edge(0).plates.size(), 1u);
  // Order matters: once segment 0 gives up its pitch, segment 2 holds the last one, and setEdge
  // does not let it go.
  for (int i : {0, 2})
  {
    kvnDbPitchedRoof::RoofPitchEdge e = roof->Edge(i);
    e.hasPitch = false;
    roof->setEdge(i, e, false);
  }
  EXPECT_TRUE(roof->Edge(2).hasPitch) << "the last pitched record stays pitched";
  EXPECT_THROW(roof->Edge(4), OdError);
  // A record that belongs to no roof has no outline to take a point from. It reports that and
  // leaves the output alone, hence the recognisable 7, 7, 7.
  kvnDbPitchedRoof::RoofPitchEdge free;
  OdGePoint3d p(7, 7, 7);
  EXPECT_EQ(free.p1(p), eNotApplicable);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(7, 7, 7)));
  // A deviation of zero is refused and the previous value, 5 degrees in radians, stays in force.
  EXPECT_FALSE(roof->setCurveMaxDeviation(0.0, true));
  EXPECT_DOUBLE_EQ(roof->curveMaxDeviation(), M_PI / 36);
}

TEST_F(PitchedRoofTest, GutterHeightRaisesThePlates)
{
  kvnDbPitchedRoofPtr roof = rectangleRoof();
  for (int i = 0; i < 4; ++i)
  {
    kvnDbPitchedRoof::RoofPitchEdge e = roof->Edge(i);
    e.gutterHeight = 1.0;
    roof->setEdge(i, e, false);
  }
  roof->rebuildRoof();
  // Indexing plates[0] below relies on all four segments being pitched. The outline lies at z = 0,
  // so the lowest plate point is the gutter height itself.
  double lowest = 1e300;
  for (int i = 0; i < 4; ++i)
    for (const OdGePoint3d& p : roof->Edge(i).plates[0])
      lowest = std::min(lowest, p.z);
  EXPECT_NEAR(lowest, 1.0, 1e-6);
}

TEST_F(PitchedRoofTest, TransformMovesPlatesWithoutRebuild)
{
  kvnDbPitchedRoofPtr roof = rectangleRoof();
  roof->rebuildRoof();
  const OdGePoint3d before = roof->Edge(0).plates[0][0];
  ASSERT_EQ(roof->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0))), eOk);
  EXPECT_TRUE(roof->Edge(0).plates[0][0].isEqualTo(before + OdGeVector3d(5, 0, 0)));
  // The id is taken while the pointer still holds the roof. Releasing and reopening shows that the
  // moved plates belong to the stored object.
  const OdDbObjectId id = roof->objectId();
  roof.release();
  kvnDbPitchedRoofPtr back = id.safeOpenObject();
  EXPECT_TRUE(back->Edge(0).plates[0][0].isEqualTo(before + OdGeVector3d(5, 0, 0)));
}

TEST_F(PitchedRoofTest, FilingKeepsRecordsAndRefusesDamagedOnes)
{
  kvnDbPitchedRoofPtr roof = rectangleRoof();
  kvnDbPitchedRoof::RoofPitchEdge e = roof->Edge(2);
  e.gutterHeight = 0.5;
  e.slope1 = 0.6;
  e.secondSlope = true;
  e.slope2 = 0.2;
  roof->setEdge(2, e, true);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbPitchedRoofPtr back = refiled<kvnDbPitchedRoof>(roof, type);
    ASSERT_FALSE(back.isNull());
    ASSERT_EQ(back->numEdges(), 4);
    EXPECT_DOUBLE_EQ(back->Edge(2).gutterHeight, 0.5);
    EXPECT_DOUBLE_EQ(back->Edge(2).slope1, 0.6);
    EXPECT_DOUBLE_EQ(back->Edge(2).slope2, 0.2);
    EXPECT_EQ(back->Edge(2).plates.size(), roof->Edge(2).plates.size());
    // The parent must be the roof that was read into, not the one that was written.
    EXPECT_EQ(back->Edge(2).parent, back.get());
  }
  // A negative record count: refused, the roof it was read into stays as it was.
  OdSmartPtr<OdDbTaggedFiler> bad = filer(OdDb::kCopyFiler);
  // The qualified call writes just the spline part, so the roof's own fields can follow by hand up
  // to the bad count of -3.
  roof->kvnDbXSpline::dwgOutFields(bad);
  bad->wrInt32(1);
  bad->wrDouble(0.1);
  bad->wrInt32(-3);
  bad->rewind();
  kvnDbPitchedRoofPtr target = rectangleRoof();
  EXPECT_EQ(target->dwgInFields(bad), eInvalidInput);
  EXPECT_EQ(target->numEdges(), 4);
}

// A rounded outline in a metre and in a millimetre drawing: the outline is
// sampled and solved at metre size in either, so every segment gets the same
// plates and the roof rises a thousand times higher.
TEST_F(PitchedRoofTest, AMillimetreRoofHasTheMetreRoofsPlatesScaled)
{
  const auto roofIn = [this](double unit) {
    kvnDbPitchedRoofPtr roof = kvnDbPitchedRoof::createObject();
    roof->setDatabaseDefaults(m_pDb, false);
    OdGePoint3dArray points;
    for (int i = 0; i <= 8; ++i)
    {
      // The modulo sends i = 8 back to angle 0, so the last point equals the first exactly; the
      // sine of 2 * pi would be off by a rounding error.
      const double a = 2 * M_PI * (i % 8) / 8;
      points.append(OdGePoint3d(8 * unit * std::cos(a), 3 * unit * std::sin(a), 0));
    }
    kvnDbXSpline::fromPassingPoints(points, Ex::Spline, kvnDbXSplinePtr(roof.get()));
    addToModelSpace(roof);
    roof->updateEdges();
    // Every segment with its second slope as it comes: from 4 m up, steeper.
    for (int i = 0; i < roof->numEdges(); ++i)
    {
      kvnDbPitchedRoof::RoofPitchEdge record = roof->Edge(i);
      // The default height follows the drawing unit, 4 in metres and 4000 in millimetres, so
      // INSUNITS has to be set before roofIn is called.
      EXPECT_DOUBLE_EQ(record.slope2Height, 4.0 * unit);
      record.secondSlope = true;
      roof->setEdge(i, record, false);
    }
    roof->rebuildRoof();
    return roof;
  };
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  const kvnDbPitchedRoofPtr metres = roofIn(1.0);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  const kvnDbPitchedRoofPtr millimetres = roofIn(1000.0);
  ASSERT_EQ(millimetres->numEdges(), metres->numEdges());
  int plates = 0;
  for (int i = 0; i < metres->numEdges(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(millimetres->Edge(i).plates.size(), metres->Edge(i).plates.size());
    plates += int(metres->Edge(i).plates.size());
  }
  // Guards the comparison above, which two roofs without plates would also pass.
  EXPECT_GE(plates, metres->numEdges());
  EXPECT_NEAR(highest(millimetres), 1000.0 * highest(metres), 1e-6 * 1000.0 * highest(metres));
}
