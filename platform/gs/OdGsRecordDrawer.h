#ifndef OD_GS_RECORD_DRAWER_H
#define OD_GS_RECORD_DRAWER_H

// What the bitmap and painter devices' drawers of recordings share: the
// view's styles, light and background, the world-to-device transform of the
// model drawn, its render mode, and each record's traits turned into the
// colour, width and face look the simplifier's outputs use; texts, infinite
// lines and images go to the device's own drawing.
#include "OdGiGeometrySimplifier.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModelImpl.h"
#include "OdGsRecordStyle.h"
#include "OdGsViewImpl.h"

#include <QColor>

#include <algorithm>

// c with its red, green and blue scaled by f, kept within 0..1.
inline QRgb odgsScaledColor(QRgb c, double f)
{
  f = std::max(0.0, std::min(1.0, f));
  return qRgba(int(qRed(c) * f + 0.5), int(qGreen(c) * f + 0.5), int(qBlue(c) * f + 0.5), qAlpha(c));
}

class OdGsRecordDrawer : public OdGiGeometrySimplifier
{
public:
  // The transform of the model whose nodes follow.
  void setModelTransform(const OdGeMatrix3d& modelTransform)
  {
    m_w2d = modelTransform == OdGeMatrix3d::kIdentity ? m_viewW2d : m_viewW2d * modelTransform;
  }

  virtual void setMode(OdGsView::RenderMode mode) { m_mode = OdGsModeStyle(mode); }

  void render(const OdGsNode& node)
  {
    m_pNode = &node;
    process(node.recording());
    m_pNode = nullptr;
  }

  // Every node of the view's models that shows in it, each model in its
  // render mode (the view's unless the model overrides it).
  void renderModels(OdGsViewImpl& view)
  {
    for (OdGsModelImpl* pModel : view.models())
    {
      const OdGsView::RenderMode over = pModel->renderModeOverride();
      setMode(over != OdGsView::kNone ? over : view.mode());
      setModelTransform(pModel->transform());
      for (const auto& pNode : pModel->nodes())
        if (pNode && pModel->showsIn(pNode, &view))
          render(*pNode);
    }
  }

protected:
  OdGsRecordDrawer(OdGsViewImpl& view, OdGsBaseVectorizeDevice& device) : m_styles(view, &device)
  {
    m_w2d = m_viewW2d = view.worldToDeviceMatrix();
    m_light = odgsViewLight(view);
    setDeviation(0.5 * view.worldPerPixel());
    m_background = odgsToQRgb(device.getBackgroundColor());
  }

  // The colour a style's colour is drawn in on this device.
  virtual QRgb deviceColor(QRgb color) const { return color; }

  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override
  {
    const OdGsRecordStyle style = m_styles.style(*m_pNode, traits, record);
    m_skip = !style.visible;
    m_color = deviceColor(style.color);
    m_width = style.width;
    m_fill = style.filled;
    m_faceLook = m_mode.faceLook(m_fill);
    if (record.kind == OdGiRecord::kShell || record.kind == OdGiRecord::kMesh)
    {
      m_shellFaces = m_mode.shellFaces(m_fill) && !m_skip;
      m_shellEdges = m_mode.shellEdges(m_fill) && !m_skip;
      setShellOutput(m_shellFaces, m_shellEdges);
    }
    if (m_skip)
      return;
    switch (record.kind)
    {
    case OdGiRecord::kText:
      drawText(record);
      break;
    case OdGiRecord::kXline:
    case OdGiRecord::kRay:
      drawInfinite(record);
      break;
    case OdGiRecord::kImage:
      drawImage(record);
      break;
    default:
      break;
    }
  }

  // An xline's or ray's first point and unit direction in device
  // coordinates; false without two distinct points.
  bool deviceLine(const OdGiRecord& record, OdGePoint3d& a, OdGeVector3d& d) const
  {
    if (record.points.size() < 2)
      return false;
    a = m_w2d * record.points[0];
    d = m_w2d * record.points[1] - a;
    if (d.isZeroLength())
      return false;
    d.normalize();
    return true;
  }

  virtual void drawText(const OdGiRecord& record) = 0;
  // An xline or a ray: its first point and direction.
  virtual void drawInfinite(const OdGiRecord& record) = 0;
  virtual void drawImage(const OdGiRecord& record) = 0;

  OdGsRecordStyleResolver m_styles;
  OdGeMatrix3d m_w2d, m_viewW2d;
  OdGeVector3d m_light;
  QRgb m_background = 0;
  OdGsModeStyle m_mode;
  const OdGsNode* m_pNode = nullptr;
  bool m_skip = false, m_fill = false;
  bool m_shellFaces = false, m_shellEdges = false;  // what the shell or mesh record shows
  OdGsModeStyle::FaceLook m_faceLook = OdGsModeStyle::kPlain;
  QRgb m_color = 0;
  double m_width = 1.0;
};

#endif
