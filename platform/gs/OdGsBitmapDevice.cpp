#include "OdGsBitmapDevice.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdGiGeometrySimplifier.h"
#include "OdGsRecordStyle.h"
#include "OdRxClass.h"
#include "OdRxVariantValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBitmapView, OdGsViewImpl)
ODRX_CONS_DEFINE_MEMBERS(OdGsBitmapDevice, OdGsBaseVectorizeDevice, RXIMPL_CONSTR)

namespace
{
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

// Turns a recording into pixels: the simplifier's outputs go to the rasteriser.
class RecordRenderer : public OdGiGeometrySimplifier
{
public:
  RecordRenderer(OdGsBitmapView& view, OdGsBaseVectorizeDevice& device, OdGsRasterizer& raster)
      : m_styles(view, &device), m_raster(raster)
  {
    m_w2d = view.worldToDeviceMatrix();
    m_light = odgsViewLight(view);
    setDeviation(0.5 * view.worldPerPixel());
    m_background = odgsToQRgb(device.getBackgroundColor());
  }

  void setMode(OdGsView::RenderMode mode)
  {
    m_mode = OdGsModeStyle(mode);
    m_raster.setDepthTest(m_mode.depthTest());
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
    const OdGsRecordStyle style = m_styles.style(*m_pNode, traits, record);
    m_skip = !style.visible;
    m_color = style.color;
    m_width = style.width;
    m_fill = style.filled;
    m_faceLook = m_mode.faceLook(m_fill);
    if (record.kind == OdGiRecord::kShell || record.kind == OdGiRecord::kMesh)
      setShellOutput(m_mode.shellFaces(m_fill) && !m_skip, m_mode.shellEdges(m_fill) && !m_skip);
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
    if (m_faceLook == OdGsModeStyle::kPlain)
    {
      m_raster.drawTriangle(d[0], d[1], d[2], m_color);
      return;
    }
    if (m_faceLook == OdGsModeStyle::kBackground)
    {
      m_raster.drawTriangle(d[0], d[1], d[2], m_background);
      return;
    }
    OdGeVector3d n = pNormal ? *pNormal : (pts[indices[1]] - pts[indices[0]]).crossProduct(pts[indices[2]] - pts[indices[0]]);
    const OdGiVertexData* pVertexData = vertexData();
    if (m_mode.gouraud && pVertexData && pVertexData->normals())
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
    if (m_faceLook == OdGsModeStyle::kPlain)
      return m_color;
    if (m_faceLook == OdGsModeStyle::kBackground)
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
    m_batchGouraud = m_faceLook == OdGsModeStyle::kLit && m_mode.gouraud && pVertexData && pVertexData->normals();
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

  void drawText(const OdGiRecord& record)
  {
    m_loops.clear();
    odgsTextOutlines(record, m_loops);
    for (std::vector<OdGePoint3d>& loop : m_loops)
    {
      for (OdGePoint3d& p : loop)
        p = m_w2d * p;
      m_raster.drawPolyline(loop.data(), int(loop.size()), m_color, m_width, true);
    }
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

  OdGsRecordStyleResolver m_styles;
  OdGsRasterizer& m_raster;
  OdGeMatrix3d m_w2d;
  OdGeVector3d m_light;
  QRgb m_background = 0;
  OdGsModeStyle m_mode;
  const OdGsNode* m_pNode = nullptr;
  const OdGiRecord* m_pRecord = nullptr;
  bool m_skip = false, m_fill = false;
  OdGsModeStyle::FaceLook m_faceLook = OdGsModeStyle::kLit;
  QRgb m_color = 0;
  double m_width = 1.0;
  std::vector<OdGePoint3d> m_dc;
  std::vector<std::vector<OdGePoint3d>> m_loops;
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
  m_rasterizer.clear(odgsToQRgb(m_background));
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
