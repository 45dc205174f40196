// The style manager's page as the dialog host reads it: the frame, the style
// rows with the overrides row, the buttons' rules and the combo choices.
#include "kvnDimensionStyleEditor.h"

#include "kvnDimStyleCopies.h"
#include "kvnDimVarTables.h"
#include "kvnLiveLayouts.h"
#include "kvnPropPageTesting.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbAnnotativeObjectPE.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSymbolTable.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDmUtil.h"
#include "OdUnitsFormatter.h"

#include <QVBoxLayout>

#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

using namespace kvn::drafttools::dimensions;

// Checks the dimension style editor as a property source without any dialog: the fixtures build a
// drawing, put state straight into the editor's members, then read the page back as an XML
// description or send edits by property name. The first fixture covers the frame, that is rows,
// buttons, preview and combos, on three known styles. The derived one swaps in a fresh style as
// the working copy and compares its dimension variables before and after each edit. Selection,
// edit mode and the remembered scale and centre mark size live in the editor, so they must be set
// before the page is read or an edit is sent.
QString nameOf(const char* key) { return dimensionStyleEditorName(key).toQString(); }
// Rows repeat the same keys, so the row number is part of the name; without it the cells of
// different styles could not be told apart.
QString rowOf(const char* key, int row) { return dimensionStyleEditorRowName(key, row).toQString(); }

// Three styles in a fixed row order: 0 is Plan, 1 is Site, 2 is Standard. The tests address rows
// by these numbers, so a style added here moves the expectations.
class DimensionStyleEditorTest : public ::testing::Test
{
protected:
  // Runs before each test, so every test gets its own drawing and editor. The editor's members are
  // filled by hand here, in place of whatever would load them in the dialog.
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_editor.m_database = m_pDb;
    m_standard = m_pDb->getDimStyleStandardId();
    m_site = newStyle(OD_T("Site"));
    m_plan = newStyle(OD_T("Plan"));
    // The list is in row order, not in the order of creation, and has to match the mapping in
    // select(). Names go in the vector that gives the rows, ids in the map that leads from a name
    // back to its style.
    for (const OdDbObjectId& id : {m_plan, m_site, m_standard})
    {
      OdDbSymbolTableRecordPtr record = id.safeOpenObject();
      m_editor.m_styleNames.push_back(record->getName());
      m_editor.m_styleIds[record->getName()] = id;
    }
    // A page or a button rule needs a selected style, so Plan is selected before any test body
    // starts.
    select(0);
  }
  // Adds a record with the defaults of a newly created object and returns its id. Both pointers
  // are local, so the table and the record are let go on return and the caller can open the style
  // in the mode it needs.
  OdDbObjectId newStyle(const OdChar* name)
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
    style->setName(name);
    OdDbSymbolTablePtr styles = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    return styles->add(style);
  }
  // Row, selected style and working style are set together because the button rules and the page
  // read all three. The mapping knows no overrides row: any row above 1 gives Standard, so a test
  // with overrides must set m_selectedRow itself.
  void select(int row)
  {
    m_editor.m_selectedRow = row;
    const OdDbObjectId id = row < 1 ? m_plan : row == 1 ? m_site : m_standard;
    m_editor.m_selectedStyle = id.safeOpenObject();
    // Outside the tab tests the working style is the same record as the selected one, not a copy,
    // so a write to the drawing's style shows up in the editor at once.
    m_editor.m_workingStyle = m_editor.m_selectedStyle;
  }
  // The result is a snapshot. State changed afterwards shows only in a new call, which is why some
  // tests keep an older document beside a newer one.
  QDomDocument page()
  {
    // The source is created once and described again on later calls, so a second page() also
    // proves that the existing source follows a changed editor state.
    if (!m_editor.source())
      m_editor.createSource();
    return describedPage(m_editor.source());
  }
  // Returns the labels even when the editor reports failure. Callers that care about the outcome
  // pass ok, since an arrowhead combo without images still fills its labels.
  QStringList choices(const char* key, OdArray<OdString>* iconsOut = nullptr, bool* ok = nullptr)
  {
    OdArray<OdString> values, icons;
    // The name is sent with a path in front, while other tests send the bare name; the editor has
    // to find the property either way.
    const bool result = m_editor.getPropertyPossibleValues(OD_T("Dialog/") + dimensionStyleEditorName(key), values, icons);
    if (ok)
      *ok = result;
    if (iconsOut)
      *iconsOut = icons;
    QStringList out;
    for (const OdString& v : values)
      out << v.toQString();
    return out;
  }

  // Declared first, so it is constructed before the database and the editor and destroyed after
  // them. Both hold objects of the runtime, and moving this member down would end the runtime
  // while they still exist.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  DimensionStyleEditor m_editor;
  // Ids rather than open pointers, so that a test can open a style for writing when it needs to.
  OdDbObjectId m_standard, m_site, m_plan;
};

TEST_F(DimensionStyleEditorTest, TheFrameInOrderWithoutOverrides)
{
  // The current style is Site in row 1 while the selection stays on Plan in row 0. Keeping the two
  // apart lets the checks below tell a current style from a selected one.
  m_pDb->setDIMSTYLE(m_site);
  const QDomDocument doc = page();
  // The frame: what is not inside the tabs.
  QStringList names;
  {
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      // Groups are categories and are dropped. The tab control passes because its own name is not
      // part of its path, while everything inside the tabs has that name in its path and is left
      // out.
      if (e.attribute("Type") != "category" && !e.attribute("Path").contains(nameOf("tab_control")))
        names << e.attribute("Name");
    }
  }
  // The order counts as well as the content. Three styles without overrides give three rows, each
  // followed by its name cell and its annotative cell.
  const QStringList expected = {nameOf("dimstyle_actions_list_only_styles_in_use"),
                                nameOf("dimstyle_actions_dont_list_styles_in_xrefs"),
                                nameOf("dimstyle_actions_table"),
                                rowOf("dimstyle_actions_table_row", 0),
                                rowOf("dimstyle_actions_table_row_col_name", 0),
                                rowOf("dimstyle_actions_table_row_col_is_annotative", 0),
                                rowOf("dimstyle_actions_table_row", 1),
                                rowOf("dimstyle_actions_table_row_col_name", 1),
                                rowOf("dimstyle_actions_table_row_col_is_annotative", 1),
                                rowOf("dimstyle_actions_table_row", 2),
                                rowOf("dimstyle_actions_table_row_col_name", 2),
                                rowOf("dimstyle_actions_table_row_col_is_annotative", 2),
                                nameOf("dimstyle_actions_set_current"),
                                nameOf("dimstyle_actions_new"),
                                nameOf("dimstyle_actions_modify"),
                                nameOf("dimstyle_actions_override"),
                                nameOf("dimstyle_actions_rename"),
                                nameOf("dimstyle_actions_delete"),
                                nameOf("dimstyle_actions_compare"),
                                nameOf("preview_template_model"),
                                nameOf("preview_template_ltscale"),
                                nameOf("preview_template_ltscale_custom"),
                                nameOf("tab_control"),
                                nameOf("modify_button_save"),
                                nameOf("modify_button_cancel")};
  EXPECT_EQ(expected, names);
  // The prefix is put in front of a key the page does not have, too, so building a name does not
  // check that the key exists.
  EXPECT_TRUE(nameOf("x").startsWith(QStringLiteral("#dimensionstyleeditor_202202141709#")));
  EXPECT_FALSE(m_editor.m_hasOverridesRow);
  // The cell text names the drawing's current style, here Site in row 1.
  EXPECT_EQ(findProperty(doc, rowOf("dimstyle_actions_table_row_col_is_annotative", 1)).attribute("Value"), "Current");
  // The attribute follows the selection and not the drawing: Plan is selected and reads true,
  // while Site, the drawing's current style, reads false.
  EXPECT_EQ(findProperty(doc, rowOf("dimstyle_actions_table_row", 0)).attribute("IsCurrent"), "true");
  EXPECT_EQ(findProperty(doc, rowOf("dimstyle_actions_table_row", 1)).attribute("IsCurrent"), "false");
  // Outside edit mode the save and cancel box is off and the style list is on.
  // EditModeAndThePreviewGroup checks the reverse.
  EXPECT_EQ(findProperty(doc, "button_box").attribute("Enabled"), "false");
  EXPECT_EQ(findProperty(doc, "group_dimstyle_actions_left_subbox").attribute("Enabled"), "true");
  // The custom scale can be typed only while the preview scale combo stands on its custom entry,
  // which it does not do here.
  EXPECT_EQ(findProperty(doc, nameOf("preview_template_ltscale_custom")).attribute("Enabled"), "false");
  // The New button has no rule of its own, so the attribute is left out altogether instead of
  // being written as true.
  EXPECT_FALSE(findProperty(doc, nameOf("dimstyle_actions_new")).hasAttribute("Enabled"));
  QStringList tabs;
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  // A tab is a direct child of the tab control, so its path equals the control's path plus the
  // control's name. Comparing for equality leaves out the groups and fields deeper down.
  const QString tabPath = findProperty(doc, nameOf("tab_control")).attribute("Path") + "/" + nameOf("tab_control");
  for (int i = 0; i < all.size(); ++i)
    if (all.at(i).toElement().attribute("Path") == tabPath)
      tabs << all.at(i).toElement().attribute("VisibleName");
  EXPECT_EQ(tabs, QStringList({"Lines", "Symbols and Arrows", "Text", "Fit", "Primary units", "Alternate units",
                               "Tolerances"}));
}

TEST_F(DimensionStyleEditorTest, TheOverridesRowFollowsTheCurrentStyle)
{
  // Plan is both current and selected here, the one arrangement in which a style and its overrides
  // row meet in the button rules.
  m_pDb->setDIMSTYLE(m_plan);
  {
    // The inner scope lets go of the writable pointer before page() reads the same style.
    OdSmartPtr<OdDbDimStyleTableRecord> plan = m_plan.safeOpenObject(OdDb::kForWrite);
    ASSERT_TRUE(kvn::utils::dim::setAnnotative(plan, true));
  }
  // Must be set before page(): describing the page is what works out the overrides row, its
  // position and the style it belongs to, as checked below.
  m_editor.m_hasOverrides = true;
  const QDomDocument doc = page();
  EXPECT_TRUE(m_editor.m_hasOverridesRow);
  // The overrides row comes right after the current style. Plan is row 0, so the overrides take
  // row 1 and Site and Standard move down to rows 2 and 3.
  EXPECT_EQ(1, m_editor.m_overridesRow);
  EXPECT_EQ(m_plan, m_editor.m_overriddenStyleId);
  const auto cell = [&](const char* key, int row) { return findProperty(doc, rowOf(key, row)).attribute("Value"); };
  // With overrides present the word Current leaves the style's own row and appears on the
  // overrides row. Both rows show Annotative, the overrides row taking it from Plan.
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_is_annotative", 0), "Annotative");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_name", 1), "   <Overrides>");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_is_annotative", 1), "Current, Annotative");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_name", 2), "Site");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_name", 3), "Standard");
  // The current style's own row with its overrides row: Set current drops them.
  EXPECT_TRUE(m_editor.canSetCurrent());
  EXPECT_FALSE(m_editor.canOverride()) << "overridden already";
  // Set directly, because select(1) would load Site. With the overrides row in the table, row 1
  // belongs to Plan, which stays the selected style.
  m_editor.m_selectedRow = 1;
  EXPECT_FALSE(m_editor.canSetCurrent()) << "the overrides row itself";
  EXPECT_EQ(findProperty(doc, nameOf("dimstyle_actions_list_only_styles_in_use")).attribute("Enabled"), "false");
}

TEST_F(DimensionStyleEditorTest, ButtonRules)
{
  m_pDb->setDIMSTYLE(m_site);
  // Usage is given as a plain set of ids, so no dimension has to be drawn to make a style count as
  // used.
  m_editor.m_stylesInUse = {m_plan};
  select(0); // in use
  EXPECT_FALSE(m_editor.canDelete());
  EXPECT_TRUE(m_editor.canSetCurrent());
  EXPECT_FALSE(m_editor.canOverride()) << "not current";
  // Being current blocks deletion by itself, since Site is not in the set of used styles. It also
  // turns the other two rules round: setting it current again is pointless, overriding it becomes
  // possible.
  select(1); // current
  EXPECT_FALSE(m_editor.canDelete());
  EXPECT_FALSE(m_editor.canSetCurrent());
  EXPECT_TRUE(m_editor.canOverride());
  // Standard is neither current nor listed as used here, so the refusal comes from the style being
  // Standard.
  select(2); // Standard
  EXPECT_FALSE(m_editor.canDelete());
  // With Plan unused, not current and not Standard, no reason is left to refuse. This is the
  // counterpart that shows the earlier refusal came from the usage set.
  m_editor.m_stylesInUse.clear();
  select(0);
  EXPECT_TRUE(m_editor.canDelete());
  // A style that belongs to an external reference cannot be deleted, modified or renamed, whatever
  // its usage.
  m_editor.m_stylesInXRefs = {m_plan};
  EXPECT_FALSE(m_editor.canDelete());
  EXPECT_FALSE(m_editor.canModify());
  EXPECT_FALSE(m_editor.canRename());
  const QDomDocument doc = page();
  // The page must show the same answer as canDelete(), so the rule and the button's state are
  // checked together.
  EXPECT_EQ(findProperty(doc, nameOf("dimstyle_actions_delete")).attribute("Enabled"), "false");
  // Hiding styles of external references is offered here, where the set of such styles is not
  // empty.
  EXPECT_EQ(findProperty(doc, nameOf("dimstyle_actions_dont_list_styles_in_xrefs")).attribute("Enabled"), "true");
}

TEST_F(DimensionStyleEditorTest, EditModeAndThePreviewGroup)
{
  QVBoxLayout layout;
  // The layout and the edit state go in before page(), as the description reads them while it is
  // built.
  m_editor.m_previewLayout = &layout;
  m_editor.m_editing = true;
  // Choosing the custom entry is what turns on the field for a typed scale; compare the frame
  // test, where the same field is off.
  m_editor.m_previewScale = customPreviewScaleText();
  const QDomDocument doc = page();
  EXPECT_EQ(findProperty(doc, "button_box").attribute("Enabled"), "true");
  EXPECT_EQ(findProperty(doc, "group_dimstyle_actions_left_subbox").attribute("Enabled"), "false");
  EXPECT_EQ(findProperty(doc, nameOf("preview_template_ltscale_custom")).attribute("Enabled"), "true");
  // toULongLong() gives 0 for a missing or malformed attribute, so the lookup below also fails
  // when the page carries no number at all.
  const quint64 handle = findProperty(doc, "preview_qlayout").attribute("qlayoutaddr").toULongLong();
  EXPECT_EQ(&layout, kvnLiveLayouts::layoutOf(handle)) << "a handle of the registry, never an address";
}

TEST_F(DimensionStyleEditorTest, ComboChoices)
{
  // Nine powers of ten from 0.000001 to 100, written with six decimals, and the custom entry last.
  // The texts double as keys of the scale table, so their exact format matters.
  EXPECT_EQ(choices("preview_template_ltscale"),
            QStringList({"0.000001", "0.000010", "0.000100", "0.001000", "0.010000", "0.100000", "1.000000",
                         "10.000000", "100.000000", "Custom..."}));
  const std::map<OdString, double> scales = previewScaleTable();
  // The custom entry has a number of its own in the table, 0.01, so looking it up is valid like
  // any other label.
  EXPECT_EQ(0.01, scales.at(customPreviewScaleText()));
  EXPECT_EQ(100.0, scales.at(OD_T("100.000000")));
  m_editor.m_templateNames.push_back(OD_T("Default"));
  m_editor.m_templateNames.push_back(OD_T("Garden"));
  EXPECT_EQ(choices("preview_template_model"), QStringList({"Default", "Garden"}));
  EXPECT_EQ(choices("center_marks_type"), QStringList({"None", "Mark", "Line"}));
  {
    // Plan is also the working style after select(0), so these unit formats decide the precision
    // choices asked for below without any further step.
    OdSmartPtr<OdDbDimStyleTableRecord> style = m_plan.safeOpenObject(OdDb::kForWrite);
    style->setDimlunit(5);
    style->setDimaunit(2);
  }
  // Position 1 of the fractional list: the list starts with whole units and halves the step at
  // each entry, so position 1 is one half.
  EXPECT_EQ(choices("linear_dimensions_precision").value(1), "0 1/2");
  EXPECT_EQ(choices("group_angular_dimensions").value(0), "0g") << "the angular precision combo";
  bool ok = true;
  OdArray<OdString> icons;
  const QStringList arrows = choices("arrow_heads_first", &icons, &ok);
  // The call fails when there are no images to go with the labels, yet the labels are still
  // delivered and are checked next.
  EXPECT_FALSE(ok) << "no images for the labels";
  const auto table = kvn::utils::dim::getArrowNameTable();
  EXPECT_EQ(arrows.size(), int(table->size()));
  EXPECT_EQ(arrows.first(), "Architectural tick");
  // One image per label makes the two lists the same length, after which the same kind of combo
  // succeeds.
  for (int i = 0; i < arrows.size(); ++i)
    m_editor.m_arrowImages.push_back(OD_T("a.png"));
  choices("arrow_heads_leader", &icons, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(icons.size(), table->size());
  // The text style combo takes its choices from this id to name map, not from the drawing, so an
  // entry has to be put in by hand here.
  m_editor.m_previewTextStyles[m_pDb->getTextStyleStandardId()] = OD_T("Standard");
  EXPECT_EQ(choices("text_appearance_text_style"), QStringList({"Standard"}));
  // An unknown name must be refused and not answered with an empty list that looks like success.
  choices("no_such_combo", nullptr, &ok);
  EXPECT_FALSE(ok);
}

// The tabs of a working copy: a fresh style of the drawing per case, in edit mode.
class DimStyleTabsTest : public DimensionStyleEditorTest
{
protected:
  // The base must run first, since the drawing and the editor's style list come from it.
  void SetUp() override
  {
    DimensionStyleEditorTest::SetUp();
    // Fixes the drawing's linear format and precision, which dist() uses for the expected texts.
    m_pDb->setLUNITS(2);
    m_pDb->setLUPREC(2);
    // Without edit mode setPropertyValue refuses every change and the groups are disabled, so
    // nearly all tests of this fixture depend on it.
    m_editor.m_editing = true;
    // Taken once at this point. A text style added to the drawing later is missing from the map,
    // and the page then has no name for it.
    m_editor.m_previewTextStyles = kvn::utils::db::getTextStyleTables(m_pDb)->namesById;
    // Comes last to replace the working style the base has set to Plan, so that the edits do not
    // touch a listed style.
    fresh();
  }
  // A new style as the working copy, shaped by the setup.
  void fresh(const std::function<void(OdDbDimStyleTableRecord*)>& setup = nullptr)
  {
    // The counter lives as long as the process, so no two records get the same name, even when one
    // test calls fresh() dozens of times in the same drawing.
    static int n = 0;
    OdSmartPtr<OdDbDimStyleTableRecord> style =
      newStyle(OdString::fromQString(QStringLiteral("Case%1").arg(++n)).c_str()).safeOpenObject(OdDb::kForWrite);
    // The default argument is an empty function, and calling an empty std::function throws, hence
    // the check.
    if (setup)
      setup(style);
    // The working copy rests open for reading between edits. edit() checks that state after each
    // change, and write() starts from it.
    style->downgradeOpen();
    m_editor.m_workingStyle = style;
  }
  // Skips categories because the angular precision combo has the same name as the group around it.
  // If nothing matches, the result is a null element, whose attributes all read as empty text.
  QDomElement field(const QDomDocument& doc, const char* key)
  {
    const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      if (e.attribute("Name") == nameOf(key) && e.attribute("Type") != "category")
        return e;
    }
    return QDomElement();
  }
  // For names that belong to a group alone. A name shared by a group and a field needs field() to
  // reach the field.
  QDomElement group(const QDomDocument& doc, const char* key) { return findProperty(doc, nameOf(key)); }
  // Expected distances go through the drawing's own formatter, so the cases hold numbers and do
  // not depend on how a distance is written.
  QString dist(double value) { return m_pDb->formatter().formatLinear(value).toQString(); }
  // Sends one edit the way the host does and checks two side effects as well: the action code, and
  // that the style is back in read mode.
  bool edit(const char* key, const QString& value)
  {
    // Starts at 0 so that a refused edit can be seen to leave it alone; an accepted one has to
    // report 12.
    OdPropSource::Action_t action = 0;
    const bool ok = m_editor.setPropertyValue(OD_T("Page/") + dimensionStyleEditorName(key),
                                              OdString::fromQString(value), action);
    EXPECT_EQ(action, ok ? 12 : 0) << key;
    // Holds for refused edits too. A setter that leaves early after upgrading the record would be
    // caught here.
    EXPECT_FALSE(m_editor.m_workingStyle->isWriteEnabled()) << "downgraded again";
    return ok;
  }
  // A text snapshot of all the style's dimension variables by short name, such as sd1 or scale.
  // Comparing two snapshots shows side effects that a check of the edited variable alone would
  // miss.
  std::map<std::string, std::string> vars()
  {
    std::map<std::string, std::string> out;
    const auto texts = kvn::utils::dim::getDimStyleVars(m_editor.m_workingStyle, m_editor.m_previewTextStyles,
                                                         m_editor.arrowTable(), m_editor.arrowTexts());
    for (const auto& entry : *texts)
      out[entry.first.toUtf8()] = entry.second.toUtf8();
    return out;
  }
  // The pointer belongs to m_workingStyle and is good until the next fresh() puts another record
  // there.
  OdDbDimStyleTableRecord* style() { return m_editor.m_workingStyle; }
  // Changes the style behind the editor's back to set up a starting point. Values the editor
  // remembers itself, such as m_overallScale and m_centerMarkSize, are not updated by it.
  void write(const std::function<void(OdDbDimStyleTableRecord*)>& change)
  {
    style()->upgradeOpen();
    change(style());
    style()->downgradeOpen();
  }

  // One row of an edit table. An accepted edit with nothing in changed states that the value was
  // taken but no variable moved, for example when it was already set.
  struct Edit
  {
    const char* key;
    QString value;
    bool accepted;
    std::map<std::string, std::string> changed; // every variable that changes, with its new text
  };
  // The edits one after another on the working copy; each changes exactly its variables.
  void run(const std::vector<Edit>& edits)
  {
    // The edits share one working copy, so a row starts from what the rows before it left.
    // Reordering a table or dropping a row changes what the later rows must expect.
    for (const Edit& e : edits)
    {
      const auto before = vars();
      const std::string what = std::string(e.key) + " = " + e.value.toStdString();
      EXPECT_EQ(edit(e.key, e.value), e.accepted) << what;
      const auto after = vars();
      std::map<std::string, std::string> changed;
      // Keeps only the differences. at() throws if a variable appears that was not there before,
      // so both snapshots need the same set of names.
      for (const auto& entry : after)
        if (before.at(entry.first) != entry.second)
          changed[entry.first] = entry.second;
      // A refused edit must change nothing at all, so whatever its row lists in changed is
      // ignored.
      const std::map<std::string, std::string> expected = e.accepted ? e.changed : std::map<std::string, std::string>();
      EXPECT_EQ(changed, expected) << what;
    }
  }
};

TEST_F(DimStyleTabsTest, EveryFieldOnceUnderItsTab)
{
  const QDomDocument doc = page();
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  // The common start of all paths inside the tabs. With the slash added below, the tabs themselves
  // are skipped, because their path ends exactly here.
  const QString tabs = findProperty(doc, nameOf("tab_control")).attribute("Path") + "/" + nameOf("tab_control");
  std::map<QString, int> fieldsPerTab;
  std::multiset<QString> names;
  for (int i = 0; i < all.size(); ++i)
  {
    const QDomElement e = all.at(i).toElement();
    const QString path = e.attribute("Path");
    if (!path.startsWith(tabs + "/"))
      continue;
    names.insert(e.attribute("Name"));
    // The first path part after the tab control is the tab. For a rest of
    // tab_lines/group_dimension_lines this counts one field for tab_lines. Groups go into names
    // but not into this count.
    if (e.attribute("Type") != "category")
      ++fieldsPerTab[path.mid(tabs.size() + 1).section('/', 0, 0)];
  }
  // A field added to a tab or moved to another one changes these counts, so they have to be kept
  // in step with the page. A tab that is missing reads as 0.
  EXPECT_EQ(fieldsPerTab[nameOf("tab_lines")], 17);
  EXPECT_EQ(fieldsPerTab[nameOf("tab_symbs_and_arrs")], 10);
  EXPECT_EQ(fieldsPerTab[nameOf("tab_text")], 12);
  EXPECT_EQ(fieldsPerTab[nameOf("tab_fit")], 9);
  EXPECT_EQ(fieldsPerTab[nameOf("tab_primary_units")], 19);
  EXPECT_EQ(fieldsPerTab[nameOf("tab_alternate_units")], 15);
  EXPECT_EQ(fieldsPerTab[nameOf("tab_tolerances")], 17);
  for (const QString& name : names)
  {
    // Properties are addressed by name, so a name has to be unique. The single exception is the
    // angular group, whose precision combo shares its name and makes the count 2.
    const size_t expected = name == nameOf("group_angular_dimensions") ? 2u : 1u;
    EXPECT_EQ(names.count(name), expected) << name.toStdString();
  }
  // The angular precision combo carries its group's name and sits inside it.
  const QDomElement precision = field(doc, "group_angular_dimensions");
  EXPECT_EQ(precision.attribute("Type"), "combo");
  EXPECT_TRUE(precision.attribute("Path").endsWith(nameOf("group_angular_dimensions")));
  // This group is nested in another group, so the path is checked over two levels.
  EXPECT_TRUE(field(doc, "measurement_scale_scale_factor")
                .attribute("Path")
                .endsWith(nameOf("group_linear_dimensions") + "/" + nameOf("group_measurement_scale")));
  // The switch stands directly under its tab, outside any group. It has to stay reachable while
  // the groups it controls are disabled.
  EXPECT_TRUE(field(doc, "alternate_units_display_alternate_units").attribute("Path").endsWith(nameOf("tab_alternate_units")));
  const QDomElement group = findProperty(doc, nameOf("group_text_appareance"));
  // Keys and labels are compared letter by letter, so the spelling here has to follow the page
  // exactly.
  EXPECT_EQ(group.attribute("VisibleName"), "Text appareance");
  EXPECT_EQ(group.attribute("expandable"), "false");
  EXPECT_EQ(group.attribute("Enabled"), "true");
  EXPECT_EQ(field(doc, "text_appearance_text_style_button").attribute("VisibleName"), "... [TODO]");
  EXPECT_EQ(field(doc, "text_appearance_text_style_button").attribute("Type"), "button");
  EXPECT_EQ(field(doc, "scale_for_dimension_features_use_overall_scale_of_value").attribute("VisibleName"), "");
  EXPECT_EQ(field(doc, "center_marks_value").attribute("label_align"), "fill");
  EXPECT_EQ(field(doc, "extension_lines__fixed_lenght_extention_lines").attribute("VisibleName"),
            "Fixed length extension lines");
  EXPECT_EQ(field(doc, "extension_lines__fixed_lenght_extention_lenght").attribute("VisibleName"), "Length");
  EXPECT_EQ(field(doc, "dimension_lines_linetype").attribute("Type"), "linetype");
  EXPECT_EQ(field(doc, "dimension_lines_lineweight").attribute("Type"), "lineweight");
  EXPECT_EQ(field(doc, "text_appearance_text_color").attribute("Type"), "odcolor");
  EXPECT_EQ(field(doc, "radius_jog_dimension_jog_angle").attribute("Type"), "angle");
  EXPECT_FALSE(field(doc, "dimension_lines_color").hasAttribute("Enabled")) << "a field follows its group";
  // Outside edit mode every group is disabled.
  m_editor.m_editing = false;
  const QDomDocument browsing = page();
  for (const char* key : {"group_dimension_lines", "group_arrowheads", "group_text_placement", "group_fit_options",
                          "group_linear_dimensions", "group_alternate_units", "group_tolerance_format"})
    EXPECT_EQ(findProperty(browsing, nameOf(key)).attribute("Enabled"), "false") << key;
  // This switch has no group to follow, so it carries the attribute itself and must be turned off
  // separately.
  EXPECT_EQ(field(browsing, "alternate_units_display_alternate_units").attribute("Enabled"), "false");
}

TEST_F(DimStyleTabsTest, ValuesAndEnabledStatesByStyle)
{
  using Style = OdDbDimStyleTableRecord;
  // A block that is no known arrowhead. As a leader arrow it has no label of its own, and the
  // combo falls back to its last, general entry.
  const OdDbObjectId userBlock = [&] {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("MyArrow"));
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    return blocks->add(block);
  }();
  const OdDbObjectId tick = OdDmUtil::getArrowId(OD_T("ArchTick"), m_pDb);
  const OdDbObjectId oblique = OdDmUtil::getArrowId(OD_T("Oblique"), m_pDb);
  // The id outlives the erased record, which gives a style that points to a text style no longer
  // there. The page must show its fallback text and not fail on opening it.
  const OdDbObjectId erasedText = [&] {
    OdDbTextStyleTableRecordPtr text = OdDbTextStyleTableRecord::createObject();
    text->setName(OD_T("Gone"));
    OdDbTextStyleTablePtr texts = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = texts->add(text);
    text->erase();
    return id;
  }();
  // One style setup with the fields it is expected to produce. Fields not listed are not checked,
  // so a case names just what its setup decides.
  struct Case
  {
    const char* name;
    std::function<void(Style*)> setup;
    // The keys are compared as pointers, not as text. That is enough for walking through the map,
    // but looking up a key by its spelling would not be reliable.
    std::map<const char*, QString> values;
    std::map<const char*, QString> enabled; // "" for a field without the attribute
  };
  // Several cases show which variable wins. With dimsah off both arrowheads come from dimblk and
  // dimblk1 is ignored; with it on, dimblk1 gives Oblique and the unset second one reads Closed
  // filled. dimtix beats dimatfit. Annotative beats a dimscale of 0, which otherwise means scaled
  // to layout. A dimlfac of -2 shows as factor 2 with the layout switch on, and dimtol together
  // with dimlim reads as None.
  const std::vector<Case> cases = {
    {"centre line", [](Style* s) { s->setDimcen(-0.09); },
     {{"center_marks_type", "Line"}, {"center_marks_value", dist(0.09)}}, {{"center_marks_value", "true"}}},
    {"no centre mark, the size kept", [](Style* s) { s->setDimcen(0.0); },
     {{"center_marks_type", "None"}, {"center_marks_value", dist(0.09)}}, {{"center_marks_value", "false"}}},
    {"one arrowhead", [&](Style* s) { s->setDimblk(tick); s->setDimblk1(oblique); },
     {{"arrow_heads_first", "Architectural tick"}, {"arrow_heads_second", "Architectural tick"},
      {"arrow_heads_leader", "Closed filled"}}, {}},
    {"separate arrowheads",
     [&](Style* s) { s->setDimsah(true); s->setDimblk(tick); s->setDimblk1(oblique); s->setDimldrblk(userBlock); },
     {{"arrow_heads_first", "Oblique"}, {"arrow_heads_second", "Closed filled"},
      {"arrow_heads_leader", "Use arrow... [TODO]"}}, {}},
    {"text between lines", [](Style* s) { s->setDimtix(true); s->setDimatfit(1); },
     {{"fit_options_type", "Always keep text between ext lines"}}, {}},
    {"horizontal", [](Style* s) { s->setDimtih(true); s->setDimtoh(true); }, {{"text_alignment_type", "Horizontal"}}, {}},
    {"aligned", [](Style* s) { s->setDimtih(false); s->setDimtoh(false); },
     {{"text_alignment_type", "Aligned with dimension line"}}, {}},
    {"ISO", [](Style* s) { s->setDimtih(true); s->setDimtoh(false); }, {{"text_alignment_type", "ISO standard"}}, {}},
    {"text style gone", [&](Style* s) { s->setDimtxsty(erasedText); },
     {{"text_appearance_text_style", "No textstyle available"}}, {}},
    {"text style", [&](Style* s) { s->setDimtxsty(m_pDb->getTextStyleStandardId()); },
     {{"text_appearance_text_style", "Standard"}, {"text_placement_view_direction", "Left-to-Right"}}, {}},
    {"annotative", [](Style* s) { kvn::utils::dim::setAnnotative(s, true); s->setDimscale(0.0); },
     {{"scale_for_dimension_features_annotative", "true"},
      {"scale_for_dimension_features_scale_dimensions_to_layout", "false"},
      {"scale_for_dimension_features_use_overall_scale_of", "false"}},
     {{"scale_for_dimension_features_scale_dimensions_to_layout", "false"},
      {"scale_for_dimension_features_use_overall_scale_of", "false"},
      {"scale_for_dimension_features_use_overall_scale_of_value", "false"}}},
    {"scaled to layout", [](Style* s) { s->setDimscale(0.0); },
     {{"scale_for_dimension_features_scale_dimensions_to_layout", "true"},
      {"scale_for_dimension_features_use_overall_scale_of", "false"},
      {"scale_for_dimension_features_use_overall_scale_of_value", "2.5"}},
     {{"scale_for_dimension_features_use_overall_scale_of_value", "false"},
      {"scale_for_dimension_features_use_overall_scale_of", "true"}}},
    {"architectural", [](Style* s) { s->setDimlunit(4); s->setDimdec(3); s->setDimtdec(3); s->setDimfrac(1); },
     {{"linear_dimensions_unit_format", "Architectural"}, {"linear_dimensions_precision", "0'-0 1/8"},
      {"tolerance_format_precision", "0'-0 1/8"}, {"linear_dimensions_fraction_format", "Diagonal"}},
     {{"linear_dimensions_fraction_format", "true"}, {"linear_dimensions_decimal_separator", "false"}}},
    {"decimal", [](Style* s) { s->setDimlunit(2); s->setDimdsep(','); },
     {{"linear_dimensions_unit_format", "Decimal"}, {"linear_dimensions_decimal_separator", "',' (Comma)"}},
     {{"linear_dimensions_fraction_format", "false"}, {"linear_dimensions_decimal_separator", "true"}}},
    {"scientific", [](Style* s) { s->setDimlunit(1); s->setDimdec(2); },
     {{"linear_dimensions_precision", "0.00E+01"}},
     {{"linear_dimensions_fraction_format", "false"}, {"linear_dimensions_decimal_separator", "false"}}},
    {"layout dimensions only", [](Style* s) { s->setDimlfac(-2.0); },
     {{"measurement_scale_scale_factor", "2"}, {"measurement_scale_apply_to_layout_dimensions_only", "true"}}, {}},
    {"zero feet and inches", [](Style* s) { s->setDimzin(0); },
     {{"linear_dimensions_zero_suppression_0_feet", "true"}, {"linear_dimensions_zero_suppression_0_inches", "true"},
      {"linear_dimensions_zero_suppression_leading", "false"}, {"linear_dimensions_zero_suppression_trailing", "false"}},
     {{"linear_dimensions_zero_suppression_sub_units_factor", "false"}}},
    {"zero feet", [](Style* s) { s->setDimzin(3); },
     {{"linear_dimensions_zero_suppression_0_feet", "true"}, {"linear_dimensions_zero_suppression_0_inches", "false"}},
     {}},
    {"leading and trailing", [](Style* s) { s->setDimzin(12); s->setDimmzs(OD_T("cm")); },
     {{"linear_dimensions_zero_suppression_leading", "true"}, {"linear_dimensions_zero_suppression_trailing", "true"},
      {"linear_dimensions_zero_suppression_sub_unit_suffix", "cm"}},
     {{"linear_dimensions_zero_suppression_sub_units_factor", "true"},
      {"linear_dimensions_zero_suppression_sub_unit_suffix", "true"}}},
    {"suffix below", [](Style* s) { s->setDimpost(OD_T("<> mm\\X")); s->setDimalt(true); },
     {{"linear_dimensions_prefix", ""}, {"linear_dimensions_suffix", " mm"},
      {"placement_below_primary_value", "true"}, {"placement_after_primary_value", "false"}},
     {{"placement_below_primary_value", "true"}}},
    {"a unit text alone", [](Style* s) { s->setDimpost(OD_T("m")); },
     {{"linear_dimensions_suffix", "m"}, {"placement_after_primary_value", "true"}}, {}},
    {"symmetrical", [](Style* s) { s->setDimtol(true); s->setDimtp(0.1); s->setDimtm(0.1); },
     {{"tolerance_format_method", "Symmetrical"}, {"tolerance_format_upper_value", dist(0.1)}},
     {{"tolerance_format_upper_value", "true"}, {"tolerance_format_lower_value", "false"},
      {"tolerance_format_precision", "true"}}},
    {"deviation", [](Style* s) { s->setDimtol(true); s->setDimtp(0.1); s->setDimtm(0.2); },
     {{"tolerance_format_method", "Deviation"}, {"tolerance_format_lower_value", dist(0.2)}},
     {{"tolerance_format_upper_value", "true"}, {"tolerance_format_lower_value", "true"}}},
    {"tolerance with limits", [](Style* s) { s->setDimtol(true); s->setDimlim(true); s->setDimtp(1e-9); },
     {{"tolerance_format_method", "None"}, {"tolerance_format_upper_value", dist(0.0)}},
     {{"tolerance_format_precision", "false"}, {"tolerance_format_upper_value", "false"},
      {"tolerance_format_scaling_for_height", "false"}}},
    {"limits", [](Style* s) { s->setDimlim(true); }, {{"tolerance_format_method", "Limits"}},
     {{"tolerance_format_lower_value", "true"}}},
    {"basic", [](Style* s) { s->setDimgap(-0.09); },
     {{"tolerance_format_method", "Basic"}, {"text_appearance_draw_frame_around_text", "true"},
      {"dimension_break_break_size", dist(-0.09)}},
     {{"tolerance_format_upper_value", "false"}}},
    {"no frame", [](Style* s) { s->setDimgap(0.09); }, {{"text_appearance_draw_frame_around_text", "false"}}, {}},
    {"alternate units off", [](Style* s) { s->setDimalt(false); s->setDimaltz(4); },
     {{"alternate_units_display_alternate_units", "false"}},
     {{"alternate_units_display_alternate_units", "true"}, {"alternate_units_unit_format", "false"},
      {"alternate_units_precision", "false"}, {"alternate_units_multiplier_for_alt_units", "false"},
      {"alternate_units_round_distances_to", "false"}, {"alternate_units_prefix", "false"},
      {"alternate_units_suffix", "false"}, {"alternate_units_zero_suppression_leading", "false"},
      {"alternate_units_zero_suppression_subunits_factor", "false"},
      {"alternate_units_zero_suppression_0_inches", "false"}, {"placement_after_primary_value", "false"}}},
    {"alternate units on", [](Style* s) { s->setDimalt(true); s->setDimaltz(4); s->setDimaltu(5); s->setDimaltd(2); },
     {{"alternate_units_unit_format", "Fractional"}, {"alternate_units_precision", "0 1/4"},
      {"alternate_units_zero_suppression_leading", "true"}},
     {{"alternate_units_unit_format", "true"}, {"alternate_units_zero_suppression_subunits_factor", "true"}}},
    {"values outside the lists",
     [](Style* s) { s->setDimaunit(4); s->setDimlunit(7); s->setDimdsep(';'); s->setDimtad(9); s->setDimfrac(5);
                    // Each of these lies outside its combo's list, dimdec 12 included. The combo
                    // then shows an empty text, not the nearest entry, and the page must still be
                    // built.
                    s->setDimaltu(0); s->setDimtolj(7); s->setDimdec(12); },
     {{"angular_dimensions_units_format", ""}, {"group_angular_dimensions", ""}, {"linear_dimensions_unit_format", ""},
      {"linear_dimensions_precision", ""}, {"linear_dimensions_decimal_separator", ""},
      {"text_placement_vertical", ""}, {"linear_dimensions_fraction_format", ""}, {"alternate_units_unit_format", ""},
      {"tolerance_format_vertical_position", ""}},
     {}},
  };
  // Shown as the overall scale while dimscale is 0, since the style itself then no longer holds a
  // scale: the scaled to layout case expects 2.5.
  m_editor.m_overallScale = 2.5;
  for (const Case& c : cases)
  {
    // The size field reads this member, so it keeps 0.09 when dimcen is 0. The negative value for
    // the centre line shows that the sign, which stands for the line type, does not reach the
    // field.
    m_editor.m_centerMarkSize = c.name == std::string("centre line") ? -0.09 : 0.09;
    // A new record per case, so nothing set by an earlier case can leak into a later one.
    fresh(c.setup);
    const QDomDocument doc = page();
    for (const auto& v : c.values)
    {
      // A missing field would read as empty text and so pass the last case, which expects empty
      // values. The check for a null element rules that out.
      ASSERT_FALSE(field(doc, v.first).isNull()) << v.first;
      EXPECT_EQ(field(doc, v.first).attribute("Value"), v.second) << c.name << ": " << v.first;
    }
    for (const auto& v : c.enabled)
      EXPECT_EQ(field(doc, v.first).attribute("Enabled"), v.second) << c.name << ": " << v.first;
  }
  // The groups that follow the tolerance method and the alternate units.
  fresh([](Style* s) { s->setDimtol(true); s->setDimtp(0.1); s->setDimtm(0.1); s->setDimalt(false); });
  // Equal tolerances of 0.1 read as Symmetrical, which has no use for aligning two values but
  // still suppresses zeros. With alternate units off, their zero suppression, tolerance and
  // placement groups are off as well.
  QDomDocument doc = page();
  EXPECT_EQ(group(doc, "group_tolerance_alignment").attribute("Enabled"), "false") << "symmetrical";
  EXPECT_EQ(group(doc, "group_alternate_unit_tolerance").attribute("Enabled"), "false");
  EXPECT_EQ(group(doc, "group_tolerance_format_zero_suppression").attribute("Enabled"), "true");
  EXPECT_EQ(group(doc, "group_alternate_units_zero_suppression").attribute("Enabled"), "false");
  EXPECT_EQ(group(doc, "group_placement").attribute("Enabled"), "false");
  // Both flags on reads as None, so the zero suppression of the tolerance has nothing to act on.
  fresh([](Style* s) { s->setDimtol(true); s->setDimlim(true); });
  doc = page();
  EXPECT_EQ(group(doc, "group_tolerance_format_zero_suppression").attribute("Enabled"), "false") << "none";
  // Upper 0.1 and lower 0.2 differ and read as Deviation, and alternate units are on: the groups
  // that were off above now have to be on.
  fresh([](Style* s) { s->setDimtol(true); s->setDimtp(0.1); s->setDimtm(0.2); s->setDimalt(true); });
  doc = page();
  EXPECT_EQ(group(doc, "group_tolerance_alignment").attribute("Enabled"), "true") << "deviation";
  EXPECT_EQ(group(doc, "group_alternate_unit_tolerance").attribute("Enabled"), "true");
  EXPECT_EQ(group(doc, "group_placement").attribute("Enabled"), "true");
}

// The rows pair good and bad texts per kind of value. Switches take exactly true or false, so True
// is refused. Plain numbers refuse a decimal comma and inf, and the multiplier refuses -2. An
// angle is typed in degrees and stored in radians, so 30 becomes 0.5236. Linetype names ignore
// case but must exist, whereas an unknown lineweight is accepted and becomes the default one.
TEST_F(DimStyleTabsTest, PlainFieldsByReader)
{
  // Switches, distances, angles, numbers, linetypes, lineweights, texts.
  run({
    {"dimension_lines_suppress_dimline_1", "true", true, {{"sd1", "true"}}},
    {"dimension_lines_suppress_dimline_1", "True", false, {}},
    {"extension_lines__suppress_ext_line2", "", false, {}},
    {"extension_lines__fixed_lenght_extention_lines", "true", true, {{"fxlon", "true"}}},
    {"fine_tuning_draw_dim_line_between_ext_lines", "true", true, {{"tofl", "true"}}},
    {"alternate_units_display_alternate_units", "true", true, {{"alt", "true"}}},
    {"dimension_lines_extend_beyond_ticks", "0.5", true, {{"dle", "0.5"}}},
    {"dimension_lines_baseline_spacing", "abc", false, {}},
    {"extension_lines__offset_from_origin", "0.3", true, {{"exo", "0.3"}}},
    {"text_placement_offset_from_dim_line", "0.4", true, {{"exo", "0.4"}}},
    {"dimension_break_break_size", "0.2", true, {{"gap", "0.2"}}},
    {"arrow_heads_arrow_size", "1.25", true, {{"asz", "1.25"}}},
    {"text_appearance_text_height", "3.5", true, {{"txt", "3.5"}}},
    {"alternate_units_round_distances_to", "-1", false, {}},
    {"alternate_units_round_distances_to", "0.25", true, {{"altrnd", "0.25"}}},
    {"radius_jog_dimension_jog_angle", "30", true, {{"jogang", "0.5236"}}},
    {"radius_jog_dimension_jog_angle", "steep", false, {}},
    {"linear_jog_dimension_jog_height_factor", "0.5", true, {{"tfac", "0.5"}}},
    {"text_appearance_fraction_height_scale", "0.75", true, {{"tfac", "0.75"}}},
    {"tolerance_format_scaling_for_height", "0.6", true, {{"tfac", "0.6"}}},
    {"tolerance_format_scaling_for_height", "0,6", false, {}},
    {"tolerance_format_scaling_for_height", "inf", false, {}},
    {"linear_dimensions_zero_suppression_sub_units_factor", "10", true, {{"mzf", "10.0"}}},
    {"alternate_units_multiplier_for_alt_units", "-2", false, {}},
    {"alternate_units_multiplier_for_alt_units", "0.0394", true, {{"altf", "0.0394"}}},
    {"dimension_lines_linetype", "ByLayer", true, {{"ltype", "ByLayer"}}},
    {"extension_lines__linetype_ext_line1", "continuous", true, {{"ltex1", "Continuous"}}},
    {"extension_lines__linetype_ext_line2", "NoSuchLinetype", false, {}},
    {"dimension_lines_lineweight", "0.35 mm", true, {{"lwd", "kLnWt035"}}},
    {"extension_lines__lineweight", "whatever", true, {{"lwe", "kLnWtByLwDefault"}}},
    {"linear_dimensions_zero_suppression_sub_unit_suffix", "cm", true, {{"mzs", "cm"}}},
    {"alternate_units_zero_suppression_subunit_suffix", "mm", true, {{"altmzs", "mm"}}},
    {"text_appearance_text_style_button", "", false, {}},
  });
}

TEST_F(DimStyleTabsTest, ListAndPrecisionPositions)
{
  // Three different unit formats, so that each precision combo has to consult its own:
  // architectural for linear and tolerance, decimal for alternate units.
  write([](OdDbDimStyleTableRecord* s) {
    s->setDimlunit(4);
    s->setDimaunit(0);
    s->setDimaltu(2);
  });
  // A choice is stored by its position: 0'-0 1/8 is entry 3 of the architectural list, so dec
  // becomes 3. The same list does not know 0.000, which is refused until the format turns to
  // Decimal. Order matters for that reason: precision rows follow the format set above them.
  // Separators are stored as character codes, 44 for the comma and 32 for the space, and need the
  // whole label, though not its case; the vertical placement does mind the case.
  run({
    {"text_placement_vertical", "Above", true, {{"tad", "1"}}},
    {"text_placement_vertical", "above", false, {}},
    {"text_placement_horizontal", "Over ext line 2", true, {{"just", "4"}}},
    {"text_placement_place_option", "Over the dimension line, with leader", true, {{"tmove", "1"}}},
    {"arc_lenght_symbol_type", "None", true, {{"arcsym", "2"}}},
    {"linear_dimensions_fraction_format", "Not Stacked", true, {{"frac", "2"}}},
    {"tolerance_format_vertical_position", "Top", true, {{"tolj", "2"}}},
    {"angular_dimensions_units_format", "Gradians", true, {{"aunit", "2"}}},
    {"text_placement_view_direction", "Right-to-Left", true, {{"txtdirection", "true"}}},
    {"text_placement_view_direction", "Left-to-Right", true, {{"txtdirection", "false"}}},
    // The precisions of the unit format the copy holds now.
    {"linear_dimensions_precision", "0'-0 1/8", true, {{"dec", "3"}}},
    {"linear_dimensions_precision", "0.000", false, {}},
    {"tolerance_format_precision", "0'-0 1/256", true, {{"tdec", "8"}}},
    {"group_angular_dimensions", "0.00g", true, {{"adec", "2"}}},
    {"alternate_units_precision", "0.0", true, {{"altd", "1"}}},
    {"alternate_unit_tolerance_precision", "0.000", true, {{"alttd", "3"}}},
    {"linear_dimensions_unit_format", "Decimal", true, {{"lunit", "2"}}},
    {"linear_dimensions_precision", "0.0000", true, {{"dec", "4"}}},
    {"alternate_units_unit_format", "Scientific", true, {{"altu", "1"}}},
    {"alternate_units_precision", "0.0", false, {}},
    {"linear_dimensions_decimal_separator", "',' (COMMA)", true, {{"dsep", "44"}}},
    {"linear_dimensions_decimal_separator", ",", false, {}},
    {"linear_dimensions_decimal_separator", "' ' (Space)", true, {{"dsep", "32"}}},
  });
  // The precision choices follow the unit format.
  OdArray<OdString> values, icons;
  // The table above left the linear format at Decimal, so position 2 is two decimals.
  ASSERT_TRUE(m_editor.getPropertyPossibleValues(dimensionStyleEditorName("linear_dimensions_precision"), values, icons));
  EXPECT_EQ(values[2], OdString(OD_T("0.00")));
  // Emptied before the next call so that the checked entries can only come from that call.
  values.clear();
  ASSERT_TRUE(m_editor.getPropertyPossibleValues(dimensionStyleEditorName("alternate_unit_tolerance_precision"), values,
                                                 icons));
  // The alternate tolerance takes its choices from the alternate unit format, which the table
  // above changed to Scientific.
  EXPECT_EQ(values[1], OdString(OD_T("0.0E+01")));
  values.clear();
  ASSERT_TRUE(m_editor.getPropertyPossibleValues(dimensionStyleEditorName("linear_dimensions_decimal_separator"),
                                                 values, icons));
  EXPECT_EQ(values.size(), 3u);
  // Checks that every listed combo can be asked by name and offers a real choice; the labels
  // themselves are covered by the edits.
  for (const char* key : {"text_placement_vertical", "text_placement_horizontal", "text_placement_view_direction",
                          "text_alignment_type", "fit_options_type", "text_placement_place_option",
                          "linear_dimensions_fraction_format", "tolerance_format_method",
                          "tolerance_format_vertical_position"})
  {
    values.clear();
    EXPECT_TRUE(m_editor.getPropertyPossibleValues(dimensionStyleEditorName(key), values, icons)) << key;
    EXPECT_GE(values.size(), 2u) << key;
  }
}

TEST_F(DimStyleTabsTest, ZeroSuppressionBits)
{
  // Starting values chosen so that both setting and clearing occur. For instance alttz 12 has
  // leading and trailing on, plus both low bits at 0, which suppresses zero feet and zero inches.
  write([](OdDbDimStyleTableRecord* s) {
    s->setDimzin(0);
    s->setDimtzin(0);
    s->setDimaltz(3);
    s->setDimalttz(12);
    s->setDimazin(0);
  });
  // The low two bits form one code, not two flags: 0 suppresses feet and inches, 1 neither, 2
  // inches only, 3 feet only. Leading adds 4 and trailing adds 8. So zin goes from 0 to 2 when
  // feet are kept, to 1 when inches are kept too, to 3 when feet are suppressed again, then 7, 15
  // and 11. Angles have no feet and use 1 for leading and 2 for trailing.
  run({
    {"linear_dimensions_zero_suppression_0_feet", "false", true, {{"zin", "2"}}},
    {"linear_dimensions_zero_suppression_0_inches", "false", true, {{"zin", "1"}}},
    {"linear_dimensions_zero_suppression_0_feet", "true", true, {{"zin", "3"}}},
    {"linear_dimensions_zero_suppression_leading", "true", true, {{"zin", "7"}}},
    {"linear_dimensions_zero_suppression_trailing", "true", true, {{"zin", "15"}}},
    {"linear_dimensions_zero_suppression_leading", "false", true, {{"zin", "11"}}},
    {"linear_dimensions_zero_suppression_0_inches", "yes", false, {}},
    {"tolerance_format_zero_suppression_trailing", "true", true, {{"tzin", "8"}}},
    {"tolerance_format_zero_suppression_0_inches", "false", true, {{"tzin", "11"}}},
    {"alternate_units_zero_suppression_0_inches", "true", true, {{"altz", "0"}}},
    {"alternate_units_zero_suppression_0_feet", "false", true, {{"altz", "2"}}},
    {"alternate_unit_tolerance_zero_suppression_leading", "false", true, {{"alttz", "8"}}},
    {"alternate_unit_tolerance_zero_suppression_0_feet", "false", true, {{"alttz", "10"}}},
    {"angular_dimensions_zero_suppression_leading", "true", true, {{"azin", "1"}}},
    {"angular_dimensions_zero_suppression_trailing", "true", true, {{"azin", "3"}}},
    {"angular_dimensions_zero_suppression_leading", "false", true, {{"azin", "2"}}},
  });
}

TEST_F(DimStyleTabsTest, ArrowheadsCentreMarksTextAndFit)
{
  const OdDbObjectId tick = OdDmUtil::getArrowId(OD_T("ArchTick"), m_pDb);
  // Starts from one common arrowhead, where blk1 and blk2 are not in use, so the first edit has to
  // split it into two.
  write([&](OdDbDimStyleTableRecord* s) {
    s->setDimblk(tick);
    s->setDimsah(false);
    s->setDimcen(0.09);
  });
  // write() does not tell the editor about the new centre mark, so the remembered size is set to
  // match dimcen.
  m_editor.m_centerMarkSize = 0.09;
  // Making both arrowheads alike again clears sah but leaves blk1 at Oblique, which is why the
  // next edit of the second one reports blk1 as changed too. The centre mark keeps type and size
  // in one number: Line turns 0.09 into -0.09, a size of 0.2 then gives -0.2, Mark gives 0.2 and
  // None gives 0. Leaving the fixed text position resets tix along with setting atfit.
  run({
    // Another arrow first: separate arrowheads, the old common one second.
    {"arrow_heads_first", "Oblique", true,
     {{"blk1", "Oblique"}, {"blk2", "Architectural tick"}, {"sah", "true"}}},
    // The second's arrow first: both alike again.
    {"arrow_heads_first", "Architectural tick", true, {{"sah", "false"}}},
    {"arrow_heads_second", "Dot", true, {{"blk1", "Architectural tick"}, {"blk2", "Dot"}, {"sah", "true"}}},
    {"arrow_heads_second", "Dot small", true, {{"blk2", "Dot small"}}},
    {"arrow_heads_second", "Use arrow... [TODO]", true, {}},
    {"arrow_heads_second", "Arrow of mine", false, {}},
    {"arrow_heads_leader", "Closed filled", true, {}},
    {"arrow_heads_leader", "Integral", true, {{"ldrblk", "Integral"}}},
    {"center_marks_type", "Line", true, {{"cen", "-0.09"}}},
    {"center_marks_value", "0.2", true, {{"cen", "-0.2"}}},
    {"center_marks_type", "Mark", true, {{"cen", "0.2"}}},
    {"center_marks_type", "none", false, {}},
    {"center_marks_type", "None", true, {{"cen", "0.0"}}},
    {"center_marks_value", "0.3", true, {{"cen", "0.3"}}},
    {"text_appearance_text_style", "Standard", true, {{"txsty", "Standard"}}},
    {"text_appearance_text_style", "standard", false, {}},
    {"text_alignment_type", "ISO standard", true, {{"tih", "false"}}},
    {"text_alignment_type", "Horizontal", true, {{"tih", "true"}}},
    {"text_alignment_type", "Aligned with dimension line", true, {{"tih", "false"}, {"toh", "false"}}},
    {"fit_options_type", "Text", true, {{"atfit", "2"}}},
    {"fit_options_type", "Always keep text between ext lines", true, {{"tix", "true"}}},
    {"fit_options_type", "Arrows", true, {{"atfit", "1"}, {"tix", "false"}}},
    {"fit_options_suppress_arrows", "true", true, {{"soxd", "true"}}},
  });
  // The last size typed is remembered outside the style, so that it survives a change to None,
  // where dimcen is 0.
  EXPECT_DOUBLE_EQ(m_editor.m_centerMarkSize, 0.3);
  // The first of the arrowhead combos as the host asks for it.
  OdArray<OdString> values, icons;
  // The return value is not looked at: no arrow images are loaded in this test, which makes the
  // call fail although the labels are filled in.
  m_editor.getPropertyPossibleValues(dimensionStyleEditorName("arrow_heads_first"), values, icons);
  EXPECT_EQ(values.last(), OdString(OD_T("Use arrow... [TODO]")));
}

// The annotative extension of style records, refusing every change.
class RefusingAnnotativePE : public OdDbAnnotativeObjectPE
{
public:
  // Reports failure without touching the object, so an edit that goes on regardless would show up
  // as a changed scale.
  OdResult setAnnotative(OdDbObject*, const bool) override { return eNotApplicable; }
};

TEST_F(DimStyleTabsTest, ScalesAndMeasurementScale)
{
  write([](OdDbDimStyleTableRecord* s) {
    s->setDimscale(1.5);
    s->setDimlfac(-2.0);
  });
  // Differs from the style's 1.5, so the table can tell whether an edit writes the remembered
  // scale or keeps the one in the style.
  m_editor.m_overallScale = 2.5;
  // The overall and layout scales behave like radio buttons: they can be turned on, and false is
  // refused. Layout scaling is stored as scale 0, so the typed value has to be remembered apart.
  // Turning annotative on also sets the scale to 0, and turning it off leaves that 0. The layout
  // switch is the sign of lfac: 3 becomes -3 and back.
  run({
    {"scale_for_dimension_features_use_overall_scale_of", "false", false, {}},
    {"scale_for_dimension_features_use_overall_scale_of", "true", true, {{"scale", "2.5"}}},
    {"scale_for_dimension_features_scale_dimensions_to_layout", "false", false, {}},
    {"scale_for_dimension_features_scale_dimensions_to_layout", "true", true, {{"scale", "0.0"}}},
    {"scale_for_dimension_features_use_overall_scale_of_value", "4", true, {{"scale", "4.0"}}},
    {"scale_for_dimension_features_use_overall_scale_of_value", "four", false, {}},
    {"scale_for_dimension_features_annotative", "true", true, {{"anno", "true"}, {"scale", "0.0"}}},
    {"scale_for_dimension_features_annotative", "false", true, {{"anno", "false"}}},
    {"measurement_scale_scale_factor", "-1", false, {}},
    {"measurement_scale_scale_factor", "3", true, {{"lfac", "3.0"}}},
    {"measurement_scale_apply_to_layout_dimensions_only", "true", true, {{"lfac", "-3.0"}}},
    {"measurement_scale_apply_to_layout_dimensions_only", "false", true, {{"lfac", "3.0"}}},
  });
  // A typed scale goes both into the style and into the remembered value, and the refused text
  // four has not disturbed it.
  EXPECT_DOUBLE_EQ(m_editor.m_overallScale, 4.0);
  // An annotative switch the extension refuses leaves the scale.
  write([](OdDbDimStyleTableRecord* s) { s->setDimscale(1.5); });
  // Static, so the object outlasts its registration with the class descriptor.
  static OdStaticRxObject<RefusingAnnotativePE> refusing;
  // addX() hands back the extension it replaces, which is needed to undo the change below.
  OdRxObjectPtr previous = OdDbDimStyleTableRecord::desc()->addX(OdDbAnnotativeObjectPE::desc(), &refusing);
  run({{"scale_for_dimension_features_annotative", "true", false, {}}});
  // The descriptor is shared by the whole process. Without putting the former extension back,
  // later tests could not make a style annotative.
  OdDbDimStyleTableRecord::desc()->addX(OdDbAnnotativeObjectPE::desc(), previous);
  // An accepted switch writes scale 0. The 1.5 shows that a refusal stops the edit before that has
  // any effect.
  EXPECT_DOUBLE_EQ(style()->dimscale(), 1.5);
}

TEST_F(DimStyleTabsTest, PrefixSuffixAndPlacement)
{
  // One string holds prefix, <> for the measured value, suffix and the closing \X that places the
  // alternate units below. Each edit has to take it apart, replace its own piece and keep the
  // others: from ~<> m, placing below gives ~<> m\X, and clearing the prefix then gives <> m\X.
  // The two placement switches are opposites of each other and both act on the marker alone.
  run({
    {"linear_dimensions_prefix", "~", true, {{"post", "~<>"}}},
    {"linear_dimensions_suffix", " m", true, {{"post", "~<> m"}}},
    {"placement_below_primary_value", "true", true, {{"post", "~<> m\\X"}}},
    {"linear_dimensions_prefix", "", true, {{"post", "<> m\\X"}}},
    {"placement_after_primary_value", "true", true, {{"post", "<> m"}}},
    {"placement_after_primary_value", "false", true, {{"post", "<> m\\X"}}},
    {"placement_below_primary_value", "false", true, {{"post", "<> m"}}},
    {"alternate_units_prefix", "[", true, {{"apost", "[<>"}}},
    {"alternate_units_suffix", "]", true, {{"apost", "[<>]"}}},
  });
  // The marker alone stays at the end.
  write([](OdDbDimStyleTableRecord* s) { s->setDimpost(OD_T("\\X")); });
  // There is no <> in the string at first, so it has to be added between the new prefix and the
  // marker.
  run({{"linear_dimensions_prefix", "ca. ", true, {{"post", "ca. <>\\X"}}}});
  // A unit text alone is kept as the suffix.
  write([](OdDbDimStyleTableRecord* s) { s->setDimpost(OD_T("mm")); });
  // A text without <> counts as a suffix, so mm must end up behind the measured value and not
  // before it.
  run({{"linear_dimensions_prefix", "ca. ", true, {{"post", "ca. <>mm"}}}});
  // The same kind of text, with a leading space that has to survive when the marker is added.
  write([](OdDbDimStyleTableRecord* s) { s->setDimpost(OD_T(" m")); });
  run({{"placement_below_primary_value", "true", true, {{"post", "<> m\\X"}}}});
}

TEST_F(DimStyleTabsTest, TolerancesAndTheFrame)
{
  // Different tolerances to begin with, so that choosing Symmetrical has to change one of them.
  write([](OdDbDimStyleTableRecord* s) {
    s->setDimtp(0.1);
    s->setDimtm(0.2);
    s->setDimgap(0.09);
  });
  // Symmetrical copies the upper value over the lower one, so tm falls from 0.2 to 0.1. From then
  // on either field writes both variables, which keeps the method from turning into Deviation
  // unnoticed.
  run({
    {"tolerance_format_method", "Symmetrical", true, {{"tol", "true"}, {"tm", "0.1"}}},
    {"tolerance_format_upper_value", "0.3", true, {{"tp", "0.3"}, {"tm", "0.3"}}},
    {"tolerance_format_lower_value", "0.25", true, {{"tp", "0.25"}, {"tm", "0.25"}}},
    {"tolerance_format_method", "symmetrical", false, {}},
  });
  // Both values are 0.25 here, and equal values read as Symmetrical. The lower one is therefore
  // moved by 1e-9. The variable texts are short, like 0.5236 for an angle, so this is checked on
  // the numbers instead of through run().
  ASSERT_TRUE(edit("tolerance_format_method", "Deviation"));
  EXPECT_DOUBLE_EQ(style()->dimtm(), 0.25 + 1e-9) << "kept apart, so it reads as Deviation";
  EXPECT_EQ(kvn::utils::dim::toleranceMethod(style()), 2);
  // The same upper and lower value under Deviation stay apart.
  ASSERT_TRUE(edit("tolerance_format_upper_value", "0.4"));
  ASSERT_TRUE(edit("tolerance_format_lower_value", "0.4"));
  EXPECT_DOUBLE_EQ(style()->dimtp(), 0.4 + 1e-9);
  EXPECT_DOUBLE_EQ(style()->dimtm(), 0.4);
  // Typing the upper value again ends in the same state, so the tiny offset neither adds up nor
  // gets lost.
  ASSERT_TRUE(edit("tolerance_format_upper_value", "0.4"));
  EXPECT_DOUBLE_EQ(style()->dimtp(), 0.4 + 1e-9);
  EXPECT_EQ(kvn::utils::dim::toleranceMethod(style()), 2);
  // Limits and tolerance exclude each other, so choosing one clears the flag of the other. Basic
  // is stored as a negative gap, and leaving it restores the positive one. That makes it the same
  // state as the frame switch of the text tab, which is why both are tried on the same variable.
  run({
    {"tolerance_format_method", "Limits", true, {{"tol", "false"}, {"lim", "true"}}},
    {"tolerance_format_method", "Basic", true, {{"lim", "false"}, {"gap", "-0.09"}}},
    {"tolerance_format_method", "None", true, {{"gap", "0.09"}}},
    // The frame is the sign of the gap, whose size stays.
    {"text_appearance_draw_frame_around_text", "true", true, {{"gap", "-0.09"}}},
    {"text_appearance_draw_frame_around_text", "true", true, {}},
    {"text_appearance_draw_frame_around_text", "1", false, {}},
    {"text_appearance_draw_frame_around_text", "false", true, {{"gap", "0.09"}}},
  });
  // The two alignment choices are one flag in the style. Turning on the second clears the flag,
  // and turning the second off sets it again, so there is no state with neither chosen.
  ASSERT_TRUE(edit("tolerance_alignment_align_operational_symbols", "true"));
  EXPECT_TRUE(style()->getDIMTALN());
  ASSERT_TRUE(edit("tolerance_alignment_align_decimal_separators", "true"));
  EXPECT_FALSE(style()->getDIMTALN());
  ASSERT_TRUE(edit("tolerance_alignment_align_decimal_separators", "false"));
  EXPECT_TRUE(style()->getDIMTALN());
  EXPECT_FALSE(edit("tolerance_alignment_align_decimal_separators", "maybe"));
}

TEST_F(DimStyleTabsTest, FieldsWaitForEditing)
{
  // Edit mode is checked by the setter itself, not just by disabled fields, so an edit sent by
  // name is refused as well.
  m_editor.m_editing = false;
  EXPECT_FALSE(edit("dimension_lines_suppress_dimline_1", "true"));
  // A fresh style has this switch off, so it still being off shows that the refused edit wrote
  // nothing.
  EXPECT_FALSE(style()->dimsd1());
}

} // namespace
