#ifndef KVN_DIM_OVERRIDE_DATA_H
#define KVN_DIM_OVERRIDE_DATA_H

// A dimension's overrides of its style's variables as the group codes found
// in its extended data: the "ACAD" list 1000 "DSTYLE", 1002 "{", 1070 <code>,
// <value>, ..., 1002 "}", and DIMTALN (392) when it carries the application
// "ACAD_DSTYLE_DIMTALN". Only 1070 items holding a 16-bit number are codes:
// any other item where a code is due ends the list. Also the dimension modes
// of a linear dimension (0 aligned, 1 horizontal, 2 vertical, 3 rotated).
#include "OdArray.h"
#include "OdString.h"

#include <unordered_set>

class OdDbDimension;
class OdDbObject;

namespace kvn {
namespace drafttools {
namespace dimensions {

using DimOverrideSet = std::unordered_set<OdInt16>;

// The empty set for a null object.
DimOverrideSet readDimOverrideSet(const OdDbObject* pDim);
// False for a short name dimVarGroupCodes lacks.
bool isDimVarOverridden(const DimOverrideSet& codes, const OdString& shortName);
// Removes every pair of the variable from the DSTYLE list ("taln": the
// DIMTALN data, whenever the set is not empty); true when extended data was
// written. A list that is not well formed is left as it is.
bool removeDimOverride(const DimOverrideSet& codes, const OdString& shortName, OdDbObject* pDim);

// "Aligned", "Horizontal", "Vertical", "Rotated", translated now.
OdArray<OdString> dimensionModeNames();
// 1, 2 or 3 for the translated "Horizontal", "Vertical", "Rotated" in any
// case; 0 for any other text.
int dimensionModeFromName(const OdString& name);
// The mode of a rotated dimension's rotation: 1 within 1e-10 of 0, 2 within
// 1e-10 of pi/2, else 3.
int dimensionModeOfRotation(double rotation);
// The mode of a dimension: 0 for an aligned one, -1 for kinds without a mode.
int dimensionModeOf(const OdDbDimension* pDim);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
