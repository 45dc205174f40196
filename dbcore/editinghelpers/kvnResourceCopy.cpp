#include "kvnResourceCopy.h"
#include "kvnSafeRemoval.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"
#include "kvnCommandHelpers.h"
#include "kvnBoundedImage.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdDbRasterImage.h"
#include "OdDbSymbolTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QCryptographicHash>
#include <QDataStream>

#include <memory>
#include <set>

namespace {

QByteArray contentHash(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result();
}

bool sameContent(const QString& a, const QString& b)
{
  const QFileInfo ia(a), ib(b);
  if (!ia.isFile() || !ib.isFile() || ia.size() != ib.size())
    return false;
  if (ia.canonicalFilePath() == ib.canonicalFilePath())
    return true;
  const QByteArray ha = contentHash(a);
  return !ha.isEmpty() && ha == contentHash(b);
}

// A new file with the source's content and mode 0644, made in place (no
// temporary file and rename per copy: many resources go into one folder);
// nothing is left of a copy that fails.
bool copyNewFile(const QString& source, const QString& target)
{
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  QFile out(target);
  const QFileDevice::Permissions mode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
    return false;
  out.setPermissions(mode);
  char buffer[65536];
  for (;;)
  {
    const qint64 n = in.read(buffer, sizeof(buffer));
    if (n < 0 || (n > 0 && out.write(buffer, n) != n))
    {
      out.close();
      kvnRemoveFile(target);
      return false;
    }
    if (n == 0)
      break;
  }
  if (!out.flush())
  {
    out.close();
    kvnRemoveFile(target);
    return false;
  }
  return true;
}

// Copies source into the folder under fileName (the source's own name when
// empty); fileName is then the name copied to. A file of that name and the
// same content is the copy already; one of other content makes the copy go
// under a free name, so that two pictures of one name never share a copy.
bool copyInto(const QString& source, const QString& targetFolder, QString& fileName)
{
  if (fileName.isEmpty())
    fileName = QFileInfo(source).fileName();
  if (fileName.isEmpty())
    return false;
  QDir().mkpath(targetFolder);
  QString target = QDir(targetFolder).filePath(fileName);
  if (QFileInfo::exists(target))
  {
    if (sameContent(source, target))
      return true;
    fileName = uniqueFilePath(fileName, targetFolder);
    target = QDir(targetFolder).filePath(fileName);
  }
  return copyNewFile(source, target);
}

// The file name of a path stored by a drawing (also a Windows one).
QString storedFileName(const QString& path)
{
  QString p = path;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QFileInfo(p).fileName();
}

QString joined(const QString& prefix, const QString& fileName)
{
  return prefix.isEmpty() ? fileName : prefix + QLatin1Char('/') + fileName;
}

QString projectFolder(int kind)
{
  IkvnProjectManager* projects = getProjectManager();
  return projects && projects->isProjectOpen() ? projects->projectPathForKind(kind, QString(), true) : QString();
}

// A file named by a drawing: as it is, beside the drawing, or in the folders given.
QString locate(const QString& stored, const QString& drawingFolder, const QStringList& folders)
{
  if (stored.isEmpty())
    return QString();
  QString path = stored;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (QDir::isAbsolutePath(path) && QFileInfo(path).isFile())
    return path;
  if (!QDir::isAbsolutePath(path))
  {
    const QString beside = QDir(drawingFolder).filePath(path);
    if (QFileInfo(beside).isFile())
      return QDir::cleanPath(beside);
  }
  const QString name = QFileInfo(path).fileName();
  for (const QString& folder : folders)
  {
    if (folder.isEmpty())
      continue;
    const QString candidate = QDir(folder).filePath(name);
    if (QFileInfo(candidate).isFile())
      return candidate;
  }
  return QString();
}

// The files below a folder by name, made by one walk the first time it is
// asked: the first file of a name in the walk's order, as a search by that
// name would find it. Links are not followed, so a cycle ends the walk.
class NameIndex
{
public:
  explicit NameIndex(const QString& root) : m_root(root) {}
  QString find(const QString& name)
  {
    if (m_root.isEmpty() || name.isEmpty())
      return QString();
    if (!m_built)
    {
      m_built = true;
      QDirIterator it(m_root, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext())
      {
        const QString path = it.next();
        const QString fileName = it.fileName();
        if (!m_first.contains(fileName))
          m_first.insert(fileName, path);
      }
    }
    return m_first.value(name);
  }

private:
  QString m_root;
  QHash<QString, QString> m_first;
  bool m_built = false;
};

void logLine(QDataStream* log, const QString& text)
{
  if (log)
    *log << text.toUtf8();
}

// The state of one material walk, which the recovery of every map shares.
struct TextureRecovery
{
  TextureRecovery(const QString& drawing, const QString& image, const QString& prefix, const QString& target,
                  bool placeholder, QDataStream* stream, OdDbDatabase* pDb)
    : drawingFolder(drawing), textures(QDir(drawing).filePath(QStringLiteral("Textures"))), defaultImage(image),
      relativePrefix(prefix), targetFolder(target), placeholderRequired(placeholder), log(stream),
      projectFiles(projectFolder(0)), drawingFiles(drawing)
  {
    IkvnProjectManager* projects = getProjectManager();
    if (pDb && projects && projects->isProjectOpen())
      materials = projects->projectPathForDrawing(7, pDb, true);
  }
  QString drawingFolder, textures, defaultImage, relativePrefix, targetFolder, materials;
  // The folder of the material whose map is recovered; empty when the walk knows none.
  QString materialFolder;
  bool placeholderRequired;
  QDataStream* log;
  NameIndex projectFiles, drawingFiles;
};

// Finds the file of one map, copies it into the target folder and points the
// path at the copy. True when the file is there; a copy that fails leaves the
// path as it was (the log says so), so the link is never lost.
bool recoverTexturePath(QString& texture, TextureRecovery& state)
{
  const QString stored = texture;
  QString source = locate(stored, state.drawingFolder, {state.textures});
  if (source.isEmpty())
    source = state.projectFiles.find(storedFileName(stored));
  if (source.isEmpty())
    source = state.drawingFiles.find(storedFileName(stored));
  if (!source.isEmpty() && source != stored && state.log)
    *state.log << QStringLiteral("Filename %1 not found. Recovered as: %2\n").arg(stored, source);
  QString fileName = storedFileName(source.isEmpty() ? stored : source);
  // Last, the project's material files and the material's own folder, by name.
  if (source.isEmpty())
    source = locate(fileName, QString(), {state.materials, state.materialFolder});
  if (source.isEmpty() && state.placeholderRequired)
    source = state.defaultImage;
  if (source.isEmpty())
    return false;
  const bool copied = copyInto(source, state.targetFolder, fileName);
  logLine(state.log, QStringLiteral("Texture file copy from %1 to %2 success: %3\n")
                       .arg(source, QDir(state.targetFolder).filePath(fileName),
                            copied ? QStringLiteral("true") : QStringLiteral("false")));
  if (copied)
    texture = joined(state.relativePrefix, fileName);
  return copied;
}

// The material module's files of a material ("<N>*.*" in the Materials folder
// of the drawing named by N's part before its first "_") copied under the
// material's object reference, the XML one converted by the material module;
// a material named "<prefix>_..." takes its object reference as name.
void adoptMaterialFiles(OdDbDatabase* pDb, OdDbMaterial* pMaterial, const QString& namePrefix)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnProjectManager* projects = getProjectManager();
  const QString name = pMaterial->name().toQString();
  const QString reference = app ? app->objectReference(pMaterial->objectId()) : QString();
  // Without a reference there is nothing to copy to or rename by.
  if (reference.isEmpty())
    return;
  const int underscore = name.indexOf(QLatin1Char('_'));
  const QString owner = underscore >= 1 ? name.left(underscore) : QString();
  const QString materials = projects ? projects->projectPathForDrawing(7, pDb, true) : QString();
  if (!owner.isEmpty() && !materials.isEmpty())
  {
    const QDir from(materials + QStringLiteral("/../") + owner);
    QString materialFile;
    for (const QString& file : from.entryList({name + QStringLiteral("*.*")}, QDir::Files))
    {
      QString renamed = file;
      renamed.replace(name, reference);
      const QString target = QDir(materials).filePath(renamed);
      if (QFileInfo::exists(target))
        continue;
      QDir().mkpath(materials);
      if (copyNewFile(from.filePath(file), target) && target.endsWith(QStringLiteral(".xml")))
        materialFile = target;
    }
    IkvnPhysicsMaterialsModule* physics = getPhysicsMaterialsModule();
    if (physics && !materialFile.isEmpty() && QFileInfo::exists(materialFile))
      physics->convertXMLMaterial2Json(materialFile, pDb, pMaterial->objectId());
  }
  if (name.startsWith(namePrefix + QLatin1Char('_')))
    pMaterial->setName(OdString::fromQString(reference));
}

} // namespace

bool kvnSameFileContent(const QString& a, const QString& b) { return sameContent(a, b); }

bool kvnCopyResourceInto(const QString& source, const QString& targetFolder, QString& fileName)
{
  return QFileInfo(source).isFile() && copyInto(source, targetFolder, fileName);
}

void raiseResourceError(const QString& message, const kvnResourceReporter* reporter, QDataStream* log)
{
  if (reporter && *reporter)
    (*reporter)(message);
  if (log)
    *log << message.toUtf8() << "\n";
  throw kvnExImportDwg(OdString::fromQString(message));
}

bool copyRasterImageResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                              const QString& defaultImage, const QString& relativePrefix,
                              const QString& targetFolder, QDataStream* log)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  if (db.isNull() || !QFileInfo(drawingPath).isFile() || !QFileInfo(defaultImage).isFile())
    return false;
  const QString drawingFolder = QFileInfo(drawingPath).absolutePath();
  OdDbDictionaryPtr pNod = db->getNamedObjectsDictionaryId().openObject(OdDb::kForWrite);
  if (pNod.isNull())
    raiseResourceError(QStringLiteral("Image dictionary object not available!"), reporter, log);
  OdDbObjectId dictId = pNod->getAt(OD_T("ACAD_IMAGE_DICT"));
  if (dictId.isNull())
    dictId = pNod->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
  pNod.release();
  OdDbDictionaryPtr pImages = OdDbDictionary::cast(dictId.openObject(OdDb::kForRead));
  if (pImages.isNull())
    raiseResourceError(QStringLiteral("Image dictionary not available!"), reporter, log);
  const QStringList models = {projectFolder(1)};
  std::set<OdDbObjectId> resized;
  QStringList missing;
  for (OdDbDictionaryIteratorPtr it = pImages->newIterator(); !it->done(); it->next())
  {
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(it->objectId().openObject(OdDb::kForWrite));
    if (pDef.isNull())
      raiseResourceError(QStringLiteral("Raster image not valid!"), reporter, log);
    const QString stored = pDef->sourceFileName().toQString();
    const QString source = locate(stored, drawingFolder, models);
    // A missing picture keeps its name and size (the drawing shows the
    // default one in its place), told below.
    if (source.isEmpty())
    {
      if (!stored.isEmpty())
        missing << stored;
      continue;
    }
    QString fileName = storedFileName(source);
    if (!QFileInfo(source).isFile())
      raiseResourceError(QStringLiteral("Raster image not available!"), reporter, log);
    if (copyInto(source, targetFolder, fileName))
    {
      pDef->setSourceFileName(OdString::fromQString(joined(relativePrefix, fileName)));
      // A copy into the working folder keeps where the picture came from.
      if (IkvnProjectManager* projects = getProjectManager())
        projects->recordImportSource(QDir::cleanPath(QDir(targetFolder).absoluteFilePath(fileName)), source);
      // The size in pixels of the picture now named (other programs place it by that). An
      // icon or SVG holding pictures past the bound gives none (its decoder would decode them to tell it).
      const QSize pixels = kvnReadBoundedImageSize(QDir(targetFolder).filePath(fileName), nullptr, kvnAnyImageSide);
      if (pixels.isValid() && !pixels.isEmpty() &&
          pDef->size() != OdGeVector2d(pixels.width(), pixels.height()))
      {
        pDef->setSize(OdGeVector2d(pixels.width(), pixels.height()));
        resized.insert(it->objectId());
      }
    }
  }
  // The images of a resized definition take its size, their clip boundaries
  // in its pixels (their edges, half a pixel out of the outer pixels' centres, kept).
  if (!resized.empty())
    if (OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(db->getBlockTableId().openObject()))
      for (OdDbSymbolTableIteratorPtr blocks = pBlocks->newIterator(); !blocks->done(); blocks->step())
        if (OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blocks->getRecord().get()))
          for (OdDbObjectIteratorPtr ents = pBlock->newIterator(); !ents->done(); ents->step())
          {
            OdDbRasterImagePtr pImage = OdDbRasterImage::cast(ents->entity().get());
            if (!pImage.isNull() && resized.count(pImage->imageDefId()))
            {
              pImage->upgradeOpen();
              const OdGeVector2d was = pImage->imageSize(true), now = pImage->imageSize(false);
              const OdDbRasterImage::ClipBoundaryType clipType = pImage->clipBoundaryType();
              OdGePoint2dArray clip = pImage->clipBoundary();
              pImage->setImageDefId(pImage->imageDefId());
              if (clipType != OdDbRasterImage::kInvalid && was.x > 0.0 && was.y > 0.0)
              {
                for (OdGePoint2d& p : clip)
                  p.set((p.x + 0.5) * now.x / was.x - 0.5, (p.y + 0.5) * now.y / was.y - 0.5);
                pImage->setClipBoundary(clipType, clip);
              }
            }
          }
  if (!missing.isEmpty())
  {
    const QString text = QStringLiteral("%1 picture(s) of \"%2\" not found, kept by their names and sizes: %3")
                           .arg(missing.size())
                           .arg(QFileInfo(drawingPath).fileName(), missing.join(QStringLiteral(", ")));
    logLine(log, text + QLatin1Char('\n'));
    if (OdDbHostAppServices* services = db->appServices())
      services->warning(OdString::fromQString(text));
  }
  return true;
}

namespace {

// Each picture a definition names that is there (a relative name read from
// the drawing's folder) renamed as name gives (empty or the same: kept), as
// upkeep of the drawing; the names before go into renames.
void renamePictures(OdDbDatabase* pDb, const QString& drawingPath, kvnPictureRenames& renames,
                    const std::function<QString(const QString& stored, const QString& file)>& name)
{
  const QString drawingFolder = drawingPath.isEmpty() ? QString() : QFileInfo(drawingPath).absolutePath();
  const OdDbUpkeepScope upkeep(pDb);
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject());
  OdDbDictionaryPtr pImages =
    pNod.isNull() ? OdDbDictionaryPtr() : OdDbDictionary::cast(pNod->getAt(OD_T("ACAD_IMAGE_DICT")).openObject());
  if (pImages.isNull())
    return;
  for (OdDbDictionaryIteratorPtr it = pImages->newIterator(); !it->done(); it->next())
  {
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(it->objectId().openObject());
    if (pDef.isNull())
      continue;
    const OdString was = pDef->sourceFileName();
    QString stored = was.toQString();
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (stored.isEmpty() || (!QDir::isAbsolutePath(stored) && drawingFolder.isEmpty()))
      continue;
    const QString file = QDir::cleanPath(QDir::isAbsolutePath(stored) ? stored : drawingFolder + QLatin1Char('/') + stored);
    if (!QFileInfo(file).isFile())
      continue;
    const QString renamed = name(stored, file);
    if (renamed.isEmpty() || renamed == stored)
      continue;
    pDef->upgradeOpen();
    pDef->setSourceFileName(OdString::fromQString(renamed));
    renames.before.emplace_back(it->objectId(), was);
  }
}

} // namespace

kvnPictureRenames kvnNamePicturesForFile(OdDbDatabase* pDb, const QString& drawingPath, const QString& target,
                                         const QString& workingFolder,
                                         const std::function<QString(const QString&)>& sourceOf)
{
  kvnPictureRenames renames;
  if (!pDb || target.isEmpty() || !QDir::isAbsolutePath(target) || workingFolder.isEmpty() ||
      kvnPathIsBelow(workingFolder, target))
    return renames;
  const QFileInfo output(target);
  const QDir targetFolder = output.absoluteDir();
  const QString resources = output.fileName() + QStringLiteral("_Resources");
  auto nameOf = [&](const QString& file) {
    return kvnPathIsBelow(targetFolder.absolutePath(), file) ? targetFolder.relativeFilePath(file) : file;
  };
  renamePictures(pDb, drawingPath, renames, [&](const QString& stored, const QString& file) {
    if (!kvnPathIsBelow(workingFolder, file))
      return !QDir::isAbsolutePath(stored) && QDir::cleanPath(targetFolder.filePath(stored)) != file ? nameOf(file)
                                                                                                     : QString();
    const QString source = sourceOf ? sourceOf(file) : QString();
    if (!source.isEmpty() && QDir::isAbsolutePath(source) && !kvnPathIsBelow(workingFolder, source) &&
        sameContent(source, file))
      return nameOf(QDir::cleanPath(source));
    const QString folder = targetFolder.filePath(resources);
    const bool made = !QFileInfo::exists(folder);
    const QString plain = QFileInfo(file).fileName();
    const bool there = QFileInfo::exists(QDir(folder).filePath(plain));
    QString copied;
    if (!copyInto(file, folder, copied))
      return QString();
    if (made)
      renames.folder = folder;
    // A file of the same content already there is no copy of this write.
    const QString copy = QDir(folder).filePath(copied);
    if ((copied != plain || !there) && !renames.copies.contains(copy))
      renames.copies << copy;
    return QStringLiteral("./") + resources + QLatin1Char('/') + copied;
  });
  return renames;
}

kvnPictureRenames kvnNamePicturesAbsolutely(OdDbDatabase* pDb, const QString& drawingPath)
{
  kvnPictureRenames renames;
  if (pDb)
    renamePictures(pDb, drawingPath, renames, [](const QString&, const QString& file) { return file; });
  return renames;
}

void kvnTakeBackPictureNames(kvnPictureRenames& renames)
{
  std::unique_ptr<OdDbUpkeepScope> upkeep;
  if (!renames.before.empty() && renames.before.front().first.database())
    upkeep = std::make_unique<OdDbUpkeepScope>(renames.before.front().first.database());
  for (const auto& named : renames.before)
    if (OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(named.first.openObject(OdDb::kForWrite)))
      pDef->setSourceFileName(named.second);
  for (const QString& copy : renames.copies)
    kvnRemoveFile(copy);
  for (const QString& folder : renames.folders)
    QDir().rmdir(folder);
  if (!renames.folder.isEmpty())
    QDir().rmdir(renames.folder);
  renames = kvnPictureRenames();
}

bool copyMaterialTextureResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb,
                                  const QString& drawingPath, const QString& defaultImage,
                                  const QString& relativePrefix, const QString& targetFolder,
                                  const QString& namePrefix, bool placeholderRequired, QDataStream* log)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  if (db.isNull() || !QFileInfo(drawingPath).isFile() || (placeholderRequired && !QFileInfo(defaultImage).isFile()))
    return false;
  const QString drawingFolder = QFileInfo(drawingPath).absolutePath();
  // A drawing without materials (a DXF file of an older version) has no textures.
  const OdDbObjectId dictId = db->getMaterialDictionaryId(false);
  if (dictId.isNull())
    return true;
  OdDbDictionaryPtr pMaterials = OdDbDictionary::cast(dictId.openObject(OdDb::kForRead));
  if (pMaterials.isNull())
    raiseResourceError(QStringLiteral("Material dictionary not available!"), reporter, log);
  TextureRecovery recovery(drawingFolder, defaultImage, relativePrefix, targetFolder, placeholderRequired, log, db);
  for (OdDbDictionaryIteratorPtr it = pMaterials->newIterator(); !it->done(); it->next())
  {
    OdDbMaterialPtr pMaterial = OdDbMaterial::cast(it->objectId().openObject(OdDb::kForWrite));
    if (pMaterial.isNull())
      continue;
    OdDbMaterialColor color;
    OdDbMaterialMap diffuse;
    pMaterial->diffuse(color, diffuse);
    logLine(log, QStringLiteral("resetMaterialTexturePaths for material: %1 texture if any:%2\n")
                   .arg(pMaterial->name().toQString(), diffuse.sourceFileName().toQString()));
    double percentage = 1.0;
    OdDbMaterialMap opacity;
    pMaterial->opacity(percentage, opacity);
    for (OdDbMaterialMap* map : {&diffuse, &opacity})
    {
      QString texture = map->sourceFileName().toQString();
      if (!texture.isEmpty() && recoverTexturePath(texture, recovery))
        map->setSourceFileName(OdString::fromQString(texture));
    }
    pMaterial->setDiffuse(color, diffuse);
    pMaterial->setOpacity(percentage, opacity);
    if (!namePrefix.isEmpty())
      adoptMaterialFiles(db, pMaterial, namePrefix);
  }
  return true;
}

bool copyLightWebFileResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                               const QString& defaultProfile, const QString& relativePrefix,
                               const QString& targetFolder, QDataStream* log)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  if (db.isNull() || !QFileInfo(drawingPath).isFile() ||
      (!defaultProfile.isEmpty() && !QFileInfo(defaultProfile).isFile()))
    return false;
  const QString drawingFolder = QFileInfo(drawingPath).absolutePath();
  const OdDbObjectId tableId = db->getBlockTableId();
  if (tableId.isNull())
    raiseResourceError(QStringLiteral("Block table id not available!"), reporter, log);
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(tableId.openObject(OdDb::kForRead));
  if (pBlocks.isNull())
    raiseResourceError(QStringLiteral("Block table not available!"), reporter, log);
  for (OdDbSymbolTableIteratorPtr blocks = pBlocks->newIterator(); !blocks->done(); blocks->step())
  {
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blocks->getRecord().get());
    if (pBlock.isNull())
      continue;
    for (OdDbObjectIteratorPtr ents = pBlock->newIterator(); !ents->done(); ents->step())
    {
      OdDbLightPtr pLight = OdDbLight::cast(ents->entity().get());
      if (pLight.isNull() || pLight->lightType() != OdDbLight::kWebLight)
        continue;
      const QString stored = pLight->webFile().toQString();
      // A light without a web file ends the operation, a default or not.
      if (stored.isEmpty())
        raiseResourceError(QStringLiteral("IES default file not provided!"), reporter, log);
      QString source = locate(stored, drawingFolder, {});
      QString fileName = storedFileName(source.isEmpty() ? stored : source);
      if (source.isEmpty())
        source = defaultProfile;
      if (source.isEmpty())
        raiseResourceError(QStringLiteral("IES default file not provided!"), reporter, log);
      if (copyInto(source, targetFolder, fileName))
      {
        pLight->upgradeOpen();
        pLight->setWebFile(OdString::fromQString(joined(relativePrefix, fileName)));
      }
    }
  }
  return true;
}

bool relocateTextureFile(QString& texturePath, const QString& materialTextureFolder,
                         const kvnTextureRelocation& relocation)
{
  if (texturePath.isEmpty() || (relocation.usePlaceholder && !QFileInfo(relocation.placeholder).isFile()))
    return false;
  TextureRecovery recovery(QFileInfo(relocation.sourceDrawing).absolutePath(), relocation.placeholder,
                           relocation.targetReference, relocation.targetFolder, relocation.usePlaceholder, nullptr,
                           relocation.database);
  recovery.materialFolder = materialTextureFolder;
  return recoverTexturePath(texturePath, recovery);
}
