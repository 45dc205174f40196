// The solar position routine: its input checks, the example of the
// algorithm's report and sites in polar day and night.
#include "kvnSolarPosition.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>

namespace
{
// The example of the report (Golden, Colorado, 17 October 2003 12:30:30 local).
SunPosition goldenExample()
{
  // A complete set of inputs that passes every check, so a test can spoil one field and know that
  // the returned code comes from that field.
  SunPosition s;
  s.year = 2003;
  s.month = 10;
  s.day = 17;
  s.hour = 12;
  s.minute = 30;
  s.second = 30;
  s.timeZone = -7.0;
  s.deltaUt1 = 0;
  s.deltaT = 67;
  s.longitude = -105.1786;
  s.latitude = 39.742476;
  s.elevation = 1830.14;
  s.pressure = 820;
  s.temperature = 11;
  s.slope = 30;
  s.azimuthRotation = -10;
  s.refraction = 0.5667;
  s.outputs = SunPosition::kAll;
  return s;
}
} // namespace

TEST(SolarPosition, InputChecksGiveTheCodeOfTheFirstFailingCheck)
{
  struct Case
  {
    // The name is printed when a case fails, since the cases share one loop and the line number
    // alone would not tell them apart.
    const char* name;
    std::function<void(SunPosition&)> change;
    int code;
  };
  // Two rows spoil more than one thing to fix the order of the checks. Month 0 with pressure -1
  // must give 2, not 12. The example has minute 30 and second 30, so the row for hour 24 with a
  // second first sets the minute to 0; otherwise the minute check would answer with 5 before the
  // second check could give 6.
  const Case cases[] = {
    {"year", [](SunPosition& s) { s.year = 6001; }, 1},
    {"month", [](SunPosition& s) { s.month = 13; }, 2},
    {"day", [](SunPosition& s) { s.day = 0; }, 3},
    {"hour", [](SunPosition& s) { s.hour = 25; }, 4},
    {"minute", [](SunPosition& s) { s.minute = 60; }, 5},
    {"second", [](SunPosition& s) { s.second = 60; }, 6},
    {"pressure", [](SunPosition& s) { s.pressure = 5001; }, 12},
    {"temperature", [](SunPosition& s) { s.temperature = -273; }, 13},
    {"UT1 difference", [](SunPosition& s) { s.deltaUt1 = 1; }, 17},
    {"hour 24 with a minute", [](SunPosition& s) { s.hour = 24; s.minute = 1; }, 5},
    {"hour 24 with a second", [](SunPosition& s) { s.hour = 24; s.minute = 0; s.second = 1; }, 6},
    {"TT-UT difference", [](SunPosition& s) { s.deltaT = -8001; }, 7},
    {"time zone", [](SunPosition& s) { s.timeZone = 18.5; }, 8},
    {"longitude", [](SunPosition& s) { s.longitude = -180.5; }, 9},
    {"latitude", [](SunPosition& s) { s.latitude = 90.5; }, 10},
    {"refraction", [](SunPosition& s) { s.refraction = 5.5; }, 16},
    {"elevation", [](SunPosition& s) { s.elevation = -6500001; }, 11},
    {"slope", [](SunPosition& s) { s.slope = 361; }, 14},
    {"azimuth rotation", [](SunPosition& s) { s.azimuthRotation = -361; }, 15},
    {"month before the pressure", [](SunPosition& s) { s.month = 0; s.pressure = -1; }, 2},
  };
  for (const Case& c : cases)
  {
    SunPosition s = goldenExample();
    c.change(s);
    // No real zenith angle can be 12345, so a routine that wrote its outputs before refusing the
    // input would show up here.
    s.zenith = 12345;
    EXPECT_EQ(computeSunPosition(s), c.code) << c.name;
    EXPECT_EQ(s.zenith, 12345) << c.name << ": outputs are left as they were";
  }
  // Slope and rotation are checked only when the incidence is asked for.
  SunPosition s = goldenExample();
  s.slope = 400;
  s.outputs = SunPosition::kWithRiseTransitSet;
  EXPECT_EQ(computeSunPosition(s), 0);
}

TEST(SolarPosition, MatchesTheReportsExample)
{
  SunPosition s = goldenExample();
  ASSERT_EQ(computeSunPosition(s), 0);
  // 12:30:30 in zone -7 is 19:30:30 UT, or 0.812847 of a day. Julian days begin at noon, which
  // takes off half a day and leaves .312847.
  EXPECT_NEAR(s.julianDay, 2452930.312847, 1e-6);
  EXPECT_NEAR(s.heliocentricLongitude, 24.0182616917, 1e-6);
  EXPECT_NEAR(s.radiusVector, 0.9965422974, 1e-8);
  EXPECT_NEAR(s.nutationLongitude, -0.00399840, 1e-7);
  EXPECT_NEAR(s.trueObliquity, 23.440465, 1e-6);
  EXPECT_NEAR(s.zenith, 50.11162, 1e-5);
  EXPECT_NEAR(s.azimuth, 194.34024, 1e-5);
  EXPECT_NEAR(s.incidence, 25.18700, 1e-5);
  // 06:12:43, 11:46:13 and 17:20:19 local time, to the second.
  EXPECT_NEAR(s.sunrise, 6 + 12 / 60.0 + 43 / 3600.0, 1.0 / 3600);
  // The expected value leaves out the 13 seconds of 11:46:13, so the tolerance here is a minute
  // instead of a second.
  EXPECT_NEAR(s.sunTransit, 11 + 46 / 60.0, 1.0 / 60);
  EXPECT_NEAR(s.sunset, 17 + 20 / 60.0 + 19 / 3600.0, 1.0 / 3600);
}

TEST(SolarPosition, PolarNightAndPolarDayHaveNoRiseOrSet)
{
  struct Case
  {
    const char* name;
    int month;
    int day;
    bool sunUp;
  };
  const Case cases[] = {{"polar night", 12, 21, false}, {"polar day", 6, 21, true}};
  for (const Case& c : cases)
  {
    // Fields not set below, such as pressure and outputs, keep the values a new SunPosition starts
    // with, so the test also needs those to pass the checks.
    SunPosition s;
    s.year = 2024;
    s.month = c.month;
    s.day = c.day;
    s.hour = 12;
    s.timeZone = 1;
    s.longitude = 15.6;
    s.latitude = 78.2;  // Longyearbyen
    ASSERT_EQ(computeSunPosition(s), 0) << c.name;
    EXPECT_EQ(s.sunrise, -99999) << c.name;
    EXPECT_EQ(s.sunset, -99999) << c.name;
    EXPECT_EQ(s.sunTransit, -99999) << c.name;
    EXPECT_EQ(s.sunriseHourAngle, -99999) << c.name;
    // 90 minus the zenith is the height above the horizon. Near noon at latitude 78.2 it is about
    // 90 - 78.2 - 23.4 = -11.6 degrees in December and about 35.2 in June.
    EXPECT_EQ(90 - s.zenith > 0, c.sunUp) << c.name;
  }
}

TEST(SolarPosition, WithoutSlopeTheIncidenceIsTheZenith)
{
  SunPosition s = goldenExample();
  // On a level surface the rotation of -10 degrees has no effect, because its term is multiplied
  // by the sine of the slope.
  s.slope = 0;
  ASSERT_EQ(computeSunPosition(s), 0);
  EXPECT_NEAR(s.incidence, s.zenith, 1e-9);
}

TEST(SolarPosition, SunPositionAtFillsItsOutputsOrLeavesThem)
{
  double azimuth = -1, elevation = -1, signedAzimuth = -1, incidence = -1, transit = -1, rise = -1, set = -1;
  sunPositionAt(QDateTime(QDate(2003, 10, 17), QTime(12, 30, 30)), -7, -105.1786, 39.742476, azimuth, elevation,
                signedAzimuth, incidence, transit, rise, set, 1830.14, 820, 11);
  // No refraction at sunrise and no TT-UT difference: close to the example, not equal.
  EXPECT_NEAR(azimuth, 194.34, 0.05);
  // Azimuths above 180 turn negative in the signed form: 194.34 becomes -165.66.
  EXPECT_NEAR(signedAzimuth, azimuth - 360, 1e-12);
  EXPECT_NEAR(elevation, 90 - 50.1116, 0.05);
  EXPECT_NEAR(incidence, 90 - elevation, 1e-9);
  EXPECT_GT(rise, 6);
  EXPECT_LT(set, 17.5);

  double untouched = 7;
  // Longitude -190 fails the range check. One variable stands in for all seven outputs, so a write
  // to any of them would change the 7.
  sunPositionAt(QDateTime(QDate(2003, 10, 17), QTime(12, 0)), -7, -190, 39.7, untouched, untouched, untouched,
                untouched, untouched, untouched, untouched, 0, 1000, 10);
  EXPECT_EQ(untouched, 7);
}
