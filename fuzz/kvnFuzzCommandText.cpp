// Console scripts and command text: each line of the input read as the
// console reads a command line, and every word given back by the quoting a
// sender uses.
#include "kvnFuzzBodies.h"

#include "kvnCommandText.h"

#include <QStringList>

int kvnFuzzCommandText(const uint8_t* data, size_t size)
{
  const QString script = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  for (const QString& line : script.split(QLatin1Char('\n')))
  {
    const kvnCommandText text = kvnCommandText::parse(line);
    if (text.words.size() != text.quoted.size())
      kvnFuzzFail("words and their quote marks differ in number");
    QStringList quoted;
    for (const QString& word : text.words)
      quoted << kvnQuoteCommandWord(word);
    const kvnCommandText again = kvnCommandText::parse(quoted.join(QLatin1Char(' ')));
    if (again.words != text.words)
      kvnFuzzFail("a quoted word does not read back as itself");
  }
  return 0;
}
