// "Patio_Attach" and "Patio_Detach" typed at the console, the entities
// picked by handle in a view: the owner's list, the patio's owner and the
// rebuild each run asks for.
#include "kvnPatioTestFixture.h"

#include "../../builders/tests/kvnViewOfDrawingTest.h"

namespace {

class PatioAttachTest : public kvnViewOfDrawingTest<PatioTest>
{
protected:
  static QString handleOf(const OdDbObjectId& id) { return id.getHandle().ascii().toQString(); }
  kvnDbPatioPtr patio(const OdDbObjectId& id) const { return kvnDbPatio::cast(id.safeOpenObject().get()); }
  // The rebuild requests queued since the last call.
  QStringList rebuilds() { return takeQueued().filter(QStringLiteral("InvalidateEntity ")); }
};

} // namespace

TEST_F(PatioAttachTest, AttachToABuildingOrAPoolOnceAndDetachAgain)
{
  const OdDbObjectId building = addBuilding(rectangle(4, 4, 8, 8, 0.0, false))->objectId();
  const OdDbObjectId pool = addPool(30, 4, 4, 3)->objectId();
  const OdDbObjectId first = addPatio(rectangle(0, 0, 12, 12, 0.0))->objectId();
  const OdDbObjectId second = addPatio(rectangle(26, 0, 38, 12, 0.0))->objectId();
  takeQueued();

  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(first), handleOf(building)});
  EXPECT_EQ(patio(first)->getEntityOwner(), building);
  EXPECT_EQ(kvnDbBuilding::cast(building.safeOpenObject().get())->patioIds().size(), 1u);
  const QStringList asked = rebuilds();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(kvnFindService<IkvnDrawingIdentity>()->objectReference(first))) << asked[0].toStdString();

  // Again with the same pair: still one entry, still rebuilt.
  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(first), handleOf(building)});
  EXPECT_EQ(kvnDbBuilding::cast(building.safeOpenObject().get())->patioIds().size(), 1u);
  EXPECT_EQ(rebuilds().size(), 1);
  // Already owned: another owner does not take it.
  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(first), handleOf(pool)});
  EXPECT_EQ(patio(first)->getEntityOwner(), building);
  EXPECT_TRUE(kvnDbSwimPool::cast(pool.safeOpenObject().get())->decks().isEmpty());
  rebuilds();

  // A pool as owner; the owner prompt refuses a patio and asks again.
  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(second), handleOf(first), handleOf(pool)});
  EXPECT_EQ(patio(second)->getEntityOwner(), pool);
  EXPECT_EQ(kvnDbSwimPool::cast(pool.safeOpenObject().get())->decks().size(), 1u);
  EXPECT_GE(m_console->history().filter(QStringLiteral("Select entity to attach")).size(), 2);
  rebuilds();

  m_console->runScript({QStringLiteral("Patio_Detach"), handleOf(first)});
  EXPECT_FALSE(patio(first)->getEntityOwner().isValid());
  EXPECT_TRUE(kvnDbBuilding::cast(building.safeOpenObject().get())->patioIds().isEmpty());
  EXPECT_EQ(rebuilds().size(), 1);
}

TEST_F(PatioAttachTest, DetachFromAnErasedOwnerAndCancelledPromptsChangeNothing)
{
  const OdDbObjectId pool = addPool(4, 4, 4, 3)->objectId();
  const OdDbObjectId id = addPatio(rectangle(0, 0, 12, 12, 0.0))->objectId();
  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(id), handleOf(pool)});
  ASSERT_EQ(patio(id)->getEntityOwner(), pool);
  takeQueued();

  // The owner prompt left: the patio keeps its owner, nothing is rebuilt.
  m_console->runScript({QStringLiteral("Patio_Attach"), handleOf(id)});
  EXPECT_EQ(patio(id)->getEntityOwner(), pool);
  EXPECT_TRUE(rebuilds().isEmpty());
  m_console->runScript({QStringLiteral("Patio_Detach")});
  EXPECT_TRUE(rebuilds().isEmpty());

  pool.safeOpenObject(OdDb::kForWrite)->erase(true);
  m_console->runScript({QStringLiteral("Patio_Detach"), handleOf(id)});
  EXPECT_EQ(patio(id)->getEntityOwner(), pool) << "an erased owner does not open: the link stays";
  EXPECT_EQ(rebuilds().size(), 1) << "rebuilt all the same";
}
