#include "OdAssimpRead.h"
#include "OdAssimpSceneImage.h"

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace OdAssimpSceneImage;

// Present only in sanitizer builds: the fuzz driver's death callback must not run in the probe.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace
{
// Assimp 5.2 recurses without end on some damaged files (a node connected to itself) and
// overflows the stack, which no caller can catch. So a file is read only in a child
// process: a file that the child does not survive is refused. The child hands the scene back
// through a memory file (a pipe when no reading service answers) in Assimp's binary form,
// with the reader's scene metadata, which that form does not keep, so the file is
// parsed once.
const int kChildRead = 0;
const int kChildRefused = 97;
const int kChildNoHandBack = 98;


// The child's limits: a wall clock, and an address space where no sanitizer
// has reserved its shadow memory.
void applyLimits(const OdAssimpReadRequest& r)
{
  if (r.timeLimit > 0)
  {
    // The child ends when its time is up, whatever handler it inherited (a fuzzer's
    // own alarm handler would let it loop on).
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(r.timeLimit);
  }
  if (r.memoryLimit > 0 && !__sanitizer_set_death_callback)
  {
    const rlimit limit{rlim_t(r.memoryLimit), rlim_t(r.memoryLimit)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
}

// The whole file through one descriptor, copied by the kernel where it can.
bool readWholeFile(const std::string& path, OdAssimpFileImage& image)
{
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return false;
  struct stat st;
  bool ok = ::fstat(file, &st) == 0 && S_ISREG(st.st_mode);
  if (ok)
    image.fd = ::memfd_create("assimp-file", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  ok = ok && image.fd >= 0;
  size_t size = 0;
  bool byHand = false;
  char buffer[1 << 16];
  while (ok)
  {
    ssize_t n;
    if (!byHand)
    {
      n = ::sendfile(image.fd, file, nullptr, size_t(1) << 30);
      if (n < 0 && size == 0 && (errno == EINVAL || errno == ENOSYS))
      {
        byHand = true;
        continue;
      }
    }
    else
    {
      n = ::read(file, buffer, sizeof(buffer));
      if (n > 0 && !writeAll(image.fd, buffer, size_t(n)))
        n = -1;
    }
    if (n < 0 && errno == EINTR)
      continue;
    ok = n >= 0;
    if (n <= 0)
      break;
    size += size_t(n);
  }
  ::close(file);
  if (!ok)
    return false;
  ::fcntl(image.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  if (size == 0)
    return true;
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, image.fd, 0);
  if (p == MAP_FAILED)
    return false;
  image.data = static_cast<const char*>(p);
  image.size = size;
  return true;
}

// What the child gives back: a fault text (the file is refused), or the scene (null when
// the child could read the file but not hand it back; the caller then reads it itself).
struct ChildRead
{
  std::string fault;
  bool crashed = false;
  std::unique_ptr<Assimp::Importer> importer;
  const aiScene* scene = nullptr;
};

void resetFaultHandling()
{
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback(nullptr);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
    std::signal(sig, SIG_DFL);
}

// A reader touches many times the file's size of fresh memory, and in a fresh process each
// small page of it faults once. Its allocations come from one heap region of reserve bytes,
// kept when freed (never trimmed). The first touch bytes are touched now, until control
// (when given) has something to read; the system may back those with large pages. The
// rest is left to small pages: a large page the system does not have free is made by
// compacting memory while the reader waits for it, which costs the reader of a large file
// more than the pages save. A later call with a larger reserve grows the region.
void prepareReaderHeap(size_t reserve, size_t touch = 0, int control = -1)
{
  const size_t kLargePage = size_t(2) << 20;
  reserve = std::min(reserve, size_t(8) << 30);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  mallopt(M_TOP_PAD, 64 << 20);
  char* block = static_cast<char*>(std::malloc(reserve));
  if (!block)
    return;
  touch = std::min(touch, reserve);
  char* first = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1));
  if (first < block + touch)
    ::madvise(first, size_t(block + touch - first) & ~(kLargePage - 1), MADV_HUGEPAGE);
  for (size_t at = 0; at < touch; at += 4096)
  {
    block[at] = 0;
    pollfd waiting{control, POLLIN, 0};
    if ((at & ((size_t(8) << 20) - 1)) == 0 && control >= 0 && ::poll(&waiting, 1, 0) > 0)
      break;
  }
  std::free(block);
}

bool sendWithFds(int sock, const void* data, size_t size, const int* fds, int count);

// What a ready reader tells the service as its last act: its exit code and the most memory
// it held. The answer then need not wait for the system to take that memory back.
struct ReaderDone
{
  int32_t code;
  uint64_t maxRss;
};

[[noreturn]] void finishRead(int control, int code)
{
  if (control >= 0)
  {
    struct rusage used{};
    ::getrusage(RUSAGE_SELF, &used);
    const ReaderDone done{code, uint64_t(used.ru_maxrss) * 1024};
    sendWithFds(control, &done, sizeof(done), nullptr, 0);
  }
  _exit(code);
}



// Reads the request's file and hands the scene back through fd; control, when given, is
// told the outcome last. No destructor runs: the process ends as soon as its output is
// complete.
[[noreturn]] void childBody(int fd, const OdAssimpReadRequest& request, const char* bytes, size_t size,
                            int control = -1)
{
  resetFaultHandling();
  applyLimits(request);
  size_t fileSize = size;
  struct stat st;
  if (!bytes && ::stat(request.path.c_str(), &st) == 0 && st.st_size > 0)
    fileSize = size_t(st.st_size);
  prepareReaderHeap(std::min(std::max(fileSize * 32, size_t(64) << 20),
                             request.memoryLimit > 0 ? request.memoryLimit / 2 : ~size_t(0)));
  Assimp::Importer importer;
  odAssimpConfigure(importer, request);
  const aiScene* scene = bytes ? importer.ReadFileFromMemory(bytes, size, request.flags, request.hint.c_str())
                               : importer.ReadFile(request.path, request.flags);
  if (!scene)
  {
    const char* reason = importer.GetErrorString();
    std::string text = reason && *reason ? reason : "the file cannot be read";
    if (text.find("bad_alloc") != std::string::npos && request.memoryLimit > 0)
      text = "reading it takes more than the " + std::to_string(request.memoryLimit >> 20) +
             " MB a file of its size may take";
    writeAll(fd, text.data(), text.size());
    finishRead(control, kChildRefused);
  }
  const bool sent = handBack(fd, const_cast<aiScene*>(scene));
  finishRead(control, sent ? kChildRead : kChildNoHandBack);
}

// One read: the request, its settings as they travel, and for a read of bytes the bytes.
struct Job
{
  const OdAssimpReadRequest& request;
  std::string settings;
  const char* bytes = nullptr;
  size_t size = 0;
  int bytesFd = -1;
};

std::string crashText(const std::string& reader, int status)
{
  if (WIFSIGNALED(status))
  {
    const int sig = WTERMSIG(status);
    std::string why = "it stops with signal " + std::to_string(sig);
    if (sig == SIGALRM)
      why = "it takes longer than its time limit";
    else if (sig == SIGXCPU)
      why = "it uses more than its processor time";
    return "the " + reader + " fails on this file (" + why + ")";
  }
  return "the " + reader + " fails on this file";
}

// What a reader's exit status and output say. status is waitpid's.
ChildRead childResult(int status, const char* data, size_t size, const Job& job)
{
  ChildRead result;
  if (WIFSIGNALED(status) || !WIFEXITED(status))
  {
    result.fault = crashText(job.request.readerName, status);
    result.crashed = true;
    return result;
  }
  switch (WEXITSTATUS(status))
  {
  case kChildRefused: result.fault = size == 0 ? "the file cannot be read" : std::string(data, size); return result;
  case kChildNoHandBack: break;
  case kChildRead: break;
  default:
    result.fault = crashText(job.request.readerName, status);
    result.crashed = true;
    return result;
  }
  if (WEXITSTATUS(status) == kChildNoHandBack)
    return result;
  Reader in{data, data + size};
  uint64_t blobSize = 0, metaSize = 0, morphSize = 0, arraysSize = 0;
  if (size < sizeof(kHandBackMagic) || std::memcmp(data, kHandBackMagic, sizeof(kHandBackMagic)) != 0)
    return result;
  in.p += sizeof(kHandBackMagic);
  if (!in.u64(blobSize) || !in.u64(metaSize) || !in.u64(morphSize) || !in.u64(arraysSize))
    return result;
  const uint64_t rest = uint64_t(in.end - in.p);
  if (blobSize > rest || metaSize > rest - blobSize || morphSize > rest - blobSize - metaSize ||
      arraysSize != rest - blobSize - metaSize - morphSize)
    return result;
  // The scene is checked once its arrays and blend shapes are back in it.
  const bool apart = arraysSize > 0;
  auto importer = std::make_unique<Assimp::Importer>();
  const aiScene* scene = importer->ReadFileFromMemory(in.p, size_t(blobSize), 0u, "assbin");
  if (scene)
  {
    Reader morphs{in.p + blobSize + metaSize, in.p + blobSize + metaSize + morphSize};
    Reader arrays{in.p + blobSize + metaSize + morphSize, in.end};
    scene = (!apart || (readArrays(arrays, const_cast<aiScene*>(scene)) && arrays.p == arrays.end)) &&
                attachMorphs(morphs, const_cast<aiScene*>(scene))
              ? importer->ApplyPostProcessing(aiProcess_ValidateDataStructure)
              : nullptr;
  }
  aiMetadata* meta = metadataFromImage(in.p + blobSize, size_t(metaSize));
  if (!scene || !meta)
  {
    delete meta;
    return result;
  }
  aiScene* own = const_cast<aiScene*>(scene);
  delete own->mMetaData;
  own->mMetaData = meta;
  result.importer = std::move(importer);
  result.scene = scene;
  return result;
}

bool waitFor(pid_t pid, int& status)
{
  pid_t waited;
  do
    waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  return waited == pid;
}

// A reader forked from this process, its output through a pipe.
ChildRead readInChild(const Job& job)
{
  ChildRead result;
  int fds[2];
  if (::pipe(fds) != 0)
  {
    result.fault = std::string("the file cannot be checked: ") + std::strerror(errno);
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0)
  {
    result.fault = std::string("the file cannot be checked: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return result;
  }
  if (pid == 0)
  {
    ::close(fds[0]);
    childBody(fds[1], job.request, job.bytes, job.size);
  }
  ::close(fds[1]);
  // Read everything before waiting, so a full pipe cannot stop the child.
  std::string data;
  char buffer[1 << 16];
  for (;;)
  {
    const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    data.append(buffer, size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (!waitFor(pid, status))
  {
    result.fault = std::string("the file cannot be checked: ") + std::strerror(errno);
    return result;
  }
  return childResult(status, data.data(), data.size(), job);
}

// One message with up to two descriptors, both ways.
bool sendWithFds(int sock, const void* data, size_t size, const int* fds, int count)
{
  iovec iov{const_cast<void*>(data), size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
  if (count > 0)
  {
    msg.msg_control = control;
    msg.msg_controllen = CMSG_SPACE(size_t(count) * sizeof(int));
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(size_t(count) * sizeof(int));
    std::memcpy(CMSG_DATA(c), fds, size_t(count) * sizeof(int));
  }
  ssize_t n;
  do
    n = ::sendmsg(sock, &msg, MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return n == ssize_t(size);
}

bool sendWithFd(int sock, const void* data, size_t size, int fd)
{
  return sendWithFds(sock, data, size, &fd, fd >= 0 ? 1 : 0);
}

// A message of at most capacity bytes (got says how many) with at most count descriptors
// (taken says how many); anything else is refused and every descriptor received is closed.
bool receiveSome(int sock, void* data, size_t capacity, size_t& got, int* fds, int count, int& taken)
{
  const size_t size = capacity;
  got = 0;
  taken = 0;
  for (int i = 0; i < count; ++i)
    fds[i] = -1;
  iovec iov{data, size};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
  msg.msg_control = control;
  msg.msg_controllen = sizeof(control);
  ssize_t n;
  do
    n = ::recvmsg(sock, &msg, MSG_CMSG_CLOEXEC);
  while (n < 0 && errno == EINTR);
  int received = 0;
  int held[2] = {-1, -1};
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
    {
      const int inThis = int((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
      for (int i = 0; i < inThis; ++i)
      {
        int fd;
        std::memcpy(&fd, CMSG_DATA(c) + size_t(i) * sizeof(int), sizeof(int));
        if (received < 2)
          held[received] = fd;
        else
          ::close(fd);
        ++received;
      }
    }
  if (n < 0 || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || received > count)
  {
    for (int i = 0; i < std::min(received, 2); ++i)
      ::close(held[i]);
    return false;
  }
  for (int i = 0; i < received; ++i)
    fds[i] = held[i];
  taken = received;
  got = size_t(n);
  return true;
}

// A message of exactly size bytes.
bool receiveWithFds(int sock, void* data, size_t size, int* fds, int count, int& taken)
{
  size_t got = 0;
  if (!receiveSome(sock, data, size, got, fds, count, taken))
    return false;
  if (got == size)
    return true;
  for (int i = 0; i < taken; ++i)
    ::close(fds[i]);
  taken = 0;
  return false;
}

bool receiveWithFd(int sock, void* data, size_t size, int& fd)
{
  int taken = 0;
  return receiveWithFds(sock, data, size, &fd, 1, taken);
}

// A read-only view of a whole file descriptor.
struct Mapping
{
  const char* data = nullptr;
  size_t size = 0;
  explicit Mapping(int fd)
  {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0)
      return;
    void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED)
      return;
    data = static_cast<const char*>(p);
    size = size_t(st.st_size);
  }
  ~Mapping()
  {
    if (data)
      ::munmap(const_cast<char*>(data), size);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
};


// A request to the service and on to a reader: this head, then the settings. The
// descriptors go with it: the bytes (a read of bytes only) to the service; the output,
// then the bytes, to the reader.
struct ServiceRequest
{
  uint64_t size;
  uint64_t settingsSize;
};
const size_t kMaxRequest = 64 * 1024;

struct ServiceReply
{
  int32_t forked;  // 0 when no reader could be started
  int32_t status;
};

const int kReaderNoFile = 96;

// A reader made ready in advance: its memory touched, it waits for one request (the
// memory file for its output, and the bytes when it reads bytes) and reads it as the
// forked reader does.
[[noreturn]] void readyReaderBody(int control, size_t warm)
{
  resetFaultHandling();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  prepareReaderHeap(std::max(warm * 2, size_t(256) << 20), warm, control);
  std::vector<char> message(kMaxRequest);
  size_t got = 0;
  int fds[2] = {-1, -1};
  int taken = 0;
  if (!receiveSome(control, message.data(), message.size(), got, fds, 2, taken) || taken < 1 ||
      got < sizeof(ServiceRequest))
    _exit(kReaderNoFile);
  ServiceRequest request;
  std::memcpy(&request, message.data(), sizeof(request));
  OdAssimpReadRequest settings;
  bool fromMemory = false;
  if (request.settingsSize != got - sizeof(request) ||
      !settingsFromImage(message.data() + sizeof(request), size_t(request.settingsSize), settings, fromMemory) ||
      fromMemory != (taken == 2))
    _exit(kReaderNoFile);
  if (!fromMemory)
    childBody(fds[0], settings, nullptr, 0, control);
  Mapping bytes(fds[1]);
  if (bytes.size != request.size || (request.size > 0 && !bytes.data))
    _exit(kReaderNoFile);
  childBody(fds[0], settings, bytes.data ? bytes.data : "", bytes.size, control);
}

struct ReadyReader
{
  pid_t pid = -1;
  int control = -1;
};

ReadyReader startReadyReader(int service, size_t warm)
{
  ReadyReader reader;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
    return reader;
  const pid_t pid = fork();
  if (pid == 0)
  {
    ::close(fds[0]);
    ::close(service);
    readyReaderBody(fds[1], warm);
  }
  ::close(fds[1]);
  if (pid < 0)
  {
    ::close(fds[0]);
    return reader;
  }
  reader.pid = pid;
  reader.control = fds[0];
  return reader;
}

void endReadyReader(ReadyReader& reader)
{
  if (reader.control >= 0)
    ::close(reader.control);
  if (reader.pid > 0)
  {
    ::kill(reader.pid, SIGKILL);
    int status;
    waitFor(reader.pid, status);
  }
  reader = ReadyReader();
}

// The reading service: a small process forked once, early. It keeps one reader ready (a
// fresh process for every file) and starts the next after each answer, so neither the
// fork of a large process, nor its page copies, nor the reader's first touch of its
// memory, nor a pipe copy are paid while a file waits. The bytes go to the reader and its
// output comes back in memory files.
[[noreturn]] void serviceBody(int sock, pid_t parent)
{
  resetFaultHandling();
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent)
    _exit(0);
  // Only the socket stays open: nobody's pipe waits on this process.
  const int devNull = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd)
    if (devNull >= 0 && fd != sock)
      ::dup2(devNull, fd);
  if (::dup2(sock, 3) != 3)
    _exit(0);
  sock = 3;
  if (::close_range(4, ~0U, 0) != 0)
    for (int fd = 4; fd < 65536; ++fd)
      ::close(fd);
  // The memory the last reader needed is what the next one warms, up to a bound.
  const size_t kWarmBound = size_t(512) << 20;
  size_t warm = 0;
  ReadyReader reader = startReadyReader(sock, warm);
  std::vector<char> message(kMaxRequest);
  for (;;)
  {
    size_t got = 0;
    int in = -1, taken = 0;
    if (!receiveSome(sock, message.data(), message.size(), got, &in, 1, taken) || got < sizeof(ServiceRequest))
    {
      if (in >= 0)
        ::close(in);
      endReadyReader(reader);
      _exit(0);
    }
    ServiceReply reply{0, 0};
    const int out = ::memfd_create("assimp-read", MFD_CLOEXEC);
    if (reader.pid < 0)
      reader = startReadyReader(sock, 0);
    const int files[2] = {out, in};
    if (out >= 0 && reader.pid > 0 && sendWithFds(reader.control, message.data(), got, files, in >= 0 ? 2 : 1))
    {
      ReaderDone done{};
      int none = -1, none2 = 0;
      if (receiveWithFds(reader.control, &done, sizeof(done), &none, 0, none2) &&
          (done.code == kChildRead || done.code == kChildRefused || done.code == kChildNoHandBack))
      {
        // The output is complete: the answer goes now, and the reader, freeing its memory
        // on exit, is reaped after it.
        reply.forked = 1;
        reply.status = W_EXITCODE(done.code, 0);
        warm = std::min(size_t(done.maxRss), kWarmBound);
      }
      else
      {
        struct rusage used{};
        int status = 0;
        pid_t waited;
        do
          waited = ::wait4(reader.pid, &status, 0, &used);
        while (waited < 0 && errno == EINTR);
        if (waited == reader.pid)
        {
          reader.pid = -1;
          if (!(WIFEXITED(status) && WEXITSTATUS(status) == kReaderNoFile))
          {
            reply.forked = 1;
            reply.status = status;
            warm = std::min(size_t(used.ru_maxrss) * 1024, kWarmBound);
          }
        }
      }
    }
    const bool sent = sendWithFd(sock, &reply, sizeof(reply), reply.forked ? out : -1);
    endReadyReader(reader);
    if (in >= 0)
      ::close(in);
    if (out >= 0)
      ::close(out);
    if (!sent)
      _exit(0);
    reader = startReadyReader(sock, warm);
  }
}

class ReadingService
{
public:
  static ReadingService& instance()
  {
    static ReadingService* s = new ReadingService();  // lives to the end of the process
    return *s;
  }

  void start()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    startLocked();
  }

  // False when the service cannot be reached, or reads another file for another thread;
  // the caller then forks a reader itself.
  bool read(const Job& job, ChildRead& result)
  {
    if (sizeof(ServiceRequest) + job.settings.size() > kMaxRequest || (job.bytes && job.bytesFd < 0))
      return false;
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock())
      return false;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
      if (m_sock < 0 && !startLocked())
        return false;
      switch (exchange(job, result))
      {
      case Answer::Read: return true;
      case Answer::NoReader: return false;
      case Answer::Lost: stopLocked(); break;  // started again once
      }
    }
    return false;
  }

private:
  enum class Answer { Read, NoReader, Lost };

  bool startLocked()
  {
    if (m_sock >= 0)
      return true;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
      return false;
    const pid_t parent = ::getpid();
    const pid_t pid = fork();
    if (pid < 0)
    {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0)
    {
      ::close(fds[0]);
      serviceBody(fds[1], parent);
    }
    ::close(fds[1]);
    m_sock = fds[0];
    m_pid = pid;
    return true;
  }

  void stopLocked()
  {
    if (m_sock >= 0)
      ::close(m_sock);
    m_sock = -1;
    if (m_pid > 0)
    {
      ::kill(m_pid, SIGKILL);
      int status;
      waitFor(m_pid, status);
    }
    m_pid = -1;
  }

  Answer exchange(const Job& job, ChildRead& result)
  {
    const ServiceRequest request{job.size, job.settings.size()};
    std::string message(reinterpret_cast<const char*>(&request), sizeof(request));
    message += job.settings;
    if (!sendWithFd(m_sock, message.data(), message.size(), job.bytes ? job.bytesFd : -1))
      return Answer::Lost;
    ServiceReply reply{};
    int out = -1;
    if (!receiveWithFd(m_sock, &reply, sizeof(reply), out))
      return Answer::Lost;
    if (!reply.forked || out < 0)
    {
      if (out >= 0)
        ::close(out);
      return Answer::NoReader;
    }
    Mapping output(out);
    ::close(out);
    result = childResult(reply.status, output.data, output.size, job);
    return Answer::Read;
  }

  std::mutex m_mutex;
  int m_sock = -1;
  pid_t m_pid = -1;
};

ChildRead readIsolated(const Job& job)
{
  ChildRead result;
  if (ReadingService::instance().read(job, result))
    return result;
  return readInChild(job);
}

// A binary glTF file whose header or chunks claim more bytes than it has:
// the reader would take what they claim before it finds out.
bool glbClaimsTooMuch(const OdAssimpReadRequest& r, std::string& why)
{
  int fd = -1;
  size_t size = r.size;
  if (!r.bytes)
  {
    struct stat st;
    fd = ::open(r.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
      if (fd >= 0)
        ::close(fd);
      return false;
    }
    size = size_t(st.st_size);
  }
  auto u32At = [&](size_t at, uint32_t& value) {
    unsigned char b[4];
    if (at > size || size - at < 4)
      return false;
    if (r.bytes)
      std::memcpy(b, r.bytes + at, 4);
    else if (::pread(fd, b, 4, off_t(at)) != 4)
      return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
  };
  uint32_t magic = 0, length = 0;
  bool tooMuch = false;
  if (u32At(0, magic) && magic == 0x46546C67u && u32At(8, length))
  {
    if (length > size)
    {
      why = "the binary glTF file says it holds " + std::to_string(length) + " bytes, but it has " +
            std::to_string(size);
      tooMuch = true;
    }
    uint32_t chunk = 0;
    for (size_t at = 12; !tooMuch && at + 8 <= size_t(length) && u32At(at, chunk); at += 8 + size_t(chunk))
      if (size_t(chunk) > size_t(length) - at - 8)
      {
        why = "a chunk of the binary glTF file says it holds " + std::to_string(chunk) + " bytes, more than the " +
              std::to_string(size_t(length) - at - 8) + " left in the file";
        tooMuch = true;
      }
  }
  if (fd >= 0)
    ::close(fd);
  return tooMuch;
}

// The bytes a read takes in: the file's, or for a glTF file whose buffers and
// pictures lie beside it those of its folder's files.
size_t readSource(const OdAssimpReadRequest& r)
{
  if (r.bytes)
    return r.size;
  struct stat st;
  if (r.path.empty() || ::stat(r.path.c_str(), &st) != 0)
    return 0;
  size_t total = size_t(std::max<off_t>(st.st_size, 0));
  const std::string::size_type dot = r.path.rfind('.');
  std::string suffix = dot == std::string::npos ? std::string() : r.path.substr(dot + 1);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (suffix != "gltf")
    return total;
  const std::string::size_type slash = r.path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : r.path.substr(0, slash + 1);
  if (DIR* d = ::opendir(folder.c_str()))
  {
    total = 0;
    while (const dirent* e = ::readdir(d))
      if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        total += size_t(std::max<off_t>(st.st_size, 0));
    ::closedir(d);
  }
  return total;
}

// The request with its limits worked out and its path made absolute: the reader runs in
// another folder's process.
OdAssimpReadRequest settled(const OdAssimpReadRequest& request)
{
  OdAssimpReadRequest r = request;
  if (r.memoryLimit == 0)
  {
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    r.memoryLimit = pages > 0 && pageSize > 0 ? size_t(pages) / 4 * 3 * size_t(pageSize) : 0;
    // Never more than what the file can hold: a file of a few bytes that
    // claims gigabytes (a chunk length, a zip member, components nesting
    // components) is refused at that bound, not at the machine's.
    const size_t byFile = std::max(odAssimpReadFloorBytes, readSource(r) * odAssimpReadBytesPerFileByte);
    if (r.memoryLimit == 0 || byFile < r.memoryLimit)
      r.memoryLimit = byFile;
  }
  if (r.timeLimit == 0)
    r.timeLimit = 600;
  if (!r.bytes && !r.path.empty() && r.path[0] != '/')
  {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof(here)))
      r.path = std::string(here) + "/" + r.path;
  }
  return r;
}

void takeScene(OdAssimpReadResult& result, ChildRead& child)
{
  result.importer = std::move(child.importer);
  result.scene = child.scene;
}

} // namespace

OdAssimpReadResult::OdAssimpReadResult() = default;
OdAssimpReadResult::OdAssimpReadResult(OdAssimpReadResult&&) noexcept = default;
OdAssimpReadResult& OdAssimpReadResult::operator=(OdAssimpReadResult&&) noexcept = default;
OdAssimpReadResult::~OdAssimpReadResult() = default;

void odAssimpConfigure(Assimp::Importer& importer, const OdAssimpReadRequest& request)
{
  for (const auto& p : request.integerProperties)
    importer.SetPropertyInteger(p.first.c_str(), p.second);
  for (const auto& p : request.floatProperties)
    importer.SetPropertyFloat(p.first.c_str(), p.second);
  for (const auto& p : request.boolProperties)
    importer.SetPropertyBool(p.first.c_str(), p.second);
}

OdAssimpFileImage::~OdAssimpFileImage()
{
  if (size > 0)
    ::munmap(const_cast<char*>(data), size);
  if (fd >= 0)
    ::close(fd);
}

bool OdAssimpFileImage::read(const std::string& path)
{
  return readWholeFile(path, *this);
}

void odAssimpStartReadingService()
{
  ReadingService::instance().start();
}

OdAssimpReadResult odAssimpReadProtected(const OdAssimpReadRequest& original)
{
  OdAssimpReadResult result;
  const OdAssimpReadRequest request = settled(original);
  Job job{request, settingsImage(request), nullptr, 0, -1};
  // Bytes go to the reader in a memory file it maps: the caller's, or a copy.
  OdAssimpFileImage copy;
  if (request.bytes)
  {
    int fd = request.bytesFd;
    if (fd < 0)
    {
      copy.fd = ::memfd_create("assimp-file", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      if (copy.fd >= 0 && writeAll(copy.fd, request.bytes, request.size))
        ::fcntl(copy.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
      fd = copy.fd;
    }
    job.bytes = request.bytes;
    job.size = request.size;
    job.bytesFd = fd;
  }
  else if (request.path.empty())
  {
    result.error = "no file name";
    return result;
  }
  if (glbClaimsTooMuch(request, result.error))
    return result;
  ChildRead child = readIsolated(job);
  if (!child.fault.empty())
  {
    result.error = child.fault;
    result.crashed = child.crashed;
    return result;
  }
  if (child.scene)
  {
    takeScene(result, child);
    return result;
  }
  // The reader survived the file but could not hand the scene back: the file is
  // refused, never read in this process.
  result.error = "the " + request.readerName + " could not hand the scene back";
  return result;
}
