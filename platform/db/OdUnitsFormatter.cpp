#include "OdUnitsFormatter.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <QString>

#include <cmath>
#include <cwctype>
#include <string>

ODRX_NO_CONS_DEFINE_MEMBERS(OdUnitsFormatter, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbUnitsFormatter, OdUnitsFormatter);

namespace
{
const double kPi = 3.14159265358979323846;

[[noreturn]] void throwBadText(const OdChar* what, const OdString& text)
{
  throw OdError(eInvalidInput, OdString(OD_T("Invalid ")) + what + OD_T(": \"") + text + OD_T("\""));
}

int clampPrecision(int precision, int maxPrecision)
{
  return precision < 0 ? 0 : (precision > maxPrecision ? maxPrecision : precision);
}

bool allZeroDigits(const OdString& text)
{
  for (int i = 0; i < text.getLength(); ++i)
    if (text[i] >= L'1' && text[i] <= L'9')
      return false;
  return true;
}

OdString withSeparators(const OdString& text, const OdChar* decSep, const OdChar* thSep)
{
  const bool groups = thSep && *thSep;
  const bool otherPoint = decSep && *decSep && OdString(decSep) != OD_T(".");
  if (!groups && !otherPoint)
    return text;
  int point = text.find(L'.');
  OdString intPart = point < 0 ? text : text.left(point);
  const OdString fracPart = point < 0 ? OdString() : text.mid(point + 1);
  if (groups)
  {
    // Only the digits that lead the text (not feet marks or exponents).
    const int start = (intPart.getLength() > 0 && (intPart[0] == L'-' || intPart[0] == L'+')) ? 1 : 0;
    int end = start;
    while (end < intPart.getLength() && intPart[end] >= L'0' && intPart[end] <= L'9')
      ++end;
    for (int pos = end - 3; pos > start; pos -= 3)
      intPart.insert(pos, thSep);
  }
  if (point < 0)
    return intPart;
  return intPart + (otherPoint ? OdString(decSep) : OdString(OD_T("."))) + fracPart;
}

long long gcdOf(long long a, long long b)
{
  while (b)
  {
    const long long t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// "num/den" reduced; empty for a zero numerator.
OdString fractionText(long long num, long long den)
{
  if (num == 0)
    return OdString();
  const long long g = gcdOf(num, den);
  OdString s;
  s.format(OD_T("%lld/%lld"), num / g, den / g);
  return s;
}

// Whole and fraction: "15 1/2" / "15-1/2", "1/2", "15".
OdString mixedText(long long whole, long long num, long long den, int unitMode, bool keepZeroWhole = false)
{
  const OdString frac = fractionText(num, den);
  OdString s;
  if (frac.isEmpty())
    return s.format(OD_T("%lld"), whole);
  if (whole == 0 && !keepZeroWhole)
    return frac;
  s.format(OD_T("%lld"), whole);
  return s + (unitMode == 1 ? OD_T("-") : OD_T(" ")) + frac;
}

OdString feetInchesText(bool negative, long long feet, const OdString& inchesText, bool inchesZero, int dimzin,
                        int unitMode)
{
  const int mode = dimzin & OdUnitsFormatter::kFeetInchesMask;
  const bool showFeet = feet != 0 || mode == OdUnitsFormatter::kKeepFeetAndInches ||
                        mode == OdUnitsFormatter::kKeepFeetSuppressInches;
  bool showInches = !inchesZero || mode == OdUnitsFormatter::kKeepFeetAndInches ||
                    mode == OdUnitsFormatter::kKeepInchesSuppressFeet;
  if (!showFeet)
    showInches = true;
  OdString s = negative ? OD_T("-") : OD_T("");
  if (showFeet)
  {
    OdString f;
    s += f.format(OD_T("%lld'"), feet);
    if (showInches)
      s += (unitMode == 1 ? OD_T("") : OD_T("-"));
  }
  if (showInches)
    s += inchesText + OD_T("\"");
  return s;
}

// Angle in degrees normalised to [0, 360).
double normalizedDegrees(double radians)
{
  double deg = std::fmod(radians * 180.0 / kPi, 360.0);
  if (deg < 0.0)
    deg += 360.0;
  return deg;
}

// Units per degree for degrees/minutes/seconds at a precision.
long long dmsScale(int precision, int& decimals)
{
  decimals = 0;
  if (precision <= 0)
    return 1;
  if (precision <= 2)
    return 60;
  if (precision <= 4)
    return 3600;
  decimals = precision - 4;
  long long scale = 3600;
  for (int i = 0; i < decimals; ++i)
    scale *= 10;
  return scale;
}

OdString dmsText(long long units, long long scale, int precision, int decimals)
{
  OdString s;
  const long long deg = units / scale;
  s.format(OD_T("%lldd"), deg);
  if (precision <= 0)
    return s;
  const long long rest = units % scale;
  OdString part;
  if (scale == 60)
    return s + part.format(OD_T("%lld'"), rest);
  const long long perSecond = scale / 3600;
  const long long minutes = rest / (60 * perSecond);
  const long long secUnits = rest % (60 * perSecond);
  s += part.format(OD_T("%lld'"), minutes);
  if (decimals == 0)
    return s + part.format(OD_T("%lld\""), secUnits);
  OdString sec;
  sec.format(OD_T("%lld"), secUnits / perSecond);
  OdString fracDigits;
  fracDigits.format(OD_T("%0*lld"), decimals, secUnits % perSecond);
  return s + sec + OD_T(".") + fracDigits + OD_T("\"");
}

std::wstring trimmed(const OdString& text)
{
  std::wstring s = text.toStdWString();
  size_t b = 0, e = s.size();
  while (b < e && std::iswspace(s[b]))
    ++b;
  while (e > b && std::iswspace(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// Takes a leading sign off s (what must follow it, else the text is refused
// as a bad what): -1 for a minus, else 1.
double takeSign(std::wstring& s, const OdChar* what, const OdString& text)
{
  if (s[0] != L'-' && s[0] != L'+')
    return 1.0;
  const double sign = s[0] == L'-' ? -1.0 : 1.0;
  s = trimmed(OdString(s.substr(1).c_str()));
  if (s.empty())
    throwBadText(what, text);
  return sign;
}

bool parseDecimal(const std::wstring& s, double& value)
{
  if (s.empty())
    return false;
  // Digits with at most one '.', optional exponent; no sign here unless scientific.
  size_t i = 0;
  if (s[i] == L'+' || s[i] == L'-')
    ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i)
  {
    const wchar_t c = s[i];
    if (c >= L'0' && c <= L'9')
      digits = true;
    else if ((c == L'.' || c == L',') && !point)
      point = true;
    else
      break;
  }
  if (!digits)
    return false;
  if (i < s.size() && (s[i] == L'e' || s[i] == L'E'))
  {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == L'+' || s[j] == L'-'))
      ++j;
    size_t k = j;
    while (k < s.size() && s[k] >= L'0' && s[k] <= L'9')
      ++k;
    if (k == j)
      return false;
    i = k;
  }
  if (i != s.size())
    return false;
  std::wstring t = s;
  for (wchar_t& c : t)
    if (c == L',')
      c = L'.';
  value = odStrToD(OdString(t.c_str()).c_str());
  return std::isfinite(value);
}

// "15", "15.5", "1/2", "15 1/2", "15-1/2" (no sign).
bool parseMixed(const std::wstring& text, double& value)
{
  std::wstring s = trimmed(OdString(text.c_str()));
  if (s.empty())
    return false;
  const size_t slash = s.find(L'/');
  if (slash == std::wstring::npos)
    return parseDecimal(s, value) && s[0] != L'-' && s[0] != L'+';
  size_t sep = s.find_last_of(L" -", slash);
  double whole = 0.0;
  std::wstring frac = s;
  if (sep != std::wstring::npos)
  {
    const std::wstring wholeText = trimmed(OdString(s.substr(0, sep).c_str()));
    if (!parseDecimal(wholeText, whole) || wholeText[0] == L'-' || wholeText[0] == L'+')
      return false;
    frac = trimmed(OdString(s.substr(sep + 1).c_str()));
  }
  const size_t fs = frac.find(L'/');
  double num = 0.0, den = 0.0;
  if (fs == std::wstring::npos || !parseDecimal(frac.substr(0, fs), num) ||
      !parseDecimal(frac.substr(fs + 1), den) || den == 0.0 || frac[0] == L'-' || frac[0] == L'+')
    return false;
  value = whole + num / den;
  return true;
}
} // namespace

// OdUnitsFormatterTool --------------------------------------------------------

int OdUnitsFormatterTool::toInt(const OdString& text, int minValue, int maxValue)
{
  const std::wstring s = trimmed(text);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
    negative = s[i++] == L'-';
  if (i == s.size())
    throwBadText(OD_T("integer"), text);
  long long value = 0;
  for (; i < s.size(); ++i)
  {
    if (s[i] < L'0' || s[i] > L'9')
      throwBadText(OD_T("integer"), text);
    value = value * 10 + (s[i] - L'0');
    if (value > 1LL << 40)
      break;
  }
  if (i != s.size())
    throwBadText(OD_T("integer"), text);
  if (negative)
    value = -value;
  if (value < minValue || value > maxValue)
  {
    OdString msg;
    msg.format(OD_T("Value %lld out of range %d..%d"), value, minValue, maxValue);
    throw OdError(eInvalidInput, msg);
  }
  return static_cast<int>(value);
}

double OdUnitsFormatterTool::toDouble(const OdString& text)
{
  double value = 0.0;
  if (!parseDecimal(trimmed(text), value))
    throwBadText(OD_T("number"), text);
  return value;
}

OdString& OdUnitsFormatterTool::removeTrailingZeros(OdString& text)
{
  const int point = text.find(L'.');
  if (point < 0)
    return text;
  int end = text.getLength();
  while (end > point + 1 && text[end - 1] == L'0')
    --end;
  if (end == point + 1)
    --end;
  text = text.left(end);
  return text;
}

OdString& OdUnitsFormatterTool::removeLeadingZero(OdString& text)
{
  const int start = (text.getLength() > 0 && text[0] == L'-') ? 1 : 0;
  if (text.getLength() > start + 1 && text[start] == L'0' && text[start + 1] == L'.')
    text.deleteChars(start, 1);
  return text;
}

OdString OdUnitsFormatterTool::formatDecimal(double value, int precision, int dimzin)
{
  precision = clampPrecision(precision, 16);
  OdString s = OdString::fromQString(QString::number(value, 'f', precision));
  if (allZeroDigits(s) && s.getLength() > 0 && s[0] == L'-')
    s = s.mid(1);
  if (dimzin & OdUnitsFormatter::kSuppressTrailingZeros)
    removeTrailingZeros(s);
  if (dimzin & OdUnitsFormatter::kSuppressLeadingZeros)
  {
    removeLeadingZero(s);
    if (s.isEmpty() || s == OD_T("-"))
      s = OD_T("0");
  }
  return s;
}

// OdUnitsFormatter: linear ----------------------------------------------------

OdString OdUnitsFormatter::formatL(double value, int lUnits, int precision, int dimzin, int unitMode,
                                   const OdChar* decSep, const OdChar* thSep, bool suppressNegativeZero)
{
  if (!std::isfinite(value))
    return OdString::fromQString(QString::number(value));
  const bool negative = value < 0.0;
  const double a = std::fabs(value);
  OdString s;
  switch (lUnits)
  {
  case kScientific:
  {
    precision = clampPrecision(precision, 16);
    int exponent = 0;
    double mantissa = 0.0;
    if (a > 0.0)
    {
      exponent = static_cast<int>(std::floor(std::log10(a)));
      mantissa = a / std::pow(10.0, exponent);
      const double scale = std::pow(10.0, precision);
      mantissa = std::round(mantissa * scale) / scale;
      if (mantissa >= 10.0)
      {
        mantissa /= 10.0;
        ++exponent;
      }
    }
    OdString m = OdUnitsFormatterTool::formatDecimal(mantissa, precision, dimzin & kSuppressTrailingZeros);
    OdString e;
    e.format(OD_T("E%c%02d"), exponent < 0 ? L'-' : L'+', exponent < 0 ? -exponent : exponent);
    s = m + e;
    if (negative && !(suppressNegativeZero && mantissa == 0.0))
      s = OdString(OD_T("-")) + s;
    return withSeparators(s, decSep, nullptr);
  }
  case kEngineering:
  {
    precision = clampPrecision(precision, 16);
    const double scale = std::pow(10.0, precision);
    long long feet = static_cast<long long>(std::floor(a / 12.0));
    double inches = std::round((a - feet * 12.0) * scale) / scale;
    if (inches >= 12.0)
    {
      ++feet;
      inches = 0.0;
    }
    const bool zero = feet == 0 && inches == 0.0;
    OdString inchText = OdUnitsFormatterTool::formatDecimal(inches, precision, dimzin & (kSuppressLeadingZeros | kSuppressTrailingZeros));
    s = feetInchesText(negative && !(suppressNegativeZero && zero), feet, inchText, inches == 0.0, dimzin, unitMode);
    return withSeparators(s, decSep, nullptr);
  }
  case kArchitectural:
  case kFractional:
  {
    precision = clampPrecision(precision, 8);
    const long long den = 1LL << precision;
    const long long n = std::llround(a * den);
    const bool zero = n == 0;
    const bool minus = negative && !(suppressNegativeZero && zero);
    if (lUnits == kFractional)
      return (minus ? OdString(OD_T("-")) : OdString()) + mixedText(n / den, n % den, den, unitMode);
    const long long perFoot = 12 * den;
    const long long feet = n / perFoot;
    const long long rest = n % perFoot;
    // With feet shown, half an inch is "0 1/2".
    const int mode = dimzin & kFeetInchesMask;
    const bool feetShown = feet != 0 || mode == kKeepFeetAndInches || mode == kKeepFeetSuppressInches;
    return feetInchesText(minus, feet, mixedText(rest / den, rest % den, den, unitMode, feetShown), rest == 0,
                          dimzin, unitMode);
  }
  case kDecimal:
  default:
    s = OdUnitsFormatterTool::formatDecimal(value, precision, dimzin);
    if (!suppressNegativeZero && negative && s.getLength() > 0 && s[0] != L'-')
      s = OdString(OD_T("-")) + s;
    return withSeparators(s, decSep, thSep);
  }
}

double OdUnitsFormatter::unformatL(const OdString& text)
{
  std::wstring s = trimmed(text);
  if (s.empty())
    throwBadText(OD_T("length"), text);
  const double sign = takeSign(s, OD_T("length"), text);
  double feet = 0.0, inches = 0.0;
  const size_t tick = s.find(L'\'');
  std::wstring inchPart = s;
  if (tick != std::wstring::npos)
  {
    if (!parseMixed(s.substr(0, tick), feet))
      throwBadText(OD_T("length"), text);
    inchPart = trimmed(OdString(s.substr(tick + 1).c_str()));
    if (!inchPart.empty() && inchPart[0] == L'-')
      inchPart = trimmed(OdString(inchPart.substr(1).c_str()));
    if (inchPart.empty())
      return sign * feet * 12.0;
  }
  bool hasInchMark = false;
  if (!inchPart.empty() && inchPart.back() == L'"')
  {
    hasInchMark = true;
    inchPart.pop_back();
  }
  if (tick != std::wstring::npos || hasInchMark)
  {
    if (!parseMixed(inchPart, inches))
      throwBadText(OD_T("length"), text);
  }
  else
  {
    // Plain numbers: decimal, scientific or fractional.
    if (!parseMixed(inchPart, inches) && !(parseDecimal(inchPart, inches) && inchPart[0] != L'-'))
      throwBadText(OD_T("length"), text);
  }
  return sign * (feet * 12.0 + inches);
}

// OdUnitsFormatter: angular ---------------------------------------------------

OdString OdUnitsFormatter::formatA(double value, int aUnits, int precision, int dimazin, int, const OdChar* decSep)
{
  if (!std::isfinite(value))
    return OdString::fromQString(QString::number(value));
  int zin = 0;
  if (dimazin & kAngSuppressLeadingZeros)
    zin |= kSuppressLeadingZeros;
  if (dimazin & kAngSuppressTrailingZeros)
    zin |= kSuppressTrailingZeros;
  const double deg = normalizedDegrees(value);
  OdString s;
  switch (aUnits)
  {
  case kDegMinSec:
  case kSurveyors:
  {
    int decimals = 0;
    const long long scale = dmsScale(clampPrecision(precision, 8), decimals);
    const long long full = 360 * scale;
    long long units = std::llround(deg * scale) % full;
    if (aUnits == kDegMinSec)
    {
      s = dmsText(units, scale, precision, decimals);
      break;
    }
    const long long quarter = 90 * scale;
    if (units == 0)
      return OD_T("E");
    if (units == quarter)
      return OD_T("N");
    if (units == 2 * quarter)
      return OD_T("W");
    if (units == 3 * quarter)
      return OD_T("S");
    const OdChar* ns = OD_T("N");
    const OdChar* ew = OD_T("E");
    long long bearing = 0;
    if (units < quarter)
      bearing = quarter - units;
    else if (units < 2 * quarter)
    {
      bearing = units - quarter;
      ew = OD_T("W");
    }
    else if (units < 3 * quarter)
    {
      bearing = 3 * quarter - units;
      ns = OD_T("S");
      ew = OD_T("W");
    }
    else
    {
      bearing = units - 3 * quarter;
      ns = OD_T("S");
    }
    s = OdString(ns) + OD_T(" ") + dmsText(bearing, scale, precision, decimals) + OD_T(" ") + ew;
    break;
  }
  case kGrads:
  {
    const double grads = deg * 400.0 / 360.0;
    s = OdUnitsFormatterTool::formatDecimal(grads, precision, zin);
    if (s == OdUnitsFormatterTool::formatDecimal(400.0, precision, zin))
      s = OdUnitsFormatterTool::formatDecimal(0.0, precision, zin);
    s += OD_T("g");
    break;
  }
  case kRadians:
  {
    const double rad = deg * kPi / 180.0;
    s = OdUnitsFormatterTool::formatDecimal(rad, precision, zin);
    if (s == OdUnitsFormatterTool::formatDecimal(2.0 * kPi, precision, zin))
      s = OdUnitsFormatterTool::formatDecimal(0.0, precision, zin);
    s += OD_T("r");
    break;
  }
  case kDegrees:
  default:
    s = OdUnitsFormatterTool::formatDecimal(deg, precision, zin);
    if (s == OdUnitsFormatterTool::formatDecimal(360.0, precision, zin))
      s = OdUnitsFormatterTool::formatDecimal(0.0, precision, zin);
    break;
  }
  return withSeparators(s, decSep, nullptr);
}

// "45d30'15.5\"", "45°30'", "45d" in degrees; false for other text.
static bool parseDms(const std::wstring& s, double& degrees)
{
  double deg = 0.0, min = 0.0, sec = 0.0;
  std::wstring rest = s;
  bool any = false;
  auto takePart = [&rest, &any](const wchar_t* marks, double& out) -> bool {
    const size_t pos = rest.find_first_of(marks);
    if (pos == std::wstring::npos)
      return true;
    const std::wstring num = trimmed(OdString(rest.substr(0, pos).c_str()));
    if (!parseDecimal(num, out) || num[0] == L'-' || num[0] == L'+')
      return false;
    rest = rest.substr(pos + 1);
    any = true;
    return true;
  };
  if (!takePart(L"d\u00B0D", deg) || !takePart(L"'", min) || !takePart(L"\"", sec))
    return false;
  rest = trimmed(OdString(rest.c_str()));
  if (!rest.empty())
  {
    // A last part without mark ("45d30") is the next unit.
    double v = 0.0;
    if (!parseDecimal(rest, v) || rest[0] == L'-' || rest[0] == L'+')
      return false;
    if (!any)
      deg = v;
    else if (s.find(L'\'') == std::wstring::npos)
      min = v;
    else
      sec = v;
    any = true;
  }
  if (!any)
    return false;
  degrees = deg + min / 60.0 + sec / 3600.0;
  return true;
}

double OdUnitsFormatter::unformatA(const OdString& text)
{
  std::wstring s = trimmed(text);
  if (s.empty())
    throwBadText(OD_T("angle"), text);
  // Surveyor's units.
  const wchar_t first = static_cast<wchar_t>(std::towupper(s[0]));
  const wchar_t lastCh = static_cast<wchar_t>(std::towupper(s.back()));
  if (s.size() == 1 && (first == L'N' || first == L'S' || first == L'E' || first == L'W'))
  {
    const double deg = first == L'E' ? 0.0 : first == L'N' ? 90.0 : first == L'W' ? 180.0 : 270.0;
    return deg * kPi / 180.0;
  }
  if ((first == L'N' || first == L'S') && (lastCh == L'E' || lastCh == L'W'))
  {
    double b = 0.0;
    const std::wstring mid = trimmed(OdString(s.substr(1, s.size() - 2).c_str()));
    if (!parseDms(mid, b) || b > 90.0)
      throwBadText(OD_T("angle"), text);
    double deg = 0.0;
    if (first == L'N')
      deg = lastCh == L'E' ? 90.0 - b : 90.0 + b;
    else
      deg = lastCh == L'W' ? 270.0 - b : 270.0 + b;
    return deg * kPi / 180.0;
  }
  const double sign = takeSign(s, OD_T("angle"), text);
  double v = 0.0;
  const wchar_t suffix = static_cast<wchar_t>(std::towlower(s.back()));
  if (suffix == L'r' || suffix == L'g')
  {
    const std::wstring num = trimmed(OdString(s.substr(0, s.size() - 1).c_str()));
    if (!parseDecimal(num, v) || num[0] == L'-' || num[0] == L'+')
      throwBadText(OD_T("angle"), text);
    return sign * (suffix == L'r' ? v : v * kPi / 200.0);
  }
  if (s.find_first_of(L"dD\u00B0'\"") != std::wstring::npos)
  {
    if (!parseDms(s, v))
      throwBadText(OD_T("angle"), text);
    return sign * v * kPi / 180.0;
  }
  if (!parseDecimal(s, v) || s[0] == L'-' || s[0] == L'+')
    throwBadText(OD_T("angle"), text);
  return sign * v * kPi / 180.0;
}

// Areas and unit names --------------------------------------------------------

OdString OdUnitsFormatter::formatArea(double value, int lUnits, int precision, int dimzin, int unitMode,
                                      const OdChar* decSep)
{
  switch (lUnits)
  {
  case kScientific:
    return formatL(value, kScientific, precision, dimzin, unitMode, decSep);
  case kEngineering:
  case kArchitectural:
  {
    const int zin = dimzin & (kSuppressLeadingZeros | kSuppressTrailingZeros);
    OdString s = OdUnitsFormatterTool::formatDecimal(value, precision, zin) + OD_T(" sq in (") +
                 OdUnitsFormatterTool::formatDecimal(value / 144.0, precision + 2, zin) + OD_T(" sq ft)");
    return withSeparators(s, decSep, nullptr);
  }
  default:
    return withSeparators(OdUnitsFormatterTool::formatDecimal(value, precision, dimzin), decSep, nullptr);
  }
}

namespace
{
struct UnitInfo
{
  const OdChar* name;
  const OdChar* abbreviation;
  double meters;
};

const UnitInfo kUnits[] = {
  {OD_T("Unitless"), OD_T(""), 1.0},
  {OD_T("Inches"), OD_T("in"), 0.0254},
  {OD_T("Feet"), OD_T("ft"), 0.3048},
  {OD_T("Miles"), OD_T("mi"), 1609.344},
  {OD_T("Millimeters"), OD_T("mm"), 0.001},
  {OD_T("Centimeters"), OD_T("cm"), 0.01},
  {OD_T("Meters"), OD_T("m"), 1.0},
  {OD_T("Kilometers"), OD_T("km"), 1000.0},
  {OD_T("Microinches"), OD_T("\u00B5in"), 0.0254e-6},
  {OD_T("Mils"), OD_T("mil"), 0.0254e-3},
  {OD_T("Yards"), OD_T("yd"), 0.9144},
  {OD_T("Angstroms"), OD_T("\u00C5"), 1e-10},
  {OD_T("Nanometers"), OD_T("nm"), 1e-9},
  {OD_T("Microns"), OD_T("\u00B5m"), 1e-6},
  {OD_T("Decimeters"), OD_T("dm"), 0.1},
  {OD_T("Dekameters"), OD_T("dam"), 10.0},
  {OD_T("Hectometers"), OD_T("hm"), 100.0},
  {OD_T("Gigameters"), OD_T("Gm"), 1e9},
  {OD_T("Astronomical Units"), OD_T("AU"), 149597870700.0},
  {OD_T("Light Years"), OD_T("ly"), 9460730472580800.0},
  {OD_T("Parsecs"), OD_T("pc"), 3.0856775814913673e16},
  {OD_T("US Survey Feet"), OD_T("ft (US)"), 1200.0 / 3937.0},
  {OD_T("US Survey Inch"), OD_T("in (US)"), 100.0 / 3937.0},
  {OD_T("US Survey Yard"), OD_T("yd (US)"), 3600.0 / 3937.0},
  {OD_T("US Survey Mile"), OD_T("mi (US)"), 6336000.0 / 3937.0},
};
const int kUnitCount = sizeof(kUnits) / sizeof(kUnits[0]);
} // namespace

OdString OdUnitsFormatter::unitsName(OdDb::UnitsValue units)
{
  return (units >= 0 && units < kUnitCount) ? OdString(kUnits[units].name) : OdString();
}

OdString OdUnitsFormatter::unitsAbbreviation(OdDb::UnitsValue units)
{
  return (units >= 0 && units < kUnitCount) ? OdString(kUnits[units].abbreviation) : OdString();
}

bool OdUnitsFormatter::unitsFromName(const OdString& nameOrAbbreviation, OdDb::UnitsValue& units)
{
  OdString key = nameOrAbbreviation;
  key.trim();
  if (key.isEmpty())
    return false;
  for (int i = 0; i < kUnitCount; ++i)
  {
    if (key.iCompare(kUnits[i].name) == 0 || (kUnits[i].abbreviation[0] && key.compare(kUnits[i].abbreviation) == 0))
    {
      units = static_cast<OdDb::UnitsValue>(i);
      return true;
    }
  }
  // Abbreviations in another letter case ("MM", "Ft") and the undefined unit.
  for (int i = 1; i < kUnitCount; ++i)
  {
    if (key.iCompare(kUnits[i].abbreviation) == 0)
    {
      units = static_cast<OdDb::UnitsValue>(i);
      return true;
    }
  }
  if (key.iCompare(OD_T("Undefined")) == 0)
  {
    units = OdDb::kUnitsUndefined;
    return true;
  }
  return false;
}

double OdUnitsFormatter::metersPerUnit(OdDb::UnitsValue units)
{
  return (units > 0 && units < kUnitCount) ? kUnits[units].meters : 1.0;
}

double oddbGetUnitsConversion(OdDb::UnitsValue from, OdDb::UnitsValue to)
{
  if (from == OdDb::kUnitsUndefined || to == OdDb::kUnitsUndefined || from == to)
    return 1.0;
  return OdUnitsFormatter::metersPerUnit(from) / OdUnitsFormatter::metersPerUnit(to);
}

// OdDbUnitsFormatter --------------------------------------------------------

OdSmartPtr<OdDbUnitsFormatter> OdDbUnitsFormatter::createObject(const Settings& settings)
{
  OdSmartPtr<OdDbUnitsFormatter> p = OdRxObjectImpl<OdDbUnitsFormatter>::createObject();
  p->m_settings = settings;
  return p;
}

OdString OdDbUnitsFormatter::formatLinear(double value) const
{
  const Settings s = settings();
  return OdUnitsFormatter::formatL(value, s.lUnits, s.luPrec, s.dimzin, s.unitMode);
}

double OdDbUnitsFormatter::unformatLinear(const OdString& text) const
{
  return OdUnitsFormatter::unformatL(text);
}

namespace
{
template <typename Read> bool tryRead(Read read, double& value)
{
  try
  {
    const double v = read();
    if (!std::isfinite(v))
      return false;
    value = v;
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}
} // namespace

bool OdUnitsFormatter::tryUnformatLinear(const OdUnitsFormatter* units, const OdString& text, double& value)
{
  return tryRead([&]() { return units ? units->unformatLinear(text) : unformatL(text); }, value);
}

bool OdUnitsFormatter::tryUnformatAngle(const OdUnitsFormatter* units, const OdString& text, double& value)
{
  return tryRead([&]() { return units ? units->unformatAngle(text) : unformatA(text); }, value);
}

OdString OdDbUnitsFormatter::formatAngle(double value) const
{
  const Settings s = settings();
  return OdUnitsFormatter::formatA(value, s.aUnits, s.auPrec, s.dimazin, s.unitMode);
}

double OdDbUnitsFormatter::unformatAngle(const OdString& text) const
{
  return OdUnitsFormatter::unformatA(text);
}

OdString OdDbUnitsFormatter::formatArea(double value) const
{
  const Settings s = settings();
  return OdUnitsFormatter::formatArea(value, s.lUnits, s.luPrec, s.dimzin, s.unitMode);
}

namespace
{
class OdDbDatabaseUnitsFormatter : public OdDbUnitsFormatter
{
public:
  OdDbDatabase* m_pDb = nullptr;

  Settings settings() const override
  {
    if (!m_pDb)
      return OdDbUnitsFormatter::settings();
    Settings s;
    s.lUnits = m_pDb->getLUNITS();
    s.luPrec = m_pDb->getLUPREC();
    s.aUnits = m_pDb->getAUNITS();
    s.auPrec = m_pDb->getAUPREC();
    s.dimzin = m_pDb->getDIMZIN();
    s.dimazin = m_pDb->getDIMAZIN();
    s.unitMode = m_pDb->getUNITMODE();
    return s;
  }
};
} // namespace

OdDbUnitsFormatterPtr oddbCreateDatabaseUnitsFormatter(OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbDatabaseUnitsFormatter> p = OdRxObjectImpl<OdDbDatabaseUnitsFormatter>::createObject();
  p->m_pDb = pDb;
  return OdDbUnitsFormatterPtr(p.get());
}

OdString OdDbUnitsFormatter::formatPoint(const OdGePoint3d& point) const
{
  return formatLinear(point.x) + OD_T(",") + formatLinear(point.y) + OD_T(",") + formatLinear(point.z);
}
