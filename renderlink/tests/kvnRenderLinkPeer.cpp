// The other end of a channel for the render link's tests:
//   kvnRenderLinkPeer <queue id> [<send time-out in seconds>]
// Prints its role ("role creator" or "role opener") and the channel events
// ("connected", "disconnected", "error <code> <text>"), and for every message
// "got <name> <length> <checksum>", then echoes it back unchanged and prints
// "sent <name>" (or "timeout <name>"). The message "quit" ends it.
#include "BVInterProcessMessagesManager.h"
#include "kvnRenderLinkTestSupport.h"

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace
{
std::mutex g_printLock;

void say(const char* format, ...)
{
  std::lock_guard<std::mutex> lock(g_printLock);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

class Peer : public BVInterProcessMessagesManager, public BVInterProcessMessagesObserver
{
public:
  Peer(int queueId, int timeoutSeconds) : BVInterProcessMessagesManager(this, queueId, timeoutSeconds) {}
  ~Peer() { shutdown(); }
  bool creator() const { return isCreator; }

  void onMessage(const char* name, const char* data, int length) override
  {
    say("got %s %d %llu", name, length, static_cast<unsigned long long>(kvnLinkChecksum(data, size_t(length))));
    if (std::string(name) == "quit")
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_quit = true;
      m_changed.notify_all();
      return;
    }
    say("sending %s", name);
    try
    {
      sendMessage(name, data, length);
      say("sent %s", name);
    }
    catch (const std::exception& error)
    {
      say("timeout %s %s", name, error.what());
    }
  }
  void onChannelConnected() override { say("connected"); }
  void onChannelDisconnected() override { say("disconnected"); }
  void onError(int code, const char* text) override
  {
    say("error %d %s", code, text);
    if (code == kSetUpFailed)
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_quit = true;
      m_changed.notify_all();
    }
  }

  void waitForQuit()
  {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_quit; });
  }

private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_quit = false;
};
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: kvnRenderLinkPeer <queue id> [<send time-out in seconds>]\n");
    return 2;
  }
  const int queueId = std::atoi(argv[1]);
  const int timeout = argc > 2 ? std::atoi(argv[2]) : 180;
  {
    Peer peer(queueId, timeout);
    say("role %s", peer.creator() ? "creator" : "opener");
    peer.run();
    peer.waitForQuit();
  }
  say("ended");
  return 0;
}
