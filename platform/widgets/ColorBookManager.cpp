/*
 * Loads colour books from one folder into memory and finds colours by their "book$name" key. A
 * load passes the bytes of each listed file to the parser and keeps the resulting book only when
 * parsing succeeded and no earlier file took its name. Lookups walk the loaded list ignoring case,
 * so duplicates are detected ignoring case too. Loading has to come first: a new manager has no
 * books, and each load discards the previous ones.
 */
#include "ColorBookManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QtDebug>

namespace z3uUi {
namespace CadComponents {

namespace {
// Tested before a file is opened, because the loader reads it into memory in one go. The limit is
// 4194304 bytes, and a file of exactly that size still loads.
const qint64 kMaxBookFileSize = 4 * 1024 * 1024;
const char* kMagic = "Z3U-COLORBOOK";

bool validName(const QString& name) { return !name.isEmpty() && !name.contains(QLatin1Char('$')); }

// Splits "WORD rest" into the keyword and the trimmed rest.
void splitStatement(const QString& line, QString* keyword, QString* rest)
{
  const int space = line.indexOf(QRegExp(QStringLiteral("\\s")));
  *keyword = space < 0 ? line : line.left(space);
  *rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
}
} // namespace

// Created on the first call and shared from then on. It starts empty, so setColorBooksFolder has
// to run on it before a lookup can succeed.
ColorBookManager& ColorBookManager::instance()
{
  static ColorBookManager manager;
  return manager;
}

QString ColorBookManager::defaultFolder()
{
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (!config.isEmpty()) {
    const QString folder = QDir(config).filePath(QStringLiteral("ColorBooks"));
    if (QFileInfo(folder).isDir())
      return folder;
  }
  // Returned without checking that it exists; setColorBooksFolder reports a missing folder.
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ColorBooks"));
}

bool ColorBookManager::parseBook(const QByteArray& content, ColorBook* book, QString* error)
{
  auto fail = [error](int line, const QString& why) {
    if (error)
      *error = QCoreApplication::translate("z3uUi", "line %1: %2").arg(line).arg(why);
    return false;
  };
  // Filled locally and copied to *book only at the end, so a failed parse leaves the caller's book
  // unchanged.
  ColorBook result;
  bool haveMagic = false;
  QSet<QString> seen;
  const QList<QByteArray> lines = content.split('\n');
  for (int n = 0; n < lines.size(); ++n) {
    const int lineNo = n + 1;
    const QString line = QString::fromUtf8(lines[n]).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    QString keyword, rest;
    splitStatement(line, &keyword, &rest);
    if (!haveMagic) {
      if (keyword != QLatin1String(kMagic))
        return fail(lineNo, QCoreApplication::translate("z3uUi", "not a colour book (expected \"%1 1\")").arg(QLatin1String(kMagic)));
      if (rest != QLatin1String("1"))
        return fail(lineNo, QCoreApplication::translate("z3uUi", "unsupported format version \"%1\"").arg(rest));
      haveMagic = true;
    } else if (keyword == QLatin1String("BOOK")) {
      if (!result.name.isEmpty())
        return fail(lineNo, QCoreApplication::translate("z3uUi", "the book is named twice"));
      if (!validName(rest))
        return fail(lineNo, QCoreApplication::translate("z3uUi", "invalid book name \"%1\"").arg(rest));
      result.name = rest;
    } else if (keyword == QLatin1String("COLOR")) {
      if (result.name.isEmpty())
        return fail(lineNo, QCoreApplication::translate("z3uUi", "a colour before the book's name"));
      // Any run of blanks separates parts, and the name is joined again from the fourth part on.
      // "220 40 30 Warm Red" gives five parts and the name "Warm Red"; several blanks inside a
      // colour name shrink to one.
      const QStringList parts = rest.split(QRegExp(QStringLiteral("\\s+")));
      if (parts.size() < 4)
        return fail(lineNo, QCoreApplication::translate("z3uUi", "expected red, green, blue and a name"));
      int rgb[3];
      for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
          return fail(lineNo, QCoreApplication::translate("z3uUi", "colour component \"%1\" is not a number from 0 to 255").arg(parts[i]));
      }
      const QString name = QStringList(parts.mid(3)).join(QLatin1Char(' '));
      if (!validName(name))
        return fail(lineNo, QCoreApplication::translate("z3uUi", "invalid colour name \"%1\"").arg(name));
      if (seen.contains(name.toCaseFolded()))
        return fail(lineNo, QCoreApplication::translate("z3uUi", "colour \"%1\" appears twice").arg(name));
      seen.insert(name.toCaseFolded());
      result.colors.append({name, QColor(rgb[0], rgb[1], rgb[2])});
    } else {
      return fail(lineNo, QCoreApplication::translate("z3uUi", "unknown statement \"%1\"").arg(keyword));
    }
  }
  if (!haveMagic)
    return fail(lines.size(), QCoreApplication::translate("z3uUi", "the file is empty"));
  if (result.name.isEmpty())
    return fail(lines.size(), QCoreApplication::translate("z3uUi", "the book has no name"));
  if (result.colors.isEmpty())
    return fail(lines.size(), QCoreApplication::translate("z3uUi", "the book has no colours"));
  if (book)
    *book = result;
  return true;
}

bool ColorBookManager::setColorBooksFolder(const QString& folder)
{
  // The old books go before the folder is tested, so a missing folder leaves the manager empty.
  // Pointers obtained from findBook must not be used after this call.
  m_folder = folder;
  m_books.clear();
  m_errors.clear();
  const QDir dir(folder);
  if (!dir.exists()) {
    m_errors << QCoreApplication::translate("z3uUi", "Colour book folder \"%1\" does not exist.").arg(folder);
    return false;
  }
  // Sorting by name decides which of two books with the same name is kept: the one whose file
  // comes first.
  const QFileInfoList files =
    dir.entryInfoList({QStringLiteral("*.cbk")}, QDir::Files | QDir::Readable, QDir::Name);
  QSet<QString> names;
  for (const QFileInfo& info : files) {
    QString why;
    ColorBook book;
    if (info.size() > kMaxBookFileSize) {
      why = QCoreApplication::translate("z3uUi", "the file is larger than %1 bytes").arg(kMaxBookFileSize);
    } else {
      QFile file(info.filePath());
      if (!file.open(QIODevice::ReadOnly))
        why = file.errorString();
      else if (parseBook(file.readAll(), &book, &why) && names.contains(book.name.toCaseFolded()))
        why = QCoreApplication::translate("z3uUi", "a book named \"%1\" is already loaded").arg(book.name);
    }
    // An empty reason means the book was read and its name is free; each failure above fills it.
    if (!why.isEmpty()) {
      const QString message =
        QCoreApplication::translate("z3uUi", "Colour book \"%1\" skipped: %2").arg(info.filePath(), why);
      qWarning().noquote() << message;
      m_errors << message;
      continue;
    }
    book.filePath = info.filePath();
    names.insert(book.name.toCaseFolded());
    m_books.append(book);
  }
  return m_errors.isEmpty();
}

// The pointer refers to an element of m_books, so it lasts only until the next load.
const ColorBook* ColorBookManager::findBook(const QString& name) const
{
  for (const ColorBook& book : m_books)
    if (book.name.compare(name, Qt::CaseInsensitive) == 0)
      return &book;
  return nullptr;
}

bool ColorBookManager::findColor(const QString& dictionaryKey, QColor* rgb) const
{
  // The first '$' is enough because parsed names cannot contain one. "Pastel Tones$Warm Red"
  // splits at position 12 into the book "Pastel Tones" and the colour "Warm Red". When nothing
  // matches, *rgb is left untouched.
  const int dollar = dictionaryKey.indexOf(QLatin1Char('$'));
  if (dollar < 0)
    return false;
  const ColorBook* book = findBook(dictionaryKey.left(dollar));
  if (!book)
    return false;
  const QString colorName = dictionaryKey.mid(dollar + 1);
  for (const ColorBookEntry& entry : book->colors) {
    if (entry.name.compare(colorName, Qt::CaseInsensitive) == 0) {
      if (rgb)
        *rgb = entry.rgb;
      return true;
    }
  }
  return false;
}

} // namespace CadComponents
} // namespace z3uUi
