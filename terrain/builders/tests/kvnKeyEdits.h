#ifndef KVN_KEY_EDITS_H
#define KVN_KEY_EDITS_H
// A table of edits of a page or a panel, a key and a value each, and whether
// the setter takes it.
#include "OdPropSource.h"

#include <gtest/gtest.h>

#include <initializer_list>

struct kvnKeyEdit
{
  const char* key;
  const char* value;
  bool taken;
};

// Each edit given to set(key, value), which answers whether it took it.
template <class Set>
void kvnExpectKeyEdits(std::initializer_list<kvnKeyEdit> edits, Set set)
{
  for (const kvnKeyEdit& e : edits)
    EXPECT_EQ(set(e.key, e.value), e.taken) << e.key << " " << e.value;
}

// Each edit given to a running command's panel; taken or not, it asks for no
// action of the panel.
template <class Command>
void kvnExpectCommandEdits(Command& command, std::initializer_list<kvnKeyEdit> edits)
{
  kvnExpectKeyEdits(edits, [&](const char* key, const char* value) {
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    const bool taken = command.setPropertyValue(OdString(key), OdString(value), action);
    EXPECT_EQ(int(action), 0) << key;
    return taken;
  });
}

#endif
