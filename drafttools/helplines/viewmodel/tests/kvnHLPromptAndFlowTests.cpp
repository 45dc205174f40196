// The prompt forms, and the command skeleton with a test command: "Exit" and
// Esc end it, "DeleteAll" runs the delete-all body, other input asks again,
// insert modes 0 and 1, and the panel removed and the settings written also
// when an error ends it. Its point prompt carries a view model tracker whose
// preview follows the hovered cursor in the view.
#include "kvnHLViewTestFixture.h"

#include "kvnDraftToolsTexts.h"
#include "kvnHLCommandSkeleton.h"
#include "kvnHLDrawableManagers.h"
#include "kvnHLPrompt.h"

#include "ExDbCommandContext.h"
#include "OdEdInputSource.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QSettings>

namespace {

using namespace HL;

// chosenText() follows the order of the positions, not of the list: {1, 0} gives Continue before
// Exit. The default is added whenever a keyword is shown, and falls away with the brackets when
// none is. keywordList() joins all keywords with spaces for the input call.
TEST(HLPrompt, FullAndChosenForms)
{
  KeywordPrompt p{OD_T("Specify the distance or"), {OD_T("Exit"), OD_T("Continue"), OD_T("DeleteAll")}, OD_T("Exit")};
  EXPECT_EQ(p.fullText(), OdString("Specify the distance or [Exit/Continue/DeleteAll] <Exit>"));
  EXPECT_EQ(p.chosenText({1, 0}), OdString("Specify the distance or [Continue/Exit] <Exit>"));
  EXPECT_EQ(p.chosenText({0, 7, -1}), OdString("Specify the distance or [Exit] <Exit>")) << "positions beyond the list";
  EXPECT_EQ(p.chosenText({}), OdString("Specify the distance or")) << "no position: the text alone";
  EXPECT_EQ(p.keywordList(), OdString("Exit Continue DeleteAll"));

  // Without a text there is no leading space, and without a default no angle brackets.
  KeywordPrompt bare{OdString(), {OD_T("Exit"), OD_T("DeleteAll")}, OdString()};
  EXPECT_EQ(bare.fullText(), OdString("[Exit/DeleteAll]"));
  EXPECT_EQ(bare.chosenText({0}), OdString("[Exit]"));
  KeywordPrompt standard{OD_T("Through point"), {OD_T("Exit"), OD_T("DeleteAll")}, OD_T("Exit")};
  EXPECT_EQ(standard.chosenText({0}), OdString("Through point [Exit] <Exit>"));
}

// run() plays a script through the command skeleton, and the callbacks it hands over note points,
// delete-alls and the database in the members. The tests compare these with the console's panel
// counts and the source's recorded prompts.
class HLCommandFlowTest : public HLViewTest
{
protected:
  // Runs the test command on a script; answers how many placements ran.
  int run(OdEdScriptedInputSource* source, OdInt32 insertMode, std::function<void()> throwInPlacement = nullptr)
  {
    OdDbCommandContextPtr context = ExDbCommandContext::createObject(source, m_db.get());
    HelpLineCommand command;
    command.kind = OptInsertMode | OptLineType | OptExit | OptDeleteAll;
    command.name = OD_T("hltest");
    // Only a starting value: an insert mode found in the settings takes its place.
    command.setup = [insertMode](kvnHLViewModel& vm) { vm.setInsertMode(insertMode); };
    int placements = 0;
    command.place = [&](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
      // Counted on entry, so a pass that ends with a keyword, Esc or an error counts too. "Exit"
      // at once gives one placement and no point.
      ++placements;
      // Thrown before the prompt, so the pass fails without using any of the script.
      if (throwInPlacement)
        throwInPlacement();
      KeywordPrompt prompt{OD_T("Through point"), {kvn::drafttools::keywordExit(), kvn::drafttools::keywordDeleteAll()},
                           kvn::drafttools::keywordExit()};
      OdEdPointTrackerPtr tracker = vm.createTracker(TrackerLinear, nullptr);
      m_tracker = dynamic_cast<kvnHLLinearPointTrackerBase*>(tracker.get());
      // A keyword, Esc or unreadable text leaves here as an exception, so the push below sees real
      // points only.
      const OdGePoint3d p = ctx->dbUserIO()->getPoint(prompt.chosenText({0}), OdEd::kInpThrowOther, nullptr,
                                                     prompt.keywordList(), tracker);
      m_points.push_back(p);
      m_tracker = nullptr;
      return true;
    };
    command.deleteAll = [&](OdEdCommandContext*) { ++m_deleteAlls; };
    // Notes which database the skeleton passes along, to be compared with the one the context was
    // made on.
    command.bindPanel = [&](kvnHLViewModel&, ConfigurablePropBase&, IkvnCommandContext*, OdDbDatabase* db) {
      m_panelDb = db;
    };
    runHelpLineCommand(context.get(), command);
    return placements;
  }

  std::vector<OdGePoint3d> m_points;
  int m_deleteAlls = 0;
  OdDbDatabase* m_panelDb = nullptr;
  kvnHLLinearPointTrackerBase* m_tracker = nullptr;
};

// Each case runs the command from start to end on a script of its own and compares the number of
// passes, points and delete-alls.
TEST_F(HLCommandFlowTest, KeywordsEscAndOtherInputInBothInsertModes)
{
  struct Case
  {
    const char* name;
    std::vector<const OdChar*> script;
    OdInt32 insertMode;
    int placements, points, deleteAlls;
  };
  // In mode 1 the script 1,1,0 then 2,2,0 then Exit takes three passes and leaves two points. In
  // mode 0 the command ends with the first point, but DeleteAll or unreadable text is not a point,
  // so those cases need a second pass. Mode 5 does not repeat either.
  const Case cases[] = {
      {"one point in mode 0", {OD_T("1,1,0")}, 0, 1, 1, 0},
      {"mode 1 asks again until Exit", {OD_T("1,1,0"), OD_T("2,2,0"), OD_T("Exit")}, 1, 3, 2, 0},
      {"mode 1 until Esc", {OD_T("1,1,0"), OD_T("^C")}, 1, 2, 1, 0},
      {"DeleteAll goes on", {OD_T("DeleteAll"), OD_T("3,3,0")}, 0, 2, 1, 1},
      {"other text goes on", {OD_T("nonsense"), OD_T("3,3,0")}, 0, 2, 1, 0},
      {"Exit at once", {OD_T("Exit")}, 0, 1, 0, 0},
      {"an other insert mode ends like 0", {OD_T("1,1,0")}, 5, 1, 1, 0},
  };
  for (const Case& c : cases)
  {
    m_points.clear();
    m_deleteAlls = 0;
    // The insert mode the command starts from serves only when none is stored.
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM/hltest"));
    OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject();
    for (const OdChar* token : c.script)
      source->appendScript(OdString(token));
    // A command that asks more often than expected meets this cancel and ends, and the extra pass
    // shows in the placement count.
    source->appendCancel();
    EXPECT_EQ(run(source, c.insertMode), c.placements) << c.name;
    EXPECT_EQ(int(m_points.size()), c.points) << c.name;
    EXPECT_EQ(m_deleteAlls, c.deleteAlls) << c.name;
    // The counts run on over all cases, so a panel left behind by one case would also fail the
    // ones after it.
    EXPECT_EQ(m_console.panelsShown, m_console.panelsRemoved) << c.name;
    ASSERT_FALSE(source->prompts().empty());
    // The user sees only Exit, yet the keywords passed along hold DeleteAll too, which is how the
    // typed or posted word is accepted.
    EXPECT_EQ(source->prompts().front().prompt, OdString("Through point [Exit] <Exit>")) << c.name;
    EXPECT_EQ(source->prompts().front().keywords, OdString("Exit DeleteAll")) << c.name;
  }
  EXPECT_EQ(m_panelDb, m_db.get());
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().contains(QStringLiteral("kvnDbHLVM/hltest/InsertMode")));
}

TEST_F(HLCommandFlowTest, AnErrorEndsTheCommandAfterRemovingThePanelAndWritingTheSettings)
{
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM/hltest"));
  OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject();
  // The error has to come out of the command unchanged. The script stays empty because the pass
  // throws before it asks.
  EXPECT_THROW(run(source, 1, [] { throw OdError(eInvalidInput); }), OdError);
  EXPECT_EQ(m_console.panelsShown, 1);
  EXPECT_EQ(m_console.panelsRemoved, 1);
  EXPECT_TRUE(m_console.panels.isEmpty());
  // The mode 1 from setup was never stored before, so finding it proves that the options were
  // written on the way out.
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("kvnDbHLVM/hltest/InsertMode")).toInt(), 1);
}

// Two hovers and a pick are played in a real view. The tracker should have moved its preview to
// each cursor point and taken it out of the view at the end.
TEST_F(HLCommandFlowTest, ThePreviewFollowsTheCursorInTheView)
{
  OdGsView* view = showInView();
  ASSERT_NE(view, nullptr);
  OdSmartPtr<OdEdScriptedInputSource> source = OdEdScriptedInputSource::createObject();
  // Ties the scripted hovers to the view in which the preview is drawn.
  source->setActiveView(view);
  source->appendHover(OdGePoint3d(10, 20, 0));
  source->appendHover(OdGePoint3d(30, 40, 0));
  source->appendPick(OdGePoint3d(30, 40, 0));
  source->appendCancel();

  OdDbCommandContextPtr context = ExDbCommandContext::createObject(source.get(), m_db.get());
  HelpLineCommand command;
  // Without OptInsertMode; the command is expected to end after its one point, and the cancel at
  // the end of the script catches a further prompt.
  command.kind = OptLineType;
  command.name = OD_T("hlview");
  command.setup = [](kvnHLViewModel& vm) { vm.setAxisMode(AllAxes); vm.setLineType(1); };
  // Holds a reference beyond the command. The pointer inside place is gone when the pass returns,
  // and the preview is read through this one afterwards.
  OdSmartPtr<kvnHLLinearPointTrackerBase> kept;
  command.place = [&](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
    OdEdPointTrackerPtr tracker = vm.createTracker(TrackerLinear, nullptr);
    kept = OdSmartPtr<kvnHLLinearPointTrackerBase>(dynamic_cast<kvnHLLinearPointTrackerBase*>(tracker.get()));
    ctx->dbUserIO()->getPoint(OD_T("Through point"), OdEd::kInpDefault, nullptr, OdString(), tracker);
    return true;
  };
  runHelpLineCommand(context.get(), command);
  ASSERT_FALSE(kept.isNull());
  auto* preview = static_cast<kvnHLLinearSetDrawableBase*>(kept->manager()->drawable());
  // Setup chose all axes and line type 1, so the one cursor point gives a ray for each of X, Y and
  // Z.
  ASSERT_EQ(preview->lineCount(), 3u) << "one ray along each axis";
  EXPECT_EQ(preview->lineMode(), 1);
  EXPECT_EQ(preview->line(0).start, OdGePoint3d(30, 40, 0)) << "the last cursor point";
  EXPECT_EQ(preview->line(1).end, OdGePoint3d(30, 41, 0));
  // erase() answers false for a drawable the view does not hold, so false here means it had
  // already been taken out.
  EXPECT_FALSE(view->erase(preview)) << "erased from the view when the prompt ended";
}

} // namespace
