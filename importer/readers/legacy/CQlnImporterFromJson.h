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
// Anything else ends the document with a fixed text (std::runtime_error);
// the lists then are not to be used.
#include "IDB.h"

#include "OdGePoint2dArray.h"

#include <cstddef>
#include <cstdint>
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
  void clear();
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

// "layer" into layer; false for any other key.
bool readLayerParam(const std::u16string& key, const JsonValue& value, uint32_t& layer);
// "lcolor", "ltype", "lwidth" into style; false for any other key.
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
    virtual void onParameter(const std::u16string& key, const JsonValue& value) = 0;
    // False: the state is done and is popped.
    virtual bool onCommand(const std::u16string& key, CommandKind kind) = 0;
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
  void parameter(const std::u16string& key, const JsonValue& value);
  void command(const std::u16string& key, CommandKind kind);

  // The root object was opened and closed again.
  bool isComplete() const { return m_started && m_states.empty(); }
  size_t depth() const { return m_states.size(); }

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

  std::vector<StackEntry> m_states;
  StatePlace m_places[kStateKinds];
  bool m_started = false;
};

// The handler given to the JSON reader: keys and values of the events
// collected and dispatched to the reader; its nesting is bounded. Texts are
// copied up to their first U+0000.
class JsonEventHandler
{
public:
  // Objects and arrays inside each other deeper than this end the document.
  static constexpr int kNestingLimit = 1000;

  explicit JsonEventHandler(CQlnImporterFromJson* reader) : m_reader(reader) {}

  bool Null();
  bool Bool(bool b);
  bool Int(int i);
  bool Uint(unsigned u);
  bool Int64(int64_t i);
  bool Uint64(uint64_t u);
  bool Double(double d);
  bool RawNumber(const char16_t* text, unsigned length, bool copy);
  bool String(const char16_t* text, unsigned length, bool copy);
  bool Key(const char16_t* text, unsigned length, bool copy);
  bool StartObject();
  bool EndObject(unsigned memberCount);
  bool StartArray();
  bool EndArray(unsigned elementCount);

  const std::u16string& key() const { return m_key; }
  const JsonValue& value() const { return m_value; }

private:
  bool scalar(ValueKind kind);
  bool open(CQlnImporterFromJson::CommandKind kind);
  bool close(CQlnImporterFromJson::CommandKind kind);
  void parameter();
  void command(CQlnImporterFromJson::CommandKind kind);
  void clear();

  CQlnImporterFromJson* m_reader;
  std::u16string m_key;
  JsonValue m_value;
  int m_depth = 0;
};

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

// Runs the JSON reader (UTF-16 in and out, the C heap allocator, a parse
// stack of 256 bytes to begin with, iterative) over the text up to its first
// U+0000 into the reader. Throws std::runtime_error with the reader's text,
// a kvnQlnSyntaxError ("jsonString did not parse in to kvn.") for a syntax
// error.
void readLegacyDocument(const char16_t* text, CQlnImporterFromJson& reader);

// The texts of the format's failures.
namespace kvnQlnTexts
{
extern const char* const kNotParsed;
extern const char* const kTooDeep;
} // namespace kvnQlnTexts

#endif
