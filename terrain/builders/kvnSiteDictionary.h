#ifndef KVN_SITE_DICTIONARY_H
#define KVN_SITE_DICTIONARY_H

// The lengths of a site object's parameters in its parameters dictionary,
// each under its key as a table gives them.
#include <QMap>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

template <class Params>
struct kvnDictionaryLength
{
  const char* key;
  double Params::*field;
};

// Every length of the table into the dictionary.
template <class Params, std::size_t N>
void kvnPutDictionaryLengths(QMap<QString, QVariant>& dictionary, const Params& params,
                             const kvnDictionaryLength<Params> (&table)[N])
{
  for (const kvnDictionaryLength<Params>& length : table)
    dictionary.insert(QString::fromLatin1(length.key), params.*length.field);
}

// The dictionary anew: "EntityType" = type and the values by name.
inline const QMap<QString, QVariant>& kvnFillDictionary(QMap<QString, QVariant>& dictionary, const char* type,
                                                        std::initializer_list<std::pair<const char*, QVariant>> values)
{
  dictionary.clear();
  dictionary.insert(QStringLiteral("EntityType"), QString::fromLatin1(type));
  for (const auto& value : values)
    dictionary.insert(QString::fromLatin1(value.first), value.second);
  return dictionary;
}

// The dictionary's value under key into field when it is a finite number:
// false, the field kept, when it is missing or no such number.
inline bool kvnTakeDictionaryDistance(const QMap<QString, QVariant>& dictionary, const char* key, double& field)
{
  const auto it = dictionary.constFind(QLatin1String(key));
  if (it == dictionary.constEnd())
    return false;
  bool ok = false;
  const double v = it->toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  field = v;
  return true;
}

// The dictionary's value under key into field when it is a bool, or a text or
// number that reads as one ("true", "false", "1", "0"); else the field stays.
inline void kvnTakeDictionaryFlag(const QMap<QString, QVariant>& dictionary, const char* key, bool& field)
{
  const auto it = dictionary.constFind(QLatin1String(key));
  if (it == dictionary.constEnd() || !it->canConvert<bool>())
    return;
  const QString text = it->toString().trimmed().toLower();
  if (it->type() == QVariant::Bool || text == QLatin1String("true") || text == QLatin1String("false") ||
      text == QLatin1String("1") || text == QLatin1String("0"))
    field = it->toBool();
}

// The lengths of the table that the dictionary holds as finite numbers, into
// the parameters; the others keep their values.
template <class Params, std::size_t N>
void kvnTakeDictionaryDistances(const QMap<QString, QVariant>& dictionary, Params& params,
                                const kvnDictionaryLength<Params> (&table)[N])
{
  for (const kvnDictionaryLength<Params>& length : table)
    kvnTakeDictionaryDistance(dictionary, length.key, params.*length.field);
}

#endif
