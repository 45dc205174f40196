#include "kvnPrcTriangles.h"

#include <map>
#include <utility>
#include <vector>

namespace kvn {
namespace pdf {

void appendTriangle(TriangleInfoList& list, const OdGeVector3d& n0, const OdGeVector3d& n1, const OdGeVector3d& n2,
                    const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2, OdUInt8 red, OdUInt8 green,
                    OdUInt8 blue, OdUInt8 alpha)
{
  TriangleInfoPtr t = std::make_shared<TriangleInfo>();
  const OdGeVector3d* normals[3] = {&n0, &n1, &n2};
  const OdGePoint3d* points[3] = {&p0, &p1, &p2};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
    {
      t->normals[i][k] = (*normals[i])[unsigned(k)];
      t->vertices[i][k] = float((*points[i])[unsigned(k)]);
    }
  t->color.setRGB(red, green, blue);
  t->alpha = alpha;
  list.push_back(std::move(t));
}

OdPrc3dTessPtr buildPrcTessellation(OdPrcFileStructure& structure, const TriangleInfoList& list,
                                    OdPrcExportContext& context)
{
  OdPrc3dTessPtr pTess = OdPrc3dTess::createObject();
  pTess->setIsCalculated(true);
  pTess->setHasFaces(true);
  pTess->setHasLoops(false);
  pTess->setMustRecalculateNormals(false);
  const OdUInt32 n = list.size();

  // One pass into groups ordered by packed colour, then alpha.
  std::map<std::pair<OdUInt32, OdUInt8>, std::vector<const TriangleInfo*>> groups;
  for (const TriangleInfoPtr& t : list)
    groups[std::make_pair(t->color.color(), t->alpha)].push_back(t.get());
  pTess->faceTessellation().reserve(OdUInt32(groups.size()));

  // Every triangle adds nine point and nine normal doubles and six indices.
  pTess->coordinates().resize(9 * n);
  pTess->normalCoordinate().resize(9 * n);
  pTess->triangulatedIndex().resize(6 * n);
  double* points = pTess->coordinates().asArrayPtr();
  double* normals = pTess->normalCoordinate().asArrayPtr();
  OdUInt32* indices = pTess->triangulatedIndex().asArrayPtr();
  OdUInt32 start = 0, p = 0;
  for (const auto& group : groups)
  {
    pTess->faceTessellation().push_back(OdPrcTessFace());
    OdPrcTessFace& face = pTess->faceTessellation().last();
    face.setStartTriangulated(start);
    face.setBehaviour(1);
    face.sizesTriangulated().push_back(OdUInt32(group.second.size()));
    face.setUsedEntitiesFlag(2);
    for (const TriangleInfo* t : group.second)
    {
      // Points and normals run alike: the offsets of both are p.
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
        {
          points[p + 3 * OdUInt32(i) + OdUInt32(k)] = t->vertices[i][k];
          normals[p + 3 * OdUInt32(i) + OdUInt32(k)] = float(t->normals[i][k]);
        }
      for (OdUInt32 i : {p, p, p + 3, p + 3, p + 6, p + 6})
        *indices++ = i;
      p += 9;
    }
    const TriangleInfo& first = *group.second.front();
    DrawingColorNode node;
    node.drawingColor = first.color.color();
    node.drawingTransparency = OdCmTransparency(first.alpha).serializeOut();
    const OdPrcObjectId lineStyle = context.getLineStyleID(node, &structure, true);
    if (!lineStyle.isNull())
      face.lineAttributes().push_back(lineStyle);
    start += 6 * OdUInt32(group.second.size());
  }
  pTess->optimize(0.0);
  // Complete: only now does the structure hold it.
  structure.fileStructureTessellation().tessellations().push_back(OdPrcBaseTessDataPtr(pTess.get()));
  return pTess;
}

void computeTrianglesExtents(const TriangleInfoList& list, OdGeExtents3d& extents)
{
  OdGePoint3d lo(1e20, 1e20, 1e20), hi(-1e20, -1e20, -1e20);
  for (const TriangleInfoPtr& t : list)
    for (int i = 0; i < 3; ++i)
    {
      const OdGePoint3d p(t->vertices[i][0], t->vertices[i][1], t->vertices[i][2]);
      if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        lo = hi = p;
      else
        for (unsigned k = 0; k < 3; ++k)
        {
          lo[k] = std::min(lo[k], p[k]);
          hi[k] = std::max(hi[k], p[k]);
        }
    }
  extents.set(lo, hi);
}

} // namespace pdf
} // namespace kvn
