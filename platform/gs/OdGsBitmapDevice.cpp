#include "OdGsBitmapDevice.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTableRecord.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiGeometrySimplifier.h"
#include "OdRxClass.h"
#include "OdRxVariantValue.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBitmapView, OdGsViewImpl)
ODRX_CONS_DEFINE_MEMBERS(OdGsBitmapDevice, OdGsBaseVectorizeDevice, RXIMPL_CONSTR)

namespace
{
QRgb toQRgb(ODCOLORREF c, OdUInt8 alpha = 255) { return qRgba(ODGETRED(c), ODGETGREEN(c), ODGETBLUE(c), alpha); }

QRgb scaled(QRgb c, double f)
{
  f = std::max(0.0, std::min(1.0, f));
  return qRgba(int(qRed(c) * f + 0.5), int(qGreen(c) * f + 0.5), int(qBlue(c) * f + 0.5), qAlpha(c));
}

// Raster images over the pixels of a frame, bottom-up scan lines. The scan
// lines are converted when first read, so a frame nobody reads costs nothing
// but a shared reference to its image.
class RasterImage : public OdGiRasterImage
{
public:
  void build(const QImage& source, int bitsPerPixel, const ODCOLORREF* palette, int numColors)
  {
    m_image = source;
    m_bpp = bitsPerPixel == 8 || bitsPerPixel == 24 ? bitsPerPixel : 32;
    if (m_bpp == 8)
    {
      const ODCOLORREF* pDefault = odcmAcadPalette(ODRGB(255, 255, 255));
      for (int i = 0; i < 256; ++i)
        m_palette.push_back(palette && i < numColors ? palette[i] : pDefault[i]);
    }
    m_lineSize = scanLineSize();
  }

  void convert() const
  {
    const QImage image = m_image.convertToFormat(QImage::Format_ARGB32);
    const OdUInt32 w = pixelWidth(), h = pixelHeight();
    m_bits.assign(size_t(m_lineSize) * h, 0);
    std::unordered_map<QRgb, OdUInt8> nearest;
    for (OdUInt32 line = 0; line < h; ++line)
    {
      const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(int(h - 1 - line)));
      OdUInt8* dst = m_bits.data() + size_t(line) * m_lineSize;
      for (OdUInt32 x = 0; x < w; ++x)
      {
        const QRgb c = src[x];
        if (m_bpp == 32)
        {
          dst[4 * x] = OdUInt8(qBlue(c));
          dst[4 * x + 1] = OdUInt8(qGreen(c));
          dst[4 * x + 2] = OdUInt8(qRed(c));
          dst[4 * x + 3] = OdUInt8(qAlpha(c));
        }
        else if (m_bpp == 24)
        {
          dst[3 * x] = OdUInt8(qBlue(c));
          dst[3 * x + 1] = OdUInt8(qGreen(c));
          dst[3 * x + 2] = OdUInt8(qRed(c));
        }
        else
        {
          auto it = nearest.find(c);
          if (it == nearest.end())
            it = nearest.emplace(c, nearestIndex(c)).first;
          dst[x] = it->second;
        }
      }
    }
  }
  const std::vector<OdUInt8>& bits() const
  {
    std::call_once(m_converted, [this] { convert(); });
    return m_bits;
  }

  OdUInt32 pixelWidth() const override { return OdUInt32(m_image.width()); }
  OdUInt32 pixelHeight() const override { return OdUInt32(m_image.height()); }
  OdUInt32 colorDepth() const override { return OdUInt32(m_bpp); }
  OdUInt32 numColors() const override { return m_bpp == 8 ? 256 : 0; }
  ODCOLORREF color(OdUInt32 colorIndex) const override
  {
    return colorIndex < m_palette.size() ? m_palette[colorIndex] : 0;
  }
  void paletteData(OdUInt8* bytes) const override
  {
    for (size_t i = 0; i < m_palette.size(); ++i)
    {
      bytes[4 * i] = ODGETBLUE(m_palette[i]);
      bytes[4 * i + 1] = ODGETGREEN(m_palette[i]);
      bytes[4 * i + 2] = ODGETRED(m_palette[i]);
      bytes[4 * i + 3] = 0;
    }
  }
  PixelFormatInfo pixelFormat() const override
  {
    PixelFormatInfo info;
    if (m_bpp == 32)
      info.setBGRA();
    else if (m_bpp == 24)
    {
      info.blueOffset = 0;
      info.greenOffset = 8;
      info.redOffset = 16;
      info.numBlueBits = info.numGreenBits = info.numRedBits = 8;
      info.bitsPerPixel = 24;
    }
    else
      info.bitsPerPixel = 8;
    return info;
  }
  const OdUInt8* scanLines() const override { return bits().empty() ? nullptr : bits().data(); }
  void scanLines(OdUInt8* scnLines, OdUInt32 firstScanline, OdUInt32 numLines) const override
  {
    if (!scnLines || firstScanline >= pixelHeight())
      return;
    numLines = std::min(numLines, pixelHeight() - firstScanline);
    std::memcpy(scnLines, bits().data() + size_t(firstScanline) * m_lineSize, size_t(numLines) * m_lineSize);
  }

private:
  OdUInt8 nearestIndex(QRgb c) const
  {
    int best = 1;
    long bestD = -1;
    for (int i = 1; i < 256; ++i)
    {
      const long dr = long(ODGETRED(m_palette[i])) - qRed(c), dg = long(ODGETGREEN(m_palette[i])) - qGreen(c),
                 db = long(ODGETBLUE(m_palette[i])) - qBlue(c);
      const long d = dr * dr + dg * dg + db * db;
      if (bestD < 0 || d < bestD)
      {
        bestD = d;
        best = i;
      }
    }
    return OdUInt8(best);
  }

  QImage m_image;
  int m_bpp = 32;
  OdUInt32 m_lineSize = 0;
  std::vector<ODCOLORREF> m_palette;
  mutable std::vector<OdUInt8> m_bits;
  mutable std::once_flag m_converted;
};

// The drawing's layers and entities as rendering needs them, looked up once a frame.
struct LayerInfo
{
  OdCmEntityColor color;
  OdDb::LineWeight lineWeight = OdDb::kLnWt025;
  bool visible = true;
};

// Turns a recording into pixels: the simplifier's outputs go to the rasteriser.
class RecordRenderer : public OdGiGeometrySimplifier
{
public:
  RecordRenderer(OdGsBitmapView& view, OdGsBaseVectorizeDevice& device, OdGsRasterizer& raster)
      : m_view(view), m_device(device), m_raster(raster)
  {
    m_w2d = view.worldToDeviceMatrix();
    m_eyeToWorld = view.viewingMatrix().inverse();
    OdGeVector3d light = m_eyeToWorld.getCsZAxis() + m_eyeToWorld.getCsXAxis() * 0.3 + m_eyeToWorld.getCsYAxis() * 0.5;
    m_light = light.normal();
    setDeviation(0.5 * view.worldPerPixel());
    m_lwScale = view.lineweightToDcScale();
    if (m_lwScale <= 0.0)
    {
      OdGiContextForDbDatabase* pContext = dynamic_cast<OdGiContextForDbDatabase*>(view.userGiContext());
      if (pContext && pContext->isLineWeightDisplay())
        m_lwScale = 96.0 / 2540.0;  // a hundredth of a millimetre at 96 pixels per inch
    }
    m_background = toQRgb(device.getBackgroundColor());
  }

  void setMode(OdGsView::RenderMode mode)
  {
    m_mode = mode;
    m_shaded = mode >= OdGsView::kFlatShaded;
    m_gouraud = mode == OdGsView::kGouraudShaded || mode == OdGsView::kGouraudShadedWithWireframe;
    m_hidden = mode == OdGsView::kHiddenLine;
    m_raster.setDepthTest(m_shaded || m_hidden);
  }

  void render(const OdGsNode& node)
  {
    m_pNode = &node;
    process(node.recording());
    m_pNode = nullptr;
  }

protected:
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override
  {
    m_pRecord = &record;
    m_skip = !layerInfo(traits.layer).visible || (traits.drawFlags & OdGiSubEntityTraits::kDrawIsInvisible) != 0;
    m_color = m_skip ? 0 : colorOf(traits, record);
    m_width = lineWidth(traits, record);
    m_fill = traits.fillType == kOdGiFillAlways || record.filled ||
             (record.mesh && !record.mesh->faceFillins.isEmpty());
    const bool meshLike = record.kind == OdGiRecord::kShell || record.kind == OdGiRecord::kMesh;
    if (meshLike)
    {
      const bool faces = m_fill || m_shaded || m_hidden;
      const bool edges = !m_fill && (!m_shaded || m_mode == OdGsView::kFlatShadedWithWireframe ||
                                     m_mode == OdGsView::kGouraudShadedWithWireframe);
      setShellOutput(faces && !m_skip, edges && !m_skip);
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
      if (record.deviceCoords && !record.points.isEmpty())
      {
        std::vector<OdGePoint3d> pts(record.points.begin(), record.points.end());
        if (record.kind == OdGiRecord::kPolygon && record.filled)
          m_raster.fillPolygon(pts.data(), int(pts.size()), m_color);
        else
          m_raster.drawPolyline(pts.data(), int(pts.size()), m_color, m_width, record.kind == OdGiRecord::kPolygon);
      }
      break;
    }
  }

  void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override
  {
    if (m_skip || numPoints <= 0 || (m_pRecord && m_pRecord->deviceCoords))
      return;
    m_dc.resize(size_t(numPoints));
    for (OdInt32 i = 0; i < numPoints; ++i)
      m_dc[i] = m_w2d * vertexList[i];
    bool dot = true;
    for (OdInt32 i = 1; i < numPoints && dot; ++i)
      dot = m_dc[i].distanceTo(m_dc[0]) < 1e-9;
    if (dot)
      m_raster.drawPoint(m_dc[0], m_color, std::max(1.0, m_width));
    else
      m_raster.drawPolyline(m_dc.data(), numPoints, m_color, m_width);
  }
  using OdGiGeometrySimplifier::polylineOut;

  // The faces of a shell or mesh go to the rasteriser as one batch over its
  // vertices, each transformed once; its edges follow, over the faces.
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                          const OdGiFaceData* pFaceData) override
  {
    beginBatch();
    OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
    flushBatch();
  }

  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData) override
  {
    beginBatch();
    OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
    flushBatch();
  }

  // A triangle face needs no triangulation.
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override
  {
    const OdGePoint3d* pts = vertexDataList();
    if (faceListSize == 4 && faceList[0] == 3 && pts)
    {
      const OdGePoint3d &a = pts[faceList[1]], &b = pts[faceList[2]], &c = pts[faceList[3]];
      const OdGeVector3d own = (b - a).crossProduct(c - a);  // Newell's normal of a triangle
      const double length = own.length();
      if (length <= OdGeContext::gTol.equalVector())
        return;  // no area
      const OdGeVector3d normal = pNormal && !pNormal->isZeroLength() ? pNormal->normal() : own / length;
      triangleOut(faceList + 1, &normal);
      return;
    }
    OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
  }

  void triangleOut(const OdInt32* indices, const OdGeVector3d* pNormal) override
  {
    if (m_skip)
      return;
    const OdGePoint3d* pts = vertexDataList();
    if (!pts)
      return;
    if (m_batching && pts == m_batchList)
    {
      m_batchIndices.insert(m_batchIndices.end(), indices, indices + 3);
      if (!m_batchGouraud)
        m_batchColors.push_back(faceColor(pts, indices, pNormal));  // pNormal: a unit normal here
      return;
    }
    OdGePoint3d d[3];
    for (int k = 0; k < 3; ++k)
      d[k] = m_w2d * pts[indices[k]];
    if (m_fill && !m_shaded)
    {
      m_raster.drawTriangle(d[0], d[1], d[2], m_color);
      return;
    }
    if (m_hidden && !m_fill)
    {
      m_raster.drawTriangle(d[0], d[1], d[2], m_background);
      return;
    }
    OdGeVector3d n = pNormal ? *pNormal : (pts[indices[1]] - pts[indices[0]]).crossProduct(pts[indices[2]] - pts[indices[0]]);
    const OdGiVertexData* pVertexData = vertexData();
    if (m_gouraud && pVertexData && pVertexData->normals())
    {
      QRgb c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = lit(pVertexData->normals()[indices[k]]);
      m_raster.drawTriangle(d[0], d[1], d[2], c[0], c[1], c[2]);
      return;
    }
    m_raster.drawTriangle(d[0], d[1], d[2], lit(n));
  }

private:
  // The colour triangleOut gives a face that is not Gouraud shaded; the
  // simplifier's face normals come normalised.
  QRgb faceColor(const OdGePoint3d* pts, const OdInt32* indices, const OdGeVector3d* pNormal) const
  {
    if (m_fill && !m_shaded)
      return m_color;
    if (m_hidden && !m_fill)
      return m_background;
    if (pNormal)
      return scaled(m_color, 0.3 + 0.7 * std::fabs(pNormal->dotProduct(m_light)));
    return lit((pts[indices[1]] - pts[indices[0]]).crossProduct(pts[indices[2]] - pts[indices[0]]));
  }

  void beginBatch()
  {
    m_batching = false;
    const OdGePoint3d* pts = vertexDataList();
    const OdInt32 n = vertexDataCount();
    if (m_skip || !pts || n <= 0)
      return;
    m_batching = true;
    m_batchList = pts;
    m_batchDc.resize(size_t(n));
    for (OdInt32 i = 0; i < n; ++i)
      m_batchDc[size_t(i)] = m_w2d * pts[i];
    m_batchIndices.clear();
    m_batchColors.clear();
    const OdGiVertexData* pVertexData = vertexData();
    m_batchGouraud = !(m_fill && !m_shaded) && !(m_hidden && !m_fill) && m_gouraud && pVertexData &&
                     pVertexData->normals();
    if (m_batchGouraud)
    {
      m_batchColors.resize(size_t(n));
      for (OdInt32 i = 0; i < n; ++i)
        m_batchColors[size_t(i)] = lit(pVertexData->normals()[i]);
    }
  }

  void flushBatch()
  {
    if (!m_batching)
      return;
    m_batching = false;
    const int nTriangles = int(m_batchIndices.size() / 3);
    if (nTriangles > 0)
      m_raster.drawTriangles(m_batchDc.data(), int(m_batchDc.size()), m_batchIndices.data(), nTriangles,
                             m_batchGouraud ? nullptr : m_batchColors.data(),
                             m_batchGouraud ? m_batchColors.data() : nullptr);
  }

  QRgb lit(const OdGeVector3d& normal) const
  {
    if (normal.isZeroLength())
      return scaled(m_color, 0.6);
    const double f = 0.3 + 0.7 * std::fabs(normal.normal().dotProduct(m_light));
    return scaled(m_color, f);
  }

  const LayerInfo& layerInfo(OdDbStub* layerId)
  {
    auto it = m_layers.find(layerId);
    if (it != m_layers.end())
      return it->second;
    LayerInfo info;
    info.color.setColorIndex(7);
    if (layerId)
    {
      info.visible = m_view.isLayerVisible(layerId);
      OdDbObjectPtr pObj = OdDbObjectId(layerId).openObject(OdDb::kForRead);
      if (const OdDbLayerTableRecord* pLayer = dynamic_cast<const OdDbLayerTableRecord*>(pObj.get()))
      {
        info.color = pLayer->entityColor();
        info.lineWeight = pLayer->lineWeight();
        info.visible = info.visible && !pLayer->isOff() && !pLayer->isFrozen();
      }
    }
    return m_layers.emplace(layerId, info).first->second;
  }

  QRgb plainColor(const OdCmEntityColor& c, OdUInt8 alpha)
  {
    switch (c.colorMethod())
    {
    case OdCmEntityColor::kByColor:
      return qRgba(c.red(), c.green(), c.blue(), alpha);
    case OdCmEntityColor::kByACI:
    case OdCmEntityColor::kByDgnIndex:
    {
      const OdInt16 index = c.colorIndex();
      return toQRgb(m_device.paletteColor(OdUInt16(index > 0 && index < 256 ? index : 7)), alpha);
    }
    default:
      return toQRgb(m_device.paletteColor(7), alpha);
    }
  }

  // The colour a ByBlock drawable shows: that of the drawable it is nested in.
  QRgb blockColor(OdInt32 drawableIndex, OdUInt8 alpha)
  {
    const OdGiRecordedGeometry& rec = m_pNode->recording();
    for (OdInt32 d = drawableIndex >= 0 ? rec.drawables()[drawableIndex].parent : -1; d >= 0; d = rec.drawables()[d].parent)
    {
      OdDbStub* id = size_t(d) < m_pNode->drawableIds().size() ? m_pNode->drawableIds()[d] : nullptr;
      OdDbObjectPtr pObj = id ? OdDbObjectId(id).openObject(OdDb::kForRead) : OdDbObjectPtr();
      const OdDbEntity* pEnt = dynamic_cast<const OdDbEntity*>(pObj.get());
      if (!pEnt)
        break;
      const OdCmEntityColor c = pEnt->entityColor();
      if (c.isByBlock())
        continue;
      if (c.isByLayer())
        return plainColor(layerInfo(pEnt->layerId().stub()).color, alpha);
      return plainColor(c, alpha);
    }
    return toQRgb(m_device.paletteColor(7), alpha);
  }

  QRgb colorOf(const OdGiTraitsData& traits, const OdGiRecord& record)
  {
    OdUInt8 alpha = 255;
    if (traits.transparency.isByAlpha())
      alpha = traits.transparency.alpha();
    const OdCmEntityColor& c = traits.trueColor;
    if (c.isByLayer())
    {
      const OdCmEntityColor layerColor = layerInfo(traits.layer).color;
      return plainColor(layerColor, alpha);
    }
    if (c.isByBlock())
      return blockColor(record.drawableIndex, alpha);
    return plainColor(c, alpha);
  }

  double lineWidth(const OdGiTraitsData& traits, const OdGiRecord& record)
  {
    if (m_lwScale <= 0.0 || (traits.drawFlags & OdGiSubEntityTraits::kDrawNoLineWeight))
      return 1.0;
    OdDb::LineWeight lw = traits.lineWeight;
    if (lw == OdDb::kLnWtByLayer)
      lw = layerInfo(traits.layer).lineWeight;
    else if (lw == OdDb::kLnWtByBlock)
    {
      lw = OdDb::kLnWtByLwDefault;
      const OdGiRecordedGeometry& rec = m_pNode->recording();
      const OdInt32 parent = record.drawableIndex >= 0 ? rec.drawables()[record.drawableIndex].parent : -1;
      OdDbStub* id = parent >= 0 && size_t(parent) < m_pNode->drawableIds().size() ? m_pNode->drawableIds()[parent] : nullptr;
      OdDbObjectPtr pObj = id ? OdDbObjectId(id).openObject(OdDb::kForRead) : OdDbObjectPtr();
      if (const OdDbEntity* pEnt = dynamic_cast<const OdDbEntity*>(pObj.get()))
        lw = pEnt->lineWeight() == OdDb::kLnWtByLayer ? layerInfo(pEnt->layerId().stub()).lineWeight : pEnt->lineWeight();
    }
    if (lw < 0)
      lw = OdDb::kLnWt025;
    return std::max(1.0, double(lw) * m_lwScale);
  }

  void drawText(const OdGiRecord& record)
  {
    if (!record.text)
      return;
    const OdGiRecordedText& t = *record.text;
    const bool haveFonts = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    std::vector<OdGePoint3d> dc;
    if (haveFonts && !t.text.isEmpty())
    {
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPixelSize(100);
      QPainterPath path;
      path.addText(0.0, 0.0, font, t.text.toQString());
      const double cap = QFontMetricsF(font).capHeight();
      if (!path.isEmpty() && cap > 0.0)
      {
        const double s = t.height / cap;
        const double shear = std::tan(t.oblique);
        for (const QPolygonF& polygon : path.toSubpathPolygons())
        {
          dc.clear();
          for (const QPointF& q : polygon)
          {
            const double v = -q.y() * s;
            const double u = q.x() * s * t.widthFactor + v * shear;
            dc.push_back(m_w2d * (t.position + t.direction * u + t.upVector * v));
          }
          if (dc.size() >= 2)
            m_raster.drawPolyline(dc.data(), int(dc.size()), m_color, m_width, true);
        }
        return;
      }
    }
    dc.clear();
    for (const OdGePoint3d& p : record.points)
      dc.push_back(m_w2d * p);
    if (dc.size() >= 2)
      m_raster.drawPolyline(dc.data(), int(dc.size()), m_color, m_width, true);
  }

  void drawInfinite(const OdGiRecord& record)
  {
    if (record.points.size() < 2)
      return;
    const OdGePoint3d a = m_w2d * record.points[0], b = m_w2d * record.points[1];
    OdGeVector3d d = b - a;
    if (d.isZeroLength())
      return;
    d.normalize();
    const double reach = 4.0 * (m_raster.width() + m_raster.height()) + a.distanceTo(OdGePoint3d(m_raster.width() / 2.0, m_raster.height() / 2.0, a.z));
    const OdGePoint3d from = record.kind == OdGiRecord::kRay ? a : a - d * reach;
    m_raster.drawLine(from, a + d * reach, m_color, m_width);
  }

  void drawImage(const OdGiRecord& record)
  {
    if (!record.image || record.points.size() < 4 || record.image->width == 0 || record.image->height == 0)
      return;
    const OdGiRecordedImage& img = *record.image;
    const OdGePoint3d o = m_w2d * record.points[0], pu = m_w2d * record.points[1], pv = m_w2d * record.points[3];
    const double ux = pu.x - o.x, uy = pu.y - o.y, vx = pv.x - o.x, vy = pv.y - o.y;
    const double det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-12)
      return;
    double x0 = o.x, x1 = o.x, y0 = o.y, y1 = o.y;
    for (int k = 0; k < 4; ++k)
    {
      const OdGePoint3d p = m_w2d * record.points[k];
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    QImage& target = m_raster.image();
    const int ix0 = std::max(0, int(std::floor(x0))), ix1 = std::min(target.width() - 1, int(std::ceil(x1)));
    const int iy0 = std::max(0, int(std::floor(y0))), iy1 = std::min(target.height() - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
    {
      QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
      for (int x = ix0; x <= ix1; ++x)
      {
        const double px = x + 0.5 - o.x, py = y + 0.5 - o.y;
        const double s = (px * vy - py * vx) / det, t = (ux * py - uy * px) / det;
        if (s < 0.0 || s >= 1.0 || t < 0.0 || t >= 1.0)
          continue;
        // Pixels are kept top row first; t runs from the bottom edge up.
        const OdUInt32 col = std::min(img.width - 1, OdUInt32(s * img.width));
        const OdUInt32 row = std::min(img.height - 1, OdUInt32((1.0 - t) * img.height));
        const OdGiPixelBGRA32& p = img.pixels[size_t(row) * img.width + col];
        if (p.a == 0)
          continue;
        line[x] = qRgb(p.r, p.g, p.b);
      }
    }
  }

  OdGsBitmapView& m_view;
  OdGsBaseVectorizeDevice& m_device;
  OdGsRasterizer& m_raster;
  OdGeMatrix3d m_w2d, m_eyeToWorld;
  OdGeVector3d m_light;
  double m_lwScale = 0.0;
  QRgb m_background = 0;
  OdGsView::RenderMode m_mode = OdGsView::k2DOptimized;
  bool m_shaded = false, m_gouraud = false, m_hidden = false;
  const OdGsNode* m_pNode = nullptr;
  const OdGiRecord* m_pRecord = nullptr;
  bool m_skip = false, m_fill = false;
  QRgb m_color = 0;
  double m_width = 1.0;
  std::vector<OdGePoint3d> m_dc;
  std::unordered_map<OdDbStub*, LayerInfo> m_layers;
  // The faces of the shell or mesh being drawn.
  bool m_batching = false, m_batchGouraud = false;
  const OdGePoint3d* m_batchList = nullptr;
  std::vector<OdGePoint3d> m_batchDc;
  std::vector<OdInt32> m_batchIndices;
  std::vector<QRgb> m_batchColors;  // per face, or per vertex when Gouraud
};

OdRxObjectPtr makeBitmapDeviceForHost(OdRxModule* pModule, OdRxObject*, OdDbBaseDatabase*, OdUInt32)
{
  OdGsModule* pGsModule = dynamic_cast<OdGsModule*>(pModule);
  if (!pGsModule)
    return OdRxObjectPtr();
  OdGsDevicePtr pDevice = pGsModule->createBitmapDevice();
  return OdRxObjectPtr(pDevice.get());
}

class OdGsBitmapModule : public OdGsModule
{
public:
  void initApp() override { odgsInitialize(); }
  void uninitApp() override {}
  OdGsDevicePtr createDevice() override { return createBitmapDevice(); }
  OdGsDevicePtr createBitmapDevice() override
  {
    return OdGsDevicePtr(OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject());
  }
};

OdRxModule* createBitmapModule(const OdString& moduleName)
{
  return OdRxStaticModule<OdGsBitmapModule>::createModule(moduleName);
}
}

void odgsRegisterBitmapModule()
{
  odrxRegisterBuiltInModule(OD_T("WinBitmap.txv"), &createBitmapModule);
  odDbSetBitmapDeviceMaker(&makeBitmapDeviceForHost);
}

namespace
{
const bool g_bitmapModuleRegistered = (odgsRegisterBitmapModule(), true);
}

OdGiRasterImagePtr odgsCreateRasterImage(const QImage& image, int bitsPerPixel, const ODCOLORREF* palette, int numColors)
{
  OdSmartPtr<RasterImage> pImage = OdRxObjectImpl<RasterImage>::createObject();
  pImage->build(image, bitsPerPixel, palette, numColors);
  return OdGiRasterImagePtr(pImage.get());
}

// View -----------------------------------------------------------------------------------

void OdGsBitmapView::update()
{
  OdGsBitmapDevice* pDevice = dynamic_cast<OdGsBitmapDevice*>(device());
  if (!pDevice)
  {
    OdGsViewImpl::update();
    return;
  }
  // A view updated on its own renders a frame of the device with its views.
  pDevice->update();
}

void OdGsBitmapView::render(OdGsRasterizer& rasterizer)
{
  OdGsViewImpl::update();
  OdGsBaseVectorizeDevice* pDevice = dynamic_cast<OdGsBaseVectorizeDevice*>(device());
  if (!pDevice)
    return;
  RecordRenderer renderer(*this, *pDevice, rasterizer);
  for (OdGsModelImpl* pModel : models())
  {
    const OdGsView::RenderMode over = pModel->renderModeOverride();
    renderer.setMode(over != kNone ? over : mode());
    for (const auto& pNode : pModel->nodes())
      if (pNode && pModel->showsIn(pNode.get(), this))
        renderer.render(*pNode);
  }
  rasterizer.setDepthTest(true);
}

void OdGsBitmapView::getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region)
{
  OdGsBitmapDevice* pDevice = dynamic_cast<OdGsBitmapDevice*>(device());
  if (!pDevice)
  {
    OdGsViewImpl::getSnapShot(pImage, region);
    return;
  }
  if (!isValid())
    pDevice->update();
  OdGsDCRect output;
  pDevice->getSize(output);
  const OdGsDCRect out = output.normalized(), r = region.normalized();
  const QImage part = pDevice->image().copy(int(r.m_min.x - out.m_min.x), int(r.m_min.y - out.m_min.y),
                                            int(std::max(1L, r.width())), int(std::max(1L, r.height())));
  pImage = odgsCreateRasterImage(part, 32);
}

// Device ---------------------------------------------------------------------------------

OdGsBitmapDevice::OdGsBitmapDevice()
{
  OdRxDictionaryPtr pProps = properties();
  pProps->putAt(OD_T("BitPerPixel"), OdRxVariantValue(OdUInt32(24)));
  pProps->putAt(OD_T("FBLimit"), OdRxVariantValue(OdInt32(16384)));
  pProps->putAt(OD_T("QImageFrame"), OdRxVariantValue(OdInt64(0)));
  pProps->putAt(OD_T("RasterImage"), odgsCreateRasterImage(QImage(), 24).get());
}

OdGsViewPtr OdGsBitmapDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr pView = OdRxObjectImpl<OdGsBitmapView, OdGsView>::createObject();
  static_cast<OdGsBitmapView*>(pView.get())->init(this, pViewInfo, enableLayerVisibilityPerView);
  return pView;
}

void OdGsBitmapDevice::beginFrame()
{
  const OdGsDCRect out = m_outputRect.normalized();
  const int w = int(std::max(0L, out.width())), h = int(std::max(0L, out.height()));
  if (m_rasterizer.width() != w || m_rasterizer.height() != h)
    m_rasterizer.resize(w, h);
  m_rasterizer.clear(toQRgb(m_background));
}

void OdGsBitmapDevice::publishFrame()
{
  OdRxDictionaryPtr pProps = properties();
  int bits = 24;
  if (OdRxObjectPtr pValue = pProps->getAt(OD_T("BitPerPixel")))
    if (OdRxVariantValueImpl* pVariant = dynamic_cast<OdRxVariantValueImpl*>(pValue.get()))
      if (pVariant->isInteger())
        bits = int(pVariant->getInt64());
  int numColors = 0;
  const ODCOLORREF* pPalette = getLogicalPalette(numColors);
  pProps->putAt(OD_T("RasterImage"), odgsCreateRasterImage(m_rasterizer.image(), bits, pPalette, numColors).get());
  if (OdRxObjectPtr pValue = pProps->getAt(OD_T("QImageFrame")))
    if (OdRxVariantValueImpl* pVariant = dynamic_cast<OdRxVariantValueImpl*>(pValue.get()))
      if (pVariant->isInteger() && pVariant->getInt64() != 0)
      {
        // The caller's image, named by its address.
        QImage* pFrame = reinterpret_cast<QImage*>(static_cast<OdIntPtr>(pVariant->getInt64()));
        *pFrame = m_rasterizer.image().convertToFormat(QImage::Format_RGB32);
      }
}

void OdGsBitmapDevice::update(OdGsDCRect* pUpdatedRect)
{
  if (m_inFrame)
    return;
  m_inFrame = true;
  struct Leave
  {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{m_inFrame};
  beginFrame();
  for (OdGsViewPtr& pView : m_views)
  {
    if (OdGsBitmapView* pBitmapView = dynamic_cast<OdGsBitmapView*>(pView.get()))
    {
      pBitmapView->render(m_rasterizer);
    }
    else
      pView->update();
  }
  publishFrame();
  if (pUpdatedRect)
    *pUpdatedRect = m_outputRect;
  m_valid = true;
}
