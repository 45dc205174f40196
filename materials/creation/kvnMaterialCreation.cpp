#include "kvnMaterialCreation.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace kvnMaterialCreation
{
namespace
{
using Value = kvnMaterialSurfaceLayer::PerPixelValue;

Value scalar(double v)
{
  return vectorChannelValue(float(v), float(v), float(v), 1.0f);
}

bool isBlack(const QColor& color)
{
  return color.red() == 0 && color.green() == 0 && color.blue() == 0;
}

// The root, the home folder and every folder above it hold too much to search.
bool mayBeSearched(const QString& folder)
{
  const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (clean.isEmpty() || QDir(clean).isRoot())
    return false;
  return !kvnPathIsBelow(clean, QDir::homePath());
}

QString searchFor(const QString& folder, const QString& name)
{
  return mayBeSearched(folder) ? findFileBelow(folder, name) : QString();
}

// Makes a new material of the drawing for a library import: named by its
// object reference in the material dictionary, so that the next lookup by
// name finds it.
OdDbObjectId newLibraryMaterial(OdDbDatabase* pDb, const QString& name)
{
  IkvnApplication* app = getApplication();
  OdDbDictionaryPtr dictionary =
    OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite).get());
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setDescription(app ? app->toOdString(name) : OdString::fromQString(name));
  const OdDbObjectId id = pDb->addOdDbObject(material);
  QString reference = app ? app->objectReference(id) : QString();
  if (reference.isEmpty())
    reference = QStringLiteral("AcDbMaterial_") + id.getHandle().ascii().toQString();
  const OdString odReference = app ? app->toOdString(reference) : OdString::fromQString(reference);
  material->setName(odReference);
  if (!dictionary.isNull())
    dictionary->setAt(odReference, material);
  return id;
}
} // namespace

QString findFileBelow(const QString& folder, const QString& name, int maxEntries)
{
  if (folder.isEmpty() || name.isEmpty())
    return QString();
  QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  for (int entries = 0; it.hasNext() && entries < maxEntries; ++entries)
  {
    const QString path = it.next();
    if (it.fileName() == name && it.fileInfo().isFile())
      return path;
  }
  return QString();
}

void recoverMissingTexturePath(QString& path)
{
  if (path.isEmpty() || QFileInfo::exists(path))
    return;
  const QFileInfo info(path);
  QString folder = info.absolutePath();
  const QString file = info.fileName();
  if (!QDir(folder).exists())
  {
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = folder.split(QLatin1Char('/'));
    while (parts.size() > 2 && !QDir(parts.join(QLatin1Char('/'))).exists())
      parts.removeLast();
    folder = parts.join(QLatin1Char('/'));
    const QString candidate = folder + QLatin1Char('/') + file;
    if (QFileInfo::exists(candidate))
    {
      path = candidate;
      return;
    }
  }
  if (file.isEmpty() || folder.isEmpty() || QFileInfo::exists(folder + QLatin1Char('/') + file))
    return;
  QString found = QDir(folder).exists() ? searchFor(folder, file) : QString();
  if (found.isEmpty())
    if (IkvnProjectManager* projects = getProjectManager())
    {
      const QString root = projects->drawingPathForKind(0, nullptr, true);
      if (!root.isEmpty())
        found = searchFor(root + QStringLiteral("/Textures"), file);
    }
  if (!found.isEmpty())
    path = found;
}

Template newMaterialTemplate(const QString& opacityMap, float opacity, double metalness, const QString& specularMap,
                             const QColor& specular)
{
  if (opacityMap.isEmpty() && double(opacity) < 0.95)
    return {2, QStringLiteral("Translucent")};
  if (metalness > 0.99)
    return {2, QStringLiteral("Mirror")};
  if (metalness > 0.001)
    return {1, QStringLiteral("[ConfigurableMaterialMetallic]")};
  if (specularMap.isEmpty() && specular.lightness() == 0)
    return {0, QStringLiteral("[ConfigurableMaterialMatte]")};
  if (!opacityMap.isEmpty())
    return {0, QStringLiteral("[ConfigurableMaterialFoliage]")};
  return {0, QStringLiteral("[ConfigurableMaterial]")};
}

QString autoMaskPath(const QString& diffuseMap, OdDbDatabase* pDb)
{
  const QString beside = diffuseMap + QStringLiteral("_alpha.jpg");
  IkvnProjectManager* projects = getProjectManager();
  if (!projects || projects->isProjectPath(diffuseMap))
    return beside;
  const QString textures = projects->drawingPathForKind(4, pDb, true);
  return textures.isEmpty() ? beside
                            : textures + QLatin1Char('/') + QFileInfo(diffuseMap).fileName() +
                                QStringLiteral("_alpha.jpg");
}

bool writeAutoMask(const QString& diffuseMap, const QString& maskPath)
{
  const QImage image(diffuseMap);
  if (image.isNull())
    return false;
  const QRgb key = image.pixel(0, 0) | 0xff000000u;
  // A one-bit mask: 1 (black) where the key colour is, so that it is transparent.
  QImage mask = image.createMaskFromColor(key, Qt::MaskOutColor);
  QDir().mkpath(QFileInfo(maskPath).absolutePath());
  return mask.save(maskPath);
}

OdDbObjectId createMaterial(IkvnPhysicsMaterialsModule& service, OdDbDatabase* pDb, const QString& name,
                            const PlainMaterial& values, const Options& options)
{
  if (!pDb)
    return OdDbObjectId();
  QString diffuseMap = values.diffuseMap, opacityMap = values.opacityMap, specularMap = values.specularMap,
          normalMap = values.normalMap;
  QColor diffuse = values.diffuse, specular = values.specular;
  double roughness = values.roughness;

  recoverMissingTexturePath(diffuseMap);
  if (opacityMap.compare(QLatin1String("AUTO"), Qt::CaseInsensitive) == 0 && !diffuseMap.isEmpty())
  {
    opacityMap = autoMaskPath(diffuseMap, pDb);
    (void)writeAutoMask(diffuseMap, opacityMap);
  }
  recoverMissingTexturePath(opacityMap);
  recoverMissingTexturePath(specularMap);
  recoverMissingTexturePath(normalMap);

  // Without a project the textures keep the caller's paths.
  IkvnProjectManager* projects = getProjectManager();
  const QString models = projects ? projects->drawingPathForKind(1, pDb, true) : QString();
  auto rel = [&](const QString& file) { return models.isEmpty() ? file : QDir(models).relativeFilePath(file); };
  auto texture = [&](const QString& file) { return textureChannelValue(rel(file), values.mapScale, values.mapOffset); };

  OdSharedPtr<kvnIAdvancedMaterialWrapper> record;
  if (options.reuseExisting)
  {
    const OdDbObjectIdArray found = service.findSessionMaterialsByName(pDb, name, true);
    if (!found.isEmpty() && !found.first().isNull())
      record = service.getExtendedMaterial(found.first());
  }
  if (record.isNull() && options.fromLibrary)
  {
    const QStringList library = service.findGalleryMaterial(name, options.partialLibraryMatch, QString(), true);
    if (!library.isEmpty())
    {
      OdDbObjectId id = newLibraryMaterial(pDb, name);
      service.importyMaterialToProject(pDb, library.first(), id, true, !options.reuseExisting);
      record = service.getExtendedMaterial(id);
      IkvnConsole* console = getConsole();
      if (console && console->currentDatabase() == pDb)
        service.invalidateSessionGallery();
    }
  }

  if (!record.isNull())
  {
    record->setDisplayName(name);
    if (!record->isValid() && record->layerCount() == 0)
      record->appendLayer(defaultSurfaceLayer());
    else if (!options.overwriteExisting)
    {
      const OdDbMaterialPtr material = record->dbMaterial();
      return material.isNull() ? OdDbObjectId() : material->objectId();
    }
    QJsonObject layer = record->surfaceLayer(0);
    layer.insert(QStringLiteral("diffuseColor"), diffuseMap.isEmpty() ? colorChannelValue(diffuse) : texture(diffuseMap));
    layer.insert(QStringLiteral("opacity"), opacityMap.isEmpty() ? scalar(values.opacity) : texture(opacityMap));
    if (!specularMap.isEmpty())
      layer.insert(QStringLiteral("specularColor"), texture(specularMap));
    else if (specular.lightness() != 0)
      layer.insert(QStringLiteral("specularColor"),
                   vectorChannelValue(float(specular.redF()), float(specular.greenF()), float(specular.blueF()), 0.2f));
    const struct
    {
      const char* key;
      double value;
    } updated[] = {{"clearcoat", values.clearcoat},
                   {"clearcoatRoughness", values.clearcoatRoughness},
                   {"roughness", roughness}};
    for (const auto& u : updated)
      if (std::fabs(u.value) > 0.01)
        layer.insert(QLatin1String(u.key), scalar(u.value));
    if (values.emissive.lightness() != 0)
      layer.insert(QStringLiteral("emissiveColor"), colorChannelValue(values.emissive));
    layer.insert(QStringLiteral("normal"), normalMap.isEmpty()
                                             ? defaultChannelValue()
                                             : textureChannelValue(normalMap, QVector2D(1, 1), QVector2D(0, 0)));
    record->setSurfaceLayer(0, layer);
    record->saveToDatabase();
  }
  else
  {
    record = service.createExtendedMaterial(OdSmartPtr<OdDbDatabase>(pDb), name);
    QJsonObject layer = record->layerCount() > 0 ? record->surfaceLayer(0) : defaultSurfaceLayer();
    const Template chosen = newMaterialTemplate(opacityMap, values.opacity, values.metalness, specularMap, specular);
    if (chosen.shaderTags == QLatin1String("Mirror"))
      roughness = 0;
    if (isBlack(specular))
      specular = QColor(255, 255, 255, 255);
    if (isBlack(diffuse))
      diffuse = QColor(255, 255, 255, 255);
    layer.insert(QStringLiteral("diffuseColor"), diffuseMap.isEmpty() ? colorChannelValue(diffuse) : texture(diffuseMap));
    layer.insert(QStringLiteral("opacity"), opacityMap.isEmpty() ? scalar(values.opacity) : texture(opacityMap));
    layer.insert(QStringLiteral("specularColor"),
                 specularMap.isEmpty() ? colorChannelValue(specular) : texture(specularMap));
    const struct
    {
      const char* key;
      double value;
      double threshold;
    } made[] = {{"clearcoat", values.clearcoat, 0.0001},
                {"clearcoatRoughness", values.clearcoatRoughness, 0.0001},
                {"roughness", roughness, 0.0001},
                {"metalness", values.metalness, 0.01}};
    for (const auto& m : made)
      layer.insert(QLatin1String(m.key), std::fabs(m.value) > m.threshold ? scalar(m.value) : defaultChannelValue());
    layer.insert(QStringLiteral("emissiveColor"), values.emissive.lightness() != 0 ? colorChannelValue(values.emissive)
                                                                                   : defaultChannelValue());
    layer.insert(QStringLiteral("normal"), normalMap.isEmpty()
                                             ? defaultChannelValue()
                                             : textureChannelValue(normalMap, QVector2D(1, 1), QVector2D(0, 0)));
    layer.insert(QStringLiteral("shaderType"), chosen.shaderType);
    layer.insert(QStringLiteral("shaderTags"), chosen.shaderTags);
    if (record->layerCount() > 0)
      record->setSurfaceLayer(0, layer);
    else
      record->appendLayer(layer);
    record->setDisplayName(name);
    record->saveToDatabase();
  }
  const OdDbMaterialPtr material = record->dbMaterial();
  return material.isNull() ? OdDbObjectId() : material->objectId();
}
} // namespace kvnMaterialCreation
