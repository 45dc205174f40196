// The style manager's page as the dialog host reads it: the frame, the style
// rows with the overrides row, the buttons' rules and the combo choices.
#include "kvnDimensionStyleEditor.h"

#include "kvnDimStyleCopies.h"
#include "kvnLiveLayouts.h"
#include "kvnPropPageTesting.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSymbolTable.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace kvn::drafttools::dimensions;

QString nameOf(const char* key) { return dimensionStyleEditorName(key).toQString(); }
QString rowOf(const char* key, int row) { return dimensionStyleEditorRowName(key, row).toQString(); }

class DimensionStyleEditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_editor.m_database = m_pDb;
    m_standard = m_pDb->getDimStyleStandardId();
    m_site = newStyle(OD_T("Site"));
    m_plan = newStyle(OD_T("Plan"));
    for (const OdDbObjectId& id : {m_plan, m_site, m_standard})
    {
      OdDbSymbolTableRecordPtr record = id.safeOpenObject();
      m_editor.m_styleNames.push_back(record->getName());
      m_editor.m_styleIds[record->getName()] = id;
    }
    select(0);
  }
  OdDbObjectId newStyle(const OdChar* name)
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
    style->setName(name);
    OdDbSymbolTablePtr styles = m_pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    return styles->add(style);
  }
  void select(int row)
  {
    m_editor.m_selectedRow = row;
    const OdDbObjectId id = row < 1 ? m_plan : row == 1 ? m_site : m_standard;
    m_editor.m_selectedStyle = id.safeOpenObject();
    m_editor.m_workingStyle = m_editor.m_selectedStyle;
  }
  QDomDocument page()
  {
    if (!m_editor.source())
      m_editor.createSource();
    return describedPage(m_editor.source());
  }
  QStringList choices(const char* key, OdArray<OdString>* iconsOut = nullptr, bool* ok = nullptr)
  {
    OdArray<OdString> values, icons;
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

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  DimensionStyleEditor m_editor;
  OdDbObjectId m_standard, m_site, m_plan;
};

TEST_F(DimensionStyleEditorTest, TheFrameInOrderWithoutOverrides)
{
  m_pDb->setDIMSTYLE(m_site);
  const QDomDocument doc = page();
  const QStringList names = propertyNames(doc);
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
  EXPECT_TRUE(nameOf("x").startsWith(QStringLiteral("#dimensionstyleeditor_202202141709#")));
  EXPECT_FALSE(m_editor.m_hasOverridesRow);
  EXPECT_EQ(findProperty(doc, rowOf("dimstyle_actions_table_row_col_is_annotative", 1)).attribute("Value"), "Current");
  EXPECT_EQ(findProperty(doc, rowOf("dimstyle_actions_table_row", 0)).attribute("IsCurrent"), "true");
  EXPECT_EQ(findProperty(doc, rowOf("dimstyle_actions_table_row", 1)).attribute("IsCurrent"), "false");
  EXPECT_EQ(findProperty(doc, "button_box").attribute("Enabled"), "false");
  EXPECT_EQ(findProperty(doc, "group_dimstyle_actions_left_subbox").attribute("Enabled"), "true");
  EXPECT_EQ(findProperty(doc, nameOf("preview_template_ltscale_custom")).attribute("Enabled"), "false");
  EXPECT_FALSE(findProperty(doc, nameOf("dimstyle_actions_new")).hasAttribute("Enabled"));
  QStringList tabs;
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  const QString tabPath = findProperty(doc, nameOf("tab_control")).attribute("Path") + "/" + nameOf("tab_control");
  for (int i = 0; i < all.size(); ++i)
    if (all.at(i).toElement().attribute("Path") == tabPath)
      tabs << all.at(i).toElement().attribute("VisibleName");
  EXPECT_EQ(tabs, QStringList({"Lines", "Symbols and Arrows", "Text", "Fit", "Primary units", "Alternate units",
                               "Tolerances"}));
}

TEST_F(DimensionStyleEditorTest, TheOverridesRowFollowsTheCurrentStyle)
{
  m_pDb->setDIMSTYLE(m_plan);
  {
    OdSmartPtr<OdDbDimStyleTableRecord> plan = m_plan.safeOpenObject(OdDb::kForWrite);
    ASSERT_TRUE(kvn::utils::dim::setAnnotative(plan, true));
  }
  m_editor.m_hasOverrides = true;
  const QDomDocument doc = page();
  EXPECT_TRUE(m_editor.m_hasOverridesRow);
  EXPECT_EQ(1, m_editor.m_overridesRow);
  EXPECT_EQ(m_plan, m_editor.m_overriddenStyleId);
  const auto cell = [&](const char* key, int row) { return findProperty(doc, rowOf(key, row)).attribute("Value"); };
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_is_annotative", 0), "Annotative");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_name", 1), "   <Overrides>");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_is_annotative", 1), "Current, Annotative");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_name", 2), "Site");
  EXPECT_EQ(cell("dimstyle_actions_table_row_col_name", 3), "Standard");
  // The current style's own row with its overrides row: Set current drops them.
  EXPECT_TRUE(m_editor.canSetCurrent());
  EXPECT_FALSE(m_editor.canOverride()) << "overridden already";
  m_editor.m_selectedRow = 1;
  EXPECT_FALSE(m_editor.canSetCurrent()) << "the overrides row itself";
  EXPECT_EQ(findProperty(doc, nameOf("dimstyle_actions_list_only_styles_in_use")).attribute("Enabled"), "false");
}

TEST_F(DimensionStyleEditorTest, ButtonRules)
{
  m_pDb->setDIMSTYLE(m_site);
  m_editor.m_stylesInUse = {m_plan};
  select(0); // in use
  EXPECT_FALSE(m_editor.canDelete());
  EXPECT_TRUE(m_editor.canSetCurrent());
  EXPECT_FALSE(m_editor.canOverride()) << "not current";
  select(1); // current
  EXPECT_FALSE(m_editor.canDelete());
  EXPECT_FALSE(m_editor.canSetCurrent());
  EXPECT_TRUE(m_editor.canOverride());
  select(2); // Standard
  EXPECT_FALSE(m_editor.canDelete());
  m_editor.m_stylesInUse.clear();
  select(0);
  EXPECT_TRUE(m_editor.canDelete());
  m_editor.m_stylesInXRefs = {m_plan};
  EXPECT_FALSE(m_editor.canDelete());
  EXPECT_FALSE(m_editor.canModify());
  EXPECT_FALSE(m_editor.canRename());
  const QDomDocument doc = page();
  EXPECT_EQ(findProperty(doc, nameOf("dimstyle_actions_delete")).attribute("Enabled"), "false");
  EXPECT_EQ(findProperty(doc, nameOf("dimstyle_actions_dont_list_styles_in_xrefs")).attribute("Enabled"), "true");
}

TEST_F(DimensionStyleEditorTest, EditModeAndThePreviewGroup)
{
  QVBoxLayout layout;
  m_editor.m_previewLayout = &layout;
  m_editor.m_editing = true;
  m_editor.m_previewScale = customPreviewScaleText();
  const QDomDocument doc = page();
  EXPECT_EQ(findProperty(doc, "button_box").attribute("Enabled"), "true");
  EXPECT_EQ(findProperty(doc, "group_dimstyle_actions_left_subbox").attribute("Enabled"), "false");
  EXPECT_EQ(findProperty(doc, nameOf("preview_template_ltscale_custom")).attribute("Enabled"), "true");
  const quint64 handle = findProperty(doc, "preview_qlayout").attribute("qlayoutaddr").toULongLong();
  EXPECT_EQ(&layout, kvnLiveLayouts::layoutOf(handle)) << "a handle of the registry, never an address";
}

TEST_F(DimensionStyleEditorTest, ComboChoices)
{
  EXPECT_EQ(choices("preview_template_ltscale"),
            QStringList({"0.000001", "0.000010", "0.000100", "0.001000", "0.010000", "0.100000", "1.000000",
                         "10.000000", "100.000000", "Custom..."}));
  const std::map<OdString, double> scales = previewScaleTable();
  EXPECT_EQ(0.01, scales.at(customPreviewScaleText()));
  EXPECT_EQ(100.0, scales.at(OD_T("100.000000")));
  m_editor.m_templateNames.push_back(OD_T("Default"));
  m_editor.m_templateNames.push_back(OD_T("Garden"));
  EXPECT_EQ(choices("preview_template_model"), QStringList({"Default", "Garden"}));
  EXPECT_EQ(choices("center_marks_type"), QStringList({"None", "Mark", "Line"}));
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = m_plan.safeOpenObject(OdDb::kForWrite);
    style->setDimlunit(5);
    style->setDimaunit(2);
  }
  EXPECT_EQ(choices("linear_dimensions_precision").value(1), "0 1/2");
  EXPECT_EQ(choices("group_angular_dimensions").value(0), "0g") << "the angular precision combo";
  bool ok = true;
  OdArray<OdString> icons;
  const QStringList arrows = choices("arrow_heads_first", &icons, &ok);
  EXPECT_FALSE(ok) << "no images for the labels";
  const auto table = kvn::utils::dim::getArrowNameTable();
  EXPECT_EQ(arrows.size(), int(table->size()));
  EXPECT_EQ(arrows.first(), "Architectural tick");
  for (int i = 0; i < arrows.size(); ++i)
    m_editor.m_arrowImages.push_back(OD_T("a.png"));
  choices("arrow_heads_leader", &icons, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(icons.size(), table->size());
  m_editor.m_previewTextStyles[m_pDb->getTextStyleStandardId()] = OD_T("Standard");
  EXPECT_EQ(choices("text_appearance_text_style"), QStringList({"Standard"}));
  choices("no_such_combo", nullptr, &ok);
  EXPECT_FALSE(ok);
}

} // namespace
