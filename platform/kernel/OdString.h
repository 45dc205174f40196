#ifndef OD_STRING_H
#define OD_STRING_H

#include "OdaCommon.h"
#include "OdCodePage.h"

#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

class QString;
class OdAnsiString;

// Wide text. Copies share the characters until one of them is changed.
class OdString
{
public:
  static const OdString kEmpty;

  constexpr OdString() noexcept = default;
  OdString(const OdString&) = default;
  OdString(OdString&&) noexcept = default;
  OdString(const OdChar* source);
  OdString(const OdChar* source, int length);
  OdString(OdChar ch, int repeat);
  OdString(const std::wstring& source);
  // 8-bit text; UTF-8 unless a code page is given.
  OdString(const char* source);
  OdString(const char* source, OdCodePageId codePage);
  OdString(const char* source, int length, OdCodePageId codePage);
  OdString(const OdAnsiString& source);
  ~OdString() = default;

  OdString& operator=(const OdString&) = default;
  OdString& operator=(OdString&&) noexcept = default;
  OdString& operator=(const OdChar* source);
  OdString& operator=(OdChar ch);
  OdString& operator=(const char* source);
  OdString& operator=(const OdAnsiString& source);

  int getLength() const { return m_p ? static_cast<int>(m_p->size()) : 0; }
  int length() const { return getLength(); }
  bool isEmpty() const { return !m_p || m_p->empty(); }
  // Clears the string (the platform's spelling); use isEmpty() to test.
  OdString& empty();

  const OdChar* c_str() const { return m_p ? m_p->c_str() : L""; }
  operator const OdChar*() const { return c_str(); }
  std::wstring toStdWString() const { return m_p ? *m_p : std::wstring(); }

  // Throw OdError_InvalidIndex outside [0, getLength()).
  OdChar getAt(int index) const;
  void setAt(int index, OdChar ch);
  template <class I, class = typename std::enable_if<std::is_integral<I>::value>::type>
  OdChar operator[](I index) const { return getAt(static_cast<int>(index)); }

  // Direct writing: getBuffer gives room for at least minLength characters;
  // releaseBuffer sets the length (-1: up to the first zero).
  OdChar* getBuffer(int minLength);
  void releaseBuffer(int newLength = -1);

  // <0, 0, >0 by code point; iCompare folds case first.
  int compare(const OdChar* other) const;
  int compare(const OdString& other) const { return compare(other.c_str()); }
  int iCompare(const OdChar* other) const;
  int iCompare(const OdString& other) const { return iCompare(other.c_str()); }
  // A hash that is the same for strings iCompare finds equal.
  size_t iHash() const;
  // Locale-aware order, as shown to people.
  int collate(const OdChar* other) const;
  int iCollate(const OdChar* other) const;

  bool operator==(const OdString& other) const;
  bool operator==(const OdChar* other) const { return compare(other) == 0; }
  bool operator!=(const OdString& other) const { return !(*this == other); }
  bool operator!=(const OdChar* other) const { return compare(other) != 0; }
  bool operator<(const OdString& other) const { return compare(other) < 0; }
  bool operator<(const OdChar* other) const { return compare(other) < 0; }
  bool operator>(const OdString& other) const { return compare(other) > 0; }
  bool operator>(const OdChar* other) const { return compare(other) > 0; }
  bool operator<=(const OdString& other) const { return compare(other) <= 0; }
  bool operator>=(const OdString& other) const { return compare(other) >= 0; }

  OdString& operator+=(const OdString& other);
  OdString& operator+=(const OdChar* other);
  OdString& operator+=(OdChar ch);
  OdString& operator+=(const char* other);

  // printf-style formatting with the wide-text conventions of the platform:
  // %s, %ls, %ws and %c take wide text, %S, %hs and %C 8-bit UTF-8 text;
  // %I64d and friends are 64-bit; numbers always use '.' as decimal point.
  OdString& format(const OdChar* formatString, ...);
  OdString& formatV(const OdChar* formatString, va_list argList);

  // Indexes are character positions; -1 when not found.
  int find(OdChar ch) const { return find(ch, 0); }
  int find(OdChar ch, int start) const;
  int find(const OdChar* sub, int start = 0) const;
  int reverseFind(OdChar ch) const;
  int reverseFind(OdChar ch, int start) const;
  int findOneOf(const OdChar* charSet) const;

  OdString left(int count) const;
  OdString right(int count) const;
  OdString mid(int first) const;
  OdString mid(int first, int count) const;
  OdString spanIncluding(const OdChar* charSet) const;
  OdString spanExcluding(const OdChar* charSet) const;

  OdString& trimLeft();
  OdString& trimLeft(OdChar ch);
  OdString& trimLeft(const OdChar* chars);
  OdString& trimRight();
  OdString& trimRight(OdChar ch);
  OdString& trimRight(const OdChar* chars);
  OdString& trim() { return trimLeft().trimRight(); }

  OdString& makeUpper();
  OdString& makeLower();
  OdString& makeReverse();

  // Each returns the number of replacements / removals; insert and
  // deleteChars the new length.
  int replace(OdChar oldChar, OdChar newChar);
  int replace(const OdChar* oldText, const OdChar* newText);
  int remove(OdChar ch);
  int insert(int index, OdChar ch);
  int insert(int index, const OdChar* text);
  int deleteChars(int index, int count = 1);

  QString toQString() const;
  static OdString fromQString(const QString& text);
  // UTF-8 bytes of the text.
  std::string toUtf8() const;

private:
  std::wstring& writable();

  std::shared_ptr<std::wstring> m_p;  // null for the empty string
};

OdString operator+(const OdString& a, const OdString& b);
OdString operator+(const OdString& a, const OdChar* b);
OdString operator+(const OdChar* a, const OdString& b);
OdString operator+(const OdString& a, OdChar b);
OdString operator+(OdChar a, const OdString& b);
inline bool operator==(const OdChar* a, const OdString& b) { return b == a; }
inline bool operator!=(const OdChar* a, const OdString& b) { return b != a; }
inline bool operator<(const OdChar* a, const OdString& b) { return b > a; }
inline bool operator>(const OdChar* a, const OdString& b) { return b < a; }

// 8-bit text with its code page. Copies share the bytes until one is changed.
class OdAnsiString
{
public:
  static const OdAnsiString kEmpty;

  OdAnsiString() = default;
  OdAnsiString(const char* source, OdCodePageId codePage = CP_UNDEFINED);
  OdAnsiString(const char* source, int length, OdCodePageId codePage = CP_UNDEFINED);
  OdAnsiString(char ch, int repeat);
  OdAnsiString(const std::string& source, OdCodePageId codePage = CP_UNDEFINED);
  // Encodes wide text into codePage (CP_UNDEFINED: UTF-8).
  explicit OdAnsiString(const OdString& source, OdCodePageId codePage = CP_UTF_8);

  OdCodePageId codepage() const { return m_codePage; }
  void setCodepage(OdCodePageId codePage) { m_codePage = codePage; }

  int getLength() const { return m_p ? static_cast<int>(m_p->size()) : 0; }
  int length() const { return getLength(); }
  bool isEmpty() const { return !m_p || m_p->empty(); }
  OdAnsiString& empty();
  const char* c_str() const { return m_p ? m_p->c_str() : ""; }
  const char* getString() const { return c_str(); }
  operator const char*() const { return c_str(); }
  std::string toStdString() const { return m_p ? *m_p : std::string(); }

  char getAt(int index) const;
  void setAt(int index, char ch);
  template <class I, class = typename std::enable_if<std::is_integral<I>::value>::type>
  char operator[](I index) const { return getAt(static_cast<int>(index)); }

  // Byte-wise; iCompare folds ASCII case.
  int compare(const char* other) const;
  int compare(const OdAnsiString& other) const { return compare(other.c_str()); }
  int iCompare(const char* other) const;
  int iCompare(const OdAnsiString& other) const { return iCompare(other.c_str()); }

  bool operator==(const OdAnsiString& other) const;
  bool operator==(const char* other) const { return compare(other) == 0; }
  bool operator!=(const OdAnsiString& other) const { return !(*this == other); }
  bool operator!=(const char* other) const { return compare(other) != 0; }
  bool operator<(const OdAnsiString& other) const { return compare(other) < 0; }
  bool operator<(const char* other) const { return compare(other) < 0; }
  bool operator>(const OdAnsiString& other) const { return compare(other) > 0; }
  bool operator>(const char* other) const { return compare(other) > 0; }

  OdAnsiString& operator+=(const OdAnsiString& other);
  OdAnsiString& operator+=(const char* other);
  OdAnsiString& operator+=(char ch);

  // printf-style with the C conventions; numbers always use '.'.
  OdAnsiString& format(const char* formatString, ...);
  OdAnsiString& formatV(const char* formatString, va_list argList);

  int find(char ch, int start = 0) const;
  int find(const char* sub, int start = 0) const;
  int reverseFind(char ch) const;
  OdAnsiString left(int count) const;
  OdAnsiString right(int count) const;
  OdAnsiString mid(int first, int count = -1) const;
  OdAnsiString& trimLeft();
  OdAnsiString& trimRight();
  OdAnsiString& makeUpper();
  OdAnsiString& makeLower();
  int replace(char oldChar, char newChar);

  // Decodes with the string's code page.
  OdString toString() const { return OdString(*this); }

private:
  std::string& writable();

  std::shared_ptr<std::string> m_p;
  OdCodePageId m_codePage = CP_UNDEFINED;
};

OdAnsiString operator+(const OdAnsiString& a, const OdAnsiString& b);
OdAnsiString operator+(const OdAnsiString& a, const char* b);
OdAnsiString operator+(const char* a, const OdAnsiString& b);
inline bool operator==(const char* a, const OdAnsiString& b) { return b == a; }
inline bool operator!=(const char* a, const OdAnsiString& b) { return b != a; }

// String to double, always with '.' as decimal point whatever the locale.
double odStrToD(const OdChar* str, OdChar** endptr = nullptr);
double odStrToD(const char* str, char** endptr = nullptr);

namespace std
{
template <> struct hash<OdString>
{
  size_t operator()(const OdString& s) const noexcept;
};
template <> struct hash<OdAnsiString>
{
  size_t operator()(const OdAnsiString& s) const noexcept;
};
}

// Texts as keys of QHash and QSet.
inline unsigned int qHash(const OdString& s, unsigned int seed = 0) noexcept
{
  const size_t h = std::hash<OdString>()(s);
  return static_cast<unsigned int>(h ^ (h >> 32)) ^ seed;
}

#endif
