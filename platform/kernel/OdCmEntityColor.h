#ifndef OD_CM_ENTITY_COLOR_H
#define OD_CM_ENTITY_COLOR_H

// The colour and transparency values that entities, traits and devices carry:
// the 32-bit entity colour (method byte and value), transparency, and the
// standard 256-colour index palette. Plain values below every other layer; the
// database adds named colours and their filing (OdCmColor.h).
#include "OdaCommon.h"
#include "OdString.h"

// Colour references of devices and palettes: 0x00BBGGRR.
typedef OdUInt32 ODCOLORREF;
#ifndef ODRGB
#define ODRGB(r, g, b)                                                                             \
  ((ODCOLORREF)(((OdUInt8)(r)) | (((OdUInt32)(OdUInt8)(g)) << 8) | (((OdUInt32)(OdUInt8)(b)) << 16)))
#define ODRGBA(r, g, b, a) (ODRGB(r, g, b) | (((OdUInt32)(OdUInt8)(a)) << 24))
#define ODGETRED(rgb) ((OdUInt8)((rgb) & 0xFF))
#define ODGETGREEN(rgb) ((OdUInt8)(((rgb) >> 8) & 0xFF))
#define ODGETBLUE(rgb) ((OdUInt8)(((rgb) >> 16) & 0xFF))
#define ODGETALPHA(rgb) ((OdUInt8)(((rgb) >> 24) & 0xFF))
#endif

// The colour an entity carries: a method in the top byte and, below it, either
// an index (ACI) or red, green and blue (0xMMRRGGBB).
class OdCmEntityColor
{
public:
  enum ColorMethod : OdUInt8
  {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kLayerOff = 0xC6,
    kLayerFrozen = 0xC7,
    kNone = 0xC8,
    kByDgnIndex = 0xC9
  };

  // Special index values.
  enum ACIcolorMethod
  {
    kACIbyBlock = 0,
    kACIforeground = 7,
    kACIbyLayer = 256,
    kACIclear = 0,
    kACIRed = 1,
    kACIYellow = 2,
    kACIGreen = 3,
    kACICyan = 4,
    kACIBlue = 5,
    kACIMagenta = 6,
    kACIWhite = 7,
    kACIstandard = 7,
    kACImaximum = 255,
    kACInone = 257,
    kACIminimum = -255
  };

  // ByLayer.
  OdCmEntityColor() : m_RGBM(makeIndexed(kByLayer, kACIbyLayer)) {}
  explicit OdCmEntityColor(ColorMethod method) : m_RGBM(0) { setColorMethod(method); }
  OdCmEntityColor(OdUInt8 red, OdUInt8 green, OdUInt8 blue) : m_RGBM(0) { setRGB(red, green, blue); }

  bool operator==(const OdCmEntityColor& other) const { return m_RGBM == other.m_RGBM; }
  bool operator!=(const OdCmEntityColor& other) const { return m_RGBM != other.m_RGBM; }

  ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_RGBM >> 24); }
  // Switches the method and gives the value its neutral form (ByLayer 256,
  // ByBlock 0, Foreground 7, None 257, true colour black, index 7).
  void setColorMethod(ColorMethod method);

  bool isByColor() const { return colorMethod() == kByColor; }
  bool isByLayer() const;
  bool isByBlock() const;
  bool isByACI() const { return colorMethod() == kByACI; }
  bool isByPen() const { return colorMethod() == kByPen; }
  bool isForeground() const;
  bool isNone() const { return colorMethod() == kNone; }
  bool isByDgnIndex() const { return colorMethod() == kByDgnIndex; }
  bool isLayerOff() const { return colorMethod() == kLayerOff; }
  bool isLayerFrozen() const { return colorMethod() == kLayerFrozen; }

  // The raw 32-bit value (method and value) and its setter. A value whose top
  // byte is no colour method is refused with eInvalidInput.
  OdUInt32 color() const { return m_RGBM; }
  void setColor(OdUInt32 color);

  // The index: 0 ByBlock, 1..255, 256 ByLayer, 257 None; for a true colour the
  // nearest index of the palette. Setting an index picks the method it means
  // (0 ByBlock, 256 ByLayer, 257 None, else ACI); an index outside -255..257 is
  // refused with eInvalidInput (negative: a layer that is off).
  OdInt16 colorIndex() const;
  void setColorIndex(OdInt16 colorIndex);

  // A true colour (kByColor).
  void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue)
  {
    m_RGBM = (static_cast<OdUInt32>(kByColor) << 24) | (static_cast<OdUInt32>(red) << 16) |
             (static_cast<OdUInt32>(green) << 8) | blue;
  }
  // Red, green and blue of a true colour, or of the palette entry for an index colour.
  OdUInt8 red() const;
  OdUInt8 green() const;
  OdUInt8 blue() const;

  OdUInt16 penIndex() const { return static_cast<OdUInt16>(m_RGBM & 0xFFFF); }
  void setPenIndex(OdUInt16 penIndex) { m_RGBM = (static_cast<OdUInt32>(kByPen) << 24) | penIndex; }
  OdUInt32 dgnIndex() const { return m_RGBM & 0xFFFFFF; }

  // The RGB of a palette index as 0x00RRGGBB.
  static OdUInt32 lookUpRGB(OdUInt8 colorIndex);
  // The nearest palette index (1..255) of a colour.
  static OdUInt8 lookUpACI(OdUInt8 red, OdUInt8 green, OdUInt8 blue);

private:
  static OdUInt32 makeIndexed(ColorMethod method, OdInt32 index)
  {
    return (static_cast<OdUInt32>(method) << 24) | (static_cast<OdUInt32>(index) & 0xFFFF);
  }

  OdUInt32 m_RGBM;
};

// The 256 palette entries as device colour references (ODCOLORREF) for a
// background: index 7 is white on a dark background and black on a light one.
const ODCOLORREF* odcmAcadPalette(ODCOLORREF backgroundColor);
const ODCOLORREF* odcmAcadDarkPalette();
const ODCOLORREF* odcmAcadLightPalette();
// Whether a background counts as light (the light palette is used).
bool odcmIsLightBackground(ODCOLORREF backgroundColor);

// Transparency: by layer, by block, or an alpha (0 clear .. 255 solid). Filed
// as 32 bits: method in the top byte, alpha in the lowest.
class OdCmTransparency
{
public:
  enum transparencyMethod
  {
    kByLayer = 0,
    kByBlock = 1,
    kByAlpha = 2,
    kErrorValue = 3
  };

  OdCmTransparency() : m_AM(static_cast<OdUInt32>(kByLayer) << 24) {}
  explicit OdCmTransparency(transparencyMethod method) : m_AM(static_cast<OdUInt32>(method) << 24) {}
  explicit OdCmTransparency(OdUInt8 alpha) { setAlpha(alpha); }
  // 0.0 clear .. 1.0 solid.
  explicit OdCmTransparency(double alphaPercent) { setAlphaPercent(alphaPercent); }

  bool operator==(const OdCmTransparency& other) const { return m_AM == other.m_AM; }
  bool operator!=(const OdCmTransparency& other) const { return m_AM != other.m_AM; }

  void setMethod(transparencyMethod method);
  transparencyMethod method() const { return static_cast<transparencyMethod>(m_AM >> 24); }

  void setAlpha(OdUInt8 alpha) { m_AM = (static_cast<OdUInt32>(kByAlpha) << 24) | alpha; }
  // 255 for a method other than by alpha.
  OdUInt8 alpha() const { return isByAlpha() ? static_cast<OdUInt8>(m_AM & 0xFF) : 255; }
  // Clamped to 0..1 and rounded to the nearest alpha.
  void setAlphaPercent(double alphaPercent);
  double alphaPercent() const { return alpha() / 255.0; }

  bool isByAlpha() const { return method() == kByAlpha; }
  bool isByBlock() const { return method() == kByBlock; }
  bool isByLayer() const { return method() == kByLayer; }
  bool isInvalid() const { return method() == kErrorValue || method() > kErrorValue; }
  bool isClear() const { return isByAlpha() && (m_AM & 0xFF) == 0; }
  bool isSolid() const { return isByAlpha() && (m_AM & 0xFF) == 255; }

  OdUInt32 serializeOut() const { return m_AM; }
  // A value with an unknown method reads as kErrorValue.
  void serializeIn(OdUInt32 value);

  // "ByLayer", "ByBlock", or the transparency percentage 0..90 as text ("0", "45").
  OdString getDescription() const;

private:
  OdUInt32 m_AM = 0;
};

#endif
