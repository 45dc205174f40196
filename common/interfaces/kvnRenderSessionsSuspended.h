#ifndef KVN_RENDER_SESSIONS_SUSPENDED_H
#define KVN_RENDER_SESSIONS_SUSPENDED_H

// The application's render sessions rest for the scope's life (an import, a
// site entity's build) and are resumed once on every way out; nothing without
// an application.
#include "IkvnGraphics.h"

class kvnRenderSessionsSuspended
{
public:
  kvnRenderSessionsSuspended() : m_app(kvnFindService<IkvnGraphics>())
  {
    if (m_app)
      m_app->suspendRenderSessions();
  }
  ~kvnRenderSessionsSuspended() { release(); }
  // Resumes now (once).
  void release()
  {
    if (m_app)
      m_app->resumeRenderSessions();
    m_app = nullptr;
  }
  kvnRenderSessionsSuspended(const kvnRenderSessionsSuspended&) = delete;
  kvnRenderSessionsSuspended& operator=(const kvnRenderSessionsSuspended&) = delete;

private:
  IkvnGraphics* m_app;
};

#endif
