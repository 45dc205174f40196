#ifndef Z3UUI_COLORBOOKMANAGER_H
#define Z3UUI_COLORBOOKMANAGER_H

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

namespace z3uUi {
namespace CadComponents {

struct ColorBookEntry
{
  QString name;
  QColor rgb;
};

struct ColorBook
{
  QString name;
  QString filePath;
  QVector<ColorBookEntry> colors;   // in file order
};

// The colour books offered by the colour selector, read from one folder
// (normally "ColorBooks" under the configuration folder, else beside the program).
//
// Book files end in ".cbk": UTF-8 text, one statement a line, blank lines and
// lines starting with '#' ignored:
//
//   Z3U-COLORBOOK 1                  first statement: magic and format version
//   BOOK Pastel Tones                the book's name, once, before any colour
//   COLOR 220 40 30 Warm Red         red, green, blue (0..255), then the colour name
//
// Names are trimmed, must not be empty and must not contain '$' (the dictionary
// key of a colour is "book$name"); colour names are unique in a book (ignoring
// case) and a book has at least one colour. A file that breaks any of this is
// skipped as a whole with a message naming the file and line; the other books
// still load. A book whose name an earlier file (in file-name order) already
// used is skipped the same way.
class ColorBookManager
{
public:
  ColorBookManager() = default;

  // The manager the colour selector reads.
  static ColorBookManager& instance();
  // "ColorBooks" under the application's configuration folder when it exists,
  // else "ColorBooks" in the application's folder.
  static QString defaultFolder();

  // Replaces the books by those of the folder. Returns false when the folder
  // cannot be read or any file was skipped; errors() tells which and why.
  bool setColorBooksFolder(const QString& folder);
  QString colorBooksFolder() const { return m_folder; }

  const QVector<ColorBook>& books() const { return m_books; }
  const ColorBook* findBook(const QString& name) const;
  // A colour by its dictionary key "book$name"; false when no book has it.
  bool findColor(const QString& dictionaryKey, QColor* rgb) const;
  // Messages of the last load: one per skipped file.
  QStringList errors() const { return m_errors; }

  // Reads one book from text; on failure returns false with "line n: reason".
  static bool parseBook(const QByteArray& content, ColorBook* book, QString* error);

private:
  QString m_folder;
  QVector<ColorBook> m_books;
  QStringList m_errors;
};

} // namespace CadComponents
} // namespace z3uUi

#endif
