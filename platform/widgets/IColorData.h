#ifndef Z3UUI_ICOLORDATA_H
#define Z3UUI_ICOLORDATA_H

#include <QColor>
#include <QMetaType>
#include <QString>

#include <memory>

namespace z3uUi {
namespace CadComponents {

// Categories of ColorSelectorButton::setColorValue and IColorData::category.
enum ColorCategory
{
  IndexColorCategory = 0,        // value: the index 1..255
  TrueColorCategory = 1,         // value: a QColor
  BookColorCategory = 2,         // value: the dictionary key "book$name"
  ByLayerBlockColorCategory = 3  // value: 0 by layer, 1 by block, 2 none
};

// Button types of ByLayerBlockColorData.
enum ByLayerBlockType { ByLayerButton = 0, ByBlockButton = 1, NoColorButton = 2 };

// A colour chosen in the selector. The selector's value is a QVariant carrying
// an IColorData* (meta type "z3uUi::CadComponents::IColorData*") that the button
// owns; it stays valid until the button's colour changes.
class IColorData
{
public:
  virtual ~IColorData();
  virtual int category() const = 0;
  // What a swatch shows (invalid for by layer, by block and none).
  virtual QColor color() const = 0;
  // A short caption: "Red", "Color 34", "255,128,0", "ByLayer", the colour's book name.
  virtual QString text() const = 0;
  virtual std::unique_ptr<IColorData> clone() const = 0;
  virtual bool equals(const IColorData& other) const = 0;
};

class IndexColorData : public IColorData
{
public:
  explicit IndexColorData(int index) : m_index(index) {}
  int getCadIndex() const { return m_index; }
  int category() const override { return IndexColorCategory; }
  QColor color() const override;
  QString text() const override;
  std::unique_ptr<IColorData> clone() const override;
  bool equals(const IColorData& other) const override;

private:
  int m_index;
};

class TrueColorData : public IColorData
{
public:
  explicit TrueColorData(const QColor& rgb);
  int red() const { return m_rgb.red(); }
  int green() const { return m_rgb.green(); }
  int blue() const { return m_rgb.blue(); }
  int category() const override { return TrueColorCategory; }
  QColor color() const override { return m_rgb; }
  QString text() const override;
  std::unique_ptr<IColorData> clone() const override;
  bool equals(const IColorData& other) const override;

private:
  QColor m_rgb;
};

// A colour of a colour book: its dictionary key "book$name" and its RGB.
class BookColorData : public IColorData
{
public:
  BookColorData(const QString& dictionaryKey, const QColor& rgb);
  QString dictionaryKey() const { return m_key; }
  QString bookName() const;
  QString colorName() const;
  int red() const { return m_rgb.red(); }
  int green() const { return m_rgb.green(); }
  int blue() const { return m_rgb.blue(); }
  int category() const override { return BookColorCategory; }
  QColor color() const override { return m_rgb; }
  QString text() const override { return colorName(); }
  std::unique_ptr<IColorData> clone() const override;
  bool equals(const IColorData& other) const override;

private:
  QString m_key;
  QColor m_rgb;
};

// By layer (0), by block (1) or none (2).
class ByLayerBlockColorData : public IColorData
{
public:
  explicit ByLayerBlockColorData(int buttonType) : m_type(buttonType) {}
  int buttonType() const { return m_type; }
  int category() const override { return ByLayerBlockColorCategory; }
  QColor color() const override { return QColor(); }
  QString text() const override;
  std::unique_ptr<IColorData> clone() const override;
  bool equals(const IColorData& other) const override;

private:
  int m_type;
};

// The standard index palette: 1 red, 2 yellow, 3 green, 4 cyan, 5 blue,
// 6 magenta, 7 white (drawn black on light backgrounds), 8 and 9 greys,
// 10..249 twenty-four hues in 15 degree steps with five shades each in a full
// and a half-saturated form, 250..255 greys. Outside 1..255: an invalid colour.
QColor indexColorToRgb(int index);
// The name of 1..7 ("Red" ... "White"), else "Color n".
QString indexColorName(int index);

// Registers the meta type under its name; the button does it too. Returns the id.
int registerColorDataMetaType();

} // namespace CadComponents
} // namespace z3uUi

Q_DECLARE_METATYPE(z3uUi::CadComponents::IColorData*)

#endif
