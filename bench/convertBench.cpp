// The converter's conversion in-process (new project, import, export) of a
// generated OBJ of a million triangles to ".glb" and ".obj", beside Assimp
// reading the same file and writing the same format directly. The target is
// at most three times the bare read and write.
//   KVN_CONVERT_BENCH_SCALE divides the triangle count (default 1).
#include "kvnConversionDriver.h"
#include "kvnBenchConverterHome.h"
#include "kvnBenchModelFile.h"
#include "kvnConverterApplication.h"
#include "OdqServices.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// main fills g_dir, g_input and g_side before the benchmarks run, and they only read them. g_run
// counts the outputs across all benchmarks and is not reset, so no output takes the name of an
// earlier one. g_dir points at a local of main.
QTemporaryDir* g_dir = nullptr;
QString g_input;
int g_side = 0;
int g_run = 0;

// An unset, unreadable or negative variable counts as 1 and keeps side 707, which makes 2 * 707 *
// 707 = 999,698 triangles. A scale of 10 allows 100,000, so the side falls to 223 with 99,458.
// Above 500,000 the side reaches 0 and the grid has no faces.
int sideForScale()
{
  const int scale = std::max(1, qEnvironmentVariableIntValue("KVN_CONVERT_BENCH_SCALE"));
  // side * side quadrilaterals, two triangles each.
  int side = 707;
  while (scale > 1 && 2LL * side * side > 1000000LL / scale)
    --side;
  return side;
}

// Gives back the path, or a null string if the file does not open. The vertices go out row by row,
// side + 1 to a row, and the face indices rely on that order.
QString writeGrid(const QString& path, int side)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return QString();
  QByteArray text;
  text.reserve(1 << 22);
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) {
      text += "v " + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
              QByteArray::number(0.01 * ((x * 7 + y * 13) % 100)) + '\n';
      if (text.size() > (1 << 22)) {
        file.write(text);
        text.clear();
      }
    }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // OBJ counts vertices from 1. With side 2, the cell x = 1, y = 1 has a = 5 and gives the
      // faces 5 6 9 and 5 9 8, both wound the same way.
      const int a = y * (side + 1) + x + 1;
      text += "f " + QByteArray::number(a) + ' ' + QByteArray::number(a + 1) + ' ' +
              QByteArray::number(a + side + 2) + '\n';
      text += "f " + QByteArray::number(a) + ' ' + QByteArray::number(a + side + 2) + ' ' +
              QByteArray::number(a + side + 1) + '\n';
      if (text.size() > (1 << 22)) {
        file.write(text);
        text.clear();
      }
    }
  // Writes what stayed below the 4 MiB mark; for a small grid that is the whole file.
  file.write(text);
  return path;
}

QString nextOutput(const char* suffix)
{
  return g_dir->filePath(QStringLiteral("out%1.%2").arg(++g_run).arg(QLatin1String(suffix)));
}

// After the timed loop: the last file written reads back (through Assimp)
// with every triangle of the grid and its width.
void outputChecked(benchmark::State& state, const QString& output)
{
  const kvnBenchModelFile f = kvnBenchReadModelFile(output.toStdString());
  // x runs from 0 to the side, so the width equals the side. The tolerance at side 707 is 0.707,
  // less than one cell, so a missing outer column is noticed.
  if (f.triangles != 2LL * g_side * g_side || std::abs(f.width - g_side) > 1e-3 * g_side)
    state.SkipWithError(("the file reads back with " + std::to_string(f.triangles) + " triangles " +
                         std::to_string(f.width) + " wide").c_str());
}

void BM_Converter(benchmark::State& state, const char* suffix)
{
  QString output;
  for (auto _ : state) {
    output = nextOutput(suffix);
    const kvnConversionOutcome outcome = kvnRunConversion(g_input, output, ConversionOptions(), false);
    if (outcome.stage != kvnConversionStage::Done) {
      state.SkipWithError(outcome.failure.toUtf8().constData());
      return;
    }
  }
  outputChecked(state, output);
}

void BM_BareAssimp(benchmark::State& state, const char* formatId, const char* suffix)
{
  QString output;
  for (auto _ : state) {
    // The importer owns the scene, so it has to live until the export is done. Its construction
    // and destruction fall inside the timed loop.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(g_input.toStdString(), 0);
    Assimp::Exporter exporter;
    output = nextOutput(suffix);
    if (!scene || exporter.Export(scene, formatId, output.toStdString()) != AI_SUCCESS) {
      state.SkipWithError("Assimp did not read and write the grid");
      return;
    }
  }
  outputChecked(state, output);
}

} // namespace

BENCHMARK_CAPTURE(BM_Converter, glb, "glb")->Unit(benchmark::kMillisecond)->Iterations(2);
// "glb2" is Assimp's id for the format, while "glb" only ends the file name.
BENCHMARK_CAPTURE(BM_BareAssimp, glb, "glb2", "glb")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_Converter, obj, "obj")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_BareAssimp, obj, "obj", "obj")->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
  const kvnBenchConverterHome home;
  kvnConverterApplication app(argc, argv);
  if (!kvnBenchConverterModulesLoaded(app))
    return 1;
  QTemporaryDir dir;
  g_dir = &dir;
  g_side = sideForScale();
  // Needs g_side from the line before, which outputChecked later compares with the files.
  g_input = writeGrid(dir.filePath(QStringLiteral("grid.obj")), g_side);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
