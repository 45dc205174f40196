// The JSON reader's run, apart from the grammar: RapidJSON 1.1's parse stack
// moves its null pointer before it first grows, which the fuzz build's
// pointer-overflow check would stop at (this file alone is built without it).
//
// On two threads the JSON reader writes its events, each key folded into the
// event it names, into a ring of chunks; the calling thread reads them into
// the grammar in the same order. The end of the events says how the parse
// ended, so a failure of the grammar before a syntax error still wins.
//
// The writer stores its events past the caches: a plain store into a ring
// line the calling thread has read waits for that line to be taken back
// from the other processor, which, where the two sit apart (another core
// complex, another socket), slowed the writer to half its speed.
#include "CQlnImporterFromJson.h"
#include "OdUsableCores.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

kvnQlnSyntaxError::kvnQlnSyntaxError(const std::string& reason, size_t offset)
  : std::runtime_error(kvnQlnTexts::kNotParsed), m_reason(reason), m_offset(offset)
{
}

namespace
{
struct kvnQlnTextStream;
}
namespace rapidjson
{
template <>
struct StreamTraits<kvnQlnTextStream>
{
  enum { copyOptimization = 1 };
};
} // namespace rapidjson

namespace
{
typedef rapidjson::UTF16<char16_t> Utf16;
typedef rapidjson::GenericReader<Utf16, Utf16, rapidjson::CrtAllocator> JsonReader;
const unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// A text at least this long is read on two threads.
const size_t kTwoThreadChars = size_t(1) << 17;

// RapidJSON's string stream, copied member by member: the reader copies its
// stream in and out at every value, and a copy of both pointers as one
// vector would wait on the separate store of the moving one.
struct kvnQlnTextStream
{
  typedef char16_t Ch;
  explicit kvnQlnTextStream(const Ch* text) : src_(text), head_(text) {}
  kvnQlnTextStream(const kvnQlnTextStream& other) : src_(other.src_), head_(other.head_) {}
  kvnQlnTextStream& operator=(const kvnQlnTextStream& other)
  {
    src_ = other.src_;
    head_ = other.head_;
    return *this;
  }
  Ch Peek() const { return *src_; }
  Ch Take() { return *src_++; }
  size_t Tell() const { return size_t(src_ - head_); }
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }

  const Ch* src_;
  const Ch* head_;
};

[[noreturn]] void failSyntax(const rapidjson::ParseResult& result)
{
  throw kvnQlnSyntaxError(rapidjson::GetParseError_En(result.Code()), result.Offset());
}

__attribute__((flatten)) void readOnOneThread(const char16_t* text, CQlnImporterFromJson& reader)
{
  kvnQlnTextStream stream(text);
  JsonReader json(nullptr, 256);
  JsonEventHandler handler(&reader);
  const rapidjson::ParseResult result = json.Parse<kParseFlags>(stream, handler);
  if (result.IsError())
    failSyntax(result);
}

// A command (the reader's CommandKind), a scalar, or the end of the events.
struct kvnQlnEvent
{
  static constexpr uint8_t kScalar = 4;
  static constexpr uint8_t kEnd = 5;
  uint8_t kind;
  uint8_t valueKind;  // a ValueKind
  QlnKey key;
  uint32_t length;  // of a String's text, kept in its chunk's texts
  decltype(JsonValue::number) number;
};
static_assert(sizeof(kvnQlnEvent) == 16, "an event in a quarter of a cache line");
static_assert(std::is_trivially_copyable<kvnQlnEvent>::value, "an event stored as its bytes");

// Line-aligned, the events filling whole lines: a line of events is written
// whole past the caches, and the count and texts the reader's thread takes
// share no line with the next chunk's events.
struct alignas(64) kvnQlnChunk
{
  static constexpr size_t kEvents = 4096;
  kvnQlnEvent events[kEvents];
  alignas(64) size_t count = 0;
  std::u16string texts;
};
static_assert(sizeof(kvnQlnChunk::events) % 64 == 0, "a chunk's events fill whole lines");

// How the parse ended, set before the end event is written.
struct kvnQlnParseEnd
{
  enum { kRead, kSyntax, kTooDeep, kFailed } how = kRead;
  rapidjson::ParseResult result;
  std::exception_ptr failure;
};

// The ring between the two threads: the writer waits while all chunks are
// unread, the reader while none is; a stopped ring takes no more chunks. A
// side spins a while before it sleeps: a woken thread is often put on the
// waker's processor, and the two would then take turns on it.
class kvnQlnEventRing
{
public:
  static constexpr size_t kChunks = 32;

  // The next chunk to fill, null once stopped.
  kvnQlnChunk* toWrite()
  {
    const size_t written = m_written.load(std::memory_order_relaxed);
    wait(m_writer, [this, written] { return m_stopped.load() || written - m_read.load() < kChunks; });
    return m_stopped.load() ? nullptr : &m_chunks[written % kChunks];
  }
  void written() { advance(m_written, m_reader); }
  kvnQlnChunk& toRead()
  {
    const size_t read = m_read.load(std::memory_order_relaxed);
    wait(m_reader, [this, read] { return m_written.load() != read; });
    return m_chunks[read % kChunks];
  }
  void read() { advance(m_read, m_writer); }
  void stop()
  {
    m_stopped.store(true);
    wake(m_writer);
  }

private:
  struct Side
  {
    std::condition_variable woken;
    bool sleeps = false;
  };
  template <class Ready>
  void wait(Side& side, Ready ready)
  {
    for (int k = 0; k < kSpins; ++k)
    {
      if (ready())
        return;
      pause();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    side.sleeps = true;
    side.woken.wait(lock, ready);
    side.sleeps = false;
  }
  void advance(std::atomic<size_t>& count, Side& other)
  {
    count.fetch_add(1);
    wake(other);
  }
  void wake(Side& side)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (side.sleeps)
      side.woken.notify_one();
  }
  static void pause()
  {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  static constexpr int kSpins = 1 << 14;
  kvnQlnChunk m_chunks[kChunks];
  // Each side's count on a line of its own.
  alignas(64) std::atomic<size_t> m_written{0};
  alignas(64) std::atomic<size_t> m_read{0};
  alignas(64) std::atomic<bool> m_stopped{false};
  std::mutex m_mutex;
  Side m_writer;
  Side m_reader;
};

// The JSON reader's handler on its own thread: JsonEventHandler's events
// written down instead of dispatched. False ends the parse (the ring was
// stopped, or the nesting is too deep).
class kvnQlnEventWriter
{
public:
  kvnQlnEventWriter(kvnQlnEventRing& ring, kvnQlnParseEnd& end) : m_ring(ring), m_end(end) {}

  // A number goes into its event as the value's own bytes in a register: a
  // narrow store of it read back whole would wait for the store.
  bool Null() { return scalar(ValueKind::Null, 0); }
  bool Bool(bool b) { return scalar(ValueKind::Bool, b ? 1 : 0); }
  bool Int(int i) { return scalar(ValueKind::Int, uint32_t(i)); }
  bool Uint(unsigned u) { return scalar(ValueKind::Uint, u); }
  bool Int64(int64_t i) { return scalar(ValueKind::Int64, uint64_t(i)); }
  bool Uint64(uint64_t u) { return scalar(ValueKind::Uint64, u); }
  bool Double(double d)
  {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return scalar(ValueKind::Double, bits);
  }
  bool RawNumber(const char16_t*, unsigned, bool) { return false; }
  bool String(const char16_t* text, unsigned length, bool)
  {
    kvnQlnEvent* e = next();
    if (!e)
      return false;
    const size_t n = JsonEventHandler::textLength(text, length);
    m_chunk->texts.append(text, n);
    put(e, kvnQlnEvent::kScalar, uint8_t(ValueKind::String), uint32_t(n), 0);
    return true;
  }
  bool Key(const char16_t* text, unsigned length, bool)
  {
    m_key = JsonEventHandler::keyOf(text, length);
    return true;
  }
  bool StartObject() { return open(CQlnImporterFromJson::StartObject); }
  bool EndObject(unsigned) { return close(CQlnImporterFromJson::EndObject); }
  bool StartArray() { return open(CQlnImporterFromJson::StartArray); }
  bool EndArray(unsigned) { return close(CQlnImporterFromJson::EndArray); }

  // The end event after the last one, and the last chunk handed on (once;
  // not into a stopped ring).
  void finish()
  {
    if (m_finished)
      return;
    m_finished = true;
    if (kvnQlnEvent* e = next())
    {
      put(e, kvnQlnEvent::kEnd, 0, 0, 0);
      handOn();
    }
  }

private:
  // The chunk's events are counted when it is handed on, after its events
  // stored past the caches are out.
  void handOn()
  {
#if defined(__SSE2__)
    _mm_sfence();
#endif
    m_chunk->count = size_t(m_next - m_chunk->events);
    m_ring.written();
    m_chunk = nullptr;
    m_next = m_last = nullptr;
  }
  kvnQlnEvent* next()
  {
    if (m_next == m_last)
    {
      if (m_chunk)
        handOn();
      m_chunk = m_ring.toWrite();
      if (!m_chunk)
        return nullptr;
      m_chunk->texts.clear();
      m_next = m_chunk->events;
      m_last = m_next + kvnQlnChunk::kEvents;
    }
    return m_next++;
  }
  // The event written whole (past the caches where the processor can), and
  // the key cleared.
  void put(kvnQlnEvent* e, uint8_t kind, uint8_t valueKind, uint32_t length, uint64_t bits)
  {
    kvnQlnEvent event;
    event.kind = kind;
    event.valueKind = valueKind;
    event.key = m_key;
    event.length = length;
    std::memcpy(&event.number, &bits, sizeof bits);
#if defined(__SSE2__)
    __m128i whole;
    std::memcpy(&whole, &event, sizeof whole);
    _mm_stream_si128(reinterpret_cast<__m128i*>(e), whole);
#else
    *e = event;
#endif
    m_key = QlnKey::Empty;
  }
  bool scalar(ValueKind kind, uint64_t bits)
  {
    kvnQlnEvent* e = next();
    if (!e)
      return false;
    put(e, kvnQlnEvent::kScalar, uint8_t(kind), 0, bits);
    return true;
  }
  bool open(CQlnImporterFromJson::CommandKind kind)
  {
    if (++m_depth > JsonEventHandler::kNestingLimit)
    {
      m_end.how = kvnQlnParseEnd::kTooDeep;
      finish();
      return false;
    }
    return command(kind);
  }
  bool close(CQlnImporterFromJson::CommandKind kind)
  {
    --m_depth;
    return command(kind);
  }
  bool command(CQlnImporterFromJson::CommandKind kind)
  {
    kvnQlnEvent* e = next();
    if (!e)
      return false;
    put(e, uint8_t(kind), 0, 0, 0);
    return true;
  }

  kvnQlnEventRing& m_ring;
  kvnQlnParseEnd& m_end;
  kvnQlnChunk* m_chunk = nullptr;
  kvnQlnEvent* m_next = nullptr;  // the chunk's next event
  kvnQlnEvent* m_last = nullptr;  // past its last
  QlnKey m_key = QlnKey::Empty;
  int m_depth = 0;
  bool m_finished = false;
};

__attribute__((flatten)) void parseIntoRing(const char16_t* text, kvnQlnEventRing& ring, kvnQlnParseEnd& end)
{
  kvnQlnEventWriter writer(ring, end);
  try
  {
    kvnQlnTextStream stream(text);
    JsonReader json(nullptr, 256);
    const rapidjson::ParseResult result = json.Parse<kParseFlags>(stream, writer);
    if (result.IsError() && end.how == kvnQlnParseEnd::kRead)
    {
      end.how = kvnQlnParseEnd::kSyntax;
      end.result = result;
    }
  }
  catch (...)
  {
    end.how = kvnQlnParseEnd::kFailed;
    end.failure = std::current_exception();
  }
  writer.finish();
}

// The ring stopped and the JSON reader's thread joined however the grammar ends.
struct kvnQlnParserJoined
{
  kvnQlnEventRing& ring;
  std::thread& parser;
  ~kvnQlnParserJoined()
  {
    ring.stop();
    parser.join();
  }
};

// False when no thread could be started (nothing was read then).
bool readOnTwoThreads(const char16_t* text, CQlnImporterFromJson& reader)
{
  std::unique_ptr<kvnQlnEventRing> ring(new kvnQlnEventRing);
  kvnQlnParseEnd end;
  std::thread parser;
  try
  {
    parser = std::thread(parseIntoRing, text, std::ref(*ring), std::ref(end));
  }
  catch (const std::system_error&)
  {
    return false;
  }
  kvnQlnParserJoined joined{*ring, parser};
  JsonValue value;
  for (;;)
  {
    kvnQlnChunk& chunk = ring->toRead();
    const char16_t* texts = chunk.texts.data();
    for (size_t k = 0; k < chunk.count; ++k)
    {
      const kvnQlnEvent& e = chunk.events[k];
      if (e.kind == kvnQlnEvent::kScalar)
      {
        value.kind = ValueKind(e.valueKind);
        value.number = e.number;
        if (value.kind == ValueKind::String)
        {
          value.text.assign(texts, e.length);
          texts += e.length;
        }
        reader.parameter(e.key, value);
        value.clear();
      }
      else if (e.kind != kvnQlnEvent::kEnd)
        reader.command(e.key, CQlnImporterFromJson::CommandKind(e.kind));
      else
      {
        // The writer set the end before it handed on this chunk.
        switch (end.how)
        {
        case kvnQlnParseEnd::kRead: return true;
        case kvnQlnParseEnd::kSyntax: failSyntax(end.result);
        case kvnQlnParseEnd::kTooDeep: throw std::runtime_error(kvnQlnTexts::kTooDeep);
        case kvnQlnParseEnd::kFailed: std::rethrow_exception(end.failure);
        }
      }
    }
    ring->read();
  }
}

bool isLong(const char16_t* text)
{
  for (size_t n = 0; n < kTwoThreadChars; ++n)
    if (text[n] == u'\0')
      return false;
  return true;
}

} // namespace

// On a full machine the threads would share one processor's time and add
// the work of handing over between them.
bool qlnProcessorsFree(unsigned wanted)
{
  const unsigned processors = odUsableCores();
  if (processors < wanted + 1)
    return false;
  std::FILE* load = std::fopen("/proc/loadavg", "r");
  if (!load)
    return true;
  double averages[3];
  unsigned ready = 0, threads = 0;
  const int read = std::fscanf(load, "%lf %lf %lf %u/%u", &averages[0], &averages[1], &averages[2], &ready, &threads);
  std::fclose(load);
  return read != 5 || ready + wanted <= processors;
}

void readLegacyDocument(const char16_t* text, CQlnImporterFromJson& reader, QlnParseThreads threads)
{
  const bool two = threads == QlnParseThreads::Two ||
                   (threads == QlnParseThreads::Automatic && isLong(text) && qlnProcessorsFree(1));
  if (!two || !readOnTwoThreads(text, reader))
    readOnOneThread(text, reader);
}
