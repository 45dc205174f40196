/*
 * Decides per drawing whether site objects may build, from a table shared by all scopes. A scope
 * enters its state on construction and restores the earlier one on destruction, so nested scopes
 * must end in reverse order.
 */
#include "kvnSiteBuildHold.h"

#include "OdDbDatabase.h"
#include "OdDbObject.h"

#include <map>
#include <set>

namespace {

struct DrawingBuilds
{
  kvnSiteBuildHold::State state = kvnSiteBuildHold::State::kOpen;
  std::set<OdDbObjectId> built;
};

// Only drawings in a scope are listed; the scope's end takes an open one off.
std::map<const OdDbDatabase*, DrawingBuilds>& drawings()
{
  static std::map<const OdDbDatabase*, DrawingBuilds> held;
  return held;
}

} // namespace

kvnSiteBuildHold::kvnSiteBuildHold(OdDbDatabase* pDb, State state)
  : m_pDb(pDb)
  , m_previous(stateOf(pDb))
{
  if (!pDb)
    return;
  DrawingBuilds& builds = drawings()[pDb];
  builds.state = state;
  // Each scope starts with nobody built, so a new pass lets every object build once.
  builds.built.clear();
}

kvnSiteBuildHold::~kvnSiteBuildHold()
{
  if (!m_pDb)
    return;
  // Erasing the entry also drops its list of built objects.
  if (m_previous == State::kOpen)
    drawings().erase(m_pDb);
  else
    drawings()[m_pDb].state = m_previous;
}

bool kvnSiteBuildHold::mayBuild(const OdDbObject* object)
{
  if (!object || !object->database())
    return true;
  const auto it = drawings().find(object->database());
  if (it == drawings().end() || it->second.state == State::kOpen)
    return true;
  if (it->second.state == State::kHeld)
    return false;
  // insert reports true only for an id not yet in the set, so a second request is refused. Objects
  // without an id cannot be tracked and may always build in the pass.
  return object->objectId().isNull() || it->second.built.insert(object->objectId()).second;
}

kvnSiteBuildHold::State kvnSiteBuildHold::stateOf(const OdDbDatabase* pDb)
{
  const auto it = drawings().find(pDb);
  return it == drawings().end() ? State::kOpen : it->second.state;
}
