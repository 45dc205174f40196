#include "kvnInvalidateEntityCommand.h"

void kvnInvalidateEntityCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
