// The buffer filer's byte layout, seeking, reads past the end, and the
// comparison of two objects by what they file.
#include "kvnDwgFilerOnBuffer.h"
#include "kvnRemappingTestSupport.h"

#include "OdDbXrecord.h"

#include <functional>

namespace
{
// One write and the number of bytes it must add to an empty filer.
struct SizeCase
{
  const char* what;
  std::function<void(kvnDwgFilerOnBuffer&)> write;
  OdUInt64 bytes;
};
} // namespace

TEST(BufferFilerTest, EveryValueKindTakesItsRawSize)
{
  const OdDbObjectId none;
  // Strings take a four-byte count and two bytes per unit, so "Wäl" needs 4 + 6. Handles are filed
  // as hexadecimal text in the same way: 2A has two digits and needs 4 + 4, while a null id files
  // as one digit and needs 4 + 2.
  const SizeCase cases[] = {
    {"bool", [](kvnDwgFilerOnBuffer& f) { f.wrBool(true); }, 1},
    {"int8", [](kvnDwgFilerOnBuffer& f) { f.wrInt8(-3); }, 1},
    {"uint8", [](kvnDwgFilerOnBuffer& f) { f.wrUInt8(3); }, 1},
    {"int16", [](kvnDwgFilerOnBuffer& f) { f.wrInt16(-3); }, 2},
    {"int32", [](kvnDwgFilerOnBuffer& f) { f.wrInt32(-3); }, 4},
    {"int64", [](kvnDwgFilerOnBuffer& f) { f.wrInt64(-3); }, 8},
    {"double", [](kvnDwgFilerOnBuffer& f) { f.wrDouble(0.5); }, 8},
    {"point 2d", [](kvnDwgFilerOnBuffer& f) { f.wrPoint2d(OdGePoint2d(1, 2)); }, 16},
    {"vector 2d", [](kvnDwgFilerOnBuffer& f) { f.wrVector2d(OdGeVector2d(1, 2)); }, 16},
    {"point 3d", [](kvnDwgFilerOnBuffer& f) { f.wrPoint3d(OdGePoint3d(1, 2, 3)); }, 24},
    {"vector 3d", [](kvnDwgFilerOnBuffer& f) { f.wrVector3d(OdGeVector3d(1, 2, 3)); }, 24},
    {"scale 3d", [](kvnDwgFilerOnBuffer& f) { f.wrScale3d(OdGeScale3d(1, 2, 3)); }, 24},
    {"empty string", [](kvnDwgFilerOnBuffer& f) { f.wrString(OdString()); }, 4},
    {"string of three units", [](kvnDwgFilerOnBuffer& f) { f.wrString(OD_T("Wäl")); }, 4 + 6},
    {"zero raw bytes", [](kvnDwgFilerOnBuffer& f) { f.wrBytes("x", 0); }, 0},
    {"five raw bytes", [](kvnDwgFilerOnBuffer& f) { f.wrBytes("abcde", 5); }, 5},
    {"handle 2A", [](kvnDwgFilerOnBuffer& f) { f.wrDbHandle(OdDbHandle(OdUInt64(0x2A))); }, 4 + 4},
    {"null id", [none](kvnDwgFilerOnBuffer& f) { f.wrHardPointerId(none); }, 4 + 2},
    {"ignored null id", [none](kvnDwgFilerOnBuffer& f) {
       // With this flag the id's digit is left out, and four of the six bytes remain.
       f.ignoreIds = true;
       f.wrSoftOwnershipId(none);
     }, 4},
  };
  for (const SizeCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A new filer for each case, so the position and the buffer size both equal the size of that
    // one write.
    kvnDwgFilerOnBufferPtr filer = kvnNewBufferFiler();
    c.write(*filer);
    EXPECT_EQ(filer->tell(), c.bytes);
    EXPECT_EQ(static_cast<OdUInt64>(filer->buffer().size()), c.bytes);
  }
}

TEST(BufferFilerTest, ValuesReadBackAndStringsEndAtTheirFirstZero)
{
  kvnDwgFilerOnBufferPtr filer = kvnNewBufferFiler();
  EXPECT_EQ(filer->filerType(), OdDb::kDeepCloneFiler);
  EXPECT_EQ(filer->database(), nullptr);
  filer->wrInt32(-7);
  filer->wrString(OD_T("Wall"));
  filer->wrPoint3d(OdGePoint3d(1, 2, 3));
  filer->wrDbHandle(OdDbHandle(OdUInt64(0x1F)));
  // The zero is appended by itself because a literal with a zero inside would end there. This
  // string is written last, so the test does not depend on where reading stops after it.
  OdString withZero(OD_T("ab"));
  withZero += OdChar(0);
  withZero += OD_T("c");
  filer->wrString(withZero);
  filer->seek(0, OdDb::kSeekFromStart);
  EXPECT_EQ(filer->rdInt32(), -7);
  EXPECT_EQ(filer->rdString(), OdString(OD_T("Wall")));
  EXPECT_EQ(filer->rdPoint3d(), OdGePoint3d(1, 2, 3));
  EXPECT_EQ(filer->rdDbHandle(), OdDbHandle(OdUInt64(0x1F)));
  EXPECT_EQ(filer->rdString(), OdString(OD_T("ab")));
  EXPECT_EQ(filer->filerStatus(), eOk);
}

TEST(BufferFilerTest, SeekKindsMoveThePositionAndWritesStillAppend)
{
  kvnDwgFilerOnBufferPtr filer = kvnNewBufferFiler();
  filer->wrInt32(1);
  filer->wrInt32(2);
  // Two 32-bit values fill eight bytes, so offset 4 is the start of the second one.
  filer->seek(4, OdDb::kSeekFromStart);
  EXPECT_EQ(filer->tell(), 4u);
  filer->seek(-2, OdDb::kSeekFromCurrent);
  EXPECT_EQ(filer->tell(), 2u);
  // An offset from the end counts backwards: 8 - 4 = 4, where the second value is read.
  filer->seek(4, OdDb::kSeekFromEnd);
  EXPECT_EQ(filer->tell(), 4u);
  EXPECT_EQ(filer->rdInt32(), 2);
  filer->seek(0, OdDb::kSeekFromStart);
  // The position is 0, yet the two bytes go behind the existing eight, which makes ten. The first
  // value is not overwritten.
  filer->wrInt16(3);
  EXPECT_EQ(filer->buffer().size(), 10) << "the write lands at the end";
  filer->seek(8, OdDb::kSeekFromStart);
  EXPECT_EQ(filer->rdInt16(), 3);
}

TEST(BufferFilerTest, AReadPastTheEndGivesZerosAndSetsTheStatus)
{
  kvnDwgFilerOnBufferPtr filer = kvnNewBufferFiler();
  filer->wrInt16(0x0102);
  filer->seek(0, OdDb::kSeekFromStart);
  // The two stored bytes are 02 01 in little-endian order. Two zero bytes complete the integer,
  // which therefore keeps the value 0x0102.
  EXPECT_EQ(filer->rdInt32(), 0x0102) << "the missing bytes read as zeros";
  EXPECT_NE(filer->filerStatus(), eOk);
  // A string count far beyond the bytes reads what there is and stops there.
  kvnDwgFilerOnBufferPtr text = kvnNewBufferFiler();
  // The count promises a million units, but just one follows. The reader must return that one and
  // flag the error instead of trusting the count.
  text->wrInt32(1000000);
  text->wrUInt16('W');
  text->seek(0, OdDb::kSeekFromStart);
  EXPECT_EQ(text->rdString(), OdString(OD_T("W")));
  EXPECT_NE(text->filerStatus(), eOk);
}

class EqualsByFilingTest : public RemappingTest
{
};

TEST_F(EqualsByFilingTest, IdsAreBlankedSizesAndHandlesCount)
{
  OdDbDatabasePtr db = newDrawing();
  const OdDbObjectId dashed = addLinetype(db, QStringLiteral("DASHED"));
  const OdDbObjectId a = addLayer(db, QStringLiteral("A"), 3);
  const OdDbObjectId b = addLayer(db, QStringLiteral("A2"), 3, dashed);
  // Records that differ only in their name's length or in an id.
  OdDbDatabasePtr other = newDrawing();
  // Same name and colour as the first layer, but in another drawing and with another linetype, so
  // the linetype id is what tells them apart.
  const OdDbObjectId sameName = addLayer(other, QStringLiteral("A"), 3, addLinetype(other, QStringLiteral("DASHED")));
  EXPECT_TRUE(equalsByFiling(a, sameName)) << "only the linetype id differs";
  EXPECT_FALSE(equalsByFiling(a, b)) << "names of different length file different sizes";
  // "A" and "B" have the same length, so the sizes match and the contents have to decide.
  EXPECT_FALSE(equalsByFiling(a, addLayer(other, QStringLiteral("B"), 3))) << "same size, other bytes";

  // Handles file as text: another handle, other bytes of the same size.
  kvnDwgFilerOnBufferPtr h1 = kvnNewBufferFiler(true), h2 = kvnNewBufferFiler(true);
  // 2A and 2B both have two digits, which gives equal sizes and different text.
  h1->wrDbHandle(OdDbHandle(OdUInt64(0x2A)));
  h2->wrDbHandle(OdDbHandle(OdUInt64(0x2B)));
  EXPECT_EQ(h1->buffer().size(), h2->buffer().size());
  EXPECT_NE(h1->buffer(), h2->buffer());
  // Two empty objects compare equal.
  OdDbDictionaryPtr nod2 = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite));
  // Each record has a handle of its own, so the equality below also shows that an object's
  // identity is not part of the comparison.
  const OdDbObjectId e1 = nod2->setAt(OD_T("E1"), OdDbXrecord::createObject());
  const OdDbObjectId e2 = nod2->setAt(OD_T("E2"), OdDbXrecord::createObject());
  nod2.release();
  EXPECT_TRUE(equalsByFiling(e1, e2));
}
