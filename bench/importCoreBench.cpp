// The digest every import takes of its source file: md5OfFile on a generated
// file of 2 GB (KVN_IMPORT_BENCH_BYTES to change it) against md5sum of the
// same file, where it exists, and against a plain QCryptographicHash read
// from the device. Each case reads the file once before it is timed, so all
// three read from the page cache alike.
#include "kvnBenchDigestFiles.h"
#include "kvnImportModelFile.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace
{
QString& benchFile()
{
  static QTemporaryDir s_dir;
  static QString s_path;
  if (s_path.isEmpty())
  {
    const qint64 bytes = qEnvironmentVariableIsSet("KVN_IMPORT_BENCH_BYTES")
                           ? qEnvironmentVariable("KVN_IMPORT_BENCH_BYTES").toLongLong()
                           : 2LL * 1024 * 1024 * 1024;
    s_path = s_dir.filePath(QStringLiteral("model.ifc"));
    kvnBenchWriteSource(s_path, bytes, 12345);
  }
  return s_path;
}

void setBytes(benchmark::State& state)
{
  state.SetBytesProcessed(int64_t(state.iterations()) * QFile(benchFile()).size());
}

void BM_md5OfFile(benchmark::State& state)
{
  md5OfFile(benchFile());
  for (auto _ : state)
    benchmark::DoNotOptimize(md5OfFile(benchFile()));
  setBytes(state);
}

void BM_md5sum(benchmark::State& state)
{
  if (kvnBenchMd5sum(state, {benchFile()}))
    setBytes(state);
}

void BM_qtHashOfDevice(benchmark::State& state)
{
  const auto run = [] {
    QFile file(benchFile());
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result();
  };
  run();
  for (auto _ : state)
    benchmark::DoNotOptimize(run());
  setBytes(state);
}
} // namespace

BENCHMARK(BM_md5OfFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_md5sum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_qtHashOfDevice)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
