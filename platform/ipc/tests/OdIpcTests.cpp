// Named shared memory and auto-reset events: creation and opening, states,
// waits in another process, a lock holder that dies, the owner record.
#include "OdIpcEvent.h"
#include "OdIpcEventBlock.h"
#include "OdIpcProcess.h"
#include "OdIpcSharedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Names of this test process, removed again by every test.
std::string testName(const char* what)
{
  return "kvnIpcTest" + std::to_string(::getpid()) + "_" + what;
}

class IpcTest : public ::testing::Test
{
protected:
  std::string use(const char* what)
  {
    m_names.push_back(testName(what));
    OdIpcSharedMemory::unlink(m_names.back());
    return m_names.back();
  }
  void TearDown() override
  {
    for (const std::string& name : m_names)
    {
      OdIpcSharedMemory::unlink(name);
      EXPECT_FALSE(OdIpcSharedMemory::exists(name)) << name;
    }
  }
  std::vector<std::string> m_names;
};

// Runs the body in a child process and answers its exit code (-1 when it did not exit).
template <typename Body> int inChild(Body body)
{
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(body());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}
} // namespace

TEST_F(IpcTest, SharedMemoryIsCreatedOnceZeroFilledOwnerOnlyAndSeenByOpeners)
{
  for (const size_t size : {size_t(1), size_t(4097), size_t(1) << 20})
  {
    SCOPED_TRACE(size);
    const std::string name = use("memory");
    OdIpcSharedMemory made;
    ASSERT_EQ(made.create(name, size), OdIpcSharedMemory::Outcome::kDone) << made.error();
    EXPECT_EQ(made.size(), size);
    const auto* bytes = static_cast<const unsigned char*>(made.data());
    EXPECT_EQ(std::count(bytes, bytes + size, 0), std::ptrdiff_t(size));
    unsigned mode = 0;
    size_t stored = 0;
    ASSERT_TRUE(OdIpcSharedMemory::inspect(name, &mode, &stored));
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(stored, size);

    OdIpcSharedMemory again;
    EXPECT_EQ(again.create(name, size), OdIpcSharedMemory::Outcome::kExists);
    EXPECT_FALSE(again.isOpen());
    ASSERT_EQ(again.open(name), OdIpcSharedMemory::Outcome::kDone);
    EXPECT_EQ(again.size(), size);
    static_cast<char*>(made.data())[size - 1] = 'x';
    EXPECT_EQ(static_cast<const char*>(again.data())[size - 1], 'x');

    made.close();
    again.close();
    EXPECT_TRUE(OdIpcSharedMemory::unlink(name));
    EXPECT_FALSE(OdIpcSharedMemory::exists(name));
    EXPECT_EQ(again.open(name), OdIpcSharedMemory::Outcome::kMissing);
    EXPECT_FALSE(OdIpcSharedMemory::unlink(name));
  }
}

// Objects another user leaves (mode 0600, as that user's programs make them)
// under this user's names and under bare channel names: never opened, never
// listed, and an event among them is refused at once, not waited for.
TEST_F(IpcTest, AnotherUsersObjectsAreNeitherOpenedNorListed)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "an object of another user can only be planted as root";
  const uid_t other = 65534;
  const std::string mine = use("planted_SenderData");
  const std::string bare = "/dev/shm/" + testName("bare_SenderData");
  for (const std::string& path : {"/dev/shm" + odIpcObjectName(mine), bare})
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    ASSERT_EQ(::fchown(fd, other, other), 0);
    ::close(fd);
  }
  OdIpcSharedMemory memory;
  EXPECT_EQ(memory.open(mine), OdIpcSharedMemory::Outcome::kDenied) << memory.error();
  EXPECT_FALSE(memory.isOpen());
  OdIpcProcessStamp creator, opener;
  EXPECT_FALSE(OdIpcEvent::readOwners(mine, &creator, &opener));
  OdIpcEvent event;
  EXPECT_FALSE(event.createOrOpen(mine, false));
  for (const std::string& listed : OdIpcSharedMemory::names())
  {
    EXPECT_NE(listed, mine);
    EXPECT_EQ(listed.find("bare_SenderData"), std::string::npos) << listed;
  }
  // This user's own objects are listed by the names they were made with.
  const std::string own = use("own");
  OdIpcSharedMemory made;
  ASSERT_EQ(made.create(own, 64), OdIpcSharedMemory::Outcome::kDone) << made.error();
  const std::vector<std::string> names = OdIpcSharedMemory::names();
  EXPECT_NE(std::find(names.begin(), names.end(), own), names.end());
  EXPECT_EQ(::unlink(bare.c_str()), 0);
}

TEST_F(IpcTest, EventStatesAreAutoResetAndAnOpenedEventKeepsItsState)
{
  using W = OdIpcEvent::Wait;
  struct Case
  {
    const char* name;
    bool initial;
    int signalsBefore;   // signals given before the first wait
    bool reopenUnsignalled;  // a second handle opened asking for "not signalled"
    W first, second;
  };
  const Case cases[] = {
    {"signalled", true, 0, false, W::kSignalled, W::kTimedOut},
    {"not signalled", false, 0, false, W::kTimedOut, W::kTimedOut},
    {"one signal", false, 1, false, W::kSignalled, W::kTimedOut},
    {"two signals, one wake", false, 2, false, W::kSignalled, W::kTimedOut},
    {"signalled on a signalled event", true, 1, false, W::kSignalled, W::kTimedOut},
    {"opened keeps signalled", true, 0, true, W::kSignalled, W::kTimedOut},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const std::string name = use("event");
    OdIpcEvent event;
    ASSERT_TRUE(event.createOrOpen(name, c.initial)) << event.error();
    EXPECT_TRUE(event.created());
    for (int i = 0; i < c.signalsBefore; ++i)
      EXPECT_TRUE(event.signal());
    OdIpcEvent other;
    OdIpcEvent* waiter = &event;
    if (c.reopenUnsignalled)
    {
      ASSERT_TRUE(other.createOrOpen(name, false));
      EXPECT_FALSE(other.created());
      waiter = &other;
    }
    EXPECT_EQ(waiter->wait(0), c.first);
    EXPECT_EQ(waiter->wait(20), c.second);
    unsigned mode = 0;
    ASSERT_TRUE(OdIpcSharedMemory::inspect(name, &mode, nullptr));
    EXPECT_EQ(mode, 0600u);
  }
  OdIpcEvent closed;
  EXPECT_FALSE(closed.signal());
  EXPECT_EQ(closed.wait(0), W::kFailed);
}

TEST_F(IpcTest, AWaitInAnotherProcessWakesOnASignal)
{
  const std::string wake = use("wake");
  const std::string ready = use("ready");
  OdIpcEvent wakeEvent, readyEvent;
  ASSERT_TRUE(wakeEvent.createOrOpen(wake, false));
  ASSERT_TRUE(readyEvent.createOrOpen(ready, false));
  const pid_t child = ::fork();
  if (child == 0)
  {
    OdIpcEvent childWake, childReady;
    if (!childWake.createOrOpen(wake, false) || !childReady.createOrOpen(ready, false) || childWake.created())
      ::_exit(2);
    childReady.signal();
    // A generous bound: the parent signals as soon as it sees "ready".
    ::_exit(childWake.wait(60000) == OdIpcEvent::Wait::kSignalled ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(readyEvent.wait(60000), OdIpcEvent::Wait::kSignalled);
  EXPECT_TRUE(wakeEvent.signal());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child's wake took the signal.
  EXPECT_EQ(wakeEvent.wait(0), OdIpcEvent::Wait::kTimedOut);
}

TEST_F(IpcTest, ALockHeldByAProcessThatDiedIsRecovered)
{
  const std::string name = use("robust");
  OdIpcEvent event;
  ASSERT_TRUE(event.createOrOpen(name, false));
  // The child takes the event's lock and ends without giving it back (its
  // mapping must stay until it ends, so the system finds the lock it held).
  EXPECT_EQ(inChild([&] {
              auto* pMemory = new OdIpcSharedMemory;
              if (pMemory->open(name) != OdIpcSharedMemory::Outcome::kDone)
                return 2;
              auto* pBlock = static_cast<OdIpcEventBlock*>(pMemory->data());
              return pthread_mutex_lock(&pBlock->mutex) == 0 ? 0 : 1;
            }),
            0);
  EXPECT_TRUE(event.signal());
  EXPECT_EQ(event.wait(0), OdIpcEvent::Wait::kSignalled);
  EXPECT_EQ(event.wait(0), OdIpcEvent::Wait::kTimedOut);
  EXPECT_EQ(event.creator().pid, int32_t(::getpid()));
}

TEST_F(IpcTest, TheOwnerRecordNamesCreatorAndOpenerByIdAndStartTime)
{
  const std::string name = use("owners");
  const OdIpcProcessStamp self = odIpcCurrentProcess();
  ASSERT_NE(self.startTime, 0u);
  EXPECT_TRUE(odIpcProcessRuns(self));

  OdIpcProcessStamp creator, opener;
  EXPECT_FALSE(OdIpcEvent::readOwners(name, &creator, &opener));
  OdIpcEvent event;
  ASSERT_TRUE(event.createOrOpen(name, false));
  ASSERT_TRUE(OdIpcEvent::readOwners(name, &creator, &opener));
  EXPECT_EQ(creator.pid, self.pid);
  EXPECT_EQ(creator.startTime, self.startTime);
  EXPECT_EQ(opener.pid, 0);

  // A child opens the event, enters itself and ends: its stamp no longer runs.
  OdIpcProcessStamp childStamp;
  const pid_t child = ::fork();
  if (child == 0)
  {
    OdIpcEvent opened;
    if (!opened.createOrOpen(name, false) || opened.created())
      ::_exit(1);
    opened.setOpener(odIpcCurrentProcess());
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  childStamp = event.opener();
  EXPECT_EQ(childStamp.pid, int32_t(child));
  EXPECT_NE(childStamp.startTime, 0u);
  EXPECT_FALSE(odIpcProcessRuns(childStamp));

  struct Case
  {
    const char* name;
    OdIpcProcessStamp stamp;
    bool runs;
  };
  const Case cases[] = {
    {"this process", self, true},
    {"this id, another start time", {self.pid, self.startTime + 1}, false},
    {"an ended process", childStamp, false},
    {"no id", {0, 0}, false},
    {"a negative id", {-1, 1}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(odIpcProcessRuns(c.stamp), c.runs) << c.name;
  EXPECT_EQ(odIpcProcessStartTime(0), 0u);
}
