/*
 * Gives each test its own run time, metric drawing and set of fake services, built in SetUp and
 * taken down in reverse in TearDown. The helpers write to whatever database m_pDb points at, so a
 * test can swap that pointer to build things in another drawing. Settings pass through m_props,
 * console traffic through m_console, and command input through m_pSource and m_pContext, which
 * context() replaces for each run. Terrain heights come from PlaneTerrain, which is reached
 * through the registered carrier object.
 */
#ifndef KVN_SPAWNER_FIXTURE_H
#define KVN_SPAWNER_FIXTURE_H
// A run time with the spawner and the block classes, a drawing in metres, a
// project in a temporary folder, application variables, a console and a
// terrain that is the plane z = 0.5 x over [0, 100] x [0, 100].
#include "kvnDbAssetsSpawner.h"
#include "kvnDbVersion.h"
#include "kvnDbXBlock.h"
#include "kvnFakeCatalog.h"
#include "kvnFakeProjectManager.h"
#include "kvnFakeTerrainModeller.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnRecordingAppProps.h"
#include "kvnTestApplication.h"
#include "kvnUniversalRegistrationQObject.h"

#include "IkvnAppProps.h"
#include "OdDbServicesTestUtils.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbTaggedFiler.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGs.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QObject>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// The terrain z = 0.5 x over the square [0, size] x [0, size]; the border is any entity.
class PlaneTerrain : public kvnFakeTerrainModeller
{
public:
  // Only handed out by getMainBorderId; getElevation takes the extent from size, so the geometry
  // of the border has no effect on heights.
  OdDbObjectId border;
  double size = 100.0;
  // Mutable because getElevation is const, and atomic so that queries from several threads are all
  // counted.
  mutable std::atomic<long> queries{0};
  OdDbObjectId getMainBorderId(OdDbDatabase*) override { return border; }
  // Edges count as inside: x = 100 gives z = 50, while x = 100.1 returns false and leaves z
  // untouched. Refused queries are counted too, as the counter goes up before the checks.
  bool getElevation(const OdRxObjectPtr& object, double x, double y, double& z, bool) const override
  {
    ++queries;
    if (object.isNull() || x < 0.0 || y < 0.0 || x > size || y > size)
      return false;
    z = 0.5 * x;
    return true;
  }
};

class SpawnerTest : public ::testing::Test
{
protected:
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }
  void SetUp() override
  {
    // The run time comes first, since the class registrations and the drawing below depend on it.
    m_runtime.reset(new OdDbRuntimeScope);
    odedInitialize();
    odgsInitialize();
    kvnDbXBlock::rxInit();
    kvnDbAssetsSpawner::rxInit();
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    // Makes one drawing unit one metre, so coordinates in the tests read as metres.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampKvnDbVersion(m_pDb);
    m_projects.m_root = m_dir.filePath(QStringLiteral("project"));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    OdDbPointPtr point = OdDbPoint::createObject();
    point->setDatabaseDefaults(m_pDb);
    // The border has to be in the drawing to have an object id that the terrain can return.
    m_terrain.border = addToModelSpace(point);
    // The carrier takes a smart pointer to a member of this fixture. That works because an
    // OdStaticRxObject is not deleted when its last reference goes.
    m_carrier.setObject(OdRxObjectPtr(&m_terrain), {});
    app()->registerService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &m_carrier);
  }
  void TearDown() override
  {
    // The service is withdrawn before the carrier is emptied, so a lookup cannot find a carrier
    // without a terrain.
    app()->unregisterService(QString::fromLatin1(IkvnTerrainModellerModule::serviceId()), &m_carrier);
    m_carrier.setObject(OdRxObjectPtr(), {});
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &m_projects);
    // The context was made from raw pointers to the source and the database, so it goes first. All
    // three are released by hand because the run time ends below, before the members' own
    // destructors run.
    m_pContext.release();
    m_pSource.release();
    m_pDb.release();
    // Classes are unregistered only after the drawing with their objects is gone, in the reverse
    // of the order in SetUp.
    kvnDbAssetsSpawner::rxUninit();
    kvnDbXBlock::rxUninit();
    odgsUninitialize();
    odedUninitialize();
    m_runtime.reset();
  }

  // The caller's smart pointer stays valid and open after the append, so an entity can be filled
  // further once it has an id.
  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(entity);
  }
  // A closed or open polyline through the points at height 0.
  OdDbObjectId addOutline(std::initializer_list<OdGePoint2d> points, bool closed)
  {
    OdDbPolylinePtr pline = OdDbPolyline::createObject();
    pline->setDatabaseDefaults(m_pDb);
    unsigned int i = 0;
    for (const OdGePoint2d& p : points)
      pline->addVertexAt(i++, p);
    pline->setClosed(closed);
    return addToModelSpace(pline);
  }
  OdDbObjectId addRectangle(double x0, double y0, double x1, double y1, bool closed = true)
  {
    // Corners run counter-clockwise from (x0, y0). With closed false the side from (x0, y1) back
    // to (x0, y0) is missing, leaving three segments.
    return addOutline({OdGePoint2d(x0, y0), OdGePoint2d(x1, y0), OdGePoint2d(x1, y1), OdGePoint2d(x0, y1)}, closed);
  }
  // A block made from a drawing in its content folder of the project.
  OdDbObjectId makeBlock(const char* name, const OdGeVector3d& footprint = OdGeVector3d(1, 1, 1))
  {
    // "Oak" becomes <root>/Objects/xBlocks/Oak/Oak.dwg, while createXBlock is given only "Oak.dwg"
    // and the name "Oak".
    const QString folder = m_projects.m_root + QStringLiteral("/Objects/xBlocks/") + QString::fromLatin1(name);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".dwg"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are not a real drawing, so a test cannot count on geometry inside the block.
    file.write("drawing");
    // Closed before the block is made, so that the content is on disk by then.
    file.close();
    OdDbObjectId blockId, containerId;
    kvnOdDbXBlocksManager::createXBlock(m_pDb, OdString::fromQString(QStringLiteral("%1.dwg").arg(QLatin1String(name))),
                                        OdString(name), false, blockId, containerId);
    kvnDbXBlockPtr block = blockId.safeOpenObject(OdDb::kForWrite);
    block->setFootPrint(footprint);
    return blockId;
  }
  // A spawner in model space with the entities and one entry.
  OdDbObjectId addSpawner(const OdDbObjectIdArray& entities, const AssetSpawnInfo& info)
  {
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
    spawner->setDatabaseDefaults(m_pDb);
    // Appended before the entities are associated, because they refer back to the spawner by its
    // object id.
    const OdDbObjectId id = addToModelSpace(spawner);
    for (const OdDbObjectId& e : entities)
      spawner->addAssociatedEntity(e);
    spawner->spawnObjectsInfoForWrite().append(info);
    return id;
  }
  // An entry with random placing off and each deviation limit at zero, so that instance counts
  // follow from bed and density alone. Tests that count instances should start from this.
  static AssetSpawnInfo plainInfo(const OdDbObjectId& block, double density)
  {
    AssetSpawnInfo info;
    info.spawnedXBlockId = block;
    info.density = density;
    info.randomPos = false;
    info.scaleMaxDiff = 0.0;
    info.axisRotationMaxAngle = 0.0;
    info.normalMaxAngle = 0.0;
    return info;
  }
  // Returns the matrices by value, so they stay usable after the spawner closes and do not follow
  // a later recompute. spec must be the index of an existing entry; it is not checked here.
  QVector<OdGeMatrix3d> instancesOf(const OdDbObjectId& spawner, int spec = 0)
  {
    kvnDbAssetsSpawnerPtr s = spawner.safeOpenObject();
    return s->spawnObjectsInfoForRead()[spec].instances;
  }
  // Writes the stored variable directly, without running a command. Until a test calls this the
  // key is absent and the switch reads as off.
  void setAutoRecompute(bool on) { m_props.values[QStringLiteral("Vars/SpawnerAutoRecompute")] = on; }

  // The returned pointer belongs to m_pContext and is good until the next call, which replaces
  // both the source and the context.
  ExDbCommandContext* context(std::initializer_list<const OdChar*> script)
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    return m_pContext.get();
  }
  OdSmartPtr<OdDbTaggedFiler> filer(OdDb::FilerType type = OdDb::kFileFiler)
  {
    return OdDbTaggedFiler::create(type, m_pDb);
  }

  // Declared first and therefore destroyed last, after the members that hold paths into the
  // folder.
  QTemporaryDir m_dir;
  kvnFakeProjectManager m_projects;
  kvnRecordingAppProps m_props;
  kvnFakeCatalogConsole m_console;
  OdStaticRxObject<PlaneTerrain> m_terrain;
  kvnUniversalRegistrationQObject m_carrier;
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pContext;
};

#endif
