/*
 * Wraps POSIX shared memory: a name is turned into the user's system name, the object is created
 * or opened, and its descriptor ends in map(), which leaves only the mapping behind. create() and
 * open() drop an earlier mapping first, so one instance holds at most one object. Failures come
 * back as an Outcome with a text in m_error. The static functions work on names alone and touch no
 * instance.
 */
#include "OdIpcSharedMemory.h"

#include <cerrno>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What this user's objects' system names start with, after the "/".
std::string userPrefix()
{
  // The effective user id is the one the system gives new objects as owner, so prefix and owner
  // agree. For user 1000 the name "abc" becomes "/kvn-1000-abc".
  return "kvn-" + std::to_string(::geteuid()) + "-";
}
} // namespace

std::string odIpcObjectName(const std::string& name)
{
  return "/" + userPrefix() + name;
}

namespace
{
std::string errorText(const char* what)
{
  return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

OdIpcSharedMemory::~OdIpcSharedMemory()
{
  close();
}

OdIpcSharedMemory::Outcome OdIpcSharedMemory::create(const std::string& name, size_t size)
{
  close();
  const std::string objectName = odIpcObjectName(name);
  // O_EXCL makes the system decide between two processes creating at once: one gets the object,
  // the other kExists.
  const int fd = ::shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0)
  {
    m_error = errorText("shm_open");
    return errno == EEXIST ? Outcome::kExists : Outcome::kFailed;
  }
  // The umask may only take bits away; set the mode so that it is exactly 0600.
  ::fchmod(fd, S_IRUSR | S_IWUSR);
  if (::ftruncate(fd, off_t(size)) != 0)
  {
    m_error = errorText("ftruncate");
    ::close(fd);
    ::shm_unlink(objectName.c_str());
    return Outcome::kFailed;
  }
  // posix_fallocate returns its error number and does not set errno, hence the separate text
  // below. Size 0 skips it and then fails in map() with EINVAL.
  const int reserved = size ? ::posix_fallocate(fd, 0, off_t(size)) : 0;
  if (reserved != 0)
  {
    m_error = std::string("posix_fallocate: ") + std::strerror(reserved);
    ::close(fd);
    ::shm_unlink(objectName.c_str());
    return Outcome::kFailed;
  }
  const Outcome outcome = map(fd, name, size);
  // A failed create takes its name away again, so a later create does not meet a half-made object.
  if (outcome != Outcome::kDone)
    ::shm_unlink(objectName.c_str());
  return outcome;
}

OdIpcSharedMemory::Outcome OdIpcSharedMemory::open(const std::string& name)
{
  close();
  const int fd = ::shm_open(odIpcObjectName(name).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0)
  {
    m_error = errorText("shm_open");
    return errno == ENOENT ? Outcome::kMissing : errno == EACCES ? Outcome::kDenied : Outcome::kFailed;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0)
  {
    m_error = errorText("fstat");
    ::close(fd);
    return Outcome::kFailed;
  }
  // The check is made on the open descriptor, so it concerns the very object that would be mapped,
  // whatever happens to the name meanwhile.
  if (info.st_uid != ::geteuid())
  {
    m_error = "the shared-memory object " + name + " is another user's";
    ::close(fd);
    return Outcome::kDenied;
  }
  if (info.st_size <= 0)
  {
    m_error = "empty shared-memory object";
    ::close(fd);
    return Outcome::kFailed;
  }
  return map(fd, name, size_t(info.st_size));
}

// Takes over the descriptor and closes it on success and failure alike; a mapping stays valid
// without it.
OdIpcSharedMemory::Outcome OdIpcSharedMemory::map(int fd, const std::string& name, size_t size)
{
  void* data = size ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  // Saved because close() may overwrite errno before the text is made.
  const int mapError = errno;
  ::close(fd);
  if (data == MAP_FAILED)
  {
    errno = size ? mapError : EINVAL;
    m_error = errorText("mmap");
    return Outcome::kFailed;
  }
  m_data = data;
  m_size = size;
  m_name = name;
  return Outcome::kDone;
}

// May be called repeatedly: without a mapping it does nothing.
void OdIpcSharedMemory::close()
{
  if (m_data)
    ::munmap(m_data, m_size);
  m_data = nullptr;
  m_size = 0;
}

bool OdIpcSharedMemory::unlink(const std::string& name)
{
  return ::shm_unlink(odIpcObjectName(name).c_str()) == 0;
}

bool OdIpcSharedMemory::exists(const std::string& name)
{
  return inspect(name, nullptr, nullptr);
}

bool OdIpcSharedMemory::inspect(const std::string& name, unsigned* pMode, size_t* pSize)
{
  const int fd = ::shm_open(odIpcObjectName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0)
    return false;
  struct stat info;
  const bool ok = ::fstat(fd, &info) == 0;
  ::close(fd);
  // The outputs are written only on success, and either pointer may be null.
  if (ok && pMode)
    *pMode = unsigned(info.st_mode & 07777);
  if (ok && pSize)
    *pSize = size_t(info.st_size);
  return ok;
}

std::vector<std::string> OdIpcSharedMemory::names()
{
  // The system keeps its shared-memory objects as the files of this folder;
  // this user's are those of its prefix that it owns, told without opening them.
  std::vector<std::string> found;
  DIR* folder = ::opendir("/dev/shm");
  if (!folder)
    return found;
  const std::string prefix = userPrefix();
  while (const dirent* entry = ::readdir(folder))
  {
    struct stat info;
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0 || !entry->d_name[prefix.size()] ||
        ::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid() ||
        !S_ISREG(info.st_mode))
      continue;
    // The prefix is cut off so that the name can be passed to open() or unlink() as it is.
    found.emplace_back(entry->d_name + prefix.size());
  }
  ::closedir(folder);
  return found;
}
