#ifndef KVN_SITE_BUILD_HOLD_H
#define KVN_SITE_BUILD_HOLD_H

// A drawing changed as a whole (a unit change converts every object) builds
// its site once, after the change: while its builds are held, the site
// objects' and the terrain's builds, their queued requests and posted
// rebuilds are left out; in the pass that follows, each object builds the
// first time it is asked and no more.
#include "OdDbObjectId.h"

class OdDbDatabase;
class OdDbObject;

class kvnSiteBuildHold
{
public:
  enum class State { kOpen, kHeld, kOncePass };

  // Sets the drawing's state for the scope's life, the previous one put back after.
  kvnSiteBuildHold(OdDbDatabase* pDb, State state);
  ~kvnSiteBuildHold();
  kvnSiteBuildHold(const kvnSiteBuildHold&) = delete;
  kvnSiteBuildHold& operator=(const kvnSiteBuildHold&) = delete;

  // Whether the object may build now: always while its drawing is open; never
  // while held; in the pass, the first time only.
  static bool mayBuild(const OdDbObject* object);
  // The drawing's state: no terrain build is queued unless it is open, and
  // no rebuild posted while it is held.
  static State stateOf(const OdDbDatabase* pDb);

private:
  OdDbDatabase* m_pDb;
  State m_previous;
};

#endif
