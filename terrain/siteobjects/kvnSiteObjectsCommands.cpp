/*
 * Runs the waterfall command and keeps the values that the hedge and waterfall panels edit.
 * executeCommand loads the stored settings and then loops: acquireWaterFallPoints asks for two
 * points, the entity joins the drawing and takes materials and values, and the settings are saved.
 * The panel methods work on the same static parameters as the loop, so an edit made during the
 * prompts still reaches the waterfall being drawn. The curb and hedge commands are instantiated
 * here from their template, and the last function registers them along with the waterfall and maze
 * commands.
 */
#include "kvnSiteObjectsCommands.h"

#include "kvnSiteCommandSet.h"
#include "kvnSiteCurveCheck.h"
#include "kvnSiteCommandRun.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "IkvnConsole.h"
#include "kvnBaseSplineEditInterface.h"
#include "kvnCommandUtilities.h"
#include "kvnDbBorder.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbWaterFall.h"
#include "kvnFieldEntityUnitTransform.h"
#include "OdGeVector2d.h"
#include "kvnToolBarCommandManager.h"
#include "kvnOCMaterialManager.h"

#include <QSettings>

template <>
SHedgeParameters& kvnSplineObjectParameters<SHedgeParameters>()
{
  // The lambda runs once, at the first call. Later calls return the same object with the values
  // left in it, so the zeros are only the starting state.
  static SHedgeParameters parameters = [] {
    SHedgeParameters p;
    p.width = p.height = p.cornerParam = p.cornerMaxWidth = 0.0;
    p.cornerType = p.side = 0;
    return p;
  }();
  return parameters;
}

// The header declares these two instantiations extern, so their code is generated here; without
// these lines, code that uses them would fail to link.
template class kvnSplineObjectCommand<kvnDbCurb, SCurbParameters, kvnBaseSplineEditInterface,
                                      &kvnDbBorder::StaticAddToUpdateList>;
template class kvnSplineObjectCommand<kvnDbHedge, SHedgeParameters, kvnBaseSplineEditInterface,
                                      &kvnDbBorder::StaticAddToUpdateList>;

namespace {

// What every waterfall run shares: the values of the next waterfall and the insert mode.
waterfallParams& waterfallCommandParameters()
{
  static waterfallParams parameters;
  return parameters;
}

kvnOdDbSplineStaticEx::ToolBarInsertMode& waterfallInsertMode()
{
  static kvnOdDbSplineStaticEx::ToolBarInsertMode mode = kvnOdDbSplineStaticEx::InsertSingle;
  return mode;
}

void refreshPanels()
{
  if (IkvnConsole* console = getConsole())
    console->refreshToolPanels();
}

// The two points of one waterfall: the first at the terrain's height (which
// the panel's elevation takes), the last at the first's. False on a cancel.
bool acquireWaterFallPoints(OdEdCommandContext* pCmdCtx, OdDbDatabase* db, kvnDbWaterFall* fall)
{
  waterfallParams& panel = waterfallCommandParameters();
  refreshPanels();
  // Made only for a context that is an OdDbCommandContext, and destroyed on every way out of this
  // function, so each waterfall of a multi insert gets a new one.
  std::unique_ptr<kvnToolBarCommandManager> toolbar;
  if (dynamic_cast<OdDbCommandContext*>(pCmdCtx))
    toolbar.reset(new kvnToolBarCommandManager(pCmdCtx, fall, waterfallInsertMode(), false));
  OdEdUserIO* io = pCmdCtx->userIO();
  OdGePoint3d first, last;
  // Only a cancel becomes false; another error from the point input passes on to the caller.
  try
  {
    first = io->getPoint(OdString::fromQString(QObject::tr("Get First Point:")), 0);
  }
  catch (const OdEdCancel&)
  {
    return false;
  }
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(db);
  kvnDbBorderPtr border;
  if (borderId.isValid() && !borderId.isErased())
    border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
  if (!border.isNull())
  {
    // The panel's elevation changes only when the terrain gives a height at the point. Otherwise
    // the point takes the value already there: with 12.5 on the panel, first.z becomes 12.5.
    double z = panel.elevation;
    if (border->getElevation(first.x, first.y, z, true))
      panel.elevation = z;
    first.z = panel.elevation;
    // Lets go of the border before the next prompt, so this function does not hold it open for
    // reading while the user picks the last point.
    border = nullptr;
    refreshPanels();
  }
  try
  {
    last = io->getPoint(OdString::fromQString(QObject::tr("Get Last Point:")), 4);
  }
  catch (const OdEdCancel&)
  {
    return false;
  }
  // With both heights equal, the plan distance tested below is the whole distance between the
  // points.
  last.z = first.z;
  // Points no waterfall can be built of are refused before anything is made.
  OdString fault = kvnSitePointsFault({first, last}, false, db);
  if (fault.isEmpty() && OdGeVector2d(last.x - first.x, last.y - first.y).length() <=
                           kvnFieldEntityUnitTransform::getDefaultDistance(db, 1e-6))
    fault = OdString::fromQString(QObject::tr("The first and last points lie on one another; nothing was created."));
  if (!fault.isEmpty())
  {
    io->putString(fault);
    return false;
  }
  OdGePoint3dArray points;
  points.push_back(first);
  points.push_back(last);
  // The points are set while the entity is still outside the drawing; executeCommand adds it only
  // after this function returns true.
  fall->setPassingPoints(points, kvnOdDbSplineStaticEx::Sharp);
  return true;
}

} // namespace

void kvnDbWaterFallCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr db = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  if (db.isNull())
    return;
  waterfallParams& panel = waterfallCommandParameters();
  kvnOdDbSplineStaticEx::ToolBarInsertMode& mode = waterfallInsertMode();
  const QString section = kvnDbWaterFall::getIniSectionName();
  // Loaded before the loop, because acquireWaterFallPoints refreshes the panels ahead of its first
  // prompt and they should show the stored values by then.
  panel.loadFromIni(db);
  kvnOdDbSplineStaticEx::loadInsertModeFromIni(section, mode);
  // Stands before the manager is fetched from the collector, as it is handed both the collector
  // and a manager made for this drawing. It lives until the command returns, by a cancel or after
  // the last waterfall.
  const kvnRunMaterials run(m_pMaterialCollector, m_pMaterialCollectorDb, db, kvnDbWaterFall::createMaterialManager(db));
  const std::shared_ptr<kvnOCMaterialManager> materials = m_pMaterialCollector->materialManager();
  kvnDbWaterFallPtr fall = kvnNewSiteEntity<kvnDbWaterFall>(db, nullptr);
  for (;;)
  {
    // A cancel drops the waterfall being drawn, never appended; those before stay.
    if (!acquireWaterFallPoints(pCmdCtx, db, fall))
      return;
    kvnCommandUtilities::addToDataBase(db, fall);
    fall->setMaterialManager(materials);
    fall->setParams(panel, true);
    // Saved after each waterfall and not at the end of the run, so a cancel during a multi insert
    // keeps the settings of the last one placed. A cancel before the first is placed saves
    // nothing.
    materials->saveMaterialsToIni();
    panel.saveToIni(db);
    kvnOdDbSplineStaticEx::saveInsertModeToIni(section, mode);
    if (mode != kvnOdDbSplineStaticEx::InsertMulti)
      return;
    // The next pass sets its points through fall again, so fall must no longer refer to the
    // waterfall just placed.
    kvnTakeNextSiteEntity(db, fall);
  }
}

bool kvnDbWaterFallCommand::getPropertyValues(OdPropContext& root) const
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  waterfallCommandParameters().writeProperties(db, root);
  // The parameters are listed even when the collector is absent or has no manager; only the
  // material entries depend on it.
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->getMaterialTabProperties(root, false, true);
  return true;
}

// The parameters are offered the path first, and only one they do not take goes on to the
// materials, whose answer is then the result.
bool kvnDbWaterFallCommand::setPropertyValue(const OdString& path, const OdString& value, Action_t& action)
{
  OdDbDatabase* db = getDatabase().get();
  if (!db)
    return false;
  // The next waterfall made takes the value.
  if (waterfallCommandParameters().setProperty(db, path, value))
    return true;
  return kvnSetCommandMaterialProperty(m_pMaterialCollector, db, path, value, action);
}

// No path has a list of choices, and both arrays are left as they came.
bool kvnDbWaterFallCommand::getPropertyPossibleValues(const OdString&, OdStringArray&, OdStringArray&) const
{
  return false;
}

void kvnAddSiteObjectsCommands(kvnSiteCommandSet& commands)
{
  commands.add<kvnBuildCurbCommand>();
  commands.add<kvnBuildHedgeCommand>();
  commands.add<kvnDbWaterFallCommand>();
  commands.add<kvnMazeCommand>();
}
