// The dimension style manager on a drawing of 50 dimension styles and 100,000
// entities (90,000 lines and 10,000 dimensions spread over the styles, 1,000
// of them inside ten blocks that model space inserts):
// - the list rebuild with "List only styles in use" on, next to one plain
//   walk of the same blocks that reads each dimension's style;
// - the manager's open (template list, arrow images, lists, preview) the
//   first and the second time in one run of the program.
#include "kvnDimensionStyleEditor.h"

#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdRxDynamicLinker.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include "kvnBenchCheck.h"

namespace {

const int kStyles = 50;
const int kLines = 90000;
const int kDimensions = 10000;
const int kBlocks = 10;
const int kPerBlock = 100;

using kvn::drafttools::dimensions::DimensionStyleEditor;

struct Scene
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  std::vector<OdDbObjectId> styles;

  void start()
  {
    runtime.reset(new OdDbRuntimeScope);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    db = runtime->services().createDatabase(true, OdDb::kMetric);
    db->disableUndoRecording(true);
    db->setINSUNITS(OdDb::kUnitsMeters);
    {
      OdDbDimStyleTablePtr table = db->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
      styles.push_back(db->getDimStyleStandardId());
      for (int i = 1; i < kStyles; ++i)
      {
        OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
        style->setName(OdString().format(OD_T("Style %02d"), i));
        styles.push_back(table->add(style));
      }
    }
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kLines; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(db);
      line->setStartPoint(OdGePoint3d(i % 300, i / 300, 0));
      line->setEndPoint(OdGePoint3d(i % 300 + 0.5, i / 300, 0));
      space->appendOdDbEntity(line);
    }
    int made = 0;
    {
      OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      for (int b = 0; b < kBlocks; ++b)
      {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
        block->setName(OdString().format(OD_T("Bed %d"), b));
        const OdDbObjectId blockId = blocks->add(block);
        for (int i = 0; i < kPerBlock; ++i)
          addDimension(block, made++);
        OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
        ref->setBlockTableRecord(blockId);
        ref->setPosition(OdGePoint3d(b * 10.0, -20, 0));
        space->appendOdDbEntity(ref);
      }
    }
    while (made < kDimensions)
      addDimension(space, made++);
  }
  // Only the first 40 styles get dimensions: the filter leaves ten out.
  void addDimension(OdDbBlockTableRecord* block, int i)
  {
    OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
    dim->setDatabaseDefaults(db);
    dim->setXLine1Point(OdGePoint3d(i % 100, i / 100, 0));
    dim->setXLine2Point(OdGePoint3d(i % 100 + 1, i / 100, 0));
    dim->setDimLinePoint(OdGePoint3d(i % 100, i / 100 - 0.5, 0));
    block->appendOdDbEntity(dim);
    dim->setDimensionStyle(styles[size_t(i % 40)]);
  }
};

Scene* g_scene = nullptr;

// The blocks model space reaches, each once, and the style of each dimension met.
size_t plainWalk(OdDbDatabase* pDb)
{
  std::unordered_set<OdDbObjectId> seen{pDb->getModelSpaceId()}, found;
  std::deque<OdDbObjectId> queue{pDb->getModelSpaceId()};
  while (!queue.empty())
  {
    OdDbBlockTableRecordPtr block = queue.front().safeOpenObject();
    queue.pop_front();
    for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      if (const OdDbBlockReference* ref = dynamic_cast<const OdDbBlockReference*>(entity.get()))
      {
        if (seen.insert(ref->blockTableRecord()).second)
          queue.push_back(ref->blockTableRecord());
      }
      else if (const OdDbDimension* dim = dynamic_cast<const OdDbDimension*>(entity.get()))
        found.insert(dim->dimensionStyle());
    }
  }
  return found.size();
}

void BM_PlainWalk(benchmark::State& state)
{
  size_t styles = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(styles = plainWalk(g_scene->db));
  kvnBenchExpect(state, "styles in use", (long long)styles, 40);
}

void BM_ListRebuildInUse(benchmark::State& state)
{
  DimensionStyleEditor editor(g_scene->db);
  editor.m_listOnlyStylesInUse = true;
  for (auto _ : state)
  {
    editor.refreshStyleLists();
    benchmark::DoNotOptimize(editor.m_styleNames.size());
  }
  kvnBenchExpect(state, "styles listed", editor.m_styleNames.size(), 40);
  // The ten styles without dimensions (40 to 49) are the ones left out.
  bool unusedListed = false;
  for (const OdString& name : editor.m_styleNames)
    for (int i = 40; i < kStyles; ++i)
      unusedListed = unusedListed || name == OdString().format(OD_T("Style %02d"), i);
  kvnBenchCheck(state, !unusedListed, "a style without dimensions was listed");
}

// The manager opens on every style, with its arrow images.
void open(benchmark::State& state)
{
  size_t styles = 0, arrows = 0;
  for (auto _ : state)
  {
    DimensionStyleEditor editor(g_scene->db);
    benchmark::DoNotOptimize(arrows = editor.m_arrowImages.size());
    styles = editor.m_styleNames.size();
  }
  kvnBenchExpect(state, "styles listed", (long long)styles, kStyles);
  kvnBenchCheck(state, arrows > 0, "the manager has no arrow images");
}
void BM_OpenFirst(benchmark::State& state) { open(state); }
void BM_OpenSecond(benchmark::State& state) { open(state); }

} // namespace

// The first open of the run, then the later ones; then the lists.
BENCHMARK(BM_OpenFirst)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSecond)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRebuildInUse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  kvn::testing::prepareTestProgram(argc, argv, true);
  kvnTestApplication app(argc, argv);
  QTemporaryDir templates;
  kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), templates.path());
  Scene scene;
  scene.start();
  g_scene = &scene;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_scene = nullptr;
  kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
  return 0;
}
