#ifndef KVN_SKP_RECORDS_H
#define KVN_SKP_RECORDS_H

// What one SketchUp import collects before it writes to the drawing: the
// definitions with their face groups and instances, the material records and
// the textures to write. Shared writes made from the parallel loops go
// through the one critical section named kvnSkpImport.
#include "SUModelApi.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// API references ordered by their handle value.
struct SkpRefLess
{
  template <class Ref> bool operator()(const Ref& a, const Ref& b) const { return std::less<void*>()(a.ptr, b.ptr); }
};

template <class Ref> using SkpIndexMap = std::map<Ref, uint32_t, SkpRefLess>;

struct SkpMaterialRecord
{
  std::string name = "SkpDefaultMaterial";
  int type = SUMaterialType_Colored;
  SUColor color{128, 128, 128, 255};
  std::string texturePath;
  bool useOpacity = false;
  double opacity = 0.0;
  bool drawnTransparent = false;
  std::array<double, 2> textureScale{{1.0, 1.0}};
};

struct SkpTextureRecord
{
  SUTextureRef texture;
  std::string path;
  bool operator<(const SkpTextureRecord& other) const { return path < other.path; }
};

struct SkpInstanceRecord
{
  std::string definitionGuid;
  std::array<double, 16> transform{};  // column by column, translation in 12..14 (inches)
  bool hasMaterial = false;
  SUMaterialRef material = SU_INVALID;
};

struct SkpDefinitionRecord
{
  std::string guid, name, description;
  bool facesCamera = false;
  std::vector<SkpIndexMap<SUVertexRef>> vertexIndexMaps;
  std::vector<SkpIndexMap<SUEdgeRef>> edgeIndexMaps;
  std::vector<SkpIndexMap<SUFaceRef>> faceIndexMaps;
  std::vector<SkpInstanceRecord> instances;
};

struct SkpImportContext
{
  std::string modelGuid;
  std::string identity;
  std::string fileName;
  std::string folder;
  // The project's Textures folder, empty outside a project (textures then go into folder).
  std::string texturesFolder;
  std::map<std::string, SkpDefinitionRecord> definitions;
  std::map<SUMaterialRef, SkpMaterialRecord, SkpRefLess> materialRecords;
  std::set<SkpTextureRecord> textures;
  // Texture file names chosen so far in this import, so no two share a path.
  std::vector<std::string> chosenTextureNames;
  // Held by the reading threads while they add to the records above.
  std::mutex lock;
};

// A text of the API: the getter fills a new string handle; empty when it fails.
template <class Ref> std::string skpString(SUResult (*getter)(Ref, SUStringRef*), Ref ref)
{
  SUStringRef s = SU_INVALID;
  if (SUStringCreate(&s) != SU_ERROR_NONE)
    return std::string();
  std::string text;
  if (getter(ref, &s) == SU_ERROR_NONE)
  {
    size_t length = 0;
    SUStringGetUTF8Length(s, &length);
    std::vector<char> buffer(length + 1, '\0');
    size_t count = 0;
    if (SUStringGetUTF8(s, buffer.size(), buffer.data(), &count) == SU_ERROR_NONE)
      text.assign(buffer.data(), count < length ? count : length);
  }
  SUStringRelease(&s);
  return text;
}

// The items of an API list: the count, then the list itself.
template <class Owner, class Item>
std::vector<Item> skpList(SUResult (*countOf)(Owner, size_t*), SUResult (*listOf)(Owner, size_t, Item[], size_t*),
                          Owner owner)
{
  size_t n = 0;
  countOf(owner, &n);
  std::vector<Item> items(n);
  if (n == 0)
    return items;
  size_t got = 0;
  if (listOf(owner, n, items.data(), &got) != SU_ERROR_NONE)
    got = 0;
  items.resize(got < n ? got : n);
  return items;
}

#endif
