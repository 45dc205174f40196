#include "OdDbXmlPropBorder.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropBorder::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBorder>::createObject());
}

bool OdDbXmlPropBorder::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropBorder::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropBorder::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropBorder::getPageId() const
{
  return 0;
}

int OdDbXmlPropBorder::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropBorder::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Border")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropBorderMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBorderMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropBorderBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBorderBillOfMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropBorderSpawner::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBorderSpawner>::createObject());
}
