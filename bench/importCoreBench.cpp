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

#include "kvnBenchCheck.h"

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

// The file's digest read in one go with Qt's hash, outside the timing.
QString qtDigest()
{
  QFile file(benchFile());
  file.open(QIODevice::ReadOnly);
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(&file);
  return QString::fromLatin1(hash.result().toHex());
}

// The digest is the file's: 32 hex digits, the same as another reader's.
void digestChecked(benchmark::State& state, const QString& digest, const QString& reference)
{
  kvnBenchCheck(state, digest.size() == 32 && digest == reference,
                "the digest " + digest.toStdString() + " is not the file's " + reference.toStdString());
}

void BM_md5OfFile(benchmark::State& state)
{
  md5OfFile(benchFile());
  QString digest;
  for (auto _ : state)
    benchmark::DoNotOptimize(digest = md5OfFile(benchFile()));
  setBytes(state);
  digestChecked(state, digest, qtDigest());
}

void BM_md5sum(benchmark::State& state)
{
  QByteArray printed;
  if (kvnBenchMd5sum(state, {benchFile()}, &printed))
  {
    setBytes(state);
    digestChecked(state, QString::fromLatin1(printed.left(32)), md5OfFile(benchFile()));
  }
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
  QByteArray digest;
  for (auto _ : state)
    benchmark::DoNotOptimize(digest = run());
  setBytes(state);
  digestChecked(state, QString::fromLatin1(digest.toHex()), md5OfFile(benchFile()));
}
} // namespace

BENCHMARK(BM_md5OfFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_md5sum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_qtHashOfDevice)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
