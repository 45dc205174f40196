#ifndef KVN_BUILD_SCOPES_H
#define KVN_BUILD_SCOPES_H

// What the builds of site entities hold for their run: their guard (and the
// application's render sessions, kvnRenderSessionsSuspended.h), each released
// once on every way out, and the geometry stage run so that a failure comes
// back as its text.
#include "kvnRenderSessionsSuspended.h"

#include <QString>

#include <functional>

// Sets the flag for the scope's life.
class kvnBuildGuardSet
{
public:
  explicit kvnBuildGuardSet(bool& guard) : m_guard(guard) { m_guard = true; }
  ~kvnBuildGuardSet() { release(); }
  // Clears the flag now (once), for builds that release in a given order.
  void release()
  {
    if (m_held)
      m_guard = false;
    m_held = false;
  }
  kvnBuildGuardSet(const kvnBuildGuardSet&) = delete;
  kvnBuildGuardSet& operator=(const kvnBuildGuardSet&) = delete;

private:
  bool& m_guard;
  bool m_held = true;
};

// Runs the stage; empty when it ended normally, else the text of what it threw
// (an Open CASCADE failure, a platform error, a standard exception or anything else).
QString kvnRunBuildStage(const std::function<void()>& stage);

#endif
