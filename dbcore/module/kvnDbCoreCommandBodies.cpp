// Bodies of the core commands whose features are not built yet. A feature
// that is built takes its line out and defines the body where it lives.
#include "kvnDbCoreCommands.h"

#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

void kvnCommandNotAvailableYet(OdEdCommandContext* pCmdCtx, const OdString& commandName)
{
  if (pCmdCtx && pCmdCtx->userIO())
    pCmdCtx->userIO()->putString(OD_T("The command \"") + commandName + OD_T("\" is not available yet."));
  throw OdEdCancel();
}

#define KVN_NOT_BUILT_SOURCE(Class) \
  void Class::executeCommand(OdEdCommandContext* pCmdCtx) { kvnCommandNotAvailableYet(pCmdCtx, globalName()); }
#define KVN_NOT_BUILT_GENERATED(Name) \
  void _##Name##_func(OdEdCommandContext* pCmdCtx) { kvnCommandNotAvailableYet(pCmdCtx, OD_T(#Name)); }

KVN_NOT_BUILT_SOURCE(kvnCmdExplode)
KVN_NOT_BUILT_GENERATED(comprect)
KVN_NOT_BUILT_GENERATED(createmultiblock)
KVN_NOT_BUILT_GENERATED(bindmultiblock)
KVN_NOT_BUILT_GENERATED(exportmultiblock)
KVN_NOT_BUILT_GENERATED(setmultiblocksrepresentation)
KVN_NOT_BUILT_GENERATED(duplicatexblock)
KVN_NOT_BUILT_GENERATED(exportselection)
KVN_NOT_BUILT_GENERATED(assemblexblockfile)
KVN_NOT_BUILT_GENERATED(definexblockprj)
KVN_NOT_BUILT_GENERATED(modifyxblockprj)
KVN_NOT_BUILT_GENERATED(exportxblockprj)
KVN_NOT_BUILT_GENERATED(relocatexblocks)
KVN_NOT_BUILT_GENERATED(xblockstool)
KVN_NOT_BUILT_GENERATED(xblockfix)
KVN_NOT_BUILT_GENERATED(pdfinsert)
KVN_NOT_BUILT_GENERATED(imageinsert)
KVN_NOT_BUILT_GENERATED(scale2p)
KVN_NOT_BUILT_GENERATED(importmoasure)
KVN_NOT_BUILT_GENERATED(scaleunits)
KVN_NOT_BUILT_GENERATED(block_makeunique)
KVN_NOT_BUILT_GENERATED(block_selectsame)
KVN_NOT_BUILT_GENERATED(addlight)
KVN_NOT_BUILT_GENERATED(relocateinstances)
KVN_NOT_BUILT_GENERATED(hatch)
KVN_NOT_BUILT_GENERATED(rotatex)
KVN_NOT_BUILT_GENERATED(rotatey)
KVN_NOT_BUILT_GENERATED(rotatez)
KVN_NOT_BUILT_GENERATED(setfbxanimation)
KVN_NOT_BUILT_GENERATED(sectionplane)
KVN_NOT_BUILT_GENERATED(rendercrossimages)
KVN_NOT_BUILT_GENERATED(block)
KVN_NOT_BUILT_GENERATED(placemodel)
KVN_NOT_BUILT_GENERATED(placemodelasgroup)
KVN_NOT_BUILT_GENERATED(importtoblock)
KVN_NOT_BUILT_GENERATED(placemodelex)
