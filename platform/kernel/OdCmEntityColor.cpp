#include "OdCmEntityColor.h"

#include "OdError.h"

#include <cmath>

namespace
{
// The index palette: 1..9 fixed colours; 10..249 twenty-four hues in steps of
// 15 degrees, each with five brightness levels at full and at one-third
// saturation; 250..255 greys.
struct AciTable
{
  OdUInt8 rgb[256][3];

  AciTable()
  {
    static const OdUInt8 fixed[10][3] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                         {0, 255, 255},   {0, 0, 255},   {255, 0, 255}, {255, 255, 255},
                                         {65, 65, 65},    {128, 128, 128}};
    for (int i = 0; i < 10; ++i)
      set(i, fixed[i][0], fixed[i][1], fixed[i][2]);

    static const int levels[5] = {255, 189, 129, 104, 79};
    for (int index = 10; index < 250; ++index)
    {
      const int hueStep = (index - 10) / 10;  // 0..23, 15 degrees each
      const int shade = index % 10;            // even: full saturation, odd: pale
      const int maxV = levels[shade / 2];
      const int minV = (shade % 2) ? static_cast<int>(std::lround(maxV * 2.0 / 3.0)) : 0;
      const int sextant = hueStep / 4;         // 60 degrees each
      const double f = (hueStep % 4) / 4.0;
      const int rising = minV + static_cast<int>((maxV - minV) * f);
      const int falling = minV + static_cast<int>((maxV - minV) * (1.0 - f));
      int r = 0, g = 0, b = 0;
      switch (sextant)
      {
      case 0: r = maxV; g = rising; b = minV; break;
      case 1: r = falling; g = maxV; b = minV; break;
      case 2: r = minV; g = maxV; b = rising; break;
      case 3: r = minV; g = falling; b = maxV; break;
      case 4: r = rising; g = minV; b = maxV; break;
      default: r = maxV; g = minV; b = falling; break;
      }
      set(index, r, g, b);
    }
    static const OdUInt8 greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i)
      set(250 + i, greys[i], greys[i], greys[i]);
  }

  void set(int index, int r, int g, int b)
  {
    rgb[index][0] = static_cast<OdUInt8>(r);
    rgb[index][1] = static_cast<OdUInt8>(g);
    rgb[index][2] = static_cast<OdUInt8>(b);
  }
};

const AciTable& aciTable()
{
  static const AciTable table;
  return table;
}

struct Palettes
{
  ODCOLORREF dark[256];
  ODCOLORREF light[256];

  Palettes()
  {
    const AciTable& t = aciTable();
    for (int i = 0; i < 256; ++i)
      dark[i] = light[i] = ODRGB(t.rgb[i][0], t.rgb[i][1], t.rgb[i][2]);
    dark[7] = ODRGB(255, 255, 255);
    light[7] = ODRGB(0, 0, 0);
  }
};

const Palettes& palettes()
{
  static const Palettes p;
  return p;
}

bool isColorMethod(OdUInt32 method)
{
  return method >= OdCmEntityColor::kByLayer && method <= OdCmEntityColor::kByDgnIndex;
}

} // namespace

// OdCmEntityColor --------------------------------------------------------------

void OdCmEntityColor::setColorMethod(ColorMethod method)
{
  switch (method)
  {
  case kByLayer: m_RGBM = makeIndexed(kByLayer, kACIbyLayer); break;
  case kByBlock: m_RGBM = makeIndexed(kByBlock, kACIbyBlock); break;
  case kForeground: m_RGBM = makeIndexed(kForeground, kACIforeground); break;
  case kNone: m_RGBM = makeIndexed(kNone, kACInone); break;
  case kByACI: m_RGBM = makeIndexed(kByACI, kACIforeground); break;
  case kByColor: m_RGBM = static_cast<OdUInt32>(kByColor) << 24; break;
  default:
    if (!isColorMethod(method))
      throw OdError(eInvalidInput);
    m_RGBM = static_cast<OdUInt32>(method) << 24;
    break;
  }
}

bool OdCmEntityColor::isByLayer() const
{
  return colorMethod() == kByLayer || (colorMethod() == kByACI && (m_RGBM & 0xFFFF) == kACIbyLayer);
}

bool OdCmEntityColor::isByBlock() const
{
  return colorMethod() == kByBlock || (colorMethod() == kByACI && (m_RGBM & 0xFFFF) == kACIbyBlock);
}

bool OdCmEntityColor::isForeground() const
{
  return colorMethod() == kForeground;
}

void OdCmEntityColor::setColor(OdUInt32 color)
{
  if (!isColorMethod(color >> 24))
    throw OdError(eInvalidInput, OdString().format(OD_T("Not a colour value: 0x%08X"), color));
  m_RGBM = color;
}

OdInt16 OdCmEntityColor::colorIndex() const
{
  switch (colorMethod())
  {
  case kByLayer: return kACIbyLayer;
  case kByBlock: return kACIbyBlock;
  case kForeground: return kACIforeground;
  case kNone: return kACInone;
  case kByACI:
  case kLayerOff: return static_cast<OdInt16>(m_RGBM & 0xFFFF);
  case kByColor: return lookUpACI(red(), green(), blue());
  default: return kACInone;
  }
}

void OdCmEntityColor::setColorIndex(OdInt16 colorIndex)
{
  if (colorIndex < kACIminimum || colorIndex > kACInone)
    throw OdError(eInvalidInput, OdString().format(OD_T("Invalid color index %d"), int(colorIndex)));
  if (colorIndex == kACIbyLayer)
    m_RGBM = makeIndexed(kByLayer, kACIbyLayer);
  else if (colorIndex == kACIbyBlock)
    m_RGBM = makeIndexed(kByBlock, kACIbyBlock);
  else if (colorIndex == kACInone)
    m_RGBM = makeIndexed(kNone, kACInone);
  else
    m_RGBM = makeIndexed(kByACI, colorIndex);
}

static int paletteIndexOf(const OdCmEntityColor& c)
{
  int index = c.colorIndex();
  if (index < 0)
    index = -index;
  return (index >= 0 && index <= 255) ? index : 7;
}

OdUInt8 OdCmEntityColor::red() const
{
  if (colorMethod() == kByColor)
    return static_cast<OdUInt8>(m_RGBM >> 16);
  return aciTable().rgb[paletteIndexOf(*this)][0];
}

OdUInt8 OdCmEntityColor::green() const
{
  if (colorMethod() == kByColor)
    return static_cast<OdUInt8>(m_RGBM >> 8);
  return aciTable().rgb[paletteIndexOf(*this)][1];
}

OdUInt8 OdCmEntityColor::blue() const
{
  if (colorMethod() == kByColor)
    return static_cast<OdUInt8>(m_RGBM);
  return aciTable().rgb[paletteIndexOf(*this)][2];
}

OdUInt32 OdCmEntityColor::lookUpRGB(OdUInt8 colorIndex)
{
  const OdUInt8* c = aciTable().rgb[colorIndex];
  return (static_cast<OdUInt32>(c[0]) << 16) | (static_cast<OdUInt32>(c[1]) << 8) | c[2];
}

OdUInt8 OdCmEntityColor::lookUpACI(OdUInt8 r, OdUInt8 g, OdUInt8 b)
{
  const AciTable& t = aciTable();
  int best = 1;
  long bestDist = -1;
  for (int i = 1; i < 256; ++i)
  {
    const long dr = long(t.rgb[i][0]) - r, dg = long(t.rgb[i][1]) - g, db = long(t.rgb[i][2]) - b;
    const long dist = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || dist < bestDist)
    {
      bestDist = dist;
      best = i;
      if (dist == 0)
        break;
    }
  }
  return static_cast<OdUInt8>(best);
}

// Palettes ------------------------------------------------------------------------

bool odcmIsLightBackground(ODCOLORREF bg)
{
  // Perceived brightness of the background (0..255).
  const double y = 0.299 * ODGETRED(bg) + 0.587 * ODGETGREEN(bg) + 0.114 * ODGETBLUE(bg);
  return y >= 128.0;
}

const ODCOLORREF* odcmAcadDarkPalette() { return palettes().dark; }
const ODCOLORREF* odcmAcadLightPalette() { return palettes().light; }

const ODCOLORREF* odcmAcadPalette(ODCOLORREF backgroundColor)
{
  return odcmIsLightBackground(backgroundColor) ? odcmAcadLightPalette() : odcmAcadDarkPalette();
}

// OdCmColor -------------------------------------------------------------------

// OdCmTransparency ------------------------------------------------------------

void OdCmTransparency::setMethod(transparencyMethod method)
{
  if (method == kByAlpha)
    m_AM = (static_cast<OdUInt32>(kByAlpha) << 24) | 255;
  else
    m_AM = static_cast<OdUInt32>(method) << 24;
}

void OdCmTransparency::setAlphaPercent(double alphaPercent)
{
  if (!(alphaPercent >= 0.0))  // NaN too
    alphaPercent = 0.0;
  if (alphaPercent > 1.0)
    alphaPercent = 1.0;
  setAlpha(static_cast<OdUInt8>(std::lround(alphaPercent * 255.0)));
}

void OdCmTransparency::serializeIn(OdUInt32 value)
{
  const OdUInt32 method = value >> 24;
  if (method == kByLayer || method == kByBlock)
    m_AM = method << 24;
  else if (method == kByAlpha)
    m_AM = value & 0xFF0000FF;
  else
    m_AM = static_cast<OdUInt32>(kErrorValue) << 24;
}

OdString OdCmTransparency::getDescription() const
{
  if (isByLayer())
    return OD_T("ByLayer");
  if (isByBlock())
    return OD_T("ByBlock");
  if (!isByAlpha())
    return OD_T("Error");
  OdString s;
  s.format(OD_T("%d"), int(std::lround((1.0 - alpha() / 255.0) * 100.0)));
  return s;
}
