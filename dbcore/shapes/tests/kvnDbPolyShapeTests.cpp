/*
 * Builds boolean shape entities from two source entities, an operation and one of two geometry
 * engines, then checks curves, faces, hatches, report texts and filed copies. Most tests go
 * through shapeOf, which fixes engine and result type before it hands over the sources, and read
 * the results straight afterwards. Areas are measured in two ways: sampled along the result
 * curves, which works for both engines, or integrated over the faces, which the tests do for Open
 * CASCADE. The filing tests write a shape to a tagged filer, rewind it and read it into a fresh
 * shape, whose defaults show what a refused record leaves behind.
 */
#include "kvnShapesTestFixture.h"

#include "kvnClipperTools.h"

#include "OdError.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include <random>

namespace {

typedef kvnDbPolyShape Shape;

class PolyShapeBooleanTest : public ShapesTest
{
protected:
  // Engine and result type are set before setArguments, because the tests read results right after
  // this returns. A setting changed later needs invalidateResults, as in the test of disjoint
  // contours.
  kvnDbPolyShapePtr shapeOf(OdSmartPtr<OdDbEntity> a, OdSmartPtr<OdDbEntity> b, Shape::kvnPolyShapeOperation op,
                            Shape::GeomEngine engine, Shape::EResultType type = Shape::kContour)
  {
    kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
    addToModelSpace(shape);
    shape->setGeomEngine(engine);
    shape->setResultType(type);
    shape->setArguments(a, b, op);
    return shape;
  }

  // The area comes from sampled points, so it is approximate: callers allow about 1 percent, such
  // as 1.75 for an area of 175 or 2 for 200.
  static double resultArea(const kvnDbPolyShape* shape)
  {
    double area = 0;
    for (const OdSmartPtr<OdDbCurve>& curve : shape->resultCurves())
      area += sampledArea(curve);
    return area;
  }

  // A face's mass is signed by its orientation, hence the absolute value per face; without it a
  // reversed face would cancel another one. Holes need no care here, since the integral over a
  // face already leaves them out: a 10 x 10 face with a 4 x 4 hole gives 84.
  static double faceArea(const kvnDbPolyShape* shape)
  {
    double area = 0;
    for (const TopoDS_Face& face : shape->resultFaces())
    {
      GProp_GProps props;
      // The adaptive form: polygonal B-spline borders defeat the fixed Gauss rule.
      BRepGProp::SurfaceProperties(face, props, 1e-9);
      area += std::fabs(props.Mass());
    }
    return area;
  }
};

} // namespace

// The defaults matter beyond this test: a shape that refuses a record while reading is expected to
// still report kSourceACopy. Two source slots exist from the start, although both are null.
TEST_F(PolyShapeBooleanTest, NewShapeCopiesSourceAAsContour)
{
  kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
  EXPECT_EQ(shape->operation(), Shape::kSourceACopy);
  EXPECT_EQ(shape->getResultType(), Shape::kContour);
  EXPECT_EQ(shape->sourceEntitySize(), 2u);
  EXPECT_TRUE(shape->sourceEntityA().isNull());
  EXPECT_TRUE(shape->sourceEntityB().isNull());
}

// Two 10 x 10 squares overlapping in a 5 x 5 square: each operation's area,
// and a point that only the right half of the figure holds.
TEST_F(PolyShapeBooleanTest, OperationsOfOverlappingSquaresInBothEngines)
{
  struct Case
  {
    Shape::kvnPolyShapeOperation op;
    double area;
    OdGePoint2d in, out;
  };
  // The squares span 0 to 10 and 5 to 15, so they share 25: the union is 100 + 100 - 25 = 175 and
  // either difference 100 - 25 = 75. The two differences have equal areas, so only the points tell
  // them apart: (2, 2) lies in A alone, (13, 13) in B alone, (7, 7) in both.
  const Case cases[] = {
    {Shape::kFuse, 175, {13, 13}, {20, 20}},
    {Shape::kSubtractAB, 75, {2, 2}, {13, 13}},
    {Shape::kSubtractBA, 75, {13, 13}, {2, 2}},
    {Shape::kIntersect, 25, {7, 7}, {2, 2}},
  };
  for (Shape::GeomEngine engine : {Shape::kOpenCascade, Shape::kClipper})
    for (const Case& c : cases)
    {
      SCOPED_TRACE(testing::Message() << "engine " << engine << " operation " << c.op);
      kvnDbPolyShapePtr shape = shapeOf(square(0, 0, 10), square(5, 5, 10), c.op, engine);
      EXPECT_TRUE(shape->hasResult());
      // This is an assertion rather than an expectation because the lines below index curve 0.
      ASSERT_EQ(shape->resultCurves().size(), 1u) << OdString(shape->lastReport()).toQString().toStdString();
      EXPECT_NEAR(resultArea(shape), c.area, c.area * 0.01);
      EXPECT_TRUE(inside(shape->resultCurves()[0], c.in));
      EXPECT_FALSE(inside(shape->resultCurves()[0], c.out));
      // The face area is compared for Open CASCADE alone, and to 1e-6 instead of 1 percent because
      // no sampling is involved.
      if (engine == Shape::kOpenCascade)
      {
        EXPECT_NEAR(faceArea(shape), c.area, 1e-6);
      }
    }
}

// Two spiky stars of 1,000 vertices each: the union's faces hold the area and
// the loops that a plain polygon clipper finds for the same vertices.
TEST_F(PolyShapeBooleanTest, UnionOfTwoThousandVertexStarsKeepsAreaAndLoops)
{
  // Fills a polyline for the shape and a point list for the reference with the same vertices. The
  // angle grows steadily round the centre, so the star cannot cross itself. Even vertices have a
  // radius of 6 to 10 and odd ones 4.2 to 7, which makes the spikes. The standard fixes the
  // sequence of mt19937 for a given seed, so every run gets the same stars.
  auto star = [](double cx, double cy, unsigned seed, OdArray<OdGePoint2d>& points) {
    std::mt19937 rng(seed);
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    const int n = 1000;
    for (int i = 0; i < n; ++i)
    {
      const double a = 2 * M_PI * i / n;
      const double r = (i % 2 ? 0.7 : 1.0) * (0.6 + 0.4 * (rng() / 4294967295.0)) * 10;
      const OdGePoint2d v(cx + r * std::cos(a), cy + r * std::sin(a));
      p->addVertexAt(unsigned(i), v);
      points.append(v);
    }
    p->setClosed(true);
    // The polyline closes through its flag, while the point list closes by repeating its first
    // point, so it holds 1,001 points.
    points.append(points.first());
    return p;
  };
  OdArray<OdGePoint2d> a, b;
  OdDbPolylinePtr starA = star(0, 0, 1, a), starB = star(4, 3, 2, b);
  OdArray<OdArray<OdGePoint2d>> reference;
  ASSERT_TRUE(kvnClipperTools::clMakePolygonsOperation(a, b, reference, kvnClipperTools::PolygonOpUnion,
                                                       kvnClipperTools::PolygonFillNonZero));
  // Shoelace sum over the reference loops. The terms are signed, so a hole that runs against its
  // outer loop is subtracted, and the absolute value is taken at the end, not per loop. The modulo
  // joins the last point to the first; if a loop already repeats its first point, that extra term
  // is zero.
  double expected = 0;
  for (const OdArray<OdGePoint2d>& loop : reference)
    for (unsigned i = 0; i < loop.size(); ++i)
    {
      const OdGePoint2d& p = loop[i];
      const OdGePoint2d& q = loop[(i + 1) % loop.size()];
      expected += 0.5 * (p.x * q.y - q.x * p.y);
    }
  ASSERT_GT(reference.size(), 0u);

  kvnDbPolyShapePtr shape = shapeOf(starA, starB, Shape::kFuse, Shape::kOpenCascade);
  ASSERT_FALSE(shape->resultFaces().empty()) << shape->lastReport().toQString().toStdString();
  EXPECT_NEAR(faceArea(shape), std::fabs(expected), std::fabs(expected) * 1e-6);
  // A face has one outer wire and one more for each hole, so the wires of all the faces together
  // must match the loop count of the reference, and so must the result curves.
  unsigned loops = 0;
  for (const TopoDS_Face& face : shape->resultFaces())
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
      ++loops;
  EXPECT_EQ(loops, reference.size());
  EXPECT_EQ(shape->resultCurves().size(), reference.size());
}

// A square whose top side is a half circle (bulge 1) keeps its arc through the
// face it becomes: the areas are those of the exact outline, not of chords.
TEST_F(PolyShapeBooleanTest, BulgedSourcesKeepTheirArcs)
{
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. Over a side of
  // 10 that is a half disc of radius 5 with area 39.27, and the outline holds 139.27.
  const double bulged = 100 + M_PI * 25 / 2;
  struct Case
  {
    Shape::kvnPolyShapeOperation op;
    double area;
  };
  // The 60 x 60 square runs from -20 to 40 and contains the whole bulged outline, whose arc peaks
  // at y = 15. The intersection is therefore the outline itself, the union the plain 3600, and B
  // minus A the square with an arched hole, 3600 - 139.27 = 3460.73.
  const Case cases[] = {{Shape::kIntersect, bulged}, {Shape::kSubtractBA, 3600 - bulged}, {Shape::kFuse, 3600}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.op);
    OdDbPolylinePtr a = square(0, 0, 10);
    // The bulge at index 2 shapes the segment that starts at vertex 2, here the top side.
    a->setBulgeAt(2, 1.0);
    kvnDbPolyShapePtr shape = shapeOf(a, square(-20, -20, 60), c.op, Shape::kOpenCascade);
    ASSERT_FALSE(shape->resultFaces().empty()) << shape->lastReport().toQString().toStdString();
    EXPECT_NEAR(faceArea(shape), c.area, 1e-6 * c.area);
  }
}

TEST_F(PolyShapeBooleanTest, DisjointAndNestedContours)
{
  // Disjoint union: two outlines. The trait check runs after the computation
  // and gives both the shape's colour unless only the first result counts.
  for (Shape::GeomEngine engine : {Shape::kOpenCascade, Shape::kClipper})
    for (bool firstOnly : {false, true})
    {
      SCOPED_TRACE(testing::Message() << engine << " " << firstOnly);
      kvnDbPolyShapePtr shape = shapeOf(square(0, 0, 10), square(20, 0, 10), Shape::kFuse, engine);
      shape->setColorIndex(4);
      shape->setFirstResultOnly(firstOnly);
      // Colour and flag were set after shapeOf had passed the sources, so the results are
      // refreshed before they are read.
      shape->invalidateResults(false);
      ASSERT_EQ(shape->resultCurves().size(), 2u);
      EXPECT_EQ(shape->resultCurves()[0]->colorIndex(), 4);
      // With firstOnly the second outline shows colour 1 while the first takes the shape's 4, so a
      // caller must not expect one colour for all curves.
      EXPECT_EQ(shape->resultCurves()[1]->colorIndex(), firstOnly ? 1 : 4);
      EXPECT_NEAR(resultArea(shape), 200, 2);
    }
  // Disjoint intersection: nothing with ClipperLib (tried again), a report with Open CASCADE.
  kvnDbPolyShapePtr clipper = shapeOf(square(0, 0, 10), square(20, 0, 10), Shape::kIntersect, Shape::kClipper);
  EXPECT_TRUE(clipper->resultCurves().isEmpty());
  EXPECT_FALSE(clipper->hasResult());
  kvnDbPolyShapePtr occ = shapeOf(square(0, 0, 10), square(20, 0, 10), Shape::kIntersect, Shape::kOpenCascade);
  EXPECT_TRUE(occ->resultCurves().isEmpty());
  // hasResult does not promise a curve: here it is true with an empty curve list, while the
  // ClipperLib shape above answers false for the same sources. Code that needs geometry has to
  // look at the curves.
  EXPECT_TRUE(occ->hasResult());
  EXPECT_EQ(occ->lastReport(), OdString(OD_T("Boolean Operation not computed!")));
  // A hole: the big square minus a nested one leaves an outer and an inner outline.
  kvnDbPolyShapePtr holed = shapeOf(square(0, 0, 10), square(3, 3, 4), Shape::kSubtractAB, Shape::kOpenCascade);
  EXPECT_EQ(holed->resultCurves().size(), 2u);
  // 100 - 16 = 84 shows that the inner outline is a hole of the face and not a second filled
  // region.
  EXPECT_NEAR(faceArea(holed), 84, 1e-6);
}

TEST_F(PolyShapeBooleanTest, ReportsOfUnusableSources)
{
  struct Case
  {
    Shape::kvnPolyShapeOperation op;
    Shape::GeomEngine engine;
    // Union, subtraction and intersection need closed outlines, whereas append needs open curves.
    // The unusable A is thus an open polyline for the first group and a closed square for append.
    // B is a closed square in each case.
    bool openA;
    const OdChar* report;
  };
  const Case cases[] = {
    {Shape::kFuse, Shape::kClipper, true, OD_T("Invalid Shape on Union!")},
    {Shape::kSubtractAB, Shape::kClipper, true, OD_T("Invalid Shape on Subtract!")},
    {Shape::kIntersect, Shape::kClipper, true, OD_T("Invalid Shape on Intersect!")},
    {Shape::kAppend, Shape::kClipper, false, OD_T("Invalid Shape on Append!")},
    {Shape::kFuse, Shape::kOpenCascade, true, OD_T("Invalid Shapes in Boolean Operation!")},
    {Shape::kAppend, Shape::kOpenCascade, false, OD_T("Invalid Shape on Append! (Curve is not closed)")},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.engine);
    OdSmartPtr<OdDbEntity> a = c.openA ? OdSmartPtr<OdDbEntity>(openPolyline({{0, 0}, {10, 0}, {10, 10}}))
                                       : OdSmartPtr<OdDbEntity>(square(0, 0, 10));
    kvnDbPolyShapePtr shape = shapeOf(a, square(5, 5, 10), c.op, c.engine);
    EXPECT_EQ(shape->lastReport(), OdString(c.report));
    EXPECT_TRUE(shape->resultCurves().isEmpty());
  }
  // A source that is not a curve discretises to nothing.
  kvnDbPolyShapePtr dot = shapeOf(OdDbHatch::createObject(), square(0, 0, 1), Shape::kFuse, Shape::kClipper);
  EXPECT_EQ(dot->lastReport(), OdString(OD_T("Less than two points!"))) << dot->lastReport().toQString().toStdString();
}

TEST_F(PolyShapeBooleanTest, AppendJoinsOpenSourcesAtTheirNearEnds)
{
  // Starts that coincide: A is turned round; straight sources work in both engines.
  for (Shape::GeomEngine engine : {Shape::kOpenCascade, Shape::kClipper})
  {
    SCOPED_TRACE(engine);
    // Both lines start at the origin, so an end-to-start join would find a gap of 10. With A
    // reversed the path runs (10, 0), (0, 0), (0, 10).
    kvnDbPolyShapePtr shape = shapeOf(line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)),
                                      line(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0)), Shape::kAppend, engine);
    ASSERT_EQ(shape->resultCurves().size(), 1u) << shape->lastReport().toQString().toStdString();
    const OdDbCurve* joined = shape->resultCurves()[0];
    double t = 0, length = 0;
    joined->getEndParam(t);
    joined->getDistAtParam(t, length);
    // The distance at the end parameter is the whole length, 10 + 10. The ends then lie sqrt(200),
    // about 14.14, apart; that distance is the same whichever way the joined curve runs.
    EXPECT_NEAR(length, 20, 0.05);
    OdGePoint3d s, e;
    joined->getStartPoint(s);
    joined->getEndPoint(e);
    EXPECT_NEAR(s.distanceTo(e), std::sqrt(200.0), 1e-3);
  }
  // A ends at x = 10 and B starts at x = 12, a gap of 2 that append does not bridge.
  kvnDbPolyShapePtr apart = shapeOf(line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)),
                                    line(OdGePoint3d(12, 0, 0), OdGePoint3d(20, 0, 0)), Shape::kAppend,
                                    Shape::kOpenCascade);
  EXPECT_EQ(apart->lastReport(), OdString(OD_T("Curves not connected!")));
  // A report does not imply an empty result: one curve is still there.
  EXPECT_EQ(apart->resultCurves().size(), 1u);
}

TEST_F(PolyShapeBooleanTest, CopyOperationsUseTheSourceItselfAndFileOnlyIt)
{
  kvnDbPolyShapePtr shape = shapeOf(line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0)), square(0, 0, 1),
                                    Shape::kSourceACopy, Shape::kOpenCascade);
  ASSERT_EQ(shape->resultCurves().size(), 1u);
  // The pointers are compared, not the geometry: the result is the source object itself and not a
  // clone, so a change to one is a change to the other.
  EXPECT_EQ(shape->resultCurves()[0].get(), static_cast<OdDbCurve*>(shape->sourceEntityA().get()));
  EXPECT_TRUE(shape->sourceEntitySubPointsEnabled(0));
  // B takes no part in copying A, so its sub-points are switched off.
  EXPECT_FALSE(shape->sourceEntitySubPointsEnabled(1));
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  shape->dwgOutFields(f);
  // The same filer is read back, so it must return to its start first.
  f->rewind();
  kvnDbPolyShapePtr back = kvnDbPolyShape::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_TRUE(back->hasResult());
  ASSERT_EQ(back->resultCurves().size(), 1u);
  EXPECT_TRUE(back->resultCurves()[0]->isKindOf(OdDbLine::desc()));
  // After reading, both source slots hold one and the same object; the square that was B does not
  // come back.
  EXPECT_EQ(back->sourceEntityB().get(), back->sourceEntityA().get());
}

TEST_F(PolyShapeBooleanTest, SurfaceShapesHatchTheirFacesWithOpenCascadeOnly)
{
  kvnDbPolyShapePtr occ = shapeOf(square(0, 0, 10), square(5, 5, 10), Shape::kFuse, Shape::kOpenCascade,
                                  Shape::kSurface);
  EXPECT_TRUE(occ->displayHatchProperties());
  // Each face gets one hatch. The union is a single region without holes, so the loop areas of its
  // hatch simply add up to 175.
  EXPECT_EQ(hatchesOf(occ).size(), occ->resultFaces().size());
  ASSERT_EQ(hatchesOf(occ).size(), 1u);
  double area = 0;
  for (int i = 0; i < hatchesOf(occ)[0]->numLoops(); ++i)
    area += hatchesOf(occ)[0]->loopArea(i);
  EXPECT_NEAR(area, 175, 1e-3);
  kvnDbPolyShapePtr clipper = shapeOf(square(0, 0, 10), square(5, 5, 10), Shape::kFuse, Shape::kClipper,
                                      Shape::kSurface);
  EXPECT_TRUE(hatchesOf(clipper).isEmpty());
  kvnDbPolyShapePtr contour = shapeOf(square(0, 0, 10), square(5, 5, 10), Shape::kFuse, Shape::kOpenCascade);
  EXPECT_FALSE(contour->displayHatchProperties());
  EXPECT_TRUE(hatchesOf(contour).isEmpty());
}

TEST_F(PolyShapeBooleanTest, CircleSourcesBecomeSplineFaces)
{
  kvnDbPolyShapePtr shape = shapeOf(circle(OdGePoint3d(0, 0, 0), 5), square(0, 0, 10), Shape::kFuse,
                                    Shape::kOpenCascade);
  ASSERT_FALSE(shape->resultFaces().empty()) << shape->lastReport().toQString().toStdString();
  // The circle is centred on the square's corner, so a quarter of it lies inside. The union adds
  // the other three quarters: 100 + 58.90 = 158.90.
  EXPECT_NEAR(faceArea(shape), 100 + M_PI * 25 * 0.75, 1e-3);
}

TEST_F(PolyShapeBooleanTest, FilingKeepsOperationTypeAndResults)
{
  kvnDbPolyShapePtr shape = shapeOf(square(0, 0, 10), square(5, 5, 10), Shape::kIntersect, Shape::kOpenCascade,
                                    Shape::kSurface);
  // The operation, the type and the computed curve must survive both kinds of filer. The 0.25
  // allowed below is 1 percent of the 5 x 5 overlap.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbPolyShapePtr back = refiled<kvnDbPolyShape>(shape, type);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->operation(), Shape::kIntersect);
    EXPECT_EQ(back->getResultType(), Shape::kSurface);
    EXPECT_TRUE(back->hasResult());
    ASSERT_EQ(back->resultCurves().size(), 1u);
    EXPECT_NEAR(sampledArea(back->resultCurves()[0]), 25, 0.25);
  }
}

// A newer version word is refused before the operation is read, in the
// current and in the frozen layout; an operation out of range is refused.
TEST_F(PolyShapeBooleanTest, NewerOrDamagedRecordsAreRefused)
{
  kvnDbPolyShapePtr shape = shapeOf(square(0, 0, 10), square(5, 5, 10), Shape::kFuse, Shape::kOpenCascade);
  struct Case
  {
    const char* name;
    OdInt64 version;
    OdInt32 op;
    OdResult expected;
  };
  const Case cases[] = {
    {"newer", Shape::_Version + 1, 3, eInvalidFileVersion},
    {"operation out of range", Shape::_Version, 9, eInvalidInput},
    {"current", Shape::_Version, 3, eOk},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    // The qualified call writes the base class's part alone; this class's part follows by hand as
    // a 64-bit version, a 32-bit operation and a 32-bit result type. Widths and order must match
    // what dwgInFields reads, so a change to the record has to be made here too.
    shape->kvnDbPolyShapeBase::dwgOutFields(f);
    f->wrInt64(c.version);
    f->wrInt32(c.op);
    f->wrInt32(Shape::kSurface);
    f->rewind();
    kvnDbPolyShapePtr back = kvnDbPolyShape::createObject();
    EXPECT_EQ(back->dwgInFields(f), c.expected);
    // The shape being filed is a union, yet operation 3 reads back as kIntersect, which proves
    // that the value comes from the handwritten word. After a refusal the fresh shape still has
    // its default.
    EXPECT_EQ(back->operation(), c.expected == eOk ? Shape::kIntersect : Shape::kSourceACopy);
  }
  // The frozen layout: this class's fields first.
  OdSmartPtr<OdDbTaggedFiler> old = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  // No base fields come before the version in this layout. One more word is enough to fill the
  // record, since reading stops at the version.
  old->wrInt64(Shape::_Version + 1);
  old->wrInt32(0);
  old->rewind();
  kvnDbPolyShapePtr back = kvnDbPolyShape::createObject();
  EXPECT_EQ(back->dwgInFields(old), eInvalidFileVersion);
  EXPECT_EQ(back->operation(), Shape::kSourceACopy);
}

TEST_F(PolyShapeBooleanTest, SavedAndReopenedDrawingKeepsTheShape)
{
  kvnDbPolyShapePtr shape = shapeOf(square(0, 0, 10), square(5, 5, 10), Shape::kSubtractBA, Shape::kClipper);
  const OdDbObjectId id = shape->objectId();
  // Letting go of the pointer closes the object, so that it can be opened again through its id
  // below.
  shape.release();
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  kvnDbPolyShapePtr open = id.safeOpenObject();
  open->dwgOutFields(f);
  f->rewind();
  kvnDbPolyShapePtr back = kvnDbPolyShape::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->operation(), Shape::kSubtractBA);
  ASSERT_EQ(back->resultCurves().size(), 1u);
  // Both differences of these squares have area 75, so a point in B alone is what shows that the
  // direction of the subtraction survived.
  EXPECT_TRUE(inside(back->resultCurves()[0], OdGePoint2d(13, 13)));
}
