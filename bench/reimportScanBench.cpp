// The update check's scan up to its dialog (answered "not accepted") over
// three generated project folders of 300 imported drawings with their
// options files, whose sources total 2 GB (KVN_REIMPORT_BENCH_BYTES to
// change it): three large sources and many small ones. Against md5sum of the
// same sources in one process, where it exists, and a plain loop of
// md5OfFile over them. Each case reads the sources once before it is timed,
// so all three read from the page cache alike.
#include "kvnBenchDigestFiles.h"
#include "kvnImportModelFile.h"
#include "kvnReimport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "kvnBenchCheck.h"

#include <QCryptographicHash>

namespace
{
struct Project
{
  QTemporaryDir dir;
  ReimportFolders folders;
  QStringList sources;
  qint64 bytes = 0;
};

Project& project()
{
  static Project s_project;
  if (!s_project.folders.isEmpty())
    return s_project;
  const qint64 total = qEnvironmentVariableIsSet("KVN_REIMPORT_BENCH_BYTES")
                         ? qEnvironmentVariable("KVN_REIMPORT_BENCH_BYTES").toLongLong()
                         : 2LL * 1024 * 1024 * 1024;
  const int drawings = 300, large = 3;
  // Three quarters in the large sources, the rest shared by the small ones.
  const qint64 largeBytes = total * 3 / 4 / large;
  const qint64 smallBytes = (total - largeBytes * large) / (drawings - large);
  const QString root = s_project.dir.path();
  const char* const labels[] = {"IFC", "Models", "Objects"};
  QDir().mkpath(root + "/sources");
  for (const char* label : labels)
  {
    QDir().mkpath(root + "/" + label);
    s_project.folders.append(qMakePair(root + "/" + label, QString::fromLatin1(label)));
  }
  for (int i = 0; i < drawings; ++i)
  {
    const QString folder = s_project.folders[i % 3].first;
    const QString name = QStringLiteral("model%1").arg(i, 3, 10, QLatin1Char('0'));
    const QString source = root + "/sources/" + name + (i < large ? ".ifc" : ".obj");
    const qint64 bytes = i < large ? largeBytes : smallBytes;
    kvnBenchWriteSource(source, bytes, quint32(i + 1));
    s_project.sources << source;
    s_project.bytes += bytes;
    QFile drawing(folder + "/" + name + ".dwg");
    drawing.open(QIODevice::WriteOnly);
    LoadingOptions options;
    options.importerHelperType = ImporterHelperType::Assimp;
    options.sourceFilename = source;
    options.destinationFilename = folder + "/" + name + ".dwg";
    options.md5 = QStringLiteral("0123456789abcdef0123456789abcdef");  // every source changed
    if (!options.writeJson(folder + "/" + name + ".kvnImpOpts"))
      std::abort();
  }
  // Drawings without options files: never hashed.
  for (int i = 0; i < 30; ++i)
    QFile(s_project.folders[i % 3].first + QStringLiteral("/plain%1.dwg").arg(i)).open(QIODevice::WriteOnly);
  return s_project;
}

void setBytes(benchmark::State& state)
{
  state.SetBytesProcessed(int64_t(state.iterations()) * project().bytes);
}

void BM_reimportScan(benchmark::State& state)
{
  int listed = 0;
  setReimportDialogRunner([&listed](const QList<ReimportSelector>& selectors, OdEdUserIO*) {
    listed = 0;
    for (const ReimportSelector& s : selectors)
      listed += s.rows->size();
    return int(ReimportNotAccepted);
  });
  OdDbDatabasePtr none;
  const auto run = [&] { return reimportUpdatedFiles(project().folders, none, nullptr, nullptr); };
  run();
  for (auto _ : state)
    benchmark::DoNotOptimize(run());
  setReimportDialogRunner(nullptr);
  kvnBenchExpect(state, "changed sources listed", listed, project().sources.size());
  setBytes(state);
}

// The digest of a file as Qt's own hash makes it, in hex.
QString digestOf(const QString& path)
{
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Md5);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return QString();
  return QString::fromLatin1(hash.result().toHex());
}

void BM_md5sum(benchmark::State& state)
{
  QByteArray output;
  if (!kvnBenchMd5sum(state, project().sources, &output))
    return;
  // A line a source, the last one's digest that of the last (small) source.
  const QList<QByteArray> lines = output.trimmed().split('\n');
  kvnBenchExpect(state, "digests printed", lines.size(), project().sources.size());
  kvnBenchCheck(state, lines.last().left(32) == digestOf(project().sources.last()).toLatin1(),
                "md5sum's last digest is not the source's");
  setBytes(state);
}

void BM_md5OfFileLoop(benchmark::State& state)
{
  const auto run = [] {
    QString last;
    for (const QString& source : project().sources)
      last = md5OfFile(source);
    return last;
  };
  run();
  QString last;
  for (auto _ : state)
  {
    last = run();
    benchmark::DoNotOptimize(last);
  }
  kvnBenchCheck(state, !last.isEmpty() && last == digestOf(project().sources.last()),
                "the last digest is not the source's");
  setBytes(state);
}
} // namespace

BENCHMARK(BM_reimportScan)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_md5sum)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_md5OfFileLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
