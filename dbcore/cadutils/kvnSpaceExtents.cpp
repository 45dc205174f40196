/*
 * Finds the entities of a space whose boxes meet a region in plan, without measuring the whole
 * space at each question. A database reactor marks entities as changed; the next question measures
 * the marked ones and those last seen open for write, files boxes by size in grids of square cells
 * and searches near the region. A measurement also notes which objects the entity read, so a
 * change to one of those marks the entity too. The kept state belongs to a drawing and a space and
 * lasts until the drawing says goodbye or stop is called.
 */
#include "kvnSpaceExtents.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEditScopes.h"
#include "OdDbEntity.h"
#include "OdDbObjectIterator.h"
#include "OdDbOpenRecording.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace
{
std::atomic<OdUInt64> g_measurements{0};

// Grids finer than this hold the smallest boxes; one more than a cell a side
// of 2^kMaxLevel, or cells beyond a long's reach, and a box is kept apart.
const int kMinLevel = -20;
const int kMaxLevel = 900;
// Below 2^63, about 9.2e18, so a cell index under this limit converts to OdInt64 without overflow.
const double kMaxCell = 4.0e18;

struct Cell
{
  OdInt64 x, y;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
};
struct CellHash
{
  size_t operator()(const Cell& c) const
  {
    return size_t((OdUInt64(c.x) * 0x9E3779B97F4A7C15ull) ^ (OdUInt64(c.y) + 0x632BE59BD9B4E019ull));
  }
};

// Boxes that only touch count as meeting, and z plays no part.
bool meetsInPlan(const OdGeExtents3d& a, const OdGeExtents3d& b)
{
  return a.minPoint().x <= b.maxPoint().x && b.minPoint().x <= a.maxPoint().x && a.minPoint().y <= b.maxPoint().y &&
         b.minPoint().y <= a.maxPoint().y;
}

// One space's entities.
class Space
{
public:
  explicit Space(OdDbStub* space) : m_space(space) {}

  // Notified of the object: measured again at the next question, with what followed it.
  void touched(OdDbStub* stub, const OdDbObject* pObject)
  {
    auto entry = m_entries.find(stub);
    // A known entity is marked even if it was erased or moved elsewhere; measure then drops it.
    if (entry != m_entries.end())
      markDirty(entry->second, stub);
    else if (pObject && pObject->ownerId().stub() == m_space && dynamic_cast<const OdDbEntity*>(pObject))
      add(stub);
    auto followers = m_followers.find(stub);
    if (followers == m_followers.end())
      return;
    std::unordered_set<OdDbStub*> list;
    list.swap(followers->second);
    m_followers.erase(followers);
    for (OdDbStub* follower : list)
    {
      auto e = m_entries.find(follower);
      if (e != m_entries.end())
        markDirty(e->second, follower);
    }
  }
  void allDirty()
  {
    for (auto& entry : m_entries)
      markDirty(entry.second, entry.first);
  }

  void meeting(const OdDbBlockTableRecord* space, const OdGeExtents3d& region,
               const std::vector<OdDbObjectId>& skipped, std::vector<kvnSpaceExtents::Found>& found)
  {
    // Order matters: new list members are marked first, then the marked ones are measured, and
    // only then do the grids hold current boxes.
    followList(space);
    measureDirty(skipped);
    auto take = [&](OdDbStub* stub) {
      if (std::find(skipped.begin(), skipped.end(), OdDbObjectId(stub)) == skipped.end())
        found.push_back({OdDbObjectId(stub), m_entries.at(stub).box});
    };
    for (OdDbStub* stub : m_apart)
      take(stub);
    for (auto& level : m_levels)
      level.second.meeting(region, level.first, [&](OdDbStub* stub) {
        if (meetsInPlan(m_entries.at(stub).box, region))
          take(stub);
      });
    // Open for write: measured at this question only.
    for (OdDbStub* stub : m_open)
    {
      const Entry& e = m_entries.at(stub);
      // Treats these boxes as the filed ones are treated: invalid ones are left out, infinite ones
      // reported whatever the region.
      if (e.box.isValidExtents() && (!isFinite(e.box) || meetsInPlan(e.box, region)))
        take(stub);
    }
  }

private:
  struct Entry
  {
    OdGeExtents3d box;
    int level = kUnplaced;   // the grid holding it, kApart, or kUnplaced
    Cell cell{0, 0};
    bool dirty = false;
  };
  enum : int
  {
    kUnplaced = -100000,
    kApart = 100000
  };

  // One grid: the entities of each cell, by the cell of their lower corner.
  struct Level
  {
    std::unordered_map<Cell, std::vector<OdDbStub*>, CellHash> cells;
    template <class F>
    void meeting(const OdGeExtents3d& region, int level, F visit) const
    {
      const double size = std::ldexp(1.0, level);
      // A box is filed under its lower corner and is shorter than a cell, so it reaches at most
      // one cell further; hence the extra cell on the low side. At level 2 cells are 4 wide: a
      // region from x = 9 to 13 looks in cells 1 to 3, and a box from 7.5 to 10, filed in cell 1,
      // is found.
      const double x0 = std::floor(region.minPoint().x / size) - 1.0, y0 = std::floor(region.minPoint().y / size) - 1.0;
      const double x1 = std::floor(region.maxPoint().x / size), y1 = std::floor(region.maxPoint().y / size);
      const double span = (x1 - x0 + 1.0) * (y1 - y0 + 1.0);
      // Walks the filled cells when they are fewer than the cells to look up or when an index
      // would not fit OdInt64. The comparisons are negated so that a NaN from an infinite region
      // ends up here too.
      if (!(span <= double(cells.size())) || !(std::fabs(x0) < kMaxCell && std::fabs(y0) < kMaxCell) ||
          !(std::fabs(x1) < kMaxCell && std::fabs(y1) < kMaxCell))
      {
        for (const auto& cell : cells)
          if (double(cell.first.x) >= x0 && double(cell.first.x) <= x1 && double(cell.first.y) >= y0 &&
              double(cell.first.y) <= y1)
            for (OdDbStub* stub : cell.second)
              visit(stub);
        return;
      }
      for (OdInt64 x = OdInt64(x0); x <= OdInt64(x1); ++x)
        for (OdInt64 y = OdInt64(y0); y <= OdInt64(y1); ++y)
        {
          auto cell = cells.find(Cell{x, y});
          if (cell != cells.end())
            for (OdDbStub* stub : cell->second)
              visit(stub);
        }
    }
  };

  static bool isFinite(const OdGeExtents3d& b)
  {
    return std::isfinite(b.minPoint().x) && std::isfinite(b.minPoint().y) && std::isfinite(b.maxPoint().x) &&
           std::isfinite(b.maxPoint().y);
  }

  void add(OdDbStub* stub)
  {
    Entry& e = m_entries[stub];
    markDirty(e, stub);
  }
  void markDirty(Entry& e, OdDbStub* stub)
  {
    if (e.dirty)
      return;
    e.dirty = true;
    m_dirty.push_back(stub);
  }

  // Entities listed without a notification (a drawing read into the space)
  // join: the list's new end when what was last seen stands where it was,
  // else every listed entity not known.
  void followList(const OdDbBlockTableRecord* space)
  {
    const OdDbObjectIdArray& ids = space->entityIds();
    const size_t n = ids.size();
    size_t from = 0;
    // With 100 ids seen and 103 listed now, only indexes 100 to 102 are looked at, provided index
    // 99 still holds the last one seen.
    if (m_listed > 0 && m_listed <= n && ids[unsigned(m_listed - 1)].stub() == m_lastListed)
      from = m_listed;
    if (from == n && m_filled)
      return;
    for (size_t i = from; i < n; ++i)
    {
      OdDbStub* stub = ids[unsigned(i)].stub();
      if (!ids[unsigned(i)].isErased() && !m_entries.count(stub))
        add(stub);
    }
    m_filled = true;
    m_listed = n;
    m_lastListed = n ? ids[unsigned(n - 1)].stub() : nullptr;
  }

  // Relies on level and cell being exactly those place filed the entity under, so it has to run
  // before either changes.
  void unplace(Entry& e, OdDbStub* stub)
  {
    if (e.level == kApart)
      m_apart.erase(std::find(m_apart.begin(), m_apart.end(), stub));
    else if (e.level != kUnplaced)
    {
      auto level = m_levels.find(e.level);
      auto cell = level->second.cells.find(e.cell);
      std::vector<OdDbStub*>& list = cell->second;
      *std::find(list.begin(), list.end(), stub) = list.back();
      list.pop_back();
      if (list.empty())
        level->second.cells.erase(cell);
      if (level->second.cells.empty())
        m_levels.erase(level);
    }
    e.level = kUnplaced;
  }
  void place(Entry& e, OdDbStub* stub)
  {
    const OdGeExtents3d& b = e.box;
    if (!b.isValidExtents())
      return;
    const double size = std::max(b.maxPoint().x - b.minPoint().x, b.maxPoint().y - b.minPoint().y);
    int level = kApart;
    if (isFinite(b) && size < std::ldexp(1.0, kMaxLevel))
    {
      // Picks the smallest power of two above the longer side, but no finer than kMinLevel: size 3
      // gives ilogb 1, level 2 and cells of 4; size 4 gives level 3 and cells of 8. Size 0 has no
      // usable exponent and goes to the finest grid.
      level = size > 0.0 ? std::max(kMinLevel, std::ilogb(size) + 1) : kMinLevel;
      const double cell = std::ldexp(1.0, level);
      const double x = std::floor(b.minPoint().x / cell), y = std::floor(b.minPoint().y / cell);
      // At the finest level a cell is 2^-20 wide, so a point beyond about 3.8e12 in x or y is kept
      // apart.
      if (std::fabs(x) < kMaxCell && std::fabs(y) < kMaxCell)
        e.cell = Cell{OdInt64(x), OdInt64(y)};
      else
        level = kApart;
    }
    e.level = level;
    if (level == kApart)
      m_apart.push_back(stub);
    else
      m_levels[level].cells[e.cell].push_back(stub);
  }

  // The entity as it is now: its extents and what it read, or gone when it
  // is no longer a live entity of the space.
  void measureDirty(const std::vector<OdDbObjectId>& skipped)
  {
    std::vector<OdDbStub*> open;
    // What was open for write last time is due again, notified or not.
    for (OdDbStub* stub : m_open)
      add(stub);
    m_open.clear();
    std::vector<OdDbStub*> dirty;
    dirty.swap(m_dirty);
    for (size_t i = 0; i < dirty.size(); ++i)
    {
      OdDbStub* stub = dirty[i];
      Entry& e = m_entries.at(stub);
      // Cleared before measuring: measure may erase the entry, and e must not be used after that.
      e.dirty = false;
      if (std::find(skipped.begin(), skipped.end(), OdDbObjectId(stub)) != skipped.end())
      {
        // Left for the next question, unopened.
        unplace(e, stub);
        markDirty(e, stub);
        continue;
      }
      try
      {
        measure(stub, e, open);
      }
      catch (...)
      {
        // The rest stays to measure.
        for (size_t j = i; j < dirty.size(); ++j)
          markDirty(m_entries.at(dirty[j]), dirty[j]);
        m_open.insert(m_open.end(), open.begin(), open.end());
        throw;
      }
    }
    m_open = std::move(open);
  }
  void measure(OdDbStub* stub, Entry& e, std::vector<OdDbStub*>& open)
  {
    unplace(e, stub);
    const OdDbObjectId id(stub);
    OdDbEntityPtr entity = id.isErased() ? OdDbEntityPtr() : OdDbEntity::cast(id.openObject().get());
    if (entity.isNull() || entity->ownerId().stub() != m_space)
    {
      m_entries.erase(stub);
      return;
    }
    ++g_measurements;
    OdGeExtents3d box;
    std::vector<OdDbStub*> read;
    {
      OdDbOpenRecording recording;
      // A failed measurement keeps an invalid box, which place files nowhere, but its links are
      // still stored: a change to an object it read gives it another try.
      if (entity->getGeomExtents(box) != eOk || !box.isValidExtents())
        box = OdGeExtents3d();
      read = recording.reached();
    }
    e.box = box;
    // The space is left out, or a change to its record would mark every entity that read it. Links
    // from earlier measurements remain; an outdated one costs a needless measurement.
    for (OdDbStub* r : read)
      if (r != stub && r != m_space)
        m_followers[r].insert(stub);
    if (entity->isWriteEnabled())
      open.push_back(stub);
    else
      place(e, stub);
  }

  OdDbStub* m_space;
  std::unordered_map<OdDbStub*, Entry> m_entries;
  std::vector<OdDbStub*> m_dirty;
  std::vector<OdDbStub*> m_open;  // open for write when last measured: in no grid
  // The entities whose last measurement read an object, by that object.
  std::unordered_map<OdDbStub*, std::unordered_set<OdDbStub*>> m_followers;
  std::map<int, Level> m_levels;
  std::vector<OdDbStub*> m_apart;  // boxes too large or too far for the grids
  size_t m_listed = 0;
  OdDbStub* m_lastListed = nullptr;
  bool m_filled = false;
};

class Drawings : public OdDbDatabaseReactor
{
public:
  std::unordered_map<const OdDbDatabase*, std::unordered_map<OdDbStub*, std::unique_ptr<Space>>> drawings;

  void addRef() override {}
  void release() override {}
  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { touched(pDb, pObject); }
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { touched(pDb, pObject); }
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override { touched(pDb, pObject); }
  void objectOpenedForModify(const OdDbDatabase* pDb, const OdDbObject* pObject) override { touched(pDb, pObject); }
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override { touched(pDb, pObject); }
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool) override { touched(pDb, pObject); }
  // Extents may depend on a header variable, and the name is not looked at, so the drawing's kept
  // entities are all measured again.
  void headerSysVarChanged(const OdDbDatabase* pDb, const OdString&) override
  {
    auto drawing = drawings.find(pDb);
    if (drawing != drawings.end())
      for (auto& space : drawing->second)
        space.second->allDirty();
  }
  // The key is a bare pointer, and a later drawing could get the same address.
  void goodbye(const OdDbDatabase* pDb) override { drawings.erase(pDb); }

  Space* spaceOf(const OdDbBlockTableRecord* space)
  {
    OdDbDatabase* pDb = space->database();
    auto drawing = drawings.find(pDb);
    if (drawing == drawings.end())
    {
      // Once per drawing, at its first question; what happened before needs no notification
      // because followList then reads the whole list.
      pDb->addReactor(this);
      drawing = drawings.emplace(pDb, std::unordered_map<OdDbStub*, std::unique_ptr<Space>>()).first;
    }
    std::unique_ptr<Space>& kept = drawing->second[space->objectId().stub()];
    if (!kept)
      kept.reset(new Space(space->objectId().stub()));
    return kept.get();
  }

private:
  void touched(const OdDbDatabase* pDb, const OdDbObject* pObject)
  {
    auto drawing = drawings.find(pDb);
    if (drawing == drawings.end() || !pObject)
      return;
    OdDbStub* stub = pObject->objectId().stub();
    // Goes to all kept spaces of the drawing, since an entity of any of them may have read the
    // object.
    for (auto& space : drawing->second)
      space.second->touched(stub, pObject);
  }
};

// Never destroyed: drawings alive at the program's end still say goodbye to it.
Drawings& drawings()
{
  static Drawings* reactor = new Drawings;
  return *reactor;
}
} // namespace

bool kvnSpaceExtents::meeting(const OdDbBlockTableRecord* space, const OdGeExtents3d& region,
                              const std::vector<OdDbObjectId>& skipped, std::vector<Found>& found)
{
  // Emptied before the checks: false with an empty list means no answer was possible, true with an
  // empty list that nothing meets the region.
  found.clear();
  if (!space || !space->database() || space->database()->isDatabaseLoading() || OdDbSharedReadScope::isActive() ||
      !region.isValidExtents())
    return false;
  drawings().spaceOf(space)->meeting(space, region, skipped, found);
  return true;
}

OdDbObjectId kvnSpaceExtents::firstInOrder(const OdDbBlockTableRecord* space, const std::vector<OdDbObjectId>& ids)
{
  if (!space || ids.empty())
    return OdDbObjectId();
  if (ids.size() == 1)
    return ids.front();
  // The space's order decides, not that of ids: with A, B, C listed, ids C and B give B.
  for (const OdDbObjectId& listed : space->entityIds())
    if (std::find(ids.begin(), ids.end(), listed) != ids.end())
      return listed;
  return ids.front();
}

OdUInt64 kvnSpaceExtents::measurements() { return g_measurements; }

void kvnSpaceExtents::stop()
{
  // Detaches first, while the keys are still there; a later question registers again and starts
  // from nothing.
  for (auto& drawing : drawings().drawings)
    drawing.first->removeReactor(&drawings());
  drawings().drawings.clear();
}
