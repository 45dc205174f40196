// "Customize Workspace" from the main window: the dialog opens over the
// loaded customisation files, and "Ok" keeps the edits in the files and the
// rebuilt user interface, also in a run without a start-up project.
#include "OdqMainWindow.h"
#include "QtnRibbonBackstageView.h"
#include "QtnRibbonBar.h"
#include "QtnRibbonPage.h"
#include "QtnRibbonSystemButton.h"
#include "kvnBackstageView.h"
#include "kvnApplication.h"
#include "kvnCustomization.h"
#include "kvnCustomizationDialog.h"
#include "kvnCustomizeCommandsTab.h"
#include "kvnCustomizeRibbonTab.h"
#include "kvnTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the main window and its customisation manager over small CUI files written to a temporary
// folder. One test lets a timer play the user of the modal customisation dialog, then compares the
// file on disk with the rebuilt ribbon. The other builds the interface before the backstage exists
// and checks that the application menu entry reaches it when it is first opened and is not doubled
// by a later build. Both finish by unloading and removing their group, rebuilding the interface
// and marking the window as closing.
const char* const kSiteFile =
  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CustSection>\n<FileVersion MajorVersion=\"0\"/>\n"
  "<Header><CommonConfiguration/><WorkspaceRoot/></Header>\n"
  "<MenuGroup Name=\"SITEOFFICE\" DisplayName=\"Site office\">\n<MacroGroup Name=\"User\">"
  "<MenuMacro UID=\"ID_Hedge\"><Macro type=\"Any\"><Name>Hedge</Name><Command>_hedge</Command></Macro></MenuMacro>"
  "</MacroGroup>\n<MenuRoot><RibbonRoot>"
  "<RibbonPanelSource UID=\"P_Green\"><Name>Green</Name><RibbonButton UID=\"RB_H\"><Name>Hedge</Name>"
  "<MenuItem><MacroRef MenuMacroID=\"ID_Hedge\"/></MenuItem></RibbonButton></RibbonPanelSource>"
  "<RibbonTabSource UID=\"T_Plan\"><Name>Planting</Name><RibbonPanelRef UID=\"PR_P_Green\" pUID=\"P_Green\"/>"
  "</RibbonTabSource></RibbonRoot></MenuRoot>\n</MenuGroup>\n</CustSection>\n";

// Holds one pop-up menu with the alias POP1 and a single entry that refers to the macro ID_Survey.
// That entry is the one extra item the backstage is expected to show.
const char* const kOfficeFile =
  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CustSection>\n<FileVersion MajorVersion=\"0\"/>\n"
  "<Header><CommonConfiguration/><WorkspaceRoot/></Header>\n"
  "<MenuGroup Name=\"OFFICE\" DisplayName=\"Office\">\n<MacroGroup Name=\"User\">"
  "<MenuMacro UID=\"ID_Survey\"><Macro type=\"Any\"><Name>Survey</Name><Command>_survey</Command></Macro></MenuMacro>"
  "</MacroGroup>\n<MenuRoot><PopMenuRoot>"
  "<PopMenu UID=\"PMU_0001\"><Name>Application</Name><Alias>POP1</Alias>"
  "<PopMenuItem UID=\"F1\" MenuOrder=\"1\"><NameRef>Survey</NameRef><MenuItem><MacroRef MenuMacroID=\"ID_Survey\"/>"
  "</MenuItem></PopMenuItem></PopMenu>"
  "</PopMenuRoot></MenuRoot>\n</MenuGroup>\n</CustSection>\n";

// Picks out the actions marked by a dynamic property. An action without the property gives an
// invalid variant, which reads as false, so the view's own pages are left out.
QStringList backstageExtras(QWidget* view)
{
  QStringList out;
  for (QAction* action : view->actions())
    if (action->property("kvnBackstageViewExtra").toBool())
      out << action->text();
  return out;
}

// A shown main window that loads no console.
std::unique_ptr<OdqMainWindow> shownWindow()
{
  // The loader hands back a null module, so the window comes up without a console.
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  return window;
}

} // namespace

TEST(CustomizeWorkspace, OkKeepsTheEditsInTheFilesInARunWithoutAProject)
{
  kvnApplication* app = kvnApplication::instance();
  app->setQuitOnLastWindowClosed(false);
  // A precondition of the test: with a start-up project the run would not be the case it is about.
  ASSERT_FALSE(kvnFindService<IkvnAppSettings>()->hasStartupProject());
  auto window = shownWindow();
  // The manager is reached through the main window service, so the window has to be made first.
  kvnCustomization* manager = kvnFindService<IkvnMainWindow>()->customization();
  ASSERT_TRUE(manager);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("siteoffice.cui"));
  kvn::testing::writeFile(path, kSiteFile);
  ASSERT_EQ(manager->loadFile(path), QStringLiteral("SITEOFFICE"));

  QString title;
  // Answered once the dialog shows (on a busy machine it may not be the
  // active modal widget at the first turn of its event loop). The timer is
  // the test's own: it asks no more once the test has returned.
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    kvnCustomizationDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* candidate = qobject_cast<kvnCustomizationDialog*>(top))
        if (candidate->isVisible())
          dialog = candidate;
    if (!dialog)
      return;
    // Stopped before the dialog is touched, so that a further tick cannot start the same edits
    // again if one of them lets events run.
    answer.stop();
    title = dialog->windowTitle();
    QListWidget* files = dialog->filesList();
    for (int row = 0; row < files->count(); ++row)
      if (files->item(row)->data(Qt::UserRole).toString() == QLatin1String("SITEOFFICE"))
        dialog->editGroup(QStringLiteral("SITEOFFICE"));
    // ID_Hedge is the only macro of the group, so the Name editor is used without selecting one
    // first; it turns "Hedge" into "Hedge row".
    if (kvnCustomizeCommandsTab* macros = dialog->findChild<kvnCustomizeCommandsTab*>(QStringLiteral("commandsPage")))
      macros->editor(QStringLiteral("Name"))->setValue(QStringLiteral("Hedge row"));
    // A page of the office's own, with its first group.
    if (kvnCustomizeRibbonTab* ribbon = dialog->findChild<kvnCustomizeRibbonTab*>(QStringLiteral("ribbonPage")))
    {
      ribbon->addPage();
      // Follows addPage() directly, because the editor then belongs to the page just added.
      ribbon->editor(QStringLiteral("Name"))->setValue(QStringLiteral("Site objects"));
    }
    // Ends the modal dialog, which lets the trigger() call below return.
    dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
  });
  answer.start();
  // Does not return until the dialog is closed, so the timer that answers it has to be running
  // already.
  window->customizeWorkspaceAction()->trigger();
  // Covers the case that no dialog appeared and the handler never stopped the timer.
  answer.stop();
  EXPECT_EQ(title, QStringLiteral("Customize Workspace"));
  // Read back from disk; the bracket in front makes sure that the name is the whole text of its
  // element.
  EXPECT_TRUE(kvn::testing::readFile(path).contains(">Hedge row</Name>"));
  // The user interface was rebuilt from the file just written.
  QStringList pages;
  for (int i = 0; i < window->ribbonBar()->pageCount(); ++i)
    pages << window->ribbonBar()->page(i)->title();
  EXPECT_TRUE(pages.contains(QStringLiteral("Planting"))) << pages.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(pages.contains(QStringLiteral("Site objects"))) << pages.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(kvn::testing::readFile(path).contains(">Site objects</Name>"));

  // Unloaded, removed and rebuilt in this order, so that the last build no longer finds the group
  // and its pages leave the ribbon.
  manager->unloadGroup(QStringLiteral("SITEOFFICE"));
  manager->removeGroup(QStringLiteral("SITEOFFICE"), true);
  manager->buildUi(true);
  window->setProperty("IsClosing", true);
}

// The window makes its backstage when the system button first opens it, with
// its pages and the application menu that the build before left for it.
TEST(CustomizeWorkspace, TheBackstageIsMadeWhenFirstShownWithTheApplicationMenu)
{
  kvnApplication* app = kvnApplication::instance();
  app->setQuitOnLastWindowClosed(false);
  auto window = shownWindow();
  kvnCustomization* manager = kvnFindService<IkvnMainWindow>()->customization();
  ASSERT_TRUE(manager);
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("office.cui"));
  kvn::testing::writeFile(path, kOfficeFile);
  ASSERT_EQ(manager->loadFile(path), QStringLiteral("OFFICE"));
  manager->buildUi(true);

  Qtitan::RibbonSystemButton* button = window->ribbonBar()->systemButton();
  ASSERT_TRUE(button);
  // Asked through the button on purpose: window->backstage() makes the view if there is none and
  // would spoil the check.
  EXPECT_EQ(button->backstage(), nullptr) << "nothing of the backstage before it is shown";
  QAction* systemAction = button->defaultAction();
  ASSERT_TRUE(systemAction);
  // No menu at all and an empty menu both count as waiting.
  EXPECT_TRUE(!systemAction->menu() || systemAction->menu()->isEmpty()) << "the application menu waits for the backstage";

  // The click is what makes the backstage and hands it the menu entry kept from the build above.
  button->click();
  Qtitan::RibbonBackstageView* backstage = button->backstage();
  ASSERT_TRUE(backstage);
  EXPECT_EQ(backstage, window->backstage());
  EXPECT_TRUE(window->isBackstageVisible());
  EXPECT_EQ(backstageExtras(backstage), QStringList{QStringLiteral("Survey")});
  auto* view = qobject_cast<kvnBackstageView*>(backstage);
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->findChild<QWidget*>(QStringLiteral("createProjectButton")));
  QStringList bar;
  for (QAction* action : backstage->actions())
    if (!action->isSeparator())
      bar << action->text();
  // The view's own pages come first and the entry of the application menu after them; separators
  // are skipped above, so only the order of the named entries counts.
  EXPECT_EQ(bar, (QStringList{QStringLiteral("Home"), QStringLiteral("New"), QStringLiteral("Open"),
                              QStringLiteral("Survey")}));
  backstage->close();

  // A later build fills the backstage that now exists, once.
  manager->buildUi(true);
  // The whole list is compared, so an entry added a second time would fail here.
  EXPECT_EQ(backstageExtras(backstage), QStringList{QStringLiteral("Survey")});

  manager->unloadGroup(QStringLiteral("OFFICE"));
  manager->removeGroup(QStringLiteral("OFFICE"), true);
  manager->buildUi(true);
  window->setProperty("IsClosing", true);
}
