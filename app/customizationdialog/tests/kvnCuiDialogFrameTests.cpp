// The frame of "Customize Workspace": the file list, its check boxes and
// names, "Duplicate" and "Remove", and what "Ok", "Cancel", Escape and the
// close button do to the loaded files.
#include "kvnCuiDialogTestSupport.h"

#include "QtnRibbonPage.h"
#include "kvnCustomizeCommandsTab.h"

#include <QKeyEvent>
#include <QLineEdit>

// Loads fixture files through the manager and works the dialog by its rows, boxes and buttons. The
// outcome is read from the manager's groups, from their documents in memory and from the files on
// disk, which "Ok" and "Cancel" treat differently.
class CuiDialogFrame : public kvnCuiDialogTest
{
protected:
  // The order of loading matters: "Office" comes before "Garden" here but after it in the sorted
  // list, so the tests can tell the two orders apart. The spare file is the one that starts
  // disabled.
  void loadThree()
  {
    ASSERT_EQ(loadFixture("office.cui"), QStringLiteral("OFFICE"));
    ASSERT_EQ(loadFixture("garden.cui"), QStringLiteral("GARDEN"));
    ASSERT_EQ(loadFixture("spare.cui"), QString());
  }
  z3uUi::IEditableWidget* macroEditor(const char* key)
  {
    kvnCustomizeCommandsTab* page = find<kvnCustomizeCommandsTab>("commandsPage");
    return page ? page->editor(QString::fromLatin1(key)) : nullptr;
  }
};

TEST_F(CuiDialogFrame, ListsEveryFileSortedWithItsOwnStateAndOpeningChangesNothing)
{
  loadThree();
  const QStringList names = manager->groupNames();
  // The documents are kept without their menu orders, so that numbering alone does not count as a
  // change.
  QMap<QString, QString> before;
  for (const QString& name : names)
    before.insert(name, withoutMenuOrders(documentText(name)));

  open();
  QStringList texts, data;
  QList<Qt::CheckState> states;
  for (int row = 0; row < files()->count(); ++row)
  {
    texts << files()->item(row)->text();
    data << files()->item(row)->data(Qt::UserRole).toString();
    states << files()->item(row)->checkState();
  }
  EXPECT_EQ(texts, (QStringList{"Garden", "Office", "Spare"}));
  QStringList titles;
  for (int tab = 0; tab < find<QTabWidget>("pages")->count(); ++tab)
    titles << find<QTabWidget>("pages")->tabText(tab);
  EXPECT_EQ(titles, (QStringList{"Command Macros", "Command Shortcuts", "Menu Bar", "Grouped Buttons", "Ribbon Bar",
                                 "Toolbars", "QuickAccess Toolbar", "View Context Menu"}));
  EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Customize Workspace"));
  // The row's text is the display name, while its data is the group's name, by which the dialog
  // and the tests find it.
  EXPECT_EQ(data, (QStringList{"GARDEN", "OFFICE", "SPARE"}));
  EXPECT_EQ(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked}));
  for (int row = 0; row < files()->count(); ++row)
    EXPECT_TRUE(files()->item(row)->flags() & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable | Qt::ItemIsSelectable));
  // The first enabled file in load order is opened; its row carries the editing icon.
  ASSERT_TRUE(m_dialog->editedGroup());
  // "Garden" is in row 0, but the edited file follows the load order, so it is the second row that
  // becomes current.
  EXPECT_EQ(m_dialog->editedGroup()->name(), QStringLiteral("OFFICE"));
  EXPECT_EQ(editingLabel(), QStringLiteral("Editing:\tOffice"));
  EXPECT_EQ(files()->currentItem(), fileRow("OFFICE"));
  // QIcon has no comparison operator. Copies of one icon share a cache key, so equal keys mean the
  // same icon.
  EXPECT_EQ(fileRow("OFFICE")->icon().cacheKey(), kvnCustomizationDialog::editingFileIcon().cacheKey());
  EXPECT_EQ(fileRow("GARDEN")->icon().cacheKey(), kvnCustomizationDialog::defaultFileIcon().cacheKey());
  EXPECT_FALSE(kvnCustomizationDialog::editingFileIcon().isNull());
  // Both enabled files stay enabled: showing changes no document.
  EXPECT_EQ(manager->enabledGroupNames(), (QStringList{"OFFICE", "GARDEN"}));
  for (const QString& name : names)
    EXPECT_TRUE(withoutMenuOrders(documentText(name)) == before.value(name)) << name.toStdString();
}

TEST_F(CuiDialogFrame, AFileThatCouldNotBeReadIsListedButNeverEditedOrEnabled)
{
  loadThree();
  const QString path = manager->group("SPARE")->filePath();
  // Cuts the file off in the middle of a tag, so that it cannot be parsed.
  ASSERT_TRUE(kvnCuiWriteFile(path, "<CustSection><MenuGroup Name="));
  // reloadGroup() returns true although the content is unreadable. The failure is reported by
  // lastLoadFailed(), and the group stays in the manager.
  ASSERT_TRUE(manager->reloadGroup("SPARE"));
  ASSERT_TRUE(manager->group("SPARE")->lastLoadFailed());
  open();
  QListWidgetItem* row = fileRow("SPARE");
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(row->checkState(), Qt::Unchecked);
  clickFile("SPARE");
  EXPECT_EQ(m_dialog->editedGroup(), nullptr);
  EXPECT_EQ(editingLabel(), QStringLiteral("Editing:\tNone"));
  // Setting the state and text from code works even without the flag that lets a user do it, so
  // the dialog itself has to ignore both changes.
  row->setCheckState(Qt::Checked);
  row->setText("Renamed");
  EXPECT_EQ(manager->enabledGroupNames(), (QStringList{"OFFICE", "GARDEN"}));
  // "Ok" writes the others and leaves its file as it is.
  fileRow("GARDEN")->setText("Gardens");
  manager->saveDialogEdits();
  // The broken file must stay byte for byte as it was. Saving the group would replace content the
  // user may still want to repair.
  EXPECT_EQ(kvnCuiReadFile(path), QByteArray("<CustSection><MenuGroup Name="));
  EXPECT_TRUE(kvnCuiReadFile(manager->group("GARDEN")->filePath()).contains("DisplayName=\"Gardens\""));
}

// Each step starts from the state the one before it left, and its list names all files enabled
// afterwards.
TEST_F(CuiDialogFrame, EachBoxSetsItsOwnFileAndTheLastEnabledFileStays)
{
  loadThree();
  open();
  struct Step
  {
    const char* group;
    Qt::CheckState set;
    QStringList enabled;
  };
  // The lists follow the load order, not the order of checking: when "OFFICE" is enabled last, it
  // still comes before "GARDEN". Unchecking "GARDEN" as the only enabled file changes nothing.
  const Step steps[] = {
    {"SPARE", Qt::Checked, {"OFFICE", "GARDEN", "SPARE"}},
    {"OFFICE", Qt::Unchecked, {"GARDEN", "SPARE"}},
    {"SPARE", Qt::Unchecked, {"GARDEN"}},
    {"GARDEN", Qt::Unchecked, {"GARDEN"}},  // the last enabled file keeps its box
    {"OFFICE", Qt::Checked, {"OFFICE", "GARDEN"}},
  };
  for (const Step& step : steps)
  {
    fileRow(step.group)->setCheckState(step.set);
    EXPECT_EQ(manager->enabledGroupNames(), step.enabled) << step.group;
    // Every box is compared with its group after every step. This also catches a refused change
    // whose box was not set back, and a step that moved another file's box.
    for (const QString& name : manager->groupNames())
      EXPECT_EQ(fileRow(name)->checkState() == Qt::Checked, manager->group(name)->isEnabled())
        << step.group << " " << name.toStdString();
  }
  // "Remove" follows the edited file's state.
  clickFile("SPARE");
  // The steps leave "SPARE" disabled, so it may be removed. Checking its box must turn the button
  // off at once, without the file being chosen again.
  EXPECT_TRUE(find<QPushButton>("remove")->isEnabled());
  fileRow("SPARE")->setCheckState(Qt::Checked);
  EXPECT_FALSE(find<QPushButton>("remove")->isEnabled());
}

TEST_F(CuiDialogFrame, RenamingARowChangesOnlyTheDisplayName)
{
  loadThree();
  open();
  const QString garden = documentText("GARDEN");
  fileRow("OFFICE")->setText("Head office");
  // Only the DisplayName attribute takes the new text. The group's name stays, since the manager
  // finds the group by it.
  EXPECT_EQ(manager->group("OFFICE")->groupElement().attribute("DisplayName"), QStringLiteral("Head office"));
  EXPECT_EQ(manager->group("OFFICE")->name(), QStringLiteral("OFFICE"));
  EXPECT_EQ(editingLabel(), QStringLiteral("Editing:\tHead office"));
  // Another file's new name leaves the label alone.
  fileRow("GARDEN")->setText("Gardens");
  EXPECT_EQ(editingLabel(), QStringLiteral("Editing:\tHead office"));
  EXPECT_NE(documentText("GARDEN"), garden);
  // Putting the old name back must give the same document again, which shows that renaming touched
  // nothing else.
  fileRow("GARDEN")->setText("Garden");
  EXPECT_EQ(documentText("GARDEN"), garden);
}

TEST_F(CuiDialogFrame, DuplicateWritesADisabledCopyUnderAFreeName)
{
  loadThree();
  // A group whose name has characters files cannot carry.
  QByteArray odd = kvnCuiReadFile(kvnCuiFixture("spare.cui"));
  // Windows does not allow ":" and "?" in file names, so the copy's file cannot simply be named
  // after its group.
  odd.replace("Name=\"SPARE\"", "Name=\"a:b?\"");
  manager->loadFile(write("odd.cui", odd));
  ASSERT_TRUE(manager->group("a:b?"));
  ASSERT_TRUE(QDir().mkpath(cuiFolder()));
  // A file of the folder already has the first free name: it stays as it is.
  ASSERT_TRUE(kvnCuiWriteFile(cuiFolder() + "/GARDEN_.cui", "someone else's file"));
  open();
  clickFile("GARDEN");
  find<QPushButton>("duplicate")->click();
  // No group is called "GARDEN_", but a file GARDEN_.cui exists, so that name is passed over too.
  // A second underscore gives a name that is free both ways, for the group and for its file.
  kvnCustomGroup* copy = manager->group("GARDEN__");
  ASSERT_TRUE(copy);
  EXPECT_EQ(kvnCuiReadFile(cuiFolder() + "/GARDEN_.cui"), QByteArray("someone else's file"));
  EXPECT_FALSE(manager->group("GARDEN_"));
  EXPECT_EQ(QFileInfo(copy->filePath()).fileName(), QStringLiteral("GARDEN__.cui"));
  EXPECT_FALSE(copy->isEnabled());
  // The display name gets a dot, which tells the copy from its source in the list.
  EXPECT_EQ(copy->groupElement().attribute("DisplayName"), QStringLiteral("Garden."));
  EXPECT_EQ(m_dialog->editedGroup(), copy);
  EXPECT_EQ(editingLabel(), QStringLiteral("Editing:\tGarden."));
  EXPECT_TRUE(fileRow("GARDEN__"));
  // The copy starts disabled and is now the edited file, so unlike its source it may be removed.
  EXPECT_TRUE(find<QPushButton>("remove")->isEnabled());
  EXPECT_TRUE(find<QPushButton>("duplicate")->isEnabled());
  // Duplicating again goes past the loaded copy.
  clickFile("GARDEN");
  find<QPushButton>("duplicate")->click();
  // "GARDEN_" is still taken on disk and "GARDEN__" is now a loaded group, so the next copy needs
  // three underscores.
  EXPECT_TRUE(manager->group("GARDEN___"));

  clickFile("a:b?");
  find<QPushButton>("duplicate")->click();
  ASSERT_TRUE(manager->group("a:b?_"));
  // In the file name ":" and "?" each become "_", and the underscore that marks the copy follows,
  // which gives a_b__. The group keeps its odd characters and is called "a:b?_".
  EXPECT_TRUE(QFile::exists(cuiFolder() + "/a_b__.cui"));
}

TEST_F(CuiDialogFrame, ADuplicateThatCannotBeWrittenSaysSo)
{
  loadThree();
  // A file where the "cui" folder should be: nothing can be written into it.
  QDir(cuiFolder()).removeRecursively();
  // removeRecursively() may have had nothing to remove, so the parent folder is made sure of
  // before a plain file takes the place of the "cui" folder.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(cuiFolder()).absolutePath()));
  ASSERT_TRUE(kvnCuiWriteFile(cuiFolder(), "in the way"));
  open();
  answerNextBox(QMessageBox::Ok);
  // No row is clicked first: "OFFICE" is the file opened at the start, so it is the one to be
  // copied.
  find<QPushButton>("duplicate")->click();
  // Only the beginning is compared, because the message goes on with the path.
  EXPECT_TRUE(boxText.startsWith("Duplicate|The copy of \"Office\" could not be written to")) << boxText.toStdString();
  EXPECT_FALSE(manager->group("OFFICE_"));
  // After the failure no half-made group is left and the dialog stays on the source file.
  EXPECT_EQ(m_dialog->editedGroup()->name(), QStringLiteral("OFFICE"));
  QFile::remove(cuiFolder());
}

TEST_F(CuiDialogFrame, OkNamesAFileItCannotWriteAndWritesTheOthers)
{
  ASSERT_TRUE(QDir().mkpath(folder() + "/gone"));
  // Loaded from a folder of its own, so that deleting this folder makes this file alone impossible
  // to write.
  ASSERT_EQ(manager->loadFile(write("gone/garden.cui", kvnCuiReadFile(kvnCuiFixture("garden.cui")))), "GARDEN");
  ASSERT_EQ(loadFixture("office.cui"), QStringLiteral("OFFICE"));
  open();
  fileRow("GARDEN")->setText("Gardens");
  fileRow("OFFICE")->setText("Offices");
  const QString gone = manager->group("GARDEN")->filePath();
  ASSERT_TRUE(QDir(folder() + "/gone").removeRecursively());
  // Drops the warnings gathered so far, so that the count below concerns the saving alone.
  m_warnings.texts().clear();
  manager->saveDialogEdits();
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().contains(gone)) << m_warnings.texts().first().toStdString();
  // The failed file must not keep the other one from being written.
  EXPECT_TRUE(kvnCuiReadFile(manager->group("OFFICE")->filePath()).contains("DisplayName=\"Offices\""));
}

TEST_F(CuiDialogFrame, EveryPageShowsWhatResolvesOfAFileFromElsewhere)
{
  // A macro without name or help, a menu that holds itself and one missing, a
  // page that lists a group twice and one missing, a toolbar without a name.
  const QByteArray odd = kvnCuiDocument(
    "<MenuMacro UID=\"ID_Bare\"><Macro/></MenuMacro>",
    "<PopMenuRoot><PopMenu UID=\"M1\"><Alias>A</Alias><PopMenuRef UID=\"R1\" pUID=\"M1\"/>"
    "<PopMenuRef UID=\"R2\" pUID=\"GONE\"/><PopMenuItem UID=\"I1\"><MenuItem><MacroRef MenuMacroID=\"NONE\"/>"
    "</MenuItem></PopMenuItem></PopMenu></PopMenuRoot>"
    "<ToolbarRoot><Toolbar UID=\"TB\"/></ToolbarRoot>"
    "<RibbonRoot><RibbonPanelSource UID=\"P\"><Name>P</Name></RibbonPanelSource>"
    "<RibbonTabSource UID=\"T\"><RibbonPanelRef UID=\"PR_P\" pUID=\"P\"/><RibbonPanelRef UID=\"PR_P2\" pUID=\"P\"/>"
    "<RibbonPanelRef UID=\"PR_X\" pUID=\"MISSING\"/></RibbonTabSource></RibbonRoot>");
  ASSERT_EQ(manager->loadFile(write("odd.cui", odd)), QStringLiteral("TEST"));
  open();
  // Taken after opening, so the comparison below covers just what walking through the pages
  // writes.
  const QString initial = withoutMenuOrders(documentText("TEST"));
  for (int tab = 0; tab < find<QTabWidget>("pages")->count(); ++tab)
  {
    // Makes every row of every list on every page current once, so each page has to show each odd
    // entry. The count is read anew on each turn, because selecting a row in one list can refill
    // another.
    find<QTabWidget>("pages")->setCurrentIndex(tab);
    for (QListWidget* list : find<QTabWidget>("pages")->widget(tab)->findChildren<QListWidget*>())
      for (int row = 0; row < list->count(); ++row)
        list->setCurrentRow(row);
  }
  EXPECT_TRUE(withoutMenuOrders(documentText("TEST")) == initial);
  // Of the page's three references one row remains: "PR_P2" names the same group as "PR_P", and
  // the group "PR_X" names does not exist.
  EXPECT_EQ(m_dialog->findChild<QListWidget*>("pageGroups")->count(), 1);
  EXPECT_TRUE(manager->group("TEST")->findByUid("R2")) << "an unresolved reference stays in the file";
}

TEST_F(CuiDialogFrame, RemoveAsksAndDeletesOnlyADisabledFile)
{
  loadThree();
  open();
  EXPECT_FALSE(find<QPushButton>("remove")->isEnabled()) << "the enabled file is edited";
  clickFile("SPARE");
  // Copied now, because the group that knows the path is gone after the removal.
  const QString path = manager->group("SPARE")->filePath();
  answerNextBox(QMessageBox::No);
  find<QPushButton>("remove")->click();
  EXPECT_EQ(boxText, QStringLiteral("Confirm Remove|Do you really want to remove this Menu file?"));
  // Answering "No" must leave both the group and its file in place.
  EXPECT_TRUE(manager->group("SPARE"));
  EXPECT_TRUE(QFile::exists(path));
  answerNextBox(QMessageBox::Yes);
  find<QPushButton>("remove")->click();
  EXPECT_FALSE(manager->group("SPARE"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(fileRow("SPARE"));
  ASSERT_TRUE(m_dialog->editedGroup());
  // With the edited file gone, the dialog goes back to the first enabled one.
  EXPECT_EQ(m_dialog->editedGroup()->name(), QStringLiteral("OFFICE"));
}

// Makes one edit on a page and one in the file list, then checks that both reach the same file.
// The manager keeps its groups between the runs, so the second run has "GARDEN" loaded as well and
// must choose its own file.
TEST_F(CuiDialogFrame, OkWritesEveryChangedFileWithAndWithoutAProject)
{
  struct Run
  {
    bool withProject;
    const char* fixture;
    const char* group;
  };
  for (const Run& run : {Run{false, "garden.cui", "GARDEN"}, Run{true, "office.cui", "OFFICE"}})
  {
    // project() gives a reference to what the test application reports as its project, so it can
    // be assigned here.
    kvnCuiTestApplication::project() = run.withProject ? folder() + "/site.prj" : QString();
    ASSERT_EQ(loadFixture(run.fixture), QString::fromLatin1(run.group));
    const QString path = manager->group(run.group)->filePath();
    open();
    clickFile(run.group);
    macroEditor("Name")->setValue(QStringLiteral("Polyline"));
    fileRow(run.group)->setText("Renamed");
    // What the main window runs on "Ok".
    manager->saveDialogEdits();
    const QByteArray written = kvnCuiReadFile(path);
    EXPECT_TRUE(written.contains(">Polyline</Name>")) << run.group;
    EXPECT_TRUE(written.contains("DisplayName=\"Renamed\"")) << run.group;
    m_dialog->hide();
  }
}

TEST_F(CuiDialogFrame, CancelEscapeAndCloseEachDiscardTheEdits)
{
  ASSERT_EQ(loadFixture("garden.cui"), QStringLiteral("GARDEN"));
  const QByteArray file = kvnCuiReadFile(manager->group("GARDEN")->filePath());
  // As the program shows it: built once (the build numbers the toolbars it sorts).
  manager->buildUi(true);
  const QString shown = documentText("GARDEN");
  // Each entry ends the dialog in its own way. QDialog turns both the Escape key and a close
  // request into reject(), so all three should have the same effect.
  const std::function<void(kvnCustomizationDialog&)> ways[] = {
    [this](kvnCustomizationDialog&) { find<QPushButton>("cancel")->click(); },
    [](kvnCustomizationDialog& dialog) {
      // The event is sent straight to the dialog, so the result does not depend on which widget
      // has the focus.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &escape);
    },
    [](kvnCustomizationDialog& dialog) { dialog.close(); },
  };
  int way = 0;
  for (const auto& finish : ways)
  {
    int canceled = 0;
    kvnCustomizationDialog& dialog = open();
    const QMetaObject::Connection counting = QObject::connect(&dialog, &QDialog::rejected, [&] { ++canceled; });
    macroEditor("Name")->setValue(QStringLiteral("Edited"));
    // Shows that the edit really reached the document in memory; otherwise there would be nothing
    // for the three ways to discard.
    ASSERT_TRUE(documentText("GARDEN").contains("Edited"));
    finish(dialog);
    EXPECT_FALSE(dialog.isVisible()) << way;
    // Exactly one signal is expected: a way that passed through reject() twice would discard and
    // rebuild twice.
    EXPECT_EQ(canceled, 1) << way;
    // The document in memory has to be back to its earlier state, and the file below must never
    // have been touched.
    EXPECT_TRUE(withoutMenuOrders(documentText("GARDEN")) == withoutMenuOrders(shown)) << way;
    EXPECT_EQ(kvnCuiReadFile(manager->group("GARDEN")->filePath()), file) << way;
    // The pages show the file's content at the next opening.
    open();
    EXPECT_EQ(macroEditor("Name")->getValue().toString(), QStringLiteral("Free")) << way;
    m_dialog->hide();
    // The handler refers to the counter of this turn of the loop, so it must be gone before the
    // counter is.
    QObject::disconnect(counting);
    ++way;
  }
  // The user interface was rebuilt from the files.
  ASSERT_EQ(window->ribbonBar()->pageCount(), 1);
  EXPECT_EQ(window->ribbonBar()->page(0)->title(), QStringLiteral("Site"));
}

TEST_F(CuiDialogFrame, AGroupGoneWhileTheDialogWasClosedLeavesThePagesEmpty)
{
  loadThree();
  open();
  clickFile("SPARE");
  ASSERT_EQ(m_dialog->editedGroup()->name(), QStringLiteral("SPARE"));
  m_dialog->hide();
  // The group goes away while it is still the dialog's edited one, so the next opening must not
  // use what it remembered.
  ASSERT_TRUE(manager->removeGroup("SPARE", false));
  open();
  // No other file is chosen instead, although two enabled ones are loaded. Removing a file through
  // the dialog's own button does move on to another.
  EXPECT_EQ(m_dialog->editedGroup(), nullptr);
  EXPECT_EQ(editingLabel(), QStringLiteral("Editing:\tNone"));
  EXPECT_EQ(find<QListWidget>("macros")->count(), 0);
  EXPECT_FALSE(find<QPushButton>("addMacro")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("duplicate")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("remove")->isEnabled());
  // click() has no effect on a disabled button, so without a group no macro is made.
  find<QPushButton>("addMacro")->click();
  EXPECT_EQ(find<QListWidget>("macros")->count(), 0);
}

TEST_F(CuiDialogFrame, TheManagerMakesTheDialogOnceAndForwardsItsResult)
{
  ASSERT_EQ(loadFixture("garden.cui"), QStringLiteral("GARDEN"));
  int accepted = 0, canceled = 0;
  QObject::connect(manager.get(), &kvnCustomization::configDialogAccepted, [&] { ++accepted; });
  QObject::connect(manager.get(), &kvnCustomization::configDialogCanceled, [&] { ++canceled; });
  QString title;
  // showConfigDialog() does not return until the dialog is finished. The timer is set beforehand
  // and fires in the dialog's own event loop, where it can press the button.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    title = modal ? modal->windowTitle() : QString();
    if (QPushButton* ok = modal ? modal->findChild<QPushButton*>("ok") : nullptr)
      ok->click();
  });
  EXPECT_EQ(manager->showConfigDialog(window.get()), int(QDialog::Accepted));
  EXPECT_EQ(title, QStringLiteral("Customize Workspace"));
  QDialog* first = manager->configDialog();
  ASSERT_TRUE(first);
  // The window passed in becomes the dialog's parent, and with Qt's ownership also deletes it.
  EXPECT_EQ(first->parent(), window.get());
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget())
      if (QPushButton* cancel = modal->findChild<QPushButton*>("cancel"))
        cancel->click();
  });
  EXPECT_EQ(manager->showConfigDialog(window.get()), int(QDialog::Rejected));
  // The second call shows the same object again instead of making a new dialog.
  EXPECT_EQ(manager->configDialog(), first);
  EXPECT_EQ(accepted, 1);
  // Each result raises its own signal once. If the second showing connected the reused dialog
  // again, this count would be 2.
  EXPECT_EQ(canceled, 1);
}
