/*
 * Breaks drawing primitives down into polylines and triangles. The Proc methods take one primitive
 * each: curves are turned into points, polygons go out filled or as outlines, and shells and
 * meshes are split into faces and wires. Results leave through polylineOut and triangleOut, whose
 * base versions here do nothing, so a derived class overrides the ones it wants. Triangle corners
 * are indices into the current vertex list, which setVertexData must have set before any face or
 * wire is generated. process feeds a recording through the same path, with m_replaying raised so
 * that its shells are not checked again.
 */
#include "OdGiGeometrySimplifier.h"

#include "OdGeInterval.h"
#include "OdGiFaceListScan.h"
#include "OdGiRecorder.h"
#include "OdGiTessellation.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
const double kTwoPi = 6.28318530717958647692;

// The fallback covers a zero-length vector, which has no direction to normalize. Callers here pass
// the Z axis, so a curve or polygon without a usable normal is treated as lying parallel to the XY
// plane.
OdGeVector3d unitOr(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
  return v.isZeroLength() ? fallback : v.normal();
}
}

// Without traits the answer is to fill; with traits only kOdGiFillAlways fills. The Proc methods
// ask this when they draw, whereas process goes by the filled flag stored in each record.
bool OdGiGeometrySimplifier::fillPolygons() const
{
  const OdGiSubEntityTraits* pTraits = traits();
  return !pTraits || pTraits->fillType() == kOdGiFillAlways;
}

// Hook called before a record's geometry is put out, so that an override can take over the traits
// first. From shellFromDraw the record has nothing but its kind set, so an override must not rely
// on its mesh or points there.
void OdGiGeometrySimplifier::onRecordTraits(const OdGiTraitsData&, const OdGiRecord&) {}

// Entry points ------------------------------------------------------------------

void OdGiGeometrySimplifier::polylineProc(OdInt32 numPoints, const OdGePoint3d* vertexList,
                                          const OdGeVector3d*, const OdGeVector3d*, OdGsMarker)
{
  // Empty or null input is dropped here, so polylineOut is not called with nothing to draw.
  if (numPoints > 0 && vertexList)
    polylineOut(numPoints, vertexList);
}

void OdGiGeometrySimplifier::polygonProc(OdInt32 numPoints, const OdGePoint3d* vertexList,
                                         const OdGeVector3d* pNormal, const OdGeVector3d*)
{
  if (numPoints <= 0 || !vertexList)
    return;
  if (fillPolygons())
  {
    polygonOut(numPoints, vertexList, pNormal);
    return;
  }
  // Unfilled, the polygon goes out as a polyline with its first point repeated at the end: four
  // corners become five points, and the fourth side is drawn.
  std::vector<OdGePoint3d> closed(vertexList, vertexList + numPoints);
  closed.push_back(vertexList[0]);
  polylineOut(OdInt32(closed.size()), closed.data());
}

// The deviation object is asked first, at the given point. An answer that is zero, negative,
// infinite or NaN is ignored and the fixed m_deviation is used instead, which may itself be 0;
// nurbsProc handles that case on its own.
double OdGiGeometrySimplifier::deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const
{
  if (m_pDeviation)
  {
    const double d = m_pDeviation->deviation(deviationType, pointOnCurve);
    if (d > 0.0 && std::isfinite(d))
      return d;
  }
  return m_deviation;
}

// Shared end of circles, arcs and ellipses. a and b are the half axes with their lengths included,
// not unit vectors, and angles run from a towards b. The order of steps matters: the overrides
// replace the arc's own ends, so they must come before the centre of a sector is appended, or the
// last one would overwrite the centre.
void OdGiGeometrySimplifier::conicOut(const OdGePoint3d& center, const OdGeVector3d& a, const OdGeVector3d& b,
                                      double t0, double sweep, OdGiArcType arcType,
                                      const OdGePoint3d* endPointOverrides, bool bFilled,
                                      const OdGeVector3d& normal)
{
  OdGePoint3dArray points;
  odgiTessellateConic(center, a, b, t0, sweep, deviation(kOdGiMaxDevForCircle, center), points);
  // A sweep in either direction within 1e-12 of a full turn counts as full, because a difference
  // of two angles can miss it by rounding. A full curve ignores both the end overrides and the arc
  // type.
  const bool full = std::fabs(sweep) >= kTwoPi - 1e-12;
  if (endPointOverrides && !full)
  {
    points.first() = endPointOverrides[0];
    points.last() = endPointOverrides[1];
  }
  // The last point of a full turn falls on the first, so it is removed; a polygon must not hold
  // that corner twice. It is added back below when only the outline is drawn.
  if (full)
    points.removeLast();
  else if (arcType == kOdGiArcSector)
    points.push_back(center);
  const bool closed = full || arcType != kOdGiArcSimple;
  if (closed && bFilled && points.size() >= 3)
  {
    polygonOut(points.size(), points.getPtr(), &normal);
    return;
  }
  // For a sector with arc points p0 to p8 the list is now p0 to p8 and the centre; repeating p0
  // draws both radii. A chord has no centre, so the same step draws the straight side from p8 to
  // p0.
  if (closed)
    points.push_back(points.first());
  polylineOut(points.size(), points.getPtr());
}

void OdGiGeometrySimplifier::circleProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                        const OdGeVector3d*)
{
  const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
  OdGeVector3d x, y;
  // A circle has no start direction of its own, so any two perpendicular axes in its plane will
  // do; these follow from the normal alone, so equal normals give equal start points.
  OdGeMatrix3d::arbitraryAxes(n, x, y);
  conicOut(center, x * radius, y * radius, 0.0, kTwoPi, kOdGiArcSimple, nullptr, fillPolygons(), n);
}

void OdGiGeometrySimplifier::circularArcProc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                             const OdGeVector3d& startVector, double sweepAngle,
                                             OdGiArcType arcType, const OdGeVector3d*)
{
  const OdGeVector3d n = unitOr(normal, OdGeVector3d::kZAxis);
  const OdGeVector3d start = odgiArcStart(n, startVector);
  // The second axis is normal x start, which makes a positive sweep run counter-clockwise about
  // the normal. With normal Z and start X it is Y.
  conicOut(center, start * radius, n.crossProduct(start) * radius, 0.0, sweepAngle, arcType, nullptr,
           fillPolygons(), n);
}

void OdGiGeometrySimplifier::ellipArcProc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPointOverrides,
                                          OdGiArcType arcType, const OdGeVector3d*)
{
  conicOut(arc.center(), arc.majorAxis() * arc.majorRadius(), arc.minorAxis() * arc.minorRadius(),
           arc.startAng(), arc.endAng() - arc.startAng(), arcType, endPointOverrides, fillPolygons(),
           unitOr(arc.normal(), OdGeVector3d::kZAxis));
}

void OdGiGeometrySimplifier::nurbsProc(const OdGeNurbCurve3d& curve)
{
  double dev = curve.numControlPoints() > 0 ? deviation(kOdGiMaxDevForCurve, curve.controlPointAt(0)) : m_deviation;
  // No usable tolerance from either source: take a thousandth of the diagonal of the control
  // points' box, so the sampling scales with the curve. A diagonal of 50 gives 0.05. The floor of
  // 1e-9 keeps the value above zero when all control points coincide.
  if (dev <= 0.0)
  {
    OdGeExtents3d box;
    for (const OdGePoint3d& p : curve.controlPoints())
      box.addPoint(p);
    dev = std::max(1e-9, (box.maxPoint() - box.minPoint()).length() * 1e-3);
  }
  OdGePoint3dArray points;
  OdGeDoubleArray params;
  const OdGeInterval range = curve.interval();
  curve.getSamplePoints(range.lowerBound(), range.upperBound(), dev, points, params);
  if (!points.isEmpty())
    polylineOut(points.size(), points.getPtr());
}

void OdGiGeometrySimplifier::meshProc(OdInt32 numRows, OdInt32 numColumns, const OdGePoint3d* vertexList,
                                      const OdGiEdgeData* pEdgeData, const OdGiFaceData* pFaceData,
                                      const OdGiVertexData* pVertexData)
{
  // A mesh needs two rows and two columns to have a single face, so anything smaller draws
  // nothing, not even wires.
  if (numRows < 2 || numColumns < 2 || !vertexList)
    return;
  // The vertices must be set before generating, since faces and wires pass on only indices. The
  // face and edge data are kept in members for the output methods while this call runs and cleared
  // at its end, because the pointers are borrowed from the caller.
  setVertexData(numRows * numColumns, vertexList, pVertexData);
  m_pFaceData = pFaceData;
  m_pEdgeData = pEdgeData;
  if (m_bFaces)
    generateMeshFaces(numRows, numColumns, pFaceData);
  if (m_bEdges)
    generateMeshWires(numRows, numColumns, pEdgeData, pFaceData);
  m_pFaceData = nullptr;
  m_pEdgeData = nullptr;
}

namespace {

// Loops that run past the list's end, empty loops and corners outside the
// vertices; whether the list holds triangles only.
bool checkShell(OdInt32 numVertices, OdInt32 faceListSize, const OdInt32* faceList)
{
  // A list of triangles only (the usual large one) in one pass.
  const OdGiTriangleListScan scan = odgiScanTriangleList(faceList, faceListSize, numVertices);
  // Every fourth entry being 3 proves the whole list is triangles, as walking from entry 0 then
  // lands on exactly those entries. A hole of three corners has the count -3, so it fails this
  // test and takes the walk below.
  if (scan.trianglesOnly)
  {
    if (!scan.indicesInRange)
      throw OdError_InvalidIndex();
    return true;
  }
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    // The last corner sits at i + count and must lie inside the list. For {3, 0, 1, 2} that is 0 +
    // 3 = 3, below the size 4; with the final entry missing, 3 >= 3 throws.
    if (count == 0 || i + count >= faceListSize)
      throw OdError_InvalidIndex();
    bool bad = false;
    // Compared as unsigned, a negative index becomes a huge number, so one test covers both ends
    // of the range. The results are gathered and the throw comes after the loop.
    for (OdInt32 k = 1; k <= count; ++k)
      bad |= OdUInt32(faceList[i + k]) >= OdUInt32(numVertices);
    if (bad)
      throw OdError_InvalidIndex();
    i += count + 1;
  }
  return false;
}

// Sets a flag for its scope and puts it back after.
struct Raised
{
  // The old value is read before the flag is set, so nested scopes work: the inner one puts back
  // true and only the outer one puts back false. Copying is barred because a second destructor
  // would write the flag again, perhaps after the scope has ended.
  explicit Raised(bool& flag) : flag(flag), was(flag) { flag = true; }
  ~Raised() { flag = was; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;
  bool& flag;
  bool was;
};

} // namespace

// Checks the shell itself, then raises m_replaying so that shellProc does not check it a second
// time. The check comes before onRecordTraits, so an invalid list throws before any traits are
// passed on. CheckedList carries the triangles-only answer to checkedTriangleList for as long as
// shellProc runs.
void OdGiGeometrySimplifier::shellFromDraw(const OdGiTraitsData& traits, OdInt32 numVertices,
                                           const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                           const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                           const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData)
{
  if (numVertices <= 0 || !vertexList || faceListSize <= 0 || !faceList)
    return;
  const bool trianglesOnly = checkShell(numVertices, faceListSize, faceList);
  OdGiRecord record;
  record.kind = OdGiRecord::kShell;
  onRecordTraits(traits, record);
  const Raised replaying(m_replaying);
  const CheckedList checked(*this, faceList, faceListSize, trianglesOnly);
  shellProc(numVertices, vertexList, faceListSize, faceList, pEdgeData, pFaceData, pVertexData);
}

// Matches by address and size, not by content, so the answer holds only while the caller leaves
// the checked list unchanged. On false, trianglesOnly is left as it was and must not be taken for
// an answer.
bool OdGiGeometrySimplifier::checkedTriangleList(const OdInt32* faceList, OdInt32 faceListSize,
                                                 bool& trianglesOnly) const
{
  if (!m_checkedList || faceList != m_checkedList || faceListSize != m_checkedSize)
    return false;
  trianglesOnly = m_checkedTrianglesOnly;
  return true;
}

void OdGiGeometrySimplifier::shellProc(OdInt32 numVertices, const OdGePoint3d* vertexList, OdInt32 faceListSize,
                                       const OdInt32* faceList, const OdGiEdgeData* pEdgeData,
                                       const OdGiFaceData* pFaceData, const OdGiVertexData* pVertexData)
{
  if (numVertices <= 0 || !vertexList || faceListSize <= 0 || !faceList)
    return;
  // A recording's shells were checked when they were recorded.
  bool trianglesOnly = false;
  // Must be asked before the new CheckedList below is made, as that one is built from this answer.
  bool known = checkedTriangleList(faceList, faceListSize, trianglesOnly);
  if (!m_replaying)
  {
    trianglesOnly = checkShell(numVertices, faceListSize, faceList);
    known = true;
  }
  // When replaying a list nobody has vouched for, null is passed so that checkedTriangleList
  // answers false during the outputs, instead of claiming a known "not triangles only".
  const CheckedList checked(*this, known ? faceList : nullptr, faceListSize, trianglesOnly);
  setVertexData(numVertices, vertexList, pVertexData);
  m_pFaceData = pFaceData;
  m_pEdgeData = pEdgeData;
  if (m_bFaces)
    generateShellFaces(faceListSize, faceList, pEdgeData, pFaceData);
  if (m_bEdges)
    generateShellWires(faceListSize, faceList, pEdgeData, pFaceData);
  m_pFaceData = nullptr;
  m_pEdgeData = nullptr;
}

void OdGiGeometrySimplifier::process(const OdGiRecordedGeometry& recording)
{
  const OdGiSubEntityTraits* pTraits = traits();
  (void)pTraits;
  const OdGiRecordList records = recording.records();
  const Raised replaying(m_replaying);
  // The counter is a member so that output methods called from the loop can tell which record is
  // being drawn. They must not call process on the same object, which would move this loop's
  // place.
  for (m_recordIndex = 0; m_recordIndex < records.size(); ++m_recordIndex)
  {
    // Device-coordinate records are passed over before their traits are sent, so they leave no
    // trace in the output.
    if (records.stored(m_recordIndex).flags & OdGiRecordStore::kDeviceCoords)
      continue;
    const OdGiRecord r = records[m_recordIndex];
    onRecordTraits(recording.traitsOf(r), r);
    switch (r.kind)
    {
    case OdGiRecord::kPolyline:
      polylineProc(r.points.size(), r.points.getPtr(), r.normal.isZeroLength() ? nullptr : &r.normal, nullptr,
                   r.baseSubEntMarker);
      break;
    case OdGiRecord::kPolygon:
      if (r.filled)
        polygonOut(r.points.size(), r.points.getPtr(), r.normal.isZeroLength() ? nullptr : &r.normal);
      else
      {
        // Closed on a copy, so the record's own point list is not lengthened.
        OdGePoint3dArray closed = r.points;
        closed.push_back(closed.first());
        polylineOut(closed.size(), closed.getPtr());
      }
      break;
    case OdGiRecord::kCircle:
    case OdGiRecord::kCircularArc:
    case OdGiRecord::kEllipArc:
    {
      const bool overridden = r.kind == OdGiRecord::kEllipArc && !r.points.isEmpty();
      OdGePoint3d ends[2];
      if (overridden)
      {
        ends[0] = r.points.first();
        // The stored points of an arc with overridden ends also include its closing points: two
        // for a sector, one for a chord. They are skipped to reach the arc's true end. With 12
        // points a sector ends at index 12 - 1 - 2 = 9, a chord at 10 and a simple arc at 11.
        ends[1] = r.points[r.points.size() - 1 - (r.arcType == kOdGiArcSector ? 2 : r.arcType == kOdGiArcChord ? 1 : 0)];
      }
      conicOut(r.center, r.majorAxis, r.minorAxis, r.startAngle, r.endAngle - r.startAngle, r.arcType,
               overridden ? ends : nullptr, r.filled, r.normal);
      break;
    }
    case OdGiRecord::kNurbs:
      if (r.nurbs)
        nurbsProc(*r.nurbs);
      break;
    case OdGiRecord::kShell:
      shellProc(r.mesh->vertices.size(), r.mesh->vertices.getPtr(), r.mesh->faceList.size(),
                r.mesh->faceList.getPtr(), r.mesh->edgeData(), r.mesh->faceData(), r.mesh->vertexData());
      break;
    case OdGiRecord::kMesh:
      meshProc(r.mesh->rows, r.mesh->columns, r.mesh->vertices.getPtr(), r.mesh->edgeData(),
               r.mesh->faceData(), r.mesh->vertexData());
      break;
    default:
      break;  // text, shapes, images and infinite lines have no simplified form here
    }
  }
}

// Outputs -----------------------------------------------------------------------

void OdGiGeometrySimplifier::polylineOut(OdInt32, const OdGePoint3d*) {}

// Looks the indices up in the current vertex list and passes the points to the other overload.
// Shell and mesh wires arrive here, so a class that overrides only the point form still gets them,
// while one that needs the indices overrides this form.
void OdGiGeometrySimplifier::polylineOut(OdInt32 numPoints, const OdInt32* vertexIndices)
{
  if (!m_pVertexList || numPoints <= 0)
    return;
  std::vector<OdGePoint3d> points(numPoints);
  for (OdInt32 i = 0; i < numPoints; ++i)
    points[i] = m_pVertexList[vertexIndices[i]];
  polylineOut(numPoints, points.data());
}

void OdGiGeometrySimplifier::polygonOut(OdInt32 numPoints, const OdGePoint3d* vertexList, const OdGeVector3d* pNormal)
{
  if (numPoints < 3 || !vertexList)
    return;
  // triangleOut's indices refer to the current vertex list, so the polygon's points take its place
  // for the duration and the former list is put back at the end. The vertex data is set to null
  // meanwhile, since its entries belong to other vertices.
  const OdInt32 savedCount = m_nVertices;
  const OdGePoint3d* savedList = m_pVertexList;
  const OdGiVertexData* savedData = m_pVertexData;
  setVertexData(numPoints, vertexList, nullptr);
  std::vector<std::vector<OdInt32>> loops(1);
  for (OdInt32 i = 0; i < numPoints; ++i)
    loops[0].push_back(i);
  const OdGeVector3d normal = pNormal && !pNormal->isZeroLength() ? pNormal->normal()
                                                                  : odgiLoopNormal(vertexList, nullptr, numPoints);
  std::vector<OdInt32> triangles;
  odgiTriangulateFace(vertexList, loops, normal, triangles);
  // triangleOut is given a unit normal even when the polygon's own came out as zero; the Z axis
  // then stands in.
  const OdGeVector3d unit = unitOr(normal, OdGeVector3d::kZAxis);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    triangleOut(&triangles[t], &unit);
  setVertexData(savedCount, savedList, savedData);
}

void OdGiGeometrySimplifier::triangleOut(const OdInt32*, const OdGeVector3d*) {}

// Shells and meshes -------------------------------------------------------------

void OdGiGeometrySimplifier::generateShellFaces(OdInt32 faceListSize, const OdInt32* faceList,
                                                const OdGiEdgeData*, const OdGiFaceData* pFaceData)
{
  odgiForEachShellFace(faceListSize, faceList, [&](OdInt32 face, const OdInt32* pFace, OdInt32 size) {
    // The visibility and normal arrays are indexed by face number, which counts outlines only: a
    // face with two holes still uses one entry. m_faceIndex is set so that triangleOut can find
    // the other per-face data.
    const bool visible = !pFaceData || !pFaceData->visibility() || pFaceData->visibility()[face] != kOdGiInvisible;
    m_faceIndex = face;
    if (visible)
      shellFaceOut(size, pFace, pFaceData && pFaceData->normals() ? &pFaceData->normals()[face] : nullptr);
  });
}

// Turns one face, its outline followed by its holes, into triangles. Three routes go from cheap to
// general: a lone triangle directly, an outline without holes through a stack buffer, and the rest
// through vectors. A route that cannot finish falls through to the next. A normal that is null or
// of zero length is worked out from the outline, and if that is zero too the face is dropped.
void OdGiGeometrySimplifier::shellFaceOut(OdInt32 faceListSize, const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  if (!m_pVertexList)
    return;
  if (faceListSize == 4 && faceList[0] == 3)
  {
    // A triangle is its own triangulation: counter-clockwise about the normal.
    OdInt32 tri[3] = {faceList[1], faceList[2], faceList[3]};
    const OdGePoint3d& a = m_pVertexList[tri[0]];
    const OdGeVector3d cross = (m_pVertexList[tri[1]] - a).crossProduct(m_pVertexList[tri[2]] - a);
    OdGeVector3d normal = pNormal && !pNormal->isZeroLength() ? *pNormal : cross;
    if (normal.isZeroLength())
      return;
    normal.normalize();
    // The sign tells whether the corners already turn counter-clockwise about the normal. Corners
    // (0,0,0), (1,0,0), (0,1,0) have the cross product (0,0,1); with a given normal of (0,0,-1)
    // the side is -1, and corners 0, 1, 2 go out as 0, 2, 1. Zero, from a flat triangle or a
    // normal lying in its plane, decides nothing and is left to the routes below.
    const double side = cross.dotProduct(normal);
    if (side != 0.0)
    {
      if (side < 0.0)
        std::swap(tri[1], tri[2]);
      triangleOut(tri, &normal);
      return;
    }
  }
  const OdInt32 outline = std::abs(faceList[0]);
  if (faceListSize == outline + 1)
  {
    // An outline without holes, triangulated on the stack when it is small.
    OdGeVector3d normal = pNormal ? *pNormal : OdGeVector3d();
    if (normal.isZeroLength())
      normal = odgiLoopNormal(m_pVertexList, faceList + 1, int(outline));
    if (normal.isZeroLength())
      return;
    normal.normalize();
    // Room for 16 triangles. A simple outline of n corners gives n - 2 of them, so an octagon
    // takes 6, or 18 entries.
    OdInt32 triangles[3 * 16];
    int count = 0;
    if (odgiTriangulateLoop(m_pVertexList, faceList + 1, int(outline), normal, triangles, count))
    {
      for (int t = 0; t + 2 < count; t += 3)
        triangleOut(&triangles[t], &normal);
      return;
    }
  }
  std::vector<std::vector<OdInt32>> loops;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    // The sign that marks a hole is dropped here; from now on position tells them apart, with loop
    // 0 the outline and the rest holes. That is why the normal is taken from loop 0.
    loops.emplace_back(faceList + i + 1, faceList + i + 1 + count);
    i += count + 1;
  }
  if (loops.empty())
    return;
  OdGeVector3d normal = pNormal ? *pNormal : OdGeVector3d();
  if (normal.isZeroLength())
    normal = odgiLoopNormal(m_pVertexList, loops[0].data(), int(loops[0].size()));
  if (normal.isZeroLength())
    return;
  normal.normalize();
  std::vector<OdInt32> triangles;
  odgiTriangulateFace(m_pVertexList, loops, normal, triangles);
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    triangleOut(&triangles[t], &normal);
}

void OdGiGeometrySimplifier::generateShellWires(OdInt32 faceListSize, const OdInt32* faceList,
                                                const OdGiEdgeData* pEdgeData, const OdGiFaceData*)
{
  const OdUInt8* visibility = pEdgeData ? pEdgeData->visibility() : nullptr;
  // Runs on over all loops, holes included, as edge data has one entry per loop side. A square
  // with a triangular hole uses entries 0 to 3 and then 4 to 6.
  OdInt32 edge = 0;
  for (OdInt32 i = 0; i < faceListSize;)
  {
    const OdInt32 count = std::abs(faceList[i]);
    const OdInt32* loop = faceList + i + 1;
    bool allVisible = true;
    for (OdInt32 k = 0; k < count && visibility; ++k)
      allVisible = allVisible && visibility[edge + k] != kOdGiInvisible;
    // A loop with no hidden side goes out as one closed polyline. Otherwise each visible side goes
    // out by itself; allVisible can only be false when there is a visibility array, so it is read
    // without a null test there.
    if (allVisible)
    {
      std::vector<OdInt32> closed(loop, loop + count);
      closed.push_back(loop[0]);
      polylineOut(OdInt32(closed.size()), closed.data());
    }
    else
    {
      for (OdInt32 k = 0; k < count; ++k)
        if (visibility[edge + k] != kOdGiInvisible)
        {
          // Side k runs from corner k to the next, and the remainder takes the last side back to
          // the start: loop 5, 6, 7 gives 5-6, 6-7 and 7-5.
          const OdInt32 segment[2] = {loop[k], loop[(k + 1) % count]};
          polylineOut(2, segment);
        }
    }
    edge += count;
    i += count + 1;
  }
}

void OdGiGeometrySimplifier::generateMeshFaces(OdInt32 numRows, OdInt32 numColumns, const OdGiFaceData* pFaceData)
{
  OdInt32 face = 0;
  // The face number advances in the loop header, so a hidden face that is skipped still uses up
  // its entry in the per-face arrays.
  for (OdInt32 r = 0; r + 1 < numRows; ++r)
    for (OdInt32 c = 0; c + 1 < numColumns; ++c, ++face)
    {
      if (pFaceData && pFaceData->visibility() && pFaceData->visibility()[face] == kOdGiInvisible)
        continue;
      // Corners go around the cell, not row by row, or the outline would cross itself. With 3
      // columns, the cell at row 0, column 1 is 1, 2, 5, 4.
      const OdInt32 quad[4] = {r * numColumns + c, r * numColumns + c + 1, (r + 1) * numColumns + c + 1,
                               (r + 1) * numColumns + c};
      m_faceIndex = face;
      meshFaceOut(quad, pFaceData && pFaceData->normals() ? &pFaceData->normals()[face] : nullptr);
    }
}

void OdGiGeometrySimplifier::meshFaceOut(const OdInt32* faceList, const OdGeVector3d* pNormal)
{
  // Puts the corner count in front, so the cell reads as a shell face of four corners without
  // holes and is triangulated by the same code.
  const OdInt32 shellFace[5] = {4, faceList[0], faceList[1], faceList[2], faceList[3]};
  shellFaceOut(5, shellFace, pNormal);
}

void OdGiGeometrySimplifier::generateMeshWires(OdInt32 numRows, OdInt32 numColumns, const OdGiEdgeData* pEdgeData,
                                               const OdGiFaceData*)
{
  // Edges: first along the rows (rows x (columns - 1)), then along the columns.
  const OdUInt8* visibility = pEdgeData ? pEdgeData->visibility() : nullptr;
  // Counts hidden edges too, to stay in step with the visibility array. A mesh of 3 rows and 4
  // columns has 3 x 3 = 9 row edges, numbered 0 to 8, then 4 x 2 = 8 column edges, 9 to 16.
  OdInt32 edge = 0;
  for (OdInt32 r = 0; r < numRows; ++r)
    for (OdInt32 c = 0; c + 1 < numColumns; ++c, ++edge)
      if (!visibility || visibility[edge] != kOdGiInvisible)
      {
        const OdInt32 segment[2] = {r * numColumns + c, r * numColumns + c + 1};
        polylineOut(2, segment);
      }
  // Here the columns are the outer loop: all edges of column 0 come first, then those of column 1.
  // Swapping the loops would pair edges with the wrong visibility entries.
  for (OdInt32 c = 0; c < numColumns; ++c)
    for (OdInt32 r = 0; r + 1 < numRows; ++r, ++edge)
      if (!visibility || visibility[edge] != kOdGiInvisible)
      {
        const OdInt32 segment[2] = {r * numColumns + c, (r + 1) * numColumns + c};
        polylineOut(2, segment);
      }
}
