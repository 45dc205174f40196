// The catalogue of the dimension property source: paths, labels and icons of
// its records, the grid cells, option lists, arrowhead tables, the group
// codes of the variables, and the moment its texts are translated.
#include "kvnDimPropCatalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <set>

using namespace kvn::drafttools::dimensions;

namespace {

// Translates the texts it knows in the context "QObject".
class FakeTranslator : public QTranslator
{
public:
  explicit FakeTranslator(const char* suffix) : m_suffix(QString::fromLatin1(suffix)) {}
  // Appends the suffix to a handful of texts, so a label shows which translator produced it. A
  // null string tells Qt that this translator has no answer, and Qt goes on to the next one or to
  // the source text.
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
  {
    if (QLatin1String(context) != QLatin1String("QObject"))
      return QString();
    const QString s = QString::fromLatin1(source);
    if (s == QLatin1String("Lines") || s == QLatin1String("Color") || s == QLatin1String("Box") ||
        s == QLatin1String("Decimal") || s == QLatin1String("... [TODO]"))
      return s + m_suffix;
    return QString();
  }
  // A QTranslator without a loaded file reports itself as empty. The texts here come from code, so
  // it has to say that it has some.
  bool isEmpty() const override { return false; }

private:
  QString m_suffix;
};

// The catalogue is one shared instance that keeps the texts it was built with. Releasing it before
// and after a test makes that test build its own, and keeps translated labels from leaking into
// the next one.
class DimPropCatalogueTest : public ::testing::Test
{
protected:
  void SetUp() override { DimPropCatalogue::release(); }
  void TearDown() override { DimPropCatalogue::release(); }
};

TEST_F(DimPropCatalogueTest, EveryPathIsThePrefixAndTheKey)
{
  const OdString& prefix = dimensionPropKeyPrefix();
  EXPECT_EQ(prefix, OdString(OD_T("#kvndimensionpropprivate_202202141709#")));
  // Guards against a stray character in the prefix, which is put in front of every key and so
  // would change all the paths at once.
  EXPECT_EQ(prefix.getLength(), 38);
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  // Keyed by kind and key together, because the same key may occur in two kinds;
  // group_angular_dimensions is both a group and a value.
  std::set<std::pair<int, std::string>> seen;
  for (const CatalogueEntry& e : c.entries())
  {
    const std::string key = e.record.key.toQString().toStdString();
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(e.record.path, prefix + e.record.key) << key;
    EXPECT_LT(e.record.path.find(L'/'), 0) << key;
    // An opening bracket introduces the row index of a grid path, so a key that contained one
    // could not be told from an indexed path.
    EXPECT_LT(e.record.path.find(L'['), 0) << key;
    EXPECT_TRUE(seen.insert({int(e.kind), key}).second) << "one record per kind and key: " << key;
    // A revert is drawn as a button with an icon and no text. The other kinds carry no icon, and
    // their label may be empty.
    if (e.kind == KeyKind::Revert)
    {
      EXPECT_TRUE(e.record.label.isEmpty()) << key;
      EXPECT_EQ(e.record.icon, OdString(OD_T(":/data/images/command_toolbars/img_04.png"))) << key;
    }
    else
    {
      EXPECT_TRUE(e.record.icon.isEmpty()) << key;
    }
    if (e.kind == KeyKind::Value)
    {
      // The revert key of a value is a reference to another record. One that leads nowhere would
      // leave the value without a way to drop its override.
      EXPECT_NE(c.lookup(KeyKind::Revert, e.revertKey), nullptr) << key;
    }
  }
  // Keys and labels as written.
  EXPECT_EQ(c.value("extension_lines__linetype_ext_line1").label, OdString(OD_T("Linetype ext line 1")));
  EXPECT_EQ(c.value("extension_lines_fixed_length_extention_lines").label,
            OdString(OD_T("Fixed length extention lines")));
  EXPECT_EQ(c.group("group_text_appareance").label, OdString(OD_T("Text appareance")));
  EXPECT_EQ(c.group("group_arc_length_symbol").label, OdString(OD_T("Zid length symbol")));
  EXPECT_EQ(c.tab("tab_symbs_and_arrs").label, OdString(OD_T("Symbols and Arrows")));
  // The zero suppression labels look alike but differ in case between the sections: "0 Feet" for
  // linear dimensions, "0 feet" for tolerances. The last row is a field that has no label of its
  // own.
  for (const auto& label : {std::make_pair("linear_dimensions_zero_suppression_0_feet", "0 Feet"),
                            std::make_pair("alternate_units_zero_suppression_0_inches", "0 Inches"),
                            std::make_pair("tolerance_format_zero_suppression_0_feet", "0 feet"),
                            std::make_pair("alternate_unit_tolerance_zero_suppression_0_inches", "0 inches"),
                            std::make_pair("angular_dimensions_units_format", "Units Format"),
                            std::make_pair("tolerance_format_upper_value", "Upper Value"),
                            std::make_pair("scale_for_dimension_features_use_overall_scale_of_value", "")})
    EXPECT_EQ(c.value(label.first).label, OdString(label.second)) << label.first;
  EXPECT_EQ(c.entries().front().record.key, OdString(OD_T("tab_dim_general")));
  EXPECT_EQ(c.entries().back().record.key, OdString(OD_T("alternate_unit_tolerance_zero_suppression_0_inches_revert")));
}

TEST_F(DimPropCatalogueTest, SharedRevertsAndTheKeyThatIsBothGroupAndPrecision)
{
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  // The revert key is stored with the value and not formed from its name, so adding "_revert" to a
  // value's key does not always lead to a record. Here the derived name has none.
  EXPECT_EQ(c.revertOf("text_appearance_text_style").key,
            OdString(OD_T("text_appearance_text_style_height_factor_revert")));
  EXPECT_EQ(c.lookup(KeyKind::Revert, "text_appearance_text_style_revert"), nullptr);
  const struct
  {
    // One button serves all the values listed beside it, so pressing it drops whatever those
    // fields have overridden.
    const char* revert;
    std::vector<const char*> values;
  } shared[] = {
      {"extension_lines_fixed_length_extention_lines_and_length_revert",
       {"extension_lines_fixed_length_extention_lines", "extension_lines_fixed_length_extention_length"}},
      {"center_marks_type_and_value_revert", {"center_marks_type", "center_marks_value"}},
      {"group_scale_for_dimension_features_revert",
       {"scale_for_dimension_features_annotative", "scale_for_dimension_features_scale_dimensions_to_layout",
        "scale_for_dimension_features_use_overall_scale_of",
        "scale_for_dimension_features_use_overall_scale_of_value"}},
      {"group_placement_revert", {"placement_after_primary_value", "placement_below_primary_value"}},
      {"group_tolerance_alignment_revert",
       {"tolerance_alignment_align_decimal_separators", "tolerance_alignment_align_operational_symbols"}},
  };
  for (const auto& s : shared)
    for (const char* value : s.values)
    {
      EXPECT_EQ(c.revertOf(value).key, OdString(s.revert)) << value;
      EXPECT_EQ(c.lookup(KeyKind::Revert, std::string(value) + "_revert"), nullptr) << value;
    }
  // The two records share the path and differ in label, so a lookup has to say which kind it
  // wants.
  EXPECT_EQ(c.group("group_angular_dimensions").path, c.value("group_angular_dimensions").path);
  EXPECT_EQ(c.group("group_angular_dimensions").label, OdString(OD_T("Angular dimensions")));
  EXPECT_EQ(c.value("group_angular_dimensions").label, OdString(OD_T("Precision")));
  EXPECT_EQ(c.revertOf("group_angular_dimensions").key, OdString(OD_T("group_angular_dimensions_revert")));
  // A grid path is the plain path with the row index in brackets behind it.
  EXPECT_EQ(c.gridX.pathAt(1), OdString(OD_T("#kvndimensionpropprivate_202202141709#general_grid_row_column_x[1]")));
  EXPECT_EQ(c.gridName.label, OdString(OD_T("Point")));
  EXPECT_TRUE(c.gridRow.label.isEmpty());
}

TEST_F(DimPropCatalogueTest, GroupCodesKeepTheRepeatedNameOnce)
{
  const auto& codes = dimVarGroupCodes();
  // Counts distinct names. A name entered twice takes one place, and the next line shows the code
  // that lunit ends up with.
  EXPECT_EQ(codes.size(), 79u);
  EXPECT_EQ(codes.at(OD_T("lunit")), 277);
  EXPECT_EQ(codes.at(OD_T("taln")), 392);
  EXPECT_EQ(codes.at(OD_T("post")), 3);
  EXPECT_EQ(codes.at(OD_T("txtdirection")), 294);
  EXPECT_EQ(codes.count(OD_T("LUNIT")), 0u);
  // Zero is the answer for an unknown name, so callers can use it as "no such variable".
  EXPECT_EQ(dimVarGroupCode(OD_T("nothing")), 0);
}

TEST_F(DimPropCatalogueTest, OptionListsAndTheThreeArrowheadViewsAgree)
{
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  ASSERT_EQ(c.arrowheadLabels.size(), 21u);
  // Three sizes of 21 together with the round trip below prove that labels and blocks match one to
  // one. Two labels with the same block would make one of the maps shorter.
  EXPECT_EQ(c.arrowheadLabelByBlock.size(), 21u);
  EXPECT_EQ(c.arrowheadBlockByLabel.size(), 21u);
  for (const OdString& label : c.arrowheadLabels)
  {
    const OdString block = c.arrowheadBlockByLabel.at(label);
    EXPECT_EQ(c.arrowheadLabelByBlock.at(block), label);
  }
  // The label shown and the block name may differ, so the maps are the way from one to the other.
  EXPECT_EQ(c.arrowheadBlockByLabel.at(OD_T("Origin indicator")), OdString(OD_T("Origin")));
  EXPECT_EQ(c.arrowheadBlockByLabel.at(OD_T("Origin indicator 2")), OdString(OD_T("Origin2")));
  EXPECT_EQ(c.arrowheadLabels[0], OdString(OD_T("Architectural tick")));
  EXPECT_EQ(c.arrowheadLabels[20], OdString(OD_T("Use arrow... [TODO]")));
  EXPECT_EQ(c.arrowheadBlockByLabel.at(OD_T("Use arrow... [TODO]")), OdString(OD_T("Use arrow...")));
  ASSERT_TRUE(c.arrowheadImageFolder && c.arrowheadImageFolder->isValid());

  const struct
  {
    const kvn::drafttools::dimensions::TextList* list;
    // The order counts as much as the words, since an edit derives the stored value from the
    // position. "JIS" at index 3 is stored as 3 in DIMTAD, while "Architectural", also at index 3,
    // is stored as 4 in DIMLUNIT, which starts at 1.
    std::vector<const char*> texts;
  } lists[] = {
      {&c.unitFormats, {"Scientific", "Decimal", "Engineering", "Architectural", "Fractional",
                        "Microsoft Windows Desktop"}},
      {&c.alternateUnitFormats, {"Scientific", "Decimal", "Engineering", "Architectural", "Fractional",
                                 "Microsoft Windows Desktop"}},
      {&c.angularUnits, {"Decimal degrees", "Degrees Minutes Seconds", "Gradians", "Radians"}},
      {&c.fractionFormats, {"Horizontal", "Diagonal", "Not Stacked"}},
      {&c.centerMarkTypes, {"None", "Mark", "Line"}},
      {&c.arcLengthSymbols, {"Preceding dimension text", "Above dimension text", "None"}},
      {&c.verticalPlacements, {"Centered", "Above", "Outside", "JIS", "Below"}},
      {&c.horizontalPlacements, {"Centered", "At ext line 1", "At ext line 2", "Over ext line 1", "Over ext line 2"}},
      {&c.textDirections, {"Left-to-Right", "Right-to-Left"}},
      {&c.textAlignments, {"Horizontal", "Aligned with dimension line", "ISO standard"}},
      {&c.fitOptions, {"Both text and arrows", "Arrows", "Text", "Either text or arrows (Best Fit)",
                       "Always keep text between ext lines"}},
      {&c.textMovements, {"Beside the dimension line", "Over the dimension line, with leader",
                          "Over the dimension line, without leader"}},
      {&c.toleranceMethods, {"None", "Symmetrical", "Deviation", "Limits", "Basic"}},
      {&c.toleranceVerticalPositions, {"Bottom", "Middle", "Top"}},
      {&c.modes, {"Aligned", "Horizontal", "Vertical", "Rotated"}},
  };
  for (const auto& l : lists)
  {
    // The sizes are asserted first, so the loop cannot index past the shorter list.
    ASSERT_EQ(l.list->size(), l.texts.size());
    for (unsigned i = 0; i < l.texts.size(); ++i)
      EXPECT_EQ((*l.list)[i], OdString(l.texts[i]));
  }
  ASSERT_EQ(c.decimalSeparators.size(), 3u);
  // The first part of a pair is the text shown, the second the character it stands for.
  EXPECT_EQ(c.decimalSeparators[0].first, OdString(OD_T("'.' (Period)")));
  EXPECT_EQ(c.decimalSeparators[1].second, OdString(OD_T(",")));
  EXPECT_EQ(c.decimalSeparators[2].second, OdString(OD_T(" ")));
}

TEST_F(DimPropCatalogueTest, TextsAreTranslatedWhenTheCatalogueIsBuilt)
{
  FakeTranslator before(" (de)");
  QCoreApplication::installTranslator(&before);
  // Built while just the first translator is installed, so its texts are fixed at this point.
  DimPropCatalogue::build();
  FakeTranslator after(" (fr)");
  // Qt asks the translator installed last first. A catalogue that translated on access would
  // therefore show "(fr)" below.
  QCoreApplication::installTranslator(&after);
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  EXPECT_EQ(c.tab("tab_lines").label, OdString(OD_T("Lines (de)")));
  EXPECT_EQ(c.value("dimension_lines_color").label, OdString(OD_T("Color (de)")));
  EXPECT_EQ(c.unitFormats[1], OdString(OD_T("Decimal (de)")));
  EXPECT_EQ(c.arrowheadLabels[1], OdString(OD_T("Box (de)")));
  // The map is keyed by the label as shown, so it has to be searched with the translated text; the
  // block name behind it is not translated.
  EXPECT_EQ(c.arrowheadBlockByLabel.at(OD_T("Box (de)")), OdString(OD_T("BoxBlank")));
  // The fake translator does know this text, so finding it without a suffix shows that the
  // catalogue does not pass it through translation.
  EXPECT_EQ(c.plain("text_appearance_text_style_button").label, OdString(OD_T("... [TODO]"))) << "shown as it stands";
  // Both translators are locals, so they are taken out of the application before they are
  // destroyed.
  QCoreApplication::removeTranslator(&after);
  QCoreApplication::removeTranslator(&before);
}

} // namespace
