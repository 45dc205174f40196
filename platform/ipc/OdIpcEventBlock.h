#ifndef OD_IPC_EVENT_BLOCK_H
#define OD_IPC_EVENT_BLOCK_H

// The shared object behind a named event: a robust process-shared mutex, a
// condition variable on the monotonic clock, the signalled flag and the owner
// record. Only the event and its tests look inside.
#include <atomic>
#include <cstdint>
#include <pthread.h>

struct OdIpcEventBlock
{
  static constexpr uint32_t kReady = 0x45764e31u;

  std::atomic<uint32_t> ready;  // kReady once the creator has set everything up
  std::atomic<uint32_t> signalled;  // written under the mutex, also read without it
  pthread_mutex_t mutex;
  pthread_cond_t changed;
  // The owner record, under the mutex.
  int32_t creatorPid;
  uint64_t creatorStartTime;
  int32_t openerPid;
  uint64_t openerStartTime;
};

#endif
