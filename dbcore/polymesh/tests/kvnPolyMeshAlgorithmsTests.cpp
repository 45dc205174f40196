/*
 * Checks mesh clean-up and merging on small meshes whose vertex, edge and face numbers can be
 * worked out by hand. The first suite snaps tiny coordinates and reverses loops in place, reading
 * back an Outcome that pairs a changed flag with a Result. The second suite joins meshes given as
 * pointers, object ids, matrix groups or placements, and follows how ids shift as parts are
 * appended; it also covers the offset position behind a cube corner. Corners and edges of a loop
 * are parallel lists, so a shared helper walks them together after a reversal or a merge.
 */
#include "kvnPolyMeshAlgorithms.h"
#include "kvnPolyMeshHandMade.h"
#include "kvnPolyMeshTestFixture.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbPoint.h"
#include "OdError.h"

#include <gtest/gtest.h>

#include <cmath>

using kvn::polymesh::Edge;
using kvn::polymesh::Face;
using kvn::polymesh::Id;
using kvn::polymesh::IdArray;
using kvn::polymesh::IdSpan;
using namespace kvn::polymesh::algorithm;
using kvn::testing::HandLoop;
using kvn::testing::handMadeMesh;

namespace {

// Copies the ids out, so a snapshot taken before an in-place change stays as it was and can be
// compared with a plain list.
std::vector<Id> loopOf(const Face& f) { return std::vector<Id>(f.getOuterLoop().begin(), f.getOuterLoop().end()); }

// Edge k of every loop joins corner k to corner k+1.
void expectEdgesFollowCorners(const kvnDbPolyMesh& mesh)
{
  for (const Face& f : mesh.getFaces())
  {
    // The ASSERT returns only from this lambda: a loop whose two lists differ in length is
    // reported and left before edges[k] could run past its end, and the remaining loops are still
    // checked.
    const auto check = [&](IdSpan loop, IdSpan edges) {
      ASSERT_EQ(loop.size(), edges.size());
      for (unsigned int k = 0; k < loop.size(); ++k)
      {
        const Edge& e = mesh.getEdges()[edges[k]];
        // The modulo closes the loop: with 4 corners, k = 3 pairs corner 3 with corner 0.
        const Id a = loop[k], b = loop[(k + 1) % loop.size()];
        // Both directions are accepted because an edge shared by two faces is one record walked
        // both ways. In twoTriangles, loop 0,1,2 uses the diagonal as 2 to 0 and loop 0,2,3 uses
        // it as 0 to 2.
        EXPECT_TRUE((e.getStartVertexId() == a && e.getEndVertexId() == b) ||
                    (e.getStartVertexId() == b && e.getEndVertexId() == a))
          << "edge " << k;
      }
    };
    check(f.getOuterLoop(), f.getOuterLoopEdges());
    for (unsigned int h = 0; h < f.getInnerLoops().size(); ++h)
      check(f.getInnerLoops()[h], f.getInnerLoopsEdges()[h]);
  }
}

class PolyMeshAlgorithmsTest : public PolyMeshDrawingTest
{
};

const std::vector<OdGePoint3d> kSquare = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}; // clockwise from +Z

TEST_F(PolyMeshAlgorithmsTest, FixZeroesSnapsWithinToleranceAndReportsIt)
{
  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> points;
    std::vector<HandLoop> loops;
    Outcome expected;
    std::vector<OdGePoint3d> after;
  };
  // The third case has no coordinate near zero and its points stay put, yet a change is expected,
  // so the flag covers more than vertex positions. In the last case a single vertex counts as an
  // empty mesh, and the flag stays false even though 1e-12 is within the tolerance.
  const std::vector<Case> cases = {
    {"near zero", {{1e-12, 2, 0}, {3, -1e-10, 4}}, {}, {true, Result::Success}, {{0, 2, 0}, {3, 0, 4}}},
    {"far from zero", {{1, 2, 3}, {4, 5, 6}}, {}, {false, Result::Success}, {{1, 2, 3}, {4, 5, 6}}},
    {"a zero normal component", {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}, {HandLoop{{0, 1, 2}}}, {true, Result::Success},
     {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}}},
    {"one vertex", {{1e-12, 0, 0}}, {}, {false, Result::EmptyMesh}, {{1e-12, 0, 0}}},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr mesh = handMadeMesh(c.points, c.loops);
    EXPECT_EQ(fixZeroes(mesh, 1e-9), c.expected) << c.name;
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(mesh->getVertices()[i].getPosition(), c.after[i]) << c.name;
    // The member snaps the same way.
    kvnDbPolyMeshPtr twin = handMadeMesh(c.points, c.loops);
    // A fresh mesh is needed, as the first one has already been snapped and would show nothing
    // about the member.
    twin->fixZeroes(1e-9);
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(twin->getVertices()[i].getPosition(), c.after[i]) << c.name;
  }
  // NaN compares unequal to every number, zero included, so the exact check on x below passes only
  // if the coordinate was really replaced. The replacement counts as a change.
  kvnDbPolyMeshPtr nan = handMadeMesh({{std::nan(""), 1, 1}, {2, 2, 2}}, {});
  EXPECT_EQ(fixZeroes(nan, 1e-9), Outcome(true, Result::Success));
  EXPECT_EQ(nan->getVertices()[0].getPosition().x, 0.0);
}

TEST_F(PolyMeshAlgorithmsTest, FixCcwReversesClockwiseLoopsOnce)
{
  kvnDbPolyMeshPtr mesh = handMadeMesh(kSquare, {HandLoop{{0, 1, 2, 3}}});
  const OdArray<Edge> edgesBefore = mesh->getEdges();
  EXPECT_EQ(fixCCW(mesh, 1e-9), Outcome(true, Result::Success));
  // The expected list is the exact reversal, starting at the old last corner. The same polygon
  // written as 0,3,2,1 would fail here.
  EXPECT_EQ(loopOf(mesh->getFaces()[0]), (std::vector<Id>{3, 2, 1, 0}));
  // Reversing both lists alike would break the pairing. Call the side leaving corner k side k: the
  // corners become 3,2,1,0, but the sides must become 2,1,0,3, because the side from 3 to 2 is
  // side 2 and the closing side from 0 to 3 is side 3.
  expectEdgesFollowCorners(*mesh);
  // A second run finds the loop already counter-clockwise, so it reports no change and must not
  // flip it back.
  EXPECT_EQ(fixCCW(mesh, 1e-9), Outcome(false, Result::Success));
  EXPECT_EQ(loopOf(mesh->getFaces()[0]), (std::vector<Id>{3, 2, 1, 0}));
  EXPECT_EQ(mesh->getEdges().size(), edgesBefore.size());

  // A counter-clockwise hole in a counter-clockwise outer loop turns clockwise.
  std::vector<OdGePoint3d> points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                     {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
  HandLoop holed{{0, 1, 2, 3}, {{4, 5, 6, 7}}};
  kvnDbPolyMeshPtr withHole = handMadeMesh(points, {holed});
  // The flag is true although the outer loop stays as it was: turning a hole alone is a change.
  EXPECT_EQ(fixCCW(withHole, 1e-9), Outcome(true, Result::Success));
  EXPECT_EQ(loopOf(withHole->getFaces()[0]), (std::vector<Id>{0, 1, 2, 3}));
  const IdArray& hole = withHole->getFaces()[0].getInnerLoops()[0];
  EXPECT_EQ(std::vector<Id>(hole.begin(), hole.end()), (std::vector<Id>{7, 6, 5, 4}));
  expectEdgesFollowCorners(*withHole);
}

TEST_F(PolyMeshAlgorithmsTest, FixCcwRefusesBadLoopsAndChangesNothing)
{
  struct Case
  {
    const char* name;
    std::vector<OdGePoint3d> points;
    std::vector<HandLoop> loops;
    Result expected;
  };
  // Winding is judged in the XY plane. The "flat in XY" points form a real triangle in space, but
  // their projections (0,0), (1,0), (2,0) lie on one line and enclose no area, so there is no
  // direction to read. In the last case the second outer loop is already counter-clockwise, which
  // leaves id 7 in its hole, beyond the four vertices, as the cause of the refusal.
  const std::vector<Case> cases = {
    {"no faces", kSquare, {}, Result::EmptyMesh},
    {"two corners", kSquare, {HandLoop{{0, 1}}}, Result::DegenerateLoop},
    {"flat in XY", {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}}, {HandLoop{{0, 1, 2}}}, Result::DegenerateLoop},
    {"vertex beyond the list", kSquare, {HandLoop{{0, 1, 9}}}, Result::InvalidVertexIndex},
    // The first face would be reversed; the second stops the run before any change.
    {"clockwise, then degenerate", kSquare, {HandLoop{{0, 1, 2, 3}}, HandLoop{{0, 0, 1}}}, Result::DegenerateLoop},
    {"clockwise, then a bad hole", kSquare, {HandLoop{{0, 1, 2, 3}}, HandLoop{{3, 2, 1, 0}, {{0, 7, 1}}}},
     Result::InvalidVertexIndex},
  };
  for (const Case& c : cases)
  {
    kvnDbPolyMeshPtr mesh = handMadeMesh(c.points, c.loops);
    // Taken before the call, so a face reversed ahead of the failing one would show up as a
    // difference.
    std::vector<std::vector<Id>> before;
    for (const Face& f : mesh->getFaces())
      before.push_back(loopOf(f));
    EXPECT_EQ(fixCCW(mesh, 1e-9), Outcome(false, c.expected)) << c.name;
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(loopOf(mesh->getFaces()[i]), before[i]) << c.name;
  }
}

// Supplies two meshes of different sizes, so an offset taken from the wrong list or the wrong part
// gives a wrong number.
class PolyMeshMergeTest : public PolyMeshDrawingTest
{
protected:
  // 4 vertices, 5 edges, 2 faces; and 3 vertices, 3 edges, 1 face.
  static kvnDbPolyMeshPtr twoTriangles(OdDbStub* second = nullptr)
  {
    HandLoop b{{0, 2, 3}};
    b.material = second;
    // The triangles have six sides but share the one between corners 0 and 2, which leaves five
    // edges.
    return handMadeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {HandLoop{{0, 1, 2}}, b});
  }
  static kvnDbPolyMeshPtr triangle()
  {
    HandLoop t{{0, 1, 2}};
    // Deliberately not the geometric normal, which lies along Z for this flat triangle. A merge
    // that recomputed normals instead of carrying the stored one over would be caught.
    t.normal = OdGeVector3d(1, 0, 0);
    return handMadeMesh({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {t});
  }
};

TEST_F(PolyMeshMergeTest, MergeIntoOneRenumbersAndPlacesEachPart)
{
  kvnDbPolyMeshPtr a = twoTriangles(), b = triangle();
  // This transformation belongs to the mesh, and the merge has to work it into the vertices:
  // (0,0,5) becomes (10,0,5). The result's own transformation must then be identity, or the part
  // would be moved twice.
  b->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0)));
  kvnDbPolyMeshPtr merged = mergePolyMeshes(std::vector<kvnDbPolyMeshPtr>{a, b});
  ASSERT_FALSE(merged.isNull());
  EXPECT_EQ(merged->getVertices().size(), 7u);
  EXPECT_EQ(merged->getEdges().size(), 8u);
  EXPECT_EQ(merged->getFaces().size(), 3u);
  // The second part starts after 4 vertices, 5 edges and 2 faces. Its edge 0 is therefore edge 5
  // here, its ends 0 and 1 become 4 and 5, and its face 0 becomes 2.
  const Edge& moved = merged->getEdges()[5];
  EXPECT_EQ(moved.getStartVertexId(), 4u);
  EXPECT_EQ(moved.getEndVertexId(), 5u);
  EXPECT_EQ(moved.getFaceIds()[0], 2u);
  EXPECT_EQ(merged->getVertices()[4].getPosition(), OdGePoint3d(10, 0, 5));
  EXPECT_EQ(merged->getVertices()[4].getEdgeIds()[0], 5u);
  EXPECT_EQ(merged->getFaces()[2].getNormal(), OdGeVector3d(1, 0, 0));
  EXPECT_EQ(loopOf(merged->getFaces()[2]), (std::vector<Id>{4, 5, 6}));
  expectEdgesFollowCorners(*merged);
  EXPECT_TRUE(merged->getTransformation().isEqualTo(OdGeMatrix3d::kIdentity));
  // The inputs keep what they had.
  EXPECT_EQ(b->getEdges()[0].getStartVertexId(), 0u);
  EXPECT_EQ(b->getFaces()[0].getOuterLoop()[0], 0u);

  // With no input this overload still returns a mesh, one with empty lists, while the
  // list-returning overloads below give an empty list.
  kvnDbPolyMeshPtr none = mergePolyMeshes(std::vector<kvnDbPolyMeshPtr>{});
  EXPECT_TRUE(none->getVertices().isEmpty() && none->getEdges().isEmpty() && none->getFaces().isEmpty());
  // A named int selects the overload that takes a copy count; a literal 0 could also convert to a
  // pointer. The nullptr in the last call cannot become an int, so it goes to the overload taking
  // a placeholder material.
  const int noCopies = 0;
  EXPECT_TRUE(mergePolyMeshes(std::vector<kvnDbPolyMeshPtr>{}, {}, noCopies).empty());
  EXPECT_TRUE(mergePolyMeshes(std::vector<kvnDbPolyMeshPtr>{}, {}, nullptr).empty());
}

TEST_F(PolyMeshMergeTest, MergesRefuseRecordsNamingIdsBeyondTheirLists)
{
  kvnDbPolyMeshPtr bad = triangle();
  bad->faces()[0].outerLoopEdges()[1] = 40;
  EXPECT_THROW(mergePolyMeshes(std::vector<kvnDbPolyMeshPtr>{twoTriangles(), bad}), OdError_InvalidIndex);
  EXPECT_THROW(mergePolyMeshes({bad}, {{OdGeMatrix3d::kIdentity}}, 1), OdError_InvalidIndex);
  kvnDbPolyMeshPtr badEdge = triangle();
  // The mesh has vertices 0 to 2, so 3 is the first id out of range. Unchecked, it would after
  // renumbering name the first vertex of whatever part follows.
  badEdge->edges()[0].setEndVertexId(3);
  EXPECT_THROW(mergePolyMeshes(std::vector<kvnDbPolyMeshPtr>{badEdge}), OdError_InvalidIndex);
}

TEST_F(PolyMeshMergeTest, MergeByIdsSkipsIdsThatDoNotOpenAndRefusesOtherClasses)
{
  OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId a = ms->appendOdDbEntity(twoTriangles());
  const OdDbObjectId b = ms->appendOdDbEntity(triangle());
  kvnDbPolyMeshPtr gone = triangle();
  const OdDbObjectId erased = ms->appendOdDbEntity(gone);
  gone->erase();
  // Closes the erased mesh, so that its erasure, and not a pointer still holding it open, is what
  // keeps the id from opening.
  gone.release();
  OdDbPointPtr point = OdDbPoint::createObject();
  const OdDbObjectId other = ms->appendOdDbEntity(point);
  ms.release();

  // Starts at a value other than zero to show that the count is assigned: adding the erased and
  // the null id to it would give 11.
  unsigned int skipped = 9;
  kvnDbPolyMeshPtr merged = mergePolyMeshes(std::vector<OdDbObjectId>{a, erased, OdDbObjectId(), b}, &skipped);
  EXPECT_EQ(skipped, 2u);
  EXPECT_EQ(merged->getFaces().size(), 3u);
  // An id that opens as another class is an error and is not counted as skipped.
  EXPECT_THROW(mergePolyMeshes(std::vector<OdDbObjectId>{a, other}), OdError_NotThatKindOfClass);
}

TEST_F(PolyMeshMergeTest, MergeByTransformGroupsPlacesCopyKByMatrixK)
{
  const OdGeMatrix3d m1 = OdGeMatrix3d::translation(OdGeVector3d(100, 0, 0));
  const OdGeMatrix3d m2 = OdGeMatrix3d::rotation(M_PI / 2, OdGeVector3d::kZAxis);
  const OdGeMatrix3d m3 = OdGeMatrix3d::scaling(2.0);
  kvnDbPolyMeshPtr a = twoTriangles(), b = triangle();
  b->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 7))); // not applied by this merge
  // The groups are read end to end as one list of three matrices, and there is one result per
  // input mesh. So out[1] holds three copies of b, placed by m1, m2 and m3 in turn.
  const std::vector<kvnDbPolyMeshPtr> out = mergePolyMeshes({a, b}, {{m1, m2}, {m3}}, 3);
  ASSERT_EQ(out.size(), 2u);
  const kvnDbPolyMesh& t = *out[1];
  EXPECT_EQ(t.getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
  ASSERT_EQ(t.getVertices().size(), 9u);
  EXPECT_EQ(t.getEdges().size(), 9u);
  ASSERT_EQ(t.getFaces().size(), 3u);
  // Copy k starts at vertex 3k, so 1, 4 and 7 are all the source point (1,0,5): shifted by 100,
  // turned to (0,1,5), and doubled to (2,0,10). Had b's own shift been applied, z would be 12 in
  // the first.
  EXPECT_TRUE(t.getVertices()[1].getPosition().isEqualTo(OdGePoint3d(101, 0, 5)));
  EXPECT_TRUE(t.getVertices()[4].getPosition().isEqualTo(OdGePoint3d(0, 1, 5)));
  EXPECT_TRUE(t.getVertices()[7].getPosition().isEqualTo(OdGePoint3d(2, 0, 10)));
  EXPECT_TRUE(t.getFaces()[1].getNormal().isEqualTo(OdGeVector3d(0, 1, 0)));
  // The copy scaled by 2 must still have a normal of length 1.
  EXPECT_TRUE(t.getFaces()[2].getNormal().isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_EQ(loopOf(t.getFaces()[2]), (std::vector<Id>{6, 7, 8}));
  EXPECT_EQ(t.getEdges()[3].getFaceIds()[0], 1u);
  expectEdgesFollowCorners(t);
  EXPECT_EQ(out[0]->getFaces().size(), 6u);
  expectEdgesFollowCorners(*out[0]);

  // More or fewer copies than matrices: nothing is made.
  EXPECT_THROW(mergePolyMeshes({a, b}, {{m1, m2}, {m3}}, 4), OdError_InvalidIndex);
  EXPECT_THROW(mergePolyMeshes({a, b}, {{m1, m2}, {m3}}, 2), OdError_InvalidIndex);
}

TEST_F(PolyMeshMergeTest, MergeByPlacementsSwapsThePlaceholderMaterial)
{
  const OdDbObjectId placeholder = kvn::polymesh::findOrCreateMaterial(L"placeholder", m_pDb, OdCmEntityColor(1, 1, 1));
  const OdDbObjectId red = kvn::polymesh::findOrCreateMaterial(L"red", m_pDb, OdCmEntityColor(255, 0, 0));
  const OdDbObjectId blue = kvn::polymesh::findOrCreateMaterial(L"blue", m_pDb, OdCmEntityColor(0, 0, 255));
  const OdDbObjectId own = kvn::polymesh::findOrCreateMaterial(L"own", m_pDb, OdCmEntityColor(0, 255, 0));
  kvnDbPolyMeshPtr mesh = twoTriangles(own);
  // Face 0 carries the placeholder and face 1 a material of its own, so one copy shows both the
  // swapped and the untouched case.
  mesh->faces()[0].setMaterialId(placeholder);
  const std::vector<kvnDbPolyMeshPtr> out =
    mergePolyMeshes({mesh}, {{OdGeMatrix3d::kIdentity, red}, {OdGeMatrix3d::translation(OdGeVector3d(0, 0, 3)), blue}},
                    placeholder);
  ASSERT_EQ(out.size(), 1u);
  const OdArray<Face>& faces = out[0]->getFaces();
  ASSERT_EQ(faces.size(), 4u);
  EXPECT_EQ(faces[0].materialObjectId(), red);
  EXPECT_EQ(faces[1].materialObjectId(), own);
  EXPECT_EQ(faces[2].materialObjectId(), blue);
  EXPECT_EQ(faces[3].materialObjectId(), own);
  // The mesh as a whole takes the material of the first placement.
  EXPECT_EQ(out[0]->getCurrentMaterial(), red);
  EXPECT_EQ(out[0]->getMaterialMode(), kvnDbPolyMesh::kSingleMaterial);
  EXPECT_TRUE(out[0]->getVertices()[5].getPosition().isEqualTo(OdGePoint3d(1, 0, 3)));
  EXPECT_EQ(mesh->getFaces()[0].materialObjectId(), placeholder);

  kvnDbPolyMeshPtr bare = handMadeMesh({{0, 0, 0}, {1, 0, 0}}, {});
  // The first mesh is usable and the second has no faces; the whole call throws, so no partial
  // list comes back.
  EXPECT_THROW(mergePolyMeshes({mesh, bare}, {{OdGeMatrix3d::kIdentity, red}}, placeholder), OdError_InvalidIndex);
}

TEST_F(PolyMeshMergeTest, ReversedVertexPositionLiesInsideTheCubeCorner)
{
  OdGePoint3dArray points;
  OdArray<OdInt32> faceList;
  kvn::testing::boxShell(OdGePoint3d::kOrigin, 1, points, faceList);
  kvnDbPolyMeshPtr cube = kvnDbPolyMesh::createObject();
  ASSERT_TRUE(cube->buildV3(points, faceList, 30.0));
  cube->setBackFaceOffset(0.01);
  // Looks the corner up by position, so the test does not depend on the order in which buildV3
  // stores vertices.
  Id corner = 0;
  for (Id i = 0; i < cube->getVertices().size(); ++i)
    if (cube->getVertices()[i].getPosition() == OdGePoint3d(1, 1, 1))
      corner = i;
  const OdGePoint3d inside = cube->getReversedVertexPos(corner);
  // The offset is a distance along the cube's diagonal. Split equally over three axes, 0.01 gives
  // about 0.00577 on each, so the point sits near 0.99423 in x, y and z.
  const double d = 0.01 / std::sqrt(3.0);
  EXPECT_TRUE(inside.isEqualTo(OdGePoint3d(1 - d, 1 - d, 1 - d), OdGeTol(1e-12))) << inside.x;
  EXPECT_THROW(cube->getReversedVertexPos(cube->getVertices().size()), OdError_InvalidIndex);
  // These vertices belong to no face, so there is no surface to step behind and the call must
  // throw.
  kvnDbPolyMeshPtr loose = handMadeMesh({{0, 0, 0}, {1, 0, 0}}, {});
  EXPECT_THROW(loose->getReversedVertexPos(0), OdError);
}

} // namespace
