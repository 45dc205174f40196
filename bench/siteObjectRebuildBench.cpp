// Site objects' rebuilds as the user triggers them (the final mode where there
// are modes), each beside its floor in the same run: the meshing of the same
// final shapes at the same deflection plus copying the triangles out
// (kvnBenchMeshFloor). Each case checks its result against the expected one
// before it is timed. One section per object kind.
#include "kvnBenchMeshFloor.h"

#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "ThruSectionsAlgo.h"
#include "kvnDbCone.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnOCTools.h"
#include "kvnSiteObjectPath.h"
#include "kvnDbFence.h"
#include "kvnDbLawn.h"
#include "kvnOcShapeInfo.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakePrism.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

// ---- building ----

// ---- garden wall ----

// ---- fence ----

namespace {

// Triangles, area and enclosed volume of a mesh cache's drawing shells.
struct MeshShellFigures
{
  long triangles = 0;
  double area = 0.0, volume = 0.0;
};

void addMeshShellFigures(const CEntityMeshManager& cache, MeshShellFigures& f)
{
  for (int i = 0; i < cache.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (!cache.getMeshAt(i, mesh) || mesh.isNull())
      continue;
    OdInt32 nv = 0, nf = 0;
    const OdGePoint3d* v = nullptr;
    const OdInt32* list = nullptr;
    mesh->getShellData(nv, v, nf, list);
    for (OdInt32 k = 0; k < nf;)
    {
      const OdInt32 n = std::abs(list[k]);
      for (OdInt32 j = 2; j < n; ++j)
      {
        const OdGePoint3d& a = v[list[k + 1]];
        const OdGePoint3d& b = v[list[k + j]];
        const OdGePoint3d& c = v[list[k + j + 1]];
        f.area += 0.5 * (b - a).crossProduct(c - a).length();
        f.volume += a.asVector().dotProduct(b.asVector().crossProduct(c.asVector())) / 6.0;
        ++f.triangles;
      }
      k += n + 1;
    }
  }
}

// One run time for the fence, lawn, curb, hedge and cone cases; a class
// another case registered first is left as it is.
OdDbRuntimeScope& siteObjectScope()
{
  static OdDbRuntimeScope scope;
  static const bool classes = [] {
    if (!kvnDbXSpline::desc())
      kvnDbXSpline::rxInit();
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    if (!kvnDbFence::desc())
      kvnDbFence::rxInit();
    if (!kvnDbPolyShapeBase::desc())
      kvnDbPolyShapeBase::rxInit();
    if (!kvnDbLawn::desc())
      kvnDbLawn::rxInit();
    if (!kvnDbCurb::desc())
      kvnDbCurb::rxInit();
    if (!kvnDbHedge::desc())
      kvnDbHedge::rxInit();
    if (!kvnDbCone::desc())
      kvnDbCone::rxInit();
    return true;
  }();
  (void)classes;
  return scope;
}

// 30 m straight, a column every 0.15 m and 20 round rails a span:
// 4,000 rails.
SFenceParameters roundRailFence(OdDbDatabase* db)
{
  SFenceParameters p;
  p.setDefaults(db);
  p.ColumnSpacing = 0.15;
  p.ColumnHeight = 2.0;
  p.RailLowerOffset = p.RailUpperOffset = 0.1;
  p.RailNumbers = 20;
  p.RailSectionType = SFenceParameters::kCircular;
  p.RailDiameter = 0.04;
  p.BoardType = SFenceParameters::kNoBoards;
  return p;
}

kvnDbFencePtr roundRailFenceIn(OdDbDatabase* db)
{
  kvnDbFencePtr fence = kvnDbFence::createObject();
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(30, 0, 0));
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(fence.get()));
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(fence);
  fence->resetUnits(db);
  fence->setParams(roundRailFence(db), true);
  return fence;
}

// The fence's own final shapes: its column template and every rail between
// two columns, as the build places them.
std::vector<TopoDS_Shape> fenceFinalShapes(const kvnDbFence& fence)
{
  SFenceParameters p;
  fence.getParams(p);
  std::vector<TopoDS_Shape> shapes;
  BRepBuilderAPI_MakeFace column(fence.makePolygon(0, 0, p.ColumnWidth, p.ColumnLenght, 0), false);
  shapes.push_back(BRepPrimAPI_MakePrism(column.Face(), gp_Vec(0, 0, p.BuildHeight)).Shape());
  const TopoDS_Wire profile = fence.makeCircle(0, 0, p.RailDiameter, 0, false);
  const OdArray<SFenceColumn>& columns = fence.columns();
  const double step = (p.ColumnHeight - p.RailLowerOffset - p.RailUpperOffset - p.RailHeight) / (p.RailNumbers - 1);
  for (size_t i = 1; i < columns.size(); ++i)
  {
    const OdGePoint3d& a = columns[i - 1].position;
    const OdGePoint3d& b = columns[i].position;
    for (int j = 0; j < p.RailNumbers; ++j)
    {
      const double up = p.RailLowerOffset + p.RailHeight / 2 + j * step;
      shapes.push_back(fenceStraightMember(profile, a + OdGeVector3d(0, 0, up), b + OdGeVector3d(0, 0, up)));
    }
  }
  return shapes;
}

MeshShellFigures fenceFigures(const kvnDbFence& fence)
{
  MeshShellFigures f;
  addMeshShellFigures(fence.partMeshes(), f);
  addMeshShellFigures(fence.railMeshes(), f);
  return f;
}

// The landed build's result of the fixture.
// (No terrain under it: no length on terrain, no surface.)
const MeshShellFigures kLandedFence = {400180, 97.4704201138, 1.04666487258};
const double kLandedFenceBom[4] = {0.0, 0.0, 202.0, 0.0};

bool fenceMatchesLanded(benchmark::State& state, const kvnDbFence& fence)
{
  const MeshShellFigures f = fenceFigures(fence);
  SFenceParameters p;
  fence.getParams(p);
  const double bom[4] = {p.TerrainLength, p.SurfaceArea, double(p.ColumnsCount), double(p.BoardsCount)};
  std::printf("fence: triangles %ld area %.12g volume %.12g bom %.12g %.12g %.12g %.12g\n", f.triangles, f.area,
              f.volume, bom[0], bom[1], bom[2], bom[3]);
  bool same = std::abs(f.triangles - kLandedFence.triangles) <= kLandedFence.triangles / 100 &&
              std::fabs(f.area - kLandedFence.area) <= 1e-6 * kLandedFence.area &&
              std::fabs(f.volume - kLandedFence.volume) <= 1e-6 * kLandedFence.volume;
  for (int i = 0; i < 4; ++i)
    same = same && std::fabs(bom[i] - kLandedFenceBom[i]) <= 1e-6 * std::fabs(kLandedFenceBom[i]);
  if (!same)
    state.SkipWithError("the fence differs from the landed build");
  return same;
}

void BM_FenceRoundRailsRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = odDbCreateDatabase(&siteObjectScope().services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbFencePtr fence = roundRailFenceIn(db);
  if (!fenceMatchesLanded(state, *fence))
    return;
  for (auto _ : state)
    fence->invalidateFence();
  state.counters["triangles"] = double(fenceFigures(*fence).triangles);
  fence->erase(true);
}
BENCHMARK(BM_FenceRoundRailsRebuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FenceRoundRailsFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = odDbCreateDatabase(&siteObjectScope().services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbFencePtr fence = roundRailFenceIn(db);
  const std::vector<TopoDS_Shape> shapes = fenceFinalShapes(*fence);
  size_t triangles = 0;
  for (auto _ : state)
    triangles = kvnBenchMeshFloor(shapes, 0.03, 0.52).triangleCount();
  state.counters["triangles"] = double(triangles);
  fence->erase(true);
}
BENCHMARK(BM_FenceRoundRailsFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// ---- swimming pool with its edges ----

// ---- patio ----

// ---- stair ----

// ---- road ----

// ---- terrain zones ----

// ---- curb ----

namespace {

// The figures of an object built along a spline: its meshes' triangles,
// area and volume, then its bill-of-materials values.
std::vector<double> loftedFigures(const CEntityMeshManager& meshes, const CBillOfMaterials& bom)
{
  MeshShellFigures f;
  addMeshShellFigures(meshes, f);
  std::vector<double> out = {double(f.triangles), f.area, f.volume};
  for (int i = 0; i < bom.rowCount(); ++i)
    out.push_back(bom.rowAt(i)->value);
  return out;
}

// Triangles within 1 %, the rest within 1e-6 relative.
bool loftedMatches(benchmark::State& state, const char* what, const std::vector<double>& f,
                   const std::vector<double>& landed)
{
  std::printf("%s:", what);
  for (double v : f)
    std::printf(" %.12g", v);
  std::printf("\n");
  bool same = f.size() == landed.size() && !f.empty() && std::fabs(f[0] - landed[0]) <= 0.01 * landed[0];
  for (size_t i = 1; same && i < f.size(); ++i)
    same = std::fabs(f[i] - landed[i]) <= 1e-6 * std::fabs(landed[i]);
  if (!same)
    state.SkipWithError("the result differs from the landed build");
  return same;
}

// The loft's own pieces, as the object meshes them.
std::vector<TopoDS_Shape> loftPieces(ThruSectionsAlgo& loft)
{
  std::vector<TopoDS_Shape> shapes;
  if (!loft.build())
    return shapes;
  for (int i = 0; i < loft.resultCount(); ++i)
  {
    ThruSectionsResult r;
    if (loft.getResult(i, r))
      shapes.push_back(r.shape);
  }
  return shapes;
}

void splineOf(const kvnDbXSpline* spline, TPolyline& path)
{
  kvn::siteobjects::splinePath(kvnOCTools::ocConvertCurve(spline, false), path);
  path.assignStations(0.0);
}

OdDbDatabasePtr siteObjectDrawing()
{
  OdDbDatabasePtr db = odDbCreateDatabase(&siteObjectScope().services(), OdDb::kMetric);
  db->setINSUNITS(OdDb::kUnitsMeters);
  return db;
}

// 60 m of garden path edge: an S of 13 passing points with sharp corners.
OdGePoint3dArray gardenEdge()
{
  OdGePoint3dArray points;
  for (int i = 0; i <= 12; ++i)
    points.append(OdGePoint3d(5.0 * i, 6.0 * std::sin(i * 0.6), 0.0));
  return points;
}

// An object lofted along a spline, rebuilt as its build command does once its
// result was checked.
template <class Ptr, class Build>
void timeLoftedRebuild(benchmark::State& state, const char* what, Ptr (*make)(OdDbDatabase*), Build build,
                       const std::vector<double>& landed)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  Ptr object = make(db);
  if (!loftedMatches(state, what, loftedFigures(object->meshManager(), object->getBOMForRead()), landed))
    return;
  for (auto _ : state)
    build(*object);
  object->erase(true);
}

// The object's loft pieces at the build's 0.03.
template <class Ptr>
void timeLoftFloor(benchmark::State& state, Ptr (*make)(OdDbDatabase*))
{
  OdDbDatabasePtr db = siteObjectDrawing();
  Ptr object = make(db);
  TPolyline path;
  splineOf(object, path);
  ThruSectionsAlgo loft(path);
  object->setUpLoft(loft);
  const std::vector<TopoDS_Shape> shapes = loftPieces(loft);
  size_t triangles = 0;
  for (auto _ : state)
    triangles = kvnBenchMeshFloor(shapes, 0.03, 0.52).triangleCount();
  state.counters["triangles"] = double(triangles);
  object->erase(true);
}

kvnDbCurbPtr curbIn(OdDbDatabase* db)
{
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  kvnDbXSpline::fromPassingPoints(gardenEdge(), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(curb.get()));
  curb->setDatabaseDefaults(db);
  curb->resetUnits(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(curb);
  SCurbParameters p;
  p.setDefaults(db);
  p.width = 0.12;
  p.height = 0.3;
  p.cornerMaxWidth = 0.2;
  curb->setParams(p, true);
  return curb;
}

const std::vector<double> kLandedCurb = {100, 56.7196585938, 2.42775679688, 67.4376888022};

void BM_CurbRebuild(benchmark::State& state)
{
  timeLoftedRebuild(state, "curb", curbIn, [](kvnDbCurb& curb) { curb.BuildCurb(); }, kLandedCurb);
}
BENCHMARK(BM_CurbRebuild)->Unit(benchmark::kMillisecond);

void BM_CurbFloor(benchmark::State& state) { timeLoftFloor(state, curbIn); }
BENCHMARK(BM_CurbFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- hedge ----

namespace {

kvnDbHedgePtr hedgeIn(OdDbDatabase* db)
{
  kvnDbHedgePtr hedge = kvnDbHedge::createObject();
  kvnDbXSpline::fromPassingPoints(gardenEdge(), kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(hedge.get()));
  hedge->setDatabaseDefaults(db);
  hedge->resetUnits(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(hedge);
  SHedgeParameters p;
  p.setDefaults(db);
  p.width = 0.6;
  p.height = 1.5;
  p.cornerMaxWidth = 0.7;
  p.cornerType = SHedgeParameters::kFillet;
  hedge->setParams(p, true);
  return hedge;
}

const std::vector<double> kLandedHedge = {820, 285.556392849, 44.5028787988, 67.4376888022};

void BM_HedgeRebuild(benchmark::State& state)
{
  timeLoftedRebuild(state, "hedge", hedgeIn, [](kvnDbHedge& hedge) { hedge.BuildHedge(); }, kLandedHedge);
}
BENCHMARK(BM_HedgeRebuild)->Unit(benchmark::kMillisecond);

void BM_HedgeFloor(benchmark::State& state) { timeLoftFloor(state, hedgeIn); }
BENCHMARK(BM_HedgeFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- area and linear fills ----

// ---- lawn ----

namespace {

// A lawn of about 150 m2: a disc of 64 vertices, 7 m across the radius.
OdDbPolylinePtr lawnDisc()
{
  OdDbPolylinePtr pl = OdDbPolyline::createObject();
  const double pi = 3.14159265358979323846;
  for (unsigned i = 0; i < 64; ++i)
    pl->addVertexAt(i, OdGePoint2d(7.0 * std::cos(2 * pi * i / 64), 7.0 * std::sin(2 * pi * i / 64)));
  pl->setClosed(true);
  return pl;
}

// 2 x 25 m rolls along y, the Optimized layout.
kvnDbLawnPtr discLawnIn(OdDbDatabase* db)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->setWidth(2.0);
  lawn->setLength(25.0);
  lawn->setAngle(0.0);
  lawn->setAlgId(0);
  lawn->setExtraLength(0.0);
  lawn->setMinLength(0.0);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(lawn);
  lawn->setSourceEntity(OdDbEntityPtr(lawnDisc().get()));
  lawn->updateResults();
  return lawn;
}

// The figures of a layout: the report's rows, then the pieces and rolls.
std::vector<double> lawnFigures(const kvnDbLawn& lawn)
{
  double pieces = 0.0, used = 0.0, faceArea = 0.0;
  for (const kvnDbLawn::Roll& roll : lawn.rolls())
  {
    pieces += double(roll.pieces.size());
    used += roll.usedLength;
  }
  for (const TopoDS_Face& face : lawn.resultFaces())
    faceArea += ocShapeArea(face);
  return {double(lawn.getCountRolls()), lawn.getLawnArea(), lawn.getLawnPerimeter(), lawn.getTapeLength(),
          lawn.getPGJTapeLength(), lawn.getGlueWeight(), double(lawn.getStaplePiece()), lawn.getSandWeight(),
          lawn.getAntiWeedArea(), lawn.getEdgingLength(), pieces, used, double(lawn.resultFaces().size()), faceArea,
          double(lawn.resultCurves().size())};
}

const std::vector<double> kLandedLawn = {5, 153.690876037, 43.9646361974, 116.481710656, 72.5170744589,
                                          29.1204276641, 3, 7684.54380184, 161.375419839, 46.1628680072,
                                          7, 86.5170744589, 14, 307.381752074, 181};

bool lawnMatchesLanded(benchmark::State& state, const kvnDbLawn& lawn)
{
  const std::vector<double> f = lawnFigures(lawn);
  std::printf("lawn:");
  for (double v : f)
    std::printf(" %.12g", v);
  std::printf("\n");
  bool same = f.size() == kLandedLawn.size();
  for (size_t i = 0; same && i < f.size(); ++i)
    same = std::fabs(f[i] - kLandedLawn[i]) <= 1e-6 * std::fabs(kLandedLawn[i]);
  if (!same)
    state.SkipWithError("the lawn differs from the landed build");
  return same;
}

void BM_LawnRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  kvnDbLawnPtr lawn = discLawnIn(db);
  if (!lawnMatchesLanded(state, *lawn))
    return;
  for (auto _ : state)
  {
    lawn->invalidateResults(false);
    lawn->updateResults();
  }
  state.counters["faces"] = double(lawn->resultFaces().size());
  lawn->erase();
}
BENCHMARK(BM_LawnRebuild)->Unit(benchmark::kMillisecond);

// The lawn's faces, its pieces and its roll sheet, meshed at 1 cm.
void BM_LawnFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  kvnDbLawnPtr lawn = discLawnIn(db);
  const std::vector<TopoDS_Shape> shapes(lawn->resultFaces().begin(), lawn->resultFaces().end());
  size_t triangles = 0;
  for (auto _ : state)
    triangles = kvnBenchMeshFloor(shapes, 0.01).triangleCount();
  state.counters["triangles"] = double(triangles);
  lawn->erase();
}
BENCHMARK(BM_LawnFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- parametric solids ----

namespace {

// A cone 3 m high, 2 m across its base radius and 0.5 m across its top.
kvnDbConePtr coneIn(OdDbDatabase* db)
{
  kvnDbConePtr cone = kvnDbCone::createObject();
  cone->setDatabaseDefaults(db);
  cone->resetUnits(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(cone);
  cone->setParams(3.0, 0.5, 2.0, true);
  return cone;
}

const std::vector<double> kLandedCone = {8708, 39.6904291264, 16.4862207439};

void BM_ConeRebuild(benchmark::State& state)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  kvnDbConePtr cone = coneIn(db);
  if (!loftedMatches(state, "cone", loftedFigures(cone->meshManager(), CBillOfMaterials()), kLandedCone))
    return;
  for (auto _ : state)
    cone->Build(true);
  cone->erase(true);
}
BENCHMARK(BM_ConeRebuild)->Unit(benchmark::kMillisecond);

// The cone's solid at its 3 mm and its angle.
void BM_ConeFloor(benchmark::State& state)
{
  OdDbDatabasePtr db = siteObjectDrawing();
  const std::vector<TopoDS_Shape> shapes = {
    BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 2.0, 0.5, 3.0).Shape()};
  size_t triangles = 0;
  for (auto _ : state)
    triangles = kvnBenchMeshFloor(shapes, kvnDbCone::linearDeflection(db), kvnDbCone::kAngularDeflection)
                  .triangleCount();
  state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_ConeFloor)->Unit(benchmark::kMillisecond);

} // namespace

// ---- placed objects ----

BENCHMARK_MAIN();
