// The engine asset catalogues through the engine service: the built-in
// viewer materials with their compiled-in thumbnails, and the assets of the
// packs in folders the tests make, with broken and hostile catalogues.
#include "kvnEngineAssets.h"
#include "kvnEngineTestSupport.h"
#include "kvnViewerMaterials.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The resources of the main program, as it loads them (outside any namespace).
static void initThumbnails() { Q_INIT_RESOURCE(kvnViewerMaterialThumbnails); }

namespace {

// The four output lists of a catalogue query. The engine appends to them and returns the resulting
// length, so a second query on the same object would extend what the first one left.
struct Lists
{
  // Index i in each of the four describes the same asset.
  QStringList names, packs, displayNames, thumbnails;
  int materials(IkvnEngineRender* engine) { return engine->getAvailableMaterialAssets(names, packs, displayNames, thumbnails); }
  int components(IkvnEngineRender* engine)
  {
    return engine->getAvailableComponentAssets(names, packs, displayNames, thumbnails);
  }
  // One entry as "name|pack|display|thumbnail".
  QString entry(int i) const
  {
    // value() gives an empty string for an index out of range, so a short list shows up as an
    // empty field in the comparison instead of stopping the run. An asset with no texts at all
    // would read "|||".
    return QStringList{names.value(i), packs.value(i), displayNames.value(i), thumbnails.value(i)}.join('|');
  }
  // Comparing three sizes with the fourth is enough to show that they are equal; tests that go on
  // to read entries by index assert this first.
  bool parallel() const
  {
    return packs.size() == names.size() && displayNames.size() == names.size() && thumbnails.size() == names.size();
  }
};

// Each test gets a fresh temporary library, a material service pointing at it and the engine
// module registered as a service. Queries go through the service lookup, as they would from
// another module.
class EngineAssetsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The folder is only named here, not made. pack() creates it on demand, so a test without
    // packs also covers a library that is absent from the disk.
    materials.library = dir.filePath(QStringLiteral("library"));
    app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
    app()->registerService(QStringLiteral("kvn.IUnrealRender"), &module);
  }
  void TearDown() override
  {
    // The application was given the addresses of fixture members, so both registrations have to go
    // before the fixture is destroyed. They are undone in the reverse of the order in SetUp().
    app()->unregisterService(QStringLiteral("kvn.IUnrealRender"), &module);
    app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  IkvnEngineRender* engine() { return kvnFindService<IkvnEngineRender>(); }
  QString assets() const { return materials.library + QStringLiteral("/Viewer Assets"); }
  // A pack folder whose catalogue holds the bytes.
  QString pack(const QString& name, const QByteArray& catalogue)
  {
    // The pack folder itself is returned, not its Resources subfolder, because thumbnails are
    // expected directly under it: "tree.png" of Forest becomes ".../Forest/tree.png".
    const QString folder = assets() + QLatin1Char('/') + name;
    QDir().mkpath(folder + QStringLiteral("/Resources"));
    QFile file(folder + QStringLiteral("/Resources/PakInfo.json"));
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
    // used in a function that returns a QString.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when it leaves scope at the return, so the bytes are on disk before the
    // caller queries the engine.
    file.write(catalogue);
    return folder;
  }
  static QByteArray asset(const char* type, const char* name, const char* pak = "Trees.pak",
                          const char* thumbnail = "tree.png")
  {
    // The name is used twice: "Oak" gives the asset name "Oak" and the display name "Oak shown".
    // Values go in without JSON escaping, so a caller who wants one backslash in the parsed text
    // has to pass two.
    return QStringLiteral(R"({"pakFile":"%1","thumbnailName":"%2","assetName":"%3","assetType":"%4",)"
                          R"("displayName":"%3 shown","pakUrl":"https://example.invalid/x"})")
        .arg(QString::fromLatin1(pak), QString::fromLatin1(thumbnail), QString::fromLatin1(name),
             QString::fromLatin1(type))
        .toUtf8();
  }

  QTemporaryDir dir;
  FakeMaterials materials;
  // A member with a fixed lifetime, not a counted heap object: releasing a smart pointer to it
  // does not delete it.
  OdStaticRxObject<kvnTestEngineModule> module;
};

} // namespace

TEST_F(EngineAssetsTest, WithoutPacksTheMaterialsAreTheBuiltInOnesOnceEachAndNoComponent)
{
  Lists lists;
  // Fatal on a mismatch, because the entries read below depend on the full table being there.
  ASSERT_EQ(lists.materials(engine()), 74);
  ASSERT_TRUE(lists.parallel());
  EXPECT_EQ(lists.entry(0), QStringLiteral("M_Basic_Wall|Embedded|Basic Wall|:/viewer_materials_thumbnails/M_Basic_Wall.jpg"));
  // Positions 18 and 50 are checked because their display texts differ from the engine name by
  // more than the prefix and underscores.
  EXPECT_EQ(lists.entry(18), QStringLiteral("M_Water_Clean_100|Embedded|Water Clean x100|"
                                            ":/viewer_materials_thumbnails/M_Water_Clean_100.jpg"));
  EXPECT_EQ(lists.entry(50), QStringLiteral("MIC_Waterfall_Arc|Embedded|Waterfall Zid|"
                                            ":/viewer_materials_thumbnails/MIC_Waterfall_Arc.jpg"));
  EXPECT_EQ(lists.entry(73), QStringLiteral("M_Wood_Walnut|Embedded|Wood Walnut|:/viewer_materials_thumbnails/M_Wood_Walnut.jpg"));
  // The set drops duplicates, so it keeps the size 74 only if no name repeats.
  EXPECT_EQ(QSet<QString>(lists.names.begin(), lists.names.end()).size(), 74) << "no name twice";
  EXPECT_EQ(lists.packs.count(QStringLiteral("Embedded")), 74);
  Lists components;
  EXPECT_EQ(components.components(engine()), 0);
}

TEST_F(EngineAssetsTest, TheBuiltInThumbnailsAreCompiledInResources)
{
  // The other tests compare thumbnail paths as text; this one opens them, so the resource has to
  // be registered first.
  initThumbnails();
  Lists lists;
  lists.materials(engine());
  for (const QString& thumbnail : lists.thumbnails)
  {
    const QImage image(thumbnail);
    EXPECT_FALSE(image.isNull()) << thumbnail;
    // A null image has size 0 by 0, so a missing file fails here as well and the message names its
    // path.
    EXPECT_EQ(image.size(), QSize(128, 128)) << thumbnail;
  }
  // The loop shows that each material has an image; the count adds that the folder holds no image
  // without a material.
  EXPECT_EQ(QDir(QStringLiteral(":/viewer_materials_thumbnails")).entryList(QDir::Files).size(), 74);
}

TEST_F(EngineAssetsTest, APackAssetIsListedByTheCatalogueOfItsType)
{
  // Five entries, of which two are components and one is a material. "material" in lower case and
  // "Texture" match neither catalogue and must disappear from both.
  const QString forest = pack(QStringLiteral("Forest"), "[" + asset("StaticMesh", "Oak") + "," +
                                                            asset("Material", "Bark", "Trees.pak", "bark.png") + "," +
                                                            asset("SkeletalMesh", "Deer", "Animals.pak.pak", "deer.png") +
                                                            "," + asset("material", "Lower") + "," +
                                                            asset("Texture", "Leaves") + "]");
  Lists components;
  ASSERT_EQ(components.components(engine()), 2);
  ASSERT_TRUE(components.parallel());
  // Matches keep the order of the catalogue: Oak comes before Deer although Bark, which is
  // filtered out, stands between them.
  EXPECT_EQ(components.entry(0), QStringLiteral("Oak|Trees|Oak shown|") + forest + QStringLiteral("/tree.png"));
  EXPECT_EQ(components.entry(1), QStringLiteral("Deer|Animals|Deer shown|") + forest + QStringLiteral("/deer.png"))
      << "every .pak removed";
  Lists materials;
  // The 74 built-in materials come first and Bark follows, which makes 75 and puts the pack's
  // material at index 74.
  ASSERT_EQ(materials.materials(engine()), 75);
  EXPECT_EQ(materials.entry(74), QStringLiteral("Bark|Trees|Bark shown|") + forest + QStringLiteral("/bark.png"));
  EXPECT_FALSE(materials.names.contains(QStringLiteral("Lower"))) << "the type compares exactly";
  EXPECT_FALSE(components.names.contains(QStringLiteral("Lower")));
}

TEST_F(EngineAssetsTest, PacksAreVisitedInCaseInsensitiveOrderAndListsAreExtended)
{
  // The names are chosen to tell the orders apart: creation order would give C, B, A, and a
  // case-sensitive sort would put "Beta" first and give B, A, C.
  pack(QStringLiteral("charlie"), "[" + asset("StaticMesh", "C") + "]");
  pack(QStringLiteral("Beta"), "[" + asset("StaticMesh", "B") + "]");
  pack(QStringLiteral("alpha"), "[" + asset("StaticMesh", "A") + "]");
  Lists lists;
  lists.names << QStringLiteral("earlier");
  lists.packs << QStringLiteral("p");
  lists.displayNames << QStringLiteral("d");
  lists.thumbnails << QStringLiteral("t");
  // One element put in beforehand plus three packs gives 4: the service answers the length of the
  // list, not the number it added.
  EXPECT_EQ(lists.components(engine()), 4) << "the earlier element counts";
  EXPECT_EQ(lists.names, (QStringList{QStringLiteral("earlier"), QStringLiteral("A"), QStringLiteral("B"),
                                      QStringLiteral("C")}));
  EXPECT_TRUE(lists.parallel());
  Lists materials;
  materials.names << QStringLiteral("earlier");
  materials.packs << QStringLiteral("p");
  materials.displayNames << QStringLiteral("d");
  materials.thumbnails << QStringLiteral("t");
  // 1 + 74 = 75. The three packs hold meshes only and add nothing to the materials.
  EXPECT_EQ(materials.materials(engine()), 75);
  EXPECT_EQ(materials.names.first(), QStringLiteral("earlier"));
  EXPECT_EQ(materials.names.value(1), QStringLiteral("M_Basic_Wall"));
}

TEST_F(EngineAssetsTest, MissingKeysAndValuesOfAnotherTypeReadAsEmptyTexts)
{
  // The second entry has a number, an array, an object and a null where texts belong; none is
  // converted, so 7 does not become "7". The last three elements are not objects and are passed
  // over.
  const QString folder =
      pack(QStringLiteral("Sparse"), R"([{"assetType":"StaticMesh"},
        {"assetType":"StaticMesh","assetName":7,"displayName":["x"],"pakFile":{"a":1},"thumbnailName":null},
        "not an object", 12, [1, 2]])");
  Lists lists;
  ASSERT_EQ(lists.components(engine()), 2);
  // An empty thumbnail name is still joined to the folder, which leaves the folder with a trailing
  // slash. A refused name, by contrast, gives an empty path.
  EXPECT_EQ(lists.entry(0), QStringLiteral("|||") + folder + QLatin1Char('/'));
  EXPECT_EQ(lists.entry(1), QStringLiteral("|||") + folder + QLatin1Char('/'));
}

TEST_F(EngineAssetsTest, BrokenCataloguesListNothingAndTheOtherPacksStillCount)
{
  pack(QStringLiteral("a-text"), "this is not JSON");
  pack(QStringLiteral("b-object"), R"({"assetType":"StaticMesh","assetName":"Obj"})");
  // left(20) cuts the entry before the bracket is put in front, leaving an array whose first
  // object never closes.
  pack(QStringLiteral("c-truncated"), "[" + asset("StaticMesh", "Cut").left(20));
  pack(QStringLiteral("d-empty"), QByteArray());
  QByteArray large = "[" + asset("StaticMesh", "Large") + "]";
  // Trailing blanks are valid JSON, so the catalogue would parse; it is its size, the limit plus
  // the length of the entry, that rules it out.
  large.append(QByteArray(int(kMaxPackCatalogueSize), ' '));
  pack(QStringLiteral("e-large"), large);
  // A catalogue that is no file, and a pack with no catalogue at all.
  QDir().mkpath(assets() + QStringLiteral("/f-folder/Resources/PakInfo.json"));
  QDir().mkpath(assets() + QStringLiteral("/g-bare"));
  // Sorted after the broken packs, so it is reached only if none of them ends the walk.
  pack(QStringLiteral("h-good"), "[" + asset("StaticMesh", "Good") + "]");
  // A plain file in the asset folder is no pack.
  QFile stray(assets() + QStringLiteral("/stray.json"));
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write("[" + asset("StaticMesh", "Stray") + "]");
  // Closed by hand because the object stays in scope during the query; otherwise the bytes might
  // still be in its buffer.
  stray.close();
  Lists lists;
  EXPECT_EQ(lists.components(engine()), 1);
  EXPECT_EQ(lists.names, QStringList{QStringLiteral("Good")});
  Lists materials;
  EXPECT_EQ(materials.materials(engine()), 74);
}

TEST_F(EngineAssetsTest, NoEntryPointsOutsideItsPackFolder)
{
  // The two fields are treated differently. A thumbnail name with a separator loses its path but
  // the asset stays, even for "sub/dir.png", which lies below the pack. A pak name with a
  // separator drops the whole entry, so 7 entries leave 4.
  const QString folder = pack(QStringLiteral("Hostile"),
                              "[" + asset("StaticMesh", "UpThumb", "Ok.pak", "../../secret.png") + "," +
                                  asset("StaticMesh", "DeepThumb", "Ok.pak", "sub/dir.png") + "," +
                                  asset("StaticMesh", "BackThumb", "Ok.pak", R"(sub\\dir.png)") + "," +
                                  asset("StaticMesh", "UpPak", "../Other.pak") + "," +
                                  asset("StaticMesh", "SlashPak", "/etc/x.pak") + "," +
                                  asset("StaticMesh", "BackPak", R"(a\\b.pak)") + "," +
                                  asset("StaticMesh", "Fine", "Ok.pak", "fine.png") + "]");
  Lists lists;
  ASSERT_EQ(lists.components(engine()), 4);
  EXPECT_EQ(lists.names, (QStringList{QStringLiteral("UpThumb"), QStringLiteral("DeepThumb"),
                                      QStringLiteral("BackThumb"), QStringLiteral("Fine")}));
  EXPECT_EQ(lists.thumbnails, (QStringList{QString(), QString(), QString(), folder + QStringLiteral("/fine.png")}));
  for (const QString& p : lists.packs)
    EXPECT_EQ(p, QStringLiteral("Ok"));
}

TEST_F(EngineAssetsTest, WithoutTheMaterialServiceOnlyTheBuiltInMaterialsAndNoFolder)
{
  // The pack is on disk with one asset of each type, so the counts below show that it is not
  // looked for once the service is gone.
  pack(QStringLiteral("Forest"), "[" + asset("StaticMesh", "Oak") + "," + asset("Material", "Bark") + "]");
  app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
  Lists lists;
  EXPECT_EQ(lists.materials(engine()), 74);
  Lists components;
  EXPECT_EQ(components.components(engine()), 0);
  EXPECT_TRUE(engine()->assetsLibraryPath().isEmpty());
  // Put back so that TearDown() finds the registration it is about to remove.
  app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
}

TEST(PackCatalogue, TheReaderTakesOnlyAnArrayWithinTheSizeLimit)
{
  QStringList names, packs, displayNames, thumbnails;
  // Refers to the four lists above instead of copying them, so the results can be checked on the
  // originals.
  kvnAssetLists lists{names, packs, displayNames, thumbnails};
  const QByteArray one = R"([{"assetType":"Material","assetName":"M","pakFile":"P.pak","thumbnailName":"t.png"}])";
  // The folder is used only to build the thumbnail path here and need not exist. Unlike the
  // service, the reader answers how many entries this call added.
  EXPECT_EQ(readPackCatalogue(one, QStringLiteral("/packs/A"), &isMaterialAssetType, lists), 1);
  EXPECT_EQ(thumbnails, QStringList{QStringLiteral("/packs/A/t.png")});
  EXPECT_EQ(packs, QStringList{QStringLiteral("P")});
  // Same bytes, other type test: nothing is added, and the answer is 0 although the lists still
  // hold one entry from the call before.
  EXPECT_EQ(readPackCatalogue(one, QStringLiteral("/packs/A"), &isComponentAssetType, lists), 0);
  QByteArray padded = one;
  padded.append(QByteArray(int(kMaxPackCatalogueSize), ' '));
  EXPECT_EQ(readPackCatalogue(padded, QStringLiteral("/packs/A"), &isMaterialAssetType, lists), 0);
  EXPECT_EQ(readPackCatalogue("\"text\"", QStringLiteral("/packs/A"), &isMaterialAssetType, lists), 0);
  // The three refused calls left the lists as they were.
  EXPECT_EQ(names.size(), 1);
}
