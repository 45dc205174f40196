// "rectangle" as a user types it: both modes with the flip across the base
// edge, multi insert ended by a cancel, model space from paper space, the UCS
// plane; and its tool panel, whose mode change restarts a waiting prompt.
#include "kvnRectangleCommand.h"
#include "kvnSolidCommandTestKit.h"
#include "kvnEntityStylePanel.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdEdException.h"
#include "OdEdInputSource.h"

#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

std::vector<kvnDb2DRectPtr> rectanglesIn(OdDbDatabase* pDb)
{
  return kvnModelSpaceOf<kvnDb2DRect>(pDb);
}

// The corners in world coordinates, as min and max of x and y.
OdGeExtents3d cornersOf(const kvnDb2DRect* rect)
{
  OdGeExtents3d e;
  for (int i = 0; i < 4; ++i)
    e.addPoint(rect->plane().evalPoint(rect->getVertex2d(i)));
  return e;
}

void expectBox(const kvnDb2DRect* rect, double x0, double y0, double x1, double y1)
{
  const OdGeExtents3d e = cornersOf(rect);
  EXPECT_NEAR(e.minPoint().x, x0, 1e-9);
  EXPECT_NEAR(e.minPoint().y, y0, 1e-9);
  EXPECT_NEAR(e.maxPoint().x, x1, 1e-9);
  EXPECT_NEAR(e.maxPoint().y, y1, 1e-9);
}

class RectangleCommandTest : public kvnSolidConsoleTest
{
protected:
  RectangleCommandTest() : kvnSolidConsoleTest(OD_T("kvnRectangleCommandTests"), false) {}
  bool historyHas(const QString& text) const
  {
    const QStringList lines = m_console->history();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
  }
};

TEST_F(RectangleCommandTest, ThreePointsDrawOnTheSideOfTheThirdAndMultiInsertEndsAtTheCancel)
{
  // The first run: three points, multi insert; the pass cancelled leaves nothing.
  m_console->executeCommand(QStringLiteral("rectangle 0,0 4,0 1,3 10,0 10,2 9,-1"));
  std::vector<kvnDb2DRectPtr> made = rectanglesIn(current());
  ASSERT_EQ(made.size(), 2u);
  expectBox(made[0], 0, 0, 4, 3);
  EXPECT_NEAR(made[0]->getWidth(), 4.0, 1e-12);
  EXPECT_NEAR(made[0]->getHeight(), 3.0, 1e-12);
  // The second's base runs up the y axis: the point at x 9 is on its left.
  expectBox(made[1], 9, 0, 10, 2);
  EXPECT_TRUE(historyHas(QStringLiteral("Third point:")));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(RectangleCommandTest, AThirdPointOnTheBaseEdgeKeepsTheLastShapeAndBelowItFlips)
{
  m_console->executeCommand(QStringLiteral("rectangle 0,0 4,0 2,-2"));
  std::vector<kvnDb2DRectPtr> made = rectanglesIn(current());
  ASSERT_EQ(made.size(), 1u);
  expectBox(made[0], 0, -2, 4, 0);
  made.clear();
  // A second point on the first is asked again.
  m_console->executeCommand(QStringLiteral("rectangle 0,0 0,0 3,0 3,0"));
  made = rectanglesIn(current());
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(made[1]->getWidth(), 3.0, 1e-12);
  EXPECT_LT(made[1]->getHeight(), 1e-12) << "on the base edge line the first shape stays";
}

TEST_F(RectangleCommandTest, WidthAndHeightFromThePanelFlipOnlyToTheOtherSide)
{
  OdRxObject* db = m_console->currentDatabase();
  m_settings.settings().setValue(QStringLiteral("kvnRectangleCommand_20220701_1524/m_doBy3Points"), false);
  m_settings.settings().setValue(QStringLiteral("kvnRectangleCommand_20220701_1524/m_width"), 2.0);
  m_settings.settings().setValue(QStringLiteral("kvnRectangleCommand_20220701_1524/m_height"), 0.5);
  m_settings.settings().setValue(QStringLiteral("kvnRectangleCommand_20220701_1524/m_doMultiInsert"), false);
  // Base direction along x; the side point below the base edge.
  m_console->executeCommand(QStringLiteral("rectangle 1,1 5,1 3,0"));
  std::vector<kvnDb2DRectPtr> made = rectanglesIn(current());
  ASSERT_EQ(made.size(), 1u);
  expectBox(made[0], 1, 0.5, 3, 1);
  EXPECT_TRUE(historyHas(QStringLiteral("Base direction:")));
  EXPECT_TRUE(historyHas(QStringLiteral("Height direction:")));
  EXPECT_EQ(m_console->currentDatabase(), db);
}

TEST_F(RectangleCommandTest, RectanglesGoToModelSpaceInTheUcsPlane)
{
  OdDbDatabase* pDb = current();
  m_settings.settings().setValue(QStringLiteral("kvnRectangleCommand_20220701_1524/m_doMultiInsert"), false);
  // A UCS moved off the world origin: the rectangle stands at the points,
  // typed in the UCS (world (0,0), (2,0) and (1,1)).
  pDb->setUCSORG(OdGePoint3d(5, 5, 0));
  m_console->executeCommand(QStringLiteral("rectangle -5,-5 -3,-5 -4,-4"));
  std::vector<kvnDb2DRectPtr> made = rectanglesIn(pDb);
  ASSERT_EQ(made.size(), 1u);
  expectBox(made[0], 0, 0, 2, 1);
  made.clear();
  pDb->setUCSORG(OdGePoint3d::kOrigin);
  pDb->setCurrentLayout(pDb->getPaperSpaceId());
  ASSERT_EQ(pDb->currentSpaceId(), pDb->getPaperSpaceId());
  m_console->executeCommand(QStringLiteral("rectangle 0,0 2,0 1,1"));
  EXPECT_EQ(rectanglesIn(pDb).size(), 2u);
}

// ---- the tool panel

// Answers each prompt by running the next step; an error a panel posted ends
// the prompt instead.
class StepSource : public OdEdInputSource
{
public:
  std::vector<std::function<OdEdInputEvent()>> steps;
  std::vector<QString> prompts;
  std::exception_ptr* posted = nullptr;
  size_t next = 0;
  OdEdInputEvent nextEvent(const OdEdPromptInfo& prompt) override
  {
    prompts.push_back(prompt.prompt.toQString());
    if (next >= steps.size())
      return OdEdInputEvent::makeCancel();
    const OdEdInputEvent event = steps[next++]();
    if (posted && *posted)
    {
      std::exception_ptr error = *posted;
      *posted = nullptr;
      std::rethrow_exception(error);
    }
    return event;
  }
  void putString(const OdString&, bool) override {}
};

class PromptConsole : public kvnFakeConsole
{
public:
  bool endWaitingPrompt(OdRxObject*, std::exception_ptr error) override
  {
    posted = error;
    return true;
  }
  std::exception_ptr posted;
};

class RectanglePanelTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    registerPropServices();
    startEditor(OD_T("kvnRectanglePanelTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
    m_source.posted = &m_console.posted;
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = nullptr;
    stopPlatform();
    unregisterPropServices();
  }
  void run() { runCommandWith(m_command, m_source, m_pDb); }
  static OdEdInputEvent pick(double x, double y) { return OdEdInputEvent::makePick(OdGePoint3d(x, y, 0)); }
  bool edit(const OdChar* path, const OdChar* value)
  {
    OdPropSource::Action_t action = 0;
    const bool handled = m_command.setPropertyValue(path, value, action);
    EXPECT_EQ(action, handled ? kvnRereadPanelAction : 0) << OdString(path).toQString().toStdString();
    return handled;
  }
  QString panelXml()
  {
    OdString xml;
    return m_command.getPropertyValuesXml(xml) ? xml.toQString() : QString();
  }

  SettingsScope m_settings;
  OdStaticRxObject<ExHostAppServices> m_services;
  PromptConsole m_console;
  OdStaticRxObject<StepSource> m_source;
  OdStaticRxObject<kvnRectangleCommand> m_command;
  OdDbDatabasePtr m_pDb;
};

TEST_F(RectanglePanelTest, AModeChangeWhileTheThirdPointWaitsRestartsInTheOtherMode)
{
  EXPECT_TRUE(panelXml().isEmpty()) << "no rectangle under construction yet";
  QString xml;
  m_source.steps = {
    [] { return pick(0, 0); },
    [] { return pick(4, 0); },
    [&] {
      xml = panelXml();
      EXPECT_TRUE(edit(OD_T("createByCat/byWidthAndHeight"), OD_T("true")));
      QCoreApplication::processEvents();  // the queued change reaches the waiting prompt
      return pick(1, 3);
    },
    [] { return pick(0, 0); },
    [] { return pick(0, 4); },
    [] { return pick(1, 1); },
  };
  run();
  ASSERT_GE(m_source.prompts.size(), 6u);
  EXPECT_EQ(m_source.prompts[2], QStringLiteral("Third point:"));
  EXPECT_EQ(m_source.prompts[3], QStringLiteral("First point:")) << "restarted";
  EXPECT_EQ(m_source.prompts[4], QStringLiteral("Base direction:"));
  EXPECT_EQ(m_source.prompts[5], QStringLiteral("Height direction:"));
  // Only the width-and-height rectangle was appended: base up the y axis, the side point on its right.
  const std::vector<kvnDb2DRectPtr> made = rectanglesIn(m_pDb);
  ASSERT_EQ(made.size(), 1u);
  expectBox(made[0], 0, 0, 0.6, 1.0);

  // The first panel of the run: the style toolbars, then the modes and the disabled sizes.
  expectInOrder(xml, quoted({"TraitsOptions", "FindEntityOptions", "TB_MultiInsert", "createByCat", "by3Points",
                             "byWidthAndHeight", "byWidthAndHeightCat", "width", "height"}));
  EXPECT_TRUE(xml.contains(QStringLiteral("Enabled=\"false\""))) << xml.toStdString();
  EXPECT_FALSE(m_settings.settings().value(QStringLiteral("kvnRectangleCommand_20220701_1524/m_doBy3Points")).toBool());
}

TEST_F(RectanglePanelTest, SizesAndStyleEditsAreKeptAndBadTextIsRefused)
{
  m_source.steps = {[&] {
    EXPECT_TRUE(edit(OD_T("byWidthAndHeightCat/width"), OD_T("2.5")));
    EXPECT_FALSE(edit(OD_T("byWidthAndHeightCat/height"), OD_T("tall")));
    EXPECT_FALSE(edit(OD_T("byWidthAndHeightCat/height"), OD_T("-1")));
    EXPECT_TRUE(edit(OD_T("EntityStyleToolbar/TB_Color"), OD_T("3")));
    EXPECT_TRUE(edit(OD_T("FindEnityToolbar/TB_MultiInsert"), OD_T("")));
    return OdEdInputEvent::makeCancel();
  }};
  run();
  EXPECT_DOUBLE_EQ(m_command.width(), 2.5);
  EXPECT_DOUBLE_EQ(m_command.height(), 0.6);
  EXPECT_FALSE(m_command.multiInsert());
  QSettings& s = m_settings.settings();
  EXPECT_DOUBLE_EQ(s.value(QStringLiteral("kvnRectangleCommand_20220701_1524/m_width")).toDouble(), 2.5);
  EXPECT_FALSE(s.value(QStringLiteral("kvnRectangleCommand_20220701_1524/m_doMultiInsert")).toBool());
  EXPECT_TRUE(s.contains(QStringLiteral("kvnDb2DRect/DUD_Color")));

  // The next run starts as this one ended: the style remembered, a bad stored size skipped.
  s.setValue(QStringLiteral("kvnRectangleCommand_20220701_1524/m_height"), QStringLiteral("high"));
  m_source.next = 0;
  m_source.steps = {[] { return pick(0, 0); }, [] { return pick(1, 0); }, [] { return pick(0, 2); }};
  run();
  const std::vector<kvnDb2DRectPtr> made = rectanglesIn(m_pDb);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->colorIndex(), 3);
  EXPECT_DOUBLE_EQ(m_command.height(), 0.6);
}

} // namespace
