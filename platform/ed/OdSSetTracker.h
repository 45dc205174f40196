#ifndef OD_SSET_TRACKER_H
#define OD_SSET_TRACKER_H

// The tracker of a selection prompt. The prompt asks it about every object
// (or sub-entity) before the object enters or leaves the selection; an answer
// of false vetoes the change. The defaults accept everything and track no
// sub-entities. OdEdSSetTracker is the same class under its editor name.
#include "OdDbObjectId.h"
#include "OdEdInputTracker.h"

class OdDbFullSubentPath;
class OdDbSelectionMethod;  // how an object was picked; null from input sources without one

class OdSSetTracker : public OdEdInputTracker
{
public:
  ODRX_DECLARE_MEMBERS(OdSSetTracker);

  virtual bool append(const OdDbFullSubentPath& /*path*/, const OdDbSelectionMethod* /*pMethod*/) { return true; }
  virtual bool append(const OdDbObjectId& /*entId*/, const OdDbSelectionMethod* /*pMethod*/) { return true; }
  virtual bool remove(const OdDbFullSubentPath& /*path*/, const OdDbSelectionMethod* /*pMethod*/) { return true; }
  virtual bool remove(const OdDbObjectId& /*entId*/, const OdDbSelectionMethod* /*pMethod*/) { return true; }
  virtual bool trackSubentities() const { return false; }
};
typedef OdSmartPtr<OdSSetTracker> OdSSetTrackerPtr;

typedef OdSSetTracker OdEdSSetTracker;
typedef OdSSetTrackerPtr OdEdSSetTrackerPtr;

#endif
