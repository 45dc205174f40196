#include "OdDbXmlPropRoadJunction.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropRoadJunction::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadJunction>::createObject());
}

bool OdDbXmlPropRoadJunction::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropRoadJunction::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropRoadJunction::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropRoadJunction::getPageId() const
{
  return 0;
}

int OdDbXmlPropRoadJunction::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropRoadJunction::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Road Junction")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropRoadJunctionMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRoadJunctionMaterial>::createObject());
}
