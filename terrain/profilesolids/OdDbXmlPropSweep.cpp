/*
 * Supplies the factories of the two property pages and the class descriptor, that of kvnDbSweep,
 * which the parameter page answers with.
 */
#include "OdDbXmlPropSweep.h"

#include "kvnDbSweep.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropSweep::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSweep>::createObject());
}

OdRxClass* OdDbXmlPropSweep::solidClass() const
{
  return kvnDbSweep::desc();
}

OdPropBasePtr OdDbXmlPropSweepMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropSweepMaterial>::createObject());
}
