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

KVN_NOT_BUILT(haxis)
KVN_NOT_BUILT(hlx)
KVN_NOT_BUILT(hly)
KVN_NOT_BUILT(hlz)
KVN_NOT_BUILT(hlo)
KVN_NOT_BUILT(hltp)
KVN_NOT_BUILT(hlover)
KVN_NOT_BUILT(hlrect)
KVN_NOT_BUILT(hl2p)
KVN_NOT_BUILT(hlrad)
KVN_NOT_BUILT(hltaa)
KVN_NOT_BUILT(hlta)
KVN_NOT_BUILT(hlpoint)
KVN_NOT_BUILT(hlpm)
KVN_NOT_BUILT(hlper)
KVN_NOT_BUILT(hlb)
KVN_NOT_BUILT(hltan)
KVN_NOT_BUILT(hlpara)
KVN_NOT_BUILT(hlparad)
KVN_NOT_BUILT(hldiv)
KVN_NOT_BUILT(hldist)
KVN_NOT_BUILT(hls2p)
KVN_NOT_BUILT(hlpro)
KVN_NOT_BUILT(hlang)
KVN_NOT_BUILT(hlarc123)
KVN_NOT_BUILT(hlarc132)
KVN_NOT_BUILT(hlat13)
KVN_NOT_BUILT(hlc2p)
KVN_NOT_BUILT(hlc3p)
KVN_NOT_BUILT(hlc2pe)
KVN_NOT_BUILT(hlc2pr)
KVN_NOT_BUILT(hlc2er)
KVN_NOT_BUILT(hlc3e)
KVN_NOT_BUILT(hlc2ep)
KVN_NOT_BUILT(select_smart)
KVN_NOT_BUILT(dimension_break)
KVN_NOT_BUILT(dimension_join)
KVN_NOT_BUILT(dimension_sumup)
KVN_NOT_BUILT(dimension_apply)
KVN_NOT_BUILT(dimension_arc3p2l)
KVN_NOT_BUILT(dimension_rad_dia)

#undef KVN_NOT_BUILT
