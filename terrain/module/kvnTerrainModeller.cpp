#include "kvnTerrainModeller.h"
#include "OdDbXmlPropsDimLinear.h"
#include "kvnDimensionsCommands.h"

#include "kvnTerrainModellerTables.h"

#include "kvnConstrainCurveEditing.h"
#include "kvnDbCoreModule.h"
#include "kvnDbXSpline.h"
#include "kvnOCTools.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteKinds.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdCommandStack.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdRxInitAppUndo.h"

#include <memory>

namespace {

// The modules this one needs while it is loaded; kvnDbCore holds the parents
// of most entity classes.
const OdChar* const kPrerequisites[] = {OD_T("kvnDbCore.dll"), OD_T("TD_Db.dll"), OD_T("DbConstraints")};
const OdChar* const kPrerequisitesReleased[] = {OD_T("kvnDbCore.dll"), OD_T("DbConstraints"), OD_T("TD_Db.dll")};

// The stack the commands were added to, kept: the module may be unloaded
// while the run time goes down and the registry no longer answers.
OdEdCommandStackPtr g_commandStack;

// What the site-object kinds tell the border, while the module is loaded.
std::unique_ptr<kvnSiteKinds::Registration> g_siteKinds;

} // namespace

kvnTerrainModeller::kvnTerrainModeller() = default;

// The carrier goes first, then the commands of a module that was not
// uninitialised (a load that failed after they were made).
kvnTerrainModeller::~kvnTerrainModeller() = default;

void kvnTerrainModeller::initApp()
{
  kvnDimLinearCommand::resetOptions();
  if (!OdDbEntity::desc())
    throw OdError(eNotInitializedYet);

  // The service is visible from here on, before the prerequisites load.
  // Held without a lock of its own: the linker unloads a module by its lock count.
  m_carrier.setObject(OdRxObjectPtr(static_cast<OdRxModule*>(this), kOdRxObjAttach), {});
  // A load that fails from here on destroys the module without its uninitApp:
  // the carrier lets go of it first, as uninitApp does.
  odrxOnInitAppFailure([this]() {
    addRef();
    m_carrier.setObject(OdRxObjectPtr(), {});
  });
  if (IkvnServices* app = IkvnServices::instance())
    app->registerService(QString::fromLatin1(serviceId()), &m_carrier);

  for (const OdChar* name : kPrerequisites)
  {
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(name, false);
    if (module.isNull())
      throw OdError(eFileNotFound, OdString(OD_T("The module ")) + name + OD_T(" could not be loaded"));
    module->addRef();
  }

  // The IFC description of new solids and grid zones is the text of the language the module loads in.
  kvnSiteNotAvailableText();
  kvnConstrainCurveEditing::prepareMenuTexts();
  for (const kvnTerrainClassRow& row : kvnTerrainClassTable())
    if (row.registeredHere)
      row.rxInit();
  g_siteKinds.reset(new kvnSiteKinds::Registration(kvnTerrainSiteKinds()));

  if (OdPropServices* services = getPropServices())
  {
    for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
      services->registerSourceFactory(OdString(row.className), row.factory, -1);
    initAlignedDimensionPropertiesProvider();
    initRotatedDimensionPropertiesProvider();
  }
  else
    qWarning("kvnTerrainModeller: no property services; the entities show no pages of this module");

  m_commands = kvnTerrainCommands();
  g_commandStack = odedRegCmds();
  for (kvnOdEdCommand* command : kvnTerrainCommandsAdded(*m_commands))
    g_commandStack->addCommand(command);
}

void kvnTerrainModeller::uninitApp()
{
  OdEdCommandStackPtr stack = g_commandStack;
  g_commandStack.release();
  if (m_commands)
  {
    if (!stack.isNull())
      for (kvnOdEdCommand* command : kvnTerrainCommandsRemoved(*m_commands))
        stack->removeCmd(command->groupName(), command->globalName());
    m_commands.reset();
  }

  if (OdPropServices* services = getPropServices())
  {
    for (const kvnTerrainSourceRow& row : kvnTerrainSourceTable())
      services->unregisterSourceFactory(OdString(row.className), row.factory);
    uninitAlignedDimensionPropertiesProvider();
    uninitRotatedDimensionPropertiesProvider();
  }

  for (const OdChar* name : kPrerequisitesReleased)
  {
    OdRxModulePtr module = odrxDynamicLinker()->loadModule(name, false);
    if (!module.isNull())
      module->release();
  }

  g_siteKinds.reset();
  // Children before parents.
  const auto& classes = kvnTerrainClassTable();
  for (auto row = classes.rbegin(); row != classes.rend(); ++row)
    if (row->registeredHere)
      row->rxUninit();

  if (IkvnServices* app = IkvnServices::instance())
    app->unregisterService(QString::fromLatin1(serviceId()), &m_carrier);
  // The carrier's hold took no lock; its release must not drop one.
  addRef();
  m_carrier.setObject(OdRxObjectPtr(), {});
}

OdDbEntityPtr kvnTerrainModeller::createXSpline(OdEdCommandContext* pCmdCtx,
                                                kvnOdDbSplineStaticEx::ToolBarInsertMode& mode, bool a, bool b,
                                                kvnOdDbSplineStaticEx::PointTangentsMode tangents, bool c, bool d,
                                                bool e, bool f,
                                                kvnOdDbSplineStaticEx::CreateSplineFirstPointAction* firstPointAction,
                                                IkvnSplineVertexInterface* vertexInterface)
{
  return kvnCreateXSpline(pCmdCtx, mode, a, b, tangents, c, d, e, f, firstPointAction, vertexInterface);
}

OdDbEntityPtr kvnTerrainModeller::createClosedXSpline(OdEdCommandContext* pCmdCtx, bool flag)
{
  return kvnCreateClosedXSpline(pCmdCtx, flag);
}

bool kvnTerrainModeller::isSplineAutoIntersecting(OdSmartPtr<OdDbSpline> spline, double tolerance)
{
  return kvnOCTools::ocIsCurveAutoIntersecting(spline.get(), tolerance);
}

bool kvnTerrainModeller::isSplineAutoIntersecting(int degree, bool rational, bool, bool,
                                                  const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                                                  const OdGeDoubleArray& weights, double controlPointTolerance,
                                                  double)
{
  return kvnOCTools::ocIsCurveAutoIntersecting(degree, rational, controlPoints, knots, weights, controlPointTolerance);
}

void kvnTerrainModeller::getSplinePlaneIntersectionsOC(const OdGePlane& plane, const OdGeNurbCurve3d* curve,
                                                       OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
                                                       OdGePoint3d& from)
{
  kvnOCTools::ocCurvePlaneIntersection(plane, curve, points, params, sort, from);
}

void kvnTerrainModeller::getSplinePlaneIntersectionsOC(const OdGePlane& plane, const OdDbSpline* spline,
                                                       OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
                                                       OdGePoint3d& from)
{
  kvnOCTools::ocCurvePlaneIntersection(plane, spline, points, params, sort, from);
}

void kvnTerrainModeller::getSplinePlaneIntersectionsOC(const OdGePoint3d& planeOrigin,
                                                       const OdGeVector3d& planeNormal, int degree, bool rational,
                                                       const OdGePoint3dArray& controlPoints,
                                                       const OdGeKnotVector& knots, const OdGeDoubleArray& weights,
                                                       OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
                                                       OdGePoint3d& from)
{
  kvnOCTools::ocCurvePlaneIntersection(planeOrigin, planeNormal, degree, rational, controlPoints, knots.getArray(),
                                       weights, points, params, sort, from);
}

void kvnTerrainModeller::assureDbAppInitialized(OdDbDatabasePtr pDb, const wchar_t* appName)
{
  kvnDbCoreModule::assureDbAppInitialized(pDb, OdString(appName ? appName : L""));
}
