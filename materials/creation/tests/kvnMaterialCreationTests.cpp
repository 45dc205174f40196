// Materials from plain descriptions: the template table and both columns of
// channel values as tables, reuse with and without overwrite, library
// materials, the "AUTO" mask and its place, texture recovery with its bounds,
// and creation without the project service.
#include "kvnMaterialCreation.h"
#include "kvnMaterialFiles.h"
#include "kvnMaterialService.h"

#include "kvnFakeConsole.h"
#include "kvnMaterialProjectTest.h"

#include <QImage>
#include <QJsonArray>

namespace
{
namespace creation = kvnMaterialCreation;
using Layer = kvnMaterialSurfaceLayer;

// Narrows through float just as the code under test does, so that expected and made channels can
// be compared with plain equality.
QJsonObject scalar(double v)
{
  return vectorChannelValue(float(v), float(v), float(v), 1.0f);
}

// A key that is missing or not an object gives an empty object rather than an error.
QJsonObject channel(const QJsonObject& layer, const char* name)
{
  return layer.value(QLatin1String(name)).toObject();
}

// The service as createMaterial uses it: the record operations, the library
// lookup, and an import that copies the library file's layers.
class Service : public IkvnPhysicsMaterialsModule
{
public:
  // The library files passed to the import, in call order; a test counts them to see that a later
  // lookup did not import again.
  QStringList imports;
  int galleryRefreshes = 0;
  kvnMaterialLibraryIndex index;

  OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly) const override
  {
    return kvnMaterialService::findSessionMaterialsByName(pDb, name, firstOnly, nullptr);
  }
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& id) override
  {
    return kvnMaterialService::getExtendedMaterial(id);
  }
  OdSharedPtr<IkvnAdvancedMaterialWrapper> createExtendedMaterial(OdSmartPtr<OdDbDatabase> pDb,
                                                                  const QString& name) override
  {
    return kvnMaterialService::createExtendedMaterial(pDb.get(), name, this);
  }
  QStringList findGalleryMaterial(const QString& name, bool partial, const QString& folder, bool fallback) const override
  {
    return const_cast<kvnMaterialLibraryIndex&>(index).findGalleryMaterial(kvnMaterialLibraryContentsPath(), name,
                                                                            partial, folder, fallback);
  }
  // Fills the material that createMaterial has already put into the drawing: the record is taken
  // by id, given the file's base layer and saved. The flags and the drawing are ignored, and
  // success is always reported.
  bool importyMaterialToProject(OdDbDatabase*, const QString& path, OdDbObjectId& id, bool, bool) const override
  {
    const_cast<Service*>(this)->imports << path;
    OdSharedPtr<IkvnAdvancedMaterialWrapper> record = kvnMaterialService::getExtendedMaterial(id);
    const kvnOdAdvancedMaterialWrapper file(path);
    record->setSurfaceLayer(0, file.surfaceLayer(0));
    // The file name without its last suffix becomes the display name: Gold_02.jsinfo gives
    // Gold_02, which the library test looks up again.
    record->setDisplayName(QFileInfo(path).completeBaseName());
    record->saveToDatabase();
    return true;
  }
  void invalidateSessionGallery() override { ++galleryRefreshes; }
};

class MaterialCreationTest : public kvnMaterialProjectTest
{
protected:
  OdDbObjectId create(const QString& name, const creation::PlainMaterial& values,
                      const creation::Options& options = creation::Options())
  {
    return creation::createMaterial(m_service, m_db.get(), name, values, options);
  }
  // Reads the layer by id through the service, not from the record createMaterial worked on. The
  // id must name a material, as the record is used without a null check.
  QJsonObject baseLayer(const OdDbObjectId& id) { return kvnMaterialService::getExtendedMaterial(id)->surfaceLayer(0); }
  // Draws 4 by 3 pixels: (0, 0) and (1, 0) in the corner colour, the other ten in the rest colour.
  // The top-left pixel is thus the mask key, and (3, 2) shows what happens to the rest.
  QString image(const QString& path, const QColor& corner, const QColor& rest)
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(rest);
    picture.setPixelColor(0, 0, corner);
    picture.setPixelColor(1, 0, corner);
    EXPECT_TRUE(picture.save(path));
    return path;
  }
  Service m_service;
};
} // namespace

TEST(MaterialCreationTemplates, TheCallersValuesChooseTheTemplateOfANewMaterial)
{
  // Grey has a lightness above 0 and black has 0, the only property of the specular colour that
  // the template rules look at.
  const QColor grey(32, 32, 32), black(0, 0, 0);
  const struct
  {
    const char* opacityMap;
    float opacity;
    double metalness;
    const char* specularMap;
    QColor specular;
    int type;
    const char* tags;
  } cases[] = {
    {"", 0.94f, 0, "", grey, 2, "Translucent"},
    {"", 0.96f, 0, "", grey, 0, "[ConfigurableMaterial]"},
    // Stored just below 0.95 in single precision.
    {"", 0.95f, 0, "", grey, 2, "Translucent"},
    {"", 1, 0.995, "", grey, 2, "Mirror"},
    {"", 1, 0.5, "", grey, 1, "[ConfigurableMaterialMetallic]"},
    {"", 1, 0.0005, "", grey, 0, "[ConfigurableMaterial]"},
    {"", 1, 0, "", black, 0, "[ConfigurableMaterialMatte]"},
    {"", 1, 0, "spec.png", black, 0, "[ConfigurableMaterial]"},
    {"mask.png", 0.5f, 0, "", grey, 0, "[ConfigurableMaterialFoliage]"},
    {"mask.png", 1, 0, "", black, 0, "[ConfigurableMaterialMatte]"},
  };
  for (const auto& c : cases)
  {
    const creation::Template chosen = creation::newMaterialTemplate(QLatin1String(c.opacityMap), c.opacity, c.metalness,
                                                                    QLatin1String(c.specularMap), c.specular);
    EXPECT_EQ(chosen.shaderType, c.type) << c.tags << " " << c.opacity << " " << c.metalness;
    EXPECT_EQ(chosen.shaderTags, QLatin1String(c.tags)) << c.opacity << " " << c.metalness;
  }
}

TEST(MaterialCreationChannels, NewAndFoundMaterialsTakeTheirOwnColumns)
{
  creation::PlainMaterial base;
  // All three colours start black, so a row without changes shows what black does in each column.
  base.diffuse = QColor(0, 0, 0);
  base.specular = QColor(0, 0, 0);
  base.emissive = QColor(0, 0, 0);
  // The stored layer a found material starts from. Each channel has its own number, so an expected
  // 0.7 can only be the old roughness kept.
  const QJsonObject old{{QStringLiteral("specularColor"), scalar(0.3)},
                        {QStringLiteral("roughness"), scalar(0.7)},
                        {QStringLiteral("clearcoat"), scalar(0.4)},
                        {QStringLiteral("metalness"), scalar(0.9)},
                        {QStringLiteral("emissiveColor"), scalar(0.6)}};
  struct Case
  {
    const char* what;
    std::function<void(creation::PlainMaterial&)> change;
    const char* key;
    // What newMaterialLayer gives, and what foundMaterialLayer gives when laid over the old
    // channels.
    QJsonObject made, found;
  };
  const QJsonObject none = defaultChannelValue();
  const QJsonObject white = colorChannelValue(QColor(255, 255, 255));
  // Rows that differ between the columns show the rules at work: a roughness of 0.005 is above the
  // 0.0001 limit of a new layer, but below the 0.01 limit of a found one, which keeps 0.7.
  const Case cases[] = {
    {"black colours", [](creation::PlainMaterial&) {}, "diffuseColor", white, colorChannelValue(QColor(0, 0, 0))},
    {"black specular", [](creation::PlainMaterial&) {}, "specularColor", white, scalar(0.3)},
    {"specular colour", [](creation::PlainMaterial& v) { v.specular = QColor(255, 0, 0); }, "specularColor",
     colorChannelValue(QColor(255, 0, 0)), vectorChannelValue(1, 0, 0, 0.2f)},
    {"small roughness", [](creation::PlainMaterial& v) { v.roughness = 0.005; }, "roughness", scalar(0.005),
     scalar(0.7)},
    {"tiny roughness", [](creation::PlainMaterial& v) { v.roughness = 0.00005; }, "roughness", none, scalar(0.7)},
    {"roughness", [](creation::PlainMaterial& v) { v.roughness = 0.5; }, "roughness", scalar(0.5), scalar(0.5)},
    {"mirror roughness",
     [](creation::PlainMaterial& v) {
       // Above 0.99 with the default opacity of 1, so the Mirror template is chosen and the new
       // layer drops the roughness of 0.5. A found layer takes no template and stores 0.5.
       v.metalness = 0.995;
       v.roughness = 0.5;
     },
     "roughness", none, scalar(0.5)},
    {"clearcoat", [](creation::PlainMaterial& v) { v.clearcoat = 0.005; }, "clearcoat", scalar(0.005), scalar(0.4)},
    {"metalness", [](creation::PlainMaterial& v) { v.metalness = 0.5; }, "metalness", scalar(0.5), scalar(0.9)},
    {"small metalness", [](creation::PlainMaterial& v) { v.metalness = 0.005; }, "metalness", none, scalar(0.9)},
    {"black emission", [](creation::PlainMaterial&) {}, "emissiveColor", none, scalar(0.6)},
    {"emission", [](creation::PlainMaterial& v) { v.emissive = QColor(255, 128, 0); }, "emissiveColor",
     colorChannelValue(QColor(255, 128, 0)), colorChannelValue(QColor(255, 128, 0))},
    {"opacity", [](creation::PlainMaterial& v) { v.opacity = 0.5f; }, "opacity", scalar(0.5), scalar(0.5)},
    {"scaled diffuse map",
     [](creation::PlainMaterial& v) {
       // The path is stored as passed: the layer functions do not make paths relative,
       // createMaterial does that before.
       v.diffuseMap = QStringLiteral("../Textures/oak.png");
       v.mapScale = QVector2D(2, 3);
       v.mapOffset = QVector2D(0.5f, 0.25f);
     },
     "diffuseColor", textureChannelValue(QStringLiteral("../Textures/oak.png"), QVector2D(2, 3), QVector2D(0.5f, 0.25f)),
     textureChannelValue(QStringLiteral("../Textures/oak.png"), QVector2D(2, 3), QVector2D(0.5f, 0.25f))},
    {"normal map as passed",
     [](creation::PlainMaterial& v) {
       // The scale of 2 by 3 must not reach the normal channel, which expects 1 by 1 in both
       // columns.
       v.normalMap = QStringLiteral("/abs/normal.png");
       v.mapScale = QVector2D(2, 3);
     },
     "normal", textureChannelValue(QStringLiteral("/abs/normal.png"), QVector2D(1, 1), QVector2D(0, 0)),
     textureChannelValue(QStringLiteral("/abs/normal.png"), QVector2D(1, 1), QVector2D(0, 0))},
    {"no normal map", [](creation::PlainMaterial&) {}, "normal", none, none},
  };
  for (const Case& c : cases)
  {
    creation::PlainMaterial values = base;
    c.change(values);
    // The new layer starts from an empty object, so whatever is read here was written by the call.
    EXPECT_EQ(channel(creation::newMaterialLayer(QJsonObject(), values), c.key), c.made) << c.what;
    EXPECT_EQ(channel(creation::foundMaterialLayer(old, values), c.key), c.found) << c.what;
  }
  // A found material keeps its template.
  creation::PlainMaterial metal = base;
  metal.metalness = 0.5;
  // A metalness of 0.5 would give shader type 1 in a new material; here type 3 has to stay and no
  // tags may be added.
  const QJsonObject found = creation::foundMaterialLayer(QJsonObject{{QStringLiteral("shaderType"), 3}}, metal);
  EXPECT_EQ(found.value(QStringLiteral("shaderType")).toInt(), 3);
  EXPECT_FALSE(found.contains(QStringLiteral("shaderTags")));
}

TEST_F(MaterialCreationTest, ANewMaterialNamesItsTexturesRelativeToTheModelsFolder)
{
  const QString oak = image(m_dir.filePath(QStringLiteral("loose/oak.png")), Qt::red, Qt::green);
  creation::PlainMaterial values;
  values.diffuseMap = oak;
  values.specular = QColor(32, 32, 32);
  values.roughness = 0.1;
  values.mapScale = QVector2D(2, 2);
  const OdDbObjectId id = create(QStringLiteral("Oak"), values);
  ASSERT_FALSE(id.isNull());
  const OdSharedPtr<IkvnAdvancedMaterialWrapper> record = kvnMaterialService::getExtendedMaterial(id);
  EXPECT_EQ(record->displayName(), QStringLiteral("Oak"));
  const QJsonObject layer = record->surfaceLayer(0);
  // Relative to the project's models folder.
  EXPECT_EQ(Layer::stringValue(channel(layer, "diffuseColor")), QStringLiteral("../../../loose/oak.png"));
  EXPECT_EQ(Layer::mapScale(channel(layer, "diffuseColor")), QVector2D(2, 2));
  EXPECT_EQ(layer.value(QStringLiteral("shaderTags")).toString(), QStringLiteral("[ConfigurableMaterial]"));
  EXPECT_FLOAT_EQ(Layer::scalarValue(channel(layer, "roughness")).x(), 0.1f);
  // Without a drawing the call ends before the service is asked, and the id is null.
  EXPECT_TRUE(creation::createMaterial(m_service, nullptr, QStringLiteral("x"), values, {}).isNull());
}

TEST_F(MaterialCreationTest, FoundMaterialsAreReusedAndOverwrittenOnlyWhenAsked)
{
  creation::PlainMaterial red;
  red.diffuse = QColor(200, 0, 0);
  red.specular = QColor(32, 32, 32);
  const OdDbObjectId id = create(QStringLiteral("Brick"), red);
  const QJsonObject stored = baseLayer(id);

  creation::PlainMaterial blue = red;
  blue.diffuse = QColor(0, 0, 200);
  creation::Options reuse;
  reuse.reuseExisting = true;
  EXPECT_EQ(create(QStringLiteral("Brick"), blue, reuse), id);
  // Blue was passed, but without overwriteExisting the found material is returned before its layer
  // is written.
  EXPECT_EQ(baseLayer(id), stored);
  EXPECT_EQ(kvnMaterialService::getExtendedMaterial(id)->displayName(), QStringLiteral("Brick"));

  reuse.overwriteExisting = true;
  EXPECT_EQ(create(QStringLiteral("Brick"), blue, reuse), id);
  // The z part is blue: 200 of 255 is about 0.784, while the first material had 0 there.
  EXPECT_NEAR(Layer::scalarValue(channel(baseLayer(id), "diffuseColor")).z(), 200 / 255.0, 1e-6);
  // Without reuse another material of the name is made.
  EXPECT_NE(create(QStringLiteral("Brick"), blue), id);
}

TEST_F(MaterialCreationTest, LibraryMaterialsOfTheNameAreImportedOnce)
{
  kvnOdAdvancedMaterialWrapper library;
  library.setJson(kvnJson(R"({"surface": [{"shaderType": 1, "shaderTags": "Gold",
                                            "diffuseColor": {"valueType": 1, "scalarValue": [1, 0.8, 0.2, 1]}}]})"));
  // The file is Gold_02 while the test asks for Gold, so the library lookup has to accept more
  // than the literal file name.
  const QString file = m_library + QStringLiteral("/Materials/Metals/Gold_02.jsinfo");
  QDir().mkpath(QFileInfo(file).absolutePath());
  ASSERT_TRUE(library.saveToFile(file));
  const QByteArray before = kvnReadMaterialFile(file);
  kvnFakeConsole console;
  // createMaterial refreshes the gallery only when the console's current drawing is the one
  // imported into.
  console.current = m_db.get();
  app()->registerService(QStringLiteral("kvn.IConsole"), &console);

  creation::PlainMaterial values;
  // Must not show up in the result: the imported layer keeps its green of 0.8, because
  // overwriteExisting is off.
  values.diffuse = QColor(10, 10, 10);
  creation::Options options;
  options.fromLibrary = true;
  options.reuseExisting = true;
  const OdDbObjectId id = create(QStringLiteral("Gold"), values, options);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(m_service.imports, QStringList{file});
  const QJsonObject layer = baseLayer(id);
  EXPECT_EQ(layer.value(QStringLiteral("shaderTags")).toString(), QStringLiteral("Gold"));
  EXPECT_FLOAT_EQ(Layer::scalarValue(channel(layer, "diffuseColor")).y(), 0.8f);
  EXPECT_GE(m_service.galleryRefreshes, 1);
  // The imported material is in the drawing's dictionary, so lookups by name find it.
  EXPECT_EQ(m_service.findSessionMaterialsByName(m_db.get(), QStringLiteral("Gold_02"), true).size(), 1u);
  options.partialLibraryMatch = false;
  // No library material of the name: a new one.
  EXPECT_NE(create(QStringLiteral("Unobtainium"), values, options), id);
  // Still the one import of Gold: the lookup for the unknown name came back empty and
  // createExtendedMaterial made the material.
  EXPECT_EQ(m_service.imports.size(), 1);
  EXPECT_EQ(kvnReadMaterialFile(file), before);
  // The console is a local of this test, so it leaves the service list before it goes out of
  // scope.
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
}

TEST_F(MaterialCreationTest, AutoOpacityMasksTheTopLeftColourBesideProjectTexturesOnly)
{
  const QString inProject = image(m_root + QStringLiteral("/Textures/guidD/leaf.png"), Qt::white, Qt::blue);
  const QString inLibrary = image(m_library + QStringLiteral("/Textures/fern.png"), Qt::white, Qt::blue);
  const struct
  {
    const char* spelling;
    QString diffuse, mask;
  } cases[] = {
    {"AUTO", inProject, inProject + QStringLiteral("_alpha.jpg")},
    {"auto", inLibrary, m_textures + QStringLiteral("/fern.png_alpha.jpg")},
    {"Auto", inProject, inProject + QStringLiteral("_alpha.jpg")},
  };
  for (const auto& c : cases)
  {
    // The first and third rows share a mask path; removing the file makes each row prove that its
    // own call wrote it.
    QFile::remove(c.mask);
    creation::PlainMaterial values;
    values.diffuseMap = c.diffuse;
    values.opacityMap = QLatin1String(c.spelling);
    values.specular = QColor(32, 32, 32);
    const OdDbObjectId id = create(QStringLiteral("Leaf"), values);
    const QImage mask(c.mask);
    ASSERT_FALSE(mask.isNull()) << c.spelling;
    // The corner was white, the key colour, and turns black. JPEG is lossy, so the test allows 40
    // grey levels around 0 and 255.
    EXPECT_LT(qGray(mask.pixel(0, 0)), 40) << c.spelling;
    EXPECT_GT(qGray(mask.pixel(3, 2)), 215) << c.spelling;
    const QJsonObject opacity = channel(baseLayer(id), "opacity");
    EXPECT_EQ(Layer::valueType(opacity), Layer::kTexture);
    // Stored relative to the models folder, so only the end of the path is compared.
    EXPECT_TRUE(Layer::stringValue(opacity).endsWith(QFileInfo(c.mask).fileName())) << c.spelling;
  }
  // The library is never written into.
  EXPECT_FALSE(QFileInfo::exists(inLibrary + QStringLiteral("_alpha.jpg")));
  // Without a diffuse map "AUTO" stays the opacity texture.
  creation::PlainMaterial bare;
  // There is no picture to make a mask from, so the text goes through as an ordinary path; being
  // relative, it is not changed by the step to the models folder.
  bare.opacityMap = QStringLiteral("AUTO");
  EXPECT_EQ(Layer::stringValue(channel(baseLayer(create(QStringLiteral("Bare"), bare)), "opacity")),
            QStringLiteral("AUTO"));
}

// Two library pictures of one name: each material its own mask in the
// project, the first picture again the mask made before.
TEST_F(MaterialCreationTest, AutoMasksOfPicturesOfOneNameStayApart)
{
  const QString first = image(m_library + QStringLiteral("/Textures/a/fern.png"), Qt::white, Qt::blue);
  // White throughout, so every pixel has the key colour and the whole mask is black: that is how
  // its content differs from the first mask.
  const QString second = image(m_library + QStringLiteral("/Textures/b/fern.png"), Qt::white, Qt::white);
  const struct
  {
    const char* name;
    QString diffuse, mask;
    // Read at pixel (3, 2), which has the rest colour of the picture: 255 where that differs from
    // the key, 0 where it is the same.
    int grayAtTheMiddle;
  } cases[] = {{"First", first, QStringLiteral("fern.png_alpha.jpg"), 255},
               {"Second", second, QStringLiteral("fern.png_alpha_1.jpg"), 0},
               {"First again", first, QStringLiteral("fern.png_alpha.jpg"), 255}};
  for (const auto& c : cases)
  {
    creation::PlainMaterial values;
    values.diffuseMap = c.diffuse;
    values.opacityMap = QStringLiteral("AUTO");
    values.specular = QColor(32, 32, 32);
    // Nothing is removed between the rows here. The second mask has to step aside to
    // fern.png_alpha_1.jpg, while the third has the content of the first and keeps its name.
    const QString opacity = Layer::stringValue(channel(baseLayer(create(QLatin1String(c.name), values)), "opacity"));
    EXPECT_EQ(QFileInfo(opacity).fileName(), c.mask) << c.name;
    const QImage mask(m_textures + QLatin1Char('/') + c.mask);
    ASSERT_FALSE(mask.isNull()) << c.name;
    EXPECT_NEAR(qGray(mask.pixel(3, 2)), c.grayAtTheMiddle, 40) << c.name;
  }
}

TEST_F(MaterialCreationTest, MissingTexturesAreRecoveredWithinBounds)
{
  const QString wood = kvnWriteMaterialFile(m_dir.filePath(QStringLiteral("gone/wood.jpg")), "wood");
  const QString deep = kvnWriteMaterialFile(m_dir.filePath(QStringLiteral("gone/a/b/bark.jpg")), "bark");
  const QString textured = kvnWriteMaterialFile(m_root + QStringLiteral("/Textures/guidD/moss.jpg"), "moss");
  const struct
  {
    QString given, expected;
  } cases[] = {
    // The folder is gone: climb to the one that is there.
    {m_dir.filePath(QStringLiteral("gone/Textures/old/wood.jpg")), wood},
    // The folder is there, the file lies below it.
    {m_dir.filePath(QStringLiteral("gone/bark.jpg")), deep},
    // Not below the folder: the project's Textures.
    {m_dir.filePath(QStringLiteral("site/moss.jpg")), textured},
    {m_dir.filePath(QStringLiteral("gone/nothing.jpg")), m_dir.filePath(QStringLiteral("gone/nothing.jpg"))},
    {wood, wood},
    {QString(), QString()},
  };
  for (const auto& c : cases)
  {
    QString path = c.given;
    // The path is changed only on success, so the rows for a file found nowhere, an existing file
    // and an empty path expect their input back.
    creation::recoverMissingTexturePath(path);
    EXPECT_EQ(path, c.expected) << c.given.toStdString();
  }
  // The home folder, the folders above it and the root are never searched.
  for (const QString& refused : {QDir::homePath() + QStringLiteral("/kvn-no-such-texture-7.jpg"),
                                 QStringLiteral("/kvn-no-such-texture-7.jpg")})
  {
    QString path = refused;
    // Takes away the project's Textures folder as a second place to look, so the refusal of the
    // folder itself is what is tested.
    m_projects.m_root.clear();
    creation::recoverMissingTexturePath(path);
    EXPECT_EQ(path, refused);
  }
  // A search looks at a bounded number of entries.
  const QString many = m_dir.filePath(QStringLiteral("many"));
  // With the folder z and last.jpg the tree has 32 entries, more than the limit of 5 and fewer
  // than 100, so the second search covers it in any walk order.
  for (int i = 0; i < 30; ++i)
    kvnWriteMaterialFile(many + QStringLiteral("/f%1.txt").arg(i), "x");
  kvnWriteMaterialFile(many + QStringLiteral("/z/last.jpg"), "x");
  EXPECT_TRUE(creation::findFileBelow(many, QStringLiteral("last.jpg"), 5).isEmpty());
  EXPECT_FALSE(creation::findFileBelow(many, QStringLiteral("last.jpg"), 100).isEmpty());
}

TEST_F(MaterialCreationTest, WithoutTheProjectServiceTexturesKeepTheirPaths)
{
  // From here getProjectManager finds no service, so no models folder and no Textures folder is
  // known.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
  const QString oak = image(m_dir.filePath(QStringLiteral("loose/oak.png")), Qt::red, Qt::green);
  creation::PlainMaterial values;
  values.diffuseMap = oak;
  // The mask then goes beside the picture, although that folder was not shown to be in a project.
  values.opacityMap = QStringLiteral("AUTO");
  const OdDbObjectId id = create(QStringLiteral("Oak"), values);
  ASSERT_FALSE(id.isNull());
  const QJsonObject layer = baseLayer(id);
  EXPECT_EQ(Layer::stringValue(channel(layer, "diffuseColor")), oak);
  EXPECT_EQ(Layer::stringValue(channel(layer, "opacity")), oak + QStringLiteral("_alpha.jpg"));
  EXPECT_TRUE(QFileInfo::exists(oak + QStringLiteral("_alpha.jpg")));
  // Registered again so that the service list is as the test found it.
  app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
}
