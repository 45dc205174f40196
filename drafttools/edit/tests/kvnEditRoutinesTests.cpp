// The clone routine: clones per entity and matrix in order, into each
// source's own block, with the source's properties and its own owned
// objects, the terrain modeller's link fixes once per clone, and a pass
// rolled back by its transaction scope.
#include "kvnEditRoutines.h"

#include "kvnDrawingHelpers.h"
#include "kvnFakeTerrainModeller.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbServicesTestUtils.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

using namespace kvn::drafttools;

namespace {

// Patios are red, buildings yellow, statically registered entities green,
// others of no such kind; every call on a clone is written down. It throws at the call numbered
// failAt (from 1) when set.
class RecordingTerrain : public kvnFakeTerrainModeller
{
public:
  // Mutable because note() is const and still has to append to it.
  mutable QStringList calls;
  // Zero switches the failure off. The throw comes before the call is recorded, so with 3 the list
  // holds two entries when the third call fails.
  mutable int failAt = 0;

  // Turns the entity's colour into a label for the log, so a test picks the expected entry by
  // colouring the source line. It works on clones because they carry their source's colour.
  bool afterCopy(OdDbEntity* e, OdDbDatabase*) override
  {
    switch (colour(e))
    {
    case 1: return note("freePatio", e);
    case 2: return note("freeBuilding", e);
    case 3: return note("register", e);
    default: return note("afterCopy", e);
    }
  }

  // Ids of the original lines, filled by addLine(). A fix applied to an original instead of its
  // clone gets " on a source" added to its entry, which breaks the comparison with the expected
  // list.
  OdDbObjectIdArray sources;

private:
  static int colour(OdDbEntity* e) { return e ? e->colorIndex() : -1; }
  bool note(const char* what, OdDbEntity* e) const
  {
    if (failAt && calls.size() + 1 == failAt)
      throw OdError(eInvalidInput);
    const bool isSource = std::find(sources.begin(), sources.end(), e->objectId()) != sources.end();
    calls << QString::fromLatin1(what) + (isSource ? QStringLiteral(" on a source") : QString());
    return true;
  }
};

class CloneRoutineTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_set = OdDbSelectionSet::createObject(m_pDb);
  }
  // The application object outlives the fixture, so the carrier must be unregistered before it is
  // destroyed with the test.
  void TearDown() override { useTerrain(false); }
  // Withdraws the old registration before the carrier's object is changed, and fills the carrier
  // before registering it again. Calling it with false when nothing is registered just empties the
  // carrier, so TearDown() can do so after any test.
  void useTerrain(bool on)
  {
    const QString id = QString::fromLatin1(IkvnTerrainModellerModule::serviceId());
    if (m_registered)
      kvnTestApplication::instance()->unregisterService(id, &m_carrier);
    m_carrier.setObject(OdRxObjectPtr(), {});
    m_registered = on;
    if (!on)
      return;
    // The smart pointer refers to a member of the fixture. OdStaticRxObject makes that possible,
    // because releasing the last reference doesn't delete the object.
    m_carrier.setObject(OdRxObjectPtr(&m_terrain), {});
    kvnTestApplication::instance()->registerService(id, &m_carrier);
  }
  // Adds a vertical line at x to the given block and puts its id in both the selection and the
  // recorder's sources. The x of the start point then identifies the line and its clones in the
  // checks.
  OdDbObjectId addLine(const OdDbObjectId& space, double x, int colour = 256)
  {
    OdDbBlockTableRecordPtr block = space.safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(m_pDb);
    line->setStartPoint(OdGePoint3d(x, 0, 0));
    line->setEndPoint(OdGePoint3d(x, 1, 0));
    line->setColorIndex(OdUInt16(colour));
    const OdDbObjectId id = block->appendOdDbEntity(line);
    m_set->append(id);
    m_terrain.sources.append(id);
    return id;
  }
  // The entities of a block after the first `skip`, as their start x.
  std::vector<double> startsIn(const OdDbObjectId& space, unsigned skip) const
  {
    // New entities come after the existing ones, so skipping the number of originals leaves the
    // clones in the order they were made. An entry that can't be opened as a line is reported as
    // -1 and not dropped, which keeps the positions right.
    std::vector<double> out;
    OdDbBlockTableRecordPtr block = space.safeOpenObject();
    const OdDbObjectIdArray ids = block->entityIds();
    for (unsigned i = skip; i < ids.size(); ++i)
    {
      OdDbLinePtr line = OdDbLine::cast(ids[i].openObject());
      out.push_back(line.isNull() ? -1 : line->startPoint().x);
    }
    return out;
  }
  unsigned countIn(const OdDbObjectId& space) const
  {
    OdDbBlockTableRecordPtr block = space.safeOpenObject();
    return block->entityIds().size();
  }
  static OdArray<OdGeMatrix3d> shifts(std::initializer_list<double> xs)
  {
    OdArray<OdGeMatrix3d> list;
    for (double x : xs)
      list.append(OdGeMatrix3d::translation(OdGeVector3d(x, 0, 0)));
    return list;
  }

  // Declared first so that it is destroyed last, after the database and the selection set that
  // need the runtime.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbSelectionSetPtr m_set;
  OdStaticRxObject<RecordingTerrain> m_terrain;
  kvnUniversalRegistrationQObject m_carrier;
  bool m_registered = false;
};

TEST_F(CloneRoutineTest, ClonesPerEntityAndMatrixInOrder)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  addLine(ms, 0);
  addLine(ms, 100);
  ASSERT_TRUE(cloneByTransforms(m_set, shifts({1, 2, 3}), m_pDb));
  // The matrices run inside the entities: the line at 0 gives 1, 2, 3 before the line at 100 gives
  // 101, 102, 103. The two originals are skipped.
  EXPECT_EQ(startsIn(ms, 2), (std::vector<double>{1, 2, 3, 101, 102, 103}));
  EXPECT_TRUE(cloneByTransforms(m_set, OdArray<OdGeMatrix3d>(), m_pDb)) << "no matrix: no clone";
  // Two lines and six clones make 8. The call without matrices succeeded but added nothing.
  EXPECT_EQ(countIn(ms), 8u);
}

TEST_F(CloneRoutineTest, EachCopyStaysInItsSourcesSpaceWithItsProperties)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId(), ps = m_pDb->getPaperSpaceId();
  addLine(ms, 0, 5);
  const OdDbObjectId inLayout = addLine(ps, 10, 6);
  {
    // The inner block makes the smart pointers let go of the layer table and the line, opened for
    // writing, before the clone routine opens the line itself.
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Benches"));
    layers->add(layer);
    OdDbLinePtr line = inLayout.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(line->setLayer(OD_T("Benches")), eOk);
  }
  ASSERT_TRUE(cloneByTransforms(m_set, shifts({1}), m_pDb));
  EXPECT_EQ(startsIn(ms, 1), (std::vector<double>{1}));
  ASSERT_EQ(startsIn(ps, 1), (std::vector<double>{11})) << "the layout's copy stays in the layout";
  OdDbBlockTableRecordPtr layout = ps.safeOpenObject();
  // Index 0 in the layout is the source line, so index 1 is its copy.
  OdDbLinePtr copy = layout->entityIds()[1].safeOpenObject();
  EXPECT_EQ(copy->colorIndex(), 6);
  EXPECT_EQ(copy->layer(), OdString(OD_T("Benches"))) << "the current layer does not replace the source's";
}

TEST_F(CloneRoutineTest, OwnedObjectsAreCopiedNotShared)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  const OdDbObjectId id = addLine(ms, 0);
  OdDbObjectId sourceDictionary;
  {
    OdDbLinePtr line = id.safeOpenObject(OdDb::kForWrite);
    line->createExtensionDictionary();
    sourceDictionary = line->extensionDictionary();
  }
  ASSERT_FALSE(sourceDictionary.isNull());
  ASSERT_TRUE(cloneByTransforms(m_set, shifts({1, 2}), m_pDb));
  OdDbBlockTableRecordPtr block = ms.safeOpenObject();
  // Starts with the source's dictionary and grows with each copy, so sharing is noticed both with
  // the source and between two copies.
  OdDbObjectIdArray seen{sourceDictionary};
  for (unsigned i = 1; i < 3; ++i)
  {
    OdDbLinePtr copy = block->entityIds()[i].safeOpenObject();
    const OdDbObjectId dictionary = copy->extensionDictionary();
    ASSERT_FALSE(dictionary.isNull());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), dictionary), 0) << "copy " << i << " shares a dictionary";
    // A copied dictionary must also name its own line as owner; a new id alone wouldn't show that.
    EXPECT_EQ(dictionary.safeOpenObject()->ownerId(), copy->objectId());
    seen.append(dictionary);
  }
}

TEST_F(CloneRoutineTest, ErasedAndNonEntityMembersArePassedOver)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  addLine(ms, 0);
  const OdDbObjectId erased = addLine(ms, 50);
  erased.safeOpenObject(OdDb::kForWrite)->erase();
  // A layer record is a database object but not an entity, so the selection now holds one member
  // of a kind that can't be cloned into a block.
  m_set->append(m_pDb->getLayerZeroId());
  addLine(ms, 100);
  ASSERT_TRUE(cloneByTransforms(m_set, shifts({1}), m_pDb));
  // The three skipped entries are the added lines, the erased one included. The clones at 1 and
  // 101 show that the pass goes on after a member it can't use.
  EXPECT_EQ(startsIn(ms, 3), (std::vector<double>{1, 101}));
  EXPECT_FALSE(cloneByTransforms(nullptr, shifts({1}), m_pDb));
}

TEST_F(CloneRoutineTest, TheTerrainFixesRunOncePerClone)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  addLine(ms, 0, 1);
  addLine(ms, 10, 2);
  addLine(ms, 20, 3);
  addLine(ms, 30, 7);
  ASSERT_TRUE(cloneByTransforms(m_set, shifts({1}), m_pDb));
  EXPECT_TRUE(m_terrain.calls.isEmpty()) << "no terrain modeller loaded: no fixes, copies all the same";
  EXPECT_EQ(countIn(ms), 8u);
  useTerrain(true);
  // The selection still holds just the four sources, not the clones of the first pass, so two
  // matrices give 8 more clones and 8 calls, and the total rises from 8 to 16.
  ASSERT_TRUE(cloneByTransforms(m_set, shifts({1, 2}), m_pDb));
  EXPECT_EQ(m_terrain.calls, (QStringList{QStringLiteral("freePatio"), QStringLiteral("freePatio"),
                                          QStringLiteral("freeBuilding"), QStringLiteral("freeBuilding"),
                                          QStringLiteral("register"), QStringLiteral("register"),
                                          QStringLiteral("afterCopy"), QStringLiteral("afterCopy")}));
  EXPECT_EQ(countIn(ms), 16u);
}

TEST_F(CloneRoutineTest, ALongPassShowsTheProgressWindow)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  for (int i = 0; i < 100; ++i)
    addLine(ms, i);
  kvnTestApplication* app = kvnTestApplication::instance();
  // The application object is shared between tests, so titles and texts from earlier passes are
  // cleared first.
  app->progressTitles.clear();
  app->progressTexts.clear();
  OdArray<OdGeMatrix3d> hundred;
  for (int k = 1; k <= 100; ++k)
    hundred.append(OdGeMatrix3d::translation(OdGeVector3d(0, k, 0)));
  ASSERT_TRUE(cloneByTransforms(m_set, hundred, m_pDb));
  EXPECT_TRUE(app->progressTitles.isEmpty()) << "10,000 clones go without";
  // One more matrix makes 100 * 101 = 10,100 clones and takes the pass over the limit, since
  // exactly 10,000 shows no window.
  hundred.append(OdGeMatrix3d::translation(OdGeVector3d(0, 101, 0)));
  ASSERT_TRUE(cloneByTransforms(m_set, hundred, m_pDb));
  EXPECT_EQ(app->progressTitles, QStringList{QStringLiteral("Copying")});
  // One text per 1000 clones: 10,100 gives ten, and the last 100 clones add none.
  EXPECT_EQ(app->progressTexts.size(), 10);
  EXPECT_EQ(app->progressTexts.value(0), QStringLiteral("Copied 1000 of 10100"));
  EXPECT_EQ(countIn(ms), 100u + 10000u + 10100u);
}

TEST_F(CloneRoutineTest, APassThatFailsIsRolledBackByItsScope)
{
  const OdDbObjectId ms = m_pDb->getModelSpaceId();
  addLine(ms, 0, 1);
  addLine(ms, 10, 1);
  useTerrain(true);
  // Two lines and two matrices mean four fixes. The third belongs to the first clone of the second
  // line, so the pass breaks off when the first line's clones have already been made.
  m_terrain.failAt = 3;
  try
  {
    // The exception leaves the block before commit() is reached, and the scope's destructor then
    // undoes the clones made so far. Without the scope they would remain, as the routine is
    // expected to let the error through.
    kvn::utils::DatabaseTransactionScope pass(m_pDb, true);
    cloneByTransforms(m_set, shifts({1, 2}), m_pDb);
    pass.commit();
    ADD_FAILURE() << "the failing fix was not seen";
  }
  catch (const OdError&)
  {
  }
  // Just the two source lines are left. They were added before the scope was opened, so the
  // rollback doesn't touch them.
  EXPECT_EQ(countIn(ms), 2u) << "no half-done pass stays";
}

} // namespace
