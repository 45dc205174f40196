#include "kvnFencesCommands.h"
#include "kvnSiteCommandRun.h"
#include "kvnSiteCurveCheck.h"

#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbFence.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnTerrainCommandSupport.h"

#include "IkvnApplication.h"

#include "OdDbDatabase.h"

#include <QSettings>

#include <memory>

namespace {

} // namespace

SFenceParameters& kvnFenceCommand::panelParameters()
{
  static SFenceParameters parameters;
  return parameters;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& kvnFenceCommand::insertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

void kvnFenceCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  // A drawing gets its own material slots; the same drawing keeps the ones chosen.
  if (!m_pMaterialCollector || m_pMaterialCollectorDb != db.get() || !m_pMaterialCollector->hasMaterialManager())
  {
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
    m_pMaterialCollector->setMaterialManager(kvnDbFence::createMaterialManager(db), OdDbObjectId());
    m_pMaterialCollectorDb = db.get();
  }
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  SFenceParameters& panel = panelParameters();
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = insertMode();
  panel.loadFromSettings(db);
  kvnLoadInsertMode(kvnDbFence::getIniSectionName(), mode);
  kvnDbFencePtr fence = kvnNewSiteEntity<kvnDbFence>(db, nullptr);
  for (;;)
  {
    kvnDbXSplinePtr spline(fence.get());
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, true, kvnOdDbSplineStaticEx::Sharp))
    {
      kvnEraseUnfinishedEntity(*fence);
      return;
    }
    if (kvnDropRefusedSiteCurve(pCmdCtx, fence.get(), false, db))
      return;
    kvnCommandUtilities::addToDataBase(db, fence);
    fence->setMaterialManager(materials);
    fence->setParams(panel, true);
    kvnDbBorder::StaticAddToUpdateList(db, fence->objectId());
    panel.saveToSettings(db);
    materials->saveMaterialsToIni();
    kvnSaveInsertMode(kvnDbFence::getIniSectionName(), mode);
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    kvnDbFencePtr next = kvnNewSiteEntity<kvnDbFence>(db, fence.get());
    fence->downgradeOpen();
    fence = next;
  }
}

bool kvnFenceCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  return panelParameters().getPropertyValues(db, root);
}

bool kvnFenceCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t&)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  return panelParameters().setPropertyValue(db, path, value);
}

bool kvnFenceCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  return SFenceParameters::getPropertyPossibleValues(path, values);
}
