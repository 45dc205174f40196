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
  }

  void BM_BareMesh(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    opencascade::handle<Geom_BSplineSurface> bs =
      kvnOCTools::ocCreateSurface(d.degreeU, d.degreeV, d.rationalU, d.rationalV, d.countU, d.countV, kvnDbXNurbs::bridgeOrder(d.points, d.countU, d.countV),
                                  kvnDbXNurbs::bridgeOrder(d.weights, d.countU, d.countV), knotArray(d.knotsU), knotArray(d.knotsV));
    const double deflection = std::max(0.01, d.points.first().distanceTo(d.points.last()) / 1000);
    for (auto _ : state)
    {
      OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
      BRepBuilderAPI_MakeShell shell(bs, Standard_False);
      kvnOCTools::ocShapeAppend2OdMeshLinDef(shell.Shell(), mesh, 0.2617993877991494, deflection, 0, nullptr);
      benchmark::DoNotOptimize(mesh.get());
    }
  }

  // The part of updateMesh the bare meshing does not do: isolines at every distinct knot.
  void BM_NurbsIsolines(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    OdGeDoubleArray us, vs;
    d.knotsU.getDistinctKnots(us);
    d.knotsV.getDistinctKnots(vs);
    for (auto _ : state)
    {
      OdArray<OdSmartPtr<OdDbCurve>> curves;
      for (double u : us)
        s->getIsolineAtU(u, curves);
      for (double v : vs)
        s->getIsolineAtV(v, curves);
      benchmark::DoNotOptimize(curves.size());
    }
  }

  void BM_NurbsSet(benchmark::State& state)
  {
    Definition d;
    kvnDbXNurbsPtr s = mound(int(state.range(0)), d);
    for (auto _ : state)
      benchmark::DoNotOptimize(s->set(d, true));
  }

  void BM_BareSet(benchmark::State& state)
  {
    Definition d;
    mound(int(state.range(0)), d);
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
    }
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
