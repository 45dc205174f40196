// The "Project Browser" dock over a main window: the tree of the working
// folder, the double click and the context menu, with the console loaded by
// name and its calls read back from the call journal.
#include "kvnProjectBrowser.h"
#include "kvnProjectManagerModule.h"

#include "kvnConsoleCallLog.h"
#include "kvnConsoleService.h"
#include "kvnFileNames.h"
#include "kvnProjectFolders.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>

namespace
{
using kvn::testing::readFile;
using kvn::testing::writeFile;

// enabledItems() walks this list in order, so the expected lists in the tests must name their
// items in the same order. The labels are also the keys by which item() finds the menu actions.
const char* const kItems[] = {"New Drawing",   "Open File",          "Rename File",   "Delete File",
                              "Import File",   "Insert xBlock",      "Insert xBlock Copy", "Export xBlock",
                              "Modify xBlock", "Place Model",        "Import to Block",    "Place Model As Group"};

// Runs the project manager over a real window with each way out to the user replaced: text
// questions are answered from answer, message boxes from boxAnswer, and console calls are read
// back through consoleCalls(). Both answers are read when the question comes, so a test may change
// them between two triggers.
class BrowserTest : public kvnModuleTest
{
protected:
  // The order counts. The window is handed to the application before the modules load, because the
  // dock is made over it during loading. The call log is made before the console loads and
  // outlives the platform in TearDown().
  void SetUp() override
  {
    // A failed ASSERT_ leaves SetUp() at once; GoogleTest then skips the test body but still runs
    // TearDown().
    ASSERT_TRUE(m_dir.isValid());
    m_calls.reset(new kvnConsoleCallLog(m_dir.filePath(QStringLiteral("calls.jsonl"))));
    // textQuestion() hands out a reference to one shared function, so the one found here is kept
    // for TearDown() to put back.
    m_question = kvnProjectBrowserTree::textQuestion();
    // The replacement captures this and must not outlive the fixture. Each question is noted as
    // title, label and proposed text joined by bars, for example "New Name|New xBlock name|Red
    // Bench Copy".
    kvnProjectBrowserTree::textQuestion() = [this](QWidget*, const QString& title, const QString& label,
                                                   const QString& text) {
      asked << title + QLatin1Char('|') + label + QLatin1Char('|') + text;
      return answer;
    };
    startPlatform();
    startEditor(OD_T("kvnProjectBrowserTests"));
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"), QString());
    // Cleared just before the modules load, so that the list later holds only the dock calls that
    // loading them makes.
    app()->dockCalls.clear();
    if (withWindow())
    {
      // The window is shown because a child widget reports isVisible() only while its ancestors
      // are visible, and a test checks that of the dock.
      m_window.reset(new QMainWindow);
      m_window->setCentralWidget(new QWidget);
      m_window->show();
      app()->window = m_window.get();
    }
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnProjects.dll")).isNull());
    // The casts go to the concrete classes, since the tests need more than the interfaces offer. A
    // service of another class gives null and stops at the assertions below.
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    m_manager = dynamic_cast<kvnProjectManagerModule*>(service<IkvnProjectManager>());
    ASSERT_NE(m_console, nullptr);
    ASSERT_NE(m_manager, nullptr);
    app()->setMessageBoxAnswer([this](const QString&, const QString&) { return boxAnswer; });
    // Boxes raised while loading are dropped, so the counts in the tests start at zero.
    app()->messageBoxes.clear();
    // Runs what loading queued, the first refresh without a project included, so no test starts
    // with that refresh pending.
    QCoreApplication::processEvents();
  }
  // Undoes SetUp() from the inside out. The box answer goes first because it captures this, and
  // the service pointers are cleared before the platform that owns the services stops. The window
  // outlives the platform, and the application forgets it before it is destroyed.
  void TearDown() override
  {
    app()->setMessageBoxAnswer(nullptr);
    m_console = nullptr;
    m_manager = nullptr;
    stopPlatform();
    app()->window = nullptr;
    m_window.reset();
    kvnProjectBrowserTree::textQuestion() = m_question;
    m_calls.reset();
  }
  // Asked in SetUp() and not in a constructor, where the override of a derived fixture would not
  // yet take effect.
  virtual bool withWindow() const { return true; }

  // Null when there is no dock or it holds another widget. The tests that run with a window use
  // the result unchecked.
  kvnProjectBrowserTree* tree() const
  {
    QDockWidget* dock = m_manager->browserDock();
    return dock ? qobject_cast<kvnProjectBrowserTree*>(dock->widget()) : nullptr;
  }
  // A new project in place, shown in the tree once the queued refresh ran.
  void openEmptyProject()
  {
    m_manager->openProject(OdString::fromQString(m_dir.filePath(QStringLiteral("new.kvnPrj"))), OdString(),
                           OdString(), false, false, false);
    // The tree takes its model and root only in the queued refresh, so without this the tests
    // would look at the tree as it was before the project opened.
    QCoreApplication::processEvents();
    m_root = m_manager->workingFolder();
  }
  // Makes the path the current item, or leaves none when it is empty. The menu actions are then
  // updated by hand because the menu is never popped up here; QAction::trigger() does nothing on a
  // disabled action, so a stale state would swallow a later trigger.
  void select(const QString& path)
  {
    if (path.isEmpty())
      tree()->setCurrentIndex(QModelIndex());
    else
      tree()->setCurrentIndex(tree()->files()->indexForPath(path));
    tree()->updateMenuActions();
  }
  QAction* item(const char* text) const
  {
    return kvnProjectBrowserTree::findMenuAction(tree()->contextMenu()->actions(), QString::fromLatin1(text));
  }
  // Gives the labels in the order of kItems, not in the order of the menu.
  QStringList enabledItems() const
  {
    QStringList enabled;
    for (const char* text : kItems)
      if (item(text)->isEnabled())
        enabled << QString::fromLatin1(text);
    return enabled;
  }
  // The tests count on each read giving only the calls made since the read before. A call with its
  // result dropped therefore discards what was noted so far.
  QStringList consoleCalls() { return m_calls->calls(); }

  // Declared first and so destroyed last, after the log whose file lies inside it.
  QTemporaryDir m_dir;
  std::unique_ptr<kvnConsoleCallLog> m_calls;
  QString m_root;
  std::unique_ptr<QMainWindow> m_window;
  kvnConsoleService* m_console = nullptr;
  kvnProjectManagerModule* m_manager = nullptr;
  kvnProjectBrowserTree::TextQuestion m_question;
  QStringList asked;
  QString answer;
  // Yes by default, so a confirmed action goes ahead unless the test says otherwise.
  int boxAnswer = QMessageBox::Yes;
};

// The same start without a main window: app()->window is never set, so loading the modules finds
// nothing to dock to.
class BrowserWithoutWindowTest : public BrowserTest
{
protected:
  bool withWindow() const override { return false; }
};
} // namespace

// Made once over the main window, placed and watched under its key; the
// first project's refresh ran before, so the tree has no model until a
// project is opened. Then: only the name column, the locked files hidden.
TEST_F(BrowserTest, TheDockShowsTheWorkingFolderOfEachOpenedProject)
{
  QDockWidget* dock = m_manager->browserDock();
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Project Browser"));
  EXPECT_EQ(dock->objectName(), QStringLiteral("ProjectBrowser"));
  EXPECT_EQ(dock->parentWidget(), m_window.get());
  // Closing must only hide the dock, since the manager keeps it and the projectbrowser command
  // shows the same one again.
  EXPECT_FALSE(dock->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                QDockWidget::DockWidgetFloatable);
  // The whole list is compared, so a second add or watch, or the two in the other order, would
  // fail.
  EXPECT_EQ(app()->dockCalls, (QStringList{QStringLiteral("add project_manager/browser 1 500 250"),
                                           QStringLiteral("watch project_manager/browser")}));
  ASSERT_NE(tree(), nullptr);
  EXPECT_EQ(tree()->model(), nullptr);
  // Only the edit key starts a rename. Qt's default also edits on a double click, which here has
  // to open the item instead.
  EXPECT_EQ(tree()->editTriggers(), QAbstractItemView::EditKeyPressed);
  EXPECT_EQ(tree()->contextMenu()->actions().size(), 12);

  openEmptyProject();
  ProjectFilesManager* files = m_manager->currentProject()->filesManager();
  EXPECT_EQ(tree()->model(), files);
  EXPECT_EQ(tree()->rootIndex(), files->indexForPath(m_root));
  for (int column : {1, 2, 3})
    EXPECT_TRUE(tree()->isColumnHidden(column));
  EXPECT_FALSE(tree()->isColumnHidden(0));
  // Hiding is the view's work: the model still lists the file, so its index is valid while its row
  // in the tree is hidden.
  const QModelIndex imports = files->indexForPath(m_root + QStringLiteral("/ProjectImportPaths.json"));
  ASSERT_TRUE(imports.isValid());
  EXPECT_TRUE(tree()->isRowHidden(imports.row(), imports.parent()));

  // A locked file that was missing at the refresh shows, but cannot be selected.
  const QString info = m_root + QStringLiteral("/ProjectInfo.json");
  const QByteArray record = readFile(info);
  QFile::remove(info);
  // The model must have noticed the removal before the refresh below, or the refresh would still
  // find the row and hide it. The file written afterwards then arrives with no refresh following
  // it.
  ASSERT_TRUE(waitUntil([&] { return !files->indexForPath(info).isValid(); }));
  m_manager->refreshProjectBrowser();
  writeFile(info, record);
  ASSERT_TRUE(waitUntil([&] { return files->indexForPath(info).isValid(); }));
  const QModelIndex later = files->indexForPath(info);
  EXPECT_FALSE(tree()->isRowHidden(later.row(), later.parent()));
  // Without any flag the item can be neither selected nor edited, so the protection of a locked
  // file does not depend on its row being hidden.
  EXPECT_EQ(files->flags(later), Qt::NoItemFlags);

  // projectbrowser hides the dock and shows it again.
  ASSERT_TRUE(dock->isVisible());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("projectbrowser")}));
  QCoreApplication::processEvents();
  EXPECT_FALSE(dock->isVisible());
  ASSERT_TRUE(m_console->runScript({QStringLiteral("projectbrowser")}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(dock->isVisible());
}

TEST_F(BrowserWithoutWindowTest, NoWindowNoDock)
{
  EXPECT_EQ(m_manager->browserDock(), nullptr);
  EXPECT_TRUE(app()->dockCalls.isEmpty());
  // The command must still run to its end with no dock to toggle, and the refresh below must cope
  // with the same.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("projectbrowser")}));
  QCoreApplication::processEvents();
  m_manager->refreshProjectBrowser();
  EXPECT_EQ(m_manager->browserDock(), nullptr);
}

// A double click opens and closes a folder, and opens any file by its
// absolute path; a file removed meanwhile does nothing.
TEST_F(BrowserTest, ADoubleClickOpensFilesAndFolders)
{
  openEmptyProject();
  ProjectFilesManager* files = tree()->files();
  const QString plan = writeFile(m_root + QStringLiteral("/Models/front \"yard\".dwg"), "not read");
  const QString image = writeFile(m_root + QStringLiteral("/Textures/wood.png"), "png");
  const QModelIndex models = files->indexForPath(m_root + QStringLiteral("/Models"));
  // openItem() is what a double click runs. On a folder it flips the expanded state, so the second
  // call closes it again.
  tree()->openItem(models);
  EXPECT_TRUE(tree()->isExpanded(models));
  tree()->openItem(models);
  EXPECT_FALSE(tree()->isExpanded(models));
  // Drops the calls made by opening the project, leaving only those of the files below.
  consoleCalls();
  tree()->openItem(files->indexForPath(plan));
  tree()->openItem(files->indexForPath(image));
  // The index is taken while the file exists and used after it is gone, so openItem() has to look
  // at the disk and not trust the index. The list below holds two calls, none of them for this
  // third open.
  const QModelIndex gone = files->indexForPath(image);
  QFile::remove(image);
  tree()->openItem(gone);
  // A quote inside a quoted argument is doubled: front "yard".dwg is sent as front ""yard"".dwg.
  // The prefix "now" marks a command run at once, against "queue" for one that waits its turn.
  EXPECT_EQ(consoleCalls(), (QStringList{QStringLiteral("now: open \"%1/Models/front \"\"yard\"\".dwg\"").arg(m_root),
                                         QStringLiteral("now: open \"%1/Textures/wood.png\"").arg(m_root)}));
}

// The items enabled for each kind of current item, and the command texts they run.
TEST_F(BrowserTest, TheMenuItemsFollowTheCurrentItem)
{
  openEmptyProject();
  // The name has a space on purpose, since the commands checked below carry it in two different
  // ways.
  const QString bench = m_root + QStringLiteral("/Objects/xBlocks/Red Bench");
  writeFile(bench + QStringLiteral("/xBlockInfo.dat"), "info");
  writeFile(m_root + QStringLiteral("/Objects/models/bench.fbx"), "fbx");
  const QString plan = writeFile(m_root + QStringLiteral("/Models/plan.DWG"), "d");
  const QString wood = writeFile(m_root + QStringLiteral("/Textures/wood.png"), "png");
  // Shared parts of the expected lists, each in the order of kItems so that they can simply be
  // joined.
  const QStringList files{QStringLiteral("Open File"), QStringLiteral("Rename File"), QStringLiteral("Delete File")};
  const QStringList xBlock{QStringLiteral("Insert xBlock"), QStringLiteral("Insert xBlock Copy"),
                           QStringLiteral("Export xBlock"), QStringLiteral("Modify xBlock")};
  const struct
  {
    const char* name;
    QString path;
    QStringList enabled;
  } cases[] = {
    {"Models", m_root + QStringLiteral("/Models"),
     QStringList{QStringLiteral("New Drawing")} + files + QStringList{QStringLiteral("Import File")}},
    {"models", m_root + QStringLiteral("/Objects/models"), files + QStringList{QStringLiteral("Import File")}},
    {"xBlock folder", bench, xBlock},
    {"drawing, capital suffix", plan,
     files + QStringList{QStringLiteral("Place Model"), QStringLiteral("Import to Block"),
                         QStringLiteral("Place Model As Group")}},
    {"other file", wood, files},
    {"no current item", QString(), QStringList()},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    select(c.path);
    EXPECT_EQ(enabledItems(), c.enabled);
  }

  consoleCalls();
  select(m_root + QStringLiteral("/Models"));
  item("New Drawing")->trigger();
  select(bench);
  item("Insert xBlock")->trigger();
  item("Export xBlock")->trigger();
  item("Modify xBlock")->trigger();
  select(plan);
  item("Place Model")->trigger();
  item("Import to Block")->trigger();
  item("Place Model As Group")->trigger();
  item("Open File")->trigger();
  // The calls stand in the order of the triggers. The insert command takes the name with its space
  // as an underscore, Red_Bench, while export and modify take it in quotes. Open File alone runs
  // at once; the others are queued.
  EXPECT_EQ(consoleCalls(), (QStringList{QStringLiteral("queue: qnew \"%1/Models/Drawing.dwg\"").arg(m_root),
                                         QStringLiteral("queue: insertxblockprj Red_Bench"),
                                         QStringLiteral("queue: exportxblockprj \"Red Bench\""),
                                         QStringLiteral("queue: modifyxblockprj \"Red Bench\""),
                                         QStringLiteral("queue: placemodel \"%1\"").arg(plan),
                                         QStringLiteral("queue: importtoblock \"%1\"").arg(plan),
                                         QStringLiteral("queue: placemodelasgroup \"%1\"").arg(plan),
                                         QStringLiteral("now: open \"%1\"").arg(plan)}));

  // Insert xBlock Copy: a plain name is copied beside and inserted; an empty
  // answer, a path or a name the insert cannot carry copies nothing.
  select(bench);
  answer = QStringLiteral("Red Bench Copy");
  item("Insert xBlock Copy")->trigger();
  // The proposed name is that of the current xBlock with " Copy" added. Comparing the whole list
  // also shows that the question came only once.
  EXPECT_EQ(asked, QStringList{QStringLiteral("New Name|New xBlock name|Red Bench Copy")});
  EXPECT_EQ(readFile(m_root + QStringLiteral("/Objects/xBlocks/Red Bench Copy/xBlockInfo.dat")), QByteArray("info"));
  EXPECT_EQ(consoleCalls(), QStringList{QStringLiteral("queue: insertxblockprj Red_Bench_Copy")});
  // The empty answer counts as a cancel and raises no box; each of the other five raises exactly
  // one. None may reach the console.
  for (const char* refused : {"", "../Stolen", "a/b", "..", ".", "Say \"hi\""})
  {
    SCOPED_TRACE(refused);
    answer = QString::fromUtf8(refused);
    app()->messageBoxes.clear();
    item("Insert xBlock Copy")->trigger();
    EXPECT_EQ(app()->messageBoxes.size(), answer.isEmpty() ? 0 : 1);
    EXPECT_TRUE(consoleCalls().isEmpty());
  }
  // From Objects/xBlocks the answer "../Stolen" would land in Objects/Stolen, and "a/b" would
  // leave a folder a. The two folders counted at the end are Red Bench and its one good copy.
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Objects/Stolen")));
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Objects/xBlocks/a")));
  EXPECT_EQ(QDir(m_root + QStringLiteral("/Objects/xBlocks")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

// The twelve fixed folders keep their names in a project laid out while a
// drawing of another project was current, as in one laid out with none; so
// do the drawings' resource folders.
TEST_F(BrowserTest, NoFixedFolderCanBeRenamedWhicheverDrawingIsCurrent)
{
  auto* answers = app();
  answers->identifyEveryDrawing = true;
  // A guard for the end of the scope: a shared_ptr given a deleter runs it even for a null
  // pointer, which a unique_ptr would not. The flag is thus reset also when an assertion leaves
  // the test early.
  const std::shared_ptr<void> unset(nullptr, [answers](void*) { answers->identifyEveryDrawing = false; });
  for (const bool drawingOpen : {false, true})
  {
    SCOPED_TRACE(drawingOpen ? "a drawing current" : "no drawing");
    if (drawingOpen)
    {
      // m_root still holds the working folder of the first pass, so this drawing belongs to the
      // earlier project and is current while openEmptyProject() lays out the next one.
      ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"%1/Models/site.dwg\"").arg(m_root)}));
    }
    openEmptyProject();
    ProjectFilesManager* files = tree()->files();
    for (const QString& name : kvnProjectFolders::fixedFolderNames())
      EXPECT_FALSE(files->flags(files->indexForPath(m_root + QLatin1Char('/') + name)) & Qt::ItemIsEditable) << name;
    // Nor does a rename asked of the model itself go through.
    EXPECT_FALSE(files->setData(files->indexForPath(m_root + QStringLiteral("/Textures")), QStringLiteral("Bark")));
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/Textures")).isDir());
    // Nor a drawing's resource folder, which the drawing finds by its name.
    const QString resources = m_root + QStringLiteral("/Textures/0123456789abcdef0123456789abcdef");
    const QString plan = writeFile(resources + QStringLiteral("/plan.png"), "png");
    files->indexForPath(plan);
    files->invalidate();
    ASSERT_TRUE(files->indexForPath(resources).isValid());
    EXPECT_FALSE(files->flags(files->indexForPath(resources)) & Qt::ItemIsEditable);
    // The protection covers the folder only; the files in it can still be renamed.
    EXPECT_TRUE(files->flags(files->indexForPath(plan)) & Qt::ItemIsEditable);
    // One character longer than the name above, 33 instead of 32, so it is an ordinary folder that
    // the user may rename. A check that only looked at the start of the name would fail here.
    const QString own = m_root + QStringLiteral("/Textures/0123456789abcdef0123456789abcdef0");
    writeFile(own + QStringLiteral("/bark.png"), "png");
    EXPECT_TRUE(files->flags(files->indexForPath(own)) & Qt::ItemIsEditable);
  }
}

// Delete File asks first; a drawing goes with its resources through the
// project service, any other file alone, a folder stays.
TEST_F(BrowserTest, DeleteFileAsksAndRemovesFilesOnly)
{
  openEmptyProject();
  const QString drawing = writeFile(m_root + QStringLiteral("/Models/site.dwg"), "d");
  const QString plan = writeFile(m_root + QStringLiteral("/Models/plan.DWG"), "d");
  const QString folder = m_root + QStringLiteral("/Objects/kept");
  writeFile(folder + QStringLiteral("/bench.fbx"), "fbx");
  boxAnswer = QMessageBox::No;
  select(drawing);
  item("Delete File")->trigger();
  EXPECT_TRUE(QFileInfo::exists(drawing));
  // Each box is noted as its title and text joined by a colon. One entry means the refusal was
  // asked for once and then respected.
  EXPECT_EQ(app()->messageBoxes, QStringList{QStringLiteral("Delete file?: Do you really want to delete this file?")});
  boxAnswer = QMessageBox::Yes;
  // The refused file is still the current item, so it needs no new selection.
  item("Delete File")->trigger();
  EXPECT_FALSE(QFileInfo::exists(drawing));
  select(plan);
  item("Delete File")->trigger();
  EXPECT_FALSE(QFileInfo::exists(plan));
  select(folder);
  item("Delete File")->trigger();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // Four questions: site.dwg refused, site.dwg confirmed, plan.DWG and the folder. The folder is
  // asked about as well, yet it stays although the answer was Yes.
  EXPECT_EQ(app()->messageBoxes.size(), 4);
}

// Every browser action on a drawing open and closed, then qsave, close and
// a new open: one file per drawing, where the browser shows it, holding what
// was drawn. A renamed open drawing is saved under its new name; a new one is
// made and saved in the folder chosen; an open one is not deleted.
TEST_F(BrowserTest, EachActionOnADrawingLeavesOneFileWhereTheBrowserShowsIt)
{
  openEmptyProject();
  const QString models = m_root + QStringLiteral("/Models");
  const QString terrace = models + QStringLiteral("/Terrace-mm.dwg");
  const QString patio = models + QStringLiteral("/Patio-mm.dwg");
  // Wrapped in a command so that runScript() can start the menu item, whose qnew is only queued.
  // The body refers to the local models by reference, so it may run only during this test.
  addCommand(QStringLiteral("browsernew"), [&](OdEdCommandContext*) {
    select(models);
    item("New Drawing")->trigger();
  });
  // Counts the entities in the model space of the current drawing; one must be open, as nothing
  // checks for null.
  const auto entities = [this]() {
    OdDbDatabase* pDb = OdDbDatabase::cast(m_console->currentDatabase()).get();
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    return int(space->entityIds().size());
  };
  enum Action { New, Rename, Delete, Open };
  const struct
  {
    const char* name;
    Action action;
    bool open;            // the drawing open during the action
    QString kept;         // the one file left in Models, empty: none
    // One line is drawn before the action and one after it, which makes 2. The new drawing gets
    // only the later one, so 1. A drawing deleted while closed is never opened again, so its 0 is
    // not compared.
    int lines;            // what it holds when opened again
  } cases[] = {
    {"new", New, true, models + QStringLiteral("/Drawing.dwg"), 1},
    {"rename open", Rename, true, patio, 2},
    {"rename closed", Rename, false, patio, 2},
    {"delete open", Delete, true, terrace, 2},
    {"delete closed", Delete, false, QString(), 0},
    {"open open", Open, true, terrace, 2},
    {"open closed", Open, false, terrace, 2},
  };
  boxAnswer = QMessageBox::Yes;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty Models folder. The files can go because the case before ended
    // with no drawing open.
    for (const QString& name : QDir(models).entryList(QDir::Files))
      QFile::remove(QDir(models).filePath(name));
    QCoreApplication::processEvents();
    if (c.action == New)
    {
      ASSERT_TRUE(m_console->runScript({QStringLiteral("browsernew")}));
    }
    else
    {
      // Makes the drawing at the given path, draws one line, ends the command with the empty entry
      // and saves, so the file exists on disk before the action.
      ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew \"") + terrace + QLatin1Char('"'),
                                        QStringLiteral("line"), QStringLiteral("0,0"),
                                        QStringLiteral("1,1"), QString(), QStringLiteral("qsave")}));
      if (!c.open)
      {
        ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
      }
    }
    QCoreApplication::processEvents();
    switch (c.action)
    {
    case New:
      break;
    case Rename:
      // Asked of the model directly, as an item view does when its inline editor is finished. For
      // an open drawing the new name must reach the drawing too, or the qsave below would write
      // Terrace-mm.dwg again beside Patio-mm.dwg.
      ASSERT_TRUE(tree()->files()->setData(tree()->files()->indexForPath(terrace), QStringLiteral("Patio-mm.dwg")));
      break;
    case Delete:
      // The question is answered Yes in both delete cases, so it is the drawing being open, not
      // the answer, that keeps the file.
      select(terrace);
      item("Delete File")->trigger();
      break;
    case Open:
      select(terrace);
      item("Open File")->trigger();
      break;
    }
    QCoreApplication::processEvents();
    if (!c.kept.isEmpty())
    {
      // Only here is nothing open at this point though a file is kept: the other kept drawings
      // were left open or opened by the action itself. The renamed file is opened so that the
      // second line has a drawing to go into.
      if (c.action == Rename && !c.open)
      {
        ASSERT_TRUE(m_console->runScript({QStringLiteral("open \"") + patio + QLatin1Char('"')}));
      }
      ASSERT_TRUE(m_console->runScript({QStringLiteral("line"), QStringLiteral("2,2"), QStringLiteral("3,3"), QString(),
                                        QStringLiteral("qsave"), QStringLiteral("close")}));
    }
    else if (c.open)
    {
      ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
    }
    EXPECT_EQ(QDir(models).entryList(QDir::Files),
              c.kept.isEmpty() ? QStringList() : QStringList{QFileInfo(c.kept).fileName()});
    // Only one close was run, so a drawing that Open File had opened a second time would still be
    // listed here.
    QList<OdDbDatabase*> open;
    m_console->openDatabases(open);
    EXPECT_TRUE(open.isEmpty());
    if (c.kept.isEmpty())
      continue;
    // Opened afresh so that the count comes from the saved file and not from the drawing that was
    // in memory.
    ASSERT_TRUE(m_console->runScript({QStringLiteral("open \"") + c.kept + QLatin1Char('"')}));
    EXPECT_EQ(entities(), c.lines);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("close")}));
  }
}

// Import File asks through the console and copies into the current folder.
TEST_F(BrowserTest, ImportFileCopiesIntoTheCurrentFolder)
{
  openEmptyProject();
  // Lies beside the project's working folder, so the import has to copy it in under its own name.
  const QString source = writeFile(m_dir.filePath(QStringLiteral("data/wood.png")), "wood");
  // Import File asks for its source at the console, so it runs inside a command and the next entry
  // of the script becomes the answer.
  addCommand(QStringLiteral("browserimport"), [this](OdEdCommandContext*) { item("Import File")->trigger(); });
  select(m_root + QStringLiteral("/Textures"));
  ASSERT_TRUE(m_console->runScript({QStringLiteral("browserimport"), source}));
  EXPECT_EQ(readFile(m_root + QStringLiteral("/Textures/wood.png")), QByteArray("wood"));
  // An empty answer imports nothing: the folder still holds the one file from before.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("browserimport"), QString()}));
  EXPECT_EQ(QDir(m_root + QStringLiteral("/Textures")).entryList(QDir::Files).size(), 1);
}

// The free name: the examples of the rule and the taken names given.
TEST(ProjectBrowserNames, UniqueFileNameCountsPastTheTakenNames)
{
  QTemporaryDir dir;
  for (const char* name : {"plan.dwg", "plan_1.dwg", "site_v.dwg"})
    writeFile(dir.filePath(QString::fromLatin1(name)), "x");
  // A taken name counts on from its own number: plan_1.dwg gives plan_2.dwg, not plan_1_1.dwg. An
  // ending that is no number is part of the name, so site_v.dwg gives site_v_1.dwg. A free name is
  // returned unchanged, and names differing only in case count as different, so Plan.dwg is free
  // beside plan.dwg.
  const struct
  {
    const char* name;
    // Names to treat as taken though no such file exists: with park.dwg and park_1.dwg given, the
    // first free one is park_2.dwg.
    QStringList extra;
    const char* expected;
  } cases[] = {
    {"plan.dwg", {}, "plan_2.dwg"},
    {"plan_1.dwg", {}, "plan_2.dwg"},
    {"site_v.dwg", {}, "site_v_1.dwg"},
    {"park.dwg", {}, "park.dwg"},
    {"park.dwg", {QStringLiteral("park.dwg"), QStringLiteral("park_1.dwg")}, "park_2.dwg"},
    {"Plan.dwg", {}, "Plan.dwg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uniqueFileName(QString::fromLatin1(c.name), dir.path(), c.extra), QString::fromLatin1(c.expected))
      << c.name;
}
