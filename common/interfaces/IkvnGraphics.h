#ifndef IKVN_GRAPHICS_H
#define IKVN_GRAPHICS_H

// Graphics the modules share: the render lock, the render sessions resting while
// entities rebuild and the cached text styles of on-screen labels.
// The application is the provider (kvnFindService<IkvnGraphics>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdString.h"

#include <QtPlugin>

// A render lock held by its owner from creation to deletion.
class IRenderLocker
{
public:
  virtual ~IRenderLocker() = default;
};
class OdGiTextStyle;

#define KVN_GRAPHICS_IID "kvn.IGraphics"

class IkvnGraphics
{
public:
  virtual ~IkvnGraphics() = default;

  static constexpr const char* serviceId() { return KVN_GRAPHICS_IID; }

  // A render lock for the caller, who deletes it to unlock; null: no lock.
  virtual IRenderLocker* createRenderLocker(const char* name, void (*wait)(), void (*release)(int))
  {
    (void)name; (void)wait; (void)release;
    return nullptr;
  }
  // Some thread is acquiring the render lock.
  virtual bool isRenderLockPending() const { return false; }

  // The physics and GPU renderers' session reactors, while entities rebuild.
  virtual void suspendRenderSessions() {}
  virtual void resumeRenderSessions() {}

  // A text style for on-screen labels from the process-wide cache (one entry
  // per typeface and flags, its size set on every call); the cache owns it.
  // Null where there is no cache.
  virtual const OdGiTextStyle* textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic,
                                            int family, int charset, int pitch)
  {
    (void)typeface; (void)textSize; (void)bold; (void)italic; (void)family; (void)charset; (void)pitch;
    return nullptr;
  }
  const OdGiTextStyle* cachedTextStyle(const OdString& typeface, double textSize, bool bold, bool italic, int family,
                                       int charset, int pitch)
  {
    return textStyleFor(typeface, textSize, bold, italic, family, charset, pitch);
  }
};

Q_DECLARE_INTERFACE(IkvnGraphics, KVN_GRAPHICS_IID)

#endif
