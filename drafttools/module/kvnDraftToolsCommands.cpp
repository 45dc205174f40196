#include "kvnDraftToolsCommands.h"

#include "kvnDbCoreCommands.h"

kvnDraftToolsCommands::kvnDraftToolsCommands()
{
#define KVN_DRAFTTOOLS_LIST(Name, Body) m_all.push_back(&m_##Name);
  KVN_DRAFTTOOLS_COMMANDS(KVN_DRAFTTOOLS_LIST)
#undef KVN_DRAFTTOOLS_LIST
}

// Bodies of the commands whose features are not built yet: they say so and
// end. A feature that is built takes its line out and defines the body
// where it lives.
#define KVN_NOT_BUILT(Name) \
  void _##Name##_func(OdEdCommandContext* pCmdCtx) { kvnCommandNotAvailableYet(pCmdCtx, OD_T(#Name)); }

KVN_NOT_BUILT(dimension_apply)
KVN_NOT_BUILT(dimension_arc3p2l)
KVN_NOT_BUILT(dimension_rad_dia)

#undef KVN_NOT_BUILT
