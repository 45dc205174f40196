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

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsCache, OdRxObject)

bool OdGsCache::highlightTop(const OdGiPathNode& path, bool bDoIt)
{
  OdGsModel* pModel = model();
  if (!pModel)
    return false;
  pModel->highlight(path, bDoIt);
  return true;
}
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModel, OdRxObject)

namespace
{
std::atomic<OdUInt64> g_modelsDestroyed{0};
}

OdGsModel::~OdGsModel() { g_modelsDestroyed.fetch_add(1, std::memory_order_relaxed); }

OdUInt64 odgsModelsDestroyed() { return g_modelsDestroyed.load(std::memory_order_relaxed); }
ODRX_DEFINE_MEMBERS(OdGsModelImpl, OdGsModel)

namespace
{
// Recordings of all nodes, counted (see OdGsNode::generation).
std::atomic<OdUInt64> g_recordings{0};

// What the count drawables of a recording (idAt(i): the persistent id of
// drawable i, the top first) use: each nested persistent one and its owner,
// and the block of each reference among them, the top's only when it is a
// reference. Only persistent drawables are looked at: they stay resident,
// transient nested ones may be gone already. Sorted, once each, no null.
template <class IdAt>
std::vector<OdDbStub*> usesOf(const OdGsDatabaseLink& link, size_t count, const IdAt& idAt, const OdGiDrawable* pTop,
                              bool topIsReference)
{
  std::vector<OdDbStub*> uses;
  uses.reserve(3 * count);  // at most three a drawable: one allocation
  for (size_t i = 0; i < count; ++i)
  {
    OdDbStub* id = idAt(i);
    if (!id)
      continue;
    OdGiDrawablePtr pOpen;
    const OdGiDrawable* pObj = nullptr;
    if (i == 0)
      pObj = topIsReference ? pTop : nullptr;
    else
    {
      uses.push_back(id);
      uses.push_back(link.owner(id));
      pOpen = link.open(id);
      pObj = pOpen.get();
    }
    // A reference's own block, so that the first entity appended to an empty one shows.
    if (OdDbStub* block = pObj ? link.referencedBlock(pObj) : nullptr)
      uses.push_back(block);
  }
  std::sort(uses.begin(), uses.end());
  uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
  if (!uses.empty() && !uses.front())
    uses.erase(uses.begin());
  return uses;
}

// The nodes that keep(node) accepts, in order, tested in parts on the
// threads; keep may change the node it is given if no node is there twice.
template <class Keep>
std::vector<OdGsNode*> keptNodes(const std::vector<OdGsNode*>& nodes, const OdGsThreadPoolHolder& pool, int threads,
                                 const Keep& keep)
{
  const size_t kPart = 16384;
  const size_t parts = (nodes.size() + kPart - 1) / kPart;
  std::vector<OdUInt8> kept(nodes.size());
  std::vector<size_t> starts(parts + 1, 0);
  pool.run(int(parts), threads, [&](int part) {
    size_t count = 0;
    for (size_t i = size_t(part) * kPart; i < std::min(nodes.size(), size_t(part + 1) * kPart); ++i)
      count += kept[i] = keep(nodes[i]) ? 1 : 0;
    starts[size_t(part) + 1] = count;
  });
  for (size_t part = 0; part < parts; ++part)
    starts[part + 1] += starts[part];
  std::vector<OdGsNode*> result(starts[parts]);
  pool.run(int(parts), threads, [&](int part) {
    size_t at = starts[size_t(part)];
    for (size_t i = size_t(part) * kPart; i < std::min(nodes.size(), size_t(part + 1) * kPart); ++i)
      if (kept[i])
        result[at++] = nodes[i];
  });
  return result;
}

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

const void* keyOf(const OdGiDrawable* pDrawable)
{
  OdDbStub* id = OdGsModelImpl::persistentId(pDrawable);
  return id ? static_cast<const void*>(id) : static_cast<const void*>(pDrawable);
}

const void* keyOf(OdDbStub* id, const OdGiDrawable* pTransient)
{
  return id ? static_cast<const void*>(id) : static_cast<const void*>(pTransient);
}

// Spreads the granules of neighbouring chunks over a table of granules.
size_t granuleHash(std::uintptr_t granule) { return size_t((OdUInt64(granule) * 0x9E3779B97F4A7C15ull) >> 32); }

// A node sits in the lowest grid where it covers at most this many cells a side.
const int kCellsPerSide = 2;
// The finest grid has at most this many cells a side.
const int kMaxCellsPerAxis = 4096;
}

// Nodes ----------------------------------------------------------------------------

OdGsModelImpl* OdGsNode::modelImpl() const { return m_pRoot ? m_pRoot->model : nullptr; }

OdGsModel* OdGsNode::model() const { return modelImpl(); }

bool OdGsNode::highlightTop(const OdGiPathNode& path, bool bDoIt)
{
  OdGsModelImpl* pModel = modelImpl();
  if (!pModel)
    return false;
  // The model would find this node through the top object's slot, unless
  // it keeps nodes beside the slots.
  if (pModel->m_unslotted.empty())
    pModel->setNodeBit(m_poolIndex, OdGsModelImpl::kHighlightBit, bDoIt);
  else
    pModel->highlight(path, bDoIt, nullptr);
  return true;
}

bool OdGsNode::isHighlighted() const
{
  const OdGsModelImpl* pModel = modelImpl();
  return pModel && pModel->isNodeHighlighted(this);
}

const OdGiDrawable* OdGsNode::underlyingDrawable() const
{
  return m_pRoot && !m_id ? m_pRoot->transient.get() : nullptr;
}

void OdGsNode::reset(const OdGiDrawable*)
{
  if (OdGsModelImpl* pModel = modelImpl())
    if (m_live)
      pModel->markDirty(this);
}

namespace
{
// A double as a float no larger (or no smaller): never converted out of range.
float floatBelow(double v)
{
  if (!(v < double(std::numeric_limits<float>::max())))
    return v != v ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
  if (v < -double(std::numeric_limits<float>::max()))
    return -std::numeric_limits<float>::infinity();
  float f = float(v);
  if (double(f) > v)
    f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}
float floatAbove(double v) { return -floatBelow(-v); }
}

void OdGsNode::setExtents(const OdGeExtents3d& ext)
{
  m_hasBox = ext.isValidExtents();
  if (!m_hasBox)
    return;
  m_box[0] = floatBelow(ext.minPoint().x);
  m_box[1] = floatBelow(ext.minPoint().y);
  m_box[2] = floatBelow(ext.minPoint().z);
  m_box[3] = floatAbove(ext.maxPoint().x);
  m_box[4] = floatAbove(ext.maxPoint().y);
  m_box[5] = floatAbove(ext.maxPoint().z);
}

OdGeExtents3d OdGsNode::extents() const
{
  if (!m_hasBox)
    return OdGeExtents3d();
  return OdGeExtents3d(OdGePoint3d(m_box[0], m_box[1], m_box[2]), OdGePoint3d(m_box[3], m_box[4], m_box[5]));
}

OdGiRecordedGeometry OdGsNode::recording() const
{
  OdGsModelImpl* pModel = modelImpl();
  if (!pModel)
    return OdGiRecordedGeometry();
  return OdGiRecordedGeometry(&pModel->m_store, pModel->rangeOf(this), extents(), m_id, underlyingDrawable());
}

OdGiDrawablePtr OdGsNode::openDrawable() const
{
  if (!m_id)
    return OdGiDrawablePtr(underlyingDrawable());
  OdGsModelImpl* pModel = modelImpl();
  OdGiContext* pContext = pModel ? pModel->context() : nullptr;
  if (pContext)
  {
    OdGiDrawablePtr p = pContext->openDrawable(m_id);
    if (!p.isNull())
      return p;
  }
  return odgsDatabaseLink().open(m_id);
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
    if (top || m_levels.size() >= 64)
      break;
    cell *= 2.0;
  }
  // Each node's level, cell range and storage index (-1: unbounded), then
  // count and fill in node order.
  std::vector<int> levelOfNode(n, -1);
  std::vector<int> ranges(n * 4);
  std::vector<OdUInt32> poolIndex(n);
  inParts([&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
    {
      const OdGsNode* pNode = nodes[i];
      poolIndex[i] = pNode->m_poolIndex;
      if (!pNode->isUnbounded() && pNode->extents().isValidExtents())
        levelOfNode[i] = levelOf(pNode->extents(), &ranges[i * 4]);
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
    const int* r = &ranges[i * 4];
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
    const int* r = &ranges[i * 4];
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

// Model ------------------------------------------------------------------------------

OdGsModelImpl::OdGsModelImpl() = default;

OdGsModelImpl::~OdGsModelImpl()
{
  m_watches.clear();
  // Drawables that outlive the model forget its nodes.
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
      unbindSlot(pNode, pNode->underlyingDrawable());
}

OdDbStub* OdGsModelImpl::persistentId(const OdGiDrawable* pDrawable)
{
  // Drawables with ids of another kind (IFC instances) are not persistent here: held as transient ones.
  if (!pDrawable || !pDrawable->isPersistent())
    return nullptr;
  return pDrawable->id();
}

void OdGsModelImpl::setContext(OdGiContext* pContext)
{
  if (!m_pContext)
    m_pContext = pContext;
  if (!m_pTwin.isNull())
    m_pTwin->setContext(pContext);
}

OdGsModelImpl* OdGsModelImpl::forRegenType(OdGiRegenType type)
{
  if (type == m_regenType || m_isTwin || type != kOdGiRenderCommand)
    return this;
  if (m_pTwin.isNull())
  {
    OdSmartPtr<OdGsModelImpl> pTwin = OdRxObjectImpl<OdGsModelImpl>::createObject();
    pTwin->m_regenType = type;
    pTwin->m_isTwin = true;
    pTwin->m_pContext = m_pContext;
    pTwin->m_pViewport = m_pViewport;
    pTwin->m_recordingThreads = m_recordingThreads;
    pTwin->m_renderType = m_renderType;
    pTwin->m_transform = m_transform;
    pTwin->m_viewExtents = m_viewExtents;
    pTwin->m_modeOverride = m_modeOverride;
    pTwin->m_visualStyle = m_visualStyle;
    const OdGsDatabaseLink& link = odgsDatabaseLink();
    for (const auto& pRoot : m_roots)
    {
      OdGiDrawablePtr pDrawable = pRoot->transient.isNull() ? link.open(pRoot->id) : pRoot->transient;
      if (!pDrawable.isNull())
        for (OdGsViewImpl* pView : pRoot->views)
          pTwin->addRoot(pDrawable, pView);
    }
    // What is highlighted here is highlighted there.
    for (OdGsNode* pNode : m_nodes)
      if (pNode && isNodeHighlighted(pNode))
      {
        OdGsNode* pOther = pNode->m_id ? pTwin->findNode(pNode->m_id) : pTwin->findNode(pNode->underlyingDrawable());
        if (pOther)
          pTwin->setNodeBit(pOther->m_poolIndex, kHighlightBit, true);
      }
    m_pTwin = pTwin;
  }
  return m_pTwin.get();
}

void OdGsModelImpl::onChangedWhileDrawing(OdGiDrawable* pChanged, OdDbStub* parentID)
{
  if (!m_pTwin.isNull())
    m_pTwin->onChangedWhileDrawing(pChanged, parentID);
  m_drawTimeChanges = true;
  m_changingWhileDrawing = true;
  onModifiedHere(pChanged, parentID);
  m_changingWhileDrawing = false;
}

OdGsModelRoot* OdGsModelImpl::findRoot(const void* key) const
{
  auto it = m_rootByKey.find(key);
  return it == m_rootByKey.end() ? nullptr : it->second;
}

OdGsNode* OdGsModelImpl::findNode(const OdGiDrawable* pDrawable) const
{
  if (!pDrawable)
    return nullptr;
  OdGsCache* pCache = pDrawable->gsNode();
  if (pCache && pCache->model() == this)
    return static_cast<OdGsNode*>(pCache);
  if (m_unslotted.empty())
    return nullptr;
  auto it = m_unslotted.find(keyOf(pDrawable));
  return it == m_unslotted.end() ? nullptr : it->second;
}

OdGsNode* OdGsModelImpl::findNode(OdDbStub* id) const
{
  if (!id)
    return nullptr;
  if (!m_unslotted.empty())
  {
    auto it = m_unslotted.find(id);
    if (it != m_unslotted.end())
      return it->second;
  }
  // The object's slot, read without opening it: highlighting many entities
  // of a large drawing touches little more than their nodes.
  OdGsCache* pSlot = odgsDatabaseLink().cacheOf(id);
  if (pSlot && pSlot->model() == this)
    return static_cast<OdGsNode*>(pSlot);
  OdGiDrawablePtr pDrawable = m_pContext ? m_pContext->openDrawable(id) : OdGiDrawablePtr();
  if (pDrawable.isNull())
    pDrawable = odgsDatabaseLink().open(id, true);
  OdGsCache* pCache = pDrawable.isNull() ? nullptr : pDrawable->gsNode();
  return pCache && pCache->model() == this ? static_cast<OdGsNode*>(pCache) : nullptr;
}

void OdGsModelImpl::bindSlot(OdGsNode* pNode, const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  OdGiDrawable* p = const_cast<OdGiDrawable*>(pDrawable);
  OdGsCache* pCache = p->gsNode();
  if (pCache == pNode)
  {
    pNode->m_inSlot = true;
    return;
  }
  if (!pCache)
  {
    p->setGsNode(pNode);
    if (p->gsNode() == pNode)
    {
      pNode->m_inSlot = true;
      return;
    }
  }
  m_unslotted[keyOf(pNode->m_id, pNode->underlyingDrawable())] = pNode;
}

void OdGsModelImpl::unbindSlot(OdGsNode* pNode, const OdGiDrawable* pDrawable)
{
  if (pNode->m_inSlot)
  {
    OdGiDrawablePtr pOpen;
    if (!pDrawable)
    {
      // Not through the context: it may be gone before the model.
      if (pNode->m_id)
        pOpen = odgsDatabaseLink().open(pNode->m_id, true);
      else
        pOpen = pNode->underlyingDrawable();
      pDrawable = pOpen.get();
    }
    if (pDrawable && pDrawable->gsNode() == pNode)
      const_cast<OdGiDrawable*>(pDrawable)->setGsNode(nullptr);
    pNode->m_inSlot = false;
  }
  else if (!m_unslotted.empty())
  {
    auto it = m_unslotted.find(keyOf(pNode->m_id, pNode->underlyingDrawable()));
    if (it != m_unslotted.end() && it->second == pNode)
      m_unslotted.erase(it);
  }
}

OdGsNode* OdGsModelImpl::newNode(OdGsModelRoot* pRoot, OdDbStub* id, OdGiDrawable* pTransient)
{
  OdGsNode* p;
  if (!m_free.empty())
  {
    p = m_free.back();
    m_free.pop_back();
  }
  else
  {
    if (m_pool.empty() || m_poolUsed == kPoolChunk)
    {
      m_pool.emplace_back(new OdGsNode[kPoolChunk]);
      m_poolUsed = 0;
      addChunkGranules(m_pool.back().get(), OdUInt32(m_pool.size() - 1));
      m_nodeBits.resize(m_pool.size() * (kPoolChunk / 64) * 2, 0);
    }
    p = &m_pool.back()[m_poolUsed];
    p->m_poolIndex = OdUInt32(((m_pool.size() - 1) << 12) | m_poolUsed);
    ++m_poolUsed;
  }
  p->m_pRoot = pRoot;
  p->m_id = id;
  p->m_seq = OdUInt32(m_nextSeq++);
  p->m_generation = 0;
  p->m_slot = OdUInt32(m_nodes.size());
  p->m_live = true;
  p->m_dirty = true;
  setNodeBit(p->m_poolIndex, kLiveBit, true);
  setNodeBit(p->m_poolIndex, kHighlightBit, false);
  p->m_indexed = false;
  p->m_inSlot = false;
  p->m_unbounded = false;
  m_nodes.push_back(p);
  m_dirty.push_back(p);
  if (pRoot)
  {
    p->m_childIndex = OdUInt32(pRoot->children.size());
    pRoot->children.push_back(p->m_poolIndex);
  }
  if (pTransient)
    bindSlot(p, pTransient);
  return p;
}

void OdGsModelImpl::dropNode(OdGsNode* pNode)
{
  if (!pNode || !pNode->m_live)
    return;
  pNode->m_indexed = false;  // its index entries are passed over from now on
  unlinkUses(pNode);
  unbindSlot(pNode, pNode->underlyingDrawable());
  if (pNode->m_dirty)
    m_dirtyRepeats = true;
  pNode->m_dirty = false;
  if (OdGsModelRoot* pRoot = pNode->m_pRoot)
    if (pNode->m_childIndex < pRoot->children.size() && pRoot->children[pNode->m_childIndex] == pNode->m_poolIndex)
    {
      pRoot->children[pNode->m_childIndex] = kNoNode;
      ++pRoot->droppedChildren;
    }
  m_nodes[pNode->m_slot] = nullptr;
  ++m_dropped;
  pNode->m_live = false;
  setNodeBit(pNode->m_poolIndex, kLiveBit, false);
  setNodeBit(pNode->m_poolIndex, kHighlightBit, false);
  pNode->m_pRoot = nullptr;
  m_garbageRecords += pNode->m_recordCount;
  m_store.recycleMeshes(rangeOf(pNode));
  setRange(pNode, OdGiRecordingRange());
  pNode->m_hasBox = false;
  if (!m_faceIndexes.empty())
    m_faceIndexes.erase(pNode->m_generation);
  m_free.push_back(pNode);
}

void OdGsModelImpl::markDirty(OdGsNode* pNode)
{
  if (m_changingWhileDrawing && pNode == m_pRecording)
    return;
  if (pNode->m_live && !pNode->m_dirty)
  {
    pNode->m_dirty = true;
    m_dirty.push_back(pNode);
  }
}

OdGiRecordingRange OdGsModelImpl::rangeOf(const OdGsNode* pNode) const
{
  OdGiRecordingRange r;
  r.recordBegin = pNode->m_recordBegin;
  r.recordCount = pNode->m_recordCount;
  r.implicitTop = pNode->m_implicitTop;
  r.viewDependent = pNode->m_viewDependent;
  r.truncated = pNode->m_truncated;
  if (pNode->m_hasRangeExtra)
  {
    auto it = m_rangeExtras.find(pNode);
    if (it != m_rangeExtras.end())
    {
      r.drawableBegin = it->second.drawableBegin;
      r.drawableCount = it->second.drawableCount;
      r.clipBegin = it->second.clipBegin;
      r.clipCount = it->second.clipCount;
    }
  }
  return r;
}

void OdGsModelImpl::setNodeRange(OdGsNode* pNode, const OdGiRecordingRange& r)
{
  pNode->m_recordBegin = r.recordBegin;
  pNode->m_recordCount = r.recordCount;
  pNode->m_implicitTop = r.implicitTop;
  pNode->m_viewDependent = r.viewDependent;
  pNode->m_truncated = r.truncated;
}

void OdGsModelImpl::setRange(OdGsNode* pNode, const OdGiRecordingRange& r)
{
  setNodeRange(pNode, r);
  if (r.drawableCount || r.clipCount)
  {
    m_rangeExtras[pNode] = RangeExtra{r.drawableBegin, r.drawableCount, r.clipBegin, r.clipCount};
    pNode->m_hasRangeExtra = true;
  }
  else if (pNode->m_hasRangeExtra)
  {
    m_rangeExtras.erase(pNode);
    pNode->m_hasRangeExtra = false;
  }
}

bool OdGsModelImpl::uses(const OdGsNode* pNode, const OdDbStub* id) const
{
  if (!pNode->m_hasUses)
    return false;
  auto it = m_nodeUses.find(pNode);
  return it != m_nodeUses.end() && std::binary_search(it->second.begin(), it->second.end(), id);
}

void OdGsModelImpl::linkUses(OdGsNode* pNode)
{
  if (!pNode->m_hasUses)
    return;
  for (OdDbStub* id : m_nodeUses[pNode])
  {
    Users& users = m_users[id];
    ++users.live;
    users.nodes.push_back(pNode);
  }
}

void OdGsModelImpl::unlinkUses(OdGsNode* pNode)
{
  if (!pNode->m_hasUses)
    return;
  auto itUses = m_nodeUses.find(pNode);
  const std::vector<OdDbStub*> ids = itUses == m_nodeUses.end() ? std::vector<OdDbStub*>() : itUses->second;
  if (itUses != m_nodeUses.end())
    m_nodeUses.erase(itUses);
  pNode->m_hasUses = false;
  for (OdDbStub* id : ids)
  {
    auto it = m_users.find(id);
    if (it == m_users.end())
      continue;
    Users& users = it->second;
    if (users.live)
      --users.live;
    if (users.live == 0)
      m_users.erase(it);
    else if (users.nodes.size() > 2 * users.live + 16)
    {
      // Mostly stale: keep the nodes that still use the object, once each.
      std::vector<OdGsNode*> kept;
      kept.reserve(users.live);
      for (OdGsNode* p : users.nodes)
        if (p != pNode && p->m_live && uses(p, id) &&
            p->m_stamp != m_stamp + 1)
        {
          p->m_stamp = m_stamp + 1;
          kept.push_back(p);
        }
      for (OdGsNode* p : kept)
        p->m_stamp = 0;
      users.nodes.swap(kept);
      m_work.nodesVisited += kept.size();
    }
  }
}

bool OdGsModelImpl::markUsers(const OdDbStub* id)
{
  if (!id || m_users.empty())
    return false;
  auto it = m_users.find(id);
  if (it == m_users.end())
    return false;
  bool any = false;
  for (OdGsNode* pNode : it->second.nodes)
    if (pNode->m_live && uses(pNode, id))
    {
      markDirty(pNode);
      any = true;
    }
  return any;
}

void OdGsModelImpl::watchDatabase(OdDbStub* id)
{
  // A twin hears of its database's changes through its model.
  if (m_isTwin)
    return;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  OdDbBaseDatabase* pDb = id ? link.database(id) : nullptr;
  if (!pDb)
    return;
  for (auto& entry : m_watches)
    if (entry.first == pDb)
      return;
  if (std::unique_ptr<OdGsDatabaseWatch> pWatch = link.watch(pDb, this))
    m_watches.emplace_back(pDb, std::move(pWatch));
}

void OdGsModelImpl::databaseGone(OdDbBaseDatabase* pDb)
{
  if (!m_pTwin.isNull())
    m_pTwin->databaseGone(pDb);
  // The database is still walking its reactors while it says goodbye: the
  // watch leaves its list but lives (without a database) until the model goes.
  for (auto& entry : m_watches)
    if (entry.first == pDb)
    {
      entry.second->detach();
      entry.first = nullptr;
      break;
    }
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  m_openIds.erase(std::remove_if(m_openIds.begin(), m_openIds.end(),
                                 [&](OdDbStub* id) { return link.database(id) == pDb; }),
                  m_openIds.end());
  for (OdGsNode* pNode : m_nodes)
    if (pNode && pNode->m_id && link.database(pNode->m_id) == pDb)
    {
      // Its objects go with it: nothing to clear in their slots.
      pNode->m_inSlot = false;
      dropNode(pNode);
    }
  std::vector<std::unique_ptr<OdGsModelRoot>> kept;
  for (auto& pRoot : m_roots)
  {
    if (pRoot->id && link.database(pRoot->id) == pDb)
      m_rootByKey.erase(pRoot->id);
    else
      kept.push_back(std::move(pRoot));
  }
  m_roots.swap(kept);
}

bool OdGsModelImpl::addRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView)
{
  if (!pDrawable)
    return false;
  if (!m_pTwin.isNull())
    m_pTwin->addRoot(pDrawable, pView);
  const void* key = keyOf(pDrawable);
  if (OdGsModelRoot* pRoot = findRoot(key))
  {
    pRoot->views.insert(pView);
    return true;
  }
  std::unique_ptr<OdGsModelRoot> pRoot(new OdGsModelRoot);
  pRoot->model = this;
  pRoot->id = persistentId(pDrawable);
  pRoot->views.insert(pView);
  if (!pRoot->id)
    pRoot->transient = pDrawable;
  OdGsModelRoot* p = pRoot.get();
  m_roots.push_back(std::move(pRoot));
  m_rootByKey[key] = p;
  if (p->id && odgsDatabaseLink().isBlock(pDrawable))
  {
    p->container = true;
    p->needsSync = true;
    m_anySync = true;
  }
  else
  {
    OdGsNode* pNode = newNode(p, p->id, p->id ? nullptr : pDrawable);
    if (p->id)
      bindSlot(pNode, pDrawable);
  }
  watchDatabase(p->id);
  return true;
}

void OdGsModelImpl::dropRoot(OdGsModelRoot* pRoot)
{
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode)
      dropNode(nodeAt(i));
  pRoot->children.clear();
  m_rootByKey.erase(pRoot->id ? static_cast<const void*>(pRoot->id) : static_cast<const void*>(pRoot->transient.get()));
}

bool OdGsModelImpl::removeRoot(OdGiDrawable* pDrawable, OdGsViewImpl* pView)
{
  if (!m_pTwin.isNull())
    m_pTwin->removeRoot(pDrawable, pView);
  OdGsModelRoot* pRoot = findRoot(keyOf(pDrawable));
  if (!pRoot || !pRoot->views.erase(pView))
    return false;
  if (pRoot->views.empty())
  {
    dropRoot(pRoot);
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
      if (it->get() == pRoot)
      {
        m_roots.erase(it);
        break;
      }
  }
  return true;
}

void OdGsModelImpl::removeView(OdGsViewImpl* pView)
{
  if (!m_pTwin.isNull())
    m_pTwin->removeView(pView);
  // One pass: a view of many roots (many drawables added one by one) goes in linear time.
  std::vector<std::unique_ptr<OdGsModelRoot>> kept;
  kept.reserve(m_roots.size());
  for (auto& pRoot : m_roots)
  {
    if (pRoot->views.erase(pView) && pRoot->views.empty())
      dropRoot(pRoot.get());
    else
      kept.push_back(std::move(pRoot));
  }
  m_roots.swap(kept);
}

bool OdGsModelImpl::showsIn(const OdGsNode* pNode, const OdGsViewImpl* pView) const
{
  return pNode->m_pRoot && pNode->m_pRoot->views.count(const_cast<OdGsViewImpl*>(pView)) != 0;
}

// Notifications ---------------------------------------------------------------------

void OdGsModelImpl::onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent)
{
  onAdded(pAdded, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onAdded(OdGiDrawable* pAdded, OdDbStub* parentID)
{
  if (!pAdded)
    return;
  if (!m_pTwin.isNull())
    m_pTwin->onAdded(pAdded, parentID);
  if (OdDbStub* addedId = persistentId(pAdded))
    if (odgsDatabaseLink().isOpenOrNew(addedId))
      m_openIds.push_back(addedId);
  // New in a block: every node that shows the block shows it too.
  markUsers(parentID);
  if (findNode(pAdded))
    return;
  OdGsModelRoot* pRoot = parentID ? findRoot(parentID) : nullptr;
  if (pRoot && pRoot->container && !pRoot->needsSync)
  {
    // Appended: its node goes at the end, without a walk of the block.
    OdDbStub* id = persistentId(pAdded);
    if (id && !odgsDatabaseLink().isErased(id) && !findRoot(id))
      bindSlot(newNode(pRoot, id, nullptr), pAdded);
    else if (!id)
    {
      pRoot->needsSync = true;
      m_anySync = true;
    }
  }
}

OdGsNode* OdGsModelImpl::findChild(OdGsModelRoot* pRoot, const OdDbStub* id)
{
  m_work.nodesVisited += pRoot->children.size();
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode && nodeAt(i)->m_id == id)
      return nodeAt(i);
  return nullptr;
}

void OdGsModelImpl::onModified(OdGiDrawable* pModified, OdGiDrawable* pParent)
{
  onModified(pModified, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onModified(OdGiDrawable* pModified, OdDbStub* parentID)
{
  if (!pModified)
    return;
  if (!m_pTwin.isNull())
    m_pTwin->onModified(pModified, parentID);
  onModifiedHere(pModified, parentID);
}

void OdGsModelImpl::onModifiedHere(OdGiDrawable* pModified, OdDbStub* parentID)
{
  if (!pModified)
    return;
  const OdDbStub* id = persistentId(pModified);
  // Whatever drew with it or from it: nodes of the blocks it is in or is,
  // of the table records it is, of the drawables it is nested as.
  markUsers(parentID);
  markUsers(id);
  if (OdGsNode* pNode = findNode(pModified))
  {
    if (!id && pNode->m_id)
    {
      // An object that handed its id over: the node is its successor's now.
      pModified->setGsNode(nullptr);
      pNode->m_inSlot = false;
    }
    markDirty(pNode);
    return;
  }
  if (id)
  {
    if (OdGsModelRoot* pRoot = findRoot(id))
    {
      if (pRoot->container)
      {
        pRoot->needsSync = true;
        m_anySync = true;
      }
      return;
    }
    // In a shown block without a node in its slot: an object that took the
    // id of one handed over (rare), found by a walk of the block.
    OdGsModelRoot* pParent = parentID ? findRoot(parentID) : nullptr;
    if (pParent && pParent->container && !pParent->needsSync && !pModified->gsNode() &&
        !odgsDatabaseLink().isErased(const_cast<OdDbStub*>(id)))
    {
      if (OdGsNode* pNode = findChild(pParent, id))
      {
        bindSlot(pNode, pModified);
        markDirty(pNode);
      }
      else
      {
        pParent->needsSync = true;
        m_anySync = true;
      }
    }
  }
  else if (odgsDatabaseLink().isDatabaseObject(pModified))
  {
    // A database object that left its database (handed over): its
    // successor may be anywhere.
    invalidate(kInvalidateAll);
  }
}

void OdGsModelImpl::onErased(OdGiDrawable* pErased, OdGiDrawable* pParent)
{
  onErased(pErased, pParent ? persistentId(pParent) : nullptr);
}

void OdGsModelImpl::onErased(OdGiDrawable* pErased, OdDbStub* parentID)
{
  if (!pErased)
    return;
  if (!m_pTwin.isNull())
    m_pTwin->onErased(pErased, parentID);
  markUsers(parentID);
  markUsers(persistentId(pErased));
  OdGsNode* pNode = findNode(pErased);
  OdDbStub* id = persistentId(pErased);
  if (!pNode && id && !pErased->gsNode())
  {
    // As for a modification: an object that took a handed-over id.
    OdGsModelRoot* pParent = parentID ? findRoot(parentID) : nullptr;
    if (pParent && pParent->container && !pParent->needsSync)
      pNode = findChild(pParent, id);
  }
  if (pNode)
  {
    unbindSlot(pNode, pErased);
    dropNode(pNode);
  }
}

void OdGsModelImpl::invalidate(InvalidationHint hint)
{
  if (!m_pTwin.isNull())
    m_pTwin->invalidate(hint);
  for (auto& pRoot : m_roots)
    if (pRoot->container)
    {
      pRoot->needsSync = true;
      m_anySync = true;
    }
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
      markDirty(pNode);
}

void OdGsModelImpl::invalidate(OdGsView*) { invalidate(kInvalidateAll); }

namespace
{
const OdGiPathNode& topOf(const OdGiPathNode& path)
{
  const OdGiPathNode* pTop = &path;
  while (pTop->parent())
    pTop = pTop->parent();
  return *pTop;
}
}

// Inline, like the rest of the lookup: a call within the library still goes
// through its symbol table, and the lookup is on the path of every highlight.
inline size_t OdGsModelImpl::granulePlace(const std::vector<ChunkGranule>& table, std::uintptr_t granule)
{
  const size_t mask = table.size() - 1;
  size_t h = granuleHash(granule) & mask;
  while (table[h].granule && table[h].granule != granule)
    h = (h + 1) & mask;
  return h;
}

inline const OdGsModelImpl::ChunkGranule* OdGsModelImpl::findGranule(std::uintptr_t granule) const
{
  if (m_granules.empty())
    return nullptr;
  const ChunkGranule& entry = m_granules[granulePlace(m_granules, granule)];
  return entry.granule ? &entry : nullptr;
}

void OdGsModelImpl::addChunkGranules(const OdGsNode* pChunk, OdUInt32 chunk)
{
  static_assert(kChunkBytes >= (size_t(1) << kGranuleBits), "a granule meets at most two chunks");
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(pChunk);
  const std::uintptr_t first = granuleOf(base), last = granuleOf(base + kChunkBytes - 1);
  const size_t needed = (m_granulesUsed + size_t(last - first) + 1) * 2;
  if (needed > m_granules.size())
  {
    size_t size = std::max<size_t>(64, m_granules.size());
    while (size < needed)
      size *= 2;
    std::vector<ChunkGranule> table(size);
    for (const ChunkGranule& entry : m_granules)
      if (entry.granule)
        table[granulePlace(table, entry.granule)] = entry;
    m_granules.swap(table);
  }
  for (std::uintptr_t g = first; g <= last; ++g)
  {
    ChunkGranule* pEntry = &m_granules[granulePlace(m_granules, g)];
    if (!pEntry->granule)
    {
      pEntry->granule = g;
      pEntry->base[0] = pEntry->base[1] = base;
      pEntry->chunk[0] = pEntry->chunk[1] = chunk;
      ++m_granulesUsed;
    }
    else
    {
      pEntry->base[1] = base;
      pEntry->chunk[1] = chunk;
    }
  }
}

inline bool OdGsModelImpl::liveNodeIndex(const OdGsCache* pCache, OdUInt32& index) const
{
  if (!pCache)
    return false;
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(static_cast<const OdGsNode*>(pCache));
  const ChunkGranule* pEntry = findGranule(granuleOf(a));
  if (!pEntry)
    return false;
  // The one of the granule's chunks the address is in, if any; without
  // branches on the address, so that highlights of many entities overlap
  // their reads.
  const std::uintptr_t d0 = a - pEntry->base[0], d1 = a - pEntry->base[1];
  const bool inFirst = d0 < kChunkBytes;
  const std::uintptr_t d = inFirst ? d0 : d1;
  if (d >= kChunkBytes)
    return false;
  index = ((inFirst ? pEntry->chunk[0] : pEntry->chunk[1]) << 12) | OdUInt32(d / sizeof(OdGsNode));
  return nodeBit(index, kLiveBit);
}

void OdGsModelImpl::highlight(const OdGiPathNode& path, bool bDoIt, const OdGsView* pView)
{
  if (!m_pTwin.isNull())
    m_pTwin->highlight(path, bDoIt, pView);
  const OdGiPathNode& top = topOf(path);
  OdDbStub* id = top.persistentDrawableId();
  OdUInt32 index = 0;
  // Most often the object's slot names this model's node: found by its
  // address, without reading the node.
  if (id && m_unslotted.empty() && liveNodeIndex(odgsDatabaseLink().cacheOf(id), index))
  {
    setNodeBit(index, kHighlightBit, bDoIt);
    return;
  }
  if (OdGsNode* pNode = id ? findNode(id) : findNode(top.transientDrawable()))
    setNodeBit(pNode->m_poolIndex, kHighlightBit, bDoIt);
}

bool OdGsModelImpl::cacheSlot(const OdGsCache* pCache, OdUInt32& slot) const
{
  // A slot names a node of this model only: with a twin, highlight by path.
  return m_unslotted.empty() && m_pTwin.isNull() && liveNodeIndex(pCache, slot);
}

void OdGsModelImpl::highlightSlot(OdUInt32 slot, bool bDoIt)
{
  if (slot < m_nodeBits.size() * 32)
    setNodeBit(slot, kHighlightBit, bDoIt);
}

bool OdGsModelImpl::isHighlighted(const OdGiPathNode& path, const OdGsView*) const
{
  const OdGiPathNode& top = topOf(path);
  const OdGsNode* pNode =
      top.persistentDrawableId() ? findNode(top.persistentDrawableId()) : findNode(top.transientDrawable());
  return pNode && isNodeHighlighted(pNode);
}

// Recording -------------------------------------------------------------------------

void OdGsModelImpl::syncContainer(OdGsModelRoot* pRoot)
{
  pRoot->needsSync = false;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  OdGiDrawablePtr pBlock = link.open(pRoot->id);
  std::unordered_map<OdDbStub*, OdGsNode*> existing;
  existing.reserve(pRoot->children.size());
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode)
      existing[nodeAt(i)->m_id] = nodeAt(i);
  m_work.nodesVisited += pRoot->children.size();
  pRoot->children.clear();
  pRoot->droppedChildren = 0;
  if (!pBlock.isNull() && link.isBlock(pBlock.get()))
  {
    std::vector<OdDbStub*> ids;
    link.blockContents(pBlock.get(), ids);
    pRoot->children.reserve(ids.size());
    for (OdDbStub* id : ids)
    {
      auto it = existing.find(id);
      if (it != existing.end())
      {
        it->second->m_childIndex = OdUInt32(pRoot->children.size());
        pRoot->children.push_back(it->second->m_poolIndex);
        existing.erase(it);
      }
      else if (!findRoot(id))
        newNode(pRoot, id, nullptr);
    }
  }
  for (auto& entry : existing)
  {
    entry.second->m_pRoot = nullptr;  // not among the children any more
    dropNode(entry.second);
  }
}

void OdGsModelImpl::startRecord(OdGsNode* pNode)
{
  startRecord(pNode, ++g_recordings);
}

void OdGsModelImpl::startRecord(OdGsNode* pNode, OdUInt64 generation)
{
  ++m_work.recorded;
  if (!m_faceIndexes.empty())
    m_faceIndexes.erase(pNode->m_generation);
  unlinkUses(pNode);
  m_garbageRecords += pNode->m_recordCount;
  m_store.recycleMeshes(rangeOf(pNode));
  setRange(pNode, OdGiRecordingRange());
  startEmpty(pNode, generation);
}

bool OdGsModelImpl::holdsNothing(const OdGsNode* pNode)
{
  return !pNode->m_recordCount && !pNode->m_hasUses && !pNode->m_hasRangeExtra;
}

void OdGsModelImpl::startEmpty(OdGsNode* pNode, OdUInt64 generation)
{
  pNode->m_dirty = false;
  pNode->m_generation = generation;
  pNode->m_indexed = false;
  setNodeRange(pNode, OdGiRecordingRange());
  pNode->m_hasBox = false;
  pNode->m_unbounded = false;
}

void OdGsModelImpl::noDrawable(OdGsNode* pNode)
{
  if (pNode->m_id && odgsDatabaseLink().isErased(pNode->m_id))
    dropNode(pNode);
}

void OdGsModelImpl::record(OdGsNode* pNode, OdGiRecorder& recorder)
{
  startRecord(pNode);
  // What the drawable writes while it draws does not mark it again.
  const OdGsNode* pOuter = m_pRecording;
  m_pRecording = pNode;
  try
  {
    recordStarted(pNode, recorder);
  }
  catch (...)
  {
    m_pRecording = pOuter;
    throw;
  }
  m_pRecording = pOuter;
}

void OdGsModelImpl::recordStarted(OdGsNode* pNode, OdGiRecorder& recorder)
{
  OdGiDrawablePtr pDrawable = pNode->openDrawable();
  if (pDrawable.isNull())
    return noDrawable(pNode);
  bindSlot(pNode, pDrawable.get());
  // Straight into the model's store; the top drawable's entry is left out.
  recorder.startNext();
  recorder.record(pDrawable.get());
  finishRecord(pNode, pDrawable.get(), recorder.currentRange(), recorder.currentExtents());
}

void OdGsModelImpl::finishRecord(OdGsNode* pNode, const OdGiDrawable* pDrawable, const OdGiRecordingRange& range,
                                 const OdGeExtents3d& ext)
{
  setRange(pNode, range);
  pNode->setExtents(ext);
  // Ids as the recorder took them while each drawable lived: a nested
  // transient drawable may be gone by now, so its pointer is not followed.
  collectUses(pNode, pDrawable);
  if (ext.isValidExtents())
    m_ext.addExt(ext);
  markUnbounded(pNode);
}

void OdGsModelImpl::markUnbounded(OdGsNode* pNode)
{
  for (OdUInt32 i = 0; i < pNode->m_recordCount; ++i)
  {
    const OdUInt8 kind = m_store.records[pNode->m_recordBegin + i].kind;
    if (kind == OdGiRecord::kXline || kind == OdGiRecord::kRay)
      pNode->m_unbounded = true;
  }
  pNode->m_indexed = true;
}

int OdGsModelImpl::recordingThreads() const
{
  int n = m_recordingThreads;
  if (n <= 0)
    n = int(std::thread::hardware_concurrency());
  return std::max(1, std::min(n, 8));
}

void OdGsModelImpl::recordInParallel(const std::vector<OdGsNode*>& nodes, OdGiRecorder& recorder, int threads)
{
  // Each node starts under a generation of its own, in node order: those
  // that hold nothing yet (all, in a first build) on the model's threads,
  // the others here.
  const OdUInt64 firstGeneration = g_recordings.fetch_add(nodes.size()) + 1;
  std::vector<OdUInt8> held(nodes.size(), 1);
  if (m_faceIndexes.empty())
  {
    const size_t kStartPart = 16384;
    m_threads.run(int((nodes.size() + kStartPart - 1) / kStartPart), threads, [&](int part) {
      const size_t begin = size_t(part) * kStartPart;
      for (size_t i = begin; i < std::min(nodes.size(), begin + kStartPart); ++i)
        if (holdsNothing(nodes[i]))
        {
          startEmpty(nodes[i], firstGeneration + i);
          held[i] = 0;
        }
    });
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (held[i])
      startRecord(nodes[i], firstGeneration + i);
    else
      ++m_work.recorded;
  // Each worker records runs of nodes into a store of its own, opening for
  // read only, and sets their boxes; the recordings are taken into the
  // model's store in node order, so the model is the same on any number of
  // threads. A node that cannot be recorded there (a drawable not safe off
  // this thread, nested or on top, or one that threw) is recorded here at
  // its place.
  enum State : OdUInt8 { kHere, kRecorded, kNoDrawable };
  struct Result
  {
    OdGiRecordingRange range;
    const OdRxClass* pClass = nullptr;  // of the drawable
    OdUInt8 store = 0;
    State state = kHere;
    bool slotted = false;  // the drawable's graphics node slot names the node
    bool ranged = false;   // the node's range is set before its records are placed
    // Records of points alone, under traits its worker met before: its
    // points are all it adds to the model's tables but records.
    bool plain = false;
    OdUInt32 points = 0;
    OdInt32 uses = -1;  // what it uses, found by its worker (see usesFound)
  };
  std::vector<Result> results(nodes.size());
  std::vector<OdGiRecordStore> stores(static_cast<size_t>(threads));
  std::vector<OdGeExtents3d> extents(static_cast<size_t>(threads));
  std::vector<std::vector<std::vector<OdDbStub*>>> usesFound(static_cast<size_t>(threads));
  const size_t kRun = 256;
  std::atomic<size_t> next{0}, hereCount{0};
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  odgsRunParallel(threads, [&](int t) {
    struct Shared
    {
      const OdGsDatabaseLink& link;
      explicit Shared(const OdGsDatabaseLink& l) : link(l) { link.enterSharedReads(true); }
      ~Shared() { link.enterSharedReads(false); }
    } shared(link);
    OdGiRecorder worker(m_pContext, m_regenType);
    worker.setViewport(m_pViewport);
    worker.setTargetStore(&stores[size_t(t)], true);
    worker.setOffGuiThread(true);
    size_t here = 0;
    std::vector<OdUInt8> seen;  // traits of this worker's store met in a node before
    for (;;)
    {
      const size_t begin = next.fetch_add(kRun);
      if (begin >= nodes.size())
      {
        hereCount.fetch_add(here);
        break;
      }
      const size_t end = std::min(nodes.size(), begin + kRun);
      for (size_t i = begin; i < end; ++i)
      {
        Result& r = results[i];
        r.store = OdUInt8(t);
        try
        {
          OdGiDrawablePtr pDrawable = nodes[i]->openDrawable();
          if (pDrawable.isNull())
          {
            r.state = kNoDrawable;
            continue;
          }
          worker.startNext();
          worker.record(pDrawable.get());
          if (worker.needsGuiThread())
          {
            ++here;
            continue;
          }
          r.range = worker.currentRange();
          const OdGeExtents3d& ext = worker.currentExtents();
          OdGsNode* pNode = nodes[i];
          pNode->setExtents(ext);
          if (ext.isValidExtents())
            extents[size_t(t)].addExt(ext);
          r.pClass = pDrawable->isA();
          // A free slot is taken here (each node's object is its own); one
          // that names another node is for the GUI thread.
          OdGsCache* pCache = pDrawable->gsNode();
          if (!pCache)
          {
            pDrawable->setGsNode(pNode);
            pCache = pDrawable->gsNode();
          }
          r.slotted = pCache == pNode;
          const OdGiRecordStore& own = stores[size_t(t)];
          // What a node of nested drawables uses is found here too.
          if (r.range.drawableCount)
          {
            const OdGiRecordedGeometry rec(&own, r.range, OdGeExtents3d(), pNode->m_id);
            const OdGiDrawableList list = rec.drawables();
            OdDbStub* topId = pNode->m_id;
            std::vector<std::vector<OdDbStub*>>& found = usesFound[size_t(t)];
            found.push_back(usesOf(
                link, list.size(),
                [&](size_t k) {
                  OdDbStub* id = list.id(k);
                  return k == 0 && !id ? topId : id;
                },
                pDrawable.get(), link.isBlockReference(pDrawable.get())));
            r.uses = OdInt32(found.size() - 1);
          }
          if (seen.size() < own.traits().size())
            seen.resize(own.traits().size(), 0);
          r.plain = !r.range.drawableCount && !r.range.clipCount;
          for (OdUInt32 k = r.range.recordBegin; k < r.range.recordBegin + r.range.recordCount; ++k)
          {
            const OdGiRecordStore::Stored& s = own.records[k];
            r.points += s.pointCount;
            r.plain = r.plain && s.part < 0 && seen[s.traits];
            seen[s.traits] = 1;
          }
          r.state = kRecorded;
        }
        catch (...)
        {
          r.state = kHere;
          ++here;
        }
      }
    }
  });
  for (const OdGeExtents3d& ext : extents)
    if (ext.isValidExtents())
      m_ext.addExt(ext);

  // Into the model's store in node order, in segments between the nodes
  // recorded here: a pass enters each node's drawables, clips and traits in
  // turn, which decides every index and offset; then room is made once and
  // the records are copied into place on the model's threads, in parts of
  // nodes whose offsets the pass kept.
  const size_t kPart = 2048;
  std::vector<std::vector<OdUInt32>> traitsMaps(stores.size());
  std::vector<OdGiRecordStore::RecordSizes> partStarts;
  OdGiRecordStore::RecordSizes end = m_store.recordSizes(), whole = end;
  for (const OdGiRecordStore& store : stores)
    whole += store.recordSizes();
  size_t segmentBegin = 0;
  auto place = [&](size_t segmentEnd) {
    m_store.growRecords(end);
    m_threads.run(int(partStarts.size()), threads, [&](int part) {
      OdGiRecordStore::RecordSizes at = partStarts[size_t(part)];
      const size_t partBegin = segmentBegin + size_t(part) * kPart;
      for (size_t i = partBegin; i < std::min(segmentEnd, partBegin + kPart); ++i)
      {
        const Result& r = results[i];
        if (r.state != kRecorded)
          continue;
        OdGsNode* pNode = nodes[i];
        if (!r.ranged)
        {
          OdGiRecordingRange range = r.range;
          range.recordBegin = OdUInt32(at.records);
          setNodeRange(pNode, range);
          pNode->m_inSlot = true;
        }
        if (m_store.placeRecords(stores[r.store], r.range, at, traitsMaps[r.store]))
          pNode->m_unbounded = true;
        pNode->m_indexed = true;
      }
    });
    partStarts.clear();
  };
  auto pass = [&] {
    for (size_t i = 0; i < nodes.size(); ++i)
    {
      Result& r = results[i];
      OdGsNode* pNode = nodes[i];
      if (r.state == kHere)
      {
        place(i);
        recordStarted(pNode, recorder);
        segmentBegin = i + 1;
        end = m_store.recordSizes();
        continue;
      }
      if ((i - segmentBegin) % kPart == 0)
        partStarts.push_back(end);
      if (r.state == kNoDrawable)
      {
        noDrawable(pNode);
        continue;
      }
      ++m_work.recordedInParallel;
      // A worker meets its nodes in node order: traits it met before are
      // entered by now.
      OdGiRecordingRange range = r.range;
      range.recordBegin = OdUInt32(end.records);
      if (r.plain)
      {
        end.records += range.recordCount;
        end.points += r.points;
      }
      else
      {
        const OdGiRecordStore& store = stores[r.store];
        range = m_store.appendNested(store, r.range, false);
        range.recordBegin = OdUInt32(end.records);
        range.recordCount = r.range.recordCount;
        end += m_store.enterTraits(store, r.range, traitsMaps[r.store]);
      }
      // Most nodes are in their drawable's slot and draw nothing nested:
      // they take their range where their records are placed.
      if (r.slotted && usesNothing(range, r.pClass))
        continue;
      r.ranged = true;
      setRange(pNode, range);
      // A worker's open does not count here: what is looked into is opened again.
      if (r.slotted)
        pNode->m_inSlot = true;
      if (r.slotted && r.uses >= 0)
      {
        takeUses(pNode, std::move(usesFound[r.store][size_t(r.uses)]));
        continue;
      }
      OdGiDrawablePtr pDrawable = pNode->openDrawable();
      if (!r.slotted)
        bindSlot(pNode, pDrawable.get());
      collectUses(pNode, pDrawable.get());
    }
  };
  if (hereCount == 0)
  {
    // One segment, as large as the workers' stores together: its room is
    // made beside the pass, which touches none of the record tables (nodes
    // dropped there have no records), the points on one thread and the
    // other tables on another. Room that could not be made is tried again,
    // and reported, below.
    std::exception_ptr pError;
    odgsRunParallel(3, [&](int k) {
      try
      {
        if (k == 0)
          pass();
        else
          m_store.growRecords(whole, k == 1 ? OdGiRecordStore::kPointTable : OdGiRecordStore::kOtherTables);
      }
      catch (...)
      {
        if (k == 0)
          pError = std::current_exception();
      }
    });
    if (pError)
      std::rethrow_exception(pError);
  }
  else
  {
    m_store.records.reserve(whole.records);
    m_store.points.reserve(whole.points);
    pass();
  }
  place(nodes.size());
}

bool OdGsModelImpl::usesNothing(const OdGsNode* pNode, const OdRxClass* pTopClass) const
{
  OdGiRecordingRange range;
  range.implicitTop = pNode->m_implicitTop;
  range.drawableCount = pNode->m_hasRangeExtra ? 1 : 0;
  return usesNothing(range, pTopClass);
}

bool OdGsModelImpl::usesNothing(const OdGiRecordingRange& range, const OdRxClass* pTopClass) const
{
  // Most nodes draw nothing nested and are no reference: nothing to look at.
  if (!range.implicitTop || range.drawableCount || range.clipCount || !pTopClass)
    return false;
  const ClassKind* pKind = classKind(pTopClass);
  return pKind && !pKind->isReference;
}

const OdGsModelImpl::ClassKind* OdGsModelImpl::classKind(const OdRxClass* pClass) const
{
  for (const ClassKind& kind : m_classKinds)
    if (kind.pClass == pClass)
      return &kind;
  return nullptr;
}

void OdGsModelImpl::collectUses(OdGsNode* pNode, const OdGiDrawable* pTop)
{
  if (usesNothing(pNode, pTop ? pTop->isA() : nullptr))
    return;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  const OdGsNode::Ids ids = pNode->drawableIds();
  // Only a reference's own block matters for the top drawable.
  bool topIsReference = false;
  if (ids.size() && ids[0])
  {
    const OdRxClass* pClass = pTop ? pTop->isA() : nullptr;
    const ClassKind* pKind = pClass ? classKind(pClass) : nullptr;
    topIsReference = pKind && pKind->isReference;
    if (!pKind)
    {
      topIsReference = link.isBlockReference(pTop);
      if (pClass)
        m_classKinds[m_nextClassKind++ % kClassKinds] = ClassKind{pClass, topIsReference};
    }
  }
  takeUses(pNode, usesOf(link, ids.size(), [&](size_t i) { return ids[i]; }, pTop, topIsReference));
}

void OdGsModelImpl::takeUses(OdGsNode* pNode, std::vector<OdDbStub*> uses)
{
  if (uses.empty())
    return;
  pNode->m_hasUses = true;
  m_nodeUses[pNode] = std::move(uses);
  linkUses(pNode);
}

void OdGsModelImpl::recordOpenAgain()
{
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  std::vector<OdDbStub*> open;
  for (OdDbStub* id : m_openIds)
  {
    if (OdGsNode* pNode = findNode(id))
      markDirty(pNode);
    if (link.isOpenOrNew(id))
      open.push_back(id);
  }
  m_openIds.swap(open);
}

void OdGsModelImpl::update()
{
  if (m_anySync)
  {
    m_anySync = false;
    for (auto& pRoot : m_roots)
      if (pRoot->needsSync)
        syncContainer(pRoot.get());
  }
  if (!m_openIds.empty())
    recordOpenAgain();
  // Nodes that drawing wrote to are recorded in the same update, in a pass
  // of their own; at most two such passes, whatever drawables do.
  for (int pass = 0; pass < 3 && !m_dirty.empty() && (pass == 0 || m_drawTimeChanges); ++pass)
  {
    m_drawTimeChanges = false;
    std::vector<OdGsNode*> dirty;
    dirty.swap(m_dirty);
    const bool repeats = m_dirtyRepeats;
    m_dirtyRepeats = false;
    // One recorder for the batch: each recording leaves it as it found it.
    OdGiRecorder recorder(m_pContext, m_regenType);
    recorder.setViewport(m_pViewport);
    recorder.setTargetStore(&m_store, true);
    // The arrays of a large shell or mesh are copied on the model's threads,
    // kept from batch to batch.
    const int meshThreads = recordingThreads();
    if (meshThreads > 1)
      recorder.setParallelFor([this, meshThreads](size_t n, const std::function<void(size_t, size_t)>& work) {
        const int parts = 2 * meshThreads;
        m_threads.run(parts, meshThreads, [&](int i) { work(n * size_t(i) / size_t(parts), n * size_t(i + 1) / size_t(parts)); });
      });
    const int threads = dirty.size() >= kParallelRecording ? recordingThreads() : 1;
    if (threads > 1)
    {
      std::vector<OdGsNode*> nodes;
      if (repeats)
      {
        nodes.reserve(dirty.size());
        for (OdGsNode* pNode : dirty)
          if (pNode->m_live && pNode->m_dirty)
          {
            pNode->m_dirty = false;  // once, however often it was marked
            nodes.push_back(pNode);
          }
      }
      else
        nodes = keptNodes(dirty, m_threads, threads, [](OdGsNode* pNode) {
          if (!pNode->m_live || !pNode->m_dirty)
            return false;
          pNode->m_dirty = false;
          return true;
        });
      recordInParallel(nodes, recorder, threads);
    }
    else
      for (OdGsNode* pNode : dirty)
        if (pNode->m_live && pNode->m_dirty)
          record(pNode, recorder);
    // A few go into the index as they are; many make it build again.
    if (m_index.isBuilt() && m_index.pendingCount() + dirty.size() > m_index.builtCount() + 64)
      m_indexStale = true;
    else if (m_index.isBuilt())
    {
      for (OdGsNode* pNode : dirty)
        if (pNode->m_live && pNode->m_indexed && pNode->m_stamp != m_stamp + 1)
        {
          pNode->m_stamp = m_stamp + 1;  // once, however often it was marked
          m_index.insert(pNode);
        }
      for (OdGsNode* pNode : dirty)
        if (pNode->m_stamp == m_stamp + 1)
          pNode->m_stamp = 0;
    }
  }
  if (m_dropped > 1024 && m_dropped > m_nodes.size() / 2)
    compactNodes();
  if (m_garbageRecords > 4096 && m_garbageRecords > m_store.records.size() / 2)
    compactStore();
  for (auto& pRoot : m_roots)
    if (pRoot->droppedChildren > 1024 && pRoot->droppedChildren > pRoot->children.size() / 2)
      compactChildren(pRoot.get());
  // The index is built again in one pass once the nodes recorded since the
  // last build outnumber those it was built with.
  if (!m_index.isBuilt() || m_indexStale)
  {
    m_indexStale = false;
    const int threads = recordingThreads();
    const std::vector<OdGsNode*> indexed =
        keptNodes(m_nodes, m_threads, threads, [](const OdGsNode* pNode) { return pNode && pNode->m_indexed; });
    if (threads > 1)
      m_index.build(indexed, [this, threads](size_t n, const std::function<void(size_t, size_t)>& work) {
        const int parts = 2 * threads;
        m_threads.run(parts, threads, [&](int i) { work(n * size_t(i) / size_t(parts), n * size_t(i + 1) / size_t(parts)); });
      });
    else
      m_index.build(indexed);
    ++m_work.indexBuilds;
    m_work.nodesVisited += m_nodes.size();
  }
}

void OdGsModelImpl::compactNodes()
{
  std::vector<OdGsNode*> nodes;
  nodes.reserve(m_nodes.size() - m_dropped);
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
    {
      pNode->m_slot = OdUInt32(nodes.size());
      nodes.push_back(pNode);
    }
  m_work.nodesVisited += m_nodes.size();
  m_nodes.swap(nodes);
  m_dropped = 0;
}

void OdGsModelImpl::compactStore()
{
  OdGiRecordStore store;
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
      setRange(pNode, store.append(m_store, rangeOf(pNode), false));
  m_work.nodesVisited += m_nodes.size();
  m_store = std::move(store);
  m_garbageRecords = 0;
}

void OdGsModelImpl::compactChildren(OdGsModelRoot* pRoot)
{
  std::vector<OdUInt32> children;
  children.reserve(pRoot->children.size() - pRoot->droppedChildren);
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode)
    {
      nodeAt(i)->m_childIndex = OdUInt32(children.size());
      children.push_back(i);
    }
  m_work.nodesVisited += pRoot->children.size();
  pRoot->children.swap(children);
  pRoot->droppedChildren = 0;
}

const OdGsFaceIndex* OdGsModelImpl::faceIndex(const OdGsNode* pNode, OdUInt32 recordIndex,
                                              const OdGiRecordedMesh& mesh)
{
  const int faces = mesh.isMesh() ? (mesh.rows - 1) * (mesh.columns - 1) : int(mesh.faceList.size() / 4);
  if (faces < 256)
    return nullptr;
  std::unique_ptr<OdGsFaceIndex>& pIndex = m_faceIndexes[pNode->generation()][recordIndex];
  if (!pIndex)
    pIndex.reset(new OdGsFaceIndex(mesh));
  return pIndex.get();
}

const OdGsFaceIndex* OdGsModelImpl::segmentIndex(const OdGsNode* pNode, OdUInt32 recordIndex,
                                                 const OdGiPointSpan& points)
{
  if (points.size() < 1024)
    return nullptr;
  std::unique_ptr<OdGsFaceIndex>& pIndex = m_faceIndexes[pNode->generation()][recordIndex];
  if (!pIndex)
    pIndex.reset(new OdGsFaceIndex(points.getPtr(), points.size()));
  return pIndex.get();
}

const std::vector<OdGsNode*>& OdGsModelImpl::nodes()
{
  update();
  return m_nodes;
}

OdGeExtents3d OdGsModelImpl::extents()
{
  update();
  return m_ext;
}

void OdGsModelImpl::query(double xMin, double yMin, double xMax, double yMax, std::vector<OdGsNode*>& result)
{
  update();
  ++m_stamp;
  if (m_stamp == 0)
  {
    for (size_t c = 0; c < m_pool.size(); ++c)
      for (size_t i = 0; i < (c + 1 == m_pool.size() ? m_poolUsed : kPoolChunk); ++i)
        m_pool[c][i].m_stamp = 0;
    m_stamp = 1;
  }
  const double tol = 1e-9 * (1.0 + std::fabs(xMin) + std::fabs(xMax) + std::fabs(yMin) + std::fabs(yMax));
  const size_t first = result.size();
  m_index.query(xMin - tol, yMin - tol, xMax + tol, yMax + tol, m_stamp, result, m_work.candidatesTested);
  std::sort(result.begin() + first, result.end(),
            [](const OdGsNode* a, const OdGsNode* b) { return a->m_seq < b->m_seq; });
}
