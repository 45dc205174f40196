#ifndef KVN_COLOR_UTILS_H
#define KVN_COLOR_UTILS_H

// Colour index tables: a table file read into a palette (colour number to a
// packed colour, red in the low byte, then green, then blue), the number
// nearest to a colour, and an entity's colour as a comparable record.
#include "OdCmColor.h"
#include "OdString.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <tuple>

class OdDbEntity;

namespace kvn {
namespace utils {
namespace color {

using Palette = std::map<unsigned char, unsigned long>;
using ColorCache = std::map<unsigned long, unsigned char>;
// Red, green, blue and the display text, compared in that order.
using ColorInfo = std::tuple<unsigned char, unsigned char, unsigned char, std::wstring>;

OdString getColorIndicesXmlDarkFile();
OdString getColorIndicesXmlLightFile();
// The light table: the importer reads its colours against a light background.
OdString getColorIndicesXmlWhiteFile();

// Adds the entries of the table at path to palette; false, and the palette
// unchanged, when the file is missing or not a colour table. Entries without
// a number, or with one outside 0..255, are skipped with one warning.
bool getColors(const OdString& path, Palette& palette);
// The same from the file's bytes; name is only for the warning.
bool getColorsFromData(const QByteArray& data, Palette& palette, const QString& name = QString());
// Empties palette and cache, then reads the table.
bool setPalette(const OdString& path, Palette& palette, ColorCache* pCache);

// The number of the palette entry nearest to rgb among those that order their
// channels as rgb does (greys only match greys); 1 when none does.
unsigned char getColorIndex(unsigned long rgb, Palette& palette, ColorCache* pCache);

ColorInfo getColorInfo(const OdDbEntity* pEntity);

// The colour given by its index in the colour table.
inline OdCmColor aciColor(OdInt16 index)
{
  OdCmColor color;
  color.setColorMethod(OdCmEntityColor::kByACI);
  color.setColorIndex(index);
  return color;
}

} // namespace color
} // namespace utils
} // namespace kvn

#endif
