// The file dialog proxies over real models: the side bar's names and its
// folder rule, the thumbnail proxy's filter, order and preview.
#include "OdqFileDialogProxies.h"

#include "OdqPropTestFiles.h"
#include "kvnBatchLister.h"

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

// The model over the folder once it has listed it (at most 5 s); its index.
bool listed(QFileSystemModel& files, const QString& folder, QModelIndex& root)
{
  bool loaded = false;
  QObject::connect(&files, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
  root = files.setRootPath(folder);
  const bool done = QTest::qWaitFor([&] { return loaded; }, 5000);
  QObject::disconnect(&files, &QFileSystemModel::directoryLoaded, nullptr, nullptr);
  return done;
}

TEST(FileDialogProxyTest, TheSideBarNamesProjectPlacesAndHidesPlacesBelowTheListedFolders)
{
  QStandardItemModel places;
  // The path is stored only under the tool tip role, so that is where the proxy has to find it for
  // its folder rule.
  auto add = [&](const QString& name, const QString& path) {
    auto* item = new QStandardItem(name);
    item->setData(path, Qt::ToolTipRole);
    places.appendRow(item);
  };
  // One id in two spellings: 36 characters with hyphens, and 32 once they are removed. Both must
  // be shown as the current project.
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  add(id, QStringLiteral("/work/proj"));
  add(QString(id).remove(QLatin1Char('-')), QStringLiteral("/work/proj/sub"));
  add(QStringLiteral("content_library"), QStringLiteral("/work/lib"));
  add(QStringLiteral("proj2"), QStringLiteral("/work/proj2"));
  // "/work/proj2" begins with the same characters as "/work/proj" but is no folder inside it, so a
  // bare prefix comparison would hide one place too many. The listed folder itself stays.
  SideBarUrlsFilterProxyModel proxy({QStringLiteral("/work/proj")}, 1);
  proxy.setSourceModel(&places);
  ASSERT_EQ(proxy.rowCount(), 3) << "the place below /work/proj is hidden, /work/proj2 is not below it";
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("Current Project"));
  EXPECT_EQ(proxy.index(1, 0).data().toString(), QStringLiteral("Content Library"));
  EXPECT_EQ(proxy.index(2, 0).data().toString(), QStringLiteral("proj2"));
  // With 0 as the second argument nothing is hidden, which brings back the row with the compact id
  // so that its name can be checked.
  SideBarUrlsFilterProxyModel open({QStringLiteral("/work/proj")}, 0);
  open.setSourceModel(&places);
  EXPECT_EQ(open.rowCount(), 4);
  EXPECT_EQ(open.index(1, 0).data().toString(), QStringLiteral("Current Project")) << "the compact form too";
}

TEST(FileDialogProxyTest, ThumbnailsLetWantedFilesThroughFoldersFirstWithAPreview)
{
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // The name starts with z so that sorting by name alone would put the folder last.
  QDir(tmp.path()).mkpath(QStringLiteral("zfolder"));
  ASSERT_TRUE(savePlainPicture(tmp.path() + QStringLiteral("/bark.PNG"), QSize(10, 10), Qt::green));
  // Two ways to fail: notes.txt has an unwanted ending, while broken.png passes the filter and
  // then cannot be decoded.
  for (const char* name : {"notes.txt", "broken.png"})
    ASSERT_TRUE(writeBytes(tmp.path() + QLatin1Char('/') + QLatin1String(name), "not a picture"));
  QFileSystemModel files;
  QModelIndex root;
  // QFileSystemModel lists in the background, so rows counted before it has finished could be
  // missing.
  ASSERT_TRUE(listed(files, tmp.path(), root));
  ThumbnailFilesFilterProxyModel proxy;
  proxy.setSourceModel(&files);
  proxy.setFilter(QStringLiteral("Pictures (*.png *.jpg)"));
  // The patterns between the brackets become endings without their star; the descriptive text is
  // dropped.
  EXPECT_EQ(proxy.fileEndings(), (QStringList{QStringLiteral(".png"), QStringLiteral(".jpg")}));
  // The file model is a tree, so rows are counted below the mapped folder. If the filter dropped
  // that folder the index would be invalid and the count would be of top-level rows.
  const QModelIndex shown = proxy.mapFromSource(root);
  QStringList names;
  for (int row = 0; row < proxy.rowCount(shown); ++row)
    names << proxy.index(row, 0, shown).data().toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("zfolder"), QStringLiteral("bark.PNG"), QStringLiteral("broken.png")}))
    << "folders first, the ending in any case, other files out";
  const QModelIndex bark = proxy.index(1, 0, shown);
  EXPECT_FALSE(proxy.data(bark, Qt::DecorationRole).value<QIcon>().isNull());
  // The preview travels inside the tool tip as a data URL, marked as jpg although the file is a
  // PNG.
  EXPECT_TRUE(proxy.data(bark, Qt::ToolTipRole).toString().contains(QStringLiteral("data:image/jpg;base64,")));
  const QModelIndex broken = proxy.index(2, 0, shown);
  EXPECT_FALSE(proxy.data(broken, Qt::ToolTipRole).toString().contains(QStringLiteral("base64")))
    << "a damaged picture gives no preview and no crash";
}

// A picture longer than 65535 pixels on a side is refused before a decode:
// no preview, no icon of its own.
TEST(FileDialogProxyTest, APicturePastTheBoundGivesNoPreview)
{
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // One pixel past the bound of 65535, and only one pixel high so that the picture stays small.
  ASSERT_TRUE(savePlainPicture(tmp.path() + QStringLiteral("/long.png"), QSize(65536, 1), Qt::green));
  QFileSystemModel files;
  QModelIndex root;
  ASSERT_TRUE(listed(files, tmp.path(), root));
  ThumbnailFilesFilterProxyModel proxy;
  proxy.setSourceModel(&files);
  proxy.setFilter(QStringLiteral("Pictures (*.png)"));
  const QModelIndex shown = proxy.mapFromSource(root);
  ASSERT_EQ(proxy.rowCount(shown), 1);
  const QModelIndex line = proxy.index(0, 0, shown);
  EXPECT_FALSE(proxy.data(line, Qt::ToolTipRole).toString().contains(QStringLiteral("base64")));
  // Without a picture the proxy hands on the file model's own icon, so the row is mapped back to
  // compare the two.
  EXPECT_EQ(proxy.data(line, Qt::DecorationRole), files.data(proxy.mapToSource(line), Qt::DecorationRole));
}

} // namespace

#include "OdqPropertyStrings.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaMethod>

namespace {

TEST(FileDialogSetUpTest, TheChoosersAreCompactListBrowsers)
{
  QFileDialog dialog;
  // The checks look up child widgets, which a native dialog does not offer, so this comes before
  // the set-up.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  setupFileDialogView(&dialog);
  EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), QStringLiteral("View Mode:"));
  ASSERT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
  EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->isEnabled());
  for (const char* name : {"toParentButton", "forwardButton", "backButton"})
  {
    QWidget* button = dialog.findChild<QWidget*>(QLatin1String(name));
    ASSERT_TRUE(button) << name;
    // The dialog is never shown, so isVisible would be false for any child; isHidden tells whether
    // the button itself was hidden.
    EXPECT_TRUE(button->isHidden()) << name;
  }
  auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isWrapping());
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  EXPECT_EQ(list->flow(), QListView::TopToBottom);
  EXPECT_EQ(list->itemAlignment(), Qt::AlignLeft);
}

TEST(FileDialogSetUpTest, NarrowSplitterPanesAreWidenedByAWholeFactor)
{
  // The smallest open pane sets one factor for the whole list, cut to a whole number: 150 / 50 + 1
  // = 4 turns 50 and 400 into 200 and 1600. For 200 it is 1.75, cut to 1, so nothing changes.
  const struct { QList<int> sizes; QList<int> widened; } cases[] = {
    {{100, 400}, {200, 800}},   // 150 / 100 + 1 = 2.5: factor 2
    {{50, 400}, {200, 1600}},   // factor 4
    {{200, 400}, {200, 400}},   // wide enough
    {{149, 300}, {298, 600}},
    {{0, 100}, {0, 200}},       // a closed pane: the smallest open one decides
    {{0, 400}, {0, 400}},
    {{0, 0}, {0, 0}},           // all closed: unchanged
    {{}, {}},
  };
  // QList::value gives 0 for a missing entry, so the message can be built for the empty list too.
  for (const auto& c : cases)
    EXPECT_EQ(widenedSplitterSizes(c.sizes), c.widened) << c.sizes.value(0) << "," << c.sizes.value(1);
}

TEST(PreviewFileDialogTest, TheCurrentFilesPictureShowsBesideTheListAndOtherFilesShowNothing)
{
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("bed.png"));
  // Twice as wide as high, so that the scaled size shows whether the proportions were kept.
  ASSERT_TRUE(savePlainPicture(picture, QSize(400, 200), Qt::blue));
  const QString text = dir.filePath(QStringLiteral("notes.txt"));
  ASSERT_TRUE(writeBytes(text, "plants"));

  PreviewFileDialog dialog(nullptr, QString(), dir.path());
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  ASSERT_TRUE(dialog.previewLabel());
  EXPECT_EQ(dialog.previewLabel()->parentWidget(), &dialog) << "beside the list";
  dialog.OnCurrentChanged(picture);
  const QPixmap shown = dialog.previewLabel()->pixmap(Qt::ReturnByValue);
  // 400 wide shrinks to 128, a factor of 0.32, and 200 high becomes 64.
  EXPECT_EQ(shown.size(), QSize(128, 64)) << "scaled into its frame";
  dialog.OnCurrentChanged(text);
  EXPECT_TRUE(dialog.previewLabel()->pixmap(Qt::ReturnByValue).isNull());
  // The picture is shown again first; otherwise the label would already be empty from the text
  // file and the folder check would prove nothing.
  dialog.OnCurrentChanged(picture);
  dialog.OnCurrentChanged(dir.path());
  EXPECT_TRUE(dialog.previewLabel()->pixmap(Qt::ReturnByValue).isNull()) << "a folder has no preview";

  // Its slot by signature, and the text holder's class.
  EXPECT_GE(dialog.metaObject()->indexOfSlot("OnCurrentChanged(QString)"), 0);
  // qt_metacast returns null for a name that is neither the class nor one of its bases.
  EXPECT_TRUE(dialog.qt_metacast("PreviewFileDialog"));
  EXPECT_TRUE(dialog.qt_metacast("QFileDialog"));
  OdqPropertyStrings strings;
  EXPECT_TRUE(strings.qt_metacast("OdqPropertyStrings"));
  EXPECT_STREQ(strings.metaObject()->superClass()->className(), "QObject");
}

} // namespace

namespace {

// The thumbnail proxy with its steps counted.
class CountingThumbnails : public ThumbnailFilesFilterProxyModel
{
public:
  // Mutable because lessThan is const and still has to count.
  mutable long long compares = 0;

protected:
  // Counts and then leaves the decision to the base class, so the order under test is unchanged.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
  {
    ++compares;
    return ThumbnailFilesFilterProxyModel::lessThan(left, right);
  }
};

} // namespace

// Over a folder of very many entries listed in batches the proxy sorts once
// the folder is read, not for every batch: its steps stay bounded per entry.
TEST(ThumbnailFilesFilterProxyModel, AFolderListedInBatchesIsSortedOnceWhenRead)
{
  kvnBatchLister source;
  CountingThumbnails proxy;
  proxy.setSourceModel(&source);
  kvnExpectSortedOnceWhenRead(source, proxy, 50, 1000);
  // A fatal failure inside a helper function ends only that helper, so the test has to ask for it
  // and stop by itself.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // Sorted by another column or order meanwhile: applied after the listing.
  source.addBatch(50000, 10);
  // Asked for while the new batch is still waiting for its end signal, so the order has to be
  // remembered until then.
  proxy.sort(0, Qt::DescendingOrder);
  // Ends the listing. The batch of ten from 50000 on runs up to entry050009, and the padded
  // numbers sort as text the way they do as numbers, so descending order puts that entry first.
  emit source.directoryLoaded(QStringLiteral("/huge"));
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("entry050009"));
}

