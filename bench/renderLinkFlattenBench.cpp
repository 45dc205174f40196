// The flattening sender's two costs against plain work:
// - composition: 10^3 mesh definitions, each placed 10 times in a group that
//   is placed 100 times in the model (10^3 world transforms each), composed
//   once, against a plain loop over double[16] products of the same matrices
//   (target: at most 2 times the loop);
// - walks: a diamond of depth 18 (each level's definition places the one
//   below twice), the walk with its visited set against a walk by placement
//   paths, 2^18 visits (target: at least 100 times faster, equal ids).
#include "RenderLinkSenderFlattener.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QtGlobal>

#include <array>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "kvnBenchCheck.h"

#include <string>
#include <numeric>

namespace
{
constexpr int kMeshDefinitions = 1000;
constexpr int kPlacementsInGroup = 10;
constexpr int kGroupPlacements = 100;
constexpr int kDiamondDepth = 18;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class BenchFlattener : public RenderLinkSenderFlattener
{
public:
  BenchFlattener(int queueId) : RenderLinkSenderFlattener(L"/tmp/", nullptr, queueId, nullptr) {}
  ~BenchFlattener() override { closeSender(); }
  void sendMessage(const char*, const void*, int) override {}
  using RenderLinkSenderFlattener::getAllMeshInstancesForUE;
  using RenderLinkSenderFlattener::getMeshes;
};

std::vector<float> moved(float x, float y, float z)
{
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

struct Scene
{
  std::unique_ptr<BenchFlattener> flattener;
  std::vector<std::vector<float>> groupPlacements;
  std::vector<std::vector<float>> inGroup;
  QStringList meshDefinitions;
  QString diamondTop;
};

Scene& scene()
{
  static Scene s = [] {
    Scene made;
    made.flattener.reset(new BenchFlattener(-(int(::getpid()) * 16 + 14)));
    BenchFlattener& f = *made.flattener;
    // Nothing is synchronised while the scene is built.
    f.beginTransaction("build");
    f.addComponentDef("group", "", false, "");
    for (int i = 0; i < kGroupPlacements; ++i)
    {
      made.groupPlacements.push_back(moved(float(i), 0, 0));
      f.addInstance(("g" + std::to_string(i)).c_str(), "Model", "group", "", made.groupPlacements.back().data(), "");
    }
    for (int k = 0; k < kPlacementsInGroup; ++k)
      made.inGroup.push_back(moved(0, float(k), 1));
    for (int m = 0; m < kMeshDefinitions; ++m)
    {
      const std::string id = "mesh" + std::to_string(m);
      made.meshDefinitions << QString::fromStdString(id);
      f.addInstance(id.c_str(), "group", "", "", made.inGroup[0].data(), "");
      for (int k = 1; k < kPlacementsInGroup; ++k)
        f.addInstance((id + "_" + std::to_string(k)).c_str(), "group", id.c_str(), "", made.inGroup[size_t(k)].data(),
                      "");
    }
    // The diamond: level d places level d - 1 twice; level 0 places the mesh.
    f.addInstance("bottom", "group", "", "", made.inGroup[0].data(), "");
    QString below = QStringLiteral("bottom");
    for (int d = 0; d < kDiamondDepth; ++d)
    {
      const std::string level = "level" + std::to_string(d);
      f.addComponentDef(level.c_str(), "", false, "");
      for (const char* side : {"_a", "_b"})
        f.addInstance((level + side).c_str(), level.c_str(), below.toStdString().c_str(), "",
                      made.inGroup[0].data(), "");
      below = QString::fromStdString(level);
    }
    made.diamondTop = below;
    return made;
  }();
  return s;
}

// The last mesh's placements, every element summed: each is a move by
// (i, k, 1) of a group placement i < 100 and an in-group placement k < 10,
// its diagonal four ones: 5 + i + k each.
void expectPlacementSum(benchmark::State& state, double sum)
{
  const double expected = 5.0 * kGroupPlacements * kPlacementsInGroup +
                          kPlacementsInGroup * (kGroupPlacements * (kGroupPlacements - 1) / 2.0) +
                          kGroupPlacements * (kPlacementsInGroup * (kPlacementsInGroup - 1) / 2.0);
  kvnBenchCheck(state, sum == expected,
                "the last mesh's placements sum to " + std::to_string(sum) + " for " + std::to_string(expected));
}

// The walk of the diamond finds its one mesh.
void expectBottom(benchmark::State& state, const QStringList& found)
{
  kvnBenchCheck(state, found == QStringList{QStringLiteral("bottom")},
                "the walk found " + found.join(QLatin1Char(' ')).toStdString());
}

void BM_FlattenerComposition(benchmark::State& state)
{
  Scene& s = scene();
  size_t floats = 0;
  kvnFastMap<QString, QVector<float>> last;
  for (auto _ : state)
  {
    floats = 0;
    for (const QString& mesh : s.meshDefinitions)
    {
      kvnFastMap<QString, QVector<float>> out;
      s.flattener->getAllMeshInstancesForUE(mesh, out);
      floats += size_t(out.value(QStringLiteral("Global")).size());
      std::swap(last, out);  // kept for the check; the one before is freed here, as it was
    }
    benchmark::DoNotOptimize(floats);
  }
  kvnBenchExpect(state, "floats composed", (long long)floats,
                 16LL * kMeshDefinitions * kPlacementsInGroup * kGroupPlacements);
  const QVector<float> global = last.value(QStringLiteral("Global"));
  expectPlacementSum(state, std::accumulate(global.begin(), global.end(), 0.0));
}
BENCHMARK(BM_FlattenerComposition)->Unit(benchmark::kMillisecond);

void multiply(const double* p, const double* n, double* out)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[4 * r + c] =
        p[4 * r] * n[c] + p[4 * r + 1] * n[4 + c] + p[4 * r + 2] * n[8 + c] + p[4 * r + 3] * n[12 + c];
}

// The same products: the group's placements under the model, then each
// placement in the group under each of them, stored as floats.
void BM_PlainComposition(benchmark::State& state)
{
  Scene& s = scene();
  static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<std::array<double, 16>> group(s.groupPlacements.size()), local(s.inGroup.size());
  for (size_t i = 0; i < group.size(); ++i)
    for (int j = 0; j < 16; ++j)
      group[i][size_t(j)] = s.groupPlacements[i][size_t(j)];
  for (size_t i = 0; i < local.size(); ++i)
    for (int j = 0; j < 16; ++j)
      local[i][size_t(j)] = s.inGroup[i][size_t(j)];
  std::vector<std::array<double, 16>> parents(group.size());
  size_t floats = 0;
  std::vector<float> last;
  for (auto _ : state)
  {
    floats = 0;
    for (int m = 0; m < kMeshDefinitions; ++m)
    {
      for (size_t i = 0; i < group.size(); ++i)
        multiply(identity, group[i].data(), parents[i].data());
      std::vector<float> out(16 * parents.size() * local.size());
      float* at = out.data();
      double world[16];
      for (const auto& n : local)
        for (const auto& p : parents)
        {
          multiply(p.data(), n.data(), world);
          for (int j = 0; j < 16; ++j)
            *at++ = float(world[j]);
        }
      floats += out.size();
      benchmark::DoNotOptimize(out.data());
      std::swap(last, out);  // kept for the check; the one before is freed here, as it was
    }
    benchmark::DoNotOptimize(floats);
  }
  kvnBenchExpect(state, "floats composed", (long long)floats,
                 16LL * kMeshDefinitions * kPlacementsInGroup * kGroupPlacements);
  expectPlacementSum(state, std::accumulate(last.begin(), last.end(), 0.0));
}
BENCHMARK(BM_PlainComposition)->Unit(benchmark::kMillisecond);

// The walk by placement paths, as it was: no memory of where it has been.
void walkByPaths(const RenderLinkSenderFlattener& f, const QString& id, QSet<QString>& out)
{
  const auto record = f.entityRecord(id);
  if (record)
  {
    if (record->kind == EntityRef::MeshDefinition)
    {
      out.insert(id);
      return;
    }
    if (!record->componentId.isEmpty() && record->componentId != id)
      walkByPaths(f, record->componentId, out);
  }
  for (const QString& child : f.getComponentContent(id))
  {
    const auto r = f.entityRecord(child);
    if (!r)
      continue;
    if (r->kind == EntityRef::MeshDefinition)
      out.insert(child);
    else if (r->kind == EntityRef::Instance && r->componentId != id)
      walkByPaths(f, r->componentId, out);
    else if (r->kind == EntityRef::Definition)
      walkByPaths(f, child, out);
  }
}

bool equalWalks()
{
  Scene& s = scene();
  QStringList visited;
  s.flattener->getMeshes(s.diamondTop, true, visited);
  QSet<QString> byPaths;
  walkByPaths(*s.flattener, s.diamondTop, byPaths);
  return QSet<QString>(visited.begin(), visited.end()) == byPaths && byPaths.contains(QStringLiteral("bottom"));
}

void BM_WalkVisited(benchmark::State& state)
{
  if (!equalWalks())
    state.SkipWithError("the two walks collect different ids");
  Scene& s = scene();
  QStringList found;
  for (auto _ : state)
  {
    QStringList out;
    s.flattener->getMeshes(s.diamondTop, true, out);
    benchmark::DoNotOptimize(out.size());
    found = out;  // shares the list
  }
  expectBottom(state, found);
}
BENCHMARK(BM_WalkVisited)->Unit(benchmark::kMicrosecond);

void BM_WalkByPaths(benchmark::State& state)
{
  if (!equalWalks())
    state.SkipWithError("the two walks collect different ids");
  Scene& s = scene();
  QSet<QString> found;
  for (auto _ : state)
  {
    QSet<QString> out;
    walkByPaths(*s.flattener, s.diamondTop, out);
    benchmark::DoNotOptimize(out.size());
    found = out;  // shares the set
  }
  expectBottom(state, found.values());
}
BENCHMARK(BM_WalkByPaths)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  qInstallMessageHandler(&quiet);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  scene().flattener.reset();
  return 0;
}
