#ifndef OD_RX_VALUE_H
#define OD_RX_VALUE_H

// A value box: empty, or one text, number, truth value, enumeration value or
// array. The conversions answer false and leave their output alone when the
// value does not convert.
#include "OdArray.h"
#include "OdString.h"

#include <variant>

class OdRxValue
{
public:
  enum Type { kEmpty, kString, kAnsiString, kDouble, kInt, kBool, kEnum, kIntArray, kDoubleArray, kStringArray };

  // An enumeration value: its number and, when known, its text.
  struct Enum
  {
    int value = 0;
    OdString text;
    bool operator==(const Enum& other) const { return value == other.value && text == other.text; }
  };

  OdRxValue() = default;
  OdRxValue(const OdString& value) : m_value(value) {}
  OdRxValue(const OdChar* value) : m_value(OdString(value)) {}
  OdRxValue(const char* value) : m_value(OdString(value)) {}
  OdRxValue(const OdAnsiString& value) : m_value(value) {}
  OdRxValue(double value) : m_value(value) {}
  OdRxValue(int value) : m_value(value) {}
  OdRxValue(bool value) : m_value(value) {}
  OdRxValue(const Enum& value) : m_value(value) {}
  OdRxValue(const OdIntArray& value) : m_value(value) {}
  OdRxValue(const OdDoubleArray& value) : m_value(value) {}
  OdRxValue(const OdStringArray& value) : m_value(value) {}
  static OdRxValue fromEnum(int value, const OdString& text = OdString()) { return OdRxValue(Enum{value, text}); }

  // The shared empty value.
  static const OdRxValue& empty();
  bool isEmpty() const { return m_value.index() == 0; }
  Type type() const { return static_cast<Type>(m_value.index()); }

  bool operator==(const OdRxValue& other) const { return m_value == other.m_value; }
  bool operator!=(const OdRxValue& other) const { return !(m_value == other.m_value); }

  // Text: texts as they are, numbers in decimal with '.', "true"/"false",
  // an enumeration's text (its number when it has none). Arrays and empty fail.
  bool toString(OdString& out) const;
  // Reals and integers; texts that are a number and nothing else.
  bool toReal(double& out) const;
  // Integers, enumeration numbers, truth values (0/1), reals without a
  // fractional part in range, texts that are an integer and nothing else.
  bool toInt(int& out) const;
  // Truth values, the integers 0 and 1, the texts "true", "false", "1", "0" (any case).
  bool toBool(bool& out) const;
  bool toEnum(Enum& out) const;

  // The held value when it is exactly of type T, else null.
  template <class T> const T* get() const { return std::get_if<T>(&m_value); }

private:
  std::variant<std::monostate, OdString, OdAnsiString, double, int, bool, Enum, OdIntArray,
               OdDoubleArray, OdStringArray>
    m_value;
};

inline bool operator>>(const OdRxValue& value, OdString& out) { return value.toString(out); }
inline bool operator>>(const OdRxValue& value, double& out) { return value.toReal(out); }
inline bool operator>>(const OdRxValue& value, int& out) { return value.toInt(out); }
inline bool operator>>(const OdRxValue& value, bool& out) { return value.toBool(out); }
inline bool operator>>(const OdRxValue& value, OdRxValue::Enum& out) { return value.toEnum(out); }

template <class T> const T* rxvalue_cast(const OdRxValue* pValue) { return pValue ? pValue->get<T>() : nullptr; }

#endif
