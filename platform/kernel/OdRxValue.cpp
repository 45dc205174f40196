/*
 * Converts the held value by looking at its type first and, for reals, integers and truth values,
 * parsing trimmed text as the last resort. Parsing and number output follow the C locale, so the
 * user's language settings have no effect.
 */
#include "OdRxValue.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>

namespace {
// The text without surrounding blanks, or null for another type.
bool textOf(const OdRxValue& value, QString& text)
{
  if (const OdString* s = value.get<OdString>())
    text = s->toQString();
  else if (const OdAnsiString* a = value.get<OdAnsiString>())
    text = a->toString().toQString();
  else
    return false;
  text = text.trimmed();
  return true;
}
}

const OdRxValue& OdRxValue::empty()
{
  // Built on first use, so initialisers of other statics can call this too.
  static const OdRxValue value;
  return value;
}

bool OdRxValue::toString(OdString& out) const
{
  switch (type())
  {
  case kString:
    out = *get<OdString>();
    return true;
  case kAnsiString:
    out = get<OdAnsiString>()->toString();
    return true;
  case kDouble:
    // The shortest form that reads back equal: 0.1 gives "0.1", without trailing digits of the
    // binary value.
    out = OdString::fromQString(QString::number(*get<double>(), 'g', QLocale::FloatingPointShortest));
    return true;
  case kInt:
    out = OdString::fromQString(QString::number(*get<int>()));
    return true;
  case kBool:
    out = *get<bool>() ? OD_T("true") : OD_T("false");
    return true;
  case kEnum:
  {
    const Enum& e = *get<Enum>();
    out = e.text.isEmpty() ? OdString::fromQString(QString::number(e.value)) : e.text;
    return true;
  }
  case kBoxed:
  {
    const Boxed& b = std::get<Boxed>(m_value);
    // A box pointer may be null; that fails like an unsupported type.
    return b.box && b.box->toString(out);
  }
  default:
    return false;
  }
}

bool OdRxValue::toReal(double& out) const
{
  if (const double* d = get<double>())
  {
    out = *d;
    return true;
  }
  if (const int* i = get<int>())
  {
    out = *i;
    return true;
  }
  QString text;
  // Truth values and enumerations end here and fail, although toInt accepts them.
  if (!textOf(*this, text) || text.isEmpty())
    return false;
  bool ok = false;
  double d = QLocale::c().toDouble(text, &ok);
  if (!ok)
    return false;
  out = d;
  return true;
}

bool OdRxValue::toInt(int& out) const
{
  switch (type())
  {
  case kInt:
    out = *get<int>();
    return true;
  case kEnum:
    out = get<Enum>()->value;
    return true;
  case kBool:
    out = *get<bool>() ? 1 : 0;
    return true;
  case kDouble:
  {
    double d = *get<double>();
    // The range is tested before the cast, which is undefined for a double that int cannot hold.
    // 3.0 gives 3; 3.5, 2147483648.0 and NaN fail.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
      return false;
    out = static_cast<int>(d);
    return true;
  }
  default:
  {
    QString text;
    if (!textOf(*this, text))
      return false;
    bool ok = false;
    // Stricter than the real case above: the text "12" converts, "12.0" does not.
    int i = text.toInt(&ok);
    if (!ok)
      return false;
    out = i;
    return true;
  }
  }
}

bool OdRxValue::toBool(bool& out) const
{
  if (const bool* b = get<bool>())
  {
    out = *b;
    return true;
  }
  if (const int* i = get<int>())
  {
    // Other integers fail instead of counting as true, so 2 is no truth value.
    if (*i != 0 && *i != 1)
      return false;
    out = *i == 1;
    return true;
  }
  QString text;
  if (!textOf(*this, text))
    return false;
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1"))
    out = true;
  else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
    out = false;
  else
    return false;
  return true;
}

bool OdRxValue::toEnum(Enum& out) const
{
  if (const Enum* e = get<Enum>())
  {
    out = *e;
    return true;
  }
  // No conversion from integers or texts: only a held enumeration value succeeds.
  return false;
}
