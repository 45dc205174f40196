// The test application's services: each an object of its own registered
// under its own id, and one taken over by a test's own fake while the others
// stay the application's.
#include "IkvnApplication.h"
#include "kvnTestApplication.h"
#include "kvnTestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

struct ServiceCase
{
  const char* id;
  std::function<const void*()> found;
  const void* expected;
};

TEST(kvnApplicationServices, everyServiceIsAnObjectOfItsOwnUnderItsOwnId)
{
  IkvnApplication* app = IkvnApplication::instance();
  ASSERT_NE(app, nullptr);
  auto provider = [app](const char* id) { return app->findService(QString::fromLatin1(id)); };
  const std::vector<ServiceCase> cases = {
    { "kvn.IAppSettings", [] { return kvnFindService<IkvnAppSettings>(); },
      kvnObjectAs<IkvnAppSettings>(provider("kvn.IAppSettings")) },
    { "kvn.IBlocks", [] { return kvnFindService<IkvnBlocks>(); }, kvnObjectAs<IkvnBlocks>(provider("kvn.IBlocks")) },
    { "kvn.IDocuments", [] { return kvnFindService<IkvnDocuments>(); },
      kvnObjectAs<IkvnDocuments>(provider("kvn.IDocuments")) },
    { "kvn.IDrawingIdentity", [] { return kvnFindService<IkvnDrawingIdentity>(); },
      kvnObjectAs<IkvnDrawingIdentity>(provider("kvn.IDrawingIdentity")) },
    { "kvn.IDrawingMaterials", [] { return kvnFindService<IkvnDrawingMaterials>(); },
      kvnObjectAs<IkvnDrawingMaterials>(provider("kvn.IDrawingMaterials")) },
    { "kvn.IDrawingUnits", [] { return kvnFindService<IkvnDrawingUnits>(); },
      kvnObjectAs<IkvnDrawingUnits>(provider("kvn.IDrawingUnits")) },
    { "kvn.IEventLoop", [] { return kvnFindService<IkvnEventLoop>(); },
      kvnObjectAs<IkvnEventLoop>(provider("kvn.IEventLoop")) },
    { "kvn.IGraphics", [] { return kvnFindService<IkvnGraphics>(); },
      kvnObjectAs<IkvnGraphics>(provider("kvn.IGraphics")) },
    { "kvn.IMainWindow", [] { return kvnFindService<IkvnMainWindow>(); },
      kvnObjectAs<IkvnMainWindow>(provider("kvn.IMainWindow")) },
    { "kvn.IMessages", [] { return kvnFindService<IkvnMessages>(); },
      kvnObjectAs<IkvnMessages>(provider("kvn.IMessages")) },
    { "kvn.IPicking", [] { return kvnFindService<IkvnPicking>(); },
      kvnObjectAs<IkvnPicking>(provider("kvn.IPicking")) },
    { "kvn.IPlotStyles", [] { return kvnFindService<IkvnPlotStyles>(); },
      kvnObjectAs<IkvnPlotStyles>(provider("kvn.IPlotStyles")) },
    { "kvn.ISharedState", [] { return kvnFindService<IkvnSharedState>(); },
      kvnObjectAs<IkvnSharedState>(provider("kvn.ISharedState")) },
    { "kvn.ITerrainPoints", [] { return kvnFindService<IkvnTerrainPoints>(); },
      kvnObjectAs<IkvnTerrainPoints>(provider("kvn.ITerrainPoints")) },
  };
  QObject* application = kvnTestApplication::instance();
  std::set<QObject*> providers;
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.id);
    QObject* object = provider(c.id);
    EXPECT_NE(object, nullptr);
    EXPECT_NE(object, application);
    EXPECT_NE(c.expected, nullptr);
    EXPECT_EQ(c.found(), c.expected);
    providers.insert(object);
  }
  EXPECT_EQ(providers.size(), cases.size()) << "one object per service";
  EXPECT_EQ(app->findService(QStringLiteral("kvn.IApplication")), application);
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
  QObject* unitsObject = app->findService(QStringLiteral("kvn.IDrawingUnits"));
  IkvnDrawingUnits* applicationUnits = kvnFindService<IkvnDrawingUnits>();
  IkvnBlocks* blocks = kvnFindService<IkvnBlocks>();
  IkvnMessages* messages = kvnFindService<IkvnMessages>();
  {
    FeetUnits units;
    EXPECT_EQ(kvnFindService<IkvnDrawingUnits>(), static_cast<IkvnDrawingUnits*>(&units));
    // The other services stay the application's.
    EXPECT_EQ(kvnFindService<IkvnBlocks>(), blocks);
    EXPECT_EQ(kvnFindService<IkvnMessages>(), messages);
    // The unit's reader asks the service.
    EXPECT_EQ(kvnDrawingUnit(nullptr), OdDb::kUnitsFeet);
  }
  EXPECT_EQ(kvnFindService<IkvnDrawingUnits>(), applicationUnits);
  EXPECT_EQ(app->findService(QStringLiteral("kvn.IDrawingUnits")), unitsObject);
  EXPECT_EQ(kvnDrawingUnit(nullptr), OdDb::kUnitsMeters);
}

// A plain object under a service's id is no provider of it.
TEST(kvnApplicationServices, anObjectThatIsNoServiceIsNotHandedOut)
{
  IkvnApplication* app = IkvnApplication::instance();
  const QString id = QStringLiteral("kvn.IPlotStyles");
  QObject* provider = app->findService(id);
  ASSERT_TRUE(app->unregisterService(id, provider));
  QObject plain;
  ASSERT_TRUE(app->registerService(id, &plain));
  EXPECT_EQ(kvnFindService<IkvnPlotStyles>(), nullptr);
  app->unregisterService(id, &plain);
  // With nothing under the id nothing is handed out.
  EXPECT_EQ(kvnFindService<IkvnPlotStyles>(), nullptr);
  ASSERT_TRUE(app->registerService(id, provider));
  EXPECT_EQ(kvnFindService<IkvnPlotStyles>(), kvnObjectAs<IkvnPlotStyles>(provider));
}

// A provider that leaves without unregistering: the lookups after it never
// hand out the destroyed object.
TEST(kvnApplicationServices, aProviderDestroyedIsNoLongerHandedOut)
{
  IkvnApplication* app = IkvnApplication::instance();
  const QString id = QStringLiteral("kvn.ITerrainPoints");
  QObject* application = app->findService(id);
  IkvnTerrainPoints* const nothing = nullptr;
  struct Terrain : QObject, IkvnTerrainPoints
  {
  };
  ASSERT_TRUE(app->unregisterService(id, application));
  auto* terrain = new Terrain;
  ASSERT_TRUE(app->registerService(id, terrain));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(terrain));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(terrain));
  delete terrain;
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), nothing);

  // Destroyed on another thread, whose notice of it reaches the registry's
  // thread only later.
  terrain = new Terrain;
  ASSERT_TRUE(app->registerService(id, terrain));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), static_cast<IkvnTerrainPoints*>(terrain));
  std::thread([terrain] { delete terrain; }).join();
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), nothing);
  ASSERT_TRUE(app->registerService(id, application));
  EXPECT_EQ(kvnFindService<IkvnTerrainPoints>(), kvnObjectAs<IkvnTerrainPoints>(application));
}

} // namespace
