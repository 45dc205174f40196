/*
 * Registration runs once, in a static initialiser; wrapping a pointer triggers it first.
 */
#include "OdRxObjectPtrMetaType.h"

int odrxObjectPtrMetaTypeId()
{
  static const int id = qRegisterMetaType<OdRxObjectPtr>("OdRxObjectPtr");
  return id;
}

QVariant odrxObjectPtrVariant(const OdRxObjectPtr& pObject)
{
  odrxObjectPtrMetaTypeId();
  return QVariant::fromValue(pObject);
}
