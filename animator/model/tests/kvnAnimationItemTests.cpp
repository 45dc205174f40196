// Animation items: finding keys, one key's transform per type, type changes,
// the special parameters, signals, equality and copies.
#include "kvnAnimationItem.h"
#include "kvnAnimationTesting.h"
#include "kvnAnimationTrack.h"

#include <QSignalSpy>

#include <cmath>

namespace
{
// Checks kvnAnimationItem, a map from milliseconds to values whose meaning depends on the
// animation type. Key lookup is tested with fixed cases and then against a plain walk over random
// keys, both through expectKeys. The other tests read values and transforms exactly at a key,
// change types, and compare signals, texts, equality and copies. Items stand alone except where
// the parent track matters: it decides the starting spline points and takes part in equality.
class AnimationItem : public kvnAnimationRuntimeTest
{
};

const double kPi = 3.14159265358979323846;

// What findKeyFrame should give for one time. The members after ms follow the order of its output
// arguments, and onKey is its return value. The tests fill this by position, so reordering the
// members would silently change their meaning.
struct KeyCase
{
  int ms;
  int prevIndex, prevTime, nextIndex, nextTime;
  double ratio;
  bool onKey;
};

void expectKeys(const kvnAnimationItem& item, const KeyCase& c)
{
  // Starting from -7 makes an output that findKeyFrame leaves unwritten show up as a mismatch in
  // the tabled cases, where zeros are often the right answer.
  int pi = -7, pt = -7, ni = -7, nt = -7;
  double r = -7;
  const bool on = item.findKeyFrame(c.ms, pi, pt, ni, nt, r);
  EXPECT_EQ(pi, c.prevIndex) << "at " << c.ms;
  EXPECT_EQ(pt, c.prevTime) << "at " << c.ms;
  EXPECT_EQ(ni, c.nextIndex) << "at " << c.ms;
  EXPECT_EQ(nt, c.nextTime) << "at " << c.ms;
  EXPECT_DOUBLE_EQ(r, c.ratio) << "at " << c.ms;
  EXPECT_EQ(on, c.onKey) << "at " << c.ms;
}
} // namespace

TEST_F(AnimationItem, FindKeyFrameNamesTheKeysAround)
{
  kvnAnimationItem item;
  item.setValue(1000, xyz(0, 0, 0));
  item.setValue(3000, xyz(1, 0, 0));
  // Before the first key both sides name key 0 with ratio 0, and after the last both name the last
  // key with ratio 1. Between keys the ratio is the share of the span gone by: at 1500 it is (1500
  // - 1000) / (3000 - 1000) = 0.25.
  const KeyCase cases[] = {
    {500, 0, 1000, 0, 1000, 0, false},  {1000, 0, 1000, 1, 3000, 0, true}, {2000, 0, 1000, 1, 3000, 0.5, false},
    {3000, 0, 1000, 1, 3000, 1, true},  {4000, 1, 3000, 1, 3000, 1, false}, {1500, 0, 1000, 1, 3000, 0.25, false},
  };
  for (const KeyCase& c : cases)
    expectKeys(item, c);

  kvnAnimationItem three;
  for (int ms : {0, 100, 200})
    three.setValue(ms, 1.0);
  // A time on an inner key opens the span that follows: 100 gives keys 1 and 2 with ratio 0, not
  // keys 0 and 1 with ratio 1. Only the last key is reported as the end of its span.
  expectKeys(three, {100, 1, 100, 2, 200, 0, true});
  expectKeys(three, {150, 1, 100, 2, 200, 0.5, false});

  kvnAnimationItem single;
  single.setValue(1000, 1.0);
  // Exactly on a lone key the previous time is 0 and not the key's own 1000, with ratio 1. One
  // millisecond to either side both times are 1000, so a caller can't take prevTime for a real key
  // time here.
  expectKeys(single, {1000, 0, 0, 0, 1000, 1, true});
  expectKeys(single, {999, 0, 1000, 0, 1000, 0, false});
  expectKeys(single, {1001, 0, 1000, 0, 1000, 1, false});

  // Without keys every output is still written, as zero, and the result is false. The random test
  // can't cover this, because its walk reads keys[0].
  kvnAnimationItem none;
  expectKeys(none, {10, 0, 0, 0, 0, 0, false});
}

TEST_F(AnimationItem, FindKeyFrameAgreesWithAnOrderedWalk)
{
  // The walk over the keys the item's search replaces.
  auto walk = [](const QVector<int>& keys, int ms, KeyCase& out) {
    int pi = 0, pt = 0, ni = 0, nt = 0;
    for (int i = 0; i < keys.size(); ++i)
    {
      // Each step hands the old next key down to previous, so the first step leaves previous at
      // the initial 0, 0. That is where the previous time 0 of a lone key comes from.
      pi = ni;
      pt = nt;
      ni = i;
      nt = keys[i];
      // The comparison is strict, so a key equal to ms doesn't stop the walk and becomes the
      // previous key one step later. With keys 1000 and 3000, ms 1000 passes i = 0 and stops at i
      // = 1 with previous 1000 and next 3000.
      if (ms < keys[i])
      {
        // A time before the first key has nothing behind it, so previous is set to key 0 as well
        // instead of keeping the initial zeros.
        if (i == 0)
        {
          pi = ni;
          pt = nt;
        }
        break;
      }
    }
    // The loop ran out without a break and the time lies past the last key, so both sides become
    // that key. A time equal to the last key doesn't come here and keeps its real predecessor.
    if (ms > nt)
    {
      pi = ni;
      pt = nt;
    }
    double r;
    // The order of these tests matters. Being on the previous key wins over the rest, and the
    // cases where both sides are one key are settled before the division, which is reached only
    // with pt < ms < nt and so can't divide by zero.
    if (ms == pt)
      r = 0;
    else if (ms < keys[0])
      r = 0;
    else if (ms == nt || ms > keys.last())
      r = 1;
    else
      r = double(ms - pt) / (nt - pt);
    out = {ms, pi, pt, ni, nt, r, ms == nt || ms == pt};
  };
  // The fixed seed makes each run draw the same keys and probes, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
  // quickly in a generator of this kind.
  unsigned seed = 7;
  auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (int round = 0; round < 200; ++round)
  {
    kvnAnimationItem item;
    QVector<int> keys;
    const int count = 1 + int(next() % 6);
    // Times run from -500 to 1499, so negative keys are covered. A time drawn twice overwrites its
    // key, and the item may end up with fewer keys than count.
    for (int i = 0; i < count; ++i)
      item.setValue(int(next() % 2000) - 500, 1.0);
    // Read back from the item rather than collected while drawing: duplicates are gone and the
    // times come in the ascending order the walk depends on.
    for (auto it = item.values().constBegin(); it != item.values().constEnd(); ++it)
      keys.append(it.key());
    for (int probe = 0; probe < 10; ++probe)
    {
      // The first three probes hit an existing key, which random times would rarely do. The others
      // run from -700 to 1699 and so reach 200 beyond the range of keys on both sides.
      const int ms = probe < 3 ? keys[int(next() % unsigned(keys.size()))] : int(next() % 2400) - 700;
      KeyCase expected;
      walk(keys, ms, expected);
      expectKeys(item, expected);
    }
  }
}

TEST_F(AnimationItem, ValuesReadExactlyAtTheirKey)
{
  kvnAnimationItem item;
  item.setValue(0, xyzxyz(1, 2, 3, 4, 5, 6));
  item.setValue(10, QVariantList{1, 2});
  item.setValue(20, QStringLiteral("yes"));
  EXPECT_TRUE(pointsNear(item.valueAsPoint(0, OdGePoint3d()), OdGePoint3d(1, 2, 3)));
  // The tangent is read from the last three of the six numbers, the position from the first three.
  EXPECT_TRUE(pointsNear(item.valueAsPointGetTanget(0, OdGePoint3d()), OdGePoint3d(4, 5, 6)));
  // A list of two numbers is too short for a point, so the fallback comes back although there is a
  // key at 10.
  EXPECT_TRUE(pointsNear(item.valueAsPoint(10, OdGePoint3d(9, 9, 9)), OdGePoint3d(9, 9, 9)));
  // 5 lies between the keys 0 and 10. These readers don't interpolate: a time without a key gives
  // the fallback, as the scalar and the bool below do too.
  EXPECT_TRUE(pointsNear(item.valueAsPoint(5, OdGePoint3d(8, 8, 8)), OdGePoint3d(8, 8, 8)));
  EXPECT_EQ(item.valueAsString(20, QString()), QStringLiteral("yes"));
  EXPECT_EQ(item.valueAsScalar(21, 4.5), 4.5);
  EXPECT_EQ(item.valueAsBool(22, true), true);
}

TEST_F(AnimationItem, OneKeysTransformPerType)
{
  struct Case
  {
    const char* name;
    kvnAnimationItem::AnimationType type;
    QVariant value;
    OdGePoint3d base;
    OdGeMatrix3d expected;
  };
  OdGeMatrix3d rotated;
  {
    // About X first, then Y, then Z, after the move to the pivot.
    const OdGeMatrix3d r = OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis) *
                           OdGeMatrix3d::rotation(kPi / 4, OdGeVector3d::kYAxis) *
                           OdGeMatrix3d::rotation(kPi / 6, OdGeVector3d::kXAxis);
    // The rightmost factor acts first, so the origin goes to (1, 2, 3) and is then turned; nothing
    // moves it back. In the \"angles\" case the first three numbers are this move and the last
    // three are degrees: 30, 45 and 90 are the kPi / 6, kPi / 4 and kPi / 2 above.
    rotated = r * OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
  }
  OdGeMatrix3d towards;
  {
    // Looking from the base (0, 0, 0) at (0, 5, 0): x along +Y.
    const OdGeVector3d d(0, 1, 0);
    // Many vectors are perpendicular to d, so the expected matrix takes its sideways axis from
    // perpVector as well. Another choice would give a frame rolled about the line of sight.
    const OdGeVector3d s = d.perpVector().normal();
    const OdGeVector3d u = d.crossProduct(s).normal();
    OdGeMatrix3d f;
    f.setCoordSystem(OdGePoint3d::kOrigin, d, s, u);
    // Unlike the rotation by angles, the move by the pivot (1, 0, 0) is undone after the turn, so
    // the point (-1, 0, 0) stays where it is.
    towards = OdGeMatrix3d::translation(OdGeVector3d(-1, 0, 0)) * f * OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0));
  }
  // The cases without a usable direction or reference must give the identity: a target equal to
  // the base has zero length, and an entity key may have an empty reference or too short a list.
  // For the spline only the position counts, not the tangent.
  const Case cases[] = {
    {"points", kvnAnimationItem::LocationByPoints, xyz(1, 2, 3), OdGePoint3d(),
     OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3))},
    {"spline", kvnAnimationItem::LocationBySpline, xyzxyz(4, 5, 6, 1, 0, 0), OdGePoint3d(),
     OdGeMatrix3d::translation(OdGeVector3d(4, 5, 6))},
    {"scale", kvnAnimationItem::Scale, 2.5, OdGePoint3d(), OdGeMatrix3d::scaling(2.5)},
    {"angles", kvnAnimationItem::RotationByAngles, QVariantList{1, 2, 3, 30, 45, 90}, OdGePoint3d(), rotated},
    {"no angles", kvnAnimationItem::RotationByAngles, QVariantList{0, 0, 0, 0, 0, 0}, OdGePoint3d(),
     OdGeMatrix3d::kIdentity},
    {"target", kvnAnimationItem::RotationToTarget, QVariantList{1, 0, 0, 0, 5, 0}, OdGePoint3d(), towards},
    {"target at the base", kvnAnimationItem::RotationToTarget, QVariantList{1, 0, 0, 2, 2, 2}, OdGePoint3d(2, 2, 2),
     OdGeMatrix3d::kIdentity},
    {"entity without reference", kvnAnimationItem::RotationToEntity, QVariantList{1, 0, 0, QString()},
     OdGePoint3d(), OdGeMatrix3d::kIdentity},
    {"entity, short list", kvnAnimationItem::RotationToEntity, QVariantList{1, 0}, OdGePoint3d(),
     OdGeMatrix3d::kIdentity},
    {"custom", kvnAnimationItem::CustomParameter, 3.0, OdGePoint3d(), OdGeMatrix3d::kIdentity},
    {"spline and rotation", kvnAnimationItem::LocationBySplineAndRotation, xyz(1, 1, 1), OdGePoint3d(),
     OdGeMatrix3d::kIdentity},
  };
  for (const Case& c : cases)
  {
    kvnAnimationItem item;
    item.setAnimationType(c.type, OdGePoint3d());
    // Changing to a spline adds keys of its own at 0 to 3000. Clearing them leaves the key at 100
    // as the only one for each type.
    item.clearValues();
    item.setValue(100, c.value);
    EXPECT_TRUE(matricesNear(item.tranformAtMillisecond(100, c.base), c.expected)) << c.name;
    // One millisecond past the key there is no transform at all. tranformAtMillisecond reads a
    // single key, and blending between keys isn't its job.
    EXPECT_TRUE(matricesNear(item.tranformAtMillisecond(101, c.base), OdGeMatrix3d::kIdentity)) << c.name;
  }
}

TEST_F(AnimationItem, ANewTypeDiscardsTheKeysAndASplineStartsWithFour)
{
  kvnAnimationTrack camera;
  camera.setEntityUniqueName(nullptr, QStringLiteral("Camera"));
  camera.addElement();
  kvnAnimationItem& item = camera.elementAt(0);
  item.setValue(5, xyz(1, 1, 1));
  // The spy is attached after the first setValue, so that signal isn't counted.
  QSignalSpy changed(&item, &kvnAnimationItem::valueChanged);
  item.setAnimationType(kvnAnimationItem::LocationByPoints, OdGePoint3d());
  EXPECT_EQ(changed.count(), 0) << "the same type changes nothing";
  EXPECT_EQ(item.values().size(), 1);

  item.setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d(7, 7, 7));
  // One call sends five signals while it leaves four keys, so a listener has to bear several calls
  // for a single change of type.
  EXPECT_EQ(changed.count(), 5);
  ASSERT_EQ(item.values().keys(), (QList<int>{0, 1000, 2000, 3000}));
  for (int ms : item.values().keys())
  {
    // The starting points of a camera track's element are (0, 0, 2), not the (7, 7, 7) passed in.
    // The fallback (9, 9, 9) differs from both, so a missing or unreadable key can't pass for the
    // expected point.
    EXPECT_TRUE(pointsNear(item.valueAsPoint(ms, OdGePoint3d(9, 9, 9)), OdGePoint3d(0, 0, 2)));
    EXPECT_EQ(item.values()[ms].toList().size(), 6);
  }

  // Without a parent track the same four keys start at the origin, so the height of 2 above
  // depends on the track.
  kvnAnimationItem plain;
  plain.setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d());
  EXPECT_TRUE(pointsNear(plain.valueAsPoint(3000, OdGePoint3d(9, 9, 9)), OdGePoint3d(0, 0, 0)));
  // Leaving the spline type drops its keys, and a scale gets no starting keys in their place.
  plain.setAnimationType(kvnAnimationItem::Scale, OdGePoint3d());
  EXPECT_TRUE(plain.values().isEmpty());
}

TEST_F(AnimationItem, SpecialParametersSetTheirBounds)
{
  struct Case
  {
    const char* name;
    kvnAnimationItem::ParameterType kind;
    double minValue, maxValue;
    int decimals;
    int texts;
  };
  const Case cases[] = {
    {"Time", kvnAnimationItem::Number, 0, 24, 2, 0},        {"Day", kvnAnimationItem::Number, 1, 31, 0, 0},
    {"Month", kvnAnimationItem::Number, 1, 12, 0, 0},       {"Year", kvnAnimationItem::Number, 1970, 2999, 0, 0},
    {"North", kvnAnimationItem::Number, -180, 180, 2, 0},   {"Longitude", kvnAnimationItem::Number, -180, 180, 3, 0},
    {"Latitude", kvnAnimationItem::Number, -90, 90, 3, 0},  {"Fov", kvnAnimationItem::Number, 1, 179, 2, 0},
    {"Depth Of Field", kvnAnimationItem::Number, 0, 10000, 2, 0},
    {"Focus Distance", kvnAnimationItem::Number, 0, 10000, 2, 0},
    {"Intensity", kvnAnimationItem::Number, 0, 1000000, 2, 0},
    {"Visibility", kvnAnimationItem::OnOff, 0, 1, 0, 0},    {"Sky Sequence", kvnAnimationItem::Text, 0, 0, 0, 12},
  };
  for (const Case& c : cases)
  {
    kvnAnimationItem item;
    // A key and a list entry are put in first so that the checks below show both being replaced:
    // for \"Day\" the list must shrink from one text to none.
    item.setValue(0, xyz(0, 0, 0));
    item.setValueList({QStringLiteral("old")});
    kvnAnimationItem::setSpecialCustomParamType(item, QString::fromLatin1(c.name));
    EXPECT_EQ(item.animationType(), kvnAnimationItem::CustomParameter) << c.name;
    EXPECT_TRUE(item.values().isEmpty()) << c.name;
    EXPECT_EQ(item.customParameterName(), QString::fromLatin1(c.name));
    EXPECT_EQ(item.paramsType(), c.kind) << c.name;
    EXPECT_EQ(item.minValue(), c.minValue) << c.name;
    EXPECT_EQ(item.maxValue(), c.maxValue) << c.name;
    EXPECT_EQ(item.decimals(), c.decimals) << c.name;
    EXPECT_EQ(item.valueList().size(), c.texts) << c.name;
    EXPECT_TRUE(item.isFactoryParameter()) << c.name;
  }
  // A name outside the special ones changes the name alone. The kind set before stays Point, the
  // decimals keep their default of 3, and the item isn't marked as a factory parameter.
  kvnAnimationItem other;
  other.setParamsType(kvnAnimationItem::Point);
  kvnAnimationItem::setSpecialCustomParamType(other, QStringLiteral("Speed"));
  EXPECT_EQ(other.customParameterName(), QStringLiteral("Speed"));
  EXPECT_EQ(other.paramsType(), kvnAnimationItem::Point);
  EXPECT_FALSE(other.isFactoryParameter());
  EXPECT_EQ(other.decimals(), 3);
}

TEST_F(AnimationItem, TypeTextsAndSpecialParameterLists)
{
  // Each of the types 0 to 7 must survive the trip to text and back, which also requires their
  // texts to differ.
  for (int t = 0; t <= 7; ++t)
    EXPECT_EQ(kvnAnimationItem::string2AnimationType(
                kvnAnimationItem::animationType2String(kvnAnimationItem::AnimationType(t))),
              t);
  EXPECT_EQ(kvnAnimationItem::string2AnimationType(QString()), kvnAnimationItem::CustomParameter);
  EXPECT_EQ(kvnAnimationItem::string2ParamType(QString()), kvnAnimationItem::Number);
  EXPECT_EQ(kvnAnimationItem::paramType2String(kvnAnimationItem::OnOff), QStringLiteral("On/Off"));
  // Values outside the enumeration are answered, not rejected: no text here, and colour 0 below.
  // Since LocationBySplineAndRotation has colour 0 too, the index alone doesn't reveal an unknown
  // type.
  EXPECT_EQ(kvnAnimationItem::animationType2String(kvnAnimationItem::AnimationType(9)), QString());
  EXPECT_EQ(kvnAnimationItem::colorIndexByAnimationType(kvnAnimationItem::LocationBySplineAndRotation), 0);
  EXPECT_EQ(kvnAnimationItem::colorIndexByAnimationType(kvnAnimationItem::RotationToEntity), 8);
  EXPECT_EQ(kvnAnimationItem::colorIndexByAnimationType(kvnAnimationItem::AnimationType(12)), 0);
  EXPECT_EQ(kvnAnimationItem::listSpecialParameters(QStringLiteral("Environment")).size(), 8);
  EXPECT_EQ(kvnAnimationItem::listSpecialParameters(QStringLiteral("Camera")),
            (QStringList{"Fov", "Depth Of Field", "Focus Distance"}));
  EXPECT_EQ(kvnAnimationItem::listSpecialParameters(QStringLiteral("SpawnedObject")),
            (QStringList{"Object Animation", "Visibility"}));
  EXPECT_EQ(kvnAnimationItem::listSpecialParameters(QStringLiteral("Entity")), QStringList{"Visibility"});
  EXPECT_TRUE(kvnAnimationItem::listSpecialParameters(QString()).isEmpty());
  EXPECT_FALSE(kvnAnimationItem::trackTypeAllowTransforms(QStringLiteral("Environment")));
  EXPECT_TRUE(kvnAnimationItem::trackTypeAllowTransforms(QStringLiteral("Camera")));
}

TEST_F(AnimationItem, SignalsAsTheChangesSay)
{
  kvnAnimationItem item;
  QSignalSpy changed(&item, &kvnAnimationItem::valueChanged);
  item.setValue(1, 1.0);
  EXPECT_EQ(changed.count(), 1);
  // takeFirst also removes the record, so the count starts again from 0 and the 1 expected next
  // belongs to setValues.
  EXPECT_EQ(changed.takeFirst().at(0).value<kvnAnimationItem*>(), &item);
  item.setValues(item.values());
  EXPECT_EQ(changed.count(), 1) << "setValues with the same map still tells";
  item.setDurationByAnimationSpeed(false);
  EXPECT_EQ(changed.count(), 2);
  // The result is the number of keys removed, so removing the same time again gives 0 and is no
  // error.
  EXPECT_EQ(item.removeValue(1), 1);
  EXPECT_EQ(item.removeValue(1), 0);
  item.clearValues();
  item.setFaceDirection(true);
  item.setCustomParameterName(QStringLiteral("x"));
  item.setParamsType(kvnAnimationItem::Text);
  // Still 2: removing and clearing keys and setting the face direction, the name or the kind send
  // nothing. Code that shows these must refresh itself after such calls.
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(AnimationItem, CopiesAreEqualAndKeepTheirTrack)
{
  kvnAnimationTrack track;
  track.addElement();
  kvnAnimationItem& item = track.elementAt(0);
  item.setValue(10, xyz(1, 2, 3));
  // The flag and the list below are set away from what the \"face\" and \"texts\" changes at the
  // end write, otherwise those changes would have no effect to detect.
  item.setFaceDirection(true);
  item.setValueList({QStringLiteral("a")});
  kvnAnimationItem copy(item);
  EXPECT_TRUE(copy == item);
  EXPECT_EQ(copy.parentTrack(), &track);

  kvnAnimationItem assigned;
  assigned = item;
  EXPECT_TRUE(assigned == item) << "assignment takes the track of an item without one";
  // The keys differ after this, so the assigned item has its own values and doesn't write through
  // to the source.
  assigned.setValue(10, xyz(1, 2, 4));
  EXPECT_FALSE(assigned == item);

  kvnAnimationTrack other;
  other.addElement();
  other.elementAt(0) = item;
  EXPECT_EQ(other.elementAt(0).parentTrack(), &other) << "an item keeps its own track";
  // All the data was copied, yet the two are unequal, because equality includes the parent track.
  // Assigning into an element of another track therefore never makes it equal to its source.
  EXPECT_FALSE(other.elementAt(0) == item);

  struct Change
  {
    const char* name;
    std::function<void(kvnAnimationItem&)> apply;
  };
  // Each entry alters a copy through one setter, to prove that equality looks at that property. A
  // new property that should count in the comparison needs an entry here. The \"type\" entry also
  // discards the keys, so it differs in more than the type.
  const Change changes[] = {
    {"type", [](kvnAnimationItem& i) { i.setAnimationType(kvnAnimationItem::Scale, OdGePoint3d()); }},
    {"name", [](kvnAnimationItem& i) { i.setCustomParameterName(QStringLiteral("n")); }},
    {"speed", [](kvnAnimationItem& i) { i.setDurationByAnimationSpeed(false); }},
    {"face", [](kvnAnimationItem& i) { i.setFaceDirection(false); }},
    {"factory", [](kvnAnimationItem& i) { i.setIsFactoryParameter(true); }},
    {"kind", [](kvnAnimationItem& i) { i.setParamsType(kvnAnimationItem::OnOff); }},
    {"max", [](kvnAnimationItem& i) { i.setMaxValue(1); }},
    {"min", [](kvnAnimationItem& i) { i.setMinValue(-1); }},
    {"decimals", [](kvnAnimationItem& i) { i.setDecimals(1); }},
    {"texts", [](kvnAnimationItem& i) { i.setValueList({}); }},
    {"keys", [](kvnAnimationItem& i) { i.setValue(11, xyz(1, 2, 3)); }},
  };
  for (const Change& change : changes)
  {
    // A fresh copy for each change starts out equal to the item, so the inequality can come only
    // from that one change.
    kvnAnimationItem changed(item);
    change.apply(changed);
    EXPECT_FALSE(changed == item) << change.name;
  }
}
