#ifndef KVN_ANSWERING_USER_IO_H
#define KVN_ANSWERING_USER_IO_H

// Answers file prompts from a list ("!cancel", or none left, cancels) and
// keeps what the last prompt asked with; messages are dropped.
#include "ExDbUserIO.h"
#include "OdEdException.h"

#include <deque>

class kvnAnsweringUserIO : public ExDbUserIO
{
public:
  std::deque<OdString> answers;
  int asked = 0;
  int options = -1;
  OdString prompt, caption, extension, proposed, filter;
  OdString getFilePath(const OdString& promptText, int flags, const OdString& dialogCaption, const OdString& defExt,
                       const OdString& fileName, const OdString& filterText, const OdString&, OdEdStringTracker*) override
  {
    ++asked;
    prompt = promptText;
    options = flags;
    caption = dialogCaption;
    extension = defExt;
    proposed = fileName;
    filter = filterText;
    if (answers.empty() || answers.front() == OD_T("!cancel"))
      throw OdEdCancel();
    const OdString answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void putString(const OdString&) override {}
};

#endif
