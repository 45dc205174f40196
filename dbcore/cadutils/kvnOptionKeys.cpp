#include "kvnOptionKeys.h"

#include <QCoreApplication>

namespace kvn {
namespace utils {
namespace prop {

OdString makeDialogKeyPrefix(const OdString& name)
{
  return OdString::fromQString(QLatin1Char('#') + name.toQString().trimmed().toLower() + QLatin1Char('#'));
}

OdString makeLowercaseKey(const OdString& scopeKey, const OdString& key)
{
  if (key.isEmpty())
    return OdString();
  return scopeKey + OdString::fromQString(key.toQString().trimmed().toLower());
}

OdString makeIndexedLowercaseKey(const OdString& scopeKey, const OdString& key, int index)
{
  if (key.isEmpty())
    return OdString();
  return makeLowercaseKey(scopeKey, key) + OdString::fromQString(QStringLiteral("[%1]").arg(index));
}

ParsedKey parsePropertyKey(const OdString& scopeKey, const OdString& path)
{
  ParsedKey none;
  const QString prefix = scopeKey.toQString();
  if (path.isEmpty() || prefix.isEmpty())
    return none;
  QString last = path.toQString().trimmed().toLower();
  last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
  const int open = last.lastIndexOf(QLatin1Char('['));
  const int close = last.lastIndexOf(QLatin1Char(']'));
  // A bracket left open names no property of the source.
  if (open >= 0 && close < open)
    return none;
  QString key = open < 0 ? last : last.left(open);
  if (key.count(prefix) != 1)
    return none;
  key.remove(prefix);
  ParsedKey parsed{OdString::fromQString(key), std::nullopt};
  if (open < 0)
    return parsed;
  bool ok = false;
  const unsigned index = last.mid(open + 1, close - open - 1).toUInt(&ok, 10);
  if (ok)
    parsed.index = index;
  return parsed;
}

QString OptionText::text() const
{
  return isEmpty() ? QString() : QCoreApplication::translate("QObject", m_source);
}

OdString OptionText::odText() const { return OdString::fromQString(text()); }

OptionItem::OptionItem(const OdString& scopeKey, const char* key, OptionText label, const char* image,
                       OptionText comment)
  : key(key), path(makeLowercaseKey(scopeKey, OdString(key))), label(label), image(image), comment(comment)
{
}

GridItem::GridItem(const OdString& scopeKey, const char* key, OptionText label)
  : key(key), label(label), scopeKey(scopeKey)
{
}

OptionKeyTable::OptionKeyTable(const OdChar* name, std::initializer_list<std::pair<const char*, const char*>> rows)
  : rootKey(makeRootKey(OdString(name))), prefix(rootKey.toQString() + QLatin1Char('/'))
{
  records.reserve(rows.size());
  for (const auto& row : rows)
    records.emplace_back(rootKey, row.first, OptionText(row.second));
}

} // namespace prop
} // namespace utils
} // namespace kvn
