#include "kvnDimensionsCommands.h"

void kvnDimLinearCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
