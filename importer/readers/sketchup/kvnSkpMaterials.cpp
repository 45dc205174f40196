/*
 * Reads SketchUp materials into records, picks a file path for each texture, writes the textures
 * and creates the drawing materials. The steps depend on their order: registerMaterial only
 * reserves paths, writeTextureFiles puts the pictures there, and createSkpMaterial reads them back
 * to derive opacity masks. Registration may run on several threads and is serialised by the
 * context's lock, while writing takes the context as const and expects collection to be over.
 */
#include "kvnSkpMaterials.h"
#include "OdParallelFor.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnBoundedImage.h"
#include "kvnFileNames.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QVector2D>

#include <algorithm>
#include <iterator>
#include <vector>

void registerMaterial(SkpImportContext& context, SUMaterialRef material)
{
  if (SUIsInvalid(material))
    return;
  // The lock spans the lookup, the choice of a texture name and the insertion. Otherwise two
  // threads could register one material twice, or give two textures the same path.
  const std::lock_guard<std::mutex> lock(context.lock);
  if (context.materialRecords.find(material) == context.materialRecords.end())
  {
    SkpMaterialRecord record;
    record.name = skpString(SUMaterialGetName, material);
    SUMaterialGetUseOpacity(material, &record.useOpacity);
    SUMaterialGetOpacity(material, &record.opacity);
    SUMaterialIsDrawnTransparent(material, &record.drawnTransparent);
    SUMaterialType type = SUMaterialType_Colored;
    SUMaterialGetType(material, &type);
    record.type = type;
    if (type != SUMaterialType_Colored)
    {
      SUTextureRef texture = SU_INVALID;
      if (SUMaterialGetTexture(material, &texture) == SU_ERROR_NONE && SUIsValid(texture))
      {
        const std::string fileName = skpString(SUTextureGetFileName, texture);
        if (!fileName.empty())
        {
          record.texturePath = skpTexturePath(context, fileName);
          // The set compares paths alone, which works because skpTexturePath gives each texture a
          // path of its own.
          SkpTextureRecord element{texture, record.texturePath};
          context.textures.insert(element);
        }
      }
    }
    // A plain textured material keeps the record's default grey; a colorized texture carries both
    // a picture and a colour.
    if (type == SUMaterialType_Colored || type == SUMaterialType_ColorizedTexture)
      SUMaterialGetColor(material, &record.color);
    context.materialRecords.emplace(material, record);
  }
}

// Changes chosenTextureNames without locking, so the caller must hold context.lock, as
// registerMaterial does.
std::string skpTexturePath(SkpImportContext& context, const std::string& textureFileName)
{
  // The same rule inside and outside a project: a name without separators
  // that no file of the folder and no earlier texture of the import has.
  const QString folder = QString::fromStdString(context.texturesFolder.empty() ? context.folder : context.texturesFolder);
  // Files are written only after collection, so a look at the folder would miss names already
  // given out. Two materials that both use "brick.png" are kept apart by this list.
  QStringList taken;
  for (const std::string& name : context.chosenTextureNames)
    taken << QString::fromStdString(name);
  QString name = sanitizeFileName(QString::fromUtf8(textureFileName.data(), int(textureFileName.size())));
  // These two names mean directories, not files; they become "_" and "__".
  if (name == QLatin1String(".") || name == QLatin1String(".."))
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
  name = makeUniqueFileName(name, folder, taken);
  context.chosenTextureNames.push_back(name.toStdString());
  return (folder + QLatin1Char('/') + name).toStdString();
}

std::vector<std::string> writeTextureFiles(const SkpImportContext& context)
{
  const std::vector<SkpTextureRecord> list(context.textures.begin(), context.textures.end());
  const long n = long(list.size());
  // One char per texture, not vector<bool>: its packed bits would make neighbouring writes from
  // different threads a data race.
  std::vector<char> written(list.size(), 0);
  odParallelFor(0L, n, [&](long i) {
    written[size_t(i)] = SUTextureWriteToFile(list[size_t(i)].texture, list[size_t(i)].path.c_str()) == SU_ERROR_NONE;
  }, 2);
  std::vector<std::string> failed;
  for (size_t i = 0; i < list.size(); ++i)
    if (!written[i])
      failed.push_back(list[i].path);
  std::sort(failed.begin(), failed.end());
  return failed;
}

// The suffix is repeated at the end so that the image format still follows from the name:
// "brick.png" gives "brick.png.alpha.png".
QString skpAlphaMaskPath(const QString& texturePath)
{
  return texturePath + QStringLiteral(".alpha.") + QFileInfo(texturePath).suffix();
}

IkvnPhysicsMaterialsModule* skpMaterialService() { return kvnFindService<IkvnPhysicsMaterialsModule>(); }

// The result falls back to the ByBlock id, so a caller need not handle a null one from the
// service.
OdDbObjectId createSkpMaterial(const SkpMaterialRecord& record, OdDbDatabase* pDb, const LoadingOptions& options)
{
  const OdDbObjectId byBlock = pDb->byBlockMaterialId();
  IkvnPhysicsMaterialsModule* service = skpMaterialService();
  if (!options.importMaterials || !service)
    return byBlock;
  const QString name = QString::fromUtf8(record.name.data(), int(record.name.size()));
  // A material found by name is used as it is: the record's colour, opacity and texture are then
  // ignored and no mask is made.
  if (options.useExistingMaterialsIfAny)
  {
    const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb, name, true);
    if (!found.isEmpty())
      return found.first();
  }
  const QString texture = QString::fromUtf8(record.texturePath.data(), int(record.texturePath.size()));
  const bool textured = record.type != SUMaterialType_Colored;
  QString opacityMap;
  if (textured)
  {
    // A texture that does not read is the material's to report; one refused for its size is said here.
    QString error;
    QImage mask = kvnReadBoundedImage(texture, kvnOpacityMaskMaxSide, &error);
    if (mask.isNull() && QImageReader(texture).canRead() && pDb->appServices())
      pDb->appServices()->warning(OdString::fromQString(
        QStringLiteral("No opacity mask is made of %1: %2").arg(QFileInfo(texture).fileName(), error)));
    // createAlphaMask returns a null image for a picture in RGB32 format, which has no alpha;
    // opacityMap then stays empty.
    if (!mask.isNull())
      mask = mask.createAlphaMask();
    if (!mask.isNull())
    {
      mask.invertPixels(QImage::InvertRgb);
      opacityMap = skpAlphaMaskPath(texture);
      mask.save(opacityMap);
    }
  }
  // The stored opacity counts only when its flag is set: 0.4 with useOpacity false gives 1.0. The
  // record's default is 0.0, so passing it unchecked would make such materials fully transparent.
  const float opacity = record.useOpacity ? float(record.opacity) : 1.0f;
  const OdDbObjectId id = service->createMaterial(
    pDb, name, textured ? texture : QString(), QColor(record.color.red, record.color.green, record.color.blue, 255),
    opacity, opacityMap, options.useMaterialAliases, options.useHeuristicMaterialMatch, false,
    options.preserveImportedMapsAndColors, QColor(0, 0, 0, 255), QColor(128, 128, 128, 255), QString(), QString(), 0.1,
    0.0, 0.0, isSkpMetalName(name) ? 1.0 : 0.0,
    QVector2D(float(record.textureScale[0]), float(record.textureScale[1])), QVector2D(0.0f, 0.0f));
  // A service that makes nothing leaves the faces to their block.
  return id.isNull() ? byBlock : id;
}
