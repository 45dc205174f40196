// The backstage's file browsers: the model's pictures, tool tips and
// renames, the browser set-up and its sidebar folders, staying inside them,
// the file information and the folder actions.
#include "kvnBackstageFixture.h"

#include "kvnBackstageView.h"
#include "kvnFilesBrowser.h"
#include "kvnProjectFilesModel.h"
#include "projectFilesExplorer.h"
#include "kvnClaimedPictures.h"
#include "kvnImageChecks.h"

#include <QAction>
#include <QBuffer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItem>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <memory>

namespace {

QByteArray picture(const QColor& color, const char* format, QSize size = QSize(64, 32))
{
  return kvn::testing::encodedPicture(color, size, format);
}

// Makes a zip with one member and hands the path back, so it can be used where a file name is
// expected. Failed EXPECTs are reported but the helper goes on.
QString zipWith(const QString& path, const QString& member, const QByteArray& bytes)
{
  QuaZip zip(path);
  EXPECT_TRUE(zip.open(QuaZip::mdCreate));
  QuaZipFile file(&zip);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(member)));
  file.write(bytes);
  file.close();
  zip.close();
  return path;
}

// JPG changes colours slightly, so each channel may be off by up to 39.
bool near(QRgb pixel, const QColor& colour)
{
  const QColor c(pixel);
  return qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
         qAbs(c.blue() - colour.blue()) < 40;
}

// The picture of the information label, decoded from its inline PNG.
QImage labelPicture(QLabel* label)
{
  // Takes what lies between "base64," and the closing quote of the src attribute. A null label or
  // no match gives a null image, whose width is 0.
  const QRegularExpressionMatch m =
    QRegularExpression(QStringLiteral("base64,([^\"]*)\"")).match(label ? label->text() : QString());
  QImage image;
  image.loadFromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "PNG");
  return image;
}

class BrowsersTest : public kvnBackstageFixture
{
protected:
  // QFileSystemModel reads folders in the background, so rows arrive only while events are
  // processed.
  void waitForFiles(projectFilesExplorer* browser, int count)
  {
    waitFor([&] {
      QListView* list = browser->fileList();
      return list && list->model()->rowCount(list->rootIndex()) >= count;
    });
  }
  void makeCurrent(projectFilesExplorer* browser, const QString& path)
  {
    // A path can be looked up only in the source model; the list needs the index mapped through
    // the proxy.
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(browser->proxyModel());
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    browser->fileList()->setCurrentIndex(proxy->mapFromSource(files->index(path)));
  }
};

// Puts one file of each kind in a folder and checks whether it gets a picture, which one, and
// whether it is framed, then that the pictures are cached and that oversized ones are refused with
// a reason.
TEST_F(BrowsersTest, ThumbnailsByKindOfFile)
{
  const QString folder = m_dir.filePath(QStringLiteral("pictures"));
  write(folder + "/A.dwg");
  // A drawing's picture may be named either way: A.jpg replaces the extension, B.dwg.jpg is added
  // to it. C.dwg gets its picture from the application, D.dwg has none.
  write(folder + "/A.jpg", picture(Qt::red, "JPG"));
  write(folder + "/B.dwg");
  write(folder + "/B.dwg.jpg", picture(Qt::green, "JPG"));
  const QString c = write(folder + "/C.dwg");
  app()->drawingPreviews.insert(c, [] {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
  }());
  write(folder + "/D.dwg");
  // The extension is in upper case and must be recognised all the same. Scaled to 128 wide, 256 x
  // 64 becomes 128 x 32.
  write(folder + "/PHOTO.PNG", picture(Qt::yellow, "PNG", QSize(256, 64)));
  write(folder + "/broken.png", "not a picture");
  // A picture header claiming 30000 by 30000 pixels.
  QByteArray huge = picture(Qt::cyan, "BMP", QSize(2, 2));
  // A BMP file holds its width at byte 18 and its height at byte 22, as 32-bit numbers. The data
  // stays that of 2 x 2 pixels, so just the claim is large.
  qint32 side = 30000;
  memcpy(huge.data() + 18, &side, 4);
  memcpy(huge.data() + 22, &side, 4);
  write(folder + "/huge.bmp", huge);
  zipWith(folder + "/E.kvnPrj", QStringLiteral("ProjectInfo.json"), R"({"Name":"E"})");
  write(folder + "/notes.txt");

  QFileSystemModel files;
  files.setRootPath(folder);
  ProjectFilesFilterProxyModel model;
  model.setSourceModel(&files);
  waitFor([&] { return files.rowCount(files.index(folder)) >= 11; });
  auto decoration = [&](const QString& name) { return model.data(model.mapFromSource(files.index(folder + "/" + name)), Qt::DecorationRole); };
  const struct
  {
    const char* name;
    bool picture;
    QColor inside;  // inside the frame; white for "No Image"
    bool framed;
  } cases[] = {
    {"A.dwg", true, Qt::red, true},      {"B.dwg", true, Qt::green, true}, {"C.dwg", true, Qt::blue, true},
    {"D.dwg", false, QColor(), false},   {"PHOTO.PNG", true, Qt::yellow, false},
    {"broken.png", true, Qt::white, false}, {"huge.bmp", true, Qt::white, false},
    {"E.kvnPrj", true, Qt::white, true}, {"notes.txt", false, QColor(), false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QVariant value = decoration(QLatin1String(c.name));
    ASSERT_EQ(value.type() == QVariant::Image, c.picture);
    if (!c.picture)
      continue;
    const QImage image = value.value<QImage>();
    EXPECT_EQ(image.width(), 128);
    // The frame reaches about 2 pixels inwards, so pixel 8, 8 shows the content and pixel 1, 1
    // shows the frame if there is one.
    EXPECT_TRUE(near(image.pixel(8, 8), c.inside));
    EXPECT_EQ(near(image.pixel(1, 1), Qt::black), c.framed);
  }
  EXPECT_EQ(decoration(QStringLiteral("E.kvnPrj")).value<QImage>().height(), 128);
  // Cached: asking again reads nothing.
  const int decodes = model.decodeCount();
  for (const auto& c : cases)
    decoration(QLatin1String(c.name));
  // Of the nine files asked again, D.dwg alone raises the count: with no picture found, there is
  // nothing kept to answer from.
  EXPECT_EQ(model.decodeCount(), decodes + 1) << "only the drawing without a picture is asked again";
  EXPECT_EQ(model.data(model.mapFromSource(files.index(folder + "/notes.txt")), Qt::ToolTipRole).toString(),
            folder + "/notes.txt");
  // A picture that is not shown says why in its tool tip.
  EXPECT_EQ(model.data(model.mapFromSource(files.index(folder + "/huge.bmp")), Qt::ToolTipRole).toString().toStdString(),
            (folder + "/huge.bmp\nThe picture is not shown: the size of the picture cannot be read.").toStdString());
  // Pictures are read through the bounded picture reader, with the model's
  // bound on the pixels and the reader's on a side.
  write(folder + "/big.png", kvnPngClaiming(12000, 9000));
  // 12000 x 9000 is 108000000 pixels and fails on the area, though both sides are below 65535.
  // 100000 x 100000 fails on the side first.
  write(folder + "/long.png", kvnPngClaiming(100000, 100000));
  QString reason;
  // A refused picture comes back as the white placeholder, with the cause in reason.
  EXPECT_TRUE(near(ProjectFilesFilterProxyModel::pictureThumbnail(folder + "/big.png", 128, false, &reason).pixel(8, 8),
                   Qt::white));
  EXPECT_EQ(reason.toStdString(), "the picture of 12000 x 9000 pixels is larger than the 100000000 pixels allowed");
  EXPECT_TRUE(near(ProjectFilesFilterProxyModel::pictureThumbnail(folder + "/long.png", 128, false, &reason).pixel(8, 8),
                   Qt::white));
  EXPECT_EQ(reason.toStdString(), "the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side");
}

// Renames go through the proxy model's setData, which adds the old extension when the typed name
// has none.
TEST_F(BrowsersTest, RenamesKeepTheExtensionUnlessOneIsTyped)
{
  const QString folder = m_dir.filePath(QStringLiteral("renames"));
  write(folder + "/Plan.dwg");
  write(folder + "/Yard.dwg");
  QDir().mkpath(folder + "/Old");
  QFileSystemModel files;
  // QFileSystemModel is read-only by default and would refuse each rename.
  files.setReadOnly(false);
  files.setRootPath(folder);
  ProjectFilesFilterProxyModel model;
  model.setSourceModel(&files);
  waitFor([&] { return files.rowCount(files.index(folder)) >= 3; });
  // "Site" becomes Site.dwg, "Yard.dxf" is taken as typed, and a folder's new name gets nothing
  // added.
  const struct
  {
    const char* from;
    const char* typed;
    const char* result;
  } cases[] = {{"Plan.dwg", "Site", "Site.dwg"}, {"Yard.dwg", "Yard.dxf", "Yard.dxf"}, {"Old", "New", "New"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.from);
    const QModelIndex index = model.mapFromSource(files.index(folder + "/" + QLatin1String(c.from)));
    EXPECT_TRUE(model.setData(index, QLatin1String(c.typed), Qt::EditRole));
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + QLatin1String(c.result)));
  }
}

// Only the first screen's pictures are made.
TEST_F(BrowsersTest, AFolderOfAThousandPicturesDecodesOnlyWhatShows)
{
  const QString folder = m_dir.filePath(QStringLiteral("Objects"));
  const QByteArray bytes = picture(Qt::darkGreen, "PNG");
  for (int i = 0; i < 1000; ++i)
    write(QStringLiteral("%1/tree%2.png").arg(folder).arg(i, 4, 10, QLatin1Char('0')), bytes);
  std::unique_ptr<projectFilesExplorer> browser(kvnBackstageView::createProjectFilesBrowserWidget(
    4, OD_T("Objects"), OD_T("*.png"), OdString(), OD_T("Pictures (*.png)|*.png||"), nullptr, {folder}));
  browser->resize(700, 450);
  browser->show();
  waitForFiles(browser.get(), 1000);
  // Gives the list time to paint, since a picture is decoded when its row is asked for one.
  pause(200);
  auto* model = qobject_cast<ProjectFilesFilterProxyModel*>(browser->proxyModel());
  ASSERT_TRUE(model);
  // More than 0 proves that something was painted; without it the upper bound would also hold for
  // an empty list.
  EXPECT_GT(model->decodeCount(), 0);
  EXPECT_LE(model->decodeCount(), 60);
}

// Checks kvnFilesBrowserFolders by itself, without a browser: flags, filter and the template
// switch go in, the sidebar's folders come out in order.
TEST_F(BrowsersTest, SidebarFoldersByTheKindOfFile)
{
  const QString root = m_projects.m_root;
  const QString library = m_projects.library;
  const QString documents = m_documents;
  // Each row names the extensions through the filter text. Flags 4 asks for folders by kind, while
  // flags 1 gives none even for a filter that otherwise has some.
  const struct
  {
    const char* what;
    int flags;
    const char* filter;
    bool withTemplates;
    QStringList folders;
  } cases[] = {
    {"projects with templates", 4, "*.kvnPrj||", true, {documents + "/Project Templates", documents + "/Projects"}},
    {"projects", 4, "*.kvnPrj||", false, {documents + "/Projects"}},
    {"templates without templates", 4, "*.dwt|*.dws||", false, {}},
    {"templates", 4, "*.dwt|*.dws||", true, {root + "/Templates", library + "/Templates"}},
    {"drawings", 4, "*.dwg|*.dxf||", false, {root + "/Models", root + "/Objects", root + "/IFC"}},
    {"drawings with templates", 4, "*.dwg|*.dxf||", true,
     {root + "/Models", root + "/Objects", root + "/IFC", root + "/Templates"}},
    {"all files", 4, "", false, {root + "/Models", root + "/Objects", root + "/IFC"}},
    {"block packages", 4, "*.kvnObj||", false, {root + "/Objects/xBlocks", library + "/Objects"}},
    {"no bit 2", 1, "*.kvnPrj||", true, {}},
    {"nothing but bars", 4, "|||", true, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kvnFilesBrowserFolders(c.flags, QLatin1String(c.filter), c.withTemplates), c.folders) << c.what;

  // A remembered filter among the descriptions is taken, another is not.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/recent/filter"), QStringLiteral("*.kvnPrj"));
  // The remembered "*.kvnPrj" is not among the descriptions, and the template filter still gives
  // its two folders.
  EXPECT_EQ(kvnFilesBrowserFolders(4, QStringLiteral("*.dwt|*.dws||"), true).size(), 2);
  // A remembered filter that is not offered gives way to one that is.
  EXPECT_EQ(kvnRememberedFilter({QStringLiteral("*.dwt")}), QStringLiteral("*.dwt"));
  EXPECT_EQ(kvnRememberedFilter({QStringLiteral("*.dwt"), QStringLiteral("*.kvnPrj")}), QStringLiteral("*.kvnPrj"));
  // The setting would otherwise steer later calls that look up the remembered filter.
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/recent/filter"));
}

// Follows the arguments of createProjectFilesBrowserWidget into the dialog: name filters, suffix,
// start file, sidebar and list layout.
TEST_F(BrowsersTest, BrowserSetUp)
{
  // Flags 0 is used for opening, 1 for saving and 4 for browsing with sidebar folders. A browser
  // not kept in a variable is deleted at the end of its statement.
  auto make = [](int flags, const char* filter, const QString& file = QString(), const QStringList& folders = {}) {
    return std::unique_ptr<projectFilesExplorer>(kvnBackstageView::createProjectFilesBrowserWidget(
      flags, OD_T("Files"), OD_T("dwg"), OdString::fromQString(file), OdString(filter), nullptr, folders));
  };
  EXPECT_EQ(make(4, "*.kvnPrj||")->nameFilters(), QStringList{QStringLiteral("*.kvnPrj")});
  auto all = make(4, "All files (*.*)|*.*||");
  EXPECT_EQ(all->nameFilters(), QStringList{QStringLiteral("All files (*.*)")});
  // For "*.*" the suffix "dwg" passed in must not become the default.
  EXPECT_TRUE(all->defaultSuffix().isEmpty());
  // Save mode turns the patterns round; open mode keeps them.
  EXPECT_EQ(make(1, "Drawing (*.dwg; *.dxf)|*.dwg;*.dxf||")->nameFilters(),
            QStringList{QStringLiteral("Drawing (*.dxf;*.dwg)")});
  EXPECT_EQ(make(0, "Drawing (*.dwg; *.dxf)|*.dwg;*.dxf||")->nameFilters(),
            QStringList{QStringLiteral("Drawing (*.dwg; *.dxf)")});
  // The remembered filter in open mode.
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("24.1/recent/filter"), QStringLiteral("Templates (*.dwt)"));
  // The second description is selected, not the first, because it equals the remembered one.
  EXPECT_EQ(make(0, "Drawings (*.dwg)|*.dwg|Templates (*.dwt)|*.dwt||")->selectedNameFilter(),
            QStringLiteral("Templates (*.dwt)"));
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("24.1/recent/filter"));

  // "subdirs" alone: browser mode without sidebar folders.
  auto subdirs = make(0, "*.dwg||", QString(), {QStringLiteral("SubDirs")});
  EXPECT_FALSE(subdirs->property("lastValidFolder").toUrl().isValid());
  EXPECT_TRUE(subdirs->sidebarUrls().isEmpty()) << "none of the dialog's own places";
  EXPECT_TRUE(subdirs->findChild<QWidget*>(QStringLiteral("fileNameEdit"))->isHidden());

  // A file name with backslashes.
  const QString folder = m_dir.filePath(QStringLiteral("plans"));
  write(folder + "/Plan.dwg");
  // The path is split at the backslash: the folder becomes the directory and Plan.dwg the
  // selection.
  auto named = make(0, "*.dwg||", QString(folder + "\\Plan.dwg"));
  EXPECT_EQ(QDir::cleanPath(named->directory().absolutePath()), folder);
  EXPECT_EQ(named->selectedFiles().value(0), folder + "/Plan.dwg");

  // The sidebar: the folders and their sub-folders, the first one current.
  QDir().mkpath(folder + "/b");
  QDir().mkpath(folder + "/A");
  auto browser = make(4, "*.dwg||", QString(), {folder});
  EXPECT_EQ(browser->sidebarUrls(), (QList<QUrl>{QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder + "/A"),
                                                 QUrl::fromLocalFile(folder + "/b")}));
  EXPECT_EQ(browser->property("lastValidFolder").toUrl(), QUrl::fromLocalFile(folder));
  // Pictures above their names, the items centred in their column.
  ASSERT_NE(browser->fileList(), nullptr);
  EXPECT_EQ(browser->fileList()->itemAlignment(), Qt::AlignHCenter);
  EXPECT_TRUE(browser->fileList()->isWrapping());

  // Both sizes grow by one factor: 100 and 500 double, 40 and 60 are multiplied by 4. A first size
  // of 200 or 0 leaves the pair unchanged.
  const struct
  {
    QList<int> sizes, scaled;
  } splitters[] = {{{100, 500}, {200, 1000}}, {{200, 600}, {200, 600}}, {{0, 500}, {0, 500}}, {{40, 60}, {160, 240}}};
  for (const auto& s : splitters)
    EXPECT_EQ(kvnScaledSplitterSizes(s.sizes), s.scaled);
}

// Calls keepInsideSidebarFolders directly with a folder below an entry, the same folder again, and
// one outside, in that order because each step builds on the property left by the one before.
TEST_F(BrowsersTest, TheBrowserStaysInsideItsSidebarFolders)
{
  const QString top = m_dir.filePath(QStringLiteral("top"));
  QDir().mkpath(top + "/sub/deep/deeper");
  QDir().mkpath(m_dir.filePath(QStringLiteral("outside")));
  std::unique_ptr<projectFilesExplorer> browser(kvnBackstageView::createProjectFilesBrowserWidget(
    4, OD_T("Files"), OD_T("dwg"), OdString(), OD_T("*.dwg||"), nullptr, {top}));
  EXPECT_TRUE(browser->sidebarUrls().contains(QUrl::fromLocalFile(top + "/sub")));
  keepInsideSidebarFolders(browser.get(), true, top + "/sub/deep");
  EXPECT_EQ(browser->property("lastValidFolder").toUrl(), QUrl::fromLocalFile(top + "/sub/deep"));
  EXPECT_TRUE(browser->sidebarUrls().contains(QUrl::fromLocalFile(top + "/sub/deep"))) << "added";
  EXPECT_TRUE(browser->sidebarUrls().contains(QUrl::fromLocalFile(top + "/sub/deep/deeper"))) << "its sub-folders too";
  // Entering the same folder again finds it as an entry, so the count must not change.
  const int entries = browser->sidebarUrls().size();
  keepInsideSidebarFolders(browser.get(), true, top + "/sub/deep");
  EXPECT_EQ(browser->sidebarUrls().size(), entries) << "no entry twice";
  // This folder exists but lies below no entry: the property keeps its value and the directory
  // follows it back.
  keepInsideSidebarFolders(browser.get(), true, m_dir.filePath(QStringLiteral("outside")));
  EXPECT_EQ(browser->property("lastValidFolder").toUrl(), QUrl::fromLocalFile(top + "/sub/deep"));
  EXPECT_EQ(QDir::cleanPath(browser->directory().absolutePath()), top + "/sub/deep") << "sent back";

  // A sidebar entry in the project area gets the prefix once.
  QStandardItem item(QStringLiteral("Models"));
  // The role UserRole + 1 holds the URL from which the item's folder is read.
  item.setData(QUrl::fromLocalFile(m_projects.m_root + "/Models"), Qt::UserRole + 1);
  markProjectSidebarItem(&item);
  markProjectSidebarItem(&item);
  EXPECT_EQ(item.text(), QStringLiteral("Project Models"));
  QStandardItem other(QStringLiteral("top"));
  other.setData(QUrl::fromLocalFile(top), Qt::UserRole + 1);
  markProjectSidebarItem(&other);
  EXPECT_EQ(other.text(), QStringLiteral("top"));
}

// Needs a browser that is shown, since the label is made at the first show and the layout depends
// on real sizes.
TEST_F(BrowsersTest, TheCornerWidgetAndTheFileInformation)
{
  const QString folder = m_dir.filePath(QStringLiteral("info"));
  // The zeros after the PNG data do not disturb decoding; cutting the file to exactly 2097152
  // bytes makes its size read 2.000Mb.
  const QString big = write(folder + "/big.png", picture(Qt::magenta, "PNG", QSize(300, 300)) + QByteArray(2097152, '\0'));
  QFile::resize(big, 2097152);
  write(folder + "/small.png", picture(Qt::magenta, "PNG", QSize(300, 300)));
  auto* button = new QPushButton;
  button->setIconSize(QSize(32, 32));
  std::unique_ptr<projectFilesExplorer> browser(kvnBackstageView::createProjectFilesBrowserWidget(
    4, OD_T("Files"), OD_T("png"), OdString(), OD_T("*.png||"), button, {folder}));
  browser->resize(600, 600);
  browser->show();
  waitForFiles(browser.get(), 2);
  ASSERT_TRUE(browser->fileInfoLabel);
  for (QSize size : {QSize(600, 600), QSize(500, 320), QSize(900, 700)})
  {
    browser->resize(size);
    QApplication::processEvents();
    // QRect::bottomRight is the last pixel inside, x + width - 1, so 1 is added to get the edge.
    // It must lie 20 pixels from the browser's.
    EXPECT_EQ(button->geometry().bottomRight() + QPoint(1, 1), QPoint(size.width() - 20, size.height() - 20)) << size.width();
  }
  // The limit is strict: 300 hides the label, 301 shows it.
  browser->resize(600, 300);
  QApplication::processEvents();
  EXPECT_FALSE(browser->fileInfoLabel->isVisible()) << "at 300 pixels";
  browser->resize(600, 301);
  QApplication::processEvents();
  EXPECT_TRUE(browser->fileInfoLabel->isVisible());

  // No selection.
  browser->updateFileInformation();
  EXPECT_TRUE(browser->fileInfoLabel->text().contains(QLatin1String("<H2>No Selection</H2>")));
  EXPECT_TRUE(browser->fileInfoLabel->text().contains(QLatin1String("0Mb")));
  // The change of the current row reaches updateFileInformation by signal; nothing calls it here.
  makeCurrent(browser.get(), big);
  EXPECT_TRUE(browser->fileInfoLabel->text().contains(QLatin1String("<H2>big.png</H2>")));
  EXPECT_TRUE(browser->fileInfoLabel->text().contains(QLatin1String("2.000Mb")));
  // The 300 x 300 picture is larger than each of the three sizes, so the decoded width shows the
  // step chosen: 250 is below 257, 300 below 513, 600 above.
  const struct
  {
    int height, picture;
  } sizes[] = {{250, 64}, {300, 128}, {600, 256}};
  makeCurrent(browser.get(), folder + "/small.png");
  for (const auto& s : sizes)
  {
    browser->resize(600, s.height);
    // Resizing alone does not redo the picture, hence the call.
    browser->updateFileInformation();
    EXPECT_EQ(labelPicture(browser->fileInfoLabel).width(), s.picture) << s.height;
  }
}

// First the enabled state in four folders, then the actions themselves, called directly so that
// their own checks are tested and not just the disabled menu.
TEST_F(BrowsersTest, FolderActionsOnlyWhereTheyMayChangeSomething)
{
  // Kind 1 gives a folder inside the project, where neither rule allows a change.
  const QString models = m_projects.projectPathForKind(1, QString(), true);
  const QString objects = m_projects.library + "/Objects";
  QDir().mkpath(objects + "/Trees");
  std::unique_ptr<projectFilesExplorer> browser(kvnBackstageView::createProjectFilesBrowserWidget(
    4, OD_T("Files"), OD_T("dwg"), OdString(), OD_T("*.dwg||"), nullptr, {models, objects}));
  const struct
  {
    const char* what;
    QString folder;
    bool create, change;
  } cases[] = {{"the project's folder", models, false, false},
               {"the library's Objects folder", objects, true, false},
               {"a sub-folder of it", objects + "/Trees", true, true},
               {"outside the sidebar", m_dir.path(), false, false}};
  for (const auto& c : cases)
  {
    browser->setProperty("lastValidFolder", QUrl::fromLocalFile(c.folder));
    browser->updateFolderActions();
    EXPECT_EQ(browser->createFolderAction->isEnabled(), c.create) << c.what;
    EXPECT_EQ(browser->renameFolderAction->isEnabled(), c.change) << c.what;
    EXPECT_EQ(browser->removeFolderAction->isEnabled(), c.change) << c.what;
  }

  // Create, refused as a path, rename, remove: the rule holds in the action too.
  QString typed;
  // The function reads typed when it is called, so each assignment below sets the next answer.
  projectFilesExplorer::setTextQuestion([&](const QString&, const QString&, QString& text) {
    text = typed;
    return true;
  });
  browser->setProperty("lastValidFolder", QUrl::fromLocalFile(objects));
  typed = QStringLiteral("Shrubs");
  createFolder(browser.get());
  EXPECT_TRUE(QFileInfo(objects + "/Shrubs").isDir());
  EXPECT_TRUE(browser->sidebarUrls().contains(QUrl::fromLocalFile(objects + "/Shrubs")));
  // The slash makes it no plain name; as a path it would create a folder beside Objects.
  typed = QStringLiteral("../escaped");
  createFolder(browser.get());
  EXPECT_FALSE(QFileInfo::exists(m_projects.library + "/escaped"));
  EXPECT_EQ(app()->messageBoxes.size(), 1) << "refused with a message";
  typed = QStringLiteral("Renamed");
  // The current folder is a root, so renameFolder returns before it asks.
  renameFolder(browser.get());
  EXPECT_TRUE(QFileInfo(objects).isDir()) << "the sidebar folder itself keeps its name";
  browser->setProperty("lastValidFolder", QUrl::fromLocalFile(models));
  createFolder(browser.get());
  EXPECT_FALSE(QFileInfo::exists(models + "/Renamed")) << "nothing in the working folder";

  browser->setProperty("lastValidFolder", QUrl::fromLocalFile(objects + "/Shrubs"));
  renameFolder(browser.get());
  EXPECT_TRUE(QFileInfo(objects + "/Renamed").isDir());
  EXPECT_FALSE(browser->sidebarUrls().contains(QUrl::fromLocalFile(objects + "/Shrubs")));
  EXPECT_TRUE(browser->sidebarUrls().contains(QUrl::fromLocalFile(objects + "/Renamed")));
  typed = QStringLiteral("Renamed");
  // The rename has moved the property to Renamed, so old and new path are equal and nothing is
  // done.
  renameFolder(browser.get());
  EXPECT_TRUE(QFileInfo(objects + "/Renamed").isDir()) << "the same name changes nothing";

  // Removal asks once and does not follow a link out of the folder.
  const QString kept = write(m_dir.filePath(QStringLiteral("kept/precious.txt")));
  write(objects + "/Renamed/inner/a.dwg");
  // Removal must delete this link and leave precious.txt, which lies outside the folder,
  // untouched.
  QFile::link(QFileInfo(kept).absolutePath(), objects + "/Renamed/link");
  // Drops the earlier refusal message, so the count of 2 below covers the two questions alone.
  app()->messageBoxes.clear();
  answer({{QStringLiteral("Confirm remove"), QMessageBox::No}});
  removeFolder(browser.get());
  EXPECT_TRUE(QFileInfo(objects + "/Renamed").isDir()) << "No keeps it";
  answer({{QStringLiteral("Confirm remove"), QMessageBox::Yes}});
  removeFolder(browser.get());
  EXPECT_FALSE(QFileInfo::exists(objects + "/Renamed"));
  EXPECT_TRUE(QFileInfo(kept).isFile());
  EXPECT_EQ(app()->messageBoxes.size(), 2) << "one question each time";
  EXPECT_FALSE(browser->sidebarUrls().contains(QUrl::fromLocalFile(objects + "/Renamed")));
  browser->setProperty("lastValidFolder", QUrl::fromLocalFile(objects));
  removeFolder(browser.get());
  EXPECT_TRUE(QFileInfo(objects).isDir()) << "never the sidebar folder";
  // The function refers to the local typed and is kept in a static, so it must be cleared before
  // the test ends.
  projectFilesExplorer::setTextQuestion(nullptr);
}

// The list's actions work on the file of the current row, also on a picture
// whose tool tip says why it is not shown.
TEST_F(BrowsersTest, FileActionsOfTheList)
{
  const QString folder = m_dir.filePath(QStringLiteral("list"));
  QByteArray huge = picture(Qt::cyan, "BMP", QSize(2, 2));
  const qint32 side = 30000;
  memcpy(huge.data() + 18, &side, 4);
  memcpy(huge.data() + 22, &side, 4);
  const QString files[] = {write(folder + "/Plan.dwg"), write(folder + "/huge.bmp", huge)};
  std::unique_ptr<projectFilesExplorer> browser(kvnBackstageView::createProjectFilesBrowserWidget(
    4, OD_T("Files"), OdString(), OdString(), OD_T("All files (*.*)|*.*||"), nullptr, {folder}));
  browser->resize(800, 600);
  browser->show();
  waitForFiles(browser.get(), 2);
  QStringList texts;
  for (QAction* action : browser->fileList()->actions())
    texts << action->text();
  EXPECT_EQ(texts, (QStringList{"Rename", "Delete", "Show Hidden Files", "Open Containing Folder"}));

  for (const QString& file : files)
  {
    SCOPED_TRACE(file.toStdString());
    makeCurrent(browser.get(), file);
    // The picture asked for, as the list does when it paints the row.
    browser->fileList()->currentIndex().data(Qt::DecorationRole);
    browser->updateFileInformation();
    EXPECT_TRUE(browser->fileInfoLabel->text().contains("<H2>" + QFileInfo(file).fileName() + "</H2>"));

    QStringList shown;
    // Keeps the URLs instead of calling D-Bus; true stops openContainingFolder from opening the
    // folder as a fallback.
    projectFilesExplorer::setFileManagerCall([&](const QStringList& uris) {
      shown = uris;
      return true;
    });
    openContainingFolder(browser->fileList());
    EXPECT_EQ(shown, QStringList{QUrl::fromLocalFile(file).toString()});
    // Cleared within the loop, because shown lives for just one pass.
    projectFilesExplorer::setFileManagerCall(nullptr);

    // The answer is prepared first, since removeSelectedFile asks before it deletes.
    answer({{QStringLiteral("Confirm remove"), QMessageBox::Yes}});
    removeSelectedFile(browser->fileList());
    EXPECT_FALSE(QFileInfo::exists(file));
  }
}

} // namespace
