/*
 * Brings the module's classes, extensions, property sources, devices, overrules and commands into
 * the host through a table of named steps, each with an init function and, where there is
 * something to take back, an uninit function. initApp walks the table forward and counts the
 * finished steps; uninitApp walks back from that count, so a load that fails halfway and a normal
 * unload share one path. The functions defined here take the module so that they fit the table's
 * function type, though only the command steps read it. Between calls the file keeps the current
 * module pointer and the command stack.
 */
#include "kvnDbCoreModule.h"
#include "kvnDimensionUtility.h"
#include "IESFilesFilterProxyModel.h"
#include "kvnProxyModelClasses.h"
#include "xBlockDefFilterProxyModel.h"

#include "IkvnAppProps.h"
#include "IkvnGraphics.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbXmlDbEntity.h"
#include "OdDbLightGripPointsPE.h"
#include "OdDbXmlPropHatch.h"
#include "kvnDrawOverrules.h"
#include "OdDbXmlPropsRasterImage.h"
#include "kvnModify3DPropertiesExtension.h"
#include "OdDbXmlPropLight.h"
#include "OdDbXmlDbMText.h"
#include "OdDbXmlDbText.h"
#include "kvnDbTextRTF.h"
#include "kvnDbFbxImport.h"
#include "kvnDbFbxRegistration.h"
#include "kvnDbPolyMesh.h"
#include "kvnDragTracker.h"
#include "kvnGripPointUtils.h"
#include "kvnDbCompositeCurve.h"
#include "kvnDbOcInteropCurve.h"
#include "kvnDbXSpline.h"
#include "kvnDbPolyShapeBase.h"
#include "kvnDbPolyShape.h"
#include "kvnDb2DShape.h"
#include "kvnDbXNurbs.h"
#include "GripAppDataWrapper.h"
#include "kvnDbPitchedRoof.h"
#include "kvnDbLawn.h"
#include "kvnLawnNeighbours.h"
#include "kvnSpaceExtents.h"
#include "kvnDbXBlock.h"
#include "kvnDbStarImagePolygon.h"
#include "kvnViewDataCollector.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbBillboard.h"
#include "kvnDbCameraViewPlaceholder.h"
#include "kvnDbIfcReprProxy.h"
#include "OdDbXmlPropIfcReprProxy.h"
#include "kvnDbUcsPlane.h"
#include "OdDbXmlPropAssetsSpawner.h"
#include "kvnOdDbXBlocksManager.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdDbXmlPropXSpline.h"
#include "kvnDbCurvePE.h"
#include "kvnOcShell.h"
#include "kvnMeshReducerDevice.h"
#include "kvnPOCSplineEntity.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDynamicLinker.h"
#include "OdRxOverrule.h"

#include <QtGlobal>

namespace {

// Not owned. The constructor stores the module here and the destructor clears it, so callers of
// instance() have to expect null.
kvnDbCoreModule* g_instance = nullptr;

void checkEntityClass(kvnDbCoreModule&)
{
  // A null desc() means the entity class is not registered, and the steps after this one build on
  // it. As this is the first step, nothing has been changed yet when it throws.
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);
}

// Prerequisites: loaded not silently and locked once more until uninitApp.
template <const OdChar* (*Name)()>
void lockModule(kvnDbCoreModule&)
{
  // The smart pointer gives up its own reference when the function returns; the extra addRef is
  // the one that outlasts it. The name is passed as a function because a string literal cannot be
  // a template argument, and each instance is then a plain function that fits the step table.
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(Name(), false);
  if (module.isNull())
    throw OdError(eFileNotFound);
  module->addRef();
}

template <const OdChar* (*Name)()>
void releaseModule(kvnDbCoreModule&)
{
  // getModule only looks the module up and does not load it again. Null means it is already gone
  // and there is no reference left to drop. Otherwise release() gives back the reference
  // lockModule took, and the smart pointer gives back its own at the end.
  OdRxModulePtr module = odrxDynamicLinker()->getModule(Name());
  if (!module.isNull())
    module->release();
}

const OdChar* dbModuleName() { return OD_T("TD_Db.dll"); }
const OdChar* constraintsModuleName() { return OD_T("DbConstraints"); }
const OdChar* intersectionModuleName() { return OD_T("ExEntityIntersection"); }

// The capture devices; the mesh reducer's device registers beside them.
void registerDevices(kvnDbCoreModule&)
{
  // Both derive from the graphics system's classes, which the capture's
  // registration starts when they are missing.
  kvnViewDataCollector::registerClasses();
  try
  {
    // A device class that is registered already is left as it is, since rxInit is meant to run
    // once for a class.
    if (!kvnMeshReducerDevice::desc())
      kvnMeshReducerDevice::rxInit();
  }
  catch (...)
  {
    // uninitApp does not call the uninit function of a step that threw, so the capture classes
    // registered above have to be taken back here.
    kvnViewDataCollector::unregisterClasses();
    throw;
  }
}
void unregisterDevices(kvnDbCoreModule&)
{
  if (kvnMeshReducerDevice::desc())
    kvnMeshReducerDevice::rxUninit();
  kvnViewDataCollector::unregisterClasses();
}

void attachCurvePE(kvnDbCoreModule&) { kvnAttachCurvePE(); }
void detachCurvePE(kvnDbCoreModule&) { kvnDetachCurvePE(); }

// The spline adapter comes before the polyline adapter.
void addSplineAdapter(kvnDbCoreModule&) { POC::addAdapter(POC::splineAdapter(), 0); }
void removeSplineAdapter(kvnDbCoreModule&) { POC::removeAdapter(POC::splineAdapter()); }

void registerRoofProvider(kvnDbCoreModule&) { kvnDbPitchedRoof::registerPropertiesProvider(); }
void unregisterRoofProvider(kvnDbCoreModule&) { kvnDbPitchedRoof::unregisterPropertiesProvider(); }

void registerPolyShape(kvnDbCoreModule&)
{
  kvnDbPolyShape::rxInit();
  kvnDbPolyShape::registerPropertySources();
}

void unregisterPolyShape(kvnDbCoreModule&)
{
  // The sources go before the class they belong to, so none is left pointing at a class that is
  // gone. The lawn, rectangle, XSpline and star polygon steps keep the same order.
  kvnDbPolyShape::unregisterPropertySources();
  kvnDbPolyShape::rxUninit();
}

void registerLawn(kvnDbCoreModule&)
{
  kvnDbLawn::rxInit();
  kvnDbLawn::registerPropertySources();
  // Started last, when the class and its sources are in place; unregisterLawn stops it first for
  // the same reason.
  kvnLawnNeighbours::start();
}

void unregisterLawn(kvnDbCoreModule&)
{
  kvnLawnNeighbours::stop();
  kvnSpaceExtents::stop();
  kvnDbLawn::unregisterPropertySources();
  kvnDbLawn::rxUninit();
}

void registerRectangle(kvnDbCoreModule&)
{
  kvnDb2DShape::rxInit();
  kvnDb2DRect::rxInit();
  kvnDb2DRect::registerPropertiesSource();
}

void unregisterRectangle(kvnDbCoreModule&)
{
  kvnDb2DRect::unregisterPropertiesSource();
  kvnDb2DRect::rxUninit();
  kvnDb2DShape::rxUninit();
}

// Fits a class's static rxInit, which takes no arguments, to the step signature, so that a class
// needing nothing more gets its step from the table entry alone.
template <class T>
void registerClass(kvnDbCoreModule&)
{
  T::rxInit();
}

template <class T>
void unregisterClass(kvnDbCoreModule&)
{
  T::rxUninit();
}

// A class another module may have registered already: registered and
// unregistered only when it is not, or is, there.
template <class T>
void registerClassOnce(kvnDbCoreModule&)
{
  if (!T::desc())
    T::rxInit();
}

template <class T>
void unregisterClassOnce(kvnDbCoreModule&)
{
  if (T::desc())
    T::rxUninit();
}

// Two classes together: the first is unregistered again when the second
// fails; unregistered in the reverse order.
template <class First, class Second>
void registerClasses(kvnDbCoreModule&)
{
  First::rxInit();
  try
  {
    Second::rxInit();
  }
  catch (...)
  {
    // If kvnDbCompositeCurve fails, for example, kvnDbOcInteropCurve is unregistered here, and
    // initApp then takes back the earlier steps, beginning with the pitched-roof property
    // provider.
    First::rxUninit();
    throw;
  }
}

template <class First, class Second>
void unregisterClasses(kvnDbCoreModule&)
{
  Second::rxUninit();
  First::rxUninit();
}

// Each source comes with the file-chooser filter it names.
void registerXBlockSource(kvnDbCoreModule&)
{
  kvnOdDbXBlocksManager::registerPropertiesSourceProvider();
  kvnProxyModelClasses::registerClass(&xBlockDefFilterProxyModel::staticMetaObject);
}
void unregisterXBlockSource(kvnDbCoreModule&)
{
  // The reverse of the registration: the filter class goes first, then the provider.
  kvnProxyModelClasses::unregisterClass(&xBlockDefFilterProxyModel::staticMetaObject);
  kvnOdDbXBlocksManager::unregisterPropertiesSourceProvider();
}
// The light page with the profile filter its file row names.
void registerLightSource(kvnDbCoreModule&)
{
  // The filter is registered before the page that names it and unregistered after it, so the page
  // does not name a filter that is not there.
  kvnProxyModelClasses::registerClass(&IESFilesFilterProxyModel::staticMetaObject);
  kvnOdDbLightStaticEx::registerLightPropertiesSource();
}
void unregisterLightSource(kvnDbCoreModule&)
{
  kvnOdDbLightStaticEx::unregisterLightPropertiesSource();
  kvnProxyModelClasses::unregisterClass(&IESFilesFilterProxyModel::staticMetaObject);
}

void registerStarImagePolygon(kvnDbCoreModule&)
{
  kvnDbStarImagePolygon::rxInit();
  kvnDbStarImagePolygon::registerPropertiesSourceProvider();
}
void unregisterStarImagePolygon(kvnDbCoreModule&)
{
  kvnDbStarImagePolygon::unregisterPropertiesSourceProvider();
  kvnDbStarImagePolygon::rxUninit();
}

void registerBillboardAndPlaneClasses(kvnDbCoreModule&)
{
  // Outside the try block: if this first class fails, the step has nothing to take back.
  kvnDbBillboard::rxInit();
  try
  {
    kvnDbBillboardMapper::rxInit();
    kvnDbUcsPlane::rxInit();
    kvnDbAssetsSpawner::rxInit();
  }
  catch (...)
  {
    // desc() tells how far the block above came. When kvnDbUcsPlane cannot be registered and its
    // desc() stays null, only the mapper and the billboard are unregistered. The spawner is not
    // tested because it is the last one, with nothing after it that could fail.
    if (kvnDbUcsPlane::desc())
      kvnDbUcsPlane::rxUninit();
    if (kvnDbBillboardMapper::desc())
      kvnDbBillboardMapper::rxUninit();
    kvnDbBillboard::rxUninit();
    throw;
  }
}
void unregisterBillboardAndPlaneClasses(kvnDbCoreModule&)
{
  kvnDbAssetsSpawner::rxUninit();
  kvnDbUcsPlane::rxUninit();
  kvnDbBillboardMapper::rxUninit();
  kvnDbBillboard::rxUninit();
}
void registerSpawnerSource(kvnDbCoreModule&) { kvnOdDbSpawnerEx::registerEntityPropertiesSource(); }
void unregisterSpawnerSource(kvnDbCoreModule&) { kvnOdDbSpawnerEx::unregisterEntityPropertiesSource(); }
void registerRasterSource(kvnDbCoreModule&) { OdDbXmlPropsRasterImage::registerRasterImagePropertiesSource(); }
void unregisterRasterSource(kvnDbCoreModule&) { OdDbXmlPropsRasterImage::unregisterRasterImagePropertiesSource(); }
void registerHatchSource(kvnDbCoreModule&) { ExDbHatchProperties::registerEntityPropertiesSource(); }
void unregisterHatchSource(kvnDbCoreModule&) { ExDbHatchProperties::unregisterEntityPropertiesSource(); }

void registerIfcProxySource(kvnDbCoreModule&) { OdDbXmlPropIfcReprProxy::registerPropertiesSource(); }
void unregisterIfcProxySource(kvnDbCoreModule&) { OdDbXmlPropIfcReprProxy::unregisterPropertiesSource(); }

void registerSplineSource(kvnDbCoreModule&) { kvnRegisterSplinePropertiesSource(); }
void unregisterSplineSource(kvnDbCoreModule&) { kvnUnregisterSplinePropertiesSource(); }

void registerXSpline(kvnDbCoreModule&)
{
  kvnDbXSpline::rxInit();
  kvnDbXSpline::registerPropertySource();
}

void unregisterXSpline(kvnDbCoreModule&)
{
  kvnDbXSpline::unregisterPropertySource();
  kvnDbXSpline::rxUninit();
}

// Does for protocol extensions what registerClass does for classes: it turns the static attach()
// into a step function.
template <class Extension>
void attachExtension(kvnDbCoreModule&)
{
  Extension::attach();
}

template <class Extension>
void detachExtension(kvnDbCoreModule&)
{
  Extension::detach();
}

void registerEntityProviders(kvnDbCoreModule&)
{
  kvnModify3DPropertiesExtension::registerPropertyProviders();
  kvnDbTextPropertiesExtension::registerPropertyProviders();
  kvnDbMTextPropertiesExtension::registerPropertyProviders();
  kvnDbEntityPropertiesExtension::registerPropertyProviders();
}
void unregisterEntityProviders(kvnDbCoreModule&)
{
  kvnModify3DPropertiesExtension::unregisterPropertyProviders();
  kvnDbEntityPropertiesExtension::unregisterPropertyProviders();
  kvnDbTextPropertiesExtension::unregisterPropertyProviders();
  kvnDbMTextPropertiesExtension::unregisterPropertyProviders();
}

void setApplicationVariables(kvnDbCoreModule&)
{
  // Without the service the variables are left alone and the load goes on. The step has no uninit
  // function, so values set here stay after the module is unloaded.
  if (IkvnAppProps* props = kvnFindService<IkvnAppProps>())
  {
    props->setValue(OD_T("Vars/XDWGFADECTL"), OdVariant(OdInt16(0)), OD_T("int"));
    props->setValue(OD_T("Vars/XCLIPFRAME"), OdVariant(OdInt16(0)), OD_T("int"));
  }
}

// Grip application data shared by the grip utilities of several modules.
void registerGripAppDataWrapper(kvnDbCoreModule&)
{
  // The lookup goes by name through the whole class registry, so a class of this name that another
  // module registered is found too. The load then fails instead of registering the name twice.
  if (odrxGetClass(OD_T("GripAppDataWrapper")))
    throw OdError(eExtendedError);
  GripAppDataWrapper::rxInit();
}

void unregisterGripAppDataWrapper(kvnDbCoreModule&)
{
  // The class is taken out only if the registry's entry for the name is this module's own.
  // Otherwise the error goes to uninitApp, which logs it and carries on with the next step.
  OdRxClass* cls = GripAppDataWrapper::desc();
  if (!cls || odrxGetClass(OD_T("GripAppDataWrapper")) != cls)
    throw OdError(eNotInitializedYet);
  GripAppDataWrapper::rxUninit();
}

void registerGenericGripData(kvnDbCoreModule&) { GenericGripData::rxInit(); }
void unregisterGenericGripData(kvnDbCoreModule&) { GenericGripData::rxUninit(); }

// Trackers are the editor's: a program without the editor (the converter, a
// test of the database alone) has no tracker class to derive from.
void registerDragTracker(kvnDbCoreModule&)
{
  // Without the editor the step does nothing but still counts as done. Its counterpart therefore
  // asks for kvnDragTracker itself and not for the editor's class.
  if (OdEdPointTracker::desc())
    kvnDragTracker::rxInit();
}
void unregisterDragTracker(kvnDbCoreModule&)
{
  if (kvnDragTracker::desc())
    kvnDragTracker::rxUninit();
}

template <class Overrule>
void installOverrule(kvnDbCoreModule&)
{
  Overrule::install();
}

template <class Overrule>
void removeOverrule(kvnDbCoreModule&)
{
  Overrule::remove();
}

void switchOverrulingOn(kvnDbCoreModule&)
{
  // This is one switch for the whole run time. The step has no uninit function, so unloading the
  // module leaves overruling on for whoever else uses it.
  OdRxOverrule::setIsOverruling(true);
}

// The stack is kept from here on: the module may be unloaded while the run
// time goes down, when the registry no longer answers.
OdEdCommandStackPtr g_commandStack;

void addCommands(kvnDbCoreModule& module)
{
  OdEdCommandStackPtr stack = odedRegCmds();
  const OdArray<OdEdCommand*>& all = module.commands().all();
  // Declared outside the try block because the handler needs it. If adding all[3] throws, added is
  // 3 and the commands 0 to 2 are removed again; all[3] never counted as added.
  unsigned added = 0;
  try
  {
    for (; added < all.size(); ++added)
      stack->addCommand(all[added]);
  }
  catch (...)
  {
    for (unsigned i = 0; i < added; ++i)
      stack->removeCmd(all[i]->groupName(), all[i]->globalName());
    throw;
  }
  // Stored only when the whole list is on the stack, so a stack kept here means there are commands
  // to remove.
  g_commandStack = stack;
}

// In the order they were added, each by its own group and name.
void removeCommands(kvnDbCoreModule& module)
{
  // The local pointer keeps the stack alive during the loop while the global one is cleared
  // beforehand. A further call then finds null and returns, even if a removal threw.
  OdEdCommandStackPtr stack = g_commandStack;
  g_commandStack.release();
  if (stack.isNull())
    return;
  for (OdEdCommand* command : module.commands().all())
    stack->removeCmd(command->groupName(), command->globalName());
}

// The order matters in both directions: a step may rely on the ones above it, and it is undone
// before them. A base class has to be registered before a class derived from it, so a new entry
// belongs below everything it needs. The commands come last, so they appear when the rest is ready
// and are the first to go. A null uninit marks a step with nothing to take back.
const std::vector<kvnDbCoreStep> g_steps = {
  {"entity class check", &checkEntityClass, nullptr},
  {"OdDbSpline grip points extension", &attachExtension<OdDbSplineGripPointsPE>, &detachExtension<OdDbSplineGripPointsPE>},
  {"OdDbLight grip points extension", &attachExtension<OdDbLightGripPointsPE>, &detachExtension<OdDbLightGripPointsPE>},
  {"OdDbCurve curve extension", &attachCurvePE, &detachCurvePE},
  {"prerequisite TD_Db.dll", &lockModule<dbModuleName>, &releaseModule<dbModuleName>},
  {"prerequisite DbConstraints", &lockModule<constraintsModuleName>, &releaseModule<constraintsModuleName>},
  {"prerequisite ExEntityIntersection", &lockModule<intersectionModuleName>, &releaseModule<intersectionModuleName>},
  {"application variables XDWGFADECTL and XCLIPFRAME", &setApplicationVariables, nullptr},
  {"OdDbPBSplineGripAppData class", &registerClass<OdDbPBSplineGripAppData>,
   &unregisterClass<OdDbPBSplineGripAppData>},
  {"spline property source", &registerSplineSource, &unregisterSplineSource},
  {"kvnDbXSpline class and property source", &registerXSpline, &unregisterXSpline},
  {"kvnDbXBlock class", &registerClass<kvnDbXBlock>, &unregisterClass<kvnDbXBlock>},
  {"kvnDbXNurbs class", &registerClass<kvnDbXNurbs>, &unregisterClass<kvnDbXNurbs>},
  {"xBlock property-source provider", &registerXBlockSource, &unregisterXBlockSource},
  {"kvnDbPitchedRoof class", &registerClass<kvnDbPitchedRoof>, &unregisterClass<kvnDbPitchedRoof>},
  {"GripAppDataWrapper class", &registerGripAppDataWrapper, &unregisterGripAppDataWrapper},
  {"GenericGripData class", &registerGenericGripData, &unregisterGenericGripData},
  {"pitched-roof property provider", &registerRoofProvider, &unregisterRoofProvider},
  {"kvnDbOcInteropCurve and kvnDbCompositeCurve classes", &registerClasses<kvnDbOcInteropCurve, kvnDbCompositeCurve>,
   &unregisterClasses<kvnDbOcInteropCurve, kvnDbCompositeCurve>},
  {"kvnDragTracker class", &registerDragTracker, &unregisterDragTracker},
  {"3D, text, multiline text and entity property providers", &registerEntityProviders, &unregisterEntityProviders},
  {"raster-image property source", &registerRasterSource, &unregisterRasterSource},
  {"kvnDb2DShape and kvnDb2DRect classes, rectangle property source", &registerRectangle, &unregisterRectangle},
  {"kvnDbPolyShapeBase class", &registerClass<kvnDbPolyShapeBase>, &unregisterClass<kvnDbPolyShapeBase>},
  {"kvnDbLawn class and property sources", &registerLawn, &unregisterLawn},
  {"kvnDbPolyShape class and property sources", &registerPolyShape, &unregisterPolyShape},
  {"billboard, billboard mapper, UCS plane and assets spawner classes", &registerBillboardAndPlaneClasses,
   &unregisterBillboardAndPlaneClasses},
  {"light property source", &registerLightSource, &unregisterLightSource},
  {"spawner property source", &registerSpawnerSource, &unregisterSpawnerSource},
  {"hatch property source", &registerHatchSource, &unregisterHatchSource},
  {"kvnDbPolyMesh class", &registerClassOnce<kvnDbPolyMesh>, &unregisterClassOnce<kvnDbPolyMesh>},
  {"kvnOcShell class", &registerClassOnce<kvnOcShell>, &unregisterClassOnce<kvnOcShell>},
  {"point-on-curve spline adapter", &addSplineAdapter, &removeSplineAdapter},
  {"kvnDbIfcReprProxy class", &registerClass<kvnDbIfcReprProxy>, &unregisterClass<kvnDbIfcReprProxy>},
  {"FBX scene classes, manager and property-source provider", &kvnDbFbxInitApp, &kvnDbFbxUninitApp},
  {"kvnDbStarImagePolygon class and property-source provider", &registerStarImagePolygon,
   &unregisterStarImagePolygon},
  {"view data collector and mesh reducer devices", &registerDevices, &unregisterDevices},
  {"kvnDbCameraViewPlaceholder and kvnDbTextRTF classes", &registerClasses<kvnDbCameraViewPlaceholder, kvnDbTextRTF>,
   &unregisterClasses<kvnDbCameraViewPlaceholder, kvnDbTextRTF>},
  {"overruling switched on", &switchOverrulingOn, nullptr},
  {"raster-image draw overrule", &installOverrule<kvnRasterImageDrawOverrule>,
   &removeOverrule<kvnRasterImageDrawOverrule>},
  {"polyline draw overrule", &installOverrule<kvnPolylineDrawOverrule>, &removeOverrule<kvnPolylineDrawOverrule>},
  {"IFC-proxy property-source factory", &registerIfcProxySource, &unregisterIfcProxySource},
  {"commands", &addCommands, &removeCommands},
};

// Gives both warnings the same beginning, such as kvnDbCore: step "commands". The names are read
// as Latin-1, so step names have to keep to those characters.
QString errorText(const char* step)
{
  return QStringLiteral("kvnDbCore: step \"%1\"").arg(QString::fromLatin1(step));
}

} // namespace

kvnDbCoreModule::kvnDbCoreModule()
{
  g_instance = this;
}

kvnDbCoreModule::~kvnDbCoreModule()
{
  // Clears the pointer only if it is still this object's: when a second module was built later,
  // destroying the first leaves the second one current.
  if (g_instance == this)
    g_instance = nullptr;
}

const std::vector<kvnDbCoreStep>& kvnDbCoreModule::steps()
{
  return g_steps;
}

kvnDbCoreModule* kvnDbCoreModule::instance()
{
  return g_instance;
}

void kvnDbCoreModule::initApp()
{
  // While the loop runs this is the index of the step at work; after a full load it equals the
  // size of the table. It goes up only after a step returns, so a step that throws is not counted
  // and must clean up after itself.
  m_stepsDone = 0;
  try
  {
    for (; m_stepsDone < g_steps.size(); ++m_stepsDone)
      if (g_steps[m_stepsDone].init)
        g_steps[m_stepsDone].init(*this);
  }
  catch (...)
  {
    // Logged before uninitApp runs, because that counts m_stepsDone down to zero and the failed
    // step's name would be lost. The index is valid here, as only an init call inside the loop can
    // lead to this handler.
    qWarning("%s failed; the steps before it are taken back", qPrintable(errorText(g_steps[m_stepsDone].name)));
    // If the DbConstraints prerequisite fails, for example, m_stepsDone is 5 and entries 4 to 0
    // are taken back: TD_Db.dll is released, the curve, light and spline extensions are detached,
    // and the entity class check is skipped. The caller still gets the original exception.
    uninitApp();
    throw;
  }
}

void kvnDbCoreModule::uninitApp()
{
  while (m_stepsDone > 0)
  {
    // The count drops before the call, so a step that fails to undo is not tried again, and a
    // second uninitApp finds zero and does nothing.
    const kvnDbCoreStep& step = g_steps[--m_stepsDone];
    if (!step.uninit)
      continue;
    // Each step has its own try block so that one failure does not keep the earlier steps from
    // being undone. What the failing function had not yet reached is left undone. No exception
    // from a step leaves this loop, which lets initApp call it from its handler.
    try
    {
      step.uninit(*this);
    }
    catch (const OdError& error)
    {
      qWarning("%s could not be undone: %s", qPrintable(errorText(step.name)),
               qPrintable(error.description().toQString()));
    }
    catch (...)
    {
      qWarning("%s could not be undone", qPrintable(errorText(step.name)));
    }
  }
}

OdDbEntityPtr kvnDbCoreModule::importFbx(OdDbDatabase* pDb, const OdString& path, bool importMaterials,
                                         bool useMaterialAliases, bool useHeuristicMaterialMatch,
                                         bool useExistingMaterialsIfAny, bool preserveImportedMapsAndColors)
{
  // The arguments pass through unchanged; what is added is the graphics service, looked up at each
  // call and not kept by the module.
  return kvnImportFbx(pDb, path, importMaterials, useMaterialAliases, useHeuristicMaterialMatch,
                      useExistingMaterialsIfAny, preserveImportedMapsAndColors, kvnFindService<IkvnGraphics>());
}

// Defines the entry point through which the dynamic linker creates the module object when it loads
// the library.
ODRX_DEFINE_DYNAMIC_MODULE(kvnDbCoreModule);
