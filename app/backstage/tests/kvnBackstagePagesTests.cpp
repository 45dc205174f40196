// The backstage's pages for the current project: the refresh, the Home
// page's new drawings, the New page's projects, the Open page, and the
// quarter-second hand-over after the backstage closed.
#include "kvnBackstageFixture.h"

#include "kvnBackstageView.h"
#include "projectFilesExplorer.h"

#include "IqPropControl.h"

#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// A console whose "qnew" makes the drawing it names, when asked to.
class kvnDrawingConsole : public kvnFakeConsole
{
public:
  // Set to false, the command is still passed on to the base console but no file appears, as when
  // creating a drawing fails.
  bool makes = true;
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    if (makes && command.startsWith(QLatin1String("qnew \"")))
    {
      // Cuts the path out of the quotes: the prefix takes 6 characters and the closing quote 1.
      // For qnew "/a/b.dwg" the size is 15, so 8 characters from position 6 give /a/b.dwg.
      QFile file(command.mid(6, command.size() - 7));
      file.open(QIODevice::WriteOnly);
      file.write("new drawing");
    }
    // The file is closed by now, as its block has ended. The base console handles the command in
    // both cases, and the tests read the command text from its last entry.
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
};

class PagesTest : public kvnBackstageFixture
{
protected:
  void SetUp() override
  {
    kvnBackstageFixture::SetUp();
    // The base class has just registered its plain console under this name, so that one has to go
    // before the drawing console takes its place.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_drawings);
    // These values are static and survive both the view and the test. Left alone, a path or name
    // from an earlier test would show up in the next one.
    kvnBackstageState::projectOpen = false;
    kvnBackstageState::newProjectPath.clear();
    kvnBackstageState::projectNameText.clear();
    kvnBackstageState::projectDescriptionText.clear();
    m_window.resize(1000, 900);
    m_window.show();
  }
  void TearDown() override
  {
    // The view goes first, while its services are still registered and its parent window still
    // exists.
    m_view.reset();
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_drawings);
    // Puts the plain console back so that the base TearDown finds the registration it is about to
    // remove.
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    kvnBackstageState::projectOpen = false;
    kvnBackstageFixture::TearDown();
  }
  // Builds and opens the view on first use, so a test can prepare files, settings and state
  // beforehand. Later calls return the same view without opening it again; after a step that
  // closes the backstage the test calls open() itself.
  kvnBackstageView* view()
  {
    if (!m_view)
    {
      m_view.reset(new kvnBackstageView(&m_window));
      m_view->open();
    }
    return m_view.get();
  }
  projectFilesExplorer* browser(QWidget* widget) { return qobject_cast<projectFilesExplorer*>(widget); }
  void typeName(const QString& name)
  {
    // setText does not emit textEdited, which Qt keeps for changes by the user, so the signal is
    // sent by hand to imitate typing.
    view()->newDrawingNameEdit->setText(name);
    emit view()->newDrawingNameEdit->textEdited(name);
  }
  void typeProjectFile(const QString& text)
  {
    // Sets the value through the control's interface and then runs the check directly, so no focus
    // change or key press is needed.
    dynamic_cast<IqPropControl*>(view()->projectFileControl)->setValue(text);
    view()->checkNewProjectFile();
  }
  QString projectFileShown() { return dynamic_cast<IqPropControl*>(view()->projectFileControl)->value().toString(); }
  // The template browser's folder holding the file, the file selected.
  void selectIn(QWidget* widget, const QString& file)
  {
    // The folder is set before the file is selected, so the browser already shows the place where
    // the file lies.
    projectFilesExplorer* files = browser(widget);
    files->setDirectory(QFileInfo(file).absolutePath());
    files->selectFile(file);
  }

  QWidget m_window;
  kvnDrawingConsole m_drawings;
  // Declared after m_window, its parent, so it is also destroyed before it. In the other order the
  // window would delete its child first and this pointer would delete it again.
  std::unique_ptr<kvnBackstageView> m_view;
};

TEST_F(PagesTest, WithoutAProjectTheNewPageShowsAndTheHomePageIsIdle)
{
  // A leftover file name while no project is open; the update is expected to clear it.
  m_projects.projectFile = QStringLiteral("/somewhere/Old.kvnPrj");
  view()->updateCurrentProjectControls();
  EXPECT_EQ(view()->activePage(), view()->newPage);
  EXPECT_TRUE(view()->isClosePrevented());
  EXPECT_TRUE(m_projects.projectFile.isEmpty()) << "no current project file";
  EXPECT_EQ(view()->projectTitleLabel->text(), QStringLiteral("<h2></h2>"));
  EXPECT_FALSE(view()->newDrawingNameEdit->isEnabled());
  EXPECT_FALSE(view()->newDrawingButton->isEnabled());
  // The proposed project file, and the next one once it exists.
  const QString projects = m_documents + "/Projects";
  EXPECT_EQ(kvnBackstageState::newProjectPath, projects + "/NewProject1.kvnPrj");
  EXPECT_EQ(QDir::fromNativeSeparators(projectFileShown()).section('/', -1), QStringLiteral("NewProject1.kvnPrj"));
  // Occupies the first proposal, so the next update has to count on to NewProject2.
  write(projects + "/NewProject1.kvnPrj");
  view()->updateCurrentProjectControls();
  EXPECT_EQ(kvnBackstageState::newProjectPath, projects + "/NewProject2.kvnPrj");
  // No "Project Templates" folder: the library's templates.
  EXPECT_EQ(QDir::cleanPath(browser(view()->projectTemplatesBrowser)->directory().absolutePath()),
            m_projects.library + "/Templates");
  // Once this folder exists in the documents folder it takes precedence over the library's
  // templates, but only after another update.
  QDir().mkpath(m_documents + "/Project Templates");
  view()->updateCurrentProjectControls();
  EXPECT_EQ(QDir::cleanPath(browser(view()->projectTemplatesBrowser)->directory().absolutePath()),
            m_documents + "/Project Templates");
}

TEST_F(PagesTest, TheHomePageProposesAndChecksDrawingNames)
{
  // The flag alone makes the difference to the test before: now the Home page is shown instead of
  // the New page.
  kvnBackstageState::projectOpen = true;
  m_projects.projectFile = m_dir.filePath(QStringLiteral("Garden.kvnPrj"));
  const QString models = m_projects.projectPathForKind(1, QString(), true);
  // Drawing1 and Drawing2 are both taken, so the first free proposal is Drawing3. The update must
  // come after these files are written.
  write(models + "/Drawing1.dwg", "old one");
  write(models + "/Drawing2.dwg");
  const QString dwt = write(m_projects.library + "/Templates/site.dwt");
  view()->updateCurrentProjectControls();
  EXPECT_EQ(view()->activePage(), view()->homePage);
  EXPECT_EQ(view()->projectTitleLabel->text(), "<h2>" + m_projects.projectFile + "</h2>");
  EXPECT_TRUE(browser(view()->projectDrawingsBrowser));
  EXPECT_EQ(view()->newDrawingNameEdit->text(), QStringLiteral("Drawing3"));
  EXPECT_TRUE(view()->newDrawingNameEdit->isEnabled());

  // An existing name in capitals: No proposes a free one, Yes keeps the name.
  answer({{QStringLiteral("Confirm Overwrite"), QMessageBox::No}});
  // The extension is typed in capitals but still counts as the drawing's own, so the name clashes
  // with Drawing1.dwg. Answering No turns it into Drawing1_1.
  typeName(QStringLiteral("Drawing1.DWG"));
  EXPECT_EQ(app()->messageBoxes.size(), 1);
  EXPECT_EQ(view()->newDrawingNameEdit->text(), QStringLiteral("Drawing1_1"));
  answer({{QStringLiteral("Confirm Overwrite"), QMessageBox::Yes}});
  // The same clash answered with Yes raises the count to 2. Confirming only records the decision;
  // the file stays in place until a new drawing is made.
  typeName(QStringLiteral("Drawing1"));
  EXPECT_TRUE(QFileInfo(models + "/Drawing1.dwg").isFile()) << "nothing removed before the new one exists";
  typeName(QStringLiteral("Beds"));
  EXPECT_EQ(app()->messageBoxes.size(), 2) << "a free name asks nothing";
  typeName(QStringLiteral("../Beds"));
  EXPECT_EQ(app()->messageBoxes.size(), 3) << "a path is refused";
  // The name that returns is Drawing1_1, the last one the page itself put there, and not Beds,
  // which was typed in between.
  EXPECT_EQ(view()->newDrawingNameEdit->text(), QStringLiteral("Drawing1_1")) << "back to the name before";

  // The new drawing through "qnew", with the template, the path in quotes.
  selectIn(view()->drawingTemplatesBrowser, dwt);
  // Quotes inside the name have to be doubled in the command, otherwise the first one would end
  // the quoted path early.
  typeName(QStringLiteral("Front \"lawn\""));
  view()->createNewDocumentInProject();
  EXPECT_FALSE(view()->isVisible());
  // The template does not travel in the command text. It reaches qnew through this application
  // property, which is why the fake properties keep their values readable.
  EXPECT_EQ(m_props.values.value(QStringLiteral("Options/Files/TemplateSettings/FileNameForQNew")), dwt);
  EXPECT_EQ(m_drawings.last.text, QStringLiteral("qnew \"%1/Front \"\"lawn\"\".dwg\"").arg(models));
  // Without a confirmed overwrite an existing name gets a free one.
  view()->open();
  // Plain setText emits no textEdited, so the check made while typing is bypassed. Creating the
  // drawing must find the clash itself: Drawing2.dwg exists, so the command names Drawing2_1.dwg.
  view()->newDrawingNameEdit->setText(QStringLiteral("Drawing2"));
  view()->createNewDocumentInProject();
  EXPECT_EQ(m_drawings.last.text, QStringLiteral("qnew \"%1/Drawing2_1.dwg\"").arg(models));
}

// A confirmed overwrite replaces the old drawing only when the new one exists.
TEST_F(PagesTest, AnOverwrittenDrawingStaysUntilTheNewOneExists)
{
  kvnBackstageState::projectOpen = true;
  const QString models = m_projects.projectPathForKind(1, QString(), true);
  const QString old = write(models + "/Plan.dwg", "old one");
  const QString dwt = write(m_projects.library + "/Templates/site.dwt");
  view()->updateCurrentProjectControls();
  selectIn(view()->drawingTemplatesBrowser, dwt);
  answer({{QStringLiteral("Confirm Overwrite"), QMessageBox::Yes}});
  // The failing pass comes first on purpose: it must leave "old one" in the file, which the second
  // pass then replaces. The other way round, the old content would already be gone.
  for (bool makes : {false, true})
  {
    SCOPED_TRACE(makes ? "qnew makes it" : "qnew fails");
    m_drawings.makes = makes;
    app()->messageBoxes.clear();
    // A successful creation closes the backstage, so each pass opens it afresh.
    view()->open();
    typeName(QStringLiteral("Plan"));
    view()->createNewDocumentInProject();
    EXPECT_EQ(m_drawings.last.text, QStringLiteral("qnew \"%1\"").arg(old));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), makes ? QByteArray("new drawing") : QByteArray("old one"));
    // Both passes show the overwrite question. The failing one adds a message about the failure,
    // which makes 2.
    EXPECT_EQ(app()->messageBoxes.size(), makes ? 1 : 2) << "a failure is told";
    // The folder must hold exactly this one file, so an old drawing moved aside during the attempt
    // has to be put back or removed.
    EXPECT_EQ(QDir(models).entryList(QDir::Files), QStringList{QStringLiteral("Plan.dwg")}) << "nothing left aside";
  }
}

TEST_F(PagesTest, TheNewPageChecksTheProjectFile)
{
  const QString projects = m_documents + "/Projects";
  write(projects + "/Garden.kvnPrj");
  view();
  answer({{QStringLiteral("Confirm Overwrite"), QMessageBox::No}});
  // Garden.KVNPRJ is treated as the existing Garden.kvnPrj. With No as the answer, both the stored
  // path and the text shown move on to Garden_1.kvnPrj.
  typeProjectFile(QStringLiteral("Garden.KVNPRJ"));
  EXPECT_EQ(app()->messageBoxes.size(), 1) << "the extension in capitals is the same name";
  EXPECT_EQ(kvnBackstageState::newProjectPath, projects + "/Garden_1.kvnPrj");
  EXPECT_EQ(QDir::fromNativeSeparators(projectFileShown()), projects + "/Garden_1.kvnPrj");
  answer({{QStringLiteral("Confirm Overwrite"), QMessageBox::Yes}});
  // A bare name gets the extension and is placed in the Projects folder. Yes keeps the taken name,
  // so the path is Garden.kvnPrj again.
  typeProjectFile(QStringLiteral("Garden"));
  EXPECT_EQ(kvnBackstageState::newProjectPath, projects + "/Garden.kvnPrj");
  // A full path needs a writable folder.
  const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
  QDir().mkpath(elsewhere);
  typeProjectFile(elsewhere + "/Yard");
  EXPECT_EQ(kvnBackstageState::newProjectPath, elsewhere + "/Yard.kvnPrj");
  app()->messageBoxes.clear();
  // The parent folder was never created, so the entry is refused and the stored path keeps its
  // last accepted value, Yard.kvnPrj in the elsewhere folder.
  typeProjectFile(m_dir.filePath(QStringLiteral("missing/Yard.kvnPrj")));
  EXPECT_EQ(app()->messageBoxes.size(), 1) << "refused with a message";
  EXPECT_EQ(kvnBackstageState::newProjectPath, elsewhere + "/Yard.kvnPrj");
}

TEST_F(PagesTest, CreatingAProjectCopiesTheTemplateAndOpensItAfterTheBackstageClosed)
{
  const QString projects = m_documents + "/Projects";
  // The template lies outside the Projects folder and under another file name, so finding the
  // target on disk proves that a copy was made.
  const QString office = write(m_dir.filePath(QStringLiteral("office/Default.kvnPrj")), "template");
  const QString target = projects + "/NewProject1.kvnPrj";
  // The copy is the user's project under its own name: opened with the
  // template reset and the restart, never deleted after opening.
  struct Case
  {
    const char* what;
    QVariant setting;  // invalid: none stored
    bool projectOpen, saveCancelled;
    // Entries are compared as whole text, path and trailing flags together. Here they end in 101,
    // while projects opened from the Open page end in 001.
    QStringList opened;
    // Counts the project manager's own way of starting a project, expected when the setting holds
    // no template path.
    int newProjects;
    bool copied, told;
  };
  const Case cases[] = {
    {"the default template", office, false, false, {target + "|||101"}, 0, true, false},
    {"an empty setting", QString(), false, false, {}, 1, false, false},
    {"a missing template", m_dir.filePath(QStringLiteral("none.kvnPrj")), false, false, {}, 0, false, true},
    {"the save question cancelled", office, true, true, {}, 0, false, false},
    {"a project saved first", office, true, false, {target + "|||101"}, 0, true, false},
  };
  m_drawings.commands.insert(QStringLiteral("saveproject"), QStringLiteral("Projects|SAVEPROJECT|saveproject"));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A target left by the row before would push the proposal on to NewProject2 and fail the
    // assertion on the path below.
    QFile::remove(target);
    // Drops the old view before the state changes, so each row starts with a newly built one.
    m_view.reset();
    kvnBackstageState::newProjectPath.clear();
    kvnBackstageState::projectOpen = c.projectOpen;
    m_projects.opened.clear();
    m_projects.newProjects = 0;
    m_projects.saves = 0;
    m_projects.saveAnswer = !c.saveCancelled;
    app()->messageBoxes.clear();
    // A variant holding QString() still counts as valid, so that row stores an empty value instead
    // of removing the key.
    if (c.setting.isValid())
      kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"), c.setting);
    else
      kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/defaultProgectPath"));
    view()->updateCurrentProjectControls();
    // Stops the test here if the proposal differs, because the expectations below are written for
    // this target.
    ASSERT_EQ(kvnBackstageState::newProjectPath, target);
    view()->createNewProject();
    // The count is 1 for a cancelled save too: the question is asked whenever a project is open,
    // and only the answer decides whether creation goes on.
    EXPECT_EQ(m_projects.saves, c.projectOpen ? 1 : 0);
    // The backstage closes only if a project follows. The default template row has one entry in
    // opened, so it leaves; the missing template row has none and newProjects is 0, so the view
    // stays visible.
    const bool leaves = !c.opened.isEmpty() || c.newProjects > 0;
    EXPECT_EQ(view()->isVisible(), !leaves);
    EXPECT_TRUE(m_projects.opened.isEmpty()) << "not before a quarter second";
    // 400 ms is comfortably more than the quarter second. A fixed pause is used instead of waitFor
    // because some rows must show that nothing happens.
    pause(400);
    EXPECT_EQ(m_projects.opened, c.opened);
    EXPECT_EQ(m_projects.newProjects, c.newProjects);
    EXPECT_EQ(QFileInfo(target).isFile(), c.copied);
    EXPECT_EQ(app()->messageBoxes.size(), c.told ? 1 : 0);
    // A cancelled save leaves the flag true, as the old project is still open; a missing template
    // leaves it false, as none was.
    EXPECT_EQ(kvnBackstageState::projectOpen, leaves || c.projectOpen);
  }
}

// A confirmed overwrite keeps the old project until the copy is complete.
TEST_F(PagesTest, AFailedCopyLeavesTheOldProjectAndSaysSo)
{
  const QString projects = m_documents + "/Projects";
  const QString existing = write(projects + "/Garden.kvnPrj", "the old garden");
  // A folder where the template should be: nothing to copy.
  const QString unreadable = m_dir.filePath(QStringLiteral("locked.kvnPrj"));
  // Unlike a missing template this path exists, so the attempt gets as far as the copy and fails
  // there.
  QDir().mkpath(unreadable);
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/defaultProgectPath"), unreadable);
  answer({{QStringLiteral("Confirm Overwrite"), QMessageBox::Yes}});
  typeProjectFile(QStringLiteral("Garden"));
  view()->createNewProject();
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("the old garden"));
  // One box is the overwrite question, the other reports the failure and has to name both the
  // template and the target.
  ASSERT_EQ(app()->messageBoxes.size(), 2);
  EXPECT_TRUE(app()->messageBoxes.last().contains(QLatin1String("locked.kvnPrj")));
  EXPECT_TRUE(app()->messageBoxes.last().contains(QLatin1String("Garden.kvnPrj")));
  EXPECT_TRUE(view()->isVisible());
  EXPECT_FALSE(kvnBackstageState::projectOpen);
}

TEST_F(PagesTest, TheCreateButtonFollowsTheChosenTemplate)
{
  // Written before the update, so the templates folder already exists when the page chooses which
  // one to show.
  const QString templ = write(m_documents + "/Project Templates/Office.kvnPrj");
  view()->updateCurrentProjectControls();
  projectFilesExplorer* templates = browser(view()->projectTemplatesBrowser);
  EXPECT_FALSE(view()->createProjectButton->isEnabled());
  emit templates->currentChanged(templ);
  EXPECT_TRUE(view()->createProjectButton->isEnabled());
  // Gone.kvnPrj was never written. The signal carries its path all the same, so the button must
  // depend on the file existing and not just on a path being given.
  emit templates->currentChanged(m_documents + "/Project Templates/Gone.kvnPrj");
  EXPECT_FALSE(view()->createProjectButton->isEnabled());
}

TEST_F(PagesTest, TheOpenPageOpensRecentAndChosenProjects)
{
  const QString projects = m_documents + "/Projects";
  const QString garden = write(projects + "/Garden.kvnPrj");
  const QString yard = write(projects + "/Yard.kvnPrj");
  // The recent list is filled from here in this order, so row 0 is Garden and row 1 is Yard.
  app()->projectFiles = QStringList{garden, yard};
  view()->updateCurrentProjectControls();
  QListWidget* recent = view()->recentProjectsList;
  ASSERT_EQ(recent->count(), 2);
  projectFilesExplorer* files = browser(view()->projectsBrowser);
  files->show();
  // The list's model may fill in while events run, so selecting has to wait until both projects
  // have rows. If time runs out, the checks below fail.
  waitFor([&] { return files->fileList()->model()->rowCount(files->fileList()->rootIndex()) >= 2; });
  // A click selects the file below.
  const QModelIndex second = recent->model()->index(1, 0);
  emit recent->clicked(second);
  EXPECT_EQ(files->selectedFiles().value(0), yard);
  // Checks the highlighted row through its tooltip, which holds the full path, besides the
  // selection the browser reports.
  EXPECT_EQ(files->fileList()->currentIndex().data(Qt::ToolTipRole).toString(), yard);
  // A double click opens it, a quarter second after the backstage closed.
  recent->setCurrentRow(1);
  // Emitting the signal does not move the current row as a real double click would, hence
  // setCurrentRow before it.
  emit recent->doubleClicked(second);
  EXPECT_FALSE(view()->isVisible());
  EXPECT_TRUE(m_projects.opened.isEmpty());
  waitFor([&] { return !m_projects.opened.isEmpty(); });
  EXPECT_EQ(m_projects.opened, QStringList{yard + "|||001"});
  // The selected file of the browser.
  view()->open();
  m_projects.opened.clear();
  files->selectFile(garden);
  // The argument is deliberately no path. Garden must still open, which shows that the browser's
  // selection decides and not the text in the signal.
  emit files->fileDoubleClicked(QStringLiteral("ignored"));
  waitFor([&] { return !m_projects.opened.isEmpty(); });
  EXPECT_EQ(m_projects.opened, QStringList{garden + "|||001"});
  // "openproject" that opens nothing leaves the backstage open.
  view()->open();
  // The command is recorded but no project is opened, so the view has no reason to close.
  view()->runOpenProjectCommand();
  EXPECT_EQ(m_drawings.last.text, QStringLiteral("openproject"));
  EXPECT_TRUE(view()->isVisible());
}

TEST_F(PagesTest, TheProjectInformationPanel)
{
  {
    std::unique_ptr<QGridLayout> grid(createProjectInfoLayout(true));
    QWidget holder;
    // The widget takes ownership of the layout, so the smart pointer has to release it. Its
    // controls become children of the holder, which lets findChild reach them.
    holder.setLayout(grid.release());
    auto* name = holder.findChild<QLineEdit*>(QStringLiteral("projectNameEdit"));
    auto* description = holder.findChild<QPlainTextEdit*>(QStringLiteral("projectDescriptionEdit"));
    EXPECT_FALSE(holder.findChild<QLabel*>(QStringLiteral("projectPictureLabel")));
    name->setText(QStringLiteral("Back garden"));
    // setText does not emit editingFinished, so it is sent by hand. The description needs no such
    // help, because setPlainText emits textChanged itself.
    emit name->editingFinished();
    description->setPlainText(QStringLiteral("Beds and a pond"));
    EXPECT_EQ(kvnBackstageState::projectNameText, QStringLiteral("Back garden"));
    EXPECT_EQ(kvnBackstageState::projectDescriptionText, QStringLiteral("Beds and a pond"));
  }
  {
    QWidget holder;
    // The first panel is gone with its holder, so the name can only come from the static state.
    holder.setLayout(createProjectInfoLayout(true));
    EXPECT_EQ(holder.findChild<QLineEdit*>(QStringLiteral("projectNameEdit"))->text(), QStringLiteral("Back garden"))
      << "shown again when rebuilt";
  }
  m_projects.info.insert(QStringLiteral("Name"), QStringLiteral("Garden"));
  {
    QWidget holder;
    // With false the panel works on the current project: it reads the name from the project
    // manager's information and writes the description back there.
    holder.setLayout(createProjectInfoLayout(false));
    EXPECT_EQ(holder.findChild<QLineEdit*>(QStringLiteral("projectNameEdit"))->text(), QStringLiteral("Garden"));
    auto* description = holder.findChild<QPlainTextEdit*>(QStringLiteral("projectDescriptionEdit"));
    // Real key events without leaving the field, so the text must be stored while typing and not
    // only when the focus goes.
    QTest::keyClicks(description, QStringLiteral("Ab"));
    EXPECT_EQ(m_projects.info.value(QStringLiteral("Description")).toString(), QStringLiteral("Ab")) << "at each key";
    EXPECT_EQ(holder.findChild<QLabel*>(QStringLiteral("projectPictureLabel"))->size(), QSize(384, 256));
  }
  // Without a project manager the panel must still build, with an empty name and the logo in place
  // of the project's picture.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
  {
    QWidget holder;
    holder.setLayout(createProjectInfoLayout(false));
    EXPECT_TRUE(holder.findChild<QLineEdit*>(QStringLiteral("projectNameEdit"))->text().isEmpty());
    EXPECT_TRUE(holder.findChild<QLabel*>(QStringLiteral("projectPictureLabel"))->text().contains(QLatin1String(":/LOGO.png")));
  }
  // Registered again so that the base TearDown has a registration to remove.
  app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
}

} // namespace
