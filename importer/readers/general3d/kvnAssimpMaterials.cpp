/*
 * Makes drawing materials out of Assimp materials through the physics materials service.
 * convertMaterial first looks for a material of the same name; failing that, it reads the values,
 * turns the texture paths into files that exist here, derives an opacity mask where needed and has
 * the service create the result. Texture folders found by a search are remembered in a cache
 * shared by all materials, which is not locked and so keeps this work on one thread.
 * getDefaultMaterial works without the service and writes to the material dictionary directly.
 */
#include "kvnAssimpMaterials.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnBoundedImage.h"
#include "kvnFileNames.h"

#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbMaterial.h"

#include <assimp/material.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace
{
QString text(const aiString& s) { return QString::fromUtf8(s.C_Str(), int(s.length)); }

// Looks only at the first texture of the type. Without one, path stays untouched, which the
// fallback from normals to height in readAssimpMaterial relies on.
bool texture(const aiMaterial& material, aiTextureType type, QString& path)
{
  aiString found;
  if (material.GetTexture(type, 0, &found) != AI_SUCCESS)
    return false;
  path = text(found);
  return true;
}

// Truncates rather than rounds: 0.5 gives 127 and 1.0 gives 255.
int channel(float value)
{
  // Outside 0..1 (or not a number) the colour is taken at its nearest bound.
  const float clamped = std::isnan(value) ? 0.0f : std::min(1.0f, std::max(0.0f, value));
  return int(clamped * 255.0f) & 0xFF;
}

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The folder a model names, to the folder where its textures were found; one
// thread (the importer's) reads and fills it.
QHash<QString, QString>& textureFolders()
{
  static QHash<QString, QString> s_folders;
  return s_folders;
}
} // namespace

// The scene index keeps equal names apart: "Steel" at 0 and at 3 becomes "Steel 0" and "Steel 3".
// convertMaterial searches by this name, so a change of its form would stop it from finding
// materials made earlier.
QString assimpMaterialName(const aiMaterial& material, unsigned int index)
{
  aiString name;
  const QString number = QString::number(index);
  if (material.Get(AI_MATKEY_NAME, name) != AI_SUCCESS || name.length == 0)
    return number;
  return text(name) + QLatin1Char(' ') + number;
}

kvnAssimpMaterialValues readAssimpMaterial(const aiMaterial& material, unsigned int index)
{
  kvnAssimpMaterialValues values;
  values.name = assimpMaterialName(material, index);
  aiColor4D diffuse;
  if (material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
    values.diffuse = QColor(channel(diffuse.r), channel(diffuse.g), channel(diffuse.b));
  float opacity = 0.0f;
  // An opacity of 0 is treated as not given, and the default in values stays.
  if (material.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS && opacity > 0.0f)
    values.opacity = opacity;
  texture(material, aiTextureType_DIFFUSE, values.diffuseMap);
  texture(material, aiTextureType_SPECULAR, values.specularMap);
  if (!texture(material, aiTextureType_NORMALS, values.normalMap) || values.normalMap.isEmpty())
    texture(material, aiTextureType_HEIGHT, values.normalMap);
  texture(material, aiTextureType_OPACITY, values.opacityMap);
  return values;
}

OdDbObjectId createAssimpMaterial(IkvnPhysicsMaterialsModule& service, OdDbDatabase* pDb,
                                  const kvnAssimpMaterialValues& values)
{
  return service.createMaterial(pDb, values.name, values.diffuseMap, values.diffuse, values.opacity,
                                values.opacityMap, false, false, true, false, QColor(0, 0, 0), QColor(32, 32, 32),
                                values.specularMap, values.normalMap, 0.1, 0.0, 0.0, 0.0, QVector2D(1, 1),
                                QVector2D(0, 0));
}

OdDbObjectId convertMaterial(const aiMaterial& material, const QString& modelFolder, unsigned int index,
                             OdDbDatabase* pDb)
{
  IkvnPhysicsMaterialsModule* service = getPhysicsMaterialsModule();
  if (!service)
    return OdDbObjectId();
  const QString name = assimpMaterialName(material, index);
  // Name and index alone decide: a later file with the same pair gets the earlier material, and
  // its own values are not read.
  const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb, name, true);
  if (!found.isEmpty() && !found[0].isNull())
    return found[0];

  kvnAssimpMaterialValues values = readAssimpMaterial(material, index);
  if (!values.diffuseMap.isEmpty())
    resolveTexturePath(values.diffuseMap, modelFolder);
  if (!values.specularMap.isEmpty())
    resolveTexturePath(values.specularMap, modelFolder);
  if (!values.normalMap.isEmpty())
    resolveTexturePath(values.normalMap, modelFolder);
  if (!values.opacityMap.isEmpty())
  {
    resolveTexturePath(values.opacityMap, modelFolder);
    // Compared after both are resolved, so that two spellings of one file match. When one image
    // serves both roles, its alpha channel is made into a mask of its own; if that gives nothing,
    // the diffuse image stays as the opacity map.
    if (values.opacityMap == values.diffuseMap)
    {
      const QString mask = writeOpacityMask(values.diffuseMap, pDb);
      if (!mask.isEmpty())
        values.opacityMap = mask;
    }
  }
  // A path still not found is tried again, as another map of this material may have added a folder
  // to the cache since.
  for (QString* path : {&values.diffuseMap, &values.opacityMap, &values.specularMap, &values.normalMap})
    if (!path->isEmpty() && !isFile(*path))
      resolveTexturePath(*path, modelFolder);
  return createAssimpMaterial(*service, pDb, values);
}

// Tries the path as written, then beside the model, then the cached folder, and last a search by
// the project manager. path changes only on success; a texture found nowhere keeps its original
// text, backslashes included.
void resolveTexturePath(QString& path, const QString& modelFolder)
{
  // Models made elsewhere name their textures with backslashes.
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (p.isEmpty())
    return;
  if (isFile(p))
  {
    path = p;
    return;
  }
  if (p.startsWith(QLatin1Char('/')))
  {
    p.remove(0, 1);
    if (isFile(p))
    {
      path = p;
      return;
    }
  }
  if (p.startsWith(QLatin1Char('/')))
    p.remove(0, 1);
  // modelFolder may already end in a slash; cleanPath folds the double one and resolves "..", so
  // "C:/m/" with "../t/a.png" gives "C:/t/a.png".
  const QString beside = QDir::cleanPath(modelFolder + QLatin1Char('/') + p);
  if (!modelFolder.isEmpty() && isFile(beside))
  {
    path = QFileInfo(beside).absoluteFilePath();
    return;
  }
  const QFileInfo named(p);
  // The key is the folder the model names, whether or not it exists here. Once "D:/art/wood.png"
  // was found in "C:/m/maps", "D:/art/oak.png" is looked for there before a search.
  const QString folder = named.absolutePath();
  const QString fileName = named.fileName();
  if (fileName.isEmpty())
    return;
  const auto cached = textureFolders().constFind(folder);
  if (cached != textureFolders().constEnd())
  {
    const QString candidate = QDir(cached.value()).filePath(fileName);
    // A cached folder is only a hint: if it lacks the file, the search below runs and may replace
    // the entry.
    if (isFile(candidate))
    {
      path = QFileInfo(candidate).absoluteFilePath();
      return;
    }
  }
  IkvnProjectManager* projects = getProjectManager();
  if (!projects || modelFolder.isEmpty())
    return;
  const QStringList files = projects->findFiles(modelFolder, fileName, true);
  if (files.isEmpty())
    return;
  path = files.first();
  textureFolders().insert(folder, QFileInfo(files.first()).absolutePath());
}

// The cache outlives an import and keeps its entries until this call.
void clearTextureFolderCache() { textureFolders().clear(); }
int textureFolderCacheSize() { return textureFolders().size(); }

QString writeOpacityMask(const QString& diffusePath, OdDbDatabase* pDb)
{
  QString error;
  const QImage image = kvnReadBoundedImage(diffusePath, kOpacityMaskMaxSide, &error);
  if (image.isNull())
  {
    // A texture that does not read is the material's to report; one refused for its size is said here.
    if (QImageReader(diffusePath).canRead() && pDb && pDb->appServices())
      pDb->appServices()->warning(OdString::fromQString(
        QStringLiteral("No opacity mask is made of %1: %2").arg(QFileInfo(diffusePath).fileName(), error)));
    return QString();
  }
  // Without alpha there is nothing to mask, and the empty result makes convertMaterial keep its
  // opacity map.
  if (!image.hasAlphaChannel())
    return QString();
  // The mask has one bit a pixel, so partial transparency ends as one of two values.
  QImage mask = image.createAlphaMask();
  mask.invertPixels();
  const QString maskName = QFileInfo(diffusePath).fileName() + QStringLiteral(".alpha.png");
  // Never into a folder the model points at: into the project when one is open.
  IkvnProjectManager* projects = getProjectManager();
  const QString textures = projects ? projects->projectPathForKind(4, pDb, true) : QString();
  QString target;
  if (!textures.isEmpty())
  {
    QDir().mkpath(textures);
    target = QDir(textures).filePath(makeUniqueFileName(maskName, textures));
  }
  else
    target = diffusePath + QStringLiteral(".alpha.png");
  return mask.save(target, "PNG") ? target : QString();
}

OdDbObjectId getDefaultMaterial(const QString& name, OdDbDatabase* pDb, const OdCmEntityColor& color)
{
  const OdString key = OdString::fromQString(name.isEmpty() ? QStringLiteral("kvnDefaultMaterial") : name);
  OdDbDictionaryPtr pDictionary = pDb->getMaterialDictionaryId(true).safeOpenObject();
  const OdDbObjectId found = pDictionary->getAt(key);
  // An existing entry is returned as it is and color is not applied to it, so repeated imports
  // share one material.
  if (!found.isNull())
    return found;
  pDictionary->upgradeOpen();
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(key);
  pMaterial->setTwoSided(true);
  // kOverride with a factor of 1 makes the material show this colour instead of the colour of the
  // object that carries it.
  OdDbMaterialColor diffuse(color);
  diffuse.setMethod(OdDbMaterialColor::kOverride);
  diffuse.setFactor(1.0);
  OdDbMaterialMap map;
  map.setSource(OdDbMaterialMap::kFile);
  IkvnProjectManager* projects = getProjectManager();
  const QString checker =
    projects ? projects->projectPathForKind(10, pDb, true) + QStringLiteral("/uvChecker.png")
             : QCoreApplication::applicationDirPath() + QStringLiteral("/templates/uvChecker.png");
  map.setSourceFileName(OdString::fromQString(checker));
  pMaterial->setDiffuse(diffuse, map);
  return pDictionary->setAt(key, pMaterial);
}
