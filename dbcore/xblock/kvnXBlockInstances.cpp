// The instances through which a block shows its representations: a block
// reference owned by the block that refers to an external-reference block
// of the representation's drawing (or to an empty placeholder block of an
// engine asset), found or attached on first request.
#include "kvnDbXBlock.h"
#include "kvnDbFbxSceneWrapper.h"
#include "kvnImageServices.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnGraphics.h"
#include "IkvnProjectManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbRasterImage.h"
#include "OdDbXRefMan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Finds or makes the block reference that shows a representation, and repairs the image and
// texture paths of drawings attached for it. getInstanceForRepresentation resolves the stored
// path, asks instanceIdOf for an instance already filed, and calls attachRepresentationXRef when
// there is none or it shows another path. The definitions go into the top-level drawing, whichever
// drawing holds the block. The block's instance ids are the shared state: checkFiledInstances
// weeds them once before use, and an instance handed out is owned by the block.
const QLatin1String kAssetPrefix("Pak:");

bool isAsset(const QString& path) { return path.startsWith(kAssetPrefix); }

// The drawing that is no external reference itself, climbing the chain of hosts.
OdDbDatabase* topLevelDatabase(OdDbDatabase* pDb)
{
  // Stops after 64 steps, so that a circular chain of hosts cannot loop forever; a null drawing
  // comes back as null.
  for (int depth = 0; pDb && OdDbXRefMan::hostDatabase(pDb) && depth < 64; ++depth)
    pDb = OdDbXRefMan::hostDatabase(pDb);
  return pDb;
}

QString folderOf(const OdDbDatabase* pDb)
{
  // A null drawing or one without a file name gives an empty folder, which the callers in the
  // attach code test before they make a path relative.
  const QString file = pDb ? pDb->getFilename().toQString() : QString();
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString identityOf(OdDbDatabase* pDb)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return pDb && app ? app->databaseIdentity(pDb, false).toQString() : QStringLiteral("Unknown");
}

// Frames and fading of references and images off, on the drawing and its raster settings.
void hideReferenceFrames(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  pDb->setXDWGFADECTL(0);
  pDb->setXCLIPFRAME(0);
  pDb->setIMAGEFRAME(0);
  OdDbRasterVariablesPtr vars = openRasterVariables(pDb, OdDb::kForWrite);
  if (!vars.isNull())
    vars->setImageFrame(0);
}

// The path an external-reference or placeholder block shows.
QString blockPath(const OdDbObjectId& blockId)
{
  // attachRepresentationXRef keeps the path of a placeholder in the comments of its record, as
  // such a block has no external reference path.
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (block.isNull())
    return QString();
  return block->isFromExternalReference() ? block->pathName().toQString() : block->comments().toQString();
}

// An external reference that names the representation's drawing but is not
// loaded (its path from another working folder of the project) is pointed at
// the drawing where it is now, relative to the drawing holding it, and loaded.
void pointAtFound(const OdDbObjectId& blockId, const QString& file, const QString& topFolder)
{
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
  // Placeholders and references already resolved are left alone, and so is a reference whose
  // drawing is not on disk, since loading it would find nothing.
  if (block.isNull() || !block->isFromExternalReference() || OdDbXRefMan::isResolved(block) ||
      !QFileInfo(file).isFile())
    return;
  block->upgradeOpen();
  block->setPathName(OdString::fromQString(topFolder.isEmpty() ? file : QDir(topFolder).relativeFilePath(file)));
  OdDbXRefMan::load(block);
}

} // namespace

// Returns the definition for a path, reusing one already in the top-level drawing before it makes
// another. Assets are recognised by block name, drawings by path. A null host or an empty path
// gives a null id.
OdDbObjectId kvnOdDbXBlocksManager::attachRepresentationXRef(OdDbDatabasePtr host, const OdString& path)
{
  if (host.isNull() || path.isEmpty())
    return OdDbObjectId();
  const QString given = path.toQString();
  const bool asset = isAsset(given);
  // For an asset this name is also the lookup key, so the same path meets the same placeholder
  // again. A drawing gets another name further down.
  OdString blockName = kvnFbx::validSymbolName(path);
  QString stored = given;
  const QString hostFolder = folderOf(host.get());
  // Example: with the host in C:/p/a, the file C:/p/x/b.dwg is stored as ../x/b.dwg.
  if (!asset && !hostFolder.isEmpty())
    stored = QDir(hostFolder).relativeFilePath(given);
  OdDbDatabase* top = topLevelDatabase(host.get());
  {
    // The braces close the table opened for reading before the code below opens it for write or
    // attaches to it. The returns in here also come before the render sessions are suspended, so
    // they leave nothing to resume.
    OdDbBlockTablePtr table = top->getBlockTableId().safeOpenObject();
    if (asset) {
      const OdDbObjectId found = table->getAt(blockName);
      if (!found.isNull())
        return found;
    } else {
      const QString topFolder = folderOf(top);
      for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
        OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecord().get());
        if (!record.isNull() && record->isFromExternalReference() &&
            isSameXBlockPath(record->pathName().toQString(), stored, topFolder))
          return record->objectId();
      }
      // References are matched by path and not by name, so a new unique name will do, and it
      // cannot clash with two drawings of the same file name in different folders.
      blockName = OdString::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
  }
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  if (app)
    app->suspendRenderSessions();
  OdDbObjectId id;
  if (asset) {
    OdDbBlockTablePtr table = top->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(blockName);
    record->setComments(path);
    id = table->add(record);
  } else {
    writeLogLine(QStringLiteral("addNewXRefDefBlock on db : ") + identityOf(host.get()) + QStringLiteral(" - path: ") +
                 stored + QStringLiteral(" - blockname ") + blockName.toQString());
    // Back to an absolute path for the check on disk; if nothing is there, the path as the caller
    // gave it is tried.
    QString file = hostFolder.isEmpty() ? stored : QDir(hostFolder).absoluteFilePath(stored);
    if (!QFileInfo(file).exists() && QFileInfo(given).exists())
      file = given;
    // Relative to the drawing that holds the reference, so that it is found
    // again when the project is unpacked into another working folder.
    const QString topFolder = folderOf(top);
    if (!topFolder.isEmpty())
      file = QDir(topFolder).relativeFilePath(file);
    id = OdDbXRefMan::attach(top, OdString::fromQString(file), blockName, false);
    hideReferenceFrames(top);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(id.openObject().get());
    // When the record or its drawing cannot be had, the path repair is skipped and the id is
    // returned as attach gave it.
    if (!record.isNull())
      if (OdDbDatabase* attached = OdDbXRefMan::xrefDatabase(record)) {
        OdDbDatabasePtr attachedPtr(attached), topPtr(top);
        // The two calls work on different drawings. The texture call repairs the materials of the
        // top-level drawing, with the attached drawing's folder as a place to look; the image call
        // repairs the image definitions of the attached drawing. Copies go to the attached
        // drawing's project folders in both.
        resetRelativeTexturePaths(attachedPtr, topPtr, attachedPtr);
        resetRelativeImagesPaths(attachedPtr, topPtr, attachedPtr);
        hideReferenceFrames(attached);
      }
  }
  if (app)
    app->resumeRenderSessions();
  return id;
}

// Runs once per block object, on first use of the ids. It clears an id that is erased, opens as
// something other than a block reference, or belongs to another owner, so that the block never
// changes an instance that is not its own.
void kvnDbXBlock::checkFiledInstances() const
{
  if (m_instancesChecked)
    return;
  m_instancesChecked = true;
  for (OdDbObjectId& id : m_instanceIds)
  {
    if (id.isNull())
      continue;
    OdDbBlockReferencePtr instance =
        id.isValid() && !id.isErased() ? OdDbBlockReference::cast(id.openObject().get()) : OdDbBlockReferencePtr();
    if (instance.isNull() || instance->ownerId() != objectId())
      id = OdDbObjectId();
  }
}

OdDbObjectId kvnDbXBlock::instanceIdOf(RepresentationType r) const
{
  checkFiledInstances();
  if (m_instanceIds[r].isValid() && !m_instanceIds[r].isErased())
    return m_instanceIds[r];
  // A representation without an instance of its own shares one with the same path.
  OdDbObjectId shared;
  // Paths are compared as stored, so two empty ones match as well. The loop does not stop at a
  // hit, so the highest index wins: if 1 and 2 have instances and the path of 0, then 0 gets that
  // of 2.
  for (int i = 0; i < kRepresentations; ++i)
    if (i != r && m_subObjectPaths[i] == m_subObjectPaths[r] && m_instanceIds[i].isValid() && !m_instanceIds[i].isErased())
      shared = m_instanceIds[i];
  return shared;
}

// Works in four steps: resolve the stored path to an absolute one, take the filed or shared
// instance, attach and repoint when that instance shows something else, then set owner and
// visibility. It is const but may write to the drawing and to the block's instance ids.
OdSmartPtr<OdDbBlockReference> kvnDbXBlock::getInstanceForRepresentation(RepresentationType r, bool fallback,
                                                                         bool syncVisibility) const
{
  assertReadEnabled();
  checkIndex(r);
  OdDbBlockReferencePtr instance;
  QString wanted = m_subObjectPaths[r].toQString();
  if (!wanted.isEmpty() && !isAsset(wanted)) {
    // A relative name is the content folder's, never the current folder's.
    const bool relative = QFileInfo(wanted).isRelative();
    // The content folder is tried for a relative name and for an absolute one that no longer
    // exists. A relative name is taken there without a check; an absolute one is replaced only if
    // the folder has the file.
    if ((relative || !QFileInfo::exists(wanted)) && getProjectManager()) {
      try {
        // Only the file name counts: sub/a.dwg is looked for as a.dwg directly in the archive
        // folder. If the folder cannot be told and an OdError comes, the path stays as it was.
        const QString inFolder = localArchivePath().toQString() + QLatin1Char('/') + QFileInfo(wanted).fileName();
        if (relative || QFileInfo::exists(inFolder))
          wanted = inFolder;
      } catch (const OdError&) {
      }
    }
    // A name still relative here is dropped. With an empty path nothing is attached, and an
    // instance found below is returned unchanged.
    wanted = QFileInfo(wanted).isRelative() ? QString() : QFileInfo(wanted).absoluteFilePath();
  }
  const OdDbObjectId instanceId = instanceIdOf(r);
  if (!instanceId.isNull())
    instance = OdDbBlockReference::cast(instanceId.openObject().get());
  // An asset path must match exactly; file paths go through isSameXBlockPath, as the definition
  // may hold a path relative to the top-level drawing's folder.
  const bool current = !instance.isNull() && !wanted.isEmpty() &&
                       (isAsset(wanted) ? blockPath(instance->blockTableRecord()) == wanted
                                        : kvnOdDbXBlocksManager::isSameXBlockPath(
                                              blockPath(instance->blockTableRecord()), wanted,
                                              folderOf(topLevelDatabase(database()))));
  if (current && !isAsset(wanted))
    pointAtFound(instance->blockTableRecord(), wanted, folderOf(topLevelDatabase(database())));
  if (!current && !wanted.isEmpty() && database()) {
    OdDbObjectId blockId;
    // A drawing that is not on disk leaves blockId null, so the earlier instance, if there is one,
    // stays in use with its old definition.
    if (isAsset(wanted))
      blockId = kvnOdDbXBlocksManager::attachRepresentationXRef(database(), OdString::fromQString(wanted));
    else if (QFileInfo(wanted).isFile())
      blockId = kvnOdDbXBlocksManager::attachRepresentationXRef(database(), OdString::fromQString(wanted));
    if (!blockId.isNull()) {
      // An existing instance is pointed at the new definition and keeps its id; only a new one is
      // entered in m_instanceIds.
      if (!instance.isNull()) {
        instance = OdDbBlockReference::cast(instance->objectId().openObject(OdDb::kForWrite).get());
      } else {
        instance = OdDbBlockReference::createObject();
        // The reference goes into the database that holds the definition. For a block inside an
        // external reference that is the top-level drawing, not the block's own.
        instance->setDatabaseDefaults(blockId.database());
        blockId.database()->addOdDbObject(instance);
        m_instanceIds[r] = instance->objectId();
      }
      instance->setBlockTableRecord(blockId);
      instance->setBlockTransform(OdGeMatrix3d::kIdentity);
    }
  }
  // At most one level deep: the inner call passes no fallback.
  if (instance.isNull() && fallback && r != kCAD2D)
    instance = getInstanceForRepresentation(kCAD2D, false, false);
  // checkFiledInstances drops instances with another owner, so without this step a new one would
  // be lost at the next check. The owner is compared first to avoid opening for write needlessly.
  if (!instance.isNull() && instance->ownerId() != objectId()) {
    instance->upgradeOpen();
    instance->setOwnerId(objectId());
    instance->recordGraphicsModified(true);
  }
  if (syncVisibility) {
    m_lastRepresentation = r;
    // Representations above 2 show the instance in slot 2: for r = 3, min(3, 2) gives 2. The
    // instance returned is still the one found for r.
    const int shown = std::min(int(r), 2);
    checkFiledInstances();
    for (int i = 0; i < kRepresentations; ++i) {
      OdDbBlockReferencePtr each = OdDbBlockReference::cast(m_instanceIds[i].openObject().get());
      if (each.isNull())
        continue;
      const OdDb::Visibility visibility = i == shown ? OdDb::kVisible : OdDb::kInvisible;
      // Opened for write only when the visibility really changes, so asking again for the same
      // representation does not mark the graphics as modified.
      if (each->visibility() != visibility) {
        each->upgradeOpen();
        each->setVisibility(visibility);
        each->recordGraphicsModified(true);
      }
    }
  }
  return instance;
}

// Repairs the image definitions of source and returns how many were changed. The destination
// appears only in the log line; project decides where copies go.
int kvnOdDbXBlocksManager::resetRelativeImagesPaths(OdDbDatabasePtr source, OdDbDatabasePtr destination,
                                                    OdDbDatabasePtr project)
{
  writeLogLine(QStringLiteral("resetRelativeImagesPaths sourceID: ") + identityOf(source.get()) +
               QStringLiteral(" - destID: ") + identityOf(destination.get()));
  if (source.isNull())
    return 0;
  const QString sourceFolder = folderOf(source.get()) + QLatin1Char('/');
  IkvnProjectManager* projects = getProjectManager();
  QString targetFolder = sourceFolder;
  if (projects && !project.isNull())
    targetFolder = projects->projectPathForDrawing(3, project.get(), true) + QLatin1Char('/');
  int changed = 0;
  OdDbDictionaryPtr images = OdDbDictionary::cast(imageDictionaryId(source.get()).openObject().get());
  if (images.isNull())
    return 0;
  for (OdDbDictionaryIteratorPtr it = images->newIterator(); !it->done(); it->next()) {
    OdDbRasterImageDefPtr def = OdDbRasterImageDef::cast(it->getObject().get());
    if (def.isNull())
      continue;
    const QString active = def->activeFileName().toQString();
    const QString name = QFileInfo(active).fileName();
    const QString target = targetFolder + name;
    // A copy is made only if the image is found neither at its active path nor in the target
    // folder. The source drawing's folder is tried first, then the project's images, where the
    // first hit is taken.
    if (!QFileInfo::exists(active) && !QFileInfo::exists(target)) {
      QDir().mkpath(targetFolder);
      if (QFileInfo::exists(sourceFolder + active))
        QFile::copy(sourceFolder + active, target);
      else if (projects) {
        const QStringList found =
            projects->findProjectFiles(projects->projectPathForKind(0, QString(), true) + QStringLiteral("/Images"), name, true);
        if (!found.isEmpty())
          QFile::copy(found.first(), target);
      }
    }
    // Relative to the source drawing's folder: with the drawing in C:/p/dwg and the image in
    // C:/p/img/a.png, the result is ../img/a.png.
    const OdString relative = OdString::fromQString(QDir(sourceFolder).relativeFilePath(target));
    if (def->sourceFileName() != relative) {
      def->upgradeOpen();
      def->setSourceFileName(relative);
      ++changed;
    }
  }
  return changed;
}

// Repairs the materials of destination, unlike the image method, which works on source. Here
// source only lends its folder as a place to look, and the destination's folder stands in when it
// is null. The result counts maps, so a material with both maps repaired counts twice.
int kvnOdDbXBlocksManager::resetRelativeTexturePaths(OdDbDatabasePtr source, OdDbDatabasePtr destination,
                                                     OdDbDatabasePtr project)
{
  writeLogLine(QStringLiteral("resetRelativeTexturePaths sourceID: ") + identityOf(source.get()) +
               QStringLiteral(" - destID: ") + identityOf(destination.get()));
  if (destination.isNull())
    return 0;
  const QString destFolder = folderOf(destination.get()) + QLatin1Char('/');
  const QString sourceFolder = source.isNull() ? destFolder : folderOf(source.get()) + QLatin1Char('/');
  IkvnProjectManager* projects = getProjectManager();
  QString targetFolder = destFolder;
  if (projects && !project.isNull())
    targetFolder = projects->projectPathForDrawing(4, project.get(), true) + QLatin1Char('/');
  const QDir dest(destFolder);
  // A found file is copied into the project (when there is one) and referred to from the destination's folder.
  const auto placed = [&](const QString& found) {
    if (project.isNull())
      return dest.relativeFilePath(found);
    // A file of that name already in the target folder is used as it is and not overwritten, so
    // two different textures with one name end up as the same file.
    const QString copy = targetFolder + QFileInfo(found).fileName();
    if (!QFileInfo::exists(copy)) {
      QDir().mkpath(targetFolder);
      QFile::copy(found, copy);
    }
    return dest.relativeFilePath(copy);
  };
  int changed = 0;
  OdDbDictionaryPtr materials = destination->getMaterialDictionaryId().openObject();
  if (materials.isNull())
    return 0;
  for (OdDbDictionaryIteratorPtr it = materials->newIterator(); !it->done(); it->next()) {
    OdDbMaterialPtr material = OdDbMaterial::cast(it->getObject().get());
    if (material.isNull())
      continue;
    // One pass for the diffuse map and one for the opacity map. The colour or percentage is read
    // along with the map because the setter takes both, and it has to go back unchanged.
    for (const bool diffuse : {true, false}) {
      OdDbMaterialColor color;
      OdDbMaterialMap map;
      double percentage = 1.0;
      if (diffuse)
        material->diffuse(color, map);
      else
        material->opacity(percentage, map);
      const QString texture = map.sourceFileName().toQString();
      // A map is left alone if it names no file, or if its file is found from the destination's
      // folder or by the name as it stands.
      if (texture.isEmpty() || QFileInfo::exists(destFolder + texture) || QFileInfo::exists(texture))
        continue;
      QString repaired;
      if (QFileInfo::exists(sourceFolder + texture))
        repaired = placed(sourceFolder + texture);
      else if (projects) {
        const QStringList found = projects->findProjectFiles(projects->projectPathForKind(0, QString(), true) +
                                                                 QStringLiteral("/Textures"),
                                                             QFileInfo(texture).fileName(), true);
        if (!found.isEmpty())
          repaired = placed(found.first());
      }
      if (repaired.isEmpty() || repaired == texture)
        continue;
      material->upgradeOpen();
      map.setSourceFileName(OdString::fromQString(repaired));
      if (diffuse)
        material->setDiffuse(color, map);
      else
        material->setOpacity(percentage, map);
      ++changed;
    }
  }
  return changed;
}
