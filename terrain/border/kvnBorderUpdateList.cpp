#include "kvnBorderUpdateList.h"

#include "kvnDbBorder.h"
#include "kvnSiteKinds.h"

#include "IkvnConsole.h"
#include "IkvnDrawingIdentity.h"

void kvnBorderUpdateList::add(const OdDbObjectId& id)
{
  if (!id.isNull() && !m_ids.contains(id))
    m_ids.push_back(id);
}

void kvnBorderUpdateList::run(OdDbDatabase* pDb, const OdDbObjectId& trigger)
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
    if (pEntry.isNull())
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
