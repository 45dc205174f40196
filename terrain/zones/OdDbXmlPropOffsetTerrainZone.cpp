#include "OdDbXmlPropOffsetTerrainZone.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropOffsetTerrainZone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropOffsetTerrainZone>::createObject());
}

bool OdDbXmlPropOffsetTerrainZone::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropOffsetTerrainZone::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropOffsetTerrainZone::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropOffsetTerrainZone::getPageId() const
{
  return 0;
}

int OdDbXmlPropOffsetTerrainZone::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropOffsetTerrainZone::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("OffsetZone")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropOffsetTerrainZoneMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropOffsetTerrainZoneMaterial>::createObject());
}
