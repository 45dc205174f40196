/*
 * Forwards the execute call of each material command to a free function together with the command
 * context; the apply, replace and apply-to-whole commands share applyMaterialCommand and differ
 * only in the mode 0, 1 or 2.
 */
#include "kvnMaterialCommands.h"

void _materials_cmd::execute(OdEdCommandContext* pCmdCtx) { materialsCommand(pCmdCtx); }
void _applymaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 0); }
void _replacematerial_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 1); }
void _applymaterialtowhole_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 2); }
void _pickmaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { pickMaterialCommand(pCmdCtx); }
void _injectmaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { injectMaterialCommand(pCmdCtx); }
void _dependencies_cmd::execute(OdEdCommandContext* pCmdCtx) { dependenciesCommand(pCmdCtx); }
