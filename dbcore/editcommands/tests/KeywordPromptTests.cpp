/*
 * Checks the prompt text, keyword list and keyword count that a prompt builds from a
 * space-separated keyword string, and the lookup of a keyword's index.
 */
#include "KeywordPrompt.h"

#include <gtest/gtest.h>

TEST(KeywordPrompt, PromptAndKeywordTexts)
{
  // Two spaces in a row enclose an empty keyword, so "A  B" counts three, while a single trailing
  // space adds none.
  const struct
  {
    const wchar_t *keywords, *prompt, *defaultKeyword, *promptText, *keywordList;
    size_t count;
  } cases[] = {
    { L"Create Update Delete Count", L"", L"Create", L"[Create/Update/Delete/Count] <Create>",
      L"Create Update Delete Count ", 4 },
    { L"", L"Option", L"", L"Option ]", L"", 0 },
    { L"A  B", L"", L"", L"[A//B]", L"A  B ", 3 },
    { L"Yes No", L"Pick", L"No", L"Pick [Yes/No] <No>", L"Yes No ", 2 },
    { L"Yes No ", L"", L"", L"[Yes/No]", L"Yes No ", 2 },
  };
  for (const auto& c : cases)
  {
    const KeywordPrompt prompt(c.keywords, c.prompt, c.defaultKeyword);
    EXPECT_EQ(prompt.promptText(), c.promptText) << c.keywords;
    EXPECT_EQ(prompt.keywordList(), c.keywordList) << c.keywords;
    EXPECT_EQ(prompt.keywords().size(), c.count) << c.keywords;
  }
  const kvnKeywordPrompt alias(L"Create Update");
  // Indexes count from zero; -1 means not found.
  EXPECT_EQ(alias.indexOf(L"Update"), 1);
  EXPECT_EQ(alias.indexOf(L"Missing"), -1);
}
