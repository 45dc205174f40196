// Reading a drawing large enough for the block-wise checksum of the object list.
#include "OdDbCoreTestUtils.h"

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
