// For the benchmarks on a drawing in a view of the loaded view system: the
// drawing of the scene's own run time, current in a fake console that the
// application knows. A scene starts its run time (and registers its classes),
// opens, fills and shows; it closes before its run time ends.
#pragma once

#include "kvnFakeConsole.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "kvnServices.h"
#include "IkvnViewSystem.h"

#include "OdDbGeometricEntities.h"
#include "OdRxDynamicLinker.h"

#include <memory>

struct kvnBenchViewScene
{
  std::unique_ptr<OdDbRuntimeScope> runtime;
  OdDbDatabasePtr db;
  kvnFakeConsole console;
  OdRxModulePtr views;

  // The drawing made and the view system loaded; false where it does not load.
  bool open()
  {
    db = odDbCreateDatabase(&runtime->services(), OdDb::kMetric);
    console.current = db.get();
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
    odrxDynamicLinker()->addModuleFolder(OdString::fromQString(kvn::testing::binDir()));
    views = odrxDynamicLinker()->loadModule(OD_T("kvnViewSystem"), false);
    return !views.isNull() && getViewSystem();
  }

  // The scene's run time started with the geometric entities registered, then open().
  bool openGeometric()
  {
    runtime.reset(new OdDbRuntimeScope);
    odDbRegisterGeometricEntities();
    return open();
  }

  // A view of the drawing onto (500, 500) over 1000 x 1000 units; null where none is made.
  IkvnView* show()
  {
    IkvnView* view = getViewSystem()->viewOfDatabase(db.get(), 0, 0, true);
    if (!view || !view->graphicsView())
      return nullptr;
    view->setView(OdGePoint3d(500, 500, 10), OdGePoint3d(500, 500, 0), OdGeVector3d::kYAxis, 1000, 1000, 50.0, false);
    return view;
  }

  // The views released, the view system unloaded, the console gone from the application, the drawing released.
  void close()
  {
    if (IkvnViewSystem* v = getViewSystem())
      v->releaseViews(db.get());
    views.release();
    odrxDynamicLinker()->unloadModule(OD_T("kvnViewSystem"));
    if (IkvnServices* services = IkvnServices::instance())
      services->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
    db.release();
  }
};
