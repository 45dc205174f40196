#include "kvnZonesCommands.h"

void kvnXZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnGridTerrainZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnCreateRadialTerrainZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnCreateOffsetTerrainZoneCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnSelectBorderCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnPondCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
