/*
 * Loading turns a file's bytes into text with plain "\n" line ends and remembers what was taken
 * away: the byte order mark, the encoding and the CRLF line ends. Saving undoes those steps in
 * reverse order, so the two methods must change together. A non-empty read-only reason, set while
 * loading, is what makes a save refuse. Scripted edits touch no document state: they work on the
 * caller's string, which the caller then passes to the save.
 */
#include "kvnTextDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnTextEditor", text); }

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// Files that look like text to a decoder but are not.
bool isBinary(const QByteArray& data)
{
  // These signatures count only at the very start of the data, which is why load strips a byte
  // order mark before asking.
  static const char* const magics[] = {"%PDF-", "PK\x03\x04", "\xD0\xCF\x11\xE0", "\177ELF"};
  for (const char* magic : magics)
    if (data.startsWith(magic))
      return true;
  return data.contains('\0');
}

bool decodeUtf8(const QByteArray& data, QString& text)
{
  QTextCodec* codec = QTextCodec::codecForName("UTF-8");
  // load has already removed the mark, so the codec does no header handling of its own.
  QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
  text = codec->toUnicode(data.constData(), data.size(), &state);
  // Both counts matter: a byte that starts no valid sequence is invalid, while a sequence cut off
  // by the end of the data is only remaining. In "caf\xE9 au", E9 announces a longer sequence but
  // a space follows, so the data is not UTF-8.
  return state.invalidChars == 0 && state.remainingChars == 0;
}

// Reads one escaped field up to an unescaped delimiter (or the end when
// delimiter is null); pos ends after the delimiter.
bool readField(const QString& line, int& pos, QChar delimiter, QString& out)
{
  out.clear();
  while (pos < line.size())
  {
    const QChar c = line.at(pos++);
    if (!delimiter.isNull() && c == delimiter)
      return true;
    // A backslash that ends the line has nothing to escape and is kept as a character.
    if (c != QLatin1Char('\\') || pos >= line.size())
    {
      out.append(c);
      continue;
    }
    const QChar next = line.at(pos++);
    // An unknown escape keeps its backslash, so "\q" stays "\q".
    if (next == QLatin1Char('n'))
      out.append(QLatin1Char('\n'));
    else if (next == QLatin1Char('t'))
      out.append(QLatin1Char('\t'));
    else if (next == QLatin1Char('\\') || (!delimiter.isNull() && next == delimiter))
      out.append(next);
    else
      out.append(QLatin1Char('\\')).append(next);
  }
  // Running out of line is a success only when no delimiter was asked for; "s/abc/x" fails here on
  // its second field.
  return delimiter.isNull();
}

} // namespace

// The members change only after the bytes are read, so a failed load leaves the previous document
// intact. error is written without a check and must not be null.
bool kvnTextDocument::load(const QString& path, QString* error)
{
  const QFileInfo info(path);
  if (!info.exists())
  {
    *error = tr("The file \"%1\" does not exist.").arg(path);
    return false;
  }
  if (!info.isFile())
  {
    *error = tr("\"%1\" is not a file.").arg(path);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
  {
    *error = tr("The file \"%1\" cannot be read: %2").arg(path, file.errorString());
    return false;
  }
  QByteArray data = file.readAll();
  // readAll has no failure result of its own; a read that broke off shows only in the file's error
  // state.
  if (file.error() != QFileDevice::NoError)
  {
    *error = tr("The file \"%1\" cannot be read: %2").arg(path, file.errorString());
    return false;
  }

  // Through a link the target is rewritten, the link stays.
  m_path = info.canonicalFilePath();
  m_readOnlyReason.clear();
  m_bom = data.startsWith(kUtf8Bom);
  if (m_bom)
    data.remove(0, kUtf8Bom.size());
  if (isBinary(data))
  {
    m_readOnlyReason = tr("The file is not a text file; it is shown read-only and never written.");
    m_encoding = Encoding::Latin1;
    m_text = QString::fromLatin1(data);
    m_crlf = false;
    return true;
  }
  if (decodeUtf8(data, m_text))
    m_encoding = Encoding::Utf8;
  else
  {
    // Latin-1 gives each byte the character of the same value, so this cannot fail and toLatin1
    // restores the bytes.
    m_encoding = Encoding::Latin1;
    m_text = QString::fromLatin1(data);
  }
  m_crlf = m_text.contains(QLatin1String("\r\n"));
  if (m_crlf)
    m_text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  if (!info.isWritable())
    m_readOnlyReason = tr("The file is write-protected; it is shown read-only.");
  return true;
}

bool kvnTextDocument::save(const QString& text, QString* error)
{
  if (isReadOnly())
  {
    *error = m_readOnlyReason;
    return false;
  }
  QString out = text;
  // The text must hold bare "\n" line ends; an existing "\r\n" would become "\r\r\n".
  if (m_crlf)
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  QByteArray data;
  if (m_encoding == Encoding::Utf8)
    data = out.toUtf8();
  else
  {
    // This runs before the file is opened, since toLatin1 would replace such characters without an
    // error. U+00E9 passes, U+20AC is refused.
    for (const QChar c : out)
      if (c.unicode() > 0xFF)
      {
        *error = tr("The text holds characters that the file's 8-bit encoding cannot keep (\"%1\").").arg(c);
        return false;
      }
    data = out.toLatin1();
  }
  if (m_bom)
    data.prepend(kUtf8Bom);

  // Unbuffered, so that a short write (file size limit, full disk) shows in the
  // count; buffered, Qt commits the cut file as a success.
  QSaveFile file(m_path);
  bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  // A write may take only part of the data, so the loop continues from what was taken; zero or -1
  // ends it as a failure. Empty data skips the loop and commits an empty file.
  for (qint64 done = 0; written && done < data.size();)
  {
    const qint64 n = file.write(data.constData() + done, data.size() - done);
    written = n > 0;
    done += n;
  }
  if (!written || file.size() != data.size() || !file.commit())
  {
    *error = tr("The file \"%1\" cannot be written: %2").arg(m_path, file.errorString());
    // The message is built first because cancelling sets an error text of its own.
    file.cancelWriting();
    return false;
  }
  m_text = text;
  return true;
}

bool kvnTextDocument::applyScript(const QString& script, QString& text, QString* error)
{
  // Commands work on this copy, each on the result of the one before; text is assigned only after
  // the last has succeeded.
  QString result = text;
  const QStringList lines = script.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i)
  {
    QString line = lines.at(i);
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    if (line.trimmed().isEmpty())
      continue;
    const auto fail = [&](const QString& why) {
      *error = tr("Script line %1 (\"%2\"): %3").arg(i + 1).arg(line, why);
      return false;
    };

    int pos = 0;
    QString field;
    if (line.startsWith(QLatin1String("append:")) || line.startsWith(QLatin1String("prepend:")) ||
        line.startsWith(QLatin1String("set:")))
    {
      const int colon = line.indexOf(QLatin1Char(':'));
      const QString command = line.left(colon);
      pos = colon + 1;
      readField(line, pos, QChar(), field);
      if (command == QLatin1String("append"))
        result.append(field);
      else if (command == QLatin1String("prepend"))
        result.prepend(field);
      else
        result = field;
    }
    else if (line.size() >= 2 && line.at(0) == QLatin1Char('s') && !line.at(1).isLetterOrNumber() &&
             line.at(1) != QLatin1Char('\\') && !line.at(1).isSpace())
    {
      const QChar delimiter = line.at(1);
      pos = 2;
      QString find, replacement;
      // Nothing may follow the closing delimiter, so "s/a/b/g" is refused too.
      if (!readField(line, pos, delimiter, find) || !readField(line, pos, delimiter, replacement) ||
          pos != line.size())
        return fail(tr("a replacement is written s/FIND/REPLACEMENT/"));
      // An empty string counts as contained in any text, so the check below would let it through.
      if (find.isEmpty())
        return fail(tr("the text to find is empty"));
      if (!result.contains(find))
        return fail(tr("\"%1\" does not occur in the text").arg(find));
      result.replace(find, replacement);
    }
    else
      return fail(tr("unknown command; use append:, prepend:, set: or s/FIND/REPLACEMENT/"));
  }
  text = result;
  return true;
}
