// Objects are found by their handles whatever the handles are: in sequence or
// not, with gaps, far apart, erased, read from a drawing or added after it
// was read (made on other threads).
#include "OdDbCoreTestUtils.h"
#include "OdDbObjectArena.h"

#include <algorithm>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace
{
class HandleTableTest : public DbTest
{
protected:
  OdDbObjectId add(OdInt32 value, OdUInt64 handle = 0)
  {
    kvnTestObjectPtr p = kvnTestObject::createObject();
    p->setValue(value);
    return m_pDb->addOdDbObject(p, m_pDb->getNamedObjectsDictionaryId(), OdDbHandle(handle));
  }
  // Every handle finds the object of its value, and the handles between them find nothing.
  static void expectFound(OdDbDatabase* pDb, const std::map<OdUInt64, OdInt32>& values, const char* where)
  {
    for (const auto& v : values)
    {
      OdDbObjectId id = pDb->getOdDbObjectId(OdDbHandle(v.first));
      ASSERT_FALSE(id.isNull()) << where << ": handle " << std::hex << v.first;
      EXPECT_EQ(id.getHandle().value(), v.first) << where;
      EXPECT_EQ(kvnTestObjectPtr(id.safeOpenObject())->value(), v.second) << where << ": handle " << std::hex << v.first;
    }
    OdUInt64 previous = 0;
    for (const auto& v : values)
    {
      for (OdUInt64 gap : {previous + 1, (previous + v.first) / 2, v.first - 1})
      {
        if (gap <= previous || gap >= v.first || gap < 0x1000)
          continue;
        EXPECT_TRUE(pDb->getOdDbObjectId(OdDbHandle(gap)).isNull()) << where << ": gap " << std::hex << gap;
      }
      previous = v.first;
    }
  }
};
} // namespace

// Handles given out of order, with gaps and far beyond the others (enough of
// them for a read on several threads), some of them erased before saving.
TEST_F(HandleTableTest, HandlesOutOfOrderWithGapsFarApartAndErasedAreFoundBeforeAndAfterReading)
{
  const int kCount = 40000;
  std::vector<OdUInt64> handles;
  for (int i = 0; i < kCount; ++i)
    handles.push_back(0x1000 + 3 * static_cast<OdUInt64>(i));
  std::shuffle(handles.begin(), handles.end(), std::mt19937(7));
  for (OdUInt64 far : {OdUInt64(1) << 40, (OdUInt64(1) << 40) + 5, OdUInt64(0x7FFFFFFFFFFF0000)})
    handles.insert(handles.begin() + handles.size() / 2, far);
  std::map<OdUInt64, OdInt32> values;
  std::vector<OdDbObjectId> ids;
  for (size_t i = 0; i < handles.size(); ++i)
  {
    ids.push_back(add(static_cast<OdInt32>(i), handles[i]));
    values[handles[i]] = static_cast<OdInt32>(i);
  }
  // Every seventh object erased: still found by its handle, not saved.
  for (size_t i = 0; i < ids.size(); i += 7)
    ids[i].safeOpenObject(OdDb::kForWrite)->erase();
  for (size_t i = 0; i < ids.size(); i += 7)
  {
    EXPECT_EQ(m_pDb->getOdDbObjectId(OdDbHandle(handles[i])), ids[i]);
    EXPECT_TRUE(ids[i].isErased());
  }
  std::map<OdUInt64, OdInt32> kept = values;
  for (size_t i = 0; i < ids.size(); i += 7)
    kept.erase(handles[i]);
  EXPECT_EQ(m_pDb->handseed().value(), OdUInt64(0x7FFFFFFFFFFF0001));

  const OdString path = tempFile("handles.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  expectFound(pRead, kept, "read");
  for (size_t i = 0; i < ids.size(); i += 7)
    EXPECT_TRUE(pRead->getOdDbObjectId(OdDbHandle(handles[i])).isNull()) << std::hex << handles[i];
  EXPECT_EQ(pRead->handseed().value(), OdUInt64(0x7FFFFFFFFFFF0001));
  // A handle in use is refused; one in a gap is taken.
  m_pDb = pRead;
  EXPECT_THROW(add(-1, handles[1]), OdError);
  add(-2, 0x1001);
  kept[0x1001] = -2;
  expectFound(pRead, kept, "after adding");
}

// Objects made on several threads and added after the drawing was read get
// new handles, all found, next to those read.
TEST_F(HandleTableTest, ObjectsMadeOnOtherThreadsAndAddedAfterReadingGetHandlesOfTheirOwn)
{
  std::map<OdUInt64, OdInt32> values;
  for (OdInt32 i = 0; i < 3000; ++i)
    values[add(i).getHandle().value()] = i;
  const OdString path = tempFile("added.dwg");
  m_pDb->writeFile(path);
  m_pDb = odDbReadDrawing(path, &m_runtime->services());
  const OdUInt64 seed = m_pDb->handseed().value();

  const int kThreads = 4, kEach = 5000;
  std::vector<std::vector<kvnTestObjectPtr>> made(kThreads);
  OdDbObjectArena arena;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      OdDbObjectArena::Scope scope(t % 2 ? &arena : nullptr);
      for (int i = 0; i < kEach; ++i)
      {
        made[t].push_back(kvnTestObject::createObject());
        made[t].back()->setValue(100000 * (t + 1) + i);
      }
    });
  for (std::thread& t : threads)
    t.join();
  for (int t = 0; t < kThreads; ++t)
    for (const kvnTestObjectPtr& p : made[t])
    {
      const OdUInt64 handle =
        m_pDb->addOdDbObject(p, m_pDb->getNamedObjectsDictionaryId()).getHandle().value();
      EXPECT_GE(handle, seed);
      EXPECT_TRUE(values.emplace(handle, p->value()).second) << "handle given twice: " << std::hex << handle;
    }
  made.clear();
  expectFound(m_pDb, values, "added");

  // Far beyond the others, and the objects after it.
  add(-1, OdUInt64(1) << 44);
  values[OdUInt64(1) << 44] = -1;
  for (OdInt32 i = 0; i < 100; ++i)
    values[add(-2 - i).getHandle().value()] = -2 - i;
  expectFound(m_pDb, values, "beyond");
}
