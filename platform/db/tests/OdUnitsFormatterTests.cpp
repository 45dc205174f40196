// Formatting and parsing of lengths, angles and areas, unit names.
#include "OdUnitsFormatter.h"

#include "OdDbTestPrint.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;
// Multiplying by this turns degrees into radians, the unit in which angles are passed to the
// formatter and come back from it.
const double kDeg = kPi / 180.0;

struct LinearCase
{
  double value;
  // These stand in the order of the formatL parameters. All four are plain integers, so a swapped
  // pair in a row would still compile.
  int lUnits, precision, dimzin, unitMode;
  const OdChar* text;
};

TEST(OdUnitsFormatterTest, FormatLinear)
{
  // Precision counts decimals for formats 1 to 3 and is a power of two for the fractions of 4 and
  // 5. With precision 4, 15.49 is 1 foot and 3.49 inches; 3.49 * 16 = 55.84 rounds to 56/16,
  // written 3 1/2. In decimals, dimzin 4 drops the leading zero, 8 the trailing ones and 12 both.
  // In feet and inches, 0 drops zero feet and zero inches, 1 keeps both, 2 keeps the feet and 3
  // the inches. Rounding comes before the split into feet, so 11.999 becomes 1' and not 12 inches.
  const LinearCase cases[] = {
    // decimal, with zero suppression
    {15.5, 2, 4, 0, 0, OD_T("15.5000")},
    {15.5, 2, 4, 8, 0, OD_T("15.5")},
    {15.0, 2, 4, 8, 0, OD_T("15")},
    {0.5, 2, 4, 4, 0, OD_T(".5000")},
    {-0.5, 2, 4, 12, 0, OD_T("-.5")},
    {0.0, 2, 4, 12, 0, OD_T("0")},
    {-0.00001, 2, 2, 0, 0, OD_T("0.00")},
    {1234567.891, 2, 2, 0, 0, OD_T("1234567.89")},
    {2.0, 2, 0, 0, 0, OD_T("2")},
    // scientific
    {15.5, 1, 4, 0, 0, OD_T("1.5500E+01")},
    {0.00123, 1, 2, 0, 0, OD_T("1.23E-03")},
    {0.0, 1, 2, 0, 0, OD_T("0.00E+00")},
    {-2500.0, 1, 1, 0, 0, OD_T("-2.5E+03")},
    {99.999, 1, 2, 0, 0, OD_T("1.00E+02")},
    // engineering (inches)
    {15.5, 3, 4, 0, 0, OD_T("1'-3.5000\"")},
    {15.5, 3, 2, 0, 1, OD_T("1'3.50\"")},
    {6.0, 3, 2, 0, 0, OD_T("6.00\"")},
    {6.0, 3, 2, 1, 0, OD_T("0'-6.00\"")},
    {6.0, 3, 2, 2, 0, OD_T("0'-6.00\"")},
    {12.0, 3, 2, 0, 0, OD_T("1'")},
    {12.0, 3, 2, 1, 0, OD_T("1'-0.00\"")},
    {12.0, 3, 2, 3, 0, OD_T("1'-0.00\"")},
    {11.999, 3, 2, 0, 0, OD_T("1'")},
    {-15.5, 3, 1, 0, 0, OD_T("-1'-3.5\"")},
    // architectural (inches, fractions of 1/2^precision)
    {15.5, 4, 4, 0, 0, OD_T("1'-3 1/2\"")},
    {15.5, 4, 4, 0, 1, OD_T("1'3-1/2\"")},
    {0.5, 4, 4, 0, 0, OD_T("1/2\"")},
    {0.5, 4, 4, 1, 0, OD_T("0'-0 1/2\"")},
    {12.5, 4, 4, 0, 0, OD_T("1'-0 1/2\"")},
    {24.0, 4, 0, 0, 0, OD_T("2'")},
    {24.0, 4, 0, 1, 0, OD_T("2'-0\"")},
    {-15.5, 4, 1, 0, 0, OD_T("-1'-3 1/2\"")},
    {15.49, 4, 4, 0, 0, OD_T("1'-3 1/2\"")},
    {11.99, 4, 2, 0, 0, OD_T("1'")},
    {3.375, 4, 3, 0, 0, OD_T("3 3/8\"")},
    // fractional
    {15.5, 5, 4, 0, 0, OD_T("15 1/2")},
    {15.5, 5, 4, 0, 1, OD_T("15-1/2")},
    {0.25, 5, 3, 0, 0, OD_T("1/4")},
    {3.0, 5, 3, 0, 0, OD_T("3")},
    {-0.75, 5, 2, 0, 0, OD_T("-3/4")},
  };
  for (const LinearCase& c : cases)
    EXPECT_EQ(OdUnitsFormatter::formatL(c.value, c.lUnits, c.precision, c.dimzin, c.unitMode), OdString(c.text))
        << c.value << " lunits " << c.lUnits << " prec " << c.precision << " dimzin " << c.dimzin;
}

TEST(OdUnitsFormatterTest, SeparatorsAndLocale)
{
  // The separators are the decimal one first, then the one between thousands. Null for the decimal
  // one means a point, as the next line shows.
  EXPECT_EQ(OdUnitsFormatter::formatL(1234567.891, 2, 2, 0, 0, OD_T(","), OD_T(".")), OdString(OD_T("1.234.567,89")));
  EXPECT_EQ(OdUnitsFormatter::formatL(-1234.5, 2, 1, 0, 0, nullptr, OD_T(" ")), OdString(OD_T("-1 234.5")));
  // The last argument switches off the dropping of the sign, so a negative value that rounds to
  // zero keeps its minus.
  EXPECT_EQ(OdUnitsFormatter::formatL(-0.0001, 2, 2, 0, 0, nullptr, nullptr, false), OdString(OD_T("-0.00")));

  // A locale with ',' as decimal separator changes nothing.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The pointer from setlocale may be overwritten by the next call to it, so the name is copied
  // before the locale is changed.
  const std::string saved = old ? old : "C";
  const QLocale oldQt;
  QLocale::setDefault(QLocale(QLocale::German));
  // Where this locale is not installed the call changes nothing, and the Qt default set above is
  // then the one under test.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(OdUnitsFormatter::formatL(15.5, 2, 2, 0, 0), OdString(OD_T("15.50")));
  EXPECT_DOUBLE_EQ(OdUnitsFormatter::unformatL(OD_T("15.5")), 15.5);
  EXPECT_EQ(OdUnitsFormatter::formatA(kPi / 4, 0, 1, 0, 0), OdString(OD_T("45.0")));
  // Both locales belong to the whole process, so they are put back for the tests that run after
  // this one.
  std::setlocale(LC_NUMERIC, saved.c_str());
  QLocale::setDefault(oldQt);
}

TEST(OdUnitsFormatterTest, UnformatLinear)
{
  // The reader is not told the format and has to recognise it from the text. A hyphen between the
  // parts joins them and does not subtract: 15-1/2 is 15.5. A leading minus covers the whole
  // length, so -1'-3" is -(12 + 3) = -15.
  struct Case
  {
    const OdChar* text;
    double value;
  } cases[] = {{OD_T("15.5"), 15.5},        {OD_T("1.55E+01"), 15.5},  {OD_T("1'-3 1/2\""), 15.5},
               {OD_T("1'3-1/2\""), 15.5},   {OD_T("15 1/2"), 15.5},    {OD_T("15-1/2"), 15.5},
               {OD_T("3/4"), 0.75},         {OD_T("1'"), 12.0},        {OD_T("6\""), 6.0},
               {OD_T("-1'-3\""), -15.0},    {OD_T("  2.5  "), 2.5},    {OD_T("1'-3.5\""), 15.5},
               {OD_T("0'-0 1/2\""), 0.5},   {OD_T("+4"), 4.0},         {OD_T(".5"), 0.5}};
  for (const Case& c : cases)
    EXPECT_NEAR(OdUnitsFormatter::unformatL(c.text), c.value, 1e-12) << OdString(c.text).toUtf8();

  // Besides empty text and words, this covers a zero denominator, doubled marks and signs, a
  // second decimal point, and a unit the reader does not know.
  for (const OdChar* bad : {OD_T(""), OD_T("abc"), OD_T("1/0"), OD_T("1''"), OD_T("--1"), OD_T("1.2.3"),
                            OD_T("1'-x\""), OD_T("5 m")})
    EXPECT_THROW(OdUnitsFormatter::unformatL(bad), OdError) << OdString(bad).toUtf8();

  // What is formatted reads back (to the precision written).
  for (int lunits = 1; lunits <= 5; ++lunits)
    for (double v : {0.0, 0.5, 15.5, 123.25, -40.75})
    {
      // The odd formats are written with unit mode 1 and the even ones with 0, so both ways of
      // joining the parts are read back. The values are quarters that four decimals or sixteenths
      // hold exactly, which is why the tolerance can be this small.
      const OdString text = OdUnitsFormatter::formatL(v, lunits, 4, 0, lunits % 2);
      EXPECT_NEAR(OdUnitsFormatter::unformatL(text), v, 1e-9) << text.toUtf8();
    }
}

TEST(OdUnitsFormatterTest, FormatAngle)
{
  // This is 45 degrees 30 minutes 15 seconds. Its parts end at different precisions, so each cut
  // shows.
  const double dms = (45.0 + 30.0 / 60.0 + 15.0 / 3600.0) * kDeg;
  // Angles are first brought into one turn, so -90 degrees prints as 270.0. A value just below a
  // full turn rounds up to 360 and must then print as zero. Without minutes, 45d30'15" rounds to
  // 46d. Bearings count from north or south towards east or west: 60 degrees is 90 - 60 = 30 from
  // north, and a direction on an axis is its letter alone.
  struct Case
  {
    double value;
    int aUnits, precision, dimazin;
    const OdChar* text;
  } cases[] = {
    {kPi / 4, 0, 4, 0, OD_T("45.0000")},   {kPi / 4, 0, 0, 0, OD_T("45")},
    {kPi / 4, 0, 4, 2, OD_T("45")},        {-kPi / 2, 0, 1, 0, OD_T("270.0")},
    {2 * kPi - 1e-9, 0, 4, 0, OD_T("0.0000")},
    {dms, 1, 4, 0, OD_T("45d30'15\"")},    {dms, 1, 2, 0, OD_T("45d30'")},
    {dms, 1, 0, 0, OD_T("46d")},           {dms, 1, 6, 0, OD_T("45d30'15.00\"")},
    {kPi / 4, 2, 4, 0, OD_T("50.0000g")},  {kPi / 4, 3, 4, 0, OD_T("0.7854r")},
    {0.5, 3, 4, 1, OD_T(".5000r")},
    {kPi / 4, 4, 0, 0, OD_T("N 45d E")},   {3 * kPi / 4, 4, 0, 0, OD_T("N 45d W")},
    {5 * kPi / 4, 4, 0, 0, OD_T("S 45d W")}, {7 * kPi / 4, 4, 0, 0, OD_T("S 45d E")},
    {kPi / 2, 4, 0, 0, OD_T("N")},         {0.0, 4, 4, 0, OD_T("E")},
    {kPi, 4, 0, 0, OD_T("W")},             {3 * kPi / 2, 4, 0, 0, OD_T("S")},
    {60 * kDeg, 4, 2, 0, OD_T("N 30d0' E")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OdUnitsFormatter::formatA(c.value, c.aUnits, c.precision, c.dimazin, 0), OdString(c.text))
        << "aunits " << c.aUnits << " prec " << c.precision << " value " << c.value;
}

TEST(OdUnitsFormatterTest, UnformatAngle)
{
  // A number without a unit is in degrees, and minutes may lack their mark. Bearings are turned
  // back into angles from east: S 45d E is 270 + 45 = 315, and n 30d0' w is 90 + 30 = 120. Unlike
  // formatting, reading keeps the sign, so -90 stays -90.
  struct Case
  {
    const OdChar* text;
    double degrees;
  } cases[] = {{OD_T("45"), 45.0},          {OD_T("45.5"), 45.5},       {OD_T("45d30'15\""), 45.5041666666667},
               {OD_T("45\u00B0"), 45.0},    {OD_T("45d30"), 45.5},      {OD_T("50g"), 45.0},
               {OD_T("0.78539816339745r"), 45.0}, {OD_T("N 45d E"), 45.0}, {OD_T("S 45d E"), 315.0},
               {OD_T("n 30d0' w"), 120.0},  {OD_T("N"), 90.0},          {OD_T("E"), 0.0},
               {OD_T("W"), 180.0},          {OD_T("-90"), -90.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(OdUnitsFormatter::unformatA(c.text), c.degrees * kDeg, 1e-9) << OdString(c.text).toUtf8();
  // The angle of a bearing must lie within its quadrant, so 100 degrees is refused, and a unit
  // letter without a number is no angle.
  for (const OdChar* bad : {OD_T(""), OD_T("N 100d E"), OD_T("x"), OD_T("45dd"), OD_T("g")})
    EXPECT_THROW(OdUnitsFormatter::unformatA(bad), OdError) << OdString(bad).toUtf8();
}

TEST(OdUnitsFormatterTest, AreasAndUnitNames)
{
  // 225 square inches divided by 144 are 1.5625 square feet. The precision of 2 applies to the
  // inches; the feet show four decimals.
  EXPECT_EQ(OdUnitsFormatter::formatArea(225.0, 4, 2, 0, 0), OdString(OD_T("225.00 sq in (1.5625 sq ft)")));
  EXPECT_EQ(OdUnitsFormatter::formatArea(12.5, 2, 2, 0, 0), OdString(OD_T("12.50")));

  EXPECT_EQ(OdUnitsFormatter::unitsName(OdDb::kUnitsMillimeters), OdString(OD_T("Millimeters")));
  EXPECT_EQ(OdUnitsFormatter::unitsAbbreviation(OdDb::kUnitsMillimeters), OdString(OD_T("mm")));
  EXPECT_EQ(OdUnitsFormatter::unitsAbbreviation(OdDb::kUnitsFeet), OdString(OD_T("ft")));
  // A number outside the enumeration gives an empty name instead of an error.
  EXPECT_TRUE(OdUnitsFormatter::unitsName(static_cast<OdDb::UnitsValue>(99)).isEmpty());
  struct Case
  {
    const OdChar* text;
    OdDb::UnitsValue units;
  } cases[] = {{OD_T("mm"), OdDb::kUnitsMillimeters}, {OD_T("MILLIMETERS"), OdDb::kUnitsMillimeters},
               {OD_T("m"), OdDb::kUnitsMeters},       {OD_T("Ft"), OdDb::kUnitsFeet},
               {OD_T("km"), OdDb::kUnitsKilometers},  {OD_T("Inches"), OdDb::kUnitsInches}};
  for (const Case& c : cases)
  {
    // Starting from undefined makes sure that a match really writes the result. Full names and
    // abbreviations are both accepted, in either case.
    OdDb::UnitsValue u = OdDb::kUnitsUndefined;
    EXPECT_TRUE(OdUnitsFormatter::unitsFromName(c.text, u)) << OdString(c.text).toUtf8();
    EXPECT_EQ(u, c.units);
  }
  OdDb::UnitsValue u;
  EXPECT_FALSE(OdUnitsFormatter::unitsFromName(OD_T("furlongs"), u));
  EXPECT_DOUBLE_EQ(oddbGetUnitsConversion(OdDb::kUnitsInches, OdDb::kUnitsMillimeters), 25.4);
  EXPECT_DOUBLE_EQ(oddbGetUnitsConversion(OdDb::kUnitsMeters, OdDb::kUnitsCentimeters), 100.0);
  // Undefined units convert with factor 1, so lengths pass through unchanged.
  EXPECT_DOUBLE_EQ(oddbGetUnitsConversion(OdDb::kUnitsUndefined, OdDb::kUnitsMeters), 1.0);
}

TEST(OdUnitsFormatterToolTest, ToInt)
{
  EXPECT_EQ(OdUnitsFormatterTool::toInt(OD_T("42")), 42);
  EXPECT_EQ(OdUnitsFormatterTool::toInt(OD_T(" -7 ")), -7);
  EXPECT_EQ(OdUnitsFormatterTool::toInt(OD_T("2147483647")), 2147483647);
  // 3000000000 is a well-formed number but exceeds 2147483647, and must be refused rather than
  // wrapped. A fraction is refused too, not cut to 4.
  for (const OdChar* bad : {OD_T(""), OD_T("abc"), OD_T("4.5"), OD_T("3000000000"), OD_T("-")})
    EXPECT_THROW(OdUnitsFormatterTool::toInt(bad), OdError) << OdString(bad).toUtf8();
  // The two further arguments are the allowed range, here 0 to 3.
  EXPECT_THROW(OdUnitsFormatterTool::toInt(OD_T("5"), 0, 3), OdError);
  EXPECT_DOUBLE_EQ(OdUnitsFormatterTool::toDouble(OD_T("2.25")), 2.25);
  EXPECT_THROW(OdUnitsFormatterTool::toDouble(OD_T("2.2.5")), OdError);
}

TEST(OdDbUnitsFormatterTest, UsesItsSettings)
{
  OdDbUnitsSettings s;
  s.lUnits = OdUnitsFormatter::kArchitectural;
  // In the architectural format this means sixteenths of an inch, not four decimals.
  s.luPrec = 4;
  s.aUnits = OdUnitsFormatter::kGrads;
  s.auPrec = 1;
  OdDbUnitsFormatterPtr pFmt = OdDbUnitsFormatter::createObject(s);
  EXPECT_EQ(pFmt->formatLinear(15.5), OdString(OD_T("1'-3 1/2\"")));
  EXPECT_EQ(pFmt->formatAngle(kPi / 2), OdString(OD_T("100.0g")));
  EXPECT_DOUBLE_EQ(pFmt->unformatLinear(OD_T("2'")), 24.0);
  EXPECT_NEAR(pFmt->unformatAngle(OD_T("100g")), kPi / 2, 1e-12);
  s.lUnits = OdUnitsFormatter::kDecimal;
  s.luPrec = 2;
  s.dimzin = 8;
  pFmt->setSettings(s);
  // Two decimals would give 15.50; dimzin 8 then drops the trailing zero, so the result depends on
  // all three changed settings.
  EXPECT_EQ(pFmt->formatL(15.5), OdString(OD_T("15.5")));
}

} // namespace
