// Saving and opening a project: packProjectFolder against Info-ZIP's
// "zip -r" at level 6 of the same working folder, and unpackProjectFile
// against "unzip" of the same archive, in one run. The working folder is
// generated once: twenty drawing-like files of 10 MB, a thousand
// incompressible 300 KB images and two thousand small JSON files.
#include "kvnBenchCoreApplication.h"
#include "kvnProjectArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Project
{
  QTemporaryDir dir;
  QString root;
  QString archive;

  Project()
  {
    root = dir.filePath(QStringLiteral("work"));
    // The fixed seed gives the same pseudo-random bytes in each run, so the sizes and times stay
    // comparable. It must not be zero: the three shift-and-xor steps turn zero into zero, and all
    // the "noise" would then be zeros.
    quint32 state = 2463534242u;
    auto next = [&state]() {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state;
    };
    // Creates the parent folders first, because QFile::open makes a file but not the folders above
    // it.
    auto write = [](const QString& path, const QByteArray& bytes) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(bytes);
    };
    // Drawing-like: records of numbers with repeated structure, some noise.
    for (int i = 0; i < 20; ++i)
    {
      QByteArray drawing;
      drawing.reserve(10 << 20);
      while (drawing.size() < (10 << 20))
      {
        // The length is given because the text holds a zero byte after its tenth character;
        // without it append would stop there. Each record is 13 + 6 x 4 = 37 bytes, so a drawing
        // ends at 283,399 records, 3 bytes over 10 MB.
        drawing.append("AcDbEntity\0\x01\x02", 13);
        for (int k = 0; k < 6; ++k)
        {
          // Only the low 16 bits are kept but four bytes are written, so two of every four are
          // zero and the drawing stays compressible.
          const quint32 v = next() & 0xFFFF;
          drawing.append(reinterpret_cast<const char*>(&v), 4);
        }
      }
      write(root + QStringLiteral("/Models/plan%1.dwg").arg(i), drawing);
    }
    for (int i = 0; i < 1000; ++i)
    {
      QByteArray image(300 * 1024, '\0');
      for (int k = 0; k + 4 <= image.size(); k += 4)
      {
        const quint32 v = next();
        memcpy(image.data() + k, &v, 4);
      }
      write(root + QStringLiteral("/Textures/%1/tex%2.jpg").arg(i % 20).arg(i), image);
    }
    for (int i = 0; i < 2000; ++i)
      write(root + QStringLiteral("/Materials/%1/m%2.json").arg(i % 20).arg(i),
            QStringLiteral("{\n    \"Name\": \"material %1\",\n    \"Diffuse\": \"tex%2.jpg\",\n    \"Scale\": \"%3\"\n}\n")
              .arg(i)
              .arg(i % 1000)
              .arg(next() % 100)
              .toUtf8());
    archive = dir.filePath(QStringLiteral("project.kvnPrj"));
    QString error;
    packProjectFolder(archive, root, &error);
  }
};

// Built at the first call and shared by the four benchmarks. Each calls it before its timed loop,
// so generating 3,020 files and packing the first archive is not measured.
Project& project()
{
  static Project p;
  return p;
}

bool run(const QString& program, const QStringList& arguments, const QString& folder)
{
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(program, arguments);
  // The -1 removes QProcess's default limit of 30 seconds, which a slow archive could exceed. A
  // program that cannot start makes waitForFinished return false.
  return process.waitForFinished(-1) && process.exitCode() == 0;
}

void BM_PackProjectFolder(benchmark::State& state)
{
  Project& p = project();
  const QString out = p.dir.filePath(QStringLiteral("packed.kvnPrj"));
  for (auto _ : state)
  {
    QString error;
    if (!packProjectFolder(out, p.root, &error))
      state.SkipWithError(error.toStdString().c_str());
  }
}
BENCHMARK(BM_PackProjectFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_InfoZipPack(benchmark::State& state)
{
  if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty())
  {
    state.SkipWithError("no zip program");
    return;
  }
  Project& p = project();
  const QString out = p.dir.filePath(QStringLiteral("zipped.zip"));
  for (auto _ : state)
  {
    state.PauseTiming();
    // Given an existing archive, zip updates it instead of writing a new one, so the old file goes
    // first, outside the timing.
    QFile::remove(out);
    state.ResumeTiming();
    if (!run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"), out,
                                     QStringLiteral(".")},
             p.root))
      state.SkipWithError("zip failed");
  }
}
// Real time is needed because the work happens in a child process, whose processor time is not
// counted for this one.
BENCHMARK(BM_InfoZipPack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_UnpackProjectFile(benchmark::State& state)
{
  Project& p = project();
  for (auto _ : state)
  {
    state.PauseTiming();
    const QString target = p.dir.filePath(QStringLiteral("unpacked"));
    // Each pass unpacks into an empty folder; clearing the last pass's files is not part of the
    // time.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    state.ResumeTiming();
    QString error;
    if (!unpackProjectFile(p.archive, target, &error))
      state.SkipWithError(error.toStdString().c_str());
  }
}
BENCHMARK(BM_UnpackProjectFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_InfoZipUnpack(benchmark::State& state)
{
  if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
  {
    state.SkipWithError("no unzip program");
    return;
  }
  Project& p = project();
  for (auto _ : state)
  {
    state.PauseTiming();
    const QString target = p.dir.filePath(QStringLiteral("unzipped"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    state.ResumeTiming();
    // Without a target option unzip writes to its working folder, hence target. With -o it never
    // stops to ask about overwriting, which would hang the wait without a limit in run().
    if (!run(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), p.archive}, target))
      state.SkipWithError("unzip failed");
  }
}
BENCHMARK(BM_InfoZipUnpack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  return kvnRunCoreApplicationBenchmarks(argc, argv);
}
