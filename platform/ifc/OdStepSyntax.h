#ifndef OD_STEP_SYNTAX_H
#define OD_STEP_SYNTAX_H

// The ISO 10303-21 value syntax: parsing parameter lists into values, checking
// them without building anything, decoding and formatting strings and reals.
#include "OdDAIValues.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OdDAI
{
namespace detail
{
// The deepest nesting of lists and typed parameters a file may have.
const int kMaxStepDepth = 64;

// Resolves "#n" while values are built; null for a number the model lacks.
class RefResolver
{
public:
  virtual ~RefResolver() = default;
  virtual Record* resolve(std::uint64_t number) = 0;
};

struct StepCursor
{
  StepCursor(const char* begin, const char* stop) : p(begin), end(stop) {}
  const char* p;
  const char* end;
  const char* error = nullptr; // where the first fault is
  std::string message;
  int dangling = 0;            // references the resolver did not know
  std::vector<Value>* stack = nullptr; // where list items gather while they are built
  ListArena* lists = nullptr;          // where the lists built go, the heap when null
  bool fail(const char* at, const char* what)
  {
    if (!error)
    {
      error = at;
      message = what;
    }
    return false;
  }
};

// Skips blanks and comments; false (with the fault) for an unterminated comment.
// ASCII classes, without the locale.
inline bool isDigitChar(char ch) { return ch >= '0' && ch <= '9'; }
inline bool isAlphaChar(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
inline bool isAlnumChar(char ch) { return isDigitChar(ch) || isAlphaChar(ch); }
// The letters of entity and type names: A-Z, a-z, 0-9, '_' and '-'.
struct NameChars
{
  bool is[256] = {};
  constexpr NameChars()
  {
    for (int c = '0'; c <= '9'; ++c)
      is[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
      is[c] = is[c + 32] = true;
    is[int('_')] = is[int('-')] = true;
  }
};
inline bool isNameChar(char ch)
{
  static constexpr NameChars table;
  return table.is[static_cast<unsigned char>(ch)];
}
// Reads the decimal digits at p into out and moves p past them; false, p kept,
// when there is no digit or the number does not fit 64 bits.
inline bool readDecimal(const char*& p, const char* end, std::uint64_t& out)
{
  const char* q = p;
  std::uint64_t v = 0;
  // Nineteen digits always fit; the check starts after them.
  const char* plain = end - q > 19 ? q + 19 : end;
  while (q < plain && isDigitChar(*q))
    v = v * 10 + std::uint64_t(*q++ - '0');
  while (q < end && isDigitChar(*q))
  {
    const std::uint64_t d = std::uint64_t(*q - '0');
    if (v > (~std::uint64_t(0) - d) / 10)
      return false;
    v = v * 10 + d;
    ++q;
  }
  if (q == p)
    return false;
  out = v;
  p = q;
  return true;
}
bool skipBlanksAndComments(StepCursor& c);
inline bool skipBlanks(StepCursor& c)
{
  // Most calls stand on the next token already.
  if (c.p < c.end && static_cast<unsigned char>(*c.p) > ' ' && *c.p != '/')
    return true;
  return skipBlanksAndComments(c);
}
// At '(': checks a parameter list up to its ')' and counts its top-level parameters.
bool checkParameterList(StepCursor& c, int& count);
// At '(': builds the values of a parameter list.
bool parseParameterList(StepCursor& c, RefResolver& refs, std::vector<Value>& out);
// At the opening apostrophe: the string's end (after the closing one), or null.
const char* stringEnd(const char* p, const char* end);
// The text between the apostrophes, '' and the \X\, \X2\, \X4\, \S\ and \P\ directives decoded.
bool decodeString(const char* begin, const char* end, OdString& out);

// Canonical forms.
void formatReal(double v, std::string& out);
void formatString(const OdString& text, std::string& out);
void formatValue(const Value& v, std::string& out);
// A number's text ("12.5", "1.E-05", "-3") as a real; false when it is not one.
bool parseReal(const char* begin, const char* end, double& out);
} // namespace detail
} // namespace OdDAI

#endif
