// The mesh reduction kit against meshoptimizer's simplifier on the same
// indexed meshes (a wavy open terrain with texture coordinates and a closed
// sphere with a texture seam), at 100,000 and 1,000,000 triangles, to 50 %
// and 10 %: the kit with its default welds and guards, the kit with every
// optional guard and join off, and meshopt_simplify at the same target count
// with the border locked. BM_Error reports the geometric error of each result
// (mean and maximum distance between points sampled on it and the original
// surface, both ways). The weld of the soup runs beside meshoptimizer's exact
// vertex remap, and a whole reduceDbEntities run over a drawing of 20,000
// small meshes beside the sum of the kit's own times on the same meshes.
#include "kvnBenchWavyMesh.h"
#include "kvnDbPolyMesh.h"
#include "kvnMeshDecimator.h"
#include "kvnMeshReduceTestMeshes.h"
#include "kvnMeshReducer.h"

#include "kvnMeshReducerDevice.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubDMesh.h"
#include "OdRxDynamicLinker.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <QString>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One surface in two layouts. The kit reads points, normals, uvs and faces, where each triangle
// takes four entries (3, a, b, c). meshoptimizer and the error measurement read floats (x, y, z
// for each point) and indices (three for each triangle).
struct Mesh
{
  OdGePoint3dArray points;
  OdArray<OdInt32> faces;
  OdArray<OdGeVector3d> normals;  // empty for the terrain
  OdArray<OdGePoint3d> uvs;
  std::vector<float> floats;
  std::vector<unsigned> indices;
  int triangles() const { return int(faces.length() / 4); }
  // Call this once, after points and faces are filled: it appends to floats and indices without
  // clearing them, so a second call would double both.
  void finish()
  {
    for (const OdGePoint3d& p : points)
      floats.insert(floats.end(), {float(p.x), float(p.y), float(p.z)});
    for (unsigned i = 0; i < faces.length(); i += 4)
      indices.insert(indices.end(), {unsigned(faces[i + 1]), unsigned(faces[i + 2]), unsigned(faces[i + 3])});
  }
};

Mesh makeSphere(int triangles)
{
  Mesh m;
  // A grid of rings by segments holds about 2 x rings x segments triangles, which is 4 x rings²
  // here. For 100,000, sqrt(25,000) truncates to 158 rings and 316 segments, or 99,856 by that
  // count. Targets are therefore taken from triangles() and not from the number asked for.
  const int rings = int(std::sqrt(triangles / 4.0)), segments = 2 * rings;
  const TestMesh sphere = testSphere(rings, segments, [](double theta, double phi) {
    return 10.0 * (1.0 + 0.05 * std::sin(5 * phi) * std::sin(3 * theta));
  });
  m.points.assign(sphere.points.begin(), sphere.points.end());
  m.faces = sphere.faces;
  m.normals = sphere.normals;
  m.uvs = sphere.uvs;
  m.finish();
  return m;
}

const Mesh& mesh(int kind, int triangles)
{
  // Every benchmark asking for the same kind and size shares one mesh, built by the first caller
  // ahead of its timed loop. The Mesh lives on the heap and is never erased, so returned
  // references stay valid as the map grows.
  static std::map<std::pair<int, int>, std::unique_ptr<Mesh>> cache;
  std::unique_ptr<Mesh>& m = cache[{kind, triangles}];
  if (!m)
  {
    if (kind == 0)
    {
      m.reset(new Mesh);
      benchWavyGrid(triangles, m->points, m->faces, &m->uvs);
      m->finish();
    }
    else
      m.reset(new Mesh(makeSphere(triangles)));
  }
  return *m;
}

struct Result
{
  OdArray<OdGePoint3d> points;
  OdArray<OdInt32> faces;
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> uvs;
};

// Runs the kit with or without its guards. The arguments are positional, and the call in
// BM_KitOnSmallMeshes passes the same list with named parameters. Lengths are entries of the
// arrays, so the face length is four times the triangle count. The terrain has no normals and
// passes null for them.
bool runKit(const Mesh& m, double percentage, bool guards, Result& r)
{
  // One value serves as the join threshold of vertices, normals and texture coordinates alike; the
  // negative one stands for no joining.
  const double join = guards ? 0.0001 : -1.0;
  return kvnMeshReducer::reduceTrianglesMesh(
    m.points.getPtr(), m.faces.getPtr(), m.normals.isEmpty() ? nullptr : m.normals.getPtr(), m.uvs.getPtr(), r.points,
    r.faces, r.normals, r.uvs, OdInt32(m.points.length()), OdInt32(m.faces.length()), percentage, 0.0, guards, guards,
    0, join, join, join, 0, 1, 25.0, 0.0001, false);
}

// Returns the number of triangles left and leaves their indices in out. These still refer to the
// vertices of m, because the simplifier picks among existing vertices and makes no new ones.
size_t runMeshopt(const Mesh& m, double percentage, std::vector<unsigned>& out)
{
  // The simplifier may write as many indices as it was given before it settles on fewer, so out
  // needs the full input size first and is cut to the result afterwards.
  out.resize(m.indices.size());
  // The simplifier counts indices, hence the factor 3. The target comes from the kit's own
  // function, so both sides aim at the same count. The error limit of 1.0 in the call is loose,
  // which leaves the count as the main stop.
  const size_t target = size_t(kvnMeshReducer::targetTriangleCount(m.triangles(), percentage)) * 3;
  const size_t n = meshopt_simplify(out.data(), m.indices.data(), m.indices.size(), m.floats.data(),
                                    m.points.length(), 12, target, 1.0f, meshopt_SimplifyLockBorder, nullptr);
  out.resize(n);
  return n / 3;
}

void setCounters(benchmark::State& state, int triangles, int target, size_t out)
{
  state.counters["tris_in"] = triangles;
  state.counters["target"] = target;
  state.counters["tris_out"] = double(out);
  // Signed: 10,500 triangles for a target of 10,000 gives +5, and 9,500 gives -5.
  state.counters["off_target_pct"] = 100.0 * (double(out) - target) / target;
}

// After the timed loop: the last reduction is a mesh of triangles over its own
// points, fewer than the input's and within a tenth of the target count.
bool reductionChecked(benchmark::State& state, bool succeeded, size_t triangles, size_t points,
                      const unsigned* indices, size_t indexCount, int input, int target)
{
  // For a target of 10,000 this accepts 9,000 to 11,000 triangles. The index count is compared
  // here because the loop below reads indices only while good holds.
  bool good = succeeded && triangles > 0 && int(triangles) < input &&
              std::fabs(double(triangles) - target) <= 0.1 * target && indexCount == 3 * triangles;
  for (size_t i = 0; good && i < indexCount; ++i)
    good = indices[i] < points;
  if (!good)
    state.SkipWithError(("the reduction gave " + std::to_string(triangles) + " triangles over " +
                         std::to_string(points) + " points for a target of " + std::to_string(target)).c_str());
  return good;
}

// Arguments: mesh kind (0 terrain, 1 sphere), triangles, percentage.
void kitCase(benchmark::State& state, bool guards)
{
  // Fetched before the loop, so building the mesh is not part of the measured time.
  const Mesh& m = mesh(int(state.range(0)), int(state.range(1)));
  Result r;
  bool succeeded = false;
  for (auto _ : state)
    benchmark::DoNotOptimize(succeeded = runKit(m, double(state.range(2)), guards, r));
  const int target = kvnMeshReducer::targetTriangleCount(m.triangles(), double(state.range(2)));
  setCounters(state, m.triangles(), target, r.faces.length() / 4);
  std::vector<unsigned> indices;
  // The length must be a multiple of four before the loop reads three entries past each count;
  // otherwise the loop does not run at all. A face whose count is not 3 ends it and fails the
  // check.
  bool triangles = r.faces.length() % 4 == 0;
  for (unsigned i = 0; triangles && i < r.faces.length(); i += 4)
  {
    triangles = r.faces[i] == 3;
    indices.insert(indices.end(), {unsigned(r.faces[i + 1]), unsigned(r.faces[i + 2]), unsigned(r.faces[i + 3])});
  }
  reductionChecked(state, succeeded && triangles, r.faces.length() / 4, r.points.length(), indices.data(),
                   indices.size(), m.triangles(), target);
}

void BM_KitDefaults(benchmark::State& state) { kitCase(state, true); }
void BM_KitGuardsOff(benchmark::State& state) { kitCase(state, false); }

void BM_Meshopt(benchmark::State& state)
{
  const Mesh& m = mesh(int(state.range(0)), int(state.range(1)));
  std::vector<unsigned> out;
  size_t count = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(count = runMeshopt(m, double(state.range(2)), out));
  const int target = kvnMeshReducer::targetTriangleCount(m.triangles(), double(state.range(2)));
  setCounters(state, m.triangles(), target, count);
  // The simplifier returns a count and no success flag, hence the plain true. The bound for the
  // indices is the input's point count, as the result has no points of its own.
  reductionChecked(state, true, count, m.points.length(), out.data(), out.size(), m.triangles(), target);
}

// Two kinds, two sizes and two percentages make eight cases, the same for the three benchmarks
// below, so their rows can be compared one to one.
void meshArgs(benchmark::internal::Benchmark* b)
{
  for (int kind : {0, 1})
    for (int triangles : {100000, 1000000})
      for (int percentage : {50, 10})
        b->Args({kind, triangles, percentage});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_KitDefaults)->Apply(meshArgs);
BENCHMARK(BM_KitGuardsOff)->Apply(meshArgs);
BENCHMARK(BM_Meshopt)->Apply(meshArgs);

// Triangles in a uniform grid for nearest-surface queries.
class SurfaceIndex
{
public:
  // The index keeps references to p and t and copies neither, so both vectors must outlive it and
  // stay unchanged.
  SurfaceIndex(const std::vector<float>& p, const std::vector<unsigned>& t) : m_p(p), m_t(t)
  {
    for (size_t i = 0; i < p.size(); i += 3)
      for (int k = 0; k < 3; ++k)
      {
        m_lo[k] = std::min(m_lo[k], double(p[i + k]));
        m_hi[k] = std::max(m_hi[k], double(p[i + k]));
      }
    double volume = 1.0;
    for (int k = 0; k < 3; ++k)
      volume *= std::max(1e-9, m_hi[k] - m_lo[k]);
    // The cell edge is twice the cube root of the box volume per triangle: a 10 x 10 x 10 box with
    // 1,000 triangles gives cells of 2. The lower limits keep a flat box or an empty triangle list
    // from giving a zero cell, by which cell() would divide.
    m_cell = std::max(1e-9, std::cbrt(volume / std::max<size_t>(1, t.size() / 3)) * 2.0);
    for (size_t f = 0; f < t.size(); f += 3)
    {
      // A triangle is entered in every cell its bounding box touches, so a query can meet it more
      // than once. That costs time but cannot change a minimum.
      double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
        {
          lo[k] = std::min(lo[k], double(p[3 * t[f + c] + k]));
          hi[k] = std::max(hi[k], double(p[3 * t[f + c] + k]));
        }
      for (long x = cell(lo[0], 0); x <= cell(hi[0], 0); ++x)
        for (long y = cell(lo[1], 1); y <= cell(hi[1], 1); ++y)
          for (long z = cell(lo[2], 2); z <= cell(hi[2], 2); ++z)
            m_cells[key(x, y, z)].push_back(unsigned(f / 3));
    }
  }

  // Distance to the nearest triangle, searching rings of cells outwards.
  double distance(const double* q) const
  {
    // This start value is also what comes back when the 64 rings hold no triangle.
    double best = 1e300;
    const long cx = cell(q[0], 0), cy = cell(q[1], 1), cz = cell(q[2], 2);
    for (long ring = 0; ring < 64; ++ring)
    {
      // The query lies somewhere inside its own cell, so cells of this ring are at least ring - 1
      // cell edges away. With cells of 2 and a best of 1.5, the search ends before ring 2, since
      // nothing there can be nearer than 2. Stopping at the first hit would be wrong: a later ring
      // may hold a closer triangle.
      if (best < (ring - 1) * m_cell)
        break;
      for (long x = cx - ring; x <= cx + ring; ++x)
        for (long y = cy - ring; y <= cy + ring; ++y)
          for (long z = cz - ring; z <= cz + ring; ++z)
          {
            // Visits only the shell of the cube, as its inside was searched by the earlier rings:
            // ring 1 looks at 26 of 27 cells.
            if (std::max({std::labs(x - cx), std::labs(y - cy), std::labs(z - cz)}) != ring)
              continue;
            auto it = m_cells.find(key(x, y, z));
            if (it == m_cells.end())
              continue;
            for (unsigned f : it->second)
              best = std::min(best, pointTriangle(q, f));
          }
    }
    return best;
  }

private:
  // Rounds down and not towards zero, because queries from the other mesh may lie below the box:
  // half a cell below gives -1, where truncation would give 0.
  long cell(double v, int k) const { return long(std::floor((v - m_lo[k]) / m_cell)); }
  // Two cells may share a key. Their triangles then share a list, which only adds candidates: each
  // is still measured by its true distance.
  static long long key(long x, long y, long z) { return (x * 73856093LL) ^ (y * 19349663LL) ^ (z * 83492791LL); }
  double pointTriangle(const double* q, unsigned f) const
  {
    const OdGePoint3d p(q[0], q[1], q[2]);
    OdGePoint3d v[3];
    for (int c = 0; c < 3; ++c)
      v[c].set(m_p[3 * m_t[3 * f + c]], m_p[3 * m_t[3 * f + c] + 1], m_p[3 * m_t[3 * f + c] + 2]);
    // Closest point on a triangle (Ericson, Real-Time Collision Detection 5.1.5).
    const OdGeVector3d ab = v[1] - v[0], ac = v[2] - v[0], ap = p - v[0];
    // The tests go through the regions around the triangle in turn: corners, edges, then the
    // inside. d1 to d6 are the projections on the edges ab and ac of the vectors from each corner
    // to p, and the signs tell the region.
    const double d1 = ab.dotProduct(ap), d2 = ac.dotProduct(ap);
    if (d1 <= 0 && d2 <= 0)
      return p.distanceTo(v[0]);
    const OdGeVector3d bp = p - v[1];
    const double d3 = ab.dotProduct(bp), d4 = ac.dotProduct(bp);
    if (d3 >= 0 && d4 <= d3)
      return p.distanceTo(v[1]);
    // Edge ab. For corners (0,0,0), (1,0,0), (0,1,0) and p = (0.5,-1,0), d1 = 0.5, d2 = -1, d3 =
    // -0.5 and d4 = -1, so vc = -1. The closest point lies at 0.5 / (0.5 + 0.5), halfway along the
    // edge, at distance 1.
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
      return p.distanceTo(v[0] + ab * (d1 / (d1 - d3)));
    const OdGeVector3d cp = p - v[2];
    const double d5 = ab.dotProduct(cp), d6 = ac.dotProduct(cp);
    if (d6 >= 0 && d5 <= d6)
      return p.distanceTo(v[2]);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
      return p.distanceTo(v[0] + ac * (d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
      return p.distanceTo(v[1] + (v[2] - v[1]) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
    // The projection falls inside, and va, vb and vc become weights adding up to 1. On the same
    // triangle p = (0.25,0.25,2) gives va = 0.5, vb = 0.25 and vc = 0.25, hence the point
    // (0.25,0.25,0) and distance 2.
    const double denom = 1.0 / (va + vb + vc);
    return p.distanceTo(v[0] + ab * (vb * denom) + ac * (vc * denom));
  }

  const std::vector<float>& m_p;
  const std::vector<unsigned>& m_t;
  // The box starts inside out, so the first point sets both of its ends.
  double m_lo[3] = {1e300, 1e300, 1e300}, m_hi[3] = {-1e300, -1e300, -1e300};
  double m_cell = 1.0;
  std::unordered_map<long long, std::vector<unsigned>> m_cells;
};

// Mean and maximum of the distances from samples of a (corners and centroids)
// to b, over both directions.
void twoWayError(const std::vector<float>& pa, const std::vector<unsigned>& ta, const std::vector<float>& pb,
                 const std::vector<unsigned>& tb, double& mean, double& maximum)
{
  double sum = 0.0;
  size_t count = 0;
  maximum = 0.0;
  // Takes one sample per triangle, its centroid, and measures it against the other surface. Sum,
  // count and maximum are shared by both directions, so the mean weights triangles equally
  // whatever their area: for 10,000 triangles against 100,000, the finer mesh supplies ten of
  // every eleven samples.
  auto oneWay = [&](const std::vector<float>& p, const std::vector<unsigned>& t, const SurfaceIndex& to) {
    for (size_t f = 0; f < t.size(); f += 3)
    {
      double c[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k)
        c[k] = (double(p[3 * t[f] + k]) + p[3 * t[f + 1] + k] + p[3 * t[f + 2] + k]) / 3.0;
      const double d = to.distance(c);
      sum += d;
      ++count;
      maximum = std::max(maximum, d);
    }
  };
  // Both directions are needed: a reduced mesh that lost a whole part can still lie exactly on the
  // input, and only the input's samples show the gap.
  const SurfaceIndex ia(pa, ta), ib(pb, tb);
  oneWay(pa, ta, ib);
  oneWay(pb, tb, ia);
  mean = count ? sum / double(count) : 0.0;
}

// Arguments: mesh kind, triangles, percentage. Counters: the errors relative
// to the box diagonal, for the kit (defaults, guards off) and meshoptimizer;
// the kit's defaults must not stray further than meshoptimizer.
void BM_Error(benchmark::State& state)
{
  const Mesh& m = mesh(int(state.range(0)), int(state.range(1)));
  const double percentage = double(state.range(2));
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (size_t i = 0; i < m.floats.size(); i += 3)
    for (int k = 0; k < 3; ++k)
    {
      lo[k] = std::min(lo[k], double(m.floats[i + k]));
      hi[k] = std::max(hi[k], double(m.floats[i + k]));
    }
  // Dividing by the box diagonal makes the errors independent of the mesh's size, so terrain and
  // sphere can be read side by side.
  const double diagonal = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                    (hi[2] - lo[2]) * (hi[2] - lo[2]));
  for (auto _ : state)
  {
    // Method 0 is the kit with guards, 1 the kit without them, 2 meshoptimizer. The time reported
    // covers all three reductions and their measurement, so the counters are the result here.
    for (int method = 0; method < 3; ++method)
    {
      std::vector<float> p;
      std::vector<unsigned> t;
      if (method < 2)
      {
        Result r;
        if (!runKit(m, percentage, method == 0, r))
        {
          state.SkipWithError("the kit failed");
          return;
        }
        for (const OdGePoint3d& q : r.points)
          p.insert(p.end(), {float(q.x), float(q.y), float(q.z)});
        for (unsigned i = 0; i < r.faces.length(); i += 4)
          t.insert(t.end(), {unsigned(r.faces[i + 1]), unsigned(r.faces[i + 2]), unsigned(r.faces[i + 3])});
      }
      else
      {
        // The simplified indices refer to the input's vertices, so the whole vertex list goes
        // along, including points no triangle uses any more. Samples come from triangles, so those
        // points add no error.
        p = m.floats;
        runMeshopt(m, percentage, t);
      }
      double mean = 0.0, maximum = 0.0;
      twoWayError(p, t, m.floats, m.indices, mean, maximum);
      const char* names[] = {"kit", "kit_off", "meshopt"};
      state.counters[std::string(names[method]) + "_mean"] = mean / diagonal;
      state.counters[std::string(names[method]) + "_max"] = maximum / diagonal;
      if (t.empty() || !std::isfinite(mean) || !std::isfinite(maximum))
      {
        state.SkipWithError((std::string(names[method]) + " gave no measurable mesh").c_str());
        return;
      }
    }
  }
  // After the loop: the kit with its defaults strays no further from the
  // original than meshoptimizer, on average or at most.
  const double kitMean = state.counters["kit_mean"], kitMax = state.counters["kit_max"];
  const double peerMean = state.counters["meshopt_mean"], peerMax = state.counters["meshopt_max"];
  // Equal errors pass. The figures of the kit without guards are reported but not judged.
  if (kitMean > peerMean || kitMax > peerMax)
    state.SkipWithError(("the kit's error (mean " + std::to_string(kitMean) + ", maximum " + std::to_string(kitMax) +
                         ") is above meshoptimizer's (" + std::to_string(peerMean) + ", " + std::to_string(peerMax) +
                         ")").c_str());
}
BENCHMARK(BM_Error)->Args({0, 100000, 10})->Args({1, 100000, 10})->Args({0, 1000000, 10})->Args({1, 1000000, 10})
  ->Iterations(1)->Unit(benchmark::kMillisecond);

// The triangle soup the reducer's vectorizer collects: three points per triangle.
struct Soup
{
  // Three floats per corner for positions and normals, two for uvs. No corner is shared, so
  // triangles simply counts 0, 1, 2 and so on.
  std::vector<float> positions, normals, uvs;
  std::vector<unsigned> triangles;
};
// Built on the first call and shared by both weld benchmarks, which call it before their timed
// loops.
const Soup& soup()
{
  static Soup s;
  if (s.triangles.empty())
  {
    const Mesh& m = mesh(0, 1000000);
    for (unsigned f = 0; f < m.faces.length(); f += 4)
    {
      const OdGePoint3d& a = m.points[m.faces[f + 1]];
      // Left at its raw length, twice the triangle's area, and given to all three corners.
      const OdGeVector3d n = (m.points[m.faces[f + 2]] - a).crossProduct(m.points[m.faces[f + 3]] - a);
      for (int k = 1; k <= 3; ++k)
      {
        const OdGePoint3d& p = m.points[m.faces[f + k]];
        // The index must be taken before the position is appended: with an empty list the first
        // corner gets 0, after the append it would get 1.
        s.triangles.push_back(unsigned(s.positions.size() / 3));
        s.positions.insert(s.positions.end(), {float(p.x), float(p.y), float(p.z)});
        s.normals.insert(s.normals.end(), {float(n.x), float(n.y), float(n.z)});
        s.uvs.insert(s.uvs.end(), {float(m.uvs[m.faces[f + k]].x), float(m.uvs[m.faces[f + k]].y)});
      }
    }
  }
  return s;
}

// After the timed loop: every corner of the soup maps to one of the welded
// vertices, fewer than the corners and at least the grid's own points.
void weldChecked(benchmark::State& state, size_t welded, const unsigned* remap, size_t remapSize, size_t corners)
{
  // As many vertices as corners would mean that nothing was joined, and fewer than the grid's
  // points that separate points were fused. The mesh comes from the cache, since soup() has
  // already built it.
  bool good = welded >= size_t(mesh(0, 1000000).points.length()) && welded < corners && remapSize == corners;
  for (size_t i = 0; good && i < remapSize; ++i)
    good = remap[i] < welded;
  if (!good)
    state.SkipWithError(("the weld gave " + std::to_string(welded) + " vertices of " + std::to_string(corners) +
                         " corners").c_str());
}

void BM_WeldSoup(benchmark::State& state)
{
  const Soup& s = soup();
  kvn::meshreduce::DecimationInput in;
  in.positions = s.positions.data();
  in.normals = s.normals.data();
  in.uvs = s.uvs.data();
  in.vertexCount = unsigned(s.positions.size() / 3);
  in.triangles = s.triangles.data();
  in.triangleCount = unsigned(s.triangles.size() / 3);
  std::vector<std::uint32_t> remap;
  std::uint32_t count = 0;
  // The first tolerance comes to 0.0014; 25 and 0.0001 are the values runKit passes too.
  for (auto _ : state)
    benchmark::DoNotOptimize(count = kvn::meshreduce::weldVertices(in, 1e-6f * 1400.0f, 25.0f, 0.0001f, remap));
  state.counters["welded"] = count;
  weldChecked(state, count, remap.data(), remap.size(), s.positions.size() / 3);
}
BENCHMARK(BM_WeldSoup)->Unit(benchmark::kMillisecond);

void BM_MeshoptRemapSoup(benchmark::State& state)
{
  const Soup& s = soup();
  // The same vertex as meshoptimizer sees it: position, normal, texture coordinates.
  std::vector<float> interleaved;
  // Eight floats per corner make the 32 bytes given to the remap as the vertex size. A change to
  // this layout must change that size, the offsets below and the arrays of eight as well.
  interleaved.reserve(s.positions.size() / 3 * 8);
  for (size_t v = 0; v < s.positions.size() / 3; ++v)
    interleaved.insert(interleaved.end(), {s.positions[3 * v], s.positions[3 * v + 1], s.positions[3 * v + 2],
                                           s.normals[3 * v], s.normals[3 * v + 1], s.normals[3 * v + 2],
                                           s.uvs[2 * v], s.uvs[2 * v + 1]});
  std::vector<unsigned> remap(s.positions.size() / 3);
  size_t count = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(count = meshopt_generateVertexRemap(remap.data(), s.triangles.data(), s.triangles.size(),
                                                                 interleaved.data(), remap.size(), 32));
  state.counters["welded"] = double(count);
  // An exact remap joins only corners equal in all eight values, and the
  // soup's corners carry their face's normal: the check is against the
  // distinct corners, each remapped vertex standing for corners all equal.
  std::vector<size_t> first(count, SIZE_MAX);
  bool good = remap.size() == s.positions.size() / 3;
  // Remembers the first corner seen for each vertex and compares later ones with it. The range
  // test has to come first, as remap[v] is used as an index into first.
  for (size_t v = 0; good && v < remap.size(); ++v)
  {
    good = remap[v] < count;
    if (!good)
      break;
    size_t& f = first[remap[v]];
    if (f == SIZE_MAX)
      f = v;
    else
      good = std::memcmp(&interleaved[8 * v], &interleaved[8 * f], 8 * sizeof(float)) == 0;
  }
  // A vertex number that no corner maps to would make the count too high.
  for (size_t f : first)
    good = good && f != SIZE_MAX;
  // Compared by their bits, as the remap compares them.
  std::vector<std::array<std::uint32_t, 8>> corners(remap.size());
  // Integers keep the comparison on bits: 0.0 and -0.0 are equal as floats but count as two
  // corners here.
  for (size_t v = 0; v < corners.size(); ++v)
    std::memcpy(corners[v].data(), &interleaved[8 * v], 8 * sizeof(float));
  std::sort(corners.begin(), corners.end());
  const size_t distinct = size_t(std::unique(corners.begin(), corners.end()) - corners.begin());
  // The two checks complete each other: good shows that no unequal corners were joined, and the
  // count that no equal ones were left apart.
  if (!good || count != distinct)
    state.SkipWithError(("the remap gave " + std::to_string(count) + " vertices for " + std::to_string(distinct) +
                         " distinct corners").c_str());
}
BENCHMARK(BM_MeshoptRemapSoup)->Unit(benchmark::kMillisecond);

// A drawing of 20,000 small sub-division meshes (8 by 8 quadrilaterals
// over a wave, 128 triangles each), and the same meshes as the reducer's
// vectorizer collects them (three points per triangle, the face's normal,
// box-mapped coordinates) for the kit alone.
struct Runtime
{
  // Declared before the module so that it is created first and destroyed last; the module pointer
  // is released while the scope still exists.
  std::unique_ptr<OdDbRuntimeScope> scope{new OdDbRuntimeScope};
  OdRxModulePtr graphics;
  Runtime()
  {
    graphics = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
    // A class that already has a descriptor is registered, so this avoids doing it twice.
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    if (!kvnMeshReducerDevice::desc())
      kvnMeshReducerDevice::rxInit();
  }
};
Runtime& runtime()
{
  static Runtime r;
  return r;
}

const int kSmallMeshes = 20000;
const int kSmallSide = 8;

// Appends 81 points and 64 faces. The face indices start at 0, so the arrays must come in empty.
void smallGrid(int index, OdGePoint3dArray& points, OdInt32Array& faces)
{
  // Places 200 meshes in a row, 20 units apart and 8 wide, so neighbours never touch: index 201
  // starts at (20, 20). The index also shifts the wave, which varies the shapes.
  const double x0 = 20.0 * (index % 200), y0 = 20.0 * (index / 200);
  for (int y = 0; y <= kSmallSide; ++y)
    for (int x = 0; x <= kSmallSide; ++x)
      points.append(OdGePoint3d(x0 + x, y0 + y, 0.3 * std::sin(x * 0.7) * std::cos(y * 0.5 + index)));
  // Five entries per face: the count 4, then the corners in turn around the cell. With 9 points in
  // a row, the first cell gives 4, 0, 1, 10, 9.
  for (int y = 0; y < kSmallSide; ++y)
    for (int x = 0; x < kSmallSide; ++x)
      for (OdInt32 v : {4, y * (kSmallSide + 1) + x, y * (kSmallSide + 1) + x + 1,
                        (y + 1) * (kSmallSide + 1) + x + 1, (y + 1) * (kSmallSide + 1) + x})
        faces.append(v);
}

OdDbDatabasePtr smallMeshDrawing()
{
  OdDbDatabasePtr pDb = runtime().scope->services().createDatabase(true, OdDb::kMetric);
  // Model space stays open for writing only until this function returns, so it is closed again
  // before the reduction opens the drawing.
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < kSmallMeshes; ++i)
  {
    OdGePoint3dArray points;
    OdInt32Array faces;
    smallGrid(i, points, faces);
    OdDbSubDMeshPtr pMesh = OdDbSubDMesh::createObject();
    pMesh->setDatabaseDefaults(pDb);
    pMesh->setSubDMesh(points, faces, 0);
    pSpace->appendOdDbEntity(pMesh);
  }
  return pDb;
}

void BM_ReduceDbEntities(benchmark::State& state)
{
  runtime();
  int replaced = 0;
  for (auto _ : state)
  {
    // The reduction changes the drawing, so each round needs a new one, built while the clock is
    // stopped.
    state.PauseTiming();
    OdDbDatabasePtr pDb = smallMeshDrawing();
    OdArray<OdDbObjectId> ids;
    // Passes the one id of the model space block, not the ids of the 20,000 meshes.
    ids.append(pDb->getModelSpaceId());
    QString report;
    state.ResumeTiming();
    kvnMeshReducer::reduceDbEntities(ids, MeshReductionParams(), report);
    state.PauseTiming();
    // Reads the number after the last tab of the report's second line. Text that is no number
    // gives 0, so a change to the report's layout shows up below as a failed run.
    replaced = report.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char('\t'), -1).toInt();
    // Dropped with the clock stopped, to keep freeing the drawing out of the time.
    pDb.release();
    state.ResumeTiming();
  }
  state.counters["replaced"] = replaced;
  if (replaced != kSmallMeshes)
    state.SkipWithError(("the reduction replaced " + std::to_string(replaced) + " of the meshes").c_str());
}
BENCHMARK(BM_ReduceDbEntities)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_KitOnSmallMeshes(benchmark::State& state)
{
  // Kept between calls, so the preparation runs once and outside the timed loop.
  static std::vector<MeshBucket> buckets;
  if (buckets.empty())
  {
    runtime();
    for (int i = 0; i < kSmallMeshes; ++i)
    {
      OdGePoint3dArray points;
      OdInt32Array faces;
      smallGrid(i, points, faces);
      MeshBucket b;
      for (unsigned f = 0; f < faces.length(); f += 5)
      {
        const OdGePoint3d q[4] = {points[faces[f + 1]], points[faces[f + 2]], points[faces[f + 3]],
                                  points[faces[f + 4]]};
        // The diagonals give one normal for the whole quadrilateral, shared by both halves even
        // where the wave bends it. For a flat unit cell, (1,1,0) x (-1,1,0) points straight up.
        const OdGeVector3d n = (q[2] - q[0]).crossProduct(q[3] - q[1]).normal();
        static const int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const int* tri : halves)
        {
          // The points so far are the index of the next triangle's first corner: 0, then 3, up to
          // 381 for the 128th triangle. It must be read before the corners are appended.
          const OdInt32 a = OdInt32(b.points.length());
          for (OdInt32 v : {3, a, a + 1, a + 2})
            b.faceList.append(v);
          for (int k = 0; k < 3; ++k)
          {
            b.points.append(q[tri[k]]);
            b.normals.append(n);
            b.mappingCoords.append(kvnMeshReducer::boxMapping(q[tri[k]], n));
          }
        }
      }
      buckets.push_back(b);
    }
  }
  // The same default parameters as in BM_ReduceDbEntities, so the difference between the two times
  // is the work done around the kit.
  const MeshReductionParams p;
  int reduced = 0;
  for (auto _ : state)
  {
    // Reset each round; otherwise two rounds would add up to 40,000 and fail the check after the
    // loop.
    reduced = 0;
    for (const MeshBucket& b : buckets)
    {
      MeshBucket out;
      const bool done = kvnMeshReducer::reduceTrianglesMesh(
        b.points.getPtr(), b.faceList.getPtr(), b.normals.getPtr(), b.mappingCoords.getPtr(), out.points,
        out.faceList, out.normals, out.mappingCoords, OdInt32(b.points.length()), OdInt32(b.faceList.length()),
        p.simplificationQualityPercentage, p.simplificationTolerance, p.lockBoundaries, p.preventUVFoldovers,
        p.preventXYFoldovers, p.joinVerticesThreshold, p.joinNormalsThreshold, p.joinUVsThreshold,
        p.eliminateTJuntions, p.joinVerticesBasedOnBB, p.normalDivergenceDeg, p.uvDistance, false);
      benchmark::DoNotOptimize(done);
      // Success alone is not enough: the output must also have faces, and fewer entries than the
      // input's 512.
      if (done && !out.faceList.isEmpty() && out.faceList.length() < b.faceList.length())
        ++reduced;
    }
  }
  // Every small mesh came out smaller than it went in.
  if (reduced != kSmallMeshes)
    state.SkipWithError(("the kit reduced " + std::to_string(reduced) + " of the meshes").c_str());
}
BENCHMARK(BM_KitOnSmallMeshes)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
