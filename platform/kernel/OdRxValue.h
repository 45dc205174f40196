#ifndef OD_RX_VALUE_H
#define OD_RX_VALUE_H

// A value box: empty, or one text, number, truth value, enumeration value or
// array. The conversions answer false and leave their output alone when the
// value does not convert.
#include "OdArray.h"
#include "OdString.h"

#include <memory>
#include <type_traits>
#include <variant>

// A value of a type the kernel does not know, held behind a kind tag (a
// library's own number for its value kinds) with its text form.
class OdRxValueBox
{
public:
  virtual ~OdRxValueBox() = default;
  virtual int kind() const = 0;
  virtual bool toString(OdString& out) const = 0;
  virtual bool isEqualTo(const OdRxValueBox& other) const = 0;
};

// Specialise with `static const int kind` and `static bool toString(const T&, OdString&)`
// to let OdRxValue hold a T.
template <class T> struct OdRxValueBoxTraits;

template <class T> class OdRxValueBoxOf : public OdRxValueBox
{
public:
  explicit OdRxValueBoxOf(const T& value) : m_value(value) {}
  int kind() const override { return OdRxValueBoxTraits<T>::kind; }
  bool toString(OdString& out) const override { return OdRxValueBoxTraits<T>::toString(m_value, out); }
  bool isEqualTo(const OdRxValueBox& other) const override
  {
    const OdRxValueBoxOf* o = dynamic_cast<const OdRxValueBoxOf*>(&other);
    return o && o->m_value == m_value;
  }
  const T& value() const { return m_value; }

private:
  T m_value;
};

template <class T, class = void> struct OdRxValueIsBoxed : std::false_type
{
};
template <class T>
struct OdRxValueIsBoxed<T, decltype(void(OdRxValueBoxTraits<T>::kind))> : std::true_type
{
};

class OdRxValue
{
public:
  enum Type { kEmpty, kString, kAnsiString, kDouble, kInt, kBool, kEnum, kIntArray, kDoubleArray, kStringArray, kBoxed };

  struct Boxed
  {
    std::shared_ptr<const OdRxValueBox> box;
    bool operator==(const Boxed& other) const
    {
      return box == other.box || (box && other.box && box->isEqualTo(*other.box));
    }
  };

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
  template <class T, class = typename std::enable_if<OdRxValueIsBoxed<T>::value>::type>
  OdRxValue(const T& value) : m_value(Boxed{std::make_shared<OdRxValueBoxOf<T>>(value)})
  {
  }
  static OdRxValue fromEnum(int value, const OdString& text = OdString()) { return OdRxValue(Enum{value, text}); }

  // The shared empty value.
  static const OdRxValue& empty();
  bool isEmpty() const { return m_value.index() == 0; }
  Type type() const { return static_cast<Type>(m_value.index()); }

  bool operator==(const OdRxValue& other) const { return m_value == other.m_value; }
  bool operator!=(const OdRxValue& other) const { return !(m_value == other.m_value); }

  // Text: texts as they are, numbers in decimal with '.' (reals as the shortest text
  // that reads back to the same value), "true"/"false", an enumeration's text (its
  // number when it has none), a boxed value's own text form. Arrays and empty fail.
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
  template <class T> const T* get() const
  {
    if constexpr (OdRxValueIsBoxed<T>::value)
    {
      const Boxed* b = std::get_if<Boxed>(&m_value);
      const OdRxValueBoxOf<T>* box = b ? dynamic_cast<const OdRxValueBoxOf<T>*>(b->box.get()) : nullptr;
      return box ? &box->value() : nullptr;
    }
    else
      return std::get_if<T>(&m_value);
  }
  // The kind tag of a boxed value, -1 for every other type.
  int boxedKind() const
  {
    const Boxed* b = std::get_if<Boxed>(&m_value);
    return b && b->box ? b->box->kind() : -1;
  }

private:
  std::variant<std::monostate, OdString, OdAnsiString, double, int, bool, Enum, OdIntArray,
               OdDoubleArray, OdStringArray, Boxed>
    m_value;
};

inline bool operator>>(const OdRxValue& value, OdString& out) { return value.toString(out); }
inline bool operator>>(const OdRxValue& value, double& out) { return value.toReal(out); }
inline bool operator>>(const OdRxValue& value, int& out) { return value.toInt(out); }
inline bool operator>>(const OdRxValue& value, bool& out) { return value.toBool(out); }
inline bool operator>>(const OdRxValue& value, OdRxValue::Enum& out) { return value.toEnum(out); }

// A boxed value of exactly type T.
template <class T, class = typename std::enable_if<OdRxValueIsBoxed<T>::value>::type>
bool operator>>(const OdRxValue& value, T& out)
{
  const T* p = value.get<T>();
  if (!p)
    return false;
  out = *p;
  return true;
}

template <class T> const T* rxvalue_cast(const OdRxValue* pValue) { return pValue ? pValue->get<T>() : nullptr; }

#endif
