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

KVN_NOT_BUILT(pointmode)
KVN_NOT_BUILT(pointsize)
KVN_NOT_BUILT(hlover)
KVN_NOT_BUILT(hlrect)
KVN_NOT_BUILT(hlpoint)
KVN_NOT_BUILT(hlpm)
KVN_NOT_BUILT(hldiv)
KVN_NOT_BUILT(hldist)
KVN_NOT_BUILT(hls2p)
KVN_NOT_BUILT(hlpro)
KVN_NOT_BUILT(dist)
KVN_NOT_BUILT(wipeout)
KVN_NOT_BUILT(draworder_front)
KVN_NOT_BUILT(draworder_back)
KVN_NOT_BUILT(draworder_above)
KVN_NOT_BUILT(draworder_under)

#undef KVN_NOT_BUILT
