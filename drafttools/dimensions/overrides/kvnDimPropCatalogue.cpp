/*
 * Turns a constant table of property keys into the one shared catalogue in which dimension
 * properties are looked up. The constructor walks s_rows; add() stores each record in m_entries
 * and its position in the map of its kind, and a value row brings along the record of its revert
 * button. find, lookup and revertOf go through those maps to the stored records. No record is
 * added after construction, so references to records hold until release(). The group codes, the
 * key prefix and the icon path are separate statics, which a release leaves alone.
 */
#include "kvnDimPropCatalogue.h"
#include "kvnTempFolder.h"

#include "kvnDimOptionProperties.h"
#include "kvnDimOverrideData.h"
#include "kvnOptionKeys.h"

#include "OdError.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

// Looks the text up in the "QObject" translation context; Qt returns the source text when no
// installed translator has it. The result is fixed at the time of the call, so the translators
// have to be installed before the catalogue is built.
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

// The single owner of the catalogue. It is null before the first build() and again after
// release(), and build() tests for exactly that.
std::unique_ptr<DimPropCatalogue>& slot()
{
  static std::unique_ptr<DimPropCatalogue> s_catalogue;
  return s_catalogue;
}

// Aliases for the first column of s_rows. The kind decides which index a key goes into and whether
// a revert record is made for it.
constexpr KeyKind T = KeyKind::Tab;
constexpr KeyKind G = KeyKind::Group;
constexpr KeyKind V = KeyKind::Value;
constexpr KeyKind P = KeyKind::Plain;

// One line of the catalogue's source table. The initialisers rely on this field order, and the
// order of the rows becomes the order of entries(). Only rows of kind Value have their revert
// field read.
struct Row
{
  KeyKind kind;
  const char* key;
  const char* label;
  // Values: the revert key, nullptr for "key" + "_revert".
  const char* revert;
};

// The catalogue's tables in their order. Labels without translation are
// marked by the builder.
const Row s_rows[] = {
    {T, "tab_dim_general", "General", nullptr},
    {T, "tab_actions", "Actions", nullptr},
    {T, "tab_lines", "Lines", nullptr},
    {T, "tab_symbs_and_arrs", "Symbols and Arrows", nullptr},
    {T, "tab_text", "Text", nullptr},
    {T, "tab_fit", "Fit", nullptr},
    {T, "tab_primary_units", "Primary units", nullptr},
    {T, "tab_alternate_units", "Alternate units", nullptr},
    {T, "tab_tolerances", "Tolerances", nullptr},
    // General
    {P, "general_grid", "Grid points", nullptr},
    {P, "general_rotation_angle", "Rotation angle", nullptr},
    {P, "general_dim_style", "Style", nullptr},
    {P, "general_mode", "Mode", nullptr},
    // Actions
    {P, "actions_remove_all_overrides", "Remove all overrides", nullptr},
    // Lines
    {G, "group_dimension_lines", "Dimension lines", nullptr},
    {V, "dimension_lines_color", "Color", nullptr},
    {V, "dimension_lines_linetype", "Linetype", nullptr},
    {V, "dimension_lines_lineweight", "Lineweight", nullptr},
    {V, "dimension_lines_extend_beyond_ticks", "Extend beyond ticks", nullptr},
    {V, "dimension_lines_baseline_spacing", "Baseline spacing", nullptr},
    {V, "dimension_lines_suppress_dimline_1", "Suppress dim line 1", nullptr},
    {V, "dimension_lines_suppress_dimline_2", "Suppress dim line 2", nullptr},
    {G, "group_extension_lines", "Extension lines", nullptr},
    {V, "extension_lines_color", "Color", nullptr},
    {V, "extension_lines__linetype_ext_line1", "Linetype ext line 1", nullptr},
    {V, "extension_lines_linetype_ext_line2", "Linetype ext line 2", nullptr},
    {V, "extension_lines_lineweight", "Lineweight", nullptr},
    {V, "extension_lines_extend_beyond_dim_lines", "Extend beyond dim lines", nullptr},
    {V, "extension_lines_offset_from_origin", "Offset from origin", nullptr},
    {V, "extension_lines_fixed_length_extention_lines", "Fixed length extention lines",
     "extension_lines_fixed_length_extention_lines_and_length_revert"},
    {V, "extension_lines_fixed_length_extention_length", "Length",
     "extension_lines_fixed_length_extention_lines_and_length_revert"},
    {V, "extension_lines_suppress_ext_line1", "Suppress ext line 1", nullptr},
    {V, "extension_lines_suppress_ext_line2", "Suppress ext line 2", nullptr},
    // Symbols and arrows
    {G, "group_arrowheads", "Arrowheads", nullptr},
    {V, "arrow_heads_first", "First", nullptr},
    {V, "arrow_heads_second", "Second", nullptr},
    {V, "arrow_heads_leader", "Leader", nullptr},
    {V, "arrow_heads_arrow_size", "Arrow size", nullptr},
    {G, "group_center_marks", "Center marks", nullptr},
    {V, "center_marks_type", "Type", "center_marks_type_and_value_revert"},
    {V, "center_marks_value", "Value", "center_marks_type_and_value_revert"},
    {G, "group_dimension_break", "Dimension break", nullptr},
    {V, "dimension_break_break_size", "Break size", nullptr},
    {G, "group_arc_length_symbol", "Zid length symbol", nullptr},
    {V, "arc_length_symbol_type", "Type", nullptr},
    {G, "group_radius_jog_dimension", "Radius jog dimension", nullptr},
    {V, "radius_jog_dimension_jog_angle", "Jog angle", nullptr},
    {G, "group_linear_jog_dimension", "Linear jog dimension", nullptr},
    {V, "linear_jog_dimension_jog_height_factor", "Jog height factor", nullptr},
    // Text
    {G, "group_text_appareance", "Text appareance", nullptr},
    {V, "text_appearance_text_style", "Text style", "text_appearance_text_style_height_factor_revert"},
    {P, "text_appearance_text_style_button", "... [TODO]", nullptr},
    {V, "text_appearance_text_color", "Text color", nullptr},
    {V, "text_appearance_fill_color", "Fill color", nullptr},
    {V, "text_appearance_text_height", "Text height", nullptr},
    {V, "text_appearance_fraction_height_scale", "Fraction height scale", nullptr},
    {V, "text_appearance_draw_frame_around_text", "Draw frame around text", nullptr},
    {G, "group_text_placement", "Text placement", nullptr},
    {V, "text_placement_vertical", "Vertical", nullptr},
    {V, "text_placement_horizontal", "Horizontal", nullptr},
    {V, "text_placement_view_direction", "View direction", nullptr},
    {V, "text_placement_offset_from_dim_line", "Offset from dim line", nullptr},
    {G, "group_text_alignment", "Linear jog alignment", nullptr},
    {V, "text_alignment_type", "Type", nullptr},
    // Fit
    {G, "group_fit_options", "Fit options", nullptr},
    {V, "fit_options_type", "Type", nullptr},
    {V, "fit_options_suppress_arrows", "Suppress arrows if they don't fit inside extension lines", nullptr},
    {G, "group_fit_text_placement", "Fit text placement", nullptr},
    {V, "text_placement_place_option", "When text is not in the default position, place it", nullptr},
    {G, "group_scale_for_dimension_features", "Scale for dimension features", nullptr},
    {V, "scale_for_dimension_features_annotative", "Annotative", "group_scale_for_dimension_features_revert"},
    {V, "scale_for_dimension_features_scale_dimensions_to_layout", "Scale dimensions to layout",
     "group_scale_for_dimension_features_revert"},
    {V, "scale_for_dimension_features_use_overall_scale_of", "Use overall scale of",
     "group_scale_for_dimension_features_revert"},
    {V, "scale_for_dimension_features_use_overall_scale_of_value", "", "group_scale_for_dimension_features_revert"},
    {G, "group_fine_tuning", "Fine tuning", nullptr},
    {V, "fine_tuning_place_text_manually", "Place text manually", nullptr},
    {V, "fine_tuning_draw_dim_line_between_ext_lines", "Draw dim line between ext lines", nullptr},
    // Primary units
    {G, "group_linear_dimensions", "Linear dimensions", nullptr},
    {V, "linear_dimensions_unit_format", "Unit format", nullptr},
    {V, "linear_dimensions_precision", "Precision", nullptr},
    {V, "linear_dimensions_fraction_format", "Fraction format", nullptr},
    {V, "linear_dimensions_decimal_separator", "Decimal separator", nullptr},
    {V, "linear_dimensions_round_off", "Round off", nullptr},
    {V, "linear_dimensions_prefix", "Prefix", nullptr},
    {V, "linear_dimensions_suffix", "Suffix", nullptr},
    {G, "group_measurement_scale", "Measurement scale", nullptr},
    {V, "measurement_scale_scale_factor", "Scale factor", nullptr},
    {V, "measurement_scale_apply_to_layout_dimensions_only", "Apply to layout dimensions only", nullptr},
    {G, "group_linear_dimensions_zero_suppression", "Zero suppression", nullptr},
    {V, "linear_dimensions_zero_suppression_leading", "Leading", nullptr},
    {V, "linear_dimensions_zero_suppression_sub_units_factor", "Sub-units factor", nullptr},
    {V, "linear_dimensions_zero_suppression_sub_unit_suffix", "Sub-unit suffix", nullptr},
    {V, "linear_dimensions_zero_suppression_trailing", "Trailing", nullptr},
    {V, "linear_dimensions_zero_suppression_0_feet", "0 Feet", nullptr},
    {V, "linear_dimensions_zero_suppression_0_inches", "0 Inches", nullptr},
    {G, "group_angular_dimensions", "Angular dimensions", nullptr},
    {V, "angular_dimensions_units_format", "Units Format", nullptr},
    {V, "group_angular_dimensions", "Precision", nullptr},
    {G, "group_angular_dimensions_zero_suppression", "Zero suppression", nullptr},
    {V, "angular_dimensions_zero_suppression_leading", "Leading", nullptr},
    {V, "angular_dimensions_zero_suppression_trailing", "Trailing", nullptr},
    // Alternate units
    {V, "alternate_units_display_alternate_units", "Display alternate units", nullptr},
    {G, "group_alternate_units", "Alternate units", nullptr},
    {V, "alternate_units_unit_format", "Unit format", nullptr},
    {V, "alternate_units_precision", "Precision", nullptr},
    {V, "alternate_units_multiplier_for_alt_units", "Multiplier for alt units", nullptr},
    {V, "alternate_units_round_distances_to", "Round distances to", nullptr},
    {V, "alternate_units_prefix", "Prefix", nullptr},
    {V, "alternate_units_suffix", "Suffix", nullptr},
    {G, "group_alternate_units_zero_suppression", "Zero suppression", nullptr},
    {V, "alternate_units_zero_suppression_leading", "Leading", nullptr},
    {V, "alternate_units_zero_suppression_subunits_factor", "Sub-units factor", nullptr},
    {V, "alternate_units_zero_suppression_subunit_suffix", "Sub-unit suffix", nullptr},
    {V, "alternate_units_zero_suppression_trailing", "Trailing", nullptr},
    {V, "alternate_units_zero_suppression_0_feet", "0 Feet", nullptr},
    {V, "alternate_units_zero_suppression_0_inches", "0 Inches", nullptr},
    {G, "group_placement", "Placement", nullptr},
    {V, "placement_after_primary_value", "After primary value", "group_placement_revert"},
    {V, "placement_below_primary_value", "Below primary value", "group_placement_revert"},
    // Tolerances
    {G, "group_tolerance_format", "Tolerance format", nullptr},
    {V, "tolerance_format_method", "Method", nullptr},
    {V, "tolerance_format_precision", "Precision", nullptr},
    {V, "tolerance_format_upper_value", "Upper Value", nullptr},
    {V, "tolerance_format_lower_value", "Lower Value", nullptr},
    {V, "tolerance_format_scaling_for_height", "Scaling for height", nullptr},
    {V, "tolerance_format_vertical_position", "Vertical position", nullptr},
    {G, "group_tolerance_alignment", "Tolerance alignment", nullptr},
    {V, "tolerance_alignment_align_decimal_separators", "Align decimal separators", "group_tolerance_alignment_revert"},
    {V, "tolerance_alignment_align_operational_symbols", "Align operational symbols",
     "group_tolerance_alignment_revert"},
    {G, "group_tolerance_format_zero_suppression", "Zero suppression", nullptr},
    {V, "tolerance_format_zero_suppression_leading", "Leading", nullptr},
    {V, "tolerance_format_zero_suppression_trailing", "Trailing", nullptr},
    {V, "tolerance_format_zero_suppression_0_feet", "0 feet", nullptr},
    {V, "tolerance_format_zero_suppression_0_inches", "0 inches", nullptr},
    {G, "group_alternate_unit_tolerance", "Alternate unit tolerance", nullptr},
    {V, "alternate_unit_tolerance_precision", "Precision", nullptr},
    {G, "group_alternate_unit_tolerance_zero_suppression", "Zero suppression", nullptr},
    {V, "alternate_unit_tolerance_zero_suppression_leading", "Leading", nullptr},
    {V, "alternate_unit_tolerance_zero_suppression_trailing", "Trailing", nullptr},
    {V, "alternate_unit_tolerance_zero_suppression_0_feet", "0 feet", nullptr},
    {V, "alternate_unit_tolerance_zero_suppression_0_inches", "0 inches", nullptr},
};

// Labels shown as they stand.
bool untranslated(const char* key)
{
  // Matches on the key and not on the label, so renaming either key in s_rows without changing it
  // here would send that row's label through tr().
  const std::string k(key);
  return k == "text_appearance_text_style_button" || k == "scale_for_dimension_features_use_overall_scale_of_value";
}

} // namespace

// Common start of the paths in this catalogue, for plain records and grid cells alike. Changing it
// changes every one of those paths at once.
const OdString& dimensionPropKeyPrefix()
{
  static const OdString s_prefix = kvn::utils::prop::makeDialogKeyPrefix(OD_T("kvnDimensionPropPrivate_202202141709"));
  return s_prefix;
}

const OdString& revertIconPath()
{
  static const OdString s_icon(OD_T(":/data/images/command_toolbars/img_04.png"));
  return s_icon;
}

// The lambda fills the map on the first call, and later calls share it. Names are stored without
// the leading "DIM" and in lower case, so "clrd" finds 176 while "CLRD" finds nothing.
const std::map<OdString, OdInt16>& dimVarGroupCodes()
{
  static const std::map<OdString, OdInt16> s_codes = [] {
    static const std::pair<const char*, OdInt16> pairs[] = {
        {"adec", 179},  {"alt", 170},      {"altd", 171},   {"altf", 143},         {"altrnd", 148}, {"alttd", 274},
        {"alttz", 286}, {"altu", 273},     {"altz", 285},   {"apost", 4},          {"asz", 41},     {"atfit", 289},
        {"aunit", 275}, {"azin", 79},      {"blk", 342},    {"blk1", 343},         {"blk2", 344},   {"cen", 141},
        {"clrd", 176},  {"clre", 177},     {"clrt", 178},   {"dec", 271},          {"dle", 46},     {"dli", 43},
        {"dsep", 278},  {"exe", 44},       {"exo", 42},     {"frac", 276},         {"gap", 147},    {"just", 280},
        {"ldrblk", 341}, {"lfac", 144},    {"lim", 72},     {"lunit", 277},        {"lunit", 277},  {"lwd", 371},
        {"lwe", 372},   {"post", 3},       {"rnd", 45},     {"sah", 173},          {"scale", 40},   {"sd1", 281},
        {"sd2", 282},   {"se1", 75},       {"se2", 76},     {"soxd", 175},         {"tad", 77},     {"tdec", 272},
        {"tfac", 146},  {"tih", 73},       {"tix", 174},    {"tm", 48},            {"tmove", 279},  {"tofl", 172},
        {"toh", 74},    {"tol", 71},       {"tolj", 283},   {"tp", 47},            {"tsz", 142},    {"tvp", 145},
        {"txsty", 340}, {"txt", 140},      {"tzin", 284},   {"upt", 288},          {"zin", 78},     {"fxl", 49},
        {"fxlon", 290}, {"jogang", 50},    {"tfill", 69},   {"tfillclr", 70},      {"arcsym", 90},  {"ltype", 345},
        {"ltex1", 346}, {"ltex2", 347},    {"txtdirection", 294}, {"mzf", 297},    {"mzs", 298},    {"altmzf", 295},
        {"altmzs", 296}, {"taln", 392}};
    std::map<OdString, OdInt16> codes;
    // emplace keeps the first pair of a repeated name, so the second "lunit" row leaves the map as
    // it is.
    for (const auto& pair : pairs)
      codes.emplace(OdString(pair.first), pair.second);
    return codes;
  }();
  return s_codes;
}

OdInt16 dimVarGroupCode(const OdString& shortName)
{
  const auto& codes = dimVarGroupCodes();
  const auto found = codes.find(shortName);
  // 0 can stand for "not found" because no row of the table uses it as a code.
  return found == codes.end() ? OdInt16(0) : found->second;
}

// Builds the path anew on each call from the stored prefix and key plus the row number, so one
// cell description serves all rows of the grid.
OdString IndexedPropertyKey::pathAt(unsigned row) const
{
  return kvn::utils::prop::makeIndexedLowercaseKey(prefix, key, int(row));
}

// Runs build() first, so the slot is filled by the time it is dereferenced. A call after release()
// makes a new catalogue, with its texts translated afresh and a new image folder. Don't hold the
// returned reference across a release().
const DimPropCatalogue& DimPropCatalogue::instance()
{
  build();
  return *slot();
}

void DimPropCatalogue::build()
{
  // The test makes repeated calls cheap and keeps references handed out earlier valid, since an
  // existing catalogue is not replaced.
  if (!slot())
    slot().reset(new DimPropCatalogue());
}

// Destroys the catalogue, and with it the QTemporaryDir, which by default deletes its folder from
// disk. References, entry pointers and image files taken from the catalogue are gone afterwards.
// Calling it with nothing built does nothing.
void DimPropCatalogue::release() { slot().reset(); }

// Defaulted here and not in the header, because the header only forward-declares QTemporaryDir and
// its unique_ptr needs the complete type to delete it.
DimPropCatalogue::~DimPropCatalogue() = default;

// Appends one record and indexes it under its kind. It is called only from the constructor:
// growing m_entries later could move the records and break references already handed out.
void DimPropCatalogue::add(KeyKind kind, const char* key, const char* label, const char* revertKey)
{
  CatalogueEntry entry;
  entry.kind = kind;
  entry.record.key = OdString(key);
  entry.record.path = kvn::utils::prop::makeLowercaseKey(dimensionPropKeyPrefix(), entry.record.key);
  // Revert records are buttons: they get the icon and no label, so the label argument is ignored
  // for them. The other kinds get a label and no icon.
  if (kind == KeyKind::Revert)
    entry.record.icon = revertIconPath();
  else
    entry.record.label = untranslated(key) ? OdString(label) : tr(label);
  // Values without a revert key of their own derive one: "dimension_lines_color" gives
  // "dimension_lines_color_revert". Values that are reverted together name a common key in s_rows
  // instead.
  if (kind == KeyKind::Value)
    entry.revertKey = revertKey ? revertKey : std::string(key) + "_revert";
  // Has to come before push_back, while size() is still the position the new entry will take.
  // There is one map per kind because a key may occur in two of them: "group_angular_dimensions"
  // is both a group and the "Precision" value, and both records have the same path. The kind's
  // number picks the map, so a new KeyKind also needs a larger m_index.
  m_index[int(kind)].emplace(key, m_entries.size());
  m_entries.push_back(entry);
}

// Fills the records first, then the grid cells, the option lists and the arrowhead tables. Texts
// are translated along the way, which is why a language change shows up only in a catalogue built
// after it.
DimPropCatalogue::DimPropCatalogue()
{
  // Called for its side effect: the table of group codes is ready before anyone asks for a code.
  // The call to revertIconPath() below does the same for the icon path.
  dimVarGroupCodes();
  const OdString& prefix = dimensionPropKeyPrefix();
  revertIconPath();
  for (const Row& row : s_rows)
  {
    add(row.kind, row.key, row.label, row.revert);
    // Only values can be reverted; tabs, groups and plain properties end here with their single
    // record.
    if (row.kind != KeyKind::Value)
      continue;
    // A copy, since the add() below grows m_entries and may invalidate a reference into it.
    const std::string revertKey = m_entries.back().revertKey;
    // A shared revert key gets one record, placed after the first value that names it.
    // "center_marks_type" adds "center_marks_type_and_value_revert"; "center_marks_value" then
    // finds it in the index and adds nothing.
    if (!m_index[int(KeyKind::Revert)].count(revertKey))
      add(KeyKind::Revert, revertKey.c_str(), "");
  }
  // Cells stay out of m_entries and its indexes, so find() and lookup() don't know them; they are
  // reached through the grid members. A null label leaves the label empty, as for the row itself,
  // which has no column heading.
  const auto cell = [&prefix](const char* key, const char* label) {
    return IndexedPropertyKey{OdString(key), label ? tr(label) : OdString(), prefix};
  };
  gridRow = cell("general_grid_row", nullptr);
  gridName = cell("general_grid_row_column_name", "Point");
  gridX = cell("general_grid_row_column_x", "x");
  gridY = cell("general_grid_row_column_y", "y");
  gridZ = cell("general_grid_row_column_z", "z");

  using namespace kvn::utils::dim;
  unitFormats = unitFormatList();
  // A second list of its own, filled from the same source as unitFormats, so the two start out
  // equal.
  alternateUnitFormats = unitFormatList();
  angularUnits = angleFormatList();
  fractionFormats = fractionStackingNames();
  decimalSeparators = decimalSeparatorChoices();
  centerMarkTypes = centerMarkList();
  arcLengthSymbols = arcSymbolPositionList();
  verticalPlacements = verticalPositionNames();
  horizontalPlacements = horizontalJustificationNames();
  textDirections = textDirectionNames();
  textAlignments = kvn::utils::dim::textAlignmentNames();
  fitOptions = fitOptionNames();
  textMovements = kvn::utils::dim::textMovementNames();
  toleranceMethods = toleranceDisplayNames();
  toleranceVerticalPositions = toleranceJustificationNames();
  // The position in this list is the mode number that dimensionModeOf() returns, so modes[2] is
  // the label of a vertical dimension. Its -1 for other kinds must not be used as an index here.
  modes = dimensionModeNames();

  arrowheadLabelByBlock = *arrowheadNames();
  arrowheadBlockByLabel = arrowheadsByDisplayName();
  // Made from the table filled two lines above, so that assignment has to come first. The last
  // label of this list doubles as the fallback of arrowheadLabelOf().
  arrowheadLabels = *arrowheadDisplayList(arrowheadLabelByBlock);
  // QTemporaryDir creates its folder on construction, from the template path it is given. The
  // folder lives as long as the catalogue.
  arrowheadImageFolder.reset(new QTemporaryDir(kvnRunTemporaryTemplate()));
}

// The strict lookup behind tab(), group(), value(), revert() and plain(): an unknown key throws,
// so it suits keys written in the code. For keys that come from outside and may be unknown,
// lookup() returns null instead.
const PropertyKey& DimPropCatalogue::find(KeyKind kind, const char* key) const
{
  const CatalogueEntry* entry = lookup(kind, key);
  if (!entry)
    throw OdError(eInvalidKey);
  return entry->record;
}

// Goes from key to position to entry. The match is exact and within the given kind only:
// "group_placement" is found as a Group but not as a Value. The pointer leads into m_entries and
// is valid until release().
const CatalogueEntry* DimPropCatalogue::lookup(KeyKind kind, const std::string& key) const
{
  const auto& index = m_index[int(kind)];
  const auto found = index.find(key);
  return found == index.end() ? nullptr : &m_entries[found->second];
}

// Takes two steps, from the value's entry to its revert key and from there to the Revert record.
// For "placement_below_primary_value" that is the record "group_placement_revert", the same one
// "placement_after_primary_value" leads to. A key that is not a Value throws, even if it exists as
// another kind.
const PropertyKey& DimPropCatalogue::revertOf(const char* valueKey) const
{
  const CatalogueEntry* entry = lookup(KeyKind::Value, valueKey);
  if (!entry)
    throw OdError(eInvalidKey);
  return revert(entry->revertKey.c_str());
}

const OdString& DimPropCatalogue::arrowheadLabelOf(const OdString& blockName) const
{
  const auto found = arrowheadLabelByBlock.find(blockName);
  // The fallback takes the last element, so it needs arrowheadLabels to hold at least one label.
  // Both branches return a reference into the catalogue, not a copy, and it is valid until
  // release().
  return found == arrowheadLabelByBlock.end() ? arrowheadLabels[arrowheadLabels.size() - 1] : found->second;
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn
