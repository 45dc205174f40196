#include "OdDbXmlPropCone.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropCone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCone>::createObject());
}

bool OdDbXmlPropCone::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropCone::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropCone::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropCone::getPageId() const
{
  return 0;
}

int OdDbXmlPropCone::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropCone::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Cone")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropConeMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropConeMaterial>::createObject());
}
