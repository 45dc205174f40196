/*
 * Implements the colour kinds behind the selector's value, together with the index palette and its
 * names. An index colour stores only its number and works out RGB and caption when asked, while
 * true and book colours store a plain RGB without alpha. Two colours are equal only when they are
 * of the same kind and their stored values match. The meta type registration lets a QVariant carry
 * a pointer to the common base class.
 */
#include "IColorData.h"

#include <QCoreApplication>

#include <cmath>

namespace z3uUi {
namespace CadComponents {

namespace {
// Registers the type during static initialisation. The button's constructor registers it again,
// which is harmless because a repeated registration returns the same id.
const int s_colorDataMetaType = registerColorDataMetaType();

// Null when the other colour is of a different kind, which each equals() turns into false.
template <class T>
const T* sameKind(const IColorData& other)
{
  return dynamic_cast<const T*>(&other);
}

// Expects 10..249, which keeps the hue within 0..345 and the sector within 0..5. Index 34 has hue
// 30 and digit 4, so v is 153, lo is 0 and f is 0.5: red is v and green rises to 76.5, giving
// 153,76,0. Index 35 is the half-saturated form: lo is 76.5 and the result is 153,114,76.
QColor hueShade(int index)
{
  // Index 10..249: hue = (index / 10 - 1) * 15 degrees; the last digit picks the
  // brightness (pairs of 255, 204, 153, 127, 76) and, when odd, half saturation.
  static const double values[5] = {255.0, 204.0, 153.0, 127.0, 76.0};
  const int hue = (index / 10 - 1) * 15;
  const int digit = index % 10;
  const double v = values[digit / 2];
  const double s = (digit % 2) ? 0.5 : 1.0;
  const double lo = v * (1.0 - s);
  const double sector = hue / 60.0;
  const int i = int(std::floor(sector)) % 6;
  const double f = sector - std::floor(sector);
  // Between two neighbouring sector borders one channel stays at v, one at lo, and the third moves
  // from lo to v or back.
  const double rising = lo + (v - lo) * f;
  const double falling = v - (v - lo) * f;
  double r = 0, g = 0, b = 0;
  switch (i) {
  case 0: r = v; g = rising; b = lo; break;
  case 1: r = falling; g = v; b = lo; break;
  case 2: r = lo; g = v; b = rising; break;
  case 3: r = lo; g = falling; b = v; break;
  case 4: r = rising; g = lo; b = v; break;
  default: r = v; g = lo; b = falling; break;
  }
  // The conversion to int cuts off the fraction instead of rounding: 76.5 becomes 76.
  return QColor(int(r), int(g), int(b));
}
} // namespace

int registerColorDataMetaType()
{
  return qRegisterMetaType<IColorData*>("z3uUi::CadComponents::IColorData*");
}

QColor indexColorToRgb(int index)
{
  // Slot 0 is an invalid filler so that the index can be used directly.
  static const QColor firstNine[10] = {QColor(), QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 255, 0),
                                       QColor(0, 255, 255), QColor(0, 0, 255), QColor(255, 0, 255),
                                       QColor(255, 255, 255), QColor(128, 128, 128), QColor(192, 192, 192)};
  static const int greys[6] = {51, 91, 132, 173, 214, 255};
  if (index >= 1 && index <= 9)
    return firstNine[index];
  if (index >= 10 && index <= 249)
    return hueShade(index);
  if (index >= 250 && index <= 255)
    return QColor(greys[index - 250], greys[index - 250], greys[index - 250]);
  return QColor();
}

QString indexColorName(int index)
{
  // The names are only marked for translation here and translated on each call, so they follow the
  // translator installed at that time. Slot 0 is not read.
  static const char* names[8] = {nullptr, QT_TRANSLATE_NOOP("z3uUi", "Red"), QT_TRANSLATE_NOOP("z3uUi", "Yellow"),
                                 QT_TRANSLATE_NOOP("z3uUi", "Green"), QT_TRANSLATE_NOOP("z3uUi", "Cyan"),
                                 QT_TRANSLATE_NOOP("z3uUi", "Blue"), QT_TRANSLATE_NOOP("z3uUi", "Magenta"),
                                 QT_TRANSLATE_NOOP("z3uUi", "White")};
  if (index >= 1 && index <= 7)
    return QCoreApplication::translate("z3uUi", names[index]);
  return QCoreApplication::translate("z3uUi", "Color %1").arg(index);
}

IColorData::~IColorData() = default;

QColor IndexColorData::color() const { return indexColorToRgb(m_index); }
QString IndexColorData::text() const { return indexColorName(m_index); }
std::unique_ptr<IColorData> IndexColorData::clone() const { return std::make_unique<IndexColorData>(*this); }
bool IndexColorData::equals(const IColorData& other) const
{
  const auto* o = sameKind<IndexColorData>(other);
  return o && o->m_index == m_index;
}

// Copying the three channels drops alpha and turns colours given in another model, such as HSV,
// into RGB, so that equals() compares like with like. An invalid colour becomes black.
TrueColorData::TrueColorData(const QColor& rgb)
  : m_rgb(rgb.red(), rgb.green(), rgb.blue())
{
}
QString TrueColorData::text() const { return QStringLiteral("%1,%2,%3").arg(red()).arg(green()).arg(blue()); }
std::unique_ptr<IColorData> TrueColorData::clone() const { return std::make_unique<TrueColorData>(*this); }
bool TrueColorData::equals(const IColorData& other) const
{
  const auto* o = sameKind<TrueColorData>(other);
  return o && o->m_rgb == m_rgb;
}

BookColorData::BookColorData(const QString& dictionaryKey, const QColor& rgb)
  : m_key(dictionaryKey)
  , m_rgb(rgb.isValid() ? QColor(rgb.red(), rgb.green(), rgb.blue()) : QColor(0, 0, 0))
{
}
QString BookColorData::bookName() const { return m_key.section(QLatin1Char('$'), 0, 0); }
// Takes everything after the first '$', and is empty when the key has none.
QString BookColorData::colorName() const { return m_key.section(QLatin1Char('$'), 1); }
std::unique_ptr<IColorData> BookColorData::clone() const { return std::make_unique<BookColorData>(*this); }
bool BookColorData::equals(const IColorData& other) const
{
  const auto* o = sameKind<BookColorData>(other);
  // The key is compared with case, unlike the lookup in the books, and the same key with another
  // RGB is a different colour.
  return o && o->m_key == m_key && o->m_rgb == m_rgb;
}

QString ByLayerBlockColorData::text() const
{
  switch (m_type) {
  case ByLayerButton: return QCoreApplication::translate("z3uUi", "ByLayer");
  case ByBlockButton: return QCoreApplication::translate("z3uUi", "ByBlock");
  // Also catches any type outside 0..2, since the constructor does not check its argument.
  default: return QCoreApplication::translate("z3uUi", "None");
  }
}
std::unique_ptr<IColorData> ByLayerBlockColorData::clone() const
{
  return std::make_unique<ByLayerBlockColorData>(*this);
}
bool ByLayerBlockColorData::equals(const IColorData& other) const
{
  const auto* o = sameKind<ByLayerBlockColorData>(other);
  return o && o->m_type == m_type;
}

} // namespace CadComponents
} // namespace z3uUi
