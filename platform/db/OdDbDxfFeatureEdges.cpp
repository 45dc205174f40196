/*
 * Numbers each distinct point as a place and counts, for each pair of places, the faces that run
 * along it. Shells and grids go through the same two steps: a repeated face is dropped, then the
 * edges of a new one are counted, the first face's normal being kept to measure the second
 * against. Answers come from these counts, so a face added later can change them. The record of
 * edges already claimed is separate and alters no count.
 */
#include "OdDbDxfFeatureEdges.h"

#include "OdGiFaceListScan.h"
#include "OdGiTessellation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

size_t OdDbDxfFeatureEdges::PointHash::operator()(const OdGePoint3d& p) const
{
  // +0.0 and -0.0 are one place.
  OdUInt64 bits[3];
  // PointEqual takes -0.0 and +0.0 as equal though their bits differ; adding 0.0 turns -0.0 into
  // +0.0, so equal points hash alike, as the map requires.
  const double x = p.x + 0.0, y = p.y + 0.0, z = p.z + 0.0;
  std::memcpy(bits, &x, sizeof(double));
  std::memcpy(bits + 1, &y, sizeof(double));
  std::memcpy(bits + 2, &z, sizeof(double));
  return size_t(bits[0] * 0x9E3779B97F4A7C15ull ^ bits[1] * 0xC2B2AE3D27D4EB4Full ^ bits[2]);
}

std::vector<OdUInt32> OdDbDxfFeatureEdges::placesOf(const OdGePoint3d* vertices, OdInt32 count)
{
  std::vector<OdUInt32> place(count > 0 ? size_t(count) : 0);
  // emplace keeps the number a point already has: vertices A, B, A in an empty map get 0, 1, 0.
  for (size_t i = 0; i < place.size(); ++i)
    place[i] = m_places.emplace(vertices[i], OdUInt32(m_places.size())).first->second;
  return place;
}

void OdDbDxfFeatureEdges::addShell(const OdGePoint3d* vertices, OdInt32 vertexCount, const OdInt32* faceList,
                                   OdInt32 faceListSize, const OdUInt8* faceVisible, OdUInt32 faceVisibleCount)
{
  const std::vector<OdUInt32> place = placesOf(vertices, vertexCount);
  odgiForEachShellFace(faceListSize, faceList, [&](OdInt32 index, const OdInt32* p, OdInt32 size) {
    if (faceVisible && OdUInt32(index) < faceVisibleCount && faceVisible[index] == 0)
      return;
    // A face is a run of loops, each a count and its indices: 4 0 1 2 3 -3 4 5 6 has loops at 0
    // and 5 and ends at 9. All loops are checked before any edge is counted, so a bad hole drops
    // the whole face.
    for (OdInt32 i = 0; i < size; i += std::abs(p[i]) + 1)
    {
      const OdInt32 count = std::abs(p[i]);
      if (i + 1 + count > size)
        return;
      for (OdInt32 k = 0; k < count; ++k)
        if (p[i + 1 + k] < 0 || p[i + 1 + k] >= vertexCount)
          return;
    }
    if (!isNewFace(place, p + 1, p[0]))
      return;
    const OdGeVector3d normal = p[0] >= 3 ? odgiLoopNormal(vertices, p + 1, p[0]) : OdGeVector3d();
    for (OdInt32 i = 0; i < size; i += std::abs(p[i]) + 1)
      addFace(place, p + i + 1, std::abs(p[i]), normal);
  });
}

void OdDbDxfFeatureEdges::addGrid(const OdGePoint3d* vertices, OdInt32 vertexCount, OdInt32 rows, OdInt32 columns)
{
  const std::vector<OdUInt32> place = placesOf(vertices, vertexCount);
  for (OdInt32 i = 0; i + 1 < rows; ++i)
    for (OdInt32 j = 0; j + 1 < columns; ++j)
    {
      const OdInt32 k = i * columns + j;
      // This is the quad's highest index, and it grows with each step, so once it is out of range
      // all later quads are too.
      if (k + columns + 1 >= vertexCount)
        return;
      const OdInt32 quad[4] = {k, k + 1, k + columns + 1, k + columns};
      if (isNewFace(place, quad, 4))
        addFace(place, quad, 4, odgiLoopNormal(vertices, quad, 4));
    }
}

bool OdDbDxfFeatureEdges::isNewFace(const std::vector<OdUInt32>& place, const OdInt32* corners, OdInt32 count)
{
  std::vector<OdUInt32> sorted(size_t(count > 0 ? count : 0));
  for (size_t i = 0; i < sorted.size(); ++i)
    sorted[i] = place[size_t(corners[i])];
  // Sorting makes the key independent of the starting corner and the winding.
  std::sort(sorted.begin(), sorted.end());
  return m_faces.emplace(reinterpret_cast<const char*>(sorted.data()), sorted.size() * sizeof(OdUInt32)).second;
}

OdUInt64 OdDbDxfFeatureEdges::key(OdUInt32 a, OdUInt32 b)
{
  // The smaller place goes in the high half, so both directions give one key: (7, 3) and (3, 7)
  // are both 3 * 2^32 + 7.
  return (OdUInt64(std::min(a, b)) << 32) | std::max(a, b);
}

void OdDbDxfFeatureEdges::addFace(const std::vector<OdUInt32>& place, const OdInt32* corners, OdInt32 count,
                                  const OdGeVector3d& normal)
{
  for (OdInt32 i = 0; i < count; ++i)
  {
    const OdUInt32 a = place[size_t(corners[i])], b = place[size_t(corners[(i + 1) % count])];
    if (a == b)
      continue;
    Edge& edge = m_edges[key(a, b)];
    // The crease is settled by the second face; a third leaves it alone, since shows goes by the
    // count then. Normals 20 degrees apart give 0.94, no crease; 45 degrees give 0.71, a crease.
    if (++edge.faces == 1)
      edge.normal = normal;
    else if (edge.faces == 2)
      // Faces wound either way meet alike.
      edge.crease = edge.normal.isZeroLength() || normal.isZeroLength() ||
                    std::fabs(edge.normal.normal().dotProduct(normal.normal())) <= kFeatureAngleCos;
  }
}

bool OdDbDxfFeatureEdges::shows(const OdGePoint3d& a, const OdGePoint3d& b) const
{
  const auto pa = m_places.find(a), pb = m_places.find(b);
  if (pa == m_places.end() || pb == m_places.end())
    return true;
  const auto it = m_edges.find(key(pa->second, pb->second));
  return it == m_edges.end() || it->second.faces != 2 || it->second.crease;
}

bool OdDbDxfFeatureEdges::claim(const OdGePoint3d& a, const OdGePoint3d& b)
{
  // Points of no shell or grid get a place here too, so any edge can be claimed.
  const OdUInt32 pa = m_places.emplace(a, OdUInt32(m_places.size())).first->second;
  const OdUInt32 pb = m_places.emplace(b, OdUInt32(m_places.size())).first->second;
  return m_claimed.insert(key(pa, pb)).second;
}
