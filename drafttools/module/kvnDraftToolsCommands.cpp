/*
 * Fills m_all with one pointer per entry of the command macro.
 */
#include "kvnDraftToolsCommands.h"

kvnDraftToolsCommands::kvnDraftToolsCommands()
{
#define KVN_DRAFTTOOLS_LIST(Name, Body) m_all.push_back(&m_##Name);
  KVN_DRAFTTOOLS_COMMANDS(KVN_DRAFTTOOLS_LIST)
#undef KVN_DRAFTTOOLS_LIST
}
