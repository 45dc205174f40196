// The garden wall's build: meshes, materials and bill of materials.
#include "kvnDbWall.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbSelectionSet.h"
#include "kvnDbBorder.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"

#include "OdDbDatabase.h"

#include <QElapsedTimer>

void kvnDbWall::BuildWall()
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  m_bom.clearRows();
  m_bom.assignNewId(db);
  if (m_buildGuard)
    return;
  m_buildGuard = true;
  const int points = getNumBasicEditablePoints();
  for (int i = int(m_params.pointHeights.size()); i < points; ++i)
    m_params.pointHeights.append(m_params.wallHeight);
  if (!m_materialManager)
  {
    QElapsedTimer timer;
    timer.start();
    m_materialManager = createMaterialManager(db);
    bindCollector();
    logElapsed(QStringLiteral("Wall Material"), int(timer.elapsed()));
  }
  IkvnApplication* app = getApplication();
  if (app)
    app->suspendRenderSessions();
  OdString resumeKey;
  const bool suspended = db && kvnDbBorder::suspendReactor(db, OD_T("kvnDbWall::BuildWall"), resumeKey);
  QElapsedTimer timer;
  timer.start();
  try
  {
    runBuildSteps();
  }
  catch (...)
  {
    // The build keeps what it made up to the failure.
  }
  m_meshManager.setOdCadProperty(this);
  logElapsed(QStringLiteral("Wall"), int(timer.elapsed()));
  m_buildGuard = false;
  if (app)
    app->resumeRenderSessions();
  if (suspended)
    kvnDbBorder::resumeReactor(db, resumeKey, false);
  postToConsole(QStringLiteral("RecalcEntityPlaceObjects "));
}

void kvnDbWall::runBuildSteps()
{
  m_meshManager.SetDataBase(database());
  refreshSplinePrevParams();
  m_meshManager.clear();
  if (!m_canCreateWall)
    return;
}

void kvnDbWall::refreshPaletteWhenSelected() const
{
  OdDbDatabase* db = database();
  IkvnConsole* console = getConsole();
  IkvnPropSystem* props = getPropSystem();
  if (!db || !console || !props || !objectId().isValid())
    return;
  OdDbSelectionSetPtr selection = console->workingSelectionSet(db);
  if (!selection.isNull() && selection->isMember(objectId()))
    props->refreshPalette(db, true);
}
