// The content catalog's load of a shipped-size library (2,000 folders and
// 20,000 files) with its scans on the bounded pool, on one thread per folder
// and on the loading thread alone; and thumbnails of 500 large JPEGs decoded
// at the thumbnail size against full decodes scaled down.
#include "kvnBenchCoreApplication.h"
#include "kvnCatalogReader.h"
#include "kvnContentItem.h"
#include "kvnContentsCatalogModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "kvnBenchCheck.h"

using namespace kvnCatalog;

namespace {

// 40 groups of 50 folders, ten drawings in each.
struct Library
{
  QTemporaryDir dir;
  QString catalog;
  Library()
  {
    const QString root = dir.path() + QStringLiteral("/Objects");
    for (int g = 0; g < 40; ++g)
      for (int f = 0; f < 50; ++f) {
        const QString folder = QStringLiteral("%1/g%2/f%3").arg(root).arg(g).arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < 10; ++i) {
          QFile file(QStringLiteral("%1/item%2.dwg").arg(folder).arg(i));
          file.open(QIODevice::WriteOnly);
        }
      }
    const QJsonObject top{{"displayName", "Root"},
                          {"itemId", "Root"},
                          {"Items", QJsonArray{QJsonObject{{"itemType", "Category"}, {"displayName", "Objects"},
                                                           {"itemId", "Objects"}, {"itemPath", root}}}}};
    catalog = dir.path() + QStringLiteral("/catalog.json");
    QFile file(catalog);
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(top).toJson());
  }
};

Library& library()
{
  static Library s_library;
  return s_library;
}

// The items under index and those among them without children.
void countItems(const QAbstractItemModel& model, const QModelIndex& index, int& items, int& leaves)
{
  const int rows = model.rowCount(index);
  if (rows == 0 && index.isValid())
    ++leaves;
  for (int r = 0; r < rows; ++r) {
    ++items;
    countItems(model, model.index(r, 0, index), items, leaves);
  }
}

void load(benchmark::State& state, ScanThreads mode)
{
  Library& lib = library();
  kvnCatalogLoad::setScanThreads(mode);
  int peak = 0;
  int items = 0, leaves = 0;
  for (auto _ : state) {
    kvnContentsCatalogModel model;
    model.loadCatalog(lib.catalog);
    benchmark::DoNotOptimize(model.rowCount());
    peak = std::max(peak, kvnCatalogLoad::lastPeakWorkers());
    state.PauseTiming();
    items = leaves = 0;
    countItems(model, QModelIndex(), items, leaves);
    state.ResumeTiming();
  }
  kvnCatalogLoad::setScanThreads(ScanThreads::Pool);
  state.counters["peakWorkers"] = peak;
  // The category, its 40 groups, their 2,000 folders and the 20,000 drawings.
  kvnBenchExpect(state, "catalog items", items, 1 + 40 + 2000 + 20000);
  kvnBenchExpect(state, "drawings", leaves, 20000);
}

void BM_LoadPool(benchmark::State& state) { load(state, ScanThreads::Pool); }
void BM_LoadThreadPerFolder(benchmark::State& state) { load(state, ScanThreads::PerFolder); }
void BM_LoadSingleThread(benchmark::State& state) { load(state, ScanThreads::Single); }

// 500 copies of one 2,000-pixel JPEG.
struct Pictures
{
  QTemporaryDir dir;
  QStringList paths;
  Pictures()
  {
    QImage image(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb((x * 255) / 2000, (y * 255) / 1500, ((x + y) / 13) % 256));
    const QString first = dir.path() + QStringLiteral("/p0.jpg");
    image.save(first, "JPG", 90);
    paths << first;
    for (int i = 1; i < 500; ++i) {
      const QString path = dir.path() + QStringLiteral("/p%1.jpg").arg(i);
      QFile::copy(first, path);
      paths << path;
    }
  }
};

Pictures& pictures()
{
  static Pictures s_pictures;
  return s_pictures;
}

// Every picture decoded into a thumbnail each round; every thumbnail of the
// last round is the picture at 128 by 96: dark at its top left, red at its
// top right, green at its bottom left.
template <class Decode>
void thumbnailsTimed(benchmark::State& state, Decode decode)
{
  const QStringList& paths = pictures().paths;
  QImage last;
  int rightSize = 0;
  for (auto _ : state) {
    rightSize = 0;
    for (const QString& path : paths) {
      benchmark::DoNotOptimize(last = decode(path));
      rightSize += last.size() == QSize(128, 96);
    }
  }
  kvnBenchExpect(state, "thumbnails of 128 by 96", rightSize, 500);
  if (last.size() != QSize(128, 96))
    return;
  const QRgb topLeft = last.pixel(1, 1), topRight = last.pixel(126, 1), bottomLeft = last.pixel(1, 94);
  kvnBenchCheck(state, qRed(topLeft) < 16 && qGreen(topLeft) < 16 && qRed(topRight) > 236 && qGreen(topRight) < 16
                         && qRed(bottomLeft) < 16 && qGreen(bottomLeft) > 236,
                "the thumbnail is not the picture");
}

void BM_ThumbnailsScaledDecode(benchmark::State& state)
{
  thumbnailsTimed(state, [](const QString& path) { return loadScaledImage(path, QSize(128, 128)); });
}

void BM_ThumbnailsFullDecode(benchmark::State& state)
{
  thumbnailsTimed(state, [](const QString& path) {
    return QImage(path).scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  });
}

BENCHMARK(BM_LoadPool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadThreadPerFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadSingleThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailsScaledDecode)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ThumbnailsFullDecode)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
  // The loads wait for their scans in an event loop.
  return kvnRunCoreApplicationBenchmarks(argc, argv);
}
