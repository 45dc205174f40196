// JSON text as the material record of a drawing material (its surface
// layer, occlusion and displacement channels and display name, or the whole
// text as the layer) behind a fake material service, converted into a
// Datasmith material with its textures copied into a scratch assets folder.
// Whatever the record says, the conversion must not throw, must give a
// material, and must write nothing outside the assets folder.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDatasmithMaterials.h"
#include "kvnDatasmithSceneReceiver.h"
#include "kvnFakeMaterialRecords.h"
#include "kvnTestApplication.h"

#include "kvnServices.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace
{
FakeMaterials& materials()
{
  static FakeMaterials* s_pMaterials = nullptr;
  if (!s_pMaterials)
  {
    // The conversion finds the service through the application.
    kvnFuzzApplication();
    s_pMaterials = new FakeMaterials;
  }
  return *s_pMaterials;
}

// The service registered while one input runs.
class ServiceScope
{
public:
  ServiceScope()
  {
    IkvnServices* app = IkvnServices::instance();
    if (!app)
      kvnFuzzFail("no application to register the material service with");
    app->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &materials());
  }
  ~ServiceScope() { IkvnServices::instance()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &materials()); }
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;
};

// Every file and folder below the fuzz folder, with its size, outside the assets.
QSet<QString> outsideAssets(const QString& assets)
{
  const QString base = kvnFuzzPath(QString());
  QSet<QString> all;
  for (QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
       it.hasNext();)
  {
    const QString path = it.next();
    if (!path.startsWith(assets))
      all.insert(QDir(base).relativeFilePath(path) + QLatin1Char(':') + QString::number(it.fileInfo().size()));
  }
  return all;
}

QByteArray seed(const QJsonObject& record)
{
  return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

QJsonObject textureValue(const QString& path)
{
  return QJsonObject{{"valueType", 2}, {"stringValue", path}, {"mapScale", QJsonArray{0.5, 2}},
                     {"mapOffset", QJsonArray{0.25, 0}}};
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzDatasmithMaterialSeeds()
{
  const QJsonObject colour{{"valueType", 1}, {"scalarValue", QJsonArray{0.5, 0.25, 1, 1}}};
  return {
    {QStringLiteral("plain.json"),
     seed({{"layer", QJsonObject{{"shaderType", 0}, {"shaderTags", "Matte"}, {"diffuseColor", colour}}},
           {"name", "Gravel"}})},
    {QStringLiteral("textures.json"),
     seed({{"layer", QJsonObject{{"shaderType", 1},
                                 {"diffuseColor", textureValue(QStringLiteral("textures/bark.png"))},
                                 {"opacity", textureValue(QStringLiteral("textures/bark.png.alpha.jpg"))},
                                 {"normal", textureValue(QStringLiteral("../textures/../bark.png"))}}},
           {"displacement", QJsonObject{{"valueType", 2}, {"stringValue", "textures/height.png"}}},
           {"occlusion", colour}})},
    {QStringLiteral("water.json"),
     seed({{"layer", QJsonObject{{"shaderType", 3}, {"shaderTags", "[ConfigurableMaterialWaterRapids]"}}}, {"name", ""}})},
  };
}

int kvnFuzzDatasmithMaterial(const uint8_t* data, size_t size)
{
  FakeMaterials& service = materials();
  const QJsonDocument document =
    QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size)));
  const QJsonObject object = document.object();
  FakeRecord record;
  if (object.contains(QStringLiteral("layer")))
  {
    record.layer = object.value(QStringLiteral("layer")).toObject();
    record.occlusionChannel = object.value(QStringLiteral("occlusion")).toObject();
    record.displacementChannel = object.value(QStringLiteral("displacement")).toObject();
    record.name = object.value(QStringLiteral("name")).toString();
  }
  else
    record.layer = object;

  // Textures the record may name, relative to the fuzz folder.
  const QString base = kvnFuzzPath(QString());
  QDir().mkpath(kvnFuzzPath(QStringLiteral("textures")));
  kvnFuzzWrite(QStringLiteral("textures/bark.png"), "bark");
  kvnFuzzWrite(QStringLiteral("textures/bark.png.alpha.jpg"), "alpha");
  const QString assets = kvnFuzzPath(QStringLiteral("scene/scene_Assets"));
  QDir(assets).removeRecursively();
  QDir().mkpath(assets);
  const QSet<QString> before = outsideAssets(assets);

  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdDbObjectId id;
  {
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OD_T("Fuzzed"));
    id = dictionary->setAt(OD_T("Fuzzed"), material);
  }
  service.records.clear();
  service.records.insert(OdUInt64(id.getHandle()), record);

  const QString cwd = QDir::currentPath();
  QDir::setCurrent(base);
  {
    const ServiceScope scope;
    std::shared_ptr<IDatasmithScene> scene = FDatasmithSceneFactory::CreateScene("scene");
    scene->SetResourcePath(assets);
    SceneReceiver receiver(scene);
    std::shared_ptr<IDatasmithUEPbrMaterialElement> made;
    try
    {
      made = convertMaterial(receiver, assets, id, QStringLiteral("Wall"));
    }
    catch (...)
    {
      QDir::setCurrent(cwd);
      kvnFuzzFail("the conversion threw");
    }
    if (!made)
      kvnFuzzFail("the conversion gave no material");
  }
  QDir::setCurrent(cwd);
  if (outsideAssets(assets) != before)
    kvnFuzzFail("the conversion wrote outside the assets folder");
  return 0;
}
