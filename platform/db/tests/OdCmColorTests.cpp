// Colours, the index palette, transparency and lineweight texts.
#include "OdCmColor.h"
#include "OdDbDxfFiler.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbTaggedFiler.h"

#include "OdDbTestPrint.h"

#include <gtest/gtest.h>

namespace
{

// Values are written as 0xRRGGBB. Some colours appear twice, such as red at 1 and 10 or yellow at
// 2 and 50, and the reverse lookup has to choose between them.
TEST(OdCmEntityColorTest, PaletteAnchors)
{
  struct Case
  {
    int index;
    OdUInt32 rgb;
  } cases[] = {{1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF}, {5, 0x0000FF},
               {6, 0xFF00FF}, {7, 0xFFFFFF}, {8, 0x414141}, {9, 0x808080}, {10, 0xFF0000},
               {11, 0xFFAAAA}, {12, 0xBD0000}, {13, 0xBD7E7E}, {14, 0x810000}, {19, 0x4F3535},
               {30, 0xFF7F00}, {50, 0xFFFF00}, {90, 0x00FF00}, {130, 0x00FFFF}, {170, 0x0000FF},
               {210, 0xFF00FF}, {250, 0x333333}, {251, 0x505050}, {252, 0x696969}, {253, 0x828282},
               {254, 0xBEBEBE}, {255, 0xFFFFFF}};
  for (const Case& c : cases)
    EXPECT_EQ(OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(c.index)), c.rgb) << "index " << c.index;
}

TEST(OdCmEntityColorTest, NearestIndex)
{
  // Red is also entry 10, and white below is also entry 255; the lower index is expected for both.
  EXPECT_EQ(OdCmEntityColor::lookUpACI(255, 0, 0), 1);
  EXPECT_EQ(OdCmEntityColor::lookUpACI(0, 0, 255), 5);
  EXPECT_EQ(OdCmEntityColor::lookUpACI(255, 255, 255), 7);
  // Close to red but not equal to it, so this one needs a real nearest search.
  EXPECT_EQ(OdCmEntityColor::lookUpACI(250, 3, 2), 1);
  EXPECT_EQ(OdCmEntityColor::lookUpACI(128, 128, 128), 9);
  // Every entry finds an entry of the same colour.
  for (int i = 1; i < 256; ++i)
  {
    // Compares colours and not indexes, because equal entries share one answer: 10 finds 1, and
    // both are 0xFF0000. The loop starts at 1, since index 0 means by block and is no palette
    // colour.
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(i));
    const OdUInt8 found = OdCmEntityColor::lookUpACI(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    EXPECT_EQ(OdCmEntityColor::lookUpRGB(found), rgb) << "index " << i;
  }
}

TEST(OdCmEntityColorTest, BackgroundPalettes)
{
  // The background chooses the palette. The checks below compare these pointers, so each kind of
  // background must give the same array again.
  const ODCOLORREF* light = odcmAcadPalette(ODRGB(255, 255, 255));
  const ODCOLORREF* dark = odcmAcadPalette(ODRGB(0, 0, 0));
  // Index 7 is the colour that contrasts with the background: black on light, white on dark.
  EXPECT_EQ(light[7], ODRGB(0, 0, 0));
  EXPECT_EQ(dark[7], ODRGB(255, 255, 255));
  EXPECT_EQ(light[1], ODRGB(255, 0, 0));
  // Pure blue, read through the macros, would show red and blue in swapped places.
  EXPECT_EQ(ODGETRED(light[5]), 0);
  EXPECT_EQ(ODGETBLUE(light[5]), 255);
  // A light grey counts as a light background, and the dark blue grey after it as a dark one.
  EXPECT_EQ(odcmAcadPalette(ODRGB(192, 192, 192)), light);
  EXPECT_EQ(odcmAcadPalette(ODRGB(33, 40, 48)), dark);
  for (int i = 0; i < 256; ++i)
  {
    // The one entry that may differ between the two palettes.
    if (i == 7)
      continue;
    EXPECT_EQ(light[i], dark[i]) << i;
  }
}

TEST(OdCmEntityColorTest, MethodsAndIndexes)
{
  OdCmEntityColor c;
  EXPECT_TRUE(c.isByLayer());
  EXPECT_EQ(c.colorIndex(), 256);

  // Indexes 0, 256 and 257 stand for methods, the others for palette colours, and a negative index
  // is kept with its sign. The case -3 has to stay last, because the check after the refused calls
  // expects it.
  struct Case
  {
    OdInt16 index;
    OdCmEntityColor::ColorMethod method;
  } cases[] = {{0, OdCmEntityColor::kByBlock}, {256, OdCmEntityColor::kByLayer}, {257, OdCmEntityColor::kNone},
               {1, OdCmEntityColor::kByACI},   {255, OdCmEntityColor::kByACI},  {-3, OdCmEntityColor::kByACI}};
  for (const Case& k : cases)
  {
    c.setColorIndex(k.index);
    EXPECT_EQ(c.colorMethod(), k.method) << k.index;
    EXPECT_EQ(c.colorIndex(), k.index);
  }
  // The first value above the accepted range; -256 below is refused at the other end.
  EXPECT_THROW(c.setColorIndex(258), OdError);
  EXPECT_THROW(c.setColorIndex(-256), OdError);
  EXPECT_EQ(c.colorIndex(), -3);  // unchanged by the refused calls

  c.setRGB(12, 34, 56);
  EXPECT_TRUE(c.isByColor());
  // The top byte C2 is the method, true colour; then come 0C = 12, 22 = 34 and 38 = 56.
  EXPECT_EQ(c.color(), 0xC20C2238u);
  EXPECT_EQ(c.red(), 12);
  EXPECT_EQ(c.green(), 34);
  EXPECT_EQ(c.blue(), 56);
  c.setRGB(250, 0, 0);
  EXPECT_EQ(c.colorIndex(), 1);  // nearest index

  // The packed form sets method and channels together: AD is 173. In the refused value below, the
  // top byte 12 names no method.
  c.setColor(0xC2ADADADu);
  EXPECT_TRUE(c.isByColor());
  EXPECT_EQ(c.red(), 173);
  EXPECT_THROW(c.setColor(0x12345678u), OdError);

  // The channels of an indexed colour come from the palette, where 5 is blue.
  c.setColorIndex(5);
  EXPECT_EQ(c.red(), 0);
  EXPECT_EQ(c.blue(), 255);
}

// The colour array comes with the colour header (no entity header needed).
TEST(OdCmColorTest, ColorArrayIsDeclaredWithTheColor)
{
  OdCmColorArray colors;
  OdCmColor red;
  red.setRGB(255, 0, 0);
  colors.append(red);
  colors.append(OdCmColor());
  ASSERT_EQ(colors.size(), 2u);
  EXPECT_EQ(colors[0], red);
  // A colour made without arguments is by layer.
  EXPECT_TRUE(colors[1].isByLayer());
}

TEST(OdCmColorTest, DescriptionsAndNames)
{
  struct Case
  {
    OdCmColor color;
    const OdChar* description;
  };
  // Makes a colour from an index alone, without a name or true colour.
  auto indexed = [](OdInt16 i) {
    OdCmColor c;
    c.setColorIndex(i);
    return c;
  };
  OdCmColor rgb;
  rgb.setRGB(12, 34, 56);
  OdCmColor book;
  book.setRGB(200, 16, 46);
  // Takes the colour name first and the book name second; the description puts the book in front,
  // with a $ between them.
  ASSERT_TRUE(book.setNames(OD_T("Red 032"), OD_T("PANTONE")));
  // Low indexes such as 1 and 7 have names of their own, while 123 is described by its number.
  const Case cases[] = {{OdCmColor(OdCmEntityColor::kByLayer), OD_T("ByLayer")},
                        {OdCmColor(OdCmEntityColor::kByBlock), OD_T("ByBlock")},
                        {indexed(1), OD_T("red")},
                        {indexed(7), OD_T("white")},
                        {indexed(123), OD_T("Color 123")},
                        {rgb, OD_T("12,34,56")},
                        {book, OD_T("PANTONE$Red 032")},
                        {OdCmColor(OdCmEntityColor::kForeground), OD_T("Foreground")},
                        {OdCmColor(OdCmEntityColor::kNone), OD_T("None")}};
  for (const Case& c : cases)
    EXPECT_EQ(c.color.getDescription(), OdString(c.description));

  EXPECT_EQ(indexed(1).getExplanation(), OdString(OD_T("Index color 1 (red)")));
  EXPECT_EQ(rgb.getExplanation(), OdString(OD_T("True color 12,34,56")));
  EXPECT_EQ(book.getExplanation(), OdString(OD_T("Color book PANTONE, color Red 032")));
  // By layer and by block, as methods or as the indices 256 and 0, are explained by their names.
  const OdCmColor byNames[] = {OdCmColor(OdCmEntityColor::kByLayer), OdCmColor(OdCmEntityColor::kByBlock),
                               indexed(256), indexed(0)};
  const OdChar* const explanations[] = {OD_T("ByLayer"), OD_T("ByBlock"), OD_T("ByLayer"), OD_T("ByBlock")};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(byNames[i].getExplanation(), OdString(explanations[i])) << i;

  // Names belong to true colours only and go with a change of colour.
  OdCmColor c = indexed(3);
  EXPECT_FALSE(c.setNames(OD_T("Green")));
  EXPECT_TRUE(c.colorName().isEmpty());
  // Done after the checks on the book colour, because the new index clears both of its names.
  book.setColorIndex(3);
  EXPECT_TRUE(book.bookName().isEmpty());
  EXPECT_TRUE(book.colorName().isEmpty());
}

TEST(OdCmColorTest, DxfItemsRoundTrip)
{
  // Writes the colour, notes the group codes, adds a foreign item and reads the chain back. The
  // offset is added to the codes and must be the same for both directions.
  auto roundTrip = [](const OdCmColor& color, int offset, std::vector<int>& codes) {
    OdDbResBufDxfFilerPtr pOut = OdDbResBufDxfFiler::createObject(nullptr);
    color.dxfOut(pOut, offset);
    OdResBufPtr pChain = pOut->chain();
    // The caller's vector is used for several colours, so the codes of the last one are removed
    // first.
    codes.clear();
    for (OdResBuf* p = pChain.get(); p; p = p->nextPtr())
      codes.push_back(p->restype());
    // A following item of another kind must stay for the reader.
    pChain->last()->setNext(OdResBuf::newRb(8, OD_T("Walls")));
    OdDbResBufDxfFilerPtr pIn = OdDbResBufDxfFiler::createObject(nullptr);
    pIn->setReadChain(pChain);
    OdCmColor read;
    read.dxfIn(pIn, offset);
    // The reader has to look one item ahead to know that the colour is over; code 8 coming next
    // shows that it put that item back.
    EXPECT_EQ(pIn->nextItem(), 8);
    return read;
  };

  std::vector<int> codes;
  OdCmColor book;
  book.setRGB(200, 16, 46);
  book.setNames(OD_T("Red 032"), OD_T("PANTONE"));
  EXPECT_EQ(roundTrip(book, 0, codes), book);
  // The index goes out as 62, the true colour as 420 and the names as 430. An indexed colour needs
  // the first alone.
  EXPECT_EQ(codes, (std::vector<int>{62, 420, 430}));

  OdCmColor idx;
  idx.setColorIndex(42);
  EXPECT_EQ(roundTrip(idx, 0, codes), idx);
  EXPECT_EQ(codes, (std::vector<int>{62}));

  OdCmColor byLayer;
  EXPECT_EQ(roundTrip(byLayer, 1, codes), byLayer);
  // With offset 1 the index code 62 becomes 63.
  EXPECT_EQ(codes, (std::vector<int>{63}));

  // A bad index is refused by the reader.
  OdDbResBufDxfFilerPtr pIn = OdDbResBufDxfFiler::createObject(nullptr);
  // 300 lies above 257, the highest index a colour takes.
  OdResBufPtr pBad = OdResBuf::newRb(62, OdInt16(300));
  pIn->setReadChain(pBad);
  OdCmColor c;
  EXPECT_THROW(c.dxfIn(pIn), OdError);
  // The refused read leaves the colour as it was constructed.
  EXPECT_TRUE(c.isByLayer());
}

// A true colour read with an index its file gave beside it keeps that index:
// it is written back to DXF and filed; a colour set here, or changed, has the
// nearest index, and one without a kept index files as before.
TEST(OdCmColorTest, IndexGivenBesideATrueColorIsKept)
{
  // Reads a chain in which a 62 item stands before the true colour 0x10E0C8, as in a file that
  // gives both.
  auto read = [](OdInt16 index) {
    OdResBufPtr pChain = OdResBuf::newRb(62, index);
    pChain->setNext(OdResBuf::newRb(420, OdInt32(0x10E0C8)));
    OdDbResBufDxfFilerPtr pIn = OdDbResBufDxfFiler::createObject(nullptr);
    pIn->setReadChain(pChain);
    OdCmColor c;
    c.dxfIn(pIn);
    return c;
  };
  // Returns the values written, not their codes. The 62 item holds a 16-bit integer and the true
  // colour a 32-bit one, so each is read by its own getter.
  auto items = [](const OdCmColor& c) {
    OdDbResBufDxfFilerPtr pOut = OdDbResBufDxfFiler::createObject(nullptr);
    c.dxfOut(pOut);
    std::vector<int> values;
    for (OdResBuf* p = pOut->chain().get(); p; p = p->nextPtr())
      values.push_back(p->restype() == 62 ? p->getInt16() : p->getInt32());
    return values;
  };
  OdCmColor set;
  set.setRGB(0x10, 0xE0, 0xC8);
  const OdInt16 nearest = set.colorIndex();
  // If 215 were the nearest index it would not be kept, and the checks below would prove nothing.
  ASSERT_NE(nearest, 215);
  const OdCmColor kept = read(215);
  EXPECT_TRUE(kept.isByColor());
  EXPECT_EQ(kept.keptIndex(), 215);
  EXPECT_EQ(kept.colorIndex(), 215);
  EXPECT_EQ(items(kept), (std::vector<int>{215, 0x10E0C8}));
  // The channels are equal, so it is the kept index that makes the two colours differ.
  EXPECT_NE(kept, set);
  // The nearest index, a set colour and a changed one keep none.
  EXPECT_EQ(read(nearest).keptIndex(), 0);
  EXPECT_EQ(items(set), (std::vector<int>{nearest, 0x10E0C8}));
  // Copying takes the kept index along; the change of colour after it is what drops the index.
  OdCmColor changed(kept);
  changed.setRGB(1, 2, 3);
  EXPECT_EQ(changed.keptIndex(), 0);
  EXPECT_EQ(changed.colorIndex(), OdCmEntityColor::lookUpACI(1, 2, 3));
  changed = kept;
  changed.setColorIndex(5);
  EXPECT_EQ(changed.keptIndex(), 0);
  OdCmColor indexed;
  indexed.setColorIndex(5);
  // Only a true colour can keep an index, so the call has no effect here.
  indexed.setKeptIndex(9);
  EXPECT_EQ(indexed.keptIndex(), 0);

  // Filed: the kept index with it; a colour without one as three items.
  OdSmartPtr<OdDbTaggedFiler> pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  // Without a kept index the items are the packed colour and two strings, both empty here as the
  // colour has no names.
  set.dwgOut(pFiler);
  pFiler->rewind();
  EXPECT_EQ(static_cast<OdUInt32>(pFiler->rdInt32()), set.color());
  EXPECT_EQ(pFiler->rdString(), OdString());
  EXPECT_EQ(pFiler->rdString(), OdString());
  pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  // Two colours one after the other: if reading the first left its extra item behind, the second
  // would start at the wrong place.
  kept.dwgOut(pFiler);
  set.dwgOut(pFiler);
  pFiler->rewind();
  OdCmColor a, b;
  a.dwgIn(pFiler);
  b.dwgIn(pFiler);
  EXPECT_EQ(pFiler->filerStatus(), eOk);
  EXPECT_EQ(a, kept);
  EXPECT_EQ(a.keptIndex(), 215);
  EXPECT_EQ(b, set);
}

TEST(OdCmTransparencyTest, MethodsAlphaAndFiling)
{
  OdCmTransparency t;
  EXPECT_TRUE(t.isByLayer());
  // By layer is filed as a plain 0.
  EXPECT_EQ(t.serializeOut(), 0u);

  // The cast chooses the constructor that takes an alpha byte over the one that takes a fraction.
  OdCmTransparency a(static_cast<OdUInt8>(128));
  EXPECT_TRUE(a.isByAlpha());
  EXPECT_EQ(a.alpha(), 128);
  // The top byte 02 is the method, by alpha, and the low byte 80 is 128.
  EXPECT_EQ(a.serializeOut(), 0x02000080u);
  EXPECT_NEAR(a.alphaPercent(), 128 / 255.0, 1e-12);

  // Half of 255 is 127.5, which is rounded up to 128.
  OdCmTransparency p(0.5);
  EXPECT_EQ(p.alpha(), 128);
  // Fractions are held to the range 0 to 1: 7 becomes solid, and -1 below becomes clear.
  p.setAlphaPercent(7.0);
  EXPECT_TRUE(p.isSolid());
  p.setAlphaPercent(-1.0);
  EXPECT_TRUE(p.isClear());

  OdCmTransparency in;
  // The top byte decides: 01 is by block, 02 is by alpha with FF as solid, and 07 is no known
  // method and reads as invalid.
  in.serializeIn(0x01000000u);
  EXPECT_TRUE(in.isByBlock());
  in.serializeIn(0x020000FFu);
  EXPECT_TRUE(in.isSolid());
  in.serializeIn(0x07000010u);
  EXPECT_TRUE(in.isInvalid());

  EXPECT_EQ(OdCmTransparency().getDescription(), OdString(OD_T("ByLayer")));
  EXPECT_EQ(OdCmTransparency(OdCmTransparency::kByBlock).getDescription(), OdString(OD_T("ByBlock")));
  // The text gives transparency in percent, the reverse of alpha: alpha 255 reads 0 and alpha 0
  // reads 100.
  EXPECT_EQ(OdCmTransparency(static_cast<OdUInt8>(255)).getDescription(), OdString(OD_T("0")));
  EXPECT_EQ(OdCmTransparency(static_cast<OdUInt8>(0)).getDescription(), OdString(OD_T("100")));
}

TEST(OdDbLineWeightTest, ValuesAndTexts)
{
  EXPECT_EQ(oddbNumLineWeights(), 24);
  EXPECT_EQ(oddbLineWeightAt(0), OdDb::kLnWt000);
  // Positions run from 0 to 23; 24, the count itself, is refused with an exception.
  EXPECT_EQ(oddbLineWeightAt(23), OdDb::kLnWt211);
  EXPECT_THROW(oddbLineWeightAt(24), OdError);
  // Weights are hundredths of a millimetre, and only listed values are valid: 53 is one, 54 is
  // not.
  EXPECT_TRUE(oddbIsValidLineWeight(53));
  EXPECT_FALSE(oddbIsValidLineWeight(54));
  // 26 goes to 25, a value above the list goes to its last weight, and an unknown negative one
  // becomes the default.
  EXPECT_EQ(oddbNearestLineWeight(26), OdDb::kLnWt025);
  EXPECT_EQ(oddbNearestLineWeight(500), OdDb::kLnWt211);
  EXPECT_EQ(oddbNearestLineWeight(-7), OdDb::kLnWtByLwDefault);

  struct Case
  {
    OdDb::LineWeight lw;
    const OdChar* text;
  } cases[] = {{OdDb::kLnWtByLayer, OD_T("ByLayer")}, {OdDb::kLnWtByBlock, OD_T("ByBlock")},
               {OdDb::kLnWtByLwDefault, OD_T("Default")}, {OdDb::kLnWt000, OD_T("0.00 mm")},
               {OdDb::kLnWt025, OD_T("0.25 mm")},         {OdDb::kLnWt211, OD_T("2.11 mm")}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(oddbLineWeightText(c.lw), OdString(c.text));
    // Starts with a weight that none of the cases uses, so a call that succeeds without writing
    // its result is noticed.
    OdDb::LineWeight back = OdDb::kLnWt100;
    EXPECT_TRUE(oddbLineWeightFromText(c.text, back)) << OdString(c.text).toUtf8();
    EXPECT_EQ(back, c.lw);
  }
  OdDb::LineWeight lw = OdDb::kLnWt100;
  // Blanks around the text, the blank before the unit and the second decimal may vary; upper and
  // lower case do not matter either, as the next text shows.
  EXPECT_TRUE(oddbLineWeightFromText(OD_T(" 0.3mm "), lw));
  EXPECT_EQ(lw, OdDb::kLnWt030);
  EXPECT_TRUE(oddbLineWeightFromText(OD_T("bylayer"), lw));
  EXPECT_EQ(lw, OdDb::kLnWtByLayer);
  // Reading a text does not round to the nearest weight: 0.31 is refused, as are 3, which is above
  // 2.11, a negative number, a word and an empty text.
  for (const OdChar* bad : {OD_T("0.31 mm"), OD_T("abc"), OD_T("-0.25"), OD_T("3"), OD_T("")})
    EXPECT_FALSE(oddbLineWeightFromText(bad, lw)) << OdString(bad).toUtf8();
}

} // namespace
