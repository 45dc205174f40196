#ifndef KVN_HL_PROMPT_H
#define KVN_HL_PROMPT_H

// A help-line prompt: its text, keywords and default keyword. Shown in full
// ("Through point [Exit/DeleteAll] <Exit>") or with chosen keywords only
// ("Through point [Exit] <Exit>"); the input always takes every keyword.
#include "OdString.h"

#include <vector>

namespace HL {

struct KeywordPrompt
{
  OdString prompt;
  std::vector<OdString> keywords;
  OdString defaultKeyword;

  OdString fullText() const;
  // Only the keywords at the positions, in their order (positions beyond the
  // list are skipped); no position at all gives the prompt text alone.
  OdString chosenText(const std::vector<int>& positions) const;
  // Every keyword in list order, joined by blanks, for the user input.
  OdString keywordList() const;
};

} // namespace HL

#endif
