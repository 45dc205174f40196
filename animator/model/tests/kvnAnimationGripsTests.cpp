// The grips of an animation through the entity: the record and its class,
// the grips of every sub-track type with their placement, the moves that
// rewrite the keys, the hover and status callbacks, the release of records
// and grip lists however grips are dropped, and dragging a clone.
#include "kvnAnimationGripTest.h"

#include "kvnRecordingViewSystem.h"
#include "kvnStubView.h"

#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

namespace
{
using AnimationGripsTest = kvnAnimationGripTest;

// One row per expected grip, in the order the entity returns them. The position in the vector
// doubles as the expected grip index, so reordering rows changes what is checked.
struct Expected
{
  // The point is compared with both the grip's own point and the copy in its record; the pivot is
  // what scales and turns are measured from.
  OdGePoint3d point, pivot;
  // The position of the key among the sub-track's keys, not its time: a lone key at 1000 ms has
  // index 0.
  int valueIndex;
  AnimationGripPointType type;
};

void expectGrips(const OdDbGripDataPtrArray& made, const std::vector<Expected>& expected)
{
  // A failed assertion leaves this helper but not its caller, so callers must not index grips on
  // the strength of this check.
  ASSERT_EQ(made.size(), expected.size());
  for (unsigned i = 0; i < made.size(); ++i)
  {
    SCOPED_TRACE("grip " + std::to_string(i));
    AnimationGripAppData* r = AnimationGripAppData::of(made[i].get());
    ASSERT_TRUE(r);
    EXPECT_TRUE(pointsNear(made[i]->gripPoint(), expected[i].point, 1e-9));
    EXPECT_TRUE(pointsNear(r->pointData(), expected[i].point, 1e-9));
    EXPECT_TRUE(pointsNear(r->pivotPoint(), expected[i].pivot, 1e-9));
    EXPECT_EQ(r->elementValueIndex(), expected[i].valueIndex);
    EXPECT_EQ(r->gripPointType(), expected[i].type);
    EXPECT_EQ(r->gripPointIndex(), int(i));
    // The fixture puts the sub-track under test at element 1, after the path at element 0.
    EXPECT_EQ(r->elementIndex(), 1);
  }
}

// Takes the point by value because rotateBy changes it in place. Positive degrees turn
// counter-clockwise when the axis points at the viewer: (1, 0, 0) turned 90 about Z at the origin
// gives (0, 1, 0).
OdGePoint3d turned(OdGePoint3d p, double degrees, const OdGeVector3d& axis, const OdGePoint3d& about)
{
  return p.rotateBy(degrees * 3.14159265358979323846 / 180, axis, about);
}

// Screen points are the world's x and y.
class PlanView : public kvnStubView
{
public:
  bool worldToScreen(const OdGePoint3d& world, OdGePoint2d& screen) const override
  {
    // Dropping z makes an angle on the screen equal to the same angle in world XY, with y upwards,
    // so expected turns can be written directly in degrees.
    screen.set(world.x, world.y);
    return true;
  }
};
class PlanViewSystem : public kvnRecordingViewSystem
{
public:
  PlanView view;
  // Whatever database is asked for, the answer is the member view, which lives as long as this
  // object.
  IkvnView* viewOfDatabase(OdRxObject*, int, int, bool) override { return &view; }
};

} // namespace

// Checks the defaults of a fresh record, then takes its class through a second registration,
// removal and a second removal. The class has to end up registered again, because other tests here
// compare against its descriptor.
TEST_F(AnimationGripsTest, TheRecordStartsEmptyAndItsClassRegistersOnce)
{
  AnimationGripAppDataPtr r = OdRxObjectImpl<AnimationGripAppData>::createObject();
  EXPECT_EQ(r->status(), OdDbGripOperations::kWarmGrip);
  EXPECT_TRUE(r->animationId().isNull());
  EXPECT_FALSE(r->draggingAnimation());
  EXPECT_FALSE(r->elementGripPoints());
  EXPECT_TRUE(r->pointData().isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_TRUE(r->pivotPoint().isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_TRUE(r->viewDirection().isZeroLength());
  // Fresh extents are inverted, with the minimum at 1e20 and the maximum at -1e20, which marks
  // them as holding no point yet.
  EXPECT_EQ(r->entityExtent().minPoint().x, 1e20);
  EXPECT_EQ(r->entityExtent().maxPoint().z, -1e20);
  r->setEntityExtent(OdGeExtents3d(OdGePoint3d(-1, 2, 0), OdGePoint3d(3, 4, 10)));
  // The centre is the midpoint of the extents: (-1 + 3) / 2 = 1, (2 + 4) / 2 = 3, (0 + 10) / 2 =
  // 5.
  EXPECT_TRUE(pointsNear(r->entityCenter(), OdGePoint3d(1, 3, 5)));
  // These accessors return references, so they serve as setters too.
  r->elementIndex() = 2;
  r->elementValueTime() = 40;
  r->status() = OdDbGripOperations::kHotGrip;
  EXPECT_EQ(r->elementIndex(), 2);
  EXPECT_EQ(r->elementValueTime(), 40);
  EXPECT_EQ(r->status(), OdDbGripOperations::kHotGrip);
  EXPECT_TRUE(r->isKindOf(AnimationGripAppData::desc()));
  EXPECT_EQ(AnimationGripAppData::desc()->name(), OdString(OD_T("AnimationGripAppData")));
  // The record is let go before its class is unregistered below.
  r.release();

  try
  {
    AnimationGripAppData::rxInit();
    FAIL() << "a registered class cannot be registered again";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eExtendedError);
  }
  // The first removal succeeds, since the failed second registration left the class in place. The
  // one after it finds nothing to remove and throws.
  AnimationGripAppData::rxUninit();
  try
  {
    AnimationGripAppData::rxUninit();
    FAIL() << "an unknown class cannot be removed";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eNotInitializedYet);
  }
  // A record made while the class is unknown registers it.
  OdRxObjectImpl<AnimationGripAppData>::createObject();
  EXPECT_NE(AnimationGripAppData::desc(), nullptr);
}

TEST_F(AnimationGripsTest, EverySubTrackTypeHasItsGripsPlacedAtItsKeys)
{
  // Half of sqrt(2² + 4² + 3²) = sqrt(29), about 2.693. Rotation handles and the time dial sit
  // this far from their pivot, so they scale with the object.
  const double k = halfDiagonal();
  // Where the path in element 0 has the object at 0 ms and at 1000 ms. Scale, rotation and dial
  // grips are shifted by the position at their key's time, while location points and rotation
  // targets are absolute and get no shift.
  const OdGeVector3d at0(5, 0, 0), at1000(5, 10, 0);
  struct Case
  {
    const char* name;
    std::function<void()> setUp;
    std::vector<Expected> expected;
  };
  // The pivot in the rotation cases, given by the first three numbers of the key. The X and Y
  // handles start along an axis, but the Z handle starts at 45 degrees, so a Z angle of 10 puts it
  // at 55.
  const OdGePoint3d p(1, 1, 0);
  const std::vector<Case> cases = {
    {"points, the short list at the centre",
     [&] {
       // The second key has one coordinate instead of three, so its grip falls back to the centre
       // of the extents (-1, -2, 0) to (1, 2, 3), which is (0, 0, 1.5).
       kvnAnimationItem& i = item(kvnAnimationItem::LocationByPoints);
       i.setValue(0, xyz(1, 2, 3));
       i.setValue(1000, QVariantList{1.0});
     },
     {{OdGePoint3d(1, 2, 3), OdGePoint3d(1, 2, 3), 0, kPathPoint},
      {OdGePoint3d(0, 0, 1.5), OdGePoint3d(0, 0, 1.5), 1, kPathPoint}}},
    {"point parameter",
     [&] { parameter(QStringLiteral("Target"), kvnAnimationItem::Point).setValue(0, xyz(7, 8, 9)); },
     {{OdGePoint3d(7, 8, 9), OdGePoint3d(7, 8, 9), 0, kPathPoint}}},
    {"scale",
     [&] {
       // A scale key gives three grips, one per axis, at the extent times the factor: sizes 2, 4
       // and 3 at factor 2 lie at 4, 8 and 6 from the pivot.
       kvnAnimationItem& i = item(kvnAnimationItem::Scale);
       i.setValue(0, 2.0);
       i.setValue(1000, 1.0);
     },
     {{OdGePoint3d(4, 0, 0) + at0, OdGePoint3d::kOrigin + at0, 0, kScaleAxis},
      {OdGePoint3d(0, 8, 0) + at0, OdGePoint3d::kOrigin + at0, 0, kScaleAxis},
      {OdGePoint3d(0, 0, 6) + at0, OdGePoint3d::kOrigin + at0, 0, kScaleAxis},
      {OdGePoint3d(2, 0, 0) + at1000, OdGePoint3d::kOrigin + at1000, 1, kScaleAxis},
      {OdGePoint3d(0, 4, 0) + at1000, OdGePoint3d::kOrigin + at1000, 1, kScaleAxis},
      {OdGePoint3d(0, 0, 3) + at1000, OdGePoint3d::kOrigin + at1000, 1, kScaleAxis}}},
    {"rotation by angles",
     [&] { item(kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{1.0, 1.0, 0.0, 90.0, 30.0, 10.0}); },
     {{p + at0, p + at0, 0, kPivotPoint},
      {turned(OdGePoint3d(1, 1 + k, 0), 90, OdGeVector3d::kXAxis, p) + at0, p + at0, 0, kRotationX},
      {turned(OdGePoint3d(1 + k, 1, 0), 30, OdGeVector3d::kYAxis, p) + at0, p + at0, 0, kRotationY},
      {turned(OdGePoint3d(1 + k, 1, 0), 55, OdGeVector3d::kZAxis, p) + at0, p + at0, 0, kRotationZ}}},
    {"rotation by angles, a short list padded",
     [&] { item(kvnAnimationItem::RotationByAngles).setValue(1000, QVariantList{1.0}); },
     {{OdGePoint3d(1, 0, 0) + at1000, OdGePoint3d(1, 0, 0) + at1000, 0, kPivotPoint},
      {OdGePoint3d(1, k, 0) + at1000, OdGePoint3d(1, 0, 0) + at1000, 0, kRotationX},
      {OdGePoint3d(1 + k, 0, 0) + at1000, OdGePoint3d(1, 0, 0) + at1000, 0, kRotationY},
      {turned(OdGePoint3d(1 + k, 0, 0), 45, OdGeVector3d::kZAxis, OdGePoint3d(1, 0, 0)) + at1000,
       OdGePoint3d(1, 0, 0) + at1000, 0, kRotationZ}}},
    {"rotation to target: the target stays absolute",
     [&] { item(kvnAnimationItem::RotationToTarget).setValue(1000, xyzxyz(1, 1, 0, 7, 8, 9)); },
     {{p + at1000, p + at1000, 0, kPivotPoint}, {OdGePoint3d(7, 8, 9), p + at1000, 0, kTargetPoint}}},
    {"rotation to entity",
     [&] {
       // The first three numbers are the pivot and the fourth names the entity, for which there is
       // no grip. An empty list puts the pivot at the object's own position.
       kvnAnimationItem& i = item(kvnAnimationItem::RotationToEntity);
       i.setValue(0, QVariantList{1.0, 1.0, 0.0, QStringLiteral("ref")});
       i.setValue(1000, QVariantList{});
     },
     {{p + at0, p + at0, 0, kPivotPoint}, {OdGePoint3d::kOrigin + at1000, OdGePoint3d::kOrigin + at1000, 1, kPivotPoint}}},
    {"time: 0 h above the centre, 6 h to the right",
     [&] {
       // The parameter's name decides whether a number gets a dial: Time and North do, Fov further
       // down gets no grip. A full turn is 24 hours clockwise from the top, so 6 hours is a
       // quarter turn to the right.
       kvnAnimationItem& i = parameter(QObject::tr("Time"), kvnAnimationItem::Number);
       i.setValue(0, 0.0);
       i.setValue(1000, 6.0);
     },
     {{OdGePoint3d(0, k, 0) + at0, OdGePoint3d::kOrigin + at0, 0, kSunTime},
      {OdGePoint3d(k, 0, 0) + at1000, OdGePoint3d::kOrigin + at1000, 1, kSunTime}}},
    {"north: 0 degrees above the centre",
     [&] {
       // The north dial has a radius one unit larger than the time dial and counts degrees
       // clockwise from the top.
       kvnAnimationItem& i = parameter(QObject::tr("North"), kvnAnimationItem::Number);
       i.setValue(0, 0.0);
       i.setValue(1000, 90.0);
     },
     {{OdGePoint3d(0, k + 1, 0) + at0, OdGePoint3d::kOrigin + at0, 0, kNorthAngle},
      {OdGePoint3d(k + 1, 0, 0) + at1000, OdGePoint3d::kOrigin + at1000, 1, kNorthAngle}}},
    {"another parameter", [&] { parameter(QObject::tr("Fov"), kvnAnimationItem::Number).setValue(0, 40.0); }, {}},
    {"spline and rotation", [&] { item(kvnAnimationItem::LocationBySplineAndRotation).setValue(0, xyz(1, 2, 3)); },
     {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.setUp();
    // The view direction has length 2 on purpose of the check below: the record must keep it as
    // given, not normalised.
    const OdDbGripDataPtrArray made = grips(OdGeVector3d(0, 0, 2));
    expectGrips(made, c.expected);
    for (const OdDbGripDataPtr& g : made)
    {
      AnimationGripAppData* r = record(g);
      EXPECT_EQ(r->animationId(), m_animationId);
      EXPECT_EQ(r->draggingAnimation().get(), m_track.get());
      // The grips of one call share a single list object, through which a grip can reach its
      // siblings; its size must match the number returned.
      EXPECT_EQ(r->elementGripPoints(), record(made[0])->elementGripPoints());
      EXPECT_EQ(r->elementGripPoints()->size(), made.size());
      EXPECT_TRUE(r->viewDirection().isEqualTo(OdGeVector3d(0, 0, 2)));
      EXPECT_TRUE(pointsNear(r->entityExtent().minPoint(), OdGePoint3d(-1, -2, 0)));
      EXPECT_TRUE(pointsNear(r->entityExtent().maxPoint(), OdGePoint3d(1, 2, 3)));
      // Index 0 is whatever key comes first, which is at 1000 ms in the cases with a single late
      // key. Index 1 is at 1000 ms in the cases that have it.
      EXPECT_EQ(r->elementValueTime(), r->elementValueIndex() == 0 ? m_track->elementAt(1).values().firstKey()
                                                                   : 1000);
      EXPECT_EQ(r->status(), OdDbGripOperations::kWarmGrip);
      EXPECT_TRUE(g->skipWhenShared());
      EXPECT_TRUE(g->areModeKeywordsDisabled());
      EXPECT_TRUE(g->gizmosEnabled());
      EXPECT_FALSE(g->isRubberBandLineDisabled());
      EXPECT_FALSE(g->mapGripHotToRtClk());
      EXPECT_EQ(g->appDataOdRxClass(), AnimationGripAppData::desc());
      EXPECT_TRUE(g->hoverFunc() && g->viewportDraw() && g->gripOpStatFunc());
      EXPECT_FALSE(g->hotGripFunc() || g->worldDraw() || g->rtClk() || g->toolTipFunc());
    }
  }
}

// Four keys give seven grips in a fixed order: a fit point per key, the tangents of the first and
// last key, then one grip for the whole path. The spline move test relies on these positions.
TEST_F(AnimationGripsTest, ASplineHasItsFitPointsTangentsAndPathGrip)
{
  kvnAnimationItem& i = fourKeySpline();
  const OdDbGripDataPtrArray made = grips();
  ASSERT_EQ(made.size(), 7u);
  // The path grip stands for no single key, hence -1; its time is 0.
  const int indexes[] = {0, 1, 2, 3, 0, 3, -1};
  const int times[] = {0, 100, 200, 300, 0, 300, 0};
  const AnimationGripPointType types[] = {kPathPoint, kPathPoint, kPathPoint, kPathPoint,
                                          kTangent,   kTangent,   kSplinePath};
  for (unsigned n = 0; n < 7; ++n)
  {
    EXPECT_EQ(record(made[n])->elementValueIndex(), indexes[n]) << n;
    EXPECT_EQ(record(made[n])->elementValueTime(), times[n]) << n;
    EXPECT_EQ(record(made[n])->gripPointType(), types[n]) << n;
  }
  // Path grips stay where the keys are, however the track moves.
  EXPECT_TRUE(pointsNear(made[2]->gripPoint(), OdGePoint3d(20, 5, 0)));
  // A tangent's pivot is the end key it belongs to, so dragging it changes the direction at that
  // key while the key stays put.
  EXPECT_TRUE(pointsNear(record(made[4])->pivotPoint(), OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(pointsNear(record(made[5])->pivotPoint(), OdGePoint3d(30, 0, 0)));
  EXPECT_TRUE(pointsNear(record(made[6])->pivotPoint(), made[6]->gripPoint()));

  // A path of one point is no spline with tangents: no grips.
  i.clearValues();
  i.setValue(0, xyz(1, 1, 1));
  EXPECT_TRUE(grips().isEmpty());
}

TEST_F(AnimationGripsTest, NoGripsWithoutASelectionOrAReference)
{
  item(kvnAnimationItem::LocationByPoints).setValue(0, xyz(1, 2, 3));
  // One grip with a valid selection shows that the empty results below come from the selection and
  // not from the keys.
  ASSERT_EQ(grips().size(), 1u);
  struct Case
  {
    const char* name;
    int track, element;
  };
  // The valid choices are track 0 with element 0 or 1. The cases step outside at both ends,
  // including below the -1 that means nothing selected.
  const Case cases[] = {{"no element", 0, -1}, {"element beyond the last", 0, 2}, {"no track", -1, 1},
                        {"track beyond the last", 3, 1}, {"element below -1", 0, -2}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    animation()->setSelectedTrackIndex(c.track);
    animation()->setSelectedElementIndex(c.element);
    EXPECT_TRUE(grips().isEmpty());
  }
  // The valid selection is restored first, so the missing reference is the sole reason left for
  // having no grips.
  animation()->setSelectedTrackIndex(0);
  animation()->setSelectedElementIndex(1);
  m_track->destroyBlock();
  EXPECT_TRUE(grips().isEmpty());
}

// The key at 1000 ms is placed with the path's position at 1000 ms, (5, 10, 0), even though the
// track starts at 500. Subtracting the start would give (5, 5, 0) instead. At scale 1 the X grip
// lies 2 further, at x = 7.
TEST_F(AnimationGripsTest, ATrackThatStartsLaterPlacesGripsAtItsKeysOwnMoments)
{
  item(kvnAnimationItem::Scale).setValue(1000, 1.0);
  m_track->setStartMillisecond(500);
  const OdDbGripDataPtrArray made = grips();
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(record(made[0])->elementValueTime(), 1000);
  EXPECT_TRUE(pointsNear(record(made[0])->pivotPoint(), OdGePoint3d(5, 10, 0)));
  EXPECT_TRUE(pointsNear(made[0]->gripPoint(), OdGePoint3d(7, 10, 0)));
}

// Each case sets one key, makes fresh grips, moves one of them and reads the key back. The offset
// is computed from the grip's record, so a case can ask for a turn without knowing where the
// handle lies.
TEST_F(AnimationGripsTest, MovesRewriteTheKeysTheGripsStandFor)
{
  const double k = halfDiagonal();
  struct Case
  {
    const char* name;
    std::function<void()> setUp;
    unsigned grip;
    std::function<OdGeVector3d(const AnimationGripAppData&)> offset;
    // The time of the key to read back, in milliseconds, unlike the key index used for expected
    // grips.
    int key;
    QVariant expected;
  };
  const auto by = [](double x, double y, double z) {
    // The numbers are captured by value because the returned function runs long after this call
    // has ended.
    return [=](const AnimationGripAppData&) { return OdGeVector3d(x, y, z); };
  };
  // The offset that turns the grip about its pivot in XY.
  const auto turn = [](double degrees) {
    return [=](const AnimationGripAppData& r) {
      // The result is the straight line from the grip to its turned position, which is the form a
      // drag delivers. Negative degrees turn clockwise and so increase time and north.
      return turned(r.pointData(), degrees, OdGeVector3d::kZAxis, r.pivotPoint()) - r.pointData();
    };
  };
  // Time wraps into a day: 20 + 6 gives 2, and 3 - 6 gives 21. North folds into -180 to 180: 170 +
  // 90 = 260 becomes -100. Scale follows the distance ratio: the Y grip at 4 * 1.5 = 6 moved to 12
  // gives 3. It is held between 1e-6 and 1e6, so 4.2e6 / 2 = 2.1e6 ends at 1e6. Short lists are
  // filled up before the offset is added; a short location point starts from the centre and drops
  // its lone number.
  const std::vector<Case> cases = {
    {"points", [&] { item(kvnAnimationItem::LocationByPoints).setValue(0, xyz(1, 2, 3)); }, 0, by(0, 1, 0), 0,
     xyz(1, 3, 3)},
    {"points, a short list from the centre",
     [&] { item(kvnAnimationItem::LocationByPoints).setValue(0, QVariantList{4.0}); }, 0, by(1, 0, 0), 0,
     xyz(1, 0, 1.5)},
    {"point parameter", [&] { parameter(QStringLiteral("Target"), kvnAnimationItem::Point).setValue(0, xyz(7, 8, 9)); },
     0, by(1, 1, 1), 0, xyz(8, 9, 10)},
    {"time, a quarter turn clockwise adds six hours",
     [&] { parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 0.0); }, 0, turn(-90), 0, 6.0},
    {"time wraps at 24", [&] { parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 20.0); }, 0,
     turn(-90), 0, 2.0},
    {"time, back before midnight",
     [&] { parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 3.0); }, 0, turn(90), 0, 21.0},
    {"time, a turn within the threshold",
     [&] { parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 3.0); }, 0, turn(-0.5), 0, 3.0},
    {"north, a quarter turn clockwise",
     [&] { parameter(QObject::tr("North"), kvnAnimationItem::Number).setValue(0, 0.0); }, 0, turn(-90), 0, 90.0},
    {"north folds past 180",
     [&] { parameter(QObject::tr("North"), kvnAnimationItem::Number).setValue(0, 170.0); }, 0, turn(-90), 0,
     -100.0},
    {"north, counter-clockwise", [&] { parameter(QObject::tr("North"), kvnAnimationItem::Number).setValue(0, 0.0); },
     0, turn(90), 0, -90.0},
    {"north, a turn within the threshold",
     [&] { parameter(QObject::tr("North"), kvnAnimationItem::Number).setValue(0, 10.0); }, 0, turn(0.5), 0, 10.0},
    {"time, a zero offset", [&] { parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 3.0); }, 0,
     by(0, 0, 0), 0, 3.0},
    {"scale, twice the distance", [&] { item(kvnAnimationItem::Scale).setValue(0, 1.5); }, 1, by(0, 6, 0), 0, 3.0},
    {"scale onto the pivot", [&] { item(kvnAnimationItem::Scale).setValue(0, 1.5); }, 0, by(-3, 0, 0), 0, 1e-6},
    {"scale, at most 1e6", [&] { item(kvnAnimationItem::Scale).setValue(0, 1e5); }, 0, by(4e6, 0, 0), 0, 1e6},
    {"rotation pivot", [&] { item(kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{1.0}); }, 0,
     by(1, 2, 3), 0, QVariantList{2.0, 2.0, 3.0, 0.0, 0.0, 0.0}},
    {"rotation handle without a view keeps the angles",
     [&] { item(kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{1.0, 1.0, 0.0, 10.0}); }, 3,
     turn(90), 0, QVariantList{1.0, 1.0, 0.0, 10.0, 0.0, 0.0}},
    {"target pivot", [&] { item(kvnAnimationItem::RotationToTarget).setValue(0, xyzxyz(1, 1, 0, 7, 8, 9)); }, 0,
     by(1, 0, 0), 0, xyzxyz(2, 1, 0, 7, 8, 9)},
    {"target", [&] { item(kvnAnimationItem::RotationToTarget).setValue(0, QVariantList{1.0, 1.0, 0.0}); }, 1,
     by(1, 0, 0), 0, xyzxyz(1, 1, 0, 1, 0, 0)},
    {"rotation to entity",
     [&] { item(kvnAnimationItem::RotationToEntity).setValue(0, QVariantList{1.0, 1.0, 0.0, QStringLiteral("e")}); },
     0, by(0, 0, 1), 0, QVariantList{1.0, 1.0, 1.0, QStringLiteral("e")}},
    {"rotation to entity, a short list",
     [&] { item(kvnAnimationItem::RotationToEntity).setValue(0, QVariantList{}); }, 0, by(0, 0, 1), 0,
     QVariantList{0.0, 0.0, 1.0, QString()}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.setUp();
    // Grips are made anew for each case because their records hold the points and pivots of the
    // key just set.
    const OdDbGripDataPtrArray made = grips();
    ASSERT_GT(made.size(), c.grip);
    move(made, {c.grip}, c.offset(*record(made[c.grip])));
    const QVariant value = m_track->elementAt(1).values().value(c.key);
    // The type of the expected value picks the comparison. For numbers the tolerance grows with
    // the size, so 1e6 may be off by 1e-3, while values up to 1 keep an absolute 1e-9.
    if (c.expected.type() == QVariant::Double)
      EXPECT_NEAR(value.toDouble(), c.expected.toDouble(), 1e-9 * std::max(1.0, std::fabs(c.expected.toDouble())))
        << value.toString().toStdString();
    else
    {
      const QVariantList got = value.toList(), want = c.expected.toList();
      // The length is checked too, since a move has to write back a full list even when the key
      // held a short one.
      ASSERT_EQ(got.size(), want.size());
      for (int n = 0; n < want.size(); ++n)
        if (want[n].type() == QVariant::String)
          EXPECT_EQ(got[n].toString(), want[n].toString()) << n;
        else
          EXPECT_NEAR(got[n].toDouble(), want[n].toDouble(), 1e-9) << n;
    }
  }
  (void)k;
}

TEST_F(AnimationGripsTest, SplineGripsMoveTheirPointTheirTangentOrTheWholePath)
{
  kvnAnimationItem& i = fourKeySpline();
  {
    const OdDbGripDataPtrArray made = grips();
    ASSERT_EQ(made.size(), 7u);
    // Both tangent points are read before any move, as the expected tangents are computed from
    // them.
    const OdGePoint3d start = made[4]->gripPoint(), end = made[5]->gripPoint();
    move(made, {4}, OdGeVector3d(0, 10, 0));
    const QVariantList first = i.values().value(0).toList();
    // Moving a tangent extends the key from three numbers to six: the position, then the tangent
    // vector.
    ASSERT_EQ(first.size(), 6);
    // The stored tangent is a tenth of the distance from the key to the grip. The first key is at
    // the origin, so the grip's coordinates can be used as they are.
    EXPECT_NEAR(first[3].toDouble(), 0.1 * start.x, 1e-9);
    EXPECT_NEAR(first[4].toDouble(), 0.1 * (start.y + 10), 1e-9);
    move(made, {5}, OdGeVector3d(0, -10, 0));
    const QVariantList last = i.values().value(300).toList();
    ASSERT_EQ(last.size(), 6);
    // At the end the difference is taken from the grip to the key, the reverse of the start, so
    // both tangents point along the direction of travel.
    EXPECT_NEAR(last[3].toDouble(), 0.1 * (30 - end.x), 1e-9);
    EXPECT_NEAR(last[4].toDouble(), 0.1 * (0 - (end.y - 10)), 1e-9);
  }
  {
    const OdDbGripDataPtrArray made = grips();
    move(made, {1}, OdGeVector3d(0, 1, 0));
    EXPECT_EQ(i.values().value(100), xyz(10, 1, 0));
  }
  {
    const OdDbGripDataPtrArray made = grips();
    move(made, {6}, OdGeVector3d(1, 1, 1));
    // The offset reaches all four keys: (20, 5, 0) becomes (21, 6, 1), and key 100, already at
    // (10, 1, 0) from the block above, becomes (11, 2, 1).
    EXPECT_EQ(i.values().value(200), xyz(21, 6, 1));
    EXPECT_EQ(i.values().value(100), xyz(11, 2, 1));
    // The first key now carries a tangent as well, so just its three position numbers are
    // compared.
    EXPECT_EQ(i.values().value(0).toList().mid(0, 3), xyz(1, 1, 1).toList());
  }
}

// A handle's drag is measured as the angle between its old and new screen positions about the
// pivot, and that angle is added to one rotation angle. Looking against the axis reverses the
// sign.
TEST_F(AnimationGripsTest, RotationHandlesTurnByTheScreenAngleAboutThePivot)
{
  PlanViewSystem views;
  // The handles need a view to project into; with no view system registered the angles stay as
  // they are, as a case in the move test shows.
  app()->registerService(QStringLiteral("kvn.IViewSystem"), &views);
  struct Case
  {
    // Grip 0 is the pivot and 1, 2 and 3 are the X, Y and Z handles, which change entries 3, 4 and
    // 5 of the key's list.
    unsigned grip;
    OdGeVector3d viewDir;
    double turn;  // of the grip about the pivot on the screen, counter-clockwise
    int entry;
    double change;
  };
  // Turns of 170 degrees either way: one of them crosses the 0 degree
  // direction on the screen and still turns the short way.
  const Case cases[] = {{3, OdGeVector3d(0, 0, 1), 90, 5, 90},     {3, OdGeVector3d(0, 0, -1), 90, 5, -90},
                        {1, OdGeVector3d(1, 0, 0), -90, 3, -90},   {2, OdGeVector3d(0, -1, 0), 90, 4, -90},
                        {3, OdGeVector3d(0, 0, 1), 170, 5, 170},   {3, OdGeVector3d(0, 0, 1), -170, 5, -170}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.entry);
    item(kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{1.0, 1.0, 0.0, 10.0, 20.0, 30.0});
    const OdDbGripDataPtrArray made = grips(c.viewDir);
    const AnimationGripAppData& r = *record(made[c.grip]);
    OdGePoint3d g = r.pointData(), q = r.pivotPoint();
    // The grip is brought to the pivot's height so that the turn and the resulting offset stay in
    // XY, the plane the stub view shows.
    g.z = q.z;
    const OdGeVector3d offset = turned(g, c.turn, OdGeVector3d::kZAxis, q) - g;
    move(made, {c.grip}, offset);
    const QVariantList got = m_track->elementAt(1).values().value(0).toList();
    // The first three entries are placeholders that keep the indexes equal to those of the key's
    // list. The other two angles must not change, and the sum is not folded: 30 + 170 is expected
    // as 200.
    const double before[] = {0, 0, 0, 10, 20, 30};
    for (int n = 3; n < 6; ++n)
      EXPECT_NEAR(got[n].toDouble(), before[n] + (n == c.entry ? c.change : 0), 1e-6) << n;
  }
  // The view system is a local object, so it has to be unregistered before it goes out of scope.
  app()->unregisterService(QStringLiteral("kvn.IViewSystem"), &views);
}

TEST_F(AnimationGripsTest, FlatObjectsAndZeroOffsetsChangeNothing)
{
  // Along Z the flat block has no extent: its handle lies on the pivot.
  kvnAnimationTrackPtr flat = addTrack(newFlatReference());
  // Adding the track also selected it, so grips() now works on the flat object. Its sub-track is
  // set up directly because item() reaches into the box's track.
  kvnAnimationItem& scale = flat->elementAt(1);
  scale.setAnimationType(kvnAnimationItem::Scale, OdGePoint3d::kOrigin);
  scale.clearValues();
  scale.setValue(0, 2.0);
  {
    const OdDbGripDataPtrArray made = grips();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[2]->gripPoint().isEqualTo(record(made[2])->pivotPoint()));
    // With the handle on its pivot the starting distance is zero and a distance ratio would divide
    // by it. The key must keep 2.0 and not turn infinite or NaN.
    move(made, {2}, OdGeVector3d(0, 0, 5));
    EXPECT_EQ(scale.values().value(0).toDouble(), 2.0);
    EXPECT_TRUE(std::isfinite(scale.values().value(0).toDouble()));
  }
  item(kvnAnimationItem::LocationByPoints);
  scale.setValue(0, 2.0);
  // The spy is attached after the key is set, so it counts just the signals of the move. A zero
  // offset must not even rewrite the same value, as that would announce a change.
  QSignalSpy changed(&scale, &kvnAnimationItem::valueChanged);
  const OdDbGripDataPtrArray made = grips();
  move(made, {0, 1, 2}, OdGeVector3d(0, 0, 0));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(scale.values().value(0).toDouble(), 2.0);
}

TEST_F(AnimationGripsTest, HoverMarksTheGripAndTheEndOrAbortReleasesTheRecord)
{
  item(kvnAnimationItem::LocationByPoints).setValue(0, xyz(1, 2, 3));
  OdDbGripData foreign;
  // Grip data without a record is turned away with eGripHotToWarm instead of being marked.
  EXPECT_EQ(AnimationGripAppData::hoverGrip(&foreign, nullptr, 0), eGripHotToWarm);
  const int before = AnimationGripAppData::liveCount();
  OdDbGripDataPtrArray made = grips();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(AnimationGripAppData::liveCount(), before + 1);
  EXPECT_EQ(made[0]->hoverFunc()(made[0].get(), nullptr, 0), eOk);
  EXPECT_EQ(record(made[0])->status(), OdDbGripOperations::kHoverGrip);

  using namespace OdDbGripOperations;
  // These statuses arrive while a grip is still in use, so the record has to survive them.
  for (GripStatus status : {kGripStart, kStretch, kMove, kDimFocusChanged})
  {
    made[0]->gripOpStatFunc()(made[0].get(), nullptr, status);
    EXPECT_TRUE(record(made[0])) << int(status);
  }
  for (GripStatus status : {kGripEnd, kGripAbort})
  {
    OdDbGripDataPtrArray again = grips();
    // The first grip is still held in made, so a second set brings the count to two above the
    // baseline, and ending it must take away exactly one.
    EXPECT_EQ(AnimationGripAppData::liveCount(), before + 2);
    again[0]->gripOpStatFunc()(again[0].get(), nullptr, status);
    // The pointer is cleared along with the release, so a later callback on the same grip data
    // finds no record instead of a dead one.
    EXPECT_EQ(again[0]->appData(), nullptr);
    EXPECT_EQ(AnimationGripAppData::liveCount(), before + 1);
    // Ended grips answer no hover.
    EXPECT_EQ(again[0]->hoverFunc()(again[0].get(), nullptr, 0), eGripHotToWarm);
  }
  // The status callback leaves grip data of another kind alone.
  int foreignDatum = 0;
  foreign.setAppData(&foreignDatum);
  // kGripEnd releases a record when there is one; here the pointer leads to a plain int and must
  // come through unchanged.
  AnimationGripAppData::gripOpStatus(&foreign, nullptr, kGripEnd);
  EXPECT_EQ(foreign.appData(), &foreignDatum);
}

TEST_F(AnimationGripsTest, GripsDroppedWithoutAnEndLeaveNoRecordOrListBehind)
{
  kvnAnimationItem& i = item(kvnAnimationItem::RotationByAngles);
  i.setValue(0, QVariantList{1.0, 1.0, 0.0});
  i.setValue(500, QVariantList{2.0, 1.0, 0.0});
  const int before = AnimationGripAppData::liveCount();
  // A weak pointer watches the shared list without keeping it alive, so its expiry proves that the
  // grips were the last owners.
  std::weak_ptr<AnimationGripList> list;
  {
    OdDbGripDataPtrArray made = grips();
    // Two keys with a pivot and three handles each give eight grips.
    ASSERT_EQ(made.size(), 8u);
    list = record(made[0])->elementGripPoints();
    EXPECT_EQ(AnimationGripAppData::liveCount(), before + 8);
    // One grip ended, one dropped early: the others still find each other.
    made[1]->gripOpStatFunc()(made[1].get(), nullptr, OdDbGripOperations::kGripEnd);
    // Removing the grip from the array destroys its grip data, and its record goes with it
    // although no end status was sent. With the ended grip that leaves six of eight.
    made.removeAt(2);
    EXPECT_EQ(AnimationGripAppData::liveCount(), before + 6);
    ASSERT_FALSE(list.expired());
    int entries = 0;
    for (OdDbGripData* grip : *list.lock())
      entries += grip ? 1 : 0;
    // The list holds plain pointers to grip data. The ended grip still exists and keeps its entry;
    // the removed one must no longer be listed as a live pointer, so seven remain.
    EXPECT_EQ(entries, 7);
  }
  // Leaving the block dropped the remaining grips, with no end status for them, and that alone
  // must release their records and the list.
  EXPECT_EQ(AnimationGripAppData::liveCount(), before);
  EXPECT_TRUE(list.expired());
}

TEST_F(AnimationGripsTest, AGripDragMovesTheCloneUntilTheMoveIsAppliedToTheAnimation)
{
  item(kvnAnimationItem::LocationByPoints).setValue(0, xyz(1, 2, 3));
  EXPECT_TRUE(animation(OdDb::kForRead)->cloneMeForDragging());
  const OdDbGripDataPtrArray made = grips();
  OdDbVoidPtrArray data;
  // The record comes from a grip of the original animation but is handed to the clone, so the move
  // has to act on the object it is called on and not on the track the record refers to.
  data.append(made[0]->appData());
  kvnDbAnimationPtr clone = kvnDbAnimation::cast(animation(OdDb::kForRead)->clone());
  ASSERT_FALSE(clone.isNull());
  ASSERT_EQ(clone->moveGripPointsAt(data, OdGeVector3d(1, 0, 0), 0), eOk);
  // The clone's key goes from x = 1 to 2 while the original stays at 1, which shows that the clone
  // has keys of its own.
  EXPECT_EQ(clone->selectedTrack()->elementAt(1).values().value(0), xyz(2, 2, 3));
  EXPECT_EQ(m_track->elementAt(1).values().value(0), xyz(1, 2, 3));
  // The same grips still work after the drag on the clone: applied to the animation, the offset
  // starts from its untouched key, and 1 + 1 gives 2.
  move(made, {0}, OdGeVector3d(1, 0, 0));
  EXPECT_EQ(m_track->elementAt(1).values().value(0), xyz(2, 2, 3));
}
