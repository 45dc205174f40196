#include "OdDbXmlPropWaterFall.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropWaterFall::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWaterFall>::createObject());
}

bool OdDbXmlPropWaterFall::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropWaterFall::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropWaterFall::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropWaterFall::getPageId() const
{
  return 0;
}

int OdDbXmlPropWaterFall::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropWaterFall::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("WaterFall")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropWaterFallMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWaterFallMaterial>::createObject());
}
