#ifndef OD_DAI_MODEL_DATA_H
#define OD_DAI_MODEL_DATA_H

// What a model holds: its instance records, the source text they are parsed
// from, and the indexes built on first use (extents, GUIDs, inverses).
#include "OdDAIModel.h"
#include "OdStepSyntax.h"

#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace OdIfcGeom
{
class Composition;
}

namespace OdDAI
{
namespace detail
{
// The bytes instances are parsed from (a mapped file or a buffer), kept while the model lives.
class Source
{
public:
  virtual ~Source() = default;
  virtual const char* data() const = 0;
  virtual std::size_t size() const = 0;
};

// Memory that lives as long as its model: handed out in order, freed all at once.
class Arena
{
public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();
  // bytes aligned to 16.
  void* allocate(std::size_t bytes)
  {
    bytes = (bytes + 15) & ~std::size_t(15);
    if (std::size_t(m_end - m_next) < bytes)
      grow(bytes);
    void* p = m_next;
    m_next += bytes;
    return p;
  }
  // Takes over the other's memory, to be freed with this one's.
  void adopt(Arena& other);
  // Frees all its memory at once (nothing may live in it any more).
  void clear();

private:
  void grow(std::size_t bytes);
  std::vector<void*> m_chunks;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::size_t m_total = 0;
  void* m_ahead = nullptr; // the next large chunk, its pages faulted in meanwhile
  std::size_t m_aheadSize = 0;
};

// The records of a model in blocks of the arena, so that their addresses hold.
// Blocks hold up to a thousand records; one taken over from another store may hold fewer.
class RecordStore
{
public:
  static const std::uint32_t kBlock = 1024;
  explicit RecordStore(Arena& arena) : m_arena(arena) {}
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  Record& emplace_back()
  {
    if (m_blocks.empty() || m_blocks.back().count == m_blocks.back().capacity)
      m_blocks.push_back({static_cast<Record*>(m_arena.allocate(kBlock * sizeof(Record))), 0, kBlock});
    Block& b = m_blocks.back();
    Record* r = new (b.first + b.count) Record;
    ++b.count;
    ++m_size;
    return *r;
  }
  // Moves the other's records behind these, where they are (its arena must go to this one's).
  void append(RecordStore& other)
  {
    for (const Block& b : other.m_blocks)
      if (b.count)
        m_blocks.push_back(b);
    m_size += other.m_size;
    other.m_blocks.clear();
    other.m_size = 0;
  }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  Record& back() const { return m_blocks.back().first[m_blocks.back().count - 1]; }

  // Walks the records there were when it began, as an index would.
  class iterator
  {
  public:
    iterator(const RecordStore* store, std::size_t i) : m_store(store), m_i(i) {}
    Record& operator*() const { return m_store->m_blocks[m_block].first[m_inBlock]; }
    Record* operator->() const { return &**this; }
    iterator& operator++()
    {
      ++m_i;
      if (++m_inBlock == m_store->m_blocks[m_block].count)
      {
        ++m_block;
        m_inBlock = 0;
      }
      return *this;
    }
    bool operator!=(const iterator& o) const { return m_i != o.m_i; }
    bool operator==(const iterator& o) const { return m_i == o.m_i; }

  private:
    const RecordStore* m_store;
    std::size_t m_i;
    std::size_t m_block = 0;
    std::uint32_t m_inBlock = 0;
  };
  std::size_t blockCount() const { return m_blocks.size(); }
  Record* blockFirst(std::size_t i) const { return m_blocks[i].first; }
  std::uint32_t blockSize(std::size_t i) const { return m_blocks[i].count; }
  iterator begin() const { return iterator(this, 0); }
  iterator end() const { return iterator(this, m_size); }

private:
  struct Block
  {
    Record* first;
    std::uint32_t count, capacity;
  };
  Arena& m_arena;
  std::vector<Block> m_blocks;
  std::size_t m_size = 0;
};

struct InverseRef
{
  Record* from;
  const Attribute* attribute;
};

struct ModelData : RefResolver
{
  Model* owner = nullptr;
  const Schema* schema = nullptr;
  OdAnsiString schemaName;
  int mode = Model::kReadWrite;
  std::shared_ptr<Source> source;
  Arena arena; // before the records and values that live in it
  Arena rowArena; // the rows values() parses, apart so that they can go together
  ListArena lists; // the lists parsed
  RecordStore records{arena};
  std::uint64_t maxNumber = 0;
  std::vector<std::string> warnings;
  int danglingWarnings = 0;
  std::unordered_map<const Record*, std::string> rawNames; // of the unknown entities' instances
  std::vector<Value> parsedScratch, listScratch; // where values() parses
  // The parts and threads of forEachRow (OdStepFile::setParseParts).
  std::size_t parseRecords = 0;
  int parseThreads = 0;

  // number -> record: dense when the numbers are, else hashed
  std::vector<Record*> dense;
  std::unordered_map<std::uint64_t, Record*> sparse;

  bool extentsBuilt = false;
  std::vector<std::vector<Record*>> extents; // by entity index, own type only, number order
  bool extentsSorted = true;
  bool guidsBuilt = false;
  std::unordered_map<std::string, Record*> guids;
  bool inversesBuilt = false;
  // The inverse index: the references to the record of ordinal k are the entries
  // inverseStart[k] .. inverseStart[k + 1] of inverseRefs, in the order of their referrers;
  // a reference removed since has a null referrer, one added since is in inverseAdded.
  std::vector<std::size_t> inverseStart;
  std::vector<InverseRef> inverseRefs;
  std::unordered_map<std::uint32_t, std::vector<InverseRef>> inverseAdded;
  // The composed geometry the instances draw (OdIfcFile::composeEntities).
  std::shared_ptr<OdIfcGeom::Composition> composition;

  ~ModelData() override;
  Record* resolve(std::uint64_t number) override;
  void addNumber(Record* r);
  Record* newRecord(const Entity* entity, std::uint64_t number);
  // The values of an instance, parsed on first access (unset for a damaged span).
  ValueRow values(Record* r);
  // Set by every change of a value and by every instance made here rather than read.
  bool rowsChanged = false;
  // Drops the parsed values of every instance, each parsed again from the source
  // when asked (without its warnings, given the first time); false, with nothing
  // dropped, once a value was changed or an instance made (rowsChanged).
  bool dropParsedRows();
  // Calls visit(part, record, values) for every live instance of a known entity, parsing those
  // not parsed yet, in parts of record order on idle cores (parseRecords, parseThreads; threads
  // > 0 in place of parseThreads), after prepare(number of parts); the values and warnings are
  // those of values() on each in turn.
  template <class Prepare, class Visit> void forEachRow(Prepare&& prepare, Visit&& visit, int threads = 0);
  // Parses every instance not parsed yet: the live ones of known entities as forEachRow does
  // on that many threads, then the rest.
  void parseAll(int threads);
  // What values() does, into the buffers given; a warning goes to note(text, dangling).
  template <class Note>
  ValueRow parseRow(Record* r, Arena& into, ListArena& intoLists, std::vector<Value>& parsed, std::vector<Value>& stack,
                    Note&& note);
  // Gives the record a row of count values, dropping the old one: the first ones
  // moved from the fromCount values at from, the rest unset.
  ValueRow newRow(Record* r, std::size_t count, Value* from = nullptr, std::size_t fromCount = 0)
  {
    return newRow(r, count, from, fromCount, arena);
  }
  ValueRow newRow(Record* r, std::size_t count, Value* from, std::size_t fromCount, Arena& in);
  // The name of an instance of an entity the schema does not know, as the file wrote it.
  const std::string& rawName(const Record* r) const;
  ApplicationInstance* open(Record* r);

  void buildExtents();
  void buildGuids();
  void buildInverses();
  // Keeps the indexes in step with a value written over an old one.
  void changed(Record* r, const Attribute* a, const Value& before, const Value& after);
  void addRefs(Record* r, const Attribute* a, const Value& v, bool add);
  // Calls f(to) with each record a value refers to.
  template <class F> static void forEachRef(const Value& v, F&& f, int depth = 0);
  // Keeps the first hundred warnings and counts the rest.
  void warn(const std::string& text)
  {
    if (warnings.size() < 100)
      warnings.push_back(text);
    else
      ++moreWarnings;
  }
  std::size_t moreWarnings = 0;
};

template <class F> void ModelData::forEachRef(const Value& v, F&& f, int depth)
{
  if (depth > kMaxStepDepth)
    return;
  if (v.kind() == Value::kRef && v.asRef())
    f(v.asRef());
  else if (v.kind() == Value::kList || v.kind() == Value::kTyped)
    for (const Value& item : v.items())
      forEachRef(item, f, depth + 1);
}

// A value read as its attribute's type declares it; empty when unset or of another shape.
OdRxValue toRx(const Value& v, const TypeSpec* spec, Model* model);
// A value to put, checked against the attribute's type; false when it is of another kind.
bool fromRx(const OdRxValue& in, const TypeSpec* spec, ModelData* model, Value& out);

// The class an instance of that entity is made as: the early-bound class of the entity or
// of its nearest supertype that has one, else OdIfc::OdIfcInstance.
typedef ApplicationInstance* (*InstanceFactory)();
InstanceFactory factoryFor(const Entity* entity);
void registerFactory(const char* upperEntityName, InstanceFactory factory);

// Threads for work split in parts: as many as there are idle cores, at most 8 (on a busy
// machine more only wait); 1 when the load cannot be read.
int idleThreads();
} // namespace detail
} // namespace OdDAI

#endif
