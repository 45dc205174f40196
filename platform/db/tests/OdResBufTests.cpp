// Result buffers, group-code kinds and the result-buffer DXF filer.
#include "OdDbDxfFiler.h"
#include "OdDxfCode.h"
#include "OdResBuf.h"

#include "OdDbTestPrint.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The samples sit mostly on the edges of the code ranges, so a shifted bound shows up here. For
// example 37 is still a point while 38 is a double, 58 is an angle while 59 is a double again, and
// 79 is a 16-bit integer while 80 has no kind.
TEST(OdDxfCodeTest, KindsOfGroupCodes)
{
  struct Case
  {
    int code;
    OdDxfCode::Type type;
  } cases[] = {
    {-1, OdDxfCode::ObjectId},      {-3, OdDxfCode::Unknown},         {0, OdDxfCode::Name},
    {1, OdDxfCode::String},         {2, OdDxfCode::Name},             {5, OdDxfCode::Handle},
    {6, OdDxfCode::Name},           {8, OdDxfCode::LayerName},        {10, OdDxfCode::Point},
    {11, OdDxfCode::Point},         {37, OdDxfCode::Point},           {38, OdDxfCode::Double},
    {39, OdDxfCode::Double},        {40, OdDxfCode::Double},          {48, OdDxfCode::Double},
    {50, OdDxfCode::Angle},         {58, OdDxfCode::Angle},           {59, OdDxfCode::Double},
    {60, OdDxfCode::Integer16},     {62, OdDxfCode::Integer16},       {79, OdDxfCode::Integer16},
    {80, OdDxfCode::Unknown},       {90, OdDxfCode::Integer32},       {99, OdDxfCode::Integer32},
    {100, OdDxfCode::String},       {102, OdDxfCode::String},         {105, OdDxfCode::Handle},
    {110, OdDxfCode::Point},        {140, OdDxfCode::Double},         {160, OdDxfCode::Integer64},
    {170, OdDxfCode::Integer16},    {210, OdDxfCode::Point},          {220, OdDxfCode::Double},
    {270, OdDxfCode::Integer16},    {280, OdDxfCode::Integer8},       {289, OdDxfCode::Integer8},
    {290, OdDxfCode::Bool},         {300, OdDxfCode::String},         {310, OdDxfCode::BinaryChunk},
    {320, OdDxfCode::Handle},       {330, OdDxfCode::SoftPointerId},  {340, OdDxfCode::HardPointerId},
    {347, OdDxfCode::HardPointerId}, {350, OdDxfCode::SoftOwnershipId}, {360, OdDxfCode::HardOwnershipId},
    {370, OdDxfCode::Integer16},    {380, OdDxfCode::Integer16},      {390, OdDxfCode::HardPointerId},
    {400, OdDxfCode::Integer16},    {410, OdDxfCode::String},         {420, OdDxfCode::Integer32},
    {430, OdDxfCode::String},       {440, OdDxfCode::Integer32},      {450, OdDxfCode::Integer32},
    {460, OdDxfCode::Double},       {470, OdDxfCode::String},         {480, OdDxfCode::HardPointerId},
    {999, OdDxfCode::String},       {1000, OdDxfCode::String},        {1001, OdDxfCode::Name},
    {1002, OdDxfCode::String},      {1003, OdDxfCode::LayerName},     {1004, OdDxfCode::BinaryChunk},
    {1005, OdDxfCode::Handle},      {1010, OdDxfCode::Point},         {1040, OdDxfCode::Double},
    {1070, OdDxfCode::Integer16},   {1071, OdDxfCode::Integer32},     {1072, OdDxfCode::Unknown},
    {5001, OdDxfCode::Double},      {5003, OdDxfCode::Integer16},     {5005, OdDxfCode::String},
    {5010, OdDxfCode::Integer32},
  };
  // The checks share one source line, so the group code in the message tells which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(OdDxfCode::_getType(c.code), c.type) << "group " << c.code;
}

TEST(OdResBufTest, ChainOperations)
{
  OdResBufPtr pHead = OdResBuf::newRb(1001, OD_T("APP"));
  // setNext returns the item just attached, which lets the next line hang 1070 behind 1000 without
  // walking the chain from its head.
  OdResBuf* pTail = pHead->setNext(OdResBuf::newRb(1000, OD_T("a")));
  pTail->setNext(OdResBuf::newRb(1070, OdInt16(7)));
  EXPECT_EQ(pHead->chainLength(), 3u);
  EXPECT_EQ(pHead->last()->restype(), 1070);
  // find gives null when no item has the code. This one is an ASSERT because the lines further
  // down call through the result of the same search.
  ASSERT_NE(pHead->find(1000), nullptr);
  EXPECT_EQ(pHead->find(1040), nullptr);

  // insert puts a whole chain in between.
  OdResBufPtr pIns = OdResBuf::newRb(1040, 1.5);
  pIns->setNext(OdResBuf::newRb(1041, 2.5));
  // The inserted chain goes straight after the item it is called on, and the old successor follows
  // its last item: 1001, then 1040 and 1041, then 1000 and 1070.
  pHead->insert(pIns);
  std::vector<int> codes;
  for (OdResBuf* p = pHead.get(); p; p = p->nextPtr())
    codes.push_back(p->restype());
  EXPECT_EQ(codes, (std::vector<int>{1001, 1040, 1041, 1000, 1070}));

  // A copy is deep: changing it leaves the original.
  OdResBufPtr pCopy = OdResBuf::copyChain(pHead);
  // find returns the item inside the chain, not a copy of it, so setString changes pCopy itself;
  // the original must still read "a".
  pCopy->find(1000)->setString(OD_T("b"));
  EXPECT_EQ(pHead->find(1000)->getString(), OdString(OD_T("a")));
  EXPECT_TRUE(pCopy->find(1070)->isEqualValue(pHead->find(1070)));
}

TEST(OdResBufTest, ValuesAndKinds)
{
  // A 16-bit value widens to a 32-bit integer and to a double, but is never turned into text or a
  // point: those getters throw.
  OdResBufPtr p = OdResBuf::newRb(62, OdInt16(5));
  EXPECT_EQ(p->getInt16(), 5);
  EXPECT_EQ(p->getInt32(), 5);
  EXPECT_DOUBLE_EQ(p->getDouble(), 5.0);
  EXPECT_THROW(p->getString(), OdError);
  EXPECT_THROW(p->getPoint3d(), OdError);

  p = OdResBuf::newRb(10, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(p->getPoint3d(), OdGePoint3d(1, 2, 3));
  // Reading a 3D point as a 2D one drops z and keeps x and y.
  EXPECT_EQ(p->getPoint2d().y, 2.0);
  EXPECT_THROW(p->getDouble(), OdError);

  // The item is made with a code and no value, and setHandle then supplies it. The handle also
  // reads as text in hexadecimal without a prefix, so 0x1F gives "1F".
  p = OdResBuf::newRb(5);
  p->setHandle(OdDbHandle(0x1F));
  EXPECT_EQ(p->getString(), OdString(OD_T("1F")));
  EXPECT_EQ(p->getHandle(), OdDbHandle(0x1F));

  // The same setter on a pointer group stores an object id value. Its text still comes from the
  // handle, so it can be printed with no database at hand.
  p = OdResBuf::newRb(330);
  p->setHandle(OdDbHandle(0x2A));
  EXPECT_EQ(p->dataKind(), OdResBuf::kObjectIdValue);
  EXPECT_EQ(p->valueText(), OdString(OD_T("2A")));
  EXPECT_TRUE(p->getObjectId(nullptr).isNull());  // no database to resolve it in

  // Binary data prints as two hexadecimal digits a byte, with the leading zero kept: 0xAB and 0x01
  // give "AB01".
  OdBinaryData bytes;
  bytes.append(0xAB);
  bytes.append(0x01);
  p = OdResBuf::newRb(1004, bytes);
  EXPECT_EQ(p->getBinaryChunk(), bytes);
  EXPECT_EQ(p->valueText(), OdString(OD_T("AB01")));

  // The text of a double is a short one that does not show the binary rounding of 0.1, and a
  // boolean prints as a word rather than as 1.
  EXPECT_EQ(OdResBuf::newRb(40, 0.1)->valueText(), OdString(OD_T("0.1")));
  EXPECT_EQ(OdResBuf::newRb(290, true)->valueText(), OdString(OD_T("true")));
}

// Booleans and integers of each width are set in their own kind and read by
// every integer getter, truncated to its width; other kinds refuse them.
TEST(OdResBufTest, IntegerKindsReadAsOneAnother)
{
  struct Case
  {
    const char* what;
    std::function<void(OdResBuf*)> set;
    OdResBuf::DataKind kind;
    OdInt64 value;
  };
  // The larger values are chosen so that narrowing shows. 70000 read as 16 bits is 70000 - 65536 =
  // 4464, -300 read as 8 bits is -44, and the 64-bit value loses its bit 40 in 32 bits and leaves
  // 0x1234.
  const Case cases[] = {
    {"bool", [](OdResBuf* p) { p->setBool(true); }, OdResBuf::kBoolValue, 1},
    {"int8", [](OdResBuf* p) { p->setInt8(-5); }, OdResBuf::kInt8Value, -5},
    {"int16", [](OdResBuf* p) { p->setInt16(-300); }, OdResBuf::kInt16Value, -300},
    {"int32", [](OdResBuf* p) { p->setInt32(70000); }, OdResBuf::kInt32Value, 70000},
    {"int64", [](OdResBuf* p) { p->setInt64(OdInt64(1) << 40 | 0x1234); }, OdResBuf::kInt64Value,
     OdInt64(1) << 40 | 0x1234},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdResBufPtr p = OdResBuf::newRb(1071);
    // The item starts out as text so that each setter has to replace the kind as well as the
    // value. The kind follows the setter and not the group code, which stays 1071 throughout.
    p->setString(OD_T("before"));
    c.set(p);
    EXPECT_EQ(p->dataKind(), c.kind);
    EXPECT_EQ(p->getInt64(), c.value);
    EXPECT_EQ(p->getInt32(), static_cast<OdInt32>(c.value));
    EXPECT_EQ(p->getInt16(), static_cast<OdInt16>(c.value));
    EXPECT_EQ(p->getInt8(), static_cast<OdInt8>(c.value));
    // The values in the table are all nonzero, so each must read as true; zero is checked after
    // the loop.
    EXPECT_TRUE(p->getBool());
    EXPECT_THROW(p->getString(), OdError);
  }
  OdResBufPtr p = OdResBuf::newRb(290, false);
  EXPECT_FALSE(p->getBool());
  EXPECT_EQ(p->getInt16(), 0);
  // Both items hold something that looks like one, yet the integer getters refuse them. The
  // conversion runs one way: an integer reads as a double, but a double does not read as an
  // integer.
  for (OdResBufPtr pOther : {OdResBuf::newRb(40, 1.0), OdResBuf::newRb(1, OD_T("1"))})
  {
    EXPECT_THROW(pOther->getBool(), OdError);
    EXPECT_THROW(pOther->getInt8(), OdError);
    EXPECT_THROW(pOther->getInt16(), OdError);
    EXPECT_THROW(pOther->getInt32(), OdError);
    EXPECT_THROW(pOther->getInt64(), OdError);
  }
}

TEST(OdResBufTest, ValueFitsGroupCode)
{
  struct Case
  {
    OdResBufPtr item;
    bool fits;
  };
  // Fitting depends on the value and not just on the stored width. Group 280 takes a 32-bit 200
  // but not 300, group 290 takes 1 but not 2, and group 62 refuses 70000, which is beyond 16 bits.
  // An integer fits a double group (40 with 3), while 5.0 does not fit an integer group. Text
  // never stands in for a number, a handle or bytes. The last row has neither a value nor a known
  // kind, and passes.
  const Case cases[] = {
    {OdResBuf::newRb(62, OdInt16(5)), true},        {OdResBuf::newRb(62, OD_T("5")), false},
    {OdResBuf::newRb(62, OdInt32(70000)), false},    {OdResBuf::newRb(62, 5.0), false},
    {OdResBuf::newRb(280, OdInt32(200)), true},      {OdResBuf::newRb(280, OdInt32(300)), false},
    {OdResBuf::newRb(290, OdInt16(1)), true},        {OdResBuf::newRb(290, OdInt16(2)), false},
    {OdResBuf::newRb(40, 2.5), true},                {OdResBuf::newRb(40, OdInt32(3)), true},
    {OdResBuf::newRb(40, OdGePoint3d()), false},     {OdResBuf::newRb(10, OdGePoint3d()), true},
    {OdResBuf::newRb(10, 1.0), false},               {OdResBuf::newRb(8, OD_T("0")), true},
    {OdResBuf::newRb(8, OdInt16(0)), false},         {OdResBuf::newRb(330, OdDbObjectId()), true},
    {OdResBuf::newRb(330, OD_T("1F")), false},       {OdResBuf::newRb(1004, OdBinaryData()), true},
    {OdResBuf::newRb(1004, OD_T("AB")), false},      {OdResBuf::newRb(999, OD_T("note")), true},
    {OdResBuf::newRb(-3), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.item->isValueOfCodeKind(), c.fits) << "group " << c.item->restype() << " "
                                                    << c.item->valueText().toUtf8();
}

// If releasing an item released its successor from within, a chain this long would nest a million
// calls deep. The chain therefore has to be taken apart in a loop, and a change to how items are
// released must keep that.
TEST(OdResBufTest, LongChainIsReleasedWithoutRecursion)
{
  OdResBufPtr pHead = OdResBuf::newRb(1000, OD_T("x"));
  // The tail is a plain pointer, since the chain hanging from pHead keeps the items alive.
  // Appending at the tail also keeps the building linear.
  OdResBuf* pTail = pHead.get();
  for (int i = 0; i < 1000000; ++i)
    pTail = pTail->setNext(OdResBuf::newRb(1070, OdInt16(i & 0x7FFF)));
  EXPECT_EQ(pHead->chainLength(), 1000001u);
  pHead = nullptr;  // must not overflow the stack
}

TEST(OdDbDxfFilerTest, WritesAndReadsBack)
{
  OdDbResBufDxfFilerPtr pOut = OdDbResBufDxfFiler::createObject(nullptr);
  pOut->wrSubclassMarker(OD_T("AcDbCircle"));
  pOut->wrPoint3d(10, OdGePoint3d(1, 2, 3));
  pOut->wrDouble(40, 2.5);
  pOut->wrInt16(62, 3);
  pOut->wrBool(290, true);
  pOut->wrVector3d(210, OdGeVector3d(0, 0, 1));
  pOut->wrInt16Opt(70, 0, 0);  // defaults are written by this filer
  pOut->wrItem(OdResBuf::newRb(-3));
  pOut->wrItem(OdResBuf::newRb(1001, OD_T("APP")));
  OdResBufPtr pChain = pOut->chain();
  // The nine items are the marker, the groups 10, 40, 62, 290, 210 and 70, then -3 and 1001. The
  // count would be eight if group 70 were left out for being equal to its default.
  EXPECT_EQ(pChain->chainLength(), 9u);

  OdDbResBufDxfFilerPtr pIn = OdDbResBufDxfFiler::createObject(nullptr);
  pIn->setReadChain(pChain);
  // A marker that does not match is not consumed, which is why the right name still succeeds on
  // the next line.
  EXPECT_FALSE(pIn->atSubclassData(OD_T("AcDbLine")));
  EXPECT_TRUE(pIn->atSubclassData(OD_T("AcDbCircle")));
  ASSERT_EQ(pIn->nextItem(), 10);
  EXPECT_EQ(pIn->rdPoint3d(), OdGePoint3d(1, 2, 3));
  // A refused read does not move the filer on: the next item is still 40.
  EXPECT_THROW(pIn->rdDouble(), OdError);  // the current item is a point
  ASSERT_EQ(pIn->nextItem(), 40);
  EXPECT_DOUBLE_EQ(pIn->rdDouble(), 2.5);
  // Pushing back makes the next call deliver the same group once more, so 40 comes twice and 62
  // follows.
  pIn->pushBackItem();
  ASSERT_EQ(pIn->nextItem(), 40);
  ASSERT_EQ(pIn->nextItem(), 62);
  EXPECT_EQ(pIn->rdInt16(), 3);
  ASSERT_EQ(pIn->nextItem(), 290);
  EXPECT_TRUE(pIn->rdBool());
  ASSERT_EQ(pIn->nextItem(), 210);
  EXPECT_EQ(pIn->rdVector3d(), OdGeVector3d(0, 0, 1));
  EXPECT_FALSE(pIn->atEOF());
  ASSERT_EQ(pIn->nextItem(), 70);
  // Reading stops where the extended data begins.
  EXPECT_TRUE(pIn->atEOF());
  EXPECT_EQ(pIn->nextItem(), OdDbDxfFiler::kEndOfData);
  // Past the end there is no item to read, so the reader throws rather than handing out the value
  // of group 70 again.
  EXPECT_THROW(pIn->rdInt16(), OdError);

  // A wrong kind of value for its group code is refused by the reader.
  OdResBufPtr pBad = OdResBuf::newRb(62, OD_T("red"));
  pIn->setReadChain(pBad);
  // nextItem delivers the code without judging the value; the mismatch comes to light when the
  // value is read.
  ASSERT_EQ(pIn->nextItem(), 62);
  EXPECT_THROW(pIn->rdInt16(), OdError);

  // With extended data asked for, it is read too.
  pIn->setReadChain(pChain->find(-3), true);
  // This is asked before the first nextItem, so it looks at the item to come and consumes nothing:
  // -3 is still delivered afterwards.
  EXPECT_TRUE(pIn->atExtendedData());
  EXPECT_EQ(pIn->nextItem(), -3);
  EXPECT_EQ(pIn->nextItem(), 1001);
  EXPECT_EQ(pIn->rdString(), OdString(OD_T("APP")));
}

} // namespace

// A subclass marker asked by a literal and by a string answers alike: found,
// it is consumed and no marker is missed; missed (another marker, an item of
// another kind, the end), the marker asked and the item instead are kept.
TEST(OdDbDxfFilerTest, AMarkerAskedByLiteralOrStringIsFoundOrMissedAlike)
{
  for (bool literal : { true, false })
  {
    SCOPED_TRACE(literal ? "literal" : "string");
    // The two calls pick different overloads, one for a character pointer and one for OdString,
    // and the whole sequence below runs through each.
    const auto at = [&](OdDbDxfFiler* pFiler, const OdChar* name) {
      return literal ? pFiler->atSubclassData(name) : pFiler->atSubclassData(OdString(name));
    };
    OdDbResBufDxfFilerPtr pOut = OdDbResBufDxfFiler::createObject(nullptr);
    pOut->wrSubclassMarker(OD_T("AcDbCircle"));
    pOut->wrDouble(40, 2.5);
    OdDbResBufDxfFilerPtr pIn = OdDbResBufDxfFiler::createObject(nullptr);
    pIn->setReadChain(pOut->chain());
    OdString missed;
    const OdResBuf* pInstead = nullptr;
    EXPECT_FALSE(at(pIn, OD_T("AcDbArc")));
    ASSERT_TRUE(pIn->lastMissedMarker(missed, pInstead));
    EXPECT_EQ(missed, OdString(OD_T("AcDbArc")));
    ASSERT_NE(pInstead, nullptr);
    // The item reported is the marker that stood there under another name, hence its group code
    // 100.
    EXPECT_EQ(pInstead->restype(), 100);
    EXPECT_TRUE(at(pIn, OD_T("AcDbCircle")));
    // A marker that is found clears the miss recorded before it.
    EXPECT_FALSE(pIn->lastMissedMarker(missed, pInstead));
    // The marker has been consumed, so asking for the same name again meets the double of group
    // 40. That item is reported but stays unread, as the nextItem below shows.
    EXPECT_FALSE(at(pIn, OD_T("AcDbCircle")));
    ASSERT_TRUE(pIn->lastMissedMarker(missed, pInstead));
    EXPECT_EQ(missed, OdString(OD_T("AcDbCircle")));
    ASSERT_NE(pInstead, nullptr);
    EXPECT_EQ(pInstead->restype(), 40);
    ASSERT_EQ(pIn->nextItem(), 40);
    EXPECT_FALSE(at(pIn, OD_T("AcDbCircle")));
    ASSERT_TRUE(pIn->lastMissedMarker(missed, pInstead));
    // At the end of the data the miss is still recorded, but there is no item to report, so
    // callers must expect null here.
    EXPECT_EQ(pInstead, nullptr);
  }
}
