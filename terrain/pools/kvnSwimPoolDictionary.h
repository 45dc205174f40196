#ifndef KVN_SWIM_POOL_DICTIONARY_H
#define KVN_SWIM_POOL_DICTIONARY_H

// The pool's parameters as a dictionary of names to values, and taken back
// from one.
#include "kvnSwimPoolRecords.h"

#include <QMap>
#include <QString>
#include <QVariant>

class kvnSwimPoolDictionary
{
public:
  // The record's published values; the dictionary is kept here and refilled
  // by each call.
  const QMap<QString, QVariant>& of(const SSwimPoolParameters& params) const;
  // The dictionary's lengths are stored as given (no unit conversion, no
  // range check), but for a value that is no finite number, which leaves its
  // field.
  static void take(const QMap<QString, QVariant>& dictionary, SSwimPoolParameters& params);

private:
  mutable QMap<QString, QVariant> m_values;
};

#endif
