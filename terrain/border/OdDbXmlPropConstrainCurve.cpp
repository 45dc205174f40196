#include "OdDbXmlPropConstrainCurve.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropConstrainCurve::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropConstrainCurve>::createObject());
}

bool OdDbXmlPropConstrainCurve::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropConstrainCurve::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropConstrainCurve::getPropertyValues(OdPropContext&) const
{
  return false;
}
