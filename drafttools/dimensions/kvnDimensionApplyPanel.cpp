/*
 * Restyles the selected dimensions of chosen classes through a property-grid dialog, and keeps the
 * style and layer choices that the dimension commands share. A run starts with beginDimOptionsRun,
 * which loads the settings and empties the shared lists. An options component then works on the
 * shared state through pointers, and the remembered choices are reconciled with the lists. In the
 * dialog each edit arrives as a path and a value in setPropertyValue, which changes the shared
 * state or the working selection and then reports the change. The add and remove actions only
 * record a mode and post a click on Apply; the prompts and the restyling are separate public steps
 * that need no open dialog.
 */
#include "kvnDimensionApplyPanel.h"

#include "kvnEditOptionsGroup.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimVarTables.h"
#include "kvnDimBreakTrackers.h"
#include "kvnDraftToolsParsers.h"
#include "kvnDrawingHelpers.h"
#include "kvnOptionKeys.h"
#include "kvnSelectionHandOver.h"

#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbSelectionSet.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxClass.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// Built once and used both for making property names and for parsing them, so a key made by
// propertyName is recognised when it comes back to setPropertyValue.
const OdString& panelPrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("dimension_apply::MagicPanel_202206011122"));
  return prefix;
}

OdString boolText(bool on) { return on ? OD_T("true") : OD_T("false"); }

OdString intText(OdUInt32 value) { return OdString::fromQString(QString::number(value)); }

// An index past the end gives an empty string, which the apply step reads as "leave the layer
// alone".
OdString entryAt(const OdStringArray& list, unsigned index)
{
  return index < list.size() ? list[index] : OdString();
}

// Not owned: it points to the panel whose exec is innermost. exec sets and restores it, and the
// destructor clears it, so it does not outlive its panel.
dimension_apply::MagicPanel* g_running = nullptr;

} // namespace

void RememberedDimOptions::refreshTables(OdDbDatabase* pDb)
{
  textStyles = std::shared_ptr<utils::db::TextStyleNameTables>(utils::db::getTextStyleTables(pDb).release());
  // The arrow names do not depend on the drawing, so one build serves every later run. The name
  // list is derived from the table and made in the same step, which is why testing the table alone
  // is enough.
  if (!arrows)
  {
    arrows = std::shared_ptr<utils::dim::ArrowheadTable>(utils::dim::arrowheadNames().release());
    arrowList = std::shared_ptr<utils::dim::TextList>(utils::dim::arrowheadNameList(*arrows).release());
  }
}

// Only the lists go; the remembered indexes and names stay, since the names are what finds the
// choices again once the lists are refilled.
void RememberedDimOptions::clearLists()
{
  styleNames.clear();
  styleIds.clear();
  layerNames.clear();
  layerIds.clear();
}

RememberedDimOptions& rememberedDimOptions()
{
  static RememberedDimOptions state;
  return state;
}

void loadDimOptionSettings(QSettings& settings)
{
  // Each current value doubles as the default, so a missing key changes nothing. A stored value
  // that is no number reads as 0 through toUInt or toInt.
  RememberedDimOptions& s = rememberedDimOptions();
  s.styleIdx = settings.value(QStringLiteral("g_dimStyleIdx"), s.styleIdx).toUInt();
  s.styleName = OdString::fromQString(settings.value(QStringLiteral("g_dimStyleName"), s.styleName.toQString()).toString());
  s.layerIdx = settings.value(QStringLiteral("g_layerIdx"), s.layerIdx).toUInt();
  s.layerName = OdString::fromQString(settings.value(QStringLiteral("g_layerName"), s.layerName.toQString()).toString());
  s.doAssociative = settings.value(QStringLiteral("g_doAssociative"), s.doAssociative).toBool();
  s.doMultiInsert = settings.value(QStringLiteral("g_doMultiInsert"), s.doMultiInsert).toBool();
  s.dimType = settings.value(QStringLiteral("g_option"), s.dimType).toInt();
}

void saveDimOptionSettings(QSettings& settings)
{
  RememberedDimOptions& s = rememberedDimOptions();
  settings.setValue(QStringLiteral("g_dimStyleIdx"), s.styleIdx);
  // The name is refreshed from the list only when the index lies inside it. While the lists are
  // empty, as after clearLists, the remembered name is written back unchanged instead of being
  // lost. The state itself is updated too, not just the settings.
  if (s.styleIdx < s.styleNames.size())
    s.styleName = s.styleNames[s.styleIdx];
  settings.setValue(QStringLiteral("g_dimStyleName"), s.styleName.toQString());
  settings.setValue(QStringLiteral("g_layerIdx"), s.layerIdx);
  if (s.layerIdx < s.layerNames.size())
    s.layerName = s.layerNames[s.layerIdx];
  settings.setValue(QStringLiteral("g_layerName"), s.layerName.toQString());
  settings.setValue(QStringLiteral("g_doAssociative"), s.doAssociative);
}

void loadDimOptionSettings()
{
  if (QSettings* settings = applicationSettings())
    loadDimOptionSettings(*settings);
}

void saveDimOptionSettings()
{
  if (QSettings* settings = applicationSettings())
    saveDimOptionSettings(*settings);
}

void ensureDimOptionSettingsLoaded()
{
  RememberedDimOptions& s = rememberedDimOptions();
  // Loading a second time would overwrite the choices made since the first load with the stored
  // ones.
  if (s.settingsLoaded)
    return;
  loadDimOptionSettings();
  s.settingsLoaded = true;
}

void saveDimTypeSetting()
{
  if (QSettings* settings = applicationSettings())
    settings->setValue(QStringLiteral("g_option"), rememberedDimOptions().dimType);
}

void saveInsertModeSetting()
{
  if (QSettings* settings = applicationSettings())
    settings->setValue(QStringLiteral("g_doMultiInsert"), rememberedDimOptions().doMultiInsert);
}

bool beginDimOptionsRun(OdDbDatabase* pDb, OdDbUserIO* io)
{
  ensureDimOptionSettingsLoaded();
  RememberedDimOptions& state = rememberedDimOptions();
  IkvnConsole* console = getConsole();
  // iCompare gives 0 for equal text, so the negation below makes keep true only for "noreset", in
  // any case of letters. With no console, no input object or no further word on the line, nothing
  // is asked and keep stays false.
  bool keep = false;
  // Only the words of the command's own line answer: a script's next line
  // is no part of a chain.
  if (console && io && console->hasPendingInput(pDb) && console->hasMoreWordsInLine())
    keep = !io->getString(tr("Loading dialog options"), 0, OdString::kEmpty, OdString::kEmpty)
                .iCompare(OD_T("noreset"));
  // Even a run that keeps its state needs the tables, so a first run answered with "noreset" still
  // builds them.
  if (!keep || !state.textStyles || !state.arrows)
    state.refreshTables(pDb);
  // The lists are emptied whether or not the run keeps its state; the ticked classes are not
  // touched here.
  state.clearLists();
  return keep;
}

void reconcileRememberedChoices(RememberedDimOptions& state)
{
  // This must come before reconcileChoice. With index 2, an empty name and the list A, B, C the
  // name becomes C and the index stays. Without this step the empty name would match no entry, and
  // the choice would drop to index 0 and A.
  if (state.styleName.isEmpty() && state.styleIdx < state.styleNames.size())
    state.styleName = state.styleNames[state.styleIdx];
  if (state.layerName.isEmpty() && state.layerIdx < state.layerNames.size())
    state.layerName = state.layerNames[state.layerIdx];
  reconcileChoice(state.styleIdx, state.styleName, state.styleNames);
  reconcileChoice(state.layerIdx, state.layerName, state.layerNames);
}

void applyRememberedChoices(OdDbDatabase* pDb, OdDbDimension* pDim, const RememberedDimOptions& state,
                            const OdString& overridesEntry)
{
  // Both indexes are checked before the first change, so the error leaves the dimension as it was.
  if (state.styleIdx >= state.styleNames.size() || state.layerIdx >= state.layerNames.size())
    throw OdError(eInvalidIndex);
  pDim->setLayer(state.layerNames[state.layerIdx], true, false);
  const ChosenStyle style = chosenDimStyle(pDb, state.styleNames, state.styleIds, state.styleIdx, overridesEntry);
  // An entry without a style leaves the dimension's own style in place; the layer has been set by
  // then.
  if (style.id.isNull())
    return;
  pDim->setDimensionStyle(style.id);
  // The drawing's variables go on after the style, because they are overrides on top of it.
  if (style.overridden)
    utils::dim::applyDbDimVarsToDimension(pDb, pDim);
}

// The name outranks the index, since positions shift when styles or layers are added or removed.
// With index 0, name "ISO" and the list "Standard", "ISO", the entry at 0 differs, the search
// finds 1, and the index becomes 1 with the name unchanged.
void reconcileChoice(unsigned& index, OdString& name, const OdStringArray& list)
{
  if (list.isEmpty())
  {
    // The name is kept on purpose, so that a later call with a filled list can still compare
    // against it.
    index = 0;
    return;
  }
  if (index < list.size() && !list[index].toQString().compare(name.toQString(), Qt::CaseInsensitive))
    return;
  if (index < list.size())
  {
    if (const std::optional<unsigned> found = utils::db::findStringIndex(list, name))
    {
      index = *found;
      return;
    }
  }
  index = 0;
  name = list[0];
}

OdString overridesLabel() { return OD_T("    ") + tr("<Overrides>"); }

utils::dim::DimOptionsProperties dimOptionsProperties(OdDbDatabase* pDb, RememberedDimOptions& state,
                                                      const OdString& firstLayerEntry)
{
  // The component receives the addresses of the shared indexes, flag and lists, so the state must
  // outlive it. Tables that have not been built are replaced by empty ones, which makes this
  // callable before refreshTables.
  return utils::dim::DimOptionsProperties(
    pDb, state.textStyles ? state.textStyles->namesById : utils::db::IdToName(),
    state.arrows ? *state.arrows : utils::dim::ArrowheadTable(),
    state.arrowList ? *state.arrowList : utils::dim::TextList(), &state.styleIdx, &state.layerIdx,
    &state.doAssociative, overridesLabel(), &state.layerNames, &state.layerIds, &state.styleNames, &state.styleIds,
    firstLayerEntry);
}

// An index outside the list, or an entry that is neither in the table nor the overrides entry,
// gives a null id, which callers take as "keep the style".
ChosenStyle chosenDimStyle(OdDbDatabase* pDb, const OdStringArray& names, const utils::dim::NameIds& ids,
                           unsigned index, const OdString& overridesEntry)
{
  ChosenStyle chosen;
  if (index >= names.size())
    return chosen;
  const OdString& name = names[index];
  // The table is asked first, so a real style that happens to bear the overrides label wins over
  // the special entry. The overrides entry has no id of its own and is recognised only by its
  // text.
  const auto it = ids.find(name);
  if (it != ids.end())
    chosen.id = it->second;
  else if (pDb && !name.toQString().compare(overridesEntry.toQString(), Qt::CaseInsensitive))
  {
    chosen.id = pDb->getDIMSTYLE();
    chosen.overridden = true;
  }
  return chosen;
}

void applyStyleToDimensions(OdDbDatabase* pDb, const OdDbSelectionSet* set,
                            const std::unordered_set<OdRxClass*>& kinds, const ChosenStyle& style,
                            const OdString& layer)
{
  // Without enabled classes there is nothing to change, so no transaction is started.
  if (!pDb || !set || kinds.empty())
    return;
  utils::DatabaseTransactionScope edit(pDb, true);
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    // Erased or missing objects do not open.
    OdDbObjectPtr object = id.openObject();
    // isA gives the object's exact class, so ticking a class does not include the classes derived
    // from it.
    if (object.isNull() || !kinds.count(object->isA()))
      continue;
    OdDbDimensionPtr dim = OdDbDimension::cast(object);
    if (dim.isNull())
      continue;
    // The upgrade to write waits until the object has passed the tests, so objects that are passed
    // over are opened only for reading.
    dim->upgradeOpen();
    // The old overrides must go before the new style is set; clearing them later would also remove
    // the drawing's variables applied below. They are cleared even when the style itself stays.
    utils::dim::clearDimensionOverrides(dim);
    if (!style.id.isNull())
    {
      dim->setDimensionStyle(style.id);
      if (style.overridden)
        utils::dim::applyDbDimVarsToDimension(pDb, dim);
    }
    if (!layer.isEmpty())
      dim->setLayer(layer, true, false);
    // The dimension is drawn from a block of its own, so the block is rebuilt to show the new
    // style at once.
    dim->recomputeDimBlock(true);
  }
  // Reached only when the whole set has been worked through; an exception on the way leaves the
  // scope without a commit.
  edit.commit();
}

namespace dimension_apply {

namespace {

// The key is the fixed part of a property's name and is never translated; the label goes through
// tr when it is shown.
struct Keys
{
  const char* key;
  const char* label;
};
const Keys kActions{"kActions", "Actions"};
const Keys kActionAdd{"kActionAdd", "Add dimensions to selection set"};
const Keys kActionRemove{"kActionRemove", "Remove dimensions from selection set"};
const Keys kFilters{"kFilters", "Filters"};
const Keys kGrid{"kDimTypeGrid", "Filters"};
const Keys kRow{"kDimTypeGridRow", ""};
const Keys kEnable{"kDimTypeGridColumnEnable", "Enable"};
const Keys kType{"kDimTypeGridColumnType", "Type"};
const Keys kCount{"kDimTypeGridColumnDbCount", "Count"};
const Keys kSelected{"kDimTypeGridColumnSelectedCount", "Selected"};
const Keys kSelectAll{"kDimTypeGridColumnButtonSelectAll", "Select all"};
const Keys kDeselectAll{"kDimTypeGridColumnButtonDeselectAll", "Deselect all"};
const Keys kStatus{"kStatus", "Status"};
const Keys kTotal{"kDimTypeGrid", "Total available dimensions"};
const Keys kTotalSelected{"kkStatusTotalDimCountOnSelectionSet", "Total selected dimension"};

// The comparison ignores case because the keys here are in mixed case, while the property names
// are built by the lowercase key helpers.
bool isKey(const OdString& key, const Keys& k) { return !key.iCompare(OdString(k.key)); }

} // namespace

// The state is held by reference and must outlive the panel. m_options is ready before the body
// runs, which recount relies on when it asks for the label of the overrides entry.
MagicPanel::MagicPanel(OdDbDatabase* pDb, OdDbUserIO* io, RememberedDimOptions& state,
                       std::function<void()> onChanged)
  : m_database(pDb), m_userIO(io), m_state(state),
    m_options(dimOptionsProperties(pDb, state, tr("Unchanged"))),
    m_onChanged(std::move(onChanged))
{
  // "Unchanged" takes index 0 of the layer list, and applySelectedDimensionStyle depends on that
  // position. The layers are read once here; recount does not refresh them.
  utils::dim::fillLayerList(m_database, m_layerNames, m_layerIds, tr("Unchanged"));
  recount();
  // The same two steps as in reconcileRememberedChoices, in the same order, but against the
  // panel's own lists, which are the ones the apply step indexes.
  if (m_state.styleName.isEmpty() && m_state.styleIdx < m_styleNames.size())
    m_state.styleName = m_styleNames[m_state.styleIdx];
  if (m_state.layerName.isEmpty() && m_state.layerIdx < m_layerNames.size())
    m_state.layerName = m_layerNames[m_state.layerIdx];
  reconcileChoice(m_state.styleIdx, m_state.styleName, m_styleNames);
  reconcileChoice(m_state.layerIdx, m_state.layerName, m_layerNames);
}

MagicPanel::~MagicPanel()
{
  if (g_running == this)
    g_running = nullptr;
}

MagicPanel* MagicPanel::running() { return g_running; }

// A negative row gives the plain key. Row 2 gives an indexed key, from which setPropertyValue gets
// the 2 back as the parsed index.
OdString MagicPanel::propertyName(const char* key, int row)
{
  return row < 0 ? utils::prop::makeLowercaseKey(panelPrefix(), OdString(key))
                 : utils::prop::makeIndexedLowercaseKey(panelPrefix(), OdString(key), row);
}

bool MagicPanel::exec(const OdString& title, int buttons, std::weak_ptr<OdPropDialogButtonHandler> handler,
                      QWidget* parent)
{
  MagicPanel* outer = g_running;
  g_running = this;
  // The guard puts the outer panel back on every way out of exec, including an exception. It only
  // compares the pointer to this panel and never follows it, and it changes nothing if another
  // panel is recorded by then.
  struct Restore
  {
    MagicPanel* outer;
    MagicPanel* self;
    ~Restore()
    {
      if (g_running == self)
        g_running = outer;
    }
  } restore{outer, this};
  return ConfigurablePropSimpleDialog::exec(title, buttons, std::move(handler), parent);
}

// Never gives null, so callers use the result unchecked. The fallback is a fresh empty set that
// the console does not know; changes to it count only after setWorkingSelectionSet.
OdDbSelectionSetPtr MagicPanel::workingSet() const
{
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr set = console ? console->workingSelectionSet(m_database) : OdDbSelectionSetPtr();
  if (set.isNull())
    set = OdDbSelectionSet::createObject(m_database);
  return set;
}

// Must run after each change of the selection, since the grid shows the counts stored here.
// m_currentRow is not adjusted, so code that uses it has to check it against the new number of
// rows.
void MagicPanel::recount()
{
  m_styleNames.clear();
  m_styleIds.clear();
  m_rowClasses.clear();
  // Finding overrides needs all three tables. If one is missing, the list is built without the
  // overrides entry.
  const bool overridden =
      m_database && m_state.textStyles && m_state.arrows && m_state.arrowList &&
      utils::dim::hasDimStyleOverrides(m_database, m_state.textStyles->namesById, *m_state.arrows, *m_state.arrowList);
  utils::dim::fillDimStyleList(m_database, m_styleNames, m_styleIds, OdString(),
                               overridden ? m_options.overridesEntry() : OdString());
  const OdDbSelectionSetPtr set = workingSet();
  m_classCounts = utils::db::countDimensionsByClass(m_database, set.get());
  // Entry i belongs to grid row i, which is how a row index coming back from the grid is turned
  // into a class.
  for (const utils::db::DimensionClassCount& row : m_classCounts.rows)
    m_rowClasses.push_back(row.cls);
}

bool MagicPanel::getPropertyValues(OdPropContext& root) const
{
  OdPropContext actions = root.addCategory(propertyName(kActions.key));
  actions.setVisibleName(tr(kActions.label)).setExpandable(false);
  actions.addProperty(propertyName(kActionAdd.key), OdString(), OD_T("button")).setVisibleName(tr(kActionAdd.label));
  actions.addProperty(propertyName(kActionRemove.key), OdString(), OD_T("button"))
      .setVisibleName(tr(kActionRemove.label));

  OdPropContext filters = root.addCategory(propertyName(kFilters.key));
  filters.setVisibleName(tr(kFilters.label)).setExpandable(false);
  OdPropContext grid = filters.addProperty(propertyName(kGrid.key), OdString(), OD_T("grid"));
  grid.setVisibleName(tr(kGrid.label));
  // The grid's columns are its cells' names, each once: the two picture
  // buttons are named apart and their headers left blank.
  grid.attr(OD_T("ColumnNames"), tr(kEnable.label) + OD_T("|") + tr(kType.label) + OD_T("|") + tr(kCount.label) +
                                     OD_T("|") + tr(kSelected.label) + OD_T("||"));
  // Both sums come from the stored counts, not from a new scan: rows with 5 dimensions and 2
  // selected, and 3 with none selected, show totals of 8 and 2.
  OdUInt32 total = 0, totalSelected = 0;
  for (std::size_t i = 0; i < m_classCounts.rows.size(); ++i)
  {
    const utils::db::DimensionClassCount& entry = m_classCounts.rows[i];
    const int r = int(i);
    total += entry.count;
    totalSelected += entry.selected;
    OdPropContext row = grid.addProperty(propertyName(kRow.key, r), OdString(), OD_T("row"));
    row.attr(OD_T("IsCurrent"), boolText(r == m_currentRow));
    // The box can be changed only while the class has selected dimensions. Its tick comes from the
    // shared set, so a class ticked earlier can show as ticked and disabled.
    row.addProperty(propertyName(kEnable.key, r), boolText(m_state.enabledClasses.count(entry.cls) != 0), OD_T("bool"))
        .setVisibleName(tr(kEnable.label))
        .attr(OD_T("Enabled"), boolText(entry.selected != 0));
    row.addProperty(propertyName(kType.key, r), utils::db::classDisplayName(entry.cls->name()), OD_T("label"))
        .setVisibleName(tr(kType.label))
        .attr(OD_T("Enabled"), OD_T("false"));
    row.addProperty(propertyName(kCount.key, r), intText(entry.count), OD_T("int"))
        .setVisibleName(tr(kCount.label))
        .attr(OD_T("Enabled"), OD_T("false"));
    row.addProperty(propertyName(kSelected.key, r), intText(entry.selected), OD_T("int"))
        .setVisibleName(tr(kSelected.label))
        .attr(OD_T("Enabled"), OD_T("false"));
    // The two picture cells carry no value; they matter through their keys, which setPropertyValue
    // receives when they are pressed.
    row.addProperty(propertyName(kSelectAll.key, r), OdString(), OD_T("boolpictured"))
        .setVisibleName(tr(kSelectAll.label))
        .attr(OD_T("Comment"), tr(kSelectAll.label))
        .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/grid_select_all.png"))
        .attr(OD_T("ImageHeight"), OD_T("12"));
    row.addProperty(propertyName(kDeselectAll.key, r), OdString(), OD_T("boolpictured"))
        .setVisibleName(tr(kDeselectAll.label))
        .attr(OD_T("Comment"), tr(kDeselectAll.label))
        .attr(OD_T("Image"), OD_T(":/data/images/command_toolbars/grid_deselect_all.png"))
        .attr(OD_T("ImageHeight"), OD_T("12"));
  }

  OdPropContext status = root.addCategory(propertyName(kStatus.key));
  status.setVisibleName(tr(kStatus.label)).setExpandable(false).setLayout(1);
  status.addProperty(propertyName(kTotal.key), intText(total), OD_T("int"))
      .setVisibleName(tr(kTotal.label))
      .attr(OD_T("Enabled"), OD_T("false"));
  status.addProperty(propertyName(kTotalSelected.key), intText(totalSelected), OD_T("int"))
      .setVisibleName(tr(kTotalSelected.label))
      .attr(OD_T("Enabled"), OD_T("false"));

  // The style, layer and associative options follow the panel's own categories. The cast lets this
  // const method call the component.
  return const_cast<utils::dim::DimOptionsProperties&>(m_options).getPropertyValues(root);
}

// Gives false when there is no window or no Apply button in it, and then the mode is left as it
// was.
bool MagicPanel::pressApply(int mode)
{
  QWidget* window = widget();
  if (!window)
    return false;
  bool pressed = false;
  for (QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>())
  {
    QPushButton* apply = box->button(QDialogButtonBox::Apply);
    if (!apply)
      continue;
    // The mode is stored before the click is posted, so it is in place when the click is handled.
    m_mode = mode;
    pressed = true;
    const QPoint centre = apply->rect().center();
    // Posted rather than sent, so the click is handled by the event loop and not in the middle of
    // the property edit that asked for it. Press and release at the centre together make one
    // click. The event queue takes ownership of both events, so they must come from new and are
    // not deleted here.
    QCoreApplication::postEvent(apply, new QMouseEvent(QEvent::MouseButtonPress, centre, apply->mapToGlobal(centre),
                                                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(apply, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                       apply->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                                                       Qt::NoModifier));
  }
  return pressed;
}

bool MagicPanel::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const utils::prop::ParsedKey parsed = utils::prop::parsePropertyKey(panelPrefix(), path);
  const OdString& key = parsed.key;
  // Every edit goes back to plain Apply first, so a mode left by an earlier add or remove press
  // does not stick; pressApply sets it again where needed.
  m_mode = kApply;
  bool result = false;
  const bool rowKey = isKey(key, kRow) || isKey(key, kEnable) || isKey(key, kSelectAll) || isKey(key, kDeselectAll);
  if (rowKey)
  {
    // The grid may send an index from before a recount, so it is checked against the present rows.
    const bool indexed = parsed.index && *parsed.index < m_rowClasses.size();
    if (isKey(key, kRow))
    {
      if (indexed && !value.iCompare(OD_T("<SetCurrent>")))
      {
        m_currentRow = int(*parsed.index);
        result = true;
      }
    }
    else if (isKey(key, kEnable))
    {
      // Text that is no boolean gives no value: the set stays as it is and the edit is reported as
      // not accepted.
      const std::optional<bool> on = parseBoolValue(value);
      if (indexed && on)
      {
        // The class is remembered, not the row number, so a tick still belongs to the right class
        // after the rows are rebuilt.
        OdRxClass* cls = m_rowClasses[*parsed.index];
        if (*on)
          m_state.enabledClasses.insert(cls);
        else
          m_state.enabledClasses.erase(cls);
        result = true;
      }
    }
    else if (parsed.index && m_currentRow >= 0 && std::size_t(m_currentRow) < m_rowClasses.size())
    {
      const std::vector<OdRxClass*> classes{m_rowClasses[std::size_t(m_currentRow)]};
      OdDbSelectionSetPtr set = workingSet();
      // The size before the change shows whether anything was really added or removed. If a set of
      // 4 already holds every dimension of the class, it still has 4 afterwards and is not
      // published again.
      const OdUInt32 before = set->numEntities();
      IkvnConsole* console = getConsole();
      if (isKey(key, kSelectAll))
      {
        result = utils::db::selectDimensionsOfClasses(m_database, classes, set.get());
        if (set->numEntities() != before)
          utils::db::setWorkingSelectionSet(set.get(), console, true, m_database);
      }
      else
      {
        result = utils::db::deselectDimensionsOfClasses(m_database, classes, set.get());
        if (set->numEntities() != before && qApp)
        {
          // The call is queued and may run after the panel is gone, so it captures no panel, only
          // a smart pointer that keeps the database alive. It fetches the console and the working
          // set afresh when it runs.
          OdDbDatabasePtr pDb = m_database;
          QMetaObject::invokeMethod(
              qApp,
              [pDb]() {
                IkvnConsole* c = getConsole();
                if (!c)
                  return;
                OdDbSelectionSetPtr current = c->workingSelectionSet(pDb.get());
                utils::db::setWorkingSelectionSet(current.get(), c, false, pDb.get());
              },
              Qt::QueuedConnection);
        }
      }
      // Runs after the selection has changed, so the "Selected" column and the totals follow.
      recount();
    }
  }
  else if (isKey(key, kActionAdd))
    result = pressApply(kAdd);
  else if (isKey(key, kActionRemove))
    result = pressApply(kRemove);
  else
    result = m_options.setPropertyValue(path, value);
  // Only accepted edits are reported, whether they were handled by the panel or by the options
  // component.
  if (result && m_onChanged)
    m_onChanged();
  return result;
}

bool MagicPanel::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values, OdArray<OdString>&) const
{
  return const_cast<utils::dim::DimOptionsProperties&>(m_options).getPropertyPossibleValues(path, values);
}

void MagicPanel::applySelectedDimensionStyle()
{
  const OdDbSelectionSetPtr set = workingSet();
  // An empty selection returns before the index check, so it raises no error even when the style
  // index is out of range.
  if (set->numEntities() == 0)
    return;
  if (m_state.styleIdx >= m_styleNames.size())
    throw OdError(eInvalidIndex);
  const ChosenStyle style =
      chosenDimStyle(m_database, m_styleNames, m_styleIds, m_state.styleIdx, m_options.overridesEntry());
  // Index 0 is "Unchanged" and becomes an empty name, for which applyStyleToDimensions leaves the
  // layer; index 2 gives the third entry of the list.
  const OdString layer = m_state.layerIdx == 0 ? OdString() : entryAt(m_layerNames, m_state.layerIdx);
  std::unordered_set<OdRxClass*> kinds;
  // Ticks are kept from earlier runs and can name classes that have no row now. Only classes with
  // a row in the present grid are passed on.
  for (OdRxClass* cls : m_state.enabledClasses)
    if (std::find(m_rowClasses.begin(), m_rowClasses.end(), cls) != m_rowClasses.end())
      kinds.insert(cls);
  if (kinds.empty())
    return;
  applyStyleToDimensions(m_database, set.get(), kinds, style, layer);
}

OdDbSelectionSetPtr MagicPanel::pickDimensions(const OdString& prompt) const
{
  OdSmartPtr<utils::tracker::kvnFilteredSelectionSetTrackerBase> filter =
      utils::tracker::kvnFilteredSelectionSetTrackerBase::create({OdDbDimension::desc()});
  OdDbSelectionSetPtr picked = m_userIO->select(prompt, 20, nullptr, OdString::kEmpty, filter);
  // A missing set and an empty one both become null, so the two callers need a single test.
  return picked.isNull() || picked->numEntities() == 0 ? OdDbSelectionSetPtr() : picked;
}

void MagicPanel::addDimensionsToSelection()
{
  OdDbSelectionSetPtr picked = pickDimensions(tr("Select any dimension:"));
  if (picked.isNull())
    return;
  // The picked set takes in the present selection and then becomes the working set itself.
  picked->append(workingSet().get());
  utils::db::setWorkingSelectionSet(picked.get(), getConsole(), false, m_database);
}

void MagicPanel::removeDimensionsFromSelection()
{
  OdDbSelectionSetPtr picked = pickDimensions(tr("Unselect any dimension:"));
  if (picked.isNull())
    return;
  // The result is built in a new set, so the present working set stays untouched until the
  // finished one replaces it.
  OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(m_database);
  kept->append(workingSet().get());
  kept->remove(picked.get());
  utils::db::setWorkingSelectionSet(kept.get(), getConsole(), false, m_database);
}

void OnClickAlgo::onButtonClicked(QDialogButtonBox::ButtonRole role)
{
  if (role != QDialogButtonBox::ApplyRole)
    return;
  // Set before the dialog is closed, so the flag is already right when exec returns. Other roles
  // leave it false, which tells Apply from Close.
  m_applied = true;
  if (m_panel)
    m_panel->close();
}

} // namespace dimension_apply

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
