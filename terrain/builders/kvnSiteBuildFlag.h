#ifndef KVN_SITE_BUILD_FLAG_H
#define KVN_SITE_BUILD_FLAG_H

// The re-entrancy flag of an entity's build. A forced request takes a flag
// left set as cleared; otherwise a request while a pass runs is dropped.
// True when the pass may run (the flag is then set).
inline bool kvnSiteBeginBuild(bool& building, bool force)
{
  if (force)
    building = false;
  if (building)
    return false;
  building = true;
  return true;
}

// Clears a build's flag on every way out of the pass.
struct kvnSiteBuildRelease
{
  bool& building;
  ~kvnSiteBuildRelease() { building = false; }
};

#endif
