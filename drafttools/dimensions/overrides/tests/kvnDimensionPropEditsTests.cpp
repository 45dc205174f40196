// Edits of the dimension property source: values become overrides of the
// one dimension, texts that do not convert change nothing, reverts remove
// overrides, the grid's row and coordinates, and the kind of a linear
// dimension changed under its identity.
#include "kvnDimOverrideData.h"
#include "kvnDimensionPropFixture.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbSelectionSet.h"
#include "OdDbHostAppServices.h"
#include "OdDmUtil.h"
#include "OdResBuf.h"
#include "OdStaticRxObject.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace kvn::drafttools::dimensions;

namespace {

const double kPi = 3.14159265358979323846;

using Read = std::function<double(const OdDbDimension*)>;

// Works through the property source, as the palette would, and then checks the dimension itself
// along with the set of codes it overrides.
class DimensionPropEditsTest : public DimensionPropTest
{
protected:
  // Reads the set anew from the object on each call, so an edit made in between is seen.
  static DimOverrideSet codesOf(const OdDbObjectId& id) { return readDimOverrideSet(dim(id)); }
  static bool overridden(const OdDbObjectId& id, const char* shortName)
  {
    return isDimVarOverridden(codesOf(id), OdString(shortName));
  }
};

TEST_F(DimensionPropEditsTest, ValuesBecomeOverridesAndBadTextsChangeNothing)
{
  // Each row has a text that converts and one that does not. The refused ones show the rules:
  // booleans are exactly "true" or "false", option texts match in case, and a negative scale
  // factor, multiplier or rounding distance is rejected.
  const struct
  {
    const char* key;
    const char* good;
    const char* bad;
    // The variable that has to appear among the overrides. Several keys may write the same one;
    // three rows here end in tfac.
    const char* shortName;
    // Turns the variable into a double, so that flags, enumerations and reals fit into one table.
    Read read;
    // The value as stored, which need not look like the text: "0.000" becomes 3 decimals, the
    // space separator becomes its character code 32, and 30 degrees become pi/6.
    double expected;
  } cases[] = {
      {"dimension_lines_extend_beyond_ticks", "0.5", "long", "dle", [](const OdDbDimension* d) { return d->dimdle(); },
       0.5},
      {"dimension_lines_baseline_spacing", "7", "", "dli", [](const OdDbDimension* d) { return d->dimdli(); }, 7},
      {"dimension_lines_suppress_dimline_1", "true", "True", "sd1",
       [](const OdDbDimension* d) { return double(d->dimsd1()); }, 1},
      {"dimension_lines_suppress_dimline_2", "true", "yes", "sd2",
       [](const OdDbDimension* d) { return double(d->dimsd2()); }, 1},
      {"extension_lines_extend_beyond_dim_lines", "1.5", "x1", "exe",
       [](const OdDbDimension* d) { return d->dimexe(); }, 1.5},
      {"extension_lines_offset_from_origin", "0.3", "?", "exo", [](const OdDbDimension* d) { return d->dimexo(); },
       0.3},
      {"text_placement_offset_from_dim_line", "0.4", "?", "exo", [](const OdDbDimension* d) { return d->dimexo(); },
       0.4},
      {"extension_lines_fixed_length_extention_lines", "true", "1", "fxlon",
       [](const OdDbDimension* d) { return double(d->dimfxlon()); }, 1},
      {"extension_lines_fixed_length_extention_length", "2", "two", "fxl",
       [](const OdDbDimension* d) { return d->dimfxl(); }, 2},
      {"extension_lines_suppress_ext_line1", "true", "", "se1",
       [](const OdDbDimension* d) { return double(d->dimse1()); }, 1},
      {"arrow_heads_arrow_size", "3", "big", "asz", [](const OdDbDimension* d) { return d->dimasz(); }, 3},
      {"dimension_break_break_size", "0.7", "gap", "gap", [](const OdDbDimension* d) { return d->dimgap(); }, 0.7},
      {"arc_length_symbol_type", "None", "none", "arcsym", [](const OdDbDimension* d) { return double(d->dimarcsym()); },
       2},
      {"radius_jog_dimension_jog_angle", "30", "steep", "jogang",
       [](const OdDbDimension* d) { return d->dimjogang(); }, kPi / 6},
      {"linear_jog_dimension_jog_height_factor", "1.5", "1,5x", "tfac",
       [](const OdDbDimension* d) { return d->dimtfac(); }, 1.5},
      {"text_appearance_text_height", "3.5", "high", "txt", [](const OdDbDimension* d) { return d->dimtxt(); }, 3.5},
      {"text_appearance_fraction_height_scale", "0.75", "", "tfac", [](const OdDbDimension* d) { return d->dimtfac(); },
       0.75},
      {"text_placement_vertical", "JIS", "jis", "tad", [](const OdDbDimension* d) { return double(d->dimtad()); }, 3},
      {"text_placement_horizontal", "At ext line 2", "ext 2", "just",
       [](const OdDbDimension* d) { return double(d->dimjust()); }, 2},
      {"text_placement_view_direction", "Right-to-Left", "rtl", "txtdirection",
       [](const OdDbDimension* d) { return double(d->dimtxtdirection()); }, 1},
      {"fit_options_suppress_arrows", "true", "TRUE", "soxd",
       [](const OdDbDimension* d) { return double(d->dimsoxd()); }, 1},
      {"text_placement_place_option", "Over the dimension line, without leader", "over", "tmove",
       [](const OdDbDimension* d) { return double(d->dimtmove()); }, 2},
      {"scale_for_dimension_features_use_overall_scale_of_value", "4", "four", "scale",
       [](const OdDbDimension* d) { return d->dimscale(); }, 4},
      {"fine_tuning_place_text_manually", "true", "on", "upt", [](const OdDbDimension* d) { return double(d->dimupt()); },
       1},
      {"fine_tuning_draw_dim_line_between_ext_lines", "false", "off", "tofl",
       [](const OdDbDimension* d) { return double(d->dimtofl()); }, 0},
      {"linear_dimensions_unit_format", "Architectural", "architectural", "lunit",
       [](const OdDbDimension* d) { return double(d->dimlunit()); }, 4},
      {"linear_dimensions_precision", "0.000", "0.0000000000", "dec",
       [](const OdDbDimension* d) { return double(d->dimdec()); }, 3},
      {"linear_dimensions_fraction_format", "Not Stacked", "Stacked", "frac",
       [](const OdDbDimension* d) { return double(d->dimfrac()); }, 2},
      {"linear_dimensions_decimal_separator", "' ' (space)", "Space", "dsep",
       [](const OdDbDimension* d) { return double(d->dimdsep()); }, 32},
      {"linear_dimensions_round_off", "0.5", "half", "rnd", [](const OdDbDimension* d) { return d->dimrnd(); }, 0.5},
      {"measurement_scale_scale_factor", "2", "-2", "lfac", [](const OdDbDimension* d) { return d->dimlfac(); }, 2},
      {"linear_dimensions_zero_suppression_sub_units_factor", "10", "ten", "mzf",
       [](const OdDbDimension* d) { return d->dimmzf(); }, 10},
      {"angular_dimensions_units_format", "Radians", "radians", "aunit",
       [](const OdDbDimension* d) { return double(d->dimaunit()); }, 3},
      {"alternate_units_display_alternate_units", "true", "1", "alt",
       [](const OdDbDimension* d) { return double(d->dimalt()); }, 1},
      {"alternate_units_unit_format", "Decimal", "decimal", "altu",
       [](const OdDbDimension* d) { return double(d->dimaltu()); }, 2},
      {"alternate_units_multiplier_for_alt_units", "25.4", "-1", "altf",
       [](const OdDbDimension* d) { return d->dimaltf(); }, 25.4},
      {"alternate_units_round_distances_to", "0.25", "-0.25", "altrnd",
       [](const OdDbDimension* d) { return d->dimaltrnd(); }, 0.25},
      {"alternate_units_zero_suppression_subunits_factor", "12", "", "altmzf",
       [](const OdDbDimension* d) { return d->dimaltmzf(); }, 12},
      {"tolerance_format_scaling_for_height", "0.6", "x", "tfac", [](const OdDbDimension* d) { return d->dimtfac(); },
       0.6},
      {"tolerance_format_vertical_position", "Top", "top", "tolj",
       [](const OdDbDimension* d) { return double(d->dimtolj()); }, 2},
      {"tolerance_format_precision", "0.0", "0.0.0", "tdec", [](const OdDbDimension* d) { return double(d->dimtdec()); },
       1},
      {"alternate_unit_tolerance_precision", "0.0", "x", "alttd",
       [](const OdDbDimension* d) { return double(d->dimalttd()); }, 1},
  };
  for (const auto& c : cases)
  {
    // A new dimension for each row starts without overrides, which the check for an empty set
    // relies on.
    const OdDbObjectId id = addRotated();
    const double before = c.read(dim(id));
    // The bad text comes first. After a good one the override would already be there, and the
    // check that nothing was written would say nothing.
    EXPECT_FALSE(set(id, c.key, QString::fromLatin1(c.bad))) << c.key << " " << c.bad;
    EXPECT_DOUBLE_EQ(c.read(dim(id)), before) << c.key;
    // Comparing the value alone would miss an override that repeats the style's own value, so the
    // set is checked as well.
    EXPECT_TRUE(codesOf(id).empty()) << c.key << ": nothing written";
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(set(id, c.key, QString::fromLatin1(c.good), &action)) << c.key;
    EXPECT_EQ(action, 12) << c.key;
    // A tolerance rather than equality, because some values are converted on the way, such as the
    // jog angle from degrees to radians.
    EXPECT_NEAR(c.read(dim(id)), c.expected, 1e-9) << c.key;
    EXPECT_TRUE(overridden(id, c.shortName)) << c.key;
    // The style keeps its value.
    OdDbDimStyleTableRecordPtr style = dim(id)->dimensionStyle().safeOpenObject();
    EXPECT_TRUE(codesOf(id).size() >= 1u);
    // An edit belongs to the one dimension. The record of its style is read the same way and must
    // not have gained any override data.
    EXPECT_EQ(readDimOverrideSet(style).size(), 0u) << c.key;
  }
}

TEST_F(DimensionPropEditsTest, ColoursLinetypesLineweightsAndTexts)
{
  // All the steps below share this dimension, so overrides pile up and the later checks look at
  // single variables rather than at an empty set.
  const OdDbObjectId id = addRotated();
  EXPECT_FALSE(set(id, "dimension_lines_color", QStringLiteral("no colour at all")));
  EXPECT_TRUE(codesOf(id).empty());
  OdCmColor redColor;
  redColor.setColorIndex(1);
  // The service that names the colour supplies the text, so the test does not depend on how a
  // colour is spelled.
  const OdString red = getPropServices()->colorToText(redColor);
  EXPECT_TRUE(set(id, "dimension_lines_color", red.toQString()));
  EXPECT_EQ(dim(id)->dimclrd().colorIndex(), 1);
  EXPECT_TRUE(set(id, "text_appearance_fill_color", red.toQString()));
  EXPECT_EQ(dim(id)->dimtfillclr().colorIndex(), 1);
  // Choosing a fill colour writes the colour variable alone; whether the background is filled is a
  // separate variable and is left to the style.
  EXPECT_FALSE(overridden(id, "tfill")) << "the fill mode stays";
  EXPECT_FALSE(set(id, "dimension_lines_linetype", QStringLiteral("NoSuchLinetype")));
  // Linetype names are found in any case, unlike the option texts of the lists.
  EXPECT_TRUE(set(id, "extension_lines__linetype_ext_line1", QStringLiteral("continuous")));
  EXPECT_EQ(dim(id)->dimltex1(), db()->getLinetypeContinuousId());
  EXPECT_TRUE(set(id, "dimension_lines_lineweight", QStringLiteral("0.35 mm")));
  EXPECT_EQ(dim(id)->dimlwd(), OdDb::kLnWt035);
  // The heaviest standard weight as the palette shows it.
  const OdString heaviest = getPropServices()->lineweightToText(int(OdDb::kLnWt211), false);
  // The text the service shows for a weight has to be accepted as input and read back unchanged,
  // or a user who confirmed the field would change the weight.
  EXPECT_TRUE(set(id, "extension_lines_lineweight", heaviest.toQString()));
  EXPECT_EQ(dim(id)->dimlwe(), OdDb::kLnWt211);
  EXPECT_EQ(valueOf(id, "extension_lines_lineweight"), heaviest.toQString());
  EXPECT_TRUE(set(id, "extension_lines_lineweight", QStringLiteral("nonsense")));
  // Lineweights differ from the other fields: a text that is not recognised is not refused, it
  // sets the default weight.
  EXPECT_EQ(dim(id)->dimlwe(), OdDb::kLnWtByLwDefault) << "any other text is the default";
  EXPECT_TRUE(set(id, "linear_dimensions_zero_suppression_sub_unit_suffix", QStringLiteral("cm")));
  EXPECT_EQ(dim(id)->dimmzs(), OdString(OD_T("cm")));
  // Keys in any case; a path with the prefix twice or without it, or an unclosed bracket, is refused.
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(sourceOf(id)->setPropertyValue(dimensionPropKeyPrefix() + OD_T("DIMENSION_LINES_EXTEND_BEYOND_TICKS"),
                                             OD_T("0.8"), action));
  // Set back to 0 so that the refused edits below can be shown not to touch it.
  action = 0;
  EXPECT_DOUBLE_EQ(dim(id)->dimdle(), 0.8);
  // The source expects its prefix exactly once, a complete index if there is a bracket, and a
  // known key. Each of these paths breaks one of the rules.
  for (const OdString& path : {OdString(OD_T("dimension_lines_extend_beyond_ticks")),
                               dimensionPropKeyPrefix() + dimensionPropKeyPrefix() + OD_T("dimension_lines_extend_beyond_ticks"),
                               pathOf("dimension_lines_extend_beyond_ticks[1"), pathOf("nothing_at_all")})
    EXPECT_FALSE(sourceOf(id)->setPropertyValue(path, OD_T("0.9"), action)) << path.toQString().toStdString();
  EXPECT_DOUBLE_EQ(dim(id)->dimdle(), 0.8);
  EXPECT_EQ(action, 0) << "left as it was";
}

TEST_F(DimensionPropEditsTest, ArrowheadsCenterMarksFrameScaleAndPostTexts)
{
  const OdDbObjectId id = addRotated();
  // The block ids are fetched by name beforehand, so the checks compare ids and not texts.
  const OdDbObjectId dot = OdDmUtil::getArrowId(OD_T("Dot"), db());
  const OdDbObjectId oblique = OdDmUtil::getArrowId(OD_T("Oblique"), db());
  // DIMSAH off: the first takes the new block, the second the old DIMBLK.
  EXPECT_TRUE(set(id, "arrow_heads_first", QStringLiteral("Dot")));
  // With DIMSAH off, one block serves both ends. Changing one end needs separate blocks, so the
  // edit turns DIMSAH on and has to fill both DIMBLK1 and DIMBLK2.
  EXPECT_TRUE(dim(id)->dimsah());
  EXPECT_EQ(dim(id)->dimblk1(), dot);
  // The old DIMBLK was null, which stands for the default arrowhead, and the second end takes it
  // over as it is.
  EXPECT_EQ(dim(id)->dimblk2(), OdDbObjectId());
  // The second's block as the first: one block for both again.
  EXPECT_TRUE(set(id, "arrow_heads_second", QStringLiteral("Oblique")));
  EXPECT_EQ(dim(id)->dimblk2(), oblique);
  EXPECT_TRUE(set(id, "arrow_heads_first", QStringLiteral("Oblique")));
  // Both ends are now Oblique, so DIMSAH goes off again and the common block moves into DIMBLK,
  // where it has to be for the single block to be drawn.
  EXPECT_FALSE(dim(id)->dimsah());
  EXPECT_EQ(dim(id)->dimblk(), oblique);
  EXPECT_TRUE(set(id, "arrow_heads_leader", QStringLiteral("Dot")));
  EXPECT_EQ(dim(id)->dimldrblk(), dot);
  // The set before the choice that changes nothing; comparing whole sets shows that no variable
  // was added or dropped.
  const DimOverrideSet before = codesOf(id);
  EXPECT_TRUE(set(id, "arrow_heads_first", QStringLiteral("Use arrow... [TODO]"))) << "accepted, nothing changed";
  EXPECT_EQ(codesOf(id), before);
  EXPECT_FALSE(set(id, "arrow_heads_first", QStringLiteral("dot")));

  // DIMCEN holds two things in one number: the sign is the kind, positive for a mark, negative for
  // lines, zero for none, and the amount is the size. A new size keeps the sign, so -2 with "3"
  // gives -3, and a new kind keeps the size, so 2.5 as "Line" gives -2.5.
  const struct
  {
    double cen;
    const char* key;
    const char* value;
    double after;
  } marks[] = {{-2, "center_marks_value", "3", -3}, {0, "center_marks_value", "3", 3},
               {2.5, "center_marks_type", "Line", -2.5}, {-2.5, "center_marks_type", "Mark", 2.5},
               {2.5, "center_marks_type", "None", 0}};
  for (const auto& m : marks)
  {
    // Sets the starting value directly on the dimension; the temporary pointer closes it at the
    // end of the statement, before the source opens it.
    writable(id)->setDimcen(m.cen);
    EXPECT_TRUE(set(id, m.key, QString::fromLatin1(m.value)));
    EXPECT_DOUBLE_EQ(dim(id)->dimcen(), m.after) << m.key << " " << m.value;
  }
  // The frame is the sign of DIMGAP: negative draws it, and the amount remains the gap. Switching
  // on and off again therefore has to return to 0.09.
  writable(id)->setDimgap(0.09);
  EXPECT_TRUE(set(id, "text_appearance_draw_frame_around_text", QStringLiteral("true")));
  EXPECT_DOUBLE_EQ(dim(id)->dimgap(), -0.09);
  EXPECT_TRUE(set(id, "text_appearance_draw_frame_around_text", QStringLiteral("false")));
  EXPECT_DOUBLE_EQ(dim(id)->dimgap(), 0.09);

  // These two behave like radio buttons. "true" selects one, while "false" is refused because it
  // would not say which other one to take.
  EXPECT_FALSE(set(id, "scale_for_dimension_features_scale_dimensions_to_layout", QStringLiteral("false")));
  EXPECT_TRUE(set(id, "scale_for_dimension_features_scale_dimensions_to_layout", QStringLiteral("true")));
  // A DIMSCALE of 0 means that the scale comes from the layout. Choosing the overall scale
  // afterwards needs a usable number, so it becomes 1.
  EXPECT_DOUBLE_EQ(dim(id)->dimscale(), 0.0);
  EXPECT_FALSE(set(id, "scale_for_dimension_features_use_overall_scale_of", QStringLiteral("false")));
  EXPECT_TRUE(set(id, "scale_for_dimension_features_use_overall_scale_of", QStringLiteral("true")));
  EXPECT_DOUBLE_EQ(dim(id)->dimscale(), 1.0);
  writable(id)->setDimlfac(2.0);
  EXPECT_TRUE(set(id, "measurement_scale_apply_to_layout_dimensions_only", QStringLiteral("true")));
  // A negative DIMLFAC applies in layouts only, so the option turns the sign and keeps the factor
  // of 2.
  EXPECT_DOUBLE_EQ(dim(id)->dimlfac(), -2.0);

  // In DIMPOST the mark <> is the place of the measured value, with the prefix before it and the
  // suffix after it, and \X moves what follows below the dimension line. An edit replaces its own
  // part and keeps the rest: "a<>b" with the suffix "c" gives "a<>c". A prefix for a text without
  // the mark adds the mark too, giving "L=<>".
  const struct
  {
    const char* post;
    const char* key;
    const char* value;
    const char* after;
  } posts[] = {
      {"<> mm\\X", "linear_dimensions_prefix", "L=", "L=<> mm\\X"},
      {"", "linear_dimensions_prefix", "L=", "L=<>"},
      {"a<>b", "linear_dimensions_suffix", "c", "a<>c"},
      {"<> mm", "placement_below_primary_value", "true", "<> mm\\X"},
      {"<> mm\\X", "placement_after_primary_value", "true", "<> mm"},
      {"mm", "placement_below_primary_value", "true", "mm\\X"},
  };
  for (const auto& p : posts)
  {
    writable(id)->setDimpost(OdString(p.post));
    EXPECT_TRUE(set(id, p.key, QString::fromLatin1(p.value)));
    EXPECT_EQ(dim(id)->dimpost().toQString(), QString::fromLatin1(p.after)) << p.post << " " << p.key;
  }
  writable(id)->setDimapost(OD_T("[<>]"));
  EXPECT_TRUE(set(id, "alternate_units_suffix", QStringLiteral(" in")));
  // The alternate text follows the same pattern. The old suffix "]" is replaced, and the "["
  // before the mark stays, being the prefix.
  EXPECT_EQ(dim(id)->dimapost(), OdString(OD_T("[<> in")));
}

TEST_F(DimensionPropEditsTest, ZeroSuppressionBitsAndToleranceValuesUnderEachMethod)
{
  const OdDbObjectId id = addRotated();
  const struct
  {
    // The two low bits of DIMZIN are read together as a number: 0 suppresses feet and inches, 1
    // neither, 2 inches only, 3 feet only. Bits 4 and 8 are leading and trailing zeros and stand
    // on their own.
    int zin;
    const char* key;
    const char* value;
    // Suppressing feet takes 1 to 3, but takes 2 to 0, because inches were already suppressed.
    // Showing inches again from 0 leaves feet suppressed, which is 3. The other bits are kept: 12
    // without trailing zeros is 4.
    int after;
  } zins[] = {{1, "linear_dimensions_zero_suppression_0_feet", "true", 3},
              {2, "linear_dimensions_zero_suppression_0_feet", "true", 0},
              {3, "linear_dimensions_zero_suppression_leading", "true", 7},
              {12, "linear_dimensions_zero_suppression_trailing", "false", 4},
              {0, "linear_dimensions_zero_suppression_0_inches", "false", 3},
              {1, "linear_dimensions_zero_suppression_0_inches", "true", 2}};
  for (const auto& z : zins)
  {
    writable(id)->setDimzin(OdUInt8(z.zin));
    EXPECT_TRUE(set(id, z.key, QString::fromLatin1(z.value)));
    EXPECT_EQ(int(dim(id)->dimzin()), z.after) << z.zin << " " << z.key;
  }
  EXPECT_TRUE(set(id, "angular_dimensions_zero_suppression_trailing", QStringLiteral("true")));
  // The angular variable is coded differently: trailing zeros are 2 here, not 8.
  EXPECT_EQ(dim(id)->dimazin(), 2);
  EXPECT_TRUE(set(id, "tolerance_format_zero_suppression_leading", QStringLiteral("true")));
  // Masked to the one bit, since the remaining bits come from the style and are not what this edit
  // is about.
  EXPECT_EQ(dim(id)->dimtzin() & 4, 4);
  EXPECT_TRUE(set(id, "alternate_units_zero_suppression_trailing", QStringLiteral("true")));
  EXPECT_EQ(dim(id)->dimaltz() & 8, 8);
  EXPECT_TRUE(set(id, "alternate_unit_tolerance_zero_suppression_0_feet", QStringLiteral("false")));
  // Even "false" is written to the dimension, so the variable counts as overridden whatever the
  // style says.
  EXPECT_TRUE(overridden(id, "alttz"));

  // Methods.
  EXPECT_TRUE(set(id, "tolerance_format_method", QStringLiteral("Deviation")));
  EXPECT_TRUE(dim(id)->dimtol());
  // Deviation and Symmetrical both have DIMTOL on and are told apart by whether the two tolerances
  // differ. Selecting Deviation therefore has to leave a difference, or the method would read back
  // as Symmetrical.
  EXPECT_GT(std::fabs(dim(id)->dimtm() - dim(id)->dimtp()), 1e-10);
  // Asks for an upper value equal to the lower one, the case in which the two methods would become
  // indistinguishable. The upper value is then raised by 1e-9, too little to show but enough to
  // keep the method.
  EXPECT_TRUE(set(id, "tolerance_format_upper_value", QString::number(dim(id)->dimtm())));
  EXPECT_NEAR(dim(id)->dimtp(), dim(id)->dimtm() + 1e-9, 1e-12) << "deviation stays deviation";
  EXPECT_TRUE(set(id, "tolerance_format_method", QStringLiteral("Symmetrical")));
  EXPECT_TRUE(set(id, "tolerance_format_upper_value", QStringLiteral("0.2")));
  EXPECT_DOUBLE_EQ(dim(id)->dimtp(), 0.2);
  // Under Symmetrical there is one amount, so an edit of the upper value writes the lower one as
  // well.
  EXPECT_DOUBLE_EQ(dim(id)->dimtm(), 0.2);
  EXPECT_TRUE(set(id, "tolerance_format_method", QStringLiteral("None")));
  EXPECT_TRUE(set(id, "tolerance_format_upper_value", QStringLiteral("0.5"))) << "accepted, nothing changed";
  // With no tolerance shown the edit reports success but leaves the 0.2 from the step before.
  EXPECT_DOUBLE_EQ(dim(id)->dimtp(), 0.2);
  EXPECT_TRUE(set(id, "tolerance_format_method", QStringLiteral("Limits")));
  EXPECT_TRUE(set(id, "tolerance_format_lower_value", QStringLiteral("0.2")));
  // Both values would be 0.2, so they are kept apart once more. The upper one gives way although
  // the lower one was edited, and DIMTM keeps exactly what was typed.
  EXPECT_NEAR(dim(id)->dimtp(), 0.2 + 1e-9, 1e-12);
  EXPECT_DOUBLE_EQ(dim(id)->dimtm(), 0.2);
  EXPECT_FALSE(set(id, "tolerance_format_method", QStringLiteral("limits")));
  EXPECT_TRUE(set(id, "tolerance_alignment_align_operational_symbols", QStringLiteral("true")));
  EXPECT_TRUE(dim(id)->dimtaln());
  EXPECT_TRUE(set(id, "tolerance_alignment_align_decimal_separators", QStringLiteral("true")));
  // One flag lies behind the two alignment options: operational symbols set it, decimal separators
  // clear it. The cleared value is still an override, as the next check shows.
  EXPECT_FALSE(dim(id)->dimtaln());
  EXPECT_TRUE(overridden(id, "taln"));
}

TEST_F(DimensionPropEditsTest, RevertsTakeTheStylesValueBack)
{
  const struct
  {
    const char* key;
    const char* value;
    const char* revert;
    // The variables the edit is expected to override. One field may need several: an arrowhead at
    // one end writes DIMSAH and both blocks, and the method Basic also writes the gap, whose sign
    // draws the box.
    std::vector<const char*> names;
  } cases[] = {
      {"dimension_lines_extend_beyond_ticks", "0.5", "dimension_lines_extend_beyond_ticks_revert", {"dle"}},
      {"text_appearance_text_style", "Standard", "text_appearance_text_style_height_factor_revert", {"txsty"}},
      {"arrow_heads_first", "Dot", "arrow_heads_first_revert", {"sah", "blk1", "blk2"}},
      {"arrow_heads_second", "Dot", "arrow_heads_second_revert", {"sah", "blk1", "blk2"}},
      {"center_marks_value", "1", "center_marks_type_and_value_revert", {"cen"}},
      {"extension_lines_fixed_length_extention_lines", "true",
       "extension_lines_fixed_length_extention_lines_and_length_revert", {"fxlon"}},
      {"extension_lines_fixed_length_extention_length", "3",
       "extension_lines_fixed_length_extention_lines_and_length_revert", {"fxl"}},
      {"placement_below_primary_value", "true", "group_placement_revert", {"post"}},
      {"tolerance_alignment_align_operational_symbols", "true", "group_tolerance_alignment_revert", {"taln"}},
      {"text_alignment_type", "Aligned with dimension line", "text_alignment_type_revert", {"tih", "toh"}},
      {"fit_options_type", "Arrows", "fit_options_type_revert", {"atfit", "tix"}},
      {"tolerance_format_method", "Basic", "tolerance_format_method_revert", {"tol", "lim", "gap"}},
      {"group_angular_dimensions", "0.0", "group_angular_dimensions_revert", {"adec"}},
      {"linear_dimensions_zero_suppression_0_feet", "false", "linear_dimensions_zero_suppression_0_feet_revert",
       {"zin"}},
      {"alternate_units_prefix", "x", "alternate_units_prefix_revert", {"apost"}},
  };
  for (const auto& c : cases)
  {
    const OdDbObjectId id = addRotated();
    // Without an override in place the revert would have nothing to prove, so a failed edit ends
    // the test.
    ASSERT_TRUE(set(id, c.key, QString::fromLatin1(c.value))) << c.key;
    for (const char* name : c.names)
      EXPECT_TRUE(overridden(id, name)) << c.key << " " << name;
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(set(id, c.revert, QString(), &action)) << c.revert;
    EXPECT_EQ(action, 12);
    // An empty set shows two things: the button removed every variable the edit had written, and
    // the edit had written none that the button does not cover.
    EXPECT_TRUE(codesOf(id).empty()) << c.revert;
    // A revert without anything to remove counts as done, not as an error.
    EXPECT_TRUE(set(id, c.revert, QString())) << c.revert << ": again, nothing to revert";
  }
  const OdDbObjectId id = addRotated();
  // A key that merely ends like a revert is still looked up, and an unknown one is refused.
  EXPECT_FALSE(set(id, "dimension_lines_no_such_revert", QString()));
}

TEST_F(DimensionPropEditsTest, OverridesComeBackFromTheSavedDrawing)
{
  const OdDbObjectId id = addRotated();
  ASSERT_TRUE(set(id, "dimension_lines_extend_beyond_ticks", QStringLiteral("0.5")));
  // DIMTALN is stored under an application name of its own and not in the common list, so it is
  // included to show that both places are saved and read.
  ASSERT_TRUE(set(id, "tolerance_alignment_align_operational_symbols", QStringLiteral("true")));
  ASSERT_TRUE(set(id, "linear_dimensions_suffix", QStringLiteral(" m")));
  // The whole description as text, so that revert buttons and enabled states are compared along
  // with the values.
  const QString before = text(sourceOf(id));
  // Declared before the drawing read back, so the folder is removed after that drawing has been
  // let go.
  QTemporaryDir dir;
  const OdString file = OdString::fromQString(dir.filePath(QStringLiteral("overrides.dwg")));
  db()->writeFile(file);
  OdDbDatabasePtr again = db()->appServices()->readFile(file);
  ASSERT_FALSE(again.isNull());
  // An object id belongs to one open drawing, whereas the handle is saved with the object. The
  // handle is therefore the way to the same dimension in the second database.
  const OdDbObjectId reread = again->getOdDbObjectId(id.getHandle());
  ASSERT_FALSE(reread.isNull());
  EXPECT_EQ(codesOf(reread), codesOf(id));
  EXPECT_EQ(text(sourceOf(reread)), before) << "the same fields and buttons";
}

TEST_F(DimensionPropEditsTest, RemoveAllOverridesClearsEveryOne)
{
  const OdDbObjectId id = addRotated();
  ASSERT_TRUE(set(id, "dimension_lines_extend_beyond_ticks", QStringLiteral("0.5")));
  // Kept apart from the other overrides, so a removal that cleared the common list alone would
  // leave it behind.
  ASSERT_TRUE(set(id, "tolerance_alignment_align_operational_symbols", QStringLiteral("true")));
  ASSERT_FALSE(codesOf(id).empty());
  EXPECT_TRUE(set(id, "actions_remove_all_overrides", QString()));
  EXPECT_TRUE(codesOf(id).empty());
  // The button is enabled by the state of the dimension. The edit behind it still accepts the call
  // and reports success.
  EXPECT_EQ(enabledOf(id, "actions_remove_all_overrides"), QStringLiteral("false"));
  EXPECT_TRUE(set(id, "actions_remove_all_overrides", QString())) << "nothing to remove";
}

TEST_F(DimensionPropEditsTest, TheAnnotativeStateAndItsRevert)
{
  const OdDbObjectId id = addRotated();
  writable(id)->setDimscale(2.0);
  // The annotative state is reached through a protocol extension. If the class had none, the
  // checks below would have nothing to work on.
  ASSERT_FALSE(OdDbAnnotativeObjectPE::cast(dim(id)).isNull());
  EXPECT_FALSE(set(id, "scale_for_dimension_features_annotative", QStringLiteral("yes")));
  EXPECT_DOUBLE_EQ(dim(id)->dimscale(), 2.0);
  EXPECT_TRUE(set(id, "scale_for_dimension_features_annotative", QStringLiteral("true")));
  // Annotative dimensions take their scale from the annotation scales, so switching the state on
  // also sets DIMSCALE to 0. The override of 2 is replaced, not kept beside it.
  EXPECT_DOUBLE_EQ(dim(id)->dimscale(), 0.0);
  OdDbAnnotativeObjectPEPtr pe = OdDbAnnotativeObjectPE::cast(dim(id));
  EXPECT_TRUE(pe->annotative(dim(id)));
  // An overall scale has no meaning while the dimension is annotative, so that option is greyed
  // out.
  EXPECT_EQ(enabledOf(id, "scale_for_dimension_features_use_overall_scale_of"), QStringLiteral("false"));
  EXPECT_FALSE(element(id, "group_scale_for_dimension_features_revert").isNull());
  // The revert: DIMSCALE and the annotative state of the style.
  EXPECT_TRUE(set(id, "group_scale_for_dimension_features_revert", QString()));
  // One button undoes both halves of the edit, the override of DIMSCALE and the annotative state,
  // which is not a dimension variable. Dropping the override alone would leave the dimension
  // annotative.
  EXPECT_FALSE(pe->annotative(dim(id)));
  EXPECT_FALSE(overridden(id, "scale"));
  // The revert button is part of the description only while there is something to revert, so it
  // disappears with the last change.
  EXPECT_TRUE(element(id, "group_scale_for_dimension_features_revert").isNull());
}

// An annotation extension that takes no change.
class RefusingAnnotativePE : public OdDbAnnotativeObjectPE
{
public:
  // Refuses by returning an error code, which the edit has to notice; the rest of the extension
  // behaves as in the base class.
  OdResult setAnnotative(OdDbObject*, const bool) override { return eNotApplicable; }
};

TEST_F(DimensionPropEditsTest, AnAnnotativeEditTheExtensionRefusesLeavesTheScale)
{
  // Two starting points for the undo: this one has a scale of its own that has to come back, while
  // the other has no override and must not be left with one.
  const OdDbObjectId kept = addRotated();
  const OdDbObjectId plain = addRotated();
  writable(kept)->setDimscale(2.0);
  OdStaticRxObject<RefusingAnnotativePE> refusing;
  // The extension is registered on the class and thus applies to all rotated dimensions until it
  // is taken off. addX hands back the one that was there, which is kept for the restoring below.
  OdRxObjectPtr previous = OdDbRotatedDimension::desc()->addX(OdDbAnnotativeObjectPE::desc(), &refusing);
  // From here to the restoring, the checks use EXPECT and not ASSERT. An early return would leave
  // the class pointing at a local object that no longer exists.
  EXPECT_FALSE(set(kept, "scale_for_dimension_features_annotative", QStringLiteral("true")));
  EXPECT_DOUBLE_EQ(dim(kept)->dimscale(), 2.0) << "DIMSCALE put back";
  EXPECT_FALSE(set(plain, "scale_for_dimension_features_annotative", QStringLiteral("true")));
  EXPECT_TRUE(codesOf(plain).empty()) << "no override left behind";
  // Puts the class back as it was: either the earlier extension returns, or the entry is removed
  // if the class had none of its own.
  if (previous.isNull())
    OdDbRotatedDimension::desc()->delX(OdDbAnnotativeObjectPE::desc());
  else
    OdDbRotatedDimension::desc()->addX(OdDbAnnotativeObjectPE::desc(), previous);
}

TEST_F(DimensionPropEditsTest, TheGridRowChosenIsTheOneItsCoordinatesMove)
{
  const OdDbObjectId id = addRotated();
  const OdString row1 = catalogue().gridRow.pathAt(1);
  OdPropSource::Action_t action = 0;
  // The command needs to know which row is meant, so the path without an index is refused.
  EXPECT_FALSE(sourceOf(id)->setPropertyValue(pathOf("general_grid_row"), OD_T("<SetCurrent>"), action))
      << "no index";
  // The row cell takes a command and not a flag; the command itself is matched in any case.
  EXPECT_FALSE(sourceOf(id)->setPropertyValue(row1, OD_T("true"), action));
  EXPECT_TRUE(sourceOf(id)->setPropertyValue(row1, OD_T("<setcurrent>"), action));
  EXPECT_EQ(currentGridRow(), 1u);
  // The path's own row does not count.
  EXPECT_TRUE(sourceOf(id)->setPropertyValue(catalogue().gridX.pathAt(2), OD_T("9"), action));
  OdDbRotatedDimensionPtr d = OdDbRotatedDimension::cast(dim(id));
  EXPECT_DOUBLE_EQ(d->xLine2Point().x, 9.0);
  EXPECT_DOUBLE_EQ(d->dimLinePoint().x, 0.0);
  // Releases the open dimension before the source has to open it for writing.
  d.release();
  // The rows are the points in order: 0 the first extension line point, 1 the second, 2 the
  // dimension line point. One z for each shows that all three can be reached.
  for (unsigned row = 0; row < 3; ++row)
  {
    setCurrentGridRow(row);
    EXPECT_TRUE(sourceOf(id)->setPropertyValue(catalogue().gridZ.pathAt(row), OD_T("1.5"), action));
  }
  d = OdDbRotatedDimension::cast(dim(id));
  EXPECT_DOUBLE_EQ(d->xLine1Point().z, 1.5);
  EXPECT_DOUBLE_EQ(d->xLine2Point().z, 1.5);
  EXPECT_DOUBLE_EQ(d->dimLinePoint().z, 1.5);
  d.release();
  EXPECT_FALSE(sourceOf(id)->setPropertyValue(catalogue().gridY.pathAt(0), OD_T("north"), action));
  setCurrentGridRow(5);
  EXPECT_FALSE(sourceOf(id)->setPropertyValue(catalogue().gridY.pathAt(0), OD_T("1"), action)) << "no such row";
  // The current row is shared and not tied to one dimension. Left at 5, it would make the next
  // edit fail because of the row and not because of the kind of dimension.
  setCurrentGridRow(0);
  // A radial dimension has no extension line points, so a valid row and a valid number still find
  // nothing to move.
  const OdDbObjectId radial = addEntity(OdDbRadialDimension::createObject());
  EXPECT_FALSE(sourceOf(radial)->setPropertyValue(catalogue().gridY.pathAt(0), OD_T("1"), action))
      << "a kind without the point";
}

TEST_F(DimensionPropEditsTest, StyleAndRotation)
{
  {
    // The block closes the table and the new record, so the source can open them when it looks the
    // style up by name.
    OdDbDimStyleTablePtr styles = db()->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
    style->setName(OD_T("Paving"));
    styles->add(style);
  }
  const OdDbObjectId id = addRotated();
  // Style names have to match in case here, unlike linetypes and modes.
  EXPECT_FALSE(set(id, "general_dim_style", QStringLiteral("paving")));
  EXPECT_TRUE(set(id, "general_dim_style", QStringLiteral("Paving")));
  EXPECT_EQ(valueOf(id, "general_dim_style"), QStringLiteral("Paving"));
  EXPECT_TRUE(set(id, "general_rotation_angle", QStringLiteral("90")));
  // The angle is typed in degrees and stored in radians.
  EXPECT_NEAR(OdDbRotatedDimension::cast(dim(id))->rotation(), kPi / 2, 1e-12);
  // An aligned dimension follows its two points and has no rotation that could be set.
  EXPECT_FALSE(set(addAligned(), "general_rotation_angle", QStringLiteral("90")));
}

TEST_F(DimensionPropEditsTest, ModesTurnARotatedDimensionInPlace)
{
  const OdDbObjectId id = addRotated(0.3);
  EXPECT_TRUE(set(id, "general_mode", QStringLiteral("Vertical")));
  // Vertical is a rotation of pi/2 on the same object. The kind stays rotated, so nothing has to
  // be replaced.
  EXPECT_NEAR(OdDbRotatedDimension::cast(dim(id))->rotation(), kPi / 2, 1e-15);
  EXPECT_TRUE(set(id, "general_mode", QStringLiteral("horizontal")));
  EXPECT_DOUBLE_EQ(OdDbRotatedDimension::cast(dim(id))->rotation(), 0.0);
  EXPECT_TRUE(set(id, "general_mode", QStringLiteral("Rotated")));
  // The rotation was 0, which reads as Horizontal. "Rotated" needs an angle that is neither of the
  // two named directions, so pi/4 is set.
  EXPECT_NEAR(OdDbRotatedDimension::cast(dim(id))->rotation(), kPi / 4, 1e-12);
  EXPECT_TRUE(set(addAligned(), "general_mode", QStringLiteral("Aligned"))) << "no change, success";
  const OdDbObjectId radial = addEntity(OdDbRadialDimension::createObject());
  EXPECT_FALSE(set(radial, "general_mode", QStringLiteral("Vertical")));
  // A mode name has that meaning for the mode key alone; elsewhere it is compared with the options
  // of the key it is sent to.
  EXPECT_FALSE(set(id, "text_placement_vertical", QStringLiteral("Aligned"))) << "a mode with another key";
}

TEST_F(DimensionPropEditsTest, TheKindChangesUnderTheSameIdentity)
{
  {
    OdDbLayerTablePtr layers = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Kerbs"));
    layers->add(layer);
  }
  const struct
  {
    bool rotated;
    const char* mode;
    // True if a new object has to take the place of the old one. Aligned and rotated dimensions
    // are different classes, so moving between them cannot be done by changing a value.
    bool replaced;
    bool nowRotated;
    // The angle the new rotated dimension starts with: 0, pi/2, or pi/4 for "Rotated". It is not
    // looked at for aligned ones.
    double rotation;
  } cases[] = {{true, "Aligned", true, false, 0},
               {false, "Horizontal", true, true, 0},
               {false, "Vertical", true, true, kPi / 2},
               {false, "Rotated", true, true, kPi / 4},
               {false, "Aligned", false, false, 0}};
  for (const auto& c : cases)
  {
    const OdDbObjectId id = c.rotated ? addRotated(0.3) : addAligned();
    {
      // Gives the dimension a colour, a layer and two overrides, one from the common list and one
      // from the separate DIMTALN data, so that a part not copied to the new object shows up
      // below.
      OdDbDimensionPtr d = writable(id);
      d->setColorIndex(5);
      d->setLayer(OD_T("Kerbs"));
      d->setDimtxt(4.0);
      d->setDimtaln(true);
    }
    const OdDbHandle handle = id.getHandle();
    // Used for comparing addresses and not dereferenced, since the object behind it may be gone
    // after the change. The address is what reveals a replacement, because id and handle stay the
    // same.
    const OdDbDimension* before = dim(id).get();
    OdDbSelectionSetPtr selection = m_console->workingSelectionSet(db());
    ASSERT_FALSE(selection.isNull());
    // The dimension is selected before the change, as it would be when edited in the palette.
    // Replacing the object may drop it from the selection.
    selection->append(id);
    ASSERT_TRUE(set(id, "general_mode", QString::fromLatin1(c.mode))) << c.mode;
    OdDbDimensionPtr now = dim(id);
    EXPECT_EQ(now.get() != before, c.replaced) << c.mode;
    EXPECT_EQ(id.getHandle(), handle);
    // The cast gives null for an aligned dimension, so this tells the two kinds apart.
    EXPECT_EQ(OdDbRotatedDimension::cast(now).isNull(), !c.nowRotated) << c.mode;
    if (c.nowRotated)
    {
      EXPECT_NEAR(OdDbRotatedDimension::cast(now)->rotation(), c.rotation, 1e-12) << c.mode;
    }
    // This cast succeeds for rotated dimensions as well, so both results can be checked through
    // the same points.
    OdDbAlignedDimensionPtr aligned = OdDbAlignedDimension::cast(now);
    EXPECT_EQ(aligned->xLine2Point(), OdGePoint3d(4, 3, 0));
    EXPECT_EQ(aligned->dimLinePoint(), OdGePoint3d(0, 2, 0));
    EXPECT_EQ(now->colorIndex(), 5);
    EXPECT_EQ(now->layer(), OdString(OD_T("Kerbs")));
    EXPECT_EQ(now->dimensionStyle(), db()->getDimStyleStandardId());
    EXPECT_DOUBLE_EQ(now->dimtxt(), 4.0) << "the overrides went over";
    EXPECT_TRUE(now->dimtaln());
    EXPECT_EQ(now->ownerId(), db()->getModelSpaceId());
    // No dimension stays behind without an owner.
    int dimensions = 0;
    // Walks the model space and counts the entries with this id. The object that took over has to
    // be listed exactly once: not missing, and not added a second time.
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& e : space->entityIds())
      dimensions += e == id ? 1 : 0;
    EXPECT_EQ(dimensions, 1);
    // Closes the dimension before the event loop runs, so that work waiting there can open it.
    now.release();
    // The selection is given back once the event loop ran.
    if (c.replaced)
    {
      EXPECT_TRUE(waitUntil([&] {
        // The selection is fetched anew on each attempt, because the one held above may not be the
        // one that is current afterwards.
        OdDbSelectionSetPtr again = m_console->workingSelectionSet(db());
        return !again.isNull() && again->isMember(id);
      })) << c.mode;
    }
    // The next row starts without this row's dimension in the selection.
    m_console->clearSelection(db());
  }
}

TEST_F(DimensionPropEditsTest, TheKindChangeWorksInTheDimensionsOwnDrawing)
{
  // A smart pointer keeps the first drawing in memory while another one becomes current.
  OdDbDatabasePtr first = db();
  const OdDbObjectId id = addRotated(0.3);
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // From here on db() means the new drawing. If it were still the first one, the test would pass
  // without having tried anything.
  ASSERT_NE(db(), first.get());
  ASSERT_TRUE(set(id, "general_mode", QStringLiteral("Aligned")));
  OdDbDimensionPtr now = dim(id);
  EXPECT_TRUE(OdDbRotatedDimension::cast(now).isNull());
  // The replacement has to be created in the drawing of the dimension and not in the current one;
  // its database and its owner both show where it went.
  EXPECT_EQ(now->database(), first.get());
  EXPECT_EQ(now->ownerId(), first->getModelSpaceId());
}

} // namespace
