#include "kvnPdfConstants.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(PaperFormats, HoldEightyRowsUnderKeysTwoToEightyOne)
{
  ASSERT_EQ(paperFormats.size(), 80u);
  EXPECT_EQ(paperFormats.begin()->first, 2);
  EXPECT_EQ(paperFormats.rbegin()->first, 81);

  const PaperFormat& first = paperFormats.at(2);
  EXPECT_EQ(first.group, QStringLiteral("ISO"));
  EXPECT_EQ(first.name, QStringLiteral("A0"));
  EXPECT_EQ(first.widthMm, 841);
  EXPECT_EQ(first.heightMm, 1189);
  EXPECT_DOUBLE_EQ(first.widthInch, 33.1);
  EXPECT_DOUBLE_EQ(first.heightInch, 46.8);

  const PaperFormat& last = paperFormats.at(81);
  EXPECT_EQ(last.group, QStringLiteral("US"));
  EXPECT_EQ(last.name, QStringLiteral("Arch E (6)"));
  EXPECT_EQ(last.widthMm, 1220);
  EXPECT_EQ(last.heightMm, 914);
  EXPECT_DOUBLE_EQ(last.widthInch, 48);
  EXPECT_DOUBLE_EQ(last.heightInch, 36);

  EXPECT_DOUBLE_EQ(paperFormats.at(54).heightInch, 33.86) << "CAN P1";
}

TEST(PaperFormats, EachLandscapeRowSwapsItsPortraitRowInBothUnits)
{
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
  for (int key : {-1, 0, 1, 82})
    EXPECT_THROW(paperFormats.at(key), std::out_of_range) << key;
}

TEST(PdfConstants, KeyPrefixAndProducer)
{
  EXPECT_EQ(kPdfSettingsKeyPrefix, QStringLiteral("kvnExportLayoutsToPdf_20230705"));
  EXPECT_EQ(kPdfProducerText, QStringLiteral("KVN PDF Producer"));
}
