// A block drawn as the instance of the representation a view shows, under
// the representation's scale; its extents the same way. Drawing only reads:
// instances missing at a draw, or whose drawing is not found, are made by a
// queued call afterwards.
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"

#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnRadeonRenderModule.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbXRefMan.h"
#include "OdDbSubentPath.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdStaticRxObject.h"

#include <QCoreApplication>
#include <QMap>
#include <QVector>

#include <algorithm>
#include <mutex>

namespace {

// The instance shown for r, else the CAD2D one (r then becomes CAD2D).
OdDbBlockReferencePtr shownInstance(const kvnDbXBlock* block, kvnDbXBlock::RepresentationType& r)
{
  OdDbBlockReferencePtr instance = block->existingInstance(r);
  if (instance.isNull() && r != kvnDbXBlock::kCAD2D)
  {
    instance = block->existingInstance(kvnDbXBlock::kCAD2D);
    if (!instance.isNull())
      r = kvnDbXBlock::kCAD2D;
  }
  return instance;
}

// What a reference to the instance shows: the attached model space, or the
// placeholder block of an engine asset.
OdDbBlockTableRecordPtr shownBlock(const OdDbBlockReference* instance)
{
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(instance->blockTableRecord().openObject().get());
  return record.isNull() ? record : OdDbXRefMan::drawnBlock(record);
}

// Blocks whose instances were asked for; a drawing that goes takes its
// requests with it. A request is held by its id alone and grouped by the
// drawing the id names when taken: a drawing read from a file hands its
// objects and reactors over to the database it was read for, so the database
// a request was made in may be gone while its objects live on.
class InstanceRequests : public OdStaticRxObject<OdDbDatabaseReactor>
{
public:
  ~InstanceRequests() override { take(); }
  void add(const OdDbObjectId& id)
  {
    const OdDbDatabase* pDb = id.database();
    if (!pDb)
      return;
    pDb->addReactor(this);
    m_ids.append(id);
  }
  QMap<const OdDbDatabase*, QVector<OdDbObjectId>> take()
  {
    QMap<const OdDbDatabase*, QVector<OdDbObjectId>> taken;
    for (const OdDbObjectId& id : m_ids)
      taken[id.database()].append(id);
    m_ids.clear();
    for (auto it = taken.begin(); it != taken.end(); ++it)
      if (it.key())
        it.key()->removeReactor(this);
    posted = false;
    return taken;
  }
  void goodbye(const OdDbDatabase* pDb) override
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto gone = [pDb](const OdDbObjectId& id) { return id.database() == pDb; };
    m_ids.erase(std::remove_if(m_ids.begin(), m_ids.end(), gone), m_ids.end());
  }

  bool posted = false;
  // Views may draw from more than one thread.
  std::mutex mutex;

private:
  QVector<OdDbObjectId> m_ids;
};

InstanceRequests& instanceRequests()
{
  static InstanceRequests requests;
  return requests;
}

} // namespace

OdDbBlockReferencePtr kvnDbXBlock::existingInstance(RepresentationType r) const
{
  assertReadEnabled();
  checkIndex(r);
  if (m_subObjectPaths[r].isEmpty())
    return OdDbBlockReferencePtr();
  return OdDbBlockReference::cast(instanceIdOf(r).openObject().get());
}

bool kvnDbXBlock::makeInstances() const
{
  assertReadEnabled();
  bool made = false;
  for (int r = 0; r < kRepresentations; ++r)
  {
    if (m_subObjectPaths[r].isEmpty())
      continue;
    // A filed instance whose drawing is not where its reference says (the
    // project unpacked into another working folder) is found again in the
    // project, else attached again from the content folder.
    OdDbBlockReferencePtr existing = existingInstance(RepresentationType(r));
    OdDbObjectId shownBefore;
    if (!existing.isNull())
    {
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::cast(existing->blockTableRecord().openObject().get());
      existing.release();
      if (record.isNull() || !record->isFromExternalReference() || OdDbXRefMan::isResolved(record) ||
          (kvnOdDbXBlocksManager::repairXRefPath(record) && OdDbXRefMan::isResolved(record)))
        continue;
      shownBefore = record->objectId();
    }
    try
    {
      // Made, or one that now shows its drawing.
      const OdDbBlockReferencePtr instance = getInstanceForRepresentation(RepresentationType(r), false, false);
      if (!instance.isNull() && (shownBefore.isNull() || instance->blockTableRecord() != shownBefore ||
                                 !shownBlock(instance).isNull()))
        made = true;
    }
    catch (const OdError&)
    {
      // A drawing that cannot be attached shows nothing; its next path change asks again.
    }
  }
  m_instancesRequested = true;
  return made;
}

void kvnOdDbXBlocksManager::requestInstances(const kvnDbXBlock* block)
{
  if (!block || block->objectId().isNull())
    return;
  InstanceRequests& requests = instanceRequests();
  std::lock_guard<std::mutex> lock(requests.mutex);
  if (block->m_instancesRequested)
    return;
  block->m_instancesRequested = true;
  requests.add(block->objectId());
  if (requests.posted || !QCoreApplication::instance())
    return;
  requests.posted = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { makeRequestedInstances(); }, Qt::QueuedConnection);
}

int kvnOdDbXBlocksManager::makeRequestedInstances()
{
  QMap<const OdDbDatabase*, QVector<OdDbObjectId>> asked;
  {
    std::lock_guard<std::mutex> lock(instanceRequests().mutex);
    asked = instanceRequests().take();
  }
  int made = 0;
  for (auto it = asked.constBegin(); it != asked.constEnd(); ++it)
  {
    bool changed = false;
    for (const OdDbObjectId& id : it.value())
    {
      kvnDbXBlockPtr block = kvnDbXBlock::cast(id.openObject().get());
      if (block.isNull() || !block->makeInstances())
        continue;
      ++made;
      changed = true;
      block->upgradeOpen();
      block->recordGraphicsModified(true);
    }
    if (changed)
      if (IkvnViewSystem* views = getViewSystem())
        views->updateViews(const_cast<OdDbDatabase*>(it.key()));
  }
  return made;
}

kvnDbXBlock::RepresentationType kvnDbXBlock::representationForView(const OdGiViewportDraw* pVd) const
{
  if (dynamic_cast<const kvnTavistoView*>(pVd))
    if (IkvnPhysicsRenderModule* physics = getPhysicsRenderModule())
    {
      const int type = physics->viewRepresentationType();
      if (type >= 0 && type < kRepresentations)
        return RepresentationType(type);
    }
  if (dynamic_cast<const kvnUnrealRenderView*>(pVd))
    return kNavigation3D;
  if (dynamic_cast<const kvnRadeonRenderView*>(pVd))
    return kRender3D;
  long viewport = 0;
  if (pVd && pVd->viewportObjectId())
    viewport = long(OdUInt32(OdDbObjectId(pVd->viewportObjectId()).getHandle()));
  return kvnOdDbXBlocksManager::currentRepresentationType(database(), viewport);
}

bool kvnDbXBlock::subWorldDraw(OdGiWorldDraw* pWd) const
{
  (void)pWd;
  assertReadEnabled();
  return false;
}

void kvnDbXBlock::subViewportDraw(OdGiViewportDraw* pVd) const
{
  assertReadEnabled();
  if (!pVd)
    return;
  RepresentationType r = representationForView(pVd);
  const RepresentationType wanted = r;
  OdDbBlockReferencePtr instance = shownInstance(this, r);
  OdDbBlockTableRecordPtr shown = instance.isNull() ? OdDbBlockTableRecordPtr() : shownBlock(instance);
  if (r != wanted || shown.isNull())
    kvnOdDbXBlocksManager::requestInstances(this);
  if (shown.isNull())
    return;
  pVd->subEntityTraits().setTrueColor(entityColor());
  pVd->geometry().pushModelTransform(OdGeMatrix3d::scaling(getScaleForRepr(r, true)));
  pVd->geometry().pushModelTransform(instance->blockTransform());
  for (OdDbObjectIteratorPtr it = shown->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    if (!entity.isNull())
      pVd->geometry().draw(entity);
  }
  pVd->geometry().popModelTransform();
  pVd->geometry().popModelTransform();
}

OdResult kvnDbXBlock::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  RepresentationType r = kvnOdDbXBlocksManager::currentRepresentationType(database(), 0);
  const RepresentationType wanted = r;
  OdDbBlockReferencePtr instance = shownInstance(this, r);
  OdDbBlockTableRecordPtr shown = instance.isNull() ? OdDbBlockTableRecordPtr() : shownBlock(instance);
  if (r != wanted || shown.isNull())
    kvnOdDbXBlocksManager::requestInstances(this);
  if (shown.isNull())
    return eNullExtents;
  OdGeExtents3d found;
  if (shown.isNull() || shown->getGeomExtents(found) != eOk || !found.isValidExtents())
    return eNullExtents;
  found.transformBy(OdGeMatrix3d::scaling(getScaleForRepr(r, true)) * instance->blockTransform());
  extents = found;
  return eOk;
}

OdResult kvnDbXBlock::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const
{
  if (subPath.subentId().type() == OdDb::kClassSubentType)
    for (OdGsMarker marker = 0; marker <= 5; ++marker)
      gsMarkers.append(marker);
  return eOk;
}

OdResult kvnDbXBlock::subTransformBy(const OdGeMatrix3d& xform)
{
  (void)xform;
  return eNotApplicable;
}
