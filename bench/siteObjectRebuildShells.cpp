// The pool, stair, road and terrain-zone cases of siteObjectRebuildBench
// (its main and the other kinds are in siteObjectRebuildBench.cpp): each
// rebuild beside the meshing of its final shapes (kvnBenchMeshFloor), its
// figures (triangles, volume, area, bill rows) checked against the landed
// build's before it is timed and again after its timed loop.
#include "kvnBenchMeshFloor.h"
#include "kvnBenchPool.h"
#include "kvnBenchSiteDrawing.h"

#include "OdError.h"

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

// ---- swimming pool with its edges ----

#include "CBillOfMaterials.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXSpline.h"
#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// What a rebuild gives, compared with the landed build's before a time counts:
// triangles within 1 %, the rest within 1e-6 relative.
struct RebuildFigures
{
  // The expected constants fill these members by position, so their order must stay triangles,
  // volume, area, rows. A figure that a case does not measure stays 0 on both sides, as the volume
  // of the road and the zone does.
  double triangles = 0.0, volume = 0.0, area = 0.0;
  std::vector<double> rows;
};

// On a mismatch it prints the figures, marks the run as failed and returns false. It does not
// leave the benchmark by itself, so a caller has to return on false.
bool rebuildFiguresMatch(benchmark::State& state, const char* name, const RebuildFigures& got,
                         const RebuildFigures& expected)
{
  const auto near = [](double a, double b, double rel) {
    // The tolerance is relative to the expected value, but never smaller than rel itself, so an
    // expected 0 still has some room. With 4742 expected triangles and 1 %, 47.42 are allowed:
    // 4695 to 4789 pass.
    return std::fabs(a - b) <= rel * std::max(1.0, std::fabs(b));
  };
  bool same = near(got.triangles, expected.triangles, 0.01) && near(got.volume, expected.volume, 1e-6)
              && near(got.area, expected.area, 1e-6) && got.rows.size() == expected.rows.size();
  // Rows are compared by position, so their order counts too. Unequal row counts have already made
  // same false, which keeps the index inside both vectors.
  for (size_t i = 0; same && i < got.rows.size(); ++i)
    same = near(got.rows[i], expected.rows[i], 1e-6);
  state.counters["triangles"] = got.triangles;
  if (!same)
  {
    // Seventeen significant digits carry a double through text unchanged, so the printed values
    // can be compared with the constants digit by digit.
    std::fprintf(stderr, "%s: triangles %.0f volume %.17g area %.17g rows", name, got.triangles,
                 got.volume, got.area);
    for (double r : got.rows)
      std::fprintf(stderr, " %.17g", r);
    std::fprintf(stderr, "\n");
    state.SkipWithError("the result differs from the landed build's");
  }
  return same;
}

double rebuildVolumeOf(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return 0.0;
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // The mass comes out negative for a solid whose faces are oriented inwards; the absolute value
  // makes the figure independent of the orientation.
  return std::fabs(props.Mass());
}

double rebuildAreaOf(const TopoDS_Shape& shape)
{
  if (shape.IsNull())
    return 0.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

// Counts the faces of the meshes, whatever their number of corners. An index that yields no mesh
// adds nothing.
double rebuildTriangles(const CEntityMeshManager& meshes)
{
  double n = 0.0;
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (meshes.getMeshAt(i, mesh) && !mesh.isNull())
      n += double(mesh->getFaces().size());
  }
  return n;
}

// Takes the values alone, in the order of the bill; a changed row text would not show in the
// comparison.
std::vector<double> rebuildRows(const CBillOfMaterials& bom)
{
  std::vector<double> rows;
  for (int i = 0; i < bom.rowCount(); ++i)
    rows.push_back(bom.rowAt(i)->value);
  return rows;
}

// Every face of the managers' groups, in one compound.
TopoDS_Shape facesOfManagers(const std::vector<std::shared_ptr<kvnOCTextureManager>>& managers)
{
  BRep_Builder builder;
  TopoDS_Compound all;
  // The compound has to be made before anything is added. It is then not null even without faces,
  // so an empty result measures as area 0.
  builder.MakeCompound(all);
  // The test of manager in the inner condition skips a null pointer in the list without ending the
  // outer loop.
  for (const std::shared_ptr<kvnOCTextureManager>& manager : managers)
    for (int g = 0; manager && g < manager->nbTexturedFaces(); ++g)
    {
      std::shared_ptr<kvnTexturedFaces> group;
      if (!manager->getTexturedFaces(g, group) || !group)
        continue;
      for (int f = 0; f < group->nbFaces(); ++f)
      {
        TopoDS_Face face;
        if (group->getFace(f, face))
          builder.Add(all, face);
      }
    }
  return all;
}

OdDbDatabasePtr rebuildDrawing() { return kvnBenchSiteDrawing<kvnDbXSpline, kvnDbPolyMesh>(); }

// A 10 x 5 m outline of 64 vertices: a rectangle with corners of 1 m
// radius, 16 vertices on each, counter-clockwise from (5, 1.5).
OdDbPolylinePtr poolOutline()
{
  OdDbPolylinePtr p = OdDbPolyline::createObject();
  const double cx[4] = { 4, -4, -4, 4 }, cy[4] = { 1.5, 1.5, -1.5, -1.5 };
  unsigned n = 0;
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 16; ++i)
    {
      // k picks the quarter turn and i / 15.0 runs from 0 to 1 inclusive, so a corner has both its
      // end points. For k = 0 the vertices go from (5, 1.5) to (4, 2.5); k = 1 starts at (-4,
      // 2.5), and the 8 m side is the segment between the two.
      const double a = 0.5 * M_PI * (k + i / 15.0);
      p->addVertexAt(n++, OdGePoint2d(cx[k] + std::cos(a), cy[k] + std::sin(a)));
    }
  // Closing adds the last side, 3 m from (5, -1.5) back to (5, 1.5); the first vertex is not
  // repeated.
  p->setClosed(true);
  return p;
}

// The final build with a glass edge, a safety step and an attached basin on
// three stretches of the outline (the basin reaches round a corner).
kvnDbSwimPoolPtr poolWithEdges(OdDbDatabase* db)
{
  // desc() is null until the class is registered. The guards matter because this function runs
  // again for each new pool of the timed loop.
  if (!kvnDbPolyShapeBase::desc())
    kvnDbPolyShapeBase::rxInit();
  if (!kvnDbPolyShape::desc())
    kvnDbPolyShape::rxInit();
  if (!kvnDbSwimPool::desc())
    kvnDbSwimPool::rxInit();
  kvnDbSwimPoolPtr pool = kvnBenchPoolOver(db, poolOutline(), SWIMPOOL_BUILD_FINAL);
  // The length of a corner's 15 chords; the sides follow each corner.
  const double arc = 30.0 * std::sin(M_PI / 60.0);
  // Positions are lengths along the outline from its first vertex. One chord is 2 sin(pi / 60), so
  // arc is about 1.570, a little under the true quarter circle of 1.571. The first long side
  // covers arc to arc + 8 and holds the glass from 1 m to 7 m along it; the next short side covers
  // 2 * arc + 8 to 2 * arc + 11 and holds the safety step.
  const struct
  {
    int kind;
    double start, end;
  } stretches[] = {
    { SWIMPOOL_EDGE_GLASS, arc + 1.0, arc + 7.0 },
    { SWIMPOOL_EDGE_SAFETY_STEP, 2 * arc + 8.5, 2 * arc + 10.5 },
    { SWIMPOOL_EDGE_POOL, 3 * arc + 11.0, 3 * arc + 15.0 },
  };
  OdArray<SSwimPoolEdge> edges;
  for (const auto& s : stretches)
  {
    SSwimPoolEdge e;
    e.EdgeType = s.kind;
    e.StartParam = s.start;
    e.EndParam = s.end;
    edges.append(e);
  }
  pool->setEdges(edges, true, false);
  return pool;
}

// Needs a built pool. The figures come from different results of the build: triangles from the
// meshes, volume from the inner solid, area from the faces that were meshed, so a change in one of
// them cannot hide behind the others.
RebuildFigures poolFigures(const kvnDbSwimPool* pool)
{
  RebuildFigures f;
  f.triangles = rebuildTriangles(pool->meshes());
  TopoDS_Shape inner;
  pool->getInnerSolid(inner);
  f.volume = rebuildVolumeOf(inner);
  f.area = rebuildAreaOf(facesOfManagers(pool->meshedManagers()));
  f.rows = rebuildRows(pool->getBOMForRead());
  return f;
}

// The landed build's figures.
const RebuildFigures kPoolExpected = { 4742, 98.878035023386829, 612.0675595904828,
                                      { 49.135849321380491, 93.358113710622973, 56.560620335296704, 49.135849321380519,
                                        15.771602757053056, 9.4273899324807857, 54.234419017567689 } };

// A new pool's first build (0), where nothing is kept from an earlier one,
// and the built pool's rebuild (1), as a terrain build asks for it.
void BM_PoolRebuild(benchmark::State& state)
{
  const bool again = state.range(0) == 1;
  OdDbDatabasePtr db = rebuildDrawing();
  kvnDbSwimPoolPtr pool = poolWithEdges(db);
  pool->build(true);
  if (!rebuildFiguresMatch(state, "pool", poolFigures(pool), kPoolExpected))
    return;
  for (auto _ : state)
  {
    // For argument 0 the pool is replaced before each timed build, the first one included, so the
    // build checked above is not reused. Making the pool stays outside the time.
    if (!again)
    {
      state.PauseTiming();
      pool = poolWithEdges(db);
      state.ResumeTiming();
    }
    pool->build(true);
  }
  // Checks the last pool only. For argument 1 this also shows that repeated builds of one pool end
  // in the same figures as its first.
  if (!rebuildFiguresMatch(state, "pool", poolFigures(pool), kPoolExpected))
    return;
  state.counters["meshes"] = pool->meshes().getMeshCount();
}
// With a fixed iteration count the library does not call the function repeatedly to find one,
// which would repeat the setup and the checking build.
BENCHMARK(BM_PoolRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PoolRebuildFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = rebuildDrawing();
  kvnDbSwimPoolPtr pool = poolWithEdges(db);
  pool->build(true);
  const std::vector<TopoDS_Shape> shapes = { facesOfManagers(pool->meshedManagers()) };
  // The deflection is the pool's own, whereas the other floors in this file pass 0.03.
  kvnBenchTimeMeshFloor(state, shapes, pool->linearDeflection(), 0.52);
}
BENCHMARK(BM_PoolRebuildFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// ---- stair ----

#include "kvnBenchStair.h"

namespace {

// The 15-step flight on a quarter arc of radius 6 with coverings, 2.5 m high.
kvnDbStairPtr stairOfFifteen(OdDbDatabase* db)
{
  if (!kvnDbStair::desc())
    kvnDbStair::rxInit();
  kvnDbStairPtr stair = benchQuarterArcStair(db);
  const double height = 2.5;
  // height / 14.5 is about 0.172. Fourteen of these make 2.41 and fifteen make 2.59, so the height
  // of 2.5 lies half a step away from a whole count.
  stair->setParams(0.0, height, height / 14.5, 0.3, 0.3, true, 0.02, 0.02, true);
  return stair;
}

// Adds up the solids one by one. Each volume is made positive before it is added, so an inverted
// solid cannot cancel another.
RebuildFigures stairFigures(const kvnDbStair* stair)
{
  RebuildFigures f;
  f.triangles = rebuildTriangles(stair->meshes());
  for (const TopoDS_Shape& solid : stair->builtSolids())
  {
    f.volume += rebuildVolumeOf(solid);
    f.area += rebuildAreaOf(solid);
  }
  f.rows = rebuildRows(stair->getBOMForRead());
  return f;
}

const RebuildFigures kStairExpected = { 5412, 70.31208614960039, 380.26654477548368,
                                       { 56.311716292485492, 9.4177319769756309, 60.468697620390074,
                                         31.986663221453824 } };

void BM_StairRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = rebuildDrawing();
  kvnDbStairPtr stair = stairOfFifteen(db);
  stair->Build(true);
  if (!rebuildFiguresMatch(state, "stair", stairFigures(stair), kStairExpected))
    return;
  // The same stair object is rebuilt in each round; unlike the pool, there is no variant with a
  // new one.
  for (auto _ : state)
    stair->Build(true);
  if (!rebuildFiguresMatch(state, "stair", stairFigures(stair), kStairExpected))
    return;
  state.counters["meshes"] = stair->meshes().getMeshCount();
}
BENCHMARK(BM_StairRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StairRebuildFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = rebuildDrawing();
  kvnDbStairPtr stair = stairOfFifteen(db);
  stair->Build(true);
  const std::vector<TopoDS_Shape> shapes = stair->builtSolids();
  kvnBenchTimeMeshFloor(state, shapes, 0.03, 0.52);
}
BENCHMARK(BM_StairRebuildFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// ---- road ----

#include "CEntityMeshManager.h"
#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TPolyline.h"
#include "kvnBenchRoadTerrain.h"
#include "kvnBenchTerrain.h"
#include "kvnDbRoad.h"
#include "kvnRoadLofts.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <TColgp_Array1OfPnt.hxx>

namespace {

// A gently winding 100 m "Road 2" across the middle of the 200k-triangle
// terrain, rising 2 m, taking its side slopes from the terrain as the road
// build asks the border for them: its lofts, then its meshes as the build
// makes them.
struct RoadRebuild
{
  // The constructor sets axis, section and profile once. build() replaces the faces and meshes,
  // which the figures and the floor read afterwards.
  opencascade::handle<Geom_BSplineCurve> axis;
  CRoadSectionManager section;
  CRoadElevationProfile profile;
  std::shared_ptr<kvnOCTextureManager> faces;
  CEntityMeshManager meshes;

  RoadRebuild()
  {
    const double side = benchTerrainSide(), x0 = 0.5 * side - 50.0, y0 = 0.5 * side;
    TColgp_Array1OfPnt points(1, 21);
    for (int i = 0; i < 21; ++i)
    {
      const double x = 100.0 * i / 20;
      // The sine runs from 0 to 6 radians, just under one full turn, so the road swings about 5 m
      // to either side. At x = 25 the offset is 5 sin(1.5), about 4.99 m. The array counts from 1,
      // hence i + 1.
      points.SetValue(i + 1, gp_Pnt(x0 + x, y0 + 5.0 * std::sin(6.0 * x / 100.0), 0.0));
    }
    // This approximates the points within a tolerance instead of passing exactly through them.
    axis = GeomAPI_PointsToBSpline(points).Curve();
    kvnDbRoad::createSection(ROAD_SECTION_ROAD2, section);
    profile.addPoint(0.0, 1.0);
    // The end station is the measured length of the curve, which is more than 100 because of the
    // bends. The level goes from 1 to 3 between the two stations.
    profile.addPoint(GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(axis)), 3.0);
  }

  void build()
  {
    // The terrain section is taken anew in each build, so its cost is part of the rebuild's time.
    const kvnRoadTerrainSection across = benchRoadTerrainAcross(benchTerrain());
    TPolyline outline;
    faces = std::make_shared<kvnOCTextureManager>();
    kvnBuildRoadLofts(axis, section, profile, outline, *faces, across);
    for (int i = 0; i < 5; ++i)
      faces->setTexturedSpace(i, std::shared_ptr<kvnTextureSpace>());
    // The mesh manager outlives a build, and rebuildTriangles counts what it holds, so it is
    // emptied before the meshes of the new faces go in.
    meshes.clear();
    // BM_RoadRebuildFloor passes the same 0.03 and 0.52. Change them together, or the two times no
    // longer compare the same meshing.
    meshes.addTextureManagerFullyParallelExecution(faces, 0.03, 0.52, true, false, false, 0.0, 0.0, 0, 80.0);
  }
};

// Volume and rows keep their defaults, matching the 0 and the empty list in kRoadExpected.
RebuildFigures roadFigures(const RoadRebuild& road)
{
  RebuildFigures f;
  f.triangles = rebuildTriangles(road.meshes);
  const TopoDS_Shape all = facesOfManagers({ road.faces });
  f.area = rebuildAreaOf(all);
  return f;
}

const RebuildFigures kRoadExpected = { 4886, 0, 3194.5662677324399, {} };

void BM_RoadRebuild(benchmark::State& state)
{
  // The returned drawing is not kept, as RoadRebuild takes no database.
  rebuildDrawing();
  RoadRebuild road;
  road.build();
  if (!rebuildFiguresMatch(state, "road", roadFigures(road), kRoadExpected))
    return;
  for (auto _ : state)
    road.build();
  if (!rebuildFiguresMatch(state, "road", roadFigures(road), kRoadExpected))
    return;
  state.counters["meshes"] = road.meshes.getMeshCount();
}
BENCHMARK(BM_RoadRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RoadRebuildFloor(benchmark::State& state)
{
  rebuildDrawing();
  RoadRebuild road;
  road.build();
  const std::vector<TopoDS_Shape> shapes = { facesOfManagers({ road.faces }) };
  kvnBenchTimeMeshFloor(state, shapes, 0.03, 0.52);
}
BENCHMARK(BM_RoadRebuildFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// ---- terrain zones ----

#include "kvnDbOffsetTerrainZone.h"
#include "kvnTestApplication.h"

#include <QByteArray>

namespace {

// The zones build only inside an application: one for the case's length,
// unless there is one already.
class ZoneApplicationScope
{
public:
  ZoneApplicationScope()
  {
    // With an application already present m_app stays null, so this scope neither replaces nor
    // destroys it.
    if (QCoreApplication::instance())
      return;
    // Qt reads the platform while the application is constructed, so the variable must be set
    // before that. A value chosen by the user is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    m_app.reset(new kvnTestApplication(m_argc, m_argv));
  }

private:
  // Qt keeps referring to argc and argv for the application's whole life, so they are members, and
  // they stand before m_app in order to be destroyed after it.
  int m_argc = 1;
  char m_name[8] = "zones";
  char* m_argv[2] = { m_name, nullptr };
  std::unique_ptr<kvnTestApplication> m_app;
};

// A 30 x 20 m offset zone with rounded corners stepping up in three rings,
// its centre filled: the ring mesh rebuilt as a change of the rings asks.
kvnDbOffsetTerrainZonePtr zoneOfThreeRings(OdDbDatabase* db)
{
  if (!kvnDbOffsetTerrainZone::desc())
    kvnDbOffsetTerrainZone::rxInit();
  OdGePoint3dArray p;
  const double cx[4] = { 13, -13, -13, 13 }, cy[4] = { 8, 8, -8, -8 };
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i)
    {
      // Four points a corner, at 0, 30, 60 and 90 degrees of its quarter. The first corner runs
      // from (15, 8) to (13, 10), which gives the outer size of 30 x 20.
      const double a = 0.5 * M_PI * (k + i / 3.0);
      p.append(OdGePoint3d(cx[k] + 2.0 * std::cos(a), cy[k] + 2.0 * std::sin(a), 0.0));
    }
  kvnDbOffsetTerrainZonePtr zone = kvnDbOffsetTerrainZone::createObject();
  zone->setDatabaseDefaults(db);
  zone->setPassingPoints(p, kvnDbXSpline::PointTangentsMode::Sharp);
  // This flips the state, so a second call would undo it.
  zone->toggleOpenClosed();
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(zone);
  zone->resetUnits(db);
  OdInt32 source = 0;
  OdArray<double> levels;
  kvnDbOffsetTerrainZone::Offsets rings;
  // Reads the current source and levels so that setParams can hand them back unchanged; only the
  // rings are replaced, after the ones already there are cleared.
  zone->getParams(source, levels, rings);
  rings.clear();
  for (const double d : { 1.5, 2.0, 2.5 })
  {
    kvnDbOffsetTerrainZone::TerrainZoneOffset r;
    r.offsetDistance = d;
    r.offsetLevel = 0.5;
    rings.append(r);
  }
  zone->setParams(source, levels, rings, true);
  return zone;
}

// The ring mesh's faces as plane faces, for the floor.
TopoDS_Shape zoneMeshFaces(const kvnDbPolyMesh* mesh)
{
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  const auto& vertices = mesh->getVertices();
  for (const auto& face : mesh->getFaces())
  {
    BRepBuilderAPI_MakePolygon polygon;
    for (unsigned i = 0; i < face.getOuterLoop().size(); ++i)
    {
      const OdGePoint3d& v = vertices[face.getOuterLoop()[i]].getPosition();
      polygon.Add(gp_Pnt(v.x, v.y, v.z));
    }
    polygon.Close();
    // A loop with too few distinct points gives no wire, and asking for the wire would then throw.
    // The face is left out and its area is missing from the sum.
    if (!polygon.IsDone())
      continue;
    // The second argument asks for plane faces only, so a loop that is not flat yields no face
    // instead of a fitted surface.
    BRepBuilderAPI_MakeFace made(polygon.Wire(), true);
    if (made.IsDone())
      builder.Add(all, made.Face());
  }
  return all;
}

RebuildFigures zoneFigures(const kvnDbOffsetTerrainZone* zone)
{
  RebuildFigures f;
  const kvnDbPolyMeshPtr& mesh = zone->ringMesh();
  // Without a mesh the figures stay 0 and fail against the 132 expected triangles.
  if (mesh.isNull())
    return f;
  f.triangles = double(mesh->getFaces().size());
  f.area = rebuildAreaOf(zoneMeshFaces(mesh));
  return f;
}

const RebuildFigures kZoneExpected = { 132, 0, 488.80687173870547, {} };

void BM_ZoneRebuild(benchmark::State& state)
{
  // Declared first, so that the zone and the drawing are destroyed before the application is.
  const ZoneApplicationScope application;
  OdDbDatabasePtr db = rebuildDrawing();
  kvnDbOffsetTerrainZonePtr zone = zoneOfThreeRings(db);
  // The ring mesh is read straight after the setup; this case makes no separate build call before
  // the check.
  if (!rebuildFiguresMatch(state, "zone", zoneFigures(zone), kZoneExpected))
    return;
  for (auto _ : state)
    zone->invalidateGrid(true);
  if (!rebuildFiguresMatch(state, "zone", zoneFigures(zone), kZoneExpected))
    return;
  state.counters["rings"] = double(zone->ringCurves().size());
}
BENCHMARK(BM_ZoneRebuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ZoneRebuildFloor(benchmark::State& state)
{
  const ZoneApplicationScope application;
  OdDbDatabasePtr db = rebuildDrawing();
  kvnDbOffsetTerrainZonePtr zone = zoneOfThreeRings(db);
  const std::vector<TopoDS_Shape> shapes = { zoneMeshFaces(zone->ringMesh()) };
  kvnBenchTimeMeshFloor(state, shapes, 0.03, 0.52);
}
BENCHMARK(BM_ZoneRebuildFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
