// Help and information pages of the main window: which targets show, the
// help dock, docked browsers that come back, the page colours and the links
// of help pages.
#include "OdqMainWindow.h"

#include "kvnApplication.h"
#include "kvnCustomization.h"
#include "kvnFakeConsole.h"
#include "kvnHelpCommands.h"
#include "kvnHelpView.h"
#include "kvnTestFifo.h"

#include "OdEdCommandStack.h"
#include "OdqPropertyDialog.h"
#include "OdStaticRxObject.h"
#include "OdGsBitmapDevice.h"
#include "OdGsDevice.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"
#include "OdRxVariantValue.h"
#include "kvnShellTestSupport.h"
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace {

// The one application object of the test process. Services registered on it and refreshes
// broadcast through it reach beyond a single test, so a test that registers something here takes
// it back before it ends.
kvnApplication* app() { return kvnApplication::instance(); }

// Gives each test a main window of its own between two sweeps of the stored browser entries. Those
// entries live in the application's settings and not in the window, so without the sweeps a
// browser saved by one test would count in the next.
class HelpBrowserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Web views of tests run without the browser's sandbox (tests run as root).
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    // Windows and dialogs come and go within one process here; closing the last visible one must
    // not ask the application to quit.
    app()->setQuitOnLastWindowClosed(false);
    // Swept before the window exists, so that entries left by a run that ended midway cannot reach
    // it.
    clearBrowsers();
    // Answers a null module whatever name it is given, so the window runs without the module it
    // asks this function for.
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    m_window.reset(new OdqMainWindow(noConsole));
  }
  void TearDown() override
  {
    m_window->setProperty("IsClosing", true);
    m_window.reset();
    // Swept after the window is gone, so that anything stored up to its end is removed too.
    clearBrowsers();
  }
  // Removes the count and the address and title of entries 0 to 3. An entry numbered 4 or higher
  // would stay, so a test that docks more than four browsers needs a larger bound.
  static void clearBrowsers()
  {
    QSettings& s = kvnFindService<IkvnAppSettings>()->settings();
    s.remove(QStringLiteral("num_docked_browsers"));
    for (int i = 0; i < 4; ++i)
    {
      s.remove(QStringLiteral("browser_%1_url").arg(i));
      s.remove(QStringLiteral("browser_%1_title").arg(i));
    }
  }

  std::unique_ptr<OdqMainWindow> m_window;
};

// A command that exists only to be listed: the help page reads its group and name, and running it
// does nothing. The names come through set() because the static objects of the test are made
// without arguments.
class ProbeCommand : public OdEdCommand
{
public:
  void set(const char* group, const char* name)
  {
    m_group = OdString(group);
    m_name = OdString(name);
  }
  OdString groupName() const override { return m_group; }
  OdString globalName() const override { return m_name; }
  void execute(OdEdCommandContext*) override {}

private:
  OdString m_group;
  OdString m_name;
};

// The text a web view shows once it holds what is looked for (empty after 20 s).
QString shownTextWith(kvnHelpView* view, const QString& wanted)
{
  // The web view answers later: a request still open when this returns
  // writes into a text of its own, not into this frame.
  const auto shown = std::make_shared<QString>();
  // Each round asks for the text anew and then waits 50 ms with events running, since the answer
  // arrives through the event loop. The text checked may come from an earlier round's request,
  // which does no harm: the loop goes on until one answer holds the wanted words.
  const bool listed = QTest::qWaitFor(
    [&] {
      view->fetchText([shown](const QString& text) { *shown = text; });
      QTest::qWait(50);
      return shown->contains(wanted);
    },
    20000);
  // Text without the wanted words is dropped, so callers need only test for an empty result to
  // notice a timeout.
  return listed ? *shown : QString();
}

// Whether a library whose file name holds name is mapped into this process.
bool mapped(const char* name)
{
  // Linux lists the files mapped into a process here, with their paths. The search is a plain
  // substring match over the whole list, and the answer is also false where the list cannot be
  // opened.
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

// Shows that the web engine is loaded on demand: making a main window maps neither library,
// showing the first page maps both.
TEST_F(HelpBrowserTest, TheWebEngineIsLoadedWithTheFirstPageShown)
{
  // The library stays loaded once a page was shown, so the first half can be seen only while no
  // earlier test of the process has shown one.
  if (kvnWebHelpViewsLoaded())
    GTEST_SKIP() << "an earlier test of this run showed a page";
  EXPECT_FALSE(mapped("libQt5WebEngineCore")) << "a window that showed no page";
  EXPECT_FALSE(mapped("libkvnWebHelpView"));
  // The last argument chooses the place: 0 is the help dock, 1 a modal dialog, 2 a docked browser
  // of its own.
  ASSERT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/help.html"), QStringLiteral("Help %1"), 0));
  EXPECT_TRUE(kvnWebHelpViewsLoaded());
  EXPECT_TRUE(mapped("libkvnWebHelpView"));
  EXPECT_TRUE(mapped("libQt5WebEngineCore"));
}

// The refused targets come first, while no help browser exists: only then does the null check
// after them prove that a refusal makes none.
TEST_F(HelpBrowserTest, OnlyTargetsThatNameAPageShowAndTheHelpDockTakesThem)
{
  QTemporaryDir dir;
  // The folder is new and empty, so "missing.html" in it names no file. The second member is the
  // text printed when a case fails.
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
  // A FIFO is refused before it is opened (its read would block for good).
  const QString fifo = dir.filePath(QStringLiteral("pipe.html"));
  kvn::testing::withFifo(fifo, "<html>pipe</html>", [&]() {
    EXPECT_FALSE(m_window->showHtmlPage(QUrl::fromLocalFile(fifo).toString(), QString(), 0)) << "a FIFO";
  });
  EXPECT_EQ(m_window->helpBrowser(), nullptr) << "nothing was made for refused pages";

  EXPECT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/help.html"), QStringLiteral("Help %1"), 0));
  ASSERT_NE(m_window->helpBrowser(), nullptr);
  EXPECT_EQ(m_window->helpDock()->widget(), m_window->helpBrowser()->widget());
  EXPECT_TRUE(kvnWebHelpViewsLoaded()) << "the web view, not the rich-text stand-in";
  // isVisibleTo answers as if the main window were on the screen, so the check does not depend on
  // the window being shown.
  EXPECT_TRUE(m_window->helpDock()->isVisibleTo(m_window.get()));
  // The title asked for was "Help %1", yet the dock carries this fixed one.
  EXPECT_EQ(m_window->helpDock()->windowTitle(), QStringLiteral("Web Browser"));
  // Kept to compare after the next page: that page must load into the same view, while its empty
  // title replaces the former one.
  kvnHelpView* browser = m_window->helpBrowser();
  EXPECT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/about.html"), QString(), 0));
  EXPECT_EQ(m_window->helpBrowser(), browser) << "one help browser";
  EXPECT_EQ(m_window->helpDock()->windowTitle(), QString()) << "an empty title shows none";
}

// The modal page "about" opens: a dialog of the title asked with room for its
// page, which shows the program's names and numbers in place of its placeholders.
TEST_F(HelpBrowserTest, TheAboutDialogShowsItsPageFilledInWithRoomForIt)
{
  // Filled in by the handler below while the dialog exists, and checked after it has gone.
  QSize size;
  QString shown, title;
  // Takes the place of the modal loop, which would wait for a user. It holds references to the
  // locals above, so it must not stay installed after this test.
  OdqPropertyDialog::setDialogHandler([&](QDialog* dialog) {
    size = dialog->size();
    title = dialog->windowTitle();
    // The page's view sits somewhere among the dialog's children; kvnHelpViewOf gives null for a
    // widget that is no help view, and the first one found is read.
    for (QWidget* child : dialog->findChildren<QWidget*>())
      if (kvnHelpView* view = kvnHelpViewOf(child))
      {
        // The text must be fetched in here, while the dialog and its view are still alive. The
        // words looked for are part of the page and tell that it has loaded.
        shown = shownTextWith(view, QStringLiteral("designs gardens"));
        break;
      }
    return 1;
  });
  EXPECT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/about.html"), QStringLiteral("About"), 1));
  // An empty handler takes the test's own away. This comes before the checks, so that the failing
  // assertion further down cannot return with the handler still pointing at dead locals.
  OdqPropertyDialog::setDialogHandler(OdqPropertyDialog::DialogHandler());
  EXPECT_EQ(title, QStringLiteral("About")) << "titled as asked, not as a browser";
  EXPECT_GE(size.width(), 400);
  EXPECT_GE(size.height(), 250);
  // Empty after a timeout or when no help view was found. The loop below looks for what must be
  // absent and would pass on an empty text, so the test stops here first.
  ASSERT_FALSE(shown.isEmpty());
  // "$(" catches a leftover macro of that form whatever its name; the others are looked for one by
  // one.
  for (const char* placeholder : {"$(", "#ApplicationName#", "#Copyright#", "#Editor#"})
    EXPECT_FALSE(shown.contains(QLatin1String(placeholder))) << placeholder << "\n" << shown.toStdString();
}

// Follows one docked browser through its life: made once for its title, saved, brought back by a
// second window, and left out of the saved ones once hidden.
TEST_F(HelpBrowserTest, DockedBrowsersAreMadeOnceAndTheVisibleOnesComeBack)
{
  const QString page = QStringLiteral("qrc:/data/html/about.html");
  EXPECT_TRUE(m_window->showHtmlPage(page, QStringLiteral("About"), 2));
  // False although the dock is shown again: the result tells whether the page asked for was
  // loaded, and the title "About" is already taken by the first browser.
  EXPECT_FALSE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/help.html"), QStringLiteral("About"), 2))
    << "the browser of that title is shown again, its page unchanged";
  QList<QDockWidget*> docks;
  // The window has other docks as well; those of browsers are told apart by this property, which
  // is invalid on a dock that never had it set.
  for (QDockWidget* dock : m_window->findChildren<QDockWidget*>())
    if (dock->property("BrowserURL").isValid())
      docks << dock;
  // Stops the test here, since first() below must not be called on an empty list.
  ASSERT_EQ(docks.size(), 1);
  EXPECT_EQ(docks.first()->property("BrowserURL").toString(), page);
  EXPECT_EQ(docks.first()->objectName(), QStringLiteral("Web Browser"));

  // (Web views are never shown under the offscreen platform: it has no GL.)
  m_window->saveDockedBrowsers();
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("num_docked_browsers")).toInt(), 1);
  // Entries count from 0, so the single browser is stored as "browser_0".
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("browser_0_url")).toString(), page);

  // A new window brings it back; a hidden one is dropped when saving.
  m_window->setProperty("IsClosing", true);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  // The new window is built before reset() destroys the old one. From here on the pointers in
  // docks lead to deleted objects, so the dock is searched for again.
  m_window.reset(new OdqMainWindow(noConsole));
  // The saved browsers are brought back by this call, which reads what saveDockedBrowsers stored
  // through the first window.
  m_window->restoreDockedBrowsers();
  QDockWidget* back = nullptr;
  for (QDockWidget* dock : m_window->findChildren<QDockWidget*>())
    if (dock->property("BrowserURL").toString() == page)
      back = dock;
  ASSERT_NE(back, nullptr);
  // The entry saved before counted 1; with its only dock hidden the next save must bring the count
  // down to 0, not leave the old number standing.
  back->hide();
  m_window->saveDockedBrowsers();
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("num_docked_browsers")).toInt(), 0);
}

TEST_F(HelpBrowserTest, PagesTakeThePalettesColoursWhateverTheLetterCase)
{
  QPalette palette = QApplication::palette();
  // The palette belongs to the whole application, so it is kept here and put back at the end for
  // the tests that follow.
  const QPalette before = palette;
  // The three channels differ from each other, so a swapped pair would show in the text. The
  // page's white is to become this colour and its black the next one.
  palette.setColor(QPalette::Base, QColor(0x20, 0x21, 0x22));
  palette.setColor(QPalette::BrightText, QColor(0xee, 0xef, 0xf0));
  QApplication::setPalette(palette);
  // The same two colours appear as attributes and inside a style, the white once in upper and once
  // in lower case.
  const QString page = QStringLiteral("<body bgcolor=\"#FFFFFF\"><font color=\"#000000\">x</font>"
                                      "<p style=\"background-color:#ffffff;color:#000000;\">y</p></body>");
  const QString themed = OdqMainWindow::themedHelpHtml(page);
  // Base (0x20, 0x21, 0x22) written as digits is "202122"; the attribute name comes back in upper
  // case though the page has it in lower case.
  EXPECT_TRUE(themed.contains(QStringLiteral("BGCOLOR=\"#202122\""))) << themed.toStdString();
  EXPECT_TRUE(themed.contains(QStringLiteral("COLOR=\"#EEEFF0\" TEXT=\"#EEEFF0\"")));
  EXPECT_TRUE(themed.contains(QStringLiteral("background-bgcolor:#202122;")));
  // Within a style the digits are lower case, "#eeeff0", where the attribute above has "#EEEFF0".
  EXPECT_TRUE(themed.contains(QStringLiteral("color:#eeeff0;text:#eeeff0;")));
  const QString plain = QStringLiteral("<p>no colours</p>");
  EXPECT_EQ(OdqMainWindow::themedHelpHtml(plain), plain) << "a page without them is left alone";
  QApplication::setPalette(before);
}

namespace {
// A renderer's graphics module whose devices tell its product data.
class FakeRendererModule : public OdGsModule
{
public:
  void initApp() override {}
  void uninitApp() override {}
  OdGsDevicePtr createDevice() override
  {
    OdGsDevicePtr device = createBitmapDevice();
    OdRxDictionaryPtr properties = device->properties();
    // Present but empty, so the version macro has to go on to the next property and gives "2.4".
    properties->putAt(OD_T("OpenRLProductVersionVI"), OdRxVariantValue(OdString(OD_T(""))));
    properties->putAt(OD_T("OpenRLVersion"), OdRxVariantValue(OdString(OD_T("2.4"))));
    properties->putAt(OD_T("OpenRLCompanyVI"), OdRxVariantValue(OdString(OD_T("Lumen Works"))));
    // The only property given for the product name, which makes this the case of a missing first
    // property.
    properties->putAt(OD_T("OpenRLRenderer"), OdRxVariantValue(OdString(OD_T("Lumen"))));
    return device;
  }
  OdGsDevicePtr createBitmapDevice() override
  {
    return OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject());
  }
};
// Has the signature that registering a built-in module asks for; the module is made when it is
// loaded, not when it is registered.
OdRxModule* createFakeRendererModule(const OdString& name)
{
  return OdRxStaticModule<FakeRendererModule>::createModule(name);
}
} // namespace

// The renderer's macros take its product data when its module is there
// (the second property of a macro where the first is empty or missing), and
// stay as they are without it.
TEST_F(HelpBrowserTest, RendererMacrosTakeTheProductDataOfItsModule)
{
  const QString page = QStringLiteral("<p>$(CAUSTIC_VER_STR) of $(Caustic_Company_Name): $(CAUSTIC_PRODUCT_NAME)</p>");
  // Has to run before the module is registered: it shows that the macros stay in the text, letter
  // for letter.
  EXPECT_EQ(OdqMainWindow::themedHelpHtml(page), page) << "no renderer module";
  odrxRegisterBuiltInModule(OD_T("kvnOdOpenRL.txv"), &createFakeRendererModule);
  EXPECT_EQ(OdqMainWindow::themedHelpHtml(page), QStringLiteral("<p>2.4 of Lumen Works: Lumen</p>"));
  // The module is unloaded first and its factory withdrawn next. Both are needed, or a later test
  // would still find a renderer.
  odrxDynamicLinker()->unloadModule(OD_T("kvnOdOpenRL.txv"));
  odrxUnregisterBuiltInModule(OD_T("kvnOdOpenRL.txv"));
}

TEST_F(HelpBrowserTest, LinksOfHelpPages)
{
  kvnFakeConsole console;
  // The fake console takes the place of the real one and counts the commands that links send. It
  // lives on this frame, hence the unregistering at the end.
  app()->registerService(QStringLiteral("kvn.IConsole"), &console);
  // Made without a parent, so the test owns the view.
  std::unique_ptr<kvnHelpView> owned(kvnMakeHelpView(nullptr));
  kvnHelpView* view = owned.get();
  // A page from elsewhere runs no commands.
  ASSERT_TRUE(m_window->navigateBrowser(view, QUrl(QStringLiteral("https://example.org/page.html"))));
  // True tells that the link was dealt with, not that a command ran: the count stays 0.
  EXPECT_TRUE(m_window->navigateBrowser(view, QUrl(QStringLiteral("cmd:circle"))));
  EXPECT_EQ(console.calls, 0) << "not the program's own page";
  // The program's own page: its command links run, except those that start
  // programs or open files.
  ASSERT_TRUE(m_window->navigateBrowser(view, QUrl(QStringLiteral("qrc:/data/html/help.html"))));
  EXPECT_TRUE(m_window->navigateBrowser(view, QUrl(QStringLiteral("cmd:runprocess%20sh"))));
  EXPECT_EQ(console.calls, 0);
  // A command link runs its text once within 100 ms, escapes undone, no-break spaces plain.
  const QUrl command(QStringLiteral("cmd:circle%C2%A00,0%202"));
  // "%C2%A0" is the UTF-8 form of a no-break space and "%20" a plain one, so "circle%C2%A00,0%202"
  // reaches the console as "circle 0,0 2".
  EXPECT_TRUE(m_window->navigateBrowser(view, command));
  EXPECT_TRUE(m_window->navigateBrowser(view, command));
  EXPECT_EQ(console.calls, 1);
  EXPECT_EQ(console.last.text, QStringLiteral("circle 0,0 2"));
  // Longer than the 100 ms in which a repeated link counts as the same click.
  QTest::qWait(150);
  EXPECT_TRUE(m_window->navigateBrowser(view, command));
  EXPECT_EQ(console.calls, 2) << "after 100 ms the same link runs again";

  // Resource links, with the help folder as fallback; other schemes do nothing.
  EXPECT_TRUE(m_window->navigateBrowser(view, QUrl(QStringLiteral("qrc:/data/html/help.html"))));
  // The root of the resources holds no such page; it is found in the help folder, "/data/html".
  EXPECT_TRUE(m_window->navigateBrowser(view, QUrl(QStringLiteral("qrc:/help.html"))));
  EXPECT_FALSE(m_window->navigateBrowser(view, QUrl(QStringLiteral("qrc:help.html"))));
  EXPECT_FALSE(m_window->navigateBrowser(view, QUrl(QStringLiteral("mailto:a@b.c"))));
  EXPECT_FALSE(m_window->navigateBrowser(view, QUrl(QStringLiteral("file:///etc/passwd"))));
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
}

// A macro of the customisation that names a help page gives its command's
// address, in place of the built-in table's; the table answers the others.
TEST_F(HelpBrowserTest, TheCustomisationsHelpPagesGiveTheCommandsAddresses)
{
  IkvnMainWindow* window = kvnFindService<IkvnMainWindow>();
  // Kept to show at the end that the table's address returns once the customisation is unloaded.
  const QString builtIn = window->helpUrlFor(QStringLiteral("wall"));
  ASSERT_FALSE(builtIn.isEmpty());
  QTemporaryDir dir;
  const QString cui = kvn::testing::writeFile(dir.filePath(QStringLiteral("pages.cui")), R"(<?xml version="1.0" encoding="utf-8"?>
<CustSection><FileVersion MajorVersion="0" MinorVersion="5" IncrementalVersion="1" UserVersion="1"/>
<Header><CommonConfiguration><CommonItems/></CommonConfiguration><WorkspaceRoot><WorkspaceConfigRoot/></WorkspaceRoot></Header>
<MenuGroup Name="HELPPAGES"><MacroGroup Name="User">
<MenuMacro UID="ID_Wall"><Macro type="Any"><Name>Wall</Name><Command>^C^C_wall</Command>
<HtmlHelpUrl Name="https://help.example.org/own/wall.html"/></Macro></MenuMacro>
<MenuMacro UID="ID_Pond"><Macro type="Any"><Name>Pond</Name><Command>^C^CPond</Command>
<HtmlHelpUrl Name="https://help.example.org/own/pond.html"/></Macro></MenuMacro>
</MacroGroup></MenuGroup></CustSection>
)");
  ASSERT_EQ(window->customization()->loadFile(cui), QStringLiteral("HELPPAGES"));
  // Tells the window that the customisation changed. The addresses are checked only after this,
  // both here and after unloading.
  app()->broadcastRefresh("<event-refresh:cui_changed>", QString());
  // The macro runs "^C^C_wall" and is asked for as "Wall", the next one runs "Pond" and is asked
  // for as "pond": prefixes and letter case do not count.
  EXPECT_EQ(window->helpUrlFor(QStringLiteral("Wall")), QStringLiteral("https://help.example.org/own/wall.html"));
  EXPECT_EQ(window->helpUrlFor(QStringLiteral("pond")), QStringLiteral("https://help.example.org/own/pond.html"));
  EXPECT_FALSE(window->helpUrlFor(QStringLiteral("building")).isEmpty()) << "the table's";
  // Unloaded, the group's pages go with the next change.
  ASSERT_TRUE(window->customization()->unloadGroup(QStringLiteral("HELPPAGES")));
  app()->broadcastRefresh("<event-refresh:cui_changed>", QString());
  EXPECT_EQ(window->helpUrlFor(QStringLiteral("wall")), builtIn);
  // The table has no page for this command, so nothing takes the place of the unloaded one.
  EXPECT_TRUE(window->helpUrlFor(QStringLiteral("pond")).isEmpty());
}

// The built-in page lists every registered command by group, described by
// the help string of a macro that runs it, else by the page's own table.
TEST_F(HelpBrowserTest, TheHelpPageListsEveryRegisteredCommandWithItsDescription)
{
  QTemporaryDir dir;
  const QString cui = dir.filePath(QStringLiteral("probe.cui"));
  QFile file(cui);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<?xml version="1.0" encoding="utf-8"?>
<CustSection><FileVersion MajorVersion="0" MinorVersion="5" IncrementalVersion="1" UserVersion="1"/>
<Header><CommonConfiguration><CommonItems/></CommonConfiguration><WorkspaceRoot><WorkspaceConfigRoot/></WorkspaceRoot></Header>
<MenuGroup Name="HELPPROBE"><MacroGroup Name="User">
<MenuMacro UID="ID_Probe"><Macro type="Any"><Name>Probe</Name><Command>^C^C_._helpprobe 1</Command>
<HelpString>Probes the help page</HelpString></Macro></MenuMacro>
</MacroGroup></MenuGroup></CustSection>
)");
  // Closing writes out what is still buffered; the loader must find the whole file.
  file.close();
  ASSERT_FALSE(kvnFindService<IkvnMainWindow>()->customization()->loadFile(cui).isEmpty());

  // One command for each source of a description: a macro's help string, the page's own table, and
  // none at all. They live on this frame while the command stack refers to them, so they are
  // removed before the test ends.
  OdStaticRxObject<ProbeCommand> described, tabled, bare;
  described.set("HelpProbeGroup", "helpprobe");
  tabled.set("HelpProbeGroup", "mazecreate");
  bare.set("HelpProbeOther", "helpprobebare");
  OdEdCommandStackPtr stack = odedRegCmds();
  for (OdEdCommand* command : {static_cast<OdEdCommand*>(&described), static_cast<OdEdCommand*>(&tabled),
                               static_cast<OdEdCommand*>(&bare)})
    stack->addCommand(command);

  // As the "help" command shows it.
  ASSERT_TRUE(m_window->showHtmlPage(QStringLiteral("qrc:/data/html/help.html"), QStringLiteral("Help %1"), 0));
  kvnHelpView* view = m_window->helpBrowser();
  ASSERT_NE(view, nullptr);
  // The command without a description is the mark waited for: once its name is in the text, the
  // list has been filled in.
  const QString text = shownTextWith(view, QStringLiteral("helpprobebare"));
  ASSERT_FALSE(text.isEmpty()) << "the page never listed the commands";
  // Goes through all registered commands, those of the program as well as the three probes.
  for (const kvnHelpCommand& command : kvnRegisteredHelpCommands({}, {}))
  {
    EXPECT_TRUE(text.contains(command.name)) << command.name.toStdString();
    EXPECT_TRUE(text.contains(command.group)) << command.group.toStdString();
  }
  // The macro "^C^C_._helpprobe 1" runs "helpprobe", which is how its help string finds the
  // command.
  EXPECT_TRUE(text.contains(QStringLiteral("helpprobe: Probes the help page"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("mazecreate: Draws a maze"))) << text.toStdString();
  // Both names share the start "HelpProbe", so their order rests on "G" coming before "O".
  EXPECT_LT(text.indexOf(QStringLiteral("HelpProbeGroup")), text.indexOf(QStringLiteral("HelpProbeOther")));

  // Removing the two groups takes out all three probes before they go out of scope.
  stack->removeGroup(OD_T("HelpProbeGroup"));
  stack->removeGroup(OD_T("HelpProbeOther"));
  kvnFindService<IkvnMainWindow>()->customization()->unloadGroup(QStringLiteral("HELPPROBE"));
}

TEST(HelpCommands, TheCommandAMacroRuns)
{
  // Leading "^C", an apostrophe, "_" and "." are dropped, the name ends at a space or semicolon,
  // and it comes back in lower case: "^C^C_._Pline 0,0" gives "pline". A macro of cancels alone
  // gives an empty name.
  const struct
  {
    const char* macro;
    const char* command;
  } cases[] = {{"^C^C_line", "line"},       {"^C^C_._Pline 0,0", "pline"}, {"'_zoom e", "zoom"},
               {"_mredo 1", "mredo"},       {"qsave;", "qsave"},           {"", ""},
               {"^C^C", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(kvnMacroCommandName(QString::fromLatin1(c.macro)), QString::fromLatin1(c.command)) << c.macro;
}
