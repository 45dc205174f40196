#include "OdDbXmlPropCylinder.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropCylinder::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCylinder>::createObject());
}

bool OdDbXmlPropCylinder::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropCylinder::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropCylinder::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropCylinder::getPageId() const
{
  return 0;
}

int OdDbXmlPropCylinder::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropCylinder::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Cylinder")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropCylinderMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCylinderMaterial>::createObject());
}
