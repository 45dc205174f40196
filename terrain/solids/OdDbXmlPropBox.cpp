/*
 * Creates the box's parameter page and Materials page, each through its own factory, and ties the
 * parameter page to kvnDbBox.
 */
#include "OdDbXmlPropBox.h"

#include "kvnDbBox.h"

#include "OdRxObjectImpl.h"

OdPropBasePtr OdDbXmlPropBox::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBox>::createObject());
}

OdRxClass* OdDbXmlPropBox::solidClass() const
{
  return kvnDbBox::desc();
}

OdPropBasePtr OdDbXmlPropBoxMaterial::createObject()
{
  return OdPropBasePtr(OdRxObjectImpl<OdDbXmlPropBoxMaterial>::createObject());
}
