#ifndef OD_DAI_VALUES_H
#define OD_DAI_VALUES_H

// The values IFC attributes hold, as the model keeps them (detail::Value) and as
// callers get them through OdRxValue: selects, enumerations, aggregates,
// logicals, binaries and numbers.
#include "OdDAIObjectId.h"
#include "OdDAISchema.h"
#include "OdError.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace OdDAI
{
namespace detail
{
struct Heap;
class ValueSpan;
class ListArena;

// One value of a STEP instance: 16 bytes, the texts and lists shared on copy.
class Value
{
public:
  enum Kind : std::uint8_t { kUnset, kDerived, kInteger, kReal, kString, kEnum, kLogical, kRef, kBinary, kList, kTyped };

  Value() { m_u.i = 0; }
  Value(const Value& o);
  Value(Value&& o) noexcept : m_kind(o.m_kind), m_u(o.m_u) { o.m_kind = kUnset; }
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value()
  {
    if (hasHeap(m_kind))
      drop();
  }
  static bool hasHeap(Kind k)
  {
    return (1u << k) & ((1u << kString) | (1u << kEnum) | (1u << kBinary) | (1u << kList) | (1u << kTyped));
  }

  static Value derived();
  static Value integer(std::int64_t v);
  static Value real(double v);
  static Value logical(int v); // 0 false, 1 true, 2 unknown
  static Value ref(Record* r);
  static Value string(const OdString& text);
  static Value enumeration(const std::string& item); // upper case, no dots
  static Value binary(const std::string& digits);
  static Value list(std::vector<Value>&& items);
  // The list of count values from first on, moved out of their places (in the
  // arena's blocks when one is given).
  static Value list(Value* first, std::size_t count, ListArena* arena = nullptr);
  static Value typed(const std::string& upperTypeName, Value&& inner);

  Kind kind() const { return m_kind; }
  bool isSet() const { return m_kind != kUnset && m_kind != kDerived; }
  std::int64_t asInteger() const { return m_u.i; }
  double asReal() const { return m_u.d; }
  int asLogical() const { return int(m_u.i); }
  Record* asRef() const { return m_u.ref; }
  const OdString& asString() const;
  const std::string& asName() const; // enumeration item, binary digits, typed name
  ValueSpan items() const; // list items; the typed value's one item

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

private:
  void drop();
  Kind m_kind = kUnset;
  union
  {
    std::int64_t i;
    double d;
    Record* ref;
    Heap* heap;
  } m_u;
};

// The items of a list or the one item of a typed value, in place.
class ValueSpan
{
public:
  ValueSpan() = default;
  ValueSpan(const Value* first, std::size_t count) : m_first(first), m_count(count) {}
  const Value* begin() const { return m_first; }
  const Value* end() const { return m_first + m_count; }
  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  const Value& front() const { return m_first[0]; }
  const Value& back() const { return m_first[m_count - 1]; }
  const Value& operator[](std::size_t i) const { return m_first[i]; }
  bool operator==(const ValueSpan& o) const;

private:
  const Value* m_first = nullptr;
  std::size_t m_count = 0;
};

// The values of one instance, in place in its model's arena.
class ValueRow
{
public:
  ValueRow() = default;
  ValueRow(Value* first, std::uint32_t count) : m_first(first), m_count(count) {}
  Value* begin() { return m_first; }
  Value* end() { return m_first + m_count; }
  const Value* begin() const { return m_first; }
  const Value* end() const { return m_first + m_count; }
  std::size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  Value& operator[](std::size_t i) { return m_first[i]; }
  const Value& operator[](std::size_t i) const { return m_first[i]; }

private:
  Value* m_first = nullptr;
  std::uint32_t m_count = 0;
};

// The shared part of a value. A string keeps its text, an enumeration and a
// binary their name; a typed value its name and its one item; a list its
// items right behind the count, in the same allocation.
struct Heap
{
  std::atomic<int> refs{1};
};
struct TextHeap : Heap
{
  OdString text;
};
struct NameHeap : Heap
{
  std::string name;
  Value inner;
};
struct ListBlock;
struct ListHeap : Heap
{
  std::uint32_t count = 0;
  ListBlock* block = nullptr; // the arena block it lives in, null on the heap
  Value* items() { return reinterpret_cast<Value*>(this + 1); }
  static ListHeap* make(std::size_t count, ListArena* arena);
  static void destroy(ListHeap* h);
};

// Where a model's parsed lists live: blocks handed out in order, each freed
// when the arena and the last list in it are gone (a list may outlive its model).
class ListArena
{
public:
  ListArena() = default;
  ListArena(const ListArena&) = delete;
  ListArena& operator=(const ListArena&) = delete;
  ~ListArena();
  void* allocate(std::size_t bytes, ListBlock*& block);
  // Lets go of its blocks as the arena's destruction does (each goes with the
  // last list in it); the next list starts a block of its own.
  void letGo();

private:
  ListBlock* m_block = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::size_t m_blockSize = 16 << 10;
  void* m_ahead = nullptr; // the next large block, its pages faulted in meanwhile
};

// Has the pages of [p, p + bytes) faulted in on a helper thread, so that the first touch of
// fresh memory is paid there; their contents are not touched. Does nothing where the system
// cannot, or when the helper is far behind.
void prefault(void* p, std::size_t bytes);
// Memory of that size for the chunk that fills after the one being filled, malloc'd and
// given to prefault; null below 256 KiB (the caller allocates it when it is needed).
void* allocateAhead(std::size_t bytes);
} // namespace detail

// The truth values of LOGICAL.
struct Logical
{
  enum Value { kFalse = 0, kTrue = 1, kUnknown = 2 };
  Value value = kUnknown;
  Logical() = default;
  Logical(Value v) : value(v) {}
  bool operator==(const Logical& o) const { return value == o.value; }
  bool operator!=(const Logical& o) const { return value != o.value; }
};

// A BINARY: its ISO 10303-21 digits (the count of unused bits, then hex).
struct Binary
{
  std::string digits;
  bool operator==(const Binary& o) const { return digits == o.digits; }
};

// A NUMBER.
struct Number
{
  double value = 0;
  bool operator==(const Number& o) const { return value == o.value; }
};

// An item of an enumeration type.
class Enum
{
public:
  Enum() = default;
  Enum(const EnumerationType* type, int ordinal) : m_type(type), m_ordinal(ordinal) {}
  const EnumerationType* type() const { return m_type; }
  bool exists() const { return m_type && m_ordinal >= 0; }
  // The item's place in the schema's order, -1 when unset.
  int getIntValue() const { return exists() ? m_ordinal : -1; }
  // The item as the schema writes it ("METRE"), empty when unset.
  const char* getTextValue() const { return exists() ? m_type->items()[size_t(m_ordinal)].c_str() : ""; }
  // Sets the item by its text (any case); false, and no change, for an item the type lacks.
  bool setTextValue(const char* item);
  bool operator==(const Enum& o) const { return m_type == o.m_type && m_ordinal == o.m_ordinal; }

private:
  const EnumerationType* m_type = nullptr;
  int m_ordinal = -1;
};

// A value of a select type: which underlying type it holds and the value.
class Select
{
public:
  Select() = default;
  Select(const SelectType* select, const NamedType* underlying, const detail::Value& value, Model* model)
    : m_select(select), m_type(underlying), m_value(value), m_model(model)
  {
  }
  // A select to put: the value of a named defined type (or of an entity id).
  static Select make(const SelectType* select, const char* typeName, const OdRxValue& value);

  const SelectType* selectType() const { return m_select; }
  // The kind of what it holds: the defined type's base kind, tkObjectId for an
  // instance, tkNull when unset.
  OdTCKind kind() const;
  // The defined type named in the file ("IFCLENGTHMEASURE"), empty for an instance.
  const char* underlyingTypeName() const { return m_type && m_type->namedKind() != NamedType::kEntity ? m_type->upperName().c_str() : ""; }
  const NamedType* underlyingType() const { return m_type; }

  bool getInt32(int& out) const;
  bool getDouble(double& out) const;
  bool getBoolean(bool& out) const;
  bool getLogical(Logical& out) const;
  bool getString(OdString& out) const;
  bool getString(OdAnsiString& out) const;
  bool getHandle(OdDAIObjectId& out) const;
  bool getEnum(Enum& out) const;
  bool getBinary(Binary& out) const;
  bool getAggregate(class Aggregate& out) const;
  // The held value as its plain OdRxValue (empty when unset).
  OdRxValue value() const;

  const detail::Value& raw() const { return m_value; }
  bool operator==(const Select& o) const { return m_select == o.m_select && m_type == o.m_type && m_value == o.m_value; }

private:
  const SelectType* m_select = nullptr;
  const NamedType* m_type = nullptr;
  detail::Value m_value;
  Model* m_model = nullptr;
};

// An aggregate (LIST, SET, ARRAY, BAG) read from an attribute: members in order.
class Aggregate
{
public:
  Aggregate() = default;
  Aggregate(const TypeSpec* spec, const detail::Value& list, Model* model) : m_spec(spec), m_list(list), m_model(model) {}
  const TypeSpec* spec() const { return m_spec; }
  bool isNil() const { return m_list.kind() != detail::Value::kList; }
  int getMemberCount() const { return isNil() ? 0 : int(m_list.items().size()); }
  // Member i converted by the member type; empty outside the aggregate.
  OdRxValue getValue(int index) const;
  // The members as ids, reals, integers or texts. A member type other than the one
  // asked raises DaiException 380.
  OdDAIObjectIds getIds() const;
  OdDoubleArray getDoubles() const;
  OdIntArray getIntegers() const;
  OdStringArray getStrings() const;
  std::vector<Select> getSelects() const;
  std::vector<Aggregate> getAggregates() const;

  const detail::Value& raw() const { return m_list; }
  bool operator==(const Aggregate& o) const { return m_spec == o.m_spec && m_list == o.m_list; }

private:
  const TypeSpec* m_spec = nullptr;
  detail::Value m_list;
  Model* m_model = nullptr;
};

// The error the data access layer raises, with its code and text.
class DaiException : public OdError
{
public:
  DaiException(int code, const char* text, const char* function = "");
  int code() const { return m_code; }
  const char* text() const { return m_text.c_str(); }
  const char* function() const { return m_function.c_str(); }

private:
  int m_code;
  std::string m_text, m_function;
};

// "Aggregate instance does not exist."
[[noreturn]] void throwAggregateDoesNotExist(const char* function);
} // namespace OdDAI

template <> struct OdRxValueBoxTraits<OdDAI::Logical>
{
  static const int kind = tkLogical;
  static bool toString(const OdDAI::Logical& v, OdString& out);
};
template <> struct OdRxValueBoxTraits<OdDAI::Binary>
{
  static const int kind = tkBinary;
  static bool toString(const OdDAI::Binary& v, OdString& out);
};
template <> struct OdRxValueBoxTraits<OdDAI::Number>
{
  static const int kind = tkNumber;
  static bool toString(const OdDAI::Number& v, OdString& out);
};
template <> struct OdRxValueBoxTraits<OdDAI::Enum>
{
  static const int kind = tkEnumeration;
  static bool toString(const OdDAI::Enum& v, OdString& out);
};
template <> struct OdRxValueBoxTraits<OdDAI::Select>
{
  static const int kind = tkSelect;
  static bool toString(const OdDAI::Select& v, OdString& out);
};
template <> struct OdRxValueBoxTraits<OdDAI::Aggregate>
{
  static const int kind = tkSequence;
  static bool toString(const OdDAI::Aggregate& v, OdString& out);
};

// A list of values to put into an aggregate (lists of lists, selects).
template <> struct OdRxValueBoxTraits<std::vector<OdRxValue>>
{
  static const int kind = tkSequence;
  static bool toString(const std::vector<OdRxValue>& v, OdString& out);
};

// Reads of aggregates as typed lists: a member type other than the one asked
// raises OdDAI::DaiException 380.
bool operator>>(const OdRxValue& value, OdDAIObjectIds& out);
bool operator>>(const OdRxValue& value, OdDoubleArray& out);
bool operator>>(const OdRxValue& value, OdIntArray& out);
// Texts also from enumerations, selects of texts, numbers and ids ("#n").
bool operator>>(const OdRxValue& value, OdAnsiString& out);

#endif
