#ifndef KVN_PIXEL_DEVICE_H
#define KVN_PIXEL_DEVICE_H

// The screen the pick and tracker tests aim at: a vectorizing device
// drawing a database through a context of its own, at its first size or at
// 1000 x 1000 pixels. The caller adds the views and places them.
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdRxObjectImpl.h"

// The device at its first size, drawing the database through the context.
inline OdGsDevicePtr kvnVectorizeDevice(OdDbDatabase* db, OdGiContextForDbDatabasePtr& context)
{
  context = OdGiContextForDbDatabase::createObject();
  context->setDatabase(db);
  OdGsDevicePtr device = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
  device->setUserGiContext(context);
  return device;
}

inline OdGsDevicePtr kvnPixelDevice(OdDbDatabase* db, OdGiContextForDbDatabasePtr& context)
{
  OdGsDevicePtr device = kvnVectorizeDevice(db, context);
  device->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
  return device;
}

// A new view, added to the device.
inline OdGsViewPtr kvnAddView(OdGsDevice* device)
{
  OdGsViewPtr view = device->createView();
  device->addView(view);
  return view;
}

#endif
