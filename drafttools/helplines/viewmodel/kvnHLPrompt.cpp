#include "kvnHLPrompt.h"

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

} // namespace HL
