// The value rules of the dimension style fields, both ways, on style
// records and dimensions.
#include "kvnDimEntityHelpers.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimTestDrawing.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSymbolTable.h"
#include "OdResBuf.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace kvn::utils::dim;

namespace {

// Checks the rules that turn dimension style fields into palette values and back, on a style
// record and on a dimension, which mostly share the same functions. The usual pattern is to set
// raw fields, read them through a helper, write through its counterpart and compare the raw fields
// again. Later tests cover the defining points of the dimension kinds and the style overrides kept
// in extended data, where a small text notation builds and prints the item chains. Several rules
// exist under two names, and the tests hold both to the same answers.
class DimEntityHelpersTest : public DimDrawingTest
{
protected:
  void SetUp() override
  {
    DimDrawingTest::SetUp();
    addStyle(OD_T("Site"));
  }
};

TEST_F(DimEntityHelpersTest, PostTextsReadAsPrefixSuffixAndMarker)
{
  // The text is split only at a single "<>". With two of them, or with "\X" in front of it, both
  // parts come back empty. "\X\X" ends with the marker, so below is true, but it holds a second
  // one, so marker is false.
  const struct
  {
    const OdChar* post;
    const char* prefix;
    const char* suffix;
    bool below;  // ends with the marker
    bool marker; // ends with it and holds no other
  } rows[] = {
    {OD_T("<> mm"), "", " mm", false, false},
    {OD_T("approx. <>"), "approx. ", "", false, false},
    {OD_T("<>"), "", "", false, false},
    {OD_T("mm"), "", "mm", false, false}, // a unit text alone is a suffix
    {OD_T("a<>b<>c"), "", "", false, false},
    {OD_T("<> mm\\X"), "", " mm", true, true},
    {OD_T("mm\\X"), "", "mm", true, true},
    {OD_T("\\X<>"), "", "", false, false},
    {OD_T("\\X\\X"), "", "", true, false},
    {OD_T(""), "", "", false, false},
  };
  for (const auto& row : rows)
  {
    m_style->setDimpost(row.post);
    m_dim->setDimpost(row.post);
    const std::string post = OdString(row.post).toUtf8();
    // The style and the dimension are read by differently named functions that must give the same
    // parts.
    for (const PrefixSuffix& parts : {splitDimPost(m_style), getTextPrefixSuffix(m_dim)})
    {
      EXPECT_EQ(parts.first.toUtf8(), row.prefix) << post;
      EXPECT_EQ(parts.second.toUtf8(), row.suffix) << post;
    }
    EXPECT_EQ(endsWithBelowMarker(m_style), row.below) << post;
    EXPECT_EQ(endsWithBelowMarker(m_dim), row.below) << post;
    EXPECT_EQ(hasPostXMarker(m_style), row.marker) << post;
    EXPECT_EQ(hasPostXMarker(m_dim), row.marker) << post;
  }
  // The alternate text keeps "\X", which means nothing there.
  m_style->setDimapost(OD_T("<> in\\X"));
  EXPECT_EQ(splitDimAPost(m_style).second.toUtf8(), " in\\X");
  m_dim->setDimapost(OD_T("[<>]"));
  EXPECT_EQ(getAltTextPrefixSuffix(m_dim), PrefixSuffix(OD_T("["), OD_T("]")));
  // The separator is a parameter, so the split is not tied to "<>".
  EXPECT_EQ(splitAtMeasurement(OD_T("a|b"), OD_T("|")), PrefixSuffix(OD_T("a"), OD_T("b")));
  // The plain split finds no parts in "mm"; taking it as a suffix is a rule added by splitDimPost
  // and getTextPrefixSuffix.
  EXPECT_EQ(splitAtMeasurement(OD_T("mm"), OD_T("<>")), PrefixSuffix()) << "no measurement, no parts";
}

TEST_F(DimEntityHelpersTest, PostTextsWrittenBack)
{
  setTextPrefixSuffix(m_style, OdString(), OD_T(" m"), true);
  EXPECT_EQ(m_style->dimpost().toUtf8(), "<> m\\X");
  // Only the marker goes; the suffix " m" and the "<>" stay.
  setPostXMarker(m_style, false);
  EXPECT_EQ(m_style->dimpost().toUtf8(), "<> m");
  setBelowPrimary(m_style, true);
  EXPECT_EQ(m_style->dimpost().toUtf8(), "<> m\\X");
  // A unit text alone keeps its text when the placement changes.
  m_style->setDimpost(OD_T("mm"));
  // "mm" is read as a suffix and the text is rebuilt around the measurement, which is why "<>"
  // appears in front of it.
  setBelowPrimary(m_style, true);
  EXPECT_EQ(m_style->dimpost().toUtf8(), "<>mm\\X");
  // Parts that cannot be told apart stay; only the marker comes and goes.
  m_dim->setDimpost(OD_T("a<>b<>c"));
  // With two "<>" a rebuild from empty parts would lose the whole text, so the marker is added to
  // the raw string instead.
  setBelowPrimary(m_dim, true);
  EXPECT_EQ(m_dim->dimpost().toUtf8(), "a<>b<>c\\X");
  setBelowPrimary(m_dim, false);
  EXPECT_EQ(m_dim->dimpost().toUtf8(), "a<>b<>c");
  setDimAPost(m_style, OD_T("("), OD_T(" in)"));
  EXPECT_EQ(m_style->dimapost().toUtf8(), "(<> in)");
  setAltTextPrefixSuffix(m_dim, OD_T("~"), OdString());
  // An empty suffix still leaves the "<>" in place.
  EXPECT_EQ(m_dim->dimapost().toUtf8(), "~<>");
}

TEST_F(DimEntityHelpersTest, FitAlignmentAndToleranceMethodBothWays)
{
  for (int position = 0; position <= 4; ++position)
  {
    // Both fields are reset for each position. The 2 is what position 4 has to leave untouched,
    // since that position is stored in DIMTIX alone.
    m_style->setDimatfit(2);
    m_style->setDimtix(false);
    setFitOption(m_style, position);
    EXPECT_EQ(fitOptionIndex(m_style), position);
    EXPECT_EQ(m_style->dimatfit(), position == 4 ? 2 : position) << "DIMTIX keeps DIMATFIT";
  }
  m_dim->setDimtix(true);
  m_dim->setDimatfit(1);
  // DIMTIX wins when both are set; with it off the DIMATFIT value 1 shows through again.
  EXPECT_EQ(getFitOption(m_dim), 4);
  m_dim->setDimtix(false);
  EXPECT_EQ(getFitOption(m_dim), 1);

  // Position 0 sets both flags, 1 clears both, and 2 clears DIMTIH but sets DIMTOH. 7 is written
  // like 2 and therefore reads back as 2.
  const struct
  {
    int position;
    bool tih, toh;
  } alignments[] = {{0, true, true}, {1, false, false}, {2, false, true}, {7, false, true}};
  for (const auto& a : alignments)
  {
    setTextAlignment(m_style, a.position);
    EXPECT_EQ(m_style->dimtih(), a.tih) << a.position;
    EXPECT_EQ(m_style->dimtoh(), a.toh) << a.position;
    EXPECT_EQ(textAlignmentIndex(m_style), std::min(a.position, 2));
  }

  // Each method from each start reads back as itself.
  const struct
  {
    bool tol, lim;
    // Equal DIMTP and DIMTM are the hard starts for method 2: method 1 leaves the two equal as
    // well, yet each method must read back as its own number. The negative gap checks that a sign
    // left by an earlier method does not mislead the reading.
    double gap, tp, tm;
  } starts[] = {{false, false, 0.09, 0.1, 0.1}, {true, false, 0.09, 0.1, 0.2}, {false, false, -0.09, 0.2, 0.2},
                {false, true, 0.09, 0.0, 0.0}};
  for (const auto& s : starts)
    for (int method = 0; method <= 4; ++method)
    {
      // All five fields are written again for each method, because setToleranceMethod may have
      // changed them in the round before.
      m_style->setDimtol(s.tol);
      m_style->setDimlim(s.lim);
      m_style->setDimgap(s.gap);
      m_style->setDimtp(s.tp);
      m_style->setDimtm(s.tm);
      setToleranceMethod(m_style, method);
      EXPECT_EQ(toleranceMethod(m_style), method) << method;
      EXPECT_EQ(upperToleranceEnabled(m_style), method >= 1 && method <= 3);
      EXPECT_EQ(lowerToleranceEnabled(m_style), method == 2 || method == 3);
      // The size is compared without the sign, since a method may turn the sign of DIMGAP but must
      // not lose the distance.
      EXPECT_DOUBLE_EQ(std::fabs(m_style->dimgap()), 0.09) << "the gap keeps its size";
      if (method == 1)
      {
        EXPECT_DOUBLE_EQ(m_style->dimtm(), m_style->dimtp());
      }
    }
}

TEST_F(DimEntityHelpersTest, ScaleModesAndUnitRules)
{
  // 5e-11 counts as zero, so the comparison has a tolerance. An annotative style is neither scaled
  // to the layout nor by an overall factor, whatever its DIMSCALE.
  const struct
  {
    bool annotative;
    double scale;
    bool toLayout, overall;
  } rows[] = {{false, 0.0, true, false}, {false, 5e-11, true, false}, {false, 2.5, false, true},
              {true, 0.0, false, false}, {true, 2.5, false, false}};
  for (const auto& row : rows)
  {
    ASSERT_TRUE(setAnnotative(m_style.get(), row.annotative));
    // Written after setAnnotative, so the row's scale is the last value set before the checks.
    m_style->setDimscale(row.scale);
    EXPECT_EQ(scaleToLayout(m_style), row.toLayout) << row.scale;
    EXPECT_EQ(isScaledToLayout(m_style), row.toLayout);
    EXPECT_EQ(useOverallScale(m_style), row.overall) << row.scale;
    EXPECT_EQ(usesOverallScale(m_style), row.overall);
  }
  m_dim->setDimscale(0.0);
  EXPECT_TRUE(scaleToLayout(m_dim));
  EXPECT_FALSE(useOverallScale(m_dim));

  for (OdUInt16 unit = 1; unit <= 7; ++unit)
  {
    m_style->setDimlunit(unit);
    EXPECT_EQ(fractionFormatEnabled(m_style), unit == 4 || unit == 5 || unit == 7) << unit;
    EXPECT_EQ(decimalSeparatorEnabled(m_style), unit == 2) << unit;
    // Unit 7 has no precision list at all, though it does allow a fraction format.
    EXPECT_EQ(precisionList(m_style).size(), unit == 7 ? 0u : 9u) << unit;
  }
  m_dim->setDimlunit(4);
  // Index 3 stands for eighths: whole inches come first, then 1/2, 1/4 and 1/8.
  EXPECT_EQ(precisionIndex(OD_T("0'-0 1/8"), m_dim), 3u);
  // The text is searched in the list of the current unit, and a decimal text is not in the list
  // for unit 4.
  EXPECT_FALSE(precisionIndex(OD_T("0.000"), m_dim).has_value());
  // The sign of the centre mark size chooses the type, and a negative one means lines.
  EXPECT_EQ(centerMarkTypeText(-0.09, centerMarkList()).toUtf8(), "Line");
}

TEST(DimEntityHelpers, SeparatorTable)
{
  const SeparatorTable table = decimalSeparatorTable();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], std::make_pair(OdString(OD_T("'.' (Period)")), OdString(OD_T("."))));
  EXPECT_EQ(table[2].second.toUtf8(), " ");
  // The flag says which column is searched: false compares the separator characters, true the
  // labels.
  EXPECT_EQ(findSeparatorIndex(OD_T(","), false, table), 1u);
  EXPECT_EQ(findSeparatorIndex(OD_T("',' (COMMA)"), true, table), 1u) << "labels without regard to case";
  EXPECT_EQ(findSeparatorIndex(OD_T("' ' (space)"), true, table), 2u);
  EXPECT_FALSE(findSeparatorIndex(OD_T(","), true, table).has_value()) << "a character is no label";
  EXPECT_FALSE(findSeparatorIndex(OD_T("'.' (Period)"), false, table).has_value());
  EXPECT_FALSE(findSeparatorIndex(OD_T(";"), false, table).has_value());
  // The other spellings.
  EXPECT_EQ(decimalSeparatorIndex(OD_T(","), false, table), 1u);
  EXPECT_EQ(decimalSeparatorIndex(OD_T("' ' (Space)"), true, table), 2u);
  EXPECT_EQ(decimalSeparatorIndex(OD_T("'.' (PERIOD)"), table), 0u);
  // The form without a flag searches the labels only, so a bare "." is not found.
  EXPECT_FALSE(decimalSeparatorIndex(OD_T("."), table).has_value());
  EXPECT_FALSE(decimalSeparatorIndex(OD_T(" ',' (Comma)"), table).has_value()) << "whole texts, not trimmed";
}

// The low two bits hold one code for both boxes: 0 suppresses feet and inches, 1 neither, 2 inches
// only, 3 feet only. The boxes are therefore not single bits, and changing one may alter both
// bits: keeping the feet turns 0 into 2.
TEST(DimEntityHelpers, ZeroFeetAndInchesKeepTheOtherBoxAndTheHigherBits)
{
  // 0 to 15 pairs each of the four codes with every setting of the bits worth 4 and 8, which
  // belong to other choices and must come through unchanged.
  for (int value = 0; value < 16; ++value)
    for (bool suppress : {false, true})
    {
      const int feet = suppressZeroFeet(value, suppress);
      EXPECT_EQ(zeroFeetSuppressed(feet), suppress) << value;
      EXPECT_EQ(zeroInchesSuppressed(feet), zeroInchesSuppressed(value)) << value;
      EXPECT_EQ(feet & ~3, value & ~3) << value;
      const int inches = suppressZeroInches(value, suppress);
      EXPECT_EQ(zeroInchesSuppressed(inches), suppress) << value;
      EXPECT_EQ(zeroFeetSuppressed(inches), zeroFeetSuppressed(value)) << value;
      EXPECT_EQ(inches & ~3, value & ~3) << value;
    }
  // From both suppressed: feet kept, then inches kept, then feet suppressed again.
  EXPECT_EQ(suppressZeroFeet(0, false), 2);
  EXPECT_EQ(suppressZeroInches(2, false), 1);
  EXPECT_EQ(suppressZeroFeet(1, true), 3);
  // 12 | 3 has feet suppressed and both higher bits set. Suppressing the inches too turns the code
  // 3 into 0 and leaves 12.
  EXPECT_EQ(suppressZeroInches(12 | 3, true), 12);
  // The low two bits each way, as the palette's boxes write them.
  const int feetOn[] = {0, 3, 0, 3}, feetOff[] = {2, 1, 2, 1}, inchesOn[] = {0, 2, 2, 0}, inchesOff[] = {3, 1, 1, 3};
  // The code c is the index into the tables. For c = 1, neither suppressed, feet on gives 3 and
  // inches on gives 2; the 8 or 4 added to it has to survive.
  for (int c = 0; c < 4; ++c)
  {
    EXPECT_EQ(suppressZeroFeet(c | 8, true), feetOn[c] | 8) << c;
    EXPECT_EQ(suppressZeroFeet(c | 8, false), feetOff[c] | 8) << c;
    EXPECT_EQ(suppressZeroInches(c | 4, true), inchesOn[c] | 4) << c;
    EXPECT_EQ(suppressZeroInches(c | 4, false), inchesOff[c] | 4) << c;
  }
}

} // namespace

namespace {

TEST_F(DimEntityHelpersTest, DefiningPointsByDimensionKind)
{
  const OdGePoint3d a(1, 2, 0), b(5, 2, 0), c(3, 6, 0);
  OdDbAlignedDimensionPtr aligned = OdDbAlignedDimension::createObject();
  aligned->setXLine1Point(a);
  aligned->setXLine2Point(b);
  aligned->setDimLinePoint(c);
  OdDbRotatedDimensionPtr rotated = OdDbRotatedDimension::createObject();
  rotated->setXLine1Point(a);
  rotated->setXLine2Point(b);
  rotated->setDimLinePoint(c);
  OdSmartPtr<OdDb3PointAngularDimension> angular3 = OdDb3PointAngularDimension::createObject();
  angular3->setXLine1Point(a);
  angular3->setXLine2Point(b);
  angular3->setArcPoint(c);
  OdSmartPtr<OdDbArcDimension> arc = OdDbArcDimension::createObject();
  arc->setXLine1Point(a);
  arc->setXLine2Point(b);
  arc->setArcPoint(c);
  OdSmartPtr<OdDb2LineAngularDimension> angular2 = OdDb2LineAngularDimension::createObject();
  angular2->setXLine1Start(OdGePoint3d(0, 0, 0));
  // This kind is defined by two lines with a start and an end each. The ends are what the
  // extension point getters return, so a and b go there and the starts get other values.
  angular2->setXLine1End(a);
  angular2->setXLine2Start(OdGePoint3d(0, 1, 0));
  angular2->setXLine2End(b);
  angular2->setArcPoint(c);
  OdSmartPtr<OdDbRadialDimension> radial = OdDbRadialDimension::createObject();

  const struct
  {
    OdDbDimension* dim;
    bool hasPoints;
    // Whether the two extension line points can be set. The dimension line point is written for
    // every kind that has points, the 2-line angular one included.
    bool settable;
    const char* kind;
  } rows[] = {
    {aligned.get(), true, true, "aligned"},     {rotated.get(), true, true, "rotated"},
    {angular3.get(), true, true, "3-point angular"}, {arc.get(), true, true, "arc"},
    {angular2.get(), true, false, "2-line angular"}, {radial.get(), false, false, "radial"},
  };
  // New points that differ from a, b and c, so a setter that does nothing can be told from one
  // that works.
  const OdGePoint3d p(9, 9, 0), q(8, 7, 0), r(4, 4, 0);
  for (const auto& row : rows)
  {
    // Fatal for the first point, because the optional values are dereferenced further down.
    ASSERT_EQ(getExtLine1Point(row.dim).has_value(), row.hasPoints) << row.kind;
    EXPECT_EQ(getExtLine2Point(row.dim).has_value(), row.hasPoints) << row.kind;
    EXPECT_EQ(getDimLinePoint(row.dim).has_value(), row.hasPoints) << row.kind;
    EXPECT_EQ(kvn::utils::dimXLine1Point(row.dim), getExtLine1Point(row.dim)) << row.kind;
    EXPECT_EQ(kvn::utils::dimXLine2Point(row.dim), getExtLine2Point(row.dim)) << row.kind;
    if (!row.hasPoints)
      continue;
    EXPECT_TRUE(getExtLine1Point(row.dim)->isEqualTo(a)) << row.kind;
    EXPECT_TRUE(getExtLine2Point(row.dim)->isEqualTo(b)) << row.kind;
    EXPECT_TRUE(getDimLinePoint(row.dim)->isEqualTo(c)) << row.kind;
    kvn::utils::setDimXLine1Point(row.dim, p);
    kvn::utils::setDimXLine2Point(row.dim, q);
    setDimLinePoint(row.dim, r);
    // On the 2-line angular dimension the setter leaves the point alone, so a is read back instead
    // of p.
    EXPECT_TRUE(getExtLine1Point(row.dim)->isEqualTo(row.settable ? p : a)) << row.kind;
    EXPECT_TRUE(getExtLine2Point(row.dim)->isEqualTo(row.settable ? q : b)) << row.kind;
    EXPECT_TRUE(getDimLinePoint(row.dim)->isEqualTo(r)) << row.kind;
  }
  OdDbObjectPtr notADimension = OdDbDimStyleTableRecord::createObject();
  // These spellings take any object, and a style record gives no value instead of an error.
  EXPECT_FALSE(kvn::utils::dimXLine1Point(notADimension).has_value());
  kvn::utils::setDimXLine1Point(notADimension, p); // left alone
  EXPECT_FALSE(kvn::utils::dimXLine2Point(nullptr).has_value());
}

// Extended data items written as text: "1070 40", "1040 2.5", "1000 DSTYLE".
using Items = std::vector<std::string>;

// Builds the chain in the order of the items and returns its head, or null for an empty list. The
// first four characters are the group code and the value starts after one blank, so "1070 40"
// becomes code 1070 with the value 40. Numbers that do not parse make stoi or stod throw.
OdResBufPtr chainOf(const Items& items)
{
  OdResBufPtr first, last;
  for (const std::string& item : items)
  {
    const int code = std::stoi(item.substr(0, 4));
    const OdString text = OdString::fromQString(QString::fromStdString(item.size() > 5 ? item.substr(5) : std::string()));
    OdResBufPtr rb;
    // The value type has to follow the code: 1070 is a 16-bit integer and 1040 a real, and the
    // remaining codes used here, braces and names among them, hold text.
    if (code == 1070)
      rb = OdResBuf::newRb(code, OdInt16(std::stoi(item.substr(5))));
    else if (code == 1040)
      rb = OdResBuf::newRb(code, std::stod(item.substr(5)));
    else
      rb = OdResBuf::newRb(code, text);
    if (last.isNull())
      first = rb;
    else
      last->setNext(rb);
    last = rb;
  }
  return first;
}

// Prints a chain in the notation chainOf reads, so both sides compare as plain lists. A null chain
// gives an empty list, which is how the rows state that no data is left.
Items itemsOf(const OdResBuf* pRb)
{
  Items items;
  for (; pRb; pRb = pRb->nextPtr())
    items.push_back(std::to_string(pRb->restype()) + " " + pRb->valueText().toUtf8());
  return items;
}

TEST_F(DimEntityHelpersTest, OverrideBlocksFoundAndCutOutOfTheExtendedData)
{
  // Extended data is filed under an application name, and the name has to be registered in the
  // drawing first.
  m_pDb->newRegApp(OD_T("ACAD"));
  m_pDb->newRegApp(OD_T("ACAD_DSTYLE_DIMTALN"));
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(m_dim);
  // A well-formed override block: the DSTYLE name, an opening brace, pairs of a field number and
  // its value, and a closing brace.
  const Items block = {"1000 DSTYLE", "1002 {", "1070 40", "1040 2.5", "1002 }"};
  // The first list is taken by value because the block and the later items are appended to that
  // copy.
  const auto with = [&block](Items before, const Items& after) {
    before.insert(before.end(), block.begin(), block.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const struct
  {
    const char* name;
    Items acad;        // the "ACAD" data before, empty for none
    // Finding is looser than cutting. The DSTYLE name as a 1000 item is enough to be found, in
    // either case, but without both braces the extent of the block is unknown, so the cut answers
    // false and leaves the data as it was.
    bool found;        // hasDimStyleOverrides
    bool cut;          // clearDimStyleOverrides' answer
    Items acadAfter;   // empty: no "ACAD" data left
  } rows[] = {
    {"the block alone", with({"1001 ACAD"}, {}), true, true, {}},
    {"items before and after", with({"1001 ACAD", "1000 keep", "1070 7"}, {"1000 after", "1040 1.5"}), true, true,
     {"1001 ACAD", "1000 keep", "1070 7", "1000 after", "1040 1.5"}},
    {"items before only", with({"1001 ACAD", "1000 keep"}, {}), true, true, {"1001 ACAD", "1000 keep"}},
    {"items after only", with({"1001 ACAD"}, {"1000 after"}), true, true, {"1001 ACAD", "1000 after"}},
    {"lower case", {"1001 ACAD", "1000 dstyle", "1002 {", "1070 40", "1040 2.5", "1002 }"}, true, true, {}},
    {"no closing brace", {"1001 ACAD", "1000 DSTYLE", "1002 {", "1070 40", "1040 2.5"}, true, false,
     {"1001 ACAD", "1000 DSTYLE", "1002 {", "1070 40", "1040 2.5"}},
    {"no opening brace", {"1001 ACAD", "1000 DSTYLE", "1070 40", "1002 }"}, true, false,
     {"1001 ACAD", "1000 DSTYLE", "1070 40", "1002 }"}},
    {"DSTYLE as another kind of item", {"1001 ACAD", "1002 DSTYLE", "1002 {", "1002 }"}, false, false,
     {"1001 ACAD", "1002 DSTYLE", "1002 {", "1002 }"}},
    {"other data only", {"1001 ACAD", "1000 note"}, false, false, {"1001 ACAD", "1000 note"}},
    {"no data", {}, false, false, {}},
  };
  for (const auto& row : rows)
  {
    for (bool taln : {false, true})
    {
      // A chain with nothing but the application name removes that application's data, so no row
      // sees what the one before left behind.
      m_dim->setXData(OdResBuf::newRb(1001, OD_T("ACAD")));
      m_dim->setXData(OdResBuf::newRb(1001, OD_T("ACAD_DSTYLE_DIMTALN")));
      if (!row.acad.empty())
        m_dim->setXData(chainOf(row.acad));
      if (taln)
        m_dim->setXData(chainOf({"1001 ACAD_DSTYLE_DIMTALN", "1070 392", "1070 1"}));
      // Asked before the cut, which removes what is looked for. Data under the second application
      // counts as an override by itself.
      EXPECT_EQ(hasDimStyleOverrides(m_dim), row.found || taln) << row.name << " taln " << taln;
      // The answer speaks for the "ACAD" block alone: with only the second application's data
      // present it is false, although that data is cleared.
      EXPECT_EQ(clearDimStyleOverrides(m_dim), row.cut) << row.name << " taln " << taln;
      EXPECT_EQ(itemsOf(m_dim->xData(OD_T("ACAD"))), row.acadAfter) << row.name;
      EXPECT_TRUE(m_dim->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull()) << "cleared whatever the answer: " << row.name;
    }
  }
  // The other spelling is the same operation.
  m_dim->setXData(chainOf(with({"1001 ACAD"}, {})));
  EXPECT_TRUE(removeAllDimOverrides(m_dim));
  EXPECT_TRUE(m_dim->xData(OD_T("ACAD")).isNull());
  EXPECT_FALSE(hasDimStyleOverrides(nullptr));
  EXPECT_FALSE(clearDimStyleOverrides(nullptr));
  // Overrides set through the dimension's own setters are found and cleared.
  m_dim->setDimasz(7.0);
  m_dim->setDimtaln(true);
  EXPECT_TRUE(hasDimStyleOverrides(m_dim));
  EXPECT_TRUE(clearDimStyleOverrides(m_dim));
  EXPECT_FALSE(hasDimStyleOverrides(m_dim));
  // With the override of 7.0 gone, the arrow size equals the database's own DIMASZ again.
  EXPECT_DOUBLE_EQ(m_dim->dimasz(), m_pDb->getDIMASZ());
}

TEST_F(DimEntityHelpersTest, OverridesOfAnObjectOpenForReadStay)
{
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(m_dim);
  m_dim->setDimasz(7.0);
  // Releasing the pointer closes the dimension, which was open for write, so that the id can be
  // opened for read.
  m_dim.release();
  OdDbObjectPtr pRead = id.safeOpenObject();
  EXPECT_TRUE(hasDimStyleOverrides(pRead));
  // Clearing needs an object open for write; otherwise it answers false and changes nothing.
  EXPECT_FALSE(clearDimStyleOverrides(pRead));
  EXPECT_TRUE(hasDimStyleOverrides(pRead));
}

TEST_F(DimEntityHelpersTest, GridPointsMoveTheLinesOfATwoLineAngularDimension)
{
  OdSmartPtr<OdDb2LineAngularDimension> angular = OdDb2LineAngularDimension::createObject();
  OdSmartPtr<OdDbRotatedDimension> rotated = OdDbRotatedDimension::createObject();
  OdSmartPtr<OdDbRadialDimension> radial = OdDbRadialDimension::createObject();
  const OdGePoint3d p(1, 2, 0), q(3, 4, 0), r(5, 6, 0);
  // The casts give both pointers one type, which a braced list in a range loop needs.
  for (OdDbDimension* pDim : {static_cast<OdDbDimension*>(angular.get()), static_cast<OdDbDimension*>(rotated.get())})
  {
    // Unlike setDimXLine1Point, the grid setters do write to a 2-line angular dimension: they move
    // the ends of its two lines.
    setDimGridStartPoint(pDim, p);
    setDimGridEndPoint(pDim, q);
    setDimGridLocationPoint(pDim, r);
    EXPECT_TRUE(dimGridStartPoint(pDim)->isEqualTo(p));
    EXPECT_TRUE(dimGridEndPoint(pDim)->isEqualTo(q));
    EXPECT_TRUE(dimGridLocationPoint(pDim)->isEqualTo(r));
  }
  EXPECT_TRUE(angular->xLine1End().isEqualTo(p));
  EXPECT_TRUE(angular->xLine2End().isEqualTo(q));
  EXPECT_TRUE(rotated->xLine1Point().isEqualTo(p));
  setDimGridStartPoint(radial, p); // no such point: left alone
  EXPECT_FALSE(dimGridStartPoint(radial).has_value());
  EXPECT_FALSE(dimGridLocationPoint(radial).has_value());
}

// The property source's names answer as the rules they stand for.
TEST_F(DimEntityHelpersTest, ThePropertySourceSpellingsAnswerAsTheirRules)
{
  m_dim->setDimpost(OD_T("ca. <> m\\X"));
  EXPECT_TRUE(dimPostHasBelowMarker(m_dim));
  EXPECT_EQ(splitAtPlaceholder(OD_T("a<>b"), OD_T("<>")), PrefixSuffix(OD_T("a"), OD_T("b")));
  // The last argument is the marker flag, and false drops the "\X" the old text ended with.
  setDimPostParts(m_dim, OD_T("~"), OD_T(" m"), false);
  EXPECT_EQ(m_dim->dimpost().toUtf8(), "~<> m");
  setDimPostBelowMarker(m_dim, true);
  EXPECT_EQ(m_dim->dimpost().toUtf8(), "~<> m\\X");
  setDimAPostParts(m_dim, OD_T("("), OD_T(")"));
  EXPECT_EQ(m_dim->dimapost().toUtf8(), "(<>)");
  for (int method = 0; method <= 4; ++method)
  {
    // Nothing is reset between rounds, so each method after 0 is set on top of the one before it.
    setToleranceMethod(m_dim, method);
    EXPECT_EQ(toleranceMethodOf(m_dim), method);
    EXPECT_EQ(isToleranceUpperEnabled(m_dim), method >= 1 && method <= 3) << method;
    EXPECT_EQ(isToleranceLowerEnabled(m_dim), method == 2 || method == 3) << method;
  }
  for (int unit = 1; unit <= 6; ++unit)
  {
    m_dim->setDimlunit(OdInt16(unit));
    EXPECT_EQ(isFractionFormatEnabled(m_dim), unit == 4 || unit == 5) << unit;
    EXPECT_EQ(isDecimalSeparatorEnabled(m_dim), unit == 2) << unit;
    EXPECT_EQ(linearPrecisionList(m_dim), precisionList(m_dim));
  }
  m_dim->setDimlunit(2);
  // Index 2 is the text with two decimals, as "0" comes first.
  EXPECT_EQ(linearPrecisionIndex(OD_T("0.00"), m_dim), std::optional<unsigned>(2));
  EXPECT_EQ(tolerancePrecisionIndex(OD_T("0.00"), m_dim), std::optional<unsigned>(2));
  m_dim->setDimaltu(2);
  const TextList alternate = alternatePrecisionList(m_dim);
  // Fatal, since element 3 is indexed on the next line.
  ASSERT_GT(alternate.size(), 3u);
  // The text comes from the list itself, so the check is a round trip and does not depend on how
  // the list spells its entries.
  EXPECT_EQ(alternatePrecisionIndex(alternate[3], m_dim), std::optional<unsigned>(3));
  EXPECT_FALSE(alternatePrecisionIndex(OD_T("none"), m_dim).has_value());
  m_dim->setDimtix(true);
  // Position 4 comes from DIMTIX, whatever DIMATFIT holds.
  EXPECT_EQ(fitTypeIndex(m_dim), 4);
  m_dim->setDimscale(2.0);
  // DIMSCALE is 2.0, not zero, so being annotative is the one thing that can rule out an overall
  // scale here.
  EXPECT_EQ(isOverallScale(m_dim), !isAnnotativeObject(m_dim));
  EXPECT_FALSE(isAnnotativeObject(nullptr));
}

} // namespace
