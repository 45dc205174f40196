#ifndef KVN_KEYWORD_PROMPT_H
#define KVN_KEYWORD_PROMPT_H
// The prompt and keyword string of a keyword choice built from one list of
// blank-separated keywords, and the position of a keyword in that list.
#include "OdArray.h"
#include "OdString.h"

class KeywordPrompt
{
public:
  KeywordPrompt(const OdString& keywords, const OdString& prompt = OdString(), const OdString& defaultKeyword = OdString());

  // "prompt [A/B/C] <default>"
  OdString promptText() const;
  // "A B C " for the user input's keyword list.
  OdString keywordList() const;
  // Exact, case-sensitive; -1 when absent.
  int indexOf(const OdString& keyword) const;
  const OdArray<OdString>& keywords() const { return m_keywords; }

private:
  OdArray<OdString> m_keywords;
  OdString m_prompt;
  OdString m_default;
};

typedef KeywordPrompt kvnKeywordPrompt;

#endif
