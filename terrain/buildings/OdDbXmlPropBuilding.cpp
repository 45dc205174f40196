#include "OdDbXmlPropBuilding.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropBuilding::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBuilding>::createObject());
}

bool OdDbXmlPropBuilding::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropBuilding::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropBuilding::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropBuilding::getPageId() const
{
  return 0;
}

int OdDbXmlPropBuilding::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropBuilding::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Building")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropBuildingRoof::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBuildingRoof>::createObject());
}

OdPropBasePtr OdDbXmlPropBuildingMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBuildingMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropBuildingBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBuildingBillOfMaterial>::createObject());
}
