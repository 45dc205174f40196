#ifndef KVN_DB_CORE_COMMANDS_H
#define KVN_DB_CORE_COMMANDS_H

// The module's objects of the commands of kvnDbCoreCommandList.h.
#include "kvnDbCoreCommandList.h"

// One object of each command, held by value in the module's member order.
class kvnDbCoreCommands
{
public:
  kvnDbCoreCommands();
  kvnDbCoreCommands(const kvnDbCoreCommands&) = delete;
  kvnDbCoreCommands& operator=(const kvnDbCoreCommands&) = delete;

  // The 81 commands in the order they are added.
  const OdArray<OdEdCommand*>& all() const { return m_all; }

private:
#define KVN_SOURCE_MEMBER(Class, Name, Group, Flags) OdStaticRxObject<Class> m_##Class;
#define KVN_GENERATED_MEMBER(Name, Group) OdStaticRxObject<_##Name##_cmd> m_##Name;
  KVN_DBCORE_SOURCE_COMMANDS(KVN_SOURCE_MEMBER)
  KVN_DBCORE_GENERATED_COMMANDS(KVN_GENERATED_MEMBER)
#undef KVN_SOURCE_MEMBER
#undef KVN_GENERATED_MEMBER
  OdArray<OdEdCommand*> m_all;
};

#endif
