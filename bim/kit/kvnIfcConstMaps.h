#ifndef KVN_IFC_CONST_MAPS_H
#define KVN_IFC_CONST_MAPS_H

// The IFC 4.3 catalogue, built once on first use: the values of each
// enumeration ("PEnum_..."), and the property sets that apply to an IFC class
// ("ifcwall") or to a class with a predefined type ("ifcwall/parapet"). Keys
// match exactly; there is no lookup of its own, so callers use find and
// treat a missing key as an empty list.
#include <QString>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvn {
namespace ifc {
namespace v4_3_TC1 {

class ConstMaps
{
public:
  typedef std::vector<std::pair<std::wstring, QString>> EnumValues;
  typedef std::unordered_map<std::wstring, EnumValues> EnumTypes;
  typedef std::unordered_map<std::wstring, std::vector<std::wstring>> ApplicableClasses;

  // The one catalogue; several threads asking first get the same one.
  static ConstMaps& getInstance();

  const EnumTypes& getEnumTypes() const { return enumTypes; }
  const ApplicableClasses& getApplicableClasses() const { return applicableClasses; }

  ConstMaps(const ConstMaps&) = default;
  ConstMaps(ConstMaps&&) = default;
  ConstMaps& operator=(const ConstMaps&) = default;
  ConstMaps& operator=(ConstMaps&&) = default;
  ~ConstMaps() = default;

  // How often the catalogue was built in this process (once).
  static int buildCount();

private:
  ConstMaps();

  EnumTypes enumTypes;
  ApplicableClasses applicableClasses;
};

} // namespace v4_3_TC1
} // namespace ifc
} // namespace kvn

#endif
