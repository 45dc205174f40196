#ifndef OD_IPC_SHARED_MEMORY_H
#define OD_IPC_SHARED_MEMORY_H

// A named shared-memory object (POSIX shm, the system name "/kvn-<user id>-"
// + the given name, so that the objects of two users never share a name),
// readable and writable by its owner only, mapped whole. An object another
// user owns is never opened: its name may be planted by anyone.
#include <cstddef>
#include <string>
#include <vector>

class OdIpcSharedMemory
{
public:
  enum class Outcome
  {
    kDone,
    kExists,     // create: an object of that name is already there
    kMissing,    // open: there is no object of that name
    kDenied,     // open: the object is another user's
    kFailed,
  };

  OdIpcSharedMemory() = default;
  ~OdIpcSharedMemory();
  OdIpcSharedMemory(const OdIpcSharedMemory&) = delete;
  OdIpcSharedMemory& operator=(const OdIpcSharedMemory&) = delete;

  // Makes a new zero-filled object of the size (never opens an existing one),
  // with its room reserved, so that a full shared-memory file system fails here
  // and not at the first write. Mapped on success.
  Outcome create(const std::string& name, size_t size);
  // Opens an existing object of this user's and maps it whole.
  Outcome open(const std::string& name);
  // Unmaps and closes; the name stays.
  void close();

  bool isOpen() const { return m_data != nullptr; }
  void* data() const { return m_data; }
  size_t size() const { return m_size; }
  const std::string& name() const { return m_name; }
  // The error text of the last failure.
  const std::string& error() const { return m_error; }

  // Removes the name; true when it was there.
  static bool unlink(const std::string& name);
  static bool exists(const std::string& name);
  // The object's permission bits and size, for checks; false when it is not there.
  static bool inspect(const std::string& name, unsigned* pMode, size_t* pSize);
  // The names of this user's objects (of every program of theirs: the caller
  // picks its own); another user's are never listed.
  static std::vector<std::string> names();

private:
  Outcome map(int fd, const std::string& name, size_t size);

  std::string m_name;
  std::string m_error;
  void* m_data = nullptr;
  size_t m_size = 0;
};

// The system name of an object: "/kvn-<user id>-" followed by the name.
std::string odIpcObjectName(const std::string& name);

#endif
