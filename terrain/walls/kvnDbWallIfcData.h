#ifndef KVN_DB_WALL_IFC_DATA_H
#define KVN_DB_WALL_IFC_DATA_H

// The IFC identity of one part of a garden wall (the body, an IfcWall, or the
// coping, an IfcCovering): its GlobalId, the four attribute texts, the
// predefined type and the property sets that apply to its class, to IfcElement
// and to IfcProduct. Filed as Int32 442558006, the GlobalId's 22-character
// text, name, description, object type and tag; the reader skips the Int32.
// The predefined type, the sets and their flags and values are made anew with
// every wall object and never filed.
#include "OdDAI.h"
#include "OdResult.h"
#include "OdString.h"
#include "kvnIfcRecords.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class OdDbDwgFiler;
struct kvnWallIfcPanels;

struct kvnDbWallIfcData
{
  typedef std::map<std::wstring, std::unique_ptr<kvn::ifc::v4_3_TC1::DwgSerializableProps>> PropertySets;
  static const OdInt32 kRecordMark = 442558006;

  OdDAI::CompressedGUID globalId;
  OdString name;
  OdString description;
  OdString objectType;
  OdString tag;
  OdAnsiString predefinedType;
  PropertySets classPropertySets;
  PropertySets elementPropertySets;
  PropertySets productPropertySets;
  // The part's BIM data panels while a page shows them (kvnWallIfcPanels.h);
  // state of the object, never filed or copied.
  mutable std::shared_ptr<kvnWallIfcPanels> panels;
};

// A new GlobalId, the sets of the three lower-case class names (class, element,
// product) with the defaults of their value types, and the predefined type. A
// map that already holds sets is left as it is. A class name the catalogue
// lacks throws std::out_of_range.
void initWallIfcData(kvnDbWallIfcData& record, const std::vector<std::wstring>& classNames,
                     const OdAnsiString& predefinedType);
void writeWallIfcData(const kvnDbWallIfcData& record, OdDbDwgFiler* filer);
void readWallIfcData(kvnDbWallIfcData& record, OdDbDwgFiler* filer);

// Each enabled set of the map, in map order, as an IfcPropertySet (new
// GlobalId) of its single-value properties with their typed values, related
// to the object by an IfcRelDefinesByProperties: eOk; eNullPtr for no model;
// eNullObjectId when an append fails, with what the call appended taken out.
OdResult writeIfcPropertySets(const kvnDbWallIfcData::PropertySets& sets, OdDAI::Model* model,
                              const OdDAIObjectId& objectId);

// The default text of a value type; a pair "A,B" gets "default(A),default(B)".
OdString wallIfcDefaultValue(const OdString& ifcType);

#endif
