#ifndef VAD_GRID_H
#define VAD_GRID_H

// A rectangular lattice of cells whose links are a maze's passages, and the
// steps its generators take: linking, neighbour lists, the recursive division
// with its walls, Kruskal's bucket merge and edge order. Plain in-memory code:
// no drawing, no units.
//
// Cell (x, y) is column x, element y. The grid alone owns its cells; links
// never keep a cell alive. A cell's links are ordered by the linked cells'
// coordinates (x, then y), so every walk over them is the same on every run.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace vad {

struct CellInfoBase
{
  bool visited = false;
};

typedef std::pair<std::uint32_t, std::uint32_t> CellCoord;

template <class Info>
class Grid
{
public:
  struct Cell;

  // The links of one cell: distinct cells, ordered by (x, y). Up to four
  // (the orthogonal neighbours) are held in the cell itself.
  class LinkSet
  {
  public:
    typedef Cell* const* const_iterator;
    const_iterator begin() const { return m_more ? m_more->data() : m_inline; }
    const_iterator end() const { return begin() + size(); }
    std::size_t size() const { return m_more ? m_more->size() : m_count; }
    bool empty() const { return size() == 0; }
    std::size_t count(const Cell* c) const
    {
      const const_iterator it = lower(c);
      return it != end() && *it == c ? 1 : 0;
    }
    void insert(Cell* c)
    {
      const const_iterator it = lower(c);
      if (it != end() && *it == c)
        return;
      const std::size_t pos = std::size_t(it - begin());
      if (!m_more && m_count == 4)
        m_more.reset(new std::vector<Cell*>(m_inline, m_inline + 4));
      if (m_more)
      {
        m_more->insert(m_more->begin() + std::ptrdiff_t(pos), c);
        return;
      }
      for (std::size_t i = m_count; i > pos; --i)
        m_inline[i] = m_inline[i - 1];
      m_inline[pos] = c;
      ++m_count;
    }
    void erase(const Cell* c)
    {
      const const_iterator it = lower(c);
      if (it == end() || *it != c)
        return;
      const std::size_t pos = std::size_t(it - begin());
      if (m_more)
      {
        m_more->erase(m_more->begin() + std::ptrdiff_t(pos));
        return;
      }
      for (std::size_t i = pos; i + 1 < m_count; ++i)
        m_inline[i] = m_inline[i + 1];
      --m_count;
    }

  private:
    const_iterator lower(const Cell* c) const { return std::lower_bound(begin(), end(), c, before); }
    static bool before(const Cell* a, const Cell* b) { return a->x != b->x ? a->x < b->x : a->y < b->y; }
    Cell* m_inline[4] = {nullptr, nullptr, nullptr, nullptr};
    std::uint8_t m_count = 0;
    std::unique_ptr<std::vector<Cell*>> m_more;
  };

  struct Cell
  {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    LinkSet links;
    Info info;
  };
  typedef std::shared_ptr<Cell> CellPtr;
  typedef std::vector<CellPtr> Column;
  typedef std::vector<CellPtr> CellList;

  // Columns x = 0 .. width - 1, each with the cells y = 0 .. height - 1; with
  // linkAll each new cell is linked to its west and south neighbours.
  Grid(std::uint32_t width, std::uint32_t height, bool linkAll)
  {
    m_columns.resize(width);
    for (std::uint32_t x = 0; x < width; ++x)
    {
      Column& column = m_columns[x];
      column.reserve(height);
      for (std::uint32_t y = 0; y < height; ++y)
      {
        CellPtr c = std::make_shared<Cell>();
        c->x = x;
        c->y = y;
        column.push_back(c);
        if (linkAll)
        {
          if (x > 0)
            link(*c, *m_columns[x - 1][y]);
          if (y > 0)
            link(*c, *column[y - 1]);
        }
      }
    }
  }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  std::uint32_t width() const { return std::uint32_t(m_columns.size()); }
  std::uint32_t height() const { return m_columns.empty() ? 0 : std::uint32_t(m_columns[0].size()); }
  const Column& column(std::uint32_t x) const { return m_columns[x]; }
  const CellPtr& cell(std::uint32_t x, std::uint32_t y) const { return m_columns[x][y]; }
  bool inside(std::int64_t x, std::int64_t y) const
  {
    return x >= 0 && y >= 0 && x < std::int64_t(width()) && y < std::int64_t(height());
  }

  // Linking linked cells, or unlinking cells that are not, changes nothing.
  static void link(Cell& a, Cell& b)
  {
    a.links.insert(&b);
    b.links.insert(&a);
  }
  static void unlink(Cell& a, Cell& b)
  {
    a.links.erase(&b);
    b.links.erase(&a);
  }
  static void linkEach(Cell& a, const CellList& cells)
  {
    for (const CellPtr& c : cells)
      link(a, *c);
  }

  // West, then south.
  CellList binaryTreeNeighbours(const Cell& c) const
  {
    CellList out;
    if (c.x > 0)
      out.push_back(cell(c.x - 1, c.y));
    if (c.y > 0)
      out.push_back(cell(c.x, c.y - 1));
    return out;
  }
  // West, south, east, north: those not yet visited.
  CellList unvisitedNeighbours(const Cell& c) const { return neighboursByState(c, false); }
  // The same order: those whose flag equals inMaze.
  CellList neighboursByState(const Cell& c, bool inMaze) const
  {
    CellList out;
    out.reserve(4);
    Cell* around[4];
    const int n = neighboursWithFlag(c, inMaze, around);
    for (int i = 0; i < n; ++i)
      out.push_back(cell(around[i]->x, around[i]->y));
    return out;
  }
  // The same without a new list: up to four cells into around, their number answered.
  int neighboursWithFlag(const Cell& c, bool flag, Cell* around[4]) const
  {
    int n = 0;
    const std::int64_t x = c.x, y = c.y;
    const std::int64_t steps[4][2] = {{x - 1, y}, {x, y - 1}, {x + 1, y}, {x, y + 1}};
    for (const auto& s : steps)
      if (inside(s[0], s[1]))
      {
        Cell* o = m_columns[std::size_t(s[0])][std::size_t(s[1])].get();
        if (o->info.visited == flag)
          around[n++] = o;
      }
    return n;
  }

private:
  std::vector<Column> m_columns;
};

// The wall between rows y0 + pos and y0 + pos + 1 over w cells from x0, with
// a passage left at gap; a wall past the grid is cut only inside it.
template <class Info>
void cutBetweenRows(Grid<Info>& grid, const CellCoord& origin, std::uint32_t pos, std::uint32_t w, std::uint32_t gap)
{
  const std::uint64_t yr = std::uint64_t(origin.second) + pos;
  if (yr + 1 >= grid.height() || origin.first >= grid.width())
    return;
  const std::uint32_t n = std::min<std::uint32_t>(w, grid.width() - origin.first);
  for (std::uint32_t i = 0; i < n; ++i)
    if (i != gap)
      Grid<Info>::unlink(*grid.cell(origin.first + i, std::uint32_t(yr)), *grid.cell(origin.first + i, std::uint32_t(yr + 1)));
}

// The wall between columns x0 + pos and x0 + pos + 1 over h cells from y0.
template <class Info>
void cutBetweenColumns(Grid<Info>& grid, const CellCoord& origin, std::uint32_t pos, std::uint32_t h,
                       std::uint32_t gap)
{
  const std::uint64_t xc = std::uint64_t(origin.first) + pos;
  if (xc + 1 >= grid.width() || origin.second >= grid.height())
    return;
  const std::uint32_t n = std::min<std::uint32_t>(h, grid.height() - origin.second);
  for (std::uint32_t i = 0; i < n; ++i)
    if (i != gap)
      Grid<Info>::unlink(*grid.cell(std::uint32_t(xc), origin.second + i), *grid.cell(std::uint32_t(xc + 1), origin.second + i));
}

// Recursive division of the region at origin, w × h cells: three draws
// (orientation, position, gap), one wall, then the lower or left part wholly
// before the other. Kept on a stack of its own rather than the call stack,
// in the same order, so a long thin grid cannot exhaust the thread's stack.
template <class Info>
void divide(std::mt19937& rng, Grid<Info>& grid, const CellCoord& origin, std::uint32_t w, std::uint32_t h)
{
  struct Region
  {
    CellCoord origin;
    std::uint32_t w, h;
  };
  std::vector<Region> pending{{origin, w, h}};
  while (!pending.empty())
  {
    const Region r = pending.back();
    pending.pop_back();
    if (r.w < 2 || r.h < 2)
      continue;
    const bool splitRows = rng() % 2 == 0;
    const std::uint32_t pos = rng() % (splitRows ? r.h - 1 : r.w - 1);
    const std::uint32_t gap = rng() % (splitRows ? r.w : r.h);
    const std::uint32_t x0 = r.origin.first, y0 = r.origin.second;
    if (splitRows)
    {
      cutBetweenRows(grid, r.origin, pos, r.w, gap);
      pending.push_back({CellCoord(x0, y0 + pos + 1), r.w, r.h - pos - 1});
      pending.push_back({r.origin, r.w, pos + 1});
    }
    else
    {
      cutBetweenColumns(grid, r.origin, pos, r.h, gap);
      pending.push_back({CellCoord(x0 + pos + 1, y0), r.w - pos - 1, r.h});
      pending.push_back({r.origin, pos + 1, r.h});
    }
  }
}

// Kruskal's groups: bucket k holds the cells whose bucket id is k.
template <class Cell>
using Buckets = std::vector<std::vector<std::shared_ptr<Cell>>>;

// Every cell of bucket from takes the id to and joins bucket to; from is left
// empty. The buckets may hold shared or plain references to the cells.
template <class Ref>
void mergeBuckets(std::vector<std::vector<Ref>>& buckets, std::uint64_t from, std::uint64_t to)
{
  if (from == to)
    return;
  auto& source = buckets[std::size_t(from)];
  auto& target = buckets[std::size_t(to)];
  for (const auto& c : source)
  {
    c->info.bucket = to;
    target.push_back(c);
  }
  source.clear();
  source.shrink_to_fit();
}

// Kruskal's edge order: (first.x, first.y, second.x, second.y).
template <class Cell>
bool edgeLess(const std::pair<std::shared_ptr<Cell>, std::shared_ptr<Cell>>& e1,
              const std::pair<std::shared_ptr<Cell>, std::shared_ptr<Cell>>& e2)
{
  const auto key = [](const std::pair<std::shared_ptr<Cell>, std::shared_ptr<Cell>>& e) {
    return std::make_tuple(e.first->x, e.first->y, e.second->x, e.second->y);
  };
  return key(e1) < key(e2);
}

} // namespace vad

#endif
