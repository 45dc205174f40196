#include "kvnImporterCommands.h"

#include "kvnImportModelFile.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

namespace
{
[[noreturn]] void notAvailableYet(OdEdCommandContext* pCmdCtx, const OdString& name)
{
  if (pCmdCtx && pCmdCtx->userIO())
    pCmdCtx->userIO()->putString(OD_T("The command \"") + name + OD_T("\" is not available yet."));
  throw OdEdCancel();
}
} // namespace

void kvnMultiImportCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  int result = 0;
  try
  {
    result = importModelFile(pDb, pCmdCtx->userIO(), OdString(), false, false, QString(), pCmdCtx);
  }
  catch (const OdEdKeyword&)
  {
    return;
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  if (result != ImportDone)
    throw OdEdCancel();
}

void kvnMultiExportCommand::execute(OdEdCommandContext* pCmdCtx) { notAvailableYet(pCmdCtx, globalName()); }

void kvnMultiCheckUpdatedImportedFilesCommand::execute(OdEdCommandContext* pCmdCtx)
{
  notAvailableYet(pCmdCtx, globalName());
}

void kvnMultiReimportFileCommand::execute(OdEdCommandContext* pCmdCtx) { notAvailableYet(pCmdCtx, globalName()); }
