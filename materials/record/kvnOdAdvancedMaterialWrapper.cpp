/*
 * Holds a material as a JSON record that comes from a file, a drawing's material, a preset or
 * another wrapper, and gives typed access to its parts. The root object is what gets saved. The
 * layers are held a second time as an array, which setJson takes out of the root and writeLayers
 * puts back, so a change to the layers has to end in writeLayers. An object id and a file path may
 * go with the record; they decide where reloadFromSource reads, what displayName falls back to and
 * whether the material belongs to a project or drawing.
 */
#include "kvnOdAdvancedMaterialWrapper.h"

#include "IkvnAppSettings.h"
#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "IkvnProjectManager.h"
#include "kvnPathVariables.h"

#include "OdDbDatabase.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>

#include <exception>

namespace
{
const QString kSurface = QStringLiteral("surface");

QString tr(const char* text)
{
  return QCoreApplication::translate("kvnOdAdvancedMaterialWrapper", text);
}

// A missing key, or a value that is not an object, gives an empty object.
QJsonObject objectAt(const QJsonObject& root, const char* key)
{
  return root.value(QLatin1String(key)).toObject();
}
} // namespace

// The configured folder needs the settings service; without it the built-in one is used. Variables
// are expanded in both cases, and a relative folder is resolved against the current directory.
QString kvnMaterialLibraryContentsPath()
{
  const QString key = QStringLiteral("Tavisto/Contents");
  const QString fallback = QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library");
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  const QString root = app ? app->expandPathVariables(app->settings().value(key, fallback).toString())
                           : kvnExpandPathVariables(fallback);
  return QDir(root).absolutePath();
}

namespace
{
// The record of a regular file that is not too large; the facts of info are
// those of one look at the file.
bool readRecordAt(const QFileInfo& info, QJsonObject& record)
{
  // The size is checked before the file is opened, so a huge file is not read into memory. Folders
  // and missing paths fail here too.
  if (!info.isFile() || info.size() > kvnOdAdvancedMaterialWrapper::kMaxFileBytes)
    return false;
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly))
    return false;
  // True says that the file was read, not that it held a record: text that is not a JSON object
  // gives an empty one.
  record = QJsonDocument::fromJson(file.readAll()).object();
  return true;
}
} // namespace

// The locale is taken once, so texts are written and looked up under the same key for the life of
// the wrapper.
kvnOdAdvancedMaterialWrapper::kvnOdAdvancedMaterialWrapper() : m_localeName(QLocale::system().name()) {}

kvnOdAdvancedMaterialWrapper::kvnOdAdvancedMaterialWrapper(const IkvnAdvancedMaterialWrapper* other)
  : kvnOdAdvancedMaterialWrapper()
{
  if (!other)
    return;
  // The record is copied, but the id and path still point to the same drawing material and file as
  // the other wrapper's, so storing the copy goes to the same place.
  setJson(other->json());
  const OdDbMaterialPtr material = other->dbMaterial();
  if (!material.isNull())
    m_id = material->objectId();
  m_filePath = other->filePath();
}

kvnOdAdvancedMaterialWrapper::kvnOdAdvancedMaterialWrapper(const QString& pathOrReference)
  : kvnOdAdvancedMaterialWrapper()
{
  if (pathOrReference.isEmpty())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // One look at the path: a regular file's type answers its existence too.
  const QFileInfo info(pathOrReference);
  // A text is tried as a reference into a drawing when nothing exists at that path. An existing
  // folder is therefore not taken for a reference, and the read below leaves the record empty.
  if (!info.isFile() && !info.exists() && app)
  {
    const OdDbObjectId id = app->objectIdFromReference(pathOrReference, nullptr);
    if (id.isValid() && !id.isErased())
    {
      const OdDbMaterialPtr material = OdDbMaterial::cast(id.openObject(OdDb::kForRead).get());
      if (!material.isNull())
      {
        readDbMaterial(material);
        return;
      }
    }
  }
  QJsonObject record;
  // The path is kept only after a successful read, so a failed one leaves neither a record nor a
  // source to reload from.
  if (readRecordAt(info, record))
  {
    setJson(record);
    m_filePath = pathOrReference;
  }
}

kvnOdAdvancedMaterialWrapper::kvnOdAdvancedMaterialWrapper(OdDbMaterialPtr material)
  : kvnOdAdvancedMaterialWrapper()
{
  readDbMaterial(material);
}

kvnOdAdvancedMaterialWrapper::kvnOdAdvancedMaterialWrapper(const QColor& color) : kvnOdAdvancedMaterialWrapper()
{
  fillPreset(colorChannelValue(color), tr("Simple Color Material"), tr("Color Material"));
}

// The unnamed second parameter serves just to tell this constructor from the one that takes a path
// or reference, as both start with a string.
kvnOdAdvancedMaterialWrapper::kvnOdAdvancedMaterialWrapper(const QString& texture, TextureFile)
  : kvnOdAdvancedMaterialWrapper()
{
  fillPreset(textureChannelValue(texture, QVector2D(1, 1), QVector2D(0, 0)), tr("Simple Texture Material"),
             tr("Texture Material"));
}

void kvnOdAdvancedMaterialWrapper::initColorMaterial(const QColor& color)
{
  fillPreset(colorChannelValue(color), tr("Simple Color Material"), tr("Color Material"));
}

// Builds the one-layer record shared by the colour and texture presets, which differ in the
// diffuse channel and the texts. Root entries that are not set here, such as the displacement,
// keep their values.
void kvnOdAdvancedMaterialWrapper::fillPreset(const kvnMaterialSurfaceLayer::PerPixelValue& diffuse,
                                              const QString& description, const QString& name)
{
  QJsonObject layer = defaultSurfaceLayer();
  layer.insert(QStringLiteral("shaderType"), 0);
  layer.insert(QStringLiteral("diffuseColor"), diffuse);
  layer.insert(QStringLiteral("metalness"), defaultChannelValue());
  layer.insert(QStringLiteral("normal"), defaultChannelValue());
  layer.insert(QStringLiteral("opacity"), vectorChannelValue(1, 1, 1, 1));
  layer.insert(QStringLiteral("roughness"), defaultChannelValue());
  // A constant clearcoat takes precedence when the standard properties are written, so a preset
  // gets a gloss of 0.5 there.
  layer.insert(QStringLiteral("clearcoat"), vectorChannelValue(0.5f, 0.5f, 0.5f, 1));
  layer.insert(QStringLiteral("clearcoatRoughness"), vectorChannelValue(0.5f, 0.5f, 0.5f, 1));
  layer.insert(QStringLiteral("ior"), defaultChannelValue());
  layer.insert(QStringLiteral("specularColor"), defaultChannelValue());
  setOcclusion(defaultChannelValue());
  setAnimationType(0);
  setDescription(description);
  setDisplayName(name);
  setPreviewLightMultiplier(1.0);
  setPreviewGeometry(QStringLiteral("sphere"));
  setPreviewQualitySeconds(3);
  setPreviewUVScale(1.0);
  // Drops all earlier layers. The array must be set before writeLayers copies it into the root,
  // and the save comes last so that it sees the finished record.
  m_layers = QJsonArray{layer};
  writeLayers();
  saveToDatabase();
}

bool kvnOdAdvancedMaterialWrapper::readRecord(const QString& path, QJsonObject& record)
{
  return readRecordAt(QFileInfo(path), record);
}

// A file that cannot be read leaves the record and the path as they were. The object id is kept in
// either case.
void kvnOdAdvancedMaterialWrapper::loadFromFile(const QString& path)
{
  QJsonObject record;
  if (!readRecord(path, record))
    return;
  m_filePath.clear();
  setJson(record);
  m_filePath = path;
}

// Unlike loadFromFile this forgets the drawing material and the old record first, so a failed read
// leaves the wrapper empty. The stored file path is not touched.
bool kvnOdAdvancedMaterialWrapper::reloadFromFile(const QString& path)
{
  m_id = kvnSafeObjectId();
  m_root = QJsonObject();
  m_layers = QJsonArray();
  QJsonObject record;
  if (!readRecord(path, record))
    return false;
  setJson(record);
  return true;
}

bool kvnOdAdvancedMaterialWrapper::saveToFile(const QString& path) const
{
  // A new file replaces the old one only when it is complete.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray text = QJsonDocument(m_root).toJson(QJsonDocument::Indented);
  // A short write, on a full disk for example, gives up the new file and leaves the old one in
  // place.
  if (file.write(text) != text.size())
  {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

// Sets both copies of the layers together. A record without a layer array gives an empty list.
void kvnOdAdvancedMaterialWrapper::setJson(const QJsonObject& record)
{
  m_root = record;
  m_layers = m_root.value(kSurface).toArray();
}

void kvnOdAdvancedMaterialWrapper::writeLayers()
{
  m_root.insert(kSurface, m_layers);
}

// Null means that there is no material to open: no id, no database or no object. An id that leads
// to an object of another class throws, so callers that need a plain yes or no use
// isDbMaterialValid.
OdDbMaterialPtr kvnOdAdvancedMaterialWrapper::dbMaterial() const
{
  if (m_id.isNull() || !m_id.database())
    return OdDbMaterialPtr();
  const OdDbObjectPtr object = m_id.openObject(OdDb::kForRead);
  if (object.isNull())
    return OdDbMaterialPtr();
  const OdDbMaterialPtr material = OdDbMaterial::cast(object.get());
  if (material.isNull())
    throw OdError(eNotThatKindOfClass);
  return material;
}

bool kvnOdAdvancedMaterialWrapper::isDbMaterialValid() const
{
  try
  {
    return !dbMaterial().isNull();
  }
  catch (const OdError&)
  {
    return false;
  }
}

OdDbObjectId kvnOdAdvancedMaterialWrapper::objectId() const
{
  return static_cast<OdDbObjectId>(m_id);
}

void kvnOdAdvancedMaterialWrapper::appendLayer(const QJsonObject& layer)
{
  m_layers.append(layer);
  writeLayers();
}

void kvnOdAdvancedMaterialWrapper::insertLayer(int index, const QJsonObject& layer)
{
  // An index equal to the number of layers is allowed and appends; anything beyond is ignored.
  if (index < 0 || index > m_layers.size())
    return;
  m_layers.insert(index, layer);
  writeLayers();
}

void kvnOdAdvancedMaterialWrapper::removeLayer(int index)
{
  if (index < 0 || index >= m_layers.size())
    return;
  m_layers.removeAt(index);
  writeLayers();
}

QJsonObject kvnOdAdvancedMaterialWrapper::surfaceLayer(int index) const
{
  // Outside the range the result is an empty object, which looks the same as an empty layer;
  // callers that care compare with layerCount first.
  return index >= 0 && index < m_layers.size() ? m_layers.at(index).toObject() : QJsonObject();
}

void kvnOdAdvancedMaterialWrapper::setSurfaceLayer(int index, const QJsonObject& layer)
{
  if (index < 0 || index >= m_layers.size())
    return;
  m_layers.replace(index, layer);
  writeLayers();
}

// Replaces the base layer with the other's first one and appends the rest. With layers A B C here
// and X Y there, the result is X Y when trimmed and X B C Y otherwise. If the other has none, the
// return is false, yet trimming has still cut this one down to its base layer.
bool kvnOdAdvancedMaterialWrapper::copyLayersFrom(const IkvnAdvancedMaterialWrapper& other, bool trim)
{
  const int count = other.layerCount();
  QJsonArray copied;
  // All layers are collected before this wrapper changes, so the copy stays right even when both
  // are the same object.
  for (int i = 0; i < count; ++i)
    copied.append(other.surfaceLayer(i));
  if (trim)
    while (m_layers.size() > 1)
      m_layers.removeLast();
  for (int i = 0; i < count; ++i)
  {
    if (i == 0 && !m_layers.isEmpty())
      m_layers.replace(0, copied.at(0));
    else
      m_layers.append(copied.at(i));
  }
  writeLayers();
  return count > 0;
}

QJsonObject kvnOdAdvancedMaterialWrapper::occlusion() const
{
  return objectAt(m_root, "occlusion");
}

void kvnOdAdvancedMaterialWrapper::setOcclusion(const QJsonObject& value)
{
  m_root.insert(QStringLiteral("occlusion"), value);
}

QJsonObject kvnOdAdvancedMaterialWrapper::displacement() const
{
  return objectAt(m_root, "displacement");
}

void kvnOdAdvancedMaterialWrapper::setDisplacement(const QJsonObject& value)
{
  m_root.insert(QStringLiteral("displacement"), value);
}

// Tries the system locale, then British English, then the plain key: for de_DE these are
// DisplayName_de_DE, DisplayName_en_GB and DisplayName. The first key that exists decides, even if
// its text is empty.
QString kvnOdAdvancedMaterialWrapper::localised(const char* key) const
{
  const QString plain = QLatin1String(key);
  for (const QString& candidate : {plain + QLatin1Char('_') + m_localeName, plain + QStringLiteral("_en_GB"), plain})
    if (m_root.contains(candidate))
      return m_root.value(candidate).toString();
  return QString();
}

QString kvnOdAdvancedMaterialWrapper::displayName() const
{
  const QString name = localised("DisplayName");
  if (!name.isEmpty() && name != QLatin1String("DbMaterial"))
    return name;
  // A drawing's material without a name of its own (the standard ones, a
  // material of another program) is shown by its record's name.
  const OdDbObjectId id = objectId();
  OdDbDatabase* pDb = m_id.database();
  // Without a drawing there is nothing better to show, so the result may be empty or the
  // "DbMaterial" mark itself.
  if (id.isNull() || !pDb)
    return name;
  if (pDb->globalMaterialId() == id)
    return tr("Global");
  if (pDb->byLayerMaterialId() == id)
    return tr("ByLayer");
  if (pDb->byBlockMaterialId() == id)
    return tr("ByBlock");
  const OdDbMaterialPtr material = dbMaterial();
  const QString own = material.isNull() ? QString() : material->name().toQString();
  // Falls back to the record's name when the drawing's material has none or cannot be opened.
  return own.isEmpty() ? name : own;
}

void kvnOdAdvancedMaterialWrapper::setDisplayName(const QString& name)
{
  m_root.insert(QStringLiteral("DisplayName"), name);
  // The lookup tries the locale key first, so writing the plain key alone would leave an older
  // localised name on show.
  m_root.insert(QStringLiteral("DisplayName_") + m_localeName, name);
}

QString kvnOdAdvancedMaterialWrapper::description() const
{
  return localised("Description");
}

void kvnOdAdvancedMaterialWrapper::setDescription(const QString& text)
{
  m_root.insert(QStringLiteral("Description"), text);
  m_root.insert(QStringLiteral("Description_") + m_localeName, text);
}

QString kvnOdAdvancedMaterialWrapper::previewGeometry() const
{
  return m_root.value(QLatin1String("PreviewGeometry")).toString();
}

void kvnOdAdvancedMaterialWrapper::setPreviewGeometry(const QString& key)
{
  m_root.insert(QStringLiteral("PreviewGeometry"), key);
}

double kvnOdAdvancedMaterialWrapper::previewLightMultiplier() const
{
  // A record without this entry reads as 0, not as the 1.0 that the presets write; the UV scale
  // and the quality seconds behave alike.
  return m_root.value(QLatin1String("PreviewLightMultiplier")).toDouble(0.0);
}

void kvnOdAdvancedMaterialWrapper::setPreviewLightMultiplier(double value)
{
  m_root.insert(QStringLiteral("PreviewLightMultiplier"), value);
}

double kvnOdAdvancedMaterialWrapper::previewUVScale() const
{
  return m_root.value(QLatin1String("PreviewUVScale")).toDouble(0.0);
}

void kvnOdAdvancedMaterialWrapper::setPreviewUVScale(double value)
{
  m_root.insert(QStringLiteral("PreviewUVScale"), value);
}

int kvnOdAdvancedMaterialWrapper::previewQualitySeconds() const
{
  return m_root.value(QLatin1String("PreviewQualitySeconds")).toInt(0);
}

void kvnOdAdvancedMaterialWrapper::setPreviewQualitySeconds(int seconds)
{
  m_root.insert(QStringLiteral("PreviewQualitySeconds"), seconds);
}

bool kvnOdAdvancedMaterialWrapper::isLayersOnly() const
{
  const QJsonValue value = m_root.value(QLatin1String("isLayersOnly"));
  // Only a JSON true counts; a number 1 or a text "true" reads as false.
  return value.isBool() && value.toBool();
}

void kvnOdAdvancedMaterialWrapper::setLayersOnly(bool layersOnly)
{
  m_root.insert(QStringLiteral("isLayersOnly"), layersOnly);
}

int kvnOdAdvancedMaterialWrapper::animationType() const
{
  return m_root.value(QLatin1String("AnimationType")).toInt(0);
}

void kvnOdAdvancedMaterialWrapper::setAnimationType(int value)
{
  m_root.insert(QStringLiteral("AnimationType"), value);
}

double kvnOdAdvancedMaterialWrapper::animationSpeed() const
{
  return m_root.value(QLatin1String("AnimationSpeed")).toDouble(0.0);
}

void kvnOdAdvancedMaterialWrapper::setAnimationSpeed(double value)
{
  m_root.insert(QStringLiteral("AnimationSpeed"), value);
}

double kvnOdAdvancedMaterialWrapper::animationPower() const
{
  return m_root.value(QLatin1String("AnimationPower")).toDouble(0.0);
}

void kvnOdAdvancedMaterialWrapper::setAnimationPower(double value)
{
  m_root.insert(QStringLiteral("AnimationPower"), value);
}

// A material that can be opened in a drawing qualifies at once; otherwise its file has to lie in
// the project. Errors on the way count as no, so callers need no handler.
bool kvnOdAdvancedMaterialWrapper::isProjectMaterial() const
{
  try
  {
    if (!m_id.isNull() && !m_id.openObject(OdDb::kForRead).isNull())
      return true;
    IkvnProjectManager* projects = m_filePath.isEmpty() ? nullptr : getProjectManager();
    return projects && projects->isProjectPath(m_filePath);
  }
  catch (const OdError&)
  {
    return false;
  }
  catch (const std::exception&)
  {
    return false;
  }
}

// The file wins over the drawing when both are known. If it cannot be read, the current record
// stays and the drawing is not tried instead.
void kvnOdAdvancedMaterialWrapper::reloadFromSource()
{
  if (!m_filePath.isEmpty())
  {
    loadFromFile(m_filePath);
    return;
  }
  if (!m_id.isValid())
    return;
  const OdDbObjectPtr object = m_id.openObject(OdDb::kForRead);
  const OdDbMaterialPtr material = OdDbMaterial::cast(object.get());
  // The cast gives null for an object of another class and for one that could not be opened, so
  // both throw here.
  if (material.isNull())
    throw OdError(eNotThatKindOfClass);
  readDbMaterial(material);
}

bool kvnOdAdvancedMaterialWrapper::belongsToDrawing(OdDbDatabase* pDb) const
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  const QString name = app && pDb ? kvnToQString(app->getDbGuid(pDb, false)) : QString();
  // This check has to come before the path test: every path contains the empty string, so a
  // drawing without an identifier would claim them all.
  if (name.isEmpty())
    return false;
  if (pDb == m_id.database())
    return true;
  // A material from a file belongs to the drawing when the drawing's identifier occurs somewhere
  // in its path.
  return m_filePath.contains(name);
}

QString materialDisplayName(const kvnOdAdvancedMaterialWrapper& record)
{
  const kvnSafeObjectId& id = record.safeId();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  // A material in a drawing is named by its reference, which needs the identity service. Otherwise
  // the file name is used without its last suffix, so "oak.v2.json" gives "oak.v2", and an empty
  // path gives an empty name.
  if (app && !id.isNull() && id.isValid() && id.database())
    return app->objectReference(record.objectId());
  return QFileInfo(record.filePath()).completeBaseName();
}
