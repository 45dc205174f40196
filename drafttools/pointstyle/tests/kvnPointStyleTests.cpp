// "pointmode" and "pointsize" typed at the console: valid and invalid
// modes, the keywords and Esc, the panel's buttons answering the prompt.
#include "kvnPointStyleCommands.h"

#include "kvnConsoleService.h"
#include "../../module/tests/kvnDraftConsoleTest.h"
#include "kvnPropPageTesting.h"

#include "OdDbDatabase.h"

#include <QDomDocument>
#include <QTimer>

namespace {

// Each test gets its own new drawing, and the recorded message boxes are cleared last, so those
// found later come from the test itself.
class PointStyleTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    startEditor(OD_T("kvnPointStyleTests"));
    ASSERT_NO_FATAL_FAILURE(loadDraftModules(false));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    app()->messageBoxes.clear();
  }
  void TearDown() override
  {
    stopDraftTools();
  }
  // Once "Enter PDMODE" waits, the panel's button of the mode is pressed.
  void pressWhenAsked(unsigned mode, int tries = 200)
  {
    // The command holds the caller until its prompt is answered, so the press has to come from the
    // event loop. Each early attempt queues another with one try fewer; when they run out,
    // m_pressed stays false. The panel list is checked before first() is called on it.
    QTimer::singleShot(0, m_console, [this, mode, tries]() {
      if (m_console->pendingPrompt(db()).prompt != QStringLiteral("Enter PDMODE") ||
          m_console->toolPanels(db()).isEmpty())
      {
        if (tries > 0)
          pressWhenAsked(mode, tries - 1);
        return;
      }
      OdPropSource* panel = m_console->toolPanels(db()).first();
      // The page is read now because the command takes the panel away when it ends.
      m_pageValues = pageValues(panel);
      OdPropSource::Action_t action = 0;
      m_pressed = panel->setPropertyValue(OdString().format(L"Properties/PD_MODE/PDMODE%u", mode), OD_T("true"), action);
    });
  }

  QMap<QString, QString> m_pageValues;
  bool m_pressed = false;
};

} // namespace

TEST_F(PointStyleTest, ValidModesAreSetAndInvalidOnesAskedAgain)
{
  // Both ends of each valid range.
  for (int mode : {0, 4, 32, 36, 64, 68, 96, 100})
  {
    SCOPED_TRACE(mode);
    // Starting from 3, which is not in the list, shows that the command wrote the value, even for
    // mode 0.
    db()->setPDMODE(3);
    m_console->runScript({QStringLiteral("pointmode"), QString::number(mode)});
    EXPECT_EQ(db()->getPDMODE(), mode);
    EXPECT_TRUE(app()->messageBoxes.isEmpty());
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  }
  // 5 to 127 fail on the remainder by 32, while 128 and -1 are stopped only by the outer bounds.
  for (int mode : {5, 31, 37, 69, 101, 127, 128, -1})
  {
    SCOPED_TRACE(mode);
    db()->setPDMODE(3);
    app()->messageBoxes.clear();
    // The third entry answers the repeated prompt. Exactly one message box is expected, since 33
    // is valid.
    m_console->runScript({QStringLiteral("pointmode"), QString::number(mode), QStringLiteral("33")});
    EXPECT_EQ(app()->messageBoxes,
              QStringList{QStringLiteral("Point mode: Invalid point mode. Correct value is [0..4], [32..36], "
                                         "[64..68], [96..100]")});
    EXPECT_EQ(db()->getPDMODE(), 33) << "asked again";
  }
}

TEST_F(PointStyleTest, KeywordsAndEscLeaveThePanelRemoved)
{
  db()->setPDMODE(3);
  // The starting mode 3 tells the outcomes apart: EXIT and a cancel keep it, DEFAULT makes it 0.
  m_console->runScript({QStringLiteral("pointmode"), QStringLiteral("EXIT")});
  EXPECT_EQ(db()->getPDMODE(), 3);
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  m_console->runScript({QStringLiteral("pointmode")});  // the script ends: cancelled
  EXPECT_EQ(db()->getPDMODE(), 3);
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  m_console->runScript({QStringLiteral("pointmode"), QStringLiteral("DEFAULT")});
  EXPECT_EQ(db()->getPDMODE(), 0);
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(PointStyleTest, APictureButtonAnswersThePrompt)
{
  // Queued first, because executeCommand returns only after the prompt has been answered.
  pressWhenAsked(33);
  m_console->executeCommand(QStringLiteral("pointmode"));
  EXPECT_TRUE(m_pressed);
  EXPECT_EQ(db()->getPDMODE(), 33);
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  // The page: 4 toolbars of 5 buttons.
  int toolbars = 0, buttons = 0;
  for (auto it = m_pageValues.cbegin(); it != m_pageValues.cend(); ++it)
  {
    toolbars += it.key().startsWith(QLatin1String("PDMODEToolbar"));
    // Toolbar names also begin with "PDMODE", so they are excluded here; otherwise the count would
    // be 24 instead of 20.
    buttons += it.key().startsWith(QLatin1String("PDMODE")) && !it.key().startsWith(QLatin1String("PDMODEToolbar"));
  }
  EXPECT_EQ(toolbars, 4);
  EXPECT_EQ(buttons, 20);
}

TEST_F(PointStyleTest, PanelButtonsOfOtherShapesAnswerFalse)
{
  // The first path is well formed and fails only for want of a context. The others would fail even
  // with one: "x" is no number, "Other33" lacks the prefix, and a bare "PDMODE33" has one part
  // where three are needed.
  PD::CMagicPanel withoutContext(nullptr, db());
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(withoutContext.setPropertyValue(OD_T("Properties/PD_MODE/PDMODE33"), OD_T("true"), action));
  EXPECT_FALSE(withoutContext.setPropertyValue(OD_T("Properties/PD_MODE/PDMODEx"), OD_T("true"), action));
  EXPECT_FALSE(withoutContext.setPropertyValue(OD_T("Properties/PD_MODE/Other33"), OD_T("true"), action));
  EXPECT_FALSE(withoutContext.setPropertyValue(OD_T("PDMODE33"), OD_T("true"), action));
  OdString xml;
  // Building the page needs no command context, so the pictures and a mode name can be checked on
  // this panel too.
  ASSERT_TRUE(withoutContext.panel()->getPropertyValuesXml(xml));
  EXPECT_NE(xml.find(OD_T("pd-100.png")), -1);
  EXPECT_NE(xml.find(OD_T("pin _ circle _ square")), -1);
  EXPECT_NE(xml.find(OD_T("pd-02.png")), -1);
}

TEST_F(PointStyleTest, PointSizeTakesAnyNumberAndDefault)
{
  m_console->runScript({QStringLiteral("pointsize"), QStringLiteral("-5")});
  EXPECT_DOUBLE_EQ(db()->getPDSIZE(), -5.0);
  m_console->runScript({QStringLiteral("pointsize"), QStringLiteral("DEFAULT")});
  EXPECT_DOUBLE_EQ(db()->getPDSIZE(), 0.0);
  // A size other than 0 separates EXIT, which keeps it, from DEFAULT, which would store 0.
  db()->setPDSIZE(2.0);
  m_console->runScript({QStringLiteral("pointsize"), QStringLiteral("EXIT")});
  EXPECT_DOUBLE_EQ(db()->getPDSIZE(), 2.0);
}
