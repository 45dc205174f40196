#include "OdDbXmlPropWall.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropWall::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWall>::createObject());
}

bool OdDbXmlPropWall::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropWall::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropWall::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropWall::getPageId() const
{
  return m_bForceBimDataPage ? 7 : 0;
}

int OdDbXmlPropWall::getPageIndex() const
{
  return m_bForceBimDataPage ? 70 : 0;
}

const OdString& OdDbXmlPropWall::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Wall")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropWallMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWallMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropWallBillOfMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWallBillOfMaterial>::createObject());
}

OdPropBasePtr OdDbXmlPropWallBimData::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropWallBimData>::createObject());
}
