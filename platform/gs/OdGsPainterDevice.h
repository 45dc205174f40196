#ifndef OD_GS_PAINTER_DEVICE_H
#define OD_GS_PAINTER_DEVICE_H

// The painter device: draws its views onto a QPainter the caller keeps (a
// PDF page, a printer, an image) in device coordinates, as vectors: curves
// as polylines with their lineweights, filled polygons and faces as filled
// paths (holes cut), texts as text or as outlines, raster images as images.
// Records are painted in drawing order without a depth buffer, so it suits
// plans and layouts; shaded faces get one lit colour each.
//
//   OdGsDevicePtr pDevice = OdRxObjectImpl<OdGsPainterDevice, OdGsDevice>::createObject();
//   OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupLayoutViews(layoutId, pDevice, pContext);
//   pHelper->onSize(OdGsDCRect(0, width, height, 0));
//   static_cast<OdGsPainterDevice*>(pDevice.get())->setPainter(&painter);
//   pHelper->update();
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsViewImpl.h"

#include <QRgb>

class QPainter;

class OdGsPainterView : public OdGsViewImpl
{
public:
  ODRX_DECLARE_MEMBERS(OdGsPainterView);
  // Brings the models up to date and paints the view with the device's painter.
  void update() override;
  void paint(QPainter& painter);
};

class OdGsPainterDevice : public OdGsBaseVectorizeDevice
{
public:
  ODRX_DECLARE_MEMBERS(OdGsPainterDevice);

  enum ColorPolicy
  {
    kColors = 0,
    kMono = 1,      // every colour black, images in black and white
    kGrayscale = 2  // the grey of each colour: 0.3 r + 0.59 g + 0.11 b, truncated
  };

  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;
  // Paints every view with the painter; nothing without one.
  void update(OdGsDCRect* pUpdatedRect = nullptr) override;

  // Not held: the caller keeps the painter active while it updates.
  void setPainter(QPainter* pPainter) { m_pPainter = pPainter; }
  QPainter* painter() const { return m_pPainter; }
  void setColorPolicy(ColorPolicy policy) { m_policy = policy; }
  ColorPolicy colorPolicy() const { return m_policy; }
  // Texts as glyph outlines instead of text.
  void setTextAsGeometry(bool outlines) { m_textAsGeometry = outlines; }
  bool textAsGeometry() const { return m_textAsGeometry; }
  // Images are reduced to at most these dots per inch of the page, the device
  // having devicePerInch pixels an inch; 0 keeps them as they are.
  void setImageResolution(double devicePerInch, double colorDpi, double monoDpi)
  {
    m_devicePerInch = devicePerInch;
    m_colorDpi = colorDpi;
    m_monoDpi = monoDpi;
  }
  double devicePerInch() const { return m_devicePerInch; }
  double colorImageDpi() const { return m_colorDpi; }
  double monoImageDpi() const { return m_monoDpi; }

  // A colour as the policy paints it.
  QRgb policyColor(QRgb color) const;
  // Whether anything was painted since the last reset that shows on the
  // background: a stroke, fill or text of another colour, or a picture.
  bool inked() const { return m_inked; }
  void resetInk() { m_inked = false; }
  void noteInk(QRgb color);
  void noteInk() { m_inked = true; }

private:
  QPainter* m_pPainter = nullptr;
  ColorPolicy m_policy = kColors;
  bool m_textAsGeometry = false;
  double m_devicePerInch = 0.0, m_colorDpi = 0.0, m_monoDpi = 0.0;
  bool m_inUpdate = false;
  bool m_inked = false;
};

// 0.3 r + 0.59 g + 0.11 b, truncated.
int odgsGreyLevel(int red, int green, int blue);

#endif
