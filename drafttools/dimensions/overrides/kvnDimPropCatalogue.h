#ifndef KVN_DIM_PROP_CATALOGUE_H
#define KVN_DIM_PROP_CATALOGUE_H

// The fixed vocabulary of the dimension property source: one record per tab,
// group, value, revert button and plain property with its path (the key
// prefix and the lower-case key), its label (translated when the catalogue is
// built) and its icon; the cells of the point grid; the option lists of the
// combo values; the arrowhead tables and the folder of their preview images;
// and the group codes of the dimension variables by short name.
//
//   const DimPropCatalogue& c = DimPropCatalogue::instance();
//   c.value("dimension_lines_color").path;  // prefix + "dimension_lines_color"
//   c.revertOf("dimension_lines_color");    // the record "..._color_revert"
//
// Keys are kept as written, misspellings included: they are the palette's
// paths. Built once, when the module initialises; a later language change
// does not reach it.
#include "kvnDimOptionTables.h"

#include "OdArray.h"
#include "OdString.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QTemporaryDir;

namespace kvn {
namespace drafttools {
namespace dimensions {

struct PropertyKey
{
  OdString key;
  OdString path;
  OdString label;
  OdString icon;
};

// A cell or row of the point grid: its path carries the row ("[n]").
struct IndexedPropertyKey
{
  OdString key;
  OdString label;
  OdString prefix;
  OdString pathAt(unsigned row) const;
};

enum class KeyKind
{
  Tab,
  Group,
  Value,
  Revert,
  Plain
};

struct CatalogueEntry
{
  KeyKind kind;
  PropertyKey record;
  // The key of the value's revert record; empty for other kinds.
  std::string revertKey;
};

using TextList = kvn::utils::dim::TextList;
using ArrowheadTable = kvn::utils::dim::ArrowheadTable;

// "#kvndimensionpropprivate_202202141709#".
const OdString& dimensionPropKeyPrefix();
// ":/data/images/command_toolbars/img_04.png".
const OdString& revertIconPath();

// Short name of a dimension variable ("clrd") to its group code in the
// dimension style record, "taln" 392; 79 entries.
const std::map<OdString, OdInt16>& dimVarGroupCodes();
// The code of a short name (exact case); 0 when the table lacks it.
OdInt16 dimVarGroupCode(const OdString& shortName);

class DimPropCatalogue
{
public:
  // Built on the first call unless build() ran before.
  static const DimPropCatalogue& instance();
  // Builds the catalogue now (translating its texts); nothing when built.
  static void build();
  // Drops it with its image folder.
  static void release();

  // Every record in catalogue order, reverts after the first value they cover.
  const std::vector<CatalogueEntry>& entries() const { return m_entries; }
  // The record of a key of the kind; OdError_InvalidKey for a key the kind lacks.
  const PropertyKey& tab(const char* key) const { return find(KeyKind::Tab, key); }
  const PropertyKey& group(const char* key) const { return find(KeyKind::Group, key); }
  const PropertyKey& value(const char* key) const { return find(KeyKind::Value, key); }
  const PropertyKey& revert(const char* key) const { return find(KeyKind::Revert, key); }
  const PropertyKey& plain(const char* key) const { return find(KeyKind::Plain, key); }
  const PropertyKey& revertOf(const char* valueKey) const;
  const PropertyKey& find(KeyKind kind, const char* key) const;
  // The entry of a lower-case key of the kind, or null.
  const CatalogueEntry* lookup(KeyKind kind, const std::string& key) const;

  IndexedPropertyKey gridRow, gridName, gridX, gridY, gridZ;

  TextList unitFormats;
  TextList alternateUnitFormats;
  TextList angularUnits;
  TextList fractionFormats;
  std::vector<std::pair<OdString, OdString>> decimalSeparators;
  TextList centerMarkTypes;
  TextList arcLengthSymbols;
  TextList verticalPlacements;
  TextList horizontalPlacements;
  TextList textDirections;
  TextList textAlignments;
  TextList fitOptions;
  TextList textMovements;
  TextList toleranceMethods;
  TextList toleranceVerticalPositions;
  TextList modes;

  // Block name to label (21), label to block name, and the labels in block
  // name order, "Use arrow... [TODO]" last.
  ArrowheadTable arrowheadLabelByBlock;
  ArrowheadTable arrowheadBlockByLabel;
  TextList arrowheadLabels;
  // The label of a block name; the last label for a name the table lacks.
  const OdString& arrowheadLabelOf(const OdString& blockName) const;
  std::unique_ptr<QTemporaryDir> arrowheadImageFolder;

  ~DimPropCatalogue();

private:
  DimPropCatalogue();
  void add(KeyKind kind, const char* key, const char* label, const char* revertKey = nullptr);

  std::vector<CatalogueEntry> m_entries;
  std::unordered_map<std::string, std::size_t> m_index[5];
};

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
