// Picking inside block references: paths through nested references, hits
// and misses ranked in one unit, errors of the parallel test after the loop.
#include "kvnApplication.h"
#include "kvnBlockPick.h"
#include "kvnShellTestSupport.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "kvnIPickable.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A top view: one drawing unit is 10 pixels, the camera 100 above the origin.
kvnPickViewInfo topView()
{
  kvnPickViewInfo view;
  // The pick point (5, 5) of the tests therefore lands on device point (50, 50).
  view.worldToDevice = OdGeMatrix3d::scaling(10.0);
  view.location = OdGePoint3d(0, 0, 100);
  view.target = OdGePoint3d(0, 0, 0);
  view.up = OdGeVector3d::kYAxis;
  // Eye and camera location coincide, so the distances expected below are measured from (0, 0,
  // 100).
  view.eye = view.location;
  return view;
}

// Keeps the drawing alive through its smart pointer while a test works with the ids, which mean
// nothing without their database.
struct Scene
{
  OdDbDatabasePtr pDb;
  OdDbObjectId outerRef, innerRef, near, far, leaf;
};

// The block must be open for write. makeScene() adds each record to the block table before it
// appends lines, so the returned ids belong to the drawing.
OdDbObjectId addLine(OdDbBlockTableRecord* pBlock, const OdGePoint3d& a, const OdGePoint3d& b)
{
  OdDbLinePtr pLine = OdDbLine::createObject();
  pLine->setStartPoint(a);
  pLine->setEndPoint(b);
  return pBlock->appendOdDbEntity(pLine);
}

// Builds from the inside out, because a reference needs the id of the block it shows: the leaf
// block first, then the tree block that holds two lines and a reference to the leaf, then a
// reference to the tree in model space.
Scene makeScene()
{
  Scene s;
  s.pDb = kvnFindService<IkvnDocuments>()->hostAppServices()->createDatabase(true, OdDb::kMetric);
  OdDbSymbolTablePtr pBlocks = s.pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pLeafBlock = OdDbBlockTableRecord::createObject();
  pLeafBlock->setName(OD_T("leaf"));
  const OdDbObjectId leafBlock = pBlocks->add(pLeafBlock);
  s.leaf = addLine(pLeafBlock, OdGePoint3d(0, 0, 5), OdGePoint3d(2, 2, 5));
  OdDbBlockTableRecordPtr pTree = OdDbBlockTableRecord::createObject();
  pTree->setName(OD_T("tree"));
  const OdDbObjectId tree = pBlocks->add(pTree);
  s.near = addLine(pTree, OdGePoint3d(0, 0, 20), OdGePoint3d(10, 10, 20));
  // Lies well away from the pick point (5, 5), so it can only turn up as a miss.
  s.far = addLine(pTree, OdGePoint3d(50, 50, 0), OdGePoint3d(60, 60, 0));
  OdDbBlockReferencePtr pInner = OdDbBlockReference::createObject();
  pInner->setBlockTableRecord(leafBlock);
  // Moves the leaf line from (0, 0, 5)-(2, 2, 5) to (4, 4, 5)-(6, 6, 5), which puts its middle
  // right under the pick point.
  pInner->setPosition(OdGePoint3d(4, 4, 0));
  s.innerRef = pTree->appendOdDbEntity(pInner);
  OdDbBlockTableRecordPtr pSpace = s.pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockReferencePtr pOuter = OdDbBlockReference::createObject();
  // No position is set, so the outer reference stays at the origin and coordinates in the tree
  // block equal world coordinates.
  pOuter->setBlockTableRecord(tree);
  s.outerRef = pSpace->appendOdDbEntity(pOuter);
  return s;
}

// A point pick at (5, 5) into the outer reference, nested levels included.
kvnPickCandidateArray pickAtFive(const Scene& s, std::function<bool(const int&)> stop = {})
{
  OdDbBlockReferencePtr pOuter = s.outerRef.safeOpenObject();
  const OdGePoint3d point(5, 5, 0);
  kvnPickCandidateArray candidates;
  // The arguments after the reference are the number of points, the points, the mode (0 is a point
  // pick) and the flags, where bit 0 descends into nested references.
  kvnFindService<IkvnPicking>()->pickInBlockReference(topView(), pOuter, 1, &point, 0, 1, nullptr, OdGeMatrix3d::kIdentity, candidates,
                               std::move(stop), nullptr);
  return candidates;
}

TEST(kvnBlockPick, pathsGoThroughNestedReferencesAndRankHitsWithMisses)
{
  Scene s = makeScene();
  kvnPickCandidateArray candidates = pickAtFive(s);
  // Near, far and leaf line; with bit 0 set the nested reference is replaced by what it contains.
  ASSERT_EQ(candidates.size(), 3u);
  // Sorted here so that the indexes below do not depend on the order in which the parallel test
  // delivers its results.
  std::sort(candidates.begin(), candidates.end(),
            [](const kvnPickCandidate& a, const kvnPickCandidate& b) { return a.distance < b.distance; });
  // The line 20 above the ground is hit 80 below the eye; the leaf line
  // inside the nested reference is hit at 5; the far line is a miss ranked
  // by the plain distance to its box centre (not its square).
  EXPECT_EQ(candidates[0].path, OdDbObjectIdArray({ s.near, s.outerRef }));
  // On the line's box face 80 below the eye; the platform's line intersection may move it along the line.
  EXPECT_GE(candidates[0].distance, 80.0 - 1e-6);
  EXPECT_LT(candidates[0].distance, 81.0);
  // A path runs outwards, from the picked entity through the reference that holds it to the
  // outermost one. The leaf line lies at height 5, about 95 from the eye, so it ranks behind the
  // near line at 80.
  EXPECT_EQ(candidates[1].path, OdDbObjectIdArray({ s.leaf, s.innerRef, s.outerRef }));
  EXPECT_EQ(candidates[2].path, OdDbObjectIdArray({ s.far, s.outerRef }));
  // The box centre is (55, 55, 0), so the distance is the root of 3025 + 3025 + 10000, about
  // 126.7. The square, 16050, would break the bound of 1000 below.
  EXPECT_NEAR(candidates[2].distance, OdGePoint3d(0, 0, 100).distanceTo(OdGePoint3d(55, 55, 0)), 1e-6);
  EXPECT_LT(candidates[2].distance, 1000.0);
}

// The picking service is an object of its own under its id; one made apart
// from the application picks the same.
TEST(kvnBlockPick, thePickingServiceIsAnObjectOfItsOwnThatWorksWithoutTheApplication)
{
  IkvnPicking* found = kvnFindService<IkvnPicking>();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, static_cast<IkvnPicking*>(&kvnApplication::instance()->picking()));
  // Both sides are cast to QObject so that addresses of the same base are compared; they would be
  // equal if the application object itself implemented the service.
  EXPECT_NE(static_cast<QObject*>(&kvnApplication::instance()->picking()), static_cast<QObject*>(kvnApplication::instance()));

  Scene s = makeScene();
  OdDbBlockReferencePtr pOuter = s.outerRef.safeOpenObject();
  const OdGePoint3d point(5, 5, 0);
  kvnPicking picking;
  kvnPickCandidateArray candidates;
  picking.pickInBlockReference(topView(), pOuter, 1, &point, 0, 1, nullptr, OdGeMatrix3d::kIdentity, candidates,
                               std::function<bool(const int&)>(), nullptr);
  std::sort(candidates.begin(), candidates.end(),
            [](const kvnPickCandidate& a, const kvnPickCandidate& b) { return a.distance < b.distance; });
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0].path, OdDbObjectIdArray({ s.near, s.outerRef }));
  EXPECT_TRUE(candidates[0].hit);
  EXPECT_EQ(candidates[1].path, OdDbObjectIdArray({ s.leaf, s.innerRef, s.outerRef }));
  EXPECT_FALSE(candidates[2].hit);
  // Its extents are its own: the application's cache measured nothing of this drawing.
  EXPECT_TRUE(picking.extentsCache().hasMap(s.pDb));
  EXPECT_FALSE(kvnApplication::instance()->picking().extentsCache().hasMap(s.pDb));
  // Its selection filters too.
  struct AcceptAll : OdDbSelectionFilter
  {
    bool accept(const OdDbObjectId&) const override { return true; }
  };
  // Reference counting does not delete a static object of this kind, and it outlives `picking`,
  // however the filter is held there.
  static OdStaticRxObject<AcceptAll> filter;
  picking.setSelectionFilter(7, &filter);
  EXPECT_EQ(picking.selectionFilter(7), &filter);
  // The same key asked of the shared service must not give the filter that was set on the local
  // object.
  EXPECT_NE(found->selectionFilter(7), &filter);
}

TEST(kvnBlockPick, aWindowTakesOnlyWhatLiesInsideAndFlagsKeepToOneLevel)
{
  Scene s = makeScene();
  OdDbBlockReferencePtr pOuter = s.outerRef.safeOpenObject();
  // The window encloses the near line, (0, 0) to (10, 10), and the nested leaf line, (4, 4) to (6,
  // 6); the far line starts at (50, 50) and stays outside. Mode 2 with flags 0 is used below.
  const OdGePoint3d corners[2] = { OdGePoint3d(-1, -1, 0), OdGePoint3d(11, 11, 0) };
  kvnPickCandidateArray candidates;
  kvnFindService<IkvnPicking>()->pickInBlockReference(topView(), pOuter, 2, corners, 2, 0, nullptr, OdGeMatrix3d::kIdentity, candidates,
                               std::function<bool(const int&)>(), nullptr);
  // The first id of a path is the candidate itself, whatever references follow it.
  QList<OdDbObjectId> firsts;
  for (const kvnPickCandidate& c : candidates)
    firsts.append(c.path.first());
  EXPECT_TRUE(firsts.contains(s.near));
  EXPECT_TRUE(firsts.contains(s.innerRef)) << "without bit 0 the nested reference is a candidate itself";
  EXPECT_FALSE(firsts.contains(s.far));
}

TEST(kvnBlockPick, anErrorInsideTheParallelTestReachesTheCallerAfterTheLoop)
{
  Scene s = makeScene();
  OdDbBlockReferencePtr pOuter = s.outerRef.safeOpenObject();
  // Mode 4 with these two points ends in an OdError, which has to reach the calling thread as an
  // ordinary exception for EXPECT_THROW to see it.
  const OdGePoint3d fence[2] = { OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0) };
  kvnPickCandidateArray candidates;
  EXPECT_THROW(kvnFindService<IkvnPicking>()->pickInBlockReference(topView(), pOuter, 2, fence, 4, 1, nullptr, OdGeMatrix3d::kIdentity,
                                            candidates, std::function<bool(const int&)>(), nullptr),
               OdError);
  // A line is a valid object but no selection filter. It is passed where a filter is expected, and
  // the pick must refuse it with an error instead of ignoring it.
  OdRxObjectPtr notAFilter = OdDbLine::createObject();
  EXPECT_THROW(kvnFindService<IkvnPicking>()->pickInBlockReference(topView(), pOuter, 1, fence, 0, 1, notAFilter, OdGeMatrix3d::kIdentity,
                                            candidates, std::function<bool(const int&)>(), nullptr),
               OdError);
}

TEST(kvnBlockPick, erasedEntitiesAreNeitherCandidatesNorCountedAgainstTheBound)
{
  Scene s = makeScene();
  // Only ids are kept, so the block opened for write in the inner scope is closed again before the
  // lines are erased one by one.
  std::vector<OdDbObjectId> erased;
  {
    OdDbBlockReferencePtr pOuter = s.outerRef.safeOpenObject();
    OdDbBlockTableRecordPtr pTree = pOuter->blockTableRecord().safeOpenObject(OdDb::kForWrite);
    // More erased lines through the pick point than the pick's bound of tests.
    for (int i = 0; i < 1200; ++i)
      erased.push_back(addLine(pTree, OdGePoint3d(0, 0, 30), OdGePoint3d(10, 10, 30)));
  }
  // An erased entity keeps its id, which is what the comparison with the candidates relies on. At
  // height 30 these lines would be hit about 70 below the eye, ahead of the near line, if they
  // were not skipped.
  for (const OdDbObjectId& id : erased)
    id.safeOpenObject(OdDb::kForWrite)->erase(true);
  const kvnPickCandidateArray candidates = pickAtFive(s);
  ASSERT_EQ(candidates.size(), 3u);
  for (const kvnPickCandidate& c : candidates)
    EXPECT_EQ(std::find(erased.begin(), erased.end(), c.path.first()), erased.end());
}

TEST(kvnBlockPick, theStopCallbackEndsThePick)
{
  Scene s = makeScene();
  // The callback asks to stop from its first call on, so not even the near line, a certain hit
  // otherwise, is reported.
  EXPECT_TRUE(pickAtFive(s, [](const int&) { return true; }).isEmpty());
}

// A line that picks itself: hit at marker 7 halfway along it, or a miss, or
// the generic test.
class SelfPickingLine : public OdDbLine, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(SelfPickingLine);
  OdResult answer = eOk;
  // Writes the marker and the point only for a hit; with another answer the outputs stay as the
  // caller set them. The point is the middle of the line put through `matrix`: (0, 0, 40)-(10, 10,
  // 40) gives (5, 5, 40) when the matrix is the identity.
  OdResult rayIntersect(const OdGeLinearEnt3d&, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d*) const override
  {
    if (answer == eOk) {
      index = 7;
      point = (startPoint() + (endPoint() - startPoint()) * 0.5).transformBy(matrix);
    }
    return answer;
  }
};

ODRX_DEFINE_MEMBERS_EX(SelfPickingLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SELFPICKINGLINE"), OD_T("kvnAppShellTests"));

TEST(kvnBlockPick, entitiesThatPickThemselvesAreAskedFirst)
{
  // The class has to be registered before createObject() can make one; rxUninit() at the end is
  // its counterpart.
  SelfPickingLine::rxInit();
  for (const OdResult answer : { eOk, eInvalidInput, static_cast<OdResult>(3) }) {
    SCOPED_TRACE(int(answer));
    Scene s = makeScene();
    OdDbObjectId own;
    {
      OdDbBlockReferencePtr pOuter = s.outerRef.safeOpenObject();
      OdDbBlockTableRecordPtr pTree = pOuter->blockTableRecord().safeOpenObject(OdDb::kForWrite);
      OdSmartPtr<SelfPickingLine> pLine = SelfPickingLine::createObject();
      // Set on the object before it is appended, so the pick finds the entity with its answer in
      // place.
      pLine->answer = answer;
      pLine->setStartPoint(OdGePoint3d(0, 0, 40));
      pLine->setEndPoint(OdGePoint3d(10, 10, 40));
      own = pTree->appendOdDbEntity(pLine);
    }
    kvnPickCandidateArray candidates = pickAtFive(s);
    const auto mine = std::find_if(candidates.begin(), candidates.end(),
                                   [&](const kvnPickCandidate& c) { return c.path.first() == own; });
    if (answer == eOk) {
      ASSERT_NE(mine, candidates.end());
      // The kind tells where a result came from: 1 is the entity's own answer, 0 the generic test.
      EXPECT_EQ(mine->kind, 1);
      EXPECT_EQ(mine->marker, 7u);
      // The straight distance from the eye to the reported point: the root of 25 + 25 + 3600,
      // about 60.4, not the plain depth of 60.
      EXPECT_NEAR(mine->distance, OdGePoint3d(0, 0, 100).distanceTo(OdGePoint3d(5, 5, 40)), 1e-9);
    } else if (answer == eInvalidInput) {
      EXPECT_EQ(mine, candidates.end()) << "a miss of its own ends the entity";
    } else {
      ASSERT_NE(mine, candidates.end()) << "3 leaves it to the generic test";
      EXPECT_EQ(mine->kind, 0);
    }
  }
  // The Scene of each round is out of scope by now, and with it the test's hold on the drawing
  // that contains the custom line.
  SelfPickingLine::rxUninit();
}

} // namespace
