// The module's static drawing helpers: application names, reactors kept in
// an entity's extension dictionary, blocks made from built-in drawings.
#include "kvnDbCoreModule.h"

#include "kvnDbFbxSceneWrapper.h"

#include "IkvnAppSettings.h"
#include "IkvnDocuments.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"
#include "OdDbIdMapping.h"
#include "OdDbXRefMan.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdRxClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

// Null drawings and empty names are ignored here, so callers such as
// createReactorAndAttachToEntity can pass on whatever database() or appName() gives.
void kvnDbCoreModule::assureDbAppInitialized(OdDbDatabasePtr pDb, const OdString& appName)
{
  if (pDb.isNull() || appName.isEmpty())
    return;
  pDb->newRegApp(appName);
}

void kvnDbCoreModule::createReactorAndAttachToEntity(OdDbEntityPtr pEntity, OdRxClass* reactorClass)
{
  if (pEntity.isNull() || !reactorClass)
    return;
  // Callers may hand in an entity opened for read, while making the extension dictionary and
  // adding a reactor both need it open for write.
  pEntity->upgradeOpen();
  assureDbAppInitialized(pEntity->database(), reactorClass->appName());
  // The dictionary is made on first use; an existing one is kept with its other entries.
  if (pEntity->extensionDictionary().isNull())
    pEntity->createExtensionDictionary();
  OdDbObjectPtr dictObject = pEntity->extensionDictionary().safeOpenObject(OdDb::kForWrite);
  OdDbDictionary* dict = dynamic_cast<OdDbDictionary*>(dictObject.get());
  if (!dict)
    throw OdError_NotThatKindOfClass(dictObject->isA(), OdDbDictionary::desc());
  const OdString key = reactorClass->name();
  // The class name is the key, so one entity holds at most one reactor object per class.
  OdDbObjectId reactorId = dict->has(key) ? dict->getAt(key) : OdDbObjectId();
  // An entry whose object no longer opens, an erased one for instance, counts as absent and is
  // replaced under the same key.
  if (reactorId.isNull() || reactorId.openObject().isNull())
  {
    OdRxObjectPtr created = reactorClass->create();
    OdDbObject* reactor = dynamic_cast<OdDbObject*>(created.get());
    if (!reactor)
      throw OdError_NotThatKindOfClass(created.isNull() ? nullptr : created->isA(), OdDbObject::desc());
    // The dictionary becomes the owner and gives the object its id, which the reactor list below
    // needs.
    reactorId = dict->setAt(key, reactor);
  }
  // Checked apart from the dictionary entry: the object may already exist while the entity does
  // not list it, and a repeated call must not list it twice.
  if (!pEntity->hasPersistentReactor(reactorId))
    pEntity->addPersistentReactor(reactorId);
}

OdDbObjectId kvnDbCoreModule::importBlockFromResources(OdDbDatabase* pDb, const QString& path, bool asReference)
{
  if (!pDb)
    return OdDbObjectId();
  QString name = QStringLiteral("ResBlock_") + kvnFbx::validSymbolName(path);
  // The fresh UUID makes the look-up below miss, so each reference call attaches a block of its
  // own.
  if (asReference)
    name += QLatin1Char('_') + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const OdString blockName = OdString::fromQString(name);
  {
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
    OdDbBlockTableRecordPtr existing = OdDbBlockTableRecord::cast(blocks->getAt(blockName).openObject());
    // An ordinary block is reused as it is, a reference only while it is resolved. The enclosing
    // scope closes the table before the import changes it.
    if (!existing.isNull() && (!existing->isFromExternalReference() || OdDbXRefMan::isResolved(existing)))
      return existing->objectId();
  }

  // A folder of this call's own, removed with everything in it on every way out.
  IkvnAppSettings* settings = kvnFindService<IkvnAppSettings>();
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                       (settings ? settings->applicationName() : QCoreApplication::applicationName()) +
                       QStringLiteral("/tempBlocks");
  if (!QDir().mkpath(base))
    return OdDbObjectId();
  // Qt replaces the XXXXXX with random characters, so calls running side by side do not share a
  // folder.
  QTemporaryDir folder(base + QStringLiteral("/XXXXXX"));
  if (!folder.isValid())
    return OdDbObjectId();
  const QString copy = folder.filePath(QFileInfo(path).fileName());
  // QFile also reads paths inside the program's resources (":/..."), which the drawing reader gets
  // as a plain file on disk.
  if (!QFile::copy(path, copy) || !QFileInfo(copy).isFile())
    return OdDbObjectId();

  if (asReference)
  {
    const OdDbObjectId id = OdDbXRefMan::attach(pDb, OdString::fromQString(copy), blockName, false);
    if (id.isNull())
      return id;
    OdDbBlockTableRecordPtr record = id.safeOpenObject(OdDb::kForWrite);
    if (!OdDbXRefMan::isResolved(record))
      OdDbXRefMan::load(record);
    // The copy is removed below: a reference that did not load would point at nothing.
    if (!OdDbXRefMan::isResolved(record))
    {
      record->erase();
      return OdDbObjectId();
    }
    // Reached after a successful load, so a failed attach leaves the drawing's variables as they
    // were.
    for (const OdChar* var : {OD_T("XDWGFADECTL"), OD_T("XCLIPFRAME"), OD_T("IMAGEFRAME")})
      pDb->setSysVar(var, OdResBuf::newRb(OdResBuf::kRtInt16, OdInt16(0)));
    return id;
  }

  IkvnDocuments* documents = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* services =
    documents && documents->hostAppServices() ? documents->hostAppServices() : pDb->appServices();
  if (!services)
    return OdDbObjectId();
  // Declared after the folder and therefore destroyed before it, so this reference to the source
  // is dropped before the copy is deleted.
  OdDbDatabasePtr source;
  try
  {
    source = services->readFile(OdString::fromQString(copy), false, false, Oda::kShareDenyNo);
  }
  catch (const OdError&)
  {
    return OdDbObjectId();
  }
  if (source.isNull())
    return OdDbObjectId();
  // Stored under the name looked up at the top, which is how the next call finds it.
  return copyDrawingAsBlock(pDb, source, blockName);
}
