// The grip manager's coincident grips (resolved over cells of the merge
// tolerance, all at once or only where grips changed), its hover grid and
// the look-ups of grips at a screen point.
#include "OdExGripManager.h"
#include "OdBaseGripHelpers.h"

#include "OdGsView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using namespace OdGripDetail;

namespace {

// The key of a signed value in unsigned order.
OdUInt64 orderKey(long long v) { return OdUInt64(v) ^ 0x8000000000000000ull; }

// order stably sorted by keys[order[i]] (past a few thousand a radix sort of
// 16-bit digits, passing over digits all keys share).
void stableSort(std::vector<OdUInt32>& order, const std::vector<OdUInt64>& keys)
{
  const size_t n = order.size();
  if (n < 4096)
  {
    std::stable_sort(order.begin(), order.end(), [&keys](OdUInt32 a, OdUInt32 b) { return keys[a] < keys[b]; });
    return;
  }
  std::vector<OdUInt32> other(n);
  std::vector<OdUInt32> count(65537);
  for (int shift = 0; shift < 64; shift += 16)
  {
    std::fill(count.begin(), count.end(), 0u);
    for (size_t i = 0; i < n; ++i)
      ++count[((keys[order[i]] >> shift) & 0xFFFF) + 1];
    if (n && count[((keys[order[0]] >> shift) & 0xFFFF) + 1] == n)
      continue;
    for (size_t d = 1; d < count.size(); ++d)
      count[d] += count[d - 1];
    for (size_t i = 0; i < n; ++i)
    {
      const OdUInt32 at = order[i];
      other[count[(keys[at] >> shift) & 0xFFFF]++] = at;
    }
    order.swap(other);
  }
}

} // namespace

namespace {

// Groups of coincident grips as a sweep along x meets them: ranked in the
// order of x (ties in record order), later[r] the ranks after r within the
// tolerance of ranked[r]. The first grip of a group that is not shared yet
// takes every later one; the first without the skip flag shows.
void formSharedGroups(const std::vector<OdExGripData*>& ranked, std::vector<std::vector<OdUInt32>>& later)
{
  std::vector<char> shared(ranked.size(), 0);
  std::vector<OdExGripData*> group;
  for (size_t r = 0; r < ranked.size(); ++r)
  {
    if (shared[r] || later[r].empty())
      continue;
    std::sort(later[r].begin(), later[r].end());
    group.assign(1, ranked[r]);
    shared[r] = 1;
    for (OdUInt32 o : later[r])
    {
      group.push_back(ranked[o]);
      shared[o] = 1;
    }
    OdExGripData* visible = group.front();
    for (OdExGripData* g : group)
      if (!g->gripData.isNull() && !(g->gripData->bitFlags() & OdDbGripData::kSkipWhenShared))
      {
        visible = g;
        break;
      }
    for (OdExGripData* g : group)
    {
      g->shared = true;
      g->invisible = g != visible;
    }
  }
}

// Merge cells are twice the tolerance wide: a point within the tolerance
// lies in one of the 3 x 3 cells around its own. Far out they are clamped:
// fewer, fuller cells, the same answer.
const double kMergeCell = 2.0 * kSharedTol.equalPoint();
long long mergeCellOf(double v) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / kMergeCell))); }

// The cells along one axis that may hold points within the tolerance of v:
// a point in the cell's far half has none in the near neighbour (with room
// for rounding; far out, where cells are wide in doubles, both neighbours).
void mergeReach(double v, long long cell, long long& from, long long& to)
{
  from = cell - 1;
  to = cell + 1;
  const double at = v / kMergeCell;
  if (!(std::fabs(at) < 1e13))
    return;
  const double part = at - std::floor(at);
  if (part > 0.6)
    from = cell;
  else if (part < 0.4)
    to = cell;
}

} // namespace

void OdBaseGripManager::resolveSharedGrips()
{
  if (m_mergeIndexed)
    resolveChangedSharedGrips();
  else
    resolveAllSharedGrips();
}

void OdBaseGripManager::noteMergeChange(size_t grips)
{
  // A merge after a large share of the grips changed, or an index grown
  // past its base, is cheaper over all grips.
  m_mergeChurn += grips;
  const size_t base = m_mergeGrips.size();
  if (m_mergeMade.size() + m_mergeReleased.size() > base / 8 + 256 || m_mergeChurn > 2 * base + 256)
    dropMergeIndex();
}

void OdBaseGripManager::dropMergeIndex()
{
  m_mergeIndexed = false;
  m_mergeChurn = 0;
  m_mergeX = std::vector<long long>();
  m_mergeY = std::vector<long long>();
  m_mergeCellStart = std::vector<OdUInt32>();
  m_mergeGrips = std::vector<OdExGripData*>();
  m_mergeAddedCells.clear();
  m_mergeOccupied = std::vector<OdUInt64>();
  m_mergeMade = std::vector<OdExGripDataPtr>();
  m_mergeReleased = std::vector<OdExGripDataPtr>();
}

size_t OdBaseGripManager::firstIndexedAt(long long x, long long y) const
{
  const size_t n = m_mergeGrips.size();
  if (m_mergeCellStart.empty())
    return n;
  const size_t mask = m_mergeCellStart.size() - 1;
  for (size_t h = CellHash()({x, y}) & mask;; h = (h + 1) & mask)
  {
    const OdUInt32 k = m_mergeCellStart[h];
    if (k == ~OdUInt32(0))
      return n;
    if (m_mergeX[k] == x && m_mergeY[k] == y)
      return k;
  }
}

bool OdBaseGripManager::mayHoldGrips(long long x, long long y) const
{
  const size_t bit = CellHash()({x, y}) & (m_mergeOccupied.size() * 64 - 1);
  return (m_mergeOccupied[bit / 64] >> (bit % 64)) & 1;
}

void OdBaseGripManager::markOccupied(long long x, long long y)
{
  const size_t bit = CellHash()({x, y}) & (m_mergeOccupied.size() * 64 - 1);
  m_mergeOccupied[bit / 64] |= OdUInt64(1) << (bit % 64);
}

template <class F> void OdBaseGripManager::forMergeNeighbours(const OdGePoint3d& point, F f) const
{
  const long long cx = mergeCellOf(point.x), cy = mergeCellOf(point.y);
  long long x0, x1, y0, y1;
  mergeReach(point.x, cx, x0, x1);
  mergeReach(point.y, cy, y0, y1);
  const size_t n = m_mergeGrips.size();
  for (long long x = x0; x <= x1; ++x)
  {
    bool any[3] = {false, false, false};
    for (long long y = y0; y <= y1; ++y)
      any[y - y0] = mayHoldGrips(x, y);
    if (!any[0] && !any[1] && !any[2])
      continue;
    // The cells of one column are side by side in the index, from the first one held.
    size_t first = n;
    for (long long y = y0; y <= y1 && first == n; ++y)
      if (any[y - y0])
        first = firstIndexedAt(x, y);
    for (size_t k = first; k < n && m_mergeX[k] == x && m_mergeY[k] <= y1; ++k)
      if (OdExGripData* g = m_mergeGrips[k])
        if (coincident(g->point, point, kSharedTol))
          f(g);
    for (long long y = y0; y <= y1 && !m_mergeAddedCells.empty(); ++y)
    {
      auto it = any[y - y0] ? m_mergeAddedCells.find({x, y}) : m_mergeAddedCells.end();
      if (it != m_mergeAddedCells.end())
        for (OdExGripData* g : it->second)
          if (coincident(g->point, point, kSharedTol))
            f(g);
    }
  }
}

void OdBaseGripManager::resolveChangedSharedGrips()
{
  // Released grips leave the index; those that were within the tolerance of
  // one are looked at again, as are the grips made.
  std::vector<OdExGripData*> seeds;
  for (const OdExGripDataPtr& g : m_mergeReleased)
  {
    const long long cx = mergeCellOf(g->point.x), cy = mergeCellOf(g->point.y);
    bool found = false;
    for (size_t k = firstIndexedAt(cx, cy); !found && k < m_mergeGrips.size() && m_mergeX[k] == cx && m_mergeY[k] == cy; ++k)
      if (m_mergeGrips[k] == g.get())
      {
        m_mergeGrips[k] = nullptr;
        found = true;
      }
    if (!found)
    {
      auto it = m_mergeAddedCells.find({cx, cy});
      if (it != m_mergeAddedCells.end())
      {
        auto at = std::find(it->second.begin(), it->second.end(), g.get());
        if (at != it->second.end())
          it->second.erase(at);
        if (it->second.empty())
          m_mergeAddedCells.erase(it);
      }
    }
  }
  for (const OdExGripDataPtr& g : m_mergeMade)
    if (g->drawnBy)  // still shown
    {
      const long long cx = mergeCellOf(g->point.x), cy = mergeCellOf(g->point.y);
      m_mergeAddedCells[{cx, cy}].push_back(g.get());
      markOccupied(cx, cy);
      seeds.push_back(g.get());
    }
  for (const OdExGripDataPtr& g : m_mergeReleased)
    forMergeNeighbours(g->point, [&](OdExGripData* o) { seeds.push_back(o); });
  m_mergeMade.clear();
  m_mergeReleased.clear();
  // The groups the seeds belong to, whole: a group's grips depend on each other
  // through chains of pairs. A seed without a partner only loses its flags.
  std::unordered_map<OdExGripData*, OdUInt32> rank;
  std::vector<OdExGripData*> ranked;
  std::vector<std::pair<OdExGripData*, OdExGripData*>> pairs;
  for (OdExGripData* g : seeds)
  {
    if (rank.count(g))
      continue;
    const size_t first = ranked.size();
    rank.emplace(g, 0);
    ranked.push_back(g);
    for (size_t q = first; q < ranked.size(); ++q)
      forMergeNeighbours(ranked[q]->point, [&](OdExGripData* o) {
        if (o == ranked[q])
          return;
        pairs.emplace_back(ranked[q], o);
        if (rank.emplace(o, 0).second)
          ranked.push_back(o);
      });
    if (ranked.size() == first + 1)
    {
      g->shared = false;
      g->invisible = false;
      ranked.pop_back();
    }
  }
  if (ranked.empty())
    return;
  std::sort(ranked.begin(), ranked.end(), [](const OdExGripData* a, const OdExGripData* b) {
    if (a->point.x != b->point.x)
      return a->point.x < b->point.x;
    if (a->recordKey != b->recordKey)
      return std::less<OdDbStub*>()(a->recordKey, b->recordKey);
    return a->recordPlace < b->recordPlace;
  });
  std::vector<std::vector<OdUInt32>> later(ranked.size());
  for (size_t r = 0; r < ranked.size(); ++r)
  {
    ranked[r]->shared = false;
    ranked[r]->invisible = false;
    rank[ranked[r]] = OdUInt32(r);
  }
  for (const auto& p : pairs)
  {
    const OdUInt32 a = rank[p.first], b = rank[p.second];
    if (b > a)
      later[a].push_back(b);
  }
  formSharedGroups(ranked, later);
}

void OdBaseGripManager::resolveAllSharedGrips()
{
  // The grips in record order, their points copied out in a row.
  std::vector<OdExGripData*> all;
  std::vector<OdGePoint3d> pts;
  all.reserve(m_shownGrips);
  pts.reserve(m_shownGrips);
  forEachGrip(entityRecords, [&](OdExGripData* g) {
    g->invisible = false;
    g->shared = false;
    all.push_back(g);
    pts.push_back(g->point);
  });
  const size_t n = all.size();
  // Candidates come from the merge cells. The grips are ordered by cell
  // (column, row, then record order); one cursor a neighbouring column walks
  // that order once.
  std::vector<long long> cx(n), cy(n);
  std::vector<OdUInt64> cxKeys(n), cyKeys(n);
  for (size_t i = 0; i < n; ++i)
  {
    cx[i] = mergeCellOf(pts[i].x);
    cy[i] = mergeCellOf(pts[i].y);
    cxKeys[i] = orderKey(cx[i]);
    cyKeys[i] = orderKey(cy[i]);
  }
  std::vector<OdUInt32> byCell(n);
  for (size_t i = 0; i < n; ++i)
    byCell[i] = OdUInt32(i);
  stableSort(byCell, cyKeys);
  stableSort(byCell, cxKeys);
  cxKeys = std::vector<OdUInt64>();
  cyKeys = std::vector<OdUInt64>();
  std::vector<long long> kx(n), ky(n);
  for (size_t k = 0; k < n; ++k)
  {
    kx[k] = cx[byCell[k]];
    ky[k] = cy[byCell[k]];
  }
  const auto before = [&](size_t k, long long x, long long y) { return kx[k] < x || (kx[k] == x && ky[k] < y); };
  const auto upTo = [&](size_t k, long long x, long long y) { return kx[k] < x || (kx[k] == x && ky[k] <= y); };
  // The pairs within the tolerance (each once) and the grips in them.
  std::vector<std::pair<OdUInt32, OdUInt32>> pairs;
  std::vector<OdUInt32> paired;
  size_t cursor[3] = {0, 0, 0};
  for (size_t k = 0; k < n; ++k)
  {
    const OdUInt32 i = byCell[k];
    bool any = false;
    for (int d = 0; d < 3; ++d)
    {
      const long long x = kx[k] + (d - 1), y0 = ky[k] - 1, y1 = ky[k] + 1;
      size_t& c = cursor[d];
      while (c < n && before(c, x, y0))
        ++c;
      for (size_t q = c; q < n && upTo(q, x, y1); ++q)
      {
        const OdUInt32 j = byCell[q];
        if (j != i && coincident(pts[i], pts[j], kSharedTol))
        {
          any = true;
          if (j > i)
            pairs.emplace_back(i, j);
        }
      }
    }
    if (any)
      paired.push_back(i);
  }
  // The cell order stays as the index of the merges that follow.
  dropMergeIndex();
  m_mergeGrips.resize(n);
  for (size_t k = 0; k < n; ++k)
    m_mergeGrips[k] = all[byCell[k]];
  m_mergeX = std::move(kx);
  m_mergeY = std::move(ky);
  size_t words = 64;
  while (words * 64 < 4 * n)
    words *= 2;
  m_mergeOccupied.assign(words, 0);
  size_t cells = 0;
  for (size_t k = 0; k < n; ++k)
    cells += k == 0 || m_mergeX[k] != m_mergeX[k - 1] || m_mergeY[k] != m_mergeY[k - 1];
  size_t slots = 64;
  while (slots < 2 * cells)
    slots *= 2;
  m_mergeCellStart.assign(n ? slots : 0, ~OdUInt32(0));
  for (size_t k = 0; k < n; ++k)
    if (k == 0 || m_mergeX[k] != m_mergeX[k - 1] || m_mergeY[k] != m_mergeY[k - 1])
    {
      markOccupied(m_mergeX[k], m_mergeY[k]);
      size_t h = CellHash()({m_mergeX[k], m_mergeY[k]}) & (slots - 1);
      while (m_mergeCellStart[h] != ~OdUInt32(0))
        h = (h + 1) & (slots - 1);
      m_mergeCellStart[h] = OdUInt32(k);
    }
  m_mergeIndexed = true;
  if (paired.empty())
    return;
  // Groups form in the order of x, ties in record order, as a sweep along x
  // meets them: only grips with a partner take part.
  std::sort(paired.begin(), paired.end(), [&](OdUInt32 a, OdUInt32 b) {
    return pts[a].x != pts[b].x ? pts[a].x < pts[b].x : a < b;
  });
  std::vector<OdUInt32> rank(n, 0);
  std::vector<OdExGripData*> ranked(paired.size());
  for (size_t r = 0; r < paired.size(); ++r)
  {
    rank[paired[r]] = OdUInt32(r);
    ranked[r] = all[paired[r]];
  }
  std::vector<std::vector<OdUInt32>> later(paired.size());
  for (const auto& p : pairs)
  {
    const OdUInt32 a = rank[p.first], b = rank[p.second];
    later[std::min(a, b)].push_back(std::max(a, b));
  }
  formSharedGroups(ranked, later);
}

void OdBaseGripManager::rebuildGrid()
{
  OdGsView* pView = currentView();
  m_gridOrder.clear();
  m_gridOrder.reserve(m_shownGrips);
  std::vector<OdGePoint2d> device;
  device.reserve(m_shownGrips);
  m_gridStart.clear();
  m_gridCells.clear();
  m_gridFirst.clear();
  m_gridCellWorld.clear();
  m_gridFar.clear();
  dropGridChanges();
  m_gridCurrent = true;
  m_gridMatrix = pView->worldToDeviceMatrix();
  m_gridGripSize = gripSize;
  // Grips coincident in the world lie within a few pixels on the device.
  const double scale = (m_gridMatrix * OdGeVector3d(1, 0, 0)).length() + (m_gridMatrix * OdGeVector3d(0, 1, 0)).length() +
                       (m_gridMatrix * OdGeVector3d(0, 0, 1)).length();
  m_gridMargin = 1e-4 * 2 * scale + 1.0;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  forEachGrip(entityRecords, [&](OdExGripData* g) {
    const OdGePoint3d d = m_gridMatrix * g->point;
    g->gridPlace = OdUInt32(m_gridOrder.size());
    m_gridOrder.push_back(g);
    device.push_back(OdGePoint2d(d.x, d.y));
    if (std::isfinite(d.x) && std::isfinite(d.y))
    {
      minX = std::min(minX, d.x);
      maxX = std::max(maxX, d.x);
      minY = std::min(minY, d.y);
      maxY = std::max(maxY, d.y);
    }
  });
  const double widest = 2.0 * gripSize + 1.0;
  m_gridCell = widest;
  m_gridAddedCell = widest;
  m_gridGone.assign(m_gridOrder.size(), 0);
  m_gridW = m_gridH = 0;
  if (!(minX <= maxX))
    return;
  // The dense block covers the view and a margin around it; grips beyond go to the map.
  OdGsDCRect rect;
  pView->getViewport(rect);
  const double pad = 4.0 * widest;
  const double x0 = std::max(minX, double(std::min(rect.m_min.x, rect.m_max.x)) - pad);
  const double x1 = std::min(maxX, double(std::max(rect.m_min.x, rect.m_max.x)) + pad);
  const double y0 = std::max(minY, double(std::min(rect.m_min.y, rect.m_max.y)) - pad);
  const double y1 = std::min(maxY, double(std::max(rect.m_min.y, rect.m_max.y)) + pad);
  const size_t n = m_gridOrder.size();
  if (x0 <= x1 && y0 <= y1)
  {
    // About sixteen grips a cell, never wider than a grip's reach.
    const double area = std::max(1.0, (x1 - x0 + 1.0) * (y1 - y0 + 1.0));
    m_gridCell = std::min(widest, std::max(1.0, std::sqrt(16.0 * area / double(n))));
    m_gridX0 = (long long)std::floor(x0 / m_gridCell);
    m_gridY0 = (long long)std::floor(y0 / m_gridCell);
    m_gridW = (long long)std::floor(x1 / m_gridCell) - m_gridX0 + 1;
    m_gridH = (long long)std::floor(y1 / m_gridCell) - m_gridY0 + 1;
  }
  const double cell = m_gridCell;
  std::vector<long long> cellOf(n, -1);
  m_gridStart.assign(size_t(m_gridW * m_gridH) + 1, 0);
  for (size_t i = 0; i < n; ++i)
  {
    const OdGePoint2d& d = device[i];
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
      continue;
    const double fx = std::floor(d.x / cell), fy = std::floor(d.y / cell);
    const long long cx = (long long)std::max(-4e18, std::min(4e18, fx));
    const long long cy = (long long)std::max(-4e18, std::min(4e18, fy));
    if (cx >= m_gridX0 && cx < m_gridX0 + m_gridW && cy >= m_gridY0 && cy < m_gridY0 + m_gridH)
    {
      cellOf[i] = (cy - m_gridY0) * m_gridW + (cx - m_gridX0);
      ++m_gridStart[size_t(cellOf[i]) + 1];
    }
    else
      m_gridFar[{cx, cy}].push_back(GridEntry{d, int(i)});
  }
  for (size_t c = 1; c < m_gridStart.size(); ++c)
    m_gridStart[c] += m_gridStart[c - 1];
  m_gridCells.resize(size_t(m_gridStart.back()));
  m_gridCellWorld.resize(m_gridCells.size());
  std::vector<int> fill(m_gridStart.begin(), m_gridStart.end() - 1);
  for (size_t i = 0; i < n; ++i)
    if (cellOf[i] >= 0)
    {
      const size_t k = size_t(fill[size_t(cellOf[i])]++);
      m_gridCells[k] = GridEntry{device[i], int(i)};
      m_gridCellWorld[k] = m_gridOrder[i]->point;
    }
  m_gridFirst.assign(size_t(m_gridW * m_gridH), INT_MAX);
  for (size_t c = 0; c < m_gridFirst.size(); ++c)
    if (m_gridStart[c] < m_gridStart[c + 1])
      m_gridFirst[c] = m_gridCells[size_t(m_gridStart[c])].index;
}

namespace {

bool recordBefore(const OdExGripData* a, const OdExGripData* b)
{
  if (a->recordKey != b->recordKey)
    return std::less<OdDbStub*>()(a->recordKey, b->recordKey);
  return a->recordPlace < b->recordPlace;
}

long long clampedCell(double v, double cell) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / cell))); }

} // namespace

void OdBaseGripManager::noteGridChange()
{
  if (m_gridMade.size() + m_gridReleased.size() + m_gridGoneCount + m_gridAddedCount > m_gridOrder.size() / 8 + 256)
  {
    dropGridChanges();
    m_gridCurrent = false;
  }
}

void OdBaseGripManager::dropGridChanges()
{
  m_gridMade = std::vector<OdExGripDataPtr>();
  m_gridReleased = std::vector<OdExGripDataPtr>();
  m_gridAdded.clear();
  m_gridGoneCount = m_gridAddedCount = 0;
  std::fill(m_gridGone.begin(), m_gridGone.end(), 0);
}

void OdBaseGripManager::foldGridChanges()
{
  const double cell = m_gridAddedCell;
  for (const OdExGripDataPtr& g : m_gridReleased)
  {
    if (g->gridPlace < m_gridOrder.size() && m_gridOrder[g->gridPlace] == g.get())
    {
      if (!m_gridGone[g->gridPlace])
      {
        m_gridGone[g->gridPlace] = 1;
        ++m_gridGoneCount;
      }
      continue;
    }
    const OdGePoint3d d = m_gridMatrix * g->point;
    auto it = m_gridAdded.find({clampedCell(d.x, cell), clampedCell(d.y, cell)});
    if (it == m_gridAdded.end())
      continue;
    auto at = std::find_if(it->second.begin(), it->second.end(),
                           [&](const AddedGridEntry& e) { return e.grip == g.get(); });
    if (at == it->second.end())
      continue;
    it->second.erase(at);
    --m_gridAddedCount;
    if (it->second.empty())
      m_gridAdded.erase(it);
  }
  for (const OdExGripDataPtr& g : m_gridMade)
  {
    const OdGePoint3d d = m_gridMatrix * g->point;
    if (!g->drawnBy || !std::isfinite(d.x) || !std::isfinite(d.y))  // released again, or off the device
      continue;
    g->gridPlace = 0xFFFFFFFFu;
    m_gridAdded[{clampedCell(d.x, cell), clampedCell(d.y, cell)}].push_back(AddedGridEntry{OdGePoint2d(d.x, d.y), g.get()});
    ++m_gridAddedCount;
  }
  m_gridMade.clear();
  m_gridReleased.clear();
}

template <class F> void OdBaseGripManager::forAddedGridCells(double x0, double y0, double x1, double y1, F f) const
{
  if (m_gridAdded.empty())
    return;
  const double cell = m_gridAddedCell;
  for (long long cx = clampedCell(x0, cell); cx <= clampedCell(x1, cell); ++cx)
    for (long long cy = clampedCell(y0, cell); cy <= clampedCell(y1, cell); ++cy)
    {
      auto it = m_gridAdded.find({cx, cy});
      if (it != m_gridAdded.end())
        for (const AddedGridEntry& e : it->second)
          f(e);
    }
}

template <class F> void OdBaseGripManager::forGridCells(double x0, double y0, double x1, double y1, F f) const
{
  const double cell = m_gridCell;
  const auto cellAt = [cell](double v) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / cell))); };
  const long long cx0 = cellAt(x0), cx1 = cellAt(x1), cy0 = cellAt(y0), cy1 = cellAt(y1);
  for (long long cy = std::max(cy0, m_gridY0); cy <= std::min(cy1, m_gridY0 + m_gridH - 1); ++cy)
    for (long long cx = std::max(cx0, m_gridX0); cx <= std::min(cx1, m_gridX0 + m_gridW - 1); ++cx)
    {
      const size_t c = size_t((cy - m_gridY0) * m_gridW + (cx - m_gridX0));
      for (int k = m_gridStart[c]; k < m_gridStart[c + 1]; ++k)
      {
        const int i = m_gridCells[size_t(k)].index;
        if (m_gridGoneCount && m_gridGone[size_t(i)])
          continue;
        if (!f(i, m_gridCells[size_t(k)].device, m_gridCellWorld[size_t(k)]))
          break;
      }
    }
  if (m_gridFar.empty())
    return;
  for (long long cx = cx0; cx <= cx1; ++cx)
    for (long long cy = cy0; cy <= cy1; ++cy)
    {
      auto it = m_gridFar.find({cx, cy});
      if (it == m_gridFar.end())
        continue;
      for (const GridEntry& e : it->second)
        if (!(m_gridGoneCount && m_gridGone[size_t(e.index)]) && !f(e.index, e.device, m_gridOrder[size_t(e.index)]->point))
          break;
    }
}

OdExGripData* OdBaseGripManager::firstGripAt(int x, int y, OdGePoint2d& device, int& index) const
{
  const double g = gripSize, cell = m_gridCell;
  const double x0 = x - g, x1 = x + g, y0 = y - g, y1 = y + g;
  const auto cellAt = [cell](double v) { return (long long)std::max(-4e18, std::min(4e18, std::floor(v / cell))); };
  // A cell well inside the reach holds only hits: its first is its answer,
  // read from the cell's first index without its grips.
  const double inset = 1e-9 * (1.0 + std::fabs(double(x)) + std::fabs(double(y)) + cell);
  const auto inside = [&](long long c, double lo, double hi) {
    return double(c) * cell >= lo + inset && double(c + 1) * cell <= hi - inset;
  };
  int found = INT_MAX;
  // A list holds its grips in record order: its first hit is its answer, and
  // a grip after the one found ends it.
  const auto firstHitIn = [&](const GridEntry* begin, const GridEntry* end) {
    for (const GridEntry* e = begin; e != end && e->index < found; ++e)
    {
      if (m_gridGoneCount && m_gridGone[size_t(e->index)])
        continue;
      if (std::fabs(x - e->device.x) <= g && std::fabs(y - e->device.y) <= g)
      {
        found = e->index;
        device = e->device;
        return;
      }
    }
  };
  const long long cx0 = cellAt(x0), cx1 = cellAt(x1), cy0 = cellAt(y0), cy1 = cellAt(y1);
  const long long fromX = std::max(cx0, m_gridX0), toX = std::min(cx1, m_gridX0 + m_gridW - 1);
  const long long fromY = std::max(cy0, m_gridY0), toY = std::min(cy1, m_gridY0 + m_gridH - 1);
  // The cells inside first: what they find passes over more of the others.
  for (int edge = 0; edge < 2; ++edge)
    for (long long cy = fromY; cy <= toY; ++cy)
    {
      const bool rowInside = inside(cy, y0, y1);
      for (long long cx = fromX; cx <= toX; ++cx)
      {
        const size_t c = size_t((cy - m_gridY0) * m_gridW + (cx - m_gridX0));
        if (m_gridFirst[c] >= found || (rowInside && inside(cx, x0, x1)) == (edge == 1))
          continue;
        if (edge == 0)
        {
          // Its first grip not gone.
          int k = m_gridStart[c];
          while (m_gridGoneCount && k < m_gridStart[c + 1] && m_gridGone[size_t(m_gridCells[size_t(k)].index)])
            ++k;
          if (k < m_gridStart[c + 1] && m_gridCells[size_t(k)].index < found)
          {
            found = m_gridCells[size_t(k)].index;
            device = m_gridCells[size_t(k)].device;
          }
          continue;
        }
        firstHitIn(m_gridCells.data() + m_gridStart[c], m_gridCells.data() + m_gridStart[c + 1]);
      }
    }
  for (long long cx = cx0; !m_gridFar.empty() && cx <= cx1; ++cx)
    for (long long cy = cy0; cy <= cy1; ++cy)
    {
      auto it = m_gridFar.find({cx, cy});
      if (it == m_gridFar.end())
        continue;
      firstHitIn(it->second.data(), it->second.data() + it->second.size());
    }
  OdExGripData* first = found == INT_MAX ? nullptr : m_gridOrder[size_t(found)];
  index = found == INT_MAX ? -1 : found;
  // The grips added since the grid was built, placed among the others by record order.
  forAddedGridCells(x0, y0, x1, y1, [&](const AddedGridEntry& e) {
    if (std::fabs(x - e.device.x) <= g && std::fabs(y - e.device.y) <= g && (!first || recordBefore(e.grip, first)))
    {
      first = e.grip;
      device = e.device;
      index = -1;
    }
  });
  return first;
}

void OdBaseGripManager::gripsAtScreenPoint(int x, int y, OdExGripDataPtrArray& grips)
{
  grips.clear();
  OdGsView* pView = currentView();
  if (!pView)
    return;
  if (!m_gridCurrent || m_gridGripSize != gripSize || m_gridMatrix != pView->worldToDeviceMatrix())
    rebuildGrid();
  else
    foldGridChanges();
  OdGePoint2d d;
  int found = -1;  // the first's grid index (-1: an added grip)
  OdExGripData* first = firstGripAt(x, y, d, found);
  if (!first)
    return;
  const OdGePoint3d at = first->point;
  const double margin = m_gridMargin;
  // The grips after the first in record order coincident with it: of the
  // grid's own, those of a later index when the first is one of them.
  std::vector<OdExGripData*> later;
  const auto takeIndexed = [&](int i, const OdGePoint3d& world) {
    if (i == found || (found >= 0 && i < found) || !coincident(world, at, kScreenTol))
      return;
    OdExGripData* o = m_gridOrder[size_t(i)];
    if (found >= 0 || recordBefore(first, o))
      later.push_back(o);
  };
  const auto takeAdded = [&](const AddedGridEntry& e) {
    if (e.grip != first && coincident(e.grip->point, at, kScreenTol) && recordBefore(first, e.grip))
      later.push_back(e.grip);
  };
  if (margin > 64 * (2.0 * gripSize + 1.0))
  {
    for (size_t i = 0; i < m_gridOrder.size(); ++i)
      if (!(m_gridGoneCount && m_gridGone[i]))
        takeIndexed(int(i), m_gridOrder[i]->point);
    for (const auto& cell : m_gridAdded)
      for (const AddedGridEntry& e : cell.second)
        takeAdded(e);
  }
  else
  {
    const auto near = [&](const OdGePoint2d& p) { return std::fabs(p.x - d.x) <= margin && std::fabs(p.y - d.y) <= margin; };
    forGridCells(d.x - margin, d.y - margin, d.x + margin, d.y + margin,
                 [&](int i, const OdGePoint2d& p, const OdGePoint3d& world) {
      if (near(p))
        takeIndexed(i, world);
      return true;
    });
    forAddedGridCells(d.x - margin, d.y - margin, d.x + margin, d.y + margin, [&](const AddedGridEntry& e) {
      if (near(e.device))
        takeAdded(e);
    });
  }
  std::sort(later.begin(), later.end(), recordBefore);
  grips.append(first);
  for (OdExGripData* o : later)
    grips.append(o);
}

void OdBaseGripManager::gripsWithStatus(int status, OdExGripDataPtrArray& grips) const
{
  grips.clear();
  forEachGrip(const_cast<GripRecords&>(entityRecords), [&](OdExGripData* g) {
    if (g->status == status)
      grips.append(g);
  });
}

