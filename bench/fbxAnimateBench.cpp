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

#include <cmath>
#include <memory>
#include <vector>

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

void threads(benchmark::State& state)
{
  omp_set_num_threads(state.range(0) == 1 ? 1 : omp_get_num_procs());
}

void BM_PlainMatrixPerPoint(benchmark::State& state)
{
  static Figure figure(FbxSkin::eLinear);
  threads(state);
  for (auto _ : state)
  {
    std::vector<FbxVector4> points = figure.mesh.controlPoints();
    for (int i = 0; i < kPoints; ++i)
      points[size_t(i)] = figure.perPoint[size_t(i)].MultFull(points[size_t(i)]);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_PlainMatrixPerPoint)->Arg(1)->Unit(benchmark::kMicrosecond);

void skinning(benchmark::State& state, FbxSkin::EType type)
{
  static Figure linear(FbxSkin::eLinear), dual(FbxSkin::eDualQuaternion);
  Figure& figure = type == FbxSkin::eLinear ? linear : dual;
  threads(state);
  long long ms = 0;
  for (auto _ : state)
  {
    std::vector<FbxVector4> points = figure.mesh.controlPoints();
    kvnFbx::computeSkinDeformation(FbxAMatrix(), &figure.mesh, FbxTime(++ms * FbxTime::kTicksPerMillisecond), points);
    benchmark::DoNotOptimize(points.data());
  }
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
  for (auto _ : state)
  {
    std::vector<FbxVector4> points = morph.mesh.controlPoints();
    kvnFbx::computeShapeDeformation(&morph.mesh, FbxTime((++ms % 1000) * FbxTime::kTicksPerMillisecond), &morph.layer,
                                    points);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_MorphEightTargets)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK_MAIN();
