// The unit transform of entities: conversions between drawing units, the
// unit helpers, precision texts and the transform's filing.
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbDatabase.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// An application that can answer another unit than the drawing's INSUNITS,
// to show where the transform asks.
class UnitsApplication : public kvnTestApplication
{
public:
  // The service is provided once the base constructor has run, so questions about drawing units
  // that go through the application reach the Units struct below.
  UnitsApplication(int& argc, char** argv) : kvnTestApplication(argc, argv)
  {
    provideService<IkvnDrawingUnits>(std::make_unique<Units>(*this));
  }
  // Static, so that a test can set it without access to the application object. It is shared by
  // the whole program, so a test that changes it must put -1 back or later tests will see the
  // wrong unit.
  static int s_answer;  // < 0: the drawing's own unit

private:
  struct Units : kvnTestDrawingUnits
  {
    using kvnTestDrawingUnits::kvnTestDrawingUnits;
    // The sentinel is negative because 0 is itself a valid answer, the undefined unit.
    OdDb::UnitsValue drawingUnits(OdDbDatabase* pDb) const override
    {
      return s_answer < 0 ? kvnTestDrawingUnits::drawingUnits(pDb) : static_cast<OdDb::UnitsValue>(s_answer);
    }
  };
};
int UnitsApplication::s_answer = -1;

using Units = OdDb::UnitsValue;
using Transform = kvnFieldEntityUnitTransform;

std::string utf8(const OdString& text) { return text.toUtf8(); }

class kvnFieldEntityUnitTransformTest : public ::testing::Test
{
protected:
  void SetUp() override { m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric); }
  void TearDown() override { m_pDb = nullptr; }

  // Sets the unit on the fixture's one drawing and returns that same drawing. A second call
  // therefore changes the unit for everyone who still holds the pointer, and several tests use
  // this to simulate a unit change.
  OdDbDatabase* db(Units units)
  {
    m_pDb->setINSUNITS(units);
    return m_pDb.get();
  }

  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
};

// The tolerance grows with the expected value: 1000 may be off by about 1e-6. The small constant
// keeps it above zero when the expected value is 0 or tiny.
void expectNear(double actual, double expected, const std::string& what)
{
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-9 + 1e-15) << what;
}

// The area factor is not passed in because it is the square of the display base factor, not of the
// distance factor. For metres to millimetres the distance factor is 1000, but the area factor is
// 0.001 squared, which is 1e-6.
void expectFactors(const Transform& t, double distance, double weight, double areaDensity, double displayBase,
                   const std::string& what)
{
  expectNear(t.distanceFactor(), distance, what + " distance");
  expectNear(t.weightFactor(), weight, what + " weight");
  expectNear(t.areaDensityFactor(), areaDensity, what + " area density");
  expectNear(t.displayBaseFactor(), displayBase, what + " display base");
  expectNear(t.areaFactor(), displayBase * displayBase, what + " area");
}

TEST_F(kvnFieldEntityUnitTransformTest, ConvertsBetweenUnitsBothWays)
{
  struct Case
  {
    Units from;
    Units to;
    double distance;
    double weight;
    double areaDensity;
    double displayBase;
  };
  // The distance factor is the target's units per metre divided by the source's: inches to feet
  // gives 3.28084 / 39.37008, one twelfth. The display base factor depends on the target alone and
  // leads to metres or feet: 0.001 for millimetres, 3.28084 / 39.37008 for inches. Weight and area
  // density factors differ from 1 only when one unit is metric and the other is not.
  const Case cases[] = {
    {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters, 1000.0, 1.0, 1.0, 0.001},
    {OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 0.001, 1.0, 1.0, 1.0},
    {OdDb::kUnitsMeters, OdDb::kUnitsInches, 39.37008, 2.20462, 0.2048161283689181, 3.28084 / 39.37008},
    {OdDb::kUnitsInches, OdDb::kUnitsMeters, 1.0 / 39.37008, 0.453592, 4.882428, 1.0},
    {OdDb::kUnitsFeet, OdDb::kUnitsMillimeters, 1000.0 / 3.28084, 0.453592, 4.882428, 0.001},
    {OdDb::kUnitsMillimeters, OdDb::kUnitsFeet, 3.28084 / 1000.0, 2.20462, 0.2048161283689181, 1.0},
    {OdDb::kUnitsInches, OdDb::kUnitsFeet, 3.28084 / 39.37008, 1.0, 1.0, 1.0},
    {OdDb::kUnitsCentimeters, OdDb::kUnitsKilometers, 0.00001, 1.0, 1.0, 1000.0},
    {OdDb::kUnitsYards, OdDb::kUnitsInches, 39.37008 / 1.093613, 1.0, 1.0, 3.28084 / 39.37008},
    // Undefined units are not metric: the weights cross systems.
    {OdDb::kUnitsUndefined, OdDb::kUnitsMeters, 1.0, 0.453592, 4.882428, 1.0},
    // Decimetres count as non-metric units of factor 1.
    {OdDb::kUnitsMeters, OdDb::kUnitsDecimeters, 1.0, 2.20462, 0.2048161283689181, 3.28084},
  };
  for (const Case& c : cases)
  {
    const std::string what = std::to_string(c.from) + "->" + std::to_string(c.to);
    Transform t;
    // The drawing supplies the unit converted to, and the second argument the unit converted from.
    t.initConvertFrom(db(c.to), c.from);
    EXPECT_EQ(t.getLastUnit(), c.to) << what;
    expectFactors(t, c.distance, c.weight, c.areaDensity, c.displayBase, what);

    EXPECT_DOUBLE_EQ(t.convertDistance(2.0), 2.0 * t.distanceFactor()) << what;
    EXPECT_DOUBLE_EQ(t.convertWeight(3.0), 3.0 * t.weightFactor()) << what;
    EXPECT_DOUBLE_EQ(t.convertAreaDensity(5.0), 5.0 * t.areaDensityFactor()) << what;
    EXPECT_DOUBLE_EQ(t.convertArea(7.0), 7.0 * t.areaFactor()) << what;
    // Density is divided by the square of the distance factor, while the volume below is
    // multiplied by its cube. From metres to millimetres, 11 becomes 11 / 1,000,000.
    EXPECT_DOUBLE_EQ(t.convertDensity(11.0), 11.0 / (t.distanceFactor() * t.distanceFactor())) << what;
    expectNear(t.convertVolume(13.0), 13.0 * std::pow(t.distanceFactor(), 3), what + " volume");

    // A length converted there and back is the same length.
    const double there = t.convertDistance(1234.5);
    Transform back;
    // This call switches the shared drawing to the source unit. The first transform is still used
    // a few lines down, which works because it keeps its factors and does not ask the drawing
    // again.
    back.initConvertFrom(db(c.from), c.to);
    expectNear(back.convertDistance(there), 1234.5, what + " back");
    // The two weight constants are reciprocal to about six digits.
    EXPECT_NEAR(back.convertWeight(t.convertWeight(80.0)), 80.0, 80.0 * 1e-5) << what;
  }
}

// A unit number from a settings file that names no unit converts nothing;
// a known one converts as initConvertFrom does.
TEST_F(kvnFieldEntityUnitTransformTest, StoredUnitOutsideThePlatformsConvertsNothing)
{
  struct Case
  {
    int stored;
    double distance;
    double weight;
  };
  // The unit is passed as a plain int, since a stored number may lie outside the enumeration. The
  // rows try a negative number, the first one past the maximum, one well beyond it and the largest
  // int.
  const Case cases[] = {
    {int(OdDb::kUnitsMeters), 1000.0, 1.0},
    {int(OdDb::kUnitsFeet), 1000.0 / 3.28084, 0.453592},
    {-1, 1.0, 1.0},
    {int(OdDb::kUnitsMax) + 1, 1.0, 1.0},
    {93, 1.0, 1.0},
    {std::numeric_limits<int>::max(), 1.0, 1.0},
  };
  for (const Case& c : cases)
  {
    Transform t;
    t.initConvertFromStored(db(OdDb::kUnitsMillimeters), c.stored);
    // Even when the stored number is refused, the transform takes on the drawing's unit, so later
    // unit changes are measured from there.
    EXPECT_EQ(t.getLastUnit(), OdDb::kUnitsMillimeters) << c.stored;
    expectNear(t.distanceFactor(), c.distance, std::to_string(c.stored) + " distance");
    expectNear(t.weightFactor(), c.weight, std::to_string(c.stored) + " weight");
  }
}

// The steps build on each other: every call compares the drawing with the unit left by the call
// before, so their order matters.
TEST_F(kvnFieldEntityUnitTransformTest, UnitChangeFollowsInsunits)
{
  Transform t;
  // A new transform starts in inches with all factors at 1, before it has seen any drawing.
  EXPECT_EQ(t.getLastUnit(), OdDb::kUnitsInches);
  expectFactors(t, 1.0, 1.0, 1.0, 1.0, "constructed");

  // Reset adopts the drawing's unit as the starting point, so asking straight afterwards reports
  // no change.
  t.Reset(db(OdDb::kUnitsMeters));
  EXPECT_EQ(t.getLastUnit(), OdDb::kUnitsMeters);
  EXPECT_FALSE(t.ODAUnitChanged(m_pDb.get()));

  // Metres to feet: a cross-system change.
  EXPECT_TRUE(t.ODAUnitChanged(db(OdDb::kUnitsFeet)));
  EXPECT_EQ(t.getLastUnit(), OdDb::kUnitsFeet);
  expectFactors(t, 3.28084, 2.20462, 0.2048161283689181, 1.0, "m->ft");
  EXPECT_NEAR(t.convertDistance(10.0), 32.8084, 1e-9);

  // No change: distance and weight factors reset, the others kept.
  EXPECT_FALSE(t.ODAUnitChanged(m_pDb.get()));
  // The area density factor 0.2048161283689181 is left over from the metres to feet step, although
  // this call found nothing to convert.
  expectFactors(t, 1.0, 1.0, 0.2048161283689181, 1.0, "unchanged");

  // Feet to inches stays in one system.
  EXPECT_TRUE(t.ODAUnitChanged(db(OdDb::kUnitsInches)));
  // 39.37008 / 3.28084 is 12, and the display base factor is its inverse because inches are shown
  // in feet. A real change also sets the area density factor anew, here to 1.
  expectFactors(t, 12.0, 1.0, 1.0, 1.0 / 12.0, "ft->in");

  // Without a drawing the unit is metres.
  t.Reset(nullptr);
  EXPECT_EQ(t.getLastUnit(), OdDb::kUnitsMeters);
  EXPECT_EQ(kvnDrawingUnit(nullptr), OdDb::kUnitsMeters);
  EXPECT_TRUE(t.ODAUnitChanged(db(OdDb::kUnitsCentimeters)));
  expectNear(t.distanceFactor(), 100.0, "m->cm");

  // Copies carry the whole state.
  Transform copy;
  copy = t;
  EXPECT_EQ(copy.getLastUnit(), OdDb::kUnitsCentimeters);
  expectFactors(copy, t.distanceFactor(), t.weightFactor(), t.areaDensityFactor(), t.displayBaseFactor(), "copy");
}

TEST_F(kvnFieldEntityUnitTransformTest, UnitsComeFromTheApplication)
{
  // The drawing says metres while the application answers feet, so each result below shows which
  // of the two was asked.
  db(OdDb::kUnitsMeters);
  UnitsApplication::s_answer = OdDb::kUnitsFeet;
  Transform t;
  t.Reset(m_pDb.get());
  const bool metric = Transform::isDecimalUnit(m_pDb.get());
  const OdString suffix = Transform::getDistanceSuffix(m_pDb.get(), 0x24);
  // The answer is restored before the expectations, which work on results already stored. The last
  // check then sees the drawing's own metres as a change from feet, with a factor of 1 / 3.28084.
  UnitsApplication::s_answer = -1;
  EXPECT_EQ(t.getLastUnit(), OdDb::kUnitsFeet);
  EXPECT_FALSE(metric);
  EXPECT_EQ(utf8(suffix), "ft");
  EXPECT_TRUE(t.ODAUnitChanged(m_pDb.get()));
  expectNear(t.distanceFactor(), 1.0 / 3.28084, "ft->m");
}

TEST_F(kvnFieldEntityUnitTransformTest, UnitTableAndMetricTest)
{
  struct Case
  {
    int units;
    double perMetre;
    bool metric;
  };
  // The units are given as raw numbers so that -1 can be listed as well. Units without a factor of
  // their own, among them miles (3) and decimetres (14), count as 1 per metre and as not metric.
  const Case cases[] = {{1, 39.37008, false}, {2, 3.28084, false}, {4, 1000.0, true}, {5, 100.0, true},
                        {6, 1.0, true},       {7, 0.001, true},    {10, 1.093613, false}, {0, 1.0, false},
                        {3, 1.0, false},      {8, 1.0, false},     {9, 1.0, false},       {14, 1.0, false},
                        {24, 1.0, false},     {-1, 1.0, false}};
  for (const Case& c : cases)
  {
    const Units units = static_cast<Units>(c.units);
    EXPECT_DOUBLE_EQ(Transform::getAbsoluteValue(units), c.perMetre) << c.units;
    EXPECT_EQ(Transform::isDecimalUnit(units), c.metric) << c.units;
  }
  // The cast selects the overload that takes a drawing. A null drawing counts as metres and is
  // therefore metric.
  EXPECT_TRUE(Transform::isDecimalUnit(static_cast<OdDbDatabase*>(nullptr)));
  EXPECT_FALSE(Transform::isDecimalUnit(db(OdDb::kUnitsYards)));
  // The distance is given in metres and returned in drawing units, so 2.5 becomes 2500 in a
  // millimetre drawing and stays 2.5 without one.
  EXPECT_DOUBLE_EQ(Transform::getDefaultDistance(db(OdDb::kUnitsMillimeters), 2.5), 2500.0);
  EXPECT_DOUBLE_EQ(Transform::getDefaultDistance(nullptr, 2.5), 2.5);
}

TEST_F(kvnFieldEntityUnitTransformTest, DisplayConversionAndSuffixes)
{
  struct Case
  {
    Units units;
    int mask;
    double x;
    double shown;
    const char* suffix;
  };
  // The mask lists the units allowed for display, with separate bits for metric and other
  // drawings. When several bits of a group are set, the rows expect the larger unit: 0x0C in
  // metres gives km, and 0x70 in feet gives yards. With no bit of its group set, the value stays
  // as it is and keeps the drawing's own suffix. An undefined unit counts as one per metre, so 5
  // shown in feet is 16.4042.
  const Case cases[] = {
    {OdDb::kUnitsMillimeters, 0x24, 2500.0, 2.5, "m"},
    {OdDb::kUnitsFeet, 0x24, 2500.0, 2500.0, "ft"},
    {OdDb::kUnitsInches, 0x24, 120.0, 10.0, "ft"},
    {OdDb::kUnitsMeters, 0x0C, 2500.0, 2.5, "km"},
    {OdDb::kUnitsMeters, 0x03, 2.5, 250.0, "cm"},
    {OdDb::kUnitsMeters, 0x02, 2.5, 2500.0, "mm"},
    {OdDb::kUnitsCentimeters, 0x70, 250.0, 250.0, "cm"},  // the other group's bits are ignored
    {OdDb::kUnitsFeet, 0x70, 3.0, 1.0, "ya"},
    {OdDb::kUnitsFeet, 0x10, 2.0, 24.0, "in"},
    {OdDb::kUnitsFeet, 0x4, 2.0, 2.0, "ft"},
    {OdDb::kUnitsUndefined, 0x4, 5.0, 5.0, ""},
    {OdDb::kUnitsUndefined, 0x24, 5.0, 5.0 * 3.28084, "ft"},
    {OdDb::kUnitsMiles, 0x0, 5.0, 5.0, ""},
  };
  for (const Case& c : cases)
  {
    OdDbDatabase* pDb = db(c.units);
    const std::string what = std::to_string(c.units) + " mask " + std::to_string(c.mask);
    EXPECT_NEAR(Transform::fixDistance(pDb, c.x, c.mask), c.shown, 1e-6 * c.shown) << what;
    EXPECT_EQ(utf8(Transform::getDistanceSuffix(pDb, c.mask)), c.suffix) << what;
  }
  EXPECT_EQ(utf8(Transform::getDistanceSuffix(nullptr, 0x24)), "m");
}

TEST_F(kvnFieldEntityUnitTransformTest, AreaVolumeWeightSuffixes)
{
  struct Case
  {
    Units units;
    const char* area;
    const char* volume;
    const char* baseArea;
    const char* weight;
    const char* areaDensity;
  };
  const Case cases[] = {
    {OdDb::kUnitsInches, "in\u00b2", "in\u00b3", "ft\u00b2", "lb", "lb/ft\u00b2"},
    {OdDb::kUnitsFeet, "ft\u00b2", "ft\u00b3", "ft\u00b2", "lb", "lb/ft\u00b2"},
    {OdDb::kUnitsMillimeters, "mm\u00b2", "mm\u00b3", "m\u00b2", "kg", "kg/m\u00b2"},
    {OdDb::kUnitsCentimeters, "cm\u00b2", "cm\u00b3", "m\u00b2", "kg", "kg/m\u00b2"},
    {OdDb::kUnitsMeters, "m\u00b2", "m\u00b3", "m\u00b2", "kg", "kg/m\u00b2"},
    {OdDb::kUnitsKilometers, "km\u00b2", "km\u00b3", "m\u00b2", "kg", "kg/m\u00b2"},
    {OdDb::kUnitsYards, "ya\u00b2", "ya\u00b3", "ft\u00b2", "lb", "lb/ft\u00b2"},
    {OdDb::kUnitsDecimeters, "", "", "ft\u00b2", "lb", "lb/ft\u00b2"},
    {OdDb::kUnitsUndefined, "", "", "ft\u00b2", "lb", "lb/ft\u00b2"},
  };
  for (const Case& c : cases)
  {
    OdDbDatabase* pDb = db(c.units);
    const std::string what = std::to_string(c.units);
    EXPECT_EQ(utf8(Transform::getAreaSuffix(pDb, false)), c.area) << what;
    EXPECT_EQ(utf8(Transform::getVolumSuffix(pDb, false)), c.volume) << what;
    EXPECT_EQ(utf8(Transform::getAreaSuffix(pDb, true)), c.baseArea) << what;
    std::string baseVolume = c.baseArea;
    // The base volume is the base area text with the square sign exchanged for the cube sign. The
    // length is measured on the string because the sign takes more than one byte in UTF-8. Each
    // row's base area must contain the sign, or replace would throw.
    baseVolume.replace(baseVolume.find("\u00b2"), std::string("\u00b2").size(), "\u00b3");
    EXPECT_EQ(utf8(Transform::getVolumSuffix(pDb, true)), baseVolume) << what;
    EXPECT_EQ(utf8(Transform::getWeightSuffix(pDb)), c.weight) << what;
    EXPECT_EQ(utf8(Transform::getAreaDensitySuffix(pDb)), c.areaDensity) << what;
  }

  // Square drawing units into square metres or square feet.
  EXPECT_NEAR(Transform::fixArea(db(OdDb::kUnitsMillimeters), 2.0e6), 2.0, 1e-12);
  // A square foot has 144 square inches, so the result is 1.
  EXPECT_NEAR(Transform::fixArea(db(OdDb::kUnitsInches), 144.0), 1.0, 1e-9);
  EXPECT_NEAR(Transform::fixArea(db(OdDb::kUnitsFeet), 5.0), 5.0, 1e-12);
  // The area density is scaled here by the same square factor as an area: 10,000 in a centimetre
  // drawing becomes 1.
  EXPECT_NEAR(Transform::fixAreaDensity(db(OdDb::kUnitsCentimeters), 1.0e4), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(Transform::fixArea(nullptr, 3.0), 3.0);
}

TEST_F(kvnFieldEntityUnitTransformTest, ClampsDistancesGivenInMetres)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case
  {
    Units units;
    double value;
    double minMetres;
    double maxMetres;
    double expected;
  };
  // The limits are in metres and the value in drawing units, so 0.05 and 10 become 50 and 10000 in
  // millimetres. With the limits swapped, 10 is first raised to 10000 and then lowered to 50.
  // Miles count as 1 per metre, so 0.1 is raised to the plain lower limit of 1.
  const Case cases[] = {
    {OdDb::kUnitsMillimeters, 10.0, 0.05, 10.0, 50.0},
    {OdDb::kUnitsMillimeters, 20000.0, 0.05, 10.0, 10000.0},
    {OdDb::kUnitsMillimeters, 700.0, 0.05, 10.0, 700.0},
    {OdDb::kUnitsMillimeters, 10.0, 10.0, 0.05, 50.0},  // the upper limit is applied last
    {OdDb::kUnitsMillimeters, 20000.0, 10.0, 0.05, 50.0},
    {OdDb::kUnitsFeet, 0.1, 1.0, 2.0, 3.28084},
    {OdDb::kUnitsMiles, 0.1, 1.0, 2.0, 1.0},
  };
  for (const Case& c : cases)
  {
    // The overload for a drawing and the one for a bare unit must agree, so each case runs through
    // both.
    double byDb = c.value;
    Transform::ValidateDistance(db(c.units), byDb, c.minMetres, c.maxMetres);
    EXPECT_DOUBLE_EQ(byDb, c.expected) << c.units << " " << c.value;
    double byUnit = c.value;
    Transform::ValidateDistance(c.units, byUnit, c.minMetres, c.maxMetres);
    EXPECT_DOUBLE_EQ(byUnit, c.expected) << c.units << " " << c.value;
  }
  // A NaN compares false with both limits, so clamping leaves it as it was; a caller cannot rely
  // on this function to catch one.
  double notANumber = nan;
  Transform::ValidateDistance(OdDb::kUnitsMeters, notANumber, 1.0, 2.0);
  EXPECT_TRUE(std::isnan(notANumber));
  // Without a drawing the limits apply as metres, and 5 is cut to the upper limit of 2.
  double withoutDb = 5.0;
  Transform::ValidateDistance(static_cast<OdDbDatabase*>(nullptr), withoutDb, 1.0, 2.0);
  EXPECT_DOUBLE_EQ(withoutDb, 2.0);
}

// Needs no drawing, since the precision texts depend only on the number of the linear format.
// Formats 2 to 5 have nine texts each, for precisions 0 to 8; 1 and 6 have none.
TEST(kvnFieldEntityUnitTransform, PrecisionTexts)
{
  const QStringList architectural = Transform::getPrecisionList(4);
  EXPECT_EQ(architectural,
            QStringList({"0' -0''", "0' -0 1/2''", "0' -0 1/4''", "0' -0 1/8''", "0' -0 1/16''", "0' -0 1/32''",
                         "0' -0 1/64''", "0' -0 1/128''", "0' -0 1/256''"}));
  EXPECT_TRUE(Transform::getPrecisionList(1).isEmpty());
  EXPECT_TRUE(Transform::getPrecisionList(6).isEmpty());
  EXPECT_EQ(Transform::getPrecisionList(2).size(), 9);
  EXPECT_EQ(Transform::getPrecisionList(2).last(), QStringLiteral("0.00000000"));

  OdArray<OdString> list;
  list.append(OdString(OD_T("kept")));
  // The texts are appended to whatever the list already holds: one kept entry plus nine makes ten.
  // A format without texts, tried below, adds nothing.
  Transform::addPrecisionList(5, list);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(utf8(list[0]), "kept");
  EXPECT_EQ(utf8(list[1]), "0");
  EXPECT_EQ(utf8(list[9]), "0 1/256");
  Transform::addPrecisionList(1, list);
  EXPECT_EQ(list.size(), 10u);

  EXPECT_EQ(Transform::findPrecisionElement(OdString(OD_T("0"))), 0);
  // The search runs through the four lists in turn, nine texts each, and returns the first match.
  // Formats 3 and 4 both begin with this text, so the result is 9, the start of the second list,
  // and not 18. The last text of the fourth list is at 3 * 9 + 8 = 35.
  EXPECT_EQ(Transform::findPrecisionElement(OdString(OD_T("0' -0''"))), 9);
  EXPECT_EQ(Transform::findPrecisionElement(OdString(OD_T("0 1/256"))), 35);
  // Only an exact text matches; the trailing space is enough to miss.
  EXPECT_EQ(Transform::findPrecisionElement(OdString(OD_T("0.0 "))), -1);
  // The precision is the position within the text's own list: 1/16 comes after 0, 1/2, 1/4 and
  // 1/8, so it is 4.
  EXPECT_EQ(Transform::getPrecisionFromString(OdString(OD_T("0' -0 1/16''"))), 4);
  EXPECT_EQ(Transform::getPrecisionFromString(OdString(OD_T("0' -0.000''"))), 3);
  // An unknown text gives 0, which a caller cannot tell from a real precision of 0.
  // findPrecisionElement makes that distinction with -1.
  EXPECT_EQ(Transform::getPrecisionFromString(OdString(OD_T("not a format"))), 0);

  EXPECT_EQ(utf8(Transform::getPrecisionToString(5, 3)), "0 1/8");
  EXPECT_EQ(utf8(Transform::getPrecisionToString(3, 8)), "0' -0.00000000''");
  EXPECT_EQ(utf8(Transform::getPrecisionToString(1, 2)), "");
  // Precisions run from 0 to 8, so 9 and -1 fall just outside at either end and give an empty
  // text.
  EXPECT_EQ(utf8(Transform::getPrecisionToString(2, 9)), "");
  EXPECT_EQ(utf8(Transform::getPrecisionToString(2, -1)), "");
}

TEST_F(kvnFieldEntityUnitTransformTest, LinearFormatRestoresPrecision)
{
  m_pDb->setLUNITS(2);
  m_pDb->setLUPREC(2);
  // A precision of -1 means the drawing's own LUPREC, here two places. The other calls pass their
  // own precision, and LUPREC must read the same after each of them.
  EXPECT_EQ(utf8(Transform::linearFormat(m_pDb.get(), 2.4567, -1)), "2.46");
  EXPECT_EQ(m_pDb->getLUPREC(), 2);
  EXPECT_EQ(utf8(Transform::linearFormat(m_pDb.get(), 2.4567, 1)), "2.5");
  EXPECT_EQ(m_pDb->getLUPREC(), 2);
  EXPECT_EQ(utf8(Transform::linearFormat(m_pDb.get(), 2.4567, 3)), "2.457");
  EXPECT_EQ(m_pDb->getLUPREC(), 2);
  m_pDb->setLUPREC(4);
  m_pDb->setLUNITS(5);
  // Formatting at another precision writes nothing into the drawing's header.
  struct HeaderWatch : OdDbDatabaseReactor
  {
    int changes = 0;
    void headerSysVarChanged(const OdDbDatabase*, const OdString&) override { ++changes; }
  };
  // The reactor lives on the stack and must be removed before the function ends, or the drawing
  // would be left with a dangling pointer. Counting its calls also catches a value that is changed
  // and then put back, which reading LUPREC afterwards would miss.
  OdStaticRxObject<HeaderWatch> watch;
  m_pDb->addReactor(&watch);
  // In fractional format a precision of 3 means eighths, and 2.5 is written in lowest terms as 2
  // 1/2.
  EXPECT_EQ(utf8(Transform::linearFormat(m_pDb.get(), 2.5, 3)), "2 1/2");
  m_pDb->removeReactor(&watch);
  EXPECT_EQ(watch.changes, 0);
  EXPECT_EQ(m_pDb->getLUPREC(), 4);
  EXPECT_EQ(utf8(Transform::linearFormat(nullptr, 2.5, 3)), "");
}

// ---- filing

OdSmartPtr<OdDbTaggedFiler> newFiler(OdDbDatabase* pDb) { return OdDbTaggedFiler::create(OdDb::kFileFiler, pDb); }

// The comparison is exact, with no tolerance: filing must return the same doubles, and a refused
// record must leave the old ones untouched.
void expectSame(const Transform& a, const Transform& b)
{
  EXPECT_EQ(a.getLastUnit(), b.getLastUnit());
  EXPECT_EQ(a.distanceFactor(), b.distanceFactor());
  EXPECT_EQ(a.weightFactor(), b.weightFactor());
  EXPECT_EQ(a.areaDensityFactor(), b.areaDensityFactor());
  EXPECT_EQ(a.areaFactor(), b.areaFactor());
  EXPECT_EQ(a.displayBaseFactor(), b.displayBaseFactor());
}

TEST_F(kvnFieldEntityUnitTransformTest, FilingRoundTrip)
{
  Transform written;
  written.initConvertFrom(db(OdDb::kUnitsInches), OdDb::kUnitsMeters);
  OdSmartPtr<OdDbTaggedFiler> pFiler = newFiler(m_pDb.get());
  EXPECT_TRUE(written.dwgOutFields(pFiler.get()));
  // This value stands right behind the record. Reading 77 afterwards proves that dwgInFields
  // consumed exactly the fields that dwgOutFields wrote.
  pFiler->wrInt32(77);  // the owner's next field
  pFiler->rewind();

  Transform read;
  EXPECT_TRUE(read.dwgInFields(pFiler.get()));
  EXPECT_EQ(pFiler->filerStatus(), eOk);
  expectSame(read, written);
  EXPECT_EQ(pFiler->rdInt32(), 77);

  // The read state goes on from its unit: inches to millimetres.
  EXPECT_TRUE(read.ODAUnitChanged(db(OdDb::kUnitsMillimeters)));
  // The new factor starts from inches, the unit that came out of the filer: 1000 / 39.37008 is
  // about 25.4.
  expectNear(read.distanceFactor(), 1000.0 / 39.37008, "in->mm");
}

TEST_F(kvnFieldEntityUnitTransformTest, NegativeVersionReadsNothing)
{
  OdSmartPtr<OdDbTaggedFiler> pFiler = newFiler(m_pDb.get());
  // The version number comes first in the record. When it is negative, nothing more is read, the
  // call still succeeds, and the filer stands at the owner's next field.
  pFiler->wrInt32(-1);
  pFiler->wrInt32(77);
  pFiler->rewind();
  Transform t;
  // The transform is first given factors other than 1, so a reset to the constructed state would
  // not pass for an unchanged one.
  t.initConvertFrom(db(OdDb::kUnitsFeet), OdDb::kUnitsMeters);
  const Transform before = t;
  EXPECT_TRUE(t.dwgInFields(pFiler.get()));
  expectSame(t, before);
  EXPECT_EQ(pFiler->rdInt32(), 77);
}

TEST_F(kvnFieldEntityUnitTransformTest, DamagedRecordChangesNothing)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case
  {
    const char* what;
    std::function<void(OdDbDwgFiler*)> write;
  };
  // Builds a complete record in filing order: version, distance, weight, area density, area,
  // display base and unit. The area is derived from the display base, so an infinite display base
  // makes both infinite. The inner lambda captures by value because it runs after the parameters
  // are gone.
  auto record = [](double distance, double displayBase, OdInt32 units) {
    return [=](OdDbDwgFiler* f) {
      f->wrInt32(0);
      f->wrDouble(distance);
      f->wrDouble(1.0);
      f->wrDouble(1.0);
      f->wrDouble(displayBase * displayBase);
      f->wrDouble(displayBase);
      f->wrInt32(units);
    };
  };
  // The rows fail at different stages: the record ends too early, holds integers where doubles are
  // expected, or is complete but carries a value that is not finite or a unit number that does not
  // exist.
  const Case cases[] = {
    {"empty", [](OdDbDwgFiler*) {}},
    {"short", [](OdDbDwgFiler* f) {
       f->wrInt32(0);
       f->wrDouble(2.0);
       f->wrDouble(3.0);
     }},
    {"no unit", [](OdDbDwgFiler* f) {
       f->wrInt32(0);
       for (int i = 0; i < 5; ++i)
         f->wrDouble(2.0);
     }},
    {"other kinds", [](OdDbDwgFiler* f) {
       f->wrInt32(0);
       for (int i = 0; i < 6; ++i)
         f->wrInt32(4);
     }},
    {"not a number", record(nan, 1.0, 4)},
    {"infinite", record(2.0, inf, 4)},
    {"unit too large", record(2.0, 1.0, 99)},
    {"negative unit", record(2.0, 1.0, -3)},
  };
  for (const Case& c : cases)
  {
    OdSmartPtr<OdDbTaggedFiler> pFiler = newFiler(m_pDb.get());
    c.write(pFiler.get());
    pFiler->rewind();
    Transform t;
    t.initConvertFrom(db(OdDb::kUnitsFeet), OdDb::kUnitsMeters);
    const Transform before = t;
    // Starts as true so that only a real refusal can turn it false. A filer may report a bad read
    // by throwing OdError or through its status, and both count as a refusal here.
    bool result = true;
    try
    {
      result = t.dwgInFields(pFiler.get());
    }
    catch (const OdError&)
    {
      result = false;
    }
    EXPECT_FALSE(result) << c.what;
    // The filer must carry the error as well, so that the owner of the record also learns that
    // reading failed.
    EXPECT_NE(pFiler->filerStatus(), eOk) << c.what;
    // Even a record that breaks off after two good doubles must leave no trace, so values may be
    // taken over only once the whole record has passed.
    expectSame(t, before);
  }
}

}  // namespace

// The tests run under UnitsApplication and not the plain test application, because
// UnitsComeFromTheApplication needs its adjustable answer.
int main(int argc, char** argv) { return kvn::testing::runTestProgram<UnitsApplication>(argc, argv, true); }
