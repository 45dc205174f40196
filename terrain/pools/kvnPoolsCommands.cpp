#include "kvnPoolsCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCurveCheck.h"

#include "IkvnGraphics.h"
#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXSpline.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdError.h"
#include "OdGsView.h"

#include <QTimer>

namespace {

void storeChoices(OdDbDatabase* pDb, const std::shared_ptr<kvnMaterialUICollector>& materials)
{
  kvnSwimPoolCommand::State& s = kvnSwimPoolCommand::state();
  s.params.saveToSettings(pDb);
  if (materials && materials->hasMaterialManager())
    materials->materialManager()->saveMaterialsToIni();
  std::unique_ptr<QSettings> local;
  kvnCommandSettings(local).setValue(kvnDbSwimPool::getIniSectionName() + QStringLiteral("/InsertMode"), s.InsertMode);
}

} // namespace

void kvnPoolDeckCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

// ---- Swimpool

kvnSwinPoolSplineEditInterface::kvnSwinPoolSplineEditInterface(OdDbDatabase* pDb)
  : kvnFirstPointElevationInterface(pDb, &kvnSwimPoolCommand::state().params.Elevation)
{
}

kvnSwimPoolCommand::State& kvnSwimPoolCommand::state()
{
  static State s;
  return s;
}

bool kvnSwimPoolCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  state().params.getPropertyValues(pDb, root, false);
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, false);
  return true;
}

bool kvnSwimPoolCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return false;
  if (state().params.setPropertyValue(pDb, path, value))
    return true;
  int code = int(action);
  if (!kvnSetCommandMaterialProperty(m_pMaterialCollector, pDb, path, value, code))
    return false;
  action = Action_t(code);
  return true;
}

bool kvnSwimPoolCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  OdStringArray list;
  if (!SSwimPoolParameters::getPropertyPossibleValues(path, list))
    return false;
  values.append(list);
  return true;
}

void kvnSwimPoolCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = getDatabase();
  if (pDb.isNull())
    return;
  if (state().buildPending)
    secondPhase(pDb);
  else
    firstPhase(pCmdCtx, pDb);
}

void kvnSwimPoolCommand::firstPhase(OdEdCommandContext* pCmdCtx, OdDbDatabase* pDb)
{
  State& s = state();
  s.params.loadFromSettings(pDb);
  {
    std::unique_ptr<QSettings> local;
    s.InsertMode = kvnCommandSettings(local)
                     .value(kvnDbSwimPool::getIniSectionName() + QStringLiteral("/InsertMode"), s.InsertMode)
                     .toInt();
  }
  kvnDbXSplinePtr spline = kvnDbXSpline::createObject();
  spline->setDatabaseDefaults(pDb);
  if (!m_pMaterialCollector || m_pMaterialCollectorDb != pDb || !m_pMaterialCollector->hasMaterialManager())
  {
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
    m_pMaterialCollector->setMaterialManager(kvnDbSwimPool::createMaterialManager(pDb), OdDbObjectId());
    m_pMaterialCollectorDb = pDb;
  }
  kvnSwinPoolSplineEditInterface edit(pDb);
  auto mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(s.InsertMode);
  int kind = 0;
  OdDbObjectId picked;
  const bool chosen = kvnCommandUtilities::getSplineEx(pCmdCtx, spline, mode, true, false, kvnOdDbSplineStaticEx::Sharp,
                                                       true, false, kind, picked, &edit);
  s.InsertMode = int(mode);
  // Cancelled: nothing is stored, nothing repeats.
  if (!chosen)
    return;
  IkvnConsole* console = getConsole();
  if (kind == 2 && picked.isValid())
  {
    s.storedEntity = picked;
    s.buildPending = true;
    s.shapeMode = false;
  }
  else if (kind == 1)
  {
    s.storedEntity = console ? console->newestEntity(pDb) : OdDbObjectId();
    s.shapeMode = true;
    s.buildPending = true;
  }
  else if (spline->isClosed() && spline->numControlPoints() > 2)
  {
    if (!createFromCurve(pDb, OdDbCurvePtr(spline.get())) && !spline->objectId().isNull() && !spline->isErased())
      spline->erase(true);
  }
  storeChoices(pDb, m_pMaterialCollector);
  if (s.buildPending && console)
  {
    if (s.shapeMode)
    {
      // The shape is drawn after this run; the second run follows it.
      QTimer::singleShot(0, [pDb]() {
        if (IkvnConsole* c = getConsole())
        {
          c->runMacro(QStringLiteral("Shape2d"), false, pDb);
          c->runMacro(QStringLiteral("swimpool"), false, pDb);
        }
      });
    }
    else
      console->runMacro(QStringLiteral("swimpool"), false, pDb);
    return;
  }
  if (!s.buildPending && s.InsertMode == int(kvnOdDbSplineStaticEx::InsertMulti) && console)
    console->runMacro(QStringLiteral("SwimPool"), false, pDb);
}

void kvnSwimPoolCommand::secondPhase(OdDbDatabase* pDb)
{
  State& s = state();
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  if (app)
    app->suspendRenderSessions();
  OdString token;
  kvnDbBorder::suspendReactor(pDb, OD_T("kvnSwimPoolCommand::executeCommand"), token);
  s.buildPending = false;
  try
  {
    OdDbObjectId source;
    if (s.shapeMode)
    {
      IkvnConsole* console = getConsole();
      const OdDbObjectId last = console ? console->newestEntity(pDb) : OdDbObjectId();
      if (last.isValid() && last != s.storedEntity)
        source = last;
    }
    else
      source = s.storedEntity;
    if (source.isValid() && !source.isErased())
    {
      OdDbCurvePtr curve = OdDbCurve::cast(source.openObject(OdDb::kForWrite));
      if (!curve.isNull())
        createFromCurve(pDb, curve);
    }
  }
  catch (const OdError&)
  {
    // A stored entity that cannot give an outline makes no pool.
  }
  if (app)
    app->resumeRenderSessions();
  kvnDbBorder::resumeReactor(pDb, token, false);
  if (s.InsertMode == int(kvnOdDbSplineStaticEx::InsertMulti))
    if (IkvnConsole* console = getConsole())
      console->queueCommand(QStringLiteral("SwimPool"), false, pDb, 0);
}

bool kvnSwimPoolCommand::createFromCurve(OdDbDatabase* pDb, OdSmartPtr<OdDbCurve> curve)
{
  if (curve.isNull() || kvnRefuseSiteCurve(nullptr, curve.get(), true, pDb))
    return false;
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  pool->setDatabaseDefaults(pDb);
  if (curve->objectId().isValid() && !curve->isWriteEnabled())
    curve->upgradeOpen();
  pool->resetUnitTransform(pDb);
  kvnCommandUtilities::addToDataBase(pDb, pool);
  pool->setCurve(curve);
  if (m_pMaterialCollector)
    pool->setMaterialManager(m_pMaterialCollector->materialManager());
  pool->setParameters(state().params);
  pool->setLayer(curve->layer(), true);
  pool->setColor(curve->color(), true);
  pool->setLinetype(curve->linetypeId(), true);
  pool->setLineWeight(curve->lineWeight(), true);
  if (!curve->objectId().isValid())
    return true;
  if (IkvnViewSystem* views = getViewSystem())
    if (IkvnView* view = views->viewOf(pDb))
      if (OdGsView* gs = view->graphicsView())
        gs->erase(curve.get());
  if (IkvnConsole* console = getConsole())
  {
    console->clearSelection(pDb);
    console->refreshDisplay(pDb);
  }
  curve->erase(true);
  return true;
}

void kvnAddPoolsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnPoolDeckCommand>(kvnSiteCommandSet::kBuiltOnly);
  commands.add<kvnSwimPoolCommand>();
  commands.add<kvnSwimPoolHopperCommand>();
  commands.add<kvnSwimPoolEdgeCommand>();
}
