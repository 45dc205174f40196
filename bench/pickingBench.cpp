// The loops of the editing helpers that run per cursor move, per selection
// or per file, each beside its peer in the same run:
// - the surface pick of 1,000 cursor points over 10,000 entities (lines,
//   circles, nested block references) against the view's own selection with
//   the same pick box followed by one ray hit on the entity it reports;
// - 1,000 appends to the highlight list against 1,000 highlights of the
//   graphics model on the same paths;
// - the recovery of 500 missing texture maps in a tree of 50,000 files
//   against one walk of the tree into a name index looked up once per file;
// - 10,000 grips drawn through the grip callbacks against 10,000 squares
//   drawn as eye polygons.
#include "HighlithedEntitiesManager.h"
#include "PickHelper.h"
#include "kvnBenchGs.h"
#include "kvnBenchModelView.h"
#include "kvnEntityRayHit.h"
#include "kvnGripPointUtils.h"
#include "kvnResourceCopy.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbGeometricEntities.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiRecorder.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"
#include "OdRxObjectImpl.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"
#include "kvnBenchRounds.h"

namespace
{
// Model space is a 100 by 100 grid of unit cells with one entity each, cycling through line,
// circle and nested reference by index, which gives 3,334 lines, 3,333 circles and 3,333
// references. The pick and highlight benchmarks share one instance, so each must leave it as it
// found it.
struct Scene : kvnBenchModelViewScene
{
  std::vector<OdGePoint3d> cursors;
  // Kept in creation order; linePaths takes its entities from the front.
  OdDbObjectIdArray lines;

  Scene()
  {
    odDbRegisterGeometricEntities();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbObjectId leaf, tree;
    {
      OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      OdDbBlockTableRecordPtr pLeaf = OdDbBlockTableRecord::createObject();
      pLeaf->setName(OD_T("leaf"));
      leaf = pTable->add(pLeaf);
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setStartPoint(OdGePoint3d(0.1, 0.2, 0));
      pLine->setEndPoint(OdGePoint3d(0.7, 0.6, 0));
      pLeaf->appendOdDbEntity(pLine);
      OdDbBlockTableRecordPtr pTree = OdDbBlockTableRecord::createObject();
      pTree->setName(OD_T("tree"));
      tree = pTable->add(pTree);
      OdDbBlockReferencePtr pInner = OdDbBlockReference::createObject();
      // The inner reference keeps its default position, so the leaf's line keeps its coordinates
      // through both block levels. A reference at (2, 0) therefore shows a line from (2.1, 0.2) to
      // (2.7, 0.6), placed in its cell just as a plain line would be.
      pInner->setBlockTableRecord(leaf);
      pTree->appendOdDbEntity(pInner);
    }
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 10000; ++i)
    {
      // The integer division is intended: index 250 gives column 50 and row 2, and both stay whole
      // numbers before they become doubles.
      const double x = i % 100, y = i / 100;
      if (i % 3 == 0)
      {
        OdDbLinePtr pLine = OdDbLine::createObject();
        pLine->setStartPoint(OdGePoint3d(x + 0.1, y + 0.2, 0));
        pLine->setEndPoint(OdGePoint3d(x + 0.7, y + 0.6, 0));
        lines.push_back(pSpace->appendOdDbEntity(pLine));
      }
      else if (i % 3 == 1)
      {
        OdDbCirclePtr pCircle = OdDbCircle::createObject();
        pCircle->setCenter(OdGePoint3d(x + 0.5, y + 0.5, 0));
        pCircle->setRadius(0.3);
        pSpace->appendOdDbEntity(pCircle);
      }
      else
      {
        OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
        pReference->setBlockTableRecord(tree);
        pReference->setPosition(OdGePoint3d(x, y, 0));
        pSpace->appendOdDbEntity(pReference);
      }
    }
    // Closes the model space record, which was open for write, before the view is set up on it.
    pSpace.release();
    kvnBenchViewModelSpace(*this, OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), 100);
    kvnBenchPrimeSelection(pView);
    // Cursor points on the lines (also those inside references) and beside them.
    std::mt19937 random(7);
    // The fixed seed and the plain modulo give the same cursor points on every run, so the pick
    // and its peer work on equal input and timings can be compared between runs.
    for (int i = 0; i < 1000; ++i)
    {
      const int cell = int(random() % 10000);
      const double t = (random() % 1000) / 1000.0;
      // The point lies on the diagonal that a line entity occupies in its cell. Cell 205 with t =
      // 0.5 gives (5.4, 2.4), the middle of (5.1, 2.2) to (5.7, 2.6). Since t stays below 1, the
      // point never leaves its cell.
      cursors.push_back(OdGePoint3d(cell % 100 + 0.1 + 0.6 * t, cell / 100 + 0.2 + 0.4 * t, 0));
    }
  }
};

kvnBenchRuntime& runtime()
{
  // Started by the first benchmark that needs it and kept until the program exits.
  static kvnBenchRuntime s_runtime;
  return s_runtime;
}

Scene& scene()
{
  // Must come before the static below: statics are destroyed in reverse order of construction, so
  // the scene and its database go while the runtime is still alive.
  runtime();
  static std::unique_ptr<Scene> pScene(new Scene);
  return *pScene;
}

// The cursors on a line of the model space (not in a circle's or a reference's cell).
long cursorsOnModelLines(const Scene& s)
{
  // Truncating the coordinates recovers the cell index, as offsets inside a cell stay between 0.1
  // and 0.7. The cursor (5.4, 2.4) gives 5 + 200 = 205, and 205 % 3 is 1, a circle's cell, so it
  // is not counted.
  long n = 0;
  for (const OdGePoint3d& c : s.cursors)
    n += (int(c.x) + 100 * int(c.y)) % 3 == 0 ? 1 : 0;
  return n;
}

void BM_SurfacePick(benchmark::State& state)
{
  Scene& s = scene();
  const long long hits = kvnBenchSumEachRound(state, s.cursors, [&s](const OdGePoint3d& cursor) {
    OdGePoint3d hit;
    return PickHelper::getPointOnEntity(s.pDb, cursor, s.pView, hit, 5000) ? 1 : 0;
  });
  // The aperture is wide: every cursor finds a surface point.
  kvnBenchExpect(state, "hits", hits, (long long)s.cursors.size());
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SurfacePick)->Unit(benchmark::kMillisecond);

// The first reported leaf entity.
class FirstLeaf : public OdGsSelectionReactor
{
public:
  // Stays null when the selection reports nothing, which the caller counts as a miss.
  OdDbStub* id = nullptr;
  OdUInt32 selected(const OdGiPathNode& node, const OdGiViewport&) override
  {
    id = node.persistentDrawableId();
    // Ends the selection at the first report, so a later entity cannot replace the id.
    return kBreak;
  }
};

void BM_SurfacePickPeer(benchmark::State& state)
{
  Scene& s = scene();
  const long long hits = kvnBenchSumEachRound(state, s.cursors, [&s](const OdGePoint3d& cursor) {
    OdGsDCPoint corners[2];
    PickHelper::pickRectangle(s.pDb, s.pView, cursor, corners);
    // A new reactor for each cursor; a shared one would carry the previous cursor's id into a pick
    // that reports nothing.
    FirstLeaf reactor;
    s.pView->select(corners, 2, &reactor, OdGsView::kPoint);
    if (!reactor.id)
      return 0;
    OdDbEntityPtr pEntity = OdDbEntity::cast(OdDbObjectId(reactor.id).openObject().get());
    OdGePoint3d hit;
    OdGeVector3d normal;
    OdInt32 marker = 0;
    // Starts above the drawing plane, where all the entities lie at z = 0, and points straight
    // down through the cursor.
    const OdGeLine3d ray(OdGePoint3d(cursor.x, cursor.y, 10), -OdGeVector3d::kZAxis);
    // The identity matrix means the leaf is tested in its own block's coordinates. For a line
    // inside a reference these are not the cell's coordinates, which is why the check below
    // demands hits only for cursors on lines of the model space itself.
    return kvnEntityRayHit(pEntity, OdGeMatrix3d::kIdentity, ray, hit, normal, marker) ? 1 : 0;
  });
  // The first leaf's ray hit: at least every cursor on a line of the model space.
  kvnBenchCheck(state, hits >= cursorsOnModelLines(s) && hits <= (long long)s.cursors.size(),
                std::to_string(hits) + " hits, " + std::to_string(cursorsOnModelLines(s)) + " cursors on the model's lines");
  state.counters["hits"] = double(hits);
}
BENCHMARK(BM_SurfacePickPeer)->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<PickHelper::SimplifiedGsPath>> linePaths(Scene& s)
{
  std::vector<std::unique_ptr<PickHelper::SimplifiedGsPath>> paths;
  // The second condition guards a scene with fewer lines; with 3,334 of them the first one ends
  // the loop.
  for (unsigned i = 0; i < 1000 && i < s.lines.size(); ++i)
    paths.emplace_back(new PickHelper::SimplifiedGsPath(nullptr, s.lines[i], 0));
  return paths;
}

// The paths the model shows highlighted.
long long highlightedOf(Scene& s, const std::vector<std::unique_ptr<PickHelper::SimplifiedGsPath>>& paths)
{
  long long n = 0;
  for (const auto& pPath : paths)
    n += s.pModel->isHighlighted(*pPath, s.pView) ? 1 : 0;
  return n;
}

void BM_HighlightAppend(benchmark::State& state)
{
  Scene& s = scene();
  // Declared before the manager so that the paths outlive it: the manager is handed raw pointers,
  // while this vector owns the paths.
  auto paths = linePaths(s);
  HighlithedEntitiesManager manager(s.pView);
  long long kept = 0, lit = 0;
  for (auto _ : state)
  {
    for (const auto& pPath : paths)
      manager.append(pPath.get());
    state.PauseTiming();
    // Both counts are read before the clean-up below, which would bring them to zero. They are
    // overwritten in each iteration, so the checks after the loop see the last one.
    kept = (long long)manager.getHighLightedIds().size();
    lit = highlightedOf(s, paths);
    // Switches the highlights off in the model and then empties the list, so that the next
    // iteration, and the peer on the same scene, start with unlit lines.
    for (const auto& pPath : paths)
      s.pModel->highlight(*pPath, false);
    manager.clear();
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "lines kept highlighted", kept, (long long)paths.size());
  kvnBenchExpect(state, "lines shown highlighted", lit, (long long)paths.size());
}
BENCHMARK(BM_HighlightAppend)->Unit(benchmark::kMicrosecond);

void BM_HighlightPeer(benchmark::State& state)
{
  Scene& s = scene();
  auto paths = linePaths(s);
  long long lit = 0;
  for (auto _ : state)
  {
    for (const auto& pPath : paths)
      s.pModel->highlight(*pPath, true);
    state.PauseTiming();
    // Counted before the paths are switched off again; the count and the reset both fall outside
    // the timed part.
    lit = highlightedOf(s, paths);
    for (const auto& pPath : paths)
      s.pModel->highlight(*pPath, false);
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "lines shown highlighted", lit, (long long)paths.size());
}
BENCHMARK(BM_HighlightPeer)->Unit(benchmark::kMicrosecond);

// A tree of 50,000 files in 500 folders, 500 of them the textures of
// materials whose maps name them without a folder.
struct TextureTree
{
  QTemporaryDir dir;
  QString root, drawing, target, picture;
  OdDbDatabasePtr pDb;
  std::vector<OdDbObjectId> materials;

  TextureTree()
  {
    root = dir.filePath("project");
    for (int folder = 0; folder < 500; ++folder)
    {
      // Groups 25 folders under each parent: folder 130 becomes f5/g130 and holds t130_0.png to
      // t130_99.png. The folder number in the file name makes every name unique in the tree.
      const QString path = QStringLiteral("%1/f%2/g%3").arg(root).arg(folder / 25).arg(folder);
      QDir().mkpath(path);
      for (int file = 0; file < 100; ++file)
      {
        QFile f(QStringLiteral("%1/t%2_%3.png").arg(path).arg(folder).arg(file));
        f.open(QIODevice::WriteOnly);
        f.write("p");
      }
    }
    drawing = root + "/site.dwg";
    // Creates an empty file, which the temporary QFile closes at the end of the statement. It lies
    // inside the root, so the peer's walk counts it too.
    QFile(drawing).open(QIODevice::WriteOnly);
    // Outside the root, so the copied pictures do not add to the tree that is searched.
    target = dir.filePath("Textures");
    picture = dir.filePath("missing.png");
    QFile pictureFile(picture);
    pictureFile.open(QIODevice::WriteOnly);
    pictureFile.write("m");
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbDictionaryPtr pDict = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < 500; ++i)
    {
      OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
      pMaterial->setName(OdString::fromQString(QStringLiteral("m%1").arg(i)));
      materials.push_back(pDict->setAt(pMaterial->name(), pMaterial));
    }
  }
  // Undoes a recovery by giving each map its bare file name again and deleting the copied
  // pictures. Material 130 asks for t130_30.png, which exists once, in f5/g130.
  void resetMaps()
  {
    for (size_t i = 0; i < materials.size(); ++i)
    {
      OdDbMaterialPtr pMaterial = materials[i].safeOpenObject(OdDb::kForWrite);
      OdDbMaterialColor color;
      OdDbMaterialMap map;
      // Reads the present colour and map first, so that only the file name changes when they are
      // written back.
      pMaterial->diffuse(color, map);
      map.setSourceFileName(OdString::fromQString(QStringLiteral("t%1_%2.png").arg(i).arg(i % 100)));
      pMaterial->setDiffuse(color, map);
    }
    QDir(target).removeRecursively();
  }
};

TextureTree& textureTree()
{
  runtime();
  static std::unique_ptr<TextureTree> pTree(new TextureTree);
  return *pTree;
}

void BM_TextureRecovery(benchmark::State& state)
{
  TextureTree& t = textureTree();
  bool done = false;
  for (auto _ : state)
  {
    state.PauseTiming();
    // Needed before each iteration, since the previous one left rewritten paths and copied files;
    // a second recovery would otherwise have different work to do.
    t.resetMaps();
    state.ResumeTiming();
    done = resetMaterialTexturePaths(nullptr, t.pDb, t.drawing, t.picture, "../Textures", t.target,
                                     QString(), true, nullptr);
    benchmark::DoNotOptimize(done);
  }
  // Every map's picture found in the tree and copied beside the drawing's textures.
  long long copied = 0;
  // The copies of the last iteration are still on disk here, because the reset runs at the start
  // of an iteration and not at its end.
  for (size_t i = 0; i < t.materials.size(); ++i)
    copied += QFile::exists(QStringLiteral("%1/t%2_%3.png").arg(t.target).arg(i).arg(i % 100)) ? 1 : 0;
  OdDbMaterialPtr pMaterial = t.materials[7].safeOpenObject();
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  pMaterial->diffuse(color, map);
  kvnBenchCheck(state, done, "the recovery did not finish");
  kvnBenchExpect(state, "pictures copied", copied, (long long)t.materials.size());
  kvnBenchCheck(state, map.sourceFileName() == OD_T("../Textures/t7_7.png"),
                "a map names " + map.sourceFileName().toQString().toStdString());
}
BENCHMARK(BM_TextureRecovery)->Unit(benchmark::kMillisecond);

void BM_TextureRecoveryPeer(benchmark::State& state)
{
  TextureTree& t = textureTree();
  long long found = 0, files = 0;
  for (auto _ : state)
  {
    // Built anew in each iteration, so the time covers the directory walk as well as the lookups.
    QHash<QString, QString> index;
    QDirIterator it(t.root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
      const QString path = it.next();
      // The first path found for a name wins. Names are unique here, so the index ends up with one
      // entry per file.
      if (!index.contains(it.fileName()))
        index.insert(it.fileName(), path);
    }
    found = 0;
    for (size_t i = 0; i < t.materials.size(); ++i)
      found += index.contains(QStringLiteral("t%1_%2.png").arg(i).arg(i % 100)) ? 1 : 0;
    benchmark::DoNotOptimize(found);
    files = index.size();
  }
  kvnBenchExpect(state, "pictures found", found, (long long)t.materials.size());
  // 500 folders of 100 pictures, plus the drawing file in the root: 50,001.
  kvnBenchExpect(state, "files indexed", files, 500 * 100 + 1);
}
BENCHMARK(BM_TextureRecoveryPeer)->Unit(benchmark::kMillisecond);

void BM_GripDraw(benchmark::State& state)
{
  runtime();
  // The class descriptor is null until the class is registered, so this registers it only once.
  if (!GenericGripData::desc())
    GenericGripData::rxInit();
  std::vector<OdDbGripDataPtr> grips;
  for (int i = 0; i < 10000; ++i)
    grips.push_back(kvnGripPointUtils::createGripData(OdGePoint3d(i % 100, i / 100, 0), 0, kvnGripValues(), OdString()));
  OdGiRecorder recorder;
  long long records = 0;
  for (auto _ : state)
  {
    for (const OdDbGripDataPtr& pGrip : grips)
      pGrip->viewportDraw()(pGrip.get(), &recorder.viewportDraw(), nullptr, OdDbGripOperations::kWarmGrip, nullptr,
                            5);
    state.PauseTiming();
    // Taking the recording in each iteration keeps the count to one pass: 10,000 records, not a
    // sum over the iterations.
    records = (long long)recorder.takeRecording().records().size();
    state.ResumeTiming();
  }
  // One square a grip.
  kvnBenchExpect(state, "records", records, 10000);
  for (const OdDbGripDataPtr& pGrip : grips)
    kvnGripPointUtils::gripPointOpStatus(pGrip.get(), nullptr, OdDbGripOperations::kGripEnd);
}
BENCHMARK(BM_GripDraw)->Unit(benchmark::kMillisecond);

void BM_GripDrawPeer(benchmark::State& state)
{
  runtime();
  OdGiRecorder recorder;
  long long records = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < 10000; ++i)
    {
      // Half the side, so each square is one unit wide around the position the grip of the same
      // index has in BM_GripDraw. Index 250 gives the corners (49.5, 1.5) to (50.5, 2.5).
      const double x = i % 100, y = i / 100, s = 0.5;
      const OdGePoint3d square[4] = {OdGePoint3d(x - s, y - s, 0), OdGePoint3d(x - s, y + s, 0),
                                     OdGePoint3d(x + s, y + s, 0), OdGePoint3d(x + s, y - s, 0)};
      recorder.viewportDraw().geometry().polygonEye(4, square);
    }
    state.PauseTiming();
    records = (long long)recorder.takeRecording().records().size();
    state.ResumeTiming();
  }
  // One square a grip.
  kvnBenchExpect(state, "records", records, 10000);
}
BENCHMARK(BM_GripDrawPeer)->Unit(benchmark::kMillisecond);
}

// The scene and the texture tree are built on first use, so a filtered run pays only for the data
// its benchmarks touch; the grip benchmarks need neither.
BENCHMARK_MAIN();
