/*
 * Watches one layer table at a time on behalf of a manager. setParent moves the watch and m_table
 * remembers where the reactor is attached; a change only sets flags on the manager and schedules
 * its refresh. When the table goes away, both the id and the manager's drawing pointer are
 * cleared.
 */
#include "kvnLayersTableReactor.h"

#include "odqLayerPropertyManager.h"

#include "OdDbDatabase.h"
#include "OdRxObjectImpl.h"

OdSmartPtr<kvnLayersTableReactor> kvnLayersTableReactor::create()
{
  return OdRxObjectImpl<kvnLayersTableReactor>::createObject();
}

kvnLayersTableReactor::~kvnLayersTableReactor() { m_manager.clear(); }

void kvnLayersTableReactor::setParent(odqLayerPropertyManager* manager)
{
  // The old table is left first, so the reactor is never on two tables. A null manager just
  // detaches it.
  if (!m_table.isNull())
  {
    // The table of a closed drawing is gone with it; its id reads as erased or invalid.
    OdDbObjectPtr pTable = m_table.isValid() ? m_table.openObject() : OdDbObjectPtr();
    if (!pTable.isNull())
      pTable->removeReactor(this);
    m_table = OdDbObjectId();
  }
  m_manager = manager;
  OdDbDatabase* pDb = manager ? manager->drawing() : nullptr;
  if (!pDb)
    return;
  OdDbObjectPtr pTable = pDb->getLayerTableId().openObject();
  if (pTable.isNull())
    return;
  pTable->addReactor(this);
  // Stored only after addReactor, so a set id means the reactor is attached there.
  m_table = pDb->getLayerTableId();
}

void kvnLayersTableReactor::modified(const OdDbObject*)
{
  // The QPointer is null once the manager is deleted, so a late notification ends here.
  odqLayerPropertyManager* manager = m_manager.data();
  if (!manager)
    return;
  manager->rebuildFilterWidgets = true;
  manager->rebuildLayerWidgets = true;
  manager->scheduleRefresh();
}

void kvnLayersTableReactor::goodbye(const OdDbObject*)
{
  // With the id cleared, a later setParent does not try to detach from this table.
  m_table = OdDbObjectId();
  if (odqLayerPropertyManager* manager = m_manager.data())
    manager->database = nullptr;
}
