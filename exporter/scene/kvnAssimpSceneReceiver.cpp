/*
 * Collects the triangles of drawn entities into Assimp meshes and materials, and writes them as a
 * scene in the format the target's suffix names. For each occurrence beginEntity picks the mesh
 * set, the triangle calls fill it, and endEntity makes the meshes and records a placement.
 * attachScene then hands everything to the aiScene, once, as nodes under one root. writeScene
 * adapts axes, unit and origin to the format, writes into a staging folder, patches the file where
 * needed and moves it into place. exportGeneral3dFile drives the whole and takes back copied
 * textures when it fails.
 */
#include "kvnAssimpSceneReceiver.h"
#include "kvnSafeRemoval.h"

#include "kvn3mfWriter.h"
#include "kvnExportGeometryDevice.h"
#include "kvnFbxBinaryLayout.h"
#include "kvnGltfWriter.h"
#include "kvnObjWriter.h"
#include "kvnPlyWriter.h"
#include "kvnRecordedDiffuse.h"
#include "kvnResourceCopy.h"

#include "IkvnDrawingUnits.h"
#include "IkvnProjectManager.h"

#include "OdDbLight.h"
#include "OdDbMaterial.h"
#include "OdGeExtents3d.h"
#include "OdError.h"
#include "OdParallelFor.h"
#include "OdUnitsFormatter.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/SceneCombiner.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// setRootTranslation searches the written files for this very name, so the two must stay the same.
const char* const kRootNode = "RootNode";

// UTF-8 cut to the library's 1023 bytes, never inside a character.
aiString libraryString(const QByteArray& utf8)
{
  // Looks at the first byte cut off: while that is a continuation byte (10xxxxxx), the cut lies
  // inside a character and moves back. A three-byte character at bytes 1021 to 1023 moves it from
  // 1023 to 1021 and is dropped whole.
  int length = utf8.size();
  if (length > int(MAXLEN) - 1)
  {
    length = int(MAXLEN) - 1;
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
      --length;
  }
  aiString s;
  s.Set(std::string(utf8.constData(), size_t(length)));
  return s;
}
aiString libraryString(const QString& text) { return libraryString(text.toUtf8()); }

// The file name of a stored path, also of a Windows one.
QString fileNameOf(const QString& path)
{
  // Outside Windows, Qt does not take a backslash as a separator, so without the replacement the
  // whole Windows path would be the file name.
  return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

aiColor3D colorOf(const OdDbMaterialColor& color)
{
  const OdCmEntityColor& c = color.color();
  return aiColor3D(c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f);
}

void addDouble(aiMaterial* material, double value, const char* key)
{
  // The type tag tells a reader how to take the raw bytes, so it has to match the type of value.
  material->AddBinaryProperty(&value, sizeof(value), key, 0, 0, aiPTI_Double);
}

void addFloat(aiMaterial* material, float value, const char* key)
{
  material->AddBinaryProperty(&value, sizeof(value), key, 0, 0, aiPTI_Float);
}

void addTexture(aiMaterial* material, aiTextureType type, const aiString& path)
{
  material->AddProperty(&path, _AI_MATKEY_TEXTURE_BASE, type, 0);
}

// The drawing's Z-up frame turned into the library's Y-up one, the inverse
// of what the import does: (x, y, z) becomes (x, z, -y).
inline aiVector3D yUp(double x, double y, double z) { return aiVector3D(ai_real(x), ai_real(z), ai_real(-y)); }

// A drawing transform in the Y-up frame: Y^-1 * m * Y, Y taking (x, y, z) to (x, z, -y).
OdGeMatrix3d yUpTransform(const OdGeMatrix3d& m)
{
  // Row 1 picks z and row 2 picks -y, so the point (1, 2, 3) becomes (1, 3, -2).
  OdGeMatrix3d toYUp;
  toYUp.entry[1][1] = 0.0;
  toYUp.entry[1][2] = 1.0;
  toYUp.entry[2][1] = -1.0;
  toYUp.entry[2][2] = 0.0;
  OdGeMatrix3d toZUp = toYUp;
  toZUp.entry[1][2] = -1.0;
  toZUp.entry[2][1] = 1.0;
  // Read from the right: a Y-up point is turned to Z-up, moved by m and turned back. A move of 5
  // up the drawing's z axis thus becomes a move of 5 along y.
  return toYUp * m * toZUp;
}

// Every node of the scene's tree, parents before their children.
void forEachNode(aiScene* scene, const std::function<void(aiNode&)>& visit)
{
  // A stack of its own instead of recursion, so a deep tree does not use up the call stack. The
  // children are pushed after the visit, and a parent is therefore done before they are.
  std::vector<aiNode*> nodes;
  if (scene->mRootNode)
    nodes.push_back(scene->mRootNode);
  while (!nodes.empty())
  {
    aiNode* node = nodes.back();
    nodes.pop_back();
    visit(*node);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
      nodes.push_back(node->mChildren[i]);
  }
}

// The library's 3DS writer writes the scene's coordinates as they are, while
// its reader turns the format's Z-up into Y-up: a 3DS file gets the drawing's
// own Z-up frame back, so that it reads as it was drawn.
void turnSceneToZUp(aiScene* scene)
{
  // Undoes yUp: (1, 3, -2) becomes (1, 2, 3) again.
  const auto zUp = [](const aiVector3D& v) { return aiVector3D(v.x, -v.z, v.y); };
  // Goes through the mesh list and not the nodes, so a mesh that several nodes share is turned
  // once.
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
  {
    aiMesh* mesh = scene->mMeshes[m];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i)
    {
      mesh->mVertices[i] = zUp(mesh->mVertices[i]);
      if (mesh->mNormals)
        mesh->mNormals[i] = zUp(mesh->mNormals[i]);
    }
  }
  // Z * T * Z^-1, Z taking (x, y, z) to (x, -z, y).
  aiMatrix4x4 toZUp, toYUp;
  toZUp.b2 = 0.0;
  toZUp.b3 = -1.0;
  toZUp.c2 = 1.0;
  toZUp.c3 = 0.0;
  toYUp = toZUp;
  toYUp.b3 = 1.0;
  toYUp.c2 = -1.0;
  // The nodes have to turn along with the vertices. Down a chain of nodes the inner turns cancel,
  // Z*A*Z^-1 * Z*B*Z^-1 = Z*A*B*Z^-1, so turning each node by itself turns the whole tree.
  forEachNode(scene, [&](aiNode& node) { node.mTransformation = toZUp * node.mTransformation * toYUp; });
}

// Every coordinate of the scene times the factor: the vertices of each mesh
// and the translation of each node.
void scaleScene(aiScene* scene, double factor)
{
  const ai_real f = ai_real(factor);
  for (unsigned m = 0; m < scene->mNumMeshes; ++m)
  {
    aiMesh* mesh = scene->mMeshes[m];
    for (unsigned i = 0; i < mesh->mNumVertices; ++i)
      mesh->mVertices[i] *= f;
  }
  // The translation cells alone: f * (R*v + t) is R*(f*v) + f*t, so rotation and scale cells stay
  // as they are. Scaling the whole matrix would apply the factor a second time to the vertices.
  forEachNode(scene, [f](aiNode& node) {
    node.mTransformation.a4 *= f;
    node.mTransformation.b4 *= f;
    node.mTransformation.c4 *= f;
  });
}

// The cells after the marks (each found after the one before) up to
// `close`, split by `separator`, each by where it stands in the text.
struct TextCell
{
  int at, length;
};
std::vector<TextCell> textCells(const QByteArray& text, std::initializer_list<const char*> marks, const char* close,
                                char separator)
{
  // Stays empty when a mark or the closing text is missing; callers see that by the count.
  std::vector<TextCell> cells;
  int at = 0;
  for (const char* mark : marks)
  {
    // The search goes on behind the previous mark, which is how "<matrix" finds the root node's
    // matrix and not an earlier one.
    at = text.indexOf(mark, at);
    if (at < 0)
      return cells;
    at += int(std::strlen(mark));
  }
  const int end = text.indexOf(close, at);
  for (int start = at; end >= 0 && start <= end;)
  {
    // The next separator, but no further than the closing text: the last cell has no separator of
    // its own.
    const int cut = std::min(text.indexOf(separator, start) < 0 ? end : text.indexOf(separator, start), end);
    int first = start, last = cut;
    while (first < last && std::isspace(uchar(text[first])))
      ++first;
    while (last > first && std::isspace(uchar(text[last - 1])))
      --last;
    // Blank cells are skipped, so repeated spaces or a line break between numbers do not disturb
    // the count: "1 0  0" gives three cells.
    if (last > first)
      cells.push_back({first, last - first});
    start = cut + 1;
  }
  return cells;
}

// The root's translation set in the file's bytes at full precision, in the
// file's axes: COLLADA's root matrix (the node "RootNode" opening the visual
// scene), X3D's transform "RootNode" and X's frame "RootNode" (row vectors:
// the translation is the matrix's last row; the writer turns Z for the
// format's left hand).
bool setRootTranslation(QByteArray& bytes, const QString& format, const double t[3])
{
  std::vector<TextCell> cells;
  // Pairs of a cell's index and the number to put there, in rising order of index; the loop below
  // depends on that order.
  std::vector<std::pair<size_t, double>> set;
  if (format == QLatin1String("collada"))
  {
    cells = textCells(bytes, {"<visual_scene", "<node id=\"RootNode\"", "<matrix", ">"}, "</matrix>", ' ');
    // Sixteen cells row by row, the translation in the fourth column: 0 * 4 + 3, 1 * 4 + 3 and 2 *
    // 4 + 3.
    set = {{3, t[0]}, {7, t[1]}, {11, t[2]}};
  }
  else if (format == QLatin1String("x3d"))
  {
    cells = textCells(bytes, {"<Transform DEF='RootNode'", "translation='"}, "'", ' ');
    set = {{0, t[0]}, {1, t[1]}, {2, t[2]}};
  }
  else if (format == QLatin1String("x"))
  {
    cells = textCells(bytes, {"Frame RootNode {", "FrameTransformMatrix {"}, ";;", ',');
    set = {{12, t[0]}, {13, t[1]}, {14, -t[2]}};
  }
  // Any other count means that the text is not laid out as expected, or that the format is none of
  // the three. The bytes are then left untouched.
  if (cells.size() != (format == QLatin1String("x3d") ? 3u : 16u))
    return false;
  // From the last, so that the cells before stay where they are; always
  // with a point, as the writers write them.
  for (auto it = set.rbegin(); it != set.rend(); ++it)
  {
    // Seventeen significant digits bring a double back exactly. A whole number such as 5 becomes
    // "5.0", while "1e+20" stays as it is.
    QByteArray number = QByteArray::number(it->second, 'g', 17);
    if (!number.contains('.') && !number.contains('e'))
      number += ".0";
    bytes.replace(cells[it->first].at, cells[it->first].length, number);
  }
  return true;
}

// Each node's meshes moved by the node's transform (after its parents'),
// every transform then the identity. Each mesh belongs to one node.
void bakeNodeTransforms(aiScene* scene)
{
  // Each entry pairs a node with the accumulated transform of its parents.
  std::vector<std::pair<aiNode*, aiMatrix4x4>> nodes;
  if (scene->mRootNode)
    nodes.emplace_back(scene->mRootNode, aiMatrix4x4());
  while (!nodes.empty())
  {
    aiNode* node = nodes.back().first;
    // Taken before the node's own transform is reset below, and handed on to the children, whose
    // parents read as the identity from then on.
    const aiMatrix4x4 world = nodes.back().second * node->mTransformation;
    nodes.pop_back();
    node->mTransformation = aiMatrix4x4();
    if (!world.Equal(aiMatrix4x4(), 0.0f))
    {
      aiMatrix3x3 turn(world);
      // Normals take the inverse transpose, or they would tilt under uneven scaling. With x
      // doubled, a surface along (1, -1, 0) runs along (2, -1, 0), and its normal (1, 1, 0)
      // becomes (0.5, 1, 0), still at right angles.
      turn.Inverse().Transpose();
      for (unsigned k = 0; k < node->mNumMeshes; ++k)
      {
        aiMesh* mesh = scene->mMeshes[node->mMeshes[k]];
        for (unsigned i = 0; i < mesh->mNumVertices; ++i)
        {
          mesh->mVertices[i] = world * mesh->mVertices[i];
          if (mesh->mNormals)
            mesh->mNormals[i] = (turn * mesh->mNormals[i]).NormalizeSafe();
        }
      }
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
      nodes.emplace_back(node->mChildren[i], world);
  }
}

// glTF 2 is written by a writer of our own, which shares meshes among nodes.
bool isGltf(const QString& format) { return format == QLatin1String("gltf2") || format == QLatin1String("glb2"); }

// The texture types materialIndex can set. attachScene goes through this list to copy the
// pictures, so a type set there but missing here would keep its source path.
const aiTextureType kTextureTypes[] = {aiTextureType_DIFFUSE, aiTextureType_NORMALS, aiTextureType_OPACITY,
                                      aiTextureType_REFLECTION, aiTextureType_SPECULAR};

// A file the writer makes, written unbuffered so that every failed write
// (a full disk, a size limit) is seen: the writers do not look.
class CheckedWriteStream : public Assimp::IOStream
{
public:
  CheckedWriteStream(const QString& path, bool& failed) : m_file(path), m_failed(failed) {}
  ~CheckedWriteStream() override
  {
    // An error of the close itself can be seen only here, after the last Write. The flag belongs
    // to the caller and has to outlive the stream.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
      m_failed = true;
  }
  bool open(bool append)
  {
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | (append ? QIODevice::Append : QIODevice::Truncate));
  }
  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t size, size_t count) override
  {
    const qint64 bytes = qint64(size * count);
    if (bytes == 0)
      return count;
    const qint64 written = m_file.write(static_cast<const char*>(buffer), bytes);
    if (written == bytes)
      return count;
    m_failed = true;
    // Counts whole elements, as fwrite does: 18 bytes written of ten 4-byte elements return 4.
    // size is not zero here, since a write of zero bytes has returned above.
    return written > 0 ? size_t(written) / size : 0;
  }
  aiReturn Seek(size_t offset, aiOrigin origin) override
  {
    // On a 64-bit platform a negative offset that wrapped round in size_t becomes negative again
    // in the cast, so seeking backwards works.
    const qint64 base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? m_file.pos() : m_file.size();
    return m_file.seek(base + qint64(offset)) ? aiReturn_SUCCESS : aiReturn_FAILURE;
  }
  size_t Tell() const override { return size_t(m_file.pos()); }
  size_t FileSize() const override { return size_t(m_file.size()); }
  // Nothing to do, as the file is opened unbuffered.
  void Flush() override {}

private:
  QFile m_file;
  bool& m_failed;
};

// The writer's files go through checked streams; what it reads, as usual.
class CheckedIOSystem : public Assimp::DefaultIOSystem
{
public:
  explicit CheckedIOSystem(bool& failed) : m_failed(failed) {}
  Assimp::IOStream* Open(const char* file, const char* mode) override
  {
    // Modes with w, a or + can write; a plain read mode goes to the library's own stream.
    if (!std::strpbrk(mode, "wa+"))
      return DefaultIOSystem::Open(file, mode);
    std::unique_ptr<CheckedWriteStream> stream(new CheckedWriteStream(QString::fromUtf8(file), m_failed));
    if (!stream->open(std::strchr(mode, 'a') != nullptr))
    {
      // The flag is set as well as returning null, so the failure counts even if the writer goes
      // on without the file.
      m_failed = true;
      return nullptr;
    }
    return stream.release();
  }
  // Deletes either kind of stream through the virtual destructor, which for a checked stream also
  // makes the last error check.
  void Close(Assimp::IOStream* stream) override { delete stream; }

private:
  bool& m_failed;
};

} // namespace

AssimpSceneReceiver::AssimpSceneReceiver(const QString& outputPath, const QString& texturesFolder,
                                         const QString& projectTexturesFolder)
  : m_outputPath(outputPath), m_texturesFolder(texturesFolder), m_projectTexturesFolder(projectTexturesFolder),
    m_shareMeshes(isGltf(formatId(outputPath))), m_scene(new aiScene)
{
  // This has to be the first material: materialIndex returns 0 for whatever has no drawing
  // material.
  aiMaterial* fallback = new aiMaterial;
  const aiString name("default_empty_white");
  fallback->AddProperty(&name, AI_MATKEY_NAME);
  addFloat(fallback, 1.0f, "$mat.opacity");
  const aiColor3D white(1.0f, 1.0f, 1.0f);
  fallback->AddProperty(&white, 1, AI_MATKEY_COLOR_DIFFUSE);
  m_materials.push_back(fallback);
  m_scene->mRootNode = new aiNode(kRootNode);
}

AssimpSceneReceiver::~AssimpSceneReceiver()
{
  // Until attachScene runs, the receiver owns the meshes and materials; afterwards the scene
  // deletes them, and deleting them here too would free them twice.
  if (!m_attached)
  {
    for (aiMesh* mesh : m_meshes)
      delete mesh;
    for (aiMaterial* material : m_materials)
      delete material;
  }
}

OdDbObjectId AssimpSceneReceiver::resolve(const OdDbObjectId& material) const
{
  return m_materialContext.resolve(material);
}

void AssimpSceneReceiver::beginEntity(OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial, OdDbEntity* entity,
                                      const OdGeMatrix3d& transform, bool& draw)
{
  // On the early return below, draw stays false and m_current null, so any triangle or endEntity
  // call that follows is ignored.
  draw = false;
  m_transform = transform;
  m_materialContext.setEntity(byBlockMaterial, byLayerMaterial, entity);
  m_current = nullptr;
  // The cached mesh must not outlive its entity: the same ByLayer id can resolve to another
  // material in the next one.
  m_lastMesh = nullptr;
  m_lastMaterial = nullptr;
  m_primitiveLeft = 0;
  m_primitiveRoomMade = false;
  if (!entity || entity->isKindOf(OdDbLight::desc()))
    return;  // lights are not exported
  // An occurrence in another material context is drawn again: its ByBlock
  // and ByLayer triangles take other materials.
  const kvnExportOccurrenceKey key{entity->objectId().stub(), byBlockMaterial.stub(), byLayerMaterial.stub()};
  auto found = m_entities.try_emplace(key);
  // Kept as a pointer, here and later in the placements, so m_entities has to be a container whose
  // elements stay put when others are added.
  m_current = &found.first->second;
  // True the first time a key is met. A repeated occurrence is not drawn again; endEntity places
  // the meshes already made.
  draw = found.second;
}

void kvnCornerArray::reserve(size_t n)
{
  if (n <= m_capacity)
    return;
  // The new array is there before the old one goes, so a failed allocation leaves the contents as
  // they were.
  std::unique_ptr<aiVector3D[]> grown(new aiVector3D[n]);
  std::copy(m_data, m_data + m_size, grown.get());
  delete[] m_data;
  m_data = grown.release();
  m_capacity = n;
}

aiVector3D* kvnCornerArray::release()
{
  // The caller takes over the array and has to free it with delete[]. This object is empty
  // afterwards and can be filled again.
  aiVector3D* data = m_data;
  m_data = nullptr;
  m_size = m_capacity = 0;
  return data;
}

MeshData& AssimpSceneReceiver::meshOf(const OdDbObjectId& material)
{
  // Consecutive triangles mostly share a material, so the last mesh is tried first, compared by
  // the unresolved id. m_current must be set.
  MeshData* mesh = m_lastMesh;
  if (!mesh || material.stub() != m_lastMaterial)
  {
    // Keyed by the material's index, so two ids that resolve to one material fill one mesh.
    mesh = &m_current->pending[materialIndex(resolve(material))];
    m_lastMesh = mesh;
    m_lastMaterial = material.stub();
  }
  return *mesh;
}

const OdGeVector3d& AssimpSceneReceiver::localPoint(const OdGePoint3d& first)
{
  // The first point drawn settles the offset for the whole entity, whatever material later
  // triangles have. Coordinates are taken from it in double precision before they become floats:
  // near 5,000,000 neighbouring floats are 0.5 apart. endEntity puts the offset back into the
  // placement.
  if (!m_current->localKnown)
  {
    m_current->localKnown = true;
    if (first.asVector().length() * m_metresPerUnit > kvnFarFromOrigin)
      m_current->local = wholeMetres(first.asVector());
  }
  return m_current->local;
}

OdGeVector3d AssimpSceneReceiver::wholeMetres(const OdGeVector3d& v) const
{
  // One metre in drawing units. In a millimetre drawing that is 1000, and 1234567.8 is rounded to
  // 1235000.
  const double metre = 1.0 / m_metresPerUnit;
  return OdGeVector3d(std::round(v.x / metre) * metre, std::round(v.y / metre) * metre, std::round(v.z / metre) * metre);
}

void AssimpSceneReceiver::makeRoom(MeshData& mesh, OdUInt32 left)
{
  // The three arrays are reserved and grown together, so the positions speak for the normals and
  // texture coordinates too.
  const size_t held = mesh.positions.size();
  if (held + 3 <= mesh.positions.capacity())
    return;
  // Room for what the primitive may still bring, once; else twice what is there.
  const bool bound = left > 0 && !m_primitiveRoomMade;
  m_primitiveRoomMade = m_primitiveRoomMade || bound;
  // With 100 triangles left and an empty mesh this makes room for 300 corners. It happens once for
  // a primitive, as otherwise each of its materials would reserve space for all the remaining
  // triangles. Without a known count the room goes 3, 6, 12 and so on.
  const size_t room = bound ? held + 3 * size_t(left) : std::max<size_t>(2 * held, held + 3);
  mesh.positions.reserve(room);
  mesh.normals.reserve(room);
  mesh.texCoords.reserve(room);
}

void AssimpSceneReceiver::addTriangle(int i0, int i1, int i2, int, const OdDbObjectId&, const OdGePoint3d* vertices,
                                      const OdGeVector3d* normals, const OdGePoint3d* texCoords,
                                      const OdDbObjectId& material, const OdGeMatrix3d&)
{
  // Read before the count goes down, so it still includes this triangle. The count goes down for
  // ignored triangles as well, to stay in step with the primitive.
  const OdUInt32 left = m_primitiveLeft;
  if (m_primitiveLeft > 0)
    --m_primitiveLeft;
  // Once an entity's meshes are made, further triangles for it are dropped.
  if (!m_current || m_current->made)
    return;
  MeshData* mesh = &meshOf(material);
  makeRoom(*mesh, left);
  // Taken after makeRoom, which may have replaced the arrays.
  aiVector3D* p = mesh->positions.end();
  aiVector3D* n = mesh->normals.end();
  aiVector3D* t = mesh->texCoords.end();
  const OdGeVector3d& local = localPoint(vertices[i0]);
  for (int i : {i0, i1, i2})
  {
    const OdGePoint3d& v = vertices[i];
    const OdGeVector3d& vn = normals[i];
    const OdGePoint3d& vt = texCoords[i];
    *p++ = yUp(v.x - local.x, v.y - local.y, v.z - local.z);
    *n++ = yUp(vn.x, vn.y, vn.z);
    *t++ = aiVector3D(ai_real(vt.x), ai_real(vt.y), ai_real(vt.z));
  }
  // The corners were written past the end, into reserved room; this makes them part of the arrays.
  mesh->positions.grow(3);
  mesh->normals.grow(3);
  mesh->texCoords.grow(3);
}

void AssimpSceneReceiver::addTriangles(const kvnExportTriangleRun& run)
{
  // What addTriangle does for each, the mesh and its room found once for
  // as many triangles as fit.
  const OdUInt32 count = OdUInt32(std::max(run.count, 0));
  if (!m_current || m_current->made)
  {
    // Stops at 0, because the unsigned count would otherwise wrap round to a huge number and
    // makeRoom would try to reserve for it.
    m_primitiveLeft = m_primitiveLeft > count ? m_primitiveLeft - count : 0;
    return;
  }
  MeshData& mesh = meshOf(run.material);
  // An empty run has no first corner to read, hence the test.
  const OdGeVector3d local = count > 0 ? localPoint(run.vertices[run.corners[0]]) : OdGeVector3d();
  for (OdUInt32 done = 0; done < count;)
  {
    // Leaves room for at least one triangle, so fit is never 0 and the loop moves on.
    makeRoom(mesh, m_primitiveLeft);
    const OdUInt32 fit =
        std::min<OdUInt32>(count - done, OdUInt32((mesh.positions.capacity() - mesh.positions.size()) / 3));
    aiVector3D* p = mesh.positions.end();
    aiVector3D* n = mesh.normals.end();
    aiVector3D* t = mesh.texCoords.end();
    // corners and texCoords hold three entries for a triangle, normals a single one. Texture
    // coordinates go by their place in the run, while vertices are looked up through corners.
    const int* corners = run.corners + 3 * size_t(done);
    const OdGeVector3d* normals = run.normals + done;
    const OdGePoint3d* texCoords = run.texCoords + 3 * size_t(done);
    for (OdUInt32 f = 0; f < fit; ++f)
    {
      const OdGeVector3d& vn = normals[f];
      const aiVector3D normal = yUp(vn.x, vn.y, vn.z);
      for (size_t c = 3 * size_t(f); c < 3 * size_t(f) + 3; ++c)
      {
        const OdGePoint3d& v = run.vertices[corners[c]];
        const OdGePoint3d& vt = texCoords[c];
        p[c] = yUp(v.x - local.x, v.y - local.y, v.z - local.z);
        n[c] = normal;
        t[c] = aiVector3D(ai_real(vt.x), ai_real(vt.y), ai_real(vt.z));
      }
    }
    const size_t cornerCount = 3 * size_t(fit);
    mesh.positions.grow(cornerCount);
    mesh.normals.grow(cornerCount);
    mesh.texCoords.grow(cornerCount);
    // Brought up to date before the next makeRoom, which reserves by it.
    m_primitiveLeft = m_primitiveLeft > fit ? m_primitiveLeft - fit : 0;
    done += fit;
  }
}

aiMesh* AssimpSceneReceiver::makeMesh(int material, MeshData& data) const
{
  std::unique_ptr<aiMesh> mesh(new aiMesh);
  // Read before the release below, which sets the array's size to zero.
  const unsigned count = unsigned(data.positions.size());
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mMaterialIndex = unsigned(material);
  mesh->mNumVertices = count;
  // The corners' arrays become the mesh's own.
  mesh->mVertices = data.positions.release();
  // The mesh frees these arrays when it is deleted.
  mesh->mNormals = data.normals.release();
  mesh->mTextureCoords[0] = data.texCoords.release();
  // Two components: glTF 2 drops a channel without them.
  mesh->mNumUVComponents[0] = 2;
  mesh->mNumFaces = count / 3;
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  for (unsigned f = 0; f < mesh->mNumFaces; ++f)
  {
    aiFace& face = mesh->mFaces[f];
    face.mNumIndices = 3;
    // Corners are not shared between faces: face 2 takes the vertices 6, 7 and 8.
    face.mIndices = new unsigned[3]{3 * f, 3 * f + 1, 3 * f + 2};
  }
  return mesh.release();
}

void AssimpSceneReceiver::endEntity(OdDbEntity* entity)
{
  // Cleared at once, so that triangles arriving between two entities find no target.
  EntityMeshes* current = m_current;
  m_current = nullptr;
  m_lastMesh = nullptr;
  if (!current || !entity)
    return;
  std::vector<unsigned> meshes;
  if (!current->made)
  {
    current->made = true;
    current->name = elementName(entity->objectId(), OdDbObjectId());
    for (auto& byMaterial : current->pending)
      if (!byMaterial.second.positions.empty())
      {
        current->meshes.push_back(unsigned(m_meshes.size()));
        // Kept in step with m_meshes for storedBytes. The capacity has to be read before makeMesh
        // takes the arrays away.
        m_meshRoom.push_back(byMaterial.second.positions.capacity());
        m_meshes.push_back(makeMesh(byMaterial.first, byMaterial.second));
      }
    current->pending.clear();
    meshes = current->meshes;
  }
  else if (m_shareMeshes)
    meshes = current->meshes;
  else
  {
    // A further occurrence in the same context: a copy of the meshes.
    for (unsigned index : current->meshes)
    {
      // Where meshes are not shared, each placement needs its own: bakeNodeTransforms, for one,
      // moves a mesh's vertices by the transform of the node that holds it.
      aiMesh* copy = nullptr;
      Assimp::SceneCombiner::Copy(&copy, m_meshes[index]);
      meshes.push_back(unsigned(m_meshes.size()));
      m_meshRoom.push_back(copy->mNumVertices);
      m_meshes.push_back(copy);
    }
  }
  // An entity that drew no triangles gets no placement and thus no node.
  if (meshes.empty())
    return;
  // The placement's meshes are a run in m_placementMeshes, kept by its start and length, so the
  // start is noted before they are appended.
  Placement placed{current, m_occurrenceNames.take(), m_placementMeshes.size(), unsigned(meshes.size()), OdGeMatrix3d()};
  m_placementMeshes.insert(m_placementMeshes.end(), meshes.begin(), meshes.end());
  // Shared meshes keep the name of their first occurrence.
  if (!m_shareMeshes || m_meshes[meshes[0]]->mName.length == 0)
  {
    const aiString meshName = libraryString(nodeName(placed) + QStringLiteral("_Mesh"));
    for (unsigned index : meshes)
      m_meshes[index]->mName = meshName;
  }
  // Puts back what localPoint took out: a vertex is first moved by local and then by the
  // occurrence's transform.
  placed.transform = m_transform * OdGeMatrix3d::translation(current->local);
  m_placements.push_back(placed);
}

double AssimpSceneReceiver::singlePrecisionStep() const
{
  // The gap between neighbouring floats at the origin's largest coordinate. In metres, 5,000,000
  // lies above 2^22, so the gap is 2^(22 - 23) = 0.5 m. It is 0 until attachScene has found an
  // origin away from zero.
  const double far = std::max({std::fabs(m_origin.x), std::fabs(m_origin.y), std::fabs(m_origin.z)});
  return far > 0.0 ? std::ldexp(1.0, std::ilogb(far) - 23) * m_metresPerUnit : 0.0;
}

QString AssimpSceneReceiver::unitName() const
{
  return kvnExportUnitName(m_metresPerUnit);
}

QString AssimpSceneReceiver::nodeName(const Placement& placed) const
{
  return placed.entity->name + QStringLiteral("_USG") + m_occurrenceNames.at(placed.suffix);
}

int AssimpSceneReceiver::materialIndex(const OdDbObjectId& materialId)
{
  if (materialId.isNull())
    return 0;
  auto found = m_materialIndex.find(materialId.stub());
  if (found != m_materialIndex.end())
    return found->second;
  OdDbObjectPtr object = materialId.openObject();
  const OdDbMaterial* source = OdDbMaterial::cast(object.get()).get();
  if (!source)
  {
    // Not a drawing material (an unresolved ByBlock, another class): the default.
    m_materialIndex.emplace(materialId.stub(), 0);
    // The index 0 has been noted for this id, so the object is not opened again.
    return 0;
  }
  // The place the material takes with the push_back below; nothing may be added to m_materials in
  // between.
  const int index = int(m_materials.size());
  m_materialIndex.emplace(materialId.stub(), index);
  aiMaterial* material = new aiMaterial;
  m_materials.push_back(material);
  const aiString name = libraryString(elementName(materialId, OdDbObjectId()));
  material->AddProperty(&name, AI_MATKEY_NAME);

  OdDbMaterialColor color;
  OdDbMaterialMap map;
  // Each query refills map, and a file name in it means that the channel has a texture.
  source->diffuse(color, map);
  // The diffuse colour or texture of the material's record, as the view and
  // the scene exchange export take it; else the drawing material's own.
  const kvnRecordedDiffuse recorded = kvnRecordedDiffuseOf(materialId);
  // A path already resolved is used as it is; otherwise the recorded name goes through the same
  // search as the drawing's own textures.
  if (recorded.kind == kvnRecordedDiffuse::kTexture)
    addTexture(material, aiTextureType_DIFFUSE,
               !recorded.resolved.isEmpty() ? libraryString(recorded.resolved)
                                            : resolveTexturePath(OdString::fromQString(recorded.texture)));
  else if (recorded.kind == kvnRecordedDiffuse::kConstant)
  {
    const aiColor3D diffuse(recorded.colour.x(), recorded.colour.y(), recorded.colour.z());
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  }
  else if (!map.sourceFileName().isEmpty())
    addTexture(material, aiTextureType_DIFFUSE, resolveTexturePath(map.sourceFileName()));
  else
  {
    const aiColor3D diffuse = colorOf(color);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  }
  // A texture takes precedence over the number, and a practically opaque material gets no opacity
  // property.
  double percentage = 1.0;
  source->opacity(percentage, map);
  if (!map.sourceFileName().isEmpty())
    addTexture(material, aiTextureType_OPACITY, resolveTexturePath(map.sourceFileName()));
  else if (percentage < 0.9999)
    addDouble(material, percentage, "$mat.opacity");
  OdDbMaterial::NormalMapMethod method;
  double strength = 0.0;
  source->normalMap(map, method, strength);
  if (!map.sourceFileName().isEmpty())
    addTexture(material, aiTextureType_NORMALS, resolveTexturePath(map.sourceFileName()));
  source->reflection(map);
  if (!map.sourceFileName().isEmpty())
    addTexture(material, aiTextureType_REFLECTION, resolveTexturePath(map.sourceFileName()));
  // Practically zero amounts are left out, here and for gloss, shininess and translucence below.
  if (source->reflectivity() > 0.0001)
    addDouble(material, source->reflectivity(), "$mat.reflectivity");
  double gloss = 0.0;
  source->specular(color, map, gloss);
  if (!map.sourceFileName().isEmpty())
    addTexture(material, aiTextureType_SPECULAR, resolveTexturePath(map.sourceFileName()));
  else
  {
    const aiColor3D specular = colorOf(color);
    material->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
  }
  if (gloss > 0.0001)
    addDouble(material, gloss, "$mat.glossinessFactor");
  if (source->shininess() > 0.0001)
    addFloat(material, float(source->shininess()), "$mat.shininess");
  if (source->translucence() > 0.0001)
    addFloat(material, float(source->translucence()), "$mat.transparencyfactor");
  // A value of 1 counts as no glow and just the excess is written: 1.5 gives an intensity of 0.5.
  if (source->selfIllumination() > 1.0001)
    addFloat(material, float(source->selfIllumination() - 1.0), "$mat.emissiveIntensity");
  return index;
}

aiString AssimpSceneReceiver::resolveTexturePath(const OdString& mapFileName) const
{
  // A path that exists is kept. Otherwise its file name is put under the project's texture folder,
  // without a check that the file is there.
  QString path = mapFileName.toQString();
  if (!QFileInfo::exists(path) && !m_projectTexturesFolder.isEmpty())
    path = QDir(m_projectTexturesFolder).filePath(fileNameOf(path));
  return libraryString(path);
}

QString AssimpSceneReceiver::copyTextureToExportFolder(const QString& path)
{
  if (path.isEmpty())
    return QString();
  // Each source path is handled once, so materials that share a picture refer to the same copy.
  auto known = m_textureCopies.constFind(path);
  if (known != m_textureCopies.constEnd())
    return *known;
  QString name = fileNameOf(path);
  if (QFileInfo(path).isFile())
  {
    // Asked before the copy, since afterwards the name may exist either way.
    const bool existed = QFileInfo::exists(QDir(m_texturesFolder).filePath(name));
    const QString wanted = name;
    // The copy may have changed name. It is noted as ours when no file had the wanted name before
    // or when it got another one; a failed export deletes the noted files, and one that was there
    // already must not be among them.
    if (kvnCopyResourceInto(path, m_texturesFolder, name) && (!existed || name != wanted))
      m_copied << QDir(m_texturesFolder).filePath(name);
  }
  // Returned even when the source is no file, so the reference then points to where the picture
  // would lie.
  const QString target = QFileInfo(QDir(m_texturesFolder).filePath(name)).absoluteFilePath();
  m_textureCopies.insert(path, target);
  return target;
}

size_t AssimpSceneReceiver::storedBytes() const
{
  size_t bytes = 0;
  // Counted by room and not by use, as the arrays keep their spare capacity when a mesh takes them
  // over.
  for (size_t m = 0; m < m_meshes.size(); ++m)
    bytes += m_meshRoom[m] * 3 * sizeof(aiVector3D) +
             size_t(m_meshes[m]->mNumFaces) * (sizeof(aiFace) + 3 * sizeof(unsigned));
  for (const auto& entity : m_entities)
    for (const auto& pending : entity.second.pending)
      bytes += (pending.second.positions.capacity() + pending.second.normals.capacity() +
                pending.second.texCoords.capacity()) *
               sizeof(aiVector3D);
  return bytes;
}

void AssimpSceneReceiver::attachScene()
{
  if (m_attached)
    return;
  // From here on the destructor leaves the meshes and materials to the scene.
  m_attached = true;
  aiScene& scene = *m_scene;
  scene.mNumMaterials = unsigned(m_materials.size());
  scene.mMaterials = new aiMaterial*[m_materials.size()];
  std::copy(m_materials.begin(), m_materials.end(), scene.mMaterials);
  scene.mNumMeshes = unsigned(m_meshes.size());
  if (!m_meshes.empty())
  {
    scene.mMeshes = new aiMesh*[m_meshes.size()];
    std::copy(m_meshes.begin(), m_meshes.end(), scene.mMeshes);
  }
  aiNode* root = scene.mRootNode;
  // The scene's origin: the middle of the points the entities are kept
  // from, when that lies far from the drawing's origin.
  OdGeExtents3d anchors;
  // The placements' translations stand for the geometry here; the vertices themselves are not
  // looked at.
  for (const Placement& placed : m_placements)
    anchors.addPoint(OdGePoint3d::kOrigin + placed.transform.translation());
  if (anchors.isValidExtents())
  {
    // Anchors at x = 1000 and x = 3000 give 2000.
    const OdGeVector3d middle = (anchors.minPoint().asVector() + anchors.maxPoint().asVector()) / 2.0;
    if (middle.length() * m_metresPerUnit > kvnFarFromOrigin)
      m_origin = OdGePoint3d::kOrigin + wholeMetres(middle);
  }
  // Taken off in double precision, before the node transforms are narrowed to ai_real.
  const OdGeMatrix3d fromOrigin = OdGeMatrix3d::translation(-m_origin.asVector());
  if (!m_placements.empty())
  {
    const size_t count = m_placements.size();
    root->mChildren = new aiNode*[count]();
    root->mNumChildren = unsigned(count);
    // Runs in parallel without a lock: each pass fills its own child slot and just reads what is
    // shared.
    odParallelFor(size_t(0), count, [&](size_t i) {
      const Placement& placed = m_placements[i];
      aiNode* node = new aiNode(libraryString(nodeName(placed)).C_Str());
      root->mChildren[i] = node;
      node->mParent = root;
      node->mNumMeshes = placed.meshCount;
      node->mMeshes = new unsigned[placed.meshCount];
      std::copy_n(m_placementMeshes.begin() + std::ptrdiff_t(placed.meshFirst), placed.meshCount, node->mMeshes);
      const OdGeMatrix3d transform = yUpTransform(fromOrigin * placed.transform);
      aiMatrix4x4& m = node->mTransformation;
      ai_real* cells[4][4] = {{&m.a1, &m.a2, &m.a3, &m.a4},
                              {&m.b1, &m.b2, &m.b3, &m.b4},
                              {&m.c1, &m.c2, &m.c3, &m.c4},
                              {&m.d1, &m.d2, &m.d3, &m.d4}};
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          *cells[r][c] = ai_real(transform.entry[r][c]);
    }, 4096);
    // The swap gives the memory back as well, which clear need not do.
    std::deque<Placement>().swap(m_placements);
    m_placementMeshes = std::vector<unsigned>();
  }
  // Textures into the export's folder, references rewritten to the copies,
  // relative to the file's folder so that the two move together.
  const QDir outputFolder = QFileInfo(m_outputPath).absoluteDir();
  // m_materials still points at the materials the scene now owns.
  for (aiMaterial* material : m_materials)
    for (aiTextureType type : kTextureTypes)
    {
      aiString path;
      if (aiGetMaterialTexture(material, type, 0, &path) != AI_SUCCESS || path.length == 0)
        continue;
      const QString source = QString::fromUtf8(path.C_Str());
      // A copy at out/a_Textures/wood.png for the file out/a.fbx is referred to as
      // a_Textures/wood.png.
      const QString copy = outputFolder.relativeFilePath(copyTextureToExportFolder(source));
      if (copy != source)
      {
        // The old reference goes first, so that one texture of this type is left in slot 0.
        material->RemoveProperty(_AI_MATKEY_TEXTURE_BASE, type, 0);
        addTexture(material, type, libraryString(copy));
      }
    }
}

const aiScene* AssimpSceneReceiver::completeScene()
{
  attachScene();
  return m_scene.get();
}

QString AssimpSceneReceiver::formatId(const QString& path)
{
  QString id = QFileInfo(path).suffix().toLower();
  id.remove(QLatin1Char('*'));
  id.remove(QLatin1Char('.'));
  // The library's ids differ from the suffix for these: "Model.DAE" gives "collada".
  if (id == QLatin1String("dae"))
    id = QStringLiteral("collada");
  else if (id == QLatin1String("gltf"))
    id = QStringLiteral("gltf2");
  else if (id == QLatin1String("glb"))
    id = QStringLiteral("glb2");
  // The id has to be in the library's list, also for the formats our own writers handle; otherwise
  // the result is empty, which callers take as no such format.
  Assimp::Exporter exporter;
  for (size_t i = 0; i < exporter.GetExportFormatCount(); ++i)
    if (id == QLatin1String(exporter.GetExportFormatDescription(i)->id))
      return id;
  return QString();
}

bool AssimpSceneReceiver::finishWrittenFile(const QString& format, const QString& staged,
                                            const kvnSceneOrigin& origin) const
{
  // Works on the staged file, before it is moved, so a failure here leaves the target as it was.
  QString layoutError;
  if (format == QLatin1String("fbx") && !kvnFbxCloseNodeListsInFile(staged, layoutError))
  {
    qDebug().noquote() << QStringLiteral("Export: the FBX file could not be laid out: %1").arg(layoutError);
    return false;
  }
  const bool collada = format == QLatin1String("collada");
  const bool rootOrigin =
    !origin.isZero() && (collada || format == QLatin1String("x3d") || format == QLatin1String("x"));
  // The other formats are complete as written.
  if (!rootOrigin && format != QLatin1String("fbx"))
    return true;
  QFile file(staged);
  // If the file cannot be read there are no bytes, so setRootTranslation finds no cells and the
  // export fails there.
  QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  file.close();
  // COLLADA's root translation in metres, the others' in the file's unit.
  const double k = collada ? m_metresPerUnit : 1.0;
  const double translation[3] = {origin.x * k, origin.y * k, origin.z * k};
  if (rootOrigin && !setRootTranslation(bytes, format, translation))
  {
    qDebug().noquote() << QStringLiteral("Export: the %1 root's translation could not be written").arg(format);
    return false;
  }
  // Every noted node has to be found; a lower count would leave some at single precision without a
  // word.
  if (format == QLatin1String("fbx") && !m_nodeTranslations.empty() &&
      kvnFbxSetModelTranslations(bytes, m_nodeTranslations) != m_nodeTranslations.size())
  {
    qDebug().noquote() << QStringLiteral("Export: the FBX nodes' translations could not be written");
    return false;
  }
  // FBX: the unit in centimetres per unit of the file.
  if (format == QLatin1String("fbx") && !kvnFbxSetUnitScaleFactor(bytes, 100.0 * m_metresPerUnit))
  {
    qDebug().noquote() << QStringLiteral("Export: the FBX file's unit could not be set");
    return false;
  }
  // Replaces the whole staged file, and a short write or failed flush counts as a failure.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
  {
    qDebug().noquote() << QStringLiteral("Export: writing \"%1\" failed").arg(staged);
    return false;
  }
  return true;
}

bool AssimpSceneReceiver::writeScene()
{
  attachScene();
  const QString format = formatId(m_outputPath);
  if (format.isEmpty())
  {
    qDebug().noquote() << QStringLiteral("Export: no format writes \"%1\"").arg(m_outputPath);
    return false;
  }
  // Written into a folder of its own beside the target, then moved in: a
  // write that fails half-way leaves nothing, and the target is kept.
  const QFileInfo target(m_outputPath);
  QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.kvnExport-XXXXXX"));
  if (!staging.isValid())
  {
    qDebug().noquote() << QStringLiteral("Export: cannot write in \"%1\"").arg(target.absolutePath());
    return false;
  }
  const QString staged = QDir(staging.path()).filePath(target.fileName());
  // 3MF is Z-up like 3DS.
  if ((format == QLatin1String("3ds") || format == QLatin1String("3mf")) && !m_turnedToZUp)
  {
    // The flag keeps a second call from turning the same scene again.
    turnSceneToZUp(m_scene.get());
    m_turnedToZUp = true;
  }
  // glTF's and X3D's unit is the metre, 3MF's the millimetre the writer declares.
  const double scale = isGltf(format) || format == QLatin1String("x3d") ? m_metresPerUnit
                       : format == QLatin1String("3mf")                  ? 1000.0 * m_metresPerUnit
                                                                          : 1.0;
  if (scale != m_scaled)
  {
    // Relative to the scale already applied, so a repeated call does not multiply it twice. For
    // 3MF a metre drawing is scaled by 1000, a millimetre drawing by 1.
    scaleScene(m_scene.get(), scale / m_scaled);
    m_scaled = scale;
  }
  // The scene's origin in the file's axes and unit: at full precision
  // where our writers write it, else the root's translation.
  const bool zUp = format == QLatin1String("3ds") || format == QLatin1String("3mf");
  // m_origin is in drawing axes and units. It goes through the same turn as the vertices, (x, z,
  // -y) for Y-up formats, and the same scale.
  kvnSceneOrigin origin;
  origin.x = m_origin.x * scale;
  origin.y = (zUp ? m_origin.y : m_origin.z) * scale;
  origin.z = (zUp ? m_origin.z : -m_origin.y) * scale;
  // These writers take the origin as an argument and add it in themselves, so neither the root nor
  // the nodes may carry it too.
  const bool ownOrigin = isGltf(format) || format == QLatin1String("obj") || format == QLatin1String("3mf") ||
                         format == QLatin1String("ply") || format == QLatin1String("plyb");
  // COLLADA, X3D and X: the root's translation, written again at full
  // precision once the file is there.
  const bool rootOrigin = format == QLatin1String("collada") || format == QLatin1String("x3d") ||
                          format == QLatin1String("x");
  const aiVector3D rootTranslation(ai_real(origin.x), ai_real(origin.y), ai_real(origin.z));
  // COLLADA: the root's scale takes drawing units to metres, its
  // translation in metres.
  if (format == QLatin1String("collada"))
    m_scene->mRootNode->mTransformation =
      aiMatrix4x4(aiVector3D(ai_real(m_metresPerUnit)), aiQuaternion(), rootTranslation * ai_real(m_metresPerUnit));
  else if (rootOrigin)
    aiMatrix4x4::Translation(rootTranslation, m_scene->mRootNode->mTransformation);
  else
    m_scene->mRootNode->mTransformation = aiMatrix4x4();
  // FBX (whose writer leaves the root out), STL and 3DS: the origin goes
  // into the nodes' translations, once; FBX's doubles are written again at
  // full precision.
  if (!ownOrigin && !rootOrigin && !m_originInNodes && !origin.isZero())
  {
    m_originInNodes = true;
    // A name met twice (cut at the library's length) names no one node: its nodes keep single precision.
    std::vector<QByteArray> twice;
    for (unsigned c = 0; c < m_scene->mRootNode->mNumChildren; ++c)
    {
      const aiNode* node = m_scene->mRootNode->mChildren[c];
      aiMatrix4x4& m = m_scene->mRootNode->mChildren[c]->mTransformation;
      const QByteArray name(node->mName.C_Str(), int(node->mName.length));
      // The sum is taken in double precision and before the node's own cells change below. emplace
      // refuses a name it already holds.
      if (!m_nodeTranslations.emplace(name, std::array<double, 3>{{origin.x + m.a4, origin.y + m.b4, origin.z + m.c4}})
             .second)
        twice.push_back(name);
      // Has to be done before the 3DS step below, which works the node transforms into the
      // vertices.
      m.a4 += rootTranslation.x;
      m.b4 += rootTranslation.y;
      m.c4 += rootTranslation.z;
    }
    // Removes the entry of the first node with that name too, as it cannot be told from the others
    // in the file.
    for (const QByteArray& name : twice)
      m_nodeTranslations.erase(name);
  }
  // The library's 3DS writer places a node's meshes through the origin
  // mirrored: the nodes' transforms go into the vertices.
  if (format == QLatin1String("3ds"))
    bakeNodeTransforms(m_scene.get());
  // Counts as failed until a writer reports success.
  aiReturn result = aiReturn_FAILURE;
  bool writeFailed = false;
  try
  {
    QString error;
    if (format == QLatin1String("obj"))
    {
      // Streamed: the library's writer holds its whole text and a copy of the scene.
      if (kvnWriteObj(*m_scene, staged, error, origin, unitName()))
        result = aiReturn_SUCCESS;
    }
    else if (format == QLatin1String("ply") || format == QLatin1String("plyb"))
    {
      if (kvnWritePly(*m_scene, staged, format == QLatin1String("plyb"), error, origin, unitName()))
        result = aiReturn_SUCCESS;
    }
    else if (format == QLatin1String("3mf"))
    {
      // The folder is the target's and not the staging one, because texture references were made
      // relative to the target's.
      if (kvnWrite3mf(*m_scene, staged, target.absolutePath(), error, origin))
        result = aiReturn_SUCCESS;
    }
    else if (!isGltf(format))
    {
      Assimp::Exporter exporter;
      // The exporter takes ownership of the handler and deletes it; writeFailed is declared
      // outside so that it outlives both.
      exporter.SetIOHandler(new CheckedIOSystem(writeFailed));
      result = exporter.Export(m_scene.get(), format.toStdString(), staged.toUtf8().toStdString(), aiProcess_FlipUVs);
      error = QString::fromUtf8(exporter.GetErrorString());
    }
    else if (kvnWriteGltf(*m_scene, staged, format == QLatin1String("glb2"), error, origin))
      result = aiReturn_SUCCESS;
    if (result != aiReturn_SUCCESS)
      qDebug().noquote() << QStringLiteral("Export: the %1 writer failed: %2").arg(format, error);
  }
  catch (const std::exception& e)
  {
    qDebug().noquote() << QStringLiteral("Export: the %1 writer failed: %2").arg(format, QString::fromUtf8(e.what()));
    result = aiReturn_FAILURE;
  }
  if (writeFailed)
    qDebug().noquote() << QStringLiteral("Export: writing \"%1\" failed").arg(m_outputPath);
  // The writer's own result is not enough: a write may have failed unnoticed by it, or the file
  // may be missing.
  if (result != aiReturn_SUCCESS || writeFailed || !QFileInfo(staged).isFile())
    return false;
  if (!finishWrittenFile(format, staged, origin))
    return false;
  const QDir folder(target.absolutePath());
  // Moves every file in the staging folder, since a writer may put others beside the main one.
  // Staging lies inside the target's folder, so a rename does without copying the contents.
  for (const QString& name : QDir(staging.path()).entryList(QDir::Files | QDir::Hidden))
    if (std::rename(QFile::encodeName(QDir(staging.path()).filePath(name)).constData(),
                    QFile::encodeName(folder.filePath(name)).constData()) != 0)
    {
      qDebug().noquote() << QStringLiteral("Export: cannot move \"%1\" into place").arg(name);
      return false;
    }
  return true;
}

QString kvnExportUnitName(double metresPerUnit)
{
  const struct
  {
    double metres;
    const char* name;
  } units[] = {{1.0, "metres"}, {0.001, "millimetres"}, {0.01, "centimetres"}, {1000.0, "kilometres"},
               {0.0254, "inches"}, {0.3048, "feet"}, {0.9144, "yards"}};
  // The tolerance is relative and tight: a US survey foot, 0.3048006096 m, is not taken for a foot
  // and reads "units of 0.3048006096 m".
  for (const auto& unit : units)
    if (std::fabs(metresPerUnit - unit.metres) <= 1e-9 * unit.metres)
      return QString::fromLatin1(unit.name);
  return QStringLiteral("units of %1 m").arg(metresPerUnit, 0, 'g', 10);
}

bool exportGeneral3dFile(OdDbDatabasePtr database, OdDbObjectId viewportId, const OdString& path, int representation,
                         QString* note)
{
  const QString target = path.toQString();
  if (database.isNull() || target.isEmpty() || viewportId.isNull())
    return false;
  // Tested before anything is drawn or copied.
  if (AssimpSceneReceiver::formatId(target).isEmpty())
  {
    qDebug().noquote() << QStringLiteral("Export: no format writes \"%1\"").arg(target);
    return false;
  }
  const QFileInfo info(target);
  if (!info.absoluteDir().exists())
  {
    qDebug().noquote() << QStringLiteral("Export: the folder of \"%1\" does not exist").arg(target);
    return false;
  }
  // baseName ends at the first dot, so site.v2.glb gets the folder site_Textures.
  const QString textures = info.absolutePath() + QLatin1Char('/') + info.baseName() + QStringLiteral("_Textures");
  // The folder is made by the first texture copied into it.
  const bool madeTextures = !QFileInfo::exists(textures);
  QString projectTextures;
  if (IkvnProjectManager* projects = getProjectManager())
    projectTextures = projects->projectPathForDatabase(4, database.get(), true);
  bool written = false;
  {
    AssimpSceneReceiver receiver(info.absoluteFilePath(), textures, projectTextures);
    // Has to come before the drawing, as localPoint measures the distance from the origin in
    // metres.
    receiver.setMetresPerUnit(OdUnitsFormatter::metersPerUnit(kvnDrawingUnit(database.get())));
    struct Undo
    {
      // Declared after the receiver, undo is destroyed before it and can still ask it for its
      // copies. This also holds when an exception leaves the block. written is a reference, so its
      // value at that moment counts.
      AssimpSceneReceiver& receiver;
      const QString& folder;
      bool made;
      bool& written;
      // A failed export takes back the texture copies it made.
      ~Undo()
      {
        if (written)
          return;
        for (const QString& copy : receiver.copiedTextures())
          kvnRemoveFile(copy);
        // Only a folder that was not there before the export is taken away again.
        if (made)
          kvnRemoveEmptyFolder(folder);
      }
    } undo{receiver, textures, madeTextures, written};
    // Nothing drawn ends in an exception and not in false, so that the caller gets the message;
    // undo still runs.
    if (exportDatabaseView(database, viewportId, &receiver, representation) == 0)
      throw OdError(eEmptySet, OdString::fromQString(kvnNothingToExport()));
    written = receiver.writeScene();
    const QString format = AssimpSceneReceiver::formatId(target);
    const QStringList unitless = {QStringLiteral("obj"), QStringLiteral("stl"), QStringLiteral("stlb"),
                                  QStringLiteral("ply"), QStringLiteral("plyb"), QStringLiteral("x"),
                                  QStringLiteral("3ds")};
    if (written && note && unitless.contains(format))
      *note = QStringLiteral("\"%1\" is written in %2, the drawing's unit: the format declares none.")
                .arg(info.absoluteFilePath(), receiver.unitName());
    // STL and 3DS hold single precision only: their step this far from the origin.
    const double step = receiver.singlePrecisionStep();
    // Both formats are in the unitless list, so note already holds its first sentence. In metres
    // the limit is passed from 32768 on, where the step is 2^-8, about 0.0039; at 5,000,000 the
    // step is 0.5 and the text says 0.25, the most that rounding can shift a value.
    if (written && note && step > 0.002 && (format.startsWith(QLatin1String("stl")) || format == QLatin1String("3ds")))
      *note += QStringLiteral(" Its coordinates are single precision: within %1 m of the drawing this far from "
                              "the origin.")
                 .arg(step / 2.0, 0, 'g', 3);
  }
  // The receiver is gone by now, as its block has ended.
  database.release();
  return written;
}
