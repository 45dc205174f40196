#include "kvnFencesCommands.h"

void kvnFenceCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnFenceGateCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
