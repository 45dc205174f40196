#include "OdDAI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(IfcGuid, BytesAndTextRoundTripWithKnownEnds)
{
  unsigned char zero[16] = {};
  unsigned char ones[16];
  std::fill(ones, ones + 16, 0xFF);
  EXPECT_STREQ(OdDAI::CompressedGUID::fromBytes(zero).c_str(), "0000000000000000000000");
  EXPECT_STREQ(OdDAI::CompressedGUID::fromBytes(ones).c_str(), "3$$$$$$$$$$$$$$$$$$$$$");

  unsigned char bytes[16];
  for (int i = 0; i < 16; ++i)
    bytes[i] = (unsigned char)(i * 37 + 5);
  unsigned char back[16] = {};
  ASSERT_TRUE(OdDAI::CompressedGUID::toBytes(OdDAI::CompressedGUID::fromBytes(bytes), back));
  EXPECT_TRUE(std::equal(bytes, bytes + 16, back));

  for (const char* bad : {"", "000000000000000000000", "00000000000000000000000", "4000000000000000000000",
                          "000000000000000000000-"})
    EXPECT_FALSE(OdDAI::CompressedGUID::toBytes(OdAnsiString(bad), back)) << bad;
}

TEST(IfcGuid, GeneratedIdsAreNewAndWellFormed)
{
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i)
  {
    const OdDAI::CompressedGUID id = OdDAI::CompressedGUID::generate();
    EXPECT_EQ(id.text().getLength(), 22);
    EXPECT_TRUE(id.isValid()) << id.c_str();
    EXPECT_TRUE(seen.insert(id.c_str()).second);
  }
  OdDAI::CompressedGUID assigned;
  EXPECT_TRUE(assigned.isEmpty());
  assigned = OdAnsiString("3$$$$$$$$$$$$$$$$$$$$$", 22);
  EXPECT_TRUE(assigned.isValid());
  EXPECT_STREQ(assigned.c_str(), "3$$$$$$$$$$$$$$$$$$$$$");
}

TEST(IfcText, EncodesAsStepStrings)
{
  struct Case { const wchar_t* text; const char* encoded; };
  const Case cases[] = {
    {L"", ""},
    {L"Garden 1", "Garden 1"},
    {L"Smith's", "Smith''s"},
    {L"a\\b", "a\\\\b"},
    {L"caf\u00e9", "caf\\X2\\00E9\\X0\\"},
    {L"Gr\u00f6\u00dfe", "Gr\\X2\\00F600DF\\X0\\e"},
    {L"line\nnext", "line\\X2\\000A\\X0\\next"},
    {L"\U0001F600", "\\X2\\D83DDE00\\X0\\"},
  };
  for (const Case& c : cases)
  {
    OdAnsiString out;
    EXPECT_TRUE(OdDAI::Utils::encodeText(OdString(c.text), out, 0)) << c.encoded;
    EXPECT_STREQ(out.c_str(), c.encoded);
  }
  OdAnsiString out("left over");
  const wchar_t lone[] = {L'a', wchar_t(0xD800), 0};
  EXPECT_FALSE(OdDAI::Utils::encodeText(OdString(lone), out, 0));
  EXPECT_TRUE(out.isEmpty());
  const wchar_t beyond[] = {wchar_t(0x110000), 0};
  EXPECT_FALSE(OdDAI::Utils::encodeText(OdString(beyond), out, 0));
  EXPECT_FALSE(OdDAI::Utils::encodeText(OdString(L"plain"), out, 1));
}

TEST(IfcSchema, ElementCompositionFollowsTheSchemaOrder)
{
  EXPECT_EQ(OdIfc4x3_rc4::IfcElementCompositionEnum_COMPLEX, 0);
  EXPECT_EQ(OdIfc4x3_rc4::IfcElementCompositionEnum_ELEMENT, 1);
  EXPECT_EQ(OdIfc4x3_rc4::IfcElementCompositionEnum_PARTIAL, 2);
}
