#include "OdDbXmlPropTorus.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropTorus::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropTorus>::createObject());
}

bool OdDbXmlPropTorus::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropTorus::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropTorus::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropTorus::getPageId() const
{
  return 0;
}

int OdDbXmlPropTorus::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropTorus::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Torus")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropTorusMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropTorusMaterial>::createObject());
}
