#include "OdDbXmlPropGridTerrainZone.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropGridTerrainZone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropGridTerrainZone>::createObject());
}

bool OdDbXmlPropGridTerrainZone::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropGridTerrainZone::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropGridTerrainZone::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropGridTerrainZone::getPageId() const
{
  return 0;
}

int OdDbXmlPropGridTerrainZone::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropGridTerrainZone::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Grid Zone")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropGridTerrainZoneMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropGridTerrainZoneMaterial>::createObject());
}
