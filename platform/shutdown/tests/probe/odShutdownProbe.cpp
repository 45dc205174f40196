// Loads the probe module, draws its entity into a drawing, renders the drawing
// through the bitmap device and picks it, then ends the way its argument says:
//   uninitialize   everything released, odrxUninitialize, return from main
//   exit           everything released, return from main without odrxUninitialize
//   exit-holding   std::exit with the drawing, the device and the view still held
//   static         the run time lives in a static that stops it at exit, after
//                  the module's statics are gone
//   unload         everything released, the module unloaded, then odrxUninitialize
// Prints "drawn pixels=N picks=M" when all of it worked; exits 2 when not.
#include "OdShutdownProbe.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGs.h"
#include "OdGsBitmapDevice.h"
#include "OdGsSelectionReactor.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const kModule = "OdShutdownProbeModule";

class Counter : public OdGsSelectionReactor
{
public:
  long hits = 0;
  OdUInt32 selected(const OdGiPathNode&, const OdGiViewport&) override
  {
    ++hits;
    return kContinue;
  }
};

struct RunTime
{
  OdStaticRxObject<ExSystemServices> services;
  bool stopAtEnd;
  explicit RunTime(bool stop) : stopAtEnd(stop)
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    odgsInitialize();
  }
  ~RunTime()
  {
    if (stopAtEnd)
      stop();
  }
  static void stop()
  {
    odgsUninitialize();
    odDbRootUninitialize();
    odrxUninitialize();
  }
};

struct Scene
{
  OdDbDatabasePtr pDb;
  OdGiContextForDbDatabasePtr pContext;
  OdGsDevicePtr pDevice;
  OdGsViewPtr pView;
  OdGsModelPtr pModel;
};

// Builds, renders and picks; false (with a message) when a step did not work.
bool drawRenderPick(Scene& s)
{
  const QString folder = QFileInfo(QString::fromLocal8Bit("/proc/self/exe")).canonicalPath() + "/modules";
  odrxDynamicLinker()->addModuleFolder(OdString::fromQString(folder));
  odrxDynamicLinker()->loadModule(OdString(kModule), false);

  s.pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  OdDbEntityPtr pProbe = OdDbEntity::cast(odrxCreateObject(OD_SHUTDOWN_PROBE_ENTITY));
  OdRxClass* pExtensionClass = odrxGetClass(OD_SHUTDOWN_PROBE_PE);
  if (pProbe.isNull() || !pExtensionClass || OdRxObjectPtr(pProbe->queryX(pExtensionClass), kOdRxObjAttach).isNull() ||
      odrxServiceDictionary()->getAt(OD_SHUTDOWN_PROBE_SERVICE).isNull())
  {
    std::fprintf(stderr, "the probe module registered nothing\n");
    return false;
  }
  {
    OdDbBlockTableRecordPtr pSpace = s.pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    pSpace->appendOdDbEntity(pProbe);
  }
  pProbe.release();

  s.pContext = OdGiContextForDbDatabase::createObject();
  s.pContext->setDatabase(s.pDb);
  s.pDevice = OdRxObjectImpl<OdGsBitmapDevice, OdGsDevice>::createObject();
  s.pDevice->setUserGiContext(s.pContext);
  s.pDevice->onSize(OdGsDCRect(OdGsDCPoint(0, 200), OdGsDCPoint(200, 0)));
  s.pView = s.pDevice->createView();
  s.pDevice->addView(s.pView);
  s.pView->setView(OdGePoint3d(5, 5, 1), OdGePoint3d(5, 5, 0), OdGeVector3d::kYAxis, 20.0, 20.0);
  s.pModel = s.pDevice->createModel();
  s.pView->add(OdDbObjectPtr(s.pDb->getModelSpaceId().safeOpenObject()), s.pModel);
  s.pDevice->update();

  const QImage& image = static_cast<OdGsBitmapDevice&>(*s.pDevice).image();
  const QRgb background = image.pixel(0, 0);
  long pixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      pixels += image.pixel(x, y) != background;
  // The diagonal of the overrule crosses the centre of the view.
  Counter counter;
  const OdGsDCPoint centre(100, 100);
  s.pView->select(&centre, 1, &counter, OdGsView::kPoint);
  std::printf("drawn pixels=%ld picks=%ld\n", pixels, counter.hits);
  std::fflush(stdout);
  return pixels > 0 && counter.hits > 0;
}

void releaseScene(Scene& s)
{
  if (!s.pView.isNull())
    s.pView->eraseAll();
  s.pModel.release();
  s.pView.release();
  s.pDevice.release();
  s.pContext.release();
  s.pDb.release();
}
} // namespace

int main(int argc, char** argv)
{
  const char* order = argc > 1 ? argv[1] : "uninitialize";
  const bool known = !std::strcmp(order, "uninitialize") || !std::strcmp(order, "exit") ||
                     !std::strcmp(order, "exit-holding") || !std::strcmp(order, "static") ||
                     !std::strcmp(order, "unload");
  if (!known)
  {
    std::fprintf(stderr, "unknown order %s\n", order);
    return 2;
  }
  if (!std::strcmp(order, "static"))
  {
    // Made before the module is loaded, so destroyed after the module's statics.
    static RunTime runTime(true);
    static Scene scene;
    if (!drawRenderPick(scene))
      return 2;
    releaseScene(scene);
    return 0;
  }

  static RunTime runTime(false);
  Scene scene;
  if (!drawRenderPick(scene))
    return 2;
  if (!std::strcmp(order, "exit-holding"))
    std::exit(0);
  releaseScene(scene);
  if (!std::strcmp(order, "exit"))
    return 0;
  if (!std::strcmp(order, "unload") && !odrxDynamicLinker()->unloadModule(OdString(kModule)))
  {
    std::fprintf(stderr, "the probe module did not unload\n");
    return 2;
  }
  RunTime::stop();
  return 0;
}
