// A colour book file (".cbk") as the colour selector reads it: a book read
// has a name and colours with names, each unique; a refused one says where.
#include "kvnFuzzBodies.h"

#include "ColorBookManager.h"

#include <QSet>

int kvnFuzzColorBook(const uint8_t* data, size_t size)
{
  using z3uUi::CadComponents::ColorBook;
  using z3uUi::CadComponents::ColorBookEntry;
  using z3uUi::CadComponents::ColorBookManager;
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  ColorBook book;
  QString error;
  if (!ColorBookManager::parseBook(bytes, &book, &error))
  {
    if (error.isEmpty())
      kvnFuzzFail("a refused book without a message");
    return 0;
  }
  if (book.name.trimmed().isEmpty() || book.name.contains(QLatin1Char('$')) || book.colors.isEmpty())
    kvnFuzzFail("a book read without a name or colours");
  QSet<QString> names;
  for (const ColorBookEntry& entry : book.colors)
  {
    if (entry.name.isEmpty() || entry.name.contains(QLatin1Char('$')) || !entry.rgb.isValid())
      kvnFuzzFail("a colour read without a name or a valid value");
    names.insert(entry.name.toCaseFolded());
  }
  if (names.size() != book.colors.size())
    kvnFuzzFail("two colours of one name");
  return 0;
}
