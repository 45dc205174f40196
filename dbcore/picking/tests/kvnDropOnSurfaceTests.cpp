// Dropping a block reference onto the geometry below it: through a view of
// a small scene with the application's ray pick, the view and the selection
// filter checked afterwards.
#include "kvnPickViewTest.h"
#include "kvnDropOnSurface.h"
#include "kvnTreeBlockScene.h"

#include "kvnDynamicSelectionFilter.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbSolid.h"
#include "OdError.h"
#include "OdGePlane.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGsModel.h"

#include <stdexcept>

namespace {

// Builds a camera that looks straight down on one square face at height 3, drops block references
// towards it, and checks where they come to rest and that camera and exclusion list are as before.
// Each test makes a reference with tree, moves it with drop and reads it back with at, so only
// object ids pass between the helpers. The ray hit and the excluded ids are reached through shared
// instances, not through the fixture, so teardown has to clear both.
kvnTestApplication* app() { return kvnTestApplication::instance(); }

class DropOnSurfaceTest : public kvnPickViewTest
{
protected:
  void SetUp() override
  {
    kvnPickViewTest::SetUp();
    // The eye is exactly above the target, so the up vector must be the y axis; z would be
    // parallel to the line of sight.
    m_pView->setView(m_eye, m_target, OdGeVector3d::kYAxis, 100, 100);

    // The ground: a square face at height 3 over (0, 0)-(50, 50).
    OdDbFacePtr pGround = OdDbFace::createObject();
    pGround->setVertexAt(0, OdGePoint3d(0, 0, 3));
    pGround->setVertexAt(1, OdGePoint3d(50, 0, 3));
    pGround->setVertexAt(2, OdGePoint3d(50, 50, 3));
    pGround->setVertexAt(3, OdGePoint3d(0, 50, 3));
    m_ground = append(pGround);

    m_treeBlock = kvn::testing::addTreeBlock(m_pDb);

    ASSERT_NO_FATAL_FAILURE(showModelSpace());
    kvn::testing::useProgramRayHit();
  }
  void TearDown() override
  {
    kvnDynamicSelectionFilter::instance()->excludedIds().clear();
    kvnPickViewTest::TearDown();
  }

  OdDbObjectId tree(const OdGePoint3d& at)
  {
    OdDbBlockReferencePtr p = OdDbBlockReference::createObject();
    p->setBlockTableRecord(m_treeBlock);
    p->setPosition(at);
    return append(p);
  }
  // False covers two tested outcomes: the reference already rests on the surface, or no geometry
  // lies below it. The plane z = 0 is passed in, yet a reference without geometry below is not
  // moved onto it.
  bool drop(const OdDbObjectId& id)
  {
    OdDbBlockReferencePtr p = id.safeOpenObject();
    return dropBlockReferenceOnSurface(p, m_pView, OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis));
  }
  OdGePoint3d at(const OdDbObjectId& id)
  {
    OdDbBlockReferencePtr p = id.safeOpenObject();
    return p->position();
  }
  void expectViewRestored()
  {
    EXPECT_TRUE(m_pView->position().isEqualTo(m_eye));
    EXPECT_TRUE(m_pView->target().isEqualTo(m_target));
    EXPECT_TRUE(kvnDynamicSelectionFilter::instance()->excludedIds().isEmpty());
  }

  const OdGePoint3d m_eye{25, 25, 40};
  const OdGePoint3d m_target{25, 25, 0};
  OdDbObjectId m_ground, m_treeBlock;
};

TEST_F(DropOnSurfaceTest, AReferenceLandsOnTheSurfaceBelowAndTheViewIsRestored)
{
  const OdDbObjectId above = tree(OdGePoint3d(20, 30, 12));
  EXPECT_TRUE(drop(above));
  // (20, 30) lies inside the face's square, so only z changes, from 12 to 3.
  EXPECT_TRUE(at(above).isEqualTo(OdGePoint3d(20, 30, 3))) << at(above).z;
  expectViewRestored();
  // Already on the surface: not moved again.
  EXPECT_FALSE(drop(above));
  // Nothing below: it stays where it is.
  const OdDbObjectId outside = tree(OdGePoint3d(80, 80, 12));
  EXPECT_FALSE(drop(outside));
  EXPECT_TRUE(at(outside).isEqualTo(OdGePoint3d(80, 80, 12)));
  expectViewRestored();
}

TEST_F(DropOnSurfaceTest, WithoutTheDynamicFilterTheViewIsStillRestored)
{
  kvnFindService<IkvnPicking>()->setSelectionFilteringOff(true);
  const OdDbObjectId above = tree(OdGePoint3d(10, 10, 7));
  drop(above);
  // The flag belongs to the picking service and not to the fixture, so the test turns it back
  // itself.
  kvnFindService<IkvnPicking>()->setSelectionFilteringOff(false);
  expectViewRestored();
}

TEST_F(DropOnSurfaceTest, AThrowingPickLeavesTheViewAndTheFilterAsTheyWere)
{
  const OdDbObjectId above = tree(OdGePoint3d(20, 30, 12));
  int excludedDuringPick = 0;
  // The callback captures a local by reference and must not run after this test; the base TearDown
  // removes it.
  app()->setEntityRayHit([&](OdDbEntity*, const OdGeMatrix3d&, const OdGeLinearEnt3d&, OdGePoint3d&, OdGeVector3d&,
                             OdInt32&) -> bool {
    excludedDuringPick = int(kvnDynamicSelectionFilter::instance()->excludedIds().size());
    // SetUp put the eye at z = 40, so a height above 1000 shows that the camera has been moved
    // when the pick throws.
    EXPECT_TRUE(m_pView->position().z > 1000.0);
    throw OdError(eInvalidInput);
  });
  EXPECT_THROW(drop(above), OdError);
  // The reference and its block were kept out of the pick.
  EXPECT_EQ(excludedDuringPick, 2);
  expectViewRestored();
  EXPECT_TRUE(at(above).isEqualTo(OdGePoint3d(20, 30, 12)));
}

TEST_F(DropOnSurfaceTest, TheLookHeightGrowsWithTheDrawing)
{
  EXPECT_EQ(dropLookHeight(nullptr), 10000.0);
  // The ground at height 3 is far below the minimum of 10000, so the drawing gives the same result
  // as null.
  EXPECT_EQ(dropLookHeight(m_pDb), 10000.0);
  OdDbFacePtr pTall = OdDbFace::createObject();
  pTall->setVertexAt(0, OdGePoint3d(0, 0, 0));
  pTall->setVertexAt(1, OdGePoint3d(1, 0, 0));
  pTall->setVertexAt(2, OdGePoint3d(1, 0, 25000));
  pTall->setVertexAt(3, OdGePoint3d(0, 0, 25000));
  append(pTall);
  // The top at 25000 exceeds the minimum, so the drawing's extent decides.
  EXPECT_NEAR(dropLookHeight(m_pDb), 25000.0, 1e-6);
}

} // namespace
