// Records stored on drawing materials: the extended data chunks, the record
// read back after saving and reopening, the standard properties both ways,
// the special materials and the failures that leave the material alone.
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnMaterialTestFiles.h"

#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbDictionary.h"
#include "OdDbRegAppTable.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

namespace
{
using Layer = kvnMaterialSurfaceLayer;

QString appName()
{
  return QString::fromLatin1(kvnOdAdvancedMaterialWrapper::kRegAppName);
}

// Sizes of the binary chunks in order, leaving out the head entry with the application name. An
// entry of another code shows as its negated code, so a stray 1000 would read -1000 and can't pass
// for a size. A null chain gives an empty list.
QList<int> chunkSizes(const OdResBuf* chain)
{
  QList<int> sizes;
  for (const OdResBuf* entry = chain ? chain->nextPtr() : nullptr; entry; entry = entry->nextPtr())
    sizes << (entry->restype() == 1004 ? int(entry->getBinaryChunk().size()) : -entry->restype());
  return sizes;
}

// Links the entries in the order given behind a 1001 head, so a test can build chains by hand,
// including foreign codes and oversized chunks. An empty list gives the head alone.
OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> entries)
{
  OdResBufPtr head = OdResBuf::newRb(1001, OD_T("KVNMaterialEX"));
  OdResBuf* last = head.get();
  for (const OdResBufPtr& entry : entries)
  {
    // Each link is held by the smart pointer of the entry before it, so returning the head keeps
    // the whole chain alive.
    last->setNext(entry);
    last = entry.get();
  }
  return head;
}

// One 1004 entry holding the bytes as they are: nothing is split at 255 here, and empty input
// gives an empty chunk.
OdResBufPtr chunk(const QByteArray& bytes)
{
  OdBinaryData data;
  data.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), data.asArrayPtr());
  return OdResBuf::newRb(1004, data);
}

QJsonObject layerOf(const char* json)
{
  return kvnJson(json);
}

// Gives each test a new metric drawing and a temporary directory. The helpers open objects by id
// and let them go on return, so a later open for write doesn't meet one still held.
class MaterialStorageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
  }
  // The name serves both as the material's own and as its dictionary key. The id returned is that
  // of the object now resident in the database, in m_db unless another one is passed.
  OdDbObjectId addMaterial(const char* name, OdDbDatabase* pDb = nullptr)
  {
    pDb = pDb ? pDb : m_db.get();
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString::fromQString(QLatin1String(name)));
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(material->name(), material);
  }
  // The cast gives null when the id leads to an object of another class, which the test with the
  // swapped ids relies on.
  static OdDbMaterialPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    return OdDbMaterial::cast(id.openObject(mode).get());
  }
  static kvnOdAdvancedMaterialWrapper read(const OdDbObjectId& id) { return kvnOdAdvancedMaterialWrapper(open(id)); }
  // The record stored on the material, bound to it.
  static void store(const OdDbObjectId& id, const QJsonObject& record)
  {
    // Reading first ties the wrapper to the material, then the JSON goes in. A record built from a
    // colour alone has no material to be saved to, so tests pass its JSON through here.
    kvnOdAdvancedMaterialWrapper wrapper = read(id);
    wrapper.setJson(record);
    wrapper.saveToDatabase();
  }
  // The bytes as they lie on the material, past the wrapper's parsing and its fallback. Empty text
  // stands both for no record and for one the join refused.
  static QByteArray storedText(const OdDbObjectId& id)
  {
    QByteArray text;
    kvnJoinMaterialRecordXData(open(id)->xData(OD_T("KVNMaterialEX")).get(), text);
    return text;
  }
  // Walks the whole table and counts by name instead of asking whether the name exists, so a
  // second registration would show as 2.
  int regAppCount() const
  {
    int count = 0;
    OdDbRegAppTablePtr table = m_db->getRegAppTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      if (it->getRecord()->getName().toQString() == appName())
        ++count;
    return count;
  }

  QTemporaryDir m_dir;
  // Declared before the database, so it is destroyed after it: the database is created with these
  // services and needs them until it is gone.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
};
} // namespace

TEST(MaterialRecordXData, ChunksOf255BytesAndTheJoinGiveTheTextBack)
{
  struct Case
  {
    int length;
    // Full chunks of 255 bytes, then a last one with the rest, which is present even when nothing
    // is left. So 300 gives 255 and 45, 510 gives 255, 255 and 0, and empty text still gives one
    // empty chunk.
    QList<int> sizes;
  } cases[] = {{0, {0}},           {254, {254}},          {255, {255, 0}}, {256, {255, 1}},
               {300, {255, 45}},   {510, {255, 255, 0}},  {511, {255, 255, 1}}};
  for (const Case& c : cases)
  {
    QByteArray text(c.length, 'x');
    // The letters repeat every 26 bytes, which does not divide 255: the second chunk starts with
    // 'v', not 'a'. Chunks joined in the wrong order would therefore change the text.
    for (int i = 0; i < c.length; ++i)
      text[i] = char('a' + i % 26);
    const OdResBufPtr chain = kvnMaterialRecordXData(text);
    ASSERT_EQ(chain->restype(), 1001);
    EXPECT_EQ(chain->getString().toQString(), appName());
    EXPECT_EQ(chunkSizes(chain.get()), c.sizes) << c.length;
    // Old content must be replaced by the join, not added to.
    QByteArray joined("stale");
    EXPECT_TRUE(kvnJoinMaterialRecordXData(chain.get(), joined));
    EXPECT_EQ(joined, text) << c.length;
  }
}

TEST(MaterialRecordXData, TheJoinStopsAtAnotherCodeAndRefusesTooManyBytes)
{
  // An empty chunk between two others does not end the text, but the 1000 entry does: "ef" behind
  // it is not read.
  QByteArray text;
  kvnJoinMaterialRecordXData(chainOf({chunk("ab"), chunk(""), chunk("cd"), OdResBuf::newRb(1000, OD_T("x")),
                                      chunk("ef")})
                               .get(),
                             text);
  EXPECT_EQ(text, QByteArray("abcd"));
  // A foreign code right after the head is no failure: the join succeeds with empty text, and
  // "abcd" from the call before is cleared.
  EXPECT_TRUE(kvnJoinMaterialRecordXData(chainOf({OdResBuf::newRb(1070, OdInt16(3)), chunk("ab")}).get(), text));
  EXPECT_TRUE(text.isEmpty());
  // Either chunk fits the limit alone, but two of them exceed it by one or two bytes, so it is the
  // sum that gets refused. The output must not keep the first chunk.
  const QByteArray big(kvnOdAdvancedMaterialWrapper::kMaxRecordBytes / 2 + 1, ' ');
  EXPECT_FALSE(kvnJoinMaterialRecordXData(chainOf({chunk(big), chunk(big)}).get(), text));
  EXPECT_TRUE(text.isEmpty());
}

TEST_F(MaterialStorageTest, AStoredRecordSurvivesSavingAndReopeningAndStoresAgainUnchanged)
{
  const OdDbObjectId id = addMaterial("Oak");
  kvnOdAdvancedMaterialWrapper record(QColor(200, 100, 50));
  record.setDisplayName(QStringLiteral("Oak"));
  record.setAnimationSpeed(2.5);
  store(id, record.json());
  const QByteArray text = storedText(id);
  const QJsonObject stored = read(id).json();
  EXPECT_EQ(QJsonDocument::fromJson(text).object(), stored);
  // Compared byte for byte, so the stored form is fixed as indented JSON, not just as an equal
  // object.
  EXPECT_EQ(text, QJsonDocument(stored).toJson(QJsonDocument::Indented));
  EXPECT_EQ(Layer::scalarValue(read(id).surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject()),
            QVector4D(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1));
  EXPECT_EQ(regAppCount(), 1);

  const QString path = m_dir.filePath(QStringLiteral("oak.dwg"));
  m_db->writeFile(OdString::fromQString(path));
  OdDbDatabasePtr reopened = m_runtime.services().readFile(OdString::fromQString(path));
  ASSERT_FALSE(reopened.isNull());
  // Passing false keeps a missing dictionary from being created, so the material found must come
  // from the file.
  OdDbDictionaryPtr dictionary = reopened->getMaterialDictionaryId(false).safeOpenObject();
  const OdDbObjectId again = dictionary->getAt(OD_T("Oak"));
  ASSERT_FALSE(again.isNull());
  kvnOdAdvancedMaterialWrapper back = read(again);
  EXPECT_EQ(back.json(), stored);
  OdDbMaterialColor diffuse;
  OdDbMaterialMap map;
  // Saving also wrote the record's colour into the standard diffuse property, as an override, and
  // that has to survive the file too.
  open(again)->diffuse(diffuse, map);
  EXPECT_EQ(diffuse.color().red(), 200);
  EXPECT_EQ(diffuse.method(), OdDbMaterialColor::kOverride);

  // A record read and saved without a change must give the same bytes, otherwise it would drift a
  // little with every save.
  back.saveToDatabase();
  EXPECT_EQ(storedText(again), text);
}

TEST_F(MaterialStorageTest, TheApplicationIsRegisteredOnceAndOtherDataIsLeftAlone)
{
  const OdDbObjectId id = addMaterial("Stone");
  // Extended data can be attached only under a registered application name, so this one is
  // registered by hand before it is used.
  m_db->newRegApp(OD_T("OTHER"));
  {
    OdDbMaterialPtr material = open(id, OdDb::kForWrite);
    OdResBufPtr other = OdResBuf::newRb(1001, OD_T("OTHER"));
    other->setNext(OdResBuf::newRb(1000, OD_T("kept")));
    material->setXData(other);
  }
  // Neither adding a material nor attaching foreign data registers the record's application; the
  // first save does, and the second finds it there.
  EXPECT_EQ(regAppCount(), 0);
  store(id, kvnOdAdvancedMaterialWrapper(QColor(Qt::red)).json());
  store(id, kvnOdAdvancedMaterialWrapper(QColor(Qt::blue)).json());
  EXPECT_EQ(regAppCount(), 1);
  OdResBufPtr other = open(id)->xData(OD_T("OTHER"));
  ASSERT_FALSE(other.isNull());
  ASSERT_TRUE(other->nextPtr());
  EXPECT_EQ(other->nextPtr()->getString().toQString(), QStringLiteral("kept"));
  EXPECT_FALSE(storedText(id).isEmpty());
}

TEST_F(MaterialStorageTest, AMaterialWithoutARecordReadsFromItsStandardProperties)
{
  const OdDbObjectId id = addMaterial("Wood");
  {
    OdDbMaterialPtr material = open(id, OdDb::kForWrite);
    OdDbMaterialMap map;
    map.setSourceFileName(OD_T("wood.jpg"));
    OdCmEntityColor grey(OdCmEntityColor::kByColor);
    grey.setRGB(10, 20, 30);
    material->setDiffuse(OdDbMaterialColor(grey), map);
    material->setSpecular(OdDbMaterialColor(grey), OdDbMaterialMap(), 0.8);
    material->setOpacity(1.0, OdDbMaterialMap());
  }
  const kvnOdAdvancedMaterialWrapper record = read(id);
  ASSERT_EQ(record.layerCount(), 1);
  const QJsonObject layer = record.surfaceLayer(0);
  // The -1 default keeps a missing shader type from passing for type 0.
  EXPECT_EQ(layer.value(QLatin1String("shaderType")).toInt(-1), 0);
  EXPECT_EQ(layer.value(QLatin1String("diffuseColor")).toObject(),
            textureChannelValue(QStringLiteral("wood.jpg"), QVector2D(1, 1), QVector2D(0, 0)));
  // Roughness is the complement of gloss: the 0.8 set above gives 1 - 0.8 = 0.2.
  const QVector4D roughness = Layer::scalarValue(layer.value(QLatin1String("roughness")).toObject());
  EXPECT_NEAR(roughness.x(), 0.2, 1e-6);
  EXPECT_EQ(roughness.w(), 1.0f);
  EXPECT_EQ(layer.value(QLatin1String("specularColor")).toObject(), colorChannelValue(QColor(10, 20, 30)));
  EXPECT_EQ(Layer::valueType(layer.value(QLatin1String("metalness")).toObject()), 0);
  EXPECT_EQ(record.displayName(), QStringLiteral("Wood")) << "shown by the material's own name";
  EXPECT_EQ(record.previewGeometry(), QStringLiteral("texture"));
  EXPECT_EQ(record.previewQualitySeconds(), 3);
  EXPECT_TRUE(record.description().isEmpty());

  // The shader type from mode, translucence and opacity.
  struct Case
  {
    // Advanced mode gives 1 whatever the other two say. Otherwise any of the two can make it
    // translucent, type 2: a translucence of 0.1 does so at full opacity, and so does an opacity
    // of 0.5, while 0.6 stays at 0.
    OdDbMaterial::Mode mode;
    double translucence, opacity;
    int shader;
  } cases[] = {{OdDbMaterial::kAdvanced, 0.5, 0.1, 1},
               {OdDbMaterial::kRealistic, 0.0, 0.6, 0},
               {OdDbMaterial::kRealistic, 0.0, 0.5, 2},
               {OdDbMaterial::kRealistic, 0.1, 1.0, 2}};
  for (const Case& c : cases)
  {
    {
      // The inner scope closes the material before it is read again below.
      OdDbMaterialPtr material = open(id, OdDb::kForWrite);
      material->setMode(c.mode);
      material->setTranslucence(c.translucence);
      material->setOpacity(c.opacity, OdDbMaterialMap());
    }
    EXPECT_EQ(read(id).surfaceLayer(0).value(QLatin1String("shaderType")).toInt(-1), c.shader) << c.opacity;
  }
}

TEST_F(MaterialStorageTest, ExtendedDataThatIsNoRecordFallsBackToTheStandardProperties)
{
  const OdDbObjectId id = addMaterial("Broken");
  m_db->newRegApp(OD_T("KVNMaterialEX"));
  // JSON cut short, an array instead of an object, an object with nothing in it and no text at
  // all: each must give the one layer and the name taken from the material.
  for (const QByteArray& text : {QByteArray("{\"surface\": ["), QByteArray("[1, 2]"), QByteArray("{}"),
                                 QByteArray("")})
  {
    {
      OdDbMaterialPtr material = open(id, OdDb::kForWrite);
      material->setXData(chainOf({chunk(text)}));
    }
    const kvnOdAdvancedMaterialWrapper record = read(id);
    EXPECT_EQ(record.layerCount(), 1) << text.constData();
    EXPECT_EQ(record.displayName(), QStringLiteral("Broken")) << text.constData();
  }
  {
    OdDbMaterialPtr material = open(id, OdDb::kForWrite);
    // The text behind the 1000 entry is valid JSON, but the join ends before it, so its name must
    // not appear.
    material->setXData(chainOf({OdResBuf::newRb(1000, OD_T("x")), chunk("{\"DisplayName\": \"Lost\"}")}));
  }
  EXPECT_EQ(read(id).displayName(), QStringLiteral("Broken"));

  // Braces are needed: with parentheses this line would declare a function. Without a material the
  // record is a single layer of opaque mid grey.
  const kvnOdAdvancedMaterialWrapper grey{OdDbMaterialPtr()};
  ASSERT_EQ(grey.layerCount(), 1);
  EXPECT_EQ(grey.surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject(),
            colorChannelValue(QColor(128, 128, 128, 255)));
}

TEST_F(MaterialStorageTest, TheBaseLayerProjectsOntoTheStandardProperties)
{
  struct Result
  {
    // Gloss is 1 - roughness (0.2 gives 0.8), but with the clear coat tag it is the clear coat
    // value itself, 0.3, and the roughness of 0.9 is ignored. Self-illumination is twice the
    // emissive strength: the fourth number of a constant (0.25 gives 0.5), the first of a texture
    // (0.3 gives 0.6). A strength of 0 gives 1.0.
    double gloss, opacity, translucence, selfIllumination;
    int mode;
    // Taken from a constant emissive colour and cut down, not rounded: 0.5 * 255 = 127.5 gives
    // 127. The fourth number becomes the factor. Black emission uses the diffuse colour and its
    // factor instead.
    int ambient[3];
    double ambientFactor;
  };
  struct Case
  {
    const char* what;
    const char* layer;
    Result expected;
  } cases[] = {
    {"gloss from roughness", R"({"shaderType": 1, "roughness": {"valueType": 1, "scalarValue": [0.2, 0.2, 0.2, 1]},
       "clearcoat": {"valueType": 2}, "diffuseColor": {"valueType": 1, "scalarValue": [0, 0, 0, 1]}})",
     {0.8, 1.0, 0.0, 7.0, 1, {0, 0, 0}, 1.0}},
    {"gloss from clear coat", R"({"shaderType": 0, "shaderTags": "[ConfigurableMaterialCCoat]",
       "clearcoat": {"valueType": 1, "scalarValue": [0.3, 0.3, 0.3, 1]},
       "roughness": {"valueType": 1, "scalarValue": [0.9, 0.9, 0.9, 1]},
       "opacity": {"valueType": 1, "scalarValue": [0.4, 0.4, 0.4, 1]}})",
     {0.3, 0.4, 0.0, 7.0, 0, {0, 0, 0}, 1.0}},
    // A layer without an opacity channel is opaque: those above and below.
    {"translucent lowers the opacity", R"({"shaderType": 2, "opacity": {"valueType": 1, "scalarValue": [1, 1, 1, 1]}})",
     {0.5, 0.8, 0.5, 7.0, 0, {0, 0, 0}, 1.0}},
    {"an unknown shader type keeps mode and translucence", R"({"shaderType": 7,
       "opacity": {"valueType": 1, "scalarValue": [1, 1, 1, 1]}})",
     {0.5, 1.0, 0.25, 7.0, 1, {0, 0, 0}, 1.0}},
    {"an emissive constant", R"({"shaderType": 7, "emissiveColor": {"valueType": 1, "scalarValue": [1, 0.5, 0, 0.25]}})",
     {0.5, 1.0, 0.25, 0.5, 1, {255, 127, 0}, 0.25}},
    {"no emission", R"({"shaderType": 7, "emissiveColor": {"valueType": 1, "scalarValue": [1, 1, 1, 0]}})",
     {0.5, 1.0, 0.25, 1.0, 1, {255, 255, 255}, 0.0}},
    {"an emissive texture", R"({"shaderType": 7, "emissiveColor": {"valueType": 2, "stringValue": "glow.png",
       "scalarValue": [0.3, 1, 1]}})",
     {0.5, 1.0, 0.25, 0.6, 1, {0, 0, 0}, 1.0}},
    {"black emission takes the diffuse colour", R"({"shaderType": 7,
       "emissiveColor": {"valueType": 1, "scalarValue": [0, 0, 0, 1]},
       "diffuseColor": {"valueType": 1, "scalarValue": [0, 1, 0, 0.5]}})",
     {0.5, 1.0, 0.25, 2.0, 1, {0, 255, 0}, 0.5}},
  };
  for (const Case& c : cases)
  {
    // A material of its own for each case, so no value carries over from the one before.
    const OdDbObjectId id = addMaterial(c.what);
    {
      OdDbMaterialPtr material = open(id, OdDb::kForWrite);
      // Starting values chosen to be recognised: where a case expects mode 1, translucence 0.25 or
      // self-illumination 7.0, the save must have left that property alone.
      material->setMode(OdDbMaterial::kAdvanced);
      material->setTranslucence(0.25);
      material->setSelfIllumination(7.0);
    }
    store(id, QJsonObject{{QStringLiteral("surface"), QJsonArray{layerOf(c.layer)}}});
    OdDbMaterialPtr material = open(id);
    OdDbMaterialColor color, ambient;
    OdDbMaterialMap map;
    double gloss = 0, opacity = 0;
    material->specular(color, map, gloss);
    material->opacity(opacity, map);
    material->ambient(ambient);
    EXPECT_NEAR(gloss, c.expected.gloss, 1e-6) << c.what;
    EXPECT_NEAR(opacity, c.expected.opacity, 1e-6) << c.what;
    EXPECT_EQ(material->translucence(), c.expected.translucence) << c.what;
    EXPECT_NEAR(material->selfIllumination(), c.expected.selfIllumination, 1e-6) << c.what;
    EXPECT_EQ(int(material->mode()), c.expected.mode) << c.what;
    EXPECT_EQ(ambient.color().red(), c.expected.ambient[0]) << c.what;
    EXPECT_EQ(ambient.color().green(), c.expected.ambient[1]) << c.what;
    EXPECT_EQ(ambient.color().blue(), c.expected.ambient[2]) << c.what;
    EXPECT_NEAR(ambient.factor(), c.expected.ambientFactor, 1e-6) << c.what;
    EXPECT_EQ(int(material->illuminationModel()), 0) << c.what;
  }
}

TEST_F(MaterialStorageTest, ColoursClampAndMapsAndTheDescriptionFollowTheRecord)
{
  const OdDbObjectId id = addMaterial("Clamp");
  kvnOdAdvancedMaterialWrapper record;
  record.setDisplayName(QStringLiteral("Brick"));
  record.setDescription(QStringLiteral("Red brick"));
  // Colour components outside 0 to 1 are clamped on the way to the material, 1.5 to 255 and -0.5
  // to 0, but the fourth number, 2, arrives as the factor unclamped.
  record.appendLayer(layerOf(R"({"shaderType": 1,
    "diffuseColor": {"valueType": 2, "stringValue": "brick.png", "scalarValue": [1.5, -0.5, 0.5, 2],
                     "mapScale": [2, 4], "mapOffset": [0.5, 0]},
    "specularColor": {"valueType": 1, "scalarValue": [0.2, 0.4, 0.6, 0.5]},
    "normal": {"valueType": 1, "scalarValue": [0.7, 0.7, 0.7, 1]},
    "opacity": {"valueType": 1, "scalarValue": [-1, 0, 0, 1]}})"));
  store(id, record.json());
  OdDbMaterialPtr material = open(id);
  OdDbMaterialColor diffuse, specular;
  OdDbMaterialMap diffuseMap, specularMap, normalMap;
  double gloss = 0, strength = 0, opacity = 0;
  OdDbMaterial::NormalMapMethod method;
  material->diffuse(diffuse, diffuseMap);
  material->specular(specular, specularMap, gloss);
  material->normalMap(normalMap, method, strength);
  // Overwrites diffuseMap with the opacity's map, which is why the diffuse map is read once more
  // before it is checked.
  material->opacity(opacity, diffuseMap);
  EXPECT_EQ(diffuse.color().red(), 255);
  EXPECT_EQ(diffuse.color().green(), 0);
  EXPECT_EQ(diffuse.color().blue(), 127);
  EXPECT_EQ(diffuse.factor(), 2.0);
  material->diffuse(diffuse, diffuseMap);
  EXPECT_FALSE(diffuseMap.sourceFileName().isEmpty());
  EXPECT_TRUE(specularMap.sourceFileName().isEmpty());
  EXPECT_EQ(specular.color().blue(), 153);
  EXPECT_EQ(specular.factor(), 0.5);
  EXPECT_NEAR(strength, 0.7, 1e-6);
  // Opacity is passed on without clamping, unlike the colour components.
  EXPECT_EQ(opacity, -1.0);
  // The material's single description holds the display name, a line break and then the record's
  // description.
  EXPECT_EQ(material->description().toQString(), QStringLiteral("Brick\nRed brick"));
}

TEST_F(MaterialStorageTest, TheSpecialMaterialsAreNamedAndTheGlobalColoursInherit)
{
  struct Case
  {
    OdDbObjectId id;
    const char* name;
  } cases[] = {{m_db->globalMaterialId(), "Global"}, {m_db->byLayerMaterialId(), "ByLayer"},
               {m_db->byBlockMaterialId(), "ByBlock"}};
  for (const Case& c : cases)
  {
    ASSERT_FALSE(c.id.isNull()) << c.name;
    // This record is not given the special name, so the name found in the stored text was put
    // there by the save.
    store(c.id, kvnOdAdvancedMaterialWrapper(QColor(Qt::red)).json());
    EXPECT_EQ(QJsonDocument::fromJson(storedText(c.id)).object().value(QLatin1String("DisplayName")).toString(),
              QLatin1String(c.name));
    OdDbMaterialColor diffuse, ambient;
    OdDbMaterialMap map;
    open(c.id)->diffuse(diffuse, map);
    open(c.id)->ambient(ambient);
    const bool global = c.id == m_db->globalMaterialId();
    // Red is in the record of all three, yet the global material's colours are set to inherit
    // while the other two override.
    EXPECT_EQ(diffuse.method(), global ? OdDbMaterialColor::kInherit : OdDbMaterialColor::kOverride) << c.name;
    EXPECT_EQ(ambient.method(), global ? OdDbMaterialColor::kInherit : OdDbMaterialColor::kOverride) << c.name;
  }
}

// A new drawing's ByLayer and ByBlock materials have no colour of their own:
// their pictures show grey, not black.
TEST_F(MaterialStorageTest, InheritedColoursReadAsTheGreyOfAMaterialWithoutOne)
{
  for (const OdDbObjectId& id : {m_db->byLayerMaterialId(), m_db->byBlockMaterialId()})
  {
    OdDbMaterialColor diffuse;
    OdDbMaterialMap map;
    open(id)->diffuse(diffuse, map);
    // Guards the premise: if a new drawing gave these materials a colour, the grey below would
    // prove nothing.
    ASSERT_EQ(diffuse.method(), OdDbMaterialColor::kInherit);
    EXPECT_EQ(read(id).surfaceLayer(0).value(QLatin1String("diffuseColor")).toObject(),
              colorChannelValue(QColor(128, 128, 128, 255)));
  }
}

TEST_F(MaterialStorageTest, ARecordWithoutLayersKeepsTheStandardPropertiesAndSelfIlluminationStays)
{
  const OdDbObjectId id = addMaterial("Empty");
  {
    OdDbMaterialPtr material = open(id, OdDb::kForWrite);
    material->setOpacity(0.3, OdDbMaterialMap());
    material->setSelfIllumination(0.4);
  }
  // With no surface layer there is nothing to project, so the opacity of 0.3 stays, while the
  // record itself is stored and supplies the display name.
  store(id, kvnJson(R"({"DisplayName": "Nothing"})"));
  double opacity = 0;
  OdDbMaterialMap map;
  open(id)->opacity(opacity, map);
  EXPECT_EQ(opacity, 0.3);
  EXPECT_EQ(read(id).displayName(), QStringLiteral("Nothing"));

  // An emissive channel of value type 0 keeps the self-illumination as it is, store after store.
  for (int i = 0; i < 2; ++i)
    store(id, kvnOdAdvancedMaterialWrapper(QColor(Qt::green)).json());
  EXPECT_EQ(open(id)->selfIllumination(), 0.4);
}

// A registration that fails (its record class missing) leaves the record as
// it was: the global material's name is not taken before it.
TEST_F(MaterialStorageTest, AFailedRegistrationLeavesTheRecordAsItWas)
{
  const OdDbObjectId global = m_db->globalMaterialId();
  kvnOdAdvancedMaterialWrapper record = read(global);
  record.setDisplayName(QStringLiteral("Mine"));
  // This class pointer is shared by the whole process, so it is put back right after the save. The
  // check in between must be one that carries on when it fails, or the pointer would stay null for
  // later tests.
  OdRxClass* const recordClass = OdDbRegAppTableRecord::g_pDesc;
  OdDbRegAppTableRecord::g_pDesc = nullptr;
  EXPECT_THROW(record.saveToDatabase(), OdError);
  OdDbRegAppTableRecord::g_pDesc = recordClass;
  EXPECT_EQ(record.displayName(), QStringLiteral("Mine"));
  // Asked without an application name, so null means no extended data of any kind was written.
  EXPECT_TRUE(global.openObject()->xData().isNull());
  EXPECT_EQ(regAppCount(), 0);
}

TEST_F(MaterialStorageTest, AnIdOfAnotherClassIsRefusedBeforeAnythingChanges)
{
  const OdDbObjectId id = addMaterial("Swapped");
  // Read while the id still leads to the material, so the wrapper is bound to an id whose object
  // changes afterwards.
  kvnOdAdvancedMaterialWrapper record = read(id);
  const OdDbObjectId layerTable = m_db->getLayerTableId();
  {
    OdDbMaterialPtr material = open(id, OdDb::kForWrite);
    // After the swap the same id opens the layer table, which the cast to a material below
    // confirms.
    material->swapIdWith(layerTable);
  }
  ASSERT_TRUE(OdDbMaterial::cast(id.openObject().get()).isNull());
  EXPECT_THROW(record.saveToDatabase(), OdError);
  // The object now behind the id must stay untouched, and the application unregistered: the class
  // is checked ahead of both steps.
  EXPECT_TRUE(id.openObject()->xData().isNull());
  EXPECT_EQ(regAppCount(), 0);
}
