#include "OdDbXmlPropObjectsLegend.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropObjectsLegend::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropObjectsLegend>::createObject());
}

bool OdDbXmlPropObjectsLegend::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropObjectsLegend::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropObjectsLegend::getPropertyValues(OdPropContext&) const
{
  return false;
}
