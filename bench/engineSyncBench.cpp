// The engine view's change tracking on a site drawing: 1,000,000 faces in
// model space and 1,000 block definitions of one face each, 1 % of the
// faces on the layer "Trees", a session whose registry holds every entity
// and a link that only counts (KVN_ENGINE_SYNC_SCALE divides the sizes).
//  (a) a layer switch: onLayerModified with its walk, removals and
//      deferrals (no later draw: the session has no widget);
//  (b) the plain walk over the same blocks that only compares layer ids;
//  (c) 10,000 single objectModified calls (removal and deferral each);
//  (d) the same number of registry lookups (the entity's and its parent's
//      references formed, the registry asked) plus the link's removal alone.
//   build/bench/engineSyncBench [--benchmark_filter=...]
#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineFakes.h"
#include "kvnEngineReferences.h"
#include "kvnEngineRender.h"
#include "kvnUnrealRenderDevice.h"

#include "kvnFakeConsole.h"
#include "kvnBenchTestApplication.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbFace.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"
#include "OdRxObjectImpl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kvnBenchCheck.h"
#include "kvnBenchScale.h"
#include "IkvnBlocks.h"

namespace
{
int scale() { return kvnBenchScale("KVN_ENGINE_SYNC_SCALE"); }

// Counts removals; holds nothing.
class CountingSender : public kvnUnrealViewerSender
{
public:
  using kvnUnrealViewerSender::kvnUnrealViewerSender;
  long long removals = 0;
  bool isViewerStarted() override { return true; }
  bool isServerRunning() override { return true; }
  void removeEntity(const char*, const char*, bool, bool) override { ++removals; }
  void beginTransaction(const char*) override {}
  void endTransaction(bool) override {}
  void sendConsoleCommand(const QString&) override {}
  void requestRenderExit() override {}
  void clearSession() override {}
  void sendMessage(const char*, const void*, int) override {}
};

struct Site
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  OdDbObjectId trees;
  std::vector<OdDbObjectId> onLayer;  // the faces on "Trees"
  std::vector<OdDbObjectId> modified; // 10,000 faces for the single changes
  QString space;
  kvnFakeConsole console;
  kvnEngineViewSystem views;
  kvnDbUnrealRenderSessionPtr session;
  long long entities = 0;

  Site()
  {
    runtime.reset(new OdDbRuntimeScope);
    odgsInitialize();
    kvnUnrealRenderDevice::rxInit();
    kvnDbUnrealRenderSession::rxInit();
    db = runtime->services().createDatabase(true, OdDb::kMetric);
    {
      OdDbLayerTablePtr layers = db->getLayerTableId().safeOpenObject(OdDb::kForWrite);
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(OD_T("Trees"));
      trees = layers->add(layer);
    }
    const int n = 1000000 / scale();
    const int blocks = 1000 / scale();
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < n; ++i)
    {
      OdDbFacePtr face = OdDbFace::createObject();
      face->setDatabaseDefaults(db);
      const double x = i % 1000, y = i / 1000;
      face->setVertexAt(0, OdGePoint3d(x, y, 0));
      face->setVertexAt(1, OdGePoint3d(x + 0.5, y, 0));
      face->setVertexAt(2, OdGePoint3d(x, y + 0.5, 0));
      face->setVertexAt(3, OdGePoint3d(x, y + 0.5, 0));
      if (i % 100 == 0)
        face->setLayer(trees);
      const OdDbObjectId id = model->appendOdDbEntity(face);
      if (i % 100 == 0)
        onLayer.push_back(id);
      else if (int(modified.size()) < 10000 && i % 7 == 0)
        modified.push_back(id);
    }
    model.release();
    OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (int b = 0; b < blocks; ++b)
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OdString::fromQString(QStringLiteral("Tree%1").arg(b)));
      table->add(block);
      OdDbFacePtr face = OdDbFace::createObject();
      face->setDatabaseDefaults(db);
      face->setVertexAt(1, OdGePoint3d(1, 0, 0));
      face->setVertexAt(2, OdGePoint3d(0, 1, 0));
      block->appendOdDbEntity(face);
    }
    table.release();
    entities = n + blocks;
    console.current = db.get();
    views.view.db = db.get();
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IConsole"), &console);
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IViewSystem"), &views);
    kvnDbUnrealRenderSession::senderFactory() = [](kvnDbUnrealRenderSession* s, const wchar_t* folder, int id) {
      return new CountingSender(s, folder, id);
    };
    // No full export at the start: the view shows another renderer until the session stands.
    views.view.renderer = QStringLiteral("Drawing");
    session = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
    session->initialize(db.get());
    session->endTransaction(false);
    views.view.renderer = QStringLiteral("UnrealRender");
    space = engineReference(db->getModelSpaceId());
    // The registry holds every entity.
    kvnFindService<IkvnBlocks>()->walkBlockEntities(db->getModelSpaceId(),
        [this](OdDbEntity* e, const OdGeMatrix3d&, bool&) {
          session->m_entityParents.insert(engineReference(e), QStringList{space});
        }, false);
  }
  CountingSender* link() const { return static_cast<CountingSender*>(session->m_sender); }
  // The entries the last run took out go back, the pending set empties.
  void restore(const std::vector<OdDbObjectId>& ids)
  {
    for (const OdDbObjectId& id : ids)
      session->m_entityParents.insert(engineReference(id), QStringList{space});
    session->activeView()->m_pendingIds.clear();
  }
};

Site& site()
{
  static Site s;
  return s;
}

// Each round took out every changed entity once and left it to be drawn again.
void changesChecked(benchmark::State& state, long long removals, long long pending, long long changed)
{
  kvnBenchCheck(state, changed > 0, "nothing was changed");
  kvnBenchExpect(state, "removals", removals, (long long)state.iterations() * changed);
  kvnBenchExpect(state, "entities left to draw", pending, changed);
}

void BM_LayerSwitch(benchmark::State& state)
{
  Site& s = site();
  OdDbObjectPtr layer = s.trees.openObject();
  const long long before = s.link()->removals;
  long long pending = 0;
  for (auto _ : state)
  {
    s.session->onLayerModified(layer.get());
    state.PauseTiming();
    pending = (long long)s.session->activeView()->m_pendingIds.size();
    s.restore(s.onLayer);
    state.ResumeTiming();
  }
  state.counters["removals"] = double(s.link()->removals) / double(state.iterations());
  state.counters["entities"] = double(s.entities);
  changesChecked(state, s.link()->removals - before, pending, (long long)s.onLayer.size());
}

void BM_PlainLayerWalk(benchmark::State& state)
{
  Site& s = site();
  IkvnBlocks* app = kvnFindService<IkvnBlocks>();
  const OdDbObjectId trees = s.trees;
  long long found = 0;
  for (auto _ : state)
  {
    found = 0;
    const auto compare = [&found, &trees](OdDbEntity* e, const OdGeMatrix3d&, bool&) {
      if (e->layerId() == trees)
        ++found;
    };
    const OdDbObjectId model = s.db->getModelSpaceId();
    app->walkBlockEntities(model, compare, false);
    OdDbSymbolTablePtr blocks = s.db->getBlockTableId().openObject();
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
      if (it->getRecordId() != model)
        app->walkBlockEntities(it->getRecordId(), compare, false);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = double(found);
  kvnBenchExpect(state, "entities on the layer", found, (long long)s.onLayer.size());
}

void BM_SingleModifications(benchmark::State& state)
{
  Site& s = site();
  std::vector<OdDbObjectPtr> objects;
  for (const OdDbObjectId& id : s.modified)
    objects.push_back(id.openObject());
  const long long before = s.link()->removals;
  long long pending = 0;
  for (auto _ : state)
  {
    for (const OdDbObjectPtr& object : objects)
      s.session->objectModified(s.db.get(), object.get());
    state.PauseTiming();
    pending = (long long)s.session->activeView()->m_pendingIds.size();
    s.restore(s.modified);
    state.ResumeTiming();
  }
  state.counters["calls"] = double(objects.size());
  changesChecked(state, s.link()->removals - before, pending, (long long)objects.size());
}

void BM_RegistryLookupsAndLinkCall(benchmark::State& state)
{
  Site& s = site();
  std::vector<OdDbObjectPtr> objects;
  for (const OdDbObjectId& id : s.modified)
    objects.push_back(id.openObject());
  long long known = 0;
  const long long before = s.link()->removals;
  for (auto _ : state)
  {
    // A lookup by entity forms its key and its parent's first, as every caller must.
    for (const OdDbObjectPtr& object : objects)
    {
      const QString reference = engineReference(object.get());
      const QString parent = engineReference(object->ownerId());
      known += s.session->isKnown(reference, parent);
      s.link()->removeEntity(reference.toUtf8().constData(), parent.toUtf8().constData(), false, true);
    }
    benchmark::DoNotOptimize(known);
  }
  state.counters["calls"] = double(objects.size());
  // Every entity is in the registry; each call reached the link.
  const long long calls = (long long)state.iterations() * (long long)objects.size();
  kvnBenchCheck(state, !objects.empty(), "nothing was looked up");
  kvnBenchExpect(state, "entities known", known, calls);
  kvnBenchExpect(state, "removals", s.link()->removals - before, calls);
}

BENCHMARK(BM_LayerSwitch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainLayerWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SingleModifications)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RegistryLookupsAndLinkCall)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
  return kvnRunTestApplicationBenchmarks(argc, argv, [] {
    site().session.release();
    kvnDbUnrealRenderSession::senderFactory() = nullptr;
  });
}
