/*
 * Hands out the legend's property source, which reports no values and so answers false.
 */
#include "OdDbXmlPropObjectsLegend.h"

#include "OdRxObjectImpl.h"

#include <QObject>

OdPropBasePtr OdDbXmlPropObjectsLegend::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropObjectsLegend>::createObject());
}

bool OdDbXmlPropObjectsLegend::getPropertyValues(OdPropContext&) const
{
  return false;
}
