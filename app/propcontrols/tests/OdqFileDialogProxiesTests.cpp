// The file dialog proxies over real models: the side bar's names and its
// folder rule, the thumbnail proxy's filter, order and preview.
#include "OdqFileDialogProxies.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

TEST(FileDialogProxyTest, TheSideBarNamesProjectPlacesAndHidesPlacesBelowTheListedFolders)
{
  QStandardItemModel places;
  auto add = [&](const QString& name, const QString& path) {
    auto* item = new QStandardItem(name);
    item->setData(path, Qt::ToolTipRole);
    places.appendRow(item);
  };
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  add(id, QStringLiteral("/work/proj"));
  add(QString(id).remove(QLatin1Char('-')), QStringLiteral("/work/proj/sub"));
  add(QStringLiteral("content_library"), QStringLiteral("/work/lib"));
  add(QStringLiteral("proj2"), QStringLiteral("/work/proj2"));
  SideBarUrlsFilterProxyModel proxy({QStringLiteral("/work/proj")}, 1);
  proxy.setSourceModel(&places);
  ASSERT_EQ(proxy.rowCount(), 3) << "the place below /work/proj is hidden, /work/proj2 is not below it";
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("Current Project"));
  EXPECT_EQ(proxy.index(1, 0).data().toString(), QStringLiteral("Content Library"));
  EXPECT_EQ(proxy.index(2, 0).data().toString(), QStringLiteral("proj2"));
  SideBarUrlsFilterProxyModel open({QStringLiteral("/work/proj")}, 0);
  open.setSourceModel(&places);
  EXPECT_EQ(open.rowCount(), 4);
  EXPECT_EQ(open.index(1, 0).data().toString(), QStringLiteral("Current Project")) << "the compact form too";
}

TEST(FileDialogProxyTest, ThumbnailsLetWantedFilesThroughFoldersFirstWithAPreview)
{
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QDir(tmp.path()).mkpath(QStringLiteral("zfolder"));
  QImage picture(10, 10, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(tmp.path() + QStringLiteral("/bark.PNG")));
  for (const char* name : {"notes.txt", "broken.png"})
  {
    QFile file(tmp.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
  }
  QFileSystemModel files;
  bool loaded = false;
  QObject::connect(&files, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
  const QModelIndex root = files.setRootPath(tmp.path());
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 5000));
  ThumbnailFilesFilterProxyModel proxy;
  proxy.setSourceModel(&files);
  proxy.setFilter(QStringLiteral("Pictures (*.png *.jpg)"));
  EXPECT_EQ(proxy.fileEndings(), (QStringList{QStringLiteral(".png"), QStringLiteral(".jpg")}));
  const QModelIndex shown = proxy.mapFromSource(root);
  QStringList names;
  for (int row = 0; row < proxy.rowCount(shown); ++row)
    names << proxy.index(row, 0, shown).data().toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("zfolder"), QStringLiteral("bark.PNG"), QStringLiteral("broken.png")}))
    << "folders first, the ending in any case, other files out";
  const QModelIndex bark = proxy.index(1, 0, shown);
  EXPECT_FALSE(proxy.data(bark, Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(proxy.data(bark, Qt::ToolTipRole).toString().contains(QStringLiteral("data:image/jpg;base64,")));
  const QModelIndex broken = proxy.index(2, 0, shown);
  EXPECT_FALSE(proxy.data(broken, Qt::ToolTipRole).toString().contains(QStringLiteral("base64")))
    << "a damaged picture gives no preview and no crash";
}

} // namespace
