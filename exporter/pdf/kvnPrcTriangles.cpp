#include "kvnPrcTriangles.h"

#include "OdAlloc.h"
#include "OdError.h"
#include "OdLargeAlloc.h"
#include "OdParallelFor.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

static_assert(std::is_trivially_copyable<TriangleInfo>::value && std::is_trivially_destructible<TriangleInfo>::value,
              "triangles are moved as bytes");
namespace {
// A block holds its triangles, then their group numbers.
const size_t kSlotBytes = sizeof(TriangleInfo) + sizeof(OdUInt32);
const size_t kLargeBlock = size_t(8) << 20;

// One large block of a list that went, kept for the next list that needs
// about as much, so that a large list made again finds its pages there.
std::mutex s_spareLock;
void* s_spare = nullptr;
size_t s_spareBytes = 0;

// The spare block when it holds bytes and not more than twice that.
void* takeSpare(size_t bytes, size_t& taken)
{
  std::lock_guard<std::mutex> hold(s_spareLock);
  if (!s_spare || s_spareBytes < bytes || s_spareBytes / 2 > bytes)
    return nullptr;
  void* block = s_spare;
  taken = s_spareBytes;
  s_spare = nullptr;
  s_spareBytes = 0;
  return block;
}

// Keeps a large block when it is larger than the spare; frees the other.
void offerSpare(void* block, size_t bytes) noexcept
{
  if (bytes >= kLargeBlock)
  {
    std::lock_guard<std::mutex> hold(s_spareLock);
    if (bytes > s_spareBytes)
    {
      std::swap(block, s_spare);
      std::swap(bytes, s_spareBytes);
    }
  }
  odrxFreeLarge(block, bytes);
}

void releaseSpare() noexcept
{
  std::lock_guard<std::mutex> hold(s_spareLock);
  odrxFreeLarge(s_spare, s_spareBytes);
  s_spare = nullptr;
  s_spareBytes = 0;
}

struct SpareAtExit
{
  ~SpareAtExit() { releaseSpare(); }
} s_spareAtExit;
} // namespace

TriangleInfoList::TriangleInfoList(const TriangleInfoList& other) { copyFrom(other); }

TriangleInfoList::TriangleInfoList(TriangleInfoList&& other) noexcept { swap(other); }

TriangleInfoList& TriangleInfoList::operator=(const TriangleInfoList& other)
{
  if (this != &other)
  {
    TriangleInfoList copy(other);
    swap(copy);
  }
  return *this;
}

TriangleInfoList& TriangleInfoList::operator=(TriangleInfoList&& other) noexcept
{
  if (this != &other)
  {
    TriangleInfoList taken(std::move(other));
    swap(taken);
  }
  return *this;
}

void TriangleInfoList::swap(TriangleInfoList& other) noexcept
{
  m_chunks.swap(other.m_chunks);
  m_groupChunks.swap(other.m_groupChunks);
  m_regions.swap(other.m_regions);
  std::swap(m_size, other.m_size);
  std::swap(m_capacity, other.m_capacity);
  m_groupKeys.swap(other.m_groupKeys);
  m_groupSizes.swap(other.m_groupSizes);
  m_groupOfKey.swap(other.m_groupOfKey);
  std::swap(m_lastKey, other.m_lastKey);
  std::swap(m_lastGroup, other.m_lastGroup);
  m_prefault.swap(other.m_prefault);
}

TriangleInfoList::~TriangleInfoList() { release(); }

void TriangleInfoList::release() noexcept
{
  if (m_prefault)
    m_prefault->end();
  m_prefault.reset();
  for (const Region& r : m_regions)
    offerSpare(r.block, r.bytes);
  m_regions.clear();
  m_chunks.clear();
  m_groupChunks.clear();
  m_size = m_capacity = 0;
  m_groupKeys.clear();
  m_groupSizes.clear();
  m_groupOfKey.clear();
  m_lastGroup = ~OdUInt32(0);
}

void TriangleInfoList::copyFrom(const TriangleInfoList& other)
{
  reserve(other.m_size);
  for (OdUInt32 i = 0; i < other.m_size; ++i)
  {
    const TriangleInfo& t = other[i];
    append(t.color, t.alpha) = t;
  }
}

void TriangleInfoList::reserve(OdUInt32 count)
{
  if (count > m_capacity)
    grow(count);
}

// Below a chunk the list is one block, moved as it doubles; from a chunk on
// each new block is whole chunks and nothing moves again.
void TriangleInfoList::grow(OdUInt32 capacity)
{
  if (capacity <= kChunk)
  {
    const OdUInt32 count = std::max<OdUInt32>(16, capacity);
    Region region{odrxAllocLarge(size_t(count) * kSlotBytes), size_t(count) * kSlotBytes};
    TriangleInfo* triangles = static_cast<TriangleInfo*>(region.block);
    OdUInt32* groups = reinterpret_cast<OdUInt32*>(triangles + count);
    try
    {
      m_chunks.reserve(1);
      m_groupChunks.reserve(1);
      m_regions.reserve(1);
    }
    catch (...)
    {
      odrxFreeLarge(region.block, region.bytes);
      throw;
    }
    if (m_size)
    {
      std::memcpy(static_cast<void*>(triangles), m_chunks[0], m_size * sizeof(TriangleInfo));
      std::memcpy(groups, m_groupChunks[0], m_size * sizeof(OdUInt32));
    }
    for (const Region& r : m_regions)
      odrxFreeLarge(r.block, r.bytes);
    m_regions.assign(1, region);
    m_chunks.assign(1, triangles);
    m_groupChunks.assign(1, groups);
    m_capacity = count;
    return;
  }
  if (capacity > ~OdUInt32(0) - kChunk)
    throw OdError(eOutOfMemory);
  if (m_capacity < kChunk)
    grow(kChunk);
  OdUInt32 count = (capacity - m_capacity + kChunkMask) & ~kChunkMask;
  Region region{nullptr, size_t(count) * kSlotBytes};
  bool fresh = true;
  if (region.bytes >= kLargeBlock)
  {
    size_t taken = 0;
    if ((region.block = takeSpare(region.bytes, taken)) != nullptr)
    {
      // All its whole chunks: it was made for as many as it holds.
      count = OdUInt32(std::min<size_t>(taken / kSlotBytes, ~OdUInt32(0) - kChunk - m_capacity)) & ~kChunkMask;
      region.bytes = taken;
      fresh = false;
    }
  }
  if (!region.block)
    region.block = odrxAllocLarge(region.bytes);
  TriangleInfo* triangles = static_cast<TriangleInfo*>(region.block);
  OdUInt32* groups = reinterpret_cast<OdUInt32*>(triangles + count);
  try
  {
    m_regions.reserve(m_regions.size() + 1);
    m_chunks.reserve(m_chunks.size() + count / kChunk);
    m_groupChunks.reserve(m_groupChunks.size() + count / kChunk);
  }
  catch (...)
  {
    offerSpare(region.block, region.bytes);
    throw;
  }
  for (OdUInt32 c = 0; c < count; c += kChunk)
  {
    m_chunks.push_back(triangles + c);
    m_groupChunks.push_back(groups + c);
  }
  m_regions.push_back(region);
  m_capacity += count;
  if (fresh && region.bytes >= kLargeBlock)
  {
    if (!m_prefault)
      m_prefault.reset(new OdLargePrefault);
    m_prefault->add(triangles, size_t(count) * sizeof(TriangleInfo));
    m_prefault->add(groups, size_t(count) * sizeof(OdUInt32));
    m_prefault->start();
  }
}

void TriangleInfoList::resize(OdUInt32 count)
{
  if (count >= m_size)
    return;
  for (OdUInt32 i = count; i < m_size; ++i)
    --m_groupSizes[groupOf(i)];
  m_size = count;
  // Groups first met among the dropped triangles are the last ones and now empty.
  while (!m_groupSizes.empty() && m_groupSizes.back() == 0)
  {
    m_groupOfKey.erase(m_groupKeys.back());
    m_groupKeys.pop_back();
    m_groupSizes.pop_back();
  }
  m_lastGroup = ~OdUInt32(0);
}

TriangleInfo& TriangleInfoList::appendOther(const OdCmEntityColor& color, OdUInt8 alpha)
{
  if (m_size == m_capacity)
  {
    if (m_size >= ~OdUInt32(0) - kChunk)
      throw OdError(eOutOfMemory);
    grow(OdUInt32(std::min<OdUInt64>(std::max<OdUInt64>(OdUInt64(m_size) + 1, 2 * OdUInt64(m_capacity)),
                                     ~OdUInt32(0) - kChunk)));
  }
  const OdUInt64 key = groupKey(color, alpha);
  if (m_lastGroup == ~OdUInt32(0) || key != m_lastKey)
  {
    const auto it = m_groupOfKey.emplace(key, OdUInt32(m_groupKeys.size())).first;
    if (it->second == m_groupKeys.size())
    {
      m_groupKeys.push_back(key);
      m_groupSizes.push_back(0);
    }
    m_lastKey = key;
    m_lastGroup = it->second;
  }
  return appendInLastGroup(color, alpha);
}

namespace kvn {
namespace pdf {

namespace {

// A triple of floats by its bits, a NaN made quiet: equal keys are exactly
// the triples that are the same doubles once widened.
struct Key
{
  OdUInt32 v[3];
  bool operator==(const Key& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
};
inline OdUInt32 bitsOf(float f)
{
  OdUInt32 b;
  std::memcpy(&b, &f, sizeof(b));
  if ((b & 0x7F800000u) == 0x7F800000u && (b & 0x007FFFFFu))
    b |= 0x00400000u;
  return b;
}
inline double widened(OdUInt32 b)
{
  float f;
  std::memcpy(&f, &b, sizeof(f));
  return f;
}
inline OdUInt32 hashOf(const Key& k)
{
  OdUInt64 h = (OdUInt64(k.v[1]) << 32 | k.v[0]) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ k.v[2]) * 0xBF58476D1CE4E5B9ull;
  return OdUInt32((h ^ (h >> 31)) >> 32);
}

// A corner's triple; its hash is worked out again where it is needed, which
// keeps a record at 16 bytes.
struct Record
{
  Key key;
  OdUInt32 corner;
};

// Room for the merge's arrays, none of which is read before it is written.
// One set is kept between builds, so that a large tessellation built again
// finds its pages already there rather than faulting in fresh ones.
class MergeRoom
{
public:
  MergeRoom() = default;
  MergeRoom(const MergeRoom&) = delete;
  MergeRoom& operator=(const MergeRoom&) = delete;
  ~MergeRoom()
  {
    for (Block& b : m_blocks)
      odrxFreeLarge(b.p, b.bytes);
  }
  enum Use { kFirstPoints, kFirstNormals, kStagedPoints, kStagedNormals, kRecordsPoints, kRecordsNormals, kOrder, kUses };
  template <class T>
  T* get(Use use, size_t count)
  {
    Block& b = m_blocks[use];
    const size_t bytes = std::max<size_t>(1, count) * sizeof(T);
    if (b.bytes < bytes)
    {
      odrxFreeLarge(b.p, b.bytes);
      b = Block();
      b.p = odrxAllocLarge(bytes);
      b.bytes = bytes;
    }
    return static_cast<T*>(b.p);
  }

  // The kept set, or a new one when another build has it.
  static std::unique_ptr<MergeRoom> take()
  {
    std::lock_guard<std::mutex> hold(s_lock);
    std::unique_ptr<MergeRoom> room = std::move(s_kept);
    return room ? std::move(room) : std::unique_ptr<MergeRoom>(new MergeRoom);
  }
  static void keep(std::unique_ptr<MergeRoom> room)
  {
    std::lock_guard<std::mutex> hold(s_lock);
    if (!s_kept)
      s_kept = std::move(room);
  }
  static void release()
  {
    std::unique_ptr<MergeRoom> room;
    std::lock_guard<std::mutex> hold(s_lock);
    room = std::move(s_kept);
  }

private:
  struct Block
  {
    void* p = nullptr;
    size_t bytes = 0;
  };
  Block m_blocks[kUses];
  static std::mutex s_lock;
  static std::unique_ptr<MergeRoom> s_kept;
};
std::mutex MergeRoom::s_lock;
std::unique_ptr<MergeRoom> MergeRoom::s_kept;

// The threads for so many runs: one a run, up to twelve and the team's size.
int threadsFor(OdUInt32 runs)
{
  return int(std::min<OdUInt64>(std::min<OdUInt64>(runs, 12), OdUInt64(OdParallelDetail::teamSize(0))));
}

// body(run, first item, end) for each of runs even runs of items, on up to
// threads threads when that is more than one.
template <class F>
void inRunsOf(OdUInt64 items, OdUInt32 runs, int threads, F body)
{
  odParallelFor(
    OdUInt32(0), runs,
    [&body, items, runs](OdUInt32 r) { body(r, OdUInt32(items * r / runs), OdUInt32(items * (r + 1) / runs)); },
    odParallelWhen(threads > 1), threads, 1);
}

// A corner's entry: the corner of an earlier record of its triple, or (once
// merged) the first corner of its triple; once numbered, a first corner
// holds its number.
const OdUInt32 kNumbered = OdUInt32(1) << 31;

// The corners' triples of the points (kind 0) and the normals (kind 1) of
// the triangles in face order, merged to the first corner of each triple
// and numbered in that order. The triangles are split into runs, one a
// thread. A run keeps a small table of the triples it met last: a corner
// found there refers to that corner, the others become records. Records go
// by hash to parts (up to 2048, of about 1024 corners), each holding its
// records in rising corner order, and each part is merged on its own
// through a table that stays in the first-level cache. The
// result does not depend on the runs or the parts.
class CornerMerge
{
public:
  CornerMerge(const TriangleInfoList& list, const OdUInt32* order, OdUInt32 triangles, MergeRoom& room)
    : m_list(list), m_order(order), m_triangles(triangles), m_room(room)
  {
    const OdUInt64 corners = 3 * OdUInt64(triangles);
    // Up to sixteen runs of at least 32768 corners on up to twelve threads:
    // a thread that comes free takes the next run rather than wait for one
    // held up.
    m_runs = OdUInt32(std::max<OdUInt64>(1, std::min<OdUInt64>(corners / 32768, 16)));
    m_threads = threadsFor(m_runs);
    while (m_partBits < 11 && (corners >> m_partBits) > 1024)
      ++m_partBits;
    for (int kind = 0; kind < 2; ++kind)
    {
      m_first[kind] = room.get<OdUInt32>(MergeRoom::Use(MergeRoom::kFirstPoints + kind), size_t(corners));
      m_staged[kind] = room.get<Record>(MergeRoom::Use(MergeRoom::kStagedPoints + kind), size_t(corners));
      m_counts[kind].assign(size_t(m_runs) << m_partBits, 0);
      m_stagedCount[kind].assign(m_runs, 0);
    }
  }

  // Every corner's index (three per triple) into points and normals, written
  // as six per triangle, normal before point; points and normals get the
  // distinct triples, first met first. The points' fresh pages go to the
  // prefault's helper once their number is known.
  void run(OdPrcDoubleArray& points, OdPrcDoubleArray& normals, OdUInt32* indices, OdLargePrefault& prefault)
  {
    inRuns([this](OdUInt32 r, OdUInt32 from, OdUInt32 to) { stage(r, from, to); });
    const OdUInt32 parts = OdUInt32(1) << m_partBits;
    for (int kind = 0; kind < 2; ++kind)
    {
      // Part by part, each run's records after the runs before.
      std::vector<OdUInt32>& c = m_counts[kind];
      m_partStart[kind].assign(size_t(parts) + 1, 0);
      OdUInt32 at = 0;
      for (OdUInt32 p = 0; p < parts; ++p)
      {
        m_partStart[kind][p] = at;
        for (OdUInt32 r = 0; r < m_runs; ++r)
        {
          const OdUInt32 n = c[(size_t(r) << m_partBits) + p];
          c[(size_t(r) << m_partBits) + p] = at;
          at += n;
        }
      }
      m_partStart[kind][parts] = at;
      m_records[kind] = m_room.get<Record>(MergeRoom::Use(MergeRoom::kRecordsPoints + kind), at);
      m_firstsIn[kind].assign(size_t(parts) * m_runs, 0);
    }
    inRuns([this](OdUInt32 r, OdUInt32 from, OdUInt32) { scatter(r, from); });
    odParallelForEach(
      OdUInt32(0), 2 * parts, [] { return std::vector<OdUInt64>(); },
      [this, parts](std::vector<OdUInt64>& table, OdUInt32 p) { mergePart(int(p / parts), p % parts, table); },
      [](std::vector<OdUInt64>&) {}, odParallelWhen(m_threads > 1), m_threads, 1);
    // The first corners numbered run after run.
    std::vector<OdUInt32> firsts(2 * (size_t(m_runs) + 1), 0);
    for (int kind = 0; kind < 2; ++kind)
      for (OdUInt32 p = 0; p < parts; ++p)
        for (OdUInt32 r = 0; r < m_runs; ++r)
          firsts[2 * (size_t(r) + 1) + size_t(kind)] += m_firstsIn[kind][size_t(p) * m_runs + r];
    for (OdUInt32 r = 1; r <= m_runs; ++r)
      for (int kind = 0; kind < 2; ++kind)
        firsts[2 * size_t(r) + size_t(kind)] += firsts[2 * size_t(r - 1) + size_t(kind)];
    const OdUInt32 distinct[2] = {firsts[2 * size_t(m_runs)], firsts[2 * size_t(m_runs) + 1]};
    points.reserve(3 * distinct[0]);
    normals.reserve(3 * distinct[1]);
    if (!points.lengthenUnwritten(3 * distinct[0]) || !normals.lengthenUnwritten(3 * distinct[1]))
      throw OdError(eOutOfMemory);
    prefault.add(points.asArrayPtr(), size_t(points.size()) * sizeof(double));
    prefault.start();
    double* const values[2] = {points.asArrayPtr(), normals.asArrayPtr()};
    inRuns([this, &firsts, &values](OdUInt32 r, OdUInt32 from, OdUInt32) {
      number(r, from, &firsts[2 * size_t(r)], values);
    });
    inRuns([this, indices](OdUInt32, OdUInt32 from, OdUInt32 to) { write(from, to, indices); });
  }

private:
  // body(run, first triangle, end) for each run, on threads when there are several.
  template <class F>
  void inRuns(F body)
  {
    inRunsOf(m_triangles, m_runs, m_threads, body);
  }

  const TriangleInfo& at(OdUInt32 f) const { return m_list[m_order ? m_order[f] : f]; }
  OdUInt32 partOf(OdUInt32 hash) const { return OdUInt32((OdUInt64(hash) << m_partBits) >> 32); }

  // The run's corners: found among the triples met last, or staged as
  // records in corner order and counted by part.
  void stage(OdUInt32 run, OdUInt32 from, OdUInt32 to)
  {
    const unsigned kRecentBits = 10;
    struct Recent
    {
      Key key;
      OdUInt32 corner;
    };
    std::vector<Recent> recent(2 << kRecentBits, Recent{{{0, 0, 0}}, ~OdUInt32(0)});
    OdUInt32* counts[2] = {&m_counts[0][size_t(run) << m_partBits], &m_counts[1][size_t(run) << m_partBits]};
    Record* staged[2] = {m_staged[0] + 3 * size_t(from), m_staged[1] + 3 * size_t(from)};
    OdUInt32* first[2] = {m_first[0], m_first[1]};
    OdUInt32 kept[2] = {0, 0};
    // One corner's triple, its words held apart so that they stay in registers;
    // gives the record's corner that the corner now refers to.
    const auto add = [&](int kind, OdUInt32 corner, OdUInt32 a, OdUInt32 b, OdUInt32 c) {
      const Key key{{a, b, c}};
      const OdUInt32 hash = hashOf(key);
      Recent& seen = recent[(size_t(kind) << kRecentBits) | (hash & ((1u << kRecentBits) - 1))];
      if (seen.key.v[0] == a && seen.key.v[1] == b && seen.key.v[2] == c && seen.corner != ~OdUInt32(0))
      {
        first[kind][corner] = seen.corner;
        return seen.corner;
      }
      seen.key = key;
      seen.corner = corner;
      Record& r = staged[kind][kept[kind]++];
      r.key = key;
      r.corner = corner;
      // Its own first until the merge finds an earlier one.
      first[kind][corner] = corner;
      ++counts[kind][partOf(hash)];
      return corner;
    };
    for (OdUInt32 f = from; f < to; ++f)
    {
      if (m_order && f + 16 < to)
      {
        const char* ahead = reinterpret_cast<const char*>(&at(f + 16));
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        __builtin_prefetch(ahead + sizeof(TriangleInfo) - 1);
      }
      const TriangleInfo& t = at(f);
      // A corner's normal the same as the one before refers where that one does.
      OdUInt32 normal[3] = {0, 0, 0}, normalOf = 0;
      for (int k = 0; k < 3; ++k)
      {
        const OdUInt32 corner = 3 * f + OdUInt32(k);
        add(0, corner, bitsOf(t.vertices[k][0]), bitsOf(t.vertices[k][1]), bitsOf(t.vertices[k][2]));
        const OdUInt32 a = bitsOf(float(t.normals[k][0])), b = bitsOf(float(t.normals[k][1])),
                       c = bitsOf(float(t.normals[k][2]));
        if (k && a == normal[0] && b == normal[1] && c == normal[2])
          first[1][corner] = normalOf;
        else
        {
          normalOf = add(1, corner, a, b, c);
          normal[0] = a;
          normal[1] = b;
          normal[2] = c;
        }
      }
    }
    m_stagedCount[0][run] = kept[0];
    m_stagedCount[1][run] = kept[1];
  }

  void scatter(OdUInt32 run, OdUInt32 from)
  {
    for (int kind = 0; kind < 2; ++kind)
    {
      OdUInt32* next = &m_counts[kind][size_t(run) << m_partBits];
      const Record* staged = m_staged[kind] + 3 * size_t(from);
      Record* records = m_records[kind];
      for (OdUInt32 i = 0; i < m_stagedCount[kind][run]; ++i)
        records[next[partOf(hashOf(staged[i].key))]++] = staged[i];
    }
  }

  // A record's corner met again gets the first corner of its triple: the
  // records of a part are in rising order, so the first met is the first.
  // Counts the firsts of each run in the part.
  void mergePart(int kind, OdUInt32 part, std::vector<OdUInt64>& table)
  {
    const Record* records = m_records[kind];
    OdUInt32* first = m_first[kind];
    OdUInt32* firsts = &m_firstsIn[kind][size_t(part) * m_runs];
    const OdUInt32 begin = m_partStart[kind][part], end = m_partStart[kind][part + 1];
    if (begin == end)
      return;
    // Slots hold a hash above a record's place plus one (zero when empty);
    // the table doubles at half full.
    size_t slots = 64;
    while (slots < 2 * size_t(end - begin) && slots < (size_t(1) << 15))
      slots *= 2;
    table.assign(slots, 0);
    OdUInt64* slot = table.data();
    size_t mask = slots - 1, room = slots / 2;
    // Each run's records end where its next one would have gone.
    for (OdUInt32 run = 0, i = begin; run < m_runs; ++run)
    {
      OdUInt32 met = 0;
      for (const OdUInt32 runEnd = m_counts[kind][(size_t(run) << m_partBits) + part]; i < runEnd; ++i)
      {
        const Record& r = records[i];
        const OdUInt32 hash = hashOf(r.key);
        for (size_t at = hash & mask;; at = (at + 1) & mask)
        {
          const OdUInt64 s = slot[at];
          if (!s)
          {
            slot[at] = (OdUInt64(hash) << 32) | (i + 1 - begin);
            ++met;
            if (--room == 0)
            {
              grow(table);
              slot = table.data();
              mask = table.size() - 1;
              room = table.size() / 2 - (table.size() / 4);
            }
            break;
          }
          if (OdUInt32(s >> 32) == hash)
          {
            const Record& seen = records[begin + OdUInt32(s) - 1];
            if (seen.key == r.key)
            {
              first[r.corner] = seen.corner;
              break;
            }
          }
        }
      }
      firsts[run] = met;
    }
  }

  // The table at twice its slots, each entry placed again.
  static __attribute__((noinline, cold)) void grow(std::vector<OdUInt64>& table)
  {
    const size_t mask = 2 * table.size() - 1;
    std::vector<OdUInt64> grown(2 * table.size(), 0);
    for (OdUInt64 s : table)
      if (s)
      {
        size_t to = size_t(s >> 32) & mask;
        while (grown[to])
          to = (to + 1) & mask;
        grown[to] = s;
      }
    table.swap(grown);
  }

  // The run's first corners numbered from base on, their triples written
  // there: they are records, staged in corner order.
  void number(OdUInt32 run, OdUInt32 from, const OdUInt32* base, double* const (&values)[2])
  {
    for (int kind = 0; kind < 2; ++kind)
    {
      OdUInt32 next = base[kind];
      OdUInt32* first = m_first[kind];
      const Record* staged = m_staged[kind] + 3 * size_t(from);
      for (OdUInt32 i = 0; i < m_stagedCount[kind][run]; ++i)
      {
        const OdUInt32 c = staged[i].corner;
        if (first[c] != c)
          continue;
        double* v = values[kind] + 3 * size_t(next);
        for (int j = 0; j < 3; ++j)
          v[j] = widened(staged[i].key.v[j]);
        first[c] = kNumbered | next++;
      }
    }
  }

  // Six indices a triangle: per corner the normal's, then the point's.
  void write(OdUInt32 from, OdUInt32 to, OdUInt32* indices) const
  {
    const OdUInt32* first[2] = {m_first[0], m_first[1]};
    for (OdUInt32 c = 3 * from; c < 3 * to; ++c)
    {
      OdUInt32 number[2];
      for (int kind = 0; kind < 2; ++kind)
      {
        // At most two steps: to a record's corner, then to its first.
        OdUInt32 e = first[kind][c];
        while (!(e & kNumbered))
          e = first[kind][e];
        number[kind] = e & ~kNumbered;
      }
      indices[2 * size_t(c)] = 3 * number[1];
      indices[2 * size_t(c) + 1] = 3 * number[0];
    }
  }

  const TriangleInfoList& m_list;
  const OdUInt32* m_order;
  OdUInt32 m_triangles;
  OdUInt32 m_runs = 1;
  int m_threads = 1;
  unsigned m_partBits = 0;
  MergeRoom& m_room;
  OdUInt32* m_first[2] = {nullptr, nullptr};
  // Each run's records from its first corner's place on, then by part.
  Record* m_staged[2] = {nullptr, nullptr};
  Record* m_records[2] = {nullptr, nullptr};
  std::vector<OdUInt32> m_stagedCount[2];
  // Per run and part: the records met, then where the run's next one goes.
  std::vector<OdUInt32> m_counts[2];
  std::vector<OdUInt32> m_partStart[2];
  // Per part and run: the first corners among its records.
  std::vector<OdUInt32> m_firstsIn[2];
};

// The list's triangles face after face (byKey: the groups in face order),
// each face's in list order. Runs of the list go on threads when the runs'
// counts per group stay small; one run takes the list's own group sizes.
void faceOrder(const TriangleInfoList& list, const std::vector<OdUInt32>& byKey, OdUInt32* order)
{
  const OdUInt32 n = list.size(), groups = OdUInt32(byKey.size());
  const OdUInt32 runs = OdUInt32(std::max<OdUInt64>(1, std::min<OdUInt64>(n / 16384, 16)));
  const OdUInt32 used = runs > 1 && groups <= 4096 ? runs : 1;
  const int threads = threadsFor(used);
  const auto inRuns = [n, used, threads](auto body) { inRunsOf(n, used, threads, body); };
  // Per run and group: the triangles met, then where the run's next one goes.
  std::vector<OdUInt32> next;
  if (used == 1)
    next = list.groupSizes();
  else
  {
    next.assign(size_t(used) * groups, 0);
    inRuns([&list, &next, groups](OdUInt32 r, OdUInt32 from, OdUInt32 to) {
      OdUInt32* counts = &next[size_t(r) * groups];
      for (OdUInt32 i = from; i < to; ++i)
        ++counts[list.groupOf(i)];
    });
  }
  OdUInt32 at = 0;
  for (OdUInt32 g : byKey)
    for (OdUInt32 r = 0; r < used; ++r)
    {
      const OdUInt32 count = next[size_t(r) * groups + g];
      next[size_t(r) * groups + g] = at;
      at += count;
    }
  inRuns([&list, &next, groups, order](OdUInt32 r, OdUInt32 from, OdUInt32 to) {
    OdUInt32* place = &next[size_t(r) * groups];
    for (OdUInt32 i = from; i < to; ++i)
      order[place[list.groupOf(i)]++] = i;
  });
}

} // namespace

void releaseKeptPrcTriangleRoom()
{
  MergeRoom::release();
  releaseSpare();
  odrxReleaseKeptBlocks();
}

OdPrc3dTessPtr buildPrcTessellation(OdPrcFileStructure& structure, const TriangleInfoList& list,
                                    OdPrcExportContext& context)
{
  // The large arrays of this build, freed, are kept for the next one until
  // the export ends (releaseKeptPrcTriangleRoom).
  odrxKeepLargeBlocks();
  OdPrc3dTessPtr pTess = OdPrc3dTess::createObject();
  pTess->setIsCalculated(true);
  pTess->setHasFaces(true);
  pTess->setHasLoops(false);
  pTess->setMustRecalculateNormals(false);
  const OdUInt32 n = list.size();
  // Nine doubles and six indices a triangle must be countable.
  if (n > 0xFFFFFFFFu / 9)
    throw OdError(eOutOfMemory);

  // The faces by packed colour, then alpha, ascending, each holding its
  // triangles in list order; with one face the list's order is the faces'.
  const std::vector<OdUInt64>& keys = list.groupKeys();
  const std::vector<OdUInt32>& sizes = list.groupSizes();
  std::vector<OdUInt32> byKey(keys.size());
  for (OdUInt32 g = 0; g < byKey.size(); ++g)
    byKey[g] = g;
  std::sort(byKey.begin(), byKey.end(), [&keys](OdUInt32 a, OdUInt32 b) { return keys[a] < keys[b]; });
  std::unique_ptr<MergeRoom> room = MergeRoom::take();
  OdUInt32* order = nullptr;
  if (keys.size() > 1)
  {
    order = room->get<OdUInt32>(MergeRoom::kOrder, n);
    faceOrder(list, byKey, order);
  }

  // Each corner's point and normal merged with the equal ones (the very same
  // doubles), first seen first; six indices a triangle.
  OdUInt32Array& indices = pTess->triangulatedIndex();
  if (n)
  {
    indices.reserve(6 * n);
    if (!indices.lengthenUnwritten(6 * n))
      throw OdError(eOutOfMemory);
    // The new arrays' pages faulted in on the helper while the merge works.
    OdLargePrefault prefault;
    prefault.add(indices.asArrayPtr(), size_t(indices.size()) * sizeof(OdUInt32));
    prefault.start();
    CornerMerge(list, order, n, *room)
      .run(pTess->coordinates(), pTess->normalCoordinate(), indices.asArrayPtr(), prefault);
    prefault.end();
  }
  MergeRoom::keep(std::move(room));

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
  for (const TriangleInfo& t : list)
    for (int i = 0; i < 3; ++i)
    {
      const OdGePoint3d p(t.vertices[i][0], t.vertices[i][1], t.vertices[i][2]);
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
