/*
 * Holds a model's instances as records whose attribute rows are parsed from the source text when
 * first read. Single reads parse a row once and return the same row afterwards, while walks over
 * the whole model may spread the parsing over threads, each part filling its own arena. Extents,
 * GUIDs and inverse references are indexes built on first use and then updated as instances are
 * appended, edited or deleted. The objects callers see are thin handles, one per record, that
 * reach all data through the record. Erasing sets a flag and leaves the record in place.
 */
#include "OdDAIModelData.h"
#include "OdParallelFor.h"
#include "OdUsableCores.h"
#include <omp.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <strings.h>
#include <thread>
#include <unordered_map>

namespace OdDAI
{
namespace detail
{
namespace
{
// Built on first use, so a registration that runs during static initialisation finds the map
// ready.
std::unordered_map<std::string, InstanceFactory>& factories()
{
  static std::unordered_map<std::string, InstanceFactory> map;
  return map;
}

ApplicationInstance* genericInstance() { return new OdRxObjectImpl<OdIfc::OdIfcInstance>; }

std::string lowered(const char* name)
{
  std::string s(name ? name : "");
  for (char& c : s)
    c = char(std::tolower((unsigned char)c));
  return s;
}

// An instance counts from being appended until it is erased; one that is created but not yet
// appended is not live. Null is accepted and is not live.
bool live(const Record* r) { return r && (r->flags & Record::kAppended) && !(r->flags & Record::kErased); }
} // namespace

namespace
{
// The factory of each IFC 4.3 entity by its index, found once.
struct FactoryCache
{
  // A null slot means that the entity has not been looked up since the last clear.
  std::unique_ptr<std::atomic<InstanceFactory>[]> byIndex;
  std::size_t size = 0;
  FactoryCache()
  {
    size = Schema::ifc4x3()->entities().size();
    byIndex.reset(new std::atomic<InstanceFactory>[size]);
    clear();
  }
  void clear()
  {
    for (std::size_t i = 0; i < size; ++i)
      byIndex[i].store(nullptr, std::memory_order_relaxed);
  }
};
FactoryCache& factoryCache()
{
  static FactoryCache cache;
  return cache;
}

InstanceFactory lookUpFactory(const Entity* entity)
{
  for (const Entity* e = entity; e; e = e->supertype())
  {
    const auto it = factories().find(e->upperName());
    if (it != factories().end())
      return it->second;
  }
  return genericInstance;
}
} // namespace

// Cores the system's load leaves over, at most 8: 12 cores under a load of 5.3 give 7. An
// overloaded machine can give zero or less, which forEachRow takes as a reason to stay on one
// thread, as it does the 1 returned when the load cannot be read.
int idleThreads()
{
  double load = 0;
  const int cores = int(odUsableCores());
  return getloadavg(&load, 1) == 1 ? std::min(8, cores - int(load + 0.5)) : 1;
}

void registerFactory(const char* upperEntityName, InstanceFactory factory)
{
  factories()[upperEntityName] = factory;
  // A cached answer may be a supertype's factory that the new one now takes precedence over, so
  // every entity is looked up afresh.
  factoryCache().clear();
}

InstanceFactory factoryFor(const Entity* entity)
{
  // The class of the entity or of its nearest supertype that has one.
  static const Schema* const ifc4x3 = Schema::ifc4x3();
  if (!entity || entity->schema() != ifc4x3)
    return genericInstance;
  FactoryCache& cache = factoryCache();
  const std::size_t index = std::size_t(entity->index());
  if (index >= cache.size)
    return lookUpFactory(entity);
  // Threads that miss the same slot together each do the lookup and store the same pointer, so no
  // lock is needed here.
  InstanceFactory f = cache.byIndex[index].load(std::memory_order_acquire);
  if (!f)
  {
    f = lookUpFactory(entity);
    cache.byIndex[index].store(f, std::memory_order_release);
  }
  return f;
}

Arena::~Arena()
{
  for (void* chunk : m_chunks)
    std::free(chunk);
  std::free(m_ahead);
}

// Frees memory only and runs no destructors: the Values in the chunks must be destroyed
// beforehand, as dropParsedRows does.
void Arena::clear()
{
  for (void* chunk : m_chunks)
    std::free(chunk);
  m_chunks.clear();
  m_next = m_end = nullptr;
  m_total = 0;
  std::free(m_ahead);
  m_ahead = nullptr;
  m_aheadSize = 0;
}

// Takes over the chunks without moving their contents, so rows that point into them stay valid.
// m_next and m_end are left alone: later allocations go on filling this arena's own chunk, not the
// tail of an adopted one. The other arena keeps its chunk in waiting and frees it itself.
void Arena::adopt(Arena& other)
{
  m_chunks.insert(m_chunks.end(), other.m_chunks.begin(), other.m_chunks.end());
  m_total += other.m_total;
  other.m_chunks.clear();
  other.m_next = other.m_end = nullptr;
  other.m_total = 0;
}

void Arena::grow(std::size_t bytes)
{
  // Chunks double with the model, from 16 KiB to 8 MiB; an allocation larger than that gets its own.
  std::size_t size = std::min<std::size_t>(std::max<std::size_t>(m_total, 16 << 10), 8 << 20);
  void* chunk = nullptr;
  // The waiting chunk must satisfy both the growth step and the request; if it is too small it
  // keeps waiting and a new chunk is allocated. Without it, totals of 0, 16, 32 and 64 KiB lead to
  // chunks of 16, 16, 32 and 64 KiB.
  if (m_ahead && m_aheadSize >= std::max(size, bytes))
  {
    chunk = m_ahead;
    size = m_aheadSize;
    m_ahead = nullptr;
  }
  else
  {
    size = std::max(size, bytes);
    chunk = std::malloc(size);
  }
  if (!chunk)
    throw std::bad_alloc();
  m_chunks.push_back(chunk);
  m_total += size;
  m_next = static_cast<char*>(chunk);
  m_end = m_next + size;
  // The next chunk of a large arena, its pages faulted in while this one fills.
  if (!m_ahead && m_total >= (std::size_t(1) << 20))
  {
    m_aheadSize = std::min<std::size_t>(m_total, 8 << 20);
    m_ahead = allocateAhead(m_aheadSize);
  }
}

// Objects may outlive the model through references held elsewhere, so each is cut off from its
// record before the model's reference is released; its methods then find a null record and return
// empty results. The Values lie in arena memory, which is freed without destructors, so they are
// destroyed by hand.
ModelData::~ModelData()
{
  for (Record& r : records)
  {
    if (r.object)
    {
      r.object->m_record = nullptr;
      r.object->release();
    }
    for (Value& v : r.values())
      v.~Value();
  }
}

// A number within the dense table is answered from there alone, even if its slot is null; the
// sparse map is asked only for numbers beyond it.
Record* ModelData::resolve(std::uint64_t number)
{
  Record* r = nullptr;
  if (number < dense.size())
    r = dense[number];
  else if (!sparse.empty())
  {
    const auto it = sparse.find(number);
    r = it == sparse.end() ? nullptr : it->second;
  }
  return r;
}

// Once a number has gone into the sparse map, the dense table must not grow: it would then cover
// numbers stored in the map, and resolve would no longer find them. With 100 records the limit is
// 4 * 1124 = 4496, so number 4000 goes into the table and 5000 into the map, and from then on the
// table keeps its size.
void ModelData::addNumber(Record* r)
{
  // Dense while the numbers are: at most four slots per instance.
  if (r->number < dense.size() || (sparse.empty() && r->number < 4 * (records.size() + 1024)))
  {
    if (r->number >= dense.size())
      dense.resize(std::max<std::size_t>(r->number + 1, dense.size() * 3 / 2), nullptr);
    dense[r->number] = r;
  }
  else
    sparse[r->number] = r;
  maxNumber = std::max(maxNumber, r->number);
}

Record* ModelData::newRecord(const Entity* entity, std::uint64_t number)
{
  records.emplace_back();
  Record* r = &records.back();
  // The ordinal is the record's position in the store, and the inverse tables are indexed by it.
  r->ordinal = std::uint32_t(records.size() - 1);
  r->entity = entity;
  r->model = this;
  r->number = number;
  // Number 0 is what createEntityInstance passes. Such an instance has no source text to parse
  // again, so from here on dropParsedRows has to refuse.
  if (number == 0)
    rowsChanged = true;
  return r;
}

// Replaces the record's row with one of exactly count values, moving in what is given and leaving
// the rest unset. The old values are destroyed first, so from must not point into the record's own
// row. The old row's memory is not reused until the arena is cleared.
ValueRow ModelData::newRow(Record* r, std::size_t count, Value* from, std::size_t fromCount, Arena& in)
{
  for (Value& v : r->values())
    v.~Value();
  Value* row = static_cast<Value*>(in.allocate(count * sizeof(Value)));
  const std::size_t moved = std::min(count, fromCount);
  for (std::size_t i = 0; i < moved; ++i)
    new (row + i) Value(std::move(from[i]));
  for (std::size_t i = moved; i < count; ++i)
    new (row + i) Value;
  r->row = row;
  r->rowSize = std::uint32_t(count);
  return r->values();
}

const std::string& ModelData::rawName(const Record* r) const
{
  static const std::string none;
  const auto it = rawNames.find(r);
  return it == rawNames.end() ? none : it->second;
}

// Parsing here writes to the model's own arena, list arena and scratch buffers, so only one thread
// at a time may call this on a model. A record whose row was dropped has already given its
// warnings, so parsing it again stays silent and the count of dangling references does not rise
// twice.
ValueRow ModelData::values(Record* r)
{
  if (r->flags & Record::kParsed)
    return r->values();
  const bool warned = (r->flags & Record::kDropped) != 0;
  return parseRow(r, rowArena, lists, parsedScratch, listScratch, [this, warned](std::string&& text, bool dangling) {
    if (warned)
      return;
    danglingWarnings += dangling;
    warn(text);
  });
}

// Gives back the memory of the parsed rows, which values can parse again from the text. Once an
// attribute has been changed or an instance created, the text no longer tells everything, so
// nothing is dropped and the result is false. Rows handed out before a successful call are invalid
// after it.
bool ModelData::dropParsedRows()
{
  if (rowsChanged)
    return false;
  for (Record& r : records)
  {
    if (!(r.flags & Record::kParsed))
      continue;
    for (Value& v : r.values())
      v.~Value();
    r.row = nullptr;
    r.rowSize = 0;
    r.flags = (r.flags & ~std::uint32_t(Record::kParsed)) | Record::kDropped;
  }
  rowArena.clear();
  lists.letGo();
  return true;
}

// Touches only the record and the buffers passed in, which lets several threads parse different
// records at once. Text that cannot be parsed yields a note and a row without any given values,
// and since the record is already marked as parsed, it is not tried again.
template <class Note>
ValueRow ModelData::parseRow(Record* r, Arena& into, ListArena& intoLists, std::vector<Value>& parsed, std::vector<Value>& stack,
                             Note&& note)
{
  r->flags |= Record::kParsed;
  // Parsed into the buffers given, then moved into the arena.
  parsed.clear();
  if (r->length && source)
  {
    StepCursor c(source->data() + r->offset, source->data() + r->offset + r->length);
    c.stack = &stack;
    c.lists = &intoLists;
    if (!parseParameterList(c, *this, parsed))
    {
      parsed.clear();
      note("#" + std::to_string(r->number) + ": " + c.message + "; its attributes read as unset", false);
    }
    if (c.dangling)
      note("#" + std::to_string(r->number) + ": a reference to an instance the file does not hold reads as null", true);
  }
  // The entity, not the text, sets the length of the row: with 9 attributes, a record giving 7 is
  // filled up by two and one giving 11 loses its last two. A record without an entity keeps as
  // many as its text holds.
  const std::size_t n = r->entity ? std::size_t(r->entity->attributeCount()) : parsed.size();
  const std::size_t given = parsed.size();
  ValueRow row = newRow(r, n, parsed.data(), given, into);
  // The attributes a record leaves out are derived where the entity derives them
  // (as the record is written unparsed), the others unset.
  if (r->entity)
    for (std::size_t i = given; i < n; ++i)
      if (r->entity->isDerived(int(i)))
        row[i] = Value::derived();
  parsed.clear();
  // clear keeps the capacity, so one very long record would hold its memory for the rest of the
  // walk; swapping with an empty vector releases it.
  if (parsed.capacity() > 4096)
    std::vector<Value>().swap(parsed);
  return row;
}

// Passes each live record that has an entity to visit, with its row parsed. prepare is told the
// number of parts before the first visit. Calls for different parts may run at the same time, so
// visit may write only to state of its own part or through atomics. A positive team overrides
// parseThreads, and only when neither is positive does the machine's load decide.
template <class Prepare, class Visit> void ModelData::forEachRow(Prepare&& prepare, Visit&& visit, int team)
{
  // Parts of parseRecords records in record order, each a run of pieces of the store's blocks.
  struct Piece
  {
    Record* first;
    std::uint32_t count;
  };
  std::vector<std::vector<Piece>> parts;
  if (parseRecords)
  {
    std::vector<Piece> part;
    std::size_t inPart = 0;
    for (std::size_t b = 0; b < records.blockCount(); ++b)
      for (Record *p = records.blockFirst(b), *end = p + records.blockSize(b); p != end;)
      {
        // A part may span blocks and a block may be split: with parseRecords at 1000 and blocks of
        // 600, the first part takes 600 and 400, the second 200, 600 and 200.
        const std::uint32_t take = std::uint32_t(std::min<std::size_t>(std::size_t(end - p), parseRecords - inPart));
        part.push_back({p, take});
        p += take;
        inPart += take;
        if (inPart == parseRecords)
        {
          parts.push_back(std::move(part));
          // A moved-from vector has unspecified contents, so it is emptied before it is filled
          // again.
          part.clear();
          inPart = 0;
        }
      }
    if (!part.empty())
      parts.push_back(std::move(part));
  }
  int threads = team > 0 ? team : parseThreads;
  if (parts.size() >= 2 && threads <= 0)
  {
    threads = idleThreads();
  }
  threads = std::min(threads, omp_get_max_threads());
  if (parts.size() < 2 || threads < 2)
  {
    // On one thread everything is part 0, and the rows go straight into the model's arena through
    // values.
    prepare(std::size_t(1));
    for (Record& r : records)
      if (live(&r) && r.entity)
        visit(std::size_t(0), &r, values(&r));
    return;
  }
  // What a thread must not write to the shared model: the arena for its rows, and the warnings
  // with their dangling flag, held back until the threads are done. The records need no lock
  // because each belongs to just one part.
  struct Part
  {
    Arena arena;
    std::vector<std::pair<std::string, bool>> notes;
  };
  const std::size_t count = parts.size();
  prepare(count);
  std::vector<std::unique_ptr<Part>> done(count);
  for (auto& part : done)
    part = std::make_unique<Part>();
  // The first exception waits until the rows parsed so far have joined the arena.
  std::exception_ptr error;
  try
  {
    odParallelFor(std::size_t(0), count, [&](std::size_t k) {
      Part& part = *done[k];
      ListArena partLists; // its blocks live on with the lists in them
      std::vector<Value> parsed, stack;
      for (const Piece& piece : parts[k])
        for (Record *r = piece.first, *end = r + piece.count; r != end; ++r)
          if (live(r) && r->entity)
            visit(k, r,
                  (r->flags & Record::kParsed) ? r->values()
                                               : parseRow(r, part.arena, partLists, parsed, stack,
                                                          [&part, warned = (r->flags & Record::kDropped) != 0](
                                                              std::string&& text, bool dangling) {
                                                            if (!warned)
                                                              part.notes.emplace_back(std::move(text), dangling);
                                                          }));
    }, 0, int(std::min<std::size_t>(count, std::size_t(threads))), 1);
  }
  catch (...)
  {
    // Records parsed so far point into the part arenas. Leaving at once would free those arenas
    // together with done and leave the rows dangling.
    error = std::current_exception();
  }
  // The rows join the model's arena; the warnings come in record order.
  for (auto& part : done)
  {
    rowArena.adopt(part->arena);
    for (auto& n : part->notes)
    {
      danglingWarnings += n.second;
      warn(n.first);
    }
  }
  if (error)
    std::rethrow_exception(error);
}

void ModelData::parseAll(int threads)
{
  forEachRow([](std::size_t) {}, [](std::size_t, Record*, const ValueRow&) {}, threads);
  // The walk passes over records that are not live or have no entity; this loop parses those,
  // while for the others values returns at once.
  for (Record& r : records)
    values(&r);
}

// A record has at most one object, so opening it again returns the same one with whatever state it
// holds. The pointer is borrowed: the reference belongs to the model and none is added for the
// caller. Null for a null or erased record.
ApplicationInstance* ModelData::open(Record* r)
{
  if (!r || (r->flags & Record::kErased))
    return nullptr;
  if (!r->object)
  {
    ApplicationInstance* inst = factoryFor(r->entity)();
    inst->m_record = r;
    r->object = inst; // the model's reference
  }
  return r->object;
}

void ModelData::buildExtents()
{
  if (extentsBuilt || !schema)
    return;
  extents.assign(schema->entities().size(), {});
  // Erased records are listed too, since getEntityExtent filters them out; so deleting an instance
  // need not touch the lists.
  for (Record& r : records)
    if (r.entity && (r.flags & Record::kAppended))
      extents[std::size_t(r.entity->index())].push_back(&r);
  // Records that arrive in ascending number order need no sort. Later appends keep the order, as
  // appendEntityInstance gives out numbers above the highest.
  for (auto& list : extents)
    if (!std::is_sorted(list.begin(), list.end(), [](const Record* a, const Record* b) { return a->number < b->number; }))
      std::sort(list.begin(), list.end(), [](const Record* a, const Record* b) { return a->number < b->number; });
  extentsBuilt = true;
}

void ModelData::buildGuids()
{
  if (guidsBuilt || !schema)
    return;
  const Entity* root = schema->findEntity("IfcRoot");
  guids.clear();
  guids.reserve(records.size() / 2);
  for (Record& r : records)
    if (live(&r) && r.entity && r.entity->isKindOf(root))
    {
      const ValueRow& v = values(&r);
      if (!v.empty() && v[0].kind() == Value::kString)
        guids.emplace(v[0].asString().toQString().toStdString(), &r);
    }
  guidsBuilt = true;
}

// Adds, or takes back, one inverse entry for each reference in the value; a list that names a
// target twice has two entries and loses both.
void ModelData::addRefs(Record* from, const Attribute* a, const Value& v, bool add)
{
  forEachRef(v, [&](Record* to) {
    if (add)
    {
      inverseAdded[to->ordinal].push_back({from, a});
      return;
    }
    if (std::size_t(to->ordinal) + 1 < inverseStart.size())
    {
      const auto first = inverseRefs.begin() + std::ptrdiff_t(inverseStart[to->ordinal]);
      const auto last = inverseRefs.begin() + std::ptrdiff_t(inverseStart[to->ordinal + 1]);
      const auto it = std::find_if(first, last, [&](const InverseRef& x) { return x.from == from && x.attribute == a; });
      if (it != last)
      {
        // The entry is blanked, not removed, because removal would shift the ranges of all later
        // targets. getInverseAttr skips entries whose source is null.
        it->from = nullptr;
        return;
      }
    }
    // References made after the tables were built lie here, keyed by the target's ordinal, as the
    // packed table has no room for them.
    const auto found = inverseAdded.find(to->ordinal);
    if (found != inverseAdded.end())
    {
      std::vector<InverseRef>& added = found->second;
      const auto it = std::find_if(added.begin(), added.end(), [&](const InverseRef& x) { return x.from == from && x.attribute == a; });
      if (it != added.end())
        added.erase(it);
    }
  });
}

// Builds a packed table in which the entries for one target lie side by side, from inverseStart of
// its ordinal up to inverseStart of the next. Building starts from the current rows, so entries
// collected in inverseAdded are dropped first.
void ModelData::buildInverses()
{
  if (inversesBuilt)
    return;
  inverseAdded.clear();
  inverseRefs.clear();
  // The references counted per target while the instances are parsed, then placed in record
  // order: found again by a second walk on one thread, else kept per part and placed part after part.
  struct Found
  {
    std::uint32_t to;
    InverseRef ref;
  };
  std::vector<std::vector<Found>> found;
  inverseStart.assign(records.size() + 1, 0);
  // Shifted by one, so that the running sum below turns counts into start positions: counts of 2,
  // 0 and 3 give 0, 2, 2, 5, and the third target owns entries 2 to 4.
  std::size_t* const counts = inverseStart.data() + 1;
  auto eachRef = [](Record* r, const ValueRow& v, auto&& f) {
    const auto& attrs = r->entity->explicitAttributes();
    for (std::size_t i = 0; i < v.size() && i < attrs.size(); ++i)
      if (v[i].kind() == Value::kRef || v[i].kind() == Value::kList)
        forEachRef(v[i], [&](Record* to) { f(attrs[i], to); });
  };
  bool onOne = true;
  forEachRow(
    [&](std::size_t parts) {
      onOne = parts == 1;
      if (!onOne)
        found.resize(parts);
    },
    [&](std::size_t part, Record* r, const ValueRow& v) {
      if (onOne)
        eachRef(r, v, [&](const Attribute*, Record* to) { ++counts[to->ordinal]; });
      else
        eachRef(r, v, [&](const Attribute* a, Record* to) {
          found[part].push_back({to->ordinal, {r, a}});
          // Any part may refer to the same target, so the counts are shared and added to
          // atomically. Relaxed order is enough because they are read only after the walk; found
          // needs nothing, as each part has its own list.
          __atomic_fetch_add(counts + to->ordinal, std::size_t(1), __ATOMIC_RELAXED);
        });
    });
  for (std::size_t k = 1; k < inverseStart.size(); ++k)
    inverseStart[k] += inverseStart[k - 1];
  inverseRefs.resize(inverseStart.back());
  // The place where the next entry of each target goes. It is a copy because inverseStart has to
  // keep the range starts.
  std::vector<std::size_t> next(inverseStart.begin(), inverseStart.end() - 1);
  if (onOne)
  {
    // The walk above has parsed these rows already, so they are read directly and no warning can
    // arise here.
    for (Record& r : records)
      if (live(&r) && r.entity)
        eachRef(&r, r.values(), [&](const Attribute* a, Record* to) { inverseRefs[next[to->ordinal]++] = {&r, a}; });
  }
  for (std::vector<Found>& part : found)
  {
    for (const Found& f : part)
      inverseRefs[next[f.to]++] = f.ref;
    // Frees each part's list as soon as it is placed, so that the lists and the other working
    // memory do not all last until the end.
    std::vector<Found>().swap(part);
  }
  inversesBuilt = true;
}

// Brings the indexes in line with one attribute that went from before to after. An index not built
// yet needs nothing, since building reads the current rows. References are followed only for a
// live record, so deleteInstance must call this before it sets the erased flag and
// appendEntityInstance after it sets the appended one.
void ModelData::changed(Record* r, const Attribute* a, const Value& before, const Value& after)
{
  rowsChanged = true;
  if (guidsBuilt && a->position() == 0 && a->lowerName() == "globalid")
  {
    if (before.kind() == Value::kString)
    {
      const auto it = guids.find(before.asString().toQString().toStdString());
      // The entry may belong to another instance with the same GUID, which must remain findable.
      if (it != guids.end() && it->second == r)
        guids.erase(it);
    }
    if (after.kind() == Value::kString && live(r))
      guids[after.asString().toQString().toStdString()] = r;
  }
  if (inversesBuilt && live(r))
  {
    addRefs(r, a, before, false);
    addRefs(r, a, after, true);
  }
}
} // namespace detail

// ---------------------------------------------------------------------------
// Instances

ApplicationInstance::~ApplicationInstance()
{
  // Clears the record's pointer so that a later open makes a new object. If the model went first,
  // m_record is null and there is nothing to clear.
  if (m_record && m_record->object == this)
    m_record->object = nullptr;
}

Model* ApplicationInstance::owningModel() const { return m_record ? m_record->model->owner : nullptr; }

OdAnsiString ApplicationInstance::typeName() const
{
  if (!m_record)
    return OdAnsiString();
  if (m_record->entity)
    return OdAnsiString(m_record->entity->lowerName().c_str());
  return OdAnsiString(detail::lowered(m_record->model->rawName(m_record).c_str()).c_str());
}

const Entity* ApplicationInstance::getInstanceType() const { return m_record ? m_record->entity : nullptr; }

namespace
{
// The entity of a name, remembered per thread by the name's address (callers
// pass the same literals again and again); a remembered slot is taken only
// while it still names that entity.
const Entity* entityNamed(const Schema* schema, const char* name)
{
  struct Slot
  {
    const char* name;
    const Schema* schema;
    const Entity* entity;
  };
  thread_local Slot slots[256] = {};
  // Names that fall into the same slot replace each other, which costs only another lookup. The
  // text is compared as well because a caller's buffer can hold a different name at the same
  // address. A name that is not found is not remembered.
  Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(name) >> 3) & 255];
  if (slot.name == name && slot.schema == schema && slot.entity &&
      strcasecmp(slot.entity->name().c_str(), name) == 0)
    return slot.entity;
  const Entity* e = schema->findEntity(name);
  if (e)
    slot = Slot{name, schema, e};
  return e;
}
} // namespace

bool ApplicationInstance::isKindOf(const char* entityName) const
{
  const Entity* e = getInstanceType();
  return e && entityName && e->isKindOf(entityNamed(e->schema(), entityName));
}

bool ApplicationInstance::isInstanceOf(const char* entityName) const
{
  const Entity* e = getInstanceType();
  return e && e == e->schema()->findEntity(entityName);
}

namespace
{
const Attribute* attributeOf(const detail::Record* r, const char* name)
{
  if (!r || !r->entity || !name)
    return nullptr;
  // The name is tried as given first, so the lowered copy is made only when that fails.
  const Attribute* a = r->entity->findAttribute(name);
  return a ? a : r->entity->findAttribute(detail::lowered(name).c_str());
}
} // namespace

bool ApplicationInstance::testAttr(const char* name) const
{
  const Attribute* a = attributeOf(m_record, name);
  if (!a || (m_record->flags & detail::Record::kErased))
    return false;
  return m_record->model->values(m_record)[std::size_t(a->position())].isSet();
}

// An unknown name, an erased instance and an object without a record all give the same empty value
// as this, so a caller cannot tell them from one another by the result.
OdRxValue ApplicationInstance::getAttr(const char* name) const
{
  const Attribute* a = attributeOf(m_record, name);
  if (!a || (m_record->flags & detail::Record::kErased))
    return OdRxValue();
  const detail::Value& v = m_record->model->values(m_record)[std::size_t(a->position())];
  return detail::toRx(v, a->domain(), m_record->model->owner);
}

// Refuses an unknown or derived attribute, an erased instance and a model that is not in
// read-write mode. The value is converted in full before the row is touched, so one that does not
// fit the attribute's type leaves the instance as it was.
bool ApplicationInstance::putAttr(const char* name, const OdRxValue& value)
{
  const Attribute* a = attributeOf(m_record, name);
  if (!a || (m_record->flags & detail::Record::kErased) || m_record->model->mode != Model::kReadWrite)
    return false;
  if (m_record->entity->isDerived(a->position()))
    return false;
  detail::Value v;
  if (!detail::fromRx(value, a->domain(), m_record->model, v))
    return false;
  detail::Value& slot = m_record->model->values(m_record)[std::size_t(a->position())];
  // A copy, because the slot is overwritten next and changed needs the old value to take back its
  // references and its GUID.
  const detail::Value before = slot;
  slot = v;
  m_record->model->changed(m_record, a, before, slot);
  return true;
}

// Goes through putAttr, so the same refusals apply to clearing an attribute.
bool ApplicationInstance::unsetAttr(const char* name) { return putAttr(name, OdRxValue()); }

OdRxValue ApplicationInstance::getInverseAttr(const char* name) const
{
  if (!m_record || !m_record->entity || !name)
    return OdRxValue();
  // Callers pass lower-case names; others are lowered first.
  const InverseAttribute* inv = m_record->entity->findInverse(name);
  if (!inv)
    inv = m_record->entity->findInverse(detail::lowered(name).c_str());
  if (!inv)
    return OdRxValue::empty();
  detail::ModelData* md = m_record->model;
  md->buildInverses();
  std::vector<detail::Record*> from;
  // A target's entries come from every attribute that refers to it, so they are narrowed to the
  // one this inverse mirrors and to sources of the right entity. The live check also passes over
  // blanked entries and erased sources.
  auto take = [&](const detail::InverseRef& ref) {
    if (ref.attribute == inv->inverted() && detail::live(ref.from) && ref.from->entity->isKindOf(inv->target()))
      from.push_back(ref.from);
  };
  const std::size_t k = m_record->ordinal;
  // An instance created after the tables were built has no range in them: 100 records give 101
  // starts, so ordinal 99 has a range and ordinal 100 does not. Its references are found in
  // inverseAdded alone.
  if (k + 1 < md->inverseStart.size())
    for (std::size_t i = md->inverseStart[k]; i < md->inverseStart[k + 1]; ++i)
      take(md->inverseRefs[i]);
  const auto added = md->inverseAdded.find(m_record->ordinal);
  if (added != md->inverseAdded.end())
    for (const detail::InverseRef& ref : added->second)
      take(ref);
  // By number, each instance once (one that refers twice is listed twice).
  std::sort(from.begin(), from.end(), [](const detail::Record* a, const detail::Record* b) { return a->number < b->number; });
  from.erase(std::unique(from.begin(), from.end()), from.end());
  // An inverse that is not an aggregate gives a single id, the lowest-numbered source if there are
  // several.
  if (inv->domain()->aggr == TypeSpec::kNone)
    return from.empty() ? OdRxValue() : OdRxValue(OdDAIObjectId(from.front()));
  if (from.empty())
  {
    // Most inverses of most instances are empty: one shared empty list.
    static const OdRxValue none{OdDAIObjectIds()};
    return none;
  }
  OdDAIObjectIds ids;
  for (detail::Record* r : from)
    ids.append(OdDAIObjectId(r));
  return OdRxValue(ids);
}

// Computes one attribute, the total thickness of a material layer set, and returns an empty value
// for any other. Layers that are null, erased or without a thickness are passed over, so 0.1,
// unset and 0.05 give 0.15, and a set without layers gives 0.
OdRxValue ApplicationInstance::getDerivedAttr(const char* name) const
{
  if (!m_record || !m_record->entity || !name || (m_record->flags & detail::Record::kErased))
    return OdRxValue();
  if (detail::lowered(name) != "totalthickness" || !isKindOf("IfcMaterialLayerSet"))
    return OdRxValue();
  double total = 0;
  const OdRxValue layers = getAttr("materiallayers");
  const Aggregate* list = layers.get<Aggregate>();
  for (int i = 0, n = list ? list->getMemberCount() : 0; i < n; ++i)
  {
    const OdRxValue member = list->getValue(i);
    const OdDAIObjectId* id = member.get<OdDAIObjectId>();
    if (!id || id->isNull() || id->isErased())
      continue;
    const ApplicationInstancePtr layer = id->openObject();
    double thickness = 0;
    if (!layer.isNull() && layer->getAttr("layerthickness").toReal(thickness))
      total += thickness;
  }
  return OdRxValue(total);
}

// Follows a path from instance to instance: "a/b[2]/c" reads a, opens the instance it refers to,
// reads b there, takes element 2, opens that and reads c. The value is cleared first, so a step
// that leads to no instance, or a path of more than 64 steps, returns false with nothing kept from
// an earlier read.
bool AttributeDataBlock::readFrom(const ApplicationInstance* instance)
{
  m_value = OdRxValue();
  OdRxValue current;
  OdSmartPtr<ApplicationInstance> at(instance);
  std::size_t pos = 0;
  for (int step = 0; step < 64 && at; ++step)
  {
    const std::size_t slash = m_path.find('/', pos);
    std::string part = m_path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    // Stays at -1 when there is no bracket, which sets the whole attribute apart from element 0.
    int index = -1;
    const std::size_t bracket = part.find('[');
    if (bracket != std::string::npos)
    {
      index = std::atoi(part.c_str() + bracket + 1);
      part.resize(bracket);
    }
    current = at->getAttr(part.c_str());
    if (index >= 0)
    {
      const Aggregate* agg = current.get<Aggregate>();
      current = agg ? agg->getValue(index) : OdRxValue();
    }
    if (slash == std::string::npos)
    {
      m_value = current;
      return !m_value.isEmpty();
    }
    pos = slash + 1;
    OdDAIObjectId id;
    if (const Select* s = current.get<Select>())
      s->getHandle(id);
    else if (const OdDAIObjectId* p = current.get<OdDAIObjectId>())
      id = *p;
    at = id.openObject();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Model

Model::Model() : m_d(std::make_unique<detail::ModelData>()) { m_d->owner = this; }

Model::Model(const Schema* schema, const char* schemaName) : Model() { setSchema(schema, schemaName); }

void Model::setSchema(const Schema* schema, const char* schemaName)
{
  // Records hold pointers to entities of the schema, and the extents are indexed by its entity
  // numbers, so the schema is fixed once the first record exists; a later call is ignored.
  if (!m_d->records.empty())
    return;
  m_d->schema = schema;
  m_d->schemaName = schemaName ? OdAnsiString(schemaName) : schema ? schema->name() : OdAnsiString();
}

Model::~Model() = default;

const Schema* Model::schema() const { return m_d->schema; }
OdAnsiString Model::underlyingSchemaName() const { return m_d->schemaName; }
int Model::mode() const { return m_d->mode; }
// Any value other than kReadOnly means read-write.
void Model::setMode(int mode) { m_d->mode = mode == kReadOnly ? kReadOnly : kReadWrite; }

bool Model::promoteModelToReadWrite()
{
  m_d->mode = kReadWrite;
  return true;
}

const Entity* Model::getEntityDefinition(const char* name) const
{
  return m_d->schema && name ? m_d->schema->findEntity(name) : nullptr;
}

OdDAIObjectIds Model::getEntityExtent(const char* name) const
{
  OdDAIObjectIds out;
  const Entity* e = getEntityDefinition(name);
  if (!e)
    return out;
  m_d->buildExtents();
  std::vector<detail::Record*> all;
  // Walks down from the entity through its subtypes, so their instances are included. The lists
  // are each in number order but not as a whole, hence the sort at the end.
  std::vector<const Entity*> stack{e};
  while (!stack.empty())
  {
    const Entity* x = stack.back();
    stack.pop_back();
    for (detail::Record* r : m_d->extents[std::size_t(x->index())])
      if (!(r->flags & detail::Record::kErased))
        all.push_back(r);
    stack.insert(stack.end(), x->subtypes().begin(), x->subtypes().end());
  }
  std::sort(all.begin(), all.end(), [](const detail::Record* a, const detail::Record* b) { return a->number < b->number; });
  out.reserve(unsigned(all.size()));
  for (detail::Record* r : all)
    out.append(OdDAIObjectId(r));
  return out;
}

OdDAIObjectIds Model::getInstances() const
{
  OdDAIObjectIds out;
  out.reserve(unsigned(m_d->records.size()));
  // Records usually stand in number order, so the sort is done only if a number fails to exceed
  // the one before it.
  bool sorted = true;
  std::uint64_t last = 0;
  for (detail::Record& r : m_d->records)
    if (detail::live(&r))
    {
      sorted = sorted && r.number > last;
      last = r.number;
      out.append(OdDAIObjectId(&r));
    }
  if (!sorted)
    std::sort(out.begin(), out.end(), [](const OdDAIObjectId& a, const OdDAIObjectId& b) { return a.record()->number < b.record()->number; });
  return out;
}

OdDAIObjectId Model::getInstance(std::uint64_t number) const
{
  detail::Record* r = m_d->resolve(number);
  return OdDAIObjectId(detail::live(r) ? r : nullptr);
}

std::uint64_t Model::instanceCount() const
{
  std::uint64_t n = 0;
  for (const detail::Record& r : m_d->records)
    n += detail::live(&r) ? 1 : 0;
  return n;
}

// The new instance has no number and is not live: counts, extents and lookups pass over it until
// appendEntityInstance is called. Abstract entities and a model in read-only mode give null.
ApplicationInstancePtr Model::createEntityInstance(const char* name)
{
  const Entity* e = getEntityDefinition(name);
  if (!e || e->isAbstract() || m_d->mode != kReadWrite)
    return ApplicationInstancePtr();
  detail::Record* r = m_d->newRecord(e, 0);
  // There is no text to parse, so this creates a row of unset values with the derived attributes
  // marked, ready for putAttr.
  m_d->values(r);
  return ApplicationInstancePtr(m_d->open(r));
}

// Makes a created instance part of the model; appending it again returns the same id and changes
// nothing.
OdDAIObjectId Model::appendEntityInstance(ApplicationInstance* instance)
{
  detail::Record* r = instance ? instance->record() : nullptr;
  if (!r || r->model != m_d.get() || (r->flags & detail::Record::kErased) || m_d->mode != kReadWrite)
    return OdDAIObjectId();
  if (r->flags & detail::Record::kAppended)
    return OdDAIObjectId(r);
  r->number = m_d->maxNumber + 1;
  // Set before the attributes are reported below, since changed passes over the references of a
  // record that is not live.
  r->flags |= detail::Record::kAppended;
  m_d->addNumber(r);
  if (m_d->extentsBuilt)
    m_d->extents[std::size_t(r->entity->index())].push_back(r);
  const detail::ValueRow& v = m_d->values(r);
  const auto& attrs = r->entity->explicitAttributes();
  // Values put before the append have not reached the inverse or GUID index, so each is reported
  // as if it had just gone from unset to its value.
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i].isSet())
      m_d->changed(r, attrs[i], detail::Value(), v[i]);
  return OdDAIObjectId(r);
}

bool Model::deleteInstance(const OdDAIObjectId& id)
{
  detail::Record* r = id.record();
  if (!detail::live(r) || r->model != m_d.get() || m_d->mode != kReadWrite)
    return false;
  // The references this instance makes are taken out of the indexes while it is still live, and
  // the row itself is left as it is. Setting the flag first would make changed skip them.
  if (r->entity)
  {
    const detail::ValueRow& v = m_d->values(r);
    const auto& attrs = r->entity->explicitAttributes();
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i].isSet())
        m_d->changed(r, attrs[i], v[i], detail::Value());
  }
  r->flags |= detail::Record::kErased;
  return true;
}

// Discards the index and builds it anew from the current rows, which also folds the later
// additions into the packed table.
int Model::recalcInverseAttributes()
{
  m_d->inversesBuilt = false;
  m_d->buildInverses();
  return 0;
}

OdDAIObjectId Model::getEntityId(const CompressedGUID& guid) const
{
  m_d->buildGuids();
  const auto it = m_d->guids.find(guid.c_str());
  return OdDAIObjectId(it != m_d->guids.end() && detail::live(it->second) ? it->second : nullptr);
}
} // namespace OdDAI

// ---------------------------------------------------------------------------
// Ids

const OdDAIObjectId OdDAIObjectId::kNull;

// A null id is neither valid nor erased, while the id of an instance that is created but not
// appended counts as valid.
bool OdDAIObjectId::isValid() const { return m_record && !(m_record->flags & OdDAI::detail::Record::kErased); }
bool OdDAIObjectId::isErased() const { return m_record && (m_record->flags & OdDAI::detail::Record::kErased); }
std::uint64_t OdDAIObjectId::getHandle() const { return m_record ? m_record->number : 0; }

// Gives null for an erased instance as well, because open refuses it.
OdSmartPtr<OdDAI::ApplicationInstance> OdDAIObjectId::openObject() const
{
  return m_record ? OdSmartPtr<OdDAI::ApplicationInstance>(m_record->model->open(m_record)) : OdSmartPtr<OdDAI::ApplicationInstance>();
}

OdDAI::Model* OdDAIObjectId::owningModel() const { return m_record ? m_record->model->owner : nullptr; }

OdSmartPtr<OdIfc::OdIfcInstance> OdIfc::OdIfcInstance::cast(const OdRxObject* object)
{
  return OdSmartPtr<OdIfc::OdIfcInstance>(dynamic_cast<OdIfc::OdIfcInstance*>(const_cast<OdRxObject*>(object)));
}
