#include "kvnPlaceObjectsCommands.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "kvnDbPlaceObjectOnSurface.h"

#include <QObject>

void kvnPlaceObjectCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnRecalcEntityPlaceObjectsCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  IkvnConsole* console = getConsole();
  IkvnApplication* app = IkvnApplication::instance();
  // Only a command string carries the reference: typed alone it does nothing.
  if (!console || !app || !console->hasTextInput(pCmdCtx) || !console->hasMoreTextInput())
    return;
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  OdString text;
  try
  {
    text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
  }
  catch (const OdError&)
  {
    return;
  }
  const OdDbObjectId id = app->objectIdFromReference(text.toQString(), pDb.get());
  if (!id.isValid() || id.isErased())
  {
    qCDebug(lcPlaceObjects) << "RecalcEntityPlaceObjects: no object for" << text.toQString();
    return;
  }
  OdDbObjectPtr object;
  try
  {
    object = id.openObject(OdDb::kForWrite);
  }
  catch (const OdError&)
  {
    return;
  }
  if (kvnPlaceObjectManager* manager = placeObjectManagerOf(object.get()))
    manager->recalcPlacedObjects(true);
  else
    qCDebug(lcPlaceObjects) << "RecalcEntityPlaceObjects: not an owner of placed objects:" << text.toQString();
}
