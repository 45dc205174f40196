// The in-place reduction of the mesh-like entities reachable from a list of ids.
#include "kvnMeshReducer.h"
#include "kvnMeshReducerDevice.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnViewSystem.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsLayoutHelper.h"
#include "OdGsModel.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"

#include <functional>
#include <vector>

namespace {

// Blocks nest through references: a cycle a broken file brings in stops here.
const int kMaxBlockDepth = 64;

// One run covers the whole id list of a reduceDbEntities call, so the set of walked blocks is
// shared: ten references to one block lead to a single walk of it. It only hands entities to the
// view; the drawing is changed later, in replaceEntities.
class ReductionRun
{
public:
  ReductionRun(OdDbDatabase* pDb, kvnMeshReducerView& view) : m_pDb(pDb), m_view(view) {}

  // Sorts one object by class: a reducible entity is drawn into the view, while a block, a block
  // reference or an XBlock leads on to a block record. Objects of other classes are passed over
  // silently.
  void visitReducible(const OdDbObjectId& id, int depth)
  {
    // Depth starts at 0 for the listed ids and grows by one per nested block, so 64 is still
    // visited and 65 is not.
    if (m_view.isProcessed(id) || depth > kMaxBlockDepth)
      return;
    OdDbObjectPtr pObj = id.openObject(OdDb::kForRead);
    if (pObj.isNull())
      return;
    // This test comes first, so an entity the view can reduce itself is not taken apart as a
    // container.
    if (kvnMeshReducerView::isReducibleEntity(pObj.get()))
      m_view.draw(static_cast<OdDbEntity*>(pObj.get()));
    else if (pObj->isKindOf(OdDbBlockTableRecord::desc()))
      walkBlock(id, depth);
    else if (pObj->isKindOf(OdDbBlockReference::desc()))
      walkBlock(static_cast<OdDbBlockReference*>(pObj.get())->blockTableRecord(), depth);
    else if (kvnDbXBlock::desc() && pObj->isKindOf(kvnDbXBlock::desc()))
    {
      // An XBlock has one block per representation; only the one for the drawing's current
      // representation is walked.
      const auto type = kvnOdDbXBlocksManager::currentRepresentationType(m_pDb, 0);
      OdSmartPtr<OdDbBlockReference> pInstance =
        static_cast<kvnDbXBlock*>(pObj.get())->getInstanceForRepresentation(type, true, false);
      if (!pInstance.isNull())
        walkBlock(pInstance->blockTableRecord(), depth);
    }
  }

private:
  // Each entity of the block in its order; nested references through visitReducible.
  void walkBlock(const OdDbObjectId& blockId, int depth)
  {
    // Blocks are tracked here and entities through isProcessed, because a block itself is not
    // drawn and the view would not know of it.
    if (m_walked.count(blockId.stub()))
      return;
    // Marked before its contents are visited: a block holding a reference to itself finds its own
    // id here and returns instead of recursing.
    m_walked.insert(blockId.stub());
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead));
    if (pBlock.isNull())
      return;
    // The ids are copied and the record released before the recursion, so no block stays open
    // while its entities are drawn and nested blocks are walked.
    std::vector<OdDbObjectId> ids;
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    pBlock.release();
    for (const OdDbObjectId& entityId : ids)
      visitReducible(entityId, depth + 1);
  }

  OdDbDatabase* m_pDb;
  // Borrowed from the caller, so it has to outlive the run.
  kvnMeshReducerView& m_view;
  std::unordered_set<OdDbStub*> m_walked;
};

// Hands each entity over to its reduced mesh; all of them or none.
OdInt32 replaceEntities(OdDbDatabase* pDb, const std::map<OdDbObjectId, kvnDbPolyMeshPtr>& reduced)
{
  // Everything to replace is opened first: one that cannot be opened keeps its original.
  std::vector<std::pair<OdDbObjectPtr, kvnDbPolyMeshPtr>> opened;
  for (const auto& entry : reduced)
  {
    OdDbObjectPtr pObj;
    try
    {
      pObj = entry.first.openObject(OdDb::kForWrite);
    }
    catch (const OdError&)
    {
      // Skipping is not an error for the transaction; the caller sees it as a difference between
      // the reduced meshes and the returned count.
      continue;
    }
    if (!pObj.isNull())
      opened.push_back({pObj, entry.second});
  }
  for (auto& entry : opened)
  {
    OdDbObject* pOld = entry.first.get();
    // Read before handOverTo, after which the old object no longer holds its place in the drawing.
    const OdDbObjectId ownerId = pOld->ownerId();
    // The reduced mesh takes over the id and handle, so references to the entity stay valid; the
    // two flags carry over its extended data and extension dictionary.
    pOld->handOverTo(entry.second.get(), true, true);
    if (OdDbEntity* pOldEntity = OdDbEntity::cast(pOld).get())
      pOldEntity->recordGraphicsModified(true);
    // A cached graphics node still describes the old entity, so its model is told that the new
    // object now stands under the same owner.
    if (OdGsCache* pNode = pOld->gsNode())
      if (OdGsModel* pModel = pNode->model())
        pModel->onModified(entry.second.get(), ownerId.stub());
  }
  (void)pDb;
  return OdInt32(opened.size());
}

// Writes each valid material of the drawing back through the materials module. Without that module
// nothing is done, and the reduction still counts as successful.
void rewriteMaterials(OdDbDatabase* pDb)
{
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  if (!materials)
    return;
  OdDbDictionaryPtr pDict = OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).openObject(OdDb::kForWrite));
  if (pDict.isNull())
    return;
  // Collected first, so that no dictionary iterator is in use while materials are being written.
  std::vector<OdDbObjectId> ids;
  for (OdDbDictionaryIteratorPtr it = pDict->newIterator(OdRx::kDictSorted); !it->done(); it->next())
    ids.push_back(it->objectId());
  for (const OdDbObjectId& id : ids)
  {
    OdSharedPtr<IkvnAdvancedMaterialWrapper> pMaterial = materials->getExtendedMaterial(id);
    if (!pMaterial.isNull() && pMaterial->isDbMaterialValid())
      pMaterial->writeDbMaterial(QString());
  }
}

} // namespace

// An empty function means no deferral: the reduction then runs directly in this call.
void kvnMeshReducer::reduceDbEntities(const OdArray<OdDbObjectId>& ids, const MeshReductionParams& params,
                                      QString& report)
{
  reduceDbEntities(ids, params, report, std::function<void(const std::function<void()>&)>());
}

// Draws the entities into an off-screen view that gathers their triangles, reduces them, then
// swaps the results into the drawing. A caller that passes decimate decides how the reduction step
// is run.
void kvnMeshReducer::reduceDbEntities(const OdArray<OdDbObjectId>& ids, const MeshReductionParams& params,
                                      QString& report, const std::function<void(const std::function<void()>&)>& decimate)
{
  // Leaves the report as it was. The first id also names the drawing for the whole list, so the
  // ids are expected to share one database.
  if (ids.isEmpty() || !ids.first().database())
    return;
  OdDbDatabase* pDb = ids.first().database();
  // The graphics classes come with the bitmap module.
  OdRxModulePtr pGsModule;
  if (!OdGsBaseVectorizeDevice::desc() && odrxDynamicLinker())
    pGsModule = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);

  // Shared with the device, and read again after drawing for its reducedMeshes.
  std::shared_ptr<kvnMeshReducerSimplifier> pSimplifier = std::make_shared<kvnMeshReducerSimplifier>();
  OdSmartPtr<kvnMeshReducerDevice> pDevice = OdRxObjectImpl<kvnMeshReducerDevice>::createObject();
  pDevice->setSimplifier(pSimplifier);
  OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
  pContext->setDatabase(pDb, true);
  pContext->setPaletteBackground(ODRGB(255, 255, 255));
  pDevice->setBackgroundColor(ODRGB(255, 255, 255));
  OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupLayoutViews(OdDbObjectId(), pDevice, pContext);
  kvnMeshReducerView* pView =
    pHelper.isNull() ? nullptr : dynamic_cast<kvnMeshReducerView*>(pHelper->activeView());
  OdGsViewPtr pOwnView;
  // No layout helper, or an active view of another class, leads to a view created directly on the
  // device; pOwnView keeps it alive to the end.
  if (!pView)
  {
    pDevice->setUserGiContext(pContext);
    pOwnView = pDevice->createView();
    pDevice->addView(pOwnView);
    pView = static_cast<kvnMeshReducerView*>(pOwnView.get());
  }
  pSimplifier->setDrawContext(pView->drawContext());
  pView->params = params;
  // Must be set before drawing starts, as the view is already at work during visitReducible.
  pView->deferReduction = bool(decimate);

  pView->beginViewVectorization();
  {
    ReductionRun run(pDb, *pView);
    for (const OdDbObjectId& id : ids)
      run.visitReducible(id, 0);
  }
  pView->endViewVectorization();
  // The function holds a bare pView and takePending follows at once, so decimate has to have
  // finished running it when it returns.
  if (decimate)
    decimate([pView] { pView->reducePending(); });
  else
    pView->reducePending();
  pView->takePending();

  // The drawing changes only here, in one transaction: an error leaves it as it was.
  OdInt32 replaced = 0;
  pDb->startTransaction();
  try
  {
    replaced = replaceEntities(pDb, pSimplifier->reducedMeshes);
    rewriteMaterials(pDb);
    pDb->endTransaction();
  }
  catch (...)
  {
    // The error goes on to the caller after the rollback, and the report is not touched because it
    // is built only after a commit.
    pDb->abortTransaction();
    throw;
  }

  report = QStringLiteral("\n");
  report += QStringLiteral("Total Mesh Parsed: \t\t\t\t%1\n").arg(replaced);
  report += QStringLiteral("Processed Triangles: \t\t\t%1\n").arg(pView->processedTriangles);
  report += QStringLiteral("Output Triangles: \t\t\t\t%1\n").arg(pView->outputTriangles);
  report += QStringLiteral("Reduce Operations Succeded: \t\t%1\n").arg(pView->succeededReductions);
  // Meshes that were reduced but could not be opened for replacement count as failures: with 5
  // reduced, 4 replaced and 1 failed reduction, the line shows 2.
  report += QStringLiteral("Reduce Operations Failed: \t\t\t%1\n")
              .arg(pView->failedReductions + pView->failedBuilds + OdInt32(pSimplifier->reducedMeshes.size()) - replaced);

  if (IkvnViewSystem* views = getViewSystem())
    views->refreshViews(pDb);
}
