#ifndef KVN_BORDER_REACTOR_PAUSE_H
#define KVN_BORDER_REACTOR_PAUSE_H

// The border's reactor at rest while a site object is dragged or built: it
// rests under the caller's name and comes back when the drag ends, or when
// the build leaves by any way.
#include "OdDbEntity.h"
#include "OdString.h"

class OdDbDatabase;

class kvnBorderDragPause
{
public:
  void dragStatus(OdDbDatabase* db, OdDb::DragStat status, const OdString& caller);
  // The code the reactor rests under during a drag (empty between drags).
  const OdString& code() const { return m_code; }

private:
  OdString m_code;
};

// The application's render sessions (when asked) and the border's reactor at
// rest for a build, resumed in that order on every way out; noBuild resumes
// the reactor without rebuilding the terrain.
class kvnSiteBuildPause
{
public:
  kvnSiteBuildPause(OdDbDatabase* db, const OdString& caller, bool renderSessions = true, bool noBuild = false);
  ~kvnSiteBuildPause() { release(); }
  kvnSiteBuildPause(const kvnSiteBuildPause&) = delete;
  kvnSiteBuildPause& operator=(const kvnSiteBuildPause&) = delete;
  // Resumes now; later calls and the destructor do nothing.
  void release();
  bool reactorSuspended() const { return m_suspended; }

private:
  OdDbDatabase* m_db;
  OdString m_code;
  bool m_renderSessions;
  bool m_noBuild;
  bool m_suspended = false;
};

#endif
