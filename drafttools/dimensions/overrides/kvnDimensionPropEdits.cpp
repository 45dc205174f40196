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

// Slack for comparing drawing values. It decides when a scale counts as zero, when two tolerance
// values count as equal, and how far below zero a number may lie and still be accepted.
const double kEps = 1e-10;
// Half of pi: a rotation of 90 degrees in radians, the unit setRotation takes.
const double kQuarterTurn = 1.5707963267948966;

// Short names a revert key removes, in order.
const std::map<std::string, std::vector<const char*>>& revertTable()
{
  // Built on the first call and kept. Several buttons can name the same variable: prefix, suffix
  // and placement all live in DIMPOST, so reverting any one of them returns all three to the
  // style. The same holds for the boxes of a zero suppression set. A new revert button needs a row
  // here, since a key without one is refused by editRevert.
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
  // Keeps both pointers without owning them, so the dimension and the formatter must outlive the
  // converter. The formatter may be null: lengths and angles then simply fail to convert, while
  // numbers, flags, choices and colours need no formatter.
  Converter(OdDbDimension* pDim, OdDbUnitsFormatter* formatter) : m_dim(pDim), m_formatter(formatter) {}

  // The text is read as the drawing's linear units write it, so the same text can convert in one
  // drawing and not in another. Plain factors and scales go through number() instead.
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
    // Infinity and not-a-number are turned down here, so no setter receives them through this
    // path.
    const std::optional<double> value = kvn::drafttools::parseDoubleValue(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
  }
  static std::optional<bool> flag(const OdString& text) { return kvn::drafttools::parseBoolValue(text); }
  static std::optional<unsigned> choice(const OdString& text, const TextList& list)
  {
    // The result is the position in the list, and most callers write that position, sometimes plus
    // one, straight into a dimension variable. The order of the catalogue's lists is therefore
    // part of the stored data: moving an entry changes what an edit writes.
    return kvn::utils::db::indexOfText(text, list);
  }
  static std::optional<OdCmColor> color(const OdString& text)
  {
    OdPropServices* services = getPropServices();
    OdCmColor color;
    // Without the property services no colour text converts, so colour edits fail instead of
    // writing a default colour.
    if (!services || !services->parseColor(nullptr, text, color))
      return std::nullopt;
    return color;
  }
  std::optional<OdDbObjectId> linetype(const OdString& text) const
  {
    // The name is looked up in the dimension's own drawing, as an id from another database could
    // not be used as a value of this dimension.
    const OdDbObjectId id = kvn::utils::dim::linetypeIdFromName(text, m_dim->database());
    // An erased linetype can still have a non-null id, so all three tests are needed before the id
    // may be stored.
    if (id.isNull() || !id.isValid() || id.isErased())
      return std::nullopt;
    return id;
  }

private:
  std::optional<double> read(const OdString& text, const std::function<double(const OdString&)>& unformat) const
  {
    // Both are needed for a conversion in the drawing's units, so a dimension that is not in a
    // database cannot take a length or an angle.
    if (!m_formatter || !m_dim->database())
      return std::nullopt;
    // The formatter reports a text it can't read by throwing OdError. That is turned into an empty
    // result here, so a mistyped value makes the edit return false and the exception doesn't leave
    // setPropertyValue.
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

// Splits DIMPOST into prefix and suffix. The "\X" marker goes first, or it would end up as part of
// the suffix: "R<>mm\X" gives "R" and "mm". Callers that write the text back must look for the
// marker beforehand and pass it to joined().
std::pair<OdString, OdString> postParts(OdString post)
{
  post.replace(OD_T("\\X"), OD_T(""));
  return kvn::utils::dim::splitAtMeasurement(post, OD_T("<>"));
}

// The reverse of postParts: "R", "mm" and true give "R<>mm\X". The "<>" that stands for the
// measured value is written even when both parts are empty, so the result is never an empty
// string.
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
  // The old marker is cut before a new one may be added, so asking for it twice doesn't double it:
  // "<>mm\X" stays "<>mm\X" with true and becomes "<>mm" with false. The 2 is the length of the
  // marker.
  if (kvn::utils::dim::hasPostXMarker(post))
    post = post.left(post.getLength() - 2);
  if (below)
    post += OD_T("\\X");
  return post;
}

// Changes one bit and keeps the rest: withBit(12, 4, false) gives 8, and withBit(8, 4, true) gives
// 12 again.
int withBit(int value, int bit, bool set) { return set ? (value | bit) : (value & ~bit); }

// The point of a grid row; nothing for a kind without it.
std::optional<OdGePoint3d> gridPoint(const OdDbDimension* pDim, unsigned row)
{
  using namespace kvn::utils::dim;
  // Any row above 1 ends up at the location point, here and in setGridPoint. The caller has to
  // keep the row within 0 to 2, as editGrid does before it reads or writes a point.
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
  // Modes 1 and 2 are fixed angles in radians and can't fail. Every other mode number takes the
  // path of mode 3 below, so mode 0, the aligned kind, must be handled by the caller first.
  if (mode == 1)
    return 0.0;
  if (mode == 2)
    return kQuarterTurn;
  // This can come back empty, when there is no formatter or it rejects the text, so callers test
  // the result before they change the dimension.
  return convert.angle(OD_T("45"));
}

// The other kind of linear dimension under the old one's identity, with its
// style, extended data, points, colour and layer.
bool replaceKind(OdDbDimension* pOld, bool toRotated, int mode, const Converter& convert)
{
  std::optional<double> rotation;
  if (toRotated)
  {
    // Worked out before a new dimension is made, so a failed conversion leaves the old dimension
    // in place and untouched.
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
  // The rotation is set through the callback, on the new object and after it was given to
  // replaceDimension. The callback holds a reference to the local rotation, so it may only run
  // during this call. Its cast can't give null: rotation has a value only when toRotated made a
  // rotated dimension.
  return replaceDimension(pOld, pNew, kCopyStyle | kCopyXData | kCopyPoints | kCopyColorAndLayer,
                          [&rotation](const OdDbDimension&, OdDbDimension& to) {
                            if (rotation)
                              OdDbRotatedDimension::cast(&to)->setRotation(*rotation);
                          });
}

// One edit: the dimension, its key and value text. Each rule converts first
// and writes only what converted.
struct Edit
{
  // The members are borrowed, most of them from locals of applyEdit. An Edit must not be kept
  // after that call, and neither may a lambda that captured it.
  OdDbDimension* d;
  const std::string& key;
  const OdString& value;
  const Converter& convert;
  const DimPropCatalogue& c;

  bool is(const char* name) const { return key == name; }

  // The pattern of the with... helpers: convert the text, call the setter only if that worked, and
  // return whether it did. A false from them means that the dimension was not written. The
  // setter's own outcome isn't reported.
  bool withLength(const std::function<void(double)>& set) const
  {
    const std::optional<double> v = convert.length(value);
    if (v)
      set(*v);
    return bool(v);
  }
  bool withAngle(const std::function<void(double)>& set) const
  {
    const std::optional<double> v = convert.angle(value);
    if (v)
      set(*v);
    return bool(v);
  }
  // With positive set, numbers below -1e-10 are refused. Zero still passes, and so does a tiny
  // negative left by rounding: 0 and 2.5 are written, -1 is not.
  bool withNumber(const std::function<void(double)>& set, bool positive = false) const
  {
    const std::optional<double> v = Converter::number(value);
    if (!v || (positive && *v < -kEps))
      return false;
    set(*v);
    return true;
  }
  bool withFlag(const std::function<void(bool)>& set) const
  {
    const std::optional<bool> v = Converter::flag(value);
    if (v)
      set(*v);
    return bool(v);
  }
  bool withChoice(const TextList& list, const std::function<void(unsigned)>& set) const
  {
    const std::optional<unsigned> v = Converter::choice(value, list);
    if (v)
      set(*v);
    return bool(v);
  }
  bool withColor(const std::function<void(const OdCmColor&)>& set) const
  {
    const std::optional<OdCmColor> v = Converter::color(value);
    if (v)
      set(*v);
    return bool(v);
  }
  bool withLinetype(const std::function<void(const OdDbObjectId&)>& set) const
  {
    const std::optional<OdDbObjectId> v = convert.linetype(value);
    if (v)
      set(*v);
    return bool(v);
  }
  // The caller passes the variable's current value, so the other bits survive: with current 8 and
  // bit 4, "on" writes 12 and "off" writes 8.
  bool bitOf(int current, int bit, const std::function<void(int)>& set) const
  {
    return withFlag([&](bool on) { set(withBit(current, bit, on)); });
  }
  // Feet and inches can't use bitOf. The low two bits of these variables form one code from 0 to 3
  // for both boxes together, not a flag for each, so the helper works out the new code from the
  // old one.
  bool feetOf(int current, const std::function<void(int)>& set) const
  {
    return withFlag([&](bool on) { set(kvn::utils::dim::suppressZeroFeet(current, on)); });
  }
  bool inchesOf(int current, const std::function<void(int)>& set) const
  {
    return withFlag([&](bool on) { set(kvn::utils::dim::suppressZeroInches(current, on)); });
  }
  // The four boxes of a zero suppression set; no value for another key.
  std::optional<bool> zeroSuppression(const char* prefix, int current, const std::function<void(int)>& set) const
  {
    // The three outcomes matter to callers: no value means the key is not one of these four and
    // the search goes on, false means the key matched but the text was no flag, true means
    // written. With the prefix "linear_dimensions_zero_suppression", the key ending in
    // "_sub_units_factor" gives no value and is matched further down.
    const std::string p(prefix);
    // In DIMZIN and its relatives bit 4 drops leading zeros and bit 8 trailing ones, so 12 drops
    // both.
    if (key == p + "_leading")
      return bitOf(current, 4, set);
    if (key == p + "_trailing")
      return bitOf(current, 8, set);
    if (key == p + "_0_feet")
      return feetOf(current, set);
    if (key == p + "_0_inches")
      return inchesOf(current, set);
    return std::nullopt;
  }
  bool arrowhead(int which) const;
};

bool Edit::arrowhead(int which) const
{
  // The argument which is 0 for the leader, 1 for the first arrowhead and 2 for the second. The
  // two ends are linked through DIMSAH: while it is off both take DIMBLK, while it is on they take
  // DIMBLK1 and DIMBLK2.
  const std::optional<unsigned> at = Converter::choice(value, c.arrowheadLabels);
  if (!at)
    return false;
  // The last label of the list stands for no block of its own. Choosing it counts as done and
  // leaves the arrowheads as they are, so that entry has to stay last in the catalogue.
  if (*at + 1 == c.arrowheadLabels.size())
    return true;
  const auto block = c.arrowheadBlockByLabel.find(c.arrowheadLabels[*at]);
  if (block == c.arrowheadBlockByLabel.end())
    return false;
  const OdDbObjectId arrow = OdDmUtil::getArrowId(block->second, d->database());
  // The leader's arrowhead has a variable of its own and takes no part in the pairing below.
  if (which == 0)
  {
    d->setDimldrblk(arrow);
    return true;
  }
  // Both values are read before any setter runs, because the steps below need the state from
  // before the edit.
  const OdDbObjectId blk = d->dimblk();
  const bool sah = d->dimsah();
  const OdDbObjectId other = which == 1 ? d->dimblk2() : d->dimblk1();
  if (arrow == other)
  {
    d->setDimblk(arrow);
    d->setDimsah(false);
    return true;
  }
  if (which == 1)
    d->setDimblk1(arrow);
  else
    d->setDimblk2(arrow);
  // Until now both ends shared DIMBLK. Before DIMSAH is turned on, the other end gets that shared
  // block as its own, or it would change along with the edited one. With both ends showing A and B
  // chosen for the first, DIMBLK1 becomes B, DIMBLK2 becomes A, and only the first end looks
  // different.
  if (!sah)
  {
    if (which == 1)
      d->setDimblk2(blk);
    else
      d->setDimblk1(blk);
    d->setDimsah(true);
  }
  return true;
}

// The grid's current row and its coordinates; no value for another key.
std::optional<bool> editGrid(const Edit& e, const std::optional<unsigned>& index)
{
  // iCompare returns 0 for equal texts, whatever their case, hence the negation. The row number
  // comes from the index in the property path, not from the value, so a path without an index is
  // refused.
  if (e.is("general_grid_row") && !e.value.iCompare(OD_T("<SetCurrent>")))
  {
    if (!index)
      return false;
    // This changes only the shared row, not the dimension. Later coordinate edits of any dimension
    // use it until another row is chosen. The number is not checked here, which is why the
    // coordinate branch below tests it.
    setCurrentGridRow(*index);
    return true;
  }
  if ((e.is("general_grid_row_column_x") || e.is("general_grid_row_column_y") || e.is("general_grid_row_column_z")) &&
      currentGridRow() <= 2)
  {
    const std::optional<double> v = e.convert.length(e.value);
    // The whole point is read, one coordinate is replaced and the point is written back, so the
    // other two keep their values. For (1, 2, 3) and the y key with 5, (1, 5, 3) is written. A
    // kind without this point refuses the edit.
    std::optional<OdGePoint3d> point = gridPoint(e.d, currentGridRow());
    if (!v || !point)
      return false;
    (e.is("general_grid_row_column_x") ? point->x : e.is("general_grid_row_column_y") ? point->y : point->z) = *v;
    setGridPoint(e.d, currentGridRow(), *point);
    return true;
  }
  // Also reached by a coordinate key while the current row is above 2. No later rule takes such a
  // key, so the edit fails as a whole.
  return std::nullopt;
}

// The kind of a linear dimension; the rotated kind is a kind of aligned one,
// so asked first.
bool editKind(const Edit& e)
{
  OdDbDimension* pDim = e.d;
  if (pDim->isErased())
    return false;
  const int mode = dimensionModeFromName(e.value);
  // The raw pointer stays good after the temporary smart pointer is gone, because setPropertyValue
  // holds the dimension open for the whole edit.
  if (OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
  {
    // Only the change between aligned and rotated needs a new object. From one rotated mode to
    // another just the angle is set and the object stays: horizontal to vertical writes half of
    // pi.
    if (mode == 0)
      return replaceKind(pDim, false, 0, e.convert);
    const std::optional<double> rotation = rotationOfMode(mode, e.convert);
    if (!rotation)
      return false;
    pRotated->setRotation(*rotation);
    return true;
  }
  // The dimension is aligned here, so mode 0 has nothing to change and counts as done. Any other
  // mode replaces it by a rotated one.
  return mode == 0 || replaceKind(pDim, true, mode, e.convert);
}

// A revert button: the overrides its table lists removed.
bool editRevert(const Edit& e)
{
  using namespace kvn::utils::dim;
  OdDbDimension* pDim = e.d;
  const auto found = revertTable().find(e.key);
  if (found == revertTable().end())
    return false;
  // Read once for the whole list of names. Removing a variable gives the dimension the value of
  // its style again, which is different from writing the style's value: that would leave an
  // override behind and stop later changes of the style from showing.
  const DimOverrideSet codes = readDimOverrideSet(pDim);
  for (const char* name : found->second)
    removeDimOverride(codes, OdString(name), pDim);
  // Being annotative is kept on the object and not in a dimension variable, so removing "scale"
  // doesn't reset it. It is copied from the style here. The style can be opened without another
  // test, since setPropertyValue has already checked it.
  if (e.is("group_scale_for_dimension_features_revert"))
  {
    OdDbObjectPtr pStyle = pDim->dimensionStyle().openObject();
    return setAnnotative(pDim, kvn::utils::dim::isAnnotativeObject(pStyle.get()));
  }
  return true;
}

// Lines, then symbols and arrows.
std::optional<bool> editLinesAndSymbols(const Edit& e)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = e.c;
  const OdString& value = e.value;
  OdDbDimension* d = e.d;
  // Lines
  if (e.is("dimension_lines_color"))
    return e.withColor([d](const OdCmColor& v) { d->setDimclrd(v); });
  if (e.is("dimension_lines_linetype"))
    return e.withLinetype([d](const OdDbObjectId& v) { d->setDimltype(v); });
  // The comma runs the setter and then yields true, because a setter has no result to return. Text
  // is not tested first, so this edit has no failing path. The same form is used for the sub-unit
  // suffixes.
  if (e.is("dimension_lines_lineweight"))
    return d->setDimlwd(lineweightFromText(value)), true;
  if (e.is("dimension_lines_extend_beyond_ticks"))
    return e.withLength([d](double v) { d->setDimdle(v); });
  if (e.is("dimension_lines_baseline_spacing"))
    return e.withLength([d](double v) { d->setDimdli(v); });
  if (e.is("dimension_lines_suppress_dimline_1"))
    return e.withFlag([d](bool v) { d->setDimsd1(v); });
  if (e.is("dimension_lines_suppress_dimline_2"))
    return e.withFlag([d](bool v) { d->setDimsd2(v); });
  if (e.is("extension_lines_color"))
    return e.withColor([d](const OdCmColor& v) { d->setDimclre(v); });
  if (e.is("extension_lines__linetype_ext_line1"))
    return e.withLinetype([d](const OdDbObjectId& v) { d->setDimltex1(v); });
  if (e.is("extension_lines_linetype_ext_line2"))
    return e.withLinetype([d](const OdDbObjectId& v) { d->setDimltex2(v); });
  if (e.is("extension_lines_lineweight"))
    return d->setDimlwe(lineweightFromText(value)), true;
  if (e.is("extension_lines_extend_beyond_dim_lines"))
    return e.withLength([d](double v) { d->setDimexe(v); });
  if (e.is("extension_lines_offset_from_origin") || e.is("text_placement_offset_from_dim_line"))
    return e.withLength([d](double v) { d->setDimexo(v); });
  if (e.is("extension_lines_fixed_length_extention_lines"))
    return e.withFlag([d](bool v) { d->setDimfxlon(v); });
  if (e.is("extension_lines_fixed_length_extention_length"))
    return e.withLength([d](double v) { d->setDimfxl(v); });
  if (e.is("extension_lines_suppress_ext_line1"))
    return e.withFlag([d](bool v) { d->setDimse1(v); });
  if (e.is("extension_lines_suppress_ext_line2"))
    return e.withFlag([d](bool v) { d->setDimse2(v); });
  // Symbols and arrows
  if (e.is("arrow_heads_first"))
    return e.arrowhead(1);
  if (e.is("arrow_heads_second"))
    return e.arrowhead(2);
  if (e.is("arrow_heads_leader"))
    return e.arrowhead(0);
  if (e.is("arrow_heads_arrow_size"))
    return e.withLength([d](double v) { d->setDimasz(v); });
  if (e.is("center_marks_type"))
    return e.withChoice(c.centerMarkTypes, [d](unsigned at) {
      // DIMCEN holds type and size in one number: zero for none, positive for marks, negative for
      // lines. The size is taken without its sign, so switching between the last two keeps it: 2.5
      // becomes -2.5 and back.
      const double size = std::fabs(d->dimcen());
      d->setDimcen(at == 0 ? 0.0 : (at == 1 ? size : -size));
    });
  if (e.is("center_marks_value"))
    return e.withLength([d](double v) { d->setDimcen(d->dimcen() < -kEps ? -v : v); });
  if (e.is("dimension_break_break_size"))
    return e.withLength([d](double v) { d->setDimgap(v); });
  if (e.is("arc_length_symbol_type"))
    return e.withChoice(c.arcLengthSymbols, [d](unsigned at) { d->setDimarcsym(OdInt16(at)); });
  if (e.is("radius_jog_dimension_jog_angle"))
    return e.withAngle([d](double v) { d->setDimjogang(v); });
  if (e.is("linear_jog_dimension_jog_height_factor") || e.is("text_appearance_fraction_height_scale") ||
      e.is("tolerance_format_scaling_for_height"))
    return e.withNumber([d](double v) { d->setDimtfac(v); });
  return std::nullopt;
}

// Text, then fit.
std::optional<bool> editTextAndFit(const Edit& e)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = e.c;
  const OdString& value = e.value;
  OdDbDimension* d = e.d;
  // Text
  if (e.is("text_appearance_text_style"))
  {
    const std::unique_ptr<kvn::utils::db::TextStyleNameTables> styles =
        kvn::utils::db::textStyleNameTables(d->database());
    // Looked up among the text styles of the dimension's own drawing. The id is tested as well,
    // since a name alone doesn't show that the record can still be used.
    const auto found = styles->idsByName.find(value);
    if (found == styles->idsByName.end() || !found->second.isValid() || found->second.isErased())
      return false;
    d->setDimtxsty(found->second);
    return true;
  }
  if (e.is("text_appearance_text_color"))
    return e.withColor([d](const OdCmColor& v) { d->setDimclrt(v); });
  if (e.is("text_appearance_fill_color"))
    return e.withColor([d](const OdCmColor& v) { d->setDimtfillclr(v); });
  if (e.is("text_appearance_text_height"))
    return e.withLength([d](double v) { d->setDimtxt(v); });
  if (e.is("text_appearance_draw_frame_around_text"))
    return e.withFlag([d](bool v) {
      // The sign of DIMGAP is the frame switch and its size is the distance. Taking the absolute
      // value first makes the edit repeatable: 0.09 with "on" becomes -0.09, and a second "on"
      // leaves it there.
      const double gap = std::fabs(d->dimgap());
      d->setDimgap(v ? -gap : gap);
    });
  if (e.is("text_placement_vertical"))
    return e.withChoice(c.verticalPlacements, [d](unsigned at) { d->setDimtad(OdUInt16(at)); });
  if (e.is("text_placement_horizontal"))
    return e.withChoice(c.horizontalPlacements, [d](unsigned at) { d->setDimjust(OdUInt16(at)); });
  if (e.is("text_placement_view_direction"))
    return e.withChoice(c.textDirections, [d](unsigned at) { d->setDimtxtdirection(at != 0); });
  if (e.is("text_alignment_type"))
    return e.withChoice(c.textAlignments, [d](unsigned at) { setTextAlignment(d, int(at)); });
  // Fit
  if (e.is("fit_options_type"))
    return e.withChoice(c.fitOptions, [d](unsigned at) { setFitOption(d, int(at)); });
  if (e.is("fit_options_suppress_arrows"))
    return e.withFlag([d](bool v) { d->setDimsoxd(v); });
  if (e.is("text_placement_place_option"))
    return e.withChoice(c.textMovements, [d](unsigned at) { d->setDimtmove(OdUInt16(at)); });
  if (e.is("scale_for_dimension_features_annotative"))
  {
    const std::optional<bool> on = Converter::flag(value);
    // Checked before anything is written: a dimension without the annotative protocol extension
    // can't take this property at all.
    if (!on || OdDbAnnotativeObjectPE::cast(d).isNull())
      return false;
    // Noted before DIMSCALE is written, because the write itself creates an override and the
    // earlier state could no longer be told afterwards.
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
  if (e.is("scale_for_dimension_features_scale_dimensions_to_layout"))
  {
    const std::optional<bool> on = Converter::flag(value);
    // This key and the next form a pair of exclusive choices on DIMSCALE. Only switching one on
    // has a meaning, so "off" is refused and the user leaves a choice by taking the other.
    if (!on || !*on)
      return false;
    d->setDimscale(0.0);
    return true;
  }
  if (e.is("scale_for_dimension_features_use_overall_scale_of"))
  {
    const std::optional<bool> on = Converter::flag(value);
    if (!on || !*on)
      return false;
    const double scale = d->dimscale();
    // Zero is the value that means scaling to the layout, so it can't stand for an overall scale
    // and is replaced by 1. Any other scale is kept: 0 becomes 1, 2.5 stays 2.5.
    d->setDimscale(std::fabs(scale) <= kEps ? 1.0 : scale);
    return true;
  }
  if (e.is("scale_for_dimension_features_use_overall_scale_of_value"))
    return e.withNumber([d](double v) { d->setDimscale(v); });
  if (e.is("fine_tuning_place_text_manually"))
    return e.withFlag([d](bool v) { d->setDimupt(v); });
  if (e.is("fine_tuning_draw_dim_line_between_ext_lines"))
    return e.withFlag([d](bool v) { d->setDimtofl(v); });
  return std::nullopt;
}

// Primary units.
std::optional<bool> editPrimaryUnits(const Edit& e)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = e.c;
  const OdString& value = e.value;
  OdDbDimension* d = e.d;
  // The list counts from 0 and DIMLUNIT from 1, hence the added one: the first entry writes 1.
  // Angular units further down start at 0 and are written as they are.
  if (e.is("linear_dimensions_unit_format"))
    return e.withChoice(c.unitFormats, [d](unsigned at) { d->setDimlunit(OdUInt16(at + 1)); });
  if (e.is("linear_dimensions_precision") || e.is("tolerance_format_precision"))
  {
    TextList precisions;
    // The precision texts depend on the unit format, so the list is made from the dimension's
    // present DIMLUNIT. The position found in it is the precision that is stored, for the
    // measurement and for its tolerance alike.
    linearPrecisionList(d->dimlunit(), precisions);
    const bool tolerance = e.is("tolerance_format_precision");
    return e.withChoice(precisions, [d, tolerance](unsigned at) {
      if (tolerance)
        d->setDimtdec(OdUInt16(at));
      else
        d->setDimdec(OdUInt16(at));
    });
  }
  if (e.is("linear_dimensions_fraction_format"))
    return e.withChoice(c.fractionFormats, [d](unsigned at) { d->setDimfrac(OdUInt16(at)); });
  if (e.is("linear_dimensions_decimal_separator"))
  {
    const std::optional<unsigned> at = findSeparatorIndex(value, true, c.decimalSeparators);
    if (!at)
      return false;
    // DIMDSEP stores a character code, so the first character of the entry's second text is
    // written and not the position in the list.
    d->setDimdsep(OdInt16(c.decimalSeparators[*at].second.getAt(0)));
    return true;
  }
  if (e.is("linear_dimensions_round_off"))
    return e.withLength([d](double v) { d->setDimrnd(v); });
  if (e.is("linear_dimensions_prefix") || e.is("linear_dimensions_suffix"))
  {
    // Prefix, suffix and the "\X" marker share DIMPOST, so the text is taken apart and only the
    // edited part is exchanged. With "R<>mm\X" and a new prefix "D", "D<>mm\X" is written; without
    // reading the marker first, the placement of the alternate units would be lost.
    const OdString post = d->dimpost();
    const auto parts = postParts(post);
    const bool below = kvn::utils::dim::hasPostXMarker(post);
    d->setDimpost(e.is("linear_dimensions_prefix") ? joined(value, parts.second, below)
                                                   : joined(parts.first, value, below));
    return true;
  }
  if (e.is("measurement_scale_scale_factor"))
    return e.withNumber([d](double v) { d->setDimlfac(v); }, true);
  if (e.is("measurement_scale_apply_to_layout_dimensions_only"))
    return e.withFlag([d](bool v) {
      // A negative DIMLFAC limits the factor to layout dimensions. Only the sign changes here: 2
      // with "on" becomes -2, and "off" makes it 2 again.
      const double factor = std::fabs(d->dimlfac());
      d->setDimlfac(v ? -factor : factor);
    });
  // The outer test asks whether the key belonged to the set, the returned value whether the edit
  // worked. Returning the optional's content is what stops the search after a matching key with a
  // bad value.
  if (const std::optional<bool> handled = e.zeroSuppression("linear_dimensions_zero_suppression", d->dimzin(),
                                                            [d](int v) { d->setDimzin(OdUInt8(v)); }))
    return *handled;
  if (e.is("linear_dimensions_zero_suppression_sub_units_factor"))
    return e.withNumber([d](double v) { d->setDimmzf(v); });
  if (e.is("linear_dimensions_zero_suppression_sub_unit_suffix"))
    return d->setDimmzs(value), true;
  if (e.is("angular_dimensions_units_format"))
    return e.withChoice(c.angularUnits, [d](unsigned at) { d->setDimaunit(OdUInt16(at)); });
  if (e.is("group_angular_dimensions"))
    return e.withChoice(angularPrecisionList(d), [d](unsigned at) { d->setDimadec(OdInt16(at)); });
  // DIMAZIN uses bit 1 for leading and bit 2 for trailing zeros, not 4 and 8 as the linear
  // variables do, so zeroSuppression can't serve these two keys.
  if (e.is("angular_dimensions_zero_suppression_leading"))
    return e.bitOf(d->dimazin(), 1, [d](int v) { d->setDimazin(OdUInt16(v)); });
  if (e.is("angular_dimensions_zero_suppression_trailing"))
    return e.bitOf(d->dimazin(), 2, [d](int v) { d->setDimazin(OdUInt16(v)); });
  return std::nullopt;
}

// Alternate units.
std::optional<bool> editAlternateUnits(const Edit& e)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = e.c;
  const OdString& value = e.value;
  OdDbDimension* d = e.d;
  if (e.is("alternate_units_display_alternate_units"))
    return e.withFlag([d](bool v) { d->setDimalt(v); });
  if (e.is("alternate_units_unit_format"))
    return e.withChoice(c.alternateUnitFormats, [d](unsigned at) { d->setDimaltu(OdUInt16(at + 1)); });
  if (e.is("alternate_units_precision") || e.is("alternate_unit_tolerance_precision"))
  {
    const bool tolerance = e.is("alternate_unit_tolerance_precision");
    // The list is made from the dimension at the time of the edit, as its entries belong to the
    // alternate units. The position chosen is stored either for the value or for its tolerance.
    return e.withChoice(altUnitsPrecisionList(d), [d, tolerance](unsigned at) {
      if (tolerance)
        d->setDimalttd(OdUInt16(at));
      else
        d->setDimaltd(OdUInt16(at));
    });
  }
  if (e.is("alternate_units_multiplier_for_alt_units"))
    return e.withNumber([d](double v) { d->setDimaltf(v); }, true);
  if (e.is("alternate_units_round_distances_to"))
  {
    const std::optional<double> v = e.convert.length(value);
    // A rounding distance can't be negative. The test is written out because withLength accepts
    // any sign.
    if (!v || *v < -kEps)
      return false;
    d->setDimaltrnd(*v);
    return true;
  }
  if (e.is("alternate_units_prefix") || e.is("alternate_units_suffix"))
  {
    // DIMAPOST is split and joined like DIMPOST, but without a marker, hence the false: the
    // placement below the primary value is kept in DIMPOST alone.
    const auto parts = kvn::utils::dim::splitAtMeasurement(d->dimapost(), OD_T("<>"));
    d->setDimapost(e.is("alternate_units_prefix") ? joined(value, parts.second, false)
                                                  : joined(parts.first, value, false));
    return true;
  }
  if (const std::optional<bool> handled = e.zeroSuppression("alternate_units_zero_suppression", d->dimaltz(),
                                                            [d](int v) { d->setDimaltz(OdUInt8(v)); }))
    return *handled;
  if (e.is("alternate_units_zero_suppression_subunits_factor"))
    return e.withNumber([d](double v) { d->setDimaltmzf(v); });
  if (e.is("alternate_units_zero_suppression_subunit_suffix"))
    return d->setDimaltmzs(value), true;
  if (e.is("placement_after_primary_value") || e.is("placement_below_primary_value"))
  {
    // The two keys are opposite views of one marker in DIMPOST. "After" on and "below" off both
    // take the "\X" away, so one box changes with the other and they can't disagree.
    const bool after = e.is("placement_after_primary_value");
    return e.withFlag([d, after](bool v) { d->setDimpost(withBelowMarker(d->dimpost(), after ? !v : v)); });
  }
  return std::nullopt;
}

// Tolerances, then the style and rotation of General.
std::optional<bool> editTolerancesAndGeneral(const Edit& e)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = e.c;
  const OdString& value = e.value;
  OdDbDimension* d = e.d;
  // Tolerances
  if (e.is("tolerance_format_method"))
    return e.withChoice(c.toleranceMethods, [d](unsigned at) { setToleranceMethod(d, int(at)); });
  if (e.is("tolerance_format_upper_value"))
    return e.withLength([d](double v) {
      // The method is asked for before any write. With method 1 one value serves both directions,
      // so both variables are set, from either key.
      const int m = toleranceMethod(d);
      if (m == 1)
      {
        d->setDimtp(v);
        d->setDimtm(v);
      }
      else if (m == 2 || m == 3)
        d->setDimtp(std::fabs(v - d->dimtm()) <= kEps ? v + 1e-9 : v);
    });
  if (e.is("tolerance_format_lower_value"))
    return e.withLength([d](double v) {
      const int m = toleranceMethod(d);
      if (m == 1)
        d->setDimtp(v);
      else if ((m == 2 || m == 3) && std::fabs(d->dimtp() - v) <= kEps)
        d->setDimtp(d->dimtp() + 1e-9);
      d->setDimtm(v);
    });
  if (e.is("tolerance_format_vertical_position"))
    return e.withChoice(c.toleranceVerticalPositions, [d](unsigned at) { d->setDimtolj(OdUInt8(at)); });
  // Two opposite keys on the one flag DIMTALN: it is off for aligned decimal separators and on for
  // aligned operational symbols, so the first key writes the negated flag.
  if (e.is("tolerance_alignment_align_decimal_separators"))
    return e.withFlag([d](bool v) { d->setDimtaln(!v); });
  if (e.is("tolerance_alignment_align_operational_symbols"))
    return e.withFlag([d](bool v) { d->setDimtaln(v); });
  if (const std::optional<bool> handled = e.zeroSuppression("tolerance_format_zero_suppression", d->dimtzin(),
                                                            [d](int v) { d->setDimtzin(OdUInt8(v)); }))
    return *handled;
  if (const std::optional<bool> handled = e.zeroSuppression("alternate_unit_tolerance_zero_suppression",
                                                            d->dimalttz(), [d](int v) { d->setDimalttz(OdUInt8(v)); }))
    return *handled;
  // General
  if (e.is("general_dim_style"))
  {
    const std::unique_ptr<kvn::utils::db::NameToId> styles = kvn::utils::db::dimStyleIdsByName(d->database());
    const auto found = styles->find(value);
    if (found == styles->end() || !found->second.isValid() || found->second.isErased())
      return false;
    d->setDimensionStyle(found->second);
    return true;
  }
  if (e.is("general_rotation_angle"))
  {
    // Only the rotated kind has this angle. The && also keeps the text from being converted for
    // other kinds, for which the edit fails.
    OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(d).get();
    return pRotated && e.withAngle([pRotated](double v) { pRotated->setRotation(v); });
  }
  return std::nullopt;
}

} // namespace

bool kvnDimensionProp::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  // Opened for writing for the whole edit; the smart pointer in this scope keeps the object open
  // while the helpers work with plain pointers.
  OdSmartPtr<OdDbDimension> pDim = dimension(OdDb::kForWrite);
  if (pDim.isNull())
    return false;
  // The style must be usable before any rule runs. Effective values come from it wherever there is
  // no override, and the scale revert opens it without testing again.
  const OdDbObjectId styleId = pDim->dimensionStyle();
  if (!styleId.isValid() || styleId.isErased())
    return false;
  OdDbDimStyleTableRecordPtr pStyle = OdDbDimStyleTableRecord::cast(styleId.openObject());
  if (pStyle.isNull())
    return false;
  if (!applyEdit(pDim, path, value))
    return false;
  // Set only after a successful edit, so a refused one leaves the caller's action as it was. The
  // flags are combined because one edit can change other shown values too, such as the partner of
  // an exclusive choice.
  action = kUpdateFlag | kRefreshSource;
  return true;
}

bool kvnDimensionProp::applyEdit(OdDbDimension* pDim, const OdString& path, const OdString& value)
{
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  const kvn::utils::prop::ParsedKey parsed = kvn::utils::prop::parsePropertyKey(dimensionPropKeyPrefix(), path);
  if (parsed.key.isEmpty())
    return false;
  // Held in a local because Edit keeps a reference to it; a temporary passed in its place would be
  // gone before the rules run.
  const std::string key = parsed.key.toQString().toStdString();
  const Converter convert(pDim, formatter());
  const Edit e{pDim, key, value, convert, c};

  // The order of the steps below matters. The first rule that knows the key decides, and its false
  // is final: a value that doesn't convert is not offered to the others.
  if (const std::optional<bool> done = editGrid(e, parsed.index))
    return *done;
  // For other kinds, such as radial dimensions, the key is passed on, matches nothing and makes
  // the edit fail.
  if (e.is("general_mode") && OdDbAlignedDimension::cast(pDim).get())
    return editKind(e);
  if (e.is("actions_remove_all_overrides"))
  {
    kvn::utils::dim::removeAllDimOverrides(pDim);
    return true;
  }
  // Any key containing "revert" ends here, whether the table lists it or not, so a property that
  // sets a value must not have that word in its key.
  if (key.find("revert") != std::string::npos)
    return editRevert(e);
  // The five functions share one signature, which lets them stand in a plain list. Each returns no
  // value for a key it doesn't know, so a new topic only has to follow that rule and be added
  // here.
  for (const auto topic : {editLinesAndSymbols, editTextAndFit, editPrimaryUnits, editAlternateUnits,
                           editTolerancesAndGeneral})
    if (const std::optional<bool> done = topic(e))
      return *done;
  return false;
}
