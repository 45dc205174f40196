// The item page over a small hand-made catalog: its short and full forms,
// the base folder and filter per type, what setting a path reads from the
// file it names, and the other values it takes or refuses.
#include "kvnCatalogPageTestSupport.h"
#include "kvnCatalogTestSupport.h"

#include "kvnCatalogPages.h"
#include "kvnContentsCatalogModel.h"
#include "kvnFileNames.h"
#include "kvnTestZip.h"

#include <QBuffer>
#include <QJsonObject>

using namespace kvnCatalog;

namespace {

// Fixture for the item page. The model holds a root with two categories that differ in their path:
// Plants has the relative path "Plants", Trees the absolute path of an existing directory. That
// difference decides between the full and the short page. A test adds an item, gives its index to
// a kvnCatalogItemPage, then fills the page or applies values to it and looks at the node itself.
class ItemPageTest : public CatalogTest
{
protected:
  void SetUp() override
  {
    CatalogTest::SetUp();
    auto top = std::make_shared<kvnContentCategory>();
    top->assignFields(kCategory, QStringLiteral("Root"), QString(), QString(), QStringLiteral("Root"),
                      QStringLiteral("Root"), QString());
    model.setRoot(top);
    plants = add(top.get(), kCategory, QStringLiteral("Plants"), QStringLiteral("Plants"));
    // The directory is made before Trees gets its path, so that the category names a folder that
    // exists on disk. The test of the short page relies on this.
    QDir().mkpath(at(QStringLiteral("Trees")));
    trees = add(top.get(), kCategory, QStringLiteral("Trees"), at(QStringLiteral("Trees")));
  }
  // Hangs a new node under parent and returns a borrowed pointer. The local shared pointer ends
  // here, so the node lives on through the parent's child list. Its id is the parent's id, a slash
  // and the name, as in "Root/Plants/rose"; two items of one name under one parent therefore get
  // equal ids.
  kvnIContentItem* add(kvnIContentItem* parent, int type, const QString& name, const QString& path,
                       const QString& image = QString())
  {
    // Both branches are converted to kvnContentItemPtr so that the conditional has a single type.
    kvnContentItemPtr node = type == kCategory ? kvnContentItemPtr(std::make_shared<kvnContentCategory>())
                                               : kvnContentItemPtr(std::make_shared<kvnContentItem>());
    contentItem(node.get())->assignFields(type, parent->itemId() + QLatin1Char('/') + name, path, QString(), name,
                                          name, image);
    contentItem(node.get())->setParent(parent);
    parent->appendChild(node);
    return node.get();
  }
  QModelIndex indexOf(kvnIContentItem* node) { return model.indexOfNode(node); }
  // pageXml drops the bool that fillItemPage returns, so a test judges a page by its XML alone.
  // Each call writes into a new buffer and shows the page's state at that moment.
  QString xmlOf(kvnCatalogItemPage& page)
  {
    return pageXml([&](OdPropContext& root) { return page.fillItemPage(root); });
  }

  kvnContentsCatalogModel model;
  // Borrowed from the tree under the model's root, valid as long as the model keeps that root.
  kvnIContentItem* plants = nullptr;
  kvnIContentItem* trees = nullptr;
};

TEST_F(ItemPageTest, ShortInAFolderCategoryFullElsewhereInItsOrder)
{
  picture(QStringLiteral("Plants/rose.png"));
  kvnIContentItem* rose =
    add(plants, kIES, QStringLiteral("rose"), QStringLiteral("Plants/rose.ies"), QStringLiteral("Plants/rose.png"));
  kvnCatalogItemPage full(&model, indexOf(rose));
  const QString xml = xmlOf(full);
  EXPECT_EQ(pageNames(xml), (QStringList{"ItemId", "ItemType", "ItemName", "ItemDesc", "ItemImage", "ItemImagePreview",
                                         "ItemPath", "ItemUrl", "ItemRename", "ItemRemove"}));
  // pageAttributes keeps the written order, so the comparison fails on a moved attribute as well
  // as on a wrong value. The base folder comes from the item's own path, "Plants/rose.ies" giving
  // root + "/Plants", and not from the IES type.
  const std::vector<std::pair<QString, QString>> path{{"Value", "Plants/rose.ies"},
                                                      {"Type", "filedialog"},
                                                      {"filters", "IES Files (*.ies)"},
                                                      {"VisibleName", "Item Path"},
                                                      {"basedir", root + "/Plants"}};
  EXPECT_EQ(pageAttributes(xml, "ItemPath"), path);
  EXPECT_EQ(pageValue(xml, "ItemId", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(pageValue(xml, "ItemType"), QStringLiteral("IES"));
  EXPECT_EQ(pageValue(xml, "ItemImage", "filters"),
            QStringLiteral("Image Files (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.tga)"));
  EXPECT_EQ(pageValue(xml, "ItemImagePreview"), root + QStringLiteral("/Plants/rose.png"));
  EXPECT_EQ(pageValue(xml, "ItemImagePreview", "ImageMaxHeight"), QStringLiteral("256"));
  EXPECT_EQ(pageValue(xml, "ItemRename"), QStringLiteral("true"));
  EXPECT_EQ(pageValue(xml, "ItemRename", "VisibleName"), QStringLiteral("Allow Rename"));

  // The parent category stands for a real directory, so the page shrinks to the name and the
  // description.
  kvnIContentItem* oak = add(trees, kImage, QStringLiteral("oak"), at(QStringLiteral("Trees/oak.png")));
  kvnCatalogItemPage inFolder(&model, indexOf(oak));
  EXPECT_EQ(pageNames(xmlOf(inFolder)), (QStringList{"ItemName", "ItemDesc"}));

  // Picture data in the image path: no file control, the preview still shown.
  kvnIContentItem* inline64 = add(plants, kImage, QStringLiteral("data"), QStringLiteral("Plants/data.png"),
                                  QStringLiteral("data:image/png;base64,AAAA"));
  kvnCatalogItemPage data(&model, indexOf(inline64));
  const QString dataXml = xmlOf(data);
  EXPECT_FALSE(pageNames(dataXml).contains(QStringLiteral("ItemImage")));
  EXPECT_EQ(pageValue(dataXml, "ItemImagePreview"), root + QStringLiteral("/data:image/png;base64,AAAA"));
}

// With an empty path the base folder is the directory of the type followed by "/.", for example
// root + "/Materials/." for a material. Once the path is "Materials/Wood/oak.jsinfo" it is that
// file's own directory, without the dot.
TEST_F(ItemPageTest, BaseFolderAndFilterFollowTheTypeUntilAPathIsSet)
{
  const struct
  {
    int type;
    const char* filter;
    const char* folder;
  } cases[] = {
    {kMaterial, "Material Files (*.jsinfo)", "/Materials/."},
    {kIES, "IES Files (*.ies)", "/IES/."},
    {kHDRImage, "HDR Image Files (*.xdr *.hdr)", "/Environments/."},
    {kImage, "Image Files (*.png *.jpg *.jpeg *.bmp *.tif *.tiff *.tga)", "/Backplates/."},
    {kObject, "xBlock Files (*.kvnObj)", "/Objects/."},
    {kAsset, "Asset Files (*.jpg)", "/Viewer Assets/."},
    {kDwg, "Drawing Document Files (*.dwg *.dxf)", "/Models/."},
    {kGeneralItem, "All Files (*.*)", "/."},
  };
  for (const auto& c : cases) {
    // Each round adds one more item called "new" with the same id. The index is looked up by node,
    // so the page still gets the item just made.
    kvnIContentItem* item = add(plants, c.type, QStringLiteral("new"), QString());
    kvnCatalogItemPage page(&model, indexOf(item));
    const QString xml = xmlOf(page);
    EXPECT_EQ(page.baseFolder(), root + QLatin1String(c.folder)) << c.filter;
    EXPECT_EQ(pageValue(xml, "ItemPath", "filters"), QLatin1String(c.filter));
    EXPECT_EQ(pageValue(xml, "ItemImage", "basedir"), root + QLatin1String(c.folder));
  }
  kvnIContentItem* placed = add(plants, kMaterial, QStringLiteral("placed"), QStringLiteral("Materials/Wood/oak.jsinfo"));
  kvnCatalogItemPage page(&model, indexOf(placed));
  // The XML is not needed here; the page is filled before baseFolder() is asked, in the same order
  // as in the loop.
  xmlOf(page);
  EXPECT_EQ(page.baseFolder(), root + QStringLiteral("/Materials/Wood"));
}

// The value is resolved against the page's base folder and stored relative to the catalog root. An
// IES item starts in "/IES/.", so "../Materials/birch.jsinfo" is stored as
// "Materials/birch.jsinfo". The suffix then sets the type. A material's name comes from its JSON
// and replaces "Old", while the other files fill in a name or description only where it was empty.
TEST_F(ItemPageTest, SettingThePathReadsTheFileItNames)
{
  // This file has no Description, so the row expects the base name "oak" as the description next
  // to the name "Oak planks".
  json(QStringLiteral("Materials/oak.jsinfo"), QJsonDocument(QJsonObject{{"DisplayName_en_GB", "Oak planks"}}));
  json(QStringLiteral("Materials/birch.jsinfo"),
       QJsonDocument(QJsonObject{{"DisplayName", "Birch"}, {"Description", "Silver birch"}}));
  touch(QStringLiteral("Materials/broken.jsinfo"), "{ not json");
  touch(QStringLiteral("Models/Tree.DWG"));
  touch(QStringLiteral("Models/plan.dwg"));
  // Shares its base name with plan.dwg and so becomes that drawing's image. Tree.DWG has no such
  // neighbour and its image stays empty.
  picture(QStringLiteral("Models/plan.jpg"));
  picture(QStringLiteral("Backplates/sky.png"));
  touch(QStringLiteral("Objects/bench.kvnObj"), kvnMakeTestZip({{"thumbnail.jpg", greenJpeg()}}));
  touch(QStringLiteral("Objects/broken.kvnObj"), "no zip at all");
  touch(QStringLiteral("Docs/notes.txt"));
  const struct
  {
    const char* what;
    // The type before the path is set. It also picks the folder the value starts from, which is
    // why several values begin with "../". The type expected afterwards is wantType.
    int type;
    const char* name;
    const char* value;  // relative: to the page's base folder
    const char* path;
    const char* wantName;
    const char* wantDesc;
    int wantType;
    const char* wantImage;
  } cases[] = {
    {"a material with the British name only", kMaterial, "", "oak.jsinfo", "Materials/oak.jsinfo", "Oak planks",
     "oak", kMaterial, ""},
    {"a material with both keys", kIES, "Old", "../Materials/birch.jsinfo", "Materials/birch.jsinfo", "Birch",
     "Silver birch", kMaterial, ""},
    {"a material file that is no JSON", kMaterial, "", "broken.jsinfo", "Materials/broken.jsinfo", "broken", "broken",
     kMaterial, ""},
    {"a drawing in capitals", kIES, "", "../Models/Tree.DWG", "Models/Tree.DWG", "Tree", "Tree", kDwg, ""},
    {"a drawing with a picture of its base name", kIES, "x", "../Models/plan.dwg", "Models/plan.dwg", "x", "x", kDwg,
     "Models/plan.jpg"},
    {"an image", kIES, "", "../Backplates/sky.png", "Backplates/sky.png", "sky", "sky", kImage, ""},
    {"a package with a thumbnail", kObject, "", "bench.kvnObj", "Objects/bench.kvnObj", "bench", "bench", kObject,
     "Objects/bench.kvnObj.jpg"},
    {"a package that is no archive", kObject, "", "broken.kvnObj", "Objects/broken.kvnObj", "broken", "broken", kObject,
     ""},
    {"a suffix no test knows", kIES, "n", "../Docs/notes.txt", "Docs/notes.txt", "n", "n", kIES, ""},
  };
  for (const auto& c : cases) {
    kvnIContentItem* item = add(plants, c.type, QLatin1String(c.name), QString());
    // Name and description start out equal, so one row shows for both whether an empty text is
    // filled in and a given one, such as "x", is kept.
    item->setDescription(QLatin1String(c.name));
    kvnCatalogItemPage page(&model, indexOf(item));
    xmlOf(page);
    OdPropSource::Action_t action = 0;
    // The path is accepted in every row, also for the broken files and for "notes.txt". That
    // unknown suffix leaves type, name and description as they were.
    EXPECT_TRUE(page.applyItemPageValue(OD_T("ItemPath"), OdString(c.value), action));
    EXPECT_EQ(action, 12) << c.what;
    EXPECT_EQ(item->itemPath(), QLatin1String(c.path)) << c.what;
    EXPECT_EQ(item->displayName(), QLatin1String(c.wantName)) << c.what;
    EXPECT_EQ(item->description(), QLatin1String(c.wantDesc)) << c.what;
    EXPECT_EQ(item->type(), c.wantType) << c.what;
    EXPECT_EQ(item->imagePath(), QLatin1String(c.wantImage)) << c.what;
  }
  // The thumbnail was unpacked from the archive to a file beside the package. Decoding it proves
  // that it is a real picture, since an image that fails to load has width 0.
  EXPECT_TRUE(QImage(at(QStringLiteral("Objects/bench.kvnObj.jpg")), "JPEG").width() == 16);
  // A package that cannot be unpacked must leave no picture file behind.
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("Objects/broken.kvnObj.jpg"))));
}

TEST_F(ItemPageTest, TypeImageFlagsAndRefusedNames)
{
  picture(QStringLiteral("Backplates/sky.png"));
  kvnIContentItem* item = add(plants, kIES, QStringLiteral("lamp"), QStringLiteral("IES/lamp.ies"));
  kvnCatalogItemPage page(&model, indexOf(item));
  OdStringArray choices;
  EXPECT_TRUE(page.itemTypeChoices(OD_T("ItemType"), choices));
  QStringList texts;
  for (const OdString& choice : choices)
    texts << choice.toQString();
  EXPECT_EQ(texts, (QStringList{"Material", "Object", "Image", "IES", "HDRImage", "Asset", "Dwg", "GeneralItem"}));
  // The list has to be emptied first, or the eight types from the call before would still be in
  // it. A property without choices also returns true and adds nothing.
  choices.clear();
  EXPECT_TRUE(page.itemTypeChoices(OD_T("ItemName"), choices));
  EXPECT_TRUE(choices.isEmpty());

  const struct
  {
    const char* name;
    const char* value;
    // Run after the value is applied. It captures item by reference and so reads the state the row
    // has just produced.
    std::function<bool()> holds;
  } cases[] = {
    {"ItemType", "hdrimage", [&] { return item->type() == kHDRImage; }},
    {"ItemType", "Shrub", [&] { return item->type() == kGeneralItem; }},
    {"ItemImage", "", [&] { return item->imagePath().isEmpty(); }},
    {"ItemRename", "false", [&] { return !item->canRename(); }},
    {"ItemRemove", "TRUE", [&] { return !item->canRemove(); }},
    {"ItemUrl", "https://example.org/lamp", [&] { return item->itemUrl() == QLatin1String("https://example.org/lamp"); }},
    {"ItemDesc", "A lamp", [&] { return item->description() == QLatin1String("A lamp"); }},
    {"Unknown", "x", [&] { return item->displayName() == QLatin1String("lamp"); }},
  };
  // The rows share one item and run in order, so a change stays for the rows after it. Type names
  // match in any case, "hdrimage" giving kHDRImage, and an unknown one such as "Shrub" becomes
  // kGeneralItem. An unknown property returns true and leaves the name alone.
  for (const auto& c : cases) {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(page.applyItemPageValue(OdString(c.name), OdString(c.value), action));
    EXPECT_TRUE(c.holds()) << c.name << " " << c.value;
  }
  OdPropSource::Action_t action = 0;
  // An absolute path below the catalog root is stored relative to it. The row with an empty
  // ItemImage has cleared the image before, so the value found must come from this call.
  page.applyItemPageValue(OD_T("ItemImage"), OdString::fromQString(at(QStringLiteral("Backplates/sky.png"))), action);
  EXPECT_EQ(item->imagePath(), QStringLiteral("Backplates/sky.png"));
  EXPECT_EQ(action, 12);

  // An empty name is refused with the reason on the page; so, in a folder
  // category, is a name that would leave the folder.
  page.applyItemPageValue(OD_T("ItemName"), OdString(), action);
  EXPECT_EQ(item->displayName(), QStringLiteral("lamp"));
  EXPECT_FALSE(pageValue(xmlOf(page), "NameRefused").isEmpty());
  // An accepted name also takes the earlier refusal off the page, as the missing NameRefused
  // property shows.
  page.applyItemPageValue(OD_T("ItemName"), OD_T("a/b"), action);
  EXPECT_EQ(item->displayName(), QStringLiteral("a/b")) << "a plain category makes no file of the name";
  EXPECT_FALSE(pageNames(xmlOf(page)).contains(QStringLiteral("NameRefused")));
  kvnIContentItem* oak = add(trees, kImage, QStringLiteral("oak"), at(QStringLiteral("Trees/oak.png")));
  kvnCatalogItemPage inFolder(&model, indexOf(oak));
  // One name climbs out of the folder, two contain a separator, and in the last one "\t" is a tab
  // character. The display name must still be "oak" after each of them.
  for (const char* bad : {"../up", "a\\b", "a/b", "tab\there"}) {
    inFolder.applyItemPageValue(OD_T("ItemName"), OdString(bad), action);
    EXPECT_EQ(oak->displayName(), QStringLiteral("oak")) << bad;
    EXPECT_FALSE(pageValue(xmlOf(inFolder), "NameRefused").isEmpty()) << bad;
  }
}

// A name not yet taken comes back unchanged. Otherwise a number after the last underscore is
// counted up, "Plan_7.dwg" giving "Plan_8.dwg"; without one, counting starts at 1, so "Site_A.dwg"
// gives "Site_A_1.dwg". Numbers already in use are passed over: "Oak_1.jpg" exists, so "Oak.jpg"
// gives "Oak_2.jpg".
TEST(FreeFileName, TakesTheNumberAfterTheLastUnderscore)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The files stay empty because only their names count. "README" and "Bed_3" cover names without
  // a suffix.
  for (const char* name : {"Oak.jpg", "Oak_1.jpg", "Site_A.dwg", "Plan_7.dwg", "README", "Bed_3"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const struct
  {
    const char* name;
    const char* free;
  } cases[] = {
    {"Pine.jpg", "Pine.jpg"},      {"Oak.jpg", "Oak_2.jpg"},   {"Site_A.dwg", "Site_A_1.dwg"},
    {"Plan_7.dwg", "Plan_8.dwg"}, {"README", "README_1"},      {"Bed_3", "Bed_4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(freeFileName(QLatin1String(c.name), dir.path()), QLatin1String(c.free)) << c.name;
}

} // namespace
