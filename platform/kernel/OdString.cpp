/*
 * Implements a wide string and a code-page string, whose copies share one reference-counted buffer
 * until one of them changes. A string with no buffer is empty, so methods test for emptiness
 * before they touch the buffer. Changes either go through writable(), which clones a shared
 * buffer, or install a new one, and other holders keep their text. Wide formatting parses the
 * template itself: formatWide splits it, readConversion reads the modifiers, and appendConversion
 * takes the argument and leaves numbers to snprintf. Narrow formatting hands the whole template to
 * vsnprintf. Formatting and number parsing run in the C locale, so the decimal sign is a point
 * everywhere.
 */
#include "OdString.h"

#include "OdError.h"

#include <QChar>
#include <QCollator>
#include <QString>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string_view>
#include <vector>

const OdString OdString::kEmpty;
const OdAnsiString OdAnsiString::kEmpty;

namespace
{
// Numbers are formatted and read in the C locale whatever the process uses.
locale_t cLocale()
{
  // Created once, on first use, and not freed, so it stays valid for callers that run during
  // static destruction.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Switches the locale of the calling thread only, through uselocale, and puts the old one back
// when the scope ends, also when an exception leaves it.
class CLocaleScope
{
public:
  CLocaleScope() : m_old(uselocale(cLocale())) {}
  ~CLocaleScope() { uselocale(m_old); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
  locale_t m_old;
};

// wcscmp and strcmp promise only the sign of their result; this brings it to exactly -1, 0 or 1.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Folds one character to one character, so texts of different length cannot match through folding.
OdUInt32 foldCase(OdChar c) { return QChar::toCaseFolded(static_cast<uint>(c)); }

bool isSpace(OdChar c) { return QChar::isSpace(static_cast<uint>(c)); }

// The test of c matters: wcschr also finds the terminator, so a zero character would otherwise
// belong to any set.
bool inSet(OdChar c, const OdChar* set) { return set && c && std::wcschr(set, c) != nullptr; }

const OdChar* safe(const OdChar* s) { return s ? s : L""; }

// snprintf of one conversion into out (as wide characters).
template <class V> void appendPrintf(std::wstring& out, const std::string& spec, V value)
{
  // snprintf returns the length it needs without the terminator. A result of 127 fits the 128
  // bytes; 128 does not, and the text is formatted again into a buffer of n + 1. The type of value
  // must match the letter that ends spec.
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
  if (n < 0)
    return;
  if (static_cast<size_t>(n) < sizeof buf)
  {
    out.append(buf, buf + n);
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  out.append(big.data(), big.data() + n);
}

// Pads by wide characters: width 5 with "abc" adds two spaces, on the left unless leftAlign is
// set. A missing width (-1) gives a negative pad and adds nothing, and longer text is not cut.
void appendPadded(std::wstring& out, const std::wstring& text, int width, bool leftAlign)
{
  const int pad = width - static_cast<int>(text.size());
  if (pad > 0 && !leftAlign)
    out.append(static_cast<size_t>(pad), L' ');
  out += text;
  if (pad > 0 && leftAlign)
    out.append(static_cast<size_t>(pad), L' ');
}

enum LengthModifier
{
  kLenNone,
  kLenChar,
  kLenShort,
  kLenLong,
  kLenLongLong,
  kLenLongDouble,
  kLenSize,
  kLenMax,
  kLenPtrDiff
};

// The flags, width, precision and length modifier of one conversion.
struct Conversion
{
  std::string flags;
  // -1 means not given, which differs from 0: a precision of 0 prints no decimals, while a missing
  // one leaves printf's default of six for %f.
  int width = -1;
  int precision = -1;
  LengthModifier len = kLenNone;
};

// Reads what stands between a conversion's '%' and its letter, from p on;
// a starred width or precision comes from ap.
void readConversion(const OdChar*& p, va_list& ap, Conversion& c)
{
  std::string& flags = c.flags;
  while (*p && std::wcschr(L"-+ #0'", *p))
    flags += static_cast<char>(*p++);
  int& width = c.width;
  if (*p == L'*')
  {
    // As in printf, a negative starred width means left alignment: -8 becomes the flag '-' and
    // width 8.
    width = va_arg(ap, int);
    if (width < 0)
    {
      flags += '-';
      width = -width;
    }
    ++p;
  }
  else if (*p >= L'0' && *p <= L'9')
  {
    width = 0;
    // The cap of 1048576 keeps the next multiplication by ten within an int however many digits
    // follow.
    while (*p >= L'0' && *p <= L'9')
      width = std::min(width * 10 + (*p++ - L'0'), 1 << 20);
  }
  int& precision = c.precision;
  if (*p == L'.')
  {
    ++p;
    // A point with no digits means precision 0, so "%.f" prints 3.7 as "4".
    precision = 0;
    if (*p == L'*')
    {
      // A negative starred precision stays negative and later counts as not given.
      precision = va_arg(ap, int);
      ++p;
    }
    else
      while (*p >= L'0' && *p <= L'9')
        precision = std::min(precision * 10 + (*p++ - L'0'), 1 << 20);
  }
  LengthModifier& len = c.len;
  // Longer modifiers are tested before their own prefixes. If 'l' came before "ll", "%lld" would
  // leave the second 'l' to be taken for the conversion letter. I32 leaves the length at kLenNone,
  // since a plain int is already read for it.
  if (p[0] == L'h' && p[1] == L'h')
    len = kLenChar, p += 2;
  else if (p[0] == L'h')
    len = kLenShort, ++p;
  else if (p[0] == L'l' && p[1] == L'l')
    len = kLenLongLong, p += 2;
  else if (p[0] == L'l' || p[0] == L'w')
    len = kLenLong, ++p;
  else if (p[0] == L'L')
    len = kLenLongDouble, ++p;
  else if (p[0] == L'q')
    len = kLenLongLong, ++p;
  else if (p[0] == L'z')
    len = kLenSize, ++p;
  else if (p[0] == L'j')
    len = kLenMax, ++p;
  else if (p[0] == L't')
    len = kLenPtrDiff, ++p;
  else if (p[0] == L'I' && p[1] == L'6' && p[2] == L'4')
    len = kLenLongLong, p += 3;
  else if (p[0] == L'I' && p[1] == L'3' && p[2] == L'2')
    p += 3;
  else if (p[0] == L'I')
    len = kLenSize, ++p;

}

// Appends the conversion conv of the next argument of ap; [specStart, p) is its text.
void appendConversion(std::wstring& out, OdChar conv, const Conversion& c, const std::string& spec, va_list& ap,
                      const OdChar* specStart, const OdChar* p)
{
  // A case that prints an argument must take exactly one from ap, with the type the caller passed
  // after promotion; a wrong type or count would shift the arguments that follow.
  const LengthModifier len = c.len;
  const int width = c.width, precision = c.precision;
  const bool leftAlign = c.flags.find('-') != std::string::npos;
  switch (conv)
  {
  case L'd':
  case L'i':
  {
    long long v;
    switch (len)
    {
    // char and short arrive as int, so they are narrowed back here: %hhd with 300 prints 44.
    case kLenChar: v = static_cast<signed char>(va_arg(ap, int)); break;
    case kLenShort: v = static_cast<short>(va_arg(ap, int)); break;
    case kLenLong: v = va_arg(ap, long); break;
    case kLenLongLong: v = va_arg(ap, long long); break;
    case kLenSize: v = static_cast<long long>(va_arg(ap, size_t)); break;
    case kLenMax: v = va_arg(ap, intmax_t); break;
    case kLenPtrDiff: v = va_arg(ap, ptrdiff_t); break;
    default: v = va_arg(ap, int); break;
    }
    // With the value widened to long long, one suffix serves all the lengths: "%05hd" with 42
    // becomes "%05lld" and prints 00042.
    appendPrintf(out, spec + "lld", v);
    break;
  }
  case L'u':
  case L'o':
  case L'x':
  case L'X':
  {
    unsigned long long v;
    switch (len)
    {
    // Narrowing to the unsigned type drops the sign extension of a negative argument: %hhx with -1
    // prints ff, not ffffffff.
    case kLenChar: v = static_cast<unsigned char>(va_arg(ap, unsigned int)); break;
    case kLenShort: v = static_cast<unsigned short>(va_arg(ap, unsigned int)); break;
    case kLenLong: v = va_arg(ap, unsigned long); break;
    case kLenLongLong: v = va_arg(ap, unsigned long long); break;
    case kLenSize: v = va_arg(ap, size_t); break;
    case kLenMax: v = va_arg(ap, uintmax_t); break;
    case kLenPtrDiff: v = static_cast<unsigned long long>(va_arg(ap, ptrdiff_t)); break;
    default: v = va_arg(ap, unsigned int); break;
    }
    appendPrintf(out, spec + "ll" + static_cast<char>(conv), v);
    break;
  }
  case L'f':
  case L'F':
  case L'e':
  case L'E':
  case L'g':
  case L'G':
  case L'a':
  case L'A':
    // A float argument has been promoted to double by the call, so only long double needs a case
    // of its own.
    if (len == kLenLongDouble)
      appendPrintf(out, spec + "L" + static_cast<char>(conv), va_arg(ap, long double));
    else
      appendPrintf(out, spec + static_cast<char>(conv), va_arg(ap, double));
    break;
  case L'c':
  case L'C':
  {
    // Plain %c is wide and %C narrow; 'h' makes %c narrow and 'l' makes %C wide. The same rule
    // holds for %s and %S below.
    const bool narrow = (conv == L'C') ? len != kLenLong : len == kLenShort;
    OdChar ch = narrow ? static_cast<OdChar>(static_cast<unsigned char>(va_arg(ap, int)))
                       : static_cast<OdChar>(va_arg(ap, wint_t));
    appendPadded(out, std::wstring(1, ch), width, leftAlign);
    break;
  }
  case L's':
  case L'S':
  {
    const bool narrow = (conv == L'S') ? len != kLenLong : len == kLenShort;
    std::wstring text;
    if (narrow)
    {
      // Narrow text is decoded as UTF-8, whatever the locale of the process.
      const char* s = va_arg(ap, const char*);
      text = s ? odCodePageToWide(s, -1, CP_UTF_8) : std::wstring(L"(null)");
    }
    else
    {
      const OdChar* s = va_arg(ap, const OdChar*);
      text = s ? std::wstring(s) : std::wstring(L"(null)");
    }
    // The cut comes after decoding, so precision counts wide characters, not bytes: "%.3s" of
    // "abcdef" gives "abc". The whole argument has been read by then, so it must be terminated
    // even when a precision is given.
    if (precision >= 0 && static_cast<size_t>(precision) < text.size())
      text.resize(static_cast<size_t>(precision));
    appendPadded(out, text, width, leftAlign);
    break;
  }
  case L'p':
    appendPrintf(out, spec + "p", va_arg(ap, void*));
    break;
  // The argument is still taken from the list, so the next conversion gets its own.
  case L'n':
    (void)va_arg(ap, void*);  // never written through
    break;
  default:
    // An unknown letter is copied with its '%' and modifiers, and no argument is taken for it:
    // "%y" prints as "%y".
    out.append(specStart, p);
    break;
  }
}

// Builds the text of a printf-like template. A null template gives empty text; everything outside
// a conversion is copied unchanged.
std::wstring formatWide(const OdChar* fmt, va_list args)
{
  std::wstring out;
  if (!fmt)
    return out;
  CLocaleScope cLocaleScope;
  va_list ap;
  // Works on a copy so the caller's list is not used up. A local va_list can also be passed by
  // reference to the helpers on platforms where the type is an array and a parameter has decayed
  // to a pointer.
  va_copy(ap, args);
  const OdChar* p = fmt;
  while (*p)
  {
    if (*p != L'%')
    {
      out += *p++;
      continue;
    }
    const OdChar* specStart = p++;
    if (*p == L'%')
    {
      out += L'%';
      ++p;
      continue;
    }
    Conversion c;
    readConversion(p, ap, c);

    const OdChar conv = *p;
    if (!conv)
    {
      // The template ended inside a conversion, so the rest is copied as text: "50%" gives "50%".
      out.append(specStart);
      break;
    }
    ++p;

    // The spec is rebuilt from the parsed parts: starred values become digits and the length
    // modifier is left out, because appendConversion adds its own. "%-*ld" with width 6 becomes
    // "%-6", then "%-6lld".
    std::string spec = "%" + c.flags;
    if (c.width >= 0)
      spec += std::to_string(c.width);
    if (c.precision >= 0)
      spec += "." + std::to_string(c.precision);
    appendConversion(out, conv, c, spec, ap, specStart, p);
  }
  va_end(ap);
  return out;
}
}

// OdString

OdString::OdString(const OdChar* source)
{
  // Null and empty sources both leave the buffer unset, so an empty string costs no allocation.
  if (source && *source)
    m_p = std::make_shared<std::wstring>(source);
}

OdString::OdString(const OdChar* source, int length)
{
  // Takes the length on trust and does not look for a terminator: zeros inside the range are kept,
  // and the source must hold that many characters.
  if (source && length > 0)
    m_p = std::make_shared<std::wstring>(source, static_cast<size_t>(length));
}

OdString::OdString(OdChar ch, int repeat)
{
  if (repeat > 0)
    m_p = std::make_shared<std::wstring>(static_cast<size_t>(repeat), ch);
}

OdString::OdString(const std::wstring& source)
{
  if (!source.empty())
    m_p = std::make_shared<std::wstring>(source);
}

OdString::OdString(const char* source) : OdString(source, -1, CP_UTF_8) {}

OdString::OdString(const char* source, OdCodePageId codePage) : OdString(source, -1, codePage) {}

OdString::OdString(const char* source, int length, OdCodePageId codePage)
{
  // A negative length means a terminated source, zero means empty, and a positive one is the
  // number of bytes to decode.
  if (source && (length > 0 || (length < 0 && *source)))
  {
    std::wstring text = odCodePageToWide(source, length, codePage);
    if (!text.empty())
      m_p = std::make_shared<std::wstring>(std::move(text));
  }
}

OdString::OdString(const OdAnsiString& source)
    : OdString(source.c_str(), source.getLength(), source.codepage())
{
}

// The new text is copied before the old buffer is let go, so source may point into this same
// string.
OdString& OdString::operator=(const OdChar* source) { return *this = OdString(source); }
OdString& OdString::operator=(OdChar ch) { return *this = OdString(ch, 1); }
OdString& OdString::operator=(const char* source) { return *this = OdString(source); }
OdString& OdString::operator=(const OdAnsiString& source) { return *this = OdString(source); }

// Gives a buffer that no other string shares, creating or cloning it as needed. Call it before a
// change in place; pointers taken from c_str() earlier may then refer to the old buffer.
std::wstring& OdString::writable()
{
  if (!m_p)
    m_p = std::make_shared<std::wstring>();
  else if (m_p.use_count() > 1)
    m_p = std::make_shared<std::wstring>(*m_p);
  return *m_p;
}

OdString& OdString::empty()
{
  m_p.reset();
  return *this;
}

OdChar OdString::getAt(int index) const
{
  // The index of the terminator is refused too, so an empty string throws for every index and the
  // buffer below is known to exist.
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  return (*m_p)[static_cast<size_t>(index)];
}

void OdString::setAt(int index, OdChar ch)
{
  // Checked before writable(), so a bad index does not clone a shared buffer.
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  writable()[static_cast<size_t>(index)] = ch;
}

// Until releaseBuffer() trims it, the string counts as at least minLength characters long, padded
// with zeros. Don't copy the string while writing through the pointer: the copy would share the
// buffer and change with it.
OdChar* OdString::getBuffer(int minLength)
{
  std::wstring& s = writable();
  if (minLength > 0 && s.size() < static_cast<size_t>(minLength))
    s.resize(static_cast<size_t>(minLength));
  return &s[0];
}

void OdString::releaseBuffer(int newLength)
{
  std::wstring& s = writable();
  // A negative length keeps the text up to the first zero: after getBuffer(10) and writing "abc",
  // the length becomes 3. A given length can shorten the text but not extend it.
  size_t n = newLength < 0 ? std::wcslen(s.c_str()) : static_cast<size_t>(newLength);
  s.resize(std::min(n, s.size()));
}

// Orders by character value and stops at the first zero character, unlike operator==, which
// compares the full length.
int OdString::compare(const OdChar* other) const { return sign(std::wcscmp(c_str(), safe(other))); }

int OdString::iCompare(const OdChar* other) const
{
  const OdChar* a = c_str();
  const OdChar* b = safe(other);
  for (;; ++a, ++b)
  {
    // The terminator folds to 0 and sorts before other characters, so a prefix comes first: "ab"
    // against "ABC" meets 0 and 'c' and returns -1.
    const OdUInt32 ca = foldCase(*a), cb = foldCase(*b);
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (!*a)
      return 0;
  }
}

// Folds and stops exactly as iCompare does, so strings that iCompare finds equal get the same
// hash. Change the two together.
size_t OdString::iHash() const
{
  // FNV-1a over the folded characters.
  OdUInt64 h = 0xcbf29ce484222325ull;
  for (const OdChar* c = c_str(); *c; ++c)
  {
    h ^= foldCase(*c);
    h *= 0x100000001b3ull;
  }
  return static_cast<size_t>(h);
}

int OdString::collate(const OdChar* other) const
{
  // The order follows the user's locale and can differ from compare(), so don't mix the two on one
  // sorted list.
  return sign(QString::localeAwareCompare(toQString(), QString::fromWCharArray(safe(other))));
}

int OdString::iCollate(const OdChar* other) const
{
  // One collator per thread, set up on first use there: creating one is costly, and threads need
  // not lock a common one.
  thread_local QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return sign(collator.compare(toQString(), QString::fromWCharArray(safe(other))));
}

bool OdString::operator==(const OdString& other) const
{
  // Copies that share a buffer, and two strings without one, are equal without looking at the
  // characters.
  if (m_p == other.m_p)
    return true;
  const int n = getLength();
  // wmemcmp runs over the full length, so characters after an embedded zero count too.
  return n == other.getLength() && std::wmemcmp(c_str(), other.c_str(), static_cast<size_t>(n)) == 0;
}

OdString& OdString::operator+=(const OdString& other)
{
  if (other.isEmpty())
    return *this;
  // Appending to an empty string just shares the other buffer; nothing is copied until one of them
  // changes.
  if (isEmpty())
    return *this = other;
  writable().append(other.c_str(), static_cast<size_t>(other.getLength()));
  return *this;
}

OdString& OdString::operator+=(const OdChar* other)
{
  if (other && *other)
    writable().append(other);
  return *this;
}

OdString& OdString::operator+=(OdChar ch)
{
  writable() += ch;
  return *this;
}

OdString& OdString::operator+=(const char* other) { return *this += OdString(other); }

OdString& OdString::format(const OdChar* formatString, ...)
{
  va_list args;
  va_start(args, formatString);
  formatV(formatString, args);
  va_end(args);
  return *this;
}

// The result is complete before it replaces the old text, so the string's own c_str() may be among
// the arguments.
OdString& OdString::formatV(const OdChar* formatString, va_list argList)
{
  *this = OdString(formatWide(formatString, argList));
  return *this;
}

int OdString::find(OdChar ch, int start) const
{
  if (isEmpty() || start < 0 || start >= getLength())
    return -1;
  const size_t pos = m_p->find(ch, static_cast<size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int OdString::find(const OdChar* sub, int start) const
{
  // Unlike the search for one character, start may equal the length: an empty sub is found there,
  // so searching "abc" for it from 3 returns 3.
  if (start < 0 || start > getLength() || !sub)
    return -1;
  const size_t pos = std::wstring_view(c_str(), static_cast<size_t>(getLength())).find(sub, static_cast<size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int OdString::reverseFind(OdChar ch) const
{
  if (isEmpty())
    return -1;
  const size_t pos = m_p->rfind(ch);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int OdString::reverseFind(OdChar ch, int start) const
{
  if (isEmpty() || start < 0)
    return -1;
  // Searches backwards from start, inclusive: in "a/b/c", '/' from 2 is found at 1. A start past
  // the end searches the whole string.
  const size_t pos = m_p->rfind(ch, static_cast<size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int OdString::findOneOf(const OdChar* charSet) const
{
  if (isEmpty() || !charSet || !*charSet)
    return -1;
  const size_t pos = m_p->find_first_of(charSet);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

OdString OdString::left(int count) const
{
  // A request for the whole string returns a copy that shares the buffer.
  if (count >= getLength())
    return *this;
  return count <= 0 ? OdString() : OdString(c_str(), count);
}

OdString OdString::right(int count) const
{
  const int n = getLength();
  if (count >= n)
    return *this;
  return count <= 0 ? OdString() : OdString(c_str() + n - count, count);
}

OdString OdString::mid(int first) const { return mid(first, getLength()); }

OdString OdString::mid(int first, int count) const
{
  const int n = getLength();
  if (first < 0)
  {
    // The part before the string is taken off the count: mid(-2, 5) of "abcdef" becomes mid(0, 3)
    // and gives "abc".
    count += first;
    first = 0;
  }
  if (first >= n || count <= 0)
    return OdString();
  // Comparing with n - first avoids forming first + count, which could overflow for a large count.
  count = std::min(count, n - first);
  if (first == 0 && count == n)
    return *this;
  return OdString(c_str() + first, count);
}

OdString OdString::spanIncluding(const OdChar* charSet) const
{
  // A null set matches nothing here, so the result is empty, whereas spanExcluding returns the
  // whole string for it.
  if (isEmpty() || !charSet)
    return OdString();
  const size_t pos = m_p->find_first_not_of(charSet);
  return pos == std::wstring::npos ? *this : left(static_cast<int>(pos));
}

OdString OdString::spanExcluding(const OdChar* charSet) const
{
  if (isEmpty() || !charSet || !*charSet)
    return *this;
  const size_t pos = m_p->find_first_of(charSet);
  return pos == std::wstring::npos ? *this : left(static_cast<int>(pos));
}

namespace
{
// Counts the leading characters that pred accepts. The string is reassigned only if there are
// some, so an untouched one goes on sharing its buffer.
template <class Pred> void trimLeftIf(OdString& self, Pred pred)
{
  const OdChar* s = self.c_str();
  int i = 0;
  const int n = self.getLength();
  while (i < n && pred(s[i]))
    ++i;
  if (i > 0)
    self = self.mid(i);
}
}

OdString& OdString::trimLeft()
{
  trimLeftIf(*this, isSpace);
  return *this;
}

OdString& OdString::trimLeft(OdChar ch)
{
  trimLeftIf(*this, [ch](OdChar c) { return c == ch; });
  return *this;
}

OdString& OdString::trimLeft(const OdChar* chars)
{
  trimLeftIf(*this, [chars](OdChar c) { return inSet(c, chars); });
  return *this;
}

namespace
{
// Mirror of trimLeftIf; the test n > 0 stops it on a string made up entirely of accepted
// characters.
template <class Pred> void trimRightIf(OdString& self, Pred pred)
{
  const OdChar* s = self.c_str();
  int n = self.getLength();
  const int original = n;
  while (n > 0 && pred(s[n - 1]))
    --n;
  if (n < original)
    self = self.left(n);
}
}

OdString& OdString::trimRight()
{
  trimRightIf(*this, isSpace);
  return *this;
}

OdString& OdString::trimRight(OdChar ch)
{
  trimRightIf(*this, [ch](OdChar c) { return c == ch; });
  return *this;
}

OdString& OdString::trimRight(const OdChar* chars)
{
  trimRightIf(*this, [chars](OdChar c) { return inSet(c, chars); });
  return *this;
}

OdString& OdString::makeUpper()
{
  // The empty test avoids creating a buffer for nothing. The mapping is one character to one
  // character, so the length does not change.
  if (!isEmpty())
    for (OdChar& c : writable())
      c = static_cast<OdChar>(QChar::toUpper(static_cast<uint>(c)));
  return *this;
}

OdString& OdString::makeLower()
{
  if (!isEmpty())
    for (OdChar& c : writable())
      c = static_cast<OdChar>(QChar::toLower(static_cast<uint>(c)));
  return *this;
}

OdString& OdString::makeReverse()
{
  if (getLength() > 1)
  {
    std::wstring& s = writable();
    std::reverse(s.begin(), s.end());
  }
  return *this;
}

int OdString::replace(OdChar oldChar, OdChar newChar)
{
  // Looks for a match first, so a call that changes nothing does not clone a shared buffer.
  if (isEmpty() || oldChar == newChar || m_p->find(oldChar) == std::wstring::npos)
    return 0;
  int count = 0;
  for (OdChar& c : writable())
    if (c == oldChar)
    {
      c = newChar;
      ++count;
    }
  return count;
}

int OdString::replace(const OdChar* oldText, const OdChar* newText)
{
  // An empty oldText is refused because it would match at every position and the search below
  // would not advance.
  if (isEmpty() || !oldText || !*oldText)
    return 0;
  // Both texts are copied and the result is built apart, so the arguments may point into this
  // string.
  const std::wstring from(oldText), to(safe(newText));
  const std::wstring& src = *m_p;
  size_t pos = src.find(from);
  if (pos == std::wstring::npos)
    return 0;
  std::wstring result;
  int count = 0;
  size_t last = 0;
  while (pos != std::wstring::npos)
  {
    result.append(src, last, pos - last);
    result += to;
    // The search goes on after the match in the source, so inserted text is not searched again:
    // replacing "a" by "aa" in "aba" gives "aabaa" and returns 2.
    last = pos + from.size();
    ++count;
    pos = src.find(from, last);
  }
  result.append(src, last, std::wstring::npos);
  *this = OdString(result);
  return count;
}

int OdString::remove(OdChar ch)
{
  if (isEmpty() || m_p->find(ch) == std::wstring::npos)
    return 0;
  std::wstring& s = writable();
  const size_t before = s.size();
  s.erase(std::remove(s.begin(), s.end(), ch), s.end());
  return static_cast<int>(before - s.size());
}

int OdString::insert(int index, OdChar ch)
{
  const OdChar text[2] = {ch, 0};
  // A zero character would read as empty text, so nothing is inserted.
  if (!ch)
    return getLength();
  return insert(index, text);
}

int OdString::insert(int index, const OdChar* text)
{
  if (text && *text)
  {
    // The index is brought into range instead of refused: inserting "x" at 99 in "ab" gives "abx"
    // and returns 3.
    index = std::max(0, std::min(index, getLength()));
    writable().insert(static_cast<size_t>(index), text);
  }
  return getLength();
}

int OdString::deleteChars(int index, int count)
{
  const int n = getLength();
  // A negative index moves to 0 but the count stays whole, unlike in mid(): deleteChars(-2, 3) on
  // "abcdef" removes "abc".
  if (index < 0)
    index = 0;
  if (count > 0 && index < n)
    writable().erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, n - index)));
  return getLength();
}

QString OdString::toQString() const
{
  if (isEmpty())
    return QString();
  // Direct UTF-32 to UTF-16: characters beyond the BMP become surrogate pairs.
  const OdChar* src = m_p->data();
  const int n = getLength();
  // Counts the characters that need two UTF-16 units, so the QString gets its exact size at once:
  // one plain character and one beyond the BMP give 2 + 1 = 3 units.
  int extra = 0;
  for (int i = 0; i < n; ++i)
  {
    const OdUInt32 c = static_cast<OdUInt32>(src[i]);
    extra += c > 0xFFFF && c <= 0x10FFFF;
  }
  QString q(n + extra, Qt::Uninitialized);
  QChar* d = q.data();
  for (int i = 0; i < n; ++i)
  {
    const OdUInt32 c = static_cast<OdUInt32>(src[i]);
    // This range must match the one counted above, or the writes would not fit the size. Values
    // over 0x10FFFF take one unit, the replacement character.
    if (c > 0xFFFF && c <= 0x10FFFF)
    {
      *d++ = QChar(QChar::highSurrogate(c));
      *d++ = QChar(QChar::lowSurrogate(c));
    }
    else if (c > 0xFFFF)
      *d++ = QChar(QChar::ReplacementCharacter);
    else
      *d++ = QChar(static_cast<ushort>(c));
  }
  return q;
}

OdString OdString::fromQString(const QString& text)
{
  if (text.isEmpty())
    return OdString();
  const ushort* src = text.utf16();
  const int n = text.size();
  // n is enough room, since a surrogate pair turns two units into one character; the surplus is
  // cut off at the end.
  auto p = std::make_shared<std::wstring>(static_cast<size_t>(n), L'\0');
  OdChar* d = &(*p)[0];
  int len = 0;
  for (int i = 0; i < n; ++i)
  {
    const ushort c = src[i];
    // i + 1 < n keeps the look-ahead inside the text when it ends in a high surrogate.
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1]))
    {
      d[len++] = static_cast<OdChar>(QChar::surrogateToUcs4(c, src[i + 1]));
      ++i;
    }
    else
      d[len++] = static_cast<OdChar>(c);  // a lone surrogate is kept as it is
  }
  p->resize(static_cast<size_t>(len));
  OdString result;
  // Hands the finished buffer over instead of copying it through a constructor.
  result.m_p = std::move(p);
  return result;
}

std::string OdString::toUtf8() const { return odWideToCodePage(c_str(), getLength(), CP_UTF_8); }

OdString operator+(const OdString& a, const OdString& b)
{
  // The copy shares a's buffer; the append then gives r one of its own, so a stays as it was.
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(const OdString& a, const OdChar* b)
{
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(const OdChar* a, const OdString& b)
{
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(const OdString& a, OdChar b)
{
  OdString r(a);
  r += b;
  return r;
}

OdString operator+(OdChar a, const OdString& b)
{
  OdString r(a, 1);
  r += b;
  return r;
}

// OdAnsiString

OdAnsiString::OdAnsiString(const char* source, OdCodePageId codePage) : m_codePage(codePage)
{
  if (source && *source)
    m_p = std::make_shared<std::string>(source);
}

OdAnsiString::OdAnsiString(const char* source, int length, OdCodePageId codePage) : m_codePage(codePage)
{
  if (source && length > 0)
    m_p = std::make_shared<std::string>(source, static_cast<size_t>(length));
}

OdAnsiString::OdAnsiString(char ch, int repeat)
{
  if (repeat > 0)
    m_p = std::make_shared<std::string>(static_cast<size_t>(repeat), ch);
}

OdAnsiString::OdAnsiString(const std::string& source, OdCodePageId codePage) : m_codePage(codePage)
{
  if (!source.empty())
    m_p = std::make_shared<std::string>(source);
}

OdAnsiString::OdAnsiString(const OdString& source, OdCodePageId codePage) : m_codePage(codePage)
{
  if (!source.isEmpty())
    m_p = std::make_shared<std::string>(odWideToCodePage(source.c_str(), source.getLength(), codePage));
}

// Copy-on-write as in OdString::writable(): creates or clones the buffer so a change stays out of
// other strings.
std::string& OdAnsiString::writable()
{
  if (!m_p)
    m_p = std::make_shared<std::string>();
  else if (m_p.use_count() > 1)
    m_p = std::make_shared<std::string>(*m_p);
  return *m_p;
}

OdAnsiString& OdAnsiString::empty()
{
  m_p.reset();
  return *this;
}

char OdAnsiString::getAt(int index) const
{
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  return (*m_p)[static_cast<size_t>(index)];
}

void OdAnsiString::setAt(int index, char ch)
{
  if (index < 0 || index >= getLength())
    throw OdError_InvalidIndex();
  writable()[static_cast<size_t>(index)] = ch;
}

int OdAnsiString::compare(const char* other) const { return sign(std::strcmp(c_str(), other ? other : "")); }

int OdAnsiString::iCompare(const char* other) const
{
  // Bytes are compared as unsigned, so those from 128 up sort after ASCII. Only A to Z are folded,
  // which needs no knowledge of the code page.
  const unsigned char* a = reinterpret_cast<const unsigned char*>(c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  for (;; ++a, ++b)
  {
    const int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
    const int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
    if (ca != cb)
      return ca < cb ? -1 : 1;
    if (!*a)
      return 0;
  }
}

// Compares bytes only; two strings with the same bytes and different code pages are equal.
bool OdAnsiString::operator==(const OdAnsiString& other) const
{
  if (m_p == other.m_p)
    return true;
  const int n = getLength();
  return n == other.getLength() && std::memcmp(c_str(), other.c_str(), static_cast<size_t>(n)) == 0;
}

OdAnsiString& OdAnsiString::operator+=(const OdAnsiString& other)
{
  // The bytes are appended without conversion and this string keeps its own code page, so both
  // should use the same one.
  if (!other.isEmpty())
    writable().append(other.c_str(), static_cast<size_t>(other.getLength()));
  return *this;
}

OdAnsiString& OdAnsiString::operator+=(const char* other)
{
  if (other && *other)
    writable().append(other);
  return *this;
}

OdAnsiString& OdAnsiString::operator+=(char ch)
{
  writable() += ch;
  return *this;
}

OdAnsiString& OdAnsiString::format(const char* formatString, ...)
{
  va_list args;
  va_start(args, formatString);
  formatV(formatString, args);
  va_end(args);
  return *this;
}

OdAnsiString& OdAnsiString::formatV(const char* formatString, va_list argList)
{
  if (!formatString)
    return empty();
  CLocaleScope cLocaleScope;
  va_list ap;
  // vsnprintf uses up the list it is given, so both passes work on a fresh copy of argList.
  va_copy(ap, argList);
  char buf[256];
  const int n = std::vsnprintf(buf, sizeof buf, formatString, ap);
  va_end(ap);
  if (n < 0)
    return empty();
  // A result of 255 bytes fits with its terminator; from 256 on the text is formatted again at its
  // full size.
  if (static_cast<size_t>(n) < sizeof buf)
  {
    // Installs a new buffer once the text is done: other holders keep the old one, and this
    // string's c_str() may be an argument.
    m_p = std::make_shared<std::string>(buf, static_cast<size_t>(n));
    return *this;
  }
  std::string text(static_cast<size_t>(n) + 1, '\0');
  va_copy(ap, argList);
  std::vsnprintf(&text[0], text.size(), formatString, ap);
  va_end(ap);
  text.resize(static_cast<size_t>(n));
  m_p = std::make_shared<std::string>(std::move(text));
  return *this;
}

int OdAnsiString::find(char ch, int start) const
{
  if (isEmpty() || start < 0 || start >= getLength())
    return -1;
  const size_t pos = m_p->find(ch, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int OdAnsiString::find(const char* sub, int start) const
{
  if (start < 0 || start > getLength() || !sub)
    return -1;
  const size_t pos = std::string_view(c_str(), static_cast<size_t>(getLength())).find(sub, static_cast<size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int OdAnsiString::reverseFind(char ch) const
{
  if (isEmpty())
    return -1;
  const size_t pos = m_p->rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

// Negative counts are raised to 0 because mid() takes them to mean the rest of the string;
// left(-1) would otherwise return everything.
OdAnsiString OdAnsiString::left(int count) const { return mid(0, std::max(count, 0)); }

OdAnsiString OdAnsiString::right(int count) const
{
  const int n = getLength();
  // For a negative count the start becomes n, which mid() answers with an empty string.
  return count >= n ? *this : mid(n - std::max(count, 0), count);
}

OdAnsiString OdAnsiString::mid(int first, int count) const
{
  const int n = getLength();
  if (count < 0)
    count = n;
  if (first < 0)
  {
    count += first;
    first = 0;
  }
  if (first >= n || count <= 0)
  {
    // Even an empty result carries the code page on, so text appended later is still read
    // correctly.
    OdAnsiString r;
    r.m_codePage = m_codePage;
    return r;
  }
  count = std::min(count, n - first);
  if (first == 0 && count == n)
    return *this;
  return OdAnsiString(c_str() + first, count, m_codePage);
}

OdAnsiString& OdAnsiString::trimLeft()
{
  const char* s = c_str();
  int i = 0;
  // The terminator is not a space, so the loop ends without checking the length. Only the ASCII
  // space and the controls from tab to carriage return are trimmed.
  while (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))
    ++i;
  if (i > 0)
    *this = mid(i);
  return *this;
}

OdAnsiString& OdAnsiString::trimRight()
{
  const char* s = c_str();
  int n = getLength();
  const int original = n;
  while (n > 0 && (s[n - 1] == ' ' || (s[n - 1] >= '\t' && s[n - 1] <= '\r')))
    --n;
  if (n < original)
    *this = left(n);
  return *this;
}

OdAnsiString& OdAnsiString::makeUpper()
{
  // Changes ASCII letters only; bytes from 128 up depend on the code page and are left alone.
  if (!isEmpty())
    for (char& c : writable())
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 32);
  return *this;
}

OdAnsiString& OdAnsiString::makeLower()
{
  if (!isEmpty())
    for (char& c : writable())
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c + 32);
  return *this;
}

int OdAnsiString::replace(char oldChar, char newChar)
{
  if (isEmpty() || oldChar == newChar || m_p->find(oldChar) == std::string::npos)
    return 0;
  int count = 0;
  for (char& c : writable())
    if (c == oldChar)
    {
      c = newChar;
      ++count;
    }
  return count;
}

OdAnsiString operator+(const OdAnsiString& a, const OdAnsiString& b)
{
  OdAnsiString r(a);
  r += b;
  return r;
}

OdAnsiString operator+(const OdAnsiString& a, const char* b)
{
  OdAnsiString r(a);
  r += b;
  return r;
}

OdAnsiString operator+(const char* a, const OdAnsiString& b)
{
  // The plain text brings no code page, so the result takes that of b.
  OdAnsiString r(a, b.codepage());
  r += b;
  return r;
}

double odStrToD(const OdChar* str, OdChar** endptr)
{
  if (!str)
  {
    // Null input reads as 0 with a null end pointer, so callers must not take *endptr as a place
    // in the text without checking it.
    if (endptr)
      *endptr = nullptr;
    return 0.0;
  }
  // Parsing takes the C locale directly, without switching the thread: "1.5mm" gives 1.5 and
  // leaves endptr at "mm".
  return wcstod_l(str, endptr, cLocale());
}

double odStrToD(const char* str, char** endptr)
{
  if (!str)
  {
    if (endptr)
      *endptr = nullptr;
    return 0.0;
  }
  return strtod_l(str, endptr, cLocale());
}

size_t std::hash<OdString>::operator()(const OdString& s) const noexcept
{
  // Hashes the full length, embedded zeros included, to agree with operator==, which hashed
  // containers rely on.
  return std::hash<std::wstring_view>()(std::wstring_view(s.c_str(), static_cast<size_t>(s.getLength())));
}

size_t std::hash<OdAnsiString>::operator()(const OdAnsiString& s) const noexcept
{
  // The code page stays out of the hash because operator== ignores it too.
  return std::hash<std::string_view>()(std::string_view(s.c_str(), static_cast<size_t>(s.getLength())));
}
