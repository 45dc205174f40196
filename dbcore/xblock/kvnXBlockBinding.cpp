// Binding external references into ordinary blocks, the repair of their
// paths, and the resources (identity folders, materials and their files)
// that binding carries from one drawing into another.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnBlocks.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnProjectManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbXRefMan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The resource kinds binding carries along, in this order: textures, IES, materials, MDL, images.
const int kResourceKinds[] = {4, 5, 7, 8, 3};

// An empty string stands for "no identity", given for a null database as well as for a missing
// identity service. copyIdentityFolders turns away empty identities, so callers may pass the
// result on unchecked.
QString identityOf(OdDbDatabase* pDb)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  return pDb && app ? app->databaseIdentity(pDb, false).toQString() : QString();
}

// Shared body of bindDbXRefs and bindAndInsertDbXRefs, which differ in the insert flag handed to
// OdDbXRefMan::bind. The result is true when a reference was met or when a reset was asked for,
// even if the table held no reference.
bool bindAll(OdDbDatabasePtr database, bool resetDbIdentity, bool insert)
{
  if (database.isNull())
    return false;
  OdDbBlockTablePtr table = database->getBlockTableId().safeOpenObject();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("bindDbXRefs on db: ") + identityOf(database.get()) +
                                      QStringLiteral(" - resetDbIdentity: ") +
                                      (resetDbIdentity ? QStringLiteral("1") : QStringLiteral("0")));
  if (resetDbIdentity && app) {
    // The old identity has to be read before the renewal, as it names the folders to copy from.
    const QString old = identityOf(database.get());
    const QString renewed = app->databaseIdentity(database.get(), true).toQString();
    kvnOdDbXBlocksManager::copyIdentityFolders(old, renewed);
  }
  // Read after a possible reset, so that the folders of the bound drawings land under the renewed
  // identity.
  const QString host = identityOf(database.get());
  bool met = false;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecord().get());
    if (record.isNull() || !record->isFromExternalReference())
      continue;
    record->upgradeOpen();
    if (!OdDbXRefMan::isResolved(record))
      OdDbXRefMan::load(database.get(), record->getName());
    // The identity is taken while the record is still a reference. Keeping it as a string means
    // the copy after the bind no longer needs the referenced database.
    OdDbDatabase* referenced = OdDbXRefMan::xrefDatabase(record);
    const QString referencedIdentity = referenced ? identityOf(referenced) : QString();
    OdDbXRefMan::bind(record, insert);
    if (!referencedIdentity.isEmpty())
      kvnOdDbXBlocksManager::copyIdentityFolders(referencedIdentity, host);
    met = true;
  }
  return resetDbIdentity || met;
}

} // namespace

bool kvnOdDbXBlocksManager::bindDbXRefs(OdDbDatabasePtr database, bool resetDbIdentity)
{
  return bindAll(database, resetDbIdentity, false);
}

bool kvnOdDbXBlocksManager::bindAndInsertDbXRefs(OdDbDatabasePtr database, bool resetDbIdentity)
{
  return bindAll(database, resetDbIdentity, true);
}

void kvnDbXBlock::bindXRef(RepresentationType type) const
{
  kvnOdDbXBlocksManager::writeLogLine(QStringLiteral("bindXRef xBlockName: ") + getName().toQString() +
                                      QStringLiteral(" - repType:") + QString::number(int(type)));
  // Binding changes the definition the instance points to and not this block, which is why the
  // method can be const. Without an instance nothing is bound.
  OdDbBlockReferencePtr instance = getInstanceForRepresentation(type, false, false);
  if (instance.isNull())
    return;
  OdDbBlockTableRecordPtr definition =
      OdDbBlockTableRecord::cast(instance->blockTableRecord().openObject(OdDb::kForWrite).get());
  if (!definition.isNull())
    OdDbXRefMan::bind(definition, false);
}

// Unlike bindAll this neither resets an identity nor copies folders; it mends each path and then
// binds. The result tells whether a reference was met.
bool kvnOdDbXBlocksManager::bindImportedXRefs(OdDbDatabasePtr database)
{
  if (database.isNull())
    return false;
  OdDbBlockTablePtr table = database->getBlockTableId().safeOpenObject();
  bool met = false;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
    if (record.isNull() || !record->isFromExternalReference())
      continue;
    // The repair must come first: a bound record is no external reference any more, and
    // repairXRefPath returns false for such a record.
    repairXRefPath(record);
    OdDbXRefMan::bind(record, false);
    met = true;
  }
  return met;
}

bool kvnOdDbXBlocksManager::repairXRefPath(OdSmartPtr<OdDbBlockTableRecord> record)
{
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  if (record.isNull() || !record->isFromExternalReference())
    return false;
  // The blocks service decides alone when it is present. Without it, a load that returns eOk is
  // not enough; the record must also count as resolved afterwards.
  if (app)
    return app->repairExternalReferencePath(record.get());
  return OdDbXRefMan::isResolved(record) || (OdDbXRefMan::load(record.get()) == eOk && OdDbXRefMan::isResolved(record));
}

// Folder paths are derived from the current drawing, whichever drawings the two identities belong
// to. With current identity A, a folder root/A/x becomes root/B/x as source and root/C/x as
// destination for a copy from B to C. Without a current drawing that has an identity there is no
// pattern to work from, and nothing is copied.
void kvnOdDbXBlocksManager::copyIdentityFolders(const QString& fromIdentity, const QString& toIdentity)
{
  IkvnConsole* console = getConsole();
  IkvnProjectManager* projects = getProjectManager();
  if (!console || !projects || fromIdentity.isEmpty() || toIdentity.isEmpty() || fromIdentity == toIdentity)
    return;
  OdDbDatabase* current = OdDbDatabase::cast(console->currentDatabase()).get();
  const QString currentIdentity = identityOf(current);
  if (!current || currentIdentity.isEmpty())
    return;
  for (const int kind : kResourceKinds) {
    const QString folder = projects->projectPathForDrawing(kind, current, true);
    // QString::replace changes the string it is called on, so each path starts from its own copy
    // of folder.
    copyFolderRecursively(QString(folder).replace(currentIdentity, fromIdentity),
                          QString(folder).replace(currentIdentity, toIdentity));
  }
}

void kvnOdDbXBlocksManager::copyFolderRecursively(const QString& source, const QString& destination)
{
  copyFolderRecursively(source, destination, 0);
}

void kvnOdDbXBlocksManager::copyFolderRecursively(const QString& source, const QString& destination, int depth)
{
  // Links are not followed and the walk is bounded, so a folder cannot lead back into itself.
  const QDir from(source);
  if (!from.exists() || depth > 64)
    return;
  // Created before the walk goes on, since QFile::copy makes no directories. An empty source
  // folder therefore still yields an empty destination folder.
  QDir().mkpath(destination);
  for (const QFileInfo& sub : from.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    copyFolderRecursively(sub.filePath(), destination + QDir::separator() + sub.fileName(), depth + 1);
  // QFile::copy does not overwrite, so a file already at the destination keeps its content.
  for (const QFileInfo& file : from.entryInfoList(QDir::Files | QDir::NoSymLinks))
    QFile::copy(file.filePath(), destination + QDir::separator() + file.fileName());
}

// Materials are matched by name: one the destination already has keeps its properties, and just
// its missing files are filled in. True means that at least one material was created; copied files
// alone leave the result false.
bool kvnOdDbXBlocksManager::copyDbMaterialsAndDependencies(OdDbDatabase* source, OdDbDatabase* destination)
{
  const auto shown = [](OdDbDatabase* pDb) {
    const QString identity = identityOf(pDb);
    return identity.isEmpty() ? QStringLiteral("Unknown") : identity;
  };
  writeLogLine(QStringLiteral("copyDbMaterialsAndDeps sourceID: ") + shown(source) + QStringLiteral(" - destID: ") +
               shown(destination));
  if (!source || !destination)
    return false;
  OdDbDictionaryPtr from = source->getMaterialDictionaryId().safeOpenObject();
  OdDbDictionaryPtr to = destination->getMaterialDictionaryId().safeOpenObject();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnProjectManager* projects = getProjectManager();
  bool created = false;
  for (OdDbDictionaryIteratorPtr it = from->newIterator(OdRx::kDictSorted); !it->done(); it->next()) {
    OdDbMaterialPtr material = OdDbMaterial::cast(it->getObject().get());
    // An entry of another class ends the whole run here instead of being skipped.
    if (material.isNull())
      throw OdError(eNotThatKindOfClass);
    const OdString name = material->name();
    OdDbObjectId targetId = to->getAt(name);
    if (targetId.isNull()) {
      OdDbMaterialPtr copy = OdDbMaterial::createObject();
      copy->setName(name);
      // map, color and percentage are reused for every property, so each setter has to run before
      // the next getter overwrites them.
      OdDbMaterialMap map;
      OdDbMaterialColor color;
      double percentage = 1.0;
      material->bump(map);
      copy->setBump(map);
      copy->setIlluminationModel(material->illuminationModel());
      material->ambient(color);
      copy->setAmbient(color);
      material->diffuse(color, map);
      copy->setDiffuse(color, map);
      material->opacity(percentage, map);
      copy->setOpacity(percentage, map);
      // The dictionary was opened for reading and is upgraded when there is something to add, so a
      // run without new materials does not write to it.
      to->upgradeOpen();
      targetId = to->setAt(name, copy);
      created = true;
    }
    if (app && projects) {
      // The material's files, renamed after the destination material.
      const QString sourceReference = app->objectReference(material->objectId());
      const QString targetReference = app->objectReference(targetId);
      // Kind 7 is the materials entry of kResourceKinds.
      const QDir sourceFolder(projects->projectPathForDrawing(7, source, true));
      const QString targetFolder = projects->projectPathForDrawing(7, destination, true);
      const QString plainName = name.toQString();
      for (const QFileInfo& file :
           sourceFolder.entryInfoList(QStringList{plainName + QStringLiteral("*.*")}, QDir::Files | QDir::NoSymLinks)) {
        QString target = file.fileName();
        // With material Oak, source reference S and target reference T, Oak_bump.png becomes
        // T_bump.png and S_bump.png, had it matched the filter, would become the same. The name is
        // replaced first, then the source reference.
        target.replace(plainName, targetReference);
        target.replace(sourceReference, targetReference);
        const QString path = targetFolder + QLatin1Char('/') + target;
        // An existing target file is kept, and the folder is made just when a file is about to be
        // copied.
        if (!QFileInfo::exists(path)) {
          QDir().mkpath(targetFolder);
          QFile::copy(file.filePath(), path);
        }
      }
    }
    // Once a material was made, the material module writes its extended record
    // back into the destination material and refreshes the shown gallery.
    IkvnPhysicsMaterialsModule* materials = created ? getPhysicsMaterialsModule() : nullptr;
    // created is not reset between entries. In sorted order, with A present, B new and C present,
    // B and C go through this step and A does not.
    if (!materials)
      continue;
    OdSharedPtr<IkvnAdvancedMaterialWrapper> extended = materials->getExtendedMaterial(targetId);
    if (!extended.isNull())
      extended->writeDbMaterial(QString());
    IkvnConsole* console = getConsole();
    if (console && console->currentDatabase() == source)
      materials->invalidateSessionGallery();
  }
  return created;
}
