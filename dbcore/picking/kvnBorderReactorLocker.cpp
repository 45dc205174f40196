#include "kvnBorderReactorLocker.h"

#include "IkvnTerrainModellerModule.h"

borderReactorLocker::borderReactorLocker(OdDbDatabase* pDb) : m_pDb(pDb)
{
  if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
  {
    terrain->lockMainBorderReactor(m_pDb);
    m_locked = true;
  }
}

borderReactorLocker::~borderReactorLocker()
{
  // The module that was locked may be gone by now; only a present one is unlocked.
  if (!m_locked)
    return;
  if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
    terrain->unlockMainBorderReactor(m_pDb);
}
