#ifndef KVN_DIM_ENTITY_HELPERS_H
#define KVN_DIM_ENTITY_HELPERS_H

// Value rules of the dimension style fields, each for a style record and for
// a dimension (whose own value of a variable is the style's unless it
// overrides it): the prefix and suffix around "<>" in DIMPOST and DIMAPOST
// with the "\X" marker that puts alternate units below, the fit option of
// DIMATFIT and DIMTIX, the scale modes, the tolerance and unit rules the
// fields are enabled by, the decimal separator table and the feet and
// inches bits of the zero suppression sets. Writers need the object open
// for write.
#include "kvnDimOptionProperties.h"
#include "kvnDimOptionTables.h"

#include "OdGePoint3d.h"
#include "OdString.h"

#include <optional>
#include <utility>
#include <vector>

class OdDbDimStyleTableRecord;
class OdDbDimension;
class OdDbObject;

namespace kvn {
namespace utils {
namespace dim {

using PrefixSuffix = std::pair<OdString, OdString>;
using SeparatorTable = std::vector<std::pair<OdString, OdString>>;

// Split at every separator: exactly two parts give (prefix, suffix); no
// separator, or more than one, gives two empty texts.
PrefixSuffix splitAtMeasurement(const OdString& text, const OdString& separator);

// DIMPOST without its "\X" markers around "<>". A text without "<>" is a
// suffix alone (a unit name); one with more than one "<>" gives two empty
// texts.
PrefixSuffix splitDimPost(const OdDbDimStyleTableRecord* pStyle);
PrefixSuffix splitDimPost(const OdDbDimension* pDim);
// The same for DIMAPOST, which has no marker.
PrefixSuffix splitDimAPost(const OdDbDimStyleTableRecord* pStyle);
PrefixSuffix splitDimAPost(const OdDbDimension* pDim);
// DIMPOST ends with "\X".
bool endsWithBelowMarker(const OdDbDimStyleTableRecord* pStyle);
bool endsWithBelowMarker(const OdDbDimension* pDim);
// DIMPOST = prefix + "<>" + suffix, and "\X" when below.
void setDimPost(OdDbDimStyleTableRecord* pStyle, const OdString& prefix, const OdString& suffix, bool below);
void setDimPost(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix, bool below);
void setDimAPost(OdDbDimStyleTableRecord* pStyle, const OdString& prefix, const OdString& suffix);
void setDimAPost(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix);
// DIMPOST from its parts, ending with "\X" exactly when below; a DIMPOST with
// more than one "<>" keeps its text and only gains or loses the end marker.
void setBelowPrimary(OdDbDimStyleTableRecord* pStyle, bool below);
void setBelowPrimary(OdDbDimension* pDim, bool below);

// 4 when DIMTIX is on, else DIMATFIT.
int fitOptionIndex(const OdDbDimStyleTableRecord* pStyle);
int fitOptionIndex(const OdDbDimension* pDim);
// Not annotative and DIMSCALE zero (within 1e-10), or not zero.
bool scaleToLayout(const OdDbDimStyleTableRecord* pStyle);
bool scaleToLayout(const OdDbDimension* pDim);
bool useOverallScale(const OdDbDimStyleTableRecord* pStyle);
bool useOverallScale(const OdDbDimension* pDim);

// 0 None, 1 Symmetrical, 2 Deviation, 3 Limits, 4 Basic.
inline void setToleranceMethod(OdDbDimStyleTableRecord* pStyle, int method) { setToleranceDisplayIndex(pStyle, method); }
inline void setToleranceMethod(OdDbDimension* pDim, int method) { setToleranceDisplayIndex(pDim, method); }
inline bool upperToleranceEnabled(const OdDbDimStyleTableRecord* pStyle) { return hasTolerance(pStyle); }
inline bool lowerToleranceEnabled(const OdDbDimStyleTableRecord* pStyle) { return hasLowerTolerance(pStyle); }
inline bool fractionFormatEnabled(const OdDbDimStyleTableRecord* pStyle) { return hasFractionalUnits(pStyle); }
inline bool decimalSeparatorEnabled(const OdDbDimStyleTableRecord* pStyle) { return hasDecimalUnits(pStyle); }
inline OdString centerMarkTypeText(double size, const TextList& list) { return centerMarkName(size, list); }
inline SeparatorTable decimalSeparatorTable() { return decimalSeparatorChoices(); }
inline void setTextAlignment(OdDbDimStyleTableRecord* pStyle, int position) { setTextAlignmentIndex(pStyle, position); }
inline void setTextAlignment(OdDbDimension* pDim, int position) { setTextAlignmentIndex(pDim, position); }

// The entry whose character (byLabel: whose label) equals the text without
// regard to case.
std::optional<unsigned> findSeparatorIndex(const OdString& text, bool byLabel, const SeparatorTable& table);
inline std::optional<unsigned> decimalSeparatorIndex(const OdString& text, bool byDisplay, SeparatorTable table)
{
  return findSeparatorIndex(text, byDisplay, table);
}
// By label, as the palette shows them.
inline std::optional<unsigned> decimalSeparatorIndex(const OdString& text, const SeparatorTable& table)
{
  return findSeparatorIndex(text, true, table);
}

// A zero suppression set (DIMZIN, DIMALTZ, DIMTZIN, DIMALTTZ) with zero feet,
// or zero inches, suppressed or kept; the other bits stay.
int suppressZeroFeet(int value, bool suppress);
int suppressZeroInches(int value, bool suppress);
// What the set's four boxes show.
inline bool zeroFeetSuppressed(int value) { return (value & 3) == 0 || (value & 3) == 3; }
inline bool zeroInchesSuppressed(int value) { return !(value & 1); }

// The names the dimension tools know these rules by.
inline PrefixSuffix getTextPrefixSuffix(const OdDbDimStyleTableRecord* pStyle) { return splitDimPost(pStyle); }
inline PrefixSuffix getTextPrefixSuffix(const OdDbDimension* pDim) { return splitDimPost(pDim); }
inline void setTextPrefixSuffix(OdDbDimStyleTableRecord* pStyle, const OdString& prefix, const OdString& suffix,
                                bool marker)
{
  setDimPost(pStyle, prefix, suffix, marker);
}
inline void setTextPrefixSuffix(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix, bool marker)
{
  setDimPost(pDim, prefix, suffix, marker);
}
inline PrefixSuffix getAltTextPrefixSuffix(const OdDbDimStyleTableRecord* pStyle) { return splitDimAPost(pStyle); }
inline PrefixSuffix getAltTextPrefixSuffix(const OdDbDimension* pDim) { return splitDimAPost(pDim); }
inline void setAltTextPrefixSuffix(OdDbDimStyleTableRecord* pStyle, const OdString& prefix, const OdString& suffix)
{
  setDimAPost(pStyle, prefix, suffix);
}
inline void setAltTextPrefixSuffix(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix)
{
  setDimAPost(pDim, prefix, suffix);
}
// DIMPOST ends with "\X" and holds no other.
bool hasPostXMarker(const OdString& post);
bool hasPostXMarker(const OdDbDimStyleTableRecord* pStyle);
bool hasPostXMarker(const OdDbDimension* pDim);
inline void setPostXMarker(OdDbDimStyleTableRecord* pStyle, bool marker) { setBelowPrimary(pStyle, marker); }
inline void setPostXMarker(OdDbDimension* pDim, bool marker) { setBelowPrimary(pDim, marker); }
inline int getFitOption(const OdDbDimStyleTableRecord* pStyle) { return fitOptionIndex(pStyle); }
inline int getFitOption(const OdDbDimension* pDim) { return fitOptionIndex(pDim); }
inline bool isScaledToLayout(const OdDbDimStyleTableRecord* pStyle) { return scaleToLayout(pStyle); }
inline bool isScaledToLayout(const OdDbDimension* pDim) { return scaleToLayout(pDim); }
inline bool usesOverallScale(const OdDbDimStyleTableRecord* pStyle) { return useOverallScale(pStyle); }
inline bool usesOverallScale(const OdDbDimension* pDim) { return useOverallScale(pDim); }
// The precision samples of the object's DIMLUNIT, and a text's place among them.
TextList precisionList(const OdDbDimStyleTableRecord* pStyle);
TextList precisionList(const OdDbDimension* pDim);
std::optional<unsigned> precisionIndex(const OdString& text, const OdDbDimStyleTableRecord* pStyle);
std::optional<unsigned> precisionIndex(const OdString& text, const OdDbDimension* pDim);

// The names the dimension property source knows these rules by.
inline PrefixSuffix splitAtPlaceholder(const OdString& text, const OdString& placeholder)
{
  return splitAtMeasurement(text, placeholder);
}
inline bool dimPostHasBelowMarker(const OdDbDimension* pDim) { return hasPostXMarker(pDim); }
inline void setDimPostParts(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix, bool below)
{
  setDimPost(pDim, prefix, suffix, below);
}
inline void setDimAPostParts(OdDbDimension* pDim, const OdString& prefix, const OdString& suffix)
{
  setDimAPost(pDim, prefix, suffix);
}
inline void setDimPostBelowMarker(OdDbDimension* pDim, bool below) { setBelowPrimary(pDim, below); }
inline int toleranceMethodOf(const OdDbDimension* pDim) { return toleranceMethod(pDim); }
inline bool isToleranceUpperEnabled(const OdDbDimension* pDim) { return hasTolerance(pDim); }
inline bool isToleranceLowerEnabled(const OdDbDimension* pDim) { return hasLowerTolerance(pDim); }
inline bool isFractionFormatEnabled(const OdDbDimension* pDim) { return hasFractionalUnits(pDim); }
inline bool isDecimalSeparatorEnabled(const OdDbDimension* pDim) { return hasDecimalUnits(pDim); }
inline int fitTypeIndex(const OdDbDimension* pDim) { return fitOptionIndex(pDim); }
inline bool isOverallScale(const OdDbDimension* pDim) { return useOverallScale(pDim); }
// The object's annotative state through its extension; false without one.
bool isAnnotativeObject(const OdDbObject* pObject);
inline bool setAnnotativeState(OdDbObject* pObject, bool annotative) { return setAnnotative(pObject, annotative); }
inline TextList linearPrecisionList(const OdDbDimension* pDim) { return precisionList(pDim); }
inline TextList alternatePrecisionList(const OdDbDimension* pDim) { return altUnitsPrecisionList(pDim); }
inline std::optional<unsigned> linearPrecisionIndex(const OdString& text, const OdDbDimension* pDim)
{
  return precisionIndex(text, pDim);
}
inline std::optional<unsigned> tolerancePrecisionIndex(const OdString& text, const OdDbDimension* pDim)
{
  return precisionIndex(text, pDim);
}
inline std::optional<unsigned> alternatePrecisionIndex(const OdString& text, const OdDbDimension* pDim)
{
  const std::optional<OdUInt32> at = textIndex(text, altUnitsPrecisionList(pDim));
  return at ? std::optional<unsigned>(*at) : std::nullopt;
}

// The defining points of a dimension by its kind: aligned and rotated
// dimensions place their line by dimLinePoint, three-point angular, arc and
// two-line angular ones by their arc point; the extension-line points are
// xLine1Point and xLine2Point, for a two-line angular dimension the ends of
// its two lines, which the setters leave where they are. Other kinds read
// as nothing and are not changed.
std::optional<OdGePoint3d> getDimLinePoint(const OdDbDimension* pDim);
void setDimLinePoint(OdDbDimension* pDim, const OdGePoint3d& point);
std::optional<OdGePoint3d> getExtLine1Point(const OdDbDimension* pDim);
void setExtLine1Point(OdDbDimension* pDim, const OdGePoint3d& point);
std::optional<OdGePoint3d> getExtLine2Point(const OdDbDimension* pDim);
void setExtLine2Point(OdDbDimension* pDim, const OdGePoint3d& point);

// The property grid's rows of the same points: Start, End and Location. The
// grid's setters also move the ends of a two-line angular dimension's lines.
inline std::optional<OdGePoint3d> dimGridStartPoint(const OdDbDimension* pDim) { return getExtLine1Point(pDim); }
inline std::optional<OdGePoint3d> dimGridEndPoint(const OdDbDimension* pDim) { return getExtLine2Point(pDim); }
inline std::optional<OdGePoint3d> dimGridLocationPoint(const OdDbDimension* pDim) { return getDimLinePoint(pDim); }
void setDimGridStartPoint(OdDbDimension* pDim, const OdGePoint3d& point);
void setDimGridEndPoint(OdDbDimension* pDim, const OdGePoint3d& point);
inline void setDimGridLocationPoint(OdDbDimension* pDim, const OdGePoint3d& point) { setDimLinePoint(pDim, point); }

// Dimension style overrides in an object's extended data: any data of
// "ACAD_DSTYLE_DIMTALN", and the run from the text "DSTYLE" through the
// closing "}" in the "ACAD" data ("DSTYLE", "{" and "}" without regard to
// case). False for a null object.
bool hasDimStyleOverrides(const OdDbObject* pObject);
// Clears the "ACAD_DSTYLE_DIMTALN" data and cuts the run out of the "ACAD"
// data, keeping the items around it (the "ACAD" data goes when nothing else
// is left). True only when a run was cut: false for a null object, one not
// open for write, and "ACAD" data without a run that "{" opens and "}"
// closes, which stays as it was.
bool clearDimStyleOverrides(OdDbObject* pObject);
inline bool removeAllDimOverrides(OdDbObject* pObject) { return clearDimStyleOverrides(pObject); }

} // namespace dim

// The same extension-line points of any object: nothing for one that is
// no dimension.
std::optional<OdGePoint3d> dimXLine1Point(const OdDbObject* pObject);
std::optional<OdGePoint3d> dimXLine2Point(const OdDbObject* pObject);
void setDimXLine1Point(OdDbObject* pObject, const OdGePoint3d& point);
void setDimXLine2Point(OdDbObject* pObject, const OdGePoint3d& point);

} // namespace utils
} // namespace kvn

#endif
