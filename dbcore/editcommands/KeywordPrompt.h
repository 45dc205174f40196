#ifndef KEYWORD_PROMPT_H
#define KEYWORD_PROMPT_H

// The prompt and the keyword string of a keyword input made from one
// blank-separated keyword list, so that the two always agree.
#include <string>
#include <vector>

class KeywordPrompt
{
public:
  // Cut at every single blank: two blanks give an empty keyword between
  // them, a trailing blank none.
  KeywordPrompt(const std::wstring& keywordText, const std::wstring& prompt = std::wstring(),
    const std::wstring& defaultKeyword = std::wstring());

  // "prompt [A/B/C] <default>".
  std::wstring promptText() const;
  // Every keyword followed by one blank.
  std::wstring keywordList() const;
  // The keyword's position, or -1.
  int indexOf(const std::wstring& keyword) const;

  const std::vector<std::wstring>& keywords() const { return m_keywords; }

private:
  std::vector<std::wstring> m_keywords;
  std::wstring m_prompt;
  std::wstring m_default;
};

using kvnKeywordPrompt = KeywordPrompt;

#endif
