#ifndef KVN_NAME_TABLES_H
#define KVN_NAME_TABLES_H

// Name and id tables of a drawing's dimension styles and layers, as the
// dimension panels show them in their combo boxes, and the place of a text in
// a list. Names compare code unit for code unit; erased records are skipped.
//
//   std::unique_ptr<LayerNameTables> layers = layerNameTables(pDb);
//   const std::optional<unsigned> at = indexOfText(name, layers->names);
#include "OdArray.h"
#include "OdDbObjectId.h"
#include "OdString.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

class OdDbDatabase;

namespace kvn {
namespace utils {
namespace db {

using NameToId = std::map<OdString, OdDbObjectId>;
using IdToName = std::map<OdDbObjectId, OdString>;
using IdFilter = std::shared_ptr<std::unordered_set<OdDbObjectId>>;

struct LayerNameTables
{
  IdToName namesById;
  NameToId idsByName;
  // In layer-table order.
  OdArray<OdString> names;
};

struct TextStyleNameTables
{
  IdToName namesById;
  NameToId idsByName;
};

// Every dimension style; an empty map for a null drawing or a table that is gone.
std::unique_ptr<NameToId> dimStyleIdsByName(OdDbDatabase* pDb);
// The names in name order, of the map given or else of every style.
std::unique_ptr<OdArray<OdString>> dimStyleNames(OdDbDatabase* pDb, std::shared_ptr<NameToId> ids = nullptr);
// Adds the styles that pass both filters (null: no filter) to both maps;
// false, nothing added, for a null drawing or a table that is gone.
bool collectDimStyles(OdDbDatabase* pDb, NameToId& idsByName, IdToName& namesById, IdFilter only = nullptr,
                      IdFilter except = nullptr);
// Null for a null drawing.
std::unique_ptr<LayerNameTables> layerNameTables(OdDbDatabase* pDb);
// Every text style; empty tables for a null drawing.
std::unique_ptr<TextStyleNameTables> textStyleNameTables(OdDbDatabase* pDb);

// The two texts equal whole, without regard to case.
inline bool equalsNoCase(const OdString& a, const OdString& b) { return a.iCompare(b) == 0; }

// The first place of the text in the list, code unit for code unit.
std::optional<unsigned> indexOfText(const OdString& text, const OdArray<OdString>& list);
bool containsText(const OdString& text, const OdArray<OdString>& list);

// The names other callers use.
inline std::unique_ptr<LayerNameTables> getLayerTables(OdDbDatabase* pDb) { return layerNameTables(pDb); }
inline std::unique_ptr<TextStyleNameTables> getTextStyleTables(OdDbDatabase* pDb) { return textStyleNameTables(pDb); }
inline bool getDimStyleTables(OdDbDatabase* pDb, NameToId& idsByName, IdToName& namesById, IdFilter only = nullptr,
                              IdFilter except = nullptr)
{
  return collectDimStyles(pDb, idsByName, namesById, std::move(only), std::move(except));
}
inline std::unique_ptr<OdArray<OdString>> getDimStyleNames(OdDbDatabase* pDb, std::shared_ptr<NameToId> ids = nullptr)
{
  return dimStyleNames(pDb, std::move(ids));
}
inline std::optional<unsigned> findStringIndex(const OdArray<OdString>& list, const OdString& text)
{
  return indexOfText(text, list);
}
inline bool nameInList(const OdString& text, const OdArray<OdString>& list) { return containsText(text, list); }

// The name of the current layer ("0" when none is named) and of the current
// linetype ("Continuous" when none is named); no value without a drawing or
// when the record is erased.
std::optional<OdString> getCurrentLayerName(OdDbDatabase* pDb);
std::optional<OdString> getCurrentLinetypeName(OdDbDatabase* pDb);

} // namespace db
} // namespace utils
} // namespace kvn

#endif
