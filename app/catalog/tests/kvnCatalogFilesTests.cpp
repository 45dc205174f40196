// The catalogs' files: built on first use from the library's folders, the
// language copies, forced rebuilds, the materials and viewer asset entries,
// and saving with a reload giving the same tree.
#include "kvnCatalogTestSupport.h"

#include "kvnCatalogFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

using namespace kvnCatalog;

namespace {

// An unreadable file fails the running test through EXPECT_TRUE but does not stop it: the parse
// then gets no bytes and returns an empty object. Two unreadable files would therefore compare
// equal, and only that recorded failure shows it.
QJsonObject readObject(const QString& path)
{
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Takes the direct children only, in array order. A child without an itemId adds an empty string,
// so positions in the list still match positions in "Items".
QStringList itemIds(const QJsonObject& object)
{
  QStringList ids;
  for (const QJsonValue& v : object.value("Items").toArray())
    ids << v.toObject().value("itemId").toString();
  return ids;
}

// Adds nothing to CatalogTest; the separate type gives these tests their own suite name in
// GoogleTest.
class FilesTest : public CatalogTest
{
};

TEST_F(FilesTest, FirstUseBuildsBothCatalogsFromTheSkeletonFolders)
{
  for (bool user : {false, true}) {
    SCOPED_TRACE(user);
    user ? rebuildUserCatalog(false) : rebuildSystemCatalog(false);
    const QString general = catalogGeneralFile(user), language = catalogLanguageFile(user);
    // The expected name is put together from the running machine's locale, for example
    // ContentsCatalog_en_US.json under en_US, so the test does not depend on one language.
    EXPECT_EQ(QFileInfo(language).fileName(),
              (user ? QStringLiteral("UserCatalog_") : QStringLiteral("ContentsCatalog_")) + QLocale::system().name() +
                QStringLiteral(".json"));
    ASSERT_TRUE(QFileInfo::exists(general));
    EXPECT_TRUE(pythonReadsJson(general));
    EXPECT_EQ(readObject(general), readObject(language));
    const QJsonObject top = readObject(general);
    EXPECT_EQ(top.value("itemId").toString(), QStringLiteral("Root"));
    const QString prefix = user ? QStringLiteral("UserContents/") : QString();
    // The order counts as well as the names: the checks below pick entries by position, 0 for the
    // materials, 1 for Backplates and 6 for Viewer Assets.
    EXPECT_EQ(itemIds(top), (QStringList{prefix + "MaterialsLibrary", prefix + "Backplates", prefix + "Environments",
                                         prefix + "IES", prefix + "Objects", prefix + "Models",
                                         prefix + "Viewer Assets"}));
    const QJsonArray items = top.value("Items").toArray();
    // The user catalog's folder entries are the user's; its materials are not.
    EXPECT_EQ(items.at(1).toObject().value("canRemove").toBool(), user);
    EXPECT_EQ(items.at(6).toObject().value("canAddRemoveItems").toBool(), user);
    EXPECT_FALSE(items.at(0).toObject().value("canRename").toBool());
    const QJsonArray materials = items.at(0).toObject().value("Items").toArray();
    EXPECT_EQ(materials.at(0).toObject().value("itemId").toString(), prefix + QStringLiteral("DbMaterials"));
    EXPECT_EQ(materials.at(1).toObject().value("itemPath").toString(),
              root + QLatin1Char('/') + prefix + QStringLiteral("Materials"));
    kvnContentsCatalogModel* model = user ? userCatalog() : systemCatalog();
    // The model works on the language copy, not the general file, so edits saved without a new
    // path belong to that copy.
    EXPECT_EQ(model->filePath(), language);
    EXPECT_EQ(model->rowCount(), 7);
  }
}

// The three cases share the same two files and run in sequence, each starting from what the one
// before left on disk.
TEST_F(FilesTest, OnlyOneFilePresentAndAForcedRebuildKeepTheLanguageFile)
{
  const QString general = catalogGeneralFile(false), language = catalogLanguageFile(false);
  // One category instead of the skeleton's seven, so a row count of 1 proves that this content was
  // loaded and not a freshly built tree.
  const QByteArray mine = R"({"displayName": "Root", "itemId": "Root", "Items": [{"itemType": "Category",
    "displayName": "Mine", "itemId": "Mine", "Items": []}]})";
  // Only the language file: loaded as it is, no general file made.
  touch(language, mine);
  QString kept;
  rebuildSystemCatalog(false, &kept);
  EXPECT_FALSE(QFileInfo::exists(general));
  EXPECT_EQ(systemCatalog()->rowCount(), 1);
  EXPECT_EQ(kept, language);
  // Forced: the general file is written again, the language file stays.
  rebuildSystemCatalog(true, &kept);
  EXPECT_TRUE(QFileInfo::exists(general));
  // Still 1 and not 7: the new general file holds the skeleton, but the model is loaded from the
  // language file that was kept.
  EXPECT_EQ(systemCatalog()->rowCount(), 1);
  EXPECT_EQ(kept, language);
  // Only the general file: copied to the language file and loaded.
  QFile::remove(language);
  touch(general, mine);
  rebuildSystemCatalog(false, &kept);
  // The string still held the language path from the forced call, so an empty result shows that
  // the rebuild resets it when no existing language file was kept.
  EXPECT_TRUE(kept.isEmpty());
  EXPECT_EQ(readObject(language), readObject(general));
  EXPECT_EQ(systemCatalog()->rowCount(), 1);
}

TEST_F(FilesTest, TheMaterialsEntryTakesTheGalleryDescriptionAndAPictureFallback)
{
  QJsonArray items;
  QMap<QString, QJsonObject> gallery;
  // Run before galleryInfo.json is written, this gives the defaults: the description "Library" and
  // no picture. Entry 1 is the materials folder, as entry 0 is DbMaterials.
  addMaterialsCategory(root + QStringLiteral("/Materials"), items, gallery);
  QJsonObject library = items.at(0).toObject().value("Items").toArray().at(1).toObject();
  EXPECT_EQ(library.value("description").toString(), QStringLiteral("Library"));
  EXPECT_EQ(library.value("imagePath").toString(), QString());

  // Each entry tries one rule. "C/x/Materials/Wood" is cut down to "Materials/Wood", the path
  // starting with a slash stays whole and so must not describe this library, the empty image calls
  // for the fallback picture, and the entry without a path is dropped.
  json(QStringLiteral("Materials/galleryInfo.json"),
       QJsonDocument(QJsonArray{QJsonObject{{"path", "/far/away/Materials"}, {"description", "none"}},
                                QJsonObject{{"path", "C/x/Materials/Wood"}, {"description", "Woods"}},
                                QJsonObject{{"path", "Materials"}, {"description", "All of them"}, {"image", ""}},
                                QJsonObject{{"description", "no path"}}}));
  touch(QStringLiteral("logo/Materials_sm.tga"));
  // Both containers are emptied so that items.at(0) and the gallery keys can only come from the
  // second call.
  items = QJsonArray();
  gallery.clear();
  addMaterialsCategory(root + QStringLiteral("/Materials"), items, gallery);
  // QMap returns its keys sorted, not in file order; the slash sorts before "M".
  EXPECT_EQ(gallery.keys(), (QStringList{"/far/away/Materials", "Materials", "Materials/Wood"}));
  EXPECT_EQ(gallery.value("Materials/Wood").value("path").toString(), QStringLiteral("Materials/Wood"));
  library = items.at(0).toObject().value("Items").toArray().at(1).toObject();
  EXPECT_EQ(library.value("description").toString(), QStringLiteral("All of them"));
  EXPECT_EQ(library.value("imagePath").toString(), QStringLiteral("logo/Materials_sm.tga"));
}

TEST_F(FilesTest, ViewerAssetsComeFromPakInfoOrFromSubFolders)
{
  json(QStringLiteral("Viewer Assets/Park/Resources/PakInfo.json"),
       QJsonDocument(QJsonArray{QJsonObject{{"pakFile", "park.pak"}, {"pakUrl", "https://x/park.pak"},
                                            {"thumbnailName", "bench.png"}, {"assetName", "Bench"},
                                            {"displayName", "Park bench"}}}));
  // With a PakInfo.json present the assets come from it alone, so this folder must not show up as
  // a second item under Park.
  QDir().mkpath(root + QStringLiteral("/Viewer Assets/Park/Ignored"));
  QDir().mkpath(root + QStringLiteral("/Viewer Assets/Empty"));
  QJsonArray items;
  addViewerAssetsCategory(root + QStringLiteral("/Viewer Assets"), items);
  const QJsonObject top = items.at(0).toObject();
  EXPECT_EQ(top.value("itemPath").toString(), QStringLiteral("Viewer Assets"));
  // Keyed by display name so that the checks do not depend on the order in which the folders were
  // listed.
  QMap<QString, QJsonObject> byName;
  for (const QJsonValue& v : top.value("Items").toArray())
    byName.insert(v.toObject().value("displayName").toString(), v.toObject());
  EXPECT_EQ(byName.keys(), (QStringList{"Empty", "Park"}));
  const QJsonArray assets = byName.value("Park").value("Items").toArray();
  ASSERT_EQ(assets.size(), 1);
  const QJsonObject bench = assets.at(0).toObject();
  // The pak file is looked for beside PakInfo.json in Resources, with the asset name after a
  // colon, while the thumbnail below is taken from Park itself.
  EXPECT_EQ(bench.value("itemPath").toString(), QStringLiteral("Viewer Assets/Park/Resources/park.pak:Bench"));
  EXPECT_EQ(bench.value("itemUrl").toString(), QStringLiteral("https://x/park.pak:Bench"));
  EXPECT_EQ(bench.value("imagePath").toString(), QStringLiteral("Viewer Assets/Park/bench.png"));
  EXPECT_FALSE(bench.contains("Items"));
  // The loaded tree keeps the asset, reachable through its web address.
  QJsonObject rootObject;
  buildCatalogSkeleton(rootObject, root);
  kvnContentsCatalogModel model;
  model.loadCatalog(json(QStringLiteral("cat.json"), QJsonDocument(rootObject)));
  const QModelIndex park = model.indexForPath(QStringLiteral("Viewer Assets/Park"));
  // Must stop here on failure: an invalid index stands for the root in Qt models, so rowCount
  // would count the top entries instead.
  ASSERT_TRUE(park.isValid());
  EXPECT_EQ(model.rowCount(park), 1);
}

TEST_F(FilesTest, SavingAndReloadingGivesTheSameTree)
{
  // The files have to exist before the rebuild, which fills the tree from what it finds in the
  // folders.
  touch(QStringLiteral("Objects/Benches/park.dwg"));
  touch(QStringLiteral("Materials/brick.jsinfo"), R"({"DisplayName": "Brick"})");
  rebuildSystemCatalog(false);
  kvnContentsCatalogModel* model = systemCatalog();
  // An added and renamed row has no folder behind it, so it can reach the second model only
  // through the saved file.
  ASSERT_TRUE(model->insertRows(0, 1));
  model->setData(model->index(0, 0), QStringLiteral("Mine"), Qt::DisplayRole);
  const QJsonObject before = model->root()->toJson();
  const QString copy = at(QStringLiteral("copy.json"));
  ASSERT_TRUE(model->saveCatalog(copy));
  // Saving under another path also moves the model to that path.
  EXPECT_EQ(model->filePath(), copy);
  EXPECT_TRUE(pythonReadsJson(copy));
  kvnContentsCatalogModel again;
  again.loadCatalog(copy);
  EXPECT_EQ(again.root()->toJson(), before);
  // The drawing's path in the tree leaves out the extension: Objects/Benches/park.dwg is found as
  // Objects/Benches/park.
  EXPECT_EQ(again.indexForPath(QStringLiteral("Objects/Benches/park")).data().toString(), QStringLiteral("park"));
  kvnContentsCatalogModel unsaved;
  // A model that never loaded a catalog has no path to fall back on, so saving without one reports
  // failure.
  EXPECT_FALSE(unsaved.saveCatalog());
}

} // namespace
