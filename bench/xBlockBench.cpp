// Multi-representation blocks: the name lookup over a drawing's containers
// against a plain walk of the block table's names, and the package archive
// writer and safe extractor against QuaZip's directory functions on the same
// tree, and a regeneration of blocks against plain references, in one run.
#include "kvnArchiveWriter.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSafeArchive.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdGiRecorder.h"

#include <JlCompress.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFileInfo>

#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

// The content tree's pictures, and its folders: Textures and the twenty identities.
const int kContentFiles = 2000, kContentBytes = 16 * 1024, kContentFolders = 21;

// The files below a folder.
long long filesBelow(const QString& folder)
{
  // Subfolders are entered but not counted, because the filter lets only files through.
  long long n = 0;
  for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
    ++n;
  return n;
}

// An archive of the content tree: its pictures do not compress, so it is at least their size.
void expectArchive(benchmark::State& state, const QString& path)
{
  // QFileInfo gives size 0 for a file that does not exist, so an archive that was never written
  // fails here too. The least size is 2000 x 16,384 = 32,768,000 bytes.
  const qint64 bytes = QFileInfo(path).size();
  kvnBenchCheck(state, bytes >= qint64(kContentFiles) * kContentBytes,
                "the archive holds " + std::to_string(bytes) + " bytes");
}

// A metric drawing filled with the asked number of blocks, built outside the timed loops. The
// runtime is declared first and so destroyed last: the database must go while the services that
// created it still run.
struct Drawing
{
  std::unique_ptr<OdDbRuntimeScope> runtime{new OdDbRuntimeScope};
  OdDbDatabasePtr pDb;

  explicit Drawing(int blocks)
  {
    // Several scenes are built in one process, so the class is registered only when it has no
    // descriptor yet.
    if (!kvnDbXBlock::desc())
      kvnDbXBlock::rxInit();
    pDb = runtime->services().createDatabase(true, OdDb::kMetric);
    for (int i = 0; i < blocks; ++i)
    {
      OdDbObjectId blockId, containerId;
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(pDb, blockId, containerId);
      // Numbering keeps the names apart: an argument of 1000 gives Tree 0 to Tree 999.
      block->loadInfoFile(OdString(), OdString::fromQString(QStringLiteral("Tree %1").arg(i)));
    }
  }
  // The body runs before the members are destroyed, so the database is let go ahead of the
  // runtime.
  ~Drawing() { pDb.release(); }
};

void BM_GetXBlocksInDb(benchmark::State& state)
{
  Drawing drawing(int(state.range(0)));
  long long found = 0;
  for (auto _ : state)
  {
    const auto blocks = kvnOdDbXBlocksManager::getXBlocksInDb(drawing.pDb, '_');
    benchmark::DoNotOptimize(blocks);
    found = blocks.size();
  }
  kvnBenchExpect(state, "blocks found", found, state.range(0));
}
BENCHMARK(BM_GetXBlocksInDb)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PlainBlockNameWalk(benchmark::State& state)
{
  // Built just as for the container lookup, so the two times are for the same content.
  Drawing drawing(int(state.range(0)));
  long long found = 0;
  for (auto _ : state)
  {
    // The map is keyed by name, so found counts distinct names: 1002 for 1000 blocks.
    QMap<QString, OdDbObjectId> names;
    OdDbBlockTablePtr table = drawing.pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      names.insert(it->getRecord()->getName().toQString(), it->getRecordId());
    benchmark::DoNotOptimize(names);
    found = names.size();
  }
  // The blocks, model space and paper space.
  kvnBenchExpect(state, "block names", found, state.range(0) + 2);
}
BENCHMARK(BM_PlainBlockNameWalk)->Arg(1000)->Unit(benchmark::kMillisecond);

// A content tree of already-compressed files (random bytes stand in for
// JPEG data) in identity folders, made once.
const QString& contentTree()
{
  // Function statics keep the tree for the whole process, so the four archive benchmarks share it
  // and only the first call pays for making it. An empty root marks a tree not made yet.
  static QTemporaryDir dir;
  static QString root;
  if (root.isEmpty())
  {
    root = dir.filePath(QStringLiteral("tree"));
    // The fixed seed gives the same bytes in every run, which keeps archive sizes and times
    // comparable.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i)
    {
      // The remainder spreads the pictures evenly, 100 to each of 20 folders; picture 45 lands in
      // id5.
      const QString folder = root + QStringLiteral("/Textures/id%1").arg(i % 20);
      QDir().mkpath(folder);
      QByteArray data(16 * 1024, Qt::Uninitialized);
      // fillRange counts 32-bit words, not bytes: 16,384 / 4 = 4096.
      random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
      QFile file(folder + QStringLiteral("/t%1.jpg").arg(i));
      file.open(QIODevice::WriteOnly);
      file.write(data);
    }
  }
  return root;
}

void BM_PackageWrite(benchmark::State& state)
{
  const QString root = contentTree();
  QTemporaryDir out;
  // The list is gathered before the loop, so the time of BM_PackageWrite leaves out the walk of
  // the tree. It names folders as well as files, hence 2000 + 21 = 2021 entries expected below.
  const QStringList files = kvnArchiveFilesBelow(root, true);
  for (auto _ : state)
  {
    QString error;
    if (!kvnWriteArchive(out.filePath(QStringLiteral("a.kvnObj")), root, files, &error))
      state.SkipWithError(qPrintable(error));
  }
  kvnBenchExpect(state, "entries packed", files.size(), kContentFiles + kContentFolders);
  expectArchive(state, out.filePath(QStringLiteral("a.kvnObj")));
}
BENCHMARK(BM_PackageWrite)->Unit(benchmark::kMillisecond);

void BM_QuaZipCompressDir(benchmark::State& state)
{
  const QString root = contentTree();
  QTemporaryDir out;
  bool written = false;
  for (auto _ : state)
    written = JlCompress::compressDir(out.filePath(QStringLiteral("a.zip")), root, true);
  kvnBenchCheck(state, written, "the zip was not written");
  expectArchive(state, out.filePath(QStringLiteral("a.zip")));
}
BENCHMARK(BM_QuaZipCompressDir)->Unit(benchmark::kMillisecond);

void BM_PackageExtract(benchmark::State& state)
{
  const QString root = contentTree();
  QTemporaryDir out;
  const QString archive = out.filePath(QStringLiteral("a.kvnObj"));
  // One archive, written before the timing starts, serves every pass.
  kvnWriteArchive(archive, root, kvnArchiveFilesBelow(root, true), nullptr);
  long long extracted = 0, refusals = 0;
  for (auto _ : state)
  {
    const QString target = out.filePath(QStringLiteral("x"));
    // Each pass starts from an empty target, so the count on disk at the end belongs to the last
    // pass alone. The removal lies inside the timed loop, here and in the QuaZip case alike.
    QDir(target).removeRecursively();
    // removeRecursively deletes the folder itself too, so it has to be made again before
    // extracting.
    QDir().mkpath(target);
    QStringList written, refused;
    QString error;
    if (!kvnExtractArchive(archive, target, &written, &refused, &error))
      state.SkipWithError(qPrintable(error));
    extracted = written.size();
    refusals = refused.size();
  }
  kvnBenchExpect(state, "files extracted", extracted, kContentFiles);
  kvnBenchExpect(state, "files refused", refusals, 0);
  // The extractor's own list is not taken on its word: the files are counted on disk as well.
  kvnBenchExpect(state, "files on disk", filesBelow(out.filePath(QStringLiteral("x"))), kContentFiles);
}
BENCHMARK(BM_PackageExtract)->Unit(benchmark::kMillisecond);

void BM_QuaZipExtractDir(benchmark::State& state)
{
  const QString root = contentTree();
  QTemporaryDir out;
  const QString archive = out.filePath(QStringLiteral("a.zip"));
  JlCompress::compressDir(archive, root, true);
  long long extracted = 0;
  for (auto _ : state)
  {
    const QString target = out.filePath(QStringLiteral("x"));
    QDir(target).removeRecursively();
    // The list returned here names folders too, so 2021 entries are expected while 2000 files lie
    // on disk.
    extracted = JlCompress::extractDir(archive, target).size();
  }
  kvnBenchExpect(state, "entries extracted", extracted, kContentFiles + kContentFolders);
  kvnBenchExpect(state, "files on disk", filesBelow(out.filePath(QStringLiteral("x"))), kContentFiles);
}
BENCHMARK(BM_QuaZipExtractDir)->Unit(benchmark::kMillisecond);

// 100 blocks, each with its own plan drawing, and one regeneration drawing
// every block 100 times (10,000 block draws), against the same draws of
// plain references to the same attached drawings.
struct Regeneration
{
  // Members are destroyed in reverse order, so the temporary folder with the attached drawings
  // outlasts the database, and the runtime outlasts both.
  std::unique_ptr<OdDbRuntimeScope> runtime{new OdDbRuntimeScope};
  QTemporaryDir folder;
  OdDbDatabasePtr pDb;
  std::vector<kvnDbXBlockPtr> blocks;
  std::vector<OdDbBlockReferencePtr> plain;

  Regeneration()
  {
    if (!kvnDbXBlock::desc())
      kvnDbXBlock::rxInit();
    pDb = runtime->services().createDatabase(true, OdDb::kMetric);
    for (int i = 0; i < 100; ++i)
    {
      OdDbDatabasePtr drawing = runtime->services().createDatabase(true, OdDb::kMetric);
      {
        // The inner scope closes model space before the drawing is written to its file.
        OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
        for (int k = 0; k < 20; ++k)
        {
          OdDbLinePtr line = OdDbLine::createObject();
          line->setStartPoint(OdGePoint3d(k, 0, 0));
          // Drawing i holds 20 upright lines of height 1 + i, from 1 for the first to 100 for the
          // last, so no two plans have the same box.
          line->setEndPoint(OdGePoint3d(k, 1 + i, 0));
          space->appendOdDbEntity(line);
        }
      }
      const QString path = folder.filePath(QStringLiteral("tree%1.dwg").arg(i));
      drawing->writeFile(OdString::fromQString(path));
      kvnXBlockInfo info;
      // Each representation is given the same drawing path, with scale 1 and metres.
      info.subObjectPaths.resize(kvnDbXBlock::kRepresentations, OdString::fromQString(path));
      info.subObjectAnimations.resize(kvnDbXBlock::kRepresentations);
      info.scales.resize(kvnDbXBlock::kRepresentations, 1.0);
      info.units.resize(kvnDbXBlock::kRepresentations, OdDb::kUnitsMeters);
      const QString descriptor = folder.filePath(QStringLiteral("tree%1.dat").arg(i));
      // The descriptor has to be on disk before loadInfoFile is given its path.
      kvnOdDbXBlocksManager::saveXBlockInfo(OdString::fromQString(descriptor), info);
      OdDbObjectId blockId, containerId;
      kvnDbXBlockPtr block = kvnOdDbXBlocksManager::newBlockInContainer(pDb, blockId, containerId);
      block->loadInfoFile(OdString::fromQString(descriptor), OdString::fromQString(QStringLiteral("Tree %1").arg(i)));
      block->makeInstances();
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(pDb);
      // The plain reference points at the very block table record used by the block's 2D instance,
      // so both lists draw the same content. That instance is looked up, not made, here, so
      // makeInstances has to come first.
      reference->setBlockTableRecord(block->existingInstance(kvnDbXBlock::kCAD2D)->blockTableRecord());
      blocks.push_back(block);
      plain.push_back(reference);
    }
  }
  ~Regeneration()
  {
    // Blocks and references are let go before the database they were made for.
    blocks.clear();
    plain.clear();
    pDb.release();
  }
};

// One regeneration: every drawable of the list drawn 100 times.
template <class Drawables>
void regenerate(benchmark::State& state, const Drawables& drawables)
{
  // Works on either list of the scene, since it needs no more than a range of drawables with a
  // size.
  long long drawn = 0;
  for (auto _ : state)
  {
    // Reset in each pass, so the count checked is that of one regeneration: 100 rounds x 100
    // drawables = 10,000.
    drawn = 0;
    for (int round = 0; round < 100; ++round)
      for (const auto& drawable : drawables)
      {
        // A draw that yields no geometry leaves the extents invalid and is not counted, so a block
        // drawing nothing fails the check instead of looking fast.
        const OdGeExtents3d extents = odgiRecordDrawable(drawable, nullptr).extents();
        benchmark::DoNotOptimize(extents);
        drawn += extents.isValidExtents() ? 1 : 0;
      }
  }
  // Every draw of every block drew its plan.
  kvnBenchExpect(state, "draws with geometry", drawn, 100LL * (long long)drawables.size());
}

void BM_XBlockRegeneration(benchmark::State& state)
{
  Regeneration scene;
  regenerate(state, scene.blocks);
}
BENCHMARK(BM_XBlockRegeneration)->Unit(benchmark::kMillisecond);

void BM_PlainReferenceRegeneration(benchmark::State& state)
{
  Regeneration scene;
  regenerate(state, scene.plain);
}
BENCHMARK(BM_PlainReferenceRegeneration)->Unit(benchmark::kMillisecond);

} // namespace

// Stands in for BENCHMARK_MAIN so that a QCoreApplication exists while the benchmarks run their Qt
// code.
int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
