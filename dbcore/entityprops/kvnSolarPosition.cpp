// The Solar Position Algorithm (Reda and Andreas, NREL technical report
// TP-560-34302), step for step: Julian dates, the earth's heliocentric
// position from its periodic terms, nutation and obliquity, aberration,
// sidereal time, the sun's geocentric and then topocentric coordinates,
// refraction, and sunrise, transit and sunset by a three-day interpolation.
#include "kvnSolarPosition.h"

#include <QDateTime>

#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;
// Degrees. Added to the refraction, it places sunrise, sunset and the refraction limit at the
// sun's upper edge instead of its centre.
const double kSunRadius = 0.26667;
// Result for a day without sunrise or sunset. It has to stay negative: riseTransitSet detects the
// case by h0 < 0, while a real h0 lies between 0 and 180.
const double kNoEvent = -99999.0;

double toRad(double degrees) { return degrees * kPi / 180.0; }
double toDeg(double radians) { return radians * 180.0 / kPi; }

// One periodic term, which earthValue evaluates as a * cos(b + c * jme), with the angle in radians
// and a scaled by 1e8.
struct Term
{
  double a, b, c;
};

// Earth periodic terms: heliocentric longitude L0..L5.
const Term kL0[] = {
  {175347046.0, 0, 0}, {3341656.0, 4.6692568, 6283.07585}, {34894.0, 4.6261, 12566.1517},
  {3497.0, 2.7441, 5753.3849}, {3418.0, 2.8289, 3.5231}, {3136.0, 3.6277, 77713.7715},
  {2676.0, 4.4181, 7860.4194}, {2343.0, 6.1352, 3930.2097}, {1324.0, 0.7425, 11506.7698},
  {1273.0, 2.0371, 529.691}, {1199.0, 1.1096, 1577.3435}, {990, 5.233, 5884.927}, {902, 2.045, 26.298},
  {857, 3.508, 398.149}, {780, 1.179, 5223.694}, {753, 2.533, 5507.553}, {505, 4.583, 18849.228},
  {492, 4.205, 775.523}, {357, 2.92, 0.067}, {317, 5.849, 11790.629}, {284, 1.899, 796.298},
  {271, 0.315, 10977.079}, {243, 0.345, 5486.778}, {206, 4.806, 2544.314}, {205, 1.869, 5573.143},
  {202, 2.458, 6069.777}, {156, 0.833, 213.299}, {132, 3.411, 2942.463}, {126, 1.083, 20.775},
  {115, 0.645, 0.98}, {103, 0.636, 4694.003}, {102, 0.976, 15720.839}, {102, 4.267, 7.114},
  {99, 6.21, 2146.17}, {98, 0.68, 155.42}, {86, 5.98, 161000.69}, {85, 1.3, 6275.96}, {85, 3.67, 71430.7},
  {80, 1.81, 17260.15}, {79, 3.04, 12036.46}, {75, 1.76, 5088.63}, {74, 3.5, 3154.69}, {74, 4.68, 801.82},
  {70, 0.83, 9437.76}, {62, 3.98, 8827.39}, {61, 1.82, 7084.9}, {57, 2.78, 6286.6}, {56, 4.39, 14143.5},
  {56, 3.47, 6279.55}, {52, 0.19, 12139.55}, {52, 1.33, 1748.02}, {51, 0.28, 5856.48}, {49, 0.49, 1194.45},
  {41, 5.37, 8429.24}, {41, 2.4, 19651.05}, {39, 6.17, 10447.39}, {37, 6.04, 10213.29}, {37, 2.57, 1059.38},
  {36, 1.71, 2352.87}, {36, 1.78, 6812.77}, {33, 0.59, 17789.85}, {30, 0.44, 83996.85}, {30, 2.74, 1349.87},
  {25, 3.16, 4690.48}};
const Term kL1[] = {
  {628331966747.0, 0, 0}, {206059.0, 2.678235, 6283.07585}, {4303.0, 2.6351, 12566.1517},
  {425.0, 1.59, 3.523}, {119.0, 5.796, 26.298}, {109.0, 2.966, 1577.344}, {93, 2.59, 18849.23},
  {72, 1.14, 529.69}, {68, 1.87, 398.15}, {67, 4.41, 5507.55}, {59, 2.89, 5223.69}, {56, 2.17, 155.42},
  {45, 0.4, 796.3}, {36, 0.47, 775.52}, {29, 2.65, 7.11}, {21, 5.34, 0.98}, {19, 1.85, 5486.78},
  {19, 4.97, 213.3}, {17, 2.99, 6275.96}, {16, 0.03, 2544.31}, {16, 1.43, 2146.17}, {15, 1.21, 10977.08},
  {12, 2.83, 1748.02}, {12, 3.26, 5088.63}, {12, 5.27, 1194.45}, {12, 2.08, 4694}, {11, 0.77, 553.57},
  {10, 1.3, 6286.6}, {10, 4.24, 1349.87}, {9, 2.7, 242.73}, {9, 5.64, 951.72}, {8, 5.3, 2352.87},
  {6, 2.65, 9437.76}, {6, 4.67, 4690.48}};
const Term kL2[] = {
  {52919.0, 0, 0}, {8720.0, 1.0721, 6283.0758}, {309.0, 0.867, 12566.152}, {27, 0.05, 3.52},
  {16, 5.19, 26.3}, {16, 3.68, 155.42}, {10, 0.76, 18849.23}, {9, 2.06, 77713.77}, {7, 0.83, 775.52},
  {5, 4.66, 1577.34}, {4, 1.03, 7.11}, {4, 3.44, 5573.14}, {3, 5.14, 796.3}, {3, 6.05, 5507.55},
  {3, 1.19, 242.73}, {3, 6.12, 529.69}, {3, 0.31, 398.15}, {3, 2.28, 553.57}, {2, 4.38, 5223.69},
  {2, 3.75, 0.98}};
const Term kL3[] = {{289.0, 5.844, 6283.076}, {35, 0, 0}, {17, 5.49, 12566.15}, {3, 5.2, 155.42},
                    {1, 4.72, 3.52}, {1, 5.3, 18849.23}, {1, 5.97, 242.73}};
const Term kL4[] = {{114.0, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
const Term kL5[] = {{1, 3.14, 0}};
// Heliocentric latitude B0, B1.
const Term kB0[] = {{280.0, 3.199, 84334.662}, {102.0, 5.422, 5507.553}, {80, 3.88, 5223.69},
                    {44, 3.7, 2352.87}, {32, 4, 1577.34}};
const Term kB1[] = {{9, 3.9, 5507.55}, {6, 1.73, 5223.69}};
// Radius vector R0..R4.
const Term kR0[] = {
  {100013989.0, 0, 0}, {1670700.0, 3.0984635, 6283.07585}, {13956.0, 3.05525, 12566.1517},
  {3084.0, 5.1985, 77713.7715}, {1628.0, 1.1739, 5753.3849}, {1576.0, 2.8469, 7860.4194},
  {925.0, 5.453, 11506.77}, {542.0, 4.564, 3930.21}, {472.0, 3.661, 5884.927}, {346.0, 0.964, 5507.553},
  {329.0, 5.9, 5223.694}, {307.0, 0.299, 5573.143}, {243.0, 4.273, 11790.629}, {212.0, 5.847, 1577.344},
  {186.0, 5.022, 10977.079}, {175.0, 3.012, 18849.228}, {110.0, 5.055, 5486.778}, {98, 0.89, 6069.78},
  {86, 5.69, 15720.84}, {86, 1.27, 161000.69}, {65, 0.27, 17260.15}, {63, 0.92, 529.69},
  {57, 2.01, 83996.85}, {56, 5.24, 71430.7}, {49, 3.25, 2544.31}, {47, 2.58, 775.52}, {45, 5.54, 9437.76},
  {43, 6.01, 6275.96}, {39, 5.36, 4694}, {38, 2.39, 8827.39}, {37, 0.83, 19651.05}, {37, 4.9, 12139.55},
  {36, 1.67, 12036.46}, {35, 1.84, 2942.46}, {33, 0.24, 7084.9}, {32, 0.18, 5088.63}, {32, 1.78, 398.15},
  {28, 1.21, 6286.6}, {28, 1.9, 6279.55}, {26, 4.59, 10447.39}};
const Term kR1[] = {{103019.0, 1.10749, 6283.07585}, {1721.0, 1.0644, 12566.1517}, {702.0, 3.142, 0},
                    {32, 1.02, 18849.23}, {31, 2.84, 5507.55}, {25, 1.32, 5223.69}, {18, 1.42, 1577.34},
                    {10, 5.91, 10977.08}, {9, 1.42, 6275.96}, {9, 0.27, 5486.78}};
const Term kR2[] = {{4359.0, 5.7846, 6283.0758}, {124.0, 5.579, 12566.152}, {12, 3.14, 0},
                    {9, 3.63, 77713.77}, {6, 1.87, 5573.14}, {3, 5.47, 18849.23}};
const Term kR3[] = {{145.0, 4.273, 6283.076}, {7, 3.92, 12566.15}};
const Term kR4[] = {{4, 2.56, 6283.08}};

// Lets tables of different lengths stand in one array of rows. It points to the constant tables
// above and owns nothing.
struct Series
{
  const Term* terms;
  int count;
};
// The length is deduced from the array, so a term added to a table is counted without further
// change.
template <int N>
Series series(const Term (&terms)[N])
{
  return {terms, N};
}

// Nutation: the multipliers of X0..X4 per row, and the coefficients a, b, c, d.
const signed char kNutationArgs[63][5] = {
  {0, 0, 0, 0, 1}, {-2, 0, 0, 2, 2}, {0, 0, 0, 2, 2}, {0, 0, 0, 0, 2}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
  {-2, 1, 0, 2, 2}, {0, 0, 0, 2, 1}, {0, 0, 1, 2, 2}, {-2, -1, 0, 2, 2}, {-2, 0, 1, 0, 0}, {-2, 0, 0, 2, 1},
  {0, 0, -1, 2, 2}, {2, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {2, 0, -1, 2, 2}, {0, 0, -1, 0, 1}, {0, 0, 1, 2, 1},
  {-2, 0, 2, 0, 0}, {0, 0, -2, 2, 1}, {2, 0, 0, 2, 2}, {0, 0, 2, 2, 2}, {0, 0, 2, 0, 0}, {-2, 0, 1, 2, 2},
  {0, 0, 0, 2, 0}, {-2, 0, 0, 2, 0}, {0, 0, -1, 2, 1}, {0, 2, 0, 0, 0}, {2, 0, -1, 0, 1}, {-2, 2, 0, 2, 2},
  {0, 1, 0, 0, 1}, {-2, 0, 1, 0, 1}, {0, -1, 0, 0, 1}, {0, 0, 2, -2, 0}, {2, 0, -1, 2, 1}, {2, 0, 1, 2, 2},
  {0, 1, 0, 2, 2}, {-2, 1, 1, 0, 0}, {0, -1, 0, 2, 2}, {2, 0, 0, 2, 1}, {2, 0, 1, 0, 0}, {-2, 0, 2, 2, 2},
  {-2, 0, 1, 2, 1}, {2, 0, -2, 0, 1}, {2, 0, 0, 0, 1}, {0, -1, 1, 0, 0}, {-2, -1, 0, 2, 1}, {-2, 0, 0, 0, 1},
  {0, 0, 2, 2, 1}, {-2, 0, 2, 0, 1}, {-2, 1, 0, 2, 1}, {0, 0, 1, -2, 0}, {-1, 0, 1, 0, 0}, {-2, 1, 0, 0, 0},
  {1, 0, 0, 0, 0}, {0, 0, 1, 2, 0}, {0, 0, -2, 2, 2}, {-1, -1, 1, 0, 0}, {0, 1, 1, 0, 0}, {0, -1, 1, 2, 2},
  {2, -1, -1, 2, 2}, {0, 0, 3, 2, 2}, {2, -1, 0, 2, 2}};
// Row i belongs to row i of kNutationArgs, so the order of both tables has to stay the same. a and
// b, with b per Julian century, weigh the sine for the longitude; c and d weigh the cosine for the
// obliquity. The unit is 0.0001 arc second.
const double kNutationCoefficients[63][4] = {
  {-171996, -174.2, 92025, 8.9}, {-13187, -1.6, 5736, -3.1}, {-2274, -0.2, 977, -0.5},
  {2062, 0.2, -895, 0.5}, {1426, -3.4, 54, -0.1}, {712, 0.1, -7, 0}, {-517, 1.2, 224, -0.6},
  {-386, -0.4, 200, 0}, {-301, 0, 129, -0.1}, {217, -0.5, -95, 0.3}, {-158, 0, 0, 0}, {129, 0.1, -70, 0},
  {123, 0, -53, 0}, {63, 0, 0, 0}, {63, 0.1, -33, 0}, {-59, 0, 26, 0}, {-58, -0.1, 32, 0}, {-51, 0, 27, 0},
  {48, 0, 0, 0}, {46, 0, -24, 0}, {-38, 0, 16, 0}, {-31, 0, 13, 0}, {29, 0, 0, 0}, {29, 0, -12, 0},
  {26, 0, 0, 0}, {-22, 0, 0, 0}, {21, 0, -10, 0}, {17, -0.1, 0, 0}, {16, 0, -8, 0}, {-16, 0.1, 7, 0},
  {-15, 0, 9, 0}, {-13, 0, 7, 0}, {-12, 0, 6, 0}, {11, 0, 0, 0}, {-10, 0, 5, 0}, {-8, 0, 3, 0},
  {7, 0, -3, 0}, {-7, 0, 0, 0}, {-7, 0, 3, 0}, {-7, 0, 3, 0}, {6, 0, 0, 0}, {6, 0, -3, 0}, {6, 0, -3, 0},
  {-6, 0, 3, 0}, {-6, 0, 3, 0}, {5, 0, 0, 0}, {-5, 0, 3, 0}, {-5, 0, 3, 0}, {-5, 0, 3, 0}, {4, 0, 0, 0},
  {4, 0, 0, 0}, {4, 0, 0, 0}, {-4, 0, 0, 0}, {-4, 0, 0, 0}, {-4, 0, 0, 0}, {3, 0, 0, 0}, {-3, 0, 0, 0},
  {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}, {-3, 0, 0, 0}};

// Reduces to 0 up to 360: -30 gives 330 and 725 gives 5. The last test catches a tiny negative
// left by rounding.
double limitDegrees(double degrees)
{
  const double limited = 360.0 * (degrees / 360.0 - std::floor(degrees / 360.0));
  return limited < 0 ? limited + 360.0 : limited;
}
// For hour angles, where the sign tells before from after the meridian: 350 gives -10.
double limitDegrees180pm(double degrees)
{
  double limited = 360.0 * (degrees / 360.0 - std::floor(degrees / 360.0));
  if (limited < -180.0)
    limited += 360.0;
  else if (limited > 180.0)
    limited -= 360.0;
  return limited;
}
double limitDegrees180(double degrees)
{
  const double limited = 180.0 * (degrees / 180.0 - std::floor(degrees / 180.0));
  return limited < 0 ? limited + 180.0 : limited;
}
// Keeps the fractional part, counted upwards from the next lower whole number: -0.25 gives 0.75.
double limitZeroToOne(double value)
{
  const double limited = value - std::floor(value);
  return limited < 0 ? limited + 1.0 : limited;
}
// Mean longitude and right ascension are each reduced to one turn, so their difference can be off
// by 360 degrees, which is 1440 minutes. With 359.5 and 0.5 the raw value is 4 * 359 = 1436, and
// this gives -4.
double limitMinutes(double minutes)
{
  if (minutes < -20.0)
    return minutes + 1440.0;
  if (minutes > 20.0)
    return minutes - 1440.0;
  return minutes;
}
// A day fraction in UT becomes an hour of the local day: 0.9 at zone +5 is 1.108, reduced to
// 0.108, about 2.6 hours.
double dayFractionToLocalHour(double fraction, double timeZone)
{
  return 24.0 * limitZeroToOne(fraction + timeZone / 24.0);
}
double polynomial3(double a, double b, double c, double d, double x) { return ((a * x + b) * x + c) * x + d; }

// Local time is turned into UT by subtracting the zone inside the day fraction, which may run
// below 0 or above 1 without harm because days are simply added. Noon UT on 1 January 2000 counts
// as month 13 of 1999: 2452653 + 428 + 1.5 - 1524.5 = 2451558, less 13 for the Gregorian calendar,
// is 2451545.
double julianDayOf(int year, int month, int day, int hour, int minute, double second, double deltaUt1,
                   double timeZone)
{
  const double dayDecimal = day + (hour - timeZone + (minute + (second + deltaUt1) / 60.0) / 60.0) / 24.0;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month < 3)
  {
    month += 12;
    --year;
  }
  double jd = std::floor(365.25 * (year + 4716.0)) + std::floor(30.6001 * (month + 1)) + dayDecimal - 1524.5;
  // Later days are Gregorian and get the century correction; for the counted year 1999, a is 19
  // and the correction 2 - 19 + 4 = -13. Earlier days stay in the Julian calendar.
  if (jd > 2299160.0)
  {
    const double a = std::floor(year / 100.0);
    jd += 2 - a + std::floor(a / 4);
  }
  return jd;
}

// Evaluates a polynomial in jme whose coefficients are the row sums: row 0 counts once, row 1
// times jme, row 2 times jme squared. The rows therefore have to be in the order of their powers.
// The result is in radians for longitude and latitude and in astronomical units for the radius.
double earthValue(const Series* rows, int count, double jme)
{
  double sum = 0;
  double power = 1;
  for (int i = 0; i < count; ++i)
  {
    double rowSum = 0;
    for (int j = 0; j < rows[i].count; ++j)
      rowSum += rows[i].terms[j].a * std::cos(rows[i].terms[j].b + rows[i].terms[j].c * jme);
    sum += rowSum * power;
    power *= jme;
  }
  return sum / 1.0e8;
}

// Julian values, the earth's position, nutation, obliquity, sidereal time and
// the sun's geocentric right ascension and declination, from julianDay.
void geocentricSun(SunPosition& s)
{
  // The row counts 6, 2 and 5 passed to earthValue below have to match these arrays.
  static const Series kL[] = {series(kL0), series(kL1), series(kL2), series(kL3), series(kL4), series(kL5)};
  static const Series kB[] = {series(kB0), series(kB1)};
  static const Series kR[] = {series(kR0), series(kR1), series(kR2), series(kR3), series(kR4)};
  s.julianCentury = (s.julianDay - 2451545.0) / 36525.0;
  // deltaT in seconds leads from universal to terrestrial time. The positions below use the
  // ephemeris values, the sidereal time the plain Julian day and century.
  s.julianEphemerisDay = s.julianDay + s.deltaT / 86400.0;
  s.julianEphemerisCentury = (s.julianEphemerisDay - 2451545.0) / 36525.0;
  s.julianEphemerisMillennium = s.julianEphemerisCentury / 10.0;
  const double jme = s.julianEphemerisMillennium;
  const double jce = s.julianEphemerisCentury;
  // The series grows by about 6283 radians per millennium, one turn a year, so the longitude needs
  // reducing; the latitude stays close to 0 and keeps its sign.
  s.heliocentricLongitude = limitDegrees(toDeg(earthValue(kL, 6, jme)));
  s.heliocentricLatitude = toDeg(earthValue(kB, 2, jme));
  s.radiusVector = earthValue(kR, 5, jme);
  // Seen from the earth the sun stands in the opposite direction. The longitude was below 360
  // before, so one subtraction is enough.
  s.geocentricLongitude = s.heliocentricLongitude + 180.0;
  if (s.geocentricLongitude >= 360.0)
    s.geocentricLongitude -= 360.0;
  s.geocentricLatitude = -s.heliocentricLatitude;

  s.meanElongationMoon = polynomial3(1.0 / 189474.0, -0.0019142, 445267.11148, 297.85036, jce);
  s.meanAnomalySun = polynomial3(-1.0 / 300000.0, -0.0001603, 35999.05034, 357.52772, jce);
  s.meanAnomalyMoon = polynomial3(1.0 / 56250.0, 0.0086972, 477198.867398, 134.96298, jce);
  s.argumentLatitudeMoon = polynomial3(1.0 / 327270.0, -0.0036825, 483202.017538, 93.27191, jce);
  s.ascendingLongitudeMoon = polynomial3(1.0 / 450000.0, 0.0020708, -1934.136261, 125.04452, jce);
  const double x[5] = {s.meanElongationMoon, s.meanAnomalySun, s.meanAnomalyMoon, s.argumentLatitudeMoon,
                       s.ascendingLongitudeMoon};
  double sumPsi = 0;
  double sumEpsilon = 0;
  for (int i = 0; i < 63; ++i)
  {
    // The argument is the sum of the five angles in x, each times its multiplier in the row. They
    // are in degrees, hence the conversion before sine and cosine.
    double argument = 0;
    for (int j = 0; j < 5; ++j)
      argument += x[j] * kNutationArgs[i][j];
    argument = toRad(argument);
    sumPsi += (kNutationCoefficients[i][0] + jce * kNutationCoefficients[i][1]) * std::sin(argument);
    sumEpsilon += (kNutationCoefficients[i][2] + jce * kNutationCoefficients[i][3]) * std::cos(argument);
  }
  // 10000 units per arc second times 3600 arc seconds give degrees. The first row alone reaches
  // -171996 / 36000000, about -0.0048 degrees.
  s.nutationLongitude = sumPsi / 36000000.0;
  s.nutationObliquity = sumEpsilon / 36000000.0;
  const double u = jme / 10.0;
  // In arc seconds, unlike the other angles: 84381.448 / 3600 is about 23.44 degrees. The next
  // statement divides, so trueObliquity is in degrees. u is in units of 10000 Julian years.
  s.meanObliquity =
    84381.448 +
    u * (-4680.93 +
         u * (-1.55 + u * (1999.25 + u * (-51.38 + u * (-249.67 + u * (-39.05 + u * (7.12 + u * (27.87 + u * (5.79 + u * 2.45)))))))));
  s.trueObliquity = s.nutationObliquity + s.meanObliquity / 3600.0;
  s.aberration = -20.4898 / (3600.0 * s.radiusVector);
  s.apparentSunLongitude = s.geocentricLongitude + s.nutationLongitude + s.aberration;
  s.meanSiderealTime = limitDegrees(280.46061837 + 360.98564736629 * (s.julianDay - 2451545.0) +
                                    s.julianCentury * s.julianCentury * (0.000387933 - s.julianCentury / 38710000.0));
  // Nutation moves the equinox, and its share along the equator turns mean into apparent sidereal
  // time. It needs trueObliquity from above.
  s.siderealTime = s.meanSiderealTime + s.nutationLongitude * std::cos(toRad(s.trueObliquity));
  const double lambda = toRad(s.apparentSunLongitude);
  const double epsilon = toRad(s.trueObliquity);
  const double beta = toRad(s.geocentricLatitude);
  // atan2 finds the right quadrant from both parts; a plain arc tangent would mix up opposite
  // directions.
  s.rightAscension = limitDegrees(
    toDeg(std::atan2(std::sin(lambda) * std::cos(epsilon) - std::tan(beta) * std::sin(epsilon), std::cos(lambda))));
  s.declination =
    toDeg(std::asin(std::sin(beta) * std::cos(epsilon) + std::cos(beta) * std::sin(epsilon) * std::sin(lambda)));
}

// Quadratic interpolation through the values of the day before, the day itself and the day after.
// n is the fraction of the middle day: n = 0 gives values[1] and n = 1 gives values[2].
double interpolateDay(const double values[3], double n)
{
  double a = values[1] - values[0];
  double b = values[2] - values[1];
  // A daily step of 2 degrees or more means that the right ascension passed 360. From 359.5 to 0.4
  // the step is -359.1, which becomes 0.9.
  if (std::fabs(a) >= 2.0)
    a = limitZeroToOne(a);
  if (std::fabs(b) >= 2.0)
    b = limitZeroToOne(b);
  return values[1] + n * (a + b + (b - a) * n) / 2.0;
}

// Altitude in degrees from latitude, declination and hour angle, also in degrees. At latitude 50,
// declination 20 and hour angle 0 it is 60.
double altitudeOf(double latitude, double declination, double hourAngle)
{
  const double lat = toRad(latitude);
  const double dec = toRad(declination);
  return toDeg(std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(toRad(hourAngle))));
}

// Finds approximate day fractions for transit, rise and set, then corrects each once with the
// sun's interpolated position at that moment. It reads values geocentricSun has put into s, so
// that has to run first. If the sun does not cross the horizon on the day, all six results,
// transit included, become kNoEvent; the equation of time is set in either case.
void riseTransitSet(SunPosition& s)
{
  // The denominators are written as doubles on purpose: an integer 1 / 49931 would be 0 and drop
  // the term.
  const double sunMeanLongitude =
    limitDegrees(280.4664567 + s.julianEphemerisMillennium *
                                 (360007.6982779 + s.julianEphemerisMillennium *
                                                     (0.03032028 + s.julianEphemerisMillennium *
                                                                     (1 / 49931.0 + s.julianEphemerisMillennium *
                                                                                      (-1 / 15300.0 + s.julianEphemerisMillennium * (-1 / 2000000.0))))));
  s.equationOfTime = limitMinutes(
    4.0 * (sunMeanLongitude - 0.0057183 - s.rightAscension + s.nutationLongitude * std::cos(toRad(s.trueObliquity))));

  // The day at 0 UT, then the day before and after it with TT - UT 0.
  SunPosition day = s;
  // The copy is reset, not s: geocentricSun overwrites what it derives, and s has to keep the
  // values of the moment asked for.
  day.hour = day.minute = 0;
  day.second = 0;
  day.deltaUt1 = 0;
  day.timeZone = 0;
  day.julianDay = julianDayOf(day.year, day.month, day.day, 0, 0, 0.0, 0.0, 0.0);
  geocentricSun(day);
  // Sidereal time at 0 UT of the day itself, taken before the loop below moves day to its
  // neighbours.
  const double nu = day.siderealTime;
  day.deltaT = 0;
  // Start one day early, so that index 0 is the day before, 1 the day itself and 2 the day after,
  // as interpolateDay expects.
  day.julianDay -= 1;
  double alpha[3];
  double delta[3];
  for (int i = 0; i < 3; ++i)
  {
    geocentricSun(day);
    alpha[i] = day.rightAscension;
    delta[i] = day.declination;
    day.julianDay += 1;
  }

  // Altitude of the sun's centre when its upper edge appears on the horizon. It is negative for a
  // refraction of 0 or more: refraction 0.5667 gives about -0.833.
  const double h0Prime = -(kSunRadius + s.refraction);
  double m[3];  // transit, rise, set as day fractions
  // Day fraction at which the sun crosses the meridian. East longitudes are positive, so 15
  // degrees further east brings it 15 / 360 of a day, one hour, earlier.
  m[0] = (alpha[1] - s.longitude - nu) / 360.0;
  double h0 = kNoEvent;
  const double lat = toRad(s.latitude);
  // Cosine of the hour angle at which the sun stands at h0Prime. Beyond 1 in size no such angle
  // exists: the sun stays above or below the horizon all day, and h0 keeps kNoEvent.
  const double argument = (std::sin(toRad(h0Prime)) - std::sin(lat) * std::sin(toRad(delta[1]))) /
                          (std::cos(lat) * std::cos(toRad(delta[1])));
  if (std::fabs(argument) <= 1)
    h0 = limitDegrees180(toDeg(std::acos(argument)));
  if (h0 < 0)
  {
    s.sunriseHourAngle = s.sunsetHourAngle = s.transitAltitude = kNoEvent;
    s.sunTransit = s.sunrise = s.sunset = kNoEvent;
    return;
  }
  // h0 / 360 is half the length of the day as a day fraction, so rise and set lie evenly around
  // transit. Each is brought back into the same day.
  m[1] = limitZeroToOne(m[0] - h0 / 360.0);
  m[2] = limitZeroToOne(m[0] + h0 / 360.0);
  m[0] = limitZeroToOne(m[0]);
  double deltaPrime[3];
  double hPrime[3];
  double altitude[3];
  for (int i = 0; i < 3; ++i)
  {
    // The earth turns by about 360.986 degrees against the stars in a day, so this is the sidereal
    // time at the event.
    const double nuI = nu + 360.985647 * m[i];
    // alpha and delta were computed with deltaT 0, which places them at 0 TT, so the time
    // difference is added here before interpolating.
    const double n = m[i] + s.deltaT / 86400.0;
    const double alphaPrime = interpolateDay(alpha, n);
    deltaPrime[i] = interpolateDay(delta, n);
    // Has to be signed: the sine in event() is negative for a rise before the meridian and
    // positive for a set after it, which gives each correction its direction.
    hPrime[i] = limitDegrees180pm(nuI + s.longitude - alphaPrime);
    altitude[i] = altitudeOf(s.latitude, deltaPrime[i], hPrime[i]);
  }
  s.sunriseHourAngle = hPrime[1];
  s.sunsetHourAngle = hPrime[2];
  s.transitAltitude = altitude[0];
  // One correction step: the altitude still missing to h0Prime, divided by the rate at which the
  // altitude changes, gives a day fraction to add.
  auto event = [&](int i) {
    return m[i] + (altitude[i] - h0Prime) /
                    (360.0 * std::cos(toRad(deltaPrime[i])) * std::cos(lat) * std::sin(toRad(hPrime[i])));
  };
  // At transit the hour angle should be 0, so what remains of it is the error: 0.36 degrees move
  // the transit by 0.001 day, about 86 seconds.
  s.sunTransit = dayFractionToLocalHour(m[0] - hPrime[0] / 360.0, s.timeZone);
  s.sunrise = dayFractionToLocalHour(event(1), s.timeZone);
  s.sunset = dayFractionToLocalHour(event(2), s.timeZone);
}

// Returns 0 or the code of the first test that fails, so the order decides which one is reported
// when several inputs are out of range. The tests on doubles are written as a negated range
// because every comparison with NaN is false, and so NaN is refused too.
int checkInputs(const SunPosition& s)
{
  if (s.year < -2000 || s.year > 6000)
    return 1;
  if (s.month < 1 || s.month > 12)
    return 2;
  if (s.day < 1 || s.day > 31)
    return 3;
  if (s.hour < 0 || s.hour > 24)
    return 4;
  if (s.minute < 0 || s.minute > 59)
    return 5;
  if (!(s.second >= 0 && s.second < 60))
    return 6;
  if (!(s.pressure >= 0 && s.pressure <= 5000))
    return 12;
  if (!(s.temperature > -273 && s.temperature <= 6000))
    return 13;
  if (!(s.deltaUt1 > -1 && s.deltaUt1 < 1))
    return 17;
  // Hour 24 is accepted only as the exact end of the day, 24:00:00.
  if (s.hour == 24 && s.minute > 0)
    return 5;
  if (s.hour == 24 && s.second > 0)
    return 6;
  if (!(std::fabs(s.deltaT) <= 8000))
    return 7;
  if (!(std::fabs(s.timeZone) <= 18))
    return 8;
  if (!(std::fabs(s.longitude) <= 180))
    return 9;
  if (!(std::fabs(s.latitude) <= 90))
    return 10;
  if (!(std::fabs(s.refraction) <= 5))
    return 16;
  if (!(s.elevation >= -6500000))
    return 11;
  // Slope and azimuth rotation matter only to the incidence angle, so they may hold anything when
  // it is not asked for.
  if (s.outputs == SunPosition::kWithIncidence || s.outputs == SunPosition::kAll)
  {
    if (!(std::fabs(s.slope) <= 360))
      return 14;
    if (!(std::fabs(s.azimuthRotation) <= 360))
      return 15;
  }
  return 0;
}
} // namespace

// Returns 0, or the code from checkInputs, in which case s is left as it was. geocentricSun comes
// first because all later steps read its results; then the position is shifted from the earth's
// centre to the observer, corrected for refraction and turned into zenith and azimuth. Incidence
// and rise, transit and set are filled only if outputs asks for them and otherwise keep their old
// values.
int computeSunPosition(SunPosition& s)
{
  const int code = checkInputs(s);
  if (code != 0)
    return code;
  s.julianDay = julianDayOf(s.year, s.month, s.day, s.hour, s.minute, s.second, s.deltaUt1, s.timeZone);
  geocentricSun(s);

  s.hourAngle = limitDegrees(s.siderealTime + s.longitude - s.rightAscension);
  s.parallax = 8.794 / (3600.0 * s.radiusVector);
  const double lat = toRad(s.latitude);
  const double xi = toRad(s.parallax);
  const double h = toRad(s.hourAngle);
  const double dec = toRad(s.declination);
  // Places the observer on the flattened earth: x is the distance from the axis and y the height
  // above the equator plane, both in earth radii. Elevation is in metres, since it is divided by
  // the radius in metres.
  const double u = std::atan(0.99664719 * std::tan(lat));
  const double y = 0.99664719 * std::sin(u) + s.elevation * std::sin(lat) / 6378140.0;
  const double x = std::cos(u) + s.elevation * std::cos(lat) / 6378140.0;
  const double deltaAlpha =
    std::atan2(-x * std::sin(xi) * std::sin(h), std::cos(dec) - x * std::sin(xi) * std::cos(h));
  s.topocentricDeclination = toDeg(std::atan2((std::sin(dec) - y * std::sin(xi)) * std::cos(deltaAlpha),
                                              std::cos(dec) - x * std::sin(xi) * std::cos(h)));
  s.rightAscensionParallax = toDeg(deltaAlpha);
  s.topocentricRightAscension = s.rightAscension + s.rightAscensionParallax;
  // Parallax shifts the right ascension one way and the hour angle by the same amount the other
  // way.
  s.topocentricHourAngle = s.hourAngle - s.rightAscensionParallax;

  s.elevationUncorrected = altitudeOf(s.latitude, s.topocentricDeclination, s.topocentricHourAngle);
  // Refraction applies only while some part of the sun can be seen; further down the correction
  // stays 0. At altitude 0, 1010 millibars and 10 degrees Celsius both leading factors are 1, and
  // 1.02 / (60 * tan(2.016 degrees)) raises the sun by about 0.48 degrees.
  s.refractionCorrection = 0;
  if (s.elevationUncorrected >= -(kSunRadius + s.refraction))
    s.refractionCorrection = (s.pressure / 1010.0) * (283.0 / (273.0 + s.temperature)) * 1.02 /
                             (60.0 * std::tan(toRad(s.elevationUncorrected + 10.3 / (s.elevationUncorrected + 5.11))));
  s.elevationCorrected = s.elevationUncorrected + s.refractionCorrection;
  s.zenith = 90.0 - s.elevationCorrected;
  const double hp = toRad(s.topocentricHourAngle);
  // Measured from south towards west. The next value turns it by 180 degrees, so azimuth runs from
  // north towards east.
  s.azimuthAstro = limitDegrees(toDeg(
    std::atan2(std::sin(hp), std::cos(hp) * std::sin(lat) - std::tan(toRad(s.topocentricDeclination)) * std::cos(lat))));
  s.azimuth = limitDegrees(s.azimuthAstro + 180.0);

  if (s.outputs == SunPosition::kWithIncidence || s.outputs == SunPosition::kAll)
  {
    const double zen = toRad(s.zenith);
    const double slope = toRad(s.slope);
    // azimuthRotation is compared with azimuthAstro and so counts from south as well. With slope 0
    // the second product vanishes and the incidence equals the zenith angle.
    s.incidence = toDeg(std::acos(std::cos(zen) * std::cos(slope) +
                                  std::sin(slope) * std::sin(zen) * std::cos(toRad(s.azimuthAstro - s.azimuthRotation))));
  }
  if (s.outputs == SunPosition::kWithRiseTransitSet || s.outputs == SunPosition::kAll)
    riseTransitSet(s);
  return 0;
}

// elevation is the observer's height in metres, elevationAngle the altitude of the sun in degrees.
// The date and time of when are read as they stand, as local time of timeZone in hours; a zone
// stored in the QDateTime itself is not consulted.
void sunPositionAt(const QDateTime& when, int timeZone, double longitude, double latitude, double& azimuth,
                   double& elevationAngle, double& signedAzimuth, double& incidence, double& sunTransit,
                   double& sunrise, double& sunset, double elevation, double pressure, double temperature)
{
  SunPosition s;
  s.year = when.date().year();
  s.month = when.date().month();
  s.day = when.date().day();
  s.hour = when.time().hour();
  s.minute = when.time().minute();
  s.second = when.time().second();
  s.deltaUt1 = 0;
  s.deltaT = 0;
  s.timeZone = timeZone;
  s.longitude = longitude;
  s.latitude = latitude;
  s.elevation = elevation;
  s.pressure = pressure;
  s.temperature = temperature;
  s.slope = 0;
  s.azimuthRotation = 0;
  // With 0 here, sunrise and sunset are the moments at which the sun's centre is 0.26667 degrees
  // below the horizon.
  s.refraction = 0;
  s.outputs = SunPosition::kAll;
  // The output arguments keep the caller's values when an input is refused. An invalid date ends
  // here, because its month is 0.
  if (computeSunPosition(s) != 0)
    return;
  elevationAngle = 90.0 - s.zenith;
  azimuth = s.azimuth;
  // West of north counts as negative: 270 becomes -90, and exactly 180 becomes -180.
  signedAzimuth = s.azimuth < 180.0 ? s.azimuth : s.azimuth - 360.0;
  incidence = s.incidence;
  // These three are local hours from 0 to 24, or -99999 on a day without sunrise or sunset.
  sunTransit = s.sunTransit;
  sunrise = s.sunrise;
  sunset = s.sunset;
}
