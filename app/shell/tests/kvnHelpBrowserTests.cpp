// Help and information pages of the main window: which targets show, the
// help dock, docked browsers that come back, the page colours and the links
// of help pages.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnFakeConsole.h"
#include "kvnShellTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace {

kvnApplication* app() { return kvnApplication::instance(); }

class HelpBrowserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Web views of tests run without the browser's sandbox (tests run as root).
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    app()->setQuitOnLastWindowClosed(false);
    clearBrowsers();
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    m_window.reset(new OdqMainWindow(noConsole));
  }
  void TearDown() override
  {
    m_window->setProperty("IsClosing", true);
    m_window.reset();
    clearBrowsers();
  }
  static void clearBrowsers()
  {
    QSettings& s = app()->settings();
    s.remove(QStringLiteral("num_docked_browsers"));
    for (int i = 0; i < 4; ++i)
    {
      s.remove(QStringLiteral("browser_%1_url").arg(i));
      s.remove(QStringLiteral("browser_%1_title").arg(i));
    }
  }

  std::unique_ptr<OdqMainWindow> m_window;
};

} // namespace

TEST_F(HelpBrowserTest, OnlyTargetsThatNameAPageShowAndTheHelpDockTakesThem)
{
  QTemporaryDir dir;
  const struct
  {
    QString target;
    const char* what;
  } refused[] = {
    {QString(), "empty"},
    {QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.html"))).toString(), "a missing file"},
    {QStringLiteral("qrc:/data/html/missing.html"), "a missing resource"},
    {QStringLiteral("help.html"), "a bare name is no resource"},
  };
  for (const auto& c : refused)
    EXPECT_FALSE(m_window->showHtmlPage(c.target, QString(), 0)) << c.what;
  EXPECT_EQ(m_window->helpBrowser(), nullptr) << "nothing was made for refused pages";

  EXPECT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/help.html"), QStringLiteral("Help %1"), 0));
  ASSERT_NE(m_window->helpBrowser(), nullptr);
  EXPECT_EQ(m_window->helpDock()->widget(), m_window->helpBrowser());
  EXPECT_TRUE(m_window->helpDock()->isVisibleTo(m_window.get()));
  EXPECT_EQ(m_window->helpDock()->windowTitle(), QStringLiteral("Web Browser"));
  kvnWebBrowser* browser = m_window->helpBrowser();
  EXPECT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/about.html"), QString(), 0));
  EXPECT_EQ(m_window->helpBrowser(), browser) << "one help browser";
  EXPECT_EQ(m_window->helpDock()->windowTitle(), QString()) << "an empty title shows none";
}

TEST_F(HelpBrowserTest, DockedBrowsersAreMadeOnceAndTheVisibleOnesComeBack)
{
  const QString page = QStringLiteral("qrc:/data/html/about.html");
  EXPECT_TRUE(m_window->showHtmlPage(page, QStringLiteral("About"), 2));
  EXPECT_FALSE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/help.html"), QStringLiteral("About"), 2))
    << "the browser of that title is shown again, its page unchanged";
  QList<QDockWidget*> docks;
  for (QDockWidget* dock : m_window->findChildren<QDockWidget*>())
    if (dock->property("BrowserURL").isValid())
      docks << dock;
  ASSERT_EQ(docks.size(), 1);
  EXPECT_EQ(docks.first()->property("BrowserURL").toString(), page);
  EXPECT_EQ(docks.first()->objectName(), QStringLiteral("Web Browser"));

  // (Web views are never shown under the offscreen platform: it has no GL.)
  m_window->saveDockedBrowsers();
  EXPECT_EQ(app()->settings().value(QStringLiteral("num_docked_browsers")).toInt(), 1);
  EXPECT_EQ(app()->settings().value(QStringLiteral("browser_0_url")).toString(), page);

  // A new window brings it back; a hidden one is dropped when saving.
  m_window->setProperty("IsClosing", true);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  m_window.reset(new OdqMainWindow(noConsole));
  m_window->restoreDockedBrowsers();
  QDockWidget* back = nullptr;
  for (QDockWidget* dock : m_window->findChildren<QDockWidget*>())
    if (dock->property("BrowserURL").toString() == page)
      back = dock;
  ASSERT_NE(back, nullptr);
  back->hide();
  m_window->saveDockedBrowsers();
  EXPECT_EQ(app()->settings().value(QStringLiteral("num_docked_browsers")).toInt(), 0);
}

TEST_F(HelpBrowserTest, PagesTakeThePalettesColoursWhateverTheLetterCase)
{
  QPalette palette = QApplication::palette();
  const QPalette before = palette;
  palette.setColor(QPalette::Base, QColor(0x20, 0x21, 0x22));
  palette.setColor(QPalette::BrightText, QColor(0xee, 0xef, 0xf0));
  QApplication::setPalette(palette);
  const QString page = QStringLiteral("<body bgcolor=\"#FFFFFF\"><font color=\"#000000\">x</font>"
                                      "<p style=\"background-color:#ffffff;color:#000000;\">y</p></body>");
  const QString themed = OdqMainWindow::themedHelpHtml(page);
  EXPECT_TRUE(themed.contains(QStringLiteral("BGCOLOR=\"#202122\""))) << themed.toStdString();
  EXPECT_TRUE(themed.contains(QStringLiteral("COLOR=\"#EEEFF0\" TEXT=\"#EEEFF0\"")));
  EXPECT_TRUE(themed.contains(QStringLiteral("background-bgcolor:#202122;")));
  EXPECT_TRUE(themed.contains(QStringLiteral("color:#eeeff0;text:#eeeff0;")));
  const QString plain = QStringLiteral("<p>no colours</p>");
  EXPECT_EQ(OdqMainWindow::themedHelpHtml(plain), plain) << "a page without them is left alone";
  QApplication::setPalette(before);
}

TEST_F(HelpBrowserTest, LinksOfHelpPages)
{
  kvnFakeConsole console;
  app()->registerService(QStringLiteral("kvn.IConsole"), &console);
  kvnWebBrowser view;
  // A page from elsewhere runs no commands.
  ASSERT_TRUE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("https://example.org/page.html"))));
  EXPECT_TRUE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("cmd:circle"))));
  EXPECT_EQ(console.calls, 0) << "not the program's own page";
  // The program's own page: its command links run, except those that start
  // programs or open files.
  ASSERT_TRUE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("qrc:/data/html/help.html"))));
  EXPECT_TRUE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("cmd:runprocess%20sh"))));
  EXPECT_EQ(console.calls, 0);
  // A command link runs its text once within 100 ms, escapes undone, no-break spaces plain.
  const QUrl command(QStringLiteral("cmd:circle%C2%A00,0%202"));
  EXPECT_TRUE(m_window->navigateBrowser(&view, command));
  EXPECT_TRUE(m_window->navigateBrowser(&view, command));
  EXPECT_EQ(console.calls, 1);
  EXPECT_EQ(console.last.text, QStringLiteral("circle 0,0 2"));
  QTest::qWait(150);
  EXPECT_TRUE(m_window->navigateBrowser(&view, command));
  EXPECT_EQ(console.calls, 2) << "after 100 ms the same link runs again";

  // Resource links, with the help folder as fallback; other schemes do nothing.
  EXPECT_TRUE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("qrc:/data/html/help.html"))));
  EXPECT_TRUE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("qrc:/help.html"))));
  EXPECT_FALSE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("qrc:help.html"))));
  EXPECT_FALSE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("mailto:a@b.c"))));
  EXPECT_FALSE(m_window->navigateBrowser(&view, QUrl(QStringLiteral("file:///etc/passwd"))));
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
}
