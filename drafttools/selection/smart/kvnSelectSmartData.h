#ifndef KVN_SELECT_SMART_DATA_H
#define KVN_SELECT_SMART_DATA_H

// What one run of the smart selection works with: where the selection goes,
// the method and sub-method, for each property filter the values counted in
// the drawing, its criterion and the grid rows the user ticked, and the text
// search. The methods and filters are named by translated texts, which are
// also what the settings store and the parsers read.
//
//   SelectSmartDialogData data(commandContext);
//   data.layer.prepared = true;                       // the layer filter was counted
//   collectTickedKeys(data.layer.info.get(), data.ticked(kFilterLayer), data.layer);
#include "kvnSelectionAlgos.h"

#include "OdEdCommandContext.h"
#include "OdDbDatabase.h"
#include "OdString.h"

#include <QSet>

#include <array>
#include <map>
#include <memory>
#include <optional>

class IkvnConsole;
class OdDbUserIO;
class QSettings;

namespace kvn {
namespace selection {
namespace smart {

using kvn::utils::db::ColorKey;
using kvn::utils::text::SearchText;

enum SelectionMethod : OdInt32
{
  kPropertiesOnly = 0,
  kDrawPolygon = 1,
  kSelectCurve = 2,
  kFence = 3,
  kEntityTypeSample = 4,
};

enum SubSelectionMethod : OdInt32
{
  kInside = 0,
  kInsideAndIntersection = 1,
  kOutside = 2,
  kOutsideAndIntersection = 3,
  kIntersectionOnly = 4,
};

enum SelectionPropertyFilter : OdInt32
{
  kFilterNone = 0,
  kFilterColor = 1,
  kFilterHyperlink = 2,
  kFilterLayer = 3,
  kFilterLinetype = 4,
  kFilterLineWeight = 5,
  kFilterEntityType = 6,
  kFilterText = 7,
};

// The translated text of a value; a value outside the table gives the last
// case's text ("Properies Only", "Intersection Only", "None").
OdString selectionMethodName(OdInt32 method);
OdString subSelectionMethodName(OdInt32 subMethod);
OdString propertyFilterName(OdInt32 filter);
// The first value whose translated text equals the text, letter case aside.
std::optional<OdInt32> parseSelectionMethod(const OdString& text);
std::optional<OdInt32> parseSubSelectionMethod(const OdString& text);
std::optional<OdInt32> parsePropertyFilter(const OdString& text);

// Rows of a grid, numbered from 0 in the information map's key order.
using TickedRows = QSet<OdUInt32>;

// One grid filter: the values counted in this run, whether they were counted
// (the criterion is only built then) and the keys that select.
template <class Key>
struct GridFilter
{
  using Info = std::map<Key, OdUInt32>;
  std::shared_ptr<Info> info;
  bool prepared = false;
  QSet<Key> keys;
};

struct TextFilter
{
  bool prepared = false;
  OdString search;
  SearchText::SearchOptions options;
};

struct SelectSmartDialogData
{
  // The context's drawing and input, and the console; Add mode, method and
  // sub-method 0, nothing counted, nothing ticked.
  explicit SelectSmartDialogData(OdDbCommandContext* context);
  // The same without a command (no context is kept).
  SelectSmartDialogData(OdDbDatabase* pDb, OdDbUserIO* io, IkvnConsole* console);

  OdDbCommandContextPtr context;
  OdDbDatabasePtr db;
  OdDbUserIO* io = nullptr;
  IkvnConsole* console = nullptr;
  bool addToWorkingSet = true;
  OdInt32 method = kPropertiesOnly;
  OdInt32 subMethod = kInside;
  GridFilter<ColorKey> color;
  GridFilter<OdString> hyperlink;
  GridFilter<OdString> layer;
  GridFilter<OdString> linetype;
  GridFilter<OdDb::LineWeight> lineWeight;
  GridFilter<OdRxClass*> type;
  TextFilter text;
  // The ticked rows of the six grids, colour first.
  std::array<TickedRows, 6> tickedRows;

  // The ticked rows of a grid filter (1 to 6).
  TickedRows& ticked(OdInt32 filter) { return tickedRows[std::size_t(filter - 1)]; }
  const TickedRows& ticked(OdInt32 filter) const { return tickedRows[std::size_t(filter - 1)]; }
};

// The keys of the ticked rows become the filter's keys; nothing happens
// without counted values or while the filter is not prepared. Ticked rows
// beyond the map select nothing.
template <class Key>
void collectTickedKeys(const std::map<Key, OdUInt32>* info, const TickedRows& ticked, GridFilter<Key>& filter)
{
  if (!info || !filter.prepared)
    return;
  filter.keys.clear();
  OdUInt32 row = 0;
  for (auto it = info->cbegin(); it != info->cend(); ++it, ++row)
    if (ticked.contains(row))
      filter.keys.insert(it->first);
}

// The ticked rows of the current grid under "SelectSmartDialog/": the count
// and one numbered entry per row.
void saveGridTickedRows(QSettings* settings, const TickedRows& ticked);
// The saved rows are added to ticked. A missing or non-numeric count or
// entry ticks nothing; no more entries are read than the grid has rows.
void loadGridTickedRows(QSettings* settings, TickedRows& ticked, OdUInt32 gridRows);

} // namespace smart
} // namespace selection
} // namespace kvn

#endif
