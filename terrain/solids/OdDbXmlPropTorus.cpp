/*
 * Connects the shared solid page to kvnDbTorus and creates the torus's parameter and Materials
 * pages, each from its own factory.
 */
#include "OdDbXmlPropTorus.h"

#include "kvnDbTorus.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropTorus::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropTorus>::createObject());
}

OdRxClass* OdDbXmlPropTorus::solidClass() const
{
  return kvnDbTorus::desc();
}

OdPropBasePtr OdDbXmlPropTorusMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropTorusMaterial>::createObject());
}
