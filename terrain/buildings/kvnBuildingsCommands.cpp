/*
 * Runs the interactive command that draws building outlines and makes each one a database entity,
 * and serves the tool panel for it. Settings are read into the static record s_params; the panel
 * and the first picked point change that record during drawing, and the finished building receives
 * it before it is saved again. The static insert mode decides whether the loop ends after one
 * building or goes on with another, which takes its colour, layer and line properties from the one
 * before.
 */
#include "kvnBuildingsCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCurveCheck.h"

#include "kvnBuildingParamsPage.h"

#include "IkvnDrawingUnits.h"
#include "IkvnConsole.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbBuilding.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnSiteParameterTable.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "IkvnAppSettings.h"

#include <QSettings>

// Filled once with the defaults for a null database, so the panel has values before the first run;
// executeCommand then loads the settings over them.
SBuildingParameters kvnBuildBuildingCommand::s_params = [] {
  SBuildingParameters p;
  p.setDefaults(OdDbDatabasePtr());
  return p;
}();
kvnOdDbSplineStaticEx::ToolBarInsertMode kvnBuildBuildingCommand::s_insertMode = kvnOdDbSplineStaticEx::InsertSingle;

namespace {

QString key(const char* suffix) { return kvnDbBuilding::getIniSectionName() + QString::fromLatin1(suffix); }

// Null when the application has no settings service. The callers then work with defaults and save
// nothing.
QSettings* settingsOf()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? &app->settings() : nullptr;
}

} // namespace

void kvnBuildBuildingCommand::saveBuildingParamsToSettings(const SBuildingParameters& params, OdDbDatabase* pDb)
{
  QSettings* settings = settingsOf();
  if (!settings)
    return;
  kvnWriteParameterSettings(*settings, kvnDbBuilding::getIniSectionName(), params, kvnBuildingParameters());
  settings->setValue(key("/RoofType"), int(params.RoofType));
  settings->setValue(key("/WallType"), int(params.WallType));
  // The unit is saved beside the lengths, because the numbers alone do not tell which unit they
  // are in; the load compares it with the unit of its own drawing.
  settings->setValue(key("/DisplaysUnit"), int(kvnDrawingUnit(pDb)));
}

void kvnBuildBuildingCommand::loadBuildingParamsFromSettings(SBuildingParameters& params, OdDbDatabase* pDb)
{
  // Defaults go in first, so the record is filled even without a settings service, and the two
  // types below have a value to fall back on.
  params.setDefaults(pDb);
  QSettings* settings = settingsOf();
  if (!settings)
    return;
  kvnReadParameterSettings(*settings, kvnDbBuilding::getIniSectionName(), params, kvnBuildingParameters());
  const int roof = settings->value(key("/RoofType"), int(params.RoofType)).toInt();
  // A stored number is never cast straight to the enumeration: an unknown one becomes Pitches here
  // and WALL_TYPE_WALL below.
  params.RoofType = roof == Plane ? Plane : Pitches;
  const int walls = settings->value(key("/WallType"), int(params.WallType)).toInt();
  params.WallType = walls == WALL_TYPE_NONE ? WALL_TYPE_NONE : (walls == WALL_TYPE_PILLAR ? WALL_TYPE_PILLAR : WALL_TYPE_WALL);
  // Lengths saved in another unit are converted into this drawing's, then held within their bounds.
  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  // A missing key counts as the drawing's own unit, so nothing is converted.
  const int saved = settings->value(key("/DisplaysUnit"), int(kvnDrawingUnit(pDb))).toInt();
  if (app && saved != int(kvnDrawingUnit(pDb)))
  {
    kvnFieldEntityUnitTransform convert;
    convert.initConvertFromStored(pDb, saved);
    params.convertUnits(convert);
  }
  params.validate(pDb);
}

void kvnBuildingSplineEditInterface::newPoint(const OdGePoint3d& point)
{
  // The flag is cleared only at the end, so when there is no border yet, the next point tries
  // again.
  if (!m_firstPoint || !m_pDb)
    return;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(m_pDb);
  if (borderId.isNull())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
  if (border.isNull())
    return;
  // If the border gives no height, the elevation stays as it was. The first point is used up in
  // both cases.
  double z = kvnBuildBuildingCommand::s_params.Elevation;
  if (border->getElevation(point.x, point.y, z, true))
    kvnBuildBuildingCommand::s_params.Elevation = z;
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
  m_firstPoint = false;
}

void kvnBuildBuildingCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (pDb.isNull())
    return;
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, pDb.get());
  loadBuildingParamsFromSettings(s_params, pDb.get());
  if (QSettings* settings = settingsOf())
    s_insertMode = settings->value(key("/InsertMode"), int(s_insertMode)).toInt() == kvnOdDbSplineStaticEx::InsertMulti
                     ? kvnOdDbSplineStaticEx::InsertMulti
                     : kvnOdDbSplineStaticEx::InsertSingle;
  // An existing manager is kept together with its choices. The pointer is taken once before the
  // loop, so all buildings of this run share it.
  if (!m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->setMaterialManager(kvnDbBuilding::createMaterialManager(pDb.get()), OdDbObjectId());
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  kvnDbBuildingPtr previous;
  for (;;)
  {
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    building->setDatabaseDefaults(pDb.get());
    building->resetUnits(pDb.get());
    if (previous.isNull())
      building->disableRebuild();
    else
    {
      building->setColor(previous->color(), true);
      building->setLayer(previous->layerId(), true, false);
      building->setLinetype(previous->linetypeId(), true);
      building->setLineWeight(previous->lineWeight(), true);
      // From here on the previous building is only a source of properties, so its write access is
      // given back.
      if (previous->isWriteEnabled())
        previous->downgradeOpen();
    }
    if (IkvnConsole* console = getConsole())
      console->refreshToolPanels();
    kvnBuildingSplineEditInterface edit(pDb.get());
    // The building is itself the spline being drawn, so its points need no copying afterwards.
    OdSmartPtr<kvnDbXSpline> spline(building.get());
    // A cancelled outline never reached the drawing: it is released with its pointer.
    if (!kvnCommandUtilities::getSpline(pCmdCtx, spline, s_insertMode, true, false,
                                        kvnOdDbSplineStaticEx::PointTangentsMode(0), nullptr, &edit))
    {
      // Covers a building that already has an id. Cancelling also ends the command in multi mode,
      // and panel values changed since the last finished building are not saved.
      if (!building->objectId().isNull() && !building->isErased())
      {
        building->upgradeOpen();
        building->erase(true);
      }
      return;
    }
    if (kvnDropRefusedSiteCurve(pCmdCtx, building.get(), true, pDb.get()))
      return;
    building->enableRebuild();
    // The outline is turned before setParams builds the body, so the build sees the final
    // direction.
    if (!kvnOCTools::isSplineClockWise(building.get()))
      building->reverseCurve();
    kvnCommandUtilities::addToDataBase(pDb, building);
    if (materials)
      building->setMaterialManager(materials);
    // The second argument starts the build, so the database, the direction and the materials have
    // to be in place by now. The call also moves the control points to the elevation of s_params.
    building->setParams(s_params, true);
    // Saved after each building, so a later cancel in multi mode keeps the values of the last
    // finished one.
    saveBuildingParamsToSettings(s_params, pDb.get());
    if (materials)
      materials->saveMaterialsToIni();
    if (QSettings* settings = settingsOf())
      settings->setValue(key("/InsertMode"), int(s_insertMode));
    if (s_insertMode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    previous = building;
  }
}

bool kvnBuildBuildingCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  bool changed = false;
  // No entity is passed, so a roof height edit changes only the shared record, and the next
  // building gets it through setParams. Keys that are not parameters go on to the materials.
  if (setBuildingParamsProperty(s_params, db, path, value, changed, nullptr))
  {
    // Handled, changed or not.
    action = Action_t(12);
    return true;
  }
  return kvnSetCommandMaterialProperty(m_pMaterialCollector, db, path, value, action);
}

bool kvnBuildBuildingCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values,
                                                        OdStringArray&) const
{
  return getBuildingParamsPossibleValues(path, values, nullptr);
}

bool kvnBuildBuildingCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  writeBuildingParamsPage(s_params, db, root, nullptr);
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, false);
  return true;
}

void kvnAddBuildingsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnBuildBuildingCommand>();
}
