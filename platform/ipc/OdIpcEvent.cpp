#include "OdIpcEvent.h"
#include "OdIpcEventBlock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>

namespace
{
// How long an opener waits for the creator to finish setting the object up.
constexpr int kSetUpWaitMs = 2000;
// How long a wait looks for a signal before it sleeps.
constexpr std::chrono::microseconds kSpin(100);

bool initialise(OdIpcEventBlock* pBlock, bool signalled)
{
  pBlock->ready.store(0, std::memory_order_relaxed);
  pthread_mutexattr_t mutexAttributes;
  pthread_mutexattr_init(&mutexAttributes);
  pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
  const int mutexResult = pthread_mutex_init(&pBlock->mutex, &mutexAttributes);
  pthread_mutexattr_destroy(&mutexAttributes);
  pthread_condattr_t condAttributes;
  pthread_condattr_init(&condAttributes);
  pthread_condattr_setpshared(&condAttributes, PTHREAD_PROCESS_SHARED);
  pthread_condattr_setclock(&condAttributes, CLOCK_MONOTONIC);
  const int condResult = pthread_cond_init(&pBlock->changed, &condAttributes);
  pthread_condattr_destroy(&condAttributes);
  pBlock->signalled = signalled ? 1 : 0;
  const OdIpcProcessStamp self = odIpcCurrentProcess();
  pBlock->creatorPid = self.pid;
  pBlock->creatorStartTime = self.startTime;
  pBlock->openerPid = 0;
  pBlock->openerStartTime = 0;
  return mutexResult == 0 && condResult == 0;
}

// Maps an existing event and waits (bounded) until its creator has set it up.
OdIpcEventBlock* openBlock(OdIpcSharedMemory& memory, const std::string& name, std::string& error)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSetUpWaitMs);
  for (;;)
  {
    const OdIpcSharedMemory::Outcome outcome = memory.open(name);
    // Missing, or another user's (who never sets it up for this one): at once.
    if (outcome == OdIpcSharedMemory::Outcome::kMissing || outcome == OdIpcSharedMemory::Outcome::kDenied)
    {
      error = memory.error();
      return nullptr;
    }
    if (outcome == OdIpcSharedMemory::Outcome::kDone && memory.size() >= sizeof(OdIpcEventBlock))
    {
      auto* pBlock = static_cast<OdIpcEventBlock*>(memory.data());
      if (pBlock->ready.load(std::memory_order_acquire) == OdIpcEventBlock::kReady)
        return pBlock;
    }
    memory.close();
    if (std::chrono::steady_clock::now() >= until)
    {
      error = "event object " + name + " was never set up";
      return nullptr;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
} // namespace

bool OdIpcEvent::createOrOpen(const std::string& name, bool initiallySignalled)
{
  close();
  for (int attempt = 0; attempt < 3; ++attempt)
  {
    const OdIpcSharedMemory::Outcome outcome = m_memory.create(name, sizeof(OdIpcEventBlock));
    if (outcome == OdIpcSharedMemory::Outcome::kDone)
    {
      auto* pBlock = new (m_memory.data()) OdIpcEventBlock;
      if (!initialise(pBlock, initiallySignalled))
      {
        m_error = "cannot set up the event " + name;
        m_memory.close();
        OdIpcSharedMemory::unlink(name);
        return false;
      }
      pBlock->ready.store(OdIpcEventBlock::kReady, std::memory_order_release);
      m_pBlock = pBlock;
      m_created = true;
      m_name = name;
      return true;
    }
    if (outcome != OdIpcSharedMemory::Outcome::kExists)
    {
      m_error = m_memory.error();
      return false;
    }
    m_pBlock = openBlock(m_memory, name, m_error);
    if (m_pBlock)
    {
      m_created = false;
      m_name = name;
      return true;
    }
    // Removed between the two calls: try to create it again.
    if (OdIpcSharedMemory::exists(name))
      return false;
  }
  return false;
}

void OdIpcEvent::close()
{
  m_memory.close();
  m_pBlock = nullptr;
  m_created = false;
}

bool OdIpcEvent::lock() const
{
  const int result = pthread_mutex_lock(&m_pBlock->mutex);
  if (result == EOWNERDEAD)
  {
    // A process died holding the lock; the flag and record are whole words.
    pthread_mutex_consistent(&m_pBlock->mutex);
    return true;
  }
  return result == 0;
}

void OdIpcEvent::unlock() const
{
  pthread_mutex_unlock(&m_pBlock->mutex);
}

bool OdIpcEvent::signal()
{
  if (!m_pBlock || !lock())
    return false;
  m_pBlock->signalled = 1;
  unlock();
  // Woken after the unlock, the waiter does not at once block on the lock again.
  pthread_cond_signal(&m_pBlock->changed);
  return true;
}

OdIpcEvent::Wait OdIpcEvent::wait(int milliseconds)
{
  if (!m_pBlock)
    return Wait::kFailed;
  // A signal that comes soon (the answer to a message just sent, the next
  // piece of a burst) is taken without going to sleep: a short look before
  // the blocking wait saves the wake-up, the most of a small round trip.
  if (milliseconds != 0)
  {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    while (!m_pBlock->signalled.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
  }
  if (!lock())
    return Wait::kFailed;
  timespec deadline{};
  if (milliseconds >= 0)
  {
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += long(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
  }
  Wait answer = Wait::kSignalled;
  while (!m_pBlock->signalled)
  {
    const int result = milliseconds >= 0 ? pthread_cond_timedwait(&m_pBlock->changed, &m_pBlock->mutex, &deadline)
                                         : pthread_cond_wait(&m_pBlock->changed, &m_pBlock->mutex);
    if (result == EOWNERDEAD)
      pthread_mutex_consistent(&m_pBlock->mutex);
    else if (result == ETIMEDOUT)
    {
      answer = m_pBlock->signalled ? Wait::kSignalled : Wait::kTimedOut;
      break;
    }
    else if (result != 0)
    {
      answer = Wait::kFailed;
      break;
    }
  }
  if (answer == Wait::kSignalled)
    m_pBlock->signalled = 0;
  unlock();
  return answer;
}

OdIpcProcessStamp OdIpcEvent::stamp(bool creator) const
{
  OdIpcProcessStamp stamp;
  if (m_pBlock && lock())
  {
    stamp.pid = creator ? m_pBlock->creatorPid : m_pBlock->openerPid;
    stamp.startTime = creator ? m_pBlock->creatorStartTime : m_pBlock->openerStartTime;
    unlock();
  }
  return stamp;
}

void OdIpcEvent::setStamp(bool creator, const OdIpcProcessStamp& stamp)
{
  if (m_pBlock && lock())
  {
    (creator ? m_pBlock->creatorPid : m_pBlock->openerPid) = stamp.pid;
    (creator ? m_pBlock->creatorStartTime : m_pBlock->openerStartTime) = stamp.startTime;
    unlock();
  }
}

bool OdIpcEvent::readOwners(const std::string& name, OdIpcProcessStamp* pCreator, OdIpcProcessStamp* pOpener)
{
  OdIpcEvent event;
  std::string error;
  event.m_pBlock = openBlock(event.m_memory, name, error);
  if (!event.m_pBlock)
    return false;
  if (pCreator)
    *pCreator = event.creator();
  if (pOpener)
    *pOpener = event.opener();
  return true;
}

bool OdIpcEvent::unlink(const std::string& name)
{
  return OdIpcSharedMemory::unlink(name);
}
