#ifndef KVN_SCRIPTED_OUTPUT_H
#define KVN_SCRIPTED_OUTPUT_H
// What a command wrote to a scripted input source: its messages, then its
// errors, each line ended by a newline.
#include "OdEdInputSource.h"

#include <QString>

inline QString scriptedOutput(const OdEdScriptedInputSource& source)
{
  QString all;
  for (const auto* lines : {&source.output(), &source.errors()})
    for (const OdString& line : *lines)
      all += line.toQString() + QLatin1Char('\n');
  return all;
}

#endif
