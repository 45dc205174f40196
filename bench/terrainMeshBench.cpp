// The terrain mesh kernel against CGAL's constrained Delaunay triangulation on
// the same data, with the results checked in the same run before a time
// counts. Ends with a table: our time, CGAL's, their ratio, growth 100k -> 1M.
//   build/bench/terrainMeshBench [--benchmark_filter=...]
// Inputs are also written as terrain exchange files into $TMPDIR/terrainMeshBench.
#include "TMeshBuilder.h"
#include "TMeshOracle.h"
#include "TPredicates.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <QDir>
#include <QString>

#include <benchmark/benchmark.h>

#include "kvnBenchCheck.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Exact predicates make the signs of orientation and circle tests reliable on nearly collinear or
// cocircular input; points that have to be constructed are rounded to doubles.
typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
// The int carried by each CGAL vertex is the builder's 1-based vertex number, which lets
// sameAsCgal compare triangles by index and not by coordinates.
typedef CGAL::Triangulation_vertex_base_with_info_2<int, K> Vb;
typedef CGAL::Constrained_triangulation_face_base_2<K> Fb;
typedef CGAL::Triangulation_data_structure_2<Vb, Fb> Tds;
// The tag admits constraints that cross each other: CGAL then adds a vertex at the crossing, so
// its vertex count can exceed the number of points given.
typedef CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag> Cdt;

// ---------------------------------------------------------------- inputs

struct Input
{
  // May hold coincident or very close points; loadMerged reduces them to the list that both sides
  // work on.
  std::vector<std::array<double, 3>> points;
  std::vector<std::vector<std::array<double, 3>>> rings; // closed constraint rings (their vertices are points too)
};

// Uniform points in a 1000 by 1000 square with heights on the plane z = 0.05x + 0.02y. Any
// triangulation of them interpolates that plane, whatever its triangles, and BM_zAt relies on this
// to know the right height at a query point.
Input randomInput(int n, unsigned seed)
{
  Input in;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  in.points.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Declarators of one statement are evaluated in order, so x takes the first draw and y the
    // second; the same seed then gives the same points on each run.
    const double x = u(rng), y = u(rng);
    in.points.push_back({x, y, 0.05 * x + 0.02 * y});
  }
  return in;
}

// A smooth site: one hill, its radius varying with the direction, so that each
// contour ring is star-shaped around the top and the rings nest without crossing.
double hillRadius(double a) { return 320.0 * (1.0 + 0.22 * std::sin(3 * a) + 0.08 * std::cos(5 * a)); }
// A bell of height 40 centred on (500, 500), with the distance scaled by the hill's radius in that
// direction. At the centre r is 0 and the height 40; at r = 1 it is 40/e, about 14.7.
double siteHeight(double x, double y)
{
  const double dx = x - 500, dy = y - 500;
  const double r = std::hypot(dx, dy) / hillRadius(std::atan2(dy, dx));
  return 40.0 * std::exp(-r * r);
}

// Contour rings of the hill plus scattered spot heights. It runs in two passes: the first measures
// the length of all rings together to find the sampling step, the second samples each ring with
// it.
Input contourInput(int segments, unsigned seed)
{
  Input in;
  const int levels = 30;
  // Ring lengths decide the sampling step that gives about `segments` segments.
  double total = 0;
  std::vector<double> level(levels);
  for (int l = 0; l < levels; ++l) {
    // Levels run from 1 to 1 + 29 * 38/30, about 37.7. They must stay between 0 and the summit's
    // 40, or the logarithm below has no usable square root.
    level[static_cast<size_t>(l)] = 1.0 + l * (38.0 / levels);
    // The inverse of siteHeight: 40 * exp(-s * s) equals the level, so s scales hillRadius to the
    // ring of that height. Level 1 gives s of about 1.92, level 37.7 about 0.24, so higher rings
    // lie inside lower ones.
    const double s = std::sqrt(std::log(40.0 / level[static_cast<size_t>(l)]));
    for (int k = 0; k < 720; ++k) {
      const double a0 = k * 2 * M_PI / 720, a1 = (k + 1) * 2 * M_PI / 720;
      total += std::hypot(s * hillRadius(a1) * std::cos(a1) - s * hillRadius(a0) * std::cos(a0),
                          s * hillRadius(a1) * std::sin(a1) - s * hillRadius(a0) * std::sin(a0));
    }
  }
  const double step = total / segments;
  for (int l = 0; l < levels; ++l) {
    const double z = level[static_cast<size_t>(l)];
    const double s = std::sqrt(std::log(40.0 / z));
    double len = 0;
    for (int k = 0; k < 3600; ++k) {
      const double a0 = k * 2 * M_PI / 3600, a1 = (k + 1) * 2 * M_PI / 3600;
      len += s * std::hypot(hillRadius(a1) * std::cos(a1) - hillRadius(a0) * std::cos(a0),
                            hillRadius(a1) * std::sin(a1) - hillRadius(a0) * std::sin(a0));
    }
    // Longer rings get more vertices. The division truncates, so the total can fall short of
    // `segments` by up to one per ring, while a short ring still keeps 8 vertices.
    const int m = std::max(8, static_cast<int>(len / step));
    std::vector<std::array<double, 3>> ring;
    for (int k = 0; k < m; ++k) {
      // Vertices are spaced by equal angles, not equal lengths, so segments are longer where the
      // radius is large or changes quickly.
      const double a = k * 2 * M_PI / m;
      const double r = s * hillRadius(a);
      ring.push_back({500 + r * std::cos(a), 500 + r * std::sin(a), z});
    }
    // The first vertex is not repeated at the end. Whoever reads a ring closes it: setClosed for
    // the kernel, the `true` argument for CGAL, the modulo in checkConstraints.
    in.rings.push_back(ring);
  }
  // The ring vertices go in as ordinary points with the same coordinates, so the constraints
  // inserted later start and end on points already triangulated.
  for (const auto& ring : in.rings)
    for (const auto& p : ring)
      in.points.push_back(p);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  // Counted before the loop, because the loop extends the same list. 10000 ring vertices bring
  // 5000 spots, 15000 points together.
  const size_t spots = in.points.size() / 2;
  for (size_t i = 0; i < spots; ++i) {
    const double x = u(rng), y = u(rng);
    in.points.push_back({x, y, siteHeight(x, y)});
  }
  return in;
}

// A square lattice with spacing 2 and height 0; a side of 300 gives 90000 points. Without jitter
// the four corners of a cell lie on one circle, so either diagonal is Delaunay and the
// triangulation is not unique. That is why runSide does not compare lattice triangles one by one
// with CGAL's.
Input latticeInput(int side, double jitter, unsigned seed)
{
  Input in;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j)
      in.points.push_back({i * 2.0 + (jitter > 0 ? u(rng) : 0), j * 2.0 + (jitter > 0 ? u(rng) : 0), 0});
  return in;
}

// The merged vertex list: what both sides triangulate.
void loadMerged(const Input& in, TMeshBuilder& b)
{
  // The builder is reused from round to round, so whatever the last round left in it has to go
  // first.
  b.reset();
  for (const auto& p : in.points)
    b.addVertex(p[0], p[1], p[2]);
  // Merging may change the vertex count, so indices are read from the builder only after this;
  // cgalPoints depends on that order.
  b.mergeCloseVertices();
}

// Writes the input as an exchange file and reads it back: the same vertices.
void writeExchangeFile(const std::string& name, const TMeshBuilder& b)
{
  const QString dir = QDir::temp().filePath("terrainMeshBench");
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(QString::fromStdString(name) + ".sff");
  // Neither a failed write nor a failed comparison stops the benchmark; both only print a line.
  if (!b.writeSurroundFile(path.toStdWString(), name, nullptr, nullptr)) {
    std::printf("could not write %s\n", path.toLocal8Bit().constData());
    return;
  }
  TMeshBuilder back;
  TPolylineManager lines;
  TPolyline boundary;
  std::string readName;
  // The reader gets an origin along with the vertices, and the comparison below adds it back to
  // each coordinate.
  OdGePoint3d origin(0, 0, 0);
  // The order of the conditions matters: counts are compared only after a successful read, and the
  // vertex loop runs only with equal counts, so its indices fit both builders.
  bool same = back.readSurroundFile(origin, path.toStdWString(), readName, lines, boundary) &&
              back.vertexCount() == b.vertexCount() && readName == name;
  // An absolute tolerance near zero and a relative one for large values: about 1e-6 for a
  // coordinate of 1000.
  auto close = [](double a, double c) { return std::fabs(a - c) <= 1e-9 * (1.0 + std::fabs(c)); };
  for (int i = 1; same && i <= b.vertexCount(); ++i)
    same = close(back.vertex(i).x + origin.x, b.vertex(i).x) && close(back.vertex(i).y + origin.y, b.vertex(i).y) &&
           close(back.vertex(i).z + origin.z, b.vertex(i).z);
  if (!same)
    std::printf("CHECK FAILED (%s): the exchange file does not read back the same vertices\n", name.c_str());
}

// ---------------------------------------------------------------- the two sides

void oursTriangulate(TMeshBuilder& b, const Input& in)
{
  // All points are triangulated first and the rings inserted into the finished mesh.
  // cgalTriangulate follows the same order, so both times cover the same two stages.
  b.triangulate(false, false);
  if (!in.rings.empty()) {
    // All rings are collected first and inserted by one call. Building the polylines is part of
    // the measured time, as building the point vectors is on the CGAL side.
    TConstraintEdgeManager edges;
    for (const auto& ring : in.rings) {
      TPolyline p;
      for (const auto& q : ring)
        p.appendPoint(OdGePoint3d(q[0], q[1], q[2]));
      p.setClosed(true);
      edges.addPolyline(p);
    }
    b.insertConstraintEdges(edges, false);
  }
}

void cgalTriangulate(Cdt& cdt, const std::vector<std::pair<K::Point_2, int>>& pts, const Input& in)
{
  // The range holds pairs of point and number, so CGAL stores each number with its vertex however
  // it orders the insertions.
  cdt.insert(pts.begin(), pts.end());
  for (const auto& ring : in.rings) {
    std::vector<K::Point_2> poly;
    for (const auto& q : ring)
      poly.emplace_back(q[0], q[1]);
    // The last argument closes the ring from its last point back to the first.
    cdt.insert_constraint(poly.begin(), poly.end(), true);
  }
}

std::vector<std::pair<K::Point_2, int>> cgalPoints(const TMeshBuilder& b)
{
  std::vector<std::pair<K::Point_2, int>> pts;
  pts.reserve(static_cast<size_t>(b.vertexCount()));
  for (int i = 1; i <= b.vertexCount(); ++i)
    pts.emplace_back(K::Point_2(b.vertex(i).x, b.vertex(i).y), i);
  return pts;
}

// ---------------------------------------------------------------- checks

const double* pt(const TMeshBuilder& b, int i, double* out)
{
  // Fills the caller's buffer and returns it, so the call can stand as an argument of a predicate.
  // Points used in the same predicate call need separate buffers.
  out[0] = b.vertex(i).x;
  out[1] = b.vertex(i).y;
  return out;
}

// Brings the triangles into a form that no longer depends on their order or starting corner.
// Rotation keeps the sense of turning: (7, 2, 5) becomes (2, 5, 7), while (7, 5, 2) becomes (2, 7,
// 5) and stays a different triangle.
std::vector<std::array<int, 3>> canonical(const TMeshBuilder& b)
{
  std::vector<std::array<int, 3>> t;
  t.reserve(static_cast<size_t>(b.triangleCount()));
  for (int k = 1; k <= b.triangleCount(); ++k) {
    std::array<int, 3> a = {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c};
    std::rotate(a.begin(), std::min_element(a.begin(), a.end()), a.end());
    t.push_back(a);
  }
  std::sort(t.begin(), t.end());
  return t;
}

// Area of the convex hull by Andrew's monotone chain: sort the points, build the lower chain from
// left to right, then the upper one back. It uses the vertices only, so it is independent of the
// triangles it is compared with.
double hullArea(const TMeshBuilder& b)
{
  std::vector<std::array<double, 2>> p;
  for (int i = 1; i <= b.vertexCount(); ++i)
    p.push_back({b.vertex(i).x, b.vertex(i).y});
  std::sort(p.begin(), p.end());
  p.erase(std::unique(p.begin(), p.end()), p.end());
  std::vector<std::array<double, 2>> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    // Popping on zero as well drops points in the middle of a straight side; only true corners
    // stay.
    while (k >= 2 && tpred::orient2d(h[k - 2].data(), h[k - 1].data(), p[i].data()) <= 0)
      --k;
    h[k++] = p[i];
  }
  // The rightmost point already ends the lower chain, so the way back starts one before it. The
  // bound t stops the upper chain from popping the lower one.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && tpred::orient2d(h[k - 2].data(), h[k - 1].data(), p[i - 1].data()) <= 0)
      --k;
    h[k++] = p[i - 1];
  }
  // The upper chain ends on the starting point again, so the last entry is a repeat and is cut
  // off.
  h.resize(k - 1);
  // Relative to the first corner: large coordinates would cancel.
  double s = 0;
  for (size_t i = 1; i + 1 < h.size(); ++i)
    s += (h[i][0] - h[0][0]) * (h[i + 1][1] - h[0][1]) - (h[i + 1][0] - h[0][0]) * (h[i][1] - h[0][1]);
  return std::fabs(s) / 2;
}

// Orientation, edge use, area against the hull; Delaunay on every edge when asked.
std::string checkMesh(const TMeshBuilder& b, bool delaunay, std::vector<std::array<int, 4>>* edgesOut = nullptr)
{
  // Each triangle contributes three edge records. After sorting, the uses of one edge stand next
  // to each other, which gives the number of triangles on it and the vertices opposite. The result
  // is the first fault found, or an empty string.
  std::vector<std::array<int, 4>> e; // a, b (a < b), triangle, far vertex
  e.reserve(3 * static_cast<size_t>(b.triangleCount()));
  double area = 0;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const TMeshTriangle& t = b.triangle(k);
    double a[2], c[2], d[2];
    // Zero counts as a fault too, so a triangle without area is reported like one turned the wrong
    // way.
    if (tpred::orient2d(pt(b, t.a, a), pt(b, t.b, c), pt(b, t.c, d)) >= 0)
      return "triangle " + std::to_string(k) + " is not clockwise";
    area += std::fabs((c[0] - a[0]) * (d[1] - a[1]) - (d[0] - a[0]) * (c[1] - a[1])) / 2;
    const int v[3] = {t.a, t.b, t.c};
    // Triangle 9 with corners (4, 7, 2) gives {4, 7, 9, 2}, {2, 7, 9, 4} and {2, 4, 9, 7}: the
    // ends in ascending order, the triangle, the corner opposite.
    for (int i = 0; i < 3; ++i)
      e.push_back({std::min(v[i], v[(i + 1) % 3]), std::max(v[i], v[(i + 1) % 3]), k, v[(i + 2) % 3]});
  }
  std::sort(e.begin(), e.end());
  for (size_t i = 0; i < e.size();) {
    size_t j = i + 1;
    while (j < e.size() && e[j][0] == e[i][0] && e[j][1] == e[i][1])
      ++j;
    if (j - i > 2)
      return "an edge used by more than two triangles";
    // Edges on the outer boundary have one triangle and nothing to test. If each inner edge passes
    // this local test, the whole triangulation is Delaunay.
    if (delaunay && j - i == 2) {
      const TMeshTriangle& t = b.triangle(e[i][2]);
      double a[2], c[2], d[2], p[2];
      // Corners b and c are swapped because the triangles are clockwise and the circle test
      // expects counter-clockwise ones. Only a far vertex strictly inside the circle is a fault,
      // so either diagonal of an exact lattice cell passes.
      if (tpred::incircle(pt(b, t.a, a), pt(b, t.c, c), pt(b, t.b, d), pt(b, e[i + 1][3], p)) > 0)
        return "an edge that is not Delaunay";
    }
    i = j;
  }
  const double hull = hullArea(b);
  // Gaps make the sum too small and overlaps make it too large. The tolerance is relative: 0.001
  // on a hull of 1000 by 1000.
  if (std::fabs(area - hull) > 1e-9 * hull)
    return "the plan area " + std::to_string(area) + " is not the hull's " + std::to_string(hull);
  // Handed over only after the checks have passed, and still sorted; checkConstraints relies on
  // that order to group the uses of an edge.
  if (edgesOut)
    edgesOut->swap(e);
  return "";
}

// Every ring segment is a chain of mesh edges, the ring vertices keep their
// heights, no vertex lies inside a boundary edge.
std::string checkConstraints(const TMeshBuilder& b, const Input& in)
{
  std::vector<std::array<int, 4>> e;
  // Run without the Delaunay test, since an edge forced in by a constraint may have a vertex
  // inside the circle of its neighbour triangle.
  const std::string base = checkMesh(b, false, &e);
  if (!base.empty())
    return base;
  std::set<std::pair<int, int>> edges;
  for (const auto& x : e)
    edges.insert({x[0], x[1]});
  // Vertex grid.
  const double cell = 2.0;
  std::unordered_map<long long, std::vector<int>> grid;
  auto key = [&](double x, double y) {
    // Column and row packed into one number, distinct for different cells while rows stay far
    // below 1000003. Rounding down keeps cells on both sides of zero apart, which matters because
    // the outer rings reach below 0.
    return static_cast<long long>(std::floor(x / cell)) * 1000003LL + static_cast<long long>(std::floor(y / cell));
  };
  for (int v = 1; v <= b.vertexCount(); ++v)
    grid[key(b.vertex(v).x, b.vertex(v).y)].push_back(v);
  for (const auto& ring : in.rings) {
    for (size_t i = 0; i < ring.size(); ++i) {
      const auto& p = ring[i];
      const auto& q = ring[(i + 1) % ring.size()];
      double z = 0;
      // The height is looked up at the ring vertex's own position, where the surface must pass
      // through the ring's level.
      if (!b.zAt(OdGePoint3d(p[0], p[1], 0), z) || std::fabs(z - p[2]) > 1e-9)
        return "a ring vertex lost its height";
      // The mesh vertices on this segment, each with its position along it: 0 at p, 1 at q.
      std::vector<std::pair<double, int>> on;
      const double dx = q[0] - p[0], dy = q[1] - p[1], len2 = dx * dx + dy * dy;
      // At least one sample per cell length, so no stretch is jumped over: a segment of length 10
      // gets 7 steps of about 1.43. The neighbouring cells around each sample catch vertices just
      // across a cell border.
      const int steps = static_cast<int>(std::sqrt(len2) / cell) + 2;
      std::set<long long> cells;
      for (int s = 0; s <= steps; ++s)
        for (int ox = -1; ox <= 1; ++ox)
          for (int oy = -1; oy <= 1; ++oy)
            cells.insert(key(p[0] + dx * s / steps + ox * cell, p[1] + dy * s / steps + oy * cell));
      for (long long c : cells) {
        auto it = grid.find(c);
        if (it == grid.end())
          continue;
        for (int v : it->second) {
          const TMeshVertex& m = b.vertex(v);
          // The vertex is projected onto the segment; ex and ey are the offset from the foot
          // point. It counts as on the segment within 0.001, as the squared distance is compared
          // with 1e-6.
          const double t = ((m.x - p[0]) * dx + (m.y - p[1]) * dy) / len2;
          const double ex = p[0] + t * dx - m.x, ey = p[1] + t * dy - m.y;
          if (t > -1e-6 && t < 1 + 1e-6 && ex * ex + ey * ey < 1e-6)
            on.push_back({t, v});
        }
      }
      std::sort(on.begin(), on.end());
      on.erase(std::unique(on.begin(), on.end()), on.end());
      if (on.size() < 2)
        return "a ring segment's ends are not vertices";
      // Inserting a ring may split a segment at vertices lying on it. With vertices 3, 12 and 8 in
      // this order along the segment, the mesh must have the edges 3-12 and 8-12.
      for (size_t k = 0; k + 1 < on.size(); ++k)
        if (!edges.count({std::min(on[k].second, on[k + 1].second), std::max(on[k].second, on[k + 1].second)}))
          return "a ring segment is not a chain of mesh edges";
    }
  }
  for (size_t i = 0; i < e.size();) {
    size_t j = i + 1;
    while (j < e.size() && e[j][0] == e[i][0] && e[j][1] == e[i][1])
      ++j;
    // An edge with a single triangle is on the outer boundary. Its own two ends are skipped by
    // index, since they are on the line by definition.
    if (j - i == 1) {
      double a[2], c[2], r[2];
      pt(b, e[i][0], a);
      pt(b, e[i][1], c);
      auto it = grid.find(key((a[0] + c[0]) / 2, (a[1] + c[1]) / 2));
      if (it != grid.end())
        for (int v : it->second) {
          if (v == e[i][0] || v == e[i][1])
            continue;
          pt(b, v, r);
          if (tpred::orient2d(a, c, r) == 0 && r[0] > std::min(a[0], c[0]) && r[0] < std::max(a[0], c[0]))
            return "a vertex lies inside a boundary edge";
        }
    }
    i = j;
  }
  return "";
}

std::string sameAsCgal(const TMeshBuilder& b, const Cdt& cdt)
{
  // Compares the two triangulations triangle by triangle through the shared vertex numbers. This
  // needs input with a unique Delaunay triangulation, so runSide uses it for the random points
  // only.
  std::vector<std::array<int, 3>> theirs;
  for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
    // CGAL's faces are counter-clockwise; ours clockwise.
    std::array<int, 3> a = {f->vertex(0)->info(), f->vertex(2)->info(), f->vertex(1)->info()};
    std::rotate(a.begin(), std::min_element(a.begin(), a.end()), a.end());
    theirs.push_back(a);
  }
  std::sort(theirs.begin(), theirs.end());
  const auto ours = canonical(b);
  // Sizes are compared first, so the loop below can index both lists together.
  if (ours.size() != theirs.size())
    return "our " + std::to_string(ours.size()) + " triangles against CGAL's " + std::to_string(theirs.size());
  for (size_t i = 0; i < ours.size(); ++i)
    if (ours[i] != theirs[i])
      return "first differing triangle " + std::to_string(ours[i][0]) + "," + std::to_string(ours[i][1]) + "," +
             std::to_string(ours[i][2]);
  return "";
}

// ---------------------------------------------------------------- results table

struct Row
{
  // Mean seconds per run. 0 stands for a side that was filtered out or failed its check, and main
  // prints 0 for a ratio or growth it cannot form.
  double ours = 0, cgal = 0;
};
// Filled by runSide while the benchmarks run and read by main afterwards; the two sides of an
// input share one row.
std::map<std::string, Row>& table()
{
  static std::map<std::string, Row> t;
  return t;
}

double seconds(const std::chrono::steady_clock::time_point& a)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// Builds an input on first request and keeps it, so both sides get identical data. The exchange
// file is written at the same moment, once per input. A name that matches none of the comparisons
// gets the jittered lattice.
const Input& cachedInput(const std::string& name)
{
  static std::map<std::string, std::unique_ptr<Input>> cache;
  auto& slot = cache[name];
  if (!slot) {
    Input in;
    if (name == "random 10k")
      in = randomInput(10000, 1);
    else if (name == "random 100k")
      in = randomInput(100000, 2);
    else if (name == "random 1M")
      in = randomInput(1000000, 3);
    else if (name == "contours 10k")
      in = contourInput(10000, 4);
    else if (name == "contours 100k")
      in = contourInput(100000, 5);
    else if (name == "lattice exact")
      in = latticeInput(300, 0, 6);
    else
      in = latticeInput(300, 1e-3, 7);
    slot.reset(new Input(std::move(in)));
    TMeshBuilder b;
    loadMerged(*slot, b);
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '_');
    writeExchangeFile(file, b);
  }
  return *slot;
}

// One side of one input, timed on every run; the last run's result is
// checked after the loop.
void runSide(benchmark::State& state, const std::string& name, bool cgal)
{
  // Fetched before the loop, so generating the input and writing its file are outside the measured
  // time.
  const Input& in = cachedInput(name);
  const bool lattice = name.rfind("lattice", 0) == 0;
  TMeshBuilder b;
  std::unique_ptr<Cdt> cdt;
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The last round's triangulation is released while the timer is paused, so freeing it does not
    // count.
    cdt.reset();
    // Loaded anew in each round, because triangulating changes the builder.
    loadMerged(in, b);
    std::vector<std::pair<K::Point_2, int>> pts;
    if (cgal)
      pts = cgalPoints(b);
    if (cgal)
      cdt.reset(new Cdt);
    state.ResumeTiming();
    // A separate stopwatch for the table at the end, covering the triangulation call alone.
    const auto t0 = std::chrono::steady_clock::now();
    if (cgal)
      cgalTriangulate(*cdt, pts, in);
    else
      oursTriangulate(b, in);
    total += seconds(t0);
    ++runs;
  }
  // The check depends on side and input: our rings go through checkConstraints, our plain points
  // through checkMesh, with the Delaunay test only for lattices. CGAL's random result is compared
  // with a fresh run of the kernel; its other results must be valid and hold at least the merged
  // vertices.
  std::string fault;
  if (!cgal && !in.rings.empty())
    fault = checkConstraints(b, in);
  else if (!cgal)
    fault = checkMesh(b, lattice);
  else if (!cdt)
    fault = "CGAL made no triangulation";
  else if (!lattice && in.rings.empty()) {
    TMeshBuilder ours;
    loadMerged(in, ours);
    ours.triangulate(false, false);
    fault = sameAsCgal(ours, *cdt);
  } else if (!cdt->is_valid())
    fault = "CGAL's triangulation is not valid";
  else if (static_cast<long long>(cdt->number_of_vertices()) < b.vertexCount())
    fault = "CGAL holds " + std::to_string(cdt->number_of_vertices()) + " vertices of " +
            std::to_string(b.vertexCount());
  // Returning here keeps the time of a wrong result out of the table.
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    std::printf("CHECK FAILED (%s, %s): %s\n", name.c_str(), cgal ? "CGAL" : "ours", fault.c_str());
    return;
  }
  Row& row = table()[name];
  (cgal ? row.cgal : row.ours) = total / std::max(runs, 1);
}

void registerInputs()
{
  for (const char* name : {"random 10k", "random 100k", "random 1M", "contours 10k", "contours 100k",
                           "lattice exact", "lattice jittered"}) {
    for (bool cgal : {false, true}) {
      const std::string label = std::string(cgal ? "cgal/" : "ours/") + name;
      // The lambda captures by value because it runs long after this loop has ended; the name
      // points to a string literal, which lives as long as the program.
      benchmark::RegisterBenchmark(label.c_str(), [name, cgal](benchmark::State& s) { runSide(s, name, cgal); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(std::string(name).find("1M") != std::string::npos ? 2 : 4)
          ->UseRealTime();
    }
  }
}

// ---------------------------------------------------------------- kernel steps next to plain loops

std::unique_ptr<TMeshBuilder> terrainOf(int points)
{
  std::unique_ptr<TMeshBuilder> b(new TMeshBuilder);
  const Input in = randomInput(points, 100 + static_cast<unsigned>(points));
  loadMerged(in, *b);
  b->triangulate(false, true);
  return b;
}

const TMeshBuilder& cachedTerrain(int triangles)
{
  // A Delaunay triangulation of n scattered points has close to 2n triangles, so 100000 triangles
  // are asked for as 50000 points. The terrain is shared by several benchmarks; those that change
  // it work on a copy.
  static std::map<int, std::unique_ptr<TMeshBuilder>> cache;
  auto& slot = cache[triangles];
  if (!slot)
    slot = terrainOf(triangles / 2);
  return *slot;
}

void copyInto(const TMeshBuilder& from, TMeshBuilder& to)
{
  to.reset();
  to.append(&from, true);
}

void BM_zAt(benchmark::State& state)
{
  const TMeshBuilder& b = cachedTerrain(static_cast<int>(state.range(0)));
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(0, 1000);
  std::vector<OdGePoint3d> q(100000);
  for (auto& p : q)
    p = OdGePoint3d(u(rng), u(rng), 0);
  double z = 0;
  b.zAt(q[0], z); // the index is built once, as after a terrain build
  const double start = z;
  double sum = 0;
  for (auto _ : state) {
    sum = 0;
    // A point off the terrain takes the height before it, so z must start each round from the same
    // value for the sums to agree.
    z = start;
    for (const auto& p : q) {
      b.zAt(p, z);
      sum += z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.size()));
  // The last round's sum from the one-pass lookup: the height before it where
  // a point is not on the terrain; the plane's well inside the points (the
  // enclosing triangles kept around them are not on it).
  std::vector<double> heights;
  std::vector<bool> found;
  b.zAtPoints(q, heights, found);
  double expected = 0, last = start, off = 0;
  size_t on = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    if (found[i]) {
      last = heights[i];
      ++on;
      // Only points more than 20 inside the square are compared with the plane, away from the
      // enclosing triangles.
      if (std::min({q[i].x, q[i].y, 1000 - q[i].x, 1000 - q[i].y}) > 20)
        off = std::max(off, std::fabs(last - (0.05 * q[i].x + 0.02 * q[i].y)));
    }
    expected += last;
  }
  // More than 99000 of the 100000 points must be found, and none of the inner ones may be off the
  // plane by 1e-6 or more.
  kvnBenchCheck(state, on > q.size() * 99 / 100 && off < 1e-6,
                std::to_string(on) + " points on the terrain, " + std::to_string(off) + " off its plane");
  kvnBenchCheck(state, std::fabs(sum - expected) <= 1e-9 * std::fabs(expected),
                "the heights add up to " + std::to_string(sum) + " for " + std::to_string(expected));
}

// Visits each triangle and its three corners with one addition each: a yardstick for the cost of
// merely reading the mesh.
void BM_plainLoop(benchmark::State& state)
{
  const TMeshBuilder& b = cachedTerrain(static_cast<int>(state.range(0)));
  double s = 0;
  for (auto _ : state) {
    s = 0;
    for (int k = 1; k <= b.triangleCount(); ++k)
      s += b.vertex(b.triangle(k).a).z + b.vertex(b.triangle(k).b).z + b.vertex(b.triangle(k).c).z;
    benchmark::DoNotOptimize(s);
  }
  // The sum by vertex: each height times the triangles that use it.
  std::vector<int> uses(static_cast<size_t>(b.vertexCount()) + 1, 0);
  for (int k = 1; k <= b.triangleCount(); ++k) {
    ++uses[static_cast<size_t>(b.triangle(k).a)];
    ++uses[static_cast<size_t>(b.triangle(k).b)];
    ++uses[static_cast<size_t>(b.triangle(k).c)];
  }
  double expected = 0;
  for (int v = 1; v <= b.vertexCount(); ++v)
    expected += uses[static_cast<size_t>(v)] * b.vertex(v).z;
  kvnBenchCheck(state, b.triangleCount() > 0 && std::fabs(s - expected) <= 1e-9 * std::fabs(expected),
                "the loop sums " + std::to_string(s) + " for " + std::to_string(expected));
}

// The distinct sides of a mesh's triangles.
long long distinctSides(const TMeshBuilder& b)
{
  // Writing the smaller index first makes the two records of a shared side equal. Triangles (1, 2,
  // 3) and (2, 4, 3) give six records and five distinct sides.
  std::vector<std::pair<int, int>> sides;
  sides.reserve(3 * static_cast<size_t>(b.triangleCount()));
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const int v[3] = {b.triangle(k).a, b.triangle(k).b, b.triangle(k).c};
    for (int i = 0; i < 3; ++i)
      sides.push_back({std::min(v[i], v[(i + 1) % 3]), std::max(v[i], v[(i + 1) % 3])});
  }
  std::sort(sides.begin(), sides.end());
  return static_cast<long long>(std::unique(sides.begin(), sides.end()) - sides.begin());
}

// The distinct vertices the triangles use.
long long usedVertices(const TMeshBuilder& b)
{
  std::vector<bool> used(static_cast<size_t>(b.vertexCount()) + 1, false);
  for (int k = 1; k <= b.triangleCount(); ++k) {
    used[static_cast<size_t>(b.triangle(k).a)] = true;
    used[static_cast<size_t>(b.triangle(k).b)] = true;
    used[static_cast<size_t>(b.triangle(k).c)] = true;
  }
  // Counting starts behind slot 0, which belongs to no vertex.
  return static_cast<long long>(std::count(used.begin() + 1, used.end(), true));
}

// The plan area of a mesh's triangles and of a closed polyline.
double planArea(const TMeshBuilder& b)
{
  // Absolute areas are added, so the result does not depend on which way the triangles turn.
  double area = 0;
  for (int k = 1; k <= b.triangleCount(); ++k) {
    const TMeshVertex &a = b.vertex(b.triangle(k).a), &c = b.vertex(b.triangle(k).b), &d = b.vertex(b.triangle(k).c);
    area += std::fabs((c.x - a.x) * (d.y - a.y) - (d.x - a.x) * (c.y - a.y)) / 2;
  }
  return area;
}
// The shoelace formula, with the modulo closing the ring. The square (0, 0), (2, 0), (2, 2), (0,
// 2) sums to 8 and gives 4.
double planArea(const std::vector<OdGePoint3d>& ring)
{
  double twice = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const OdGePoint3d &a = ring[i], &c = ring[(i + 1) % ring.size()];
    twice += a.x * c.y - c.x * a.y;
  }
  return std::fabs(twice) / 2;
}

// Op selects the measured kernel call; its values must match the names given at the registrations
// below. Each round works on a new copy of the terrain, and the check after the loop sees the last
// one.
template <int Op>
void BM_step(benchmark::State& state)
{
  const TMeshBuilder& src = cachedTerrain(static_cast<int>(state.range(0)));
  TMeshBuilder b;
  TPolyline outline;
  std::vector<OdGePoint3d> corners;
  // A wavy closed outline with radii between 399 and 441 around (500, 500), so it stays well
  // within the terrain's square.
  for (int i = 0; i < 1000; ++i) {
    const double a = i * 2 * M_PI / 1000;
    corners.push_back(OdGePoint3d(500 + 420 * std::cos(a) * (1 + 0.05 * std::sin(7 * a)),
                                  500 + 420 * std::sin(a) * (1 + 0.05 * std::sin(7 * a)), 0));
    outline.appendPoint(corners.back());
  }
  outline.setClosed(true);
  T_SINT32 removed = 0;
  bool trimmed = false;
  for (auto _ : state) {
    state.PauseTiming();
    copyInto(src, b);
    // Done while paused: buildEdges is thus timed on a mesh that already has its edges, and
    // compact on one that carries them.
    if (Op == 1 || Op == 2)
      b.buildEdges();
    // The call gets a copy of its own, so the outline is the same in each round.
    TPolyline line;
    line.copyFrom(outline);
    state.ResumeTiming();
    switch (Op) {
    case 0: benchmark::DoNotOptimize(removed = b.removeDegenerateTriangles()); break;
    case 1: b.buildEdges(); break;
    case 2: b.compact(); break;
    case 3: trimmed = b.insertClosedConstraint(line, false, false); break;
    }
  }
  // The last round's mesh.
  switch (Op) {
  case 0:
    // What is left and what was removed must add up to the triangles of the source.
    kvnBenchExpect(state, "triangles", b.triangleCount() + static_cast<long long>(removed), src.triangleCount());
    break;
  case 1: kvnBenchExpect(state, "edges", b.edgeCount(), distinctSides(b)); break;
  case 2:
    kvnBenchExpect(state, "triangles", b.triangleCount(), src.triangleCount());
    kvnBenchExpect(state, "vertices", b.vertexCount(), usedVertices(src));
    break;
  case 3: {
    // The trimmed mesh must cover exactly the outline's polygon; the tolerance is about 0.55 on an
    // area of about 555000.
    const double area = planArea(b), inside = planArea(corners);
    kvnBenchCheck(state, trimmed && std::fabs(area - inside) <= 1e-6 * inside,
                  "the trimmed mesh covers " + std::to_string(area) + " of the outline's " + std::to_string(inside));
    break;
  }
  }
}

} // namespace

// The plain sweep over every triangle slot, for scale (quadratic: 10k only).
void BM_literalSweep(benchmark::State& state)
{
  TMeshBuilder b;
  loadMerged(cachedInput("random 10k"), b);
  // A placeholder in slot 0 makes the sweep's indices equal the builder's, which start at 1;
  // without it no triangle would compare.
  std::vector<toracle::Pt> pts(1);
  for (int i = 1; i <= b.vertexCount(); ++i)
    pts.push_back({b.vertex(i).x, b.vertex(i).y});
  std::vector<std::array<int, 3>> last;
  for (auto _ : state) {
    last = toracle::sweep(pts, false);
    benchmark::DoNotOptimize(last.size());
  }
  // The sweep misses hull triangles; every one it has is the kernel's.
  b.triangulate(false, false);
  const std::vector<std::array<int, 3>> ours = canonical(b);
  size_t missing = 0;
  // Each triangle is taken by value and rotated like those from canonical, whose sorted list the
  // binary search needs.
  for (std::array<int, 3> t : last) {
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    missing += std::binary_search(ours.begin(), ours.end(), t) ? 0 : 1;
  }
  kvnBenchCheck(state, !last.empty() && missing == 0 && last.size() <= ours.size(),
                std::to_string(missing) + " of the sweep's " + std::to_string(last.size()) +
                  " triangles are not among the kernel's " + std::to_string(ours.size()));
}
BENCHMARK(BM_literalSweep)->Name("literal sweep/random 10k")->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_zAt)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plainLoop)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_step, 0)->Name("removeDegenerateTriangles")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_step, 1)->Name("buildEdges")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_step, 2)->Name("compact")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_step, 3)->Name("trim to a 1000-vertex outline")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // The inputs have to be registered before the run starts; the BENCHMARK lines above have done so
  // before main is entered.
  registerInputs();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%-18s %12s %12s %8s\n", "input", "ours (s)", "CGAL (s)", "ratio");
  // Rows exist only for inputs with at least one side that passed, listed by name. A ratio below 1
  // means the kernel was faster.
  for (const auto& r : table())
    std::printf("%-18s %12.4f %12.4f %8.2f\n", r.first.c_str(), r.second.ours, r.second.cgal,
                r.second.cgal > 0 ? r.second.ours / r.second.cgal : 0.0);
  const auto& t = table();
  // Time of the larger input over that of the smaller, 0 when either is missing. For ten times the
  // points, linear cost gives 10, and n log n gives about 12 from 100k to 1M.
  auto growth = [&](const char* a, const char* b, bool cgal) {
    auto ia = t.find(a), ib = t.find(b);
    if (ia == t.end() || ib == t.end())
      return 0.0;
    const double x = cgal ? ia->second.cgal : ia->second.ours, y = cgal ? ib->second.cgal : ib->second.ours;
    return x > 0 ? y / x : 0.0;
  };
  std::printf("growth random 100k -> 1M: ours %.1f, CGAL %.1f\n", growth("random 100k", "random 1M", false),
              growth("random 100k", "random 1M", true));
  std::printf("growth contours 10k -> 100k: ours %.1f, CGAL %.1f\n", growth("contours 10k", "contours 100k", false),
              growth("contours 10k", "contours 100k", true));
  return 0;
}
