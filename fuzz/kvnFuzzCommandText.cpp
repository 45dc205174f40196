// Console scripts and command text: each line of the input read as the
// console reads a command line, and every word given back by the quoting a
// sender uses; each line also as a macro's parameter text, which parses or
// is void, and whose entries joined again parse into the same entries.
#include "kvnFuzzBodies.h"

#include "kvnCommandParams.h"
#include "kvnCommandStrings.h"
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
    // The line as a path or name the project module sends: quoted, or bare
    // with blanks as "_" only when it can be carried.
    if (kvnCommandText::parse(kvnCommandWithPath(QLatin1String(kvnCmdOpen), line)).words != QStringList{QLatin1String(kvnCmdOpen), line})
      kvnFuzzFail("a quoted path does not read back as itself");
    QString bare = line;
    bare.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (kvnInsertXBlockNameCarried(line) &&
        kvnCommandText::parse(kvnInsertXBlockProjectCommand(line)).words !=
          QStringList{QLatin1String(kvnCmdInsertXBlockProject), bare})
      kvnFuzzFail("a carried xBlock name does not read back as itself");

    const kvn::utils::CommandParams params = kvn::utils::parseCommandParameters(line);
    if (!params.valid && !params.values.empty())
      kvnFuzzFail("a void parameter text kept entries");
    QStringList entries;
    for (const auto& entry : params.values)
    {
      if (entry.first.find(L';') >= 0 || entry.first.find(L'=') >= 0 || entry.second.find(L';') >= 0 ||
          entry.second.find(L'=') >= 0)
        kvnFuzzFail("a parameter entry holds a separator");
      entries << entry.first.toQString() + QLatin1Char('=') + entry.second.toQString();
    }
    if (!entries.isEmpty() && kvn::utils::parseCommandParameters(entries.join(QLatin1Char(';'))).values != params.values)
      kvnFuzzFail("parameter entries joined again read otherwise");
  }
  return 0;
}
