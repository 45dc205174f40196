#include "kvnOptionKeys.h"

#include <QCoreApplication>

namespace kvn {
namespace utils {
namespace prop {

OdString makeScopeKey(const OdString& scopeName)
{
  return OdString::fromQString(QLatin1Char('#') + scopeName.toQString().trimmed().toLower() + QLatin1Char('#'));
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
  QString key = open < 0 ? last : last.left(open);
  const int count = key.count(prefix);
  if (count != 1)
    return none;
  key.remove(prefix);
  if (open < 0)
    return ParsedKey{OdString::fromQString(key), std::nullopt};
  const QString rest = last.mid(open + 1);
  const int close = rest.lastIndexOf(QLatin1Char(']'));
  if (close < 0)
    return none;
  ParsedKey parsed{OdString::fromQString(key), std::nullopt};
  bool ok = false;
  const unsigned index = rest.left(close).toUInt(&ok, 10);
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

} // namespace prop
} // namespace utils
} // namespace kvn
