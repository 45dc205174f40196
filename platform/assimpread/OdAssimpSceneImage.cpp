/*
 * Turns a read request and an imported scene into flat bytes and back, so that both can cross
 * between processes. The settings go one way through settingsImage and settingsFromImage. The
 * scene goes the other way through handBack, which writes a fixed head, Assimp's binary form, the
 * metadata, the blend shapes and, into a memory file, the large mesh arrays. The reading functions
 * take these parts up again in the order they were written and refuse bytes that do not fit, so
 * each writer and its reader must change together. handBack takes the scene apart as it goes: the
 * shapes are copied out and unhooked, and the arrays unhooked, before the export that must not see
 * them.
 */
#include "OdAssimpSceneImage.h"

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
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

namespace OdAssimpSceneImage
{
// Exactly eight characters and no terminator, so sizeof gives the length that putHead copies in
// front of the sizes.
const char kHandBackMagic[8] = {'k', 'v', 'n', 'A', 's', 's', '1', '\n'};
// One write may take only a part of the data, as pipes do, so this loops until all of it is gone.
// With a size of 0 it succeeds without touching the pointer, which lets callers pass the null data
// of an empty vector. After a failure a part may already have been written.
bool writeAll(int fd, const void* data, size_t size)
{
  const char* p = static_cast<const char*>(data);
  while (size > 0)
  {
    const ssize_t n = ::write(fd, p, size);
    // A signal that arrives before any byte was written is no failure; the same piece is tried
    // again.
    if (n < 0 && errno == EINTR)
      continue;
    // A write of 0 bytes counts as a failure too; going on could loop for ever without progress.
    if (n <= 0)
      return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

// Lowest byte first, whatever the machine's own order: 258 becomes the bytes 2, 1 and six zeros.
void putU64(std::string& out, uint64_t v)
{
  for (int i = 0; i < 8; ++i)
    out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The length goes first, so the data may hold zero bytes and an empty piece still takes its eight
// bytes. The minimum sizes the readers check counts against rest on this.
void putBytes(std::string& out, const void* data, size_t size)
{
  putU64(out, size);
  out.append(static_cast<const char*>(data), size);
}

namespace
{

// The scene metadata of plain kinds (nested sets are not used and not sent).
std::string metadataImage(const aiMetadata* meta)
{
  std::string out;
  const unsigned count = meta ? meta->mNumProperties : 0;
  // Entries are gathered apart because their count stands before them and is known only once the
  // skipped ones are left out.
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
    // This continue belongs to the for loop, not to the switch: an entry of another kind is
    // skipped before anything of it is written or counted.
    default: continue;
    }
    putBytes(entries, meta->mKeys[i].data, meta->mKeys[i].length);
    putU64(entries, uint64_t(e.mType));
    if (e.mType == AI_AISTRING)
    {
      // A string's bytes are those of its text, not of the aiString object, whose buffer has a
      // fixed size; hence size stays 0 for this kind and is not used.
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

} // namespace

// The inverse of metadataImage. The caller owns the result. Null means malformed bytes, but also a
// count of zero, for which aiMetadata::Alloc gives null as well.
aiMetadata* metadataFromImage(const char* data, size_t size)
{
  Reader in{data, data + size};
  uint64_t count = 0;
  // An entry takes at least its three lengths.
  if (!in.u64(count) || count > size / 24 || count > 0xFFFF)
    return nullptr;
  // The count was held against the bytes at hand first, so a damaged count cannot ask for a huge
  // allocation: 240 bytes admit at most 10 entries.
  aiMetadata* meta = aiMetadata::Alloc(unsigned(count));
  for (unsigned i = 0; i < unsigned(count); ++i)
  {
    const char* key;
    const char* value;
    uint64_t keySize, type, valueSize;
    // A key must stay below MAXLEN because an aiString keeps its text and the closing zero in a
    // buffer of that size.
    if (!in.bytes(key, keySize) || keySize >= MAXLEN || !in.u64(type) || !in.bytes(value, valueSize))
    {
      delete meta;
      return nullptr;
    }
    const std::string name(key, keySize);
    // The type of the sample chooses both the size the value must have and the kind that Set
    // stores. The bytes are copied rather than cast, since nothing aligns them within the image.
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
    // The byte is compared with 0 instead of being copied into a bool, for which a value other
    // than 0 or 1 would be invalid. The comma expression makes the result true once Set has run.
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
    // An unknown kind ends here as well, since ok is still false; one bad entry refuses the whole
    // set.
    if (!ok)
    {
      delete meta;
      return nullptr;
    }
  }
  return meta;
}

// The settings of a request as they travel to a reader: everything but the bytes.
std::string settingsImage(const OdAssimpReadRequest& r)
{
  std::string out;
  putBytes(out, r.path.data(), r.path.size());
  putBytes(out, r.hint.data(), r.hint.size());
  putBytes(out, r.readerName.data(), r.readerName.size());
  putU64(out, r.flags);
  putU64(out, r.memoryLimit);
  putU64(out, r.timeLimit);
  // Only whether there are bytes is sent; the pointer, the size and the descriptor mean nothing as
  // numbers in another process.
  putU64(out, r.bytes ? 1 : 0);
  putU64(out, r.integerProperties.size());
  for (const auto& p : r.integerProperties)
  {
    putBytes(out, p.first.data(), p.first.size());
    // Widened with its sign, so -1 travels as 64 set bits and the reader's narrowing gives -1
    // again.
    putU64(out, uint64_t(int64_t(p.second)));
  }
  putU64(out, r.floatProperties.size());
  for (const auto& p : r.floatProperties)
  {
    uint32_t bits;
    // The float travels as its bit pattern, not as a rounded number: 1.0f goes as 0x3F800000 and
    // comes back exactly.
    std::memcpy(&bits, &p.second, sizeof(bits));
    putBytes(out, p.first.data(), p.first.size());
    putU64(out, bits);
  }
  putU64(out, r.boolProperties.size());
  for (const auto& p : r.boolProperties)
  {
    putBytes(out, p.first.data(), p.first.size());
    putU64(out, p.second ? 1 : 0);
  }
  return out;
}

// The request a reader was sent; fromMemory says whether bytes come with it.
bool settingsFromImage(const char* data, size_t size, OdAssimpReadRequest& r, bool& fromMemory)
{
  Reader in{data, data + size};
  const char* text;
  uint64_t length, value;
  const auto string = [&](std::string& into) {
    if (!in.bytes(text, length))
      return false;
    into.assign(text, size_t(length));
    return true;
  };
  if (!string(r.path) || !string(r.hint) || !string(r.readerName) || !in.u64(value))
    return false;
  r.flags = unsigned(value);
  if (!in.u64(value))
    return false;
  r.memoryLimit = size_t(value);
  if (!in.u64(value))
    return false;
  r.timeLimit = unsigned(value);
  if (!in.u64(value))
    return false;
  fromMemory = value != 0;
  // A count, then that many keys each with its value as a number, which
  // decode turns into the list's value.
  const auto properties = [&](auto& list, auto decode) {
    uint64_t count;
    // A coarse bound, as an entry takes at least 16 bytes. Nothing is reserved by the count, and
    // the loop stops at the first entry the bytes cannot give.
    if (!in.u64(count) || count > size)
      return false;
    for (uint64_t i = 0; i < count; ++i)
    {
      std::string key;
      if (!string(key) || !in.u64(value))
        return false;
      list.emplace_back(key, decode(value));
    }
    return true;
  };
  const auto floatBits = [](uint64_t v) {
    const uint32_t bits = uint32_t(v);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
  };
  // The && keeps the three lists in the order they were written, and the last test refuses an
  // image with bytes left over.
  return properties(r.integerProperties, [](uint64_t v) { return int(int64_t(v)); }) &&
         properties(r.floatProperties, floatBits) && properties(r.boolProperties, [](uint64_t v) { return v != 0; }) &&
         in.p == in.end;
}

namespace
{

// The head is 40 bytes whatever the sizes are: the magic and four numbers of eight bytes. handBack
// relies on this when it writes zeros first and the true sizes over them later. assign clears the
// string, so the same one can be filled twice.
void putHead(std::string& head, uint64_t blobSize, uint64_t metaSize, uint64_t morphSize, uint64_t arraysSize)
{
  head.assign(kHandBackMagic, sizeof(kHandBackMagic));
  putU64(head, blobSize);
  putU64(head, metaSize);
  putU64(head, morphSize);
  putU64(head, arraysSize);
}

// Blend shapes and their weight curves go beside Assimp's binary form, which does not
// keep them: each mesh's name (which the morph channels of a mesh with target shapes
// name) and target shapes (name, weight, vertices, normals) and each animation's morph channels (name, keys of time,
// targets and weights).
std::string detachMorphs(aiScene* scene)
{
  std::string out;
  putU64(out, scene->mNumMeshes);
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
  {
    aiMesh* mesh = scene->mMeshes[m];
    const unsigned n = mesh->mAnimMeshes ? mesh->mNumAnimMeshes : 0;
    putBytes(out, mesh->mName.data, mesh->mName.length);
    putU64(out, n);
    for (unsigned a = 0; a < n; ++a)
    {
      const aiAnimMesh* am = mesh->mAnimMeshes[a];
      const unsigned vertices = am ? am->mNumVertices : 0;
      // A missing shape is still written, with an empty name, weight 0 and two empty arrays, so
      // the later shapes keep their index.
      putBytes(out, am ? am->mName.data : "", am ? am->mName.length : 0);
      const float weight = am ? am->mWeight : 0.0f;
      putBytes(out, &weight, sizeof(weight));
      putBytes(out, am && am->mVertices ? am->mVertices : nullptr, am && am->mVertices ? vertices * sizeof(aiVector3D) : 0);
      putBytes(out, am && am->mNormals ? am->mNormals : nullptr, am && am->mNormals ? vertices * sizeof(aiVector3D) : 0);
    }
    mesh->mAnimMeshes = nullptr;
    mesh->mNumAnimMeshes = 0;
  }
  putU64(out, scene->mNumAnimations);
  for (unsigned i = 0; i < scene->mNumAnimations; ++i)
  {
    aiAnimation* animation = scene->mAnimations[i];
    const unsigned n = animation->mMorphMeshChannels ? animation->mNumMorphMeshChannels : 0;
    putU64(out, n);
    for (unsigned c = 0; c < n; ++c)
    {
      const aiMeshMorphAnim* morph = animation->mMorphMeshChannels[c];
      const unsigned keys = morph && morph->mKeys ? morph->mNumKeys : 0;
      putBytes(out, morph ? morph->mName.data : "", morph ? morph->mName.length : 0);
      putU64(out, keys);
      for (unsigned k = 0; k < keys; ++k)
      {
        const aiMeshMorphKey& key = morph->mKeys[k];
        // A key that lacks either its targets or its weights gets none of both, so the two arrays
        // have the same count.
        const unsigned values = key.mValues && key.mWeights ? key.mNumValuesAndWeights : 0;
        putBytes(out, &key.mTime, sizeof(key.mTime));
        putBytes(out, key.mValues, values * sizeof(unsigned));
        putBytes(out, key.mWeights, values * sizeof(double));
      }
    }
    animation->mMorphMeshChannels = nullptr;
    animation->mNumMorphMeshChannels = 0;
  }
  return out;
}

} // namespace

// The blend shapes and morph channels put back into the scene read from the
// binary form; false when the bytes do not fit the scene.
bool attachMorphs(Reader& in, aiScene* scene)
{
  const auto name = [&in](aiString& into) {
    const char* data;
    uint64_t size;
    if (!in.bytes(data, size) || size >= MAXLEN)
      return false;
    into.Set(std::string(data, size_t(size)));
    return true;
  };
  const auto fixed = [&in](void* into, size_t size) {
    const char* data;
    uint64_t got;
    if (!in.bytes(data, got) || got != size)
      return false;
    std::memcpy(into, data, size);
    return true;
  };
  uint64_t meshes = 0;
  if (!in.u64(meshes) || meshes != scene->mNumMeshes)
    return false;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
  {
    aiMesh* mesh = scene->mMeshes[m];
    aiString meshName;
    uint64_t n = 0;
    // A target shape takes at least its four lengths.
    if (!name(meshName) || !in.u64(n) || n > uint64_t(in.end - in.p) / 32)
      return false;
    if (n == 0)
      continue;
    // The name its morph channels go by; the binary form keeps none.
    if (mesh->mName.length == 0)
      mesh->mName = meshName;
    // The division by 32 above has bounded n: with 320 bytes left at most 10 shapes are accepted.
    mesh->mAnimMeshes = new aiAnimMesh*[n]();
    mesh->mNumAnimMeshes = unsigned(n);
    for (unsigned a = 0; a < n; ++a)
    {
      aiAnimMesh* am = mesh->mAnimMeshes[a] = new aiAnimMesh();
      const char* data;
      uint64_t size;
      if (!name(am->mName) || !fixed(&am->mWeight, sizeof(am->mWeight)))
        return false;
      aiVector3D** arrays[2] = {&am->mVertices, &am->mNormals};
      for (aiVector3D** array : arrays)
      {
        // Vertices and normals may each be empty, but if both are there they must agree, as they
        // share one count. With vectors of 12 bytes, 48 bytes of vertices set it to 4, and the
        // normals must then be 48 bytes or none.
        if (!in.bytes(data, size) || size % sizeof(aiVector3D) != 0 ||
            (am->mNumVertices && size && size != am->mNumVertices * sizeof(aiVector3D)))
          return false;
        if (size == 0)
          continue;
        am->mNumVertices = unsigned(size / sizeof(aiVector3D));
        *array = new aiVector3D[am->mNumVertices];
        std::memcpy(static_cast<void*>(*array), data, size_t(size));
      }
    }
  }
  uint64_t animations = 0;
  if (!in.u64(animations) || animations != scene->mNumAnimations)
    return false;
  for (unsigned i = 0; i < scene->mNumAnimations; ++i)
  {
    uint64_t n = 0;
    // A channel takes at least its name's length and its key count.
    if (!in.u64(n) || n > uint64_t(in.end - in.p) / 16)
      return false;
    if (n == 0)
      continue;
    aiAnimation* animation = scene->mAnimations[i];
    animation->mMorphMeshChannels = new aiMeshMorphAnim*[n]();
    animation->mNumMorphMeshChannels = unsigned(n);
    for (unsigned c = 0; c < n; ++c)
    {
      aiMeshMorphAnim* morph = animation->mMorphMeshChannels[c] = new aiMeshMorphAnim();
      uint64_t keys = 0;
      // A key takes at least its three lengths and its time.
      if (!name(morph->mName) || !in.u64(keys) || keys > uint64_t(in.end - in.p) / 32)
        return false;
      if (keys == 0)
        continue;
      morph->mKeys = new aiMeshMorphKey[keys];
      morph->mNumKeys = unsigned(keys);
      for (unsigned k = 0; k < keys; ++k)
      {
        aiMeshMorphKey& key = morph->mKeys[k];
        const char* data;
        uint64_t size;
        if (!fixed(&key.mTime, sizeof(key.mTime)) || !in.bytes(data, size) || size % sizeof(unsigned) != 0)
          return false;
        const uint64_t values = size / sizeof(unsigned);
        key.mValues = new unsigned[values];
        key.mWeights = new double[values];
        key.mNumValuesAndWeights = unsigned(values);
        std::memcpy(key.mValues, data, size_t(size));
        // The weights are doubles and the targets unsigned, so the byte counts differ though the
        // number of values is the same: 3 targets take 12 bytes and their weights 24.
        if (!in.bytes(data, size) || size != values * sizeof(double))
          return false;
        std::memcpy(key.mWeights, data, size_t(size));
      }
    }
  }
  // Bytes left over mean that the image and the scene do not belong together.
  return in.p == in.end;
}

namespace
{

// A mesh's large arrays go beside Assimp's binary form, which writes and reads them value
// by value: they are written and read whole. Colour sets and texture coordinates are kept
// up to the first one missing, as that form keeps them.
struct MeshArrays
{
  uint64_t vertices = 0;
  uint64_t faces = 0;
  uint64_t indices = 0;
  uint64_t present = 0;
  uint64_t uvComponents[AI_MAX_NUMBER_OF_TEXTURECOORDS] = {};
};
// The present arrays' bits: one for each of the four vector arrays (positions,
// normals, tangents, bitangents), then one per colour set, then one per uv set.
const uint64_t kFirstColours = uint64_t(1) << 4, kFirstUvs = kFirstColours << AI_MAX_NUMBER_OF_COLOR_SETS;

// The arrays of one mesh, taken out of it before its export.
struct HeldMesh
{
  MeshArrays counts;
  aiVector3D* vectors[4] = {};
  aiColor4D* colours[AI_MAX_NUMBER_OF_COLOR_SETS] = {};
  aiVector3D* uvs[AI_MAX_NUMBER_OF_TEXTURECOORDS] = {};
  aiFace* faces = nullptr;
};

// Moves the pointers, not the data: the mesh is left with no arrays and counts of 0, so the export
// writes an empty mesh in its place, and readArrays insists on finding it empty. The HeldMesh
// holds plain pointers and does not free them.
HeldMesh holdArrays(aiMesh* mesh)
{
  HeldMesh held;
  held.counts.vertices = mesh->mNumVertices;
  held.counts.faces = mesh->mNumFaces;
  aiVector3D** vectors[4] = {&mesh->mVertices, &mesh->mNormals, &mesh->mTangents, &mesh->mBitangents};
  for (int k = 0; k < 4; ++k)
    if (*vectors[k])
    {
      held.counts.present |= uint64_t(1) << k;
      held.vectors[k] = *vectors[k];
      *vectors[k] = nullptr;
    }
  // Stops at the first missing set; a later one stays in the mesh and gets no bit.
  for (unsigned c = 0; c < AI_MAX_NUMBER_OF_COLOR_SETS && mesh->mColors[c]; ++c)
  {
    held.counts.present |= kFirstColours << c;
    held.colours[c] = mesh->mColors[c];
    mesh->mColors[c] = nullptr;
  }
  for (unsigned c = 0; c < AI_MAX_NUMBER_OF_TEXTURECOORDS && mesh->mTextureCoords[c]; ++c)
  {
    // With eight colour sets the uv bits begin at bit 12, so a mesh with positions, normals and
    // one uv set has 1 + 2 + 4096 = 4099.
    held.counts.present |= kFirstUvs << c;
    held.counts.uvComponents[c] = mesh->mNumUVComponents[c];
    held.uvs[c] = mesh->mTextureCoords[c];
    mesh->mTextureCoords[c] = nullptr;
    mesh->mNumUVComponents[c] = 0;
  }
  // The indices have to be counted while the mesh still has its faces; the next lines take them
  // away.
  for (unsigned f = 0; f < mesh->mNumFaces; ++f)
    held.counts.indices += mesh->mFaces[f].mNumIndices;
  held.faces = mesh->mFaces;
  mesh->mFaces = nullptr;
  mesh->mNumFaces = 0;
  mesh->mNumVertices = 0;
  return held;
}

// For each mesh come the counts, then the arrays that are present in the order of their bits, then
// the faces. Absent arrays leave no trace but their missing bit, so readArrays must go through the
// same order.
bool writeArrays(int fd, const std::vector<HeldMesh>& held)
{
  const uint64_t count = held.size();
  if (!writeAll(fd, &count, sizeof(count)))
    return false;
  for (const HeldMesh& mesh : held)
  {
    const size_t n = size_t(mesh.counts.vertices);
    bool ok = writeAll(fd, &mesh.counts, sizeof(mesh.counts));
    for (int k = 0; k < 4 && ok; ++k)
      ok = !mesh.vectors[k] || writeAll(fd, mesh.vectors[k], n * sizeof(aiVector3D));
    for (unsigned c = 0; c < AI_MAX_NUMBER_OF_COLOR_SETS && ok; ++c)
      ok = !mesh.colours[c] || writeAll(fd, mesh.colours[c], n * sizeof(aiColor4D));
    for (unsigned c = 0; c < AI_MAX_NUMBER_OF_TEXTURECOORDS && ok; ++c)
      ok = !mesh.uvs[c] || writeAll(fd, mesh.uvs[c], n * sizeof(aiVector3D));
    // Each face keeps its indices in an allocation of its own, so they are flattened into two
    // arrays: a triangle and a quad give the sizes 3 and 4 and one run of 7 indices.
    std::vector<uint32_t> sizes(size_t(mesh.counts.faces));
    std::vector<uint32_t> indices;
    indices.reserve(size_t(mesh.counts.indices));
    for (size_t f = 0; f < sizes.size(); ++f)
    {
      sizes[f] = mesh.faces[f].mNumIndices;
      indices.insert(indices.end(), mesh.faces[f].mIndices, mesh.faces[f].mIndices + sizes[f]);
    }
    if (!ok || !writeAll(fd, sizes.data(), sizes.size() * sizeof(uint32_t)) ||
        !writeAll(fd, indices.data(), indices.size() * sizeof(uint32_t)))
      return false;
  }
  return true;
}

} // namespace

// Puts the arrays written beside the binary form back into the meshes read from it; false
// when they do not fit the scene or the bytes. The scene is checked as a whole afterwards.
bool readArrays(Reader& in, aiScene* scene)
{
  uint64_t count = 0;
  if (!in.u64(count) || count != scene->mNumMeshes)
    return false;
  // Dividing the bytes left avoids the overflow that n * each could have. The early return for 0
  // spares memcpy the null pointer an empty vector may give.
  const auto take = [&in](void* into, uint64_t n, size_t each) {
    if (n > uint64_t(in.end - in.p) / each)
      return false;
    if (n == 0)
      return true;
    std::memcpy(into, in.p, size_t(n) * each);
    in.p += size_t(n) * each;
    return true;
  };
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
  {
    aiMesh* mesh = scene->mMeshes[m];
    MeshArrays counts;
    // The mesh must have come through the binary form empty, as holdArrays left it. Vertices or
    // faces already there would mean that the arrays belong to another scene.
    if (!mesh || mesh->mNumVertices || mesh->mNumFaces || !take(&counts, 1, sizeof(counts)))
      return false;
    // The counts are checked before anything is allocated by them. A face takes at least its
    // 4-byte size and a vertex is taken as one vector at least, so with 12-byte vectors 96 bytes
    // left admit no more than 8 vertices.
    const uint64_t room = uint64_t(in.end - in.p);
    if (counts.vertices > AI_MAX_VERTICES || counts.faces > AI_MAX_FACES || counts.faces > room / 4 ||
        counts.indices > room / 4 || counts.vertices > room / sizeof(aiVector3D))
      return false;
    const size_t n = size_t(counts.vertices);
    mesh->mNumVertices = unsigned(n);
    aiVector3D** vectors[4] = {&mesh->mVertices, &mesh->mNormals, &mesh->mTangents, &mesh->mBitangents};
    for (int k = 0; k < 4; ++k)
      if (counts.present & (uint64_t(1) << k))
      {
        delete[] *vectors[k];
        *vectors[k] = new aiVector3D[n];
        if (!take(*vectors[k], n, sizeof(aiVector3D)))
          return false;
      }
    for (unsigned c = 0; c < AI_MAX_NUMBER_OF_COLOR_SETS; ++c)
      if (counts.present & (kFirstColours << c))
      {
        delete[] mesh->mColors[c];
        mesh->mColors[c] = new aiColor4D[n];
        if (!take(mesh->mColors[c], n, sizeof(aiColor4D)))
          return false;
      }
    for (unsigned c = 0; c < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++c)
      if (counts.present & (kFirstUvs << c))
      {
        delete[] mesh->mTextureCoords[c];
        mesh->mTextureCoords[c] = new aiVector3D[n];
        // A coordinate has three floats, so a larger component count from the bytes is cut to 3.
        mesh->mNumUVComponents[c] = unsigned(std::min<uint64_t>(counts.uvComponents[c], 3));
        if (!take(mesh->mTextureCoords[c], n, sizeof(aiVector3D)))
          return false;
      }
    std::vector<uint32_t> sizes(size_t(counts.faces));
    if (!take(sizes.data(), sizes.size(), sizeof(uint32_t)))
      return false;
    // A 64-bit sum, so that large 32-bit sizes cannot wrap round to a plausible total.
    uint64_t total = 0;
    for (uint32_t k : sizes)
      total += k;
    // Once the sum fits the bytes left, the copies in the loop below need no check of their own.
    if (total != counts.indices || total > uint64_t(in.end - in.p) / sizeof(uint32_t))
      return false;
    delete[] mesh->mFaces;
    mesh->mFaces = new aiFace[sizes.size()];
    mesh->mNumFaces = unsigned(sizes.size());
    for (size_t f = 0; f < sizes.size(); ++f)
    {
      aiFace& face = mesh->mFaces[f];
      face.mNumIndices = sizes[f];
      // The face owns this array and frees it in its destructor, which is why every face gets its
      // own allocation.
      face.mIndices = new unsigned int[sizes[f]];
      std::memcpy(face.mIndices, in.p, sizes[f] * sizeof(uint32_t));
      in.p += sizes[f] * sizeof(uint32_t);
    }
  }
  return true;
}

namespace
{
// Export output written straight to a descriptor, from where it stands when opened.
class DescriptorStream : public Assimp::IOStream
{
public:
  explicit DescriptorStream(int fd) : m_fd(fd), m_base(::lseek(fd, 0, SEEK_CUR)) {}
  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t size, size_t count) override
  {
    // All or nothing: a write that fails part of the way reports 0 items.
    return writeAll(m_fd, buffer, size * count) ? count : 0;
  }
  aiReturn Seek(size_t offset, aiOrigin origin) override
  {
    // Only an offset from the start needs the base; one from the current position or the end means
    // the same in the file as in the stream.
    const off_t to = origin == aiOrigin_SET ? m_base + off_t(offset) : off_t(offset);
    const int whence = origin == aiOrigin_CUR ? SEEK_CUR : origin == aiOrigin_END ? SEEK_END : SEEK_SET;
    return ::lseek(m_fd, to, whence) < 0 ? aiReturn_FAILURE : aiReturn_SUCCESS;
  }
  size_t Tell() const override { return size_t(::lseek(m_fd, 0, SEEK_CUR) - m_base); }
  size_t FileSize() const override
  {
    struct stat st;
    return ::fstat(m_fd, &st) == 0 ? size_t(st.st_size - m_base) : 0;
  }
  void Flush() override {}

private:
  int m_fd;
  off_t m_base;
};

// One file for the exporter to write: the descriptor.
class DescriptorSystem : public Assimp::IOSystem
{
public:
  explicit DescriptorSystem(int fd) : m_fd(fd) {}
  bool Exists(const char*) const override { return false; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char*, const char* mode) override
  {
    // A second Open is refused, since two streams would write over one another through the same
    // descriptor and its one position.
    if (m_opened || !mode || mode[0] != 'w')
      return nullptr;
    m_opened = true;
    return new DescriptorStream(m_fd);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

private:
  int m_fd;
  bool m_opened = false;
};
} // namespace

// The scene in Assimp's binary form, then its metadata. Into a memory file (one that
// starts empty) the form is written in place, with the meshes' large arrays after the
// metadata; into a pipe it goes whole through a memory blob. The reader's scene is left
// without those arrays: it is not used again.
bool handBack(int fd, aiScene* scene)
{
  const std::string meta = metadataImage(scene->mMetaData);
  const std::string morphs = detachMorphs(scene);
  std::string head;
  Assimp::Exporter exporter;
  // A pipe cannot seek and gives -1 here, so it takes the way through the blob, as does a file
  // that does not stand at its start.
  if (::lseek(fd, 0, SEEK_CUR) == 0)
  {
    // Keeps the place of the head: the sizes are known only after everything behind it is written.
    putHead(head, 0, 0, 0, 0);
    if (!writeAll(fd, head.data(), head.size()))
      return false;
    std::vector<HeldMesh> held;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
      held.push_back(holdArrays(scene->mMeshes[m]));
    // The exporter takes ownership of the handler and deletes it.
    exporter.SetIOHandler(new DescriptorSystem(fd));
    if (exporter.Export(scene, "assbin", "scene.assbin") != AI_SUCCESS)
      return false;
    const off_t blobEnd = ::lseek(fd, 0, SEEK_CUR);
    // The comparison also catches a failed lseek, which gives -1.
    if (blobEnd < off_t(head.size()) || !writeAll(fd, meta.data(), meta.size()) ||
        !writeAll(fd, morphs.data(), morphs.size()) || !writeArrays(fd, held))
      return false;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    // The sizes follow from the positions. With blobEnd at 1040, end at 1700, 100 bytes of
    // metadata and 60 of shapes, the binary form has 1040 - 40 = 1000 bytes and the arrays 660 -
    // 160 = 500.
    putHead(head, uint64_t(blobEnd) - head.size(), meta.size(), morphs.size(),
            uint64_t(end - blobEnd) - meta.size() - morphs.size());
    // Written over the zeros at offset 0, last of all, so the sizes appear only once all the parts
    // are there. pwrite leaves the file position at the end.
    return ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size());
  }
  // The blob belongs to the exporter and lives as long as it does, so the exporter must outlast
  // the writes below.
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene, "assbin");
  if (!blob || !blob->data)
    return false;
  // An arrays size of 0 goes with this way: holdArrays was not called, so the arrays are inside
  // the binary form.
  putHead(head, blob->size, meta.size(), morphs.size(), 0);
  return writeAll(fd, head.data(), head.size()) && writeAll(fd, blob->data, blob->size) &&
         writeAll(fd, meta.data(), meta.size()) && writeAll(fd, morphs.data(), morphs.size());
}
} // namespace OdAssimpSceneImage
