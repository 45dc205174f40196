// "dimension_arc3p2l" and "dimension_rad_dia" at the console: each prompt answered as it waits
// (picks after a cursor move, typed points, panel edits as the palette
// sends them); the dimensions it leaves in the drawing and the settings it
// shares with the other dimension commands.
#include "kvnDimensionApplyPanel.h"

#include "../../module/tests/kvnDraftConsoleTest.h"
#include "kvnOptionKeys.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimAssoc.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"

#include <QSettings>
#include <QTimer>

#include <deque>
#include <functional>

using namespace kvn::drafttools::dimensions;

namespace {

// Plays two dimension commands from a queue of scripted steps and checks the dimensions they
// leave. A test queues picks, typed points and panel edits, each tied to the prompt text it
// answers, so the order of those lines is the order in which the prompts must come. run() then
// starts the command and plays the queue, and dims() reads the results back from model space. The
// stored settings and rememberedDimOptions() outlive a single run, so the fixture resets both
// before and after a test.
const double kPi = 3.14159265358979323846;
// A key that a test or command writes but that is absent here would stay in the settings and
// change the starting choices of later tests.
const char* const kKeys[] = {"g_dimStyleIdx", "g_dimStyleName", "g_layerIdx", "g_layerName", "g_doAssociative",
                             "g_option", "g_doMultiInsert"};

class DimensionAngularTest : public kvnDraftPromptTest
{
protected:
  // Choices live in two places, the settings and the remembered options. Resetting one alone would
  // let a style, layer or type from an earlier test come back through the other.
  void SetUp() override
  {
    clearSettings();
    rememberedDimOptions() = RememberedDimOptions();
    // A fatal failure inside startInView() would otherwise only leave that helper. The wrapper
    // makes SetUp return as well, and the test body is then not run.
    ASSERT_NO_FATAL_FAILURE(startInView(OD_T("kvnDimensionAngularCommandTests")));
  }
  // The console stops first, so whatever was stored up to then is cleared too. The settings
  // service must therefore still answer after stopDraftTools().
  void TearDown() override
  {
    stopDraftTools();
    clearSettings();
    rememberedDimOptions() = RememberedDimOptions();
  }
  static void clearSettings()
  {
    // Removing a key, rather than writing a default, makes the command meet a setting that was
    // never stored.
    for (const char* key : kKeys)
      kvnFindService<IkvnAppSettings>()->settings().remove(QString::fromLatin1(key));
  }
  // A quarter arc of radius 10 about c, from 0 to 90 degrees.
  OdDbObjectId addArc(const OdGePoint3d& c)
  {
    // With c at the origin the arc runs from (10, 0) to (0, 10) and is 10 * pi / 2, about 15.708,
    // long.
    return append(kvnNewArc(c, 10, 0, kPi / 2));
  }
  // Collects the model space entities that cast to T, in the block's own order, so a newly placed
  // dimension comes last. Paper space is not looked at, and a drawing without such entities gives
  // an empty vector.
  template <class T> std::vector<OdSmartPtr<T>> dims() const
  {
    std::vector<OdSmartPtr<T>> out;
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : ms->entityIds())
    {
      // The cast gives null for an entity of another class, which is how lines, arcs and other
      // kinds of dimension are passed over.
      OdSmartPtr<T> dim = T::cast(id.openObject());
      if (!dim.isNull())
        out.push_back(dim);
    }
    return out;
  }

  // A value of the panel's dialog as the palette sets it while the prompt
  // waits.
  void setOnPanel(const char* prompt, const OdChar* dialog, const char* key, const OdString& value)
  {
    // The panel addresses a property by its dialog's prefix and its key joined in lower case, so
    // the key alone would not find it.
    const OdString path = kvn::utils::prop::makeLowercaseKey(kvn::utils::prop::makeDialogIdPrefix(OdString(dialog)),
                                                             OdString(key));
    // The step runs later, inside run(), when this method has long returned. Path and value are
    // therefore captured by copy, as references to them would dangle.
    step(prompt, [this, path, value]() {
      const QList<OdPropSource*> panels = m_console->toolPanels(db());
      ASSERT_EQ(panels.size(), 1);
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      EXPECT_TRUE(panels.front()->setPropertyValue(path, value, action));
      // Events posted by the edit are delivered here, so the command has reacted before the next
      // step looks for its prompt.
      QCoreApplication::sendPostedEvents();
    });
  }
  // The type as the palette sets it while the prompt waits.
  void chooseType(const char* prompt, const char* key)
  {
    // A type is chosen by setting its own key to true, not by writing a number. The number appears
    // only in the g_option setting.
    setOnPanel(prompt, OD_T("kvn::utils::dim::DimTypeAngOrLenghtOptionProperties_202206161156"), key, OD_T("true"));
  }
  void chooseRadialType(const char* prompt, const char* key)
  {
    setOnPanel(prompt, OD_T("kvn::utils::dim::DimTypeRadOrDiaOrJoggedOptionProperties_202206241433"), key,
               OD_T("true"));
  }
  void chooseOption(const char* prompt, const char* key, const OdString& value)
  {
    setOnPanel(prompt, OD_T("kvn::utils::dim::DimOptionsProperties_2022060161602"), key, value);
  }
  // Plays the queued steps against one command. The queue is emptied afterwards so that steps left
  // over from one run cannot answer prompts of a second run in the same test.
  void run(const char* command = "dimension_arc3p2l")
  {
    runSteps(QString::fromLatin1(command));
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panel left with the run";
    m_steps.clear();
  }
  // Both commands read this number, each in its own way. In these tests 2 starts dimension_arc3p2l
  // at "Start point:", while dimension_rad_dia stores 2 after its jogged type was chosen.
  void setType(int type) { kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_option"), type); }

};

TEST_F(DimensionAngularTest, ThreePointsOneAfterAnotherUntilEsc)
{
  setType(2);
  type("Start point:", QStringLiteral("10,0"));
  type("Center point:", QStringLiteral("0,0"));
  type("End point:", QStringLiteral("0,10"));
  // (5, 5) lies between the rays to (10, 0) and (0, 10), so the dimension measures the 90 degrees
  // between them and not the other 270.
  pick("Specify dimension arc line location:", OdGePoint3d(5, 5, 0));
  // The command has gone back to its first prompt for another dimension. No step follows, so the
  // run ends with only a start point given.
  type("Start point:", QStringLiteral("20,0"));
  run();
  const auto placed = dims<OdDb3PointAngularDimension>();
  ASSERT_EQ(placed.size(), 1u) << "the second, left at its first point, is not placed";
  EXPECT_TRUE(placed[0]->centerPoint().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(placed[0]->xLine1Point().isEqualTo(OdGePoint3d(10, 0, 0)));
  EXPECT_TRUE(placed[0]->xLine2Point().isEqualTo(OdGePoint3d(0, 10, 0)));
  EXPECT_TRUE(placed[0]->arcPoint().isEqualTo(OdGePoint3d(5, 5, 0)));
  EXPECT_NEAR(placed[0]->measurement(), kPi / 2, 1e-9);
}

// With no type stored the command opens with the general selection prompt. One run then makes
// three kinds of dimension, with a pick on empty space and two parallel lines refused along the
// way.
TEST_F(DimensionAngularTest, AnArcItsLengthAndTwoLinesWithParallelOnesAskedAgain)
{
  addArc(OdGePoint3d(0, 0, 0));
  const OdDbObjectId a = addLine(OdGePoint3d(100, 0, 0), OdGePoint3d(120, 0, 0));
  addLine(OdGePoint3d(100, 5, 0), OdGePoint3d(120, 5, 0));
  addLine(OdGePoint3d(100, 0, 0), OdGePoint3d(100, 20, 0));
  (void)a;
  // The middle of the quarter arc, about (7.07, 7.07), well away from both ends.
  const OdGePoint3d onArc(10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
  pick("Select arc, circle, line or polyline arc segment:", onArc);
  pick("Specify dimension arc line location:", OdGePoint3d(8, 8, 0));
  // Nothing lies at (50, 50), so the same prompt must come again for the next step to be played.
  pick("Select arc, circle, line or polyline arc segment:", OdGePoint3d(50, 50, 0));
  pick("Select arc, circle, line or polyline arc segment:", OdGePoint3d(110, 0, 0));
  // The first line itself is picked as the second one. It is parallel to itself, so the prompt is
  // repeated, as it is for the line at y = 5 after it.
  pick("Select another line:", OdGePoint3d(110, 0, 0));
  pick("Select another line:", OdGePoint3d(110, 5, 0));
  pick("Select another line:", OdGePoint3d(100, 10, 0));
  pick("Specify dimension arc line location:", OdGePoint3d(105, 5, 0));
  // The type changes while the selection prompt waits. The prompt text changes with it, since
  // circles and lines are no longer accepted.
  chooseType("Select arc, circle, line or polyline arc segment:", "kArcLengthDimension");
  pick("Select arc or polyline arc segment:", onArc);
  pick("Specify arc length location:", OdGePoint3d(12, 12, 0));
  run();
  const auto angles = dims<OdDb3PointAngularDimension>();
  ASSERT_EQ(angles.size(), 1u);
  EXPECT_NEAR(angles[0]->measurement(), kPi / 2, 1e-9);
  const auto twoLines = dims<OdDb2LineAngularDimension>();
  ASSERT_EQ(twoLines.size(), 1u);
  // The second line is the upright one from (100, 0) to (100, 20), which shows that neither
  // refused pick was kept.
  EXPECT_TRUE(twoLines[0]->xLine2Start().isEqualTo(OdGePoint3d(100, 0, 0)));
  EXPECT_TRUE(twoLines[0]->xLine2End().isEqualTo(OdGePoint3d(100, 20, 0)));
  const auto lengths = dims<OdDbArcDimension>();
  ASSERT_EQ(lengths.size(), 1u);
  // An arc length dimension measures the distance along the curve, radius 10 times pi / 2, where
  // the angular one above gives pi / 2.
  EXPECT_NEAR(lengths[0]->measurement(), 10 * kPi / 2, 1e-9);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("g_option")).toInt(), 1) << "the type is saved";
}

TEST_F(DimensionAngularTest, ACircleFromItsPickPointAndTheSameLineTwiceCountsAsParallel)
{
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(0, 0, 0));
  circle->setRadius(10);
  append(circle);
  addLine(OdGePoint3d(100, 0, 0), OdGePoint3d(120, 0, 0));
  addLine(OdGePoint3d(100, 0, 0), OdGePoint3d(100, 20, 0));
  // On a circle the pick does two things: it selects the circle, and its point (10, 0) becomes the
  // start of the first extension line.
  pick("Select arc, circle, line or polyline arc segment:", OdGePoint3d(10, 0, 0));
  // The second extension line swings to the cursor's nearest circle point.
  pick("Specify dimension arc line location:", OdGePoint3d(0, 15, 0));
  pick("Select arc, circle, line or polyline arc segment:", OdGePoint3d(110, 0, 0));
  // (115, 0) is another point of the line already chosen. A different pick point does not make it
  // a second line.
  pick("Select another line:", OdGePoint3d(115, 0, 0));
  pick("Select another line:", OdGePoint3d(100, 10, 0));
  pick("Specify dimension arc line location:", OdGePoint3d(105, 5, 0));
  run();
  const auto angles = dims<OdDb3PointAngularDimension>();
  ASSERT_EQ(angles.size(), 1u);
  EXPECT_TRUE(angles[0]->xLine1Point().isEqualTo(OdGePoint3d(10, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(angles[0]->xLine2Point().isEqualTo(OdGePoint3d(0, 10, 0), OdGeTol(1e-9)))
      << angles[0]->xLine2Point().x << "," << angles[0]->xLine2Point().y;
  EXPECT_EQ(dims<OdDb2LineAngularDimension>().size(), 1u) << "made once the other line was picked";
  // The refusal is also said in words, so the console history is searched for the message.
  bool saidParallel = false;
  for (const QString& line : m_console->history())
    saidParallel = saidParallel || line.contains(QStringLiteral("Lines are parallel!"));
  EXPECT_TRUE(saidParallel);
}

TEST_F(DimensionAngularTest, ThreePointsGoIntoTheCurrentLayout)
{
  // The current layout is given as the id of its block, here the paper space block, before the
  // command starts.
  db()->setCurrentLayout(db()->getPaperSpaceId());
  setType(2);
  type("Start point:", QStringLiteral("10,0"));
  type("Center point:", QStringLiteral("0,0"));
  type("End point:", QStringLiteral("0,10"));
  type("Specify dimension arc line location:", QStringLiteral("5,5"));
  run();
  EXPECT_TRUE(dims<OdDb3PointAngularDimension>().empty()) << "not in model space";
  // dims() sees model space only, so the paper space block is walked by hand and the matching
  // dimensions are counted.
  OdDbBlockTableRecordPtr paper = db()->getPaperSpaceId().safeOpenObject();
  int inPaper = 0;
  for (const OdDbObjectId& id : paper->entityIds())
    inPaper += OdDb3PointAngularDimension::cast(id.openObject()).isNull() ? 0 : 1;
  EXPECT_EQ(inPaper, 1);
  // Model space is made current again before the fixture shuts the console down.
  db()->setCurrentLayout(db()->getModelSpaceId());
}

TEST_F(DimensionAngularTest, OnlyAPolylinesArcSegmentIsTaken)
{
  OdDbPolylinePtr poly = OdDbPolyline::createObject();
  poly->addVertexAt(0, OdGePoint2d(0, 0));
  // A bulge is the tangent of a quarter of the segment's angle, so 1.0 means 180 degrees. Being
  // positive it turns counterclockwise, which takes the curve below the axis through (15, -5),
  // with centre (15, 0) and radius 5.
  poly->addVertexAt(1, OdGePoint2d(10, 0), 1.0);  // a half circle to (20, 0)
  poly->addVertexAt(2, OdGePoint2d(20, 0));
  append(poly);
  setType(1);
  // (5, 0) is on the straight first segment. The polyline is hit but that segment has no arc, so
  // the prompt repeats.
  pick("Select arc or polyline arc segment:", OdGePoint3d(5, 0, 0));
  pick("Select arc or polyline arc segment:", OdGePoint3d(15, -5, 0));
  pick("Specify arc length location:", OdGePoint3d(15, -8, 0));
  run();
  const auto lengths = dims<OdDbArcDimension>();
  ASSERT_EQ(lengths.size(), 1u);
  // Half a circle of radius 5 is 5 * pi, about 15.708. The whole polyline would be 10 longer.
  EXPECT_NEAR(lengths[0]->measurement(), 5 * kPi, 1e-6);
  EXPECT_TRUE(lengths[0]->centerPoint().isEqualTo(OdGePoint3d(15, 0, 0)));
}

TEST_F(DimensionAngularTest, TheOverridesEntryGivesTheCurrentStyleWithTheDrawingsVariables)
{
  // Four times the arrow size sets the drawing's variable apart from the value it had, so a
  // dimension that ignored the variable would show.
  db()->setDIMASZ(db()->getDIMASZ() * 4.0);
  const double asz = db()->getDIMASZ();
  setType(2);
  // The entry is matched with its leading spaces, which are part of its text in the list.
  chooseOption("Start point:", "kOptionDimensionStyle", OD_T("        <Overrides>"));
  type("Start point:", QStringLiteral("10,0"));
  type("Center point:", QStringLiteral("0,0"));
  type("End point:", QStringLiteral("0,10"));
  pick("Specify dimension arc line location:", OdGePoint3d(5, 5, 0));
  run();
  const auto placed = dims<OdDb3PointAngularDimension>();
  ASSERT_EQ(placed.size(), 1u) << "the overrides entry places a dimension";
  EXPECT_EQ(placed[0]->dimensionStyle(), db()->getDIMSTYLE());
  EXPECT_DOUBLE_EQ(placed[0]->dimasz(), asz);
}

TEST_F(DimensionAngularTest, AssociativeOnTiesTheArcsAngleToTheArcAndOffLeavesItLoose)
{
  const OdGePoint3d onArc(10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
  for (const bool associative : {true, false})
  {
    SCOPED_TRACE(associative ? "on" : "off");
    // The remembered options of the first pass would hide the setting written next, so they are
    // reset and the command has to read it.
    rememberedDimOptions() = RememberedDimOptions();
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_doAssociative"), associative);
    // Both passes draw in the same drawing. The second arc stands 100 to the right, so its picks
    // cannot hit the first arc or its dimension.
    const OdDbObjectId arc = addArc(OdGePoint3d(associative ? 0 : 100, 0, 0));
    const OdGePoint3d shift = associative ? OdGePoint3d(0, 0, 0) : OdGePoint3d(100, 0, 0);
    pick("Select arc, circle, line or polyline arc segment:", onArc + shift.asVector());
    pick("Specify dimension arc line location:", OdGePoint3d(8, 8, 0) + shift.asVector());
    run();
    const auto angles = dims<OdDb3PointAngularDimension>();
    ASSERT_FALSE(angles.empty());
    // The second pass finds two dimensions. The one just placed was appended last, so it is at the
    // back.
    OdDb3PointAngularDimensionPtr dim = angles.back();
    OdDbDimAssocPtr assoc;
    // A dimension with no extension dictionary has no association either, and assoc then stays
    // null.
    if (!dim->extensionDictionary().isNull())
    {
      OdDbDictionaryPtr dict = dim->extensionDictionary().safeOpenObject();
      assoc = OdDbDimAssoc::cast(dict->getAt(OD_T("ACAD_DIMASSOC")).openObject());
    }
    EXPECT_EQ(assoc.isNull(), !associative);
    const OdDbObjectId dimId = dim->objectId();
    dim.release();
    {
      // The inner block closes the arc again before the dimension is read, so its move is finished
      // by then.
      OdDbArcPtr a = arc.safeOpenObject(OdDb::kForWrite);
      a->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
    }
    OdDb3PointAngularDimensionPtr after = dimId.safeOpenObject();
    // With the option on, the first extension point follows the arc from (10, 0) to (10, 5). With
    // it off, the point stays at (110, 0) and must differ from (110, 5), so the comparison itself
    // is expected to equal the option.
    EXPECT_EQ(after->xLine1Point().isEqualTo(OdGePoint3d(10, 5, 0) + shift.asVector()), associative)
        << after->xLine1Point().x << "," << after->xLine1Point().y;
  }
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("g_doAssociative"));
}

using DimensionRadialTest = DimensionAngularTest;

// The alias gives these tests their own suite name on the same fixture. One run makes a radial, a
// diametric and a jogged dimension, and the type changes both at a location prompt and at a
// selection prompt.
TEST_F(DimensionRadialTest, EachKindOnItsCurveWithTheTypeChangedAtAPrompt)
{
  addArc(OdGePoint3d(0, 0, 0));
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(50, 0, 0));
  circle->setRadius(5);
  append(circle);
  OdDbPolylinePtr poly = OdDbPolyline::createObject();
  poly->addVertexAt(0, OdGePoint2d(100, 0));
  poly->addVertexAt(1, OdGePoint2d(110, 0), 1.0);
  poly->addVertexAt(2, OdGePoint2d(120, 0));
  append(poly);
  const OdGePoint3d onArc(10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
  pick("Select arc, circle or polyline arc segment:", OdGePoint3d(30, 30, 0));
  pick("Select arc, circle or polyline arc segment:", onArc);
  // Beyond the arc's span: the chord point stays on the arc.
  pick("Specify dimension line location:", OdGePoint3d(-20, -1, 0));
  pick("Select arc, circle or polyline arc segment:", OdGePoint3d(55, 0, 0));
  // Changing the type here drops the radial dimension begun on the circle. The command asks for a
  // curve again, which is why the circle is picked a second time.
  chooseRadialType("Specify dimension line location:", "kDiametric");
  pick("Select arc, circle or polyline arc segment:", OdGePoint3d(50, 5, 0));
  // From the centre (50, 0) the cursor points straight down, so the chord point is (50, -5) and
  // the far one opposite is (50, 5).
  pick("Specify dimension line location:", OdGePoint3d(50, -9, 0));
  chooseRadialType("Select arc, circle or polyline arc segment:", "kJogged");
  // (105, 0) is on the straight segment of the polyline and is refused. The next pick, (115, -5),
  // is the lowest point of its half circle.
  pick("Select arc, circle or polyline arc segment:", OdGePoint3d(105, 0, 0));
  pick("Select arc, circle or polyline arc segment:", OdGePoint3d(115, -5, 0));
  pick("Specify center location override:", OdGePoint3d(115, 10, 0));
  pick("Specify dimension line location:", OdGePoint3d(118, -8, 0));
  pick("Specify jog location:", OdGePoint3d(116, 2, 0));
  run("dimension_rad_dia");

  const auto radial = dims<OdDbRadialDimension>();
  ASSERT_EQ(radial.size(), 1u) << "the pass left at its location prompt made none";
  EXPECT_TRUE(radial[0]->center().isEqualTo(OdGePoint3d(0, 0, 0)));
  EXPECT_TRUE(radial[0]->chordPoint().isEqualTo(OdGePoint3d(0, 10, 0), OdGeTol(1e-9)))
      << radial[0]->chordPoint().x << "," << radial[0]->chordPoint().y;
  const auto diametric = dims<OdDbDiametricDimension>();
  ASSERT_EQ(diametric.size(), 1u);
  EXPECT_TRUE(diametric[0]->chordPoint().isEqualTo(OdGePoint3d(50, -5, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(diametric[0]->farChordPoint().isEqualTo(OdGePoint3d(50, 5, 0), OdGeTol(1e-9)));
  const auto jogged = dims<OdDbRadialDimensionLarge>();
  ASSERT_EQ(jogged.size(), 1u) << "the straight segment is refused, the arc one taken";
  EXPECT_TRUE(jogged[0]->center().isEqualTo(OdGePoint3d(115, 0, 0)));
  EXPECT_TRUE(jogged[0]->overrideCenter().isEqualTo(OdGePoint3d(115, 10, 0)));
  EXPECT_TRUE(jogged[0]->jogPoint().isEqualTo(OdGePoint3d(116, 2, 0)));
  const OdGePoint3d chord = jogged[0]->chordPoint();
  EXPECT_NEAR(chord.distanceTo(OdGePoint3d(115, 0, 0)), 5.0, 1e-9) << "on the segment's arc, from phase 1";
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("g_option")).toInt(), 2);
}

TEST_F(DimensionRadialTest, SingleInsertEndsAfterOneDimension)
{
  // Without this key the command starts over after each dimension, as the other tests show.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_doMultiInsert"), false);
  addArc(OdGePoint3d(0, 0, 0));
  const OdGePoint3d onArc(10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
  pick("Select arc, circle or polyline arc segment:", onArc);
  pick("Specify dimension line location:", OdGePoint3d(12, 12, 0));
  run("dimension_rad_dia");
  EXPECT_EQ(dims<OdDbRadialDimension>().size(), 1u);
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("g_doMultiInsert"));
}

TEST_F(DimensionRadialTest, TheChoicesOfOneCommandAreTheNextOnesAfterARestart)
{
  OdDbDimStyleTablePtr table = db()->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::createObject();
  record->setName(OD_T("Pond"));
  const OdDbObjectId pond = table->add(record);
  // Table and record are closed here, so the command can open them when it lists the styles.
  table.release();
  record.release();
  setType(2);
  chooseOption("Start point:", "kOptionDimensionStyle", OD_T("Pond"));
  // Only the style is chosen and no point is given. The choice must reach the settings even though
  // no dimension was placed.
  run();
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("g_dimStyleName")).toString(), QStringLiteral("Pond"));
  // The module's memory is gone; the settings remain.
  rememberedDimOptions() = RememberedDimOptions();
  // setType(2) left a 2 in the shared key, which this command would take as its jogged type. 0
  // starts it with the radial one.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("g_option"), 0);
  addArc(OdGePoint3d(0, 0, 0));
  const OdGePoint3d onArc(10 * std::cos(kPi / 4), 10 * std::sin(kPi / 4), 0);
  pick("Select arc, circle or polyline arc segment:", onArc);
  pick("Specify dimension line location:", OdGePoint3d(12, 12, 0));
  run("dimension_rad_dia");
  const auto radial = dims<OdDbRadialDimension>();
  ASSERT_EQ(radial.size(), 1u);
  // The style was not chosen in this run, so it can only have come from the name stored by the
  // other command.
  EXPECT_EQ(radial[0]->dimensionStyle(), pond);
}

} // namespace
