// The core module's file-chooser filters: named by their class while the
// module is loaded, and the IES profile filter over a real folder.
#include "IESFilesFilterProxyModel.h"
#include "xBlockDefFilterProxyModel.h"

#include "kvnClaimedPictures.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"
#include "kvnProxyModelClasses.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Only the test that loads the module needs the platform; the profile filter tests below run
// without this fixture.
class FilterModelsModuleTest : public kvnModuleTest
{
protected:
  void SetUp() override { startPlatform(); }
  void TearDown() override { stopPlatform(); }
};

// A failed ASSERT in a helper leaves only the helper, and the calling test goes on. The single x
// makes a file that exists but cannot be decoded as a picture, which the broken.ies case uses.
void touch(const QString& path)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

// The folder's index once the model has listed it; invalid when it does not
// within ten seconds.
QModelIndex listed(QFileSystemModel& files, const QString& path)
{
  QEventLoop wait;
  bool loaded = false;
  // Connected before setRootPath, so that the signal cannot be missed. The model reads folders in
  // the background and reports through the event loop.
  QObject::connect(&files, &QFileSystemModel::directoryLoaded, [&]() {
    loaded = true;
    wait.quit();
  });
  // The timer ends the same loop but leaves loaded false, which is how a timeout is told from a
  // finished listing.
  QTimer::singleShot(10000, &wait, &QEventLoop::quit);
  // The index comes back at once, before the folder's entries are known; counting rows without the
  // wait could find none.
  const QModelIndex folder = files.setRootPath(path);
  wait.exec();
  return loaded ? folder : QModelIndex();
}

// No format is passed to save, so it is taken from the suffix of the path: the same helper writes
// png, jpg and bmp.
void image(const QString& path, int width, int height, const QColor& colour)
{
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(path));
}

} // namespace

TEST_F(FilterModelsModuleTest, LoadingTheCoreModuleNamesItsFiltersAndUnloadingForgetsThem)
{
  const QString xblock = QStringLiteral("xBlockDefFilterProxyModel");
  const QString ies = QStringLiteral("IESFilesFilterProxyModel");
  EXPECT_TRUE(kvnProxyModelClasses::attributeText(xblock).isEmpty());
  OdRxModulePtr module = loadModule(OD_T("kvnDbCore"));
  ASSERT_FALSE(module.isNull());
  for (const QString& name : {xblock, ies}) {
    const QString text = kvnProxyModelClasses::attributeText(name);
    ASSERT_FALSE(text.isEmpty()) << name.toStdString();
    // Owns the filter created below and deletes it at the end of each round, so no filter is left
    // when the module is unloaded.
    QObject parent;
    QAbstractProxyModel* filter = kvnProxyModelClasses::createProxy(text, &parent);
    ASSERT_NE(filter, nullptr) << name.toStdString();
    EXPECT_EQ(filter->parent(), &parent);
    EXPECT_EQ(QString::fromLatin1(filter->metaObject()->className()), name);
    // qt_metacast also answers for base classes by name, so this shows the filter derives from
    // QSortFilterProxyModel although createProxy returns the more general type.
    EXPECT_NE(filter->qt_metacast("QSortFilterProxyModel"), nullptr);
  }
  module = nullptr;
  unloadModules();
  EXPECT_TRUE(kvnProxyModelClasses::attributeText(xblock).isEmpty());
  EXPECT_TRUE(kvnProxyModelClasses::attributeText(ies).isEmpty());
}

// The picture beside a profile is read within the bound: one claiming a huge
// size gives no picture, and the profile's tool tip says why.
TEST(IESFilesFilterProxyModelTest, APictureClaimingAHugeSizeIsRefusedWithItsReasonInTheToolTip)
{
  QTemporaryDir dir;
  const QDir root(dir.path());
  touch(root.filePath(QStringLiteral("flood.ies")));
  // The picture shares the profile's base name; previewPicture is given the path of the profile
  // and finds the picture itself.
  kvn::testing::writeFile(root.filePath(QStringLiteral("flood.png")), kvnPngClaiming(100000, 100000));
  QString reason;
  EXPECT_TRUE(IESFilesFilterProxyModel::previewPicture(root.filePath(QStringLiteral("flood.ies")), &reason).isNull());
  EXPECT_EQ(reason.toStdString(), "the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side");

  QFileSystemModel files;
  ASSERT_TRUE(listed(files, dir.path()).isValid());
  IESFilesFilterProxyModel filter;
  filter.setSourceModel(&files);
  const QModelIndex index = filter.mapFromSource(files.index(root.filePath(QStringLiteral("flood.ies"))));
  // The icon is asked for and dropped; what counts is the tool tip read after it, which wraps the
  // same reason in a sentence.
  filter.data(index, Qt::DecorationRole);
  EXPECT_EQ(filter.data(index, Qt::ToolTipRole).toString().toStdString(),
            "The picture is not shown: the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side.");
}

TEST(IESFilesFilterProxyModelTest, ListsFoldersAndProfilesByNameWithTheirPictures)
{
  QTemporaryDir dir;
  const QDir root(dir.path());
  // Lamp.IES checks that the suffix is matched whatever its case, lamp.ies.bak and lamp.txt must
  // stay out, and lamp.v2.ies must lose only its last suffix.
  for (const char* name : {"Lamp.IES", "lamp.ies.bak", "lamp.txt", "lamp.v2.ies", "street.ies", "broken.ies"})
    touch(root.filePath(QLatin1String(name)));
  // A folder keeps its full name, dot included.
  ASSERT_TRUE(root.mkdir(QStringLiteral("my.folder")));
  // The full-name candidates come first; a first candidate that cannot be read gives no picture.
  image(root.filePath(QStringLiteral("Lamp.IES.png")), 64, 32, Qt::white);
  image(root.filePath(QStringLiteral("Lamp.jpg")), 8, 8, Qt::red);
  image(root.filePath(QStringLiteral("street.bmp")), 16, 16, Qt::green);
  // Not a picture, yet it comes before the readable broken.png, which must not be used in its
  // place.
  touch(root.filePath(QStringLiteral("broken.ies.jpg")));
  image(root.filePath(QStringLiteral("broken.png")), 8, 8, Qt::blue);

  QFileSystemModel files;
  const QModelIndex folder = listed(files, dir.path());
  ASSERT_TRUE(folder.isValid());
  IESFilesFilterProxyModel filter;
  filter.setSourceModel(&files);
  // Rows are counted below the folder's index in the filter, so the source index has to be mapped
  // first.
  const QModelIndex parent = filter.mapFromSource(folder);
  std::set<QString> shown;
  for (int r = 0; r < filter.rowCount(parent); ++r)
    shown.insert(filter.data(filter.index(r, 0, parent)).toString());
  EXPECT_EQ(shown, (std::set<QString>{QStringLiteral("Lamp"), QStringLiteral("lamp.v2"), QStringLiteral("street"),
                                      QStringLiteral("broken"), QStringLiteral("my.folder")}));

  const QImage lamp = IESFilesFilterProxyModel::previewPicture(root.filePath(QStringLiteral("Lamp.IES")));
  ASSERT_EQ(lamp.size(), QSize(128, 128));
  // The 64 x 32 source fills 128 x 128 without keeping its proportions; had they been kept, it
  // would cover 128 x 64 and miss this corner. White also tells Lamp.IES.png from the red
  // Lamp.jpg.
  EXPECT_EQ(lamp.pixelColor(127, 127), QColor(Qt::white)) << "stretched over the whole picture, from Lamp.IES.png";
  EXPECT_EQ(IESFilesFilterProxyModel::previewPicture(root.filePath(QStringLiteral("street.ies"))).pixelColor(5, 5),
            QColor(Qt::green));
  EXPECT_TRUE(IESFilesFilterProxyModel::previewPicture(root.filePath(QStringLiteral("broken.ies"))).isNull());
  // Nothing is named after lamp.v2, and the Lamp pictures must not be taken for it.
  EXPECT_TRUE(IESFilesFilterProxyModel::previewPicture(root.filePath(QStringLiteral("lamp.v2.ies"))).isNull());
  // A profile with a picture shows it as its icon; one without keeps the file model's.
  for (int r = 0; r < filter.rowCount(parent); ++r) {
    const QModelIndex index = filter.index(r, 0, parent);
    const QIcon icon = qvariant_cast<QIcon>(filter.data(index, Qt::DecorationRole));
    if (filter.data(index).toString() == QLatin1String("Lamp"))
    {
      // value(0) gives an invalid size when the icon has none, so an empty icon fails the
      // comparison instead of reading past the list.
      EXPECT_EQ(icon.availableSizes().value(0), QSize(128, 128));
    }
  }
}
