/*
 * Stores attribute values in a small tagged form and converts them to and from the boxed values
 * that callers use. Text, names and lists live in reference-counted heap objects shared between
 * copies; a list may be cut from an arena block, which lasts until the arena and the lists in it
 * have let go. toRx reads a stored value by its declared TypeSpec and gives an empty box where the
 * two do not match, while fromRx checks input against the same spec and refuses what does not fit.
 * Select and Aggregate hold a stored value with its type and model and convert on request. The
 * text and extraction operators at the end build on their getters.
 */
#include "OdDAIModelData.h"

#include <QString>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace OdDAI
{
namespace detail
{
// A copy shares the heap object and adds one count, so copying a long list costs no more than
// copying a number.
Value::Value(const Value& o) : m_kind(o.m_kind), m_u(o.m_u)
{
  if (hasHeap(m_kind))
    ++m_u.heap->refs;
}

Value& Value::operator=(const Value& o)
{
  if (this != &o)
  {
    // The copy takes its count before the old content is dropped. Assigning a list one of its own
    // members would otherwise free the member before it is read.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}

Value& Value::operator=(Value&& o) noexcept
{
  if (this != &o)
  {
    drop();
    m_kind = o.m_kind;
    m_u = o.m_u;
    // Ownership passes over without touching the count; the source must forget its pointer or the
    // object would be released twice.
    o.m_kind = kUnset;
  }
  return *this;
}

void Value::drop()
{
  // The tag decides which class is deleted, so it must match what the factory allocated: TextHeap
  // for strings, ListHeap for lists, NameHeap for enumerations, binaries and typed values.
  // Resetting the tag afterwards makes a second drop harmless.
  if (hasHeap(m_kind) && --m_u.heap->refs == 0)
  {
    if (m_kind == kString)
      delete static_cast<TextHeap*>(m_u.heap);
    else if (m_kind == kList)
      ListHeap::destroy(static_cast<ListHeap*>(m_u.heap));
    else
      delete static_cast<NameHeap*>(m_u.heap);
  }
  m_kind = kUnset;
}

// Header at the very start of an arena block; freeing its address gives back the whole block with
// the list storage behind it.
struct ListBlock
{
  std::atomic<long> refs{1}; // the arena's while it fills the block, and one per list
};

namespace
{
void release(ListBlock* b)
{
  // Whoever takes the count from 1 to 0 frees the block. Acquire-release ordering makes the work
  // other threads did on it before letting go visible to that one.
  if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
  {
    b->~ListBlock();
    std::free(b);
  }
}
} // namespace

ListArena::~ListArena() { letGo(); }

// Gives up the arena's own count, so a block with living lists stays until the last of them goes.
// The block kept ahead has no lists yet and is freed directly. With both pointers null there is no
// room left, and a later allocate starts a new block.
void ListArena::letGo()
{
  if (m_block)
    release(m_block);
  m_block = nullptr;
  m_next = m_end = nullptr;
  std::free(m_ahead);
  m_ahead = nullptr;
}

// Has a background thread ask the kernel to map the pages early, so the thread that fills the
// buffer meets fewer page faults. It is a speed-up alone: when it does nothing, the pages are
// mapped on first write as usual.
void prefault(void* p, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
  struct Helper
  {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
    bool started = false, works = true;
    void run()
    {
      for (;;)
      {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [this] { return !ranges.empty(); });
        const auto r = ranges.front();
        ranges.pop_front();
        // Unlocked during the system call, so callers can queue ranges meanwhile.
        hold.unlock();
        // Fills the page tables only; a range freed meanwhile is refused or faulted harmlessly.
        if (madvise(reinterpret_cast<void*>(r.first), r.second - r.first, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        {
          // EINVAL is taken to mean that the kernel does not know this advice, and no more ranges
          // are queued after it. Other errors concern just the one range.
          hold.lock();
          works = false;
        }
      }
    }
  };
  static Helper* const helper = new Helper; // its thread outlives the statics
  const std::uintptr_t page = 4096;
  // Rounds the start up and the end down, so whole pages inside the buffer are touched and no
  // neighbour's. For p = 0x1100 and 0x3000 bytes the range is 0x2000 to 0x4000, two pages.
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
  if (last <= first)
    return;
  std::lock_guard<std::mutex> hold(helper->lock);
  // With eight ranges waiting the helper is behind, and a further range is dropped instead of
  // letting the queue grow.
  if (!helper->works || helper->ranges.size() >= 8)
    return;
  if (!helper->started)
  {
    try
    {
      // Started on first need. If no thread can be had the helper is switched off, and allocation
      // goes on without it.
      std::thread([] { helper->run(); }).detach();
    }
    catch (const std::system_error&)
    {
      helper->works = false;
      return;
    }
    helper->started = true;
  }
  helper->ranges.emplace_back(first, last);
  helper->wake.notify_one();
#else
  (void)p;
  (void)bytes;
#endif
}

void* allocateAhead(std::size_t bytes)
{
  // Small blocks are not prepared; null makes ListArena::allocate call malloc when it needs the
  // block. A failed malloc here is treated the same way and is reported there if it fails again.
  if (bytes < (std::size_t(256) << 10))
    return nullptr;
  void* p = std::malloc(bytes);
  if (p)
    prefault(p, bytes);
  return p;
}

// Cuts room for one list from the current block and adds a count for it, which the list gives back
// through ListHeap::destroy. Null means that the caller must use the heap, and block is then left
// untouched.
void* ListArena::allocate(std::size_t bytes, ListBlock*& block)
{
  // Rounding to 16 keeps the next list aligned: 40 bytes take 48.
  bytes = (bytes + 15) & ~std::size_t(15);
  if (std::size_t(m_end - m_next) < bytes)
  {
    // Blocks double from 16 KiB to 1 MiB; a list longer than a block goes to the heap.
    const std::size_t kHeader = (sizeof(ListBlock) + 15) & ~std::size_t(15);
    // m_blockSize is the size of the next block here, header included. An oversized list leaves
    // the current block in use for the lists after it.
    if (bytes + kHeader > m_blockSize)
      return nullptr;
    // A block kept ahead was allocated with the present m_blockSize, so both sources give the same
    // size. Change the size and m_ahead together.
    void* raw = m_ahead ? m_ahead : std::malloc(m_blockSize);
    m_ahead = nullptr;
    if (!raw)
      throw std::bad_alloc();
    // Done once the new block is certain, so bad_alloc leaves the arena as it was. Lists already
    // in the old block keep it alive.
    if (m_block)
      release(m_block);
    m_block = new (raw) ListBlock;
    m_next = static_cast<char*>(raw) + kHeader;
    m_end = static_cast<char*>(raw) + m_blockSize;
    m_blockSize = std::min<std::size_t>(m_blockSize * 2, 1u << 20);
    m_ahead = allocateAhead(m_blockSize);
  }
  // Relaxed is enough to add a count, because the arena's own count keeps the block from going
  // away meanwhile.
  m_block->refs.fetch_add(1, std::memory_order_relaxed);
  block = m_block;
  void* p = m_next;
  m_next += bytes;
  return p;
}

// Header and items share one allocation. The items are raw memory: the caller must construct
// exactly count values before the list is used or destroyed.
ListHeap* ListHeap::make(std::size_t count, ListArena* arena)
{
  const std::size_t bytes = sizeof(ListHeap) + count * sizeof(Value);
  ListBlock* block = nullptr;
  void* room = arena ? arena->allocate(bytes, block) : nullptr;
  if (!room)
    room = ::operator new(bytes);
  ListHeap* h = new (room) ListHeap;
  h->count = std::uint32_t(count);
  // Tells destroy where the memory came from: a block to release, or null for operator delete.
  h->block = block;
  return h;
}

void ListHeap::destroy(ListHeap* h)
{
  Value* items = h->items();
  for (std::uint32_t i = 0; i < h->count; ++i)
    items[i].~Value();
  // Read before the destructor runs, since the header is gone afterwards. The items were destroyed
  // first, which lets nested lists drop their own counts.
  ListBlock* block = h->block;
  h->~ListHeap();
  if (block)
    release(block);
  else
    ::operator delete(h);
}

Value Value::derived()
{
  Value v;
  v.m_kind = kDerived;
  return v;
}
Value Value::integer(std::int64_t i)
{
  Value v;
  v.m_kind = kInteger;
  v.m_u.i = i;
  return v;
}
Value Value::real(double d)
{
  Value v;
  v.m_kind = kReal;
  v.m_u.d = d;
  return v;
}
// Holds 0 for false, 1 for true and 2 for unknown; BOOLEAN attributes use the first two.
Value Value::logical(int l)
{
  Value v;
  v.m_kind = kLogical;
  v.m_u.i = l;
  return v;
}
Value Value::ref(Record* r)
{
  Value v;
  v.m_kind = kRef;
  v.m_u.ref = r;
  return v;
}
Value Value::string(const OdString& text)
{
  Value v;
  TextHeap* h = new TextHeap;
  h->text = text;
  v.m_kind = kString;
  v.m_u.heap = h;
  return v;
}
Value Value::enumeration(const std::string& item)
{
  Value v;
  NameHeap* h = new NameHeap;
  h->name = item;
  v.m_kind = kEnum;
  v.m_u.heap = h;
  return v;
}
Value Value::binary(const std::string& digits)
{
  Value v;
  NameHeap* h = new NameHeap;
  h->name = digits;
  v.m_kind = kBinary;
  v.m_u.heap = h;
  return v;
}
Value Value::list(Value* first, std::size_t count, ListArena* arena)
{
  Value v;
  ListHeap* h = ListHeap::make(count, arena);
  Value* items = h->items();
  // Placement new, because the storage holds no values yet: assigning would first drop whatever
  // the raw bytes seem to contain.
  for (std::size_t i = 0; i < count; ++i)
    new (items + i) Value(std::move(first[i]));
  v.m_kind = kList;
  v.m_u.heap = h;
  return v;
}
Value Value::list(std::vector<Value>&& items)
{
  return list(items.data(), items.size());
}
// A value together with the upper-case name of its type. Selects need this, as the bare number or
// text would not tell which of their types is meant.
Value Value::typed(const std::string& name, Value&& inner)
{
  Value v;
  NameHeap* h = new NameHeap;
  h->name = name;
  h->inner = std::move(inner);
  v.m_kind = kTyped;
  v.m_u.heap = h;
  return v;
}

// The reference points into the shared heap object, so some value holding that object must outlive
// it. Other kinds give the empty string.
const OdString& Value::asString() const
{
  return m_kind == kString ? static_cast<const TextHeap*>(m_u.heap)->text : OdString::kEmpty;
}

const std::string& Value::asName() const
{
  static const std::string none;
  return m_kind == kEnum || m_kind == kBinary || m_kind == kTyped ? static_cast<const NameHeap*>(m_u.heap)->name
                                                                  : none;
}

ValueSpan Value::items() const
{
  if (m_kind == kList)
  {
    ListHeap* h = static_cast<ListHeap*>(m_u.heap);
    return ValueSpan(h->items(), h->count);
  }
  // A typed value shows its inner value as a span of one, which lets callers unwrap it and
  // operator== compare it like a list. The span keeps no count, so the value must outlive it.
  if (m_kind == kTyped)
    return ValueSpan(&static_cast<const NameHeap*>(m_u.heap)->inner, 1);
  return ValueSpan();
}

bool ValueSpan::operator==(const ValueSpan& o) const
{
  if (m_count != o.m_count)
    return false;
  for (std::size_t i = 0; i < m_count; ++i)
    if (m_first[i] != o.m_first[i])
      return false;
  return true;
}

bool Value::operator==(const Value& o) const
{
  // Kinds are not converted: the integer 1 and the real 1.0 are different values.
  if (m_kind != o.m_kind)
    return false;
  switch (m_kind)
  {
  case kUnset:
  case kDerived:
    return true;
  case kInteger:
  case kLogical:
    return m_u.i == o.m_u.i;
  case kReal:
    // NaN counts as equal to NaN here, so that a value equals its own copy.
    return m_u.d == o.m_u.d || (std::isnan(m_u.d) && std::isnan(o.m_u.d));
  case kRef:
    return m_u.ref == o.m_u.ref;
  case kString:
    return m_u.heap == o.m_u.heap || asString() == o.asString();
  case kList:
    return m_u.heap == o.m_u.heap || items() == o.items();
  // Enumerations, binaries and typed values. The first two have no items, so their names decide
  // alone; a typed value compares its inner value too.
  default:
    return m_u.heap == o.m_u.heap || (asName() == o.asName() && items() == o.items());
  }
}

namespace
{
// The model's schema goes first; the type's own schema serves values that have no model, such as
// those from Select::make.
const Schema* schemaOf(const TypeSpec* spec, Model* model)
{
  if (model && model->schema())
    return model->schema();
  return spec && spec->named ? spec->named->schema() : nullptr;
}

bool textOf(const OdRxValue& in, QString& out)
{
  if (const OdString* s = in.get<OdString>())
    out = s->toQString();
  else if (const OdAnsiString* a = in.get<OdAnsiString>())
    out = QString::fromUtf8(a->c_str());
  else
    return false;
  return true;
}

bool asDouble(const OdRxValue& in, double& out)
{
  if (const double* d = in.get<double>())
    out = *d;
  else if (const int* i = in.get<int>())
    out = *i;
  else if (const Number* n = in.get<Number>())
    out = n->value;
  else
  {
    QString t;
    if (!textOf(in, t))
      return false;
    const QByteArray b = t.trimmed().toLatin1();
    if (!parseReal(b.constData(), b.constData() + b.size(), out))
      return false;
  }
  // Infinities and NaN are refused whichever form the input had. The output may have been written
  // by then, so callers pass a local.
  return std::isfinite(out);
}

bool asInteger(const OdRxValue& in, std::int64_t& out)
{
  if (const int* i = in.get<int>())
  {
    out = *i;
    return true;
  }
  if (const double* d = in.get<double>())
  {
    // Takes whole numbers alone: 2.0 gives 2 and 2.5 is refused. The bound lies just under 2^53,
    // up to which a double holds whole numbers exactly.
    if (!std::isfinite(*d) || std::floor(*d) != *d || std::fabs(*d) > 9e15)
      return false;
    out = std::int64_t(*d);
    return true;
  }
  QString t;
  if (!textOf(in, t))
    return false;
  bool ok = false;
  // Text must be a plain whole number: " 12 " passes after trimming, while "12.0" is refused
  // although the double 12.0 is accepted above.
  out = t.trimmed().toLongLong(&ok);
  return ok;
}

// Puts back the type name that toRx took off when it made the Select. Entity references need none,
// as their record knows its entity, and an unset value stays unset.
Value fromSelectRaw(const NamedType* type, const Value& raw)
{
  if (type && type->namedKind() != NamedType::kEntity && raw.isSet())
    return Value::typed(type->upperName(), Value(raw));
  return raw;
}
} // namespace

// A stored value that does not match its declared type comes back as an empty box, not as an
// error, so a reader cannot tell it from an unset one.
OdRxValue toRx(const Value& v, const TypeSpec* spec, Model* model)
{
  if (!v.isSet() || !spec)
    return OdRxValue();
  // Members are not converted here; the Aggregate keeps the spec and the shared list, and converts
  // a member when it is asked for.
  if (spec->aggr != TypeSpec::kNone)
    return v.kind() == Value::kList ? OdRxValue(Aggregate(spec, v, model)) : OdRxValue();
  switch (spec->base)
  {
  case TypeSpec::kInteger:
    if (v.kind() == Value::kInteger)
      return OdRxValue(int(v.asInteger()));
    return OdRxValue();
  case TypeSpec::kReal:
    if (v.kind() == Value::kReal)
      return OdRxValue(v.asReal());
    // A whole number stored where a real is declared is widened, so 5 reads as 5.0.
    if (v.kind() == Value::kInteger)
      return OdRxValue(double(v.asInteger()));
    return OdRxValue();
  case TypeSpec::kNumber:
    if (v.kind() == Value::kReal)
      return OdRxValue(Number{v.asReal()});
    if (v.kind() == Value::kInteger)
      return OdRxValue(Number{double(v.asInteger())});
    return OdRxValue();
  case TypeSpec::kBoolean:
    // The unknown state has no bool to stand for it and reads as empty.
    if (v.kind() == Value::kLogical && v.asLogical() != 2)
      return OdRxValue(v.asLogical() == 1);
    return OdRxValue();
  case TypeSpec::kLogical:
    if (v.kind() == Value::kLogical)
      return OdRxValue(Logical(Logical::Value(v.asLogical())));
    return OdRxValue();
  case TypeSpec::kString:
    if (v.kind() == Value::kString)
      return OdRxValue(v.asString());
    return OdRxValue();
  case TypeSpec::kBinary:
    if (v.kind() == Value::kBinary)
      return OdRxValue(Binary{v.asName()});
    return OdRxValue();
  case TypeSpec::kNamed:
    break;
  }
  const NamedType* named = spec->named;
  switch (named->namedKind())
  {
  case NamedType::kDefined:
    // The value may be stored bare or wrapped with its type name. The wrapper comes off here, and
    // the underlying type then decides how the rest is read.
    if (v.kind() == Value::kTyped && !v.items().empty())
      return toRx(v.items().front(), static_cast<const DefinedType*>(named)->underlying(), model);
    return toRx(v, static_cast<const DefinedType*>(named)->underlying(), model);
  case NamedType::kEnumeration:
  {
    if (v.kind() != Value::kEnum)
      return OdRxValue();
    const EnumerationType* e = static_cast<const EnumerationType*>(named);
    const int ordinal = e->find(v.asName().c_str(), v.asName().size());
    // An item that the enumeration does not have gives an empty box.
    return ordinal < 0 ? OdRxValue() : OdRxValue(Enum(e, ordinal));
  }
  case NamedType::kSelect:
  {
    const SelectType* s = static_cast<const SelectType*>(named);
    if (v.kind() == Value::kRef)
    {
      Record* r = v.asRef();
      // A reference to an erased instance turns into a Select without type or value, whose kind()
      // is tkNull.
      const bool live = r && !(r->flags & Record::kErased);
      return OdRxValue(Select(s, live ? r->entity : nullptr, live ? v : Value(), model));
    }
    if (v.kind() == Value::kTyped && !v.items().empty())
    {
      const Schema* schema = schemaOf(spec, model);
      // If the schema has no such type, t is null: the Select keeps the inner value, but kind()
      // gives tkNull and value() an empty box.
      const NamedType* t = schema ? schema->find(v.asName().c_str(), v.asName().size()) : nullptr;
      return OdRxValue(Select(s, t, v.items().front(), model));
    }
    return OdRxValue(Select(s, nullptr, v, model));
  }
  case NamedType::kEntity:
  {
    if (v.kind() != Value::kRef)
      return OdRxValue();
    Record* r = v.asRef();
    // An erased instance gives a null id inside a box, not an empty box, so lists of ids keep
    // their length.
    return OdRxValue(OdDAIObjectId(r && !(r->flags & Record::kErased) ? r : nullptr));
  }
  }
  return OdRxValue();
}

namespace
{
// A list of the type's elements from an aggregate or an array.
bool aggregateFromRx(const OdRxValue& in, const TypeSpec* spec, ModelData* md, Value& out)
{
  std::vector<Value> items;
  auto member = [&](const OdRxValue& m) {
    Value v;
    // An empty box converts successfully to an unset value, which a list may not hold, so it is
    // tested separately. The first bad member fails the whole list, and out keeps its old value.
    if (!fromRx(m, spec->element, md, v) || !v.isSet())
      return false;
    items.push_back(std::move(v));
    return true;
  };
  if (const Aggregate* a = in.get<Aggregate>())
  {
    for (int i = 0; i < a->getMemberCount(); ++i)
      if (!member(a->getValue(i)))
        return false;
  }
  else if (const OdDAIObjectIds* ids = in.get<OdDAIObjectIds>())
  {
    for (const OdDAIObjectId& id : *ids)
      if (!member(OdRxValue(id)))
        return false;
  }
  else if (const OdDoubleArray* ds = in.get<OdDoubleArray>())
  {
    for (double d : *ds)
      if (!member(OdRxValue(d)))
        return false;
  }
  else if (const OdIntArray* is = in.get<OdIntArray>())
  {
    for (int i : *is)
      if (!member(OdRxValue(i)))
        return false;
  }
  else if (const OdStringArray* ss = in.get<OdStringArray>())
  {
    for (const OdString& s : *ss)
      if (!member(OdRxValue(s)))
        return false;
  }
  else if (const std::vector<OdRxValue>* vs = in.get<std::vector<OdRxValue>>())
  {
    for (const OdRxValue& m : *vs)
      if (!member(m))
        return false;
  }
  else
    return false;
  // An upper of -1 means unbounded and skips the test. With bounds 1:3 a fourth member makes the
  // list fail.
  if (spec->upper >= 0 && int(items.size()) > spec->upper)
    return false;
  out = Value::list(std::move(items));
  return true;
}

// A value of a simple type; false for a named type.
bool simpleFromRx(const OdRxValue& in, const TypeSpec* spec, Value& out)
{
  switch (spec->base)
  {
  case TypeSpec::kInteger:
  {
    std::int64_t i = 0;
    if (!asInteger(in, i))
      return false;
    out = Value::integer(i);
    return true;
  }
  case TypeSpec::kReal:
  case TypeSpec::kNumber:
  {
    double d = 0;
    if (!asDouble(in, d))
      return false;
    // Stored as a real even when an int came in, so an int 5 for a NUMBER is kept as 5.0.
    out = Value::real(d);
    return true;
  }
  case TypeSpec::kBoolean:
  case TypeSpec::kLogical:
  {
    if (const bool* b = in.get<bool>())
      out = Value::logical(*b ? 1 : 0);
    else if (const Logical* l = in.get<Logical>())
    {
      if (spec->base == TypeSpec::kBoolean && l->value == Logical::kUnknown)
        return false;
      // The enumerator is stored as its number, and toRx casts it back, so Logical's values must
      // stay 0, 1 and 2 as used here.
      out = Value::logical(l->value);
    }
    else
    {
      QString t;
      if (!textOf(in, t))
        return false;
      // Takes both the plain words and the dotted file forms, in any case. UNKNOWN passes for
      // LOGICAL but not for BOOLEAN.
      t = t.trimmed().toUpper();
      if (t == "TRUE" || t == ".T.")
        out = Value::logical(1);
      else if (t == "FALSE" || t == ".F.")
        out = Value::logical(0);
      else if (spec->base == TypeSpec::kLogical && (t == "UNKNOWN" || t == ".U."))
        out = Value::logical(2);
      else
        return false;
    }
    return true;
  }
  case TypeSpec::kString:
  {
    if (const OdString* s = in.get<OdString>())
      out = Value::string(*s);
    else if (const OdAnsiString* a = in.get<OdAnsiString>())
      out = Value::string(OdString::fromQString(QString::fromUtf8(a->c_str())));
    else
      return false;
    return true;
  }
  case TypeSpec::kBinary:
  {
    const Binary* b = in.get<Binary>();
    // In the exchange file encoding the first digit counts unused bits, hence 0 to 3; hexadecimal
    // digits follow. "0FF" passes and "4A" is refused.
    if (!b || b->digits.empty() || b->digits[0] < '0' || b->digits[0] > '3' ||
        b->digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      return false;
    out = Value::binary(b->digits);
    return true;
  }
  case TypeSpec::kNamed:
    break;
  }
  return false;
}

bool enumFromRx(const OdRxValue& in, const EnumerationType* e, Value& out)
{
  int ordinal = -1;
  if (const Enum* en = in.get<Enum>())
    ordinal = en->type() == e ? en->getIntValue() : -1;
  else if (const OdRxValue::Enum* ke = in.get<OdRxValue::Enum>())
    ordinal = ke->text.isEmpty() ? (ke->value >= 0 && ke->value < int(e->items().size()) ? ke->value : -1)
                                 : e->find(ke->text.toQString().toLatin1().constData());
  else
  {
    QString t;
    if (!textOf(in, t))
      return false;
    const QByteArray b = t.trimmed().toLatin1();
    ordinal = e->find(b.constData(), size_t(b.size()));
  }
  if (ordinal < 0)
    return false;
  // Keeps the schema's spelling and not the input's, so ".abc." is stored as "ABC".
  out = Value::enumeration(e->items()[size_t(ordinal)]);
  return true;
}

// Accepts a Select or an id. A bare number or text is refused, because it does not say which of
// the select's types it has.
bool selectFromRx(const OdRxValue& in, const TypeSpec* spec, const SelectType* sel, ModelData* md, Value& out)
{
  if (const Select* s = in.get<Select>())
  {
    // Tests the held type against the select being written, so a value read from one select may go
    // into another that admits its type.
    if (!s->underlyingType() || !sel->accepts(s->underlyingType()))
      return false;
    if (s->underlyingType()->namedKind() == NamedType::kEntity)
    {
      OdDAIObjectId id;
      // Goes round through the id branch below, so the tests on erased records and on the model
      // apply here too. An instance erased in the meantime arrives as a null id and is refused.
      return s->getHandle(id) && fromRx(OdRxValue(id), spec, md, out);
    }
    out = fromSelectRaw(s->underlyingType(), s->raw());
    return true;
  }
  if (const OdDAIObjectId* id = in.get<OdDAIObjectId>())
  {
    Record* r = id->record();
    // Without model data the test on the owning model is left out. A null id is refused here,
    // unlike for an attribute of entity type, where it clears the value.
    if (!r || (r->flags & Record::kErased) || (md && r->model != md) || !r->entity || !sel->accepts(r->entity))
      return false;
    out = Value::ref(r);
    return true;
  }
  return false;
}
} // namespace

// Checks a boxed value against its declared type and converts it. When it returns false, out still
// has its old value, so a failed write changes nothing.
bool fromRx(const OdRxValue& in, const TypeSpec* spec, ModelData* md, Value& out)
{
  // An empty box means unset and succeeds for every type; callers that need a value test isSet
  // afterwards.
  if (in.isEmpty())
  {
    out = Value();
    return true;
  }
  if (spec->aggr != TypeSpec::kNone)
    return aggregateFromRx(in, spec, md, out);
  if (spec->base != TypeSpec::kNamed)
    return simpleFromRx(in, spec, out);
  const NamedType* named = spec->named;
  switch (named->namedKind())
  {
  case NamedType::kDefined:
  {
    // A Select is accepted if it holds exactly this defined type. Its content is then checked once
    // more like any other input.
    if (const Select* s = in.get<Select>())
      return s->underlyingType() == named && fromRx(s->value(), spec, md, out);
    return fromRx(in, static_cast<const DefinedType*>(named)->underlying(), md, out);
  }
  case NamedType::kEnumeration:
    return enumFromRx(in, static_cast<const EnumerationType*>(named), out);
  case NamedType::kSelect:
    return selectFromRx(in, spec, static_cast<const SelectType*>(named), md, out);
  case NamedType::kEntity:
  {
    const OdDAIObjectId* id = in.get<OdDAIObjectId>();
    if (!id)
      return false;
    Record* r = id->record();
    if (!r)
    {
      out = Value();
      return true;
    }
    // The instance must be alive, belong to the same model when one is given, and be of the
    // declared entity or one of its subtypes.
    if ((r->flags & Record::kErased) || (md && r->model != md) || !r->entity ||
        !r->entity->isKindOf(static_cast<const Entity*>(named)))
      return false;
    out = Value::ref(r);
    return true;
  }
  }
  return false;
}
} // namespace detail

bool Enum::setTextValue(const char* item)
{
  if (!m_type || !item)
    return false;
  // The ordinal changes on a match alone, so a wrong text leaves the Enum as it was.
  const int ordinal = m_type->find(item);
  if (ordinal < 0)
    return false;
  m_ordinal = ordinal;
  return true;
}

// Builds a Select without a model from a type name in any case. Failure gives a default Select.
// The owner of an id is checked later, when the Select is stored through fromRx with model data.
Select Select::make(const SelectType* select, const char* typeName, const OdRxValue& value)
{
  if (!select || !typeName)
    return Select();
  const NamedType* t = select->schema()->find(typeName);
  if (!t || !select->accepts(t))
    return Select();
  detail::Value raw;
  if (t->namedKind() == NamedType::kEntity)
  {
    const OdDAIObjectId* id = value.get<OdDAIObjectId>();
    if (!id || !id->record())
      return Select();
    raw = detail::Value::ref(id->record());
  }
  else
  {
    // A spec on the stack is enough: base is kNamed by default, so setting named describes the
    // type completely.
    TypeSpec spec;
    spec.named = t;
    // An empty value passes fromRx as unset, but a Select made here must hold something.
    if (!detail::fromRx(value, &spec, nullptr, raw) || !raw.isSet())
      return Select();
  }
  return Select(select, t, raw, nullptr);
}

OdTCKind Select::kind() const
{
  if (!m_value.isSet())
    return tkNull;
  // Without a type, a reference can still be recognised by its stored kind; a plain value cannot.
  if (!m_type)
    return m_value.kind() == detail::Value::kRef ? tkObjectId : tkNull;
  TypeSpec spec;
  spec.named = m_type;
  return spec.kind();
}

OdRxValue Select::value() const
{
  if (!m_type)
    return OdRxValue();
  TypeSpec spec;
  spec.named = m_type;
  // A defined type is read through the schema's own spec. An Aggregate keeps the pointer it is
  // given, so a list must not be read through the local one; that one has no aggregate kind and
  // serves entities, enumerations and nested selects.
  if (m_type->namedKind() == NamedType::kDefined)
    return detail::toRx(m_value, static_cast<const DefinedType*>(m_type)->underlying(), m_model);
  return detail::toRx(m_value, &spec, m_model);
}

bool Select::getInt32(int& out) const
{
  if (m_value.kind() != detail::Value::kInteger)
    return false;
  out = int(m_value.asInteger());
  return true;
}
bool Select::getDouble(double& out) const
{
  if (m_value.kind() == detail::Value::kReal)
    out = m_value.asReal();
  else if (m_value.kind() == detail::Value::kInteger && (kind() == tkReal || kind() == tkNumber))
    out = double(m_value.asInteger());
  else
    return false;
  return true;
}
bool Select::getBoolean(bool& out) const
{
  // The unknown state fails here and leaves out unchanged; getLogical can report it.
  if (m_value.kind() != detail::Value::kLogical || m_value.asLogical() == 2)
    return false;
  out = m_value.asLogical() == 1;
  return true;
}
bool Select::getLogical(Logical& out) const
{
  if (m_value.kind() != detail::Value::kLogical)
    return false;
  out = Logical(Logical::Value(m_value.asLogical()));
  return true;
}
bool Select::getString(OdString& out) const
{
  if (m_value.kind() != detail::Value::kString)
    return false;
  out = m_value.asString();
  return true;
}
bool Select::getString(OdAnsiString& out) const
{
  OdString s;
  if (!getString(s))
    return false;
  // Narrow strings carry UTF-8, the same encoding textOf reads them with.
  out = OdAnsiString(s.toQString().toUtf8().constData());
  return true;
}
bool Select::getHandle(OdDAIObjectId& out) const
{
  if (m_value.kind() != detail::Value::kRef)
    return false;
  detail::Record* r = m_value.asRef();
  // The instance may have been erased since this Select was made. The call then still returns true
  // but gives a null id, so test the id as well.
  out = OdDAIObjectId(r && !(r->flags & detail::Record::kErased) ? r : nullptr);
  return true;
}
bool Select::getEnum(Enum& out) const
{
  // Goes through value(), since the stored text needs its type to become an ordinal. The result is
  // copied out before the local box goes.
  const OdRxValue v = value();
  const Enum* e = v.get<Enum>();
  if (!e)
    return false;
  out = *e;
  return true;
}
bool Select::getBinary(Binary& out) const
{
  if (m_value.kind() != detail::Value::kBinary)
    return false;
  out.digits = m_value.asName();
  return true;
}
bool Select::getAggregate(Aggregate& out) const
{
  const OdRxValue v = value();
  const Aggregate* a = v.get<Aggregate>();
  if (!a)
    return false;
  out = *a;
  return true;
}

OdRxValue Aggregate::getValue(int index) const
{
  if (index < 0 || index >= getMemberCount())
    return OdRxValue();
  // Converts again on each call, so a reference to an instance erased since the last one now comes
  // back as a null id.
  return detail::toRx(m_list.items()[size_t(index)], m_spec->element, m_model);
}

namespace
{
// The member type with defined types resolved.
OdTCKind memberKind(const TypeSpec* spec) { return spec && spec->element ? spec->element->kind() : tkNull; }
} // namespace

OdDAIObjectIds Aggregate::getIds() const
{
  // An Aggregate without a spec has the member kind tkNull and throws as well, as in the getters
  // below.
  if (memberKind(m_spec) != tkObjectId)
    throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  OdDAIObjectIds out;
  for (int i = 0; i < getMemberCount(); ++i)
  {
    const OdRxValue v = getValue(i);
    const OdDAIObjectId* id = v.get<OdDAIObjectId>();
    // A member that gives no id still takes its place as a null one, so indexes in the result
    // match those of the list.
    out.append(id ? *id : OdDAIObjectId());
  }
  return out;
}

OdDoubleArray Aggregate::getDoubles() const
{
  const OdTCKind k = memberKind(m_spec);
  // Both kinds are read alike, since a NUMBER is stored as a real or an integer.
  if (k != tkReal && k != tkNumber)
    throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  OdDoubleArray out;
  for (const detail::Value& item : m_list.items())
  {
    // A member of another kind than the declared one (a damaged file) is refused, not reinterpreted.
    const detail::Value& v = item.kind() == detail::Value::kTyped && !item.items().empty() ? item.items().front() : item;
    if (v.kind() == detail::Value::kReal)
      out.append(v.asReal());
    else if (v.kind() == detail::Value::kInteger)
      out.append(double(v.asInteger()));
    else
      throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  }
  return out;
}

OdIntArray Aggregate::getIntegers() const
{
  if (memberKind(m_spec) != tkInteger)
    throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  OdIntArray out;
  for (const detail::Value& item : m_list.items())
  {
    // A member wrapped with its type name is unwrapped before its kind is tested.
    const detail::Value& v = item.kind() == detail::Value::kTyped && !item.items().empty() ? item.items().front() : item;
    if (v.kind() != detail::Value::kInteger)
      throwAggregateDoesNotExist("OdDAI::Aggr::instance");
    out.append(int(v.asInteger()));
  }
  return out;
}

OdStringArray Aggregate::getStrings() const
{
  if (memberKind(m_spec) != tkString)
    throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  OdStringArray out;
  for (const detail::Value& v : m_list.items())
    out.append(v.asString());
  return out;
}

std::vector<Select> Aggregate::getSelects() const
{
  if (memberKind(m_spec) != tkSelect)
    throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  std::vector<Select> out;
  for (int i = 0; i < getMemberCount(); ++i)
  {
    const OdRxValue v = getValue(i);
    const Select* s = v.get<Select>();
    // An empty Select holds the place of a member that cannot be read, so positions are kept.
    out.push_back(s ? *s : Select());
  }
  return out;
}

std::vector<Aggregate> Aggregate::getAggregates() const
{
  if (memberKind(m_spec) != tkSequence)
    throwAggregateDoesNotExist("OdDAI::Aggr::instance");
  std::vector<Aggregate> out;
  for (int i = 0; i < getMemberCount(); ++i)
  {
    const OdRxValue v = getValue(i);
    const Aggregate* a = v.get<Aggregate>();
    // Inner lists share the stored values with the outer one; a member that is no list becomes an
    // empty Aggregate.
    out.push_back(a ? *a : Aggregate());
  }
  return out;
}

DaiException::DaiException(int code, const char* text, const char* function)
  : OdError(OdString(text)), m_code(code), m_text(text), m_function(function)
{
}

// Does not return, so the getters above call it without a return after it.
void throwAggregateDoesNotExist(const char* function)
{
  throw DaiException(380, "Aggregate instance does not exist.", function);
}
} // namespace OdDAI

namespace
{
void realText(double v, OdString& out)
{
  char buf[32];
  // Writes the shortest text that reads back as the same double, whatever the locale: 0.1 gives
  // "0.1". That takes at most 24 characters, so the buffer is large enough. No terminator is
  // written, hence the string built from the end pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out = OdString(std::string(buf, r.ptr).c_str());
}
} // namespace

bool OdRxValueBoxTraits<OdDAIObjectId>::toString(const OdDAIObjectId& id, OdString& out)
{
  if (id.isNull())
    return false;
  out = OdString(("#" + std::to_string(id.getHandle())).c_str());
  return true;
}

bool OdRxValueBoxTraits<OdDAIObjectIds>::toString(const OdDAIObjectIds& ids, OdString& out)
{
  std::string s = "(";
  // A null id has handle 0 and still gets its entry, so an id of 12 followed by a null one gives
  // "(#12,#0)".
  for (unsigned i = 0; i < ids.size(); ++i)
    s += (i ? ",#" : "#") + std::to_string(ids[i].getHandle());
  out = OdString((s + ")").c_str());
  return true;
}

bool OdRxValueBoxTraits<OdDAI::Logical>::toString(const OdDAI::Logical& v, OdString& out)
{
  out = v.value == OdDAI::Logical::kTrue ? OD_T("TRUE") : v.value == OdDAI::Logical::kFalse ? OD_T("FALSE") : OD_T("UNKNOWN");
  return true;
}

bool OdRxValueBoxTraits<OdDAI::Binary>::toString(const OdDAI::Binary& v, OdString& out)
{
  out = OdString(v.digits.c_str());
  return true;
}

bool OdRxValueBoxTraits<OdDAI::Number>::toString(const OdDAI::Number& v, OdString& out)
{
  realText(v.value, out);
  return true;
}

bool OdRxValueBoxTraits<OdDAI::Enum>::toString(const OdDAI::Enum& v, OdString& out)
{
  if (!v.exists())
    return false;
  out = OdString(v.getTextValue());
  return true;
}

bool OdRxValueBoxTraits<OdDAI::Select>::toString(const OdDAI::Select& v, OdString& out)
{
  OdDAIObjectId id;
  // References are written by instance number. The id is null if the instance has been erased
  // since, and then there is no text.
  if (v.getHandle(id))
    return OdRxValue(id).toString(out);
  return v.value().toString(out);
}

bool OdRxValueBoxTraits<OdDAI::Aggregate>::toString(const OdDAI::Aggregate& v, OdString& out)
{
  std::string s = "(";
  for (int i = 0; i < v.getMemberCount(); ++i)
  {
    OdString item;
    // The result is not tested: a member without text still takes its place between the commas.
    v.getValue(i).toString(item);
    if (i)
      s += ',';
    s += item.toQString().toStdString();
  }
  out = OdString::fromQString(QString::fromStdString(s + ")"));
  return true;
}

bool OdRxValueBoxTraits<std::vector<OdRxValue>>::toString(const std::vector<OdRxValue>& v, OdString& out)
{
  QString s = "(";
  for (size_t i = 0; i < v.size(); ++i)
  {
    OdString item;
    v[i].toString(item);
    s += (i ? "," : "") + item.toQString();
  }
  out = OdString::fromQString(s + ")");
  return true;
}

bool operator>>(const OdRxValue& value, OdDAIObjectIds& out)
{
  if (const OdDAIObjectIds* ids = value.get<OdDAIObjectIds>())
  {
    out = *ids;
    return true;
  }
  const OdDAI::Aggregate* a = value.get<OdDAI::Aggregate>();
  if (!a)
    return false;
  // getIds throws when the members are not entities, so a list of another type ends in a
  // DaiException and not in false.
  out = a->getIds();
  return true;
}

bool operator>>(const OdRxValue& value, OdDoubleArray& out)
{
  if (const OdDoubleArray* d = value.get<OdDoubleArray>())
  {
    out = *d;
    return true;
  }
  const OdDAI::Aggregate* a = value.get<OdDAI::Aggregate>();
  if (!a)
    return false;
  // Integers in a list of reals are widened on the way; a list of another member type throws, as
  // for ids.
  out = a->getDoubles();
  return true;
}

bool operator>>(const OdRxValue& value, OdIntArray& out)
{
  if (const OdIntArray* d = value.get<OdIntArray>())
  {
    out = *d;
    return true;
  }
  const OdDAI::Aggregate* a = value.get<OdDAI::Aggregate>();
  if (!a)
    return false;
  // Takes lists declared as INTEGER; a list of reals throws even if its numbers are whole.
  out = a->getIntegers();
  return true;
}

// Works for whatever value has a text form, not just strings: an id of 12 gives "#12". False
// leaves out unchanged.
bool operator>>(const OdRxValue& value, OdAnsiString& out)
{
  OdString s;
  if (!value.toString(s))
    return false;
  out = OdAnsiString(s.toQString().toUtf8().constData());
  return true;
}
