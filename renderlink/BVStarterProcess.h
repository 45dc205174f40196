#ifndef BV_STARTER_PROCESS_H
#define BV_STARTER_PROCESS_H

// The process that started this one, for the far ends of the render link.
// A detached program is re-parented at once, so its parent does not name its
// starter: the starter's word (KVN_PARENT_PID) counts first, then the creator
// of the channel, then the parent this process had at its start. The choice
// is made once; afterwards only whether that process still runs is asked.
#include "OdIpcProcess.h"

#include <cstdint>
#include <mutex>

class BVStarterProcess
{
public:
  // Reads the environment and the parent now: call it early.
  BVStarterProcess();
  // The starter's id while it runs, else 0.
  uint32_t processId(const OdIpcProcessStamp& channelCreator);
  // Whether the starter is known without a channel: the starter's word or a
  // parent other than the system's first process.
  bool knownWithoutChannel() const { return m_fromEnvironment.pid > 0 || m_parentAtStart.pid > 1; }

private:
  OdIpcProcessStamp m_fromEnvironment;
  OdIpcProcessStamp m_parentAtStart;
  std::mutex m_lock;
  bool m_chosen = false;
  OdIpcProcessStamp m_starter;
};

#endif
