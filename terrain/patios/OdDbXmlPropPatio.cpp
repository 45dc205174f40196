#include "OdDbXmlPropPatio.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropPatio::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPatio>::createObject());
}

bool OdDbXmlPropPatio::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropPatio::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropPatio::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropPatio::getPageId() const
{
  return 0;
}

int OdDbXmlPropPatio::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropPatio::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Patio")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropPatioMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPatioMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropPatioBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPatioBillOfMaterial>::createObject());
}
