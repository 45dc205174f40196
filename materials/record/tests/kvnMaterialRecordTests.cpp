// The extended material record: its JSON format and makers, the presets,
// names under two locales, the layer operations, the constructors and the
// material files it reads and writes.
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnMaterialTestFiles.h"

#include "kvnFakeProjectManager.h"
#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbDictionary.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace
{
// The tests tell layers apart by this key alone.
QJsonObject layerNamed(const char* name)
{
  return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}};
}

QStringList layerNames(const IkvnAdvancedMaterialWrapper& record)
{
  QStringList names;
  for (int i = 0; i < record.layerCount(); ++i)
    names << record.surfaceLayer(i).value(QLatin1String("name")).toString();
  return names;
}

// A record bound to neither a file nor a drawing, so the layer tests touch nothing but JSON.
kvnOdAdvancedMaterialWrapper withLayers(std::initializer_list<const char*> names)
{
  kvnOdAdvancedMaterialWrapper record;
  for (const char* name : names)
    record.appendLayer(layerNamed(name));
  return record;
}

// Each test gets its own folder and drawing. The project manager is a member but is not registered
// in SetUp: a test that needs a project registers it, and TearDown unregisters it in either case.
class MaterialRecordTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
  }
  void TearDown() override { app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects); }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  QString file(const QString& name) const { return m_dir.filePath(name); }
  // Stores the material in the drawing's dictionary under its own name and returns the id by which
  // a test opens it again.
  OdDbObjectId addMaterial(const char* name)
  {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(QLatin1String(name)));
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(material->name(), material);
  }

  QTemporaryDir m_dir;
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
  kvnFakeProjectManager m_projects;
};
} // namespace

TEST(MaterialChannelValues, TheMakersWriteAllFiveKeys)
{
  const QJsonObject byDefault = defaultChannelValue();
  EXPECT_EQ(byDefault, kvnJson(R"({"stringValue": "", "scalarValue": [1, 1, 1, 1], "mapScale": [1, 1],
                                   "mapOffset": [0, 0], "valueType": 0})"));
  // 0.5 and 0.25 are exact in binary, so the float arguments compare equal to the numbers parsed
  // from the text.
  EXPECT_EQ(vectorChannelValue(0.5f, 0.25f, 0, 1),
            kvnJson(R"({"stringValue": "", "scalarValue": [0.5, 0.25, 0, 1], "mapScale": [1, 1],
                        "mapOffset": [0, 0], "valueType": 1})"));
  EXPECT_EQ(colorChannelValue(QColor(255, 0, 0, 255)), vectorChannelValue(1, 0, 0, 1));
  const QJsonObject texture = textureChannelValue(QStringLiteral("bark.png"), QVector2D(2, 3), QVector2D(0.5f, 0));
  EXPECT_EQ(texture, kvnJson(R"({"stringValue": "bark.png", "scalarValue": [1, 1, 1], "mapScale": [2, 3],
                                 "mapOffset": [0.5, 0], "valueType": 2})"));
  // A texture channel stores three scalar numbers; the missing fourth is read as 1.
  EXPECT_EQ(kvnMaterialSurfaceLayer::scalarValue(texture), QVector4D(1, 1, 1, 1));
  const QJsonObject layer = defaultSurfaceLayer();
  // QJsonObject returns its keys sorted, so the expected list is alphabetical.
  EXPECT_EQ(layer.keys(), (QStringList{QStringLiteral("normal"), QStringLiteral("opacity")}));
  EXPECT_EQ(layer.value(QLatin1String("normal")).toObject(), vectorChannelValue(1, 1, 1, 1));
}

// Reading differs from making: an absent "mapScale" reads as (0, 0), although the makers write (1,
// 1).
TEST(MaterialChannelValues, ReadingRulesTakeDefaultsForMissingKeysAndWrongTypes)
{
  // Components are read one by one. A missing or non-numeric one gives 0, except the fourth
  // scalar, which gives 1 when missing, and surplus ones are dropped. So "mapScale" [4] reads (4,
  // 0), "mapOffset" [1, 2, 3] reads (1, 2), and the scalar [1, "x", 1, 0.5, 9] reads (1, 0, 1,
  // 0.5). A value type written as the string "2" reads 0.
  struct Case
  {
    const char* json;
    int valueType;
    QVector4D scalar;
    QVector2D scale, offset;
  } cases[] = {
    {"{}", 0, QVector4D(0, 0, 0, 1), QVector2D(0, 0), QVector2D(0, 0)},
    {R"({"valueType": 2, "scalarValue": [0.5, 0.25, 1], "mapScale": [4], "mapOffset": [1, 2, 3]})", 2,
     QVector4D(0.5f, 0.25f, 1, 1), QVector2D(4, 0), QVector2D(1, 2)},
    {R"({"valueType": "2", "scalarValue": [1, "x", 1, 0.5, 9], "mapScale": "big", "mapOffset": {}})", 0,
     QVector4D(1, 0, 1, 0.5f), QVector2D(0, 0), QVector2D(0, 0)},
    {R"({"valueType": 1, "scalarValue": 7})", 1, QVector4D(0, 0, 0, 1), QVector2D(0, 0), QVector2D(0, 0)}};
  for (const Case& c : cases)
  {
    const QJsonObject value = kvnJson(c.json);
    EXPECT_EQ(kvnMaterialSurfaceLayer::valueType(value), c.valueType) << c.json;
    EXPECT_EQ(kvnMaterialSurfaceLayer::scalarValue(value), c.scalar) << c.json;
    EXPECT_EQ(kvnMaterialSurfaceLayer::mapScale(value), c.scale) << c.json;
    EXPECT_EQ(kvnMaterialSurfaceLayer::mapOffset(value), c.offset) << c.json;
  }
}

TEST_F(MaterialRecordTest, TheRecordReadsDefaultsForMissingKeysAndWrongTypes)
{
  kvnOdAdvancedMaterialWrapper record;
  // Each key holds a value of the wrong JSON type. "surface" is an object instead of an array,
  // which leaves no layers and so an invalid record.
  record.setJson(kvnJson(R"({"occlusion": 3, "PreviewGeometry": 4, "PreviewQualitySeconds": "9",
                             "isLayersOnly": "true", "AnimationSpeed": "fast", "surface": {"a": 1}})"));
  EXPECT_EQ(record.layerCount(), 0);
  EXPECT_FALSE(record.isValid());
  EXPECT_TRUE(record.surfaceLayer(0).isEmpty());
  EXPECT_TRUE(record.occlusion().isEmpty());
  EXPECT_TRUE(record.displacement().isEmpty());
  EXPECT_TRUE(record.previewGeometry().isEmpty());
  EXPECT_EQ(record.previewQualitySeconds(), 0);
  EXPECT_FALSE(record.isLayersOnly());
  EXPECT_EQ(record.animationSpeed(), 0.0);
  EXPECT_EQ(record.animationType(), 0);
  EXPECT_TRUE(record.displayName().isEmpty());
  // Replaces the whole record, so none of the wrong values above remain. A single empty layer is
  // enough for isValid, which only counts layers.
  record.setJson(kvnJson(R"({"isLayersOnly": true, "AnimationType": 2, "PreviewUVScale": 2.5, "surface": [{}]})"));
  EXPECT_TRUE(record.isLayersOnly());
  EXPECT_EQ(record.animationType(), 2);
  EXPECT_EQ(record.previewUVScale(), 2.5);
  EXPECT_TRUE(record.isValid());
}

TEST_F(MaterialRecordTest, ThePresetsFillTheirChannels)
{
  // The preset has neither a file nor a drawing material, so its store shows only in the record
  // itself.
  const kvnOdAdvancedMaterialWrapper colour(QColor(255, 0, 0, 255));
  ASSERT_EQ(colour.layerCount(), 1);
  const QJsonObject layer = colour.surfaceLayer(0);
  EXPECT_EQ(layer.value(QLatin1String("diffuseColor")).toObject(), vectorChannelValue(1, 0, 0, 1));
  // The fallback of -1 keeps a missing key from passing as type 0.
  EXPECT_EQ(layer.value(QLatin1String("shaderType")).toInt(-1), 0);
  // Roughness of type none would by itself lead to the matte tag. The clear coat is looked at
  // first, so roughness and specular colour keep their default values here.
  for (const char* key : {"normal", "roughness", "ior", "specularColor"})
    EXPECT_EQ(layer.value(QLatin1String(key)).toObject(), defaultChannelValue()) << key;
  EXPECT_EQ(layer.value(QLatin1String("opacity")).toObject(), vectorChannelValue(1, 1, 1, 1));
  for (const char* key : {"clearcoat", "clearcoatRoughness"})
    EXPECT_EQ(layer.value(QLatin1String(key)).toObject(), vectorChannelValue(0.5f, 0.5f, 0.5f, 1)) << key;
  // The preset ends with its store, which brings the layer up to date: the
  // clear coat makes it a clear-coat Diffuse layer, without metalness.
  EXPECT_EQ(layer.value(QLatin1String("shaderTags")).toString(), QStringLiteral("[ConfigurableMaterialCCoat]"));
  EXPECT_EQ(layer.value(QLatin1String("metalness")).toObject(), vectorChannelValue(0, 0, 0, 1));
  // Nine channels plus "shaderType" and "shaderTags".
  EXPECT_EQ(layer.size(), 11);
  EXPECT_EQ(colour.displacement(), QJsonObject());
  // The key is looked for directly, because the getter would not tell an absent key from a stored
  // default. It is there because the store writes the material-wide values back.
  EXPECT_TRUE(colour.json().contains(QStringLiteral("AnimationPower")));
  EXPECT_EQ(colour.occlusion(), defaultChannelValue());
  EXPECT_EQ(colour.displayName(), QStringLiteral("Color Material"));
  EXPECT_EQ(colour.description(), QStringLiteral("Simple Color Material"));
  // The record takes the system's locale by default, so the key is built from localeName instead
  // of being spelled out.
  EXPECT_EQ(colour.json().value(QStringLiteral("DisplayName_") + colour.localeName()).toString(),
            QStringLiteral("Color Material"));
  EXPECT_EQ(colour.previewGeometry(), QStringLiteral("sphere"));
  EXPECT_EQ(colour.previewQualitySeconds(), 3);
  EXPECT_EQ(colour.previewLightMultiplier(), 1.0);
  EXPECT_EQ(colour.previewUVScale(), 1.0);
  EXPECT_TRUE(colour.json().contains(QStringLiteral("AnimationType")));

  // The TextureFile argument selects the texture preset; a string alone would be taken as a
  // material file or a drawing reference.
  const kvnOdAdvancedMaterialWrapper texture(QStringLiteral("bark.png"), kvnOdAdvancedMaterialWrapper::TextureFile());
  EXPECT_EQ(texture.surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject(),
            textureChannelValue(QStringLiteral("bark.png"), QVector2D(1, 1), QVector2D(0, 0)));
  EXPECT_EQ(texture.displayName(), QStringLiteral("Texture Material"));
  EXPECT_EQ(texture.description(), QStringLiteral("Simple Texture Material"));
  EXPECT_TRUE(texture.filePath().isEmpty());

  // Filling an empty record afterwards must give the same JSON as the colour constructor.
  kvnOdAdvancedMaterialWrapper again;
  again.initColorMaterial(QColor(255, 0, 0, 255));
  EXPECT_EQ(again.json(), colour.json());
}

// The lookup order under test is the record's own locale, then en_GB, then the key without a
// locale.
TEST_F(MaterialRecordTest, NamesFollowTheLocaleWithTheEnglishFallbackAndTheGlobalRule)
{
  kvnOdAdvancedMaterialWrapper record;
  // A fixed locale makes the result independent of the machine's settings.
  record.setLocaleName(QStringLiteral("de_DE"));
  record.setDisplayName(QStringLiteral("Rock"));
  record.setDescription(QStringLiteral("Fels"));
  // Setting a name writes both the plain key and the one of the current locale.
  EXPECT_EQ(record.json().value(QLatin1String("DisplayName")).toString(), QStringLiteral("Rock"));
  EXPECT_EQ(record.json().value(QLatin1String("DisplayName_de_DE")).toString(), QStringLiteral("Rock"));
  QJsonObject json = record.json();
  json.insert(QStringLiteral("DisplayName_en_GB"), QStringLiteral("Stone"));
  json.insert(QStringLiteral("Description_en_GB"), QStringLiteral("Stone text"));
  record.setJson(json);
  // The German name is found first, so the English one added above does not show.
  EXPECT_EQ(record.displayName(), QStringLiteral("Rock"));
  // There is no French entry, so the lookup moves on to en_GB.
  record.setLocaleName(QStringLiteral("fr_FR"));
  EXPECT_EQ(record.displayName(), QStringLiteral("Stone"));
  EXPECT_EQ(record.description(), QStringLiteral("Stone text"));
  json.remove(QStringLiteral("DisplayName_en_GB"));
  json.remove(QStringLiteral("Description_en_GB"));
  record.setJson(json);
  // With the English entries gone, the plain keys are left, holding what was set under de_DE.
  EXPECT_EQ(record.displayName(), QStringLiteral("Rock"));
  EXPECT_EQ(record.description(), QStringLiteral("Fels"));

  // "DbMaterial" of the drawing's global material reads "Global"; as a file it stays.
  const QJsonObject named = kvnJson(R"({"DisplayName": "DbMaterial", "Description": "DbMaterial"})");
  ASSERT_FALSE(m_db->globalMaterialId().isNull());
  kvnOdAdvancedMaterialWrapper global(OdDbMaterial::cast(m_db->globalMaterialId().openObject().get()));
  global.setJson(named);
  EXPECT_EQ(global.displayName(), QStringLiteral("Global"));
  // The replacement applies to the display name only; the description keeps the stored text.
  EXPECT_EQ(global.description(), QStringLiteral("DbMaterial"));
  kvnOdAdvancedMaterialWrapper other(OdDbMaterial::cast(addMaterial("Other").openObject().get()));
  other.setJson(named);
  // For a material other than the global one, the placeholder gives way to the material's own
  // name.
  EXPECT_EQ(other.displayName(), QStringLiteral("Other"));
  // The standard materials of a drawing read by another program carry no
  // record: each is shown by its own name, none as "DbMaterial".
  for (const OdDbObjectId& id : {m_db->byLayerMaterialId(), m_db->byBlockMaterialId()})
  {
    OdDbMaterialPtr standard = OdDbMaterial::cast(id.openObject(OdDb::kForRead).get());
    ASSERT_FALSE(standard.isNull());
    EXPECT_EQ(kvnOdAdvancedMaterialWrapper(standard).displayName(), standard->name().toQString());
  }
  kvnOdAdvancedMaterialWrapper asFile;
  asFile.setJson(named);
  EXPECT_EQ(asFile.displayName(), QStringLiteral("DbMaterial"));
}

// Inserting accepts an index from 0 to the count, while removing and setting need an existing
// layer. Anything else leaves the record alone without an error.
TEST_F(MaterialRecordTest, LayerOperationsKeepTheSurfaceArrayAndIgnoreIndexesOutside)
{
  kvnOdAdvancedMaterialWrapper record = withLayers({"a", "b"});
  // Index 2 equals the count here, so this insert appends.
  record.insertLayer(2, layerNamed("c"));
  record.insertLayer(0, layerNamed("z"));
  // Four layers exist by now: index 4 would still append, 5 is outside.
  record.insertLayer(5, layerNamed("x"));
  record.insertLayer(-1, layerNamed("x"));
  EXPECT_EQ(layerNames(record), QStringList({"z", "a", "b", "c"}));
  record.removeLayer(0);
  // Removing "z" left three layers, so index 3 is one past the end.
  record.removeLayer(3);
  record.removeLayer(-1);
  record.setSurfaceLayer(1, layerNamed("B"));
  record.setSurfaceLayer(3, layerNamed("x"));
  EXPECT_EQ(layerNames(record), QStringList({"a", "B", "c"}));
  // The array inside the JSON has to follow the layers kept beside it after every operation.
  EXPECT_EQ(record.json().value(QLatin1String("surface")).toArray().size(), 3);
  EXPECT_TRUE(record.surfaceLayer(3).isEmpty());
  EXPECT_TRUE(record.surfaceLayer(-1).isEmpty());
}

// With trim, the target ends up with exactly the source's layers. Without it, only the base layer
// is replaced and the target's further layers stay.
TEST_F(MaterialRecordTest, CopyLayersFromReplacesTheBaseAndAddsTheRest)
{
  const kvnOdAdvancedMaterialWrapper other = withLayers({"o0", "o1", "o2"});
  kvnOdAdvancedMaterialWrapper trimmed = withLayers({"t0", "t1"});
  EXPECT_TRUE(trimmed.copyLayersFrom(other, true));
  EXPECT_EQ(layerNames(trimmed), QStringList({"o0", "o1", "o2"}));
  kvnOdAdvancedMaterialWrapper kept = withLayers({"t0", "t1"});
  EXPECT_TRUE(kept.copyLayersFrom(other, false));
  // "o0" takes the place of "t0", "t1" stays where it was, and "o1" and "o2" go to the end: 2 + 3
  // - 1 = 4 layers.
  EXPECT_EQ(layerNames(kept), QStringList({"o0", "t1", "o1", "o2"}));
  EXPECT_EQ(kept.json().value(QLatin1String("surface")).toArray().size(), 4);
  // With no base to replace, the source's base simply becomes the first layer.
  kvnOdAdvancedMaterialWrapper empty;
  EXPECT_TRUE(empty.copyLayersFrom(other, false));
  EXPECT_EQ(layerNames(empty), QStringList({"o0", "o1", "o2"}));
  kvnOdAdvancedMaterialWrapper untouched = withLayers({"t0"});
  // A source without layers reports false and must not clear the target.
  EXPECT_FALSE(untouched.copyLayersFrom(kvnOdAdvancedMaterialWrapper(), false));
  EXPECT_EQ(layerNames(untouched), QStringList({"t0"}));
  // The landed name does the same.
  kvnOdAdvancedMaterialWrapper landed = withLayers({"t0", "t1"});
  EXPECT_TRUE(landed.copySurfaceLayers(other, true));
  EXPECT_EQ(layerNames(landed), layerNames(trimmed));
}

TEST_F(MaterialRecordTest, TheConstructorsTakeTheirSources)
{
  // "Extra" is a key the record has no accessor for; it must come along when the whole JSON is
  // compared below.
  const QString path = kvnWriteMaterialFile(file(QStringLiteral("Oak.jsinfo")),
                                            R"({"DisplayName": "Oak", "surface": [{"name": "a"}], "Extra": 1})");
  const kvnOdAdvancedMaterialWrapper fromPath(path);
  EXPECT_EQ(fromPath.filePath(), path);
  EXPECT_EQ(fromPath.displayName(), QStringLiteral("Oak"));
  EXPECT_EQ(fromPath.layerCount(), 1);
  EXPECT_TRUE(fromPath.objectId().isNull());

  const kvnOdAdvancedMaterialWrapper copy(fromPath);
  EXPECT_EQ(copy.json(), fromPath.json());
  EXPECT_EQ(copy.filePath(), path);
  // The record is handed over as a pointer to the interface, and its JSON, layers and file path
  // must all arrive.
  const kvnOdAdvancedMaterialWrapper fromOther(static_cast<const IkvnAdvancedMaterialWrapper*>(&fromPath));
  EXPECT_EQ(fromOther.json(), fromPath.json());
  EXPECT_EQ(layerNames(fromOther), QStringList({"a"}));
  EXPECT_EQ(fromOther.filePath(), path);

  // The extra parentheses matter: without them the line would declare a function.
  const kvnOdAdvancedMaterialWrapper nothing((QString()));
  EXPECT_TRUE(nothing.json().isEmpty());
  EXPECT_TRUE(nothing.filePath().isEmpty());
  const kvnOdAdvancedMaterialWrapper missing(file(QStringLiteral("missing.jsinfo")));
  // A file that is not there leaves no path in the record.
  EXPECT_TRUE(missing.filePath().isEmpty());
  EXPECT_EQ(missing.layerCount(), 0);
  // The text is cut off and is no object either. The file exists and opens, so the record keeps
  // its path but has no layers.
  const QString broken = kvnWriteMaterialFile(file(QStringLiteral("broken.jsinfo")), "[1, 2");
  const kvnOdAdvancedMaterialWrapper notAnObject(broken);
  EXPECT_EQ(notAnObject.filePath(), broken);
  EXPECT_EQ(notAnObject.layerCount(), 0);
  QFile big(file(QStringLiteral("big.jsinfo")));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Resizing gives the file its length without writing 32 MB: one byte above the limit is enough
  // to be refused.
  ASSERT_TRUE(big.resize(kvnOdAdvancedMaterialWrapper::kMaxFileBytes + 1));
  big.close();
  EXPECT_TRUE(kvnOdAdvancedMaterialWrapper(big.fileName()).filePath().isEmpty());

  // The text reference of a drawing material names it in its drawing.
  const OdDbObjectId stone = addMaterial("Stone");
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(stone);
  // The part of the reference before the first underscore identifies the drawing. Entering it for
  // this drawing lets the constructor find the way back from the text to the material.
  app()->drawingIdentities.insert(m_db.get(), OdString::fromQString(reference.section(QLatin1Char('_'), 0, 0)));
  const kvnOdAdvancedMaterialWrapper fromReference(reference);
  // The record holds the material's id by now, so the entry is no longer needed for the checks on
  // it.
  app()->drawingIdentities.remove(m_db.get());
  EXPECT_EQ(fromReference.objectId(), stone);
  EXPECT_TRUE(fromReference.isDbMaterialValid());
  EXPECT_EQ(fromReference.dbMaterial()->objectId(), stone);
  // A drawing material is named by its reference, a file record by its base name, "Oak" for
  // "Oak.jsinfo".
  EXPECT_EQ(materialDisplayName(fromReference), reference);
  EXPECT_EQ(materialDisplayName(fromPath), QStringLiteral("Oak"));
  const kvnOdAdvancedMaterialWrapper fromRecordOfDrawing(static_cast<const IkvnAdvancedMaterialWrapper*>(&fromReference));
  EXPECT_EQ(fromRecordOfDrawing.objectId(), stone);
}

TEST_F(MaterialRecordTest, FilesAreReadAndWrittenWhole)
{
  kvnOdAdvancedMaterialWrapper record(QColor(0, 255, 0));
  QJsonObject json = record.json();
  // A key the record does not know has to survive the way to the file and back.
  json.insert(QStringLiteral("Unread"), QJsonArray{1, 2});
  record.setJson(json);
  const QString path = file(QStringLiteral("Green.jsinfo"));
  ASSERT_TRUE(record.saveToFile(path));
  // Saving writes a copy; it does not bind the record to that file.
  EXPECT_TRUE(record.filePath().isEmpty());
  const QByteArray text = kvnReadMaterialFile(path);
  // The file has plain newlines and an indent of four spaces on every platform.
  EXPECT_FALSE(text.contains('\r'));
  EXPECT_TRUE(text.contains("\n    \"DisplayName\": \"Color Material\""));
  kvnOdAdvancedMaterialWrapper back;
  back.loadFromFile(path);
  EXPECT_EQ(back.json(), record.json());
  EXPECT_EQ(back.filePath(), path);
  // A failed load keeps the record as it was, with the earlier path and layer, unlike the failed
  // reload below.
  back.loadFromFile(file(QStringLiteral("missing.jsinfo")));
  EXPECT_EQ(back.filePath(), path);
  EXPECT_EQ(back.layerCount(), 1);

  // A reload of a missing file leaves an empty record without its drawing material.
  kvnOdAdvancedMaterialWrapper bound(OdDbMaterial::cast(addMaterial("Bound").openObject().get()));
  bound.setJson(record.json());
  EXPECT_FALSE(bound.reloadFromFile(file(QStringLiteral("missing.jsinfo"))));
  EXPECT_TRUE(bound.json().isEmpty());
  EXPECT_TRUE(bound.objectId().isNull());
  // A successful reload takes the content but not the path, so the record stays without a home.
  EXPECT_TRUE(bound.reloadFromFile(path));
  EXPECT_EQ(bound.json(), record.json());
  EXPECT_TRUE(bound.filePath().isEmpty());

  // A write that fails on the way leaves the old file as it was.
  const QByteArray before = kvnReadMaterialFile(path);
  // Fifty-one layers make the text far longer than the 4096 bytes allowed below, so the write is
  // certain to break off.
  kvnOdAdvancedMaterialWrapper larger(record);
  for (int i = 0; i < 50; ++i)
    larger.appendLayer(record.surfaceLayer(0));
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, which lets the process raise it again afterwards.
  small.rlim_cur = 4096;
  // By default this signal ends the process when the limit is passed; ignored, it lets the write
  // fail with an error that saveToFile can report.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = larger.saveToFile(path);
  // The limit holds for the whole process, so it is lifted before any check could write output of
  // its own.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_EQ(kvnReadMaterialFile(path), before);
  // Saving does not make missing folders.
  EXPECT_FALSE(record.saveToFile(file(QStringLiteral("no/such/folder/x.jsinfo"))));
}

TEST_F(MaterialRecordTest, ProjectMaterialsAndTheirDrawings)
{
  const QString root = file(QStringLiteral("project/root"));
  m_projects.m_root = root;
  const QString inProject = kvnWriteMaterialFile(root + QStringLiteral("/Materials/Oak.jsinfo"), "{}");
  const QString outside = kvnWriteMaterialFile(file(QStringLiteral("library/Materials/Oak.jsinfo")), "{}");
  // Without a registered project manager there is no project, so even a file below the root does
  // not count.
  EXPECT_FALSE(kvnOdAdvancedMaterialWrapper(inProject).isProjectMaterial());
  app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
  EXPECT_TRUE(kvnOdAdvancedMaterialWrapper(inProject).isProjectMaterial());
  EXPECT_FALSE(kvnOdAdvancedMaterialWrapper(outside).isProjectMaterial());
  const kvnOdAdvancedMaterialWrapper drawingMaterial(OdDbMaterial::cast(addMaterial("M").openObject().get()));
  // A drawing's material counts as a project material although it has no file path.
  EXPECT_TRUE(drawingMaterial.isProjectMaterial());

  // A record belongs to the drawing that holds it, or whose identity its file names.
  app()->drawingIdentities.insert(m_db.get(), OD_T("guid1"));
  const QString named = kvnWriteMaterialFile(root + QStringLiteral("/Materials/guid1/Oak.jsinfo"), "{}");
  EXPECT_TRUE(drawingMaterial.belongsToDrawing(m_db.get()));
  EXPECT_TRUE(kvnOdAdvancedMaterialWrapper(named).belongsToDrawing(m_db.get()));
  // The file lies in the project, but no part of its path is "guid1".
  EXPECT_FALSE(kvnOdAdvancedMaterialWrapper(inProject).belongsToDrawing(m_db.get()));
  app()->drawingIdentities.remove(m_db.get());
  // The drawing still holds the material, but without an identity it is not recognised as the
  // owner.
  EXPECT_FALSE(drawingMaterial.belongsToDrawing(m_db.get()));
}
