/*
 * Supplies the factories of the two property pages and the class descriptor, that of kvnDbRevolve,
 * which the parameter page answers with.
 */
#include "OdDbXmlPropRevolve.h"

#include "kvnDbRevolve.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropRevolve::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRevolve>::createObject());
}

OdRxClass* OdDbXmlPropRevolve::solidClass() const
{
  return kvnDbRevolve::desc();
}

OdPropBasePtr OdDbXmlPropRevolveMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRevolveMaterial>::createObject());
}
