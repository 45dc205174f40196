// The cone's build at the same metric size in a metre, a millimetre and a
// feet drawing: the whole Build(true), its filing into a memory filer, and
// beside them the bare Open CASCADE mesher on the same solid with the
// drawing's deflections plus a plain loop over its nodes. A cylinder (equal
// radii) the same way, and then every other primitive solid: its build and
// the bare mesher on its shape. Counters: triangles of the built meshes.
#include "kvnBenchDbRuntime.h"
#include "kvnDbBox.h"
#include "kvnDbCone.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"
#include "kvnDbPolyMesh.h"
#include "kvnFieldEntityUnitTransform.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepPrimAPI_MakeWedge.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "kvnBenchCheck.h"

namespace {

void runtime()
{
  kvnBenchDbRuntime<kvnDbPolyMesh, kvnDbCone, kvnDbCylinder, kvnDbBox, kvnDbPrism, kvnDbRamp, kvnDbSphere,
                    kvnDbTorus>();
}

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

double meshedTriangles(const TopoDS_Shape& solid);

int triangles(const kvnIOcSolid* solid)
{
  int n = 0;
  for (int i = 0; i < solid->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (solid->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
      n += int(mesh->getFaces().size());
  }
  return n;
}

// The box of the built meshes' vertices.
OdGeExtents3d meshBox(const kvnIOcSolid* solid)
{
  OdGeExtents3d box;
  for (int i = 0; i < solid->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (solid->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
      for (const kvn::polymesh::Vertex& v : mesh->getVertices())
        box.addPoint(v.getPosition());
  }
  return box;
}

// The box of a shape's meshed nodes.
OdGeExtents3d nodeBox(const TopoDS_Shape& shape)
{
  OdGeExtents3d box;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next())
  {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
    if (t.IsNull())
      continue;
    for (int i = 1; i <= t->NbNodes(); ++i)
    {
      const gp_Pnt p = t->Node(i).Transformed(location.Transformation());
      box.addPoint(OdGePoint3d(p.X(), p.Y(), p.Z()));
    }
  }
  return box;
}

// Fails the case unless the box `got` is the shape's box within `tolerance`.
void expectBox(benchmark::State& state, const char* what, const OdGeExtents3d& got, const TopoDS_Shape& shape,
               double tolerance)
{
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, false, false);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const OdGePoint3d &lo = got.minPoint(), &hi = got.maxPoint();
  const double off = std::max({std::fabs(lo.x - x0), std::fabs(lo.y - y0), std::fabs(lo.z - z0), std::fabs(hi.x - x1),
                               std::fabs(hi.y - y1), std::fabs(hi.z - z1)});
  kvnBenchCheck(state, got.isValidExtents() && off <= tolerance,
                std::string(what) + " lie " + std::to_string(off) + " off the shape's box");
}

// The cone or cylinder the benchmark's numbers make, at the origin, z up.
TopoDS_Shape coneShape(const Shape& s, double perMetre)
{
  const gp_Ax2 axes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  return s.top == s.bottom ? BRepPrimAPI_MakeCylinder(axes, s.top * perMetre, s.height * perMetre).Shape()
                           : BRepPrimAPI_MakeCone(axes, s.bottom * perMetre, s.top * perMetre, s.height * perMetre).Shape();
}

// The cone's meshes after the loop: over the cone's box and, but for the thin
// cone (whose deflection the build holds to its size), the triangles of Open
// CASCADE's mesher at the build's deflection.
void expectBuiltCone(benchmark::State& state, const kvnDbCone* cone, const Shape& s, double perMetre)
{
  const TopoDS_Shape shape = coneShape(s, perMetre);
  if (&s != &kThinCone)
  {
    BRepMesh_IncrementalMesh mesher(shape, 0.003 * perMetre, false, kvnDbCone::kAngularDeflection);
    kvnBenchExpect(state, "triangles", triangles(cone), (long long)meshedTriangles(shape));
  }
  else
    kvnBenchCheck(state, triangles(cone) > 0, "the build made no triangles");
  expectBox(state, "the meshes", meshBox(cone), shape, std::min(0.006, 0.1 * s.bottom) * perMetre);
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
  expectBuiltCone(state, cone, s, perMetre);
}

void filing(benchmark::State& state, const Shape& s)
{
  runtime();
  const OdDb::UnitsValue units = kUnits[state.range(0)];
  OdDbDatabasePtr pDb = drawing(units);
  const double perMetre = kvnFieldEntityUnitTransform::getAbsoluteValue(units);
  kvnDbConePtr cone = placed(pDb, s, perMetre);
  cone->Build(true);
  // The bare entity's filing, without the meshes.
  OdSmartPtr<OdDbTaggedFiler> bare = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  placed(pDb, s, perMetre)->dwgOutFields(bare);
  OdUInt64 size = 0;
  for (auto _ : state)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
    cone->dwgOutFields(filer);
    benchmark::DoNotOptimize(size = filer->tell());
  }
  state.counters["triangles"] = triangles(cone);
  // The last filing holds the meshes: three coordinates of 8 bytes a vertex
  // at least, beyond the bare entity's fields.
  OdUInt64 vertices = 0;
  for (int i = 0; i < cone->meshManager().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (cone->meshManager().getMeshAt(i, mesh) && !mesh.isNull())
      vertices += mesh->getVertices().size();
  }
  kvnBenchCheck(state, vertices > 0 && size >= bare->tell() + 24 * vertices,
                "the filing takes " + std::to_string(size) + " bytes for " + std::to_string(vertices) + " vertices");
  expectBuiltCone(state, cone, s, perMetre);
}

// Triangles of a meshed shape, with a loop over its nodes.
double meshedTriangles(const TopoDS_Shape& solid)
{
  double sum = 0.0;
  long tris = 0;
  for (TopExp_Explorer it(solid, TopAbs_FACE); it.More(); it.Next())
  {
    TopLoc_Location location;
    const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location);
    if (t.IsNull())
      continue;
    for (int i = 1; i <= t->NbNodes(); ++i)
      sum += t->Node(i).Z();
    tris += t->NbTriangles();
  }
  benchmark::DoNotOptimize(sum);
  return double(tris);
}

// The same solid meshed by Open CASCADE alone, and a loop over its nodes.
void bareMesher(benchmark::State& state, const Shape& s)
{
  const OdDb::UnitsValue units = kUnits[state.range(0)];
  const double perMetre = kvnFieldEntityUnitTransform::getAbsoluteValue(units);
  const gp_Ax2 axes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  long tris = 0;
  TopoDS_Shape last;
  for (auto _ : state)
  {
    TopoDS_Shape solid =
      s.top == s.bottom ? BRepPrimAPI_MakeCylinder(axes, s.top * perMetre, s.height * perMetre).Shape()
                        : BRepPrimAPI_MakeCone(axes, s.bottom * perMetre, s.top * perMetre, s.height * perMetre).Shape();
    BRepMesh_IncrementalMesh mesher(solid, 0.003 * perMetre, false, kvnDbCone::kAngularDeflection);
    tris = long(meshedTriangles(solid));
    last = solid;
  }
  state.counters["triangles"] = double(tris);
  // As many triangles as the cone's own build, over the cone's box.
  runtime();
  OdDbDatabasePtr pDb = drawing(units);
  kvnDbConePtr cone = placed(pDb, s, perMetre);
  cone->Build(true);
  kvnBenchExpect(state, "triangles", tris, triangles(cone));
  expectBox(state, "the nodes", nodeBox(last), coneShape(s, perMetre), 0.006 * perMetre);
}

typedef kvnParametricSolid<OdDbEntity> Solid;

// A primitive at its metric numbers and the Open CASCADE shape it builds.
struct Primitive
{
  OdDbEntityPtr (*create)();
  std::vector<double> metres;
  TopoDS_Shape (*shape)(const std::vector<double>& v);
};

template <class T>
OdDbEntityPtr make()
{
  return T::createObject();
}

TopoDS_Shape extruded(const TopoDS_Wire& outline, double height)
{
  BRepPrimAPI_MakePrism prism(BRepBuilderAPI_MakeFace(outline).Shape(), gp_Vec(0, 0, height), false, true);
  prism.Build();
  return prism.Shape();
}

const gp_Ax2 kAxes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));

const Primitive kPrimitives[] = {
  // Cylinder: height, radius.
  {&make<kvnDbCylinder>, {2.0, 2.0},
   [](const std::vector<double>& v) { return BRepPrimAPI_MakeCylinder(kAxes, v[1], v[0]).Shape(); }},
  // Box: height, length, width.
  {&make<kvnDbBox>, {3.0, 2.0, 2.0},
   [](const std::vector<double>& v) {
     BRepBuilderAPI_MakePolygon p;
     p.Add(gp_Pnt(-v[2] / 2, -v[1] / 2, 0));
     p.Add(gp_Pnt(-v[2] / 2, v[1] / 2, 0));
     p.Add(gp_Pnt(v[2] / 2, v[1] / 2, 0));
     p.Add(gp_Pnt(v[2] / 2, -v[1] / 2, 0));
     p.Close();
     return extruded(p.Wire(), v[0]);
   }},
  // Prism: height, side length, sides.
  {&make<kvnDbPrism>, {2.0, 1.0, 8.0},
   [](const std::vector<double>& v) {
     const int n = int(v[2]);
     const double step = 2.0 * M_PI / n, r = (v[1] / 2) / std::sin(step / 2);
     BRepBuilderAPI_MakePolygon p;
     for (int k = 1; k <= n; ++k)
       p.Add(gp_Pnt(r * std::sin(k * step), r * std::cos(k * step), 0));
     p.Close();
     return extruded(p.Wire(), v[0]);
   }},
  // Ramp: width, length, two heights.
  {&make<kvnDbRamp>, {2.0, 3.0, 0.2, 1.0},
   [](const std::vector<double>& v) {
     const gp_Ax2 corner(gp_Pnt(-v[0] / 2, -v[1] / 2, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
     return BRepPrimAPI_MakeWedge(corner, v[0], v[1], v[2], 0.0, 0.0, v[0], v[3]).Shape();
   }},
  // Sphere: radius.
  {&make<kvnDbSphere>, {2.0}, [](const std::vector<double>& v) { return BRepPrimAPI_MakeSphere(kAxes, v[0]).Shape(); }},
  // Torus: ring and tube radius.
  {&make<kvnDbTorus>, {2.0, 0.5},
   [](const std::vector<double>& v) { return BRepPrimAPI_MakeTorus(kAxes, v[0], v[1]).Shape(); }},
};

// The primitive's numbers in the drawing's unit: lengths scaled, counts kept.
std::vector<double> inUnit(const Solid* solid, const std::vector<double>& metres, double perMetre)
{
  std::vector<double> v = metres;
  const std::vector<kvnSolidParameter>& table = solid->parameterTable();
  for (size_t i = 0; i < v.size(); ++i)
    if (table[i].kind == kvnSolidParameter::Length)
      v[i] *= perMetre;
  return v;
}

// Argument: the primitive times 3 plus the unit (0 metres, 1 millimetres, 2 feet).
void BM_PrimitiveBuild(benchmark::State& state)
{
  runtime();
  const Primitive& p = kPrimitives[state.range(0) / 3];
  const OdDb::UnitsValue units = kUnits[state.range(0) % 3];
  const double perMetre = kvnFieldEntityUnitTransform::getAbsoluteValue(units);
  OdDbDatabasePtr pDb = drawing(units);
  OdDbEntityPtr entity = p.create();
  Solid* solid = dynamic_cast<Solid*>(entity.get());
  entity->setDatabaseDefaults(pDb);
  solid->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(entity);
  solid->setParameterValues(inUnit(solid, p.metres, perMetre), false);
  for (auto _ : state)
    solid->Build(true);
  state.SetLabel(OdString(entity->isA()->name()).toUtf8().c_str());
  state.counters["triangles"] = triangles(solid);
  // Meshes over the primitive's box, within the deflection.
  kvnBenchCheck(state, triangles(solid) > 0, "the build made no triangles");
  expectBox(state, "the meshes", meshBox(solid), p.shape(inUnit(solid, p.metres, perMetre)), 0.06 * perMetre);
}

// The same shape meshed by Open CASCADE alone at the primitives' 3 cm and angle.
void BM_PrimitiveBareMesher(benchmark::State& state)
{
  runtime();
  const Primitive& p = kPrimitives[state.range(0) / 3];
  const double perMetre = kvnFieldEntityUnitTransform::getAbsoluteValue(kUnits[state.range(0) % 3]);
  OdDbEntityPtr entity = p.create();
  const std::vector<double> v = inUnit(dynamic_cast<Solid*>(entity.get()), p.metres, perMetre);
  double tris = 0.0;
  TopoDS_Shape last;
  for (auto _ : state)
  {
    TopoDS_Shape solid = p.shape(v);
    BRepMesh_IncrementalMesh mesher(solid, 0.03 * perMetre, false, 0.52);
    tris = meshedTriangles(solid);
    last = solid;
  }
  state.SetLabel(OdString(entity->isA()->name()).toUtf8().c_str());
  state.counters["triangles"] = tris;
  kvnBenchCheck(state, tris > 0, "the mesher made no triangles");
  expectBox(state, "the nodes", nodeBox(last), p.shape(v), 0.06 * perMetre);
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
BENCHMARK(BM_PrimitiveBuild)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrimitiveBareMesher)->DenseRange(0, 17)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
