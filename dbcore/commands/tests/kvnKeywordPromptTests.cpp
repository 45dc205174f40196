/*
 * Checks how a blank-separated keyword list becomes a bracketed prompt, a keyword list and a
 * count, and how a word is looked up in it. Rows of a table go through the constructor and its
 * three results, with the row's name in the trace of a failure; the lookup is checked afterwards
 * on a list of its own.
 */
#include "kvnKeywordPrompt.h"

#include <gtest/gtest.h>

namespace {

TEST(KeywordPromptTest, PromptKeywordStringAndPositions)
{
  struct Case
  {
    const char* name;
    const OdChar* keywords;
    const OdChar* prompt;
    const OdChar* def;
    const OdChar* expectedPrompt;
    // Each keyword is followed by one blank, so the empty keyword of "A  B " shows as two blanks
    // in a row.
    const OdChar* expectedList;
    unsigned count;
  } cases[] = {
    {"four keywords", OD_T("Create Update Delete Count"), OD_T(""), OD_T(""), OD_T("[Create/Update/Delete/Count]"),
     OD_T("Create Update Delete Count "), 4},
    {"prompt and default", OD_T("Yes No"), OD_T("Pick"), OD_T("No"), OD_T("Pick [Yes/No] <No>"), OD_T("Yes No "), 2},
    {"six", OD_T("Set Create Delete Grid Icon List"), OD_T(""), OD_T(""), OD_T("[Set/Create/Delete/Grid/Icon/List]"),
     OD_T("Set Create Delete Grid Icon List "), 6},
    {"empty list", OD_T(""), OD_T(""), OD_T(""), OD_T("]"), OD_T(""), 0},
    {"a prompt without keywords", OD_T(""), OD_T("Option"), OD_T(""), OD_T("Option ]"), OD_T(""), 0},
    {"a default without a prompt", OD_T("Create Update"), OD_T(""), OD_T("Create"), OD_T("[Create/Update] <Create>"),
     OD_T("Create Update "), 2},
    {"two blanks give an empty keyword, a trailing one none", OD_T("A  B "), OD_T(""), OD_T(""), OD_T("[A//B]"),
     OD_T("A  B "), 3},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const KeywordPrompt k(c.keywords, c.prompt, c.def);
    EXPECT_EQ(k.promptText(), OdString(c.expectedPrompt));
    EXPECT_EQ(k.keywordList(), OdString(c.expectedList));
    EXPECT_EQ(k.keywords().size(), c.count);
  }
  const kvnKeywordPrompt k(OD_T("Rect Exit"));
  // Indexes count from zero. A match needs the whole word in the same case, so "exit" and "Ex"
  // both give -1.
  EXPECT_EQ(k.indexOf(OD_T("Exit")), 1);
  EXPECT_EQ(k.indexOf(OD_T("exit")), -1);
  EXPECT_EQ(k.indexOf(OD_T("Ex")), -1);
}

} // namespace
