#include "kvnPrcTriangles.h"

#include "OdError.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kvn {
namespace pdf {

namespace {

// Triangles are made a block at a time: each one's pointer shares its
// block's ownership, so a block lives while any of its triangles does.
const unsigned kTrianglesPerBlock = 512;
struct TriangleBlock
{
  TriangleInfo triangles[kTrianglesPerBlock];
};
thread_local std::shared_ptr<TriangleBlock> t_block;
thread_local unsigned t_used = kTrianglesPerBlock;

TriangleInfoPtr newTriangle()
{
  if (t_used == kTrianglesPerBlock)
  {
    t_block = std::make_shared<TriangleBlock>();
    t_used = 0;
  }
  return TriangleInfoPtr(t_block, &t_block->triangles[t_used++]);
}

} // namespace

void appendTriangle(TriangleInfoList& list, const OdGeVector3d& n0, const OdGeVector3d& n1, const OdGeVector3d& n2,
                    const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2, OdUInt8 red, OdUInt8 green,
                    OdUInt8 blue, OdUInt8 alpha)
{
  TriangleInfoPtr t = newTriangle();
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

namespace {

// The distinct triples of doubles, by their bits, in the order first seen:
// their doubles run in the array given. An open-addressing table holds per
// triple its hash's high half (which places it, so growing reads no
// doubles) and its offset; it grows as triples come. A triple is hashed
// first and its slot fetched ahead (`probe`), then looked up (`offsetOf`).
class TripleSet
{
public:
  struct Probe
  {
    OdUInt64 key[3];
    OdUInt32 tag;
  };

  // Room for about `expected` triples before the table grows.
  TripleSet(double* values, size_t expected) : m_values(values)
  {
    while (m_bits < 31 && (size_t(3) << m_bits) < 4 * expected)
      ++m_bits;
    m_slots.assign(size_t(1) << m_bits, kEmpty);
  }

  void probe(const double v[3], Probe& p) const
  {
    std::memcpy(p.key, v, sizeof(p.key));
    OdUInt64 h = p.key[0] * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ p.key[1]) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 32) ^ p.key[2]) * 0x94D049BB133111EBull;
    p.tag = OdUInt32((h ^ (h >> 31)) >> 32);
    __builtin_prefetch(&m_slots[p.tag >> (32 - m_bits)]);
  }

  // The offset of the triple among the distinct ones, added when new.
  OdUInt32 offsetOf(const Probe& p)
  {
    const size_t mask = m_slots.size() - 1;
    for (size_t at = p.tag >> (32 - m_bits);; at = (at + 1) & mask)
    {
      const OdUInt64 slot = m_slots[at];
      if (slot == kEmpty)
      {
        const OdUInt32 offset = 3 * m_count++;
        std::memcpy(m_values + offset, p.key, sizeof(p.key));
        m_slots[at] = (OdUInt64(p.tag) << 32) | offset;
        if (4 * size_t(m_count) > 3 * m_slots.size())
          grow();
        return offset;
      }
      if (OdUInt32(slot >> 32) == p.tag && std::memcmp(m_values + OdUInt32(slot), p.key, sizeof(p.key)) == 0)
        return OdUInt32(slot);
    }
  }
  OdUInt32 count() const { return m_count; }

private:
  static constexpr OdUInt64 kEmpty = ~OdUInt64(0);
  void grow()
  {
    std::vector<OdUInt64> old(2 * m_slots.size(), kEmpty);
    old.swap(m_slots);
    ++m_bits;
    const size_t mask = m_slots.size() - 1;
    for (OdUInt64 slot : old)
      if (slot != kEmpty)
      {
        size_t at = OdUInt32(slot >> 32) >> (32 - m_bits);
        while (m_slots[at] != kEmpty)
          at = (at + 1) & mask;
        m_slots[at] = slot;
      }
  }

  double* m_values;
  std::vector<OdUInt64> m_slots;
  int m_bits = 6;
  OdUInt32 m_count = 0;
};

} // namespace

OdPrc3dTessPtr buildPrcTessellation(OdPrcFileStructure& structure, const TriangleInfoList& list,
                                    OdPrcExportContext& context)
{
  OdPrc3dTessPtr pTess = OdPrc3dTess::createObject();
  pTess->setIsCalculated(true);
  pTess->setHasFaces(true);
  pTess->setHasLoops(false);
  pTess->setMustRecalculateNormals(false);
  const OdUInt32 n = list.size();

  // The faces by packed colour, then alpha, ascending: each triangle's group
  // (runs of one colour looked up once), then the triangles in face order.
  typedef OdUInt64 GroupKey;
  const auto keyOf = [](const TriangleInfo& t) { return (GroupKey(t.color.color()) << 8) | t.alpha; };
  std::unordered_map<GroupKey, OdUInt32> groupOf;
  std::vector<GroupKey> keys;
  std::vector<OdUInt32> group(n), sizes;
  GroupKey last = 0;
  OdUInt32 lastGroup = kOdPrcNoIndex;
  for (OdUInt32 i = 0; i < n; ++i)
  {
    const GroupKey key = keyOf(*list[i]);
    if (lastGroup == kOdPrcNoIndex || key != last)
    {
      const auto it = groupOf.emplace(key, OdUInt32(keys.size())).first;
      if (it->second == keys.size())
      {
        keys.push_back(key);
        sizes.push_back(0);
      }
      last = key;
      lastGroup = it->second;
    }
    group[i] = lastGroup;
    ++sizes[lastGroup];
  }
  std::vector<OdUInt32> byKey(keys.size());
  for (OdUInt32 g = 0; g < byKey.size(); ++g)
    byKey[g] = g;
  std::sort(byKey.begin(), byKey.end(), [&keys](OdUInt32 a, OdUInt32 b) { return keys[a] < keys[b]; });
  std::vector<OdUInt32> firstOf(keys.size());
  OdUInt32 at = 0;
  for (OdUInt32 g : byKey)
  {
    firstOf[g] = at;
    at += sizes[g];
  }
  std::vector<const TriangleInfo*> order(n);
  for (OdUInt32 i = 0; i < n; ++i)
    order[firstOf[group[i]]++] = list[i].get();

  // Each corner's point and normal merged with the equal ones (the very same
  // doubles) as they come, first seen first; six indices a triangle.
  OdPrcDoubleArray& points = pTess->coordinates();
  OdPrcDoubleArray& normals = pTess->normalCoordinate();
  OdUInt32Array& indices = pTess->triangulatedIndex();
  if (n)
  {
    points.reserve(9 * n);
    normals.reserve(9 * n);
    indices.reserve(6 * n);
    if (!points.lengthenUnwritten(9 * n) || !normals.lengthenUnwritten(9 * n) || !indices.lengthenUnwritten(6 * n))
      throw OdError(eOutOfMemory);
  }
  // Points are mostly new until a mesh closes up; normals repeat.
  TripleSet pointSet(points.asArrayPtr(), 3 * size_t(n)), normalSet(normals.asArrayPtr(), 64);
  OdUInt32* index = indices.asArrayPtr();
  // A few triangles at a time: every slot they need fetched, then looked up in order.
  const OdUInt32 kBatch = 16;
  TripleSet::Probe pointProbes[3 * kBatch], normalProbes[3 * kBatch];
  for (OdUInt32 first = 0; first < n; first += kBatch)
  {
    const OdUInt32 count = std::min(kBatch, n - first);
    for (OdUInt32 b = 0; b < count; ++b)
    {
      const TriangleInfo& t = *order[first + b];
      for (int i = 0; i < 3; ++i)
      {
        const double p[3] = {t.vertices[i][0], t.vertices[i][1], t.vertices[i][2]};
        // Normals in single precision. Through a volatile: GCC 12's vectoriser
        // drops the rounding to float and back when the three go together.
        double v[3];
        for (int k = 0; k < 3; ++k)
        {
          volatile float single = float(t.normals[i][k]);
          v[k] = single;
        }
        pointSet.probe(p, pointProbes[3 * b + OdUInt32(i)]);
        normalSet.probe(v, normalProbes[3 * b + OdUInt32(i)]);
      }
    }
    for (OdUInt32 c = 0; c < 3 * count; ++c)
    {
      *index++ = normalSet.offsetOf(normalProbes[c]);
      *index++ = pointSet.offsetOf(pointProbes[c]);
    }
  }
  points.resize(3 * pointSet.count());
  normals.resize(3 * normalSet.count());
  points.setPhysicalLength(points.size());
  normals.setPhysicalLength(normals.size());

  pTess->faceTessellation().reserve(OdUInt32(keys.size()));
  OdUInt32 start = 0;
  for (OdUInt32 g : byKey)
  {
    pTess->faceTessellation().push_back(OdPrcTessFace());
    OdPrcTessFace& face = pTess->faceTessellation().last();
    face.setStartTriangulated(start);
    face.setBehaviour(1);
    face.sizesTriangulated().push_back(sizes[g]);
    face.setUsedEntitiesFlag(2);
    DrawingColorNode node;
    node.drawingColor = OdUInt32(keys[g] >> 8);
    node.drawingTransparency = OdCmTransparency(OdUInt8(keys[g] & 0xFF)).serializeOut();
    const OdPrcObjectId lineStyle = context.getLineStyleID(node, &structure, true);
    if (!lineStyle.isNull())
      face.lineAttributes().push_back(lineStyle);
    start += 6 * sizes[g];
  }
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
