#include "OdDbXmlPropSphere.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropSphere::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSphere>::createObject());
}

bool OdDbXmlPropSphere::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropSphere::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropSphere::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropSphere::getPageId() const
{
  return 0;
}

int OdDbXmlPropSphere::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropSphere::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Sphere")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropSphereMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSphereMaterial>::createObject());
}
