// Reading a DXF file: its groups (code, value, line), ASCII or binary.
#include "OdDbDxfReader.h"

namespace OdDbDxfReading
{
namespace
{
// The LFs in [p, end), eight bytes at a time: a byte's high bit is set in
// zeros where it is zero (x: the bytes with LF taken away), and those bits,
// moved to the low bit of each byte, are summed bytewise for up to 255
// words, then the bytes' sums added.
size_t lineFeeds(const char* p, const char* end)
{
  const OdUInt64 ones = 0x0101010101010101ull, low7 = 0x7F * ones, lf = 0x0A * ones;
  size_t n = 0;
  while (end - p >= 8)
  {
    const size_t words = std::min<size_t>(static_cast<size_t>(end - p) / 8, 255);
    OdUInt64 sums = 0;
    for (size_t k = 0; k < words; ++k, p += 8)
    {
      OdUInt64 x;
      std::memcpy(&x, p, 8);
      x ^= lf;
      const OdUInt64 zeros = ~(((x & low7) + low7) | x) & ~low7;
      sums += zeros >> 7;
    }
    const OdUInt64 pairs = (sums & 0x00FF00FF00FF00FFull) + ((sums >> 8) & 0x00FF00FF00FF00FFull);
    n += static_cast<size_t>((pairs * 0x0001000100010001ull) >> 48);
  }
  for (; p < end; ++p)
    n += *p == '\n';
  return n;
}

// The first LF in [p, end), null when there is none: a short line (most
// values) eight bytes at a time, whose first zero byte of x (the bytes with
// LF taken away) the lowest high bit of (x - ones) & ~x tells; a longer one
// by memchr.
inline const char* lineFeed(const char* p, const char* end)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const OdUInt64 ones = 0x0101010101010101ull, highs = 0x80 * ones, lf = 0x0A * ones;
  for (int k = 0; k < 4 && end - p >= 8; ++k, p += 8)
  {
    OdUInt64 x;
    std::memcpy(&x, p, 8);
    x ^= lf;
    const OdUInt64 zeros = (x - ones) & ~x & highs;
    if (zeros)
      return p + (__builtin_ctzll(zeros) >> 3);
  }
#endif
  return static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
}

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
      tags.push_back(makeTag(code, codeLine, value, m_longs));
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
    LongTags longs;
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
    LongTags longs;
    part.sound = false;
    while (at < end)
    {
      const OdUInt32 codeLine = ++line;
      int code = 0;
      std::string_view value;
      if (!commonGroup(at, end, code, value))
      {
        const std::string_view codeText = trim(nextLine(at));
        if (at >= m_n && codeText.empty())
          break;
        const auto r = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (codeText.empty() || r.ec != std::errc() || r.ptr != codeText.data() + codeText.size() || at >= end)
          return;
        value = nextLine(at);
      }
      ++line;
      if (count == room)
        return;
      if (code == 0)
        records.push_back(static_cast<OdUInt32>(part.first + count));
      new (out + count++) Tag(makeTag(code, codeLine, value, longs));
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

  // A group as most are written, its code line digits (spaces or tabs about
  // them, a CR before the LF), its value line ended by an LF, both before
  // end: read as the general way below reads it. False, reading nothing, for
  // any other, which the general way takes.
  bool commonGroup(size_t& at, size_t end, int& code, std::string_view& value) const
  {
    const char* p = m_p + at;
    const char* const stop = m_p + end;
    while (p < stop && (*p == ' ' || *p == '\t'))
      ++p;
    const bool negative = p < stop && *p == '-';
    if (negative)
      ++p;
    const char* const digits = p;
    int v = 0;
    // Nine digits at most: a longer code is left to the general way.
    while (p < stop && p - digits < 9 && static_cast<unsigned>(*p - '0') < 10)
      v = 10 * v + (*p++ - '0');
    if (p == digits)
      return false;
    while (p < stop && (*p == ' ' || *p == '\t'))
      ++p;
    if (p < stop && *p == '\r')
      ++p;
    if (p >= stop || *p != '\n' || ++p >= stop)
      return false;
    const char* const begin = p;
    p = lineFeed(p, stop);
    if (!p)
      return false;
    size_t len = static_cast<size_t>(p - begin);
    if (len && begin[len - 1] == '\r')
      --len;
    at = static_cast<size_t>(p + 1 - m_p);
    code = negative ? -v : v;
    value = std::string_view(begin, len);
    return true;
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
