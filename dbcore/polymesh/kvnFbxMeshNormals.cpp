// The normals overlay of a shell (kvnFbxMeshNormals.h).
#include "kvnFbxMeshNormals.h"

#include "OdGeMatrix3d.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>

namespace
{
const double kNormalMark = 0.3;

OdCmEntityColor normalColour(const OdGeMatrix3d& rotation, const OdGeVector3d& v)
{
  const OdGeVector3d w = rotation * v;
  auto c = [](double x) { return OdUInt8(int((std::fabs(2.0 * x) + x) * 85.0) & 0xFF); };
  return OdCmEntityColor(c(w.x), c(w.y), c(w.z));
}

std::mt19937& colourGenerator()
{
  static std::mt19937 generator;
  return generator;
}
std::mutex s_generatorLock;
} // namespace

namespace kvnFbx
{
void drawMeshNormals(OdGiWorldDraw* pWd, OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                     const OdInt32* faceList, OdUInt32 colourSeed, const OdGiVertexData* vertexData)
{
  if (!pWd || !vertices || !faceList || vertexCount <= 0 || faceListSize <= 0)
    return;
  const OdGeMatrix3d m = pWd->geometry().getModelToWorldTransform();
  const double scale = m.scale();
  const double h = scale > 1e-300 ? kNormalMark / scale : kNormalMark;
  OdGeMatrix3d rotation;
  rotation.setCoordSystem(OdGePoint3d::kOrigin, m.getCsXAxis().normal(), m.getCsYAxis().normal(),
                          m.getCsZAxis().normal());
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const double ltScale = traits.lineTypeScale();
  const OdGiFillType fill = traits.fillType();
  traits.setFillType(kOdGiFillAlways);
  OdUInt32 base;
  {
    std::lock_guard<std::mutex> lock(s_generatorLock);
    base = OdUInt32(colourGenerator()()) * colourSeed;
  }
  const OdUInt32 red = base & 0xFF, green = (base >> 8) & 0xFF, blue = (base >> 16) & 0xFF;
  const OdGeVector3d* normals = vertexData ? vertexData->normals() : nullptr;

  OdInt32 p = 0;
  while (p < faceListSize)
  {
    const OdInt32 count = faceList[p];
    const OdInt32 n = std::abs(count);
    // A loop cut off by the list's end or naming a missing vertex ends the overlay.
    if (n > faceListSize - p - 1)
      break;
    bool inside = true;
    for (OdInt32 k = 0; k < n && inside; ++k)
      inside = faceList[p + 1 + k] >= 0 && faceList[p + 1 + k] < vertexCount;
    if (!inside)
      break;
    if (count > 0)
    {
      const OdUInt32 k = OdUInt32(p + 1) % 65536u;
      const OdCmEntityColor faceColour(OdUInt8((red * k) % 256), OdUInt8((green * k) % 256),
                                       OdUInt8((blue * k) % 256));
      OdGeVector3d centre, normal;
      for (OdInt32 i = 0; i < n; ++i)
      {
        const OdGePoint3d& a = vertices[faceList[p + 1 + i]];
        const OdGePoint3d& b = vertices[faceList[p + 1 + (i + 1) % n]];
        centre += a.asVector();
        normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      }
      const OdGePoint3d c = OdGePoint3d::kOrigin + centre / n;
      if (!normal.isZeroLength())
        normal.normalize();
      traits.setTrueColor(normalColour(rotation, normal));
      traits.setLineTypeScale(5.0 * ltScale);
      const OdGePoint3d mark[2] = {c, c + normal * h};
      pWd->geometry().polyline(2, mark, nullptr, -1);
      traits.setTrueColor(faceColour);
      pWd->geometry().circle(mark[1], 0.1 * h, normal.isZeroLength() ? OdGeVector3d::kZAxis : normal);
      if (normals)
        for (OdInt32 i = 0; i < n; ++i)
        {
          const OdInt32 v = faceList[p + 1 + i];
          OdGeVector3d vn = normals[v];
          if (!vn.isZeroLength())
            vn.normalize();
          traits.setTrueColor(normalColour(rotation, vn));
          traits.setLineTypeScale(ltScale);
          const OdGePoint3d line[2] = {vertices[v], vertices[v] + vn * h};
          pWd->geometry().polyline(2, line, nullptr, -1);
          traits.setTrueColor(faceColour);
          pWd->geometry().circle(line[1], 0.1 * h, vn.isZeroLength() ? OdGeVector3d::kZAxis : vn);
        }
    }
    p += n + 1;
  }
  traits.setLineTypeScale(ltScale);
  traits.setFillType(fill);
}
}
