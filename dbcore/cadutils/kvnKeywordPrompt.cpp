/*
 * Splits the keywords once, in the constructor, and builds both texts and the positions from that
 * one array, so an index agrees with the order the user sees.
 */
#include "kvnKeywordPrompt.h"

KeywordPrompt::KeywordPrompt(const OdString& keywords, const OdString& prompt, const OdString& defaultKeyword)
  : m_prompt(prompt), m_default(defaultKeyword)
{
  const int n = keywords.getLength();
  int start = 0;
  for (int i = 0; i < n; ++i)
    if (keywords.getAt(i) == L' ')
    {
      m_keywords.append(keywords.mid(start, i - start));
      start = i + 1;
    }
  // The last keyword has no blank after it and is added here; after a trailing blank start equals
  // n and nothing is added.
  if (start < n)
    m_keywords.append(keywords.mid(start));
}

OdString KeywordPrompt::promptText() const
{
  OdString text = m_prompt.isEmpty() ? OdString(OD_T("[")) : m_prompt + OD_T(" [");
  for (const OdString& keyword : m_keywords)
    text += keyword + OD_T("/");
  // Replaces the slash after the last keyword: "[A/B/" becomes "[A/B]".
  text = text.left(text.getLength() - 1) + OD_T("]");
  if (!m_default.isEmpty())
    text += OD_T(" <") + m_default + OD_T(">");
  return text;
}

OdString KeywordPrompt::keywordList() const
{
  OdString list;
  for (const OdString& keyword : m_keywords)
    list += keyword + OD_T(" ");
  return list;
}

int KeywordPrompt::indexOf(const OdString& keyword) const
{
  for (unsigned i = 0; i < m_keywords.size(); ++i)
    if (m_keywords[i] == keyword)
      return int(i);
  return -1;
}
