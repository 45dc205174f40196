#include "kvnPatiosCommands.h"

void kvnPatioCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnDetachPatioCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnAttachPatioCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnStairCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
