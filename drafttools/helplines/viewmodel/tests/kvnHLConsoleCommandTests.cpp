// A help-line command on the command skeleton typed at the console: its
// prompt and keywords, the tool panel while it runs, "DeleteAll" and "Exit"
// answered as a user types them, and the options written at its end.
#include "kvnHLCommandSkeleton.h"
#include "kvnHLPrompt.h"

#include "kvnDraftToolsTexts.h"

#include "kvnConsoleService.h"
#include "kvnModuleTest.h"

#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QSettings>

namespace {

using namespace HL;

class HLConsoleCommandTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnHLConsoleCommandTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    // Done after the module is loaded, and cast to the concrete class because the tests need
    // runScript(), history() and toolPanels().
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    ASSERT_NE(m_console, nullptr);
    // Options stored by an earlier run would win over the insert mode that body() sets up. With a
    // stored mode 0, hltyped would end at its first point instead of asking on.
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM/hltyped"));
    addCommand(QStringLiteral("hltyped"), [this](OdEdCommandContext* context) { body(context); });
    addCommand(QStringLiteral("hlfailing"), [this](OdEdCommandContext* context) { failing(context); });
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  }
  void TearDown() override
  {
    // Both commands write their options when they end, failing ones too, so both groups are
    // removed. This comes before stopPlatform() because the settings are reached through a
    // service.
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM/hltyped"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("kvnDbHLVM/hlfailing"));
    m_console = nullptr;
    stopPlatform();
  }

  void body(OdEdCommandContext* context)
  {
    HelpLineCommand command;
    command.kind = OptInsertMode | OptLineType | OptExit | OptDeleteAll;
    command.name = OD_T("hltyped");
    command.setup = [](kvnHLViewModel& vm) { vm.setInsertMode(1); };
    command.place = [this](kvnHLViewModel& vm, OdDbCommandContext* ctx) {
      // Taken inside the pass, the only moment at which the command's panel can be seen from here.
      m_panelsDuring = m_console->toolPanels(m_console->currentDatabase()).size();
      const KeywordPrompt prompt{OD_T("Through point"),
                                 {kvn::drafttools::keywordExit(), kvn::drafttools::keywordDeleteAll()},
                                 kvn::drafttools::keywordExit()};
      OdEdPointTrackerPtr tracker = vm.createTracker(TrackerLinear, nullptr);
      // With kInpThrowOther a keyword leaves getPoint() as an exception, so only passes answered
      // with a point reach push_back. The text shows position 0, Exit, while the keyword list also
      // accepts DeleteAll.
      m_points.push_back(ctx->userIO()->getPoint(prompt.chosenText({0}), OdEd::kInpThrowOther, nullptr,
                                                 prompt.keywordList(), tracker));
      // Changed only after a point is given, so the stored value 2 proves that changes made during
      // a pass are written, not just those from setup.
      vm.setLineType(2);
      return true;
    };
    command.deleteAll = [this](OdEdCommandContext*) { ++m_deleteAlls; };
    runHelpLineCommand(context, command);
  }

  // A guarded command whose pass fails, before its prompt or after it.
  void failing(OdEdCommandContext* context)
  {
    HelpLineCommand command;
    command.kind = OptInsertMode;
    command.name = OD_T("hlfailing");
    command.guardErrors = m_guard;
    command.place = [this](kvnHLViewModel& vm, OdDbCommandContext* ctx) -> bool {
      // Set before anything can throw, so that a test can find the value in the settings after the
      // failure.
      vm.setInsertMode(1);
      // A bound of its own, so that a loop without end fails the test instead of hanging it.
      if (++m_passes > 5)
        throw OdEdCancel();
      // Takes one line of the script before failing. The point itself is dropped, and an Exit
      // typed here leaves as an exception before the OdError is reached.
      if (m_failAfterPrompt)
        standardPoint(ctx);
      throw OdError(OD_T("The pass broke"));
    };
    runHelpLineCommand(context, command);
  }
  void standardPoint(OdDbCommandContext* ctx)
  {
    const KeywordPrompt prompt{OD_T("Through point"), {kvn::drafttools::keywordExit()}, kvn::drafttools::keywordExit()};
    prompt.getPoint(ctx->userIO(), OdEd::kInpThrowOther, nullptr, nullptr);
  }

  // Counts over the whole test, so a second run in the same test must reset it, or the bound of
  // five is reached too early.
  int m_passes = 0;
  bool m_failAfterPrompt = false;
  bool m_guard = true;
  kvnConsoleService* m_console = nullptr;
  std::vector<OdGePoint3d> m_points;
  int m_deleteAlls = 0;
  // Stays -1 if no pass ran, which tells that case from a pass that found no panel.
  int m_panelsDuring = -1;
};

// In insert mode 1 the script takes four passes: a point, DeleteAll, a point, Exit. That leaves
// two points and one delete-all.
TEST_F(HLConsoleCommandTest, TypedPointsKeywordsAndExit)
{
  m_console->clearHistory();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("hltyped"), QStringLiteral("1,2,0"), QStringLiteral("DeleteAll"),
                                    QStringLiteral("3,4,0"), QStringLiteral("Exit")}));
  ASSERT_EQ(m_points.size(), 2u);
  EXPECT_EQ(m_points[1], OdGePoint3d(3, 4, 0));
  EXPECT_EQ(m_deleteAlls, 1);
  EXPECT_EQ(m_panelsDuring, 1) << "the tool panel while the command runs";
  EXPECT_TRUE(m_console->toolPanels(m_console->currentDatabase()).isEmpty()) << "and gone after it";
  EXPECT_TRUE(m_console->history().join(QLatin1Char('\n')).contains(QStringLiteral("Through point [Exit] <Exit>")))
      << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("kvnDbHLVM/hltyped/LineType")).toInt(), 2);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("kvnDbHLVM/hltyped/InsertMode")).toInt(), 1);
}

TEST_F(HLConsoleCommandTest, AnErrorBeforeAnyAnswerEndsTheCommandTheSecondTime)
{
  m_console->clearHistory();
  m_console->runScript({QStringLiteral("hlfailing")});
  EXPECT_EQ(m_passes, 2) << "told once, and the second failure without an answer ends it";
  // The message appears for both failures, also for the one that ends the command.
  EXPECT_EQ(m_console->history().filter(QStringLiteral("The pass broke")).size(), 2)
      << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_console->isIdle());

  // A pass that fails on a script's answer asks the same again: the script's
  // next lines were written for later questions, so the command ends.
  m_passes = 0;
  m_failAfterPrompt = true;
  m_console->runScript({QStringLiteral("hlfailing"), QStringLiteral("1,1,0"), QStringLiteral("2,2,0"),
                        QStringLiteral("Exit")});
  // Working through the whole script would take three passes, two for the points and one for Exit.
  // Two passes show that it stopped before that.
  EXPECT_EQ(m_passes, 2);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(HLConsoleCommandTest, AnUnguardedErrorEndsTheCommandAndTheOptionsAreWritten)
{
  m_guard = false;
  // With the guard off the error leaves at the first pass, and runScript() reports it as false.
  EXPECT_FALSE(m_console->runScript({QStringLiteral("hlfailing")}));
  EXPECT_EQ(m_passes, 1);
  EXPECT_TRUE(m_console->toolPanels(m_console->currentDatabase()).isEmpty());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("kvnDbHLVM/hlfailing/InsertMode")).toInt(), 1);
}

} // namespace
