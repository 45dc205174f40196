#ifndef KVN_RENDER_SESSIONS_SUSPENDED_H
#define KVN_RENDER_SESSIONS_SUSPENDED_H

// Render sessions follow no single object of an import: they are suspended
// for its life and resumed on every way out of it.
#include "IkvnApplication.h"

class kvnRenderSessionsSuspended
{
public:
  kvnRenderSessionsSuspended() : m_app(getApplication())
  {
    if (m_app)
      m_app->suspendRenderSessions();
  }
  ~kvnRenderSessionsSuspended()
  {
    if (m_app)
      m_app->resumeRenderSessions();
  }
  kvnRenderSessionsSuspended(const kvnRenderSessionsSuspended&) = delete;
  kvnRenderSessionsSuspended& operator=(const kvnRenderSessionsSuspended&) = delete;

private:
  IkvnApplication* m_app;
};

#endif
