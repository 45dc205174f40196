// The shared state another process leaves under a name: the object opened and
// mapped whatever its size, and an event's owner record read from it, then
// whether the creator it names still runs (how a stale record is told). The
// lock and condition in the record are set up anew here: a lock a live
// process holds is waited for, by design; and a record whose creator never
// marked it ready is only opened, as its reader waits for that mark.
#include "kvnFuzzBodies.h"

#include "OdIpcEvent.h"
#include "OdIpcEventBlock.h"
#include "OdIpcProcess.h"
#include "OdIpcSharedMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

int kvnFuzzIpcState(const uint8_t* data, size_t size)
{
  const std::string name = "kvnFuzz-state-" + std::to_string(::getpid());
  OdIpcSharedMemory::unlink(name);
  bool ready = false;
  {
    OdIpcSharedMemory written;
    if (written.create(name, std::max<size_t>(size, 1)) != OdIpcSharedMemory::Outcome::kDone)
      return 0;
    if (size)
      std::memcpy(written.data(), data, size);
    if (size >= sizeof(OdIpcEventBlock))
    {
      auto* block = static_cast<OdIpcEventBlock*>(written.data());
      pthread_mutexattr_t mutexAttributes;
      pthread_mutexattr_init(&mutexAttributes);
      pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
      pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
      pthread_mutex_init(&block->mutex, &mutexAttributes);
      pthread_mutexattr_destroy(&mutexAttributes);
      pthread_condattr_t condAttributes;
      pthread_condattr_init(&condAttributes);
      pthread_condattr_setpshared(&condAttributes, PTHREAD_PROCESS_SHARED);
      pthread_cond_init(&block->changed, &condAttributes);
      pthread_condattr_destroy(&condAttributes);
      ready = block->ready.load() == OdIpcEventBlock::kReady;
    }
  }
  OdIpcSharedMemory opened;
  if (opened.open(name) != OdIpcSharedMemory::Outcome::kDone || opened.size() < std::max<size_t>(size, 1))
    kvnFuzzFail("a shared object that is there does not open whole");
  opened.close();
  if (ready)
  {
    OdIpcProcessStamp creator, opener;
    if (!OdIpcEvent::readOwners(name, &creator, &opener))
      kvnFuzzFail("an owner record marked ready is not read");
    odIpcProcessRuns(creator);
    odIpcProcessRuns(opener);
  }
  OdIpcSharedMemory::unlink(name);
  return 0;
}
