/*
 * Replaces the engines of a polygon shape with scripted ones to check when the base computes, what
 * it keeps after failures, and how hatches, markers, stored settings and looks follow from the
 * results. The fixture configures a shape, adds it to model space and then sets its sources, which
 * starts the computation. The engine hooks count their calls, append one curve and the prepared
 * faces, and then answer or throw; the base turns the faces into hatches according to the mode.
 * Tests read the counters, result lists and report from the shape afterwards.
 */
#include "OdDbEllipse.h"
#include "kvnShapesTestFixture.h"

#include "OdError.h"
#include "OdGiRecorder.h"

#include <QSettings>

#include <functional>
#include <set>
#include <QTemporaryDir>

#include <Standard_Failure.hxx>

namespace {

// A shape whose engines the test scripts.
class ScriptedShape : public kvnDbPolyShapeBase
{
public:
  ODDB_DECLARE_MEMBERS(ScriptedShape);
  using kvnDbPolyShapeBase::discretizeShape;
  using kvnDbPolyShapeBase::discretizeShape2D;
  using kvnDbPolyShapeBase::generateFacePolygons;
  using kvnDbPolyShapeBase::resultHatches;
  using kvnDbPolyShapeBase::setResultsValid;
  using kvnDbPolyShapeBase::setSources;

  // Selects how a run ends: with the scripted answer, or with one of three unrelated-looking
  // exception types that the base has to catch.
  enum Throw
  {
    kNone,
    kOdError,
    kStd,
    kOcc
  };
  // Each hook call adds one to its counter, so the counts show both which engine ran and whether a
  // computation was repeated.
  int ocCalls = 0, clCalls = 0;
  bool answer = true;
  Throw throws = kNone;
  HatchSurfaceGenerationMode mode = kNoHatches;
  // Copied into the result faces on every run. They become hatches only when the mode asks for
  // them.
  std::vector<TopoDS_Face> facesToMake;

protected:
  HatchSurfaceGenerationMode hatchSurfaceMode() const override { return mode; }
  bool updateResultsOC() override { ++ocCalls; return run(); }
  bool updateResultsCL() override { ++clCalls; return run(); }

private:
  bool run()
  {
    // The curve and the faces are stored before the switch, so a run that throws leaves partial
    // results behind for the base to clear away.
    resultCurves().append(OdSmartPtr<OdDbCurve>(square(0, 0, 10).get()));
    for (const TopoDS_Face& f : facesToMake)
      resultFaces().push_back(f);
    switch (throws)
    {
    case kOdError: throw OdError(eInvalidInput, OD_T("engine refused"));
    case kStd: throw std::runtime_error("engine broke");
    case kOcc: throw Standard_Failure("engine failed");
    // Only a run that does not throw gets as far as using the scripted answer.
    default: return answer;
    }
  }
  // The shape does not derive from the fixture, so this forwards to the fixture's helper for
  // run().
  static OdDbPolylinePtr square(double x, double y, double size) { return ShapesTest::square(x, y, size); }
};
ODRX_DEFINE_MEMBERS_EX(ScriptedShape, kvnDbPolyShapeBase, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("ScriptedShape"),
                       OD_T("ScriptedShape"))
typedef OdSmartPtr<ScriptedShape> ScriptedShapePtr;

class PolyShapeResultsTest : public ShapesTest
{
protected:
  void SetUp() override
  {
    ShapesTest::SetUp();
    ScriptedShape::rxInit();
  }
  void TearDown() override
  {
    // The shape kept by the fixture has to go before its class is unregistered and the base
    // fixture takes down its environment.
    m_hatched = nullptr;
    ScriptedShape::rxUninit();
    ShapesTest::TearDown();
  }

  // A resident shape computes as soon as its sources are set: configure
  // prepares the engine first.
  ScriptedShapePtr shapeWithSources(bool inDrawing = true,
                                    const std::function<void(ScriptedShape*)>& configure = nullptr)
  {
    ScriptedShapePtr shape = ScriptedShape::createObject();
    if (configure)
      configure(shape);
    if (inDrawing)
      addToModelSpace(shape);
    // The scripted engine does not look at these squares. They matter because sources must exist
    // for a computation to start, and because there are two of them, which shifts the numbers of
    // the hatches.
    OdArray<OdSmartPtr<OdDbEntity>> sources;
    sources.append(square(0, 0, 10));
    sources.append(square(5, 5, 10));
    shape->setSources(sources);
    return shape;
  }

  // Boundary hatches over the face of a 10-unit square less a hole: one hatch.
  const OdDbHatch* boundaryHatchAround(OdSmartPtr<OdDbEntity> hole)
  {
    // A real subtraction produces the face with its hole, and the scripted shape then only has to
    // hatch it. This keeps the wires and their orientation as the modelling library delivers them.
    kvnDbPolyShapePtr holed = kvnDbPolyShape::createObject();
    addToModelSpace(holed);
    holed->setArguments(square(0, 0, 10), hole, kvnDbPolyShape::kSubtractAB);
    // Null stands for any failed preparation, here or at the hatch count below, so callers assert
    // on the pointer before using it.
    if (holed->resultFaces().size() != 1u)
      return nullptr;
    const TopoDS_Face face = holed->resultFaces()[0];
    m_hatched = shapeWithSources(true, [&](ScriptedShape* s) {
      s->mode = kvnDbPolyShapeBase::kBoundaryHatches;
      s->facesToMake = {face};
    });
    return m_hatched->resultHatches().size() == 1u ? m_hatched->resultHatches()[0].get() : nullptr;
  }
  // Keeps the last hatched shape alive, because boundaryHatchAround returns a plain pointer into
  // its hatch list. The next call replaces the shape, so a caller should be done with one hatch
  // before asking for another.
  ScriptedShapePtr m_hatched;

  TopoDS_Face squareFace(double x, double y, double size)
  {
    // The corners run anticlockwise from the lower left and the first one is not repeated at the
    // end.
    return kvnOCTools::ocMakeFace(pts({{x, y, 0}, {x + size, y, 0}, {x + size, y + size, 0}, {x, y + size, 0}}), false);
  }
};

} // namespace

TEST_F(PolyShapeResultsTest, EngineValueChoosesTheHook)
{
  struct Case
  {
    OdInt32 engine;
    bool answer;
    int oc, cl;
    bool valid;
  };
  // An engine that answers false has run but leaves the shape without a valid result. The value 7
  // matches no engine, so neither hook is called and the result is invalid as well.
  const Case cases[] = {
    {kvnDbPolyShapeBase::kOpenCascade, true, 1, 0, true},
    {kvnDbPolyShapeBase::kClipper, true, 0, 1, true},
    {kvnDbPolyShapeBase::kClipper, false, 0, 1, false},
    {7, true, 0, 0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.engine << " " << c.answer);
    ScriptedShapePtr shape = shapeWithSources(true, [&](ScriptedShape* s) {
      s->setGeomEngine(static_cast<kvnDbPolyShapeBase::GeomEngine>(c.engine));
      s->answer = c.answer;
    });
    EXPECT_EQ(shape->ocCalls, c.oc);
    EXPECT_EQ(shape->clCalls, c.cl);
    EXPECT_EQ(shape->hasResult(), c.valid);
    // The report stays the same in all four cases: a false answer or an unknown engine value is
    // not reported as an error.
    EXPECT_EQ(shape->lastReport(), OdString(OD_T("No Errors")));
    // Valid results are not computed again; invalid ones are.
    shape->updateResults();
    // For the engine that answers false this is (0 + 1) * 2 = 2, since the second update runs it
    // again. A valid shape stays at 1, and the unknown engine at 0.
    EXPECT_EQ(shape->ocCalls + shape->clCalls, (c.oc + c.cl) * (c.valid ? 1 : 2));
  }
}

TEST_F(PolyShapeResultsTest, NothingHappensWithoutSourcesDatabaseOrWithANullSource)
{
  ScriptedShapePtr empty = ScriptedShape::createObject();
  addToModelSpace(empty);
  empty->updateResults();
  EXPECT_EQ(empty->ocCalls, 0);
  // A shape without sources counts as having its result, although no engine was called for it.
  EXPECT_TRUE(empty->hasResult());

  // This shape has sources but no database, and that alone keeps the engine from running. Unlike
  // the empty shape, it has no result.
  ScriptedShapePtr loose = shapeWithSources(false);
  loose->updateResults();
  EXPECT_EQ(loose->ocCalls, 0);
  EXPECT_FALSE(loose->hasResult());
  // The text ends in an exclamation mark, unlike the one expected for computed shapes, so the two
  // states can be told apart by comparing strings.
  EXPECT_EQ(loose->lastReport(), OdString(OD_T("No Errors!")));
}

// An engine that throws leaves no partial result, stays invalid, says why in
// its report, and is tried again.
TEST_F(PolyShapeResultsTest, ThrowingEngineKeepsResultsInvalidAndReports)
{
  struct Case
  {
    ScriptedShape::Throw kind;
    const char* text;
  };
  const Case cases[] = {
    {ScriptedShape::kOdError, "engine refused"},
    {ScriptedShape::kStd, "engine broke"},
    {ScriptedShape::kOcc, "engine failed"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    ScriptedShapePtr shape;
    // Setting the sources already runs the engine, so the exception has to be contained there as
    // well as in the explicit update that follows.
    EXPECT_NO_THROW(shape = shapeWithSources(true, [&](ScriptedShape* s) {
      s->facesToMake.push_back(squareFace(0, 0, 1));
      s->throws = c.kind;
    }));
    EXPECT_NO_THROW(shape->updateResults());
    EXPECT_FALSE(shape->hasResult());
    EXPECT_TRUE(shape->resultCurves().isEmpty());
    EXPECT_TRUE(shape->resultFaces().empty());
    // A search is used instead of equality because the report may carry more than the message of
    // the exception.
    EXPECT_NE(shape->lastReport().toQString().toStdString().find(c.text), std::string::npos)
      << shape->lastReport().toQString().toStdString();
    shape->throws = ScriptedShape::kNone;
    shape->updateResults();
    EXPECT_TRUE(shape->hasResult());
    // By now the engine has appended its curve in three runs or more. Finding exactly one shows
    // that nothing from the failed runs was left in the list.
    EXPECT_EQ(shape->resultCurves().size(), 1u);
  }
}

// A shape that is a source of another: invalidating it invalidates the owner,
// and the inner shape stays open for write for its caller.
TEST_F(PolyShapeResultsTest, InvalidationClimbsToTheOwningShape)
{
  ScriptedShapePtr outer = ScriptedShape::createObject();
  addToModelSpace(outer);
  OdArray<OdSmartPtr<OdDbEntity>> inner;
  ScriptedShapePtr nested = ScriptedShape::createObject();
  inner.append(nested);
  outer->setSources(inner);
  outer->updateResults();
  ASSERT_TRUE(outer->hasResult());
  OdSmartPtr<ScriptedShape> source = ScriptedShape::cast(outer->sourceEntityAt(0));
  ASSERT_TRUE(source->objectId().isValid());
  // The id is taken while the shape is still held. Dropping the reference then lets the outer
  // shape close, so that the inner one can reach it through the drawing.
  const OdDbObjectId outerId = outer->objectId();
  outer.release();
  {
    OdDbObjectPtr opened = source->objectId().safeOpenObject(OdDb::kForWrite);
    ScriptedShape* shape = static_cast<ScriptedShape*>(opened.get());
    shape->invalidateResults(false);
    EXPECT_TRUE(shape->isWriteEnabled());
    // Changing a property needs an object that is open for write, so this would throw if the
    // invalidation had closed the inner shape on its way up.
    EXPECT_NO_THROW(shape->setGradientShift(2.0));
  }
  // The outer shape is opened again only after the block above has let go of the inner one.
  ScriptedShapePtr back = outerId.safeOpenObject();
  // The trait check at the owner's close computed it again.
  EXPECT_GE(back->ocCalls, 1);
}

TEST_F(PolyShapeResultsTest, TriangleHatchesPerFaceAndFirstResultOnly)
{
  for (bool firstOnly : {false, true})
  {
    SCOPED_TRACE(firstOnly);
    ScriptedShapePtr shape = shapeWithSources(true, [&](ScriptedShape* s) {
      s->mode = kvnDbPolyShapeBase::kTriangleHatches;
      s->setFirstResultOnly(firstOnly);
      // The faces have areas 100 and 25, so the area check below also proves that the first hatch
      // belongs to the first face.
      s->facesToMake = {squareFace(0, 0, 10), squareFace(20, 0, 5)};
    });
    ASSERT_EQ(shape->resultHatches().size(), firstOnly ? 1u : 2u);
    // The area is summed over all loops, so the result does not depend on how the face was cut
    // into triangles.
    double area = 0;
    for (int i = 0; i < shape->resultHatches()[0]->numLoops(); ++i)
      area += shape->resultHatches()[0]->loopArea(i);
    EXPECT_NEAR(area, 100, 1e-6);
    // The hatch lies a trace below the plane of the square, not in it.
    EXPECT_DOUBLE_EQ(shape->resultHatches()[0]->elevation(), -0.0001);
    // Existing hatches are kept.
    const OdDbHatch* first = shape->resultHatches()[0];
    // The comparison is by address: a second call has to leave the same hatch object in place, not
    // build an equal one.
    shape->generateFacePolygons();
    EXPECT_EQ(shape->resultHatches()[0].get(), first);
  }
}

namespace {

// Every loop of the hatch runs edge to edge: each edge starts where the one
// before it ends, and the last ends where the first starts.
void expectLoopsChain(const OdDbHatch* hatch)
{
  for (int i = 0; i < hatch->numLoops(); ++i)
  {
    OdInt32 type = 0;
    OdDbHatchEdgeArray edges;
    hatch->getLoopAt(i, type, edges);
    // A failed assertion here leaves only this helper, and the calling test carries on.
    ASSERT_FALSE(edges.isEmpty());
    for (unsigned k = 0; k < edges.size(); ++k)
    {
      // Parameters 1 and 0 are the end and the start of an edge. The modulo leads from the last
      // edge back to the first, so a loop made of one closed edge is compared with itself.
      const OdGePoint2d end = edges[k].pointAt(1.0), next = edges[(k + 1) % edges.size()].pointAt(0.0);
      EXPECT_TRUE(end.isEqualTo(next, OdGeTol(1e-6)))
        << "loop " << i << " edge " << k << ": (" << end.x << ", " << end.y << ") then (" << next.x << ", "
        << next.y << ")";
    }
  }
}

} // namespace

// Boundary hatches walk each wire in connection order, holes included.
TEST_F(PolyShapeResultsTest, BoundaryHatchesFollowTheWiresOfFacesWithHoles)
{
  const OdDbHatch* hatch = boundaryHatchAround(circle(OdGePoint3d(5, 5, 0), 2));
  ASSERT_TRUE(hatch);
  ASSERT_EQ(hatch->numLoops(), 2);
  // The hole covers about 12.57, so the sum is near 112.57 and the difference near 87.43. Together
  // the two checks fix both areas without saying which loop is the outer one, hence the absolute
  // value.
  EXPECT_NEAR(hatch->loopArea(0) + hatch->loopArea(1), 100 + M_PI * 4, 0.05);
  EXPECT_NEAR(std::fabs(hatch->loopArea(0) - hatch->loopArea(1)), 100 - M_PI * 4, 0.05);
  expectLoopsChain(hatch);

  // A square hole: its wire runs the other way, its edges reversed.
  const OdDbHatch* framed = boundaryHatchAround(square(3, 3, 4));
  ASSERT_TRUE(framed);
  ASSERT_EQ(framed->numLoops(), 2);
  expectLoopsChain(framed);
}

// A curved edge that is no arc becomes one spline edge of the hatch, not chords.
TEST_F(PolyShapeResultsTest, BoundaryHatchesTakeCurvedEdgesAsSplines)
{
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  // The major half-axis is 3 and the ratio 0.5 gives a minor one of 1.5, so the hole has an area
  // of about 14.14.
  ellipse->set(OdGePoint3d(5, 5, 0), OdGeVector3d::kZAxis, OdGeVector3d(3, 0, 0), 0.5);
  const OdDbHatch* hatch = boundaryHatchAround(ellipse);
  ASSERT_TRUE(hatch);
  ASSERT_EQ(hatch->numLoops(), 2);
  int splines = 0;
  for (int i = 0; i < hatch->numLoops(); ++i)
  {
    OdInt32 type = 0;
    OdDbHatchEdgeArray edges;
    hatch->getLoopAt(i, type, edges);
    for (const OdDbHatchEdge& e : edges)
      splines += e.type == OdDbHatchEdge::kSpline ? 1 : 0;
  }
  // One spline is enough, as the modelling library may deliver the ellipse in one piece or
  // several. Chords alone would leave the count at 0.
  EXPECT_GE(splines, 1);
  const double hole = M_PI * 3 * 1.5;
  EXPECT_NEAR(std::fabs(hatch->loopArea(0) - hatch->loopArea(1)), 100 - hole, 0.05);
  expectLoopsChain(hatch);
}

TEST_F(PolyShapeResultsTest, DrawingCarriesTheSelectionMarkers)
{
  // Before a computation only the sources are drawn, under marker 0.
  {
    ScriptedShapePtr loose = shapeWithSources(false);
    OdGiRecorder recorder;
    recorder.record(loose);
    std::set<OdGsMarker> markers;
    for (const OdGiRecord& r : recorder.recording().records())
      markers.insert(r.marker);
    EXPECT_EQ(markers, std::set<OdGsMarker>({0}));
    EXPECT_FALSE(recorder.recording().isEmpty());
  }
  ScriptedShapePtr shape = shapeWithSources(true, [&](ScriptedShape* s) {
    s->mode = kvnDbPolyShapeBase::kTriangleHatches;
    s->facesToMake = {squareFace(0, 0, 1), squareFace(2, 0, 1), squareFace(4, 0, 1)};
  });
  // Added after the hatches were made. It raises the curve count to two, so the sources take up 2
  // and 3 and the hatches begin at 2 + 2 = 4.
  shape->resultCurves().append(OdSmartPtr<OdDbCurve>(square(20, 0, 1).get()));
  ASSERT_EQ(shape->resultHatches().size(), 3u);
  OdGiRecorder recorder;
  recorder.record(shape);
  // A set is enough because one part may be drawn in several records that share its marker.
  std::set<OdGsMarker> markers;
  for (const OdGiRecord& r : recorder.recording().records())
    markers.insert(r.marker);
  // Two curves, two sources: the hatches are 4, 5 and 6; the sources are not drawn.
  EXPECT_EQ(markers, std::set<OdGsMarker>({0, 1, 4, 5, 6}));
}

TEST_F(PolyShapeResultsTest, DiscretisationsOfCurvesAndOtherEntities)
{
  const OdGePoint2dArray closed = ScriptedShape::discretizeShape2D(square(0, 0, 10), 0.01);
  // Four corners plus the first one repeated to close the outline.
  ASSERT_EQ(closed.size(), 5u);
  EXPECT_TRUE(closed.first().isEqualTo(closed.last()));
  const OdGePoint3dArray arc = ScriptedShape::discretizeShape(circle(OdGePoint3d(0, 0, 0), 10), 0.01);
  // Chords within 0.01 of a circle of radius 10 need roughly 70 segments, so 20 is a loose floor
  // that does not tie the test to one way of dividing the arc.
  EXPECT_GT(arc.size(), 20u);
  for (const OdGePoint3d& p : arc)
    EXPECT_NEAR(p.asVector().length(), 10, 0.011);
  OdDbHatchPtr notACurve = OdDbHatch::createObject();
  // An entity that is no curve and a null pointer both give an empty list, so callers have to
  // check for emptiness and not wait for an exception.
  EXPECT_TRUE(ScriptedShape::discretizeShape2D(notACurve, 0.01).isEmpty());
  EXPECT_TRUE(ScriptedShape::discretizeShape(OdSmartPtr<OdDbEntity>(), 0.01).isEmpty());
}

// Hatch defaults -----------------------------------------------------------

class PolyShapeSettingsTest : public PolyShapeResultsTest
{
protected:
  // Each test gets a new fixture and with it an empty directory, which is removed along with the
  // fixture.
  QTemporaryDir m_dir;
  QString file() const { return m_dir.filePath("settings.ini"); }
};

TEST_F(PolyShapeSettingsTest, SavedInMetresLoadedInMillimetres)
{
  OdDbDatabasePtr metres = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  metres->setINSUNITS(OdDb::kUnitsMeters);
  ScriptedShapePtr saved = ScriptedShape::createObject();
  // The defaults come first, so that the pattern and shift set afterwards are what gets saved.
  saved->SetDefaultValues(metres);
  saved->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), 0.5, 2.0, 0.2);
  saved->setGradientShift(0.3);
  {
    // The inner block ends the life of the settings object, which writes its values to the file
    // before the second one reads it.
    QSettings settings(file(), QSettings::IniFormat);
    saved->SaveToSettings(settings, metres);
  }
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  ScriptedShapePtr loaded = ScriptedShape::createObject();
  QSettings settings(file(), QSettings::IniFormat);
  loaded->LoadFromSettings(settings, mm);
  // Lengths are converted through the units of the two drawings: a spacing of 0.2 m is loaded as
  // 200 mm and a shift of 0.3 m as 300 mm.
  EXPECT_NEAR(loaded->patternSpacing(), 200, 1e-9);
  EXPECT_NEAR(loaded->gradientShift(), 300, 1e-9);
  EXPECT_EQ(loaded->patternName(), OdString(OD_T("ANSI31")));
}

TEST_F(PolyShapeSettingsTest, MissingAndBadValuesKeepTheBuiltInDefaults)
{
  struct Case
  {
    const char* name;
    const char* key;
    QVariant value;
    double spacing;
    const OdChar* pattern;
  };
  // A stored zero is treated differently from the other bad spacings: it gives 1.0, while negative
  // or non-numeric values fall back to 0.05. The keys must match what the shape reads, or the
  // fallback cases would pass without testing anything.
  const Case cases[] = {
    {"nothing stored", nullptr, QVariant(), 0.05, OD_T("SOLID")},
    {"zero spacing", "/hatchPatterSpacing", 0.0, 1.0, OD_T("SOLID")},
    {"negative spacing", "/hatchPatterSpacing", -2.0, 0.05, OD_T("SOLID")},
    {"spacing no number", "/hatchPatterSpacing", "wide", 0.05, OD_T("SOLID")},
    {"unknown pattern", "/hatchPattern", "NO_SUCH_PATTERN", 0.05, OD_T("SOLID")},
    {"known pattern", "/hatchPattern", "ANSI31", 0.05, OD_T("ANSI31")},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // All cases share one file, so a value left by the previous case would otherwise be loaded
    // here too.
    QFile::remove(file());
    QSettings settings(file(), QSettings::IniFormat);
    if (c.key)
      settings.setValue(QStringLiteral("kvnPolyShapeBase") + c.key, c.value);
    // Stored in every case, so the refusal of a zero scale is checked alongside each of the other
    // values.
    settings.setValue(QStringLiteral("kvnPolyShapeBase/hatchPatterScale"), 0.0);
    ScriptedShapePtr shape = ScriptedShape::createObject();
    OdDbDatabasePtr metres = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    metres->setINSUNITS(OdDb::kUnitsMeters);
    EXPECT_NO_THROW(shape->LoadFromSettings(settings, metres));
    EXPECT_NEAR(shape->patternSpacing(), c.spacing, 1e-12);
    EXPECT_EQ(shape->patternName(), OdString(c.pattern));
    OdCmColor bg, line, g1, g2;
    double t, pa, ps, sp, ga, gs;
    OdDbHatch::HatchStyle st;
    OdDbHatch::HatchObjectType ot;
    OdDbHatch::HatchPatternType pt;
    OdDbHatch::GradientPatternType gt;
    OdString pn, gn;
    // The call answers false and still fills in every value checked below, so false does not mean
    // that the parameters are untouched.
    EXPECT_FALSE(shape->hatchProperties(bg, line, t, st, ot, pt, gt, pn, pa, ps, sp, gn, ga, gs, g1, g2));
    EXPECT_EQ(bg.colorIndex(), 3);
    EXPECT_EQ(g2.colorIndex(), 3);
    EXPECT_DOUBLE_EQ(ps, 1.0) << "a scale of zero is refused";
    EXPECT_EQ(gn, OdString(OD_T("LINEAR")));
  }
}

// Trait check ------------------------------------------------------------------

TEST_F(PolyShapeResultsTest, TraitCheckGivesPartsTheShapesLook)
{
  ScriptedShapePtr shape = shapeWithSources(true, [&](ScriptedShape* s) {
    s->mode = kvnDbPolyShapeBase::kTriangleHatches;
    s->facesToMake = {squareFace(0, 0, 10)};
    s->setColorIndex(6);
  });
  // With the curve from the engine this makes three. Once only the first result counts, curve 0
  // keeps the shape's colour 6 and the other two are expected in colour 1.
  shape->resultCurves().append(OdSmartPtr<OdDbCurve>(square(20, 0, 1).get()));
  shape->resultCurves().append(OdSmartPtr<OdDbCurve>(square(30, 0, 1).get()));
  shape->setFirstResultOnly(true);
  OdCmColor bg, line, g1, g2;
  bg.setColorIndex(2);
  line.setColorIndex(4);
  g1.setColorIndex(5);
  g2.setColorIndex(7);
  // "solid" in any case gets spacing 1; a gradient gets its two colours at 0 and 1.
  shape->setHatchProperties(bg, line, 0.5, OdDbHatch::kNormal, OdDbHatch::kHatchObject, OdDbHatch::kPreDefined,
                            OdDbHatch::kPreDefinedGradient, OD_T("solid"), 0.0, 1.0, 7.0, OD_T("LINEAR"), 0.0, 0.0,
                            g1, g2);
  EXPECT_EQ(shape->resultCurves()[0]->colorIndex(), 6);
  EXPECT_EQ(shape->resultCurves()[1]->colorIndex(), 1);
  EXPECT_EQ(shape->resultCurves()[2]->colorIndex(), 1);
  ASSERT_EQ(shape->resultHatches().size(), 1u);
  const OdDbHatch* hatch = shape->resultHatches()[0];
  EXPECT_EQ(hatch->color(), line);
  EXPECT_EQ(hatch->backgroundColor(), bg);
  // An opacity of 0.5 becomes 0.5 * 255 = 127.5, cut to 127. The value 2.0 used further down ends
  // at the upper limit of 255.
  EXPECT_EQ(hatch->transparency().alpha(), 127);
  EXPECT_DOUBLE_EQ(shape->patternSpacing(), 1.0);
  // The results are read through the hatch pointer taken earlier, so the check has to update the
  // existing hatch and not replace it.
  shape->setHatchProperties(bg, line, 2.0, OdDbHatch::kNormal, OdDbHatch::kGradientObject, OdDbHatch::kPreDefined,
                            OdDbHatch::kPreDefinedGradient, OD_T("SOLID"), 0.0, 1.0, 1.0, OD_T("CYLINDER"), 0.5, 0.25,
                            g1, g2);
  unsigned int count = 0;
  OdCmColorArray colors;
  OdGeDoubleArray values;
  hatch->getGradientColors(count, colors, values);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(colors[0], g1);
  EXPECT_EQ(colors[1], g2);
  EXPECT_DOUBLE_EQ(values[1], 1.0);
  EXPECT_EQ(hatch->gradientName(), OdString(OD_T("CYLINDER")));
  EXPECT_EQ(hatch->transparency().alpha(), 255);
}

// Names and sizes the hatch refuses never throw out of the check; the hatch
// keeps its own and the report says why.
TEST_F(PolyShapeResultsTest, TraitCheckNeverHandsTheHatchRefusedValues)
{
  ScriptedShapePtr shape = shapeWithSources(true, [&](ScriptedShape* s) {
    s->mode = kvnDbPolyShapeBase::kTriangleHatches;
    s->facesToMake = {squareFace(0, 0, 10)};
  });
  OdCmColor c;
  // The pattern name is valid, but the scale of 0 and the spacing of -1 are not. The hatch must
  // take the name and still end up with positive sizes.
  EXPECT_NO_THROW(shape->setHatchProperties(c, c, 1.0, OdDbHatch::kNormal, OdDbHatch::kHatchObject,
                                            OdDbHatch::kPreDefined, OdDbHatch::kPreDefinedGradient, OD_T("ANSI31"),
                                            0.0, 0.0, -1.0, OD_T("LINEAR"), 0.0, 0.0, c, c));
  const OdDbHatch* hatch = shape->resultHatches()[0];
  EXPECT_EQ(hatch->patternName(), OdString(OD_T("ANSI31")));
  EXPECT_GT(hatch->patternScale(), 0.0);
  EXPECT_GT(hatch->patternSpace(), 0.0);
  // This relies on the call before it: ANSI31 is the name the hatch holds when the unknown one is
  // refused.
  EXPECT_NO_THROW(shape->setHatchProperties(c, c, 1.0, OdDbHatch::kNormal, OdDbHatch::kHatchObject,
                                            OdDbHatch::kPreDefined, OdDbHatch::kPreDefinedGradient,
                                            OD_T("NO_SUCH_PATTERN"), 0.0, 1.0, 1.0, OD_T("LINEAR"), 0.0, 0.0, c, c));
  EXPECT_EQ(hatch->patternName(), OdString(OD_T("ANSI31")));
  EXPECT_NE(shape->lastReport(), OdString(OD_T("No Errors")));
}

// A shape takes over another's hatch record whole; asked for a hatched
// source only, it keeps its own when the source makes no hatches.
TEST_F(PolyShapeResultsTest, TakenHatchRecordComesOnlyFromAHatchedSourceWhenAsked)
{
  const struct
  {
    kvnDbPolyShapeBase::HatchSurfaceGenerationMode sourceMode;
    bool onlyWhenHatched;
    bool taken;
  } cases[] = {{kvnDbPolyShapeBase::kNoHatches, false, true},
               {kvnDbPolyShapeBase::kNoHatches, true, false},
               {kvnDbPolyShapeBase::kTriangleHatches, true, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(int(c.sourceMode) * 2 + int(c.onlyWhenHatched));
    // Neither shape is in a drawing, so no hatches are ever made here. What counts as a hatched
    // source is therefore decided by its mode, not by the hatches it holds.
    ScriptedShapePtr source = shapeWithSources(false, [&](ScriptedShape* s) { s->mode = c.sourceMode; });
    source->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), 0.5, 2.0, 3.0);
    OdCmColor background;
    background.setColorIndex(5);
    // A second, unrelated property is set so that the checks can show pattern and background being
    // taken over, or left alone, together.
    source->setBackgroundColor(background);
    ScriptedShapePtr target = shapeWithSources(false);
    const OdString before = target->patternName();
    EXPECT_EQ(target->takeHatchPropertiesOf(*source, c.onlyWhenHatched), c.taken);
    EXPECT_EQ(target->patternName(), c.taken ? OdString(OD_T("ANSI31")) : before);
    EXPECT_EQ(target->backgroundColor() == background, c.taken);
  }
}
