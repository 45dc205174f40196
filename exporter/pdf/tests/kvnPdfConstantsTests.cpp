/*
 * Pins down the table of paper sizes and the two fixed texts of the PDF export. Keys run from 2 to
 * 81: an even key holds a portrait sheet and the odd key after it the same sheet in landscape. A
 * settings index is one less than its key, so it has to go through paperFormatKeyOfIndex before it
 * reaches the table.
 */
#include "kvnPdfConstants.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(PaperFormats, HoldEightyRowsUnderKeysTwoToEightyOne)
{
  ASSERT_EQ(paperFormats.size(), 80u);
  EXPECT_EQ(paperFormats.begin()->first, 2);
  EXPECT_EQ(paperFormats.rbegin()->first, 81);

  // The first and the last format, whole.
  const struct
  {
    int key;
    const char* group;
    const char* name;
    int widthMm, heightMm;
    double widthInch, heightInch;
  } rows[] = {
    { 2, "ISO", "A0", 841, 1189, 33.1, 46.8 },
    { 81, "US", "Arch E (6)", 1220, 914, 48, 36 },
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const PaperFormat& format = paperFormats.at(row.key);
    EXPECT_EQ(format.group, QString::fromLatin1(row.group));
    EXPECT_EQ(format.name, QString::fromLatin1(row.name));
    EXPECT_EQ(format.widthMm, row.widthMm);
    EXPECT_EQ(format.heightMm, row.heightMm);
    EXPECT_DOUBLE_EQ(format.widthInch, row.widthInch);
    EXPECT_DOUBLE_EQ(format.heightInch, row.heightInch);
  }

  EXPECT_DOUBLE_EQ(paperFormats.at(54).heightInch, 33.86) << "CAN P1";
}

TEST(PaperFormats, EachLandscapeRowSwapsItsPortraitRowInBothUnits)
{
  // Forty pairs: key 2 is compared with 3, and at the end key 80 with 81.
  for (int key = 2; key <= 80; key += 2)
  {
    SCOPED_TRACE(key);
    const PaperFormat& portrait = paperFormats.at(key);
    const PaperFormat& landscape = paperFormats.at(key + 1);
    EXPECT_LT(portrait.widthMm, portrait.heightMm);
    EXPECT_EQ(landscape.group, portrait.group);
    EXPECT_EQ(landscape.name, portrait.name);
    EXPECT_EQ(landscape.widthMm, portrait.heightMm);
    EXPECT_EQ(landscape.heightMm, portrait.widthMm);
    EXPECT_EQ(landscape.widthInch, portrait.heightInch);
    EXPECT_EQ(landscape.heightInch, portrait.widthInch);
  }
}

TEST(PaperFormats, SettingsIndexSelectsTheKeyAfterIt)
{
  EXPECT_EQ(paperFormatKeyOfIndex(1), 2);
  EXPECT_EQ(paperFormats.at(paperFormatKeyOfIndex(1)).name, QStringLiteral("A0"));
  EXPECT_EQ(paperFormats.at(paperFormatKeyOfIndex(1)).widthMm, 841);
  EXPECT_EQ(paperFormatKeyOfIndex(80), 81);
  EXPECT_EQ(paperFormats.at(paperFormatKeyOfIndex(9)).name, QStringLiteral("A4")) << "A4 portrait";
  EXPECT_EQ(paperFormats.at(paperFormatKeyOfIndex(9)).widthMm, 210);
  // Keys 1 and 82 lie just outside the table, and at() throws for them. Index 1 used directly as a
  // key would fail here, but index 9 would quietly give the landscape sheet of key 8 instead of A4
  // at key 10.
  for (int key : {-1, 0, 1, 82})
    EXPECT_THROW(paperFormats.at(key), std::out_of_range) << key;
}

TEST(PdfConstants, KeyPrefixAndProducer)
{
  EXPECT_EQ(kPdfSettingsKeyPrefix, QStringLiteral("kvnExportLayoutsToPdf_20230705"));
  EXPECT_EQ(kPdfProducerText, QStringLiteral("KVN PDF Producer"));
}
