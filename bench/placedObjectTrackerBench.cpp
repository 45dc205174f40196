// The place command's tracker, one cursor move as a whole: the surface pick
// through the drawing's view (the view system stand-in), the object put on
// the hit and its block rebuilt (CreateXBlock), and the redraw asked of the
// view system (the view renders its new image at its next paint, which this
// program without a window does not make). The terrain is a polygon mesh of
// about 20 000, 180 000 and 1 000 000 triangles (a jittered wavy grid, fixed
// seed) in a drawing made by the console, with the terrain modeller, the
// console and the view system loaded as the program loads them, and the ray
// pick of the program's shell. The object names its block as the command's
// tests do; an xBlock's content needs an open project, so the rebuild has no
// block content to place. Before a time counts, every cursor point must have
// put the object on the terrain at the mesh's height there.
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnBenchWavyMesh.h"
#include "kvnDbPolyMesh.h"
#include "kvnEntityRayHit.h"
#include "kvnPlaceObjectsCommands.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbGeometricEntities.h"
#include "IkvnViewSystem.h"
#include "OdGeLine3d.h"
#include "OdGsView.h"
#include "OdGs.h"
#include "OdPropServicesImpl.h"
#include "OdStaticRxObject.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnBenchModuleScene.h"
#include "kvnBenchSceneMain.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

namespace {

double sideOf(int triangles) { return benchWavySide(triangles); }
double heightAt(double x, double y) { return benchWavyHeight(x, y); }

kvnDbPolyMeshPtr makeTerrain(int triangles)
{
  kvnDbPolyMeshPtr mesh = benchWavyMesh(triangles);
  // Drawn as the owners of meshes draw theirs.
  if (!mesh.isNull())
    mesh->setupVisualization(1, false, true, false);
  return mesh;
}

// The program's modules and one drawing per terrain size, made once.
class TrackerScene : public kvnBenchModuleScene
{
public:
  bool start()
  {
    startEditorAt(m_home, OD_T("placedObjectTrackerBench"));
    odDbRegisterGeometricEntities();
    if (loadModule(OD_T("kvnConsole.dll")).isNull() || loadModule(OD_T("kvnViewSystem")).isNull() ||
        loadModule(OD_T("kvnTerrainModeller")).isNull())
      return false;
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    return m_console != nullptr;
  }

  struct Drawing
  {
    OdDbDatabasePtr db;
    OdDbObjectId terrain;
    kvnDbPlaceObjectOnSurfacePtr object;
    OdStaticRxObject<PlaceObjctTracker> tracker;
  };

  Drawing* drawing(int triangles)
  {
    std::unique_ptr<Drawing>& d = m_drawings[triangles];
    if (d)
      return d.get();
    d.reset(new Drawing);
    d->db = newDrawing(m_console);
    if (d->db.isNull())
      return nullptr;
    kvnDbPolyMeshPtr mesh = makeTerrain(triangles);
    if (mesh.isNull())
      return nullptr;
    OdDbBlockTableRecordPtr space = d->db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    mesh->setDatabaseDefaults(d->db);
    d->terrain = space->appendOdDbEntity(mesh);
    mesh.release();
    d->object = kvnDbPlaceObjectOnSurface::createObject();
    d->object->setDatabaseDefaults(d->db);
    d->object->resetUnits(d->db);
    space->appendOdDbEntity(d->object);
    // The drawing's view looks down on the whole terrain.
    IkvnViewSystem* views = getViewSystem();
    IkvnView* view = views ? views->viewOfDatabase(d->db) : nullptr;
    OdGsView* gsView = view ? view->graphicsView() : nullptr;
    if (!gsView)
      return nullptr;
    const double side = sideOf(triangles);
    if (QWidget* widget = view->widget())
    {
      widget->resize(1000, 1000);
      widget->show();
      QCoreApplication::processEvents();
    }
    gsView->setView(OdGePoint3d(side / 2, side / 2, 1000.0), OdGePoint3d(side / 2, side / 2, 0.0), OdGeVector3d::kYAxis,
                    side * 1.1, side * 1.1);
    view->refresh(true);
    d->tracker.setObject(d->object.get());
    kvnPlaceObjectOptions o;
    o.blockName = OD_T("Bench");
    d->tracker.applyOptions(o);
    return d.get();
  }

  ~TrackerScene() override
  {
    m_drawings.clear();
    stopEditorAndPlatform();
  }

private:
  QTemporaryDir m_home;
  kvnConsoleService* m_console = nullptr;
  std::map<int, std::unique_ptr<Drawing>> m_drawings;
};

TrackerScene* g_scene = nullptr;

std::vector<OdGePoint3d> cursorPoints(int triangles, int count, unsigned int seed)
{
  const double side = sideOf(triangles);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> where(0.05 * side, 0.95 * side);
  std::vector<OdGePoint3d> points;
  for (int i = 0; i < count; ++i)
    points.emplace_back(where(random), where(random), 0.0);
  return points;
}

void BM_TrackerMove(benchmark::State& state)
{
  const int triangles = static_cast<int>(state.range(0));
  TrackerScene::Drawing* d = g_scene ? g_scene->drawing(triangles) : nullptr;
  if (!d)
  {
    state.SkipWithError("the drawing with the terrain was not made");
    return;
  }
  const std::vector<OdGePoint3d> points = cursorPoints(triangles, 64, 5);
  const double elevation = 0.0;
  // Every move must land the object on the terrain (the jitter keeps within 0.3 of the grid's height).
  for (const OdGePoint3d& p : points)
  {
    d->tracker.moveTo(p, &elevation);
    tagT_POINT3D at;
    OdGeVector3d normal;
    d->object->getInsertPoint(at, normal);
    if (std::fabs(at.x - p.x) > 1e-6 || std::fabs(at.y - p.y) > 1e-6 || std::fabs(at.z - heightAt(p.x, p.y)) > 0.2)
    {
      std::fprintf(stderr, "placed_object_tracker: (%g, %g) gave (%g, %g, %g)\n", p.x, p.y, at.x, at.y, at.z);
      state.SkipWithError("a cursor move did not put the object on the terrain");
      return;
    }
  }
  std::size_t i = 0;
  for (auto _ : state)
    d->tracker.moveTo(points[i++ % points.size()], &elevation);
  state.counters["triangles"] = 2.0 * sideOf(triangles) * sideOf(triangles);
}

} // namespace

BENCHMARK(BM_TrackerMove)->Arg(20000)->Arg(180000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(
      argc, argv, g_scene, "placed_object_tracker: the modules did not load",
      [](kvnTestApplication& app) {
        // The program's ray pick of an entity, as its shell answers it.
        app.setEntityRayHit([](OdDbEntity* entity, const OdGeMatrix3d& toWorld, const OdGeLinearEnt3d& line,
                               OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker) {
          return kvnEntityRayHit(entity, toWorld, line, hit, normal, marker);
        });
      });
}
