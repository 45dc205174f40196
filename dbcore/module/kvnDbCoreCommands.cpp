#include "kvnDbCoreCommands.h"

kvnDbCoreCommands::kvnDbCoreCommands()
{
#define KVN_SOURCE_ENTRY(Class, Name, Group, Flags) m_all.push_back(&m_##Class);
#define KVN_GENERATED_ENTRY(Name, Group) m_all.push_back(&m_##Name);
  KVN_DBCORE_SOURCE_COMMANDS(KVN_SOURCE_ENTRY)
  KVN_DBCORE_GENERATED_COMMANDS(KVN_GENERATED_ENTRY)
#undef KVN_SOURCE_ENTRY
#undef KVN_GENERATED_ENTRY
}
