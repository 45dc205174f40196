#ifndef OD_ASSIMP_READ_H
#define OD_ASSIMP_READ_H

// Assimp's read of a model file, protected: the library crashes on some damaged
// files in ways no caller can catch (a stack overflow on a node connected to
// itself), so it reads in a child process with memory and time limits and
// hands the scene back in its binary form. A file the child does not survive
// is refused with a text naming the crash; a file the library refuses, with
// the library's own text.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cstddef>

namespace Assimp
{
class Importer;
}
struct aiScene;

// The memory a read may take by the size of what it reads.
const size_t odAssimpReadBytesPerFileByte = 100;
const size_t odAssimpReadFloorBytes = size_t(1) << 30;

struct OdAssimpReadRequest
{
  // A file read by its path, so that companion files (".mtl", glTF buffers,
  // textures) are found beside it...
  std::string path;
  // ...or these bytes, read as a file of the format hint (a suffix). The path
  // then only names them.
  const char* bytes = nullptr;
  size_t size = 0;
  std::string hint;
  // A sealed memory file holding the bytes, when the caller has one
  // (OdAssimpFileImage); else they are copied into one.
  int bytesFd = -1;

  unsigned int flags = 0;  // post-processing steps
  std::vector<std::pair<std::string, int>> integerProperties;
  std::vector<std::pair<std::string, float>> floatProperties;
  std::vector<std::pair<std::string, bool>> boolProperties;

  // The child's limits: address space in bytes and wall-clock seconds; 0
  // takes the defaults (three quarters of the memory, but never more than
  // odAssimpReadBytesPerFileByte for each byte of the file, of its folder for
  // a glTF file, or odAssimpReadFloorBytes where that is more; ten minutes).
  size_t memoryLimit = 0;
  unsigned int timeLimit = 0;
  // Names the reader in the crash texts ("the <readerName> fails on this file").
  std::string readerName = "model reader";
};

struct OdAssimpReadResult
{
  // Owns the scene; null when no scene came back.
  std::unique_ptr<Assimp::Importer> importer;
  const aiScene* scene = nullptr;
  // Why no scene came back: the library's text, or the refusal.
  std::string error;
  // The child did not survive the file (a signal, a limit).
  bool crashed = false;

  OdAssimpReadResult();
  OdAssimpReadResult(OdAssimpReadResult&&) noexcept;
  OdAssimpReadResult& operator=(OdAssimpReadResult&&) noexcept;
  ~OdAssimpReadResult();
};

// A file's bytes, read once into a sealed memory file: a reader maps the same
// pages, and this process reads them through a view.
struct OdAssimpFileImage
{
  int fd = -1;
  const char* data = "";
  size_t size = 0;
  OdAssimpFileImage() = default;
  OdAssimpFileImage(const OdAssimpFileImage&) = delete;
  OdAssimpFileImage& operator=(const OdAssimpFileImage&) = delete;
  ~OdAssimpFileImage();
  // The whole regular file; false when it cannot be read.
  bool read(const std::string& path);
};

// Reads the request's file or bytes in a child process, every time: nothing of
// an outside model is parsed in this process.
OdAssimpReadResult odAssimpReadProtected(const OdAssimpReadRequest& request);

// Starts the reading service (a small process kept beside this one that keeps
// a fresh reader ready); best called early, while the process is small.
void odAssimpStartReadingService();

// The importer settings of a request applied to an importer (also for a read
// in this process).
void odAssimpConfigure(Assimp::Importer& importer, const OdAssimpReadRequest& request);

#endif
