#include "OdDbXmlPropCuttingShape.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropCuttingShape::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCuttingShape>::createObject());
}

bool OdDbXmlPropCuttingShape::setPropertyValue(const OdString&, const OdString&, Action_t&)
{
  return false;
}

bool OdDbXmlPropCuttingShape::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

bool OdDbXmlPropCuttingShape::getPropertyValues(OdPropContext&) const
{
  return false;
}
