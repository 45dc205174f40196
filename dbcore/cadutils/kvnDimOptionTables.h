#ifndef KVN_DIM_OPTION_TABLES_H
#define KVN_DIM_OPTION_TABLES_H

// The tables behind the dimension combo boxes: each list's position is the
// value of its dimension variable, and the index functions find a text's
// position (empty when the text is not listed). Translated texts are
// translated each time a list is made. The functions taking a style record
// or a dimension read the variable through that object's own getter.
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <map>
#include <memory>
#include <initializer_list>
#include <optional>

class OdDbDimStyleTableRecord;
class OdDbDatabase;
class OdDbDimension;
class QTemporaryDir;

namespace kvn {
namespace utils {
namespace dim {

using TextList = OdArray<OdString>;
using ArrowheadTable = std::map<OdString, OdString>;

// The texts translated (in the "QObject" context of the dimension pages), in order.
TextList translatedList(std::initializer_list<const char*> texts);

// The nine precision samples of a linear unit format (1 to 6), appended.
void linearPrecisionList(OdUInt16 unitFormat, TextList& list);
// The six linear unit format names, appended; position i is format i + 1.
void unitFormatNames(TextList& list);
// 0 none, 1 symmetrical, 2 deviation, 3 limits, 4 basic.
int toleranceMethod(const OdDbDimStyleTableRecord* pStyle);
int toleranceMethod(const OdDbDimension* pDim);

TextList unitFormatList();
TextList angleFormatList();
TextList arcSymbolPositionList();
TextList centerMarkList();
TextList angularPrecisionList(const OdDbDimStyleTableRecord* pStyle);
TextList angularPrecisionList(const OdDbDimension* pDim);
TextList altUnitsPrecisionList(const OdDbDimStyleTableRecord* pStyle);
TextList altUnitsPrecisionList(const OdDbDimension* pDim);

std::optional<OdUInt32> textIndex(const OdString& text, const TextList& list);
inline std::optional<OdUInt32> unitFormatIndex(const OdString& text, const TextList& list) { return textIndex(text, list); }
inline std::optional<OdUInt32> angleFormatIndex(const OdString& text, const TextList& list) { return textIndex(text, list); }
inline std::optional<OdUInt32> arcSymbolPositionIndex(const OdString& text, const TextList& list)
{
  return textIndex(text, list);
}
inline std::optional<OdUInt32> arrowheadIndex(const OdString& text, const TextList& list) { return textIndex(text, list); }
inline std::optional<OdUInt32> centerMarkIndex(const OdString& text, const TextList& list) { return textIndex(text, list); }
std::optional<OdUInt32> angularPrecisionIndex(const OdString& text, const OdDbDimStyleTableRecord* pStyle);
std::optional<OdUInt32> angularPrecisionIndex(const OdString& text, const OdDbDimension* pDim);
std::optional<OdUInt32> altUnitsPrecisionIndex(const OdString& text, const OdDbDimStyleTableRecord* pStyle);
std::optional<OdUInt32> altUnitsPrecisionIndex(const OdString& text, const OdDbDimension* pDim);

// Entry 1 for a positive size (DIMCEN), 2 for a negative one, 0 for zero;
// OdError_InvalidIndex when the list has no such entry.
OdString centerMarkName(double size, const TextList& list);

// Arrowhead name to display text, "ClosedFilled" the default and "Use arrow..."
// the entry of a block of the user's.
std::unique_ptr<ArrowheadTable> arrowheadNames();
// The table's keys in key order.
std::unique_ptr<TextList> arrowheadNameList(const ArrowheadTable& table);
// The table's display texts in key order, so "Use arrow... [TODO]" comes last:
// the list the choice boxes and the images go by.
std::unique_ptr<TextList> arrowheadDisplayList(const ArrowheadTable& table);
ArrowheadTable arrowheadsByDisplayName();
// The display text of an arrowhead block: the default's for the null id, the
// list's last entry for a block of the user's.
OdString arrowheadDisplayName(const OdDbObjectId& arrowId, const ArrowheadTable& table, const TextList& list);

// The path of a temporary folder the caller keeps for the images.
OdString temporaryDirPath(const QTemporaryDir& dir);
// One image file in dir per display text of byDisplay's (256 pixels square):
// "<name>.png" of the arrowhead's block, "empty.png" for one without a block;
// "ClosedFilled.png" is drawn while "Closed blank" is, from a block made and
// removed again in the drawing. Texts not in byDisplay, and blocks that
// cannot be pictured, give no path.
std::unique_ptr<TextList> arrowheadImages(OdDbDatabase* pDb, const OdString& dir, const TextList& displayTexts,
                                          const ArrowheadTable& byDisplay);

// The same images in a folder of the process's own: the built-in arrowheads
// are drawn once while the program runs, other blocks at every call.
std::unique_ptr<TextList> cachedArrowheadImages(OdDbDatabase* pDb, const TextList& displayTexts,
                                                const ArrowheadTable& byDisplay);
OdString arrowImageCacheFolder();

// The names other callers use.
inline std::unique_ptr<ArrowheadTable> getArrowNameTable() { return arrowheadNames(); }
inline std::unique_ptr<TextList> getArrowNameList(const ArrowheadTable& table) { return arrowheadDisplayList(table); }
inline ArrowheadTable getArrowBlockTable() { return arrowheadsByDisplayName(); }
inline OdString arrowDisplayName(const OdDbObjectId& arrowId, const ArrowheadTable& table, const TextList& list)
{
  return arrowheadDisplayName(arrowId, table, list);
}
inline std::unique_ptr<TextList> makeArrowImages(OdDbDatabase* pDb, const OdString& dir, const TextList& displayTexts,
                                                 const ArrowheadTable& byDisplay)
{
  return arrowheadImages(pDb, dir, displayTexts, byDisplay);
}

bool hasTolerance(const OdDbDimStyleTableRecord* pStyle);
bool hasTolerance(const OdDbDimension* pDim);
bool hasLowerTolerance(const OdDbDimStyleTableRecord* pStyle);
bool hasLowerTolerance(const OdDbDimension* pDim);
bool hasDecimalUnits(const OdDbDimStyleTableRecord* pStyle);
bool hasDecimalUnits(const OdDbDimension* pDim);
bool hasFractionalUnits(const OdDbDimStyleTableRecord* pStyle);
bool hasFractionalUnits(const OdDbDimension* pDim);

} // namespace dim
} // namespace utils
} // namespace kvn

#endif
