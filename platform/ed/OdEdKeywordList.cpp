/*
 * Splits a prompt's keyword text into paired local and global lists and finds the keyword an
 * answer names. The constructor leaves both lists the same length, which match relies on when it
 * reads them with one index.
 */
#include "OdEdKeywordList.h"

#include <cwctype>

namespace
{
OdStringArray splitWords(const OdString& text)
{
  OdStringArray words;
  const int n = text.getLength();
  int i = 0;
  while (i < n)
  {
    while (i < n && std::iswspace(text[i]))
      ++i;
    const int start = i;
    while (i < n && !std::iswspace(text[i]))
      ++i;
    if (i > start)
      words.append(text.mid(start, i - start));
  }
  return words;
}

bool startsWithNoCase(const OdString& word, const OdString& part)
{
  return part.getLength() <= word.getLength() && word.left(part.getLength()).iCompare(part) == 0;
}
} // namespace

OdEdKeywordList::OdEdKeywordList(const OdString& keywords)
{
  const OdStringArray words = splitWords(keywords);
  int separator = -1;
  // Only a word that is "_" alone separates the lists, and only the first such word; "_Exit" is an
  // ordinary word.
  for (unsigned i = 0; i < words.size(); ++i)
    if (words[i] == OD_T("_"))
    {
      separator = static_cast<int>(i);
      break;
    }
  if (separator < 0)
  {
    m_local = words;
    m_global = words;
    return;
  }
  for (int i = 0; i < separator; ++i)
    m_local.append(words[i]);
  // For "Yes No _ Yes" m_global holds just "Yes" after this loop and then takes "No" from m_local.
  for (unsigned i = separator + 1; i < words.size(); ++i)
    m_global.append(words[i]);
  // A list with more of one kind than the other pairs what it can; the rest
  // stands for itself.
  while (m_global.size() < m_local.size())
    m_global.append(m_local[m_global.size()]);
  while (m_local.size() < m_global.size())
    m_local.append(m_global[m_local.size()]);
}

OdEdKeywordList::Match OdEdKeywordList::match(const OdString& answer, int& index) const
{
  index = -1;
  OdString text = answer;
  text.trim();
  bool globalOnly = false;
  if (!text.isEmpty() && text[0] == L'_')
  {
    globalOnly = true;
    text = text.mid(1);
  }
  if (text.isEmpty())
    return kNone;
  const int n = size();
  // Exact matches go first: with "Line LineType" the answer "Line" would otherwise be ambiguous,
  // as a leading part of both.
  for (int i = 0; i < n; ++i)
    if (m_global[i].iCompare(text) == 0 || (!globalOnly && m_local[i].iCompare(text) == 0))
    {
      index = i;
      return kUnique;
    }
  int found = -1;
  for (int i = 0; i < n; ++i)
  {
    // A keyword whose local and global forms both match counts once, so it is not ambiguous with
    // itself.
    if (startsWithNoCase(m_global[i], text) || (!globalOnly && startsWithNoCase(m_local[i], text)))
    {
      if (found >= 0)
        return kAmbiguous;
      found = i;
    }
  }
  if (found < 0)
    return kNone;
  index = found;
  return kUnique;
}
