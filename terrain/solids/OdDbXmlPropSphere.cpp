/*
 * Fills in what the shared solid page needs for spheres: the kvnDbSphere descriptor and a factory
 * for each of two pages.
 */
#include "OdDbXmlPropSphere.h"

#include "kvnDbSphere.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropSphere::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSphere>::createObject());
}

OdRxClass* OdDbXmlPropSphere::solidClass() const
{
  return kvnDbSphere::desc();
}

OdPropBasePtr OdDbXmlPropSphereMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSphereMaterial>::createObject());
}
