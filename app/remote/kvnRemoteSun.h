#ifndef KVN_REMOTE_SUN_H
#define KVN_REMOTE_SUN_H

// The sun of the host: its place at a site and time (libnova's place brought
// to the equinox of the date, seen from the site with parallax and, while the
// sun is above the horizon, the refraction of the site's air), and the search for a date and
// time at which it stands at a wanted elevation.
#include <QDateTime>

struct kvnSunSite
{
  double latitude = 0.0;    // degrees, north positive
  double longitude = 0.0;   // degrees, east positive
  double elevation = 0.0;   // metres
  double timeZone = 0.0;    // hours east of UTC of the clock fields
  double pressure = 1013.25;  // mbar
  double temperature = 25.0;  // degrees Celsius

  // The fixed site of the date-time search.
  static kvnSunSite searchSite();
};

struct kvnSunPlace
{
  double zenith = 90.0;   // topocentric, degrees
  double azimuth = 0.0;   // degrees eastward from north, 0 to 360
  double elevation() const { return 90.0 - zenith; }
};

// The sun at the site for the clock fields (taken in the site's time zone).
kvnSunPlace kvnSunPosition(const kvnSunSite& site, int year, int month, int day, int hour, int minute,
                           double second);

struct kvnSunCost
{
  double elevationDistance = 0.0;
  int azimuthDifference = 0;
};

// One evaluation at the search site: the distance of the sun's elevation
// from e, and a minus the sun's azimuth truncated to an integer.
kvnSunCost sunPositionCost(const QDateTime& dateTime, int elevation, int azimuth);

struct kvnSunSearch
{
  QDateTime dateTime;
  int azimuthCorrection = 0;
  int rounds = 0;
};

// The folding of the wanted values before the search.
int kvnFoldSunElevation(int elevation);
int kvnFoldSunAzimuth(int azimuth);

// At most kMaxSunSearchRounds rounds of five evaluations from start (now by
// default): the date-time whose elevation comes nearest, and the azimuth the
// date cannot match, for the north angle.
constexpr int kMaxSunSearchRounds = 10000;
kvnSunSearch findDateTimeForSunPosition(int elevation, int azimuth,
                                        const QDateTime& start = QDateTime::currentDateTime());

#endif
