/*
 * Builds name and id tables from a drawing's symbol tables and looks up texts and current records
 * by name. One template walks a symbol table and hands each record's id and name to a lambda; the
 * collecting functions differ only in the table they pass and the maps they fill.
 */
#include "kvnNameTables.h"

#include "OdDbDatabase.h"
#include "OdDbSymbolTable.h"

namespace kvn {
namespace utils {
namespace db {

namespace {

// Visits the live records of a symbol table; false when the table is gone.
template <class Visit> bool visitRecords(const OdDbObjectId& tableId, Visit visit)
{
  // The id is tested before it is opened, so a missing or erased table ends here with false.
  if (tableId.isNull() || !tableId.isValid() || tableId.isErased())
    return false;
  OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject());
  if (table.isNull())
    return false;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbSymbolTableRecordPtr record = it->getRecord();
    if (!record.isNull())
      visit(record->objectId(), record->getName());
  }
  return true;
}

} // namespace

std::unique_ptr<NameToId> dimStyleIdsByName(OdDbDatabase* pDb)
{
  auto ids = std::make_unique<NameToId>();
  IdToName names;
  collectDimStyles(pDb, *ids, names);
  return ids;
}

std::unique_ptr<OdArray<OdString>> dimStyleNames(OdDbDatabase* pDb, std::shared_ptr<NameToId> ids)
{
  auto names = std::make_unique<OdArray<OdString>>();
  if (!pDb)
    return names;
  // The pointer decides, not the contents: an empty map from the caller gives an empty list.
  // Walking the map yields the names already sorted.
  std::shared_ptr<NameToId> table = ids ? ids : std::shared_ptr<NameToId>(dimStyleIdsByName(pDb));
  for (const auto& entry : *table)
    names->push_back(entry.first);
  return names;
}

bool collectDimStyles(OdDbDatabase* pDb, NameToId& idsByName, IdToName& namesById, IdFilter only, IdFilter except)
{
  if (!pDb)
    return false;
  return visitRecords(pDb->getDimStyleTableId(), [&](const OdDbObjectId& id, const OdString& name) {
    // A style named by both filters is left out: with only {A, B} and except {B}, just A is added.
    if ((only && !only->count(id)) || (except && except->count(id)))
      return;
    // The maps are not cleared first; earlier entries stay, and one with the same key is
    // overwritten.
    idsByName[name] = id;
    namesById[id] = name;
  });
}

std::unique_ptr<LayerNameTables> layerNameTables(OdDbDatabase* pDb)
{
  if (!pDb)
    return nullptr;
  // Made before the walk, whose result is not used: a drawing whose layer table is gone gives
  // empty tables, not null.
  auto tables = std::make_unique<LayerNameTables>();
  visitRecords(pDb->getLayerTableId(), [&](const OdDbObjectId& id, const OdString& name) {
    tables->namesById[id] = name;
    tables->idsByName[name] = id;
    tables->names.push_back(name);
  });
  return tables;
}

std::unique_ptr<TextStyleNameTables> textStyleNameTables(OdDbDatabase* pDb)
{
  auto tables = std::make_unique<TextStyleNameTables>();
  if (pDb)
    visitRecords(pDb->getTextStyleTableId(), [&](const OdDbObjectId& id, const OdString& name) {
      tables->namesById[id] = name;
      tables->idsByName[name] = id;
    });
  return tables;
}

// Place 0 is a hit, so callers must test whether there is a value, not whether the value is
// nonzero.
std::optional<unsigned> indexOfText(const OdString& text, const OdArray<OdString>& list)
{
  for (unsigned i = 0; i < list.size(); ++i)
    if (list[i] == text)
      return i;
  return std::nullopt;
}

bool containsText(const OdString& text, const OdArray<OdString>& list) { return indexOfText(text, list).has_value(); }

namespace {

std::optional<OdString> currentRecordName(OdDbDatabase* pDb, const OdDbObjectId& id, const OdChar* fallback)
{
  if (!pDb)
    return std::nullopt;
  // A null id means that no record is named and gives the fallback, while an erased record gives
  // no value, so callers can tell the two apart.
  if (id.isNull())
    return OdString(fallback);
  if (id.isErased())
    return std::nullopt;
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(id.openObject());
  if (record.isNull())
    return std::nullopt;
  return record->getName();
}

} // namespace

std::optional<OdString> getCurrentLayerName(OdDbDatabase* pDb)
{
  // The drawing is tested here too, because the argument is evaluated before currentRecordName can
  // make its own test.
  return currentRecordName(pDb, pDb ? pDb->getCLAYER() : OdDbObjectId(), OD_T("0"));
}

std::optional<OdString> getCurrentLinetypeName(OdDbDatabase* pDb)
{
  return currentRecordName(pDb, pDb ? pDb->getCELTYPE() : OdDbObjectId(), OD_T("Continuous"));
}

} // namespace db
} // namespace utils
} // namespace kvn
