// The scene flattener's synchronisation and the double matrix's products
// against plain loops over raw double[16] arrays, in the same run.
//   build/bench/sceneFlattenerBench
#include "QMatrix4x4D.h"
#include "kvnSceneFlattener.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "kvnBenchCheck.h"

#include <cmath>

namespace
{
// The three counts multiply to 1000 x 100 x 10 = 1,000,000 placements, the figure both sync
// benchmarks are checked against.
const int kDefinitions = 1000;
const int kOuter = 100; // placements of each outer definition
const int kInner = 10;  // placements of each mesh definition inside it

// Receives the flattener's output, counts the placements and drops everything else, so that the
// time measured is not spent on a real scene. It also keeps the transaction flag that
// isInTransaction reports.
class CountingSink : public kvnIFlattenerSink
{
public:
  // Set back to zero before each timed commit, so after the loop it holds the count of the last
  // commit alone.
  long long placements = 0;
  void removeEntity(const char*, bool) override {}
  void removeEntityMeshes(const char*) override {}
  void addMesh(const char*, const char*, const float*, const float*, const float*, const float*, const bool*,
               const int*, int, int, const char*) override
  {
  }
  void spawnInstance(const char*, const char*, const char*, const float*, const char*) override { ++placements; }
  void addLight(const char*, const QJsonObject*, const QMatrix4x4*) override {}
  void addMaterial(const char*, const QJsonDocument&) override {}
  void spawnInstances(const char*, const char*, const char*, int count, const float*, const char*) override
  {
    // A batch counts by its size and a single spawn as one, so the total does not depend on which
    // way the placements arrive.
    placements += count;
  }
  void clearSession() override {}
  void beginTransaction(const char*) override { open = true; }
  void endTransaction() override { open = false; }
  bool acceptsInstanceBatches() override { return true; }
  bool isInTransaction() override { return open; }
  bool open = false;
};

std::vector<float> translations(int count, float step)
{
  // Each matrix is row-major, the translation in the fourth column, at elements 3 and 7. With
  // count 10 and step 0.25 the last one moves by x = 0.25 x 9 = 2.25 and y = 0.5 x 9 = 4.5.
  std::vector<float> out;
  for (int i = 0; i < count; ++i) {
    const float m[16] = {1, 0, 0, step * i, 0, 1, 0, 0.5f * i, 0, 0, 1, 0, 0, 0, 0, 1};
    out.insert(out.end(), m, m + 16);
  }
  return out;
}

// out = a * b, row by row.
inline void multiply(const double* a, const double* b, double* out)
{
  // The result is written while both inputs are still being read, so out must not overlap a or b.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[4 * r + c] = a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c];
}

// Builds a two-level scene once, then times the commit that follows when every mesh is added again
// under its old name. The check after the loop expects such a commit to send all the placements
// anew.
void BM_FlattenerSync(benchmark::State& state)
{
  // Declared before the flattener that is given its address, so it is destroyed after it.
  CountingSink sink;
  kvnSceneFlattener f(&sink);
  const std::vector<float> outer = translations(kOuter, 3.0f), inner = translations(kInner, 0.25f);
  f.beginTransaction(nullptr);
  for (int d = 0; d < kDefinitions; ++d) {
    const QByteArray mesh = "D" + QByteArray::number(d), group = "G" + QByteArray::number(d);
    f.addComponentDef(mesh.constData());
    f.addComponentDef(group.constData());
    // The mesh definition is placed ten times inside the group, and below the group a hundred
    // times in the model, so one mesh stands for 1000 placements.
    f.spawnInstances(("I" + QByteArray::number(d)).constData(), group.constData(), mesh.constData(), nullptr, kInner,
                     inner.data(), nullptr);
    f.spawnInstances(("T" + QByteArray::number(d)).constData(), "Model", group.constData(), nullptr, kOuter,
                     outer.data(), nullptr);
    f.addMesh(("M" + QByteArray::number(d)).constData(), mesh.constData(), nullptr, nullptr, nullptr, nullptr,
              nullptr, nullptr, nullptr, 0, 0, nullptr);
  }
  f.endTransaction();
  for (auto _ : state) {
    // Adding the meshes is left out of the timing; only endTransaction runs with the clock on.
    state.PauseTiming();
    f.beginTransaction(nullptr);
    for (int d = 0; d < kDefinitions; ++d)
      f.addMesh(("M" + QByteArray::number(d)).constData(), ("D" + QByteArray::number(d)).constData(), nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
    // Reset after the adds and before the commit, so that nothing sent earlier enters the count.
    sink.placements = 0;
    state.ResumeTiming();
    f.endTransaction();
    benchmark::DoNotOptimize(sink.placements);
  }
  // Each definition's mesh under its ten inner and hundred outer placements.
  kvnBenchExpect(state, "placements sent", sink.placements, (long long)kDefinitions * kOuter * kInner);
  state.counters["placements"] = double(sink.placements);
}
BENCHMARK(BM_FlattenerSync)->Unit(benchmark::kMillisecond);

void BM_PlainSyncLoop(benchmark::State& state)
{
  const std::vector<float> outerF = translations(kOuter, 3.0f), innerF = translations(kInner, 0.25f);
  // Widened to double before the loop, so that the products are made in double and narrowed to
  // float only when stored.
  const std::vector<double> outer(outerF.begin(), outerF.end()), inner(innerF.begin(), innerF.end());
  std::vector<float> floats;
  long long placements = 0;
  for (auto _ : state) {
    placements = 0;
    for (int d = 0; d < kDefinitions; ++d) {
      // Clearing a vector keeps its capacity, so after the first definition the appends need no
      // new memory.
      floats.clear();
      double world[16];
      for (int o = 0; o < kOuter; ++o)
        for (int i = 0; i < kInner; ++i) {
          multiply(&outer[16 * size_t(o)], &inner[16 * size_t(i)], world);
          for (double v : world)
            floats.push_back(float(v));
        }
      // Sixteen floats a matrix: 16,000 floats make the 1000 placements of one definition.
      placements += static_cast<long long>(floats.size() / 16);
      benchmark::DoNotOptimize(floats.data());
    }
    benchmark::DoNotOptimize(placements);
  }
  // The last world placement: the last outer move (3 x 99, 0.5 x 99) and the
  // last inner one (0.25 x 9, 0.5 x 9).
  kvnBenchExpect(state, "placements", placements, (long long)kDefinitions * kOuter * kInner);
  // The last matrix starts 16 floats before the end, so its elements 3 and 7, the x and y moves,
  // lie 13 and 9 before the end. They are 297 + 2.25 = 299.25 and 49.5 + 4.5 = 54, which a float
  // holds exactly, so plain equality will do.
  kvnBenchCheck(state, floats.size() == 16u * kOuter * kInner && floats[floats.size() - 13] == 299.25f &&
                         floats[floats.size() - 9] == 54.0f,
                "the last placement is not the last moves'");
}
BENCHMARK(BM_PlainSyncLoop)->Unit(benchmark::kMillisecond);

const int kProducts = 100000;

// The same within a relative 1e-12 (the two sums run in other orders).
bool near(const double* a, const double* b, int n)
{
  // The comparison is negated so that a NaN on either side counts as a difference. The 1.0 keeps
  // the tolerance from shrinking to nothing for elements near zero.
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(a[i] - b[i]) <= 1e-12 * (1.0 + std::fabs(a[i]) + std::fabs(b[i]))))
      return false;
  return true;
}

// The products at the first, a middle and the last place, each against the other way's.
void expectProducts(benchmark::State& state, const std::vector<QMatrix4x4D>& ms, const double* out)
{
  bool same = true;
  // A product takes a matrix and its successor, so the last place is size - 2; the element after
  // it is not written by the benchmark loops.
  for (size_t i : {size_t(0), ms.size() / 2, ms.size() - 2}) {
    double a[16], b[16], product[16], viaMatrix[16];
    ms[i].copyDataTo(a);
    ms[i + 1].copyDataTo(b);
    multiply(a, b, product);
    (ms[i] * ms[i + 1]).copyDataTo(viaMatrix);
    // Two comparisons: the plain product against the class's operator, then the benchmark's own
    // output against the plain product. Whichever way was timed is thus held against the other.
    same = same && near(product, viaMatrix, 16) && near(out + 16 * i, product, 16);
  }
  kvnBenchCheck(state, same, "a product differs from the other way's");
}

// The mapped points at the same places, against the matrix's map and the raw rows.
void expectMapped(benchmark::State& state, const std::vector<QMatrix4x4D>& ms, const std::vector<QVector3D>& out)
{
  bool same = true;
  // Mapping needs no successor, so here the very last matrix is checked too.
  for (size_t i : {size_t(0), ms.size() / 2, ms.size() - 1}) {
    // The point must be the one the timed loops map at this index, (i, 1, 2).
    const QVector3D viaMatrix = ms[i].map(QVector3D(float(i), 1.0f, 2.0f));
    double m[16], r[4];
    ms[i].copyDataTo(m);
    for (int row = 0; row < 4; ++row)
      r[row] = m[4 * row] * double(i) + m[4 * row + 1] + m[4 * row + 2] * 2.0 + m[4 * row + 3];
    const QVector3D viaRows(float(r[0] / r[3]), float(r[1] / r[3]), float(r[2] / r[3]));
    // The points are stored as floats, hence a tolerance far wider than the one for the double
    // products.
    same = same && (out[i] - viaMatrix).length() <= 1e-5f * (1.0f + viaMatrix.length()) &&
           (out[i] - viaRows).length() <= 1e-5f * (1.0f + viaRows.length());
  }
  kvnBenchCheck(state, same, "a mapped point differs from the other way's");
}

std::vector<QMatrix4x4D> generalMatrices()
{
  std::vector<QMatrix4x4D> out;
  for (int i = 0; i < kProducts; ++i) {
    QMatrix4x4D m;
    // The perspective makes the fourth row differ from 0 0 0 1, so the mapped points need the
    // division by their fourth coordinate. The angles vary with i, so neighbouring matrices
    // differ.
    m.perspective(40 + i % 20, 1.5, 0.1, 100);
    m.rotate(i % 360, 1, 2, 3);
    m.translate(i, 1, 2);
    out.push_back(m);
  }
  return out;
}

void BM_MatrixProduct(benchmark::State& state)
{
  const std::vector<QMatrix4x4D> ms = generalMatrices();
  std::vector<QMatrix4x4D> out(ms.size());
  for (auto _ : state) {
    for (size_t i = 0; i + 1 < ms.size(); ++i)
      out[i] = ms[i] * ms[i + 1];
    benchmark::DoNotOptimize(out.data());
  }
  // Unpacked after the timing into the flat layout that expectProducts reads.
  std::vector<double> raw(out.size() * 16);
  for (size_t i = 0; i < out.size(); ++i)
    out[i].copyDataTo(&raw[16 * i]);
  expectProducts(state, ms, raw.data());
}
BENCHMARK(BM_MatrixProduct);

void BM_PlainProduct(benchmark::State& state)
{
  const std::vector<QMatrix4x4D> ms = generalMatrices();
  std::vector<double> raw(ms.size() * 16), out(ms.size() * 16);
  for (size_t i = 0; i < ms.size(); ++i)
    ms[i].copyDataTo(&raw[16 * i]);
  for (auto _ : state) {
    // Matrix i starts at element 16 x i, so the two factors lie side by side in one array.
    for (size_t i = 0; i + 1 < ms.size(); ++i)
      multiply(&raw[16 * i], &raw[16 * (i + 1)], &out[16 * i]);
    benchmark::DoNotOptimize(out.data());
  }
  expectProducts(state, ms, out.data());
}
BENCHMARK(BM_PlainProduct);

void BM_MatrixMapPoint(benchmark::State& state)
{
  const std::vector<QMatrix4x4D> ms = generalMatrices();
  std::vector<QVector3D> out(ms.size());
  for (auto _ : state) {
    for (size_t i = 0; i < ms.size(); ++i)
      out[i] = ms[i].map(QVector3D(float(i), 1.0f, 2.0f));
    benchmark::DoNotOptimize(out.data());
  }
  expectMapped(state, ms, out);
}
BENCHMARK(BM_MatrixMapPoint);

void BM_PlainMapPoint(benchmark::State& state)
{
  const std::vector<QMatrix4x4D> ms = generalMatrices();
  std::vector<double> raw(ms.size() * 16);
  for (size_t i = 0; i < ms.size(); ++i)
    ms[i].copyDataTo(&raw[16 * i]);
  std::vector<QVector3D> out(ms.size());
  for (auto _ : state) {
    for (size_t i = 0; i < ms.size(); ++i) {
      const double* m = &raw[16 * i];
      // Each index stays below 100,000, which a float holds exactly, so these doubles equal the
      // float coordinates of the matrix benchmark.
      const double p[3] = {double(i), 1.0, 2.0};
      double r[4];
      for (int row = 0; row < 4; ++row)
        r[row] = m[4 * row] * p[0] + m[4 * row + 1] * p[1] + m[4 * row + 2] * p[2] + m[4 * row + 3];
      // The division is skipped where the fourth coordinate is exactly 1, as it would change
      // nothing.
      out[i] = r[3] == 1.0 ? QVector3D(float(r[0]), float(r[1]), float(r[2]))
                           : QVector3D(float(r[0] / r[3]), float(r[1] / r[3]), float(r[2] / r[3]));
    }
    benchmark::DoNotOptimize(out.data());
  }
  expectMapped(state, ms, out);
}
BENCHMARK(BM_PlainMapPoint);
} // namespace

BENCHMARK_MAIN();
