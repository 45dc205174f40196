/*
 * Gives the shared solid page its cylinder part: the class descriptor of kvnDbCylinder, and one
 * factory each for the parameter and Materials pages.
 */
#include "OdDbXmlPropCylinder.h"

#include "kvnDbCylinder.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropCylinder::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCylinder>::createObject());
}

OdRxClass* OdDbXmlPropCylinder::solidClass() const
{
  return kvnDbCylinder::desc();
}

OdPropBasePtr OdDbXmlPropCylinderMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCylinderMaterial>::createObject());
}
