// The project's file dialog driven as a user would, offscreen: the dialog is
// built by the service call and answered by a handler that works its widgets.
#include "kvnProjectFileDialog.h"

#include "IkvnProjectManager.h"
#include "kvnBatchLister.h"
#include "kvnFileDialogView.h"
#include "kvnProjectFilesModel.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>


#include <unistd.h>

// The Q_INVOKABLE constructor lets QMetaObject::newInstance build this class from its
// staticMetaObject; a constructor without that mark is not found there. The class adds no
// behaviour, so a test tells the caller's proxy from the default one by class name alone.
class kvnTestListProxy : public QSortFilterProxyModel
{
  Q_OBJECT
public:
  Q_INVOKABLE kvnTestListProxy() = default;
};

// Plays a caller's class that is a QObject but no proxy model. The count rises in the constructor
// and falls in the destructor, so zero means that whatever was made has also been deleted.
class kvnTestNoProxy : public QObject
{
  Q_OBJECT
public:
  Q_INVOKABLE kvnTestNoProxy() { ++alive; }
  ~kvnTestNoProxy() override { --alive; }
  static int alive;
};
int kvnTestNoProxy::alive = 0;

// The project files' filter with its comparisons counted.
class kvnTestCountingProxy : public ProjectFilesFilterProxyModel
{
  Q_OBJECT
public:
  Q_INVOKABLE kvnTestCountingProxy() { last = this; }
  ~kvnTestCountingProxy() override { last = nullptr; }
  // Mutable because lessThan is const and still has to count. A test zeroes it before a listing
  // and reads it afterwards to see how much comparing the proxy did itself.
  mutable long long compares = 0;
  static kvnTestCountingProxy* last;

protected:
  // Counts first and then leaves the answer to the real filter, so the order tested is that of the
  // class under test.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
  {
    ++compares;
    return ProjectFilesFilterProxyModel::lessThan(left, right);
  }
};
kvnTestCountingProxy* kvnTestCountingProxy::last = nullptr;

namespace {

// A project below "project" of a temporary folder; its library beside it.
class TestProjects : public IkvnProjectManager
{
public:
  QString root;
  bool isProjectPath(const QString& path) override { return kvnPathIsBelow(root, path); }
};

class ProjectFileDialogTest : public ::testing::Test
{
protected:
  // The names are chosen for the tests below: "beds" beside "Trees" shows whether case matters in
  // sorting, "Paths/Gravel" gives a second level, and "Models2" begins with the text "Models"
  // without lying below it. A fatal failure here makes gtest skip the test body.
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    for (const char* folder : {"project/Models/Trees", "project/Models/beds", "project/Models/Paths/Gravel",
                               "project/Models2", "project/Textures", "library/Models"})
      ASSERT_TRUE(QDir().mkpath(path(folder)));
    for (const char* file : {"project/Models/bench.dwg", "project/Models2/shed.dwg", "project/Textures/grass.png",
                             "library/Models/pond.dwg"})
      touch(file);
    m_projects.root = path("project");
  }
  // The handler is set through a static call and outlives the test object, while the lambdas
  // installed capture locals by reference. Clearing it keeps a later dialog from calling into a
  // stack frame that is gone.
  void TearDown() override { kvnProjectFileDialog::setDialogHandler(nullptr); }

  QString path(const QString& relative) const { return QDir(m_dir.path()).absoluteFilePath(relative); }
  void touch(const QString& relative) const
  {
    QFile file(path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // Passes everything through unchanged except the parent, which is null, and the filter, which is
  // "*.dwg" throughout. Tests that need an empty base folder or a proxy class call this directly,
  // because run cannot express either.
  QString select(const QString& proposed, const QString& folder, const QStringList& places,
                 const QMetaObject* proxy, bool save)
  {
    return kvnProjectFileDialog::selectFile(&m_projects, nullptr, proposed, folder, QStringLiteral("*.dwg"),
                                            places, proxy, save);
  }
  // Runs the dialog with the handler and answers what it answers.
  QString run(const QStringList& places, bool save, std::function<int(QFileDialog*)> handler,
              const QString& proposed = QString(), const QString& folder = QString())
  {
    kvnProjectFileDialog::setDialogHandler(std::move(handler));
    // An empty folder argument means the project folder here, so it never reaches selectFile as
    // empty.
    return select(proposed, folder.isEmpty() ? path("project") : folder, places, nullptr, save);
  }
  static std::string shown(QFileDialog* dialog)
  {
    // Events are processed first so that whatever a change of directory has queued is done before
    // the folder is read. Both sides of a comparison use canonical paths, since the temporary
    // folder may itself be reached through a link.
    QCoreApplication::processEvents();
    return QDir(dialog->directory()).canonicalPath().toStdString();
  }
  static std::string canonical(const QString& folder) { return QDir(folder).canonicalPath().toStdString(); }
  static QStringList sidebarTexts(QFileDialog* dialog)
  {
    QStringList texts;
    // The side bar is found by the object name Qt gives it. If it is not there the list stays
    // empty, so the comparison fails instead of the test crashing.
    auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    for (int row = 0; sidebar && row < sidebar->model()->rowCount(); ++row)
      texts << sidebar->model()->index(row, 0).data().toString();
    return texts;
  }

  QTemporaryDir m_dir;
  TestProjects m_projects;
};

TEST_F(ProjectFileDialogTest, ModesFilterAndProxyModelFollowTheCall)
{
  // The last row hands over a class that is no proxy model: the dialog then has no proxy at all,
  // and the option that rules out the native dialog is not set. The first two rows give no class
  // and get the default filter.
  const struct { bool save; const QMetaObject* proxy; const char* proxyClass; bool nonNative; } cases[] = {
    {false, nullptr, "ProjectFilesFilterProxyModel", true},
    {true, nullptr, "ProjectFilesFilterProxyModel", true},
    {false, &kvnTestListProxy::staticMetaObject, "kvnTestListProxy", true},
    {false, &kvnTestNoProxy::staticMetaObject, "", false},
  };
  for (const auto& c : cases)
  {
    bool ran = false;
    kvnProjectFileDialog::setDialogHandler([&](QFileDialog* dialog) {
      ran = true;
      EXPECT_EQ(dialog->acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      EXPECT_EQ(dialog->fileMode(), c.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
      EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), !c.save);
      EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.dwg")});
      EXPECT_EQ(dialog->testOption(QFileDialog::DontUseNativeDialog), c.nonNative);
      QAbstractProxyModel* proxy = dialog->proxyModel();
      EXPECT_EQ(QString::fromLatin1(proxy ? proxy->metaObject()->className() : ""),
                QString::fromLatin1(c.proxyClass));
      if (proxy)
      {
        EXPECT_EQ(proxy->parent(), dialog);
      }
      // Checked while the dialog runs, so the unusable object has to be gone before the handler is
      // called, not merely by the end of selectFile.
      EXPECT_EQ(kvnTestNoProxy::alive, 0) << "an object that is no proxy model is deleted";
      return int(QDialog::Rejected);
    });
    EXPECT_TRUE(select(QString(), path("project"), {}, c.proxy, c.save).isEmpty()) << "cancelled";
    // The expectations sit inside the handler; without this check a call that never built a dialog
    // would pass.
    EXPECT_TRUE(ran);
  }
}

TEST_F(ProjectFileDialogTest, TheProposedFileIsShownAndTheChoiceComesBackRelativeToTheBaseFolder)
{
  // The three rows are a relative proposal, an absolute one, and an absolute one without a base
  // folder. With the base folder ".../project" the answer is "Models/bench.dwg"; with none there
  // is nothing to be relative to, so the whole path comes back.
  const struct { QString proposed; QString folder; QString result; } cases[] = {
    {"Models/bench.dwg", path("project"), "Models/bench.dwg"},
    {path("project/Models/bench.dwg"), path("project"), "Models/bench.dwg"},
    {path("project/Models/bench.dwg"), QString(), path("project/Models/bench.dwg")},
  };
  for (const auto& c : cases)
  {
    kvnProjectFileDialog::setDialogHandler([&](QFileDialog* dialog) {
      EXPECT_EQ(shown(dialog), canonical(path("project/Models"))) << qPrintable(c.proposed);
      return int(QDialog::Accepted);
    });
    EXPECT_EQ(select(c.proposed, c.folder, {}, nullptr, false), c.result);
  }
}

TEST_F(ProjectFileDialogTest, PlacesWithoutSubFoldersKeepTheUserOnThem)
{
  const QStringList places{path("project/Models"), path("project/Textures")};
  for (bool save : {false, true})
  {
    // Without the "subdirs" entry the places are a closed set: the controls for moving elsewhere
    // are hidden, and the filter lists files without folders. The name field is enabled for saving
    // only, since opening picks an existing file.
    run(places, save, [&](QFileDialog* dialog) {
      QList<QUrl> urls;
      for (const QString& place : places)
        urls << QUrl::fromLocalFile(place);
      EXPECT_EQ(dialog->sidebarUrls(), urls);
      EXPECT_EQ(sidebarTexts(dialog), (QStringList{"Project Models", "Project Textures"}));
      EXPECT_EQ(dialog->filter(), QDir::Files);
      EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("View Mode:"));
      EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit"))->isEnabled(), save);
      for (const char* name : {"lookInCombo", "toParentButton", "forwardButton", "backButton", "newFolderButton"})
        EXPECT_TRUE(dialog->findChild<QWidget*>(QLatin1String(name))->isHidden()) << name;
      // The dialog opens on a place (the last one visited when it is one).
      const std::string first = shown(dialog);
      EXPECT_TRUE(first == canonical(places[0]) || first == canonical(places[1])) << first;
      // The second place is visited on purpose before the foreign folder. The dialog must then
      // return to Textures, which a fallback to the first place would not do.
      dialog->setDirectory(places[1]);
      EXPECT_EQ(shown(dialog), canonical(places[1]));
      // Another folder, as a path typed into the dialog: back to the last place.
      dialog->setDirectory(path("project/Models2"));
      EXPECT_EQ(shown(dialog), canonical(places[1]));
      return int(QDialog::Rejected);
    });
  }
}

TEST_F(ProjectFileDialogTest, AFileOutsideThePlacesIsNotAnswered)
{
  // "Models2/shed.dwg" lies in the project but outside the place, and its path begins with the
  // place's text, so a plain prefix comparison would let it through. The handler accepts in each
  // case; the empty result comes from selectFile's own check.
  const struct { const char* file; const char* result; } cases[] = {
    {"project/Models/bench.dwg", "Models/bench.dwg"}, {"project/Models2/shed.dwg", ""},
    {"library/Models/pond.dwg", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run({path("project/Models"), QStringLiteral("subdirs")}, false,
                  [&](QFileDialog* dialog) {
                    dialog->selectFile(path(c.file));
                    return int(QDialog::Accepted);
                  }),
              QString::fromLatin1(c.result)) << c.file;
}

TEST_F(ProjectFileDialogTest, OnlyPlacesInTheProjectAreaReadProject)
{
  // Both folders are called "Models". The one below the project root gets the "Project" prefix and
  // the library's does not, which keeps the two entries apart.
  run({path("project/Models"), path("library/Models")}, false, [&](QFileDialog* dialog) {
    EXPECT_EQ(sidebarTexts(dialog), (QStringList{"Project Models", "Models"}));
    return int(QDialog::Rejected);
  });
}

// A place that does not exist is listed greyed; chosen in the side bar, Qt
// would show the computer's drives.
TEST_F(ProjectFileDialogTest, APlaceThatDoesNotExistKeepsTheDialogWhereItWas)
{
  // In "library/Missing" just the last folder is absent; in "nowhere/Models" its parent is absent
  // too. Each is tried with and without sub-folders, as the dialog restricts movement differently
  // in the two modes.
  for (const char* missing : {"library/Missing", "nowhere/Models"})
    for (bool subFolders : {false, true})
    {
      QStringList places{path("project/Models"), path(missing)};
      if (subFolders)
        places << QStringLiteral("subdirs");
      run(places, false, [&](QFileDialog* dialog) {
        auto* sidebar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        // The missing place was given last, so it is the last row of the side bar in both modes.
        // The next check confirms this through the role that holds the entry's URL; otherwise the
        // click could land on a valid place and prove nothing.
        const QModelIndex entry = sidebar->model()->index(dialog->sidebarUrls().size() - 1, 0);
        EXPECT_EQ(entry.data(Qt::UserRole + 1).toUrl(), QUrl::fromLocalFile(path(missing)));
        // As a click on the entry.
        QMetaObject::invokeMethod(sidebar, "clicked", Q_ARG(QModelIndex, entry));
        EXPECT_EQ(shown(dialog), canonical(path("project/Models"))) << places.join(' ').toStdString();
        // The second way to the same folder: a path set directly, without the side bar.
        dialog->setDirectory(path(missing));
        EXPECT_EQ(shown(dialog), canonical(path("project/Models"))) << places.join(' ').toStdString();
        return int(QDialog::Rejected);
      });
    }
}

// Qt hands a closed dialog's side bar to the next one, also in later runs.
TEST_F(ProjectFileDialogTest, TheUsersOwnSideBarComesBackAfterADialogWithPlaces)
{
  QList<QUrl> own;
  const auto sidebar = [&](QList<QUrl>& into) {
    return [&](QFileDialog* dialog) {
      into = dialog->sidebarUrls();
      return int(QDialog::Rejected);
    };
  };
  // The user's own side bar depends on the machine and its settings, so it is read from a dialog
  // without places and serves as the expected value, not a fixed list.
  run({}, false, sidebar(own));
  for (const QStringList& places : {QStringList{path("project/Models")},
                                    QStringList{path("project/Models"), QStringLiteral("subdirs")}})
  {
    // Moves about and accepts, so that the side bar has been replaced and the dialog closes
    // normally before the next one is opened. "Trees" is an allowed folder just in the round with
    // sub-folders; in the other one the move is turned back.
    run(places, false, [&](QFileDialog* dialog) {
      dialog->setDirectory(path("project/Models/Trees"));
      QCoreApplication::processEvents();
      return int(QDialog::Accepted);
    });
    QList<QUrl> after;
    run({}, false, sidebar(after));
    EXPECT_EQ(after, own) << places.join(' ').toStdString();
  }
}

TEST_F(ProjectFileDialogTest, SubFolderPlacesAreListedDepthFirstByNameIgnoringCase)
{
  // The marker is written "SubDirs" here to show that its case does not matter. In the expected
  // list "beds" comes before "Paths", where a case-sensitive sort would put it last, and
  // "Paths/Gravel" comes before "Trees" because each branch is finished before its next sibling.
  run({path("project/Models"), QStringLiteral("SubDirs")}, false, [&](QFileDialog* dialog) {
    QStringList listed;
    for (const QUrl& url : dialog->sidebarUrls())
      listed << QDir(path("project")).relativeFilePath(url.toLocalFile());
    EXPECT_EQ(listed, (QStringList{"Models", "Models/beds", "Models/Paths", "Models/Paths/Gravel", "Models/Trees"}));
    EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("newFolderButton"))->isHidden());
    EXPECT_TRUE(dialog->filter() & QDir::AllDirs);
    return int(QDialog::Rejected);
  });
}

TEST_F(ProjectFileDialogTest, AFolderMadeInAPlaceIsAcceptedAndALookAlikeBesideItIsNot)
{
  run({path("project/Models"), QStringLiteral("subdirs")}, false, [&](QFileDialog* dialog) {
    // Made while the dialog is open, so the list of places built at the start cannot contain it.
    // It is accepted because it lies below a place, and it is added at the end of the side bar.
    EXPECT_TRUE(QDir().mkpath(path("project/Models/Rocks/Big")));
    dialog->setDirectory(path("project/Models/Rocks/Big"));
    EXPECT_EQ(shown(dialog), canonical(path("project/Models/Rocks/Big")));
    EXPECT_EQ(dialog->sidebarUrls().last(), QUrl::fromLocalFile(path("project/Models/Rocks/Big")));
    // Taken after the new folder was added, so that the later comparison shows the refused folder
    // left no entry behind.
    const int places = dialog->sidebarUrls().size();
    // "Models2" holds the place's path as text, but is no folder below it.
    dialog->setDirectory(path("project/Models2"));
    EXPECT_EQ(shown(dialog), canonical(path("project/Models/Rocks/Big")));
    EXPECT_EQ(dialog->sidebarUrls().size(), places);
    return int(QDialog::Rejected);
  });
}

TEST_F(ProjectFileDialogTest, LinksAreNotFollowedIntoLoopsOrOutOfThePlaces)
{
  // The first link points back at its own ancestor and would make a walk that follows links
  // endless. The second leads out of the project into the library.
  ASSERT_EQ(symlink(path("project/Models").toLocal8Bit().constData(),
                    path("project/Models/Trees/loop").toLocal8Bit().constData()), 0);
  ASSERT_EQ(symlink(path("library").toLocal8Bit().constData(),
                    path("project/Models/Library.lnk").toLocal8Bit().constData()), 0);
  const QList<QUrl> listed = kvnProjectFileDialog::placeWithSubFolders(path("project/Models"));
  // Five are the place itself, beds, Paths, Paths/Gravel and Trees; neither link adds an entry.
  EXPECT_EQ(listed.size(), 5);
  for (const QUrl& url : listed)
    EXPECT_FALSE(url.toLocalFile().contains(QLatin1String("loop")) ||
                 url.toLocalFile().contains(QLatin1String("Library")));
  // The limit counts sub-folders and the place comes on top: a limit of 2 gives 3 entries.
  EXPECT_EQ(kvnProjectFileDialog::placeWithSubFolders(path("project/Models"), 2).size(), 3) << "bounded";
  run({path("project/Models"), QStringLiteral("subdirs")}, false, [&](QFileDialog* dialog) {
    // As text this path lies below the place, but it resolves into the library, so the dialog has
    // to go by where the folder really is.
    dialog->setDirectory(path("project/Models/Library.lnk/Models"));
    EXPECT_EQ(shown(dialog), canonical(path("project/Models")));
    return int(QDialog::Rejected);
  });
}

TEST_F(ProjectFileDialogTest, TheSaveNameIsAPlainName)
{
  // The empty text is Intermediate rather than Invalid, because a line edit refuses a change to
  // Invalid text and the user could then not clear the field.
  const struct { const char* text; QValidator::State state; } cases[] = {
    {"", QValidator::Intermediate}, {"bench.dwg", QValidator::Acceptable}, {"a.b.dwg", QValidator::Acceptable},
    {"c:bench", QValidator::Invalid}, {"Models/bench", QValidator::Invalid}, {"Models\\bench", QValidator::Invalid},
    {"..", QValidator::Invalid}, {"..bench", QValidator::Invalid},
  };
  kvnProjectFileNameValidator validator;
  for (const auto& c : cases)
  {
    QString text = QString::fromLatin1(c.text);
    int position = 0;
    EXPECT_EQ(validator.validate(text, position), c.state) << c.text;
  }
  run({path("project/Models")}, true, [&](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->clear();
    // Typed key by key, each key that would make the text invalid is dropped: "." stays, the
    // second "." would give "..", both "/" are refused, and "x" and "y.dwg" are added, which
    // leaves ".xy.dwg".
    QTest::keyClicks(name, QStringLiteral("../x/y.dwg"));
    EXPECT_EQ(name->text(), QStringLiteral(".xy.dwg"));
    return int(QDialog::Rejected);
  });
}

// The icons the dialog's list shows, read through the model of the dialog.
TEST_F(ProjectFileDialogTest, PicturesAndDrawingsShowTheirPicturesWhateverTheCaseOfTheirSuffix)
{
  // The format is named explicitly, so the file's content does not depend on how its suffix is
  // spelled. One solid colour per file lets the test tell which picture a thumbnail was made from.
  auto picture = [&](const QString& name, Qt::GlobalColor color) {
    QImage image(256, 128, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path("project/Textures/" + name), QFileInfo(name).suffix().toUpper() == "PNG" ? "PNG" : "JPG"));
  };
  picture("bark.JPG", Qt::red);
  picture("moss.Png", Qt::green);
  picture("Plan.jpg", Qt::blue);           // beside "Plan.Dwg"
  picture("Yard.DWT.jpg", Qt::yellow);     // the drawing's name and ".jpg"
  picture("Both.jpg", Qt::cyan);           // the stem's picture comes first
  picture("Both.dwg.jpg", Qt::magenta);
  for (const char* name : {"project/Textures/Plan.Dwg", "project/Textures/Yard.DWT", "project/Textures/Both.dwg"})
    touch(name);
  const struct { const char* name; QColor color; } cases[] = {
    {"bark.JPG", Qt::red}, {"moss.Png", Qt::green}, {"Plan.Dwg", Qt::blue}, {"Yard.DWT", Qt::yellow},
    {"Both.dwg", Qt::cyan},
  };
  run({}, false, [&](QFileDialog* dialog) {
    dialog->setDirectory(path("project/Textures"));
    auto* model = qobject_cast<ProjectFilesFilterProxyModel*>(dialog->proxyModel());
    EXPECT_TRUE(model);
    if (!model)
      return int(QDialog::Rejected);
    for (const auto& c : cases)
    {
      const QImage image = model->thumbnail(QFileInfo(path("project/Textures/") + c.name));
      EXPECT_EQ(image.width(), ProjectFilesFilterProxyModel::thumbnailWidth) << c.name;
      // One pixel from the middle is compared with a tolerance of 60 summed over the three
      // channels, because JPEG does not give back exact colours. The colours in the table lie much
      // further apart than that.
      const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
      EXPECT_LT(qAbs(middle.red() - c.color.red()) + qAbs(middle.green() - c.color.green()) +
                qAbs(middle.blue() - c.color.blue()), 60) << c.name;
    }
    return int(QDialog::Rejected);
  });
}

// A folder listed in batches, each followed by the source's own re-sort, is
// sorted once when it is read: the work of a batch does not grow with the
// rows listed before it.
TEST(ProjectFilesFilterProxyModelTest, AFolderListedInBatchesIsSortedOnceWhenRead)
{
  for (const int batches : {10, 40})
  {
    kvnBatchLister source;
    kvnTestCountingProxy proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);  // as the dialog's list asks
    kvnExpectSortedOnceWhenRead(source, proxy, batches, 1000);
  }
}

// A source that sorts itself after each batch, as the file-system model
// does, sorts a large folder being listed once it is read: what it sorts
// while listing does not grow with the folder.
TEST(ProjectFilesFilterProxyModelTest, ALargeFolderIsSortedBySourceOnceWhenRead)
{
  // Batches come in from the highest names to the lowest, so each one belongs in front of all rows
  // listed before it. Rows that were merely appended would show the wrong name at row 0.
  const int batch = 1000, most = kvnFileListProxyModel::largestSortedWhileListing;
  for (const int batches : {20, 40})
  {
    const int count = batches * batch;
    kvnBatchLister source;
    source.sortsAsItLists = true;
    kvnTestCountingProxy proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);
    for (int b = batches - 1; b >= 0; --b)
      source.addBatch(b * batch, batch);
    const long long whileListing = source.rowsSorted;
    emit source.directoryLoaded(QStringLiteral("/huge"));
    ASSERT_EQ(proxy.rowCount(), count);
    for (int row : {0, most, count - 1})
      EXPECT_EQ(proxy.index(row, 0).data().toString(), QString::asprintf("entry%06d", row)) << row;
    // The bound holds no batch count, so 20 and 40 batches must both meet it. Were the limit 5000,
    // five batches would sort 1000 to 5000 rows, 15000 in all, against an allowed 6 * 5000 =
    // 30000.
    EXPECT_LE(whileListing, (most / batch + 1) * (long long)most) << batches << " batches";
    EXPECT_EQ(source.rowsSorted - whileListing, count);
    // A small folder keeps being sorted as it is listed.
    kvnBatchLister small;
    small.sortsAsItLists = true;
    // The same proxy now gets a small source, so what it remembered about the large folder must
    // not carry over. No directoryLoaded is emitted here: the order has to be right from the
    // sorting done while listing.
    proxy.setSourceModel(&small);
    small.addBatch(5, 5);
    small.addBatch(0, 5);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("entry000000"));
  }
}

// The dialog over a real folder: the list shows the drawings only, by name,
// with no comparison of its own (the file-system model sorts as it lists)
// and no pattern matched by the model against each entry. A folder that
// large is not watched; a small one is.
TEST_F(ProjectFileDialogTest, AFolderOfManyFilesShowsTheDrawingsByNameAndIsNotWatched)
{
  // As many text files are made as drawings, so the folder holds more entries than the limit
  // although the drawings alone are about half of it. Counting shown rows instead of entries would
  // wrongly leave the folder watched.
  const int drawings = kvnFileListProxyModel::largestWatchedFolder / 2 + 1;
  ASSERT_TRUE(QDir().mkpath(path("many")));
  for (int i = drawings - 1; i >= 0; --i)
  {
    touch(QString::asprintf("many/plan%05d.dwg", i));
    touch(QString::asprintf("many/note%05d.txt", i));
  }
  kvnProjectFileDialog::setDialogHandler([&](QFileDialog* dialog) {
    auto* files = dialog->findChild<QFileSystemModel*>();
    auto* proxy = qobject_cast<kvnTestCountingProxy*>(dialog->proxyModel());
    EXPECT_TRUE(files && proxy);
    if (!files || !proxy)
      return int(QDialog::Rejected);
    QString loaded;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, proxy,
                     [&](const QString& folder) { loaded = QDir(folder).canonicalPath(); });
    const auto list = [&](const QString& folder) {
      // Cleared before the move, so that the wait ends on this folder's own signal and not on an
      // earlier one. The mapping is done after the events, when the proxy has taken in the rows.
      loaded.clear();
      dialog->setDirectory(folder);
      EXPECT_TRUE(QTest::qWaitFor([&] { return loaded == QDir(folder).canonicalPath(); }, 60000));
      QCoreApplication::processEvents();
      return proxy->mapFromSource(files->index(folder));
    };
    proxy->compares = 0;
    const QModelIndex shown = list(path("many"));
    EXPECT_EQ(proxy->rowCount(shown), drawings);
    for (int row : {0, 1, drawings - 1})
      EXPECT_EQ(proxy->index(row, 0, shown).data().toString(), QString::asprintf("plan%05d.dwg", row));
    EXPECT_EQ(proxy->compares, 0);
    EXPECT_TRUE(files->nameFilters().isEmpty()) << "the filter's endings are matched by the list";
    EXPECT_TRUE(files->testOption(QFileSystemModel::DontWatchForChanges));
    list(path("project/Models"));
    EXPECT_FALSE(files->testOption(QFileSystemModel::DontWatchForChanges));
    return int(QDialog::Rejected);
  });
  // The counting proxy goes in as the caller's class, which is why the handler can cast the
  // dialog's proxy to it.
  select(QString(), path("project"), {}, &kvnTestCountingProxy::staticMetaObject, false);
}

TEST(FileDialogViewTest, TheSmallestOpenPaneDecidesTheWidening)
{
  // In the first row the closed pane stays 0, the smallest open pane goes from 100 to 200, and the
  // other one grows by the same factor, from 400 to 800. A smallest pane of 300 needs no widening,
  // and with all panes closed nothing changes.
  const struct { QList<int> sizes; QList<int> widened; } cases[] = {
    {{0, 100, 400}, {0, 200, 800}}, {{0, 0}, {0, 0}}, {{0, 300}, {0, 300}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(widenedSplitterSizes(c.sizes), c.widened);
}

} // namespace

#include "kvnProjectFileDialogTests.moc"
