#ifndef KVN_OPTION_KEY_CASES_H
#define KVN_OPTION_KEY_CASES_H

// The rows of a panel's option keys checked against what each record
// answers: its key name, its option key and its label.
#include "kvnOptionKeys.h"

#include <QString>

#include <string>

#include <gtest/gtest.h>

#include <initializer_list>

struct kvnOptionKeyCase
{
  const kvn::utils::prop::OptionKeyRecord& record;
  const char* keyName;
  const char* optionKey;
  const char* label;
};

inline void kvnExpectOptionKeys(std::initializer_list<kvnOptionKeyCase> cases)
{
  for (const kvnOptionKeyCase& c : cases)
  {
    EXPECT_EQ(c.record.keyName().toQString().toStdString(), c.keyName) << c.optionKey;
    EXPECT_EQ(c.record.optionKey().toQString().toStdString(), c.optionKey);
    EXPECT_EQ(c.record.label.text().toStdString(), c.label) << c.optionKey;
  }
}

#endif
