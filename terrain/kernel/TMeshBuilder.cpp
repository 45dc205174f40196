/*
 * Stores a triangle mesh as vertex, triangle and edge arrays numbered from 1, and answers lookups
 * on it. Triangles and edges refer to vertices by number, so 0 is free to mean "none". The vertex
 * hash and the triangle index are built on first use; additions extend them where they exist,
 * while moving vertices or removing triangles drops what no longer fits. Any new method that
 * changes the arrays must likewise raise the count first and then extend or drop the indexes.
 * Limits are checked before a record is added, and a refusal leaves its text in m_error.
 */
#include "TMeshBuilder.h"

#include "OdGeMatrix3d.h"
#include "TMeshBuilderIndex.h"

#include "TDelaunay.h"
#include "TEdgeGrid.h"
#include "TPredicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numeric>
#include <set>
#include <unordered_map>

// ------------------------------------------------------------------ basics

TMeshBuilder::TMeshBuilder()
{
  reset();
}

TMeshBuilder::~TMeshBuilder() = default;

void TMeshBuilder::reset()
{
  // Slot 0 stays as a filler so that record i sits at position i; each array is one longer than
  // its count.
  m_vertices.resize(1);
  m_triangles.resize(1);
  m_edges.resize(1);
  m_vertexCount = m_triangleCount = m_edgeCount = 0;
  invalidateTriangleIndex();
  invalidateVertexIndex();
}

bool TMeshBuilder::fail(const std::string& text)
{
  // Returns false so that callers can record the text and leave in one statement.
  m_error = text;
  return false;
}

void TMeshBuilder::invalidateTriangleIndex()
{
  // The published pointer is cleared before the index it points to is destroyed. References handed
  // out by triangleIndex end here too, so the mesh must not change while another thread is
  // querying it.
  m_triIndexReady.store(nullptr, std::memory_order_release);
  m_triIndex.reset();
  forgetNeighbourWalks();
}

void TMeshBuilder::forgetNeighbourWalks()
{
  // Drops only what depends on how triangles and edges lie together; the triangle index itself
  // survives, which lets additions extend it.
  m_stars.reset();
  m_tiled = false;
  invalidateEdgeGrid();
}

void TMeshBuilder::invalidateVertexIndex()
{
  m_vertexHash.reset();
}

const TMeshBuilder::Index& TMeshBuilder::triangleIndex() const
{
  // Once the index is published, readers get it without taking the lock.
  if (const Index* ready = m_triIndexReady.load(std::memory_order_acquire))
    return *ready;
  const std::lock_guard<std::mutex> lock(m_triIndexBuild);
  // Checked again under the lock, since another thread may have built the index while this one
  // waited.
  if (!m_triIndex) {
    // Built in a local pointer first: if build throws, m_triIndex stays empty and a later call
    // starts afresh.
    std::unique_ptr<Index> index(new Index);
    index->build(*this);
    m_triIndex = std::move(index);
  }
  // The release store comes after the build, so a thread that loads the pointer with acquire sees
  // a finished index.
  m_triIndexReady.store(m_triIndex.get(), std::memory_order_release);
  return *m_triIndex;
}

void TMeshBuilder::indexVertex(T_SINT32 index) const
{
  // Without a hash there is nothing to do: hashVertices reads all the vertices when it builds one.
  if (m_vertexHash)
    m_vertexHash->insert(m_vertices, index);
}

T_SINT32 TMeshBuilder::addVertex(double x, double y, double z, bool findExisting, double nx, double ny, double nz)
{
  if (!finite3(x, y, z))
    return 0;
  if (findExisting) {
    // The match is in plan only, and the existing vertex is kept as it is. With (10, 20, 5)
    // present, adding (10.0005, 20, 9) returns that vertex and the height stays 5.
    const T_SINT32 found = findVertex(x, y, z);
    if (found)
      return found;
  }
  if (m_vertexCount >= kMaxVertices) {
    fail("the mesh holds the most vertices it can (5000000)");
    return 0;
  }
  m_vertices.push_back(TMeshVertex{x, y, z, nx, ny, nz});
  ++m_vertexCount;
  indexVertex(m_vertexCount);
  return m_vertexCount;
}

void TMeshBuilder::hashVertices() const
{
  // A const lookup may come here, so the hash is replaced as a cache: built when missing or when
  // stale reports that it no longer fits the vertex count.
  if (!m_vertexHash || m_vertexHash->stale(m_vertexCount)) {
    m_vertexHash.reset(new TVertexHash);
    m_vertexHash->build(m_vertices, m_vertexCount);
  }
}

T_SINT32 TMeshBuilder::findVertex(double x, double y, double) const
{
  if (m_vertexCount == 0)
    return 0;
  hashVertices();
  T_SINT32 best = 0;
  m_vertexHash->forBox(x, y, 0.001, [&](T_SINT32 i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    // The tolerance applies to x and y separately, and the lowest number wins, so the answer does
    // not depend on the order in which the hash visits vertices.
    if (std::fabs(v.x - x) < 0.001 && std::fabs(v.y - y) < 0.001 && (best == 0 || i < best))
      best = i;
  });
  return best;
}

// The tolerance is a squared distance: 1e-6 stands for 0.001, the reach given to forBox. Equal
// distances go to the lower number.
T_SINT32 TMeshBuilder::nearestVertex(double x, double y, double sqTolerance) const
{
  if (m_vertexCount == 0)
    return 0;
  hashVertices();
  T_SINT32 best = 0;
  double bestD = sqTolerance;
  m_vertexHash->forBox(x, y, 0.001, [&](T_SINT32 i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    const double d = sqDist2d(v.x, v.y, x, y);
    if (d < sqTolerance && (best == 0 || d < bestD || (d == bestD && i < best))) {
      bestD = d;
      best = i;
    }
  });
  return best;
}

T_SINT32 TMeshBuilder::appendVertexRecord(const TMeshVertex& record)
{
  if (m_vertexCount >= kMaxVertices) {
    fail("the mesh holds the most vertices it can (5000000)");
    return kMaxVertices;
  }
  // The record is taken without a search for an existing vertex, and keeps its height and normal;
  // only the working fields mark and newIndex start from zero.
  TMeshVertex v = record;
  v.mark = 0;
  v.newIndex = 0;
  m_vertices.push_back(v);
  ++m_vertexCount;
  indexVertex(m_vertexCount);
  return m_vertexCount;
}

bool TMeshBuilder::getVertex(T_SINT32 index, TMeshVertex& record) const
{
  if (index < 1 || index > m_vertexCount)
    return false;
  record = m_vertices[static_cast<size_t>(index)];
  return true;
}

bool TMeshBuilder::setVertexZ(T_SINT32 index, double z)
{
  if (index < 1 || index > m_vertexCount || !std::isfinite(z))
    return false;
  // No index is dropped, because the vertex lookups compare x and y alone. An index that came to
  // depend on height would need dropping here.
  m_vertices[static_cast<size_t>(index)].z = z;
  return true;
}

void TMeshBuilder::transformVertices(const OdGeMatrix3d& matrix)
{
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    const OdGePoint3d p = matrix * OdGePoint3d(v.x, v.y, v.z);
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
  }
  // Both indexes were built from the old positions. Dropping the triangle index drops the edge
  // grid with it.
  invalidateVertexIndex();
  invalidateTriangleIndex();
}

void TMeshBuilder::addPolylineVertices(const TPolyline& polyline, bool findExisting)
{
  for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v))
    addVertex(v->x(), v->y(), v->z(), findExisting);
}

bool TMeshBuilder::boundingBox(OdGePoint3d& mn, OdGePoint3d& mx) const
{
  mn.set(0, 0, 0);
  mx.set(0, 0, 0);
  for (T_SINT32 i = 1; i <= m_vertexCount; ++i) {
    const TMeshVertex& v = m_vertices[static_cast<size_t>(i)];
    // The first vertex replaces the zero corners, so the origin does not stretch the box: x from
    // 100 to 200 gives a minimum of 100. An empty mesh keeps the zero box and still answers true;
    // zRange tells that case apart.
    if (i == 1) {
      mn.set(v.x, v.y, v.z);
      mx = mn;
    } else {
      mn.set(std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z));
      mx.set(std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z));
    }
  }
  return true;
}

bool TMeshBuilder::zRange(double& mn, double& mx) const
{
  mn = mx = 0.0;
  if (m_vertexCount == 0)
    return false;
  OdGePoint3d a, b;
  boundingBox(a, b);
  mn = a.z;
  mx = b.z;
  return true;
}

OdGePoint3d TMeshBuilder::minCorner() const
{
  OdGePoint3d a, b;
  boundingBox(a, b);
  return a;
}

bool TMeshBuilder::appendTriangle(const TMeshTriangle& record)
{
  if (m_triangleCount >= kMaxTriangles)
    return fail("the mesh holds the most triangles it can (15000000)");
  m_triangles.push_back(record);
  ++m_triangleCount;
  keepIndexesOverAdded(m_triangleCount);
  return true;
}

// Call it after the triangles are stored and the count is raised: it inserts first up to
// m_triangleCount. Three triangles added to ten mean first = 11 and inserts of 11 to 13. An index
// not yet built is left for triangleIndex.
void TMeshBuilder::keepIndexesOverAdded(T_SINT32 first)
{
  if (m_triIndex)
    for (T_SINT32 k = first; k <= m_triangleCount; ++k)
      m_triIndex->insert(*this, k);
  // Added triangles may overlap the others: the walks over neighbours end.
  forgetNeighbourWalks();
}

bool TMeshBuilder::removeTriangle(T_SINT32 index)
{
  if (index < 1 || index > m_triangleCount)
    return false;
  // The last triangle fills the gap, so numbers change: removing 3 of 10 turns triangle 10 into 3.
  // A loop that removes triangles should run downwards or look at the same number again.
  m_triangles[static_cast<size_t>(index)] = m_triangles[static_cast<size_t>(m_triangleCount)];
  m_triangles.pop_back();
  --m_triangleCount;
  invalidateTriangleIndex();
  return true;
}

bool TMeshBuilder::getTriangle(T_SINT32 index, T_SINT32& a, T_SINT32& b, T_SINT32& c) const
{
  if (index < 1 || index > m_triangleCount)
    return false;
  const TMeshTriangle& t = m_triangles[static_cast<size_t>(index)];
  a = t.a;
  b = t.b;
  c = t.c;
  return true;
}

bool TMeshBuilder::getTriangleVertices(T_SINT32 index, TMeshVertex& a, TMeshVertex& b, TMeshVertex& c) const
{
  T_SINT32 i, j, k;
  if (!getTriangle(index, i, j, k))
    return false;
  return getVertex(i, a) && getVertex(j, b) && getVertex(k, c);
}

unsigned char TMeshBuilder::triangleFlag(T_SINT32 index) const
{
  if (index < 1 || index > m_triangleCount)
    return 0;
  return m_triangles[static_cast<size_t>(index)].visible;
}

bool TMeshBuilder::setTriangleFlag(T_SINT32 index, unsigned char flag)
{
  if (index < 1 || index > m_triangleCount)
    return false;
  m_triangles[static_cast<size_t>(index)].visible = flag;
  return true;
}

bool TMeshBuilder::triangleInnerPoint(T_SINT32 index, OdGePoint3d& point) const
{
  TMeshVertex a, b, c;
  if (!getTriangleVertices(index, a, b, c))
    return false;
  // Weights of 1/4, 1/4 and 1/2 keep the point strictly inside a triangle that has area: (0, 0),
  // (4, 0), (0, 4) give (1, 2). The z of point is not set.
  point.x = ((a.x + b.x) / 2 + c.x) / 2;
  point.y = ((a.y + b.y) / 2 + c.y) / 2;
  return true;
}

bool TMeshBuilder::pointInTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                   const OdGePoint3d& p)
{
  int n = 0;
  if (parityCrosses(p.x, p.y, a.x, a.y, b.x, b.y))
    ++n;
  if (parityCrosses(p.x, p.y, b.x, b.y, c.x, c.y))
    ++n;
  if (parityCrosses(p.x, p.y, c.x, c.y, a.x, a.y))
    ++n;
  // An odd number of crossed sides means inside, so the triangle may be wound either way.
  return (n & 1) != 0;
}

bool TMeshBuilder::triangleContains(T_SINT32 index, const OdGePoint3d& point) const
{
  TMeshVertex a, b, c;
  if (!getTriangleVertices(index, a, b, c))
    return false;
  return pointInTriangle(toPoint(a), toPoint(b), toPoint(c), point);
}

T_SINT32 TMeshBuilder::vertexUseCount(T_SINT32 index) const
{
  T_SINT32 n = 0;
  // Scans every triangle, so calling it for each vertex costs vertices times triangles.
  for (T_SINT32 k = 1; k <= m_triangleCount; ++k) {
    const TMeshTriangle& t = m_triangles[static_cast<size_t>(k)];
    n += (t.a == index) + (t.b == index) + (t.c == index);
  }
  return n;
}

int TMeshBuilder::orientation(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
{
  const double cr = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  if (std::fabs(cr) < 1e-9)
    return 0;
  // The sign is the reverse of TLine2d::side: a (0, 0), b (1, 0) and p (0, 1), on the left, give
  // -1.
  return cr > 0 ? -1 : 1;
}

bool TMeshBuilder::collinear2d(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  // The limit is on twice the triangle's area, not on a distance: with p and q 100 apart, r may
  // stray less than 1e-6 from their line.
  return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) < 1e-4;
}

bool TMeshBuilder::collinear3d(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r)
{
  return std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) < 1e-14 &&
         std::fabs((q.x - p.x) * (r.z - p.z) - (r.x - p.x) * (q.z - p.z)) < 1e-14;
}

bool TMeshBuilder::appendEdge(T_SINT32 a, T_SINT32 b)
{
  if (m_edgeCount >= kMaxEdges)
    return fail("the mesh holds the most edges it can (45000000)");
  // The edge is stored as given, with no test for a duplicate or for the vertex numbers.
  TMeshEdge e;
  e.a = a;
  e.b = b;
  m_edges.push_back(e);
  ++m_edgeCount;
  // The grid was built from the edge list as it stood and would miss the new edge.
  invalidateEdgeGrid();
  return true;
}

bool TMeshBuilder::getEdge(T_SINT32 index, T_SINT32& a, T_SINT32& b) const
{
  if (index < 1 || index > m_edgeCount)
    return false;
  a = m_edges[static_cast<size_t>(index)].a;
  b = m_edges[static_cast<size_t>(index)].b;
  return true;
}

bool TMeshBuilder::getEdgeVertices(T_SINT32 index, TMeshVertex& a, TMeshVertex& b) const
{
  T_SINT32 i, j;
  return getEdge(index, i, j) && getVertex(i, a) && getVertex(j, b);
}

bool TMeshBuilder::append(const TMeshBuilder* other, bool withEdges)
{
  if (!other)
    return true;
  // All the limits are tested before the first copy, so a refusal leaves this mesh as it was.
  if (static_cast<std::int64_t>(m_vertexCount) + other->m_vertexCount > kMaxVertices)
    return fail("the mesh holds the most vertices it can (5000000)");
  if (static_cast<std::int64_t>(m_triangleCount) + other->m_triangleCount > kMaxTriangles)
    return fail("the mesh holds the most triangles it can (15000000)");
  if (withEdges && static_cast<std::int64_t>(m_edgeCount) + other->m_edgeCount > kMaxEdges)
    return fail("the mesh holds the most edges it can (45000000)");
  // Added to the other mesh's vertex numbers: with 100 vertices here, its vertex 7 becomes 107.
  // Vertices at the same place are not merged. The other mesh must not be this one, since the loop
  // below would chase a count that it raises itself.
  const T_SINT32 base = m_vertexCount;
  for (T_SINT32 i = 1; i <= other->m_vertexCount; ++i) {
    m_vertices.push_back(other->m_vertices[static_cast<size_t>(i)]);
    indexVertex(++m_vertexCount);
  }
  for (T_SINT32 k = 1; k <= other->m_triangleCount; ++k) {
    TMeshTriangle t = other->m_triangles[static_cast<size_t>(k)];
    t.a += base;
    t.b += base;
    t.c += base;
    m_triangles.push_back(t);
  }
  // Taken before the count is raised, so that it names the first copied triangle.
  const T_SINT32 first = m_triangleCount + 1;
  m_triangleCount += other->m_triangleCount;
  if (withEdges) {
    for (T_SINT32 e = 1; e <= other->m_edgeCount; ++e) {
      TMeshEdge d = other->m_edges[static_cast<size_t>(e)];
      d.a += base;
      d.b += base;
      m_edges.push_back(d);
    }
    m_edgeCount += other->m_edgeCount;
  }
  // This also drops the edge grid, which covers the edges copied above.
  keepIndexesOverAdded(first);
  return true;
}
