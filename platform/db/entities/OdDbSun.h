#ifndef OD_DB_SUN_H
#define OD_DB_SUN_H

// The sun of a viewport: whether it shines, its date and time (Julian day
// and milliseconds of that day, local clock), and its place as azimuth and
// altitude in degrees. A viewport owns its sun through its extension
// dictionary (OdDbViewportTableRecord::sunId and setSun).
#include "OdDbObject.h"

class OdDbSun;
typedef OdSmartPtr<OdDbSun> OdDbSunPtr;

class OdDbSun : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSun);

  // The key under which a viewport's extension dictionary holds its sun.
  static OdString dictionaryKey();

  bool isOn() const;
  void setOn(bool on);
  // Julian day number (noon-based day count, 2440588 is 1970-01-01).
  OdInt32 julianDay() const;
  OdInt32 msecsInDay() const;
  void setJulianDate(OdInt32 julianDay, OdInt32 msecsInDay);
  // The date and time by their clock fields; false (nothing set) for a date
  // or time that does not exist.
  bool setDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
  void getDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec) const;
  // Degrees.
  double azimuth() const;
  void setAzimuth(double degrees);
  double altitude() const;
  void setAltitude(double degrees);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdDbSun();

private:
  bool m_on = true;
  OdInt32 m_julianDay = 2451545;  // 2000-01-01
  OdInt32 m_msecs = 12 * 3600 * 1000;
  double m_azimuth = 180.0;
  double m_altitude = 45.0;
};

#endif
