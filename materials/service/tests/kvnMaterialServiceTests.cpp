// The service's record operations over small drawings: record handles, the
// questions asked of a material (colour, texture, opacity, shader, maps), new
// drawing materials, the lookup by name with its cache, and the module
// answering through the service.
#include "kvnMaterialService.h"
#include "kvnMaterialNameCache.h"
#include "kvnOdAdvancedMaterialWrapper.h"
#include "kvnMaterialTestFiles.h"

#include "materialTextureParameterRef.h"

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"
#include "OdDbServicesTestUtils.h"

#include "OdDbDictionary.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QImage>
#include <QTemporaryDir>

namespace
{
namespace service = kvnMaterialService;
using Module = IkvnPhysicsMaterialsModule;

// The order of the list is the order of the surface array, so the first layer given becomes the
// base layer, the one the service's questions are answered from.
QJsonObject recordOf(std::initializer_list<QJsonObject> layers)
{
  QJsonArray surface;
  for (const QJsonObject& layer : layers)
    surface.append(layer);
  return QJsonObject{{QStringLiteral("surface"), surface}};
}

// Scale (2, 3) and offset (0.5, 0.25) are four different numbers, so a mixed-up axis or a swapped
// pair shows when the maps test reads scaleY 3 and offsetX 0.5 back.
QJsonObject texture(const char* file)
{
  return textureChannelValue(QLatin1String(file), QVector2D(2, 3), QVector2D(0.5f, 0.25f));
}

// Counts the gallery refreshes asked of it.
class Gallery : public Module
{
public:
  int refreshes = 0;
  void invalidateSessionGallery() override { ++refreshes; }
};

// A metric drawing over a temporary project and library. The members are destroyed in reverse
// order, so the drawing is released before the runtime whose services created it, and the
// temporary folder goes last.
class MaterialServiceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    m_projects.library = m_dir.filePath(QStringLiteral("library"));
    // The setting belongs to the application and outlives the test, so TearDown removes it again;
    // otherwise later tests would look for a library in a deleted folder.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), m_projects.library);
    app()->registerService(QStringLiteral("kvn.IProjMan"), &m_projects);
    // The identity the test application gives a drawing without its own.
    app()->drawingIdentities.insert(m_db.get(), OD_T("00000000000000000000000000000000"));
    // The last folder is the identity given to the drawing just above. A texture written here is
    // found by its bare file name, as the copy test does with bark.png.
    m_textures = m_projects.m_root + QStringLiteral("/Textures/00000000000000000000000000000000");
  }
  void TearDown() override
  {
    // The application holds a pointer to a member of this fixture, so it has to be unregistered
    // before the fixture is destroyed.
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &m_projects);
    app()->drawingIdentities.remove(m_db.get());
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  // Adds a material under its own name in the material dictionary and returns its id. With an
  // empty record nothing is stored, which gives a material that has only its drawing data.
  OdDbObjectId addMaterial(const char* name, const QJsonObject& record = QJsonObject())
  {
    OdDbObjectId id;
    {
      // The block ends the write access to the material and the dictionary before store opens the
      // same material again through its id.
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      material->setName(OdString::fromQString(QLatin1String(name)));
      OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
      id = dictionary->setAt(material->name(), material);
    }
    if (!record.isEmpty())
      store(id, record);
    return id;
  }
  // Replaces the whole record: setJson changes only the wrapper, and saveToDatabase puts it into
  // the drawing. The store may adjust values on the way, as the maps test shows for metalness.
  static void store(const OdDbObjectId& id, const QJsonObject& record)
  {
    kvnOdAdvancedMaterialWrapper wrapper(OdDbMaterial::cast(id.openObject().get()));
    wrapper.setJson(record);
    wrapper.saveToDatabase();
  }
  // The id stays non-null after this, which is what separates the erased case from the null one.
  void erase(const OdDbObjectId& id) { id.safeOpenObject(OdDb::kForWrite)->erase(); }

  QTemporaryDir m_dir;
  kvnMaterialTestProject m_projects;
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
  QString m_textures;
};

// Keeps the order of the ids, so comparing the result also checks the order in which a lookup
// finds materials. Each id must be that of a material, as the cast's result is used unchecked.
QStringList names(const OdDbObjectIdArray& ids)
{
  QStringList result;
  for (const OdDbObjectId& id : ids)
    result << OdDbMaterial::cast(id.openObject().get())->name().toQString();
  return result;
}
} // namespace

// Runs one table of ids through every question: null, erased, a plain colour, a texture and two
// layers. Null and erased ids expect the same answers, those of the grey preset, while
// materialExists tells them apart from a real material.
TEST_F(MaterialServiceTest, TheQuestionsAnswerForEveryKindOfId)
{
  const OdDbObjectId red = addMaterial("Red", kvnOdAdvancedMaterialWrapper(QColor(255, 0, 0)).json());
  // A texture as diffuse colour makes this a texture material; shader type 1 is answered as
  // "Metallic" and the constant opacity as 0.25.
  QJsonObject bark = defaultSurfaceLayer();
  bark.insert(QStringLiteral("shaderType"), 1);
  bark.insert(QStringLiteral("diffuseColor"), texture("bark.png"));
  bark.insert(QStringLiteral("opacity"), vectorChannelValue(0.25f, 0.25f, 0.25f, 1));
  const OdDbObjectId textured = addMaterial("Bark", recordOf({bark}));
  // The top layer is a decoy: neither moss.png nor shader type 3 may turn up in an answer, because
  // the questions go to the base layer.
  QJsonObject top = defaultSurfaceLayer();
  top.insert(QStringLiteral("diffuseColor"), texture("moss.png"));
  top.insert(QStringLiteral("shaderType"), 3);
  // The base layer holds the edge values. Shader type 7 gives an empty shader name, the blue of
  // 1.2 is limited to 1.0, and the alpha of 0.3 is answered as 1.0. The opacity is a texture here,
  // so its name is given instead of a number.
  QJsonObject base = defaultSurfaceLayer();
  base.insert(QStringLiteral("shaderType"), 7);
  base.insert(QStringLiteral("diffuseColor"), vectorChannelValue(0.5f, 0.25f, 1.2f, 0.3f));
  base.insert(QStringLiteral("opacity"), texture("mask.png"));
  const OdDbObjectId layered = addMaterial("Layered", recordOf({base, top}));
  const OdDbObjectId erased = addMaterial("Gone");
  erase(erased);

  const QColor grey = QColor::fromRgbF(128 / 255.0, 128 / 255.0, 128 / 255.0, 1.0);
  // One row per kind of id with the expected answers. An opacity of -1 is the value the loop
  // passes in, so it means that the argument was left alone.
  struct Case
  {
    const char* what;
    OdDbObjectId id;
    bool exists, isColor;
    QColor color;
    bool isTexture;
    const char* textureName;
    const char* shader;
    bool opacityResult;
    float opacity;
    const char* opacityMap;
  } cases[] = {
    {"null", OdDbObjectId(), false, true, grey, false, "", "Diffuse", true, 1.0f, ""},
    {"erased", erased, false, true, grey, false, "", "Diffuse", true, 1.0f, ""},
    {"colour", red, true, true, QColor(255, 0, 0), false, "", "Diffuse", true, 1.0f, ""},
    {"texture", textured, true, false, QColor(), true, "bark.png", "Metallic", true, 0.25f, ""},
    {"layers", layered, true, true, QColor::fromRgbF(0.5, 0.25, 1.0, 1.0), false, "", "", true, -1.0f, "mask.png"},
  };
  for (const Case& c : cases)
  {
    // A start value that no material has, so the test can tell an untouched argument from one that
    // was written. textureName and opacity below are prepared the same way.
    QString name = QStringLiteral("unchanged");
    EXPECT_EQ(service::materialExists(c.id, name), c.exists) << c.what;
    // The first letter of the row's label selects the material's name: 'c' for Red, 't' for Bark,
    // and otherwise Layered. For ids that do not exist the name must stay as it was.
    EXPECT_EQ(name, c.exists ? QLatin1String(c.what[0] == 'c' ? "Red" : c.what[0] == 't' ? "Bark" : "Layered")
                             : QLatin1String("unchanged"))
      << c.what;
    QColor color;
    EXPECT_EQ(service::isColorMaterial(c.id, &color), c.isColor) << c.what;
    // Compares the packed 8-bit values, because a colour made from fractions and one made from
    // integers can differ as QColor objects while showing the same colour.
    EXPECT_EQ(color.rgba(), c.color.rgba()) << c.what;
    // The colour argument is optional: without it the answer must be the same.
    EXPECT_EQ(service::isColorMaterial(c.id, nullptr), c.isColor) << c.what;
    QString textureName = QStringLiteral("kept");
    EXPECT_EQ(service::isTextureMaterial(c.id, &textureName), c.isTexture) << c.what;
    EXPECT_EQ(textureName, c.isTexture ? QLatin1String(c.textureName) : QLatin1String("kept")) << c.what;
    EXPECT_EQ(service::getMaterialShaderName(c.id), QLatin1String(c.shader)) << c.what;
    QString map;
    float opacity = -1.0f;
    // An empty destination asks for the answer alone, without a copy of the texture.
    EXPECT_EQ(service::getMaterialOpacity(c.id, map, opacity, QString()), c.opacityResult) << c.what;
    EXPECT_EQ(opacity, c.opacity) << c.what;
    EXPECT_EQ(map, QLatin1String(c.opacityMap)) << c.what;
    const service::Record record = service::getExtendedMaterial(c.id);
    // Stops the test here on a null handle, since the next line goes through it.
    ASSERT_FALSE(record.isNull()) << c.what;
    EXPECT_TRUE(record->isValid()) << c.what;
  }

  // An id of another class: the not-that-class error, nothing answered.
  const OdDbObjectId other = m_db->getLayerTableId();
  QString name;
  QColor color;
  QString map;
  float opacity = 0;
  Module::MaterialMapType type = Module::kDiffuseMap;
  service::Maps maps;
  EXPECT_THROW(service::materialExists(other, name), OdError);
  EXPECT_THROW(service::isColorMaterial(other, &color), OdError);
  EXPECT_THROW(service::isTextureMaterial(other, &name), OdError);
  EXPECT_THROW(service::getMaterialShaderName(other), OdError);
  EXPECT_THROW(service::getMaterialOpacity(other, map, opacity, QString()), OdError);
  EXPECT_THROW(service::getMaterialMaps(other, maps), OdError);
  EXPECT_THROW(service::getExtendedMaterial(other), OdError);
  // The throwing call must not have left entries in the caller's map.
  EXPECT_TRUE(maps.isEmpty());
  (void)type;
}

// Textures of several channels can share one map type, and the one visited last is kept. The test
// checks this within a layer and across layers, then checks what happens to entries the caller
// already had.
TEST_F(MaterialServiceTest, MapsKeepTheLastChannelOfEachTypeAndTheCallersEntries)
{
  QJsonObject first = defaultSurfaceLayer();
  first.insert(QStringLiteral("roughness"), texture("rough.png"));
  first.insert(QStringLiteral("clearcoat"), texture("coat.png"));
  // The second material below shows that, with this tag, a clearcoat texture is listed as a
  // roughness map. In this layer it therefore competes with rough.png, and the roughness channel
  // wins.
  first.insert(QStringLiteral("shaderTags"), QStringLiteral("[ConfigurableMaterialCCoat]"));
  first.insert(QStringLiteral("metalness"), texture("metal.png"));
  // A texture in this channel gives no map, so it is absent from the expected keys.
  first.insert(QStringLiteral("ior"), texture("ior.png"));
  QJsonObject record = recordOf({first});
  // Occlusion and displacement sit on the record itself, beside the surface array, and not in a
  // layer.
  record.insert(QStringLiteral("occlusion"), texture("ao.png"));
  record.insert(QStringLiteral("displacement"), texture("height.png"));
  const OdDbObjectId one = addMaterial("One", record);
  QJsonObject second = defaultSurfaceLayer();
  second.insert(QStringLiteral("shaderTags"), QStringLiteral("[ConfigurableMaterialCCoat]"));
  second.insert(QStringLiteral("clearcoat"), texture("coat2.png"));
  const OdDbObjectId two = addMaterial("Two", recordOf({first, second}));

  service::Maps maps;
  ASSERT_TRUE(service::getMaterialMaps(one, maps));
  // Shader type 0 sets metalness to a constant on the store, so it gives no map.
  EXPECT_EQ(maps.keys(), (QList<Module::MaterialMapType>{Module::kRoughnessMap, Module::kOcclusionMap,
                                                         Module::kDisplacementMap}));
  const std::shared_ptr<materialTextureParameterRef> roughness = maps.value(Module::kRoughnessMap);
  EXPECT_EQ(roughness->parameterName(), QStringLiteral("roughness"));
  EXPECT_EQ(roughness->mapPath(), QStringLiteral("rough.png"));
  EXPECT_EQ(roughness->scaleY(), 3.0);
  EXPECT_EQ(roughness->offsetX(), 0.5);
  EXPECT_EQ(roughness->rotation(), 0.0);
  // The channel is called "occlusion" in the record but is reported under another parameter name.
  EXPECT_EQ(maps.value(Module::kOcclusionMap)->parameterName(), QStringLiteral("ambientOcclusion"));

  maps.clear();
  ASSERT_TRUE(service::getMaterialMaps(two, maps));
  // The clearcoat texture of the second layer comes after the first layer's roughness, so
  // coat2.png replaces rough.png under the same key.
  EXPECT_EQ(maps.value(Module::kRoughnessMap)->parameterName(), QStringLiteral("clearcoat"));
  EXPECT_EQ(maps.value(Module::kRoughnessMap)->mapPath(), QStringLiteral("coat2.png"));

  // A material without textures: false for an empty map, the caller's entries kept otherwise.
  const OdDbObjectId plain = addMaterial("Plain", kvnOdAdvancedMaterialWrapper(QColor(Qt::blue)).json());
  service::Maps empty;
  EXPECT_FALSE(service::getMaterialMaps(plain, empty));
  EXPECT_FALSE(service::getMaterialMaps(OdDbObjectId(), empty));
  // The result tells whether the map has entries at the end, not whether this material added some:
  // the blue material adds none, yet the answer is true because of the entry put in beforehand.
  service::Maps filled;
  filled.insert(Module::kNormalMap, materialTextureParameterRef::create(QStringLiteral("mine"), texture("n.png")));
  EXPECT_TRUE(service::getMaterialMaps(plain, filled));
  ASSERT_EQ(filled.size(), 1);
  EXPECT_EQ(filled.value(Module::kNormalMap)->parameterName(), QStringLiteral("mine"));
}

// One texture serves as both diffuse colour and opacity, so the same file goes through
// exportMaterialTexture and through the copy made by getMaterialOpacity.
TEST_F(MaterialServiceTest, TexturesAreCopiedOutNeverOverAFile)
{
  const QString bark = kvnWriteMaterialFile(m_textures + QStringLiteral("/bark.png"), "bark");
  ASSERT_FALSE(bark.isEmpty());
  QJsonObject layer = defaultSurfaceLayer();
  layer.insert(QStringLiteral("diffuseColor"), texture("bark.png"));
  layer.insert(QStringLiteral("opacity"), texture("bark.png"));
  layer.insert(QStringLiteral("shaderType"), 1);
  const OdDbObjectId id = addMaterial("Bark", recordOf({layer}));

  // Writing this file also leaves the "out" folder in place for the fresh copy below.
  const QString existing = kvnWriteMaterialFile(m_dir.filePath(QStringLiteral("out/existing.png")), "old");
  EXPECT_FALSE(service::exportMaterialTexture(id, existing));
  EXPECT_EQ(kvnReadMaterialFile(existing), QByteArray("old"));
  const QString fresh = m_dir.filePath(QStringLiteral("out/fresh.png"));
  EXPECT_TRUE(service::exportMaterialTexture(id, fresh));
  EXPECT_EQ(kvnReadMaterialFile(fresh), QByteArray("bark"));
  // A colour material has no texture to copy, so the export reports false.
  const OdDbObjectId colour = addMaterial("Colour", kvnOdAdvancedMaterialWrapper(QColor(Qt::red)).json());
  EXPECT_FALSE(service::exportMaterialTexture(colour, m_dir.filePath(QStringLiteral("out/none.png"))));

  QString map;
  // The opacity is a texture, so this number has to come back unchanged.
  float opacity = 0.5f;
  const QString intoProject = m_projects.m_root + QStringLiteral("/Images/copy.png");
  // Creates the destination's folder first, so that the copy itself is all that is tested.
  QDir().mkpath(QFileInfo(intoProject).absolutePath());
  EXPECT_TRUE(service::getMaterialOpacity(id, map, opacity, intoProject));
  EXPECT_EQ(map, QStringLiteral("bark.png"));
  EXPECT_EQ(opacity, 0.5f);
  EXPECT_EQ(kvnReadMaterialFile(intoProject), QByteArray("bark"));
  // The mask leaves out Qt's User bits (0x0700), which describe the rights of whoever runs the
  // test. What remains must be read and write for the owner and read for group and others, 0x6044.
  EXPECT_EQ(QFile::permissions(intoProject) & 0x7077,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  // The answer is still true when the destination exists: the question about the opacity is
  // answered even though no file is copied.
  EXPECT_TRUE(service::getMaterialOpacity(id, map, opacity, existing));
  EXPECT_EQ(kvnReadMaterialFile(existing), QByteArray("old"));
}

// Creates one material while the console has no current drawing and one while it shows this
// drawing; only the second may refresh the gallery.
TEST_F(MaterialServiceTest, ANewDrawingMaterialIsNamedByItsReferenceAndRefreshesTheConsolesGallery)
{
  kvnFakeConsole console;
  app()->registerService(QStringLiteral("kvn.IConsole"), &console);
  Gallery gallery;
  const service::Record unnamed = service::createExtendedMaterial(m_db.get(), QString(), &gallery);
  EXPECT_EQ(gallery.refreshes, 0);
  console.current = m_db.get();
  const service::Record oak = service::createExtendedMaterial(m_db.get(), QStringLiteral("Oak"), &gallery);
  EXPECT_EQ(gallery.refreshes, 1);
  // The console is a local object, so it is unregistered before it leaves scope. The checks above
  // are EXPECTs, which carry on after a failure, so this line is still reached.
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);

  for (const service::Record& record : {unnamed, oak})
  {
    const OdDbMaterialPtr material = record->dbMaterial();
    ASSERT_FALSE(material.isNull());
    // The reference can be made only once the material has an id in the drawing. Name, dictionary
    // key and, without a display name, the description all have to agree with it.
    const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(material->objectId());
    EXPECT_FALSE(reference.isEmpty());
    EXPECT_EQ(material->name().toQString(), reference);
    EXPECT_TRUE(material->twoSided());
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(false).safeOpenObject();
    EXPECT_EQ(dictionary->getAt(material->name()), material->objectId());
    EXPECT_EQ(material->description().toQString(), record == unnamed ? reference : QStringLiteral("Oak"));
  }
  // Without a display name of its own a material is shown by its name.
  EXPECT_EQ(unnamed->displayName(), unnamed->dbMaterial()->name().toQString());
  EXPECT_EQ(oak->displayName(), QStringLiteral("Oak"));
  // The display name reaches the drawing only with the store.
  const OdDbObjectId oakId = oak->dbMaterial()->objectId();
  // A new handle made from the id reads what the drawing holds, while oak still carries its own
  // unsaved display name. Before the store the two differ; after it both say "Oak".
  EXPECT_EQ(service::getExtendedMaterial(oakId)->displayName(), oak->dbMaterial()->name().toQString());
  oak->saveToDatabase();
  EXPECT_EQ(service::getExtendedMaterial(oakId)->displayName(), QStringLiteral("Oak"));
  // The material's own name is its reference, so this hit can come only from the stored display
  // name.
  EXPECT_EQ(service::findSessionMaterialsByName(m_db.get(), QStringLiteral("Oak"), true, nullptr).size(), 1u);
}

// Goes through each way of getting a record, including a null material and a text that leads
// nowhere, and compares those made from the red material with its stored record.
TEST_F(MaterialServiceTest, TheFactoriesNeverGiveANullHandle)
{
  const OdDbObjectId red = addMaterial("Red", kvnOdAdvancedMaterialWrapper(QColor(Qt::red)).json());
  const service::Record byId = service::getExtendedMaterial(red);
  const service::Record copy = service::createExtendedMaterial(byId.get());
  EXPECT_EQ(copy->json(), byId->json());
  // The copy takes over the link to the drawing's material as well as the JSON.
  EXPECT_EQ(copy->dbMaterial()->objectId(), red);
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(red);
  EXPECT_EQ(service::getExtendedMaterial(reference)->json(), byId->json());
  EXPECT_EQ(service::createExtendedMaterial(OdDbMaterial::cast(red.openObject().get()))->json(), byId->json());
  // A null material still gives a usable record with a single layer.
  EXPECT_EQ(service::createExtendedMaterial(OdDbMaterialPtr())->layerCount(), 1);
  EXPECT_EQ(service::createExtendedColorMaterial(QColor(Qt::red))->displayName(), QStringLiteral("Color Material"));
  EXPECT_EQ(service::createExtendedTextureMaterial(QStringLiteral("a.png"))->displayName(),
            QStringLiteral("Texture Material"));
  EXPECT_FALSE(service::getExtendedMaterial(QStringLiteral("nowhere")).isNull());
  // Both dumps are called for their side effects only; the comparison after them shows that they
  // leave the stored record as it was.
  service::dumpMaterial(*byId);
  service::dumpMaterial(OdDbMaterial::cast(red.openObject().get()));
  EXPECT_EQ(service::getExtendedMaterial(red)->json(), byId->json());

  // Starting from empty objects shows that each setter writes its one key and nothing else.
  QJsonObject channel, layer;
  service::setChannelStringValue(channel, QStringLiteral("x.png"));
  service::setLayerShaderType(layer, 3);
  EXPECT_EQ(channel, kvnJson(R"({"stringValue": "x.png"})"));
  EXPECT_EQ(layer, kvnJson(R"({"shaderType": 3})"));
}

// Every lookup runs with and without the cache, and the drawing is changed between lookups, so an
// entry the cache failed to renew shows up as a difference from the plain walk.
TEST_F(MaterialServiceTest, LookupsByNameMatchNamesAndDisplayNamesAndTheCacheFollowsEveryChange)
{
  kvnOdAdvancedMaterialWrapper stoneRecord(QColor(Qt::gray));
  stoneRecord.setDisplayName(QStringLiteral("Stone"));
  // A copy of the JSON as it is now; the later change of stoneRecord to "Slate" does not reach it.
  const QJsonObject stone = stoneRecord.json();
  const OdDbObjectId b = addMaterial("B", stone);
  const OdDbObjectId a = addMaterial("A", stone);
  // Has "Stone" as its own name and no record, whereas A and B match only through the display name
  // in theirs.
  const OdDbObjectId named = addMaterial("Stone");
  addMaterial("Bare");
  kvnMaterialNameCaches caches;
  // Asks the same question without and with the cache, requires equal answers in equal order, and
  // returns the uncached one for comparison with the expected names.
  auto both = [&](const QString& name, bool firstOnly) {
    const QStringList plain = names(service::findSessionMaterialsByName(m_db.get(), name, firstOnly, nullptr));
    const QStringList cached = names(service::findSessionMaterialsByName(m_db.get(), name, firstOnly, &caches));
    EXPECT_EQ(cached, plain) << name.toStdString() << " " << firstOnly;
    return plain;
  };

  // B was added before A, yet A is expected first: the results follow the dictionary's order by
  // name, and firstOnly cuts them after the first. Matching is case-sensitive, and the preset's
  // display name "Color Material" finds nothing.
  struct Case
  {
    const char* name;
    bool firstOnly;
    QStringList found;
  } cases[] = {
    {"Stone", false, {"A", "B", "Stone"}},
    {"Stone", true, {"A"}},
    {"STONE", false, {}},
    {"DbMaterial", false, {}},
    {"ByLayer", false, {"ByLayer"}},
    {"Global", false, {"Global"}},
    {"Color Material", false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(both(QLatin1String(c.name), c.firstOnly), c.found) << c.name;
  EXPECT_TRUE(caches.holds(m_db.get()));

  // A rename, a display name edited, an erase, an undo and a new material.
  OdDbMaterial::cast(named.openObject(OdDb::kForWrite).get())->setName(OD_T("Renamed"));
  EXPECT_EQ(both(QStringLiteral("Stone"), false), (QStringList{"A", "B"}));
  EXPECT_EQ(both(QStringLiteral("Renamed"), false), QStringList{"Renamed"});
  stoneRecord.setDisplayName(QStringLiteral("Slate"));
  const QJsonObject slate = stoneRecord.json();
  // Opens an undo step of its own, so that the undo below takes back only the new display name of
  // B.
  m_db->startUndoRecord();
  store(b, slate);
  EXPECT_EQ(both(QStringLiteral("Slate"), false), QStringList{"B"});
  EXPECT_EQ(both(QStringLiteral("Stone"), false), QStringList{"A"});
  m_db->undo();
  // After the undo the cache has to return to the old display name, although no one stored it
  // again.
  EXPECT_EQ(both(QStringLiteral("Stone"), false), (QStringList{"A", "B"}));
  EXPECT_TRUE(both(QStringLiteral("Slate"), false).isEmpty());
  erase(a);
  EXPECT_EQ(both(QStringLiteral("Stone"), false), QStringList{"B"});
  // "0" sorts before "B", so a lookup for the first match alone must now give the newcomer.
  addMaterial("0", stone);
  EXPECT_EQ(both(QStringLiteral("Stone"), true), QStringList{"0"});

  // A dictionary entry that is not a material.
  {
    // The block closes the dictionary before the lookups walk it.
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    dictionary->setAt(OD_T("Z"), OdDbDictionary::createObject());
  }
  // No material is called "x", so the walk goes through the whole dictionary and meets the foreign
  // entry, which raises the error with or without the cache.
  EXPECT_THROW(service::findSessionMaterialsByName(m_db.get(), QStringLiteral("x"), false, nullptr), OdError);
  EXPECT_THROW(service::findSessionMaterialsByName(m_db.get(), QStringLiteral("x"), false, &caches), OdError);

  // The cache goes with its drawing.
  OdDbDatabase* gone = m_db.get();
  // Done here because TearDown would find m_db already null and could no longer remove this entry.
  app()->drawingIdentities.remove(gone);
  m_db.release();
  // The pointer now serves only as a key; the drawing behind it is gone.
  EXPECT_FALSE(caches.holds(gone));
}
