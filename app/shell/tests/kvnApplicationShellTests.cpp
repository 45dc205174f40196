// Thumbnails with their cache, drawing previews, dock placement and title
// bars, help addresses and the about page, through the application object.
#include "kvnApplication.h"
#include "kvnClaimedPictures.h"
#include "kvnShellTestSupport.h"
#include "kvnTestSupport.h"
#include "kvnThumbnails.h"

#include "OdqMainWindow.h"
#include "OdqServices.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbLayout.h"
#include "OdDbPlaceHolder.h"
#include "OdDbPlotSettingsValidator.h"
#include "OdPsPlotStyleTable.h"
#include "OdRxDynamicLinker.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QDockWidget>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Drives the application object against temporary folders, drawings and windows: thumbnails and
// their disk cache, dock layout, about and help pages, drawing references, remote viewing, text
// styles, materials and plot styles. Helpers make pictures and drawings; a test then calls a
// service and checks the files, settings or drawing records that result. Settings, registered
// services, startup switches, the validator's folders and the property dialog's headless handler
// are shared by the whole run, so changes there have to be undone. Fake services are local
// objects, registered before the call that needs them and unregistered before they are destroyed.
kvnApplication* app()
{
  return kvnApplication::instance();
}

// One flat colour is enough because the checks look at sizes; only the environment picture test
// reads a pixel back.
QImage picture(int width, int height, QColor colour = Qt::red)
{
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A new metric drawing.
OdDbDatabasePtr newDrawing()
{
  return kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
}

// The drawing written to the path below the folder, its folders made; the path.
QString writtenDrawing(OdDbDatabase* pDb, const QTemporaryDir& dir, const char* name)
{
  const QString path = QDir(dir.path()).filePath(QString::fromUtf8(name));
  QDir().mkpath(QFileInfo(path).absolutePath());
  pDb->writeFile(OdString::fromQString(path));
  return path;
}

// The validator finds its plot style tables in the one folder.
void searchPlotStylesIn(OdDbPlotSettingsValidator* pValidator, const QString& folder)
{
  // Replaces the validator's whole folder list, which outlives the test. Callers set an empty list
  // when they are done, or the validator would go on searching a temporary folder that has been
  // deleted.
  OdStringArray folders;
  folders.append(OdString::fromQString(folder));
  pValidator->setPlotStyleFolders(folders);
}

// PNG is only the default format: the object package test asks for JPG to fill its thumbnail.jpg.
// The buffer writes straight into the array, so that is complete once save returns.
QByteArray pngBytes(const QImage& image, const char* format = "PNG")
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(kvnThumbnails, sizesAreFittedScaledAndKeptApart)
{
  QTemporaryDir dir;
  const QString wide = QDir(dir.path()).filePath("wide.png");
  ASSERT_TRUE(picture(1024, 256).save(wide));
  // A record belongs to one file and holds the pictures made from it, keyed by the size that was
  // asked for.
  ThumbnailEntry entry;
  entry.path = wide;
  bool produced = false;
  // An empty size asks for the base picture, which is kept within 512 pixels on its longer side:
  // 1024 x 256 is halved to 512 x 128. produced reports that the picture had to be made from the
  // file.
  EXPECT_EQ(entry.image(QSize(), Qt::white, &produced).size(), QSize(512, 128));
  EXPECT_TRUE(produced);
  // Asked for 64 x 64: a 64 x 16 copy under that key.
  EXPECT_EQ(entry.image(QSize(64, 64), Qt::white, &produced).size(), QSize(64, 16));
  // The small copy is scaled from the base picture already held, so it does not count as produced.
  EXPECT_FALSE(produced);
  // Sizes of equal area are different keys.
  const QSize tall = entry.image(QSize(32, 64), Qt::white).size();
  const QSize flat = entry.image(QSize(64, 32), Qt::white).size();
  // The 4 to 1 shape is fitted into the box: a width of 32 gives 32 x 8, a width of 64 gives 64 x
  // 16. If the map ordered its keys by area alone, 32 x 64 and 64 x 32 would be one entry, and the
  // second request would get the picture of the first.
  EXPECT_EQ(tall, QSize(32, 8));
  EXPECT_EQ(flat, QSize(64, 16));
  EXPECT_EQ(entry.images.count(QSize(32, 64)), 1u);
  EXPECT_EQ(entry.images.count(QSize(64, 32)), 1u);

  // A changed file empties the record and makes a new picture.
  ASSERT_TRUE(picture(300, 200).save(wide));
  {
    // The rewrite may fall into the same tick of the file clock as the first write. Moving the
    // modification time ten seconds ahead makes the change certain to be noticed.
    QFile touched(wide);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  }
  // 300 x 200 already fits within 512 pixels, so it keeps its own size and is not enlarged.
  EXPECT_EQ(entry.image(QSize(), Qt::white, &produced).size(), QSize(300, 200));
  EXPECT_TRUE(produced);

  // A folder gets a null image under 0 x 0.
  ThumbnailEntry folder;
  folder.path = dir.path();
  EXPECT_TRUE(folder.image(QSize(10, 10), Qt::white, &produced).isNull());
  EXPECT_TRUE(produced);
  EXPECT_EQ(folder.images.count(QSize(0, 0)), 1u);
}

TEST(kvnThumbnails, drawingsArchivesAndTheCache)
{
  QTemporaryDir dir;
  const QString cacheFolder = QDir(dir.path()).filePath("thumbnails");
  // The cache folder is chosen by the caller, and entries are written only while the callback set
  // below says yes. This cache and the quiet one further down differ in that answer.
  kvnThumbnailCache cache(dir.path(), cacheFolder);
  cache.setWriteAllowed([] { return true; });

  // A drawing with its own preview.
  OdDbDatabasePtr pDb = newDrawing();
  const QByteArray png = pngBytes(picture(80, 40, Qt::blue));
  // The PNG bytes go into the drawing as they are, which lets the test find them again in the
  // written file.
  pDb->setThumbnailBitmap(png.constData(), OdUInt32(png.size()));
  const QString drawing = writtenDrawing(pDb, dir, "site.dwg");
  EXPECT_EQ(kvnDrawingFilePreview(drawing).size(), QSize(80, 40));
  // The stored preview of 80 x 40 is fitted into 40 x 40 and so comes out as 40 x 20.
  EXPECT_EQ(cache.fileThumbnail(drawing, 40, 40).size(), QSize(40, 20));

  // A damaged drawing has no preview (and gets the file icon).
  QByteArray damaged = kvn::testing::readFile(drawing);
  // Points four bytes before the picture. indexOf answers -1 when the bytes are not found, which
  // would make this negative, so the assertion guards the memcpy below.
  const int at = damaged.indexOf(png) - 4;
  ASSERT_GT(at, 0);
  // Close to 2 GB, far more than the file holds. Read as a length it cannot be met, and the reader
  // has to give up without a preview.
  const OdUInt32 huge = 0x7FFFFFF0u;
  std::memcpy(damaged.data() + at, &huge, 4);
  const QString broken = kvn::testing::writeFile(QDir(dir.path()).filePath("broken.dwg"), damaged);
  EXPECT_TRUE(kvnDrawingFilePreview(broken).isNull());

  // An object package's "thumbnail.jpg", read without unpacking.
  const QString package = QDir(dir.path()).filePath("bench.kvnObj");
  {
    // The inner scope ends the writing: the member is closed, then the archive, and only then does
    // the cache open the package.
    QuaZip zip(package);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    QuaZipFile file(&zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo("thumbnail.jpg")));
    file.write(pngBytes(picture(100, 50, Qt::green), "JPG"));
    file.close();
    zip.close();
  }
  EXPECT_EQ(cache.fileThumbnail(package, 50, 50).size(), QSize(50, 25));

  // The second cache over the same folder answers from the cache file.
  const QString key = cache.thumbnailKey(QFileInfo(drawing).absoluteFilePath());
  // The key serves as a file name in the cache folder, as the next lines show, so a slash in it
  // would lead into another folder.
  EXPECT_FALSE(key.contains('/'));
  EXPECT_FALSE(key.contains('='));
  ASSERT_TRUE(QFileInfo::exists(QDir(cacheFolder).filePath(key)));
  ThumbnailEntry stored;
  stored.load(QDir(cacheFolder).filePath(key));
  // One request for the drawing left two pictures in the file: the base picture and the copy kept
  // under 40 x 40.
  EXPECT_EQ(stored.images.size(), 2u);
  bool produced = true;
  // produced starts as true, so only an answer from the stored copy can turn it to false.
  stored.image(QSize(40, 40), Qt::transparent, &produced);
  EXPECT_FALSE(produced);

  // Nothing is written while writing is not allowed; resource paths never.
  kvnThumbnailCache quiet(dir.path(), QDir(dir.path()).filePath("quiet"));
  quiet.setWriteAllowed([] { return false; });
  quiet.fileThumbnail(drawing, 20, 20);
  cache.fileThumbnail(":/images/MissingTexture.png", 16, 16);
  EXPECT_TRUE(QDir(QDir(dir.path()).filePath("quiet")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QDir(cacheFolder).filePath(cache.thumbnailKey(":/images/MissingTexture.png"))));

  // Names are judged by their extension without regard to case. The gif and exr endings do not
  // count as images here.
  EXPECT_TRUE(kvnFindService<IkvnDocuments>()->isImageFileName("A.JPEG"));
  EXPECT_FALSE(kvnFindService<IkvnDocuments>()->isImageFileName("a.gif"));
  EXPECT_FALSE(kvnFindService<IkvnDocuments>()->isImageFileName("a.exr"));
}

// The cache is the user's alone and does not grow run after run: its folder
// 0700 and each entry 0600 whatever the umask, the entries of files that are
// gone (a working folder of an ended run) dropped at the next start, and only
// the newest kMaxCacheEntries kept; files not of the cache's own stay.
TEST(kvnThumbnails, theCacheIsPrivateAndBounded)
{
  QTemporaryDir dir;
  const QString cacheFolder = QDir(dir.path()).filePath("thumbnails");
  ASSERT_TRUE(QDir().mkpath(cacheFolder));
  // The folder starts out readable by others, so the test shows that an existing folder is
  // tightened and not only a new one made with the right mode.
  ASSERT_EQ(::chmod(QFile::encodeName(cacheFolder).constData(), 0755), 0);
  const QString kept = kvn::testing::writeFile(QDir(dir.path()).filePath("kept.png"), pngBytes(picture(8, 8, Qt::red)));
  // This file is not created, so its entry stands for one whose picture has gone.
  const QString gone = QDir(dir.path()).filePath("Working/0123/Templates/uvChecker.png");
  const auto entryFor = [&](const QString& path, const QString& name) {
    ThumbnailEntry entry;
    entry.path = path;
    EXPECT_TRUE(entry.write(QDir(cacheFolder).filePath(name)));
  };
  // Both names are 24 characters long, like the entry names made in the loop further down, and the
  // cache treats files so named as its own. notes.txt is not taken for one and stays.
  const QString keptKey = "keptkeptkeptkeptkeptkep_", goneKey = "gonegonegonegonegonegon_";
  entryFor(kept, keptKey);
  entryFor(gone, goneKey);
  const QString other = kvn::testing::writeFile(QDir(cacheFolder).filePath("notes.txt"), "mine");
  // With a mask of 0 the system takes no permission away, so the narrow modes found below must
  // come from the cache itself. The mask belongs to the whole process and is put back after the
  // block.
  const mode_t umaskBefore = ::umask(0);
  {
    kvnThumbnailCache cache(dir.path(), cacheFolder);
    cache.setWriteAllowed([] { return true; });
    struct stat folder;
    ASSERT_EQ(::stat(QFile::encodeName(cacheFolder).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(QDir(cacheFolder).filePath(keptKey)));
    EXPECT_FALSE(QFileInfo::exists(QDir(cacheFolder).filePath(goneKey))) << "the entry of a file that is gone";
    EXPECT_TRUE(QFileInfo::exists(other));
    // The request writes an entry under the cache's own key for the file, and the mode of that new
    // entry is what is checked next.
    EXPECT_EQ(cache.fileThumbnail(kept, 8, 8).size(), QSize(8, 8));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(QDir(cacheFolder).filePath(cache.thumbnailKey(kept))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  ::umask(umaskBefore);
  // Past the bound: the oldest go.
  const QByteArray bytes = kvn::testing::readFile(QDir(cacheFolder).filePath(keptKey));
  // Each copy describes kept.png, which still exists, so these files can go only because of the
  // bound. The number is filled up to 19 digits to give names of 24 characters: 7 becomes entry,
  // eighteen zeros and a 7.
  for (int i = 0; i < kvnThumbnailCache::kMaxCacheEntries + 5; ++i)
    kvn::testing::writeFile(QDir(cacheFolder).filePath(QString("entry%1").arg(i, 19, 10, QChar('0'))), bytes);
  kvnThumbnailCache again(dir.path(), cacheFolder);
  EXPECT_EQ(QDir(cacheFolder).entryList(QDir::Files).size(), kvnThumbnailCache::kMaxCacheEntries + 1)
    << "the newest entries and the file not of the cache";
}

// Pictures whose headers claim 100000 x 100000 pixels (40 GB read whole) are
// refused before a decode and said once: a picture file and an object
// package's picture get the file's icon. A cache entry is read within its
// key's size.
TEST(kvnThumbnails, picturesClaimingAHugeSizeAreRefusedAndCacheEntriesReadWithinTheirSize)
{
  QTemporaryDir dir;
  const QByteArray huge = kvnPngClaiming(100000, 100000);
  const QString file = kvn::testing::writeFile(QDir(dir.path()).filePath("huge.png"), huge);
  const QString package = QDir(dir.path()).filePath("huge.kvnObj");
  {
    QuaZip zip(package);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    QuaZipFile member(&zip);
    ASSERT_TRUE(member.open(QIODevice::WriteOnly, QuaZipNewInfo("thumbnail.jpg")));
    member.write(huge);
    member.close();
    zip.close();
  }
  const struct
  {
    QString path;
    QString warning;
  } rows[] = {
    {file, QStringLiteral("kvnThumbnails: the picture \"%1\" is not shown: the picture of 100000 x 100000 pixels is "
                          "larger than 65535 pixels on a side")
             .arg(file)},
    {package, QStringLiteral("kvnThumbnails: the picture of \"%1\" is not shown: the picture of 100000 x 100000 "
                             "pixels is larger than 65535 pixels on a side")
                .arg(package)},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.path.toStdString());
    ThumbnailEntry entry;
    entry.path = row.path;
    QImage shown;
    // warningsOf collects what is logged while the lambda runs. Comparing the whole list shows
    // that the refusal is said once and nothing else with it.
    const QStringList warnings = kvn::testing::warningsOf([&] { shown = entry.image(QSize(), Qt::white); });
    EXPECT_EQ(warnings, QStringList(row.warning));
    // Whatever is shown in place of the picture must still keep to the 512 pixels of a base
    // picture.
    EXPECT_LE(std::max(shown.width(), shown.height()), 512);
  }

  // Cache files of one entry: its key, then the picture as a data stream holds it.
  const auto cacheOf = [&](const QSize& key, const QByteArray& png) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes a number at the width of its type, so the casts to qint64 and qint32 fix
    // the layout that load expects.
    out << file << QDateTime::currentDateTimeUtc() << qint64(1) << qint32(1) << qint32(key.width())
        << qint32(key.height()) << qint32(1);
    // Appended to the array and not streamed, because streaming a QByteArray would put its length
    // in front of the bytes.
    bytes.append(png);
    return kvn::testing::writeFile(QDir(dir.path()).filePath("entry.cache"), bytes);
  };
  const struct
  {
    const char* what;
    QSize key;
    QByteArray png;
    QSize read;  // the picture read, (0, 0) for none
  } entries[] = {
    {"a picture of its key's size", QSize(8, 8), pngBytes(picture(8, 8)), QSize(8, 8)},
    {"a picture larger than its key", QSize(4, 4), pngBytes(picture(8, 8)), QSize(4, 4)},
    {"a picture taller than its key", QSize(8, 2), pngBytes(picture(2, 8)), QSize()},
    {"a picture claiming 100000 x 100000", QSize(100000, 100000), huge, QSize()},
    {"a key of no size", QSize(0, 8), pngBytes(picture(8, 8)), QSize()},
  };
  for (const auto& row : entries)
  {
    SCOPED_TRACE(row.what);
    ThumbnailEntry cached;
    cached.load(cacheOf(row.key, row.png));
    // A picture larger than its key is brought down to it, as 8 x 8 to 4 x 4. One of 2 x 8 fitted
    // into 8 x 2 would be half a pixel wide, and it is dropped. An entry that cannot be used
    // leaves the record empty; it does not add a null image.
    ASSERT_EQ(cached.images.size(), row.read.isEmpty() ? 0u : 1u);
    if (!row.read.isEmpty()) {
      EXPECT_EQ(cached.images.begin()->second.size(), row.read);
    }
  }
}

// The real-time viewer's built-in material thumbnails are compiled into the program.
TEST(kvnApplicationResources, theViewerMaterialThumbnailsAreCompiledIn)
{
  const QDir thumbnails(QStringLiteral(":/viewer_materials_thumbnails"));
  // The count covers the whole set, so adding or removing a picture means changing this number as
  // well. The names below are samples that must also decode.
  EXPECT_EQ(thumbnails.entryList(QDir::Files).size(), 74);
  for (const char* name : {"M_Basic_Wall", "M_Water_Clean_100", "MIC_Waterfall_Arc_2", "M_Wood_Walnut"})
    EXPECT_FALSE(QImage(thumbnails.filePath(QLatin1String(name) + QStringLiteral(".jpg"))).isNull()) << name;
}

// The pictures of the hatch pattern names are compiled into the program.
TEST(kvnApplicationResources, theHatchPatternPicturesAreCompiledIn)
{
  const QDir pictures(QStringLiteral(":/HatchPatternIcons"));
  EXPECT_EQ(pictures.entryList(QDir::Files).size(), 97);
  // A pattern's name is used as the file name unchanged, with only .jpg added, so JIS_STN_2.5
  // keeps its own dot. A picture that fails to load has size 0 x 0 and fails the same check.
  for (const char* name : {"ANSI31", "ACAD_ISO02W100", "ISO15W100", "JIS_STN_2.5", "GOST_WOOD", "SOLID"})
    EXPECT_EQ(QImage(pictures.filePath(QLatin1String(name) + QStringLiteral(".jpg"))).size(), QSize(32, 32)) << name;
}

// A run started with a project, which docks are saved in, while it lives.
struct ProjectRun
{
  ProjectRun()
  {
    // Otherwise closing the window of one run would tell the application to quit, and the tests
    // after it still need its event loop.
    app()->setQuitOnLastWindowClosed(false);
    kvnStartupSwitches switches;
    switches.projectFile = "/tmp/site.kvnPrj";
    app()->setStartupSwitches(switches);
    // The project file is only named, not made. What matters is that the run counts as one with a
    // startup project, since without one no dock state is written, as the last dock test shows.
    app()->setStartedWithProject(true);
  }
  // Empty switches and a cleared flag let the next test run as one without a project. Quitting on
  // the last closed window stays switched off.
  ~ProjectRun()
  {
    app()->setStartupSwitches(kvnStartupSwitches());
    app()->setStartedWithProject(false);
  }
  std::unique_ptr<OdqMainWindow> shownWindow() const
  {
    // Passed to the window in place of a module loader. It answers with a null module, so the
    // window comes up without a console.
    auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
    auto window = std::make_unique<OdqMainWindow>(noConsole);
    window->show();
    return window;
  }
};

TEST(kvnApplicationDocks, placedSavedAndRestored)
{
  ProjectRun run;
  auto window = run.shownWindow();
  // Values left in the settings from before would be taken for a saved layout and override the
  // area and size passed below.
  kvnFindService<IkvnAppSettings>()->settings().remove("tests/browser");
  kvnFindService<IkvnAppSettings>()->settings().remove("24.1/objectProps/WindowState");

  auto makeDock = [&](const QString& name) {
    QDockWidget* dock = new QDockWidget(name, window.get());
    // Qt finds a dock in a saved window state by its object name, so the name has to be set and
    // has to be the same in the next run.
    dock->setObjectName(name);
    dock->setWidget(new QWidget(dock));
    return dock;
  };
  QDockWidget* browser = makeDock("browser");
  kvnFindService<IkvnMainWindow>()->addDockWidget("tests/browser", browser, Qt::LeftDockWidgetArea, QSize(500, 250));
  kvnFindService<IkvnMainWindow>()->watchDockWidget("tests/browser", browser);
  // Watching the same dock again must do no harm: the key asked for below is still the one given
  // first.
  kvnFindService<IkvnMainWindow>()->watchDockWidget("tests/browser", browser);
  EXPECT_EQ(window->dockWidgetArea(browser), Qt::LeftDockWidgetArea);
  // A dock at the left has its title bar upright; the flag is checked again after the move to the
  // bottom.
  EXPECT_TRUE(browser->features() & QDockWidget::DockWidgetVerticalTitleBar);
  EXPECT_EQ(app()->windows().dockKey(browser), QString("tests/browser"));

  // Moved to the bottom: written, with a horizontal title bar.
  window->addDockWidget(Qt::BottomDockWidgetArea, browser);
  // Records the area the dock is in now. The layout of the whole window is written along with it,
  // under the WindowState key checked below.
  kvnFindService<IkvnMainWindow>()->saveDockWidgetState("tests/browser", browser);
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("tests/browser/area").toInt(), int(Qt::BottomDockWidgetArea));
  EXPECT_FALSE(browser->features() & QDockWidget::DockWidgetVerticalTitleBar);
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().value("24.1/objectProps/WindowState").toByteArray().isEmpty());

  // A second dock saved with the first as sibling joins its tab group.
  QDockWidget* layers = makeDock("layers");
  kvnFindService<IkvnMainWindow>()->addDockWidget("tests/layers", layers, Qt::RightDockWidgetArea, QSize(300, 200));
  // Tabbed docks share one area, so layers leaves the right side it was added to and joins browser
  // at the bottom.
  window->tabifyDockWidget(browser, layers);
  kvnFindService<IkvnMainWindow>()->saveAllDockWidgetStates();
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("tests/layers/siblings").toString(), QString("browser"));

  // Next run: the same keys bring the docks back where they were left.
  window.reset();
  // The first window took its docks with it, since they are its children, so browser and layers
  // must not be used from here on. makeDock refers to the window variable by reference and
  // therefore builds its docks in the new window.
  window = run.shownWindow();
  QDockWidget* browser2 = makeDock("browser");
  kvnFindService<IkvnMainWindow>()->addDockWidget("tests/browser", browser2, Qt::LeftDockWidgetArea, QSize(500, 250));
  QDockWidget* layers2 = makeDock("layers");
  kvnFindService<IkvnMainWindow>()->addDockWidget("tests/layers", layers2, Qt::RightDockWidgetArea, QSize(300, 200));
  // The left area passed on adding is only a default: the area saved in the earlier run wins.
  EXPECT_EQ(window->dockWidgetArea(browser2), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(window->tabifiedDockWidgets(layers2).contains(browser2));

  // A floating dock with nothing saved: at (0, 0) with the default size.
  QDockWidget* floating = makeDock("floating");
  // With an empty key there is nothing to look up, so the arguments decide, and having no dock
  // area makes the dock float.
  kvnFindService<IkvnMainWindow>()->addDockWidget(QString(), floating, Qt::NoDockWidgetArea, QSize(320, 160));
  EXPECT_TRUE(floating->isFloating());
  window.reset();
}

TEST(kvnApplicationDocks, aTrackedDockIsSavedWhenShownOrHidden)
{
  ProjectRun run;
  auto window = run.shownWindow();
  auto makeDock = [&](const QString& name) {
    QDockWidget* dock = new QDockWidget(name, window.get());
    dock->setObjectName(name);
    dock->setWidget(new QWidget(dock));
    kvnFindService<IkvnMainWindow>()->addDockWidget("tests/" + name, dock, Qt::LeftDockWidgetArea, QSize(200, 100));
    return dock;
  };
  QDockWidget* tracked = makeDock("tracked");
  QDockWidget* watched = makeDock("watched");
  // Tracking saves a dock when it is shown or hidden, while watching alone does not. One dock of
  // each kind is hidden below to show the difference, and the repeated call must change nothing.
  kvnFindService<IkvnMainWindow>()->trackDockWidget("tests/tracked", tracked);
  kvnFindService<IkvnMainWindow>()->trackDockWidget("tests/tracked", tracked);
  kvnFindService<IkvnMainWindow>()->watchDockWidget("tests/watched", watched);
  EXPECT_EQ(app()->windows().dockKey(tracked), QString("tests/tracked"));
  // Whatever was written while the docks were set up is removed, so values found later can only
  // come from the hides below.
  kvnFindService<IkvnAppSettings>()->settings().remove("tests/tracked");
  kvnFindService<IkvnAppSettings>()->settings().remove("tests/watched");

  tracked->hide();
  watched->hide();
  // The default passed here is the opposite of the expected value, so a key that was not written
  // fails the check. The same is done for the show below.
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().value("tests/tracked/visible", true).toBool());
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value("tests/tracked/area").toInt(), int(Qt::LeftDockWidgetArea));
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains("tests/watched/visible")) << "a watched dock is saved when it moves";
  tracked->show();
  EXPECT_TRUE(kvnFindService<IkvnAppSettings>()->settings().value("tests/tracked/visible", false).toBool());

  // The main window going away hides its docks: that is not written.
  kvnFindService<IkvnAppSettings>()->settings().remove("tests/tracked");
  // Hiding the window takes its docks off the screen although nobody closed them. Saving that
  // would bring the dock back hidden in the next run.
  window->hide();
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains("tests/tracked/visible"));
  window.reset();
}

// A run started with a project placed its docks at start: leaving the
// backstage the first time gives them no stored layout again.
TEST(kvnApplicationDocks, theFirstBackstageHideOfAProjectRunLeavesTheDocksAsTheyAre)
{
  ProjectRun run;
  auto window = run.shownWindow();
  QDockWidget* dock = new QDockWidget("kept", window.get());
  dock->setObjectName("kept");
  dock->setWidget(new QWidget(dock));
  kvnFindService<IkvnMainWindow>()->addDockWidget("tests/kept", dock, Qt::LeftDockWidgetArea, QSize(200, 100));
  dock->show();
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  // The settings now contradict the screen: they say hidden while the dock is shown. If leaving
  // the backstage applied the stored layout, the dock would disappear.
  settings.setValue("tests/kept/visible", false);
  kvnBackstageView* backstage = window->backstage();
  backstage->open();
  backstage->close();
  ASSERT_FALSE(backstage->isVisible());
  // Two turns of the loop give a restore that was queued by the close the time to run, so it could
  // not slip past the check.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dock->isVisible());
  settings.remove("tests/kept");
  window->setProperty("IsClosing", true);
  window.reset();
  // This flag belongs to the program and not to the window, so it would otherwise carry over into
  // later tests.
  kvnBackstageState::projectOpen = false;
}

TEST(kvnApplicationDocks, nothingIsWrittenWithoutAStartupProject)
{
  // Nothing names a startup project here, in contrast to the tests above, so even an explicit save
  // has to leave the settings alone.
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  kvnFindService<IkvnAppSettings>()->settings().remove("tests/quiet");
  QDockWidget* dock = new QDockWidget("quiet", window.get());
  kvnFindService<IkvnMainWindow>()->addDockWidget("tests/quiet", dock, Qt::LeftDockWidgetArea, QSize(100, 100));
  kvnFindService<IkvnMainWindow>()->saveDockWidgetState("tests/quiet", dock);
  EXPECT_FALSE(kvnFindService<IkvnAppSettings>()->settings().contains("tests/quiet/area"));
}

TEST(kvnApplicationTitleBars, appliedOnceToTopLevelWindows)
{
  QDialog dialog;
  dialog.show();
  app()->applyWindowTitleBar(&dialog);
  EXPECT_TRUE(dialog.property("TitleBarChecked").toBool());
  // Icons that share their data have the same cache key, so equal keys mean that the dialog got
  // the application's own icon.
  EXPECT_EQ(dialog.windowIcon().cacheKey(), app()->windowIcon().cacheKey());
  QMainWindow window;
  app()->applyWindowTitleBar(&window);
  // The main window and the child widget are both passed over. Asking isValid tells a property
  // that was not set from one that holds false.
  EXPECT_FALSE(window.property("TitleBarChecked").isValid());
  QWidget child(&dialog);
  app()->applyWindowTitleBar(&child);
  EXPECT_FALSE(child.property("TitleBarChecked").isValid());
}

TEST(kvnApplicationAbout, titleMacrosAndPictures)
{
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->appTitle(), QString("MIRREL ORBIS v1.22.505.0"));
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->applicationName(), QString("MirrelOrbis"));

  // The text mixes both forms of placeholder, $(name) and #name#, with two pictures that exist as
  // resources and one that does not.
  QString html = "<p>$(td_app_name) $(TD_SHORT_VER_STR) #ApplicationName#</p>"
                 "<img src=\":/images/MissingTexture.png\"><img src=\":/no/such.png\"><img src=\":/images/AppLogo.png\">";
  app()->expandAboutMacros(html);
  EXPECT_TRUE(html.startsWith("<p>MirrelOrbis 24.1 MIRREL ORBIS</p>")) << html.left(80).toStdString();
  // Pictures that were found are put into the page itself as data, while the one that was not
  // found keeps its reference unchanged.
  EXPECT_EQ(html.count("data:image/png;base64, "), 2);
  EXPECT_TRUE(html.contains("src=\":/no/such.png\""));

  // A missing picture, then a reference without its closing quote: ends.
  QString unterminated = "<img src=\":/no/such.png\"><img src=\":/images/AppLogo.png";
  // The search must move on past a picture it cannot replace, and stop where no closing quote
  // follows. Without both it would come back to the same place and not end.
  app()->expandAboutMacros(unterminated);
  EXPECT_TRUE(unterminated.endsWith("src=\":/images/AppLogo.png"));

  QFile page(":/data/html/about.html");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  QString about = QString::fromUtf8(page.readAll());
  app()->expandAboutMacros(about);
  // The real page may have no placeholder of this form left, so a macro added to it without a
  // value shows up here.
  EXPECT_FALSE(about.contains("$("));
  EXPECT_TRUE(about.contains("MirrelOrbis"));
  EXPECT_FALSE(QIcon(":/APPICON.ico").isNull());
}

TEST(kvnApplicationHelp, addressesFromTheTableUntilTheCustomisationChanges)
{
  const QString wall = kvnFindService<IkvnMainWindow>()->helpUrlFor("Wall");
  EXPECT_TRUE(wall.endsWith("/NetHelp/index.html#!Documents/aggiungereunmurocontenimento.htm")) << wall.toStdString();
  EXPECT_TRUE(wall.startsWith("https://"));
  // An unknown command gets an empty address and not some general help page.
  EXPECT_TRUE(kvnFindService<IkvnMainWindow>()->helpUrlFor("nosuchcommand").isEmpty());
  app()->broadcastRefresh("<event-refresh:cui_changed>", QString());
  // The refresh must not lose the address, and the name is matched without regard to case: wall
  // now answers what Wall did.
  EXPECT_EQ(kvnFindService<IkvnMainWindow>()->helpUrlFor("wall"), wall);
  EXPECT_TRUE(kvnFindService<IkvnMainWindow>()->otherCadProfileKeys().isEmpty());
  EXPECT_FALSE(kvnFindService<IkvnMainWindow>()->openInDocumentEditor(QString(), false));
}

} // namespace

namespace {

TEST(kvnApplicationReferences, pathsAndPrefixesArePointedAnew)
{
  QTemporaryDir dir;
  OdDbDatabasePtr pDb = newDrawing();
  // The host needs a known place because relative reference paths start at its folder: from site,
  // ../parts/bench.dwg leads to parts/bench.dwg beside it.
  const QString host = writtenDrawing(pDb, dir, "site/host.dwg");
  const QString oldId = "0123456789abcdef0123456789abcdef";
  const QString newId = "fedcba9876543210fedcba9876543210";

  OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  // An external reference is a block table record with a path name. The referenced drawings are
  // not written to disk, as only their paths are compared.
  auto addXref = [&](const char* name, const QString& path) {
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::createObject();
    pRecord->setName(OdString(name));
    pRecord->setPathName(OdString::fromQString(path));
    return pTable->add(pRecord);
  };
  const OdDbObjectId relative = addXref("relative", "../parts/bench.dwg");
  const OdDbObjectId other = addXref("other", "../parts/table.dwg");

  OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  auto addMaterial = [&](const QString& name) {
    OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
    pMaterial->setName(OdString::fromQString(name));
    return pMaterials->setAt(OdString::fromQString(name), pMaterial);
  };
  const OdDbObjectId starts = addMaterial(oldId + "_Stone");
  // The id counts only at the start of a material's name. Here it stands at the end, so this name
  // must stay as it is.
  const OdDbObjectId inside = addMaterial("Stone_" + oldId);

  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbLightPtr pLight = OdDbLight::createObject();
  // In a light's web file the id is a folder in the middle of the path, and it has to be replaced
  // there.
  pLight->setWebFile(OdString::fromQString("/p/IES/" + oldId + "/lamp.ies"));
  const OdDbObjectId light = pSpace->appendOdDbEntity(pLight);

  // The old file and id come first, then the new ones. A reference is changed only if its path
  // leads to the old file, so the one to table.dwg is left alone.
  kvnFindService<IkvnDocuments>()->repointDrawingReferences(pDb, QDir(dir.path()).filePath("parts/bench.dwg"), oldId,
                                  QDir(dir.path()).filePath("moved/bench.dwg"), newId);

  auto pathOf = [](const OdDbObjectId& id) {
    return OdDbBlockTableRecord::cast(id.openObject())->pathName().toQString();
  };
  // A relative path stays relative: seen from site, moved/bench.dwg is ../moved/bench.dwg.
  EXPECT_EQ(pathOf(relative), QString("../moved/bench.dwg"));
  EXPECT_EQ(pathOf(other), QString("../parts/table.dwg"));
  auto nameOf = [](const OdDbObjectId& id) { return OdDbMaterial::cast(id.openObject())->name().toQString(); };
  EXPECT_EQ(nameOf(starts), newId + "_Stone");
  EXPECT_EQ(nameOf(inside), "Stone_" + oldId);
  EXPECT_EQ(OdDbLight::cast(light.openObject())->webFile().toQString(), "/p/IES/" + newId + "/lamp.ies");
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  EXPECT_FALSE(pNod->getAt(OD_T("ACAD_IMAGE_DICT")).isNull());

  // Equal paths (an identity reset): references stay, prefixes move on.
  kvnFindService<IkvnDocuments>()->repointDrawingReferences(pDb, host, newId, host, oldId);
  EXPECT_EQ(pathOf(relative), QString("../moved/bench.dwg"));
  EXPECT_EQ(nameOf(starts), oldId + "_Stone");
}

} // namespace

#include "kvnExternalRenderReceiver.h"
#include "kvnRemoteMode.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QBoxLayout>
#include <QTabBar>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

namespace {

// A document view as the view system makes it: a widget whose first item
// holds a vertical box of the view and its bars.
class kvnView : public QWidget
{
  Q_OBJECT

public:
  // The nesting matters: the first item of the outer layout is a widget whose own box holds the
  // view first and the bars after it. Remote mode keeps the first part and hides the other two, as
  // the checks below show.
  kvnView()
  {
    auto* outer = new QVBoxLayout(this);
    auto* inner = new QWidget(this);
    auto* bars = new QVBoxLayout(inner);
    for (int i = 0; i < 3; ++i)
      bars->addWidget(parts[i] = new QWidget(inner));
    outer->addWidget(inner);
  }
  // Kept for the checks only. The inner widget is their parent and deletes them.
  QWidget* parts[3];
};

TEST(kvnRemoteMode, theWindowBecomesABareViewer)
{
  // The program is looked up by process id, so asking for this very process must give the path of
  // the running test program. An id of 0 gives no path, and no icon either.
  EXPECT_EQ(kvnHostProgramPath(getpid()), QCoreApplication::applicationFilePath());
  EXPECT_TRUE(kvnHostProgramPath(0).isEmpty());
  EXPECT_FALSE(kvnApplyRemoteWindowIcon(0));
  {
    // The host's picture is read within the bound: one claiming a huge size is refused with its reason.
    QTemporaryDir dir;
    const QString huge = kvn::testing::writeFile(dir.filePath(QStringLiteral("bvrender.png")), kvnPngClaiming(100000, 100000));
    bool applied = true;
    const QStringList warnings = kvn::testing::warningsOf([&] { applied = kvnApplyWindowIconFile(huge); });
    EXPECT_FALSE(applied);
    EXPECT_EQ(warnings, QStringList(QStringLiteral("the window icon %1 cannot be used: the picture of 100000 x 100000 "
                                                   "pixels is larger than 65535 pixels on a side")
                                      .arg(huge)));
  }

  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  auto* viewports = new QDockWidget("Viewports", window.get());
  // Remote mode brings this dock up and hides the other one. Each starts in the opposite state,
  // this one hidden and the other shown, so both changes can be seen.
  viewports->setObjectName("ViewportsManager");
  window->addDockWidget(Qt::LeftDockWidgetArea, viewports);
  viewports->hide();
  auto* other = new QDockWidget("Other", window.get());
  other->setObjectName("LayerManager");
  window->addDockWidget(Qt::LeftDockWidgetArea, other);
  // One sub-window holds a document view and has to stay; the other holds a plain widget and has
  // to be hidden.
  auto* view = new kvnView;
  QMdiSubWindow* viewWindow = window->documentArea()->addSubWindow(view);
  QMdiSubWindow* notes = window->documentArea()->addSubWindow(new QWidget);
  window->show();

  {
    // A queue id that is no number starts nothing and ends the running event
    // loop with 2. It is refused inside one, as at start-up: told to end
    // outside one, the application would end every later loop at once.
    kvnRemoteMode refused;
    bool started = true;
    QTimer refuse;
    refuse.setSingleShot(true);
    // Started from a timer so that it runs inside the exec call below, which is the loop it has to
    // end.
    QObject::connect(&refuse, &QTimer::timeout, [&] { started = refused.start(window.get(), "queue-7"); });
    refuse.start(0);
    QTimer bound;  // a loop the refusal left running ends all the same
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    bound.start(10000);
    // 2 comes from the refusal. A result of -1 would mean that the ten-second bound had to end the
    // loop.
    EXPECT_EQ(QCoreApplication::exec(), 2);
    EXPECT_FALSE(started);
    EXPECT_FALSE(refused.isStarted());
    EXPECT_EQ(kvnExternalRenderReceiver::current(), nullptr);
    // A later loop runs until it is told to end.
    QEventLoop later;
    QTimer::singleShot(0, &later, [&later] { later.exit(7); });
    // 7 is the code given by this loop's own timer, so any other result means that the loop was
    // ended from elsewhere.
    EXPECT_EQ(later.exec(), 7);
  }
  kvnRemoteMode remote;
  // Offset 6 of the eight numbers a process has, while the receiver test uses 7: process 1000
  // gives 8006 here and 8007 there.
  const int queue = int(getpid()) * 8 + 6;
  EXPECT_TRUE(remote.start(window.get(), QString::number(queue)));
  EXPECT_TRUE(remote.isStarted());
  ASSERT_NE(kvnExternalRenderReceiver::current(), nullptr);
  EXPECT_EQ(kvnExternalRenderReceiver::current()->queueId(), queue);
  // The timer is looked for among the window's direct children, so it belongs to the window and
  // goes with it. Its interval is in milliseconds, which makes ten ticks a second.
  QTimer* timer = window->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 100);

  EXPECT_TRUE(remote.prepareRemoteWindow());
  EXPECT_TRUE(window->property("SlaveUI_Initialized").toBool());
  EXPECT_FALSE(window->documentArea()->tabsClosable());
  // The whole set of options is compared: tabs are forced, and the other dock options are switched
  // off.
  EXPECT_EQ(window->dockOptions(), QMainWindow::ForceTabbedDocks);
  // isHidden asks for the widget's own state, so the answer does not depend on whether its parents
  // are on the screen.
  EXPECT_FALSE(viewports->isHidden());
  EXPECT_TRUE(other->isHidden());
  EXPECT_FALSE(viewWindow->isHidden());
  EXPECT_TRUE(notes->isHidden());
  EXPECT_TRUE(view->parts[1]->isHidden());
  EXPECT_TRUE(view->parts[2]->isHidden());
  EXPECT_FALSE(view->parts[0]->isHidden());
  for (QTabBar* bar : window->findChildren<QTabBar*>())
    EXPECT_FALSE(bar->isVisible());

  // Without a view system no style is asked for; a closing window is left alone.
  remote.remoteViewTick();
  // The tick was called directly above, so the test need not wait for the timer.
  EXPECT_FALSE(remote.viewStyleSent());
  window->setProperty("IsClosing", true);
  EXPECT_FALSE(remote.prepareRemoteWindow());
  window.reset();
}

} // namespace

namespace {

TEST(kvnApplicationTextStyles, oneCachedStylePerTypefaceAndFlags)
{
  const OdGiTextStyle* first = kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 2.0, true, false, 32, 0, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->textSize(), 2.0);
  // The size is no part of the cache key: the same object comes back with its size changed from 2
  // to 5. Whoever holds the first pointer sees that change too, so a size is good only until the
  // next request for the same face and flags.
  const OdGiTextStyle* again = kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 5.0, true, false, 32, 0, 2);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->textSize(), 5.0);
  EXPECT_FALSE(first->isShxFont());
  EXPECT_TRUE(first->isLoaded());
  EXPECT_EQ(first->styleName(), OdString(OD_T("NoSuchFace")));
  EXPECT_TRUE(first->fileName().isEmpty());  // not found: an entry all the same
  EXPECT_TRUE(first->getFontFilePath().isEmpty());
  // Each of these five requests differs from the first in a single argument, and each must get a
  // style of its own.
  for (const OdGiTextStyle* other : {kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 2.0, false, false, 32, 0, 2),
                                     kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 2.0, true, true, 32, 0, 2),
                                     kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 2.0, true, false, 16, 0, 2),
                                     kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 2.0, true, false, 32, 1, 2),
                                     kvnFindService<IkvnGraphics>()->textStyleFor(OD_T("NoSuchFace"), 2.0, true, false, 32, 0, 1)})
    EXPECT_NE(other, first);
  OdString typeface;
  // The outputs start with values that differ from the expected ones, so a call that leaves them
  // alone fails the checks.
  bool bold = false, italic = true;
  int charset = -1, pitchAndFamily = -1;
  first->font(typeface, bold, italic, charset, pitchAndFamily);
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);
  // The 32 and the 2 passed on asking come back joined in one value: 32 + 2 = 34.
  EXPECT_EQ(pitchAndFamily, 34);
}

} // namespace

namespace {

// The documents face of a plain application with the program's host services.
struct HostDocuments : IkvnDocuments
{
  // Not owned. Null stands for an application without host services, which the end of the next
  // test makes use of.
  OdDbHostAppServices* host = nullptr;
  OdDbHostAppServices* hostAppServices() const override { return host; }
};

TEST(kvnApplicationPlotStyles, theServiceIsAnObjectOfItsOwnThatWorksWithoutTheApplication)
{
  IkvnPlotStyles* found = kvnFindService<IkvnPlotStyles>();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, static_cast<IkvnPlotStyles*>(&app()->plotStyles()));
  EXPECT_NE(static_cast<QObject*>(&app()->plotStyles()), static_cast<QObject*>(app()));

  QTemporaryDir dir;
  const QString path = writtenDrawing(newDrawing(), dir, "yard.dwg");
  found->setPlotStyleModeOfFile(path, false);
  // The drawing is loaded anew, so the answer comes from the file on disk and not from a database
  // still in memory.
  EXPECT_FALSE(kvnFindService<IkvnDocuments>()->hostAppServices()->readFile(OdString::fromQString(path))->getPSTYLEMODE());

  // One made over plain faces, asked directly.
  IkvnAppSettings settings;
  HostDocuments documents;
  documents.host = kvnFindService<IkvnDocuments>()->hostAppServices();
  IkvnMainWindow window;
  // The service works with the faces it is given and asks them at the time of a call: clearing the
  // host further down changes what the next call does. The three objects are declared first and so
  // outlive it.
  kvnPlotStyles styles(settings, documents, window);
  styles.setPlotStyleModeOfFile(path, true);
  EXPECT_TRUE(kvnFindService<IkvnDocuments>()->hostAppServices()->readFile(OdString::fromQString(path))->getPSTYLEMODE());
  OdDbDatabasePtr pDb = newDrawing();
  styles.setPlotStyleMode(pDb, false);
  EXPECT_FALSE(pDb->getPSTYLEMODE());
  // Without host services a file cannot be read.
  documents.host = nullptr;
  EXPECT_THROW(styles.setPlotStyleModeOfFile(path, false), OdError);
}

TEST(kvnApplicationPlotStyles, modesTablesAndNamesInStep)
{
  QTemporaryDir dir;
  OdDbDatabasePtr pDb = newDrawing();
  const QString path = writtenDrawing(pDb, dir, "yard.dwg");

  // The mode of a file on disk: read, changed, written whole.
  kvnFindService<IkvnPlotStyles>()->setPlotStyleModeOfFile(path, false);
  // The mode is true for colour-dependent plot styles and false for named ones.
  EXPECT_FALSE(kvnFindService<IkvnDocuments>()->hostAppServices()->readFile(OdString::fromQString(path))->getPSTYLEMODE());
  kvnFindService<IkvnPlotStyles>()->setPlotStyleModeOfFile(path, true);
  EXPECT_TRUE(kvnFindService<IkvnDocuments>()->hostAppServices()->readFile(OdString::fromQString(path))->getPSTYLEMODE());
  // A file that is not there raises an error; it is not made anew.
  EXPECT_THROW(kvnFindService<IkvnPlotStyles>()->setPlotStyleModeOfFile(QDir(dir.path()).filePath("none.dwg"), true), OdError);

  // A named table made current brings the drawing's plot style names in step.
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  // The services are the loaded module seen through another base class, so pModule has to be held
  // for as long as pServices is used.
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  // false asks for a table of named styles, the kind kept in .stb files; a colour-dependent one
  // goes into a .ctb file.
  OdPsPlotStyleTablePtr pTable = pServices->createPlotStyleTable(false);
  pTable->addNewPlotStyle(OD_T("Hedge"));
  const QString table = QDir(dir.path()).filePath("garden.stb");
  pServices->savePlotStyleTable(OdString::fromQString(table), pTable);
  {
    // The inner scope closes the dictionary, open for write here, before the service has to open
    // it.
    OdDbDictionaryPtr pNames = pDb->getPlotStyleNameDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    // Gone has no style in the table and must be removed. HEDGE on the next line differs from the
    // table's Hedge in case only.
    pNames->setAt(OD_T("Gone"), OdDbPlaceHolder::createObject());
    pNames->setAt(OD_T("HEDGE"), OdDbPlaceHolder::createObject());
  }
  // The validator is a module of the program folder.
  const QString folder = OdqServices::applicationFolder();
  const QStringList extra = OdqServices::extraModuleFolders();
  // Where modules are looked for is state of the whole program. It is pointed at the binary folder
  // just for loading the validator.
  OdqServices::setModuleSearchContext(kvn::testing::binDir(), {"QuillonOrbis", "/s", dir.path()});
  OdDbPlotSettingsValidator* pValidator = kvnFindService<IkvnDocuments>()->hostAppServices()->plotSettingsValidator();
  // Only noted here and asserted after the search folders are put back: an assertion at this point
  // would leave the test at once and the changed folders behind.
  const bool haveValidator = pValidator != nullptr;
  if (haveValidator) {
    searchPlotStylesIn(pValidator, dir.path());
    kvnFindService<IkvnPlotStyles>()->setCurrentStyleSheet(pDb, OdString::fromQString(table));
    pValidator->setPlotStyleFolders(OdStringArray());
  }
  // The values read before are put back in the argument form the setter takes, with the extra
  // folders joined by semicolons.
  OdqServices::setModuleSearchContext(folder, QStringList({"QuillonOrbis", "/s", extra.join(';')}));
  ASSERT_TRUE(haveValidator);
  OdDbPlotSettingsPtr pLayout = OdDbPlotSettings::cast(pDb->currentLayoutId().openObject());
  // The layout keeps the bare file name although the whole path was passed, so finding the table
  // again depends on the folders that are searched.
  EXPECT_EQ(pLayout->getCurrentStyleSheet(), OdString(OD_T("garden.stb")));
  OdDbDictionaryPtr pNames = pDb->getPlotStyleNameDictionaryId(false).safeOpenObject();
  EXPECT_TRUE(pNames->getAt(OD_T("Gone")).isNull());
  // Normal is the style a new named table starts with, so it belongs to the drawing's names
  // although it was not added above.
  EXPECT_FALSE(pNames->getAt(OD_T("Normal")).isNull());
  EXPECT_FALSE(pNames->getAt(OD_T("Hedge")).isNull());
}

} // namespace

#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"
#include "kvnMaterialCopies.h"

namespace {

// A project manager whose drawings have identities of their own.
class IdentityProjects : public kvnFakeProjectManager
{
public:
  using kvnFakeProjectManager::kvnFakeProjectManager;
  // Gives a drawing the folder name used for it in the project. The database pointer is only a key
  // and is not owned; a drawing without an entry gets an empty name.
  QMap<OdDbDatabase*, QString> identities;
  QString drawingPathForKind(int kind, OdDbDatabase* pDb, bool absolute) override
  {
    return projectPathForKind(kind, identities.value(pDb), absolute);
  }
};

// A material module that counts the refreshes of the shown gallery.
class GalleryCounter : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  void invalidateSessionGallery() override { ++refreshes; }
  int refreshes = 0;
};

// A material module that reads every environment picture as a 1024 x 512
// one and counts what it was asked.
class EnvironmentReader : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  QImage loadImage(const QString& path) override
  {
    // Only the bare name is kept, in the order of the calls, so a test can compare the list
    // without knowing its temporary folder.
    asked.append(QFileInfo(path).fileName());
    return picture(1024, 512, Qt::darkCyan);
  }
  QStringList asked;
};

// An HDR environment's thumbnail is the material editor's picture of it,
// fitted like any other; no other file is handed to it, and without the
// module the file still gets its icon.
TEST(kvnThumbnails, environmentPicturesAreReadByTheMaterialModule)
{
  QTemporaryDir dir;
  const auto fileOf = [&](const char* name) {
    // The content is the same whatever the name, even for notes.txt, so only the extension can
    // decide which files go to the module.
    return kvn::testing::writeFile(QDir(dir.path()).filePath(QString::fromLatin1(name)), QByteArray("#?RADIANCE\n"));
  };
  EnvironmentReader reader;
  ASSERT_TRUE(app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &reader));
  for (const char* name : {"sky.hdr", "dusk.HDR", "studio.xdr"}) {
    SCOPED_TRACE(name);
    ThumbnailEntry entry;
    entry.path = fileOf(name);
    bool produced = false;
    const QImage image = entry.image(QSize(), Qt::white, &produced);
    // The module's picture of 1024 x 512 is fitted into the 512 pixels of a base picture.
    EXPECT_EQ(image.size(), QSize(512, 256));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::darkCyan));
    EXPECT_TRUE(produced);
  }
  ThumbnailEntry notes;
  notes.path = fileOf("notes.txt");
  notes.image(QSize(), Qt::white);
  // notes.txt is missing from the list although its picture was asked for, and the capital letters
  // of dusk.HDR made no difference.
  EXPECT_EQ(reader.asked, QStringList({"sky.hdr", "dusk.HDR", "studio.xdr"}));
  app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &reader);

  ThumbnailEntry alone;
  alone.path = fileOf("night.hdr");
  alone.image(QSize(), Qt::white);
  // Only the module could have given a picture of 512 x 256. With it unregistered, something else
  // is held, and the count below shows that it was not asked again.
  EXPECT_NE(alone.images.rbegin()->first, QSize(512, 256));
  EXPECT_EQ(reader.asked.size(), 3);
}

TEST(kvnApplicationMaterials, copiedWithTheirTexturesAndFiles)
{
  QTemporaryDir dir;
  const QString root = QDir(dir.path()).filePath("project");
  IdentityProjects projects(root);
  ASSERT_TRUE(app()->registerService("kvn.IProjMan", &projects));

  OdDbDatabasePtr pSource = newDrawing();
  OdDbDatabasePtr pTarget = newDrawing();
  QDir().mkpath(root + "/Models");
  pSource->writeFile(OdString::fromQString(root + "/Models/a.dwg"));
  pTarget->writeFile(OdString::fromQString(root + "/Models/b.dwg"));
  // The identities become folder names below the project: the source has its files under src, and
  // copies for the target go under dst.
  projects.identities.insert(pSource.get(), "src");
  projects.identities.insert(pTarget.get(), "dst");
  kvn::testing::writeFile(root + "/Textures/src/stone.jpg", "jpeg");
  // This picture lies outside the project on purpose, so the copy has to bring it in and cannot go
  // on pointing at it.
  const QString outside = kvn::testing::writeFile(QDir(dir.path()).filePath("elsewhere/moss.png"), "png");

  OdDbMaterialPtr pStone = OdDbMaterial::createObject();
  pStone->setName(OD_T("Stone"));
  OdDbMaterialColor colour;
  OdDbMaterialMap map;
  // A bare name, to be found in the texture folder of the source drawing, where stone.jpg was
  // written above.
  map.setSourceFileName(OD_T("stone.jpg"));
  pStone->setDiffuse(colour, map);
  pStone->setIlluminationModel(OdDbMaterial::kMetalShader);
  {
    OdDbDictionaryPtr pDict = pSource->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    pDict->setAt(OD_T("Stone"), pStone);
  }
  // Asked for only after the material was added to the dictionary: the reference contains the
  // handle, and an object has none before it is in a drawing.
  const QString sourceReference = kvnFindService<IkvnDrawingIdentity>()->objectReferenceOf(pStone);
  ASSERT_FALSE(sourceReference.isEmpty());
  kvn::testing::writeFile(root + "/Materials/src/" + sourceReference + ".xml",
                          ("<m><string>Image</string><string>" + outside + "</string></m>").toUtf8());
  // Belongs to no material that is copied. It must stay behind, which shows that files are picked
  // by reference and the folder is not copied as a whole.
  kvn::testing::writeFile(root + "/Materials/src/unrelated.xml", "<m/>");

  // Copied into the shown drawing, its gallery is refreshed; into another, not.
  GalleryCounter gallery;
  kvnFakeConsole console;
  console.current = pTarget.get();
  ASSERT_TRUE(app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &gallery));
  ASSERT_TRUE(app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console));
  kvnFindService<IkvnDrawingMaterials>()->copyMaterialToDrawing(pStone, pTarget);
  EXPECT_EQ(gallery.refreshes, 1);
  OdDbDatabasePtr pHidden = newDrawing();
  projects.identities.insert(pHidden.get(), "other");
  kvnFindService<IkvnDrawingMaterials>()->copyMaterialToDrawing(pStone, pHidden);
  EXPECT_EQ(gallery.refreshes, 1);
  app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &gallery);

  OdDbDictionaryPtr pDict = pTarget->getMaterialDictionaryId(false).safeOpenObject();
  OdDbMaterialPtr pCopy;
  // The copy is recognised by its name being its own object reference. Searching for Stone would
  // not find it, because the copy is renamed.
  for (OdDbDictionaryIteratorPtr it = pDict->newIterator(); !it->done(); it->next()) {
    OdDbMaterialPtr pMaterial = OdDbMaterial::cast(it->objectId().openObject());
    if (!pMaterial.isNull() && pMaterial->name().toQString() == kvnFindService<IkvnDrawingIdentity>()->objectReference(pMaterial->objectId()))
      pCopy = pMaterial;
  }
  ASSERT_FALSE(pCopy.isNull());
  const QString newReference = pCopy->name().toQString();
  // colour and map held the source's values until now and are filled here with those of the copy.
  pCopy->diffuse(colour, map);
  EXPECT_EQ(map.sourceFileName().toQString(), QString("../Textures/src/stone.jpg"));
  EXPECT_EQ(pCopy->illuminationModel(), OdDbMaterial::kMetalShader);
  EXPECT_TRUE(QFileInfo::exists(root + "/Textures/dst/stone.jpg"));
  // The material's file under the new reference, its image made a bare name beside the copy.
  const QString copiedXml = root + "/Materials/dst/" + newReference + ".xml";
  ASSERT_TRUE(QFileInfo::exists(copiedXml));
  // Only the image's path is shortened to its name; the rest of the text stays the same byte for
  // byte.
  EXPECT_EQ(kvn::testing::readFile(copiedXml), QByteArray("<m><string>Image</string><string>moss.png</string></m>"));
  EXPECT_TRUE(QFileInfo::exists(root + "/Textures/dst/moss.png"));
  EXPECT_FALSE(QFileInfo::exists(root + "/Materials/dst/unrelated.xml"));
  app()->unregisterService("kvn.IProjMan", &projects);
}

TEST(kvnApplicationMaterials, aFailingWriteKeepsTheOldDescription)
{
  QTemporaryDir dir;
  const QString outside = kvn::testing::writeFile(QDir(dir.path()).filePath("pics/moss.png"), "png");
  QByteArray xml = ("<m><string>Image</string><string>" + outside + "</string></m>").toUtf8();
  // The padding makes the text far larger than the limit of 512 set below, so the write cannot be
  // completed.
  xml += QByteArray(100000, ' ');
  const QString path = kvn::testing::writeFile(QDir(dir.path()).filePath("m.xml"), xml);

  bool written = true;
  kvn::testing::withFileSizeLimit(512, [&] {
    written = kvnFixMaterialXmlImages(QDir(dir.path()).filePath("textures"), QDir(dir.path()).filePath("src"), path);
  });

  EXPECT_FALSE(written);
  // A write straight into the file would have destroyed the old text by the time it failed. The
  // new text must be complete elsewhere before it takes the place of the old.
  EXPECT_EQ(kvn::testing::readFile(path), xml);
}

} // namespace

#include "OdqPropertyDialog.h"
#include "OdqPropertyModel.h"
#include "IqPropControl.h"
#include "OdPropServices.h"
#include "PlotStyleEditDialogSource.h"
#include "ExDbUserIO.h"
#include "kvnFakeConsole.h"

namespace {

TEST(kvnApplicationPlotStyles, theEditorWritesOnAcceptAndAMissingTableStartsNew)
{
  QTemporaryDir dir;
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);

  // The source edits a clone of the table it is given.
  OdPsPlotStyleTablePtr pTable = pServices->createPlotStyleTable(false);
  PlotStyleEditDialogSourcePtr pSource = PlotStyleEditDialogSource::createObject();
  pSource->setTable(pTable);
  ASSERT_NE(pSource->editedTable(), nullptr);
  EXPECT_NE(pSource->editedTable(), pTable.get());
  pSource->editedTable()->addNewPlotStyle(OD_T("Hedge"));
  // Still the single style a new table starts with: Hedge went into the clone only.
  EXPECT_EQ(pTable->plotStyleSize(), 1u);
  pSource->setTable(nullptr);
  EXPECT_EQ(pSource->editedTable(), nullptr);

  const QString table = QDir(dir.path()).filePath("garden.stb");
  pServices->savePlotStyleTable(OdString::fromQString(table), pTable);
  const QByteArray before = kvn::testing::readFile(table);
  // An empty name and a missing file are both answered with false. A missing table is made anew by
  // editLayoutPlotStyleTable, which has a test of its own below.
  EXPECT_FALSE(kvnFindService<IkvnPlotStyles>()->editPlotStyleFile(OdString()));
  EXPECT_FALSE(kvnFindService<IkvnPlotStyles>()->editPlotStyleFile(OdString::fromQString(QDir(dir.path()).filePath("none.stb"))));
  // The editor needs the property services for its pages, so the rest is skipped where there are
  // none. The checks above have run by then.
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  // The handler stands in for a shown dialog, and what it returns is taken as the dialog's result:
  // 0 for rejected, 1 for accepted. It is one setting for the whole program, hence the null at the
  // end.
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog*) { return 0; });
  EXPECT_FALSE(kvnFindService<IkvnPlotStyles>()->editPlotStyleTable(OdString::fromQString(table)));
  EXPECT_EQ(kvn::testing::readFile(table), before);
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog*) { return 1; });
  EXPECT_TRUE(kvnFindService<IkvnPlotStyles>()->editPlotStyleFile(OdString::fromQString(table)));
  EXPECT_EQ(pServices->loadPlotStyleTable(OdString::fromQString(table))->plotStyleSize(), 1u);
  OdqPropertyDialog::setHeadlessHandler(nullptr);
}

} // namespace

namespace {

// The property model of the editor's page that holds the path, or null.
OdqPropertyModel* editorModel(OdqPropertyDialog* dialog, const QString& path)
{
  // The dialog can hold several property controls with models of their own, so they are tried
  // until one knows the path. The const_cast is needed because an index hands out its model as
  // const, while the tests send values to it.
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (IqPropControl* control = propControlOf(w))
      if (auto* m = qobject_cast<OdqPropertyModel*>(const_cast<QAbstractItemModel*>(control->index().model())))
        if (m->indexForPath(path).isValid())
          return m;
  return nullptr;
}

// Presses a button of the dialog's button box; answers the dialog's result.
int press(OdqPropertyDialog* dialog, QDialogButtonBox::StandardButton which)
{
  // A real click runs the dialog's own accept or reject code, and the result is then passed on by
  // the headless handler.
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
    if (QPushButton* button = box->button(which))
    {
      button->click();
      return dialog->result();
    }
  // An ASSERT_ would not compile in a function that returns a value. The failure is recorded, and
  // the 0 ends the dialog as cancelled.
  ADD_FAILURE() << "the dialog has no such button";
  return 0;
}

TEST(kvnApplicationPlotStyles, theEditorShowsTheStylesInItsGridAndWritesTheirEditsOnOkOnly)
{
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  QTemporaryDir dir;
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  OdPsPlotStyleTablePtr pTable = pServices->createPlotStyleTable(false);
  pTable->addNewPlotStyle(OD_T("Hedge"));
  const OdString path = OdString::fromQString(QDir(dir.path()).filePath("garden.stb"));
  pServices->savePlotStyleTable(path, pTable);
  const QByteArray before = kvn::testing::readFile(path.toQString());

  // A path names the steps down to the value: page, grid, the row of the style and its cell. The
  // style's own name is therefore part of it.
  const QString pen = QStringLiteral("MainControl/AciTablePage/StyleParamsGrid/Hedge/StylePen");
  const QString description = QStringLiteral("MainControl/GeneralPage/GeneralDescription");
  QString shown;
  // Makes a handler that does the same edits and then presses the given button. The inner lambda
  // keeps the button by value, because the parameter is gone by the time the dialog calls it.
  const auto editAndPress = [&](QDialogButtonBox::StandardButton which) {
    return [&, which](OdqPropertyDialog* dialog) {
      OdqPropertyModel* model = editorModel(dialog, description);
      if (!model)
        return 0;
      const QModelIndex at = model->indexForPath(pen);
      // Column 1 of the row holds the value. It is read before the new pen is sent, so shown keeps
      // what the table file gave.
      shown = at.isValid() ? at.sibling(at.row(), 1).data().toString() : QStringLiteral("no row");
      model->sendToSource(pen, QStringLiteral("7"));
      model->sendToSource(description, QStringLiteral("Client A"));
      return press(dialog, which);
    };
  };
  OdqPropertyDialog::setHeadlessHandler(editAndPress(QDialogButtonBox::Cancel));
  EXPECT_FALSE(kvnFindService<IkvnPlotStyles>()->editPlotStyleTable(path));
  EXPECT_EQ(shown, QStringLiteral("0")) << "the automatic pen of the style's row";
  EXPECT_EQ(kvn::testing::readFile(path.toQString()), before);
  OdqPropertyDialog::setHeadlessHandler(editAndPress(QDialogButtonBox::Ok));
  EXPECT_TRUE(kvnFindService<IkvnPlotStyles>()->editPlotStyleTable(path));
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  // Loaded again from disk, so the pen of a style and the description of the table are both shown
  // to have reached the file.
  OdPsPlotStyleTablePtr pRead = pServices->loadPlotStyleTable(path);
  ASSERT_NE(pRead->plotStyle(OD_T("Hedge")), nullptr);
  EXPECT_EQ(pRead->plotStyle(OD_T("Hedge"))->data.physicalPen, 7);
  EXPECT_EQ(pRead->description(), OdString(OD_T("Client A")));

  // Save As writes the copy the console's file prompt names; Cancel afterwards leaves the table file.
  struct AnsweringIO : ExDbUserIO
  {
    OdString answer;
    // Answers the prompt at once with the path set beforehand, whatever it is asked, so no user is
    // needed.
    OdString getFilePath(const OdString&, int, const OdString&, const OdString&, const OdString&, const OdString&,
                         const OdString&, OdEdStringTracker*) override
    {
      return answer;
    }
    void putString(const OdString&) override {}
  };
  struct AskingConsole : kvnFakeConsole
  {
    // The console owns this object through the smart pointer, and messageSink gives out a bare
    // pointer that is good only while the console lives.
    OdSmartPtr<AnsweringIO> io = OdRxObjectImpl<AnsweringIO>::createObject();
    OdEdUserIO* messageSink() override { return io.get(); }
  } console;
  const QString copy = QDir(dir.path()).filePath("copy.stb");
  console.io->answer = OdString::fromQString(copy);
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IConsole"), &console));
  // Taken after the accepted edit, so it holds pen 7. The round below sends 9 and cancels, and
  // this is the state it must leave.
  const QByteArray accepted = kvn::testing::readFile(path.toQString());
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    OdqPropertyModel* model = editorModel(dialog, description);
    if (!model)
      return 1;
    model->sendToSource(pen, QStringLiteral("9"));
    // Sending a value to the button's path works as a press. The copy is written while the dialog
    // is still open, so the Cancel that follows cannot take it back.
    model->sendToSource(QStringLiteral("MainControl/AciTablePage/StyleButtons/StyleSaveAsButton"), QString());
    return press(dialog, QDialogButtonBox::Cancel);
  });
  EXPECT_FALSE(kvnFindService<IkvnPlotStyles>()->editPlotStyleTable(path));
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
  EXPECT_EQ(kvn::testing::readFile(path.toQString()), accepted);
  ASSERT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(pServices->loadPlotStyleTable(OdString::fromQString(copy))->plotStyle(OD_T("Hedge"))->data.physicalPen, 9);

  // A damaged table file opens no editor.
  QByteArray damaged = before;
  // A single flipped bit keeps the file's length and its first twenty bytes, so the damage has to
  // be found by reading on.
  damaged[20] = char(damaged[20] ^ 1);
  kvn::testing::writeFile(path.toQString(), damaged);
  // The handler would accept, so an editor that opened after all would set this and could write
  // over the damaged file.
  bool asked = false;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) { asked = true; return 1; });
  EXPECT_FALSE(kvnFindService<IkvnPlotStyles>()->editPlotStyleTable(path));
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  EXPECT_FALSE(asked);
  EXPECT_EQ(kvn::testing::readFile(path.toQString()), damaged);
}

} // namespace

namespace {

// The plot settings validator, a module of the program folder.
OdDbPlotSettingsValidator* programValidator(const QString& startFolder)
{
  // The search folders are changed only for the one call that loads the module and are back in
  // place before the return, so a caller can assert on the result at once. It can be null, and
  // each caller checks for that.
  const QString folder = OdqServices::applicationFolder();
  const QStringList extra = OdqServices::extraModuleFolders();
  OdqServices::setModuleSearchContext(kvn::testing::binDir(), {"QuillonOrbis", "/s", startFolder});
  OdDbPlotSettingsValidator* pValidator = kvnFindService<IkvnDocuments>()->hostAppServices()->plotSettingsValidator();
  OdqServices::setModuleSearchContext(folder, QStringList({"QuillonOrbis", "/s", extra.join(';')}));
  return pValidator;
}

} // namespace

namespace {

TEST(kvnApplicationPlotStyles, editingATableWhoseFileIsMissingStartsANewOne)
{
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  QTemporaryDir dir;
  OdDbDatabasePtr pDb = newDrawing();
  writtenDrawing(pDb, dir, "yard.dwg");
  OdDbPlotSettingsValidator* pValidator = programValidator(dir.path());
  ASSERT_NE(pValidator, nullptr);
  searchPlotStylesIn(pValidator, dir.path());
  {
    // The layout names a table that is nowhere.
    OdDbPlotSettingsPtr pLayout = OdDbPlotSettings::cast(pDb->currentLayoutId().openObject(OdDb::kForWrite));
    // Set on the layout itself and not through the validator, so the name can stand there although
    // there is no such table.
    pLayout->setCurrentStyleSheet(OD_T("missing.stb"));
  }
  OdqPropertyDialog::setHeadlessHandler([](OdqPropertyDialog*) { return 1; });
  kvnFindService<IkvnPlotStyles>()->editLayoutPlotStyleTable(pDb);
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  pValidator->setPlotStyleFolders(OdStringArray());

  // The new table gets the name the layout asked for, in the folder that holds the drawing and is
  // searched for tables.
  const QString written = QDir(dir.path()).filePath("missing.stb");
  ASSERT_TRUE(QFileInfo::exists(written));
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleTablePtr pTable =
    dynamic_cast<OdPsPlotStyleServices*>(pModule.get())->loadPlotStyleTable(OdString::fromQString(written));
  // The new table is one of named styles, in keeping with the .stb ending.
  EXPECT_FALSE(pTable->isColorDependent());
}

} // namespace

namespace {

TEST(kvnApplicationPlotStyles, aLayoutTableWhoseFileDoesNotReadIsNotReplaced)
{
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  QTemporaryDir dir;
  OdDbDatabasePtr pDb = newDrawing();
  OdDbPlotSettingsValidator* pValidator = programValidator(dir.path());
  ASSERT_NE(pValidator, nullptr);
  searchPlotStylesIn(pValidator, dir.path());
  const QString broken = QDir(dir.path()).filePath("broken.stb");
  // The file is there but holds no readable table, which is another case than the missing file
  // above: starting a new table here would destroy what it holds.
  kvn::testing::writeFile(broken, QByteArray("KPST\r\n\x1a\n damaged"));
  {
    OdDbPlotSettingsPtr pLayout = OdDbPlotSettings::cast(pDb->currentLayoutId().openObject(OdDb::kForWrite));
    pLayout->setCurrentStyleSheet(OdString::fromQString(broken));
  }
  bool asked = false;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog*) { asked = true; return 1; });
  kvnFindService<IkvnPlotStyles>()->editCurrentPlotStyle(pDb);
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  pValidator->setPlotStyleFolders(OdStringArray());
  EXPECT_FALSE(asked);
  EXPECT_EQ(kvn::testing::readFile(broken), QByteArray("KPST\r\n\x1a\n damaged"));
}

TEST(kvnApplicationPlotStyles, theCurrentLayoutStylePageChoosesTheModeAndTheTable)
{
  if (!getPropServices())
    GTEST_SKIP() << "no property services in this program";
  QTemporaryDir dir;
  OdDbDatabasePtr pDb = newDrawing();
  OdDbPlotSettingsValidator* pValidator = programValidator(dir.path());
  ASSERT_NE(pValidator, nullptr);
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  // One table of each kind: true makes a colour-dependent one for the .ctb name, false a named one
  // for the .stb name.
  for (const char* name : {"lawn.ctb", "beds.stb"})
    pServices->savePlotStyleTable(OdString::fromQString(QDir(dir.path()).filePath(name)),
                                  pServices->createPlotStyleTable(QString(name).endsWith(".ctb")));
  searchPlotStylesIn(pValidator, dir.path());

  QStringList offered;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* dialog) {
    OdqPropertyModel* model = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>())
      if (IqPropControl* control = propControlOf(w))
        if (auto* m = qobject_cast<OdqPropertyModel*>(const_cast<QAbstractItemModel*>(control->index().model())))
          if (m->indexForPath(QStringLiteral("CurrentStyle/CurrentStyleSheet")).isValid())
            model = m;
    if (!model)
      return 0;
    QStringList values, icons;
    // Fills both lists for the property; the icons are not looked at. The values are copied to a
    // variable outside the handler, because the checks run after the dialog has ended.
    model->possibleValues(model->indexForPath(QStringLiteral("CurrentStyle/CurrentStyleSheet")), values, icons);
    offered = values;
    // The value need not be among those offered: in a colour-dependent drawing beds.stb is not in
    // the list and is still set.
    model->sendToSource(QStringLiteral("CurrentStyle/CurrentStyleSheet"), QStringLiteral("beds.stb"));
    return 1;
  });
  kvnFindService<IkvnPlotStyles>()->editCurrentPlotStyle(pDb);
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  pValidator->setPlotStyleFolders(OdStringArray());

  ASSERT_FALSE(offered.isEmpty()) << "the page was shown";
  EXPECT_EQ(offered.first(), QStringLiteral("None"));
  // Colour-dependent drawings are offered colour tables only.
  const bool colorDependent = pDb->getPSTYLEMODE();
  EXPECT_TRUE(offered.contains(QStringLiteral("lawn.ctb"))) << offered.join("|").toStdString();
  // The expected answer follows the new drawing's own mode, so the check holds for either kind:
  // with true the named table must be absent, with false it must be offered.
  EXPECT_EQ(offered.contains(QStringLiteral("beds.stb")), !colorDependent) << offered.join("|").toStdString();
  OdDbPlotSettingsPtr pLayout = OdDbPlotSettings::cast(pDb->currentLayoutId().openObject());
  EXPECT_EQ(pLayout->getCurrentStyleSheet().toQString(), QStringLiteral("beds.stb")) << "chosen on the page, at once";
}

} // namespace

#include "kvnApplicationShellTests.moc"
