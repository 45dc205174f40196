/*
 * Checks the type on each read of a variant. Strings, arrays and bool go through one helper that
 * demands the exact stored type; the integer getters share a path that widens to 64 bits, tests
 * the target's range and only then narrows. A wrong kind and a value that does not fit both end in
 * OdError(eInvalidInput).
 */
#include "OdVariant.h"

#include <limits>

namespace
{
// The reference points into the variant's own storage, so assigning to or destroying the variant
// ends its use.
template <class T, class V> const T& typed(const V& value)
{
  if (const T* p = std::get_if<T>(&value))
    return *p;
  throw OdError(eInvalidInput);
}
}

const OdString& OdVariant::getString() const { return typed<OdString>(m_value); }
bool OdVariant::getBool() const { return typed<bool>(m_value); }
const OdAnsiString& OdVariant::getAnsiString() const { return typed<OdAnsiString>(m_value); }
const OdInt32Array& OdVariant::getInt32Array() const { return typed<OdInt32Array>(m_value); }
const OdStringArray& OdVariant::getStringArray() const { return typed<OdStringArray>(m_value); }
const OdDoubleArray& OdVariant::getDoubleArray() const { return typed<OdDoubleArray>(m_value); }

// Both bounds are included: with a stored OdInt32 of 127 getInt8 returns 127, with 128 it throws.
// Bool and double are refused, not converted.
OdInt64 OdVariant::integerValue(OdInt64 min, OdInt64 max) const
{
  OdInt64 v;
  switch (varType())
  {
  case kInt8: v = std::get<OdInt8>(m_value); break;
  case kInt16: v = std::get<OdInt16>(m_value); break;
  case kInt32: v = std::get<OdInt32>(m_value); break;
  case kInt64: v = std::get<OdInt64>(m_value); break;
  default: throw OdError(eInvalidInput);
  }
  if (v < min || v > max)
    throw OdError(eInvalidInput);
  return v;
}

OdInt8 OdVariant::getInt8() const
{
  return static_cast<OdInt8>(integerValue(std::numeric_limits<OdInt8>::min(), std::numeric_limits<OdInt8>::max()));
}

OdInt16 OdVariant::getInt16() const
{
  return static_cast<OdInt16>(integerValue(std::numeric_limits<OdInt16>::min(), std::numeric_limits<OdInt16>::max()));
}

OdInt32 OdVariant::getInt32() const
{
  return static_cast<OdInt32>(integerValue(std::numeric_limits<OdInt32>::min(), std::numeric_limits<OdInt32>::max()));
}

OdInt64 OdVariant::getInt64() const
{
  return integerValue(std::numeric_limits<OdInt64>::min(), std::numeric_limits<OdInt64>::max());
}

double OdVariant::getDouble() const
{
  if (varType() == kDouble)
    return std::get<double>(m_value);
  // Takes any integer kind; beyond 2^53 in magnitude the nearest double may differ from the
  // integer.
  return static_cast<double>(getInt64());
}
