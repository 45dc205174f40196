// Reading catalog files and scanning library folders: which files become
// entries and which pictures their thumbnails, merging, folder categories,
// reachability, link loops and the drawing's materials.
#include "kvnCatalogTestSupport.h"
#include "IkvnDrawingIdentity.h"

#include "kvnCatalogFiles.h"
#include "kvnCatalogReader.h"
#include "kvnContentsCatalogModel.h"

#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"

#include "OdDbDictionary.h"
#include "OdDbServicesTestUtils.h"
#include "entities/OdDbMaterial.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <unistd.h>

using namespace kvnCatalog;

namespace {

// Builds one catalog entry as JSON. The name serves as the id too, and both flags are set to true,
// so a test that needs another id or absent flags has to change the object or build its own.
QJsonObject entry(const QString& type, const QString& name, const QString& path = QString(),
                  const QJsonArray& items = QJsonArray(), const QString& url = QString())
{
  QJsonObject object{{"itemType", type}, {"displayName", name}, {"itemId", name},  {"itemPath", path},
                     {"itemUrl", url},   {"canRename", true},   {"canRemove", true}};
  // A "Category" gets its Items array even when that is empty, while any other type gets one only
  // if there are items. The comparison is exact, so "category" counts as another type here.
  if (!items.isEmpty() || type == QLatin1String("Category"))
    object.insert("Items", items);
  return object;
}

// Wraps the items in a category called "Root". The name matters, because a catalog whose top entry
// is called something else loads without children.
QJsonDocument catalog(const QJsonArray& items)
{
  QJsonObject top = entry(QStringLiteral("Category"), QStringLiteral("Root"), QString(), items);
  return QJsonDocument(top);
}

// The names of a node's children, "/" after categories.
QStringList names(kvnIContentItem* node)
{
  // The slash follows the node's class, not its type number. A node of type kCategory that is no
  // category object is listed without one.
  QStringList list;
  for (const kvnContentItemPtr& child : node->children())
    list << child->displayName() + (contentCategory(child.get()) ? QStringLiteral("/") : QString());
  return list;
}

// Gives an empty pointer when no child has the name, so callers assert on the result before they
// use it.
kvnContentItemPtr childNamed(kvnIContentItem* node, const QString& name)
{
  const int row = node->indexOfChildByName(name);
  return row < 0 ? kvnContentItemPtr() : node->child(row);
}

class ReaderTest : public CatalogTest
{
protected:
  // Writes the document below the test root and loads it from there. The file name is part of the
  // test: a catalog in "UserContents/" is read as the user catalog. The result shares ownership,
  // so a tree held by a test outlives the next load.
  kvnContentItemPtr load(const QJsonDocument& document, const QString& file = QStringLiteral("cat.json"))
  {
    model.loadCatalog(json(file, document));
    return model.root();
  }
  kvnContentsCatalogModel model;
};

TEST_F(ReaderTest, ContentFilesAndTheirThumbnailsInAScannedFolderAndAFolderCategory)
{
  // The list mixes what is taken with what is passed over. "logo.dwg/inner.txt" makes logo.dwg a
  // directory, which still becomes a drawing entry. "chair.dwg.jpg", "house_skp.jpg", "Model.DWG",
  // "sky.xdr", "notes.txt" and the hidden file give no entry in Sub.
  for (const char* file : {"chair.dwg", "chair.dwg.jpg", "chair.jpg", "brick.jsinfo", "brick.png", "Photo.JPG",
                           "Model.DWG", "sky.hdr", "SKY2.HDR", "sky.xdr", "house_skp.jpg", "lamp.ies", "lamp.png",
                           "notes.txt", "logo.dwg/inner.txt", ".hidden.dwg", "table.kvnObj"})
    touch(QStringLiteral("Lib/Sub/") + QLatin1String(file));
  // Replaces the content written by the loop. The name comes from the JSON, but the description
  // there is a number and not a string, so the base name "brick" is used for it.
  touch(QStringLiteral("Lib/Sub/brick.jsinfo"), R"({"DisplayName_en_GB": "Red brick", "Description": 5})");
  touch(QStringLiteral("Lib/top.jpg"));
  touch(QStringLiteral("Lib/house_skp.jpg"));
  const QString lib = root + QStringLiteral("/Lib");
  kvnContentItemPtr top =
    load(catalog({entry(QStringLiteral("Category"), QStringLiteral("Lib"), lib,
                        {entry(QStringLiteral("Image"), QStringLiteral("ignored"), QStringLiteral("Lib/top.jpg"))})}));
  // Lib's path names an existing directory, so its children come from the disk and the entry
  // "ignored" in its Items is dropped.
  kvnContentItemPtr libNode = childNamed(top.get(), QStringLiteral("Lib"));
  ASSERT_TRUE(libNode);
  // The folder category's own files: "_skp.jpg" is kept there, and every
  // entry looks for its picture.
  EXPECT_EQ(names(libNode.get()), (QStringList{"house_skp", "Sub/", "top"}));
  EXPECT_EQ(childNamed(libNode.get(), "top")->imagePath(), lib + QStringLiteral("/top.jpg"));
  kvnContentItemPtr sub = childNamed(libNode.get(), QStringLiteral("Sub/").chopped(1));
  ASSERT_TRUE(sub);
  // The order follows the file names without regard to case, not the names shown: "Red brick"
  // comes first because its file is brick.jsinfo. Of the two chairs the first is the drawing and
  // the second the picture.
  EXPECT_EQ(names(sub.get()), (QStringList{"Red brick", "chair", "chair", "lamp", "logo", "Photo", "sky", "SKY2",
                                           "table"}));
  const QString d = lib + QStringLiteral("/Sub/");
  // The row is the position in the sorted list above, so a new file in the folder shifts the rows
  // after it. Pictures have no image of their own here, unlike "top" in the folder category.
  // "SKY2.HDR" in capitals is typed kImage, while "sky.hdr" is kHDRImage.
  const struct { int row; int type; QString image; QString description; } cases[] = {
    {0, kMaterial, d + "brick.png", "brick"},
    {1, kDwg, d + "chair.jpg", "chair"},
    {2, kImage, QString(), "chair"},
    {3, kIES, d + "lamp.png", "lamp"},
    {4, kDwg, QString(), "logo"},
    {5, kImage, QString(), "Photo"},
    {6, kHDRImage, QString(), "sky"},
    {7, kImage, QString(), "SKY2"},
    {8, kObject, QString(), "table"},
  };
  for (const auto& c : cases) {
    kvnContentItemPtr node = sub->child(c.row);
    EXPECT_EQ(node->type(), c.type) << c.row;
    EXPECT_EQ(node->imagePath(), c.image) << c.row;
    EXPECT_EQ(node->description(), c.description) << c.row;
    // Id and path agree because this catalog is not the user catalog; there the id would carry a
    // prefix.
    EXPECT_EQ(node->itemPath(), node->itemId()) << c.row;
    EXPECT_FALSE(node->canRename()) << c.row;
  }
  // Suffix case counts for some types and not for others: "Photo.JPG" is content, "Model.DWG" is
  // not. A PNG serves as a thumbnail but is no entry by itself.
  EXPECT_TRUE(isContentFile(d + "Photo.JPG"));
  EXPECT_FALSE(isContentFile(d + "brick.png"));
  EXPECT_FALSE(isContentFile(d + "Model.DWG"));
  EXPECT_FALSE(isContentFile(d + "sky.xdr"));
}

// In the user catalog every file a folder gives carries "UserContents/", the
// folder category's own files too; only the folder category's direct
// sub-folders keep the bare path.
TEST_F(ReaderTest, FolderEntriesOfTheUserCatalogCarryTheUserPrefix)
{
  // One file at each depth: in the folder category itself, in its direct sub-folder and one level
  // further down.
  for (const char* file : {"Lib/top.dwg", "Lib/Sub/chair.dwg", "Lib/Sub/Deep/lamp.ies"})
    touch(QLatin1String(file));
  const QString lib = root + QStringLiteral("/Lib");
  const QJsonDocument document = catalog({entry(QStringLiteral("Category"), QStringLiteral("Lib"), lib)});
  const struct
  {
    // The same document is loaded from two places. Only the directory of the catalog file differs,
    // so a difference in the ids can come from nothing else.
    const char* file;
    const char* prefix;
  } catalogs[] = {{"UserContents/u.json", "UserContents/"}, {"s.json", ""}};
  for (const auto& c : catalogs) {
    SCOPED_TRACE(c.file);
    kvnContentItemPtr libNode = childNamed(load(document, QLatin1String(c.file)).get(), QStringLiteral("Lib"));
    ASSERT_TRUE(libNode);
    kvnContentItemPtr sub = childNamed(libNode.get(), QStringLiteral("Sub"));
    ASSERT_TRUE(sub);
    kvnContentItemPtr deep = childNamed(sub.get(), QStringLiteral("Deep"));
    ASSERT_TRUE(deep);
    const QString prefix = QLatin1String(c.prefix);
    const struct
    {
      kvnContentItemPtr node;
      QString id;
    } nodes[] = {{childNamed(libNode.get(), QStringLiteral("top")), prefix + lib + QStringLiteral("/top.dwg")},
                 {sub, lib + QStringLiteral("/Sub")},
                 {childNamed(sub.get(), QStringLiteral("chair")), prefix + lib + QStringLiteral("/Sub/chair.dwg")},
                 {deep, prefix + lib + QStringLiteral("/Sub/Deep")},
                 {childNamed(deep.get(), QStringLiteral("lamp")), prefix + lib + QStringLiteral("/Sub/Deep/lamp.ies")}};
    for (const auto& n : nodes) {
      ASSERT_TRUE(n.node) << qPrintable(n.id);
      EXPECT_EQ(n.node->itemId(), n.id);
    }
  }
}

TEST_F(ReaderTest, JsonCategoriesMergeByNameAndItemsMustBeReachable)
{
  // The one file that exists. An entry counts as reachable when its path or its file URL leads
  // here, or when it has a web address.
  touch(QStringLiteral("a.dwg"));
  // The type is written in lower case on purpose. The entry keeps the type kCategory but is read
  // as a plain item, so "hidden" below it never shows up.
  QJsonObject lower = entry(QStringLiteral("category"), QStringLiteral("Lower"), QString(),
                            {entry(QStringLiteral("Dwg"), QStringLiteral("hidden"), QStringLiteral("a.dwg"))});
  kvnContentItemPtr top = load(catalog({
    entry(QStringLiteral("Category"), QStringLiteral("Trees"), QString(),
          {entry(QStringLiteral("Dwg"), QStringLiteral("A"), QStringLiteral("a.dwg"))}),
    entry(QStringLiteral("Category"), QStringLiteral("Trees"), QStringLiteral("other"),
          {entry(QStringLiteral("dwg"), QStringLiteral("B"), root + QStringLiteral("/a.dwg"))}),
    lower,
    entry(QStringLiteral("Material"), QStringLiteral("Gone"), QStringLiteral("gone.jsinfo")),
    entry(QStringLiteral("Asset"), QStringLiteral("Web"), QStringLiteral("gone.pak"), {}, QStringLiteral("HTTPS://x/y")),
    entry(QStringLiteral("Material"), QStringLiteral("Db"), QString(), {}, QString()),
    entry(QStringLiteral("Wood"), QStringLiteral("Local"), QString(), {}, QUrl::fromLocalFile(at("a.dwg")).toString()),
  }));
  top->child(0);
  // "Gone" is dropped because its file is missing, and "Db" because it has neither path nor URL.
  // "Web" stays through its address although its file is missing too, and the scheme may be in
  // capitals. "Local" stays through its file URL. The second "Trees" adds its item to the first.
  EXPECT_EQ(names(top.get()), (QStringList{"Trees/", "Lower", "Web", "Local"}));
  kvnContentItemPtr trees = top->child(0);
  EXPECT_EQ(names(trees.get()), (QStringList{"A", "B"}));
  EXPECT_EQ(trees->itemPath(), QString());  // the second entry's keys are ignored
  EXPECT_EQ(trees->child(1)->type(), int(kDwg));
  EXPECT_EQ(top->child(1)->type(), int(kCategory));
  EXPECT_EQ(top->child(1)->childCount(), 0);
  // "Wood" is no known type, so the entry falls back to the general one.
  EXPECT_EQ(top->child(3)->type(), int(kGeneralItem));
  // Flags the file leaves out read as false.
  QJsonObject bare{{"itemType", "Category"}, {"displayName", "Bare"}, {"Items", QJsonArray()}};
  top = load(catalog({bare}));
  kvnContentCategory* read = contentCategory(top->child(0).get());
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->canRename() || read->canRemove() || read->canAddRemoveItems() || read->canAddRemoveSubCategories());
}

TEST_F(ReaderTest, BrokenCatalogFilesLoadEmptyAndAreNeverWritten)
{
  // A catalog that is valid except for the name of its top entry, so the name alone must make it
  // load empty.
  QJsonObject notRoot = catalog({entry(QStringLiteral("Category"), QStringLiteral("A"))}).object();
  notRoot.insert("displayName", "Top");
  QJsonArray deep;
  QJsonObject nested = entry(QStringLiteral("Category"), QStringLiteral("leaf"));
  // Each round wraps the chain in one more category. With the leaf that makes 201 levels below
  // Root, the outermost called "199".
  for (int i = 0; i < 200; ++i)
    nested = entry(QStringLiteral("Category"), QString::number(i), QString(), {nested});
  const struct { const char* name; QByteArray bytes; int children; } cases[] = {
    {"not json", "{\"Items\": [", 0},
    {"no Items", "{\"displayName\": \"Root\"}", 0},
    {"not Root", QJsonDocument(notRoot).toJson(), 0},
    {"wrong types", R"({"displayName": "Root", "Items": [{"itemType": 5, "displayName": [1]}, 7]})", 0},
    {"deep", catalog({nested}).toJson(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is overwritten in each round, then loaded and read back. Equal bytes show that
    // loading has not repaired or rewritten it.
    const QString path = touch(QStringLiteral("broken.json"), c.bytes);
    model.loadCatalog(path);
    ASSERT_TRUE(model.root());
    EXPECT_EQ(model.root()->childCount(), c.children);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), c.bytes);
  }
  // The load before left one child in the model, so a count of 0 also shows that a missing file
  // replaces the old tree with an empty root.
  model.loadCatalog(at(QStringLiteral("missing.json")));
  EXPECT_EQ(model.root()->childCount(), 0);
  // The deep tree is cut at the bound.
  model.loadCatalog(touch(QStringLiteral("deep.json"), catalog({nested}).toJson()));
  int depth = 0;
  // Counts the steps from Root down the first children. The uncut chain would give 201, so the
  // test needs kMaxDepth to be smaller than that.
  for (kvnIContentItem* node = model.root().get(); node->childCount(); node = node->child(0).get())
    ++depth;
  EXPECT_EQ(depth, kvnCatalogLoad::kMaxDepth);
}

TEST_F(ReaderTest, ALinkLoopIsScannedOnceAndTheScanKeepsItsOrder)
{
  // Thirty folders with one drawing each. The number in the folder name is padded to two digits so
  // that name order equals number order; without the padding "f10" would sort before "f2".
  for (int i = 0; i < 30; ++i)
    touch(QStringLiteral("Lib/A/f%1/x%2.dwg").arg(i, 2, 10, QLatin1Char('0')).arg(i));
  ASSERT_EQ(symlink(at("Lib").toLocal8Bit().constData(), at("Lib/A/loop").toLocal8Bit().constData()), 0);
  // A second loop one level deeper, from f00 back to A, the folder that is being listed.
  ASSERT_EQ(symlink(at("Lib/A").toLocal8Bit().constData(), at("Lib/A/f00/up").toLocal8Bit().constData()), 0);
  kvnContentItemPtr top = load(catalog({entry(QStringLiteral("Category"), QStringLiteral("Lib"), at("Lib"))}));
  kvnContentItemPtr a = top->child(0)->child(0);
  ASSERT_EQ(a->childCount(), 30);  // "loop" leads back to Lib, already listed
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(a->child(i)->displayName(), QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0')));
    // For f00 this one child means that the link "up" was left out and the drawing kept.
    ASSERT_EQ(a->child(i)->childCount(), 1) << i;
  }
  // The scans ran on the bounded pool.
  EXPECT_GE(kvnCatalogLoad::lastPeakWorkers(), 1);
  // Read before the scan with a single thread below, so that the figure belongs to the scan on the
  // pool.
  EXPECT_LE(kvnCatalogLoad::lastPeakWorkers(), QThread::idealThreadCount());
  // One thread alone gives the same tree.
  kvnCatalogLoad::setScanThreads(ScanThreads::Single);
  kvnContentItemPtr single = load(catalog({entry(QStringLiteral("Category"), QStringLiteral("Lib"), at("Lib"))}));
  // The setting belongs to the class and not to the model, so it is put back for the tests that
  // run later in the same process.
  kvnCatalogLoad::setScanThreads(ScanThreads::Pool);
  // The model has dropped the first tree by now, but a still holds its part of it, so both
  // listings can be compared.
  EXPECT_EQ(names(single->child(0)->child(0).get()), names(a.get()));
}

TEST_F(ReaderTest, AReloadAskedForWhileALoadRunsStartsNoOther)
{
  const QString first = json(QStringLiteral("first.json"), catalog({entry(QStringLiteral("Category"), "First")}));
  const QString second = json(QStringLiteral("second.json"), catalog({entry(QStringLiteral("Category"), "Second")}));
  int resets = 0;
  bool asked = false;
  // The signal arrives in the middle of the first load, and the handler asks for the second file
  // from there. The flag is set before that call, so a nested reset would be counted but could not
  // start yet another load.
  QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [&]() {
    ++resets;
    if (!asked) {
      asked = true;
      model.loadCatalog(second);
    }
  });
  model.loadCatalog(first);
  EXPECT_TRUE(asked);
  // Has to be checked before the last load of the test, which resets the model again and raises
  // the count.
  EXPECT_EQ(resets, 1) << "no reset nested inside the running one";
  // The request made during the load is dropped, not queued: the model holds the first file until
  // someone asks again.
  EXPECT_EQ(names(model.root().get()), QStringList{"First/"});
  model.loadCatalog(second);
  EXPECT_EQ(names(model.root().get()), QStringList{"Second/"}) << "once the load ended, a reload runs";
}

// A material module that gives every material a record.
class Materials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // Each text is derived from the material's name, so a test can tell which record an entry was
  // filled from. "Brick" gives "thumbs/Brick.png".
  struct Record : IkvnAdvancedMaterialWrapper
  {
    QString name;
    QString displayName() const override { return name; }
    QString description() const override { return name + QStringLiteral(" text"); }
    QString thumbnailPath() const override { return QStringLiteral("thumbs/") + name + QStringLiteral(".png"); }
  };
  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  // No id is turned down for lack of a record, so a material absent from the catalog was left out
  // by the reader itself. The shared pointer returned owns the new record.
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& id) override
  {
    OdDbMaterialPtr material = id.safeOpenObject();
    auto* record = new Record;
    record->name = material->name().toQString();
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>(record);
  }
};

TEST_F(ReaderTest, TheUserCatalogListsTheDrawingsOwnMaterials)
{
  kvnTestApplication* app = kvnTestApplication::instance();
  kvnFakeConsole console;
  Materials materials;
  kvnFakeProjectManager projects;
  // Declared before the database so that it is destroyed after it; the database is created on the
  // services this scope provides.
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = odDbCreateDatabase(&runtime.services(), OdDb::kMetric);
  console.current = pDb.get();
  OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  // The drawing's own identifier. In the names below it stands before "_AcDbMaterial_" for a
  // material that belongs here, while "other" in that place marks one from another drawing.
  const QString dbId = kvnFindService<IkvnDrawingIdentity>()->databaseIdentifier(pDb, false).toQString();
  for (const QString& name : {QStringLiteral("Lawn"), QStringLiteral("Brick"),
                              QStringLiteral("other_AcDbMaterial_1F"), dbId + QStringLiteral("_AcDbMaterial_2")}) {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(name));
    dictionary->setAt(OdString::fromQString(name), material);
  }
  // The dictionary was opened for writing. Letting go of the pointer closes it before the catalog
  // load has to read the materials.
  dictionary.release();
  QJsonObject db = entry(QStringLiteral("Category"), QStringLiteral("Current"), QString());
  // entry() has used the name "Current" as the id. The category for the drawing's materials is
  // given this id instead.
  db.insert("itemId", "UserContents/DbMaterials");
  const QJsonDocument document = catalog({db});
  // Without all three services, and in the system catalog, nothing is listed.
  EXPECT_EQ(load(document, QStringLiteral("UserContents/u.json"))->child(0)->childCount(), 0);
  ASSERT_TRUE(app->registerService("kvn.IConsole", &console));
  ASSERT_TRUE(app->registerService("kvn.IPhysicsMaterials", &materials));
  ASSERT_TRUE(app->registerService("kvn.IProjMan", &projects));
  // All three services are registered now, so the list can be empty only because this file is not
  // the user catalog.
  EXPECT_EQ(load(document, QStringLiteral("s.json"))->child(0)->childCount(), 0);
  kvnContentItemPtr current = load(document, QStringLiteral("UserContents/u.json"))->child(0);
  // The drawing's own materials (its default ones too), not another drawing's.
  EXPECT_EQ(names(current.get()), (QStringList{"Brick", "ByBlock", "ByLayer", "Global", "Lawn",
                                               dbId + QStringLiteral("_AcDbMaterial_2")}));
  kvnContentItemPtr brick = current->child(0);
  EXPECT_EQ(brick->type(), int(kMaterial));
  EXPECT_TRUE(brick->itemId().startsWith(QStringLiteral("UserContents/")));
  EXPECT_TRUE(brick->itemId().contains(QStringLiteral("DbMaterial_")));
  // "UserContents/" has 13 characters, so the path is the id without that prefix.
  EXPECT_EQ(brick->itemPath(), brick->itemId().mid(13));
  EXPECT_EQ(brick->imagePath(), QStringLiteral("thumbs/Brick.png"));
  // The services are local objects of this test and must be taken out of the application before
  // they are destroyed.
  app->unregisterService("kvn.IProjMan", &projects);
  app->unregisterService("kvn.IPhysicsMaterials", &materials);
  app->unregisterService("kvn.IConsole", &console);

  // The first name carries "_AcDbMaterial_" behind another drawing's identifier and is foreign.
  // "Lawn" has no such part, and neither has the last name, which is not foreign even though the
  // identifier passed with it is "x".
  EXPECT_TRUE(isForeignMaterialName(QStringLiteral("other_AcDbMaterial_1F"), dbId, pDb.get()));
  EXPECT_FALSE(isForeignMaterialName(QStringLiteral("Lawn"), dbId, pDb.get()));
  EXPECT_FALSE(isForeignMaterialName(dbId + QStringLiteral("_Other_1"), QStringLiteral("x"), pDb.get()));
}

} // namespace

#include "kvnCatalogReaderTests.moc"
