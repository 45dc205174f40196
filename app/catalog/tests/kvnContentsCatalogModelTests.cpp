// The catalog's nodes and item model: roles, the JSON form, rows added and
// removed (with what they do on disk), folder renames and thumbnails.
#include "kvnCatalogTestSupport.h"

#include "kvnClaimedPictures.h"
#include "kvnContentsCatalogModel.h"
#include "kvnFakeMaterialService.h"
#include "kvnImageChecks.h"
#include "kvnTestSupport.h"

#include <QBuffer>
#include <QJsonArray>

using namespace kvnCatalog;

namespace {

// Builds a category and, when a parent is given, links both directions: the child's parent pointer
// and the parent's list. Without a parent the node can serve as a root.
std::shared_ptr<kvnContentCategory> category(const QString& id, const QString& path, const QString& name,
                                             kvnIContentItem* parent = nullptr)
{
  auto node = std::make_shared<kvnContentCategory>();
  // The last three arguments are display name, description and image path. The name is used for
  // the first two, so indexForPath(), which compares descriptions, finds a category by its plain
  // name.
  node->assignFields(kCategory, id, path, QString(), name, name, QString());
  node->setParent(parent);
  if (parent)
    parent->appendChild(node);
  return node;
}

// Needs a parent, which is used without a check. The description becomes the name plus " text", so
// a test can tell whether a function reads the display name or the description: Oak is found as
// "Oak text".
std::shared_ptr<kvnContentItem> item(kvnIContentItem* parent, const QString& name, const QString& path = QString(),
                                     int type = kGeneralItem)
{
  auto node = std::make_shared<kvnContentItem>();
  node->assignFields(type, name, path, QString(), name, name + QStringLiteral(" text"), QString());
  node->setParent(parent);
  parent->appendChild(node);
  return node;
}

// The tree is Root, Plants, Oak. Root itself has no row: Plants is row 0 under the invalid index,
// and Oak is row 0 under Plants.
class ModelTest : public CatalogTest
{
protected:
  void SetUp() override
  {
    CatalogTest::SetUp();
    top = category(QStringLiteral("Root"), QString(), QStringLiteral("Root"));
    plants = category(QStringLiteral("Plants"), QStringLiteral("Plants"), QStringLiteral("Plants"), top.get());
    oak = item(plants.get(), QStringLiteral("Oak"), QStringLiteral("oak.dwg"), kDwg);
    // Nodes added with the helpers bypass the model's row signals, so tests that go on through the
    // model call setRoot() again after adding them.
    model.setRoot(top);
  }
  kvnContentsCatalogModel model;
  std::shared_ptr<kvnContentCategory> top, plants;
  std::shared_ptr<kvnContentItem> oak;
};

TEST_F(ModelTest, EveryRoleReadsAndWritesItsFieldWithOneSignalPerChange)
{
  const QModelIndex index = model.index(0, 0, model.index(0, 0));
  ASSERT_EQ(itemFromIndex(index), oak.get());
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.parent(index), model.index(0, 0));
  // A case pairs a role and a new value with a getter that reads the node directly, so a write is
  // checked on the node as well as through data(). The values differ from the present ones,
  // because setData() returns false for a value already there.
  const struct { int role; QVariant value; std::function<QVariant()> field; } cases[] = {
    {Qt::DisplayRole, QStringLiteral("Big oak"), [&] { return QVariant(oak->displayName()); }},
    {kvnContentsCatalogModel::TypeRole, int(kObject), [&] { return QVariant(oak->type()); }},
    {kvnContentsCatalogModel::ItemIdRole, QStringLiteral("id2"), [&] { return QVariant(oak->itemId()); }},
    {kvnContentsCatalogModel::DescriptionRole, QStringLiteral("%ROOT%/oak.dwg"), [&] { return QVariant(oak->description()); }},
    {kvnContentsCatalogModel::ImagePathRole, QStringLiteral("oak.png"), [&] { return QVariant(oak->imagePath()); }},
    {kvnContentsCatalogModel::ItemPathRole, QStringLiteral("trees/oak.dwg"), [&] { return QVariant(oak->itemPath()); }},
    {kvnContentsCatalogModel::ItemUrlRole, QStringLiteral("https://x/oak"), [&] { return QVariant(oak->itemUrl()); }},
    {kvnContentsCatalogModel::CanRenameRole, false, [&] { return QVariant(oak->canRename()); }},
    {kvnContentsCatalogModel::CanRemoveRole, false, [&] { return QVariant(oak->canRemove()); }},
  };
  QList<QVector<int>> changed;
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex&, const QModelIndex&, const QVector<int>& roles) { changed.append(roles); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    // Cleared before the write, so the count covers one case: one signal for the change and still
    // one after the same value is set again.
    changed.clear();
    EXPECT_TRUE(model.setData(index, c.value, c.role));
    EXPECT_EQ(c.field(), c.value);
    EXPECT_EQ(model.data(index, c.role), c.value);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0), QVector<int>{c.role});
    EXPECT_FALSE(model.setData(index, c.value, c.role));  // unchanged
    EXPECT_EQ(changed.size(), 1);
  }
  EXPECT_EQ(model.data(index, Qt::EditRole).toString(), QStringLiteral("Big oak"));
  // The loop left the description as "%ROOT%/oak.dwg". DescriptionRole returns that text as it is,
  // while the tool tip puts the absolute content root in place of %ROOT%.
  EXPECT_EQ(model.data(index, Qt::ToolTipRole).toString(), QDir(root).absolutePath() + QStringLiteral("/oak.dwg"));
  EXPECT_EQ(model.data(index, Qt::WhatsThisRole), model.data(index, Qt::ToolTipRole));
  // Role 265: a category's flag, plain false for an item.
  EXPECT_EQ(model.data(index, kvnContentsCatalogModel::CanAddRemoveItemsRole), QVariant(false));
  EXPECT_FALSE(model.setData(index, true, kvnContentsCatalogModel::CanAddRemoveItemsRole));
  // Plants is a category and has the flag, so the same role that Oak refused can be written here.
  EXPECT_TRUE(model.setData(model.index(0, 0), false, kvnContentsCatalogModel::CanAddRemoveItemsRole));
  EXPECT_FALSE(plants->canAddRemoveItems());
  EXPECT_FALSE(model.setData(QModelIndex(), QStringLiteral("x"), Qt::DisplayRole));
  EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
  // Qt::UserRole is 256, so this asks for role 356, which the model does not know; the answer is
  // an invalid QVariant.
  EXPECT_FALSE(model.data(index, Qt::UserRole + 100).isValid());
  EXPECT_EQ(model.columnCount(), 1);
  EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Catalog"), Qt::DisplayRole));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Catalog"));
}

TEST_F(ModelTest, AnEmptyModelHasNoRowsAndTheFilterTextNamesTheChildren)
{
  // No root has been set, which must give zero rows and an invalid index.
  kvnContentsCatalogModel empty;
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_FALSE(empty.index(0, 0).isValid());

  plants->assignFields(kCategory, QStringLiteral("Plants"), QStringLiteral("Plants"), QString(),
                       QStringLiteral("Plants"), QStringLiteral("Green"), QString());
  oak->assignFields(kDwg, QStringLiteral("Oak"), QString(), QString(), QStringLiteral("Oak"), QStringLiteral("Tree"),
                    QString());
  auto pine = item(plants.get(), QStringLiteral("Pine"));
  // item() gave Pine a description; it is emptied here to show that the separator stays.
  pine->assignFields(kGeneralItem, QStringLiteral("Pine"), QString(), QString(), QStringLiteral("Pine"), QString(),
                     QString());
  // The text is "name, description" of the node itself, followed by a line for each child. Plants
  // therefore also holds the words of Oak and Pine, which lets a filter keep a parent whose child
  // matches; Pine ends in a comma and a space.
  EXPECT_EQ(model.data(model.index(0, 0), kvnContentsCatalogModel::FilterTextRole).toString(),
            QStringLiteral("Plants, Green\nOak, Tree\nPine, "));
  // An item without children gives its own line, with no line break after it.
  EXPECT_EQ(model.data(model.index(0, 0, model.index(0, 0)), kvnContentsCatalogModel::FilterTextRole).toString(),
            QStringLiteral("Oak, Tree"));
}

TEST_F(ModelTest, TheJsonFormOfItemsCategoriesAndFolderCategories)
{
  const QJsonObject itemObject = oak->toJson();
  // QJsonObject returns its keys sorted, and capitals come before small letters, so Items is
  // first. An item writes the array too, though it is empty.
  EXPECT_EQ(itemObject.keys(), (QStringList{"Items", "canRemove", "canRename", "description", "displayName",
                                            "imagePath", "itemId", "itemPath", "itemType", "itemUrl"}));
  // The type is stored by name, not by number.
  EXPECT_EQ(itemObject.value("itemType").toString(), QStringLiteral("Dwg"));
  EXPECT_TRUE(itemObject.value("Items").toArray().isEmpty());
  const QJsonObject categoryObject = plants->toJson();
  EXPECT_TRUE(categoryObject.value("canAddRemoveSubCategories").toBool());
  EXPECT_TRUE(categoryObject.value("canAddRemoveItems").toBool());
  EXPECT_EQ(categoryObject.value("Items").toArray().size(), 1);
  // An existing absolute folder: its children come from disk, not the file.
  QDir().mkpath(root + QStringLiteral("/Plants"));
  plants->assignFields(kCategory, QStringLiteral("Plants"), root + QStringLiteral("/Plants"), QString(),
                       QStringLiteral("Plants"), QString(), QString());
  EXPECT_TRUE(plants->toJson().value("Items").toArray().isEmpty());
  EXPECT_EQ(typeName(9), QStringLiteral("GeneralItem"));
  // The lookup ignores case. A name that is no type, such as "Tree", falls back to kGeneralItem.
  EXPECT_EQ(typeFromName(QStringLiteral("material")), int(kMaterial));
  EXPECT_EQ(typeFromName(QStringLiteral("Tree")), int(kGeneralItem));
}

TEST_F(ModelTest, IndexForPathFollowsDescriptionsAndSkipsWhatMatchesNothing)
{
  const QModelIndex plantsIndex = model.index(0, 0);
  const QModelIndex oakIndex = model.index(0, 0, plantsIndex);
  // The path is followed part by part from the node reached so far. A part that matches nothing is
  // passed over: "Nothing/Plants" still reaches Plants, and "Plants/Nothing" stays there.
  // Backslashes count as slashes, a leading one is ignored, and case matters, so "plants" finds
  // nothing.
  const struct { const char* path; QModelIndex expected; } cases[] = {
    {"Plants", plantsIndex},
    {"Plants/Oak text", oakIndex},
    {"\\Plants\\Oak text", oakIndex},
    {"Plants/Nothing", plantsIndex},
    {"Nothing/Plants", plantsIndex},
    {"plants", QModelIndex()},
    {"", QModelIndex()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model.indexForPath(QString::fromLatin1(c.path)), c.expected) << c.path;
  // With a start index the path is read from that node, so the Plants part is left out.
  EXPECT_EQ(model.indexForPath(QStringLiteral("Oak text"), plantsIndex), oakIndex);
  // Nothing below Oak can match, and the result is invalid rather than the start index.
  EXPECT_FALSE(model.indexForPath(QStringLiteral("x"), oakIndex).isValid());
}

TEST_F(ModelTest, InsertedRowsAreNewCategoriesAndRemovingDeletesOnlyInsideTheLibrary)
{
  // The two new rows go in front, so Oak moves from row 0 to row 2.
  EXPECT_TRUE(model.insertRows(0, 2, model.index(0, 0)));
  ASSERT_EQ(plants->childCount(), 3);
  const QString first = plants->child(0)->itemId(), second = plants->child(1)->itemId();
  // A new id begins with the id of its parent, and two categories made in one call must still get
  // different ids.
  EXPECT_TRUE(first.startsWith(QStringLiteral("Plants/")));
  EXPECT_NE(first, second);
  EXPECT_EQ(plants->child(0)->displayName(), QStringLiteral("New Category"));
  // Row 2 is Oak, an item, and an item takes no rows.
  EXPECT_FALSE(model.insertRows(0, 1, model.index(2, 0, model.index(0, 0))));  // under an item

  // A folder of the library goes with its contents; one outside it only
  // leaves the tree, and so does the root itself.
  QTemporaryDir outside;
  const QString outsideFile = outside.path() + QStringLiteral("/keep.txt");
  touch(outsideFile);
  const QString inside = touch(QStringLiteral("Plants/Trees/oak.dwg"));
  // Plants is row 0 of the top level, so the four nodes made here are rows 1 to 4: a folder in the
  // library, one outside it, the library root itself, and an item.
  auto trees = category(QStringLiteral("t"), root + QStringLiteral("/Plants/Trees"), QStringLiteral("Trees"), top.get());
  auto away = category(QStringLiteral("a"), outside.path(), QStringLiteral("Away"), top.get());
  auto home = category(QStringLiteral("h"), root, QStringLiteral("Home"), top.get());
  // Its path is the relative name of a folder that exists in the library. Removing the entry must
  // leave that folder standing, as the last check shows.
  auto relative = item(top.get(), QStringLiteral("rel"), QStringLiteral("Plants"));
  model.setRoot(top);
  // Rows 1 to 5 would reach past the last row, 4. The call is refused as a whole, so the next one
  // still finds its four rows.
  EXPECT_FALSE(model.removeRows(1, 5));
  EXPECT_TRUE(model.removeRows(1, 4));
  EXPECT_EQ(top->childCount(), 1);
  EXPECT_FALSE(QFileInfo::exists(inside));
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Plants/Trees")));
  EXPECT_TRUE(QFileInfo::exists(outsideFile));
  // The parent folder stays although Trees inside it was deleted.
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Plants")));
}

TEST_F(ModelTest, RenamingAFolderCategoryRenamesItsFolderAndRefusesNamesLeavingIt)
{
  QDir().mkpath(root + QStringLiteral("/Lib/Old"));
  // Runs once with plain ids and once with the prefix of the user catalog. Both rounds use the
  // same folder, so the end of the loop has to give it back its old name.
  for (const bool user : {false, true}) {
    SCOPED_TRACE(user);
    const QString prefix = user ? QStringLiteral("UserContents/") : QString();
    auto lib = category(prefix + root + QStringLiteral("/Lib"), root + QStringLiteral("/Lib"), QStringLiteral("Lib"),
                        top.get());
    // The id is built without the prefix in both rounds. The prefix expected after the rename thus
    // comes from the id of the parent, lib.
    auto old = category(root + QStringLiteral("/Lib/Old"), root + QStringLiteral("/Lib/Old"), QStringLiteral("Old"),
                        lib.get());
    model.setRoot(top);
    // The second round appends another lib beside the first, so the node is looked up by its
    // pointer and not by a row number.
    const QModelIndex index = model.indexOfNode(old.get());
    // Setting the display name renames the folder on disk, and the node's path and id follow it.
    ASSERT_TRUE(model.setData(index, QStringLiteral("New"), Qt::DisplayRole));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Lib/New")).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Lib/Old")));
    EXPECT_EQ(old->itemPath(), root + QStringLiteral("/Lib/New"));
    EXPECT_EQ(old->itemId(), prefix + root + QStringLiteral("/Lib/New"));
    for (const char* bad : {"../Escaped", "a/b", "..", ""}) {
      // The three names with characters in them must be accepted by setData() while folder and
      // path stay as they are. For the empty name !*bad is true, so either result passes.
      EXPECT_TRUE(model.setData(index, QString::fromLatin1(bad), Qt::DisplayRole) || !*bad) << bad;
      EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Lib/New")).isDir()) << bad;
      // "../Escaped" seen from Lib would land directly in the root, so that is where the check
      // looks.
      EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Escaped"))) << bad;
      EXPECT_EQ(old->itemPath(), root + QStringLiteral("/Lib/New")) << bad;
    }
    // A name with a NUL inside would reach the file system cut short at it.
    model.setData(index, QString::fromLatin1("Cut\0Short", 9), Qt::DisplayRole);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Lib/New")).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Lib/Cut")));
    EXPECT_EQ(old->itemPath(), root + QStringLiteral("/Lib/New"));
    // Back for the second round.
    ASSERT_TRUE(model.setData(index, QStringLiteral("Old"), Qt::DisplayRole));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/Lib/Old")).isDir());
  }
}

// Returns the picture in the form an image path can hold directly, as a PNG data URI.
QString base64Picture(const QColor& colour)
{
  const QByteArray bytes = kvn::testing::encodedPicture(colour, QSize(20, 10), "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

TEST_F(ModelTest, ThumbnailsComeFromDataFilesDrawingPreviewsOrThePlaceholder)
{
  const QString absolute = picture(dir.path() + QStringLiteral("/elsewhere/blue.png"), QSize(40, 20), Qt::blue);
  picture(QStringLiteral("pics/green.png"), QSize(40, 20), Qt::green);
  const QString drawing = touch(QStringLiteral("plans/house.dwg"));
  QImage preview(64, 64, QImage::Format_RGB32);
  preview.fill(Qt::yellow);
  // The preview is filed under the full path, while the entry below names the drawing relative to
  // the library, so the path has to be resolved before the preview is found.
  kvnTestApplication::instance()->drawingPreviews.insert(drawing, preview);
  const struct { const char* name; QString imagePath; QString itemPath; QColor colour; } cases[] = {
    {"base64", base64Picture(Qt::red), QString(), Qt::red},
    {"absolute file", absolute, QString(), Qt::blue},
    {"relative file", QStringLiteral("pics/green.png"), QString(), Qt::green},
    {"drawing preview", QStringLiteral("plans/house.dwg"), QStringLiteral("plans/house.dwg"), Qt::yellow},
  };
  for (const auto& c : cases) {
    auto node = item(plants.get(), QString::fromLatin1(c.name));
    // Replaces the fields item() filled in; the image path is the last argument.
    node->assignFields(kImage, QString(), c.itemPath, QString(), QString::fromLatin1(c.name), QString(), c.imagePath);
    const QImage image = node->image();
    ASSERT_FALSE(image.isNull()) << c.name;
    // Small pictures are scaled up as well: 40 x 20 becomes 128 x 64.
    EXPECT_EQ(image.width(), 128) << c.name;
    // A single colour stays exact through PNG and scaling, so the pixel in the middle can be
    // compared without a tolerance.
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, image.height() / 2)), c.colour) << c.name;
  }
  // Bad data and nothing to show give the placeholder of the item's size.
  const QImage placeholder = placeholderImage(QStringLiteral("bad"), QSize(128, 128));
  for (const QString& imagePath : {QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("missing.png")}) {
    auto node = item(plants.get(), QStringLiteral("bad"));
    node->assignFields(kImage, QString(), QString(), QString(), QStringLiteral("bad"), QString(), imagePath);
    EXPECT_EQ(node->image(), placeholder) << imagePath.toStdString();
  }
  // Data claiming a huge size is refused before a decode, the reason warned.
  auto huge = item(plants.get(), QStringLiteral("huge"));
  huge->assignFields(kImage, QString(), QString(), QString(), QStringLiteral("bad"), QString(),
                     QStringLiteral("data:image/png;base64,") + QString::fromLatin1(kvnPngClaiming(100000, 100000).toBase64()));
  QImage shown;
  const QStringList warnings = kvn::testing::warningsOf([&] { shown = huge->image(); });
  EXPECT_EQ(shown, placeholder);
  // The warning names the entry by its display name and gives both the claimed size and the limit.
  EXPECT_EQ(warnings, QStringList(QStringLiteral("the picture of the catalog entry \"bad\" cannot be shown: the picture "
                                                 "of 100000 x 100000 pixels is larger than 65535 pixels on a side")));
  // A category without a picture shows none; one with data is 64 high.
  auto sub = category(QStringLiteral("s"), QString(), QStringLiteral("Sub"), plants.get());
  EXPECT_TRUE(sub->image().isNull());
  // After the first image() call found nothing, setting a path must still lead to a picture at the
  // next call.
  sub->setImagePath(base64Picture(Qt::red));
  EXPECT_EQ(sub->image().height(), 64);
}

// An entry whose picture in the library folder is an SVG or an icon holding a
// picture far larger than itself (inline or in a file beside it): nothing is
// shown, and the held picture is never decoded, for its size as for its
// pixels (a decoder reached by it says that it cannot be made).
TEST_F(ModelTest, APictureHoldingAPictureBeyondTheBoundIsNotDecoded)
{
  // 30000 is below the limit of 65535 pixels on a side, so the side length alone does not rule
  // this picture out. Decoded, it would be 900 million pixels, or 3.6 GB at four bytes each.
  const QByteArray held = kvnPngClaiming(30000, 30000);
  // Lies in the same folder as the SVG files, because the second case refers to it by its bare
  // name.
  touch(QStringLiteral("pics/bomb.png"), held);
  const struct { const char* name; const char* file; QByteArray bytes; } cases[] = {
    {"an SVG's inline PNG", "pics/inline.svg", kvnSvgLinking(kvnDataUri(held))},
    {"an SVG naming a PNG beside it", "pics/named.svg", kvnSvgLinking("bomb.png")},
    {"an icon's PNG entry", "pics/icon.ico", kvnIconHolding(held)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    touch(QString::fromLatin1(c.file), c.bytes);
    auto node = item(plants.get(), QString::fromLatin1(c.name));
    node->assignFields(kImage, QString(), QString(), QString(), QString::fromLatin1(c.name), QString(),
                       QString::fromLatin1(c.file));
    QImage shown;
    const QStringList warnings = kvn::testing::warningsOf([&] { shown = node->image(); });
    // The result is a null image, not the placeholder that bad data gives in the test before.
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // Starts as a valid size, so that an invalid one afterwards shows that loadScaledImage() has
    // reset it.
    QSize original(1, 1);
    EXPECT_TRUE(loadScaledImage(at(QString::fromLatin1(c.file)), QSize(128, 128), &original).isNull());
    EXPECT_FALSE(original.isValid());
  }
}

TEST_F(ModelTest, SetImageWritesAMissingThumbnailAndRefreshTouchesOnlyLoadedOnes)
{
  // Oak has a path but no image path, which is the state in which setImage() writes a thumbnail
  // file.
  oak->assignFields(kDwg, QStringLiteral("Oak"), QStringLiteral("trees/oak.dwg"), QString(), QStringLiteral("Oak"),
                    QString(), QString());
  QDir().mkpath(root + QStringLiteral("/trees"));
  QImage big(1024, 512, QImage::Format_RGB32);
  big.fill(Qt::cyan);
  oak->setImage(big);
  // The name is the item's path plus ".jpg", kept relative to the library as the item's path is.
  EXPECT_EQ(oak->imagePath(), QStringLiteral("trees/oak.dwg.jpg"));
  const QImage written(root + QStringLiteral("/trees/oak.dwg.jpg"));
  // The file is kept larger than the thumbnail: 1024 x 512 is stored as 512 x 256, and image()
  // shows it at 128 x 64.
  EXPECT_EQ(written.size(), QSize(512, 256));
  EXPECT_EQ(oak->image().size(), QSize(128, 64));

  auto other = item(plants.get(), QStringLiteral("Pine"));
  other->assignFields(kImage, QString(), QString(), QString(), QStringLiteral("Pine"), QString(),
                      picture(QStringLiteral("pine.png"), QSize(400, 400)));
  model.setRoot(top);
  model.setThumbnailSize(QSize(64, 64));
  // Oak's picture was loaded by image() above and is made again for the new size, 128 wide before
  // and 64 now. Pine has not been asked for its picture yet.
  model.refreshThumbnails();
  EXPECT_TRUE(other->cachedImage().isNull());  // never shown, not loaded
  EXPECT_EQ(oak->cachedImage().width(), 64);
  // The first request loads Pine at the size now set: 400 x 400 becomes 64 x 64.
  EXPECT_EQ(other->image().size(), QSize(64, 64));
}

// A picture longer than 65535 pixels on a side is refused before a decode;
// its size is still told.
TEST(ContentCatalogImages, APicturePastTheBoundIsNotDecoded)
{
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/long.png");
  // One pixel past the limit of 65535. With a height of 1 the test picture itself takes just 256
  // KB.
  QImage line(65536, 1, QImage::Format_RGB32);
  line.fill(Qt::green);
  ASSERT_TRUE(line.save(path));
  QSize original;
  EXPECT_TRUE(loadScaledImage(path, QSize(128, 128), &original).isNull());
  // The picture is refused, yet its size is reported, unlike the pictures held in an SVG or icon
  // above, where the size comes back invalid.
  EXPECT_EQ(original, QSize(65536, 1));
}

TEST(ContentCatalogImages, ScaledDecodingStaysCloseToAFullDecodeScaledSmoothly)
{
  QTemporaryDir dir;
  QImage image(2000, 1500, QImage::Format_RGB32);
  // The channels change at different rates and wrap around, which gives sharp edges as well as
  // slopes: red falls from 255 to 0 at x = 1792, since 1792 / 7 = 256.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x / 7) % 256, (y / 5) % 256, ((x + y) / 11) % 256));
  const QString path = dir.path() + QStringLiteral("/big.jpg");
  ASSERT_TRUE(image.save(path, "JPG", 90));
  const QImage fast = loadScaledImage(path, QSize(128, 128));
  const QImage full = QImage(path).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // 2000 x 1500 fits the box as 128 x 96. The sizes have to agree before the loop below reads both
  // pictures at the same places.
  ASSERT_EQ(fast.size(), full.size());
  double difference = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      difference += qAbs(qGray(fast.pixel(x, y)) - qGray(full.pixel(x, y)));
  // The mean grey difference per pixel, on a scale of 0 to 255. With 128 x 96 = 12288 pixels the
  // sum has to stay below 49152.
  EXPECT_LT(difference / (full.width() * full.height()), 4.0);
}

} // namespace

// An HDR picture is read through the material service; without it, or when
// the service cannot read it, its thumbnail stays empty.
TEST_F(ModelTest, HdrPicturesAreReadThroughTheMaterialService)
{
  // The file holds the single byte "x", so a picture shown for it has to come from the service and
  // not from the file.
  const QString hdr = touch(QStringLiteral("env/sky.hdr"));
  auto withoutService = item(plants.get(), QStringLiteral("sky"));
  withoutService->assignFields(kHDRImage, QString(), QString(), QString(), QStringLiteral("sky"), QString(), hdr);
  EXPECT_TRUE(withoutService->image().isNull()) << "Qt reads no HDR file";

  kvnFakeMaterialService materials;
  QImage sky(256, 128, QImage::Format_RGB32);
  sky.fill(Qt::cyan);
  // The fake finds its pictures by full path, the same text the items carry as image path.
  materials.pictures.insert(hdr, sky);
  const QString id = QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId());
  ASSERT_TRUE(kvnTestApplication::instance()->registerService(id, &materials));
  // A new item is used for each stage, because an item keeps the picture it has loaded.
  auto read = item(plants.get(), QStringLiteral("sky"));
  read->assignFields(kHDRImage, QString(), QString(), QString(), QStringLiteral("sky"), QString(), hdr);
  const QImage image = read->image();
  // From here on the service is registered but has no picture for this path.
  materials.pictures.clear();
  auto unreadable = item(plants.get(), QStringLiteral("sky"));
  unreadable->assignFields(kHDRImage, QString(), QString(), QString(), QStringLiteral("sky"), QString(), hdr);
  const QImage none = unreadable->image();
  // The service is a local object, so it is unregistered before the ASSERT below, which would
  // leave the test on failure with the registration still in place.
  kvnTestApplication::instance()->unregisterService(id, &materials);

  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 128) << "scaled to the thumbnail size, keeping its sides";
  // 256 x 128 is halved to 128 x 64.
  EXPECT_EQ(image.height(), 64);
  EXPECT_EQ(QColor(image.pixel(64, 32)), QColor(Qt::cyan));
  // Asked once for the item that was read and once for the unreadable one; the first item came
  // before the service was registered.
  EXPECT_EQ(materials.imagesAsked.count(hdr), 2);
  EXPECT_TRUE(none.isNull());
}
