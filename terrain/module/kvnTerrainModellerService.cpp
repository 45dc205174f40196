// The terrain modeller service: the main border's operations, and after a
// copy what the copy's kind lets go of (each kind's own capability).
#include "kvnTerrainModeller.h"

#include "IkvnMessages.h"
#include "IkvnPropSystem.h"
#include "kvnDbBorder.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnInvalidateEntityCommand.h"
#include "kvnSiteBuildHold.h"
#include "kvnSiteCopyLinks.h"
#include "kvnSiteKinds.h"
#include "kvnTerrainSelectionFilter.h"
#include "IkvnPicking.h"
#include "PickHelper.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEditScopes.h"
#include "OdGeRay3d.h"
#include "OdGsView.h"

#include <QMessageBox>

#include <cmath>

OdDbObjectId kvnTerrainModeller::getMainBorderId(OdDbDatabase* pDb)
{
  return kvnDbBorder::getMainBorderId(pDb);
}

bool kvnTerrainModeller::getElevation(const OdRxObjectPtr& border, double x, double y, double& z, bool useBase) const
{
  // No smart pointer of the border's class: its count of references would be
  // shared by every thread asking.
  const OdRxObject* object = border.get();
  return object && object->isKindOf(kvnDbBorder::desc()) &&
         static_cast<const kvnDbBorder*>(object)->getElevation(x, y, z, useBase);
}

namespace {

// The graphics view of the drawing's active viewport; null without a device.
OdGsView* activeGsView(OdDbDatabase* pDb)
{
  if (!pDb)
    return nullptr;
  OdDbObjectPtr viewport = pDb->activeViewportId().openObject();
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(viewport);
  return data.isNull() ? nullptr : data->gsView(viewport);
}

// The terrain filter as the application's pick filter for one pick; the
// filter before it is back on every way out.
class TerrainPickFilterScope
{
public:
  explicit TerrainPickFilterScope(const OdDbObjectId& borderId)
  {
    m_app = kvnFindService<IkvnPicking>();
    if (!m_app)
      return;
    m_previous = m_app->selectionFilter(0);
    OdRxObjectPtr object = kvnTerrainSelectionFilter::createObject();
    m_filter = static_cast<kvnTerrainSelectionFilter*>(object.get());
    m_filter->terrainBorderId = borderId;
    m_app->setSelectionFilter(0, m_filter.get());
  }
  ~TerrainPickFilterScope()
  {
    if (!m_app)
      return;
    if (m_previous.isNull())
      m_app->clearSelectionFilter(0);
    else
      m_app->setSelectionFilter(0, m_previous.get());
  }
  TerrainPickFilterScope(const TerrainPickFilterScope&) = delete;
  TerrainPickFilterScope& operator=(const TerrainPickFilterScope&) = delete;

private:
  IkvnPicking* m_app = nullptr;
  OdDbSelectionFilterPtr m_previous;
  kvnTerrainSelectionFilterPtr m_filter;
};

// The point where the view's line of sight through the point meets the
// plane z = 0: along the view direction in a parallel view, from the eye
// through the point in a perspective one.
bool onGroundPlane(const OdGsView* view, const OdGePoint3d& point, OdGePoint3d& result)
{
  OdGeVector3d d = view->target() - view->position();
  OdGePoint3d from = point - d;
  if (view->isPerspective())
  {
    OdGeVector3d back = view->position() - view->target();
    if (back.isZeroLength())
      return false;
    back.normalize();
    const double w = view->fieldWidth(), h = view->fieldHeight();
    const OdGePoint3d eye = view->target() + back * (view->lensLength() / 42.0 * std::sqrt(w * w + h * h));
    from = eye;
    d = point - eye;
    if (d.isZeroLength())
      d = view->target() - eye;
  }
  if (d.isZeroLength())
    return false;
  const OdGeRay3d ray(from, d);
  OdGePoint3d hit;
  if (!OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis).intersectWith(ray, hit))
    return false;
  result = hit;
  return true;
}

} // namespace

// Callers may pass one point as both picked and result: the plane is met
// from what the pick left in it.
bool kvnTerrainModeller::getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked,
                                                  OdGePoint3d& result) const
{
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb.get());
  OdGsView* view = activeGsView(pDb.get());
  if (!view)
  {
    // No device to pick through: the height of the terrain under x, y.
    kvnDbBorderPtr border = borderId.isNull() ? kvnDbBorderPtr() : kvnDbBorder::cast(borderId.openObject().get());
    double z = 0.0;
    if (border.isNull() || !border->getElevation(picked.x, picked.y, z, true))
      return false;
    result.set(picked.x, picked.y, z);
    return true;
  }
  bool found = false;
  if (borderId.isValid())
  {
    TerrainPickFilterScope filter(borderId);
    found = PickHelper::getPointOnEntity(OdDbDatabasePtr(borderId.database()), picked, view, result, 5000);
    if (found)
    {
      kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
      double z = result.z;
      found = !border.isNull() && border->getElevation(result.x, result.y, z, true);
      result.z = z;
    }
  }
  if (!found)
    onGroundPlane(view, picked, result);
  return found;
}

void kvnTerrainModeller::lockMainBorderReactor(OdDbDatabase* pDb) const
{
  kvnDbBorder::LockUpdateReactor(pDb);
}

void kvnTerrainModeller::unlockMainBorderReactor(OdDbDatabase* pDb) const
{
  kvnDbBorder::UnlockUpdateReactor(pDb, true);
}

void kvnTerrainModeller::rebuildTerrain(OdDbDatabase* pDb) const
{
  kvnDbBorder::RebuildMainBorder(pDb, OdDbObjectId(), false);
  // Said without blocking a run that has no user.
  if (kvnDbBorder::doesHavePendingTransactions())
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      app->messageBox(QStringLiteral("kvnTerrainModeller::rebuildTerrain"),
                      QStringLiteral("kvnDbBorder::doesHavePendingTransactions() is true!"), QString(), QString(),
                      QMessageBox::Warning, QMessageBox::Ok, 0);
  if (IkvnPropSystem* props = getPropSystem())
    props->refreshPalette(pDb);
}

void kvnTerrainModeller::rebuildSiteAfter(OdDbDatabase* pDb, const std::function<void()>& change)
{
  {
    kvnSiteBuildHold held(pDb, kvnSiteBuildHold::State::kHeld);
    change();
  }
  if (!pDb)
    return;
  // Each object builds the first time it is asked in this pass: the terrain's
  // build takes the roads and the objects following it; the rest come after.
  kvnSiteBuildHold pass(pDb, kvnSiteBuildHold::State::kOncePass);
  const OdDbObjectId border = kvnDbBorder::getMainBorderId(pDb);
  OdDbObjectIdArray shaping, others;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    const OdDbObjectId id = it->objectId();
    if (id == border)
      continue;
    OdDbEntityPtr entity = it->entity();
    const bool shapes = !entity.isNull() && kvnSiteKinds::has(entity.get(), &kvnSiteKind::tracked) &&
                        !kvnSiteKinds::find(entity.get(), &kvnSiteKind::shapedOnBase);
    (shapes ? shaping : others).push_back(id);
  }
  const auto rebuild = [](const OdDbObjectIdArray& ids) {
    // The program's own rebuild of each object from its inputs: a locked layer does not hold it back.
    OdDbRebuildScope rebuilding;
    for (const OdDbObjectId& id : ids) {
      OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
      if (!entity.isNull())
        kvnInvalidateEntityCommand::rebuild(entity.get());
    }
  };
  rebuild(shaping);
  if (border.isValid())
    rebuildTerrain(pDb);
  rebuild(others);
}

bool kvnTerrainModeller::afterCopy(OdDbEntity* clone, OdDbDatabase* pDb)
{
  if (!clone)
    return false;
  bool mended = false;
  if (const kvnSiteCopyLinks* links = kvnSiteKinds::capabilityOf<kvnSiteCopyLinks>(clone))
  {
    if (!clone->isWriteEnabled())
      clone->upgradeOpen();
    mended = links->afterCopy(clone, pDb);
  }
  if (!kvnDbBorder::getMainBorderId(pDb).isNull())
    staticRegisterToTerrain(clone, pDb);
  return mended;
}

bool kvnTerrainModeller::isKindIStaticRegisteredToTerrain(OdDbEntity* entity) const
{
  return dynamic_cast<kvnIStaticRegisteredToTerrain*>(entity) != nullptr;
}

bool kvnTerrainModeller::staticRegisterToTerrain(OdDbEntity* entity, OdDbDatabase* pDb) const
{
  if (!pDb || !isKindIStaticRegisteredToTerrain(entity))
    return false;
  kvnDbBorder::StaticAddToUpdateList(pDb, entity->objectId());
  return true;
}
