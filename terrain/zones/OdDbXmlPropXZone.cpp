#include "OdDbXmlPropXZone.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropXZone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropXZone>::createObject());
}

bool OdDbXmlPropXZone::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropXZone::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropXZone::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropXZone::getPageId() const
{
  return 0;
}

int OdDbXmlPropXZone::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropXZone::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("XZone")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropXZoneMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropXZoneMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropXZoneBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropXZoneBillOfMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropXZoneSpawner::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropXZoneSpawner>::createObject());
}
