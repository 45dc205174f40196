#ifndef KVN_DIM_STYLE_COPIES_H
#define KVN_DIM_STYLE_COPIES_H

// Copies of the dimension variables (every one but DIMTALN) between a
// drawing's current variables and style records, within one drawing or
// across two: across drawings the arrow blocks go over by arrow name and the
// text style and linetypes by record name, cloned where the target lacks them.
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdString.h"

class OdDbDatabase;
class OdDbDimStyleTableRecord;
class OdDbDimension;
class OdDbObject;

namespace kvn {
namespace utils {
namespace dim {

bool copyDatabaseDimVars(OdDbDatabase* pFrom, OdDbDatabase* pTo);
// Opens the record for write.
bool copyDatabaseDimVarsToStyle(OdDbDatabase* pFrom, OdDbDimStyleTableRecord* pTo);
// Also the annotative flag; false, nothing done, for a missing record or the same record twice.
bool copyDimStyle(const OdDbDimStyleTableRecord* pFrom, OdDbDimStyleTableRecord* pTo);
bool applyDimStyleToDatabase(const OdDbDimStyleTableRecord* pFrom, OdDbDatabase* pTo);

// The record of the same name in pTo, cloned into it when it has none; null for a null id.
OdDbObjectId copyLinetypeToDatabase(const OdDbObjectId& linetypeId, OdDbDatabase* pTo);
OdDbObjectId copyTextStyleToDatabase(const OdDbObjectId& textStyleId, OdDbDatabase* pTo);
// Every text style of pFrom into pTo; false at the first that cannot be taken over.
bool copyTextStyles(OdDbDatabase* pFrom, OdDbDatabase* pTo);

// Removes the dimension's variable overrides; false when it is missing or not open for write.
bool clearDimensionOverrides(OdDbDimension* pDim);
// Every variable of the drawing, or of the style, becomes an override of the
// dimension; false for a missing drawing, style or dimension. The dimension
// is opened for write for a style's values; for the drawing's it must be.
bool copyDimVars(OdDbDatabase* pFrom, OdDbDimension* pTo);
bool copyDimVars(const OdDbDimStyleTableRecord* pFrom, OdDbDimension* pTo);
// Only the variables whose value on the dimension (open for write) differs
// from the drawing's current value become overrides with the drawing's
// value: exact comparisons, reals without tolerance.
bool copyDifferentDimVars(OdDbDatabase* pFrom, OdDbDimension* pTo);
inline bool applyDbDimVarsToDimension(OdDbDatabase* pDb, OdDbDimension* pDim) { return copyDifferentDimVars(pDb, pDim); }

// The other holders under the one name.
inline bool copyDimVars(OdDbDatabase* pFrom, OdDbDatabase* pTo) { return copyDatabaseDimVars(pFrom, pTo); }
inline bool copyDimVars(OdDbDatabase* pFrom, OdDbDimStyleTableRecord* pTo) { return copyDatabaseDimVarsToStyle(pFrom, pTo); }
inline bool copyDimVars(const OdDbDimStyleTableRecord* pFrom, OdDbDimStyleTableRecord* pTo)
{
  return copyDimStyle(pFrom, pTo);
}
inline bool copyDimVars(const OdDbDimStyleTableRecord* pFrom, OdDbDatabase* pTo)
{
  return applyDimStyleToDatabase(pFrom, pTo);
}

// The whole extended data chain of pFrom (every application) copied to pTo,
// which must be open for write; true also when pFrom has none. False, nothing
// changed, unless both objects are in the same drawing and pTo has no
// extended data yet.
bool copyXDataIfNone(const OdDbObject* pFrom, OdDbObject* pTo);
inline bool copyXData(const OdDbObject* pFrom, OdDbObject* pTo) { return copyXDataIfNone(pFrom, pTo); }

bool isAnnotative(const OdDbDimStyleTableRecord* pStyle);
bool setAnnotative(OdDbDimStyleTableRecord* pStyle, bool annotative);

// "ByBlock", "ByLayer" and "Continuous" (or their translations) and other
// names compared without case; null when the drawing has no such linetype.
OdDbObjectId linetypeIdFromName(const OdString& name, OdDbDatabase* pDb);
// The record's name; "ByBlock" for the null id.
OdString linetypeDisplayName(const OdDbObjectId& linetypeId);
inline OdString linetypeNameOf(const OdDbObjectId& linetypeId) { return linetypeDisplayName(linetypeId); }
// "0.25 mm" 25, "ByLayer" -1, "ByBlock" -2, any other text the default (-3).
OdDb::LineWeight lineweightFromText(const OdString& text);
inline OdDb::LineWeight lineWeightFromText(const OdString& text) { return lineweightFromText(text); }

} // namespace dim
} // namespace utils
} // namespace kvn

#endif
