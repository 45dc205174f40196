// The edge command's range preview on a 10 x 5 pool: positions by length,
// by distance from the segment's vertex and by point, the tube, the plates
// and the dimension line as a recording shows them, and the tracker.
#include "kvnSwimPoolTestFixture.h"

#include "PlaceSwimPoolEdgeTracker.h"
#include "SwimPoolEdgeDrawable.h"

#include "OdGiRecorder.h"

#include <Geom_BSplineCurve.hxx>

namespace {

// Checks the range preview of the edge command without a user at the screen, on a pool outline
// whose perimeter is 30. SetUp builds the pool and measures the length at each outline vertex, and
// the tests place their ranges relative to those lengths. The drawable is then moved directly or
// through the tracker, and what it shows is read back from its getters or by counting the
// primitives in a recording. The tracker works on the drawable it was given, so a test can drive
// one and inspect the other.
class SwimPoolEdgePreviewTest : public SwimPoolFixture
{
protected:
  void SetUp() override
  {
    SwimPoolFixture::SetUp();
    m_pool = poolOver(OdDbCurvePtr(rectangle(0, 0, 10, 5)));
    m_pool->build(true);
    const opencascade::handle<Geom_BSplineCurve> curve = m_pool->outlineBSpline();
    ASSERT_FALSE(curve.IsNull());
    // Knots count from 1, and the curve's value at a knot gives a vertex. With sides in the order
    // 10, 5, 10, 5 the lengths would be 0, 10, 15, 25 and, once the last is corrected, 30.
    for (int i = 1; i <= curve->NbKnots(); ++i)
    {
      OdGePoint3d p = kvnOCTools::ocPtConv(curve->Value(curve->Knot(i)));
      double angle = 0.0, length = 0.0, parameter = 0.0;
      ASSERT_TRUE(m_pool->lengthAtPoint(p, angle, length, parameter));
      m_vertexLengths.push_back(length);
    }
    // Four corners plus the closing one; the tests index entries 1 and 2 without checking again.
    ASSERT_GE(m_vertexLengths.size(), 5u);
    // The closing vertex is the first point again, which projects to 0.
    m_total = 30.0;
    m_vertexLengths.back() = m_total;
  }
  SwimPoolEdgeDrawablePtr preview(double start, double end)
  {
    SwimPoolEdgeDrawablePtr d = OdRxObjectImpl<SwimPoolEdgeDrawable>::createObject();
    d->init(m_pDb, m_pool, start, end);
    // As the command does: both ends again, now that the range is known.
    d->setStartLength(start);
    d->setEndLength(end);
    return d;
  }
  struct Drawn
  {
    int yellowPolylines = 0;
    int texts = 0;
    int shells = 0;
    int green = 0, red = 0;
  };
  // Replays the drawable into a recorder and sorts the records by kind and colour index: 2 is
  // yellow, 3 green, 1 red. Only shells and meshes count towards green and red, so coloured lines
  // or texts don't disturb the cursor comparison.
  static Drawn draw(const SwimPoolEdgeDrawable* d)
  {
    Drawn out;
    OdGiRecorder recorder;
    recorder.record(d);
    const OdGiRecordedGeometry g = recorder.recording();
    for (const OdGiRecord& r : g.records())
    {
      const OdUInt16 color = g.traitsOf(r).colorIndex();
      if (r.kind == OdGiRecord::kPolyline && color == 2)
        ++out.yellowPolylines;
      if (r.kind == OdGiRecord::kText)
        ++out.texts;
      if (r.kind == OdGiRecord::kShell || r.kind == OdGiRecord::kMesh)
      {
        ++out.shells;
        // The comparison adds 1 or 0.
        out.green += color == 3;
        out.red += color == 1;
      }
    }
    return out;
  }

  kvnDbSwimPoolPtr m_pool;
  std::vector<double> m_vertexLengths;
  double m_total = 0.0;
};

} // namespace

TEST_F(SwimPoolEdgePreviewTest, StartAndEndByLengthByDistanceAndByPoint)
{
  const double v1 = m_vertexLengths[1];
  // The shortest side is 5, so v1 + 1 and v1 + 3 fall on the same side, and both distances refer
  // to one segment.
  SwimPoolEdgeDrawablePtr d = preview(v1 + 1.0, v1 + 3.0);
  ASSERT_TRUE(d->startValid() && d->endValid());
  EXPECT_NEAR(d->startLength(), v1 + 1.0, 1e-6);
  EXPECT_NEAR(d->endLength(), v1 + 3.0, 1e-6);
  EXPECT_NEAR(d->startDistance(), 1.0, 1e-6) << "from the vertex that begins the segment";
  const double segment = m_vertexLengths[2] - v1;
  EXPECT_NEAR(d->endDistance(), segment - 3.0, 1e-6) << "to the vertex that closes it";
  EXPECT_GT(d->tubeMeshCount(), 0) << "a valid range has its tube";

  // By distance from the vertex, along the segment and back onto the outline.
  d->setStartDistance(0.5);
  EXPECT_NEAR(d->startLength(), v1 + 0.5, 1e-6);
  EXPECT_NEAR(d->startDistance(), 0.5, 1e-6);
  d->setEndDistance(1.0);
  // End distances run backwards from the closing vertex: on a side of 5, a distance of 1 is v1 +
  // 4.
  EXPECT_NEAR(d->endLength(), v1 + segment - 1.0, 1e-6);

  // A start on a vertex is 0 from it, and stays there when moved by distance.
  d->setStartLength(v1);
  EXPECT_NEAR(d->startDistance(), 0.0, 1e-6);
  d->setStartDistance(2.0);
  EXPECT_NEAR(d->startLength(), v1, 1e-6);

  // A point off the outline is projected onto it.
  OdGePoint3d onOutline;
  double angle = 0.0, parameter = 0.0;
  ASSERT_TRUE(m_pool->pointAtLength(v1 + 2.0, onOutline, angle, parameter));
  // Lifted 3 straight up, so the nearest outline point is still the one below it.
  d->setStartFromPoint(onOutline + OdGeVector3d(0.0, 0.0, 3.0));
  EXPECT_NEAR(d->startLength(), v1 + 2.0, 1e-6);
  EXPECT_TRUE(d->startPoint().isEqualTo(onOutline, OdGeTol(1e-6)));

  // A length beyond the outline ends at its end.
  SwimPoolEdgeDrawablePtr far = preview(1.0, m_total + 50.0);
  OdGePoint3d last;
  ASSERT_TRUE(m_pool->pointAtLength(m_total, last, angle, parameter));
  EXPECT_TRUE(far->endPoint().isEqualTo(last, OdGeTol(1e-6)));
}

TEST_F(SwimPoolEdgePreviewTest, AnEndBeforeTheStartShowsThePlatesButNoTubeNorDimension)
{
  const double v1 = m_vertexLengths[1];
  SwimPoolEdgeDrawablePtr d = preview(v1 + 1.0, v1 + 3.0);
  // Taken while the range is valid, to compare after the end has moved before the start.
  const double distance = d->startDistance();
  d->updateCursor(d->startPoint() + OdGeVector3d(0.0, 0.0, 0.5), true);
  Drawn shown = draw(d);
  EXPECT_GT(shown.yellowPolylines, 0);
  EXPECT_EQ(shown.texts, 2) << "the two distances under the cursor";

  d->setEndLength(v1 + 0.5);
  EXPECT_FALSE(d->rangeValid());
  EXPECT_EQ(d->tubeMeshCount(), 0);
  EXPECT_NEAR(d->startDistance(), distance, 1e-9) << "the last valid distance is shown";
  // The cursor is placed again so that the missing texts come from the invalid range, not from a
  // missing cursor.
  d->updateCursor(d->startPoint() + OdGeVector3d(0.1, 0.0, 0.0), true);
  shown = draw(d);
  EXPECT_EQ(shown.yellowPolylines, 0);
  EXPECT_EQ(shown.texts, 0);
  EXPECT_TRUE(d->startValid() && d->endValid() && d->cursorValid()) << "the plates are still drawn";
}

TEST_F(SwimPoolEdgePreviewTest, TheTrackerFollowsTheCursorPicksByModeAndIgnoresSmallMoves)
{
  const double v1 = m_vertexLengths[1];
  OdSmartPtr<PlaceSwimPoolEdgeTracker> tracker = PlaceSwimPoolEdgeTracker::create();
  EXPECT_FALSE(tracker->hasPool());
  EXPECT_EQ(tracker->startLength(), 0.0) << "no preview, nothing to give";
  // Without a drawable this call has nothing to act on; it only has to return.
  tracker->setStartLength(3.0);
  SwimPoolEdgeDrawablePtr d = preview(v1 + 1.0, v1 + 3.0);
  tracker->setDrawable(d);
  EXPECT_TRUE(tracker->hasPool());
  EXPECT_TRUE(tracker->picksStart());

  OdGePoint3d p;
  double angle = 0.0, parameter = 0.0;
  ASSERT_TRUE(m_pool->pointAtLength(v1 + 2.0, p, angle, parameter));
  tracker->setValue(p);
  EXPECT_TRUE(d->cursorIsStart()) << "green while picks set the start";
  const Drawn greenCursor = draw(d);
  tracker->setPickEnd();
  // The mode is already "end", but the cursor keeps its old state because this move is only 0.005;
  // switching mode alone doesn't recolour it.
  tracker->setValue(p + OdGeVector3d(0.005, 0.0, 0.0));
  EXPECT_TRUE(d->cursorIsStart()) << "a move of 0.01 or less is ignored";
  tracker->setValue(p + OdGeVector3d(0.5, 0.0, 0.0));
  EXPECT_FALSE(d->cursorIsStart()) << "red while picks set the end";
  const Drawn redCursor = draw(d);
  // The two recordings are compared with each other, so green or red shells present in both don't
  // matter.
  EXPECT_GT(greenCursor.green, redCursor.green);
  EXPECT_GT(redCursor.red, greenCursor.red);

  ASSERT_TRUE(m_pool->pointAtLength(v1 + 4.0, p, angle, parameter));
  // A pick goes to the end in force at that moment: here the end at v1 + 4, and after setPickStart
  // the start at v1 + 0.5.
  tracker->pick(p);
  EXPECT_NEAR(tracker->endLength(), v1 + 4.0, 1e-6);
  tracker->setPickStart();
  ASSERT_TRUE(m_pool->pointAtLength(v1 + 0.5, p, angle, parameter));
  tracker->pick(p);
  EXPECT_NEAR(tracker->startLength(), v1 + 0.5, 1e-6);
  tracker->clearDrawable();
  EXPECT_FALSE(tracker->hasPool());
  EXPECT_EQ(tracker->addDrawables(nullptr), 0);
}
