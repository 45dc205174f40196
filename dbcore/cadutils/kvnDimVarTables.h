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

#include "kvnDimOptionTables.h"
#include "kvnNameTables.h"

class OdDbDatabase;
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

// The text of a real as the tables write it: "1.0", "0.125", "1.2346E+06".
OdString dimRealText(double value);

} // namespace dim
} // namespace utils
} // namespace kvn

#endif
