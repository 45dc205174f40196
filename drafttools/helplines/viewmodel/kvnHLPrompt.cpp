/*
 * Builds the text and keyword list of a help-line prompt and puts the question to the user input.
 * Each asking method pairs a shown text, which may name only some keywords, with the full keyword
 * list, so a keyword left out of the text can still be typed. They all run through one wrapper
 * that keeps the answer count; an exception of any other type passes through it uncounted.
 */
#include "kvnHLPrompt.h"

#include "OdEdException.h"
#include "OdEdUserIO.h"

namespace HL {

namespace {

OdString bracketed(const OdString& prompt, const std::vector<OdString>& shown, const OdString& defaultKeyword)
{
  OdString text = prompt;
  text += prompt.isEmpty() ? OD_T("[") : OD_T(" [");
  for (std::size_t i = 0; i < shown.size(); ++i)
  {
    if (i)
      text += OD_T("/");
    text += shown[i];
  }
  text += OD_T("]");
  if (!defaultKeyword.isEmpty())
    text += OdString(OD_T(" <")) + defaultKeyword + OD_T(">");
  return text;
}

} // namespace

OdString KeywordPrompt::fullText() const { return bracketed(prompt, keywords, defaultKeyword); }

OdString KeywordPrompt::chosenText(const std::vector<int>& positions) const
{
  // Leaves before the brackets are built: not even the default keyword is shown then, although the
  // input still takes all keywords.
  if (positions.empty())
    return prompt;
  std::vector<OdString> shown;
  for (int position : positions)
    if (position >= 0 && std::size_t(position) < keywords.size())
      shown.push_back(keywords[std::size_t(position)]);
  return bracketed(prompt, shown, defaultKeyword);
}

OdString KeywordPrompt::keywordList() const
{
  OdString list;
  for (std::size_t i = 0; i < keywords.size(); ++i)
  {
    if (i)
      list += OD_T(" ");
    list += keywords[i];
  }
  return list;
}

namespace {

// Shared by all prompts and never set back, so only the difference between two readings says
// anything.
unsigned long g_answered = 0;

// Runs one prompt and counts its answer, also one that leaves it as a keyword
// or as other text.
template <class Ask>
auto counted(Ask ask) -> decltype(ask())
{
  try
  {
    auto answer = ask();
    ++g_answered;
    return answer;
  }
  catch (const OdEdKeyword&)
  {
    // The throw goes on to the caller, which learns the chosen keyword from it; the wrapper must
    // not swallow it.
    ++g_answered;
    throw;
  }
  catch (const OdEdOtherInput&)
  {
    ++g_answered;
    throw;
  }
}

} // namespace

unsigned long answeredPrompts() { return g_answered; }

OdGePoint3d KeywordPrompt::getPoint(OdEdUserIO* io, int options, const OdGePoint3d* defaultPoint,
                                    OdEdPointTracker* tracker, const std::vector<int>& shown) const
{
  return counted([&]() { return io->getPoint(chosenText(shown), options, defaultPoint, keywordList(), tracker); });
}

OdDbSelectionSetPtr KeywordPrompt::select(OdDbUserIO* io, int options, const std::vector<int>& shown) const
{
  return counted([&]() { return io->select(chosenText(shown), options, nullptr, keywordList()); });
}

double KeywordPrompt::getReal(OdEdUserIO* io, int options, double defaultValue, const std::vector<int>& shown) const
{
  return counted([&]() { return io->getReal(chosenText(shown), options, defaultValue, keywordList(), nullptr); });
}

OdGePoint3d KeywordPrompt::getPointShowing(OdEdUserIO* io, const OdString& text, int options,
                                           OdEdPointTracker* tracker) const
{
  // The text goes out as given, without chosenText, so brackets and a default show only if the
  // caller wrote them in.
  return counted([&]() { return io->getPoint(text, options, nullptr, keywordList(), tracker); });
}

} // namespace HL
