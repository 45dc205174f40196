#include "OdGsModelImpl.h"

#include "OdGsDatabaseLink.h"
#include "OdGsParallel.h"
#include "OdRxClass.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace
{
// The grid cell of a coordinate, clamped to the grid; clamped before it
// becomes an int, so that boxes far beyond the grid (a full scan, huge or
// far coordinates, NaN) give a cell at the border and never overflow.
int cellOf(double v, double origin, double cell, int count)
{
  const double c = std::floor((v - origin) / cell);
  if (!(c > 0.0))
    return 0;
  return c >= double(count - 1) ? count - 1 : int(c);
}

// A node sits in the lowest grid where it covers at most this many cells a side.
const int kCellsPerSide = 2;
// The finest grid has at most this many cells a side.
const int kMaxCellsPerAxis = 4096;
// Levels of one build at most (a node's level is kept in a byte).
const size_t kMaxLevels = 64;
static_assert(kMaxCellsPerAxis <= 65536 && kMaxLevels <= 127, "a node's cells and level fit the build's arrays");
}

// Spatial index ----------------------------------------------------------------------

void OdGsSpatialIndex::clear()
{
  m_levels.clear();
  m_unbounded.clear();
  m_built = m_pending = 0;
}

void OdGsSpatialIndex::cells(const Level& level, double x0, double y0, double x1, double y1, int range[4]) const
{
  range[0] = cellOf(x0, m_x0, level.cell, level.nx);
  range[1] = cellOf(y0, m_y0, level.cell, level.ny);
  range[2] = cellOf(x1, m_x0, level.cell, level.nx);
  range[3] = cellOf(y1, m_y0, level.cell, level.ny);
}

int OdGsSpatialIndex::levelOf(const OdGeExtents3d& e, int range[4]) const
{
  for (size_t l = 0; l < m_levels.size(); ++l)
  {
    cells(m_levels[l], e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y, range);
    if (range[2] - range[0] < kCellsPerSide && range[3] - range[1] < kCellsPerSide)
      return int(l);
  }
  return int(m_levels.size()) - 1;  // not reached: the top grid has at most two cells a side
}

void OdGsSpatialIndex::build(const std::vector<OdGsNode*>& nodes, const ParallelFor& parallelFor)
{
  clear();
  const size_t n = nodes.size();
  // The node reads (boxes, storage indexes) in parts; what follows reads arrays only.
  const size_t kParallelNodes = 65536;
  auto inParts = [&](const std::function<void(size_t, size_t)>& work) {
    if (parallelFor && n >= kParallelNodes)
      parallelFor(n, work);
    else
      work(0, n);
  };
  // Minimum and maximum do not depend on the order the parts are joined in.
  OdGeExtents3d all;
  size_t bounded = 0;
  std::mutex joining;
  inParts([&](size_t begin, size_t end) {
    OdGeExtents3d part;
    size_t count = 0;
    for (size_t i = begin; i < end; ++i)
    {
      const OdGsNode* pNode = nodes[i];
      if (!pNode->isUnbounded() && pNode->extents().isValidExtents())
      {
        part.addExt(pNode->extents());
        ++count;
      }
    }
    std::lock_guard<std::mutex> lock(joining);
    if (count)
      all.addExt(part);
    bounded += count;
  });
  double w = 1.0, h = 1.0, cell = 1.0;
  if (bounded)
  {
    m_x0 = all.minPoint().x;
    m_y0 = all.minPoint().y;
    w = std::max(all.maxPoint().x - all.minPoint().x, 1e-9);
    h = std::max(all.maxPoint().y - all.minPoint().y, 1e-9);
    if (!std::isfinite(w) || !std::isfinite(h))
      w = h = std::numeric_limits<double>::max() / 8.0;
    const double target = std::max(1.0, double(bounded) / 2.0);
    cell = std::max(std::sqrt(w) * std::sqrt(h / target), std::max(w, h) / kMaxCellsPerAxis);
  }
  else
    m_x0 = m_y0 = 0.0;
  // Grids up to one of at most two cells a side.
  for (;;)
  {
    Level level;
    level.cell = cell;
    level.nx = std::max(1, std::min(kMaxCellsPerAxis, int(std::ceil(w / cell)) + 1));
    level.ny = std::max(1, std::min(kMaxCellsPerAxis, int(std::ceil(h / cell)) + 1));
    const bool top = level.nx <= kCellsPerSide && level.ny <= kCellsPerSide;
    m_levels.push_back(std::move(level));
    if (top || m_levels.size() >= kMaxLevels)
      break;
    cell *= 2.0;
  }
  // Each node's level, cell range and storage index (-1: unbounded), then
  // count and fill in node order.
  // Kept small (a grid is at most 4,096 cells a side, and 64 levels deep):
  // a large drawing writes these for every node and reads them twice.
  std::vector<OdInt8> levelOfNode(n, -1);
  std::vector<OdUInt16> ranges(n * 4);
  std::vector<OdUInt32> poolIndex(n);
  inParts([&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
    {
      const OdGsNode* pNode = nodes[i];
      poolIndex[i] = pNode->m_poolIndex;
      if (!pNode->isUnbounded() && pNode->extents().isValidExtents())
      {
        int r[4];
        levelOfNode[i] = OdInt8(levelOf(pNode->extents(), r));
        std::copy(r, r + 4, &ranges[i * 4]);
      }
    }
  });
  for (Level& level : m_levels)
    level.start.assign(size_t(level.nx) * level.ny + 1, 0);
  for (size_t i = 0; i < n; ++i)
  {
    if (levelOfNode[i] < 0)
    {
      m_unbounded.push_back(nodes[i]);
      continue;
    }
    const OdUInt16* r = &ranges[i * 4];
    Level& level = m_levels[size_t(levelOfNode[i])];
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x)
        ++level.start[size_t(y) * level.nx + x + 1];
  }
  for (Level& level : m_levels)
  {
    for (size_t c = 1; c < level.start.size(); ++c)
      level.start[c] += level.start[c - 1];
    level.items.resize(level.start.back());
  }
  std::vector<std::vector<OdUInt32>> fill(m_levels.size());
  for (size_t l = 0; l < m_levels.size(); ++l)
    fill[l].assign(m_levels[l].start.begin(), m_levels[l].start.end() - 1);
  for (size_t i = 0; i < n; ++i)
  {
    if (levelOfNode[i] < 0)
      continue;
    const OdUInt16* r = &ranges[i * 4];
    Level& level = m_levels[size_t(levelOfNode[i])];
    std::vector<OdUInt32>& at = fill[size_t(levelOfNode[i])];
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x)
        level.items[at[size_t(y) * level.nx + x]++] = poolIndex[i];
  }
  m_built = n;
}

void OdGsSpatialIndex::insert(OdGsNode* pNode)
{
  ++m_pending;
  if (pNode->isUnbounded() || !pNode->extents().isValidExtents() || m_levels.empty())
  {
    m_unbounded.push_back(pNode);
    return;
  }
  int r[4];
  Level& level = m_levels[size_t(levelOf(pNode->extents(), r))];
  for (int y = r[1]; y <= r[3]; ++y)
    for (int x = r[0]; x <= r[2]; ++x)
      level.overlay[OdUInt64(y) * OdUInt64(level.nx) + OdUInt64(x)].push_back(pNode);
}

void OdGsSpatialIndex::query(double xMin, double yMin, double xMax, double yMax, OdUInt32 stamp,
                             std::vector<OdGsNode*>& result, OdUInt64& tested) const
{
  auto overlaps = [&](const OdGsNode* p) { return p->boxMeets(xMin, yMin, xMax, yMax); };
  // Entries of nodes dropped or recorded again since they were entered are
  // passed over: the node says where it is now.
  auto take = [&](OdGsNode* pNode) {
    ++tested;
    if (pNode->m_stamp == stamp || !pNode->m_indexed)
      return;
    pNode->m_stamp = stamp;
    if (overlaps(pNode))
      result.push_back(pNode);
  };
  if (xMin <= xMax && yMin <= yMax)
    for (const Level& level : m_levels)
    {
      int r[4];
      // A node is entered in every cell its box covers.
      cells(level, xMin, yMin, xMax, yMax, r);
      for (int y = r[1]; y <= r[3]; ++y)
      {
        const size_t row = size_t(y) * level.nx;
        for (OdUInt32 k = level.start[row + r[0]]; k < level.start[row + r[2] + 1]; ++k)
          take(node(level.items[k]));
      }
      if (!level.overlay.empty())
        for (int y = r[1]; y <= r[3]; ++y)
          for (int x = r[0]; x <= r[2]; ++x)
          {
            auto it = level.overlay.find(OdUInt64(y) * OdUInt64(level.nx) + OdUInt64(x));
            if (it != level.overlay.end())
              for (OdGsNode* pNode : it->second)
                take(pNode);
          }
    }
  for (OdGsNode* pNode : m_unbounded)
  {
    ++tested;
    if (pNode->m_stamp == stamp || !pNode->m_indexed)
      continue;
    pNode->m_stamp = stamp;
    if (pNode->isUnbounded() || overlaps(pNode))
      result.push_back(pNode);
  }
}

// Face index -------------------------------------------------------------------------

OdGsFaceIndex::OdGsFaceIndex(const OdGiRecordedMesh& mesh)
{
  const OdGePoint3d* v = mesh.vertices.getPtr();
  const OdInt32 nv = OdInt32(mesh.vertices.size());
  // Each face's outline, as a list of vertex indices (meshes: four).
  std::vector<OdUInt32> starts;
  if (!mesh.isMesh())
  {
    const OdInt32Array& fl = mesh.faceList;
    for (unsigned i = 0; i < fl.size(); i += std::abs(fl[i]) + 1)
      if (fl[i] > 0)
        starts.push_back(i);
    m_faceCount = OdUInt32(starts.size());
  }
  else
    m_faceCount = OdUInt32((mesh.rows - 1) * (mesh.columns - 1));
  build(v, nv, [&](OdUInt32 f, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = std::numeric_limits<double>::max();
    x1 = y1 = -x0;
    auto add = [&](OdInt32 k) {
      if (k < 0 || k >= nv)
        return;
      x0 = std::min(x0, v[k].x);
      y0 = std::min(y0, v[k].y);
      x1 = std::max(x1, v[k].x);
      y1 = std::max(y1, v[k].y);
    };
    if (mesh.isMesh())
    {
      const OdInt32 row = OdInt32(f) / (mesh.columns - 1), col = OdInt32(f) % (mesh.columns - 1);
      const OdInt32 a = row * mesh.columns + col;
      add(a);
      add(a + 1);
      add(a + mesh.columns);
      add(a + mesh.columns + 1);
    }
    else
    {
      const OdInt32* fl = mesh.faceList.getPtr() + starts[f];
      for (OdInt32 k = 1; k <= fl[0]; ++k)
        add(fl[k]);
    }
  });
  m_starts.swap(starts);
}

OdGsFaceIndex::OdGsFaceIndex(const OdGePoint3d* points, OdUInt32 count)
{
  m_faceCount = count > 1 ? count - 1 : 0;
  build(points, OdInt32(count), [&](OdUInt32 i, double& x0, double& y0, double& x1, double& y1) {
    x0 = std::min(points[i].x, points[i + 1].x);
    y0 = std::min(points[i].y, points[i + 1].y);
    x1 = std::max(points[i].x, points[i + 1].x);
    y1 = std::max(points[i].y, points[i + 1].y);
  });
}

void OdGsFaceIndex::build(const OdGePoint3d* v, OdInt32 nv,
                          const std::function<void(OdUInt32, double&, double&, double&, double&)>& boxOf)
{
  OdGeExtents3d all;
  for (OdInt32 k = 0; k < nv; ++k)
    all.addPoint(v[k]);
  if (all.isValidExtents())
  {
    m_x0 = all.minPoint().x;
    m_y0 = all.minPoint().y;
    const double w = std::max(all.maxPoint().x - m_x0, 1e-9), h = std::max(all.maxPoint().y - m_y0, 1e-9);
    m_cell = std::max(std::sqrt(w) * std::sqrt(h / std::max(1.0, double(m_faceCount) / 2.0)),
                      std::max(w, h) / kMaxCellsPerAxis);
    m_nx = std::max(1, std::min(kMaxCellsPerAxis, int(std::ceil(w / m_cell)) + 1));
    m_ny = std::max(1, std::min(kMaxCellsPerAxis, int(std::ceil(h / m_cell)) + 1));
  }
  // Count, then fill.
  m_cellStart.assign(size_t(m_nx) * m_ny + 1, 0);
  std::vector<int> ranges(size_t(m_faceCount) * 4);
  for (OdUInt32 f = 0; f < m_faceCount; ++f)
  {
    double x0, y0, x1, y1;
    boxOf(f, x0, y0, x1, y1);
    int* r = &ranges[size_t(f) * 4];
    r[0] = cellOf(x0, m_x0, m_cell, m_nx);
    r[1] = cellOf(y0, m_y0, m_cell, m_ny);
    r[2] = cellOf(x1, m_x0, m_cell, m_nx);
    r[3] = cellOf(y1, m_y0, m_cell, m_ny);
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x)
        ++m_cellStart[size_t(y) * m_nx + x + 1];
  }
  for (size_t c = 1; c < m_cellStart.size(); ++c)
    m_cellStart[c] += m_cellStart[c - 1];
  m_items.resize(m_cellStart.back());
  std::vector<OdUInt32> at(m_cellStart.begin(), m_cellStart.end() - 1);
  for (OdUInt32 f = 0; f < m_faceCount; ++f)
  {
    const int* r = &ranges[size_t(f) * 4];
    for (int y = r[1]; y <= r[3]; ++y)
      for (int x = r[0]; x <= r[2]; ++x)
        m_items[at[size_t(y) * m_nx + x]++] = f;
  }
}

void OdGsFaceIndex::query(double xMin, double yMin, double xMax, double yMax, std::vector<OdUInt32>& faces) const
{
  faces.clear();
  if (!(xMin <= xMax && yMin <= yMax))
    return;
  const int x0 = cellOf(xMin, m_x0, m_cell, m_nx), x1 = cellOf(xMax, m_x0, m_cell, m_nx);
  const int y0 = cellOf(yMin, m_y0, m_cell, m_ny), y1 = cellOf(yMax, m_y0, m_cell, m_ny);
  for (int y = y0; y <= y1; ++y)
  {
    const size_t row = size_t(y) * m_nx;
    faces.insert(faces.end(), m_items.begin() + m_cellStart[row + x0], m_items.begin() + m_cellStart[row + x1 + 1]);
  }
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
}
