#ifndef KVN_DIM_OPTION_PROPERTIES_H
#define KVN_DIM_OPTION_PROPERTIES_H

// The dimension commands' option blocks (style, layer and associativity; the
// dimension type by radio buttons), written into a command's own property
// description and taking its edits back into the command's variables; the
// choice lists of dimension-style settings with their index helpers; the
// layer, style and text style name lists.
#include "kvnDimVarTables.h"
#include "kvnOptionKeys.h"

#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class OdDbDatabase;
class OdDbDimStyleTableRecord;
class OdDbDimension;
class OdDbObject;
class OdPropContext;

namespace kvn {
namespace utils {
namespace dim {

using NameIds = std::map<OdString, OdDbObjectId>;

class IProperties
{
public:
  virtual ~IProperties() = default;
  virtual bool getPropertyValues(OdPropContext& parent) = 0;
  virtual bool setPropertyValue(const OdString& path, const OdString& value) = 0;
  virtual bool getPropertyPossibleValues(const OdString& path, OdStringArray& values) = 0;
};

// Style, layer and (when associative is given) associativity. The style list
// gets "    <overridesLabel>" after the current style when the drawing's
// variables differ from it.
class DimOptionsProperties : public IProperties
{
public:
  DimOptionsProperties(OdDbDatabase* pDb, const TextStyleNames& textStyles, const ArrowheadTable& arrows,
                       const TextList& arrowTexts, unsigned* styleIndex, unsigned* layerIndex, bool* associative,
                       const OdString& overridesLabel, OdStringArray* layerNames, NameIds* layerIds,
                       OdStringArray* styleNames, NameIds* styleIds, const OdString& firstLayerEntry = OdString());

  bool getPropertyValues(OdPropContext& parent) override;
  // A style or layer not in its list, or an associativity other than "true"
  // and "false", is refused.
  bool setPropertyValue(const OdString& path, const OdString& value) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values) override;

  const OdString& overridesEntry() const { return m_overrides; }

private:
  unsigned* m_styleIndex;
  unsigned* m_layerIndex;
  bool* m_associative;
  OdString m_overrides;
  OdStringArray* m_layerNames;
  NameIds* m_layerIds;
  OdStringArray* m_styleNames;
  NameIds* m_styleIds;
};

// Radio buttons of three dimension types, type 0, 1 or 2.
class DimTypeAngOrArcLenghtOrBy3PointsOptionProperties : public IProperties
{
public:
  explicit DimTypeAngOrArcLenghtOrBy3PointsOptionProperties(int* type) : m_type(type) {}
  bool getPropertyValues(OdPropContext& parent) override;
  bool setPropertyValue(const OdString& path, const OdString& value) override;
  bool getPropertyPossibleValues(const OdString&, OdStringArray&) override { return false; }

private:
  int* m_type;
};

class DimTypeRadOrDiaOrJoggedOptionProperties : public IProperties
{
public:
  explicit DimTypeRadOrDiaOrJoggedOptionProperties(int* type) : m_type(type) {}
  bool getPropertyValues(OdPropContext& parent) override;
  bool setPropertyValue(const OdString& path, const OdString& value) override;
  bool getPropertyPossibleValues(const OdString&, OdStringArray&) override { return false; }

private:
  int* m_type;
};

// Choice lists; an entry's index is the value the tools store.
OdStringArray fitOptionNames();
OdStringArray fractionStackingNames();
OdStringArray textAlignmentNames();
OdStringArray horizontalJustificationNames();
OdStringArray textMovementNames();
OdStringArray verticalPositionNames();
OdStringArray textDirectionNames();
OdStringArray toleranceDisplayNames();
OdStringArray toleranceJustificationNames();
void unitTypeNames(OdStringArray& names);
// (display text, separator).
std::vector<std::pair<OdString, OdString>> decimalSeparatorChoices();
// Nothing for a unit type outside 1 to 6.
void appendPrecisionSamples(OdStringArray& list, int unitType);

// Neither clears the lists first; false only for a null drawing.
bool fillLayerNames(OdDbDatabase* pDb, OdStringArray& names, NameIds& ids, const OdString& first = OdString(),
                    const OdString& last = OdString());
bool fillDimStyleNames(OdDbDatabase* pDb, OdStringArray& names, NameIds& ids, const OdString& first = OdString(),
                       const OdString& last = OdString(), const OdString& afterCurrent = OdString());

// The names other callers use; the entries in the order first, after-current, last.
inline bool fillLayerList(OdDbDatabase* pDb, OdStringArray& names, NameIds& ids, const OdString& first = OdString(),
                          const OdString& last = OdString())
{
  return fillLayerNames(pDb, names, ids, first, last);
}
inline bool fillDimStyleList(OdDbDatabase* pDb, OdStringArray& names, NameIds& ids, const OdString& first = OdString(),
                             const OdString& afterCurrent = OdString(), const OdString& last = OdString())
{
  return fillDimStyleNames(pDb, names, ids, first, last, afterCurrent);
}

struct TextStyleNameTables
{
  std::map<OdDbObjectId, OdString> namesById;
  std::map<OdString, OdDbObjectId> idsByName;
};
std::unique_ptr<TextStyleNameTables> textStyleNameTables(OdDbDatabase* pDb);

// The style's or dimension's own values (a dimension keeps them as overrides).
int textAlignmentIndex(const OdDbDimStyleTableRecord* pStyle);
int textAlignmentIndex(const OdDbDimension* pDim);
void setTextAlignmentIndex(OdDbDimStyleTableRecord* pStyle, int index);
void setTextAlignmentIndex(OdDbDimension* pDim, int index);
void setFitOption(OdDbDimStyleTableRecord* pStyle, int index);
void setFitOption(OdDbDimension* pDim, int index);
int toleranceDisplayIndex(const OdDbDimStyleTableRecord* pStyle);
int toleranceDisplayIndex(const OdDbDimension* pDim);
void setToleranceDisplayIndex(OdDbDimStyleTableRecord* pStyle, int index);
void setToleranceDisplayIndex(OdDbDimension* pDim, int index);

// True when the object's annotative extension exists and took the change.
bool setAnnotative(OdDbObject* pObject, bool annotative);

} // namespace dim
} // namespace utils
} // namespace kvn

#endif
