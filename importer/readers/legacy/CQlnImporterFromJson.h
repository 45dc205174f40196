#ifndef KVN_CQLN_IMPORTER_FROM_JSON_H
#define KVN_CQLN_IMPORTER_FROM_JSON_H

// The reader of a legacy ".qln" drawing: one JSON object with the arrays
// "Layers", "Linetypes" and "Entities", read from the events of a SAX JSON
// reader without a document tree. A stack of states, one per open object or
// array that matters, stores each scalar straight into its record:
//
//   root         "Layers": [{id, name, visible, lock, snap, mode}, ...]
//                "Linetypes": [{id, name}, ...]
//                "Entities": [{<kind>: {...}, ...}, ...]  (kinds: line, spol, arc, point, raster)
//   line         layer, lcolor, ltype, lwidth, p1 {x,y,z}, p2 {x,y,z}
//   arc          the style members, arc {p, r, angle (degrees), i, j}
//   point        the style members, type, point {x,y,z}; other scalars ignored
//   spol         the style members, data {loop: [{point | arc}, ...], ...}
//   raster       layer, path, mode, isTop, dirAO, origin, i, j,
//                clip {cropInternal, cpol {loop: [...]}}
//
// Every member is optional and keeps its default; the last of two wins, and
// a coordinate object given twice changes only the coordinates it names.
// Anything else inside an entity leaves that entity out (counted, the first
// text kept) and the reading goes on; anywhere else it ends the document
// with a fixed text (std::runtime_error), the lists then not to be used.
#include "IDB.h"

#include "OdGePoint2dArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The kind of one scalar event.
enum class ValueKind : int32_t
{
  None = 0,
  Int = 1,
  Bool = 2,
  Null = 3,
  Uint = 4,
  Int64 = 5,
  Uint64 = 6,
  Double = 7,
  String = 8
};

// The value of one scalar event, read by the typed accessors.
struct JsonValue
{
  ValueKind kind = ValueKind::None;
  union
  {
    int32_t i;
    bool b;
    uint32_t u;
    int64_t i64;
    uint64_t u64;
    double d;
  } number{};
  std::u16string text;

  bool getBool() const;
  // Int and Uint as double, Double.
  double getDouble() const;
  // Int, Uint up to 2147483647, or nullValue for null.
  int32_t getInt(int32_t nullValue) const;
  // Uint, a non-negative Int, or "#" and a hexadecimal number.
  uint32_t getUInt() const;
  // A text member: String only.
  std::wstring getText() const;
  void clear()
  {
    kind = ValueKind::None;
    text.clear();
  }
};

struct LayerRecord
{
  int32_t id = -1;
  std::wstring name;
  bool visible = true;
  bool lock = false;
  bool snap = true;
  int32_t mode = 3;
};

struct LinetypeRecord
{
  int32_t id = -1;
  std::wstring name;
};

struct LineRecord
{
  uint32_t layer = 0;
  LineStyle style;
  OdGePoint3d p1;
  OdGePoint3d p2;
};

struct ArcRecord
{
  uint32_t layer = 0;
  ArcData data;
  LineStyle style;
};

struct PointRecord
{
  uint32_t layer = 0;
  LineStyle style;
  OdGePoint3d point;
  uint32_t type = 0;
};

struct SurfacePolygonRecord
{
  uint32_t layer = 0;
  LineStyle style;
  IDB::Loops loops;
};

struct RasterRecord
{
  uint32_t layer = 0;
  OdGePoint3d origin;
  OdGeVector3d i;
  OdGeVector3d j;
  std::wstring path;
  IDB::Loops clipLoops;
  OdGePoint2dArray clipPoints;  // filled after the parse, in the image plane
  bool clipInverted = false;
};

// The member names the grammar knows, recognised once per key event;
// Empty for array elements and the root, Other for any name it does not know.
enum class QlnKey : uint8_t
{
  Empty,
  Other,
  Layers,
  Linetypes,
  Entities,
  id,
  name,
  visible,
  lock,
  snap,
  mode,
  line,
  spol,
  arc,
  point,
  raster,
  layer,
  lcolor,
  ltype,
  lwidth,
  type,
  p1,
  p2,
  p,
  r,
  angle,
  i,
  j,
  x,
  y,
  z,
  data,
  loop,
  path,
  isTop,
  dirAO,
  origin,
  clip,
  cropInternal,
  cpol
};
namespace kvnQlnKeys
{
// Character by character: the key was just copied out one character at a
// time, and a wider load over those narrow stores would wait for them.
inline QlnKey is(const char16_t* text, const char16_t* name, size_t length, QlnKey key)
{
  for (size_t k = 0; k < length; ++k)
    if (text[k] != name[k])
      return QlnKey::Other;
  return key;
}
} // namespace kvnQlnKeys

// By the length and the first character, then the whole name compared.
inline QlnKey qlnKeyOf(const char16_t* t, size_t length)
{
  using kvnQlnKeys::is;
  const QlnKey other = QlnKey::Other;
  switch (length)
  {
  case 0: return QlnKey::Empty;
  case 1:
    switch (t[0])
    {
    case u'x': return QlnKey::x;
    case u'y': return QlnKey::y;
    case u'z': return QlnKey::z;
    case u'p': return QlnKey::p;
    case u'r': return QlnKey::r;
    case u'i': return QlnKey::i;
    case u'j': return QlnKey::j;
    default: return other;
    }
  case 2:
    if (t[0] == u'p')
      return t[1] == u'1' ? QlnKey::p1 : t[1] == u'2' ? QlnKey::p2 : other;
    return t[0] == u'i' && t[1] == u'd' ? QlnKey::id : other;
  case 3: return is(t, u"arc", 3, QlnKey::arc);
  case 4:
    switch (t[0])
    {
    case u'n': return is(t, u"name", 4, QlnKey::name);
    case u'l': return t[1] == u'o' ? (t[2] == u'c' ? is(t, u"lock", 4, QlnKey::lock) : is(t, u"loop", 4, QlnKey::loop))
                                   : is(t, u"line", 4, QlnKey::line);
    case u's': return t[1] == u'n' ? is(t, u"snap", 4, QlnKey::snap) : is(t, u"spol", 4, QlnKey::spol);
    case u'm': return is(t, u"mode", 4, QlnKey::mode);
    case u't': return is(t, u"type", 4, QlnKey::type);
    case u'd': return is(t, u"data", 4, QlnKey::data);
    case u'p': return is(t, u"path", 4, QlnKey::path);
    case u'c': return t[1] == u'l' ? is(t, u"clip", 4, QlnKey::clip) : is(t, u"cpol", 4, QlnKey::cpol);
    default: return other;
    }
  case 5:
    switch (t[0])
    {
    case u'p': return is(t, u"point", 5, QlnKey::point);
    case u'l': return t[1] == u'a' ? is(t, u"layer", 5, QlnKey::layer) : is(t, u"ltype", 5, QlnKey::ltype);
    case u'a': return is(t, u"angle", 5, QlnKey::angle);
    case u'i': return is(t, u"isTop", 5, QlnKey::isTop);
    case u'd': return is(t, u"dirAO", 5, QlnKey::dirAO);
    default: return other;
    }
  case 6:
    switch (t[0])
    {
    case u'L': return is(t, u"Layers", 6, QlnKey::Layers);
    case u'r': return is(t, u"raster", 6, QlnKey::raster);
    case u'l': return t[1] == u'c' ? is(t, u"lcolor", 6, QlnKey::lcolor) : is(t, u"lwidth", 6, QlnKey::lwidth);
    case u'o': return is(t, u"origin", 6, QlnKey::origin);
    default: return other;
    }
  case 7: return is(t, u"visible", 7, QlnKey::visible);
  case 8: return is(t, u"Entities", 8, QlnKey::Entities);
  case 9: return is(t, u"Linetypes", 9, QlnKey::Linetypes);
  case 12: return is(t, u"cropInternal", 12, QlnKey::cropInternal);
  default: return other;
  }
}
inline QlnKey qlnKeyOf(const std::u16string& text) { return qlnKeyOf(text.data(), text.size()); }

// "layer" into layer; false for any other key.
bool readLayerParam(QlnKey key, const JsonValue& value, uint32_t& layer);
bool readLayerParam(const std::u16string& key, const JsonValue& value, uint32_t& layer);
// "lcolor", "ltype", "lwidth" into style; false for any other key.
bool readLineStyleParams(QlnKey key, const JsonValue& value, LineStyle& style);
bool readLineStyleParams(const std::u16string& key, const JsonValue& value, LineStyle& style);

class CQlnImporterFromJson
{
public:
  enum CommandKind
  {
    StartObject = 0,
    EndObject = 1,
    StartArray = 2,
    EndArray = 3
  };

  class IState
  {
  public:
    virtual ~IState() = default;
    virtual void onParameter(QlnKey key, const JsonValue& value) = 0;
    // False: the state is done and is popped.
    virtual bool onCommand(QlnKey key, CommandKind kind) = 0;
  };
  class CState;
  class CRootState;
  class CLayersState;
  class CLinetypesState;
  class CEntitiesState;
  class CLineState;
  class CArcState;
  class CPointState;
  class CSurfaceState;
  class CRasterState;
  class CArcDataState;
  class CPolygonState;
  class CClipPolygonState;
  template <class T>
  class C3CoordState;

  CQlnImporterFromJson();
  ~CQlnImporterFromJson();
  CQlnImporterFromJson(const CQlnImporterFromJson&) = delete;
  CQlnImporterFromJson& operator=(const CQlnImporterFromJson&) = delete;

  // The two dispatches of the event handler.
  void parameter(QlnKey key, const JsonValue& value);
  void command(QlnKey key, CommandKind kind);
  void parameter(const std::u16string& key, const JsonValue& value) { parameter(qlnKeyOf(key), value); }
  void command(const std::u16string& key, CommandKind kind) { command(qlnKeyOf(key), kind); }

  // The root object was opened and closed again.
  bool isComplete() const { return m_started && m_states.empty(); }
  size_t depth() const { return m_states.size(); }
  // The entities left out for a failure inside them, and the first one's text.
  size_t leftOut() const { return m_leftOut; }
  const std::string& firstLeftOut() const { return m_firstLeftOut; }
  // Entities were left out and nothing else read: no record at all.
  bool onlyLeftOut() const
  {
    return m_leftOut && layers.empty() && linetypes.empty() && lines.empty() && arcs.empty() && points.empty() &&
           polygons.empty() && rasters.empty();
  }

  std::vector<LayerRecord> layers;
  std::vector<LinetypeRecord> linetypes;
  std::vector<LineRecord> lines;
  std::vector<ArcRecord> arcs;
  std::vector<PointRecord> points;
  std::vector<SurfacePolygonRecord> polygons;
  std::vector<RasterRecord> rasters;

private:
  // No state class stands twice on the stack, so each has one place of its
  // own to be made in: a document of a million entities pushes several
  // million states without asking the heap.
  static constexpr int kStateKinds = 16;
  static constexpr size_t kStateSize = 64;
  struct StatePlace
  {
    alignas(std::max_align_t) unsigned char bytes[kStateSize];
    bool used = false;
  };
  struct StackEntry
  {
    IState* state;
    StatePlace* place;  // null for a state made on the heap
  };

  template <class S, class... A>
  bool push(A&&... args);
  void pop();
  // The first event: the root object's start, or "event stack is empty".
  void start(CommandKind kind);
  [[noreturn]] static void failEmpty();
  [[noreturn]] static void failPopEmpty();
  // An entity object starts at the present depth; list is the record list
  // it was appended to (-1: none).
  void beginEntity(int list);
  // A failure inside an entity: its record and states go, the rest of its
  // object is passed over, the reading goes on.
  void leaveOut(const char* text);

  enum EntityList { kNoList = -1, kLines, kPolygons, kArcs, kPoints, kRasters };

  std::vector<StackEntry> m_states;
  StatePlace m_places[kStateKinds];
  bool m_started = false;
  size_t m_jsonDepth = 0;     // objects and arrays open
  size_t m_entityLevel = 0;   // the stack size below the entity's state, 0 outside an entity
  size_t m_entityDepth = 0;   // the depth of the entity's object
  int m_entityList = kNoList;
  size_t m_skip = 0;          // ends still to pass over of a left-out entity
  size_t m_leftOut = 0;
  std::string m_firstLeftOut;
  // The segments of the loop being read, moved into it whole at its end.
  IDB::Loop m_loop;
  kvnQlnEdgeArena m_edges;
};

// The handler given to the JSON reader: keys and values of the events
// collected and dispatched to the reader; its nesting is bounded. Texts are
// copied up to their first U+0000; a key is kept as the name the grammar
// knows it by. Defined here, so that the JSON reader's run makes no call for
// an event but the state's own.
class JsonEventHandler
{
public:
  // Objects and arrays inside each other deeper than this end the document.
  static constexpr int kNestingLimit = 1000;

  explicit JsonEventHandler(CQlnImporterFromJson* reader) : m_reader(reader) {}

  bool Null() { return scalar(ValueKind::Null); }
  bool Bool(bool b) { return m_value.number.b = b, scalar(ValueKind::Bool); }
  bool Int(int i) { return m_value.number.i = i, scalar(ValueKind::Int); }
  bool Uint(unsigned u) { return m_value.number.u = u, scalar(ValueKind::Uint); }
  bool Int64(int64_t i) { return m_value.number.i64 = i, scalar(ValueKind::Int64); }
  bool Uint64(uint64_t u) { return m_value.number.u64 = u, scalar(ValueKind::Uint64); }
  bool Double(double d) { return m_value.number.d = d, scalar(ValueKind::Double); }
  // Not asked for: the reader runs without the raw-number flag.
  bool RawNumber(const char16_t*, unsigned, bool) { return false; }
  bool String(const char16_t* text, unsigned length, bool copy);
  bool Key(const char16_t* text, unsigned length, bool)
  {
    m_key = keyOf(text, length);
    return true;
  }
  bool StartObject() { return open(CQlnImporterFromJson::StartObject); }
  bool EndObject(unsigned) { return close(CQlnImporterFromJson::EndObject); }
  bool StartArray() { return open(CQlnImporterFromJson::StartArray); }
  bool EndArray(unsigned) { return close(CQlnImporterFromJson::EndArray); }

  QlnKey key() const { return m_key; }
  const JsonValue& value() const { return m_value; }

  // The name a key event is known by.
  static QlnKey keyOf(const char16_t* text, unsigned length)
  {
    const QlnKey key = qlnKeyOf(text, length);
    return key == QlnKey::Other ? cutKey(text, length) : key;
  }
  // The length of a text up to its first U+0000.
  static size_t textLength(const char16_t* text, unsigned length);

private:
  // A key not known whole: the known name before a U+0000 in it, if any.
  static QlnKey cutKey(const char16_t* text, unsigned length);
  [[noreturn]] static void tooDeep();

  bool scalar(ValueKind kind)
  {
    m_value.kind = kind;
    m_reader->parameter(m_key, m_value);
    clear();
    return true;
  }
  bool open(CQlnImporterFromJson::CommandKind kind)
  {
    if (++m_depth > kNestingLimit)
      tooDeep();
    return command(kind);
  }
  bool close(CQlnImporterFromJson::CommandKind kind)
  {
    --m_depth;
    return command(kind);
  }
  bool command(CQlnImporterFromJson::CommandKind kind)
  {
    m_reader->command(m_key, kind);
    clear();
    return true;
  }
  void clear()
  {
    m_key = QlnKey::Empty;
    m_value.clear();
  }

  CQlnImporterFromJson* m_reader;
  QlnKey m_key = QlnKey::Empty;
  JsonValue m_value;
  int m_depth = 0;
};

inline void CQlnImporterFromJson::parameter(QlnKey key, const JsonValue& value)
{
  if (m_skip)
    return;
  if (m_states.empty())
    failEmpty();
  try
  {
    m_states.back().state->onParameter(key, value);
  }
  catch (const std::runtime_error& error)
  {
    if (!m_entityLevel)
      throw;
    leaveOut(error.what());
  }
}

inline void CQlnImporterFromJson::pop()
{
  if (m_states.empty())
    failPopEmpty();
  const StackEntry top = m_states.back();
  m_states.pop_back();
  if (top.place)
  {
    top.state->~IState();
    top.place->used = false;
  }
  else
    delete top.state;
}

inline void CQlnImporterFromJson::command(QlnKey key, CommandKind kind)
{
  const bool opens = kind == StartObject || kind == StartArray;
  if (opens)
    ++m_jsonDepth;
  else if (m_jsonDepth)
    --m_jsonDepth;
  if (m_skip)
  {
    m_skip += opens ? 1 : size_t(-1);
    return;
  }
  if (m_states.empty())
    return start(kind);
  try
  {
    if (!m_states.back().state->onCommand(key, kind))
      pop();
  }
  catch (const std::runtime_error& error)
  {
    if (!m_entityLevel)
      throw;
    return leaveOut(error.what());
  }
  if (m_entityLevel && m_jsonDepth < m_entityDepth)
    m_entityLevel = 0;
}

// A JSON syntax error: the format's text, and where and why.
class kvnQlnSyntaxError : public std::runtime_error
{
public:
  kvnQlnSyntaxError(const std::string& reason, size_t offset);
  const std::string& reason() const { return m_reason; }
  size_t offset() const { return m_offset; }

private:
  std::string m_reason;
  size_t m_offset;
};

// Where the JSON reader runs: on the calling thread with the grammar, or on
// a thread of its own a few thousand events ahead of the grammar on the
// calling thread; Automatic takes two threads for a long text (where a
// thread can be started). Both give the same records and the same failures.
enum class QlnParseThreads
{
  Automatic,
  One,
  Two
};

// Runs the JSON reader (UTF-16 in and out, the C heap allocator, a parse
// stack of 256 bytes to begin with, iterative) over the text up to its first
// U+0000 into the reader. Throws std::runtime_error with the reader's text,
// a kvnQlnSyntaxError ("jsonString did not parse in to kvn.") for a syntax
// error.
void readLegacyDocument(const char16_t* text, CQlnImporterFromJson& reader,
                        QlnParseThreads threads = QlnParseThreads::Automatic);

// A processor free for each of that many threads of the import beside the
// calling one: that many fewer threads ready to run than processors (the
// caller is one of them), or no way to tell.
bool qlnProcessorsFree(unsigned wanted);

// The texts of the format's failures.
namespace kvnQlnTexts
{
extern const char* const kNotParsed;
extern const char* const kTooDeep;
} // namespace kvnQlnTexts

#endif
