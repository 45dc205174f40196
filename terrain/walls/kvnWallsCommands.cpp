/*
 * Runs the command that draws garden walls and keeps its parameters between runs. A run loads the
 * settings into the shared record, then lets the user draw; meanwhile the tool panel and the first
 * placed point may change that record. An accepted wall enters the drawing and takes the materials
 * and the record as it then stands, and the values are saved for the next run. The load must
 * therefore come before the drawing, and the save after it.
 */
#include "kvnWallsCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSplineObjectCommand.h"

#include "IkvnConsole.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteStoredFields.h"
#include "kvnWallParamsPage.h"

#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "IkvnDrawingUnits.h"

#include <QSettings>

namespace {

QString key(const char* suffix) { return kvnDbWall::getIniSectionName() + QLatin1String(suffix); }

// The run's changes to the drawing form one undo group of their own.
class RunBracket
{
public:
  explicit RunBracket(OdDbDatabase* db) : m_db(db)
  {
    if (m_db)
      m_db->startUndoRecord();
  }
  ~RunBracket()
  {
  }

private:
  OdDbDatabase* m_db;
};

} // namespace

void setDefaultWallParams(SWallParameters& p, OdDbDatabasePtr db)
{
  kvnSetParameterDefaults(db.get(), p, kvnWallParameters());
  p.buildMode = WALL_CURVED;
  p.pointHeights.clear();
}

void validateWallParams(SWallParameters& p, OdDbDatabasePtr db)
{
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.elevation, -1000.0, 1000.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.wallWidth, 0.05, 10.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.wallHeight, 0.05, 100.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.wallTopHeight, 0.05, 0.5);
  kvnFieldEntityUnitTransform::ValidateDistance(db, p.wallTopOverhang, 0.0, 0.5);
}

// A stored text that does not read counts as 0, then clamped.
void loadWallParamsFromSettings(SWallParameters& p, OdDbDatabasePtr db)
{
  // Defaults come first, so that a key the settings lack keeps a usable value.
  setDefaultWallParams(p, db);
  std::unique_ptr<QSettings> local;
  QSettings& settings = kvnCommandSettings(local);
  kvnReadParameterSettings(settings, kvnDbWall::getIniSectionName(), p, kvnWallParameters(),
                           kvnUnreadStored::readsAsZero);
  p.buildMode = WALL_BUILD_MODE(settings.value(key("/wallBuildMode"), int(p.buildMode)).toInt());
  // With no stored unit the drawing's own is assumed, which makes the conversion change nothing.
  // The bounds are applied last because they hold for lengths already in the drawing's units.
  const int stored = settings.value(key("/DisplaysUnit"), int(kvnDrawingUnit(db))).toInt();
  kvnFieldEntityUnitTransform units;
  units.initConvertFromStored(db, stored);
  convertWallParamsUnits(p, units);
  validateWallParams(p, db);
}

void saveWallParamsToSettings(const SWallParameters& p, OdDbDatabasePtr db)
{
  kvnSaveParameters(db.get(), kvnDbWall::getIniSectionName(), p, kvnWallParameters());
  std::unique_ptr<QSettings> local;
  // The rows do not cover the build mode, so it is written apart, under the key the load reads.
  kvnCommandSettings(local).setValue(key("/wallBuildMode"), int(p.buildMode));
}

SWallParameters& kvnBuildWallCommand::commandParameters()
{
  // Zeros until a run loads the settings into it; the panel and the drawing work on this one
  // record.
  static SWallParameters parameters{ WALL_BUILD_MODE(0), 0.0, 0.0, 0.0, 0.0, 0.0, 0, false, {} };
  return parameters;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& kvnBuildWallCommand::insertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

void kvnWallSplineEditInterface::newPoint(const OdGePoint3d& point)
{
  // The flag falls only after the border has been asked, so a point placed while the drawing has
  // no border leaves the next point to try again.
  if (!m_firstPoint || !m_pDb)
    return;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(m_pDb);
  if (borderId.isNull())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject().get());
  if (border.isNull())
    return;
  border->getElevation(point.x, point.y, kvnBuildWallCommand::commandParameters().elevation, true);
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanel();
  m_firstPoint = false;
}

void kvnBuildWallCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return;
  RunBracket bracket(db.get());
  SWallParameters& params = commandParameters();
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = insertMode();
  loadWallParamsFromSettings(params, db);
  kvnLoadInsertMode(kvnDbWall::getIniSectionName(), mode);
  kvnDbWallPtr wall = kvnNewSiteEntity<kvnDbWall>(db, nullptr);
  // Rebuilding stays off while the spline is being drawn and comes back on in the second callback,
  // before the wall is added.
  wall->disableRebuild();
  kvnKeepMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, db, &kvnDbWall::createMaterialManager);
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  kvnPlaceSplineObjects(
    pCmdCtx, db, wall, mode,
    [&](kvnDbWallPtr& drawn) {
      // Made anew at each call, so the first-point flag starts set for the next wall too.
      kvnWallSplineEditInterface vertices(db.get());
      kvnDbXSplinePtr spline(drawn.get());
      return kvnCommandUtilities::getSpline(pCmdCtx, spline, mode, false, false,
                                            kvnOdDbSplineStaticEx::PointTangentsMode(0), nullptr, &vertices);
    },
    [&](kvnDbWallPtr& drawn) {
      drawn->enabledRebuild();
      // Adding comes before objectId() is used: the update list needs the id the database gives.
      kvnCommandUtilities::addToDataBase(db, drawn);
      // Its length on the terrain is rebuilt where the ground changes.
      kvnDbBorder::StaticAddToUpdateList(db, drawn->objectId());
      drawn->setMaterialManager(materials);
      drawn->setParams(params, true);
      materials->saveMaterialsToIni();
      saveWallParamsToSettings(params, db);
      kvnSaveInsertMode(kvnDbWall::getIniSectionName(), mode);
    });
}

bool kvnBuildWallCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  // A false also stands for a length that does not read; the path is then offered to the materials
  // as well.
  if (setWallParamsProperty(commandParameters(), db, path, value))
    return true;
  return kvnSetCommandMaterialProperty(m_pMaterialCollector, db, path, value, action);
}

bool kvnBuildWallCommand::getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray&) const
{
  return getWallParamsPossibleValues(path, values);
}

bool kvnBuildWallCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabasePtr db = getDatabase();
  if (db.isNull())
    return false;
  writeWallParamsPage(commandParameters(), root);
  // Until a run has set up the collector, the page shows the wall parameters alone.
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  return true;
}

void kvnAddWallsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnBuildWallCommand>();
}
