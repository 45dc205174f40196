/*
 * Builds the IFC record of a wall part and files its texts. Initialisation generates a GlobalId,
 * creates the property sets of three classes and gives each property the default text of its value
 * type. Writing and reading must keep the same field order, since the fields carry no names; a
 * read replaces the GlobalId and texts and leaves the sets alone.
 */
#include "kvnDbWallIfcData.h"

#include "OdDbFiler.h"
#include "kvnIfcConstMaps.h"

#include <stdexcept>

using namespace kvn::ifc::v4_3_TC1;

OdString wallIfcDefaultValue(const OdString& ifcType)
{
  // Only the first comma splits the text: "A,B,C" yields default(A), a comma and the default
  // looked up for "B,C".
  const int comma = ifcType.find(L',');
  if (comma < 0)
    return getDefaultValueForPSetType(ifcType);
  return getDefaultValueForPSetType(ifcType.left(comma)) + OD_T(",") +
         getDefaultValueForPSetType(ifcType.mid(comma + 1));
}

namespace {

void fillSets(kvnDbWallIfcData::PropertySets& sets, const std::wstring& className)
{
  if (!sets.empty())
    return;
  // at() raises the standard out-of-range error for a class the catalogue lacks.
  const std::vector<std::wstring>& names = ConstMaps::getInstance().getApplicableClasses().at(className);
  for (const std::wstring& name : names)
    sets[name] = createPSet(name);
  for (auto& entry : sets)
  {
    if (!entry.second)
      continue;
    for (auto& prop : entry.second->getProps())
      prop.second.value = wallIfcDefaultValue(prop.second.ifcType);
  }
}

} // namespace

void initWallIfcData(kvnDbWallIfcData& record, const std::vector<std::wstring>& classNames,
                     const OdAnsiString& predefinedType)
{
  // Tested before the record is touched, so a short list changes nothing. An unknown class name
  // throws later, from fillSets, when the GlobalId is already new.
  if (classNames.size() < 3)
    throw std::out_of_range("invalid unordered_map<K, T> key");
  record.globalId = OdAnsiString(OdDAI::CompressedGUID::generate().text());
  fillSets(record.classPropertySets, classNames[0]);
  fillSets(record.elementPropertySets, classNames[1]);
  fillSets(record.productPropertySets, classNames[2]);
  record.predefinedType = predefinedType;
}

void writeWallIfcData(const kvnDbWallIfcData& record, OdDbDwgFiler* filer)
{
  filer->wrInt32(kvnDbWallIfcData::kRecordMark);
  filer->wrString(OdString(record.globalId.c_str()));
  filer->wrString(record.name);
  filer->wrString(record.description);
  filer->wrString(record.objectType);
  filer->wrString(record.tag);
}

void readWallIfcData(kvnDbWallIfcData& record, OdDbDwgFiler* filer)
{
  filer->rdInt32();
  record.globalId = OdAnsiString(filer->rdString());
  record.name = filer->rdString();
  record.description = filer->rdString();
  record.objectType = filer->rdString();
  record.tag = filer->rdString();
}
