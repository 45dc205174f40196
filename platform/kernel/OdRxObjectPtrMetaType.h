#ifndef OD_RX_OBJECT_PTR_META_TYPE_H
#define OD_RX_OBJECT_PTR_META_TYPE_H

// OdRxObjectPtr as the Qt meta type "OdRxObjectPtr": a QVariant holds a
// counted reference to a run-time object.
//
//   QVariant v = odrxObjectPtrVariant(pObj);   // v.userType() == odrxObjectPtrMetaTypeId()
//   OdRxObjectPtr back = v.value<OdRxObjectPtr>();
#include "OdRxObject.h"

#include <QMetaType>
#include <QVariant>

Q_DECLARE_METATYPE(OdRxObjectPtr)

// Registers the type under its name on the first call; its id.
int odrxObjectPtrMetaTypeId();
QVariant odrxObjectPtrVariant(const OdRxObjectPtr& pObject);

#endif
