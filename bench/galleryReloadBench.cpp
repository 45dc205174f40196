// Listing a gallery category of 2,000 materials (each a small channel file
// with its thumbnail) against reading and parsing the same files with
// QJsonDocument; and 2,000 thumbnail refreshes of items whose thumbnails
// exist against loading the same pictures with QImage at the item size.
//   build/bench/galleryReloadBench
// Targets: the reload at most 2 x the plain parse; the refreshes (each
// picture read, as the grid shows it) at most 1.5 x the plain loads.
#include "kvnGalleryItems.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "kvnBenchCheck.h"
#include "kvnBenchRounds.h"

namespace
{
const int kMaterials = 2000;

struct Category
{
  QTemporaryDir dir;
  QString root;
  QString folder;
  QStringList files;
  QStringList pictures;
  Category()
  {
    root = dir.path() + QStringLiteral("/Materials");
    folder = root + QStringLiteral("/Stones");
    QDir().mkpath(folder);
    QImage picture(96, 96, QImage::Format_RGB32);
    for (int i = 0; i < kMaterials; ++i)
    {
      const QString stem = folder + QStringLiteral("/Stone %1").arg(i);
      QFile file(stem + QStringLiteral(".jsinfo"));
      file.open(QIODevice::WriteOnly);
      file.write(QStringLiteral(R"({"DisplayName": "Stone %1", "Description": "A stone", "PreviewGeometry": "sphere",
  "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1.0, "PreviewUVScale": 1.0,
  "surface": [{"shaderType": 0, "diffuseColor": {"valueType": 1, "scalarValue": [0.5, 0.4, 0.3, 1]},
               "roughness": {"valueType": 1, "scalarValue": [0.8, 0.8, 0.8, 1]}}]})")
                   .arg(i)
                   .toUtf8());
      files << stem + QStringLiteral(".jsinfo");
      picture.fill(QColor::fromHsv(i % 360, 200, 200));
      picture.save(stem + QStringLiteral(".jpg"));
      pictures << stem + QStringLiteral(".jpg");
    }
  }
};

Category& category()
{
  static Category c;
  return c;
}

void BM_Reload(benchmark::State& state)
{
  Category& c = category();
  Tavisto::MaterialsGalleryModel model(c.root, QStringLiteral("Stones"), true, true, QString(), 1, nullptr);
  for (auto _ : state)
  {
    model.reload();
    benchmark::DoNotOptimize(model.rowCount());
  }
  // Every material listed once, under its own name and with its description.
  kvnBenchExpect(state, "materials listed", model.rowCount(), kMaterials);
  std::set<QString> names;
  bool described = true;
  for (int row = 0; row < model.rowCount(); ++row)
  {
    names.insert(model.itemAt(row)->displayName());
    described = described && model.itemAt(row)->description() == QLatin1String("A stone");
  }
  kvnBenchExpect(state, "names", (long long)names.size(), kMaterials);
  kvnBenchCheck(state, names.count(QStringLiteral("Stone %1").arg(kMaterials - 1)) == 1 && described,
                "the materials are not the files'");
}

void BM_PlainParse(benchmark::State& state)
{
  const long long layers = kvnBenchSumEachRound(state, category().files, [](const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("surface")).toArray().size();
  });
  // One surface layer in each file.
  kvnBenchExpect(state, "layers parsed", layers, kMaterials);
}

void BM_RefreshThumbnails(benchmark::State& state)
{
  Category& c = category();
  Tavisto::MaterialsGalleryModel model(c.root, QStringLiteral("Stones"), true, true, QString(), 1, nullptr);
  int width = 0;
  for (auto _ : state)
  {
    width = 0;
    for (int row = 0; row < model.rowCount(); ++row)
    {
      model.itemAt(row)->refreshThumbnail(false);
      width += model.itemAt(row)->picture().width();
    }
    benchmark::DoNotOptimize(width);
  }
  // Every item has its thumbnail, all of one size, the last in its file's colour.
  kvnBenchExpect(state, "items", model.rowCount(), kMaterials);
  const QImage last = model.itemAt(kMaterials - 1)->picture();
  kvnBenchCheck(state, last.width() > 0, "the thumbnails are empty");
  kvnBenchExpect(state, "thumbnail widths", width, (long long)kMaterials * last.width());
  if (last.width() > 0)
  {
    const QColor centre = last.pixelColor(last.width() / 2, last.height() / 2);
    // "Stone n" was painted in the hue n mod 360.
    const int stone = model.itemAt(kMaterials - 1)->displayName().mid(6).toInt();
    kvnBenchCheck(state, std::abs(centre.hsvHue() - stone % 360) <= 3, "the thumbnail is not the file's picture");
  }
}

void BM_PlainPictureLoads(benchmark::State& state)
{
  const long long width = kvnBenchSumEachRound(state, category().pictures, [](const QString& path) {
    return QImage(path).scaled(48, 48, Qt::KeepAspectRatio).width();
  });
  kvnBenchExpect(state, "picture widths", width, 48LL * kMaterials);
}
} // namespace

BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshThumbnails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPictureLoads)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::printf("materials listed: %d\n", Tavisto::MaterialsGalleryModel(category().root, QStringLiteral("Stones"), true,
                                                                         true, QString(), 1, nullptr)
                                          .rowCount());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
