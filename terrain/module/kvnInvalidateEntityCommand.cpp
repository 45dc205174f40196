#include "kvnInvalidateEntityCommand.h"

#include "IkvnApplication.h"
#include "kvnTerrainModellerTables.h"

#include "OdDbDatabase.h"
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
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  const OdString text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
  IkvnApplication* app = getApplication();
  if (!app)
    return;
  const OdDbObjectId id = app->objectIdFromReference(app->toQString(text), pDb.get());
  if (id.isNull() || id.isErased())
    return;
  OdDbEntityPtr pEntity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
  rebuild(pEntity.get());
}
