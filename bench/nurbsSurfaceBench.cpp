// The NURBS surface entity against the bare bridge calls it makes, in one run:
// - the display mesh (updateMesh) of 8 x 8 and 40 x 40 patch surfaces against
//   a bare ocShapeAppend2OdMeshLinDef of the same shell at the same deflections,
//   and the isolines that updateMesh adds on its own;
// - set of the same definitions against a bare ocCreateSurface plus
//   ocGetSurfaceDefinition.
#include "kvnDbXNurbs.h"
#include "kvnOCTools.h"

#include "OdDbServicesTestUtils.h"

#include <BRepBuilderAPI_MakeShell.hxx>
#include <TopoDS_Shell.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
  // The entity as a derived class sees it: the mesh can be rebuilt.
  class BenchSurface : public kvnDbXNurbs
  {
  public:
    using kvnDbXNurbs::updateMesh;
  };

  struct Runtime
  {
    Runtime()
    {
      scope.reset(new OdDbRuntimeScope);
      if (!kvnDbXNurbs::desc())
        kvnDbXNurbs::rxInit();
    }
    std::unique_ptr<OdDbRuntimeScope> scope;
  };

  Runtime& runtime()
  {
    static Runtime r;
    return r;
  }

  typedef kvnDbXNurbs::Definition Definition;

  // A rolling mound of patches x patches bicubic patches.
  kvnDbXNurbsPtr mound(int patches, Definition& d)
  {
    runtime();
    kvnDbXNurbsPtr s = kvnDbXNurbs::fromRectAndSize({0, 0, 0}, {100, 100, 0}, patches + 1, patches + 1);
    d = s->definition();
    for (int v = 0; v < d.countV; ++v)
      for (int u = 0; u < d.countU; ++u)
        d.points[unsigned(u + v * d.countU)].z = 5 * std::sin(0.3 * u) * std::cos(0.2 * v);
    s->set(d, true);
    return s;
  }

  OdGeDoubleArray knotArray(const OdGeKnotVector& k)
  {
    OdGeDoubleArray out;
    for (int i = 0; i < k.length(); ++i)
      out.push_back(k[i]);
    return out;
  }

  // The faces and vertices of a mesh, or -1 where it has none.
  std::pair<long long, long long> meshCounts(const OdDbSubDMesh* mesh)
  {
    OdInt32 faces = -1, vertices = -1;
    if (mesh)
    {
      mesh->numOfFaces(faces);
      mesh->numOfVertices(vertices);
    }
    return {faces, vertices};
  }

  // The bare meshing of the surface's shell, as the bare case makes it.
  OdSmartPtr<OdDbSubDMesh> bareMesh(const Definition& d)
  {
    opencascade::handle<Geom_BSplineSurface> bs =
      kvnOCTools::ocCreateSurface(d.degreeU, d.degreeV, d.rationalU, d.rationalV, d.countU, d.countV, kvnDbXNurbs::bridgeOrder(d.points, d.countU, d.countV),
                                  kvnDbXNurbs::bridgeOrder(d.weights, d.countU, d.countV), knotArray(d.knotsU), knotArray(d.knotsV));
    const double deflection = std::max(0.01, d.points.first().distanceTo(d.points.last()) / 1000);
    OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
    BRepBuilderAPI_MakeShell shell(bs, Standard_False);
    kvnOCTools::ocShapeAppend2OdMeshLinDef(shell.Shell(), mesh, 0.2617993877991494, deflection, 0, nullptr);
    return mesh;
  }

  // The entity's mesh is the bare meshing of the same shell.
  void expectBareMesh(benchmark::State& state, const OdDbSubDMesh* mesh, const Definition& d)
  {
    const auto got = meshCounts(mesh);
    const auto bare = meshCounts(bareMesh(d).get());
    if (kvnBenchCheck(state, bare.first > 0 && bare.second > 0, "the bare meshing made no faces"))
    {
      kvnBenchExpect(state, "mesh faces", got.first, bare.first);
      kvnBenchExpect(state, "mesh vertices", got.second, bare.second);
    }
  }

  void BM_NurbsUpdateMesh(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    BenchSurface* surface = static_cast<BenchSurface*>(s.get());
    for (auto _ : state)
    {
      surface->updateMesh();
      benchmark::DoNotOptimize(surface->displayMesh().get());
    }
    expectBareMesh(state, surface->displayMesh().get(), d);
  }

  void BM_BareMesh(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    opencascade::handle<Geom_BSplineSurface> bs =
      kvnOCTools::ocCreateSurface(d.degreeU, d.degreeV, d.rationalU, d.rationalV, d.countU, d.countV, kvnDbXNurbs::bridgeOrder(d.points, d.countU, d.countV),
                                  kvnDbXNurbs::bridgeOrder(d.weights, d.countU, d.countV), knotArray(d.knotsU), knotArray(d.knotsV));
    const double deflection = std::max(0.01, d.points.first().distanceTo(d.points.last()) / 1000);
    std::pair<long long, long long> counts;
    for (auto _ : state)
    {
      OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
      BRepBuilderAPI_MakeShell shell(bs, Standard_False);
      kvnOCTools::ocShapeAppend2OdMeshLinDef(shell.Shell(), mesh, 0.2617993877991494, deflection, 0, nullptr);
      benchmark::DoNotOptimize(mesh.get());
      state.PauseTiming();
      counts = meshCounts(mesh.get());
      state.ResumeTiming();
    }
    // The same figures as the entity's own display mesh of the surface.
    static_cast<BenchSurface*>(s.get())->updateMesh();
    const auto entity = meshCounts(s->displayMesh().get());
    kvnBenchCheck(state, counts.first > 0 && counts.second > 0, "the bare meshing made no faces");
    kvnBenchExpect(state, "bare mesh faces", counts.first, entity.first);
    kvnBenchExpect(state, "bare mesh vertices", counts.second, entity.second);
  }

  // The part of updateMesh the bare meshing does not do: isolines at every distinct knot.
  void BM_NurbsIsolines(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    OdGeDoubleArray us, vs;
    d.knotsU.getDistinctKnots(us);
    d.knotsV.getDistinctKnots(vs);
    unsigned made = 0;
    for (auto _ : state)
    {
      OdArray<OdSmartPtr<OdDbCurve>> curves;
      for (double u : us)
        s->getIsolineAtU(u, curves);
      for (double v : vs)
        s->getIsolineAtV(v, curves);
      benchmark::DoNotOptimize(curves.size());
      made = curves.size();
    }
    // One isoline at each distinct knot, patches + 1 each way.
    kvnBenchExpect(state, "distinct knots", (long long)us.size(), state.range(0) + 1);
    kvnBenchExpect(state, "isolines", made, (long long)(us.size() + vs.size()));
  }

  void BM_NurbsSet(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    OdResult set = eOk;
    for (auto _ : state)
    {
      set = s->set(d, true);
      benchmark::DoNotOptimize(set);
    }
    const Definition back = s->definition();
    kvnBenchCheck(state, set == eOk && back.countU == d.countU && back.countV == d.countV && back.points == d.points,
                  "the surface set is not the definition given");
  }

  void BM_BareSet(benchmark::State& state)
  {
    Definition d;
    mound(int(state.range(0)), d);
    std::vector<int> got;
    for (auto _ : state)
    {
      // The same reordering the entity needs at the bridge.
      opencascade::handle<Geom_BSplineSurface> bs =
        kvnOCTools::ocCreateSurface(d.degreeU, d.degreeV, d.rationalU, d.rationalV, d.countU, d.countV, kvnDbXNurbs::bridgeOrder(d.points, d.countU, d.countV),
                                    kvnDbXNurbs::bridgeOrder(d.weights, d.countU, d.countV), knotArray(d.knotsU), knotArray(d.knotsV));
      int du, dv, nu, nv;
      bool ru, rv;
      OdGePoint3dArray points;
      OdGeDoubleArray weights, ku, kv;
      kvnOCTools::ocGetSurfaceDefinition(bs.get(), du, dv, ru, rv, nu, nv, points, weights, ku, kv);
      benchmark::DoNotOptimize(points.size());
      state.PauseTiming();
      got = {du, dv, nu, nv, int(points.size())};
      state.ResumeTiming();
    }
    const std::vector<int> given = {d.degreeU, d.degreeV, d.countU, d.countV, int(d.points.size())};
    kvnBenchCheck(state, got == given, "the bridge's definition is not the one given");
  }

  void sizes(benchmark::internal::Benchmark* b)
  {
    for (int patches : {8, 40})
      b->Arg(patches);
    b->Unit(benchmark::kMillisecond);
  }
} // namespace

BENCHMARK(BM_NurbsUpdateMesh)->Apply(sizes);
BENCHMARK(BM_BareMesh)->Apply(sizes);
BENCHMARK(BM_NurbsIsolines)->Apply(sizes);
BENCHMARK(BM_NurbsSet)->Apply(sizes);
BENCHMARK(BM_BareSet)->Apply(sizes);
BENCHMARK_MAIN();
