// The file and folder controls on a small temporary tree: the chooser is
// answered as a user would answer it (go to a folder, pick a file, accept).
#include "OdqPropFileControls.h"
#include "OdqFileDialogProxies.h"
#include "OdqPropertyDialog.h"
#include "OdqPropControlFactory.h"
#include "OdqPropertyModel.h"
#include "kvnProxyModelClasses.h"

#include "IkvnAppSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A module's filter class, made through its invokable constructor.
class PlantFilesFilter : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  // A meta-object can call only constructors marked Q_INVOKABLE, so without the mark the class
  // could be registered but not built by its name.
  Q_INVOKABLE explicit PlantFilesFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
};

// A class with the right constructor that is no proxy model.
class NotAFilter : public QObject
{
  Q_OBJECT

public:
  // It takes the same invokable parent argument as the filter above, so its refusal in the
  // registry test comes from its type and not from a missing constructor.
  Q_INVOKABLE explicit NotAFilter(QObject* parent = nullptr) : QObject(parent) {}
};

// Every test gets its own tree. proj and proj2 stand side by side because one path is a leading
// part of the other as text, which tells a real folder test from a plain prefix comparison.
class PropFileTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure here makes the framework skip the test body, so no test runs on a folder
    // that could not be made.
    ASSERT_TRUE(m_tmp.isValid());
    // The cleaned path has forward slashes and no closing slash, so path() can join with a single
    // slash and its results can be compared as text with what the dialogs return.
    root = QDir::cleanPath(m_tmp.path());
    // mkpath() makes the folders on the way too, so proj/sub/deep also yields proj and proj/sub.
    for (const char* folder : {"proj/sub/deep", "proj2", "outside"})
      QDir(root).mkpath(QLatin1String(folder));
    for (const char* file : {"proj/plan.txt", "proj/sub/bark.png", "outside/x.txt"})
    {
      // Opening for writing is enough to create the file. It stays empty and closes when f leaves
      // its scope.
      QFile f(root + QLatin1Char('/') + QLatin1String(file));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  // The handler is held by the class and not by one dialog, and the tests' lambdas capture their
  // own locals by reference. Left in place, it would reach into a test that has ended.
  void TearDown() override { OdqPropertyDialog::setDialogHandler(nullptr); }
  QString path(const char* part) const { return root + QLatin1Char('/') + QLatin1String(part); }

  // The tree is removed from disk when this member is destroyed, after TearDown().
  QTemporaryDir m_tmp;
  QString root;
};

TEST_F(PropFileTest, TheGuardSendsTheChooserBackFromFoldersOutsideItsPlaces)
{
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  OdqChooserGuard guard(&dialog, {path("proj")});
  // The dialog starts at an accepted place, so the three calls below must each end in proj,
  // whether the guard stays or returns there.
  dialog.setDirectory(path("proj"));
  guard.goToFolder(path("outside"));
  EXPECT_EQ(dialog.directory().absolutePath(), path("proj"));
  guard.goToFolder(path("proj2"));
  EXPECT_EQ(dialog.directory().absolutePath(), path("proj")) << "a name that begins like a place is no place";
  guard.goToFolder(path("proj/sub"));
  EXPECT_EQ(dialog.directory().absolutePath(), path("proj")) << "without sub-folder mode only the places";

  QFileDialog subdirs;
  subdirs.setOption(QFileDialog::DontUseNativeDialog);
  // SubDirs is a keyword among the places and not a folder. It turns on sub-folder mode although
  // defaultChooserPlaces() writes it in small letters.
  OdqChooserGuard below(&subdirs, {QStringLiteral("SubDirs"), path("proj")});
  EXPECT_TRUE(below.subFolderMode());
  subdirs.setDirectory(path("proj"));
  below.goToFolder(path("proj/sub/deep"));
  EXPECT_EQ(subdirs.directory().absolutePath(), path("proj/sub/deep"));
  // The button belongs to Qt's own widget dialog and is found by its object name. A native dialog
  // has no such child, which is why DontUseNativeDialog is set first.
  QWidget* up = subdirs.findChild<QWidget*>(QStringLiteral("toParentButton"));
  ASSERT_NE(up, nullptr);
  // The dialog is never shown, so isVisible() would be false in either case. isHidden() tells
  // whether the button itself was hidden.
  EXPECT_FALSE(up->isHidden()) << "below a root the parent button shows";
  below.goToFolder(path("proj"));
  EXPECT_TRUE(up->isHidden()) << "at a root it does not";
  // Sub-folder mode widens the places downwards only: proj2 lies beside proj, so the dialog stays
  // at proj.
  below.goToFolder(path("proj2"));
  EXPECT_EQ(subdirs.directory().absolutePath(), path("proj"));

  // The path has to go on with a separator after the parent: proj/sub does so after proj, while
  // proj2 goes on with a digit.
  EXPECT_TRUE(isSameOrSubFolder(path("proj"), path("proj/sub")));
  EXPECT_FALSE(isSameOrSubFolder(path("proj"), path("proj2")));
  EXPECT_FALSE(isSameOrSubFolder(QStringLiteral("/a/Proj"), QStringLiteral("/a/proj/x"))) << "case counts";
}

TEST_F(PropFileTest, AChosenFileIsWrittenRelativeToTheBaseFolderAndReportedOnce)
{
  OdqPropControlFile control(QString(), path("proj"), QStringLiteral("Pictures (*.png)|*.png|All files (*)|*||"),
                             {QStringLiteral("subdirs"), path("proj")});
  // Each test here that clicks a control's button makes this call before the click.
  control.connectNotifications();
  QSignalSpy edits(&control, SIGNAL(propEdited(QWidget*)));
  QStringList shownFilters;
  QString startFolder;
  // The handler stands in for the user and its result is the dialog's result: 1 accepts, 0
  // cancels. It writes into locals of this test, so the expectations can follow after the click.
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    if (!dialog)
      return 0;
    shownFilters = dialog->nameFilters();
    // The checks in this lambda are EXPECT with an if behind them, because ASSERT returns without
    // a value and cannot be used in a function that returns int.
    auto* thumbnails = qobject_cast<ThumbnailFilesFilterProxyModel*>(dialog->proxyModel());
    EXPECT_NE(thumbnails, nullptr);
    if (thumbnails)
    {
      // The ending is the pattern *.png without its star. The lone star of the second filter adds
      // nothing to the list.
      EXPECT_EQ(thumbnails->fileEndings(), QStringList{QStringLiteral(".png")});
    }
    startFolder = dialog->directory().absolutePath();
    // The start folder has to be read before this line, which moves the dialog to another one.
    dialog->setDirectory(path("proj/sub"));
    dialog->selectFile(path("proj/sub/bark.png"));
    return 1;
  });
  control.show();
  QTest::mouseClick(control.button(), Qt::LeftButton);
  // The text splits at the bars into description, pattern, description, pattern. Only the first
  // and third parts are shown, and the closing double bar adds no empty entry.
  EXPECT_EQ(shownFilters, (QStringList{QStringLiteral("Pictures (*.png)"), QStringLiteral("All files (*)")}));
  EXPECT_EQ(startFolder, path("proj"));
  // The chosen proj/sub/bark.png loses the base folder proj and its slash, which leaves
  // sub/bark.png.
  EXPECT_EQ(control.value().toString(), QStringLiteral("sub/bark.png"));
  EXPECT_EQ(edits.count(), 1);

  // The next chooser starts at the file the row holds, found through the base folder.
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    startFolder = qobject_cast<QFileDialog*>(d)->directory().absolutePath();
    // A result of 0 is a cancel, so neither the value nor the count of edits may move.
    return 0;
  });
  QTest::mouseClick(control.button(), Qt::LeftButton);
  EXPECT_EQ(startFolder, path("proj/sub"));
  EXPECT_EQ(control.value().toString(), QStringLiteral("sub/bark.png")) << "cancelled: unchanged";
  EXPECT_EQ(edits.count(), 1);

  // Typed text is reported when the field finishes.
  control.lineEdit()->setFocus();
  // With the whole text selected, the typed name replaces sub/bark.png instead of being added to
  // it.
  control.lineEdit()->selectAll();
  QTest::keyClicks(control.lineEdit(), QStringLiteral("plan.txt"));
  // Return ends the editing. The eight keys before it must not be reported one by one, so the
  // count goes from 1 to 2 and no further.
  QTest::keyClick(control.lineEdit(), Qt::Key_Return);
  EXPECT_EQ(edits.count(), 2);
}

TEST_F(PropFileTest, ABareFileNameIsFoundInAPlace)
{
  // There is no base folder here, so the places are searched: proj holds no x.txt, and outside,
  // the second place, does.
  OdqPropControlFile control(QStringLiteral("x.txt"), QString(), QString(), {path("proj"), path("outside")});
  EXPECT_EQ(control.resolvedPath(), path("outside/x.txt"));
  OdqPropControlFile missing(QStringLiteral("none.txt"), QString(), QString(), {path("proj")});
  // A name found in no place comes back just as it was given and is not joined to a folder.
  EXPECT_EQ(missing.resolvedPath(), QStringLiteral("none.txt"));
}

TEST_F(PropFileTest, SavingAsksBeforeOverwritingAndFoldersComeBackWhole)
{
  // The closing true makes this a control for saving, which the handler sees as AcceptSave.
  OdqPropControlFile save(QString(), QString(), QString(), {path("proj")}, nullptr, true);
  save.connectNotifications();
  // It starts as false, so the test also fails when the click opens no dialog at all.
  bool confirms = false;
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    // Both halves count: the dialog must be one for saving, and the option that silences the
    // overwrite question must be off.
    confirms = dialog->acceptMode() == QFileDialog::AcceptSave && !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    return 0;
  });
  QTest::mouseClick(save.button(), Qt::LeftButton);
  EXPECT_TRUE(confirms);

  OdqPropControlFolder folder;
  folder.connectNotifications();
  QSignalSpy edits(&folder, SIGNAL(propEdited(QWidget*)));
  const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
  // The folder to choose has to exist. mkpath() also succeeds when it is already there, so the
  // test can run again.
  QDir(home).mkpath(QStringLiteral("garden"));
  OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
    auto* dialog = qobject_cast<QFileDialog*>(d);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->setDirectory(home);
    // The folder is selected from its parent, as a user would mark it in the list, and not
    // entered.
    dialog->selectFile(home + QStringLiteral("/garden"));
    return 1;
  });
  QTest::mouseClick(folder.button(), Qt::LeftButton);
  // This control was given no base folder, so the value is the absolute path, unlike the shortened
  // file name in the test above.
  EXPECT_EQ(folder.value().toString(), QDir::cleanPath(home + QStringLiteral("/garden")));
  EXPECT_EQ(edits.count(), 1);

  // The default list mixes the sub-folder keyword with real folders, so code that walks it must
  // not take every entry for a path.
  const QStringList places = defaultChooserPlaces();
  EXPECT_TRUE(places.contains(QStringLiteral("subdirs")));
  EXPECT_TRUE(places.contains(QStringLiteral("/")));
  EXPECT_TRUE(places.contains(home));
}

TEST_F(PropFileTest, NameFiltersAreTheDescriptionsOfTheFilterText)
{
  // Of the four parts, the first and third are descriptions. The patterns *.dwg and *.* are
  // dropped, since each description already carries its pattern in brackets.
  EXPECT_EQ(nameFiltersFromText(QStringLiteral("Drawings (*.dwg)|*.dwg|All files (*.*)|*.*||")),
            (QStringList{QStringLiteral("Drawings (*.dwg)"), QStringLiteral("All files (*.*)")}));
  // Empty text still gives one filter, so a dialog is not left with an empty filter list.
  EXPECT_EQ(nameFiltersFromText(QString()), QStringList{QStringLiteral("All files (*.*)")});
  EXPECT_EQ(nameFiltersFromText(QStringLiteral("Images (*.png)")), QStringList{QStringLiteral("Images (*.png)")});
  EXPECT_EQ(nameFiltersFromText(QStringLiteral("Images (*.png)|Drawings (*.dwg)")),
            (QStringList{QStringLiteral("Images (*.png)"), QStringLiteral("Drawings (*.dwg)")}))
    << "without the closing pair mark every part is a description";
}

} // namespace

TEST_F(PropFileTest, TheChoosersFilterClassIsMadeOnlyThroughTheRegistry)
{
  // The returned text is what a property's attribute carries to name the class. The registry is
  // shared by the whole process, so both classes are taken out again at the end of the test.
  const QString text = kvnProxyModelClasses::registerClass(&PlantFilesFilter::staticMetaObject);
  const QString notFilter = kvnProxyModelClasses::registerClass(&NotAFilter::staticMetaObject);
  EXPECT_EQ(kvnProxyModelClasses::attributeText(QStringLiteral("PlantFilesFilter")), text);
  // Each case pairs an attribute text with the proxy class the dialog must end up with. The last
  // three must give no proxy at all, not the thumbnail one that an absent class gives.
  struct Case
  {
    const char* what;
    QString attribute;
    const char* proxyClass;  // null: none
  } const cases[] = {
    {"a registered class", text, "PlantFilesFilter"},
    {"no class: the thumbnail proxy", QString(), "ThumbnailFilesFilterProxyModel"},
    {"a number is never an address", QString::number(quintptr(&PlantFilesFilter::staticMetaObject)), nullptr},
    {"a name outside the registry", QStringLiteral("proxyclass:QSortFilterProxyModel"), nullptr},
    {"a registered class that is no proxy", notFilter, nullptr},
  };
  for (const Case& c : cases)
  {
    // A new control for each case keeps the proxy of one case from showing up in the next.
    OdqPropControlFile control(QString(), QString(), QString(), {path("proj")});
    // The class is set before the click, because the click is what opens the chooser that uses it.
    control.setProxyModelClass(c.attribute);
    control.connectNotifications();
    // The word stays when the dialog has no proxy model, and a null proxyClass is compared with
    // the same word below.
    QString shown = QStringLiteral("(none)");
    OdqPropertyDialog::setDialogHandler([&](QDialog* d) {
      auto* dialog = qobject_cast<QFileDialog*>(d);
      if (dialog && dialog->proxyModel())
        shown = QString::fromLatin1(dialog->proxyModel()->metaObject()->className());
      // The dialog is only looked at, so it is cancelled and the control keeps its value.
      return 0;
    });
    control.show();
    QTest::mouseClick(control.button(), Qt::LeftButton);
    EXPECT_EQ(shown, c.proxyClass ? QString::fromLatin1(c.proxyClass) : QStringLiteral("(none)")) << c.what;
  }
  // Once its module takes it out, the class names nothing.
  kvnProxyModelClasses::unregisterClass(&PlantFilesFilter::staticMetaObject);
  kvnProxyModelClasses::unregisterClass(&NotAFilter::staticMetaObject);
  // Both directions must be cut: the class name no longer gives a text, and the text made earlier
  // no longer gives a proxy. A text that was kept somewhere thus cannot reach a class whose module
  // has gone.
  EXPECT_EQ(kvnProxyModelClasses::attributeText(QStringLiteral("PlantFilesFilter")), QString());
  EXPECT_EQ(kvnProxyModelClasses::createProxy(text, nullptr), nullptr);
}


namespace {

// The dialogs remember choices in the application's settings, which outlive a test. The group is
// cleared before and after, so no test sees another's filter or folder.
class EmbeddedDialogTest : public PropFileTest
{
protected:
  void SetUp() override
  {
    PropFileTest::SetUp();
    clearRecent();
  }
  void TearDown() override
  {
    clearRecent();
    PropFileTest::TearDown();
  }
  // The reference is to the settings of the running application, so a test can read what a dialog
  // stored and plant values for the next one.
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  // Removing a group name also removes the keys below it, here recent/filter as well as
  // recent/all/path.
  static void clearRecent() { settings().remove(QStringLiteral("24.1/recent")); }
};

const char* const kDrawingFilters = "Drawings (*.dwg)|*.dwg|All files (*.*)|*.*||";

} // namespace

TEST_F(EmbeddedDialogTest, FiltersComeFromTheTextAndTheChoiceIsRememberedPerKindOfFile)
{
  EXPECT_EQ(OdqPropControlFileDialog::pageNameFilters(QString::fromLatin1(kDrawingFilters)),
            (QStringList{QStringLiteral("Drawings (*.dwg)"), QStringLiteral("All files (*.*)")}));
  EXPECT_EQ(OdqPropControlFileDialog::pageNameFilters(QString()), QStringList{QStringLiteral("All files (*.*)")});
  // The key comes from the pattern in the brackets: *.dwg gives dwg, while *.* names no ending and
  // gives all. It becomes part of the setting under which the folder is kept.
  EXPECT_EQ(OdqPropControlFileDialog::extensionKey(QStringLiteral("Drawings (*.dwg)")), QStringLiteral("dwg"));
  EXPECT_EQ(OdqPropControlFileDialog::extensionKey(QStringLiteral("All files (*.*)")), QStringLiteral("all"));

  // With nothing stored, the first dialog opens in the documents folder, which may not exist yet
  // on a test machine.
  QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  QWidget page;
  // A child widget is visible only while its parents are, so the page must be shown for the
  // visibility check after accepting.
  page.show();
  {
    // The block destroys the dialog before the settings are read, so the values checked after it
    // have outlived the dialog.
    OdqPropControlFileDialog dialog(&page, QString::fromLatin1(kDrawingFilters));
    EXPECT_FALSE(dialog.isWindow()) << "a child of its page";
    // The suffix comes from the first filter, the one selected when nothing is stored.
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("dwg"));
    EXPECT_EQ(dialog.directory().absolutePath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
    QSignalSpy edits(&dialog, SIGNAL(propEdited(QWidget*)));
    dialog.show();
    // This choice moves the key from dwg to all, and so decides that the folder is stored under
    // recent/all/path.
    dialog.selectNameFilter(QStringLiteral("All files (*.*)"));
    dialog.setDirectory(path("proj"));
    dialog.selectFile(path("proj/plan.txt"));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object. In
    // the same thread the call runs at once, and the spy can be read on the next line.
    QMetaObject::invokeMethod(&dialog, "accept");
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(dialog.value().toString(), path("proj/plan.txt"));
    // QDialog::accept() hides the dialog, so pending events are run before it is looked for in its
    // page again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible()) << "back in its page after accepting";
  }
  // The filter is kept under one key for these dialogs, while the folder has a key for each kind
  // of file.
  EXPECT_EQ(settings().value(QStringLiteral("24.1/recent/filter")).toString(), QStringLiteral("All files (*.*)"));
  EXPECT_EQ(settings().value(QStringLiteral("24.1/recent/all/path")).toString(), path("proj"));

  // The next dialog for these files starts with the stored filter and folder.
  OdqPropControlFileDialog next(&page, QString::fromLatin1(kDrawingFilters));
  EXPECT_EQ(next.selectedNameFilter(), QStringLiteral("All files (*.*)"));
  // The folder follows from the restored filter: All files gives the key all, and recent/all/path
  // holds proj.
  EXPECT_EQ(next.directory().absolutePath(), path("proj"));
  // A dialog never accepted stores nothing; a stored filter that is gone falls back.
  settings().setValue(QStringLiteral("24.1/recent/filter"), QStringLiteral("Old (*.old)"));
  {
    OdqPropControlFileDialog unused(&page, QString::fromLatin1(kDrawingFilters));
    // The stored text is not among this dialog's filters, so the first of them is selected.
    EXPECT_EQ(unused.selectedNameFilter(), QStringLiteral("Drawings (*.dwg)"));
  }
  // The fallback to Drawings must not be written back when the unused dialog is destroyed.
  EXPECT_EQ(settings().value(QStringLiteral("24.1/recent/filter")).toString(), QStringLiteral("Old (*.old)"));
}

TEST_F(EmbeddedDialogTest, SidebarFoldersConfineTheDialogAndADefaultNameOpensItsFolder)
{
  QWidget page;
  OdqPropControlFileDialog dialog(&page, QString(), false, QStringLiteral("Use"), QString(),
                                  path("proj\\plan.txt").replace(QLatin1Char('/'), QLatin1Char('\\')),
                                  {path("proj"), path("proj2")});
  EXPECT_EQ(dialog.directory().absolutePath(), path("proj")) << "the default name's folder";
  // With sidebar folders, the dialog keeps track of the one it is in. Here that is the folder of
  // the default name, whose path was given with backslashes.
  EXPECT_EQ(dialog.allowedFolder(), QUrl::fromLocalFile(path("proj")));
  // The user enters folders.
  auto enter = [&](const char* folder) {
    dialog.setDirectory(path(folder));
    // QFileDialog emits this signal when the user enters a folder, not when code calls
    // setDirectory(), so the test emits it after the move.
    emit dialog.directoryEntered(path(folder));
  };
  enter("proj2");
  // Another sidebar folder is accepted and becomes the one to which later refusals return.
  EXPECT_EQ(dialog.allowedFolder(), QUrl::fromLocalFile(path("proj2")));
  enter("proj/sub");
  // The way back leads to proj2, the last accepted folder, although proj/sub lies below proj,
  // which is in the sidebar too.
  EXPECT_EQ(dialog.directory().absolutePath(), path("proj2")) << "a sub-folder sends it back";
  enter("outside");
  EXPECT_EQ(dialog.directory().absolutePath(), path("proj2"));
  // The accept button carries the page's label; without a cancel label Cancel is hidden.
  bool relabelled = false;
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
  {
    // The label may be on any of the buttons found, so one match is kept through the rest of the
    // loop.
    relabelled = relabelled || button->text() == QLatin1String("Use");
    // The ampersand marks the shortcut letter and can stand inside the word, so it is removed
    // before the comparison.
    if (button->text().remove(QLatin1Char('&')).contains(QLatin1String("Cancel")))
    {
      EXPECT_TRUE(button->isHidden());
    }
  }
  EXPECT_TRUE(relabelled);
}


TEST_F(EmbeddedDialogTest, AFilePageIsOneEmbeddedDialogWhoseChoiceReachesTheSource)
{
  OdqPropertyModel model(QStringLiteral("root"));
  ASSERT_TRUE(model.loadXml(QStringLiteral("<Properties><Property Path='' Name='Open' Type='filedialog' "
                                           "filters='Drawings (*.dwg)|*.dwg||' acceptname='Take'/></Properties>")));
  QStringList sent;
  // The callback stands for the source: it notes each key and value, and true tells the model that
  // the value was taken.
  model.setSetValueCallback([&](OdqPropSourceData*, const QString& key, const QString& value) {
    sent << key + QLatin1Char('=') + value;
    return true;
  });
  QWidget area;
  model.setScrollArea(&area);
  area.show();
  const QModelIndex row = model.indexForPath(QStringLiteral("Open"));
  auto* dialog = qobject_cast<OdqPropControlFileDialog*>(createFileDialogPage(&model, row));
  ASSERT_NE(dialog, nullptr);
  // The same row must not get a second dialog, so the second call gives the same pointer.
  EXPECT_EQ(createFileDialogPage(&model, row), dialog) << "found again by its key";
  EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Drawings (*.dwg)")});
  // The tree holds no drawing, and a dialog that opens files accepts only one that exists, so an
  // empty one is made first.
  QFile drawing(path("proj/bed.dwg"));
  ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
  drawing.close();
  dialog->setDirectory(path("proj"));
  dialog->selectFile(path("proj/bed.dwg"));
  QMetaObject::invokeMethod(dialog, "accept");
  // One accept gives exactly one entry. The key is just Open because the property's Path is empty.
  EXPECT_EQ(sent, QStringList{QStringLiteral("Open=") + path("proj/bed.dwg")});
  // The test deletes the dialog itself while the model and the area, both locals, are still alive.
  delete dialog;
}

#include "OdqPropFileControlsTests.moc"
