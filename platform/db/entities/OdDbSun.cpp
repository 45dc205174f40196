/*
 * Stores a sun's switch, date, time and place in a drawing, and files one sun per viewport object.
 * The sun sits in its owner's extension dictionary under one fixed key: sunId looks that key up
 * and setSun replaces what it holds. Both viewport classes go through the same two helpers, sunOf
 * and fileSun. The time of day is one number of milliseconds, which the clock fields are packed
 * into and unpacked from.
 */
#include "OdDbSun.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbViewport.h"
#include "OdDbViewportTable.h"

#include <QDate>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(OdDbSun, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SUN"), ODDB_ANNO_APP)

namespace
{
const OdInt16 kVersion = 1;
const OdInt32 kMsecsPerDay = 24 * 3600 * 1000;

// Gives a null id when the owner has no extension dictionary or no sun in it. An erased sun counts
// as none, so callers need not test for it.
OdDbObjectId sunOf(const OdDbObject* pOwner)
{
  const OdDbObjectId dictId = pOwner->extensionDictionary();
  if (dictId.isNull())
    return OdDbObjectId();
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(dictId.openObject(OdDb::kForRead));
  if (pDict.isNull())
    return OdDbObjectId();
  const OdDbObjectId id = pDict->getAt(OdDbSun::dictionaryKey());
  return id.isErased() ? OdDbObjectId() : id;
}

// The owner must be open for write and in a database.
OdDbObjectId fileSun(OdDbObject* pOwner, OdDbObject* pSun)
{
  // Checked before anything is touched, so a wrong object neither creates a dictionary nor erases
  // the sun already filed.
  if (!pSun || !OdDbSun::cast(pSun).get())
    throw OdError(eNotThatKindOfClass);
  if (pOwner->extensionDictionary().isNull())
    pOwner->createExtensionDictionary();
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pOwner->extensionDictionary().openObject(OdDb::kForWrite));
  if (pDict.isNull())
    throw OdError(eNullObjectId);
  const OdDbObjectId old = pDict->getAt(OdDbSun::dictionaryKey());
  // Filing the sun that is already there must stop here, since the steps below would erase it and
  // then file the erased object.
  if (!old.isNull() && old == pSun->objectId())
    return old;
  if (!old.isNull() && !old.isErased())
  {
    OdDbObjectPtr pOld = old.openObject(OdDb::kForWrite);
    if (!pOld.isNull())
      pOld->erase();
  }
  return pDict->setAt(OdDbSun::dictionaryKey(), pSun);
}
} // namespace

OdDbSun::OdDbSun() = default;

OdString OdDbSun::dictionaryKey()
{
  return OD_T("ACAD_SUN");
}

ODDB_GET(OdDbSun, bool, isOn, m_on)

ODDB_SET(OdDbSun, bool, setOn, m_on)

ODDB_GET(OdDbSun, OdInt32, julianDay, m_julianDay)

ODDB_GET(OdDbSun, OdInt32, msecsInDay, m_msecs)

void OdDbSun::setJulianDate(OdInt32 julianDay, OdInt32 msecsInDay)
{
  assertWriteEnabled();
  m_julianDay = julianDay;
  // Clamps to 0 through 86399999 instead of refusing, and the day stays as given: 86400000 becomes
  // 86399999, not the next day.
  m_msecs = std::max<OdInt32>(0, std::min<OdInt32>(kMsecsPerDay - 1, msecsInDay));
}

bool OdDbSun::setDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
  const QDate date(year, month, day);
  if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    return false;
  // For example 13:30:15.250 gives ((13 * 60 + 30) * 60 + 15) * 1000 + 250 = 48615250.
  setJulianDate(OdInt32(date.toJulianDay()), ((hour * 60 + minute) * 60 + second) * 1000 + msec);
  return true;
}

void OdDbSun::getDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec) const
{
  assertReadEnabled();
  QDate::fromJulianDay(m_julianDay).getDate(&year, &month, &day);
  // Undoes the sum of setDateTime from the smallest unit up: 48615250 gives 250 ms, the remaining
  // 48615 s give 15, and the remaining 810 min give 30 and hour 13.
  OdInt32 rest = m_msecs;
  msec = rest % 1000;
  rest /= 1000;
  second = rest % 60;
  rest /= 60;
  minute = rest % 60;
  hour = rest / 60;
}

ODDB_GET(OdDbSun, double, azimuth, m_azimuth)

ODDB_SET(OdDbSun, double, setAzimuth, m_azimuth)

ODDB_GET(OdDbSun, double, altitude, m_altitude)

ODDB_SET(OdDbSun, double, setAltitude, m_altitude)

OdResult OdDbSun::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (pFiler->rdInt16() != kVersion)
    return eInvalidFileVersion;
  // Read in the order dwgOutFields writes, and into locals, so a failed read or check leaves the
  // sun's own fields as they were.
  const bool on = pFiler->rdBool();
  const OdInt32 day = pFiler->rdInt32();
  const OdInt32 msecs = pFiler->rdInt32();
  const double azimuth = pFiler->rdDouble();
  const double altitude = pFiler->rdDouble();
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  // Keeps the bound that setJulianDate enforces; getDateTime needs it to give hours from 0 to 23.
  if (msecs < 0 || msecs >= kMsecsPerDay || !std::isfinite(azimuth) || !std::isfinite(altitude))
    return eInvalidInput;
  m_on = on;
  m_julianDay = day;
  m_msecs = msecs;
  m_azimuth = azimuth;
  m_altitude = altitude;
  return eOk;
}

void OdDbSun::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  pFiler->wrBool(m_on);
  pFiler->wrInt32(m_julianDay);
  pFiler->wrInt32(m_msecs);
  pFiler->wrDouble(m_azimuth);
  pFiler->wrDouble(m_altitude);
}

// ---------------------------------------------------------------------------
// The viewports' sun.

OdDbObjectId OdDbViewportTableRecord::sunId() const
{
  assertReadEnabled();
  return sunOf(this);
}

OdDbObjectId OdDbViewportTableRecord::setSun(OdDbObject* pSun)
{
  assertWriteEnabled();
  return fileSun(this, pSun);
}

OdDbObjectId OdDbViewport::sunId() const
{
  assertReadEnabled();
  return sunOf(this);
}

OdDbObjectId OdDbViewport::setSun(OdDbObject* pSun)
{
  assertWriteEnabled();
  return fileSun(this, pSun);
}
