#ifndef OD_GS_DEVICE_H
#define OD_GS_DEVICE_H

// A graphics device: the views it shows in its output rectangle, the models
// it makes, its background and logical palette, and a dictionary of
// properties (OdRxVariantValue or other run-time objects by name).
#include "OdCmEntityColor.h"
#include "OdGs.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdRxDictionary.h"
#include "OdRxModule.h"

class OdGsDevice : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGsDevice);

  // Properties by name; the bitmap device has "BitPerPixel", "RasterImage",
  // "FBLimit", "QImageFrame" and "OpenRLContextsCount".
  virtual OdRxDictionaryPtr properties() = 0;
  virtual OdGsModelPtr createModel() = 0;
  virtual bool isModelCompatible(OdGsModel* pModel) const = 0;

  // A new view of this device (not yet shown: addView shows it).
  virtual OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                                 bool enableLayerVisibilityPerView = false) = 0;
  virtual void addView(OdGsView* pView) = 0;
  virtual void insertView(int viewIndex, OdGsView* pView) = 0;
  virtual bool eraseView(OdGsView* pView) = 0;
  virtual bool eraseView(int viewIndex) = 0;
  virtual void eraseAllViews() = 0;
  virtual int numViews() const = 0;
  virtual OdGsView* viewAt(int viewIndex) = 0;

  virtual bool setBackgroundColor(ODCOLORREF backgroundColor) = 0;
  virtual ODCOLORREF getBackgroundColor() = 0;
  // The colours of the 256 colour indices (the device keeps a copy).
  virtual void setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors) = 0;
  virtual const ODCOLORREF* getLogicalPalette(int& numColors) const = 0;

  // The output rectangle (its views' viewports follow their normalised parts).
  virtual void onSize(const OdGsDCRect& outputRect) = 0;
  virtual void onSize(const OdGsDCRectDouble& outputRect) = 0;
  virtual void getSize(OdGsDCRect& outputRect) const = 0;
  virtual void onRealizeForegroundPalette() {}
  virtual void onRealizeBackgroundPalette() {}
  virtual void onDisplayChange(int bitsPerPixel, int xPixels, int yPixels) { (void)bitsPerPixel; (void)xPixels; (void)yPixels; }

  virtual void invalidate() = 0;
  virtual void invalidate(const OdGsDCRect& screenRect) = 0;
  virtual bool isValid() const = 0;
  // Brings every view up to date (renders, for devices that render); the
  // rectangle, when given, receives the part that changed.
  virtual void update(OdGsDCRect* pUpdatedRect = nullptr) = 0;

  virtual OdGiContext* userGiContext() const = 0;
  virtual void setUserGiContext(OdGiContext* pUserGiContext) = 0;

protected:
  OdGsDevice() = default;
};

// A module of graphics devices (loaded by name, e.g. "WinBitmap.txv").
class OdGsModule : public OdRxModule
{
public:
  ODRX_DECLARE_MEMBERS(OdGsModule);
  virtual OdGsDevicePtr createDevice() = 0;
  virtual OdGsDevicePtr createBitmapDevice() = 0;

protected:
  OdGsModule() = default;
};
typedef OdSmartPtr<OdGsModule> OdGsModulePtr;

#endif
