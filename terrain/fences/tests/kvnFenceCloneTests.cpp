// A fence copied into another drawing.
#include "kvnFenceTestFixture.h"

#include "../../builders/tests/kvnWblockCopies.h"

namespace {

using FenceCloneTest = FenceFixture;

} // namespace

TEST_F(FenceCloneTest, ACopyIntoAnotherDrawingKeepsItsIdentityGatesAndMeshes)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 8, 0, 0 } });
  SFenceParameters p;
  p.setDefaults(m_pDb);
  OdArray<SFenceGate> gates = gatesOf({ defaultGateAt(4.0, 1.0) });
  // Passing false leaves the building to setParams below, so its single build sees the gate and
  // the parameters together.
  fence->setGates(gates, false);
  fence->setParams(p, true);
  // Guards the mesh comparison further down, which two fences without meshes would also satisfy.
  ASSERT_GT(fence->partMeshes().getMeshCount(), 0);
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  kvnDbFencePtr copy = kvnWblockCopied(fence, other);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->database(), other.get());
  EXPECT_EQ(copy->ifcData()->guid, fence->ifcData()->guid);
  EXPECT_EQ(copy->partMeshes().getMeshCount(), fence->partMeshes().getMeshCount());
  // The mesh managers name a database of their own, so the copy must move them to the new drawing
  // too.
  EXPECT_EQ(copy->partMeshes().database(), other.get());
  EXPECT_EQ(copy->railMeshes().database(), other.get());
  // The array still holds the source's gate: if getGates appended instead of replacing, the size
  // would be 2.
  copy->getGates(gates);
  EXPECT_EQ(gates.size(), 1u);
  EXPECT_TRUE(copy->isReady());

  EXPECT_EQ(int(kvnWblockCloneWithoutDestination<kvnDbFence>()), 122)
    << "a copy without a destination drawing is refused";
}
