// A camera track over ten minutes (a 1000-key spline path, a rotation and a
// scale) evaluated at each of 14 400 frame times: the track as built, the
// same with the spline built on every evaluation, and a plain loop over one
// spline that does the same projections and point lookups. The three agree
// within 1e-9 before anything is timed.
#include "kvnAnimationTrack.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbSpline.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
const int kFrames = 14400;
const int kDurationMs = 600000;
const int kKeys = 1000;

struct Scene
{
  std::unique_ptr<OdDbRuntimeScope> runtime{new OdDbRuntimeScope};
  kvnAnimationTrack track;
  std::vector<int> frames;
  // The plain loop's own copy of the path.
  OdDbSplinePtr spline;
  std::vector<int> keys;
  std::vector<OdGePoint3d> points;

  Scene()
  {
    track.setEntityUniqueName(nullptr, QStringLiteral("Camera"));
    track.addElement();
    kvnAnimationItem& path = track.elementAt(0);
    path.setAnimationType(kvnAnimationItem::LocationBySpline, OdGePoint3d());
    kvnAnimationItem::Keyframes values;
    for (int i = 0; i < kKeys; ++i)
    {
      const double a = i * 0.05;
      const int ms = int(std::lround(double(i) * kDurationMs / (kKeys - 1)));
      values.insert(ms, QVariantList{40 * std::cos(a) + i * 0.1, 30 * std::sin(a), 1.7 + std::sin(a * 3)});
    }
    path.setValues(values);
    track.addElement();
    kvnAnimationItem& turn = track.elementAt(1);
    turn.setAnimationType(kvnAnimationItem::RotationByAngles, OdGePoint3d());
    turn.setValue(0, QVariantList{0, 0, 0, 0, 0, 0});
    turn.setValue(kDurationMs, QVariantList{0, 0, 0, 0, 0, 720});
    track.addElement();
    kvnAnimationItem& size = track.elementAt(2);
    size.setAnimationType(kvnAnimationItem::Scale, OdGePoint3d());
    size.setValue(0, 1.0);
    size.setValue(kDurationMs, 2.0);
    for (int f = 0; f < kFrames; ++f)
      frames.push_back(int(std::lround(f * 1000.0 / 24.0)));
    spline = track.elementAt(0).getValuesAsSpline();
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
    {
      keys.push_back(it.key());
      const QVariantList list = it.value().toList();
      points.emplace_back(list[0].toDouble(), list[1].toDouble(), list[2].toDouble());
    }
  }

  // The spline position at ms, as the track finds it.
  OdGePoint3d plainPosition(int ms) const
  {
    const int n = int(keys.size());
    const int j = int(std::upper_bound(keys.begin(), keys.end(), ms) - keys.begin());
    int a, b;
    double r;
    if (j == 0)
      return OdGePoint3d();
    if (j == n)
    {
      a = b = n - 1;
      r = 1;
    }
    else
    {
      a = j - 1;
      b = j;
      r = double(ms - keys[size_t(a)]) / (keys[size_t(b)] - keys[size_t(a)]);
      if (ms == keys[size_t(a)])
        b = a;
    }
    double ua = 0, ub = 0;
    spline->getParamAtPoint(points[size_t(a)], ua);
    spline->getParamAtPoint(points[size_t(b)], ub);
    OdGePoint3d p;
    spline->getPointAtParam((1 - r) * ua + r * ub, p);
    return p;
  }
};

Scene& scene()
{
  static Scene s;
  return s;
}

OdGePoint3d trackPosition(int ms) { return OdGePoint3d::kOrigin + scene().track.computeTranslationAtMillisecond(ms).translation(); }

// The three forms agree before any is timed.
void checkAgreement()
{
  Scene& s = scene();
  for (int f = 0; f < kFrames; f += 97)
  {
    const int ms = s.frames[size_t(f)];
    const OdGePoint3d kept = trackPosition(ms);
    kvnAnimationItem::setKeepsSplines(false);
    const OdGePoint3d rebuilt = trackPosition(ms);
    kvnAnimationItem::setKeepsSplines(true);
    const OdGePoint3d plain = s.plainPosition(ms);
    if (kept.distanceTo(rebuilt) > 1e-9 || kept.distanceTo(plain) > 1e-9)
    {
      std::fprintf(stderr, "the evaluations differ at %d ms\n", ms);
      std::exit(1);
    }
  }
}

void BM_TrackAsBuilt(benchmark::State& state)
{
  Scene& s = scene();
  for (auto _ : state)
    for (int ms : s.frames)
      benchmark::DoNotOptimize(s.track.computeTransformAtMillisecond(ms));
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_TrackSplineRebuiltEachCall(benchmark::State& state)
{
  Scene& s = scene();
  kvnAnimationItem::setKeepsSplines(false);
  for (auto _ : state)
    for (int f = 0; f < kFrames; f += 48)
      benchmark::DoNotOptimize(s.track.computeTransformAtMillisecond(s.frames[size_t(f)]));
  kvnAnimationItem::setKeepsSplines(true);
  state.SetItemsProcessed(state.iterations() * ((kFrames + 47) / 48));
}

void BM_PlainSplineLoop(benchmark::State& state)
{
  Scene& s = scene();
  for (auto _ : state)
    for (int ms : s.frames)
      benchmark::DoNotOptimize(s.plainPosition(ms));
  state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_TrackAsBuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackSplineRebuiltEachCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplineLoop)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  checkAgreement();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
