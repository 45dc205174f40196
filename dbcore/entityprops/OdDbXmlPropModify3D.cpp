#include "OdDbXmlPropModify3D.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropModify3D::createObject()
{
  return OdRxObjectImpl<OdDbXmlPropModify3D>::createObject();
}

bool OdDbXmlPropModify3D::getPropertyValues(OdPropContext&) const
{
  return false;
}
