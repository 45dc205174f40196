// The drawing services' identities, the resources of a drawing in its
// project, external references and the missing-texture picture.
#include "kvnDrawingServices.h"

#include "IkvnEngineRender.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbMaterial.h"
#include "OdDbSymbolTable.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "kvnResourceCopy.h"
#include "kvnDbXBlock.h"
#include "kvnObjectReferences.h"

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <map>

namespace {

// The key in the drawing's named objects dictionary; guidField reads and storeIdentity writes
// under it, so changing it would cut existing drawings off from their identities.
const OdChar* const kGuidKey = OD_T("DbGuid");

// The identity field of a drawing: null when there is none; a "DbGuid" entry
// of another class raises the wrong-class error.
OdDbFieldPtr guidField(OdDbDatabase* pDb, OdDb::OpenMode mode)
{
  // The dictionary is opened for reading whatever the mode; the mode applies to the field alone.
  OdDbDictionaryPtr pNod = OdDbDictionary::cast(pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForRead));
  if (pNod.isNull())
    throw OdError(eNotThatKindOfClass);
  const OdDbObjectId id = pNod->getAt(kGuidKey);
  if (id.isNull())
    return OdDbFieldPtr();
  // An entry that cannot be opened gives a null field without an error, which callers treat like a
  // missing identity.
  OdDbObjectPtr pObject = id.openObject(mode);
  OdDbFieldPtr pField = OdDbField::cast(pObject.get());
  if (!pObject.isNull() && pField.isNull())
    throw OdError(eNotThatKindOfClass);
  return pField;
}

// Id128 gives 32 hexadecimal digits without braces or dashes. An identity therefore holds no
// underscore, at which references are split, and no dash, which databaseFromReference removes.
QString newIdentity() { return QUuid::createUuid().toString(QUuid::Id128); }

// A drawing written to a file outside the working folder names pictures that
// stay after the program ends (kvnNamePicturesForFile) and carries its placed
// objects' content (kvnDbXBlock::carryContentForFile); a write that fails
// takes the names and copies back. One watch serves every drawing read.
class PictureNamesWatch : public OdDbDatabaseReactor
{
public:
  // Changes the drawing just before it is written and notes each change in m_pending. Errors of
  // the drawing library are logged and not passed on, so the save itself goes ahead.
  void beginSave(const OdDbDatabase* pDb, const OdString& intendedName) override
  {
    IkvnProjectManager* projects = getProjectManager();
    const QString target = intendedName.toQString();
    if (!pDb || !projects || target.isEmpty())
      return;
    OdDbDatabase* db = const_cast<OdDbDatabase*>(pDb);
    try
    {
      // The path is made absolute and cleaned so that it can be compared with the working folder.
      const QString file = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
      const QString working = projects->projectPathForKind(0, QString(), true);
      // The record is stored before the content is carried over, so if that second step raises an
      // error, abortSave can still take the new names back.
      m_pending[pDb] = kvnNamePicturesForFile(db, db->getFilename().toQString(), file, working,
                                              [projects](const QString& file) { return projects->importSourceOf(file); });
      // The placed objects' content goes with it too.
      kvnDbXBlock::carryContentForFile(db, file, working, m_pending[pDb]);
    }
    catch (const OdError& e)
    {
      qWarning("The pictures of \"%s\" keep their names: %s", qUtf8Printable(target),
               qUtf8Printable(e.description().toQString()));
    }
  }
  // After a successful save the new names stay, and just the record needed to undo them is
  // dropped.
  void saveComplete(const OdDbDatabase* pDb, const OdString&) override { m_pending.erase(pDb); }
  void abortSave(const OdDbDatabase* pDb) override
  {
    // No entry means that beginSave changed nothing for this drawing, for example because there
    // was no project manager.
    auto found = m_pending.find(pDb);
    if (found == m_pending.end())
      return;
    kvnTakeBackPictureNames(found->second);
    m_pending.erase(found);
  }
  // Entries are keyed by address, and a later drawing may get the same address; a leftover entry
  // would then be applied to the wrong drawing.
  void goodbye(const OdDbDatabase* pDb) override { m_pending.erase(pDb); }
  // The single watch is a static object, so reference counting must not delete it.
  void addRef() override {}
  void release() override {}

private:
  // Holds what has to be undone for each drawing whose save is under way, from beginSave until the
  // save completes, is aborted or the drawing goes.
  std::map<const OdDbDatabase*, kvnPictureRenames> m_pending;
};

PictureNamesWatch& pictureNamesWatch()
{
  static PictureNamesWatch watch;
  return watch;
}

// The drawing's key in the project information: its path below the project
// root; empty when there is no project or the drawing is not in it.
QString projectKeyOf(IkvnProjectManager* projects, OdDbDatabase* pDb)
{
  const QString file = pDb->getFilename().toQString();
  if (!projects || file.isEmpty() || !projects->isInProject(file))
    return QString();
  // Relative to the root, so the key stays the same when the whole project folder is moved: with
  // the root /p, the file /p/Drawings/a.dwg has the key "Drawings/a.dwg".
  return QDir(projects->projectPathForKind(0, QString(), true)).relativeFilePath(file);
}

// Takes the field that guidField found, or null to have one created. An existing field was opened
// for reading and has to be upgraded before its text can change.
void storeIdentity(OdDbDatabase* pDb, OdDbFieldPtr pField, const QString& identity)
{
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  if (pField.isNull())
    pField = OdDbField::createObject();
  else
    pField->upgradeOpen();
  pField->setFieldCode(OdString::fromQString(identity), OdDbField::kTextField);
  // An existing field is already in the dictionary; just a newly created one is entered under the
  // key.
  if (pNod->getAt(kGuidKey).isNull())
    pNod->setAt(kGuidKey, pField);
}

// The scene files of a drawing's two renderers in its project's RenderScenes
// folder of the drawing's identity (empty where a renderer or its scene is
// missing); asked again after a renewal they name the new identity's folder.
struct RenderScenes
{
  QString physics, engine;
};

RenderScenes renderScenesOf(IkvnProjectManager* projects, OdDbDatabase* pDb)
{
  RenderScenes scenes;
  if (!projects)
    return scenes;
  // An empty name stays empty instead of becoming the path of the folder, which copyRenderScenes
  // relies on to skip a missing scene.
  const auto inProject = [&](const QString& name) {
    return name.isEmpty() ? QString() : projects->projectFilePathForDrawing(name, 11, pDb);
  };
  if (IkvnPhysicsRenderModule* physics = getPhysicsRenderModule())
    scenes.physics = inProject(physics->renderSceneFileName(pDb));
  if (IkvnEngineRender* engine = getEngineRender())
    scenes.engine = inProject(engine->currentScenePath(pDb));
  return scenes;
}

// The scenes follow the drawing to its new identity; a scene already there stays.
void copyRenderScenes(const RenderScenes& from, const RenderScenes& to)
{
  // The scenes are copied, not moved, so the old identity's files remain. QFile::copy refuses an
  // existing target, and a failed copy does not stop the renewal.
  for (const auto& pair : {std::make_pair(from.physics, to.physics), std::make_pair(from.engine, to.engine)})
    if (!pair.first.isEmpty() && !pair.second.isEmpty() && pair.first != pair.second && QFileInfo(pair.first).isFile())
      QFile::copy(pair.first, pair.second);
}

// The material module writes its records back into their drawing materials,
// so that they follow the material files under their new names.
void rewriteMaterialRecords(OdDbDatabase* pDb)
{
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!materials)
    return;
  OdDbObjectIdArray ids;
  {
    // The inner block closes the dictionary before any record is written, since writing may change
    // the materials it lists.
    OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = pMaterials->newIterator(); !it->done(); it->next())
      ids.append(it->objectId());
  }
  for (const OdDbObjectId& id : ids) {
    OdSharedPtr<IkvnAdvancedMaterialWrapper> record = materials->getExtendedMaterial(id);
    if (!record.isNull() && record->isDbMaterialValid())
      record->writeDbMaterial(QString());
  }
}

} // namespace

// Does not create an identity, in contrast to getDbGuid, so it suits searches and tests. A null
// drawing or a missing identity gives empty text.
OdString kvnDrawingIdentity::readDbGuid(OdDbDatabase* pDb) const
{
  if (!pDb)
    return OdString();
  OdDbFieldPtr pField = guidField(pDb, OdDb::kForRead);
  return pField.isNull() ? OdString() : pField->getFieldCode(OdDbField::kTextField);
}

QString kvnDrawingIdentity::objectReference(const OdDbObjectId& id)
{
  if (id.isNull() || !id.database())
    return QString();
  // Goes through getDbGuid, so a drawing without an identity receives one here: asking for a
  // reference can change the drawing and the project information.
  return kvnObjectReferenceText(id, getDbGuid(id.database(), false).toQString());
}

bool kvnDrawingIdentity::hasDbGuid(OdDbDatabase* pDb) const { return !readDbGuid(pDb).isEmpty(); }

// An existing identity is returned unless renew is set. A drawing without one takes the identity
// the project has recorded for its path, or a new one. A renewal moves the resources first and
// then changes the project record, the drawing, the material records, the block names and the
// scenes, in that order. Empty text means that it could not be carried out.
OdString kvnDrawingIdentity::getDbGuid(OdDbDatabase* pDb, bool renew)
{
  if (!pDb)
    return OdString();
  OdDbFieldPtr pField = guidField(pDb, OdDb::kForRead);
  if (!pField.isNull() && !renew)
    return pField->getFieldCode(OdDbField::kTextField);

  IkvnProjectManager* projects = getProjectManager();
  const QString oldIdentity = pField.isNull() ? QString() : pField->getFieldCode(OdDbField::kTextField).toQString();
  QString identity = newIdentity();
  const QString key = projectKeyOf(projects, pDb);
  bool recordInProject = false;
  if (!key.isEmpty()) {
    // A drawing that lost its identity gets back the one recorded for its path, so resource
    // folders named by it are found again. A renewal ignores the record and overwrites it below.
    const QVariant stored = projects->projectInfoValue(key);
    if (renew || stored.isNull() || stored.toString().isEmpty())
      recordInProject = true;
    else
      identity = stored.toString();
  }

  // Has to be asked before the new identity is stored, because the paths follow the identity in
  // the drawing at the time of the call.
  const RenderScenes oldScenes = oldIdentity.isEmpty() ? RenderScenes() : renderScenesOf(projects, pDb);
  if (!oldIdentity.isEmpty()) {
    // The resources move first: a renewal that cannot move them leaves the
    // drawing with its old identity, never with the new one and resources
    // still under the old.
    const QString file = pDb->getFilename().toQString();
    // An unsaved drawing, or one without a project manager, cannot have its resources moved; the
    // renewal ends with nothing changed.
    if (file.isEmpty() || !projects)
      return OdString();
    const QString missing = kvnDrawingMaterials::missingTextureFile();
    const QString root = projects->projectPathForKind(0, QString(), true);
    // Returns the absolute target folder and sets the matching relative one as a side effect. It
    // must therefore run in its own statement before each copy call, which is why target is
    // assigned first.
    auto folders = [&](int kind, QString& relative) {
      relative = QStringLiteral("..") + projects->projectPathForKind(kind, identity, false);
      return projects->projectPathForKind(kind, identity, true);
    };
    QString relative;
    try {
      QString target = folders(3, relative);
      if (!copyRasterImageResources(nullptr, OdDbDatabasePtr(pDb), file, missing, relative, target, nullptr))
        return OdString();
      target = folders(4, relative);
      if (!copyMaterialTextureResources(nullptr, OdDbDatabasePtr(pDb), file, missing, relative, target, oldIdentity,
                                        false, nullptr))
        return OdString();
      target = folders(5, relative);
      if (!copyLightWebFileResources(nullptr, OdDbDatabasePtr(pDb), file, QString(), relative, target, nullptr))
        return OdString();
    } catch (const kvnExImportDwg& e) {
      qWarning("The resources of \"%s\" were not moved: %s", qUtf8Printable(file),
               qUtf8Printable(e.description().toQString()));
      return OdString();
    }
    (void)root;
  }

  // Reached after all three copies have succeeded, or when there was no old identity and nothing
  // had to be copied.
  if (recordInProject)
    projects->setProjectInfoValue(key, identity);
  storeIdentity(pDb, pField, identity);

  if (!oldIdentity.isEmpty()) {
    rewriteMaterialRecords(pDb);
    // xBlock records are named by the identity.
    const QString prefix = oldIdentity + QStringLiteral("_kvnDbXBlock_");
    OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step()) {
      OdDbSymbolTableRecordPtr pRecord = it->getRecord();
      const QString name = pRecord->getName().toQString();
      // Records beginning with another identity belong to other drawings' xBlocks and keep their
      // names.
      if (!name.startsWith(prefix))
        continue;
      // Just the part after the last underscore is kept: "old_kvnDbXBlock_1F" becomes
      // "new_kvnDbXBlock_1F", where old and new stand for the two identities.
      const QString last = name.split(QLatin1Char('_')).last();
      pRecord->upgradeOpen();
      pRecord->setName(OdString::fromQString(identity + QStringLiteral("_kvnDbXBlock_") + last));
    }
    pBlocks.release();
    // The second query runs after storeIdentity, so it names the targets under the new identity,
    // while oldScenes still holds the sources.
    copyRenderScenes(oldScenes, renderScenesOf(projects, pDb));
  }
  // Read back from the drawing, so the caller gets what is really stored there.
  return readDbGuid(pDb);
}

// With full set, the resources, block names and scenes follow the new identity through getDbGuid.
// Otherwise just the identity in the drawing and its project record change, while files and block
// names stay under the old one. The short way also works for a drawing without a file or a
// project.
OdString kvnDrawingIdentity::renewDbGuid(OdDbDatabase* pDb, bool full)
{
  if (full)
    return getDbGuid(pDb, true);
  if (!pDb)
    return OdString();
  OdDbFieldPtr pField = guidField(pDb, OdDb::kForRead);
  const QString identity = newIdentity();
  IkvnProjectManager* projects = getProjectManager();
  const QString key = projectKeyOf(projects, pDb);
  if (!key.isEmpty())
    projects->setProjectInfoValue(key, identity);
  storeIdentity(pDb, pField, identity);
  return readDbGuid(pDb);
}

// Returns the path of the picture, putting it in place at the first call. Empty text means that
// there is no usable cache folder or that the copy failed.
QString kvnDrawingMaterials::missingTextureFile()
{
  // One copy for every run, in the user's cache folder: drawings may name it,
  // and nothing is left in the temporary or the current folder.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QDir().mkpath(folder))
    return QString();
  const QString file = QDir(folder).filePath(QStringLiteral("MissingTexture.png"));
  if (!QFileInfo(file).isFile() && !QFile::copy(QStringLiteral(":/images/MissingTexture.png"), file))
    return QString();
  // A file copied out of the program's resources is read-only, so the owner is given write access
  // and others may read it. This is repeated at each call, which also covers a copy made earlier.
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                QFileDevice::ReadOther);
  return file;
}

void kvnDocuments::relocateDrawingResources(OdDbDatabasePtr pDb, const QString& drawingPath)
{
  IkvnProjectManager* projects = getProjectManager();
  if (pDb.isNull() || !projects)
    return;
  // Registered before any copying, so later saves of this drawing are watched even if the copies
  // below fail.
  pDb->addReactor(&pictureNamesWatch());
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  // A drawing without an identity gets one here, because the folders below are named by it.
  const QString identity = identities ? identities->getDbGuid(pDb, false).toQString() : QString();
  // The given path comes first, then the drawing's own file name, and for a drawing with neither a
  // path for a new drawing in the project.
  QString path = drawingPath.isEmpty() ? pDb->getFilename().toQString() : drawingPath;
  if (path.isEmpty())
    path = projects->projectFilePathForDrawing(QStringLiteral("newDrawing.dwg"), 1, pDb);
  const QDir drawingFolder(QFileInfo(pDb->getFilename().toQString()).absolutePath());
  const QString missing = kvnDrawingMaterials::missingTextureFile();
  // The steps' results are not examined, so one that returns false does not hold up the next. An
  // error raised by one, however, skips those after it.
  try {
    QString folder = projects->projectPathForKind(3, identity, true);
    copyRasterImageResources(nullptr, pDb, path, missing, drawingFolder.relativeFilePath(folder), folder, nullptr);
    folder = projects->projectPathForKind(4, identity, true);
    copyMaterialTextureResources(nullptr, pDb, path, missing, drawingFolder.relativeFilePath(folder), folder,
                                 QString(), true, nullptr);
    folder = projects->projectPathForKind(5, identity, true);
    copyLightWebFileResources(nullptr, pDb, path, QString(), drawingFolder.relativeFilePath(folder), folder, nullptr);
  } catch (const OdError& e) {
    // A drawing is read all the same; the log says what was not copied.
    qWarning("The resources of \"%s\" were not all copied: %s", qUtf8Printable(path),
             qUtf8Printable(e.description().toQString()));
  }
}

// Tries the stored path as it is, then looks for the file and tries three ways of writing its
// path: relative to the top drawing, relative to the drawing that holds the record, and as found.
// The first that loads stays in the record, and if none does, the last one tried remains.
bool kvnBlocks::repairExternalReferencePath(OdDbBlockTableRecord* pRecord)
{
  if (!pRecord || !pRecord->isFromExternalReference())
    return false;
  OdDbDatabase* pHost = pRecord->database();
  // Climbs from a nested reference to the outermost drawing. The limit of 64 levels ends the climb
  // should the hosts form a circle.
  for (int depth = 0; pHost && OdDbXRefMan::hostDatabase(pHost) && depth < 64; ++depth)
    pHost = OdDbXRefMan::hostDatabase(pHost);
  if (!pHost)
    return false;
  // Loading is attempted just when the record is not resolved yet, and success means resolved
  // afterwards, not merely that the load call returned eOk.
  auto loaded = [pRecord]() {
    return OdDbXRefMan::isResolved(pRecord) || (OdDbXRefMan::load(pRecord) == eOk && OdDbXRefMan::isResolved(pRecord));
  };
  if (loaded())
    return true;

  QString stored = pRecord->pathName().toQString();
  // The searches for "/Models" and the comparison of path endings below expect forward slashes.
  stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString hostFolder = QFileInfo(pHost->getFilename().toQString()).absolutePath();
  // A stored path that leads to a file is taken as it is; any other is taken as relative to the
  // top drawing's folder.
  QString candidate = QFileInfo(stored).isFile() ? stored : hostFolder + QLatin1Char('/') + stored;
  const QString fileName = QFileInfo(stored).fileName();
  const int models = stored.indexOf(QLatin1String("/Models"));
  const int objects = stored.indexOf(QLatin1String("/Objects"));
  // The part from the later of the two folders on identifies the file:
  // "C:/Old/Models/Trees/oak.dwg" has its marker at 6 and gives "Models/Trees/oak.dwg". Without
  // such a folder the ending is "/oak.dwg", whose slash keeps "bigoak.dwg" from matching.
  const int marker = std::max(models, objects);
  const QString suffix = marker >= 0 ? stored.mid(marker + 1) : QLatin1Char('/') + fileName;
  if (IkvnProjectManager* projects = getProjectManager()) {
    const QString root = projects->projectPathForDrawing(0, nullptr, true);
    // The first project file with that ending replaces the candidate, even when the stored path
    // already led to a file elsewhere.
    for (const QString& found : projects->findProjectFiles(root, fileName, true))
      if (found.endsWith(suffix)) {
        candidate = found;
        break;
      }
  }

  const QString ownerFolder = QFileInfo(pRecord->database()->getFilename().toQString()).absolutePath();
  pRecord->upgradeOpen();
  pRecord->setPathName(OdString::fromQString(QDir(hostFolder).relativeFilePath(candidate)));
  if (loaded())
    return true;
  pRecord->setPathName(OdString::fromQString(QDir(ownerFolder).relativeFilePath(candidate)));
  if (loaded())
    return true;
  pRecord->setPathName(OdString::fromQString(candidate));
  return loaded();
}

void kvnBlocks::reloadExternalReferences(OdDbDatabasePtr pDb, bool unloadFirst)
{
  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  // Loading references needs the running platform, so nothing is touched without it.
  if (pDb.isNull() || !documents || !documents->hostAppServices())
    return;
  OdDbSymbolTablePtr pBlocks = OdDbSymbolTable::cast(pDb->getBlockTableId().openObject());
  OdDbDictionaryPtr pMaterials = OdDbDictionary::cast(pDb->getMaterialDictionaryId(false).openObject());
  if (pBlocks.isNull() || pMaterials.isNull())
    return;
  // Unloading makes every reference count as unresolved, so the repair below really loads the
  // files again instead of accepting what is in memory.
  if (unloadFirst)
    OdDbXRefMan::unloadAll(pDb);
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step()) {
    // Opened for writing because the repair may rewrite the record's path.
    OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (pRecord.isNull() || !pRecord->isFromExternalReference())
      continue;
    repairExternalReferencePath(pRecord);
    // The repair's result is not needed: a reference that could not be loaded has no database here
    // and is passed over.
    OdDbDatabase* pXref = OdDbXRefMan::xrefDatabase(pRecord);
    if (!pXref)
      continue;
    // The host keeps its material ids; their definitions become the reference's.
    OdDbDictionaryPtr pXrefMaterials = OdDbDictionary::cast(pXref->getMaterialDictionaryId(false).openObject());
    if (pXrefMaterials.isNull())
      continue;
    // The three built-in materials exist in each drawing on its own account, so the host's must
    // not be replaced by the reference's.
    const OdDbObjectId skipped[] = {pXref->globalMaterialId(), pXref->byLayerMaterialId(), pXref->byBlockMaterialId()};
    for (OdDbDictionaryIteratorPtr m = pXrefMaterials->newIterator(); !m->done(); m->next()) {
      const OdDbObjectId id = m->objectId();
      if (id.isNull() || std::find(std::begin(skipped), std::end(skipped), id) != std::end(skipped))
        continue;
      OdDbMaterialPtr pSource = OdDbMaterial::cast(id.openObject());
      if (pSource.isNull())
        continue;
      // Materials are paired by name. One that the host does not have is skipped, so this step
      // replaces definitions but adds none.
      const OdDbObjectId hostId = pMaterials->getAt(pSource->name());
      if (hostId.isNull())
        continue;
      OdDbMaterialPtr pTarget = OdDbMaterial::cast(hostId.openObject(OdDb::kForWrite));
      // The hand-over puts the given object into the host's database, so a clone is used and the
      // reference keeps its own material.
      OdDbObjectPtr pCopy = OdDbObject::cast(pSource->clone().get());
      // The copy takes over the id and handle of the host's material, so entities and layers that
      // point to it show the new definition without being changed. The two flags keep the host
      // material's extended data and extension dictionary.
      if (!pTarget.isNull() && !pCopy.isNull())
        pTarget->handOverTo(pCopy, true, true);
    }
  }
}
