// The visibility tree model of the Bim Browser on large projects:
//  - Appends: 10^4 proxy nodes appended under a site, each told to the model
//    through projectTreeModelChanged's notifyNodesChanged (the index cache
//    built before), the layout change sent once after the batch; beside
//    PlainAppends: the same nodes appended to the tree without a model;
//  - VisibilityClick: the V box of a project of 10^4 products drawn by
//    representation instances clicked off and on; beside PlainVisibility:
//    the same entities opened for write and their visibility set, and
//    PlainVisibilityInTransaction: the same in one transaction, as a click is.
//   build/bench/bimPanelsBench
#include "kvnBimVisProjectTreeModel.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPolyMesh.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
using kvn::ifc::model::RepresentationNode;
using kvn::ifc::model::RepresentationTree;
const int kCount = 10000;

struct Scene
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr pDb;
  std::vector<OdDbObjectId> entities;
  std::shared_ptr<RepresentationTree> products;
};
Scene* g_scene = nullptr;

// root - project - site.
std::shared_ptr<RepresentationTree> siteTree(std::shared_ptr<RepresentationNode>& site)
{
  auto root = RepresentationNode::create();
  auto project = RepresentationNode::create();
  project->setParent(root);
  root->appendChild(project, false);
  site = RepresentationNode::create();
  site->setParent(project);
  project->appendChild(site, false);
  return std::make_shared<RepresentationTree>(root);
}

std::shared_ptr<RepresentationNode> proxy(const std::shared_ptr<RepresentationNode>& site)
{
  auto node = RepresentationNode::create();
  node->setDataType(kvnIBimRepresentationNode::Product);
  node->setParent(site);
  site->appendChild(node, false);
  return node;
}

// The tree and the model are made and dropped outside the timing: only the appends count.
void BM_Appends(benchmark::State& state)
{
  std::shared_ptr<RepresentationNode> site;
  std::shared_ptr<RepresentationTree> tree;
  std::unique_ptr<kvnBimVisProjectTreeModel> model;
  for (auto _ : state)
  {
    state.PauseTiming();
    model.reset();
    tree = siteTree(site);
    model.reset(new kvnBimVisProjectTreeModel(g_scene->pDb, tree));
    model->rebuildIndexCache();
    state.ResumeTiming();
    for (int i = 0; i < kCount; ++i)
      model->notifyNodesChanged(site, proxy(site));
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(model->indexCacheSize());
  }
  // The site holds the appended rows, and the model finds the last of them
  // in its row.
  kvnBenchExpect(state, "site children", site->getChildrenCount(), kCount);
  const QModelIndex siteIndex = model->findIndex(site.get(), true);
  kvnBenchExpect(state, "site rows", model->rowCount(siteIndex), kCount);
  kvnBenchExpect(state, "last appended row", model->findIndex(site->getChildren().back().get(), true).row(), kCount - 1);
  model.reset();
  tree.reset();
}
BENCHMARK(BM_Appends)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainAppends(benchmark::State& state)
{
  std::shared_ptr<RepresentationNode> site;
  std::shared_ptr<RepresentationTree> tree;
  for (auto _ : state)
  {
    state.PauseTiming();
    tree = siteTree(site);
    state.ResumeTiming();
    for (int i = 0; i < kCount; ++i)
      proxy(site);
    benchmark::DoNotOptimize(site->getChildrenCount());
  }
  kvnBenchExpect(state, "site children", site->getChildrenCount(), kCount);
  tree.reset();
}
BENCHMARK(BM_PlainAppends)->Unit(benchmark::kMillisecond)->Iterations(20);

std::shared_ptr<RepresentationTree> productTree()
{
  Scene& s = *g_scene;
  if (s.products)
    return s.products;
  OdDbBlockTableRecordPtr ms = s.pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  auto root = RepresentationNode::create();
  auto project = RepresentationNode::create();
  project->setParent(root);
  root->appendChild(project, false);
  for (int i = 0; i < kCount; ++i)
  {
    kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
    entity->setDatabaseDefaults(s.pDb);
    s.entities.push_back(ms->appendOdDbEntity(entity));
    auto node = RepresentationNode::create();
    node->setReprInstId(s.entities.back(), true);
    node->setParent(project);
    project->appendChild(node, false);
  }
  s.products = std::make_shared<RepresentationTree>(root);
  return s.products;
}

// The entities not in the visibility the round gave them: counted outside
// the timing after each round, since the rounds hide and show in turn and
// the last one leaves what the scene began with.
long long wrongVisibility(benchmark::State& state, bool hidden)
{
  state.PauseTiming();
  long long wrong = 0;
  for (const OdDbObjectId& id : g_scene->entities)
  {
    OdDbEntityPtr entity = id.safeOpenObject();
    wrong += entity->visibility() != (hidden ? OdDb::kInvisible : OdDb::kVisible);
  }
  state.ResumeTiming();
  return wrong;
}

void visibilityChecked(benchmark::State& state, long long wrong)
{
  kvnBenchExpect(state, "entities", (long long)g_scene->entities.size(), kCount);
  kvnBenchExpect(state, "entities left in the wrong visibility", wrong, 0);
}

// Each round hides every product, the next shows them again; the products
// of the wrong visibility are counted after each round.
template <class SetHidden>
void visibilityTimed(benchmark::State& state, SetHidden setHidden)
{
  bool hide = true;
  long long wrong = 0;
  for (auto _ : state)
  {
    setHidden(hide);
    wrong += wrongVisibility(state, hide);
    hide = !hide;
  }
  visibilityChecked(state, wrong);
}

// Every product entity opened for write and its visibility set.
void setEntitiesHidden(bool hide)
{
  for (const OdDbObjectId& id : g_scene->entities)
  {
    OdDbEntityPtr entity = id.safeOpenObject(OdDb::kForWrite);
    entity->setVisibility(hide ? OdDb::kInvisible : OdDb::kVisible, true);
  }
}

void BM_VisibilityClick(benchmark::State& state)
{
  kvnBimVisProjectTreeModel model(g_scene->pDb, productTree());
  const QModelIndex project = model.index(0, 2);
  visibilityTimed(state, [&model, &project](bool hide) {
    model.onVisibilityCheckChanged(project, hide ? Qt::Unchecked : Qt::Checked);
  });
}
BENCHMARK(BM_VisibilityClick)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainVisibility(benchmark::State& state)
{
  productTree();
  visibilityTimed(state, setEntitiesHidden);
}
BENCHMARK(BM_PlainVisibility)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same in one transaction, as a click must be.
void BM_PlainVisibilityInTransaction(benchmark::State& state)
{
  productTree();
  visibilityTimed(state, [](bool hide) {
    g_scene->pDb->startTransaction();
    setEntitiesHidden(hide);
    g_scene->pDb->endTransaction();
  });
}
BENCHMARK(BM_PlainVisibilityInTransaction)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  {
    Scene scene;
    g_scene = &scene;
    scene.runtime.reset(new OdDbRuntimeScope);
    odgsInitialize();
    kvnDbPolyMesh::rxInit();
    kvnDbIfcRepresentationInstance::rxInit();
    scene.pDb = odDbCreateDatabase(&scene.runtime->services(), OdDb::kMetric);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene.products.reset();
    scene.entities.clear();
    scene.pDb.release();
    kvnDbIfcRepresentationInstance::rxUninit();
    kvnDbPolyMesh::rxUninit();
    scene.runtime.reset();
    g_scene = nullptr;
  }
  return 0;
}
