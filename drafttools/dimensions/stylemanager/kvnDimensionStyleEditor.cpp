/*
 * Lays out the style manager's page as a property tree built from the editor's members, and
 * supplies the choices of its combos. getPropertyValues nests boxes, grid, buttons and preview,
 * and takes the enabled state of the action buttons from the can... rules. writeStyleRows also
 * records where the overrides row lies, in mutable members that canSetCurrent reads, so the grid
 * has to be written before the buttons. Element names are a shared prefix plus a key;
 * getPropertyPossibleValues takes the key back out of a path to find the matching list.
 */
#include "kvnDimensionStyleEditor.h"

#include "kvnDimStyleCopies.h"
#include "kvnDimStyleEditorTabs.h"
#include "kvnLiveLayouts.h"
#include "kvnOptionKeys.h"

#include "OdPropContext.h"

#include <QBoxLayout>
#include <QCoreApplication>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// A container for layout alone: its visible name is emptied and folding is switched off, so the
// name passed in serves as an identifier.
OdPropContext box(OdPropContext& parent, const OdString& name, bool horizontal = false)
{
  OdPropContext category = parent.addCategory(name);
  category.setVisibleName(OdString()).setExpandable(false);
  if (horizontal)
    category.setLayout(1);
  return category;
}

// The click comes back to setPropertyValue under the same key, so key must match a branch there.
// The property is returned so that the caller can chain setEnabled.
OdPropContext button(OdPropContext& parent, const char* key, const char* label)
{
  OdPropContext b = parent.addProperty(dimensionStyleEditorName(key), OdString(), OD_T("button"));
  b.setVisibleName(tr(label));
  return b;
}

// iCompare gives 0 for equal texts, hence the negation. Case must not matter, since the element
// names are built in lower case.
bool isKey(const OdString& key, const char* name) { return !key.iCompare(OdString(name)); }

template <size_t N> bool isOneOf(const OdString& key, const char* const (&names)[N])
{
  for (const char* name : names)
    if (isKey(key, name))
      return true;
  return false;
}

} // namespace

const OdString& dimensionStyleEditorPrefix()
{
  static const OdString prefix = utils::prop::makeDialogIdPrefix(OD_T("DimensionStyleEditor_202202141709"));
  return prefix;
}

OdString dimensionStyleEditorName(const char* key)
{
  return utils::prop::makeLowercaseKey(dimensionStyleEditorPrefix(), OdString(key));
}

// The row number becomes part of the name; setPropertyValue gets it back as parsed.index.
OdString dimensionStyleEditorRowName(const char* key, int row)
{
  return utils::prop::makeIndexedLowercaseKey(dimensionStyleEditorPrefix(), OdString(key), row);
}

OdString overridesRowText() { return OD_T("   <") + tr("Overrides") + OD_T(">"); }

// More than a label: it is also a key of the scale table and the value m_previewScale takes for a
// custom scale, so these places must all get the text from here.
OdString customPreviewScaleText() { return tr("Custom..."); }

std::map<OdString, double> previewScaleTable()
{
  // Sorted by text, which for these numbers is also the numeric order: "1.000000" comes before
  // "10.000000" because '.' sorts before '0'.
  std::map<OdString, double> table;
  double scale = 0.000001;
  // Nine steps from 0.000001 to 100. "%f" prints six decimals, so the fifth key is "0.010000", the
  // exact text m_previewScale starts with; another format would make that lookup miss.
  for (int i = 0; i < 9; ++i, scale *= 10.0)
    table[OdString::fromQString(QString::asprintf("%f", scale))] = scale;
  // The number only fills the entry: when this text is chosen, loadPreview and onPreviewScale use
  // m_customPreviewScale before they look in the table.
  table[customPreviewScaleText()] = 0.01;
  return table;
}

// m_arrowTexts is made from *m_arrowTable, and members are initialised in the order of their
// declaration, so m_arrowTable must stay declared first.
DimensionStyleEditor::DimensionStyleEditor()
  : m_previewScales(previewScaleTable()), m_arrowTable(utils::dim::getArrowNameTable()),
    m_arrowTexts(utils::dim::getArrowNameList(*m_arrowTable))
{
}

OdDbObjectId DimensionStyleEditor::selectedId() const
{
  return m_selectedStyle.isNull() ? OdDbObjectId() : m_selectedStyle->objectId();
}

OdDbObjectId DimensionStyleEditor::currentId() const
{
  return m_database.isNull() ? OdDbObjectId() : m_database->getDIMSTYLE();
}

// The current style can be set again while its overrides row lies directly below it, which is how
// overrides are dropped. With the style on row 1 and overrides on row 2 this holds for row 1; on
// row 2 the selected style is still the current one, but 2 is not 2 + 1, so it fails.
bool DimensionStyleEditor::canSetCurrent() const
{
  const OdDbObjectId s = selectedId();
  return s != currentId() || (m_hasOverridesRow && m_overridesRow == m_selectedRow + 1);
}

bool DimensionStyleEditor::canModify() const { return !m_stylesInXRefs.count(selectedId()); }

// Overrides can be started on the current style and just once; existing ones are edited by Modify
// on their own row.
bool DimensionStyleEditor::canOverride() const
{
  const OdDbObjectId s = selectedId();
  return s == currentId() && !m_hasOverrides && !m_stylesInXRefs.count(s);
}

bool DimensionStyleEditor::canRename() const { return canModify(); }

// The quick test for the button, from sets gathered by refreshStyleLists. onDelete repeats it and
// then also walks the blocks of the drawing.
bool DimensionStyleEditor::canDelete() const
{
  const OdDbObjectId s = selectedId();
  const OdDbObjectId standard = m_database.isNull() ? OdDbObjectId() : m_database->getDimStyleStandardId();
  return !m_stylesInUse.count(s) && s != standard && s != currentId() && !m_stylesInXRefs.count(s);
}

// Here i counts rows, not styles. With styles A, B, C and overrides on the current B, the rows are
// A 0, B 1, overrides 2, C 3; entryOfRow turns 3 back into entry 2.
void DimensionStyleEditor::writeStyleRows(OdPropContext& grid) const
{
  // Cleared first, or a page without overrides would keep the row of the page before.
  m_hasOverridesRow = false;
  m_overriddenStyleId = OdDbObjectId();
  int i = 0;
  for (const OdString& name : m_styleNames)
  {
    const auto found = m_styleIds.find(name);
    OdSmartPtr<OdDbDimStyleTableRecord> style;
    // A name without a record still gets its row, so that the rows stay in step with m_styleNames.
    if (found != m_styleIds.end())
      style = OdDbDimStyleTableRecord::cast(found->second.openObject());
    const OdDbObjectId id = style.isNull() ? OdDbObjectId() : style->objectId();
    const OdString annotative = !style.isNull() && utils::dim::isAnnotative(style) ? tr("Annotative") : OdString();
    const bool current = !id.isNull() && id == currentId();
    const OdString status = current ? (annotative.isEmpty() ? tr("Current") : tr("Current, Annotative")) : annotative;
    const bool overridden = m_hasOverrides && current;
    // Captures i by reference: the second call below, after the increment, writes the next row.
    const auto writeRow = [&](const OdString& nameText, const OdString& statusText) {
      OdPropContext row = grid.addProperty(dimensionStyleEditorRowName("dimstyle_actions_table_row", i), OdString(),
                                           OD_T("row"));
      row.setIsCurrent(i == m_selectedRow);
      row.addProperty(dimensionStyleEditorRowName("dimstyle_actions_table_row_col_name", i), nameText, OD_T("label"))
        .setVisibleName(tr("Name"))
        .setEnabled(false);
      row.addProperty(dimensionStyleEditorRowName("dimstyle_actions_table_row_col_is_annotative", i), statusText,
                      OD_T("label"))
        .setVisibleName(tr("Status"))
        .setEnabled(false);
    };
    // With overrides, "Current" moves to the overrides row and the style's own row keeps at most
    // "Annotative".
    writeRow(name, overridden ? annotative : status);
    if (overridden)
    {
      ++i;
      m_overridesRow = i;
      m_hasOverridesRow = true;
      m_overriddenStyleId = id;
      writeRow(overridesRowText(), status);
    }
    ++i;
  }
}

bool DimensionStyleEditor::getPropertyValues(OdPropContext& root) const
{
  OdPropContext mainBox = box(root, OD_T("main_box"), true);
  {
    OdPropContext left = box(mainBox, OD_T("left_subbox"));
    OdPropContext group = box(left, dimensionStyleEditorName("group_dimstyle_actions"), true);
    {
      OdPropContext actions = box(group, OD_T("group_dimstyle_actions_left_subbox"));
      // The left actions and the Save/Cancel box are enabled in turn by m_editing, so the
      // selection cannot change under an unfinished edit.
      actions.setEnabled(!m_editing);
      // Both filters are locked while overrides exist, and when their set is empty and there would
      // be nothing to filter.
      actions
        .addProperty(dimensionStyleEditorName("dimstyle_actions_list_only_styles_in_use"),
                     m_listOnlyStylesInUse ? OD_T("true") : OD_T("false"), OD_T("bool"))
        .setVisibleName(tr("List only styles in use"))
        .setEnabled(!m_stylesInUse.empty() && !m_hasOverrides);
      actions
        .addProperty(dimensionStyleEditorName("dimstyle_actions_dont_list_styles_in_xrefs"),
                     m_dontListStylesInXRefs ? OD_T("true") : OD_T("false"), OD_T("bool"))
        .setVisibleName(tr("Don't list styles in XRefs"))
        .setEnabled(!m_stylesInXRefs.empty() && !m_hasOverrides);
      {
        OdPropContext grid = actions.addProperty(dimensionStyleEditorName("dimstyle_actions_table"), OdString(),
                                                 OD_T("grid"));
        grid.setVisibleName(tr("Available"));
        writeStyleRows(grid);
      }
      button(actions, "dimstyle_actions_set_current", "Set current").setEnabled(canSetCurrent());
      button(actions, "dimstyle_actions_new", "New...");
      button(actions, "dimstyle_actions_modify", "Modify...").setEnabled(canModify());
      button(actions, "dimstyle_actions_override", "Override...").setEnabled(canOverride());
      button(actions, "dimstyle_actions_rename", "Rename...").setEnabled(canRename());
      button(actions, "dimstyle_actions_delete", "Delete").setEnabled(canDelete());
      button(actions, "dimstyle_actions_compare", "Compare...");
    }
    {
      OdPropContext right = box(group, OD_T("group_dimstyle_actions_right_subbox"));
      OdPropContext preview = box(right, dimensionStyleEditorName("group_preview"));
      preview.addProperty(dimensionStyleEditorName("preview_template_model"), m_templateName, OD_T("combo"))
        .setVisibleName(tr("Template"));
      preview.addProperty(dimensionStyleEditorName("preview_template_ltscale"), m_previewScale, OD_T("combo"))
        .setVisibleName(tr("LTScale"));
      preview
        .addProperty(dimensionStyleEditorName("preview_template_ltscale_custom"),
                     OdPropContext::valueToString(preview.source(), OdVariant(m_customPreviewScale), OD_T("distance")),
                     OD_T("distance"))
        .setVisibleName(tr("LTScale Custom"))
        .setEnabled(m_previewScale == customPreviewScaleText());
      OdPropContext layout = box(preview, OD_T("preview_qlayout"));
      // The live layout travels through the tree as a number, which registerLayout returns for it.
      // Without a preview view the pointer passed may be null.
      layout.attr(OD_T("qlayoutaddr"), OdInt64(kvnLiveLayouts::registerLayout(m_previewLayout)));
    }
  }
  {
    OdPropContext right = box(mainBox, OD_T("right_subbox"));
    {
      OdPropContext tabs = right.addProperty(dimensionStyleEditorName("tab_control"), OdString(), OD_T("tabcontrol"));
      writeStyleTabs(*this, tabs);
    }
    OdPropContext buttons = box(right, OD_T("button_box"), true);
    buttons.setEnabled(m_editing);
    button(buttons, "modify_button_save", "Save");
    button(buttons, "modify_button_cancel", "Cancel");
  }
  return true;
}

bool DimensionStyleEditor::getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                                     OdArray<OdString>& icons) const
{
  using namespace utils::dim;
  const OdString key = utils::prop::parsePropertyKey(dimensionStyleEditorPrefix(), path).key;
  const auto append = [&](const TextList& list) {
    for (const OdString& text : list)
      values.push_back(text);
    return true;
  };
  static const char* const kArrowKeys[] = {"arrow_heads_first", "arrow_heads_second", "arrow_heads_leader"};
  if (isOneOf(key, kArrowKeys))
  {
    // The texts are added even if the images do not match; the result is true only when there is
    // one image for each text.
    append(*m_arrowTexts);
    for (const OdString& image : m_arrowImages)
      icons.push_back(image);
    return m_arrowTexts->size() == m_arrowImages.size();
  }
  if (styleFieldChoices(*this, key, values))
    return true;
  if (isKey(key, "preview_template_model"))
  {
    for (const OdString& name : m_templateNames)
      values.push_back(name);
    return true;
  }
  if (isKey(key, "preview_template_ltscale"))
  {
    for (const auto& entry : m_previewScales)
      values.push_back(entry.first);
    return true;
  }
  return false;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
