// Safe ids across the life of their drawing: reference counts, the lazy
// reset once only safe ids hold a closed drawing, and the conversions.
#include "kvnSafeObjectId.h"
#include "cmpOdDbEntityPtr.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbServicesTestUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// The non-constant conversion: the stored id as it is.
OdDbObjectId stored(kvnSafeObjectId& id) { return id; }

// The tests share one drawing with one line in it. They compare reference counts with a value
// taken at their own start, because m_pDb already holds a reference of its own.
class SafeObjectIdTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_lineId = addLine(m_pDb);
  }
  // Static and handed its drawing, so that tests can also fill a second or a short-lived one. Both
  // smart pointers are gone on return, which closes the model space and the line before a test
  // uses the id.
  static OdDbObjectId addLine(OdDbDatabase* pDb)
  {
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(pDb);
    return ms->appendOdDbEntity(line);
  }
  long refs() const { return m_pDb->numRefs(); }

  // Declared before m_pDb because members are destroyed in reverse order: the drawing is let go
  // while the runtime still exists.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_lineId;
};

TEST_F(SafeObjectIdTest, EmptySafeIdAnswersNull)
{
  // Being const, the object goes through the constant conversions below; stored() reaches the
  // other one.
  const kvnSafeObjectId id;
  EXPECT_TRUE(id.isNull());
  EXPECT_FALSE(id.isValid());
  EXPECT_FALSE(id.isDbValid());
  EXPECT_FALSE(id.isErased());
  EXPECT_EQ(id.getHandle(), OdDbHandle());
  EXPECT_TRUE(OdDbObjectId(id).isNull());
  EXPECT_EQ(static_cast<OdDbStub*>(id), nullptr);
  EXPECT_TRUE(id.openObject().isNull());
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_TRUE(kvnSafeObjectId(OdDbObjectId()).isNull());
}

TEST_F(SafeObjectIdTest, BoundSafeIdOpensAndConvertsToItsId)
{
  const long before = refs();
  const kvnSafeObjectId id(m_lineId);
  EXPECT_EQ(refs(), before + 1);
  EXPECT_TRUE(id.isDbValid());
  EXPECT_FALSE(id.isNull());
  EXPECT_TRUE(id.isValid());
  EXPECT_FALSE(id.isErased());
  EXPECT_EQ(id.getHandle(), m_lineId.getHandle());
  EXPECT_EQ(OdDbObjectId(id), m_lineId);
  EXPECT_EQ(static_cast<OdDbStub*>(id), static_cast<OdDbStub*>(m_lineId));
  EXPECT_EQ(id.originalDatabase(), m_pDb.get());
  EXPECT_FALSE(OdDbLine::cast(id.openObject()).isNull());
  // Built from drawing and handle, the safe id finds the same object as when built from the id.
  const kvnSafeObjectId byHandle(m_pDb, m_lineId.getHandle());
  EXPECT_EQ(OdDbObjectId(byHandle), m_lineId);
}

TEST_F(SafeObjectIdTest, HandleNotFoundHoldsTheDrawingUntilTheFirstReset)
{
  const long before = refs();
  const kvnSafeObjectId id(m_pDb, OdDbHandle(0xFFFFF));
  EXPECT_EQ(refs(), before + 1) << "held although the handle names nothing";
  EXPECT_FALSE(id.isDbValid());
  EXPECT_TRUE(id.isNull());
  EXPECT_TRUE(id.openObject().isNull());
  EXPECT_EQ(refs(), before + 1) << "the plain queries do not reset";
  // The first call here that resets. It drops the reference although the object is const, so a
  // const safe id may still change what it holds.
  EXPECT_FALSE(id.isErased());
  EXPECT_EQ(refs(), before);
  EXPECT_EQ(id.database(), nullptr);
}

TEST_F(SafeObjectIdTest, ClosedDrawingSurvivesAndTheSafeIdEmptiesLazily)
{
  using Reset = std::function<void(const kvnSafeObjectId&)>;
  // The calls that may empty a safe id. A reset cannot be undone, so the loop gives each of them a
  // new drawing and a new safe id.
  const struct
  {
    const char* name;
    Reset reset;
  } resets[] = {
      {"isErased", [](const kvnSafeObjectId& id) { EXPECT_FALSE(id.isErased()); }},
      {"originalDatabase", [](const kvnSafeObjectId& id) { EXPECT_EQ(id.originalDatabase(), nullptr); }},
      {"constant conversion", [](const kvnSafeObjectId& id) { EXPECT_TRUE(OdDbObjectId(id).isNull()); }},
      {"stub conversion", [](const kvnSafeObjectId& id) { EXPECT_EQ(static_cast<OdDbStub*>(id), nullptr); }},
  };
  for (const auto& r : resets)
  {
    SCOPED_TRACE(r.name);
    OdDbDatabasePtr pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    const OdDbObjectId lineId = addLine(pDb);
    kvnSafeObjectId id(lineId);
    OdDbDatabase* raw = pDb.get();
    // The count is now 3: pDb, the safe id and this watcher. Clearing pDb leaves 2, and the
    // release below leaves 1, the safe id's own, which is the state that counts as closed.
    raw->addRef(); // a watcher, to read the count after the close
    pDb = nullptr;
    EXPECT_EQ(raw->numRefs(), 2);
    EXPECT_TRUE(id.isDbValid()) << "the watcher still holds it";
    raw->release();
    EXPECT_FALSE(id.isDbValid());
    EXPECT_TRUE(id.isNull());
    EXPECT_FALSE(id.isValid());
    EXPECT_EQ(id.database(), raw) << "plain queries keep the reference";
    EXPECT_EQ(stored(id), lineId) << "the non-constant conversion tests nothing";
    EXPECT_FALSE(id.openObject().isNull()) << "the last holder may still open";
    // This gives up the last reference, so raw must not be dereferenced from here on; above it is
    // only compared as an address.
    r.reset(id);
    EXPECT_EQ(id.database(), nullptr);
    EXPECT_TRUE(stored(id).isNull());
  }
}

TEST_F(SafeObjectIdTest, TwoSafeIdsHoldingTheLastReferencesStayValid)
{
  OdDbDatabasePtr pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
  const OdDbObjectId lineId = addLine(pDb);
  // Held by pointer so that the test can choose when this safe id dies.
  auto first = std::make_unique<kvnSafeObjectId>(lineId);
  const kvnSafeObjectId second(lineId);
  pDb = nullptr;
  EXPECT_TRUE(first->isDbValid());
  EXPECT_TRUE(second.isDbValid());
  // The count falls from 2 to 1. Validity rests on the number of references and not on who holds
  // them, so two safe ids keep each other valid until one goes.
  first.reset();
  EXPECT_FALSE(second.isDbValid());
  EXPECT_TRUE(OdDbObjectId(second).isNull());
}

TEST_F(SafeObjectIdTest, CopiesMovesAndAssignmentsCountReferences)
{
  const long before = refs();
  kvnSafeObjectId id(m_lineId);
  {
    kvnSafeObjectId copy(id);
    EXPECT_EQ(refs(), before + 2);
    // A move acts as a copy: id, copy and moved hold one reference each, which makes before + 3.
    // Reading copy afterwards is therefore intended.
    kvnSafeObjectId moved(std::move(copy));
    EXPECT_EQ(refs(), before + 3) << "the source of a move keeps its reference";
    EXPECT_EQ(OdDbObjectId(moved), m_lineId);
    EXPECT_EQ(OdDbObjectId(copy), m_lineId);
  }
  EXPECT_EQ(refs(), before + 1);

  // Starts on another object of the same drawing, so the assignment changes the id while the
  // drawing stays.
  kvnSafeObjectId same(m_pDb, m_pDb->getModelSpaceId().getHandle());
  EXPECT_EQ(refs(), before + 2);
  same = id;
  EXPECT_EQ(refs(), before + 2) << "the same drawing: no count changes";
  same = std::move(id);
  EXPECT_EQ(refs(), before + 2);
  EXPECT_EQ(OdDbObjectId(same), m_lineId);

  OdDbDatabasePtr pOther = m_runtime.services().createDatabase(true, OdDb::kMetric);
  // Read before any safe id is bound to this drawing; other and same then add one each, giving
  // otherBefore + 2.
  const long otherBefore = pOther->numRefs();
  const kvnSafeObjectId other(addLine(pOther));
  same = other;
  EXPECT_EQ(refs(), before + 1);
  EXPECT_EQ(pOther->numRefs(), otherBefore + 2);
  EXPECT_EQ(same.database(), pOther.get());
}

TEST_F(SafeObjectIdTest, BareIdAssignmentSwitchesOrReleasesTheDrawing)
{
  const long before = refs();
  kvnSafeObjectId id(m_lineId);
  OdDbDatabasePtr pOther = m_runtime.services().createDatabase(true, OdDb::kMetric);
  const long otherBefore = pOther->numRefs();
  const OdDbObjectId otherLine = addLine(pOther);
  // The reference moves with the id: the first drawing is back at its starting count and the
  // second gains one.
  id = otherLine;
  EXPECT_EQ(refs(), before);
  EXPECT_EQ(pOther->numRefs(), otherBefore + 1);
  EXPECT_EQ(OdDbObjectId(id), otherLine);
  id = m_pDb->getModelSpaceId();
  EXPECT_EQ(pOther->numRefs(), otherBefore);
  EXPECT_EQ(refs(), before + 1);
  // A null id has no drawing to hold, so the assignment only releases.
  id = OdDbObjectId();
  EXPECT_EQ(refs(), before);
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_TRUE(id.isNull());
}

TEST_F(SafeObjectIdTest, ErasedObjectIsReportedAndNotOpened)
{
  const kvnSafeObjectId id(m_lineId);
  // The temporary pointer closes the line at the end of this statement, so the erase is complete
  // before the safe id is asked.
  m_lineId.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_TRUE(id.isErased());
  EXPECT_TRUE(id.openObject().isNull());
  EXPECT_TRUE(id.isDbValid()) << "an erased object's drawing stays open";
}

TEST_F(SafeObjectIdTest, EntityPointersOrderByIdentity)
{
  OdDbEntityPtr a = m_lineId.safeOpenObject();
  OdDbEntityPtr again = m_lineId.safeOpenObject();
  // Never appended to a drawing, so this line has no object id to be ordered by.
  OdDbEntityPtr b = OdDbLine::createObject();
  std::set<OdDbEntityPtr, cmpOdDbEntityPtr> set = {a, again, b};
  EXPECT_EQ(set.size(), 2u) << "two pointers to one entity are one key";
  // Exactly one of the two orders may hold for different entities; std::set needs that to tell
  // keys apart.
  EXPECT_NE(cmpOdDbEntityPtr()(a, b), cmpOdDbEntityPtr()(b, a));
}

} // namespace
