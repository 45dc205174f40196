#include "kvnSiteObjectsCommands.h"

#include "IkvnApplication.h"
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbCurb.h"
#include "kvnOCMaterialManager.h"

#include <QSettings>

namespace {

// What every curb run shares: the parameters of the next curb and the insert mode.
SCurbParameters& curbCommandParameters()
{
  static SCurbParameters parameters;
  return parameters;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& curbInsertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

QString curbInsertModeKey() { return kvnDbCurb::getIniSectionName() + QStringLiteral("/InsertMode"); }

kvnDbCurbPtr newCurb(OdDbDatabase* db, const kvnDbCurb* traitsFrom)
{
  kvnDbCurbPtr curb = kvnDbCurb::createObject();
  curb->setDatabaseDefaults(db);
  curb->resetUnits(db);
  if (traitsFrom)
  {
    curb->setColor(traitsFrom->color(), true);
    curb->setLayer(traitsFrom->layerId(), true);
    curb->setLinetype(traitsFrom->linetypeId(), true);
    curb->setLineWeight(traitsFrom->lineWeight(), true);
  }
  return curb;
}

} // namespace

void kvnBuildCurbCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  SCurbParameters& panel = curbCommandParameters();
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = curbInsertMode();
  panel.loadFromIni(db);
  IkvnApplication* app = IkvnApplication::instance();
  if (app)
    mode = kvnOdDbSplineStaticEx::ToolBarInsertMode(app->settings().value(curbInsertModeKey(), int(mode)).toInt());
  // A fresh material choice every run, let go however the run ends.
  m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
  m_pMaterialCollector->setMaterialManager(kvnDbCurb::createMaterialManager(db), OdDbObjectId());
  m_pMaterialCollectorDb = db.get();
  struct Release
  {
    kvnBuildCurbCommand* command;
    ~Release()
    {
      command->m_pMaterialCollector.reset();
      command->m_pMaterialCollectorDb = nullptr;
    }
  } release{this};
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  kvnDbCurbPtr curb = newCurb(db, nullptr);
  curb->disableRebuild();
  for (;;)
  {
    kvnBaseSplineEditInterface vertices;
    kvnDbXSplinePtr spline(curb.get());
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, false, kvnOdDbSplineStaticEx::Sharp, nullptr,
                                        &vertices))
    {
      // The curb being drawn goes; those finished before stay.
      if (curb->objectId().isValid() && !curb->isErased())
      {
        if (!curb->isWriteEnabled())
          curb->upgradeOpen();
        curb->erase(true);
      }
      return;
    }
    curb->enabledRebuild();
    kvnCommandUtilities::addToDataBase(db, curb);
    curb->setMaterialManager(materials);
    curb->setParams(panel, true);
    kvnDbBorder::StaticAddToUpdateList(db, curb->objectId());
    materials->saveMaterialsToIni();
    panel.saveToIni(db);
    if (app)
      app->settings().setValue(curbInsertModeKey(), int(mode));
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    kvnDbCurbPtr next = newCurb(db, curb.get());
    if (curb->isWriteEnabled())
      curb->downgradeOpen();
    curb = next;
  }
}

bool kvnBuildCurbCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  curbCommandParameters().writeProperties(db, root, true);
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  return true;
}

bool kvnBuildCurbCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  bool changed = false;
  if (curbCommandParameters().setProperty(db, path, value, changed))
    return true;
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
  {
    int slot = -1;
    const bool done = m_pMaterialCollector->setMaterialTabProperty(db, path, value, slot);
    if (done)
      action = Action_t(12);
    return done;
  }
  return false;
}

bool kvnBuildCurbCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                    OdStringArray&) const
{
  if (SCurbParameters::possibleValues(path, values))
    return true;
  return false;
}

void kvnBuildHedgeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnDbWaterFallCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}

void kvnMazeCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, getDatabase().get());
  kvnReportCommandNotAvailable(pCmdCtx, globalName());
}
