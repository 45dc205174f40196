// One million shaded triangles into a 1920x1080 image, next to a loop that
// only transforms the same vertices.
//   build/bench/gsRenderBench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "OdGeMatrix3d.h"
#include "OdGsRasterizer.h"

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
}
BENCHMARK(BM_TransformVertices)->Unit(benchmark::kMillisecond);

// The whole frame: clear, transform, rasterise. threads:0 is one per processor.
void BM_RenderShadedTriangles(benchmark::State& state)
{
  const Scene& s = scene();
  std::vector<OdGePoint3d> device;
  OdGsRasterizer raster(kWidth, kHeight);
  raster.setThreadCount(int(state.range(0)));
  for (auto _ : state) {
    raster.clear(qRgb(33, 40, 48));
    transform(s, device);
    raster.drawTriangles(device.data(), int(device.size()), s.indices.data(), s.triangles(), s.faceColors.data(),
                         nullptr);
    benchmark::DoNotOptimize(raster.image().constBits());
    benchmark::ClobberMemory();
  }
  // How much of the image the mesh covers.
  int covered = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      covered += raster.depthAt(x, y) < 1e30f;
  state.counters["triangles"] = double(s.triangles());
  state.counters["coverage"] = double(covered) / (double(kWidth) * kHeight);
  state.counters["threads"] = raster.threadCount();
}
BENCHMARK(BM_RenderShadedTriangles)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same frame, Gouraud: per-vertex colours.
void BM_RenderGouraudTriangles(benchmark::State& state)
{
  const Scene& s = scene();
  std::vector<QRgb> vertexColors(s.world.size());
  for (size_t i = 0; i < vertexColors.size(); ++i)
    vertexColors[i] = qRgb(int(i % 200) + 40, int(i / kGrid % 200) + 40, 120);
  std::vector<OdGePoint3d> device;
  OdGsRasterizer raster(kWidth, kHeight);
  raster.setThreadCount(int(state.range(0)));
  for (auto _ : state) {
    raster.clear(qRgb(33, 40, 48));
    transform(s, device);
    raster.drawTriangles(device.data(), int(device.size()), s.indices.data(), s.triangles(), nullptr,
                         vertexColors.data());
    benchmark::DoNotOptimize(raster.image().constBits());
    benchmark::ClobberMemory();
  }
  state.counters["threads"] = raster.threadCount();
}
BENCHMARK(BM_RenderGouraudTriangles)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
