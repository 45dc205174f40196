// Materials for the viewer: the parameter text over shader types and tags,
// the session's sends through a material service double, the entity's
// material, the re-sending and the viewer's maps requests.
#include "kvnEngineReferences.h"
#include "kvnEngineTestSupport.h"
#include "kvnFakeProjectManager.h"
#include "kvnMaterialExport.h"

#include "IkvnPhysicsMaterialsModule.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A plain numeric channel, as opposed to the file name that texture() builds. The fourth number
// feeds the multiplier in the parameter text.
QJsonObject value(double x, double y, double z, double w)
{
  return QJsonObject{{"valueType", 1}, {"scalarValue", QJsonArray{x, y, z, w}}};
}
// The four ones accompany the file name, so the texture comes without any tint or scaling of its
// own.
QJsonObject texture(const QString& name)
{
  return QJsonObject{{"valueType", 2}, {"stringValue", name}, {"scalarValue", QJsonArray{1, 1, 1, 1}}};
}

// A console that lists its current drawing as open.
class OpenConsole : public kvnFakeConsole
{
public:
  // When the current object is null or no drawing, the cast gives null and the list stays empty,
  // so nothing counts as open.
  void openDatabases(QList<OdDbDatabase*>& out) const override
  {
    if (OdDbDatabase* db = OdDbDatabase::cast(current).get())
      out << db;
  }
};

// Uses the record's own name as the material name. The default version suits the tests that don't
// depend on the viewer version.
kvnViewerMaterial build(const FakeRecord& record, const QString& version = QStringLiteral("4.27"))
{
  return viewerMaterialOf(record, record.name, version);
}

// Keeps turning the event loop for the whole time, even when it is idle, so that delayed and
// queued calls get their chance to run. A test that expects nothing to happen has to wait this
// long too.
void processEventsFor(int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(ViewerMaterial, ShaderTypesAndTagsSelectTheShaderAndTheNameTags)
{
  struct Case
  {
    const char* name;
    int shader;
    QString tags, materialName;
    QString expectedName;
    QStringList parametersHold, parametersLack;
  };
  // The number after the colour is half the fourth component: a diffuse value with 1 there gives
  // 0.5. The matte tag is joined to the name without a blank, the other tags with one. A tag can
  // overrule the shader type, as when shader 3 tagged translucent gives ShaderType:1, and a tag
  // already present in any case is not added twice.
  const Case cases[] = {
      {"diffuse colour only: matte, no blank", 0, "", "Stone", "Stone[ConfigurableMaterialMatte]",
       {"ShaderType:0,DiffuseMap:0.8;0.2;0.2:0.5,AlphaMap:1;1;1:1,"}, {}},
      {"a name with brackets is not matte", 0, "", "Brick [old]", "Brick [old]", {"ShaderType:0"}, {}},
      {"metallic", 1, "", "Steel", "Steel", {"ShaderType:3", ",MetallicMap:1;1;1:0.9", ",RoughnessMap:"}, {}},
      {"water tagged translucent becomes translucent", 3, "Translucent", "Glass",
       "Glass [ConfigurableMaterialTranslucentSimple]", {"ShaderType:1", ",AlphaMap:0.25;0.25;0.25:0.125"},
       {"WaveSpeed"}},
      {"thin becomes thick", 2, "[ConfigurableMaterialTranslucentThin]", "Film",
       "Film [ConfigurableMaterialTranslucentThick]", {"ShaderType:1"}, {}},
      {"thick becomes simple", 2, "[ConfigurableMaterialTranslucentThick]", "Pane",
       "Pane [ConfigurableMaterialTranslucentSimple]", {"ShaderType:1"}, {}},
      {"a mirror in any case", 2, "[ConfigurableMaterialMIRROR]", "Mirror", "Mirror [ConfigurableMaterialMIRROR]",
       {"ShaderType:0", ",MetallicMap:1;1;1:0.9", ",RoughnessMap:0;0;0:1"}, {"ShaderType:1"}},
      {"fire gets its tag", 4, "", "Campfire", "Campfire [ConfigurableMaterialFire]", {"ShaderType:1"}, {}},
      {"fire tagged already in any case", 4, "", "My configurablematerialfire", "My configurablematerialfire",
       {"ShaderType:1"}, {}},
      {"clean water waves", 3, "", "Pool", "Pool", {"ShaderType:2,WaveSpeed:0.5,WaveSize:2,", ",AlphaMap:1;1;1:0.5"},
       {}},
      {"no material", 0, "", "Glass *NoMat*", "Glass *NoMat*[ConfigurableMaterialMatte]", {}, {"ShaderType"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeRecord record;
    record.name = c.materialName;
    record.layer = QJsonObject{{"shaderType", c.shader}, {"shaderTags", c.tags},
                               {"diffuseColor", value(0.8, 0.2, 0.2, 1)}};
    // Set for every row, though only clean water uses it: the first number becomes WaveSize:2 and
    // the second WaveSpeed:0.5. The water that turned translucent must not show them.
    record.displacementChannel = value(2, 0.5, 0, 1);
    const kvnViewerMaterial m = build(record);
    EXPECT_EQ(m.name, c.expectedName);
    for (const QString& part : c.parametersHold)
      EXPECT_TRUE(m.parameters.contains(part)) << m.parameters << " lacks " << part;
    for (const QString& part : c.parametersLack)
      EXPECT_FALSE(m.parameters.contains(part)) << m.parameters << " holds " << part;
    // QByteArray compares the text, where comparing two character pointers would compare
    // addresses. This row needs the stronger check that the whole parameter text is empty, not
    // just that ShaderType is absent.
    if (QByteArray(c.name) == "no material")
    {
      EXPECT_TRUE(m.parameters.isEmpty());
    }
  }
}

TEST(ViewerMaterial, MapEntriesCarryValuesTexturesAndThePackedColour)
{
  FakeRecord record;
  // The fourth diffuse component is 0.5, so the multiplier comes out as 0.25.
  record.layer = QJsonObject{{"shaderType", 0},
                             {"diffuseColor", value(0.2, 0.2, 0.2, 0.5)},
                             {"specularColor", value(0, 0, 0, 0)},
                             {"normal", texture("C:/tex/n.png")}};
  kvnViewerMaterial m = build(record);
  EXPECT_TRUE(m.parameters.contains(",DiffuseMap:0.2;0.2;0.2:0.25,")) << m.parameters;
  EXPECT_TRUE(m.parameters.contains(",SpecularMap:0;0;0:1,")) << "all zero: the bare multiplier";
  // Colons separate the fields of an entry, so the one after the drive letter is written as two
  // slashes: "C:/tex" becomes "C///tex".
  EXPECT_TRUE(m.parameters.contains(",NormalsMap:C///tex/n.png:0.5:0;0;1;1,")) << m.parameters;
  // 0.2 of 255 is 51, in each of the three bytes. The fourth component has no part in the packed
  // colour.
  EXPECT_EQ(m.packedColour(), 51 | (51 << 8) | (51 << 16));

  // Two files called a.png in different folders: only the file name is compared, so the opacity
  // texture is dropped although the paths differ.
  record.layer = QJsonObject{{"shaderType", 0}, {"diffuseColor", texture("C:/tex/a.png")},
                             {"opacity", texture("D:/other/a.png")}};
  m = build(record);
  EXPECT_EQ(m.diffuseTexture, QStringLiteral("C:/tex/a.png")) << "unchanged as the texture argument";
  EXPECT_TRUE(m.parameters.contains(",DiffuseMap:C///tex/a.png:")) << m.parameters;
  EXPECT_TRUE(m.opacityTexture.isEmpty()) << "the same file name as the diffuse texture";

  // Components above 1 are limited to 255 and don't spill into the neighbouring byte. 0.5 gives
  // 127.5, which is rounded up to 128.
  record.layer = QJsonObject{{"shaderType", 0}, {"diffuseColor", value(1.5, 0.5, 2.0, 1)}};
  m = build(record);
  EXPECT_EQ(m.colour.red(), 255);
  EXPECT_EQ(m.colour.blue(), 255);
  EXPECT_EQ(m.colour.green(), 128);
}

TEST(ViewerMaterial, FoliageOcclusionAndAnimationFollowTheViewerAndTheShader)
{
  FakeRecord record;
  record.layer = QJsonObject{{"shaderType", 0}, {"shaderTags", "[Foliage]"}};
  // The same foliage tag gives 1000 for the version text "5.0EA" and 1 for "4.27", so the viewer
  // version alone makes the difference.
  EXPECT_TRUE(build(record, "5.0EA").parameters.contains(",LightingMap:1000;1000;1000:1000,"));
  EXPECT_TRUE(build(record, "4.27").parameters.contains(",LightingMap:1;1;1:1,"));
  record.animation = 3;
  record.speed = 0.5;
  record.power = 2;
  record.layer = QJsonObject{{"shaderType", 3}};
  // The type goes out one lower than the record's number, 3 as 2. For this animation power and
  // speed are multiplied by 1000, so 2 becomes 2000 and 0.5 becomes 500. startsWith also fixes the
  // order of the entries.
  EXPECT_TRUE(build(record).parameters.startsWith("ShaderType:2,AnimationPower:2000,AnimationSpeed:500,AnimationType:2"));
  record.animation = 1;
  // Animation 1 goes out as type 0, with power and speed unscaled.
  EXPECT_TRUE(build(record).parameters.startsWith("ShaderType:2,AnimationPower:2,AnimationSpeed:0.5,AnimationType:0"));
}

TEST(ViewerMaterial, MapsNamesWithSeparatorsOrControlsAreRefused)
{
  const QString longName(256, QLatin1Char('a'));
  struct Case
  {
    QString name;
    bool safe;
  };
  // The limit lies between 255 characters, accepted, and 256, refused. Two dots are refused even
  // without a slash. The name with a zero character is joined from pieces, since a plain literal
  // would end at the zero.
  const Case cases[] = {{"db_OdDbMaterial_2A", true}, {"", false},       {"a/b", false},
                        {"a\\b", false},              {"x..y", false},   {QString("a") + QChar(0) + "b", false},
                        {"a\nb", false},              {longName, false}, {QString(255, QLatin1Char('a')), true}};
  for (const Case& c : cases)
    EXPECT_EQ(isSafeMaterialMapsName(c.name), c.safe) << c.name;
}

// Adds a console that reports the drawing as open and a material service double, which answers
// from records keyed by the handle of the material.
class MaterialSessionTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    // The base fixture has registered its own console under this name, so that one has to make way
    // first.
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
    open.current = m_pDb.get();
    app()->registerService(QStringLiteral("kvn.IConsole"), &open);
    app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
    append(box(1, 1, 1));
  }
  void TearDown() override
  {
    app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &open);
    // The base class expects its own console to be registered when it is torn down, so it is put
    // back before the call.
    app()->registerService(QStringLiteral("kvn.IConsole"), &console);
    EngineSessionTest::TearDown();
  }
  // Makes a material in the drawing and its record in the double. An empty layer object marks the
  // record as not valid, which is how a test gets a material with no surface layers.
  OdDbObjectId material(const OdString& name, const QJsonObject& layer)
  {
    OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    const OdDbObjectId id = dictionary->setAt(name, m);
    FakeRecord record;
    record.name = name.toQString();
    record.layer = layer;
    record.valid = !layer.isEmpty();
    // The handle exists only once setAt has added the material. The record goes in before the
    // smart pointers close at the end of the function, so a session that reacts to the new
    // material can find it.
    materials.records.insert(OdUInt64(id.getHandle()), record);
    return id;
  }
  int sends(const OdDbObjectId& id) const
  {
    // The closing bar keeps one reference from matching a longer one that starts the same way,
    // such as a handle 2A and a handle 2AB.
    return link()->callsStarting(QStringLiteral("addMaterial ") + engineReference(id) + QLatin1Char('|')).size();
  }
  OpenConsole open;
  FakeMaterials materials;
};

TEST_F(MaterialSessionTest, MaterialsGoOnceWhileTheLinkHoldsThemAndNeverByBlockByLayerOrEmpty)
{
  const OdDbObjectId red = material(OD_T("Red"), QJsonObject{{"diffuseColor", value(1, 0, 0, 1)}});
  const OdDbObjectId empty = material(OD_T("Empty"), QJsonObject());
  // Has to be set before newSession(), so that the viewer is already there when the session starts
  // and the materials go out at once.
  startViewers = true;
  newSession();
  EXPECT_EQ(sends(red), 1);
  EXPECT_EQ(sends(empty), 0) << "a record without surface layers";
  EXPECT_EQ(sends(m_pDb->byLayerMaterialId()), 0);
  EXPECT_EQ(sends(m_pDb->byBlockMaterialId()), 0);
  const QString sent = link()->callsStarting(QStringLiteral("addMaterial ") + engineReference(red)).value(0);
  // Red alone is 255 in the packed colour, since red is the low byte. The empty fields are the
  // textures this material doesn't have.
  EXPECT_TRUE(sent.contains(QStringLiteral("|Red[ConfigurableMaterialMatte]||255|1||ShaderType:0,"))) << sent;
  OdDbObjectPtr object = red.openObject();
  // A false result here means nothing needed sending; it is not an error.
  EXPECT_FALSE(session->sendMaterial(object.get())) << "known and held";
  EXPECT_EQ(sends(red), 1);
  // Once the link dropped it, the material goes again.
  link()->RenderLinkSenderFlattener::clearSession();
  session->refreshMaterials(false);
  EXPECT_EQ(sends(red), 2);
}

TEST_F(MaterialSessionTest, AnErasedMaterialGivesWayToTheGlobalOneAndAnotherClassIsRefused)
{
  startViewers = true;
  newSession();
  // Made after the session started, with no reactor attached, so the session hasn't heard of it.
  const OdDbObjectId red = material(OD_T("Red"), QJsonObject{{"diffuseColor", value(1, 0, 0, 1)}});
  const QString global = engineReference(m_pDb->globalMaterialId());
  OdDbObjectPtr(red.safeOpenObject(OdDb::kForWrite))->erase(true);
  // Forgetting the global material makes the call below handle it as one not yet sent, instead of
  // finding it in the registry.
  session->m_entityParents.remove(global);
  // The caller gets the reference of the substitute, so an entity that used the erased material
  // can be tied to the global one.
  EXPECT_EQ(session->ensureMaterialSent(engineReference(red)), global);
  EXPECT_EQ(sends(red), 0);
  EXPECT_EQ(session->ensureMaterialSent(QString()), QString());
  const QString dictionary = engineReference(m_pDb->getNamedObjectsDictionaryId());
  // The reference is a valid one, but it leads to a dictionary. The exception must leave no entry
  // in the registry, or a later call would take the object as sent.
  EXPECT_THROW(session->ensureMaterialSent(dictionary), OdError_NotThatKindOfClass);
  EXPECT_FALSE(session->isKnown(dictionary, QString())) << "nothing half sent";
}

TEST_F(MaterialSessionTest, AnEntityIsSentWithItsColourLayerAndMaterialName)
{
  newSession();
  const OdDbObjectId red = material(OD_T("Red"), QJsonObject{{"diffuseColor", value(1, 0, 0, 1)}});
  struct Case
  {
    OdString material;
    QString expected;
  };
  // ByLayer and ByBlock give an empty reference, while Global is a material of its own and has
  // one.
  const Case cases[] = {{OD_T("ByLayer"), QString()},
                        {OD_T("ByBlock"), QString()},
                        {OD_T("Global"), engineReference(m_pDb->globalMaterialId())},
                        {OD_T("Red"), engineReference(red)}};
  for (const Case& c : cases)
  {
    OdDb3dSolidPtr solid = box(1, 1, 1);
    // The solid joins the drawing before setMaterial, because a material given by name has to be
    // looked up in a drawing.
    append(solid);
    solid->setMaterial(c.material);
    OdCmColor colour;
    colour.setRGB(10, 20, 30);
    solid->setColor(colour);
    int packed = 0;
    QString layerName, reference;
    ASSERT_TRUE(session->entityDisplayAttributes(solid.get(), packed, layerName, reference));
    EXPECT_EQ(reference, c.expected) << c.material.toQString();
    // Packs to 10 + 5120 + 1966080 = 1971210, with red lowest.
    EXPECT_EQ(packed, 10 | (20 << 8) | (30 << 16));
    EXPECT_EQ(layerName, QStringLiteral("0"));
  }
  OdDbObjectPtr dictionary = m_pDb->getMaterialDictionaryId().openObject();
  int packed = 0;
  QString layerName, reference;
  // A dictionary is no entity, so the call reports false instead of throwing.
  EXPECT_FALSE(session->entityDisplayAttributes(dictionary.get(), packed, layerName, reference));
}

TEST_F(MaterialSessionTest, AQueuedRefreshAfterTheSessionEndedDoesNothing)
{
  material(OD_T("Red"), QJsonObject{{"diffuseColor", value(1, 0, 0, 1)}});
  startViewers = true;
  // Shared with the link, so whatever is noted after the session and its link are gone can still
  // be read here.
  std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
  {
    QWidget widget;
    newSession();
    session->m_widget = &widget;
    link()->afterDeath = journal;
    // Both ways of refreshing are tried: true queues the work and false does it at once. The
    // session is then released while the queued one is still waiting.
    session->refreshMaterials(true);
    session->refreshMaterials(false);
    session.release();
  }
  // The second half of the test shows that the command arrives within this same time, which is
  // what gives its absence here a meaning.
  processEventsFor(700);
  EXPECT_FALSE(journal->contains(QStringLiteral("command refresh_materials")));

  newSession();
  QWidget widget;
  session->m_widget = &widget;
  link()->calls.clear();
  session->refreshMaterials(true);
  // Nothing may reach the link during the call itself; the command appears only once the event
  // loop has run.
  EXPECT_TRUE(link()->calls.isEmpty()) << "queued";
  processEventsFor(700);
  EXPECT_TRUE(link()->calls.contains(QStringLiteral("command refresh_materials")));
}

TEST_F(MaterialSessionTest, AMapsRequestGoesToTheMaterialsOnlyForAnOpenDrawingsExistingFile)
{
  QTemporaryDir root;
  kvnFakeProjectManager projects(root.path());
  app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  // The part of a reference before the first underscore names the drawing, and the names of maps
  // requests start with the same part.
  const QString identity = engineReference(m_pDb->getModelSpaceId()).section(QLatin1Char('_'), 0, 0);
  const QString name = identity + QStringLiteral("_OdDbMaterial_2A");
  const QString folder = projects.projectPathForKindByName(7, identity, true);
  QDir().mkpath(folder);
  QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".xml"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // Only the first name passes. The others fail in turn on a drawing that isn't open, a file that
  // doesn't exist, a path separator and an empty name.
  const QString names[] = {name, QStringLiteral("other_OdDbMaterial_2A"), identity + QStringLiteral("_Missing"),
                           QStringLiteral("../") + name, QString()};
  // The bytes from toUtf8 live only until the end of the statement, while the request is handled
  // later from the event loop, so the request must keep its own copy of the name.
  for (const QString& n : names)
    kvnDbUnrealRenderSession::requestMaterialMaps(64, 64, n.toUtf8().constData(), nullptr, 0, 0, 1.0,
                                                  MaterialQualityType(0), MaterialImageFormat(0), false, false);
  EXPECT_TRUE(materials.maps.isEmpty()) << "handed to the GUI thread";
  QCoreApplication::processEvents();
  ASSERT_EQ(materials.maps.size(), 1) << materials.maps.join(QLatin1Char('\n'));
  // The double notes the name, the existing xml file and the folder of kind 4, which shows that
  // the session works out both paths from the name alone.
  EXPECT_EQ(materials.maps[0], name + QLatin1Char('|') + file.fileName() + QLatin1Char('|') +
                                   projects.projectPathForKindByName(4, identity, true));
  // The project manager is local to this test, so it must be unregistered before it goes out of
  // scope.
  app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}


TEST_F(MaterialSessionTest, AnEditedMaterialIsSentAgainAndANewOneAtOnce)
{
  const OdDbObjectId red = material(OD_T("Red"), QJsonObject{{"diffuseColor", value(1, 0, 0, 1)}});
  shownSession();
  session->attachReactor();
  // Drops the sends from the start of the session, so the counts below cover only the edit.
  link()->calls.clear();
  {
    // The material closes at the end of this block, which completes the edit and lets the reactor
    // send it before the checks.
    OdDbMaterialPtr m = red.safeOpenObject(OdDb::kForWrite);
    m->setDescription(OD_T("edited in the gallery"));
  }
  // One removal and one new send: the old version has to leave the registry, or the material would
  // be held as known and not sent again.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("removeEntity ") + engineReference(red) + QLatin1Char('|')).size(), 1);
  EXPECT_EQ(sends(red), 1);
  // Needs no refresh and no edit: adding the material to the drawing is enough while the reactor
  // is attached.
  const OdDbObjectId blue = material(OD_T("Blue"), QJsonObject{{"diffuseColor", value(0, 0, 1, 1)}});
  EXPECT_EQ(sends(blue), 1);
  session->detachReactor();
}
