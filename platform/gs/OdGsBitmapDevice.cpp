/*
 * Draws the views of a device into one image and hands each finished frame out through the
 * device's properties. The device's update clears the rasteriser, has its bitmap views render into
 * it in order, then publishes the result; a view updated on its own asks the device for that whole
 * frame. Rendering replays recordings through a simplifier whose lines, faces, text and images
 * become rasteriser calls. Faces of shells and meshes are batched over their vertices and cached
 * per view between frames, with beginFrame and endFrame bracketing each use of the cache.
 */
#include "OdGsBitmapDevice.h"

#include "OdGiFaceListScan.h"
#include "OdGsRecordDrawer.h"
#include "OdGsUpdateScope.h"
#include "OdRxClass.h"
#include "OdRxVariantValue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBitmapView, OdGsViewImpl)
ODRX_CONS_DEFINE_MEMBERS(OdGsBitmapDevice, OdGsBaseVectorizeDevice, RXIMPL_CONSTR)

namespace
{

// Raster images over the pixels of a frame, bottom-up scan lines. The scan
// lines are converted when first read, so a frame nobody reads costs nothing
// but a shared reference to its image.
class RasterImage : public OdGiRasterImage
{
public:
  // Must run before any reader, since it fixes the depth and line size the other methods rely on.
  // Depths other than 8 and 24 become 32, so a request for 16 gives a 32-bit image.
  void build(const QImage& source, int bitsPerPixel, const ODCOLORREF* palette, int numColors)
  {
    m_image = source;
    m_bpp = bitsPerPixel == 8 || bitsPerPixel == 24 ? bitsPerPixel : 32;
    if (m_bpp == 8)
    {
      const ODCOLORREF* pDefault = odcmAcadPalette(ODRGB(255, 255, 255));
      // A short caller palette is topped up from the default one: with 16 colours given, entries 0
      // to 15 are the caller's and 16 to 255 the default's. The table thus has 256 entries for
      // nearestIndex.
      for (int i = 0; i < 256; ++i)
        m_palette.push_back(palette && i < numColors ? palette[i] : pDefault[i]);
    }
    m_lineSize = scanLineSize();
  }

  void convert() const
  {
    const QImage image = m_image.convertToFormat(QImage::Format_ARGB32);
    const OdUInt32 w = pixelWidth(), h = pixelHeight();
    // Zero filling also settles any bytes of a line beyond its pixels, which the loops below don't
    // write.
    m_bits.assign(size_t(m_lineSize) * h, 0);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // ARGB32 pixels are BGRA bytes: rows are copied whole.
    if (m_bpp == 32)
    {
      for (OdUInt32 line = 0; line < h; ++line)
        std::memcpy(m_bits.data() + size_t(line) * m_lineSize, image.constScanLine(int(h - 1 - line)), size_t(w) * 4);
      return;
    }
#endif
    // Remembers the palette index found for a colour, so the search over the palette runs once per
    // distinct colour instead of once per pixel.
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
  // Every read of the pixels has to come through here. call_once lets the first reader convert
  // while concurrent readers wait, which is why the buffer and the flag are mutable.
  const std::vector<OdUInt8>& bits() const
  {
    std::call_once(m_converted, [this] { convert(); });
    return m_bits;
  }

  // At 32 bits the source can stand in for the scan lines and no conversion is needed. At 8 and 24
  // bits the converted pixels may differ from the source, so the caller is refused and has to read
  // the scan lines.
  bool sourceImage(QImage& image) const override
  {
    if (m_bpp != 32)
      return false;
    image = m_image;
    return true;
  }
  OdUInt32 pixelWidth() const override { return OdUInt32(m_image.width()); }
  OdUInt32 pixelHeight() const override { return OdUInt32(m_image.height()); }
  OdUInt32 colorDepth() const override { return OdUInt32(m_bpp); }
  OdUInt32 numColors() const override { return m_bpp == 8 ? 256 : 0; }
  ODCOLORREF color(OdUInt32 colorIndex) const override
  {
    return colorIndex < m_palette.size() ? m_palette[colorIndex] : 0;
  }
  // Writes four bytes per palette entry, so the buffer must hold 1024 bytes at 8 bits; at other
  // depths the palette is empty and nothing is written.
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
      // Bit offsets that match the blue, green, red byte order convert() writes; the two have to
      // change together.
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
  // Picks the entry with the smallest squared RGB distance. The search starts at 1, so index 0 is
  // never returned, and the strict comparison keeps the lower index on a tie. A bestD of -1 means
  // nothing has been measured yet.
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

// Exactly OdGeVector3d::length and normal(), inline.
inline double lengthOf(const OdGeVector3d& v)
{
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A vector no longer than the tolerance comes back unchanged, so callers that need a true unit
// vector check the length first. The second test avoids dividing by zero if the tolerance is 0.
inline OdGeVector3d unitOf(const OdGeVector3d& v)
{
  const double len = lengthOf(v);
  if (len > OdGeContext::gTol.equalVector() && len > 0.0)
    return OdGeVector3d(v.x / len, v.y / len, v.z / len);
  return v;
}

// m * p for p in [begin, end), as OdGeMatrix3d's operator* computes it, inline.
inline void transformPoints(const OdGeMatrix3d& m, const OdGePoint3d* in, OdGePoint3d* out, size_t begin, size_t end)
{
  const double* r0 = m.entry[0];
  const double* r1 = m.entry[1];
  const double* r2 = m.entry[2];
  const double* r3 = m.entry[3];
  // Touches just the points from begin to end, so threads can share the arrays as long as their
  // ranges don't overlap.
  for (size_t i = begin; i < end; ++i)
  {
    const OdGePoint3d& p = in[i];
    OdGePoint3d res(r0[0] * p.x + r0[1] * p.y + r0[2] * p.z + r0[3], r1[0] * p.x + r1[1] * p.y + r1[2] * p.z + r1[3],
                    r2[0] * p.x + r2[1] * p.y + r2[2] * p.z + r2[3]);
    const double w = r3[0] * p.x + r3[1] * p.y + r3[2] * p.z + r3[3];
    // An affine matrix gives w = 1 and needs no division; with w = 0 the undivided coordinates are
    // kept. For example, (2, 4, 6) with w = 2 becomes (1, 2, 3).
    if (w != 1.0 && w != 0.0)
      res /= w;
    out[i] = res;
  }
}

// Compares exactly, without a tolerance: even the smallest change of the matrix must renew cached
// device points, or faces would lag behind lines drawn with the new matrix.
inline bool sameMatrix(const OdGeMatrix3d& a, const OdGeMatrix3d& b)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a.entry[i][j] != b.entry[i][j])
        return false;
  return true;
}

// What the colours of a shell's faces depend on besides its recording.
struct FaceColorKey
{
  OdGsModeStyle::FaceLook look = OdGsModeStyle::kLit;
  bool gouraud = false;
  QRgb color = 0, background = 0;
  OdGeVector3d light;

  bool operator==(const FaceColorKey& o) const
  {
    return look == o.look && gouraud == o.gouraud && color == o.color && background == o.background &&
           light.x == o.light.x && light.y == o.light.y && light.z == o.light.z;
  }
};
}

// The faces of one shell or mesh record as triangles over its vertices, with
// what a frame made of them: device coordinates for a matrix, colours for a key.
struct OdGsBitmapShellFaces
{
  OdUInt64 frame = 0;     // the last frame that drew it
  bool complete = false;  // indices and normals hold every face
  std::vector<OdInt32> indices;       // 3 per triangle
  std::vector<OdGeVector3d> normals;  // per triangle: the unit normal of flat shading (zero: none)
  // While false, w2d and dc hold leftovers that must not be drawn. colorsValid plays the same part
  // for key and colors.
  bool dcValid = false;
  OdGeMatrix3d w2d;
  std::vector<OdGePoint3d> dc;
  bool colorsValid = false;
  FaceColorKey key;
  std::vector<QRgb> colors;  // per triangle, or per vertex when Gouraud
};

// A view's shell faces per node, dropped when a frame does not draw them;
// a node recorded again starts afresh.
class OdGsBitmapFaceCache
{
public:
  // Finds or makes the entry of a record and stamps it with the current frame, which is what keeps
  // it through endFrame. A new entry has complete false, so the caller has to fill it. The
  // reference survives later insertions, as unordered_map doesn't move its elements, but not the
  // erasure of the entry.
  OdGsBitmapShellFaces& faces(const OdGsNode& node, OdUInt32 recordIndex)
  {
    Node& n = m_nodes[&node];
    if (n.generation != node.generation())
    {
      // Recorded again: its faces are made afresh, in the memory of the old ones.
      for (auto& r : n.records)
        r.second.complete = r.second.dcValid = r.second.colorsValid = false;
      n.generation = node.generation();
    }
    OdGsBitmapShellFaces& f = n.records[recordIndex];
    f.frame = m_frame;
    return f;
  }
  // Faces drawn once, not kept.
  OdGsBitmapShellFaces& scratch()
  {
    m_scratch.complete = m_scratch.dcValid = m_scratch.colorsValid = false;
    return m_scratch;
  }
  void beginFrame() { ++m_frame; }
  // Drops the entries whose stamp is not the current frame: in frame 7, a record last drawn in
  // frame 6 goes. A node left without records goes too, so node pointers of things no longer drawn
  // don't pile up.
  void endFrame()
  {
    for (auto it = m_nodes.begin(); it != m_nodes.end();)
    {
      auto& records = it->second.records;
      for (auto r = records.begin(); r != records.end();)
        r = r->second.frame == m_frame ? std::next(r) : records.erase(r);
      it = records.empty() ? m_nodes.erase(it) : std::next(it);
    }
  }

private:
  struct Node
  {
    OdUInt64 generation = 0;
    std::unordered_map<OdUInt32, OdGsBitmapShellFaces> records;
  };
  std::unordered_map<const OdGsNode*, Node> m_nodes;
  OdGsBitmapShellFaces m_scratch;
  OdUInt64 m_frame = 0;
};

namespace
{
// Turns a recording into pixels: the simplifier's outputs go to the rasteriser.
class RecordRenderer : public OdGsRecordDrawer
{
public:
  RecordRenderer(OdGsBitmapView& view, OdGsBaseVectorizeDevice& device, OdGsRasterizer& raster,
                 OdGsBitmapFaceCache& faces)
      : OdGsRecordDrawer(view, device), m_raster(raster), m_faceCache(faces)
  {
    m_faceLook = OdGsModeStyle::kLit;
  }

  // The base call comes first because the depth test is read from m_mode after it.
  void setMode(OdGsView::RenderMode mode) override
  {
    OdGsRecordDrawer::setMode(mode);
    m_raster.setDepthTest(m_mode.depthTest());
  }

protected:
  void onRecordTraits(const OdGiTraitsData& traits, const OdGiRecord& record) override
  {
    m_pRecord = &record;
    OdGsRecordDrawer::onRecordTraits(traits, record);
  }

  // Transforms the points to device coordinates and draws them as a line, or as a point when they
  // all fall within 1e-9 of the first. A single point takes the second way too, since the loop
  // then has nothing to compare. A point is at least 1 wide, so thin widths still leave a mark.
  void polylineOut(OdInt32 numPoints, const OdGePoint3d* vertexList) override
  {
    if (m_skip || numPoints <= 0)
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

  // Shells and meshes whose faces an earlier frame kept are drawn from them;
  // the others go through the simplifier, which keeps them.
  void shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize, const OdInt32* faceList,
                 const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
                 const OdGiVertexData* pVertexData) override
  {
    m_pKept = nullptr;
    // Even when this returns false it has set m_pKept, and beginBatch then fills that entry during
    // the simplifier's pass below. The next frame finds it complete and takes this branch.
    if (drawKeptFaces(numVertices, vertexList, pVertexData))
    {
      if (m_shellEdges)
      {
        // The faces are already drawn, so the simplifier is run for the edges alone, which land on
        // top of them. The output switches are put back afterwards for the next record.
        setShellOutput(false, true);
        OdGiGeometrySimplifier::shellProc(numVertices, vertexList, faceListSize, faceList, pEdgeData, pFaceData,
                                          pVertexData);
        setShellOutput(m_shellFaces, m_shellEdges);
      }
      return;
    }
    OdGiGeometrySimplifier::shellProc(numVertices, vertexList, faceListSize, faceList, pEdgeData, pFaceData,
                                      pVertexData);
  }

  void meshProc(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList, const OdGiEdgeData* pEdgeData,
                const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData) override
  {
    // A mesh with fewer than 2 rows or columns skips drawKeptFaces, so the pointer left by the
    // previous record has to be cleared here; a batch begun with it would overwrite that record's
    // faces.
    m_pKept = nullptr;
    // A grid of 3 rows and 4 columns has 12 vertices. Bad sizes or a missing list give 0, which
    // drawKeptFaces turns down.
    const OdInt32 numVertices = numRows > 0 && numColumns > 0 && vertexList ? numRows * numColumns : 0;
    if (numRows >= 2 && numColumns >= 2 && drawKeptFaces(numVertices, vertexList, pVertexData))
    {
      if (m_shellEdges)
      {
        setShellOutput(false, true);
        OdGiGeometrySimplifier::meshProc(numRows, numColumns, vertexList, pEdgeData, pFaceData, pVertexData);
        setShellOutput(m_shellFaces, m_shellEdges);
      }
      return;
    }
    OdGiGeometrySimplifier::meshProc(numRows, numColumns, vertexList, pEdgeData, pFaceData, pVertexData);
  }

  // The faces of a shell or mesh go to the rasteriser as one batch over its
  // vertices, each transformed once; its edges follow, over the faces.
  // Triangle faces need no triangulation and are taken here.
  void generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                          const OdGiFaceData* pFaceData) override
  {
    beginBatch();
    if (!m_pBatch)
    {
      // Without a batch, when drawing is skipped or there are no vertices, the simplifier takes
      // its usual course.
      OdGiGeometrySimplifier::generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
      return;
    }
    const OdUInt8* visibility = pFaceData ? pFaceData->visibility() : nullptr;
    const OdGeVector3d* normals = pFaceData ? pFaceData->normals() : nullptr;
    // The threaded path doesn't look at visibility, so a shell with per-face visibility is walked
    // face by face below.
    if (!visibility && batchAllTriangles(faceListSize, faceList, normals))
    {
      flushBatch();
      return;
    }
    odgiForEachShellFace(faceListSize, faceList, [&](OdInt32 face, const OdInt32* pFace, OdInt32 size) {
      if (visibility && visibility[face] == kOdGiInvisible)
        return;
      const OdGeVector3d* pNormal = normals ? &normals[face] : nullptr;
      // The size counts the leading vertex count too, so a triangle is 4 entries, such as 3, 7, 8,
      // 9, and its indices start at pFace + 1. Other faces are triangulated, and their triangles
      // join the batch through triangleOut.
      if (size == 4)
        batchTriangle(pFace + 1, pNormal);
      else
        shellFaceOut(size, pFace, pNormal);
    });
    flushBatch();
  }

  void generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData) override
  {
    // Between these two calls the faces the simplifier makes arrive at shellFaceOut or
    // triangleOut, which add them to the open batch.
    beginBatch();
    OdGiGeometrySimplifier::generateMeshFaces(numRows, numColumns, pFaceData);
    flushBatch();
  }

  // A triangle face needs no triangulation.
  void shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal) override
  {
    if (faceListSize == 4 && faceList[0] == 3 && vertexDataList())
    {
      // The batch stores indices, which mean something for its own vertex list alone; a triangle
      // over another list is drawn directly instead.
      if (m_pBatch && vertexDataList() == m_batchList)
      {
        batchTriangle(faceList + 1, pNormal);
        return;
      }
      const OdGePoint3d* pts = vertexDataList();
      const OdGePoint3d &a = pts[faceList[1]], &b = pts[faceList[2]], &c = pts[faceList[3]];
      const OdGeVector3d own = (b - a).crossProduct(c - a);  // Newell's normal of a triangle
      const double length = lengthOf(own);
      if (length <= OdGeContext::gTol.equalVector())
        return;  // no area
      // The given normal wins if it has a usable length; otherwise the triangle's own is used.
      // Dividing by length is allowed here because triangles without area have already left.
      const OdGeVector3d normal = pNormal && lengthOf(*pNormal) > OdGeContext::gTol.equalVector() ? unitOf(*pNormal)
                                                                                              : own / length;
      triangleOut(faceList + 1, &normal);
      return;
    }
    OdGiGeometrySimplifier::shellFaceOut(faceListSize, faceList, pNormal);
  }

  // Adds to the open batch when the triangle uses the batch's vertices, otherwise draws at once in
  // the current face look. Plain and background looks return before any shading, so Gouraud
  // colours apply to lit faces alone, the same rule batchGouraud follows.
  void triangleOut(const OdInt32* indices, const OdGeVector3d* pNormal) override
  {
    if (m_skip)
      return;
    const OdGePoint3d* pts = vertexDataList();
    if (!pts)
      return;
    if (m_pBatch)
    {
      if (pts == m_batchList)
      {
        clearBatch();
        m_pBatch->indices.insert(m_pBatch->indices.end(), indices, indices + 3);
        // A missing normal is stored as the triangle's own, or as zero when it has no area;
        // flatShade later gives zero its fixed shade.
        m_pBatch->normals.push_back(pNormal ? *pNormal : litNormal(pts, indices));
        return;
      }
      m_batchDirect = true;  // drawn before the batch: a later frame could not keep the order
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
  // A face list of triangles only goes to the batch on the rasteriser's
  // threads, as batchTriangle would take it; false (nothing done) otherwise.
  bool batchAllTriangles(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* normals)
  {
    // Below 1024 triangles (4096 entries) the plain loop is used. A size divisible by 4 is no
    // proof of triangles: 1024 quads take 5120 entries and pass this test, so the leading count of
    // each face is checked again below.
    if (faceListSize < 4 * 1024 || faceListSize % 4 != 0 || m_skip)
      return false;
    const size_t faces = size_t(faceListSize) / 4;
    const OdGePoint3d* pts = m_batchList;
    std::vector<OdUInt8>& keep = m_triangleKept;
    keep.resize(faces);
    // The batch is empty (its arrays keep their old size until cleared).
    std::vector<OdInt32>& indices = m_pBatch->indices;
    std::vector<OdGeVector3d>& out = m_pBatch->normals;
    // Marks the batch as cleared although the arrays are merely overwritten. Without this,
    // flushBatch would call clearBatch and wipe the triangles just written.
    m_batchCleared = true;
    indices.resize(3 * faces);
    out.resize(faces);
    const double tol = OdGeContext::gTol.equalVector();
    // The same pass gives what drawFaces would work out next: the device
    // points of the vertices (a share of them in each part) and, shaded
    // flat, the faces' colours.
    OdGsBitmapShellFaces& batch = *m_pBatch;
    const size_t nVertices = size_t(std::max(0, vertexDataCount()));
    batch.dc.resize(nVertices);
    const FaceColorKey key = colorKey(vertexData());
    // Flat lit colours can be worked out here because they need nothing but the face normal. For
    // the other looks drawFaces makes the colours.
    const bool flat = key.look == OdGsModeStyle::kLit && !key.gouraud;
    std::vector<QRgb>& colors = batch.colors;
    batch.colorsValid = false;
    if (flat)
      colors.resize(faces);
    // Written in place on the rasteriser's threads; faces without area are
    // taken out after, and all is undone when a face is no triangle.
    std::atomic<bool> other{false};
    m_raster.forEachPart(faces, [&](size_t begin, size_t end) {
      // The vertices are split in proportion to the faces: with 1000 faces and 600 vertices, faces
      // 0 to 499 bring vertices 0 to 299 and the next part starts at 300. Neighbouring parts share
      // the same rounded bound, so none is missed or done twice.
      transformPoints(m_w2d, pts, batch.dc.data(), begin * nVertices / faces, end * nVertices / faces);
      for (size_t f = begin; f < end; ++f)
      {
        const OdInt32* t = faceList + 4 * f + 1;
        if (t[-1] != 3)
        {
          other.store(true, std::memory_order_relaxed);
          return;
        }
        const OdGeVector3d own = (pts[t[1]] - pts[t[0]]).crossProduct(pts[t[2]] - pts[t[0]]);
        const double length = lengthOf(own);
        // Faces without area are just marked, since closing the gaps while other threads write
        // would shift their slots.
        keep[f] = length > tol;
        OdInt32* target = &indices[3 * f];
        target[0] = t[0];
        target[1] = t[1];
        target[2] = t[2];
        if (keep[f])
          out[f] = normals && lengthOf(normals[f]) > tol ? unitOf(normals[f]) : own / length;
      }
      if (flat)
        for (size_t f = begin; f < end; ++f)
          colors[f] = keep[f] ? flatShade(out[f]) : QRgb(0);
    });
    // Empties both arrays so that the face-by-face path can append from the start. dcValid and
    // colorsValid are still false here, so drawFaces won't use the partial points and colours.
    if (other.load())
    {
      indices.clear();
      out.clear();
      return false;
    }
    // Closes the gaps in order: marks of 1, 0, 1 move face 2 into slot 1 and leave two faces. The
    // target never runs ahead of the source, so no face is overwritten before it is copied.
    // Colours move along with their faces.
    if (std::find(keep.begin(), keep.end(), OdUInt8(0)) != keep.end())
    {
      size_t kept = 0;
      for (size_t f = 0; f < faces; ++f)
        if (keep[f])
        {
          std::copy_n(&indices[3 * f], 3, &indices[3 * kept]);
          if (flat)
            colors[kept] = colors[f];
          out[kept++] = out[f];
        }
      indices.resize(3 * kept);
      out.resize(kept);
      if (flat)
        colors.resize(kept);
    }
    // The matrix, key and flags are what drawFaces compares before it recomputes anything, so they
    // are set once the arrays match them.
    batch.w2d = m_w2d;
    batch.dcValid = true;
    batch.key = key;
    batch.colorsValid = flat;
    return true;
  }

  // What the colours of the faces being drawn depend on.
  FaceColorKey colorKey(const OdGiVertexData* pVertexData) const
  {
    // Whatever lit or flatShade depends on, apart from normals, has to be in this key and in its
    // comparison. A new input left out would let kept faces show old colours.
    FaceColorKey key;
    key.look = m_faceLook;
    key.gouraud = batchGouraud(pVertexData);
    key.color = m_color;
    key.background = m_background;
    key.light = m_light;
    return key;
  }

  // A triangle face of the batch: dropped without area, else with the given
  // normal (when it has a length) or its own.
  void batchTriangle(const OdInt32* indices, const OdGeVector3d* pNormal)
  {
    if (m_skip)
      return;
    const OdGePoint3d* pts = m_batchList;
    const OdGePoint3d &a = pts[indices[0]], &b = pts[indices[1]], &c = pts[indices[2]];
    const OdGeVector3d own = (b - a).crossProduct(c - a);
    const double length = lengthOf(own);
    if (length <= OdGeContext::gTol.equalVector())
      return;
    // Must come before the first append, since beginBatch leaves the triangles of the previous use
    // in the arrays.
    clearBatch();
    m_pBatch->indices.insert(m_pBatch->indices.end(), indices, indices + 3);
    m_pBatch->normals.push_back(pNormal && lengthOf(*pNormal) > OdGeContext::gTol.equalVector() ? unitOf(*pNormal)
                                                                                            : own / length);
  }

  // The normal lit() would shade a triangle without one by: zero for none.
  static OdGeVector3d litNormal(const OdGePoint3d* pts, const OdInt32* indices)
  {
    // The cross product follows the index order, and its length is twice the triangle's area; at
    // or below the tolerance the zero vector stands for no normal.
    const OdGeVector3d n = (pts[indices[1]] - pts[indices[0]]).crossProduct(pts[indices[2]] - pts[indices[0]]);
    return lengthOf(n) <= OdGeContext::gTol.equalVector() ? OdGeVector3d() : unitOf(n);
  }

  // The colour of a face shaded flat by its unit normal (zero: none).
  QRgb flatShade(const OdGeVector3d& n) const
  {
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
      return odgsScaledColor(m_color, 0.6);
    // Brightness runs from 0.3 for a face edge-on to the light up to 1.0 for one facing it, given
    // a unit m_light. The absolute value lights both sides alike: dot products of 0.5 and -0.5
    // both give 0.65.
    return odgsScaledColor(m_color, 0.3 + 0.7 * std::fabs(n.dotProduct(m_light)));
  }

  // True also guarantees that pVertexData and its normals exist, which drawFaces relies on when it
  // reads them without a check.
  bool batchGouraud(const OdGiVertexData* pVertexData) const
  {
    return m_faceLook == OdGsModeStyle::kLit && m_mode.gouraud && pVertexData && pVertexData->normals();
  }

  // The kept faces of the current shell or mesh record, or null.
  OdGsBitmapShellFaces* keptFaces()
  {
    // Faces are cached just for a record of a node while face output is on. Asking for the entry
    // also marks it as drawn in this frame.
    if (!m_pNode || !m_pRecord || !m_shellFaces)
      return nullptr;
    return &m_faceCache.faces(*m_pNode, recordIndex());
  }

  // Draws the record's faces from an earlier frame; false when there are none.
  bool drawKeptFaces(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGiVertexData* pVertexData)
  {
    m_pKept = keptFaces();
    if (!m_pKept || !m_pKept->complete || numVertices <= 0 || !vertexList)
      return false;
    setVertexData(numVertices, vertexList, pVertexData);
    drawFaces(*m_pKept, numVertices, vertexList, pVertexData);
    return true;
  }

  void beginBatch()
  {
    m_pBatch = nullptr;
    const OdGePoint3d* pts = vertexDataList();
    if (m_skip || !pts || vertexDataCount() <= 0)
      return;
    // With no entry to keep, the batch goes to the shared scratch faces, which the next such batch
    // overwrites.
    m_pBatch = m_pKept ? m_pKept : &m_faceCache.scratch();
    // The entry counts as unfinished until flushBatch, so half-filled faces are not taken for
    // complete ones.
    m_pBatch->complete = m_pBatch->dcValid = m_pBatch->colorsValid = false;
    // Emptied by the first face it takes (see clearBatch), so that a batch of
    // all triangles can fill the arrays at their old size.
    m_batchCleared = false;
    m_batchList = pts;
    m_batchDirect = false;
  }

  // Empties the arrays the first time it is called in a batch and does nothing after that, so each
  // append can call it.
  void clearBatch()
  {
    if (m_pBatch && !m_batchCleared)
    {
      m_pBatch->indices.clear();
      m_pBatch->normals.clear();
      m_batchCleared = true;
    }
  }

  void flushBatch()
  {
    // A batch that took no face still holds the triangles of its previous use; clearing here keeps
    // them from being drawn.
    clearBatch();
    OdGsBitmapShellFaces* pBatch = m_pBatch;
    // The batch is closed before drawing, so a later triangleOut draws directly instead of adding
    // to it.
    m_pBatch = nullptr;
    if (!pBatch)
      return;
    // Faces are reusable if they live in the cache and no triangle went around the batch;
    // otherwise the next frame builds them again.
    pBatch->complete = !m_batchDirect && pBatch != &m_faceCache.scratch();
    drawFaces(*pBatch, vertexDataCount(), vertexDataList(), vertexData());
  }

  // Brings the faces' device coordinates and colours up to date and draws them.
  void drawFaces(OdGsBitmapShellFaces& f, OdInt32 numVertices, const OdGePoint3d* pts,
                 const OdGiVertexData* pVertexData)
  {
    const size_t n = size_t(numVertices);
    // Points and colours are renewed independently: a new matrix alone recomputes the points and
    // leaves the colours as they are.
    if (!f.dcValid || f.dc.size() != n || !sameMatrix(f.w2d, m_w2d))
    {
      f.dc.resize(n);
      m_raster.forEachPart(n, [&](size_t begin, size_t end) { transformPoints(m_w2d, pts, f.dc.data(), begin, end); });
      f.w2d = m_w2d;
      f.dcValid = true;
    }
    const FaceColorKey key = colorKey(pVertexData);
    const size_t nTriangles = f.indices.size() / 3;
    // The expected number of colours depends on the shading: a shell of 8 vertices and 12
    // triangles needs 8 for Gouraud and 12 otherwise.
    if (!f.colorsValid || !(f.key == key) || f.colors.size() != (key.gouraud ? n : nTriangles))
    {
      if (key.gouraud)
      {
        f.colors.resize(n);
        const OdGeVector3d* normals = pVertexData->normals();
        m_raster.forEachPart(n, [&](size_t begin, size_t end) {
          for (size_t i = begin; i < end; ++i)
            f.colors[i] = lit(normals[i]);
        });
      }
      else if (m_faceLook == OdGsModeStyle::kLit)
      {
        f.colors.resize(nTriangles);
        m_raster.forEachPart(nTriangles, [&](size_t begin, size_t end) {
          for (size_t t = begin; t < end; ++t)
            f.colors[t] = flatShade(f.normals[t]);
        });
      }
      else
        f.colors.assign(nTriangles, m_faceLook == OdGsModeStyle::kPlain ? m_color : m_background);
      f.key = key;
      f.colorsValid = true;
    }
    // Exactly one of the two colour pointers is set, per triangle or per vertex; the other is
    // null.
    if (nTriangles > 0)
      m_raster.drawTriangles(f.dc.data(), int(n), f.indices.data(), int(nTriangles),
                             key.gouraud ? nullptr : f.colors.data(), key.gouraud ? f.colors.data() : nullptr);
  }

  // Shades like flatShade but takes normals of any length, as vertex normals need not be unit
  // vectors.
  QRgb lit(const OdGeVector3d& normal) const
  {
    const double len = lengthOf(normal);
    if (len <= OdGeContext::gTol.equalVector())
      return odgsScaledColor(m_color, 0.6);
    const OdGeVector3d unit = len > 0.0 ? OdGeVector3d(normal.x / len, normal.y / len, normal.z / len) : normal;
    return odgsScaledColor(m_color, 0.3 + 0.7 * std::fabs(unit.dotProduct(m_light)));
  }

  // Text is drawn as its outlines. The points of each loop are transformed in place, so the loop
  // holds device coordinates afterwards.
  void drawText(const OdGiRecord& record) override
  {
    odgsForEachTextOutline(record, m_w2d, [&](std::vector<OdGePoint3d>& loop) {
      for (OdGePoint3d& p : loop)
        p = m_w2d * p;
      m_raster.drawPolyline(loop.data(), int(loop.size()), m_color, m_width, true);
    });
  }

  void drawInfinite(const OdGiRecord& record) override
  {
    OdGePoint3d a;
    OdGeVector3d d;
    if (!deviceLine(record, a, d))
      return;
    // Long enough to leave the image from wherever the base point lies, given a unit d: for 800 by
    // 600 pixels and a point at the centre it is 4 * 1400 = 5600. Adding the distance to the
    // centre covers points far outside.
    const double reach = 4.0 * (m_raster.width() + m_raster.height()) + a.distanceTo(OdGePoint3d(m_raster.width() / 2.0, m_raster.height() / 2.0, a.z));
    // A ray starts at its base point, while other records run the same reach both ways.
    const OdGePoint3d from = record.kind == OdGiRecord::kRay ? a : a - d * reach;
    m_raster.drawLine(from, a + d * reach, m_color, m_width);
  }

  void drawImage(const OdGiRecord& record) override
  {
    if (!record.image || record.points.size() < 4 || record.image->width == 0 || record.image->height == 0)
      return;
    const OdGiRecordedImage& img = *record.image;
    // Corner 0 is the origin, and corners 1 and 3 end the two sides of the picture, so it may be
    // rotated or skewed.
    const OdGePoint3d o = m_w2d * record.points[0], pu = m_w2d * record.points[1], pv = m_w2d * record.points[3];
    const double ux = pu.x - o.x, uy = pu.y - o.y, vx = pv.x - o.x, vy = pv.y - o.y;
    const double det = ux * vy - uy * vx;
    // The determinant is the area the sides span; near zero the picture is seen edge-on and the
    // divisions below have no usable result.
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
    // Clipping the bounding box to the target keeps the writes inside the image. A picture wholly
    // outside gives an empty range, and the loops don't run.
    const int ix0 = std::max(0, int(std::floor(x0))), ix1 = std::min(target.width() - 1, int(std::ceil(x1)));
    const int iy0 = std::max(0, int(std::floor(y0))), iy1 = std::min(target.height() - 1, int(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
    {
      QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
      for (int x = ix0; x <= ix1; ++x)
      {
        const double px = x + 0.5 - o.x, py = y + 0.5 - o.y;
        // Solves for the pixel centre's fractions along the two sides. With sides (200, 0) and (0,
        // -100) and an offset of (50, -25), det is -20000 and both s and t are 0.25; in an 80 by
        // 40 picture that is column 20, row 30.
        const double s = (px * vy - py * vx) / det, t = (ux * py - uy * px) / det;
        if (s < 0.0 || s >= 1.0 || t < 0.0 || t >= 1.0)
          continue;
        // Pixels are kept top row first; t runs from the bottom edge up.
        const OdUInt32 col = std::min(img.width - 1, OdUInt32(s * img.width));
        // At t = 0 the product equals the height, one past the last row, so the minimum brings it
        // back.
        const OdUInt32 row = std::min(img.height - 1, OdUInt32((1.0 - t) * img.height));
        const OdGiPixelBGRA32& p = img.pixels[size_t(row) * img.width + col];
        // Alpha acts as a switch: 0 leaves the target as it is, and other values overwrite it
        // without blending. The pixel is written straight into the image, with no depth test.
        if (p.a == 0)
          continue;
        line[x] = qRgb(p.r, p.g, p.b);
      }
    }
  }

  OdGsRasterizer& m_raster;
  OdGsBitmapFaceCache& m_faceCache;
  const OdGiRecord* m_pRecord = nullptr;
  std::vector<OdGePoint3d> m_dc;
  // The faces of the shell or mesh being drawn: kept for later frames, or scratch.
  OdGsBitmapShellFaces* m_pKept = nullptr;
  OdGsBitmapShellFaces* m_pBatch = nullptr;
  std::vector<OdUInt8> m_triangleKept;  // scratch of batchAllTriangles
  // The vertex list the batch's indices refer to; it is compared by address and not owned.
  const OdGePoint3d* m_batchList = nullptr;
  bool m_batchDirect = false;
  bool m_batchCleared = true;
};

}

// The palette matters at 8 bits alone and may be null, which gives the default colours.
OdGiRasterImagePtr odgsCreateRasterImage(const QImage& image, int bitsPerPixel, const ODCOLORREF* palette, int numColors)
{
  OdSmartPtr<RasterImage> pImage = OdRxObjectImpl<RasterImage>::createObject();
  pImage->build(image, bitsPerPixel, palette, numColors);
  return OdGiRasterImagePtr(pImage.get());
}

// View -----------------------------------------------------------------------------------

OdGsBitmapView::OdGsBitmapView() = default;
// Defined here, where OdGsBitmapFaceCache is a complete type, so that m_pFaces can delete it.
OdGsBitmapView::~OdGsBitmapView() = default;

// The views share one image, so a single view can't be redrawn alone. The device calls render on
// its bitmap views and not this method, which keeps the two from calling each other in a circle.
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
  // Made at the first render and kept with the view, so later frames can reuse its faces.
  if (!m_pFaces)
    m_pFaces.reset(new OdGsBitmapFaceCache);
  m_pFaces->beginFrame();
  {
    // The renderer holds pointers into the cache, so its scope ends before endFrame erases
    // entries.
    RecordRenderer renderer(*this, *pDevice, rasterizer, *m_pFaces);
    renderer.renderModels(*this);
  }
  m_pFaces->endFrame();
  // The rasteriser is shared by the device's views, and the last mode drawn may have switched the
  // depth test off.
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
  // Normalized rectangles give the offset of the region within the image: an output starting at
  // (10, 20) and a region at (30, 50) copy from pixel (20, 30). An empty region still yields one
  // pixel.
  const OdGsDCRect out = output.normalized(), r = region.normalized();
  const QImage part = pDevice->image().copy(int(r.m_min.x - out.m_min.x), int(r.m_min.y - out.m_min.y),
                                            int(std::max(1L, r.width())), int(std::max(1L, r.height())));
  pImage = odgsCreateRasterImage(part, 32);
}

// Device ---------------------------------------------------------------------------------

OdGsBitmapDevice::OdGsBitmapDevice()
{
  // Sets the defaults that publishFrame reads. A QImageFrame of 0 means the caller wants no copy,
  // and RasterImage holds an empty image until the first frame.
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
  // Negative sizes are raised to 0, and the rasteriser is resized just when the size has changed.
  const int w = int(std::max(0L, out.width())), h = int(std::max(0L, out.height()));
  if (m_rasterizer.width() != w || m_rasterizer.height() != h)
    m_rasterizer.resize(w, h);
  m_rasterizer.clear(odgsToQRgb(m_background));
}

void OdGsBitmapDevice::publishFrame()
{
  OdRxDictionaryPtr pProps = properties();
  // Used when the property is missing or no integer. Other values go on to build, which turns
  // anything but 8 and 24 into 32.
  int bits = 24;
  if (OdRxObjectPtr pValue = pProps->getAt(OD_T("BitPerPixel")))
    if (OdRxVariantValueImpl* pVariant = dynamic_cast<OdRxVariantValueImpl*>(pValue.get()))
      if (pVariant->isInteger())
        bits = int(pVariant->getInt64());
  int numColors = 0;
  const ODCOLORREF* pPalette = getLogicalPalette(numColors);
  pProps->putAt(OD_T("RasterImage"), odgsCreateRasterImage(m_rasterizer.image(), bits, pPalette, numColors).get());
  // A nonzero value is used as the address of a QImage, which is overwritten in each frame. The
  // caller has to keep that object alive while the property is set, and put 0 there before
  // destroying it.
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
  // A call made while a frame is in progress returns at once and leaves pUpdatedRect untouched,
  // for instance when a view's update asks the device for a frame.
  if (m_inFrame)
    return;
  const OdGsUpdateScope inFrame(m_inFrame);
  beginFrame();
  // Views are drawn in list order into the same image, so a later view draws after the earlier
  // ones where they overlap.
  for (OdGsViewPtr& pView : m_views)
  {
    if (OdGsBitmapView* pBitmapView = dynamic_cast<OdGsBitmapView*>(pView.get()))
    {
      pBitmapView->render(m_rasterizer);
    }
    else
      pView->update();
  }
  // Comes after the last view, so the published image holds the whole frame.
  publishFrame();
  if (pUpdatedRect)
    *pUpdatedRect = m_outputRect;
  m_valid = true;
}
