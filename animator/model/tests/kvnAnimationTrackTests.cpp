// Animation tracks: evaluation per millisecond, the matrix blend, the spline
// path, the transform order, resizing, types and item signals.
#include "kvnAnimationTesting.h"
#include "kvnAnimationTrack.h"

#include "OdDbSpline.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace
{
// Adds nothing to its base; it gives these tests their suite name and the running platform.
class AnimationTrack : public kvnAnimationRuntimeTest
{
};

const double kPi = 3.14159265358979323846;

// The blend the track uses, reachable from a test.
class BlendingTrack : public kvnAnimationTrack
{
public:
  using kvnAnimationTrack::interpolateMatrices;
};

// Appends an item and hands it back without keys, whatever setting the type may have put there.
// The reference points into the track's own storage, so use it up before the next item is added,
// inserted or removed.
kvnAnimationItem& addItem(kvnAnimationTrack& track, kvnAnimationItem::AnimationType type)
{
  track.addElement();
  kvnAnimationItem& item = track.elementAt(track.numElements() - 1);
  item.setAnimationType(type, OdGePoint3d());
  item.clearValues();
  return item;
}

// The name is what computeValueAtMillisecond looks for. Several items may share one, and their
// values are then combined.
kvnAnimationItem& addNumber(kvnAnimationTrack& track, const QString& name)
{
  kvnAnimationItem& item = addItem(track, kvnAnimationItem::CustomParameter);
  item.setCustomParameterName(name);
  item.setParamsType(kvnAnimationItem::Number);
  return item;
}
} // namespace

TEST_F(AnimationTrack, WithoutKeysEveryEvaluationIsNeutral)
{
  kvnAnimationTrack track;
  addItem(track, kvnAnimationItem::LocationByPoints);
  addItem(track, kvnAnimationItem::Scale);
  // 0 stands for "no keys" here, so it cannot be told apart from a key at 0 ms.
  EXPECT_EQ(track.firstKeyframeTime(), 0);
  EXPECT_EQ(track.lastKeyframeTime(), 0);
  for (int ms : {-100, 0, 5000})
  {
    EXPECT_TRUE(matricesNear(track.computeTransformAtMillisecond(ms), OdGeMatrix3d::kIdentity));
    EXPECT_TRUE(matricesNear(track.computeScaleAtMillisecond(ms), OdGeMatrix3d::kIdentity));
    EXPECT_TRUE(matricesNear(track.computeSunPositionAtMillisecond(ms), OdGeMatrix3d::kIdentity));
    EXPECT_TRUE(pointsNear(track.computePointAtMillisecond(ms), OdGePoint3d()));
    // With no item of that name the caller's default comes back unchanged.
    EXPECT_EQ(track.computeValueAtMillisecond(QStringLiteral("Fov"), ms, 42.0), 42.0);
  }
}

TEST_F(AnimationTrack, PointsMoveInStepsOfOnePercentFromTheTracksStart)
{
  kvnAnimationTrack track;
  // Key times count from the track's start, so 500 is taken off each time asked for: 2500 means
  // 2000 on the keys, halfway from 1000 to 3000, hence x = 50.
  track.setStartMillisecond(500);
  kvnAnimationItem& item = addItem(track, kvnAnimationItem::LocationByPoints);
  item.setValue(1000, xyz(0, 0, 0));
  item.setValue(3000, xyz(100, 0, 0));
  struct Case
  {
    int ms;
    double x;
  };
  // Before the first key nothing; 25.5 % moves 25 %; after the last key the last point.
  const Case cases[] = {{1000, 0}, {1500, 0}, {2500, 50}, {2010, 25}, {3500, 100}, {9000, 100}};
  // At 2010 the key time is 1510, and (1510 - 1000) / 2000 = 25.5 %. The matrix path drops the
  // fraction and gives x = 25.
  for (const Case& c : cases)
    EXPECT_TRUE(matricesNear(track.computeTranslationAtMillisecond(c.ms),
                             OdGeMatrix3d::translation(OdGeVector3d(c.x, 0, 0))))
      << "at " << c.ms;
  // The point path does not round to whole percents, so the same moment gives 25.5. The two
  // results may differ by up to one percent of the way.
  EXPECT_TRUE(pointsNear(track.computePointAtMillisecond(2010), OdGePoint3d(25.5, 0, 0)));
  // The first and last times are key times; the start of 500 is not added.
  EXPECT_EQ(track.firstKeyframeTime(), 1000);
  EXPECT_EQ(track.lastKeyframeTime(), 3000);
}

TEST_F(AnimationTrack, TimesFarOutsideTheTrackStayInRange)
{
  // A track starting at the earliest millisecond an int holds: every later
  // time lies after its keys, not wrapped around to before them.
  kvnAnimationTrack track;
  // Time 0 minus this start is 2147483648, one more than an int can hold. The subtraction
  // therefore needs a wider type or a clamp, or the result would turn negative and fall before the
  // key.
  track.setStartMillisecond(std::numeric_limits<int>::min());
  addItem(track, kvnAnimationItem::LocationByPoints).setValue(0, xyz(5, 0, 0));
  EXPECT_TRUE(matricesNear(track.computeTranslationAtMillisecond(0), OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0))));
  EXPECT_TRUE(pointsNear(track.computePointAtMillisecond(std::numeric_limits<int>::max()), OdGePoint3d(5, 0, 0)));
}

TEST_F(AnimationTrack, SeveralItemsAreAveraged)
{
  kvnAnimationTrack track;
  addNumber(track, QStringLiteral("Day")).setValue(0, 10.0);
  addNumber(track, QStringLiteral("Day")).setValue(0, 20.0);
  addNumber(track, QStringLiteral("Day")).setValue(0, 40.0);
  kvnAnimationItem& other = addNumber(track, QStringLiteral("Month"));
  other.setValue(0, 3.0);
  other.setValue(100, 5.0);
  // Not the plain mean, which would be 23.33. Each further item is averaged with the result so
  // far: (10 + 20) / 2 = 15, then (15 + 40) / 2 = 27.5. The order of the items thus matters, and
  // the last one weighs half. The name is matched without regard to case.
  EXPECT_DOUBLE_EQ(track.computeValueAtMillisecond(QStringLiteral("day"), 0, 1.0), 27.5);
  // Interpolated between its keys: halfway from 3 to 5. The "Day" items have no part in it.
  EXPECT_DOUBLE_EQ(track.computeValueAtMillisecond(QStringLiteral("Month"), 50, 1.0), 4.0);
  EXPECT_DOUBLE_EQ(track.computeValueAtMillisecond(QStringLiteral("Year"), 50, 1.0), 1.0);

  kvnAnimationItem& a = addItem(track, kvnAnimationItem::CustomParameter);
  a.setParamsType(kvnAnimationItem::Point);
  a.setValue(0, xyzxyz(2, 0, 0, 0, 4, 0));
  kvnAnimationItem& b = addItem(track, kvnAnimationItem::LocationByPoints);
  b.setValue(0, xyzxyz(4, 0, 0, 0, 8, 0));
  // A custom point parameter and a location item count alike: x = (2 + 4) / 2 = 3. The second
  // triple is averaged the same way, (4 + 8) / 2 = 6.
  EXPECT_TRUE(pointsNear(track.computePointAtMillisecond(0), OdGePoint3d(3, 0, 0)));
  EXPECT_TRUE(pointsNear(track.computePoint2AtMillisecond(0), OdGePoint3d(0, 6, 0)));
}

TEST_F(AnimationTrack, InterpolateMatricesBlendsTheXAxisAndScalesUniformly)
{
  // The first matrix is the identity and the second a quarter turn about Z at (10, 0, 0), so at 50
  // percent the origin must be halfway, at x = 5.
  const OdGeMatrix3d a = OdGeMatrix3d::translation(OdGeVector3d(0, 0, 0));
  OdGeMatrix3d b = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis);
  b.setTranslation(OdGeVector3d(10, 0, 0));
  const OdGeMatrix3d half = BlendingTrack::interpolateMatrices(a, b, 50);
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  half.getCoordSystem(o, x, y, z);
  EXPECT_TRUE(pointsNear(o, OdGePoint3d(5, 0, 0)));
  const OdGeVector3d blended = OdGeVector3d(0.5, 0.5, 0).normal();
  // Direction and length are checked apart. The mean of (1, 0, 0) and (0, 1, 0) is only 0.707
  // long, while the blended length must stay 1, so the direction has to be normalised before the
  // length is applied.
  EXPECT_NEAR(x.normal().dotProduct(blended), 1.0, 1e-12);
  EXPECT_NEAR(y.normal().dotProduct(x.perpVector().normal()), 1.0, 1e-12) << "y is rebuilt from x";
  // Lengths: |x| = 0.5 + 0.5 = 1 blended, the y and z lengths the same: all the largest.
  EXPECT_NEAR(x.length(), 1.0, 1e-12);
  EXPECT_NEAR(y.length(), 1.0, 1e-12);
  EXPECT_NEAR(z.length(), 1.0, 1e-12);

  const OdGeMatrix3d big = BlendingTrack::interpolateMatrices(OdGeMatrix3d::scaling(1.0),
                                                              OdGeMatrix3d::scaling(3.0), 50);
  big.getCoordSystem(o, x, y, z);
  // The length is blended linearly: 0.5 * 1 + 0.5 * 3 = 2.
  EXPECT_NEAR(x.length(), 2.0, 1e-12);
  EXPECT_NEAR(z.length(), 2.0, 1e-12);
  // Two equal inputs must come back unchanged at any percentage, here 37. This works for the
  // identity because the perpendicular derived from the X axis is the Y axis.
  EXPECT_TRUE(matricesNear(BlendingTrack::interpolateMatrices(a, a, 37), OdGeMatrix3d::kIdentity));

  // A scale of 0 has no axis direction: the blend collapses instead of dividing by zero.
  const OdGeMatrix3d gone = BlendingTrack::interpolateMatrices(OdGeMatrix3d::scaling(0.0), OdGeMatrix3d::scaling(0.0), 40);
  EXPECT_TRUE(pointsNear(gone * OdGePoint3d(3, 4, 5), OdGePoint3d::kOrigin));
  // Only one side has a direction here, and the blend takes it from there. The length is 0.5 * 0 +
  // 0.5 * 2 = 1, so (1, 0, 0) maps to itself.
  const OdGeMatrix3d growing = BlendingTrack::interpolateMatrices(OdGeMatrix3d::scaling(0.0), OdGeMatrix3d::scaling(2.0), 50);
  EXPECT_TRUE(pointsNear(growing * OdGePoint3d(1, 0, 0), OdGePoint3d(1, 0, 0)));
}

TEST_F(AnimationTrack, ASplinePathMovesAlongItsSplineAndMayFaceAlongIt)
{
  kvnAnimationTrack track;
  kvnAnimationItem& item = addItem(track, kvnAnimationItem::LocationBySpline);
  // The outer keys carry a tangent after the point, and the middle key is a point alone. The
  // spline takes the tangents as its start and end directions and the three points as fit points.
  item.setValue(0, xyzxyz(0, 0, 0, 1, 0, 0));
  item.setValue(1000, xyz(10, 10, 0));
  item.setValue(2000, xyzxyz(20, 0, 0, 1, 0, 0));
  OdDbSplinePtr spline = item.getValuesAsSpline();
  ASSERT_FALSE(spline.isNull());
  OdGePoint3dArray fit;
  int degree = 0;
  double tolerance = 0;
  bool tangents = false;
  OdGeVector3d start, end;
  ASSERT_EQ(spline->getFitData(fit, degree, tolerance, tangents, start, end), eOk);
  EXPECT_EQ(fit.size(), 3u);
  EXPECT_TRUE(start.isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_TRUE(end.isEqualTo(OdGeVector3d(1, 0, 0)));

  // Worked out by hand: parameters of the keys, their blend, the point there.
  double ua = 0, ub = 0;
  ASSERT_EQ(spline->getParamAtPoint(OdGePoint3d(0, 0, 0), ua), eOk);
  ASSERT_EQ(spline->getParamAtPoint(OdGePoint3d(10, 10, 0), ub), eOk);
  OdGePoint3d expected;
  // 250 ms is a quarter of the span from 0 to 1000. The blend runs over the spline's parameter,
  // not over the length of the path, so the speed along the curve need not be even.
  ASSERT_EQ(spline->getPointAtParam(0.75 * ua + 0.25 * ub, expected), eOk);
  EXPECT_TRUE(matricesNear(track.computeTranslationAtMillisecond(250), OdGeMatrix3d::translation(expected.asVector())));
  // The wider tolerance allows for finding the key's parameter from its point and then computing
  // the point back.
  EXPECT_TRUE(matricesNear(track.computeTranslationAtMillisecond(1000),
                           OdGeMatrix3d::translation(OdGeVector3d(10, 10, 0)), 1e-6));

  item.setFaceDirection(true);
  OdGeVector3d derivative;
  ASSERT_EQ(spline->getFirstDeriv(0.75 * ua + 0.25 * ub, derivative), eOk);
  const OdGeVector3d tangent = derivative.normal();
  const OdGeVector3d side = tangent.perpVector().normal();
  OdGeMatrix3d face;
  // The object's X axis follows the tangent, Y is the perpendicular derived from it and Z their
  // cross product. The track has to build its axes the same way for the matrices to agree.
  face.setCoordSystem(OdGePoint3d::kOrigin, tangent, side, tangent.crossProduct(side).normal());
  // The turn stands on the right, so it acts first, about the origin, and the move follows.
  EXPECT_TRUE(matricesNear(track.computeTranslationAtMillisecond(250),
                           OdGeMatrix3d::translation(expected.asVector()) * face));

  // A change of the keys is seen at once.
  item.setValue(1000, xyz(10, -10, 0));
  EXPECT_TRUE(matricesNear(track.computeTranslationAtMillisecond(1000) * OdGeMatrix3d::kIdentity,
                           track.computeTranslationAtMillisecond(1000)));
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  track.computeTranslationAtMillisecond(1000).getCoordSystem(o, x, y, z);
  // Only the origin is compared, since with facing switched on the axes turn along the changed
  // curve too.
  EXPECT_TRUE(pointsNear(o, OdGePoint3d(10, -10, 0), 1e-6));

  kvnAnimationItem points;
  points.setValue(0, xyz(1, 1, 1));
  // An item that is not a spline path gives null, so callers must test the result before using it.
  EXPECT_TRUE(points.getValuesAsSpline().isNull());
}

TEST_F(AnimationTrack, TheTransformScalesThenTurnsThenMoves)
{
  kvnAnimationTrack track;
  addItem(track, kvnAnimationItem::Scale).setValue(0, 2.0);
  addItem(track, kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{0, 0, 0, 0, 0, 90});
  addItem(track, kvnAnimationItem::LocationByPoints).setValue(0, xyz(10, 0, 0));
  // The order shows in the numbers: moving before turning would take (2, 0, 0) to (12, 0, 0) and
  // then to (0, 12, 0).
  const OdGeMatrix3d m = track.computeTransformAtMillisecond(0);
  // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 2, 0), moved to (10, 2, 0).
  EXPECT_TRUE(pointsNear(m * OdGePoint3d(1, 0, 0), OdGePoint3d(10, 2, 0)));
  EXPECT_TRUE(matricesNear(track.computeSunPositionAtMillisecond(0), OdGeMatrix3d::kIdentity));
}

TEST_F(AnimationTrack, ResizeRescalesTheKeyTimes)
{
  kvnAnimationTrack track;
  kvnAnimationItem& item = addItem(track, kvnAnimationItem::LocationByPoints);
  for (int ms : {1000, 2000, 3000})
    item.setValue(ms, xyz(ms, 0, 0));
  // Attached after the keys are set, so it would count only signals sent by resize, and there are
  // none. A listener to onTrackItemChanged does not learn of new times this way.
  QSignalSpy changed(&track, &kvnAnimationTrack::onTrackItemChanged);
  track.resize(0, 2000);
  EXPECT_EQ(item.values().keys(), (QList<int>{0, 1000, 2000}));
  // The values stay with their keys: the one from 2000 ms now sits at 1000.
  EXPECT_TRUE(pointsNear(item.valueAsPoint(1000, OdGePoint3d()), OdGePoint3d(2000, 0, 0)));
  EXPECT_EQ(changed.count(), 0);
  track.resize(100, 400);
  // The middle key keeps its share of the span: 100 + 300 * 1000 / 2000 = 250.
  EXPECT_EQ(item.values().keys(), (QList<int>{100, 250, 400}));

  // Equal first and last keys: every key moves to the new start.
  kvnAnimationTrack single;
  addItem(single, kvnAnimationItem::Scale).setValue(700, 1.0);
  // With a single key the old span is 0 and gives no ratio to scale by.
  single.resize(50, 900);
  EXPECT_EQ(single.elementAt(0).values().keys(), QList<int>{50});

  // A moving library object keeps the times that follow from its speed.
  kvnAnimationTrack spawned;
  // No entity and a name other than the reserved ones make the track a spawned object, as the type
  // test below shows.
  spawned.setEntityUniqueName(nullptr, QStringLiteral("Bench"));
  kvnAnimationItem& walk = addItem(spawned, kvnAnimationItem::LocationByPoints);
  walk.setValue(0, xyz(0, 0, 0));
  walk.setValue(1000, xyz(1, 0, 0));
  // Adding an item moves the others: each is set before the next is added.
  kvnAnimationItem& size = addItem(spawned, kvnAnimationItem::Scale);
  size.setValue(0, 1.0);
  size.setValue(1000, 2.0);
  spawned.resize(0, 500);
  // The items are fetched again because adding the second one made the first reference stale. The
  // location keeps 0 and 1000, while the scale in the same track shrinks to 0 and 500.
  EXPECT_EQ(spawned.elementAt(0).values().keys(), (QList<int>{0, 1000}));
  EXPECT_EQ(spawned.elementAt(1).values().keys(), (QList<int>{0, 500}));
}

TEST_F(AnimationTrack, TypeIdentifiersOfUnboundTracks)
{
  struct Case
  {
    const char* name;
    const char* type;
  };
  // Two names are types in themselves. Another non-empty name, such as "Bench", means a spawned
  // object, and an empty name has no type.
  const Case cases[] = {{"", ""}, {"Camera", "Camera"}, {"Environment", "Environment"}, {"Bench", "SpawnedObject"}};
  for (const Case& c : cases)
  {
    kvnAnimationTrack track;
    track.setEntityUniqueName(nullptr, QString::fromLatin1(c.name));
    EXPECT_EQ(track.trackTypeIdentifier(), QString::fromLatin1(c.type)) << c.name;
    EXPECT_EQ(track.entityUniqueName(), QString::fromLatin1(c.name));
  }
}

TEST_F(AnimationTrack, ItemChangesReachTheTracksListenersWithTheirIndex)
{
  kvnAnimationTrack track;
  addItem(track, kvnAnimationItem::LocationByPoints);
  addItem(track, kvnAnimationItem::Scale);
  // Attached after both items exist, so the signals of building them are not counted.
  QSignalSpy changed(&track, &kvnAnimationTrack::onTrackItemChanged);
  track.elementAt(1).setValue(5, 2.0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<kvnAnimationTrack*>(), &track);
  EXPECT_EQ(changed.at(0).at(1).toInt(), 1);
  // Changing a setting, not just a key, is reported as well.
  track.elementAt(0).setDurationByAnimationSpeed(false);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(1).at(1).toInt(), 0);
  // Items moved by an insertion still reach the track.
  track.insertElement(0);
  // The insertion moved the scale item from index 1 to 2, and the signal must carry the new index.
  // The count rises by only one, so the insertion itself sent no item signal.
  track.elementAt(2).setValue(6, 3.0);
  ASSERT_EQ(changed.count(), 3);
  EXPECT_EQ(changed.at(2).at(1).toInt(), 2);
  track.removeElement(0);
  EXPECT_EQ(track.numElements(), 2);
  kvnAnimationTrack empty;
  // Removing from an empty track does nothing.
  empty.removeElement(0);
  EXPECT_EQ(empty.numElements(), 0);
}

TEST_F(AnimationTrack, TheEnvironmentPlacesTheSunFromItsDateAndSite)
{
  kvnAnimationTrack track;
  track.setEntityUniqueName(nullptr, QStringLiteral("Environment"));
  // Each call adds an item of its own, so a name must be set only once. A second item of that name
  // would be averaged with the first.
  auto set = [&track](const char* name, double value) {
    addNumber(track, QString::fromLatin1(name)).setValue(0, value);
  };
  set("Year", 2024);
  set("Month", 6);
  set("Day", 21);
  set("Time", 12.0);  // about solar noon at 15 degrees east with the fixed +1 hour zone
  set("Longitude", 15.0);
  set("Latitude", 45.0);
  const OdGeMatrix3d noon = track.computeSunPositionAtMillisecond(0);
  const OdGeVector3d d = noon.translation();
  // The sun is placed at a fixed distance of 25 units, so only its direction carries information.
  EXPECT_NEAR(d.length(), 25.0, 1e-9);
  // The sun stands about 68.4 degrees high; the offset keeps that elevation.
  const double elevation = std::asin(std::fabs(d.z) / 25.0) * 180 / kPi;
  // At noon near the June solstice the elevation is 90 - 45 + 23.4 = 68.4 degrees. The half degree
  // leaves room for solar noon not falling exactly at 12:00.
  EXPECT_NEAR(elevation, 68.4, 0.5);

  set("North", 90);
  const OdGeVector3d turned = track.computeSunPositionAtMillisecond(0).translation();
  EXPECT_NEAR(turned.length(), 25.0, 1e-9);
  // The horizontal part is about 25 * cos 68.4 = 9.2 units, so a quarter turn shifts the position
  // by about 13, far above the bound of 1.
  EXPECT_GT((turned - d).length(), 1.0) << "north turns the sun about Z";

  // An impossible date leaves the sun where it is: the identity.
  kvnAnimationTrack bad;
  bad.setEntityUniqueName(nullptr, QStringLiteral("Environment"));
  // February 31 is built from two items; the other parameters are left to the track's defaults.
  addNumber(bad, QStringLiteral("Month")).setValue(0, 2.0);
  addNumber(bad, QStringLiteral("Day")).setValue(0, 31.0);
  EXPECT_TRUE(matricesNear(bad.computeSunPositionAtMillisecond(0), OdGeMatrix3d::kIdentity));
}
