// The drawing of animation grips through their viewport draw callback into
// the primitive recorder: markers and their colours per draw state, what the
// active grip of each sub-track type adds (path, spline, tangent, handles,
// rings, target line, axis gizmo with its plane handles, the 24-hour dial,
// the compass rose with the north arrow), and what draws nothing.
#include "kvnAnimationGripTest.h"

#include "kvnGripPointUtils.h"

#include "OdGiRecorder.h"
#include "OdGiTextStyle.h"
#include "OdStaticRxObject.h"

#include <QStringList>

#include <string>
#include <vector>

namespace
{
// A top view whose pixel density the test sets (a zoom).
class ZoomViewport : public OdGiViewport
{
public:
  // Pixels per drawing unit along both axes. The draw code sizes things in pixels, so raising this
  // zooms in: a dial of radius 2.69 is about 27 pixels at density 10 and 269 at 100, and only the
  // latter gets hour ticks.
  double density = 10.0;
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity, bool) const override
  {
    pixelDensity.set(density, density);
  }
};

// Runs a grip's draw callback against a recorder instead of a screen and turns the recording into
// short words to compare. The text style source is replaced as well, so a test can see which style
// was asked for and can withhold it.
class AnimationGripDrawTest : public kvnAnimationGripTest
{
protected:
  void SetUp() override
  {
    kvnAnimationGripTest::SetUp();
    m_recorder.setViewport(&m_viewport);
    // The callback captures this fixture and hands out a pointer to its member, so TearDown must
    // clear it before the fixture goes away. Returning null plays the case where no text style can
    // be had.
    app()->setTextStyleSource([this](const OdString&, double size, bool bold, bool, int, int, int) {
      m_styleSize = size;
      m_styleBold = bold;
      return m_giveStyle ? &m_style : nullptr;
    });
  }
  void TearDown() override
  {
    app()->setTextStyleSource(kvnTestApplication::TextStyleSource());
    kvnAnimationGripTest::TearDown();
  }

  // What one grip drew: one word per primitive (kind, colour, "f" when
  // filled, "a<alpha>" with a transparency); the solids of a nested drawable
  // as one "solid".
  QStringList draw(const OdDbGripDataPtr& grip, OdDbGripOperations::DrawType type = OdDbGripOperations::kWarmGrip)
  {
    // Drops whatever was recorded earlier, so that m_last holds the drawing of this one grip only.
    m_recorder.takeRecording();
    grip->viewportDraw()(grip.get(), &m_recorder.viewportDraw(), nullptr, type, nullptr, 5);
    m_last = m_recorder.takeRecording();
    QStringList words;
    // Index of the nested drawable last reported. One solid may record several shells or meshes;
    // while they share an index they add a single word, and the next index starts a new one.
    int lastSolid = -1;
    for (const OdGiRecord& r : m_last.records())
    {
      // A negative index marks a primitive drawn by the grip itself rather than by a nested
      // drawable; those go on to get a word of their own.
      if (r.drawableIndex >= 0 && (r.kind == OdGiRecord::kShell || r.kind == OdGiRecord::kMesh))
      {
        if (r.drawableIndex != lastSolid)
          words << QStringLiteral("solid");
        lastSolid = r.drawableIndex;
        continue;
      }
      const OdGiTraitsData& traits = m_last.traitsOf(r);
      QString word;
      switch (r.kind)
      {
        case OdGiRecord::kPolyline: word = QStringLiteral("line"); break;
        // Square and round markers are both polygons here; the vertex count tells them apart, so
        // any polygon without exactly four points reads as a dot.
        case OdGiRecord::kPolygon: word = r.points.size() == 4 ? QStringLiteral("quad") : QStringLiteral("dot"); break;
        case OdGiRecord::kCircle: word = QStringLiteral("circle"); break;
        case OdGiRecord::kNurbs: word = QStringLiteral("spline"); break;
        case OdGiRecord::kText: word = QStringLiteral("text"); break;
        case OdGiRecord::kImage: word = QStringLiteral("image"); break;
        default: word = QStringLiteral("other"); break;
      }
      // Images and text carry no colour in their word, so the expected strings check only their
      // presence and order.
      if (r.kind != OdGiRecord::kImage && r.kind != OdGiRecord::kText)
        word += QString::number(traits.colorIndex());
      if (r.filled)
        word += QStringLiteral("f");
      // The suffixes follow in a fixed order: a round marker in colour 5, filled, with alpha 128
      // becomes "dot5fa128". Without a transparency by alpha nothing is added, which the tables
      // read as opaque.
      if (traits.transparency.isByAlpha())
        word += QStringLiteral("a") + QString::number(traits.transparency.alpha());
      words << word;
    }
    return words;
  }
  void atKey(int ms) { animation()->setCurrentPosition(ms); }

  OdStaticRxObject<ZoomViewport> m_viewport;
  OdGiRecorder m_recorder;
  // The recording of the latest draw(), replaced by each call. Tests read positions, text and
  // images from it, so they must finish with one drawing before asking for the next.
  OdGiRecordedGeometry m_last;
  OdGiTextStyle m_style;
  // When false the text style source returns null, and the dial and the rose are expected to keep
  // their ticks but lose their labels.
  bool m_giveStyle = true;
  double m_styleSize = 0;
  bool m_styleBold = false;
};

QString joined(const QStringList& words) { return words.join(QLatin1Char(' ')); }

// The axis gizmo: the seven solids, then the three plane handles.
const QString kGizmo = QStringLiteral("solid solid solid solid solid solid solid quad5fa128 quad1fa128 quad3fa128");

// Joins n copies with single spaces and none at either end, so callers add the space before and
// after it themselves.
QString repeated(const QString& word, int n)
{
  QStringList words;
  for (int i = 0; i < n; ++i)
    words << word;
  return words.join(QLatin1Char(' '));
}

OdGePoint3d midpoint(const OdGePoint3d& a, const OdGePoint3d& b) { return a + (b - a) / 2; }

} // namespace


// Each row prepares a sub-track, moves the current position, draws one grip and compares the words
// in drawing order. Location grips keep an opaque marker when their key is not current; scale,
// rotation, target, entity, time and north grips then draw nothing, even when hovered.
TEST_F(AnimationGripDrawTest, EachGripDrawsWhatItsSubTrackDoesWhileItsKeyIsCurrent)
{
  using namespace OdDbGripOperations;
  const auto points = [&] {
    kvnAnimationItem& i = item(kvnAnimationItem::LocationByPoints);
    i.setValue(0, xyz(1, 2, 3));
    i.setValue(1000, xyz(4, 5, 6));
  };
  // The rows below rely on its grip order: 0 and 1 are spline points, 4 and 5 the start and end
  // tangents, 6 the path.
  const auto spline = [&] { fourKeySpline(); };
  const auto scale = [&] { item(kvnAnimationItem::Scale).setValue(0, 1.0); };
  const auto angles = [&] { item(kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{1.0, 1.0, 0.0}); };
  const auto target = [&] { item(kvnAnimationItem::RotationToTarget).setValue(0, xyzxyz(1, 1, 0, 7, 8, 9)); };
  const auto entity = [&] { item(kvnAnimationItem::RotationToEntity).setValue(0, QVariantList{1.0, 1.0, 0.0}); };
  // This and the next setup differ only in the parameter's name, yet one is drawn as the dial and
  // the other as the compass rose.
  const auto time = [&] { parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 3.0); };
  const auto north = [&] { parameter(QObject::tr("North"), kvnAnimationItem::Number).setValue(0, 3.0); };
  const auto pointParameter = [&] {
    parameter(QStringLiteral("Target"), kvnAnimationItem::Point).setValue(0, xyz(1, 2, 3));
  };
  const QString dialTicks = repeated(QStringLiteral("line7"), 24);
  // Each label is recorded before its own tick, hence pairs and not 24 texts followed by 24 lines.
  const QString labelledTicks = repeated(QStringLiteral("text line7"), 24);
  struct Case
  {
    const char* name;
    std::function<void()> setUp;
    unsigned grip;
    // Setups with a single key have it at 0, so 50 simply means off the key for them.
    int position;  // 50: between the keys; -1: a new animation's
    DrawType state;
    double density;
    bool style;
    // An empty string means that the grip must draw nothing at all.
    QString expected;
  };
  // Reading the colours: hover and hot turn the marker to 6, while a drag image keeps the marker's
  // usual colour 5 even for scale, whose active marker is 2. Grips that show the gizmo draw their
  // marker with alpha 128; the scale, ring, entity, dial and rose grips have no gizmo and stay
  // opaque.
  const std::vector<Case> cases = {
    {"points, active", points, 0, 0, kWarmGrip, 10, true, "line7 " + kGizmo + " dot5fa128"},
    {"points, not yet placed (shown at 0)", points, 0, -1, kWarmGrip, 10, true, "line7 " + kGizmo + " dot5fa128"},
    {"points, another key", points, 1, 0, kWarmGrip, 10, true, "dot5f"},
    {"points, between keys", points, 0, 50, kWarmGrip, 10, true, "dot5f"},
    {"points, hovered", points, 1, 50, kHoverGrip, 10, true, "dot6f"},
    {"points, hot", points, 1, 50, kHotGrip, 10, true, "dot6f"},
    {"points, drag image", points, 1, 50, kDragImageGrip, 10, true, "dot5f"},
    {"point parameter, active", pointParameter, 0, 0, kWarmGrip, 10, true, "dot5f"},
    {"point parameter", pointParameter, 0, 50, kWarmGrip, 10, true, "dot5f"},
    {"spline point, active", spline, 0, 0, kWarmGrip, 10, true, kGizmo + " dot5fa128"},
    {"spline point", spline, 1, 0, kWarmGrip, 10, true, "dot5f"},
    {"start tangent, active", spline, 4, 0, kWarmGrip, 10, true, kGizmo + " line7a128 dot30fa128"},
    {"end tangent", spline, 5, 0, kWarmGrip, 10, true, "line7 dot30f"},
    {"end tangent, hot", spline, 5, 0, kHotGrip, 10, true, "line7 dot6f"},
    {"spline path, active", spline, 6, 0, kWarmGrip, 10, true, kGizmo + " spline7 quad5fa128"},
    {"spline path", spline, 6, 50, kWarmGrip, 10, true, "spline7 quad5f"},
    {"spline path, hovered", spline, 6, 50, kHoverGrip, 10, true, "spline7 quad6f"},
    {"scale, active", scale, 1, 0, kWarmGrip, 10, true, "line7 dot2f"},
    {"scale, hovered", scale, 1, 0, kHoverGrip, 10, true, "line7 dot6f"},
    {"scale, drag image", scale, 1, 0, kDragImageGrip, 10, true, "line7 dot5f"},
    {"scale", scale, 1, 50, kWarmGrip, 10, true, ""},
    {"rotation pivot, active", angles, 0, 0, kWarmGrip, 10, true, kGizmo + " dot2fa128"},
    {"rotation about X, active", angles, 1, 0, kWarmGrip, 10, true, "circle3 dot3f"},
    {"rotation about Y, active", angles, 2, 0, kWarmGrip, 10, true, "circle1 dot1f"},
    {"rotation about Z, active", angles, 3, 0, kWarmGrip, 10, true, "circle5 dot5f"},
    {"rotation about Z, hot", angles, 3, 0, kHotGrip, 10, true, "circle5 dot6f"},
    {"rotation pivot", angles, 0, 50, kWarmGrip, 10, true, ""},
    {"rotation about X", angles, 1, 50, kHoverGrip, 10, true, ""},
    {"target pivot, active", target, 0, 0, kWarmGrip, 10, true, kGizmo + " dot2fa128"},
    {"target, active", target, 1, 0, kWarmGrip, 10, true, kGizmo + " line2a128 dot5fa128"},
    {"target, hot", target, 1, 0, kHotGrip, 10, true, kGizmo + " line2a128 dot6fa128"},
    {"target", target, 1, 50, kWarmGrip, 10, true, ""},
    {"entity, active", entity, 0, 0, kWarmGrip, 10, true, "line2 dot2f"},
    {"entity", entity, 0, 50, kWarmGrip, 10, true, ""},
    {"time, active, zoomed out", time, 0, 0, kWarmGrip, 10, true, "line7 circle7 dot2f"},
    {"time, active, zoomed in", time, 0, 0, kWarmGrip, 100, true, "line7 circle7 " + labelledTicks + " dot2f"},
    {"time, no text style", time, 0, 0, kWarmGrip, 100, false, "line7 circle7 " + dialTicks + " dot2f"},
    {"time", time, 0, 50, kWarmGrip, 100, true, ""},
    {"north, active", north, 0, 0, kWarmGrip, 10, true, "circle7 " + labelledTicks + " image dot2f"},
    {"north, no text style", north, 0, 0, kWarmGrip, 10, false, "circle7 " + dialTicks + " image dot2f"},
    {"north", north, 0, 50, kWarmGrip, 10, true, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    c.setUp();
    atKey(c.position);
    m_viewport.density = c.density;
    m_giveStyle = c.style;
    // Made anew for each row, after its setup, because the previous row's grips belong to another
    // sub-track.
    const OdDbGripDataPtrArray made = grips();
    // Guards the index below. A failure here ends the whole test, not just this row.
    ASSERT_GT(made.size(), c.grip);
    EXPECT_EQ(joined(draw(made[c.grip], c.state)).toStdString(), c.expected.toStdString());
  }
}

TEST_F(AnimationGripDrawTest, ThePathRingsAndGizmoLieWhereTheKeysAndTheObjectAre)
{
  kvnAnimationItem& i = item(kvnAnimationItem::LocationByPoints);
  i.setValue(0, xyz(1, 2, 3));
  // A key without a value still takes its place on the path: the middle point is expected at (0,
  // 0, 1.5), not left out.
  i.setValue(500, QVariantList{});
  i.setValue(1000, xyz(4, 5, 6));
  atKey(0);
  const OdDbGripDataPtrArray made = grips();
  draw(made[0]);
  // The path is recorded before the gizmo and the marker, so it is record 0.
  const OdGiRecord path = m_last.records()[0];
  ASSERT_EQ(path.points.size(), 3u);
  EXPECT_TRUE(pointsNear(path.points[0], OdGePoint3d(1, 2, 3)));
  EXPECT_TRUE(pointsNear(path.points[1], OdGePoint3d(0, 0, 1.5)));
  EXPECT_TRUE(pointsNear(path.points[2], OdGePoint3d(4, 5, 6)));

  // The solids under the track's transform at the key, scaled by half the
  // extents' diagonal; the first plane handle spans half of X and Y.
  const double l = std::sqrt(29.0) / 2;
  const OdGeMatrix3d m = m_track->computeTransformAtMillisecond(0);
  ASSERT_GE(m_last.drawables().size(), 7u);
  EXPECT_TRUE(matricesNear(m_last.drawables()[0].modelToWorld, m * OdGeMatrix3d::scaling(l)));
  // The recording ends with the three plane handles and then the marker, so the fourth record from
  // the end is the first handle.
  const OdGiRecord quad = m_last.records()[m_last.records().size() - 4];
  ASSERT_EQ(quad.kind, OdGiRecord::kPolygon);
  const OdGePoint3d o = m * OdGePoint3d::kOrigin;
  EXPECT_TRUE(pointsNear(quad.points[0], o));
  EXPECT_TRUE(pointsNear(quad.points[1], o + OdGeVector3d(l / 2, 0, 0)));
  EXPECT_TRUE(pointsNear(quad.points[2], o + OdGeVector3d(l / 2, l / 2, 0)));

  // A very small object has a gizmo 0.01 long, a very large one 20.
  for (double size : {1e-6, 1e6})
  {
    SCOPED_TRACE(size);
    AnimationGripAppData* r = record(made[0]);
    // With extents along X only, the diagonal equals size. Half of it would be 0.0000005 or
    // 500000, both outside the range of gizmo lengths, so the limits 0.01 and 20 apply instead.
    r->setEntityExtent(OdGeExtents3d(OdGePoint3d::kOrigin, OdGePoint3d(size, 0, 0)));
    draw(made[0]);
    const double expected = size < 1 ? 0.01 : 20.0;
    EXPECT_TRUE(matricesNear(m_last.drawables()[0].modelToWorld, m * OdGeMatrix3d::scaling(expected)));
  }

  // The ring about X of a rotation: around the pivot, radius half the diagonal.
  item(kvnAnimationItem::RotationByAngles).setValue(0, QVariantList{1.0, 1.0, 0.0});
  // These grips have records of their own, so the extents forced onto the location grip above do
  // not affect the ring's radius.
  const OdDbGripDataPtrArray rotation = grips();
  draw(rotation[1]);
  const OdGiRecord ring = m_last.records()[0];
  ASSERT_EQ(ring.kind, OdGiRecord::kCircle);
  EXPECT_TRUE(pointsNear(ring.center, record(rotation[1])->pivotPoint()));
  EXPECT_NEAR(ring.majorAxis.length(), std::sqrt(29.0) / 2, 1e-9);
  // Parallel accepts either direction of the normal, as both describe the same ring.
  EXPECT_TRUE(ring.normal.isParallelTo(OdGeVector3d::kXAxis));
}

TEST_F(AnimationGripDrawTest, TheDialAndTheRoseLabelTheirTicksClockwiseFromTheTop)
{
  // Must be set before drawing: at the default density of 10 the dial has no ticks or labels to
  // examine.
  m_viewport.density = 100;
  parameter(QObject::tr("Time"), kvnAnimationItem::Number).setValue(0, 0.0);
  atKey(0);
  OdDbGripDataPtrArray made = grips();
  draw(made[0]);
  const AnimationGripAppData& r = *record(made[0]);
  const OdGePoint3d c = r.pivotPoint();
  const double radius = c.distanceTo(r.pointData());
  EXPECT_NEAR(radius, std::sqrt(29.0) / 2, 1e-9);
  // Filled in by the text style source during the draw above, so these two show the size and
  // weight that the labels asked for.
  EXPECT_EQ(m_styleSize, 0.16);
  EXPECT_TRUE(m_styleBold);
  QStringList labels;
  std::vector<OdGePoint3d> tickEnds, labelAt;
  for (const OdGiRecord& rec : m_last.records())
    if (rec.kind == OdGiRecord::kText)
    {
      labels << rec.text->text.toQString();
      labelAt.push_back(rec.text->position);
      EXPECT_TRUE(rec.text->direction.isEqualTo(OdGeVector3d::kXAxis));
      EXPECT_TRUE(rec.text->raw);
    }
    else if (rec.kind == OdGiRecord::kPolyline && rec.points.size() == 2 && tickEnds.size() < 4)
    {
      // Collection stops at four points, which is two segments: the hand and the first tick.
      tickEnds.push_back(rec.points[0]);
      tickEnds.push_back(rec.points[1]);
    }
  ASSERT_EQ(labels.size(), 24);
  EXPECT_EQ(labels[0], QStringLiteral("0"));
  EXPECT_EQ(labels[23], QStringLiteral("23"));
  // The hand from the centre to the grip comes first, then the ticks.
  ASSERT_EQ(tickEnds.size(), 4u);
  // The tick for hour 0 starts on the circle straight above the centre and runs inwards by a
  // twentieth of the radius, about 0.13 for a radius of 2.69.
  EXPECT_TRUE(pointsNear(tickEnds[2], c + OdGeVector3d(0, radius, 0)));
  EXPECT_TRUE(pointsNear(tickEnds[3], c + OdGeVector3d(0, 0.95 * radius, 0)));
  // The label is centred at 0.85 of the radius and then moved by 0.1 left and down, since the text
  // position is its corner and not its middle.
  EXPECT_TRUE(pointsNear(labelAt[0], c + OdGeVector3d(-0.1, -0.1 + 0.85 * radius, 0)));
  // Hour 6 to the right of its label centre.
  EXPECT_TRUE(pointsNear(labelAt[6], c + OdGeVector3d(-0.1 + 0.85 * radius, -0.1, 0)));

  parameter(QObject::tr("North"), kvnAnimationItem::Number).setValue(0, 0.0);
  made = grips();
  draw(made[0]);
  // The list still holds the dial's hours; without this the count below would be 48.
  labels.clear();
  const OdGiRecordedImage* image = nullptr;
  OdGiPointSpan corners;
  for (const OdGiRecord& rec : m_last.records())
    if (rec.kind == OdGiRecord::kText)
      labels << rec.text->text.toQString();
    else if (rec.kind == OdGiRecord::kImage)
    {
      image = rec.image;
      corners = rec.points;
    }
  ASSERT_EQ(labels.size(), 24);
  const QChar degree(0x00B0);
  EXPECT_EQ(labels[0], QStringLiteral("0") + degree);
  EXPECT_EQ(labels[1], QStringLiteral("15") + degree);
  EXPECT_EQ(labels[12], QStringLiteral("180") + degree);
  // Angles beyond 180 are shown as negative: tick 13 stands at 195, and 195 - 360 gives -165. Tick
  // 12, at exactly 180, stays positive.
  EXPECT_EQ(labels[13], QStringLiteral("-165") + degree);
  EXPECT_EQ(labels[23], QStringLiteral("-15") + degree);
  // The arrow hangs from the needle's tip towards the centre.
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 32u);
  // Points from the centre of the rose to the needle's tip, so a negative dot product with it
  // means towards the centre.
  const OdGeVector3d& n = record(made[0])->pointData() - record(made[0])->pivotPoint();
  const OdGePoint3d tip = record(made[0])->pointData();
  // Turns a size of 50 into drawing units at the tip for the current zoom, so the expected arrow
  // size follows the viewport's density.
  const double s = kvnGripPointUtils::getGripSize(&m_recorder.viewportDraw(), tip, 50);
  ASSERT_EQ(corners.size(), 4u);
  // The first edge of the image is centred on the tip. Its length and the inward offset of the
  // last corner are both s divided by the square root of 2, the side of a square whose diagonal is
  // s.
  EXPECT_TRUE(pointsNear(midpoint(corners[0], corners[1]), tip, 1e-6));
  EXPECT_NEAR(corners[0].distanceTo(corners[1]), s / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR((corners[3] - corners[0]).dotProduct(n.normal()), -s / std::sqrt(2.0), 1e-6);
}

// Keys that share a point are not merged into one grip, and with either key current both grips
// draw the path, the gizmo and the translucent marker.
TEST_F(AnimationGripDrawTest, TwoKeysAtOnePlaceBothDrawAsActive)
{
  kvnAnimationItem& i = item(kvnAnimationItem::LocationByPoints);
  i.setValue(0, xyz(1, 2, 3));
  i.setValue(1000, xyz(1, 2, 3));
  const OdDbGripDataPtrArray made = grips();
  ASSERT_EQ(made.size(), 2u);
  for (int position : {0, 1000})
  {
    SCOPED_TRACE(position);
    // The grips were made once, before the loop, so this also shows that the current position is
    // read at each draw and not stored in the grip.
    atKey(position);
    for (unsigned g = 0; g < 2; ++g)
      EXPECT_EQ(joined(draw(made[g])).toStdString(), ("line7 " + kGizmo + " dot5fa128").toStdString()) << g;
    // The gizmo of the key at the current position.
    EXPECT_TRUE(matricesNear(m_last.drawables()[0].modelToWorld,
                             m_track->computeTransformAtMillisecond(position) *
                               OdGeMatrix3d::scaling(std::sqrt(29.0) / 2)));
  }
  // Between the keys neither grip is active, although the keys on both sides have the same point;
  // being at a key's time is what counts.
  atKey(500);
  EXPECT_EQ(joined(draw(made[0])).toStdString(), "dot5f");
}

TEST_F(AnimationGripDrawTest, NothingIsDrawnWhilePlayingOrForGripsThatAreNotTheAnimations)
{
  item(kvnAnimationItem::LocationByPoints).setValue(0, xyz(1, 2, 3));
  atKey(0);
  const OdDbGripDataPtrArray made = grips();
  // Shows first that this grip does draw, so that the empty results below can be put down to the
  // one thing changed each time.
  ASSERT_FALSE(draw(made[0]).isEmpty());
  // These flags are shared state outside the fixture, so each is put back by hand. The check
  // between is an EXPECT, which lets the test go on to the reset even when it fails.
  kvnAnimator::isPlaying() = true;
  EXPECT_TRUE(draw(made[0]).isEmpty());
  kvnAnimator::isPlaying() = false;
  kvnAnimator::isProducing() = true;
  EXPECT_TRUE(draw(made[0]).isEmpty());
  kvnAnimator::isProducing() = false;

  // A grip that uses the same callback but carries no application data; the callback has to cope
  // with its absence.
  OdDbGripDataPtr foreign(new OdDbGripData());
  foreign->setViewportDraw(&AnimationGripAppData::viewportDraw);
  EXPECT_TRUE(draw(foreign).isEmpty());
  int datum = 0;
  // Now there is application data, but it is not an animation grip's record, and it must not be
  // drawn as one.
  foreign->setAppData(&datum);
  EXPECT_TRUE(draw(foreign).isEmpty());

  // An index that matches no sub-track of the animation draws nothing. The accessor returns a
  // reference, so the index is put back below before the last check.
  record(made[0])->elementIndex() = 5;
  EXPECT_TRUE(draw(made[0]).isEmpty());
  record(made[0])->elementIndex() = 1;

  // Without the animation the markers of location grips still show.
  animation()->erase();
  // With no animation left there is no current key, so the marker is the plain opaque one, without
  // path or gizmo.
  EXPECT_EQ(joined(draw(made[0])).toStdString(), "dot5f");
}
