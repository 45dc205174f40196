#include "kvnPolyMeshCommands.h"

#include "HighlithedEntitiesManager.h"
#include "kvnDbCoreDrawing.h"
#include "kvnDbPolymeshDialog.h"
#include "kvnScenegraph.h"
#include "PickHelper.h"
#include "kvnPolyMeshCommandSet.h"
#include "kvnPolyMeshAlgorithms.h"

#include "IkvnPicking.h"
#include "kvnBlockPick.h"
#include "IkvnConsole.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnPolyMeshCommands", text));
}

OdDbDatabase* databaseOf(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  if (!db || !pCmdCtx->userIO())
    throw OdEdCancel();
  return db;
}

[[noreturn]] void endWith(OdEdCommandContext* pCmdCtx, const OdString& message)
{
  pCmdCtx->userIO()->putError(message);
  throw OdEdCancel();
}

OdString handleText(const OdDbObjectId& id)
{
  return id.getHandle().ascii();
}

} // namespace

std::vector<OdDbObjectId> kvnPickPolyMeshes(OdEdCommandContext* pCmdCtx, bool clearSelection,
                                            const std::function<void()>& beforePicking)
{
  OdDbDatabase* db = databaseOf(pCmdCtx);
  OdEdUserIO* io = pCmdCtx->userIO();
  OdDbObjectPtr viewport = db->activeViewportId().openObject();
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(viewport);
  OdGsView* view = data.isNull() ? nullptr : data->gsView(viewport);
  if (!view)
    endWith(pCmdCtx, tr("Cannot find a valid view!"));
  IkvnConsole* console = getConsole();
  if (!console || console->workingSelectionSet(nullptr).isNull())
    endWith(pCmdCtx, tr("Null working selection set!"));
  HighlithedEntitiesManager highlighted(view);
  if (clearSelection)
    console->clearSelection(nullptr);
  if (beforePicking)
    beforePicking();
  console->beforePick(nullptr);
  for (;;)
  {
    const OdGePoint3d point = io->getPoint(OD_T("Select a polymesh:"), 0);
    std::unique_ptr<OdGsSelectionReactor> reactor;
    const auto picked = PickHelper::getEntity(db, point, view, kvnDbPolyMesh::desc(), reactor);
    if (!picked.first.isNull())
    {
      OdDbEntityPtr entity = OdDbEntity::cast(picked.first.openObject());
      if (!entity.isNull())
      {
        if (entity->blockId().isNull())
          endWith(pCmdCtx, tr("Invalid polymesh's blockId"));
        highlighted.append(picked.second);
      }
    }
    if (io->getKeyword(tr("Continue to select? [Yes/No] <No>"), tr("Yes No"), 1, 0) != 0)
      break;
  }
  // The list refuses no second path to the same mesh, so one mesh may be there twice.
  std::vector<OdDbObjectId> ids;
  for (const OdDbObjectId& id : highlighted.getHighLightedIds())
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  highlighted.clear();
  return ids;
}

int kvnChangePolyMeshes(OdEdCommandContext* pCmdCtx, const std::vector<OdDbObjectId>& ids,
                        const std::function<void(kvnDbPolyMesh&)>& change)
{
  OdDbDatabase* db = databaseOf(pCmdCtx);
  int changed = 0;
  for (const OdDbObjectId& id : ids)
  {
    kvnTransactionScope transaction(db);
    {
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (object.isNull())
        continue;
      if (OdDbEntity::cast(object).isNull())
        throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(object);
      if (mesh.isNull())
        continue;
      change(*mesh);
      if (mesh->resetVisualization())
      {
        ++changed;
        mesh.release();
        object.release();
        transaction.end();
        continue;
      }
    }
    transaction.abort();
    pCmdCtx->userIO()->putError(tr("Impossible to reset some polymesh") + OD_T(": ") + handleText(id) +
                                tr(" is left as it was."));
  }
  return changed;
}

namespace {

void repairPickedMeshes(OdEdCommandContext* pCmdCtx, const std::function<void(kvnDbPolyMesh&)>& repair)
{
  const std::vector<OdDbObjectId> ids = kvnPickPolyMeshes(pCmdCtx, false);
  kvnChangePolyMeshes(pCmdCtx, ids, repair);
}

void recomputeNormals(kvnDbPolyMesh& mesh)
{
  kvn::polymesh::algorithm::recomputeFaceNormals(kvnDbPolyMeshPtr(&mesh), 1e-5);
}

} // namespace

void kvnCmdPolyMeshOrientFaces::executeCommand(OdEdCommandContext* pCmdCtx)
{
  repairPickedMeshes(pCmdCtx, [](kvnDbPolyMesh& mesh) {
    mesh.orientFaces();
    recomputeNormals(mesh);
  });
}

void kvnCmdPolyMeshRecomputeFaceNormals::executeCommand(OdEdCommandContext* pCmdCtx)
{
  repairPickedMeshes(pCmdCtx, [](kvnDbPolyMesh& mesh) { recomputeNormals(mesh); });
}

void kvnCmdPolyMeshReverseFaces::executeCommand(OdEdCommandContext* pCmdCtx)
{
  repairPickedMeshes(pCmdCtx, [](kvnDbPolyMesh& mesh) {
    mesh.reverseFaces();
    recomputeNormals(mesh);
  });
}

void kvnCmdTestPolyMeshBuildV3::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = databaseOf(pCmdCtx);
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(-5, -5, 0), OdGePoint3d(5, -5, 0), OdGePoint3d(5, 5, 0),
                               OdGePoint3d(-5, 5, 0), OdGePoint3d(-3, -3, 2), OdGePoint3d(3, -3, 2),
                               OdGePoint3d(3, 3, 2), OdGePoint3d(-3, 3, 2)})
    points.append(p);
  OdArray<OdGePoint3d> uvqs;
  uvqs.resize(points.size(), OdGePoint3d(0, 0, 1));
  const OdArray<OdInt32> faces = {3, 0, 1, 5, 3, 0, 5, 4, 3, 1, 2, 6, 3, 1, 6, 5, 3, 2, 3, 7,
                                  3, 2, 7, 6, 3, 3, 0, 4, 3, 3, 4, 7, 3, 4, 5, 6, 3, 4, 6, 7};
  // The material module offers no way to make one here; the mesh's own default material stands in.
  const OdDbObjectId material =
    kvn::polymesh::findOrCreateMaterial(OD_T("TestMaterial"), db, OdCmEntityColor(128, 128, 128));
  const kvnDbPolyMesh::EdgeSet hard = {{4, 5}, {4, 7}, {5, 6}, {6, 7}};
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->buildV3(points, uvqs, faces, boost::none, boost::optional<OdDbObjectId>(material), boost::none, boost::none,
                true, hard, kvnDbPolyMesh::EdgeSet(), kvnDbPolyMesh::EdgeSet(), 60.0, 1e-10);
  mesh->setupVisualization(false, true);
  OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(mesh);
}

void kvnCmdSetPolyMeshSmoothCreaseAngle::executeCommand(OdEdCommandContext* pCmdCtx)
{
  try
  {
    double degrees = 90.0;
    const std::vector<OdDbObjectId> ids = kvnPickPolyMeshes(pCmdCtx, true, [&] {
      const double angle =
        pCmdCtx->userIO()->getAngle(tr("Crease angle degrees: [Exit]"), 0x10000000, M_PI / 2, tr("Exit"));
      degrees = angle / M_PI * 180.0;
    });
    kvnChangePolyMeshes(pCmdCtx, ids, [&](kvnDbPolyMesh& mesh) { mesh.computeEdgesSmoothing(degrees, 1e-10); });
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
}

void kvnCmdPolyMeshManager::executeCommand(OdEdCommandContext* pCmdCtx)
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  if (!pCmdCtx || !app)
    return;
  OdDbCommandContextPtr ctx = OdDbCommandContext::cast(pCmdCtx);
  if (ctx.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx->isA(), OdDbCommandContext::desc());
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!db || !io)
    return;
  IkvnConsole* console = getConsole();
  try
  {
    OdDbSelectionSetPtr selection = console ? console->workingSelectionSet(nullptr) : OdDbSelectionSetPtr();
    if (selection.isNull() || selection->numEntities() == 0)
      selection = io->select(tr("Select any entity:"), 0x14);
    OdDbObjectIdArray ids;
    if (app->selectionHasSubentities())
    {
      if (console)
        console->clearSelection(db);
      io->putString(tr("Current selection includes subents!"));
    }
    else
    {
      if (!selection.isNull())
        ids = selection->objectIdArray();
      if (console)
        console->clearSelection(nullptr);
    }
    std::shared_ptr<kvn::ui::kvnDbPolymeshGridModel> model;
    std::shared_ptr<kvnDbPolymeshItems> items;
    collectPolymeshItems(ids, model, items);
    kvn::ui::kvnDbPolymeshDialog::showModal(model, [&] {
      collectPolymeshItems(ids, model, items);
      return model;
    });
    if (console)
      console->clearSelection(db);
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
}

int kvnPurgeEmptyBlocks(OdDbDatabase* db)
{
  OdDbBlockTablePtr table = db->getBlockTableId().safeOpenObject();
  std::vector<OdDbObjectId> empty;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecordId().openObject());
    if (block.isNull() || block->isLayout() || block->isFromExternalReference() ||
        block->objectId() == db->getModelSpaceId() || block->objectId() == db->getPaperSpaceId())
      continue;
    OdDbObjectIteratorPtr entities = block->newIterator();
    bool holds = false;
    for (; !holds && !entities->done(); entities->step())
      holds = !entities->objectId().isErased();
    OdDbObjectIdArray references;
    block->getBlockReferenceIds(references);
    if (!holds && references.isEmpty())
      empty.push_back(block->objectId());
  }
  table.release();
  for (const OdDbObjectId& id : empty)
    id.safeOpenObject(OdDb::kForWrite)->erase();
  return int(empty.size());
}

void kvnCmdPurgeEmptyBlockDefinitions::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabase* db = databaseOf(pCmdCtx);
  const int removed = kvnPurgeEmptyBlocks(db);
  pCmdCtx->userIO()->putString(
    OdString::fromQString(QCoreApplication::translate("kvnPolyMeshCommands", "Empty block definitions removed: %1")
                            .arg(removed)));
}

void kvnCmdModelStatistics::executeCommand(OdEdCommandContext* pCmdCtx) { collectModelStatistics(pCmdCtx); }
