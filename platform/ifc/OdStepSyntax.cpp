/*
 * Converts between parameter text and Value objects, in both directions. Reading starts in list,
 * which calls parameter for each item; parameter picks a reader by the first character, and the
 * list and typed readers call parameter again for what they hold. The same templates serve a check
 * that builds nothing and a parse that builds, so both accept the same text. A StepCursor is
 * shared by the whole descent: readers move it past what they accept, and the first fault is noted
 * there while false travels up through the callers. The format functions append to a string and
 * recurse over lists and typed values in the same way.
 */
#include "OdStepSyntax.h"

#include "OdDAIGuid.h"
#include "OdDAIModel.h"

#include <QString>

#include <cctype>
#include <charconv>
#include <cstring>

namespace OdDAI
{
namespace detail
{
namespace
{
int hexDigit(char ch)
{
  if (ch >= '0' && ch <= '9')
    return ch - '0';
  if (ch >= 'A' && ch <= 'F')
    return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f')
    return ch - 'a' + 10;
  return -1;
}

// The end of a number ("-12", "1.5", "1.E-05"), or null when the text there is not one.
const char* numberEnd(const char* p, const char* end, bool& isReal)
{
  isReal = false;
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  const char* digits = p;
  while (p < end && isDigitChar(*p))
    ++p;
  // A digit must come before any dot, so a bare sign or ".5" is refused, while "1." passes because
  // the digits after the dot may be missing.
  if (p == digits)
    return nullptr;
  if (p < end && *p == '.')
  {
    isReal = true;
    ++p;
    while (p < end && isDigitChar(*p))
      ++p;
  }
  // An exponent alone makes the number a real: "1E5" has no dot but is not an integer. An exponent
  // without digits, as in "1.E-", is refused.
  if (p < end && (*p == 'E' || *p == 'e'))
  {
    isReal = true;
    ++p;
    if (p < end && (*p == '+' || *p == '-'))
      ++p;
    const char* exp = p;
    while (p < end && isDigitChar(*p))
      ++p;
    if (p == exp)
      return nullptr;
  }
  // Text that runs on, such as "12ab" or "1.2.3", is refused whole here instead of being split
  // into a number and a rest.
  if (p < end && (isAlphaChar(*p) || *p == '.' || *p == '_'))
    return nullptr;
  return p;
}

// Long mantissas and exponents of three digits or more.
bool mayBeOutOfRange(const char* p, const char* end)
{
  // A cheap filter that may say yes too often but not too seldom: 24 characters with a two-digit
  // exponent stay far inside the range of a double, which ends near 1E308.
  if (end - p > 24)
    return true;
  const char* exp = p;
  while (exp < end && *exp != 'E' && *exp != 'e')
    ++exp;
  if (exp == end)
    return false;
  ++exp;
  if (exp < end && (*exp == '+' || *exp == '-'))
    ++exp;
  // Counts the exponent's digits after its sign: "1.E-05" has two and needs no trial conversion,
  // "1.E-400" has three and gets one.
  return end - exp >= 3;
}

// One parameter; Build makes its value. Depth counts the lists and typed parameters around it.
template <bool Build> bool parameter(StepCursor& c, RefResolver* refs, Value* out, int depth);

// The cursor must stand on '('. Items are appended to out as they are read, so after a failure out
// still holds those that came before the fault; count is written on success alone.
template <bool Build> bool list(StepCursor& c, RefResolver* refs, std::vector<Value>* out, int depth, int* count)
{
  // The outermost list has depth 0 and its items depth 1, so 64 lists may nest and the 65th '(' is
  // refused. This also bounds the recursion.
  if (depth >= kMaxStepDepth)
    return c.fail(c.p, "lists nested deeper than 64");
  ++c.p; // '('
  if (!skipBlanks(c))
    return false;
  int n = 0;
  // "()" is settled before the loop, because parameter refuses a ')'. For the same reason "(1,)"
  // fails: after the comma another value must follow.
  if (c.p < c.end && *c.p == ')')
  {
    ++c.p;
    if (count)
      *count = 0;
    return true;
  }
  for (;;)
  {
    // A fresh Value for each item matters: '$' writes nothing to it, so an unset item is what a
    // new Value holds.
    Value v;
    if (!parameter<Build>(c, refs, Build ? &v : nullptr, depth + 1))
      return false;
    // A nested list has by now cut the shared stack back to where it found it, so this item lands
    // directly behind its siblings.
    if (Build)
      out->push_back(std::move(v));
    ++n;
    if (!skipBlanks(c))
      return false;
    if (c.p >= c.end)
      return c.fail(c.p, "the file ends inside a list");
    if (*c.p == ',')
    {
      ++c.p;
      if (!skipBlanks(c))
        return false;
      continue;
    }
    if (*c.p == ')')
    {
      ++c.p;
      break;
    }
    return c.fail(c.p, "',' or ')' expected");
  }
  if (count)
    *count = n;
  return true;
}

// A string, its directives decoded.
template <bool Build> bool stringParameter(StepCursor& c, Value* out, const char* start)
{
  const char* e = stringEnd(c.p, c.end);
  if (!e)
    return c.fail(start, "unterminated string");
  // The check decodes only strings with directives, so that it refuses what the parse would.
  if (Build || std::memchr(c.p + 1, '\\', std::size_t(e - 1 - (c.p + 1))))
  {
    OdString text;
    // stringEnd gives the position after the closing apostrophe; the two offsets strip the
    // apostrophes from both ends.
    if (!decodeString(c.p + 1, e - 1, text))
      return c.fail(start, "malformed string directive");
    if (Build)
      *out = Value::string(text);
  }
  c.p = e;
  return true;
}

// A binary, its digits as they stand.
template <bool Build> bool binaryParameter(StepCursor& c, Value* out, const char* start)
{
  const char* q = c.p + 1;
  while (q < c.end && hexDigit(*q) >= 0)
    ++q;
  // At least one digit is needed and the first must be 0 to 3, since it counts the unused bits of
  // a hex digit. Letters sort after '3' in ASCII, so the one comparison refuses them too: "0F"
  // passes, "4F" and "A0" do not.
  if (q >= c.end || *q != '"' || q == c.p + 1 || *(c.p + 1) > '3')
    return c.fail(start, "malformed binary");
  if (Build)
    *out = Value::binary(std::string(c.p + 1, q));
  c.p = q + 1;
  return true;
}

// An enumeration item, or a logical.
template <bool Build> bool enumParameter(StepCursor& c, Value* out, const char* start)
{
  const char* q = c.p + 1;
  while (q < c.end && (isAlnumChar(*q) || *q == '_'))
    ++q;
  // Refuses "..", an item without its closing dot, and one that starts with a digit or '_'. A
  // number written ".5" ends up here as well.
  if (q >= c.end || *q != '.' || q == c.p + 1 || !isAlphaChar(c.p[1]))
    return c.fail(start, "malformed enumeration");
  // Clearing bit 0x20 turns a letter to upper case. Longer items give 0, so .TRUE. becomes an
  // enumeration and not a logical.
  const char one = q == c.p + 2 ? char(c.p[1] & ~0x20) : 0; // .T., .F., .U. in any case
  if (Build && (one == 'T' || one == 'F' || one == 'U'))
    *out = Value::logical(one == 'T' ? 1 : one == 'F' ? 0 : 2);
  else if (Build)
  {
    std::string item(c.p + 1, q);
    // Stored in upper case, so that .metre. and .METRE. give the same value.
    for (char& x : item)
      x = char(std::toupper((unsigned char)x));
    *out = Value::enumeration(item);
  }
  c.p = q + 1;
  return true;
}

// A list, its items read in place.
template <bool Build> bool listParameter(StepCursor& c, RefResolver* refs, Value* out, int depth)
{
  if (!Build)
    return list<false>(c, refs, nullptr, depth, nullptr);
  // The items gather on one stack of this thread, nested lists above their
  // parents, and move into the list's own allocation when it closes.
  if (!c.stack)
  {
    thread_local std::vector<Value> items;
    c.stack = &items;
  }
  std::vector<Value>& stack = *c.stack;
  // Everything below base belongs to enclosing lists. For "(1,(2,3),4)" the outer list has pushed
  // 1 when the inner one starts with base 1; the inner pushes 2 and 3, takes those two as its list
  // and cuts back to one item, then the outer pushes the finished list and 4.
  const std::size_t base = stack.size();
  const bool read = list<true>(c, refs, &stack, depth, nullptr);
  // The address is taken after the read, because growth may have moved the items. out points at a
  // local of the caller, not into the stack, so it stays valid throughout.
  if (read)
    *out = Value::list(stack.data() + base, stack.size() - base, c.lists);
  // Runs after a failure too: half-read items must not stay behind for the next list on this
  // thread.
  stack.resize(base);
  // With base 0 no parent's items lie below, so the storage can go. The vector object itself
  // remains, and c.stack still points to it.
  if (base == 0 && stack.capacity() > 65536)
    std::vector<Value>().swap(stack); // a long list's room is not kept
  return read;
}

// An integer or a real.
template <bool Build> bool numberParameter(StepCursor& c, Value* out, const char* start)
{
  bool isReal = false;
  const char* e = numberEnd(c.p, c.end, isReal);
  if (!e)
    return c.fail(start, "malformed number");
  // The check converts only reals that may be out of range, so that it refuses what the parse would.
  if (!Build && isReal && mayBeOutOfRange(c.p, e))
  {
    double d = 0;
    if (!parseReal(c.p, e, d))
      return c.fail(start, "number out of range");
  }
  // Eighteen characters fit 64 bits whatever they are; from nineteen on the value decides, the
  // largest being 9223372036854775807.
  if (!Build && !isReal && e - c.p > 18)
  {
    std::int64_t i = 0;
    // std::from_chars takes a leading '-' but not a '+', so the plus is stepped over.
    const char* b = *c.p == '+' ? c.p + 1 : c.p;
    const auto r = std::from_chars(b, e, i);
    if (r.ec != std::errc() || r.ptr != e)
      return c.fail(start, "number out of range");
  }
  if (Build)
  {
    if (isReal)
    {
      double d = 0;
      if (!parseReal(c.p, e, d))
        return c.fail(start, "number out of range");
      *out = Value::real(d);
    }
    else
    {
      std::int64_t i = 0;
      const char* b = *c.p == '+' ? c.p + 1 : c.p;
      const auto r = std::from_chars(b, e, i);
      if (r.ec != std::errc() || r.ptr != e)
        return c.fail(start, "number out of range");
      *out = Value::integer(i);
    }
  }
  c.p = e;
  return true;
}

// A typed parameter: a type name and its value in parentheses.
template <bool Build>
bool typedParameter(StepCursor& c, RefResolver* refs, Value* out, int depth, const char* start)
{
  const char* q = c.p;
  while (q < c.end && isNameChar(*q))
    ++q;
  // Kept apart from the cursor, because blanks or a comment may stand between the name and its
  // '('.
  const char* nameEnd = q;
  c.p = q;
  if (!skipBlanks(c))
    return false;
  if (c.p >= c.end || *c.p != '(')
    return c.fail(start, "'(' expected after a type name");
  // Typed parameters count toward the same limit as lists, so a mix of both cannot recurse deeper
  // either.
  if (depth >= kMaxStepDepth)
    return c.fail(start, "typed parameters nested deeper than 64");
  ++c.p;
  Value inner;
  if (!parameter<Build>(c, refs, Build ? &inner : nullptr, depth + 1))
    return false;
  if (!skipBlanks(c))
    return false;
  // Exactly one value fits between the parentheses; a comma after it fails here.
  if (c.p >= c.end || *c.p != ')')
    return c.fail(c.p, "')' expected after a typed parameter");
  ++c.p;
  if (Build)
  {
    std::string name(start, nameEnd);
    for (char& x : name)
      x = char(std::toupper((unsigned char)x));
    *out = Value::typed(name, std::move(inner));
  }
  return true;
}

// When checking, refs and out are null, and every use of them stands behind Build.
template <bool Build> bool parameter(StepCursor& c, RefResolver* refs, Value* out, int depth)
{
  if (!skipBlanks(c))
    return false;
  if (c.p >= c.end)
    return c.fail(c.p, "the file ends inside an instance");
  const char* start = c.p;
  const char ch = *c.p;
  switch (ch)
  {
  case '$':
    ++c.p;
    return true;
  case '*':
    ++c.p;
    if (Build)
      *out = Value::derived();
    return true;
  case '#':
  {
    ++c.p;
    std::uint64_t number = 0;
    if (!readDecimal(c.p, c.end, number))
      return c.fail(start, "malformed instance reference");
    // The check tests the form of a reference without looking it up. In a parse an unknown number
    // is no error: it is counted in dangling and kept as a reference to null, which formatValue
    // writes as '$' or drops from a list.
    if (Build)
    {
      Record* rec = refs->resolve(number);
      if (!rec)
        ++c.dangling;
      *out = Value::ref(rec);
    }
    return true;
  }
  case '\'':
    return stringParameter<Build>(c, out, start);
  case '"':
    return binaryParameter<Build>(c, out, start);
  case '.':
    return enumParameter<Build>(c, out, start);
  case '(':
    return listParameter<Build>(c, refs, out, depth);
  default:
    break;
  }
  if (ch == '+' || ch == '-' || isDigitChar(ch))
    return numberParameter<Build>(c, out, start);
  if (isAlphaChar(ch))
    return typedParameter<Build>(c, refs, out, depth, start);
  return c.fail(start, "unexpected character in a parameter");
}
} // namespace

bool skipBlanksAndComments(StepCursor& c)
{
  // Blanks and comments may alternate, so the loop runs until neither follows. A '/' without '*'
  // is left in place for the caller to judge.
  for (;;)
  {
    while (c.p < c.end && (*c.p == ' ' || *c.p == '\n' || *c.p == '\r' || *c.p == '\t'))
      ++c.p;
    if (c.p + 1 < c.end && c.p[0] == '/' && c.p[1] == '*')
    {
      const char* start = c.p;
      const char* close = nullptr;
      for (const char* q = c.p + 2; q + 1 < c.end; ++q)
        if (q[0] == '*' && q[1] == '/')
        {
          close = q;
          break;
        }
      if (!close)
        return c.fail(start, "unterminated comment");
      c.p = close + 2;
      continue;
    }
    return true;
  }
}

bool checkParameterList(StepCursor& c, int& count) { return list<false>(c, nullptr, nullptr, 0, &count); }

// Top-level items go straight into out, behind what it already holds; the shared stack serves the
// nested lists.
bool parseParameterList(StepCursor& c, RefResolver& refs, std::vector<Value>& out)
{
  return list<true>(c, &refs, &out, 0, nullptr);
}

const char* stringEnd(const char* p, const char* end)
{
  ++p;
  for (;;)
  {
    const char* q = static_cast<const char*>(std::memchr(p, '\'', size_t(end - p)));
    if (!q)
      return nullptr;
    // Two apostrophes stand for one inside the text, so 'it''s' is a single string. The search
    // resumes behind the pair.
    if (q + 1 < end && q[1] == '\'')
    {
      p = q + 2;
      continue;
    }
    return q + 1;
  }
}

bool decodeString(const char* p, const char* end, OdString& out)
{
  // Most texts are plain ASCII (GUIDs, names): widened as they stand.
  const char* q = p;
  // An apostrophe, a backslash or a byte above 0x7F sends the whole text to the slower path below.
  while (q < end && *q != '\'' && *q != '\\' && static_cast<unsigned char>(*q) < 0x80)
    ++q;
  if (q == end)
  {
    const int n = int(end - p);
    out = OdString();
    if (n > 0)
    {
      OdChar* d = out.getBuffer(n);
      for (int i = 0; i < n; ++i)
        d[i] = OdChar(static_cast<unsigned char>(p[i]));
      out.releaseBuffer(n);
    }
    return true;
  }
  QString text;
  QByteArray plain; // bytes as written: UTF-8 of writers that do not encode
  // Bytes are gathered and decoded together, so a multi-byte UTF-8 character is not cut apart.
  // Each directive that adds to text directly must flush first, or its character would come before
  // the bytes written ahead of it.
  auto flush = [&] {
    if (!plain.isEmpty())
    {
      text += QString::fromUtf8(plain);
      plain.clear();
    }
  };
  while (p < end)
  {
    const char ch = *p;
    if (ch == '\'')
    {
      if (p + 1 >= end || p[1] != '\'')
        return false;
      plain += '\'';
      p += 2;
      continue;
    }
    if (ch != '\\')
    {
      plain += ch;
      ++p;
      continue;
    }
    if (p + 1 < end && p[1] == '\\')
    {
      plain += '\\';
      p += 2;
      continue;
    }
    if (p + 2 < end && p[1] == 'S' && p[2] == '\\' && p + 3 < end)
    {
      flush();
      text += QChar(ushort((unsigned char)p[3] + 128));
      p += 4;
      continue;
    }
    if (p + 3 < end && p[1] == 'P' && p[3] == '\\')
    {
      p += 4; // code page of \S\: the Latin-1 half is what is read
      continue;
    }
    if (p + 2 < end && p[1] == 'N' && p[2] == '\\')
    {
      plain += '\n';
      p += 3;
      continue;
    }
    // Two hex digits give one character: "\X\E9" is 14 * 16 + 9 = 233, an e with acute accent.
    if (p + 4 < end && p[1] == 'X' && p[2] == '\\')
    {
      const int hi = hexDigit(p[3]), lo = p + 4 < end ? hexDigit(p[4]) : -1;
      if (hi < 0 || lo < 0)
        return false;
      flush();
      text += QChar(ushort(hi * 16 + lo));
      p += 5;
      continue;
    }
    if (p + 3 < end && p[1] == 'X' && (p[2] == '2' || p[2] == '4') && p[3] == '\\')
    {
      const int width = p[2] == '2' ? 4 : 8;
      p += 4;
      std::vector<ushort> utf16;
      std::vector<uint> ucs4;
      for (;;)
      {
        if (p + 3 < end && p[0] == '\\' && p[1] == 'X' && p[2] == '0' && p[3] == '\\')
        {
          p += 4;
          break;
        }
        if (end - p < width)
          return false;
        uint v = 0;
        for (int i = 0; i < width; ++i)
        {
          const int d = hexDigit(p[i]);
          if (d < 0)
            return false;
          v = v * 16 + uint(d);
        }
        p += width;
        if (width == 4)
          utf16.push_back(ushort(v));
        else
        {
          if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return false;
          ucs4.push_back(v);
        }
      }
      flush();
      if (width == 4)
        text += QString::fromUtf16(utf16.data(), int(utf16.size()));
      else
        text += QString::fromUcs4(ucs4.data(), int(ucs4.size()));
      continue;
    }
    return false;
  }
  flush();
  out = OdString::fromQString(text);
  return true;
}

bool parseReal(const char* begin, const char* end, double& out)
{
  if (begin < end && *begin == '+')
    ++begin;
  double v = 0;
  const auto r = std::from_chars(begin, end, v);
  // The whole text must be a number. This test can come before the range test, because from_chars
  // moves past a number it cannot hold as well.
  if (r.ptr != end)
    return false;
  if (r.ec == std::errc::result_out_of_range)
  {
    // Too small to hold reads as zero of its sign; too large is refused.
    const char* exp = begin;
    // The error does not tell too large from too small, so the exponent's sign decides: "-1.E-400"
    // reads as -0.0, "1.E400" is refused.
    while (exp < end && *exp != 'E' && *exp != 'e')
      ++exp;
    if (exp + 1 >= end || exp[1] != '-')
      return false;
    v = *begin == '-' ? -0.0 : 0.0;
  }
  else if (r.ec != std::errc())
    return false;
  out = v;
  return true;
}

void formatReal(double v, std::string& out)
{
  char buf[32];
  // The shortest text that reads back as the same double, at most 24 characters. A dot is added
  // where it lacks one, since numberEnd would take "3" for an integer: 3 becomes "3.", 1e-05
  // becomes "1.E-05".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const char* e = r.ptr;
  const char* exp = static_cast<const char*>(std::memchr(buf, 'e', size_t(e - buf)));
  const bool dot = std::memchr(buf, '.', size_t(e - buf)) != nullptr;
  if (!exp)
  {
    out.append(buf, std::size_t(e - buf));
    if (!dot)
      out += '.';
    return;
  }
  out.append(buf, std::size_t(exp - buf));
  if (!dot)
    out += '.';
  out += 'E';
  out.append(exp + 1, e);
}

void formatString(const OdString& text, std::string& out)
{
  OdAnsiString encoded;
  out += '\'';
  if (Utils::encodeText(text, encoded, 0))
    out.append(encoded.c_str(), size_t(encoded.getLength()));
  out += '\'';
}

void formatValue(const Value& v, std::string& out)
{
  char buf[24];
  switch (v.kind())
  {
  case Value::kUnset:
    out += '$';
    return;
  case Value::kDerived:
    out += '*';
    return;
  case Value::kInteger:
  {
    const auto r = std::to_chars(buf, buf + sizeof buf, v.asInteger());
    out.append(buf, r.ptr);
    return;
  }
  case Value::kReal:
    formatReal(v.asReal(), out);
    return;
  case Value::kString:
    formatString(v.asString(), out);
    return;
  case Value::kEnum:
    out += '.';
    out += v.asName();
    out += '.';
    return;
  case Value::kLogical:
    out += v.asLogical() == 1 ? ".T." : v.asLogical() == 0 ? ".F." : ".U.";
    return;
  case Value::kRef:
  {
    const Record* r = v.asRef();
    // An erased target counts as a missing one: its number would refer to nothing in the written
    // text.
    if (!r || (r->flags & Record::kErased))
    {
      out += '$';
      return;
    }
    out += '#';
    const auto t = std::to_chars(buf, buf + sizeof buf, r->number);
    out.append(buf, t.ptr);
    return;
  }
  case Value::kBinary:
    out += '"';
    out += v.asName();
    out += '"';
    return;
  case Value::kList:
  {
    // A reference to a deleted or missing instance has no place in a list: it is left out.
    out += '(';
    // A flag and not an index, since leading items may be skipped: (#1,#2) with #1 erased is
    // written (#2), and with both erased ().
    bool first = true;
    for (const Value& item : v.items())
    {
      if (item.kind() == Value::kRef && (!item.asRef() || (item.asRef()->flags & Record::kErased)))
        continue;
      if (!first)
        out += ',';
      first = false;
      formatValue(item, out);
    }
    out += ')';
    return;
  }
  case Value::kTyped:
    out += v.asName();
    out += '(';
    // A typed value keeps its one inner value as the first of its items. A lost reference in there
    // becomes '$', as the skipping above applies to direct list items.
    formatValue(v.items().front(), out);
    out += ')';
    return;
  }
}
} // namespace detail
} // namespace OdDAI
