#ifndef OD_GS_BITMAP_DEVICE_H
#define OD_GS_BITMAP_DEVICE_H

// The bitmap device: renders its views into an image without a display.
// Wireframe (curves, edges, text outlines, lineweights in pixels), hidden
// line and shaded modes (triangles with a directional light, flat or
// Gouraud, depth buffer); colours from true colours or the logical palette,
// ByLayer and ByBlock resolved through the drawing.
//
// Properties: "BitPerPixel" (8, 24 or 32; 24 by default) the depth of
// "RasterImage" (the last rendering as an OdGiRasterImage), "FBLimit" (the
// largest side it renders), "QImageFrame" (the address of a QImage the
// device renders into, as a 64-bit integer; 0: none), "OpenRLContextsCount"
// (kept). The module "WinBitmap.txv" makes it (OdGsModule::createBitmapDevice).
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsRasterizer.h"
#include "OdGsViewImpl.h"

#include <QImage>

#include <memory>

class OdGsBitmapDevice;
class OdGsBitmapFaceCache;

class OdGsBitmapView : public OdGsViewImpl
{
public:
  ODRX_DECLARE_MEMBERS(OdGsBitmapView);
  OdGsBitmapView();
  ~OdGsBitmapView() override;
  // Brings the models up to date and renders the view into the device's image.
  void update() override;
  void getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region) override;
  // Renders into a rasteriser that covers the device's output rectangle.
  // The faces of shells and meshes are kept from frame to frame, in device
  // coordinates and lit, while the node's recording, the view's matrices
  // and its mode stay the same: a frame of an unchanged view only rasterises.
  void render(OdGsRasterizer& rasterizer);

private:
  std::unique_ptr<OdGsBitmapFaceCache> m_pFaces;
};

class OdGsBitmapDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(OdGsBitmapDevice);
  OdGsBitmapDevice();

  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;
  // Renders every view, then publishes the image ("RasterImage", "QImageFrame").
  void update(OdGsDCRect* pUpdatedRect = nullptr) override;

  // The last rendering (ARGB32), of the output rectangle's size.
  const QImage& image() const { return m_rasterizer.image(); }
  OdGsRasterizer& rasterizer() { return m_rasterizer; }
  // Prepares the rasteriser for the output rectangle and clears it.
  void beginFrame();
  void publishFrame();

private:
  OdGsRasterizer m_rasterizer;
  bool m_inFrame = false;
};

// A raster image over a copy of an ARGB32 image at 8 (the given palette), 24 or 32 bits.
OdGiRasterImagePtr odgsCreateRasterImage(const QImage& image, int bitsPerPixel, const ODCOLORREF* palette = nullptr,
                                         int numColors = 0);

#endif
