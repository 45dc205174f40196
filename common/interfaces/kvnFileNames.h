#ifndef KVN_FILE_NAMES_H
#define KVN_FILE_NAMES_H

// File-name rules several deliverables share: the free name in a folder and
// a name made safe for the file system.
#include <QString>
#include <QStringList>

// The name itself when neither the folder nor the taken list holds it
// (compared case-sensitively); otherwise the name with a number after an
// underscore counted up ("Plan.dwg" -> "Plan_1.dwg", "Plan_7.dwg" ->
// "Plan_8.dwg", "Site_A.dwg" -> "Site_A_1.dwg").
QString uniqueFileName(const QString& fileName, const QString& folder, const QStringList& taken = QStringList());

// A typed file name placed: a name without a folder or a relative path
// ("Garden2", "plans/Site") lies in folder, an absolute path stays where it
// is; the suffix (".kvnPrj") is added when the name does not end with it in
// any letter case. Empty for an empty name, or for a relative name without a folder.
QString kvnPlacedFileName(const QString& typed, const QString& folder, const QString& suffix);

// Each of < > \ / " : ; ? , * | = ` and each control character replaced by
// "_"; nothing else changes.
QString toValidFileName(const QString& text);

// Whether a text holds a control character (below U+0020, or U+007F): no
// name of a file the program writes may.
bool kvnHoldsControlCharacter(const QString& text);
// The text with each control character but line feed and tab spelt "\xNN",
// as a console or a terminal may show it.
QString kvnEscapedControls(const QString& text);

// The spellings of other callers.
inline QString uniqueFileNameInFolder(const QString& fileName, const QString& folder,
                                      const QStringList& reserved = QStringList())
{
  return uniqueFileName(fileName, folder, reserved);
}
inline QString makeUniqueFileName(const QString& fileName, const QString& folder,
                                  const QStringList& reserved = QStringList())
{
  return uniqueFileName(fileName, folder, reserved);
}
// The free name of a file in a folder, to be joined with the folder by the
// caller: the name itself when unused, else with a number after its last "_"
// counted up, "_1" appended when that part is no number.
inline QString freeFileName(const QString& fileName, const QString& folder, const QStringList& taken = QStringList())
{
  return uniqueFileName(fileName, folder, taken);
}
inline QString sanitizeFileName(const QString& text) { return toValidFileName(text); }

#endif
