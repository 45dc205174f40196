// Bodies of the IFC commands whose features are not built yet. A feature
// that is built takes its line out and defines the body where it lives.
#include "kvnIfcCommands.h"

#include "kvnDbCoreCommands.h"

void kvnCmdIfcLoad::executeCommand(OdEdCommandContext* pCmdCtx) { kvnCommandNotAvailableYet(pCmdCtx, globalName()); }
void kvnCmdIfcMerge::executeCommand(OdEdCommandContext* pCmdCtx) { kvnCommandNotAvailableYet(pCmdCtx, globalName()); }
