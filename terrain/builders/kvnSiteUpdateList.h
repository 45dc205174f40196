#ifndef KVN_SITE_UPDATE_LIST_H
#define KVN_SITE_UPDATE_LIST_H

// A site entity on the terrain's update list follows its own erase: it leaves
// the list when erased and joins it again when unerased. UpdateList is the
// class that keeps the list (the terrain border: StaticAddToUpdateList and
// StaticRemoveFromUpdateList).
#include "OdDbDatabase.h"
#include "OdDbObject.h"

template <class UpdateList>
void kvnSiteUpdateListFollowsErase(const OdDbObject& object, bool erasing)
{
  OdDbDatabase* db = object.database();
  if (!db)
    return;
  if (erasing)
    UpdateList::StaticRemoveFromUpdateList(db, object.objectId());
  else
    UpdateList::StaticAddToUpdateList(db, object.objectId());
}

#endif
