// One million shaded triangles into a 1920x1080 image, next to a loop that
// only transforms the same vertices: straight into the rasteriser, and as
// one shell drawn by a drawable in a view of the bitmap device.
//   build/bench/gsRenderBench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGiDrawable.h"
#include "OdGiWorldDraw.h"
#include "OdGs.h"
#include "OdGsBitmapDevice.h"
#include "OdGsRasterizer.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchCheck.h"

namespace
{
constexpr int kGrid = 708; // vertices per side: 501,264 vertices, 998,698 triangles
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A wavy surface over [-1, 1] x [-1, 1], lit per face by a directional light,
// and the world-to-device matrix of a tilted view that fills most of the image.
struct Scene
{
  std::vector<OdGePoint3d> world;
  std::vector<OdInt32> indices;
  std::vector<QRgb> faceColors;
  OdGeMatrix3d worldToDevice;

  Scene()
  {
    world.reserve(size_t(kGrid) * kGrid);
    for (int j = 0; j < kGrid; ++j)
      for (int i = 0; i < kGrid; ++i) {
        const double x = -1.0 + 2.0 * i / (kGrid - 1), y = -1.0 + 2.0 * j / (kGrid - 1);
        world.emplace_back(x, y, 0.08 * std::sin(6.0 * M_PI * x) * std::cos(5.0 * M_PI * y));
      }
    const OdGeVector3d light = OdGeVector3d(0.3, 0.5, 0.8).normal();
    auto shade = [&](OdInt32 a, OdInt32 b, OdInt32 c) {
      const OdGeVector3d n = (world[b] - world[a]).crossProduct(world[c] - world[a]).normal();
      const double k = 0.15 + 0.85 * std::fabs(n.dotProduct(light));
      faceColors.push_back(qRgb(int(230 * k), int(200 * k), int(120 * k)));
      indices.insert(indices.end(), { a, b, c });
    };
    for (int j = 0; j + 1 < kGrid; ++j)
      for (int i = 0; i + 1 < kGrid; ++i) {
        const OdInt32 v = j * kGrid + i;
        shade(v, v + 1, v + kGrid + 1);
        shade(v, v + kGrid + 1, v + kGrid);
      }

    // Tilt 30 degrees about X, then to pixels: x right, y down, depth in world units.
    OdGeMatrix3d device;
    device(0, 0) = 900.0;  device(0, 3) = kWidth / 2.0;
    device(1, 1) = -560.0; device(1, 3) = kHeight / 2.0;
    device(2, 2) = -1.0;   device(2, 3) = 10.0;
    worldToDevice = device * OdGeMatrix3d::rotation(-M_PI / 6.0, OdGeVector3d::kXAxis);
  }

  int triangles() const { return int(faceColors.size()); }

  // The surface's normal at a vertex, from its slopes.
  OdGeVector3d normalAt(const OdGePoint3d& p) const
  {
    const double dzdx = 0.08 * 6.0 * M_PI * std::cos(6.0 * M_PI * p.x) * std::cos(5.0 * M_PI * p.y);
    const double dzdy = -0.08 * 5.0 * M_PI * std::sin(6.0 * M_PI * p.x) * std::sin(5.0 * M_PI * p.y);
    return OdGeVector3d(-dzdx, -dzdy, 1.0).normal();
  }
};

const Scene& scene()
{
  static const Scene s;
  return s;
}

void transform(const Scene& s, std::vector<OdGePoint3d>& device)
{
  const size_t n = s.world.size();
  device.resize(n);
  for (size_t i = 0; i < n; ++i)
    device[i] = s.worldToDevice * s.world[i];
}

// The share of the image the tilted surface covers: its width of 2 and its
// depth of 2 cos 30 in pixels (waves and edges aside), within 5 %.
void coverageChecked(benchmark::State& state, double coverage, double pixelsAcross, double pixelsUp)
{
  const double expected = 2.0 * pixelsAcross * 2.0 * std::cos(M_PI / 6.0) * pixelsUp / (double(kWidth) * kHeight);
  kvnBenchCheck(state, std::fabs(coverage - expected) < 0.05 * expected,
                "the surface covers " + std::to_string(coverage) + " of the image for " + std::to_string(expected));
}

// The image's covered share from the rasteriser's depths.
double depthCoverage(const OdGsRasterizer& raster)
{
  int covered = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      covered += raster.depthAt(x, y) < 1e30f;
  return double(covered) / (double(kWidth) * kHeight);
}

void BM_TransformVertices(benchmark::State& state)
{
  const Scene& s = scene();
  std::vector<OdGePoint3d> device;
  for (auto _ : state) {
    transform(s, device);
    benchmark::DoNotOptimize(device.data());
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = double(s.world.size());
  // x = -1 and 1 go to pixels 60 and 1860; the middle to the image's centre.
  kvnBenchExpect(state, "vertices", (long long)device.size(), (long long)s.world.size());
  const OdGePoint3d first = device.front(), last = device.back();
  const OdGePoint3d middle = s.worldToDevice * OdGePoint3d(0, 0, 0);
  kvnBenchCheck(state, std::fabs(first.x - 60.0) < 1e-9 && std::fabs(last.x - 1860.0) < 1e-9
                         && std::fabs(middle.x - kWidth / 2.0) < 1e-9 && std::fabs(middle.y - kHeight / 2.0) < 1e-9
                         && first.y > last.y,
                "the vertices are not where the view puts them");
}
BENCHMARK(BM_TransformVertices)->Unit(benchmark::kMillisecond);

// The whole frame each round: clear, transform, rasterise in the face or the
// vertex colours, on the threads the case names (0: one per processor).
void renderFrames(benchmark::State& state, const Scene& s, OdGsRasterizer& raster, const QRgb* faceColors,
                  const QRgb* vertexColors)
{
  std::vector<OdGePoint3d> device;
  raster.setThreadCount(int(state.range(0)));
  for (auto _ : state) {
    raster.clear(qRgb(33, 40, 48));
    transform(s, device);
    raster.drawTriangles(device.data(), int(device.size()), s.indices.data(), s.triangles(), faceColors, vertexColors);
    benchmark::DoNotOptimize(raster.image().constBits());
    benchmark::ClobberMemory();
  }
}

void BM_RenderShadedTriangles(benchmark::State& state)
{
  const Scene& s = scene();
  OdGsRasterizer raster(kWidth, kHeight);
  renderFrames(state, s, raster, s.faceColors.data(), nullptr);
  // How much of the image the mesh covers.
  const double coverage = depthCoverage(raster);
  state.counters["triangles"] = double(s.triangles());
  state.counters["coverage"] = coverage;
  state.counters["threads"] = raster.threadCount();
  coverageChecked(state, coverage, 900.0, 560.0);
  // The middle of the image shows the lit surface, not the background.
  kvnBenchCheck(state, raster.image().pixel(kWidth / 2, kHeight / 2) != qRgb(33, 40, 48), "the centre is not drawn");
}
BENCHMARK(BM_RenderShadedTriangles)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame, Gouraud: per-vertex colours.
void BM_RenderGouraudTriangles(benchmark::State& state)
{
  const Scene& s = scene();
  std::vector<QRgb> vertexColors(s.world.size());
  for (size_t i = 0; i < vertexColors.size(); ++i)
    vertexColors[i] = qRgb(int(i % 200) + 40, int(i / kGrid % 200) + 40, 120);
  OdGsRasterizer raster(kWidth, kHeight);
  renderFrames(state, s, raster, nullptr, vertexColors.data());
  state.counters["threads"] = raster.threadCount();
  coverageChecked(state, depthCoverage(raster), 900.0, 560.0);
  // Vertex colours have blue 120 throughout; the background has 48.
  kvnBenchExpect(state, "blue at the centre", qBlue(raster.image().pixel(kWidth / 2, kHeight / 2)), 120);
}
BENCHMARK(BM_RenderGouraudTriangles)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same grid as one shell of triangle faces with vertex normals, in one colour.
class WavyShell : public OdGiDrawableImpl<>
{
public:
  void init(const Scene& s)
  {
    m_scene = &s;
    m_faces.reserve(s.indices.size() / 3 * 4);
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
      m_faces.insert(m_faces.end(), { 3, s.indices[t], s.indices[t + 1], s.indices[t + 2] });
    m_normals.reserve(s.world.size());
    for (const OdGePoint3d& p : s.world)
      m_normals.push_back(s.normalAt(p));
  }
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    pWd->subEntityTraits().setTrueColor(OdCmEntityColor(230, 200, 120));
    OdGiVertexData vertexData;
    vertexData.setNormals(m_normals.data());
    pWd->geometry().shell(OdInt32(m_scene->world.size()), m_scene->world.data(), OdInt32(m_faces.size()),
                          m_faces.data(), nullptr, nullptr, &vertexData);
    return true;
  }

private:
  const Scene* m_scene = nullptr;
  std::vector<OdInt32> m_faces;
  std::vector<OdGeVector3d> m_normals;
};

struct Runtime
{
  OdStaticRxObject<ExSystemServices> services;
  Runtime()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    odgsInitialize();
  }
};

// A bitmap device of 1920x1080 with one view of the shell, tilted 30 degrees
// about X as above, in a model that keeps its recording.
struct DeviceScene
{
  OdGsDevicePtr pDevice;
  OdGsViewPtr pView;
  OdGsModelPtr pModel;
  OdSmartPtr<WavyShell> pShell;

  DeviceScene()
  {
    static Runtime runtime;
    pShell = OdRxObjectImpl<WavyShell>::createObject();
    pShell->init(scene());
    pDevice = OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject();
    pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, kHeight), OdGsDCPoint(kWidth, 0)));
    pView = pDevice->createView();
    pDevice->addView(pView);
    setTilt(0.0);
    pModel = pDevice->createModel();
    pView->add(pShell, pModel);
  }
  // The view tilted 30 degrees about X, plus the given angle.
  void setTilt(double extra)
  {
    const double a = M_PI / 6.0 + extra;
    const OdGeVector3d eye(0.0, -std::sin(a), std::cos(a));
    const OdGeVector3d up(0.0, std::cos(a), std::sin(a));
    pView->setView(OdGePoint3d::kOrigin + eye * 10.0, OdGePoint3d::kOrigin, up, 3.2, 1.8);
  }
  OdGsBitmapDevice& bitmap() { return static_cast<OdGsBitmapDevice&>(*pDevice); }
};

// CPU time of the whole process (every thread), in seconds.
double processCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

DeviceScene& deviceScene()
{
  static std::unique_ptr<DeviceScene> s(new DeviceScene);
  return *s;
}

// Device update() of the shell in a shaded mode: the first frame of a drawable
// (cached:0, recorded again: the model is invalidated before each), a frame
// from the model's recording (cached:1), or one from it with the view turned
// by a degree each frame (cached:2: transformed and lit again).
void BM_DeviceFrame(benchmark::State& state)
{
  DeviceScene& s = deviceScene();
  const bool gouraud = state.range(0) != 0;
  const int cached = int(state.range(1));
  s.pView->setMode(gouraud ? OdGsView::kGouraudShaded : OdGsView::kFlatShaded);
  s.bitmap().rasterizer().setThreadCount(int(state.range(2)));
  s.setTilt(0.0);
  s.pDevice->update();
  int frame = 0;
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
    if (cached == 0)
      s.pModel->invalidate(OdGsModel::kInvalidateAll);
    else if (cached == 2)
      s.setTilt((++frame & 1) ? M_PI / 180.0 : 0.0);
    s.pDevice->update();
    benchmark::DoNotOptimize(s.bitmap().image().constBits());
    benchmark::ClobberMemory();
  }
  // All threads' CPU per frame (the CPU column is the calling thread's).
  state.counters["process_cpu_ms"] =
    1e3 * (processCpuSeconds() - cpuBefore) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  const QImage& image = s.bitmap().image();
  const QRgb background = image.pixel(0, 0);
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      covered += image.pixel(x, y) != background;
  state.counters["triangles"] = double(scene().triangles());
  state.counters["coverage"] = double(covered) / (double(kWidth) * kHeight);
  state.counters["threads"] = s.bitmap().rasterizer().threadCount();
  // The view's field of 3.2 x 1.8 fills 1920 x 1080: 600 pixels a unit.
  coverageChecked(state, double(covered) / (double(kWidth) * kHeight), 600.0, 600.0);
}
BENCHMARK(BM_DeviceFrame)
  ->ArgNames({ "gouraud", "cached", "threads" })
  ->Args({ 0, 0, 1 })
  ->Args({ 0, 0, 0 })
  ->Args({ 0, 1, 1 })
  ->Args({ 0, 1, 0 })
  ->Args({ 0, 2, 0 })
  ->Args({ 1, 1, 1 })
  ->Args({ 1, 1, 0 })
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
