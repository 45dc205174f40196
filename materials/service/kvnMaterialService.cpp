/*
 * Makes material records from a path, an object id, a drawing material, a colour or a texture, and
 * answers questions about a drawing material by building its record and reading the channels. The
 * yes-or-no queries and the shader name look at the base layer, index 0, whereas the map query
 * goes through all layers. An invalid or erased id mostly ends in a record with no material behind
 * it, but an object of another class raises an error. Textures are copied out through one helper,
 * which does not replace existing files.
 */
#include "kvnMaterialService.h"

#include "kvnMaterialNameCache.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "materialTextureParameterRef.h"

#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kvnMaterialService
{
namespace
{
using Layer = kvnMaterialSurfaceLayer;

Record made(kvnOdAdvancedMaterialWrapper* record)
{
  return Record(record);
}

// Stands for "no material" as a real record, so callers can read channels from the result without
// a null check.
Record grey()
{
  return made(new kvnOdAdvancedMaterialWrapper(OdDbMaterialPtr()));
}

// The material the id names; null for no object; another class raises the not-that-class error.
OdDbMaterialPtr openMaterial(const OdDbObjectId& id)
{
  const OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  if (object.isNull())
    return OdDbMaterialPtr();
  OdDbMaterialPtr material = OdDbMaterial::cast(object.get());
  if (material.isNull())
    throw OdError(eNotThatKindOfClass);
  return material;
}

// A missing layer or channel gives an empty object, which the callers then judge by its value
// type.
QJsonObject baseChannel(const Record& record, const char* name)
{
  return record->surfaceLayer(0).value(QLatin1String(name)).toObject();
}

// Copies without replacing; a copy into the project gets mode 0644.
bool copyTexture(const QString& source, const QString& destination)
{
  if (!QFile::copy(source, destination))
    return false;
  // QFile::copy carries over the source's permissions, so a read-only source would otherwise leave
  // a read-only file in the project.
  IkvnProjectManager* projects = getProjectManager();
  if (projects && projects->isProjectPath(destination))
    QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ReadOther);
  return true;
}

// Limits a colour part to the range QColor::fromRgbF accepts: 1.7 becomes 1 and -0.2 becomes 0.
float capped(float value)
{
  return std::min(std::max(value, 0.0f), 1.0f);
}
} // namespace

Record getExtendedMaterial(const QString& pathOrReference)
{
  return made(new kvnOdAdvancedMaterialWrapper(pathOrReference));
}

Record getExtendedMaterial(const OdDbObjectId& id)
{
  // Checked before opening, so such ids give the grey record instead of reaching openMaterial.
  if (!id.isValid() || id.isErased())
    return grey();
  return made(new kvnOdAdvancedMaterialWrapper(openMaterial(id)));
}

Record createExtendedMaterial(const IkvnAdvancedMaterialWrapper* other)
{
  return made(new kvnOdAdvancedMaterialWrapper(other));
}

Record createExtendedMaterial(OdDbMaterialPtr material)
{
  return made(new kvnOdAdvancedMaterialWrapper(material));
}

Record createExtendedMaterial(OdDbDatabase* pDb, const QString& name, IkvnPhysicsMaterialsModule* refreshGallery)
{
  if (!pDb)
    return grey();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // The inner block releases the dictionary and the new material, both open for writing, before
  // getExtendedMaterial opens the same material again.
  OdDbObjectId id;
  {
    OdDbDictionaryPtr dictionary =
      OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite).get());
    if (dictionary.isNull())
      throw OdError(eNotThatKindOfClass);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setTwoSided(true);
    // The material has to be in the drawing first: the reference and the handle used for its name
    // both come from the id given here.
    id = pDb->addOdDbObject(material);
    QString reference = app ? app->objectReference(id) : QString();
    // The fallback is built from the handle, so handle 2F gives AcDbMaterial_2F.
    if (reference.isEmpty())
      reference = QStringLiteral("AcDbMaterial_") + id.getHandle().ascii().toQString();
    const OdString odReference = kvnToOdString(reference);
    material->setName(odReference);
    // The caller's name goes into the description and the display name only. The material's own
    // name and its dictionary key are both the reference.
    const QString description = name.isEmpty() ? reference : name;
    material->setDescription(kvnToOdString(description));
    dictionary->setAt(odReference, material);
  }
  IkvnConsole* console = getConsole();
  // The gallery is refreshed only when the new material went into the console's current drawing.
  if (refreshGallery && console && console->currentDatabase() == pDb)
    refreshGallery->invalidateSessionGallery();
  Record record = getExtendedMaterial(id);
  if (!name.isEmpty())
    record->setDisplayName(name);
  return record;
}

Record createExtendedColorMaterial(const QColor& color)
{
  return made(new kvnOdAdvancedMaterialWrapper(color));
}

Record createExtendedTextureMaterial(const QString& texture)
{
  return made(new kvnOdAdvancedMaterialWrapper(texture, kvnOdAdvancedMaterialWrapper::TextureFile()));
}

OdDbObjectIdArray findSessionMaterialsByName(OdDbDatabase* pDb, const QString& name, bool firstOnly,
                                             kvnMaterialNameCaches* caches)
{
  // Without caches the dictionary is walked on each call, with the same results in the same order.
  return caches ? caches->find(pDb, name, firstOnly) : kvnFindMaterialsByName(pDb, name, firstOnly);
}

bool materialExists(const OdDbObjectId& id, QString& name)
{
  // An id that opens to nothing gives false and leaves name untouched; another class throws.
  const OdDbMaterialPtr material = openMaterial(id);
  if (material.isNull())
    return false;
  name = kvnToQString(material->name());
  return true;
}

bool isTextureMaterial(const OdDbObjectId& id, QString* texture)
{
  // The texture is handed back as the record stores it, not resolved to a file, and is written
  // only when the answer is true.
  const QJsonObject diffuse = baseChannel(getExtendedMaterial(id), "diffuseColor");
  if (Layer::valueType(diffuse) != Layer::kTexture)
    return false;
  if (texture)
    *texture = Layer::stringValue(diffuse);
  return true;
}

bool isColorMaterial(const OdDbObjectId& id, QColor* color)
{
  const QJsonObject diffuse = baseChannel(getExtendedMaterial(id), "diffuseColor");
  if (Layer::valueType(diffuse) != Layer::kConstant)
    return false;
  if (color)
  {
    // The fourth part of the value is ignored: the colour is always returned fully opaque.
    const QVector4D v = Layer::scalarValue(diffuse);
    *color = QColor::fromRgbF(capped(v.x()), capped(v.y()), capped(v.z()), 1.0);
  }
  return true;
}

QString getMaterialShaderName(const OdDbObjectId& id)
{
  // Indexed by shaderType, so the order must match the type numbers. The macro only marks the
  // texts for translation; the lookup happens on return.
  static const char* const names[] = {QT_TRANSLATE_NOOP("QObject", "Diffuse"), QT_TRANSLATE_NOOP("QObject", "Metallic"),
                                      QT_TRANSLATE_NOOP("QObject", "Translucent"),
                                      QT_TRANSLATE_NOOP("QObject", "Water"), QT_TRANSLATE_NOOP("QObject", "Fire")};
  // A layer without a type reads as 0 and is named Diffuse, while a type of 9 gives an empty
  // string.
  const int type = getExtendedMaterial(id)->surfaceLayer(0).value(QLatin1String("shaderType")).toInt(0);
  return type >= 0 && type < 5 ? QCoreApplication::translate("QObject", names[type]) : QString();
}

bool getMaterialOpacity(const OdDbObjectId& id, QString& mapPath, float& opacity, const QString& copyTo)
{
  const Record record = getExtendedMaterial(id);
  const QJsonObject value = baseChannel(record, "opacity");
  // Only the output that fits the channel's type is written, mapPath for a texture and opacity for
  // a constant; the other keeps the caller's value.
  const int type = Layer::valueType(value);
  if (type == Layer::kTexture)
    mapPath = Layer::stringValue(value);
  else if (type == Layer::kConstant)
    opacity = Layer::scalarValue(value).x();
  if (!mapPath.isEmpty())
  {
    const QString file = record->resolveTexturePath(mapPath);
    if (!file.isEmpty() && QFileInfo(file).isFile())
      copyTexture(file, copyTo);
  }
  // Reports whether the channel has a value, not whether the file was copied.
  return type != Layer::kNone;
}

bool exportMaterialTexture(const OdDbObjectId& id, const QString& destination)
{
  QString name;
  if (!isTextureMaterial(id, &name))
    return false;
  const QString file = getExtendedMaterial(id)->resolveTexturePath(name);
  // Also false when the destination already exists, since the copy does not replace it.
  return !file.isEmpty() && QFileInfo(file).isFile() && copyTexture(file, destination);
}

bool getMaterialMaps(const OdDbObjectId& id, Maps& maps)
{
  using Module = IkvnPhysicsMaterialsModule;
  const Record record = createExtendedMaterial(openMaterial(id));
  // Channels holding a constant or nothing are passed over, so only textures reach maps.
  auto fill = [&](Module::MaterialMapType type, const char* name, const QJsonObject& value) {
    if (Layer::valueType(value) == Layer::kTexture)
      maps.insert(type, materialTextureParameterRef::create(QLatin1String(name), value));
  };
  // These two belong to the record as a whole, so they are read once, outside the layer loop.
  fill(Module::kOcclusionMap, "ambientOcclusion", record->occlusion());
  fill(Module::kDisplacementMap, "displacement", record->displacement());
  // Several channels share a map type: clearcoat, clearcoatRoughness and roughness all go in as
  // roughness maps, each created with its own channel name.
  static const struct
  {
    const char* name;
    Module::MaterialMapType type;
  } channels[] = {{"clearcoat", Module::kRoughnessMap},     {"clearcoatRoughness", Module::kRoughnessMap},
                  {"diffuseColor", Module::kDiffuseMap},    {"emissiveColor", Module::kEmissiveMap},
                  {"metalness", Module::kSpecularMap},      {"normal", Module::kNormalMap},
                  {"opacity", Module::kOpacityMap},         {"roughness", Module::kRoughnessMap},
                  {"specularColor", Module::kSpecularMap}};
  for (int i = 0; i < record->layerCount(); ++i)
  {
    const QJsonObject layer = record->surfaceLayer(i);
    for (const auto& channel : channels)
      fill(channel.type, channel.name, layer.value(QLatin1String(channel.name)).toObject());
  }
  // maps is added to and not cleared, so it should be passed in empty if the answer is to speak
  // for this material alone.
  return !maps.isEmpty();
}

void dumpMaterial(const IkvnAdvancedMaterialWrapper& record)
{
  (void)record.json();
}

void dumpMaterial(OdDbMaterialPtr material)
{
  // The temporary record lives until the call returns, so the reference passed on stays valid.
  dumpMaterial(*createExtendedMaterial(material));
}

void setChannelStringValue(QJsonObject& channel, const QString& text)
{
  // The value type is left alone, so a constant channel does not become a texture by this call.
  channel.insert(QStringLiteral("stringValue"), text);
}

void setLayerShaderType(QJsonObject& layer, int type)
{
  // Only the number changes; the tags and channels stay as they were under the former type.
  layer.insert(QStringLiteral("shaderType"), type);
}
} // namespace kvnMaterialService
