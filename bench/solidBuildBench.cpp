// The cone's build at the same metric size in a metre, a millimetre and a
// feet drawing: the whole Build(true), its filing into a memory filer, and
// beside them the bare Open CASCADE mesher on the same solid with the
// drawing's deflections plus a plain loop over its nodes. A cylinder (equal
// radii) the same way. Counters: triangles of the built meshes.
#include "kvnDbCone.h"
#include "kvnDbPolyMesh.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

namespace {

struct Runtime
{
  OdStaticRxObject<ExSystemServices> services;
  Runtime()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    kvnDbPolyMesh::rxInit();
    kvnDbCone::rxInit();
  }
};

void runtime() { static Runtime r; }

// Drawing units per metre of the benchmark's three drawings.
const OdDb::UnitsValue kUnits[] = {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters, OdDb::kUnitsFeet};

struct Shape
{
  double height, top, bottom;
};
const Shape kCone = {3.0, 0.5, 2.0};
const Shape kCylinder = {2.0, 2.0, 2.0};
const Shape kThinCone = {3.0, 0.0005, 0.002};

OdDbDatabasePtr drawing(OdDb::UnitsValue units)
{
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  pDb->setINSUNITS(units);
  return pDb;
}

kvnDbConePtr placed(OdDbDatabase* pDb, const Shape& s, double perMetre)
{
  kvnDbConePtr cone = kvnDbCone::createObject();
  cone->setDatabaseDefaults(pDb);
  cone->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(cone);
  cone->setParams(s.height * perMetre, s.top * perMetre, s.bottom * perMetre, false);
  return cone;
}

int triangles(const kvnDbCone* cone)
{
  int n = 0;
  for (int i = 0; i < cone->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (cone->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
      n += int(mesh->getFaces().size());
  }
  return n;
}

void build(benchmark::State& state, const Shape& s)
{
  runtime();
  const OdDb::UnitsValue units = kUnits[state.range(0)];
  const double perMetre = kvnFieldEntityUnitTransform::getAbsoluteValue(units);
  OdDbDatabasePtr pDb = drawing(units);
  kvnDbConePtr cone = placed(pDb, s, perMetre);
  for (auto _ : state)
    cone->Build(true);
  state.counters["triangles"] = triangles(cone);
}

void filing(benchmark::State& state, const Shape& s)
{
  runtime();
  const OdDb::UnitsValue units = kUnits[state.range(0)];
  OdDbDatabasePtr pDb = drawing(units);
  kvnDbConePtr cone = placed(pDb, s, kvnFieldEntityUnitTransform::getAbsoluteValue(units));
  cone->Build(true);
  for (auto _ : state)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    cone->dwgOutFields(filer);
    benchmark::DoNotOptimize(filer->tell());
  }
  state.counters["triangles"] = triangles(cone);
}

// The same solid meshed by Open CASCADE alone, and a loop over its nodes.
void bareMesher(benchmark::State& state, const Shape& s)
{
  const OdDb::UnitsValue units = kUnits[state.range(0)];
  const double perMetre = kvnFieldEntityUnitTransform::getAbsoluteValue(units);
  const gp_Ax2 axes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  long nodes = 0, tris = 0;
  for (auto _ : state)
  {
    TopoDS_Shape solid =
      s.top == s.bottom ? BRepPrimAPI_MakeCylinder(axes, s.top * perMetre, s.height * perMetre).Shape()
                        : BRepPrimAPI_MakeCone(axes, s.bottom * perMetre, s.top * perMetre, s.height * perMetre).Shape();
    BRepMesh_IncrementalMesh mesher(solid, 0.003 * perMetre, false, kvnDbCone::kAngularDeflection);
    double sum = 0.0;
    nodes = tris = 0;
    for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next())
    {
      TopLoc_Location location;
      const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
      if (t.IsNull())
        continue;
      for (int i = 1; i <= t->NbNodes(); ++i)
        sum += t->Node(i).Z();
      nodes += t->NbNodes();
      tris += t->NbTriangles();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["triangles"] = double(tris);
}

void BM_ConeBuild(benchmark::State& state) { build(state, kCone); }
void BM_ConeFiling(benchmark::State& state) { filing(state, kCone); }
void BM_ConeBareMesher(benchmark::State& state) { bareMesher(state, kCone); }
void BM_CylinderBuild(benchmark::State& state) { build(state, kCylinder); }
void BM_CylinderFiling(benchmark::State& state) { filing(state, kCylinder); }
void BM_CylinderBareMesher(benchmark::State& state) { bareMesher(state, kCylinder); }
void BM_ThinConeBuild(benchmark::State& state) { build(state, kThinCone); }

// Argument: 0 metres, 1 millimetres, 2 feet.
BENCHMARK(BM_ConeBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConeFiling)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConeBareMesher)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderFiling)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CylinderBareMesher)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThinConeBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
