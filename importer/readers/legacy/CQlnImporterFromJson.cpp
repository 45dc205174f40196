/*
 * Turns the events of a JSON document into lists of records: layers, linetypes, lines, arcs,
 * points, polygons and rasters. A stack of state objects follows the nesting: a state stores
 * scalars in the record being filled, pushes a further state for a nested object, and answers
 * false at the end of its own object or array. The states share the reader's lists, its
 * half-gathered loop and its edge blocks. An entity's record is appended before its state is
 * pushed, because that state writes into the last record. The reader notes the stack and nesting
 * levels at that moment, so that a broken entity can be taken out and the rest of its events
 * skipped.
 */
#include "CQlnImporterFromJson.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

namespace kvnQlnTexts
{
const char* const kNotParsed = "jsonString did not parse in to kvn.";
const char* const kTooDeep = "The document nests objects and arrays deeper than 1000 levels";
} // namespace kvnQlnTexts

namespace
{
const char* const kStackEmpty = "event stack is empty";
const char* const kPopEmpty = "remove state from empty stack";
const char* const kIncorrectType = "asked incorrect type";
const char* const kNonDouble = "check non double type";
const char* const kNonInt = "check non int type";
const char* const kNonUint = "check non uint type";
const char* const kBadHex = "incorrect hex value.";
const char* const kUnexpectedParameter = "Unexpected parameter";
const char* const kUnexpectedCommand = "Unexpected command.";
const char* const kRootCommand = "Enexpected command.";
const char* const kNoItem = "Unexpected parameter. New array item do not started";
const char* const kWrapperTwice = "Unexpected command. CEntitiesState: start unnames object second time";
const char* const kWrapperEnd = "Unexpected command. CEntitiesState: end unnames object";
const char* const kUnknownKind = "Unexpected command. Perphaps it is a unknown entity type!";

// Marked noreturn so that functions and switches may end in a call to it without a return value
// after it.
[[noreturn]] void fail(const char* text) { throw std::runtime_error(text); }

// The C library's %x: blanks, a sign, an optional 0x, hexadecimal digits;
// the number read as an unsigned long (saturated) and kept in 32 bits.
bool scanHex(const char16_t* p, const char16_t* end, uint32_t& out)
{
  // The second range is the control characters from tab to carriage return, 0x09 to 0x0D, which
  // C's isspace also counts as blank.
  auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9')
      return c - u'0';
    if (c >= u'a' && c <= u'f')
      return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
      return c - u'A' + 10;
    return -1;
  };
  while (p != end && blank(*p))
    ++p;
  bool negative = false;
  if (p != end && (*p == u'+' || *p == u'-'))
    negative = *p++ == u'-';
  // Wider than the result, so that digits beyond 32 bits are dropped at the end as a cast of
  // unsigned long would drop them: "1FFFFFFFF" gives 0xFFFFFFFF.
  uint64_t value = 0;
  bool any = false;
  if (end - p >= 2 && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X'))
  {
    any = true;  // "0x" alone reads as 0
    p += 2;
  }
  // Stops at the first character that is no hexadecimal digit without failing, so "12zz" reads as
  // 0x12.
  for (; p != end && digit(*p) >= 0; ++p)
  {
    any = true;
    // Once four more bits would not fit, the value sticks at UINT64_MAX, and further digits leave
    // it there; the result is then 0xFFFFFFFF.
    value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | uint64_t(digit(*p));
  }
  // No digit at all, as in an empty text or a lone sign, is a failure, and out keeps its old
  // value.
  if (!any)
    return false;
  // A minus wraps round as in unsigned arithmetic: "-1" becomes 0xFFFFFFFF. A saturated value
  // keeps its maximum instead of being negated to 1.
  if (negative && value != UINT64_MAX)
    value = uint64_t(0) - value;
  out = uint32_t(value);
  return true;
}

// Joins UTF-16 surrogate pairs into one wchar_t, which relies on a 32-bit wchar_t. A surrogate
// without its partner is copied as it stands.
std::wstring wide(const std::u16string& text)
{
  std::wstring out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k)
  {
    const char32_t c = text[k];
    if (c >= 0xD800 && c < 0xDC00 && k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] < 0xE000)
    {
      // For the pair D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      out.push_back(wchar_t(0x10000 + ((c - 0xD800) << 10) + (char32_t(text[k + 1]) - 0xDC00)));
      ++k;
    }
    else
      out.push_back(wchar_t(c));
  }
  return out;
}
} // namespace

// ---- JsonValue ------------------------------------------------------------------------------

bool JsonValue::getBool() const
{
  if (kind != ValueKind::Bool)
    fail(kIncorrectType);
  return number.b;
}

// Whole numbers are accepted too, since a coordinate may be written as 5 as well as 5.0. Null,
// text and booleans fail.
double JsonValue::getDouble() const
{
  switch (kind)
  {
  case ValueKind::Int: return double(number.i);
  case ValueKind::Uint: return double(number.u);
  case ValueKind::Double: return number.d;
  default: fail(kNonDouble);
  }
}

// Null gives the caller's default instead of an error. A Double fails even when its value is
// whole.
int32_t JsonValue::getInt(int32_t nullValue) const
{
  switch (kind)
  {
  case ValueKind::Int: return number.i;
  case ValueKind::Uint:
    // 2147483647 is the largest int32_t; 2147483648 is refused here rather than turned negative by
    // the cast.
    if (number.u > 2147483647u)
      fail(kNonInt);
    return int32_t(number.u);
  case ValueKind::Null: return nullValue;
  default: fail(kNonInt);
  }
}

// Takes a non-negative number or a text of "#" and hexadecimal digits: "#FF0000" gives 16711680.
// Null has no default here and fails.
uint32_t JsonValue::getUInt() const
{
  switch (kind)
  {
  case ValueKind::Uint: return number.u;
  case ValueKind::Int:
    if (number.i < 0)
      fail(kNonUint);
    return uint32_t(number.i);
  case ValueKind::String:
    if (!text.empty() && text[0] == u'#')
    {
      uint32_t value = 0;
      // The scan starts behind the "#". A "#" with no digit after it fails with its own message,
      // apart from a text that lacks the "#".
      if (!scanHex(text.data() + 1, text.data() + text.size(), value))
        fail(kBadHex);
      return value;
    }
    fail(kNonUint);
  default: fail(kNonUint);
  }
}

std::wstring JsonValue::getText() const
{
  if (kind != ValueKind::String)
    fail(kIncorrectType);
  return wide(text);
}

// False means the key is another one and value was not looked at, so callers can chain these
// readers with && and ||. A matching key with a value of the wrong type throws instead of
// answering false.
bool readLayerParam(QlnKey key, const JsonValue& value, uint32_t& layer)
{
  if (key != QlnKey::layer)
    return false;
  layer = value.getUInt();
  return true;
}

// Members the document leaves out keep what the style held before. The answer follows the same
// rule as readLayerParam's.
bool readLineStyleParams(QlnKey key, const JsonValue& value, LineStyle& style)
{
  switch (key)
  {
  case QlnKey::lcolor: style.lcolor = value.getUInt(); return true;
  case QlnKey::ltype: style.ltype = value.getUInt(); return true;
  case QlnKey::lwidth: style.lwidth = value.getUInt(); return true;
  default: return false;
  }
}

// Same reading for callers that hold the key as text: the key is looked up first, then handed to
// the overload above.
bool readLayerParam(const std::u16string& key, const JsonValue& value, uint32_t& layer)
{
  return readLayerParam(qlnKeyOf(key), value, layer);
}

bool readLineStyleParams(const std::u16string& key, const JsonValue& value, LineStyle& style)
{
  return readLineStyleParams(qlnKeyOf(key), value, style);
}

namespace
{
// Gives an edge its kind once, along with the one data object that belongs to that kind. With an
// arena the object comes from there; without one it is allocated on its own.
void setEdgeType(IDB::CEdgeInfo& edge, int32_t kind, kvnQlnEdgeArena* arena)
{
  if (edge.type != IDB::CEdgeInfo::kNotSet)
    fail("CEdgeInfo::setType is called second time");
  if (kind == IDB::CEdgeInfo::kVertex)
    edge.line = arena ? arena->line() : std::make_shared<IDB::CEdgeInfo::CLineEdge>();
  else if (kind == IDB::CEdgeInfo::kArc)
    edge.arc = arena ? arena->arc() : std::make_shared<IDB::CEdgeInfo::CArcEdge>();
  else
    fail("CEdgeInfo::setType");
  // Set last, so an unknown kind or a failed allocation leaves the edge marked as not set.
  edge.type = kind;
}
} // namespace

void IDB::CEdgeInfo::setType(int32_t kind) { setEdgeType(*this, kind, nullptr); }
void IDB::CEdgeInfo::setType(int32_t kind, kvnQlnEdgeArena& arena) { setEdgeType(*this, kind, &arena); }

// ---- Edge blocks -----------------------------------------------------------------------------

void* kvnQlnEdgeArena::allocate(size_t bytes)
{
  // A block of a large page's size on such a page: one fault instead of 512.
  const bool large = bytes >= kLargestBlockBytes;
  // Both branches give memory that std::free accepts, which is why release needs no size and no
  // flag.
  void* block = large ? std::aligned_alloc(kLargestBlockBytes, bytes) : std::malloc(bytes);
  if (!block)
    throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // The advice is a hint whose result is ignored: if the system declines, the block works on
  // ordinary pages.
  if (large)
    madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

// Matches both ways allocate obtains a block; the objects placed in it must be done with before
// this call.
void kvnQlnEdgeArena::release(void* block) { std::free(block); }

namespace
{
// The large pages inside a long list asked to back it: a fault per 2 MB of
// records instead of one per 4 kB.
void onLargePages(void* storage, size_t bytes)
{
#ifdef MADV_HUGEPAGE
  const size_t page = size_t(1) << 21;
  // Start is rounded up and end rounded down to 2 MB, so the advice stays inside the list's own
  // storage. With storage at 3 MB and 6 MB of bytes, begin is 4 MB and end 8 MB: two pages.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(storage) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(storage) + bytes) & ~(page - 1);
  // A short list may hold no whole large page: 1.5 MB stored at 3 MB gives 4 MB for both bounds,
  // and nothing is advised.
  if (end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)storage;
  (void)bytes;
#endif
}
} // namespace

// ---- The states -----------------------------------------------------------------------------

class CQlnImporterFromJson::CState : public IState
{
public:
  // The reader is borrowed, not owned: it keeps the state on its own stack and so outlives it.
  explicit CState(CQlnImporterFromJson* reader) : m_reader(reader) {}

protected:
  CQlnImporterFromJson* m_reader;
};

// Fills the x, y and z of a point or vector owned by someone else. The target must not move while
// this state is open. Coordinates may come in any order, and one left out keeps its former value.
template <class T>
class CQlnImporterFromJson::C3CoordState : public IState
{
public:
  explicit C3CoordState(T* target) : m_target(target) {}
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    if (key == QlnKey::x)
      m_target->x = value.getDouble();
    else if (key == QlnKey::y)
      m_target->y = value.getDouble();
    else if (key == QlnKey::z)
      m_target->z = value.getDouble();
    else
      fail(kUnexpectedParameter);
  }
  // Holds no nested values, so the end of its own object is the one command it takes.
  bool onCommand(QlnKey, CommandKind kind) override
  {
    if (kind != EndObject)
      fail(kUnexpectedCommand);
    return false;
  }

private:
  T* m_target;
};

// Fills the arc data of either an arc entity or a polygon edge; both lend it a pointer that must
// stay valid until the object ends.
class CQlnImporterFromJson::CArcDataState : public CState
{
public:
  CArcDataState(CQlnImporterFromJson* reader, ArcData* target) : CState(reader), m_target(target) {}
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    if (key == QlnKey::r)
      m_target->r = value.getDouble();
    else if (key == QlnKey::angle)
      m_target->angle = value.getDouble();
    else
      fail(kUnexpectedParameter);
  }
  bool onCommand(QlnKey key, CommandKind kind) override
  {
    if (kind == EndObject)
      return false;
    if (kind == StartObject)
    {
      if (key == QlnKey::p)
        return m_reader->push<C3CoordState<OdGePoint3d>>(&m_target->p);
      if (key == QlnKey::i)
        return m_reader->push<C3CoordState<OdGeVector3d>>(&m_target->i);
      if (key == QlnKey::j)
        return m_reader->push<C3CoordState<OdGeVector3d>>(&m_target->j);
    }
    // Reached by an array and by an object under an unknown name; the ends of p, i and j go to the
    // states pushed for them.
    fail(kUnexpectedCommand);
  }

private:
  ArcData* m_target;
};

// Reads an object whose "loop" arrays hold unnamed items, with a "point" or an "arc" object in an
// item. Two flags track the place: in a loop, and in an item of it. Two "loop" members give two
// loops, and an empty array gives an empty loop.
class CQlnImporterFromJson::CPolygonState : public CState
{
public:
  CPolygonState(CQlnImporterFromJson* reader, IDB::Loops* loops) : CState(reader), m_loops(loops) {}
  void onParameter(QlnKey, const JsonValue&) override { fail(kUnexpectedParameter); }
  bool onCommand(QlnKey key, CommandKind kind) override
  {
    switch (kind)
    {
    case StartArray:
      if (m_inLoop || key != QlnKey::loop)
        fail(kUnexpectedCommand);
      // The loop joins the result at its start but stays empty until its end, while the segments
      // gather in the reader's m_loop.
      m_loops->emplace_back();
      m_reader->m_loop.clear();
      m_inLoop = true;
      return true;
    case EndArray:
    {
      if (!m_inLoop)
        fail(kUnexpectedCommand);
      IDB::Loop& segments = m_reader->m_loop;
      // The final count is known here, so the loop gets its storage in one step, and the segments
      // are moved rather than copied. Clearing m_loop afterwards keeps its capacity for the next
      // loop.
      m_loops->back().assign(std::make_move_iterator(segments.begin()), std::make_move_iterator(segments.end()));
      segments.clear();
      m_inLoop = false;
      return true;
    }
    case StartObject:
      // Array elements carry no name, hence the Empty key. An unnamed object inside an item is
      // refused.
      if (key == QlnKey::Empty && m_inLoop && !m_inItem)
      {
        m_inItem = true;
        return true;
      }
      if (m_inItem && key == QlnKey::point)
      {
        IDB::CEdgeInfo& edge = append();
        edge.setType(IDB::CEdgeInfo::kVertex, m_reader->m_edges);
        // The pointer goes to the edge object that the segment holds, so later growth of m_loop
        // does not disturb it.
        return m_reader->push<C3CoordState<OdGePoint3d>>(&edge.line->point);
      }
      if (m_inItem && key == QlnKey::arc)
      {
        IDB::CEdgeInfo& edge = append();
        edge.setType(IDB::CEdgeInfo::kArc, m_reader->m_edges);
        return m_reader->push<CArcDataState>(m_reader, edge.arc.get());
      }
      fail(kUnexpectedCommand);
    case EndObject:
      // Outside an item this end is the polygon's own; inside one it closes the item and the
      // polygon goes on.
      if (!m_inItem)
        return false;
      m_inItem = false;
      return true;
    }
    fail(kUnexpectedCommand);
  }

private:
  // The loop's segments gather apart until its end: its edge objects, not
  // the segments, are what the states below point into.
  IDB::CEdgeInfo& append()
  {
    IDB::Loop& loop = m_reader->m_loop;
    loop.emplace_back();
    return loop.back();
  }

  bool m_inLoop = false;
  bool m_inItem = false;
  IDB::Loops* m_loops;
};

class CQlnImporterFromJson::CClipPolygonState : public CState
{
public:
  CClipPolygonState(CQlnImporterFromJson* reader, IDB::Loops* loops, bool* flag)
    : CState(reader), m_loops(loops), m_flag(flag)
  {
  }
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    // The flag is stored the other way round: cropInternal true gives false in the record. Without
    // this member the record's initial value stands.
    if (key != QlnKey::cropInternal)
      fail(kUnexpectedParameter);
    *m_flag = !value.getBool();
  }
  bool onCommand(QlnKey key, CommandKind kind) override
  {
    if (kind == EndObject)
      return false;
    if (kind == StartObject && key == QlnKey::cpol)
    {
      // A second "cpol" replaces the loops of the first instead of adding to them.
      m_loops->clear();
      return m_reader->push<CPolygonState>(m_reader, m_loops);
    }
    fail(kUnexpectedCommand);
  }

private:
  IDB::Loops* m_loops;
  bool* m_flag;
};

// The entity states fill the last record of their list: the layer and style
// members, and objects under the names of their kind.
template <class R>
class kvnQlnEntityState : public CQlnImporterFromJson::CState
{
public:
  // Keeps the list, not the record: record() looks up the last element at each use. The list must
  // therefore hold the new record before a scalar or object arrives, and must not grow while the
  // state is open.
  kvnQlnEntityState(CQlnImporterFromJson* reader, std::vector<R>* records) : CState(reader), m_records(records) {}
  bool onCommand(QlnKey key, CQlnImporterFromJson::CommandKind kind) override
  {
    if (kind == CQlnImporterFromJson::EndObject)
      return false;
    if (kind == CQlnImporterFromJson::StartObject)
      return onObject(key);
    fail(kUnexpectedCommand);
  }

protected:
  R& record() { return m_records->back(); }
  // Pushes the state of an object member, or fails.
  virtual bool onObject(QlnKey key) = 0;

private:
  std::vector<R>* m_records;
};

// An entity with a style: the layer and style members, no other scalar.
template <class R>
class kvnQlnStyledState : public kvnQlnEntityState<R>
{
public:
  using kvnQlnEntityState<R>::kvnQlnEntityState;
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    R& r = this->record();
    // The style reader is asked only when the key was not the layer; a key neither one takes is an
    // error.
    if (!readLayerParam(key, value, r.layer) && !readLineStyleParams(key, value, r.style))
      fail(kUnexpectedParameter);
  }
};

class CQlnImporterFromJson::CLineState : public kvnQlnStyledState<LineRecord>
{
public:
  explicit CLineState(CQlnImporterFromJson* reader) : kvnQlnStyledState(reader, &reader->lines) {}

protected:
  bool onObject(QlnKey key) override
  {
    if (key == QlnKey::p1)
      return m_reader->push<C3CoordState<OdGePoint3d>>(&record().p1);
    if (key == QlnKey::p2)
      return m_reader->push<C3CoordState<OdGePoint3d>>(&record().p2);
    fail(kUnexpectedCommand);
  }
};

class CQlnImporterFromJson::CArcState : public kvnQlnStyledState<ArcRecord>
{
public:
  explicit CArcState(CQlnImporterFromJson* reader) : kvnQlnStyledState(reader, &reader->arcs) {}

protected:
  bool onObject(QlnKey key) override
  {
    if (key == QlnKey::arc)
      return m_reader->push<CArcDataState>(m_reader, &record().data);
    fail(kUnexpectedCommand);
  }
};

class CQlnImporterFromJson::CPointState : public kvnQlnStyledState<PointRecord>
{
public:
  explicit CPointState(CQlnImporterFromJson* reader) : kvnQlnStyledState(reader, &reader->points) {}
  // The one object of the format that ignores scalars it does not know.
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    PointRecord& r = record();
    // The last test is reached for a key that is neither layer nor style. Anything but "type" then
    // falls through silently, whereas an unknown nested object still fails in onObject.
    if (!readLayerParam(key, value, r.layer) && !readLineStyleParams(key, value, r.style) && key == QlnKey::type)
      r.type = value.getUInt();
  }

protected:
  bool onObject(QlnKey key) override
  {
    if (key == QlnKey::point)
      return m_reader->push<C3CoordState<OdGePoint3d>>(&record().point);
    fail(kUnexpectedCommand);
  }
};

class CQlnImporterFromJson::CSurfaceState : public kvnQlnStyledState<SurfacePolygonRecord>
{
public:
  explicit CSurfaceState(CQlnImporterFromJson* reader) : kvnQlnStyledState(reader, &reader->polygons) {}

protected:
  bool onObject(QlnKey key) override
  {
    if (key != QlnKey::data)
      fail(kUnexpectedCommand);
    IDB::Loops& loops = record().loops;
    // A repeated "data" member starts over, so the record ends with the loops of the last one.
    loops.clear();
    return m_reader->push<CPolygonState>(m_reader, &loops);
  }
};

class CQlnImporterFromJson::CRasterState : public kvnQlnEntityState<RasterRecord>
{
public:
  explicit CRasterState(CQlnImporterFromJson* reader) : kvnQlnEntityState(reader, &reader->rasters) {}
  // A layer and no style.
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    RasterRecord& r = record();
    if (readLayerParam(key, value, r.layer))
      return;
    // Among the members below, mode, isTop and dirAO are read just to check their type; their
    // values are dropped, but a wrong type still fails the raster.
    if (key == QlnKey::path)
      r.path = value.getText();
    else if (key == QlnKey::mode)
      value.getText();
    else if (key == QlnKey::isTop || key == QlnKey::dirAO)
      value.getBool();
    else
      fail(kUnexpectedParameter);
  }

protected:
  bool onObject(QlnKey key) override
  {
    RasterRecord& r = record();
    if (key == QlnKey::origin)
      return m_reader->push<C3CoordState<OdGePoint3d>>(&r.origin);
    if (key == QlnKey::i)
      return m_reader->push<C3CoordState<OdGeVector3d>>(&r.i);
    if (key == QlnKey::j)
      return m_reader->push<C3CoordState<OdGeVector3d>>(&r.j);
    if (key == QlnKey::clip)
      return m_reader->push<CClipPolygonState>(m_reader, &r.clipLoops, &r.clipInverted);
    fail(kUnexpectedCommand);
  }
};

// Reads the entity array. Its elements are unnamed wrapper objects, and the entities sit in them
// under the names of their kinds; one wrapper may hold several.
class CQlnImporterFromJson::CEntitiesState : public CState
{
public:
  using CState::CState;
  void onParameter(QlnKey, const JsonValue&) override { fail(kUnexpectedParameter); }
  bool onCommand(QlnKey key, CommandKind kind) override
  {
    switch (kind)
    {
    case StartObject:
      if (key == QlnKey::Empty)
      {
        if (m_inWrapper)
          fail(kWrapperTwice);
        m_inWrapper = true;
        return true;
      }
      // The order in these branches matters: the record must exist before beginEntity names its
      // list for removal, and beginEntity must see the stack before the entity's state is on it.
      if (key == QlnKey::line)
        return append(m_reader->lines), m_reader->beginEntity(kLines), m_reader->push<CLineState>(m_reader);
      if (key == QlnKey::spol)
        return append(m_reader->polygons), m_reader->beginEntity(kPolygons), m_reader->push<CSurfaceState>(m_reader);
      if (key == QlnKey::arc)
        return append(m_reader->arcs), m_reader->beginEntity(kArcs), m_reader->push<CArcState>(m_reader);
      if (key == QlnKey::point)
        return append(m_reader->points), m_reader->beginEntity(kPoints), m_reader->push<CPointState>(m_reader);
      if (key == QlnKey::raster)
        return append(m_reader->rasters), m_reader->beginEntity(kRasters), m_reader->push<CRasterState>(m_reader);
      // Noted with no list, because an unknown kind has appended no record that leaveOut could
      // remove.
      m_reader->beginEntity(kNoList);
      fail(kUnknownKind);
    case EndObject:
      if (!m_inWrapper)
        fail(kWrapperEnd);
      m_inWrapper = false;
      return true;
    case EndArray: return false;
    case StartArray: break;
    }
    fail(kUnexpectedCommand);
  }

private:
  // A full list grows four times over: what a move touches of new memory is a
  // third of the list at the end instead of all of it (room not yet filled
  // is not touched).
  template <class R>
  static void append(std::vector<R>& records)
  {
    // Growth runs 16, 64, 256, 1024 and so on. It may move the records, which is harmless to the
    // states because no entity's state is open when a new record is appended.
    if (records.size() == records.capacity())
    {
      records.reserve(std::max<size_t>(16, records.capacity() * 4));
      onLargePages(records.data(), records.capacity() * sizeof(R));
    }
    records.emplace_back();
  }

  bool m_inWrapper = false;
};

// An array of table items: each object in it appends a record and fills it;
// a member that is an object ends the item.
template <class R>
class kvnQlnTableState : public CQlnImporterFromJson::CState
{
public:
  kvnQlnTableState(CQlnImporterFromJson* reader, std::vector<R>* records) : CState(reader), m_records(records) {}
  // The key is ignored: an object at this place starts a new record whatever its name.
  bool onCommand(QlnKey, CQlnImporterFromJson::CommandKind kind) override
  {
    switch (kind)
    {
    case CQlnImporterFromJson::StartObject:
      m_records->emplace_back();
      m_current = m_records->size() - 1;
      return true;
    case CQlnImporterFromJson::EndObject: m_current = kNone; return true;
    case CQlnImporterFromJson::EndArray: return false;
    case CQlnImporterFromJson::StartArray: break;
    }
    fail(kUnexpectedCommand);
  }

protected:
  R& current()
  {
    // Catches scalars that stand outside an item, such as a bare number in the array.
    if (m_current == kNone)
      fail(kNoItem);
    return (*m_records)[m_current];
  }

private:
  static constexpr size_t kNone = ~size_t(0);
  std::vector<R>* m_records;
  // An index stays valid when the list grows and moves its records, as a pointer would not.
  size_t m_current = kNone;
};

class CQlnImporterFromJson::CLayersState : public kvnQlnTableState<LayerRecord>
{
public:
  explicit CLayersState(CQlnImporterFromJson* reader) : kvnQlnTableState(reader, &reader->layers) {}
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    LayerRecord& r = current();
    // A null id is stored as -1, and a null mode further down as 3; null for the name or a flag
    // fails.
    if (key == QlnKey::id)
      r.id = value.getInt(-1);
    else if (key == QlnKey::name)
      r.name = value.getText();
    else if (key == QlnKey::visible)
      r.visible = value.getBool();
    else if (key == QlnKey::lock)
      r.lock = value.getBool();
    else if (key == QlnKey::snap)
      r.snap = value.getBool();
    else if (key == QlnKey::mode)
      r.mode = value.getInt(3);
    else
      fail(kUnexpectedParameter);
  }
};

class CQlnImporterFromJson::CLinetypesState : public kvnQlnTableState<LinetypeRecord>
{
public:
  explicit CLinetypesState(CQlnImporterFromJson* reader) : kvnQlnTableState(reader, &reader->linetypes) {}
  void onParameter(QlnKey key, const JsonValue& value) override
  {
    LinetypeRecord& r = current();
    if (key == QlnKey::id)
      r.id = value.getInt(-1);
    else if (key == QlnKey::name)
      r.name = value.getText();
    else
      fail(kUnexpectedParameter);
  }
};

// The bottom state, for the document's outermost object. It hands the three known arrays to their
// own states and refuses scalars and nested objects.
class CQlnImporterFromJson::CRootState : public CState
{
public:
  using CState::CState;
  void onParameter(QlnKey, const JsonValue&) override { fail(kUnexpectedParameter); }
  bool onCommand(QlnKey key, CommandKind kind) override
  {
    switch (kind)
    {
    case StartArray:
      if (key == QlnKey::Layers)
        return m_reader->push<CLayersState>(m_reader);
      if (key == QlnKey::Linetypes)
        return m_reader->push<CLinetypesState>(m_reader);
      if (key == QlnKey::Entities)
        return m_reader->push<CEntitiesState>(m_reader);
      return true;  // nothing pushed: what the array holds reaches the root
    case EndObject: return false;
    case StartObject:
    case EndArray: break;
    }
    fail(kRootCommand);
  }
};

// ---- The reader -----------------------------------------------------------------------------

CQlnImporterFromJson::CQlnImporterFromJson() { m_states.reserve(8); }

// A document that broke off midway leaves states open; they are taken off from the top down.
CQlnImporterFromJson::~CQlnImporterFromJson()
{
  while (!m_states.empty())
    pop();
}

namespace
{
// Numbers the state types in the order of their first push, counting from 0.
int nextStateKind()
{
  static int s_kinds = 0;
  return s_kinds++;
}

// The static is one per type S, so a type keeps its number for the whole run. Point and vector
// coordinates are two types and get two numbers.
template <class S>
int stateKind()
{
  static const int s_kind = nextStateKind();
  return s_kind;
}
} // namespace

// Builds a state and makes it the top of the stack. The answer is true so that a state can return
// the call directly from onCommand and stay open beneath the new one.
template <class S, class... A>
bool CQlnImporterFromJson::push(A&&... args)
{
  static_assert(sizeof(S) <= kStateSize && alignof(S) <= alignof(std::max_align_t), "a state too large for its place");
  const int kind = stateKind<S>();
  // A type has one reserved place in the reader, which spares an allocation per nested object. If
  // that place is taken, or the type's number is beyond the places, the state goes on the heap.
  StatePlace* place = kind < kStateKinds && !m_places[kind].used ? &m_places[kind] : nullptr;
  IState* state = place ? static_cast<IState*>(new (place->bytes) S(std::forward<A>(args)...))
                        : static_cast<IState*>(new S(std::forward<A>(args)...));
  // Marked after construction, so a constructor that throws leaves the place free.
  if (place)
    place->used = true;
  // The entry records the place next to the state, null for one on the heap, so that its removal
  // can tell the two apart.
  m_states.push_back(StackEntry{state, place});
  return true;
}

void CQlnImporterFromJson::failPopEmpty() { fail(kPopEmpty); }

void CQlnImporterFromJson::failEmpty() { fail(kStackEmpty); }

// Called before the entity's state is pushed: the level noted is the stack height to return to if
// the entity has to be left out.
void CQlnImporterFromJson::beginEntity(int list)
{
  m_entityLevel = m_states.size();
  m_entityDepth = m_jsonDepth;
  m_entityList = list;
}

// Drops the entity being read and lets the document go on. The failures are counted, but just the
// first one's text is kept.
void CQlnImporterFromJson::leaveOut(const char* text)
{
  if (m_leftOut++ == 0)
    m_firstLeftOut = text;
  // The states go before the record, since they hold pointers into it.
  while (m_states.size() > m_entityLevel)
    pop();
  // The broken record is the last of its list, so removing it leaves the earlier ones untouched.
  switch (m_entityList)
  {
  case kLines: lines.pop_back(); break;
  case kPolygons: polygons.pop_back(); break;
  case kArcs: arcs.pop_back(); break;
  case kPoints: points.pop_back(); break;
  case kRasters: rasters.pop_back(); break;
  default: break;
  }
  // A failure inside a polygon may leave gathered segments behind.
  m_loop.clear();
  // The ends of what is open inside the entity's object, and its own.
  m_skip = m_jsonDepth >= m_entityDepth ? m_jsonDepth - m_entityDepth + 1 : 0;
  // Zero cannot be a real entity's level, because the root's and the entity array's states lie
  // beneath it.
  m_entityLevel = 0;
  m_entityList = kNoList;
}

// Handles the event that opens the document, when no state exists yet to receive it. The outermost
// value must be an object; an array there fails.
void CQlnImporterFromJson::start(CommandKind kind)
{
  if (kind != StartObject)
    fail(kStackEmpty);
  m_started = true;
  push<CRootState>(this);
}

// ---- The handler ----------------------------------------------------------------------------

QlnKey JsonEventHandler::cutKey(const char16_t* text, unsigned length)
{
  const char16_t* end = std::find(text, text + length, u'\0');
  return end == text + length ? QlnKey::Other : qlnKeyOf(text, size_t(end - text));
}

void JsonEventHandler::tooDeep() { throw std::runtime_error(kvnQlnTexts::kTooDeep); }

// The full length if the text holds no NUL, otherwise the count of characters before the first
// one.
size_t JsonEventHandler::textLength(const char16_t* text, unsigned length)
{
  return size_t(std::find(text, text + length, u'\0') - text);
}

// The text is copied into the handler's value whatever the unnamed flag says, and is cut at its
// first NUL. Assigning reuses the buffer of the previous text when it is large enough.
bool JsonEventHandler::String(const char16_t* text, unsigned length, bool)
{
  m_value.text.assign(text, textLength(text, length));
  return scalar(ValueKind::String);
}
