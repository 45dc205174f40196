// The representation file list: which rows show, their icons and names.
#include "xBlockDefFilterProxyModel.h"

#include "kvnClaimedPictures.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test fills a folder on disk, lists it through a real QFileSystemModel and the filter above
// it, and compares names and icon widths. The description cache behind the model lasts longer than
// one test, but its keys are absolute paths and each test has its own temporary folder, so entries
// of one test don't reach another.
class FilterModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_folder = m_dir.filePath(QStringLiteral("objects"));
    QDir().mkpath(m_folder + QStringLiteral("/Resources"));
    // The folder's name has a dot, to show what the display name does with it.
    QDir().mkpath(m_folder + QStringLiteral("/sub.folder"));
  }
  void file(const QString& name, const QByteArray& content = "x")
  {
    QFile f(m_folder + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  void picture(const QString& name, int width, QColor colour)
  {
    // The pictures are twice as wide as high and wider than 128 pixels, so an icon width of 128
    // can only come from scaling: 400 x 200 becomes 128 x 64.
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(m_folder + QLatin1Char('/') + name, "JPG"));
  }
  // The folder listed through the model; its index.
  QModelIndex listed(QFileSystemModel& files, xBlockDefFilterProxyModel& model)
  {
    // The spy is there before the root path is set, because the folder is read in another thread
    // and the signal could otherwise be missed.
    QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
    const QModelIndex root = files.setRootPath(m_folder);
    model.setSourceModel(&files);
    // With rows already present there may be no further signal to wait for, so the wait is only
    // for an empty folder, at most five seconds.
    if (files.rowCount(root) == 0)
    {
      EXPECT_TRUE(loaded.wait(5000));
    }
    return root;
  }
  // name -> (display text, icon width) of every row the model shows.
  QMap<QString, QPair<QString, int>> rows()
  {
    QFileSystemModel files;
    xBlockDefFilterProxyModel model;
    const QModelIndex root = listed(files, model);
    QMap<QString, QPair<QString, int>> result;
    // Mapping the root works only because the filter lets folders through; a rejected root would
    // map to an invalid index and the loop would run over the wrong level.
    const QModelIndex parent = model.mapFromSource(root);
    for (int row = 0; row < model.rowCount(parent); ++row)
    {
      const QModelIndex index = model.index(row, 0, parent);
      // The name is asked from the file model, since the filter's display text has lost its
      // extension or been replaced by the pack's name.
      const QString name = files.fileName(model.mapToSource(index));
      const QIcon icon = model.data(index, Qt::DecorationRole).value<QIcon>();
      const QList<QSize> sizes = icon.availableSizes();
      // An icon without sizes is entered as 0, which can't be taken for a thumbnail.
      result.insert(name, {model.data(index, Qt::DisplayRole).toString(), sizes.isEmpty() ? 0 : sizes.first().width()});
      EXPECT_EQ(model.data(index, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    return result;
  }

  QTemporaryDir m_dir;
  QString m_folder;
};

} // namespace

TEST_F(FilterModelTest, FoldersDrawingsAndJpegImagesWithThumbnailsAndPackNames)
{
  file(QStringLiteral("Tree.dwg"));
  picture(QStringLiteral("Tree.jpg"), 400, Qt::green);
  file(QStringLiteral("Bush.dwg"));
  picture(QStringLiteral("Bush.dwg.jpg"), 300, Qt::red);
  // The upper-case extension shows that the filter ignores case.
  file(QStringLiteral("Bare.DWG"));
  file(QStringLiteral("Plan.dxf"));
  // This file and the next two must not show: neither PNG, BMP nor a name without extension passes
  // the filter.
  file(QStringLiteral("leaf.png"));
  file(QStringLiteral("bark.bmp"));
  file(QStringLiteral("notes"));
  // The entry names only Tree.jpg, so Tree.dwg beside it keeps its own name.
  file(QStringLiteral("Resources/PakInfo.json"), R"([{"thumbnailName":"Tree.jpg","displayName":"Old oak"}])");

  const QMap<QString, QPair<QString, int>> shown = rows();
  // QMap gives its keys sorted by character code, so capitals come before small letters and
  // "sub.folder" is last.
  EXPECT_EQ(shown.keys(), QStringList({QStringLiteral("Bare.DWG"), QStringLiteral("Bush.dwg"), QStringLiteral("Bush.dwg.jpg"),
                                       QStringLiteral("Plan.dxf"), QStringLiteral("Resources"),
                                       QStringLiteral("Tree.dwg"), QStringLiteral("Tree.jpg"),
                                       QStringLiteral("sub.folder")}));
  EXPECT_EQ(shown.value(QStringLiteral("Tree.jpg")).first, QStringLiteral("Old oak"));
  EXPECT_EQ(shown.value(QStringLiteral("Tree.dwg")).first, QStringLiteral("Tree"));
  // The text is cut at the last dot, for folders as for files.
  EXPECT_EQ(shown.value(QStringLiteral("sub.folder")).first, QStringLiteral("sub"));
  EXPECT_EQ(shown.value(QStringLiteral("Tree.dwg")).second, 128) << "the picture of the same base name";
  EXPECT_EQ(shown.value(QStringLiteral("Bush.dwg")).second, 128) << "the picture named after the whole file name";
  EXPECT_EQ(shown.value(QStringLiteral("Tree.jpg")).second, 128);
  EXPECT_NE(shown.value(QStringLiteral("Bare.DWG")).second, 128) << "the file system's icon";
}

// Pictures are read within the bound: one claiming a huge size keeps the
// file system's icon, and its tool tip says why.
TEST_F(FilterModelTest, APictureClaimingAHugeSizeIsRefusedWithItsReasonInTheToolTip)
{
  // The data only claims its 100000 x 100000 pixels, so the refusal must come from the claimed
  // size, before any pixel is read.
  file(QStringLiteral("Huge.jpg"), kvnPngClaiming(100000, 100000));
  file(QStringLiteral("Pond.dwg"));
  file(QStringLiteral("Pond.jpg"), kvnPngClaiming(100000, 100000));
  EXPECT_NE(rows().value(QStringLiteral("Huge.jpg")).second, 128);
  QFileSystemModel files;
  xBlockDefFilterProxyModel model;
  // The returned root isn't needed here; the call is made to have the folder loaded and the filter
  // connected.
  listed(files, model);
  for (const char* name : {"Huge.jpg", "Pond.dwg"})
  {
    SCOPED_TRACE(name);
    const QModelIndex index = model.mapFromSource(files.index(m_folder + QLatin1Char('/') + QLatin1String(name)));
    // The icon has to be asked for first: only that request tries the picture and notes the
    // reason, which the tool tip then merely looks up. For Pond.dwg the reason comes from Pond.jpg
    // but is kept under the drawing's path.
    model.data(index, Qt::DecorationRole);
    EXPECT_EQ(model.data(index, Qt::ToolTipRole).toString().toStdString(),
              "The picture is not shown: the picture of 100000 x 100000 pixels is larger than 65535 pixels on a side.");
  }
}

TEST_F(FilterModelTest, ABrokenPackDescriptionNamesNothingAndANameWithoutDotShowsWhole)
{
  picture(QStringLiteral("Elm.jpg"), 200, Qt::blue);
  // Text that doesn't parse gives an empty array, so no file gets an entry and the names fall back
  // to the file names.
  file(QStringLiteral("Resources/PakInfo.json"), "{ broken");
  const QMap<QString, QPair<QString, int>> shown = rows();
  EXPECT_EQ(shown.value(QStringLiteral("Elm.jpg")).first, QStringLiteral("Elm"));
  EXPECT_EQ(shown.value(QStringLiteral("Resources")).first, QStringLiteral("Resources"));
}
