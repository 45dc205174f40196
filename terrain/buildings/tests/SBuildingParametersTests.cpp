// The building parameter record: its defaults, bounds and unit conversion in
// metre, millimetre and feet drawings.
#include "SBuildingParameters.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnModuleTest.h"

#include "OdDbDatabase.h"

#include <cmath>
#include <limits>

namespace {

// Runs each test between starting and stopping the platform. The tests hold drawings only as
// locals or temporaries, so these are released before TearDown stops it.
class BuildingParametersTest : public kvnModuleTest
{
protected:
  void SetUp() override { startPlatform(); }
  void TearDown() override { stopPlatform(); }

  static OdDbDatabasePtr drawing(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setINSUNITS(units);
    return pDb;
  }
};

// Feet per metre as the unit helpers count them.
const double kFeet = kvnFieldEntityUnitTransform::getAbsoluteValue(OdDb::kUnitsFeet);

TEST_F(BuildingParametersTest, DefaultsAreTheMetreLengthsInTheDrawingUnit)
{
  const struct { OdDb::UnitsValue units; double perMetre; } cases[] = {
    {OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}, {OdDb::kUnitsFeet, kFeet}};
  for (const auto& c : cases)
  {
    // The fields preset here differ from their defaults, so one that setDefaults skipped would
    // show: an Elevation left at 7.0 fails against 0.0, and the two pillar flags must be gone.
    SBuildingParameters p;
    p.PillarFlags.append(true);
    p.PillarFlags.append(false);
    p.Elevation = p.UnderGround = p.HorizontalOffset = 7.0;
    p.RoofType = Plane;
    p.WallType = WALL_TYPE_PILLAR;
    p.IsConstraint = p.CreateFloor = false;
    p.setDefaults(drawing(c.units));
    SCOPED_TRACE(int(c.units));
    EXPECT_NEAR(p.RoofHeight, 6.0 * c.perMetre, 1e-9);
    EXPECT_NEAR(p.RoofTickness, 0.1 * c.perMetre, 1e-9);
    EXPECT_NEAR(p.WallTickness, 0.3 * c.perMetre, 1e-9);
    EXPECT_NEAR(p.RoofOverhang, 1.0 * c.perMetre, 1e-9);
    EXPECT_NEAR(p.PlaneHeightBorder, 0.2 * c.perMetre, 1e-9);
    EXPECT_NEAR(p.PlaneBordertickness, 0.3 * c.perMetre, 1e-9);
    EXPECT_EQ(p.Elevation, 0.0);
    EXPECT_EQ(p.UnderGround, 0.0);
    EXPECT_EQ(p.HorizontalOffset, 0.0);
    // The slope is no length, so it is compared without perMetre and is the same number in all
    // three units.
    EXPECT_EQ(p.RoofSlopes, 0.5235987755982988);
    EXPECT_EQ(p.RoofType, Pitches);
    EXPECT_EQ(p.WallType, WALL_TYPE_WALL);
    EXPECT_TRUE(p.IsConstraint);
    EXPECT_TRUE(p.CreateFloor);
    EXPECT_TRUE(p.PillarFlags.isEmpty());
  }
  // Without a drawing the metre values stand.
  SBuildingParameters p;
  p.setDefaults(OdDbDatabasePtr());
  EXPECT_EQ(p.RoofHeight, 6.0);
}

// The limits are metre lengths taken in the drawing's unit: 0.05 to 1 for the wall, 0.4 to 100 for
// the roof height. A 1500 mm wall becomes 1000, and a roof of 400 feet drops to 100 * kFeet, about
// 328. Values on a limit stay as they are.
TEST_F(BuildingParametersTest, ValidateClampsWallThicknessAndRoofHeightOnly)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // units, wall in, wall out, roof in, roof out
  const struct { OdDb::UnitsValue units; double wall, wallOut, roof, roofOut; } cases[] = {
    {OdDb::kUnitsMeters, 0.01, 0.05, 0.3, 0.4},
    {OdDb::kUnitsMeters, 1.5, 1.0, 120.0, 100.0},
    {OdDb::kUnitsMeters, 0.05, 0.05, 0.4, 0.4},
    {OdDb::kUnitsMeters, 1.0, 1.0, 100.0, 100.0},
    {OdDb::kUnitsMillimeters, 10.0, 50.0, 300.0, 400.0},
    {OdDb::kUnitsMillimeters, 1500.0, 1000.0, 120000.0, 100000.0},
    {OdDb::kUnitsMillimeters, 0.3, 50.0, 6.0, 400.0},  // metre numbers in a millimetre drawing
    {OdDb::kUnitsFeet, 0.1, 0.05 * kFeet, 400.0, 100.0 * kFeet},
  };
  for (const auto& c : cases)
  {
    SBuildingParameters p;
    p.setDefaults(drawing(c.units));
    p.WallTickness = c.wall;
    p.RoofHeight = c.roof;
    // Zero and negative lengths in these three fields must come back exactly, as validate leaves
    // them alone.
    p.RoofTickness = -1.0;
    p.RoofOverhang = 0.0;
    p.PlaneBordertickness = -3.0;
    p.validate(drawing(c.units));
    // Each row has a different wall input, so this value alone identifies the failing row.
    SCOPED_TRACE(c.wall);
    EXPECT_NEAR(p.WallTickness, c.wallOut, 1e-9);
    EXPECT_NEAR(p.RoofHeight, c.roofOut, 1e-9);
    EXPECT_EQ(p.RoofTickness, -1.0);
    EXPECT_EQ(p.RoofOverhang, 0.0);
    EXPECT_EQ(p.PlaneBordertickness, -3.0);
  }
  SBuildingParameters p;
  p.setDefaults(drawing(OdDb::kUnitsMeters));
  // NaN compares false with both limits and comes back unchanged, so a finite result needs finite
  // input. The checks use isnan because NaN is not equal even to itself.
  p.WallTickness = nan;
  p.RoofHeight = nan;
  p.validate(drawing(OdDb::kUnitsMeters));
  EXPECT_TRUE(std::isnan(p.WallTickness));
  EXPECT_TRUE(std::isnan(p.RoofHeight));
}

TEST_F(BuildingParametersTest, ConvertUnitsScalesTheNineLengthsOnly)
{
  SBuildingParameters p;
  p.setDefaults(drawing(OdDb::kUnitsMeters));
  // These three default to zero, which any factor leaves at zero; other values make the scaling
  // visible, such as -2.0 becoming -2000.
  p.Elevation = 1.5;
  p.UnderGround = 0.5;
  p.HorizontalOffset = -2.0;
  p.RoofType = Plane;
  p.WallType = WALL_TYPE_PILLAR;
  p.CreateFloor = false;
  p.PillarFlags.append(true);
  const SBuildingParameters before = p;

  // A transform that was never initialised must leave the numbers exactly equal, hence no
  // tolerance below.
  kvnFieldEntityUnitTransform neutral;
  p.convertUnits(neutral);
  for (auto field : {&SBuildingParameters::Elevation, &SBuildingParameters::RoofHeight,
                     &SBuildingParameters::RoofTickness, &SBuildingParameters::WallTickness,
                     &SBuildingParameters::UnderGround, &SBuildingParameters::HorizontalOffset,
                     &SBuildingParameters::RoofOverhang, &SBuildingParameters::RoofSlopes,
                     &SBuildingParameters::PlaneHeightBorder, &SBuildingParameters::PlaneBordertickness})
    EXPECT_EQ(p.*field, before.*field);

  kvnFieldEntityUnitTransform toMillimetres;
  // Converts from metres to the unit of the drawing. That drawing is a temporary released at the
  // end of this statement, so convertUnits must manage without it.
  toMillimetres.initConvertFrom(drawing(OdDb::kUnitsMillimeters).get(), OdDb::kUnitsMeters);
  p.convertUnits(toMillimetres);
  // RoofSlopes is left out of this list, unlike the one above, and is checked for equality further
  // down.
  for (auto field : {&SBuildingParameters::Elevation, &SBuildingParameters::RoofHeight,
                     &SBuildingParameters::RoofTickness, &SBuildingParameters::WallTickness,
                     &SBuildingParameters::UnderGround, &SBuildingParameters::HorizontalOffset,
                     &SBuildingParameters::RoofOverhang, &SBuildingParameters::PlaneHeightBorder,
                     &SBuildingParameters::PlaneBordertickness})
    EXPECT_NEAR(p.*field, before.*field * 1000.0, 1e-9);
  EXPECT_NEAR(p.Elevation, 1500.0, 1e-9);
  EXPECT_NEAR(p.RoofHeight, 6000.0, 1e-9);
  EXPECT_EQ(p.RoofSlopes, before.RoofSlopes);
  EXPECT_EQ(p.RoofType, Plane);
  EXPECT_EQ(p.WallType, WALL_TYPE_PILLAR);
  EXPECT_TRUE(p.IsConstraint);
  EXPECT_FALSE(p.CreateFloor);
  // Stops the test on a wrong size, so that the index below is not read from an empty array.
  ASSERT_EQ(p.PillarFlags.size(), 1u);
  EXPECT_TRUE(p.PillarFlags[0]);
}

} // namespace
