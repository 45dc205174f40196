// The garden wall's build: meshes, materials and bill of materials.
#include "kvnDbWall.h"

#include "CWallBuilder.h"
#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbSelectionSet.h"
#include "kvnDbBorder.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"

#include <QElapsedTimer>
#include <QObject>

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
  OdDbDatabase* db = database();
  m_meshManager.SetDataBase(db);
  refreshSplinePrevParams();
  m_meshManager.clear();
  if (!m_canCreateWall)
    return;
  CWallBuilder builder;
  opencascade::handle<Geom_BSplineCurve> path = kvnOCTools::ocConvertCurve(this, false);
  if (path.IsNull())
    return;
  if (m_applyElevation)
    for (int i = 1; i <= path->NbPoles(); ++i)
    {
      gp_Pnt pole = path->Pole(i);
      pole.SetZ(m_params.elevation);
      path->SetPole(i, pole, path->Weight(i));
    }
  builder.setParameters(m_params.wallWidth, m_params.wallHeight, m_params.wallTopHeight, m_params.wallTopOverhang);
  builder.setSteppedMode(m_params.steppedMode);
  builder.setSide(m_params.wallSide);
  builder.setCurvedMode(m_params.buildMode == WALL_CURVED);
  builder.prepare(path);
  for (unsigned j = 0; j < m_params.pointHeights.size(); ++j)
    builder.setPointHeight(int(j), m_params.pointHeights[j]);
  builder.build(path, db);
  if (builder.pieceCount() > 0)
  {
    std::shared_ptr<kvnOCTextureManager> body, coping;
    builder.textureManagers(body, coping);
    int slot = 0;
    for (const std::shared_ptr<kvnOCTextureManager>& textures : { body, coping })
    {
      if (textures)
      {
        textures->Init(m_materialManager);
        textures->setMaterialRefID(slot);
        m_meshManager.addTextureManager(textures, 0.03, 0.52, true, false, false, 0.0, 0.0, slot, 80.0);
      }
      ++slot;
    }
  }
  m_bom.addRow(kvnTerrainTr(QObject::tr("Length on terrain")), kBomLength, builder.lengthOnTerrain());
  m_bom.addRow(kvnTerrainTr(QObject::tr("Coping length")), kBomLength, builder.copingLength());
  m_bom.addRow(kvnTerrainTr(QObject::tr("Internal surface")), kBomArea, builder.internalSurface());
  m_bom.addRow(kvnTerrainTr(QObject::tr("External surface")), kBomArea, builder.externalSurface());
  m_bom.addRow(kvnTerrainTr(QObject::tr("Volume")), kBomVolume, builder.volume());
  m_bom.addRow(kvnTerrainTr(QObject::tr("Pillar volume")), kBomVolume, builder.pillarVolume());
  refreshPaletteWhenSelected();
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
