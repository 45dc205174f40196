#include "kvnResourceCopy.h"

#include "IkvnProjectManager.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbObjectIterator.h"
#include "OdDbRasterImage.h"
#include "OdDbSymbolTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Copies source into the folder unless a file of its name is there; the name copied to.
bool copyInto(const QString& source, const QString& targetFolder, QString& fileName)
{
  fileName = QFileInfo(source).fileName();
  if (fileName.isEmpty())
    return false;
  QDir().mkpath(targetFolder);
  const QString target = QDir(targetFolder).filePath(fileName);
  if (QFileInfo::exists(target))
    return true;
  if (!QFile::copy(source, target))
    return false;
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
  return true;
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

QString findBelow(const QString& root, const QString& name)
{
  if (root.isEmpty() || name.isEmpty())
    return QString();
  QDirIterator it(root, {name}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? it.next() : QString();
}

void logLine(QTextStream* log, const QString& text)
{
  if (log)
  {
    *log << text;
    log->flush();
  }
}

} // namespace

void raiseResourceError(const QString& message, const kvnResourceReporter* reporter, QTextStream* log)
{
  if (reporter && *reporter)
    (*reporter)(message);
  logLine(log, message + QLatin1Char('\n'));
  throw kvnExImportDwg(OdString::fromQString(message));
}

bool copyRasterImageResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                              const QString& defaultImage, const QString& relativePrefix,
                              const QString& targetFolder, QTextStream* log)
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
  for (OdDbDictionaryIteratorPtr it = pImages->newIterator(); !it->done(); it->next())
  {
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(it->objectId().openObject(OdDb::kForWrite));
    if (pDef.isNull())
      raiseResourceError(QStringLiteral("Raster image not valid!"), reporter, log);
    QString source = locate(pDef->sourceFileName().toQString(), drawingFolder, models);
    if (source.isEmpty())
      source = defaultImage;
    if (!QFileInfo(source).isFile())
      raiseResourceError(QStringLiteral("Raster image not available!"), reporter, log);
    QString fileName;
    if (copyInto(source, targetFolder, fileName))
      pDef->setSourceFileName(OdString::fromQString(joined(relativePrefix, fileName)));
  }
  return true;
}

bool copyMaterialTextureResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb,
                                  const QString& drawingPath, const QString& defaultImage,
                                  const QString& relativePrefix, const QString& targetFolder, const QString&,
                                  bool placeholderRequired, QTextStream* log)
{
  OdDbDatabasePtr db = pDb;
  pDb.release();
  if (db.isNull() || !QFileInfo(drawingPath).isFile() || (placeholderRequired && !QFileInfo(defaultImage).isFile()))
    return false;
  const QString drawingFolder = QFileInfo(drawingPath).absolutePath();
  const OdDbObjectId dictId = db->getMaterialDictionaryId(false);
  if (dictId.isNull())
    raiseResourceError(QStringLiteral("Material dictionary object not available!"), reporter, log);
  OdDbDictionaryPtr pMaterials = OdDbDictionary::cast(dictId.openObject(OdDb::kForRead));
  if (pMaterials.isNull())
    raiseResourceError(QStringLiteral("Material dictionary not available!"), reporter, log);
  const QString textures = QDir(drawingFolder).filePath(QStringLiteral("Textures"));
  const QString projectRoot = projectFolder(0);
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
      const QString stored = map->sourceFileName().toQString();
      if (stored.isEmpty())
        continue;
      QString source = locate(stored, drawingFolder, {textures});
      if (source.isEmpty())
        source = findBelow(projectRoot, QFileInfo(stored).fileName());
      if (source.isEmpty())
        source = findBelow(drawingFolder, QFileInfo(stored).fileName());
      if (!source.isEmpty() && source != stored)
        logLine(log, QStringLiteral("Filename %1 not found. Recovered as: %2\n").arg(stored, source));
      if (source.isEmpty() && placeholderRequired)
        source = defaultImage;
      if (source.isEmpty())
        continue;
      QString fileName;
      const bool copied = copyInto(source, targetFolder, fileName);
      logLine(log, QStringLiteral("Texture file copy from %1 to %2 success: %3\n")
                     .arg(source, QDir(targetFolder).filePath(fileName), copied ? QStringLiteral("true")
                                                                               : QStringLiteral("false")));
      if (copied || !placeholderRequired)
        map->setSourceFileName(OdString::fromQString(copied ? joined(relativePrefix, fileName) : source));
    }
    pMaterial->setDiffuse(color, diffuse);
    pMaterial->setOpacity(percentage, opacity);
  }
  return true;
}

bool copyLightWebFileResources(const kvnResourceReporter* reporter, OdDbDatabasePtr pDb, const QString& drawingPath,
                               const QString& defaultProfile, const QString& relativePrefix,
                               const QString& targetFolder, QTextStream* log)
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
      QString source = locate(pLight->webFile().toQString(), drawingFolder, {});
      if (source.isEmpty())
        source = defaultProfile;
      if (source.isEmpty())
        raiseResourceError(QStringLiteral("IES default file not provided!"), reporter, log);
      QString fileName;
      if (copyInto(source, targetFolder, fileName))
      {
        pLight->upgradeOpen();
        pLight->setWebFile(OdString::fromQString(joined(relativePrefix, fileName)));
      }
    }
  }
  return true;
}
