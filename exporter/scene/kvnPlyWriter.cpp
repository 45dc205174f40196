#include "kvnPlyWriter.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A mesh under its node's whole transform.
struct Placed
{
  const aiMesh* mesh;
  aiMatrix4x4 toWorld;
};

// The meshes of the scene depth first, each under the transforms above it.
std::vector<Placed> placedMeshes(const aiScene& scene)
{
  std::vector<Placed> placed;
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack;
  if (scene.mRootNode)
    stack.emplace_back(scene.mRootNode, scene.mRootNode->mTransformation);
  while (!stack.empty())
  {
    const aiNode* node = stack.back().first;
    const aiMatrix4x4 toWorld = stack.back().second;
    stack.pop_back();
    for (unsigned m = 0; m < node->mNumMeshes; ++m)
      if (node->mMeshes[m] < scene.mNumMeshes && scene.mMeshes[node->mMeshes[m]])
        placed.push_back({scene.mMeshes[node->mMeshes[m]], toWorld});
    for (unsigned c = node->mNumChildren; c-- > 0;)
      if (node->mChildren[c])
        stack.emplace_back(node->mChildren[c], toWorld * node->mChildren[c]->mTransformation);
  }
  return placed;
}

class PlyOut
{
public:
  PlyOut(const QString& path, bool binary) : m_file(path), m_binary(binary)
  {
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  }
  void text(const std::string& s) { m_buffer += s; }
  template <typename T> void value(T v, const char* format)
  {
    if (m_binary)
      m_buffer.append(reinterpret_cast<const char*>(&v), sizeof v);
    else
    {
      char s[40];
      const int n = std::snprintf(s, sizeof s, format, double(v));
      m_buffer.append(s, size_t(n));
    }
  }
  void index(uint32_t i)
  {
    if (m_binary)
      m_buffer.append(reinterpret_cast<const char*>(&i), sizeof i);
    else
      m_buffer += ' ' + std::to_string(i);
  }
  void endRecord()
  {
    if (!m_binary)
      m_buffer += '\n';
    if (m_buffer.size() >= (1u << 20))
      flush();
  }
  bool finish(QString& error)
  {
    flush();
    m_file.close();
    if (m_ok && m_file.error() == QFileDevice::NoError)
      return true;
    error = QStringLiteral("writing \"%1\" failed: %2").arg(m_file.fileName(), m_file.errorString());
    return false;
  }

private:
  void flush()
  {
    if (m_ok && !m_buffer.empty())
      m_ok = m_file.write(m_buffer.data(), qint64(m_buffer.size())) == qint64(m_buffer.size());
    m_buffer.clear();
  }
  QFile m_file;
  bool m_binary;
  std::string m_buffer;
  bool m_ok = false;
};
} // namespace

bool kvnWritePly(const aiScene& scene, const QString& path, bool binary, QString& error, const kvnSceneOrigin& origin,
                 const QString& unit)
{
  const std::vector<Placed> meshes = placedMeshes(scene);
  size_t vertices = 0, triangles = 0;
  bool normals = false, uvs = false;
  for (const Placed& p : meshes)
  {
    vertices += p.mesh->mNumVertices;
    normals = normals || p.mesh->HasNormals();
    uvs = uvs || p.mesh->HasTextureCoords(0);
    for (unsigned f = 0; f < p.mesh->mNumFaces; ++f)
      triangles += p.mesh->mFaces[f].mNumIndices >= 3 ? p.mesh->mFaces[f].mNumIndices - 2 : 0;
  }
  PlyOut out(path, binary);
  std::string head = std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") + " 1.0\n";
  if (!unit.isEmpty())
    head += "comment Unit: " + unit.toStdString() + "\n";
  head += "element vertex " + std::to_string(vertices) +
          "\nproperty double x\nproperty double y\nproperty double z\n";
  if (normals)
    head += "property float nx\nproperty float ny\nproperty float nz\n";
  if (uvs)
    head += "property float s\nproperty float t\n";
  head += "element face " + std::to_string(triangles) + "\nproperty list uchar int vertex_index\nend_header\n";
  out.text(head);
  const char* const sep = " %.9g";
  for (const Placed& p : meshes)
  {
    aiMatrix3x3 normalMatrix(p.toWorld);
    normalMatrix.Inverse().Transpose();
    for (unsigned i = 0; i < p.mesh->mNumVertices; ++i)
    {
      const std::array<double, 3> at = origin.placed(p.toWorld, p.mesh->mVertices[i]);
      out.value(at[0], "%.17g");
      out.value(at[1], " %.17g");
      out.value(at[2], " %.17g");
      if (normals)
      {
        aiVector3D n = p.mesh->HasNormals() ? normalMatrix * p.mesh->mNormals[i] : aiVector3D();
        n.NormalizeSafe();
        out.value(float(n.x), sep), out.value(float(n.y), sep), out.value(float(n.z), sep);
      }
      if (uvs)
      {
        const aiVector3D t = p.mesh->HasTextureCoords(0) ? p.mesh->mTextureCoords[0][i] : aiVector3D();
        out.value(float(t.x), sep), out.value(float(t.y), sep);
      }
      out.endRecord();
    }
  }
  // Polygons as fans; points and lines are left out.
  uint32_t base = 0;
  for (const Placed& p : meshes)
  {
    for (unsigned f = 0; f < p.mesh->mNumFaces; ++f)
    {
      const aiFace& face = p.mesh->mFaces[f];
      for (unsigned k = 2; k < face.mNumIndices; ++k)
      {
        out.value(uint8_t(3), "%.0f");
        for (unsigned i : {face.mIndices[0], face.mIndices[k - 1], face.mIndices[k]})
          out.index(base + i);
        out.endRecord();
      }
    }
    base += p.mesh->mNumVertices;
  }
  return out.finish(error);
}
