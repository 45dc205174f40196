// The render link against an AF_UNIX socket pair carrying the same messages:
// a 64-byte round trip, 32 MiB messages one way, one 200 MiB message (split
// into pieces on the link). The link's other end is a second endpoint with
// its own listener thread; the socket's is a thread of its own. Targets: the
// round trip at most 1.5 times the socket's, 32 MiB at least 0.8 times its
// throughput, the split message at most 4 times its time.
#include "BVInterProcessMessagesManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t kRoundTrip = 64;
constexpr size_t kLarge = size_t(32) << 20;
constexpr size_t kSplit = size_t(200) << 20;

// A message's bytes: a pattern that differs along the message.
std::vector<char> patterned(size_t length)
{
  std::vector<char> bytes(length);
  for (size_t i = 0; i < length; ++i)
    bytes[i] = char((i * 131 + 7) ^ (i >> 12));
  return bytes;
}

// A cheap fingerprint of delivered bytes: the length and every 4096th byte
// and the last, so that it can be taken where the messages arrive.
uint64_t sampleOf(const char* data, size_t length)
{
  uint64_t h = 1469598103934665603ull ^ length;
  const auto mix = [&h](unsigned char c) { h = (h ^ c) * 1099511628211ull; };
  for (size_t i = 0; i < length; i += 4096)
    mix((unsigned char)data[i]);
  if (length)
    mix((unsigned char)data[length - 1]);
  return h;
}

uint64_t sampleOf(const std::vector<char>& bytes) { return sampleOf(bytes.data(), bytes.size()); }

// After the timed loop: as many messages arrived as were sent, the last with
// the bytes sent.
void deliveryChecked(benchmark::State& state, uint64_t delivered, uint64_t sent, uint64_t got, uint64_t want)
{
  if (delivered != sent || got != want)
    state.SkipWithError(("delivered " + std::to_string(delivered) + " of " + std::to_string(sent) +
                         (got == want ? " messages" : " messages, the last not as sent")).c_str());
}

class Counter
{
public:
  void bump()
  {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_count;
    m_changed.notify_all();
  }
  void waitFor(uint64_t count)
  {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [&] { return m_count >= count; });
  }
  uint64_t count()
  {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count;
  }

private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  uint64_t m_count = 0;
};

class Endpoint : public BVInterProcessMessagesObserver
{
public:
  BVInterProcessMessagesManager* pManager = nullptr;
  bool echo = false;
  // Round trips the listener itself still starts before it reports.
  std::atomic<int> rally{0};
  Counter delivered;
  std::atomic<uint64_t> lastSample{0};
  void onMessage(const char* name, const char* data, int length) override
  {
    if (echo || rally.fetch_sub(1) > 0)
      pManager->sendMessage(name, data, length);
    else
    {
      lastSample = sampleOf(data, size_t(length));
      delivered.bump();
    }
  }
  void onChannelConnected() override {}
  void onChannelDisconnected() override {}
  void onError(int, const char*) override {}
};

// Two endpoints of one channel; the second echoes or only receives.
struct LinkPair
{
  explicit LinkPair(bool echo)
  {
    const int id = -(int(::getpid()) * 16 + 9);
    for (const std::string& name : BVInterProcessMessagesManager::channelObjectNames(id))
      OdIpcSharedMemory::unlink(name);
    near = std::make_unique<BVInterProcessMessagesManager>(&nearEnd, id, 180);
    far = std::make_unique<BVInterProcessMessagesManager>(&farEnd, id, 180);
    farEnd.pManager = far.get();
    farEnd.echo = echo;
    near->run();
    far->run();
  }
  ~LinkPair()
  {
    far.reset();
    near.reset();
  }
  Endpoint nearEnd, farEnd;
  std::unique_ptr<BVInterProcessMessagesManager> near, far;
};

// Repeats the read or write until all the bytes went; false once the other
// end is gone.
template <class Byte, class Transfer>
bool transferAll(int fd, Byte* data, size_t length, Transfer transfer)
{
  while (length)
  {
    const ssize_t done = transfer(fd, data, length);
    if (done <= 0)
      return false;
    data += done;
    length -= size_t(done);
  }
  return true;
}

bool writeAll(int fd, const char* data, size_t length) { return transferAll(fd, data, length, ::write); }
bool readAll(int fd, char* data, size_t length) { return transferAll(fd, data, length, ::read); }

// A socket pair whose far end reads framed messages (length, bytes) into a
// reused buffer and echoes them or counts them.
struct SocketPair
{
  explicit SocketPair(bool echo)
  {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    far = std::thread([this, echo] {
      std::vector<char> buffer;
      uint64_t length = 0;
      while (readAll(fds[1], reinterpret_cast<char*>(&length), 8))
      {
        if (buffer.size() < length)
          buffer.resize(length);
        if (!readAll(fds[1], buffer.data(), length))
          break;
        if (echo)
        {
          writeAll(fds[1], reinterpret_cast<const char*>(&length), 8);
          writeAll(fds[1], buffer.data(), length);
        }
        else
        {
          lastSample = sampleOf(buffer.data(), length);
          delivered.bump();
        }
      }
    });
  }
  ~SocketPair()
  {
    ::shutdown(fds[0], SHUT_RDWR);
    far.join();
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void send(const std::vector<char>& bytes)
  {
    const uint64_t length = bytes.size();
    writeAll(fds[0], reinterpret_cast<const char*>(&length), 8);
    writeAll(fds[0], bytes.data(), bytes.size());
  }
  int fds[2] = {-1, -1};
  std::thread far;
  Counter delivered;
  std::atomic<uint64_t> lastSample{0};
};

// Each round sends one message of the length and waits for it at the near
// end (echoed) or at the far end.
void linkMessages(benchmark::State& state, bool echo, const char* name, size_t length)
{
  LinkPair link(echo);
  Endpoint& end = echo ? link.nearEnd : link.farEnd;
  const std::vector<char> bytes = patterned(length);
  uint64_t sent = 0;
  for (auto _ : state)
  {
    link.near->sendMessage(name, bytes.data(), int(bytes.size()));
    end.delivered.waitFor(++sent);
  }
  deliveryChecked(state, end.delivered.count(), sent, end.lastSample, sampleOf(bytes));
}

void BM_LinkRoundTrip64(benchmark::State& state) { linkMessages(state, true, "ping", kRoundTrip); }
BENCHMARK(BM_LinkRoundTrip64)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SocketRoundTrip64(benchmark::State& state)
{
  SocketPair socket(true);
  std::vector<char> bytes = patterned(kRoundTrip), back(kRoundTrip);
  uint64_t answers = 0;
  for (auto _ : state)
  {
    socket.send(bytes);
    uint64_t length = 0;
    readAll(socket.fds[0], reinterpret_cast<char*>(&length), 8);
    answers += readAll(socket.fds[0], back.data(), length) ? 1 : 0;
  }
  deliveryChecked(state, answers, state.iterations(), sampleOf(back), sampleOf(bytes));
}
BENCHMARK(BM_SocketRoundTrip64)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A rally of round trips: each answer arrives where the next question is
// asked (the link's listener, the socket's reading thread), as two endpoints
// that talk do; no third thread waits for each answer.
constexpr int kRally = 100;

void BM_LinkRally64(benchmark::State& state)
{
  LinkPair link(true);
  link.nearEnd.pManager = link.near.get();
  const std::vector<char> bytes = patterned(kRoundTrip);
  uint64_t rallies = 0;
  for (auto _ : state)
  {
    link.nearEnd.rally = kRally - 1;
    link.near->sendMessage("ping", bytes.data(), int(bytes.size()));
    link.nearEnd.delivered.waitFor(++rallies);
  }
  deliveryChecked(state, link.nearEnd.delivered.count(), rallies, link.nearEnd.lastSample, sampleOf(bytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * kRally);
}
BENCHMARK(BM_LinkRally64)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SocketRally64(benchmark::State& state)
{
  SocketPair socket(true);
  std::vector<char> bytes = patterned(kRoundTrip), back(kRoundTrip);
  uint64_t answers = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < kRally; ++i)
    {
      socket.send(bytes);
      uint64_t length = 0;
      readAll(socket.fds[0], reinterpret_cast<char*>(&length), 8);
      answers += readAll(socket.fds[0], back.data(), length) ? 1 : 0;
    }
  }
  deliveryChecked(state, answers, uint64_t(state.iterations()) * kRally, sampleOf(back), sampleOf(bytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * kRally);
}
BENCHMARK(BM_SocketRally64)->UseRealTime()->Unit(benchmark::kMicrosecond);

void linkOneWay(benchmark::State& state, size_t length)
{
  linkMessages(state, false, "mesh", length);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

void socketOneWay(benchmark::State& state, size_t length)
{
  SocketPair socket(false);
  const std::vector<char> bytes = patterned(length);
  uint64_t sent = 0;
  for (auto _ : state)
  {
    socket.send(bytes);
    socket.delivered.waitFor(++sent);
  }
  deliveryChecked(state, socket.delivered.count(), sent, socket.lastSample, sampleOf(bytes));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(length));
}

void BM_LinkOneWay32MiB(benchmark::State& state) { linkOneWay(state, kLarge); }
void BM_SocketOneWay32MiB(benchmark::State& state) { socketOneWay(state, kLarge); }
void BM_LinkSplit200MiB(benchmark::State& state) { linkOneWay(state, kSplit); }
void BM_SocketSplit200MiB(benchmark::State& state) { socketOneWay(state, kSplit); }
BENCHMARK(BM_LinkOneWay32MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketOneWay32MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkSplit200MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketSplit200MiB)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
