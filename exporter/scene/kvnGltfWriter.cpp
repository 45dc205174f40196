/*
 * Turns a scene into glTF in two stages: kvnWriteGltf gathers nodes, mesh groups, accessors and
 * binary data into one GltfParts, then streams JSON made from it. collectNodes, groupMeshes and
 * fillBuffer must run in that order, since each builds on what the one before left. Array
 * positions are the glTF numbers, so the write functions have to walk the arrays in the order they
 * were filled. The materials come from the library's own exporter as a parsed document, whose
 * sections are copied across. One lambda writes the JSON for both forms; writeBinary wraps it in
 * chunks.
 */
#include "kvnGltfWriter.h"
#include "kvnSceneMaterials.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The JSON text written through to its file in blocks as it is made: a
// large scene's text is not held whole (a million placed copies make 200 MB
// of it), nor grown by copies.
class JsonFileStream
{
public:
  // rapidjson's Writer asks its output stream for this type name, Put and Flush.
  typedef char Ch;
  // The file must be open already and outlive the stream. Destruction writes nothing, so the last
  // partial block needs a Flush.
  explicit JsonFileStream(QFile& file) : m_file(file), m_block(new char[kBlock]) {}
  void Put(char c)
  {
    // There is room for this byte because a block is flushed the moment it fills.
    m_block[m_used++] = c;
    if (m_used == kBlock)
      Flush();
  }
  void Flush()
  {
    if (m_used == 0)
      return;
    // After one failed write no other is tried and m_ok stays false. The sizes go on counting, so
    // size() is the text's length, not what reached the disk.
    m_ok = m_ok && m_file.write(m_block.get(), qint64(m_used)) == qint64(m_used);
    m_written += m_used;
    m_used = 0;
  }
  // The bytes put so far.
  size_t size() const { return m_written + m_used; }
  bool ok() const { return m_ok; }

private:
  static constexpr size_t kBlock = size_t(1) << 20;
  QFile& m_file;
  std::unique_ptr<char[]> m_block;
  size_t m_used = 0, m_written = 0;
  bool m_ok = true;
};

typedef rapidjson::Writer<JsonFileStream> JsonWriter;

// The numbers glTF itself uses for component types, buffer view targets and the primitive mode;
// they go into the JSON as they are.
enum : int
{
  kFloat = 5126,
  kUnsignedInt = 5125,
  kArrayBuffer = 34962,
  kElementArrayBuffer = 34963,
  kTriangles = 4
};

// A float as the shortest text that reads back as it; 0 for what JSON has no number for.
void writeFloat(JsonWriter& json, float value)
{
  // The shortest form of a float fits well within 32 characters, so the conversion's error code is
  // not looked at.
  char text[32];
  if (!std::isfinite(value))
    value = 0.0f;
  // Converting as float, not double, keeps the text short: 0.1f gives 0.1, where its double value
  // would give 0.10000000149011612. The result does not depend on the locale.
  const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value);
  json.RawValue(text, size_t(end.ptr - text), rapidjson::kNumberType);
}

void writeKey(JsonWriter& json, const char* key) { json.Key(key, rapidjson::SizeType(std::strlen(key))); }

void writeName(JsonWriter& json, const aiString& name)
{
  // A name is optional in glTF, so an empty one gets no key at all.
  if (name.length == 0)
    return;
  writeKey(json, "name");
  json.String(name.C_Str(), rapidjson::SizeType(name.length));
}

// One accessor of the buffer: its view is its own.
struct Accessor
{
  // Counted in bytes from the start of the one shared buffer; writeAccessors turns both into the
  // buffer view.
  size_t offset = 0, bytes = 0;
  unsigned count = 0;
  int components = 0;  // 1 (an index), 2 or 3
  bool indices = false;
  float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

// The primitive of one library mesh: its accessors, from first; -1 for none.
struct Primitive
{
  // The accessors lie in a row: positions, normals if there are some, texture coordinates if there
  // are some, indices. Also -1 for a mesh that no node uses or that has no triangles.
  int first = -1;
  bool normals = false, texCoords = false;
  int material = -1;  // none
};

// The bytes of all accessors, end to end. The element types appended are float and uint32_t, four
// bytes each, so every offset is a multiple of four, as glTF's alignment rule needs.
class BinaryBuffer
{
public:
  size_t size() const { return m_bytes.size(); }
  const char* data() const { return m_bytes.data(); }
  // Appends n floats or indices, the accessor's bounds kept.
  template <class T>
  Accessor append(const T* values, unsigned count, int components, bool indices)
  {
    Accessor a;
    a.offset = m_bytes.size();
    a.bytes = size_t(count) * size_t(components) * sizeof(T);
    a.count = count;
    a.components = components;
    a.indices = indices;
    // The bounds start at the opposite extremes so that the first value replaces both. With no
    // values they stay 0.
    if (count > 0)
      for (int c = 0; c < components; ++c)
      {
        a.min[c] = std::numeric_limits<float>::max();
        a.max[c] = std::numeric_limits<float>::lowest();
      }
    for (size_t i = 0; i < size_t(count) * size_t(components); ++i)
    {
      // Values are interleaved by element: with 3 components, value 7 is component 1 (7 % 3), the
      // y of the third vertex.
      const int c = int(i % size_t(components));
      const float v = float(values[i]);
      // The argument order matters: a comparison with NaN is false, so std::min and std::max
      // return their first argument and a NaN leaves the bounds alone.
      a.min[c] = std::min(a.min[c], v);
      a.max[c] = std::max(a.max[c], v);
    }
    const char* bytes = reinterpret_cast<const char*>(values);
    m_bytes.insert(m_bytes.end(), bytes, bytes + a.bytes);
    return a;
  }

private:
  std::vector<char> m_bytes;
};

// A mesh's corners with equal corners joined: positions, normals and
// texture coordinates as written, and the triangles' indices into them.
struct JoinedCorners
{
  // Three, three and two floats per joined corner. Normals or texture coordinates stay empty when
  // the mesh has none, which fillBuffer reads as "no such accessor".
  std::vector<float> positions, normals, texCoords;
  std::vector<uint32_t> indices;
  unsigned count = 0;
};

// An open-addressing hash table whose slots hold only indices into the output arrays; keys are
// compared with the output itself, so no second copy is kept. The output must start empty and be
// changed by nothing else meanwhile, and the mesh and output must outlive this object.
class CornerJoin
{
public:
  CornerJoin(const aiMesh& mesh, JoinedCorners& out) : m_mesh(mesh), m_out(out)
  {
    // A power of two, so that a mask can stand for the modulo, and at least twice the vertex
    // count: 100 vertices give 256 slots. There are at most as many distinct corners as vertices,
    // so an empty slot always remains and the search in indexOf ends.
    size_t room = 16;
    while (room < 2 * size_t(mesh.mNumVertices))
      room *= 2;
    m_slots.assign(room, kEmpty);
    m_out.positions.reserve(3 * size_t(mesh.mNumVertices));
    if (mesh.mNormals)
      m_out.normals.reserve(3 * size_t(mesh.mNumVertices));
    if (mesh.mTextureCoords[0])
      m_out.texCoords.reserve(2 * size_t(mesh.mNumVertices));
  }
  // The joined index of a corner of the mesh.
  uint32_t indexOf(unsigned corner)
  {
    // Attributes the mesh lacks stay 0 in every key, so they neither separate corners nor change
    // the hash between them.
    float key[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const aiVector3D& p = m_mesh.mVertices[corner];
    key[0] = p.x, key[1] = p.y, key[2] = p.z;
    if (m_mesh.mNormals)
    {
      // Made unit on a copy before comparing, so normals that differ only in length can join:
      // (0,0,2) and (0,0,4) both become (0,0,1). A zero normal stays zero instead of being divided
      // by its length.
      aiVector3D n = m_mesh.mNormals[corner];
      n.NormalizeSafe();
      key[3] = n.x, key[4] = n.y, key[5] = n.z;
    }
    if (m_mesh.mTextureCoords[0])
    {
      const aiVector3D& t = m_mesh.mTextureCoords[0][corner];
      key[6] = t.x, key[7] = t.y;
    }
    // The hash and the comparison work on bits, and -0 and 0 differ in their sign bit though they
    // are equal numbers. Without this step such corners would stay apart.
    for (float& k : key)
      k += 0.0f;  // -0 as 0
    uint32_t bits[8];
    std::memcpy(bits, key, sizeof(key));
    // The hash only chooses where the search starts; corners that share it are still told apart by
    // same().
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t b : bits)
      hash = (hash ^ b) * 1099511628211ull;
    const size_t mask = m_slots.size() - 1;
    // The high bits are folded down because the mask keeps only the low ones. A taken slot leads
    // to the next, wrapping round: of 256 slots, 255 is followed by 0.
    for (size_t slot = size_t(hash ^ (hash >> 29)) & mask;; slot = (slot + 1) & mask)
    {
      const uint32_t held = m_slots[slot];
      if (held == kEmpty)
      {
        // A new corner takes the next number, so indices run 0, 1, 2 in order of first use and
        // match the positions in the output arrays.
        m_slots[slot] = m_out.count;
        m_out.positions.insert(m_out.positions.end(), key, key + 3);
        if (m_mesh.mNormals)
          m_out.normals.insert(m_out.normals.end(), key + 3, key + 6);
        if (m_mesh.mTextureCoords[0])
          m_out.texCoords.insert(m_out.texCoords.end(), key + 6, key + 8);
        return m_out.count++;
      }
      if (same(held, key))
        return held;
    }
  }

private:
  // Cannot be a real index: those start at 0 and stay below the mesh's 32-bit vertex count.
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  // Compares bits, not numbers, so a NaN matches itself. With == a corner holding a NaN would be
  // added again at each use, and the table, sized for one entry per vertex, could fill up and
  // leave the search without an end.
  bool same(uint32_t index, const float* key) const
  {
    const auto equal = [](const float* a, const float* b, size_t n) { return std::memcmp(a, b, n * sizeof(float)) == 0; };
    return equal(&m_out.positions[3 * size_t(index)], key, 3) &&
           (!m_mesh.mNormals || equal(&m_out.normals[3 * size_t(index)], key + 3, 3)) &&
           (!m_mesh.mTextureCoords[0] || equal(&m_out.texCoords[2 * size_t(index)], key + 6, 2));
  }
  const aiMesh& m_mesh;
  JoinedCorners& m_out;
  std::vector<uint32_t> m_slots;
};

// The mesh's triangles (polygons as fans; points and lines left out).
void joinCorners(const aiMesh& mesh, JoinedCorners& out)
{
  CornerJoin join(mesh, out);
  // Exact when each face is a triangle; faces with more corners make the vector grow.
  out.indices.reserve(3 * size_t(mesh.mNumFaces));
  for (unsigned f = 0; f < mesh.mNumFaces; ++f)
  {
    const aiFace& face = mesh.mFaces[f];
    // A face with corners a, b, c, d gives (a,b,c) and (a,c,d), keeping its winding; n corners
    // give n - 2 triangles. With one or two corners the loop does not run.
    for (unsigned k = 2; k < face.mNumIndices; ++k)
      for (unsigned corner : {face.mIndices[0], face.mIndices[k - 1], face.mIndices[k]})
        out.indices.push_back(join.indexOf(corner));
  }
}

// The library's glTF 2 writing of the scene's materials alone, as JSON.
bool libraryMaterials(const aiScene& scene, rapidjson::Document& document, QString& error)
{
  const std::unique_ptr<aiScene> materials = kvnMaterialsOnlyScene(scene);
  Assimp::Exporter exporter;
  // The blob belongs to the exporter and goes with it, so it is parsed here. Parse copies the
  // strings, which lets the document outlive both.
  const aiExportDataBlob* blob = exporter.ExportToBlob(materials.get(), "gltf2", 0);
  if (!blob)
  {
    error = QStringLiteral("the materials could not be written: %1").arg(QString::fromUtf8(exporter.GetErrorString()));
    return false;
  }
  document.Parse(static_cast<const char*>(blob->data), blob->size);
  if (document.HasParseError() || !document.IsObject())
  {
    error = QStringLiteral("the materials' JSON does not read back");
    return false;
  }
  const rapidjson::Value::ConstMemberIterator written = document.FindMember("materials");
  const unsigned count = written != document.MemberEnd() && written->value.IsArray() ? written->value.Size() : 0;
  // Primitives name materials by the scene's own index, so the written array must have exactly as
  // many entries. No materials on either side also passes.
  if (count != scene.mNumMaterials)
  {
    error = QStringLiteral("the materials were not all written");
    return false;
  }
  return true;
}

bool writeParts(const QString& path, std::initializer_list<std::pair<const char*, size_t>> parts, QString& error)
{
  QFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // After the first failure the other parts are skipped. An empty part counts as written.
  for (const auto& part : parts)
    ok = ok && (part.second == 0 || file.write(part.first, qint64(part.second)) == qint64(part.second));
  // Closed before the error is read, because closing writes out what is still buffered and a
  // failure may show only then.
  file.close();
  if (!ok || file.error() != QFileDevice::NoError)
  {
    error = QStringLiteral("writing \"%1\" failed: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

// A glTF mesh for each distinct list of library meshes.
struct MeshGroup
{
  // Points into the mMeshes array of the first node found with this list, so the scene must
  // outlive the groups.
  const unsigned* meshes;
  unsigned count;
  // Stays -1 until fillBuffer numbers the group, and for good when none of its meshes has
  // triangles.
  int gltfMesh;
};

// What the JSON and the buffer are written from.
struct GltfParts
{
  // A node's position here is its glTF number, and the root is 0. firstChild and nodeGroup run
  // parallel to it, while primitives goes by library mesh index.
  std::vector<const aiNode*> nodes;
  std::vector<size_t> firstChild;
  std::vector<MeshGroup> groups;
  std::vector<int> nodeGroup;
  BinaryBuffer buffer;
  std::vector<Accessor> accessors;
  std::vector<Primitive> primitives;
  int gltfMeshes = 0;
};

// The nodes breadth first, so that each node's children are numbered in a row.
void collectNodes(const aiScene& scene, GltfParts& parts)
{
  parts.nodes.push_back(scene.mRootNode);
  // The vector grows while it is walked, so it is indexed and its size read anew each time. For a
  // root with children A and B, where A has a child C, the nodes are root, A, B, C and firstChild
  // is 1, 3, 4, 4; a leaf's entry is not used.
  for (size_t i = 0; i < parts.nodes.size(); ++i)
  {
    parts.firstChild.push_back(parts.nodes.size());
    for (unsigned c = 0; c < parts.nodes[i]->mNumChildren; ++c)
      parts.nodes.push_back(parts.nodes[i]->mChildren[c]);
  }
}

// Nodes with the same list of library meshes share one group; false for a
// node naming a mesh the scene lacks.
bool groupMeshes(const aiScene& scene, GltfParts& parts, QString& error)
{
  // Looking up by first mesh keeps the comparisons few. Several different lists may start with the
  // same mesh, hence a multimap.
  std::unordered_multimap<unsigned, size_t> groupsByFirst;
  parts.nodeGroup.assign(parts.nodes.size(), -1);
  for (size_t i = 0; i < parts.nodes.size(); ++i)
  {
    const aiNode& node = *parts.nodes[i];
    if (node.mNumMeshes == 0)
      continue;
    // Checked for the whole list first, because fillBuffer and writeMeshes index the scene's
    // meshes with these numbers unchecked.
    for (unsigned m = 0; m < node.mNumMeshes; ++m)
      if (node.mMeshes[m] >= scene.mNumMeshes)
      {
        error = QStringLiteral("a node refers to a mesh the scene does not hold");
        return false;
      }
    const auto range = groupsByFirst.equal_range(node.mMeshes[0]);
    for (auto it = range.first; it != range.second && parts.nodeGroup[i] < 0; ++it)
    {
      const MeshGroup& g = parts.groups[it->second];
      // Order counts: the lists {1,2} and {2,1} make two groups.
      if (g.count == node.mNumMeshes && std::equal(g.meshes, g.meshes + g.count, node.mMeshes))
        parts.nodeGroup[i] = int(it->second);
    }
    if (parts.nodeGroup[i] < 0)
    {
      parts.nodeGroup[i] = int(parts.groups.size());
      groupsByFirst.emplace(node.mMeshes[0], parts.groups.size());
      parts.groups.push_back(MeshGroup{node.mMeshes, node.mNumMeshes, -1});
    }
  }
  return true;
}

// Each library mesh's primitive, its data in the buffer once; a group with
// any triangles becomes a glTF mesh.
void fillBuffer(const aiScene& scene, GltfParts& parts)
{
  const unsigned materialCount = scene.mNumMaterials;
  parts.primitives.assign(scene.mNumMeshes, Primitive());
  // Kept apart from Primitive::first, which is -1 both for a mesh not yet seen and for one without
  // triangles; the latter would otherwise be joined again for each group.
  std::vector<bool> done(scene.mNumMeshes, false);
  for (MeshGroup& g : parts.groups)
  {
    bool any = false;
    for (unsigned k = 0; k < g.count; ++k)
    {
      const unsigned m = g.meshes[k];
      if (!done[m])
      {
        done[m] = true;
        const aiMesh& mesh = *scene.mMeshes[m];
        // Lives for one mesh only, so the joined copy is freed before the next one is made.
        JoinedCorners joined;
        joinCorners(mesh, joined);
        if (joined.indices.empty())
          continue;
        Primitive& p = parts.primitives[m];
        p.first = int(parts.accessors.size());
        // An index past the scene's materials becomes -1, and writePrimitive then leaves the key
        // out.
        p.material = mesh.mMaterialIndex < materialCount ? int(mesh.mMaterialIndex) : -1;
        // The order of these appends is the one writePrimitive counts through; change both
        // together.
        parts.accessors.push_back(parts.buffer.append(joined.positions.data(), joined.count, 3, false));
        p.normals = !joined.normals.empty();
        if (p.normals)
          parts.accessors.push_back(parts.buffer.append(joined.normals.data(), joined.count, 3, false));
        p.texCoords = !joined.texCoords.empty();
        if (p.texCoords)
          parts.accessors.push_back(parts.buffer.append(joined.texCoords.data(), joined.count, 2, false));
        parts.accessors.push_back(parts.buffer.append(joined.indices.data(), unsigned(joined.indices.size()), 1, true));
      }
      any = any || parts.primitives[m].first >= 0;
    }
    // Numbers are given in group order without gaps. writeMeshes walks the same order and skips
    // the same groups, so number and array position agree.
    if (any)
      g.gltfMesh = parts.gltfMeshes++;
  }
}

// The sections the library wrote of the materials, as it wrote them.
void copySections(const rapidjson::Document& materials, JsonWriter& json, std::initializer_list<const char*> sections)
{
  for (const char* section : sections)
  {
    // A section the library did not write is left out, not written empty.
    const auto found = materials.FindMember(section);
    if (found != materials.MemberEnd())
    {
      writeKey(json, section);
      found->value.Accept(json);
    }
  }
}

void writeHead(const rapidjson::Document& materials, JsonWriter& json)
{
  writeKey(json, "asset");
  json.StartObject();
  writeKey(json, "version");
  json.String("2.0");
  json.EndObject();
  // The copied materials may use extensions, which glTF wants declared at the top level.
  copySections(materials, json, {"extensionsUsed", "extensionsRequired"});
  writeKey(json, "scene");
  json.Int(0);
  writeKey(json, "scenes");
  json.StartArray();
  json.StartObject();
  writeKey(json, "nodes");
  json.StartArray();
  // Node 0 is the root, as collectNodes puts it first.
  json.Int(0);
  json.EndArray();
  json.EndObject();
  json.EndArray();
}

void writeNodes(const GltfParts& parts, const kvnSceneOrigin& origin, JsonWriter& json)
{
  writeKey(json, "nodes");
  json.StartArray();
  for (size_t i = 0; i < parts.nodes.size(); ++i)
  {
    const aiNode& node = *parts.nodes[i];
    json.StartObject();
    writeName(json, node.mName);
    if (node.mNumChildren > 0)
    {
      writeKey(json, "children");
      json.StartArray();
      // Children are numbered in a row, so the first number is enough: firstChild 3 with two
      // children gives 3 and 4.
      for (unsigned c = 0; c < node.mNumChildren; ++c)
        json.Uint64(parts.firstChild[i] + c);
      json.EndArray();
    }
    // Exactly: the library's test passes translations under a hundredth.
    if (!node.mTransformation.Equal(aiMatrix4x4(), 0.0f))
    {
      // Column by column.
      const aiMatrix4x4& m = node.mTransformation;
      writeKey(json, "matrix");
      json.StartArray();
      // The library's matrix is indexed row first while glTF stores columns, so the translation
      // m[0][3], m[1][3], m[2][3] lands in elements 12, 13 and 14.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          writeFloat(json, m[r][c]);
      json.EndArray();
    }
    // The root (identity) carries the scene's origin.
    if (i == 0 && !origin.isZero())
    {
      // glTF does not let a node have both a matrix and a translation, so an origin needs a root
      // whose own transformation is the identity.
      writeKey(json, "translation");
      json.StartArray();
      // Written as doubles because a float is too coarse for large coordinates: 500000.123 would
      // become 500000.125.
      for (double v : {origin.x, origin.y, origin.z})
        json.Double(v);
      json.EndArray();
    }
    // A node without triangles still gets its object, just no mesh key; dropping it would shift
    // the numbers the children lists use.
    if (parts.nodeGroup[i] >= 0 && parts.groups[size_t(parts.nodeGroup[i])].gltfMesh >= 0)
    {
      writeKey(json, "mesh");
      json.Int(parts.groups[size_t(parts.nodeGroup[i])].gltfMesh);
    }
    json.EndObject();
  }
  json.EndArray();
}

void writePrimitive(const Primitive& p, JsonWriter& json)
{
  // With first 7, normals and texture coordinates, the numbers are 7, 8, 9 and the indices 10;
  // without normals they are 7, 8 and 9.
  int next = p.first;
  json.StartObject();
  writeKey(json, "attributes");
  json.StartObject();
  writeKey(json, "POSITION");
  json.Int(next++);
  if (p.normals)
  {
    writeKey(json, "NORMAL");
    json.Int(next++);
  }
  if (p.texCoords)
  {
    writeKey(json, "TEXCOORD_0");
    json.Int(next++);
  }
  json.EndObject();
  writeKey(json, "indices");
  json.Int(next);
  if (p.material >= 0)
  {
    writeKey(json, "material");
    json.Int(p.material);
  }
  writeKey(json, "mode");
  json.Int(kTriangles);
  json.EndObject();
}

void writeMeshes(const aiScene& scene, const GltfParts& parts, JsonWriter& json)
{
  writeKey(json, "meshes");
  json.StartArray();
  for (const MeshGroup& g : parts.groups)
  {
    if (g.gltfMesh < 0)
      continue;
    json.StartObject();
    // The group goes by the name of its first library mesh, even if that one has no triangles.
    writeName(json, scene.mMeshes[g.meshes[0]]->mName);
    writeKey(json, "primitives");
    json.StartArray();
    for (unsigned k = 0; k < g.count; ++k)
      if (parts.primitives[g.meshes[k]].first >= 0)
        writePrimitive(parts.primitives[g.meshes[k]], json);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

// The accessors, each with a buffer view of its own.
void writeAccessors(const GltfParts& parts, JsonWriter& json)
{
  // Indexed by the component count, which is 1 to 3 for the accessors fillBuffer makes.
  static const char* const kTypes[] = {"", "SCALAR", "VEC2", "VEC3"};
  writeKey(json, "accessors");
  json.StartArray();
  for (size_t a = 0; a < parts.accessors.size(); ++a)
  {
    const Accessor& x = parts.accessors[a];
    json.StartObject();
    writeKey(json, "bufferView");
    // Accessor a uses view a, which holds because the loop below writes the views in the same
    // order.
    json.Uint64(a);
    writeKey(json, "componentType");
    json.Int(x.indices ? kUnsignedInt : kFloat);
    writeKey(json, "count");
    json.Uint(x.count);
    writeKey(json, "type");
    json.String(kTypes[x.components]);
    for (const char* bound : {"min", "max"})
    {
      writeKey(json, bound);
      json.StartArray();
      // The second letter tells "min" from "max".
      const float* values = bound[1] == 'i' ? x.min : x.max;
      for (int c = 0; c < x.components; ++c)
        if (x.indices)
          json.Uint(unsigned(values[c]));
        else
          writeFloat(json, values[c]);
      json.EndArray();
    }
    json.EndObject();
  }
  json.EndArray();

  writeKey(json, "bufferViews");
  json.StartArray();
  for (const Accessor& x : parts.accessors)
  {
    json.StartObject();
    writeKey(json, "buffer");
    json.Int(0);
    writeKey(json, "byteOffset");
    json.Uint64(x.offset);
    writeKey(json, "byteLength");
    json.Uint64(x.bytes);
    writeKey(json, "target");
    json.Int(x.indices ? kElementArrayBuffer : kArrayBuffer);
    json.EndObject();
  }
  json.EndArray();
}

// The buffer, named by binName beside a .gltf file.
void writeBuffers(const GltfParts& parts, const QString& binName, bool binary, JsonWriter& json)
{
  // glTF allows no buffer of zero length. Nothing refers to it then, since a glTF mesh exists only
  // if data was appended.
  if (parts.buffer.size() == 0)
    return;
  writeKey(json, "buffers");
  json.StartArray();
  json.StartObject();
  writeKey(json, "byteLength");
  json.Uint64(parts.buffer.size());
  if (!binary)
  {
    // The uri must be a valid relative reference: "my scene.bin" becomes "my%20scene.bin". In a
    // binary file the missing uri makes the buffer stand for the binary chunk.
    const QByteArray uri = QUrl::toPercentEncoding(binName);
    writeKey(json, "uri");
    json.String(uri.constData(), rapidjson::SizeType(uri.size()));
  }
  json.EndObject();
  json.EndArray();
}

// Four bytes, least significant first.
QByteArray word(uint32_t v)
{
  // For example 300, which is 0x012C, gives the bytes 2C 01 00 00.
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[i] = char((v >> (8 * i)) & 0xFF);
  return bytes;
}

// The JSON of the scene written into the open file by write; false, with the
// error, when the file was not all written.
template <class Write>
bool writeJson(QFile& file, const QString& path, Write write, size_t& bytes, QString& error)
{
  // Writing starts at the file's current position, and the size counts only the JSON, which lets
  // writeBinary put its header space before it.
  JsonFileStream stream(file);
  JsonWriter json(stream);
  write(json);
  stream.Flush();
  bytes = stream.size();
  if (!stream.ok())
  {
    error = QStringLiteral("writing \"%1\" failed: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

// Ends a file on success and failure alike. A reason already in error is kept, so the message
// about a too large scene is not replaced by a general one.
bool closed(QFile& file, const QString& path, bool ok, QString& error)
{
  file.close();
  if (!ok || file.error() != QFileDevice::NoError)
  {
    if (error.isEmpty())
      error = QStringLiteral("writing \"%1\" failed: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

// The binary file: its header, the JSON chunk padded with spaces, the
// buffer's chunk with zeros. The JSON is written after a header left open and
// the header written once its length is known.
template <class Write>
bool writeBinary(const QString& path, Write write, const BinaryBuffer& buffer, QString& error)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return closed(file, path, false, error);
  // Rounds up to a multiple of four, the chunk alignment of binary glTF: 5 becomes 8 and 8 stays
  // 8.
  const auto padded = [](size_t n) { return (n + 3) & ~size_t(3); };
  size_t text = 0;
  // Room for the 12-byte file header and the JSON chunk's 8-byte header.
  bool ok = file.write(QByteArray(20, '\0')) == 20 && writeJson(file, path, write, text, error);
  const size_t jsonChunk = padded(text), binChunk = padded(buffer.size());
  // With 1001 bytes of JSON and a 36-byte buffer: 12 + 8 + 1004 + 8 + 36 = 1068.
  const size_t total = 12 + 8 + jsonChunk + (buffer.size() > 0 ? 8 + binChunk : 0);
  // The format's length fields have 32 bits. The test comes after the JSON is written, as its
  // length is not known sooner.
  if (ok && total > std::numeric_limits<uint32_t>::max())
  {
    error = QStringLiteral("the scene is too large for a binary glTF file (%1 bytes); write it as .gltf").arg(total);
    ok = false;
  }
  const QByteArray jsonPad(int(jsonChunk - text), ' ');
  ok = ok && file.write(jsonPad) == jsonPad.size();
  if (ok && buffer.size() > 0)
  {
    // The length of 4 takes in the literal's closing zero, which is the fourth byte of the chunk's
    // type.
    const QByteArray binHeader = word(uint32_t(binChunk)) + QByteArray("BIN", 4);
    const QByteArray binPad(int(binChunk - buffer.size()), '\0');
    ok = file.write(binHeader) == binHeader.size() &&
         file.write(buffer.data(), qint64(buffer.size())) == qint64(buffer.size()) &&
         file.write(binPad) == binPad.size();
  }
  // Five fields of four bytes, exactly the 20 reserved at the start; a different length would run
  // into the JSON or leave a gap.
  const QByteArray header =
    QByteArray("glTF") + word(2) + word(uint32_t(total)) + word(uint32_t(jsonChunk)) + QByteArray("JSON");
  ok = ok && file.seek(0) && file.write(header) == header.size();
  return closed(file, path, ok, error);
}

} // namespace

bool kvnWriteGltf(const aiScene& scene, const QString& path, bool binary, QString& error,
                  const kvnSceneOrigin& origin)
{
  if (!scene.mRootNode)
  {
    error = QStringLiteral("the scene has no root");
    return false;
  }
  // Fetched before a file is opened, so a failure here leaves the target untouched.
  rapidjson::Document materials;
  if (!libraryMaterials(scene, materials, error))
    return false;
  GltfParts parts;
  collectNodes(scene, parts);
  if (!groupMeshes(scene, parts, error))
    return false;
  fillBuffer(scene, parts);

  const QFileInfo target(path);
  // Only the last suffix is dropped: "a.b.gltf" goes with "a.b.bin".
  const QString binName = target.completeBaseName() + QStringLiteral(".bin");
  // Captures by reference, so it may run only while this function's locals live; both uses below
  // are inside it.
  const auto write = [&](JsonWriter& json) {
    json.StartObject();
    writeHead(materials, json);
    writeNodes(parts, origin, json);
    // glTF forbids empty arrays, so without triangles these sections are left out.
    if (parts.gltfMeshes > 0)
    {
      writeMeshes(scene, parts, json);
      writeAccessors(parts, json);
    }
    writeBuffers(parts, binName, binary, json);
    copySections(materials, json, {"materials", "textures", "images", "samplers"});
    json.EndObject();
  };

  if (binary)
    return writeBinary(path, write, parts.buffer, error);
  QFile file(path);
  size_t text = 0;
  const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && writeJson(file, path, write, text, error);
  // The buffer's file is written only after the JSON was closed without error, and only if it
  // holds something.
  return closed(file, path, ok, error) &&
         (parts.buffer.size() == 0 ||
          writeParts(target.absoluteDir().filePath(binName), {{parts.buffer.data(), parts.buffer.size()}}, error));
}
