// The IFC body writers on a terrain mesh of 10^5 and 10^6 triangles: a
// building element proxy with a face-based body (six instances a triangle)
// and one with an indexed body, written into an IFC 4.3 model of millimetres
// with one site, against plain loops that create, append and fill the same
// instances with the same coordinates through the model's late-bound calls.
// The 10^5 models are then written to a file (not timed; its size is a counter).
// Ratios: each writer's time over its plain loop's, target at most 1.5.
//   build/bench/ifcWritersBench
#include "kvnIfcBuildingProxyWriters.h"
#include "kvnIfcServices.h"

#include "kvnDbPolyMesh.h"

#include "OdDbServicesTestUtils.h"
#include "OdIfcGeometryFixtures.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <memory>

namespace
{
using kvn::ifc::kIfc4x3;

struct Runtime
{
  OdDbRuntimeScope db;
  Runtime()
  {
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
  }
};

Runtime& runtime()
{
  static Runtime r;
  return r;
}

// A terrain grid of about that many triangles, gently rolling.
OdSmartPtr<kvnDbPolyMesh> terrain(long triangles)
{
  static std::map<long, OdSmartPtr<kvnDbPolyMesh>> meshes;
  OdSmartPtr<kvnDbPolyMesh>& mesh = meshes[triangles];
  if (!mesh.isNull())
    return mesh;
  runtime();
  const int n = int(std::sqrt(double(triangles) / 2.0));
  OdGePoint3dArray points;
  points.reserve(unsigned((n + 1) * (n + 1)));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      points.append(OdGePoint3d(i * 0.5, j * 0.5, 0.3 * std::sin(i * 0.1) * std::cos(j * 0.07)));
  OdArray<OdInt32> faces;
  faces.reserve(unsigned(n * n * 8));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      const OdInt32 a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
      for (OdInt32 v : {3, a, b, d, 3, a, d, c})
        faces.append(v);
    }
  mesh = kvnDbPolyMesh::createObject();
  mesh->buildV3(points, faces, 30.0);
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

struct Target
{
  OdIfcFilePtr file;
  OdDAI::ModelPtr model;
  OdDAIObjectId context;
  Target()
  {
    ifcfix::Writer w("IFC4X3");
    w.project(".MILLI.");
    w.spatial("IFCSITE", w.local(0, w.axis3()), "$,.ELEMENT.,$,$,$,$,$");
    file = ifcfix::readText(w.text());
    model = file->getModel(OdDAI::Model::kReadWrite);
    context = model->getInstance(std::uint64_t(w.context()));
  }
};

OdDAIObjectId make(OdDAI::Model* model, const char* type, OdDAI::ApplicationInstancePtr& out)
{
  out = model->createEntityInstance(type);
  return model->appendEntityInstance(out.get());
}

// What the face-based writer makes, as a plain loop: per triangle three
// points, a loop, a face and its bound.
void plainFaceBased(OdDAI::Model* model, const kvnDbPolyMesh& mesh, double factor)
{
  const auto& vis = mesh.getVisData();
  const OdArray<OdInt32>& list = vis.faceList;
  OdDAIObjectIds faces;
  OdDAI::ApplicationInstancePtr instance;
  for (unsigned f = 0; f < list.size(); f += unsigned(list[f]) + 1)
  {
    OdDAIObjectIds polygon;
    for (unsigned k = 1; k <= unsigned(list[f]); ++k)
    {
      const OdGePoint3d& p = vis.vertexList[unsigned(list[f + k])];
      const OdDAIObjectId point = make(model, "ifccartesianpoint", instance);
      instance->putAttr("coordinates", OdRxValue(OdDoubleArray{p.x * factor, p.y * factor, p.z * factor}));
      polygon.append(point);
    }
    const OdDAIObjectId loop = make(model, "ifcpolyloop", instance);
    instance->putAttr("polygon", OdRxValue(polygon));
    OdDAI::ApplicationInstancePtr face;
    faces.append(make(model, "ifcface", face));
    const OdDAIObjectId bound = make(model, "ifcfaceouterbound", instance);
    instance->putAttr("bound", OdRxValue(loop));
    instance->putAttr("orientation", OdRxValue(true));
    face->putAttr("bounds", OdRxValue(OdDAIObjectIds{bound}));
  }
  const OdDAIObjectId set = make(model, "ifcconnectedfaceset", instance);
  instance->putAttr("cfsfaces", OdRxValue(faces));
  benchmark::DoNotOptimize(set);
}

// What the indexed writer makes, as a plain loop: one point list, one indexed face a triangle.
void plainIndexed(OdDAI::Model* model, const kvnDbPolyMesh& mesh, double factor)
{
  const auto& vis = mesh.getVisData();
  OdDAI::ApplicationInstancePtr set, points, instance;
  make(model, "ifcpolygonalfaceset", set);
  const OdDAIObjectId pointsId = make(model, "ifccartesianpointlist3d", points);
  set->putAttr("coordinates", OdRxValue(pointsId));
  std::vector<OdRxValue> coordinates;
  coordinates.reserve(vis.vertexList.size());
  for (const OdGePoint3d& p : vis.vertexList)
    coordinates.emplace_back(OdDoubleArray{p.x * factor, p.y * factor, p.z * factor});
  points->putAttr("coordlist", OdRxValue(coordinates));
  const OdArray<OdInt32>& list = vis.faceList;
  OdDAIObjectIds faces;
  for (unsigned f = 0; f < list.size(); f += unsigned(list[f]) + 1)
  {
    OdIntArray loop;
    for (unsigned k = 1; k <= unsigned(list[f]); ++k)
      loop.append(list[f + k] + 1);
    faces.append(make(model, "ifcindexedpolygonalface", instance));
    instance->putAttr("coordindex", OdRxValue(loop));
  }
  set->putAttr("faces", OdRxValue(faces));
}

enum Kind
{
  kWriterFaceBased,
  kPlainFaceBased,
  kWriterIndexed,
  kPlainIndexed
};

void BM_Write(benchmark::State& state, Kind kind)
{
  const long triangles = state.range(0);
  const OdSmartPtr<kvnDbPolyMesh> mesh = terrain(triangles);
  const OdAnsiString guid = OdDAI::CompressedGUID::generate().text();
  std::int64_t bytes = 0;
  std::uint64_t instances = 0;
  for (auto _ : state)
  {
    state.PauseTiming();
    std::unique_ptr<Target> target(new Target);
    const std::uint64_t before = target->model->instanceCount();
    state.ResumeTiming();
    kvn::ifc::LengthFactorScope scope(1000.0);
    OdDAIObjectId shape;
    OdResult res = eOk;
    switch (kind)
    {
    case kWriterFaceBased:
      res = kvn::ifc::getIfcBuildingProxy(target->model.get(), kIfc4x3, std::vector<OdSmartPtr<kvnDbPolyMesh>>{mesh},
                                          shape, target->context, guid, OD_T("Terrain"), OdString(), OdString(),
                                          OdString());
      break;
    case kWriterIndexed:
      res = kvn::ifc::getIfcBuildingProxyWithHoleSupport(
        target->model.get(), kIfc4x3,
        std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, kvn::ifc::Transforms>>{{mesh, {OdGeMatrix3d::kIdentity}}},
        shape, target->context, guid, OD_T("Terrain"), OdString(), OdString(), OdString());
      break;
    case kPlainFaceBased:
      plainFaceBased(target->model.get(), *mesh, 1000.0);
      break;
    case kPlainIndexed:
      plainIndexed(target->model.get(), *mesh, 1000.0);
      break;
    }
    state.PauseTiming();
    if (res != eOk)
      state.SkipWithError("the writer failed");
    instances = target->model->instanceCount() - before;
    if (triangles <= 100000)
    {
      const QString path = QDir::temp().filePath(QStringLiteral("kvnIfcWritersBench.ifc"));
      target->file->writeFile(OdString::fromQString(path), true);
      bytes = QFileInfo(path).size();
      QFile::remove(path);
    }
    target.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(mesh->getVisData().faceList.size() / 4);
  state.counters["instances"] = double(instances);
  if (bytes)
    state.counters["fileBytes"] = double(bytes);
}
} // namespace

// The largest models once, untimed by the others: the first write of a run
// pays for the process's fresh memory, which would count against whichever came first.
void BM_WarmUp(benchmark::State& state)
{
  for (auto _ : state)
  {
    Target target;
    plainFaceBased(target.model.get(), *terrain(1000000), 1000.0);
  }
}
BENCHMARK(BM_WarmUp)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_CAPTURE(BM_Write, proxyFaceBased, kWriterFaceBased)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Write, plainFaceBased, kPlainFaceBased)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Write, proxyIndexed, kWriterIndexed)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Write, plainIndexed, kPlainIndexed)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
