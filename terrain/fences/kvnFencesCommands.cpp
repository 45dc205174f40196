/*
 * Draws fences along splines the user picks and answers the property panel that goes with the
 * command. The panel and the run share the same static parameters and insert mode, so a value
 * typed in the panel is the one the next placed fence receives. A run loads the saved settings,
 * then hands two callbacks to the placing loop: one fills the spline, the other finishes the
 * fence. Settings are written back only in the second, once a fence has been added.
 */
#include "kvnFencesCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSplineObjectCommand.h"

#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbFence.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnTerrainCommandSupport.h"

#include "OdDbDatabase.h"

#include <QSettings>

#include <memory>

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
  // The collector is a member and outlives the run, so a material slot typed in one run is still
  // offered by the next on the same drawing.
  kvnKeepMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, db, &kvnDbFence::createMaterialManager);
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  SFenceParameters& panel = panelParameters();
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = insertMode();
  panel.loadFromSettings(db);
  kvnLoadInsertMode(kvnDbFence::getIniSectionName(), mode);
  kvnDbFencePtr fence = kvnNewSiteEntity<kvnDbFence>(db, nullptr);
  kvnPlaceSplineObjects(
    pCmdCtx, db, fence, mode,
    [&](kvnDbFencePtr& drawn) {
      kvnDbXSplinePtr spline(drawn.get());
      return kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, true, kvnOdDbSplineStaticEx::Sharp);
    },
    [&](kvnDbFencePtr& drawn) {
      // The fence goes into the database first, because its object id is null until then and the
      // border's list files it by that id. The materials are set before the parameters, whose
      // second argument asks for the build.
      kvnCommandUtilities::addToDataBase(db, drawn);
      drawn->setMaterialManager(materials);
      drawn->setParams(panel, true);
      kvnDbBorder::StaticAddToUpdateList(db, drawn->objectId());
      panel.saveToSettings(db);
      materials->saveMaterialsToIni();
      kvnSaveInsertMode(kvnDbFence::getIniSectionName(), mode);
    });
}

bool kvnFenceCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  if (!panelParameters().getPropertyValues(db, root))
    return false;
  // The run's material slots follow the page.
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  return true;
}

bool kvnFenceCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  // The fence parameters see the path first; only a path they do not take goes on to the material
  // slots.
  if (panelParameters().setPropertyValue(db, path, value))
    return true;
  return kvnSetCommandMaterialProperty(m_pMaterialCollector, db, path, value, action);
}

bool kvnFenceCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  return SFenceParameters::getPropertyPossibleValues(path, values);
}

void kvnAddFencesCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnFenceCommand>();
  commands.add<kvnFenceGateCommand>();
}
