/*
 * Creates the extrusion's parameter and material pages; solidClass ties the parameter page to the
 * class descriptor of kvnDbExtrude.
 */
#include "OdDbXmlPropExtrude.h"

#include "kvnDbExtrude.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropExtrude::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropExtrude>::createObject());
}

OdRxClass* OdDbXmlPropExtrude::solidClass() const
{
  return kvnDbExtrude::desc();
}

OdPropBasePtr OdDbXmlPropExtrudeMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropExtrudeMaterial>::createObject());
}
