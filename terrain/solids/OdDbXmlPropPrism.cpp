/*
 * Binds the shared solid page to kvnDbPrism by its class descriptor and creates the prism's
 * parameter and Materials pages on request.
 */
#include "OdDbXmlPropPrism.h"

#include "kvnDbPrism.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropPrism::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPrism>::createObject());
}

OdRxClass* OdDbXmlPropPrism::solidClass() const
{
  return kvnDbPrism::desc();
}

OdPropBasePtr OdDbXmlPropPrismMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropPrismMaterial>::createObject());
}
