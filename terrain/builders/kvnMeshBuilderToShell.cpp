#include "kvnMeshBuilderToShell.h"

#include "kvnDbPolyMesh.h"
#include "kvnTextureSpace.h"

#include "OdGeTol.h"
#include "OdGeVector3d.h"

#include <Standard_Failure.hxx>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

struct DisjointSets
{
  std::vector<OdInt32> parent;
  explicit DisjointSets(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  OdInt32 find(OdInt32 i)
  {
    while (parent[size_t(i)] != i)
    {
      parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
      i = parent[size_t(i)];
    }
    return i;
  }
  void join(OdInt32 a, OdInt32 b)
  {
    a = find(a);
    b = find(b);
    if (a != b)
      parent[size_t(std::max(a, b))] = std::min(a, b);
  }
};

} // namespace

void mergeCoincidentVertices(OdGePoint3dArray& points, OdArray<OdGePoint3d>& uvs, double tolerance)
{
  const size_t n = points.size();
  if (n < 2)
    return;
  const OdGeTol tol(tolerance);
  const OdGePoint3d* p = points.getPtr();
  // Points are ordered by their cell along x, a cell being the tolerance wide:
  // two points within the tolerance lie at most two cells apart. Points beyond
  // the cells' range (and all of them when the tolerance is not positive) are
  // swept along x itself; those at the edge of the range take both sweeps.
  struct Key
  {
    std::int64_t cell;
    OdInt32 index;
  };
  constexpr double kRange = 4e18;
  const bool useCells = tolerance > 0.0;
  const double scale = useCells ? 1.0 / tolerance : 0.0;
  std::vector<Key> keys;
  keys.reserve(n);
  std::vector<OdInt32> plain;
  std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
  for (size_t i = 0; i < n; ++i)
  {
    const double x = p[i].x;
    if (std::isnan(x) || std::isnan(p[i].y) || std::isnan(p[i].z))
      continue;  // equal to no point
    const double c = std::floor(x * scale);
    if (useCells && c >= -kRange && c <= kRange)
    {
      keys.push_back(Key{std::int64_t(c), OdInt32(i)});
      lo = std::min(lo, std::int64_t(c));
      hi = std::max(hi, std::int64_t(c));
      if (std::fabs(c) < kRange - 2.0)
        continue;
    }
    plain.push_back(OdInt32(i));
  }
  // Least significant digit first over the cells counted from the lowest:
  // each pass keeps the order of equal digits, so equal cells stay in index
  // order.
  if (!keys.empty())
  {
    for (Key& k : keys)
      k.cell -= lo;
    const std::uint64_t span = std::uint64_t(hi - lo);
    constexpr int kBits = 12;
    constexpr std::uint64_t kMask = (std::uint64_t(1) << kBits) - 1;
    std::vector<Key> spare(keys.size());
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += kBits)
    {
      size_t counts[(1 << kBits) + 1] = {};
      for (const Key& k : keys)
        ++counts[((std::uint64_t(k.cell) >> shift) & kMask) + 1];
      for (int d = 0; d < (1 << kBits); ++d)
        counts[d + 1] += counts[d];
      for (const Key& k : keys)
        spare[counts[(std::uint64_t(k.cell) >> shift) & kMask]++] = k;
      keys.swap(spare);
    }
  }
  std::sort(plain.begin(), plain.end(), [p](OdInt32 a, OdInt32 b) { return p[a].x < p[b].x || (p[a].x == p[b].x && a < b); });

  // Points only ever take the position of another point of their cluster, so
  // clusters of points within the tolerance are apart from one another.
  DisjointSets sets(n);
  std::vector<char> paired(n, 0);
  bool anyPair = false;
  auto meet = [&](OdInt32 i, OdInt32 j) {
    if (p[i].isEqualTo(p[j], tol))
    {
      sets.join(i, j);
      paired[size_t(i)] = paired[size_t(j)] = 1;
      anyPair = true;
    }
  };
  // Points of one cell form a run; a run of more than one point (a column of a
  // grid) is ordered by y, so that each point meets only those near it in y,
  // in its own run and in the runs of the next two cells.
  const double reach = tolerance * (1.0 + 1e-9);
  auto yOf = [p](const Key& k) { return p[k.index].y; };
  std::vector<size_t> runs;
  for (size_t k = 0; k < keys.size();)
  {
    size_t e = k + 1;
    while (e < keys.size() && keys[e].cell == keys[k].cell)
      ++e;
    if (e - k > 1)
      std::sort(keys.begin() + std::ptrdiff_t(k), keys.begin() + std::ptrdiff_t(e),
                [&](const Key& a, const Key& b) { return yOf(a) < yOf(b); });
    runs.push_back(k);
    k = e;
  }
  runs.push_back(keys.size());
  for (size_t r = 0; r + 1 < runs.size(); ++r)
  {
    const size_t b = runs[r], e = runs[r + 1];
    const std::int64_t c = keys[b].cell;
    const bool nearRuns = e < keys.size() && keys[e].cell - c <= 2;
    if (e - b == 1 && !nearRuns)
      continue;
    for (size_t k = b; k < e; ++k)
    {
      const double y = yOf(keys[k]);
      for (size_t m = k + 1; m < e && yOf(keys[m]) - y <= reach; ++m)
        meet(keys[k].index, keys[m].index);
      for (size_t s = r + 1; s + 1 < runs.size() && keys[runs[s]].cell - c <= 2; ++s)
      {
        auto m = std::lower_bound(keys.begin() + std::ptrdiff_t(runs[s]), keys.begin() + std::ptrdiff_t(runs[s + 1]),
                                  y - reach, [&](const Key& a, double v) { return yOf(a) < v; });
        for (; m != keys.begin() + std::ptrdiff_t(runs[s + 1]) && yOf(*m) <= y + reach; ++m)
          meet(keys[k].index, m->index);
      }
    }
  }
  for (size_t k = 0; k < plain.size(); ++k)
    for (size_t m = k + 1; m < plain.size() && p[plain[m]].x - p[plain[k]].x <= tolerance; ++m)
      meet(plain[k], plain[m]);
  if (!anyPair)
    return;

  std::vector<std::pair<OdInt32, OdInt32>> members;  // (cluster, vertex)
  for (OdInt32 i = 0; i < OdInt32(n); ++i)
    if (paired[size_t(i)])
      members.emplace_back(sets.find(i), i);
  std::sort(members.begin(), members.end());
  OdGePoint3d* pts = points.asArrayPtr();
  OdGePoint3d* tex = uvs.size() == n ? uvs.asArrayPtr() : nullptr;
  for (size_t begin = 0; begin < members.size();)
  {
    size_t end = begin + 1;
    while (end < members.size() && members[end].first == members[begin].first)
      ++end;
    // The pairwise rule inside the cluster, vertices in index order.
    for (size_t a = begin; a < end; ++a)
      for (size_t b = begin; b < end; ++b)
      {
        const OdInt32 i = members[a].second, j = members[b].second;
        if (i != j && pts[i].isEqualTo(pts[j], tol))
        {
          pts[j] = pts[i];
          if (tex)
            tex[j] = tex[i];
        }
      }
    begin = end;
  }
}

bool meshBuilderToShellData(TMeshBuilder* builder, const std::shared_ptr<kvnTextureSpace>& space,
                            const TConstraintEdgeManager* edges, TShellData& data)
{
  // The arrays keep their storage when a caller hands the same record again.
  data.points.resize(0);
  data.uvs.resize(0);
  data.faces.resize(0);
  data.hardEdges.clear();
  data.faceCount = 0;
  if (!builder || builder->triangleCount() == 0)
    return false;
  builder->compact();

  const T_SINT32 nv = builder->vertexCount();
  data.points.resize(unsigned(nv));
  data.uvs.resize(unsigned(nv));
  OdGePoint3d* pts = data.points.asArrayPtr();
  OdGePoint3d* tex = data.uvs.asArrayPtr();
  const kvnFaceObject noFace;
  for (T_SINT32 i = 1; i <= nv; ++i)
  {
    const TMeshVertex& v = builder->vertex(i);
    pts[i - 1].set(v.x, v.y, v.z);
    if (space)
    {
      gp_Pnt2d uv(0.0, 0.0);
      try
      {
        space->getUVTexture(noFace, gp_Pnt(v.x, v.y, v.z), uv);
      }
      catch (const Standard_Failure&)
      {
        uv.SetCoord(0.0, 0.0);
      }
      tex[i - 1].set(uv.X(), uv.Y(), 0.0);
    }
    else
      tex[i - 1].set(v.u, -v.v, v.w);
  }

  const T_SINT32 nt = builder->triangleCount();
  data.faces.resize(unsigned(nt) * 4);
  OdInt32* out = data.faces.asArrayPtr();
  constexpr T_SINT32 kAhead = 16;
  for (T_SINT32 t = 1; t <= nt; ++t)
  {
    if (t + kAhead <= nt)
    {
      // The corners are scattered over the points: ask for them early.
      const TMeshTriangle& next = builder->triangle(t + kAhead);
      if (next.a >= 1 && next.a <= nv && next.b >= 1 && next.b <= nv && next.c >= 1 && next.c <= nv)
      {
        __builtin_prefetch(pts + (next.a - 1));
        __builtin_prefetch(pts + (next.b - 1));
        __builtin_prefetch(pts + (next.c - 1));
      }
    }
    const TMeshTriangle& tri = builder->triangle(t);
    if (!tri.visible)
      continue;
    const OdGePoint3d& a = pts[tri.a - 1];
    const OdGePoint3d& b = pts[tri.b - 1];
    const OdGePoint3d& c = pts[tri.c - 1];
    // The height of (c - a) x (b - a): negative when a, b, c turn counter-clockwise.
    const double nz = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
    *out++ = 3;
    *out++ = tri.a - 1;
    *out++ = (nz < 0.0 ? tri.b : tri.c) - 1;
    *out++ = (nz < 0.0 ? tri.c : tri.b) - 1;
    ++data.faceCount;
  }
  data.faces.resize(unsigned(data.faceCount) * 4);

  // The stored vertex indices are stale after compaction and rebuilds: each
  // end is found again by its position on the final builder.
  if (edges)
    for (T_SINT32 e = 0; e < edges->count(); ++e)
    {
      const TConstraintEdge& edge = edges->at(e);
      if (!edge.active || edge.carried || edge.indexA <= 0 || edge.indexB <= 0)
        continue;
      const T_SINT32 a = builder->findVertex(edge.a.x, edge.a.y);
      const T_SINT32 b = builder->findVertex(edge.b.x, edge.b.y);
      if (a > 0 && b > 0 && a != b)
        data.hardEdges.emplace_back(a - 1, b - 1);
    }

  mergeCoincidentVertices(data.points, data.uvs, 1e-4);
  return true;
}

OdInt64 meshBuilderToShell(OdInt64 startMarker, TMeshBuilder* builder, const OdSmartPtr<kvnDbPolyMesh>& mesh,
                           double creaseAngle, const OdString& materialName,
                           const std::shared_ptr<kvnTextureSpace>& space, const TConstraintEdgeManager* edges)
{
  (void)materialName;
  if (mesh.isNull())
    return 0;
  TShellData data;
  if (!meshBuilderToShellData(builder, space, edges, data))
    return 0;
  // The mesh build takes no forced hard edges yet; its creasing angle decides them.
  mesh->buildV3(data.points, data.faces, creaseAngle, &data.uvs);
  mesh->setIsSolid(false);
  mesh->setupVisualization(startMarker, false, true, true);
  const OdInt64 faces = OdInt64(mesh->getFaces().size());
  if (faces == 0)
    return startMarker;
  return (startMarker < 2 ? 0 : startMarker - 1) + faces;
}
