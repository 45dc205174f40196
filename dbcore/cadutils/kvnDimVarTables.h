#ifndef KVN_DIM_VAR_TABLES_H
#define KVN_DIM_VAR_TABLES_H

// The dimension variables as texts, keyed by the variable's name without
// "DIM" in lower case ("adec" for DIMADEC), plus "anno": the drawing's
// current variables or a style's. Compared as texts, so reals agree when
// they agree to four decimals.
#include "OdDbObjectId.h"
#include "OdString.h"

#include <map>
#include <memory>
#include <unordered_set>

#include "kvnDimOptionTables.h"
#include "kvnNameTables.h"

class OdDbDatabase;
class OdCmColor;
class OdDbDimStyleTableRecord;

namespace kvn {
namespace utils {
namespace dim {

using DimVarTexts = std::map<OdString, OdString>;
using TextStyleNames = db::IdToName;

// A text style missing from textStyles is shown by its own name.
std::unique_ptr<DimVarTexts> dimVarTextsOfDatabase(OdDbDatabase* pDb, const TextStyleNames& textStyles,
                                                   const ArrowheadTable& arrows, const TextList& arrowTexts);
std::unique_ptr<DimVarTexts> dimVarTextsOfStyle(const OdDbDimStyleTableRecord* pStyle,
                                                const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                                                const TextList& arrowTexts);
// Whether the drawing's variables differ from its current dimension style ("Overrides").
bool currentDimVarsDifferFromStyle(OdDbDatabase* pDb, const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                                   const TextList& arrowTexts);
// Whether a dimension of any layout, or of a block a layout reaches, uses the style.
bool isDimStyleUsed(OdDbDatabase* pDb, const OdDbObjectId& styleId);
inline bool isDimStyleInUse(OdDbDatabase* pDb, const OdDbObjectId& styleId) { return isDimStyleUsed(pDb, styleId); }
// The styles of every dimension isDimStyleUsed would meet, in one walk: a
// style is in use exactly when it is in the set.
using DimStylesInUse = std::unordered_set<OdDbObjectId>;
DimStylesInUse dimStylesInUse(OdDbDatabase* pDb);

// The names other callers use.
using DimStyleVars = DimVarTexts;
inline std::unique_ptr<DimStyleVars> getDbDimStyleVars(OdDbDatabase* pDb, const TextStyleNames& textStyles,
                                                       const ArrowheadTable& arrows, const TextList& arrowTexts)
{
  return dimVarTextsOfDatabase(pDb, textStyles, arrows, arrowTexts);
}
inline std::unique_ptr<DimStyleVars> getDimStyleVars(const OdDbDimStyleTableRecord* pStyle,
                                                     const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                                                     const TextList& arrowTexts)
{
  return dimVarTextsOfStyle(pStyle, textStyles, arrows, arrowTexts);
}
inline bool hasDimStyleOverrides(OdDbDatabase* pDb, const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                                 const TextList& arrowTexts)
{
  return currentDimVarsDifferFromStyle(pDb, textStyles, arrows, arrowTexts);
}

// Whether the key ("blk", "ldrblk") names an arrow block variable.
bool isArrowVariable(const char* key);

// A colour as the property services write it (its display name without them).
OdString dimColorText(const OdCmColor& color);
// The text of a real as the tables write it: "1.0", "0.125", "1.2346E+06".
OdString dimRealText(double value);

} // namespace dim
} // namespace utils
} // namespace kvn

#endif
