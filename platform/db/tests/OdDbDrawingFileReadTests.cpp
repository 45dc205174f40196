// Reading a drawing large enough for the block-wise checksum of the object list.
#include "OdDbCoreTestUtils.h"
#include "OdDbDrawingFormat.h"

#include "kvnTestSupport.h"

#include <QByteArray>

#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace
{
QByteArray fileBytes(const OdString& path) { return kvn::testing::readFile(path.toQString()); }
void writeBytes(const OdString& path, const QByteArray& bytes) { kvn::testing::writeFile(path.toQString(), bytes); }

// CRC-32C bit by bit, as the format defines it.
OdUInt32 referenceCrc(const char* p, size_t n)
{
  OdUInt32 c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i)
  {
    c ^= static_cast<OdUInt8>(p[i]);
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

class LargeDrawingTest : public DbTest
{
protected:
  void SetUp() override
  {
    DbTest::SetUp();
    for (int i = 0; i < kEntities; ++i)
    {
      const OdDbObjectId id = addTestEntity(OdGePoint3d(i, 2.0 * i, 0.0));
      if (i == kEntities / 2)
        m_middle = id;
    }
    m_path = tempFile("large.dwg");
    m_pDb->writeFile(m_path);
    m_bytes = fileBytes(m_path);
  }
  // Reads bytes into a new database; the error text, or empty when it read.
  OdString readBack(const QByteArray& bytes, OdUInt32* pNumObjects = nullptr)
  {
    const OdString path = tempFile("large-copy.dwg");
    writeBytes(path, bytes);
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setAppServices(&m_runtime->services());
    try
    {
      pDb->readFile(path);
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(pDb->numObjects(), 0u);
      return e.description();
    }
    if (pNumObjects)
      *pNumObjects = pDb->numObjects();
    return OdString();
  }
  // Where the record of an entity starts (u32 class, u64 handle, u64 owner, u32 length).
  int recordOf(const OdDbObjectId& id) const
  {
    OdUInt64 key[2] = {id.getHandle().value(), m_pDb->getModelSpaceId().getHandle().value()};
    const int at = m_bytes.indexOf(QByteArray(reinterpret_cast<const char*>(key), sizeof(key)));
    EXPECT_GT(at, 4);
    return at - 4;
  }
  static const int kEntities = 20000;
  OdDbObjectId m_middle;
  OdString m_path;
  QByteArray m_bytes;
};
}

// The checksum summed in parts on several threads is the one summed in one
// pass, for sizes that end inside a part, on its end, or just after it.
TEST(DrawingChecksum, SummedInPartsItIsTheOneOfOnePass)
{
  const size_t kPart = 8 * 1024 * 1024;
  std::vector<OdUInt8> bytes(5 * kPart + 4099);
  OdUInt32 x = 12345;
  for (OdUInt8& b : bytes)
  {
    x = x * 1664525u + 1013904223u;
    b = static_cast<OdUInt8>(x >> 24);
  }
  for (size_t n : {4 * kPart, 4 * kPart + 1, 5 * kPart - 3, 5 * kPart, bytes.size()})
  {
    SCOPED_TRACE(n);
    EXPECT_EQ(OdDbDrawingFormat::crc32Parallel(bytes.data(), n), OdDbDrawingFormat::crc32(bytes.data(), n));
  }
}

TEST_F(LargeDrawingTest, StoredChecksumIsPlainCrc32cAndTheDrawingReadsBack)
{
  ASSERT_GT(m_bytes.size(), 1 << 20);
  OdUInt32 stored;
  std::memcpy(&stored, m_bytes.constData() + m_bytes.size() - 8, 4);
  EXPECT_EQ(stored, referenceCrc(m_bytes.constData(), static_cast<size_t>(m_bytes.size() - 8)));
  OdUInt32 numObjects = 0;
  EXPECT_TRUE(readBack(m_bytes, &numObjects).isEmpty());
  EXPECT_EQ(numObjects, m_pDb->numObjects());
}

// A damaged byte anywhere is reported as damage, also where the first pass
// would otherwise stop on what it read (a class index, a record length).
TEST_F(LargeDrawingTest, DamageInTheObjectListIsAChecksumFailure)
{
  std::vector<QByteArray> damaged;
  for (int at : {m_bytes.size() / 3, m_bytes.size() - 200, m_bytes.size() - 9})
  {
    QByteArray b = m_bytes;
    b[at] = static_cast<char>(b[at] ^ 0x5A);
    damaged.push_back(b);
  }
  const int record = recordOf(m_middle);
  for (int field : {0, 20})
  {
    QByteArray b = m_bytes;
    for (int at = record + field; at < record + field + 4; ++at)
      b[at] = static_cast<char>(0xFF);
    damaged.push_back(b);
  }
  for (size_t i = 0; i < damaged.size(); ++i)
  {
    SCOPED_TRACE(i);
    const OdString text = readBack(damaged[i]);
    EXPECT_NE(text.find(L"checksum"), -1) << text.toUtf8();
  }
}

// Owner handles that do not match the containers' lists are refused, with the
// checksum made right so that only the owner check can find them.
TEST_F(LargeDrawingTest, OwnersThatTheirContainersDoNotListAreRefused)
{
  const OdDbObjectId loose = addTestObject(5);  // owned by the named objects dictionary
  m_pDb->writeFile(m_path);
  m_bytes = fileBytes(m_path);
  auto withOwner = [&](const OdDbObjectId& id, const OdDbObjectId& currentOwner, const OdDbObjectId& newOwner) {
    QByteArray b = m_bytes;
    OdUInt64 key[2] = {id.getHandle().value(), currentOwner.getHandle().value()};
    const int at = b.indexOf(QByteArray(reinterpret_cast<const char*>(key), sizeof(key)));
    EXPECT_GT(at, 4);
    const OdUInt64 owner = newOwner.getHandle().value();
    std::memcpy(b.data() + at + 8, &owner, 8);
    const OdUInt32 crc = referenceCrc(b.constData(), static_cast<size_t>(b.size() - 8));
    std::memcpy(b.data() + b.size() - 8, &crc, 4);
    return b;
  };
  struct Case
  {
    const char* name;
    QByteArray bytes;
    const wchar_t* text;
  };
  const Case cases[] = {
    {"listed by model space, names paper space",
     withOwner(m_middle, m_pDb->getModelSpaceId(), m_pDb->getPaperSpaceId()), L"but names another owner"},
    {"names model space, listed by nobody",
     withOwner(loose, m_pDb->getNamedObjectsDictionaryId(), m_pDb->getModelSpaceId()),
     L"as its owner, which does not list it"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdString text = readBack(c.bytes);
    EXPECT_NE(text.find(c.text), -1) << text.toUtf8();
  }
  EXPECT_TRUE(readBack(m_bytes).isEmpty());
}

// A record of no known class or of a length past the end is refused, and one
// that takes the handle of an earlier one names the first such handle in file
// order, whether the drawing's object list is walked on one thread or, in a
// drawing of more objects, on several.
TEST_F(LargeDrawingTest, DamagedRecordsAndHandlesUsedTwiceAreRefusedAtTheFirstInFileOrder)
{
  std::vector<OdDbObjectId> ids;
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round ? "many objects" : "fewer objects");
    if (round)
    {
      for (int i = 0; i < kEntities; ++i)
        addTestEntity(OdGePoint3d(i, -1.0, 0.0));
      m_pDb->writeFile(m_path);
      m_bytes = fileBytes(m_path);
    }
    ids.clear();
    OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    pSpace.release();
    const size_t n = ids.size();
    // Each pair: the later record takes the earlier one's handle.
    auto withHandlesOf = [&](std::initializer_list<std::pair<OdDbObjectId, OdDbObjectId>> pairs) {
      QByteArray b = m_bytes;
      for (const auto& pair : pairs)
      {
        const OdUInt64 handle = pair.first.getHandle().value();
        std::memcpy(b.data() + recordOf(pair.second) + 4, &handle, 8);
      }
      const OdUInt32 crc = referenceCrc(b.constData(), static_cast<size_t>(b.size() - 8));
      std::memcpy(b.data() + b.size() - 8, &crc, 4);
      return b;
    };
    // A record whose class or length cannot be is reported as the walk meets it.
    auto withField = [&](const OdDbObjectId& id, int offset) {
      QByteArray b = m_bytes;
      const OdUInt32 damaged = 0xFFFFFFF0u;
      std::memcpy(b.data() + recordOf(id) + offset, &damaged, 4);
      const OdUInt32 crc = referenceCrc(b.constData(), static_cast<size_t>(b.size() - 8));
      std::memcpy(b.data() + b.size() - 8, &crc, 4);
      return b;
    };
    const OdString unknownClass = readBack(withField(ids[n / 3], 0));
    EXPECT_NE(unknownClass.find(L"object " + ids[n / 3].getHandle().ascii() + L" has an unknown class"), -1)
        << unknownClass.toUtf8();
    const OdString cutOff = readBack(withField(ids[n / 3], 20));
    EXPECT_NE(cutOff.find(L"cut off in the object list"), -1) << cutOff.toUtf8();
    struct Case
    {
      const char* name;
      QByteArray bytes;
      OdDbObjectId reported;
    };
    const Case cases[] = {
      {"one", withHandlesOf({{ids[n * 3 / 10], ids[n * 7 / 10]}}), ids[n * 3 / 10]},
      {"neighbours", withHandlesOf({{ids[n / 2], ids[n / 2 + 1]}}), ids[n / 2]},
      {"two, the second pair inside the first",
       withHandlesOf({{ids[n / 10], ids[n * 8 / 10]}, {ids[n * 2 / 10], ids[n * 6 / 10]}}), ids[n * 2 / 10]},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.name);
      const OdString text = readBack(c.bytes);
      EXPECT_NE(text.find(L"object handle " + c.reported.getHandle().ascii() + L" is null or used twice"), -1)
          << text.toUtf8();
    }
    EXPECT_TRUE(readBack(m_bytes).isEmpty());
  }
}
