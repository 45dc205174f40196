// World draw of the curves, points, polylines, solids, texts, block
// references and hatches: each hands its geometry to the geometry of the
// draw as the primitive closest to what it is; colour, layer, linetype,
// lineweight and transparency come from OdDbEntity's subSetAttributes.
// Thickness extrudes along the normal: the curve, its copy at the top and
// the sides as a shell.
#include "OdDb2dPolyline.h"
#include "OdDbAttribute.h"
#include "OdDbAttributeDefinition.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSortentsTable.h"
#include "OdDbXRefMan.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbEllipse.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbObjectIterator.h"
#include "OdDbPlacementKey.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdGeEllipArc3d.h"
#include "OdGeExtents2d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cstdint>
#include <cwctype>
#include <utility>
#include <vector>

namespace
{
const double kTwoPi = 6.28318530717958647692;
// Glyph width as a share of the text height (fonts are not measured).
const double kCharWidth = 0.6;
// Pattern lines of one family beyond this are not drawn (a pattern too dense to show).
const int kMaxPatternLines = 10000;
// Dashes of one hatch beyond this: the remaining lines are drawn continuous.
const int kMaxPatternDashes = 200000;

// A lightweight-polyline view over copied vertex data, for pline().
class PolylineData : public OdGiPolyline
{
public:
  OdGePoint2dArray points;
  OdGeDoubleArray bulges;
  OdGeDoubleArray startWidths, endWidths;
  bool closed = false;
  OdGeVector3d unitNormal = OdGeVector3d::kZAxis;
  double elev = 0.0;
  double thick = 0.0;
  bool widths = false;

  void addRef() override {}
  void release() override {}
  unsigned int numVerts() const override { return points.size(); }
  bool isClosed() const override { return closed; }
  OdGeVector3d normal() const override { return unitNormal; }
  double elevation() const override { return elev; }
  void getPointAt(unsigned int index, OdGePoint2d& point) const override { point = points[index]; }
  double getBulgeAt(unsigned int index) const override { return index < bulges.size() ? bulges[index] : 0.0; }
  double thickness() const override { return thick; }
  bool hasWidth() const override { return widths; }
  void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const override
  {
    startWidth = index < startWidths.size() ? startWidths[index] : 0.0;
    endWidth = index < endWidths.size() ? endWidths[index] : 0.0;
  }
  bool hasBulges() const
  {
    for (double b : bulges)
      if (std::fabs(b) > 1e-12)
        return true;
    return false;
  }
  unsigned int numSegments() const
  {
    const unsigned int n = points.size();
    return n < 2 ? 0 : (closed ? n : n - 1);
  }
};

void drawText(OdGiWorldDraw* pWd, const OdGePoint3d& position, const OdGeVector3d& normal,
              const OdGeVector3d& direction, double height, double widthFactor, double oblique, const OdString& text)
{
  if (text.isEmpty())
    return;
  pWd->geometry().text(position, normal, direction, height, widthFactor, oblique, text);
}

// Segments of an arc of this sweep for the sides of extrusions.
int arcSteps(double sweep)
{
  return std::max(2, int(std::ceil(std::fabs(sweep) / kTwoPi * 64.0)));
}

// The sides of a curve extruded by t: a shell with one quadrilateral per
// segment of pts (closing segment when closed). The rims are drawn by the
// caller as curves, so only the verticals at the vertices marked in
// verticals show.
void drawExtrudedSides(OdGiWorldDraw* pWd, const OdGePoint3dArray& pts, bool closed, const OdGeVector3d& t,
                       const std::vector<bool>& verticals)
{
  const OdInt32 n = OdInt32(pts.size());
  if (n < 2 || t.isZeroLength())
    return;
  OdGePoint3dArray vertices;
  vertices.reserve(2 * n);
  for (const OdGePoint3d& p : pts)
    vertices.append(p);
  for (const OdGePoint3d& p : pts)
    vertices.append(p + t);
  const OdInt32 segments = closed ? n : n - 1;
  OdInt32Array faces;
  std::vector<OdUInt8> visibility;
  auto shows = [&](OdInt32 i) { return i < OdInt32(verticals.size()) && verticals[i]; };
  for (OdInt32 i = 0; i < segments; ++i)
  {
    const OdInt32 j = (i + 1) % n;
    faces.append(4);
    faces.append(i);
    faces.append(j);
    faces.append(n + j);
    faces.append(n + i);
    // Edges in face order: bottom, vertical at j, top, vertical at i. Each
    // vertical belongs to the face that starts there; the last one of an
    // open curve to the last face.
    visibility.push_back(kOdGiInvisible);
    visibility.push_back((!closed && j == n - 1 && shows(j)) ? kOdGiVisible : kOdGiInvisible);
    visibility.push_back(kOdGiInvisible);
    visibility.push_back(shows(i) ? kOdGiVisible : kOdGiInvisible);
  }
  OdGiEdgeData edges;
  edges.setVisibility(visibility.data());
  pWd->geometry().shell(OdInt32(vertices.size()), vertices.getPtr(), OdInt32(faces.size()), faces.getPtr(), &edges);
}

// Points along an arc from start through sweep about center in the plane of normal.
void arcPoints(const OdGePoint3d& center, double radius, const OdGeVector3d& normal, const OdGeVector3d& startDir,
               double sweep, OdGePoint3dArray& out, bool withFirst = true)
{
  const OdGeVector3d x = startDir.normal() * radius, y = normal.normal().crossProduct(startDir.normal()) * radius;
  const int steps = arcSteps(sweep);
  for (int k = withFirst ? 0 : 1; k <= steps; ++k)
  {
    const double a = sweep * k / steps;
    out.append(center + x * std::cos(a) + y * std::sin(a));
  }
}

// World points of a polyline, arcs sampled; vertexIndex gets the index in
// the result of each original vertex.
void polylinePoints(const PolylineData& pl, OdGePoint3dArray& out, std::vector<OdInt32>& vertexIndex)
{
  const unsigned int n = pl.points.size();
  const OdGeVector3d normal = pl.unitNormal.isZeroLength() ? OdGeVector3d::kZAxis : pl.unitNormal.normal();
  const OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(normal);
  auto world = [&](const OdGePoint2d& p) { return ocs * OdGePoint3d(p.x, p.y, pl.elev); };
  vertexIndex.assign(n, -1);
  if (n == 0)
    return;
  out.append(world(pl.points[0]));
  vertexIndex[0] = 0;
  const unsigned int segments = pl.numSegments();
  for (unsigned int i = 0; i < segments; ++i)
  {
    const unsigned int j = (i + 1) % n;
    const double bulge = pl.getBulgeAt(i);
    if (std::fabs(bulge) > 1e-12 && !pl.points[i].isEqualTo(pl.points[j]))
    {
      OdGePoint2d c;
      double r = 0.0, a0 = 0.0, sweep = 0.0;
      OdDbEntityGeom::bulgeArc(pl.points[i], pl.points[j], bulge, c, r, a0, sweep);
      const int steps = arcSteps(sweep);
      for (int k = 1; k < steps; ++k)
      {
        const double a = a0 + sweep * k / steps;
        out.append(world(OdGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a))));
      }
    }
    if (j == 0)
      out.append(out.first());  // the closing segment ends where it began
    else
    {
      vertexIndex[j] = OdInt32(out.size());
      out.append(world(pl.points[j]));
    }
  }
}

// A polyline's segments: one polyline with a marker per segment (base 1)
// when it is straight, else one pline per segment under the segment's
// marker. With thickness the top copy and the sides follow.
void drawPolylineData(OdGiWorldDraw* pWd, const PolylineData& pl)
{
  const unsigned int n = pl.points.size();
  if (n == 0)
    return;
  const OdGeVector3d normal = pl.unitNormal.isZeroLength() ? OdGeVector3d::kZAxis : pl.unitNormal.normal();
  auto drawOnce = [&]() {
    if (!pl.hasBulges() || n == 1)
    {
      const OdGeMatrix3d ocs = OdGeMatrix3d::planeToWorld(normal);
      OdGePoint3dArray pts;
      for (const OdGePoint2d& p : pl.points)
        pts.append(ocs * OdGePoint3d(p.x, p.y, pl.elev));
      if (n == 1)
        pts.append(pts.first());
      else if (pl.closed)
        pts.append(pts.first());
      pWd->geometry().polyline(OdInt32(pts.size()), pts.getPtr(), &normal, 1);
      return;
    }
    OdGiSubEntityTraits& traits = pWd->subEntityTraits();
    const OdGsMarker saved = traits.selectionMarker();
    for (unsigned int i = 0; i < pl.numSegments(); ++i)
    {
      traits.setSelectionMarker(OdGsMarker(i + 1));
      pWd->geometry().pline(pl, i, 1);
    }
    traits.setSelectionMarker(saved);
  };
  drawOnce();
  if (std::fabs(pl.thick) < 1e-12 || n < 2)
    return;
  const OdGeVector3d t = normal * pl.thick;
  pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(t));
  drawOnce();
  pWd->geometry().popModelTransform();
  OdGePoint3dArray pts;
  std::vector<OdInt32> vertexIndex;
  polylinePoints(pl, pts, vertexIndex);
  const bool closedLoop = pl.closed && pts.size() > 2;
  if (closedLoop)
    pts.removeLast();
  std::vector<bool> verticals(pts.size(), false);
  for (OdInt32 k : vertexIndex)
    if (k >= 0 && k < OdInt32(verticals.size()))
      verticals[k] = true;
  drawExtrudedSides(pWd, pts, closedLoop, t, verticals);
}

// ---- point display ---------------------------------------------------------

struct PointStyle
{
  int mode = 0;  // PDMODE
  double size = 0.0;  // PDSIZE: > 0 absolute, 0 five percent of the view, < 0 percent of the view
  int figure() const { return mode & 7; }
  bool hasFigure() const { return figure() >= 2 || (mode & (32 | 64)); }
  bool relative() const { return hasFigure() && size <= 0.0; }
};

PointStyle pointStyleOf(const OdDbDatabase* pDb)
{
  PointStyle style;
  if (pDb)
  {
    style.mode = pDb->getPDMODE();
    style.size = pDb->getPDSIZE();
  }
  return style;
}

void drawPointFigure(OdGiGeometry& geom, const PointStyle& style, const OdGePoint3d& at, const OdGeVector3d& normal,
                     double ecsRotation, double size)
{
  const OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(ecsRotation, n), y = n.crossProduct(x);
  const double h = size / 2.0;
  auto line = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    const OdGePoint3d pts[2] = {a, b};
    geom.polyline(2, pts, &n);
  };
  switch (style.figure())
  {
  case 0:
    line(at, at);
    break;
  case 2:
    line(at - x * h, at + x * h);
    line(at - y * h, at + y * h);
    break;
  case 3:
    line(at - (x + y) * h, at + (x + y) * h);
    line(at - (x - y) * h, at + (x - y) * h);
    break;
  case 4:
    line(at, at + y * h);
    break;
  default:  // 1 and the unused values: nothing at the point itself
    break;
  }
  if (style.mode & 32)
    geom.circle(at, h, n);
  if (style.mode & 64)
  {
    const OdGePoint3d square[5] = {at - x * h - y * h, at + x * h - y * h, at + x * h + y * h, at - x * h + y * h,
                                   at - x * h - y * h};
    geom.polyline(5, square, &n);
  }
}

// ---- hatch patterns --------------------------------------------------------

struct Polygon2d
{
  OdGePoint2dArray points;  // not closed
};

bool insidePolygon(const OdGePoint2dArray& poly, const OdGePoint2d& p)
{
  bool inside = false;
  const unsigned int n = poly.size();
  for (unsigned int i = 0, j = n - 1; i < n; j = i++)
  {
    const OdGePoint2d& a = poly[i];
    const OdGePoint2d& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// One family of parallel lines: through base + k * offset along direction,
// with dashes (> 0 dash, < 0 gap, 0 dot) measured from each line's base.
struct PatternFamily
{
  double angle = 0.0;
  OdGePoint2d base;
  OdGeVector2d offset;
  OdGeDoubleArray dashes;
};

// Pieces [t0, t1] of the line origin + d t inside the loops (even-odd).
void clipLine(const std::vector<Polygon2d>& loops, const OdGePoint2d& origin, const OdGeVector2d& d,
              std::vector<std::pair<double, double>>& pieces)
{
  const OdGeVector2d n(-d.y, d.x);
  std::vector<double> ts;
  for (const Polygon2d& loop : loops)
  {
    const unsigned int count = loop.points.size();
    for (unsigned int i = 0; i < count; ++i)
    {
      const OdGePoint2d& a = loop.points[i];
      const OdGePoint2d& b = loop.points[(i + 1) % count];
      const double sa = (a - origin).dotProduct(n), sb = (b - origin).dotProduct(n);
      if ((sa > 0.0) == (sb > 0.0))
        continue;
      const double f = sa / (sa - sb);
      const OdGePoint2d q = a + (b - a) * f;
      ts.push_back((q - origin).dotProduct(d));
    }
  }
  std::sort(ts.begin(), ts.end());
  for (size_t i = 0; i + 1 < ts.size(); i += 2)
    if (ts[i + 1] - ts[i] > 1e-12)
      pieces.emplace_back(ts[i], ts[i + 1]);
}

double loopArea(const Polygon2d& poly)
{
  double a = 0.0;
  const unsigned int n = poly.points.size();
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGePoint2d& p = poly.points[i];
    const OdGePoint2d& q = poly.points[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * std::fabs(a);
}

// How the loops nest: for each, the number of loops around its first corner
// and the smallest of them (-1 for none). The loops around a corner are
// found through a grid of the loops' boxes: a hatch of many islands tests
// each corner against the few loops near it, not against all.
struct LoopNesting
{
  std::vector<int> depth, parent;
};

LoopNesting loopNesting(const std::vector<Polygon2d>& polygons)
{
  const size_t n = polygons.size();
  std::vector<OdGeExtents2d> boxes(n);
  std::vector<double> areas(n);
  OdGeExtents2d all;
  for (size_t i = 0; i < n; ++i)
  {
    for (const OdGePoint2d& p : polygons[i].points)
      boxes[i].addPoint(p);
    all.addExt(boxes[i]);
    areas[i] = loopArea(polygons[i]);
  }
  const int side = std::max(1, std::min(1024, int(std::sqrt(double(n)))));
  const double w = all.maxPoint().x - all.minPoint().x, h = all.maxPoint().y - all.minPoint().y;
  const auto cellOf = [&](double v, double low, double size) {
    const double t = size > 0.0 ? (v - low) / size * side : 0.0;
    return !(t >= 0.0) ? 0 : t >= side ? side - 1 : int(t);
  };
  std::vector<std::vector<size_t>> cells(size_t(side) * size_t(side));
  for (size_t j = 0; j < n; ++j)
  {
    const int x0 = cellOf(boxes[j].minPoint().x, all.minPoint().x, w), x1 = cellOf(boxes[j].maxPoint().x, all.minPoint().x, w);
    const int y0 = cellOf(boxes[j].minPoint().y, all.minPoint().y, h), y1 = cellOf(boxes[j].maxPoint().y, all.minPoint().y, h);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        cells[size_t(y) * size_t(side) + size_t(x)].push_back(j);
  }
  LoopNesting nesting;
  nesting.depth.assign(n, 0);
  nesting.parent.assign(n, -1);
  for (size_t i = 0; i < n; ++i)
  {
    const OdGePoint2d& p = polygons[i].points[0];
    const std::vector<size_t>& near =
      cells[size_t(cellOf(p.y, all.minPoint().y, h)) * size_t(side) + size_t(cellOf(p.x, all.minPoint().x, w))];
    for (size_t j : near)
      if (j != i && boxes[j].contains(p) && insidePolygon(polygons[j].points, p))
      {
        ++nesting.depth[i];
        const int parent = nesting.parent[i];
        if (parent < 0 || areas[j] < areas[size_t(parent)])
          nesting.parent[i] = int(j);
      }
  }
  return nesting;
}

// One shell: each loop at an even depth a face, largest first, each followed
// by the loops right inside it as its holes (whatever order the loops were
// given in; islands apart from each other are faces of their own).
void drawSolidFill(OdGiWorldDraw* pWd, std::vector<Polygon2d>& polygons, const OdGeMatrix3d& toWcs, double elevation)
{
  const LoopNesting nesting = loopNesting(polygons);
  std::vector<size_t> faces;
  std::vector<std::vector<size_t>> holes(polygons.size());
  for (size_t i = 0; i < polygons.size(); ++i)
  {
    if (nesting.depth[i] % 2 == 0)
      faces.push_back(i);
    else if (nesting.parent[i] >= 0 && nesting.depth[size_t(nesting.parent[i])] % 2 == 0)
      holes[size_t(nesting.parent[i])].push_back(i);
  }
  std::vector<double> areas(polygons.size());
  for (size_t f : faces)
    areas[f] = loopArea(polygons[f]);
  std::stable_sort(faces.begin(), faces.end(), [&](size_t a, size_t b) { return areas[a] > areas[b]; });
  OdGePoint3dArray vertices;
  OdInt32Array faceList;
  auto addLoop = [&](const Polygon2d& poly, bool hole) {
    faceList.append(hole ? -OdInt32(poly.points.size()) : OdInt32(poly.points.size()));
    for (const OdGePoint2d& p : poly.points)
    {
      faceList.append(OdInt32(vertices.size()));
      vertices.append(toWcs * OdGePoint3d(p.x, p.y, elevation));
    }
  };
  for (size_t f : faces)
  {
    addLoop(polygons[f], false);
    for (size_t h : holes[f])
      addLoop(polygons[h], true);
  }
  if (faceList.isEmpty())
    return;
  pWd->subEntityTraits().setFillType(kOdGiFillAlways);
  pWd->geometry().shell(OdInt32(vertices.size()), vertices.getPtr(), OdInt32(faceList.size()), faceList.getPtr());
}

// The loops nested at most maxDepth deep in the others.
std::vector<Polygon2d> patternBounds(const std::vector<Polygon2d>& polygons, int maxDepth)
{
  const LoopNesting nesting = loopNesting(polygons);
  std::vector<Polygon2d> bounds;
  for (size_t i = 0; i < polygons.size(); ++i)
    if (nesting.depth[i] <= maxDepth)
      bounds.push_back(polygons[i]);
  return bounds;
}

// Draws the lines of pattern families cut to the bounds, dashed where a
// family has dashes, until kMaxPatternDashes dashes are drawn.
class PatternDrawer
{
public:
  PatternDrawer(OdGiWorldDraw* pWd, const OdGeMatrix3d& toWcs, double elevation, const OdGeVector3d* pNormal,
                const std::vector<Polygon2d>& bounds)
    : m_pWd(pWd), m_toWcs(toWcs), m_elevation(elevation), m_pNormal(pNormal), m_bounds(bounds)
  {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const Polygon2d& poly : bounds)
      for (const OdGePoint2d& p : poly.points)
      {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
      }
    m_corners[0].set(minX, minY);
    m_corners[1].set(maxX, minY);
    m_corners[2].set(maxX, maxY);
    m_corners[3].set(minX, maxY);
    m_middle.set((minX + maxX) / 2.0, (minY + maxY) / 2.0);
  }

  void family(const PatternFamily& f);

private:
  void segment(const OdGePoint2d& a, const OdGePoint2d& b)
  {
    const OdGePoint3d pts[2] = {m_toWcs * OdGePoint3d(a.x, a.y, m_elevation),
                                m_toWcs * OdGePoint3d(b.x, b.y, m_elevation)};
    m_pWd->geometry().polyline(2, pts, m_pNormal);
  }
  void dashes(const PatternFamily& f, double period, const OdGePoint2d& origin, const OdGeVector2d& d,
              const std::pair<double, double>& piece);

  OdGiWorldDraw* m_pWd;
  const OdGeMatrix3d& m_toWcs;
  double m_elevation;
  const OdGeVector3d* m_pNormal;
  const std::vector<Polygon2d>& m_bounds;
  OdGePoint2d m_corners[4];
  OdGePoint2d m_middle;
  int m_dashesLeft = kMaxPatternDashes;
};

void PatternDrawer::family(const PatternFamily& f)
{
  const OdGeVector2d d(std::cos(f.angle), std::sin(f.angle));
  const OdGeVector2d n(-d.y, d.x);
  const double spacing = f.offset.dotProduct(n);
  if (std::fabs(spacing) < 1e-12)
    return;
  double sMin = 1e300, sMax = -1e300;
  for (const OdGePoint2d& c : m_corners)
  {
    const double s = (c - f.base).dotProduct(n) / spacing;
    sMin = std::min(sMin, s);
    sMax = std::max(sMax, s);
  }
  const double kFirst = std::floor(sMin), kLast = std::ceil(sMax);
  // No corner measured (a value that is no number) leaves the range empty.
  if (!(kLast >= kFirst && kLast - kFirst <= kMaxPatternLines))
    return;
  double period = 0.0;
  for (double dash : f.dashes)
    period += std::fabs(dash);
  // Lines counted by an integer and started near the bounds: a base point
  // far away would leave a double counter (and the dashes) standing still.
  const OdGePoint2d firstOrigin = f.base + f.offset * kFirst;
  const long long lines = static_cast<long long>(kLast - kFirst);
  for (long long i = 0; i <= lines; ++i)
  {
    OdGePoint2d origin = firstOrigin + f.offset * static_cast<double>(i);
    const double along = (m_middle - origin).dotProduct(d);
    origin += d * (period >= 1e-12 ? std::floor(along / period) * period : along);
    std::vector<std::pair<double, double>> pieces;
    clipLine(m_bounds, origin, d, pieces);
    for (const std::pair<double, double>& piece : pieces)
    {
      if (period < 1e-12 || m_dashesLeft <= 0 || !(piece.second - piece.first < period * kMaxPatternDashes))
      {
        segment(origin + d * piece.first, origin + d * piece.second);
        continue;
      }
      dashes(f, period, origin, d, piece);
    }
  }
}

// Dashes measured from the line's origin, cut to the piece.
void PatternDrawer::dashes(const PatternFamily& f, double period, const OdGePoint2d& origin, const OdGeVector2d& d,
                           const std::pair<double, double>& piece)
{
  double m = std::floor(piece.first / period) * period;
  while (m <= piece.second && m_dashesLeft > 0)
  {
    for (double dash : f.dashes)
    {
      const double len = std::fabs(dash);
      if (dash >= 0.0)
      {
        const double a = std::max(m, piece.first), b = std::min(m + len, piece.second);
        if (b > a || (len == 0.0 && m >= piece.first && m <= piece.second))
        {
          segment(origin + d * a, origin + d * std::max(a, b));
          --m_dashesLeft;
        }
      }
      m += len;
      if (m > piece.second)
        break;
    }
  }
}
} // namespace

// ============================================================================

bool OdDbLine::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdGePoint3d points[2] = {m_start, m_end};
  const OdGeVector3d normal = normalValue();
  const double thickness = thicknessValue();
  pWd->geometry().polyline(2, points, &normal);
  if (std::fabs(thickness) > 1e-12)
  {
    const OdGeVector3d t = normal.normal() * thickness;
    const OdGePoint3d top[2] = {m_start + t, m_end + t};
    pWd->geometry().polyline(2, top, &normal);
    OdGePoint3dArray pts;
    pts.append(m_start);
    pts.append(m_end);
    drawExtrudedSides(pWd, pts, false, t, std::vector<bool>(2, true));
  }
  return true;
}

bool OdDbRay::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  pWd->geometry().ray(m_base, m_base + m_dir);
  return true;
}

bool OdDbXline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  pWd->geometry().xline(m_base, m_base + m_dir);
  return true;
}

bool OdDbCircle::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  pWd->geometry().circle(m_center, m_radius, m_normal);
  if (std::fabs(m_thickness) > 1e-12)
  {
    const OdGeVector3d t = m_normal.normal() * m_thickness;
    pWd->geometry().circle(m_center + t, m_radius, m_normal);
    OdGeVector3d x, y;
    OdGeMatrix3d::arbitraryAxes(m_normal.normal(), x, y);
    OdGePoint3dArray pts;
    arcPoints(m_center, m_radius, m_normal, x, kTwoPi, pts);
    pts.removeLast();
    drawExtrudedSides(pWd, pts, true, t, std::vector<bool>());
  }
  return true;
}

bool OdDbArc::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  double sweep = std::fmod(m_endAngle - m_startAngle, kTwoPi);
  if (sweep <= 0.0)
    sweep += kTwoPi;
  const OdGeVector3d start = OdDbEntityGeom::ocsDirection(m_startAngle, m_normal);
  pWd->geometry().circularArc(m_center, m_radius, m_normal, start, sweep);
  if (std::fabs(m_thickness) > 1e-12)
  {
    const OdGeVector3d t = m_normal.normal() * m_thickness;
    pWd->geometry().circularArc(m_center + t, m_radius, m_normal, start, sweep);
    OdGePoint3dArray pts;
    arcPoints(m_center, m_radius, m_normal, start, sweep, pts);
    std::vector<bool> ends(pts.size(), false);
    ends.front() = ends.back() = true;
    drawExtrudedSides(pWd, pts, false, t, ends);
  }
  return true;
}

bool OdDbEllipse::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  if (isNull())
    return true;
  OdGeEllipArc3d arc;
  makeGe(arc);
  pWd->geometry().ellipArc(arc);
  return true;
}

bool OdDbPoint::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const PointStyle style = pointStyleOf(database());
  // A size relative to the view needs the viewport.
  if (style.relative())
    return false;
  drawPointFigure(pWd->geometry(), style, m_position, m_normal, m_ecsRotation, style.size);
  if (std::fabs(m_thickness) > 1e-12)
  {
    const OdGePoint3d pts[2] = {m_position, m_position + m_normal.normal() * m_thickness};
    pWd->geometry().polyline(2, pts, &m_normal);
  }
  return true;
}

void OdDbPoint::subViewportDraw(OdGiViewportDraw* pVd) const
{
  assertReadEnabled();
  const PointStyle style = pointStyleOf(database());
  OdGePoint2d lowerLeft, upperRight, density;
  pVd->viewport().getViewportDcCorners(lowerLeft, upperRight);
  pVd->viewport().getNumPixelsInUnitSquare(m_position, density);
  const double viewHeight = density.y > 0.0 ? std::fabs(upperRight.y - lowerLeft.y) / density.y : 1.0;
  const double percent = style.size == 0.0 ? 5.0 : -style.size;
  drawPointFigure(pVd->geometry(), style, m_position, m_normal, m_ecsRotation, viewHeight * percent / 100.0);
  if (std::fabs(m_thickness) > 1e-12)
  {
    const OdGePoint3d pts[2] = {m_position, m_position + m_normal.normal() * m_thickness};
    pVd->geometry().polyline(2, pts, &m_normal);
  }
}

bool OdDbPolyline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const unsigned int n = numVerts();
  if (n == 0)
    return true;
  PolylineData data;
  for (unsigned int i = 0; i < n; ++i)
  {
    OdGePoint2d p;
    getPointAt(i, p);
    data.points.append(p);
    data.bulges.append(getBulgeAt(i));
    double w0 = 0.0, w1 = 0.0;
    getWidthsAt(i, w0, w1);
    data.startWidths.append(w0);
    data.endWidths.append(w1);
  }
  data.closed = isClosed();
  data.unitNormal = m_normal;
  data.elev = m_elevation;
  data.thick = m_thickness;
  data.widths = hasWidth();
  drawPolylineData(pWd, data);
  return true;
}

bool OdDb2dPolyline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // Spline-fit polylines show their fit vertices; the frame's control vertices are not drawn.
  PolylineData data;
  for (OdDbObjectIteratorPtr it = vertexIterator(); !it->done(); it->step())
  {
    OdDb2dVertexPtr pVertex = OdDb2dVertex::cast(it->entity().get());
    if (pVertex.isNull() || pVertex->vertexType() == OdDb::k2dSplineCtlVertex)
      continue;
    const OdGePoint3d p = pVertex->position();
    data.points.append(OdGePoint2d(p.x, p.y));
    data.bulges.append(pVertex->bulge());
    data.startWidths.append(pVertex->startWidth());
    data.endWidths.append(pVertex->endWidth());
    if (pVertex->startWidth() != 0.0 || pVertex->endWidth() != 0.0)
      data.widths = true;
  }
  if (data.points.isEmpty())
    return true;
  data.closed = isClosed();
  data.unitNormal = normal();
  data.elev = elevation();
  data.thick = thickness();
  drawPolylineData(pWd, data);
  return true;
}

bool OdDb3dPolyline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdGePoint3dArray points;
  for (OdDbObjectIteratorPtr it = vertexIterator(); !it->done(); it->step())
  {
    OdDb3dPolylineVertexPtr pVertex = OdDb3dPolylineVertex::cast(it->entity().get());
    if (pVertex.isNull() || pVertex->vertexType() == OdDb::k3dControlVertex)
      continue;
    points.append(pVertex->position());
  }
  if (points.isEmpty())
    return true;
  if (isClosed() && points.size() > 2)
    points.append(points.first());
  pWd->geometry().polyline(OdInt32(points.size()), points.getPtr(), nullptr, 1);
  return true;
}

bool OdDbSpline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  if (m_controlPoints.isEmpty())
    return true;
  OdGeNurbCurve3d curve;
  makeGe(curve);
  pWd->geometry().nurbs(curve);
  return true;
}

bool OdDbSolid::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // The corners go 0, 1, 3, 2 round the outline; a triangle repeats its third.
  OdGePoint3d points[4] = {m_points[0], m_points[1], m_points[3], m_points[2]};
  const OdInt32 n = m_points[2].isEqualTo(m_points[3]) ? 3 : 4;
  if (n == 3)
    points[2] = m_points[2];
  pWd->subEntityTraits().setFillType(kOdGiFillAlways);
  // Shaded draws take faces as shells, the form triangle capture reads.
  const bool shaded = pWd->regenType() == kOdGiHideOrShadeCommand || pWd->regenType() == kOdGiRenderCommand;
  const OdInt32 faceList[5] = {n, 0, 1, 2, 3};
  const auto face = [&]() {
    if (shaded)
      pWd->geometry().shell(n, points, n + 1, faceList);
    else
      pWd->geometry().polygon(n, points, &m_normal);
  };
  face();
  if (std::fabs(m_thickness) > 1e-12)
  {
    const OdGeVector3d t = m_normal.normal() * m_thickness;
    pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(t));
    face();
    pWd->geometry().popModelTransform();
    OdGePoint3dArray outline;
    for (OdInt32 i = 0; i < n; ++i)
      outline.append(points[i]);
    drawExtrudedSides(pWd, outline, true, t, std::vector<bool>(n, true));
  }
  return true;
}

bool OdDbFace::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdInt32 n = m_points[2].isEqualTo(m_points[3]) ? 3 : 4;
  const OdInt32 faceList[5] = {n, 0, 1, 2, 3};
  OdUInt8 visibility[4];
  for (OdInt32 i = 0; i < n; ++i)
    visibility[i] = (m_invisibleEdges & (1u << i)) ? OdUInt8(kOdGiInvisible) : OdUInt8(kOdGiVisible);
  if (n == 3)  // a triangle closes along edge 3 (edge 2 has no length)
    visibility[2] = (m_invisibleEdges & 0x8) ? OdUInt8(kOdGiInvisible) : OdUInt8(kOdGiVisible);
  OdGiEdgeData edgeData;
  edgeData.setVisibility(visibility);
  pWd->geometry().shell(n, m_points, n + 1, faceList, m_invisibleEdges ? &edgeData : nullptr);
  return true;
}

bool OdDbText::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdGeVector3d direction = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  drawText(pWd, m_position, m_normal, direction, m_height, m_widthFactor, m_oblique, m_text);
  return true;
}

bool OdDbAttributeDefinition::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // Where the editor sees the definition itself (model or paper space, or
  // no block at all) it shows its tag; inside a block definition it is seen
  // through references, which show constant definitions with their text and
  // the others through their attributes.
  bool inLayout = true;
  if (!ownerId().isNull())
  {
    OdDbBlockTableRecordPtr pOwner = OdDbBlockTableRecord::cast(ownerId().openObject().get());
    inLayout = pOwner.isNull() || pOwner->isLayout();
  }
  if (!inLayout)
  {
    if (isConstant() && !isInvisible())
      return OdDbText::subWorldDraw(pWd);
    return true;
  }
  drawText(pWd, position(), normal(), OdDbEntityGeom::ocsDirection(rotation(), normal()), height(), widthFactor(),
           oblique(), tag());
  return true;
}

// ---- multiline text --------------------------------------------------------

namespace
{
struct MTextGlyph
{
  OdChar ch = 0;
  double height = 0.0;
  bool hasColor = false;
  OdCmEntityColor color;
  bool breakable = false;  // a space a line may wrap at
};
typedef std::vector<MTextGlyph> MTextLine;

struct MTextState
{
  double height = 0.0;
  bool hasColor = false;
  OdCmEntityColor color;
};

// The argument of a format code, up to ';' (i at the code letter; left at the ';').
OdString codeArgument(const OdString& s, int& i)
{
  OdString arg;
  const int n = s.getLength();
  while (i + 1 < n && s[i + 1] != L';')
    arg += s[++i];
  if (i + 1 < n)
    ++i;
  return arg;
}

// The contents as paragraphs of glyphs with their height and colour:
// \P breaks, \~ does not break, \S stacks as "a/b", {} keep a state, \H and
// \C (\c) change height and colour, every other code is dropped.
// Where the paragraph from i ends: at the next line end or \P (n when none).
int paragraphEnd(const OdString& s, int i)
{
  const int n = s.getLength();
  for (; i < n; ++i)
  {
    if (s[i] == L'\n')
      return i;
    if (s[i] == L'\\' && i + 1 < n && s[++i] == L'P')
      return i - 1;
  }
  return n;
}

std::vector<MTextLine> parseMText(const OdString& s, double height)
{
  std::vector<MTextLine> paragraphs(1);
  std::vector<MTextState> stack;
  MTextState state;
  state.height = height;
  const int n = s.getLength();
  // Room for each paragraph's glyphs at once (no more than its characters):
  // a long one grown by doubling would take half as much again.
  paragraphs.back().reserve(size_t(paragraphEnd(s, 0)));
  auto put = [&](OdChar c, bool breakable = false) {
    MTextGlyph g;
    g.ch = c;
    g.height = state.height;
    g.hasColor = state.hasColor;
    g.color = state.color;
    g.breakable = breakable;
    paragraphs.back().push_back(g);
  };
  for (int i = 0; i < n; ++i)
  {
    const OdChar c = s[i];
    if (c == L'{')
    {
      stack.push_back(state);
      continue;
    }
    if (c == L'}')
    {
      if (!stack.empty())
      {
        state = stack.back();
        stack.pop_back();
      }
      continue;
    }
    if (c == L'\n')
    {
      paragraphs.emplace_back();
      paragraphs.back().reserve(size_t(paragraphEnd(s, i + 1) - (i + 1)));
      continue;
    }
    if (c == L'\r')
      continue;
    if (c == L'%' && i + 2 < n && s[i + 1] == L'%')
    {
      const OdChar k = OdChar(std::towlower(s[i + 2]));
      const OdChar special = k == L'd' ? OdChar(0x00B0) : k == L'p' ? OdChar(0x00B1)
                           : k == L'c' ? OdChar(0x2300) : k == L'%' ? OdChar(L'%') : OdChar(0);
      if (special)
      {
        put(special);
        i += 2;
        continue;
      }
    }
    if (c != L'\\' || i + 1 >= n)
    {
      put(c, c == L' ' || c == L'\t');
      continue;
    }
    const OdChar code = s[++i];
    switch (code)
    {
    case L'P':
      paragraphs.emplace_back();
      paragraphs.back().reserve(size_t(paragraphEnd(s, i + 1) - (i + 1)));
      break;
    case L'~':
      put(L' ');
      break;
    case L'\\':
    case L'{':
    case L'}':
      put(code);
      break;
    case L'L': case L'l': case L'O': case L'o': case L'K': case L'k': case L'N':
      break;
    case L'U':
      // \U+XXXX: a character by its code.
      if (i + 5 < n && s[i + 1] == L'+')
      {
        const OdString hex = s.mid(i + 2, 4);
        wchar_t* end = nullptr;
        const long value = std::wcstol(hex.c_str(), &end, 16);
        if (end && *end == 0)
        {
          put(OdChar(value));
          i += 5;
        }
      }
      break;
    case L'S':
    {
      ++i;
      while (i < n && s[i] != L';')
      {
        const OdChar f = s[i++];
        put((f == L'^' || f == L'#') ? OdChar(L'/') : f);
      }
      break;
    }
    case L'H':
    {
      OdString arg = codeArgument(s, i);
      const bool relative = !arg.isEmpty() && (arg[arg.getLength() - 1] == L'x' || arg[arg.getLength() - 1] == L'X');
      if (relative)
        arg = arg.left(arg.getLength() - 1);
      wchar_t* end = nullptr;
      const double value = std::wcstod(arg.c_str(), &end);
      if (end != arg.c_str() && value > 0.0 && std::isfinite(value))
        state.height = relative ? state.height * value : value;
      break;
    }
    case L'C':
    {
      const OdString arg = codeArgument(s, i);
      wchar_t* end = nullptr;
      const long value = std::wcstol(arg.c_str(), &end, 10);
      if (end != arg.c_str() && value >= 0 && value <= 256)
      {
        state.hasColor = true;
        state.color.setColorIndex(OdInt16(value));
      }
      break;
    }
    case L'c':
    {
      // A true colour as one number, red in the low byte.
      const OdString arg = codeArgument(s, i);
      wchar_t* end = nullptr;
      const unsigned long value = std::wcstoul(arg.c_str(), &end, 10);
      if (end != arg.c_str())
      {
        state.hasColor = true;
        state.color.setRGB(OdUInt8(value & 0xFF), OdUInt8((value >> 8) & 0xFF), OdUInt8((value >> 16) & 0xFF));
      }
      break;
    }
    default:
      // Codes with an argument up to ';' (\A, \F, \f, \Q, \T, \W, \p, ...).
      codeArgument(s, i);
      break;
    }
  }
  return paragraphs;
}

// A line of a paragraph: a run of its glyphs (the paragraph holds them).
struct MTextSpan
{
  const MTextGlyph* first = nullptr;
  size_t count = 0;
  size_t size() const { return count; }
  const MTextGlyph& operator[](size_t i) const { return first[i]; }
  const MTextGlyph* begin() const { return first; }
  const MTextGlyph* end() const { return first + count; }
};

double glyphWidth(const MTextGlyph& g) { return g.height * kCharWidth; }
double lineWidth(const MTextSpan& line)
{
  double w = 0.0;
  for (const MTextGlyph& g : line)
    w += glyphWidth(g);
  return w;
}
double lineHeight(const MTextSpan& line, double fallback)
{
  double h = 0.0;
  for (const MTextGlyph& g : line)
    h = std::max(h, g.height);
  return h > 0.0 ? h : fallback;
}

// Greedy wrapping at breakable spaces within width (0: none); a word longer
// than the width keeps a line of its own. The space a line breaks at goes.
// The lines are runs of the paragraph's glyphs, not copies.
void wrapParagraph(const MTextLine& paragraph, double width, std::vector<MTextSpan>& lines)
{
  const MTextGlyph* glyphs = paragraph.data();
  if (width <= 0.0)
  {
    lines.push_back({glyphs, paragraph.size()});
    return;
  }
  size_t lineStart = 0, lineEnd = 0;
  double lineW = 0.0;
  size_t i = 0;
  while (i < paragraph.size())
  {
    // The next word and the spaces before it.
    size_t j = i;
    double spaceW = 0.0, wordW = 0.0;
    while (j < paragraph.size() && paragraph[j].breakable)
      spaceW += glyphWidth(paragraph[j++]);
    const size_t wordStart = j;
    while (j < paragraph.size() && !paragraph[j].breakable)
      wordW += glyphWidth(paragraph[j++]);
    if (lineEnd > lineStart && lineW + spaceW + wordW > width + 1e-9)
    {
      lines.push_back({glyphs + lineStart, lineEnd - lineStart});
      lineStart = wordStart;
      lineW = wordW;
    }
    else
      lineW += spaceW + wordW;
    lineEnd = j;
    i = j;
  }
  lines.push_back({glyphs + lineStart, lineEnd - lineStart});
}
} // namespace

bool OdDbMText::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // One text primitive per run of equal height and colour on each line; the
  // first baseline one line height below the top of the box the attachment
  // point places, lines aligned in the box as the attachment says.
  const std::vector<MTextLine> paragraphs = parseMText(m_contents, m_height);
  std::vector<MTextSpan> lines;
  for (const MTextLine& paragraph : paragraphs)
    wrapParagraph(paragraph, m_width, lines);

  const double spacing = (lineSpacingFactor() > 0.0 ? lineSpacingFactor() : 1.0) * 5.0 / 3.0;
  std::vector<double> baselines(lines.size());
  double y = 0.0, longest = 0.0;
  for (size_t i = 0; i < lines.size(); ++i)
  {
    const double h = lineHeight(lines[i], m_height);
    y -= i == 0 ? h : h * spacing;
    baselines[i] = y;
    longest = std::max(longest, lineWidth(lines[i]));
  }
  const double w = m_width > 0.0 ? m_width : longest;
  const double h = -y;
  const OdGeVector3d x = m_direction, up = m_normal.crossProduct(m_direction);
  const int attachment = m_attachment >= kTopLeft && m_attachment <= kBottomRight ? int(m_attachment) : int(kTopLeft);
  const int col = (attachment - 1) % 3, row = (attachment - 1) / 3;
  const OdGePoint3d topLeft = m_location - x * (w * col / 2.0) + up * (h * row / 2.0);

  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdCmEntityColor entityColor = traits.trueColor();
  for (size_t i = 0; i < lines.size(); ++i)
  {
    const MTextSpan& line = lines[i];
    double cursor = (w - lineWidth(line)) * col / 2.0;
    size_t k = 0;
    while (k < line.size())
    {
      size_t e = k;
      OdString run;
      double runW = 0.0;
      while (e < line.size() && line[e].height == line[k].height && line[e].hasColor == line[k].hasColor &&
             (!line[k].hasColor || line[e].color == line[k].color))
      {
        run += line[e].ch;
        runW += glyphWidth(line[e]);
        ++e;
      }
      traits.setTrueColor(line[k].hasColor ? line[k].color : entityColor);
      drawText(pWd, topLeft + x * cursor + up * baselines[i], m_normal, x, line[k].height, 1.0, 0.0, run);
      cursor += runW;
      k = e;
    }
  }
  traits.setTrueColor(entityColor);
  return true;
}

// ---- block references ------------------------------------------------------

namespace
{
// The blocks one outermost reference has drawn inside it, each by where it
// was placed and the traits its entities inherit: a block placed again at
// the same place with the same traits draws nothing new. A reference with a
// ByBlock trait passes on those of the references around it too.
class PlacedBlocks
{
public:
  using Key = OdDbPlacementKey;

  // Entered by every draw of a block: the traits of the reference that draws
  // it are those its entities inherit. The outermost draw's placements are
  // its own.
  class Scope
  {
  public:
    Scope(PlacedBlocks& placed, const OdDbBlockTableRecord* pBlock, const OdGiSubEntityTraits& traits)
        : m_p(placed), m_outermost(placed.m_inherited.empty())
    {
      const Key parent = m_outermost ? Key() : placed.m_inherited.back();
      placed.m_inherited.push_back(inherited(pBlock, traits, parent));
    }
    ~Scope()
    {
      m_p.m_inherited.pop_back();
      if (m_outermost)
        m_p.m_drawn.clear();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // Whether the block under world was not drawn yet with these traits in
    // this outermost draw (always for the outermost); entered as drawn.
    bool first(const OdGiWorldDraw* pWd, const OdDbBlockTableRecord* pBlock, const OdGeMatrix3d& world) const
    {
      if (m_outermost || m_p.m_inherited.back().a == 0)
        return true;
      // Another draw started inside this one keeps its own placements.
      return m_p.m_drawn.first(
          OdDbPlacementMix().addPointer(pWd).addPointer(pBlock).add(world).add(m_p.m_inherited.back()).key());
    }

  private:
    PlacedBlocks& m_p;
    const bool m_outermost;
  };

private:
  // The traits a reference's entities inherit; zero where they cannot be
  // compared (a mapper is known by its address only).
  static Key inherited(const OdDbBlockTableRecord* pBlock, const OdGiSubEntityTraits& traits, const Key& parent)
  {
    const OdDbDatabase* pDb = pBlock ? pBlock->database() : nullptr;
    const bool byBlock = traits.trueColor().isByBlock() || traits.lineWeight() == OdDb::kLnWtByBlock ||
                         traits.transparency().isByBlock() ||
                         traits.plotStyleNameType() == OdDb::kPlotStyleNameByBlock ||
                         (pDb && (traits.lineType() == pDb->getLinetypeByBlockId().stub() ||
                                  traits.material() == pDb->byBlockMaterialId().stub()));
    const Key incomparable{0, 1};
    if (traits.mapper() || (byBlock && parent == incomparable))
      return incomparable;
    OdDbPlacementMix mix;
    mix.add(traits.trueColor().color());
    mix.addPointer(traits.layer());
    mix.addPointer(traits.lineType());
    mix.add(std::uint64_t(traits.lineWeight()));
    mix.addReal(traits.lineTypeScale());
    mix.addReal(traits.thickness());
    mix.addPointer(traits.material());
    mix.add(traits.transparency().serializeOut());
    mix.add(std::uint64_t(traits.selectionMarker()));
    mix.add(std::uint64_t(traits.fillType()));
    mix.add(std::uint64_t(traits.plotStyleNameType()));
    mix.addPointer(traits.plotStyleNameId());
    mix.addPointer(traits.visualStyle());
    mix.add(traits.drawFlags());
    mix.add((traits.selectionGeom() ? 1u : 0u) | (traits.sectionable() ? 2u : 0u) |
            (std::uint64_t(traits.shadowFlags()) << 8) | (std::uint64_t(traits.selectionFlags()) << 16));
    // ByBlock: what the references around it pass on counts too.
    if (byBlock)
      mix.add(parent);
    return mix.key();
  }

  std::vector<Key> m_inherited;
  OdDbPlacedBlocks m_drawn;
};
thread_local PlacedBlocks t_placedBlocks;

// The block's entities under xform; attribute definitions decide themselves
// what a reference shows of them.
void drawBlockEntities(OdGiWorldDraw* pWd, const OdDbObjectId& blockId, const OdGeMatrix3d& xform)
{
  OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::cast(blockId.openObject().get());
  const OdDbNestedDrawBudget budget(pRecord.get());
  const OdDbBlockExpansion expansion(pRecord);
  if (!expansion.entered())
    return;
  const PlacedBlocks::Scope placing(t_placedBlocks, pRecord.get(), pWd->subEntityTraits());
  if (!placing.first(pWd, pRecord.get(), pWd->geometry().getModelToWorldTransform() * xform))
    return;
  // An external reference shows the model space of its drawing.
  OdDbBlockTableRecordPtr pBlock = OdDbXRefMan::drawnBlock(pRecord);
  if (pBlock.isNull())
    return;
  pWd->geometry().pushModelTransform(xform);
  const OdDbObjectIdArray order = odDbBlockDrawOrder(pBlock);
  for (const OdDbObjectId& id : order)
  {
    OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
    if (pEnt.isNull())
      continue;
    // Non-constant definitions show through the attributes of the reference.
    if (const OdDbAttributeDefinition* pDef = OdDbAttributeDefinition::cast(pEnt.get()).get())
      if (!pDef->isConstant() || pDef->isInvisible())
        continue;
    if (!OdDbNestedDrawBudget::take())
      break;
    pWd->geometry().draw(pEnt.get());
  }
  pWd->geometry().popModelTransform();
}

void drawAttributes(OdGiWorldDraw* pWd, OdDbObjectIteratorPtr it)
{
  for (; !it->done(); it->step())
  {
    OdDbAttributePtr pAttr = OdDbAttribute::cast(it->entity().get());
    if (!pAttr.isNull() && !pAttr->isInvisible())
      pWd->geometry().draw(pAttr.get());
  }
}
} // namespace

bool OdDbBlockReference::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  drawBlockEntities(pWd, blockTableRecord(), blockTransform());
  // The attributes are in world coordinates already.
  drawAttributes(pWd, attributeIterator());
  return true;
}

bool OdDbMInsertBlock::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // Every cell a copy of the block, and of the attributes, under the cell's marker.
  const OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockTableRecord().openObject().get());
  const OdDbNestedDrawBudget budget(pBlock.get());
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdGsMarker saved = traits.selectionMarker();
  const OdGeVector3d x = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  const OdGeVector3d y = m_normal.crossProduct(x);
  const int columns = std::min<int>(m_columns, kMaxDrawnCells);
  const int rows = std::min<int>(m_rows, std::max(1, kMaxDrawnCells / columns));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
    {
      traits.setSelectionMarker(OdGsMarker(r * m_columns + c + 1));
      const OdGeMatrix3d shift = OdGeMatrix3d::translation(x * (c * m_columnSpacing) + y * (r * m_rowSpacing));
      drawBlockEntities(pWd, blockTableRecord(), shift * blockTransform());
      pWd->geometry().pushModelTransform(shift);
      drawAttributes(pWd, attributeIterator());
      pWd->geometry().popModelTransform();
    }
  traits.setSelectionMarker(saved);
  return true;
}

// ---- hatches ---------------------------------------------------------------

bool OdDbHatch::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdGeMatrix3d toWcs = OdDbEntityGeom::ocsToWorld(m_normal);
  std::vector<Polygon2d> polygons;
  for (const Loop& loop : m_loops)
  {
    OdGePoint2dArray points;
    loopPoints(loop, points);
    Polygon2d clean;
    for (const OdGePoint2d& p : points)
      if (clean.points.isEmpty() || !clean.points.last().isEqualTo(p))
        clean.points.append(p);
    while (clean.points.size() > 1 && clean.points.last().isEqualTo(clean.points.first()))
      clean.points.removeLast();
    if (clean.points.size() >= 3)
      polygons.push_back(clean);
  }
  if (polygons.empty())
    return true;

  if (isSolidFill())
  {
    drawSolidFill(pWd, polygons, toWcs, m_elevation);
    return true;
  }

  // The loops that bound the pattern, by the style: every loop (normal,
  // islands alternate), the outermost two levels (outer), the outermost only (ignore).
  const int maxDepth = m_style == kIgnore ? 0 : m_style == kOuter ? 1 : 1 << 30;
  const std::vector<Polygon2d> bounds = patternBounds(polygons, maxDepth);

  std::vector<PatternFamily> families;
  const int definitions = numPatternDefinitions();
  for (int i = 0; i < definitions; ++i)
  {
    PatternFamily f;
    double bx = 0.0, by = 0.0, ox = 0.0, oy = 0.0;
    getPatternDefinitionAt(i, f.angle, bx, by, ox, oy, f.dashes);
    f.base.set(bx + m_origin.x, by + m_origin.y);
    f.offset.set(ox, oy);
    families.push_back(f);
  }
  if (families.empty())
  {
    // A pattern this drawing does not know: plain lines at its angle and spacing.
    PatternFamily f;
    f.angle = m_patternAngle;
    f.offset.set(-std::sin(f.angle) * m_patternSpace, std::cos(f.angle) * m_patternSpace);
    families.push_back(f);
  }

  PatternDrawer drawer(pWd, toWcs, m_elevation, &m_normal, bounds);
  for (const PatternFamily& f : families)
    drawer.family(f);
  return true;
}
