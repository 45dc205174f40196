// A large site typed at the console as a user types it, with the terrain
// modeller, the drafting tools and the console loaded as the program loads
// them: a border over N tiles of 130 by 90 m, each tile holding one object of
// most site kinds (terrain lines, zone, wall, fence, pool, stair, curb,
// hedge, lawn, cone, a 3 by 3 maze, waterfall, pond, solids, profile solids,
// building), then the last building moved.
//   BM_SiteBuild/N  the whole site made and the move, in a new drawing each run
//   BM_LargeSite/N/U  N tiles of every kind (with a road and its junction) in
//                     rows of five, in metres (U 1) or millimetres (U 1000):
//                     time, peak memory and the builds of each kind per object
// The build time should grow with N, not with N squared. After the timed
// loop the case checks what the console says was built: each building once;
// each hedge a few times at most, whatever N (once as made, again only when
// a later object changes the triangles under it, as the next tile's terrain
// lines do over the long triangles of the empty border beside it); for the
// move, only the building and the terrain.
#include "kvnDbBorder.h"
#include "kvnDbBox.h"
#include "kvnDbBuilding.h"
#include "kvnDbHedge.h"
#include "kvnLogElapsed.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "kvnBenchCheck.h"
#include "kvnBenchModuleScene.h"
#include "kvnBenchSceneMain.h"
#include "kvnConsoleService.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// One tile's commands, points in metres from the tile's corner ("@x,y[,z]").
const std::vector<std::vector<const char*>> kTile = {
  {"contourline", "@30,70", "@60,72", "@90,70", ""},
  {"constraincurve", "@10,12,1", "@50,14,2", "@80,12", ""},
  {"xzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"},
  {"wall", "@70,40", "@90,40", ""},
  {"Fence", "@70,60", "@100,60", ""},
  {"Swimpool", "@10,30", "@20,30", "@20,35", "@10,35", ""},
  {"Stair", "", "@60,30", "@64,30", ""},
  {"Curb", "@2,2", "@12,2", ""},
  {"Hedge", "@2,4", "@12,4", ""},
  {"lawn", "@80,5", "@95,5", "@95,25", "@80,25", ""},
  {"Cone", "@100,70"},
  {"mazecreate", "@60,10", "@90,30", "3,3"},
  {"waterfall", "@20,70", "@30,70", ""},
  {"Pond", "@60,50", "@70,50", "@70,58", "@60,58", "@60,50"},
  {"Box", "@100,60"},
  {"Cylinder", "@100,50"},
  {"extrude_vertical", "@0,0", "@4,0", "@4,2", "@0,0"},
  {"Sweep", "@20,0", "@22,0", "@22,2", "@20,2", ""},
  {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""},
};
// What the large site's tiles hold besides.
const std::vector<std::vector<const char*>> kRoads = {
  {"Road", "Road 2", "@10,10", "@60,20", "@110,10", ""},
  {"RoadJunction", "@20,30"},
};
constexpr double kTileX = 130.0, kTileY = 90.0;
constexpr int kRow = 5;

// A point of a tile's command at dx,dy, in drawing units of `unit` to the metre.
QString shifted(const char* line, double dx, double dy, double unit = 1.0)
{
  if (line[0] != '@')
    return QString::fromLatin1(line);
  QStringList xyz = QString::fromLatin1(line + 1).split(QLatin1Char(','));
  xyz[0] = QString::number((xyz[0].toDouble() + dx) * unit, 'g', 12);
  xyz[1] = QString::number((xyz[1].toDouble() + dy) * unit, 'g', 12);
  if (xyz.size() > 2)
    xyz[2] = QString::number(xyz[2].toDouble() * unit, 'g', 12);
  return xyz.join(QLatin1Char(','));
}

class SiteScene : public kvnBenchModuleScene
{
public:
  bool start()
  {
    startEditorAt(m_home, OD_T("siteBuildBench"));
    if (loadModule(OD_T("kvnConsole.dll")).isNull() || loadModule(OD_T("kvnTerrainModeller")).isNull() ||
        loadModule(OD_T("kvnDraftTools_24.1_16")).isNull())
      return false;
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    return m_console != nullptr;
  }

  ~SiteScene() override { stopEditorAndPlatform(); }

  // A new drawing with the site of the tiles in a row; the console's history
  // then tells of its builds only.
  OdDbDatabasePtr makeSite(int tiles)
  {
    OdDbDatabasePtr pDb = newDrawing(m_console);
    if (pDb.isNull())
      return pDb;
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    m_console->clearHistory();
    const QString w = QString::number(tiles * kTileX), h = QString::number(kTileY);
    m_console->runScript({QStringLiteral("border_create"), QStringLiteral("0,0"), w + QStringLiteral(",0"),
                          w + QLatin1Char(',') + h, QStringLiteral("0,") + h, QStringLiteral("0,0")});
    for (int t = 0; t < tiles; ++t)
      for (const std::vector<const char*>& command : kTile)
      {
        QStringList lines;
        for (const char* line : command)
          lines << shifted(line, t * kTileX + 5.0, 5.0);
        m_console->runScript(lines);
      }
    return pDb;
  }

  // A new drawing in metres (unit 1) or millimetres (unit 1000) with the tiles
  // of every kind in rows of five.
  OdDbDatabasePtr makeLargeSite(int tiles, double unit)
  {
    OdDbDatabasePtr pDb = newDrawing(m_console);
    if (pDb.isNull())
      return pDb;
    pDb->setINSUNITS(unit == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    m_console->clearHistory();
    const int rows = (tiles + kRow - 1) / kRow;
    const double w = std::min(tiles, kRow) * kTileX, h = rows * kTileY;
    QStringList border{QStringLiteral("border_create")};
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(w, 0), OdGePoint2d(w, h), OdGePoint2d(0, h), OdGePoint2d(0, 0)})
      border << QString::number(p.x * unit, 'g', 12) + QLatin1Char(',') + QString::number(p.y * unit, 'g', 12);
    m_console->runScript(border);
    for (int t = 0; t < tiles; ++t)
      for (const auto* list : {&kTile, &kRoads})
        for (const std::vector<const char*>& command : *list)
        {
          QStringList lines;
          for (const char* line : command)
            lines << shifted(line, (t % kRow) * kTileX + 5.0, (t / kRow) * kTileY + 5.0, unit);
          m_console->runScript(lines);
        }
    return pDb;
  }

  // The last building moved by 5,3 m; the history then tells of the move's builds only.
  void moveLastBuilding(OdDbDatabase* pDb, double unit = 1.0)
  {
    OdDbObjectId last;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->entity()->isKindOf(kvnDbBuilding::desc()))
        last = it->objectId();
    m_console->clearHistory();
    m_console->runScript({QStringLiteral("move"), last.getHandle().ascii().toQString(), QString(),
                          QStringLiteral("0,0"), shifted("@5,3", 0.0, 0.0, unit)});
  }

  // The builds of the kind the history tells of.
  int builds(const char* kind) const { return countElapsed(m_console->history(), QString::fromLatin1(kind)); }

  void close(OdDbDatabase* pDb) { m_console->closeDocument(pDb, false); }

private:
  QTemporaryDir m_home;
  kvnConsoleService* m_console = nullptr;
};

SiteScene* g_scene = nullptr;

int countOf(OdDbDatabase* pDb, OdRxClass* cls)
{
  int n = 0;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    n += it->entity()->isKindOf(cls) ? 1 : 0;
  return n;
}

void BM_SiteBuild(benchmark::State& state)
{
  const int tiles = int(state.range(0));
  int hedges = 0, hedgeBuilds = 0, buildingBuilds = 0, buildings = 0;
  int moveBuilds[3] = {0, 0, 0};
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = g_scene->makeSite(tiles);
    if (pDb.isNull())
    {
      state.SkipWithError("no new drawing");
      return;
    }
    hedgeBuilds = g_scene->builds("Hedge");
    buildingBuilds = g_scene->builds("Building");
    g_scene->moveLastBuilding(pDb);
    moveBuilds[0] = g_scene->builds("Building");
    moveBuilds[1] = g_scene->builds("Terrain");
    moveBuilds[2] = g_scene->builds("Hedge") + g_scene->builds("Box") + g_scene->builds("Fence");
    state.PauseTiming();
    hedges = countOf(pDb, kvnDbHedge::desc());
    buildings = countOf(pDb, kvnDbBuilding::desc());
    g_scene->close(pDb);
    state.ResumeTiming();
  }
  state.counters["hedges"] = hedges;
  state.counters["hedge builds"] = hedgeBuilds;
  kvnBenchExpect(state, "buildings", buildings, tiles);
  kvnBenchCheck(state, hedges >= 3 * tiles, "the mazes made too few hedges");
  kvnBenchCheck(state, hedgeBuilds >= hedges && hedgeBuilds <= 4 * hedges,
                "hedge builds as the site was made " + std::to_string(hedgeBuilds) + " for " + std::to_string(hedges) +
                  " hedges");
  kvnBenchExpect(state, "building builds as the site was made", buildingBuilds, tiles);
  kvnBenchExpect(state, "building builds of the move", moveBuilds[0], 1);
  kvnBenchExpect(state, "terrain builds of the move", moveBuilds[1], 1);
  kvnBenchExpect(state, "hedge, box and fence builds of the move", moveBuilds[2], 0);
}

// The resident size ("VmRSS:") or its peak since the last reset ("VmHWM:"), in MB (Linux's own count; 0 elsewhere).
double statusMegabytes(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0)
      return std::stod(line.substr(std::strlen(field))) / 1024.0;
  return 0.0;
}

void resetPeak()
{
  std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_LargeSite(benchmark::State& state)
{
  const int tiles = int(state.range(0));
  const double unit = double(state.range(1));
  int boxes = 0, hedges = 0, buildings = 0, triangles = 0;
  double area = 0.0;
  std::map<std::string, int> builds;
  const char* kinds[] = {"Terrain", "Box", "Hedge", "Curbe", "Building", "Fence", "Road"};
  resetPeak();
  state.counters["start MB"] = statusMegabytes("VmRSS:");
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = g_scene->makeLargeSite(tiles, unit);
    if (pDb.isNull())
    {
      state.SkipWithError("no new drawing");
      return;
    }
    for (const char* kind : kinds)
      builds[kind] = g_scene->builds(kind);
    g_scene->moveLastBuilding(pDb, unit);
    builds["Terrain of the move"] = g_scene->builds("Terrain");
    state.PauseTiming();
    boxes = countOf(pDb, kvnDbBox::desc());
    hedges = countOf(pDb, kvnDbHedge::desc());
    buildings = countOf(pDb, kvnDbBuilding::desc());
    kvnDbBorderPtr border = kvnDbBorder::getMainBorderId(pDb).openObject();
    triangles = border.isNull() ? 0 : int(border->terrainBuilder().triangleCount());
    area = border.isNull() ? 0.0 : border->terrainBuilder().surfaceArea() / (unit * unit);
    border.release();
    g_scene->close(pDb);
    state.ResumeTiming();
  }
  state.counters["peak MB"] = statusMegabytes("VmHWM:");
  state.counters["triangles"] = triangles;
  state.counters["terrain builds"] = builds["Terrain"];
  state.counters["box builds each"] = boxes ? double(builds["Box"]) / boxes : 0.0;
  state.counters["hedge builds each"] = hedges ? double(builds["Hedge"]) / hedges : 0.0;
  state.counters["curb builds each"] = double(builds["Curbe"]) / tiles;
  state.counters["fence builds each"] = double(builds["Fence"]) / tiles;
  state.counters["road builds each"] = double(builds["Road"]) / tiles;
  const int rows = (tiles + kRow - 1) / kRow;
  const double lot = std::min(tiles, kRow) * kTileX * rows * kTileY;
  kvnBenchExpect(state, "buildings", buildings, tiles);
  kvnBenchExpect(state, "boxes", boxes, tiles);
  kvnBenchCheck(state, hedges >= 4 * tiles, "the mazes and hedges made too few hedges");
  // The terrain is the lot less the holes of ponds, pools and buildings, the same in both units.
  static std::map<int, double> areaInMetres;
  const double metres = unit == 1.0 ? (areaInMetres[tiles] = area) : areaInMetres.count(tiles) ? areaInMetres[tiles] : area;
  kvnBenchCheck(state, triangles > 0 && area > 0.9 * lot && area < lot && std::abs(area - metres) < 1e-6 * lot,
                "the terrain's area " + std::to_string(area) + " m2 for the lot's " + std::to_string(lot) +
                  " and the metre site's " + std::to_string(metres));
  kvnBenchExpect(state, "building builds as the site was made", builds["Building"], tiles);
  kvnBenchExpect(state, "terrain builds of the move", builds["Terrain of the move"], 1);
}

} // namespace

BENCHMARK(BM_SiteBuild)->Arg(2)->Arg(8)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(BM_LargeSite)
  ->ArgsProduct({{5, 10, 20}, {1, 1000}})
  ->ArgNames({"tiles", "unit"})
  ->Unit(benchmark::kSecond)
  ->Iterations(1);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "siteBuildBench: the scene did not start");
}
