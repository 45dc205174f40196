#ifndef KVN_HL_PROMPT_H
#define KVN_HL_PROMPT_H

// A help-line prompt: its text, keywords and default keyword. Shown in full
// ("Through point [Exit/DeleteAll] <Exit>") or with chosen keywords only
// ("Through point [Exit] <Exit>"); the input always takes every keyword.
#include "OdDbSelectionSet.h"
#include "OdEdInputTracker.h"
#include "OdGePoint3d.h"
#include "OdString.h"

#include <vector>

class OdEdUserIO;
class OdDbUserIO;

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

  // Asks a point with the keywords at the positions shown (Exit, the first,
  // unless told); counts the answer, a keyword or other text included.
  OdGePoint3d getPoint(OdEdUserIO* io, int options, const OdGePoint3d* defaultPoint, OdEdPointTracker* tracker,
                       const std::vector<int>& shown = {0}) const;
  // Asks a selection the same way.
  OdDbSelectionSetPtr select(OdDbUserIO* io, int options, const std::vector<int>& shown = {0}) const;
  // Asks a number the same way.
  double getReal(OdEdUserIO* io, int options, double defaultValue, const std::vector<int>& shown = {0}) const;
  // Asks a point with the text given in place of the prompt's; the input
  // takes every keyword.
  OdGePoint3d getPointShowing(OdEdUserIO* io, const OdString& text, int options, OdEdPointTracker* tracker) const;
};

// The prompts answered while the program runs: the command skeleton tells
// by it a pass that failed before any prompt was answered.
unsigned long answeredPrompts();

} // namespace HL

#endif
