// The icons of the project file dialog's list: a folder of 500 JPEG pictures
// of 2,000 pixels and 50 drawings with their pictures ("name.dwg.jpg"), the
// icon role of every row through the dialog's proxy model, cold (a new model)
// and warm (asked again), against a full decode and scale of each picture
// and the plain file-system model's icons (and, for scale, a bare proxy over it).
//   build/bench/projectFileDialogBench
// Targets: cold at most 0.4 x the full decodes; warm at most 2 x the plain icons.
#include "kvnProjectFilesModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "kvnBenchCheck.h"

namespace
{
const int kPictures = 500;
const int kDrawings = 50;

struct Folder
{
  QTemporaryDir dir;
  QString path;
  QFileSystemModel files;
  QStringList pictures;

  Folder()
  {
    path = dir.path();
    QImage image(2000, 1500, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QPainter(&image).fillRect(200, 200, 900, 600, Qt::yellow);
    QImage small = image.scaledToWidth(400);
    for (int i = 0; i < kPictures; ++i)
    {
      const QString name = QStringLiteral("%1/texture%2.jpg").arg(path).arg(i, 3, 10, QLatin1Char('0'));
      image.save(name, "JPG", 90);
      pictures << name;
    }
    for (int i = 0; i < kDrawings; ++i)
    {
      const QString name = QStringLiteral("%1/model%2.dwg").arg(path).arg(i, 2, 10, QLatin1Char('0'));
      QFile drawing(name);
      drawing.open(QIODevice::WriteOnly);
      drawing.write("AC1032");
      small.save(name + QStringLiteral(".jpg"), "JPG", 90);
    }
    files.setRootPath(path);
    QElapsedTimer wait;
    wait.start();
    while (files.rowCount(files.index(path)) < kPictures + 2 * kDrawings && wait.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  int rows() { return files.rowCount(files.index(path)); }
};

Folder& folder()
{
  static Folder made;
  return made;
}

// The rows asked; icons counts the rows that gave one.
int askIcons(QAbstractItemModel& model, const QModelIndex& parent, int& icons)
{
  const int rows = model.rowCount(parent);
  icons = 0;
  for (int row = 0; row < rows; ++row)
  {
    const QVariant icon = model.data(model.index(row, 0, parent), Qt::DecorationRole);
    benchmark::DoNotOptimize(icon);
    icons += icon.isNull() ? 0 : 1;
  }
  return rows;
}

// Every row of the folder listed, each with its icon.
void expectIcons(benchmark::State& state, int rows, int icons, int listed)
{
  kvnBenchExpect(state, "rows", rows, listed);
  kvnBenchExpect(state, "icons", icons, rows);
}

void BM_ProxyIconsCold(benchmark::State& state)
{
  Folder& f = folder();
  int rows = 0, icons = 0, decodes = 0;
  for (auto _ : state)
  {
    ProjectFilesFilterProxyModel model;
    model.setSourceModel(&f.files);
    rows = askIcons(model, model.mapFromSource(f.files.index(f.path)), icons);
    decodes = model.decodeCount();
  }
  // Each row's picture (a drawing's its own) read once.
  expectIcons(state, rows, icons, kPictures + 2 * kDrawings);
  kvnBenchExpect(state, "pictures read", decodes, kPictures + 2 * kDrawings);
  state.counters["rows"] = f.rows();
}

void BM_FullDecodes(benchmark::State& state)
{
  Folder& f = folder();
  QSize last;
  int decoded = 0;
  for (auto _ : state)
  {
    decoded = 0;
    for (const QString& picture : f.pictures)
    {
      const QImage icon = QImage(picture).scaledToWidth(128);
      benchmark::DoNotOptimize(icon);
      last = icon.size();
      decoded += icon.isNull() ? 0 : 1;
    }
  }
  // Every picture of 2000 x 1500 down to 128 x 96.
  kvnBenchExpect(state, "pictures decoded", decoded, kPictures);
  kvnBenchCheck(state, last == QSize(128, 96), "a picture scaled to another size");
}

// Every icon asked once before the timing, then again each round.
void iconsWarm(benchmark::State& state, QAbstractItemModel& model, const QModelIndex& root)
{
  int rows = 0, icons = 0;
  askIcons(model, root, icons);
  for (auto _ : state)
    rows = askIcons(model, root, icons);
  expectIcons(state, rows, icons, kPictures + 2 * kDrawings);
}

void BM_ProxyIconsWarm(benchmark::State& state)
{
  Folder& f = folder();
  ProjectFilesFilterProxyModel model;
  model.setSourceModel(&f.files);
  const QModelIndex root = model.mapFromSource(f.files.index(f.path));
  int rows = 0, icons = 0;
  askIcons(model, root, icons);
  const int decodes = model.decodeCount();
  for (auto _ : state)
    rows = askIcons(model, root, icons);
  expectIcons(state, rows, icons, kPictures + 2 * kDrawings);
  // Asked again, nothing is read a second time.
  kvnBenchExpect(state, "pictures read again", model.decodeCount() - decodes, 0);
  state.counters["reads"] = model.decodeCount() - decodes;
}

void BM_PlainIconsWarm(benchmark::State& state)
{
  Folder& f = folder();
  iconsWarm(state, f.files, f.files.index(f.path));
}

void BM_BareProxyIconsWarm(benchmark::State& state)
{
  Folder& f = folder();
  QSortFilterProxyModel model;
  model.setSourceModel(&f.files);
  iconsWarm(state, model, model.mapFromSource(f.files.index(f.path)));
}

} // namespace

BENCHMARK(BM_BareProxyIconsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyIconsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullDecodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyIconsWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainIconsWarm)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("rows listed: %d\n", folder().rows());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
