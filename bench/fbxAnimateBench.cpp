// FBX deformation at a time: a figure of 50,000 control points skinned by 60
// bones with 4 weights each (linear and dual-quaternion blends) and a morph
// of 50,000 points with 8 in-between targets, against a plain loop that
// applies one precomputed matrix per control point. Each deformation works
// on a fresh copy of the control points, as a time change does. The "/1"
// runs use one thread, the "/0" runs all of them.
//   build/bench/fbxAnimateBench [--benchmark_filter=...]
#include "kvnDbFbxSceneWrapper.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
const int kPoints = 50000;
const int kBones = 60;
const int kWeights = 4;
const int kTargets = 8;

FbxAMatrix boneMatrix(int b)
{
  const double a = 0.01 * b;
  FbxAMatrix m;
  m[0][0] = std::cos(a), m[0][1] = std::sin(a);
  m[1][0] = -std::sin(a), m[1][1] = std::cos(a);
  m[3][0] = 0.1 * b, m[3][2] = 0.05 * b;
  return m;
}

struct Figure
{
  FbxMesh mesh;
  FbxNode meshNode;
  std::vector<std::unique_ptr<FbxNode>> bones;
  std::vector<FbxAMatrix> perPoint;
  FbxAnimLayer layer;

  explicit Figure(FbxSkin::EType type)
  {
    std::vector<FbxVector4> points(kPoints);
    for (int i = 0; i < kPoints; ++i)
      points[size_t(i)] = FbxVector4(std::sin(i * 0.37), std::cos(i * 0.11), 0.001 * i, 1.0);
    mesh.setControlPoints(points);
    mesh.addNode(&meshNode);
    FbxSkin* skin = mesh.addSkin();
    skin->SetSkinningType(type);
    std::vector<FbxCluster*> clusters;
    for (int b = 0; b < kBones; ++b)
    {
      bones.push_back(std::make_unique<FbxNode>());
      bones.back()->setLocalTransform(boneMatrix(b));
      clusters.push_back(skin->addCluster());
      clusters.back()->SetLink(bones.back().get());
    }
    for (int i = 0; i < kPoints; ++i)
      for (int k = 0; k < kWeights; ++k)
        clusters[size_t((i + k * 15) % kBones)]->AddControlPointIndex(i, 0.25);
    perPoint.resize(kPoints);
    for (int i = 0; i < kPoints; ++i)
      perPoint[size_t(i)] = boneMatrix(i % kBones);
  }
};

struct Morph
{
  FbxMesh mesh;
  FbxAnimLayer layer;
  Morph()
  {
    std::vector<FbxVector4> points(kPoints);
    for (int i = 0; i < kPoints; ++i)
      points[size_t(i)] = FbxVector4(std::sin(i * 0.37), std::cos(i * 0.11), 0.0, 1.0);
    mesh.setControlPoints(points);
    FbxBlendShapeChannel* channel = mesh.addBlendShape()->addChannel();
    for (int t = 0; t < kTargets; ++t)
    {
      std::vector<FbxVector4> target = points;
      for (FbxVector4& p : target)
        p[2] = 0.1 * (t + 1);
      channel->AddTargetShape(std::move(target), 100.0 * (t + 1) / kTargets);
    }
    channel->curve(&layer).KeyAdd(FbxTime(0), 0.0f);
    channel->curve(&layer).KeyAdd(FbxTime(FbxTime::kTicksPerSecond), 100.0f);
  }
};

// Point p under bone b's matrix, taken as a row vector.
FbxVector4 underBone(const FbxVector4& p, int b)
{
  const double a = 0.01 * b;
  return FbxVector4(p[0] * std::cos(a) - p[1] * std::sin(a) + 0.1 * b, p[0] * std::sin(a) + p[1] * std::cos(a),
                    p[2] + 0.05 * b, 1.0);
}

// Every 997th point of the last round, and the last, against the figure the
// case knows; at most `tolerance` apart.
template <class Expected>
void pointsChecked(benchmark::State& state, const std::vector<FbxVector4>& points, Expected expected, double tolerance)
{
  if (!kvnBenchExpect(state, "points", (long long)points.size(), kPoints))
    return;
  for (int i = 0; i < kPoints; i = i + 997 < kPoints || i == kPoints - 1 ? i + 997 : kPoints - 1)
  {
    const FbxVector4 want = expected(i);
    double off = 0;
    for (int k = 0; k < 3; ++k)
      off = std::max(off, std::fabs(points[size_t(i)][k] - want[k]));
    if (!kvnBenchCheck(state, off <= tolerance, "point " + std::to_string(i) + " lies " + std::to_string(off) + " off"))
      return;
  }
}

// Point i's four bones blended as dual quaternions, a quarter each: each
// bone turns by 0.01 b about z and moves by (0.1 b, 0, 0.05 b).
FbxVector4 dualQuaternionBlend(const FbxVector4& p, int i)
{
  // Quaternions as (w, x, y, z).
  struct Q
  {
    double w, x, y, z;
  };
  const auto times = [](const Q& a, const Q& b) {
    return Q{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
             a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
  };
  Q real{0, 0, 0, 0}, dual{0, 0, 0, 0};
  for (int k = 0; k < kWeights; ++k)
  {
    const int b = (i + k * 15) % kBones;
    const Q r{std::cos(0.005 * b), 0, 0, std::sin(0.005 * b)};
    const Q d = times(Q{0, 0.05 * b, 0, 0.025 * b}, r);
    real = Q{real.w + r.w / kWeights, 0, 0, real.z + r.z / kWeights};
    dual = Q{dual.w + d.w / kWeights, dual.x + d.x / kWeights, dual.y + d.y / kWeights, dual.z + d.z / kWeights};
  }
  const double n = std::sqrt(real.w * real.w + real.z * real.z);
  real = Q{real.w / n, 0, 0, real.z / n};
  dual = Q{dual.w / n, dual.x / n, dual.y / n, dual.z / n};
  const Q t = times(dual, Q{real.w, 0, 0, -real.z});
  const double a = 2 * std::atan2(real.z, real.w);
  return FbxVector4(p[0] * std::cos(a) - p[1] * std::sin(a) + 2 * t.x, p[0] * std::sin(a) + p[1] * std::cos(a) + 2 * t.y,
                    p[2] + 2 * t.z, 1.0);
}

void threads(benchmark::State& state)
{
  omp_set_num_threads(state.range(0) == 1 ? 1 : omp_get_num_procs());
}

void BM_PlainMatrixPerPoint(benchmark::State& state)
{
  static Figure figure(FbxSkin::eLinear);
  threads(state);
  std::vector<FbxVector4> last;
  for (auto _ : state)
  {
    std::vector<FbxVector4> points = figure.mesh.controlPoints();
    for (int i = 0; i < kPoints; ++i)
      points[size_t(i)] = figure.perPoint[size_t(i)].MultFull(points[size_t(i)]);
    benchmark::DoNotOptimize(points.data());
    last.swap(points);
  }
  const std::vector<FbxVector4>& rest = figure.mesh.controlPoints();
  pointsChecked(state, last, [&rest](int i) { return underBone(rest[size_t(i)], i % kBones); }, 1e-9);
}
BENCHMARK(BM_PlainMatrixPerPoint)->Arg(1)->Unit(benchmark::kMicrosecond);

void skinning(benchmark::State& state, FbxSkin::EType type)
{
  static Figure linear(FbxSkin::eLinear), dual(FbxSkin::eDualQuaternion);
  Figure& figure = type == FbxSkin::eLinear ? linear : dual;
  threads(state);
  long long ms = 0;
  std::vector<FbxVector4> last;
  for (auto _ : state)
  {
    std::vector<FbxVector4> points = figure.mesh.controlPoints();
    kvnFbx::computeSkinDeformation(FbxAMatrix(), &figure.mesh, FbxTime(++ms * FbxTime::kTicksPerMillisecond), points);
    benchmark::DoNotOptimize(points.data());
    last.swap(points);
  }
  // Each point follows its four bones (i, i + 15, i + 30, i + 45) a quarter
  // each: the linear blend is the mean of the four images.
  const std::vector<FbxVector4>& rest = figure.mesh.controlPoints();
  const auto blended = [&rest](int i) {
    FbxVector4 sum(0, 0, 0, 0);
    for (int k = 0; k < kWeights; ++k)
    {
      const FbxVector4 p = underBone(rest[size_t(i)], (i + k * 15) % kBones);
      for (int c = 0; c < 3; ++c)
        sum[c] += p[c] / kWeights;
    }
    return sum;
  };
  if (type == FbxSkin::eLinear)
    pointsChecked(state, last, blended, 1e-9);
  else
    pointsChecked(state, last, [&rest](int i) { return dualQuaternionBlend(rest[size_t(i)], i); }, 1e-9);
}

void BM_LinearSkinning(benchmark::State& state)
{
  skinning(state, FbxSkin::eLinear);
}
BENCHMARK(BM_LinearSkinning)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DualQuaternionSkinning(benchmark::State& state)
{
  skinning(state, FbxSkin::eDualQuaternion);
}
BENCHMARK(BM_DualQuaternionSkinning)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MorphEightTargets(benchmark::State& state)
{
  static Morph morph;
  threads(state);
  long long ms = 0;
  std::vector<FbxVector4> last;
  for (auto _ : state)
  {
    std::vector<FbxVector4> points = morph.mesh.controlPoints();
    kvnFbx::computeShapeDeformation(&morph.mesh, FbxTime((++ms % 1000) * FbxTime::kTicksPerMillisecond), &morph.layer,
                                    points);
    benchmark::DoNotOptimize(points.data());
    last.swap(points);
  }
  // The weight runs from 0 to 100 over the second and the targets rise 0.1
  // each 12.5 of it: the points stand at 0.008 x the weight, in plan as they were.
  const std::vector<FbxVector4>& rest = morph.mesh.controlPoints();
  const double weight = double(ms % 1000) / 10.0;
  pointsChecked(state, last, [&rest, weight](int i) {
    return FbxVector4(rest[size_t(i)][0], rest[size_t(i)][1], 0.008 * weight, 1.0);
  }, 1e-6);
}
BENCHMARK(BM_MorphEightTargets)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK_MAIN();
