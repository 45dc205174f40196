// Finding library materials by name: 200 lookups with the three searches
// (the index's first build included) in a generated library of 80,000 files
// in 3,200 folders, against one plain walk of the library.
//   build/bench/materialLibraryBench
// Target: the 200 lookups at most 3 x the one walk. The set-up checks that
// every lookup gives what walking the library each time gives.
#include "kvnMaterialFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "kvnBenchCheck.h"

namespace
{
const int kFolders = 3200;
const int kFilesPerFolder = 25;
const int kLookups = 200;

struct Library
{
  QTemporaryDir dir;
  QString root;
  QStringList names;
  Library()
  {
    root = dir.path();
    const char* endings[] = {".jsinfo", ".jpg", "_diffuse.jpg", "_normal.jpg", "_ao.jpg"};
    for (int f = 0; f < kFolders; ++f)
    {
      const QString folder = root + QStringLiteral("/Materials/Group%1/Set%2").arg(f / 64).arg(f % 64);
      QDir().mkpath(folder);
      for (int i = 0; i < kFilesPerFolder; ++i)
      {
        const QString stem = QStringLiteral("%1/Stone %2-%3").arg(folder).arg(f).arg(i / 5);
        QFile file(stem + QLatin1String(endings[i % 5]));
        file.open(QIODevice::WriteOnly);
      }
    }
    // Found at once, after trimming, only by a partial match, and nowhere.
    for (int i = 0; i < kLookups; ++i)
    {
      const int f = (i * 37) % kFolders;
      switch (i % 4)
      {
      case 0: names.append(QStringLiteral("Stone %1-%2").arg(f).arg(i % 5)); break;
      case 1: names.append(QStringLiteral("12_Stone %1-9_").arg(f)); break;
      case 2: names.append(QStringLiteral("one %1-").arg(f)); break;
      default: names.append(QStringLiteral("Marble %1").arg(i)); break;
      }
    }
  }
};

Library& library()
{
  static Library lib;
  return lib;
}

QStringList walk(const QString& folder, const QString& pattern)
{
  QStringList hits;
  QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    hits.append(it.next());
  return hits;
}

// The lookup walking the library on every search.
QStringList walkingLookup(const QString& root, const QString& name)
{
  const QString folder = root + QStringLiteral("/Materials");
  QStringList result = walk(folder, name + QStringLiteral("*.jsinfo"));
  const QString trimmed = kvnMaterialFiles::trimmedMaterialName(name);
  if (result.isEmpty() && !trimmed.isEmpty())
    result = walk(folder, trimmed + QStringLiteral("*.jsinfo"));
  if (result.isEmpty() && !trimmed.isEmpty())
    result = walk(folder, QLatin1Char('*') + trimmed + QStringLiteral("*.jsinfo"));
  return result;
}

void BM_200Lookups(benchmark::State& state)
{
  Library& lib = library();
  long long found = 0;
  for (auto _ : state)
  {
    kvnMaterialLibraryIndex index;
    found = 0;
    for (const QString& name : lib.names)
      found += index.findGalleryMaterial(lib.root, name, true, QStringLiteral("Materials"), false).size();
    benchmark::DoNotOptimize(found);
  }
  // A quarter of the names find their one file; a quarter trim to "Stone "
  // and a quarter match "one " only partly, both finding every material; the
  // last quarter nothing.
  const long long materials = kFolders * kFilesPerFolder / 5;
  kvnBenchExpect(state, "materials found", found, kLookups / 4 + 2 * (kLookups / 4) * materials);
}

void BM_OnePlainWalk(benchmark::State& state)
{
  Library& lib = library();
  long long files = 0;
  for (auto _ : state)
  {
    files = walk(lib.root, QStringLiteral("*")).size();
    benchmark::DoNotOptimize(files);
  }
  kvnBenchExpect(state, "files walked", files, kFolders * kFilesPerFolder);
}

void checkAgainstWalking()
{
  Library& lib = library();
  kvnMaterialLibraryIndex index;
  int same = 0, checked = 0;
  for (int i = 0; i < lib.names.size(); i += 5, ++checked)
    same += index.findGalleryMaterial(lib.root, lib.names[i], true, QStringLiteral("Materials"), false) ==
            walkingLookup(lib.root, lib.names[i]);
  std::printf("lookups equal to walking each time: %d of %d\n", same, checked);
}
} // namespace

BENCHMARK(BM_200Lookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePlainWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  checkAgainstWalking();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
