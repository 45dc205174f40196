// FBX materials as drawing materials: colours and factors, file textures as
// maps with their copies in the project, and alpha textures.
#include "kvnDbFbxSceneWrapper.h"

#include "kvnBoundedImage.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace
{
// Appended to the whole file name, extension included: skin.png gives skin.png.alpha.jpg. The
// writer in makeTextureMap and the search in getOrCreateOdMaterial both build names with it, so
// they have to agree.
const char kAlphaSuffix[] = ".alpha.jpg";

// Maps 0..1 to a byte, cutting the fraction off: 1.0 gives 255, 0.5 gives 127 (from 127.5).
OdUInt8 channel(double value)
{
  return OdUInt8(int(value * 255.0) & 0xFF);
}

OdCmEntityColor opaque(const FbxVector4& c)
{
  return OdCmEntityColor(channel(c[0]), channel(c[1]), channel(c[2]));
}

// A colour property times its factor; false leaves the default.
void colourTimesFactor(const FbxSurfaceMaterial* m, const char* colour, const char* factor, FbxVector4& value)
{
  FbxVector4 c;
  if (!m->colour(colour, c))
    return;
  // The factor starts at 1.0, which leaves the colour as it is. A colour of 0.8 with a factor of
  // 0.5 gives 0.4.
  double f = 1.0;
  m->factor(factor, f);
  value = FbxVector4(c[0] * f, c[1] * f, c[2] * f, 1.0);
}

// The first file of that name in the folder or below it.
QString findBelow(const QString& folder, const QString& name)
{
  if (folder.isEmpty() || name.isEmpty())
    return QString();
  QDirIterator it(folder, {name}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? it.next() : QString();
}

// The alpha of an image as white (opaque) and black; false when it does not load.
bool writeAlphaTexture(const QString& source, const QString& target)
{
  QImage image = kvnReadBoundedImage(source, kvnOpacityMaskMaxSide);
  if (image.isNull())
    return false;
  // createAlphaMask returns a null image for RGB32. Converted to ARGB32, an image without alpha
  // counts as opaque throughout and yields a plain white mask.
  if (image.format() == QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  // Qt's mask shows opaque pixels in black, hence the inversion after it.
  QImage mask = image.createAlphaMask(Qt::AutoColor);
  mask.invertPixels();
  return mask.save(target, "JPG");
}

OdDbMaterialMap toDbMap(const OdGiMaterialMap& map)
{
  OdDbMaterialMap r;
  r.setSource(OdDbMaterialMap::kFile);
  r.setSourceFileName(map.sourceFileName());
  r.setBlendFactor(map.blendFactor());
  OdDbMaterialMapper mapper;
  // The database projection value is the Gi value plus one, while the tiling and auto transform
  // values carry over unchanged.
  mapper.setProjection(OdDbMaterialMapper::Projection(int(map.mapper().projection()) + 1));
  mapper.setUTiling(OdDbMaterialMapper::Tiling(int(map.mapper().uTiling())));
  mapper.setVTiling(OdDbMaterialMapper::Tiling(int(map.mapper().vTiling())));
  mapper.setAutoTransform(OdDbMaterialMapper::AutoTransform(int(map.mapper().autoTransform())));
  mapper.setTransform(map.mapper().transform());
  r.setMapper(mapper);
  return r;
}

OdDbMaterialColor materialColour(const FbxVector4& c)
{
  OdDbMaterialColor mc(opaque(c));
  // With the override method the material shows this colour instead of inheriting the colour of
  // the entity.
  mc.setMethod(OdDbMaterialColor::kOverride);
  mc.setFactor(1.0);
  return mc;
}
}

namespace kvnFbx
{
// Finds the texture behind a property, brings it into the project and fills the map. Without a
// material or a texture the map keeps its planar, tiled defaults and an empty file name, and
// getOrCreateOdMaterial reads that empty name as "no map". In alpha mode the file that reaches the
// project is a mask made from the texture's alpha, not the texture itself.
void makeTextureMap(OdGiMaterialMap& map, OdDbDatabase* pDb, const QString& fbxPath, const FbxSurfaceMaterial* material,
                    const char* property, bool alphaMode)
{
  map = OdGiMaterialMap();
  map.setSource(OdGiMaterialMap::kFile);
  map.setBlendFactor(1.0);
  OdGiMapper mapper;
  mapper.setProjection(OdGiMapper::kPlanar);
  mapper.setUTiling(OdGiMapper::kTile);
  mapper.setVTiling(OdGiMapper::kTile);
  mapper.setAutoTransform(OdGiMapper::kNone);
  mapper.setTransform(OdGeMatrix3d::kIdentity);
  map.setMapper(mapper);
  if (!material)
    return;

  // chosen points into this vector, so the vector has to live until the mapping has been read at
  // the end.
  const std::vector<FbxFileTexture> textures = material->textures(property);
  const FbxFileTexture* chosen = nullptr;
  // Picks the texture with the smallest alpha, the first one on a tie. Alphas of 1.0, 0.4 and 0.7
  // choose the second: 0.6 beats 0.0, then 0.3 does not beat 0.6.
  for (const FbxFileTexture& t : textures)
    if (!chosen || textures.size() == 1 || 1.0 - t.alpha > 1.0 - chosen->alpha)
      chosen = &t;
  if (!chosen)
    return;

  // The file as named, else the first of its name beside the FBX file. The
  // named file is only read, wherever it lies.
  QString f = QString::fromUtf8(chosen->fileName.Buffer());
  // Files written on Windows name their textures with backslashes.
  const QString fileName = f.mid(std::max(f.lastIndexOf(QLatin1Char('/')), f.lastIndexOf(QLatin1Char('\\'))) + 1);
  if (!QFileInfo(f).isFile())
  {
    const QString found = findBelow(QFileInfo(fbxPath).absolutePath(), fileName);
    if (!found.isEmpty())
      f = found;
  }
  IkvnProjectManager* pm = getProjectManager();
  const QString sceneName = sceneNameOf(fbxPath);
  if (pm && QFileInfo(f).isFile() && !pm->isInProject(f) && !fileName.isEmpty())
  {
    // The scene name in front keeps equally named textures of two scenes apart, and a name that
    // already has it is not prefixed again. For a scene robot, skin.png becomes robot_skin.png, or
    // robot_skin.png.alpha.jpg in alpha mode.
    QString target = fileName;
    if (!target.startsWith(sceneName + QLatin1Char('_')))
      target = sceneName + QLatin1Char('_') + target;
    if (alphaMode && !target.endsWith(QLatin1String(kAlphaSuffix)))
      target += QLatin1String(kAlphaSuffix);
    // Only a bare file name reaches the texture folder; an existing file is never replaced.
    const QString path = pm->projectPathFor(target, 4, pDb);
    if (!path.isEmpty())
    {
      if (!QFileInfo::exists(path))
      {
        if (alphaMode)
          writeAlphaTexture(f, path);
        else
          QFile::copy(f, path);
      }
      // The map moves to the project file only once that file exists; after a failed copy it still
      // names the source.
      if (QFileInfo::exists(path))
        f = path;
    }
  }
  // A colour texture with its own alpha also gets a mask beside it. getOrCreateOdMaterial looks
  // for a mask of that name when the material names no opacity texture.
  if (!alphaMode && chosen->alphaSource != FbxFileTexture::eNone && QFileInfo(f).isFile())
  {
    const QString companion = f + QLatin1String(kAlphaSuffix);
    if (!QFileInfo::exists(companion))
      writeAlphaTexture(f, companion);
  }
  const QString models = pm ? pm->projectPathForKind(1, QString(), true) : QString();
  map.setSourceFileName(OdString::fromQString(models.isEmpty() ? f : QDir(models).relativeFilePath(f)));

  // A mapping without a counterpart here returns early and keeps the planar mapper set at the top.
  switch (chosen->mapping)
  {
  case FbxFileTexture::ePlanar: mapper.setProjection(OdGiMapper::kPlanar); break;
  case FbxFileTexture::eBox: mapper.setProjection(OdGiMapper::kBox); break;
  case FbxFileTexture::eCylindrical: mapper.setProjection(OdGiMapper::kCylinder); break;
  case FbxFileTexture::eSpherical: mapper.setProjection(OdGiMapper::kSphere); break;
  default: return;
  }
  map.setMapper(mapper);
}
}

// Reuses a material of the same name if there is one, else builds it through the physics materials
// module, or as a plain database material when there is no module. Without a database or an FBX
// material the result is a null id.
OdDbObjectId kvnDbFbxSceneWrapper::getOrCreateOdMaterial(FbxSurfaceMaterial* material)
{
  assertWriteEnabled();
  OdDbDatabase* pDb = database();
  if (!pDb || !material)
    return OdDbObjectId();
  // The first import option decides whether materials are made at all; when it is off, faces get
  // the ByBlock material.
  if (!m_materialsImportOptions[0])
    return pDb->byBlockMaterialId();
  // The scene name is part of the material name, so Steel in two scenes stays two materials, while
  // a second load of one scene meets its own again.
  const QString name = QString::fromUtf8(material->GetName().Buffer()) + QLatin1Char(' ') +
                       kvnFbx::validSymbolName(sceneName());
  // Searched and stored under the one name, so a second load finds it.
  const OdString key = OdString::fromQString(name);
  IkvnPhysicsMaterialsModule* module = getPhysicsMaterialsModule();
  if (module)
  {
    const OdArray<OdDbObjectId> found = module->findSessionMaterialsByName(pDb, name, true);
    if (!found.isEmpty() && !found.first().isNull())
      return found.first();
  }
  else
  {
    OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForRead);
    if (pMaterials->has(key))
      return pMaterials->getAt(key);
  }

  // These values stand for what the FBX material does not give, and for all channels when its
  // shading is eOther.
  FbxVector4 ambient(0.5, 0.5, 0.5, 1.0), diffuse(0.5, 0.5, 0.5, 1.0), emissive(0, 0, 0, 1.0),
    specular(0.25, 0.25, 0.25, 1.0);
  double transparency = 0.0, shininess = 0.0, roughness = 0.1;
  const FbxSurfaceMaterial::Shading shading = material->shading();
  OdGiMaterialMap opacityMap, diffuseMap, specularMap, normalMap;
  const QString fbxPath = m_sourceFile.toQString();
  if (shading != FbxSurfaceMaterial::eOther)
  {
    const bool phong = shading == FbxSurfaceMaterial::ePhong;
    colourTimesFactor(material, "AmbientColor", "AmbientFactor", ambient);
    colourTimesFactor(material, "DiffuseColor", "DiffuseFactor", diffuse);
    colourTimesFactor(material, "EmissiveColor", "EmissiveFactor", emissive);
    material->factor("TransparencyFactor", transparency);
    // A factor of exactly 1.0 is taken as opaque; left alone it would give an opacity of 0 and
    // make the whole material invisible.
    if (transparency == 1.0)
      transparency = 0.0;
    if (phong)
    {
      colourTimesFactor(material, "SpecularColor", "SpecularFactor", specular);
      material->factor("ShininessExponent", shininess);
      double reflection = 0.0;
      // Roughness is the reverse of reflection, held at 0 or above: 0.3 gives 0.7 and 1.5 gives 0.
      // Without a reflection factor it stays at 0.1.
      if (material->factor("ReflectionFactor", reflection))
        roughness = std::max(0.0, 1.0 - reflection);
    }
    kvnFbx::makeTextureMap(opacityMap, pDb, fbxPath, material, "TransparencyFactor", true);
    kvnFbx::makeTextureMap(diffuseMap, pDb, fbxPath, material, "DiffuseColor", false);
    kvnFbx::makeTextureMap(specularMap, pDb, fbxPath, material, phong ? "SpecularColor" : "EmissiveColor", false);
    if (phong)
      kvnFbx::makeTextureMap(normalMap, pDb, fbxPath, material, "NormalMap", true);
  }
  const double opacity = 1.0 - transparency;

  // An opacity texture made by an earlier load beside the diffuse one.
  IkvnProjectManager* pm = getProjectManager();
  if (pm && opacityMap.sourceFileName().isEmpty() && !diffuseMap.sourceFileName().isEmpty())
  {
    // Rebuilds the mask's name from the diffuse file's bare name, because the map may hold a path
    // relative to the models folder.
    const QString alpha = QFileInfo(diffuseMap.sourceFileName().toQString()).fileName() + QLatin1String(kAlphaSuffix);
    const QString path = pm->projectPathFor(alpha, 4, pDb);
    const QString models = pm->projectPathForKind(1, QString(), true);
    if (!path.isEmpty() && QFileInfo::exists(path))
      opacityMap.setSourceFileName(OdString::fromQString(models.isEmpty() ? path : QDir(models).relativeFilePath(path)));
  }

  if (module)
  {
    IkvnPhysicsMaterialsModule::ImportedChannels c;
    c.diffuseMap = diffuseMap.sourceFileName().toQString();
    c.diffuse = opaque(diffuse);
    c.opacity = float(opacity);
    c.opacityMap = opacityMap.sourceFileName().toQString();
    c.useAliases = m_materialsImportOptions[1];
    c.heuristicMatch = m_materialsImportOptions[2];
    c.useExisting = m_materialsImportOptions[3];
    c.preserveMaps = m_materialsImportOptions[4];
    c.emissive = opaque(emissive);
    c.specular = opaque(specular);
    c.specularMap = specularMap.sourceFileName().toQString();
    c.normalMap = normalMap.sourceFileName().toQString();
    c.roughness = roughness;
    c.shininess = shininess;
    c.glossRoughness = shininess > 0.0 ? roughness : 0.0;
    return module->createMaterial(pDb, name, c);
  }

  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(key);
  pMaterial->setDescription(key);
  pMaterial->setTwoSided(true);
  pMaterial->setMode(OdDbMaterial::kRealistic);
  pMaterial->setAmbient(materialColour(ambient));
  pMaterial->setDiffuse(materialColour(diffuse), toDbMap(diffuseMap));
  pMaterial->setSpecular(materialColour(specular), toDbMap(specularMap), shininess);
  pMaterial->setSelfIllumination(emissive[0]);
  // Turns roughness back into reflection: a factor of 0.3 comes out as 0.3 again, and the default
  // roughness of 0.1 gives 0.9.
  pMaterial->setReflectivity(1.0 - roughness);
  pMaterial->setOpacity(opacity, toDbMap(opacityMap));
  // Opened for write only now, when there is something to add. setAt makes the material part of
  // the database and gives it its id.
  OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  return pMaterials->setAt(key, pMaterial);
}
