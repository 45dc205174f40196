#include "kvnWallsCommands.h"

void kvnBuildWallCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
