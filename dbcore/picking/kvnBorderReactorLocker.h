#ifndef KVN_BORDER_REACTOR_LOCKER_H
#define KVN_BORDER_REACTOR_LOCKER_H

// Keeps the terrain border's reactor of a drawing locked while it lives, so
// that objects made and erased meanwhile (a dragged copy) start no terrain
// rebuild. Without the terrain modeller it does nothing.
#include "OdDbDatabase.h"

class borderReactorLocker
{
public:
  explicit borderReactorLocker(OdDbDatabase* pDb);
  ~borderReactorLocker();
  borderReactorLocker(const borderReactorLocker&) = delete;
  borderReactorLocker& operator=(const borderReactorLocker&) = delete;

private:
  OdDbDatabase* m_pDb;
  bool m_locked = false;
};

#endif
