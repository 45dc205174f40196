// Exchange packages, in one run: 200 texture names that exist only deep in
// the last search folder of a generated tree of 50,000 files, found by
// fixTexturesPath against one `find <folder> -iname <name>` per name; and a
// materials file of 5,000 materials imported (with a material service that
// makes nothing) against QDomDocument::setContent of the file alone.
// Targets: the searches at most 1.5x find; the materials file at most 2x its parse.
#include "kvnBenchDbRuntime.h"
#include "revexImporter.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnArchiveWriter.h"
#include "kvnDbPolyMesh.h"

#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include "kvnImageChecks.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "kvnBenchCheck.h"

namespace
{
void runtime() { kvnBenchDbRuntime<kvnDbPolyMesh>(); }

QTemporaryDir& folder()
{
  static QTemporaryDir s_dir;
  return s_dir;
}

// Two empty search folders and a last one of 50,000 files with 200 textures deep in it.
const QStringList& searchFolders()
{
  static const QStringList s_folders = [] {
    const QString root = folder().filePath(QStringLiteral("search"));
    QDir().mkpath(root + QStringLiteral("/first"));
    QDir().mkpath(root + QStringLiteral("/second"));
    const QByteArray image = kvn::testing::encodedPicture(Qt::gray, QSize(2, 2), "PNG");
    int n = 0;
    for (int a = 0; a < 50; ++a)
      for (int b = 0; b < 20; ++b)
      {
        const QString dir = root + QStringLiteral("/last/d%1/e%2/f").arg(a).arg(b);
        QDir().mkpath(dir);
        for (int c = 0; c < 50; ++c, ++n)
        {
          QFile f(dir + QStringLiteral("/other%1.txt").arg(n));
          f.open(QIODevice::WriteOnly);
        }
      }
    for (int i = 0; i < 200; ++i)
    {
      QFile f(root + QStringLiteral("/last/d%1/e%2/f/Tex%3.PNG").arg(49 - i % 50).arg(19 - i % 20).arg(i));
      f.open(QIODevice::WriteOnly);
      f.write(image);
    }
    return QStringList{root + QStringLiteral("/first/"), root + QStringLiteral("/second/"),
                       root + QStringLiteral("/last/")};
  }();
  return s_folders;
}

// The file of texture i in the last search folder.
QString texturePath(int i)
{
  return searchFolders().last() + QStringLiteral("d%1/e%2/f/Tex%3.PNG").arg(49 - i % 50).arg(19 - i % 20).arg(i);
}

void expectTextures(benchmark::State& state, const QStringList& paths)
{
  int right = 0;
  for (int i = 0; i < paths.size(); ++i)
    right += QFileInfo(paths[i]).canonicalFilePath() == QFileInfo(texturePath(i)).canonicalFilePath() ? 1 : 0;
  kvnBenchExpect(state, "textures found where they are", right, 200);
}

void BM_FixTexturesPath(benchmark::State& state)
{
  const QStringList& folders = searchFolders();
  QStringList resolved;
  for (auto _ : state)
  {
    kvn::revexImporter importer;
    int found = 0;
    resolved.clear();
    for (int i = 0; i < 200; ++i)
    {
      QString diffuse = QStringLiteral("C:/textures/tex%1.png").arg(i);
      diffuse = importer.resolveTexturePath(folders, diffuse);
      found += QFileInfo(diffuse).isFile() ? 1 : 0;
      resolved << diffuse;
    }
    if (found != 200)
      state.SkipWithError("not every texture was found");
  }
  // Each name found as its own file deep in the last folder.
  expectTextures(state, resolved);
}

void BM_FindPerName(benchmark::State& state)
{
  const QStringList& folders = searchFolders();
  if (std::system("command -v find >/dev/null 2>&1") != 0)
  {
    state.SkipWithError("no find");
    return;
  }
  // Each name's answer goes to a file of its own, read after the loop.
  const QString answers = folder().filePath(QStringLiteral("found"));
  QDir().mkpath(answers);
  for (auto _ : state)
    for (int i = 0; i < 200; ++i)
    {
      const QString command =
        QStringLiteral("find '%1' -iname 'tex%2.png' >'%3/%2'").arg(folders.last()).arg(i).arg(answers);
      if (std::system(command.toLocal8Bit().constData()) != 0)
        state.SkipWithError("find failed");
    }
  QStringList found;
  for (int i = 0; i < 200; ++i)
  {
    QFile answer(answers + QStringLiteral("/%1").arg(i));
    const QList<QByteArray> lines = answer.open(QIODevice::ReadOnly) ? answer.readAll().split('\n') : QList<QByteArray>();
    // One path and the empty rest after its end of line.
    found << (lines.size() == 2 && lines[1].isEmpty() ? QString::fromLocal8Bit(lines[0]) : QString());
  }
  expectTextures(state, found);
}

class NoMaterials : public IkvnPhysicsMaterialsModule
{
};

QByteArray materialsFile()
{
  QByteArray xml = "<?xml version='1.0'?><Materials>";
  for (int i = 0; i < 5000; ++i)
    xml += "<MaterialExport><Name>Material " + QByteArray::number(i) +
           "</Name><Color><Red>200</Red><Green>100</Green><Blue>50</Blue></Color><Shininess>30</Shininess>"
           "<Transparency>0</Transparency><TextureOffsetU>0</TextureOffsetU><TextureOffsetV>0</TextureOffsetV>"
           "<TextureScaleU>1</TextureScaleU><TextureScaleV>1</TextureScaleV><TexturePath></TexturePath>"
           "<MentalRayDefinition><Kind>Generic</Kind></MentalRayDefinition><MappedGeometries><Key>" +
           QByteArray::number(i) + "</Key></MappedGeometries></MaterialExport>";
  return xml + "</Materials>";
}

const QString& materialsPackage()
{
  static const QString s_path = [] {
    const QString staging = folder().filePath(QStringLiteral("package"));
    QDir().mkpath(staging);
    QFile m(staging + QStringLiteral("/model.materials"));
    m.open(QIODevice::WriteOnly);
    m.write(materialsFile());
    m.close();
    // A model of no records: its record count, 0.
    QFile g(staging + QStringLiteral("/model.bin"));
    g.open(QIODevice::WriteOnly);
    g.write(QByteArray(4, '\0'));
    g.close();
    const QString archive = folder().filePath(QStringLiteral("materials.revex"));
    QString error;
    kvnWriteArchive(archive, staging, {QStringLiteral("model.materials"), QStringLiteral("model.bin")}, &error);
    return archive;
  }();
  return s_path;
}

void BM_MaterialsImport(benchmark::State& state)
{
  runtime();
  LoadingOptions options;
  options.sourceFilename = materialsPackage();
  NoMaterials materials;
  bool imported = false, placed = false;
  QString failure;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    kvn::revexImporter importer;
    importer.setMaterialService(&materials);
    OdDbObjectId id;
    imported = importer.import(options, pDb.get(), id);
    failure = importer.lastFailure();
    placed = !id.isNull();
  }
  kvnBenchCheck(state, imported && placed, "the package was not imported: " + failure.toStdString());
}

void BM_MaterialsParseAlone(benchmark::State& state)
{
  materialsPackage();
  const QString path = folder().filePath(QStringLiteral("package/model.materials"));
  bool parsed = false;
  int elements = 0;
  long long round = 0;
  for (auto _ : state)
  {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDomDocument document;
    benchmark::DoNotOptimize(parsed = document.setContent(&file));
    if (++round == (long long)state.max_iterations)
    {
      state.PauseTiming();
      elements = document.elementsByTagName(QStringLiteral("MaterialExport")).size();
      state.ResumeTiming();
    }
  }
  kvnBenchCheck(state, parsed, "the materials file did not parse");
  kvnBenchExpect(state, "materials", elements, 5000);
}
} // namespace

BENCHMARK(BM_FixTexturesPath)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindPerName)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MaterialsImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MaterialsParseAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
