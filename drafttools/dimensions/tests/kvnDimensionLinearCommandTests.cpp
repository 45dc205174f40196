// "dimension_linear" at the console: each prompt answered in turn while it
// waits (picked points after a cursor move, typed texts, panel edits as the
// palette delivers them), in a view of the view system's stand-in; the
// dimensions it leaves in the drawing, their association, and the settings.
#include "kvnDimensionLinearPanel.h"

#include "../../module/tests/kvnDraftConsoleTest.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbDimAssoc.h"
#include "OdDbDimension.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdEdCommandContext.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>

// Queues console answers and plays them against the linear dimension command, then reads the
// result back from model space, the stored settings and the association objects. pick, type and
// editPanel add steps and do nothing by themselves; run() starts the command and consumes them in
// order, so a test must queue its answers before it calls run(). Options reach the command through
// the application settings, which the fixture clears before and after a test. The association
// tests go on to edit the measured lines and check that the dimension follows. The command
// function is declared here by hand so that the last test can call it without a console.
void _dimension_linear_func(OdEdCommandContext* pCmdCtx);

using namespace kvn::drafttools::dimensions;

namespace {

const double kPi = 3.14159265358979323846;
// Setting names removed around a test. A name missing from this list would let one test's choice
// become the starting option of the next.
const char* const kKeys[] = {"m_mode", "m_doMultiInsert", "m_doRestart", "m_rotationAngle",
                             "m_doContinueOnTheSameAlignment", "layerName", "dimStyleName", "m_doAssociative"};

// Adds to the prompt test what these tests share: clean settings, a fixed object snap mode, and a
// reader for the dimensions in the drawing.
class DimensionLinearCommandTest : public kvnDraftPromptTest
{
protected:
  void SetUp() override
  {
    // Cleared before anything starts, so a command that finds no stored value begins from its
    // defaults: aligned mode, multi insert on, restart on.
    clearSettings();
    // A fatal assertion inside a helper leaves only that helper. This wrapper also ends SetUp, so
    // the lines below do not go on after a failed start.
    ASSERT_NO_FATAL_FAILURE(startInView(OD_T("kvnDimensionLinearCommandTests")));
    // The snap mode is held by the host application services, not by the test, so it is remembered
    // here and put back in TearDown.
    m_osmode = db()->appServices()->getOSMODE();
    // Bit 1 snaps to end points and bit 2 to middle points. The association tests depend on both.
    db()->appServices()->setOSMODE(1 | 2);
  }
  void TearDown() override
  {
    // TearDown runs even when SetUp failed, so the drawing may not exist. The restore comes before
    // stopDraftTools() because the services are reached through the drawing.
    if (db())
      db()->appServices()->setOSMODE(m_osmode);
    stopDraftTools();
    // Cleared again last, so values the command stored during the test do not remain.
    clearSettings();
  }
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  static void clearSettings()
  {
    for (const char* key : kKeys)
      settings().remove(QString::fromLatin1(key));
  }
  // Walks model space in its entity order, so the newest dimension is the last one. Entities of
  // another kind, such as the measured lines, cast to null and are left out. A rotated dimension
  // passes the cast to the aligned class here, so both kinds are collected.
  std::vector<OdDbAlignedDimensionPtr> dimensions() const
  {
    std::vector<OdDbAlignedDimensionPtr> out;
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : ms->entityIds())
    {
      OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::cast(id.openObject());
      if (!dim.isNull())
        out.push_back(dim);
    }
    return out;
  }

  // An edit of the panel as the palette sends it while the prompt waits.
  void editPanel(const char* prompt, const char* key, const QString& value)
  {
    // The step runs later, inside run(). The value is captured as a copy but the key as a bare
    // pointer, so pass string literals or text that lives until then.
    step(prompt, [this, key, value]() {
      const QList<OdPropSource*> panels = m_console->toolPanels(db());
      // The command must have exactly one panel on show while its prompt waits. This assertion
      // leaves only the lambda, not the test that queued the step.
      ASSERT_EQ(panels.size(), 1);
      OdPropSource::Action_t action = OdPropSource::Action_t(0);
      EXPECT_TRUE(panels.front()->setPropertyValue(DimensionLinearPanel::propertyName(key),
                                                   OdString::fromQString(value), action));
      // What the panel posted runs while the prompt still waits.
      QCoreApplication::sendPostedEvents();
    });
  }
  // Runs the command through the steps; the end of the steps cancels it.
  void run(const QString& command = QStringLiteral("dimension_linear"))
  {
    // Returns when the steps are used up and the command has ended, so the checks that follow see
    // the finished drawing.
    runSteps(command);
    // Emptied so that a second run() in the same test does not replay the earlier answers.
    m_steps.clear();
  }
  // One associative dimension from the start of the line at x = 0 to the
  // middle of the line at x = 20.
  void placeAssociativeDimension()
  {
    // Both options are stored before run(), because the command's panel takes them from the
    // settings when it starts.
    settings().setValue(QStringLiteral("m_doAssociative"), true);
    settings().setValue(QStringLiteral("m_doMultiInsert"), false);
    pick("First point:", OdGePoint3d(0, 0, 0));
    // (20, 5) is the middle of a line from (20, 10) to (20, 0), which the calling test must have
    // added before.
    pick("Next point:", OdGePoint3d(20, 5, 0));
    pick("Dimension position:", OdGePoint3d(10, -5, 0));
    run();
  }
  // Compares the two extension line origins and the dimension line point within the geometry
  // tolerance. A mismatch prints the x and y actually found and lets the test continue.
  static void expectPoints(const OdDbAlignedDimension* dim, const OdGePoint3d& a, const OdGePoint3d& b,
                           const OdGePoint3d& line)
  {
    EXPECT_TRUE(dim->xLine1Point().isEqualTo(a)) << dim->xLine1Point().x << "," << dim->xLine1Point().y;
    EXPECT_TRUE(dim->xLine2Point().isEqualTo(b)) << dim->xLine2Point().x << "," << dim->xLine2Point().y;
    EXPECT_TRUE(dim->dimLinePoint().isEqualTo(line)) << dim->dimLinePoint().x << "," << dim->dimLinePoint().y;
  }

  // Snap mode found at the start of the test, written back at its end.
  OdInt16 m_osmode = 0;
};

// The modes 0 to 3 are aligned, horizontal, vertical and rotated. Each round works 10 units higher
// than the last, and earlier dimensions stay, so round 2 picks at y = 20 and expects three
// dimensions.
TEST_F(DimensionLinearCommandTest, OneDimensionOfEachModeWithoutMultiInsert)
{
  // Expected rotation by mode. The first entry is not compared, since an aligned dimension is no
  // rotated one; the last is the default angle of 45 degrees, because no angle was stored.
  const double rotations[] = {0.0, 0.0, kPi / 2, kPi / 4};
  for (int mode = 0; mode < 4; ++mode)
  {
    settings().setValue(QStringLiteral("m_mode"), mode);
    settings().setValue(QStringLiteral("m_doMultiInsert"), false);
    pick("First point:", OdGePoint3d(0, 10.0 * mode, 0));
    pick("Next point:", OdGePoint3d(10, 10.0 * mode, 0));
    pick("Dimension position:", OdGePoint3d(5, 10.0 * mode + 3, 0));
    run();
    const std::vector<OdDbAlignedDimensionPtr> dims = dimensions();
    ASSERT_EQ(dims.size(), size_t(mode + 1)) << mode;
    const OdDbAlignedDimension* dim = dims.back();
    expectPoints(dim, OdGePoint3d(0, 10.0 * mode, 0), OdGePoint3d(10, 10.0 * mode, 0),
                 OdGePoint3d(5, 10.0 * mode + 3, 0));
    // The raw pointer stays valid after the temporary smart pointer is gone, because dims still
    // holds the object.
    const OdDbRotatedDimension* rotated = OdDbRotatedDimension::cast(dim).get();
    EXPECT_EQ(rotated != nullptr, mode != 0) << mode;
    if (rotated)
    {
      EXPECT_NEAR(rotated->rotation(), rotations[mode], 1e-9) << mode;
    }
    EXPECT_EQ(dim->dimensionStyle(), db()->getDIMSTYLE());
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panel left with the run";
  }
}

// With the default settings a chain goes on from its last end point: the second dimension runs
// from (10, 0) to (20, 0) although (10, 0) is picked once. The alignment option is off, so a
// position is asked for both.
TEST_F(DimensionLinearCommandTest, AChainFromTheLastEndPointAsksEachPosition)
{
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(10, 0, 0));
  pick("Dimension position:", OdGePoint3d(5, 3, 0));
  pick("Next point or <enter> to restart:", OdGePoint3d(20, 0, 0));
  pick("Dimension position:", OdGePoint3d(15, 6, 0));
  // An empty answer ends the chain, and with restart on the command asks for a first point again.
  type("Next point or <enter> to restart:", QString());
  // Esc at the new chain's first prompt: both dimensions stay.
  run();
  const std::vector<OdDbAlignedDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 2u);
  expectPoints(dims[0], OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(5, 3, 0));
  expectPoints(dims[1], OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(15, 6, 0));
}

// With one shared alignment the position is asked once per run of chains, and an ended chain
// offers a total dimension. Three pieces from 0 to 30, one from 40 to 50 and the total make the
// five dimensions expected.
TEST_F(DimensionLinearCommandTest, OneAlignmentForTheChainAndTheTotalOfferedAndMade)
{
  // The shared alignment needs a mode other than aligned, so the horizontal one is stored with it.
  settings().setValue(QStringLiteral("m_mode"), 1);
  settings().setValue(QStringLiteral("m_doContinueOnTheSameAlignment"), true);
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(10, 0, 0));
  pick("Dimension position:", OdGePoint3d(5, 4, 0));
  pick("Next point or <enter> to restart:", OdGePoint3d(20, 0, 0));
  pick("Next point or <enter> to restart:", OdGePoint3d(30, 0, 0));
  // Enter here closes the first chain at x = 30 and brings up the offer of a total.
  type("Next point or <enter> to restart:", QString());
  // A point instead of the total: a new chain on the same line, no total.
  pick("First point or <enter> to position total dimansion:", OdGePoint3d(40, 0, 0));
  pick("Next point:", OdGePoint3d(50, 0, 0));
  type("Next point or <enter> to restart:", QString());
  type("First point or <enter> to position total dimansion:", QString());
  pick("Total dimension position:", OdGePoint3d(25, 9, 0));
  run();
  const std::vector<OdDbAlignedDimensionPtr> dims = dimensions();
  ASSERT_EQ(dims.size(), 5u);
  // The second piece spans 10 to 20 but keeps the line point (5, 4) of the first, which shows that
  // the alignment was reused, not recomputed.
  expectPoints(dims[1], OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0), OdGePoint3d(5, 4, 0));
  expectPoints(dims[3], OdGePoint3d(40, 0, 0), OdGePoint3d(50, 0, 0), OdGePoint3d(5, 4, 0));
  // From the first point of the chain just ended to its last end point.
  expectPoints(dims[4], OdGePoint3d(40, 0, 0), OdGePoint3d(50, 0, 0), OdGePoint3d(25, 9, 0));
}

// What an edit interrupts depends on where the prompt stands. Before a dimension of the chain is
// placed, the pass goes back to its first point; after that, the same prompt comes again and the
// chain keeps its last end point.
TEST_F(DimensionLinearCommandTest, ModeAndRotationChangedWhileAPromptWaitsAskItAgain)
{
  pick("First point:", OdGePoint3d(0, 0, 0));
  editPanel("Next point:", "mode", QStringLiteral("Rotated"));
  // The pass starts again from its first point.
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(10, 0, 0));
  // The text is in degrees, so 30 becomes a rotation of pi / 6.
  editPanel("Dimension position:", "rotation_angle", QStringLiteral("30"));
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(10, 0, 0));
  pick("Dimension position:", OdGePoint3d(5, 5, 0));
  editPanel("Next point or <enter> to restart:", "mode", QStringLiteral("Vertical"));
  // The chain's end at (10, 0) survived the change of mode, so this point gives a vertical
  // dimension from (10, 0) to (10, 20).
  pick("Next point or <enter> to restart:", OdGePoint3d(10, 20, 0));
  pick("Dimension position:", OdGePoint3d(14, 10, 0));
  editPanel("Next point or <enter> to restart:", "restart", QStringLiteral("false"));
  run();
  const std::vector<OdDbAlignedDimensionPtr> dims = dimensions();
  // Four passes reach a point prompt, but the two that were interrupted left nothing in the
  // drawing.
  ASSERT_EQ(dims.size(), 2u);
  OdDbRotatedDimensionPtr first = OdDbRotatedDimension::cast(dims[0]);
  ASSERT_FALSE(first.isNull());
  EXPECT_NEAR(first->rotation(), kPi / 6, 1e-9);
  OdDbRotatedDimensionPtr second = OdDbRotatedDimension::cast(dims[1]);
  ASSERT_FALSE(second.isNull());
  EXPECT_NEAR(second->rotation(), kPi / 2, 1e-9);
  expectPoints(second, OdGePoint3d(10, 0, 0), OdGePoint3d(10, 20, 0), OdGePoint3d(14, 10, 0));
  // The last mode chosen in the panel, vertical, is what remains stored after the command.
  EXPECT_EQ(settings().value(QStringLiteral("m_mode")).toInt(), 2);
  EXPECT_FALSE(settings().value(QStringLiteral("m_doRestart")).toBool());
}

// The counter is the prompt at which the steps run out. At 1 nothing is picked; at 4 three points
// are picked, the dimension is placed, and Esc arrives at the prompt for the next point.
TEST_F(DimensionLinearCommandTest, EscAtEachPromptKeepsWhatWasPlaced)
{
  for (int prompts = 1; prompts <= 4; ++prompts)
  {
    // Counted anew in each round, since rounds share the drawing.
    const size_t before = dimensions().size();
    if (prompts > 1)
      pick("First point:", OdGePoint3d(0, 0, 0));
    if (prompts > 2)
      pick("Next point:", OdGePoint3d(10, 0, 0));
    if (prompts > 3)
      pick("Dimension position:", OdGePoint3d(5, 3, 0));
    run();
    EXPECT_EQ(dimensions().size(), before + (prompts > 3 ? 1 : 0)) << prompts;
  }
}

// Text after the command name works like an edit of the panel: it overrides the stored mode, and
// the result is stored for the next run.
TEST_F(DimensionLinearCommandTest, AParameterTextSetsModeAndAngleAndIsRemembered)
{
  settings().setValue(QStringLiteral("m_doMultiInsert"), false);
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(10, 0, 0));
  pick("Dimension position:", OdGePoint3d(5, 3, 0));
  // A macro quotes the text: ";" ends a word otherwise.
  run(QStringLiteral("dimension_linear \"Mode=Rotated;RotationAngle=30\""));
  ASSERT_EQ(dimensions().size(), 1u);
  OdDbRotatedDimensionPtr rotated = OdDbRotatedDimension::cast(dimensions()[0]);
  ASSERT_FALSE(rotated.isNull());
  EXPECT_NEAR(rotated->rotation(), kPi / 6, 1e-9);
  EXPECT_EQ(settings().value(QStringLiteral("m_mode")).toInt(), 3);
  // Degrees in the text, radians in the settings: 30 is stored as about 0.5236.
  EXPECT_NEAR(settings().value(QStringLiteral("m_rotationAngle")).toDouble(), kPi / 6, 1e-9);

  // One entry with two equals signs voids the text: nothing changes.
  settings().setValue(QStringLiteral("m_mode"), 1);
  pick("First point:", OdGePoint3d(0, 10, 0));
  pick("Next point:", OdGePoint3d(10, 10, 0));
  pick("Dimension position:", OdGePoint3d(5, 13, 0));
  run(QStringLiteral("dimension_linear \"mode=rotated;rotationangle=30;a=b=c\""));
  // The mode entry alone would have given 3. Finding 1 shows that the good entries were not
  // applied either.
  EXPECT_EQ(settings().value(QStringLiteral("m_mode")).toInt(), 1);
}

// Checks the stored association itself: where it hangs, what its two references name, and which
// objects notify it.
TEST_F(DimensionLinearCommandTest, TwoSnappedLinesMakeTheDimensionAssociative)
{
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  // Drawn downwards, so its parameter runs from 0 at y = 10 to 10 at y = 0 and the middle lies at
  // 5.
  const OdDbObjectId b = addLine(OdGePoint3d(20, 10, 0), OdGePoint3d(20, 0, 0));
  placeAssociativeDimension();
  ASSERT_EQ(dimensions().size(), 1u);
  OdDbAlignedDimensionPtr dim = dimensions()[0];
  // The association is kept in the dimension's extension dictionary, so a null id here already
  // means that none was made.
  ASSERT_FALSE(dim->extensionDictionary().isNull());
  OdDbDictionaryPtr dict = dim->extensionDictionary().safeOpenObject();
  OdDbDimAssocPtr assoc = OdDbDimAssoc::cast(dict->getAt(OD_T("ACAD_DIMASSOC")).openObject());
  ASSERT_FALSE(assoc.isNull());
  EXPECT_EQ(assoc->dimObjId(), dim->objectId());
  OdDbDimAssocPointRef first, second;
  // Reference 0 belongs to the first extension line and reference 1 to the second.
  assoc->pointRef(0, first);
  assoc->pointRef(1, second);
  ASSERT_EQ(first.path.size(), 1u);
  EXPECT_EQ(first.path[0], a);
  EXPECT_EQ(first.osnapType, OdInt16(OdDb::kOsModeStart)) << "an end snap at parameter 0";
  ASSERT_EQ(second.path.size(), 1u);
  EXPECT_EQ(second.path[0], b);
  EXPECT_EQ(second.osnapType, OdInt16(OdDb::kOsModeMid));
  EXPECT_NEAR(second.param, 5.0, 1e-9);
  // Both lines and the dimension must list the association as a persistent reactor, as that is how
  // it hears of their changes.
  for (const OdDbObjectId& id : {a, b, dim->objectId()})
    EXPECT_TRUE(id.safeOpenObject()->hasPersistentReactor(assoc->objectId()));
}

// The association made by the command, followed after the command: a line
// moved, stretched, the drawing saved and read again, and a line erased.
TEST_F(DimensionLinearCommandTest, AnAssociativeDimensionFollowsItsLinesThroughSaveAndOpen)
{
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(20, 10, 0), OdGePoint3d(20, 0, 0));
  placeAssociativeDimension();
  ASSERT_EQ(dimensions().size(), 1u);
  const OdDbObjectId dimId = dimensions()[0]->objectId();
  // Opens the dimension afresh for each check, so no pointer to it stays open while a line is
  // being edited.
  auto dimension = [](const OdDbObjectId& id) { return OdDbAlignedDimensionPtr(id.safeOpenObject()); };
  // Moved: the start follows.
  {
    // The line is released at the closing brace, so its change is complete before the dimension is
    // read.
    OdDbLinePtr line = a.safeOpenObject(OdDb::kForWrite);
    line->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 5, 0)));
  }
  EXPECT_TRUE(dimension(dimId)->xLine1Point().isEqualTo(OdGePoint3d(0, 5, 0)));
  // Stretched: the middle follows.
  {
    OdDbLinePtr line = b.safeOpenObject(OdDb::kForWrite);
    // The line now runs from y = 10 to y = -10, which moves its middle from (20, 5) to (20, 0).
    line->setEndPoint(OdGePoint3d(20, -10, 0));
  }
  EXPECT_TRUE(dimension(dimId)->xLine2Point().isEqualTo(OdGePoint3d(20, 0, 0)));

  // Saved and read again: the references and reactors are kept.
  QTemporaryDir dir;
  const OdString path = OdString::fromQString(dir.filePath(QStringLiteral("assoc.dwg")));
  db()->writeFile(path);
  OdDbDatabasePtr reread = db()->appServices()->readFile(path);
  ASSERT_FALSE(reread.isNull());
  // Object ids belong to one database, while handles are kept in the file. The line and the
  // dimension are therefore found again by handle.
  const OdDbObjectId a2 = reread->getOdDbObjectId(a.getHandle());
  const OdDbObjectId dim2 = reread->getOdDbObjectId(dimId.getHandle());
  {
    OdDbLinePtr line = a2.safeOpenObject(OdDb::kForWrite);
    line->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  }
  // The start was at (0, 5) when saved, and the move by 1 along x takes it to (1, 5).
  EXPECT_TRUE(dimension(dim2)->xLine1Point().isEqualTo(OdGePoint3d(1, 5, 0)));
  // Erased: the dimension stays where it is and drops that reference.
  a2.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_TRUE(dimension(dim2)->xLine1Point().isEqualTo(OdGePoint3d(1, 5, 0)));
  OdDbDictionaryPtr dict = dimension(dim2)->extensionDictionary().safeOpenObject();
  OdDbDimAssocPtr assoc = OdDbDimAssoc::cast(dict->getAt(OD_T("ACAD_DIMASSOC")).openObject());
  ASSERT_FALSE(assoc.isNull());
  // The flag has one bit per point: 1 for the first and 2 for the second. With both tied it would
  // be 3.
  EXPECT_EQ(assoc->assocFlag(), 2) << "only the second point is still tied";
}

// A dimension of a line's two ends follows the line scaled at the console
// by 2, then by 3 (the end stays its end, wherever the line's parameters go),
// as it follows a move.
TEST_F(DimensionLinearCommandTest, AnAssociativeDimensionFollowsItsLineScaledAndMoved)
{
  const OdDbObjectId line = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  settings().setValue(QStringLiteral("m_doAssociative"), true);
  settings().setValue(QStringLiteral("m_doMultiInsert"), false);
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(10, 0, 0));
  pick("Dimension position:", OdGePoint3d(5, -5, 0));
  run();
  ASSERT_EQ(dimensions().size(), 1u);
  const OdDbObjectId dimId = dimensions()[0]->objectId();
  auto dimension = [](const OdDbObjectId& id) { return OdDbAlignedDimensionPtr(id.safeOpenObject()); };
  // The script names the command, selects the line by its handle, ends the selection with an empty
  // answer, then gives the base point and the factor.
  m_console->runScript({QStringLiteral("scale"), handle(line), QString(), QStringLiteral("0,0"), QStringLiteral("2")});
  expectPoints(dimension(dimId), {0, 0, 0}, {20, 0, 0}, {5, -5, 0});
  double measured = 0.0;
  // The measured value must follow as well as the points, otherwise the dimension would show an
  // old length.
  ASSERT_EQ(dimension(dimId)->measurement(measured), eOk);
  EXPECT_NEAR(measured, 20.0, 1e-9);
  m_console->runScript({QStringLiteral("scale"), handle(line), QString(), QStringLiteral("0,0"), QStringLiteral("3")});
  expectPoints(dimension(dimId), {0, 0, 0}, {60, 0, 0}, {5, -5, 0});
  m_console->runScript({QStringLiteral("move"), handle(line), QString(), QStringLiteral("0,0"), QStringLiteral("1,2"),
                        QString()});
  expectPoints(dimension(dimId), {1, 2, 0}, {61, 2, 0}, {5, -5, 0});
}

// One point without a usable curve is enough to leave out the whole association, even when the
// other point sits on the end of a line.
TEST_F(DimensionLinearCommandTest, UnsnappedPointsAndSnapsOfNoCurveMakeNoAssociation)
{
  settings().setValue(QStringLiteral("m_doAssociative"), true);
  settings().setValue(QStringLiteral("m_doMultiInsert"), false);
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(30, 30, 0)); // nothing there
  pick("Dimension position:", OdGePoint3d(10, -5, 0));
  run();
  ASSERT_EQ(dimensions().size(), 1u);
  EXPECT_TRUE(dimensions()[0]->extensionDictionary().isNull());
  // A snap to an entity that is no curve: a point's node.
  db()->appServices()->setOSMODE(1 | 8);
  {
    // The write access to model space ends with this block, before the command appends its own
    // dimension there.
    OdDbBlockTableRecordPtr ms = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbPointPtr node = OdDbPoint::createObject();
    node->setDatabaseDefaults(db());
    node->setPosition(OdGePoint3d(40, 40, 0));
    ms->appendOdDbEntity(node);
  }
  pick("First point:", OdGePoint3d(0, 0, 0));
  pick("Next point:", OdGePoint3d(40, 40, 0));
  pick("Dimension position:", OdGePoint3d(10, -8, 0));
  run();
  ASSERT_EQ(dimensions().size(), 2u);
  EXPECT_TRUE(dimensions()[1]->xLine2Point().isEqualTo(OdGePoint3d(40, 40, 0)));
  // The first point is still at the line's end, so the missing association comes from the point
  // entity alone.
  EXPECT_TRUE(dimensions()[1]->extensionDictionary().isNull());
}

// The command function must raise an error for a context it cannot use, here a null one, before it
// touches a console or drawing.
TEST_F(DimensionLinearCommandTest, AContextOfAnotherKindIsRefused)
{
  EXPECT_THROW(_dimension_linear_func(nullptr), OdError);
}

} // namespace
