/*
 * Supplies the cone's two property pages through separate factories and names kvnDbCone as the
 * class the parameter page serves.
 */
#include "OdDbXmlPropCone.h"

#include "kvnDbCone.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropCone::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropCone>::createObject());
}

OdRxClass* OdDbXmlPropCone::solidClass() const
{
  return kvnDbCone::desc();
}

OdPropBasePtr OdDbXmlPropConeMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropConeMaterial>::createObject());
}
