// The garden wall's build: meshes, materials and bill of materials.
#include "kvnDbWall.h"
#include "kvnSiteBuildHold.h"

#include "CWallBuilder.h"
#include "kvnBuildScopes.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbSelectionSet.h"
#include "kvnDbBorder.h"
#include "kvnBorderReactorPause.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"

#include <QElapsedTimer>
#include "kvnSiteParameterTable.h"

#include <QObject>

#include <cmath>
#include <stdexcept>

namespace {

// The bill's rows, names marked for QObject::tr.
const kvnSiteBomRow kBomRows[] = {
  {QT_TRANSLATE_NOOP("QObject", "Length on terrain"), kBomLength},
  {QT_TRANSLATE_NOOP("QObject", "Coping length"), kBomLength},
  {QT_TRANSLATE_NOOP("QObject", "Internal surface"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "External surface"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Volume"), kBomVolume},
  {QT_TRANSLATE_NOOP("QObject", "Pillar volume"), kBomVolume},
};

// Tests for NaN and infinity and nothing else: zero and negative values pass, and so does an empty
// list.
bool allFinite(std::initializer_list<double> values)
{
  for (double v : values)
    if (!std::isfinite(v))
      return false;
  return true;
}

} // namespace

void kvnDbWall::BuildWall()
{
  assertWriteEnabled();
  // A nested or disabled build touches neither the rows nor their id.
  if (m_buildGuard || !kvnSiteBuildHold::mayBuild(this))
    return;
  // While this scope holds the flag, a BuildWall called from inside the build returns at the test
  // above.
  kvnBuildGuardSet guard(m_buildGuard);
  OdDbDatabase* db = database();
  const int points = getNumBasicEditablePoints();
  // Pads the list of heights up to the number of editable points and never shortens it. With 2
  // heights, 5 points and a wall height of 1.5, three entries of 1.5 are appended and the first 2
  // stay as they were.
  for (int i = int(m_params.pointHeights.size()); i < points; ++i)
    m_params.pointHeights.append(m_params.wallHeight);
  // A manager that was read or set before is kept; the collector is bound here only when a new one
  // is made.
  if (!m_materialManager)
  {
    QElapsedTimer timer;
    timer.start();
    m_materialManager = createMaterialManager(db);
    bindCollector();
    logElapsed(QStringLiteral("Wall Material"), int(timer.elapsed()));
  }
  kvnRenderSessionsSuspended sessions;
  kvnSiteBuildPause reactor(db, OD_T("kvnDbWall::BuildWall"), false);
  QElapsedTimer timer;
  timer.start();
  // The path did change, whatever the geometry makes of it.
  refreshSplinePrevParams();
  // Built aside and taken over only when the stage ends normally.
  CEntityMeshManager meshes(db);
  CBillOfMaterials rows;
  const QString failure = kvnRunBuildStage([&]() { runBuildSteps(meshes, rows); });
  // The early returns of runBuildSteps count as success too: with m_canCreateWall off, the
  // untouched local manager and list replace the previous meshes and rows.
  if (failure.isEmpty())
  {
    m_meshManager = meshes;
    m_bom.clearRows();
    m_bom.assignId(db);
    // The rows are copied singly, so the id just assigned to m_bom is not overwritten by that of
    // the local bill.
    for (int i = 0; i < rows.rowCount(); ++i)
      m_bom.addRow(rows.rowAt(i)->name, rows.rowAt(i)->kind, rows.rowAt(i)->value);
    m_meshManager.setOdCadProperty(this);
    refreshPaletteWhenSelected();
  }
  else if (IkvnConsole* console = getConsole())
  {
    // The previous meshes and rows stay.
    console->printLine(OdString::fromQString(QStringLiteral("kvnDbWall: the build failed: ") + failure), 0);
  }
  logElapsed(QStringLiteral("Wall"), int(timer.elapsed()));
  // Released in this order on the normal way out; on any other, by the scopes.
  guard.release();
  sessions.release();
  reactor.release();
  // Posted after a failed build as well, and only once the guard is released.
  postToConsole(QStringLiteral("RecalcEntityPlaceObjects "));
}

bool kvnDbWall::runBuilder(CWallBuilder& builder, OdDbDatabase* db) const
{
  opencascade::handle<Geom_BSplineCurve> path = kvnOCTools::ocConvertCurve(this, false);
  if (path.IsNull())
    return false;
  // Flattens the path: with an elevation of 2.0 a pole at (4, 7, 0.3) moves to (4, 7, 2.0) and
  // keeps its weight. The loop runs from 1 to NbPoles because Open CASCADE counts poles from 1,
  // while the point heights below count from 0.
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
  return true;
}

void kvnDbWall::runBuildSteps(CEntityMeshManager& meshes, CBillOfMaterials& rows)
{
  if (!m_canCreateWall)
    return;
  OdDbDatabase* db = database();
  // Checked before the builder sees any number. The exception ends the stage in BuildWall, which
  // then keeps the old meshes.
  if (!allFinite({ m_params.wallWidth, m_params.wallHeight, m_params.wallTopHeight, m_params.wallTopOverhang,
                   m_params.elevation }))
    throw std::invalid_argument("degenerate wall width or height");
  for (double h : m_params.pointHeights)
    if (!std::isfinite(h))
      throw std::invalid_argument("degenerate wall height");
  CWallBuilder builder;
  if (!runBuilder(builder, db))
    return;
  if (builder.pieceCount() > 0)
  {
    // 0.03 m in the drawing's unit, so a millimetre drawing meshes as finely as a metre one.
    const double deflection = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03);
    std::shared_ptr<kvnOCTextureManager> body, coping;
    builder.textureManagers(body, coping);
    int slot = 0;
    // The order fixes the slots: body 0, coping 1. The counter advances even when a texture
    // manager is missing, so a coping without a body would still get slot 1, the tag under which
    // the IFC code looks for it.
    for (const std::shared_ptr<kvnOCTextureManager>& textures : { body, coping })
    {
      if (textures)
      {
        textures->Init(m_materialManager);
        textures->setMaterialRefID(slot);
        meshes.addTextureManager(textures, deflection, 0.52, true, false, false, 0.0, 0.0, slot, 80.0);
      }
      ++slot;
    }
  }
  // The values match kBomRows by position, so a new row needs its value at the same place. This
  // runs outside the test on pieceCount, so a builder without pieces still yields the six rows.
  kvnAddBomRows(rows, kBomRows,
                {builder.lengthOnTerrain(), builder.copingLength(), builder.internalSurface(),
                 builder.externalSurface(), builder.volume(), builder.pillarVolume()});
}

