#ifndef OD_DB_DIM_STYLE_OVERRIDES_H
#define OD_DB_DIM_STYLE_OVERRIDES_H

// Dimension style overrides kept in an object's extended data.
//
// The "ACAD" application holds the list
//   1001 "ACAD", [other items], 1000 "DSTYLE", 1002 "{",
//     1070 <group code>, <value>, ... 1002 "}", [other items]
// where each value has the kind of its variable: 1070 16-bit integers,
// switches, lineweights and colour indexes, 1040 reals, 1000 texts, 1005
// handles of records (blocks, text styles, linetypes). Items of "ACAD"
// outside the list are kept. DIMTALN is not in the list: it is kept as the
// application "ACAD_DSTYLE_DIMTALN" with 1070 392, 1070 <0|1>.
// The writers register the application in the object's database when it is
// missing. Group codes are those of the dimension style record (OdDbDimVars).
#include "OdArray.h"
#include "OdResBuf.h"

class OdDbObject;

struct OdDbDimStyleOverride
{
  OdInt16 groupCode = 0;
  OdResBufPtr value;  // the value item (1070, 1040, 1000 or 1005)
};
typedef OdArray<OdDbDimStyleOverride> OdDbDimStyleOverrideArray;

// The overrides of the DSTYLE list in their order; empty when there is none.
OdDbDimStyleOverrideArray oddbGetDimStyleOverrides(const OdDbObject* pObj);
// The value item of one override, or null.
OdResBufPtr oddbGetDimStyleOverride(const OdDbObject* pObj, int groupCode);
// Sets one override (replacing its value in place, or appending it). The
// value is converted to the item kind of the variable (an integer for a
// 16-bit variable, a double for a real, a text, an object id or handle for a
// record); a value that does not fit, or a group code that is no dimension
// variable, throws OdError(eInvalidInput) and changes nothing. The object
// must be open for write.
void oddbSetDimStyleOverride(OdDbObject* pObj, int groupCode, const OdResBuf* pValue);
void oddbSetDimStyleOverrideInt16(OdDbObject* pObj, int groupCode, OdInt16 value);
void oddbSetDimStyleOverrideDouble(OdDbObject* pObj, int groupCode, double value);
void oddbSetDimStyleOverrideString(OdDbObject* pObj, int groupCode, const OdString& value);
void oddbSetDimStyleOverrideObjectId(OdDbObject* pObj, int groupCode, const OdDbObjectId& value);
// Removes one override; false when it was not there. The DSTYLE list goes
// when its last override goes (and "ACAD" when nothing else is left).
bool oddbRemoveDimStyleOverride(OdDbObject* pObj, int groupCode);
// Replaces the whole list (an empty array removes it).
void oddbSetDimStyleOverrides(OdDbObject* pObj, const OdDbDimStyleOverrideArray& overrides);

// The DIMTALN override.
bool oddbGetDimTalnOverride(const OdDbObject* pObj, bool& value);
void oddbSetDimTalnOverride(OdDbObject* pObj, bool value);
// False when there was none.
bool oddbRemoveDimTalnOverride(OdDbObject* pObj);

#endif
