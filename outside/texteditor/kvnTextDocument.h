#ifndef KVN_TEXT_DOCUMENT_H
#define KVN_TEXT_DOCUMENT_H

// The file the text editor edits: read as text (UTF-8, else Latin-1, so every
// byte comes back as it was), with its line endings and byte order mark
// remembered and written back the same way. Files that are not text (PDF,
// office and zip files, anything with NUL bytes) and files without write
// permission are opened read-only and never written. Saving goes through
// QSaveFile, so a failed save leaves the old file as it was.
#include <QString>

class kvnTextDocument
{
public:
  // False with a message when the file is missing, not a file or unreadable.
  bool load(const QString& path, QString* error);

  const QString& path() const { return m_path; }
  // The text with "\n" line ends.
  const QString& text() const { return m_text; }
  bool isReadOnly() const { return !m_readOnlyReason.isEmpty(); }
  // Why the file cannot be written back (empty when it can).
  const QString& readOnlyReason() const { return m_readOnlyReason; }

  // Writes text in the file's encoding and line endings; the old file is
  // replaced only when the new one is complete. False with a message when the
  // document is read-only, the text does not fit the file's encoding, or the
  // file cannot be written.
  bool save(const QString& text, QString* error);

  // Applies a scripted edit to text, all or nothing. One command a line:
  //   append:TEXT   prepend:TEXT   set:TEXT
  //   s/FIND/REPLACEMENT/   (any delimiter after "s"; every occurrence; FIND must occur)
  // In TEXT, FIND and REPLACEMENT "\n", "\t", "\\" and a backslash before the
  // delimiter are escapes. Empty lines are skipped. False with a message
  // (text unchanged) for an unknown command or a FIND that does not occur.
  static bool applyScript(const QString& script, QString& text, QString* error);

private:
  enum class Encoding { Utf8, Latin1 };

  QString m_path;
  QString m_text;
  QString m_readOnlyReason;
  Encoding m_encoding = Encoding::Utf8;
  bool m_crlf = false;
  bool m_bom = false;
};

#endif
