/*
 * Takes the process-wide mutex in the constructor and gives it back in the destructor, running the
 * wait callback once before the first try and the release callback after unlocking.
 */
#include "kvnRenderLocker.h"

#include <QRecursiveMutex>

#include <atomic>

namespace {
QRecursiveMutex g_renderMutex;
std::atomic<int> g_acquiring{ 0 };
}

QRenderLocker::QRenderLocker(const char* name, WaitCallback wait, ReleaseCallback release)
  : m_wait(wait), m_release(release), m_name(name)
{
  g_acquiring.exchange(1);
  if (m_wait)
    m_wait();
  while (!g_renderMutex.tryLock(15000))
    if (m_wait)
      m_wait();
  g_acquiring.exchange(0);
}

QRenderLocker::~QRenderLocker()
{
  g_renderMutex.unlock();
  if (m_release)
    m_release(-1);
}

bool QRenderLocker::isPending()
{
  return g_acquiring.load() != 0;
}
