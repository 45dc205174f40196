#include "kvnRoadsCommands.h"

void kvnRoadCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnDbRoadJunctionCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
