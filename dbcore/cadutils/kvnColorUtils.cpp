/*
 * Reads colour tables from XML into a palette that maps an index to a packed colour, finds the
 * closest index for a colour, and describes an entity's colour as text. A table is parsed into a
 * palette of its own and merged at the end, so one with an XML error adds nothing to the caller's.
 * The search measures distance only to entries whose channels have the same order of size as the
 * wanted colour. It can keep its answers in a cache, which holds for one palette only.
 */
#include "kvnColorUtils.h"

#include "kvnXmlLimits.h"

#include "OdCmColor.h"
#include "OdDbEntity.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtDebug>

#include <cmath>

namespace kvn {
namespace utils {
namespace color {

namespace {

const char kTablesFolder[] = ":/resources/ColorTables/";

int cmp(unsigned x, unsigned y) { return x == y ? 0 : (x < y ? 1 : 2); }

// The colour (200, 100, 50) gives 10 * 2 + 2 = 22, and (10, 10, 30) gives 0 + 1 = 1. Red and blue
// are not compared directly, so (200, 50, 100) and (100, 50, 200) share class 21.
int orderClass(unsigned r, unsigned g, unsigned b) { return 10 * cmp(r, g) + cmp(g, b); }

// One entry: the fields in any order, other children ignored.
bool readEntry(QXmlStreamReader& xml, int& number, unsigned long& rgb)
{
  bool hasNumber = false;
  unsigned channel[3] = {0, 0, 0};
  while (xml.readNextStartElement())
  {
    const QStringRef name = xml.name();
    int field = -1;
    if (name == QLatin1String("ColorNumber"))
      field = 3;
    else if (name == QLatin1String("Red"))
      field = 0;
    else if (name == QLatin1String("Green"))
      field = 1;
    else if (name == QLatin1String("Blue"))
      field = 2;
    if (field < 0)
    {
      xml.skipCurrentElement();
      continue;
    }
    const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    bool ok = false;
    const long long value = text.toLongLong(&ok, 10);
    // A colour number outside 0 to 255 voids the entry, while a channel is cut to its low byte,
    // 300 becoming 44, and an unreadable channel counts as 0.
    if (field == 3)
    {
      hasNumber = ok && value >= 0 && value <= 255;
      number = hasNumber ? int(value) : -1;
    }
    else
      channel[field] = ok ? unsigned(value & 0xFF) : 0u;
  }
  // Red lies in the low byte: 255, 128, 0 gives 0x0080FF. getColorIndex unpacks in the same order.
  rgb = channel[0] | (channel[1] << 8) | (channel[2] << 16);
  return hasNumber;
}

} // namespace

OdString getColorIndicesXmlDarkFile() { return OdString(kTablesFolder) + OD_T("DARK_COLORINDEX.XML"); }

OdString getColorIndicesXmlLightFile() { return OdString(kTablesFolder) + OD_T("LIGHT_COLORINDEX.XML"); }

OdString getColorIndicesXmlWhiteFile() { return getColorIndicesXmlLightFile(); }

bool getColorsFromData(const QByteArray& data, Palette& palette, const QString& name)
{
  if (data.size() > kKvnXmlMaxBytes)
    return false;
  QXmlStreamReader xml(data);
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("ColorTable"))
    return false;
  Palette read;
  int skipped = 0;
  while (xml.readNextStartElement())
  {
    int number = -1;
    unsigned long rgb = 0;
    if (readEntry(xml, number, rgb))
      read[static_cast<unsigned char>(number)] = rgb;
    else
      ++skipped;
  }
  // The loop above stops at the end of the root element, so the rest is read to catch errors that
  // come after it.
  while (!xml.atEnd() && !xml.hasError())
    xml.readNext();
  if (xml.hasError())
    return false;
  if (skipped)
    qWarning().noquote() << QStringLiteral("Colour table %1: %2 entries without a colour number from 0 to 255 skipped")
                                .arg(name)
                                .arg(skipped);
  // Numbers in the table replace those in the palette; numbers it lacks keep their old colour.
  for (const auto& entry : read)
    palette[entry.first] = entry.second;
  return true;
}

bool getColors(const OdString& path, Palette& palette)
{
  const QString file = path.toQString();
  QFile f(file);
  if (!QFileInfo(file).isFile() || QFileInfo(file).size() > kKvnXmlMaxBytes || !f.open(QIODevice::ReadOnly))
    return false;
  return getColorsFromData(f.readAll(), palette, file);
}

bool setPalette(const OdString& path, Palette& palette, ColorCache* pCache)
{
  // Both are emptied before reading, since cached answers belong to the old palette. If reading
  // fails, the palette stays empty.
  palette.clear();
  if (pCache)
    pCache->clear();
  return getColors(path, palette);
}

unsigned char getColorIndex(unsigned long rgb, Palette& palette, ColorCache* pCache)
{
  // A cached answer is returned without a look at the palette, so a caller that changes the
  // palette must clear the cache too.
  if (pCache)
  {
    const auto it = pCache->find(rgb);
    if (it != pCache->end())
      return it->second;
  }
  const unsigned r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  const int cls = orderClass(r, g, b);
  unsigned char best = 1;
  // Two colours are at most about 442 apart (255 times the root of 3), so the first entry of the
  // same class always beats 999. If there is none, the answer stays 1.
  double bestDistance = 999.0;
  // Only the entries that exist, by number; 0 comes last, as the number after 255.
  auto consider = [&](unsigned char key, unsigned long value) {
    if (value == rgb)
    {
      best = key;
      return true;
    }
    const unsigned r2 = value & 0xFF, g2 = (value >> 8) & 0xFF, b2 = (value >> 16) & 0xFF;
    if (orderClass(r2, g2, b2) != cls)
      return false;
    const double dr = double(r) - r2, dg = double(g) - g2, db = double(b) - b2;
    const double distance = std::sqrt(dg * dg + dr * dr + db * db);
    // Strictly smaller, so of two entries equally far away the one considered first wins.
    if (distance < bestDistance)
    {
      best = key;
      bestDistance = distance;
    }
    return bestDistance == 0.0;
  };
  bool done = false;
  for (auto it = palette.upper_bound(0); it != palette.end() && !done; ++it)
    done = consider(it->first, it->second);
  const auto zero = palette.find(0);
  if (!done && zero != palette.end())
    consider(0, zero->second);
  if (pCache)
    (*pCache)[rgb] = best;
  return best;
}

ColorInfo getColorInfo(const OdDbEntity* pEntity)
{
  const OdCmColor c = pEntity->color();
  const bool byLayer = c.isByLayer(), byBlock = c.isByBlock();
  // These two take their colour from elsewhere, so white is reported in its place.
  const unsigned char r = (byLayer || byBlock) ? 255 : c.red();
  const unsigned char g = (byLayer || byBlock) ? 255 : c.green();
  const unsigned char b = (byLayer || byBlock) ? 255 : c.blue();
  QString text;
  // The first match wins, so a colour with a book name shows that name and not its rgb values.
  if (byLayer)
    text = QStringLiteral("ByLayer");
  else if (byBlock)
    text = QStringLiteral("ByBlock");
  else if (c.isByACI())
    text = QStringLiteral("id: %1").arg(int(c.colorIndex()));
  else if (c.hasBookName())
    text = c.colorName().toQString();
  else if (c.isByColor())
    text = QStringLiteral("rgb: (%1, %2, %3)").arg(int(r)).arg(int(g)).arg(int(b));
  else
    text = c.colorName().toQString();
  return ColorInfo(r, g, b, text.toStdWString());
}

} // namespace color
} // namespace utils
} // namespace kvn
