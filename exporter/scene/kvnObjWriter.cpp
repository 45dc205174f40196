#include "kvnObjWriter.h"
#include "kvnSceneMaterials.h"

#include <assimp/Exporter.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Text to a file through a buffer; the first failure is kept.
class ObjOut
{
public:
  explicit ObjOut(const QString& path) : m_file(path) { m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate); }
  void text(const char* s) { m_buffer += s; }
  void text(const std::string& s) { m_buffer += s; }
  void line(const char* tag, float x, float y, float z)
  {
    char s[96];
    const int n = std::snprintf(s, sizeof s, "%s %.9g %.9g %.9g\n", tag, double(x), double(y), double(z));
    m_buffer.append(s, size_t(n));
    flushIfFull();
  }
  void position(const std::array<double, 3>& p)
  {
    char s[96];
    const int n = std::snprintf(s, sizeof s, "v %.15g %.15g %.15g\n", p[0], p[1], p[2]);
    m_buffer.append(s, size_t(n));
    flushIfFull();
  }
  void face(const uint32_t* corners, bool uv, bool normal)
  {
    char s[128];
    int n = std::snprintf(s, sizeof s, "f ");
    for (int c = 0; c < 3; ++c)
    {
      const uint32_t* k = corners + 3 * c;
      if (uv && normal)
        n += std::snprintf(s + n, sizeof s - size_t(n), " %u/%u/%u", k[0] + 1, k[1] + 1, k[2] + 1);
      else if (normal)
        n += std::snprintf(s + n, sizeof s - size_t(n), " %u//%u", k[0] + 1, k[2] + 1);
      else if (uv)
        n += std::snprintf(s + n, sizeof s - size_t(n), " %u/%u", k[0] + 1, k[1] + 1);
      else
        n += std::snprintf(s + n, sizeof s - size_t(n), " %u", k[0] + 1);
    }
    m_buffer.append(s, size_t(n));
    m_buffer += '\n';
    flushIfFull();
  }
  bool finish(QString& error)
  {
    flush();
    m_file.close();
    if (!m_ok || m_file.error() != QFileDevice::NoError)
    {
      error = QStringLiteral("writing \"%1\" failed: %2").arg(m_file.fileName(), m_file.errorString());
      return false;
    }
    return true;
  }

private:
  void flushIfFull()
  {
    if (m_buffer.size() >= (1u << 20))
      flush();
  }
  void flush()
  {
    if (m_ok && !m_buffer.empty())
      m_ok = m_file.write(m_buffer.data(), qint64(m_buffer.size())) == qint64(m_buffer.size());
    m_buffer.clear();
  }
  QFile m_file;
  std::string m_buffer;
  bool m_ok = false;
};

// The library's name of a material (its own, else "$Material_<index>").
std::string materialName(const aiScene& scene, unsigned index)
{
  aiString name;
  if (index < scene.mNumMaterials && scene.mMaterials[index] &&
      scene.mMaterials[index]->Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
    return std::string(name.data, name.length);
  return "$Material_" + std::to_string(index);
}

// The library's OBJ writer's material file for the scene's materials.
bool writeMaterials(const aiScene& scene, const QString& path, QString& error)
{
  const std::unique_ptr<aiScene> materials = kvnMaterialsOnlyScene(scene);
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(materials.get(), "obj", aiProcess_FlipUVs);
  for (; blob; blob = blob->next)
    if (std::strcmp(blob->name.C_Str(), "mtl") == 0)
    {
      QFile file(path);
      const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                      file.write(static_cast<const char*>(blob->data), qint64(blob->size)) == qint64(blob->size);
      file.close();
      if (ok && file.error() == QFileDevice::NoError)
        return true;
      error = QStringLiteral("writing \"%1\" failed: %2").arg(path, file.errorString());
      return false;
    }
  error = QStringLiteral("the materials could not be written: %1").arg(QString::fromUtf8(exporter.GetErrorString()));
  return false;
}

// One mesh under its node's whole transform: its distinct values, then its faces.
void writeMesh(const aiScene& scene, const aiMesh& mesh, const aiMatrix4x4& toWorld, const kvnSceneOrigin& origin,
               uint32_t base[3], ObjOut& out)
{
  aiMatrix3x3 normalMatrix(toWorld);
  normalMatrix.Inverse().Transpose();
  const bool uv = mesh.HasTextureCoords(0), normal = mesh.HasNormals();
  kvnValueIndex positions, uvs, normals;
  std::vector<uint32_t> corners;
  size_t triangles = 0;
  for (unsigned f = 0; f < mesh.mNumFaces; ++f)
    triangles += mesh.mFaces[f].mNumIndices >= 3 ? mesh.mFaces[f].mNumIndices - 2 : 0;
  corners.reserve(9 * triangles);
  const auto corner = [&](unsigned i) {
    const aiVector3D p = toWorld * mesh.mVertices[i];
    const auto at = positions.enter(p.x, p.y, p.z);
    if (at.second)
      out.position(origin.placed(toWorld, mesh.mVertices[i]));
    corners.push_back(base[0] + at.first);
    if (uv)
    {
      const aiVector3D& t = mesh.mTextureCoords[0][i];
      const auto tAt = uvs.enter(t.x, 1.0f - t.y, t.z);
      if (tAt.second)
        out.line("vt", t.x, 1.0f - t.y, t.z);
      corners.push_back(base[1] + tAt.first);
    }
    else
      corners.push_back(0);
    if (normal)
    {
      aiVector3D n = normalMatrix * mesh.mNormals[i];
      n.NormalizeSafe();
      const auto nAt = normals.enter(n.x, n.y, n.z);
      if (nAt.second)
        out.line("vn", n.x, n.y, n.z);
      corners.push_back(base[2] + nAt.first);
    }
    else
      corners.push_back(0);
  };
  // Polygons as fans; points and lines are left out.
  for (unsigned f = 0; f < mesh.mNumFaces; ++f)
  {
    const aiFace& face = mesh.mFaces[f];
    for (unsigned k = 2; k < face.mNumIndices; ++k)
      for (unsigned i : {face.mIndices[0], face.mIndices[k - 1], face.mIndices[k]})
        corner(i);
  }
  const std::string name(mesh.mName.data, mesh.mName.length);
  out.text("\n# Mesh '" + name + "' with " + std::to_string(triangles) + " faces\ng " + name + "\nusemtl " +
           materialName(scene, mesh.mMaterialIndex) + "\n");
  for (size_t t = 0; t < triangles; ++t)
    out.face(&corners[9 * t], uv, normal);
  base[0] += positions.count();
  base[1] += uvs.count();
  base[2] += normals.count();
}
} // namespace

bool kvnWriteObj(const aiScene& scene, const QString& path, QString& error, const kvnSceneOrigin& origin,
                 const QString& unit)
{
  const QFileInfo info(path);
  const QString mtl = info.completeBaseName() + QStringLiteral(".mtl");
  if (!writeMaterials(scene, info.absoluteDir().filePath(mtl), error))
    return false;
  ObjOut out(path);
  out.text("# File produced by the OBJ writer of the export\n");
  if (!unit.isEmpty())
    out.text("# Unit: " + unit.toStdString() + "\n");
  out.text("\nmtllib " + mtl.toStdString() + "\n");
  uint32_t base[3] = {0, 0, 0};
  // The nodes depth first, each under the transforms of those above it.
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack;
  if (scene.mRootNode)
    stack.emplace_back(scene.mRootNode, scene.mRootNode->mTransformation);
  while (!stack.empty())
  {
    const aiNode* pNode = stack.back().first;
    const aiMatrix4x4 toWorld = stack.back().second;
    stack.pop_back();
    for (unsigned m = 0; m < pNode->mNumMeshes; ++m)
      if (pNode->mMeshes[m] < scene.mNumMeshes && scene.mMeshes[pNode->mMeshes[m]])
        writeMesh(scene, *scene.mMeshes[pNode->mMeshes[m]], toWorld, origin, base, out);
    for (unsigned c = pNode->mNumChildren; c-- > 0;)
      if (pNode->mChildren[c])
        stack.emplace_back(pNode->mChildren[c], toWorld * pNode->mChildren[c]->mTransformation);
  }
  return out.finish(error);
}
