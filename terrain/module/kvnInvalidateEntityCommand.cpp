#include "kvnInvalidateEntityCommand.h"

#include "IkvnApplication.h"
#include "kvnDbFence.h"
#include "kvnDbPatio.h"
#include "kvnDbPond.h"
#include "kvnDbStair.h"
#include "kvnDbGridTerrainZone.h"
#include "kvnDbRoad.h"
#include "kvnDbBox.h"
#include "kvnDbCone.h"
#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"
#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnDbWaterFall.h"
#include "kvnDbBuilding.h"
#include "kvnDbWall.h"
#include "kvnDbAreaFill.h"
#include "kvnDbLinearFill.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbSwimPool.h"
#include "kvnDbXZone.h"
#include "kvnObjectsLegend.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"

#include <QObject>

namespace {

struct Rebuild
{
  OdRxClass* (*desc)();
  void (*run)(OdDbEntity* entity);
};

// The classes that rebuild themselves on "InvalidateEntity", the first match
// taking it; a class joins with one line here.
const Rebuild kRebuilds[] = {
  {&kvnDbCone::desc, [](OdDbEntity* entity) { static_cast<kvnDbCone*>(entity)->Build(true); }},
  {&kvnDbCylinder::desc, [](OdDbEntity* e) { static_cast<kvnDbCylinder*>(e)->Build(true); }},
  {&kvnDbBox::desc, [](OdDbEntity* e) { static_cast<kvnDbBox*>(e)->Build(true); }},
  {&kvnDbPrism::desc, [](OdDbEntity* e) { static_cast<kvnDbPrism*>(e)->Build(true); }},
  {&kvnDbRamp::desc, [](OdDbEntity* e) { static_cast<kvnDbRamp*>(e)->Build(true); }},
  {&kvnDbSphere::desc, [](OdDbEntity* e) { static_cast<kvnDbSphere*>(e)->Build(true); }},
  {&kvnDbTorus::desc, [](OdDbEntity* e) { static_cast<kvnDbTorus*>(e)->Build(true); }},
  {&kvnDbExtrude::desc, [](OdDbEntity* e) { static_cast<kvnDbExtrude*>(e)->Build(true); }},
  {&kvnDbRevolve::desc, [](OdDbEntity* e) { static_cast<kvnDbRevolve*>(e)->Build(true); }},
  {&kvnDbSweep::desc, [](OdDbEntity* e) { static_cast<kvnDbSweep*>(e)->Build(true); }},
  {nullptr, nullptr},
  {&kvnDbFence::desc, [](OdDbEntity* entity) { static_cast<kvnDbFence*>(entity)->invalidateFence(); }},
  {&kvnDbRoad::desc, [](OdDbEntity* e) { static_cast<kvnDbRoad*>(e)->BuildRoad(true); }},
  {&kvnDbGridTerrainZone::desc,
    [](OdDbEntity* e) { static_cast<kvnDbGridTerrainZone*>(e)->invalidateGrid(true, true, false); }},
  {&kvnDbBuilding::desc, [](OdDbEntity* e) { static_cast<kvnDbBuilding*>(e)->invalidateBuilding(true, true); }},
  {&kvnDbWall::desc, [](OdDbEntity* e) { static_cast<kvnDbWall*>(e)->invalidateWall(); }},
  {&kvnDbAreaFill::desc, [](OdDbEntity* e) { static_cast<kvnDbAreaFill*>(e)->rebuild(); }},
  {&kvnDbLinearFill::desc, [](OdDbEntity* e) { static_cast<kvnDbLinearFill*>(e)->rebuild(); }},
  {&kvnDbPlaceObjectOnSurface::desc,
    [](OdDbEntity* e) { static_cast<kvnDbPlaceObjectOnSurface*>(e)->ElevationChanged(); }},
  {&kvnDbCurb::desc, [](OdDbEntity* e) { static_cast<kvnDbCurb*>(e)->invalidateCurb(); }},
  {&kvnDbHedge::desc, [](OdDbEntity* e) { static_cast<kvnDbHedge*>(e)->invalidateHedge(); }},
  {&kvnDbSwimPool::desc, [](OdDbEntity* e) { static_cast<kvnDbSwimPool*>(e)->build(true); }},
  {&kvnDbPatio::desc, [](OdDbEntity* e) { static_cast<kvnDbPatio*>(e)->BuildPatio(true); }},
  {&kvnDbPond::desc, [](OdDbEntity* e) { static_cast<kvnDbPond*>(e)->BuildPond(true); }},
  {&kvnDbStair::desc, [](OdDbEntity* e) { static_cast<kvnDbStair*>(e)->Build(true); }},
  {&kvnDbXZone::desc, [](OdDbEntity* e) { static_cast<kvnDbXZone*>(e)->refreshInternalGrid(); }},
  {&kvnObjectsLegend::desc, [](OdDbEntity* e) { static_cast<kvnObjectsLegend*>(e)->Build(); }},
  {&kvnDbWaterFall::desc, [](OdDbEntity* e) { static_cast<kvnDbWaterFall*>(e)->BuildWaterFall(true); }},
};

} // namespace

bool kvnInvalidateEntityCommand::rebuild(OdDbEntity* pEntity)
{
  if (!pEntity)
    return false;
  for (const Rebuild& entry : kRebuilds) {
    if (!entry.desc || !entry.run)
      continue;
    OdRxClass* cls = entry.desc();
    if (cls && pEntity->isKindOf(cls)) {
      entry.run(pEntity);
      return true;
    }
  }
  return false;
}

void kvnInvalidateEntityCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  const OdString text = pCmdCtx->userIO()->getString(OdString::fromQString(QObject::tr("Object ID:")));
  IkvnApplication* app = getApplication();
  if (!app)
    return;
  const OdDbObjectId id = app->objectIdFromReference(app->toQString(text), pDb.get());
  if (id.isNull() || id.isErased())
    return;
  OdDbEntityPtr pEntity = OdDbEntity::cast(id.openObject(OdDb::kForWrite).get());
  rebuild(pEntity.get());
}
