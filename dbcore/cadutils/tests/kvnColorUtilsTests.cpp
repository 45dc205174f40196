// Colour index tables: the shipped tables, the reader's refusals and skips,
// the nearest number and the entity colour record.
#include "kvnColorUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbServicesTestUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

using namespace kvn::utils::color;

namespace {

// Checks the colour tables from file to lookup: the shipped tables are read and spot-checked,
// hand-made palettes drive the nearest-number search, and XML snippets drive the reader. A palette
// maps a colour number to a colour packed into one integer with red in the low byte, so (255, 255,
// 1) is 255 + 255 * 256 + 1 * 65536. The search may take a cache, which it consults before the
// palette and fills with its answer. The last test leaves the tables and reads the colour record
// of a drawing entity.
unsigned long packed(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

Palette table(const OdString& path)
{
  Palette p;
  // A function that returns a value cannot use a fatal assertion, so after a failed read the
  // caller goes on with whatever the palette holds.
  EXPECT_TRUE(getColors(path, p)) << path.toUtf8();
  return p;
}

QByteArray entry(int number, int r, int g, int b)
{
  // The numbers are written unchecked, so a test can pass 256 or -1 to see the reader skip the
  // entry.
  return QStringLiteral("<Color><ColorNumber>%1</ColorNumber><Red>%2</Red><Green>%3</Green><Blue>%4</Blue></Color>")
      .arg(number)
      .arg(r)
      .arg(g)
      .arg(b)
      .toUtf8();
}

TEST(ColorTables, ShippedTablesHoldTheirKnownEntries)
{
  const Palette dark = table(getColorIndicesXmlDarkFile());
  const Palette light = table(getColorIndicesXmlLightFile());
  ASSERT_EQ(dark.size(), 255u);
  ASSERT_EQ(light.size(), 255u);
  EXPECT_EQ(dark.begin()->first, 1);
  // Some entries are near twins, one step of blue apart: in the dark table 1 is (255, 255, 255)
  // and 255 is (255, 255, 254), while 2 is (255, 255, 1) and 50 is (255, 255, 0). Tidying such
  // values would break the uniqueness check below.
  const struct
  {
    int number;
    unsigned long dark, light;
  } rows[] = {
      {1, packed(255, 255, 255), packed(0, 0, 0)},      {2, packed(255, 255, 1), packed(255, 255, 1)},
      {7, packed(255, 0, 1), packed(255, 0, 1)},        {10, packed(255, 0, 0), packed(255, 0, 0)},
      {11, packed(255, 127, 127), packed(255, 127, 127)}, {12, packed(204, 0, 0), packed(165, 0, 0)},
      {13, packed(204, 102, 102), packed(165, 82, 82)}, {18, packed(76, 0, 0), packed(38, 0, 0)},
      {20, packed(255, 63, 0), packed(255, 63, 0)},     {21, packed(255, 159, 127), packed(255, 159, 127)},
      {50, packed(255, 255, 0), packed(255, 255, 0)},   {250, packed(51, 51, 51), packed(0, 0, 1)},
      {254, packed(214, 214, 214), packed(183, 183, 183)}, {255, packed(255, 255, 254), packed(255, 255, 255)},
  };
  for (const auto& row : rows)
  {
    EXPECT_EQ(dark.at(row.number), row.dark) << row.number;
    EXPECT_EQ(light.at(row.number), row.light) << row.number;
  }
  for (const Palette* p : {&dark, &light})
  {
    std::set<unsigned long> values;
    for (const auto& e : *p)
      values.insert(e.second);
    EXPECT_EQ(values.size(), 255u) << "no two entries share a colour";
  }
  // The getter for the white table answers with the light table's path, so the white resource is
  // opened here by its own path. The two tables differ at 255, (179, 179, 179) against (255, 255,
  // 255), and agree at 254.
  EXPECT_EQ(getColorIndicesXmlWhiteFile(), getColorIndicesXmlLightFile());
  const Palette white = table(OD_T(":/resources/ColorTables/WHITE_COLORINDEX.XML"));
  EXPECT_EQ(white.at(255), packed(179, 179, 179));
  EXPECT_EQ(white.at(254), light.at(254));
}

TEST(ColorTables, NearestNumberKeepsToTheOrderClass)
{
  Palette dark = table(getColorIndicesXmlDarkFile());
  Palette light = table(getColorIndicesXmlLightFile());
  EXPECT_EQ(getColorIndex(packed(255, 255, 255), dark, nullptr), 1);
  // In the light table number 1 is black, and white sits at 255.
  EXPECT_EQ(getColorIndex(packed(255, 255, 255), light, nullptr), 255);
  EXPECT_EQ(getColorIndex(packed(204, 102, 102), dark, nullptr), 13) << "an exact entry";
  // A grey can only meet a grey: (100,100,100) lies between 250 (51) and 251 (91).
  EXPECT_EQ(getColorIndex(packed(100, 100, 100), dark, nullptr), 251);
  // Red over green over blue: 22 (204, 51, 0), not the nearer 12 (204, 0, 0) of another class.
  EXPECT_EQ(getColorIndex(packed(200, 10, 5), dark, nullptr), 22);

  Palette reds = {{1, packed(200, 0, 0)}, {2, packed(0, 0, 200)}};
  // Green over blue over red fits neither entry. The answer is 1 although entry 2 is nearer (50000
  // against 90000 squared), so the fallback is not the nearest of the whole palette.
  EXPECT_EQ(getColorIndex(packed(0, 200, 100), reds, nullptr), 1) << "no entry of its order class";
  EXPECT_EQ(getColorIndex(packed(0, 0, 190), reds, nullptr), 2);
  // Equal distances: the lower number; an exact match wins over a nearer class mate.
  Palette tie = {{4, packed(10, 0, 0)}, {6, packed(30, 0, 0)}, {9, packed(20, 0, 0)}};
  EXPECT_EQ(getColorIndex(packed(20, 0, 0), tie, nullptr), 9);
  // 25 is 5 away from both 6 (30) and 9 (20); 15 in the next check is 5 away from both 4 (10) and
  // 9 (20).
  EXPECT_EQ(getColorIndex(packed(25, 0, 0), tie, nullptr), 6);
  EXPECT_EQ(getColorIndex(packed(15, 0, 0), tie, nullptr), 4);

  Palette empty;
  ColorCache cache;
  EXPECT_EQ(getColorIndex(packed(1, 2, 3), empty, &cache), 1);
  // The fallback answer is cached like a found one.
  EXPECT_EQ(cache.at(packed(1, 2, 3)), 1);
  EXPECT_TRUE(empty.empty()) << "the search adds no entries";
}

TEST(ColorTables, GapsAreNotFilledWithBlack)
{
  // Numbers 1, 2, 5: the search runs over these three, number 5 included.
  Palette gaps = {{1, packed(200, 0, 0)}, {2, packed(0, 200, 0)}, {5, packed(0, 0, 1)}};
  // Counting numbers up to size() would stop at 3 and miss 5.
  EXPECT_EQ(getColorIndex(packed(0, 0, 2), gaps, nullptr), 5);
  EXPECT_EQ(getColorIndex(packed(0, 0, 1), gaps, nullptr), 5);
  EXPECT_EQ(gaps.size(), 3u);
  EXPECT_EQ(gaps.count(3), 0u);
}

TEST(ColorTables, CacheAnswersFirstAndSetPaletteEmptiesIt)
{
  Palette p = {{1, packed(10, 0, 0)}};
  // 77 is not in the palette, so that answer can come only from the cache.
  ColorCache cache = {{packed(10, 0, 0), 77}};
  EXPECT_EQ(getColorIndex(packed(10, 0, 0), p, &cache), 77);
  EXPECT_TRUE(setPalette(getColorIndicesXmlDarkFile(), p, &cache));
  // Cached numbers belong to the palette they were found in, so a new palette has to drop them.
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(p.size(), 255u);
  EXPECT_FALSE(setPalette(OD_T("/no/such/table.xml"), p, &cache));
  // A failed setPalette leaves the palette empty, whereas a failed getColors keeps the entries it
  // was given.
  EXPECT_TRUE(p.empty());
}

TEST(ColorTables, ReaderRefusesAndSkipsAsItSays)
{
  // No input below uses number 9, so its survival shows that a read adds to the palette and does
  // not replace it.
  const Palette before = {{1, packed(1, 2, 3)}, {9, packed(9, 9, 9)}};
  const struct
  {
    const char* name;
    QByteArray xml;
    bool read;
    // The broken case has a complete entry 2 before the break, yet nothing of it may reach the
    // palette. In the last case 300 keeps its low 8 bits, 300 - 256 = 44, and the missing blue
    // counts as 0.
    Palette after;
  } cases[] = {
      {"not XML", "this is no table", false, before},
      {"another root", "<Colors>" + entry(1, 5, 5, 5) + "</Colors>", false, before},
      {"broken after entries", "<ColorTable>" + entry(2, 5, 5, 5) + "<Color>", false, before},
      {"empty table", "<ColorTable/>", true, before},
      {"added, later wins",
       "<ColorTable>" + entry(2, 5, 5, 5) + entry(1, 7, 0, 0) + entry(1, 8, 0, 0) + "</ColorTable>", true,
       Palette{{1, packed(8, 0, 0)}, {2, packed(5, 5, 5)}, {9, packed(9, 9, 9)}}},
      {"other order, extra fields, comments",
       "<ColorTable><!-- c --><X><Blue>3</Blue><Note>n<b/></Note><!-- d --><Red>1</Red><ColorNumber>4</ColorNumber>"
       "<Green>2</Green></X></ColorTable>",
       true, Palette{{1, packed(1, 2, 3)}, {4, packed(1, 2, 3)}, {9, packed(9, 9, 9)}}},
      {"no number, out of range, not a number",
       "<ColorTable><Color><Red>4</Red></Color>" + entry(256, 1, 1, 1) + entry(-1, 1, 1, 1) +
           "<Color><ColorNumber>x</ColorNumber></Color>" + entry(3, 6, 6, 6) + "</ColorTable>",
       true, Palette{{1, packed(1, 2, 3)}, {3, packed(6, 6, 6)}, {9, packed(9, 9, 9)}}},
      {"components cut to 8 bits, malformed as 0",
       "<ColorTable><Color><ColorNumber> 0 </ColorNumber><Red>300</Red><Green>g</Green></Color></ColorTable>", true,
       Palette{{0, packed(44, 0, 0)}, {1, packed(1, 2, 3)}, {9, packed(9, 9, 9)}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Palette p = before;
    EXPECT_EQ(getColorsFromData(c.xml, p), c.read);
    EXPECT_EQ(p, c.after);
  }
}

TEST(ColorTables, FilesFromAPath)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("table.xml");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file starts with a byte order mark and an XML declaration. The "<" is no hex digit, so it
  // ends the \xBF escape.
  f.write("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ColorTable>" + entry(5, 1, 2, 3) + "</ColorTable>");
  // Closing writes out buffered bytes before getColors opens the file by its path.
  f.close();
  Palette p;
  EXPECT_TRUE(getColors(OdString::fromQString(path), p));
  EXPECT_EQ(p, (Palette{{5, packed(1, 2, 3)}}));
  EXPECT_FALSE(getColors(OdString::fromQString(dir.path()), p)) << "a folder";
  EXPECT_FALSE(getColors(OdString::fromQString(dir.filePath("missing.xml")), p));
  EXPECT_EQ(p.size(), 1u);
}

TEST(ColorTables, EntityColourTexts)
{
  // Declared first, so it is destroyed after the database and the line.
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setDatabaseDefaults(pDb);
  OdCmColor c;
  c.setColorMethod(OdCmEntityColor::kByLayer);
  line->setColor(c);
  EXPECT_EQ(getColorInfo(line), ColorInfo(255, 255, 255, L"ByLayer"));
  c.setColorMethod(OdCmEntityColor::kByBlock);
  line->setColor(c);
  EXPECT_EQ(getColorInfo(line), ColorInfo(255, 255, 255, L"ByBlock"));
  c.setColorIndex(3);
  line->setColor(c);
  EXPECT_EQ(std::get<3>(getColorInfo(line)), L"id: 3");
  c.setRGB(10, 20, 30);
  line->setColor(c);
  EXPECT_EQ(getColorInfo(line), ColorInfo(10, 20, 30, L"rgb: (10, 20, 30)"));
  c.setNames(OD_T("Moss"), OD_T("Garden book"));
  line->setColor(c);
  // The colour's name replaces the rgb text while the components stay; the book name does not
  // show.
  EXPECT_EQ(getColorInfo(line), ColorInfo(10, 20, 30, L"Moss"));
}

} // namespace
