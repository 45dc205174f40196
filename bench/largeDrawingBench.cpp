// A large drawing end to end: one million lines and ten thousand block
// references saved, then opened, the graphics model of model space built, the
// first 1920x1080 wireframe frame rendered through the bitmap device, a second
// (cached) frame, a point pick and the memory of the graphics cache, in one
// run (BM_OpenShowPick); beside it a loop that only transforms the same points
// to the device. Then operations on a few entities of drawings of 10,000 and
// 1,000,000 lines (erase 2,000, change a layer 100 entities use, highlight
// 40,000), and a point pick on a shell of about 2M triangles next to
// one on a single line.
//   build/bench/largeDrawingBench --benchmark_filter=BM_OpenShowPick
//   build/bench/largeDrawingBench --lines=1000000,10000000   (the sizes of BM_OpenShowPick)
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiPathNode.h"
#include "OdGsBitmapDevice.h"
#include "OdGsModelImpl.h"
#include "OdGsSelectionReactor.h"
#include "OdLargeAlloc.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"
#include "kvnBenchGs.h"
#include "kvnBenchLineGrid.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <malloc.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const int kWidth = 1920, kHeight = 1080;

double heapBytes()
{
  struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd + odrxLargeBytesMapped());
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

kvnBenchRuntime& runtime()
{
  static kvnBenchRuntime r;
  return r;
}

// Line i runs from (x, y) to (x + 0.8, y + 0.4) on a square grid of unit
// cells; every hundredth line is a reference of a block of two lines. The
// first 100 lines are on layer "Fence".
OdDbDatabasePtr createDrawing(int lines, std::vector<OdDbObjectId>* pIds = nullptr)
{
  runtime();
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
  pLayer->setName(OD_T("Fence"));
  const OdDbObjectId layerId =
      OdDbSymbolTablePtr(pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(pLayer);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("Tree"));
  const OdDbObjectId blockId =
      OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
  for (int i = 0; i < 2; ++i)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(0.1, 0.1 + 0.3 * i, 0.0));
    pLine->setEndPoint(OdGePoint3d(0.5, 0.2 + 0.3 * i, 0.0));
    pBlock->appendOdDbEntity(pLine);
  }
  const int side = kvnBenchLineGridSide(lines);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < lines; ++i)
  {
    const double x = i % side, y = i / side;
    OdDbLinePtr pLine = kvnBenchLineGridLine(i, side);
    if (i < 100)
      pLine->setLayer(layerId);
    const OdDbObjectId id = pSpace->appendOdDbEntity(pLine);
    if (pIds)
      pIds->push_back(id);
    if (i % 100 == 50)
    {
      OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
      pInsert->setBlockTableRecord(blockId);
      pInsert->setPosition(OdGePoint3d(x, y, 0.0));
      pSpace->appendOdDbEntity(pInsert);
    }
  }
  return pDb;
}

// A bitmap device with one wireframe view of model space in a new model.
struct Shown
{
  OdGiContextForDbDatabasePtr pContext;
  OdGsDevicePtr pDevice;
  OdGsViewPtr pView;
  OdGsModelPtr pModel;

  explicit Shown(OdDbDatabase* pDb, int lines)
  {
    pContext = OdGiContextForDbDatabase::createObject();
    pContext->setDatabase(pDb);
    pDevice = OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject();
    pDevice->setUserGiContext(pContext);
    pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, kHeight), OdGsDCPoint(kWidth, 0)));
    pView = pDevice->createView();
    pDevice->addView(pView);
    const double side = std::ceil(std::sqrt(double(lines)));
    const OdGePoint3d centre(side / 2.0, side / 2.0, 0.0);
    pView->setView(centre + OdGeVector3d::kZAxis, centre, OdGeVector3d::kYAxis, side * 16.0 / 9.0, side);
    pView->setMode(OdGsView::kWireframe);
    pModel = pDevice->createModel();
    OdDbObjectPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
    pView->add(pSpace, pModel);
  }
  OdGsModelImpl& model() { return static_cast<OdGsModelImpl&>(*pModel); }
  // A view of 100 x 56 units at the middle, for picks.
  void zoomToMiddle(int lines)
  {
    const double side = std::ceil(std::sqrt(double(lines)));
    const OdGePoint3d centre(std::floor(side / 2.0), std::floor(side / 2.0), 0.0);
    pView->setView(centre + OdGeVector3d::kZAxis, centre, OdGeVector3d::kYAxis, 100.0 * 16.0 / 9.0, 100.0);
  }
};

// The entities of a drawing of `lines` lines: a reference per hundred lines.
int entitiesOf(int lines) { return lines + (lines + 49) / 100; }

// Fails the benchmark unless the model holds a node for every entity of the
// drawing and its extents span the grid of lines.
bool modelChecked(benchmark::State& state, Shown& shown, int lines)
{
  size_t live = 0;
  for (const OdGsNode* pNode : shown.model().nodes())
    live += pNode ? 1 : 0;
  const OdGeExtents3d box = shown.model().extents();
  const double side = kvnBenchLineGridSide(lines);
  const bool same = live == size_t(entitiesOf(lines)) && box.isValidExtents() &&
                    box.maxPoint().x >= side - 1.0 && box.maxPoint().y >= (lines - 1) / int(side);
  if (!same)
    state.SkipWithError(("the model holds " + std::to_string(live) + " nodes for " +
                         std::to_string(entitiesOf(lines)) + " entities").c_str());
  return same;
}

// The pixels of a frame that are not the background's.
long drawnPixels(const QImage& image)
{
  if (image.isNull())
    return 0;
  const QRgb background = image.pixel(0, 0);
  long drawn = 0;
  for (int y = 0; y < image.height(); ++y)
  {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      drawn += row[x] != background ? 1 : 0;
  }
  return drawn;
}

struct SavedDrawing
{
  QTemporaryDir dir;
  OdString path;
  explicit SavedDrawing(int lines)
  {
    path = OdString::fromQString(dir.filePath(QStringLiteral("large.dwg")));
    createDrawing(lines)->writeFile(path);
  }
};

void BM_OpenShowPick(benchmark::State& state)
{
  const int lines = int(state.range(0));
  SavedDrawing saved(lines);
  double open = 0, build = 0, first = 0, cached = 0, pick = 0, perEntity = 0, close = 0;
  bool checked = true;
  for (auto _ : state)
  {
    auto t0 = std::chrono::steady_clock::now();
    OdDbDatabasePtr pDb = odDbReadDrawing(saved.path, nullptr);
    open = secondsSince(t0);
    const double heap0 = heapBytes();
    t0 = std::chrono::steady_clock::now();
    std::unique_ptr<Shown> pShown(new Shown(pDb, lines));
    pShown->model().update();
    build = secondsSince(t0);
    perEntity = (heapBytes() - heap0) / (lines + lines / 100);
    state.counters["records_bytes_per_entity"] = double(pShown->model().store().bytes()) / (lines + lines / 100);
    state.counters["node_bytes"] = double(sizeof(OdGsNode));
    t0 = std::chrono::steady_clock::now();
    pShown->pDevice->update();
    first = secondsSince(t0);
    const OdGsBitmapDevice& bitmap = static_cast<const OdGsBitmapDevice&>(*pShown->pDevice);
    const QImage firstFrame = bitmap.image();
    t0 = std::chrono::steady_clock::now();
    pShown->pDevice->update();
    cached = secondsSince(t0);
    // Both frames show the drawing, the cached one as the first.
    checked = checked && modelChecked(state, *pShown, lines);
    if (checked && (drawnPixels(firstFrame) < kWidth || bitmap.image() != firstFrame))
    {
      state.SkipWithError("the frames do not show the drawing, or the cached frame differs from the first");
      checked = false;
    }
    pShown->zoomToMiddle(lines);
    const OdGsDCPoint p(kWidth / 2 + 5, kHeight / 2 - 5);
    kvnBenchHitCounter counter;
    pShown->pView->select(&p, 1, &counter, OdGsView::kPoint);
    const long hitsOfOne = counter.hits;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i)
      pShown->pView->select(&p, 1, &counter, OdGsView::kPoint);
    pick = secondsSince(t0) / 100;
    // The point lies on a line of the grid: every pick finds what the first found.
    if (checked && (hitsOfOne < 1 || counter.hits != 101 * hitsOfOne))
    {
      state.SkipWithError("the pick at the middle found nothing, or not the same each time");
      checked = false;
    }
    t0 = std::chrono::steady_clock::now();
    pShown.reset();
    close = secondsSince(t0);
    pDb.release();
  }
  state.counters["open_s"] = open;
  state.counters["build_s"] = build;
  state.counters["first_frame_s"] = first;
  state.counters["cached_frame_s"] = cached;
  state.counters["pick_us"] = pick * 1e6;
  state.counters["close_view_s"] = close;
  state.counters["cache_bytes_per_entity"] = perEntity;
  state.counters["build_per_open"] = build / open;
  state.counters["build_and_first_per_open"] = (build + first) / open;
}
// Registered by main, with the sizes asked for.

// The model build alone, recorded on one thread and on the default number,
// each against the open of the same drawing in the same run.
void BM_ModelBuildThreads(benchmark::State& state)
{
  const int lines = 1000000;
  static SavedDrawing saved(lines);
  double open = 0, build = 0;
  for (auto _ : state)
  {
    auto t0 = std::chrono::steady_clock::now();
    OdDbDatabasePtr pDb = odDbReadDrawing(saved.path, nullptr);
    open = secondsSince(t0);
    std::unique_ptr<Shown> pShown(new Shown(pDb, lines));
    pShown->model().setRecordingThreads(int(state.range(0)));
    t0 = std::chrono::steady_clock::now();
    pShown->model().update();
    build = secondsSince(t0);
    state.counters["threads"] = pShown->model().recordingThreads();
    if (!modelChecked(state, *pShown, lines))
      break;
    pShown.reset();
    pDb.release();
  }
  state.counters["open_s"] = open;
  state.counters["build_s"] = build;
  state.counters["build_per_open"] = build / open;
}
BENCHMARK(BM_ModelBuildThreads)->ArgName("threads")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

// The points of the lines (two each) through the world-to-device matrix of
// the first frame's view: the floor of a cached wireframe frame.
void BM_TransformLoop(benchmark::State& state)
{
  const int lines = int(state.range(0));
  const int side = kvnBenchLineGridSide(lines);
  std::vector<OdGePoint3d> world(size_t(lines) * 2);
  for (int i = 0; i < lines; ++i)
    kvnBenchLineGridEnds(i, side, world[2 * size_t(i)], world[2 * size_t(i) + 1]);
  OdGeMatrix3d toDevice;
  toDevice(0, 0) = kHeight / double(side);
  toDevice(1, 1) = -kHeight / double(side);
  toDevice(0, 3) = kWidth / 2.0;
  toDevice(1, 3) = kHeight / 2.0;
  std::vector<OdGePoint3d> device(world.size());
  for (auto _ : state)
  {
    for (size_t i = 0; i < world.size(); ++i)
      device[i] = toDevice * world[i];
    benchmark::DoNotOptimize(device.data());
    benchmark::ClobberMemory();
  }
  // The last line's end, where the matrix takes it.
  const OdGePoint3d end = world.back();
  const OdGePoint3d want(end.x * kHeight / side + kWidth / 2.0, -end.y * kHeight / side + kHeight / 2.0, end.z);
  if (!device.back().isEqualTo(want))
    state.SkipWithError("the transformed points are not where the matrix takes them");
}
BENCHMARK(BM_TransformLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A drawing with its model built, kept per size.
struct Scene
{
  std::vector<OdDbObjectId> ids;
  OdDbDatabasePtr pDb;
  std::unique_ptr<Shown> pShown;
  explicit Scene(int lines)
  {
    pDb = createDrawing(lines, &ids);
    pShown.reset(new Shown(pDb, lines));
    pShown->model().update();
  }
};

Scene& scene(int lines)
{
  static std::map<int, std::unique_ptr<Scene>> scenes;
  if (!scenes.count(lines))
  {
    scenes.clear();  // one at a time: a million lines is big
    scenes[lines].reset(new Scene(lines));
  }
  return *scenes[lines];
}

// Erases 2,000 lines spread over the drawing and brings the model up to
// date; they come back (untimed) for the next round.
void BM_Erase2000(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  const size_t step = s.ids.size() / 2000;
  for (auto _ : state)
  {
    for (size_t i = 0; i < 2000; ++i)
      s.ids[i * step].safeOpenObject(OdDb::kForWrite)->erase(true);
    s.pShown->model().update();
    state.PauseTiming();
    for (size_t i = 0; i < 2000; ++i)
      s.ids[i * step].safeOpenObject(OdDb::kForWrite, true)->erase(false);
    s.pShown->model().update();
    state.ResumeTiming();
  }
  // Every erased line came back into the model.
  modelChecked(state, *s.pShown, int(s.ids.size()));
}
BENCHMARK(BM_Erase2000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Changes the colour of the layer the first 100 lines use.
void BM_LayerChange(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  const OdDbObjectId layerId = OdDbLayerTablePtr(s.pDb->getLayerTableId().safeOpenObject())->getAt(OD_T("Fence"));
  int k = 0;
  for (auto _ : state)
  {
    OdDbLayerTableRecordPtr pLayer = layerId.safeOpenObject(OdDb::kForWrite);
    OdCmColor color;
    color.setColorIndex(OdUInt16(1 + (++k % 7)));
    pLayer->setColor(color);
    pLayer.release();
    s.pShown->model().update();
  }
  OdDbLayerTableRecordPtr pLayer = layerId.safeOpenObject();
  if (k == 0 || pLayer->color().colorIndex() != OdUInt16(1 + (k % 7)) || !modelChecked(state, *s.pShown, int(s.ids.size())))
    state.SkipWithError("the layer does not have its last colour, or the model lost nodes");
}
BENCHMARK(BM_LayerChange)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Highlights 40,000 lines and takes them off again: every 25th line of the
// million, or each line of the smaller drawing four times over, so both sizes
// make the same 40,000 calls each way.
void BM_Highlight40000(benchmark::State& state)
{
  Scene& s = scene(int(state.range(0)));
  const size_t count = std::min<size_t>(40000, s.ids.size());
  const size_t step = s.ids.size() / count;
  const size_t rounds = 40000 / count;
  for (auto _ : state)
    for (size_t r = 0; r < rounds; ++r)
    {
      for (size_t i = 0; i < count; ++i)
        s.pShown->pModel->highlight(OdGiTopPathNode(s.ids[i * step].stub()), true, s.pShown->pView);
      for (size_t i = 0; i < count; ++i)
        s.pShown->pModel->highlight(OdGiTopPathNode(s.ids[i * step].stub()), false, s.pShown->pView);
    }
  state.counters["highlighted"] = double(count);
  state.counters["calls"] = double(2 * rounds * count);
  modelChecked(state, *s.pShown, int(s.ids.size()));
}
BENCHMARK(BM_Highlight40000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A terrain-like shell of 1001 x 1001 vertices (2M triangles) over
// [0, 1000] x [0, 1000], or a single line; a point pick at the middle of a
// 100-unit view.
class Terrain : public OdGiDrawableImpl<>
{
public:
  int grid = 1001;
  bool line = false;
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (line)
    {
      const OdGePoint3d pts[2] = {OdGePoint3d(0.0, 0.0, 0.0), OdGePoint3d(1000.0, 1000.0, 0.0)};
      pWd->geometry().polyline(2, pts);
      return true;
    }
    std::vector<OdGePoint3d> vertices;
    vertices.reserve(size_t(grid) * grid);
    for (int j = 0; j < grid; ++j)
      for (int i = 0; i < grid; ++i)
        vertices.emplace_back(i, j, 3.0 * std::sin(i * 0.05) * std::cos(j * 0.04));
    std::vector<OdInt32> faces;
    faces.reserve(size_t(grid - 1) * (grid - 1) * 8);
    for (int j = 0; j + 1 < grid; ++j)
      for (int i = 0; i + 1 < grid; ++i)
      {
        const OdInt32 v = j * grid + i;
        faces.insert(faces.end(), {3, v, v + 1, v + grid + 1, 3, v, v + grid + 1, v + grid});
      }
    pWd->geometry().shell(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data());
    return true;
  }
};

void BM_ShellPick(benchmark::State& state)
{
  runtime();
  OdSmartPtr<Terrain> pTerrain = OdRxObjectImpl<Terrain>::createObject();
  pTerrain->line = state.range(0) == 0;
  OdGsDevicePtr pDevice = OdRxObjectImpl<OdGsBaseVectorizeDevice, OdGsDevice>::createObject();
  pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 1000), OdGsDCPoint(1000, 0)));
  OdGsViewPtr pView = pDevice->createView();
  pDevice->addView(pView);
  const OdGePoint3d centre(500.3, 500.6, 0.0);
  pView->setView(centre + OdGeVector3d::kZAxis * 100.0, centre, OdGeVector3d::kYAxis, 100.0, 100.0);
  OdGsModelPtr pModel = pDevice->createModel();
  pView->add(pTerrain, pModel);
  const OdGsDCPoint p(500, 500);
  kvnBenchHitCounter first;
  pView->select(&p, 1, &first, OdGsView::kPoint);  // records (and indexes) the drawable
  long hits = 0;
  for (auto _ : state)
  {
    kvnBenchHitCounter counter;
    pView->select(&p, 1, &counter, OdGsView::kPoint);
    hits = counter.hits;
  }
  state.counters["hits"] = double(hits);
  // The middle of the view lies on the shell, and the line passes within the pick's aperture.
  if (hits != first.hits || hits != 1)
    state.SkipWithError(("the pick found " + std::to_string(hits) + " drawables").c_str());
}
BENCHMARK(BM_ShellPick)->ArgName("shell")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}

// --lines=N[,M...] sets the sizes of BM_OpenShowPick (a million by default);
// every other argument goes to the benchmark library.
int main(int argc, char** argv)
{
  std::vector<int> sizes;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (i > 0 && arg.rfind("--lines=", 0) == 0)
    {
      std::stringstream list(arg.substr(8));
      for (std::string n; std::getline(list, n, ',');)
        sizes.push_back(std::stoi(n));
    }
    else
      rest.push_back(argv[i]);
  }
  if (sizes.empty())
    sizes.push_back(1000000);
  benchmark::internal::Benchmark* open = benchmark::RegisterBenchmark("BM_OpenShowPick", BM_OpenShowPick);
  for (int n : sizes)
    open->Arg(n);
  open->Iterations(1)->Unit(benchmark::kSecond);
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  if (benchmark::ReportUnrecognizedArguments(count, rest.data()))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
