#ifndef KVN_RENDER_SESSIONS_H
#define KVN_RENDER_SESSIONS_H

// The drawing reactors of every render service's sessions (the physics
// renderer's, the Radeon renderer's, the real-time engine's) suspended or
// resumed as one: what each application's graphics service does for it.
#include "IkvnEngineRender.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnRadeonRenderModule.h"
#include "kvnServices.h"

inline void kvnSuspendRenderSessions()
{
  IkvnServices* services = IkvnServices::instance();
  if (!services)
    return;
  if (IkvnPhysicsRenderModule* physics = services->findServiceAs<IkvnPhysicsRenderModule>())
    physics->suspendSessionDbReactors();
  if (IkvnRadeonRenderModule* radeon = services->findServiceAs<IkvnRadeonRenderModule>())
    radeon->suspendSessionDbReactors();
  if (IkvnEngineRender* engine = services->findServiceAs<IkvnEngineRender>())
    engine->suspendSessionDbReactors();
}

inline void kvnResumeRenderSessions()
{
  IkvnServices* services = IkvnServices::instance();
  if (!services)
    return;
  if (IkvnPhysicsRenderModule* physics = services->findServiceAs<IkvnPhysicsRenderModule>())
    physics->resumeSessionDbReactors();
  if (IkvnRadeonRenderModule* radeon = services->findServiceAs<IkvnRadeonRenderModule>())
    radeon->resumeSessionDbReactors();
  if (IkvnEngineRender* engine = services->findServiceAs<IkvnEngineRender>())
    engine->resumeSessionDbReactors();
}

#endif
