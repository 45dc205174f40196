#ifndef KVN_BIM_AGGREGATES_H
#define KVN_BIM_AGGREGATES_H

// IFC aggregates with their bounds: a list keeps duplicates, a set's owner
// appends an item only once. An upper bound of -2 read as a count sets no limit.
#include "OdaCommon.h"

#include <algorithm>
#include <vector>

namespace kvn
{
namespace bim
{
namespace aggr
{
class IValidate
{
public:
  virtual ~IValidate() = default;
  virtual bool validate() const = 0;
};

template <class T, OdInt64 Lower, OdInt64 Upper>
class List : public IValidate
{
public:
  std::vector<T> items;
  OdInt64 lower = Lower;
  OdInt64 upper = Upper;

  bool validate() const override
  {
    return OdInt64(items.size()) >= lower && OdUInt64(items.size()) <= OdUInt64(Upper);
  }
  size_t size() const { return items.size(); }
  bool empty() const { return items.empty(); }
  const T& operator[](size_t i) const { return items[i]; }
  typename std::vector<T>::const_iterator begin() const { return items.begin(); }
  typename std::vector<T>::const_iterator end() const { return items.end(); }
  void append(const T& item) { items.push_back(item); }
  bool contains(const T& item) const { return std::find(items.begin(), items.end(), item) != items.end(); }
};

template <class T, OdInt64 Lower, OdInt64 Upper>
class Set : public List<T, Lower, Upper>
{
public:
  void insert(const T& item)
  {
    if (!this->contains(item))
      this->append(item);
  }
};
} // namespace aggr
} // namespace bim
} // namespace kvn

#endif
