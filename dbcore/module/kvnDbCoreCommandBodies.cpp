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

