/*
 * Drawables whose drawing is a lambda are recorded, and the records are compared with what was
 * drawn: kinds in order, points in world coordinates, traits, markers and the tree of nested
 * drawables. The lambdas share flags and results with their test through captured references, so
 * one drawable can be recorded under several conditions. Later tests put overrules in front of a
 * drawable, copy recordings into a shared store, and record a large shell on several threads,
 * expecting the same content as from a plain recording. Malformed shells must end in an exception.
 */
#include "GiTestUtils.h"
#include "OdGiDrawableOverrule.h"
#include "OdGiRecorder.h"
#include "OdGiTextStyle.h"

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace {
const double kPi = 3.14159265358979323846;

// Compares coordinate by coordinate; a tolerance of 0 asks for equal values.
void expectPoint(const OdGePoint3d& actual, const OdGePoint3d& expected, double tol = 1e-9)
{
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}
}

TEST_F(GiTest, RecordsEachPrimitiveWithTheTraitsInForce)
{
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  // The layer and color set here are in force before the first primitive, as the traits of record
  // 0 show.
  pDrawable->attributes = [](OdGiDrawableTraits* pTraits) {
    pTraits->setLayer(fakeStub(1));
    pTraits->setColor(3);
    return OdUInt32(OdGiDrawable::kDrawableIsAnEntity);
  };
  pDrawable->world = [](OdGiWorldDraw* pWd) {
    OdGiWorldGeometry& geom = pWd->geometry();
    OdGiSubEntityTraits& traits = pWd->subEntityTraits();
    const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    // Set once and not changed again, so the eleven records that follow all carry marker 5.
    traits.setSelectionMarker(5);
    geom.polyline(2, line);

    traits.setTrueColor(OdCmEntityColor(0xFF, 0x80, 0x00));
    traits.setLineType(fakeStub(2));
    traits.setLineWeight(OdDb::kLnWt050);
    traits.setTransparency(OdCmTransparency(OdUInt8(128)));
    traits.setMaterial(fakeStub(3));
    traits.setFillType(kOdGiFillAlways);
    traits.setDrawFlags(OdGiSubEntityTraits::kDrawBackfaces);
    const OdGePoint3d tri[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(0, 2, 0)};
    geom.polygon(3, tri);
    // Put back before the circle, which would otherwise be recorded as filled; the checks on
    // records 1 and 2 rely on this order.
    traits.setFillType(kOdGiFillNever);

    geom.circle(OdGePoint3d(5, 5, 0), 2.0, OdGeVector3d::kZAxis);
    geom.circularArc(OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, kPi / 2);
    geom.text(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.5, 1.0, 0.0, OD_T("Kerb"));
    geom.xline(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0));
    geom.ray(OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0));
    const OdGePoint3d quad[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
    const OdInt32 faces[5] = {4, 0, 1, 2, 3};
    geom.shell(4, quad, 5, faces);
    const OdGePoint3d grid[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)};
    geom.mesh(2, 2, grid);
    geom.ellipArc(OdGeEllipArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 4.0, 1.0));
    OdGePoint3dArray cps;
    cps.push_back(OdGePoint3d(0, 0, 0));
    cps.push_back(OdGePoint3d(1, 2, 0));
    cps.push_back(OdGePoint3d(3, 0, 0));
    // A curve of degree 2 with three control points takes 3 + 2 + 1 = 6 knots. The end knots
    // repeated three times make it start and end on its outer control points.
    OdGeKnotVector knots;
    for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
      knots.append(k);
    geom.nurbs(OdGeNurbCurve3d(2, knots, cps, false));
    return true;
  };

  const OdGiRecordedGeometry rec = odgiRecordDrawable(pDrawable, nullptr, kOdGiStandardDisplay, nullptr, 0.01);
  const OdGiRecord::Kind expected[] = {OdGiRecord::kPolyline, OdGiRecord::kPolygon, OdGiRecord::kCircle,
                                       OdGiRecord::kCircularArc, OdGiRecord::kText, OdGiRecord::kXline,
                                       OdGiRecord::kRay, OdGiRecord::kShell, OdGiRecord::kMesh,
                                       OdGiRecord::kEllipArc, OdGiRecord::kNurbs};
  // Fatal, because the fixed record numbers used below would otherwise read past the end.
  ASSERT_EQ(rec.records().size(), sizeof(expected) / sizeof(expected[0]));
  for (size_t i = 0; i < rec.records().size(); ++i)
    EXPECT_EQ(rec.records()[i].kind, expected[i]) << i;

  const OdGiRecord& line = rec.records()[0];
  EXPECT_EQ(rec.traitsOf(line).layer, fakeStub(1));
  EXPECT_EQ(rec.traitsOf(line).colorIndex(), 3);
  EXPECT_EQ(line.marker, 5);
  EXPECT_EQ(rec.recordsWithMarker(5).size(), rec.records().size());  // the marker stays in force

  const OdGiRecord& polygon = rec.records()[1];
  const OdGiTraitsData& t = rec.traitsOf(polygon);
  EXPECT_TRUE(polygon.filled);
  // The low three bytes are the red, green and blue given above: FF, 80, 00.
  EXPECT_EQ(t.trueColor.color(), 0xC2FF8000u);
  EXPECT_EQ(t.lineType, fakeStub(2));
  EXPECT_EQ(t.lineWeight, OdDb::kLnWt050);
  EXPECT_EQ(t.transparency.alpha(), 128);
  EXPECT_EQ(t.material, fakeStub(3));
  EXPECT_EQ(t.drawFlags, OdUInt32(OdGiSubEntityTraits::kDrawBackfaces));
  EXPECT_TRUE(polygon.normal.isEqualTo(OdGeVector3d::kZAxis));

  const OdGiRecord& circle = rec.records()[2];
  EXPECT_FALSE(circle.filled);
  EXPECT_NEAR(circle.majorAxis.length(), 2.0, 1e-12);
  // The tolerance of 0 means that the closing point is the first one exactly, not merely computed
  // to lie near it.
  expectPoint(circle.points.first(), circle.points.last(), 0.0);
  for (const OdGePoint3d& p : circle.points)
    EXPECT_NEAR(p.distanceTo(OdGePoint3d(5, 5, 0)), 2.0, 1e-9);

  const OdGiRecord& arc = rec.records()[3];
  expectPoint(arc.points.first(), OdGePoint3d(1, 0, 0));
  expectPoint(arc.points.last(), OdGePoint3d(0, 1, 0));

  const OdGiRecord& text = rec.records()[4];
  ASSERT_TRUE(text.text);
  EXPECT_EQ(text.text->text, OD_T("Kerb"));
  EXPECT_DOUBLE_EQ(text.text->height, 2.5);
  expectPoint(text.text->position, OdGePoint3d(1, 1, 0));

  const OdGiRecord& ellipse = rec.records()[9];
  // Semi-axes of 4 and 1 give x * x / 16 + y * y = 1 for the points of the ellipse.
  for (const OdGePoint3d& p : ellipse.points)
    EXPECT_NEAR(p.x * p.x / 16 + p.y * p.y, 1.0, 1e-9);
  expectPoint(rec.records()[10].points.last(), OdGePoint3d(3, 0, 0));

  EXPECT_TRUE(rec.extents().isValidExtents());
  // The text sets x = 1 + 8 = 9, and the circle sets y = 5 + 2 = 7, above the text's top at 3.5.
  // The xline and the ray have no end, yet they do not stretch the box.
  expectPoint(rec.extents().maxPoint(), OdGePoint3d(9, 7, 0));  // the text's box: 4 x 2.5 x 0.8 from x = 1
  ASSERT_EQ(rec.drawables().size(), 1u);
  EXPECT_EQ(rec.drawables()[0].drawable, pDrawable.get());
  EXPECT_FALSE(rec.isViewDependent());
}

TEST_F(GiTest, NestedDrawUnderPushedTransformLandsTransformed)
{
  kvnGiTestDrawablePtr pChild = makeTestDrawable();
  pChild->attributes = [](OdGiDrawableTraits* pTraits) {
    pTraits->setLayer(fakeStub(2));
    return OdUInt32(OdGiDrawable::kDrawableIsAnEntity);
  };
  OdGeMatrix3d seenByChild;
  pChild->world = [&](OdGiWorldDraw* pWd) {
    // Read before the child pushes anything, so it is exactly what the parent had in force when it
    // drew the child.
    seenByChild = pWd->geometry().getModelToWorldTransform();
    const OdGePoint3d line[2] = {OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)};
    pWd->geometry().polyline(2, line);
    pWd->geometry().circle(OdGePoint3d(1, 0, 0), 0.5, OdGeVector3d::kZAxis);
    pWd->geometry().pushModelTransform(OdGeMatrix3d::scaling(100.0));  // never popped
    return true;
  };
  kvnGiTestDrawablePtr pParent = makeTestDrawable();
  pParent->attributes = [](OdGiDrawableTraits* pTraits) {
    pTraits->setLayer(fakeStub(1));
    return OdUInt32(OdGiDrawable::kDrawableIsAnEntity | OdGiDrawable::kDrawableUsesNesting);
  };
  // The rotation acts first and the translation after it: (1, 0, 0) turns to (0, 1, 0) and moves
  // to (10, 1, 0). The other order would give (0, 11, 0).
  const OdGeMatrix3d xform =
      OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)) * OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis);
  pParent->world = [&](OdGiWorldDraw* pWd) {
    // The child sets no marker of its own, so its records carry this 7, and its entry in the
    // recording keeps it as the marker in the parent.
    pWd->subEntityTraits().setSelectionMarker(7);
    pWd->geometry().pushModelTransform(xform);
    pWd->geometry().draw(pChild);
    pWd->geometry().popModelTransform();
    const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 1)};
    pWd->geometry().polyline(2, line);
    return true;
  };

  const OdGiRecordedGeometry rec = odgiRecordDrawable(pParent, nullptr);
  EXPECT_TRUE(seenByChild.isEqualTo(xform));
  ASSERT_EQ(rec.records().size(), 3u);
  const OdGiRecord& childLine = rec.records()[0];
  expectPoint(childLine.points[0], OdGePoint3d(10, 1, 0));
  expectPoint(childLine.points[1], OdGePoint3d(10, 2, 0));
  EXPECT_EQ(rec.traitsOf(childLine).layer, fakeStub(2));
  EXPECT_EQ(childLine.marker, 7);
  expectPoint(rec.records()[1].center, OdGePoint3d(10, 1, 0));

  ASSERT_EQ(rec.drawables().size(), 2u);
  // A record names its drawable by index into drawables(). Index 0 is the drawable the recording
  // began with, which is why the child's parent is 0.
  const OdGiRecordedDrawable& childEntry = rec.drawables()[childLine.drawableIndex];
  EXPECT_EQ(childEntry.drawable, pChild.get());
  EXPECT_EQ(childEntry.parent, 0);
  EXPECT_EQ(childEntry.markerInParent, 7);

  // After the child: the parent's traits and transform, whatever the child left pushed.
  const OdGiRecord& parentLine = rec.records()[2];
  EXPECT_EQ(parentLine.drawableIndex, 0);
  EXPECT_EQ(rec.traitsOf(parentLine).layer, fakeStub(1));
  // The point is where the parent drew it. Had the child's scaling by 100 stayed in force, z would
  // be 100.
  expectPoint(parentLine.points[1], OdGePoint3d(0, 0, 1));
}

TEST_F(GiTest, SegmentMarkersAndViewportDraw)
{
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  // Returning false says that the world draw was not enough, and the viewport draw below then runs
  // as well; it supplies the second record.
  pDrawable->world = [](OdGiWorldDraw* pWd) {
    const OdGePoint3d pts[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
    // The last argument is a base marker: the three segments of the four points get 100, 101 and
    // 102, so 103 belongs to nothing.
    pWd->geometry().polyline(4, pts, nullptr, 100);
    return false;
  };
  pDrawable->viewport = [](OdGiViewportDraw* pVd) {
    const OdGePoint3d eye[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    pVd->geometry().polylineEye(2, eye);
  };
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pDrawable, nullptr);
  ASSERT_EQ(rec.records().size(), 2u);
  // A list holding the single index 0: the three segment markers all lead to the one polyline
  // record.
  for (OdGsMarker m : {100, 101, 102})
    EXPECT_EQ(rec.recordsWithMarker(m), std::vector<OdUInt32>{0}) << m;
  EXPECT_TRUE(rec.recordsWithMarker(103).empty());
  EXPECT_TRUE(rec.isViewDependent());
  // Without a viewport a top view stands in: eye x is world x.
  expectPoint(rec.records()[1].points[1], OdGePoint3d(1, 0, 0));
}

TEST_F(GiTest, ShellDataIsCopiedAndTransformedAndBadFaceListsAreRefused)
{
  const OdGePoint3d quad[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
  const OdInt32 faces[5] = {4, 0, 1, 2, 3};
  const OdGsMarker markers[1] = {42};
  const OdUInt8 edgeVis[4] = {kOdGiVisible, kOdGiInvisible, kOdGiVisible, kOdGiVisible};
  // Vectors along x, so that the quarter turn pushed below visibly changes them into y.
  const OdGeVector3d normals[4] = {OdGeVector3d::kXAxis, OdGeVector3d::kXAxis, OdGeVector3d::kXAxis, OdGeVector3d::kXAxis};
  OdGiFaceData faceData;
  faceData.setSelectionMarkers(markers);
  OdGiEdgeData edgeData;
  edgeData.setVisibility(edgeVis);
  OdGiVertexData vertexData;
  vertexData.setNormals(normals);

  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  // Captured by reference, so that setting it later makes the same drawable send a face list with
  // index 9, out of range for four vertices.
  bool bad = false;
  pDrawable->world = [&](OdGiWorldDraw* pWd) {
    pWd->geometry().pushModelTransform(OdGeMatrix3d::rotation(kPi / 2, OdGeVector3d::kZAxis));
    if (bad)
    {
      const OdInt32 broken[5] = {4, 0, 1, 2, 9};
      pWd->geometry().shell(4, quad, 5, broken, &edgeData, &faceData, &vertexData);
    }
    else
      pWd->geometry().shell(4, quad, 5, faces, &edgeData, &faceData, &vertexData);
    return true;
  };
  {
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pDrawable, nullptr);
    ASSERT_EQ(rec.records().size(), 1u);
    const OdGiRecordedMesh& mesh = *rec.records()[0].mesh;
    EXPECT_EQ(mesh.numFaces(), 1);
    EXPECT_EQ(mesh.numEdges(), 4);
    ASSERT_TRUE(mesh.faceData() && mesh.faceData()->selectionMarkers());
    EXPECT_EQ(mesh.faceData()->selectionMarkers()[0], 42);
    ASSERT_TRUE(mesh.edgeData());
    EXPECT_EQ(mesh.edgeData()->visibility()[1], kOdGiInvisible);
    ASSERT_TRUE(mesh.vertexData() && mesh.vertexData()->normals());
    EXPECT_TRUE(mesh.vertexData()->normals()[2].isEqualTo(OdGeVector3d::kYAxis));
    expectPoint(mesh.vertices[1], OdGePoint3d(0, 1, 0));
    // No face normals were given, and their absence reads back as null, not as an empty or
    // computed array.
    EXPECT_EQ(mesh.faceData()->normals(), nullptr);
  }
  bad = true;
  OdGiRecorder recorder;
  EXPECT_THROW(recorder.record(pDrawable), OdError_InvalidIndex);
  // The pushed transform and the shell had begun when the exception came; nothing of that attempt
  // may be left in the recording.
  EXPECT_TRUE(recorder.recording().isEmpty());
}

TEST_F(GiTest, SelfNestingIsCutOffAtTheDepthLimit)
{
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  // A plain pointer, because a smart pointer captured in the drawable's own function would make
  // the drawable hold a reference to itself and it would not be released.
  const OdGiDrawable* pSelf = pDrawable.get();
  pDrawable->world = [pSelf](OdGiWorldDraw* pWd) {
    const OdGePoint3d pts[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    pWd->geometry().polyline(2, pts);
    pWd->geometry().draw(pSelf);
    return true;
  };
  OdGiRecorder recorder;
  recorder.setMaxNestingDepth(8);
  recorder.record(pDrawable);
  EXPECT_TRUE(recorder.recording().isTruncated());
  // A level records its line before it draws itself again, so a depth of 8 leaves 8 lines. The
  // recursion stops with the truncated flag set and without an exception.
  EXPECT_EQ(recorder.recording().records().size(), 8u);
}

TEST_F(GiTest, TextWithStyleAndLightweightPolylineWithBulge)
{
  class Pline : public OdStaticRxObject<OdGiPolyline>
  {
  public:
    unsigned int numVerts() const override { return 2; }
    bool isClosed() const override { return false; }
    OdGeVector3d normal() const override { return OdGeVector3d::kZAxis; }
    double elevation() const override { return 2.0; }
    void getPointAt(unsigned int i, OdGePoint2d& p) const override { p.set(i == 0 ? 1.0 : -1.0, 0.0); }
    // A bulge is the tangent of a quarter of the arc's angle, so 1 stands for tan(45 degrees), an
    // arc of 180 degrees. Its positive sign means counter-clockwise.
    double getBulgeAt(unsigned int i) const override { return i == 0 ? 1.0 : 0.0; }  // half circle
  } pline;
  OdGiTextStyle style;
  style.setFont(OD_T("Sans"), true, false);
  style.setTextSize(3.0);
  style.setXScale(0.8);
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  pDrawable->world = [&](OdGiWorldDraw* pWd) {
    // The length of 4 cuts "Road 12" down to "Road". Height and width factor are not passed in
    // this form of the call; the style supplies them as 3.0 and 0.8.
    pWd->geometry().text(OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, OD_T("Road 12"), 4,
                         false, &style);
    pWd->geometry().pline(pline);
    return true;
  };
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pDrawable, nullptr, kOdGiStandardDisplay, nullptr, 1e-3);
  ASSERT_EQ(rec.records().size(), 2u);
  const OdGiRecordedText& text = *rec.records()[0].text;
  EXPECT_EQ(text.text, OD_T("Road"));
  EXPECT_DOUBLE_EQ(text.height, 3.0);
  EXPECT_DOUBLE_EQ(text.widthFactor, 0.8);
  EXPECT_TRUE(text.style.isBold());
  EXPECT_TRUE(text.direction.isEqualTo(OdGeVector3d::kYAxis));
  const OdGePoint3dArray& pts = rec.records()[1].points;
  // A straight segment would give two points; more than three show that the bulge was turned into
  // an arc.
  ASSERT_GT(pts.size(), 3u);
  // The polyline's points are 2D, and z = 2 comes from its elevation along the normal.
  expectPoint(pts.first(), OdGePoint3d(1, 0, 2));
  expectPoint(pts.last(), OdGePoint3d(-1, 0, 2));
  for (const OdGePoint3d& p : pts)
  {
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9);
    EXPECT_GE(p.y, -1e-12);  // counter-clockwise from (1,0) to (-1,0): through +y
  }
}

// Overrules -------------------------------------------------------------------

namespace {
class kvnGiTagOverrule : public OdGiDrawableOverrule
{
public:
  explicit kvnGiTagOverrule(double z) : m_z(z) {}
  bool worldDraw(const OdGiDrawable* pSubject, OdGiWorldDraw* pWd) override
  {
    const OdGePoint3d pts[2] = {OdGePoint3d(0, 0, m_z), OdGePoint3d(1, 0, m_z)};
    // The own line is drawn before the call is passed on, so the order of the z values in a
    // recording shows the order in which the overrules ran.
    pWd->geometry().polyline(2, pts);
    return OdGiDrawableOverrule::worldDraw(pSubject, pWd);
  }
  OdUInt32 setAttributes(const OdGiDrawable* pSubject, OdGiDrawableTraits* pTraits) override
  {
    const OdUInt32 flags = OdGiDrawableOverrule::setAttributes(pSubject, pTraits);
    // Set after the call is passed on, so this color replaces whatever the drawable or a later
    // overrule set.
    pTraits->setColor(1);
    return flags;
  }
  // Compared by address with a single subject. The pointer starts out null, so an overrule applies
  // to no drawable until the test assigns one, and setting it back to null switches that overrule
  // off alone.
  bool isApplicable(const OdRxObject* pSubject) const override { return pSubject == pApplicableTo; }
  const OdRxObject* pApplicableTo = nullptr;

private:
  double m_z;
};
}

TEST_F(GiTest, DrawableOverrulesForwardToTheNextAndFinallyTheDrawable)
{
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  pDrawable->world = [](OdGiWorldDraw* pWd) {
    const OdGePoint3d pts[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    pWd->geometry().polyline(2, pts);
    return true;
  };
  OdStaticRxObject<kvnGiTagOverrule> first(1.0), second(2.0);
  first.pApplicableTo = second.pApplicableTo = pDrawable.get();
  // The overrule added last runs first, so the second is added before the first.
  ASSERT_EQ(OdRxOverrule::addOverrule(OdGiDrawable::desc(), &second), eOk);
  ASSERT_EQ(OdRxOverrule::addOverrule(OdGiDrawable::desc(), &first), eOk);  // front

  // Records afresh at each call, under the overrules then in force, and returns the z of each
  // record followed by the color index of the last one.
  auto zs = [&]() {
    std::vector<double> z;
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pDrawable, nullptr);
    for (const OdGiRecord& r : rec.records())
      z.push_back(r.points[0].z);
    if (!rec.records().empty())
      z.push_back(rec.traitsOf(rec.records().back()).colorIndex());
    return z;
  };
  // Both overrules are registered but do not run: there is just the drawable's own line at z = 0
  // and the color index 256 of a drawable that sets none.
  EXPECT_EQ(zs(), (std::vector<double>{0.0, 256.0}));  // overruling is off
  OdRxOverrule::setIsOverruling(true);
  // Line of the first overrule, line of the second, line of the drawable, then color 1. A missing
  // number would mean that the call was not passed on.
  EXPECT_EQ(zs(), (std::vector<double>{1.0, 2.0, 0.0, 1.0}));
  first.pApplicableTo = nullptr;
  EXPECT_EQ(zs(), (std::vector<double>{2.0, 0.0, 1.0}));
  // This switch and the registrations outlast the test. They are undone here because the two
  // overrules live on the stack and the class would be left with pointers to objects that are
  // gone.
  OdRxOverrule::setIsOverruling(false);
  EXPECT_EQ(OdRxOverrule::removeOverrule(OdGiDrawable::desc(), &first), eOk);
  EXPECT_EQ(OdRxOverrule::removeOverrule(OdGiDrawable::desc(), &second), eOk);
}

namespace {
void expectSameRecord(const OdGiRecordedGeometry& a, const OdGiRecordedGeometry& b, size_t i)
{
  SCOPED_TRACE(testing::Message() << "record " << i);
  const OdGiRecord x = a.records()[i], y = b.records()[i];
  EXPECT_EQ(x.kind, y.kind);
  // Traits are looked up through each recording, since the shared store may number the same traits
  // differently.
  EXPECT_TRUE(a.traitsOf(x) == b.traitsOf(y));
  EXPECT_EQ(x.drawableIndex, y.drawableIndex);
  EXPECT_EQ(x.clipIndex, y.clipIndex);
  EXPECT_EQ(x.marker, y.marker);
  EXPECT_EQ(x.baseSubEntMarker, y.baseSubEntMarker);
  EXPECT_EQ(x.filled, y.filled);
  EXPECT_TRUE(x.normal.isEqualTo(y.normal, OdGeTol(0.0)));
  // Fatal, so that the loop does not read past the shorter list. In a helper this ends just the
  // helper, and the test goes on with the next record.
  ASSERT_EQ(x.points.size(), y.points.size());
  for (unsigned k = 0; k < x.points.size(); ++k)
    EXPECT_TRUE(x.points[k] == y.points[k]);
  EXPECT_TRUE(x.center == y.center);
  EXPECT_TRUE(x.majorAxis == y.majorAxis);
  EXPECT_EQ(x.endAngle, y.endAngle);
  // Both records must have a mesh or both must lack one; the check is fatal because the code below
  // follows both pointers.
  ASSERT_EQ(!x.mesh, !y.mesh);
  if (x.mesh)
  {
    EXPECT_EQ(x.mesh->vertices, y.mesh->vertices);
    EXPECT_EQ(x.mesh->faceList, y.mesh->faceList);
  }
  ASSERT_EQ(!x.text, !y.text);
  if (x.text)
  {
    EXPECT_EQ(x.text->text, y.text->text);
  }
}
}

// Recordings copied into a shared store (as a graphics model keeps them, with
// the traits entered once and the top drawable's entry left out where it
// says no more than the drawable) read back as they were recorded.
TEST_F(GiTest, RecordingsCopiedIntoASharedStoreReadTheSame)
{
  kvnGiTestDrawablePtr pChild = makeTestDrawable();
  pChild->world = [](OdGiWorldDraw* pWd) {
    const OdGePoint3d line[3] = {OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 1, 0)};
    // Segment markers 40 and 41 for two segments. The search for 41 at the end of the test thus
    // needs the copied base marker and not just the marker of the record.
    pWd->geometry().polyline(3, line, nullptr, 40);
    pWd->geometry().circle(OdGePoint3d(1, 0, 0), 0.5, OdGeVector3d(0, 1, 1));
    return true;
  };
  kvnGiTestDrawablePtr pParent = makeTestDrawable();
  pParent->world = [&](OdGiWorldDraw* pWd) {
    OdGiWorldGeometry& geom = pWd->geometry();
    pWd->subEntityTraits().setSelectionMarker(7);
    geom.pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
    geom.draw(pChild);
    geom.popModelTransform();
    pWd->subEntityTraits().setColor(3);
    const OdGePoint3d tri[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(0, 2, 1)};
    geom.polygon(3, tri);
    geom.text(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 2.5, 1.0, 0.0, OD_T("Kerb"));
    const OdGePoint3d quad[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
    const OdInt32 faces[5] = {4, 0, 1, 2, 3};
    geom.shell(4, quad, 5, faces);
    return true;
  };
  kvnGiTestDrawablePtr pPlain = makeTestDrawable();
  pPlain->world = [](OdGiWorldDraw* pWd) {
    const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    pWd->geometry().polyline(2, line, &OdGeVector3d::kZAxis);
    return true;
  };

  OdGiRecordStore shared;
  OdGiRecorder recorder;
  std::vector<OdGiRecordingRange> ranges;
  std::vector<OdGiRecordedGeometry> alone;
  // Three rounds of two drawables give six ranges: even numbers belong to the parent, odd ones to
  // the plain drawable. The checks below rely on this order.
  for (int round = 0; round < 3; ++round)
    for (const OdGiDrawable* p : {static_cast<const OdGiDrawable*>(pParent.get()), static_cast<const OdGiDrawable*>(pPlain.get())})
    {
      alone.push_back(odgiRecordDrawable(p, nullptr));
      recorder.record(p);
      // The range is appended before startNext, while it is still the recorder's current one. The
      // last argument allows the top drawable's entry to be left out.
      ranges.push_back(shared.append(recorder.store(), recorder.currentRange(), true));
      recorder.startNext();
    }
  // The same traits recorded six times are entered once each.
  EXPECT_EQ(shared.traits().size(), 3u);
  for (size_t r = 0; r < ranges.size(); ++r)
  {
    SCOPED_TRACE(r);
    // The top drawable is handed in because the store holds no entry for it; with it the list of
    // drawables reads back in full.
    const OdGiRecordedGeometry copy(&shared, ranges[r], alone[r].extents(), nullptr, r % 2 ? pPlain.get() : pParent.get());
    ASSERT_EQ(copy.records().size(), alone[r].records().size());
    for (size_t i = 0; i < copy.records().size(); ++i)
      expectSameRecord(alone[r], copy, i);
    // The plain drawable's own entry is left out; the parent's nested one stays.
    EXPECT_TRUE(ranges[r].implicitTop);
    // The parent's recording has two drawables, itself and the child, of which the child's entry
    // is stored; the plain one has only itself, so none is.
    EXPECT_EQ(ranges[r].drawableCount, r % 2 ? 0u : 1u);
    ASSERT_EQ(copy.drawables().size(), alone[r].drawables().size());
    for (size_t d = 0; d < copy.drawables().size(); ++d)
    {
      EXPECT_EQ(copy.drawables()[d].parent, alone[r].drawables()[d].parent);
      EXPECT_EQ(copy.drawables()[d].markerInParent, alone[r].drawables()[d].markerInParent);
      EXPECT_TRUE(copy.drawables()[d].modelToWorld == alone[r].drawables()[d].modelToWorld);
      EXPECT_EQ(copy.drawables()[d].drawable, alone[r].drawables()[d].drawable);
    }
    EXPECT_EQ(copy.recordsWithMarker(41), alone[r].recordsWithMarker(41));
  }
}

// The draws answer the view kind the recorder was given, ordinary views none.
TEST_F(GiTest, DrawsAnswerTheRecordersViewKind)
{
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  std::vector<OdGiViewKind> seen;
  pDrawable->world = [&seen](OdGiWorldDraw* pWd) {
    seen.push_back(pWd->viewKind());
    // False, so that the viewport draw runs too and its answer is seen beside that of the world
    // draw.
    return false;
  };
  pDrawable->viewport = [&seen](OdGiViewportDraw* pVd) { seen.push_back(pVd->viewKind()); };
  for (const OdGiViewKind kind : {OdGiViewKind::kNone, OdGiViewKind::kViewDataCollector,
                                  OdGiViewKind::kMainDocumentView, OdGiViewKind::kRenderEngineView})
  {
    seen.clear();
    OdGiRecorder recorder;
    // For kNone the setter is left uncalled, so that round checks what a new recorder answers by
    // itself.
    if (kind != OdGiViewKind::kNone)
      recorder.setViewKind(kind);
    recorder.record(pDrawable.get());
    EXPECT_EQ(seen, (std::vector<OdGiViewKind>{kind, kind})) << int(kind);
  }
}

// A large shell recorded with a parallel-for (parts on threads of their own)
// holds exactly what the recording without one holds, under the identity and
// under a pushed transform; a bad index in the last part is refused either way.
TEST_F(GiTest, LargeShellsRecordedInPartsHoldWhatOnePassHolds)
{
  const int side = 300;  // 90,000 vertices, 178,802 triangles: past the size recorded in parts
  std::vector<OdGePoint3d> points;
  std::vector<OdGeVector3d> normals;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
    {
      points.emplace_back(i * 0.5, j * 0.25, std::sin(i * 0.1) * std::cos(j * 0.07));
      normals.push_back(OdGeVector3d(std::sin(i * 0.3), 0.2, 1.0 + j % 3));  // most not of unit length
    }
  std::vector<OdInt32> faces;
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i)
    {
      const OdInt32 v = j * side + i;
      // Two triangles for a grid cell, sharing the diagonal from v to v + side + 1: 299 * 299 * 2
      // = 178,802.
      faces.insert(faces.end(), {3, v, v + 1, v + side + 1, 3, v, v + side + 1, v + side});
    }
  OdGiVertexData vertexData;
  vertexData.setNormals(normals.data());
  bool transformed = false, bad = false;
  kvnGiTestDrawablePtr pDrawable = makeTestDrawable();
  pDrawable->world = [&](OdGiWorldDraw* pWd) {
    if (transformed)
      pWd->geometry().pushModelTransform(OdGeMatrix3d::rotation(0.3, OdGeVector3d(1, 2, 3).normal()) *
                                         OdGeMatrix3d::scaling(2.0));
    // A copy, so that the bad index put into it does not stay in the list for the next recording.
    std::vector<OdInt32> list = faces;
    // The spoiled entry belongs to the last triangle and is one past the last valid index, so a
    // check that looked at the first parts alone would miss it.
    if (bad)
      list[list.size() - 2] = OdInt32(points.size());
    pWd->geometry().shell(OdInt32(points.size()), points.data(), OdInt32(list.size()), list.data(), nullptr, nullptr,
                          &vertexData);
    return true;
  };
  int partsRun = 0;
  // Cuts 0 to n into five ranges that meet without gap or overlap: for n = 7 they are 0-1, 1-2,
  // 2-4, 4-5 and 5-7. An exception leaving work on one of these threads would end the program, so
  // the recorder has to report a bad index after the threads have finished.
  auto inThreads = [&](size_t n, const std::function<void(size_t, size_t)>& work) {
    const size_t parts = 5;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < parts; ++i)
      threads.emplace_back([&, i] { work(n * i / parts, n * (i + 1) / parts); });
    // Joined before returning, since the threads use work and n by reference. The counter below is
    // then changed by the calling thread alone and needs no lock.
    for (std::thread& t : threads)
      t.join();
    ++partsRun;
  };
  for (const bool t : {false, true})
  {
    transformed = t;
    bad = false;
    OdGiRecorder one, inParts;
    inParts.setParallelFor(inThreads);
    one.record(pDrawable);
    // Set back so that the count covers this one recording and not the round before.
    partsRun = 0;
    inParts.record(pDrawable);
    EXPECT_GE(partsRun, 3) << t;  // face list, its check, vertices, normals
    const OdGiRecordedGeometry a = one.recording(), b = inParts.recording();
    ASSERT_EQ(a.records().size(), 1u);
    ASSERT_EQ(b.records().size(), 1u);
    const OdGiRecordedMesh& ma = *a.records()[0].mesh;
    const OdGiRecordedMesh& mb = *b.records()[0].mesh;
    // Compared without a tolerance: cutting the work into parts may not change a single value, not
    // even in the last digit.
    EXPECT_TRUE(ma.faceList == mb.faceList) << t;
    EXPECT_TRUE(ma.vertices == mb.vertices) << t;
    EXPECT_TRUE(ma.vertexNormals == mb.vertexNormals) << t;
    ASSERT_EQ(ma.vertexNormals.size(), normals.size());
    // The normals given were mostly longer than 1, and in the second round the transform also
    // scales by 2; the recorded ones have unit length either way.
    EXPECT_NEAR(mb.vertexNormals[7].length(), 1.0, 1e-12);
    if (!t)
      expectPoint(mb.vertices[side + 2], points[size_t(side + 2)], 0.0);
    EXPECT_TRUE(a.extents().minPoint() == b.extents().minPoint() && a.extents().maxPoint() == b.extents().maxPoint());

    bad = true;
    // Both recorders have a good recording behind them here, so the refusal is checked on
    // recorders in use, not on new ones.
    EXPECT_THROW(one.record(pDrawable), OdError_InvalidIndex) << t;
    EXPECT_THROW(inParts.record(pDrawable), OdError_InvalidIndex) << t;
  }
}

namespace
{
// A nested drawable with an id, persistent or of another kind.
class IdentifiedDrawable : public kvnGiTestDrawable
{
public:
  // The test sets the id and the persistent flag separately, so that a drawable can have an id and
  // still not be persistent.
  OdDbStub* stub = nullptr;
  bool persistent = true;
  OdDbStub* id() const override { return stub; }
  bool isPersistent() const override { return persistent; }
};
} // namespace

// A recording keeps the ids of persistent drawables only: an id of another
// kind (an IFC instance's) is nothing the drawing's link may open.
TEST_F(GiTest, OnlyPersistentDrawablesKeepTheirIdsInARecording)
{
  OdSmartPtr<IdentifiedDrawable> pDrawing = OdRxObjectImpl<IdentifiedDrawable>::createObject();
  pDrawing->stub = fakeStub(5);
  OdSmartPtr<IdentifiedDrawable> pOther = OdRxObjectImpl<IdentifiedDrawable>::createObject();
  pOther->stub = fakeStub(6);
  pOther->persistent = false;
  for (IdentifiedDrawable* p : {pDrawing.get(), pOther.get()})
    p->world = [](OdGiWorldDraw* pWd) {
      const OdGePoint3d line[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
      pWd->geometry().polyline(2, line);
      return true;
    };
  kvnGiTestDrawablePtr pParent = makeTestDrawable();
  pParent->attributes = [](OdGiDrawableTraits*) {
    return OdUInt32(OdGiDrawable::kDrawableIsAnEntity | OdGiDrawable::kDrawableUsesNesting);
  };
  pParent->world = [&](OdGiWorldDraw* pWd) {
    // The order of the two draws decides the checks below: record 0 comes from the persistent
    // drawable, record 1 from the other.
    pWd->geometry().draw(pDrawing);
    pWd->geometry().draw(pOther);
    return true;
  };
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pParent, nullptr);
  ASSERT_EQ(rec.records().size(), 2u);
  EXPECT_EQ(rec.drawables()[rec.records()[0].drawableIndex].id, fakeStub(5));
  // The drawable itself answers fakeStub(6); the recording leaves that out and keeps null, though
  // the drawable's line is recorded like the first one's.
  EXPECT_EQ(rec.drawables()[rec.records()[1].drawableIndex].id, nullptr);
}
