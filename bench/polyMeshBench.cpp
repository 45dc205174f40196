// The polygon mesh's hot loops: building from point, texture and face lists
// with smoothing by creasing angle, and filling the shell data; each beside
// a plain baseline over the same input (hash-merged vertices and edges with
// one Newell normal per face; writing shell arrays of the same size: the
// drawn points, normals and texture coordinates, the face list, the edge
// visibilities, the face markers and materials).
#include "kvnBenchDbRuntime.h"
#include "kvnDbPolyMesh.h"

#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

struct Terrain
{
  OdGePoint3dArray points;
  OdArray<OdGePoint3d> uvqs;
  // Each triangle takes four entries: the count 3, then three zero-based indices that serve points
  // and uvqs alike. The two arrays must therefore stay parallel.
  OdArray<OdInt32> faces;
};

// A wavy grid of 2 * side * side triangles.
const Terrain& terrain(int triangles)
{
  // One grid per requested size, kept until the program ends. Callers fetch it before their timed
  // loop, so making the input is not measured, and the heap-held Terrain stays put while other
  // sizes are added.
  static std::unordered_map<int, std::unique_ptr<Terrain>> made;
  std::unique_ptr<Terrain>& t = made[triangles];
  if (t)
    return *t;
  t.reset(new Terrain);
  // The side is rounded down, so the grid holds slightly fewer triangles than asked: 100000 gives
  // sqrt(50000) = 223.6, side 223 and 2 * 223 * 223 = 99458 triangles.
  const int side = static_cast<int>(std::sqrt(triangles / 2.0));
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
    {
      t->points.append(OdGePoint3d(x, y, std::sin(x * 0.3) * std::cos(y * 0.2)));
      t->uvqs.append(OdGePoint3d(x / double(side), y / double(side), 0));
    }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
    {
      // The corners of one cell, in rows of side + 1 points. With side 223, the cell at x = 0, y =
      // 1 has a = 224, b = 225, c = 448 and d = 449.
      const OdInt32 a = y * (side + 1) + x, b = a + 1, c = a + side + 1, d = c + 1;
      // Both triangles run counterclockwise seen from +z and share the diagonal a-d, which they
      // walk in opposite directions. The grid's edge count and the upward normals depend on this.
      for (OdInt32 v : {3, a, b, d, 3, a, d, c})
        t->faces.append(v);
    }
  return *t;
}

// Runs ahead of createObject on each path that makes a mesh, so it is called many times in one
// process.
void runtime() { kvnBenchDbRuntime<kvnDbPolyMesh>(); }

// The mesh of the wavy grid of that many triangles, built as the program builds it.
kvnDbPolyMeshPtr builtMesh(int triangles)
{
  runtime();
  const Terrain& t = terrain(triangles);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  // The mesh is not added to a database. The angle and arguments are those of BM_BuildV3, so the
  // other benchmarks work on the same mesh that one times.
  mesh->buildV3(t.points, t.faces, 30.0, &t.uvqs);
  return mesh;
}

// The wavy grid's figures: its side, and its vertices, edges and triangles.
struct GridFigures
{
  // Must round exactly as terrain() does, or all the expected counts below are off.
  explicit GridFigures(int triangles) : side(static_cast<long long>(std::sqrt(triangles / 2.0))) {}
  long long side;
  long long vertices() const { return (side + 1) * (side + 1); }
  // Rows and columns give side * (side + 1) edges each and the diagonals side * side. Side 223
  // gives 149633 edges, with 50176 vertices and 99458 triangles; vertices - edges + faces = 1, as
  // for any flat sheet without holes.
  long long edges() const { return 3 * side * side + 2 * side; }
  long long faces() const { return 2 * side * side; }
};

// Called after the timed loop, when state.iterations() is final. The count is the requested one,
// not the grid's rounded one.
void setFaces(benchmark::State& state, int triangles)
{
  state.SetItemsProcessed(state.iterations() * triangles);
  // kIsRate divides the faces by the elapsed seconds and kInvert turns that into seconds per face.
  // For example, 100000 faces in 10 iterations over 0.2 s give 2e-7 s, which is 200 ns.
  state.counters["ns_per_face"] =
    benchmark::Counter(double(triangles) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BuildV3(benchmark::State& state)
{
  runtime();
  const Terrain& t = terrain(static_cast<int>(state.range(0)));
  // Keeps the final pass's mesh alive for the checks below. From the second pass on, the timing
  // includes letting go of the previous mesh.
  kvnDbPolyMeshPtr last;
  for (auto _ : state)
  {
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    benchmark::DoNotOptimize(mesh->buildV3(t.points, t.faces, 30.0, &t.uvqs));
    last = mesh;  // the one before freed here, as it was
  }
  const GridFigures grid(static_cast<int>(state.range(0)));
  kvnBenchExpect(state, "vertices", (long long)last->getVertices().size(), grid.vertices());
  // Holds only if neighbouring triangles share their edges: unshared, 99458 triangles would give
  // 298374 edges instead of 149633.
  kvnBenchExpect(state, "edges", (long long)last->getEdges().size(), grid.edges());
  kvnBenchExpect(state, "faces", (long long)last->getFaces().size(), grid.faces());
  setFaces(state, static_cast<int>(state.range(0)));
}

// Mixes the three coordinates in order, so points with swapped coordinates normally hash apart. It
// works with PointKeyEqual: 0.0 and -0.0 compare equal there, and std::hash gives equal doubles
// the same value.
struct PointKeyHash
{
  std::size_t operator()(const OdGePoint3d& p) const
  {
    std::size_t seed = 0;
    for (double c : {p.x, p.y, p.z})
      seed ^= std::hash<double>()(c) + 0x9e3779b9u + (seed << 6) + (seed >> 2);
    return seed;
  }
};
// Exact comparison without a tolerance: points merge only when all three coordinates are equal.
struct PointKeyEqual
{
  bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};
// Packs both 32-bit ids into one 64-bit key, so different pairs never give the same key. The pair
// (1, 2) becomes 4294967298.
struct PairKeyHash
{
  std::size_t operator()(const std::pair<OdUInt32, OdUInt32>& p) const
  {
    return std::hash<OdUInt64>()((OdUInt64(p.first) << 32) | p.second);
  }
};

void BM_MergeBaseline(benchmark::State& state)
{
  const Terrain& t = terrain(static_cast<int>(state.range(0)));
  std::vector<long long> merged;
  for (auto _ : state)
  {
    // Both maps are made anew in each pass, so their allocation and release are part of the
    // measured time.
    std::unordered_map<OdGePoint3d, OdUInt32, PointKeyHash, PointKeyEqual> vertices;
    std::unordered_map<std::pair<OdUInt32, OdUInt32>, OdUInt32, PairKeyHash> edges;
    vertices.reserve(t.points.size());
    // Four entries a triangle is more than the grid's roughly 1.5 edges a triangle, so the map
    // does not rehash while it fills.
    edges.reserve(t.faces.size());
    std::vector<OdGeVector3d> normals;
    normals.reserve(t.faces.size() / 4);
    const OdInt32* f = t.faces.asArrayPtr();
    // The fixed step of four relies on every face record being a triangle.
    for (unsigned int pos = 0; pos < t.faces.size(); pos += 4)
    {
      OdUInt32 ids[3];
      OdGeVector3d n;
      for (int k = 0; k < 3; ++k)
      {
        const OdGePoint3d& a = t.points[f[pos + 1 + k]];
        const OdGePoint3d& b = t.points[f[pos + 1 + (k + 1) % 3]];
        // Newell's sum over the three sides, the last one wrapping to the first corner. For the
        // flat triangle (0,0), (1,0), (1,1) only the closing side adds to z, giving 1: twice the
        // area, pointing up.
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
        // The size is read before the insertion, so a new point gets the next id from 0 up; a
        // known point keeps its first id.
        ids[k] = vertices.emplace(a, OdUInt32(vertices.size())).first->second;
      }
      for (int k = 0; k < 3; ++k)
      {
        const OdUInt32 u = ids[k], v = ids[(k + 1) % 3];
        // Smaller id first, so an edge walked both ways by its two triangles gives one key.
        edges.emplace(std::make_pair(std::min(u, v), std::max(u, v)), OdUInt32(edges.size()));
      }
      normals.push_back(n.normalize());
    }
    benchmark::DoNotOptimize(normals.data());
    merged = {(long long)vertices.size(), (long long)edges.size(), (long long)normals.size()};
  }
  const GridFigures grid(static_cast<int>(state.range(0)));
  kvnBenchCheck(state, merged == std::vector<long long>{grid.vertices(), grid.edges(), grid.faces()},
                "the merge did not find the grid's vertices, edges and faces");
  setFaces(state, static_cast<int>(state.range(0)));
}

void BM_SetupVisualization(benchmark::State& state)
{
  // The mesh is built outside the timed loop and every pass fills the shell data of this same
  // object.
  kvnDbPolyMeshPtr mesh = builtMesh(static_cast<int>(state.range(0)));
  for (auto _ : state)
    mesh->setupVisualization(1, false, true, false);
  // A marker and a record of three corners a face; every vertex drawn once at least.
  const kvn::polymesh::VisualizationData& v = mesh->getVisData();
  const GridFigures grid(static_cast<int>(state.range(0)));
  kvnBenchExpect(state, "face markers", (long long)v.faceData.selectionMarkers.size(), grid.faces());
  kvnBenchExpect(state, "face list", (long long)v.faceList.size(), 4 * grid.faces());
  kvnBenchCheck(state, (long long)v.vertexList.size() >= grid.vertices(), "vertices are missing from the shell");
  setFaces(state, static_cast<int>(state.range(0)));
}

// The shell arrays a fill writes, and the sizes of those the checks compare.
struct ShellArrays
{
  // The two fills below unpack this struct by position with structured bindings. A member added,
  // removed or moved here must be changed in both of them too.
  OdArray<OdGePoint3d> points, uvs;
  OdArray<OdGeVector3d> normals;
  OdArray<OdInt32> list;
  OdArray<OdUInt8> visibilities;
  OdArray<OdGsMarker> markers;
  OdArray<OdDbStub*> materials;
  // The expected lists in the checks follow this order: points, list, visibilities, markers.
  std::vector<long long> sizes() const
  {
    return {(long long)points.size(), (long long)list.size(), (long long)visibilities.size(), (long long)markers.size()};
  }
};

void BM_ShellArraysBaseline(benchmark::State& state)
{
  kvnDbPolyMeshPtr mesh = builtMesh(static_cast<int>(state.range(0)));
  mesh->setupVisualization(1, false, true, false);
  const kvn::polymesh::VisualizationData& v = mesh->getVisData();
  // The sizes come from a real setupVisualization with the same arguments as the timed one, so the
  // baseline writes as much as that leaves in these arrays.
  const unsigned int nv = v.vertexList.size(), nf = v.faceList.size(), nfaces = v.faceData.selectionMarkers.size();
  std::vector<long long> written;
  for (auto _ : state)
  {
    ShellArrays shell;
    auto& [points, uvs, normals, list, visibilities, markers, materials] = shell;
    points.reserve(nv), uvs.reserve(nv), normals.reserve(nv), list.reserve(nf), markers.reserve(nfaces),
      materials.reserve(nfaces);
    for (unsigned int i = 0; i < nv; ++i)
    {
      points.append(v.vertexList[i]);
      normals.append(OdGeVector3d::kZAxis);
      uvs.append(OdGePoint3d());
    }
    for (unsigned int i = 0; i < nf; ++i)
      list.append(v.faceList[i]);
    for (unsigned int i = 0; i < nfaces * 3; ++i)
      visibilities.append(1);
    for (unsigned int i = 0; i < nfaces; ++i)
    {
      markers.append(i + 1);
      materials.append(nullptr);
    }
    benchmark::DoNotOptimize(list.asArrayPtr());
    written = shell.sizes();
  }
  // The test on nfaces stops an empty mesh from passing with all sizes zero.
  kvnBenchCheck(state, nfaces > 0 && written == std::vector<long long>{nv, nf, 3LL * nfaces, nfaces},
                "the shell arrays are not the mesh's sizes");
  setFaces(state, static_cast<int>(state.range(0)));
}

// What any fill must do at least: read once every record the shell data comes
// from (each edge's visibility, smoothing and faces; each face's loops, edges,
// normal, texture coordinates and material; each vertex's position) and write
// the shell arrays as the baseline does, with nothing worked out between.
void BM_ReadAndWriteFloor(benchmark::State& state)
{
  kvnDbPolyMeshPtr mesh = builtMesh(static_cast<int>(state.range(0)));
  const OdArray<kvn::polymesh::Vertex>& vertices = mesh->getVertices();
  const OdArray<kvn::polymesh::Edge>& edges = mesh->getEdges();
  const OdArray<kvn::polymesh::Face>& faces = mesh->getFaces();
  const unsigned int nv = vertices.size(), ne = edges.size(), nf = faces.size();
  std::vector<long long> written;
  for (auto _ : state)
  {
    // Filled before the faces are read, because the face loop looks visibilities up by edge id.
    std::vector<OdUInt8> edgeVisibility(ne);
    OdUInt32 joins = 0;
    for (unsigned int e = 0; e < ne; ++e)
    {
      const kvn::polymesh::Edge& edge = edges.getPtr()[e];
      edgeVisibility[e] = static_cast<OdUInt8>(edge.visibilityAsGiVisibility());
      // The sum only forces the reads of the smoothing flag and second face id, so wrapping around
      // does no harm. Border edges have one face and add 0.
      joins += edge.hasSmooth() && edge.getFaceIds().size() > 1 ? edge.getFaceIds().getPtr()[1] : 0;
    }
    benchmark::DoNotOptimize(joins);
    ShellArrays shell;
    auto& [points, uvs, normals, list, visibilities, markers, materials] = shell;
    points.reserve(nv), list.reserve(nf * 4), visibilities.reserve(nf * 3), markers.reserve(nf), materials.reserve(nf);
    // Resized rather than reserved: these two are written by vertex id in face order, not
    // appended. The raw pointers below are taken afterwards, since resizing may move the storage.
    uvs.resize(nv), normals.resize(nv);
    OdGePoint3d* uv = uvs.asArrayPtr();
    OdGeVector3d* normal = normals.asArrayPtr();
    for (unsigned int i = 0; i < nv; ++i)
      points.append(vertices.getPtr()[i].getPosition());
    for (unsigned int i = 0; i < nf; ++i)
    {
      const kvn::polymesh::Face& f = faces.getPtr()[i];
      const kvn::polymesh::LoopIds& loop = f.getOuterLoop();
      const kvn::polymesh::LoopIds& loopEdges = f.getOuterLoopEdges();
      const kvn::polymesh::FaceUvqs& faceUvqs = f.getUvqs();
      const unsigned int n = loop.size();
      list.append(static_cast<OdInt32>(n));
      for (unsigned int k = 0; k < n; ++k)
      {
        const kvn::polymesh::Id v = loop.getPtr()[k];
        list.append(static_cast<OdInt32>(v));
        // A corner without a matching loop edge counts as 1, and below, one without texture
        // coordinates gets a default point.
        visibilities.append(k < loopEdges.size() ? edgeVisibility[loopEdges.getPtr()[k]] : OdUInt8(1));
        // An inner grid vertex belongs to six triangles, so it is written six times and the last
        // face's normal stays.
        normal[v] = f.getNormal();
        uv[v] = k < faceUvqs.size() ? faceUvqs.getPtr()[k] : OdGePoint3d();
      }
      markers.append(i + 1);
      materials.append(f.materialId());
    }
    benchmark::DoNotOptimize(list.asArrayPtr());
    written = shell.sizes();
  }
  // The grid's triangles: a count and three corners each.
  const GridFigures grid(static_cast<int>(state.range(0)));
  kvnBenchCheck(state,
                written == std::vector<long long>{grid.vertices(), 4 * grid.faces(), 3 * grid.faces(), grid.faces()},
                "the shell arrays are not the grid's sizes");
  setFaces(state, static_cast<int>(state.range(0)));
}

} // namespace

// The two sizes give sides 223 and 707, so 99458 and 999698 triangles: a tenfold step that shows
// how each cost grows.
BENCHMARK(BM_BuildV3)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupVisualization)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellArraysBaseline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
