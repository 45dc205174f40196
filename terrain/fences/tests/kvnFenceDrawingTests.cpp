// How a fence draws: templates at every column and board, stable variants,
// gates only when placed, nothing but path and spline outside a drawing, and
// markers that lead back to their meshes and material slots.
#include "kvnFenceTestFixture.h"

#include "CBillOfMaterials.h"
#include "kvnOCMaterialManager.h"

#include "OdDbSubentPath.h"
#include "OdGiRecorder.h"

namespace {

class FenceDrawingTest : public FenceFixture
{
};

} // namespace

TEST_F(FenceDrawingTest, TemplatesAreDrawnAtEveryColumnAndBoardWithStableVariants)
{
  kvnDbFencePtr fence = builtFence([](SFenceParameters& p) { p.CapType = SFenceParameters::kCapPrism; });
  SFenceParameters p;
  fence->getParams(p);
  ASSERT_EQ(fence->columns().size(), 7u);
  ASSERT_GT(p.BoardsCount, 0);
  const std::vector<OdGePoint3d> first = shells(fence);
  EXPECT_EQ(shells(fence), first) << "a redraw draws the same";
  // Every column draws its body's groups and its slab; every board its groups.
  auto groupSize = [&](kvnDbFence::PartRow row) {
    int n = 0;
    for (int i = fence->partMeshGroup(row, 0); i >= 0; i = fence->partMeshes().getNextGroupMeshIndex(i))
      ++n;
    return n;
  };
  const int perColumn = groupSize(kvnDbFence::kColumnBodies) + groupSize(kvnDbFence::kPrismCaps);
  const int perBoard = groupSize(kvnDbFence::kBoards);
  EXPECT_EQ(int(first.size()), fence->railMeshes().getMeshCount() + 7 * perColumn + p.BoardsCount * perBoard);

  kvnDbFencePtr loose = kvnDbFence::createObject();
  kvnDbXSpline::fromPassingPoints(pts({ { 0, 0, 0 }, { 5, 0, 0 } }), kvnOdDbSplineStaticEx::Sharp,
                                  kvnDbXSplinePtr(loose.get()));
  EXPECT_TRUE(shells(loose).empty()) << "outside a drawing only the path and the spline";
}

TEST_F(FenceDrawingTest, BoardsCountAndGatesDrawnOnlyWhenPlaced)
{
  OdArray<SFenceGate> gates;
  gates.append(gateAt(5, 1.9));
  gates.append(gateAt(50, 1.9));
  kvnDbFencePtr fence = builtFence([](SFenceParameters& p) { p.BoardType = SFenceParameters::kNoBoards; }, gates);
  fence->getGates(gates);
  ASSERT_TRUE(gates[0].placed);
  ASSERT_FALSE(gates[1].placed);
  const size_t withGates = shells(fence).size();
  // Rows: the four of every fence, then length and area of each opening, placed or not.
  ASSERT_EQ(fence->getBOMForRead().rowCount(), 8);
  // The counts are rows of kind 0: no unit, no conversion.
  const int kinds[8] = { 3, 2, 0, 0, 3, 2, 3, 2 };
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(fence->getBOMForRead().rowAt(i)->kind, kinds[i]) << "row " << i;
  EXPECT_DOUBLE_EQ(fence->getBOMForRead().rowAt(2)->value, double(fence->columns().size()));
  ASSERT_TRUE(fence->materialManager()) << "the first build makes the six slots";
  EXPECT_EQ(fence->materialManager()->getCount(), 6);
  SFenceParameters p;
  fence->getParams(p);
  EXPECT_EQ(p.BoardsCount, 0);
  int leafMeshes = 0;
  for (int leaf : { gates[0].firstLeafMesh, gates[0].secondLeafMesh })
    for (int i = leaf; i >= 0; i = fence->gateMeshes().getNextGroupMeshIndex(i))
      ++leafMeshes;
  EXPECT_EQ(leafMeshes, fence->gateMeshes().getMeshCount());

  // The stretch beside a gate opening gets no boards; a short stretch none either.
  EXPECT_EQ(fence->DrawPartialBoards(nullptr, 1, 2, true), 0) << "the opening";
  kvnDbFencePtr boarded = builtFence({}, gates);
  EXPECT_GT(boarded->DrawPartialBoards(nullptr, 0, 1, true), 0);
  EXPECT_EQ(int(shells(fence).size()), int(withGates));
}

TEST_F(FenceDrawingTest, MarkersResolveToTheirMeshesAndSlots)
{
  OdArray<SFenceGate> gates;
  gates.append(gateAt(5, 1.9));
  kvnDbFencePtr fence = builtFence({}, gates);
  const OdInt64 firstRail = fence->partMeshes().getStartGsMarker();
  const OdInt64 firstGate = fence->railMeshes().getStartGsMarker();
  EXPECT_FALSE(fence->supportGsMarkerMaterial(1)) << "templates are not searched";
  EXPECT_TRUE(fence->supportGsMarkerMaterial(firstRail));
  EXPECT_TRUE(fence->supportGsMarkerMaterial(firstGate));
  EXPECT_FALSE(fence->supportGsMarkerMaterial(fence->gateMeshes().getStartGsMarker()));

  OdDbFullSubentPathArray paths;
  ASSERT_EQ(fence->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, firstGate, OdGePoint3d(), OdGeMatrix3d(), paths),
            eOk);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].subentId().index(), firstGate);
  EXPECT_EQ(int(paths[0].subentId().type()), 5);
  EXPECT_TRUE(fence->subentPtr(OdDbFullSubentPath(fence->objectId(), OdDb::SubentType(5), 1 << 30)).isNull());
  EXPECT_EQ(fence->setGsMarkerMaterial(1 << 30, OdDbObjectId()), eOk) << "no such marker";
}

// A stretch that starts at a gate's start or ends at a gate's end is an opening.
TEST_F(FenceDrawingTest, TheBoardsCountIsWhatTheStretchesPlace)
{
  struct Case
  {
    const char* name;
    std::vector<std::pair<double, double>> gates;
  };
  const Case cases[] = {
    { "no gate", {} },
    { "one gate", { { 5, 1.9 } } },
    { "two overlapping gates: a stretch from one's start to the other's", { { 5, 1.9 }, { 5.5, 1.9 } } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdArray<SFenceGate> gates;
    for (const auto& g : c.gates)
      gates.append(gateAt(g.first, g.second));
    kvnDbFencePtr fence = builtFence({}, gates);
    int placed = 0;
    const int n = int(fence->columns().size());
    for (int i = 1; i < n; ++i)
      placed += fence->placePartialBoards(i - 1, i, nullptr);
    SFenceParameters p;
    fence->getParams(p);
    EXPECT_EQ(p.BoardsCount, placed);
  }
}
