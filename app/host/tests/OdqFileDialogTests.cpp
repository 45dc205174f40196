// The host file dialog: filter translation, remembered folders, the sidebar
// from a project manager, the navigation guard, the validator and the result.
#include "kvnAppHostTestSupport.h"
#include "IkvnAppSettings.h"

#include "OdqFileDialog.h"
#include "kvnFakeProjectManager.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Lets a test play the user: answer() installs a handler that stands in for running the dialog,
// the test calls m_services.fileDialog, and the seen members then tell how the dialog looked
// before the choice was made.
class FileDialogTest : public HostTest
{
protected:
  void TearDown() override
  {
    // The handler is static and its lambda uses this fixture's members, so it has to go before the
    // fixture does; left in place, a dialog of a later test would write into a destroyed object.
    OdqPropertyDialog::setDialogHandler(nullptr);
    HostTest::TearDown();
  }
  // The next dialog chooses this file with this filter (or cancels when empty).
  void answer(const QString& file, const QString& filter = QString())
  {
    // The capture copies file and filter but reaches the seen members through this. The handler
    // stays installed after a dialog, so a test calls answer() again when the next choice differs.
    OdqPropertyDialog::setDialogHandler([=](QDialog* d) {
      QFileDialog* dialog = qobject_cast<QFileDialog*>(d);
      // Returning 0 cancels. The seen members are then left as an earlier dialog set them, so they
      // say nothing about a cancelled one.
      if (!dialog || file.isEmpty())
        return 0;
      // The state is read before the choices below change it. That makes seenFilter the filter the
      // dialog started with, not the one this answer picks, which the remembered-filter check
      // depends on.
      seenFolder = dialog->directory().absolutePath();
      seenFilter = dialog->selectedNameFilter();
      seenSidebar = dialog->sidebarUrls();
      if (!filter.isEmpty())
        dialog->selectNameFilter(filter);
      dialog->selectFile(file);
      return 1;
    });
  }
  QString seenFolder, seenFilter;
  QList<QUrl> seenSidebar;
};

TEST(OdqFileDialogFilters, translatedAsATable)
{
  // Flags 0 opens and 1 saves. Only the save rows expect a preselected filter, because an open
  // dialog has no default extension to match here.
  const struct
  {
    const char* name;
    int flags;
    // Either a bare extension such as "dxf", or a filter's label followed by a bar.
    const char* extension;
    // Label and patterns alternate between single bars, and a double bar ends the list: "Drawing
    // (*.dwg)|*.dwg||" is one filter.
    const char* filter;
    QStringList nameFilters;
    const char* preselected;
  } cases[] = {
    {"empty: all files", 0, "", "", {"All files (*.*)"}, ""},
    {"open: two filters", 0, "", "Drawing (*.dwg)|*.dwg|All files (*.*)|*.*||",
     {"Drawing (*.dwg)", "All files (*.*)"}, ""},
    {"save: the default extension's filter", 1, "dxf", "Drawing (*.dwg)|*.dwg|Exchange (*.dxf)|*.dxf||",
     {"Drawing (*.dwg)", "Exchange (*.dxf)"}, "Exchange (*.dxf)"},
    {"save: several patterns reversed", 1, "jpg", "Images (*.png; *.jpg)|*.png;*.jpg||",
     {"Images (*.jpg;*.png)"}, "Images (*.jpg;*.png)"},
    {"save: the filter named before the bar", 1, "Drawing (*.dwg)|x", "Drawing (*.dwg)|*.dwg||",
     {"Drawing (*.dwg)"}, "Drawing (*.dwg)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For "jpg" the label is rebuilt from the reversed patterns: "*.png;*.jpg" becomes "Images
    // (*.jpg;*.png)", so the wanted extension stands first and the space of the old label is gone.
    const OdqFileDialogFilters f = odqFileDialogFilters(c.flags, c.extension, c.filter);
    EXPECT_EQ(f.nameFilters, c.nameFilters);
    EXPECT_EQ(f.preselected, QString(c.preselected));
  }
  // The key is built from the patterns in the parentheses, joined by "+", so the label's wording
  // does not matter; "*.*" becomes "all".
  EXPECT_EQ(odqFileDialogExtensionKey("Drawing (*.dwg;*.dxf)"), QString("dwg+dxf"));
  EXPECT_EQ(odqFileDialogExtensionKey("All files (*.*)"), QString("all"));
  // The kind bits choose the settings key under which a dialog's folder is remembered. Bits 24 and
  // 13 together give the raster key, and flags without a kind bit give the bare group name.
  EXPECT_EQ(odqFileDialogKindKey(1 << 22), QString("OdqServices::fileDialog/LastPathForOpenProject"));
  EXPECT_EQ(odqFileDialogKindKey((1 << 24) | (1 << 13)), QString("OdqServices::fileDialog/LastPathForInsertRaster"));
  EXPECT_EQ(odqFileDialogKindKey(0), QString("OdqServices::fileDialog"));

  // The bar with nothing behind it is enough to ask for the filter in the result. The suffix then
  // repeats the label and patterns between bars, and a filter that is not in the list leaves a
  // single bar.
  const OdqFileDialogFilters withBar = odqFileDialogFilters(1, "Drawing (*.dwg)|", "Drawing (*.dwg)|*.dwg||");
  EXPECT_TRUE(withBar.resultWithFilter);
  EXPECT_EQ(odqFileDialogFilterSuffix(withBar.parts, "Drawing (*.dwg)"), QString("|Drawing (*.dwg)|*.dwg|"));
  EXPECT_EQ(odqFileDialogFilterSuffix(withBar.parts, "Other (*.x)"), QString("|"));
}

TEST(OdqFileDialogFilters, fileNameOnlyValidator)
{
  FileNameOnlyValidator validator;
  int pos = 0;
  // Intermediate for the empty text lets the user go on typing without accepting a missing name.
  // Slash, backslash and drive colon are Invalid, since each could lead out of the folder shown.
  const struct { const char* text; QValidator::State state; } cases[] = {
    {"", QValidator::Intermediate}, {"plan.dwg", QValidator::Acceptable}, {"../plan.dwg", QValidator::Invalid},
    {"C:plan.dwg", QValidator::Invalid}, {"a/b.dwg", QValidator::Invalid}, {"a\\b.dwg", QValidator::Invalid},
  };
  for (const auto& c : cases) {
    // validate() takes its text by non-const reference, so each row needs a QString variable of
    // its own.
    QString text = c.text;
    EXPECT_EQ(validator.validate(text, pos), c.state) << c.text;
  }
}

TEST_F(FileDialogTest, sidebarFromTheProjectAndTheNavigationGuard)
{
  kvnFakeProjectManager projects(folder("project"));
  const QStringList confined = odqFileDialogSidebarFolders(kOdqFileDialogConfined, "dwg", &projects, nullptr);
  // Kinds 13, 14 and 12 answer nothing in the fake; then the project and its folders.
  EXPECT_EQ(confined, QStringList({folder("project"), folder("project") + "/Models", folder("project") + "/Objects",
                                   folder("project") + "/IFC", folder("project") + "/Templates"}));
  EXPECT_FALSE(confined.contains("subdirs"));
  // The extension decides which project folders are offered: with "png" the same project gives its
  // picture folders, and the project folder itself is no longer listed.
  const QStringList images = odqFileDialogSidebarFolders(kOdqFileDialogConfined, "png", &projects, nullptr);
  EXPECT_EQ(images, QStringList({folder("project") + "/Environments", folder("project") + "/Images"}));
  // Without the confined flag and without a project manager, the general places remain: the file
  // system root and the home folder.
  const QStringList open = odqFileDialogSidebarFolders(0, "dwg", nullptr, nullptr);
  EXPECT_TRUE(open.contains("/"));
  EXPECT_TRUE(open.contains(QDir::homePath()));

  touch(folder("project/Models/trees") + "/x");
  // Both the project and its Models folder are roots, so standing in either one offers no way up.
  OdqFileDialogNavigation navigation({folder("project"), folder("project/Models")});
  navigation.setLastAccepted(QUrl::fromLocalFile(folder("project")));
  EXPECT_FALSE(navigation.parentButtonVisible());
  // Below a root: allowed and added; outside: back to the last accepted folder.
  const QUrl trees = QUrl::fromLocalFile(folder("project/Models/trees"));
  // enter() returns the folder the dialog should show. Accepting "trees" also makes it the last
  // accepted folder, in place of the project set above.
  EXPECT_EQ(navigation.enter(trees), trees);
  EXPECT_TRUE(navigation.sidebarUrls().contains(trees));
  EXPECT_TRUE(navigation.parentButtonVisible());
  // "/etc" lies under neither root, so the answer is "trees", where the user was, and not the
  // project folder.
  EXPECT_EQ(navigation.enter(QUrl::fromLocalFile("/etc")), trees);
  EXPECT_EQ(navigation.enter(QUrl()), trees);  // "Computer"
}

TEST_F(FileDialogTest, rememberedFoldersAndTheResultForm)
{
  const QString plan = touch(folder("drawings") + "/plan.dwg");
  // Removing the group key removes the keys of all kinds below it, so folders stored earlier
  // cannot decide where these dialogs start.
  kvnFindService<IkvnAppSettings>()->settings().remove("OdqServices::fileDialog");
  kvnFindService<IkvnAppSettings>()->settings().remove("24.1/recent");
  answer(plan);
  // The result is compared in canonical form because the temporary folder's path may itself
  // contain a symbolic link.
  EXPECT_EQ(m_services.fileDialog(1 << 22, OD_T("Open"), OdString(), OdString(), OD_T("Project (*.dwg)|*.dwg||"))
              .toQString(),
            QFileInfo(plan).canonicalFilePath());
  // The next dialog of the kind opens where the last one ended.
  answer(plan);
  // Bit 22 again, so the same settings key is read; seenFolder is taken before the file is
  // selected and shows the remembered folder.
  m_services.fileDialog(1 << 22, OD_T("Open"), OdString(), OdString(), OD_T("Project (*.dwg)|*.dwg||"));
  EXPECT_EQ(seenFolder, QFileInfo(plan).absolutePath());

  // An open dialog last accepted with another filter starts with it.
  answer(plan, "All files (*.*)");
  m_services.fileDialog(0, OD_T("Open"), OdString(), OdString(), OD_T("Drawing (*.dwg)|*.dwg|All files (*.*)|*.*||"));
  // This answer names no filter, so seenFilter can only come from the dialog itself: the first
  // call started with the drawing filter and picked "All files (*.*)", and the second must start
  // there.
  answer(plan);
  m_services.fileDialog(0, OD_T("Open"), OdString(), OdString(), OD_T("Drawing (*.dwg)|*.dwg|All files (*.*)|*.*||"));
  EXPECT_EQ(seenFilter, QString("All files (*.*)"));

  // A save with "|" in the default extension carries the chosen filter.
  const QString target = folder("drawings") + "/new.dwg";
  answer(target);
  // The path and the filter come back in one string, parted by the first bar; a caller that passes
  // a bar in the default extension has to split the result.
  EXPECT_EQ(m_services.fileDialog(1, OD_T("Save"), OD_T("Drawing (*.dwg)|"), OdString(), OD_T("Drawing (*.dwg)|*.dwg||"))
              .toQString(),
            target + "|Drawing (*.dwg)|*.dwg|");

  // Cancelled: empty, nothing remembered.
  kvnFindService<IkvnAppSettings>()->settings().remove("OdqServices::fileDialog/LastPathForIfcLoad");
  answer(QString());
  EXPECT_TRUE(m_services.fileDialog(1 << 24, OD_T("Open"), OdString(), OdString(), OdString()).isEmpty());
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains("OdqServices::fileDialog/LastPathForIfcLoad"));
}

// A folder named with the call ("/" at its end) is where a kind's first
// dialog starts; once the kind has a folder of its own, that one.
TEST_F(FileDialogTest, aFolderNamedWithTheCallStartsTheKindsFirstDialog)
{
  const QString projects = folder("Projects");
  const QString other = touch(folder("elsewhere") + "/old.kvnPrj");
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  // With no folder stored for the kind, the one named in the call gets its turn.
  settings.remove("OdqServices::fileDialog");
  settings.remove("24.1/recent");
  answer(other);
  m_services.fileDialog(1 << 22, OD_T("Open Project"), OD_T(".kvnPrj"), OdString::fromQString(projects + "/"),
                        OD_T("*.kvnPrj"));
  // The dialog started in Projects, but the file was chosen in "elsewhere", which becomes the
  // kind's own folder. The same call below therefore starts there, although it still names
  // Projects.
  EXPECT_EQ(seenFolder, QFileInfo(projects).absoluteFilePath());
  answer(other);
  m_services.fileDialog(1 << 22, OD_T("Open Project"), OD_T(".kvnPrj"), OdString::fromQString(projects + "/"),
                        OD_T("*.kvnPrj"));
  EXPECT_EQ(seenFolder, QFileInfo(other).absolutePath());
}

TEST_F(FileDialogTest, aCurrentDocumentThatIsNoDrawingCountsAsNone)
{
  kvnFakeProjectManager projects(folder("project"));
  IkvnServices::instance()->registerService("kvn.IProjMan", &projects);
  // The object lives on the stack; OdStaticRxObject keeps reference counting from deleting it.
  OdStaticRxObject<OdRxObject> notADrawing;
  m_console->current = &notADrawing;
  const QString plan = touch(folder("project/Models") + "/plan.dwg");
  answer(plan);
  EXPECT_FALSE(m_services.fileDialog(0, OD_T("Open"), OdString(), OdString(), OD_T("Drawing (*.dwg)|*.dwg||")).isEmpty());
  // The project's folders appear as they do with no document open: the foreign object neither
  // stops the dialog nor takes the sidebar's place.
  EXPECT_TRUE(seenSidebar.contains(QUrl::fromLocalFile(folder("project/Models"))));
  // Both the current document and the registered service point at locals of this test, so they are
  // withdrawn before the locals go out of scope.
  m_console->current = nullptr;
  IkvnServices::instance()->unregisterService("kvn.IProjMan", &projects);
}

// The list follows the filter the user picks; the model matches no pattern
// against the entries, its filter does.
// The dialog is a list browser: "View Mode:" in place of the folder box and
// no folder buttons, except for a raster image's insertion; names wrap
// unshortened; the sidebar shows its places alone, by path, with no menu;
// up is offered only below a place.
TEST_F(FileDialogTest, aListBrowserWhoseSidebarShowsItsPlaces)
{
  kvnFakeProjectManager projects(folder("project"));
  touch(folder("project/Models/trees") + "/x");
  ASSERT_TRUE(IkvnServices::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects));
  // The defaults are the opposite of what the confined open dialog must show, so a handler that
  // never ran or a widget that was not found fails those checks.
  struct Seen
  {
    QString label;
    bool boxHidden = false, upHidden = false, newFolderHidden = false, wraps = false, elided = true;
    Qt::ContextMenuPolicy sidebarMenu = Qt::DefaultContextMenu;
    QList<QUrl> sidebar;
  };
  const auto run = [&](int flags, const QString& start) {
    Seen seen;
    // The start folder is planted as the kind's remembered one, which is how the dialog gets its
    // first folder.
    kvnFindService<IkvnAppSettings>()->settings().setValue(odqFileDialogKindKey(flags), start);
    // The handler refers to the local "seen", so it serves only the dialog opened within this
    // call; the next run installs its own.
    OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
      auto* dialog = qobject_cast<QFileDialog*>(d);
      if (!dialog)
        return 0;
      seen.label = dialog->labelText(QFileDialog::LookIn);
      const auto hidden = [&](const char* name) {
        QWidget* w = dialog->findChild<QWidget*>(QLatin1String(name));
        // isHidden() is true for a child that was hidden explicitly, whether or not the dialog
        // itself is on screen; isVisible() would be false for every child of a dialog that is not
        // shown.
        return w && w->isHidden();
      };
      seen.boxHidden = hidden("lookInCombo");
      seen.upHidden = hidden("toParentButton");
      seen.newFolderHidden = hidden("newFolderButton");
      if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"))) {
        seen.wraps = list->isWrapping();
        seen.elided = list->textElideMode() != Qt::ElideNone;
      }
      if (QWidget* side = dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        seen.sidebarMenu = side->contextMenuPolicy();
      seen.sidebar = dialog->sidebarUrls();
      // Cancelling keeps this run from storing a folder of its own.
      return 0;
    });
    m_services.fileDialog(flags, OD_T("Open"), OdString(), OdString(), OD_T("Drawing (*.dwg)|*.dwg||"));
    return seen;
  };
  const int open = kOdqFileDialogConfined | (1 << 22);
  const Seen atPlace = run(open, folder("project/Models"));
  EXPECT_EQ(atPlace.label, QString("View Mode:"));
  EXPECT_TRUE(atPlace.boxHidden);
  EXPECT_TRUE(atPlace.upHidden);
  EXPECT_TRUE(atPlace.newFolderHidden);
  EXPECT_TRUE(atPlace.wraps);
  EXPECT_FALSE(atPlace.elided);
  EXPECT_EQ(atPlace.sidebarMenu, Qt::NoContextMenu);
  QList<QUrl> places;
  // Ordered by path, unlike odqFileDialogSidebarFolders, which gives Models and Objects before
  // IFC. The existing "trees" folder must not show up.
  for (const char* sub : {"", "/IFC", "/Models", "/Objects", "/Templates"})
    places << QUrl::fromLocalFile(folder("project") + QLatin1String(sub));
  EXPECT_EQ(atPlace.sidebar, places) << "the places alone, by path: no folder below them";

  EXPECT_FALSE(run(open, folder("project/Models/trees")).upHidden) << "below a place, up is offered";

  const Seen raster = run(kOdqFileDialogConfined | kOdqFileDialogInsertRaster, folder("project/Models"));
  EXPECT_NE(raster.label, QString("View Mode:"));
  EXPECT_FALSE(raster.boxHidden);
  EXPECT_FALSE(raster.newFolderHidden);
  IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}

TEST_F(FileDialogTest, theListFollowsTheFilterTheUserPicks)
{
  const QString plans = folder("plans");
  touch(plans + "/plan.dwg");
  touch(plans + "/notes.txt");
  kvnFindService<IkvnAppSettings>()->settings().setValue("OdqServices::fileDialog/LastPathForOpenProject", plans);
  kvnFindService<IkvnAppSettings>()->settings().remove("24.1/recent");
  std::vector<std::string> listed;
  // A value the model would not give: if the handler returns early, the list is not empty and the
  // last check fails.
  QStringList patterns{"unset"};
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    auto* files = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
    auto* types = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
    if (!files || !types)
      return 0;
    // Taken from the source model, not the proxy: it must hold no patterns, as the proxy does the
    // filtering.
    patterns = files->nameFilters();
    // Reads the rows as the user sees them, through the proxy, and sorts them so that the order of
    // the view does not matter.
    const auto names = [&] {
      QStringList shown;
      QAbstractProxyModel* proxy = dialog->proxyModel();
      const QModelIndex folder = proxy->mapFromSource(files->index(plans));
      for (int row = 0; row < proxy->rowCount(folder); ++row)
        shown << proxy->index(row, 0, folder).data().toString();
      shown.sort();
      return shown.join(' ').toStdString();
    };
    // QFileSystemModel reads a folder in a background thread, so the rows arrive later through the
    // event loop, which qWaitFor keeps running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !names().empty(); }, 10000));
    listed.push_back(names());
    // A key press makes the combo box emit activated, as a user's choice does; setCurrentIndex()
    // would not.
    QTest::keyClick(types, Qt::Key_Down);
    QCoreApplication::processEvents();
    listed.push_back(names());
    return 0;
  });
  m_services.fileDialog(1 << 22, OD_T("Open"), OdString(), OdString(), OD_T("Drawing (*.dwg)|*.dwg|All files (*.*)|*.*||"));
  // The first listing has the drawing filter and shows plan.dwg alone; one step down, "All files"
  // adds notes.txt.
  EXPECT_EQ(listed, (std::vector<std::string>{"plan.dwg", "notes.txt plan.dwg"}));
  EXPECT_TRUE(patterns.isEmpty()) << patterns.join(' ').toStdString();
}

} // namespace
