#ifndef OD_CM_COLOR_H
#define OD_CM_COLOR_H

// Colours of entities and layers: the full colour with its name and colour
// book and its filing. The entity colour, transparency and the palette are
// values of the kernel (OdCmEntityColor.h), included here for the database's users.
#include "OdArray.h"
#include "OdCmEntityColor.h"
#include "OdaCommon.h"
#include "OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

// An entity colour with its colour name and colour book name.
class OdCmColor
{
public:
  typedef OdCmEntityColor::ColorMethod ColorMethod;

  OdCmColor() = default;
  OdCmColor(const OdCmEntityColor& color) : m_color(color) {}
  explicit OdCmColor(OdCmEntityColor::ColorMethod method) : m_color(method) {}

  bool operator==(const OdCmColor& other) const;
  bool operator!=(const OdCmColor& other) const { return !(*this == other); }
  bool operator==(const OdCmEntityColor& other) const { return m_color == other; }
  bool operator!=(const OdCmEntityColor& other) const { return m_color != other; }

  OdCmEntityColor::ColorMethod colorMethod() const { return m_color.colorMethod(); }
  // Changing the method drops the names.
  void setColorMethod(OdCmEntityColor::ColorMethod method);

  bool isByColor() const { return m_color.isByColor(); }
  bool isByLayer() const { return m_color.isByLayer(); }
  bool isByBlock() const { return m_color.isByBlock(); }
  bool isByACI() const { return m_color.isByACI(); }
  bool isByPen() const { return m_color.isByPen(); }
  bool isForeground() const { return m_color.isForeground(); }
  bool isNone() const { return m_color.isNone(); }
  bool isByDgnIndex() const { return m_color.isByDgnIndex(); }

  OdUInt32 color() const { return m_color.color(); }
  // Raw 32-bit value; the names are dropped when the colour changes.
  void setColor(OdUInt32 color);

  // A true colour, optionally named in a colour book.
  void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue);
  OdUInt8 red() const { return m_color.red(); }
  OdUInt8 green() const { return m_color.green(); }
  OdUInt8 blue() const { return m_color.blue(); }

  // The index; for a true colour its kept index, else the nearest one.
  OdInt16 colorIndex() const { return m_keptIndex && isByColor() ? OdInt16(m_keptIndex) : m_color.colorIndex(); }
  void setColorIndex(OdInt16 colorIndex);

  // A true colour read from a file may carry the index its writer chose for
  // programs that show indexes only; it is kept to be written back. 0: none
  // (the nearest index serves). Kept only for a true colour and when it is
  // not the nearest index; any change of the colour drops it.
  OdUInt8 keptIndex() const { return m_keptIndex; }
  void setKeptIndex(OdInt16 index);

  // Names are kept for true colours only; false (nothing set) otherwise.
  bool setNames(const OdString& colorName, const OdString& bookName = OdString::kEmpty);
  const OdString& colorName() const { return m_colorName; }
  const OdString& bookName() const { return m_bookName; }
  // "BOOK$COLOR" for a book colour, the colour name alone otherwise.
  OdString colorNameForDisplay() const;
  bool hasColorName() const { return !m_colorName.isEmpty(); }
  bool hasBookName() const { return !m_bookName.isEmpty(); }

  // Short text: "ByLayer", "ByBlock", "red" .. "white" for indexes 1..7,
  // "Color 123", "12,34,56" for a true colour, "BOOK$NAME" for a book colour,
  // "Foreground", "None".
  OdString getDescription() const;
  // Long text: "ByLayer", "ByBlock", "Index color 123 (red)", "True color 12,34,56",
  // "Color book BOOK, color NAME", "Foreground", "None".
  OdString getExplanation() const;

  const OdCmEntityColor& entityColor() const { return m_color; }
  OdCmEntityColor& entityColor() { return m_color; }

  // Filing inside an object's record: the raw value, the colour name, the
  // book name; a kept index goes first as a word of its own (kKeptIndexWord).
  void dwgIn(OdDbDwgFiler* pFiler);
  void dwgOut(OdDbDwgFiler* pFiler) const;
  // DXF: 62 index (kept or nearest index for a true colour), 420 RGB of a true colour,
  // 430 "BOOK$NAME" of a named colour; each code plus groupCodeOffset.
  // dxfIn reads the current item and the colour items that follow it and
  // leaves the filer at the first other item.
  void dxfIn(OdDbDxfFiler* pFiler, int groupCodeOffset = 0);
  void dxfOut(OdDbDxfFiler* pFiler, int groupCodeOffset = 0) const;

  static const OdUInt16 MaxColorIndex;
  // The top byte of the filed word before a colour with a kept index (no
  // colour method): the index in its lowest byte.
  static const OdUInt32 kKeptIndexWord = 0xCA000000;

private:
  OdCmEntityColor m_color;
  OdUInt8 m_keptIndex = 0;
  OdString m_colorName;
  OdString m_bookName;
};

typedef OdArray<OdCmColor> OdCmColorArray;

#endif
