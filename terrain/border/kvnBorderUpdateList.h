#ifndef KVN_BORDER_UPDATE_LIST_H
#define KVN_BORDER_UPDATE_LIST_H

// The terrain-following entities a border rebuilds after its terrain is
// built, in the order they entered; filed with the border.
#include "OdDbObjectId.h"

class OdDbDatabase;

class kvnBorderUpdateList
{
public:
  // A null or listed id is not added again.
  void add(const OdDbObjectId& id);
  void remove(const OdDbObjectId& id) { m_ids.remove(id); }
  const OdDbObjectIdArray& ids() const { return m_ids; }
  void assign(const OdDbObjectIdArray& ids) { m_ids = ids; }
  // Runs "InvalidateEntity <reference>" in the drawing for each entry that
  // needs it, the main border's session locked: an entry of a kind with a
  // test of its own decides by it, the others by the trigger (none, or one of
  // a kind that is no quiet trigger). Erased entries leave the list.
  void run(OdDbDatabase* pDb, const OdDbObjectId& trigger);

private:
  OdDbObjectIdArray m_ids;
};

#endif
