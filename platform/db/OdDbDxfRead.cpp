// Reading a DXF file, ASCII or binary, into a drawing.
//
// The file is parsed whole into records (group code, value, line) first; a
// damaged file is refused there with its line (ASCII) or offset (binary).
// The records are then read into a new drawing that starts from the content
// of a new drawing: tables, records, blocks and the standard dictionaries of
// the file merge with those of the same names, everything else is made anew.
// All objects are made first, so that every handle the file names has its
// object, then each reads its items, handles turned into the new ids; the
// classes other programs do not know read their filed fields. The database
// takes the drawing over only when all of it was read.
#include "OdDbDxfFile.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbBlockThreads.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbDictionary.h"
#include "OdDbDrawingFormat.h"
#include "OdDbDxfFiledFields.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbLayerTable.h"
#include "OdDbObjectArena.h"
#include "OdDbObjectImpl.h"
#include "OdDbProxyObject.h"
#include "OdDbRegAppTable.h"
#include "OdDbSymbolTable.h"
#include "OdLargeAlloc.h"
#include "OdLargePrefault.h"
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
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
const char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // 22 bytes with its terminating zero
const size_t kBinarySentinelSize = 22;
// Nesting of what one record leads to (dictionaries in dictionaries).
const int kMaxDepth = 256;

struct Tag
{
  int code;
  OdUInt32 line;  // ASCII: the line of the group code; binary: the byte offset
  std::string_view value;
};

// The records of a whole file: room that fills with few page faults, parts
// of which are filled on several threads at once.
class Tags
{
public:
  Tags() = default;
  Tags(const Tags&) = delete;
  Tags& operator=(const Tags&) = delete;
  ~Tags() { odrxFreeLarge(m_p, m_capacity * sizeof(Tag)); }

  void reserve(size_t n)
  {
    if (n <= m_capacity)
      return;
    Tag* p = static_cast<Tag*>(odrxAllocLarge(n * sizeof(Tag)));
    if (m_size)
      std::memcpy(static_cast<void*>(p), m_p, m_size * sizeof(Tag));
    odrxFreeLarge(m_p, m_capacity * sizeof(Tag));
    m_p = p;
    m_capacity = n;
  }
  void push_back(const Tag& t)
  {
    if (m_size == m_capacity)
      reserve(std::max<size_t>(1024, 2 * m_capacity));
    new (m_p + m_size++) Tag(t);
  }
  // The tags the caller wrote into the room reserved.
  void setSize(size_t n) { m_size = std::min(n, m_capacity); }
  Tag* room() { return m_p; }
  const Tag* data() const { return m_p; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const Tag& back() const { return m_p[m_size - 1]; }

  // The tags of group code 0 (those that begin records), in file order.
  std::vector<OdUInt32> records;

private:
  Tag* m_p = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

[[noreturn]] void refuse(const OdString& file, bool binary, OdUInt32 where, const OdString& what)
{
  throw OdError(eInvalidDrawing, OdString().format(L"%ls: %ls %u: %ls", file.c_str(), binary ? L"offset" : L"line",
                                                   where, what.c_str()));
}

// ---- the tags of the file -----------------------------------------------------
class Tagger
{
public:
  Tagger(const OdUInt8* p, size_t n, const OdString& file, size_t partBytes)
    : m_p(reinterpret_cast<const char*>(p)), m_n(n), m_file(file), m_partBytes(std::max<size_t>(partBytes, 1))
  {
  }

  void run(Tags& tags)
  {
    if (m_n >= kBinarySentinelSize && std::memcmp(m_p, kBinarySentinel, kBinarySentinelSize) == 0)
      binary(tags);
    else
      ascii(tags);
  }
  bool isBinary() const { return m_binary; }

private:
  void ascii(Tags& tags)
  {
    size_t at = 0;
    // A UTF-8 byte order mark.
    if (m_n >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
      at = 3;
    if (m_n - at >= 2 * m_partBytes && inParts(at, tags))
      return;
    tags.setSize(0);
    tags.records.clear();
    OdUInt32 line = 0;
    // Two lines a group: counted first, the records are never moved.
    const size_t lines = static_cast<size_t>(std::count(m_p + at, m_p + m_n, '\n'));
    tags.reserve(lines / 2 + 1);
    while (at < m_n)
    {
      const OdUInt32 codeLine = ++line;
      std::string_view codeText = nextLine(at);
      if (at >= m_n && trim(codeText).empty())
        break;
      std::string_view trimmed = trim(codeText);
      int code = 0;
      const auto r = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), code);
      if (trimmed.empty() || r.ec != std::errc() || r.ptr != trimmed.data() + trimmed.size())
        refuse(m_file, false, codeLine, L"a group code is expected here");
      if (at >= m_n)
        refuse(m_file, false, codeLine, L"the file ends after a group code");
      ++line;
      std::string_view value = nextLine(at);
      if (code == 0)
        tags.records.push_back(static_cast<OdUInt32>(tags.size()));
      tags.push_back(Tag{code, codeLine, value});
      if (code == 0 && trim(value) == "EOF")
        break;
    }
  }
  // A large text is split on several threads, in parts that begin at a
  // record: a line "0" followed by one that is no group code (were the "0" a
  // value, the line after it would have to be a code). Each part reads its
  // groups into its own room; that every part ends where the next begins
  // with a whole group proves the parts were cut at groups. A part that finds
  // fault, or parts that do not meet, leave the whole text to one thread,
  // which refuses the file just as it would have without the parts.
  struct Part
  {
    size_t begin = 0, end = 0;
    size_t first = 0;  // its first tag
    size_t room = 0;   // the tags it may hold (half its lines, rounded up)
    size_t count = 0;
    bool sound = false;
    bool ended = false;  // it holds the file's EOF
    std::vector<OdUInt32> records;  // its tags of group code 0
  };
  bool inParts(size_t from, Tags& tags)
  {
    const unsigned threads = OdDbDrawingFormat::workThreads();
    const size_t bytes = m_n - from;
    const size_t wanted = std::max<size_t>(2, std::min<size_t>(bytes / m_partBytes, 8 * threads));
    std::vector<Part> parts(1);
    parts[0].begin = from;
    for (size_t k = 1; k < wanted; ++k)
    {
      const size_t start = recordAfter(from + bytes / wanted * k, from + bytes / wanted * (k + 1));
      if (start < m_n && start > parts.back().begin)
      {
        parts.back().end = start;
        parts.emplace_back().begin = start;
      }
    }
    parts.back().end = m_n;
    if (parts.size() < 2)
      return false;
    // Half the lines of each part: its groups when it is cut right.
    const OdUInt32 count = static_cast<OdUInt32>(parts.size());
    OdDbDrawingFormat::forBlocks(count, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
      for (OdUInt32 k = begin; k < end; ++k)
      {
        Part& part = parts[k];
        size_t lines = static_cast<size_t>(std::count(m_p + part.begin, m_p + part.end, '\n'));
        if (k + 1 == count && m_p[m_n - 1] != '\n')
          ++lines;
        part.room = (lines + 1) / 2;
        part.sound = k + 1 == count || lines % 2 == 0;
      }
    });
    size_t total = 0;
    for (Part& part : parts)
    {
      if (!part.sound)
        return false;
      part.first = total;
      total += part.room;
    }
    try
    {
      tags.reserve(total);
    }
    catch (const std::bad_alloc&)
    {
      return false;
    }
    Tag* room = tags.room();
    OdDbDrawingFormat::forBlocks(count, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
      for (OdUInt32 k = begin; k < end; ++k)
        readPart(parts[k], room + parts[k].first);
    });
    tags.records.clear();
    for (const Part& part : parts)
    {
      if (!part.sound)
        return false;
      tags.setSize(part.first + part.count);
      tags.records.insert(tags.records.end(), part.records.begin(), part.records.end());
      if (part.ended)
        return true;
    }
    return true;
  }
  // The start of the first record at a line that begins in [at, limit); m_n when there is none.
  size_t recordAfter(size_t at, size_t limit) const
  {
    if (m_p[at - 1] != '\n')
    {
      const void* nl = std::memchr(m_p + at, '\n', m_n - at);
      if (!nl)
        return m_n;
      at = static_cast<size_t>(static_cast<const char*>(nl) - m_p) + 1;
    }
    while (at < limit && at < m_n)
    {
      size_t next = at;
      const std::string_view line = nextLine(next);
      if (trim(line) == "0" && next < m_n)
      {
        size_t after = next;
        const std::string_view name = trim(nextLine(after));
        int code = 0;
        const auto r = std::from_chars(name.data(), name.data() + name.size(), code);
        if (name.empty() || r.ec != std::errc() || r.ptr != name.data() + name.size())
          return at;
      }
      at = next;
    }
    return m_n;
  }
  // The groups of one part, as the whole text's reading finds them there;
  // not sound at any fault (the whole text is read again to name it).
  void readPart(Part& part, Tag* out) const
  {
    // Counted here, not in the part: the parts of all threads lie side by side.
    size_t at = part.begin, count = 0;
    const size_t end = part.end, room = part.room;
    OdUInt32 line = static_cast<OdUInt32>(2 * part.first);
    bool ended = false;
    std::vector<OdUInt32> records;
    part.sound = false;
    while (at < end)
    {
      const OdUInt32 codeLine = ++line;
      const std::string_view codeText = trim(nextLine(at));
      if (at >= m_n && codeText.empty())
        break;
      int code = 0;
      const auto r = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
      if (codeText.empty() || r.ec != std::errc() || r.ptr != codeText.data() + codeText.size() || at >= end ||
          count == room)
        return;
      ++line;
      const std::string_view value = nextLine(at);
      if (code == 0)
        records.push_back(static_cast<OdUInt32>(part.first + count));
      new (out + count++) Tag{code, codeLine, value};
      if (code == 0 && trim(value) == "EOF")
      {
        ended = true;
        break;
      }
    }
    part.count = count;
    part.ended = ended;
    part.records.swap(records);
    part.sound = true;
  }

  std::string_view nextLine(size_t& at) const
  {
    const char* begin = m_p + at;
    const void* nl = std::memchr(begin, '\n', m_n - at);
    size_t len = nl ? static_cast<size_t>(static_cast<const char*>(nl) - begin) : m_n - at;
    at += len + (nl ? 1 : 0);
    if (len && begin[len - 1] == '\r')
      --len;
    return std::string_view(begin, len);
  }
  static std::string_view trim(std::string_view s)
  {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
      s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
      s.remove_suffix(1);
    return s;
  }

  // Binary DXF: 2-byte group codes (1 byte before AC1012, 255 then 2 bytes
  // escaping larger ones), values by their code's kind: texts ending in a
  // zero byte, binary chunks led by their length, numbers little-endian.
  // Values are kept as text so that both forms read the same way.
  void binary(Tags& tags)
  {
    m_binary = true;
    size_t at = kBinarySentinelSize;
    // The first group is 0 "SECTION": a zero byte pair when codes take two bytes.
    const bool wide = at + 1 < m_n && m_p[at] == 0 && m_p[at + 1] == 0;
    while (at < m_n)
    {
      const OdUInt32 where = static_cast<OdUInt32>(at);
      int code;
      if (wide)
      {
        need(at, 2, where);
        code = static_cast<OdInt16>(static_cast<OdUInt8>(m_p[at]) | (static_cast<OdUInt8>(m_p[at + 1]) << 8));
        at += 2;
      }
      else
      {
        need(at, 1, where);
        code = static_cast<OdUInt8>(m_p[at++]);
        if (code == 255)
        {
          need(at, 2, where);
          code = static_cast<OdInt16>(static_cast<OdUInt8>(m_p[at]) | (static_cast<OdUInt8>(m_p[at + 1]) << 8));
          at += 2;
        }
      }
      const OdDxfCode::Type type = OdDxfCode::_getType(code);
      std::string& text = newText();
      switch (type)
      {
      case OdDxfCode::Point:
      case OdDxfCode::Double:
      case OdDxfCode::Angle:
      {
        need(at, 8, where);
        double v;
        std::memcpy(&v, m_p + at, 8);
        at += 8;
        char buf[40];
        text.assign(buf, std::to_chars(buf, buf + sizeof(buf), v).ptr);
        break;
      }
      case OdDxfCode::Integer16:
      case OdDxfCode::Integer8:
      case OdDxfCode::Integer32:
      case OdDxfCode::Integer64:
      case OdDxfCode::Bool:
      {
        const size_t size = type == OdDxfCode::Integer16 ? 2
                            : type == OdDxfCode::Integer32 ? 4
                            : type == OdDxfCode::Integer64 ? 8
                            : (type == OdDxfCode::Integer8 && wide) ? 2
                                                                     : 1;
        need(at, size, where);
        OdInt64 v = 0;
        if (size == 1)
          v = static_cast<OdInt8>(m_p[at]);
        else if (size == 2)
          v = static_cast<OdInt16>(static_cast<OdUInt8>(m_p[at]) | (static_cast<OdUInt8>(m_p[at + 1]) << 8));
        else if (size == 4)
        {
          OdInt32 i;
          std::memcpy(&i, m_p + at, 4);
          v = i;
        }
        else
          std::memcpy(&v, m_p + at, 8);
        at += size;
        char buf[24];
        text.assign(buf, std::to_chars(buf, buf + sizeof(buf), v).ptr);
        break;
      }
      case OdDxfCode::BinaryChunk:
      {
        need(at, 1, where);
        const size_t len = static_cast<OdUInt8>(m_p[at++]);
        need(at, len, where);
        static const char digits[] = "0123456789ABCDEF";
        for (size_t i = 0; i < len; ++i)
        {
          text.push_back(digits[static_cast<OdUInt8>(m_p[at + i]) >> 4]);
          text.push_back(digits[static_cast<OdUInt8>(m_p[at + i]) & 15]);
        }
        at += len;
        break;
      }
      default:
      {
        const void* end = std::memchr(m_p + at, 0, m_n - at);
        if (!end)
          refuse(m_file, true, where, L"a text runs past the end of the file");
        const size_t len = static_cast<size_t>(static_cast<const char*>(end) - (m_p + at));
        text.assign(m_p + at, len);
        at += len + 1;
        break;
      }
      }
      if (code == 0)
        tags.records.push_back(static_cast<OdUInt32>(tags.size()));
      tags.push_back(Tag{code, where, std::string_view(text)});
      if (code == 0 && text == "EOF")
        break;
    }
  }
  void need(size_t at, size_t n, OdUInt32 where) const
  {
    if (n > m_n - at)
      refuse(m_file, true, where, L"the file ends inside a value");
  }
  std::string& newText()
  {
    m_texts.emplace_back(new std::string());
    return *m_texts.back();
  }

  const char* m_p;
  size_t m_n;
  OdString m_file;
  size_t m_partBytes;
  bool m_binary = false;

public:
  // The values of a binary file (their views point here).
  std::vector<std::unique_ptr<std::string>> m_texts;
};

// ---- records ------------------------------------------------------------------
struct Record
{
  const Tag* begin;  // the 0 tag
  const Tag* end;
  std::string_view name() const { return begin->value; }
  OdUInt32 line() const { return begin->line; }
  // The first value of the code before the first subclass marker (or anywhere with all).
  const Tag* find(int code, bool all = false) const
  {
    for (const Tag* t = begin + 1; t < end; ++t)
    {
      if (t->code == code)
        return t;
      if (!all && t->code == 100)
        break;
    }
    return nullptr;
  }
};

struct Section
{
  std::string name;
  OdLargeArray<Record> records;
};

OdUInt64 parseHex(std::string_view s)
{
  OdUInt64 v = 0;
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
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
    m_dense.resize(static_cast<size_t>(std::min(limit, expected)));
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
  // False when the handle has an id already.
  bool insert(OdUInt64 handle, const OdDbObjectId& id)
  {
    if (handle >= m_limit)
      return m_sparse.emplace(handle, id).second;
    if (handle >= m_dense.size())
      m_dense.resize(std::min<OdUInt64>(m_limit, std::max<OdUInt64>(handle + 1, 2 * m_dense.size())));
    if (m_dense[handle])
      return false;
    m_dense[handle] = id.stub();
    return true;
  }

private:
  OdUInt64 m_limit = 0;
  std::vector<OdDbStub*> m_dense;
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

  void sections(const Tags& tags)
  {
    const Tag* first = tags.data();
    const Tag* p = first;
    const Tag* end = p + tags.size();
    // The first tag of a record at or after a tag: the records' tags are
    // listed, the items between them are not walked one by one.
    size_t next = 0;
    auto recordAt = [&](const Tag* from) {
      while (next < tags.records.size() && first + tags.records[next] < from)
        ++next;
      return next < tags.records.size() ? first + tags.records[next] : end;
    };
    bool ended = false;
    while (p < end)
    {
      if (p->code == 999)
      {
        ++p;
        continue;
      }
      if (p->code != 0)
        fail(p->line, L"a record is expected here");
      if (p->value == "EOF")
      {
        ended = true;
        break;
      }
      if (p->value != "SECTION" || p + 1 >= end || p[1].code != 2)
        fail(p->line, L"a section is expected here");
      Section s;
      s.name = std::string(trimmed(p[1].value));
      // Room for the records the rest of the file may hold.
      s.records.reserve(tags.records.size() - std::min(tags.records.size(), next));
      p += 2;
      const Tag* recordStart = nullptr;
      bool closed = false;
      while (p < end)
      {
        const Tag* record = recordAt(p);
        if (record != p)
        {
          if (!recordStart && s.name != "HEADER")
            fail(p->line, L"an item outside a record");
          if (!recordStart)
            recordStart = p;  // the header's items form one record
          p = record;
          continue;
        }
        if (recordStart)
          s.records.push_back(Record{recordStart, p});
        if (p->value == "ENDSEC")
        {
          closed = true;
          ++p;
          break;
        }
        recordStart = p++;
      }
      if (!closed)
        fail(p < end ? p->line : (end - 1)->line, L"the section " + OdString(s.name.c_str()) + L" does not end");
      m_sections.push_back(std::move(s));
    }
    if (!ended)
      fail(tags.empty() ? 1 : tags.back().line, L"the file ends without EOF");
  }

  void read()
  {
    for (const Section& s : m_sections)
      if (s.name == "HEADER")
        header(s);
    for (const Section& s : m_sections)
      if (s.name == "CLASSES")
        classes(s);
    // The units and the like first: objects may read by them.
    applyHeader();
    size_t records = 0;
    for (const Section& s : m_sections)
      records += s.records.size();
    m_pending.reserve(records);
    // Its pages are cleared on a helper thread while the records are made.
    OdLargePrefault prefault;
    prefault.add(m_pending.data(), records * sizeof(Pending));
    prefault.start();
    // Room for a stub and an id of each record, by handle while handles are
    // dense: files number their records mostly in a row.
    const OdUInt64 handles = m_pImpl->m_handseed + records;
    m_ids.setDenseLimit(2 * static_cast<OdUInt64>(records) + 4096, handles);
    m_pImpl->reserveStubs(static_cast<OdUInt32>(std::min<size_t>(records, 0xFFFFFFFFu - m_pImpl->numStubs())), handles);
    // Every object made first, then each reads its items.
    for (const Section& s : m_sections)
      if (s.name == "TABLES")
        makeTables(s);
    for (const Section& s : m_sections)
      if (s.name == "BLOCKS")
        makeBlocks(s);
    for (const Section& s : m_sections)
      if (s.name == "ENTITIES")
        makeEntities(s, OdDbObjectId());
    for (const Section& s : m_sections)
      if (s.name == "OBJECTS")
        makeObjects(s);
    prefault.end();
    // Tables, then the objects (the named dictionary tells the filing
    // version that entities read by), then the entities.
    for (int phase = 0; phase <= 3; ++phase)
    {
      if (phase == 2)
      {
        readEntities();
        continue;
      }
      for (Pending& p : m_pending)
        if (p.phase == phase)
          readItems(p);
    }
  }

private:
  struct Pending
  {
    Pending(const Record& r, const OdDbObjectId& objectId, int readPhase, bool isMerged = false)
      : record(r), id(objectId), merged(isMerged), phase(readPhase)
    {
    }
    Record record;
    OdDbObjectId id;
    std::vector<Record> followers;  // vertices, attributes
    bool merged = false;            // an object the new drawing had already
    int phase = 0;                  // 0 table records, 1 objects, 2 entities
    OdDbObjectId owner;             // of an object made when it is read
    bool reserved = false;          // only its id is there until it is read
  };

  [[noreturn]] void fail(OdUInt32 where, const OdString& what) const { refuse(m_file, m_binary, where, what); }
  static std::string_view trimmed(std::string_view s)
  {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
      s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
      s.remove_suffix(1);
    return s;
  }
  OdString text(std::string_view raw) const
  {
    // Caret codes for control characters, "^ " for a caret.
    std::string s;
    if (raw.find('^') != std::string_view::npos)
    {
      s.reserve(raw.size());
      for (size_t i = 0; i < raw.size(); ++i)
      {
        if (raw[i] == '^' && i + 1 < raw.size())
        {
          const char c = raw[i + 1];
          if (c == ' ')
          {
            s.push_back('^');
            ++i;
            continue;
          }
          if (c >= '@' && c <= '_')
          {
            s.push_back(static_cast<char>(c - '@'));
            ++i;
            continue;
          }
        }
        s.push_back(raw[i]);
      }
      raw = s;
    }
    OdString out;
    if (m_utf8)
      out = OdString(raw.data(), static_cast<int>(raw.size()), CP_UTF_8);
    else
    {
      // Latin-1 bytes (the common code page) and \U+XXXX for the rest.
      std::wstring w;
      w.reserve(raw.size());
      for (size_t i = 0; i < raw.size(); ++i)
      {
        if (raw[i] == '\\' && i + 6 < raw.size() + 1 && raw.substr(i, 3) == "\\U+" && i + 7 <= raw.size())
        {
          unsigned v = 0;
          const auto r = std::from_chars(raw.data() + i + 3, raw.data() + i + 7, v, 16);
          if (r.ec == std::errc() && r.ptr == raw.data() + i + 7)
          {
            w.push_back(static_cast<wchar_t>(v));
            i += 6;
            continue;
          }
        }
        w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(raw[i])));
      }
      out = OdString(w.c_str());
    }
    return out;
  }
  // A number without a locale or an allocation; false when the value is none.
  static bool realOf(const Tag& t, double& v)
  {
    std::string_view s = trimmed(t.value);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
  }
  double real(const Tag& t) const
  {
    double v = 0.0;
    if (!realOf(t, v))
      fail(t.line, OdString().format(L"group %d holds no number", t.code));
    return v;
  }
  OdInt64 integer(const Tag& t) const
  {
    std::string_view s = trimmed(t.value);
    OdInt64 v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr != s.data() + s.size() && *r.ptr == '.')
    {
      // "1.0" where an integer belongs: some writers do that.
      const double d = real(t);
      if (d == std::floor(d) && std::fabs(d) < 9e18)
        return static_cast<OdInt64>(d);
    }
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
      fail(t.line, OdString().format(L"group %d holds no integer", t.code));
    return v;
  }
  // The point whose x is at x, its y and z by their codes up to the point's
  // next x or subclass (z 0 when there is none); false when it has no y.
  bool pointAt(const Tag* x, const Tag* end, OdGePoint3d& p) const
  {
    const Tag* y = nullptr;
    const Tag* z = nullptr;
    for (const Tag* s = x + 1; s < end && !(y && z); ++s)
    {
      if (s->code == x->code || s->code == 100 || s->code == 1001)
        break;
      if (!y && s->code == x->code + 10)
        y = s;
      else if (!z && s->code == x->code + 20)
        z = s;
    }
    if (!y)
      return false;
    p.set(real(*x), real(*y), z ? real(*z) : 0.0);
    return true;
  }
  OdDbObjectId idOf(OdUInt64 handle) const
  {
    if (!handle)
      return OdDbObjectId();
    return m_ids.find(handle);
  }
  void map(OdUInt64 handle, const OdDbObjectId& id, OdUInt32 line)
  {
    if (!handle)
      return;
    if (!m_ids.insert(handle, id))
      fail(line, OdString().format(L"the handle %llX is used twice", (unsigned long long)handle));
  }
  OdUInt64 handleOf(const Record& r) const
  {
    const Tag* t = r.find(r.name() == "DIMSTYLE" ? 105 : 5);
    if (!t && r.name() == "DIMSTYLE")
      t = r.find(5);
    return t ? parseHex(t->value) : 0;
  }
  OdString name(const Record& r, int code = 2) const
  {
    const Tag* t = r.find(code, true);
    return t ? text(t->value) : OdString();
  }

  // ---- HEADER and CLASSES ----
  void header(const Section& s)
  {
    for (const Record& r : s.records)
      for (const Tag* t = r.begin; t < r.end; ++t)
      {
        if (t->code != 9)
          continue;
        const std::string_view var = trimmed(t->value);
        const Tag* v = t + 1 < r.end ? t + 1 : nullptr;
        if (!v)
          break;
        if (var == "$ACADVER")
          m_version = std::string(trimmed(v->value));
        else if (var == "$INSUNITS" && v->code == 70)
          m_insUnits = static_cast<int>(integer(*v));
        else if (var == "$MEASUREMENT" && v->code == 70)
          m_measurement = static_cast<int>(integer(*v));
        else if (var == "$LTSCALE" && v->code == 40)
          m_ltScale = real(*v);
        else if (var == "$TEXTSIZE" && v->code == 40)
          m_textSize = real(*v);
        else if ((var == "$EXTMIN" || var == "$EXTMAX") && v->code == 10)
        {
          const Tag* next = v + 1;
          while (next < r.end && next->code != 9)
            ++next;
          OdGePoint3d p;
          if (pointAt(v, next, p))
          {
            (var == "$EXTMIN" ? m_extMin : m_extMax) = p;
            m_hasExtents = true;
          }
        }
      }
    m_utf8 = m_version >= "AC1021";
  }

  struct FileClass
  {
    OdString cppName;
    bool isEntity = false;
    OdString appName;
    OdUInt32 proxyFlags = 0;
  };
  void classes(const Section& s)
  {
    for (const Record& r : s.records)
    {
      if (r.name() != "CLASS")
        continue;
      const OdString dxfName = name(r, 1), cpp = name(r, 2);
      const Tag* entity = r.find(281, true);
      const Tag* flags = r.find(90, true);
      m_classes[std::string(dxfName.toUtf8())] =
        FileClass{cpp, entity && integer(*entity) != 0, name(r, 3), flags ? OdUInt32(integer(*flags)) : 0};
    }
  }

  // The class of a record: the file's CLASSES, else the registered class of that DXF name.
  OdRxClass* classOf(const Record& r, bool& proxyEntity)
  {
    const std::string recordName(trimmed(r.name()));
    proxyEntity = false;
    auto fc = m_classes.find(recordName);
    if (fc != m_classes.end())
    {
      proxyEntity = fc->second.isEntity;
      OdRxClass* pClass = OdRxClass::cast(odrxClassDictionary()->getAt(fc->second.cppName)).get();
      if (pClass && pClass->isDerivedFrom(OdDbObject::desc()))
        return pClass;
    }
    if (recordName == "DIMENSION")
      return byName(dimensionClassOf(r));
    if (recordName == "POLYLINE")
    {
      const Tag* flags = r.find(70, true);
      const OdInt64 f = flags ? integer(*flags) : 0;
      return byName((f & 64) ? L"OdDbPolyFaceMesh" : (f & 16) ? L"OdDbPolygonMesh" : (f & 8) ? L"OdDb3dPolyline"
                                                                                            : L"OdDb2dPolyline");
    }
    auto it = byDxfName().find(recordName);
    return it == byDxfName().end() ? nullptr : it->second;
  }
  // classOf, remembered by record name where the name alone decides.
  OdRxClass* classOfRecord(const Record& r, bool& proxyEntity)
  {
    const std::string_view name = trimmed(r.name());
    if (name == "DIMENSION" || name == "POLYLINE")
      return classOf(r, proxyEntity);
    auto it = m_classOfName.find(std::string(name));
    if (it != m_classOfName.end())
    {
      auto fc = m_classes.find(it->first);
      proxyEntity = fc != m_classes.end() && fc->second.isEntity;
      return it->second;
    }
    OdRxClass* pClass = classOf(r, proxyEntity);
    m_classOfName.emplace(std::string(name), pClass);
    return pClass;
  }
  // The kind of a dimension: its last subclass after the common one, else
  // (files without subclasses) its type.
  const OdChar* dimensionClassOf(const Record& r) const
  {
    static const OdChar* const kinds[] = {L"OdDbRotatedDimension",     L"OdDbAlignedDimension",
                                          L"OdDb2LineAngularDimension", L"OdDbDiametricDimension",
                                          L"OdDbRadialDimension",       L"OdDb3PointAngularDimension",
                                          L"OdDbOrdinateDimension"};
    const Tag* last = nullptr;
    int markers = 0;
    for (const Tag* t = r.begin + 1; t < r.end && t->code != 1001; ++t)
      if (t->code == 100)
      {
        ++markers;
        last = t;
      }
    if (markers >= 3)
    {
      const std::string_view marker = trimmed(last->value);
      for (const OdChar* kind : kinds)
        if (marker.substr(0, 4) == "AcDb" && OdString(kind).mid(4).toUtf8() == marker.substr(4))
          return kind;
    }
    const Tag* type = r.find(70, true);
    const OdInt64 kind = type ? (integer(*type) & 15) : 0;
    return kind >= 0 && kind <= 6 ? kinds[kind] : kinds[0];
  }
  static OdRxClass* byName(const OdString& name)
  {
    return OdRxClass::cast(odrxClassDictionary()->getAt(name)).get();
  }
  // The registered database classes by DXF name; the platform's own class
  // where several share one.
  const std::unordered_map<std::string, OdRxClass*>& byDxfName()
  {
    if (m_byDxfName.empty())
    {
      for (OdRxDictionaryIteratorPtr it = odrxClassDictionary()->newIterator(); !it->done(); it->next())
      {
        OdRxClass* pClass = OdRxClass::cast(it->object()).get();
        if (!pClass || !pClass->isDerivedFrom(OdDbObject::desc()) || pClass->dxfName().isEmpty())
          continue;
        const std::string dxf = pClass->dxfName().toUtf8();
        auto found = m_byDxfName.find(dxf);
        const bool platform = pClass->name().left(4) == OD_T("OdDb");
        if (found == m_byDxfName.end() || (platform && found->second->name().left(4) != OD_T("OdDb")))
          m_byDxfName[dxf] = pClass;
      }
    }
    return m_byDxfName;
  }

  OdDbObjectPtr create(const Record& r, bool wantEntity)
  {
    bool proxyEntity = false;
    OdRxClass* pClass = classOfRecord(r, proxyEntity);
    OdDbObjectPtr pObj;
    if (pClass)
      pObj = OdDbObject::cast(pClass->create());
    if (pObj.isNull() || (wantEntity != pObj->isKindOf(OdDbEntity::desc())))
    {
      // Kept as a proxy of what it stands for.
      const OdString dxfName(std::string(trimmed(r.name())).c_str());
      auto fc = m_classes.find(std::string(trimmed(r.name())));
      OdDbProxyData* pData = &odDbNewProxy(wantEntity, pObj);
      pData->originalDxfName = dxfName;
      pData->originalClassName = fc != m_classes.end() ? fc->second.cppName : dxfName;
      if (fc != m_classes.end())
      {
        pData->applicationDescription = fc->second.appName;
        pData->dxfProxyFlags = fc->second.proxyFlags;
      }
    }
    return pObj;
  }

  // ---- TABLES ----
  OdDbObjectId tableOf(std::string_view name) const
  {
    if (name == "VPORT") return m_pDb->getViewportTableId();
    if (name == "LTYPE") return m_pDb->getLinetypeTableId();
    if (name == "LAYER") return m_pDb->getLayerTableId();
    if (name == "STYLE") return m_pDb->getTextStyleTableId();
    if (name == "VIEW") return m_pDb->getViewTableId();
    if (name == "UCS") return m_pDb->getUCSTableId();
    if (name == "APPID") return m_pDb->getRegAppTableId();
    if (name == "DIMSTYLE") return m_pDb->getDimStyleTableId();
    if (name == "BLOCK_RECORD") return m_pDb->getBlockTableId();
    return OdDbObjectId();
  }

  void makeTables(const Section& s)
  {
    OdDbObjectId table;
    for (const Record& r : s.records)
    {
      const std::string_view kind = trimmed(r.name());
      if (kind == "TABLE")
      {
        const Tag* nameTag = r.find(2, true);
        table = nameTag ? tableOf(trimmed(nameTag->value)) : OdDbObjectId();
        if (!table.isNull())
          map(handleOf(r), table, r.line());
        continue;
      }
      if (kind == "ENDTAB")
      {
        table = OdDbObjectId();
        continue;
      }
      if (table.isNull())
        continue;  // a table this drawing has not: passed over
      const OdString recordName = name(r);
      if (recordName.isEmpty())
        fail(r.line(), L"a table record without a name");
      OdDbSymbolTablePtr pTable = table.safeOpenObject(OdDb::kForWrite);
      OdDbObjectId id = pTable->getAt(recordName);
      const bool merged = !id.isNull();
      if (!merged)
      {
        OdDbSymbolTableRecordPtr pRec = OdDbSymbolTableRecord::cast(pTable->recordClass()->create());
        if (pRec.isNull())
          fail(r.line(), L"a record of an unknown table");
        const OdResult res = pRec->setName(recordName);
        if (res != eOk)
          fail(r.line(), L"the record name \"" + recordName + L"\" is not allowed");
        id = pTable->add(pRec);
      }
      map(handleOf(r), id, r.line());
      m_pending.push_back(Pending(r, id, 0, merged));
    }
  }

  // ---- BLOCKS and ENTITIES ----
  void makeBlocks(const Section& s)
  {
    OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    size_t i = 0;
    while (i < s.records.size())
    {
      const Record& r = s.records[i];
      if (trimmed(r.name()) != "BLOCK")
        fail(r.line(), L"a block is expected here");
      OdString blockName = name(r);
      if (blockName.isEmpty())
        blockName = name(r, 3);
      // Older files spell the spaces in capitals.
      if (blockName.iCompare(L"*Model_Space") == 0)
        blockName = L"*Model_Space";
      else if (blockName.iCompare(L"*Paper_Space") == 0)
        blockName = L"*Paper_Space";
      OdDbObjectId block = pBlocks->getAt(blockName);
      if (block.isNull())
      {
        OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
        if (pBlock->setName(blockName) != eOk)
          fail(r.line(), L"the block name \"" + blockName + L"\" is not allowed");
        block = pBlocks->add(pBlock);
      }
      {
        OdDbBlockTableRecordPtr pBlock = block.safeOpenObject(OdDb::kForWrite);
        const Tag* x = r.find(10, true);
        OdGePoint3d origin;
        if (x && pointAt(x, r.end, origin))
          pBlock->setOrigin(origin);
        const Tag* path = r.find(1, true);
        if (path && !trimmed(path->value).empty())
          pBlock->setPathName(text(path->value));
      }
      ++i;
      const size_t first = i;
      while (i < s.records.size() && trimmed(s.records[i].name()) != "ENDBLK")
        ++i;
      if (i >= s.records.size())
        fail(r.line(), L"the block \"" + blockName + L"\" does not end");
      entities(s.records, first, i, block);
      ++i;  // ENDBLK
    }
  }

  void makeEntities(const Section& s, const OdDbObjectId& block) { entities(s.records, 0, s.records.size(), block); }

  // What making an entity reads of its record: its handle, the handle of
  // its owner, its paper space flag. Throws nothing.
  struct EntityKeys
  {
    OdUInt64 handle = 0, owner = 0;
    const Tag* paper = nullptr;
  };
  EntityKeys keysOf(const Record& r) const
  {
    EntityKeys k;
    const Tag* ownerTag = r.find(330);
    k.owner = ownerTag ? parseHex(ownerTag->value) : 0;
    k.paper = r.find(67, true);
    k.handle = handleOf(r);
    return k;
  }

  void entities(const OdLargeArray<Record>& records, size_t from, size_t to, const OdDbObjectId& block)
  {
    // Many entities have their keys found on all threads first: the walk
    // over their items is mostly reading memory.
    std::vector<EntityKeys> keys;
    if (to - from >= m_entityRun)
    {
      keys.resize(to - from);
      OdDbDrawingFormat::forBlocks(static_cast<OdUInt32>(to - from), 16384, OdDbDrawingFormat::workThreads(),
                                   [&](OdUInt32 begin, OdUInt32 end) {
                                     for (OdUInt32 k = begin; k < end; ++k)
                                       keys[k] = keysOf(records[from + k]);
                                   });
    }
    for (size_t i = from; i < to; ++i)
    {
      const Record& r = records[i];
      const EntityKeys k = keys.empty() ? keysOf(r) : keys[i - from];
      OdDbObjectId owner = block;
      if (owner.isNull())
      {
        const OdDbObjectId named = k.owner ? idOf(k.owner) : OdDbObjectId();
        // Entities mostly name the block of the one before.
        if (!named.isNull() && (named == m_lastBlock || OdDbBlockTableRecord::cast(named.openObject()).get()))
          owner = m_lastBlock = named;
        else
          owner = k.paper && integer(*k.paper) == 1 ? m_pDb->getPaperSpaceId() : m_pDb->getModelSpaceId();
      }
      // The entity is made when it is read; its id is kept for it now.
      const OdUInt64 handle = k.handle;
      const OdDbObjectId id = reserve(handle);
      map(handle, id, r.line());
      Pending p(r, id, 2);
      p.owner = owner;
      p.reserved = true;
      // What follows it up to its SEQEND: vertices of a polyline, attributes of a reference.
      const std::string_view kind = trimmed(r.name());
      if (kind == "POLYLINE" || kind == "INSERT")
      {
        const char* follower = kind == "POLYLINE" ? "VERTEX" : "ATTRIB";
        while (i + 1 < to && trimmed(records[i + 1].name()) == follower)
          p.followers.push_back(records[++i]);
        if (i + 1 < to && trimmed(records[i + 1].name()) == "SEQEND")
          ++i;
        else if (!p.followers.empty())
          fail(r.line(), L"the sequence after the entity does not end");
      }
      m_pending.push_back(std::move(p));
    }
  }

  // The extension dictionary a record names (102 {ACAD_XDICTIONARY, 360),
  // an object of the file's OBJECTS owned by this one.
  void extensionDictionary(const Record& r, OdDbObject* pObj)
  {
    bool inside = false;
    for (const Tag* t = r.begin + 1; t < r.end && t->code != 100; ++t)
    {
      if (t->code == 102)
        inside = trimmed(t->value) == "{ACAD_XDICTIONARY";
      else if (inside && t->code == 360)
      {
        const OdDbObjectId dict = idOf(parseHex(t->value));
        if (!dict.isNull())
          OdDbObjectOpener::setExtensionDictionary(pObj, dict);
        return;
      }
    }
  }

  // The persistent reactors a record names (102 {ACAD_REACTORS, 330...}).
  void reactors(const Record& r, OdDbObject* pObj)
  {
    bool inside = false;
    for (const Tag* t = r.begin + 1; t < r.end && t->code != 100; ++t)
    {
      if (t->code == 102)
        inside = trimmed(t->value) == "{ACAD_REACTORS";
      else if (inside && t->code == 330)
      {
        const OdDbObjectId reactor = idOf(parseHex(t->value));
        if (!reactor.isNull() && !pObj->hasPersistentReactor(reactor))
          pObj->addPersistentReactor(reactor);
      }
    }
  }

  // An id for an object made later: under its handle in the file where the
  // new drawing has none of that handle, so that what names objects by their
  // handles keeps its names; else under a new one.
  OdDbObjectId reserve(OdUInt64 handle)
  {
    OdDbStub* pStub = handle ? m_pImpl->newUniqueStub(handle) : nullptr;
    return OdDbObjectId(pStub ? pStub : m_pImpl->newStub(m_pImpl->m_handseed));
  }

  // ---- OBJECTS ----
  void makeObjects(const Section& s)
  {
    if (s.records.empty())
      return;
    // The first object is the root dictionary: it merges with the drawing's.
    // Entries of merged dictionaries that the drawing has too merge with them.
    std::unordered_map<OdUInt64, std::pair<OdUInt64, OdString>> entryOf;  // child -> (dictionary, key)
    for (const Record& r : s.records)
    {
      if (trimmed(r.name()) != "DICTIONARY")
        continue;
      const OdUInt64 dict = handleOf(r);
      OdString key;
      for (const Tag* t = r.begin + 1; t < r.end; ++t)
      {
        if (t->code == 3)
          key = text(t->value);
        else if ((t->code == 350 || t->code == 360) && !key.isEmpty())
        {
          entryOf.emplace(parseHex(t->value), std::make_pair(dict, key));
          key = OdString();
        }
      }
    }
    const OdUInt64 root = handleOf(s.records.front());
    if (trimmed(s.records.front().name()) == "DICTIONARY")
      map(root, m_pDb->getNamedObjectsDictionaryId(), s.records.front().line());
    // The existing object a file object merges with, through its dictionary.
    std::function<OdDbObjectId(OdUInt64, int)> existing = [&](OdUInt64 handle, int depth) -> OdDbObjectId {
      const OdDbObjectId known = idOf(handle);
      if (!known.isNull())
        return known;
      auto e = entryOf.find(handle);
      if (e == entryOf.end() || depth > kMaxDepth)
        return OdDbObjectId();
      const OdDbObjectId dict = existing(e->second.first, depth + 1);
      OdDbDictionaryPtr pDict = OdDbDictionary::cast(dict.openObject());
      return pDict.isNull() ? OdDbObjectId() : pDict->getAt(e->second.second);
    };
    for (const Record& r : s.records)
    {
      const OdUInt64 handle = handleOf(r);
      OdDbObjectId id = existing(handle, 0);
      const bool merged = !id.isNull();
      if (merged)
      {
        if (idOf(handle).isNull())
          map(handle, id, r.line());
        // Only the dictionaries merge their items; other objects the drawing has stay as they are.
        if (OdDbDictionary::cast(id.openObject()).get())
          m_pending.push_back(Pending(r, id, 1, true));
        continue;
      }
      id = reserve(handle);
      map(handle, id, r.line());
      // Read after the entities, in the file's order; what the named
      // dictionary holds itself (the filing stamp among them) and the merged
      // dictionaries come before them.
      const Tag* ownerTag = r.find(330);
      const bool underRoot = ownerTag && parseHex(ownerTag->value) == root;
      m_pending.push_back(Pending(r, id, underRoot ? 1 : 3));
      m_pending.back().reserved = true;
    }
  }

  // ---- items ----
  // Files before AC1012 have no subclass markers: the sections of each kind
  // and the codes they take (the last takes the rest).
  struct LegacySection
  {
    const char* marker;
    std::vector<int> codes;
  };
  // kindMarker: the marker of a dimension's or polyline's kind, which its
  // record name does not tell.
  static std::vector<LegacySection> legacySections(std::string_view kind, bool poly3d, const char* kindMarker)
  {
    const std::vector<int> entity = {8, 6, 62, 48, 60, 67, 370, 420, 430, 440, 347, 284};
    auto withEntity = [&](std::vector<LegacySection> own) {
      own.insert(own.begin(), LegacySection{"AcDbEntity", entity});
      return own;
    };
    auto record = [](const char* marker) {
      return std::vector<LegacySection>{{"AcDbSymbolTableRecord", {}}, {marker, {}}};
    };
    if (kind == "LINE") return withEntity({{"AcDbLine", {}}});
    if (kind == "POINT") return withEntity({{"AcDbPoint", {}}});
    if (kind == "CIRCLE") return withEntity({{"AcDbCircle", {}}});
    if (kind == "ARC") return withEntity({{"AcDbArc", {50, 51}}, {"AcDbCircle", {}}});
    if (kind == "TEXT") return withEntity({{"AcDbText", {73}}, {"AcDbText", {}}});
    if (kind == "ATTDEF")
      return withEntity({{"AcDbAttributeDefinition", {3, 2, 70, 73, 74, 280}}, {"AcDbText", {}}});
    if (kind == "ATTRIB") return withEntity({{"AcDbAttribute", {2, 70, 73, 74, 280}}, {"AcDbText", {}}});
    if (kind == "SOLID" || kind == "TRACE") return withEntity({{"AcDbTrace", {}}});
    if (kind == "3DFACE") return withEntity({{"AcDbFace", {}}});
    if (kind == "INSERT") return withEntity({{"AcDbBlockReference", {}}});
    // A dimension's points of its kind after the common data; a rotated
    // one's kind section is the aligned one.
    if (kind == "DIMENSION")
      return withEntity({{kindMarker, {13, 23, 33, 14, 24, 34, 15, 25, 35, 16, 26, 36, 40, 50}}, {"AcDbDimension", {}}});
    if (kind == "POLYLINE") return withEntity({{kindMarker, {}}});
    if (kind == "VERTEX")
      return withEntity({{"AcDbVertex", {-1}}, {poly3d ? "AcDb3dPolylineVertex" : "AcDb2dVertex", {}}});
    if (kind == "LAYER") return record("AcDbLayerTableRecord");
    if (kind == "LTYPE") return record("AcDbLinetypeTableRecord");
    if (kind == "STYLE") return record("AcDbTextStyleTableRecord");
    if (kind == "VIEW") return record("AcDbViewTableRecord");
    if (kind == "UCS") return record("AcDbUCSTableRecord");
    if (kind == "VPORT") return record("AcDbViewportTableRecord");
    if (kind == "APPID") return record("AcDbRegAppTableRecord");
    if (kind == "DIMSTYLE") return record("AcDbDimStyleTableRecord");
    return {};
  }

  // The record's items from its first subclass marker on, values typed by
  // their codes, points joined, handles turned into ids.
  OdResBufPtr chainOf(const Record& r, const OdDbObjectId& self, OdResBufPtr* pXData, bool poly3d = false)
  {
    bool markers = false;
    for (const Tag* t = r.begin + 1; t < r.end && !markers; ++t)
      markers = t->code == 100;
    if (!markers)
    {
      if (trimmed(r.name()) == "POLYLINE")
      {
        const Tag* flags = r.find(70, true);
        poly3d = flags && (integer(*flags) & 8);
      }
      std::string kindMarker;
      if (trimmed(r.name()) == "DIMENSION")
      {
        const OdString kind = dimensionClassOf(r);
        kindMarker = "AcDb" + (kind == L"OdDbRotatedDimension" ? std::string("AlignedDimension") : kind.mid(4).toUtf8());
      }
      else if (trimmed(r.name()) == "POLYLINE")
      {
        const Tag* flags = r.find(70, true);
        const OdInt64 f = flags ? integer(*flags) : 0;
        kindMarker = (f & 64) ? "AcDbPolyFaceMesh" : (f & 16) ? "AcDbPolygonMesh" : poly3d ? "AcDb3dPolyline" : "AcDb2dPolyline";
      }
      const std::vector<LegacySection> sections = legacySections(trimmed(r.name()), poly3d, kindMarker.c_str());
      if (!sections.empty())
        return legacyChain(r, sections, pXData);
    }
    return typedChain(r, r.begin + 1, r.end, pXData, false);
  }

  // The items of an older record put into the sections of its kind, in the
  // order the kind's readers take them (sections are listed with their codes
  // first, the one taking the rest last).
  OdResBufPtr legacyChain(const Record& r, const std::vector<LegacySection>& sections, OdResBufPtr* pXData)
  {
    std::vector<std::vector<Tag>> parts(sections.size());
    std::vector<Tag> xdata;
    for (const Tag* t = r.begin + 1; t < r.end; ++t)
    {
      if (t->code == 1001 || !xdata.empty())
      {
        xdata.push_back(*t);
        continue;
      }
      if (t->code == 5 || t->code == 105 || t->code == 330 || t->code == 66 || t->code == 999)
        continue;
      // A point's y and z go with its x.
      size_t target = sections.size() - 1;
      for (size_t k = 0; k + 1 < sections.size(); ++k)
        for (int c : sections[k].codes)
          if (c == t->code)
            target = k;
      parts[target].push_back(*t);
    }
    // The order of the sections in the chain: the entity part, the rest, then the listed ones.
    std::vector<Tag> ordered;
    auto emit = [&](size_t k) {
      const std::string marker = sections[k].marker;
      m_legacyMarkers.push_back(std::unique_ptr<std::string>(new std::string(marker)));
      ordered.push_back(Tag{100, r.line(), *m_legacyMarkers.back()});
      ordered.insert(ordered.end(), parts[k].begin(), parts[k].end());
    };
    const bool entity = std::string(sections.front().marker) == "AcDbEntity";
    if (entity)
      emit(0);
    // Bases without codes of their own (the symbol table record, the vertex)
    // before the section that takes the rest, those with codes after it.
    for (size_t k = entity ? 1 : 0; k + 1 < sections.size(); ++k)
      if (sections[k].codes.empty() || sections[k].codes[0] == -1)
        emit(k);
    emit(sections.size() - 1);
    for (size_t k = entity ? 1 : 0; k + 1 < sections.size(); ++k)
      if (!sections[k].codes.empty() && sections[k].codes[0] != -1)
        emit(k);
    ordered.insert(ordered.end(), xdata.begin(), xdata.end());
    return typedChain(r, ordered.data(), ordered.data() + ordered.size(), pXData, true);
  }

  // The y or z (code wanted) of the point whose x is at t when it does not
  // follow the x: the first of that code not taken yet before the next x of
  // the point's code, the next subclass or the extended data; marked taken.
  static const Tag* laterCoordinate(const Tag* t, const Tag* to, int wanted, int xCode, const Tag* from,
                                    std::vector<OdUInt8>& joined)
  {
    for (const Tag* s = t + 1; s < to; ++s)
    {
      if (s->code == xCode || s->code == 100 || s->code == 1001 || s->code == 0)
        return nullptr;
      if (s->code != wanted)
        continue;
      const size_t at = static_cast<size_t>(s - from);
      if (!joined.empty() && joined[at])
        continue;
      if (joined.empty())
        joined.assign(static_cast<size_t>(to - from), 0);
      joined[at] = 1;
      return s;
    }
    return nullptr;
  }

  OdResBufPtr typedChain(const Record& r, const Tag* from, const Tag* to, OdResBufPtr* pXData, bool legacy)
  {
    (void)r;
    OdResBufPtr head, xhead;
    OdResBuf* tail = nullptr;
    OdResBuf* xtail = nullptr;
    bool started = false, inXData = false;
    int group102 = 0;
    // The coordinates taken with an x they do not follow (made when one is).
    std::vector<OdUInt8> joined;
    auto add = [&](const OdResBufPtr& rb) {
      OdResBuf*& t = inXData ? xtail : tail;
      OdResBufPtr& h = inXData ? xhead : head;
      if (t)
        t = t->setNext(rb);
      else
      {
        h = rb;
        t = h.get();
      }
    };
    for (const Tag* t = from; t < to; ++t)
    {
      const int code = t->code;
      if (code == 1001)
        inXData = true;
      if (!started && !inXData)
      {
        if (code == 102)
        {
          group102 += trimmed(t->value).substr(0, 1) == "{" ? 1 : -1;
          if (group102 < 0)
            fail(t->line, L"a closing 102 group without its opening");
          continue;
        }
        if (group102 > 0)
          continue;
        if (code != 100)
          continue;
        started = true;
      }
      if (code == 999)
        continue;
      if (!joined.empty() && joined[static_cast<size_t>(t - from)])
        continue;  // the y or z of a point read with its x
      const bool xPoint = inXData ? (code >= 1010 && code <= 1013) : ((code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210);
      if (xPoint)
      {
        const double x = real(*t);
        double y = 0.0, z = 0.0;
        if (t + 1 < to && t[1].code == code + 10)
        {
          y = real(t[1]);
          ++t;
          if (t + 1 < to && t[1].code == code + 20)
          {
            z = real(t[1]);
            ++t;
          }
          else if (const Tag* later = laterCoordinate(t, to, code + 20, code, from, joined))
            z = real(*later);
        }
        else if (const Tag* later = laterCoordinate(t, to, code + 10, code, from, joined))
        {
          // The coordinates by their codes, wherever they come in the point's section.
          y = real(*later);
          if (const Tag* zLater = laterCoordinate(t, to, code + 20, code, from, joined))
            z = real(*zLater);
        }
        add(OdResBuf::newRb(code, OdGePoint3d(x, y, z)));
        continue;
      }
      const OdDxfCode::Type type = OdDxfCode::_getType(code);
      switch (type)
      {
      case OdDxfCode::Point:
      case OdDxfCode::Double:
      case OdDxfCode::Angle:
        add(OdResBuf::newRb(code, real(*t)));
        break;
      case OdDxfCode::Integer8:
      {
        const OdInt64 v = integer(*t);
        if (v < -128 || v > 255)
          fail(t->line, OdString().format(L"group %d holds %lld, which does not fit", code, (long long)v));
        add(OdResBuf::newRb(code, static_cast<OdInt8>(v)));
        break;
      }
      case OdDxfCode::Integer16:
      {
        const OdInt64 v = integer(*t);
        if (v < -32768 || v > 65535)
          fail(t->line, OdString().format(L"group %d holds %lld, which does not fit", code, (long long)v));
        add(OdResBuf::newRb(code, static_cast<OdInt16>(v)));
        break;
      }
      case OdDxfCode::Integer32:
      {
        const OdInt64 v = integer(*t);
        if (v < -2147483648LL || v > 4294967295LL)
          fail(t->line, OdString().format(L"group %d holds %lld, which does not fit", code, (long long)v));
        add(OdResBuf::newRb(code, static_cast<OdInt32>(v)));
        break;
      }
      case OdDxfCode::Integer64:
        add(OdResBuf::newRb(code, integer(*t)));
        break;
      case OdDxfCode::Bool:
        add(OdResBuf::newRb(code, integer(*t) != 0));
        break;
      case OdDxfCode::BinaryChunk:
      {
        OdBinaryData data;
        std::string_view hex = trimmed(t->value);
        if (hex.size() % 2)
          fail(t->line, L"binary data of an odd number of digits");
        data.resize(static_cast<OdUInt32>(hex.size() / 2));
        for (size_t k = 0; k < hex.size(); k += 2)
        {
          unsigned v = 0;
          const auto res = std::from_chars(hex.data() + k, hex.data() + k + 2, v, 16);
          if (res.ec != std::errc() || res.ptr != hex.data() + k + 2)
            fail(t->line, L"binary data with a character that is no hexadecimal digit");
          data[static_cast<OdUInt32>(k / 2)] = static_cast<OdUInt8>(v);
        }
        add(OdResBuf::newRb(code, data));
        break;
      }
      case OdDxfCode::ObjectId:
      case OdDxfCode::SoftPointerId:
      case OdDxfCode::HardPointerId:
      case OdDxfCode::SoftOwnershipId:
      case OdDxfCode::HardOwnershipId:
        add(OdResBuf::newRb(code, idOf(parseHex(t->value))));
        break;
      case OdDxfCode::Handle:
      {
        OdResBufPtr rb = OdResBuf::newRb(code);
        rb->setHandle(OdDbHandle(parseHex(t->value)));
        add(rb);
        break;
      }
      default:
        if (inXData && code == 1005)
        {
          add(OdResBuf::newRb(code, idOf(parseHex(t->value))));
          break;
        }
        add(OdResBuf::newRb(code, text(t->value)));
        break;
      }
    }
    if (pXData)
      *pXData = xhead;
    return head;
  }

  // An object whose id was kept: made now and attached to it as the
  // drawing's reader does (no notices of an append), an entity listed at the
  // end of its block, its extension dictionary made for it.
  OdDbObjectPtr makeReserved(Pending& p)
  {
    const Record& r = p.record;
    const bool entity = p.phase == 2 && !p.owner.isNull();
    OdDbObjectPtr pObj = create(r, entity);
    if (entity)
    {
      OdDbEntity* pEnt = OdDbEntity::cast(pObj).get();
      if (!pEnt)
        fail(r.line(), L"an entity of no entity class");
      pEnt->setDatabaseDefaults(m_pDb);
    }
    OdDbStub* pOwner = p.owner.stub();
    if (!entity)
    {
      const Tag* ownerTag = r.find(330);
      pOwner = ownerTag ? idOf(parseHex(ownerTag->value)).stub() : nullptr;
    }
    m_pImpl->attach(p.id.stub(), pObj, pOwner);
    if (entity)
    {
      OdDbBlockTableRecordPtr pBlock = p.owner.safeOpenObject(OdDb::kForWrite);
      OdDbObjectOpener::listNewEntity(pBlock, p.id);
    }
    extensionDictionary(r, pObj);
    return pObj;
  }

  void readItems(Pending& p)
  {
    const Record& r = p.record;
    OdDbObjectPtr pObj = p.reserved ? makeReserved(p) : p.id.safeOpenObject(OdDb::kForWrite);
    if (p.phase == 2 && readPlainLine(r, pObj))
      return;
    if (p.phase == 2)
    {
      layerOf(r);
      for (const Record& follower : p.followers)
        layerOf(follower);
    }
    OdResBufPtr xdata;
    const OdResBufPtr chain = chainOf(r, p.id, &xdata);
    OdDbProxyObject* pProxyObj = dynamic_cast<OdDbProxyObject*>(pObj.get());
    OdDbProxyEntity* pProxyEnt = dynamic_cast<OdDbProxyEntity*>(pObj.get());
    OdResult res = eOk;
    OdString error;
    bool filed = false;
    if (pProxyEnt)
    {
      // The entity's common part is read; the rest is kept as it was.
      res = readDxf(pObj, chain.get(), true);
      keepItems(r, pProxyEnt->proxyData(), true);
    }
    else if (pProxyObj)
      keepItems(r, pProxyObj->proxyData(), false);
    else
    {
      // The fields of a class this program filed itself, when they are there.
      const OdResBuf* pFiled = nullptr;
      if (!isStandard(pObj->isA()))
      {
        const OdString marker = pObj->isA()->name();
        for (const OdResBuf* q = chain.get(); q; q = q->nextPtr())
          if (q->restype() == 100 && q->getString() == marker)
            pFiled = q->nextPtr();
      }
      filed = pFiled != nullptr;
      if (filed)
        res = OdDbDxfFiledFields::read(pObj, pFiled, m_pDb, error);
      else
        res = readDxf(pObj, chain.get(), false);
    }
    if (res != eOk)
      fail(r.line(), OdString().format(L"the %ls could not be read (%ls)", OdString(std::string(trimmed(r.name())).c_str()).c_str(),
                                       error.isEmpty() ? OdError(res).description().c_str() : error.c_str()));
    // Extended data of registered applications (registered here when new).
    if (!xdata.isNull())
    {
      for (const OdResBuf* q = xdata.get(); q; q = q->nextPtr())
        if (q->restype() == 1001)
          registerApp(q->getString());
      pObj->setXData(xdata);
    }
    reactors(r, pObj);
    // A layout's block knows its layout (its record's 340 names an object
    // not made when the tables are read).
    if (OdDbLayout* pLayout = dynamic_cast<OdDbLayout*>(pObj.get()))
    {
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pLayout->getBlockTableRecordId().openObject());
      if (!pBlock.isNull() && pBlock->getLayoutId().isNull())
      {
        pBlock->upgradeOpen();
        pBlock->setLayoutId(pLayout->objectId());
      }
    }
    // Vertices and faces after a polyline, attributes after a reference.
    if (!p.followers.empty())
    {
      if (OdDbBlockReference* pRef = dynamic_cast<OdDbBlockReference*>(pObj.get()))
        readAttributes(pRef, p.followers);
      else
        readVertices(pObj, r, p.followers);
    }
    // Read from its own fields, the object is loaded as from the drawing
    // file, not edited: its close does not rebuild what it filed.
    if (filed)
      OdDbObjectOpener::setOpenFlags(pObj, 0, 0x0008 | 0x0010 | 0x0020);  // modified, xdata, graphics
  }

  // The items of a record of an unknown class after its common part (an
  // entity's from its first subclass after AcDbEntity), kept as the file
  // spelled them (a binary file's numbers as ASCII spells them); handles
  // become those of this drawing. Records without subclass markers keep none.
  void keepItems(const Record& r, OdDbProxyData& d, bool entity)
  {
    const Tag* from = r.end;
    for (const Tag* t = r.begin + 1; t < r.end; ++t)
      if (t->code == 100 && (!entity || trimmed(t->value) != "AcDbEntity"))
      {
        from = t;
        break;
      }
    for (const Tag* t = from; t < r.end && t->code != 1001; ++t)
    {
      if (t->code == 999)
        continue;
      std::string value(t->value);
      if (!value.empty() && value.back() == '\r')
        value.pop_back();
      switch (OdDxfCode::_getType(t->code))
      {
      case OdDxfCode::ObjectId:
      case OdDxfCode::SoftPointerId:
      case OdDxfCode::HardPointerId:
      case OdDxfCode::SoftOwnershipId:
      case OdDxfCode::HardOwnershipId:
      {
        const OdDbObjectId id = idOf(parseHex(t->value));
        if (!id.isNull())
          value = std::string(id.getHandle().ascii().toUtf8());
        break;
      }
      case OdDxfCode::Point:
      case OdDxfCode::Double:
      case OdDxfCode::Angle:
        // A real always with its decimal point, as the writer spells them.
        if (m_binary && value.find_first_of(".eEn") == std::string::npos)
          value += ".0";
        break;
      default:
        break;
      }
      d.dxfItems.emplace_back(t->code, std::move(value));
    }
    d.fromDxf = true;
  }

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
  // Whether the record is a common line; its fields in f (with f.fault, a
  // common line with a value that is no number). Throws nothing.
  static bool plainLine(const Record& r, PlainLine& f)
  {
    const Tag* t = r.begin + 1;
    auto take = [&](int code) {
      if (t >= r.end || t->code != code)
        return static_cast<const Tag*>(nullptr);
      return t++;
    };
    take(5);
    take(330);
    const Tag* entity = take(100);
    f.layer = take(8);
    f.material = take(347);
    const Tag* line = take(100);
    const Tag* thickness = take(39);
    const int points = static_cast<int>(r.end - t);
    if (!entity || !f.layer || !line || (points != 6 && points != 9) || trimmed(entity->value) != "AcDbEntity" ||
        trimmed(line->value) != "AcDbLine")
      return false;
    static const int kCodes[] = {10, 20, 30, 11, 21, 31, 210, 220, 230};
    for (int k = 0; k < points; ++k)
      if (t[k].code != kCodes[k])
        return false;
    // The values in the order they are read, the first fault named.
    double v[10];
    const Tag* tags[10];
    int n = 0;
    if (thickness)
      tags[n++] = thickness;
    for (int k = 0; k < points; ++k)
      tags[n++] = t + k;
    for (int k = 0; k < n; ++k)
      if (!realOf(*tags[k], v[k]))
      {
        f.fault = tags[k];
        return true;
      }
    const double* p = v;
    f.hasThickness = thickness != nullptr;
    if (thickness)
      f.thickness = *p++;
    f.start.set(p[0], p[1], p[2]);
    f.end.set(p[3], p[4], p[5]);
    f.hasNormal = points == 9;
    if (f.hasNormal)
      f.normal.set(p[6], p[7], p[8]);
    return true;
  }
  // The layer of that name, remembered by the name's text in the file.
  OdDbObjectId layerNamed(const Tag& name)
  {
    auto found = m_layerOfName.find(name.value);
    if (found == m_layerOfName.end())
    {
      OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject();
      found = m_layerOfName.emplace(name.value, pLayers->findRecord(text(name.value), false)).first;
    }
    return found->second;
  }
  // Sets a line from its fields; false where the line's own reader would refuse them.
  bool setPlainLine(OdDbLine* pLine, const PlainLine& f, const OdDbObjectId& layer, const OdDbObjectId& material)
  {
    if (pLine->setLayer(layer, false, true) != eOk || (f.material && pLine->setMaterial(material) != eOk))
      return false;
    if (f.hasThickness)
      pLine->setThickness(f.thickness);
    pLine->setStartPoint(f.start);
    pLine->setEndPoint(f.end);
    if (f.hasNormal)
      pLine->setNormal(f.normal);
    return true;
  }

  // The layer an entity names: the file's, else (files may leave layers out
  // of their table, as other programs read them) a new one of that name.
  void layerOf(const Record& r)
  {
    const Tag* layer = r.find(8, true);
    if (!layer || !layerNamed(*layer).isNull())
      return;
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    if (pLayer->setName(text(layer->value)) != eOk)
      return;  // refused by the entity's reading
    OdDbSymbolTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    m_layerOfName[layer->value] = pLayers->add(pLayer);
  }

  // The common line read directly, as its own reader would read it; false
  // for any other, which is read the general way.
  bool readPlainLine(const Record& r, OdDbObject* pObj)
  {
    if (pObj->isA() != OdDbLine::desc())
      return false;
    PlainLine f;
    if (!plainLine(r, f))
      return false;
    if (f.fault)
      real(*f.fault);
    if (f.normal.isZeroLength())
      return false;  // refused the general way
    const OdDbObjectId layer = layerNamed(*f.layer);
    if (layer.isNull())
      return false;  // refused the general way
    return setPlainLine(static_cast<OdDbLine*>(pObj), f, layer,
                        f.material ? idOf(parseHex(f.material->value)) : OdDbObjectId());
  }

  // The entities in file order. A long run of lines is made on all threads:
  // the common ones there (each made, set and attached to its id as it is
  // alone), then in order each listed in its block, or read the general way.
  void readEntities()
  {
    const size_t count = m_pending.size();
    // The lines that may be made on all threads, found there.
    std::vector<OdUInt8> candidate(count);
    OdDbDrawingFormat::forBlocks(static_cast<OdUInt32>(count), 65536,
                                 count >= m_entityRun ? OdDbDrawingFormat::workThreads() : 1,
                                 [&](OdUInt32 begin, OdUInt32 end) {
                                   for (OdUInt32 k = begin; k < end; ++k)
                                     candidate[k] = isLineCandidate(m_pending[k]);
                                 });
    std::vector<OdUInt8> made;
    std::vector<OdDbObjectId> listed;
    for (size_t i = 0; i < count;)
    {
      if (m_pending[i].phase != 2)
      {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < count && candidate[end])
        ++end;
      if (end == i)
        ++end;
      made.assign(end - i, 0);
      if (end - i >= m_entityRun)
        makeLines(i, end, made);
      for (size_t k = 0; i < end;)
      {
        if (!made[k])
        {
          readItems(m_pending[i]);
          ++i, ++k;
          continue;
        }
        // The lines made in a row in one block are listed at once.
        const OdDbObjectId owner = m_pending[i].owner;
        listed.clear();
        for (; i < end && made[k] && m_pending[i].owner == owner; ++i, ++k)
          listed.push_back(m_pending[i].id);
        OdDbBlockTableRecordPtr pBlock = owner.safeOpenObject(OdDb::kForWrite);
        OdDbObjectOpener::listNewEntities(pBlock, listed.data(), listed.size());
      }
    }
  }
  bool isLineCandidate(const Pending& p) const
  {
    return p.phase == 2 && p.reserved && !p.owner.isNull() && p.followers.empty() && trimmed(p.record.name()) == "LINE";
  }
  // Makes the common lines of m_pending[begin, end) on all threads, each
  // attached to its id, and marks them made; unless the file's lines are of
  // another class.
  void makeLines(size_t begin, size_t end, std::vector<OdUInt8>& made)
  {
    bool proxyEntity = false;
    OdRxClass* pClass = classOfRecord(m_pending[begin].record, proxyEntity);
    if (pClass != OdDbLine::desc())
      return;
    const unsigned threads = OdDbDrawingFormat::workThreads();
    const OdUInt32 count = static_cast<OdUInt32>(end - begin);
    // Each block takes slabs of the arena of its own (a slab's tail is left
    // when it ends): long blocks, still several for each thread.
    const OdUInt32 block = std::max<OdUInt32>(1, std::min<OdUInt32>(32768, count / (4 * threads)));
    std::mutex layers;
    std::atomic<bool> any{false};
    OdDbDrawingFormat::forBlocks(count, block, threads, [&](OdUInt32 from, OdUInt32 to) {
      OdDbObjectArena::Scope arenaScope(&m_pImpl->m_arena);
      std::string_view lastName;
      OdDbObjectId lastLayer;
      bool madeAny = false;
      for (OdUInt32 k = from; k < to; ++k)
      {
        const Pending& p = m_pending[begin + k];
        PlainLine f;
        if (!plainLine(p.record, f) || f.fault || f.normal.isZeroLength())
          continue;
        try
        {
          if (lastLayer.isNull() || f.layer->value != lastName)
          {
            const std::lock_guard<std::mutex> lock(layers);
            lastLayer = layerNamed(*f.layer);
            lastName = f.layer->value;
          }
          if (lastLayer.isNull())
            continue;
          OdDbObjectPtr pObj = OdDbObject::cast(pClass->create());
          OdDbLine* pLine = static_cast<OdDbLine*>(pObj.get());
          pLine->setDatabaseDefaults(m_pDb);
          if (!setPlainLine(pLine, f, lastLayer, f.material ? idOf(parseHex(f.material->value)) : OdDbObjectId()))
            continue;
          m_pImpl->attach(p.id.stub(), pLine, p.owner.stub());
          made[k] = 1;
          madeAny = true;
        }
        catch (...)
        {
          // Read the general way, which names the fault.
        }
      }
      if (madeAny)
        any = true;
    });
    if (any)
      m_pImpl->setModified();
  }
  void readAttributes(OdDbBlockReference* pRef, const std::vector<Record>& attributes)
  {
    for (const Record& a : attributes)
    {
      OdDbEntityPtr pAttr = OdDbEntity::cast(create(a, true));
      OdDbAttribute* pAttribute = dynamic_cast<OdDbAttribute*>(pAttr.get());
      if (!pAttribute)
        fail(a.line(), L"an attribute of no attribute class");
      pAttr->setDatabaseDefaults(m_pDb);
      const OdResBufPtr chain = chainOf(a, OdDbObjectId(), nullptr);
      if (readDxf(pAttr, chain.get(), false) != eOk)
        fail(a.line(), L"the attribute could not be read");
      pRef->appendAttribute(pAttribute);
    }
  }

  // The platform's own classes file their DXF data themselves.
  bool isStandard(const OdRxClass* pClass)
  {
    auto it = m_standard.find(pClass);
    if (it == m_standard.end())
      it = m_standard.emplace(pClass, OdDbDxfFile::isPlatformClass(pClass)).first;
    return it->second;
  }

  OdResult readDxf(OdDbObject* pObj, const OdResBuf* pChain, bool entityOnly)
  {
    if (m_pFiler.isNull())
    {
      m_pFiler = OdDbResBufDxfFiler::createObject(m_pDb, OdDb::kFileFiler);
      m_pFiler->setAnglesInDegrees(true);
    }
    OdDbResBufDxfFiler* pFiler = m_pFiler.get();
    pFiler->setReadChain(pChain, false);
    try
    {
      return entityOnly ? static_cast<OdDbEntity*>(pObj)->OdDbEntity::dxfInFields(pFiler) : pObj->dxfInFields(pFiler);
    }
    catch (const OdError& e)
    {
      return e.code() == eOk ? eInvalidDrawing : e.code();
    }
  }

  void readVertices(OdDbObject* pObj, const Record& r, const std::vector<Record>& vertices)
  {
    if (OdDbPolyFaceMesh* pMesh = dynamic_cast<OdDbPolyFaceMesh*>(pObj))
    {
      for (const Record& v : vertices)
      {
        const Tag* flags = v.find(70, true);
        const OdInt64 f = flags ? integer(*flags) : 0;
        if (f & 64 || !(f & 128))
        {
          pMesh->appendVertex(vertexPoint(v));
          continue;
        }
        OdInt16 index[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k)
          if (const Tag* t = v.find(71 + k, true))
            index[k] = static_cast<OdInt16>(integer(*t));
        if (pMesh->appendFace(index[0], index[1], index[2], index[3]) != eOk)
          fail(v.line(), L"a face of vertices the mesh does not have");
      }
      return;
    }
    if (OdDbPolygonMesh* pGrid = dynamic_cast<OdDbPolygonMesh*>(pObj))
    {
      // The grid's size is the polyline's (71, 72); its vertices row by row.
      const Tag* m = r.find(71, true);
      const Tag* n = r.find(72, true);
      OdGePoint3dArray points;
      points.reserve(static_cast<OdUInt32>(vertices.size()));
      for (const Record& v : vertices)
        points.append(vertexPoint(v));
      const OdInt64 rows = m ? integer(*m) : 0, columns = n ? integer(*n) : 0;
      if (rows < 2 || columns < 2 || rows > 32767 || columns > 32767 ||
          pGrid->setMesh(static_cast<OdInt16>(rows), static_cast<OdInt16>(columns), points) != eOk)
        fail(r.line(), L"a polygon mesh whose vertices do not make its grid");
      return;
    }
    OdDb2dPolyline* p2d = dynamic_cast<OdDb2dPolyline*>(pObj);
    OdDb3dPolyline* p3d = dynamic_cast<OdDb3dPolyline*>(pObj);
    if (!p2d && !p3d)
      return;
    for (const Record& v : vertices)
    {
      OdDbObjectPtr pVertex = p2d ? OdDbObjectPtr(OdDb2dVertex::createObject()) : OdDbObjectPtr(OdDb3dPolylineVertex::createObject());
      const OdResBufPtr chain = chainOf(v, OdDbObjectId(), nullptr, p3d != nullptr);
      const OdResult res = readDxf(pVertex, chain.get(), false);
      if (res != eOk)
        fail(v.line(), L"the vertex could not be read");
      if (p2d)
        p2d->appendVertex(static_cast<OdDb2dVertex*>(pVertex.get()));
      else
        p3d->appendVertex(static_cast<OdDb3dPolylineVertex*>(pVertex.get()));
    }
  }

  OdGePoint3d vertexPoint(const Record& v) const
  {
    const Tag* x = v.find(10, true);
    OdGePoint3d p;
    if (!x || !pointAt(x, v.end, p))
      fail(v.line(), L"a vertex without its point");
    return p;
  }

  void registerApp(const OdString& app)
  {
    OdDbSymbolTablePtr pApps = m_pDb->getRegAppTableId().safeOpenObject(OdDb::kForWrite);
    if (pApps->has(app))
      return;
    OdDbRegAppTableRecordPtr pApp = OdDbRegAppTableRecord::createObject();
    if (pApp->setName(app) == eOk)
      pApps->add(pApp);
  }

  void applyHeader()
  {
    if (m_insUnits >= OdDb::kUnitsUndefined && m_insUnits <= OdDb::kUnitsMax)
      m_pDb->setINSUNITS(static_cast<OdDb::UnitsValue>(m_insUnits));
    if (m_ltScale > 0.0)
      m_pDb->setLTSCALE(m_ltScale);
    if (m_textSize > 0.0)
      m_pDb->setTEXTSIZE(m_textSize);
    if (m_measurement == 0 || m_measurement == 1)
      m_pDb->setMEASUREMENT(static_cast<OdDb::MeasurementValue>(m_measurement));
  }

  OdDbDatabase* m_pDb;
  OdDbDatabaseImpl* m_pImpl;
  OdString m_file;
  bool m_binary;
  size_t m_entityRun;
  bool m_utf8 = false;
  std::string m_version = "AC1009";
  int m_insUnits = -1, m_measurement = -1;
  double m_ltScale = 0.0, m_textSize = 0.0;
  bool m_hasExtents = false;
  OdGePoint3d m_extMin, m_extMax;
  std::vector<Section> m_sections;
  std::unordered_map<std::string, FileClass> m_classes;
  std::unordered_map<std::string, OdRxClass*> m_byDxfName;
  HandleIds m_ids;
  OdLargeArray<Pending> m_pending;
  OdDbObjectId m_lastBlock;  // the last block an entity named as its owner
  std::vector<std::unique_ptr<std::string>> m_legacyMarkers;
  std::unordered_map<const OdRxClass*, bool> m_standard;
  std::unordered_map<std::string, OdRxClass*> m_classOfName;
  // Layers by the names entities give them (views into the file's records).
  std::unordered_map<std::string_view, OdDbObjectId> m_layerOfName;
  OdDbResBufDxfFilerPtr m_pFiler;

public:
  int measurement() const { return m_measurement; }
};
} // namespace

namespace OdDbDxfFile
{
bool looksLikeDxf(const OdUInt8* pData, size_t size)
{
  if (size >= kBinarySentinelSize && std::memcmp(pData, kBinarySentinel, kBinarySentinelSize) == 0)
    return true;
  // The first group: "0" and "SECTION", or a comment (999).
  size_t at = 0;
  if (size >= 3 && std::memcmp(pData, "\xEF\xBB\xBF", 3) == 0)
    at = 3;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t'))
    ++at;
  if (at + 3 <= size && std::memcmp(pData + at, "999", 3) == 0)
    return true;
  if (at >= size || pData[at] != '0')
    return false;
  ++at;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t' || pData[at] == '\r'))
    ++at;
  if (at >= size || pData[at] != '\n')
    return false;
  ++at;
  while (at < size && (pData[at] == ' ' || pData[at] == '\t'))
    ++at;
  return size - at >= 7 && std::memcmp(pData + at, "SECTION", 7) == 0;
}

void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName, const ReadParts& parts)
{
  Tagger tagger(pData, size, fileName.isEmpty() ? OdString(L"DXF file") : fileName, parts.textPart);
  Tags tags;
  tagger.run(tags);
  // The drawing is read into a database of its own, handed over when complete.
  OdDbDatabasePtr pNew = OdDbDatabase::createObject();
  pNew->setAppServices(pDb->appServices());
  DxfReader reader(pNew, fileName, tagger.isBinary(), parts.entityRun);
  reader.sections(tags);
  pNew->initialize(OdDb::kMetric);
  pNew->disableUndoRecording(true);
  // Objects are read as the drawing's reader reads them: the drawing says it is loading.
  pNew->impl()->m_loading = true;
  try
  {
    reader.read();
  }
  catch (...)
  {
    pNew->impl()->m_loading = false;
    throw;
  }
  pNew->impl()->m_loading = false;
  OdDbDatabaseImpl::takeOver(pDb, pNew);
}
} // namespace OdDbDxfFile
