#ifndef T_POLYLINE_H
#define T_POLYLINE_H

// The kernel's polyline of 3D vertices (key, second height, parameter, value,
// station, fixed flag), its owning list, keyed segments, constraint edges and
// the plan box.
#include "CBVList2Link.h"
#include "TLine2d.h"

#include "OdGePoint3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

class OdDbDwgFiler;

class TBox2d
{
public:
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;

  void extend(const OdGePoint3d& p);
  // One-sided coarse test: callers that need symmetry test both ways.
  bool overlaps(const TBox2d& other, double t) const;
  bool contains(const OdGePoint3d& p, double t) const;
  void translate(double dx, double dy);
  double width() const { return maxX - minX; }
  double height() const { return maxY - minY; }
  void zero() { minX = minY = maxX = maxY = 0.0; }

  // The plan box of the segment pq (points with x and y).
  template <class Point>
  static TBox2d ofSegment(const Point& p, const Point& q)
  {
    TBox2d b;
    b.minX = std::min(p.x, q.x);
    b.maxX = std::max(p.x, q.x);
    b.minY = std::min(p.y, q.y);
    b.maxY = std::max(p.y, q.y);
    return b;
  }
};

inline void TBox2d::extend(const OdGePoint3d& p)
{
  if (!std::isnan(p.x)) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  if (!std::isnan(p.y)) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
}

inline bool TBox2d::overlaps(const TBox2d& o, double t) const
{
  const double lx = minX - t, hx = maxX + t;
  if ((o.minX > lx && o.minX < hx) || (o.maxX > lx && o.maxX < hx))
    return true;
  const double ly = minY - t, hy = maxY + t;
  return (o.minY > ly && o.minY < hy) || (o.maxY > ly && o.maxY < hy);
}

inline bool TBox2d::contains(const OdGePoint3d& p, double t) const
{
  const double x0 = std::min(minX, maxX), x1 = std::max(minX, maxX);
  const double y0 = std::min(minY, maxY), y1 = std::max(minY, maxY);
  return x0 - t <= p.x && p.x <= x1 + t && y0 - t <= p.y && p.y <= y1 + t;
}

class TVertex : public CBVList2LinkObject
{
public:
  TVertex() = default;
  int kind() const override { return 0; }
  int compare(const CBVList2LinkObject* other, int key) const override;

  void setPoint(const OdGePoint3d& p) { m_d.p = p; }
  const OdGePoint3d& getPoint() const { return m_d.p; }
  double x() const { return m_d.p.x; }
  double y() const { return m_d.p.y; }
  double z() const { return m_d.p.z; }
  void setX(double v) { m_d.p.x = v; }
  void setY(double v) { m_d.p.y = v; }
  void setZ(double v) { m_d.p.z = v; }
  void setXY(double x, double y) { m_d.p.x = x; m_d.p.y = y; }
  void addZ(double dz) { m_d.p.z += dz; }
  T_SINT64 key() const { return m_d.key; }
  void setKey(T_SINT64 key) { m_d.key = key; }
  bool isFixed() const { return m_d.fixed != 0; }
  void setFixed(bool fixed) { m_d.fixed = fixed ? 1 : 0; }
  double z2() const { return m_d.z2; }
  void setZ2(double v) { m_d.z2 = v; }
  double curveParameter() const { return m_d.param; }
  void setCurveParameter(double v) { m_d.param = v; }
  double value() const { return m_d.value; }
  void setValue(double v) { m_d.value = v; }
  double station() const { return m_d.station; }
  void setStation(double v) { m_d.station = v; }
  void swapZ() { std::swap(m_d.p.z, m_d.z2); }
  // A vertex of the same values, in no list.
  TVertex* clone() const;

private:
  // Everything but the list links, copied whole by clone.
  struct Values
  {
    OdGePoint3d p;
    T_SINT64 key = 0;
    unsigned char fixed = 0;
    double z2 = 0.0;
    double param = 0.0;
    double value = 0.0;
    double station = 0.0;
  };
  Values m_d;
};

class TPolyline : public CBVList2LinkObject
{
public:
  TPolyline() = default;
  ~TPolyline() override = default;
  int kind() const override { return 0; }
  int compare(const CBVList2LinkObject*, int) const override { return 0; }

  T_SINT32 vertexCount() const { return m_vertices.count(); }
  TVertex* firstVertex() const { return static_cast<TVertex*>(m_vertices.first()); }
  TVertex* lastVertex() const { return static_cast<TVertex*>(m_vertices.last()); }
  TVertex* nextVertex(const TVertex* v) const { return static_cast<TVertex*>(m_vertices.next(v)); }
  TVertex* previousVertex(const TVertex* v) const { return static_cast<TVertex*>(m_vertices.prev(v)); }
  // On a closed polyline the ends wrap once per unit of the counter (lowered at
  // each wrap); a null counter wraps without limit.
  TVertex* nextWrapped(const TVertex* v, int* counter = nullptr) const;
  TVertex* previousWrapped(const TVertex* v, int* counter = nullptr) const;

  bool isClosed() const { return m_closed != 0; }
  void setClosed(bool closed) { m_closed = closed ? 1 : 0; }
  bool isMajor() const { return m_major != 0; }
  void setMajor(bool major) { m_major = major ? 1 : 0; }
  bool wallFlag() const { return m_wall != 0; }
  void setWallFlag(bool wall) { m_wall = wall ? 1 : 0; }

  void clear() { m_vertices.clear(); }
  TVertex* appendPoint(const OdGePoint3d& p, bool fixed = false);
  TVertex* prependPoint(const OdGePoint3d& p, bool fixed = false);
  TVertex* appendVertex(const OdGePoint3d& p, T_SINT64 key, double z2, bool fixed = false);
  TVertex* prependVertex(const OdGePoint3d& p, T_SINT64 key, double z2, bool fixed = false);
  TVertex* appendEmptyVertex();
  TVertex* insertEmptyVertexBefore(TVertex* before);
  void removeVertex(TVertex* v) { m_vertices.remove(v); }

  void copyFrom(const TPolyline& other);
  static TPolyline* clone(const TPolyline& other);
  void appendPointsOf(const TPolyline& other, bool reversed);
  void appendNearest(const TPolyline& other);
  bool isEqual(const TPolyline& other) const;

  void removeShortSegments(bool flat, double distance);
  void removeDetours(double percent, bool flat);
  void removeLevelVertices(double tolerance);
  bool offset(double distance);
  void raiseZ(double dz);
  void setZ(double z);
  void swapHeights();
  void closeIfEndsMeet();

  void boundingBox2d(TBox2d& box) const;
  double length() const;
  double area() const;
  OdGePoint3d centroid() const;
  double maxDistanceFrom(const OdGePoint3d& p) const;
  double verticalArea(double z0) const;
  double firstStation() const;
  double lengthFromStations() const;

  bool containsPoint(const OdGePoint3d& p, const TBox2d* box = nullptr) const;
  bool containsPolyline(const TPolyline& other) const;

  void assignStations(double start);
  void stationsFrom(const TPolyline& other);
  void sortByStation(bool descending);
  bool closestPoint(const OdGePoint3d& p, double reach, OdGePoint3d& result, double& station) const;
  bool pointAtStation(double station, OdGePoint3d& result) const;
  bool heightAt(const OdGePoint3d& p, double& z) const;

  T_SINT32 segmentIntersections(const OdGePoint3d& p, const OdGePoint3d& q, std::vector<OdGePoint3d>& points) const;
  bool projectOntoSegments(OdGePoint3d& p) const;
  void snapOnto(const TPolyline& other);
  static bool nearestPoint(const OdGePoint3d& p, const std::vector<OdGePoint3d>& points, OdGePoint3d& result);
  static void sortByDistance(const OdGePoint3d& p, std::vector<OdGePoint3d>& points, bool flat);

  bool joinMessyEdge(const class TMessyEdge& edge);
  bool joinEdgeByPoints(const class TMessyEdge& edge);

  // Filing: version 1; reading answers false for a version it does not know
  // or a damaged record, and leaves the polyline empty.
  bool dwgOutFields(OdDbDwgFiler* filer) const;
  bool dwgInFields(OdDbDwgFiler* filer);

  // The vertices in order, as points.
  std::vector<OdGePoint3d> points() const;

private:
  CBVList2Link m_vertices;
  unsigned char m_closed = 0;
  unsigned char m_major = 0;
  unsigned char m_wall = 0;
};

class TPolylineManager
{
public:
  TPolylineManager() = default;
  ~TPolylineManager() = default;
  TPolylineManager(const TPolylineManager&) = delete;
  TPolylineManager& operator=(const TPolylineManager&) = delete;

  void clear() { m_list.clear(); }
  T_SINT32 count() const { return m_list.count(); }
  TPolyline* addNew();
  void pushFront(TPolyline* p) { m_list.pushFront(p); }
  void pushBack(TPolyline* p) { m_list.pushBack(p); }
  void remove(TPolyline* p) { m_list.remove(p); }
  void detach(TPolyline* p) { m_list.detach(p); }
  TPolyline* first() const { return static_cast<TPolyline*>(m_list.first()); }
  TPolyline* last() const { return static_cast<TPolyline*>(m_list.last()); }
  TPolyline* next(const TPolyline* p) const { return static_cast<TPolyline*>(m_list.next(p)); }
  TPolyline* previous(const TPolyline* p) const { return static_cast<TPolyline*>(m_list.prev(p)); }
  void bounds(OdGePoint3d& min, OdGePoint3d& max) const;

private:
  CBVList2Link m_list;
};

class TMessyEdge : public CBVList2LinkObject
{
public:
  TMessyEdge() = default;
  int kind() const override { return 0; }
  int compare(const CBVList2LinkObject*, int) const override { return 0; }

  void setA(const OdGePoint3d& p, T_SINT64 key) { m_a = p; m_keyA = key; }
  void setB(const OdGePoint3d& p, T_SINT64 key) { m_b = p; m_keyB = key; }
  void setPoints(const OdGePoint3d& a, const OdGePoint3d& b) { m_a = a; m_b = b; }
  const OdGePoint3d& pointA() const { return m_a; }
  const OdGePoint3d& pointB() const { return m_b; }
  T_SINT64 keyA() const { return m_keyA; }
  T_SINT64 keyB() const { return m_keyB; }

private:
  OdGePoint3d m_a, m_b;
  T_SINT64 m_keyA = 0, m_keyB = 0;
};

struct TConstraintEdge
{
  unsigned char exempt = 0;
  unsigned char active = 1;
  unsigned char carried = 0;
  OdGePoint3d a, b;
  T_SINT32 indexA = -1, indexB = -1;
};

class TConstraintEdgeManager
{
public:
  void clear() { m_edges.clear(); }
  T_SINT32 count() const;
  TConstraintEdge& at(T_SINT32 index) { return m_edges[static_cast<size_t>(index)]; }
  const TConstraintEdge& at(T_SINT32 index) const { return m_edges[static_cast<size_t>(index)]; }
  bool addEdge(const OdGePoint3d& a, const OdGePoint3d& b, bool exempt = false, bool carried = false);
  void addPolyline(const TPolyline& polyline, bool exempt = false, bool carried = false);
  // Removes the parts of the edges inside the polygon offset by distance.
  void clipByPolygon(const TPolyline& polygon, double distance);
  // Each active edge, in index order, deactivates every later active edge that crosses it.
  void removeCrossing();

private:
  std::vector<TConstraintEdge> m_edges;
};

// The parity test of a closed ring with its edges sorted into horizontal
// bands, so that a query looks only at the edges its ray can cross. Answers
// exactly what the plain test over every edge answers.
class TRingIndex
{
public:
  explicit TRingIndex(const TPolyline& ring);
  bool valid() const { return m_valid; }
  bool contains(double x, double y) const;
  const TBox2d& box() const { return m_box; }

private:
  std::vector<double> m_xy;     // ring points, the edge i runs from point i to point i+1
  std::vector<int> m_bandStart; // CSR of edge indices per band
  std::vector<int> m_bandEdges;
  double m_y0 = 0.0, m_bandHeight = 1.0;
  int m_bands = 0;
  TBox2d m_box;
  bool m_valid = false;
};

// The parity rule for the edge (p, q) and the ray from (x, y) toward +x.
inline bool parityCrosses(double x, double y, double px, double py, double qx, double qy)
{
  const double lo = py < qy ? py : qy;
  const double hi = py < qy ? qy : py;
  if (!(lo < y && y <= hi))
    return false;
  if (!(x <= (px > qx ? px : qx)) || py == qy)
    return false;
  return px == qx || x <= px + (y - py) * (qx - px) / (qy - py);
}

#endif
