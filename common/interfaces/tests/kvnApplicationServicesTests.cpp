// The test application's services: each registered under its own id with the
// test application as provider (the program's application hands some to
// objects of their own: its tests say which), and one taken over by a test's
// own fake while the others stay the application's.
#include "IkvnApplication.h"
#include "kvnTestApplication.h"
#include "kvnTestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

struct ServiceCase
{
  const char* id;
  std::function<const void*()> found;
  const void* expected;
};

TEST(kvnApplicationServices, everyServiceIsTheTestApplicationUnderItsOwnId)
{
  IkvnApplication* app = IkvnApplication::instance();
  ASSERT_NE(app, nullptr);
  const std::vector<ServiceCase> cases = {
    { "kvn.IAppSettings", [] { return kvnFindService<IkvnAppSettings>(); }, static_cast<IkvnAppSettings*>(app) },
    { "kvn.IBlocks", [] { return kvnFindService<IkvnBlocks>(); }, static_cast<IkvnBlocks*>(app) },
    { "kvn.IDocuments", [] { return kvnFindService<IkvnDocuments>(); }, static_cast<IkvnDocuments*>(app) },
    { "kvn.IDrawingIdentity", [] { return kvnFindService<IkvnDrawingIdentity>(); },
      static_cast<IkvnDrawingIdentity*>(app) },
    { "kvn.IDrawingMaterials", [] { return kvnFindService<IkvnDrawingMaterials>(); },
      static_cast<IkvnDrawingMaterials*>(app) },
    { "kvn.IDrawingUnits", [] { return kvnFindService<IkvnDrawingUnits>(); }, static_cast<IkvnDrawingUnits*>(app) },
    { "kvn.IEventLoop", [] { return kvnFindService<IkvnEventLoop>(); }, static_cast<IkvnEventLoop*>(app) },
    { "kvn.IGraphics", [] { return kvnFindService<IkvnGraphics>(); }, static_cast<IkvnGraphics*>(app) },
    { "kvn.IMainWindow", [] { return kvnFindService<IkvnMainWindow>(); }, static_cast<IkvnMainWindow*>(app) },
    { "kvn.IMessages", [] { return kvnFindService<IkvnMessages>(); }, static_cast<IkvnMessages*>(app) },
    { "kvn.IPicking", [] { return kvnFindService<IkvnPicking>(); }, static_cast<IkvnPicking*>(app) },
    { "kvn.IPlotStyles", [] { return kvnFindService<IkvnPlotStyles>(); }, static_cast<IkvnPlotStyles*>(app) },
    { "kvn.ISharedState", [] { return kvnFindService<IkvnSharedState>(); }, static_cast<IkvnSharedState*>(app) },
    { "kvn.ITerrainPoints", [] { return kvnFindService<IkvnTerrainPoints>(); },
      static_cast<IkvnTerrainPoints*>(app) },
  };
  QObject* application = kvnTestApplication::instance();
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(app->findService(QString::fromLatin1(c.id)), application);
    EXPECT_EQ(c.found(), c.expected);
  }
  EXPECT_EQ(IkvnServices::instance(), static_cast<IkvnServices*>(app));
}

// Answers feet for every drawing.
struct FeetUnits : kvnServiceFake<IkvnDrawingUnits>
{
  OdDb::UnitsValue drawingUnits(OdDbDatabase*) const override { return OdDb::kUnitsFeet; }
};

TEST(kvnApplicationServices, aFakeTakesOverOneServiceForItsLife)
{
  IkvnApplication* app = IkvnApplication::instance();
  {
    FeetUnits units;
    EXPECT_EQ(kvnFindService<IkvnDrawingUnits>(), static_cast<IkvnDrawingUnits*>(&units));
    // The other services stay the application's.
    EXPECT_EQ(kvnFindService<IkvnBlocks>(), static_cast<IkvnBlocks*>(app));
    EXPECT_EQ(kvnFindService<IkvnMessages>(), static_cast<IkvnMessages*>(app));
    // The unit's reader asks the service.
    EXPECT_EQ(kvnDrawingUnit(nullptr), OdDb::kUnitsFeet);
  }
  EXPECT_EQ(kvnFindService<IkvnDrawingUnits>(), static_cast<IkvnDrawingUnits*>(app));
  EXPECT_EQ(app->findService(QStringLiteral("kvn.IDrawingUnits")), kvnTestApplication::instance());
  EXPECT_EQ(kvnDrawingUnit(nullptr), OdDb::kUnitsMeters);
}

// A plain object under a service's id is no provider of it.
TEST(kvnApplicationServices, anObjectThatIsNoServiceIsNotHandedOut)
{
  IkvnApplication* app = IkvnApplication::instance();
  QObject* application = kvnTestApplication::instance();
  const QString id = QStringLiteral("kvn.IPlotStyles");
  ASSERT_TRUE(app->unregisterService(id, application));
  QObject plain;
  ASSERT_TRUE(app->registerService(id, &plain));
  EXPECT_EQ(kvnFindService<IkvnPlotStyles>(), nullptr);
  app->unregisterService(id, &plain);
  // With nothing under the id the application itself provides it.
  EXPECT_EQ(kvnFindService<IkvnPlotStyles>(), static_cast<IkvnPlotStyles*>(app));
  ASSERT_TRUE(app->registerService(id, application));
}

// A provider that leaves without unregistering: the lookups after it never
// hand out the destroyed object.
TEST(kvnApplicationServices, aProviderDestroyedIsNoLongerHandedOut)
{
  IkvnApplication* app = IkvnApplication::instance();
  QObject* application = kvnTestApplication::instance();
  const QString id = QStringLiteral("kvn.ITerrainPoints");
  struct Terrain : QObject, IkvnTerrainPoints
  {
  };
  ASSERT_TRUE(app->unregisterService(id, application));
  auto* terrain = new Terrain;
  ASSERT_TRUE(app->registerService(id, terrain));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(terrain));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(terrain));
  delete terrain;
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(app));

  // Destroyed on another thread, whose notice of it reaches the registry's
  // thread only later.
  terrain = new Terrain;
  ASSERT_TRUE(app->registerService(id, terrain));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(terrain));
  std::thread([terrain] { delete terrain; }).join();
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(app));
  ASSERT_TRUE(app->registerService(id, application));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(app));
}

} // namespace
