// The edits of the dimension property source: a value becomes an override of
// the one dimension, a revert button removes overrides, "Remove all
// overrides" all of them; the grid's current row and coordinates, the kind
// of a linear dimension, its style and rotation. Every step works in the
// dimension's own drawing.
#include "kvnDimensionProp.h"

#include "kvnDimEntityHelpers.h"
#include "kvnDimOverrideData.h"
#include "kvnDimensionReplacement.h"
#include "kvnDimPropCatalogue.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimensionLinearPanel.h"
#include "kvnDraftToolsParsers.h"
#include "kvnNameTables.h"
#include "kvnOptionKeys.h"

#include "OdPropServices.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdUnitsFormatter.h"
#include "OdDmUtil.h"
#include "OdError.h"
#include "kvnDimensionUtility.h"

#include <QCoreApplication>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace kvn::drafttools::dimensions;
using kvn::utils::dim::TextList;

namespace {

const double kEps = 1e-10;
const double kQuarterTurn = 1.5707963267948966;

// Short names a revert key removes, in order.
const std::map<std::string, std::vector<const char*>>& revertTable()
{
  static const std::map<std::string, std::vector<const char*>> s_table = {
      {"dimension_lines_color_revert", {"clrd"}},
      {"dimension_lines_linetype_revert", {"ltype"}},
      {"dimension_lines_lineweight_revert", {"lwd"}},
      {"dimension_lines_extend_beyond_ticks_revert", {"dle"}},
      {"dimension_lines_baseline_spacing_revert", {"dli"}},
      {"dimension_lines_suppress_dimline_1_revert", {"sd1"}},
      {"dimension_lines_suppress_dimline_2_revert", {"sd2"}},
      {"extension_lines_color_revert", {"clre"}},
      {"extension_lines__linetype_ext_line1_revert", {"ltex1"}},
      {"extension_lines_linetype_ext_line2_revert", {"ltex2"}},
      {"extension_lines_lineweight_revert", {"lwe"}},
      {"extension_lines_extend_beyond_dim_lines_revert", {"exe"}},
      {"extension_lines_offset_from_origin_revert", {"exo"}},
      {"extension_lines_suppress_ext_line1_revert", {"se1"}},
      {"extension_lines_suppress_ext_line2_revert", {"se2"}},
      {"extension_lines_fixed_length_extention_lines_and_length_revert", {"fxlon", "fxl"}},
      {"arrow_heads_first_revert", {"sah", "blk", "blk1", "blk2"}},
      {"arrow_heads_second_revert", {"sah", "blk", "blk1", "blk2"}},
      {"arrow_heads_leader_revert", {"ldrblk"}},
      {"arrow_heads_arrow_size_revert", {"asz"}},
      {"center_marks_type_and_value_revert", {"cen"}},
      {"dimension_break_break_size_revert", {"gap"}},
      {"arc_length_symbol_type_revert", {"arcsym"}},
      {"radius_jog_dimension_jog_angle_revert", {"jogang"}},
      {"linear_jog_dimension_jog_height_factor_revert", {"tfac"}},
      {"text_appearance_text_style_height_factor_revert", {"txsty"}},
      {"text_appearance_text_color_revert", {"clrt"}},
      {"text_appearance_fill_color_revert", {"tfillclr"}},
      {"text_appearance_text_height_revert", {"txt"}},
      {"text_appearance_fraction_height_scale_revert", {"tfac"}},
      {"text_appearance_draw_frame_around_text_revert", {"gap"}},
      {"text_placement_vertical_revert", {"tad"}},
      {"text_placement_horizontal_revert", {"just"}},
      {"text_placement_view_direction_revert", {"txtdirection"}},
      {"text_placement_offset_from_dim_line_revert", {"exo"}},
      {"text_alignment_type_revert", {"tih", "toh"}},
      {"fit_options_type_revert", {"atfit", "tix"}},
      {"fit_options_suppress_arrows_revert", {"soxd"}},
      {"text_placement_place_option_revert", {"tmove"}},
      {"group_scale_for_dimension_features_revert", {"scale"}},
      {"fine_tuning_place_text_manually_revert", {"upt"}},
      {"fine_tuning_draw_dim_line_between_ext_lines_revert", {"tofl"}},
      {"linear_dimensions_unit_format_revert", {"lunit"}},
      {"linear_dimensions_precision_revert", {"dec"}},
      {"linear_dimensions_fraction_format_revert", {"frac"}},
      {"linear_dimensions_decimal_separator_revert", {"dsep"}},
      {"linear_dimensions_round_off_revert", {"rnd"}},
      {"linear_dimensions_prefix_revert", {"post"}},
      {"linear_dimensions_suffix_revert", {"post"}},
      {"measurement_scale_scale_factor_revert", {"lfac"}},
      {"measurement_scale_apply_to_layout_dimensions_only_revert", {"lfac"}},
      {"linear_dimensions_zero_suppression_leading_revert", {"zin"}},
      {"linear_dimensions_zero_suppression_trailing_revert", {"zin"}},
      {"linear_dimensions_zero_suppression_0_feet_revert", {"zin"}},
      {"linear_dimensions_zero_suppression_0_inches_revert", {"zin"}},
      {"linear_dimensions_zero_suppression_sub_units_factor_revert", {"mzf"}},
      {"linear_dimensions_zero_suppression_sub_unit_suffix_revert", {"mzs"}},
      {"angular_dimensions_units_format_revert", {"aunit"}},
      {"group_angular_dimensions_revert", {"adec"}},
      {"angular_dimensions_zero_suppression_leading_revert", {"azin"}},
      {"angular_dimensions_zero_suppression_trailing_revert", {"azin"}},
      {"alternate_units_display_alternate_units_revert", {"alt"}},
      {"alternate_units_unit_format_revert", {"altu"}},
      {"alternate_units_precision_revert", {"altd"}},
      {"alternate_units_multiplier_for_alt_units_revert", {"altf"}},
      {"alternate_units_round_distances_to_revert", {"altrnd"}},
      {"alternate_units_prefix_revert", {"apost"}},
      {"alternate_units_suffix_revert", {"apost"}},
      {"alternate_units_zero_suppression_leading_revert", {"altz"}},
      {"alternate_units_zero_suppression_trailing_revert", {"altz"}},
      {"alternate_units_zero_suppression_0_feet_revert", {"altz"}},
      {"alternate_units_zero_suppression_0_inches_revert", {"altz"}},
      {"alternate_units_zero_suppression_subunits_factor_revert", {"altmzf"}},
      {"alternate_units_zero_suppression_subunit_suffix_revert", {"altmzs"}},
      {"group_placement_revert", {"post"}},
      {"tolerance_format_method_revert", {"tol", "lim", "gap", "tp", "tm"}},
      {"tolerance_format_precision_revert", {"tdec"}},
      {"tolerance_format_upper_value_revert", {"tp"}},
      {"tolerance_format_lower_value_revert", {"tm"}},
      {"tolerance_format_scaling_for_height_revert", {"tfac"}},
      {"tolerance_format_vertical_position_revert", {"tolj"}},
      {"group_tolerance_alignment_revert", {"taln"}},
      {"tolerance_format_zero_suppression_leading_revert", {"tzin"}},
      {"tolerance_format_zero_suppression_trailing_revert", {"tzin"}},
      {"tolerance_format_zero_suppression_0_feet_revert", {"tzin"}},
      {"tolerance_format_zero_suppression_0_inches_revert", {"tzin"}},
      {"alternate_unit_tolerance_precision_revert", {"alttd"}},
      {"alternate_unit_tolerance_zero_suppression_leading_revert", {"alttz"}},
      {"alternate_unit_tolerance_zero_suppression_trailing_revert", {"alttz"}},
      {"alternate_unit_tolerance_zero_suppression_0_feet_revert", {"alttz"}},
      {"alternate_unit_tolerance_zero_suppression_0_inches_revert", {"alttz"}},
  };
  return s_table;
}

// The conversions of value texts; no value when the text does not convert.
class Converter
{
public:
  Converter(OdDbDimension* pDim, OdDbUnitsFormatter* formatter) : m_dim(pDim), m_formatter(formatter) {}

  std::optional<double> length(const OdString& text) const
  {
    return read(text, [this](const OdString& t) { return m_formatter->unformatLinear(t); });
  }
  std::optional<double> angle(const OdString& text) const
  {
    return read(text, [this](const OdString& t) { return m_formatter->unformatAngle(t); });
  }
  static std::optional<double> number(const OdString& text)
  {
    const std::optional<double> value = kvn::drafttools::parseDoubleValue(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
  }
  static std::optional<bool> flag(const OdString& text) { return kvn::drafttools::parseBoolValue(text); }
  static std::optional<unsigned> choice(const OdString& text, const TextList& list)
  {
    return kvn::utils::db::indexOfText(text, list);
  }
  static std::optional<OdCmColor> color(const OdString& text)
  {
    OdPropServices* services = getPropServices();
    OdCmColor color;
    if (!services || !services->parseColor(nullptr, text, color))
      return std::nullopt;
    return color;
  }
  std::optional<OdDbObjectId> linetype(const OdString& text) const
  {
    const OdDbObjectId id = kvn::utils::dim::linetypeIdFromName(text, m_dim->database());
    if (id.isNull() || !id.isValid() || id.isErased())
      return std::nullopt;
    return id;
  }

private:
  std::optional<double> read(const OdString& text, const std::function<double(const OdString&)>& unformat) const
  {
    if (!m_formatter || !m_dim->database())
      return std::nullopt;
    try
    {
      const double value = unformat(text);
      return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    }
    catch (const OdError&)
    {
      return std::nullopt;
    }
  }

  OdDbDimension* m_dim;
  OdDbUnitsFormatter* m_formatter;
};

std::pair<OdString, OdString> postParts(OdString post)
{
  post.replace(OD_T("\\X"), OD_T(""));
  return kvn::utils::dim::splitAtMeasurement(post, OD_T("<>"));
}

OdString joined(const OdString& prefix, const OdString& suffix, bool below)
{
  OdString text = prefix + OD_T("<>") + suffix;
  if (below)
    text += OD_T("\\X");
  return text;
}

// DIMPOST with its trailing "\X" put in place or taken away, the rest kept.
OdString withBelowMarker(OdString post, bool below)
{
  if (kvn::utils::dim::hasPostXMarker(post))
    post = post.left(post.getLength() - 2);
  if (below)
    post += OD_T("\\X");
  return post;
}

int withBit(int value, int bit, bool set) { return set ? (value | bit) : (value & ~bit); }

// The point of a grid row; nothing for a kind without it.
std::optional<OdGePoint3d> gridPoint(const OdDbDimension* pDim, unsigned row)
{
  using namespace kvn::utils::dim;
  switch (row)
  {
  case 0: return dimGridStartPoint(pDim);
  case 1: return dimGridEndPoint(pDim);
  default: return dimGridLocationPoint(pDim);
  }
}

void setGridPoint(OdDbDimension* pDim, unsigned row, const OdGePoint3d& point)
{
  using namespace kvn::utils::dim;
  switch (row)
  {
  case 0: setDimGridStartPoint(pDim, point); break;
  case 1: setDimGridEndPoint(pDim, point); break;
  default: setDimGridLocationPoint(pDim, point); break;
  }
}

// The rotation of a mode: "45" in the drawing's angular units for mode 3.
std::optional<double> rotationOfMode(int mode, const Converter& convert)
{
  if (mode == 1)
    return 0.0;
  if (mode == 2)
    return kQuarterTurn;
  return convert.angle(OD_T("45"));
}

// The other kind of linear dimension under the old one's identity, with its
// style, extended data, points, colour and layer.
bool replaceKind(OdDbDimension* pOld, bool toRotated, int mode, const Converter& convert)
{
  std::optional<double> rotation;
  if (toRotated)
  {
    rotation = rotationOfMode(mode, convert);
    if (!rotation)
      return false;
  }
  OdDbDimensionPtr pNew;
  if (toRotated)
    pNew = newRotatedDimension();
  else
    pNew = newAlignedDimension();
  using namespace kvn::utils::dim;
  return replaceDimension(pOld, pNew, kCopyStyle | kCopyXData | kCopyPoints | kCopyColorAndLayer,
                          [&rotation](const OdDbDimension&, OdDbDimension& to) {
                            if (rotation)
                              OdDbRotatedDimension::cast(&to)->setRotation(*rotation);
                          });
}

} // namespace

bool kvnDimensionProp::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdSmartPtr<OdDbDimension> pDim = dimension(OdDb::kForWrite);
  if (pDim.isNull())
    return false;
  const OdDbObjectId styleId = pDim->dimensionStyle();
  if (!styleId.isValid() || styleId.isErased())
    return false;
  OdDbDimStyleTableRecordPtr pStyle = OdDbDimStyleTableRecord::cast(styleId.openObject());
  if (pStyle.isNull())
    return false;
  if (!applyEdit(pDim, path, value))
    return false;
  action = kUpdateFlag | kRefreshSource;
  return true;
}

bool kvnDimensionProp::applyEdit(OdDbDimension* pDim, const OdString& path, const OdString& value)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  const kvn::utils::prop::ParsedKey parsed = kvn::utils::prop::parsePropertyKey(dimensionPropKeyPrefix(), path);
  if (parsed.key.isEmpty())
    return false;
  const std::string key = parsed.key.toQString().toStdString();
  const Converter convert(pDim, formatter());
  const auto is = [&key](const char* name) { return key == name; };

  // The grid.
  if (is("general_grid_row") && !value.iCompare(OD_T("<SetCurrent>")))
  {
    if (!parsed.index)
      return false;
    setCurrentGridRow(*parsed.index);
    return true;
  }
  if ((is("general_grid_row_column_x") || is("general_grid_row_column_y") || is("general_grid_row_column_z")) &&
      currentGridRow() <= 2)
  {
    const std::optional<double> v = convert.length(value);
    std::optional<OdGePoint3d> point = gridPoint(pDim, currentGridRow());
    if (!v || !point)
      return false;
    (is("general_grid_row_column_x") ? point->x : is("general_grid_row_column_y") ? point->y : point->z) = *v;
    setGridPoint(pDim, currentGridRow(), *point);
    return true;
  }

  // The kind; the rotated kind is a kind of aligned one, so asked first.
  if (is("general_mode") && OdDbAlignedDimension::cast(pDim).get())
  {
    if (pDim->isErased())
      return false;
    const int mode = dimensionModeFromName(value);
    if (OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
    {
      if (mode == 0)
        return replaceKind(pDim, false, 0, convert);
      const std::optional<double> rotation = rotationOfMode(mode, convert);
      if (!rotation)
        return false;
      pRotated->setRotation(*rotation);
      return true;
    }
    return mode == 0 || replaceKind(pDim, true, mode, convert);
  }

  if (is("actions_remove_all_overrides"))
  {
    removeAllDimOverrides(pDim);
    return true;
  }

  // Reverts.
  if (key.find("revert") != std::string::npos)
  {
    const auto found = revertTable().find(key);
    if (found == revertTable().end())
      return false;
    const DimOverrideSet codes = readDimOverrideSet(pDim);
    for (const char* name : found->second)
      removeDimOverride(codes, OdString(name), pDim);
    if (is("group_scale_for_dimension_features_revert"))
    {
      OdDbObjectPtr pStyle = pDim->dimensionStyle().openObject();
      return setAnnotative(pDim, kvn::utils::dim::isAnnotativeObject(pStyle.get()));
    }
    return true;
  }

  // Values. Each rule converts first and writes only what converted.
  const auto withLength = [&](const std::function<void(double)>& set) {
    const std::optional<double> v = convert.length(value);
    if (v)
      set(*v);
    return bool(v);
  };
  const auto withAngle = [&](const std::function<void(double)>& set) {
    const std::optional<double> v = convert.angle(value);
    if (v)
      set(*v);
    return bool(v);
  };
  const auto withNumber = [&](const std::function<void(double)>& set, bool positive = false) {
    const std::optional<double> v = Converter::number(value);
    if (!v || (positive && *v < -kEps))
      return false;
    set(*v);
    return true;
  };
  const auto withFlag = [&](const std::function<void(bool)>& set) {
    const std::optional<bool> v = Converter::flag(value);
    if (v)
      set(*v);
    return bool(v);
  };
  const auto withChoice = [&](const TextList& list, const std::function<void(unsigned)>& set) {
    const std::optional<unsigned> v = Converter::choice(value, list);
    if (v)
      set(*v);
    return bool(v);
  };
  const auto withColor = [&](const std::function<void(const OdCmColor&)>& set) {
    const std::optional<OdCmColor> v = Converter::color(value);
    if (v)
      set(*v);
    return bool(v);
  };
  const auto withLinetype = [&](const std::function<void(const OdDbObjectId&)>& set) {
    const std::optional<OdDbObjectId> v = convert.linetype(value);
    if (v)
      set(*v);
    return bool(v);
  };
  const auto bitOf = [&](int current, int bit, const std::function<void(int)>& set) {
    return withFlag([&](bool on) { set(withBit(current, bit, on)); });
  };
  const auto feetOf = [&](int current, const std::function<void(int)>& set) {
    return withFlag([&](bool on) { set(suppressZeroFeet(current, on)); });
  };
  const auto inchesOf = [&](int current, const std::function<void(int)>& set) {
    return withFlag([&](bool on) { set(suppressZeroInches(current, on)); });
  };
  // The four boxes of a zero suppression set.
  const auto zeroSuppression = [&](const char* prefix, int current, const std::function<void(int)>& set,
                                   std::optional<bool>& handled) {
    const std::string p(prefix);
    if (key == p + "_leading")
      handled = bitOf(current, 4, set);
    else if (key == p + "_trailing")
      handled = bitOf(current, 8, set);
    else if (key == p + "_0_feet")
      handled = feetOf(current, set);
    else if (key == p + "_0_inches")
      handled = inchesOf(current, set);
  };
  const auto arrowhead = [&](int which) {
    const std::optional<unsigned> at = Converter::choice(value, c.arrowheadLabels);
    if (!at)
      return false;
    if (*at + 1 == c.arrowheadLabels.size())
      return true;
    const auto block = c.arrowheadBlockByLabel.find(c.arrowheadLabels[*at]);
    if (block == c.arrowheadBlockByLabel.end())
      return false;
    const OdDbObjectId arrow = OdDmUtil::getArrowId(block->second, pDim->database());
    if (which == 0)
    {
      pDim->setDimldrblk(arrow);
      return true;
    }
    const OdDbObjectId blk = pDim->dimblk();
    const bool sah = pDim->dimsah();
    const OdDbObjectId other = which == 1 ? pDim->dimblk2() : pDim->dimblk1();
    if (arrow == other)
    {
      pDim->setDimblk(arrow);
      pDim->setDimsah(false);
      return true;
    }
    if (which == 1)
      pDim->setDimblk1(arrow);
    else
      pDim->setDimblk2(arrow);
    if (!sah)
    {
      if (which == 1)
        pDim->setDimblk2(blk);
      else
        pDim->setDimblk1(blk);
      pDim->setDimsah(true);
    }
    return true;
  };

  OdDbDimension* d = pDim;
  // Lines
  if (is("dimension_lines_color"))
    return withColor([d](const OdCmColor& v) { d->setDimclrd(v); });
  if (is("dimension_lines_linetype"))
    return withLinetype([d](const OdDbObjectId& v) { d->setDimltype(v); });
  if (is("dimension_lines_lineweight"))
    return d->setDimlwd(lineweightFromText(value)), true;
  if (is("dimension_lines_extend_beyond_ticks"))
    return withLength([d](double v) { d->setDimdle(v); });
  if (is("dimension_lines_baseline_spacing"))
    return withLength([d](double v) { d->setDimdli(v); });
  if (is("dimension_lines_suppress_dimline_1"))
    return withFlag([d](bool v) { d->setDimsd1(v); });
  if (is("dimension_lines_suppress_dimline_2"))
    return withFlag([d](bool v) { d->setDimsd2(v); });
  if (is("extension_lines_color"))
    return withColor([d](const OdCmColor& v) { d->setDimclre(v); });
  if (is("extension_lines__linetype_ext_line1"))
    return withLinetype([d](const OdDbObjectId& v) { d->setDimltex1(v); });
  if (is("extension_lines_linetype_ext_line2"))
    return withLinetype([d](const OdDbObjectId& v) { d->setDimltex2(v); });
  if (is("extension_lines_lineweight"))
    return d->setDimlwe(lineweightFromText(value)), true;
  if (is("extension_lines_extend_beyond_dim_lines"))
    return withLength([d](double v) { d->setDimexe(v); });
  if (is("extension_lines_offset_from_origin") || is("text_placement_offset_from_dim_line"))
    return withLength([d](double v) { d->setDimexo(v); });
  if (is("extension_lines_fixed_length_extention_lines"))
    return withFlag([d](bool v) { d->setDimfxlon(v); });
  if (is("extension_lines_fixed_length_extention_length"))
    return withLength([d](double v) { d->setDimfxl(v); });
  if (is("extension_lines_suppress_ext_line1"))
    return withFlag([d](bool v) { d->setDimse1(v); });
  if (is("extension_lines_suppress_ext_line2"))
    return withFlag([d](bool v) { d->setDimse2(v); });
  // Symbols and arrows
  if (is("arrow_heads_first"))
    return arrowhead(1);
  if (is("arrow_heads_second"))
    return arrowhead(2);
  if (is("arrow_heads_leader"))
    return arrowhead(0);
  if (is("arrow_heads_arrow_size"))
    return withLength([d](double v) { d->setDimasz(v); });
  if (is("center_marks_type"))
    return withChoice(c.centerMarkTypes, [d](unsigned at) {
      const double size = std::fabs(d->dimcen());
      d->setDimcen(at == 0 ? 0.0 : (at == 1 ? size : -size));
    });
  if (is("center_marks_value"))
    return withLength([d](double v) { d->setDimcen(d->dimcen() < -kEps ? -v : v); });
  if (is("dimension_break_break_size"))
    return withLength([d](double v) { d->setDimgap(v); });
  if (is("arc_length_symbol_type"))
    return withChoice(c.arcLengthSymbols, [d](unsigned at) { d->setDimarcsym(OdInt16(at)); });
  if (is("radius_jog_dimension_jog_angle"))
    return withAngle([d](double v) { d->setDimjogang(v); });
  if (is("linear_jog_dimension_jog_height_factor") || is("text_appearance_fraction_height_scale") ||
      is("tolerance_format_scaling_for_height"))
    return withNumber([d](double v) { d->setDimtfac(v); });
  // Text
  if (is("text_appearance_text_style"))
  {
    const std::unique_ptr<kvn::utils::db::TextStyleNameTables> styles =
        kvn::utils::db::textStyleNameTables(d->database());
    const auto found = styles->idsByName.find(value);
    if (found == styles->idsByName.end() || !found->second.isValid() || found->second.isErased())
      return false;
    d->setDimtxsty(found->second);
    return true;
  }
  if (is("text_appearance_text_color"))
    return withColor([d](const OdCmColor& v) { d->setDimclrt(v); });
  if (is("text_appearance_fill_color"))
    return withColor([d](const OdCmColor& v) { d->setDimtfillclr(v); });
  if (is("text_appearance_text_height"))
    return withLength([d](double v) { d->setDimtxt(v); });
  if (is("text_appearance_draw_frame_around_text"))
    return withFlag([d](bool v) {
      const double gap = std::fabs(d->dimgap());
      d->setDimgap(v ? -gap : gap);
    });
  if (is("text_placement_vertical"))
    return withChoice(c.verticalPlacements, [d](unsigned at) { d->setDimtad(OdUInt16(at)); });
  if (is("text_placement_horizontal"))
    return withChoice(c.horizontalPlacements, [d](unsigned at) { d->setDimjust(OdUInt16(at)); });
  if (is("text_placement_view_direction"))
    return withChoice(c.textDirections, [d](unsigned at) { d->setDimtxtdirection(at != 0); });
  if (is("text_alignment_type"))
    return withChoice(c.textAlignments, [d](unsigned at) { setTextAlignment(d, int(at)); });
  // Fit
  if (is("fit_options_type"))
    return withChoice(c.fitOptions, [d](unsigned at) { setFitOption(d, int(at)); });
  if (is("fit_options_suppress_arrows"))
    return withFlag([d](bool v) { d->setDimsoxd(v); });
  if (is("text_placement_place_option"))
    return withChoice(c.textMovements, [d](unsigned at) { d->setDimtmove(OdUInt16(at)); });
  if (is("scale_for_dimension_features_annotative"))
  {
    const std::optional<bool> on = Converter::flag(value);
    if (!on || OdDbAnnotativeObjectPE::cast(d).isNull())
      return false;
    const bool scaleOverridden = isDimVarOverridden(readDimOverrideSet(d), OD_T("scale"));
    const double scale = d->dimscale();
    if (*on)
      d->setDimscale(0.0);
    if (setAnnotative(d, *on))
      return true;
    // Refused: DIMSCALE as it was.
    if (*on && scaleOverridden)
      d->setDimscale(scale);
    else if (*on)
      removeDimOverride(readDimOverrideSet(d), OD_T("scale"), d);
    return false;
  }
  if (is("scale_for_dimension_features_scale_dimensions_to_layout"))
  {
    const std::optional<bool> on = Converter::flag(value);
    if (!on || !*on)
      return false;
    d->setDimscale(0.0);
    return true;
  }
  if (is("scale_for_dimension_features_use_overall_scale_of"))
  {
    const std::optional<bool> on = Converter::flag(value);
    if (!on || !*on)
      return false;
    const double scale = d->dimscale();
    d->setDimscale(std::fabs(scale) <= kEps ? 1.0 : scale);
    return true;
  }
  if (is("scale_for_dimension_features_use_overall_scale_of_value"))
    return withNumber([d](double v) { d->setDimscale(v); });
  if (is("fine_tuning_place_text_manually"))
    return withFlag([d](bool v) { d->setDimupt(v); });
  if (is("fine_tuning_draw_dim_line_between_ext_lines"))
    return withFlag([d](bool v) { d->setDimtofl(v); });
  // Primary units
  if (is("linear_dimensions_unit_format"))
    return withChoice(c.unitFormats, [d](unsigned at) { d->setDimlunit(OdUInt16(at + 1)); });
  if (is("linear_dimensions_precision") || is("tolerance_format_precision"))
  {
    TextList precisions;
    linearPrecisionList(d->dimlunit(), precisions);
    const bool tolerance = is("tolerance_format_precision");
    return withChoice(precisions, [d, tolerance](unsigned at) {
      if (tolerance)
        d->setDimtdec(OdUInt16(at));
      else
        d->setDimdec(OdUInt16(at));
    });
  }
  if (is("linear_dimensions_fraction_format"))
    return withChoice(c.fractionFormats, [d](unsigned at) { d->setDimfrac(OdUInt16(at)); });
  if (is("linear_dimensions_decimal_separator"))
  {
    const std::optional<unsigned> at = findSeparatorIndex(value, true, c.decimalSeparators);
    if (!at)
      return false;
    d->setDimdsep(OdInt16(c.decimalSeparators[*at].second.getAt(0)));
    return true;
  }
  if (is("linear_dimensions_round_off"))
    return withLength([d](double v) { d->setDimrnd(v); });
  if (is("linear_dimensions_prefix") || is("linear_dimensions_suffix"))
  {
    const OdString post = d->dimpost();
    const auto parts = postParts(post);
    const bool below = kvn::utils::dim::hasPostXMarker(post);
    d->setDimpost(is("linear_dimensions_prefix") ? joined(value, parts.second, below)
                                                 : joined(parts.first, value, below));
    return true;
  }
  if (is("measurement_scale_scale_factor"))
    return withNumber([d](double v) { d->setDimlfac(v); }, true);
  if (is("measurement_scale_apply_to_layout_dimensions_only"))
    return withFlag([d](bool v) {
      const double factor = std::fabs(d->dimlfac());
      d->setDimlfac(v ? -factor : factor);
    });
  std::optional<bool> handled;
  zeroSuppression("linear_dimensions_zero_suppression", d->dimzin(),
                  [d](int v) { d->setDimzin(OdUInt8(v)); }, handled);
  if (handled)
    return *handled;
  if (is("linear_dimensions_zero_suppression_sub_units_factor"))
    return withNumber([d](double v) { d->setDimmzf(v); });
  if (is("linear_dimensions_zero_suppression_sub_unit_suffix"))
    return d->setDimmzs(value), true;
  if (is("angular_dimensions_units_format"))
    return withChoice(c.angularUnits, [d](unsigned at) { d->setDimaunit(OdUInt16(at)); });
  if (is("group_angular_dimensions"))
    return withChoice(angularPrecisionList(d), [d](unsigned at) { d->setDimadec(OdInt16(at)); });
  if (is("angular_dimensions_zero_suppression_leading"))
    return bitOf(d->dimazin(), 1, [d](int v) { d->setDimazin(OdUInt16(v)); });
  if (is("angular_dimensions_zero_suppression_trailing"))
    return bitOf(d->dimazin(), 2, [d](int v) { d->setDimazin(OdUInt16(v)); });
  // Alternate units
  if (is("alternate_units_display_alternate_units"))
    return withFlag([d](bool v) { d->setDimalt(v); });
  if (is("alternate_units_unit_format"))
    return withChoice(c.alternateUnitFormats, [d](unsigned at) { d->setDimaltu(OdUInt16(at + 1)); });
  if (is("alternate_units_precision") || is("alternate_unit_tolerance_precision"))
  {
    const bool tolerance = is("alternate_unit_tolerance_precision");
    return withChoice(altUnitsPrecisionList(d), [d, tolerance](unsigned at) {
      if (tolerance)
        d->setDimalttd(OdUInt16(at));
      else
        d->setDimaltd(OdUInt16(at));
    });
  }
  if (is("alternate_units_multiplier_for_alt_units"))
    return withNumber([d](double v) { d->setDimaltf(v); }, true);
  if (is("alternate_units_round_distances_to"))
  {
    const std::optional<double> v = convert.length(value);
    if (!v || *v < -kEps)
      return false;
    d->setDimaltrnd(*v);
    return true;
  }
  if (is("alternate_units_prefix") || is("alternate_units_suffix"))
  {
    const auto parts = kvn::utils::dim::splitAtMeasurement(d->dimapost(), OD_T("<>"));
    d->setDimapost(is("alternate_units_prefix") ? joined(value, parts.second, false)
                                                : joined(parts.first, value, false));
    return true;
  }
  zeroSuppression("alternate_units_zero_suppression", d->dimaltz(), [d](int v) { d->setDimaltz(OdUInt8(v)); },
                  handled);
  if (handled)
    return *handled;
  if (is("alternate_units_zero_suppression_subunits_factor"))
    return withNumber([d](double v) { d->setDimaltmzf(v); });
  if (is("alternate_units_zero_suppression_subunit_suffix"))
    return d->setDimaltmzs(value), true;
  if (is("placement_after_primary_value") || is("placement_below_primary_value"))
  {
    const bool after = is("placement_after_primary_value");
    return withFlag([d, after](bool v) { d->setDimpost(withBelowMarker(d->dimpost(), after ? !v : v)); });
  }
  // Tolerances
  if (is("tolerance_format_method"))
    return withChoice(c.toleranceMethods, [d](unsigned at) { setToleranceMethod(d, int(at)); });
  if (is("tolerance_format_upper_value"))
    return withLength([d](double v) {
      const int m = toleranceMethod(d);
      if (m == 1)
      {
        d->setDimtp(v);
        d->setDimtm(v);
      }
      else if (m == 2 || m == 3)
        d->setDimtp(std::fabs(v - d->dimtm()) <= kEps ? v + 1e-9 : v);
    });
  if (is("tolerance_format_lower_value"))
    return withLength([d](double v) {
      const int m = toleranceMethod(d);
      if (m == 1)
        d->setDimtp(v);
      else if ((m == 2 || m == 3) && std::fabs(d->dimtp() - v) <= kEps)
        d->setDimtp(d->dimtp() + 1e-9);
      d->setDimtm(v);
    });
  if (is("tolerance_format_vertical_position"))
    return withChoice(c.toleranceVerticalPositions, [d](unsigned at) { d->setDimtolj(OdUInt8(at)); });
  if (is("tolerance_alignment_align_decimal_separators"))
    return withFlag([d](bool v) { d->setDimtaln(!v); });
  if (is("tolerance_alignment_align_operational_symbols"))
    return withFlag([d](bool v) { d->setDimtaln(v); });
  zeroSuppression("tolerance_format_zero_suppression", d->dimtzin(), [d](int v) { d->setDimtzin(OdUInt8(v)); },
                  handled);
  if (handled)
    return *handled;
  zeroSuppression("alternate_unit_tolerance_zero_suppression", d->dimalttz(),
                  [d](int v) { d->setDimalttz(OdUInt8(v)); }, handled);
  if (handled)
    return *handled;
  // General
  if (is("general_dim_style"))
  {
    const std::unique_ptr<kvn::utils::db::NameToId> styles = kvn::utils::db::dimStyleIdsByName(d->database());
    const auto found = styles->find(value);
    if (found == styles->end() || !found->second.isValid() || found->second.isErased())
      return false;
    d->setDimensionStyle(found->second);
    return true;
  }
  if (is("general_rotation_angle"))
  {
    OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(d).get();
    return pRotated && withAngle([pRotated](double v) { pRotated->setRotation(v); });
  }
  return false;
}
