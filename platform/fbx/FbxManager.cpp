#include "FbxManager.h"

#include <assimp/BaseImporter.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Present only in sanitizer builds: the fuzz driver's death callback must not run in the probe.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace
{
const unsigned int kReadFlags = aiProcess_ValidateDataStructure | aiProcess_FindDegenerates | aiProcess_SortByPType;

void configure(Assimp::Importer& importer)
{
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
  importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
}

bool fbxReaderAccepts(const char* path)
{
  Assimp::Importer importer;
  const Assimp::BaseImporter* reader = importer.GetImporter("fbx");
  return reader && path && reader->CanRead(path, importer.GetIOHandler(), true);
}

bool readFromFbxReader(const aiScene* scene);

// Assimp 5.2 recurses without end on some damaged files (a node connected to itself) and
// overflows the stack, which no caller can catch. So the FBX file is read only in a child
// process: a file that the child does not survive is refused. The child hands the scene back
// through a pipe in Assimp's binary form (with the FBX reader's scene metadata, which that
// form does not keep), so the file is parsed once.
const int kChildRead = 0;
const int kChildRefused = 97;
const int kChildNoHandBack = 98;
const char kHandBackMagic[8] = {'k', 'v', 'n', 'F', 'b', 'x', '1', '\n'};

bool writeAll(int fd, const void* data, size_t size)
{
  const char* p = static_cast<const char*>(data);
  while (size > 0)
  {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

void putU64(std::string& out, uint64_t v)
{
  for (int i = 0; i < 8; ++i)
    out.push_back(char((v >> (8 * i)) & 0xFF));
}

void putBytes(std::string& out, const void* data, size_t size)
{
  putU64(out, size);
  out.append(static_cast<const char*>(data), size);
}

// The scene metadata of plain kinds (nested sets are not used and not sent).
std::string metadataImage(const aiMetadata* meta)
{
  std::string out;
  const unsigned count = meta ? meta->mNumProperties : 0;
  std::string entries;
  uint64_t sent = 0;
  for (unsigned i = 0; i < count; ++i)
  {
    const aiMetadataEntry& e = meta->mValues[i];
    if (!e.mData)
      continue;
    size_t size = 0;
    switch (e.mType)
    {
    case AI_BOOL: size = sizeof(bool); break;
    case AI_INT32: size = sizeof(int32_t); break;
    case AI_UINT64: size = sizeof(uint64_t); break;
    case AI_FLOAT: size = sizeof(float); break;
    case AI_DOUBLE: size = sizeof(double); break;
    case AI_AIVECTOR3D: size = sizeof(aiVector3D); break;
    case AI_AISTRING: break;
    default: continue;
    }
    putBytes(entries, meta->mKeys[i].data, meta->mKeys[i].length);
    putU64(entries, uint64_t(e.mType));
    if (e.mType == AI_AISTRING)
    {
      const aiString* text = static_cast<const aiString*>(e.mData);
      putBytes(entries, text->data, text->length);
    }
    else
      putBytes(entries, e.mData, size);
    ++sent;
  }
  putU64(out, sent);
  out += entries;
  return out;
}

struct Reader
{
  const char* p;
  const char* end;
  bool u64(uint64_t& v)
  {
    if (end - p < 8)
      return false;
    v = 0;
    for (int i = 0; i < 8; ++i)
      v |= uint64_t(uint8_t(p[i])) << (8 * i);
    p += 8;
    return true;
  }
  bool bytes(const char*& data, uint64_t& size)
  {
    if (!u64(size) || uint64_t(end - p) < size)
      return false;
    data = p;
    p += size;
    return true;
  }
};

aiMetadata* metadataFromImage(const char* data, size_t size)
{
  Reader in{data, data + size};
  uint64_t count = 0;
  // An entry takes at least its three lengths.
  if (!in.u64(count) || count > size / 24 || count > 0xFFFF)
    return nullptr;
  aiMetadata* meta = aiMetadata::Alloc(unsigned(count));
  for (unsigned i = 0; i < unsigned(count); ++i)
  {
    const char* key;
    const char* value;
    uint64_t keySize, type, valueSize;
    if (!in.bytes(key, keySize) || keySize >= MAXLEN || !in.u64(type) || !in.bytes(value, valueSize))
    {
      delete meta;
      return nullptr;
    }
    const std::string name(key, keySize);
    const auto fixed = [&](auto sample) {
      if (valueSize != sizeof(sample))
        return false;
      std::memcpy(&sample, value, sizeof(sample));
      meta->Set(i, name, sample);
      return true;
    };
    bool ok = false;
    switch (type)
    {
    case AI_BOOL: ok = valueSize == 1 && (meta->Set(i, name, value[0] != 0), true); break;
    case AI_INT32: ok = fixed(int32_t()); break;
    case AI_UINT64: ok = fixed(uint64_t()); break;
    case AI_FLOAT: ok = fixed(float()); break;
    case AI_DOUBLE: ok = fixed(double()); break;
    case AI_AIVECTOR3D: ok = fixed(aiVector3D()); break;
    case AI_AISTRING:
      ok = valueSize < MAXLEN;
      if (ok)
        meta->Set(i, name, aiString(std::string(value, valueSize)));
      break;
    default: break;
    }
    if (!ok)
    {
      delete meta;
      return nullptr;
    }
  }
  return meta;
}

// Contents this process has seen the reader survive, by path: their size, a hash of their
// bytes and the stack the reader had. The same bytes are read here without a child.
struct Proof
{
  size_t size;
  size_t hash;
  size_t stack;
};

size_t currentStackSize()
{
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0)
  {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

std::mutex s_proofMutex;
std::map<std::string, Proof> s_proofs;

size_t hashOf(const std::string& bytes)
{
  return std::hash<std::string>()(bytes);
}

void rememberProof(const std::string& path, const std::string& bytes)
{
  std::lock_guard<std::mutex> lock(s_proofMutex);
  s_proofs[path] = Proof{bytes.size(), hashOf(bytes), currentStackSize()};
}

bool isProven(const std::string& path, const std::string& bytes)
{
  std::unique_lock<std::mutex> lock(s_proofMutex);
  auto it = s_proofs.find(path);
  if (it == s_proofs.end() || it->second.size != bytes.size() || currentStackSize() < it->second.stack)
    return false;
  const size_t hash = it->second.hash;
  lock.unlock();
  return hashOf(bytes) == hash;
}

// The whole file through one descriptor.
bool readWholeFile(const std::string& path, std::string& bytes)
{
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.clear();
  if (ok)
    bytes.reserve(size_t(st.st_size));
  char buffer[1 << 16];
  while (ok)
  {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    ok = n >= 0;
    if (n <= 0)
      break;
    bytes.append(buffer, size_t(n));
  }
  ::close(fd);
  return ok;
}

// What the child gives back: a fault text (the file is refused), or the scene (null when
// the child could read the file but not hand it back; the caller then reads it itself).
struct ChildRead
{
  std::string fault;
  std::unique_ptr<Assimp::Importer> importer;
  const aiScene* scene = nullptr;
};

[[noreturn]] void childBody(int fd, const std::string& bytes)
{
  if (__sanitizer_set_death_callback)
    __sanitizer_set_death_callback(nullptr);
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
    std::signal(sig, SIG_DFL);
  Assimp::Importer importer;
  configure(importer);
  const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kReadFlags, "fbx");
  if (!scene)
  {
    const char* reason = importer.GetErrorString();
    const std::string text = reason && *reason ? reason : "the file cannot be read";
    writeAll(fd, text.data(), text.size());
    _exit(kChildRefused);
  }
  if (!readFromFbxReader(scene))
  {
    writeAll(fd, "not an FBX file", 15);
    _exit(kChildRefused);
  }
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene, "assbin");
  if (!blob || !blob->data)
    _exit(kChildNoHandBack);
  const std::string meta = metadataImage(scene->mMetaData);
  std::string head(kHandBackMagic, sizeof(kHandBackMagic));
  putU64(head, blob->size);
  putU64(head, meta.size());
  const bool sent = writeAll(fd, head.data(), head.size()) && writeAll(fd, blob->data, blob->size) &&
                    writeAll(fd, meta.data(), meta.size());
  _exit(sent ? kChildRead : kChildNoHandBack);
}

ChildRead readInChild(const std::string& path, const std::string& bytes)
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
    childBody(fds[1], bytes);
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
  pid_t waited;
  do
    waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != pid)
  {
    result.fault = std::string("the file cannot be checked: ") + std::strerror(errno);
    return result;
  }
  if (WIFSIGNALED(status))
  {
    result.fault = "the FBX reader fails on this file (it stops with signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
  }
  if (!WIFEXITED(status))
  {
    result.fault = "the FBX reader fails on this file";
    return result;
  }
  switch (WEXITSTATUS(status))
  {
  case kChildRefused: result.fault = data.empty() ? "the file cannot be read" : data; return result;
  case kChildNoHandBack: break;
  case kChildRead: break;
  default: result.fault = "the FBX reader fails on this file"; return result;
  }
  // The reader survived these bytes: unchanged, they are read here from now on.
  rememberProof(path, bytes);
  if (WEXITSTATUS(status) == kChildNoHandBack)
    return result;
  Reader in{data.data(), data.data() + data.size()};
  uint64_t blobSize = 0, metaSize = 0;
  if (data.size() < sizeof(kHandBackMagic) || std::memcmp(data.data(), kHandBackMagic, sizeof(kHandBackMagic)) != 0)
    return result;
  in.p += sizeof(kHandBackMagic);
  if (!in.u64(blobSize) || !in.u64(metaSize) || uint64_t(in.end - in.p) != blobSize + metaSize)
    return result;
  auto importer = std::make_unique<Assimp::Importer>();
  const aiScene* scene =
    importer->ReadFileFromMemory(in.p, size_t(blobSize), aiProcess_ValidateDataStructure, "assbin");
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

bool readFromFbxReader(const aiScene* scene)
{
  if (!scene || !scene->mMetaData)
    return false;
  aiString format;
  return scene->mMetaData->Get("SourceAsset_Format", format) && std::strstr(format.C_Str(), "FBX") != nullptr;
}
}

FbxIOSettings* FbxIOSettings::Create(FbxManager*, const char* name)
{
  return new FbxIOSettings(name);
}

FbxManager* FbxManager::Create()
{
  return new FbxManager();
}

void FbxManager::Destroy()
{
  delete this;
}

FbxManager::~FbxManager()
{
  if (m_settings)
    m_settings->Destroy();
}

void FbxManager::SetIOSettings(FbxIOSettings* settings)
{
  if (m_settings && m_settings != settings)
    m_settings->Destroy();
  m_settings = settings;
}

int FbxManager::DetectReaderFileFormat(const char* utf8Path) const
{
  return fbxReaderAccepts(utf8Path) ? kFbxReader : -1;
}

int FbxManager::FindReaderIDByDescription(const char* description) const
{
  if (description && (!std::strcmp(description, "FBX binary (*.fbx)") || !std::strcmp(description, "FBX ascii (*.fbx)")))
    return kFbxReader;
  return -1;
}

FbxImporter* FbxImporter::Create(FbxManager* manager, const char*)
{
  FbxImporter* importer = new FbxImporter();
  importer->m_manager = manager;
  return importer;
}

bool FbxImporter::Initialize(const char* utf8Path, int format, FbxIOSettings*)
{
  m_initialised = false;
  m_path = FbxString(utf8Path);
  if (!utf8Path || !*utf8Path)
  {
    m_status = "no file name";
    return false;
  }
  std::ifstream probe(utf8Path, std::ios::binary);
  if (!probe)
  {
    m_status = "the file cannot be opened";
    return false;
  }
  if (format == -1)
    format = fbxReaderAccepts(utf8Path) ? FbxManager::kFbxReader : -1;
  if (format != FbxManager::kFbxReader)
  {
    m_status = "unknown file format";
    return false;
  }
  m_status = FbxString();
  m_initialised = true;
  return true;
}

bool FbxImporter::Import(FbxScene* scene)
{
  if (!scene)
  {
    m_status = "no scene";
    return false;
  }
  if (!m_initialised)
  {
    if (m_status.IsEmpty())
      m_status = "the importer is not initialised";
    return false;
  }
  if (!fbxReaderAccepts(m_path))
  {
    m_status = "not an FBX file";
    return false;
  }
  // The bytes are read once; the reader parses them in a child unless this
  // process has seen it survive the same bytes.
  std::string bytes;
  if (!readWholeFile(m_path.str(), bytes))
  {
    m_status = "the file cannot be opened";
    return false;
  }
  if (isProven(m_path.str(), bytes))
  {
    Assimp::Importer importer;
    configure(importer);
    const aiScene* read = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kReadFlags, "fbx");
    if (read && readFromFbxReader(read))
    {
      scene->adopt(importer.GetOrphanedScene());
      m_status = FbxString();
      return true;
    }
  }
  ChildRead child = readInChild(m_path.str(), bytes);
  if (!child.fault.empty())
  {
    m_status = FbxString(child.fault.c_str());
    return false;
  }
  if (child.scene)
  {
    scene->adopt(child.importer->GetOrphanedScene());
    m_status = FbxString();
    return true;
  }
  // The child read the bytes and survived, but could not hand the scene back.
  Assimp::Importer importer;
  configure(importer);
  const aiScene* read = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kReadFlags, "fbx");
  if (!read)
  {
    const char* reason = importer.GetErrorString();
    m_status = FbxString(reason && *reason ? reason : "the file cannot be read");
    return false;
  }
  if (!readFromFbxReader(read))
  {
    m_status = "not an FBX file";
    return false;
  }
  scene->adopt(importer.GetOrphanedScene());
  m_status = FbxString();
  return true;
}
