/*
 * Wraps an entity colour with the extras it can carry, a kept index and two names, and files the
 * whole in DWG and DXF form. The extras describe one particular true colour, so the setters here
 * drop them when that colour changes. Both readers therefore set the colour first and the extras
 * after it. Text for display is derived from the same fields on each call.
 */
#include "OdCmColor.h"

#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdError.h"

#include <cmath>

namespace
{
// Checks the top byte of a raw value, both ends of the range included. The marker byte of
// kKeptIndexWord has to stay outside this range, or dwgIn could not tell it from a colour.
bool isColorMethod(OdUInt32 method)
{
  return method >= OdCmEntityColor::kByLayer && method <= OdCmEntityColor::kByDgnIndex;
}

// Slot 0 is a filler so that the colour index addresses the table directly; callers check for 1 to
// 7 first.
const OdChar* const kIndexNames[8] = {OD_T(""),     OD_T("red"),  OD_T("yellow"),  OD_T("green"),
                                      OD_T("cyan"), OD_T("blue"), OD_T("magenta"), OD_T("white")};
} // namespace

const OdUInt16 OdCmColor::MaxColorIndex = 256;

bool OdCmColor::operator==(const OdCmColor& other) const
{
  // Two colours with the same RGB still differ if the kept index or a name differs.
  return m_color == other.m_color && m_keptIndex == other.m_keptIndex && m_colorName == other.m_colorName &&
         m_bookName == other.m_bookName;
}

void OdCmColor::setColorMethod(OdCmEntityColor::ColorMethod method)
{
  m_color.setColorMethod(method);
  m_keptIndex = 0;
  // On this string class empty() clears the text; isEmpty() is the test.
  m_colorName.empty();
  m_bookName.empty();
}

void OdCmColor::setColor(OdUInt32 color)
{
  const OdUInt32 old = m_color.color();
  m_color.setColor(color);
  if (old != color)
  {
    m_keptIndex = 0;
    m_colorName.empty();
    m_bookName.empty();
  }
}

void OdCmColor::setRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b)
{
  const OdUInt32 old = m_color.color();
  m_color.setRGB(r, g, b);
  // The whole raw value is compared, method included, so setting the same true colour again keeps
  // its names and index.
  if (old != m_color.color())
  {
    m_keptIndex = 0;
    m_colorName.empty();
    m_bookName.empty();
  }
}

void OdCmColor::setColorIndex(OdInt16 colorIndex)
{
  m_color.setColorIndex(colorIndex);
  m_keptIndex = 0;
  m_colorName.empty();
  m_bookName.empty();
}

void OdCmColor::setKeptIndex(OdInt16 index)
{
  // Asks m_color for the nearest index, not this class's colorIndex(), which would return an index
  // already kept and make a second call with it erase it. The colour must be set before this call.
  // An index outside 1 to 255 clears the field, so the cast below loses nothing.
  const bool kept = m_color.isByColor() && index >= 1 && index <= 255 && index != m_color.colorIndex();
  m_keptIndex = kept ? static_cast<OdUInt8>(index) : 0;
}

bool OdCmColor::setNames(const OdString& colorName, const OdString& bookName)
{
  if (!m_color.isByColor())
    return false;
  m_colorName = colorName;
  // A book name without a colour name is dropped.
  m_bookName = colorName.isEmpty() ? OdString() : bookName;
  return true;
}

OdString OdCmColor::colorNameForDisplay() const
{
  if (m_bookName.isEmpty())
    return m_colorName;
  return m_bookName + OD_T("$") + m_colorName;
}

static OdString rgbText(const OdCmEntityColor& c)
{
  OdString s;
  s.format(OD_T("%d,%d,%d"), int(c.red()), int(c.green()), int(c.blue()));
  return s;
}

OdString OdCmColor::getDescription() const
{
  OdString s;
  if (m_color.isByLayer())
    return OD_T("ByLayer");
  if (m_color.isByBlock())
    return OD_T("ByBlock");
  switch (m_color.colorMethod())
  {
  case OdCmEntityColor::kByACI:
  {
    const int index = m_color.colorIndex();
    if (index >= 1 && index <= 7)
      return kIndexNames[index];
    return s.format(OD_T("Color %d"), index);
  }
  case OdCmEntityColor::kByColor:
    if (!m_colorName.isEmpty())
      return colorNameForDisplay();
    return rgbText(m_color);
  case OdCmEntityColor::kForeground:
    return OD_T("Foreground");
  case OdCmEntityColor::kNone:
    return OD_T("None");
  case OdCmEntityColor::kByPen:
    return s.format(OD_T("Pen %d"), int(m_color.penIndex()));
  default:
    return s.format(OD_T("0x%08X"), m_color.color());
  }
}

OdString OdCmColor::getExplanation() const
{
  if (m_color.isByLayer() || m_color.isByBlock())
    return getDescription();
  OdString s;
  switch (m_color.colorMethod())
  {
  case OdCmEntityColor::kByACI:
  {
    const int index = m_color.colorIndex();
    if (index >= 1 && index <= 7)
      return s.format(OD_T("Index color %d (%ls)"), index, kIndexNames[index]);
    return s.format(OD_T("Index color %d"), index);
  }
  case OdCmEntityColor::kByColor:
    if (!m_bookName.isEmpty())
      return OdString(OD_T("Color book ")) + m_bookName + OD_T(", color ") + m_colorName;
    if (!m_colorName.isEmpty())
      return OdString(OD_T("True color ")) + m_colorName + OD_T(" (") + rgbText(m_color) + OD_T(")");
    return OdString(OD_T("True color ")) + rgbText(m_color);
  default:
    return getDescription();
  }
}

void OdCmColor::dwgOut(OdDbDwgFiler* pFiler) const
{
  // The extra word appears only when there is an index to keep: index 30 is filed as 0xCA00001E.
  if (m_keptIndex)
    pFiler->wrInt32(static_cast<OdInt32>(kKeptIndexWord | m_keptIndex));
  pFiler->wrInt32(static_cast<OdInt32>(m_color.color()));
  pFiler->wrString(m_colorName);
  pFiler->wrString(m_bookName);
}

void OdCmColor::dwgIn(OdDbDwgFiler* pFiler)
{
  OdUInt32 raw = static_cast<OdUInt32>(pFiler->rdInt32());
  OdUInt8 kept = 0;
  if ((raw & 0xFF000000) == kKeptIndexWord)
  {
    kept = static_cast<OdUInt8>(raw);
    raw = static_cast<OdUInt32>(pFiler->rdInt32());
  }
  // Both names are read before the value is checked, so the filer stands behind the whole colour
  // even when the value is refused.
  OdString colorName = pFiler->rdString();
  OdString bookName = pFiler->rdString();
  if (!isColorMethod(raw >> 24))
  {
    pFiler->setError(eInvalidInput, OdString().format(OD_T("Not a colour value: 0x%08X"), raw));
    m_color = OdCmEntityColor();
    m_keptIndex = 0;
    m_colorName.empty();
    m_bookName.empty();
    return;
  }
  m_color.setColor(raw);
  // Comes after setColor because it needs the new colour; a kept value of 0 clears an index left
  // from before.
  setKeptIndex(kept);
  m_colorName = colorName;
  m_bookName = bookName;
}

void OdCmColor::dxfOut(OdDbDxfFiler* pFiler, int offset) const
{
  OdInt16 index = colorIndex();
  if (m_color.colorMethod() == OdCmEntityColor::kForeground)
    index = OdCmEntityColor::kACIforeground;
  // For a true colour this is the kept or nearest index. The items go out as 62, 420, 430, and the
  // name has to follow 420, since dxfIn can attach names only to a true colour.
  pFiler->wrInt16(62 + offset, index);
  if (m_color.isByColor())
  {
    // The mask removes the method byte and leaves plain RGB.
    pFiler->wrInt32(420 + offset, static_cast<OdInt32>(m_color.color() & 0xFFFFFF));
    if (!m_colorName.isEmpty())
      pFiler->wrString(430 + offset, colorNameForDisplay());
  }
}

void OdCmColor::dxfIn(OdDbDxfFiler* pFiler, int offset)
{
  // The current item when it is a colour item, then the colour items after it.
  auto isColorCode = [offset](int code) {
    return code == 62 + offset || code == 420 + offset || code == 430 + offset;
  };
  int code = pFiler->currentItem() ? pFiler->currentGroupCode() : OdDbDxfFiler::kEndOfData;
  if (!isColorCode(code))
    code = pFiler->nextItem();
  // Works on a copy that is assigned at the end; if no colour item is found, the colour stays as
  // it was.
  OdCmColor result(*this);
  bool haveRgb = false;
  OdInt16 fileIndex = 0;
  for (;; code = pFiler->nextItem())
  {
    if (code == 62 + offset)
    {
      // With a true colour (420) the index is the one its writer chose for
      // programs that show indexes only.
      const OdInt16 index = pFiler->rdInt16();
      OdCmColor indexed;
      indexed.setColorIndex(index);  // refuses a bad index
      fileIndex = index;
      // Once a true colour has been read, a later 62 no longer replaces it and only supplies the
      // index.
      if (!haveRgb)
        result = indexed;
    }
    else if (code == 420 + offset)
    {
      haveRgb = true;
      const OdUInt32 rgb = static_cast<OdUInt32>(pFiler->rdInt32());
      result.setRGB(static_cast<OdUInt8>(rgb >> 16), static_cast<OdUInt8>(rgb >> 8), static_cast<OdUInt8>(rgb));
    }
    else if (code == 430 + offset)
    {
      const OdString text = pFiler->rdString();
      const int dollar = text.find(L'$');
      // The first dollar sign separates book from colour, the reverse of colorNameForDisplay().
      if (dollar >= 0)
        result.setNames(text.mid(dollar + 1), text.left(dollar));
      else
        result.setNames(text);
    }
    else
    {
      // The item belongs to the caller, so it is put back; at the end of the data there is none to
      // return.
      if (code != OdDbDxfFiler::kEndOfData)
        pFiler->pushBackItem();
      break;
    }
  }
  // Waits until the loop is over because 62 may come before or after 420, and setRGB drops a kept
  // index when it changes the colour. With 62 = 30 and 420 = 0x0C2238 the result is 12,34,56 with
  // index 30 kept, unless 30 is the nearest index anyway.
  if (haveRgb)
    result.setKeptIndex(fileIndex);
  *this = result;
}
