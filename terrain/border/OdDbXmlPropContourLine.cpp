#include "OdDbXmlPropContourLine.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropContourLine::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropContourLine>::createObject());
}

bool OdDbXmlPropContourLine::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropContourLine::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropContourLine::getPropertyValues(OdPropContext&) const
{
  return false;
}
