#include "kvnBorderUpdateList.h"

#include "kvnDbBorder.h"
#include "kvnSiteKinds.h"

#include "IkvnConsole.h"
#include "IkvnDrawingIdentity.h"
#include "OdDbBlockReference.h"
#include "OdDbEntity.h"
#include "OdGeExtents3d.h"
#include "OdGiRecorder.h"
#include "kvnFieldEntityUnitTransform.h"

bool kvnTerrainChangeMeets(const TMeshChange& change, const OdDbObject* object)
{
  if (change.isEverywhere())
    return true;
  if (change.none())
    return false;
  const OdDbEntity* entity = OdDbEntity::cast(object).get();
  if (!entity)
    return true;
  // An entity that tells no extents (a solid, a placed block) by what it
  // draws: the recorder's extents, its recording not taken.
  OdGeExtents3d extents;
  if (entity->getGeomExtents(extents) != eOk || !extents.isValidExtents())
  {
    OdGiRecorder recorder;
    recorder.record(entity);
    extents = recorder.currentExtents();
  }
  if (!extents.isValidExtents())
    return true;
  TBox2d box;
  box.minX = extents.minPoint().x;
  box.minY = extents.minPoint().y;
  box.maxX = extents.maxPoint().x;
  box.maxY = extents.maxPoint().y;
  // A placed block stands at its insertion point, which its drawing need not cover.
  if (const OdDbBlockReference* placed = OdDbBlockReference::cast(object).get())
    box.extend(placed->position());
  // The drape's own tolerance in plan is a millimetre.
  return change.meets(box, kvnFieldEntityUnitTransform::getDefaultDistance(object->database(), 0.01));
}

void kvnBorderUpdateList::add(const OdDbObjectId& id)
{
  if (!id.isNull() && !m_ids.contains(id))
    m_ids.push_back(id);
}

void kvnBorderUpdateList::run(OdDbDatabase* pDb, const OdDbObjectId& trigger, const TMeshChange& change)
{
  bool triggerDecision = true;
  if (trigger.isValid() && !trigger.isErased()) {
    OdDbObjectPtr pTrigger = trigger.openObject(OdDb::kForRead);
    if (pTrigger.isNull() || kvnSiteKinds::has(pTrigger.get(), &kvnSiteKind::quietTrigger))
      triggerDecision = false;
  }
  kvnDbBorder::LockUpdateReactor(pDb);
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  for (int i = static_cast<int>(m_ids.size()) - 1; i >= 0; --i) {
    const OdDbObjectId id = m_ids[static_cast<unsigned int>(i)];
    if (!id.isValid() || id.isErased()) {
      m_ids.removeAt(static_cast<unsigned int>(i));
      continue;
    }
    OdDbObjectPtr pEntry = id.openObject(OdDb::kForRead);
    if (pEntry.isNull() || !kvnTerrainChangeMeets(change, pEntry.get()))
      continue;
    bool decision = triggerDecision;
    if (const kvnSiteKind* kind = kvnSiteKinds::find(pEntry.get(), &kvnSiteKind::needsUpdate))
      decision = kind->needsUpdate(pEntry.get());
    pEntry.release();
    if (decision && console && app)
      console->runMacro(QStringLiteral("InvalidateEntity ") + app->objectReference(id), false, pDb);
  }
  kvnDbBorder::UnlockUpdateReactor(pDb, true);
}
