/*
 * Walks a shell's face list once and draws a short coloured line for the normal of a face and,
 * where vertex normals are given, for those of its corners. The line length is worked out first
 * from the model transform. A face record is then checked before its points are read, its normal
 * is taken or computed, and its lines are drawn. The trait colour changed on the way is put back
 * at the end.
 */
#include "kvnShellNormals.h"

#include "OdCmEntityColor.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

#include <algorithm>
#include <cmath>

namespace {

const double kNormalLength = 0.3;

OdCmEntityColor directionColor(const OdGeVector3d& n)
{
  // The sign is dropped, so opposite normals share a colour: (0.6, 0, -0.8) gives 153, 0, 204.
  auto part = [](double v) { return static_cast<OdUInt8>(std::lround(std::min(1.0, std::fabs(v)) * 255.0)); };
  return OdCmEntityColor(part(n.x), part(n.y), part(n.z));
}

void drawNormal(OdGiWorldDraw* pWd, const OdGePoint3d& from, const OdGeVector3d& normal, double length)
{
  // A degenerate face can sum to a zero normal, which has no direction to draw.
  if (normal.isZeroLength())
    return;
  const OdGeVector3d unit = normal.normal();
  pWd->subEntityTraits().setTrueColor(directionColor(unit));
  const OdGePoint3d line[2] = {from, from + unit * length};
  pWd->geometry().polyline(2, line);
}

} // namespace

void drawShellNormals(OdGiWorldDraw* pWd, OdInt32 pointCount, const OdGePoint3d* points, OdInt32 faceListSize,
                      const OdInt32* faceList, const OdGiFaceData* faceData, const OdGiVertexData* vertexData,
                      bool towardsViewer)
{
  if (!pWd || !points || !faceList || pointCount <= 0 || faceListSize <= 0)
    return;
  const OdGeMatrix3d toWorld = pWd->geometry().getModelToWorldTransform();
  const double scale = toWorld.scale();
  // Undoes the transform's scale: at scale 2 the model length is 0.15. A scale near zero is not
  // divided by.
  const double length = scale > 1e-12 ? kNormalLength / scale : kNormalLength;
  const OdGeVector3d* faceNormals = faceData ? faceData->normals() : nullptr;
  const OdGeVector3d* cornerNormals = vertexData ? vertexData->normals() : nullptr;
  const OdCmEntityColor before = pWd->subEntityTraits().trueColor();

  OdInt32 face = 0;  // faces are counted without their holes, as the face data is
  OdInt32 i = 0;
  while (i < faceListSize)
  {
    const OdInt32 count = faceList[i];
    const OdInt32 n = count < 0 ? -count : count;
    // A record cut off by the list's end or naming a missing point ends the overlay.
    if (n == 0 || n > faceListSize - i - 1)
      break;
    const OdInt32* corners = faceList + i + 1;
    i += n + 1;
    bool inside = true;
    for (OdInt32 k = 0; k < n && inside; ++k)
      inside = corners[k] >= 0 && corners[k] < pointCount;
    if (!inside)
      break;
    if (count < 0)
      continue;  // a hole of the face before
    OdGeVector3d normal;
    if (faceNormals)
      normal = faceNormals[face];
    else
      for (OdInt32 k = 0; k < n; ++k)
      {
        const OdGePoint3d& a = points[corners[k]];
        const OdGePoint3d& b = points[corners[(k + 1) % n]];
        // Summed over the edges this gives twice the face's area along its normal: a unit square
        // counterclockwise in xy gives (0, 0, 2).
        normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      }
    // Counted before the viewer test, so a skipped face still uses up its entry in the face
    // normals.
    ++face;
    if (towardsViewer && OdGeVector3d(normal).transformBy(toWorld).z <= 0.0)
      continue;
    OdGeVector3d centre;
    for (OdInt32 k = 0; k < n; ++k)
      centre += points[corners[k]].asVector();
    drawNormal(pWd, OdGePoint3d::kOrigin + centre / n, normal, length);
    if (cornerNormals)
      for (OdInt32 k = 0; k < n; ++k)
        drawNormal(pWd, points[corners[k]], cornerNormals[corners[k]], length);
  }
  pWd->subEntityTraits().setTrueColor(before);
}
