#ifndef OD_DB_DXF_READER_H
#define OD_DB_DXF_READER_H

// The parts of the DXF reader (OdDbDxfFile::readInto), shared by its files:
// the groups of the file (OdDbDxfReadTags.cpp), the records of its sections and
// the reader, whose work on each section has a file of its own (header,
// classes, tables, blocks, entities, objects) beside the reading of the items
// of any record (OdDbDxfReadItems.cpp) and the whole (OdDbDxfRead.cpp).
#include "OdDbDxfFile.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbBlockThreads.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDrawingFormat.h"
#include "OdDbDxfFiler.h"
#include "OdDbDxfFiledFields.h"
#include "OdDbDxfReadNumber.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbObjectArena.h"
#include "OdDbObjectImpl.h"
#include "OdDbProxyObject.h"
#include "OdDbRegAppTable.h"
#include "OdDbSymbolTable.h"
#include "OdLargeAlloc.h"
#include "OdParallelFor.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "entities/OdDb2dPolyline.h"
#include "entities/OdDbAttribute.h"
#include "entities/OdDbBlockReference.h"
#include "entities/OdDbLayout.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbPolyFaceMesh.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class OdDbCircularCurve;
class OdDbHatch;
class OdDbPolyline;
class OdDbText;

namespace OdDbDxfReading
{
inline constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // 22 bytes with its terminating zero
inline constexpr size_t kBinarySentinelSize = 22;
// Nesting of what one record leads to (dictionaries in dictionaries).
inline constexpr int kMaxDepth = 256;
// The repairs a file may need before it is refused as damaged beyond repair.
inline constexpr size_t kMaxRepairs = 100000;
// The subclass markers one record may have mended before it is unreadable.
inline constexpr int kMaxMends = 8;
// The longest value a group may hold (texts come in parts of 250 characters,
// binary data in chunks of 127 bytes): a longer one makes its record unreadable.
inline constexpr size_t kMaxValueBytes = size_t(1) << 24;

// A group in 16 bytes: most codes and values fit in 16 bits each, a group
// whose do not is kept aside (a Long) and named by the tag.
class Tag
{
public:
  struct Long
  {
    int code;
    std::string_view value;
  };
  static bool fits(int code, size_t size) { return code >= -32768 && code <= 32767 && size < kLongSize; }
  // A group that fits.
  Tag(int code, OdUInt32 line, std::string_view value)
    : m_p(value.data()), m_line(line), m_code(static_cast<OdInt16>(code)), m_size(static_cast<OdUInt16>(value.size()))
  {
  }
  // A group kept aside (pLong outlives the tag).
  Tag(const Long* pLong, OdUInt32 line) : m_p(reinterpret_cast<const char*>(pLong)), m_line(line), m_code(0), m_size(kLongSize)
  {
  }
  int code() const { return m_size != kLongSize ? m_code : longOne()->code; }
  // ASCII: the line of the group code; binary: the byte offset.
  OdUInt32 line() const { return m_line; }
  std::string_view value() const { return m_size != kLongSize ? std::string_view(m_p, m_size) : longOne()->value; }

private:
  static constexpr OdUInt16 kLongSize = 0xFFFF;
  const Long* longOne() const { return reinterpret_cast<const Long*>(m_p); }
  const char* m_p;
  OdUInt32 m_line;
  OdInt16 m_code;
  OdUInt16 m_size;
};
// The groups kept aside, where they stay as long as the tags.
using LongTags = std::vector<std::unique_ptr<Tag::Long>>;
// A tag of the group, kept aside in longs when it does not fit.
inline Tag makeTag(int code, OdUInt32 line, std::string_view value, LongTags& longs)
{
  if (Tag::fits(code, value.size()))
    return Tag(code, line, value);
  longs.emplace_back(new Tag::Long{code, value});
  return Tag(longs.back().get(), line);
}

// A row of trivially copyable values in large room, which may also grow by
// room that the caller fills (on several threads) before reading it.
template <class T>
class LargeRow
{
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "moved as bytes, dropped without a call");

public:
  LargeRow() = default;
  LargeRow(const LargeRow&) = delete;
  LargeRow& operator=(const LargeRow&) = delete;
  ~LargeRow() { odrxFreeLarge(m_p, m_capacity * sizeof(T)); }

  void reserve(size_t n)
  {
    if (n <= m_capacity)
      return;
    T* p = static_cast<T*>(odrxAllocLarge(n * sizeof(T)));
    if (m_size)
      std::memcpy(static_cast<void*>(p), static_cast<const void*>(m_p), m_size * sizeof(T));
    odrxFreeLarge(m_p, m_capacity * sizeof(T));
    m_p = p;
    m_capacity = n;
  }
  void push_back(const T& v)
  {
    if (m_size == m_capacity)
      reserve(std::max<size_t>(1024, 2 * m_capacity));
    new (m_p + m_size++) T(v);
  }
  // n more at the end, not made: each is made (placement new) before it is read.
  T* appendRoom(size_t n)
  {
    if (m_capacity - m_size < n)
      reserve(std::max(m_size + n, 2 * m_capacity));
    T* p = m_p + m_size;
    m_size += n;
    return p;
  }
  // The values the caller wrote into the room reserved.
  void setSize(size_t n) { m_size = std::min(n, m_capacity); }
  T* data() { return m_p; }
  const T* data() const { return m_p; }
  bool empty() const { return m_size == 0; }
  const T& back() const { return m_p[m_size - 1]; }
  size_t size() const { return m_size; }
  T& operator[](size_t i) { return m_p[i]; }
  const T& operator[](size_t i) const { return m_p[i]; }
  T& back() { return m_p[m_size - 1]; }
  T* begin() { return m_p; }
  T* end() { return m_p + m_size; }
  const T* begin() const { return m_p; }
  const T* end() const { return m_p + m_size; }

private:
  T* m_p = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

// The records of a whole file: room that fills with few page faults, parts
// of which are filled on several threads at once.
class Tags : public LargeRow<Tag>
{
public:
  Tag* room() { return data(); }

  // The tags of group code 0 (those that begin records), in file order.
  std::vector<OdUInt32> records;
};

// Refuses the file: OdError(eInvalidDrawing) naming the line (ASCII) or the offset (binary).
[[noreturn]] void refuse(const OdString& file, bool binary, OdUInt32 where, const OdString& what);

// The groups of a whole file, ASCII or binary; a file that is no sequence of
// groups is refused. A large text is split into parts of about partBytes on
// several threads. The values of a binary file are kept in texts.
struct TaggedFile
{
  Tags tags;
  bool binary = false;
  std::vector<std::unique_ptr<std::string>> texts;
  LongTags longs;
};
void tagFile(const OdUInt8* pData, size_t size, const OdString& file, size_t partBytes, TaggedFile& out);

// ---- records ------------------------------------------------------------------
struct Record
{
  // Left unset: a section's records are written on several threads into
  // room made for them.
  Record() noexcept {}
  Record(const Tag* first, const Tag* last) noexcept : begin(first), end(last) {}
  const Tag* begin;  // the 0 tag
  const Tag* end;
  std::string_view name() const { return begin->value(); }
  OdUInt32 line() const { return begin->line(); }
  // The first value of the code before the first subclass marker (or anywhere with all).
  const Tag* find(int code, bool all = false) const
  {
    for (const Tag* t = begin + 1; t < end; ++t)
    {
      if (t->code() == code)
        return t;
      if (!all && t->code() == 100)
        break;
    }
    return nullptr;
  }
  // The owner the record names: the 330 before its first subclass marker
  // that is no reactor's (102 groups come before it).
  const Tag* owner() const
  {
    int group = 0;
    for (const Tag* t = begin + 1; t < end && t->code() != 100; ++t)
    {
      if (t->code() == 102)
        group = t->value().find('{') != std::string_view::npos ? group + 1 : std::max(group - 1, 0);
      else if (t->code() == 330 && group == 0)
        return t;
    }
    return nullptr;
  }
};

// The group at t when it is of that code (t then passes it), else null.
inline const Tag* takeGroup(const Tag*& t, const Tag* end, int code)
{
  if (t >= end || t->code() != code)
    return nullptr;
  return t++;
}

// Records in a row of a section (the vertices or attributes after an entity).
struct RecordRange
{
  const Record* first = nullptr;
  size_t count = 0;
  const Record* begin() const { return first; }
  const Record* end() const { return first + count; }
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
};

// The reader's filer: it reads a chain, or items handed out one at a time
// by a source (a record's items typed as they are taken).
class RecordFiler : public OdDbResBufDxfFiler
{
public:
  struct Source
  {
    // The next item; null at the end.
    virtual OdResBufPtr next() = 0;

  protected:
    ~Source() = default;
  };
  void setReadChain(const OdResBuf* pFirst)
  {
    m_pSource = nullptr;
    OdDbResBufDxfFiler::setReadChain(pFirst, false);
  }
  // Reading from pSource (which outlives the reading) until another read is set.
  void setReadSource(Source* pSource)
  {
    setReadChain(nullptr);
    m_pSource = pSource;
  }
  OdResBufPtr readItem() override { return m_pSource ? m_pSource->next() : OdDbResBufDxfFiler::readItem(); }

private:
  Source* m_pSource = nullptr;
};

struct Section
{
  std::string name;
  OdLargeArray<Record> records;
};

// The hexadecimal number the text is (spaces about it), as from_chars reads
// it in base 16; 0 for any other text or one past 64 bits.
inline OdUInt64 parseHex(std::string_view s)
{
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  OdUInt64 v = 0;
  for (const char c : s)
  {
    const unsigned d = static_cast<unsigned>(c - '0') < 10 ? static_cast<unsigned>(c - '0')
                       : static_cast<unsigned>((c | 0x20) - 'a') < 6 ? static_cast<unsigned>((c | 0x20) - 'a' + 10)
                                                                      : 16u;
    if (d == 16 || (v >> 60))
      return 0;
    v = v << 4 | d;
  }
  return v;
}

// The bytes of the hexadecimal digits of a binary group, appended; false
// when their count is odd or a character is no digit (what was appended
// before it stays).
inline bool appendHexBytes(std::string_view hex, OdBinaryData& out)
{
  if (hex.size() % 2)
    return false;
  const OdUInt32 at = out.size();
  out.resize(at + static_cast<OdUInt32>(hex.size() / 2));
  OdUInt8* p = out.asArrayPtr() + at;
  for (size_t k = 0; k < hex.size(); k += 2)
  {
    unsigned v = 0;
    const auto r = std::from_chars(hex.data() + k, hex.data() + k + 2, v, 16);
    if (r.ec != std::errc() || r.ptr != hex.data() + k + 2)
    {
      out.resize(at + static_cast<OdUInt32>(k / 2));
      return false;
    }
    p[k / 2] = static_cast<OdUInt8>(v);
  }
  return true;
}

// The ids of the file's handles: by the handle in an array while handles
// are dense (they mostly are), in a hash table beyond.
class HandleIds
{
public:
  // Handles below limit may take the array, which has room for those below expected.
  void setDenseLimit(OdUInt64 limit, OdUInt64 expected)
  {
    m_limit = limit;
    odResizeZeroed(m_dense, static_cast<size_t>(std::min(limit, expected)));
  }
  OdDbObjectId find(OdUInt64 handle) const
  {
    if (handle < m_dense.size())
      return OdDbObjectId(m_dense[handle]);
    if (handle < m_limit)
      return OdDbObjectId();
    auto it = m_sparse.find(handle);
    return it == m_sparse.end() ? OdDbObjectId() : it->second;
  }
  // Whether the handle's id goes in the array.
  bool isDense(OdUInt64 handle) const { return handle < m_limit; }
  // The array with room for the ids of the dense handles up to highest:
  // inserts of distinct handles it holds may then run on several threads.
  void roomFor(OdUInt64 highest)
  {
    highest = std::min(highest, m_limit ? m_limit - 1 : 0);
    if (highest >= m_dense.size() && highest < m_limit)
      odResizeZeroed(m_dense, static_cast<size_t>(std::min<OdUInt64>(m_limit, std::max<OdUInt64>(highest + 1, 2 * m_dense.size()))));
  }
  // False when the handle has an id already.
  bool insert(OdUInt64 handle, const OdDbObjectId& id)
  {
    if (handle >= m_limit)
      return m_sparse.emplace(handle, id).second;
    roomFor(handle);
    if (m_dense[handle])
      return false;
    m_dense[handle] = id.stub();
    return true;
  }

private:
  OdUInt64 m_limit = 0;
  OdLargeZeroArray<OdDbStub*> m_dense;  // comes zero: not written before it is used
  std::unordered_map<OdUInt64, OdDbObjectId> m_sparse;
};

class DxfReader
{
public:
  DxfReader(OdDbDatabase* pDb, const OdString& fileName, bool binary, size_t entityRun)
    : m_pDb(pDb), m_pImpl(pDb->impl()), m_file(fileName.isEmpty() ? OdString(L"DXF file") : fileName),
      m_binary(binary), m_entityRun(std::max<size_t>(entityRun, 1))
  {
  }

  // The sections of the file and their records; runs of records are split
  // in parts of recordPart on several threads.
  void sections(const Tags& tags, size_t recordPart);
  // The preview picture of the section's groups (OdDbDxfThumbnail.cpp).
  void thumbnail(const Tag* begin, const Tag* end);

  void read();
  // Off: common references are read the general way too.
  void readPlainInserts(bool on) { m_plainInserts = on; }
  // Off: the common entities read directly (readPlainEntity) are read the general way too.
  void readPlainEntities(bool on) { m_plainEntities = on; }
  // The texts are UTF-8 whatever the version (a file read from UTF-16).
  void textsInUtf8() { m_allUtf8 = m_utf8 = true; }

private:
  struct Pending
  {
    Pending(const Record& r, const OdDbObjectId& objectId, int readPhase, bool isMerged = false)
      : record(r), id(objectId), merged(isMerged), phase(static_cast<OdUInt8>(readPhase))
    {
    }
    Record record;
    OdDbObjectId id;
    OdDbObjectId owner;     // of an object made when it is read
    RecordRange followers;  // vertices, attributes
    bool merged = false;    // an object the new drawing had already
    OdUInt8 phase = 0;      // 0 table records, 1 objects, 2 entities
    bool reserved = false;  // only its id is there until it is read
    bool line = false;      // an entity of a LINE record
  };

  [[noreturn]] void fail(OdUInt32 where, const OdString& what) const { refuse(m_file, m_binary, where, what); }
  // The records of the file walked in order (OdDbDxfRead.cpp).
  struct RecordWalk;
  void sectionRecords(RecordWalk& w, const Tag*& p, Section& s, bool known);
  // A repair of the file's content (kind: what the summary counts, "CIRCLE
  // records skipped"); past kMaxRepairs the file is refused.
  // count: repairs of one kind told at once, which the bound takes as one.
  void repaired(OdUInt32 line, const std::string& kind, const OdString& what, size_t count = 1);
  // A record read, or, when its values cannot be read, skipped.
  void readOrSkip(Pending& p);
  // The name when a table record may have it, else one made of it that it may.
  OdString usableName(const OdString& name, bool anonymous, OdUInt32 line, std::string_view kind);
  // A message of the reader's fault, without the file's name it begins with.
  OdString faultOf(const OdError& e) const;
  static std::string_view trimmed(std::string_view s)
  {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
      s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
      s.remove_suffix(1);
    return s;
  }
  // A number's spelling without its blanks and a leading "+" (which the
  // grammar allows and from_chars does not).
  static std::string_view numeral(std::string_view s)
  {
    s = trimmed(s);
    if (s.size() > 1 && s.front() == '+' && s[1] != '+' && s[1] != '-')
      s.remove_prefix(1);
    return s;
  }
  OdString text(std::string_view raw) const;
  // A text's characters from the file's encoding (carets as they are).
  OdString decoded(std::string_view raw) const;
  // A number without a locale or an allocation; false when the value is none.
  static bool realOf(const Tag& t, double& v) { return plainDecimal(t.value(), v) || generalReal(t.value(), v); }
  static bool generalReal(std::string_view s, double& v);
  double real(const Tag& t) const;
  OdInt64 integer(const Tag& t) const;
  // An item's integer; one that trails other characters ("256QSW") is read by
  // its leading digits, and that repair told.
  OdInt64 itemInteger(const Tag& t);
  // False when the value is no integer.
  static bool integerOf(const Tag& t, OdInt64& v);
  bool pointAt(const Tag* x, const Tag* end, OdGePoint3d& p) const;
  OdDbObjectId idOf(OdUInt64 handle) const;
  void map(OdUInt64 handle, const OdDbObjectId& id, OdUInt32 line);
  OdUInt64 handleOf(const Record& r) const;
  OdString name(const Record& r, int code = 2) const;

  void header(const Section& s);

  struct FileClass
  {
    OdString cppName;
    bool isEntity = false;
    OdString appName;
    OdUInt32 proxyFlags = 0;
  };
  void classes(const Section& s);

  OdRxClass* classOf(const Record& r, bool& proxyEntity);
  OdRxClass* classOfRecord(const Record& r, bool& proxyEntity);
  const OdChar* dimensionClassOf(const Record& r) const;
  bool isGridReference(const Record& r) const;
  void splitGridReference(OdResBufPtr& chain);
  void mtextColumns(const Record& r, OdResBufPtr& xdata);
  // The proxy graphics (310 chunks) of the record's AcDbEntity section, for
  // the entity read to be written with them while unchanged.
  void keepProxyGraphics(const Record& r, const OdDbObjectId& id);
  static bool proxyGraphicsOf(const Record& r, std::vector<OdUInt8>& bytes);
  std::vector<std::pair<const OdDbStub*, std::vector<OdUInt8>>> m_proxyGraphics;
  // The records of the ACDSDATA section (its body's items), kept for the
  // drawing once its handles are known.
  void keepDsRecords();
  const Tag* m_dsBegin = nullptr;
  const Tag* m_dsEnd = nullptr;
  static OdRxClass* byName(const OdString& name);
  const std::unordered_map<std::string, OdRxClass*>& byDxfName();

  OdDbObjectPtr create(const Record& r, bool wantEntity);
  // A proxy of the record's class into pObj (its data to fill).
  OdDbProxyData& makeProxy(const Record& r, bool entity, OdDbObjectPtr& pObj);
  // An object of the OBJECTS section its class cannot read, kept as a proxy of its items.
  void keepAsProxy(Pending& p);

  OdDbObjectId tableOf(std::string_view name) const;

  void makeTables(const Section& s);

  void makeBlocks(const Section& s);

  void makeEntities(const Section& s, const OdDbObjectId& block);

  // What making an entity reads of its record: its handle, the handle of
  // its owner, its paper space flag. Throws nothing.
  // Made unset for many records, each then filled on any thread.
  struct EntityKeys
  {
    OdUInt64 handle;
    const Tag* paper;  // found only where no owner is named (else when wanted)
    OdDbStub* named;   // of the id of the owner handle when the run began
    bool paperFound;
    // What the record is to the entities around it.
    enum Kind : OdUInt8
    {
      kOther,
      kLine,
      kPolyline,
      kInsert,
      kVertex,
      kAttrib,
      kSeqEnd
    } kind;
    bool stubFree;  // a handle no stub of the drawing had when the run began
    bool ownerNamed;  // the record names an owner (330)
  };
  static bool isSpaceBlock(const OdDbObjectId& id, const OdDbObjectId& modelSpace, const OdDbObjectId& paperSpace);
  EntityKeys keysOf(const Record& r) const;

  void entities(const OdLargeArray<Record>& records, size_t from, size_t to, const OdDbObjectId& block);
  // An entity of a run (by its index in it) and what follows it up to its
  // SEQEND: vertices of a polyline, attributes of a reference.
  struct EntityHead
  {
    OdUInt32 at;
    OdUInt32 followers : 31;  // fewer than the records a file's size allows
    OdUInt32 ended : 1;
    union
    {
      OdUInt64 handle;  // its id's, while the ids are made at once
      OdDbStub* stub;   // its id, once made
    };
  };
  static_assert(sizeof(EntityHead) == 16, "small room for many");
  // The records of a run of entities being made, their keys and heads; its block (null: ENTITIES).
  struct EntityRun
  {
    const OdLargeArray<Record>& records;
    size_t from, n;
    const EntityKeys* keys;
    OdDbObjectId block;
    bool many;
    OdLargeArray<EntityHead> heads;
    const Record& record(const EntityHead& h) const { return records[from + h.at]; }
  };
  // Entities whose owner is not where they go, in a part of a run: how many, the first.
  struct PlacedCount
  {
    OdUInt32 count = 0, first = 0;
    void note(OdUInt32 j)
    {
      if (!count++)
        first = j;
    }
  };
  bool entityHeads(EntityRun& run, std::vector<OdUInt32>& deferred, OdUInt64& seed);
  void entityIds(EntityRun& run, const std::vector<OdUInt32>& deferred, OdUInt64 seed, bool atOnce);
  void entityOwners(const EntityRun& run);
  void tellPlaced(const EntityRun& run, const std::vector<PlacedCount>& placedOf);

  void extensionDictionary(const Record& r, OdDbObject* pObj);
  // After reading: the extension dictionaries of records not read
  // themselves (tables, objects the new drawing had), and objects naming a
  // table or a block as their owner that it does not list, repaired.
  void ownedByContainers();
  // After reading: a root dictionary without layouts (ACAD_LAYOUT) given
  // those of the new drawing (had), the model and a paper layout, as other
  // readers give them.
  void layoutsKept(const OdDbObjectId& had);
  // After reading: each layout's block names that layout (a block the new
  // drawing's layout had, which the file gives another, names the file's).
  void blocksOfLayouts();

  void reactors(const Record& r, OdDbObject* pObj);

  OdDbObjectId reserve(OdUInt64 handle);

  void makeObjects(const Section& s);

  // ---- items ----
  // Files before AC1012 have no subclass markers: the sections of each kind
  // and the codes they take (the last takes the rest).
  struct LegacySection
  {
    const char* marker;
    std::vector<int> codes;
  };
  static const std::vector<int>& commonEntityCodes();
  static std::vector<LegacySection> legacySections(std::string_view kind, bool poly3d, const char* kindMarker);

  OdResBufPtr chainOf(const Record& r, const OdDbObjectId& self, OdResBufPtr* pXData, bool poly3d = false);
  std::vector<Tag> commonItemsMovedBack(const Record& r);
  // Values that other writers put outside what the DXF reference allows and
  // for which it gives a default (an INSERT's scale 0, a text's line spacing
  // style, attachment or drawing direction 0) made that default in the
  // record's chain, as a recovering reader does; told as repairs when tell is set.
  void defaultsForValuesOutOfRange(const Record& r, OdResBuf* pChain, bool tell);
  // Which kinds of record have such defaults.
  enum class DefaultsOf
  {
    kNone,
    kInsert,
    kMText,
    kDimension
  };
  static DefaultsOf defaultsOf(const Record& r);
  void defaultFor(DefaultsOf kind, const Record& r, OdResBuf* q, bool tell);
  void madeFirst(const Record& r, OdResBuf* q, bool tell, const wchar_t* what);

  OdResBufPtr legacyChain(const Record& r, const std::vector<LegacySection>& sections, OdResBufPtr* pXData);

  static const Tag* laterCoordinate(const Tag* t, const Tag* to, int wanted, int xCode, const Tag* from,
                                    std::vector<OdUInt8>& joined);

  OdResBufPtr typedChain(const Record& r, const Tag* from, const Tag* to, OdResBufPtr* pXData, bool unmarked);
  // The walk over a record's groups that types its items one at a time.
  struct ItemWalk
  {
    ItemWalk(const Record& r, const Tag* first, const Tag* last, bool noMarkers)
      : record(r), from(first), to(last), t(first), unmarked(noMarkers)
    {
    }
    const Record& record;
    const Tag* from;
    const Tag* to;
    const Tag* t;  // the next group
    bool unmarked;
    bool mainOnly = false;  // it stops at the extended data
    bool started = false, inXData = false, inEntitySection = false;
    int group102 = 0;
    // The coordinates taken with an x they do not follow (made when one is).
    std::vector<OdUInt8> joined;
    const Tag* app = nullptr;      // the 1001 group of the application's extended data
    const Tag* dropped = nullptr;  // that of an application whose extended data the walk dropped
    // Items no one holds any longer, filled again (null: each item is new).
    OdResBufPtr* spares = nullptr;
    // An item of the code to fill: a spare no one else holds, else a new one.
    OdResBufPtr buffer(int code)
    {
      if (spares)
        for (int k = 0; k < kSpares; ++k)
          if (spares[k].isNull() || spares[k]->numRefs() == 1)
          {
            if (spares[k].isNull())
              spares[k] = OdResBuf::newRb(code);
            spares[k]->setRestype(code);
            return spares[k];
          }
      return OdResBuf::newRb(code);
    }
    static constexpr int kSpares = 4;
  };
  // What the reading of a record's items keeps from one record to the
  // next: the reader's own, or, on a thread reading records of a run
  // aside, that thread's (where whatever would be told gives the record up).
  struct ItemState
  {
    OdSmartPtr<RecordFiler> pFiler;
    OdResBufPtr spares[ItemWalk::kSpares];  // of the walks of item streams
    std::unordered_map<std::string_view, OdString> interned;
    OdString readError;  // what the last read that threw said
  };
  // Thrown on a thread reading aside where the record is to be read in
  // order instead (a repair to tell, a record to make, a fault to name).
  struct GivenUp
  {
  };
  ItemState m_items;
  // The state of this thread's reading: its own while it reads aside.
  ItemState& items();
  // Gives up a record read aside; nothing in order.
  static void giveUpAside();
  static thread_local ItemState* t_asideItems __attribute__((tls_model("initial-exec")));
  // This thread reads aside with its own state while the scope lives.
  struct AsideScope
  {
    explicit AsideScope(ItemState& s) : was(t_asideItems) { t_asideItems = &s; }
    ~AsideScope() { t_asideItems = was; }
    AsideScope(const AsideScope&) = delete;
    AsideScope& operator=(const AsideScope&) = delete;
    ItemState* was;
  };
  // The walk's next item (null at its end); t passes the groups it takes.
  OdResBufPtr nextItem(ItemWalk& w);
  void typedItem(ItemWalk& w, OdResBufPtr& rb);
  // The table whose record an entity's group names by its name (a
  // reference's block, the layer, linetype, text style, dimension style), else null.
  static const char* namedTableOf(int code, const ItemWalk& w);
  // The walk's items to its end, those before the extended data onto the
  // chain pMain (none: dropped), the extended data into pXData.
  void collect(ItemWalk& w, OdResBufPtr* pMain, OdResBufPtr* pXData);
  // A record read by its class from items typed as the class takes them.
  class ItemStream;
  // Whether the record of an object of a class of the platform's reads from an item stream.
  bool streams(const Pending& p, const OdDbObject* pObj);
  // The value of a group that is no point, typed by its code, into rb.
  void typedValue(const Tag& t, bool inXData, OdResBuf& rb);
  // text(raw), made once for the names many records repeat (subclass
  // markers, layers, linetypes, styles, blocks, applications).
  OdString internedText(int code, std::string_view raw);

  OdDbObjectPtr makeReserved(Pending& p);

  // False for an object to keep as a proxy of its items (its class reads less than it has).
  // A layout's block knows its layout; a layout naming none keeps the one the
  // new drawing had for it, or gets a paper space of its own.
  void linkLayoutBlock(const Record& r, OdDbLayout* pLayout, const OdDbObjectId& hadBlock);
  // The file's names of the block records that name a layout as theirs (340), by the layout's handle.
  std::unordered_map<OdUInt64, OdString> m_blockOfLayout;
  bool readItems(Pending& p);
  void hatchPatternRepairs(const Record& r, const OdDbHatch* pHatch);

  void keepItems(const Record& r, OdDbProxyData& d, bool entity);
  void keepUnmarkedItems(const Record& r, OdDbProxyData& d, bool entity);
  std::string keptValue(const Tag& t);
  // Whether a record its class read in part is kept whole as a proxy of its
  // items: an object's, an entity's of a kind the format does not know
  // without a class, or of modeller geometry (the platform's classes hold
  // less than other programs write).
  bool keptWhenReadInPart(const Pending& p) const;

  // The fields of a common line (a layer, perhaps a material and a
  // thickness, and its points, nothing else).
  struct PlainLine
  {
    const Tag* layer = nullptr;
    const Tag* material = nullptr;
    bool hasThickness = false, hasNormal = false;
    double thickness = 0.0;
    OdGePoint3d start, end;
    OdGeVector3d normal = OdGeVector3d::kZAxis;
    const Tag* fault = nullptr;  // the first value that is no number
  };
  static bool plainLine(const Record& r, PlainLine& f);
  OdDbObjectId layerNamed(const Tag& name);
  bool setPlainLine(OdDbLine* pLine, const PlainLine& f, const OdDbObjectId& layer, const OdDbObjectId& material);

  void layerOf(const Record& r);

  bool readPlainLine(const Record& r, OdDbObject* pObj);

  // The common circles, arcs, texts, polylines, points, solids and faces
  // read directly, the entity on the layer named (OdDbDxfReadPlain.cpp);
  // false, where it is to be read the general way, the entity as it was
  // but perhaps that layer.
  struct PlainGroups;
  bool readPlainEntity(const Record& r, OdDbEntity* pEnt, const OdDbObjectId& layer);
  static bool plainCircular(PlainGroups& g, OdDbCircularCurve* pCurve, bool arc);
  bool plainText(PlainGroups& g, OdDbText* pText);
  static bool plainPolyline(PlainGroups& g, OdDbPolyline* pPolyline);
  static bool plainCorners(PlainGroups& g, OdDbEntity* pEnt);
  bool m_plainEntities = true;

  // The common block reference (OdDbDxfReadInserts.cpp).
  struct PlainInsert;
  static bool plainInsert(const Record& r, PlainInsert& f);
  OdDbObjectId blockNamed(const Tag& name);
  // The normal of the last common reference and its plane's matrix (most share one).
  struct InsertPlane
  {
    bool known = false;
    OdGeVector3d normal;
    OdGeMatrix3d ocs;
    const OdGeMatrix3d& of(const OdGeVector3d& n);
  };
  static bool insertNormal(const PlainInsert& f, OdGeVector3d& normal);
  bool setPlainInsert(OdDbBlockReference* pRef, const PlainInsert& f, const OdGeVector3d& normal,
                      const OdDbObjectId& layer, const OdDbObjectId& block, InsertPlane& plane);
  bool readPlainInsert(const Pending& p, OdDbObject* pObj);
  bool isInsertCandidate(const Pending& p) const;
  // f(from, to) over blocks of [0, count) handed out as threads come free,
  // each thread filling slabs of the arena of its own (a slab's tail is left
  // when the thread ends) over all the blocks it takes; f must not throw.
  template <class F>
  void onArenaThreads(OdUInt32 count, OdUInt32 block, F f)
  {
    const unsigned threads = OdDbDrawingFormat::workThreads();
    std::atomic<OdUInt32> next{0};
    const unsigned used = std::max(1u, std::min<unsigned>(threads, (count + block - 1) / block));
    OdDbDrawingFormat::forBlocks(used, 1, used, [&](OdUInt32, OdUInt32) {
      OdDbObjectArena::Scope arenaScope(&m_pImpl->m_arena);
      for (OdUInt32 from; (from = next.fetch_add(block)) < count;)
        f(from, std::min(count, from + block));
    });
  }
  void makeInserts(size_t begin, size_t end, std::vector<OdUInt8>& made, std::vector<OdDbObjectId>& blocks);

  void readEntities();
  // An entity of a kind whose class reads its record on any thread.
  bool isAsideCandidate(const Pending& p) const;
  static OdDbObjectPtr newObjectOf(OdRxClass* pClass, const OdRxClass* kind);
  // What a thread reading aside found last: the class of a record name,
  // the layer of a layer name.
  struct AsideNames
  {
    struct Kind
    {
      std::string_view name;
      OdRxClass* pClass = nullptr;
      bool usable = false;  // a class of the platform's, of entities
    };
    Kind kinds[8];  // the last kinds met (files mostly mix a few)
    int next = 0;
    std::string_view layerName;
    bool layerKnown = false;
    OdDbObjectId layer;  // of that name
  };
  // Reads the entity of p aside as readItems reads it in order, attached to
  // its id (to be listed in its block in order); false, with nothing
  // changed, where it is to be read in order. Its proxy graphics go into graphics.
  bool readAside(const Pending& p, const OdDbEntity::DatabaseDefaults& defaults, std::mutex& names, AsideNames& last,
                 std::vector<std::pair<const OdDbStub*, std::vector<OdUInt8>>>& graphics);
  // plain: read directly (readPlainEntity).
  bool readAsideFields(const Pending& p, OdDbObject* pObj, std::mutex& names, AsideNames& last, bool& plain);
  // Makes the common lines of m_pending[begin, end) and reads the other
  // entities that can be read aside on all threads, each attached to its
  // id, and marks them made.
  void makeLines(size_t begin, size_t end, std::vector<OdUInt8>& made);
  void readAttributes(OdDbBlockReference* pRef, const RecordRange& attributes);

  bool isStandard(const OdRxClass* pClass);

  OdResult readDxf(OdDbObject* pObj, OdResBufPtr& chain, bool entityOnly);
  // The object's items read as its class takes them; what the read ran
  // into (the fault of an item's value first) is thrown.
  OdResult readStream(OdDbObject* pObj, ItemStream& stream);
  // The record read that way (from its chain where a section is out of
  // place); partly: its class left items unread.
  OdResult readStreamed(const Pending& p, OdDbObject* pObj, OdResBufPtr& xdata, bool& partly);
  // The object's fields read from what the filer reads; a fault thrown is
  // the result, what it said in m_readError.
  OdResult fieldsIn(OdDbObject* pObj, bool entityOnly);
  RecordFiler* filer();
  // The chain with the subclass marker a read missed where it was wanted
  // (pInstead: the item that came instead): its section moved there from
  // further on, else the marker put there; false when it cannot be.
  bool mendMarker(OdResBufPtr& chain, const OdString& marker, const OdResBuf* pInstead);

  void readVertices(OdDbObject* pObj, const Record& r, const RecordRange& vertices);

  OdGePoint3d vertexPoint(const Record& v) const;

  void registerApp(const OdString& app);

  void headerValue(OdUInt32 line, std::string_view name, const Tag* v, const Tag* end);
  void applyHeader();
  void olderDimensionPrecision();

  OdDbDatabase* m_pDb;
  OdDbDatabaseImpl* m_pImpl;
  OdString m_file;
  bool m_binary;
  size_t m_entityRun;
  bool m_utf8 = false;
  // The characters of texts in a code page that were no characters of it.
  mutable std::atomic<size_t> m_replacedCharacters{0};
  bool m_allUtf8 = false;
  OdCodePageId m_codePage = CP_ANSI_1252;  // of the texts where they are not UTF-8
  std::string m_version = "AC1009";
  int m_insUnits = -1, m_measurement = -1;
  // The other header variables the drawing has, as the file gives them (its
  // line, the name without "$", the value typed by its group code).
  struct HeaderValue
  {
    OdUInt32 line;
    OdString name;
    OdResBufPtr value;
  };
  std::vector<HeaderValue> m_headerValues;
  // The header variables naming records (the current layer, the dimension
  // style, an arrow's block...), by the record's name and table, set once
  // the tables and blocks are read.
  struct HeaderRecord
  {
    OdUInt32 line;
    OdString name;
    const char* kind;
    OdString record;
  };
  std::vector<HeaderRecord> m_headerRecords;
  void applyHeaderRecords();
  double m_ltScale = 0.0, m_textSize = 0.0;
  bool m_hasExtents = false;
  OdGePoint3d m_extMin, m_extMax;
  std::vector<Section> m_sections;
  std::unordered_map<std::string, FileClass> m_classes;
  std::unordered_map<std::string, OdRxClass*> m_byDxfName;
  HandleIds m_ids;
  LargeRow<Pending> m_pending;
  // The runs [first, second) of m_pending that entities() made, in order:
  // the walks for the few other records pass over them.
  std::vector<std::pair<size_t, size_t>> m_entityRuns;
  // f(p) for each pending record that no run of entities holds, in order.
  template <class F>
  void forNonEntities(F f)
  {
    size_t i = 0;
    for (const std::pair<size_t, size_t>& run : m_entityRuns)
    {
      for (; i < run.first; ++i)
        f(m_pending[i]);
      i = run.second;
    }
    for (; i < m_pending.size(); ++i)
      f(m_pending[i]);
  }
  OdDbObjectId m_lastBlock;  // the last block an entity named as its owner
  // Records whose items are not read that may name an extension dictionary.
  std::vector<std::pair<Record, OdDbObjectId>> m_unreadOwners;
  std::vector<std::unique_ptr<std::string>> m_legacyMarkers;
  std::unordered_map<const OdRxClass*, bool> m_standard;
  std::unordered_map<std::string, OdRxClass*> m_classOfName;
  OdRxClass* m_referenceClass[2] = {nullptr, nullptr};  // of INSERT records, plain and in a grid
  bool m_referenceProxy[2] = {false, false};
  // Layers by the names entities give them (views into the file's records).
  std::unordered_map<std::string_view, OdDbObjectId> m_layerOfName;
  // Blocks by the names references give them, the same way.
  std::unordered_map<std::string_view, OdDbObjectId> m_blockOfName;
  // The names the tables gave records of names they number ("*U" made
  // "*U0") or may not hold (usableName), by the table's kind and the file's
  // name in capitals.
  std::unordered_map<std::wstring, OdString> m_renamedRecords;
  void recordRenamed(std::string_view kind, const OdString& fileName, const OdString& madeName);
  // The record's name in the drawing for the file's (the same unless renamed).
  OdString recordNameOf(std::string_view kind, const OdString& fileName) const;
  OdString recordNamedAnyCase(const char* kind, const OdString& name) const;
  // Whether the table of that kind renamed any record.
  bool anyRenamed(std::string_view kind) const
  {
    return std::find(m_renamedKinds.begin(), m_renamedKinds.end(), kind) != m_renamedKinds.end();
  }
  std::vector<std::string> m_renamedKinds;
  void blockRenamed(const OdString& fileName, const OdString& madeName) { recordRenamed("BLOCK_RECORD", fileName, madeName); }
  OdString blockNameOf(const OdString& fileName) const { return recordNameOf("BLOCK_RECORD", fileName); }
  bool m_plainInserts = true;  // common references read directly
  InsertPlane m_insertPlane;
  // Repairs not told (what is read again was told when it was read first).
  bool m_quiet = false;

  struct Repairs
  {
    std::vector<std::pair<std::string, size_t>> counts;  // by kind, in the order first met
    std::vector<std::pair<OdUInt32, OdString>> first;    // the first few, with their line
    size_t total = 0;
  };
  Repairs m_repairs;
  // Chains made without the names and ids of records an entity refers to.
  bool m_dropReferences = false;

public:
  int measurement() const { return m_measurement; }
  // What the reading repaired or skipped, one text; empty when nothing was.
  OdString repairSummary() const;
};
} // namespace OdDbDxfReading

#endif
