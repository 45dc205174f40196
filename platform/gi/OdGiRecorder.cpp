/*
 * Turns draw calls into flat records: points, traits, transforms and curve or text data go into a
 * store, and a record refers to them by index. OdGiRecorder forwards to OdGiRecorderImpl, whose
 * drawDrawable hands a drawable the world draw and, if that returns false, the viewport draw; both
 * lead to one geometry object whose draw calls end in commit. Stacks of transforms, clips and open
 * drawables give a record its context. The list classes read entries back through an
 * OdGiRecordingRange, so one store can hold several recordings, with startNext run between them.
 */
#include "OdGiRecorder.h"

#include "OdGeCircArc3d.h"
#include "OdGiTessellation.h"
#include "OdStaticRxObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <functional>
#include <type_traits>

namespace {
const double kTwoPi = 6.28318530717958647692;
// Character width as a share of the height, for the box of a text (picking, extents).
const double kEstimatedCharWidth = 0.8;

// Normals go through the inverse transpose of the model transform (the
// transform itself when it has no inverse), worked out once for many normals.
class NormalTransform
{
public:
  NormalTransform() = default;
  // The inverse transpose keeps a normal perpendicular under uneven scaling. With x doubled, the
  // tangent (1,-1,0) becomes (2,-1,0); the normal (1,1,0) becomes (0.5,1,0) before it is made
  // unit, and their dot product is still 0. Multiplying by the matrix itself would give (2,1,0),
  // which is not perpendicular.
  explicit NormalTransform(const OdGeMatrix3d& m)
  {
    OdGeMatrix3d inverse;
    m_matrix = m.inverse(inverse, 1e-12) ? inverse.transpose() : m;
  }
  OdGeVector3d operator()(const OdGeVector3d& n) const
  {
    if (n.isZeroLength())
      return n;
    // A transform that flattens space can turn a normal into zero; it is returned as zero, since
    // it has no direction to normalize.
    const OdGeVector3d result = m_matrix * n;
    return result.isZeroLength() ? result : result.normal();
  }

private:
  OdGeMatrix3d m_matrix;
};

// The target holds the items afterwards (nothing without a source); an
// array of the same length is written over without being filled first.
template <class TArray, class T>
void copyItems(TArray& target, const T* pSource, int count)
{
  // Clearing matters as much as copying: a reused mesh may still hold an earlier recording's
  // items, and an empty array is how bind() tells that a property was not given.
  if (!pSource || count <= 0)
  {
    target.clear();
    return;
  }
  target.resize(count);
  T* p = target.asArrayPtr();
  if (std::is_trivially_copyable<T>::value)
    std::memcpy(static_cast<void*>(p), pSource, sizeof(T) * size_t(count));
  else
    for (int i = 0; i < count; ++i)
      p[i] = pSource[i];
}

// Gives a unit vector, or the fallback as it stands when v has no length. Callers pass +Z where a
// direction is required and a zero vector where "no normal" is an acceptable result.
OdGeVector3d unitOr(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
  return v.isZeroLength() ? fallback : v.normal();
}
}

// Recorded mesh data ----------------------------------------------------------

int OdGiRecordedMesh::numFaces() const
{
  // A grid has one face per cell: 3 rows by 4 columns of vertices make 2 * 3 = 6 faces.
  if (isMesh())
    return (rows - 1) * (columns - 1);
  // The list is a run of counts, each followed by that many vertex indices. A negative count is a
  // hole in the face before it: stepped over by its absolute value but not counted.
  // {4,0,1,2,3,-3,4,5,6} gives one face.
  int faces = 0;
  for (unsigned i = 0; i < faceList.size(); i += std::abs(faceList[i]) + 1)
    if (faceList[i] > 0)
      ++faces;
  return faces;
}

int OdGiRecordedMesh::numEdges() const
{
  // Edges along the rows plus edges along the columns: 3 rows by 4 columns give 3 * 3 + 2 * 4 =
  // 17.
  if (isMesh())
    return rows * (columns - 1) + (rows - 1) * columns;
  // Holes have edges too, so here negative counts add their absolute value: {4,0,1,2,3,-3,4,5,6}
  // gives 4 + 3 = 7 edges. This is the length the per-edge arrays are copied with.
  int edges = 0;
  for (unsigned i = 0; i < faceList.size(); i += std::abs(faceList[i]) + 1)
    edges += std::abs(faceList[i]);
  return edges;
}

// Points the edge, face and vertex data at this mesh's own arrays. It has to run again after any
// of the arrays is resized or refilled, because the pointers taken here would then be out of date.
void OdGiRecordedMesh::bind()
{
  // An empty array becomes a null pointer, which stands for "property not given" in the data
  // structures.
  auto ptr = [](const auto& a) { return a.isEmpty() ? nullptr : a.getPtr(); };
  auto stubs = [](const OdArray<OdDbStub*>& a) { return a.isEmpty() ? nullptr : const_cast<OdDbStub**>(a.getPtr()); };
  // Starting from a fresh object drops whatever pointers an earlier bind() left behind.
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
  // Orientation is a plain value with no array behind it, so it has its own test below: a mesh
  // with an orientation and no vertex arrays still counts as having vertex data.
  m_vertexData.setOrientationFlag(orientation);
  m_hasVertexData = !(vertexNormals.isEmpty() && vertexTrueColors.isEmpty() &&
                      vertexMappingCoords.isEmpty()) || orientation != kOdGiNoOrientation;
}

void OdGiRecordedMesh::reset()
{
  // The arrays keep their items: the recorder writes every one of them.
  rows = columns = 0;
  // The grid size has to be zero again before the object serves a shell: shell() writes the face
  // list and leaves rows and columns as they are, while mesh() sets both and clears the face list.
  orientation = kOdGiNoOrientation;
}

// Recordings --------------------------------------------------------------------

OdGiRecordedGeometry::OdGiRecordedGeometry()
    : m_pOwned(std::make_shared<OdGiRecordStore>()), m_pStore(m_pOwned.get()) {}

// Views a range of a store owned by someone else; pStore has to outlive this object. Use
// takeRecording() for a result that carries its own store.
OdGiRecordedGeometry::OdGiRecordedGeometry(const OdGiRecordStore* pStore, const OdGiRecordingRange& range,
                                           const OdGeExtents3d& extents, OdDbStub* topId, const OdGiDrawable* pTop)
    : m_pStore(pStore), m_range(range), m_extents(extents), m_topId(topId), m_pTop(pTop)
{
  // Without a store an empty one is created, so readers can use m_pStore without a null test. The
  // range is reset with it, as its indices would point into nothing.
  if (!m_pStore)
  {
    m_pOwned = std::make_shared<OdGiRecordStore>();
    m_pStore = m_pOwned.get();
    m_range = OdGiRecordingRange();
  }
}

// Finds records by selection marker and returns their positions within this recording, not within
// the store. A polyline with a base marker answers for its segments' markers; other records answer
// for the marker in their traits.
std::vector<OdUInt32> OdGiRecordedGeometry::recordsWithMarker(OdGsMarker marker) const
{
  std::vector<OdUInt32> result;
  const OdGiRecordList list = records();
  for (OdUInt32 i = 0; i < list.size(); ++i)
  {
    const OdGiRecordStore::Stored& s = list.stored(i);
    // For a polyline, part is an index into extras, present when it has a base marker or a normal
    // that had to be stored. The base marker then replaces the traits' marker for this test.
    if (s.kind == OdGiRecord::kPolyline && s.part >= 0 && m_pStore->extras[size_t(s.part)].baseSubEntMarker >= 0)
    {
      const OdGsMarker base = m_pStore->extras[size_t(s.part)].baseSubEntMarker;
      // Segments are numbered from the base: base 10 with 4 points covers markers 10, 11 and 12. A
      // polyline of a single point still counts as one segment, so its base marker can be found.
      const OdGsMarker segments = OdGsMarker(std::max(2u, s.pointCount) - 1);
      if (marker >= base && marker < base + segments)
        result.push_back(i);
    }
    else if (marker != kNullSubentIndex && m_pStore->traits()[s.traits].selectionMarker == marker)
      result.push_back(i);
  }
  return result;
}

// An implicit top drawable has no entry in the store, so it is added to the stored count here.
size_t OdGiDrawableList::size() const
{
  return m_pRec->m_range.drawableCount + (m_pRec->m_range.implicitTop ? 1 : 0);
}

OdGiRecordedDrawable OdGiDrawableList::operator[](size_t i) const
{
  OdGiRecordedDrawable d;
  const OdGiRecordingRange& range = m_pRec->m_range;
  // Position 0 is the implicit top, answered from what the reader was given. Its transform stays
  // at the default, since a top is made implicit only under the identity.
  if (range.implicitTop && i == 0)
  {
    d.drawable = m_pRec->m_pTop;
    d.id = m_pRec->m_topId;
    return d;
  }
  // Stored entries move up by one place behind an implicit top. With drawableBegin 5, position 1
  // reads entry 5 when the top is implicit and entry 6 when it is not.
  const OdGiRecordStore::StoredDrawable& s =
      m_pRec->m_pStore->drawables[range.drawableBegin + i - (range.implicitTop ? 1 : 0)];
  d.drawable = s.drawable;
  d.id = s.id;
  // Parent is a position in this same list (-1 for a top drawable), with an implicit top already
  // counted in, so it can be passed straight back to operator[].
  d.parent = s.parent;
  d.markerInParent = s.markerInParent;
  // A negative transform index means the identity. Transform indices count from the start of the
  // store, unlike parents, which count from the start of the recording.
  if (s.transform >= 0)
    d.modelToWorld = m_pRec->m_pStore->transforms[size_t(s.transform)];
  return d;
}

// Reads one field without building the whole OdGiRecordedDrawable and its matrix, for callers that
// walk up the parents. It must use the same index shift as operator[].
OdInt32 OdGiDrawableList::parent(size_t i) const
{
  const OdGiRecordingRange& range = m_pRec->m_range;
  if (range.implicitTop && i == 0)
    return -1;
  return m_pRec->m_pStore->drawables[range.drawableBegin + i - (range.implicitTop ? 1 : 0)].parent;
}

// Same shift as in parent(); the implicit top's id comes from the reader's own m_topId.
OdDbStub* OdGiDrawableList::id(size_t i) const
{
  const OdGiRecordingRange& range = m_pRec->m_range;
  if (range.implicitTop && i == 0)
    return m_pRec->m_topId;
  return m_pRec->m_pStore->drawables[range.drawableBegin + i - (range.implicitTop ? 1 : 0)].id;
}

size_t OdGiClipList::size() const { return m_pRec->m_range.clipCount; }

// The clip's parent counts from clipBegin and can be passed back in here, so a caller reaches the
// enclosing clips by following parents until -1.
OdGiRecordedClip OdGiClipList::operator[](size_t i) const
{
  const OdGiRecordStore::StoredClip& s = m_pRec->m_pStore->clips[m_pRec->m_range.clipBegin + i];
  OdGiRecordedClip c;
  c.boundary = s.boundary;
  c.parent = s.parent;
  if (s.transform >= 0)
    c.modelToWorld = m_pRec->m_pStore->transforms[size_t(s.transform)];
  return c;
}

// The recorder ----------------------------------------------------------------

class OdGiRecorderImpl
{
public:
  class Traits : public OdGiTraitsDataTraits
  {
  };

  // A model transform in force, with its normal transform worked out when first needed.
  struct Transform
  {
    OdGeMatrix3d matrix;
    // Lets points be copied without a multiplication and +Z normals pass unchanged, the common
    // case.
    bool identity = true;
    // Kept with the stack entry, so after a pop the outer transform still has the normal transform
    // it had worked out.
    bool normalReady = false;
    NormalTransform normal;
  };

  // One object implements both the world and the viewport interface, so calls from either draw
  // reach the same recorder state and the same store.
  class Geometry : public OdGiWorldGeometry, public OdGiViewportGeometry
  {
  public:
    explicit Geometry(OdGiRecorderImpl* p) : m_p(p) {}

    void circle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override
    {
      const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
      OdGeVector3d x, y;
      OdGeMatrix3d::arbitraryAxes(n, x, y);
      // A circle is an ellipse with two equal perpendicular axes. Passing axis vectors instead of
      // a radius lets an uneven model transform turn it into a real ellipse.
      m_p->conic(OdGiRecord::kCircle, center, x * radius, y * radius, 0.0, kTwoPi, n, kOdGiArcSimple);
    }
    void circle(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3) override
    {
      OdGeCircArc3d arc;
      // False means the points were collinear and their line is already recorded, so there is
      // nothing left to draw.
      if (!threePointArc(p1, p2, p3, arc))
        return;
      circle(arc.center(), arc.radius(), arc.normal());
    }
    void circularArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                     const OdGeVector3d& startVector, double sweepAngle, OdGiArcType arcType) override
    {
      const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
      const OdGeVector3d start = odgiArcStart(n, startVector);
      // The second axis is normal x start, which makes positive angles run counter-clockwise about
      // the normal. Angles begin at the start vector, hence a start angle of 0.
      m_p->conic(OdGiRecord::kCircularArc, center, start * radius, n.crossProduct(start) * radius, 0.0,
                 sweepAngle, n, arcType);
    }
    void circularArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3,
                     OdGiArcType arcType) override
    {
      OdGeCircArc3d arc;
      if (!threePointArc(p1, p2, p3, arc))
        return;
      // The start vector runs from the center to the first point, so the sweep alone is passed on;
      // the arc's own angles are measured from its reference axis.
      circularArc(arc.center(), arc.radius(), arc.normal(), arc.startPoint() - arc.center(),
                  arc.endAng() - arc.startAng(), arcType);
    }
    void polyline(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal,
                  OdGsMarker baseSubEntMarker) override
    {
      if (numVertices <= 0 || !vertexList)
        return;
      const OdUInt32 first = m_p->addPoints(numVertices, vertexList);
      // Segment k of the polyline has the marker baseSubEntMarker + k. A missing normal is kept as
      // a zero vector, which is different from +Z.
      m_p->commit(OdGiRecord::kPolyline, first, 0, pNormal ? m_p->toWorldNormal(*pNormal) : OdGeVector3d(),
                  baseSubEntMarker);
    }
    void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList) override
    {
      polygon(numVertices, vertexList, nullptr);
    }
    void polygon(OdInt32 numVertices, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal) override
    {
      if (numVertices <= 0 || !vertexList)
        return;
      const OdUInt32 first = m_p->addPoints(numVertices, vertexList);
      // A given normal is in model space and must be converted. A computed one is taken from the
      // points just added, which are already in world coordinates, so converting it would apply
      // the transform twice. A loop with no area yields a zero normal.
      const OdGeVector3d normal =
          pNormal ? m_p->toWorldNormal(*pNormal)
                  : unitOr(odgiLoopNormal(&m_p->st().points[first], nullptr, numVertices), OdGeVector3d());
      m_p->commit(OdGiRecord::kPolygon, first, m_p->filled() ? OdGiRecordStore::kFilled : 0, normal);
    }
    void pline(const OdGiPolyline& pl, OdUInt32 fromIndex, OdUInt32 numSegs) override
    {
      const unsigned n = pl.numVerts();
      if (n == 0)
        return;
      const OdGeVector3d normal = unitOr(pl.normal(), OdGeVector3d::kZAxis);
      // Polyline vertices are 2D points in the plane of its normal; this matrix and the elevation
      // bring them to 3D model space. The model transform comes later, in addPoints or conic.
      const OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(normal);
      const double elevation = pl.elevation();
      auto at = [&](unsigned i) {
        OdGePoint2d p;
        // The modulo lets the closing segment of a closed polyline end at vertex 0.
        pl.getPointAt(i % n, p);
        return p;
      };
      const unsigned segments = n == 1 ? 0 : (pl.isClosed() ? n : n - 1);
      // numSegs 0 means up to the end. An open polyline of 5 vertices has 4 segments; fromIndex 1
      // with numSegs 2 gives last 3, so segments 1 and 2 are drawn.
      const unsigned last = numSegs == 0 ? segments : std::min(segments, fromIndex + numSegs);
      auto world = [&](const OdGePoint2d& p) { return ocs * OdGePoint3d(p.x, p.y, elevation); };
      // Straight runs are polylines; an arc segment is a circular arc of its
      // own, so that picks and snaps meet the curve at every scale, not the
      // chords of the scale it was recorded at.
      OdGePoint3dArray run;
      bool drawn = false;
      // Ends the current straight run. A run of one point is dropped, as that point is merely the
      // start or end of a neighboring arc.
      auto flush = [&]() {
        if (run.size() >= 2)
        {
          polyline(run.size(), run.getPtr(), &normal, -1);
          drawn = true;
        }
        run.clear();
      };
      run.push_back(world(at(fromIndex)));
      for (unsigned i = fromIndex; i < last; ++i)
      {
        const OdGePoint2d p0 = at(i), p1 = at(i + 1);
        const double bulge = pl.getBulgeAt(i);
        const OdGeVector2d chord = p1 - p0;
        const double d = chord.length();
        // A zero-length chord is treated as straight: the center is found by dividing by d, so no
        // arc can be worked out from it.
        if (std::fabs(bulge) > 1e-12 && d > 0.0)
        {
          // The straight run before the arc is recorded first, which keeps the records in the
          // order of the segments. It also empties the run, so the next one begins at the arc's
          // end.
          flush();
          // Bulge: tan of a quarter of the included angle, positive counter-clockwise.
          const OdGeVector2d left(-chord.y / d, chord.x / d);
          const OdGePoint2d mid(0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y));
          // The center lies on the chord's perpendicular bisector. From (0,0) to (2,0) with bulge
          // 1 the factor is 0, so the center is the midpoint (1,0) and the sweep 4 * atan(1) is a
          // half circle, passing through (1,-1). A bulge above 1 makes the factor negative and
          // moves the center across the chord.
          const OdGePoint2d c = mid + left * ((1.0 - bulge * bulge) / (4.0 * bulge) * d);
          const OdGeVector2d a = p0 - c;
          // Swept counter-clockwise from p0 about the normal, or clockwise
          // about its reverse.
          const OdGeVector2d b = bulge > 0.0 ? OdGeVector2d(-a.y, a.x) : OdGeVector2d(a.y, -a.x);
          // The sweep is kept positive for both signs of the bulge; direction is expressed by the
          // second axis and by the reversed normal, which have to change together.
          m_p->conic(OdGiRecord::kCircularArc, world(c), ocs * OdGeVector3d(a.x, a.y, 0.0),
                     ocs * OdGeVector3d(b.x, b.y, 0.0), 0.0, 4.0 * std::atan(std::fabs(bulge)),
                     bulge > 0.0 ? normal : -normal, kOdGiArcSimple);
          drawn = true;
        }
        run.push_back(world(p1));
      }
      // No segment was drawn, as with a single vertex or a fromIndex at the end: the point itself
      // is recorded, so the polyline still leaves something to pick and counts in the extents.
      if (!drawn && run.size() == 1)
      {
        polyline(1, run.getPtr(), &normal, -1);
        return;
      }
      flush();
    }
    void mesh(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList,
              const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
              const OdGiVertexData* pVertexData) override
    {
      // Fewer than two rows or columns hold no cell, so there is no face to record.
      if (numRows < 2 || numColumns < 2 || !vertexList)
        return;
      std::shared_ptr<OdGiRecordedMesh> pMesh = m_p->newMesh();
      // The object may be a reused one that held a shell; its face list must not remain beside the
      // grid size set here.
      pMesh->faceList.clear();
      pMesh->rows = numRows;
      pMesh->columns = numColumns;
      // Rows and columns have to be set before this call, since the face and edge counts for the
      // attached data come from them.
      m_p->fillMesh(*pMesh, numRows * numColumns, vertexList, pEdgeData, pFaceData, pVertexData);
      m_p->commitMesh(OdGiRecord::kMesh, pMesh);
    }
    void shell(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
               const OdInt32* faceList, const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
               const OdGiVertexData* pVertexData) override
    {
      if (numVertices <= 0 || !vertexList || faceListSize <= 0 || !faceList)
        return;
      // A face list that runs past its end or names missing vertices is refused
      // before anything is kept; it is checked as it is copied.
      std::shared_ptr<OdGiRecordedMesh> pMesh = m_p->newMesh();
      m_p->copyLarge(pMesh->faceList, faceList, faceListSize);
      // Compared as unsigned, a negative index turns into a very large number, so one comparison
      // catches indices below zero as well as those past the end.
      const OdUInt32 vertices = OdUInt32(numVertices);
      // Lists of triangles only (the usual large ones) in one pass without branches.
      bool triangles = faceListSize % 4 == 0;
      // A triangle takes four entries: {3,0,1,2,3,0,2,3} is two of them. A length divisible by 4
      // makes this possible but does not prove it, so the leading counts are checked along with
      // the indices.
      if (triangles)
      {
        std::atomic<bool> bad{false}, other{false};
        // Split by triangle rather than by entry, so no face is cut between two parts. The flags
        // are gathered locally and stored once per part, which keeps the threads from contending
        // for the atomics.
        m_p->inParts(size_t(faceListSize) / 4, [&](size_t begin, size_t end) {
          bool partBad = false, partOther = false;
          for (size_t i = 4 * begin; i < 4 * end; i += 4)
          {
            partOther |= faceList[i] != 3;
            partBad |= (OdUInt32(faceList[i + 1]) >= vertices) | (OdUInt32(faceList[i + 2]) >= vertices) |
                       (OdUInt32(faceList[i + 3]) >= vertices);
          }
          if (partBad)
            bad.store(true, std::memory_order_relaxed);
          if (partOther)
            other.store(true, std::memory_order_relaxed);
        });
        // A bad index counts here only if every leading count was 3. In a mixed list this pass may
        // have read counts as indices, so the verdict is left to the walk below.
        if (!other.load() && bad.load())
          throw OdError_InvalidIndex();
        triangles = !other.load();
      }
      // Runs for lists that are not purely triangles, including those with holes; for triangles it
      // starts at the end and does nothing.
      for (OdInt32 i = triangles ? faceListSize : 0; i < faceListSize;)
      {
        // The last index sits at i + count and must lie inside the list. With 4 entries, {3,0,1,2}
        // passes as 0 + 3 < 4, while {4,0,1,2} is refused. A count of zero is refused as well.
        const OdInt32 count = std::abs(faceList[i]);
        if (count == 0 || i + count >= faceListSize)
          throw OdError_InvalidIndex();
        bool bad = false;
        for (OdInt32 k = 1; k <= count; ++k)
          bad |= OdUInt32(faceList[i + k]) >= vertices;
        if (bad)
          throw OdError_InvalidIndex();
        i += count + 1;
      }
      // A list of triangles has a face every four entries.
      m_p->fillMesh(*pMesh, numVertices, vertexList, pEdgeData, pFaceData, pVertexData,
                    triangles ? faceListSize / 4 : -1);
      m_p->commitMesh(OdGiRecord::kShell, pMesh);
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
      // A negative length means the string runs to its terminator; otherwise exactly that many
      // characters are taken. A null message gives empty text, which is still recorded.
      if (msg)
        s = length < 0 ? OdString(msg) : OdString(msg, length);
      // Without a style the text is one unit high, with width factor 1 and no slant.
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
    // The two defining points are kept as given, without extending the line, so the extents grow
    // by these two points and not by the infinite line.
    void xline(const OdGePoint3d& p1, const OdGePoint3d& p2) override { m_p->line(OdGiRecord::kXline, p1, p2); }
    void ray(const OdGePoint3d& p1, const OdGePoint3d& p2) override { m_p->line(OdGiRecord::kRay, p1, p2); }
    void nurbs(const OdGeNurbCurve3d& curve) override { m_p->nurbs(curve); }
    void ellipArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides, OdGiArcType arcType) override
    {
      // The unit axes are scaled by their radii, because conic expects axis vectors that carry the
      // lengths. The arc's own start angle is kept, since it is measured from the major axis.
      m_p->conic(OdGiRecord::kEllipArc, arc.center(), arc.majorAxis() * arc.majorRadius(),
                 arc.minorAxis() * arc.minorRadius(), arc.startAng(), arc.endAng() - arc.startAng(),
                 unitOr(arc.normal(), OdGeVector3d::kZAxis), arcType, endPointOverrides);
    }
    void worldLine(const OdGePoint3d points[2]) override
    {
      // The points are already in world coordinates, so they bypass addPoints, which would apply
      // the model transform.
      const OdUInt32 first = OdUInt32(m_p->st().points.size());
      m_p->st().points.push_back(points[0]);
      m_p->st().points.push_back(points[1]);
      m_p->commit(OdGiRecord::kPolyline, first, 0, OdGeVector3d());
    }
    void image(const OdGiImageBGRA32& img, const OdGePoint3d& origin, const OdGeVector3d& uVec,
               const OdGeVector3d& vVec) override
    {
      auto pImage = std::make_shared<OdGiRecordedImage>();
      pImage->width = img.width();
      pImage->height = img.height();
      // An image without pixel data is still recorded with its size and corners; its pixel array
      // stays empty.
      if (img.image())
        pImage->pixels.assign(img.image(), img.image() + size_t(img.width()) * img.height());
      // uVec and vVec are the steps of one pixel: 640 pixels with a uVec of length 0.01 make an
      // image 6.4 units wide. The corners run around the outline from the origin.
      const OdGePoint3d corners[4] = {origin, origin + uVec * img.width(),
                                      origin + uVec * img.width() + vVec * img.height(),
                                      origin + vVec * img.height()};
      const OdUInt32 first = m_p->addPoints(4, corners);
      pImage->normal = m_p->toWorldNormal(uVec.crossProduct(vVec));
      m_p->st().images.push_back(pImage);
      m_p->commit(OdGiRecord::kImage, first, 0, pImage->normal, -1, OdInt32(m_p->st().images.size() - 1));
    }
    void draw(const OdGiDrawable* pDrawable) override { m_p->drawDrawable(pDrawable); }
    // The new transform is multiplied on the right, so it applies to points before the ones
    // already in force. With an outer move by 10 in x and an inner scale by 2, x = 1 becomes 2 and
    // then 12.
    void pushModelTransform(const OdGeMatrix3d& xMat) override { m_p->pushTransform(m_p->xform() * xMat); }
    void pushModelTransform(const OdGeVector3d& normal) override
    {
      pushModelTransform(OdGeMatrix3d::planeToWorld(unitOr(normal, OdGeVector3d::kZAxis)));
    }
    void popModelTransform() override
    {
      // A surplus pop is ignored: the base is the stack size at the start of the current drawable,
      // so neither the first entry nor a parent's transforms can be removed.
      if (m_p->m_xforms.size() > m_p->m_xformBase)
        m_p->m_xforms.pop_back();
    }
    OdGeMatrix3d getModelToWorldTransform() const override { return m_p->xform(); }
    OdGeMatrix3d getWorldToModelTransform() const override { return m_p->xform().inverse(); }
    void pushClipBoundary(OdGiClipBoundary* pBoundary) override
    {
      // An entry is pushed even for a null boundary, so that the matching popClipBoundary removes
      // this one and not the clip around it.
      OdGiRecordStore::StoredClip clip;
      if (pBoundary)
        clip.boundary = *pBoundary;
      // The boundary is kept in the coordinates it was given in, together with the transform in
      // force now; later pushes and pops do not affect it.
      clip.transform = m_p->st().addTransform(m_p->xform());
      clip.parent = m_p->m_clips.empty() ? -1 : m_p->m_clips.back();
      m_p->st().clips.push_back(clip);
      // Positions on the clip stack count from the start of this recording, as do the parent and
      // clip fields filled from them.
      m_p->m_clips.push_back(OdInt32(m_p->st().clips.size() - 1 - m_p->m_range.clipBegin));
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
      // All eight corners are transformed, as two opposite ones no longer bound the box after a
      // rotation. The bits of i choose the side per axis: 5 (binary 101) takes b.x, a.y, b.z. This
      // widens the extents without adding a record.
      for (int i = 0; i < 8; ++i)
        m_p->m_extents.addPoint(m_p->xform() * OdGePoint3d(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
    }
    void polylineEye(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, false, false); }
    void polygonEye(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, true, false); }
    void polylineDc(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, false, true); }
    void polygonDc(OdUInt32 n, const OdGePoint3d* pts) override { m_p->eyeOrDc(n, pts, true, true); }

  private:
    bool threePointArc(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, OdGeCircArc3d& arc)
    {
      // Returns false when no circle goes through the points, after recording the substitute line
      // itself; callers must then stop, or the shape would be drawn twice.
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

  // What the world and the viewport draw share: all but the viewport.
  template <class DrawBase, class Geometry>
  class CommonDraw : public DrawBase
  {
  public:
    explicit CommonDraw(OdGiRecorderImpl* p) : m_p(p) {}
    OdGiGeometry& rawGeometry() const override { return static_cast<Geometry&>(m_p->m_geometry); }
    // Geometry is the template parameter here, the world or viewport interface, and hides the
    // recorder's nested class of that name.
    Geometry& geometry() const override { return m_p->m_geometry; }
    OdGiSubEntityTraits& subEntityTraits() const override { return m_p->m_traits; }
    OdGiRegenType regenType() const override { return m_p->m_regenType; }
    bool regenAbort() const override { return false; }
    bool isDragging() const override { return m_p->m_dragging; }
    OdGiViewKind viewKind() const override { return m_p->m_viewKind; }
    OdGiContext* context() const override { return m_p->m_pContext; }
    // Without a context there is no drawing setting to ask, and 4 is used.
    OdUInt32 numberOfIsolines() const override { return m_p->m_pContext ? m_p->m_pContext->numberOfIsolines() : 4; }
    double deviation(const OdGiDeviationType, const OdGePoint3d& point) const override { return m_p->deviation(point); }

  protected:
    OdGiRecorderImpl* m_p;
  };

  class WorldDraw : public CommonDraw<OdGiWorldDraw, OdGiWorldGeometry>
  {
  public:
    using CommonDraw::CommonDraw;
  };

  class ViewportDraw : public CommonDraw<OdGiViewportDraw, OdGiViewportGeometry>
  {
  public:
    using CommonDraw::CommonDraw;
    OdGiViewport& viewport() const override { return m_p->viewport(); }
    OdUInt32 sequenceNumber() const override { return 0; }
    bool isValidId(const OdUInt32 viewportId) const override { return viewportId == viewport().viewportId(); }
    OdDbStub* viewportObjectId() const override { return viewport().getViewportObjectId(); }
  };

  OdGiRecorderImpl(OdGiContext* pContext, OdGiRegenType regenType)
      : m_pContext(pContext), m_regenType(regenType), m_geometry(this), m_worldDraw(this), m_viewportDraw(this)
  {
    // The stack starts with one default entry, matching m_xformBase = 1, so m_xforms.back() is
    // valid from here on.
    m_xforms.emplace_back();
  }

  const OdGeMatrix3d& xform() const { return m_xforms.back().matrix; }
  // Takes the complete model-to-world matrix, not a step relative to the current one; callers do
  // the multiplication.
  void pushTransform(const OdGeMatrix3d& m)
  {
    Transform t;
    t.matrix = m;
    t.identity = m == OdGeMatrix3d::kIdentity;
    m_xforms.push_back(t);
  }
  // A normal in world coordinates, unit (zero stays zero); the normal
  // transform is worked out once per transform in force, never for the identity.
  OdGeVector3d toWorldNormal(const OdGeVector3d& n)
  {
    Transform& t = m_xforms.back();
    if (t.identity)
    {
      // The frequent +Z and zero normals are returned without a square root.
      if (n.x == 0.0 && n.y == 0.0 && (n.z == 1.0 || n.z == 0.0))
        return n;
      return n.isZeroLength() ? n : n.normal();
    }
    if (!t.normalReady)
    {
      t.normal = NormalTransform(t.matrix);
      t.normalReady = true;
    }
    return t.normal(n);
  }
  const NormalTransform& normalTransform()
  {
    Transform& t = m_xforms.back();
    if (!t.normalReady)
    {
      t.normal = NormalTransform(t.matrix);
      t.normalReady = true;
    }
    return t.normal;
  }
  // Gives drawables a viewport object even when none was set. deviation() deliberately looks at
  // m_pViewport instead, as it has its own answer for that case.
  OdGiViewport& viewport() { return m_pViewport ? *m_pViewport : m_defaultViewport; }
  bool filled() const { return m_traits.fillType() == kOdGiFillAlways; }

  // A fixed deviation wins over the viewport's. With neither, 0 is returned, which nurbs()
  // replaces by a value of its own and conic() hands on to the tessellation.
  double deviation(const OdGePoint3d& point) const
  {
    if (m_deviation > 0.0)
      return m_deviation;
    return m_pViewport ? m_pViewport->deviation(kOdGiMaxDevForCircle, point) : 0.0;
  }

  // Appends the points under the model transform; the index of the first.
  OdUInt32 addPoints(OdInt32 n, const OdGePoint3d* pts)
  {
    // An index is returned because the vector may move when it grows. For the same reason pts must
    // not point into the store's own points.
    std::vector<OdGePoint3d>& out = st().points;
    const OdUInt32 first = OdUInt32(out.size());
    if (m_xforms.back().identity)
      out.insert(out.end(), pts, pts + n);
    else
    {
      const OdGeMatrix3d& m = xform();
      for (OdInt32 i = 0; i < n; ++i)
        out.push_back(m * pts[i]);
    }
    return first;
  }

  OdGePoint3dArray transformed(OdInt32 n, const OdGePoint3d* pts) const
  {
    OdGePoint3dArray out;
    transformInto(out, n, pts);
    return out;
  }
  // Into an array, keeping its memory where it is the only holder.
  // work(begin, end) over [0, n): in parts on the parallel-for where one is
  // given and n is large, else at once.
  void inParts(size_t n, const std::function<void(size_t, size_t)>& work) const
  {
    if (m_parallelFor && n >= kLargeArray)
      m_parallelFor(n, work);
    else
      work(0, n);
  }
  // 65536 items, in the caller's unit: points, normals or, for the check in shell(), triangles.
  static constexpr size_t kLargeArray = size_t(1) << 16;

  // copyItems of a plain array, in parts when large.
  template <class TArray, class T>
  void copyLarge(TArray& target, const T* pSource, int count) const
  {
    static_assert(std::is_trivially_copyable<T>::value, "copied as bytes");
    if (!pSource || count <= 0 || size_t(count) < kLargeArray || !m_parallelFor)
    {
      copyItems(target, pSource, count);
      return;
    }
    // Resized and made writable before the work is split, so the parts merely fill separate
    // stretches of memory that stays in place.
    target.resize(count);
    T* p = target.asArrayPtr();
    inParts(size_t(count), [&](size_t begin, size_t end) {
      std::memcpy(static_cast<void*>(p + begin), pSource + begin, sizeof(T) * (end - begin));
    });
  }

  void transformInto(OdGePoint3dArray& out, OdInt32 n, const OdGePoint3d* pts) const
  {
    // Replaces the contents of out with the n points in world coordinates. pts must not be the
    // memory of out, which the resize may move.
    out.resize(n);
    OdGePoint3d* p = out.asArrayPtr();
    const bool identity = m_xforms.back().identity;
    const OdGeMatrix3d& m = xform();
    inParts(size_t(std::max(0, n)), [&](size_t begin, size_t end) {
      if (identity)
        std::copy(pts + begin, pts + end, p + begin);
      else
        for (size_t i = begin; i < end; ++i)
          p[i] = m * pts[i];
    });
  }

  // A box around points (invalid for none; NaN coordinates are passed over
  // as OdGeExtents3d::addPoint passes them).
  static OdGeExtents3d boxOf(const OdGePoint3d* p, size_t n)
  {
    OdGeExtents3d box;
    size_t i = 0;
    // OdGeExtents3d takes the points until the box is valid; from then on plain minimum and
    // maximum suffice, without a validity test per point.
    for (; i < n && !box.isValidExtents(); ++i)
      box.addPoint(p[i]);
    if (i == n)
      return box;
    OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    for (; i < n; ++i)
    {
      // The order of the arguments matters: std::min and std::max return the first one when the
      // comparison is false, as it is with NaN, so a NaN coordinate leaves the bound unchanged.
      lo.x = std::min(lo.x, p[i].x);
      lo.y = std::min(lo.y, p[i].y);
      lo.z = std::min(lo.z, p[i].z);
      hi.x = std::max(hi.x, p[i].x);
      hi.y = std::max(hi.y, p[i].y);
      hi.z = std::max(hi.z, p[i].z);
    }
    box.set(lo, hi);
    return box;
  }

  // Normals of the current transform's space in world coordinates, of unit
  // length where they have a length.
  void normalsToWorld(OdArray<OdGeVector3d>& normals)
  {
    if (normals.isEmpty())
      return;
    if (m_xforms.back().identity)
    {
      normalizeAll(normals);
      return;
    }
    // Fetched before the work is split: the first call computes and stores the normal transform,
    // which must not happen in several threads at once. The parts then just read it.
    const NormalTransform& toWorld = normalTransform();
    OdGeVector3d* p = normals.asArrayPtr();
    inParts(normals.size(), [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i)
        p[i] = toWorld(p[i]);
    });
  }

  // Unit length for every normal that has a length; most are unit already.
  void normalizeAll(OdArray<OdGeVector3d>& normals) const
  {
    if (normals.isEmpty())
      return;
    OdGeVector3d* p = normals.asArrayPtr();
    inParts(normals.size(), [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i)
      {
        const double sq = p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z;
        // The squared length is compared with 1 to avoid a square root for normals that are unit
        // already. Zero normals are left at zero, as they cannot be normalized.
        if (std::fabs(sq - 1.0) > 1e-15 && !p[i].isZeroLength())
          p[i].normalize();
      }
    });
  }

  // Ends a record whose points start at firstPoint (the end of the points).
  void commit(OdGiRecord::Kind kind, OdUInt32 firstPoint, OdUInt8 flags, const OdGeVector3d& normal,
              OdGsMarker baseSubEntMarker = -1, OdInt32 part = -1)
  {
    OdGiRecordStore::Stored r;
    r.kind = OdUInt8(kind);
    r.flags = flags;
    // The traits are taken as they are at this moment, so later changes by the drawable affect the
    // records that follow and not this one.
    r.traits = st().intern(m_traits.traitsData());
    r.pointBegin = firstPoint;
    // The record claims everything from firstPoint to the end of the points, so a caller must not
    // append other points between starting a shape and committing it.
    r.pointCount = OdUInt32(st().points.size() - firstPoint);
    // Drawable and clip are the innermost open ones, as positions within this recording; -1 means
    // drawn directly or unclipped.
    r.drawable = m_drawables.empty() ? -1 : m_drawables.back();
    r.clip = m_clips.empty() ? -1 : m_clips.back();
    r.part = part;
    // A part carries its own normal; lines and polygons keep one in extras
    // unless it is +Z (most are).
    if (baseSubEntMarker < 0 && normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0)
      r.flags |= OdGiRecordStore::kNormalZ;
    else if (!OdGiRecordStore::hasPart(r.kind) && (!normal.isZeroLength() || baseSubEntMarker >= 0))
    {
      st().extras.push_back(OdGiRecordStore::Extra{normal, baseSubEntMarker});
      r.part = OdInt32(st().extras.size() - 1);
    }
    // Something was recorded during viewportDraw, so the recording depends on the view it was made
    // for. A viewportDraw that records nothing leaves the flag alone.
    if (m_inViewportDraw)
      m_viewDependent = true;
    // The extents are in world coordinates, so points in device coordinates are left out.
    if (!(flags & OdGiRecordStore::kDeviceCoords))
    {
      for (OdUInt32 i = firstPoint; i < st().points.size(); ++i)
        m_extents.addPoint(st().points[i]);
      // Meshes keep their vertices in their own object and have no points in the store; their box
      // comes from the latest fillMesh, which must therefore directly precede the commit.
      if ((kind == OdGiRecord::kShell || kind == OdGiRecord::kMesh) && part >= 0 && m_meshBox.isValidExtents())
        m_extents.addExt(m_meshBox);
    }
    st().records.push_back(r);
  }

  std::shared_ptr<OdGiRecordedMesh> newMesh()
  {
    // A spare mesh brings arrays that are already allocated but still filled with earlier items;
    // fillMesh overwrites those it handles, while the face list is up to mesh() and shell().
    std::shared_ptr<OdGiRecordedMesh> pMesh = st().takeSpareMesh();
    return pMesh ? pMesh : std::make_shared<OdGiRecordedMesh>();
  }

  void commitMesh(OdGiRecord::Kind kind, const std::shared_ptr<OdGiRecordedMesh>& pMesh)
  {
    st().meshes.push_back(pMesh);
    // The first point is the current end of the points, which gives the record a point count of 0.
    commit(kind, OdUInt32(st().points.size()), 0, OdGeVector3d(), -1, OdInt32(st().meshes.size() - 1));
  }

  // Common path for circles, arcs and elliptical arcs, given as center + a * cos(t) + b * sin(t).
  // It keeps the exact curve in conics and its tessellation in the points.
  void conic(OdGiRecord::Kind kind, const OdGePoint3d& center, const OdGeVector3d& a, const OdGeVector3d& b,
             double t0, double sweep, const OdGeVector3d& normal, OdGiArcType arcType,
             const OdGePoint3d* endPointOverrides = nullptr)
  {
    const OdGeMatrix3d& m = xform();
    OdGiRecordStore::Conic c;
    // Axes are transformed as vectors, so a move does not affect them, while scaling and shearing
    // do. The tessellation below works on the transformed axes, so the deviation holds in world
    // units.
    c.center = m * center;
    c.majorAxis = m * a;
    c.minorAxis = m * b;
    c.startAngle = t0;
    c.endAngle = t0 + sweep;
    c.arcType = arcType;
    const OdGeVector3d n = toWorldNormal(normal);
    c.normal = n;
    OdGePoint3dArray pts;
    odgiTessellateConic(c.center, c.majorAxis, c.minorAxis, t0, sweep, deviation(c.center), pts);
    // The small tolerance accepts a sweep that rounding left just short of a full turn.
    const bool full = std::fabs(sweep) >= kTwoPi - 1e-12;
    // Overrides replace the computed ends so that the arc meets its neighbors exactly. A full
    // ellipse has no free ends. This comes before the closing step, which then works from the
    // corrected points.
    if (endPointOverrides && !full && !pts.isEmpty())
    {
      pts.first() = m * endPointOverrides[0];
      pts.last() = m * endPointOverrides[1];
    }
    odgiCloseConicOutline(pts, full, arcType, c.center);
    const OdUInt32 first = OdUInt32(st().points.size());
    st().points.insert(st().points.end(), pts.begin(), pts.end());
    st().conics.push_back(c);
    // A simple open arc encloses nothing and is not marked as filled; a full ellipse or another
    // arc type is, if the fill type in the traits asks for it.
    commit(kind, first, (full || arcType != kOdGiArcSimple) && filled() ? OdGiRecordStore::kFilled : 0, n, -1,
           OdInt32(st().conics.size() - 1));
  }

  void line(OdGiRecord::Kind kind, const OdGePoint3d& p1, const OdGePoint3d& p2)
  {
    const OdGePoint3d pts[2] = {p1, p2};
    const OdUInt32 first = addPoints(2, pts);
    commit(kind, first, 0, OdGeVector3d());
  }

  void nurbs(const OdGeNurbCurve3d& curve)
  {
    // Copied first, because the curve belongs to the caller and must not be changed by the
    // transform.
    auto pCurve = std::make_shared<OdGeNurbCurve3d>(curve);
    pCurve->transformBy(xform());
    double dev = deviation(pCurve->startPoint());
    // With no deviation known, a thousandth of the diagonal of the control points' box is used: a
    // diagonal of 500 gives 0.5. The lower limit of 1e-9 keeps the value positive when the control
    // points coincide.
    if (dev <= 0.0)
    {
      OdGeExtents3d box;
      for (const OdGePoint3d& p : pCurve->controlPoints())
        box.addPoint(p);
      dev = std::max(1e-9, (box.maxPoint() - box.minPoint()).length() * 1e-3);
    }
    OdGeDoubleArray params;
    OdGePoint3dArray pts;
    const OdGeInterval range = pCurve->interval();
    pCurve->getSamplePoints(range.lowerBound(), range.upperBound(), dev, pts, params);
    const OdUInt32 first = OdUInt32(st().points.size());
    st().points.insert(st().points.end(), pts.begin(), pts.end());
    st().curves.push_back(pCurve);
    commit(OdGiRecord::kNurbs, first, 0, OdGeVector3d(), -1, OdInt32(st().curves.size() - 1));
  }

  void text(OdGiRecord::Kind kind, const OdGePoint3d& position, const OdGeVector3d& normal,
            const OdGeVector3d& direction, double height, double width, double oblique, const OdString& msg,
            bool raw, const OdGiTextStyle* pStyle, int shapeNumber)
  {
    const OdGeMatrix3d& m = xform();
    const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
    // Takes out the part of the direction along the normal, so the baseline lies in the text
    // plane. A direction parallel to the normal leaves nothing, and the plane's arbitrary x axis
    // is used.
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
    pText->normal = toWorldNormal(n);
    pText->direction = unitOr(m * d, d);
    // The height is sent through the transform along the up vector, which gives both its world
    // direction and its world length: height 2.5 under a scale of 4 becomes 10. Where the
    // transform collapses it, the model's up vector is kept with height 0.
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
    OdUInt32 first = OdUInt32(st().points.size());
    // A shape has no text to estimate a width from, so its position is its single point. It is
    // already in world coordinates and is added directly.
    if (kind == OdGiRecord::kShape)
      st().points.push_back(pText->position);
    else
    {
      // An estimate, not a measured width: 5 characters of height 2 and width factor 1 give 5 * 2
      // * 1 * 0.8 = 8. Slant is not considered.
      const double length = msg.getLength() * height * width * kEstimatedCharWidth;
      // These corners are in model coordinates, unlike the fields of pText, because addPoints
      // applies the transform.
      const OdGePoint3d corners[4] = {position, position + d * length, position + d * length + up * height,
                                      position + up * height};
      first = addPoints(4, corners);
    }
    st().texts.push_back(pText);
    commit(kind, first, 0, pText->normal, -1, OdInt32(st().texts.size() - 1));
  }

  // knownFaces: the mesh's face count where the caller has it, else -1.
  void fillMesh(OdGiRecordedMesh& mesh, OdInt32 numVertices, const OdGePoint3d* vertexList,
                const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* v, int knownFaces = -1)
  {
    transformInto(mesh.vertices, numVertices, vertexList);
    // The box the mesh adds to the extents, in the same pass over its vertices.
    m_meshBox = boxOf(mesh.vertices.getPtr(), mesh.vertices.size());
    // Counted only where per-face or per-edge data is given (each a walk of the face list).
    const int faces = f ? (knownFaces >= 0 ? knownFaces : mesh.numFaces()) : 0;
    // The counts are the lengths read from the caller's arrays, so those must hold one item per
    // edge or face, in the order of the face list.
    const int edges = e ? mesh.numEdges() : 0;
    // Every array is written: a kept mesh (see OdGiRecordStore::takeSpareMesh)
    // still holds what its last recording gave.
    copyItems(mesh.edgeColors, e ? e->colors() : nullptr, edges);
    copyItems(mesh.edgeTrueColors, e ? e->trueColors() : nullptr, edges);
    copyItems(mesh.edgeLayers, e ? const_cast<OdDbStub* const*>(e->layerIds()) : nullptr, edges);
    copyItems(mesh.edgeLinetypes, e ? const_cast<OdDbStub* const*>(e->linetypeIds()) : nullptr, edges);
    copyItems(mesh.edgeMarkers, e ? e->selectionMarkers() : nullptr, edges);
    copyItems(mesh.edgeVisibility, e ? e->visibility() : nullptr, edges);

    copyItems(mesh.faceColors, f ? f->colors() : nullptr, faces);
    copyItems(mesh.faceTrueColors, f ? f->trueColors() : nullptr, faces);
    copyItems(mesh.faceLayers, f ? const_cast<OdDbStub* const*>(f->layerIds()) : nullptr, faces);
    copyItems(mesh.faceMarkers, f ? f->selectionMarkers() : nullptr, faces);
    copyLarge(mesh.faceNormals, f ? f->normals() : nullptr, faces);
    // Converted in place after the copy, so the caller's normals stay as they were.
    normalsToWorld(mesh.faceNormals);
    copyItems(mesh.faceVisibility, f ? f->visibility() : nullptr, faces);
    copyItems(mesh.faceMaterials, f ? const_cast<OdDbStub* const*>(f->materials()) : nullptr, faces);
    copyItems(mesh.faceMappers, f ? f->mappers() : nullptr, faces);
    copyItems(mesh.faceTransparency, f ? f->transparency() : nullptr, faces);
    copyItems(mesh.faceFillins, f ? f->fillins() : nullptr, faces);

    copyLarge(mesh.vertexNormals, v ? v->normals() : nullptr, numVertices);
    normalsToWorld(mesh.vertexNormals);
    copyItems(mesh.vertexTrueColors, v ? v->trueColors() : nullptr, numVertices);
    copyItems(mesh.vertexMappingCoords, v ? v->mappingCoords() : nullptr, numVertices);
    mesh.orientation = v ? v->orientationFlag() : kOdGiNoOrientation;
    // Last, since the copies above may have moved the arrays the mesh data points to.
    mesh.bind();
  }

  void eyeOrDc(OdUInt32 n, const OdGePoint3d* pts, bool polygon, bool dc)
  {
    if (n == 0 || !pts)
      return;
    // Eye coordinates depend on the viewport and not on the model transform, which is not applied
    // here. Device coordinates are stored as given and flagged, so that readers can tell them from
    // world points.
    const OdGeMatrix3d eyeToWorld = viewport().getEyeToWorldTransform();
    const OdUInt32 first = OdUInt32(st().points.size());
    for (OdUInt32 i = 0; i < n; ++i)
      st().points.push_back(dc ? pts[i] : eyeToWorld * pts[i]);
    OdUInt8 flags = dc ? OdGiRecordStore::kDeviceCoords : 0;
    OdGeVector3d normal;
    if (polygon)
    {
      normal = unitOr(odgiLoopNormal(&st().points[first], nullptr, int(n)), OdGeVector3d());
      if (filled())
        flags |= OdGiRecordStore::kFilled;
    }
    commit(polygon ? OdGiRecord::kPolygon : OdGiRecord::kPolyline, first, flags, normal);
  }

  // Draws a drawable into the recording, top or nested. Its traits, model
  // transforms and clips end with it, also when it throws.
  void drawDrawable(const OdGiDrawable* pDrawable)
  {
    // Once a drawable has asked for the GUI thread, the rest is skipped: the recording is
    // incomplete and has to be made again there. Callers learn this from needsGuiThread().
    if (!pDrawable || m_needsGuiThread)
      return;
    if (m_offGuiThread && !pDrawable->isSafeOffGuiThread())
    {
      m_needsGuiThread = true;
      return;
    }
    // With the limit at 64, drawables at levels 1 to 64 are drawn and a 65th inside them is
    // dropped. This also ends the recursion of a drawable that contains itself; truncated tells
    // the reader that something is missing.
    if (int(m_drawables.size()) >= m_maxDepth)
    {
      m_truncated = true;
      return;
    }
    // Restores from its destructor, which covers the early return for invisible drawables, the
    // normal end and exceptions alike. The sizes are taken before the drawable can push anything,
    // so the resizes cut off what it left on the stacks.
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
    // Read before setAttributes, which may set a marker of the drawable's own; this one tells
    // which part of the parent the drawable was drawn as.
    const OdGsMarker parentMarker = m_traits.selectionMarker();
    // The traits still hold the parent's values here, so a nested drawable inherits whatever it
    // does not set itself.
    const OdUInt32 flags = pDrawable->setAttributes(&m_traits);
    if (flags & OdGiDrawable::kDrawableIsInvisible)
      return;
    // Beyond being the first drawable under the identity, it must have no marker and no stored
    // entry before it in this recording, because the reader rebuilds it at position 0 with
    // defaults for these.
    if (m_drawables.empty() && m_targetImplicitTop && !m_range.implicitTop && m_range.drawableBegin == st().drawables.size() &&
        m_xforms.back().identity && parentMarker == kNullSubentIndex)
    {
      // The one top drawable of the recording, under the identity: its entry
      // says nothing its reader does not know.
      m_range.implicitTop = true;
      m_drawables.push_back(0);
    }
    else
    {
      OdGiRecordStore::StoredDrawable entry;
      entry.drawable = pDrawable;
      // Ids of another kind (IFC instances) are not the drawing's: none is kept for them.
      entry.id = pDrawable->isPersistent() ? pDrawable->id() : nullptr;
      entry.parent = m_drawables.empty() ? -1 : m_drawables.back();
      entry.markerInParent = parentMarker;
      entry.transform = m_xforms.back().identity ? -1 : st().addTransform(xform());
      st().drawables.push_back(entry);
      // Position within the recording, moved up by one behind an implicit top. The first drawable
      // nested in an implicit top is stored entry 0 and has position 1.
      m_drawables.push_back(OdInt32(st().drawables.size() - 1 - m_range.drawableBegin) + (m_range.implicitTop ? 1 : 0));
    }
    // A drawable cannot pop what its parent pushed.
    m_xformBase = m_xforms.size();
    m_clipBase = m_clips.size();
    // A false result means the drawable looks different per viewport and wants viewportDraw. The
    // flag set for it stays on for drawables nested in that call, so what they record counts as
    // view dependent too.
    if (!pDrawable->worldDraw(&m_worldDraw))
    {
      m_inViewportDraw = true;
      pDrawable->viewportDraw(&m_viewportDraw);
    }
  }

  // The counts are taken from the store's present sizes, so the result is a snapshot; drawing more
  // afterwards needs a new call.
  OdGiRecordingRange currentRange() const
  {
    OdGiRecordingRange r = m_range;
    r.recordCount = OdUInt32(st().records.size() - r.recordBegin);
    r.drawableCount = OdUInt32(st().drawables.size() - r.drawableBegin);
    r.clipCount = OdUInt32(st().clips.size() - r.clipBegin);
    r.viewDependent = m_viewDependent;
    r.truncated = m_truncated;
    return r;
  }
  // Sets the start of the next recording to the present end of the store and clears the results.
  // Viewport, deviation, traits and the transform stack are not reset and carry over.
  void startNext()
  {
    // Its own store is scratch: emptied, keeping its traits and capacity; a
    // given one keeps what was recorded, and the next recording follows it.
    if (m_pTarget == &m_store)
      m_store.clearRecordings();
    // Must follow the clearing above, since the new begin positions are read from the store's
    // sizes.
    m_range = OdGiRecordingRange();
    m_range.recordBegin = OdUInt32(st().records.size());
    m_range.drawableBegin = OdUInt32(st().drawables.size());
    m_range.clipBegin = OdUInt32(st().clips.size());
    m_extents = OdGeExtents3d();
    m_viewDependent = m_truncated = false;
    m_needsGuiThread = false;
  }

  OdGiContext* m_pContext;
  OdGiRegenType m_regenType;
  // May be null; viewport() then falls back to m_defaultViewport and deviation() to 0.
  OdGiViewport* m_pViewport = nullptr;
  OdStaticRxObject<OdGiViewport> m_defaultViewport;
  // World units; 0 or less leaves the choice to the viewport.
  double m_deviation = 0.0;
  bool m_dragging = false;
  OdGiViewKind m_viewKind = OdGiViewKind::kNone;
  bool m_inViewportDraw = false;
  int m_maxDepth = 64;
  std::vector<Transform> m_xforms;
  // Lowest size popModelTransform may bring m_xforms down to; drawDrawable raises it for the time
  // a drawable is drawn. m_clipBase does the same for the clips.
  size_t m_xformBase = 1;
  std::vector<OdInt32> m_clips;
  size_t m_clipBase = 0;
  // Drawables being drawn at the moment, outermost first, as positions within the recording. Its
  // size is the nesting depth.
  std::vector<OdInt32> m_drawables;
  OdGiRecordStore m_store;
  // Where recordings go: the recorder's own store, or one it was given.
  OdGiRecordStore* m_pTarget = &m_store;
  bool m_targetImplicitTop = false;
  OdGiRecordStore& st() { return *m_pTarget; }
  const OdGiRecordStore& st() const { return *m_pTarget; }
  OdGiRecordingRange m_range;
  OdGeExtents3d m_extents;
  OdGeExtents3d m_meshBox;  // of the mesh being recorded
  bool m_viewDependent = false;
  bool m_truncated = false;
  bool m_offGuiThread = false;
  OdGiRecorder::ParallelFor m_parallelFor;  // for the arrays of large meshes
  bool m_needsGuiThread = false;
  OdStaticRxObject<Traits> m_traits;
  OdStaticRxObject<Geometry> m_geometry;
  OdStaticRxObject<WorldDraw> m_worldDraw;
  OdStaticRxObject<ViewportDraw> m_viewportDraw;
};

OdGiRecorder::OdGiRecorder(OdGiContext* pContext, OdGiRegenType regenType)
    : m_pImpl(new OdGiRecorderImpl(pContext, regenType)) {}
// Defined here, where OdGiRecorderImpl is a complete type, because destroying it requires that.
OdGiRecorder::~OdGiRecorder() = default;
void OdGiRecorder::setViewport(OdGiViewport* pViewport) { m_pImpl->m_pViewport = pViewport; }
void OdGiRecorder::setDeviation(double deviation) { m_pImpl->m_deviation = deviation; }
void OdGiRecorder::setDragging(bool bDragging) { m_pImpl->m_dragging = bDragging; }
void OdGiRecorder::setViewKind(OdGiViewKind kind) { m_pImpl->m_viewKind = kind; }
void OdGiRecorder::setMaxNestingDepth(int depth) { m_pImpl->m_maxDepth = depth; }
// Replaces the whole stack by one entry, so it belongs between recordings: called while a drawable
// is drawing, it would drop transforms that drawable still expects to pop. Points already recorded
// are not changed.
void OdGiRecorder::setModelTransform(const OdGeMatrix3d& modelToWorld)
{
  m_pImpl->m_xforms.clear();
  m_pImpl->pushTransform(modelToWorld);
}
OdGiWorldDraw& OdGiRecorder::worldDraw() { return m_pImpl->m_worldDraw; }
OdGiViewportDraw& OdGiRecorder::viewportDraw() { return m_pImpl->m_viewportDraw; }
void OdGiRecorder::record(const OdGiDrawable* pDrawable) { m_pImpl->drawDrawable(pDrawable); }
// A view of the live store without a copy. When the recorder uses its own store, the view holds
// until startNext() or takeRecording() empties it, or the recorder is destroyed.
OdGiRecordedGeometry OdGiRecorder::recording() const
{
  return OdGiRecordedGeometry(&m_pImpl->st(), m_pImpl->currentRange(), m_pImpl->m_extents);
}
OdGiRecordedGeometry OdGiRecorder::takeRecording()
{
  OdGiRecordedGeometry result;
  // Copies the current range into the result's own store, so the result remains valid without the
  // recorder. The range returned by append is used, as positions in the new store differ from
  // those in the old one. Range and extents must be taken before startNext resets them.
  result.m_range = result.m_pOwned->append(m_pImpl->st(), m_pImpl->currentRange(), false);
  result.m_extents = m_pImpl->m_extents;
  m_pImpl->startNext();
  return result;
}
const OdGiRecordStore& OdGiRecorder::store() const { return m_pImpl->st(); }
// Null switches back to the recorder's own store, where an implicit top is never used. A given
// store is not owned and must stay alive while it is the target. What was not yet taken from the
// recorder's own store is lost if that is the new target.
void OdGiRecorder::setTargetStore(OdGiRecordStore* pStore, bool implicitTop)
{
  m_pImpl->m_pTarget = pStore ? pStore : &m_pImpl->m_store;
  m_pImpl->m_targetImplicitTop = pStore && implicitTop;
  m_pImpl->startNext();
}
OdGiRecordingRange OdGiRecorder::currentRange() const { return m_pImpl->currentRange(); }
const OdGeExtents3d& OdGiRecorder::currentExtents() const { return m_pImpl->m_extents; }
void OdGiRecorder::startNext() { m_pImpl->startNext(); }
void OdGiRecorder::setOffGuiThread(bool offGuiThread) { m_pImpl->m_offGuiThread = offGuiThread; }
void OdGiRecorder::setParallelFor(ParallelFor parallelFor) { m_pImpl->m_parallelFor = std::move(parallelFor); }
bool OdGiRecorder::needsGuiThread() const { return m_pImpl->m_needsGuiThread; }

// The recorder is local and its store ends with it, so the result comes from takeRecording, which
// copies, and not from recording(), which would refer to the destroyed store.
OdGiRecordedGeometry odgiRecordDrawable(const OdGiDrawable* pDrawable, OdGiContext* pContext,
                                        OdGiRegenType regenType, OdGiViewport* pViewport, double deviation)
{
  OdGiRecorder recorder(pContext, regenType);
  recorder.setViewport(pViewport);
  recorder.setDeviation(deviation);
  recorder.record(pDrawable);
  return recorder.takeRecording();
}
