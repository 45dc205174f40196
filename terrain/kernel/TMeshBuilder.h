#ifndef T_MESH_BUILDER_H
#define T_MESH_BUILDER_H

// The terrain's constrained triangle mesh: 2.5-dimensional (every decision is
// made in plan, z is carried or interpolated), vertices and triangles
// numbered from 1 (index 0 means none). Storage grows on demand up to fixed
// caps; an operation that would pass a cap fails and says so (lastError).
#include "TLine2d.h"
#include "TPolyline.h"

#include "OdGePoint3d.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class OdDbDwgFiler;
class OdGeMatrix3d;

struct tagT_POINT2D
{
  double x;
  double y;
};

struct TMeshVertex
{
  double x = 0.0, y = 0.0, z = 0.0;
  double nx = 0.0, ny = 0.0, nz = 0.0;
  double u = 0.0, v = 0.0, w = 0.0;
  T_SINT32 mark = 0, newIndex = 0, oldIndex = 0;
};

struct TMeshTriangle
{
  T_SINT32 a = 0, b = 0, c = 0;
  short circleCached = 0;
  double cx = 0.0, cy = 0.0, r = 0.0;
  unsigned char visible = 1;
};

struct TMeshEdge
{
  T_SINT32 useCount = 0;
  T_SINT32 a = 0, b = 0;
};

class TMeshBuilder;

// State of one constraint insertion, reused for the segments of a polyline.
struct TSegmentContext
{
  // A point the current segment added; a crossing remembers the mesh edge it lies on.
  struct Added { double x, y; T_SINT32 index; std::uint64_t edge; };
  TMeshBuilder* builder = nullptr;
  TLine2d line;
  TBox2d box;
  double boxTolerance = 0.0;
  double sqTolerance = 1e-6;
  double bestP = 0.0, bestQ = 0.0;
  T_SINT32 vertexP = 0, vertexQ = 0;
  T_SINT32 firstAdded = 1; // vertices from this index on were added by the current segment
  // Within one polyline or edge list (chained): the last segment's far end
  // as searched, with the vertex count then.
  bool chained = false;
  double lastX = 0.0, lastY = 0.0;
  T_SINT32 lastVertex = 0, lastCount = -1;
  std::vector<Added> added; // at most kMaxAdded
  static const int kMaxAdded = 10000;
};

class TMeshBuilder
{
public:
  static const T_SINT32 kMaxVertices = 5000000;
  static const T_SINT32 kMaxTriangles = 15000000;
  static const T_SINT32 kMaxEdges = 45000000;

  TMeshBuilder();
  virtual ~TMeshBuilder();
  TMeshBuilder(const TMeshBuilder&) = delete;
  TMeshBuilder& operator=(const TMeshBuilder&) = delete;

  void reset();
  T_SINT32 vertexCount() const { return m_vertexCount; }
  T_SINT32 triangleCount() const { return m_triangleCount; }
  T_SINT32 edgeCount() const { return m_edgeCount; }
  // The text of the last failure ("" when the last failing operation was reported).
  const std::string& lastError() const { return m_error; }

  // Vertices. A NaN or infinite coordinate is refused (0).
  T_SINT32 addVertex(double x, double y, double z, bool findExisting = false, double nx = 0.0, double ny = 0.0,
                     double nz = 0.0);
  // The lowest-index vertex within 0.001 in x and y, or 0.
  T_SINT32 findVertex(double x, double y, double z = 0.0) const;
  T_SINT32 appendVertexRecord(const TMeshVertex& record);
  bool getVertex(T_SINT32 index, TMeshVertex& record) const;
  void addPolylineVertices(const TPolyline& polyline, bool findExisting);
  bool boundingBox(OdGePoint3d& min, OdGePoint3d& max) const;
  bool zRange(double& min, double& max) const;
  OdGePoint3d minCorner() const;
  // Direct access for readers of large meshes; index 1..count.
  const TMeshVertex& vertex(T_SINT32 index) const { return m_vertices[static_cast<size_t>(index)]; }
  const TMeshTriangle& triangle(T_SINT32 index) const { return m_triangles[static_cast<size_t>(index)]; }
  const TMeshEdge& edge(T_SINT32 index) const { return m_edges[static_cast<size_t>(index)]; }
  bool setVertexZ(T_SINT32 index, double z);
  // Every vertex placed by the matrix (a move and a scale: the triangles and
  // edges stay as they are).
  void transformVertices(const OdGeMatrix3d& matrix);

  // Triangles and edges.
  bool appendTriangle(const TMeshTriangle& record);
  bool removeTriangle(T_SINT32 index);
  bool getTriangle(T_SINT32 index, T_SINT32& a, T_SINT32& b, T_SINT32& c) const;
  bool getTriangleVertices(T_SINT32 index, TMeshVertex& a, TMeshVertex& b, TMeshVertex& c) const;
  unsigned char triangleFlag(T_SINT32 index) const;
  bool setTriangleFlag(T_SINT32 index, unsigned char flag);
  bool triangleInnerPoint(T_SINT32 index, OdGePoint3d& point) const;
  bool triangleContains(T_SINT32 index, const OdGePoint3d& point) const;
  static bool pointInTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                              const OdGePoint3d& point);
  T_SINT32 vertexUseCount(T_SINT32 index) const;
  static int orientation(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b);
  static bool collinear2d(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r);
  static bool collinear3d(const OdGePoint3d& p, const OdGePoint3d& q, const OdGePoint3d& r);
  bool appendEdge(T_SINT32 a, T_SINT32 b);
  bool getEdge(T_SINT32 index, T_SINT32& a, T_SINT32& b) const;
  bool getEdgeVertices(T_SINT32 index, TMeshVertex& a, TMeshVertex& b) const;
  bool append(const TMeshBuilder* other, bool withEdges);

  // Building. triangulate answers false, with the builder as it was, when it fails.
  bool triangulate(bool mergeFirst, bool keepEnclosing);
  void mergeCloseVertices();
  bool insertConstraintPolyline(TPolyline& polyline, bool drape);
  bool insertConstraintEdges(const TConstraintEdgeManager& edges, bool drape);
  bool insertClosedConstraint(TPolyline& polyline, bool drape, bool removeInside);
  bool insertConstraintSegment(TSegmentContext& context, const OdGePoint3d& p, const OdGePoint3d& q, bool drape);
  bool extractInside(const TPolyline& polyline, TMeshBuilder& target, unsigned char flagValue);
  bool setFlagInside(const TPolyline& polyline, unsigned char flagValue);
  T_SINT32 removeDegenerateTriangles();
  void buildEdges();
  void computeNormals();
  void compact();
  bool buildGrid(const TBox2d& box, double stepX, double stepY, double z, int maxPoints);

  // Queries.
  bool zAt(const OdGePoint3d& point, double& z) const;
  // zAt for many points at once (z 0 and found false where zAt answers
  // false), without the triangle index: one pass over the triangles.
  void zAtPoints(const std::vector<OdGePoint3d>& points, std::vector<double>& z, std::vector<bool>& found) const;
  double surfaceArea() const;

  // Filing (version 2) and the terrain exchange file.
  void dwgOutFields(OdDbDwgFiler* filer) const;
  bool dwgInFields(OdDbDwgFiler* filer);
  // Reads everything into temporaries first: a broken file changes nothing
  // but the cleared builder, polylines and boundary. name receives the
  // surface's name (the low byte of each unit).
  bool readSurroundFile(OdGePoint3d& origin, const std::wstring& path, std::string& name,
                        TPolylineManager& polylines, TPolyline& boundary);
  // Writes the builder with its polylines and boundary as an exchange file
  // (version 1), through a temporary file that replaces the old one when complete.
  bool writeSurroundFile(const std::wstring& path, const std::string& name, const TPolylineManager* polylines,
                         const TPolyline* boundary) const;

  // The polyline draped over the mesh: its crossings with the edges (as last
  // built) and its vertices on the mesh, by station along it; false when empty.
  // drapeAllEdges tests every edge, drape only those its edge grid finds near.
  bool drape(const TPolyline& polyline, TPolyline& result) const;
  bool drapeAllEdges(const TPolyline& polyline, TPolyline& result) const;
  // One closed polyline per boundary loop (edges used once, as last built),
  // the largest area first; loops of two edges or fewer are dropped.
  void boundaryPolylines(TPolylineManager& manager) const;
  // Contour polylines at every multiple of interval strictly inside the
  // height range; every (minorPerMajor + 1)-th level is major. Answers their
  // number; 0 for an interval that is not a positive finite number.
  T_SINT32 contours(double interval, int minorPerMajor, TPolylineManager& manager) const;
  // The volume from this mesh up to other on a grid of cell, split by sign,
  // within region when it is closed; false for no other mesh, a cell that is
  // not a positive finite number or more than 1e8 samples.
  bool cutFillVolume(const TMeshBuilder* other, double cell, double& negative, double& positive,
                     const TPolyline* region = nullptr) const;
  // The triangles containing the point, four lines each, into a text file
  // replaced when complete; false when it cannot be written.
  bool dumpTrianglesAt(const QString& path, const tagT_POINT2D& point) const;

  // The same operations under the names other callers use.
  bool heightAt(const OdGePoint3d& point, double& z) const { return zAt(point, z); }
  void buildEdgeList() { buildEdges(); }
  void removeUnusedVertices() { compact(); }
  bool drapePolyline(const TPolyline& polyline, TPolyline& result) const { return drape(polyline, result); }
  bool writeTriangleLog(const QString& path, const tagT_POINT2D& point) const { return dumpTrianglesAt(path, point); }
  void computeVertexNormals() { computeNormals(); }
  void extractBoundaryPolylines(TPolylineManager& manager) const { boundaryPolylines(manager); }

private:
  class Index;
  friend class Index;
  // The phases of walkSegment over this mesh.
  class SegmentWalk;

  bool fail(const std::string& text);
  void invalidateTriangleIndex();
  // The vertex stars, the tiling the neighbour walks rely on and the edge grid
  // are made again when next asked for.
  void forgetNeighbourWalks();
  // The triangle index takes the triangles from first on, just added.
  void keepIndexesOverAdded(T_SINT32 first);
  void invalidateVertexIndex();
  const Index& triangleIndex() const;
  // The corners of triangle k; false when one of its vertex numbers is out of range.
  bool corners(T_SINT32 k, const TMeshVertex*& a, const TMeshVertex*& b, const TMeshVertex*& c) const;
  // The height the triangle gives the plan point: a corner within 0.001, else inside the triangle.
  bool heightOnTriangle(T_SINT32 k, double x, double y, double& z) const;
  void indexVertex(T_SINT32 index) const;
  // The vertex hash, built when missing or stale.
  void hashVertices() const;
  T_SINT32 nearestVertex(double x, double y, double sqTolerance) const;
  T_SINT32 findOrAdd(TSegmentContext& context, OdGePoint3d& m, std::uint64_t edge);
  bool segmentStep(TSegmentContext& context, T_SINT32 k, const OdGePoint3d& p, const OdGePoint3d& q, bool drape,
                   bool& split);
  // The triangles a segment step may change, found by a walk from the end
  // vertices; false when the mesh or the ends do not allow the walk.
  // Every corner of the triangles has one fan of clockwise triangles, closed
  // once around it or open, and lies inside no edge. tiled turns false at an
  // open fan over more than a half turn or with an edge across its opening
  // (an ear's vertex on the border counts too, which only costs the walk).
  bool fansValid(const std::vector<T_SINT32>& triangles, bool& tiled);
  // The end vertices are joined by edges between vertices within 0.002 of the segment.
  bool joined(const TSegmentContext& context, const OdGePoint3d& p, const OdGePoint3d& q) const;
  // The segment by a walk over the triangles from one end vertex to the other,
  // splitting each edge it crosses (a crossing within 0.001 of a corner is that
  // corner); false when neither end lies in the mesh. changed receives the
  // triangles it rewrote or added.
  bool walkSegment(TSegmentContext& context, const OdGePoint3d& p, const OdGePoint3d& q, bool drape, bool& split,
                   std::vector<T_SINT32>& changed);
  bool nearCandidates(const TSegmentContext& context, const OdGePoint3d& p, const OdGePoint3d& q,
                      std::vector<T_SINT32>& out);
  bool removeByPolygon(const TPolyline& polyline, bool removeInside);
  bool drapeEdges(const TPolyline& polyline, TPolyline& result, bool indexed) const;
  const class TEdgeGrid& edgeGrid() const;
  void invalidateEdgeGrid();

  std::vector<TMeshVertex> m_vertices;   // slot 0 unused
  std::vector<TMeshTriangle> m_triangles;
  std::vector<TMeshEdge> m_edges;
  T_SINT32 m_vertexCount = 0;
  T_SINT32 m_triangleCount = 0;
  T_SINT32 m_edgeCount = 0;
  std::string m_error;
  mutable std::unique_ptr<Index> m_triIndex;
  // The index is built on first use; readers of several threads (elevation
  // queries) build it once and then read it without the lock.
  mutable std::mutex m_triIndexBuild;
  mutable std::atomic<const Index*> m_triIndexReady{nullptr};
  mutable std::unique_ptr<class TVertexHash> m_vertexHash;
  // The triangles around each vertex, kept through constraint splits.
  std::unique_ptr<class TVertexStars> m_stars;
  // The triangles tile the plan as triangulate made them (constraint splits
  // keep that); any other change of the triangles ends it.
  bool m_tiled = false;
  mutable std::unique_ptr<class TEdgeGrid> m_edgeGrid;
};

#endif
