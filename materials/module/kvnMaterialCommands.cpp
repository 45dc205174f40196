#include "kvnMaterialCommands.h"

#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"

namespace
{
void needsGallery(OdEdCommandContext* pCmdCtx, const OdChar* command)
{
  if (pCmdCtx && pCmdCtx->userIO())
    pCmdCtx->userIO()->putString(OdString(command) + OD_T(" needs the material gallery, which is not available."));
}
} // namespace

void _materials_cmd::execute(OdEdCommandContext* pCmdCtx) { materialsCommand(pCmdCtx); }
void _applymaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 0); }
void _replacematerial_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 1); }
void _applymaterialtowhole_cmd::execute(OdEdCommandContext* pCmdCtx) { applyMaterialCommand(pCmdCtx, 2); }
void _pickmaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { pickMaterialCommand(pCmdCtx); }
void _injectmaterial_cmd::execute(OdEdCommandContext* pCmdCtx) { injectMaterialCommand(pCmdCtx); }
void _dependencies_cmd::execute(OdEdCommandContext* pCmdCtx) { dependenciesCommand(pCmdCtx); }

void dependenciesCommand(OdEdCommandContext* pCmdCtx) { needsGallery(pCmdCtx, OD_T("dependencies")); }
