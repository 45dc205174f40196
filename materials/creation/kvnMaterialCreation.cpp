/*
 * Turns a plain description of colours, texture paths and a few numbers into a stored drawing
 * material. createMaterial drives the work on its own copy of the values: it repairs missing
 * texture paths, makes an automatic opacity mask, and makes the paths relative to the models
 * folder before it picks a record. A reused material is tried first, then a library import, then a
 * new one. Found records go through foundMaterialLayer, which leaves several old channels alone;
 * new ones go through newMaterialLayer, which also sets the template.
 */
#include "kvnMaterialCreation.h"

#include "kvnBoundedImage.h"
#include "kvnOdAdvancedMaterialWrapper.h"

#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <QBuffer>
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

// Puts one number into the first three parts and 1 into the fourth, so scalar(0.5) gives (0.5,
// 0.5, 0.5, 1).
Value scalar(double v)
{
  return vectorChannelValue(float(v), float(v), float(v), 1.0f);
}

// A normal map takes a scale of 1 and an offset of 0 whatever mapScale and mapOffset say; without
// a file the channel goes back to its default.
Value normalChannel(const QString& file)
{
  return file.isEmpty() ? defaultChannelValue() : textureChannelValue(file, QVector2D(1, 1), QVector2D(0, 0));
}

OdDbObjectId idOf(const IkvnAdvancedMaterialWrapper& record)
{
  const OdDbMaterialPtr material = record.dbMaterial();
  return material.isNull() ? OdDbObjectId() : material->objectId();
}

// An unset QColor reads 0 for all three parts and so counts as black too. Alpha is not looked at.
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
  // The folder is tested for holding the home path, not the reverse: /home is refused, while a
  // folder inside the home folder may be searched.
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
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  OdDbDictionaryPtr dictionary =
    OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite).get());
  OdDbMaterialPtr material = OdDbMaterial::createObject();
  material->setDescription(kvnToOdString(name));
  // The object needs its id before a reference or a handle can be read from it, so it joins the
  // drawing first and gets its name afterwards.
  const OdDbObjectId id = pDb->addOdDbObject(material);
  QString reference = app ? app->objectReference(id) : QString();
  // Without a reference the handle makes the name, which keeps it unique in the drawing: handle 2A
  // gives AcDbMaterial_2A.
  if (reference.isEmpty())
    reference = QStringLiteral("AcDbMaterial_") + id.getHandle().ascii().toQString();
  const OdString odReference = kvnToOdString(reference);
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
  // Folders are listed as well as files, so they use up the entry limit too and a tree of empty
  // folders cannot run on unbounded.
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
    // At least two parts stay, so the climb stops at a top-level folder and not at the root. With
    // only /d/gone present, /d/gone/Textures/old loses old and Textures and ends at /d/gone.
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
  // The first rule that fits wins, so a low opacity without a mask gives Translucent even at a
  // metalness of 1. The limit is compared in double: 0.95f is about 0.949999988 there and still
  // counts as translucent.
  if (opacityMap.isEmpty() && double(opacity) < 0.95)
    return {2, QStringLiteral("Translucent")};
  if (metalness > 0.99)
    return {2, QStringLiteral("Mirror")};
  if (metalness > 0.001)
    return {1, QStringLiteral("[ConfigurableMaterialMetallic]")};
  // Stands before the opacity map rule, so a black specular with no map gives the matte template
  // even when there is a mask.
  if (specularMap.isEmpty() && specular.lightness() == 0)
    return {0, QStringLiteral("[ConfigurableMaterialMatte]")};
  if (!opacityMap.isEmpty())
    return {0, QStringLiteral("[ConfigurableMaterialFoliage]")};
  return {0, QStringLiteral("[ConfigurableMaterial]")};
}

QString autoMaskPath(const QString& diffuseMap, OdDbDatabase* pDb)
{
  // The suffix follows the whole file name, so oak.png gives oak.png_alpha.jpg and does not meet
  // the mask of an oak.jpg.
  const QString beside = diffuseMap + QStringLiteral("_alpha.jpg");
  IkvnProjectManager* projects = getProjectManager();
  if (!projects || projects->isProjectPath(diffuseMap))
    return beside;
  const QString textures = projects->drawingPathForKind(4, pDb, true);
  return textures.isEmpty() ? beside
                            : textures + QLatin1Char('/') + QFileInfo(diffuseMap).fileName() +
                                QStringLiteral("_alpha.jpg");
}

bool writeAutoMask(const QString& diffuseMap, QString& maskPath)
{
  const QImage image = kvnReadBoundedImage(diffuseMap, kvnOpacityMaskMaxSide);
  if (image.isNull())
    return false;
  // The key pixel exists only in a readable image, hence the null check before it. Its alpha is
  // forced to full, so the key is an opaque colour.
  const QRgb key = image.pixel(0, 0) | 0xff000000u;
  // A one-bit mask, bit 0 where the key colour is: black, so that it is transparent.
  QImage mask = image.createMaskFromColor(key, Qt::MaskOutColor);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !mask.save(&buffer, "jpg"))
    return false;
  // Beside its picture the mask is that picture's; away from it, a mask of the
  // name made from another picture keeps its own.
  return kvnWriteMadeFile(maskPath, bytes, maskPath == diffuseMap + QStringLiteral("_alpha.jpg"));
}

// Lays the values over the old layer: diffuseColor, opacity and normal are always written, the
// other channels only when the description gives a usable value. Metalness, shaderType and
// shaderTags are not touched, so the material keeps its template.
QJsonObject foundMaterialLayer(QJsonObject layer, const PlainMaterial& values)
{
  auto texture = [&](const QString& file) { return textureChannelValue(file, values.mapScale, values.mapOffset); };
  layer.insert(QStringLiteral("diffuseColor"),
               values.diffuseMap.isEmpty() ? colorChannelValue(values.diffuse) : texture(values.diffuseMap));
  layer.insert(QStringLiteral("opacity"), values.opacityMap.isEmpty() ? scalar(values.opacity) : texture(values.opacityMap));
  const QColor& specular = values.specular;
  if (!values.specularMap.isEmpty())
    layer.insert(QStringLiteral("specularColor"), texture(values.specularMap));
  else if (specular.lightness() != 0)
    layer.insert(QStringLiteral("specularColor"),
                 vectorChannelValue(float(specular.redF()), float(specular.greenF()), float(specular.blueF()), 0.2f));
  const struct
  {
    const char* key;
    double value;
  } numbers[] = {{"clearcoat", values.clearcoat},
                 {"clearcoatRoughness", values.clearcoatRoughness},
                 {"roughness", values.roughness}};
  // Values up to 0.01 count as not given and leave the old channel: a roughness of 0.005 keeps a
  // stored 0.7, while 0.5 replaces it.
  for (const auto& n : numbers)
    if (std::fabs(n.value) > 0.01)
      layer.insert(QLatin1String(n.key), scalar(n.value));
  if (values.emissive.lightness() != 0)
    layer.insert(QStringLiteral("emissiveColor"), colorChannelValue(values.emissive));
  layer.insert(QStringLiteral("normal"), normalChannel(values.normalMap));
  return layer;
}

// Writes every channel it handles, with the default where a value is too small or absent, so no
// old value survives in those keys.
QJsonObject newMaterialLayer(QJsonObject layer, const PlainMaterial& values)
{
  auto texture = [&](const QString& file) { return textureChannelValue(file, values.mapScale, values.mapOffset); };
  const Template chosen =
    newMaterialTemplate(values.opacityMap, values.opacity, values.metalness, values.specularMap, values.specular);
  // A mirror drops the caller's roughness: 0.0 fails the threshold below, so the channel gets its
  // default.
  const double roughness = chosen.shaderTags == QLatin1String("Mirror") ? 0.0 : values.roughness;
  const QColor white(255, 255, 255, 255);
  // Black here means not given and becomes white, unlike in foundMaterialLayer, where a black
  // diffuse colour is stored as black.
  const QColor specular = isBlack(values.specular) ? white : values.specular;
  const QColor diffuse = isBlack(values.diffuse) ? white : values.diffuse;
  layer.insert(QStringLiteral("diffuseColor"),
               values.diffuseMap.isEmpty() ? colorChannelValue(diffuse) : texture(values.diffuseMap));
  layer.insert(QStringLiteral("opacity"), values.opacityMap.isEmpty() ? scalar(values.opacity) : texture(values.opacityMap));
  layer.insert(QStringLiteral("specularColor"),
               values.specularMap.isEmpty() ? colorChannelValue(specular) : texture(values.specularMap));
  const struct
  {
    const char* key;
    double value;
    double threshold;
  } numbers[] = {{"clearcoat", values.clearcoat, 0.0001},
                 {"clearcoatRoughness", values.clearcoatRoughness, 0.0001},
                 {"roughness", roughness, 0.0001},
                 {"metalness", values.metalness, 0.01}};
  for (const auto& n : numbers)
    layer.insert(QLatin1String(n.key), std::fabs(n.value) > n.threshold ? scalar(n.value) : defaultChannelValue());
  layer.insert(QStringLiteral("emissiveColor"),
               values.emissive.lightness() != 0 ? colorChannelValue(values.emissive) : defaultChannelValue());
  layer.insert(QStringLiteral("normal"), normalChannel(values.normalMap));
  layer.insert(QStringLiteral("shaderType"), chosen.shaderType);
  layer.insert(QStringLiteral("shaderTags"), chosen.shaderTags);
  return layer;
}

OdDbObjectId createMaterial(IkvnPhysicsMaterialsModule& service, OdDbDatabase* pDb, const QString& name,
                            const PlainMaterial& values, const Options& options)
{
  if (!pDb)
    return OdDbObjectId();
  PlainMaterial stored = values;
  // The diffuse path is repaired first because both the mask's content and its place come from it.
  recoverMissingTexturePath(stored.diffuseMap);
  if (stored.opacityMap.compare(QLatin1String("AUTO"), Qt::CaseInsensitive) == 0 && !stored.diffuseMap.isEmpty())
  {
    // writeAutoMask may change this path to a free name, so it has to run before the path is made
    // relative.
    stored.opacityMap = autoMaskPath(stored.diffuseMap, pDb);
    (void)writeAutoMask(stored.diffuseMap, stored.opacityMap);
  }
  recoverMissingTexturePath(stored.opacityMap);
  recoverMissingTexturePath(stored.specularMap);
  recoverMissingTexturePath(stored.normalMap);
  // Relative to the models folder; without a project the caller's paths are kept.
  IkvnProjectManager* projects = getProjectManager();
  const QString models = projects ? projects->drawingPathForKind(1, pDb, true) : QString();
  // Runs after the recovery and the mask, which need paths that open as files. The normal map is
  // not in the list and keeps its path.
  for (QString* map : {&stored.diffuseMap, &stored.opacityMap, &stored.specularMap})
    if (!models.isEmpty() && !map->isEmpty())
      *map = QDir(models).relativeFilePath(*map);

  OdSharedPtr<IkvnAdvancedMaterialWrapper> record;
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
      // The import gets the id of a material that is already in the drawing, so an empty one is
      // made first, and the record is fetched only after the import.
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
    // A record that is not valid and has no layer gets a base layer and is then filled even
    // without overwriteExisting; any other record is returned with its layers untouched unless
    // overwriting is asked for.
    if (!record->isValid() && record->layerCount() == 0)
      record->appendLayer(defaultSurfaceLayer());
    else if (!options.overwriteExisting)
      return idOf(*record);
    record->setSurfaceLayer(0, foundMaterialLayer(record->surfaceLayer(0), stored));
  }
  else
  {
    record = service.createExtendedMaterial(OdSmartPtr<OdDbDatabase>(pDb), name);
    const QJsonObject layer =
      newMaterialLayer(record->layerCount() > 0 ? record->surfaceLayer(0) : defaultSurfaceLayer(), stored);
    if (record->layerCount() > 0)
      record->setSurfaceLayer(0, layer);
    else
      record->appendLayer(layer);
    record->setDisplayName(name);
  }
  record->saveToDatabase();
  return idOf(*record);
}
} // namespace kvnMaterialCreation
