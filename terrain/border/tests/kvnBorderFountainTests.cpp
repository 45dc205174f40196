// A fountain made by the engine module, which this library does not link,
// stands on the terrain: the terrain session knows it for an object on the
// terrain and every build puts it on the new ground; the module takes the
// interface's type information from the database core, keeping no copy.
#include "kvnBorderTestFixture.h"

#include "kvnIElevation.h"
#include "kvnTestApplication.h"
#include "kvnUndoneAndRedone.h"

#include "OdGiRecorder.h"
#include "OdRxDictionary.h"

#include <QString>

#include <dlfcn.h>
#include <link.h>

namespace {

// The height of the fountain's footprint as it draws.
double drawnHeight(const OdDbEntity* fountain)
{
  OdGiRecorder recorder;
  recorder.record(fountain);
  const OdGiRecordedGeometry rec = recorder.takeRecording();
  for (const OdGiRecord& r : rec.records())
    if (r.kind == OdGiRecord::kPolygon && r.points.size() > 0)
      return r.points[0].z;
  ADD_FAILURE() << "no footprint";
  return 0.0;
}

// The terrain height under a point: the main border's.
bool mainBorderHeight(OdDbDatabase* pDb, const OdGePoint2d& p, double& z)
{
  kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).openObject().get());
  return !border.isNull() && border->getElevation(p.x, p.y, z, false);
}

struct NoTerrainHeight
{
  ~NoTerrainHeight() { kvnTestApplication::instance()->terrainElevation = nullptr; }
};

// The border moved to the points and the terrain built again.
void rebuild(const OdDbObjectId& borderId, OdGePoint3dArray raised)
{
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
  kvnDbXSpline::fromPassingPoints(raised, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(border.get()));
  border->BuildTerrain(OdDbObjectId(), false);
}

// The file of the loaded library whose name ends so; empty when none is.
QString loadedLibrary(const char* ending)
{
  struct Search
  {
    QString ending, found;
  } search{QString::fromLatin1(ending), QString()};
  dl_iterate_phdr(
    [](dl_phdr_info* info, size_t, void* data) {
      auto* s = static_cast<Search*>(data);
      const QString name = QString::fromLocal8Bit(info->dlpi_name);
      if (name.endsWith(s->ending))
        s->found = name;
      return 0;
    },
    &search);
  return search.found;
}

// The library that holds the type information of the interface as a module
// finds it (its own copy first, then those of the libraries it needs).
QString typeInformationSeenBy(const QString& module)
{
  void* handle = dlopen(module.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle)
    return QString();
  void* symbol = dlsym(handle, "_ZTI13kvnIElevation");
  Dl_info info{};
  const bool found = symbol && dladdr(symbol, &info) && info.dli_fname;
  dlclose(handle);
  return found ? QString::fromLocal8Bit(info.dli_fname) : QString();
}

} // namespace

TEST_F(BorderTest, AFountainOfTheEngineModuleFollowsTheTerrainBuilds)
{
  ASSERT_FALSE(loadModule(OD_T("kvnEngineRender")).isNull());
  // The engine module keeps no copy of the interface's type information: the
  // one of the database core serves every module.
  const QString engine = loadedLibrary("/kvnEngineRender.tx");
  ASSERT_FALSE(engine.isEmpty());
  const QString holder = typeInformationSeenBy(engine);
  EXPECT_TRUE(holder.endsWith(QLatin1String("/kvnDbCore.tx"))) << holder.toStdString();
  OdRxClass* fountainClass = OdRxClass::cast(odrxClassDictionary()->getAt(OD_T("kvnDbWaterFountain"))).get();
  ASSERT_NE(fountainClass, nullptr);
  kvnTestApplication::instance()->terrainElevation = &mainBorderHeight;
  const NoTerrainHeight reset;

  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 1.0), true);
  OdDbObjectId fountainId;
  {
    OdDbEntityPtr fountain = OdDbEntity::cast(fountainClass->create());
    ASSERT_FALSE(fountain.isNull());
    fountain->setDatabaseDefaults(pDb);
    fountain->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 10, 0)));
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    fountainId = space->appendOdDbEntity(fountain);
  }
  EXPECT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor()->isTracked(fountainId));
  {
    OdDbEntityPtr fountain = fountainId.safeOpenObject();
    const kvnIElevation* standing = dynamic_cast<const kvnIElevation*>(fountain.get());
    ASSERT_NE(standing, nullptr) << "the terrain's cast finds the engine module's fountain";
    EXPECT_EQ(standing->buildVersion(), 0u);
  }
  rebuild(borderId, square(20.0, 3.0));
  OdDbEntityPtr fountain = fountainId.safeOpenObject();
  EXPECT_GE(dynamic_cast<const kvnIElevation*>(fountain.get())->buildVersion(), 1u);
  EXPECT_NEAR(drawnHeight(fountain), 3.0, 1e-9) << "on the new ground";
}

TEST_F(BorderTest, AFountainTypedInTheConsoleStandsOnTheNewGroundAfterEachBuild)
{
  ASSERT_FALSE(loadModule(OD_T("kvnEngineRender")).isNull());
  // The engine module keeps no copy of the interface's type information: the
  // one of the database core serves every module.
  const QString engine = loadedLibrary("/kvnEngineRender.tx");
  ASSERT_FALSE(engine.isEmpty());
  const QString holder = typeInformationSeenBy(engine);
  EXPECT_TRUE(holder.endsWith(QLatin1String("/kvnDbCore.tx"))) << holder.toStdString();
  kvnTestApplication::instance()->terrainElevation = &mainBorderHeight;
  const NoTerrainHeight reset;
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0, 1.0), true);
  EXPECT_TRUE(m_console->runScript({QStringLiteral("fountain_create"), QStringLiteral("12,8,0")}));
  std::vector<OdDbEntityPtr> fountains;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    if (entity->isA()->name() == OD_T("kvnDbWaterFountain"))
      fountains.push_back(entity);
  }
  space.release();
  ASSERT_EQ(fountains.size(), 1u);
  const OdDbObjectId id = fountains[0]->objectId();
  fountains.clear();
  EXPECT_NEAR(drawnHeight(OdDbEntity::cast(id.safeOpenObject().get())), 1.0, 1e-9) << "on the ground at once";
  rebuild(borderId, square(20.0, 3.0));
  EXPECT_NEAR(drawnHeight(OdDbEntity::cast(id.safeOpenObject().get())), 3.0, 1e-9);
  rebuild(borderId, square(20.0, -2.0));
  EXPECT_NEAR(drawnHeight(OdDbEntity::cast(id.safeOpenObject().get())), -2.0, 1e-9) << "down onto lower ground";
}

// A fountain typed at the console and moved, each step undone with "u" and
// brought back exactly with "redo", in a metre and a millimetre drawing.
TEST_F(BorderTest, AFountainMadeAndMovedIsUndoneAndRedoneExactly)
{
  ASSERT_FALSE(loadModule(OD_T("kvnEngineRender")).isNull());
  ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
  for (const auto& units : {std::make_pair(OdDb::kUnitsMeters, 1.0), std::make_pair(OdDb::kUnitsMillimeters, 1000.0)})
  {
    SCOPED_TRACE(units.second);
    const auto at = [&](double x, double y) { return QStringLiteral("%1,%2").arg(x * units.second).arg(y * units.second); };
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units.first);
    ASSERT_TRUE(m_console->runScript(
      {QStringLiteral("border_create"), at(0, 0), at(40, 0), at(40, 30), at(0, 30), at(0, 0)}));
    const OdDbHandle seed = pDb->handseed();
    kvn::testing::expectUndoneAndRedone(m_console, pDb, {QStringLiteral("fountain_create"), at(12, 8) + ",0"});
    QString made;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done() && made.isEmpty(); it->step())
      if (it->objectId().getHandle() >= seed && it->entity()->isA()->name() == OD_T("kvnDbWaterFountain"))
        made = it->objectId().getHandle().ascii().toQString();
    space.release();
    ASSERT_FALSE(made.isEmpty());
    kvn::testing::expectUndoneAndRedone(m_console, pDb,
                                        {QStringLiteral("move"), made, QString(), at(0, 0), at(3, 2), QString()});
  }
}
