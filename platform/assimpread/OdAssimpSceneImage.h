#ifndef OD_ASSIMP_SCENE_IMAGE_H
#define OD_ASSIMP_SCENE_IMAGE_H

// The forms in which a reader and its caller exchange requests and scenes:
// a request's settings, and a scene in Assimp's binary form with what that
// form does not keep (metadata, blend shapes, meshes' large arrays).

#include "OdAssimpRead.h"

#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace OdAssimpSceneImage
{
extern const char kHandBackMagic[8];

bool writeAll(int fd, const void* data, size_t size);

void putU64(std::string& out, uint64_t v);

void putBytes(std::string& out, const void* data, size_t size);

// Reads the little-endian sizes and byte runs that putU64 and putBytes write.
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

aiMetadata* metadataFromImage(const char* data, size_t size);

// The settings of a request as they travel to a reader: everything but the bytes.
std::string settingsImage(const OdAssimpReadRequest& r);

// The request a reader was sent; fromMemory says whether bytes come with it.
bool settingsFromImage(const char* data, size_t size, OdAssimpReadRequest& r, bool& fromMemory);

// The blend shapes and morph channels put back into the scene read from the
// binary form; false when the bytes do not fit the scene.
bool attachMorphs(Reader& in, aiScene* scene);

// Puts the arrays written beside the binary form back into the meshes read from it; false
// when they do not fit the scene or the bytes. The scene is checked as a whole afterwards.
bool readArrays(Reader& in, aiScene* scene);

// The scene in Assimp's binary form, then its metadata. Into a memory file (one that
// starts empty) the form is written in place, with the meshes' large arrays after the
// metadata; into a pipe it goes whole through a memory blob. The reader's scene is left
// without those arrays: it is not used again.
bool handBack(int fd, aiScene* scene);
} // namespace OdAssimpSceneImage

#endif
