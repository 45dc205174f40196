#include "kvnRemoteSun.h"

#include <libnova/earth.h>
#include <libnova/julian_day.h>
#include <libnova/parallax.h>
#include <libnova/precession.h>
#include <libnova/refraction.h>
#include <libnova/solar.h>
#include <libnova/transform.h>

#include <cmath>

namespace
{
// The sun's apparent radius, degrees: refraction counts from there up.
const double kSunRadius = 0.26667;
const int kDaySeconds = 24 * 3600;
const int kStepSeconds = 300;
} // namespace

kvnSunSite kvnSunSite::searchSite()
{
  // Latitude, longitude, elevation and time zone; standard pressure and temperature.
  return kvnSunSite{35.9179, 14.4099, 0.0, 1.0, 1013.25, 25.0};
}

kvnSunPlace kvnSunPosition(const kvnSunSite& site, int year, int month, int day, int hour, int minute,
                           double second)
{
  ln_date date{year, month, day, hour, minute, second};
  const double jd = ln_get_julian_day(&date) - site.timeZone / 24.0;

  // libnova gives the place in the frame of J2000: brought to the date's equinox.
  ln_equ_posn j2000, geocentric;
  ln_get_solar_equ_coords(jd, &j2000);
  ln_get_equ_prec(&j2000, jd, &geocentric);
  ln_lnlat_posn observer;
  observer.lng = site.longitude;
  observer.lat = site.latitude;
  // Seen from the site rather than from the earth's centre.
  ln_equ_posn shift;
  ln_get_parallax(&geocentric, ln_get_earth_solar_dist(jd), &observer, site.elevation, jd, &shift);
  ln_equ_posn topocentric;
  topocentric.ra = geocentric.ra + shift.ra;
  topocentric.dec = geocentric.dec + shift.dec;
  ln_hrz_posn horizontal;
  ln_get_hrz_from_equ(&topocentric, &observer, jd, &horizontal);

  double altitude = horizontal.alt;
  if (altitude >= -kSunRadius)
    altitude += ln_get_refraction_adj(altitude, site.pressure, site.temperature);
  kvnSunPlace place;
  place.zenith = 90.0 - altitude;
  // Measured from the south towards the west; turned to eastward from north.
  place.azimuth = std::fmod(horizontal.az + 180.0, 360.0);
  if (place.azimuth < 0.0)
    place.azimuth += 360.0;
  return place;
}

kvnSunCost sunPositionCost(const QDateTime& dateTime, int elevation, int azimuth)
{
  const QDate d = dateTime.date();
  const QTime t = dateTime.time();
  const kvnSunPlace place =
    kvnSunPosition(kvnSunSite::searchSite(), d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
  kvnSunCost cost;
  cost.elevationDistance = std::fabs(place.elevation() - double(elevation));
  cost.azimuthDifference = int(double(azimuth) - place.azimuth);
  return cost;
}

int kvnFoldSunElevation(int elevation)
{
  return elevation % 90;
}

int kvnFoldSunAzimuth(int azimuth)
{
  if (azimuth > 360)
    azimuth = ((azimuth - 361) % 360) + 1;
  // Written to stay clear of the negation of the smallest integer.
  return azimuth >= 0 ? azimuth : 359 - int((-(long long)azimuth - 1) % 360);
}

kvnSunSearch findDateTimeForSunPosition(int elevation, int azimuth, const QDateTime& start)
{
  const int e = kvnFoldSunElevation(elevation);
  const int a = kvnFoldSunAzimuth(azimuth);
  kvnSunSearch search;
  QDateTime t = start;
  for (int round = 0; round < kMaxSunSearchRounds; ++round)
  {
    search.rounds = round + 1;
    const QDateTime candidates[5] = {t, t.addSecs(kDaySeconds), t.addSecs(-kDaySeconds), t.addSecs(kStepSeconds),
                                     t.addSecs(-kStepSeconds)};
    int best = 0;
    double bestCost = 0.0;
    for (int i = 0; i < 5; ++i)
    {
      const kvnSunCost cost = sunPositionCost(candidates[i], e, a);
      search.azimuthCorrection = cost.azimuthDifference;
      if (i == 0 || cost.elevationDistance < bestCost)
      {
        best = i;
        bestCost = cost.elevationDistance;
      }
    }
    if (best == 0)
      break;
    t = candidates[best];
  }
  search.dateTime = t;
  return search;
}
