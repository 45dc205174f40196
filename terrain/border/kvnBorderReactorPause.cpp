/*
 * Suspends the border's reactor for a drag or a build and resumes it with the code the suspension
 * gave. Both classes keep that code as the link between the two calls, and resume only what they
 * suspended.
 */
#include "kvnBorderReactorPause.h"

#include "kvnDbBorder.h"

#include "IkvnGraphics.h"

void kvnBorderDragPause::dragStatus(OdDbDatabase* db, OdDb::DragStat status, const OdString& caller)
{
  if (!db)
    return;
  if (status == OdDb::kDragStart)
  {
    OdString code;
    // The code is kept only on success, so the end of a refused drag resumes nothing.
    if (kvnDbBorder::suspendReactor(db, caller, code))
      m_code = code;
  }
  else if (!m_code.isEmpty())
  {
    kvnDbBorder::resumeReactor(db, m_code, false);
    m_code.empty();
  }
}

kvnSiteBuildPause::kvnSiteBuildPause(OdDbDatabase* db, const OdString& caller, bool renderSessions, bool noBuild)
  : m_db(db), m_renderSessions(renderSessions), m_noBuild(noBuild)
{
  if (m_renderSessions)
    if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
      app->suspendRenderSessions();
  if (m_db && !caller.isEmpty())
    m_suspended = kvnDbBorder::suspendReactor(m_db, caller, m_code);
}

void kvnSiteBuildPause::release()
{
  if (m_renderSessions)
    if (IkvnGraphics* app = kvnFindService<IkvnGraphics>())
      app->resumeRenderSessions();
  m_renderSessions = false;
  // A refused suspension is not resumed.
  if (m_suspended)
    kvnDbBorder::resumeReactor(m_db, m_code, m_noBuild);
  m_suspended = false;
}
