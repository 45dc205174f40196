/*
 * Checks the split of a mesh by material on a small hand-made fan of triangles. The fixture makes
 * three materials in the drawing, fan() builds a fresh mesh from them for each check, and the
 * tests compare the parts with the source by face, vertex position and edge. Ids are local to each
 * mesh, so positions serve to recognise a vertex or edge across parts. The second test covers the
 * input that is returned whole and the ids that make the split throw.
 */
#include "kvnPolyMeshHandMade.h"
#include "kvnPolyMeshSplit.h"
#include "kvnPolyMeshTestFixture.h"

#include "OdError.h"

#include <gtest/gtest.h>

using kvn::polymesh::Edge;
using kvn::polymesh::Face;
using kvn::polymesh::Id;
using kvn::polymesh::algorithm::splitPolyMeshByMaterial;
using kvn::testing::HandLoop;
using kvn::testing::handMadeMesh;

namespace {

class PolyMeshSplitTest : public PolyMeshDrawingTest
{
protected:
  void SetUp() override
  {
    PolyMeshDrawingTest::SetUp();
    a = kvn::polymesh::findOrCreateMaterial(L"A", m_pDb, OdCmEntityColor(255, 0, 0));
    b = kvn::polymesh::findOrCreateMaterial(L"B", m_pDb, OdCmEntityColor(0, 255, 0));
    c = kvn::polymesh::findOrCreateMaterial(L"C", m_pDb, OdCmEntityColor(0, 0, 255));
  }
  // Four triangles around vertex 0 in materials A, B, A, C.
  kvnDbPolyMeshPtr fan()
  {
    std::vector<HandLoop> loops = {HandLoop{{0, 1, 2}}, HandLoop{{0, 2, 3}}, HandLoop{{0, 3, 4}}, HandLoop{{0, 4, 1}}};
    const OdDbObjectId materials[4] = {a, b, a, c};
    for (int i = 0; i < 4; ++i)
    {
      loops[i].material = materials[i];
      // Each face gets its own normal, (0,0,1) to (0,0,4), so a normal tells which source face a
      // part's face came from.
      loops[i].normal = OdGeVector3d(0, 0, 1 + i);
    }
    kvnDbPolyMeshPtr mesh = handMadeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, loops);
    mesh->setMaterialMode(kvnDbPolyMesh::kPerFaceMaterials);
    mesh->faces()[2].uvqs() = kvn::polymesh::FaceUvqs{{0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}};
    return mesh;
  }
  static std::vector<Id> ids(kvn::polymesh::IdSpan span) { return std::vector<Id>(span.begin(), span.end()); }

  OdDbObjectId a, b, c;
};

TEST_F(PolyMeshSplitTest, OneMeshPerMaterialInOrderOfFirstUse)
{
  kvnDbPolyMeshPtr source = fan();
  source->setVisibility(OdDb::kInvisible);
  const std::vector<kvnDbPolyMeshPtr> parts = splitPolyMeshByMaterial(source);
  ASSERT_EQ(parts.size(), 3u);
  const kvnDbPolyMesh &ma = *parts[0], &mb = *parts[1], &mc = *parts[2];
  EXPECT_EQ(ma.getFaces().size(), 2u);
  EXPECT_EQ(mb.getFaces().size(), 1u);
  EXPECT_EQ(mc.getFaces().size(), 1u);
  EXPECT_EQ(ma.visibility(), OdDb::kInvisible);
  EXPECT_EQ(ma.getMaterialMode(), kvnDbPolyMesh::kUnset);

  // Source face 2 is A's face 1, numbered densely in order of first use.
  const Face& moved = ma.getFaces()[1];
  EXPECT_EQ(ids(moved.getOuterLoop()), (std::vector<Id>{0, 3, 4}));
  EXPECT_EQ(moved.materialObjectId(), a);
  // The z of 3 is 1 + i for i = 2, the source face in question.
  EXPECT_EQ(moved.getNormal(), OdGeVector3d(0, 0, 3));
  EXPECT_EQ(moved.getUvqs(), source->getFaces()[2].getUvqs());
  EXPECT_EQ(ma.getVertices()[4].getPosition(), OdGePoint3d(0, -1, 0));
  // B's one face is 0, 2, 3 in the source; in order of first use these become 0, 1, 2, so B's
  // vertex 1 is source vertex 2 at (0, 1, 0).
  EXPECT_EQ(ids(mb.getFaces()[0].getOuterLoop()), (std::vector<Id>{0, 1, 2}));
  EXPECT_EQ(mb.getVertices()[1].getPosition(), OdGePoint3d(0, 1, 0));
  EXPECT_EQ(mb.getFaces()[0].materialObjectId(), b);

  // The edge 0-2, shared by A and B, is in both with only its own face.
  for (const kvnDbPolyMesh* m : {&ma, &mb})
  {
    int found = 0;
    for (const Edge& e : m->getEdges())
    {
      const OdGePoint3d s = m->getVertices()[e.getStartVertexId()].getPosition();
      const OdGePoint3d t = m->getVertices()[e.getEndVertexId()].getPosition();
      // The end points of 0-2 add up to (0, 1, 0) whichever way the edge runs, and one of them
      // must be the origin.
      if (s + t.asVector() == OdGePoint3d(0, 1, 0) && (s == OdGePoint3d::kOrigin || t == OdGePoint3d::kOrigin))
      {
        ++found;
        EXPECT_EQ(ids(e.getFaceIds()), (std::vector<Id>{0}));
      }
    }
    EXPECT_EQ(found, 1);
  }
  // Vertex 0 is in all three; in B it keeps only B's two edges.
  EXPECT_EQ(mb.getVertices()[0].getEdgeIds().size(), 2u);
  // Edge ids left over from the source numbering could run past the part's own edge list.
  for (Id e : mb.getVertices()[0].getEdgeIds())
    EXPECT_LT(e, mb.getEdges().size());
  EXPECT_EQ(mc.getVertices()[0].getPosition(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(mc.getEdges().size(), 3u);
  // The source is as it was.
  EXPECT_EQ(source->getFaces().size(), 4u);
  EXPECT_EQ(source->getVertices()[0].getEdgeIds().size(), 4u);
}

TEST_F(PolyMeshSplitTest, OneMaterialComesBackAloneAndBadIdsAreRefused)
{
  kvnDbPolyMeshPtr single = fan();
  // The faces still carry three materials, but in this mode they don't count: the very same object
  // comes back, not a copy.
  single->setMaterialMode(kvnDbPolyMesh::kSingleMaterial);
  const std::vector<kvnDbPolyMeshPtr> same = splitPolyMeshByMaterial(single);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].get(), single.get());
  EXPECT_EQ(single->getFaces().size(), 4u);

  kvnDbPolyMeshPtr bad = fan();
  // The fan has 5 vertices and 8 edges (4 spokes, 4 rim edges), so vertex 17 here and edge 99
  // below lie outside their lists.
  bad->faces()[3].outerLoop()[1] = 17;
  EXPECT_THROW(splitPolyMeshByMaterial(bad), OdError_InvalidIndex);
  kvnDbPolyMeshPtr badEdge = fan();
  badEdge->faces()[1].outerLoopEdges()[0] = 99;
  EXPECT_THROW(splitPolyMeshByMaterial(badEdge), OdError_InvalidIndex);
}

} // namespace
