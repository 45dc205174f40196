// The terrain modeller service: the main border's operations, and after a
// copy what the copy's kind lets go of (each kind's own capability).
#include "kvnTerrainModeller.h"

#include "IkvnMessages.h"
#include "IkvnPropSystem.h"
#include "kvnDbBorder.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnSiteCopyLinks.h"

#include <QMessageBox>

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

bool kvnTerrainModeller::getClickedPointElevation(OdDbDatabasePtr pDb, const OdGePoint3d& picked,
                                                  OdGePoint3d& result) const
{
  const OdDbObjectId id = kvnDbBorder::getMainBorderId(pDb.get());
  kvnDbBorderPtr pBorder = id.isNull() ? kvnDbBorderPtr() : kvnDbBorder::cast(id.openObject().get());
  double z = 0.0;
  if (pBorder.isNull() || !pBorder->getElevation(picked.x, picked.y, z, true))
    return false;
  result.set(picked.x, picked.y, z);
  return true;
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
  if (dynamic_cast<kvnIStaticRegisteredToTerrain*>(clone) && pDb && !kvnDbBorder::getMainBorderId(pDb).isNull())
    kvnDbBorder::StaticAddToUpdateList(pDb, clone->objectId());
  return mended;
}
