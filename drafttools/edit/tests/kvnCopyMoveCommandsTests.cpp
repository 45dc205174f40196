// "copy" and "move" typed at the console with scripted answers, points typed
// and picked in a view; the restart requests of the edit panels received by a
// command waiting in a point prompt.
#include "kvnEditOptions.h"
#include "kvnEditPanels.h"

#include "kvnConsoleInput.h"
#include "kvnSubentRecorder.h"
#include "../../module/tests/kvnDraftPropsTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbProxyObject.h"
#include "OdDbXrecord.h"
#include "OdDbSelectionSet.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QEventLoop>
#include <QSettings>
#include <QTimer>

// Scripts typed into the fixture's console drive the commands, and the tests read the outcome back
// from the drawing, mostly as start points of lines one unit long. Saved options are written under
// copyKeyRoot() before a script runs, and picks are queued before the script that reaches their
// prompt. An empty string in a script is Enter, and a script that ends at an open prompt cancels
// it. The restart tests register small commands of their own, which build a panel and then wait in
// getPoint. The declaration here lets one test call the copy command directly, without the
// console.
void _copy_func(OdEdCommandContext* pCmdCtx);

using namespace kvn::drafttools;

namespace {

// Adds lines that differ in x only, so a copy or a move can be read from the start points alone.
class CopyMoveCommandsTest : public kvnDraftPropsTest
{
protected:
  // Names the copy panel's root as the options to clear. The first-copy test and the Escape test
  // both depend on finding no copiesCount saved by an earlier test.
  void SetUp() override
  {
    startClearingOptions(OD_T("kvnCopyMoveCommandsTests"), {copyKeyRoot()});
  }
  void TearDown() override { stopClearingOptions(); }
  // A line from (x, 0) to (x, 1) in the space (model space when null).
  OdDbObjectId addLine(double x, OdDbObjectId space = OdDbObjectId())
  {
    // The block and the line are let go when the function returns, so that a command run
    // afterwards can open them for write.
    OdDbBlockTableRecordPtr block =
      (space.isNull() ? db()->getModelSpaceId() : space).safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db());
    line->setStartPoint(OdGePoint3d(x, 0, 0));
    line->setEndPoint(OdGePoint3d(x, 1, 0));
    return block->appendOdDbEntity(line);
  }
  // "Fit" with three: two copies spread up to the second point.
  static void fitThree()
  {
    // With doCopyBy at 0 the count includes the original: three over a distance of 10 gives a step
    // of 10 / 2 = 5 and lines at 0, 5 and 10. With doCopyBy at 1 the same count makes three new
    // lines.
    settings().setValue(copyKeyRoot().toQString() + QStringLiteral("/doCopyBy"), 0);
    settings().setValue(copyKeyRoot().toQString() + QStringLiteral("/copiesCount"), 3);
  }
  // The start x of every line in model space, in order.
  std::vector<double> starts(OdDbObjectId space = OdDbObjectId()) const
  {
    std::vector<double> out;
    OdDbBlockTableRecordPtr block = (space.isNull() ? db()->getModelSpaceId() : space).safeOpenObject();
    for (const OdDbObjectId& id : block->entityIds())
    {
      // Other entities and erased ones give a null line here and are skipped. The undo tests rely
      // on that, since undone copies must not be counted.
      OdDbLinePtr line = OdDbLine::cast(id.openObject());
      // Rounded to nine decimals, so that the exact comparison of vectors in the tests does not
      // fail on the last bits of a computed position.
      if (!line.isNull())
        out.push_back(std::round(line->startPoint().x * 1e9) / 1e9);
    }
    return out;
  }
  OdGePoint3d startOf(const OdDbObjectId& id) const
  {
    OdDbLinePtr line = id.safeOpenObject();
    return line->startPoint();
  }
};

// No option is set beforehand, so this shows the starting values: one copy, placed at the full
// distance. The count is then found in the settings, which means a finished copy saves its
// options.
TEST_F(CopyMoveCommandsTest, AFirstCopyIsOneCopyAtTheSecondPoint)
{
  const OdDbObjectId line = addLine(0);
  preselect({line});
  m_console->runScript({QStringLiteral("copy"), QStringLiteral("0,0"), QStringLiteral("10,0")});
  EXPECT_EQ(starts(), (std::vector<double>{0, 10}));
  EXPECT_EQ(settings().value(copyKeyRoot().toQString() + QStringLiteral("/copiesCount")).toUInt(), 1u);
}

// Both points are typed, so the copies cannot depend on a preview that follows the cursor. The
// step is 10 / (3 - 1) = 5.
TEST_F(CopyMoveCommandsTest, CopyFitsThePreselectionWithTypedPoints)
{
  const OdDbObjectId line = addLine(0);
  preselect({line});
  fitThree();
  m_console->runScript({QStringLiteral("copy"), QStringLiteral("0,0"), QStringLiteral("10,0")});
  // No cursor ever moved: the copies come from the typed answer.
  EXPECT_EQ(starts(), (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(settings().value(copyKeyRoot().toQString() + QStringLiteral("/copiesCount")).toUInt(), 3u);
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panel left with its pass";
}

// Here the count is the number of new lines and the typed distance is the step: 3 copies 10 apart
// stand at 10, 20 and 30. Nothing is preselected, so the script gives a handle and an Enter before
// the points.
TEST_F(CopyMoveCommandsTest, CopyAsksForTheSelectionAndRepeatsTheDistance)
{
  const OdDbObjectId line = addLine(0);
  settings().setValue(copyKeyRoot().toQString() + QStringLiteral("/doCopyBy"), 1);
  settings().setValue(copyKeyRoot().toQString() + QStringLiteral("/copiesCount"), 3);
  m_console->runScript({QStringLiteral("copy"), handle(line), QString(), QStringLiteral("0,0"), QStringLiteral("10,0")});
  EXPECT_EQ(starts(), (std::vector<double>{0, 10, 20, 30}));
  EXPECT_TRUE(m_props.values.value(QStringLiteral("Vars/DidSelectEntities"))) << "handed to the console for the run";
  OdDbSelectionSetPtr set = m_console->workingSelectionSet(db());
  EXPECT_TRUE(set.isNull() || set->numEntities() == 0) << "and let go when the copy ends";
}

// The first queued point is only hovered over and the second is the pick. A copy left at the hover
// would stand on the X axis.
TEST_F(CopyMoveCommandsTest, CopyTakesThePickedPointAfterTheCursorMoved)
{
  const OdDbObjectId line = addLine(0);
  preselect({line});
  fitThree();
  pickWhenAsked(QStringLiteral("Specify second point:"), {OdGePoint3d(3, 0, 0), OdGePoint3d(0, 8, 0)});
  m_console->runScript({QStringLiteral("copy"), QStringLiteral("0,0")});
  // Stops the test before entityIds()[2] is read from a shorter list. The start x values are no
  // help in telling the copies apart, as a pick at (0,8) leaves them at x = 0.
  ASSERT_EQ(starts().size(), 3u);
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
  // Index 2 is the last copy: the original comes first, then the one halfway at (0,4), then the
  // one at the picked point.
  EXPECT_TRUE(startOf(space->entityIds()[2]).isEqualTo(OdGePoint3d(0, 8, 0))) << "the pick, not the hover";
}

TEST_F(CopyMoveCommandsTest, MultipleInsertionCopiesTheSameSelectionAgain)
{
  const OdDbObjectId line = addLine(0);
  preselect({line});
  settings().setValue(copyKeyRoot().toQString() + QStringLiteral("/DUD_MultiInsert"), true);
  fitThree();
  m_console->runScript({QStringLiteral("copy"), QStringLiteral("0,0"), QStringLiteral("10,0"), QStringLiteral("0,0"),
                        QStringLiteral("-4,0")});
  // The second pass goes from 0 to -4 in two steps of -2. It copies the line at 0 only; had it
  // taken the first pass's copies too, more lines would have appeared.
  EXPECT_EQ(starts(), (std::vector<double>{0, 5, 10, -2, -4}));
  EXPECT_TRUE(m_console->isIdle()) << "the third pass was cancelled";
  // The passes are separate undo steps although one command made them, so two undos are needed to
  // return to the single line.
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(starts(), (std::vector<double>{0, 5, 10})) << "undo takes back the last pass";
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_EQ(starts(), (std::vector<double>{0}));
}

TEST_F(CopyMoveCommandsTest, EscapeAtEveryPromptCopiesNothingAndSavesNothing)
{
  const OdDbObjectId line = addLine(0);
  // The scripts stop one prompt later each time: at the selection, at the base point and at the
  // second point.
  const QStringList scripts[] = {{QStringLiteral("copy")}, {QStringLiteral("copy"), handle(line), QString()},
                                 {QStringLiteral("copy"), handle(line), QString(), QStringLiteral("0,0")}};
  for (const QStringList& script : scripts)
  {
    // Begins each script without a selection, so that the handle in the script is taken by the
    // selection prompt and not by a point prompt.
    m_console->clearSelection(db());
    m_console->runScript(script);
    EXPECT_EQ(starts(), (std::vector<double>{0})) << script.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_console->isIdle());
  }
  // Checked while only cancelled runs have happened; the run below answers its last prompt with
  // Enter instead.
  EXPECT_FALSE(settings().contains(copyKeyRoot().toQString() + QStringLiteral("/copiesCount")));
  preselect({line});
  m_console->runScript({QStringLiteral("copy"), QStringLiteral("0,0"), QString()});
  EXPECT_EQ(starts(), (std::vector<double>{0})) << "Enter gives the base point: nothing to copy";
}

// The line is in paper space and model space is empty, so a copy appended to the wrong block shows
// up in both checks.
TEST_F(CopyMoveCommandsTest, CopyInALayoutStaysInTheLayout)
{
  const OdDbObjectId ps = db()->getPaperSpaceId();
  const OdDbObjectId line = addLine(0, ps);
  preselect({line});
  fitThree();
  m_console->runScript({QStringLiteral("copy"), QStringLiteral("0,0"), QStringLiteral("10,0")});
  EXPECT_EQ(starts(ps), (std::vector<double>{0, 5, 10}));
  EXPECT_TRUE(starts().empty());
}

// Called directly with a null context. Returning without a crash or an exception is the whole
// test.
TEST_F(CopyMoveCommandsTest, WithoutADrawingContextTheCommandEndsQuietly)
{
  _copy_func(nullptr);
  SUCCEED();
}

// Three second points in a row move the selection three times, each from the
// point before; Esc at the fourth keeps all three, and undo takes back one.
// Enter ends the steps too, and the script's next line is a command.
TEST_F(CopyMoveCommandsTest, MoveStepsAreRelativeUntilEscAndEachIsUndoneOnItsOwn)
{
  const OdDbObjectId a = addLine(0), b = addLine(5);
  // The second points add up: (0,0) to (1,0), then to (1,2), then "@3,0" counts from the last
  // point and gives (4,2). The total of (4,2) takes a from x = 0 to (4,2) and b from x = 5 to
  // (9,2). The layer's handle names an object that is not an entity.
  m_console->runScript({QStringLiteral("move"), handle(a), handle(b), handle(db()->getLayerZeroId()), QString(),
                        QStringLiteral("0,0"), QStringLiteral("1,0"), QStringLiteral("1,2"), QStringLiteral("@3,0"),
                        QStringLiteral("^C")});
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(4, 2, 0)));
  EXPECT_TRUE(startOf(b).isEqualTo(OdGePoint3d(9, 2, 0)));
  EXPECT_TRUE(m_console->isIdle()) << "a layer in the selection is passed over";
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(1, 2, 0))) << "undo takes back one step";
  EXPECT_TRUE(startOf(b).isEqualTo(OdGePoint3d(6, 2, 0)));

  // Moves a by 1 in x, from (1,2) to (2,2). The Enter after that point must end the move, or
  // "circle" would be read as an answer to its next point prompt.
  m_console->runScript({QStringLiteral("move"), handle(a), QString(), QStringLiteral("0,0"), QStringLiteral("1,0"),
                        QString(), QStringLiteral("circle"), QStringLiteral("50,50"), QStringLiteral("1")});
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(2, 2, 0)));
  int circles = 0;
  {
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : space->entityIds())
      circles += OdDbCircle::cast(id.openObject()).isNull() ? 0 : 1;
  }
  EXPECT_EQ(circles, 1) << "the line after the move's Enter is a command";
  EXPECT_TRUE(m_console->isIdle());
}

// The edits that hand their picked selection to the console let go of it when
// they end, done or cancelled: the next edit asks "Select objects:" and takes
// the answers written for it.
TEST_F(CopyMoveCommandsTest, AnEditDoneOrCancelledLeavesNoSelectionForTheNext)
{
  // The answers start with the Enter that closes the selection. Both endings are listed for copy
  // and moveto, as letting go of the selection must not depend on success.
  const struct
  {
    const char* name;
    QStringList answers;  // after the command and the line picked
  } cases[] = {
    {"copy", {QString(), QStringLiteral("0,0"), QStringLiteral("5,0")}},
    {"copy", {QString(), QStringLiteral("^C")}},
    {"rotate", {QString(), QStringLiteral("^C")}},
    {"mirror", {QString(), QStringLiteral("^C")}},
    {"moveto", {QString(), QStringLiteral("0")}},
    {"moveto", {QString(), QStringLiteral("^C")}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.answers.join(QLatin1Char(' ')).toStdString());
    // A new line for each case, so that an edit of an earlier case has no influence on the
    // position checked here.
    const OdDbObjectId a = addLine(0);
    m_console->runScript(QStringList{QString::fromLatin1(c.name), handle(a)} + c.answers);
    OdDbSelectionSetPtr left = m_console->workingSelectionSet(db());
    EXPECT_TRUE(left.isNull() || left->numEntities() == 0);
    // Read after the first edit, so that the check below measures the following move alone.
    const OdGePoint3d before = startOf(a);
    // If a selection were left over, move would skip its prompt and the handle would be taken as a
    // point. The remaining answers would then go to the wrong prompts and the line would not move
    // by (0,2).
    m_console->runScript({QStringLiteral("move"), handle(a), QString(), QStringLiteral("0,0"), QStringLiteral("0,2"),
                          QString()});
    EXPECT_TRUE(startOf(a).isEqualTo(before + OdGeVector3d(0, 2, 0)));
    EXPECT_TRUE(m_console->isIdle());
  }
}

// What is selected before the command is moved, not asked for: after
// select_all too; the selection is let go after the move.
TEST_F(CopyMoveCommandsTest, MoveTakesTheSelectionMadeBefore)
{
  const OdDbObjectId a = addLine(0), b = addLine(5);
  preselect({a});
  // The script goes from the command's name straight to the base point, because the preselection
  // stands in for the selection prompt. Only a moves, by (0,3).
  m_console->runScript({QStringLiteral("move"), QStringLiteral("0,0"), QStringLiteral("0,3")});
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(0, 3, 0)));
  EXPECT_TRUE(startOf(b).isEqualTo(OdGePoint3d(5, 0, 0)));
  EXPECT_TRUE(m_console->isIdle());
  // Both lines move by 2 in x now: a from (0,3) to (2,3), and b from (5,0) to (7,0).
  m_console->runScript({QStringLiteral("select_all"), QStringLiteral("move"), QStringLiteral("0,0"),
                        QStringLiteral("2,0")});
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(2, 3, 0)));
  EXPECT_TRUE(startOf(b).isEqualTo(OdGePoint3d(7, 0, 0)));
  OdDbSelectionSetPtr left = m_console->workingSelectionSet(db());
  EXPECT_TRUE(left.isNull() || left->numEntities() == 0);
}

TEST_F(CopyMoveCommandsTest, MoveTakesPicksAndEndsOnAnEmptySelection)
{
  const OdDbObjectId a = addLine(0);
  // The cursor passes over (7,7) and the pick is at (2,0), so the line must end at the pick. The
  // prompt for a further step is then cancelled and the step already made is kept.
  pickWhenAsked(QStringLiteral("Specify second point:"), {OdGePoint3d(7, 7, 0), OdGePoint3d(2, 0, 0)});
  m_console->runScript({QStringLiteral("move"), handle(a), QString(), QStringLiteral("0,0")});
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(2, 0, 0)));
  // Enter at the selection prompt with nothing selected ends the command, and the line stays at
  // (2,0).
  m_console->runScript({QStringLiteral("move"), QString()});
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(startOf(a).isEqualTo(OdGePoint3d(2, 0, 0)));
}

TEST_F(CopyMoveCommandsTest, MoveTransformsOnlyTheSelectedSubentities)
{
  // The class has to be registered before an object of it can be created, and stays registered
  // while the drawing holds one.
  kvnSubentRecorder::rxInit();
  OdDbObjectId recorderId;
  {
    // The inner block lets go of the space and the recorder before addLine opens the same space
    // for write.
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<kvnSubentRecorder> recorder = kvnSubentRecorder::createObject();
    recorderId = space->appendOdDbEntity(recorder);
  }
  const OdDbObjectId line = addLine(0);
  const OdDbFullSubentPathArray edges{OdDbFullSubentPath(recorderId, OdDb::kEdgeSubentType, 2),
                                      OdDbFullSubentPath(recorderId, OdDb::kEdgeSubentType, 5)};
  // Queued ahead of the script, so the two edges and the line's handle end up in one selection: a
  // mixture of sub-entities and a whole entity.
  m_console->input()->pushEvent(OdEdInputEvent::makeSelect(edges));
  m_console->runScript({QStringLiteral("move"), handle(line), QString(), QStringLiteral("0,0"), QStringLiteral("1,0")});
  {
    OdSmartPtr<kvnSubentRecorder> recorder = recorderId.safeOpenObject();
    // The recorder counts transforms of the whole entity apart from those of its paths. Only edges
    // 2 and 5 were selected, so a whole transform would have moved too much.
    EXPECT_EQ(recorder->wholeCalls, 0);
    ASSERT_EQ(recorder->movedPaths.size(), 2u);
    EXPECT_EQ(recorder->movedPaths[0].subentId().index(), 2);
    EXPECT_EQ(recorder->movedPaths[1].subentId().index(), 5);
  }
  EXPECT_TRUE(startOf(line).isEqualTo(OdGePoint3d(1, 0, 0)));
  // A new drawing is started before the class is unregistered, since the one in use holds a
  // recorder.
  m_console->runScript({QStringLiteral("qnew")});
  kvnSubentRecorder::rxUninit();
}

TEST_F(CopyMoveCommandsTest, ARestartRequestReachesTheWaitingPrompt)
{
  int restarts = 0, prompts = 0;
  MirrorOptions options;
  bool multi = false;
  addCommand(QStringLiteral("mirrorprobe"), [&](OdEdCommandContext* ctx) {
    // The panel is built outside the loop and serves both passes; the options it writes to outlive
    // the command, so they can be checked at the end.
    mirror::MirrorPanel panel(db(), &options, &multi);
    for (;;)
    {
      try
      {
        if (++prompts == 1)
        {
          OdPropSource::Action_t action = 0;
          // Changes the method on the first pass only. The request this raises arrives while
          // getPoint below is waiting and leaves it as an exception; raising it again on the
          // second pass would restart once more.
          EXPECT_TRUE(panel.setPropertyValue(mirrorKeyRoot() + OD_T("twopoints"), OD_T("true"), action));
        }
        ctx->userIO()->getPoint(OD_T("Mirror point:"));
        return;
      }
      catch (const mirror::RestartRequiredException&)
      {
        ++restarts;
        // The input is reset first and the pick pushed after it, so that the pick is there for the
        // second getPoint. That pass returns normally, giving one restart and two prompts.
        m_console->resetInput(db());
        m_console->pushPick(OdGePoint3d(1, 1, 0));
      }
    }
  });
  m_console->executeCommand(QStringLiteral("mirrorprobe"));
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(options.doMirrorBy, 0);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(CopyMoveCommandsTest, ARestartRequestWithoutItsPromptDoesNothing)
{
  ScaleOptions options;
  bool multi = false;
  bool reached = false;
  addCommand(QStringLiteral("scaleprobe"), [&](OdEdCommandContext* ctx) {
    OdPropSource::Action_t action = 0;
    {
      // The first panel is still alive when its request runs, but the event loop that runs it
      // belongs to the command and not to a prompt. No exception may come out of modal.exec().
      scale::ScalePanel panel(db(), &options, &multi);
      panel.setPropertyValue(scaleKeyRoot() + OD_T("twopoints"), OD_T("true"), action);
      // A modal loop of the command runs the request: no prompt waits.
      QEventLoop modal;
      // A timer of zero quits the loop as soon as it has had a turn with the events already
      // posted.
      QTimer::singleShot(0, &modal, &QEventLoop::quit);
      modal.exec();
    }
    {
      // This panel is destroyed with its request still pending, so the request can only come up
      // during the getPoint that follows.
      scale::ScalePanel gone(db(), &options, &multi);
      gone.setPropertyValue(scaleKeyRoot() + OD_T("twofences"), OD_T("true"), action);
    }
    try
    {
      // The request of the panel that is gone runs while this prompt waits.
      ctx->userIO()->getPoint(OD_T("Point:"));
      reached = true;
    }
    catch (const scale::RestartRequiredException&)
    {
      ADD_FAILURE() << "a request of an ended pass ended the next prompt";
    }
  });
  pickWhenAsked(QStringLiteral("Point:"), {OdGePoint3d(1, 0, 0)});
  m_console->executeCommand(QStringLiteral("scaleprobe"));
  EXPECT_TRUE(reached);
  // The value comes from "twofences", the last method set. The option is written at once, even
  // though the restart belonging to it had no effect.
  EXPECT_EQ(options.doScaleBy, 1);

  {
    // The same two situations with no command running: this panel is gone before its request can
    // run, while the one after it is still alive.
    WipeoutOptions wo;
    wipeout::WipoutPanel late(db(), &wo, &multi);
    OdPropSource::Action_t action = 0;
    late.setPropertyValue(wipeoutKeyRoot() + OD_T("byrect"), OD_T("true"), action);
  }
  WipeoutOptions wo;
  wipeout::WipoutPanel idle(db(), &wo, &multi);
  OdPropSource::Action_t action = 0;
  idle.setPropertyValue(wipeoutKeyRoot() + OD_T("byrect"), OD_T("true"), action);
  // The main loop runs the requests with no command at all.
  EXPECT_TRUE(waitUntil([]() { return true; }, 50));
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_console->isIdle());
}

// A copy of an entity kept as its DXF items names the layer it names and
// owns a copy of the object it owns, not the original's.
TEST_F(CopyMoveCommandsTest, ACopyOfAKeptEntityOwnsCopiesOfWhatItOwns)
{
  OdDbObjectPtr pMade;
  // d refers to data inside the new object, so pMade is held until the DXF items have been filled
  // in.
  OdDbProxyData& d = odDbNewProxy(true, pMade);
  d.originalClassName = L"AcDbKeptThing";
  d.originalDxfName = L"KEPT_THING";
  d.fromDxf = true;
  OdDbBlockTableRecordPtr pModel = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId thing = pModel->appendOdDbEntity(OdDbEntity::cast(pMade));
  OdDbXrecordPtr pOwned = OdDbXrecord::createObject();
  // The owned record is added with the entity as its owner before the items are written, because
  // its handle exists only from then on.
  const OdDbObjectId owned = db()->addOdDbObject(pOwned, thing);
  pOwned.release();
  const std::string layer(db()->getLayerZeroId().getHandle().ascii().toUtf8());
  // In DXF, 340 is a hard pointer and 360 a hard owner. Copying must keep the first handle and
  // replace the second by that of a new object.
  d.dxfItems = {{100, "AcDbKeptThing"}, {340, layer}, {360, std::string(owned.getHandle().ascii().toUtf8())}};
  pMade.release();
  pModel.release();
  m_console->runScript({QStringLiteral("copy"), handle(thing), QString(), QStringLiteral("0,0"), QStringLiteral("10,0")});
  std::vector<OdDbObjectId> copies;
  OdDbBlockTableRecordPtr pBlock = db()->getModelSpaceId().safeOpenObject();
  // Leaves out the original and anything erased, so that exactly the one copy remains.
  for (const OdDbObjectId& id : pBlock->entityIds())
    if (id != thing && !id.isErased())
      copies.push_back(id);
  ASSERT_EQ(copies.size(), 1u);
  OdDbProxyEntityPtr pCopy = OdDbProxyEntity::cast(copies[0].safeOpenObject());
  ASSERT_FALSE(pCopy.isNull());
  const auto& items = pCopy->proxyData().dxfItems;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].second, layer);
  // Handles are written as hexadecimal text, hence base 16. The false asks for a lookup only, so a
  // handle that names nothing gives a null id, which the next check catches.
  const OdDbObjectId ownedCopy = db()->getOdDbObjectId(OdDbHandle(static_cast<OdUInt64>(std::stoull(items[2].second, nullptr, 16))), false);
  ASSERT_FALSE(ownedCopy.isNull());
  EXPECT_NE(ownedCopy, owned);
  // A new handle is not enough: the copied record must also name the copied entity as its owner.
  EXPECT_EQ(ownedCopy.safeOpenObject()->ownerId(), copies[0]);
}

} // namespace
