#include "OdGiRecorder.h"

#include "OdGeCircArc3d.h"
#include "OdGiTessellation.h"
#include "OdStaticRxObject.h"

#include <cmath>
#include <cwchar>

namespace {
const double kTwoPi = 6.28318530717958647692;
// Character width as a share of the height, for the box of a text (picking, extents).
const double kEstimatedCharWidth = 0.8;

// Normals go through the inverse transpose of the model transform (the
// transform itself when it has no inverse), worked out once for many normals.
class NormalTransform
{
public:
  explicit NormalTransform(const OdGeMatrix3d& m)
  {
    OdGeMatrix3d inverse;
    m_matrix = m.inverse(inverse, 1e-12) ? inverse.transpose() : m;
  }
  OdGeVector3d operator()(const OdGeVector3d& n) const
  {
    if (n.isZeroLength())
      return n;
    const OdGeVector3d result = m_matrix * n;
    return result.isZeroLength() ? result : result.normal();
  }

private:
  OdGeMatrix3d m_matrix;
};

OdGeVector3d transformNormal(const OdGeMatrix3d& m, const OdGeVector3d& n) { return NormalTransform(m)(n); }

template <class TArray, class T>
void copyItems(TArray& target, const T* pSource, int count)
{
  if (!pSource || count <= 0)
    return;
  target.resize(count);
  T* p = target.asArrayPtr();
  for (int i = 0; i < count; ++i)
    p[i] = pSource[i];
}

OdGeVector3d unitOr(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
  return v.isZeroLength() ? fallback : v.normal();
}
}

// Recorded mesh data ----------------------------------------------------------

int OdGiRecordedMesh::numFaces() const
{
  if (isMesh())
    return (rows - 1) * (columns - 1);
  int faces = 0;
  for (unsigned i = 0; i < faceList.size(); i += std::abs(faceList[i]) + 1)
    if (faceList[i] > 0)
      ++faces;
  return faces;
}

int OdGiRecordedMesh::numEdges() const
{
  if (isMesh())
    return rows * (columns - 1) + (rows - 1) * columns;
  int edges = 0;
  for (unsigned i = 0; i < faceList.size(); i += std::abs(faceList[i]) + 1)
    edges += std::abs(faceList[i]);
  return edges;
}

void OdGiRecordedMesh::bind()
{
  auto ptr = [](const auto& a) { return a.isEmpty() ? nullptr : a.getPtr(); };
  auto stubs = [](const OdArray<OdDbStub*>& a) { return a.isEmpty() ? nullptr : const_cast<OdDbStub**>(a.getPtr()); };
  m_edgeData = OdGiEdgeData();
  m_edgeData.setColors(ptr(edgeColors));
  m_edgeData.setTrueColors(ptr(edgeTrueColors));
  m_edgeData.setLayers(stubs(edgeLayers));
  m_edgeData.setLinetypes(stubs(edgeLinetypes));
  m_edgeData.setSelectionMarkers(ptr(edgeMarkers));
  m_edgeData.setVisibility(ptr(edgeVisibility));
  m_hasEdgeData = !(edgeColors.isEmpty() && edgeTrueColors.isEmpty() && edgeLayers.isEmpty() &&
                    edgeLinetypes.isEmpty() && edgeMarkers.isEmpty() && edgeVisibility.isEmpty());
  m_faceData = OdGiFaceData();
  m_faceData.setColors(ptr(faceColors));
  m_faceData.setTrueColors(ptr(faceTrueColors));
  m_faceData.setLayers(stubs(faceLayers));
  m_faceData.setSelectionMarkers(ptr(faceMarkers));
  m_faceData.setNormals(ptr(faceNormals));
  m_faceData.setVisibility(ptr(faceVisibility));
  m_faceData.setMaterials(stubs(faceMaterials));
  m_faceData.setMappers(ptr(faceMappers));
  m_faceData.setTransparency(ptr(faceTransparency));
  m_faceData.setFillins(ptr(faceFillins));
  m_hasFaceData = !(faceColors.isEmpty() && faceTrueColors.isEmpty() && faceLayers.isEmpty() &&
                    faceMarkers.isEmpty() && faceNormals.isEmpty() && faceVisibility.isEmpty() &&
                    faceMaterials.isEmpty() && faceMappers.isEmpty() && faceTransparency.isEmpty() &&
                    faceFillins.isEmpty());
  m_vertexData = OdGiVertexData();
  m_vertexData.setNormals(ptr(vertexNormals));
  m_vertexData.setTrueColors(ptr(vertexTrueColors));
  m_vertexData.setMappingCoords(ptr(vertexMappingCoords));
  m_vertexData.setOrientationFlag(orientation);
  m_hasVertexData = !(vertexNormals.isEmpty() && vertexTrueColors.isEmpty() &&
                      vertexMappingCoords.isEmpty()) || orientation != kOdGiNoOrientation;
}

// Recording -------------------------------------------------------------------

std::vector<OdUInt32> OdGiRecordedGeometry::recordsWithMarker(OdGsMarker marker) const
{
  auto it = m_markers.find(marker);
  return it == m_markers.end() ? std::vector<OdUInt32>() : it->second;
}

void OdGiRecordedGeometry::clear() { *this = OdGiRecordedGeometry(); }

// The recorder ----------------------------------------------------------------

class OdGiRecorderImpl
{
public:
  class Traits : public OdGiTraitsDataTraits
  {
  };

  class Geometry : public OdGiWorldGeometry, public OdGiViewportGeometry
  {
  public:
    explicit Geometry(OdGiRecorderImpl* p) : m_p(p) {}

    void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override
    {
      const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
      OdGeVector3d x, y;
      OdGeMatrix3d::arbitraryAxes(n, x, y);
      m_p->conic(OdGiRecord::kCircle, center, x * radius, y * radius, 0.0, kTwoPi, n, kOdGiArcSimple);
    }
    void circle(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) override
    {
      OdGeCircArc3d arc;
      if (!threePointArc(p1, p2, p3, arc))
        return;
      circle(arc.center(), arc.radius(), arc.normal());
    }
    void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType) override
    {
      const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
      OdGeVector3d start = startVector - n * startVector.dotProduct(n);
      if (start.isZeroLength())
      {
        OdGeVector3d y;
        OdGeMatrix3d::arbitraryAxes(n, start, y);
      }
      start.normalize();
      m_p->conic(OdGiRecord::kCircularArc, center, start * radius, n.crossProduct(start) * radius, 0.0,
                 sweepAngle, n, arcType);
    }
    void circularArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                     OdGiArcType arcType) override
    {
      OdGeCircArc3d arc;
      if (!threePointArc(p1, p2, p3, arc))
        return;
      circularArc(arc.center(), arc.radius(), arc.normal(), arc.startPoint() - arc.center(),
                  arc.endAng() - arc.startAng(), arcType);
    }
    void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal,
                  OdGsMarker baseSubEntMarker) override
    {
      if (numVertices <= 0 || !vertexList)
        return;
      OdGiRecord r;
      r.kind = OdGiRecord::kPolyline;
      r.points = m_p->transformed(numVertices, vertexList);
      if (pNormal)
        r.normal = transformNormal(m_p->xform(), *pNormal);
      r.baseSubEntMarker = baseSubEntMarker;
      m_p->commit(std::move(r));
    }
    void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) override
    {
      polygon(numVertices, vertexList, nullptr);
    }
    void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal) override
    {
      if (numVertices <= 0 || !vertexList)
        return;
      OdGiRecord r;
      r.kind = OdGiRecord::kPolygon;
      r.points = m_p->transformed(numVertices, vertexList);
      r.normal = pNormal ? transformNormal(m_p->xform(), *pNormal)
                         : unitOr(odgiLoopNormal(r.points.getPtr(), nullptr, numVertices), OdGeVector3d());
      r.filled = m_p->filled();
      m_p->commit(std::move(r));
    }
    void pline(const OdGiPolyline& pl, OdUInt32 fromIndex, OdUInt32 numSegs) override
    {
      const unsigned n = pl.numVerts();
      if (n == 0)
        return;
      const OdGeVector3d normal = unitOr(pl.normal(), OdGeVector3d::kZAxis);
      const OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(normal);
      const double elevation = pl.elevation();
      auto at = [&](unsigned i) {
        OdGePoint2d p;
        pl.getPointAt(i % n, p);
        return p;
      };
      const unsigned segments = n == 1 ? 0 : (pl.isClosed() ? n : n - 1);
      const unsigned last = numSegs == 0 ? segments : std::min(segments, fromIndex + numSegs);
      OdArray<OdGePoint2d> pts2d;
      pts2d.push_back(at(fromIndex));
      for (unsigned i = fromIndex; i < last; ++i)
      {
        const OdGePoint2d p0 = at(i), p1 = at(i + 1);
        const double bulge = pl.getBulgeAt(i);
        if (std::fabs(bulge) > 1e-12)
        {
          // Bulge: tan of a quarter of the included angle, positive counter-clockwise.
          const OdGeVector2d chord = p1 - p0;
          const double d = chord.length();
          const OdGeVector2d left(-chord.y / d, chord.x / d);
          const OdGePoint2d mid(0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y));
          const OdGePoint2d c = mid + left * ((1.0 - bulge * bulge) / (4.0 * bulge) * d);
          const OdGeVector2d a = p0 - c;
          OdGePoint3dArray arc;
          odgiTessellateConic(OdGePoint3d(c.x, c.y, 0.0), OdGeVector3d(a.x, a.y, 0.0),
                              OdGeVector3d(-a.y, a.x, 0.0), 0.0, 4.0 * std::atan(bulge),
                              m_p->deviation(OdGePoint3d(c.x, c.y, elevation)), arc);
          for (unsigned k = 1; k + 1 < arc.size(); ++k)
            pts2d.push_back(OdGePoint2d(arc[k].x, arc[k].y));
        }
        pts2d.push_back(p1);
      }
      OdGePoint3dArray pts;
      for (const OdGePoint2d& p : pts2d)
        pts.push_back(ocs * OdGePoint3d(p.x, p.y, elevation));
      polyline(pts.size(), pts.getPtr(), &normal, -1);
    }
    void mesh(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList,
              const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
              const OdGiVertexData* pVertexData) override
    {
      if (numRows < 2 || numColumns < 2 || !vertexList)
        return;
      auto pMesh = std::make_shared<OdGiRecordedMesh>();
      pMesh->rows = numRows;
      pMesh->columns = numColumns;
      m_p->fillMesh(*pMesh, numRows * numColumns, vertexList, pEdgeData, pFaceData, pVertexData);
      OdGiRecord r;
      r.kind = OdGiRecord::kMesh;
      r.mesh = pMesh;
      m_p->commit(std::move(r));
    }
    void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
               const OdInt32* faceList, const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
               const OdGiVertexData* pVertexData) override
    {
      if (numVertices <= 0 || !vertexList || faceListSize <= 0 || !faceList)
        return;
      // A face list that runs past its end or names missing vertices is refused
      // before anything is kept.
      for (OdInt32 i = 0; i < faceListSize;)
      {
        const OdInt32 count = std::abs(faceList[i]);
        if (count == 0 || i + count >= faceListSize)
          throw OdError_InvalidIndex();
        for (OdInt32 k = 1; k <= count; ++k)
          if (faceList[i + k] < 0 || faceList[i + k] >= numVertices)
            throw OdError_InvalidIndex();
        i += count + 1;
      }
      auto pMesh = std::make_shared<OdGiRecordedMesh>();
      copyItems(pMesh->faceList, faceList, faceListSize);
      m_p->fillMesh(*pMesh, numVertices, vertexList, pEdgeData, pFaceData, pVertexData);
      OdGiRecord r;
      r.kind = OdGiRecord::kShell;
      r.mesh = pMesh;
      m_p->commit(std::move(r));
    }
    void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
              double height, double width, double oblique, const OdString& msg) override
    {
      m_p->text(OdGiRecord::kText, position, normal, direction, height, width, oblique, msg, false,
                nullptr, -1);
    }
    void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
              const OdChar* msg, OdInt32 length, bool raw, const OdGiTextStyle* pTextStyle) override
    {
      OdString s;
      if (msg)
        s = length < 0 ? OdString(msg) : OdString(msg, length);
      const double height = pTextStyle ? pTextStyle->textSize() : 1.0;
      m_p->text(OdGiRecord::kText, position, normal, direction, height,
                pTextStyle ? pTextStyle->xScale() : 1.0, pTextStyle ? pTextStyle->obliquingAngle() : 0.0,
                s, raw, pTextStyle, -1);
    }
    void shape(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
               int shapeNumber, const OdGiTextStyle* pTextStyle) override
    {
      m_p->text(OdGiRecord::kShape, position, normal, direction,
                pTextStyle ? pTextStyle->textSize() : 1.0, pTextStyle ? pTextStyle->xScale() : 1.0,
                pTextStyle ? pTextStyle->obliquingAngle() : 0.0, OdString(), false, pTextStyle,
                shapeNumber);
    }
    void xline(const OdGePoint3d& p1, const OdGePoint3d& p2) override { m_p->line(OdGiRecord::kXline, p1, p2); }
    void ray(const OdGePoint3d& p1, const OdGePoint3d& p2) override { m_p->line(OdGiRecord::kRay, p1, p2); }
    void nurbs(const OdGeNurbCurve3d& curve) override { m_p->nurbs(curve); }
    void ellipArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdGiArcType arcType) override
    {
      m_p->conic(OdGiRecord::kEllipArc, arc.center(), arc.majorAxis() * arc.majorRadius(),
                 arc.minorAxis() * arc.minorRadius(), arc.startAng(), arc.endAng() - arc.startAng(),
                 unitOr(arc.normal(), OdGeVector3d::kZAxis), arcType, endPointOverrides);
    }
    void worldLine(const OdGePoint3d points[2]) override
    {
      OdGiRecord r;
      r.kind = OdGiRecord::kPolyline;
      r.points.push_back(points[0]);
      r.points.push_back(points[1]);
      m_p->commit(std::move(r));
    }
    void image(const OdGiImageBGRA32& img, const OdGePoint3d& origin, const OdGeVector3d& uVec,
               const OdGeVector3d& vVec) override
    {
      auto pImage = std::make_shared<OdGiRecordedImage>();
      pImage->width = img.width();
      pImage->height = img.height();
      if (img.image())
        pImage->pixels.assign(img.image(), img.image() + size_t(img.width()) * img.height());
      const OdGePoint3d corners[4] = {origin, origin + uVec * img.width(),
                                      origin + uVec * img.width() + vVec * img.height(),
                                      origin + vVec * img.height()};
      OdGiRecord r;
      r.kind = OdGiRecord::kImage;
      r.points = m_p->transformed(4, corners);
      r.normal = transformNormal(m_p->xform(), uVec.crossProduct(vVec));
      r.image = pImage;
      m_p->commit(std::move(r));
    }
    void draw(const OdGiDrawable* pDrawable) override { m_p->drawDrawable(pDrawable); }
    void pushModelTransform(const OdGeMatrix3d& xMat) override { m_p->m_xforms.push_back(m_p->xform() * xMat); }
    void pushModelTransform(const OdGeVector3d& normal) override
    {
      pushModelTransform(OdGeMatrix3d::planeToWorld(unitOr(normal, OdGeVector3d::kZAxis)));
    }
    void popModelTransform() override
    {
      if (m_p->m_xforms.size() > m_p->m_xformBase)
        m_p->m_xforms.pop_back();
    }
    OdGeMatrix3d getModelToWorldTransform() const override { return m_p->xform(); }
    OdGeMatrix3d getWorldToModelTransform() const override { return m_p->xform().inverse(); }
    void pushClipBoundary(OdGiClipBoundary* pBoundary) override
    {
      OdGiRecordedClip clip;
      if (pBoundary)
        clip.boundary = *pBoundary;
      clip.modelToWorld = m_p->xform();
      clip.parent = m_p->m_clips.empty() ? -1 : m_p->m_clips.back();
      m_p->m_rec.m_clips.push_back(clip);
      m_p->m_clips.push_back(OdInt32(m_p->m_rec.m_clips.size() - 1));
    }
    void popClipBoundary() override
    {
      if (m_p->m_clips.size() > m_p->m_clipBase)
        m_p->m_clips.pop_back();
    }
    void setExtents(const OdGePoint3d* newExtents) override
    {
      if (!newExtents)
        return;
      const OdGePoint3d& a = newExtents[0];
      const OdGePoint3d& b = newExtents[1];
      for (int i = 0; i < 8; ++i)
        m_p->m_rec.m_extents.addPoint(
            m_p->xform() * OdGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
    }
    void polylineEye(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, false, false); }
    void polygonEye(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, true, false); }
    void polylineDc(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, false, true); }
    void polygonDc(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, true, true); }

  private:
    bool threePointArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, OdGeCircArc3d& arc)
    {
      OdGeError status = OdGe::kOk;
      arc.set(p1, p2, p3, status);
      if (status == OdGe::kOk)
        return true;
      // Collinear points: the straight line through them.
      const OdGePoint3d pts[3] = {p1, p2, p3};
      polyline(3, pts, nullptr, -1);
      return false;
    }

    OdGiRecorderImpl* m_p;
  };

  class WorldDraw : public OdGiWorldDraw
  {
  public:
    explicit WorldDraw(OdGiRecorderImpl* p) : m_p(p) {}
    OdGiGeometry& rawGeometry() const override { return static_cast<OdGiWorldGeometry&>(m_p->m_geometry); }
    OdGiWorldGeometry& geometry() const override { return m_p->m_geometry; }
    OdGiSubEntityTraits& subEntityTraits() const override { return m_p->m_traits; }
    OdGiRegenType regenType() const override { return m_p->m_regenType; }
    bool regenAbort() const override { return false; }
    bool isDragging() const override { return m_p->m_dragging; }
    OdGiContext* context() const override { return m_p->m_pContext; }
    OdUInt32 numberOfIsolines() const override { return m_p->m_pContext ? m_p->m_pContext->numberOfIsolines() : 4; }
    double deviation(const OdGiDeviationType, const OdGePoint3d& point) const override { return m_p->deviation(point); }

  private:
    OdGiRecorderImpl* m_p;
  };

  class ViewportDraw : public OdGiViewportDraw
  {
  public:
    explicit ViewportDraw(OdGiRecorderImpl* p) : m_p(p) {}
    OdGiGeometry& rawGeometry() const override { return static_cast<OdGiViewportGeometry&>(m_p->m_geometry); }
    OdGiViewportGeometry& geometry() const override { return m_p->m_geometry; }
    OdGiSubEntityTraits& subEntityTraits() const override { return m_p->m_traits; }
    OdGiRegenType regenType() const override { return m_p->m_regenType; }
    bool regenAbort() const override { return false; }
    bool isDragging() const override { return m_p->m_dragging; }
    OdGiContext* context() const override { return m_p->m_pContext; }
    OdUInt32 numberOfIsolines() const override { return m_p->m_pContext ? m_p->m_pContext->numberOfIsolines() : 4; }
    double deviation(const OdGiDeviationType, const OdGePoint3d& point) const override { return m_p->deviation(point); }
    OdGiViewport& viewport() const override { return m_p->viewport(); }
    OdUInt32 sequenceNumber() const override { return 0; }
    bool isValidId(const OdUInt32 viewportId) const override { return viewportId == viewport().viewportId(); }
    OdDbStub* viewportObjectId() const override { return viewport().getViewportObjectId(); }

  private:
    OdGiRecorderImpl* m_p;
  };

  OdGiRecorderImpl(OdGiContext* pContext, OdGiRegenType regenType)
      : m_pContext(pContext), m_regenType(regenType), m_geometry(this), m_worldDraw(this), m_viewportDraw(this)
  {
    m_xforms.push_back(OdGeMatrix3d());
  }

  const OdGeMatrix3d& xform() const { return m_xforms.back(); }
  OdGiViewport& viewport() { return m_pViewport ? *m_pViewport : m_defaultViewport; }
  bool filled() const { return m_traits.fillType() == kOdGiFillAlways; }

  double deviation(const OdGePoint3d& point) const
  {
    if (m_deviation > 0.0)
      return m_deviation;
    return m_pViewport ? m_pViewport->deviation(kOdGiMaxDevForCircle, point) : 0.0;
  }

  OdGePoint3dArray transformed(OdInt32 n, const OdGePoint3d* pts) const
  {
    OdGePoint3dArray out;
    out.resize(n);
    OdGePoint3d* p = out.asArrayPtr();
    const OdGeMatrix3d& m = xform();
    for (OdInt32 i = 0; i < n; ++i)
      p[i] = m * pts[i];
    return out;
  }

  OdUInt32 traitsIndex()
  {
    std::vector<OdGiTraitsData>& table = m_rec.m_traits;
    if (table.empty() || table.back() != m_traits.traitsData())
      table.push_back(m_traits.traitsData());
    return OdUInt32(table.size() - 1);
  }

  void commit(OdGiRecord&& r)
  {
    r.traitsIndex = traitsIndex();
    r.drawableIndex = m_drawables.empty() ? -1 : m_drawables.back();
    r.clipIndex = m_clips.empty() ? -1 : m_clips.back();
    r.marker = m_traits.selectionMarker();
    if (m_inViewportDraw)
      m_rec.m_viewDependent = true;
    if (!r.deviceCoords)
    {
      for (const OdGePoint3d& p : r.points)
        m_rec.m_extents.addPoint(p);
      if (r.mesh)
        for (const OdGePoint3d& p : r.mesh->vertices)
          m_rec.m_extents.addPoint(p);
    }
    const OdUInt32 index = OdUInt32(m_rec.m_records.size());
    if (r.kind == OdGiRecord::kPolyline && r.baseSubEntMarker >= 0)
    {
      for (unsigned i = 0; i + 1 < std::max(2u, r.points.size()); ++i)
        m_rec.m_markers[r.baseSubEntMarker + OdGsMarker(i)].push_back(index);
    }
    else if (r.marker != kNullSubentIndex)
      m_rec.m_markers[r.marker].push_back(index);
    m_rec.m_records.push_back(std::move(r));
  }

  void conic(OdGiRecord::Kind kind, const OdGePoint3d& center, const OdGeVector3d& a, const OdGeVector3d& b,
             double t0, double sweep, const OdGeVector3d& normal, OdGiArcType arcType,
             const OdGePoint3d* endPointOverrides = nullptr)
  {
    const OdGeMatrix3d& m = xform();
    OdGiRecord r;
    r.kind = kind;
    r.center = m * center;
    r.majorAxis = m * a;
    r.minorAxis = m * b;
    r.startAngle = t0;
    r.endAngle = t0 + sweep;
    r.arcType = arcType;
    r.normal = transformNormal(m, normal);
    odgiTessellateConic(r.center, r.majorAxis, r.minorAxis, t0, sweep, deviation(r.center), r.points);
    const bool full = std::fabs(sweep) >= kTwoPi - 1e-12;
    if (endPointOverrides && !full)
    {
      r.points.first() = m * endPointOverrides[0];
      r.points.last() = m * endPointOverrides[1];
    }
    if (full)
      r.points.last() = r.points.first();
    else if (arcType == kOdGiArcSector)
    {
      r.points.push_back(r.center);
      r.points.push_back(r.points.first());
    }
    else if (arcType == kOdGiArcChord)
      r.points.push_back(r.points.first());
    r.filled = (full || arcType != kOdGiArcSimple) && filled();
    commit(std::move(r));
  }

  void line(OdGiRecord::Kind kind, const OdGePoint3d& p1, const OdGePoint3d& p2)
  {
    OdGiRecord r;
    r.kind = kind;
    r.points.push_back(xform() * p1);
    r.points.push_back(xform() * p2);
    commit(std::move(r));
  }

  void nurbs(const OdGeNurbCurve3d& curve)
  {
    auto pCurve = std::make_shared<OdGeNurbCurve3d>(curve);
    pCurve->transformBy(xform());
    OdGiRecord r;
    r.kind = OdGiRecord::kNurbs;
    double dev = deviation(pCurve->startPoint());
    if (dev <= 0.0)
    {
      OdGeExtents3d box;
      for (const OdGePoint3d& p : pCurve->controlPoints())
        box.addPoint(p);
      dev = std::max(1e-9, (box.maxPoint() - box.minPoint()).length() * 1e-3);
    }
    OdGeDoubleArray params;
    const OdGeInterval range = pCurve->interval();
    pCurve->getSamplePoints(range.lowerBound(), range.upperBound(), dev, r.points, params);
    r.nurbs = pCurve;
    commit(std::move(r));
  }

  void text(OdGiRecord::Kind kind, const OdGePoint3d& position, const OdGeVector3d& normal,
            const OdGeVector3d& direction, double height, double width, double oblique, const OdString& msg,
            bool raw, const OdGiTextStyle* pStyle, int shapeNumber)
  {
    const OdGeMatrix3d& m = xform();
    const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
    OdGeVector3d d = direction - n * direction.dotProduct(n);
    if (d.isZeroLength())
    {
      OdGeVector3d y;
      OdGeMatrix3d::arbitraryAxes(n, d, y);
    }
    d.normalize();
    const OdGeVector3d up = n.crossProduct(d);
    auto pText = std::make_shared<OdGiRecordedText>();
    pText->position = m * position;
    pText->normal = transformNormal(m, n);
    pText->direction = unitOr(m * d, d);
    const OdGeVector3d upWorld = m * (up * height);
    pText->upVector = unitOr(upWorld, up);
    pText->height = upWorld.length();
    pText->widthFactor = width;
    pText->oblique = oblique;
    pText->text = msg;
    pText->raw = raw;
    pText->hasStyle = pStyle != nullptr;
    if (pStyle)
      pText->style = *pStyle;
    pText->shapeNumber = shapeNumber;
    OdGiRecord r;
    r.kind = kind;
    r.normal = pText->normal;
    if (kind == OdGiRecord::kShape)
      r.points.push_back(pText->position);
    else
    {
      const double length = msg.getLength() * height * width * kEstimatedCharWidth;
      const OdGePoint3d corners[4] = {position, position + d * length, position + d * length + up * height,
                                      position + up * height};
      r.points = transformed(4, corners);
    }
    r.text = pText;
    commit(std::move(r));
  }

  void fillMesh(OdGiRecordedMesh& mesh, OdInt32 numVertices, const OdGePoint3d* vertexList,
                const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* v)
  {
    const OdGeMatrix3d& m = xform();
    mesh.vertices = transformed(numVertices, vertexList);
    const int faces = mesh.numFaces();
    const int edges = mesh.numEdges();
    if (e)
    {
      copyItems(mesh.edgeColors, e->colors(), edges);
      copyItems(mesh.edgeTrueColors, e->trueColors(), edges);
      copyItems(mesh.edgeLayers, const_cast<OdDbStub* const*>(e->layerIds()), edges);
      copyItems(mesh.edgeLinetypes, const_cast<OdDbStub* const*>(e->linetypeIds()), edges);
      copyItems(mesh.edgeMarkers, e->selectionMarkers(), edges);
      copyItems(mesh.edgeVisibility, e->visibility(), edges);
    }
    if (f)
    {
      copyItems(mesh.faceColors, f->colors(), faces);
      copyItems(mesh.faceTrueColors, f->trueColors(), faces);
      copyItems(mesh.faceLayers, const_cast<OdDbStub* const*>(f->layerIds()), faces);
      copyItems(mesh.faceMarkers, f->selectionMarkers(), faces);
      copyItems(mesh.faceNormals, f->normals(), faces);
      const NormalTransform toWorld(m);
      for (OdGeVector3d& normal : mesh.faceNormals)
        normal = toWorld(normal);
      copyItems(mesh.faceVisibility, f->visibility(), faces);
      copyItems(mesh.faceMaterials, const_cast<OdDbStub* const*>(f->materials()), faces);
      copyItems(mesh.faceMappers, f->mappers(), faces);
      copyItems(mesh.faceTransparency, f->transparency(), faces);
      copyItems(mesh.faceFillins, f->fillins(), faces);
    }
    if (v)
    {
      copyItems(mesh.vertexNormals, v->normals(), numVertices);
      const NormalTransform toWorld(m);
      for (OdGeVector3d& normal : mesh.vertexNormals)
        normal = toWorld(normal);
      copyItems(mesh.vertexTrueColors, v->trueColors(), numVertices);
      copyItems(mesh.vertexMappingCoords, v->mappingCoords(), numVertices);
      mesh.orientation = v->orientationFlag();
    }
    mesh.bind();
  }

  void eyeOrDc(OdUInt32 n, const OdGePoint3d* pts, bool polygon, bool dc)
  {
    if (n == 0 || !pts)
      return;
    OdGiRecord r;
    r.kind = polygon ? OdGiRecord::kPolygon : OdGiRecord::kPolyline;
    r.deviceCoords = dc;
    const OdGeMatrix3d eyeToWorld = viewport().getEyeToWorldTransform();
    for (OdUInt32 i = 0; i < n; ++i)
      r.points.push_back(dc ? pts[i] : eyeToWorld * pts[i]);
    if (polygon)
    {
      r.normal = unitOr(odgiLoopNormal(r.points.getPtr(), nullptr, int(n)), OdGeVector3d());
      r.filled = filled();
    }
    commit(std::move(r));
  }

  // Draws a drawable into the recording, top or nested. Its traits, model
  // transforms and clips end with it, also when it throws.
  void drawDrawable(const OdGiDrawable* pDrawable)
  {
    if (!pDrawable)
      return;
    if (int(m_drawables.size()) >= m_maxDepth)
    {
      m_rec.m_truncated = true;
      return;
    }
    struct Restore
    {
      OdGiRecorderImpl* p;
      OdGiTraitsData traits;
      size_t xforms, xformBase, clips, clipBase, drawables;
      bool inViewportDraw;
      ~Restore()
      {
        p->m_traits.setTraitsData(traits);
        p->m_xforms.resize(xforms);
        p->m_xformBase = xformBase;
        p->m_clips.resize(clips);
        p->m_clipBase = clipBase;
        p->m_drawables.resize(drawables);
        p->m_inViewportDraw = inViewportDraw;
      }
    } restore{this, m_traits.traitsData(), m_xforms.size(), m_xformBase, m_clips.size(), m_clipBase,
              m_drawables.size(), m_inViewportDraw};
    const OdGsMarker parentMarker = m_traits.selectionMarker();
    const OdUInt32 flags = pDrawable->setAttributes(&m_traits);
    if (flags & OdGiDrawable::kDrawableIsInvisible)
      return;
    OdGiRecordedDrawable entry;
    entry.drawable = pDrawable;
    entry.id = pDrawable->id();
    entry.parent = m_drawables.empty() ? -1 : m_drawables.back();
    entry.markerInParent = parentMarker;
    entry.modelToWorld = xform();
    m_rec.m_drawables.push_back(entry);
    m_drawables.push_back(OdInt32(m_rec.m_drawables.size() - 1));
    // A drawable cannot pop what its parent pushed.
    m_xformBase = m_xforms.size();
    m_clipBase = m_clips.size();
    if (!pDrawable->worldDraw(&m_worldDraw))
    {
      m_inViewportDraw = true;
      pDrawable->viewportDraw(&m_viewportDraw);
    }
  }

  OdGiContext* m_pContext;
  OdGiRegenType m_regenType;
  OdGiViewport* m_pViewport = nullptr;
  OdStaticRxObject<OdGiViewport> m_defaultViewport;
  double m_deviation = 0.0;
  bool m_dragging = false;
  bool m_inViewportDraw = false;
  int m_maxDepth = 64;
  std::vector<OdGeMatrix3d> m_xforms;
  size_t m_xformBase = 1;
  std::vector<OdInt32> m_clips;
  size_t m_clipBase = 0;
  std::vector<OdInt32> m_drawables;
  OdGiRecordedGeometry m_rec;
  OdStaticRxObject<Traits> m_traits;
  OdStaticRxObject<Geometry> m_geometry;
  OdStaticRxObject<WorldDraw> m_worldDraw;
  OdStaticRxObject<ViewportDraw> m_viewportDraw;
};

OdGiRecorder::OdGiRecorder(OdGiContext* pContext, OdGiRegenType regenType)
    : m_pImpl(new OdGiRecorderImpl(pContext, regenType)) {}
OdGiRecorder::~OdGiRecorder() = default;
void OdGiRecorder::setViewport(OdGiViewport* pViewport) { m_pImpl->m_pViewport = pViewport; }
void OdGiRecorder::setDeviation(double deviation) { m_pImpl->m_deviation = deviation; }
void OdGiRecorder::setDragging(bool bDragging) { m_pImpl->m_dragging = bDragging; }
void OdGiRecorder::setMaxNestingDepth(int depth) { m_pImpl->m_maxDepth = depth; }
void OdGiRecorder::setModelTransform(const OdGeMatrix3d& modelToWorld)
{
  m_pImpl->m_xforms.assign(1, modelToWorld);
}
OdGiWorldDraw& OdGiRecorder::worldDraw() { return m_pImpl->m_worldDraw; }
OdGiViewportDraw& OdGiRecorder::viewportDraw() { return m_pImpl->m_viewportDraw; }
void OdGiRecorder::record(const OdGiDrawable* pDrawable) { m_pImpl->drawDrawable(pDrawable); }
const OdGiRecordedGeometry& OdGiRecorder::recording() const { return m_pImpl->m_rec; }
OdGiRecordedGeometry OdGiRecorder::takeRecording()
{
  OdGiRecordedGeometry result = std::move(m_pImpl->m_rec);
  m_pImpl->m_rec.clear();
  return result;
}

OdGiRecordedGeometry odgiRecordDrawable(const OdGiDrawable* pDrawable, OdGiContext* pContext,
                                        OdGiRegenType regenType, OdGiViewport* pViewport, double deviation)
{
  OdGiRecorder recorder(pContext, regenType);
  recorder.setViewport(pViewport);
  recorder.setDeviation(deviation);
  recorder.record(pDrawable);
  return recorder.takeRecording();
}
