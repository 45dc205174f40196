/*
 * Cuts a keyword text into a list once and builds from it the prompt shown, the keyword string and
 * the lookup by position.
 */
#include "KeywordPrompt.h"

#include <sstream>

KeywordPrompt::KeywordPrompt(const std::wstring& keywordText, const std::wstring& prompt,
  const std::wstring& defaultKeyword)
  : m_prompt(prompt), m_default(defaultKeyword)
{
  std::wistringstream stream(keywordText);
  std::wstring keyword;
  while (std::getline(stream, keyword, L' '))
    m_keywords.push_back(keyword);
}

std::wstring KeywordPrompt::promptText() const
{
  std::wstring text = m_prompt.empty() ? std::wstring(L"[") : m_prompt + L" [";
  for (const std::wstring& keyword : m_keywords)
    text += keyword + L"/";
  // Turns the last slash into the closing bracket: "[A/B/" becomes "[A/B]".
  text.back() = L']';
  if (!m_default.empty())
    text += L" <" + m_default + L">";
  return text;
}

std::wstring KeywordPrompt::keywordList() const
{
  std::wstring list;
  for (const std::wstring& keyword : m_keywords)
    list += keyword + L" ";
  return list;
}

int KeywordPrompt::indexOf(const std::wstring& keyword) const
{
  // The match is exact, case included, and a repeated keyword gives its first position.
  for (size_t i = 0; i < m_keywords.size(); ++i)
    if (m_keywords[i] == keyword)
      return int(i);
  return -1;
}
