#include "kvnInvalidateEntityCommand.h"

#include "IkvnConsole.h"
#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "kvnTerrainModellerTables.h"

#include "OdDbDatabase.h"
#include "OdDbEditScopes.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"

#include <QObject>

bool kvnInvalidateEntityCommand::rebuild(OdDbEntity* pEntity)
{
  if (!pEntity)
    return false;
  // The first class in the table the entity is of whose entry rebuilds it.
  for (const kvnSiteKindEntry& entry : kvnTerrainKindTable()) {
    if (!entry.rebuild || !entry.desc)
      continue;
    OdRxClass* cls = entry.desc();
    if (cls && pEntity->isKindOf(cls)) {
      entry.rebuild(pEntity);
      return true;
    }
  }
  return false;
}

void kvnInvalidateEntityCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  IkvnConsole* console = getConsole();
  // A posted rebuild waits for a console that takes prompts.
  if (console && !console->promptsEnabled())
    return;
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  const OdString text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!app)
    return;
  const OdDbObjectId id = app->objectIdFromReference(kvnToQString(text), pDb.get());
  if (id.isNull() || id.isErased())
    return;
  // The program's own rebuild of the entity from its inputs: a locked layer does not hold it back.
  OdDbRebuildScope rebuilding;
  OdDbObjectPtr pObject = id.openObject(OdDb::kForWrite);
  if (pObject.isNull())
    return;
  rebuild(OdDbEntity::cast(pObject.get()).get());
  if (console)
    console->refreshDisplay(nullptr);
}
