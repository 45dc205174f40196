// The dimension property source through its own operations: the
// description of dimensions of each kind with and without overrides, the
// option lists, and the registration with the property services.
#include "kvnDimOverrideData.h"
#include "kvnDimensionPropFixture.h"

#include "OdDbAnnotativeObjectPE.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdDmUtil.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <functional>

using namespace kvn::drafttools::dimensions;

namespace {

// Adds dimensions to a drawing, overrides single dimension variables and compares what the
// property source then reports. The usual path is to add a dimension, change it through a writable
// pointer and read the XML again through helpers such as element, valueOf, enabledOf and inHolder.
// Option lists are asked of the source directly, and the registration is checked through the
// property services. The tests lean on state outside the dimension: the current drawing, which the
// qnew command replaces, the current grid row, and a running count of arrowhead image builds. A
// change or a counter reading therefore has to come before the description or list it is compared
// with.
const double kPi = 3.14159265358979323846;

// Compares the raw text, not the parsed elements, so attribute order, the indentation of two
// spaces per level and the CRLF line ends are part of what is fixed here. Any change to how the
// XML is written has to keep them or change these strings.
TEST_F(DimensionPropTest, TheElementsHaveThePalettesTextForm)
{
  const OdDbObjectId id = addRotated();
  const QString xml = text(sourceOf(id));
  const QString prefix = dimensionPropKeyPrefix().toQString();
  const QString tab = QStringLiteral("  <Property Path=\"Entity\" Name=\"%1tab_lines\" Type=\"category\" "
                                     "VisibleName=\"Lines\" />\r\n")
                          .arg(prefix);
  // One arg() call is enough although %1 stands here twice: Qt replaces every occurrence of the
  // lowest numbered marker with the same text.
  const QString group = QStringLiteral("    <Property Path=\"Entity/%1tab_lines\" Name=\"%1group_dimension_lines\" "
                                       "Type=\"category\" VisibleName=\"Dimension lines\" expandable=\"false\" />\r\n")
                            .arg(prefix);
  const QString value = QStringLiteral("      <Property Path=\"Entity/%1tab_lines/%1group_dimension_lines\" "
                                       "Name=\"%1dimension_lines_suppress_dimline_1\" Value=\"false\" Type=\"bool\" "
                                       "VisibleName=\"Suppress dim line 1\" Enabled=\"true\" />\r\n")
                            .arg(prefix);
  // The two strings are joined before the search, so the group must follow its tab directly with
  // nothing written between them.
  EXPECT_TRUE(xml.contains(tab + group)) << xml.toStdString();
  EXPECT_TRUE(xml.contains(value)) << xml.toStdString();
  // Overridden: the holder, its button and the value without Enabled.
  writable(id)->setDimsd1(true);
  // The text is made again after the override; xml above still holds the description from before
  // it.
  const QString over = text(sourceOf(id));
  // The holder's Name has no key prefix, while the button and the value inside it keep theirs.
  // Both children sit one level deeper, and their Path ends in the holder's name. Enabled moves
  // from the value to the holder.
  const QString holder =
      QStringLiteral("      <Property Path=\"Entity/%1tab_lines/%1group_dimension_lines\" "
                     "Name=\"dimension_lines_suppress_dimline_1_revert_group\" Type=\"category\" VisibleName=\"\" "
                     "expandable=\"false\" layout=\"horizontal\" Enabled=\"true\" />\r\n"
                     "        <Property Path=\"Entity/%1tab_lines/%1group_dimension_lines/"
                     "dimension_lines_suppress_dimline_1_revert_group\" Name=\"%1dimension_lines_suppress_dimline_1_revert\" "
                     "Value=\"\" Type=\"button\" Image=\":/data/images/command_toolbars/img_04.png\" maxwidth=\"24\" "
                     "fixedwidth=\"true\" VisibleName=\"\" />\r\n"
                     "        <Property Path=\"Entity/%1tab_lines/%1group_dimension_lines/"
                     "dimension_lines_suppress_dimline_1_revert_group\" Name=\"%1dimension_lines_suppress_dimline_1\" "
                     "Value=\"true\" Type=\"bool\" VisibleName=\"Suppress dim line 1\" />\r\n")
          .arg(prefix);
  EXPECT_TRUE(over.contains(holder)) << over.toStdString();
  // Values are escaped.
  writable(id)->setDimpost(OD_T("\"<\"<>"));
  // The part before "<>" is the prefix field. With "<"<> the first "<>" starts at the fourth
  // character, so the prefix is the three characters "<" with its quotes, written as
  // &quot;&lt;&quot; in the attribute.
  EXPECT_TRUE(text(sourceOf(id)).contains(QStringLiteral("Value=\"&quot;&lt;&quot;\"")));
}

// Walks through every element of a plain dimension, so a holder or button that appears without an
// override is caught even for a field no other test names.
TEST_F(DimensionPropTest, WithoutOverridesNothingIsInAHolder)
{
  const OdDbObjectId id = addRotated();
  for (const QDomElement& e : elements(id))
  {
    const QString name = e.attribute(QStringLiteral("Name"));
    EXPECT_FALSE(name.endsWith(QStringLiteral("_revert"))) << name.toStdString();
    // Names that start with group_ or extension_lines_fixed are let through because compound
    // holders are present without overrides too, for instance group_placement_revert_group. The
    // test on the start of the name works because holder names are written without the key prefix.
    EXPECT_FALSE(name.endsWith(QStringLiteral("_revert_group")) && !name.startsWith(QStringLiteral("group_")) &&
                 !name.startsWith(QStringLiteral("extension_lines_fixed")))
        << name.toStdString();
  }
  // The action is enabled only when there is something to remove, so it is checked here without
  // overrides and again below with one.
  EXPECT_EQ(enabledOf(id, "actions_remove_all_overrides"), QStringLiteral("false"));
  EXPECT_EQ(enabledOf(id, "dimension_lines_color"), QStringLiteral("true"));
  // One override: its field in a holder, the action enabled.
  writable(id)->setDimclrd(OdCmColor(OdCmEntityColor::kByColor));
  EXPECT_TRUE(inHolder(id, "dimension_lines_color"));
  // A neighbouring colour field stays outside a holder: an override marks the field of its own
  // variable, not the whole family of fields.
  EXPECT_FALSE(inHolder(id, "extension_lines_color"));
  EXPECT_EQ(enabledOf(id, "actions_remove_all_overrides"), QStringLiteral("true"));
  // The holder is looked up by its bare name because it carries no key prefix.
  EXPECT_FALSE(element(id, QStringLiteral("dimension_lines_color_revert_group")).isNull());
  EXPECT_FALSE(element(id, "dimension_lines_color_revert").isNull());
}

TEST_F(DimensionPropTest, FieldsShowTheDimensionsOwnValues)
{
  using Setup = std::function<void(OdDbDimension*)>;
  // Each row is one change and one field read back. Dimzin packs several flags: in 12, which is 4
  // + 8, the 4 suppresses leading zeros and the low two bits are 0, which suppresses both 0 feet
  // and 0 inches; 1 keeps both, 2 drops 0 inches, 3 drops 0 feet. Signs carry meaning as well:
  // Dimcen -0.09 reads as type Line with value 0.09, Dimlfac -2 as factor 2 for layouts only, and
  // Dimgap -0.5 as a frame and the method Basic.
  const struct
  {
    const char* name;
    // Takes a raw pointer so that a row can set several variables in one expression with the comma
    // operator, as the tolerance rows do: equal Dimtp and Dimtm of 0.1 give Symmetrical with the
    // lower value disabled, while 0.1 and 0.2 leave it enabled.
    Setup setup;
    const char* key;
    const char* value;
    const char* enabled;  // nullptr: not checked
    // True when the field's own value counts as overridden. It is false for fields that only react
    // to another variable, such as the unit format when Dimalt is switched on, and for center
    // marks, which share one compound button instead of having a holder each.
    bool held;            // in a revert holder
  } cases[] = {
      {"a length", [](OdDbDimension* d) { d->setDimasz(0.25); }, "arrow_heads_arrow_size", "0.25", nullptr, true},
      {"a flag", [](OdDbDimension* d) { d->setDimse2(true); }, "extension_lines_suppress_ext_line2", "true", nullptr,
       true},
      {"a number", [](OdDbDimension* d) { d->setDimtfac(0.5); }, "text_appearance_fraction_height_scale", "0.5",
       nullptr, true},
      {"a text", [](OdDbDimension* d) { d->setDimmzs(OD_T("cm")); },
       "linear_dimensions_zero_suppression_sub_unit_suffix", "cm", nullptr, true},
      {"a combo", [](OdDbDimension* d) { d->setDimtad(1); }, "text_placement_vertical", "Above", nullptr, true},
      {"a combo value outside its table shows its number", [](OdDbDimension* d) { d->setDimtad(9); },
       "text_placement_vertical", "9", nullptr, true},
      {"just outside its table", [](OdDbDimension* d) { d->setDimjust(7); }, "text_placement_horizontal", "7",
       nullptr, true},
      {"a precision above 8", [](OdDbDimension* d) { d->setDimdec(12); }, "linear_dimensions_precision", "12",
       nullptr, true},
      {"an unknown separator as itself", [](OdDbDimension* d) { d->setDimdsep(OdInt16(';')); },
       "linear_dimensions_decimal_separator", ";", nullptr, true},
      {"the comma", [](OdDbDimension* d) { d->setDimdsep(OdInt16(',')); }, "linear_dimensions_decimal_separator",
       "',' (Comma)", nullptr, true},
      {"center mark line", [](OdDbDimension* d) { d->setDimcen(-0.09); }, "center_marks_type", "Line", nullptr,
       false},
      {"its value enabled", [](OdDbDimension* d) { d->setDimcen(-0.09); }, "center_marks_value", "0.09", "true",
       false},
      {"no center mark", [](OdDbDimension* d) { d->setDimcen(0.0); }, "center_marks_type", "None", nullptr, false},
      {"its value disabled", [](OdDbDimension* d) { d->setDimcen(0.0); }, "center_marks_value", "0", "false",
       false},
      {"zin 12: leading", [](OdDbDimension* d) { d->setDimzin(12); }, "linear_dimensions_zero_suppression_leading",
       "true", nullptr, true},
      {"zin 12: 0 feet", [](OdDbDimension* d) { d->setDimzin(12); }, "linear_dimensions_zero_suppression_0_feet",
       "true", nullptr, true},
      {"zin 12: 0 inches", [](OdDbDimension* d) { d->setDimzin(12); }, "linear_dimensions_zero_suppression_0_inches",
       "true", nullptr, true},
      {"zin 1: 0 feet", [](OdDbDimension* d) { d->setDimzin(1); }, "linear_dimensions_zero_suppression_0_feet",
       "false", nullptr, true},
      {"zin 1: 0 inches", [](OdDbDimension* d) { d->setDimzin(1); }, "linear_dimensions_zero_suppression_0_inches",
       "false", nullptr, true},
      {"zin 2: 0 inches", [](OdDbDimension* d) { d->setDimzin(2); }, "linear_dimensions_zero_suppression_0_inches",
       "true", nullptr, true},
      {"zin 3: 0 feet", [](OdDbDimension* d) { d->setDimzin(3); }, "linear_dimensions_zero_suppression_0_feet",
       "true", nullptr, true},
      {"sub-units need leading", [](OdDbDimension* d) { d->setDimzin(0); },
       "linear_dimensions_zero_suppression_sub_units_factor", "100", "false", false},
      {"negative lfac: factor", [](OdDbDimension* d) { d->setDimlfac(-2.0); }, "measurement_scale_scale_factor", "2",
       nullptr, true},
      {"negative lfac: layout only", [](OdDbDimension* d) { d->setDimlfac(-2.0); },
       "measurement_scale_apply_to_layout_dimensions_only", "true", nullptr, true},
      {"symmetrical", [](OdDbDimension* d) { d->setDimtol(true), d->setDimtp(0.1), d->setDimtm(0.1); },
       "tolerance_format_method", "Symmetrical", nullptr, true},
      {"symmetrical: no lower value", [](OdDbDimension* d) { d->setDimtol(true), d->setDimtp(0.1), d->setDimtm(0.1); },
       "tolerance_format_lower_value", "0.1", "false", true},
      {"deviation", [](OdDbDimension* d) { d->setDimtol(true), d->setDimtp(0.1), d->setDimtm(0.2); },
       "tolerance_format_lower_value", "0.2", "true", true},
      {"basic", [](OdDbDimension* d) { d->setDimgap(-0.5); }, "tolerance_format_method", "Basic", nullptr, true},
      {"basic: precision", [](OdDbDimension* d) { d->setDimgap(-0.5); }, "tolerance_format_precision", "0.00",
       "true", false},
      {"basic: no upper value", [](OdDbDimension* d) { d->setDimgap(-0.5); }, "tolerance_format_upper_value",
       "0", "false", false},
      {"a frame", [](OdDbDimension* d) { d->setDimgap(-0.5); }, "text_appearance_draw_frame_around_text", "true",
       nullptr, true},
      {"prefix before <>", [](OdDbDimension* d) { d->setDimpost(OD_T("<> mm\\X")); }, "linear_dimensions_prefix", "",
       nullptr, true},
      {"suffix after <>", [](OdDbDimension* d) { d->setDimpost(OD_T("<> mm\\X")); }, "linear_dimensions_suffix",
       " mm", nullptr, true},
      {"the marker: below", [](OdDbDimension* d) { d->setDimpost(OD_T("<> mm\\X")); },
       "placement_below_primary_value", "true", "false", false},
      {"without <>: no suffix", [](OdDbDimension* d) { d->setDimpost(OD_T("mm")); }, "linear_dimensions_suffix", "",
       nullptr, true},
      {"without the marker: after", [](OdDbDimension* d) { d->setDimpost(OD_T("mm")); },
       "placement_after_primary_value", "true", "false", false},
      {"decimal units: separator", [](OdDbDimension* d) { d->setDimlunit(2); }, "linear_dimensions_decimal_separator",
       "',' (Comma)", "true", false},
      {"decimal units: no fraction format", [](OdDbDimension* d) { d->setDimlunit(2); },
       "linear_dimensions_fraction_format", "Horizontal", "false", false},
      {"architectural: fraction format", [](OdDbDimension* d) { d->setDimlunit(4); },
       "linear_dimensions_fraction_format", "Horizontal", "true", false},
      {"architectural: no separator", [](OdDbDimension* d) { d->setDimlunit(4); },
       "linear_dimensions_decimal_separator", "',' (Comma)", "false", false},
      {"both arrowheads", [](OdDbDimension* d) { d->setDimsah(true), d->setDimblk1(OdDmUtil::getArrowId(OD_T("Dot"), d->database())); },
       "arrow_heads_first", "Dot", nullptr, true},
      {"the second follows", [](OdDbDimension* d) { d->setDimblk1(OdDmUtil::getArrowId(OD_T("Dot"), d->database())); },
       "arrow_heads_second", "Closed filled", nullptr, false},
      {"one arrowhead for both", [](OdDbDimension* d) { d->setDimblk(OdDmUtil::getArrowId(OD_T("Oblique"), d->database())); },
       "arrow_heads_second", "Oblique", nullptr, true},
      {"alternate units off", [](OdDbDimension* d) { d->setDimalt(false); }, "alternate_units_unit_format",
       "Decimal", "false", false},
      {"alternate units on", [](OdDbDimension* d) { d->setDimalt(true); }, "alternate_units_unit_format", "Decimal",
       "true", false},
      {"text alignment", [](OdDbDimension* d) { d->setDimtih(false), d->setDimtoh(true); }, "text_alignment_type",
       "ISO standard", nullptr, true},
      {"fit with tix", [](OdDbDimension* d) { d->setDimtix(true); }, "fit_options_type",
       "Always keep text between ext lines", nullptr, true},
  };
  for (const auto& c : cases)
  {
    // A new dimension for each row keeps the overrides of earlier rows out of the result.
    const OdDbObjectId id = addRotated();
    // The pointer from writable() is a temporary that ends with this statement, so the dimension
    // is no longer held open for writing when it is read below.
    c.setup(writable(id));
    EXPECT_EQ(valueOf(id, c.key), QString::fromUtf8(c.value)) << c.name;
    if (c.enabled)
    {
      // In a holder the holder carries Enabled.
      const QDomElement e = element(id, c.key);
      // The last part of the field's Path is the name of the element around it. For a Path ending
      // in /dimension_lines_color_revert_group the section at -1 gives
      // dimension_lines_color_revert_group, and Enabled is read from that element.
      const QString enabled = inHolder(id, c.key)
                                  ? element(id, e.attribute(QStringLiteral("Path")).section(QLatin1Char('/'), -1))
                                        .attribute(QStringLiteral("Enabled"))
                                  : e.attribute(QStringLiteral("Enabled"));
      // QDomElement gives an empty string for an attribute that is not there, so a missing Enabled
      // fails here instead of passing as "false".
      EXPECT_EQ(enabled, QString::fromLatin1(c.enabled)) << c.name;
    }
    EXPECT_EQ(inHolder(id, c.key), c.held) << c.name;
  }
}

// A compound is a set of fields with one common revert button. Its holder is part of the layout at
// all times, and only the button comes and goes with the override.
TEST_F(DimensionPropTest, CompoundsShowTheirButtonWhenOneOfTheirVariablesIsOverridden)
{
  const struct
  {
    const char* revert;
    std::function<void(OdDbDimension*)> setup;
  } cases[] = {
      {"extension_lines_fixed_length_extention_lines_and_length_revert", [](OdDbDimension* d) { d->setDimfxl(2.0); }},
      {"center_marks_type_and_value_revert", [](OdDbDimension* d) { d->setDimcen(0.2); }},
      {"group_scale_for_dimension_features_revert", [](OdDbDimension* d) { d->setDimscale(2.0); }},
      {"group_placement_revert", [](OdDbDimension* d) { d->setDimpost(OD_T("<>\\X")); }},
      {"group_tolerance_alignment_revert", [](OdDbDimension* d) { d->setDimtaln(true); }},
  };
  for (const auto& c : cases)
  {
    const OdDbObjectId id = addRotated();
    // Checked before the change as well, so a button that is simply always written would not pass.
    EXPECT_TRUE(element(id, c.revert).isNull()) << c.revert;
    c.setup(writable(id));
    EXPECT_FALSE(element(id, c.revert).isNull()) << c.revert;
  }
  // The holders are there without overrides too.
  const OdDbObjectId plain = addRotated();
  for (const char* holder : {"center_marks_type_group", "group_scale_for_dimension_features_revert_group",
                             "group_placement_revert_group", "group_tolerance_alignment_revert_group",
                             "group_tolerance_alignment_revert_internal_group"})
    EXPECT_FALSE(element(plain, QString::fromLatin1(holder)).isNull()) << holder;
}

// The mode is not stored but read from the class and the rotation: 0 gives Horizontal, a quarter
// turn Vertical and any other angle, here 0.3 radians, Rotated. The angle can be edited only for
// Rotated, since the other two modes fix it.
TEST_F(DimensionPropTest, ModeAndRotationOfTheLinearKinds)
{
  const struct
  {
    double rotation;
    const char* mode;
    const char* enabled;
  } cases[] = {{0.0, "Horizontal", "false"}, {kPi / 2, "Vertical", "false"}, {0.3, "Rotated", "true"}};
  for (const auto& c : cases)
  {
    const OdDbObjectId id = addRotated(c.rotation);
    EXPECT_EQ(valueOf(id, "general_mode"), QString::fromLatin1(c.mode));
    EXPECT_EQ(enabledOf(id, "general_rotation_angle"), QString::fromLatin1(c.enabled));
  }
  const OdDbObjectId aligned = addAligned();
  EXPECT_EQ(valueOf(aligned, "general_mode"), QStringLiteral("Aligned"));
  // An aligned dimension has no rotation of its own, so the element is left out and not just
  // disabled.
  EXPECT_TRUE(element(aligned, "general_rotation_angle").isNull());
  EXPECT_EQ(valueOf(aligned, "general_dim_style"), QStringLiteral("Standard"));
}

TEST_F(DimensionPropTest, TheGridHasThreeRowsForKindsWithPoints)
{
  const OdDbObjectId id = addRotated();
  // Rows count from 0, so 1 marks the middle one. The row is set before the elements are read
  // because IsCurrent is written into the description.
  setCurrentGridRow(1);
  const QList<QDomElement> all = elements(id);
  QStringList rows;
  for (const QDomElement& e : all)
    if (e.attribute(QStringLiteral("Type")) == QLatin1String("row"))
      rows << e.attribute(QStringLiteral("IsCurrent"));
  // Checks two things at once: that there are exactly three rows and that only the second is
  // current.
  EXPECT_EQ(rows, (QStringList{QStringLiteral("false"), QStringLiteral("true"), QStringLiteral("false")}));
  // pathAt() gives the key of a grid cell for a row, so the same catalogue entry serves all three
  // rows. The last row is the location of the dimension line.
  EXPECT_EQ(element(id, catalogue().gridName.pathAt(2).toQString()).attribute(QStringLiteral("Value")),
            QStringLiteral("Location"));
  EXPECT_EQ(element(id, catalogue().gridX.pathAt(1).toQString()).attribute(QStringLiteral("Value")),
            QStringLiteral("4"));
  EXPECT_EQ(element(id, catalogue().gridY.pathAt(2).toQString()).attribute(QStringLiteral("Enabled")),
            QStringLiteral("true"));
  // Without an override holder a cell may still lack Enabled: the first row's Y has no such
  // attribute at all, while the last row's Y has it set to true.
  EXPECT_FALSE(element(id, catalogue().gridY.pathAt(0).toQString()).hasAttribute(QStringLiteral("Enabled")));
  // The grid stands beside the tabs, after the General tab.
  EXPECT_EQ(element(id, "general_grid").attribute(QStringLiteral("Path")), QStringLiteral("Entity"));

  // Radial, diametric, arc-length and ordinate dimensions show no grid and a
  // whole description.
  for (OdDbDimensionPtr other : {OdDbDimensionPtr(OdDbRadialDimension::createObject()),
                                 OdDbDimensionPtr(OdDbDiametricDimension::createObject()),
                                 OdDbDimensionPtr(OdDbArcDimension::createObject()),
                                 OdDbDimensionPtr(OdDbOrdinateDimension::createObject())})
  {
    const OdDbObjectId otherId = addEntity(other);
    other.release();
    EXPECT_TRUE(element(otherId, "general_grid").isNull());
    // This key stands near the end of the description, so finding it shows that the writing was
    // not broken off earlier for this kind.
    EXPECT_FALSE(element(otherId, "alternate_unit_tolerance_zero_suppression_0_inches").isNull());
    EXPECT_TRUE(element(otherId, "general_mode").isNull());
  }
}

// Values no list knows must not stop the description: numbers are shown as they are, and
// references that lead nowhere get a fixed text.
TEST_F(DimensionPropTest, DamagedValuesStillGiveAWholeDescription)
{
  const OdDbObjectId id = addRotated();
  {
    // Lives only to the end of this block, so the dimension is closed again before the description
    // is read.
    OdDbDimensionPtr d = writable(id);
    d->setDimtad(77);
    d->setDimjust(5);
    d->setDimlunit(9);
    d->setDimaunit(7);
    d->setDimfrac(4);
    d->setDimtolj(6);
    d->setDimarcsym(3);
    d->setDimtmove(4);
    d->setDimdec(40);
    d->setDimadec(20);
    d->setDimatfit(9);
    d->setDimdsep(0);
    // A text style that is gone, a user block as arrowhead.
    OdDbTextStyleTablePtr styles = db()->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Gone"));
    const OdDbObjectId gone = styles->add(style);
    d->setDimtxsty(gone);
    // Erased only after the dimension refers to it. The id stays valid but leads to an erased
    // record, which is the state a drawing with a lost text style has.
    style->erase();
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("MyArrow"));
    OdDbBlockTablePtr blocks = db()->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    d->setDimldrblk(blocks->add(block));
  }
  EXPECT_EQ(valueOf(id, "text_placement_vertical"), QStringLiteral("77"));
  EXPECT_EQ(valueOf(id, "linear_dimensions_unit_format"), QStringLiteral("9"));
  EXPECT_EQ(valueOf(id, "text_appearance_text_style"), QStringLiteral("No textstyle available"));
  // A user block is not one of the built-in arrowheads, so it has no label of its own and is shown
  // with the text of the custom entry.
  EXPECT_EQ(valueOf(id, "arrow_heads_leader"), QStringLiteral("Use arrow... [TODO]"));
  EXPECT_FALSE(element(id, "alternate_unit_tolerance_zero_suppression_0_inches").isNull()) << "written to the end";
  EXPECT_FALSE(dim(id)->isModified()) << "reading writes nothing";
}

// The styles have to come from the database of the dimension, not from the current drawing. With
// one drawing open the two are the same, so only a second one can tell them apart.
TEST_F(DimensionPropTest, ADimensionOfASecondDrawingShowsItsOwnTextStyles)
{
  const OdDbObjectId first = addRotated();
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // After qnew, db() answers the new drawing; the first one is still reached through the ids of
  // its objects.
  OdDbDatabase* second = db();
  ASSERT_NE(second, first.database());
  {
    OdDbTextStyleTablePtr styles = second->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Signs"));
    styles->add(style);
  }
  const OdDbObjectId other = add<OdDbRotatedDimension>(second);
  // A source made while the second drawing is current describes the first one's dimension.
  OdPropBase* source = sourceOf(first);
  OdStringArray values, icons;
  ASSERT_TRUE(source->getPropertyPossibleValues(pathOf("text_appearance_text_style"), values, icons));
  EXPECT_FALSE(values.contains(OD_T("Signs")));
  // Lists can be appended to what the array already holds, so it is emptied to keep the second
  // answer apart from the first.
  values.clear();
  ASSERT_TRUE(sourceOf(other)->getPropertyPossibleValues(pathOf("text_appearance_text_style"), values, icons));
  EXPECT_TRUE(values.contains(OD_T("Signs")));
  EXPECT_TRUE(set(other, "text_appearance_text_style", QStringLiteral("Signs")));
  EXPECT_EQ(valueOf(other, "text_appearance_text_style"), QStringLiteral("Signs"));
  // The name is looked up in the dimension's own drawing, where no such style exists, so the
  // setter answers false.
  EXPECT_FALSE(set(first, "text_appearance_text_style", QStringLiteral("Signs"))) << "a style of the other drawing";
}

TEST_F(DimensionPropTest, PossibleValuesOfTheComboKeys)
{
  const OdDbObjectId id = addRotated();
  OdPropBase* source = sourceOf(id);
  // Gives each call fresh arrays and hands out the answer through the pointer only when the caller
  // wants it.
  const auto listOf = [&](const OdString& path, bool* result = nullptr) {
    OdStringArray values, icons;
    const bool r = source->getPropertyPossibleValues(path, values, icons);
    if (result)
      *result = r;
    return values;
  };
  const struct
  {
    const char* key;
    // The precision lists have 9 entries, for 0 to 8 decimals, which is why a precision of 12 is
    // shown as a bare number elsewhere. The two style lists have one entry because a new drawing
    // holds only Standard.
    std::size_t count;
    const char* first;
  } cases[] = {
      {"center_marks_type", 3, "None"},         {"arc_length_symbol_type", 3, "Preceding dimension text"},
      {"text_placement_vertical", 5, "Centered"}, {"text_placement_horizontal", 5, "Centered"},
      {"text_placement_view_direction", 2, "Left-to-Right"}, {"text_alignment_type", 3, "Horizontal"},
      {"fit_options_type", 5, "Both text and arrows"}, {"linear_dimensions_unit_format", 6, "Scientific"},
      {"text_placement_place_option", 3, "Beside the dimension line"}, {"linear_dimensions_precision", 9, "0"},
      {"linear_dimensions_fraction_format", 3, "Horizontal"},
      {"linear_dimensions_decimal_separator", 3, "'.' (Period)"},
      {"angular_dimensions_units_format", 4, "Decimal degrees"}, {"group_angular_dimensions", 9, "0"},
      {"alternate_units_unit_format", 6, "Scientific"}, {"alternate_units_precision", 9, "0"},
      {"alternate_unit_tolerance_precision", 9, "0"}, {"tolerance_format_method", 5, "None"},
      {"tolerance_format_precision", 9, "0"}, {"tolerance_format_vertical_position", 3, "Bottom"},
      {"general_mode", 4, "Aligned"}, {"general_dim_style", 1, "Standard"},
      {"text_appearance_text_style", 1, "Standard"},
  };
  for (const auto& c : cases)
  {
    bool result = false;
    const OdStringArray values = listOf(pathOf(c.key), &result);
    EXPECT_TRUE(result) << c.key;
    // An assertion that ends the test, because values[0] below must not be read from an empty
    // list.
    ASSERT_EQ(values.size(), c.count) << c.key;
    EXPECT_EQ(values[0], OdString(c.first)) << c.key;
  }
  // Starts as true so that the false expected below must really come from the call.
  bool result = true;
  EXPECT_TRUE(listOf(pathOf("dimension_lines_color"), &result).isEmpty());
  EXPECT_FALSE(result) << "a key without a list";
  // Keys are compared without regard to case, but the prefix is required, as the next check shows.
  EXPECT_EQ(listOf(dimensionPropKeyPrefix() + OD_T("Center_Marks_Type")).size(), 3u) << "a key in capitals";
  EXPECT_FALSE(listOf(OD_T("center_marks_type"), &result).size());
  EXPECT_FALSE(result) << "without the prefix";
  // Separator texts are appended to what the array held.
  OdStringArray held, icons;
  held.push_back(OD_T("x"));
  ASSERT_TRUE(source->getPropertyPossibleValues(pathOf("linear_dimensions_decimal_separator"), held, icons));
  // One entry held before plus the three separators makes four; a list that replaced the content
  // would give three.
  EXPECT_EQ(held.size(), 4u);
}

TEST_F(DimensionPropTest, ArrowheadListsCarryTheirImagesMadeOncePerDrawing)
{
  const OdDbObjectId id = addRotated();
  // The count runs on over all drawings, so only the difference is compared. It is read before the
  // first list is asked for, since that request is what makes the images.
  const unsigned builds = arrowheadImageBuilds();
  for (const char* key : {"arrow_heads_first", "arrow_heads_second", "arrow_heads_leader"})
  {
    OdStringArray values, icons;
    EXPECT_TRUE(sourceOf(id)->getPropertyPossibleValues(pathOf(key), values, icons)) << key;
    EXPECT_EQ(values.size(), 21u);
    // Labels and images belong together by index, so the two arrays must have the same length.
    ASSERT_EQ(icons.size(), 21u);
  }
  // Three keys, each asked through sourceOf() again, add only one build: the images are kept for
  // the drawing and not for a source or a key.
  EXPECT_EQ(arrowheadImageBuilds(), builds + 1) << "the images of a drawing are made once";
}

// A drawing whose arrowhead images cannot all be made (a file stands where
// their folder goes) offers the labels but answers that the list is not whole.
TEST_F(DimensionPropTest, AnArrowheadListWithFewerImagesAnswersFalse)
{
  // A new drawing is needed because images already made for a drawing are not made again, and the
  // blocked folder would then go unnoticed.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const OdDbObjectId id = addRotated();
  const QString folder = kvn::utils::dim::arrowImageCacheFolder().toQString();
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_TRUE(QDir(folder).removeRecursively());
  // A plain file with the folder's name keeps the folder from being created again, so no image can
  // be written below it.
  kvn::testing::writeFile(folder, "not a folder");
  // Puts the folder back when the test ends, also when an assertion leaves it early, because the
  // cache folder lies outside the drawing and later tests need it.
  struct MadeAgain
  {
    QString folder;
    ~MadeAgain()
    {
      // The file has to go first: mkpath cannot make a folder where a file of that name stands.
      QFile::remove(folder);
      QDir().mkpath(folder);
    }
  } again{folder};
  OdStringArray values, icons;
  EXPECT_FALSE(sourceOf(id)->getPropertyPossibleValues(pathOf("arrow_heads_first"), values, icons));
  EXPECT_EQ(values.size(), 21u);
  // The labels are complete even when images are not, so a caller must not take an icon by a
  // label's index without checking the size of the icon array.
  EXPECT_LT(icons.size(), values.size());
}

// The two cases end differently: a source without an object answers false and leaves the text
// empty, while one set on an object of another class throws, and the caller has to catch it.
TEST_F(DimensionPropTest, NoObjectOrAnotherKindOfObject)
{
  OdPropBasePtr empty = kvnDimensionProp::create();
  OdString xml;
  EXPECT_FALSE(empty->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.isEmpty());
  OdStringArray values, icons;
  EXPECT_FALSE(empty->getPropertyPossibleValues(pathOf("general_mode"), values, icons));
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(empty->setPropertyValue(pathOf("dimension_lines_color"), OD_T("red"), action));

  OdDbObjectId style = db()->getDimStyleStandardId();
  // Attaching the source to a dimension style does not fail by itself; the class is checked only
  // when something is read.
  OdPropBase* wrong = sourceOf(style);
  EXPECT_THROW(wrong->getPropertyValuesXml(xml), OdError_NotThatKindOfClass);
  EXPECT_THROW(wrong->getPropertyPossibleValues(pathOf("general_mode"), values, icons), OdError_NotThatKindOfClass);
}

TEST_F(DimensionPropTest, TheServicesMakeTheSourceForEveryDimensionKind)
{
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  for (const OdDbObjectId& id : {addRotated(), addAligned(), addEntity(OdDbRadialDimension::createObject())})
  {
    int found = 0;
    // Counting to exactly 1 catches a second registration too, which would describe each dimension
    // twice.
    for (const OdPropBasePtr& source : services->createSources(id, OD_T("AcDbDimension")))
      found += dynamic_cast<kvnDimensionProp*>(source.get()) ? 1 : 0;
    EXPECT_EQ(found, 1);
  }
  // Sources are registered under the name AcDbDimension. Asking with the C++ class name must bring
  // none of them, even for a dimension.
  for (const OdPropBasePtr& source : services->createSources(addRotated(), OD_T("OdDbDimension")))
    EXPECT_EQ(dynamic_cast<kvnDimensionProp*>(source.get()), nullptr);
  OdPropBasePtr source = kvnDimensionProp::create();
  // With no object set, the source falls back on the current drawing.
  EXPECT_EQ(static_cast<kvnDimensionProp*>(source.get())->consoleDatabase(), db());
}

} // namespace
