/*
 * Describes a drawing's dimension object to a property palette as a tree of tabs, groups and
 * values, and supplies the choice lists for its combo boxes. A request for values opens the
 * dimension for reading, takes its effective variables and its set of overrides, and passes both
 * through a Writer to one function per tab or pair of tabs. Overridden values are wrapped together
 * with a revert button, the others are written bare. A request for choices reduces the property
 * path to a key and picks the matching list. Arrowhead images are cached per drawing and the
 * current grid row is kept for the whole process, so both outlive a single source object. The
 * catalogue of keys and labels is built at registration and released at unregistration, after the
 * factory has been withdrawn.
 */
#include "kvnDimensionProp.h"

#include "kvnDimEntityHelpers.h"
#include "kvnDimOverrideData.h"
#include "kvnDimPropCatalogue.h"
#include "kvnDimStyleCopies.h"
#include "kvnNameTables.h"
#include "kvnOptionKeys.h"

#include "IkvnConsole.h"
#include "OdPropServices.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDmUtil.h"
#include "OdError.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>

#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

using namespace kvn::drafttools::dimensions;
using kvn::utils::dim::TextList;

namespace kvn {
namespace drafttools {
namespace dimensions {

namespace {

// Shared by the palette sources of the whole process, not kept per dimension. The values 0 to 2
// match the rows of the point grid; a larger number marks no row as current.
unsigned s_currentGridRow = 0;
unsigned s_imageBuilds = 0;

// The map sits inside a function, so it is created at the first call and does not depend on the
// start-up order of other static objects. Its keys are plain pointers that own nothing: an entry
// left behind by a closed drawing could be found again by a new database at the same address.
std::map<OdDbDatabase*, TextList>& imageCache()
{
  static std::map<OdDbDatabase*, TextList> s_images;
  return s_images;
}

} // namespace

unsigned currentGridRow() { return s_currentGridRow; }
void setCurrentGridRow(unsigned row) { s_currentGridRow = row; }

// Returns a reference into the cache. Since std::map does not move its elements, the reference
// survives later insertions, but it dangles once the drawing's entry is erased or the cache is
// cleared.
const TextList& arrowheadImagesOf(OdDbDatabase* pDb)
{
  static const TextList s_none;
  if (!pDb)
    return s_none;
  auto found = imageCache().find(pDb);
  if (found != imageCache().end())
    return found->second;
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  // Counts cache misses, not calls: three requests for one open drawing raise it by one.
  ++s_imageBuilds;
  std::unique_ptr<TextList> images =
      kvn::utils::dim::cachedArrowheadImages(pDb, c.arrowheadLabels, c.arrowheadBlockByLabel);
  // A null result is stored as an empty list, so a failed build is not repeated at the next
  // request. The entry stays empty until the drawing is forgotten.
  return imageCache().emplace(pDb, images ? *images : TextList()).first->second;
}

unsigned arrowheadImageBuilds() { return s_imageBuilds; }

// Drops the cached images of drawings that are not in the given list. With entries for A and B and
// a list holding B alone, A is erased and B keeps its images; an empty list empties the cache.
void forgetDimensionPropDrawingsExcept(const std::vector<OdDbDatabase*>& openDrawings)
{
  auto& cache = imageCache();
  for (auto it = cache.begin(); it != cache.end();)
  {
    bool open = false;
    for (OdDbDatabase* pDb : openDrawings)
      open = open || pDb == it->first;
    // erase returns the iterator after the removed entry, which is what keeps the loop valid.
    // Advancing the erased iterator instead would be undefined.
    it = open ? std::next(it) : cache.erase(it);
  }
}

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

namespace {

OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }

const double kEps = 1e-10;

// The entry of a table, or the variable's number when the table has none.
OdString entryOf(const TextList& list, int index, int number)
{
  if (index >= 0 && unsigned(index) < list.size())
    return list[unsigned(index)];
  return OdString::fromQString(QString::number(number));
}
OdString entryOf(const TextList& list, int index) { return entryOf(list, index, index); }

// Gives an empty text for a null or erased id, and also for an object that is not a symbol table
// record, so callers can show the result without testing the id first.
OdString recordName(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return OdString();
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::cast(id.openObject());
  return record.isNull() ? OdString() : record->getName();
}

// A null id stands for the default closed filled arrowhead. A block that is not built in gets the
// last label of the table, so the entry for user arrows has to stay at the end, and the table must
// not be empty.
OdString arrowheadText(const OdDbObjectId& id, const DimPropCatalogue& c)
{
  if (id.isNull())
    return c.arrowheadLabelOf(OD_T("ClosedFilled"));
  const OdString name = OdDmUtil::arrowName(id);
  if (OdDmUtil::isBuiltInArrow(name))
    return c.arrowheadLabelOf(name);
  return c.arrowheadLabels[c.arrowheadLabels.size() - 1];
}

// The variable holds a character code. 46 becomes "." and is looked up among the table's
// characters; a code the table lacks, such as 59, is shown as ";", while 32 falls below the
// printable limit and is shown as the number "32".
OdString separatorText(OdInt16 separator, const DimPropCatalogue& c)
{
  const int code = separator;
  const QString character = QString(QChar(ushort(code)));
  for (const auto& entry : c.decimalSeparators)
    if (entry.second.toQString() == character)
      return entry.first;
  // A separator the table lacks shows as itself, one that is no character as its number.
  const bool printable = code > 0x20 && (code < 0xD800 || code > 0xDFFF);
  return OdString::fromQString(printable ? character : QString::number(code));
}

// The description's elements in the palette's form.
class Writer
{
public:
  Writer(const kvnDimensionProp* source, const DimOverrideSet& codes)
    : m_source(source), m_c(DimPropCatalogue::instance()), m_codes(codes)
  {
    m_services = getPropServices();
  }

  const DimPropCatalogue& c() const { return m_c; }

  // True as soon as one of the names is overridden. Controls that are computed from several
  // variables pass them together, so that an override of either one brings up the revert button.
  bool over(std::initializer_list<const char*> names) const
  {
    for (const char* name : names)
      if (isDimVarOverridden(m_codes, OdString(name)))
        return true;
    return false;
  }

  OdPropContext tab(OdPropContext& parent, const char* key) const
  {
    const PropertyKey& k = m_c.tab(key);
    OdPropContext tab = parent.addCategory(k.path);
    tab.setVisibleName(k.label);
    return tab;
  }
  // Without a value for enabled, the group's state is left as the context created it. Passing true
  // or false sets it explicitly.
  OdPropContext group(OdPropContext& parent, const char* key, std::optional<bool> enabled = std::nullopt) const
  {
    const PropertyKey& k = m_c.group(key);
    OdPropContext group = parent.addCategory(k.path);
    group.setVisibleName(k.label);
    group.setExpandable(false);
    if (enabled)
      group.setEnabled(*enabled);
    return group;
  }

  void revertButton(OdPropContext& holder, const PropertyKey& revert) const
  {
    OdPropContext button = holder.addProperty(revert.path, OdString(), OD_T("button"));
    button.attr(OD_T("Image"), revert.icon);
    button.setMaxWidth(24);
    button.setFixedWidth(true);
    button.setVisibleName(revert.label);
  }

  // One overridable value with its revert record.
  void value(OdPropContext& parent, const char* key, const OdString& text, const OdChar* type, bool overridden,
             bool enabled = true) const
  {
    const PropertyKey& k = m_c.value(key);
    if (!overridden)
    {
      OdPropContext p = parent.addProperty(k.path, text, type);
      p.setVisibleName(k.label);
      p.setEnabled(enabled);
      return;
    }
    const PropertyKey& revert = m_c.revertOf(key);
    OdPropContext holder = parent.addCategory(revert.key + OD_T("_group"));
    holder.setVisibleName(OdString());
    holder.setExpandable(false);
    holder.setLayout(1);
    holder.setEnabled(enabled);
    revertButton(holder, revert);
    OdPropContext p = holder.addProperty(k.path, text, type);
    p.setVisibleName(k.label);
  }
  // The value of a variable named by its short name.
  void value(OdPropContext& parent, const char* key, const OdString& text, const OdChar* type, const char* shortName,
             bool enabled = true) const
  {
    value(parent, key, text, type, over({shortName}), enabled);
  }

  OdPropContext plain(OdPropContext& parent, const PropertyKey& k, const OdString& text, const OdChar* type) const
  {
    OdPropContext p = parent.addProperty(k.path, text, type);
    p.setVisibleName(k.label);
    return p;
  }

  // The holder of a compound, with its revert button when asked.
  OdPropContext compound(OdPropContext& parent, const OdString& name, const char* revertKey, bool button) const
  {
    OdPropContext holder = parent.addCategory(name);
    holder.setVisibleName(OdString());
    holder.setExpandable(false);
    holder.setLayout(1);
    holder.setEnabled(true);
    if (button)
      revertButton(holder, m_c.revert(revertKey));
    return holder;
  }
  OdPropContext internalGroup(OdPropContext& holder, const OdString& name) const
  {
    OdPropContext inner = holder.addCategory(name);
    inner.setVisibleName(OdString());
    inner.setExpandable(false);
    return inner;
  }

  OdString length(double value) const { return text(value, OD_T("distance")); }
  OdString angle(double value) const { return text(value, OD_T("angle")); }
  OdString real(double value) const { return text(value, OD_T("double")); }
  static OdString flag(bool value) { return value ? OdString(OD_T("true")) : OdString(OD_T("false")); }
  // The services may be absent, in which case the colour is formatted by the helper function and a
  // lineweight is shown as its bare enumeration number.
  OdString color(const OdCmColor& color) const
  {
    return m_services ? m_services->colorToText(color) : kvn::utils::dim::dimColorText(color);
  }
  OdString lineweight(OdDb::LineWeight weight) const
  {
    return m_services ? m_services->lineweightToText(int(weight), false)
                      : OdString::fromQString(QString::number(int(weight)));
  }
  // A null id is read as ByBlock. An id whose record has been erased gives an empty text through
  // recordName.
  static OdString linetype(const OdDbObjectId& id)
  {
    return id.isNull() ? tr("ByBlock") : recordName(id);
  }

private:
  // Numbers go through the context's own conversion, with the source object passed along. The type
  // name selects the form, so the same double reads differently as a distance and as an angle.
  OdString text(double value, const OdChar* type) const
  {
    return OdPropContext::valueToString(m_source, OdVariant(value), type);
  }

  const kvnDimensionProp* m_source;
  const DimPropCatalogue& m_c;
  const DimOverrideSet& m_codes;
  OdPropServices* m_services = nullptr;
};

// The prefix and suffix around the one "<>" of a text; two empty texts
// without one or with more.
std::pair<OdString, OdString> splitAtPlaceholder(const OdString& text)
{
  return kvn::utils::dim::splitAtMeasurement(text, OD_T("<>"));
}

// The marker for the placement of alternate units sits inside the same text as prefix and suffix,
// and would otherwise appear in the suffix field. The text is taken by value, so the caller's
// variable keeps its marker for the test in the alternate units tab.
OdString withoutMarkers(OdString text)
{
  text.replace(OD_T("\\X"), OD_T(""));
  return text;
}

// Decodes one packed variable into its check boxes. Bit 4 is leading and bit 8 trailing, while
// feet and inches share the two low bits: 0 suppresses both, 1 neither, 2 inches alone and 3 feet
// alone. For z = 11 the result is trailing and feet on, leading and inches off. The boxes share
// one short name, so an override gives a revert button to all of them.
void zeroSuppression(const Writer& w, OdPropContext& parent, const char* prefix, int z, const char* shortName,
                     bool enabled, bool fourBits = true)
{
  const std::string p(prefix);
  // The joined key is a temporary string that lives until the end of the statement, long enough
  // for the call. Keeping the c_str pointer in a variable would leave it dangling.
  w.value(parent, (p + "_leading").c_str(), Writer::flag(z & 4), OD_T("bool"), shortName, enabled);
  w.value(parent, (p + "_trailing").c_str(), Writer::flag(z & 8), OD_T("bool"), shortName, enabled);
  if (!fourBits)
    return;
  w.value(parent, (p + "_0_feet").c_str(), Writer::flag(z % 4 == 0 || z % 4 == 3), OD_T("bool"), shortName, enabled);
  w.value(parent, (p + "_0_inches").c_str(), Writer::flag(!(z & 1)), OD_T("bool"), shortName, enabled);
}

void writePointGrid(const Writer& w, OdPropContext& root, const OdDbDimension* pDim)
{
  using namespace kvn::utils::dim;
  const std::optional<OdGePoint3d> points[3] = {getExtLine1Point(pDim), getExtLine2Point(pDim), getDimLinePoint(pDim)};
  // The grid is written complete or not at all: one point that cannot be determined leaves it out.
  if (!points[0] || !points[1] || !points[2])
    return;
  const DimPropCatalogue& c = w.c();
  OdPropContext grid = w.plain(root, c.plain("general_grid"), OdString(), OD_T("grid"));
  const char* names[3] = {"Start", "End", "Location"};
  for (unsigned row = 0; row < 3; ++row)
  {
    OdPropContext r = grid.addProperty(c.gridRow.pathAt(row), OdString(), OD_T("row"));
    // The position in this loop is also the row number used by setCurrentGridRow, so reordering
    // the points would change which row is shown as current.
    r.setIsCurrent(currentGridRow() == row);
    const auto cell = [&](const IndexedPropertyKey& k, const OdString& text, const OdChar* type) {
      OdPropContext p = r.addProperty(k.pathAt(row), text, type);
      p.setVisibleName(k.label);
      if (row == 2)
        p.setEnabled(true);
    };
    cell(c.gridName, tr(names[row]), OD_T("label"));
    cell(c.gridX, w.length(points[row]->x), OD_T("distance"));
    cell(c.gridY, w.length(points[row]->y), OD_T("distance"));
    cell(c.gridZ, w.length(points[row]->z), OD_T("distance"));
  }
}

// The tabs General and Actions.
void writeGeneralTabs(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v,
                      const DimOverrideSet& codes)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  {
    OdPropContext general = w.tab(root, "tab_dim_general");
    const int mode = dimensionModeOf(pDim);
    // The smart pointer returned by cast is gone once the condition has been evaluated. The raw
    // pointer stays usable because the caller still holds the dimension.
    if (const OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pDim).get())
    {
      w.plain(general, c.plain("general_mode"), entryOf(c.modes, mode), OD_T("combo"));
      // The angle is shown for every rotated dimension but can be edited in mode 3 alone.
      w.plain(general, c.plain("general_rotation_angle"), w.angle(pRotated->rotation()), OD_T("angle"))
          .setEnabled(mode == 3);
    }
    else if (mode == 0)
      w.plain(general, c.plain("general_mode"), entryOf(c.modes, 0), OD_T("combo"));
    // Arc, radial and diametric dimensions get no grid of start, end and location points.
    if (!OdDbArcDimension::cast(pDim).get() && !OdDbRadialDimension::cast(pDim).get() &&
        !OdDbDiametricDimension::cast(pDim).get())
      writePointGrid(w, root, pDim);
    w.plain(general, c.plain("general_dim_style"), recordName(pDim->dimensionStyle()), OD_T("combo"));
  }
  {
    OdPropContext actions = w.tab(root, "tab_actions");
    actions.setExpandable(false);
    // The button is enabled as long as the override set has at least one entry.
    w.plain(actions, c.plain("actions_remove_all_overrides"), OdString(), OD_T("button")).setEnabled(!codes.empty());
  }
}

// The tab Lines: dimension and extension lines.
void writeLinesTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  // flag is a static member, so this is an ordinary function pointer and needs no Writer object.
  // Its parameter is bool, which lets later calls pass a masked bit: 12 & 4 is 4 and converts to
  // true.
  const auto flag = &Writer::flag;
  OdPropContext lines = w.tab(root, "tab_lines");
  {
    OdPropContext g = w.group(lines, "group_dimension_lines");
    w.value(g, "dimension_lines_color", w.color(v.clrd), OD_T("odcolor"), "clrd");
    w.value(g, "dimension_lines_linetype", Writer::linetype(v.ltype), OD_T("linetype"), "ltype");
    w.value(g, "dimension_lines_lineweight", w.lineweight(v.lwd), OD_T("lineweight"), "lwd");
    w.value(g, "dimension_lines_extend_beyond_ticks", w.length(v.dle), OD_T("distance"), "dle");
    w.value(g, "dimension_lines_baseline_spacing", w.length(v.dli), OD_T("distance"), "dli");
    w.value(g, "dimension_lines_suppress_dimline_1", flag(v.sd1), OD_T("bool"), "sd1");
    w.value(g, "dimension_lines_suppress_dimline_2", flag(v.sd2), OD_T("bool"), "sd2");
  }
  {
    OdPropContext g = w.group(lines, "group_extension_lines");
    w.value(g, "extension_lines_color", w.color(v.clre), OD_T("odcolor"), "clre");
    w.value(g, "extension_lines__linetype_ext_line1", Writer::linetype(v.ltex1), OD_T("linetype"), "ltex1");
    w.value(g, "extension_lines_linetype_ext_line2", Writer::linetype(v.ltex2), OD_T("linetype"), "ltex2");
    w.value(g, "extension_lines_lineweight", w.lineweight(v.lwe), OD_T("lineweight"), "lwe");
    w.value(g, "extension_lines_extend_beyond_dim_lines", w.length(v.exe), OD_T("distance"), "exe");
    w.value(g, "extension_lines_offset_from_origin", w.length(v.exo), OD_T("distance"), "exo");
    {
      // The switch and the length form one compound, so an override of either variable shows the
      // common revert button.
      OdPropContext holder =
          w.compound(g, OD_T("extension_lines_fixed_length_extention_lines_and_length_revert_group"),
                     "extension_lines_fixed_length_extention_lines_and_length_revert", w.over({"fxlon", "fxl"}));
      const PropertyKey& on = c.value("extension_lines_fixed_length_extention_lines");
      w.plain(holder, on, flag(v.fxlon), OD_T("bool")).setEnabled(true);
      const PropertyKey& length = c.value("extension_lines_fixed_length_extention_length");
      OdPropContext p = holder.addProperty(length.path, w.length(v.fxl), OD_T("distance"));
      // The length has an empty label because it stands beside the check box that names it.
      p.setVisibleName(OdString());
      // The length stays visible when the switch is off, but cannot be edited.
      p.setEnabled(v.fxlon);
      p.setLabelAlignment(8);
    }
    w.value(g, "extension_lines_suppress_ext_line1", flag(v.se1), OD_T("bool"), "se1");
    w.value(g, "extension_lines_suppress_ext_line2", flag(v.se2), OD_T("bool"), "se2");
  }
}

// The tab Symbols and arrows.
void writeSymbolsTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  OdPropContext symbols = w.tab(root, "tab_symbs_and_arrs");
  {
    OdPropContext g = w.group(symbols, "group_arrowheads");
    // With sah off, both ends take the common block and blk1 and blk2 are ignored. The choice
    // depends on three variables, hence the override test names all three.
    w.value(g, "arrow_heads_first", arrowheadText(v.sah ? v.blk1 : v.blk, c), OD_T("combo"),
            w.over({"sah", "blk1", "blk"}));
    w.value(g, "arrow_heads_second", arrowheadText(v.sah ? v.blk2 : v.blk, c), OD_T("combo"),
            w.over({"sah", "blk2", "blk"}));
    w.value(g, "arrow_heads_leader", arrowheadText(v.ldrblk, c), OD_T("combo"), "ldrblk");
    w.value(g, "arrow_heads_arrow_size", w.length(v.asz), OD_T("distance"), "asz");
  }
  {
    OdPropContext g = w.group(symbols, "group_center_marks");
    OdPropContext holder = w.compound(g, c.value("center_marks_type").key + OD_T("_group"),
                                      "center_marks_type_and_value_revert", w.over({"cen"}));
    // One number carries two facts: the sign selects the type and the magnitude is the size. A
    // value of -2.5 gives type 2 with size 2.5, 0.09 gives type 1, and 0 gives type 0 with the
    // size field disabled.
    const int type = std::fabs(v.cen) <= kEps ? 0 : (v.cen > kEps ? 1 : 2);
    w.plain(holder, c.value("center_marks_type"), entryOf(c.centerMarkTypes, type), OD_T("combo")).setEnabled(true);
    const PropertyKey& size = c.value("center_marks_value");
    OdPropContext p = holder.addProperty(size.path, w.length(std::fabs(v.cen)), OD_T("distance"));
    p.setVisibleName(OdString());
    p.setEnabled(std::fabs(v.cen) > kEps);
    p.setLabelAlignment(8);
  }
  {
    OdPropContext g = w.group(symbols, "group_dimension_break");
    w.value(g, "dimension_break_break_size", w.length(v.gap), OD_T("distance"), "gap");
  }
  {
    OdPropContext g = w.group(symbols, "group_arc_length_symbol");
    w.value(g, "arc_length_symbol_type", entryOf(c.arcLengthSymbols, v.arcsym), OD_T("combo"), "arcsym");
  }
  {
    OdPropContext g = w.group(symbols, "group_radius_jog_dimension", false);
    w.value(g, "radius_jog_dimension_jog_angle", w.angle(v.jogang), OD_T("angle"), "jogang");
  }
  {
    OdPropContext g = w.group(symbols, "group_linear_jog_dimension", true);
    w.value(g, "linear_jog_dimension_jog_height_factor", w.real(v.tfac), OD_T("double"), "tfac");
  }
}

// The tab Text.
void writeTextTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  const auto flag = &Writer::flag;
  OdPropContext text = w.tab(root, "tab_text");
  {
    OdPropContext g = w.group(text, "group_text_appareance");
    // The id is tested here, ahead of recordName, because a missing style has its own message
    // rather than an empty text.
    const OdString style = v.txsty.isValid() && !v.txsty.isErased() ? recordName(v.txsty)
                                                                     : tr("No textstyle available");
    w.value(g, "text_appearance_text_style", style, OD_T("combo"), "txsty");
    const PropertyKey& button = c.plain("text_appearance_text_style_button");
    w.plain(g, button, OdString(), OD_T("button"));
    w.value(g, "text_appearance_text_color", w.color(v.clrt), OD_T("odcolor"), "clrt");
    w.value(g, "text_appearance_fill_color", w.color(v.tfillclr), OD_T("odcolor"), "tfillclr");
    w.value(g, "text_appearance_text_height", w.length(v.txt), OD_T("distance"), "txt");
    w.value(g, "text_appearance_fraction_height_scale", w.real(v.tfac), OD_T("double"), "tfac");
    // The frame is stored as the sign of gap: -0.09 switches it on, 0.09 and 0 leave it off. The
    // tolerance method reads the same sign.
    w.value(g, "text_appearance_draw_frame_around_text", flag(v.gap < -kEps), OD_T("bool"), "gap");
  }
  {
    OdPropContext g = w.group(text, "group_text_placement");
    w.value(g, "text_placement_vertical", entryOf(c.verticalPlacements, v.tad), OD_T("combo"), "tad");
    w.value(g, "text_placement_horizontal", entryOf(c.horizontalPlacements, v.just), OD_T("combo"), "just");
    w.value(g, "text_placement_view_direction", entryOf(c.textDirections, v.txtdirection ? 1 : 0), OD_T("combo"),
            "txtdirection");
    w.value(g, "text_placement_offset_from_dim_line", w.length(v.exo), OD_T("distance"), "exo");
  }
  {
    OdPropContext g = w.group(text, "group_text_alignment");
    // Two switches make three choices: both on gives 0, both off gives 1, and a mixed pair gives
    // 2, whichever of them is on.
    const int alignment = v.tih && v.toh ? 0 : (!v.tih && !v.toh ? 1 : 2);
    w.value(g, "text_alignment_type", entryOf(c.textAlignments, alignment), OD_T("combo"), w.over({"tih", "toh"}));
  }
}

// The tab Fit, with the scale for dimension features.
void writeFitTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  const auto flag = &Writer::flag;
  OdPropContext fit = w.tab(root, "tab_fit");
  {
    OdPropContext g = w.group(fit, "group_fit_options");
    // tix takes precedence over atfit and has its own entry at index 4. With atfit 3 and tix on,
    // entry 4 is shown, so the order of the fit table must not change without this line.
    w.value(g, "fit_options_type", entryOf(c.fitOptions, v.tix ? 4 : int(v.atfit)), OD_T("combo"),
            w.over({"atfit", "tix"}));
    w.value(g, "fit_options_suppress_arrows", flag(v.soxd), OD_T("bool"), "soxd");
  }
  {
    OdPropContext g = w.group(fit, "group_fit_text_placement");
    w.value(g, "text_placement_place_option", entryOf(c.textMovements, v.tmove), OD_T("combo"), "tmove");
  }
  {
    OdPropContext g = w.group(fit, "group_scale_for_dimension_features");
    const bool a = kvn::utils::dim::isAnnotativeObject(pDim);
    bool styleAnnotative = false;
    {
      // The style is opened only for a valid id; otherwise the pointer stays empty and there is
      // nothing to open.
      OdDbObjectPtr pStyle = pDim->dimensionStyle().isValid() ? pDim->dimensionStyle().openObject() : OdDbObjectPtr();
      styleAnnotative = kvn::utils::dim::isAnnotativeObject(pStyle.get());
    }
    const bool hasPE = !OdDbAnnotativeObjectPE::cast(pDim).isNull();
    // Being annotative is not recorded under a variable name that this test could look up, so a
    // difference between the dimension and its style counts as an override too, provided the
    // annotative extension is present.
    OdPropContext holder = w.compound(g, OD_T("group_scale_for_dimension_features_revert_group"),
                                      "group_scale_for_dimension_features_revert",
                                      (hasPE && a != styleAnnotative) || w.over({"scale"}));
    OdPropContext inner = w.internalGroup(holder, OD_T("group_scale_for_dimension_features_internal_group"));
    const double s = v.scale;
    w.plain(inner, c.value("scale_for_dimension_features_annotative"), flag(a), OD_T("bool"));
    // Zero is the stored form of scaling to the layout, and another value is the overall scale.
    // For a dimension that is not annotative, 0 selects this button and 2.5 the next one; for an
    // annotative one neither is selected and both are disabled.
    w.plain(inner, c.value("scale_for_dimension_features_scale_dimensions_to_layout"),
            flag(!a && std::fabs(s) <= kEps), OD_T("radio"))
        .setEnabled(!a);
    w.plain(inner, c.value("scale_for_dimension_features_use_overall_scale_of"), flag(!a && std::fabs(s) > kEps),
            OD_T("radio"))
        .setEnabled(!a);
    w.plain(inner, c.value("scale_for_dimension_features_use_overall_scale_of_value"), w.real(s), OD_T("double"))
        .setEnabled(!a && std::fabs(s) > kEps);
  }
  {
    OdPropContext g = w.group(fit, "group_fine_tuning");
    w.value(g, "fine_tuning_place_text_manually", flag(v.upt), OD_T("bool"), "upt");
    w.value(g, "fine_tuning_draw_dim_line_between_ext_lines", flag(v.tofl), OD_T("bool"), "tofl");
  }
}

// The tab Primary units: linear and angular dimensions.
void writePrimaryUnitsTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  const auto flag = &Writer::flag;
  OdPropContext primary = w.tab(root, "tab_primary_units");
  const int u = v.lunit;
  {
    OdPropContext g = w.group(primary, "group_linear_dimensions", true);
    // Unit numbers begin at 1 and the table at 0, so unit 2 reads entry 1. The unshifted number is
    // passed as well, to be shown if the table has no such entry.
    w.value(g, "linear_dimensions_unit_format", entryOf(c.unitFormats, u - 1, u), OD_T("combo"), "lunit");
    TextList precisions;
    // The entries depend on the unit format, so the same dec can read differently after a change
    // of lunit.
    linearPrecisionList(OdUInt16(u), precisions);
    w.value(g, "linear_dimensions_precision", entryOf(precisions, v.dec), OD_T("combo"), "dec");
    // Of the formats 1 to 6, this leaves the fraction format enabled for 4 and 5, while the
    // decimal separator below is enabled for 2 alone.
    w.value(g, "linear_dimensions_fraction_format", entryOf(c.fractionFormats, v.frac), OD_T("combo"), "frac",
            u != 1 && u != 2 && u != 3 && u != 6);
    w.value(g, "linear_dimensions_decimal_separator", separatorText(v.dsep, c), OD_T("combo"), "dsep", u == 2);
    w.value(g, "linear_dimensions_round_off", w.length(v.rnd), OD_T("distance"), "rnd");
    const auto post = splitAtPlaceholder(withoutMarkers(v.post));
    // Prefix and suffix are two halves of one variable, so they are overridden together and each
    // gets a revert button.
    w.value(g, "linear_dimensions_prefix", post.first, OD_T("string"), "post");
    w.value(g, "linear_dimensions_suffix", post.second, OD_T("string"), "post");
    {
      OdPropContext m = w.group(g, "group_measurement_scale");
      // The sign of lfac is a switch and its magnitude the factor: -2 is shown as factor 2 with
      // the layout option on, 2 as factor 2 with it off.
      w.value(m, "measurement_scale_scale_factor", w.real(std::fabs(v.lfac)), OD_T("double"), "lfac");
      w.value(m, "measurement_scale_apply_to_layout_dimensions_only", flag(v.lfac < -kEps), OD_T("bool"), "lfac");
    }
    {
      OdPropContext z = w.group(g, "group_linear_dimensions_zero_suppression");
      const int zin = v.zin;
      w.value(z, "linear_dimensions_zero_suppression_leading", flag(zin & 4), OD_T("bool"), "zin");
      // The sub-unit factor and its suffix are editable only while leading zeros are suppressed,
      // that is while bit 4 is set.
      w.value(z, "linear_dimensions_zero_suppression_sub_units_factor", w.real(v.mzf), OD_T("double"), "mzf",
              (zin & 4) != 0);
      w.value(z, "linear_dimensions_zero_suppression_sub_unit_suffix", v.mzs, OD_T("string"), "mzs", (zin & 4) != 0);
      w.value(z, "linear_dimensions_zero_suppression_trailing", flag(zin & 8), OD_T("bool"), "zin");
      // The low two bits are read as one number, as in zeroSuppression: for zin = 3 feet are
      // suppressed and inches are not.
      w.value(z, "linear_dimensions_zero_suppression_0_feet", flag(zin % 4 == 0 || zin % 4 == 3), OD_T("bool"),
              "zin");
      w.value(z, "linear_dimensions_zero_suppression_0_inches", flag(!(zin & 1)), OD_T("bool"), "zin");
    }
  }
  {
    OdPropContext g = w.group(primary, "group_angular_dimensions", false);
    w.value(g, "angular_dimensions_units_format", entryOf(c.angularUnits, v.aunit), OD_T("combo"), "aunit");
    // The precision value goes by the same key as its group. getPropertyPossibleValues compares
    // with this name too, so renaming it in one place would leave the combo box without a list.
    w.value(g, "group_angular_dimensions", entryOf(angularPrecisionList(pDim), v.adec), OD_T("combo"), "adec");
    OdPropContext z = w.group(g, "group_angular_dimensions_zero_suppression");
    // The angular variable uses bits 1 and 2, not 4 and 8 as the linear ones do. A value of 3
    // switches both boxes on.
    w.value(z, "angular_dimensions_zero_suppression_leading", flag(v.azin & 1), OD_T("bool"), "azin");
    w.value(z, "angular_dimensions_zero_suppression_trailing", flag(v.azin & 2), OD_T("bool"), "azin");
  }
}

// The tab Alternate units.
void writeAlternateUnitsTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v,
                            const TextList& altPrecisions)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  const auto flag = &Writer::flag;
  OdPropContext alternate = w.tab(root, "tab_alternate_units");
  // The display switch itself stays editable; the controls below it follow its state, so they are
  // visible but disabled while alternate units are off.
  const bool d = v.alt;
  w.value(alternate, "alternate_units_display_alternate_units", flag(d), OD_T("bool"), "alt");
  {
    OdPropContext g = w.group(alternate, "group_alternate_units");
    w.value(g, "alternate_units_unit_format", entryOf(c.alternateUnitFormats, int(v.altu) - 1, int(v.altu)), OD_T("combo"),
            "altu", d);
    w.value(g, "alternate_units_precision", entryOf(altPrecisions, v.altd), OD_T("combo"), "altd", d);
    w.value(g, "alternate_units_multiplier_for_alt_units", w.length(v.altf), OD_T("distance"), "altf", d);
    w.value(g, "alternate_units_round_distances_to", w.length(v.altrnd), OD_T("distance"), "altrnd", d);
    const auto apost = splitAtPlaceholder(v.apost);
    w.value(g, "alternate_units_prefix", apost.first, OD_T("string"), "apost", d);
    w.value(g, "alternate_units_suffix", apost.second, OD_T("string"), "apost", d);
  }
  {
    OdPropContext g = w.group(alternate, "group_alternate_units_zero_suppression", d);
    const int z = v.altz;
    w.value(g, "alternate_units_zero_suppression_leading", flag(z & 4), OD_T("bool"), "altz", d);
    // Two conditions are needed here: alternate units must be displayed and bit 4 of altz must be
    // set.
    w.value(g, "alternate_units_zero_suppression_subunits_factor", w.real(v.altmzf), OD_T("double"), "altmzf",
            d && (z & 4));
    w.value(g, "alternate_units_zero_suppression_subunit_suffix", v.altmzs, OD_T("string"), "altmzs", d && (z & 4));
    w.value(g, "alternate_units_zero_suppression_trailing", flag(z & 8), OD_T("bool"), "altz", d);
    w.value(g, "alternate_units_zero_suppression_0_feet", flag(z % 4 == 0 || z % 4 == 3), OD_T("bool"), "altz", d);
    w.value(g, "alternate_units_zero_suppression_0_inches", flag(!(z & 1)), OD_T("bool"), "altz", d);
  }
  {
    OdPropContext g = w.group(alternate, "group_placement", d);
    // The placement is stored as a marker in post, the variable that also holds the primary prefix
    // and suffix. An override of post therefore brings up a revert button here as well as there.
    OdPropContext holder =
        w.compound(g, OD_T("group_placement_revert_group"), "group_placement_revert", w.over({"post"}));
    OdPropContext inner = w.internalGroup(holder, OD_T("group_placement_revert_internal_group"));
    const bool below = kvn::utils::dim::hasPostXMarker(v.post);
    w.plain(inner, c.value("placement_after_primary_value"), flag(!below), OD_T("radio")).setEnabled(d);
    w.plain(inner, c.value("placement_below_primary_value"), flag(below), OD_T("radio")).setEnabled(d);
  }
}

// The tab Tolerances.
void writeTolerancesTab(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v,
                        const TextList& altPrecisions)
{
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = w.c();
  const auto flag = &Writer::flag;
  OdPropContext tolerances = w.tab(root, "tab_tolerances");
  // The method is not stored but derived from five variables. With tol on, tp 0.1 and tm 0.2 give
  // 2, equal values give 1, and lim or a negative gap gives 0. With tol off, lim gives 3, a
  // negative gap without lim gives 4, and otherwise it is 0. The enabled states below are ranges
  // of this number, so the order of the methods matters.
  int m = 0;
  if (v.tol)
    m = v.lim || v.gap < -kEps ? 0 : (std::fabs(v.tm - v.tp) > kEps ? 2 : 1);
  else
    m = v.lim ? 3 : (v.gap < -kEps ? 4 : 0);
  {
    OdPropContext g = w.group(tolerances, "group_tolerance_format");
    w.value(g, "tolerance_format_method", entryOf(c.toleranceMethods, m), OD_T("combo"),
            w.over({"tol", "lim", "gap", "tm", "tp"}));
    TextList precisions;
    linearPrecisionList(OdUInt16(v.lunit), precisions);
    w.value(g, "tolerance_format_precision", entryOf(precisions, v.tdec), OD_T("combo"), "tdec", m != 0);
    // Values up to 1e-8 in size are shown as a plain zero, so a remainder such as 5e-9 does not
    // turn up in the field. The upper value is editable for methods 1 to 3, the lower one for 2
    // and 3, since method 1 has equal limits.
    w.value(g, "tolerance_format_upper_value", w.length(std::fabs(v.tp) <= 1e-8 ? 0.0 : v.tp), OD_T("distance"),
            "tp", m >= 1 && m <= 3);
    w.value(g, "tolerance_format_lower_value", w.length(std::fabs(v.tm) <= 1e-8 ? 0.0 : v.tm), OD_T("distance"),
            "tm", m == 2 || m == 3);
    w.value(g, "tolerance_format_scaling_for_height", w.length(v.tfac), OD_T("distance"), "tfac", m != 0);
    w.value(g, "tolerance_format_vertical_position", entryOf(c.toleranceVerticalPositions, v.tolj), OD_T("combo"),
            "tolj");
    {
      // Alignment concerns two stacked values, so it is enabled from method 2 upwards.
      OdPropContext a = w.group(g, "group_tolerance_alignment", m > 1);
      OdPropContext holder = w.compound(a, OD_T("group_tolerance_alignment_revert_group"),
                                        "group_tolerance_alignment_revert", w.over({"taln"}));
      OdPropContext inner = w.internalGroup(holder, OD_T("group_tolerance_alignment_revert_internal_group"));
      // The two buttons show taln and its negation, so exactly one of them is on.
      w.plain(inner, c.value("tolerance_alignment_align_decimal_separators"), flag(!v.taln), OD_T("radio"));
      w.plain(inner, c.value("tolerance_alignment_align_operational_symbols"), flag(v.taln), OD_T("radio"));
    }
    {
      OdPropContext z = w.group(g, "group_tolerance_format_zero_suppression", m != 0);
      zeroSuppression(w, z, "tolerance_format_zero_suppression", v.tzin, "tzin", true);
    }
  }
  {
    OdPropContext g = w.group(tolerances, "group_alternate_unit_tolerance", m > 1);
    w.value(g, "alternate_unit_tolerance_precision", entryOf(altPrecisions, v.alttd), OD_T("combo"), "alttd");
    OdPropContext z = w.group(g, "group_alternate_unit_tolerance_zero_suppression");
    zeroSuppression(w, z, "alternate_unit_tolerance_zero_suppression", v.alttz, "alttz", true);
  }
}

void writeDescription(const Writer& w, OdPropContext& root, const OdDbDimension* pDim, const OdDbDimVarValues& v,
                      const DimOverrideSet& codes)
{
  using namespace kvn::utils::dim;
  writeGeneralTabs(w, root, pDim, v, codes);
  writeLinesTab(w, root, pDim, v);
  writeSymbolsTab(w, root, pDim, v);
  writeTextTab(w, root, pDim, v);
  writeFitTab(w, root, pDim, v);
  writePrimaryUnitsTab(w, root, pDim, v);
  // Computed once because two tabs show precisions from this list: altd indexes it in the
  // alternate units tab and alttd in the tolerances tab.
  const TextList altPrecisions = altUnitsPrecisionList(pDim);
  writeAlternateUnitsTab(w, root, pDim, v, altPrecisions);
  writeTolerancesTab(w, root, pDim, v, altPrecisions);
}

} // namespace

OdPropBasePtr kvnDimensionProp::create() { return OdRxObjectImpl<kvnDimensionProp, OdPropBase>::createObject(); }

// Remembers the console's current database. Having no console or no current database is accepted
// and leaves the member null, whereas a current object of another class ends construction with an
// exception.
kvnDimensionProp::kvnDimensionProp()
{
  IkvnConsole* console = getConsole();
  OdRxObject* current = console ? console->currentDatabase() : nullptr;
  if (current)
  {
    m_consoleDb = OdDbDatabase::cast(current);
    if (m_consoleDb.isNull())
      throw OdError_NotThatKindOfClass(current->isA(), OdDbDatabase::desc());
  }
}

// Two failures are kept apart: an object that cannot be opened gives a null pointer, which callers
// turn into false, while an object that is not a dimension throws.
OdSmartPtr<OdDbDimension> kvnDimensionProp::dimension(OdDb::OpenMode mode) const
{
  OdDbObjectPtr pObject = openObject(mode);
  if (pObject.isNull())
    return OdSmartPtr<OdDbDimension>();
  OdSmartPtr<OdDbDimension> pDim = OdDbDimension::cast(pObject);
  if (pDim.isNull())
    throw OdError_NotThatKindOfClass(pObject->isA(), OdDbDimension::desc());
  return pDim;
}

bool kvnDimensionProp::getPropertyValues(OdPropContext& ctx) const
{
  OdSmartPtr<OdDbDimension> pDim = dimension(OdDb::kForRead);
  if (pDim.isNull())
    return false;
  // The effective values are read into a local copy, and the overrides separately: the first says
  // what to show, the second where a revert button belongs.
  const OdDbDimVarValues v = pDim->effectiveDimVars();
  const DimOverrideSet codes = readDimOverrideSet(pDim);
  // The writer refers to codes without copying it, so codes must be declared before it and stay
  // alive until the description is written.
  const Writer writer(this, codes);
  writeDescription(writer, ctx, pDim, v, codes);
  return true;
}

bool kvnDimensionProp::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                 OdStringArray& icons) const
{
  OdSmartPtr<OdDbDimension> pDim = dimension(OdDb::kForRead);
  if (pDim.isNull())
    return false;
  using namespace kvn::utils::dim;
  const DimPropCatalogue& c = DimPropCatalogue::instance();
  const OdString key = kvn::utils::prop::parsePropertyKey(dimensionPropKeyPrefix(), path).key;
  // Keys are compared without regard to case. The test for an empty key makes a path that could
  // not be parsed fall through to the final false.
  const auto is = [&key](const OdChar* name) { return !key.isEmpty() && !key.iCompare(name); };
  // Replaces whatever the caller had in values. The branches for text styles and decimal
  // separators append instead, so entries already present stay in front there.
  const auto become = [&values](const TextList& list) {
    values = list;
    return true;
  };
  OdDbDatabase* pDb = pDim->database();
  if (is(OD_T("center_marks_type")))
    return become(c.centerMarkTypes);
  if (is(OD_T("arrow_heads_first")) || is(OD_T("arrow_heads_second")) || is(OD_T("arrow_heads_leader")))
  {
    values = c.arrowheadLabels;
    icons = arrowheadImagesOf(pDb);
    // Labels and images are paired by position, so a differing count is reported as false although
    // both arrays have been filled. This happens, for instance, when the dimension has no database
    // and the image list is empty.
    return values.size() == icons.size();
  }
  if (is(OD_T("arc_length_symbol_type")))
    return become(c.arcLengthSymbols);
  if (is(OD_T("text_appearance_text_style")))
  {
    // In the order of the records' ids.
    const std::unique_ptr<kvn::utils::db::TextStyleNameTables> styles = kvn::utils::db::textStyleNameTables(pDb);
    for (const auto& entry : styles->namesById)
      values.push_back(entry.second);
    return true;
  }
  if (is(OD_T("text_placement_vertical")))
    return become(c.verticalPlacements);
  if (is(OD_T("text_placement_horizontal")))
    return become(c.horizontalPlacements);
  if (is(OD_T("text_placement_view_direction")))
    return become(c.textDirections);
  if (is(OD_T("text_alignment_type")))
    return become(c.textAlignments);
  if (is(OD_T("fit_options_type")))
    return become(c.fitOptions);
  if (is(OD_T("linear_dimensions_unit_format")))
    return become(c.unitFormats);
  if (is(OD_T("text_placement_place_option")))
    return become(c.textMovements);
  if (is(OD_T("linear_dimensions_precision")) || is(OD_T("tolerance_format_precision")))
  {
    TextList list;
    // The list is built for the dimension's own linear unit, as in the description, so that the
    // text shown there can be found among the choices. Tolerance precision follows the same unit.
    linearPrecisionList(pDim->dimlunit(), list);
    return become(list);
  }
  if (is(OD_T("linear_dimensions_fraction_format")))
    return become(c.fractionFormats);
  if (is(OD_T("linear_dimensions_decimal_separator")))
  {
    for (const auto& entry : c.decimalSeparators)
      values.push_back(entry.first);
    return true;
  }
  if (is(OD_T("angular_dimensions_units_format")))
    return become(c.angularUnits);
  if (is(OD_T("group_angular_dimensions")))
    return become(angularPrecisionList(pDim.get()));
  if (is(OD_T("alternate_units_unit_format")))
    return become(c.alternateUnitFormats);
  if (is(OD_T("alternate_units_precision")) || is(OD_T("alternate_unit_tolerance_precision")))
    return become(altUnitsPrecisionList(pDim.get()));
  if (is(OD_T("tolerance_format_method")))
    return become(toleranceDisplayNames());
  if (is(OD_T("tolerance_format_vertical_position")))
    return become(toleranceJustificationNames());
  if (is(OD_T("general_mode")))
    return become(c.modes);
  if (is(OD_T("general_dim_style")))
    return become(*kvn::utils::db::dimStyleNames(pDb));
  return false;
}

// The catalogue is built before the factory is registered, so a source created right afterwards
// finds it ready. It is also built when there are no services to register with.
void registerDimensionPropSource()
{
  DimPropCatalogue::build();
  if (OdPropServices* services = getPropServices())
    services->registerSourceFactory(OD_T("AcDbDimension"), &kvnDimensionProp::create, -1);
}

// Undoes the registration in reverse: the factory goes first so that no new sources are created
// through it, then the images and the catalogue are dropped. References obtained from
// arrowheadImagesOf or from the catalogue must not be used after this.
void unregisterDimensionPropSource()
{
  if (OdPropServices* services = getPropServices())
    services->unregisterSourceFactory(OD_T("AcDbDimension"), &kvnDimensionProp::create);
  imageCache().clear();
  DimPropCatalogue::release();
}
