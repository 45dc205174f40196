#ifndef OD_STEP_SYNTAX_H
#define OD_STEP_SYNTAX_H

// The ISO 10303-21 value syntax: parsing parameter lists into values, checking
// them without building anything, decoding and formatting strings and reals.
#include "OdDAIValues.h"

#include <cstddef>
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
