/*
 * Parses OBJ text into flat number arrays and hands those to the renderer as a triangle mesh.
 * importObjMesh reads the whole file, readObjMeshText cuts it into lines and appends to the
 * arrays, and createObjMesh checks the indices before passing the arrays on. The number readers
 * take the cursor by reference, so each call goes on where the one before it stopped, and the
 * line's end bounds them, since the text between lines carries no terminator.
 */
#include "kvnObjMeshReader.h"

#include <QFile>

#include <charconv>
#include <cstring>
#include <cmath>

namespace
{
const char* skipBlanks(const char* p, const char* end)
{
  while (p < end && (*p == ' ' || *p == '\t'))
    ++p;
  return p;
}

// A decimal number with "." whatever the locale; non-finite values are not numbers here.
bool readFloat(const char*& p, const char* end, float& value)
{
  p = skipBlanks(p, end);
  // std::from_chars takes a minus sign but no plus, so a plus is stepped over first.
  if (p < end && *p == '+')
    ++p;
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(value))
    return false;
  p = result.ptr;
  return true;
}

bool readInt(const char*& p, const char* end, int& value)
{
  p = skipBlanks(p, end);
  if (p < end && *p == '+')
    ++p;
  const auto result = std::from_chars(p, end, value);
  if (result.ec != std::errc())
    return false;
  p = result.ptr;
  return true;
}

bool readFloats(const char* p, const char* end, float* out, int count)
{
  for (int i = 0; i < count; ++i)
    if (!readFloat(p, end, out[i]))
      return false;
  return true;
}

// "f %d/%d/%d %d/%d/%d %d/%d/%d": three corners, anything after them ignored.
bool readFace(const char* p, const char* end, int* out)
{
  ++p; // the "f"
  for (int corner = 0; corner < 3; ++corner)
    for (int k = 0; k < 3; ++k)
    {
      if (k > 0)
      {
        // The slash must follow the number directly. An empty field as in "1//3" fails as well,
        // because readInt then meets a slash.
        if (p >= end || *p != '/')
          return false;
        ++p;
      }
      if (!readInt(p, end, out[corner * 3 + k]))
        return false;
    }
  return true;
}

bool inRange(const std::vector<int>& indices, size_t count)
{
  for (int i : indices)
    if (i < 0 || size_t(i) >= count)
      return false;
  return true;
}
} // namespace

bool kvnObjMeshData::indicesInRange() const
{
  // The arrays are flat: 12 position floats are 4 points, so indices 0 to 3 pass.
  return inRange(positionIndices, positions.size() / 3) && inRange(normalIndices, normals.size() / 3) &&
         inRange(texcoordIndices, texcoords.size() / 2);
}

kvnObjMeshData readObjMeshText(const QByteArray& text)
{
  kvnObjMeshData mesh;
  const char* data = text.constData();
  const char* const fileEnd = data + text.size();
  for (const char* line = data; line < fileEnd;)
  {
    const char* end = static_cast<const char*>(memchr(line, '\n', size_t(fileEnd - line)));
    if (!end)
      end = fileEnd;
    const char* next = end < fileEnd ? end + 1 : fileEnd;
    const size_t length = size_t(end - line);
    // Shorter lines are skipped because the tests below read line[1].
    if (length < 2 || line[0] == '#')
    {
      line = next;
      continue;
    }
    float v[3];
    if (line[0] == 'v' && line[1] == ' ')
    {
      // The numbers land in v first, so a line that fails halfway adds nothing to the mesh.
      if (!readFloats(line + 1, end, v, 3))
        break;
      mesh.positions.insert(mesh.positions.end(), v, v + 3);
    }
    else if (length >= 3 && line[0] == 'v' && line[1] == 'n' && line[2] == ' ')
    {
      if (!readFloats(line + 2, end, v, 3))
        break;
      mesh.normals.insert(mesh.normals.end(), v, v + 3);
    }
    else if (length >= 3 && line[0] == 'v' && line[1] == 't' && line[2] == ' ')
    {
      // The third number is required although it is dropped: "vt 0.5 0.5" ends the reading.
      if (!readFloats(line + 2, end, v, 3))
        break;
      mesh.texcoords.insert(mesh.texcoords.end(), v, v + 2);
    }
    else if (line[0] == 'f' && line[1] == ' ')
    {
      int f[9];
      if (!readFace(line, end, f))
        break;
      for (int corner = 0; corner < 3; ++corner)
      {
        // OBJ counts from 1, the arrays from 0. An index of 0 becomes -1, which indicesInRange
        // refuses.
        mesh.positionIndices.push_back(f[corner * 3] - 1);
        mesh.texcoordIndices.push_back(f[corner * 3 + 1] - 1);
        mesh.normalIndices.push_back(f[corner * 3 + 2] - 1);
      }
      mesh.faceSizes.push_back(3);
    }
    line = next;
  }
  return mesh;
}

pvr_shape createObjMesh(const kvnObjMeshData& mesh, pvr_scene scene, pvr_context context)
{
  // A damaged file must not make the renderer read outside its arrays.
  if (!mesh.indicesInRange())
    return nullptr;
  pvr_shape shape = nullptr;
  // The strides are in bytes: 12 for three floats, 8 for two, 4 for one index.
  pvrContextCreateMesh(context, mesh.positions.data(), mesh.positions.size() / 3, 12, mesh.normals.data(),
                       mesh.normals.size() / 3, 12, mesh.texcoords.data(), mesh.texcoords.size() / 2, 8,
                       mesh.positionIndices.data(), 4, mesh.normalIndices.data(), 4, mesh.texcoordIndices.data(), 4,
                       mesh.faceSizes.data(), mesh.faceSizes.size(), &shape);
  if (shape && scene)
    pvrSceneAttachShape(scene, shape);
  return shape;
}

pvr_shape importObjMesh(const char* path, pvr_scene scene, pvr_context context)
{
  QFile file(QString::fromUtf8(path ? path : ""));
  if (!file.open(QIODevice::ReadOnly))
    return nullptr;
  return createObjMesh(readObjMeshText(file.readAll()), scene, context);
}
