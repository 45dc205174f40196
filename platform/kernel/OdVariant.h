/*
 * Holds one value out of a fixed set of kinds in a std::variant, with the kind read from the
 * variant's index rather than stored beside it. Constructors and setters choose the kind by the
 * C++ type given, and the getters check it again on the way out. The exact kind also counts in
 * comparison, although the integer getters look past it. Getters that return references expose the
 * stored object itself, so those references end with the next assignment of another kind.
 */
#ifndef OD_VARIANT_H
#define OD_VARIANT_H

#include "OdaCommon.h"
#include "OdArray.h"
#include "OdString.h"

#include <variant>

// A typed value. Getters of another type throw OdError(eInvalidInput), except
// that the integer getters accept any integer kind whose value fits, and
// getDouble accepts integers too.
class OdVariant
{
public:
  // The order must match the alternatives of m_value, as varType() casts the index: OdInt32 is
  // alternative 5, and so is kInt32. A new kind goes at the same place in both lists, and the four
  // integer kinds must stay adjacent for isInteger().
  enum Type
  {
    kVoid = 0,
    kString,
    kBool,
    kInt8,
    kInt16,
    kInt32,
    kInt64,
    kDouble,
    kAnsiString,
    kInt32Array,
    kStringArray,
    kDoubleArray
  };

  OdVariant() = default;
  OdVariant(const OdString& value) : m_value(value) {}
  // Without the two pointer overloads a text literal would become a bool, since the built-in
  // pointer conversion is preferred to one through a string class.
  OdVariant(const OdChar* value) : m_value(OdString(value)) {}
  OdVariant(const OdAnsiString& value) : m_value(value) {}
  OdVariant(const char* value) : m_value(OdAnsiString(value)) {}
  OdVariant(bool value) : m_value(value) {}
  OdVariant(OdInt8 value) : m_value(value) {}
  OdVariant(OdInt16 value) : m_value(value) {}
  OdVariant(OdInt32 value) : m_value(value) {}
  OdVariant(OdInt64 value) : m_value(value) {}
  // Where OdInt64 is long, long long is a type of its own, and without this overload such an
  // argument would be ambiguous between the arithmetic ones.
  OdVariant(long long value) : m_value(static_cast<OdInt64>(value)) {}
  OdVariant(double value) : m_value(value) {}
  OdVariant(const OdInt32Array& value) : m_value(value) {}
  OdVariant(const OdStringArray& value) : m_value(value) {}
  OdVariant(const OdDoubleArray& value) : m_value(value) {}

  Type varType() const { return static_cast<Type>(m_value.index()); }
  bool isVoid() const { return varType() == kVoid; }
  bool isString() const { return varType() == kString; }
  bool isBool() const { return varType() == kBool; }
  bool isInt8() const { return varType() == kInt8; }
  bool isInt16() const { return varType() == kInt16; }
  bool isInt32() const { return varType() == kInt32; }
  bool isInt64() const { return varType() == kInt64; }
  bool isDouble() const { return varType() == kDouble; }
  bool isAnsiString() const { return varType() == kAnsiString; }
  bool isInt32Array() const { return varType() == kInt32Array; }
  bool isStringArray() const { return varType() == kStringArray; }
  bool isDoubleArray() const { return varType() == kDoubleArray; }
  // Any of kInt8 .. kInt64.
  bool isInteger() const { return varType() >= kInt8 && varType() <= kInt64; }

  const OdString& getString() const;
  bool getBool() const;
  OdInt8 getInt8() const;
  OdInt16 getInt16() const;
  OdInt32 getInt32() const;
  OdInt64 getInt64() const;
  double getDouble() const;
  const OdAnsiString& getAnsiString() const;
  const OdInt32Array& getInt32Array() const;
  const OdStringArray& getStringArray() const;
  const OdDoubleArray& getDoubleArray() const;

  // The setters replace the kind along with the value, whatever was held before, and return the
  // variant for chaining.
  OdVariant& setVoid() { m_value = std::monostate(); return *this; }
  OdVariant& setString(const OdString& value) { m_value = value; return *this; }
  OdVariant& setBool(bool value) { m_value = value; return *this; }
  OdVariant& setInt8(OdInt8 value) { m_value = value; return *this; }
  OdVariant& setInt16(OdInt16 value) { m_value = value; return *this; }
  OdVariant& setInt32(OdInt32 value) { m_value = value; return *this; }
  OdVariant& setInt64(OdInt64 value) { m_value = value; return *this; }
  OdVariant& setDouble(double value) { m_value = value; return *this; }
  OdVariant& setAnsiString(const OdAnsiString& value) { m_value = value; return *this; }
  OdVariant& setInt32Array(const OdInt32Array& value) { m_value = value; return *this; }
  OdVariant& setStringArray(const OdStringArray& value) { m_value = value; return *this; }
  OdVariant& setDoubleArray(const OdDoubleArray& value) { m_value = value; return *this; }

  // Kinds are compared before values: an OdInt8 of 5 differs from an OdInt32 of 5, though
  // getInt32() gives 5 for both. Two void variants are equal.
  bool operator==(const OdVariant& other) const { return m_value == other.m_value; }
  bool operator!=(const OdVariant& other) const { return !(*this == other); }

private:
  // Reads any integer kind as 64 bits and throws unless min <= value <= max.
  OdInt64 integerValue(OdInt64 min, OdInt64 max) const;

  // std::monostate comes first so that a default-constructed variant is void.
  std::variant<std::monostate, OdString, bool, OdInt8, OdInt16, OdInt32, OdInt64, double, OdAnsiString,
               OdInt32Array, OdStringArray, OdDoubleArray>
      m_value;
};

#endif
