/*
 * Builds property keys by joining head, name and index, and takes them apart by searching for the
 * same head. The forms without a prefix argument delegate to those with one, passing the
 * process-wide prefix, so both give the same result for equal prefixes. Parsing needs the letter
 * and prefix the key was built with.
 */
#include "kvnIndexedPropKeys.h"

#include <QString>

namespace {

OdString& currentPrefix()
{
  static OdString prefix;
  return prefix;
}

} // namespace

int setPropKeyPrefix(const OdString& prefix)
{
  currentPrefix() = prefix;
  return 0;
}

const OdString& propKeyPrefix()
{
  return currentPrefix();
}

OdString makePropKey(const OdString& prefix, const OdString& name, OdChar letter)
{
  return OdString::fromQString(QStringLiteral("##") + QChar(char16_t(letter)) + prefix.toQString() + name.toQString());
}

OdString makeIndexedPropKey(const OdString& prefix, const OdString& name, OdChar letter, int index)
{
  return OdString::fromQString(makePropKey(prefix, name, letter).toQString() + QLatin1Char('.') +
                               QString::number(index));
}

// The text after the head up to the next "/"; false without the head.
static bool nameAfterHead(const OdString& prefix, const OdString& key, OdChar letter, QString& name)
{
  const QString text = key.toQString();
  const QString head = QStringLiteral("##") + QChar(char16_t(letter)) + prefix.toQString();
  // The key may be a longer path: in "A/##0MUICScale_X.2/B" the head is found at 2, the rest is
  // "Scale_X.2/B", and the slash cuts it to "Scale_X.2".
  const int at = text.indexOf(head);
  if (at < 0)
    return false;
  name = text.mid(at + head.size());
  const int slash = name.indexOf(QLatin1Char('/'));
  if (slash >= 0)
    name.truncate(slash);
  return true;
}

OdString parseIndexedPropKey(const OdString& prefix, const OdString& key, OdChar letter, int& index)
{
  QString name;
  if (!nameAfterHead(prefix, key, letter, name))
    return OdString();
  const int dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0)
  {
    bool ok = false;
    // All the text after the first "." must be a number: "Scale_X.2" gives 2, "Scale_X.1.2" gives
    // 0.
    const int number = name.mid(dot + 1).toInt(&ok);
    index = ok ? number : 0;
    name.truncate(dot);
  }
  return OdString::fromQString(name);
}

OdString makeIndexedPropKey(const OdString& name, OdChar letter, int index)
{
  return makeIndexedPropKey(currentPrefix(), name, letter, index);
}

OdString parseIndexedPropKey(const OdString& key, OdChar letter, int& index)
{
  return parseIndexedPropKey(currentPrefix(), key, letter, index);
}

OdString parsePropKey(const OdString& prefix, const OdString& key, OdChar letter)
{
  int ignored = 0;
  return parseIndexedPropKey(prefix, key, letter, ignored);
}

OdString makePropKey(const OdString& name, OdChar letter)
{
  return makePropKey(currentPrefix(), name, letter);
}

OdString parsePropKey(const OdString& key, OdChar letter)
{
  return parsePropKey(currentPrefix(), key, letter);
}
