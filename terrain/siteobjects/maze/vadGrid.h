#ifndef VAD_GRID_H
#define VAD_GRID_H

// A rectangular lattice of cells whose links are a maze's passages, and the
// steps its generators take: linking, neighbour lists, the recursive division
// with its walls, Kruskal's bucket merge and edge order. Plain in-memory code:
// no drawing, no units.
//
// Cell (x, y) is column x, element y. The grid alone owns its cells, kept in
// one block column by column (the cell at x × height + y); a shared
// reference to a cell shares the block, links never keep a cell alive. A
// cell's links are ordered by the linked cells' coordinates (x, then y), so
// every walk over them is the same on every run.

#include "OdLargePrefault.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <cstdlib>
#include <sys/mman.h>
#include <random>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vad {

struct CellInfoBase
{
  bool visited = false;
};

typedef std::pair<std::uint32_t, std::uint32_t> CellCoord;

// The passages of a maze as a byte per cell, column by column: the cell's
// passage to its north neighbour (x, y + 1) and to its east one (x + 1, y).
enum Passage : std::uint8_t
{
  kPassageNorth = 1,
  kPassageEast = 2
};

// The link sets of every grid that hold their links on the heap: while there
// are none, a grid lets its cells go without walking them.
std::atomic<std::size_t>& linkSetsOnHeap();

template <class Info>
class Grid
{
public:
  struct Cell;

private:
  struct Block;

public:
  // The links of one cell: distinct cells, ordered by (x, y). Up to four
  // (the orthogonal neighbours) are held in the cell itself, the unused
  // places null; more are held on the heap, the first place then pointing to
  // them and the last holding a mark no cell has.
  class LinkSet
  {
  public:
    typedef Cell* const* const_iterator;
    LinkSet() {}
    ~LinkSet()
    {
      if (onHeapHere())
      {
        delete more();
        --linkSetsOnHeap();
      }
    }
    LinkSet(const LinkSet&) = delete;
    LinkSet& operator=(const LinkSet&) = delete;

    const_iterator begin() const { return onHeapHere() ? more()->data() : m_inline; }
    const_iterator end() const { return begin() + size(); }
    std::size_t size() const
    {
      if (onHeapHere())
        return more()->size();
      return std::size_t(m_inline[0] != nullptr) + (m_inline[1] != nullptr) + (m_inline[2] != nullptr) +
             (m_inline[3] != nullptr);
    }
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
      const std::size_t pos = std::size_t(it - begin()), n = size();
      if (!onHeapHere() && n == 4)
      {
        std::vector<Cell*>* links = new std::vector<Cell*>(m_inline, m_inline + 4);
        m_inline[0] = reinterpret_cast<Cell*>(links);
        m_inline[1] = m_inline[2] = nullptr;
        m_inline[3] = heapMark();
        ++linkSetsOnHeap();
      }
      if (onHeapHere())
      {
        more()->insert(more()->begin() + std::ptrdiff_t(pos), c);
        return;
      }
      for (std::size_t i = n; i > pos; --i)
        m_inline[i] = m_inline[i - 1];
      m_inline[pos] = c;
    }
    void erase(const Cell* c)
    {
      const const_iterator it = lower(c);
      if (it == end() || *it != c)
        return;
      const std::size_t pos = std::size_t(it - begin());
      if (onHeapHere())
      {
        more()->erase(more()->begin() + std::ptrdiff_t(pos));
        return;
      }
      const std::size_t n = size();
      for (std::size_t i = pos; i + 1 < n; ++i)
        m_inline[i] = m_inline[i + 1];
      m_inline[n - 1] = nullptr;
    }

  private:
    friend class Grid;
    // Not the place of any cell (cells lie on word boundaries).
    static Cell* heapMark() { return reinterpret_cast<Cell*>(std::uintptr_t(1)); }
    bool onHeapHere() const { return m_inline[3] == heapMark(); }
    std::vector<Cell*>* more() const { return reinterpret_cast<std::vector<Cell*>*>(m_inline[0]); }
    const_iterator lower(const Cell* c) const { return std::lower_bound(begin(), end(), c, before); }
    static bool before(const Cell* a, const Cell* b) { return a->x != b->x ? a->x < b->x : a->y < b->y; }
    Cell* m_inline[4] = {nullptr, nullptr, nullptr, nullptr};
  };

  struct Cell
  {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    LinkSet links;
    Info info;
  };
  typedef std::shared_ptr<Cell> CellPtr;
  typedef std::vector<CellPtr> CellList;

  // Shared references to the cells of one column.
  class Column
  {
  public:
    std::size_t size() const { return m_size; }
    CellPtr operator[](std::size_t y) const { return CellPtr(m_block, m_first + y); }

  private:
    friend class Grid;
    Column(const std::shared_ptr<void>& block, Cell* first, std::size_t size)
      : m_block(block), m_first(first), m_size(size)
    {
    }
    std::shared_ptr<void> m_block;
    Cell* m_first;
    std::size_t m_size;
  };

  // Columns x = 0 .. width - 1, each with the cells y = 0 .. height - 1; with
  // linkAll each cell is linked to its west, south, north and east neighbours.
  Grid(std::uint32_t width, std::uint32_t height, bool linkAll)
  {
    const std::uint8_t all = linkAll ? kPassageNorth | kPassageEast : 0;
    build(width, height, [all](std::size_t) { return all; }, [](std::size_t, Info&) {});
  }
  // The cells linked by passages (a byte per cell, x × height + y, of
  // Passage bits; those leading out of the grid are ignored); info(i, cell
  // info) fills each cell's information.
  template <class InfoOf>
  Grid(std::uint32_t width, std::uint32_t height, const std::uint8_t* passages, InfoOf info)
  {
    build(width, height, [passages](std::size_t i) { return passages[i]; }, info);
  }
  // The block for the cells of a width × height grid, made ahead of it so
  // that, where it is large, the process's prefault helper maps its pages
  // (each cleared by the kernel as it is first written) while the caller
  // works out the passages; the grid made from it ends that work first, and
  // writes the pages still left itself.
  class Room
  {
  public:
    Room(std::uint32_t width, std::uint32_t height)
      : m_width(width), m_height(width == 0 ? 0 : height), m_block(allocate(std::size_t(m_width) * m_height))
    {
      m_prefault.add(m_block->cells, m_block->bytes);
      m_prefault.start();
    }
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

  private:
    friend class Grid;
    // The block, no other thread on it.
    std::shared_ptr<Block> mapped()
    {
      m_prefault.end();
      return std::move(m_block);
    }
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::shared_ptr<Block> m_block;
    OdLargePrefault m_prefault;  // ended before the block goes
  };
  // The same as the grid from passages, its cells made in room (which is
  // then spent).
  template <class InfoOf>
  Grid(Room& room, const std::uint8_t* passages, InfoOf info)
  {
    build(room.m_width, room.m_height, [passages](std::size_t i) { return passages[i]; }, info, &room);
  }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  std::uint32_t width() const { return m_width; }
  std::uint32_t height() const { return m_height; }
  Column column(std::uint32_t x) const
  {
    return Column(m_block, m_cells + std::size_t(x) * m_height, m_height);
  }
  CellPtr cell(std::uint32_t x, std::uint32_t y) const { return CellPtr(m_block, &at(x, y)); }
  // The cell itself, for walks that take no reference.
  Cell& at(std::uint32_t x, std::uint32_t y) const { return m_cells[std::size_t(x) * m_height + y]; }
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
      out.push_back(CellPtr(m_block, around[i]));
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
        Cell* o = &at(std::uint32_t(s[0]), std::uint32_t(s[1]));
        if (o->info.visited == flag)
          around[n++] = o;
      }
    return n;
  }

private:
  // The cells destroyed with the last reference to the block.
  struct Block
  {
    Cell* cells = nullptr;
    std::size_t bytes = 0;
    std::size_t made = 0;
    ~Block()
    {
      if (!std::is_trivially_destructible<Info>::value || linkSetsOnHeap() > 0)
        for (std::size_t i = made; i > 0; --i)
          cells[i - 1].~Cell();
      std::free(cells);
    }
  };

  // Blocks from this size on are kept on large pages.
  static constexpr std::size_t kLargeBlock = std::size_t(8) << 20;

  // Room for n cells, none made yet.
  static std::shared_ptr<Block> allocate(std::size_t n)
  {
    std::shared_ptr<Block> block = std::make_shared<Block>();
    const std::size_t bytes = std::max<std::size_t>(n, 1) * sizeof(Cell), large = kLargeBlock / 4;
    void* p = nullptr;
    if (bytes >= kLargeBlock)
    {
      if (posix_memalign(&p, large, (bytes + large - 1) / large * large) == 0)
        madvise(p, (bytes + large - 1) / large * large, MADV_HUGEPAGE);
    }
    else
      p = std::malloc(bytes);
    if (!p)
      throw std::bad_alloc();
    block->cells = static_cast<Cell*>(p);
    block->bytes = bytes;
    return block;
  }

  // One pass in memory order: each cell made (in room's block, if one is
  // given) with its links, which come sorted from the passages of its west
  // and south neighbours and its own.
  template <class PassageOf, class InfoOf>
  void build(std::uint32_t width, std::uint32_t height, PassageOf passageOf, InfoOf info,
             Room* room = nullptr)
  {
    m_width = width;
    m_height = width == 0 ? 0 : height;
    const std::size_t h = m_height, n = std::size_t(m_width) * h;
    std::shared_ptr<Block> block = room ? room->mapped() : allocate(n);
    Cell* cells = block->cells;
    for (std::uint32_t x = 0; x < m_width; ++x)
    {
      const std::uint8_t eastOpen = x + 1 < m_width ? kPassageEast : 0;
      for (std::uint32_t y = 0; y < m_height; ++y)
      {
        const std::size_t i = std::size_t(x) * h + y;
        Cell* c = new (cells + i) Cell();
        block->made = i + 1;
        c->x = x;
        c->y = y;
        // Each link written in turn, the place kept only when it is one
        // (a maze's passages are no pattern a branch could learn).
        Cell** l = c->links.m_inline;
        const auto add = [&l](bool linked, Cell* to) {
          *l = reinterpret_cast<Cell*>(reinterpret_cast<std::uintptr_t>(to) & (std::uintptr_t(0) - linked));
          l += std::ptrdiff_t(linked);
        };
        const std::size_t west = x > 0 ? h : 0, south = y > 0 ? 1 : 0;
        add((x > 0) & ((passageOf(i - west) & kPassageEast) != 0), cells + i - west);
        add((y > 0) & ((passageOf(i - south) & kPassageNorth) != 0), cells + i - south);
        const std::uint8_t own = passageOf(i) & ((y + 1 < m_height ? kPassageNorth : 0) | eastOpen);
        add((own & kPassageNorth) != 0, cells + i + 1);
        add((own & kPassageEast) != 0, cells + i + h);
        info(i, c->info);
      }
    }
    m_cells = cells;
    m_block = std::move(block);
  }

  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  Cell* m_cells = nullptr;
  std::shared_ptr<void> m_block;
};

// The cell pairs of a wall in a width × height grid, but the one at gap, each
// handed to cut(x, y) by its lower cell: with Rows, (x, y)-(x, y + 1) between
// rows y0 + pos and y0 + pos + 1 over length cells from x0; else (x, y)-(x + 1,
// y) between columns x0 + pos and x0 + pos + 1 over length cells from y0. A
// wall past the grid is cut only inside it.
template <bool Rows, class Cut>
void wallBetween(std::uint32_t width, std::uint32_t height, const CellCoord& origin, std::uint32_t pos,
                 std::uint32_t length, std::uint32_t gap, Cut cut)
{
  const std::uint32_t along = Rows ? origin.first : origin.second;
  const std::uint32_t alongSize = Rows ? width : height;
  const std::uint64_t line = std::uint64_t(Rows ? origin.second : origin.first) + pos;
  if (line + 1 >= (Rows ? height : width) || along >= alongSize)
    return;
  const std::uint32_t n = std::min<std::uint32_t>(length, alongSize - along);
  for (std::uint32_t i = 0; i < n; ++i)
    if (i != gap)
    {
      if (Rows)
        cut(along + i, std::uint32_t(line));
      else
        cut(std::uint32_t(line), along + i);
    }
}

template <class Cut>
void wallBetweenRows(std::uint32_t width, std::uint32_t height, const CellCoord& origin, std::uint32_t pos,
                     std::uint32_t w, std::uint32_t gap, Cut cut)
{
  wallBetween<true>(width, height, origin, pos, w, gap, cut);
}

template <class Cut>
void wallBetweenColumns(std::uint32_t width, std::uint32_t height, const CellCoord& origin, std::uint32_t pos,
                        std::uint32_t h, std::uint32_t gap, Cut cut)
{
  wallBetween<false>(width, height, origin, pos, h, gap, cut);
}

// The wall between rows y0 + pos and y0 + pos + 1 over w cells from x0, with
// a passage left at gap; a wall past the grid is cut only inside it.
template <class Info>
void cutBetweenRows(Grid<Info>& grid, const CellCoord& origin, std::uint32_t pos, std::uint32_t w, std::uint32_t gap)
{
  wallBetweenRows(grid.width(), grid.height(), origin, pos, w, gap, [&grid](std::uint32_t x, std::uint32_t y) {
    Grid<Info>::unlink(grid.at(x, y), grid.at(x, y + 1));
  });
}

// The wall between columns x0 + pos and x0 + pos + 1 over h cells from y0.
template <class Info>
void cutBetweenColumns(Grid<Info>& grid, const CellCoord& origin, std::uint32_t pos, std::uint32_t h,
                       std::uint32_t gap)
{
  wallBetweenColumns(grid.width(), grid.height(), origin, pos, h, gap, [&grid](std::uint32_t x, std::uint32_t y) {
    Grid<Info>::unlink(grid.at(x, y), grid.at(x + 1, y));
  });
}

// Recursive division of the region at origin, w × h cells: three draws
// (orientation, position, gap), one wall, then the lower or left part wholly
// before the other. Kept on a stack of its own rather than the call stack,
// in the same order, so a long thin grid cannot exhaust the thread's stack.
// Each wall is handed to wall(splitRows, origin, pos, length, gap); the
// draws are rng()'s, a std::mt19937 or a source of its outputs in turn.
template <class Source, class Wall>
void divideWith(Source& rng, const CellCoord& origin, std::uint32_t w, std::uint32_t h, Wall wall)
{
  struct Region
  {
    CellCoord origin;
    std::uint32_t w, h;
  };
  // The stack holds a sibling of each region on the way down, room made for the usual depth.
  std::vector<Region> pending;
  pending.reserve(128);
  pending.push_back({origin, w, h});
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
    wall(splitRows, r.origin, pos, splitRows ? r.w : r.h, gap);
    if (splitRows)
    {
      pending.push_back({CellCoord(x0, y0 + pos + 1), r.w, r.h - pos - 1});
      pending.push_back({r.origin, r.w, pos + 1});
    }
    else
    {
      pending.push_back({CellCoord(x0 + pos + 1, y0), r.w - pos - 1, r.h});
      pending.push_back({r.origin, pos + 1, r.h});
    }
  }
}

// The recursive division step on a grid's links.
template <class Info>
void divide(std::mt19937& rng, Grid<Info>& grid, const CellCoord& origin, std::uint32_t w, std::uint32_t h)
{
  divideWith(rng, origin, w, h,
             [&grid](bool splitRows, const CellCoord& at, std::uint32_t pos, std::uint32_t length, std::uint32_t gap) {
               if (splitRows)
                 cutBetweenRows(grid, at, pos, length, gap);
               else
                 cutBetweenColumns(grid, at, pos, length, gap);
             });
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
