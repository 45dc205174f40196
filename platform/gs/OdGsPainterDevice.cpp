/*
 * Plays a view's recorded drawing onto a QPainter, turning each record into strokes, filled paths,
 * text or pictures in device coordinates. Device update walks the views in order; each view first
 * brings its models up to date, then hands them to a RecordPainter made for that one pass. The
 * RecordPainter takes colours and image settings from the device and reports back what it painted,
 * which sets the ink flag. The painter must be set before the update, since without one the device
 * returns at once.
 */
#include "OdGsPainterDevice.h"

#include "OdGsRecordDrawer.h"
#include "OdGsUpdateScope.h"
#include "OdRxClass.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsPainterView, OdGsViewImpl)
ODRX_CONS_DEFINE_MEMBERS(OdGsPainterDevice, OdGsBaseVectorizeDevice, RXIMPL_CONSTR)

int odgsGreyLevel(int red, int green, int blue)
{
  // Truncated, not rounded: (200, 100, 50) gives 60 + 59 + 5.5 = 124.5, hence 124.
  const double value = (0.3 * red + 0.59 * green) + 0.11 * blue;
  return static_cast<int>(value) & 0xFF;
}

// Alpha passes through unchanged under each policy, so a translucent colour stays translucent when
// it turns black or grey.
QRgb OdGsPainterDevice::policyColor(QRgb color) const
{
  switch (m_policy)
  {
  case kMono:
    return qRgba(0, 0, 0, qAlpha(color));
  case kGrayscale:
  {
    const int g = odgsGreyLevel(qRed(color), qGreen(color), qBlue(color));
    return qRgba(g, g, g, qAlpha(color));
  }
  default:
    return color;
  }
}

void OdGsPainterDevice::noteInk(QRgb color)
{
  // Only the RGB bits are compared, so a half-transparent stroke in the paper's colour leaves no
  // ink; a fully transparent one is ruled out by its alpha.
  const QRgb paper = odgsToQRgb(m_background);
  if (qAlpha(color) > 0 && (color & 0xFFFFFFu) != (paper & 0xFFFFFFu))
    m_inked = true;
}

namespace
{
inline QColor toColor(QRgb c)
{
  return QColor(qRed(c), qGreen(c), qBlue(c), qAlpha(c));
}

// Paints a recording: the simplifier's outputs go to the painter.
class RecordPainter : public OdGsRecordDrawer
{
public:
  RecordPainter(OdGsPainterView& view, OdGsPainterDevice& device, QPainter& painter)
      : OdGsRecordDrawer(view, device), m_device(device), m_painter(painter)
  {
  }

protected:
  QRgb deviceColor(QRgb color) const override { return m_device.policyColor(color); }

  void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override
  {
    if (m_skip || numPoints <= 0)
      return;
    QPolygonF line;
    line.reserve(numPoints);
    for (OdInt32 i = 0; i < numPoints; ++i)
      line.append(device(vertexList[i]));
    // Stays true when all vertices fall on the first one in device space, and also for a single
    // vertex, where the loop never runs. Such a line has no length, so it is drawn as a point,
    // which the round cap makes a disc of the pen's width.
    bool dot = true;
    for (int i = 1; i < line.size() && dot; ++i)
      dot = std::fabs(line[i].x() - line[0].x()) < 1e-9 && std::fabs(line[i].y() - line[0].y()) < 1e-9;
    m_device.noteInk(m_color);
    // Lines never get thinner than one unit: a width of 0.25 becomes 1.0, while 3.5 stays.
    QPen pen(toColor(m_color), std::max(1.0, m_width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    if (dot)
      m_painter.drawPoint(line[0]);
    else
      m_painter.drawPolyline(line);
  }
  using OdGiGeometrySimplifier::polylineOut;

  void polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal) override
  {
    if (m_skip || numPoints < 3 || !vertexList)
      return;
    QPainterPath path;
    QPolygonF loop;
    for (OdInt32 i = 0; i < numPoints; ++i)
      loop.append(device(vertexList[i]));
    path.addPolygon(loop);
    path.closeSubpath();
    fill(path, faceColor(vertexList, numPoints, pNormal));
  }

  // A face with its holes as one path: no seams between triangles.
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override
  {
    const OdGePoint3d* pts = vertexDataList();
    if (m_skip || !pts || faceListSize < 4)
      return;
    QPainterPath path;
    // Odd-even filling leaves a hole open whichever way its loop runs.
    path.setFillRule(Qt::OddEvenFill);
    // Each loop is a count followed by that many vertex indices, a hole's count being negative.
    // {4, 0, 1, 2, 3, -3, 4, 5, 6} reads four indices at i = 0, then three at i = 5, and ends at i
    // = 9. A zero count or one running past the end stops the walk and keeps the loops already
    // read.
    for (OdInt32 i = 0; i < faceListSize;)
    {
      const OdInt32 n = std::abs(faceList[i]);
      if (n == 0 || i + n >= faceListSize)
        break;
      QPolygonF loop;
      for (OdInt32 k = 1; k <= n; ++k)
        loop.append(device(pts[faceList[i + k]]));
      path.addPolygon(loop);
      path.closeSubpath();
      i += n + 1;
    }
    // Only the first loop serves for the normal. The clamp matters when its count exceeds the
    // list, as the walk above then stopped without checking the indices into range of the list.
    const OdInt32 outer = std::min(std::abs(faceList[0]), faceListSize - 1);
    std::vector<OdGePoint3d> outline;
    for (OdInt32 k = 1; k <= outer; ++k)
      outline.push_back(pts[faceList[k]]);
    fill(path, faceColor(outline.data(), OdInt32(outline.size()), pNormal));
  }

  void triangleOut(const OdInt32* indices, const OdGeVector3d* pNormal) override
  {
    const OdGePoint3d* pts = vertexDataList();
    if (m_skip || !pts)
      return;
    const OdGePoint3d tri[3] = {pts[indices[0]], pts[indices[1]], pts[indices[2]]};
    polygonOut(3, tri, pNormal);
  }

private:
  QPointF device(const OdGePoint3d& p) const
  {
    const OdGePoint3d d = m_w2d * p;
    return QPointF(d.x, d.y);
  }

  void fill(const QPainterPath& path, QRgb color)
  {
    m_device.noteInk(color);
    // Without a pen the shape covers exactly its path; an outline would widen it.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(toColor(color));
    m_painter.drawPath(path);
  }

  // Vertices and normal are both taken before the device transform. Plain and background looks
  // skip the lighting.
  QRgb faceColor(const OdGePoint3d* pts, OdInt32 n, const OdGeVector3d* pNormal) const
  {
    if (m_faceLook == OdGsModeStyle::kPlain)
      return m_color;
    if (m_faceLook == OdGsModeStyle::kBackground)
      return m_background;
    OdGeVector3d normal = pNormal ? *pNormal : OdGeVector3d();
    // With no usable normal, Newell's sum over the edges supplies one, even for concave outlines.
    // The square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0, 0, 2); its length is removed later
    // by normal().
    if (normal.isZeroLength() && n >= 3)
      for (OdInt32 i = 0; i < n; ++i)
      {
        const OdGePoint3d& a = pts[i];
        const OdGePoint3d& b = pts[(i + 1) % n];
        normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      }
    // A degenerate outline still sums to zero and cannot be normalised, so it gets a fixed middle
    // shade.
    if (normal.isZeroLength())
      return odgsScaledColor(m_color, 0.6);
    // The absolute value lights both sides alike. For a unit m_light the factor runs from 0.3
    // edge-on to the light up to 1.0 facing it; at 60 degrees it is 0.3 + 0.7 * 0.5 = 0.65.
    return odgsScaledColor(m_color, 0.3 + 0.7 * std::fabs(normal.normal().dotProduct(m_light)));
  }

  void drawText(const OdGiRecord& record) override
  {
    if (!record.text)
      return;
    const OdGiRecordedText& t = *record.text;
    if (m_device.textAsGeometry() || t.text.isEmpty())
    {
      std::vector<std::vector<OdGePoint3d>> loops;
      odgsTextOutlines(record, loops);
      QPainterPath path;
      // Winding fill keeps overlapping loops of the same direction solid; a loop inside a glyph
      // stays open only if it runs the opposite way.
      path.setFillRule(Qt::WindingFill);
      for (const std::vector<OdGePoint3d>& loop : loops)
      {
        QPolygonF polygon;
        for (const OdGePoint3d& p : loop)
          polygon.append(device(p));
        path.addPolygon(polygon);
        path.closeSubpath();
      }
      fill(path, m_color);
      return;
    }
    // The text in the devices' face at a pixel size of 100, mapped onto its
    // baseline, height, width factor and slant in device coordinates.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    const double cap = QFontMetricsF(font).capHeight();
    // Written as a negation so that a NaN is refused along with zero, before the division below.
    if (!(cap > 0.0))
      return;
    // Drawing units per font pixel: with a cap height of 75 pixels, a text of height 3 gives 0.04.
    const double s = t.height / cap;
    const double shear = std::tan(t.oblique);
    // Font y runs downwards, hence the minus sign. The slant shifts a point along the baseline by
    // its height times the tangent: at 45 degrees, a point 2 units up moves 2 units along. The
    // width factor does not scale that shift.
    const auto at = [&](double x, double y) {
      const double v = -y * s;
      const double u = x * s * t.widthFactor + v * shear;
      return device(t.position + t.direction * u + t.upVector * v);
    };
    const QPointF o = at(0.0, 0.0), ex = at(1.0, 0.0), ey = at(0.0, 1.0);
    // The images of the origin and the two unit steps fix the whole affine map: their differences
    // are its rows, and the origin's image is its translation.
    const QTransform map(ex.x() - o.x(), ex.y() - o.y(), ey.x() - o.x(), ey.y() - o.y(), o.x(), o.y());
    // Text seen edge-on, or with zero height or width factor, collapses to a line and is left out.
    if (!map.isInvertible())
      return;
    m_painter.save();
    // Combined with the painter's present transform rather than replacing it, so one set by the
    // caller still applies.
    m_painter.setTransform(map, true);
    m_painter.setFont(font);
    m_device.noteInk(m_color);
    m_painter.setPen(toColor(m_color));
    m_painter.drawText(QPointF(0.0, 0.0), t.text.toQString());
    m_painter.restore();
  }

  void drawInfinite(const OdGiRecord& record) override
  {
    OdGePoint3d a;
    OdGeVector3d d;
    if (!deviceLine(record, a, d))
      return;
    const QRect window = m_painter.viewport();
    // The distance of the base point from the device origin is added so that a far-off base still
    // reaches across the window. For a 1000 x 800 window and a base at (3000, 4000), reach is 7200
    // + 5000 = 12200 times d.
    const double reach = 4.0 * (window.width() + window.height()) + std::hypot(a.x, a.y);
    // A ray starts at its base point; other records extend both ways.
    const OdGePoint3d from = record.kind == OdGiRecord::kRay ? a : a - d * reach;
    const OdGePoint3d to = a + d * reach;
    m_device.noteInk(m_color);
    m_painter.setPen(QPen(toColor(m_color), std::max(1.0, m_width)));
    m_painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
  }

  void drawImage(const OdGiRecord& record) override
  {
    if (!record.image || record.points.size() < 4 || record.image->width == 0 || record.image->height == 0)
      return;
    const OdGiRecordedImage& img = *record.image;
    QImage picture(int(img.width), int(img.height), QImage::Format_ARGB32);
    for (OdUInt32 row = 0; row < img.height; ++row)
    {
      QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(int(row)));
      for (OdUInt32 col = 0; col < img.width; ++col)
      {
        const OdGiPixelBGRA32& p = img.pixels[size_t(row) * img.width + col];
        line[col] = qRgba(p.r, p.g, p.b, p.a);
      }
    }
    // Corner 0 is the origin, corner 1 the end of the u side and corner 3 the end of the v side;
    // corner 2 is not needed.
    const QPointF o = device(record.points[0]), pu = device(record.points[1]), pv = device(record.points[3]);
    const double across = std::hypot(pu.x() - o.x(), pu.y() - o.y());
    const double up = std::hypot(pv.x() - o.x(), pv.y() - o.y());
    if (across < 1e-9 || up < 1e-9)
      return;
    // Reduced to the page resolution asked for images.
    const bool mono = m_device.colorPolicy() == OdGsPainterDevice::kMono;
    const double dpi = mono ? m_device.monoImageDpi() : m_device.colorImageDpi();
    if (dpi > 0.0 && m_device.devicePerInch() > 0.0)
    {
      // A side of 2400 device pixels at 600 per inch is 4 inches, so 150 dpi asks for 600 pixels.
      // A 2000-pixel picture shrinks to that; the std::min below keeps a 500-pixel one from being
      // enlarged.
      const int w = std::max(1, int(std::ceil(across / m_device.devicePerInch() * dpi)));
      const int h = std::max(1, int(std::ceil(up / m_device.devicePerInch() * dpi)));
      if (w < picture.width() || h < picture.height())
        picture = picture.scaled(std::min(w, picture.width()), std::min(h, picture.height()), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    }
    // Colour conversion follows the scaling, because smooth scaling blends neighbours and would
    // need greys that a one-bit picture cannot hold.
    if (m_device.colorPolicy() == OdGsPainterDevice::kGrayscale)
      picture = picture.convertToFormat(QImage::Format_Grayscale8);
    else if (mono)
      picture = picture.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
    // Pixel (0, 0) is the top left corner, the far end of the image's v side.
    const double W = picture.width(), H = picture.height();
    // W and H are those of the reduced picture, so it still fills the same area. Picture row 0
    // lands on pv and row H on o.
    const QTransform map((pu.x() - o.x()) / W, (pu.y() - o.y()) / W, -(pv.x() - o.x()) / H, -(pv.y() - o.y()) / H,
                         pv.x(), pv.y());
    m_device.noteInk();
    m_painter.save();
    m_painter.setTransform(map, true);
    m_painter.drawImage(QPointF(0.0, 0.0), picture);
    m_painter.restore();
  }

  OdGsPainterDevice& m_device;
  QPainter& m_painter;
};

} // namespace

void OdGsPainterView::update()
{
  OdGsPainterDevice* pDevice = dynamic_cast<OdGsPainterDevice*>(device());
  if (pDevice && pDevice->painter())
    paint(*pDevice->painter());
  else
    OdGsViewImpl::update();
}

void OdGsPainterView::paint(QPainter& painter)
{
  // The models must be current before their recordings are painted below.
  OdGsViewImpl::update();
  OdGsPainterDevice* pDevice = dynamic_cast<OdGsPainterDevice*>(device());
  if (!pDevice)
    return;
  // A viewport shows only what lies inside its rectangle.
  OdGsDCRect rect;
  getViewport(rect);
  const OdGsDCRect r = rect.normalized();
  painter.save();
  // An empty viewport sets no clip. Intersecting keeps a clip the caller has already put on the
  // painter.
  if (r.width() > 0 && r.height() > 0)
    painter.setClipRect(QRectF(QPointF(double(r.m_min.x), double(r.m_min.y)), QPointF(double(r.m_max.x), double(r.m_max.y))),
                        Qt::IntersectClip);
  painter.setRenderHint(QPainter::Antialiasing, true);
  {
    RecordPainter renderer(*this, *pDevice, painter);
    renderer.renderModels(*this);
  }
  painter.restore();
}

OdGsViewPtr OdGsPainterDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr pView = OdRxObjectImpl<OdGsPainterView, OdGsView>::createObject();
  static_cast<OdGsPainterView*>(pView.get())->init(this, pViewInfo, enableLayerVisibilityPerView);
  return pView;
}

void OdGsPainterDevice::update(OdGsDCRect* pUpdatedRect)
{
  // Also stops a nested update from painting the views twice. On this early return neither
  // pUpdatedRect nor m_valid is touched.
  if (m_inUpdate || !m_pPainter)
    return;
  const OdGsUpdateScope inUpdate(m_inUpdate);
  // Later views paint over earlier ones where they overlap, so the order of m_views matters.
  for (OdGsViewPtr& pView : m_views)
  {
    if (OdGsPainterView* pPainterView = dynamic_cast<OdGsPainterView*>(pView.get()))
      pPainterView->paint(*m_pPainter);
    else
      pView->update();
  }
  // The whole output rectangle is reported, since every view is repainted on each update.
  if (pUpdatedRect)
    *pUpdatedRect = m_outputRect;
  m_valid = true;
}
