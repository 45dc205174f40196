#ifndef KVN_BORDER_UPDATE_LIST_H
#define KVN_BORDER_UPDATE_LIST_H

// The terrain-following entities a border rebuilds after its terrain is
// built, in the order they entered; filed with the border.
#include "OdDbObjectId.h"
#include "TMeshChange.h"

class OdDbDatabase;
class OdDbObject;

// Whether the change of the terrain meets the object's plan extents; an object
// without extents always counts as met.
bool kvnTerrainChangeMeets(const TMeshChange& change, const OdDbObject* object);

class kvnBorderUpdateList
{
public:
  // A null or listed id is not added again.
  void add(const OdDbObjectId& id);
  void remove(const OdDbObjectId& id) { m_ids.remove(id); }
  const OdDbObjectIdArray& ids() const { return m_ids; }
  void assign(const OdDbObjectIdArray& ids) { m_ids = ids; }
  // Runs "InvalidateEntity <reference>" in the drawing for each entry that
  // needs it, the main border's session locked: an entry the terrain's change
  // does not meet keeps its build; of the others, one of a kind with a test
  // of its own decides by it, the rest by the trigger (none, or one of a kind
  // that is no quiet trigger). Erased entries leave the list.
  void run(OdDbDatabase* pDb, const OdDbObjectId& trigger, const TMeshChange& change);

private:
  OdDbObjectIdArray m_ids;
};

#endif
