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

#include "kvnBenchCheck.h"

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

// The transforms of the last round, one for each frame evaluated, checked
// against the plain path: the scale grows from 1 to 2 in whole hundredths
// and the rotation turns about the path's point, which the translation moves
// on again, so the transform takes p / scale to 2 p. The plain path is slow
// to ask: every 97th transform and the last are checked.
void transformsChecked(benchmark::State& state, const std::vector<OdGeMatrix3d>& transforms, int step)
{
  Scene& s = scene();
  std::vector<size_t> checked;
  for (size_t at = 0; at < transforms.size(); at += 97)
    checked.push_back(at);
  checked.push_back(transforms.size() - 1);
  for (size_t at : checked)
  {
    const int ms = s.frames[at * size_t(step)];
    const OdGeMatrix3d& m = transforms[at];
    const double scale = 1.0 + int(double(ms) / double(kDurationMs) * 100.0) * 0.01;
    const OdGePoint3d p = s.plainPosition(ms);
    const OdGePoint3d moved = m * (OdGePoint3d::kOrigin + p.asVector() / scale);
    if (!kvnBenchCheck(state, std::abs(m.getCsXAxis().length() - scale) < 1e-9, "the scale differs at " + std::to_string(ms) + " ms")
        || !kvnBenchCheck(state, moved.distanceTo(OdGePoint3d::kOrigin + p.asVector() * 2.0) < 1e-6,
                          "the position differs at " + std::to_string(ms) + " ms"))
      return;
  }
}

void BM_TrackAsBuilt(benchmark::State& state)
{
  Scene& s = scene();
  std::vector<OdGeMatrix3d> transforms(s.frames.size());
  for (auto _ : state)
    for (size_t f = 0; f < s.frames.size(); ++f)
      benchmark::DoNotOptimize(transforms[f] = s.track.computeTransformAtMillisecond(s.frames[f]));
  state.SetItemsProcessed(state.iterations() * kFrames);
  transformsChecked(state, transforms, 1);
}

void BM_TrackSplineRebuiltEachCall(benchmark::State& state)
{
  Scene& s = scene();
  std::vector<OdGeMatrix3d> transforms(size_t((kFrames + 47) / 48));
  kvnAnimationItem::setKeepsSplines(false);
  for (auto _ : state)
    for (int f = 0; f < kFrames; f += 48)
      benchmark::DoNotOptimize(transforms[size_t(f / 48)] = s.track.computeTransformAtMillisecond(s.frames[size_t(f)]));
  kvnAnimationItem::setKeepsSplines(true);
  state.SetItemsProcessed(state.iterations() * ((kFrames + 47) / 48));
  transformsChecked(state, transforms, 48);
}

void BM_PlainSplineLoop(benchmark::State& state)
{
  Scene& s = scene();
  std::vector<OdGePoint3d> positions(s.frames.size());
  for (auto _ : state)
    for (size_t f = 0; f < s.frames.size(); ++f)
      benchmark::DoNotOptimize(positions[f] = s.plainPosition(s.frames[f]));
  state.SetItemsProcessed(state.iterations() * kFrames);
  // The plain positions are the track's, and the path is not a point.
  for (size_t f = 0; f < s.frames.size(); f += 7)
    if (!kvnBenchCheck(state, positions[f].distanceTo(trackPosition(s.frames[f])) < 1e-9,
                       "the plain position differs at " + std::to_string(s.frames[f]) + " ms"))
      return;
  kvnBenchCheck(state, positions.front().distanceTo(positions.back()) > 10, "the plain path does not move");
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
