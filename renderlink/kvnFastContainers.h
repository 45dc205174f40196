#ifndef KVN_FAST_CONTAINERS_H
#define KVN_FAST_CONTAINERS_H

// A hash set of unique values and a hash map: value types with implicit
// sharing, iterated in no particular order.
#include <QHash>
#include <QSet>

template <typename T> class kvnFastList : public QSet<T>
{
public:
  using QSet<T>::QSet;
};
template <typename K, typename V> class kvnFastMap : public QHash<K, V>
{
public:
  using QHash<K, V>::QHash;
};

#endif
