#ifndef OD_DB_REFERENCES_H
#define OD_DB_REFERENCES_H

// How often each object of a drawing is referred to: every soft and hard
// pointer that the drawing's objects (erased ones aside) and its header file
// through a purge filer. Ownership is no reference, so a record is not used
// by its table nor a material by its dictionary.
//
//   OdDbReferenceCounts refs(pDb, [&](const OdDbObject* pObj) { ... });
//   if (refs.count(layerId) == 0) ...   // nothing points at the layer
//
// The visitor, when given, sees every object of the walk right after it was
// filed, open for read; it must not change the drawing.
#include "OdDbObjectId.h"

#include <functional>
#include <vector>

class OdDbDatabase;
class OdDbObject;

class OdDbReferenceCounts
{
public:
  typedef std::function<void(const OdDbObject*)> Visitor;
  explicit OdDbReferenceCounts(OdDbDatabase* pDb, const Visitor& visit = Visitor());

  // The references to the object (0 for ids of other drawings).
  OdUInt32 count(const OdDbObjectId& id) const;

private:
  OdDbDatabase* m_pDb;
  std::vector<OdUInt32> m_counts;
};

#endif
