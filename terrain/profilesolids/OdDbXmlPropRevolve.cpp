#include "OdDbXmlPropRevolve.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropRevolve::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRevolve>::createObject());
}

bool OdDbXmlPropRevolve::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropRevolve::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropRevolve::getPropertyValues(OdPropContext&) const
{
  return false;
}

int OdDbXmlPropRevolve::getPageId() const
{
  return 0;
}

int OdDbXmlPropRevolve::getPageIndex() const
{
  return 0;
}

const OdString& OdDbXmlPropRevolve::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr("Revolve")), m_displayName, getPageId());
}

OdPropBasePtr OdDbXmlPropRevolveMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRevolveMaterial>::createObject());
}
