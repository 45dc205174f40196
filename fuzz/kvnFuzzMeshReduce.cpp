// Triangle soup as the mesh reducer takes it from drawings and imported
// models: a flags byte (bit 0 boundary lock, 1 texture fold-over guard, 2 plan
// fold-over guard, 3 T-junction removal, 4 join as box percentage, 5 normals,
// 6 texture coordinates), the quality percentage byte, the vertex count
// (16 bits, at most 512), raw floats for positions, then normals and texture
// coordinates when flagged, and the rest as a 16-bit face list. A refused
// input must leave the outputs untouched; a result must be a face list of
// triangles over its own vertices, no larger than the input, all finite.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnMeshReducer.h"

#include <cmath>
#include <cstring>

namespace
{
struct Reader
{
  const uint8_t* data;
  size_t size, at = 0;
  bool take(void* out, size_t n)
  {
    if (size - at < n)
      return false;
    std::memcpy(out, data + at, n);
    at += n;
    return true;
  }
  float f()
  {
    float v = 0.0f;
    take(&v, 4);
    return v;
  }
};

QByteArray seed(uint8_t flags, uint8_t percentage, int side)
{
  QByteArray bytes;
  auto put = [&](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), int(n)); };
  const uint16_t count = uint16_t((side + 1) * (side + 1));
  put(&flags, 1);
  put(&percentage, 1);
  put(&count, 2);
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
    {
      const float p[3] = {float(x), float(y), float(std::sin(x * 0.7) * std::cos(y * 0.5))};
      put(p, sizeof p);
    }
  if (flags & 32)
    for (int i = 0; i < count; ++i)
    {
      const float n[3] = {0.0f, 0.0f, 1.0f};
      put(n, sizeof n);
    }
  if (flags & 64)
    for (int y = 0; y <= side; ++y)
      for (int x = 0; x <= side; ++x)
      {
        const float t[2] = {float(x) / side, float(y) / side};
        put(t, sizeof t);
      }
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
    {
      const int16_t a = int16_t(y * (side + 1) + x), b = int16_t(a + 1), c = int16_t(a + side + 1), d = int16_t(c + 1);
      for (int16_t v : {int16_t(3), a, b, d, int16_t(3), a, d, c})
        put(&v, 2);
    }
  return bytes;
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzMeshReduceSeeds()
{
  return {{QStringLiteral("grid-defaults.bin"), seed(1 | 2 | 16 | 64, 50, 6)},
          {QStringLiteral("grid-normals-auto.bin"), seed(1 | 16 | 32 | 64, 0, 5)},
          {QStringLiteral("grid-guards-off.bin"), seed(8, 10, 6)}};
}

int kvnFuzzMeshReduce(const uint8_t* data, size_t size)
{
  Reader in{data, size};
  uint8_t flags = 0, percentage = 0;
  uint16_t count = 0;
  if (!in.take(&flags, 1) || !in.take(&percentage, 1) || !in.take(&count, 2))
    return 0;
  count = uint16_t(std::min<int>(count, 512));
  OdArray<OdGePoint3d> points;
  OdArray<OdGeVector3d> normals;
  OdArray<OdGePoint3d> uvs;
  for (int i = 0; i < count; ++i)
  {
    const float x = in.f(), y = in.f(), z = in.f();
    points.append(OdGePoint3d(x, y, z));
  }
  if (flags & 32)
    for (int i = 0; i < count; ++i)
    {
      const float x = in.f(), y = in.f(), z = in.f();
      normals.append(OdGeVector3d(x, y, z));
    }
  if (flags & 64)
    for (int i = 0; i < count; ++i)
    {
      const float u = in.f(), v = in.f();
      uvs.append(OdGePoint3d(u, v, 0.0));
    }
  OdArray<OdInt32> faces;
  int16_t entry = 0;
  while (faces.length() < 4096 && in.take(&entry, 2))
    faces.append(entry);
  if (points.isEmpty() || faces.isEmpty())
    return 0;

  OdArray<OdGePoint3d> outPoints, outUvs;
  OdArray<OdInt32> outFaces;
  OdArray<OdGeVector3d> outNormals;
  outFaces.append(-7);
  const bool ok = kvnMeshReducer::reduceTrianglesMesh(
    points.getPtr(), faces.getPtr(), normals.isEmpty() ? nullptr : normals.getPtr(),
    uvs.isEmpty() ? nullptr : uvs.getPtr(), outPoints, outFaces, outNormals, outUvs, OdInt32(points.length()),
    OdInt32(faces.length()), double(percentage), 0.0, flags & 1, flags & 2, flags & 4, 0.0001, 0.0001, 0.0001,
    flags & 8, flags & 16, 25.0, 0.0001, false);
  if (!ok)
  {
    if (outFaces.length() != 1 || outFaces[0] != -7 || !outPoints.isEmpty() || !outNormals.isEmpty() ||
        !outUvs.isEmpty())
      kvnFuzzFail("a refused mesh changed the outputs");
    return 0;
  }
  if (outFaces.length() % 4 != 0 || outFaces.length() > faces.length() - faces.length() % 4)
    kvnFuzzFail("the result is no smaller face list of triangles");
  if (outNormals.length() != outPoints.length() || outUvs.length() != outPoints.length())
    kvnFuzzFail("the result's arrays differ in length");
  for (unsigned i = 0; i < outFaces.length(); i += 4)
  {
    if (outFaces[i] != 3)
      kvnFuzzFail("a result face is no triangle");
    for (int k = 1; k <= 3; ++k)
      if (outFaces[i + k] < 0 || outFaces[i + k] >= OdInt32(outPoints.length()))
        kvnFuzzFail("a result index lies outside the result's vertices");
  }
  for (unsigned i = 0; i < outPoints.length(); ++i)
  {
    const OdGePoint3d& p = outPoints[i];
    const OdGeVector3d& n = outNormals[i];
    const OdGePoint3d& t = outUvs[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(n.x) ||
        !std::isfinite(n.y) || !std::isfinite(n.z) || !std::isfinite(t.x) || !std::isfinite(t.y))
      kvnFuzzFail("a result value is not finite");
  }
  return 0;
}
