// For the digest benchmarks: source files of pseudo-random bytes, and md5sum
// over them in one process as the reference the digests are held to.
#pragma once

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>
#include <vector>

// `bytes` bytes of a linear congruential stream started at `seed`.
inline void kvnBenchWriteSource(const QString& path, qint64 bytes, quint32 seed)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    std::abort();
  std::vector<char> block(qMin<qint64>(bytes, 8 * 1024 * 1024));
  quint32 state = seed;
  for (char& c : block)
    c = char((state = state * 1664525u + 1013904223u) >> 24);
  for (qint64 written = 0; written < bytes; written += qint64(block.size()))
    file.write(block.data(), qMin<qint64>(qint64(block.size()), bytes - written));
}

// md5sum of `files`, run once before it is timed; false, with the case
// skipped, where md5sum is not installed. `output`, when given, takes what
// the last timed run printed.
inline bool kvnBenchMd5sum(benchmark::State& state, const QStringList& files, QByteArray* output = nullptr)
{
  const QString program = QStandardPaths::findExecutable(QStringLiteral("md5sum"));
  if (program.isEmpty())
  {
    state.SkipWithError("md5sum not found");
    return false;
  }
  const auto run = [&] {
    QProcess process;
    process.start(program, files);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
  };
  run();
  QByteArray last;
  for (auto _ : state)
  {
    last = run();
    benchmark::DoNotOptimize(last);
  }
  if (output)
    *output = last;
  return true;
}
