#include "kvnCommandText.h"

#include "kvnCommandStrings.h"

namespace {
bool isSeparator(QChar c)
{
  return c == QLatin1Char(' ') || c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
         c == QLatin1Char('\t');
}
} // namespace

kvnCommandText kvnCommandText::parse(const QString& text)
{
  kvnCommandText result;
  int i = 0;
  const int n = text.size();
  while (i < n && text.at(i).isSpace())
    ++i;
  while (i + 1 < n && text.at(i) == QLatin1Char('^') && text.at(i + 1).toUpper() == QLatin1Char('C'))
  {
    result.cancelFirst = true;
    i += 2;
  }
  // Blanks between the marks and the name are not Enters.
  while (i < n && text.at(i).isSpace())
    ++i;

  QString word;
  bool wasQuoted = false;
  bool inQuotes = false;
  bool pending = false; // a word has started (or a separator asked for one)
  for (; i < n; ++i)
  {
    const QChar c = text.at(i);
    if (inQuotes)
    {
      if (c == QLatin1Char('"'))
      {
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('"'))
        {
          word += c;
          ++i;
        }
        else
          inQuotes = false;
      }
      else
        word += c;
      continue;
    }
    if (c == QLatin1Char('"'))
    {
      inQuotes = true;
      wasQuoted = true;
      pending = true;
      continue;
    }
    if (isSeparator(c))
    {
      // "\r\n" is one line break.
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      result.words.append(word);
      result.quoted.append(wasQuoted);
      word.clear();
      wasQuoted = false;
      pending = false;
      continue;
    }
    word += c;
    pending = true;
  }
  if (pending || inQuotes)
  {
    result.words.append(word);
    result.quoted.append(wasQuoted);
  }
  return result;
}

QString kvnQuoteCommandWord(const QString& word) { return kvnQuotedWord(word); }
