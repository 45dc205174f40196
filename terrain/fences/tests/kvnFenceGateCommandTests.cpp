// The gate command's placing: the panel's gate snapped onto the fence at the
// picked point and appended, nothing added off the fence.
#include "kvnFenceTestFixture.h"

#include "kvnFenceGateDrawable.h"
#include "kvnFencesCommands.h"

#include "OdRxObjectImpl.h"

namespace {

using FenceGateCommandTest = FenceFixture;

} // namespace

TEST_F(FenceGateCommandTest, APickedPointOnTheFenceAddsThePanelsGateThere)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 } });
  SFenceParameters p;
  p.setDefaults(m_pDb);
  // Neither rails nor boards bear on where a gate lands, so the build goes without them.
  p.RailNumbers = 0;
  p.BoardType = SFenceParameters::kNoBoards;
  fence->setParams(p, true);
  SFenceGate gate;
  gate.setDefaults(m_pDb);
  gate.Width = 1.25;
  // The pick lies 0.4 beside a fence that runs along the X axis. The nearest point of the path is
  // (4, 0), 4.0 from its start, which gives the station and brings y back to 0.
  ASSERT_TRUE(kvnFenceGateCommand::placeGate(fence, gate, OdGePoint3d(4.0, 0.4, 0)));
  OdArray<SFenceGate> gates;
  fence->getGates(gates);
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_NEAR(gates[0].station, 4.0, 1e-6);
  EXPECT_NEAR(gates[0].centre.y, 0.0, 1e-6) << "snapped onto the spine";
  EXPECT_DOUBLE_EQ(gates[0].Width, 1.25) << "the panel's width";
  // The record is passed by reference: placeGate writes the station into it as well as appending
  // the gate to the fence.
  EXPECT_NEAR(gate.station, 4.0, 1e-6) << "the panel's record keeps where it went";

  // A refused pick returns false and leaves the list of gates as it was, so the count stays 1.
  EXPECT_FALSE(kvnFenceGateCommand::placeGate(fence, gate, OdGePoint3d(4.0, 500.0, 0))) << "far off the fence";
  fence->getGates(gates);
  EXPECT_EQ(gates.size(), 1u);
  EXPECT_FALSE(kvnFenceGateCommand::placeGate(nullptr, gate, OdGePoint3d()));
}

TEST_F(FenceGateCommandTest, APreviewWithoutDrawingOrFenceShowsAPlaceholderBox)
{
  // OdRxObjectImpl supplies the reference counting that the smart pointer relies on.
  OdSmartPtr<FenceGateDrawable> bare = OdRxObjectImpl<FenceGateDrawable>::createObject();
  // With neither a drawing nor a fence there are no gate meshes to show, so setup makes a solid
  // box instead, 2 long, 0.1 thick and 2 high.
  bare->setup(nullptr, nullptr);
  EXPECT_TRUE(bare->showsPlaceholder());
  ASSERT_FALSE(bare->placeholderSolid().isNull());
  EXPECT_EQ(bare->placeholderSolid()->colorIndex(), 2);
  OdGeExtents3d box;
  ASSERT_EQ(bare->placeholderSolid()->getGeomExtents(box), eOk);
  const OdGeVector3d size = box.maxPoint() - box.minPoint();
  EXPECT_NEAR(size.x, 2.0, 1e-9);
  EXPECT_NEAR(size.y, 0.1, 1e-9);
  EXPECT_NEAR(size.z, 2.0, 1e-9);
  EXPECT_EQ(bare->meshCount(), 0);
  // Moving the preview must also work without a fence; it is then reported as not on one.
  bare->setPosition(OdGePoint3d(1, 1, 0));
  EXPECT_FALSE(bare->onFence()) << "no fence to snap to";

  // With a drawing and a fence the gate's meshes are the preview.
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 10, 0, 0 } });
  OdSmartPtr<FenceGateDrawable> preview = OdRxObjectImpl<FenceGateDrawable>::createObject();
  preview->setup(m_pDb, fence);
  EXPECT_FALSE(preview->showsPlaceholder());
  EXPECT_TRUE(preview->placeholderSolid().isNull());
}
