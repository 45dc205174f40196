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
#include <memory>
#include <numeric>
#include <utility>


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

namespace {

// The least and greatest x of a set of points, and whether any coordinate is NaN.
struct XRange
{
  double minX = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  bool nan = false;
  void add(double x, double y, double z)
  {
    nan |= (x != x) | (y != y) | (z != z);
    minX = x < minX ? x : minX;
    maxX = x > maxX ? x : maxX;
  }
};

// The points in cells as keys (the cell counted from the lowest above the
// point's index) ordered by cell, equal cells in index order; and the points
// swept along x itself, ordered by x.
struct CellKeys
{
  std::unique_ptr<std::uint64_t[]> keyBuffer, spareBuffer;
  std::uint64_t* keys = nullptr;
  size_t count = 0;
  std::vector<OdInt32> plain;
};

// Least significant digit first over the cells: each pass keeps the order of
// equal digits, so equal cells stay in index order. The counts of every digit
// come from one reading of the keys.
void sortByCell(CellKeys& cells, std::uint64_t span)
{
  std::uint64_t*& keys = cells.keys;
  const size_t keyCount = cells.count;
  constexpr int kBits = 12;
  constexpr int kDigits = (32 + kBits - 1) / kBits;
  constexpr std::uint64_t kMask = (std::uint64_t(1) << kBits) - 1;
  int digits = 0;
  while (digits < kDigits && (span >> (digits * kBits)) != 0)
    ++digits;
  std::vector<size_t> counts(size_t(digits) << kBits, 0);
  for (size_t k = 0; k < keyCount; ++k)
    for (int d = 0; d < digits; ++d)
      ++counts[(size_t(d) << kBits) + ((keys[k] >> (32 + d * kBits)) & kMask)];
  std::uint64_t* spare = cells.spareBuffer.get();
  for (int d = 0; d < digits; ++d)
  {
    size_t* at = counts.data() + (size_t(d) << kBits);
    size_t sum = 0;
    for (size_t v = 0; v <= kMask; ++v)
    {
      const size_t c = at[v];
      at[v] = sum;
      sum += c;
    }
    const int shift = 32 + d * kBits;
    for (size_t k = 0; k < keyCount; ++k)
      spare[at[(keys[k] >> shift) & kMask]++] = keys[k];
    std::swap(keys, spare);
  }
}

// `known`, when given, is the range of the points, found while they were written.
CellKeys cellKeys(const OdGePoint3d* p, size_t n, double tolerance, const XRange* known)
{
  CellKeys cells;
  // Points are ordered by their cell along x, a cell being at least the
  // tolerance wide: two points within the tolerance lie at most two cells
  // apart. Points beyond the cells' range (and all of them when the tolerance
  // is not positive) are swept along x itself; those at the edge of the range
  // take both sweeps.
  constexpr double kRange = 4e18;
  const bool useCells = tolerance > 0.0;
  const double scale = useCells ? 1.0 / tolerance : 0.0;
  // The point's cell; false beyond the cells' range, and for a point equal to
  // none (a NaN coordinate), whose cell is NaN.
  auto cellOf = [&](size_t i, double& c) {
    if (std::isnan(p[i].x) || std::isnan(p[i].y) || std::isnan(p[i].z))
    {
      c = std::numeric_limits<double>::quiet_NaN();
      return false;
    }
    c = std::floor(p[i].x * scale);
    return useCells && c >= -kRange && c <= kRange;
  };
  std::vector<OdInt32>& plain = cells.plain;
  std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
  size_t inCells = 0;
  // The common case in one pass over x alone: no NaN anywhere and every cell
  // well inside the range. Cells grow with x, so the lowest and highest come
  // from the least and greatest x.
  bool allInCells = useCells;
  if (allInCells)
  {
    XRange range;
    if (known)
      range = *known;
    else
      for (size_t i = 0; i < n; ++i)
        range.add(p[i].x, p[i].y, p[i].z);
    const double cLo = std::floor(range.minX * scale), cHi = std::floor(range.maxX * scale);
    allInCells = !range.nan && cLo > -(kRange - 2.0) && cHi < kRange - 2.0;
    if (allInCells)
    {
      lo = std::int64_t(cLo);
      hi = std::int64_t(cHi);
      inCells = n;
    }
  }
  if (!allInCells)
    for (size_t i = 0; i < n; ++i)
    {
      double c;
      if (cellOf(i, c))
      {
        lo = std::min(lo, std::int64_t(c));
        hi = std::max(hi, std::int64_t(c));
        ++inCells;
        if (std::fabs(c) < kRange - 2.0)
          continue;
      }
      else if (std::isnan(c))
        continue;  // equal to no point
      plain.push_back(OdInt32(i));
    }
  // A key holds the cell counted from the lowest above the point's index. A
  // span beyond 32 bits takes the coarser cell that fits, which only widens
  // the window of candidates.
  int coarse = 0;
  while (inCells && (std::uint64_t(hi - lo) >> coarse) > 0xFFFFFFFFull)
    ++coarse;
  // Two buffers of keys the radix passes write in turn; nothing in them is
  // read before it is written.
  cells.keyBuffer.reset(new std::uint64_t[inCells]);
  cells.spareBuffer.reset(new std::uint64_t[inCells]);
  std::uint64_t* keys = cells.keyBuffer.get();
  cells.keys = keys;
  cells.count = inCells;
  if (allInCells)
    for (size_t i = 0; i < n; ++i)
      keys[i] = ((std::uint64_t(std::int64_t(std::floor(p[i].x * scale)) - lo) >> coarse) << 32) | std::uint64_t(i);
  else
    for (size_t i = 0, k = 0; i < n && k < inCells; ++i)
    {
      double c;
      if (cellOf(i, c))
        keys[k++] = ((std::uint64_t(std::int64_t(c) - lo) >> coarse) << 32) | std::uint64_t(i);
    }
  if (cells.count)
    sortByCell(cells, std::uint64_t(hi - lo) >> coarse);
  std::sort(plain.begin(), plain.end(), [p](OdInt32 a, OdInt32 b) { return p[a].x < p[b].x || (p[a].x == p[b].x && a < b); });
  return cells;
}

// Points only ever take the position of another point of their cluster, so
// clusters of points within the tolerance are apart from one another. The
// sets are made when the first pair is met.
struct Clusters
{
  const OdGePoint3d* p;
  size_t n;
  const OdGeTol& tol;
  std::unique_ptr<DisjointSets> sets;
  std::vector<char> paired;

  void meet(OdInt32 i, OdInt32 j)
  {
    if (p[i].isEqualTo(p[j], tol))
    {
      if (!sets)
      {
        sets.reset(new DisjointSets(n));
        paired.assign(n, 0);
      }
      sets->join(i, j);
      paired[size_t(i)] = paired[size_t(j)] = 1;
    }
  }
};

// Points of one cell form a run; a run of more than one point (a column of a
// grid) is ordered by y, so that each point meets only those near it in y,
// in its own run and in the runs of the next cells.
void meetInCells(Clusters& clusters, std::uint64_t* keys, size_t keyCount, double tolerance)
{
  const OdGePoint3d* p = clusters.p;
  auto cellAt = [&](size_t k) { return keys[k] >> 32; };
  auto indexAt = [&](size_t k) { return OdInt32(keys[k] & 0xFFFFFFFFu); };
  const double reach = tolerance * (1.0 + 1e-9);
  auto yOf = [p](std::uint64_t key) { return p[key & 0xFFFFFFFFu].y; };
  auto yAt = [&](size_t k) { return yOf(keys[k]); };
  auto byY = [&](std::uint64_t a, std::uint64_t b) { return yOf(a) < yOf(b); };
  auto runEnd = [&](size_t k) {
    size_t e = k + 1;
    while (e < keyCount && cellAt(e) == cellAt(k))
      ++e;
    return e;
  };
  // The y of a point is read only where its key and the next lie within two
  // cells; those reads are scattered over the points, so the points of such
  // pairs a few keys ahead are asked for early. A prefetch never faults.
  constexpr size_t kAhead = 16;
  auto prefetchPairAhead = [&](size_t k, std::uint64_t cells) {
    const size_t q = k + kAhead;
    if (q + 1 < keyCount && cellAt(q + 1) - cellAt(q) <= cells)
    {
      __builtin_prefetch(&p[indexAt(q)].y);
      __builtin_prefetch(&p[indexAt(q + 1)].y);
    }
  };
  for (size_t k = 0; k < keyCount;)
  {
    prefetchPairAhead(k, 0);
    const size_t e = runEnd(k);
    if (e - k > 1)
      std::sort(keys + std::ptrdiff_t(k), keys + std::ptrdiff_t(e), byY);
    k = e;
  }
  for (size_t b = 0; b < keyCount;)
  {
    prefetchPairAhead(b, 2);
    const size_t e = runEnd(b);
    const std::uint64_t c = cellAt(b);
    if (e - b > 1 || (e < keyCount && cellAt(e) - c <= 2))
      for (size_t k = b; k < e; ++k)
      {
        const double y = yAt(k);
        for (size_t m = k + 1; m < e && yAt(m) - y <= reach; ++m)
          clusters.meet(indexAt(k), indexAt(m));
        for (size_t sb = e; sb < keyCount && cellAt(sb) - c <= 2;)
        {
          const size_t se = runEnd(sb);
          size_t m = size_t(std::partition_point(keys + std::ptrdiff_t(sb), keys + std::ptrdiff_t(se),
                                                 [&](std::uint64_t v) { return yOf(v) < y - reach; }) -
                            keys);
          for (; m < se && yAt(m) <= y + reach; ++m)
            clusters.meet(indexAt(k), indexAt(m));
          sb = se;
        }
      }
    b = e;
  }
}

// Each cluster's points (and texture points) moved by the pairwise rule.
void snapClusters(const Clusters& clusters, OdGePoint3dArray& points, OdArray<OdGePoint3d>& uvs)
{
  const size_t n = clusters.n;
  const OdGeTol& tol = clusters.tol;
  std::vector<std::pair<OdInt32, OdInt32>> members;  // (cluster, vertex)
  for (OdInt32 i = 0; i < OdInt32(n); ++i)
    if (clusters.paired[size_t(i)])
      members.emplace_back(clusters.sets->find(i), i);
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

// `known`, when given, is the range of the points, found while they were written.
void mergeVertices(OdGePoint3dArray& points, OdArray<OdGePoint3d>& uvs, double tolerance, const XRange* known)
{
  const size_t n = points.size();
  if (n < 2)
    return;
  const OdGeTol tol(tolerance);
  const OdGePoint3d* p = points.getPtr();
  CellKeys cells = cellKeys(p, n, tolerance, known);
  Clusters clusters{p, n, tol, nullptr, {}};
  meetInCells(clusters, cells.keys, cells.count, tolerance);
  const std::vector<OdInt32>& plain = cells.plain;
  for (size_t k = 0; k < plain.size(); ++k)
    for (size_t m = k + 1; m < plain.size() && p[plain[m]].x - p[plain[k]].x <= tolerance; ++m)
      clusters.meet(plain[k], plain[m]);
  if (!clusters.sets)
    return;
  snapClusters(clusters, points, uvs);
}

} // namespace

void mergeCoincidentVertices(OdGePoint3dArray& points, OdArray<OdGePoint3d>& uvs, double tolerance)
{
  mergeVertices(points, uvs, tolerance, nullptr);
}

bool meshBuilderToShellData(TMeshBuilder* builder, const std::shared_ptr<kvnTextureSpace>& space,
                            const TConstraintEdgeManager* edges, TShellData& data)
{
  data.hardEdges.clear();
  data.faceCount = 0;
  if (!builder || builder->triangleCount() == 0)
  {
    data.points.resize(0);
    data.uvs.resize(0);
    data.faces.resize(0);
    return false;
  }
  // The arrays keep their storage and length when a caller hands the same
  // record again: every element below the new length is written before it is
  // read, so none is cleared first.
  // Compaction changes nothing where every vertex is used: the face pass finds
  // that out, and only otherwise is made again on the compacted builder.
  XRange range;
  for (int pass = 0;; ++pass)
  {
    const T_SINT32 nv = builder->vertexCount();
    data.points.resize(unsigned(nv));
    data.uvs.resize(unsigned(nv));
    OdGePoint3d* pts = data.points.asArrayPtr();
    OdGePoint3d* tex = data.uvs.asArrayPtr();
    const kvnFaceObject noFace;
    range = XRange();
    for (T_SINT32 i = 1; i <= nv; ++i)
    {
      const TMeshVertex& v = builder->vertex(i);
      pts[i - 1].set(v.x, v.y, v.z);
      range.add(v.x, v.y, v.z);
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
    data.faceCount = 0;
    OdInt32* out = data.faces.asArrayPtr();
    std::vector<unsigned char> seen(size_t(nv) + 1, 0);
    seen[0] = 1;  // where indices outside the vertices land, never counted
    T_SINT32 used = 0;
    auto see = [&](T_SINT32 i) {
      const size_t k = i >= 1 && i <= nv ? size_t(i) : 0;
      used += seen[k] ^ 1;
      seen[k] = 1;
    };
    constexpr T_SINT32 kAhead = 16;
    for (T_SINT32 t = 1; t <= nt; ++t)
    {
      if (t + kAhead <= nt)
      {
        // The corners are scattered over the points: ask for them early.
        // A prefetch never faults, so the address needs no check.
        const TMeshTriangle& next = builder->triangle(t + kAhead);
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(pts) - sizeof(OdGePoint3d);
        __builtin_prefetch(reinterpret_cast<const void*>(base + std::uintptr_t(unsigned(next.a)) * sizeof(OdGePoint3d)));
        __builtin_prefetch(reinterpret_cast<const void*>(base + std::uintptr_t(unsigned(next.b)) * sizeof(OdGePoint3d)));
        __builtin_prefetch(reinterpret_cast<const void*>(base + std::uintptr_t(unsigned(next.c)) * sizeof(OdGePoint3d)));
      }
      const TMeshTriangle& tri = builder->triangle(t);
      see(tri.a);
      see(tri.b);
      see(tri.c);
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
    if (used == nv || pass > 0)
      break;
    builder->compact();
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

  mergeVertices(data.points, data.uvs, 1e-4, &range);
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
