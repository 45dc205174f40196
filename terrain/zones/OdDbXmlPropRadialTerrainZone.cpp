#include "OdDbXmlPropRadialTerrainZone.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropRadialTerrainZone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRadialTerrainZone>::createObject());
}

bool OdDbXmlPropRadialTerrainZone::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropRadialTerrainZone::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropRadialTerrainZone::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropRadialTerrainZone::getPageId() const
{
  return 0;
}

int OdDbXmlPropRadialTerrainZone::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropRadialTerrainZone::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Radial Zone")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropRadialTerrainZoneMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRadialTerrainZoneMaterial>::createObject());
}
