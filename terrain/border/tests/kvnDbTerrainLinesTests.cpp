// The constraint curve and the contour line as entities: their parameters,
// the wall they carry, dictionaries, transforms, drawing and filing.
#include "kvnBorderTestFixture.h"

#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbVersion.h"
#include "kvnDbWall.h"
#include "kvnTerrainLineFixture.h"

#include "OdDbTaggedFiler.h"
#include "OdGeMatrix3d.h"
#include "OdGiRecorder.h"

#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Writes the object's whole record through a filer of the given type and returns the bytes.
// readBytes takes the same type and drawing, so a record goes out and comes back under the same
// filing rules.
std::vector<OdUInt8> recordBytes(const OdDbObject* object, OdDb::FilerType type, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, pDb);
  object->dwgOutFields(filer.get());
  return filer->takeData();
}

// A reader that raises instead of answering counts as refusing; raised tells which it did.
OdResult readBytes(OdDbObject* object, const std::vector<OdUInt8>& bytes, OdDb::FilerType type, OdDbDatabase* pDb,
                   bool* raised = nullptr)
{
  // Several callers pass a temporary vector straight from recordBytes or takeData. It lives until
  // the end of the calling expression, so the pointer handed to openForRead stays valid for the
  // whole read.
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, pDb);
  filer->openForRead(bytes.data(), bytes.size());
  // Written before the read starts, so the flag has a value on both paths. A caller can start it
  // at true and still see false after a read that answered normally.
  if (raised)
    *raised = false;
  // Only OdError becomes a result here. Another kind of exception passes through and fails the
  // test instead of counting as a refusal.
  try {
    return object->dwgInFields(filer.get());
  } catch (const OdError& e) {
    if (raised)
      *raised = true;
    // An exception that carries eOk must not look like a successful read, so it is turned into
    // eInvalidInput; other codes pass unchanged.
    return e.code() == eOk ? eInvalidInput : e.code();
  }
}

// Records the drawing of the object and counts ticks by their shape: a filled polygon with exactly
// three points. Lines, open outlines and filled polygons with more corners do not count, so the
// number means ticks only while no wall adds filled triangles of its own.
int filledTriangles(const OdGiDrawable* drawable)
{
  OdGiRecorder recorder;
  recorder.record(drawable);
  // The recording gets a name so that it outlives the loop over its records; a temporary in the
  // range of the loop could be gone before the first pass.
  const OdGiRecordedGeometry recording = recorder.takeRecording();
  int n = 0;
  for (const OdGiRecord r : recording.records())
    n += r.kind == OdGiRecord::kPolygon && r.filled && r.points.size() == 3 ? 1 : 0;
  return n;
}

} // namespace

// One curve goes through a chain of states: no wall, a wall from the dictionary, a wall from the
// 7-value setter, new parameters from the full setter, and the wall switched off. Each step starts
// from what the one before left behind, so the order of the blocks matters.
TEST_F(BorderTest, ConstraintCurveDefaultsAndTheWallOfItsSetters)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  OdGePoint3dArray points = fourPoints();
  // Only x and y grow from metres to millimetres. The heights stay as the fixture gives them,
  // which is why the fourth elevation is still 4.0 further down and not 4000.
  for (OdGePoint3d& p : points)
    p.set(p.x * 1000.0, p.y * 1000.0, p.z);
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb, points);
  EXPECT_EQ(curve->curveType(), kvnDbConstrainCurve::kSingle);
  EXPECT_EQ(curve->curveSide(), kvnDbConstrainCurve::kLeft);
  EXPECT_EQ(curve->wallType(), kvnDbConstrainCurve::kWallNone);
  // The default double line offset is the bare number 1.0 even in a millimetre drawing, and no
  // offsets per point are stored. getParams below nevertheless reports a full list of 1000.0, one
  // for each point.
  EXPECT_EQ(curve->doubleLineOffset(), 1.0);
  EXPECT_TRUE(curve->zOffsets().isEmpty());
  EXPECT_FALSE(curve->getHoleFlag());
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations, offsets, heights;
  kvnPointModeArray modes;
  kvnDbConstrainCurve::ConstrainCurveType type;
  kvnDbConstrainCurve::CCWallType wallType;
  kvnDbConstrainCurve::ConstrainCurveSide side;
  double offset, width, height, top;
  curve->getParams(source, smoothing, elevations, offsets, modes, type, wallType, side, offset, heights, width,
                   height, top);
  // Without a wall: the default wall values in the drawing's unit, one 1 m offset per point.
  ASSERT_EQ(offsets.size(), 4u);
  EXPECT_DOUBLE_EQ(offsets[2], 1000.0);
  // In metres these defaults are 0.3 wide, 2 high and 0.05 for the top, each times 1000 in this
  // drawing.
  EXPECT_DOUBLE_EQ(width, 300.0);
  EXPECT_DOUBLE_EQ(height, 2000.0);
  EXPECT_DOUBLE_EQ(top, 50.0);
  ASSERT_EQ(elevations.size(), 4u);
  EXPECT_DOUBLE_EQ(elevations[3], 4.0);
  EXPECT_FALSE(curve->isMaterialUICollector());
  // Both variables start at the opposite of what is expected, so the checks also prove that
  // getWallWidth writes its two outputs when there is no wall.
  double w = 1.0;
  bool s = true;
  curve->getWallWidth(w, s);
  EXPECT_EQ(w, 0.0);
  EXPECT_FALSE(s);
  // Forwarding without a wall reports success and changes nothing.
  EXPECT_EQ(curve->setGsMarkerMaterial(1, OdDbObjectId()), eOk);
  EXPECT_FALSE(curve->supportGsMarkerMaterial(1));
  EXPECT_TRUE(curve->subentPtr(OdDbFullSubentPath()).isNull());

  // The dictionary's "WallType" alone makes a wall of the default sizes on a curve with offset 0.
  curve->setParametersByDictionary({{QStringLiteral("DoubleLineOffset"), 0.0}, {QStringLiteral("WallType"), 1}});
  // An ASSERT and not an EXPECT, because wall() is dereferenced next and a null pointer there
  // would end the whole test run.
  ASSERT_TRUE(curve->hasWall());
  SWallParameters p = curve->wall()->getParams();
  // These are not the sizes getParams reported without a wall: 400 against 300 for the width and
  // 100 against 50 for the top, with 2000 for the height in both. The two sets of defaults have to
  // stay apart.
  EXPECT_DOUBLE_EQ(p.wallWidth, 400.0);
  EXPECT_DOUBLE_EQ(p.wallHeight, 2000.0);
  EXPECT_DOUBLE_EQ(p.wallTopHeight, 100.0);
  EXPECT_EQ(p.steppedMode, 0);
  EXPECT_TRUE(curve->isMaterialUICollector());
  EXPECT_NE(curve->getMaterialUICollectorNoChecksForRead(), nullptr);

  // The 7-value setter: stepped after on the right, heights all equal to the height.
  curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kRight, kvnDbConstrainCurve::kWallSteppedAfter,
                   500.0, 250.0, 1500.0, 40.0);
  ASSERT_TRUE(curve->hasWall());
  p = curve->wall()->getParams();
  // steppedMode is a number of its own: 2 for stepped after here, 0 for the linear wall further
  // down, and 1 for stepped before in the round trip test. wallSide is true for the right and
  // false for the left.
  EXPECT_EQ(p.steppedMode, 2);
  EXPECT_TRUE(p.wallSide);
  EXPECT_DOUBLE_EQ(p.wallWidth, 250.0);
  EXPECT_DOUBLE_EQ(p.wallHeight, 1500.0);
  EXPECT_DOUBLE_EQ(p.wallTopHeight, 40.0);
  ASSERT_EQ(p.pointHeights.size(), 4u);
  EXPECT_DOUBLE_EQ(p.pointHeights[3], 1500.0);
  // The single offset of the setter is spread over the points: the list, empty until now, holds
  // 500.0 once for each of the four.
  ASSERT_EQ(curve->zOffsets().size(), 4u);
  EXPECT_DOUBLE_EQ(curve->zOffsets()[0], 500.0);
  // The wall's spline is the curve's, heights included.
  OdGePoint3dArray cw, cc;
  for (int i = 0; i < curve->numControlPoints(); ++i) {
    OdGePoint3d a, b;
    curve->getControlPointAt(i, a);
    wallOf(curve)->getControlPointAt(i, b);
    EXPECT_TRUE(a.isEqualTo(b)) << i;
  }
  curve->getWallWidth(w, s);
  EXPECT_DOUBLE_EQ(w, 250.0);
  EXPECT_TRUE(s);

  // The full setter: elevations on each point and its existing handles, nothing past the end.
  OdArray<double> z;
  // Four new heights, one for each point the curve passes through, all different from the
  // fixture's so that an old height left in place would show.
  for (double v : {5.0, 6.0, 7.0, 8.0})
    z.append(v);
  OdArray<double> zo;
  // Deliberately shorter than the number of points. The setter keeps the list as given, so two
  // offsets are found afterwards and not four.
  zo.resize(2, 300.0);
  curve->setParams(kvnLineSourceManualInput, kvnLineDiscontinuous, z, zo, curve->pointModes(),
                   kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kWallLinear, kvnDbConstrainCurve::kLeft, 300.0,
                   OdArray<double>(), 200.0, 1000.0, 30.0, false);
  // Four points give three spans with two handles each: 4 + 3 * 2 = 10 control points.
  ASSERT_EQ(curve->numControlPoints(), 10);
  for (int k = 0; k < 10; ++k) {
    OdGePoint3d c;
    curve->getControlPointAt(k, c);
    // The integer division maps a control point to the point it belongs to: k = 0 and 1 give 0, k
    // = 2, 3 and 4 give 1, k = 5, 6 and 7 give 2, and k = 8 and 9 give 3. So a handle has the
    // height of its own point, and the index never passes the fourth elevation.
    EXPECT_DOUBLE_EQ(c.z, z[(k + 1) / 3]) << k;
  }
  EXPECT_EQ(curve->zOffsets().size(), 2u);
  EXPECT_EQ(curve->wall()->getParams().steppedMode, 0);
  EXPECT_FALSE(curve->wall()->getParams().wallSide);

  // Switched off through the 4-value setter, the wall goes at once.
  curve->setParams(kvnLineSourceManualInput, kvnLineSmoothed, curve->pointModes(), false);
  EXPECT_FALSE(curve->hasWall());
  EXPECT_FALSE(curve->isMaterialUICollector());
  // The curve was double until this setter; losing the wall this way also makes it single again.
  EXPECT_EQ(curve->curveType(), kvnDbConstrainCurve::kSingle);
  // After the switch the offset is 0.0, not the 1.0 a new curve starts with, so the curve is not
  // simply back at its defaults.
  EXPECT_EQ(curve->doubleLineOffset(), 0.0);
  EXPECT_EQ(filledTriangles(curve), 0);
}

// Follows the parameters through a dictionary in both directions, then from a metre drawing to a
// millimetre one, and last through a dictionary that takes the wall away.
TEST_F(BorderTest, ConstraintCurveDictionaryCopyAndTheWallSwitchedOff)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb, fourPoints());
  // Wall keys without "WallType" change nothing.
  curve->setParametersByDictionary({{QStringLiteral("WallWidth"), 0.7}});
  EXPECT_FALSE(curve->hasWall());
  curve->setParametersByDictionary({{QStringLiteral("ConstrainCurveType"), 1},
                                    {QStringLiteral("ConstrainCurveSide"), 1},
                                    {QStringLiteral("ZOffsets"), QVariantList{0.5, 0.6, 0.7, 0.8}},
                                    {QStringLiteral("WallType"), 2},
                                    {QStringLiteral("WallWidth"), 0.7}});
  ASSERT_TRUE(curve->hasWall());
  const SWallParameters p = curve->wall()->getParams();
  EXPECT_DOUBLE_EQ(p.wallWidth, 0.7);
  // A "WallType" of 2 gives steppedMode 0, as the value 1 did in the test above, so the
  // dictionary's number must not be handed on as steppedMode.
  EXPECT_EQ(p.steppedMode, 0);
  ASSERT_EQ(p.pointHeights.size(), 4u);
  // The heights of this wall come from "ZOffsets", point by point: the second entry is 0.6 and so
  // is the second height. With the 7-value setter above they all equalled the one wall height.
  EXPECT_DOUBLE_EQ(p.pointHeights[1], 0.6);
  const QMap<QString, QVariant> dict = curve->getParametersDictionary();
  EXPECT_EQ(dict.value(QStringLiteral("EntityType")).toString(), QStringLiteral("ConstrainCurve"));
  EXPECT_EQ(dict.value(QStringLiteral("ConstrainCurveType")).toInt(), 1);
  EXPECT_EQ(dict.value(QStringLiteral("WallType")).toInt(), 2);
  EXPECT_DOUBLE_EQ(dict.value(QStringLiteral("WallWidth")).toDouble(), 0.7);
  EXPECT_EQ(dict.value(QStringLiteral("ZOffsets")).toList().size(), 4);

  // Copied into a millimetre drawing's curve: the distances converted once, no wall copied.
  OdDbDatabasePtr pMm = newDrawing();
  pMm->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbConstrainCurvePtr other = lineIn<kvnDbConstrainCurve>(pMm, fourPoints());
  // Set before the copy, since a new curve has the flag off; only then does the check on the other
  // curve show that the copy carried it over.
  curve->setHoleFlag(true);
  EXPECT_TRUE(other->copyParametersFrom(curve));
  EXPECT_TRUE(other->getHoleFlag());
  EXPECT_EQ(other->curveType(), kvnDbConstrainCurve::kDouble);
  // 0.8 m becomes 800 mm. The same value is checked again after the refused copies, where another
  // conversion would show as 800000.
  EXPECT_DOUBLE_EQ(other->zOffsets()[3], 800.0);
  EXPECT_FALSE(other->hasWall());
  // From a contour line: false, nothing changed.
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb, fourPoints());
  EXPECT_FALSE(other->copyParametersFrom(line));
  EXPECT_FALSE(line->copyParametersFrom(other));
  EXPECT_DOUBLE_EQ(other->zOffsets()[3], 800.0);

  // "None" through the dictionary releases the wall.
  curve->setParametersByDictionary({{QStringLiteral("WallType"), 0}});
  EXPECT_FALSE(curve->hasWall());
}

// A wall that was scaled has to be built again, which the curve asks for with a posted command.
// Moving and turning must not post one, nor must scaling a curve that has no wall.
TEST_F(BorderTest, TransformsPostARebuildOnlyWhenTheyScaleAWall)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb, fourPoints());
  kvnDbConstrainCurvePtr bare = lineIn<kvnDbConstrainCurve>(pDb, fourPoints());
  curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallLinear, 1.0,
                   0.3, 1.0, 0.05);
  // Setting up the wall may have posted commands of its own. Both sources are emptied first, so
  // that what is found later comes from the transforms alone.
  takeCalls("postCommand");
  takeQueued();
  // Takes what was posted and what is still queued in one go. Each call empties both, so a check
  // sees only what happened since the call before it.
  const auto posted = [&]() { return takeCalls("postCommand") + takeQueued(); };
  curve->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  curve->transformBy(OdGeMatrix3d::rotation(0.3, OdGeVector3d::kZAxis));
  EXPECT_TRUE(posted().filter(QStringLiteral("InvalidateEntity")).isEmpty());
  OdGePoint3d c, w;
  // Control point 3 is the second point of the curve. After the move and the turn it must be in
  // the same place on the curve and on its wall, which shows that the wall is transformed along
  // with its carrier.
  curve->getControlPointAt(3, c);
  wallOf(curve)->getControlPointAt(3, w);
  EXPECT_TRUE(c.isEqualTo(w));
  bare->transformBy(OdGeMatrix3d::scaling(2.0));
  EXPECT_TRUE(posted().filter(QStringLiteral("InvalidateEntity")).isEmpty());
  curve->transformBy(OdGeMatrix3d::scaling(2.0));
  const QStringList lines = posted().filter(QStringLiteral("InvalidateEntity"));
  ASSERT_EQ(lines.size(), 1);
  // The request names its target by class and handle at the end of the line, so it is tied to this
  // curve and not to the bare one.
  EXPECT_TRUE(lines.first().endsWith(QStringLiteral("_kvnDbConstrainCurve_") + curve->objectId().getHandle().ascii().toQString()));
  // A unit change converts the offsets once.
  pDb->setINSUNITS(OdDb::kUnitsCentimeters);
  // The unit change is noticed at the next transform, even one that moves nothing. The second
  // identity shows that the conversion is not repeated: 1.0 becomes 100.0 and would be 10000.0
  // after two rounds. The earlier scaling by 2 did not touch the offset either, or it would be
  // 200.0 here.
  curve->transformBy(OdGeMatrix3d::kIdentity);
  curve->transformBy(OdGeMatrix3d::kIdentity);
  EXPECT_DOUBLE_EQ(curve->doubleLineOffset(), 100.0);
  EXPECT_DOUBLE_EQ(curve->zOffsets()[0], 100.0);
}

// Checks the number, the spacing and the place of the ticks of a double line on straight lines, on
// an arc and at both extremes of length. The curves here have no wall, so the filled triangles
// counted are ticks.
TEST_F(BorderTest, DoubleLinesDrawTicksAtTheirSpacing)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  OdDbDatabasePtr millimetres = newDrawing();
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  // Lengths in metres; unit: drawing units per metre.
  struct Case { double length; int ticks; double unit; };
  // Every 20 m on 300 m, every 50 m (the cap, in the drawing's unit) on 1000 m; c < L counts the ticks.
  for (const Case& c : {Case{300.0, 14, 1.0}, Case{1000.0, 19, 1.0}, Case{1000.0, 19, 1000.0}}) {
    SCOPED_TRACE(testing::Message() << c.length << " m, " << c.unit << " units per metre");
    // The unit comes from the literals in the table, so comparing with 1.0 is exact. Both drawings
    // are held outside the loop and outlive the plain pointer.
    OdDbDatabase* db = c.unit == 1.0 ? pDb.get() : millimetres.get();
    const double length = c.length * c.unit;
    kvnDbConstrainCurvePtr curve =
      lineIn<kvnDbConstrainCurve>(db, pointsAt({OdGePoint3d(0, 0, 0), OdGePoint3d(length, 0, 0)}));
    // A new curve is single, and a single line has no ticks; they appear only after the setter
    // below makes it double.
    EXPECT_EQ(filledTriangles(curve), 0);
    curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallNone,
                     1.0 * c.unit, 0.3 * c.unit, 1.0 * c.unit, 0.05 * c.unit);
    // Worked in metres first and then turned into drawing units. 300 / 15 = 20 puts ticks at 20 to
    // 280, which is 14. 1000 / 15 = 66.7 is cut to 50 and gives 50 to 950, which is 19. In
    // millimetres the same line has a spacing of 50000.
    const double spacing = std::min(50.0, c.length / 15.0) * c.unit;
    EXPECT_NEAR(kvnDbWallCarrier::tickSpacing(db, length), spacing, 1e-9 * spacing);
    OdGiRecorder recorder;
    recorder.record(curve);
    const OdGiRecordedGeometry recording = recorder.takeRecording();
    int n = 0;
    for (const OdGiRecord r : recording.records()) {
      if (r.kind != OdGiRecord::kPolygon || !r.filled)
        continue;
      ++n;
      // The apex a tenth of the spacing to the left of the line, not hundreds of units off.
      EXPECT_NEAR(r.points[0].y, 0.1 * spacing, 1e-6 * c.unit);
    }
    EXPECT_EQ(n, c.ticks);
  }
  // Along a half circle of radius 100 the ticks keep their spacing on the arc
  // (each turned by half the bend from the last), each apex a tenth of the
  // spacing inside the curve.
  OdGePoint3dArray arc;
  // Thirteen points, 15 degrees apart, run counterclockwise from (100, 0) to (-100, 0). The left
  // side of the curve therefore faces the centre, and that is why the apexes are expected inside
  // the circle.
  for (int k = 0; k <= 12; ++k)
    arc.push_back(OdGePoint3d(100.0 * std::cos(M_PI * k / 12.0), 100.0 * std::sin(M_PI * k / 12.0), 0.0));
  kvnDbConstrainCurvePtr bend = lineIn<kvnDbConstrainCurve>(pDb, arc);
  bend->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallNone, 1.0, 0.3,
                  1.0, 0.05);
  double end = 0.0, length = 0.0;
  // The arc length is taken from the curve itself and not from the formula for a half circle,
  // since the spline through the points only approximates one. It comes to about 314, so the
  // spacing is about 20.9.
  ASSERT_EQ(bend->getEndParam(end), eOk);
  ASSERT_EQ(bend->getDistAtParam(end, length), eOk);
  const double s = kvnDbWallCarrier::tickSpacing(pDb, length);
  OdGiRecorder recorder;
  recorder.record(bend);
  const OdGiRecordedGeometry recording = recorder.takeRecording();
  std::vector<double> angles;
  for (const OdGiRecord r : recording.records())
    if (r.kind == OdGiRecord::kPolygon && r.filled) {
      const OdGeVector3d apex = r.points[0].asVector();
      // The circle is centred on the origin, so the length of the apex vector is its radius: 100
      // less a tenth of the spacing, or about 97.9.
      EXPECT_NEAR(apex.length(), 100.0 - 0.1 * s, 0.02 * s);
      angles.push_back(std::atan2(apex.y, apex.x));
    }
  // Fifteen spacings leave fourteen ticks between the ends. The loop below would pass on an empty
  // list, so the count has to be settled first.
  ASSERT_EQ(angles.size(), 14u);
  // Angle times radius is the distance along the arc, so tick k should be k + 1 spacings from the
  // start. This relies on the ticks being recorded in the order they lie on the curve. The last
  // one is at 14/15 of the half turn, short of the angle where atan2 would jump.
  for (size_t k = 0; k < angles.size(); ++k)
    EXPECT_NEAR(100.0 * angles[k], s * (k + 1), 0.03 * s) << k;
  // A line of a thousand kilometres draws no more than the cap.
  kvnDbConstrainCurvePtr far =
    lineIn<kvnDbConstrainCurve>(pDb, pointsAt({OdGePoint3d(0, 0, 0), OdGePoint3d(1e6, 0, 0)}));
  far->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallNone, 1.0, 0.3,
                 1.0, 0.05);
  // One below kMaxTicks, in step with the cases above: the number of spacings is one more than the
  // number of ticks between the ends.
  EXPECT_EQ(filledTriangles(far), kvnDbWallCarrier::kMaxTicks - 1);
  // A curve of no length, or shorter than 1e-9 units, draws no tick and ends.
  for (double length : {0.0, 5e-10}) {
    SCOPED_TRACE(length);
    // 1 + 5e-10 is still a different double from 1, so the second case really has a length and is
    // not a repeat of the first.
    kvnDbContourLinePtr dot =
      lineIn<kvnDbContourLine>(pDb, pointsAt({OdGePoint3d(1, 1, 0), OdGePoint3d(1 + length, 1, 0)}));
    kvnDbContourLine::WallType none = kvnDbContourLine::kWallNone;
    dot->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kRight, 0.0, 1.0, none,
                   0.3, 1.0, 0.05);
    // Getting this far already proves something: with a spacing of zero, a loop that steps along
    // the line by the spacing would never reach its end.
    EXPECT_EQ(filledTriangles(dot), 0);
  }
}

// A contour line has one level for all its points. The level is a field of its own, and the test
// follows how it relates to the points, to the wall and to the two dictionary keys that can set
// it.
TEST_F(BorderTest, ContourLineLevelWallAndDictionary)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb, fourPoints());
  // The level of a new line is 0.0 although the points it was made from have heights of their own,
  // the fourth one 4.0. It is not derived from them.
  EXPECT_EQ(line->getElevation(), 0.0);
  EXPECT_EQ(line->doubleLineOffset(), 0.0);
  EXPECT_FALSE(line->hasWall());
  kvnDbContourLine::WallType wallType = kvnDbContourLine::kWallNone;
  line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kSingle, kvnDbContourLine::kLeft, 12.5, 0.0, wallType,
                  0.3, 1.0, 0.05);
  // The handles are checked along with the points, because a handle left at its old height would
  // bend the line off its level.
  for (int k = 0; k < line->numControlPoints(); ++k) {
    OdGePoint3d c;
    line->getControlPointAt(k, c);
    EXPECT_DOUBLE_EQ(c.z, 12.5) << k;
  }
  EXPECT_DOUBLE_EQ(line->getElevation(), 12.5);

  // The wall stands on the lower level and starts |offset| high (2 m without an offset).
  struct Case { double offset; double height; double level; };
  // With the line at 10.0, an offset of -1.5 puts the second line at 8.5, so the wall stands there
  // and reaches up to 10.0. With +1.5 the line itself is the lower one and the wall goes from 10.0
  // to 11.5. With 0.0 the wall stands at 10.0 and has the 2 m default height.
  for (const Case& c : {Case{-1.5, 1.5, 8.5}, Case{1.5, 1.5, 10.0}, Case{0.0, 2.0, 10.0}}) {
    SCOPED_TRACE(c.offset);
    kvnDbContourLinePtr l = lineIn<kvnDbContourLine>(pDb, fourPoints());
    l->setParametersByDictionary({{QStringLiteral("Elevation"), 10.0},
                                  {QStringLiteral("DoubleLineOffset"), c.offset},
                                  {QStringLiteral("WallType"), 1}});
    ASSERT_TRUE(l->hasWall());
    EXPECT_DOUBLE_EQ(l->wall()->getParams().wallHeight, c.height);
    OdGePoint3d w;
    wallOf(l)->getControlPointAt(2, w);
    EXPECT_DOUBLE_EQ(w.z, c.level);
    double width = 0.0;
    bool side = true;
    l->getWallWidth(width, side);
    // The dictionary gives no width, so this is its default of 0.4 m, the same size as the 400
    // found in the millimetre drawing of the first test.
    EXPECT_DOUBLE_EQ(width, 0.4);
  }
  // The older key wins.
  line->setParametersByDictionary({{QStringLiteral("Evalation"), 3.0}, {QStringLiteral("Elevation"), 4.0}});
  EXPECT_DOUBLE_EQ(line->getElevation(), 3.0);
  OdGePoint3d c;
  line->getControlPointAt(1, c);
  EXPECT_DOUBLE_EQ(c.z, 3.0);
  // A move lifts the points, not the level; the next setter puts them back.
  line->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 5)));
  // The points stood at 3.0 and were lifted by 5, hence 8.0, while getElevation still answers 3.0.
  // From here until the next setter the stored level and the points disagree.
  line->getControlPointAt(1, c);
  EXPECT_DOUBLE_EQ(c.z, 8.0);
  EXPECT_DOUBLE_EQ(line->getElevation(), 3.0);
  // An empty dictionary changes no parameter but still applies the stored ones, which is enough to
  // bring the points from 8.0 back to 3.0.
  line->setParametersByDictionary({});
  line->getControlPointAt(1, c);
  EXPECT_DOUBLE_EQ(c.z, 3.0);
  const QMap<QString, QVariant> dict = line->getParametersDictionary();
  EXPECT_EQ(dict.value(QStringLiteral("EntityType")).toString(), QStringLiteral("ContourLine"));
  EXPECT_DOUBLE_EQ(dict.value(QStringLiteral("Elevation")).toDouble(), 3.0);
  // A line without a wall leaves the wall sizes out of the dictionary altogether, so a reader has
  // to test for the key before using it.
  EXPECT_FALSE(dict.contains(QStringLiteral("WallWidth")));
}

// The first half reads records into new objects that belong to no drawing, one filer type at a
// time; the second half saves a real drawing and reads it back. The values set here differ from
// the defaults, so that a field lost on the way shows.
TEST_F(BorderTest, TerrainLinesRoundTripWithTheirWallsThroughEveryFiler)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb, fourPoints());
  curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kRight, kvnDbConstrainCurve::kWallSteppedBefore,
                   0.8, 0.25, 1.2, 0.04);
  curve->setHoleFlag(true);
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb, fourPoints());
  kvnDbContourLine::WallType wallType = kvnDbContourLine::kWallLinear;
  line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kLeft, 4.0, -1.0, wallType,
                  0.3, 1.0, 0.05);
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler}) {
    SCOPED_TRACE(int(type));
    kvnDbConstrainCurvePtr c = kvnDbConstrainCurve::createObject();
    ASSERT_EQ(readBytes(c, recordBytes(curve, type, pDb), type, pDb), eOk);
    EXPECT_EQ(c->curveSide(), kvnDbConstrainCurve::kRight);
    // The number of control points belongs to the spline under the curve, so this covers the base
    // part of the record along with the curve's own fields.
    EXPECT_EQ(c->numControlPoints(), curve->numControlPoints());
    ASSERT_TRUE(c->hasWall());
    EXPECT_EQ(c->wall()->getParams().steppedMode, 1);
    EXPECT_TRUE(c->getHoleFlag());
    EXPECT_EQ(c->zOffsets().size(), 4u);
    // Read again, the record is the same.
    kvnDbConstrainCurvePtr again = kvnDbConstrainCurve::createObject();
    // The comparison is between two objects that were both read from a record and stand outside
    // the drawing, not with the original curve that lives in it.
    ASSERT_EQ(readBytes(again, recordBytes(c, type, pDb), type, pDb), eOk);
    EXPECT_TRUE(recordBytes(again, type, pDb) == recordBytes(c, type, pDb));
    kvnDbContourLinePtr l = kvnDbContourLine::createObject();
    ASSERT_EQ(readBytes(l, recordBytes(line, type, pDb), type, pDb), eOk);
    EXPECT_EQ(l->lineType(), kvnDbContourLine::kDouble);
    ASSERT_TRUE(l->hasWall());
    EXPECT_DOUBLE_EQ(l->getElevation(), 4.0);
    EXPECT_DOUBLE_EQ(l->doubleLineOffset(), -1.0);
  }
  // Through a drawing file.
  const OdDbObjectId curveId = curve->objectId(), lineId = line->objectId();
  // Both objects are let go before the drawing is saved. Their ids had to be taken first, as the
  // pointers are empty afterwards.
  curve.release();
  line.release();
  OdDbDatabasePtr pRead = savedAndRead(pDb, "lines.dwg");
  ASSERT_FALSE(pRead.isNull());
  // An id is valid only within its own database. The handle is what survives in the file, so the
  // object is looked up by it in the drawing that was read.
  kvnDbConstrainCurvePtr c = kvnDbConstrainCurve::cast(pRead->getOdDbObjectId(curveId.getHandle()).safeOpenObject().get());
  ASSERT_FALSE(c.isNull());
  ASSERT_TRUE(c->hasWall());
  EXPECT_DOUBLE_EQ(c->wall()->getParams().wallWidth, 0.25);
  kvnDbContourLinePtr l = kvnDbContourLine::cast(pRead->getOdDbObjectId(lineId.getHandle()).safeOpenObject().get());
  ASSERT_FALSE(l.isNull());
  EXPECT_EQ(l->lineType(), kvnDbContourLine::kDouble);
  EXPECT_TRUE(l->hasWall());
}

// Builds records field by field, so that layouts the current writer does not produce, and damaged
// ones, can be fed to the readers. The rule tested throughout is all or nothing: a refused record
// leaves the object as it was.
TEST_F(BorderTest, TerrainLineRecordsOfOlderLayoutsAndDamagedOnes)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb, fourPoints());
  curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallLinear, 0.8,
                   0.25, 1.2, 0.04);
  // Curve records written by hand: the version decides which trailing groups are read.
  const auto curveRecord = [&](int version, bool versionFirst, OdInt16 count, bool wall) {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    // The frozen layout has the version in front of the spline, the current one behind it. Exactly
    // one of the two conditions holds, so the version is written once.
    if (versionFirst)
      f->wrInt32(version);
    // The qualified call writes only the spline part. A plain call would reach the curve's own
    // override and add the very fields that are written by hand below.
    curve->kvnDbXSpline::dwgOutFields(f.get());
    if (!versionFirst)
      f->wrInt32(version);
    for (int v : {0, 1, 3, 1, 1})
      f->wrInt8(OdInt8(v));
    f->wrDouble(0.5);
    f->wrBool(true);
    f->wrBool(wall);
    if (wall)
      wallOf(curve)->dwgOutFields(f.get());
    // Trailing groups build up with the version: version 2 adds the unit transform, version 3 the
    // offsets as well. They follow the wall, so a reader that loses its place in the wall reads
    // these wrongly too.
    if (version > 1)
      kvnFieldEntityUnitTransform().dwgOutFields(f.get());
    if (version > 2) {
      // The count is written as the case asks, but two values follow in any case. A count of 40
      // therefore promises more than the record holds, and a count of -1 is no length at all.
      f->wrInt16(count);
      for (int i = 0; i < 2; ++i)
        f->wrDouble(0.1 * (i + 1));
    }
    return f->takeData();
  };
  struct Case { const char* name; int version; bool frozen; OdInt16 count; bool ok; size_t offsets; };
  // The last column tells where the offsets came from. 2 means they were read from the record, 4
  // that the target still has those it was given beforehand. Version 2 is accepted and yet keeps
  // 4, because its record has no such group.
  const Case cases[] = {
    {"version 3", 3, false, 2, true, 2},
    {"version 2 keeps the offsets", 2, false, 0, true, 4},
    {"frozen layout", 3, true, 2, true, 2},
    {"frozen layout, newer version", 4, true, 2, false, 4},
    {"newer version", 4, false, 2, false, 4},
    {"count beyond the record", 3, false, 40, false, 4},
    {"negative count", 3, false, -1, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A frozen case reads into a new drawing that never gets the version stamp, while the others
    // share the stamped one. The stamp is how the reader knows which of the two layouts to expect.
    OdDbDatabasePtr pFile = c.frozen ? newDrawing() : pDb;
    if (!c.frozen)
      stampKvnDbVersion(pDb);
    kvnDbConstrainCurvePtr target = lineIn<kvnDbConstrainCurve>(pFile, fourPoints(), false);
    // Four offsets of 9.0 are put in place before the read, so that offsets kept and offsets read
    // can be told apart by their number.
    target->setParametersByDictionary({{QStringLiteral("ZOffsets"), QVariantList{9.0, 9.0, 9.0, 9.0}}});
    // The wall's own record follows its layout of the drawing: left out of the frozen one.
    bool raised = true;
    const OdResult res =
      readBytes(target, curveRecord(c.version, c.frozen, c.count, !c.frozen), OdDb::kFileFiler, pFile, &raised);
    EXPECT_EQ(res == eOk, c.ok) << res;
    EXPECT_FALSE(raised) << "a damaged record is answered, not raised";
    EXPECT_EQ(target->zOffsets().size(), c.offsets);
    // In the cases with a bad count the wall and the flags come before the fault and read well.
    // They must still not appear on the target, so a reader has to hold what it has read until the
    // last group is accepted.
    EXPECT_EQ(target->hasWall(), c.ok && !c.frozen);
    EXPECT_EQ(target->getHoleFlag(), c.ok);
  }
  // A nested wall that fails refuses the curve with nothing kept, though the curve's own fields after it read well.
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    curve->kvnDbXSpline::dwgOutFields(f.get());
    f->wrInt32(3);
    for (int v : {0, 1, 3, 1, 1})
      f->wrInt8(OdInt8(v));
    f->wrDouble(0.5);
    f->wrBool(true);
    f->wrBool(true);
    // Again only the spline part is written, and a bare 99 follows where the wall's own fields
    // would begin. The wall refuses this, while the groups behind it are complete for version 3.
    wallOf(curve)->kvnDbXSpline::dwgOutFields(f.get());
    f->wrInt32(99);
    kvnFieldEntityUnitTransform().dwgOutFields(f.get());
    f->wrInt16(1);
    f->wrDouble(0.1);
    kvnDbConstrainCurvePtr target = kvnDbConstrainCurve::createObject();
    // Only a refusal is asked for, not a particular code, so the reader is free to pass on
    // whatever the wall answered.
    EXPECT_NE(readBytes(target, f->takeData(), OdDb::kFileFiler, pDb), eOk);
    EXPECT_FALSE(target->hasWall());
    EXPECT_FALSE(target->getHoleFlag());
  }
  // Contour line records: without the marker the first byte is the wall type and no unit transform follows.
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb, fourPoints());
  kvnDbContourLine::WallType linear = kvnDbContourLine::kWallLinear;
  line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kLeft, 7.0, 0.5, linear,
                  0.3, 1.0, 0.05);
  // The four ways a record can end: no wall, a complete one, one that fails in its own fields, and
  // a record that stops before the flag telling whether a wall follows.
  enum Wall { kNoWall, kWholeWall, kBrokenWall, kCutShort };
  struct LineCase { const char* name; bool marker; OdInt32 version; Wall wall; bool ok; };
  const LineCase lineCases[] = {
    {"without the marker", false, 0, kNoWall, true},
    {"version 2 with its wall", true, 2, kWholeWall, true},
    {"newer version", true, 3, kNoWall, false},
    {"negative version", true, -1, kNoWall, false},
    {"a nested wall that fails", true, 2, kBrokenWall, false},
    {"cut short after its levels", true, 2, kCutShort, false},
  };
  for (const LineCase& c : lineCases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    line->kvnDbXSpline::dwgOutFields(f.get());
    if (c.marker) {
      // The reader tells the two layouts apart by this first byte alone. The marker must therefore
      // never equal the number of a wall type, or an old record would be taken for a new one.
      f->wrInt8(kvnDbContourLine::kMarker);
      f->wrInt32(c.version);
    }
    f->wrInt8(OdInt8(c.wall == kNoWall ? 0 : 1));
    f->wrInt8(1);
    f->wrInt8(1);
    f->wrDouble(7.0);
    f->wrDouble(0.5);
    // The record that is cut short ends after its two doubles: the flag, the wall and the unit
    // transform are all absent, although its first byte announces a wall.
    if (c.wall != kCutShort)
      f->wrBool(c.wall != kNoWall);
    if (c.wall == kWholeWall)
      wallOf(line)->dwgOutFields(f.get());
    if (c.wall == kBrokenWall) {
      wallOf(line)->kvnDbXSpline::dwgOutFields(f.get());
      f->wrInt32(99);
    }
    // After a wall that fails, the line's own fields would read well.
    if (c.marker && c.wall != kCutShort)
      kvnFieldEntityUnitTransform().dwgOutFields(f.get());
    kvnDbContourLinePtr target = kvnDbContourLine::createObject();
    const OdResult res = readBytes(target, f->takeData(), OdDb::kFileFiler, pDb);
    EXPECT_EQ(res == eOk, c.ok) << res;
    // Refused: the line keeps its own fields.
    EXPECT_DOUBLE_EQ(target->getElevation(), c.ok ? 7.0 : 0.0);
    // After a refusal the target shows the values of a newly created line, single and at level
    // 0.0. The records themselves say double and 7.0, so a field taken over too early would be
    // caught here.
    EXPECT_EQ(target->lineType(), c.ok ? kvnDbContourLine::kDouble : kvnDbContourLine::kSingle);
    EXPECT_EQ(target->hasWall(), c.ok && c.wall == kWholeWall);
  }
}

// The owner is asked for before and after the curve gets a wall, and the answer must stay the
// same, because objects placed on the wall are tied to the entity in the drawing.
TEST_F(BorderTest, ObjectsPlacedOnACarriedWallFindTheCurveAsTheirOwner)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbConstrainCurvePtr curve = lineIn<kvnDbConstrainCurve>(pDb, fourPoints());
  EXPECT_EQ(curve->pom_getOwnerObjectId(), curve->objectId());
  curve->setParams(kvnDbConstrainCurve::kSingle, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallLinear, 1.0,
                   0.3, 1.0, 0.05);
  // The wall is in no drawing: the owner is the curve, not the wall's null id.
  EXPECT_FALSE(curve->pom_getOwnerObjectId().isNull());
  EXPECT_EQ(curve->pom_getOwnerObjectId(), curve->objectId());
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb, fourPoints());
  EXPECT_EQ(line->pom_getOwnerObjectId(), line->objectId());
}

namespace {

// Height of the finished terrain at a place, or a value far below any expected here if the query
// does not supply one. The border is open only within the one statement, so a later rebuild can
// open it for writing.
double terrainHeight(const OdDbObjectId& borderId, double x, double y, bool* found = nullptr)
{
  double z = -1000.0;
  const bool ok = kvnDbBorder::cast(borderId.safeOpenObject().get())->getElevation(x, y, z, false);
  if (found)
    *found = ok;
  return z;
}

void rebuildTerrain(const OdDbObjectId& borderId)
{
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
}

} // namespace

// Builds a terrain from a double contour line with a wall, a double constraint curve and a hole,
// then samples heights at chosen places. After a change of offset it builds and samples again.
TEST_F(BorderTest, TheTerrainTakesTheSecondLinesAndTheHoleOfTheCurves)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(40.0), true);
  // A double contour line at level 2 with its second line 1 higher, a wall 1 wide beside it.
  kvnDbContourLinePtr line =
    lineIn<kvnDbContourLine>(pDb, pointsAt({OdGePoint3d(5, 20, 0), OdGePoint3d(20, 20, 0), OdGePoint3d(35, 20, 0)}));
  kvnDbContourLine::WallType linear = kvnDbContourLine::kWallLinear;
  // The level is 2.0 and the offset 1.0, so the second line lies at 3.0; those are the two heights
  // looked for after the build.
  line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kLeft, 2.0, 1.0, linear, 1.0,
                  1.0, 0.05);
  // A double constraint curve at height 1, its second line 0.5 higher.
  kvnDbConstrainCurvePtr curve =
    lineIn<kvnDbConstrainCurve>(pDb, pointsAt({OdGePoint3d(5, 32, 1), OdGePoint3d(20, 32, 1), OdGePoint3d(35, 32, 1)}));
  curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallNone, 0.5,
                   0.3, 1.0, 0.05);
  // A closed hole curve.
  kvnDbConstrainCurvePtr hole = lineIn<kvnDbConstrainCurve>(
    pDb, pointsAt({OdGePoint3d(5, 5, 0), OdGePoint3d(10, 5, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(5, 10, 0),
                   OdGePoint3d(5, 5, 0)}));
  // One mode for each point, the repeated closing point included, hence five for a square with
  // four corners.
  hole->setPointModes(kvnPointModeArray(5, kvnOdDbSplineStaticEx::Sharp), true);
  hole->setHoleFlag(true);
  const OdDbObjectId curveId = curve->objectId();
  // The three lines are closed before the build, so that it finds them finished and free to open.
  // The id of the curve was kept, as it is changed once more below.
  line.release();
  curve.release();
  hole.release();
  rebuildTerrain(borderId);
  // The raised copy of the contour line stays where the line runs; the line itself moves aside at its level.
  EXPECT_NEAR(terrainHeight(borderId, 20.0, 20.0), 3.0, 1e-6);
  // The wall is 1 wide, so the samples are taken 0.95 away, just short of its width. Taking the
  // lower of both sides spares the test from knowing to which side the line moves.
  const double aside = std::min(terrainHeight(borderId, 20.0, 20.95), terrainHeight(borderId, 20.0, 19.05));
  EXPECT_NEAR(aside, 2.0, 1e-6);
  // Looks on the curve and closely on either side of it and takes the highest, so the answer does
  // not depend on where exactly the second line runs. It is a lambda because it is needed again
  // after the second build.
  const auto curveSecond = [&]() {
    return std::max({terrainHeight(borderId, 20.0, 32.0), terrainHeight(borderId, 20.0, 32.285),
                     terrainHeight(borderId, 20.0, 31.715)});
  };
  // The lifted copy is sampled along the curve: near its height, not on it.
  EXPECT_NEAR(curveSecond(), 1.5, 0.05);
  // Starts at true, so the check below proves that the query wrote false. The place is the middle
  // of the hole, which spans 5 to 10 in both directions; the one after it lies outside the hole
  // but inside the border.
  bool found = true;
  terrainHeight(borderId, 7.5, 7.5, &found);
  EXPECT_FALSE(found);
  terrainHeight(borderId, 30.0, 10.0, &found);
  EXPECT_TRUE(found);
  // A new offset changes the terrain at the next build.
  {
    // The braces close the curve before the terrain is built again.
    kvnDbConstrainCurvePtr c = kvnDbConstrainCurve::cast(curveId.safeOpenObject(OdDb::kForWrite).get());
    c->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallNone, 1.0, 0.3,
                 1.0, 0.05);
    // The offsets of the three points are given explicitly, so the test does not lean on the
    // setter to replace a list that is already filled.
    c->setParametersByDictionary({{QStringLiteral("ZOffsets"), QVariantList{1.0, 1.0, 1.0}}});
  }
  rebuildTerrain(borderId);
  // The curve is at height 1 and its offset is now 1.0 instead of 0.5, so the second line rises
  // from 1.5 to 2.0.
  EXPECT_NEAR(curveSecond(), 2.0, 0.05);
}

// A carrier without a wall has no material collector but still accepts a material. With a wall,
// the questions about materials and extents are answered by the wall, and the test compares the
// two answers directly.
TEST_F(BorderTest, MaterialsAndSubEntitiesGoToTheCarriedWall)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(pDb, fourPoints());
  EXPECT_EQ(line->getMaterialUICollecorForRead(), nullptr);
  EXPECT_EQ(line->setMaterial(OdDbObjectId()), eOk);
  kvnDbContourLine::WallType linear = kvnDbContourLine::kWallLinear;
  line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kLeft, 1.0, 1.0, linear, 0.3,
                  1.0, 0.05);
  line->build();
  ASSERT_TRUE(line->hasWall());
  // A plain pointer into the line, good only as long as the line keeps this wall. No setter is
  // called after this point.
  const kvnDbWall* wall = wallOf(line);
  // Compares addresses: the line must hand out the wall's own collector, not one with equal
  // contents.
  EXPECT_EQ(line->getMaterialUICollecorForRead(), &wall->getMaterialUICollector());
  // The answers are compared with the wall's and not with fixed values, so the check holds for a
  // marker the wall knows as well as for one it does not.
  for (OdGsMarker marker : {OdGsMarker(1), OdGsMarker(2), OdGsMarker(99)}) {
    EXPECT_EQ(line->supportGsMarkerMaterial(marker), wall->supportGsMarkerMaterial(marker));
    EXPECT_EQ(line->getGsMarkerMaterial(marker), wall->getGsMarkerMaterial(marker));
  }
  // The line's extents are the wall's.
  OdGeExtents3d lineExtents, wallExtents;
  ASSERT_EQ(line->getGeomExtents(lineExtents), eOk);
  ASSERT_EQ(wall->getGeomExtents(wallExtents), eOk);
  EXPECT_TRUE(lineExtents.minPoint().isEqualTo(wallExtents.minPoint()));
  // The lowest elevation is taken from the wall's extents too, so it follows the wall's foot.
  EXPECT_DOUBLE_EQ(line->getMinElevation(), wallExtents.minPoint().z);
}
