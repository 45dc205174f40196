#ifndef KVN_RENDER_LOCKER_H
#define KVN_RENDER_LOCKER_H

// The render lock: one recursive mutex for the whole process that serialises
// rendering work across threads. A locker holds it from construction to
// destruction; the same thread may nest lockers. Acquiring never gives up:
// every 15 s without the lock the wait callback runs and the attempt repeats.

#include "IkvnGraphics.h"

#include <QByteArray>

class QRenderLocker : public IRenderLocker
{
public:
  using WaitCallback = void (*)();
  using ReleaseCallback = void (*)(int);

  QRenderLocker(const char* name, WaitCallback wait, ReleaseCallback release);
  ~QRenderLocker() override;

  // Some thread is acquiring the lock right now.
  static bool isPending();

private:
  WaitCallback m_wait;
  ReleaseCallback m_release;
  QByteArray m_name;
};

#endif
