/*
 * Makes the ramp's parameter and Materials pages as separate objects, with solidClass linking the
 * parameter page to kvnDbRamp.
 */
#include "OdDbXmlPropRamp.h"

#include "kvnDbRamp.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropRamp::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRamp>::createObject());
}

OdRxClass* OdDbXmlPropRamp::solidClass() const
{
  return kvnDbRamp::desc();
}

OdPropBasePtr OdDbXmlPropRampMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropRampMaterial>::createObject());
}
