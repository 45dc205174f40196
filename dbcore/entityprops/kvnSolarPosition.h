#ifndef KVN_SOLAR_POSITION_H
#define KVN_SOLAR_POSITION_H

// The sun's place in the sky for a local date, time and site: the Solar
// Position Algorithm of Reda and Andreas (NREL), with its periodic-term
// tables for the earth's heliocentric position and for nutation.

class QDateTime;

struct SunPosition
{
  enum Outputs
  {
    kZenithAzimuth = 0,
    kWithIncidence = 1,
    kWithRiseTransitSet = 2,
    kAll = 3
  };

  // Inputs.
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  double second = 0.0;
  double deltaUt1 = 0.0;   // UT1 - UTC, seconds
  double deltaT = 0.0;     // TT - UT, seconds
  double timeZone = 0.0;   // hours east of Greenwich
  double longitude = 0.0;  // degrees, negative west
  double latitude = 0.0;   // degrees, negative south
  double elevation = 0.0;  // metres
  double pressure = 1010.0;   // millibars
  double temperature = 10.0;  // degrees Celsius
  double slope = 0.0;           // surface slope from the horizontal, degrees
  double azimuthRotation = 0.0; // surface azimuth from south, degrees, negative east
  double refraction = 0.5667;   // at sunrise and sunset, degrees
  int outputs = kAll;

  // Intermediate values.
  double julianDay = 0, julianCentury = 0, julianEphemerisDay = 0, julianEphemerisCentury = 0,
         julianEphemerisMillennium = 0;
  double heliocentricLongitude = 0, heliocentricLatitude = 0, radiusVector = 0;
  double geocentricLongitude = 0, geocentricLatitude = 0;
  double meanElongationMoon = 0, meanAnomalySun = 0, meanAnomalyMoon = 0, argumentLatitudeMoon = 0,
         ascendingLongitudeMoon = 0;
  double nutationLongitude = 0, nutationObliquity = 0, meanObliquity = 0, trueObliquity = 0;
  double aberration = 0, apparentSunLongitude = 0;
  double meanSiderealTime = 0, siderealTime = 0;
  double rightAscension = 0, declination = 0;
  double hourAngle = 0, parallax = 0, rightAscensionParallax = 0;
  double topocentricDeclination = 0, topocentricRightAscension = 0, topocentricHourAngle = 0;
  double elevationUncorrected = 0, refractionCorrection = 0, elevationCorrected = 0;
  double equationOfTime = 0;
  double sunriseHourAngle = 0, sunsetHourAngle = 0, transitAltitude = 0;

  // Results.
  double zenith = 0;        // topocentric, refraction-corrected, degrees
  double azimuthAstro = 0;  // westward from south, degrees
  double azimuth = 0;       // eastward from north, 0..360 degrees
  double incidence = 0;     // on the surface, degrees
  double sunTransit = 0;    // local solar noon, fractional hours
  double sunrise = 0;       // fractional hours; -99999 without rise or set
  double sunset = 0;
};

// Checks the inputs and computes what `outputs` asks for. 0, or the code
// of the first failing input check; nothing is computed on a failure.
int computeSunPosition(SunPosition& record);
// The same routine under the name the animation tracks call it by.
inline int computeSolarPosition(SunPosition& record) { return computeSunPosition(record); }

// The sun for a local date-time (whole seconds) at a site, with slope,
// surface rotation and refraction 0 and every output; on invalid input the
// outputs are left as they were.
void sunPositionAt(const QDateTime& when, int timeZone, double longitude, double latitude,
                                     double& azimuth, double& elevationAngle, double& signedAzimuth,
                                     double& incidence, double& sunTransit, double& sunrise, double& sunset,
                                     double elevation, double pressure, double temperature);

#endif
