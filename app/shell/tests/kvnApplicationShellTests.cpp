// Thumbnails with their cache, drawing previews, dock placement and title
// bars, help addresses and the about page, through the application object.
#include "kvnApplication.h"
#include "kvnShellTestSupport.h"
#include "kvnTestSupport.h"
#include "kvnThumbnails.h"

#include "OdqMainWindow.h"
#include "OdqServices.h"

#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDialog>
#include <QDockWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

kvnApplication* app()
{
  return kvnApplication::instance();
}

QImage picture(int width, int height, QColor colour = Qt::red)
{
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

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
  ThumbnailEntry entry;
  entry.path = wide;
  bool produced = false;
  EXPECT_EQ(entry.image(QSize(), Qt::white, &produced).size(), QSize(512, 128));
  EXPECT_TRUE(produced);
  // Asked for 64 x 64: a 64 x 16 copy under that key.
  EXPECT_EQ(entry.image(QSize(64, 64), Qt::white, &produced).size(), QSize(64, 16));
  EXPECT_FALSE(produced);
  // Sizes of equal area are different keys.
  const QSize tall = entry.image(QSize(32, 64), Qt::white).size();
  const QSize flat = entry.image(QSize(64, 32), Qt::white).size();
  EXPECT_EQ(tall, QSize(32, 8));
  EXPECT_EQ(flat, QSize(64, 16));
  EXPECT_EQ(entry.images.count(QSize(32, 64)), 1u);
  EXPECT_EQ(entry.images.count(QSize(64, 32)), 1u);

  // A changed file empties the record and makes a new picture.
  ASSERT_TRUE(picture(300, 200).save(wide));
  {
    QFile touched(wide);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  }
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
  kvnThumbnailCache cache(dir.path(), cacheFolder);
  cache.setWriteAllowed([] { return true; });

  // A drawing with its own preview.
  OdDbDatabasePtr pDb = app()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  const QByteArray png = pngBytes(picture(80, 40, Qt::blue));
  pDb->setThumbnailBitmap(png.constData(), OdUInt32(png.size()));
  const QString drawing = QDir(dir.path()).filePath("site.dwg");
  pDb->writeFile(OdString::fromQString(drawing));
  EXPECT_EQ(kvnDrawingFilePreview(drawing).size(), QSize(80, 40));
  EXPECT_EQ(cache.fileThumbnail(drawing, 40, 40).size(), QSize(40, 20));

  // A damaged drawing has no preview (and gets the file icon).
  QByteArray damaged = kvn::testing::readFile(drawing);
  const int at = damaged.indexOf(png) - 4;
  ASSERT_GT(at, 0);
  const OdUInt32 huge = 0x7FFFFFF0u;
  std::memcpy(damaged.data() + at, &huge, 4);
  const QString broken = kvn::testing::writeFile(QDir(dir.path()).filePath("broken.dwg"), damaged);
  EXPECT_TRUE(kvnDrawingFilePreview(broken).isNull());

  // An object package's "thumbnail.jpg", read without unpacking.
  const QString package = QDir(dir.path()).filePath("bench.kvnObj");
  {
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
  EXPECT_FALSE(key.contains('/'));
  EXPECT_FALSE(key.contains('='));
  ASSERT_TRUE(QFileInfo::exists(QDir(cacheFolder).filePath(key)));
  ThumbnailEntry stored;
  stored.load(QDir(cacheFolder).filePath(key));
  EXPECT_EQ(stored.images.size(), 2u);
  bool produced = true;
  stored.image(QSize(40, 40), Qt::transparent, &produced);
  EXPECT_FALSE(produced);

  // Nothing is written while writing is not allowed; resource paths never.
  kvnThumbnailCache quiet(dir.path(), QDir(dir.path()).filePath("quiet"));
  quiet.setWriteAllowed([] { return false; });
  quiet.fileThumbnail(drawing, 20, 20);
  cache.fileThumbnail(":/images/MissingTexture.png", 16, 16);
  EXPECT_TRUE(QDir(QDir(dir.path()).filePath("quiet")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(QDir(cacheFolder).filePath(cache.thumbnailKey(":/images/MissingTexture.png"))));

  EXPECT_TRUE(app()->isImageFileName("A.JPEG"));
  EXPECT_FALSE(app()->isImageFileName("a.gif"));
  EXPECT_FALSE(app()->isImageFileName("a.exr"));
}

TEST(kvnApplicationDocks, placedSavedAndRestored)
{
  app()->setQuitOnLastWindowClosed(false);
  kvnStartupSwitches switches;
  switches.projectFile = "/tmp/site.kvnPrj";
  app()->setStartupSwitches(switches);
  app()->setStartedWithProject(true);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  app()->settings().remove("tests/browser");
  app()->settings().remove("24.1/objectProps/WindowState");

  auto makeDock = [&](const QString& name) {
    QDockWidget* dock = new QDockWidget(name, window.get());
    dock->setObjectName(name);
    dock->setWidget(new QWidget(dock));
    return dock;
  };
  QDockWidget* browser = makeDock("browser");
  app()->addDockWidget("tests/browser", browser, Qt::LeftDockWidgetArea, QSize(500, 250));
  app()->watchDockWidget("tests/browser", browser);
  app()->watchDockWidget("tests/browser", browser);
  EXPECT_EQ(window->dockWidgetArea(browser), Qt::LeftDockWidgetArea);
  EXPECT_TRUE(browser->features() & QDockWidget::DockWidgetVerticalTitleBar);
  EXPECT_EQ(app()->dockKey(browser), QString("tests/browser"));

  // Moved to the bottom: written, with a horizontal title bar.
  window->addDockWidget(Qt::BottomDockWidgetArea, browser);
  app()->saveDockWidgetState("tests/browser", browser);
  EXPECT_EQ(app()->settings().value("tests/browser/area").toInt(), int(Qt::BottomDockWidgetArea));
  EXPECT_FALSE(browser->features() & QDockWidget::DockWidgetVerticalTitleBar);
  EXPECT_FALSE(app()->settings().value("24.1/objectProps/WindowState").toByteArray().isEmpty());

  // A second dock saved with the first as sibling joins its tab group.
  QDockWidget* layers = makeDock("layers");
  app()->addDockWidget("tests/layers", layers, Qt::RightDockWidgetArea, QSize(300, 200));
  window->tabifyDockWidget(browser, layers);
  app()->saveAllDockWidgetStates();
  EXPECT_EQ(app()->settings().value("tests/layers/siblings").toString(), QString("browser"));

  // Next run: the same keys bring the docks back where they were left.
  window.reset();
  window = std::make_unique<OdqMainWindow>(noConsole);
  window->show();
  QDockWidget* browser2 = makeDock("browser");
  app()->addDockWidget("tests/browser", browser2, Qt::LeftDockWidgetArea, QSize(500, 250));
  QDockWidget* layers2 = makeDock("layers");
  app()->addDockWidget("tests/layers", layers2, Qt::RightDockWidgetArea, QSize(300, 200));
  EXPECT_EQ(window->dockWidgetArea(browser2), Qt::BottomDockWidgetArea);
  EXPECT_TRUE(window->tabifiedDockWidgets(layers2).contains(browser2));

  // A floating dock with nothing saved: at (0, 0) with the default size.
  QDockWidget* floating = makeDock("floating");
  app()->addDockWidget(QString(), floating, Qt::NoDockWidgetArea, QSize(320, 160));
  EXPECT_TRUE(floating->isFloating());

  window.reset();
  app()->setStartupSwitches(kvnStartupSwitches());
  app()->setStartedWithProject(false);
}

TEST(kvnApplicationDocks, nothingIsWrittenWithoutAStartupProject)
{
  app()->setQuitOnLastWindowClosed(false);
  auto noConsole = [](const OdString&, bool) { return OdRxModulePtr(); };
  auto window = std::make_unique<OdqMainWindow>(noConsole);
  app()->settings().remove("tests/quiet");
  QDockWidget* dock = new QDockWidget("quiet", window.get());
  app()->addDockWidget("tests/quiet", dock, Qt::LeftDockWidgetArea, QSize(100, 100));
  app()->saveDockWidgetState("tests/quiet", dock);
  EXPECT_FALSE(app()->settings().contains("tests/quiet/area"));
}

TEST(kvnApplicationTitleBars, appliedOnceToTopLevelWindows)
{
  QDialog dialog;
  dialog.show();
  app()->applyWindowTitleBar(&dialog);
  EXPECT_TRUE(dialog.property("TitleBarChecked").toBool());
  EXPECT_EQ(dialog.windowIcon().cacheKey(), app()->windowIcon().cacheKey());
  QMainWindow window;
  app()->applyWindowTitleBar(&window);
  EXPECT_FALSE(window.property("TitleBarChecked").isValid());
  QWidget child(&dialog);
  app()->applyWindowTitleBar(&child);
  EXPECT_FALSE(child.property("TitleBarChecked").isValid());
}

TEST(kvnApplicationAbout, titleMacrosAndPictures)
{
  EXPECT_EQ(app()->appTitle(), QString("MIRREL ORBIS v1.22.505.0"));
  EXPECT_EQ(app()->appName(), QString("MirrelOrbis"));

  QString html = "<p>$(td_app_name) $(TD_SHORT_VER_STR) #ApplicationName#</p>"
                 "<img src=\":/images/MissingTexture.png\"><img src=\":/no/such.png\"><img src=\":/images/AppLogo.png\">";
  app()->expandAboutMacros(html);
  EXPECT_TRUE(html.startsWith("<p>MirrelOrbis 24.1 MIRREL ORBIS</p>")) << html.left(80).toStdString();
  EXPECT_EQ(html.count("data:image/png;base64, "), 2);
  EXPECT_TRUE(html.contains("src=\":/no/such.png\""));

  // A missing picture, then a reference without its closing quote: ends.
  QString unterminated = "<img src=\":/no/such.png\"><img src=\":/images/AppLogo.png";
  app()->expandAboutMacros(unterminated);
  EXPECT_TRUE(unterminated.endsWith("src=\":/images/AppLogo.png"));

  QFile page(":/data/html/about.html");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  QString about = QString::fromUtf8(page.readAll());
  app()->expandAboutMacros(about);
  EXPECT_FALSE(about.contains("$("));
  EXPECT_TRUE(about.contains("MirrelOrbis"));
  EXPECT_FALSE(QIcon(":/APPICON.ico").isNull());
}

TEST(kvnApplicationHelp, addressesFromTheTableUntilTheCustomisationChanges)
{
  const QString wall = app()->helpUrlFor("Wall");
  EXPECT_TRUE(wall.endsWith("/NetHelp/index.html#!Documents/aggiungereunmurocontenimento.htm")) << wall.toStdString();
  EXPECT_TRUE(wall.startsWith("https://"));
  EXPECT_TRUE(app()->helpUrlFor("nosuchcommand").isEmpty());
  app()->broadcastRefresh("<event-refresh:cui_changed>", QString());
  EXPECT_EQ(app()->helpUrlFor("wall"), wall);
  EXPECT_TRUE(app()->otherCadProfileKeys().isEmpty());
  EXPECT_FALSE(app()->openInDocumentEditor(QString(), false));
}

} // namespace
