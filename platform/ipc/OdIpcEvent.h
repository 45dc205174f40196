#ifndef OD_IPC_EVENT_H
#define OD_IPC_EVENT_H

// A named auto-reset event shared between processes: a signal wakes one
// waiter, and the wait that returns signalled clears it. Two signals before a
// wait leave it signalled once. Each event carries an owner record: the
// process that created it and the one that opened it, by id and start time.
#include "OdIpcProcess.h"
#include "OdIpcSharedMemory.h"

#include <string>

struct OdIpcEventBlock;

class OdIpcEvent
{
public:
  enum class Wait
  {
    kSignalled,
    kTimedOut,
    kFailed,
  };

  OdIpcEvent() = default;
  ~OdIpcEvent() = default;
  OdIpcEvent(const OdIpcEvent&) = delete;
  OdIpcEvent& operator=(const OdIpcEvent&) = delete;

  // Creates the event in the initial state, or opens the existing one, which
  // keeps its state. The creator enters itself as the record's creator.
  bool createOrOpen(const std::string& name, bool initiallySignalled);
  void close();
  bool isOpen() const { return m_pBlock != nullptr; }
  // True when this call made the object.
  bool created() const { return m_created; }
  const std::string& name() const { return m_name; }
  const std::string& error() const { return m_error; }

  bool signal();
  // Waits at most the milliseconds (negative: without limit).
  Wait wait(int milliseconds);

  OdIpcProcessStamp creator() const { return stamp(true); }
  OdIpcProcessStamp opener() const { return stamp(false); }
  void setCreator(const OdIpcProcessStamp& stamp) { setStamp(true, stamp); }
  void setOpener(const OdIpcProcessStamp& stamp) { setStamp(false, stamp); }

  // Reads the owner record of an existing event; false when there is none or
  // it was never set up whole.
  static bool readOwners(const std::string& name, OdIpcProcessStamp* pCreator, OdIpcProcessStamp* pOpener);
  static bool unlink(const std::string& name);

private:
  OdIpcProcessStamp stamp(bool creator) const;
  void setStamp(bool creator, const OdIpcProcessStamp& stamp);
  bool lock() const;
  void unlock() const;

  OdIpcSharedMemory m_memory;
  OdIpcEventBlock* m_pBlock = nullptr;
  std::string m_name;
  std::string m_error;
  bool m_created = false;
};

#endif
