// Reading a DXF file: its groups (code, value, line), ASCII or binary.
#include "OdDbDxfReader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace OdDbDxfReading
{
namespace
{
constexpr OdUInt64 kOnes = 0x0101010101010101ull, kHighs = 0x80 * kOnes, kLow7 = 0x7F * kOnes;

// Eight bytes, the first the lowest.
inline OdUInt64 word(const char* p)
{
  OdUInt64 x;
  std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  x = __builtin_bswap64(x);
#endif
  return x;
}
// The high bit of each byte of x that is zero (x & low7 plus low7 cannot
// carry out of its byte).
inline OdUInt64 zeroBytes(OdUInt64 x) { return ~(((x & kLow7) + kLow7) | x) & kHighs; }

// The LFs of the 64 bytes at p, bit k for p[k].
inline OdUInt64 lineFeedBits(const char* p)
{
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  auto bits = [&](int k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    return static_cast<OdUInt64>(static_cast<OdUInt16>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf))));
  };
  return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
  // Each word's zero bytes' high bits gathered into one byte by a multiply
  // whose partial products neither meet nor carry.
  OdUInt64 bits = 0;
  for (int k = 0; k < 8; ++k)
    bits |= ((zeroBytes(word(p + 8 * k) ^ ('\n' * kOnes)) >> 7) * 0x0102040810204080ull >> 56) << (8 * k);
  return bits;
#endif
}

// The LFs in [p, end): with SSE2 16 bytes a compare, whose bytes (-1 at an
// LF) are taken from bytewise sums for up to 63 rounds of four, then the
// bytes' sums added; else eight bytes a word, the high bits of the zero
// bytes of x (the bytes with LF taken away), moved to the low bit of each
// byte, summed bytewise for up to 255 words.
size_t lineFeeds(const char* p, const char* end)
{
  size_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  __m128i total = zero;
  while (end - p >= 64)
  {
    const size_t rounds = std::min<size_t>(static_cast<size_t>(end - p) / 64, 63);
    __m128i sums = zero;
    for (size_t k = 0; k < rounds; ++k, p += 64)
      for (int i = 0; i < 4; ++i)
        sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), lf));
    total = _mm_add_epi64(total, _mm_sad_epu8(sums, zero));
  }
  alignas(16) OdUInt64 halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), total);
  n = static_cast<size_t>(halves[0] + halves[1]);
#endif
  while (end - p >= 8)
  {
    const size_t words = std::min<size_t>(static_cast<size_t>(end - p) / 8, 255);
    OdUInt64 sums = 0;
    for (size_t k = 0; k < words; ++k, p += 8)
      sums += zeroBytes(word(p) ^ ('\n' * kOnes)) >> 7;
    const OdUInt64 pairs = (sums & 0x00FF00FF00FF00FFull) + ((sums >> 8) & 0x00FF00FF00FF00FFull);
    n += static_cast<size_t>((pairs * 0x0001000100010001ull) >> 48);
  }
  for (; p < end; ++p)
    n += *p == '\n';
  return n;
}

// The LFs of the 64 bytes of text at at (those before end), bit k for text[at + k].
inline OdUInt64 lineFeedBits(const char* text, size_t size, size_t end, size_t at)
{
  OdUInt64 bits;
  if (size - at >= 64)
    bits = lineFeedBits(text + at);
  else
  {
    char tail[64] = {};
    std::memcpy(tail, text + at, size - at);
    bits = lineFeedBits(tail);
  }
  if (end - at < 64)
    bits &= (OdUInt64(1) << (end - at)) - 1;
  return bits;
}

// The LFs of a part of a text one after the other, found 64 bytes at a time.
class LineFeeds
{
public:
  // The LFs before end of a text of size bytes.
  LineFeeds(const char* text, size_t size, size_t end) : m_text(text), m_size(size), m_end(end) {}
  // From at on (before end).
  void from(size_t at)
  {
    m_block = at;
    m_bits = lineFeedBits(m_text, m_size, m_end, at);
  }
  // The next one; false when there is none before end.
  bool next(size_t& lf)
  {
    while (!m_bits)
    {
      m_block += 64;
      if (m_block >= m_end)
        return false;
      m_bits = lineFeedBits(m_text, m_size, m_end, m_block);
    }
    lf = m_block + static_cast<size_t>(__builtin_ctzll(m_bits));
    m_bits &= m_bits - 1;
    return true;
  }

private:
  const char* m_text;
  size_t m_size, m_end;
  size_t m_block = 0;
  OdUInt64 m_bits = 0;
};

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
    if (at < m_n && inParts(at, m_n - at >= 2 * m_partBytes, tags))
      return;
    tags.setSize(0);
    m_longs.clear();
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
      int code = 0;
      if (!groupCode(codeText, code))
        refuse(m_file, false, codeLine, L"a group code is expected here");
      if (at >= m_n)
        refuse(m_file, false, codeLine, L"the file ends after a group code");
      ++line;
      std::string_view value = nextLine(at);
      if (code == 0)
        tags.records.push_back(static_cast<OdUInt32>(tags.size()));
      tags.push_back(makeTag(code, codeLine, value, m_longs));
      if (code == 0 && trim(value) == "EOF")
        break;
    }
  }
  // A large text is split on several threads (a smaller one is read as one
  // part the same way), in parts that begin at a record: a line "0" followed
  // by one that is no group code (were the "0" a value, the line after it
  // would have to be a code). Each part reads its groups into its own room;
  // that every part ends where the next begins with a whole group proves the
  // parts were cut at groups. A part that finds fault, or parts that do not
  // meet, leave the whole text to the general reading below, which refuses
  // the file just as it would have without the parts.
  struct Part
  {
    size_t begin = 0, end = 0;
    size_t first = 0;  // its first tag
    size_t room = 0;   // the tags it may hold (half its lines, rounded up)
    size_t count = 0;
    bool sound = false;
    bool ended = false;  // it holds the file's EOF
    std::vector<OdUInt32> records;  // its tags of group code 0
    LongTags longs;
  };
  bool inParts(size_t from, bool split, Tags& tags)
  {
    const unsigned threads = split ? OdDbDrawingFormat::workThreads() : 1;
    const size_t bytes = m_n - from;
    const size_t wanted = split ? std::max<size_t>(2, std::min<size_t>(bytes / m_partBytes, 8 * threads)) : 1;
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
    // Half the lines of each part: its groups when it is cut right.
    const OdUInt32 count = static_cast<OdUInt32>(parts.size());
    OdDbDrawingFormat::forBlocks(count, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
      for (OdUInt32 k = begin; k < end; ++k)
      {
        Part& part = parts[k];
        size_t lines = lineFeeds(m_p + part.begin, m_p + part.end);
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
    for (Part& part : parts)
    {
      if (!part.sound)
        return false;
      tags.setSize(part.first + part.count);
      tags.records.insert(tags.records.end(), part.records.begin(), part.records.end());
      for (std::unique_ptr<Tag::Long>& l : part.longs)
        m_longs.push_back(std::move(l));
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
        int code = 0;
        if (!groupCode(nextLine(after), code))
          return at;
      }
      at = next;
    }
    return m_n;
  }
  // The group codes of short lines by their bytes: a part's few spellings
  // read once each. A key is the line's bytes (CR and all) and its length.
  struct CodeLines
  {
    OdUInt64 keys[256] = {};
    int codes[256];
  };
  // The group code of the line [begin, lf) as the general way reads it,
  // kNoCode when it is none.
  static constexpr OdInt64 kNoCode = OdInt64(1) << 40;
  OdInt64 codeOf(size_t begin, size_t lf, CodeLines& lines) const
  {
    const size_t n = lf - begin;
    if (n - 1 >= 7 || m_n - begin < 8)
      return codeOf(begin, lf);
    const OdUInt64 key = (word(m_p + begin) & ((OdUInt64(1) << (8 * n)) - 1)) | OdUInt64(n) << 56;
    // Two slots a key: its hash's and the one beside it.
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 56);
    if (lines.keys[slot] == key || lines.keys[slot ^= 1] == key)
      return lines.codes[slot];
    const OdInt64 code = codeOf(begin, lf);
    if (code != kNoCode)
    {
      if (lines.keys[slot ^ 1] == 0)
        slot ^= 1;
      lines.keys[slot] = key;
      lines.codes[slot] = static_cast<int>(code);
    }
    return code;
  }
  OdInt64 codeOf(size_t begin, size_t lf) const
  {
    const size_t n = lf - begin;
    int code = 0;
    return groupCode(std::string_view(m_p + begin, n && m_p[lf - 1] == '\r' ? n - 1 : n), code) ? code : kNoCode;
  }
  // The group code of a line: an int, spaces or tabs about it.
  static bool groupCode(std::string_view line, int& code)
  {
    line = trim(line);
    const auto r = std::from_chars(line.data(), line.data() + line.size(), code);
    return !line.empty() && r.ec == std::errc() && r.ptr == line.data() + line.size();
  }
  // The groups of one part, as the whole text's reading finds them there;
  // not sound at any fault (the whole text is read again to name it). A
  // group whose lines both end before the part's end is read from the LFs
  // found; any other the general way, after which the LFs are looked for
  // again.
  void readPart(Part& part, Tag* out) const
  {
    // Counted here, not in the part: the parts of all threads lie side by side.
    size_t at = part.begin, count = 0;
    const size_t end = part.end, room = part.room;
    bool ended = false;
    std::vector<OdUInt32> records;
    LongTags longs;
    part.sound = false;
    LineFeeds lineFeeds(m_p, m_n, end);
    CodeLines codeLines;
    if (at < end)
      lineFeeds.from(at);
    while (at < end)
    {
      // Two lines a group: the code's line.
      const OdUInt32 codeLine = static_cast<OdUInt32>(2 * (part.first + count) + 1);
      OdInt64 code = kNoCode;
      std::string_view value;
      size_t codeEnd, valueEnd;
      if (lineFeeds.next(codeEnd) && lineFeeds.next(valueEnd) && (code = codeOf(at, codeEnd, codeLines)) != kNoCode)
      {
        // An empty value's LF has the code's LF before it, not a CR.
        value = std::string_view(m_p + codeEnd + 1, valueEnd - codeEnd - 1 - (m_p[valueEnd - 1] == '\r'));
        at = valueEnd + 1;
      }
      else
      {
        const std::string_view codeText = nextLine(at);
        if (at >= m_n && trim(codeText).empty())
          break;
        int parsed = 0;
        if (!groupCode(codeText, parsed) || at >= end)
          return;
        code = parsed;
        value = nextLine(at);
        if (at < end)
          lineFeeds.from(at);
      }
      if (count == room)
        return;
      if (code == 0)
        records.push_back(static_cast<OdUInt32>(part.first + count));
      new (out + count++) Tag(makeTag(static_cast<int>(code), codeLine, value, longs));
      if (code == 0 && trim(value) == "EOF")
      {
        ended = true;
        break;
      }
    }
    part.count = count;
    part.ended = ended;
    part.records.swap(records);
    part.longs.swap(longs);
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
      tags.push_back(makeTag(code, where, std::string_view(text), m_longs));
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
  // The groups the tags do not hold.
  LongTags m_longs;
};
} // namespace

void tagFile(const OdUInt8* pData, size_t size, const OdString& file, size_t partBytes, TaggedFile& out)
{
  Tagger tagger(pData, size, file, partBytes);
  tagger.run(out.tags);
  out.binary = tagger.isBinary();
  out.texts.swap(tagger.m_texts);
  out.longs.swap(tagger.m_longs);
}
} // namespace OdDbDxfReading
