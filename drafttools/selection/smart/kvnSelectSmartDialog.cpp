/*
 * Builds the page of the smart selection dialog, applies its edits, runs the chosen method and
 * keeps the choices in the settings. An edit arrives by path, is parsed to a name and an optional
 * row index, and setValue passes it to a button, a combo, a grid or the text search. The page is
 * written from the same m_data, m_filter and m_currentRow that the edits change, so the element
 * names on both sides have to match. OnClickAlgo decides whether Apply runs the method at once or
 * closes the dialog first.
 */
#include "kvnSelectSmartDialog.h"

#include "kvnSelectByDialogs.h"
#include "kvnSelectionCommandFrame.h"
#include "kvnSmartSelectFilters.h"
#include "kvnSmartSelectMethods.h"

#include "kvnDraftToolsTexts.h"
#include "kvnEditOptionsGroup.h"

#include "IkvnConsole.h"
#include "kvnOptionKeys.h"
#include "kvnSelectionHandOver.h"

#include "OdPropContext.h"

#include <QSettings>

namespace kvn {
namespace selection {
namespace smart {

using kvn::utils::prop::makeLowercaseKey;
using kvn::utils::prop::parsePropertyKey;
using kvn::utils::prop::ParsedKey;
using namespace kvn::utils::db;

namespace {

const OdChar* boolText(bool flag) { return flag ? OD_T("true") : OD_T("false"); }

// The grids of the filters 1 to 6: stem, kind and the name of the label of a
// grid without rows.
struct SmartGrid
{
  // setValue recognises the edits of a grid by this stem and takes the first match, so no stem may
  // be the start of another.
  const OdChar* stem;
  ValueGrid kind;
  const OdChar* emptyLabel;
};

// Filter f uses entry f - 1: kFilterLayer is 3 and takes entry 2. The order has to follow
// SelectionPropertyFilter, as m_data.tickedRows does.
const SmartGrid kGrids[] = {
    {OD_T("color_filter_grid"), ValueGrid::Color, OD_T("color_filter_grid_info")},
    {OD_T("hyperlink_filter_grid"), ValueGrid::Hyperlink, OD_T("info")},
    {OD_T("layer_filter_grid"), ValueGrid::Layer, OD_T("info")},
    {OD_T("linetype_filter_grid"), ValueGrid::Linetype, OD_T("info")},
    {OD_T("lineweight_filter_grid"), ValueGrid::LineWeight, OD_T("info")},
    {OD_T("entitytype_filter_grid"), ValueGrid::Type, OD_T("info")},
};

const OdChar* const kTextFilter = OD_T("text_filter");

// The saved search options, in the order of the option bits.
struct SavedOption
{
  const char* key;
  SearchText::SearchOption flag;
};

// Saving and loading both walk this table, so an option added here is stored and restored without
// further code. After a key is changed, the value stored under the old key is no longer read.
const SavedOption kSavedOptions[] = {
    {"EMatchCase", SearchText::MatchCase},
    {"EWholeWords", SearchText::WholeWords},
    {"EMatchPrefix", SearchText::MatchPrefix},
    {"EMatchSuffix", SearchText::MatchSuffix},
    {"EIgnorePunctuation", SearchText::IgnorePunctuation},
    {"EIgnoreWhiteSpaces", SearchText::IgnoreWhiteSpaces},
};

QString settingsKey(const char* name)
{
  return kvn::drafttools::selectSmartSettingsGroup() + QLatin1Char('/') + QLatin1String(name);
}

bool isPolygonMethod(OdInt32 method) { return method == kDrawPolygon || method == kSelectCurve; }

bool startsWith(const OdString& text, const OdString& start)
{
  return text.getLength() >= start.getLength() && text.left(start.getLength()) == start;
}

} // namespace

SelectSmartDialog::SelectSmartDialog(OdDbCommandContext* context) : m_data(context) {}

SelectSmartDialog::SelectSmartDialog(OdDbDatabase* pDb, OdDbUserIO* io, IkvnConsole* console)
  : m_data(pDb, io, console)
{
}

OdString SelectSmartDialog::keyPrefix() { return kvn::utils::prop::makeDialogKeyPrefix(OD_T("SelectSmartDialog")); }

bool SelectSmartDialog::hasSelection() const
{
  if (!m_data.console)
    return false;
  OdDbSelectionSetPtr set = m_data.console->workingSelectionSet(m_data.db.get());
  return !set.isNull() && set->numEntities() > 0;
}

// ---- The page

bool SelectSmartDialog::getPropertyValues(OdPropContext& root) const
{
  const OdString prefix = keyPrefix();
  const bool selection = hasSelection();
  {
    OdPropContext actions = root.addCategory(makeLowercaseKey(prefix, OD_T("cat_actions")));
    actions.attr(OD_T("VisibleName"), tr("Actions")).setExpandable(false);
    actions.addProperty(makeLowercaseKey(prefix, OD_T("btn_select_all")), OD_T("true"), OD_T("button"))
        .attr(OD_T("VisibleName"), tr("Select all"));
    actions.addProperty(makeLowercaseKey(prefix, OD_T("btn_unselect_all")), OD_T("true"), OD_T("button"))
        .attr(OD_T("VisibleName"), tr("Unselect all"))
        .setEnabled(selection);
    actions.addProperty(makeLowercaseKey(prefix, OD_T("btn_select_inverse")), OD_T("true"), OD_T("button"))
        .attr(OD_T("VisibleName"), tr("Invert selection"))
        .setEnabled(selection);
    actions.addProperty(makeLowercaseKey(prefix, OD_T("btn_select_delete")), OD_T("true"), OD_T("button"))
        .attr(OD_T("VisibleName"), tr("Delete selection"))
        .setEnabled(selection);
  }
  {
    OdPropContext methods = root.addCategory(makeLowercaseKey(prefix, OD_T("cat_methods")));
    methods.attr(OD_T("VisibleName"), tr("Methods")).setExpandable(false);
    methods.addProperty(makeLowercaseKey(prefix, OD_T("btn_add")), boolText(m_data.addToWorkingSet), OD_T("radio"))
        .attr(OD_T("VisibleName"), tr("Add"));
    methods.addProperty(makeLowercaseKey(prefix, OD_T("btn_remove")), boolText(!m_data.addToWorkingSet), OD_T("radio"))
        .attr(OD_T("VisibleName"), tr("Remove"));
    methods.addProperty(makeLowercaseKey(prefix, OD_T("cmb_method")), selectionMethodName(m_data.method), OD_T("combo"))
        .attr(OD_T("VisibleName"), tr("Select by"));
    // The rest of the page depends on the method: the polygon methods show their options,
    // Properties Only shows the filter and its section, and Fence and Entity Type Sample show
    // neither.
    if (isPolygonMethod(m_data.method))
      methods
          .addProperty(makeLowercaseKey(prefix, OD_T("cmb_method_options")), subSelectionMethodName(m_data.subMethod),
                       OD_T("combo"))
          .attr(OD_T("VisibleName"), tr("Method Options"));
    if (m_data.method == kPropertiesOnly)
      methods.addProperty(makeLowercaseKey(prefix, OD_T("cmb_filter")), propertyFilterName(m_filter), OD_T("combo"))
          .attr(OD_T("VisibleName"), tr("Filter by"));
  }
  if (m_data.method == kPropertiesOnly)
    addFilterSection(root, prefix);
  return true;
}

void SelectSmartDialog::addFilterSection(OdPropContext& root, const OdString& prefix) const
{
  if (m_filter == kFilterText)
  {
    OdPropContext category = root.addCategory(makeLowercaseKey(prefix, kTextFilter));
    category.setExpandable(false).attr(OD_T("VisibleName"), tr("Search Text Options"));
    addSearchTextElements(category, prefix, OdString(kTextFilter) + L'_', m_data.text.search, m_data.text.options);
    return;
  }
  // The body indexes kGrids with m_filter - 1, so it may run for the filters 1 to 6 only. The cell
  // stem built there gives names such as "layer_filter_grid_select", which setGridValue compares
  // against.
  visitGridFilter(m_data, m_filter, [&](const auto& grid, auto) {
    const SmartGrid& names = kGrids[m_filter - 1];
    const TickedRows& ticked = m_data.ticked(m_filter);
    addValueGrid(root, {prefix, names.stem, OdString(names.stem) + L'_', names.emptyLabel}, names.kind,
                 grid.info.get(), m_currentRow, [&ticked](int i) { return ticked.contains(OdUInt32(i)); });
  });
}

// Only the three combos have a list. The one for the sub-method differs between Add and Remove,
// and resetForMode puts the sub-method back to kInside whenever a mode button is used.
bool SelectSmartDialog::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                  OdArray<OdString>&) const
{
  const OdString name = parsePropertyKey(keyPrefix(), path).key;
  if (name == OD_T("cmb_method"))
    values = kvn::drafttools::selectionMethodNames();
  else if (name == OD_T("cmb_method_options"))
    values = m_data.addToWorkingSet ? kvn::drafttools::subSelectionMethodNamesAdd()
                                    : kvn::drafttools::subSelectionMethodNamesRemove();
  else if (name == OD_T("cmb_filter"))
    values = kvn::drafttools::propertyFilterNames();
  else
    return false;
  return true;
}

// ---- Edits

bool SelectSmartDialog::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // Called from the dialog's widgets: nothing may leave here.
  try
  {
    const ParsedKey parsed = parsePropertyKey(keyPrefix(), path);
    return setValue(parsed.key, value, parsed.index, action);
  }
  catch (...)
  {
    return false;
  }
}

// A real change of mode drops the ticks of all six grids. Setting the mode already in force
// returns early, so a click on the active radio button keeps them.
void SelectSmartDialog::setAddToWorkingSet(bool add)
{
  if (add == m_data.addToWorkingSet)
    return;
  m_data.addToWorkingSet = add;
  for (TickedRows& rows : m_data.tickedRows)
    rows.clear();
}

// Brings the method's own state back to its start: the polygon methods get the first sub-method,
// Properties Only gets freshly prepared filter data. Fence and Entity Type Sample have neither, so
// for them only the current row is reset and action stays as the caller passed it.
void SelectSmartDialog::resetForMode(OdPropSource::Action_t& action)
{
  if (isPolygonMethod(m_data.method))
  {
    m_data.subMethod = kInside;
    action = 12;
  }
  else if (m_data.method == kPropertiesOnly)
  {
    refreshFilterData();
    action = 12;
  }
  m_currentRow = 0;
}

void SelectSmartDialog::resetToAdd(OdPropSource::Action_t& action)
{
  setAddToWorkingSet(true);
  resetForMode(action);
}

void SelectSmartDialog::refreshAfterAction(OdPropSource::Action_t& action)
{
  refreshFilterData();
  action = 12;
}

// False means that the edit was refused: an unknown name, a text that does not parse, or an
// operation on the selection that reported failure. Fixed names are tested first, then the stems
// of the grids and of the text search.
bool SelectSmartDialog::setValue(const OdString& name, const OdString& value, std::optional<unsigned> index,
                                 OdPropSource::Action_t& action)
{
  IkvnConsole* console = m_data.console;
  OdDbDatabase* pDb = m_data.db.get();
  if (name == OD_T("btn_add") || name == OD_T("btn_remove"))
  {
    setAddToWorkingSet(name == OD_T("btn_add"));
    resetForMode(action);
    return true;
  }
  if (name == OD_T("btn_select_all"))
  {
    if (!selectAllEntities(console, pDb))
      return false;
    refreshAfterAction(action);
    return true;
  }
  if (name == OD_T("btn_unselect_all"))
  {
    if (!clearWorkingSelection(console, pDb))
      return false;
    resetToAdd(action);
    // Needed besides resetToAdd, which sets no action for Fence and Entity Type Sample.
    refreshAfterAction(action);
    return true;
  }
  if (name == OD_T("btn_select_inverse"))
  {
    if (!invertSelection(console, pDb))
      return false;
    // Inverting a selection that held everything leaves nothing to remove from, so the mode goes
    // back to Add; otherwise the user's mode is kept.
    if (hasSelection())
      refreshAfterAction(action);
    else
      resetToAdd(action);
    return true;
  }
  if (name == OD_T("btn_select_delete"))
  {
    if (!eraseSelectedEntities(console, pDb, m_data.io))
      return false;
    resetToAdd(action);
    return true;
  }
  if (name == OD_T("cmb_method"))
  {
    const std::optional<OdInt32> method = parseSelectionMethod(value);
    if (!method)
      return false;
    m_data.method = *method;
    // Properties Only starts on the colour filter; choosing another method drops the filter.
    m_filter = *method == kPropertiesOnly ? kFilterColor : kFilterNone;
    action = 12;
    return true;
  }
  if (name == OD_T("cmb_method_options"))
  {
    const std::optional<OdInt32> subMethod = parseSubSelectionMethod(value);
    if (!subMethod)
      return false;
    m_data.subMethod = *subMethod;
    return true;
  }
  if (name == OD_T("cmb_filter"))
  {
    const std::optional<OdInt32> filter = parsePropertyFilter(value);
    if (!filter)
      return false;
    m_filter = *filter;
    refreshFilterData();
    action = 12;
    return true;
  }
  // For "layer_filter_grid_select" with index 4, the loop stops at filter 3, takes the stem from
  // kGrids[2], and setGridValue flips row 4 in the layer filter's ticked rows.
  for (OdInt32 filter = kFilterColor; filter <= kFilterEntityType; ++filter)
    if (startsWith(name, kGrids[filter - 1].stem))
      return setGridValue(name, index, kGrids[filter - 1].stem, m_data.ticked(filter));
  if (startsWith(name, kTextFilter))
    return setTextFilterValue(name, value);
  return false;
}

bool SelectSmartDialog::setGridValue(const OdString& name, std::optional<unsigned> index, const OdString& grid,
                                     TickedRows& ticked)
{
  if (name.isEmpty() || !index)
    return false;
  // The edit's value plays no part: a select edit flips the tick. remove() tells whether the row
  // was in the set, so a ticked row 3 is taken out and an unticked one is inserted. Other cells of
  // the grid, such as the count, are accepted and change nothing.
  if (name == grid + OD_T("_row"))
    m_currentRow = OdInt32(*index);
  else if (name == grid + OD_T("_select") && !ticked.remove(OdUInt32(*index)))
    ticked.insert(OdUInt32(*index));
  return true;
}

bool SelectSmartDialog::setTextFilterValue(const OdString& name, const OdString& value)
{
  const OdString stems = OdString(kTextFilter) + L'_';
  if (!startsWith(name, stems))
    return false;
  // The edit works on a copy, so a refused one leaves m_data as it was.
  // "text_filter_match_case_flag" is handed on as "match_case_flag"; an unknown key (no value) and
  // a refused option value (false) both end as false.
  SearchTextData search{m_data.text.search, m_data.text.options};
  const std::optional<bool> taken = setSearchTextElement(name.mid(stems.getLength()), value, search);
  if (!taken.value_or(false))
    return false;
  m_data.text.search = search.first;
  m_data.text.options = search.second;
  return true;
}

// ---- Filters and methods

void SelectSmartDialog::refreshFilterData()
{
  // The text filter has no values to count; preparing it means starting with an empty search and
  // default options. Each refresh therefore discards what the user typed, also after a button such
  // as Select all.
  if (m_filter == kFilterText)
  {
    m_data.text.prepared = true;
    // On OdString, empty() clears the text; isEmpty() is the test.
    m_data.text.search.empty();
    m_data.text.options = SearchText::SearchOptions();
    return;
  }
  // The prepared flag is what lets collectTickedKeys fill the filter's keys later. A filter
  // without a grid leaves here with nothing counted.
  const bool grid = visitGridFilter(m_data, m_filter, [](auto& filter, auto) { filter.prepared = true; });
  if (!grid)
    return;
  collectFilterInfo(m_data, m_filter);
  m_currentRow = 0;
}

bool SelectSmartDialog::applySelectionMethod()
{
  bool result = true;
  switch (m_data.method)
  {
  case kPropertiesOnly:
    // Without a filter there is nothing to apply, and that counts as success.
    result = m_filter == kFilterNone || applyPropertyFilter(m_data, m_filter);
    break;
  case kDrawPolygon:
    result = runPolygonMethod(m_data);
    break;
  case kSelectCurve:
    result = runCurveMethod(m_data);
    break;
  case kFence:
    result = runFenceMethod(m_data);
    break;
  case kEntityTypeSample:
    result = runSampleMethod(m_data);
    break;
  default:
    break;
  }
  // The sources are refreshed whatever the result, provided there are property services and the
  // dialog has an id.
  OdPropServices* services = getPropServices();
  if (services && !dialogId().isEmpty())
    services->refreshSources(dialogId(), nullptr, true);
  return result;
}

// ---- Saved choices

void SelectSmartDialog::saveSmartSelectSettings() const
{
  QSettings* settings = kvn::drafttools::applicationSettings();
  if (!settings)
    return;
  // Only the entries that the current method uses are written; those of other methods keep their
  // former values. loadSmartSelectSettings follows the same branches, so the two have to be
  // changed together.
  settings->setValue(settingsKey("DataSaved"), true);
  settings->setValue(settingsKey("DoAddToWorkingSelectionSet"), m_data.addToWorkingSet);
  settings->setValue(settingsKey("SelectionMethod"), selectionMethodName(m_data.method).toQString());
  if (isPolygonMethod(m_data.method))
  {
    settings->setValue(settingsKey("SubSelectionMethod"), subSelectionMethodName(m_data.subMethod).toQString());
    return;
  }
  if (m_data.method != kPropertiesOnly)
    return;
  settings->setValue(settingsKey("SelectionPropertyFilter"), propertyFilterName(m_filter).toQString());
  // Ticks and search text are stored in Add mode only. After a save in Remove mode the settings
  // may still hold those of an earlier Add run.
  if (!m_data.addToWorkingSet)
    return;
  if (m_filter >= kFilterColor && m_filter <= kFilterEntityType)
    saveGridTickedRows(settings, m_data.ticked(m_filter));
  else if (m_filter == kFilterText)
  {
    settings->setValue(settingsKey("SearchFor"), m_data.text.search.toQString());
    for (const SavedOption& option : kSavedOptions)
      settings->setValue(settingsKey(option.key), m_data.text.options.testFlag(option.flag));
  }
}

// False means that nothing was saved or that a stored text does not parse. What was read up to
// then stays in force: with an unreadable method, the loaded mode is already set.
bool SelectSmartDialog::loadSmartSelectSettings(bool restore)
{
  QSettings* settings = kvn::drafttools::applicationSettings();
  if (!settings || !settings->value(settingsKey("DataSaved"), false).toBool())
    return false;
  const bool savedAdd = settings->value(settingsKey("DoAddToWorkingSelectionSet"), false).toBool();
  // A saved Remove needs a selection to remove from; with none, the dialog opens in Add mode.
  setAddToWorkingSet(savedAdd || !hasSelection());
  const auto text = [settings](const char* key) {
    return OdString::fromQString(settings->value(settingsKey(key)).toString());
  };
  const std::optional<OdInt32> method = parseSelectionMethod(text("SelectionMethod"));
  if (!method)
    return false;
  m_data.method = *method;
  if (isPolygonMethod(*method))
  {
    const std::optional<OdInt32> subMethod = parseSubSelectionMethod(text("SubSelectionMethod"));
    if (subMethod)
      m_data.subMethod = *subMethod;
    return subMethod.has_value();
  }
  if (*method != kPropertiesOnly)
    return true;
  const std::optional<OdInt32> filter = parsePropertyFilter(text("SelectionPropertyFilter"));
  if (!filter)
    return false;
  m_filter = *filter;
  // Has to come before the stored ticks and search are read: it counts the values of the grid they
  // belong to, and for the text filter it would wipe a search loaded earlier.
  refreshFilterData();
  // Tests the saved mode, not the current one: a Remove that was turned into Add above stored no
  // ticks or search, so any found would be from an older run.
  if (!restore || !savedAdd)
    return true;
  if (m_filter >= kFilterColor && m_filter <= kFilterEntityType)
    loadGridTickedRows(settings, m_data.ticked(m_filter), filterRows(m_data, m_filter));
  else if (m_filter == kFilterText)
  {
    m_data.text.search = text("SearchFor");
    for (const SavedOption& option : kSavedOptions)
      m_data.text.options.setFlag(option.flag, settings->value(settingsKey(option.key), false).toBool());
  }
  return true;
}

// ---- Buttons

void OnClickAlgo::onButtonClicked(QDialogButtonBox::ButtonRole role)
{
  // Called from the dialog's button box: nothing may leave here.
  try
  {
    if (role != QDialogButtonBox::ApplyRole)
    {
      // Closing by button keeps the choices for the next run, and the cleared flag tells the
      // command to run no method.
      m_applied = false;
      m_dialog->saveSmartSelectSettings();
      return;
    }
    if (m_dialog->data().method == kPropertiesOnly)
    {
      // The dialog stays: a later close by the window frame starts nothing.
      m_applied = false;
      m_dialog->applySelectionMethod();
      return;
    }
    // The other methods need the drawing, which the modal dialog blocks. The flag makes the
    // command run the method once show() has returned. The choices are saved before closing
    // because the command then opens a new dialog, which gets them back from the settings.
    m_applied = true;
    m_dialog->saveSmartSelectSettings();
    m_dialog->close();
  }
  catch (...)
  {
  }
}

} // namespace smart
} // namespace selection
} // namespace kvn
