#ifndef OD_DAI_OBJECT_ID_H
#define OD_DAI_OBJECT_ID_H

// The id of an instance in an IFC model: null, or the instance's place in its
// model, stable for the instance's life (also as an opaque OdDbStub*).
#include "OdArray.h"
#include "OdRxValue.h"
#include "OdSmartPtr.h"

#include <cstdint>
#include <functional>

class OdDbStub;

namespace OdDAI
{
class ApplicationInstance;
class Model;
namespace detail
{
struct Record;
}
} // namespace OdDAI

class OdDAIObjectId
{
public:
  static const OdDAIObjectId kNull;

  OdDAIObjectId() = default;
  // The id behind an opaque pointer that getNested (or the conversion) gave.
  explicit OdDAIObjectId(OdDbStub* stub) : m_record(reinterpret_cast<OdDAI::detail::Record*>(stub)) {}
  explicit OdDAIObjectId(OdDAI::detail::Record* record) : m_record(record) {}

  bool isNull() const { return m_record == nullptr; }
  // Not null and its instance not deleted.
  bool isValid() const;
  bool isErased() const;
  OdDbStub* getNested() const { return reinterpret_cast<OdDbStub*>(m_record); }
  operator OdDbStub*() const { return getNested(); }
  // The instance number ("#n" of the file), 0 for a null id.
  std::uint64_t getHandle() const;
  // The instance, or null for a null or erased id.
  OdSmartPtr<OdDAI::ApplicationInstance> openObject() const;
  OdDAI::Model* owningModel() const;

  bool operator==(const OdDAIObjectId& o) const { return m_record == o.m_record; }
  bool operator!=(const OdDAIObjectId& o) const { return m_record != o.m_record; }
  bool operator<(const OdDAIObjectId& o) const { return std::less<const void*>()(m_record, o.m_record); }

  OdDAI::detail::Record* record() const { return m_record; }

private:
  OdDAI::detail::Record* m_record = nullptr;
};

typedef OdArray<OdDAIObjectId> OdDAIObjectIds;

namespace std
{
template <> struct hash<OdDAIObjectId>
{
  size_t operator()(const OdDAIObjectId& id) const { return std::hash<const void*>()(id.record()); }
};
} // namespace std

// IFC values in OdRxValue: ids as "#n".
template <> struct OdRxValueBoxTraits<OdDAIObjectId>
{
  static const int kind = 9;
  static bool toString(const OdDAIObjectId& id, OdString& out);
};
template <> struct OdRxValueBoxTraits<OdDAIObjectIds>
{
  static const int kind = 12;
  static bool toString(const OdDAIObjectIds& ids, OdString& out);
};

#endif
