// Linking an IFC file to a drawing, on generated files and drawings:
//  - Reload: updateModel(true) of a storey of 10^4 products (extruded walls,
//    half of them typed with a material, extruded slabs and mapped windows),
//    beside Underneath: the same file read, composed and each product's body
//    captured through the same capture pipeline, without trees, maps,
//    meshes or entities;
//  - Update: updateModel(false) on the same linked model;
//  - Visibility: setVisibility of a set that hides half of a storey of 10^4
//    walls, beside PlainLoop: the storey's entities opened for write and set
//    as the set says;
//  - Open: opening a drawing whose project instance files 10^5 links,
//    beside OpenWithout: the same drawing without the project instance, and
//    IfcRead: the stand-in's read of the linked file; OpenAndFirstUse adds
//    the first updateModel(false), which loads the file after an open.
//   build/bench/ifcLoadBench
#include "kvnDbIfcProjectInstance.h"
#include "kvnDbIfcRepresentationInstance.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeIfcProject.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcRepresentationMesh.h"
#include "kvnIfcUnits.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"
#include "OdIfcGeometryFixtures.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ifcfix::ref;
using ifcfix::refs;

// The key ties three places together: link files the instance under it, instanceOf finds it again,
// and openDrawings removes it for the drawing without an instance.
const OdString kKey(OD_T("KVN_IFC_PROJECT_INSTANCE"));

// A drawing with a storey of 10^4 walls drawn, and the set of every other wall's entity.
struct WallStorey
{
  OdDbDatabasePtr pDb;
  // Holds the same entities that walls marks true, so that BM_Visibility and BM_PlainLoop work
  // towards the same choice of walls. Shared, since setVisibility is handed the pointer and not a
  // copy of the set.
  std::shared_ptr<kvnDbIfcProjectInstance::IdSet> half = std::make_shared<kvnDbIfcProjectInstance::IdSet>();
  std::vector<std::pair<OdDbObjectId, bool>> walls;  // each entity and whether the set shows it
};

// Two saved drawings of 10^5 entities, one with a project instance that
// links each to a product of the file, one without it.
struct OpenDrawings
{
  // Full paths. An empty `with` means that openDrawings has not built the files yet.
  QString with, without, ifc;
};

// The run time first; the drawings made on first use go before it.
struct Scene
{
  // Members are destroyed in reverse order, so the folder goes last, after everything that reads
  // or writes files in it.
  QTemporaryDir dir;
  std::unique_ptr<OdDbRuntimeScope> runtime;
  std::unique_ptr<kvn::ifc::ServicesManager> services;
  std::unique_ptr<kvnFakeProjectManager> projects;
  std::unique_ptr<kvnIfcProjectScope> bim;
  // Null until linkedDrawing fills it, and null again if its reload fails.
  OdDbDatabasePtr linked;
  std::unique_ptr<WallStorey> walls;
  OpenDrawings open;
};
// Points at the Scene on main's stack, and is set only while that lives. The helpers below use it
// unchecked, so none may run before main has set it, a static initialiser least of all.
Scene* g_scene = nullptr;

// One storey of `count` products: walls only, or walls (every other one
// typed by a wall type with a material), slabs and mapped windows in turn.
// Without bodies the products have no shape at all.
std::string storeyOf(int count, bool wallsOnly, bool bodies = true)
{
  ifcfix::Writer w;
  const ifcfix::Storey start = ifcfix::storeyWithWindowMap(w);
  const int storeyPlace = start.place, storey = start.storey, map = start.windowMap;
  // The type and its material are written for a walls-only storey too, where no wall refers to
  // them.
  const int wallType = w.add("IFCWALLTYPE(" + w.guid() + ",$,'Wall type',$,$,$,$,$,$,.STANDARD.)");
  const int material = w.add("IFCMATERIAL('Brick',$,$)");
  w.add("IFCRELASSOCIATESMATERIAL(" + w.guid() + ",$,$,$," + refs({wallType}) + "," + ref(material) + ")");
  std::vector<int> contained, typed;
  for (int i = 0; i < count; ++i)
  {
    // A grid of 100 products to a row, 12 apart both ways: product 250 stands at x = 50 * 12 =
    // 600, y = 2 * 12 = 24.
    const int place = w.local(storeyPlace, w.axis3((i % 100) * 12.0, (i / 100) * 12.0, 0));
    const int kind = wallsOnly ? 0 : i % 3;
    std::vector<int> items;
    if (kind == 0)
    {
      if (bodies)
        items.push_back(w.box(0, 0, 0, 10, 0.3, 3));
      contained.push_back(w.product("IFCWALL", place, items, "$,.SOLIDWALL."));
      // In the mixed storey a wall has i divisible by 3, so an even i means every sixth product:
      // 0, 6, 12 and so on. Of 10000 products 3334 are walls and 1667 of them typed.
      if (!wallsOnly && i % 2 == 0)
        typed.push_back(contained.back());
    }
    else if (kind == 1)
    {
      if (bodies)
        items.push_back(w.box(0, 0, -0.25, 10, 10, 0.25));
      contained.push_back(w.product("IFCSLAB", place, items, "$,.FLOOR."));
    }
    else
    {
      if (bodies)
      {
        // Each window has its own operator, which moves the map up by 1 at scale 1, but all of
        // them refer to the one map made with the storey.
        const int op = w.add("IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + ref(w.point(0, 0, 1)) + ",1.,$)");
        items.push_back(w.add("IFCMAPPEDITEM(" + ref(map) + "," + ref(op) + ")"));
      }
      contained.push_back(w.product("IFCWINDOW", place, items, "$,$,$,.WINDOW.,$,$"));
    }
  }
  // A walls-only storey leaves the list empty, and IFC wants at least one object in this relation,
  // so it is then left out.
  if (!typed.empty())
    w.add("IFCRELDEFINESBYTYPE(" + w.guid() + ",$,$,$," + refs(typed) + "," + ref(wallType) + ")");
  w.contain(storey, contained);
  return w.text();
}

// The file under the project's IFC folder, written once; its path relative to the root.
QString fileOf(const QString& name, const std::string& text)
{
  // Starts with a slash because it is appended to m_root as it stands; the same string becomes the
  // instance's file path.
  const QString relative = QStringLiteral("/IFC/") + name;
  QFile f(g_scene->projects->m_root + relative);
  // A file that exists is kept, whatever the text, so one name must stand for one content. The
  // QFile closes on return, which puts the whole text on disk before a reader opens it.
  if (!f.exists() && f.open(QIODevice::WriteOnly))
    f.write(text.data(), qint64(text.size()));
  return relative;
}

OdDbDatabasePtr newDrawing()
{
  OdDbDatabasePtr pDb = odDbCreateDatabase(&g_scene->runtime->services(), OdDb::kMetric);
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  return pDb;
}

// Only files the instance with its path; nothing is drawn until updateModel or loadIfcFile is
// called. The id returned still reaches the instance once its key is removed, which openDrawings
// relies on.
OdDbObjectId link(OdDbDatabase* pDb, const QString& relative)
{
  kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::createObject();
  instance->setFilepath(OdString::fromQString(relative));
  instance->setUuid(OD_T("uuid-bench"));
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  return nod->setAt(kKey, instance);
}

// Needs link to have run on the drawing. The instance is opened for write, as the callers change
// it through the pointer, and stays open as long as they hold that pointer.
kvnDbIfcProjectInstancePtr instanceOf(OdDbDatabase* pDb)
{
  OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  return kvnDbIfcProjectInstance::cast(nod->getAt(kKey).safeOpenObject(OdDb::kForWrite));
}

const QString& mixedFile()
{
  // The static generates the storey once, on the first call. BM_Reload and BM_Underneath call this
  // ahead of their loops, so that work is not timed.
  static const QString path = fileOf(QStringLiteral("mixed.ifc"), storeyOf(10000, false));
  return path;
}

// A drawing with the mixed storey linked and drawn.
OdDbDatabase* linkedDrawing()
{
  // A reference, so the drawing made here stays in the scene for later calls.
  OdDbDatabasePtr& pDb = g_scene->linked;
  if (pDb.isNull())
  {
    pDb = newDrawing();
    link(pDb, mixedFile());
    // A failed reload drops the drawing: the caller gets null, and the next call starts afresh
    // instead of using a half-filled one.
    if (!instanceOf(pDb)->updateModel(true, pDb))
      pDb.release();
  }
  return pDb.get();
}

void BM_Reload(benchmark::State& state)
{
  const QString relative = mixedFile();
  for (auto _ : state)
  {
    state.PauseTiming();
    // A new drawing each round, so that the reload fills an empty model space and does not replace
    // what the round before drew.
    OdDbDatabasePtr pDb = newDrawing();
    link(pDb, relative);
    kvnDbIfcProjectInstancePtr instance = instanceOf(pDb);
    state.ResumeTiming();
    if (!instance->updateModel(true, pDb))
      state.SkipWithError("the reload failed");
    state.PauseTiming();
    state.counters["drawn"] = instance->lastLoadCounts().drawn;
    // The instance goes before the drawing that owns it, both outside the timing.
    instance.release();
    pDb.release();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first representation called "Body" of the product, or null.
OdDAI::ApplicationInstancePtr bodyOf(const OdDAI::ApplicationInstance* product)
{
  // Follows the product to its shape and on to the shape's representations. A product without a
  // shape, or a shape without a readable list, gives null.
  const OdDAIObjectId shapeId = kvn::ifc::referencedId(product->getAttr("representation"));
  const OdDAI::ApplicationInstancePtr shape = shapeId.isNull() ? nullptr : shapeId.openObject();
  OdDAIObjectIds representations;
  if (shape.isNull() || !(shape->getAttr("representations") >> representations))
    return nullptr;
  for (const OdDAIObjectId& id : representations)
  {
    const OdDAI::ApplicationInstancePtr representation = id.openObject();
    OdString identifier;
    // The name is compared without regard to case, so "Body" and "BODY" both match, and the first
    // match wins.
    if (!representation.isNull() && representation->getAttr("representationidentifier").toString(identifier) &&
        identifier.iCompare(OD_T("body")) == 0)
      return representation;
  }
  return nullptr;
}

void BM_Underneath(benchmark::State& state)
{
  const QString path = g_scene->projects->m_root + mixedFile();
  for (auto _ : state)
  {
    OdIfcFilePtr file = g_scene->services->createDatabase(OdIfcHostAppServices::kNoSchema);
    if (file->readFile(OdString::fromQString(path)) != eOk)
      state.SkipWithError("the read failed");
    file->getContext().getGeometryComposeTypes().append(OdIfc::kComposeType);
    file->composeEntities();
    OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadOnly);
    OdSharedPtr<kvn::ifc::GiGeometrySimplifier> simplifier = kvn::ifc::GiGeometrySimplifier::createObject();
    // Starts from zero in each round, so the counter shows one pass over the file and not the sum
    // of three.
    std::size_t triangles = 0;
    {
      // Built on plain pointers to the file and the simplifier; the block ends it while both still
      // live.
      kvn::ifc::project::RepresentationCapture capture(file.get(), simplifier.get());
      for (const OdDAIObjectId& id : model->getEntityExtent("IfcProduct"))
      {
        const OdDAI::ApplicationInstancePtr body = bodyOf(OdDAI::ApplicationInstancePtr(id.openObject()));
        // The extent holds every product of the file, and those without a body are passed over.
        if (body.isNull())
          continue;
        // A new collector for each product, so that its indices are those of this body alone and
        // nothing is counted twice.
        kvn::ifc::GiGeometrySimplifier::TriangleCollector collector(simplifier.get());
        capture.view()->worldDraw().geometry().draw(OdIfc::drawableOf(body.get()));
        // Four entries count as one triangle: 48 entries make 12.
        triangles += collector.indices.size() / 4;
      }
    }
    state.counters["triangles"] = double(triangles);
  }
}
BENCHMARK(BM_Underneath)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Update(benchmark::State& state)
{
  // The first call reloads the whole storey. It stands before the loop, so only the updates are
  // timed.
  OdDbDatabase* pDb = linkedDrawing();
  if (!pDb)
  {
    state.SkipWithError("the reload failed");
    return;
  }
  kvnDbIfcProjectInstancePtr instance = instanceOf(pDb);
  for (auto _ : state)
    if (!instance->updateModel(false, pDb))
      state.SkipWithError("the update failed");
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->Iterations(5);

WallStorey* wallStorey()
{
  std::unique_ptr<WallStorey>& s = g_scene->walls;
  if (!s)
  {
    s.reset(new WallStorey);
    s->pDb = newDrawing();
    link(s->pDb, fileOf(QStringLiteral("walls.ifc"), storeyOf(10000, true)));
    kvnDbIfcProjectInstancePtr instance = instanceOf(s->pDb);
    instance->updateModel(true, s->pDb);
    bool keep = true;
    // The choice alternates in the order of the map, not by place in the storey. It starts with a
    // wall to keep, so 10000 entries put 5000 in the set, and an odd number would put one more in
    // than out.
    for (const auto& entry : instance->daiIdByEntity())
    {
      if (keep)
        s->half->insert(entry.first);
      s->walls.emplace_back(OdDbObjectId(entry.first), keep);
      keep = !keep;
    }
  }
  return s.get();
}

void BM_Visibility(benchmark::State& state)
{
  WallStorey* s = wallStorey();
  for (auto _ : state)
  {
    state.PauseTiming();
    kvnDbIfcProjectInstancePtr instance = instanceOf(s->pDb);
    // Puts all the entities back into one state outside the timing. Without it, the second round
    // would find them as the first one left them and have nothing to change.
    instance->setAllVisible(false);
    state.ResumeTiming();
    instance->setVisibility(s->half, false);
  }
  state.counters["walls"] = double(s->walls.size());
}
BENCHMARK(BM_Visibility)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PlainLoop(benchmark::State& state)
{
  WallStorey* s = wallStorey();
  for (auto _ : state)
  {
    state.PauseTiming();
    // The same starting state as in BM_Visibility, so the two times compare. The instance is a
    // temporary and is let go at the end of this line, before the entities are opened.
    instanceOf(s->pDb)->setAllVisible(false);
    state.ResumeTiming();
    for (const auto& wall : s->walls)
    {
      OdDbEntityPtr entity = wall.first.safeOpenObject(OdDb::kForWrite);
      entity->setVisibility(wall.second ? OdDb::kVisible : OdDb::kInvisible, true);
    }
  }
  state.counters["walls"] = double(s->walls.size());
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(50);

const OpenDrawings& openDrawings()
{
  OpenDrawings& d = g_scene->open;
  if (d.with.isEmpty())
  {
    // 100000 walls without bodies: there is no shape to draw, so the links are filed by hand
    // below.
    const QString relative = fileOf(QStringLiteral("bare.ifc"), storeyOf(100000, true, false));
    d.ifc = g_scene->projects->m_root + relative;
    OdDbDatabasePtr pDb = newDrawing();
    const OdDbObjectId id = link(pDb, relative);
    {
      kvnDbIfcProjectInstancePtr instance = instanceOf(pDb);
      // Must come before getIfcModel, whose walls the loop goes through.
      instance->loadIfcFile(pDb, false);
      OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      for (const OdDAIObjectId& wall : instance->getIfcModel()->getEntityExtent("IfcWall"))
      {
        kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
        entity->setDatabaseDefaults(pDb);
        // The entity is appended first, since the map needs the id that model space gives it.
        instance->addMapItem(wall.getNested(), ms->appendOdDbEntity(entity));
      }
    }
    d.with = g_scene->dir.filePath(QStringLiteral("with.dwg"));
    pDb->writeFile(OdString::fromQString(d.with));
    {
      // The same drawing is saved a second time, so the two files hold the same entities and
      // differ by the instance alone.
      OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
      nod->remove(kKey);
      // With the key gone the instance can only be reached by its id; it is erased as well, so
      // that no unlisted object is left in the drawing.
      OdDbObjectPtr gone = id.safeOpenObject(OdDb::kForWrite);
      gone->erase();
    }
    d.without = g_scene->dir.filePath(QStringLiteral("without.dwg"));
    pDb->writeFile(OdString::fromQString(d.without));
  }
  return d;
}

void open(benchmark::State& state, const QString& path, bool firstUse)
{
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = g_scene->runtime->services().readFile(OdString::fromQString(path));
    if (pDb.isNull())
      state.SkipWithError("the open failed");
    if (firstUse && !instanceOf(pDb)->updateModel(false, pDb))
      state.SkipWithError("the first use failed");
    state.PauseTiming();
    // The drawing is let go outside the timing, so only the opening counts, with the first update
    // where asked for.
    pDb.release();
    state.ResumeTiming();
  }
}

// openDrawings runs while the arguments are evaluated, so building and saving the drawings stays
// out of the time.
void BM_Open(benchmark::State& state) { open(state, openDrawings().with, false); }
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_OpenWithout(benchmark::State& state) { open(state, openDrawings().without, false); }
BENCHMARK(BM_OpenWithout)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_OpenAndFirstUse(benchmark::State& state) { open(state, openDrawings().with, true); }
BENCHMARK(BM_OpenAndFirstUse)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IfcRead(benchmark::State& state)
{
  const QString path = openDrawings().ifc;
  for (auto _ : state)
  {
    // The file is declared inside the loop and let go at the end of each round, so its release is
    // part of the time.
    OdIfcFilePtr file = g_scene->services->createDatabase(OdIfcHostAppServices::kNoSchema);
    if (file->readFile(OdString::fromQString(path)) != eOk || file->getModel(OdDAI::Model::kReadOnly).isNull())
      state.SkipWithError("the read failed");
  }
}
BENCHMARK(BM_IfcRead)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
  // Must be set before the application is made, as Qt picks its platform plugin there. A value
  // already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kvnTestApplication app(argc, argv);
  {
    // The inner block ends the scene, and with it the temporary folder, before the application
    // goes.
    Scene scene;
    g_scene = &scene;
    // The run time comes up before the classes are registered, and goes down after they are taken
    // out again.
    scene.runtime.reset(new OdDbRuntimeScope);
    odgsInitialize();
    scene.services.reset(new kvn::ifc::ServicesManager);
    kvnDbPolyMesh::rxInit();
    kvnDbIfcRepresentationInstance::rxInit();
    kvnDbIfcProjectInstance::rxInit();
    scene.projects.reset(new kvnFakeProjectManager(scene.dir.filePath(QStringLiteral("project"))));
    // QFile does not make missing folders, so fileOf needs this one to be there.
    QDir().mkpath(scene.projects->m_root + QStringLiteral("/IFC"));
    // The application gets a plain pointer while the scene keeps ownership, so the service is
    // unregistered below before the scene destroys it.
    app.registerService(QStringLiteral("kvn.IProjMan"), scene.projects.get());
    scene.bim.reset(new kvnIfcProjectScope(nullptr));
    scene.bim->module().givesMaterials = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The drawings kept between benchmarks hold objects of the classes registered above, so they
    // go before those classes and the run time do.
    scene.walls.reset();
    scene.linked.release();
    scene.bim.reset();
    app.unregisterService(QStringLiteral("kvn.IProjMan"), scene.projects.get());
    // The classes are taken out in the reverse of the order in which they were registered.
    kvnDbIfcProjectInstance::rxUninit();
    kvnDbIfcRepresentationInstance::rxUninit();
    kvnDbPolyMesh::rxUninit();
    scene.services.reset();
    scene.runtime.reset();
    g_scene = nullptr;
  }
  return 0;
}
