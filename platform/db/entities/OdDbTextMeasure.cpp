// Text widths measured with the TrueType font of a text style: the font
// file is found by the drawing's host services, read with FreeType, and
// its advances (with kerning) are scaled so that the capital height is the
// text height, as the text outlines are drawn.
#include "OdDbText.h"

#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbTextStyleTable.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <QFileInfo>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
// The width of one character in text heights when no font can be measured: 10 characters at height
// 2.5 and width factor 1 are taken as 15 units wide.
const double kCharWidthEstimate = 0.6;

// One font file, opened once; advances in font units.
class MeasuredFont
{
public:
  // A file that cannot be opened leaves m_face null, so usable() is false and FontCache stores a
  // null entry instead.
  MeasuredFont(FT_Library library, const std::string& path)
  {
    if (FT_New_Face(library, path.c_str(), 0, &m_face) != 0)
    {
      m_face = nullptr;
      return;
    }
    // Without scaling, metrics come in font units, and the top of a flat-topped H above the
    // baseline is the capital height. The OS/2 table is asked only when the font gives no such H;
    // its sCapHeight field exists from table version 2 on.
    if (FT_Load_Char(m_face, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 && m_face->glyph->metrics.horiBearingY > 0)
      m_cap = double(m_face->glyph->metrics.horiBearingY);
    else if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2)))
      m_cap = os2->version >= 2 && os2->sCapHeight > 0 ? double(os2->sCapHeight) : 0.0;
    // The last resort takes 0.7 of the em, so 2048 units give 1433.6. An em of zero leaves m_cap
    // at zero and the font unusable, which keeps width() from dividing by zero.
    if (!(m_cap > 0.0))
      m_cap = 0.7 * double(m_face->units_per_EM);
  }
  ~MeasuredFont()
  {
    if (m_face)
      FT_Done_Face(m_face);
  }
  MeasuredFont(const MeasuredFont&) = delete;
  MeasuredFont& operator=(const MeasuredFont&) = delete;

  bool usable() const { return m_face && m_cap > 0.0; }

  // The width of the text in capital heights.
  double width(const OdString& text)
  {
    // With a capital height of 1400, advances of 1000 and 1100 and a kerning of -100 give 2000 /
    // 1400, about 1.43 capital heights.
    double units = 0.0;
    FT_UInt previous = 0;
    const bool kerning = FT_HAS_KERNING(m_face);
    for (int i = 0; i < text.getLength(); ++i)
    {
      const FT_ULong code = FT_ULong(text[i]);
      const FT_UInt glyph = FT_Get_Char_Index(m_face, code);
      auto it = m_advances.find(glyph);
      if (it == m_advances.end())
      {
        double advance = 0.0;
        // A glyph that fails to load counts as zero wide, and that zero is stored too, so the load
        // is not tried again.
        if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
          advance = double(m_face->glyph->advance.x);
        it = m_advances.emplace(glyph, advance).first;
      }
      units += it->second;
      // Glyph 0 stands for a character the font lacks: its advance counts, but it takes no part in
      // kerning. The same test skips the first character, which has no predecessor.
      if (kerning && previous != 0 && glyph != 0)
      {
        FT_Vector delta;
        if (FT_Get_Kerning(m_face, previous, glyph, FT_KERNING_UNSCALED, &delta) == 0)
          units += double(delta.x);
      }
      previous = glyph;
    }
    return units / m_cap;
  }

private:
  FT_Face m_face = nullptr;
  double m_cap = 0.0;
  std::unordered_map<FT_UInt, double> m_advances;
};

class FontCache
{
public:
  ~FontCache()
  {
    // The faces must go before the library, because FT_Done_FreeType also destroys its remaining
    // faces and ~MeasuredFont would then release them a second time.
    m_fonts.clear();
    if (m_library)
      FT_Done_FreeType(m_library);
  }
  // The font of a resolved path; null when it cannot be read.
  MeasuredFont* font(const std::string& path)
  {
    // A null entry is a hit as well, so a file that could not be read is not opened again.
    auto it = m_fonts.find(path);
    if (it != m_fonts.end())
      return it->second.get();
    if (!m_library && FT_Init_FreeType(&m_library) != 0)
      m_library = nullptr;
    std::unique_ptr<MeasuredFont> f;
    if (m_library)
    {
      f.reset(new MeasuredFont(m_library, path));
      if (!f->usable())
        f.reset();
    }
    // The map owns the font; the returned pointer outlives a rehash because only the unique_ptr
    // moves.
    return m_fonts.emplace(path, std::move(f)).first->second.get();
  }
  // Font files found before, by what the style names.
  std::map<std::wstring, std::string> paths;
  // Held by odDbTextWidth through lookup and measuring, since width() also changes the advance map
  // and the face's glyph slot.
  std::mutex mutex;

private:
  FT_Library m_library = nullptr;
  std::unordered_map<std::string, std::unique_ptr<MeasuredFont>> m_fonts;
};

FontCache& cache()
{
  static FontCache c;
  return c;
}

// A TrueType style: a font file that is no shape file, or a typeface.
bool isTrueTypeStyle(const OdDbTextStyleTableRecord* style, const OdString& typeface)
{
  // Shape files are ruled out first, because a typeface name alone would otherwise make the style
  // TrueType.
  if (style->isShapeFile())
    return false;
  const QString file = style->fileName().toQString();
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == QLatin1String("shx"))
    return false;
  return !typeface.isEmpty() || suffix == QLatin1String("ttf") || suffix == QLatin1String("ttc") ||
         suffix == QLatin1String("otf");
}
} // namespace

double odDbTextWidth(const OdDbDatabase* pDb, const OdDbObjectId& textStyle, const OdString& text, double height,
                     double widthFactor)
{
  // Computed first because it is the answer whenever the style, the host services or the font file
  // fail.
  const double estimate = text.getLength() * height * widthFactor * kCharWidthEstimate;
  if (text.isEmpty() || !textStyle.isValid())
    return estimate;
  if (!pDb)
    pDb = textStyle.database();
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::cast(textStyle.openObject().get());
  if (style.isNull() || !pDb || !pDb->appServices())
    return estimate;
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  style->font(typeface, bold, italic, charset, pitch);
  if (!isTrueTypeStyle(style.get(), typeface))
    return estimate;
  // Bold and italic are part of the key because they can lead to different files: a bold italic
  // style ends in "|bi", an italic one in "|i".
  const std::wstring key = std::wstring(style->fileName().c_str()) + L"|" + typeface.c_str() + (bold ? L"|b" : L"|") +
                           (italic ? L"i" : L"");
  FontCache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto found = c.paths.find(key);
  if (found == c.paths.end())
  {
    OdTtfDescriptor descriptor(typeface, bold, italic, charset, pitch);
    descriptor.setFileName(style->fileName());
    OdString path;
    if (!pDb->appServices()->ttfFileNameByDescriptor(descriptor, path))
      path.empty();
    // A failed search is stored as an empty path, so the host services are not asked again for
    // this key.
    found = c.paths.emplace(key, path.isEmpty() ? std::string() : path.toQString().toLocal8Bit().toStdString()).first;
  }
  if (found->second.empty())
    return estimate;
  MeasuredFont* font = c.font(found->second);
  if (!font)
    return estimate;
  return font->width(text) * height * widthFactor;
}
