/*
 * Shows the choices of the selection commands as property rows and turns edits back into the data
 * those commands read. The getters write rows under keys built from the dialog's prefix; an edit
 * arrives with such a key as its path, which is parsed into a name and, for grid rows, an index.
 * Grid dialogs collect ticked row positions and turn them into keys on acceptance, while the text
 * and polygon dialogs change their data at each edit. requireSelection stands apart: it warns
 * about an empty selection and ends the command with an exception.
 */
#include "kvnSelectByDialogs.h"

#include "kvnDraftToolsParsers.h"
#include "kvnHelpLineSupport.h"

#include "IkvnConsole.h"

#include "OdDbSelectionSet.h"
#include "OdEdException.h"
#include "OdRxClass.h"

#include <QDialogButtonBox>
#include <QObject>

namespace kvn {
namespace selection {

using kvn::utils::prop::makeIndexedLowercaseKey;
using kvn::utils::prop::makeLowercaseKey;
using kvn::utils::prop::parsePropertyKey;
using kvn::utils::prop::ParsedKey;
using kvn::utils::text::SearchText;

namespace {

// Takes the untranslated literal, so the static tables below can hold plain char text and the
// translation is looked up at each call.
OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

OdString decimal(OdUInt32 value) { return OdString::fromQString(QString::number(value)); }

const OdChar* boolText(bool flag) { return flag ? OD_T("true") : OD_T("false"); }

} // namespace

// ---- Value grids

namespace {

struct ValueGridKind
{
  const char* cell;        // the value cell's stem after the cell stems
  const char* visibleName; // its heading
  // Shown in a label after the grid when there are no values to list.
  const char* emptyText;
};

const ValueGridKind& kindOf(ValueGrid kind)
{
  // Indexed by the numeric value of ValueGrid, without a range check, so the entries must stand in
  // the order of the enumerators and a new kind needs its entry at the matching position.
  static const ValueGridKind kinds[] = {
      {"name", "Name", "No colors found"},           {"hyperlink", "Hyperlink", "No hyperlink found"},
      {"layer", "Layer", "No layers found"},         {"linetype", "Linetype", "No linetypes found"},
      {"lineweight", "LineWeight", "No lineWeight found"}, {"type", "Type", "No types found"},
  };
  return kinds[int(kind)];
}

// One disabled label cell of row i.
void addLabelCell(OdPropContext& row, const ValueGridNames& names, const char* stem, int i, const OdString& value,
                  const char* visibleName)
{
  row.addProperty(makeIndexedLowercaseKey(names.prefix, names.cells + stem, i), value, OD_T("label"))
      .attr(OD_T("VisibleName"), tr(visibleName))
      .setEnabled(false);
}

// The key's type picks the overload. They have to stand before the addValueCells template, because
// the lookup from inside it does not find overloads for these key types that are declared later in
// this namespace.
OdString cellText(const OdString& key) { return key; }
OdString cellText(OdDb::LineWeight key) { return kvn::helplines::lineweightText(key); }
OdString cellText(const OdRxClass* key) { return SelectByTypeDialog::typeText(key); }

template <class Key>
void addValueCells(OdPropContext& row, const ValueGridNames& names, ValueGrid kind, int i, const Key& key)
{
  addLabelCell(row, names, kindOf(kind).cell, i, cellText(key), kindOf(kind).visibleName);
}

// The colour as its Windows colour reference, then its text.
void addValueCells(OdPropContext& row, const ValueGridNames& names, ValueGrid kind, int i, const ColorKey& key)
{
  // For a ColorKey this non-template overload is preferred to the template above, so colour rows
  // have one cell more than the others.
  row.addProperty(makeIndexedLowercaseKey(names.prefix, names.cells + OD_T("rgb"), i), decimal(key.colorRef()),
                  OD_T("colorref"))
      .attr(OD_T("VisibleName"), tr("Color"))
      .setEnabled(false);
  addLabelCell(row, names, kindOf(kind).cell, i, key.text, kindOf(kind).visibleName);
}

} // namespace

OdString emptyGridText(ValueGrid kind) { return tr(kindOf(kind).emptyText); }

// Writes one row per map entry in key order. The position i in that order is all that links a row
// to its key, so currentRow and ticked count the same way, and whoever reads the ticks back must
// walk the same map. A null info is treated like an empty map: a grid without rows, followed by
// the label for the empty case.
template <class Key>
void addValueGrid(OdPropContext& ctx, const ValueGridNames& names, ValueGrid kind,
                  const std::map<Key, OdUInt32>* info, OdInt32 currentRow, const std::function<bool(int)>& ticked)
{
  {
    // The enclosing block ends the life of the grid's context before the label for the empty case
    // is added to ctx.
    OdPropContext grid = ctx.addProperty(makeLowercaseKey(names.prefix, names.grid), OdString(), OD_T("grid"));
    grid.attr(OD_T("VisibleName"), tr("Entities"));
    int i = 0;
    // The conditional makes a temporary map, either a copy of *info or an empty one, and the
    // range-for keeps it alive until the loop ends.
    for (const auto& entry : info ? *info : std::map<Key, OdUInt32>())
    {
      OdPropContext row =
          grid.addProperty(makeIndexedLowercaseKey(names.prefix, names.cells + OD_T("row"), i), OdString(), OD_T("row"));
      row.attr(OD_T("IsCurrent"), boolText(i == currentRow));
      // Called once for each row, so ticked must hold a callable whenever the map has entries.
      row.addProperty(makeIndexedLowercaseKey(names.prefix, names.cells + OD_T("select"), i), boolText(ticked(i)),
                      OD_T("bool"))
          .attr(OD_T("VisibleName"), OdString());
      addValueCells(row, names, kind, i, entry.first);
      addLabelCell(row, names, "count", i, decimal(entry.second), "Count");
      ++i;
    }
  }
  if (!info || info->empty())
    ctx.addProperty(names.emptyLabel, emptyGridText(kind), OD_T("label")).setAlignment(Qt::AlignCenter).setEnabled(false);
}

// The template's body is in this source file, so other sources can only link against the key types
// instantiated here; a grid over another key type needs its own line.
template void addValueGrid(OdPropContext&, const ValueGridNames&, ValueGrid, const std::map<ColorKey, OdUInt32>*,
                           OdInt32, const std::function<bool(int)>&);
template void addValueGrid(OdPropContext&, const ValueGridNames&, ValueGrid, const std::map<OdString, OdUInt32>*,
                           OdInt32, const std::function<bool(int)>&);
template void addValueGrid(OdPropContext&, const ValueGridNames&, ValueGrid,
                           const std::map<OdDb::LineWeight, OdUInt32>*, OdInt32, const std::function<bool(int)>&);
template void addValueGrid(OdPropContext&, const ValueGridNames&, ValueGrid, const std::map<OdRxClass*, OdUInt32>*,
                           OdInt32, const std::function<bool(int)>&);

// ---- Grid dialogs

template <class Key>
bool SelectByGridDialog<Key>::getPropertyValues(OdPropContext& ctx) const
{
  // The cell stems are empty, so the cells are called plainly "row" and "select", the names
  // setPropertyValue compares with.
  addValueGrid(ctx, {keyPrefix(), OD_T("entity_grid"), OdString(), OD_T("info")}, kind(), m_info.get(), m_currentRow,
               [this](int i) { return m_selectedRows.contains(i); });
  return true;
}

template <class Key>
bool SelectByGridDialog<Key>::setPropertyValue(const OdString& path, const OdString&, OdPropSource::Action_t&)
{
  const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
  // A path that does not parse or has no row index, such as the grid itself, is accepted without
  // changing anything.
  if (parsed.key.isEmpty() || !parsed.index)
    return true;
  const OdInt32 row = OdInt32(*parsed.index);
  if (parsed.key == OD_T("row"))
    m_currentRow = row;
  else if (parsed.key == OD_T("select") && !m_selectedRows.remove(row))
    m_selectedRows.insert(row);
  return true;
}

template <class Key>
void SelectByGridDialog<Key>::onAccepted()
{
  // Counts through the map in the order the grid was written, so the positions match the rows.
  // With the keys A, B, C and rows 0 and 2 ticked, A and C go into the data.
  int i = 0;
  for (const auto& entry : *m_info)
  {
    if (m_selectedRows.contains(i))
      m_data.insert(entry.first);
    ++i;
  }
}

template class SelectByGridDialog<ColorKey>;
template class SelectByGridDialog<OdString>;
template class SelectByGridDialog<OdDb::LineWeight>;
template class SelectByGridDialog<OdRxClass*>;

// Shortens only what is shown: OdDbLine and AcDbLine would both read "Line". The grid's keys
// remain class pointers, so classes with equal text still get separate rows.
OdString SelectByTypeDialog::typeText(const OdRxClass* cls)
{
  if (!cls)
    return OdString();
  const QString name = cls->name().toQString();
  // The platform's prefix and the interchange one name the same kinds.
  if (name.startsWith(QLatin1String("AcDb")) || name.startsWith(QLatin1String("OdDb")))
    return OdString::fromQString(name.mid(4));
  if (name.startsWith(QLatin1String("kvnDb")))
    return OdString::fromQString(name.mid(5));
  return cls->name();
}

// ---- Text search

namespace {

struct SearchOptionItem
{
  const OdChar* name;
  const char* visibleName;
  SearchText::SearchOption flag;
};

// Serves both directions: the names become the keys of the check boxes and are compared with the
// key of an edit. A further option needs only an entry here, with its name in lower case, as the
// comparison is exact.
const SearchOptionItem kSearchOptions[] = {
    {OD_T("match_case_flag"), "Match Case", SearchText::MatchCase},
    {OD_T("whole_words_flag"), "Whole Words", SearchText::WholeWords},
    {OD_T("match_prefix_flag"), "Match Prefix", SearchText::MatchPrefix},
    {OD_T("match_suffix_flag"), "Match Suffix", SearchText::MatchSuffix},
    {OD_T("ignore_punctuation_flag"), "Ignore Punctuation", SearchText::IgnorePunctuation},
    {OD_T("ignore_whitespaces_flag"), "Ignore WhiteSpaces", SearchText::IgnoreWhiteSpaces},
};

} // namespace

void addSearchTextElements(OdPropContext& ctx, const OdString& prefix, const OdString& stems,
                           const OdString& searchValue, SearchText::SearchOptions options)
{
  ctx.addProperty(makeLowercaseKey(prefix, stems + OD_T("search_text")), searchValue, OD_T("text"))
      .attr(OD_T("VisibleName"), tr("Search for"));
  for (const SearchOptionItem& item : kSearchOptions)
    ctx.addProperty(makeLowercaseKey(prefix, stems + item.name), boolText(options.testFlag(item.flag)), OD_T("bool"))
        .attr(OD_T("VisibleName"), tr(item.visibleName));
}

// True means stored, false that an option's value was not a boolean, and no value that the key is
// not a search element, so a caller can go on to its own properties. The names are compared
// without stems; a caller that gave stems to addSearchTextElements must strip them first.
std::optional<bool> setSearchTextElement(const OdString& key, const OdString& value, SearchTextData& data)
{
  if (key == OD_T("search_text"))
  {
    data.first = value;
    return true;
  }
  for (const SearchOptionItem& item : kSearchOptions)
    if (key == item.name)
    {
      const std::optional<bool> on = kvn::drafttools::parseBoolValue(value);
      if (!on)
        return false;
      data.second.setFlag(item.flag, *on);
      return true;
    }
  return std::nullopt;
}

bool SearchTextDialog::getPropertyValues(OdPropContext& ctx) const
{
  addSearchTextElements(ctx, keyPrefix(), OdString(), OdString(), m_data.second);
  return true;
}

bool SearchTextDialog::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
  if (parsed.key.isEmpty())
    return true;
  // This dialog has no other properties, so an unknown key is refused.
  return setSearchTextElement(parsed.key, value, m_data).value_or(false);
}

// ---- Polygon dialogs

namespace {

const OdChar* const kDrawPolygon = OD_T("m_data.selectByDrawingPolygon");
const OdChar* const kAppend = OD_T("m_data.appendToCurrentSelection");
const OdChar* const kMethod = OD_T("m_data.selectionTypeNames");

// The names above are in mixed case while the keys are built by makeLowercaseKey, so case is
// ignored. iCompare returns 0 for equal strings, hence the negation.
bool sameName(const ParsedKey& parsed, const OdChar* name)
{
  return !parsed.key.isEmpty() && !parsed.key.iCompare(name);
}

OdStringArray translated(std::initializer_list<const char*> labels)
{
  OdStringArray names;
  for (const char* label : labels)
    names.append(tr(label));
  return names;
}

} // namespace

template <class Data>
bool PolygonDialogBase<Data>::getPropertyValues(OdPropContext& ctx) const
{
  const OdString prefix = keyPrefix();
  ctx.addProperty(makeLowercaseKey(prefix, kDrawPolygon), boolText(m_data.selectByDrawingPolygon), OD_T("bool"))
      .attr(OD_T("VisibleName"), tr("Draw a Selection Polygon"));
  addAppendOption(ctx, prefix);
  // A position outside the labels raises the invalid-index error.
  ctx.addProperty(makeLowercaseKey(prefix, kMethod), m_data.selectionTypeNames.at(unsigned(m_data.selectionType)),
                  OD_T("combo"))
      .attr(OD_T("VisibleName"), tr("Action"));
  return true;
}

template <class Data>
bool PolygonDialogBase<Data>::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
  if (sameName(parsed, kDrawPolygon) || sameName(parsed, kAppend))
  {
    const std::optional<bool> on = kvn::drafttools::parseBoolValue(value);
    if (!on)
      return false;
    // Goes through a function of its own, like the row written by addAppendOption, so this
    // template does not itself require an append field in Data.
    if (sameName(parsed, kAppend))
      return setAppendOption(*on);
    m_data.selectByDrawingPolygon = *on;
    return true;
  }
  if (sameName(parsed, kMethod))
  {
    // The combo sends back a translated label, and its position in the list becomes the method.
    // "Inside Polygon and Intersections" gives 2 in the select dialog but 1 in the unselect
    // dialog. A text that matches no label keeps the method chosen before.
    for (unsigned i = 0; i < m_data.selectionTypeNames.size(); ++i)
      if (m_data.selectionTypeNames[i] == value)
      {
        m_data.selectionType = OdInt32(i);
        break;
      }
    return true;
  }
  return false;
}

template <class Data>
bool PolygonDialogBase<Data>::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                        OdArray<OdString>&) const
{
  if (!sameName(parsePropertyKey(keyPrefix(), path), kMethod))
    return false;
  values = m_data.selectionTypeNames;
  return true;
}

template class PolygonDialogBase<SelectByPolygonDialogData>;
template class PolygonDialogBase<UnselectByPolygonDialogData>;

SelectByPolygonDialog::SelectByPolygonDialog(OdRxObject* pDb)
{
  // The order matters: selectionType is a position in this list, so moving or inserting a label
  // changes the number behind the ones after it.
  m_data.selectionTypeNames = translated({"Inside Polygon", "Ouside Polygon", "Inside Polygon and Intersections",
                                          "Outside Polygon and Intersections", "Intersections"});
  // Appending starts switched on when something is already selected and off for a null or empty
  // set. Without a console the field keeps its default.
  if (IkvnConsole* console = getConsole())
  {
    OdDbSelectionSetPtr set = console->workingSelectionSet(pDb);
    m_data.appendToCurrentSelection = !set.isNull() && set->numEntities() > 0;
  }
}

void SelectByPolygonDialog::addAppendOption(OdPropContext& ctx, const OdString& prefix) const
{
  ctx.addProperty(makeLowercaseKey(prefix, kAppend), boolText(m_data.appendToCurrentSelection), OD_T("bool"))
      .attr(OD_T("VisibleName"), tr("Append to current selection"));
}

UnselectByPolygonDialog::UnselectByPolygonDialog()
{
  // These positions are numbered independently of the select dialog's, so a selectionType has
  // meaning only together with its own dialog's list.
  m_data.selectionTypeNames = translated({"Inside Polygon", "Inside Polygon and Intersections", "Intersections"});
}

// ---- Warning

bool WarningDialog::getPropertyValues(OdPropContext& ctx) const
{
  ctx.addProperty(OD_T("message"), m_message, OD_T("label"));
  return true;
}

// Only a set that exists and is empty gives the warning and the exception. A null set returns
// normally, so callers must deal with null themselves.
void requireSelection(const OdString& title, const OdDbSelectionSet* set, OdRxObject*, QWidget* parent)
{
  if (!set || set->numEntities() > 0)
    return;
  {
    // The inner block destroys the dialog before the exception is thrown.
    WarningDialog warning(tr("No selection available!"));
    warning.show(title, QDialogButtonBox::Close, std::weak_ptr<OdPropDialogButtonHandler>(), parent);
  }
  throw OdEdCancel();
}

} // namespace selection
} // namespace kvn
