// The BIM module's drawing-changed refresh of a large site: 10^6 light
// entities and 10^4 site entities, half of them inside block references (100
// blocks of 50, each referenced once), with the console and kvnBimKit loaded
// as the program loads them.
//   BM_PlainWalk  one transaction that walks model space and the blocks it
//                 references and opens every entity once
//   BM_Refresh    the drawing shown again (closed, then changed): the default
//                 IFC project brought up to date and every site entity
//                 appended to it; argument 1: the site entities' rows taken
//                 out before each run, so every append makes its row anew;
//                 0: the rows are there from the run before
// Target: BM_Refresh at most 3 times BM_PlainWalk.
#include "kvnBimKit.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcBuildingProxy.h"

#include "kvnServices.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdPropServicesImpl.h"
#include "OdRxClass.h"
#include "kvnConsoleService.h"
#include "kvnModuleTest.h"
#include "kvnBenchModuleScene.h"
#include "kvnBenchSceneMain.h"
#include "kvnTestApplication.h"
#include "kvnTestSupport.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kvnBenchCheck.h"

// A site entity: it enters the default project as a building element proxy.
class kvnBenchSiteEntity : public OdDbEntity, public kvnIBimIfcDefaultProjectRepresentation
{
public:
  ODDB_DECLARE_MEMBERS(kvnBenchSiteEntity);
  OdResult appendToProject(OdDbStub* project) override
  {
    return kvn::ifc::appendBuildingProxy(project, objectId(), OD_T("Site entity"), OD_T("IfcBuildingElementProxy"),
                                        true);
  }
  OdResult removeFromProject(OdDbStub* project) override { return kvn::ifc::removeBuildingProxy(project, objectId()); }

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }
};

ODRX_DEFINE_MEMBERS_EX(kvnBenchSiteEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 0,
                       OD_T("KVNBENCHSITEENTITY"), OD_T("bimRefreshBench"))

namespace
{
constexpr int kLight = 1000000;
constexpr int kBlocks = 100;
constexpr int kPerBlock = 50;
constexpr int kInModel = 5000;

class RefreshScene : public kvnBenchModuleScene
{
public:
  bool start()
  {
    startEditorAt(m_home, OD_T("bimRefreshBench"));
    if (loadModule(OD_T("kvnConsole.dll")).isNull() || loadModule(OD_T("kvnDbCore.dll")).isNull() ||
        loadModule(OD_T("kvnBimKit.dll")).isNull())
      return false;
    kvnBenchSiteEntity::rxInit();
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    IkvnServices* app = IkvnServices::instance();
    if (!m_console || !app)
      return false;
    m_projects.m_root = m_projectDir.path();
    app->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    app->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    m_pDb = newDrawing(m_console);
    if (m_pDb.isNull())
      return false;
    fill();
    showAgain();
    kvnBimKit* bim = dynamic_cast<kvnBimKit*>(kvnFindService<IkvnBimModule>());
    return bim && !bim->getCurrentDefaultIfcProjectId().isNull();
  }

  ~RefreshScene() override
  {
    m_pDb.release();
    if (IkvnServices* app = IkvnServices::instance())
    {
      app->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
      app->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    }
    stopEditorAndPlatform();
  }

  OdDbDatabase* db() const { return m_pDb.get(); }

  void showAgain()
  {
    IkvnServices* app = IkvnServices::instance();
    app->broadcastRefresh(QStringLiteral("<event-refresh:database_closed>"), QString());
    app->broadcastRefresh(QStringLiteral("<event-refresh:database_changed>"), QString());
  }

private:
  void fill()
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (int b = 0; b < kBlocks; ++b)
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OdString().format(OD_T("SITE%d"), b));
      const OdDbObjectId blockId = table->add(block);
      for (int i = 0; i < kPerBlock; ++i)
        block->appendOdDbEntity(kvnBenchSiteEntity::createObject());
      OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
      ref->setBlockTableRecord(blockId);
      ms->appendOdDbEntity(ref);
    }
    for (int i = 0; i < kInModel; ++i)
      ms->appendOdDbEntity(kvnBenchSiteEntity::createObject());
    for (int i = 0; i < kLight; ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      line->setEndPoint(OdGePoint3d(i % 1000, i / 1000, 0));
      ms->appendOdDbEntity(line);
    }
  }

  QTemporaryDir m_home, m_projectDir;
  kvnFakeProjectManager m_projects;
  kvnFakeMaterialService m_materials;
  kvnConsoleService* m_console = nullptr;
  OdDbDatabasePtr m_pDb;
};

RefreshScene* g_scene = nullptr;

void BM_PlainWalk(benchmark::State& state)
{
  OdDbDatabase* pDb = g_scene->db();
  long opened = 0;
  for (auto _ : state)
  {
    opened = 0;
    std::vector<OdDbObjectId> stack{pDb->getModelSpaceId()};
    std::vector<OdDbObjectId> met{pDb->getModelSpaceId()};
    pDb->startTransaction();
    while (!stack.empty())
    {
      OdDbBlockTableRecordPtr record = stack.back().safeOpenObject();
      stack.pop_back();
      for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      {
        OdDbEntityPtr entity = it->entity();
        ++opened;
        if (OdDbBlockReference* ref = OdDbBlockReference::cast(entity).get())
          if (std::find(met.begin(), met.end(), ref->blockTableRecord()) == met.end())
          {
            met.push_back(ref->blockTableRecord());
            stack.push_back(ref->blockTableRecord());
          }
      }
    }
    pDb->endTransaction();
    benchmark::DoNotOptimize(opened);
    state.counters["entities"] = double(opened);
  }
  // Model space's entities and the blocks' ones, each once.
  kvnBenchExpect(state, "entities opened", opened, kLight + kInModel + kBlocks + kBlocks * kPerBlock);
}

void BM_Refresh(benchmark::State& state)
{
  kvnBimKit* bim = dynamic_cast<kvnBimKit*>(kvnFindService<IkvnBimModule>());
  for (auto _ : state)
  {
    if (state.range(0))
    {
      state.PauseTiming();
      kvnDbIfcProjectInstancePtr project = bim->getCurrentDefaultIfcProjectId().openObject(OdDb::kForWrite);
      auto tree = project->getRepresentationTree();
      auto site = tree ? tree->getFirstSiteNode() : nullptr;
      std::vector<OdDbObjectId> entities;
      if (site)
        for (const auto& child : site->getChildren())
          entities.push_back(child->getReprInstId());
      // From the end, so each removal is cheap.
      for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        project->removeBuildingProxyNode(*it);
      state.ResumeTiming();
    }
    g_scene->showAgain();
  }
  // The site entities that stand in the default project.
  kvnDbIfcProjectInstancePtr project = bim->getCurrentDefaultIfcProjectId().openObject();
  auto tree = project.isNull() ? nullptr : project->getRepresentationTree();
  auto site = tree ? tree->getFirstSiteNode() : nullptr;
  state.counters["proxies"] = site ? double(site->getChildrenCount()) : 0.0;
  // Every site entity, in model space or in a block, stands there once.
  kvnBenchCheck(state, site != nullptr, "the default project has no site");
  if (!site)
    return;
  kvnBenchExpect(state, "proxies", site->getChildrenCount(), kInModel + kBlocks * kPerBlock);
  std::vector<OdDbObjectId> entities;
  for (const auto& child : site->getChildren())
    entities.push_back(child->getReprInstId());
  std::sort(entities.begin(), entities.end());
  kvnBenchCheck(state, std::adjacent_find(entities.begin(), entities.end()) == entities.end(),
                "a site entity stands twice in the project");
}
} // namespace

BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refresh)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  return kvnRunSceneBenchmarks(argc, argv, g_scene, "bimRefreshBench: the drawing was not made");
}
