// References of a drawing re-pointed after another drawing moved or got a new identity.
#include "kvnDrawingServices.h"
#include "kvnBlockWalk.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdDbSymbolTable.h"

#include <QDir>
#include <QFileInfo>

// Two independent passes: the paths re-point external references, the prefixes rename materials,
// images and light web files. Either pass is skipped when its old or new value is empty or both
// are equal.
void kvnDocuments::repointDrawingReferences(OdDbDatabasePtr pDb, const QString& oldPath, const QString& oldPrefix,
                                              const QString& newPath, const QString& newPrefix)
{
  if (pDb.isNull())
    return;
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject());
  OdDbDictionaryPtr pMaterials = OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).openObject());
  if (pBlocks.isNull() || pMaterials.isNull() || !hostAppServices())
    return;

  // File names compare case-sensitively here, unlike on the system the
  // drawings may come from.
  if (!oldPath.isEmpty() && !newPath.isEmpty() && oldPath != newPath) {
    const QString folder = QFileInfo(pDb->getFilename().toQString()).absolutePath();
    for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step()) {
      OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(it->getRecord());
      if (pRecord.isNull() || (!pRecord->isFromExternalReference() && !pRecord->isFromOverlayReference()))
        continue;
      const QString stored = pRecord->pathName().toQString();
      // A stored path that does not exist as written is taken as relative to the drawing's folder,
      // so that it can be compared as an absolute path.
      const QString full = QFileInfo::exists(stored) ? stored : folder + QLatin1Char('/') + stored;
      const QString absolute = QFileInfo(full).absoluteFilePath();
      // Matches on the stored text itself or on the absolute path, so both spellings of the same
      // drawing are found.
      if (oldPath != stored && QFileInfo(oldPath).absoluteFilePath() != absolute)
        continue;
      // For a drawing in "/p", the new path "/p/new/b.dwg" is stored as "new/b.dwg".
      const QString relative = QDir(folder).relativeFilePath(newPath);
      // Leaves before upgradeOpen, so a record that is already right is not opened for writing.
      if (relative == stored)
        continue;
      pRecord->upgradeOpen();
      pRecord->setPathName(OdString::fromQString(relative));
    }
  }

  if (oldPrefix.isEmpty() || newPrefix.isEmpty() || oldPrefix == newPrefix)
    return;
  for (OdDbDictionaryIteratorPtr it = pMaterials->newIterator(); !it->done(); it->next()) {
    OdDbMaterialPtr pMaterial = OdDbMaterial::cast(it->objectId().openObject());
    if (pMaterial.isNull())
      continue;
    QString name = pMaterial->name().toQString();
    if (!name.startsWith(oldPrefix))
      continue;
    // With "12_" changed to "34_", the material "12_5" becomes "34_5".
    name.replace(oldPrefix, newPrefix);
    pMaterial->upgradeOpen();
    pMaterial->setName(OdString::fromQString(name));
  }

  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId imagesId = pNod->getAt(OD_T("ACAD_IMAGE_DICT"));
  // The image dictionary is created when the drawing has none, so the open below has a valid id to
  // work on.
  if (imagesId.isNull())
    imagesId = pNod->setAt(OD_T("ACAD_IMAGE_DICT"), OdDbDictionary::createObject());
  OdDbDictionaryPtr pImages = imagesId.safeOpenObject();
  for (OdDbDictionaryIteratorPtr it = pImages->newIterator(); !it->done(); it->next()) {
    if (it->objectId().isNull())
      continue;
    OdDbRasterImageDefPtr pDef = it->objectId().safeOpenObject();
    QString file = pDef->activeFileName().toQString();
    // Tested with contains, not startsWith as for materials, because folders can stand before the
    // prefix in a file path.
    if (file.isEmpty() || !file.contains(oldPrefix))
      continue;
    file.replace(oldPrefix, newPrefix);
    pDef->upgradeOpen();
    pDef->setActiveFileName(OdString::fromQString(file));
  }

  kvnForEachEntity(pDb.get(), [&](OdDbEntity* pEntity, bool&) {
    OdDbLight* pLight = OdDbLight::cast(pEntity).get();
    if (!pLight || pLight->isErased())
      return;
    QString web = pLight->webFile().toQString();
    if (web.isEmpty() || !web.contains(oldPrefix))
      return;
    web.replace(oldPrefix, newPrefix);
    // The walk's pointer is only used for reading; the light is opened again through its id for
    // the write.
    OdDbLightPtr pWritable = pLight->objectId().safeOpenObject(OdDb::kForWrite);
    pWritable->setWebFile(OdString::fromQString(web));
  });
}
