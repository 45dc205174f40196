#ifndef KVN_COMMAND_TEXT_H
#define KVN_COMMAND_TEXT_H

// The form of a command text as the console reads it:
//   [^C^C] name word word ...
// A blank, a ";" or a line break ends a word; two in a row give an empty word
// (an Enter), and the one ending the text gives none. Double quotes hold
// blanks and ";" and are not part of the word; inside quotes a doubled quote
// is one quote character. Any number of leading "^C" marks cancel what runs
// before the command starts.
#include <QString>
#include <QStringList>

struct kvnCommandText
{
  bool cancelFirst = false;
  // The command name first (empty list for an empty text), then the answers.
  QStringList words;
  // Which words were quoted (a quoted "" is an answer, not a separator's Enter).
  QList<bool> quoted;

  bool isEmpty() const { return words.isEmpty(); }
  QString commandName() const { return words.isEmpty() ? QString() : words.first(); }

  static kvnCommandText parse(const QString& text);
};

// A word as a sender puts it into a command text: in double quotes, inner
// quotes doubled, so that parse() gives back exactly the word.
QString kvnQuoteCommandWord(const QString& word);

#endif
