#ifndef KVN_SITE_DICTIONARY_H
#define KVN_SITE_DICTIONARY_H

// The lengths of a site object's parameters in its parameters dictionary,
// each under its key as a table gives them.
#include <QMap>
#include <QString>
#include <QVariant>

#include <cstddef>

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

// The lengths of the table that the dictionary holds, into the parameters;
// the others keep their values.
template <class Params, std::size_t N>
void kvnTakeDictionaryLengths(const QMap<QString, QVariant>& dictionary, Params& params,
                              const kvnDictionaryLength<Params> (&table)[N])
{
  for (const kvnDictionaryLength<Params>& length : table)
  {
    const auto it = dictionary.constFind(QString::fromLatin1(length.key));
    if (it != dictionary.constEnd())
      params.*length.field = it->toDouble();
  }
}

#endif
