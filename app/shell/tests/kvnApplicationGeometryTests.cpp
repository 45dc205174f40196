// Geometry and block services of the application interface: the extents
// cache and its lifetime, rectangle and ray hits, block walks, references
// and identities to drawings, units, multi-representation blocks, the
// deferred refresh of a drawing that closed, material use and files.
#include "kvnApplication.h"
#include "kvnFakeConsole.h"
#include "kvnShellTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdGeLine3d.h"
#include "OdRxClass.h"
#include "OdqHostBoxes.h"
#include "kvnIMultiMaterialEntity.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

// Gives the concrete class, which the tests need to reach picking().extentsCache() and look at its
// maps directly. face() below returns the same object through its interface, for service
// registration and broadcasts.
kvnApplication* app() { return kvnApplication::instance(); }
IkvnApplication* face() { return kvnApplication::instance(); }

// Goes through the host services of the documents service, so the drawing comes from the same
// factory as the application's own. The caller's smart pointer keeps the drawing alive; releasing
// it closes the drawing, which several tests rely on.
OdDbDatabasePtr newDrawing() { return kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric); }

// A null block means model space. The block record is closed again on return, while the entity
// stays open for as long as the caller holds its own pointer to it.
OdDbObjectId addEntity(OdDbDatabase* pDb, OdDbEntity* pEntity, OdDbObjectId block = OdDbObjectId())
{
  OdDbBlockTableRecordPtr pSpace = (block.isNull() ? pDb->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
  // The defaults are set from the target drawing before the append, so the entity joins it with
  // that drawing's current properties.
  pEntity->setDatabaseDefaults(pDb);
  return pSpace->appendOdDbEntity(pEntity);
}

OdDbObjectId addLine(OdDbDatabase* pDb, const OdGePoint3d& a, const OdGePoint3d& b, OdDbObjectId block = OdDbObjectId())
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(a);
  pLine->setEndPoint(b);
  return addEntity(pDb, pLine, block);
}

OdDbObjectId addBlock(OdDbDatabase* pDb, const QString& name)
{
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pRecord = OdDbBlockTableRecord::createObject();
  // The name has to be set before the add, because the block table files its records by name.
  pRecord->setName(OdString::fromQString(name));
  return pBlocks->add(pRecord);
}

TEST(kvnGeometry, extentsAreCachedPerDrawingAndForgottenWhenTheyChange)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 0));
  OdDbEntityPtr pLine = id.safeOpenObject();
  OdGeBoundBlock3d box;
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(pLine, OdGeMatrix3d::kIdentity, box, nullptr));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(10, 5, 0));
  EXPECT_EQ(app()->picking().extentsCache().entryCount(pDb), 1);
  // The cached box is the entity's own, and the matrix is applied for each query: (10, 5) doubled
  // gives (20, 10).
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(pLine, OdGeMatrix3d::scaling(2.0), box, nullptr));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(20, 10, 0));
  EXPECT_FALSE(kvnFindService<IkvnPicking>()->cachedGeomExtents(pLine, OdGeMatrix3d::scaling(0.0), box, nullptr)) << "a zero scale";

  // A change forgets the entry: the next query measures again.
  pLine.release();
  // The read pointer above had to be released first: an object open for reading cannot be opened
  // for writing through its id.
  OdDbLinePtr pEdit = id.safeOpenObject(OdDb::kForWrite);
  pEdit->setEndPoint(OdGePoint3d(30, 5, 0));
  // Closing the object completes the change, so it must come before the next query, which is
  // expected to see the new end point.
  pEdit.release();
  pLine = id.safeOpenObject();
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(pLine, OdGeMatrix3d::kIdentity, box, nullptr));
  EXPECT_EQ(box.maxPoint().x, 30);
  // The removal accepts a mutex or null. This call covers the variant with a mutex, and the next
  // test passes null.
  QRecursiveMutex mutex;
  kvnFindService<IkvnPicking>()->removeCachedGeomExtents(pLine, &mutex);
  EXPECT_EQ(app()->picking().extentsCache().entryCount(pDb), 0);

  // A drawing that goes takes its map with it.
  kvnFindService<IkvnPicking>()->cachedGeomExtents(pLine, OdGeMatrix3d::kIdentity, box, nullptr);
  // Kept only as a key for the lookup below; after the release it must not be dereferenced.
  const OdDbDatabase* address = pDb.get();
  // The entity belongs to the drawing, so its pointer has to go before the drawing does.
  pLine.release();
  pDb.release();
  EXPECT_FALSE(app()->picking().extentsCache().hasMap(address));
}

// Entries forgotten here and there (a change, an erase, a removal) leave every
// other entity answering its own extents from one entry each; a dropped map
// comes back on the next query.
TEST(kvnGeometry, forgottenEntriesLeaveTheOthersFoundAndTheirOwn)
{
  OdDbDatabasePtr pDb = newDrawing();
  std::vector<OdDbObjectId> ids;
  // Line i runs from x = i to i + 1 with height i % 17, so no two boxes are equal and an answer
  // taken from another entity's entry would show.
  for (int i = 0; i < 300; ++i)
    ids.push_back(addLine(pDb, OdGePoint3d(i, 0, 0), OdGePoint3d(i + 1, i % 17, 0)));
  OdGeBoundBlock3d box;
  for (const OdDbObjectId& id : ids)
    ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(OdDbEntityPtr(id.safeOpenObject()), OdGeMatrix3d::kIdentity, box, nullptr));
  ASSERT_EQ(app()->picking().extentsCache().entryCount(pDb), 300);
  std::vector<bool> erased(ids.size(), false);
  int left = 300;
  // The stride depends on i and repeats every ten: 0, 1, 3, 7, then 10, 11, 13, 17 and so on. That
  // touches 4 of every 10 lines, 120 in all, and leaves 180 entries.
  for (std::size_t i = 0; i < ids.size(); i += 1 + i % 5)
  {
    OdDbEntityPtr pEntity = ids[i].safeOpenObject(OdDb::kForWrite);
    // The remainder by 3 picks how the entry is lost: 0 removes it directly, 1 erases the entity,
    // 2 changes its geometry. The 120 touched lines split into 40 of each.
    if (i % 3 == 0)
      kvnFindService<IkvnPicking>()->removeCachedGeomExtents(pEntity, nullptr);
    else if (i % 3 == 1)
      pEntity->erase(), erased[i] = true;
    else
      OdDbLine::cast(pEntity)->setEndPoint(OdGePoint3d(i + 1, 100, 0));
    // Whichever way was taken, exactly one entry must be gone.
    --left;
  }
  EXPECT_EQ(app()->picking().extentsCache().entryCount(pDb), left);
  // Asks for all survivors, so untouched lines answer from their entry while removed and changed
  // ones are measured anew.
  for (std::size_t i = 0; i < ids.size(); ++i)
  {
    if (erased[i])
      continue;
    OdDbEntityPtr pEntity = ids[i].safeOpenObject();
    // Measured by the entity itself, past the cache, as the reference value. A changed line now
    // reaches y = 100, above the old heights of at most 16, so a stale entry cannot pass for a
    // fresh one.
    OdGeExtents3d own;
    ASSERT_EQ(pEntity->getGeomExtents(own), eOk);
    ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(pEntity, OdGeMatrix3d::kIdentity, box, nullptr)) << i;
    EXPECT_EQ(box.minPoint(), own.minPoint()) << i;
    EXPECT_EQ(box.maxPoint(), own.maxPoint()) << i;
  }
  // The 40 erased lines stay out and the other 80 touched ones have come back, which makes 260
  // entries. A higher count would mean duplicates.
  EXPECT_EQ(app()->picking().extentsCache().entryCount(pDb), static_cast<int>(std::count(erased.begin(), erased.end(), false)))
    << "every entity measured once";

  app()->picking().extentsCache().drop(pDb);
  EXPECT_FALSE(app()->picking().extentsCache().hasMap(pDb));
  // A single query brings the map back with that one entity in it; the other lines are not
  // measured along with it.
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(OdDbEntityPtr(ids[0].safeOpenObject()), OdGeMatrix3d::kIdentity, box, nullptr));
  EXPECT_TRUE(app()->picking().extentsCache().hasMap(pDb));
  EXPECT_EQ(app()->picking().extentsCache().entryCount(pDb), 1);
}

// Keys spread at random share index slots: after removals here and there
// (each moving the last entry into its place and the slots after it back)
// every other key still finds its own extents and a removed one none.
TEST(kvnGeometry, anExtentsMapFindsEveryKeyLeftAfterRemovals)
{
  kvnExtentsMap map;
  // A fixed seed gives the same keys and the same removals on every run, so a failure can be
  // repeated.
  std::mt19937_64 random(11);
  std::vector<std::uintptr_t> keys;
  for (int i = 0; i < 20000; ++i)
  {
    // Setting the low bit keeps the key from being null, and the shift by 3 gives it the 8-byte
    // alignment of a real object address. The map uses keys as plain values, so nothing has to
    // live at these addresses.
    keys.push_back((random() | 1) << 3);
    // The box carries the key's index as its x, which lets the check below tell whose extents were
    // found.
    map.insert(reinterpret_cast<const void*>(keys.back()), OdGeExtents3d(OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 1)));
  }
  std::vector<bool> removed(keys.size(), false);
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (random() % 3 == 0)
      removed[i] = map.remove(reinterpret_cast<const void*>(keys[i]));
  // Looks up the first key that was removed and removes it again: the second call must report that
  // nothing was there.
  EXPECT_FALSE(map.remove(reinterpret_cast<const void*>(keys[std::find(removed.begin(), removed.end(), true) -
                                                              removed.begin()])))
    << "removed once";
  int left = 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
  {
    // Looks for removed keys too: an index slot still leading to a moved or removed entry would
    // give a wrong box here, or a box where none is due.
    const kvnExtentsMap::Entry* found = map.find(reinterpret_cast<const void*>(keys[i]));
    if (removed[i])
    {
      EXPECT_EQ(found, nullptr) << i;
      continue;
    }
    ++left;
    // Stops the test at once, since the next two lines read through the pointer.
    ASSERT_NE(found, nullptr) << i;
    EXPECT_TRUE(found->valid) << i;
    EXPECT_EQ(found->box.minPoint().x, double(i)) << i;
  }
  EXPECT_EQ(map.size(), left);
  // About 13,300 keys should be left of 20,000. The bound proves that removals took place; if
  // remove() had always returned false, the checks above would pass without testing anything.
  EXPECT_LT(left, 15000);
}

// What a drawing's opening measures, every entity of every block: a chain of
// 100,000 blocks each inserting the next down to an empty one, and blocks that
// insert the next twice over forty levels, are measured once per block
// definition (each took time exponential in its depth).
TEST(kvnGeometry, theExtentsOfDeepBlockNestsAreMeasuredAtOnceWhenADrawingOpens)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Puts a reference to the first block into the second, shifted along x. A null target means
  // model space, as in addEntity.
  const auto insertInto = [&](const OdDbObjectId& block, const OdDbObjectId& into, double x) {
    OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
    pReference->setBlockTableRecord(block);
    pReference->setPosition(OdGePoint3d(x, 0, 0));
    return addEntity(pDb, pReference, into);
  };
  // The chain is built from the bottom up, because a block must exist before a reference can name
  // it. After the loop, next is the topmost block.
  OdDbObjectId next = addBlock(pDb, QStringLiteral("Chain0"));
  const int chain = 100000;
  for (int i = 1; i <= chain; ++i)
  {
    const OdDbObjectId block = addBlock(pDb, QStringLiteral("Chain%1").arg(i));
    insertInto(next, block, 0.0);
    next = block;
  }
  // The reference in model space through which the whole chain is reached. With an empty block at
  // the bottom, nothing in it has any geometry.
  const OdDbObjectId chainTop = insertInto(next, OdDbObjectId(), 0.0);
  OdDbObjectId twice = addBlock(pDb, QStringLiteral("Twice0"));
  // The innermost block holds a line of length 1, the unit from which the widths above it grow.
  addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), twice);
  for (int level = 1; level <= 40; ++level)
  {
    const OdDbObjectId block = addBlock(pDb, QStringLiteral("Twice%1").arg(level));
    insertInto(twice, block, 0.0);
    // The second copy stands where the first one ends, so the width doubles with each level: 0 to
    // 2 at level 1, 0 to 4 at level 2, 0 to 2^40 at level 40. Expanded in full, the nest would
    // hold 2^40 lines.
    insertInto(twice, block, std::ldexp(1.0, level - 1));
    twice = block;
  }
  const OdDbObjectId twiceTop = insertInto(twice, OdDbObjectId(), 0.0);

  app()->picking().extentsCache().fill(pDb);
  // One entry per entity, however often its block is inserted: 100,000 references in the chain and
  // 1 on top, 1 line, 80 references in the doubled blocks and 1 on top, 100,083 in all. References
  // without extents are counted as well.
  EXPECT_EQ(app()->picking().extentsCache().entryCount(pDb), chain + 1 + 1 + 40 * 2 + 1);
  OdGeBoundBlock3d box;
  // The top of the chain has an entry, but one that says there are no extents, so the query
  // answers false.
  EXPECT_FALSE(kvnFindService<IkvnPicking>()->cachedGeomExtents(OdDbEntityPtr(chainTop.safeOpenObject()), OdGeMatrix3d::kIdentity, box,
                                         nullptr));
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(OdDbEntityPtr(twiceTop.safeOpenObject()), OdGeMatrix3d::kIdentity, box,
                                        nullptr));
  EXPECT_EQ(box.minPoint(), OdGePoint3d(0, 0, 0));
  // Exact comparison is possible because the offsets are powers of two, whose sums a double holds
  // without rounding here.
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(std::ldexp(1.0, 40), 0, 0));
  app()->picking().extentsCache().drop(pDb);
}

// Measuring a drawing in steps gives what one pass gives: every entity of
// model space and of the blocks once, where each step ends the next goes on,
// an entity erased in between is passed over and one added is measured when
// asked for.
TEST(kvnGeometry, aDrawingMeasuredInStepsHasTheEntriesOfOnePass)
{
  OdDbDatabasePtr pDb = newDrawing();
  std::vector<OdDbObjectId> lines;
  // Five lines in model space and three in the block, so that the steps of 3 and 2 end inside one
  // walk and across the erased line.
  for (int i = 0; i < 5; ++i)
    lines.push_back(addLine(pDb, OdGePoint3d(i, 0, 0), OdGePoint3d(i + 1, 1, 0)));
  const OdDbObjectId block = addBlock(pDb, QStringLiteral("Steps"));
  for (int i = 0; i < 3; ++i)
    addLine(pDb, OdGePoint3d(0, i, 0), OdGePoint3d(1, i, 0), block);
  kvnExtentsCache& cache = app()->picking().extentsCache();
  // Starting creates the map but measures nothing yet; the entries come from the fillSome calls.
  cache.startFill(pDb);
  EXPECT_TRUE(cache.hasMap(pDb));
  // False means that there is more to measure, so a caller goes on calling until it gets true.
  EXPECT_FALSE(cache.fillSome(pDb, 3));
  EXPECT_EQ(cache.entryCount(pDb), 3) << "model space first";
  OdDbEntityPtr(lines[3].safeOpenObject(OdDb::kForWrite))->erase();
  EXPECT_FALSE(cache.fillSome(pDb, 2));
  EXPECT_EQ(cache.entryCount(pDb), 4) << "the erased line passed over, the block begun";
  // Added to model space after the walk has passed it, so the walk does not pick it up and the
  // total below stays at 7.
  const OdDbObjectId added = addLine(pDb, OdGePoint3d(9, 9, 0), OdGePoint3d(10, 10, 0));
  EXPECT_TRUE(cache.fillSome(pDb, 100));
  EXPECT_TRUE(cache.fillSome(pDb, 1)) << "a finished walk stays finished";
  // Four lines of model space and the three of the block; neither the erased line nor the late one
  // is among them.
  EXPECT_EQ(cache.entryCount(pDb), 4 + 3);
  OdGeBoundBlock3d box;
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->cachedGeomExtents(OdDbEntityPtr(added.safeOpenObject()), OdGeMatrix3d::kIdentity,
                                                               box, nullptr));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(10, 10, 0));
  cache.drop(pDb);
  // True here too, so a loop that calls until it gets true ends when its drawing is dropped in
  // between.
  EXPECT_TRUE(cache.fillSome(pDb, 1)) << "a dropped drawing has no walk";
}

TEST(kvnGeometry, theClosedTopicDropsTheMapsOfDrawingsNoLongerOpen)
{
  // The console lives on the stack and is registered by address, so it has to be unregistered
  // before the test returns.
  kvnFakeConsole console;
  ASSERT_TRUE(face()->registerService("kvn.IConsole", &console));
  OdDbDatabasePtr kept = newDrawing();
  OdDbDatabasePtr closed = newDrawing();
  addLine(kept, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  addLine(closed, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  // The broadcast concerns the current drawing, which is why only this one gets its map from it
  // and the other is filled by hand further down.
  console.current = kept.get();
  face()->broadcastRefresh("<event-refresh:database_changed>", QString());
  EXPECT_TRUE(app()->picking().extentsCache().hasMap(kept));
  EXPECT_EQ(app()->picking().extentsCache().entryCount(kept), 0) << "measured at the event loop's turns";
  // Lets the event loop run until the first entry appears. The limit of 100 turns makes a fill
  // that never comes a failed check instead of an endless loop.
  for (int turn = 0; turn < 100 && app()->picking().extentsCache().entryCount(kept) == 0; ++turn)
    QCoreApplication::processEvents();
  EXPECT_EQ(app()->picking().extentsCache().entryCount(kept), 1);
  app()->picking().extentsCache().fill(closed);
  ASSERT_TRUE(app()->picking().extentsCache().hasMap(closed));
  // The fake console lists no open drawing: both go, not only the current one.
  face()->broadcastRefresh("<event-refresh:database_closed>", QString());
  EXPECT_FALSE(app()->picking().extentsCache().hasMap(closed));
  EXPECT_FALSE(app()->picking().extentsCache().hasMap(kept));
  face()->unregisterService("kvn.IConsole", &console);
}

TEST(kvnGeometry, rectangleHitsByModeAndCurveSamples)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbEntityPtr pLine = OdDbEntity::cast(addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)).openObject());
  // In device pixels the line therefore runs from (0, 0) to (100, 100), which is what the
  // rectangles below are laid out against.
  const OdGeMatrix3d toDevice = OdGeMatrix3d::scaling(10.0);  // 1 drawing unit = 10 pixels
  const OdGeLine3d pick(OdGePoint3d(0, 0, 10), OdGeVector3d(0, 0, -1));
  const struct
  {
    const char* what;
    QRect rectangle;
    int mode;
    bool hit;
  } cases[] = {
    { "window around it", QRect(QPoint(-5, -5), QPoint(105, 105)), 2, true },
    { "window over a part", QRect(QPoint(-5, -5), QPoint(50, 50)), 2, false },
    { "crossing over a part", QRect(QPoint(40, 40), QPoint(60, 60)), 3, true },
    { "crossing the box but not the line", QRect(QPoint(80, 5), QPoint(95, 15)), 3, false },
    { "point on the line", QRect(QPoint(48, 48), QPoint(52, 52)), 0, true },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QMap<OdUInt64, OdGePoint3d> hits;
    EXPECT_EQ(kvnFindService<IkvnPicking>()->entityRectangleHit(pLine, c.rectangle, OdGeMatrix3d::kIdentity, toDevice, c.mode, pick, hits,
                                         nullptr),
              c.hit);
    // The map has to agree with the result: a hit leaves a point under key 0, a miss leaves none
    // there.
    EXPECT_EQ(hits.contains(0), c.hit);
  }
  QMap<OdUInt64, OdGePoint3d> hits;
  // A mode outside those used above, here 1, is an error and not a miss.
  EXPECT_THROW(kvnFindService<IkvnPicking>()->entityRectangleHit(pLine, QRect(0, 0, 5, 5), OdGeMatrix3d::kIdentity, toDevice, 1, pick, hits,
                                          nullptr),
               OdError);
  // The arguments are the curve's length and its width in pixels. However short the curve, two
  // samples remain; a length of 1.0 gives 10, one for every 0.1.
  EXPECT_EQ(kvnCurveSampleCount(0.05, 100), 2);
  EXPECT_EQ(kvnCurveSampleCount(1.0, 100), 10);
  // A 10 km road in millimetres seen 200 pixels wide: samples by pixels, not 10^8.
  EXPECT_LE(kvnCurveSampleCount(1e7, 200), 402);
}

TEST(kvnGeometry, aPickLineHitsAFlatCurveOnTheCurve)
{
  OdDbDatabasePtr pDb = newDrawing();
  // The upper half of a circle of radius 5, whose top (0, 5, 0) lies right under the pick line.
  OdDbArcPtr pArc = OdDbArc::createObject();
  pArc->setCenter(OdGePoint3d(0, 0, 0));
  pArc->setRadius(5);
  pArc->setStartAngle(0);
  pArc->setEndAngle(M_PI);
  OdDbEntityPtr pEntity = OdDbEntity::cast(addEntity(pDb, pArc).openObject());
  const OdGeLine3d pick(OdGePoint3d(0, 5, 10), OdGeVector3d(0, 0, -1));
  OdGePoint3d hit;
  OdGeVector3d normal;
  OdInt32 marker = 0;
  ASSERT_TRUE(kvnFindService<IkvnPicking>()->entityRayHit(pEntity, OdGeMatrix3d::kIdentity, pick, hit, normal, marker, nullptr));
  EXPECT_NEAR(hit.z, 0.0, 1e-9);
  // Only the size of z is checked: the normal of a flat curve may point either way.
  EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-9);
  // Well outside the circle, so the same arc must report no hit.
  const OdGeLine3d miss(OdGePoint3d(50, 50, 10), OdGeVector3d(0, 0, -1));
  EXPECT_FALSE(kvnFindService<IkvnPicking>()->entityRayHit(pEntity, OdGeMatrix3d::kIdentity, miss, hit, normal, marker, nullptr));
}

TEST(kvnGeometry, blockWalksVisitEveryBlockAndNestedReferencesWithTheirTransform)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId tree = addBlock(pDb, "tree");
  addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), tree);
  addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), tree);
  OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
  pReference->setBlockTableRecord(tree);
  // The offset of 100 is what separates points seen through the reference from those of model
  // space in the checks below.
  pReference->setPosition(OdGePoint3d(100, 0, 0));
  addEntity(pDb, pReference);
  addLine(pDb, OdGePoint3d(5, 5, 0), OdGePoint3d(6, 6, 0));

  int visited = 0;
  kvnFindService<IkvnBlocks>()->visitAllBlocks(pDb, [&](OdDbEntity*, bool& stop) {
    ++visited;
    stop = true;  // ends one block's walk only
  });
  EXPECT_EQ(visited, 2) << "one entity of model space, one of the block";
  int all = 0;
  kvnFindService<IkvnBlocks>()->visitAllBlocks(pDb, [&](OdDbEntity*, bool&) { ++all; });
  // Two entities of model space, the reference and the line, and two lines of the block. The
  // reference is not followed here, otherwise the block's lines would count twice.
  EXPECT_EQ(all, 4);

  QList<double> xs;
  kvnFindService<IkvnBlocks>()->walkBlockEntities(pDb->getModelSpaceId(), [&](OdDbEntity* pEntity, const OdGeMatrix3d& xform, bool&) {
    // The visitor also receives the reference itself; the cast passes it over, so only lines are
    // collected.
    if (OdDbLine* pLine = dynamic_cast<OdDbLine*>(pEntity))
      xs.append((xform * pLine->startPoint()).x);
  }, true);
  // Both lines of the block start at x = 0 and arrive moved by 100. They come before the 5 because
  // the reference was added first and its block is walked at that point.
  EXPECT_EQ(xs, QList<double>({ 100, 100, 5 }));

  // A block that holds a reference to itself where it is: inside the first
  // reference's block, its copy is walked once (3 visits in all, not one per
  // level down to the depth limit).
  const OdDbObjectId loop = addBlock(pDb, "loop");
  OdDbBlockReferencePtr pSelf = OdDbBlockReference::createObject();
  pSelf->setBlockTableRecord(loop);
  {
    // The inner scope closes the block record before the walk opens it. pSelf stays open for
    // writing, so its position can still be changed further down.
    OdDbBlockTableRecordPtr pLoop = loop.safeOpenObject(OdDb::kForWrite);
    pLoop->appendOdDbEntity(pSelf);
  }
  int inLoop = 0;
  kvnFindService<IkvnBlocks>()->walkBlockEntities(loop, [&](OdDbEntity*, const OdGeMatrix3d&, bool&) { ++inLoop; }, true);
  EXPECT_EQ(inLoop, 3);
  // One unit further, each copy stands elsewhere: followed to the depth limit.
  pSelf->setPosition(OdGePoint3d(1, 0, 0));
  inLoop = 0;
  kvnFindService<IkvnBlocks>()->walkBlockEntities(loop, [&](OdDbEntity*, const OdGeMatrix3d&, bool&) { ++inLoop; }, true);
  // One visit per level and one more for the outermost block, so the depth limit is what ends this
  // walk.
  EXPECT_EQ(inLoop, kvnBlockWalkDepthLimit + 1);
}

TEST(kvnBlocks, referencesAndIdentitiesLeadToOpenDrawings)
{
  kvnFakeConsole console;
  ASSERT_TRUE(face()->registerService("kvn.IConsole", &console));
  OdDbDatabasePtr pDb = newDrawing();
  // Makes the drawing one that the application knows as open. The lookups below that name no
  // drawing depend on it.
  console.current = pDb.get();
  const OdDbObjectId line = addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(line);
  const QString identity = kvnFindService<IkvnDrawingIdentity>()->readDbGuid(pDb).toQString();

  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->objectIdFromReference(reference, nullptr), line) << reference.toStdString();
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->objectIdFromReference(reference, pDb), line) << reference.toStdString();
  // What stands before the ampersand, here a path through an external reference, does not change
  // which object is found.
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->objectIdFromReference("xref|a$b&" + reference, pDb), line);
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->databaseFromReference(reference).get(), pDb.get());
  // Inserts the dashes into the 32 digits as 8-4-4-4-12, the form QUuid reads.
  const QString braced = "{" + identity.mid(0, 8) + "-" + identity.mid(8, 4) + "-" + identity.mid(12, 4) + "-" +
                         identity.mid(16, 4) + "-" + identity.mid(20) + "}";
  EXPECT_EQ(kvnFindService<IkvnDrawingIdentity>()->databaseFromGuid(QUuid(braced)).get(), pDb.get());
  // Each fails in its own way: text without the parts of a reference, an empty string, parts that
  // are too short, a handle that is not hexadecimal, and a well-formed reference to a drawing that
  // is not open. All must give a null id and none may throw.
  for (const QString& bad : { QString("Model"), QString(), QString("abc"), QString("a_b"), QString("x_y_zz"),
                              identity + "_AcDbLine_nothex", QString("00000000000000000000000000000000_A_1") })
    EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->objectIdFromReference(bad, nullptr).isNull()) << bad.toStdString();
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->databaseFromReference("Model").isNull());
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->databaseFromGuid(QUuid::createUuid()).isNull());

  // The id itself stays valid after an erase, so the lookup has to check for erased objects to
  // return null.
  OdDbEntityPtr pLine = line.safeOpenObject(OdDb::kForWrite);
  pLine->erase();
  pLine.release();
  EXPECT_TRUE(kvnFindService<IkvnDrawingIdentity>()->objectIdFromReference(reference, pDb).isNull()) << "an erased object";
  // The console holds a plain pointer, cleared here before the drawing goes.
  console.current = nullptr;
  face()->unregisterService("kvn.IConsole", &console);
}

TEST(kvnBlocks, multiRepresentationBlocksByTheirNames)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId line = addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // A name holding a reference of an object of another class.
  const OdDbObjectId block = addBlock(pDb, kvnFindService<IkvnDrawingIdentity>()->objectReference(line).replace("OdDbLine", "kvnDbXBlock"));
  OdDbEntityPtr found;
  EXPECT_FALSE(kvnFindService<IkvnBlocks>()->isXBlockDefinition(block, &found));
  // The object is handed out although the answer is no, so a caller must go by the result and not
  // by the pointer. The condition keeps a null pointer from being read if the check fails.
  EXPECT_EQ(found.get() ? found->objectId() : OdDbObjectId(), line);
  EXPECT_FALSE(kvnFindService<IkvnBlocks>()->isXBlockDefinition(addBlock(pDb, "plain")));
  EXPECT_FALSE(kvnFindService<IkvnBlocks>()->isXBlockDefinition(OdDbObjectId()));
  // A null id is answered with false, but an id of some other kind of object throws.
  EXPECT_THROW(kvnFindService<IkvnBlocks>()->isXBlockDefinition(line), OdError) << "not a block record";
  OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
  pReference->setBlockTableRecord(block);
  const OdDbObjectId referenceId = addEntity(pDb, pReference);
  EXPECT_FALSE(kvnFindService<IkvnBlocks>()->isXBlockReference(referenceId));

  // The view system's representation of the active viewport.
  EXPECT_FALSE(kvnFindService<IkvnBlocks>()->activeViewportShows2D(pDb)) << "no entry: 3D";
  // The entry belongs to one viewport: its key ends in the handle of the active one.
  const OdString key = OdString::fromQString("multiblocksrepresentation_" +
                                             pDb->activeViewportId().getHandle().ascii().toQString());
  for (const char* type : { "CAD2D", "Artistic2D", "Render3D" }) {
    OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbFieldPtr pField = OdDbField::cast(pNod->getAt(key, OdDb::kForWrite));
    // The first round creates the field, the later ones overwrite it, so the answer must follow a
    // changed entry as well as a new one.
    if (pField.isNull()) {
      pField = OdDbField::createObject();
      pNod->setAt(key, pField);
    }
    pField->setFieldCode(OdString(type), OdDbField::kTextField);
    // Both are closed before the query, which has to open the dictionary and the field itself.
    pField.release();
    pNod.release();
    EXPECT_EQ(kvnFindService<IkvnBlocks>()->activeViewportShows2D(pDb), QString(type).contains("2D")) << type;
  }
}

TEST(kvnBlocks, everyUnitCodeConvertsToMetresByTheUnitTable)
{
  // Units per metre; every unit outside the table counts as metres.
  auto perMetre = [](int units) {
    switch (units) {
    case OdDb::kUnitsInches: return 39.37008;
    case OdDb::kUnitsFeet: return 3.28084;
    case OdDb::kUnitsMillimeters: return 1000.0;
    case OdDb::kUnitsCentimeters: return 100.0;
    case OdDb::kUnitsKilometers: return 0.001;
    case OdDb::kUnitsYards: return 1.093613;
    default: return 1.0;
    }
  };
  // Runs over the whole enumeration, the undefined unit included. Inches, for example, give 1 /
  // 39.37008, about 0.0254, and a unit without a row gives 1.0.
  for (int units = OdDb::kUnitsUndefined; units <= OdDb::kUnitsMax; ++units)
    EXPECT_DOUBLE_EQ(kvnFindService<IkvnDrawingUnits>()->unitConversionFactor(OdDb::UnitsValue(units), OdDb::kUnitsMeters), 1.0 / perMetre(units))
        << units;
}

TEST(kvnBlocks, modelSpaceUnitsAreConvertedOrRefused)
{
  EXPECT_DOUBLE_EQ(kvnFindService<IkvnDrawingUnits>()->unitConversionFactor(OdDb::kUnitsMeters, OdDb::kUnitsMillimeters), 1000.0);
  EXPECT_DOUBLE_EQ(kvnFindService<IkvnDrawingUnits>()->unitConversionFactor(OdDb::kUnitsMillimeters, OdDb::kUnitsMeters), 0.001);
  // A unit outside the table gives the factor 1.0, which looks like a valid one. A caller cannot
  // tell from it that the unit is unknown.
  EXPECT_DOUBLE_EQ(kvnFindService<IkvnDrawingUnits>()->unitConversionFactor(OdDb::kUnitsMiles, OdDb::kUnitsMeters), 1.0);

  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId line = addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(2000, 0, 0));
  // The name follows the pattern of a multi-representation block: 32 digits, the class and a
  // handle. Its reference is expected to be left alone by the conversion.
  const OdDbObjectId xblock = addBlock(pDb, "0123456789abcdef0123456789abcdef_kvnDbXBlock_1F");
  OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
  pReference->setBlockTableRecord(xblock);
  pReference->setPosition(OdGePoint3d(500, 0, 0));
  const OdDbObjectId kept = addEntity(pDb, pReference);

  kvnFindService<IkvnDrawingUnits>()->convertModelSpaceUnits(pDb, OdDb::kUnitsMillimeters, OdDb::kUnitsMeters);
  // 2000 millimetres become 2 metres. The reference below keeps its 500, where scaling would have
  // made it 0.5.
  EXPECT_NEAR(OdDbLinePtr(line.safeOpenObject())->endPoint().x, 2.0, 1e-9);
  EXPECT_EQ(OdDbBlockReferencePtr(kept.safeOpenObject())->position().x, 500.0);

  // Miles are outside the table: refused with the warning, nothing scaled.
  odqClearHeadlessBoxes();
  kvnFindService<IkvnDrawingUnits>()->convertModelSpaceUnits(pDb, OdDb::kUnitsMeters, OdDb::kUnitsMiles);
  EXPECT_NEAR(OdDbLinePtr(line.safeOpenObject())->endPoint().x, 2.0, 1e-9);
  ASSERT_EQ(odqHeadlessBoxes().size(), 1);
  EXPECT_TRUE(odqHeadlessBoxes().first().text.startsWith("Units out of target"));
}

TEST(kvnBlocks, aDeferredRefreshOfADrawingClosedMeanwhileDoesNothing)
{
  kvnFakeConsole console;
  ASSERT_TRUE(face()->registerService("kvn.IConsole", &console));
  OdDbDatabasePtr pDb = newDrawing();
  // Only queues the work; it falls due in the event loop, when the drawing is already gone.
  kvnFindService<IkvnBlocks>()->scheduleXBlockGraphicsRefresh(pDb);
  pDb.release();  // closed before the refresh is due
  QElapsedTimer timer;
  timer.start();
  // Turns the event loop for 400 ms so that the refresh falls due within the test. There is no
  // value to compare: the test passes if the loop gets through without a crash.
  while (timer.elapsed() < 400)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  SUCCEED();
  face()->unregisterService("kvn.IConsole", &console);
}

// A line whose two faces carry materials of their own.
class TwoFacedLine : public OdDbLine, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(TwoFacedLine);
  // Indexed by marker less one: faces[0] belongs to marker 1. Both start as null ids, meaning no
  // material.
  OdDbObjectId faces[2];
  bool supportGsMarkerMaterial(OdGsMarker marker) const override { return marker == 1 || marker == 2; }
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override
  {
    // The test of the marker also protects the index: any marker other than 1 or 2 would reach
    // outside the array.
    return supportGsMarkerMaterial(marker) ? faces[marker - 1] : OdDbObjectId();
  }
  // Setting through the interface is refused; the test writes to faces directly.
  OdResult setGsMarkerMaterial(OdGsMarker, const OdDbObjectId&) override { return eNotApplicable; }
};
ODRX_DEFINE_MEMBERS_EX(TwoFacedLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("TWOFACEDLINE"), OD_T("kvnAppShellTests"));

TEST(kvnBlocks, aMaterialOfOneFaceOfAMultiMaterialEntityIsInUse)
{
  // The class must be registered before an object of it is created. The scope that follows ends
  // the drawing, and with it the line, before the class is unregistered.
  TwoFacedLine::rxInit();
  {
    OdDbDatabasePtr pDb = newDrawing();
    OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
    pMaterial->setName(OD_T("Slate"));
    const OdDbObjectId slate = pMaterials->setAt(OD_T("Slate"), pMaterial);
    pMaterial.release();
    pMaterials.release();
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<TwoFacedLine> pLine = TwoFacedLine::createObject();
    pSpace->appendOdDbEntity(pLine);
    // Being in the material dictionary does not count as use, and a line with empty faces adds
    // none.
    EXPECT_FALSE(kvnFindService<IkvnDrawingMaterials>()->isMaterialInUse(slate));
    pLine->faces[1] = slate;
    // Slots count from 0 and markers from 1, so slot 1 is the face just set and slot 2 lies past
    // the end.
    EXPECT_TRUE(pLine->hasMaterialSlot(1));
    EXPECT_FALSE(pLine->hasMaterialSlot(2));
    // The line and model space are closed first, as the search has to open them.
    pLine.release();
    pSpace.release();
    EXPECT_TRUE(kvnFindService<IkvnDrawingMaterials>()->isMaterialInUse(slate)) << "the second face's material";
  }
  TwoFacedLine::rxUninit();
}

TEST(kvnBlocks, materialUseAndWaitingForFiles)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbDictionaryPtr pMaterials = pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(OD_T("Gravel"));
  const OdDbObjectId gravel = pMaterials->setAt(OD_T("Gravel"), pMaterial);
  pMaterial.release();
  pMaterials.release();
  EXPECT_FALSE(kvnFindService<IkvnDrawingMaterials>()->isMaterialInUse(gravel));
  OdDbEntityPtr pLine = addLine(pDb, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)).safeOpenObject(OdDb::kForWrite);
  pLine->setMaterial(gravel);
  pLine.release();
  EXPECT_TRUE(kvnFindService<IkvnDrawingMaterials>()->isMaterialInUse(gravel));
  // A null id is answered with false and does not match entities that have no material of their
  // own.
  EXPECT_FALSE(kvnFindService<IkvnDrawingMaterials>()->isMaterialInUse(OdDbObjectId()));

  QTemporaryDir dir;
  const QString path = dir.filePath("frame.png");
  // Creates the file, without content, 100 ms after the wait has begun, so the wait has to notice
  // a file that appears later. The limit of 5000 ms leaves ample room for a slow machine.
  std::thread writer([path]() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
  });
  EXPECT_TRUE(kvnFindService<IkvnDocuments>()->waitForFile(path, 5000, false)) << "an empty file ends the wait";
  // The thread must be joined before its object is destroyed, and joining also makes sure the file
  // is closed before the last check uses it.
  writer.join();
  EXPECT_FALSE(kvnFindService<IkvnDocuments>()->waitForFile(dir.filePath("never.png"), 100, false));
  EXPECT_FALSE(kvnFindService<IkvnDocuments>()->waitForFile(path, 300, true)) << "an empty file never counts with the watcher";
}

class Probe : public QObject
{
public:
  int events = 0;
  // Counts only user events and passes everything on to QObject, so the probe otherwise behaves
  // like any other object.
  bool event(QEvent* e) override
  {
    if (e->type() == QEvent::User)
      ++events;
    return QObject::event(e);
  }
};

TEST(kvnBlocks, blockedReceiversGetNoEvents)
{
  Probe probe;
  kvnFindService<IkvnEventLoop>()->setEventBlock(&probe, true);
  QEvent event(QEvent::User);
  // sendEvent delivers before it returns and does not take ownership, so the count can be read at
  // once and the same event sent again.
  QCoreApplication::sendEvent(&probe, &event);
  EXPECT_EQ(probe.events, 0);
  kvnFindService<IkvnEventLoop>()->setEventBlock(&probe, false);
  QCoreApplication::sendEvent(&probe, &event);
  // One and not two: the event sent during the block was discarded, not kept for later.
  EXPECT_EQ(probe.events, 1);
}

} // namespace
