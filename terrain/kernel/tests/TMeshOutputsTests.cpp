// Boundary loops, contour lines and cut and fill, with the indexed chaining
// checked against plain repeated scans on random meshes.
#include "TMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <random>
#include <vector>

namespace {

// An n x n grid of unit cells from (x0, y0), two triangles a cell, cells for which skip
// answers true left out; heights from z.
void gridMesh(TMeshBuilder& mesh, int n, double x0, double y0, const std::function<double(double, double)>& z,
              const std::function<bool(int, int)>& skip = nullptr)
{
  const T_SINT32 base = mesh.vertexCount();
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      mesh.addVertex(x0 + i, y0 + j, z(x0 + i, y0 + j));
  // Vertex numbers start at 1 and run row by row after those already present, so several grids can
  // share a mesh. With n = 2 and base 0, id(1, 2) is 1 + 2 * 3 + 1 = 8.
  auto id = [&](int i, int j) { return base + 1 + j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (skip && skip(i, j))
        continue;
      TMeshTriangle t;
      // Both triangles of a cell run clockwise and cross the shared diagonal in opposite
      // directions.
      t.a = id(i, j), t.b = id(i, j + 1), t.c = id(i + 1, j + 1);
      mesh.appendTriangle(t);
      t.a = id(i, j), t.b = id(i + 1, j + 1), t.c = id(i + 1, j);
      mesh.appendTriangle(t);
    }
}

// A pyramid of eight triangles over [0, 10]^2: the rim at z0, the apex at z1.
void pyramid(TMeshBuilder& mesh, double z0, double z1)
{
  const double rim[8][2] = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
  // The apex goes in first and becomes vertex 1, the rim 2 to 9. The fixed numbers below therefore
  // need an empty mesh.
  const T_SINT32 apex = mesh.addVertex(5, 5, z1);
  for (const auto& p : rim)
    mesh.addVertex(p[0], p[1], z0);
  for (int k = 0; k < 8; ++k) {
    TMeshTriangle t;
    // The remainder closes the ring: for k = 7, b is 2 + 8 % 8 = 2, the first rim vertex.
    t.a = apex, t.b = 2 + (k + 1) % 8, t.c = 2 + k;
    mesh.appendTriangle(t);
  }
}

// Flattens a manager into plain lists that can be compared at once, including the order of the
// lines and of their vertices. The closed and major states are added as negative numbers, which do
// not collide with the positive keys used here.
std::vector<std::vector<T_SINT64>> keysOf(const TPolylineManager& m)
{
  std::vector<std::vector<T_SINT64>> out;
  for (TPolyline* p = m.first(); p; p = m.next(p)) {
    out.emplace_back();
    for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v))
      out.back().push_back(v->key());
    out.back().push_back(p->isClosed() ? -1 : -2);
    out.back().push_back(p->isMajor() ? -3 : -4);
  }
  return out;
}

// The boundary loops as the plain scan makes them: from each chain's last
// edge, the first remaining edge in list order that shares a vertex.
void referenceBoundary(const TMeshBuilder& mesh, TPolylineManager& manager)
{
  manager.clear();
  std::list<std::pair<T_SINT32, T_SINT32>> edges;
  // An edge used by a single triangle lies on the boundary. The smaller vertex number goes first,
  // so direction plays no part in the chaining.
  for (T_SINT32 e = 1; e <= mesh.edgeCount(); ++e)
    if (mesh.edge(e).useCount == 1)
      edges.emplace_back(std::min(mesh.edge(e).a, mesh.edge(e).b), std::max(mesh.edge(e).a, mesh.edge(e).b));
  double largest = 0.0;
  while (!edges.empty()) {
    std::vector<std::pair<T_SINT32, T_SINT32>> chain{edges.front()};
    edges.pop_front();
    for (bool moved = true; moved;) {
      moved = false;
      for (auto it = edges.begin(); it != edges.end(); ++it) {
        const auto& l = chain.back();
        if (it->first == l.first || it->first == l.second || it->second == l.first || it->second == l.second) {
          chain.push_back(*it);
          edges.erase(it);
          moved = true;
          // Each step searches again from the front, which makes list order decide where several
          // edges meet. Leaving the loop is also needed because push_back may move the chain's
          // storage, and l refers into it.
          break;
        }
      }
    }
    // One or two edges cannot enclose an area.
    if (chain.size() <= 2)
      continue;
    // Expects two edges with a common vertex: if p.first is not in q, p.second is taken without a
    // check. For (2, 5) and (5, 9) the answer is 5.
    auto shared = [](const std::pair<T_SINT32, T_SINT32>& p, const std::pair<T_SINT32, T_SINT32>& q) {
      return p.first == q.first || p.first == q.second ? p.first : p.second;
    };
    TPolyline* pl = new TPolyline;
    const T_SINT32 s = shared(chain[0], chain[1]);
    // Starts at the end of the first edge that the second does not touch, then adds each joint.
    // Edges (1,2), (2,3), (1,3) give 1, 2, 3: as many vertices as edges.
    std::vector<T_SINT32> ids{chain[0].first == s ? chain[0].second : chain[0].first};
    for (size_t k = 0; k + 1 < chain.size(); ++k)
      ids.push_back(shared(chain[k], chain[k + 1]));
    for (T_SINT32 v : ids) {
      const TMeshVertex& p = mesh.vertex(v);
      pl->appendVertex(OdGePoint3d(p.x, p.y, p.z), v, 0.0);
    }
    pl->setClosed(true);
    pl->removeShortSegments(false, 0.001);
    // Measured after the short segments are gone. A loop larger than all before it goes to the
    // front, so the largest ends up first.
    if (pl->area() > largest) {
      largest = pl->area();
      manager.pushFront(pl);
    } else {
      manager.pushBack(pl);
    }
  }
}

// The chaining of one level's segments by passes over the remaining list.
void referenceChain(std::list<TMessyEdge*>& edges, bool major, TPolylineManager& manager)
{
  // Takes over the segments: each is deleted once its points are in a line, and the list is empty
  // on return.
  while (!edges.empty()) {
    TMessyEdge* first = edges.front();
    edges.pop_front();
    TPolyline* p = manager.addNew();
    p->setMajor(major);
    p->appendVertex(first->pointA(), first->keyA(), 0.0);
    p->appendVertex(first->pointB(), first->keyB(), 0.0);
    delete first;
    // A joined segment gives the line a new end that may fit a segment already passed over, so the
    // passes repeat until one joins nothing.
    for (bool joined = true; joined;) {
      joined = false;
      for (auto it = edges.begin(); it != edges.end();) {
        if (p->joinMessyEdge(**it)) {
          delete *it;
          it = edges.erase(it);
          joined = true;
        } else {
          ++it;
        }
      }
    }
    p->closeIfEndsMeet();
  }
}

// Contours with each level's segments taken from the indexed result's own
// polylines would restate the code; instead the reference cuts each level
// over every triangle, the plain way.
void referenceContours(const TMeshBuilder& mesh, double interval, int minorPerMajor, TPolylineManager& manager)
{
  manager.clear();
  double zmin = 0, zmax = 0;
  mesh.zRange(zmin, zmax);
  int counter = 0;
  // Levels are whole multiples of the interval, computed afresh each time so that rounding does
  // not build up. A lowest height of -1.5 with interval 1 starts at floor(-1.5) + 1 = -1. A level
  // equal to the lowest or highest height is left out.
  for (double k = std::floor(zmin / interval) + 1; k * interval < zmax; k += 1.0) {
    // Rounding in the division can put the first multiple at or below the lowest height.
    if (k * interval <= zmin)
      continue;
    const double level = k * interval;
    std::list<TMessyEdge*> edges;
    for (T_SINT32 t = 1; t <= mesh.triangleCount(); ++t) {
      const T_SINT32 id[3] = {mesh.triangle(t).a, mesh.triangle(t).b, mesh.triangle(t).c};
      const TMeshVertex* v[3] = {&mesh.vertex(id[0]), &mesh.vertex(id[1]), &mesh.vertex(id[2])};
      auto eq = [](double a, double b) { return std::fabs(a - b) < 1e-5; };
      if (eq(v[0]->z, v[1]->z) && eq(v[1]->z, v[2]->z) && eq(v[2]->z, v[0]->z))
        continue;
      auto pt = [&](int i) { return OdGePoint3d(v[i]->x, v[i]->y, v[i]->z); };
      std::vector<std::pair<OdGePoint3d, T_SINT64>> pts;
      // A side lying on the level is taken whole, before any crossings are looked for.
      for (int i = 0; i < 3 && pts.empty(); ++i)
        if (eq(v[i]->z, level) && eq(v[(i + 1) % 3]->z, level))
          pts = {{pt(i), id[i]}, {pt((i + 1) % 3), id[(i + 1) % 3]}};
      if (pts.empty()) {
        for (int i = 0; i < 3; ++i) {
          const int s = i, e = (i + 1) % 3;
          std::pair<OdGePoint3d, T_SINT64> q;
          if (eq(v[s]->z, level))
            q = {pt(s), id[s]};
          else if (eq(v[e]->z, level))
            q = {pt(e), id[e]};
          else if (std::fabs(v[e]->z - v[s]->z) > 1e-5 && std::min(v[s]->z, v[e]->z) < level &&
                   level < std::max(v[s]->z, v[e]->z)) {
            // The share of the way from s to e: heights 1 and 3 with level 2 give 0.5. The point's
            // z is set to the level itself, free of rounding.
            const double f = (level - v[s]->z) / (v[e]->z - v[s]->z);
            // The larger vertex number fills the upper 32 bits, so the two triangles at an edge
            // form the same key whichever way they run along it.
            const T_SINT64 lo = std::min(id[s], id[e]), hi = std::max(id[s], id[e]);
            q = {OdGePoint3d(v[s]->x + (v[e]->x - v[s]->x) * f, v[s]->y + (v[e]->y - v[s]->y) * f, level),
                 (hi << 32) | lo};
          } else
            continue;
          // A corner on the level is reported by both sides that meet there; the key keeps it from
          // being counted twice.
          bool seen = false;
          for (const auto& r : pts)
            seen = seen || r.second == q.second;
          if (!seen)
            pts.push_back(q);
        }
      }
      if (pts.empty())
        continue;
      // The triangle touches the level with one corner only. The point is doubled, as a segment
      // needs two ends.
      if (pts.size() == 1)
        pts.push_back(pts[0]);
      TMessyEdge* m = new TMessyEdge;
      m->setA(pts[0].first, pts[0].second);
      m->setB(pts[1].first, pts[1].second);
      edges.push_back(m);
    }
    // Counts the minor levels since the last major one. With minorPerMajor 4, levels 5, 10 and 15
    // are major; with 0, all of them are.
    const bool major = counter == minorPerMajor;
    counter = major ? 0 : counter + 1;
    referenceChain(edges, major, manager);
  }
}

// The mesh's contours into lines, checked against the reference; their count.
T_SINT32 contoursAsTheReference(const TMeshBuilder& mesh, double interval, int minorPerMajor, TPolylineManager& lines)
{
  TPolylineManager reference;
  const T_SINT32 n = mesh.contours(interval, minorPerMajor, lines);
  referenceContours(mesh, interval, minorPerMajor, reference);
  EXPECT_EQ(keysOf(lines), keysOf(reference));
  return n;
}

// Random points triangulated, some triangles taken out for holes and islands.
void randomMesh(TMeshBuilder& mesh, unsigned seed, int points, double removeShare, bool integerHeights)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> c(0.0, 50.0);
  for (int i = 0; i < points; ++i) {
    const double x = c(rng), y = c(rng);
    // Rounded heights are whole numbers from 0 to 10, so contour levels run through vertices; the
    // smooth surface mostly gives crossings inside edges.
    const double z = integerHeights ? std::round(x / 5.0) : 3.0 * std::sin(x / 7.0) + 2.0 * std::cos(y / 5.0);
    mesh.addVertex(x, y, z);
  }
  ASSERT_TRUE(mesh.triangulate(false, false)) << mesh.lastError();
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Counts down, so the triangles still to be visited have lower numbers than those already
  // removed.
  for (T_SINT32 k = mesh.triangleCount(); k >= 1; --k)
    if (u(rng) < removeShare)
      mesh.removeTriangle(k);
  // Built after the removals, so the use counts describe the triangles that remain.
  mesh.buildEdges();
}

} // namespace

TEST(TMeshBoundary, OneHoleGivesTheOuterLoopFirstThenTheHole)
{
  TMeshBuilder mesh;
  gridMesh(mesh, 6, 0, 0, [](double, double) { return 1.0; }, [](int i, int j) { return i >= 2 && i <= 3 && j >= 2 && j <= 3; });
  mesh.buildEdges();
  TPolylineManager loops;
  mesh.extractBoundaryPolylines(loops);
  ASSERT_EQ(loops.count(), 2);
  EXPECT_TRUE(loops.first()->isClosed());
  EXPECT_TRUE(loops.last()->isClosed());
  // The 6 x 6 outline has area 36 and 24 unit edges, the 2 x 2 hole area 4 and 8 edges. Vertices
  // along straight sides are kept.
  EXPECT_DOUBLE_EQ(loops.first()->area(), 36.0);
  EXPECT_DOUBLE_EQ(loops.last()->area(), 4.0);
  EXPECT_EQ(loops.first()->vertexCount(), 24);
  EXPECT_EQ(loops.last()->vertexCount(), 8);
}

TEST(TMeshBoundary, SeparatePiecesShortSegmentsAndShortChains)
{
  TMeshBuilder mesh;
  gridMesh(mesh, 2, 0, 0, [](double, double) { return 0.0; });
  gridMesh(mesh, 4, 10, 0, [](double, double) { return 0.0; });
  // A sliver on the small piece's bottom side whose new vertex lies 0.0005 from a corner.
  const T_SINT32 near = mesh.addVertex(2.0005, -0.0001, 0.0);
  TMeshTriangle t;
  // Vertices 2 and 3 are (1, 0) and (2, 0). Their edge now has two triangles and leaves the
  // boundary, which detours through the new vertex and has 9 vertices until the 0.001 limit
  // removes one.
  t.a = 2, t.b = 3, t.c = near;
  mesh.appendTriangle(t);
  mesh.buildEdges();
  // Two extra boundary edges that chain only to each other: dropped.
  const T_SINT32 p = mesh.addVertex(30, 0, 0), q = mesh.addVertex(31, 0, 0), r = mesh.addVertex(31, 1, 0);
  mesh.appendEdge(p, q);
  mesh.appendEdge(q, r);
  // The two appended edges are the last in the list and belong to no triangle, so the use count
  // that marks a boundary edge is set by hand.
  for (T_SINT32 e = mesh.edgeCount() - 1; e <= mesh.edgeCount(); ++e)
    const_cast<TMeshEdge&>(mesh.edge(e)).useCount = 1;

  TPolylineManager loops, reference;
  mesh.boundaryPolylines(loops);
  ASSERT_EQ(loops.count(), 2);
  // The larger piece comes first although it was added second.
  EXPECT_DOUBLE_EQ(loops.first()->area(), 16.0);
  // The small piece: 8 rim vertices, the sliver's close vertex removed as a short segment.
  EXPECT_EQ(loops.last()->vertexCount(), 8);
  referenceBoundary(mesh, reference);
  EXPECT_EQ(keysOf(loops), keysOf(reference));
}

TEST(TMeshBoundary, IndexedChainingEqualsThePlainScanOnRandomMeshes)
{
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    TMeshBuilder mesh;
    // The share removed is 0, 0.08, 0.16 or 0.24, so every fourth seed keeps its mesh whole.
    randomMesh(mesh, seed, 300, 0.08 * (seed % 4), false);
    TPolylineManager loops, reference;
    mesh.boundaryPolylines(loops);
    referenceBoundary(mesh, reference);
    EXPECT_GE(loops.count(), 1);
    EXPECT_EQ(keysOf(loops), keysOf(reference));
  }
}

TEST(TMeshContours, PyramidLevelsAtPositiveAndNegativeHeights)
{
  struct Case { double z0, z1; std::vector<double> levels; };
  // The cases cover levels above, below and at zero. In the last one the rim at 0 and the apex at
  // 3 are themselves levels and give no line.
  const Case cases[] = {{0.5, 4.5, {1, 2, 3, 4}}, {-9.5, -5.5, {-9, -8, -7, -6}}, {-1.5, 1.5, {-1, 0, 1}},
                        {0.0, 3.0, {1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z0);
    TMeshBuilder mesh;
    pyramid(mesh, c.z0, c.z1);
    TPolylineManager lines;
    ASSERT_EQ(mesh.contours(1.0, 4, lines), static_cast<T_SINT32>(c.levels.size()));
    size_t i = 0;
    for (TPolyline* p = lines.first(); p; p = lines.next(p), ++i) {
      EXPECT_TRUE(p->isClosed());
      // Each level cuts the eight edges from the apex to the rim once.
      EXPECT_EQ(p->vertexCount(), 8);
      for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v))
        EXPECT_DOUBLE_EQ(v->z(), c.levels[i]);
    }
  }
}

TEST(TMeshContours, MajorLevelsEveryMinorPerMajorPlusOne)
{
  TMeshBuilder mesh;
  pyramid(mesh, 0.5, 15.5);
  TPolylineManager lines;
  ASSERT_EQ(mesh.contours(1.0, 4, lines), 15);
  std::vector<int> majors;
  // Each level of a pyramid gives one line, from the lowest up, so the position in the list is the
  // level: 1 to 15.
  int level = 1;
  for (TPolyline* p = lines.first(); p; p = lines.next(p), ++level)
    if (p->isMajor())
      majors.push_back(level);
  EXPECT_EQ(majors, (std::vector<int>{5, 10, 15}));
}

TEST(TMeshContours, VertexOnALevelAndATriangleInALevel)
{
  // Heights on whole numbers: every level passes through vertices and along edges.
  TMeshBuilder mesh;
  gridMesh(mesh, 6, 0, 0, [](double x, double) { return x; });
  TPolylineManager lines, reference;
  ASSERT_GT(mesh.contours(1.0, 0, lines), 0);
  for (TPolyline* p = lines.first(); p; p = lines.next(p)) {
    EXPECT_TRUE(p->isMajor());
    // Height equals x on this mesh, so each contour is the straight line x = level.
    for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v))
      EXPECT_DOUBLE_EQ(v->x(), v->z());
  }
  referenceContours(mesh, 1.0, 0, reference);
  EXPECT_EQ(keysOf(lines), keysOf(reference));

  // A plateau at level 2 between slopes: its flat triangles give nothing, its rims the line.
  TMeshBuilder plateau;
  gridMesh(plateau, 6, 0, 0, [](double x, double) { return x <= 2 ? x : x <= 4 ? 2.0 : x - 2; });
  // The manager still holds the first mesh's lines; they must be replaced for the comparison to
  // hold.
  plateau.contours(1.0, 0, lines);
  referenceContours(plateau, 1.0, 0, reference);
  EXPECT_EQ(keysOf(lines), keysOf(reference));
  int onLevel = 0;
  for (TPolyline* p = lines.first(); p; p = lines.next(p))
    for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v))
      if (v->z() == 2.0) {
        ++onLevel;
        // The vertices at x = 3 also have height 2 but lie only in flat triangles, so the line may
        // pass only the plateau's two rims.
        EXPECT_TRUE(v->x() == 2.0 || v->x() == 4.0) << v->x();
      }
  // Without this the check above would also pass if no vertex lay on the level.
  EXPECT_GT(onLevel, 0);
}

TEST(TMeshContours, IndexedChainingEqualsThePlainPassesOnRandomMeshes)
{
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    TMeshBuilder mesh;
    // Even seeds get whole heights, so every second level of the 0.5 interval falls on vertex
    // heights.
    randomMesh(mesh, seed, 400, 0.05 * (seed % 3), seed % 2 == 0);
    TPolylineManager lines;
    EXPECT_GT(contoursAsTheReference(mesh, 0.5, 3, lines), 0);
  }
}

TEST(TMeshContours, ALargeMeshCutInRunsEqualsThePlainPasses)
{
  // Enough triangles for the runs on several threads; heights on quarters, so
  // that levels pass through vertices and along edges, also where runs meet.
  TMeshBuilder mesh;
  gridMesh(mesh, 240, 0, 0, [](double x, double y) {
    return std::round(4.0 * (3.0 * std::sin(x / 17.0) * std::cos(y / 23.0) + 0.02 * x)) / 4.0;
  });
  // The grid has 240 * 240 * 2 = 115200 triangles. The interval 1.5 is a multiple of a quarter, so
  // levels can match vertex heights exactly.
  ASSERT_GE(mesh.triangleCount(), 100000);
  TPolylineManager lines;
  EXPECT_GT(contoursAsTheReference(mesh, 1.5, 1, lines), 10);
}

TEST(TMeshCutFill, AgainstItselfARaisedCopyAndRegions)
{
  // The surfaces are parallel planes, so the height difference is the same at each sample and the
  // volume is samples * difference * cell area.
  auto flat = [](double dz) { return [dz](double x, double y) { return 0.1 * x + 0.05 * y + dz; }; };
  TMeshBuilder here, same, raised;
  gridMesh(here, 10, 0, 0, flat(0.0));
  gridMesh(same, 10, 0, 0, flat(0.0));
  // Spans -1 to 11 and so covers the first mesh with a margin; no sample of that one misses it.
  gridMesh(raised, 12, -1, -1, flat(2.0));
  // Nonzero at the start, so the zeros below must have been written by the call.
  double neg = 1, pos = 1;
  ASSERT_TRUE(here.cutFillVolume(&same, 1.0, neg, pos));
  EXPECT_EQ(pos, 0.0);
  EXPECT_EQ(neg, 0.0);

  // Every sample of the 10 x 10 square is on both meshes: 121 samples of 2 m.
  ASSERT_TRUE(here.cutFillVolume(&raised, 1.0, neg, pos));
  EXPECT_NEAR(pos, 242.0, 1e-9);
  EXPECT_EQ(neg, 0.0);
  // With the roles swapped the other surface lies lower, and the whole volume moves to the
  // negative side.
  ASSERT_TRUE(raised.cutFillVolume(&here, 0.5, neg, pos));
  EXPECT_EQ(pos, 0.0);
  EXPECT_LT(neg, 0.0);

  TPolyline region;
  for (auto xy : {std::make_pair(2.5, 2.5), std::make_pair(7.5, 2.5), std::make_pair(7.5, 7.5),
                  std::make_pair(2.5, 7.5)})
    region.appendPoint(OdGePoint3d(xy.first, xy.second, 0));
  ASSERT_TRUE(here.cutFillVolume(&raised, 1.0, neg, pos, &region)); // open: every sample
  EXPECT_NEAR(pos, 242.0, 1e-9);
  region.setClosed(true);
  ASSERT_TRUE(here.cutFillVolume(&raised, 1.0, neg, pos, &region)); // 5 x 5 samples inside
  // The samples at 3 to 7 on each axis lie inside, none on the region's edge: 25 * 2 = 50.
  EXPECT_NEAR(pos, 50.0, 1e-9);
  // A region corner on the grid's first row and column still counts the samples inside it.
  TPolyline corner;
  for (auto xy : {std::make_pair(0.5, 0.5), std::make_pair(3.5, 0.5), std::make_pair(3.5, 3.5),
                  std::make_pair(0.5, 3.5)})
    corner.appendPoint(OdGePoint3d(xy.first, xy.second, 0));
  corner.setClosed(true);
  ASSERT_TRUE(here.cutFillVolume(&raised, 1.0, neg, pos, &corner));
  // Samples 1, 2 and 3 on each axis: 9 * 2 = 18.
  EXPECT_NEAR(pos, 18.0, 1e-9);
}

TEST(TMeshCutFill, BadNumbersAreRefused)
{
  TMeshBuilder mesh, other;
  gridMesh(mesh, 10, 0, 0, [](double x, double) { return x; });
  gridMesh(other, 10, 0, 0, [](double, double) { return 1.0; });
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  double neg = 5, pos = 5;
  EXPECT_FALSE(mesh.cutFillVolume(nullptr, 1.0, neg, pos));
  // The sums held 5 each; a refused call must reset them as well.
  EXPECT_EQ(neg + pos, 0.0);
  // A cell of 1e-4 on a 10 x 10 mesh would mean about ten billion samples, so it is refused like
  // the invalid sizes.
  for (double cell : {0.0, -1.0, nan, inf, 1e-4}) {
    SCOPED_TRACE(cell);
    EXPECT_FALSE(mesh.cutFillVolume(&other, cell, neg, pos));
  }
  TPolylineManager lines;
  // Heights run from 0 to 10, so an interval of 1e-9 would ask for about ten billion levels.
  for (double interval : {0.0, -1.0, nan, inf, 1e-9}) {
    SCOPED_TRACE(interval);
    EXPECT_EQ(mesh.contours(interval, 4, lines), 0);
    EXPECT_EQ(lines.count(), 0);
  }
}
