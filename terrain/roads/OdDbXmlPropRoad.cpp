#include "OdDbXmlPropRoad.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropRoad::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoad>::createObject());
}

bool OdDbXmlPropRoad::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropRoad::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropRoad::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropRoad::getPageId() const
{
  return 0;
}

int OdDbXmlPropRoad::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropRoad::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Road")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropRoadMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropRoadBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadBillOfMaterial>::createObject());
}
