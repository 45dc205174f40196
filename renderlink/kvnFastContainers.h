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

// The set a map of sets holds under the key; an empty one, shared and never
// changed, when it holds none.
template <typename K, typename T>
const kvnFastList<T>& kvnSetAt(const kvnFastMap<K, kvnFastList<T>>& map, const K& key)
{
  static const kvnFastList<T> empty;
  const auto found = map.constFind(key);
  return found == map.constEnd() ? empty : found.value();
}

#endif
