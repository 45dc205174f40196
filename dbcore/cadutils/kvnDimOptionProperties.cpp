/*
 * Shows a dimension command's style, layer, associativity and type choices as properties and
 * writes edits straight back into the command's variables through the pointers given at
 * construction. Describing a block takes its paths from a static table of items, and a later edit
 * is parsed and matched against that same table, so both directions agree on the keys. Style and
 * layer are kept as indexes into name lists, which the constructor can fill from the drawing's
 * symbol tables. The rest holds choice lists and helpers that turn a list index into dimension
 * variables and back, shared by style records and dimensions through templates.
 */
#include "kvnDimOptionProperties.h"
#include "kvnDimOptionTables.h"

#include "OdPropContext.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"

#include <QCoreApplication>

#include <cmath>

namespace kvn {
namespace utils {
namespace prop {
namespace {
// Each block has its own scope text. It goes into the paths of the block's items and into the
// parsing of incoming paths, so a changed text changes the property keys.
const char kDimOptionsScope[] = "kvn::utils::dim::DimOptionsProperties_2022060161602";
const char kDimTypeAngScope[] = "kvn::utils::dim::DimTypeAngOrLenghtOptionProperties_202206161156";
const char kDimTypeRadScope[] = "kvn::utils::dim::DimTypeRadOrDiaOrJoggedOptionProperties_202206241433";
} // namespace
} // namespace prop

namespace dim {

using prop::OptionItem;
using prop::OptionText;

namespace {

// The lookup uses the "QObject" context; Qt returns the source text itself when it finds no
// translation.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

struct DimOptionItems
{
  // Has to stay the first member: members are initialized in declaration order, and the items
  // below are built from this key.
  OdString scopeKey = prop::makeScopeKey(prop::kDimOptionsScope);
  OptionItem kOptions{scopeKey, "kOptions", "Options"};
  OptionItem kOptionDimensionStyle{scopeKey, "kOptionDimensionStyle", "Dimension style"};
  OptionItem kOptionLayer{scopeKey, "kOptionLayer", "Layer"};
  OptionItem kOptionDoAssociative{scopeKey, "kOptionDoAssociative", "Associative"};
};
const DimOptionItems& dimOptionItems()
{
  // Built on the first call rather than at program start, then shared by all blocks of this kind
  // for the rest of the run.
  static const DimOptionItems s_items;
  return s_items;
}

// The dimension-type blocks: a category and three radios of types 0, 1, 2.
struct DimTypeItems
{
  DimTypeItems(const char* scope, const char* first, const char* firstLabel, const char* second,
               const char* secondLabel, const char* third, const char* thirdLabel)
    : scopeKey(prop::makeScopeKey(OdString(scope))), kDimType(scopeKey, "kDimType", "Dimension type"),
      radios{OptionItem(scopeKey, first, firstLabel), OptionItem(scopeKey, second, secondLabel),
             OptionItem(scopeKey, third, thirdLabel)}
  {
  }
  // Declared ahead of the items because their initializers read it; the declaration order decides
  // this, not the order in the constructor's list.
  OdString scopeKey;
  OptionItem kDimType;
  OptionItem radios[3];
};
const DimTypeItems& angularItems()
{
  static const DimTypeItems s_items(prop::kDimTypeAngScope, "kAngularDimension", "Angular", "kArcLengthDimension",
                                    "Zid length", "kBy3PointsDimension", "By 3 points");
  return s_items;
}
const DimTypeItems& radialItems()
{
  static const DimTypeItems s_items(prop::kDimTypeRadScope, "kRadial", "Radial", "kDiametric", "Diametric", "kJogged",
                                    "Jogged");
  return s_items;
}

// Checks the radio whose position equals type. A type outside 0 to 2, such as the -1 passed for a
// null variable, leaves all three unchecked.
bool describeType(const DimTypeItems& items, int type, OdPropContext& parent)
{
  OdPropContext category = parent.addCategory(items.kDimType.key);
  category.setVisibleName(items.kDimType.label.odText()).setExpandable(false);
  for (int i = 0; i < 3; ++i)
    category.addRadio(items.radios[i].path, items.radios[i].label.odText(), type == i);
  return true;
}

// Only "true" on one of the three radios counts. The "false" of a radio being switched off returns
// false and leaves the type alone; "true" on the third radio stores 2.
bool setType(const DimTypeItems& items, int* type, const OdString& path, const OdString& value)
{
  const prop::ParsedKey key = prop::parsePropertyKey(items.scopeKey, path);
  for (int i = 0; i < 3; ++i)
    if (items.radios[i].matches(key) && value == OD_T("true") && type)
    {
      *type = i;
      return true;
    }
  return false;
}

// Returns a reference into the list, valid only as long as the list is not changed. An empty list
// throws for every index, as does a null list or index.
const OdString& entryAt(const OdStringArray* list, unsigned* index)
{
  if (!list || !index || *index >= list->size())
    throw OdError_InvalidIndex();
  return (*list)[*index];
}

// The first equal entry wins if a name occurs twice. Without a match the index keeps its old
// value, so a refused edit does not disturb the command's choice.
bool chooseIn(const OdStringArray* list, unsigned* index, const OdString& value)
{
  if (!list || !index)
    return false;
  for (unsigned i = 0; i < list->size(); ++i)
    if ((*list)[i] == value)
    {
      *index = i;
      return true;
    }
  return false;
}

// Appends first, then the records in the iterator's order, then last; empty texts add nothing.
// Only real records get an id, so the extra entries cannot be found in ids.
template <class Walk> bool fillNames(OdDbDatabase* pDb, const OdDbObjectId& tableId, OdStringArray& names, NameIds& ids,
                                    const OdString& first, const OdString& last, Walk afterRecord)
{
  if (!pDb)
    return false;
  OdDbSymbolTablePtr table = tableId.safeOpenObject();
  if (!first.isEmpty())
    names.push_back(first);
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    const OdDbObjectId id = it->getRecordId();
    // A record that cannot be opened is skipped whole: no name, no id and no callback.
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(id.openObject());
    if (record.isNull())
      continue;
    names.push_back(record->getName());
    ids[record->getName()] = id;
    // Runs right after the name is appended, so a callback that appends to names places its entry
    // directly behind this record.
    afterRecord(id);
  }
  if (!last.isEmpty())
    names.push_back(last);
  return true;
}

// Both flags on gives 0, both off gives 1, and either mixed pair gives 2.
template <class T> int alignmentOf(const T* p)
{
  if (p->dimtih() && p->dimtoh())
    return 0;
  return !p->dimtih() && !p->dimtoh() ? 1 : 2;
}

// Index 0 stores true/true, 1 stores false/false, and 2 stores dimtih false with dimtoh true,
// which alignmentOf reads back as the same index.
template <class T> void setAlignment(T* p, int index)
{
  p->setDimtih(index == 0);
  p->setDimtoh(index != 1);
}

// Choices 0 to 3 are stored in dimatfit and need dimtix off. Choice 4 only turns dimtix on and
// keeps dimatfit as it was; any other index changes nothing.
template <class T> void fitOption(T* p, int index)
{
  if (index >= 0 && index <= 3)
  {
    p->setDimatfit(OdUInt16(index));
    p->setDimtix(false);
  }
  else if (index == 4)
    p->setDimtix(true);
}

// Writes the combination that toleranceMethod reads back as the same index. The sign of dimgap
// marks the basic display, so its size must survive each switch while the sign changes.
template <class T> void setToleranceDisplay(T* p, int index)
{
  // Dropping the sign first lets a style leave the basic display: a gap of -0.09 becomes 0.09
  // here, and only case 4 negates it again.
  const double gap = std::fabs(p->dimgap());
  switch (index)
  {
  case 1:
    p->setDimtol(true);
    p->setDimlim(false);
    p->setDimgap(gap);
    // Equal values are what makes the reader answer 1 instead of 2.
    p->setDimtm(p->dimtp());
    break;
  case 2:
    p->setDimtol(true);
    p->setDimlim(false);
    p->setDimgap(gap);
    // Equal values would read back as symmetrical, so the lower one is moved just past the
    // reader's 1e-10 limit: 0.5 and 0.5 become 0.5 and 0.500000001.
    if (std::fabs(p->dimtp() - p->dimtm()) <= 1e-10)
      p->setDimtm(p->dimtp() + 1e-9);
    break;
  case 3:
    p->setDimtol(false);
    // The gap can keep its sign here, since with dimtol off the reader tests dimlim before the
    // gap.
    p->setDimlim(true);
    break;
  case 4:
    p->setDimtol(false);
    p->setDimlim(false);
    p->setDimgap(-gap);
    break;
  default:
    p->setDimtol(false);
    p->setDimlim(false);
    p->setDimgap(gap);
    break;
  }
}

} // namespace

// Keeps the pointers, not copies, so the command's variables and lists must outlive this object.
DimOptionsProperties::DimOptionsProperties(OdDbDatabase* pDb, const TextStyleNames& textStyles,
                                           const ArrowheadTable& arrows, const TextList& arrowTexts,
                                           unsigned* styleIndex, unsigned* layerIndex, bool* associative,
                                           const OdString& overridesLabel, OdStringArray* layerNames, NameIds* layerIds,
                                           OdStringArray* styleNames, NameIds* styleIds, const OdString& firstLayerEntry)
  : m_styleIndex(styleIndex), m_layerIndex(layerIndex), m_associative(associative),
    m_overrides(OD_T("    ") + overridesLabel), m_layerNames(layerNames), m_layerIds(layerIds),
    m_styleNames(styleNames), m_styleIds(styleIds)
{
  // Without a drawing the lists stay as the caller passed them.
  if (!pDb)
    return;
  if (m_layerNames && m_layerIds)
    fillLayerNames(pDb, *m_layerNames, *m_layerIds, firstLayerEntry);
  if (m_styleNames && m_styleIds)
  {
    // Compared once, at construction; later changes to the drawing's variables do not add or
    // remove the entry.
    const bool overridden = currentDimVarsDifferFromStyle(pDb, textStyles, arrows, arrowTexts);
    // With styles A, B and C and B current, the list becomes A, B, the indented overrides entry,
    // C. The extra entry shifts C from index 2 to 3 and has no id in the map.
    fillDimStyleNames(pDb, *m_styleNames, *m_styleIds, OdString(), OdString(), overridden ? m_overrides : OdString());
  }
}

// The style and layer indexes must lie within their lists by now, or entryAt throws after the
// category has already been added.
bool DimOptionsProperties::getPropertyValues(OdPropContext& parent)
{
  const DimOptionItems& o = dimOptionItems();
  OdPropContext category = parent.addCategory(o.kOptions.key);
  category.setVisibleName(o.kOptions.label.odText()).setExpandable(false);
  category.addProperty(o.kOptionDimensionStyle.path, entryAt(m_styleNames, m_styleIndex), OD_T("combo"))
      .setVisibleName(o.kOptionDimensionStyle.label.odText());
  category.addProperty(o.kOptionLayer.path, entryAt(m_layerNames, m_layerIndex), OD_T("combo"))
      .setVisibleName(o.kOptionLayer.label.odText());
  if (m_associative)
    category.addProperty(o.kOptionDoAssociative.path, *m_associative ? OD_T("true") : OD_T("false"), OD_T("bool"))
        .setVisibleName(o.kOptionDoAssociative.label.odText());
  return true;
}

bool DimOptionsProperties::setPropertyValue(const OdString& path, const OdString& value)
{
  const DimOptionItems& o = dimOptionItems();
  const prop::ParsedKey key = prop::parsePropertyKey(o.scopeKey, path);
  if (o.kOptionDimensionStyle.matches(key))
    return chooseIn(m_styleNames, m_styleIndex, value);
  if (o.kOptionLayer.matches(key))
    return chooseIn(m_layerNames, m_layerIndex, value);
  if (o.kOptionDoAssociative.matches(key))
  {
    if (!m_associative || (value != OD_T("true") && value != OD_T("false")))
      return false;
    *m_associative = value == OD_T("true");
    return true;
  }
  return false;
}

// Only the two combo properties have a list. For any other path, or a null list, values is left
// untouched.
bool DimOptionsProperties::getPropertyPossibleValues(const OdString& path, OdStringArray& values)
{
  const DimOptionItems& o = dimOptionItems();
  const prop::ParsedKey key = prop::parsePropertyKey(o.scopeKey, path);
  const OdStringArray* list =
      o.kOptionDimensionStyle.matches(key) ? m_styleNames : (o.kOptionLayer.matches(key) ? m_layerNames : nullptr);
  if (!list)
    return false;
  values = *list;
  return true;
}

bool DimTypeAngOrArcLenghtOrBy3PointsOptionProperties::getPropertyValues(OdPropContext& parent)
{
  return describeType(angularItems(), m_type ? *m_type : -1, parent);
}

bool DimTypeAngOrArcLenghtOrBy3PointsOptionProperties::setPropertyValue(const OdString& path, const OdString& value)
{
  return setType(angularItems(), m_type, path, value);
}

bool DimTypeRadOrDiaOrJoggedOptionProperties::getPropertyValues(OdPropContext& parent)
{
  return describeType(radialItems(), m_type ? *m_type : -1, parent);
}

bool DimTypeRadOrDiaOrJoggedOptionProperties::setPropertyValue(const OdString& path, const OdString& value)
{
  return setType(radialItems(), m_type, path, value);
}

// The position is the index setFitOption takes: the first four go to dimatfit, the last one stands
// for dimtix. Reordering the texts would change what is stored.
OdStringArray fitOptionNames()
{
  return translatedList({"Both text and arrows", "Arrows", "Text", "Either text or arrows (Best Fit)",
                     "Always keep text between ext lines"});
}
OdStringArray fractionStackingNames() { return translatedList({"Horizontal", "Diagonal", "Not Stacked"}); }
OdStringArray textAlignmentNames() { return translatedList({"Horizontal", "Aligned with dimension line", "ISO standard"}); }
OdStringArray horizontalJustificationNames()
{
  return translatedList({"Centered", "At ext line 1", "At ext line 2", "Over ext line 1", "Over ext line 2"});
}
OdStringArray textMovementNames()
{
  return translatedList({"Beside the dimension line", "Over the dimension line, with leader",
                     "Over the dimension line, without leader"});
}
OdStringArray verticalPositionNames() { return translatedList({"Centered", "Above", "Outside", "JIS", "Below"}); }
OdStringArray textDirectionNames() { return translatedList({"Left-to-Right", "Right-to-Left"}); }
OdStringArray toleranceDisplayNames() { return translatedList({"None", "Symmetrical", "Deviation", "Limits", "Basic"}); }
OdStringArray toleranceJustificationNames() { return translatedList({"Bottom", "Middle", "Top"}); }
// Appends to names. Position plus one is the unit format: "Decimal" sits at 1 and belongs to
// format 2.
void unitTypeNames(OdStringArray& names) { unitFormatNames(names); }

std::vector<std::pair<OdString, OdString>> decimalSeparatorChoices()
{
  return {{tr("'.' (Period)"), OD_T(".")}, {tr("',' (Comma)"), OD_T(",")}, {tr("' ' (Space)"), OD_T(" ")}};
}

void appendPrecisionSamples(OdStringArray& list, int unitType)
{
  // Tested as int before the narrowing cast; otherwise 65537 would wrap to 1 and be taken for a
  // valid unit type.
  if (unitType >= 1 && unitType <= 6)
    linearPrecisionList(OdUInt16(unitType), list);
}

bool fillLayerNames(OdDbDatabase* pDb, OdStringArray& names, NameIds& ids, const OdString& first, const OdString& last)
{
  return pDb && fillNames(pDb, pDb->getLayerTableId(), names, ids, first, last, [](const OdDbObjectId&) {});
}

bool fillDimStyleNames(OdDbDatabase* pDb, OdStringArray& names, NameIds& ids, const OdString& first,
                       const OdString& last, const OdString& afterCurrent)
{
  if (!pDb)
    return false;
  // Fetched before the walk, which is why the null test cannot be left to fillNames.
  const OdDbObjectId current = pDb->getDIMSTYLE();
  return fillNames(pDb, pDb->getDimStyleTableId(), names, ids, first, last, [&](const OdDbObjectId& id) {
    if (!afterCurrent.isEmpty() && id == current)
      names.push_back(afterCurrent);
  });
}

// The result is not null even without a drawing; its maps are then empty.
std::unique_ptr<TextStyleNameTables> textStyleNameTables(OdDbDatabase* pDb)
{
  auto tables = std::make_unique<TextStyleNameTables>();
  if (!pDb)
    return tables;
  OdDbSymbolTablePtr table = pDb->getTextStyleTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(it->getRecordId().openObject());
    if (record.isNull())
      continue;
    tables->namesById[record->objectId()] = record->getName();
    // If two records share a name, the later one replaces the earlier here, while namesById keeps
    // both.
    tables->idsByName[record->getName()] = record->objectId();
  }
  return tables;
}

int textAlignmentIndex(const OdDbDimStyleTableRecord* pStyle) { return alignmentOf(pStyle); }
int textAlignmentIndex(const OdDbDimension* pDim) { return alignmentOf(pDim); }
void setTextAlignmentIndex(OdDbDimStyleTableRecord* pStyle, int index) { setAlignment(pStyle, index); }
void setTextAlignmentIndex(OdDbDimension* pDim, int index) { setAlignment(pDim, index); }
void setFitOption(OdDbDimStyleTableRecord* pStyle, int index) { fitOption(pStyle, index); }
void setFitOption(OdDbDimension* pDim, int index) { fitOption(pDim, index); }
int toleranceDisplayIndex(const OdDbDimStyleTableRecord* pStyle) { return toleranceMethod(pStyle); }
int toleranceDisplayIndex(const OdDbDimension* pDim) { return toleranceMethod(pDim); }
void setToleranceDisplayIndex(OdDbDimStyleTableRecord* pStyle, int index) { setToleranceDisplay(pStyle, index); }
void setToleranceDisplayIndex(OdDbDimension* pDim, int index) { setToleranceDisplay(pDim, index); }

bool setAnnotative(OdDbObject* pObject, bool annotative)
{
  // A null object ends up like one without the extension: pe is null and the result is false.
  OdDbAnnotativeObjectPEPtr pe = pObject ? OdDbAnnotativeObjectPE::cast(pObject) : OdDbAnnotativeObjectPEPtr();
  return !pe.isNull() && pe->setAnnotative(pObject, annotative) == eOk;
}

} // namespace dim
} // namespace utils
} // namespace kvn
