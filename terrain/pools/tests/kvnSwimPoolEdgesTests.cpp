// The pool's edge features on a 10 x 5 pool (walls 0.3, water 0.1 below the
// top, walls reaching 2.01234 down): what each kind builds, where, in which
// material slot, what it leaves of the standard wall, and the basins.
#include "kvnSwimPoolTestFixture.h"

#include "CBillOfMaterials.h"
#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include "OdDbTaggedFiler.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

constexpr double kWallDepth = 2.01234;

class SwimPoolEdgesTest : public SwimPoolFixture
{
protected:
  static int meshesOf(const kvnDbSwimPool* pool, int slot) { return meshesOfMaterial(pool, slot); }
  static OdGeExtents3d extentsOf(const kvnDbSwimPool* pool, int slot)
  {
    OdGeExtents3d extents;
    for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      int material = -1;
      OdGeExtents3d e;
      if (pool->meshes().getMeshAt(i, mesh) && pool->meshes().getMeshReafIdAt(i, material) && material == slot
          && !mesh.isNull() && mesh->getGeomExtents(e) == eOk)
        extents.addExt(e);
    }
    return extents;
  }
  static size_t verticesOf(const kvnDbSwimPool* pool, int slot)
  {
    size_t count = 0;
    for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      int material = -1;
      if (pool->meshes().getMeshAt(i, mesh) && pool->meshes().getMeshReafIdAt(i, material) && material == slot
          && !mesh.isNull())
        count += mesh->getVisData().vertexList.size();
    }
    return count;
  }
  static double row(const kvnDbSwimPool* pool, int index)
  {
    const BomRow* r = pool->getBOMForRead().rowAt(index);
    return r ? r->value : -1.0;
  }
  static double lengthAt(kvnDbSwimPool* pool, OdGePoint3d point)
  {
    double angle = 0.0, length = -1.0, param = 0.0;
    EXPECT_TRUE(pool->getClosestPoint(point, angle, length, param));
    return length;
  }

  // A 10 x 5 pool in the draft mode, its outline drawn either way round.
  kvnDbSwimPoolPtr newPool(bool clockwise = false, std::function<void(SSwimPoolParameters&)> change = nullptr)
  {
    OdDbPolylinePtr outline = rectangle(0, 0, 10, 5);
    if (clockwise)
    {
      OdDbPolylinePtr reversed = OdDbPolyline::createObject();
      for (unsigned i = 0; i < outline->numVerts(); ++i)
      {
        OdGePoint2d p;
        outline->getPointAt(outline->numVerts() - 1 - i, p);
        reversed->addVertexAt(i, p);
      }
      reversed->setClosed(true);
      outline = reversed;
    }
    kvnDbSwimPoolPtr pool = poolOver(outline);
    SSwimPoolParameters p = pool->getParameters();
    if (change)
      change(p);
    pool->setParameters(p);
    return pool;
  }
  // The pool built with its edges (positions as lengths).
  static kvnDbSwimPoolPtr built(kvnDbSwimPoolPtr pool, const std::vector<SSwimPoolEdge>& edges)
  {
    OdArray<SSwimPoolEdge> list;
    for (const SSwimPoolEdge& e : edges)
      list.append(e);
    pool->setEdges(list, true, false);
    pool->build(true);
    return pool;
  }
  kvnDbSwimPoolPtr poolWith(const std::vector<SSwimPoolEdge>& edges) { return built(newPool(), edges); }

  // An edge of the kind along the side x = 10, from y = 0.5 to 4.5, of the
  // pool (of a pool drawn counter-clockwise when none is given).
  SSwimPoolEdge sideEdge(int kind, kvnDbSwimPool* on = nullptr)
  {
    double a = m_sideStart, b = m_sideEnd;
    if (on || a < 0.0)
    {
      kvnDbSwimPoolPtr probe = on ? kvnDbSwimPoolPtr(on) : newPool();
      a = lengthAt(probe, OdGePoint3d(10, 0.5, 0));
      b = lengthAt(probe, OdGePoint3d(10, 4.5, 0));
      if (!on)
      {
        m_sideStart = a;
        m_sideEnd = b;
      }
    }
    SSwimPoolEdge e;
    e.EdgeType = kind;
    e.StartParam = std::min(a, b);
    e.EndParam = std::max(a, b);
    EXPECT_NEAR(e.EndParam - e.StartParam, 4.0, 1e-6) << "the seam is not on that side";
    return e;
  }
  double m_sideStart = -1.0, m_sideEnd = -1.0;

  static SSwimPoolEdge wholeEdge(int kind)
  {
    SSwimPoolEdge e;
    e.EdgeType = kind;
    e.StartParam = 0.0;
    e.EndParam = 30.0;
    return e;
  }
};

void expectRange(const OdGeExtents3d& e, const OdGePoint3d& min, const OdGePoint3d& max, double tolerance)
{
  ASSERT_TRUE(e.isValidExtents());
  EXPECT_NEAR(e.minPoint().x, min.x, tolerance);
  EXPECT_NEAR(e.minPoint().y, min.y, tolerance);
  EXPECT_NEAR(e.minPoint().z, min.z, tolerance);
  EXPECT_NEAR(e.maxPoint().x, max.x, tolerance);
  EXPECT_NEAR(e.maxPoint().y, max.y, tolerance);
  EXPECT_NEAR(e.maxPoint().z, max.z, tolerance);
}

} // namespace

TEST_F(SwimPoolEdgesTest, PanelsAndWedgesHangWhereTheirProfilesSay)
{
  // Glass 1 high and 0.05 thick; wedges 0.1 wide and 1 deep below the
  // wall's outer top edge, which drops or is rounded by half the wall (0.15)
  // whatever the slope angle and fillets say.
  struct Case
  {
    int kind, slot, managerSlot;
    OdGePoint3d min, max;
  };
  const Case cases[] = {
    { SWIMPOOL_EDGE_GLASS, 10, 8, { 10.0, 0.5, -1.0 }, { 10.05, 4.5, 0.0 } },
    { SWIMPOOL_EDGE_GLASS_INFINITY, 10, 8, { 10.0, 0.5, -1.1 }, { 10.05, 4.5, -0.1 } },
    { SWIMPOOL_EDGE_SLOPE_INFINITY, 11, 10, { 10.3, 0.5, -1.25 }, { 10.4, 4.5, -0.25 } },
    { SWIMPOOL_EDGE_ROUNDED_INFINITY, 12, 10, { 10.3, 0.5, -1.25 }, { 10.4, 4.5, -0.25 } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.kind);
    SSwimPoolEdge e = sideEdge(c.kind);
    e.eiSlopeAngle = 1.2;
    e.erExtrnalRayFillet = 0.01;
    kvnDbSwimPoolPtr pool = poolWith({ e });
    EXPECT_GT(meshesOf(pool, c.slot), 0);
    expectRange(extentsOf(pool, c.slot), c.min, c.max, 1e-3);
    ASSERT_TRUE(pool->edgeTextureManager(c.managerSlot));
    int material = -1;
    pool->edgeTextureManager(c.managerSlot)->getMaterialRefID(0, material);
    EXPECT_EQ(material, c.slot);
    for (int other : { 9, 10, 11, 12 })
      if (other != c.slot)
      {
        EXPECT_EQ(meshesOf(pool, other), 0) << other;
      }
    EXPECT_GT(meshesOf(pool, 0), 0) << "the rest of the outline keeps its coping";
  }
}

TEST_F(SwimPoolEdgesTest, EdgeWallsReplaceTheStandardWallAndCopingOnTheirStretch)
{
  const double ring = 10.6 * 5.6 - 50.0;
  struct Case
  {
    int kind;
    double wallVolume;
  };
  const Case cases[] = {
    { SWIMPOOL_EDGE_NO_TOP, ring * kWallDepth },
    { SWIMPOOL_EDGE_GLASS, ring * (kWallDepth - 1.0) },
    { SWIMPOOL_EDGE_GLASS_INFINITY, ring * (kWallDepth - 1.1) },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.kind);
    kvnDbSwimPoolPtr pool = poolWith({ wholeEdge(c.kind) });
    EXPECT_EQ(meshesOf(pool, 0), 0) << "no coping anywhere";
    EXPECT_GT(meshesOf(pool, 2), 0) << "the edge's own wall";
    EXPECT_NEAR(row(pool, 4), c.wallVolume, 1e-3 * c.wallVolume);
  }
  // A plain wall has no mesh of its own.
  kvnDbSwimPoolPtr plain = poolWith({});
  kvnDbSwimPoolPtr noTop = poolWith({ wholeEdge(SWIMPOOL_EDGE_NO_TOP) });
  EXPECT_EQ(noTop->meshes().getMeshCount(), plain->meshes().getMeshCount() - meshesOf(plain, 0));
}

TEST_F(SwimPoolEdgesTest, ASafetyStepIsKeptOrDroppedAndOnlyAKeptOneShapesTheBottom)
{
  // 0.4 wide, its top 0.6 below the top, from the bottom at 2 down.
  kvnDbSwimPoolPtr flat = poolWith({ sideEdge(SWIMPOOL_EDGE_SAFETY_STEP) });
  EXPECT_GT(meshesOf(flat, 9), 0);
  expectRange(extentsOf(flat, 9), { 9.6, 0.5, -2.0 }, { 10.0, 4.5, -0.6 }, 1e-3);
  ASSERT_TRUE(flat->edgeTextureManager(7));
  EXPECT_GT(meshesOf(flat, 0), 0) << "a step keeps the standard wall and coping";

  // On a sloping bottom a kept step's inner line is burned into it; a dropped one leaves it alone.
  const auto sloped = [&](std::vector<SSwimPoolEdge> edges) {
    kvnDbSwimPoolPtr pool = newPool();
    OdGeDoubleArray depths;
    for (double d : { 1.5, 2.0, 2.5, 2.0 })
      depths.append(d);
    pool->setDepths(depths, false);
    return built(pool, edges);
  };
  kvnDbSwimPoolPtr plain = sloped({});
  ASSERT_EQ(meshesOf(plain, 9), 0);
  kvnDbSwimPoolPtr kept = sloped({ sideEdge(SWIMPOOL_EDGE_SAFETY_STEP) });
  EXPECT_GT(meshesOf(kept, 9), 0);
  EXPECT_NE(verticesOf(kept, 8), verticesOf(plain, 8)) << "the step's inner line is burned into the bottom";

  // Below its prism: no step, and the bottom as without one.
  SSwimPoolEdge below = sideEdge(SWIMPOOL_EDGE_SAFETY_STEP);
  below.StepDepth = 3.0;
  kvnDbSwimPoolPtr dropped = sloped({ below });
  EXPECT_EQ(meshesOf(dropped, 9), 0);
  EXPECT_EQ(verticesOf(dropped, 8), verticesOf(plain, 8));
  EXPECT_EQ(verticesOf(dropped, 7), verticesOf(plain, 7));
  EXPECT_NEAR(row(dropped, 3), row(plain, 3), 1e-9);
  // Thin in every direction (0.05 long, wide and high on the flat bottom at 2): no step.
  SSwimPoolEdge thin = sideEdge(SWIMPOOL_EDGE_SAFETY_STEP);
  thin.EndParam = thin.StartParam + 0.05;
  thin.StepWidth = 0.05;
  thin.StepDepth = 1.95;
  EXPECT_EQ(meshesOf(poolWith({ thin }), 9), 0);

  // Around the whole outline: a ring inside the wall.
  kvnDbSwimPoolPtr ring = sloped({ wholeEdge(SWIMPOOL_EDGE_SAFETY_STEP) });
  EXPECT_GT(meshesOf(ring, 9), 0);
  expectRange(extentsOf(ring, 9), { 0.0, 0.0, -2.5 }, { 10.0, 5.0, -0.6 }, 1e-3);
  EXPECT_NE(verticesOf(ring, 8), verticesOf(plain, 8));
}

TEST_F(SwimPoolEdgesTest, KindsThatAreNoFeatureBuildNothingAndTwoEdgesBuildTheirOwn)
{
  kvnDbSwimPoolPtr plain = poolWith({});
  for (int kind : { int(SWIMPOOL_EDGE_TERRAIN), 42 })
  {
    SCOPED_TRACE(kind);
    kvnDbSwimPoolPtr pool = poolWith({ sideEdge(kind) });
    EXPECT_EQ(pool->meshes().getMeshCount(), plain->meshes().getMeshCount());
    EXPECT_NEAR(row(pool, 4), row(plain, 4), 1e-9) << "the standard wall stays";
  }

  SSwimPoolEdge second = sideEdge(SWIMPOOL_EDGE_GLASS);
  const double shift = lengthAt(plain, OdGePoint3d(5, 5, 0)) - lengthAt(plain, OdGePoint3d(10, 2.5, 0));
  second.StartParam = std::fmod(second.StartParam + shift + 60.0, 30.0);
  second.EndParam = second.StartParam + 4.0;
  kvnDbSwimPoolPtr one = poolWith({ sideEdge(SWIMPOOL_EDGE_GLASS) });
  kvnDbSwimPoolPtr two = poolWith({ sideEdge(SWIMPOOL_EDGE_GLASS), second });
  EXPECT_EQ(meshesOf(two, 10), 2 * meshesOf(one, 10));
  const OdGeExtents3d last = extentsOf(two, 10);
  EXPECT_GT(last.maxPoint().y, 5.0) << "the second panel stands on the side y = 5";
}

TEST_F(SwimPoolEdgesTest, AnAttachedBasinLiesOutsideTheMainWallWithItsEnds)
{
  // Band 1.2 around the side moved out to 10.3, its floor 1 below the top
  // (Round: below the edge line), 0.1 thick; what lies inside the main
  // pool's volume is cut away.
  // The ends that reach past the main wall (y < -0.3, y > 5.3) stay in
  // front of it: a round end of radius 1.2 about (10.3, 0.5) from x = 9.41 on.
  struct Case
  {
    int closure;
    double xMin, yMin, yMax, floorZ;
  };
  const Case cases[] = {
    { SWIMPOOL_CLOSURE_ORTHO, 10.3, 0.5, 4.5, -0.5 },
    { SWIMPOOL_CLOSURE_SQUARE, 9.1, -0.7, 5.7, -0.5 },
    { SWIMPOOL_CLOSURE_ROUND, 10.3 - std::sqrt(1.44 - 0.64), -0.7, 5.7, -1.0 },
  };
  for (const Case& c : cases)
    for (bool clockwise : { false, true })
    {
      if (clockwise && c.closure != SWIMPOOL_CLOSURE_SQUARE)
        continue;
      SCOPED_TRACE(testing::Message() << c.closure << (clockwise ? " clockwise" : " counter-clockwise"));
      kvnDbSwimPoolPtr pool = newPool(clockwise, [](SSwimPoolParameters& p) { p.AboveGround = 0.5; });
      SSwimPoolEdge e = sideEdge(SWIMPOOL_EDGE_POOL, pool);
      e.epClosureType = c.closure;
      built(pool, { e });
      for (int slot : { 13, 14, 15, 16, 17, 18 })
        EXPECT_GT(meshesOf(pool, slot), 0) << slot;
      const OdGeExtents3d floor = extentsOf(pool, 13);
      ASSERT_TRUE(floor.isValidExtents());
      EXPECT_NEAR(floor.minPoint().x, c.xMin, 0.03) << "outside the main wall (the arc is approximated)";
      EXPECT_NEAR(floor.maxPoint().x, 11.5, 1e-2);
      EXPECT_NEAR(floor.minPoint().y, c.yMin, 1e-2);
      EXPECT_NEAR(floor.maxPoint().y, c.yMax, 1e-2);
      EXPECT_NEAR(floor.minPoint().z, c.floorZ, 1e-3);
      const OdGeExtents3d water = extentsOf(pool, 15);
      ASSERT_TRUE(water.isValidExtents());
      EXPECT_NEAR(water.minPoint().z, c.floorZ + 0.1, 1e-3);
      EXPECT_NEAR(water.maxPoint().z, c.floorZ + 0.3, 1e-3);
      const OdGeExtents3d coping = extentsOf(pool, 18);
      ASSERT_TRUE(coping.isValidExtents());
      EXPECT_NEAR(coping.maxPoint().z, c.floorZ + 0.4 + 0.1 + 0.06, 1e-3);
      EXPECT_GT(meshesOf(pool, 0), 0) << "the main pool keeps its coping there";
    }

  // A negative water level goes down into the slab; two basins, each its own meshes.
  SSwimPoolEdge sunk = sideEdge(SWIMPOOL_EDGE_POOL);
  sunk.epWaterLevel = -0.05;
  kvnDbSwimPoolPtr pool = poolWith({ sunk });
  const OdGeExtents3d water = extentsOf(pool, 15);
  ASSERT_TRUE(water.isValidExtents());
  EXPECT_NEAR(water.minPoint().z, -1.0 + 0.1 - 0.05, 1e-3);
  EXPECT_NEAR(water.maxPoint().z, -1.0 + 0.1, 1e-3);
}

namespace {

// A 10 x 5 outline of 64 vertices (corners of radius 1, 16 vertices each)
// in the final mode with a glass edge, a safety step and a basin that
// reaches round a corner, as lengths along the outline.
class SwimPoolRoundedEdgesTest : public SwimPoolEdgesTest
{
protected:
  kvnDbSwimPoolPtr roundedPool()
  {
    OdDbPolylinePtr outline = OdDbPolyline::createObject();
    const double cx[4] = { 4, -4, -4, 4 }, cy[4] = { 1.5, 1.5, -1.5, -1.5 };
    unsigned n = 0;
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < 16; ++i)
      {
        const double a = 0.5 * M_PI * (k + i / 15.0);
        outline->addVertexAt(n++, OdGePoint2d(cx[k] + std::cos(a), cy[k] + std::sin(a)));
      }
    outline->setClosed(true);
    kvnDbSwimPoolPtr pool = poolOver(outline, SWIMPOOL_BUILD_FINAL);
    const double arc = 30.0 * std::sin(M_PI / 60.0);
    std::vector<SSwimPoolEdge> edges;
    for (const auto& s : { std::make_tuple(int(SWIMPOOL_EDGE_GLASS), arc + 1.0, arc + 7.0),
                           std::make_tuple(int(SWIMPOOL_EDGE_SAFETY_STEP), 2 * arc + 8.5, 2 * arc + 10.5),
                           std::make_tuple(int(SWIMPOOL_EDGE_POOL), 3 * arc + 11.0, 3 * arc + 15.0) })
    {
      SSwimPoolEdge e;
      e.EdgeType = std::get<0>(s);
      e.StartParam = std::get<1>(s);
      e.EndParam = std::get<2>(s);
      edges.push_back(e);
    }
    return built(pool, edges);
  }

  struct Figures
  {
    std::vector<double> areas;  // per meshed manager, its faces
    double inner = 0.0;
    size_t triangles = 0;
    std::vector<double> rows;
  };
  static double areaOf(const TopoDS_Shape& shape)
  {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props);
    return props.Mass();
  }
  static Figures figuresOf(const kvnDbSwimPool* pool)
  {
    Figures f;
    for (const std::shared_ptr<kvnOCTextureManager>& m : pool->meshedManagers())
    {
      double area = 0.0;
      for (int g = 0; g < m->nbTexturedFaces(); ++g)
      {
        std::shared_ptr<kvnTexturedFaces> group;
        TopoDS_Face face;
        for (int i = 0; m->getTexturedFaces(g, group) && group && i < group->nbFaces(); ++i)
          if (group->getFace(i, face))
            area += areaOf(face);
      }
      f.areas.push_back(area);
    }
    TopoDS_Shape inner;
    pool->getInnerSolid(inner);
    GProp_GProps props;
    BRepGProp::VolumeProperties(inner, props);
    f.inner = std::fabs(props.Mass());
    for (int i = 0; i < pool->meshes().getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (pool->meshes().getMeshAt(i, mesh) && !mesh.isNull())
        f.triangles += mesh->getFaces().size();
    }
    for (int i = 0; i < pool->getBOMForRead().rowCount(); ++i)
      f.rows.push_back(pool->getBOMForRead().rowAt(i)->value);
    return f;
  }
  // The basin's walls among the meshed managers.
  static constexpr size_t kBasinWalls = 4;
  static TopoDS_Face firstFaceOf(const kvnDbSwimPool* pool, size_t manager)
  {
    TopoDS_Face face;
    if (manager >= pool->meshedManagers().size())
      return face;
    const std::shared_ptr<kvnOCTextureManager>& m = pool->meshedManagers()[manager];
    std::shared_ptr<kvnTexturedFaces> group;
    for (int g = 0; g < m->nbTexturedFaces() && face.IsNull(); ++g)
      if (m->getTexturedFaces(g, group) && group && group->nbFaces() > 0)
        group->getFace(0, face);
    return face;
  }
  static void expectFigures(const Figures& got, const Figures& expected)
  {
    const auto rel = [](double v) { return 1e-6 * std::max(1.0, std::fabs(v)); };
    ASSERT_EQ(got.areas.size(), expected.areas.size());
    for (size_t i = 0; i < got.areas.size(); ++i)
      EXPECT_NEAR(got.areas[i], expected.areas[i], rel(expected.areas[i])) << "manager " << i;
    EXPECT_NEAR(got.inner, expected.inner, rel(expected.inner));
    EXPECT_NEAR(double(got.triangles), double(expected.triangles), 0.01 * double(expected.triangles));
    ASSERT_EQ(got.rows.size(), expected.rows.size());
    for (size_t i = 0; i < got.rows.size(); ++i)
      EXPECT_NEAR(got.rows[i], expected.rows[i], rel(expected.rows[i])) << "row " << i;
  }
};

} // namespace

// The figures the build gave when the basin's wall and coping were swept one
// after the other, at every build: every part's area, the inner solid, the
// triangles (within 1 %) and the rows; a pool read back from its record
// builds them again. The basin's wall and coping, now made in the plane, are
// the same solids; their faces' areas are the exact ones, which the default
// integration missed by 1e-4 on the swept faces.
TEST_F(SwimPoolRoundedEdgesTest, ThePoolWithItsEdgesBuildsTheSameSolidsAndAgainWhenReadBack)
{
  const Figures expected = {
    { 12.7825384771, 7.5276179195, 20.5588566679, 22.3618456592, 15.1990003224, 7.20721440129, 17.9935697535, 0,
      124.49299061, 81.7040460815, 201.140137283, 0, 101.09972966 },
    98.8780350234,
    4742,
    { 49.1358493214, 93.3581137106, 56.5606203353, 49.1358493214, 15.7716027571, 9.42738993248, 54.2344190176 },
  };
  kvnDbSwimPoolPtr pool = roundedPool();
  {
    SCOPED_TRACE("built");
    expectFigures(figuresOf(pool), expected);
  }
  // A rebuild keeps the basin's wall and coping; a change of the basin makes them again.
  const TopoDS_Face basinWall = firstFaceOf(pool, kBasinWalls);
  ASSERT_FALSE(basinWall.IsNull());
  pool->build(true);
  {
    SCOPED_TRACE("built again");
    expectFigures(figuresOf(pool), expected);
    EXPECT_TRUE(firstFaceOf(pool, kBasinWalls).IsSame(basinWall)) << "kept from the build before";
  }
  OdArray<SSwimPoolEdge> edges;
  pool->getEdges(edges, true);
  ASSERT_EQ(edges.size(), 3u);
  edges[2].epWallHeight += 0.1;
  pool->setEdges(edges, true, false);
  pool->build(true);
  EXPECT_FALSE(firstFaceOf(pool, kBasinWalls).IsSame(basinWall)) << "made again";
  EXPECT_GT(figuresOf(pool).areas[kBasinWalls], expected.areas[kBasinWalls] + 0.1) << "a taller wall";
  edges[2].epWallHeight -= 0.1;
  pool->setEdges(edges, true, false);
  pool->build(true);
  {
    SCOPED_TRACE("the basin as it was");
    expectFigures(figuresOf(pool), expected);
  }
  for (OdDb::FilerType type : { OdDb::kFileFiler, OdDb::kCopyFiler })
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(type, m_pDb);
    pool->dwgOutFields(f);
    f->rewind();
    kvnDbSwimPoolPtr back = kvnDbSwimPool::createObject();
    addToModelSpace(back);
    ASSERT_EQ(back->dwgInFields(f), eOk);
    back->build(true);
    expectFigures(figuresOf(back), expected);
  }
}

// The basin's wall (0.15) and coping (0.25, overhanging 0.05 each side) keep
// their widths on every straight side that stays outside the main pool,
// though the basin's outline turns round the main pool's corner in an arc of
// 0.1, tighter than either; the wall's face on the basin's side is the one
// of its group 3, which takes material 17.
TEST_F(SwimPoolRoundedEdgesTest, TheBasinsWallAndCopingAreAsWideAsAskedOnEverySide)
{
  kvnDbSwimPoolPtr pool = roundedPool();
  ASSERT_GT(pool->meshedManagers().size(), kBasinWalls + 1);
  // Lines across the sides x = -6.5, y = 4, x = -1.8 and y = -1.12992 of the
  // basin's clockwise outline, each from 0.5 outside it.
  const struct
  {
    gp_Pnt from;
    gp_Dir across;
  } sides[] = {
    { { -7.0, 0.0, 0.0 }, { 1, 0, 0 } },
    { { -3.0, 4.5, 0.0 }, { 0, -1, 0 } },
    { { -1.3, 3.4, 0.0 }, { -1, 0, 0 } },
    { { -6.0, -1.62992, 0.0 }, { 0, 1, 0 } },
  };
  const struct
  {
    size_t manager;
    double z, outer, inner;
  } parts[] = { { kBasinWalls, -0.75, 0.35, 0.5 }, { kBasinWalls + 1, -0.47, 0.3, 0.55 } };
  const auto facesOf = [&](size_t manager, int only) {
    BRep_Builder builder;
    TopoDS_Compound faces;
    builder.MakeCompound(faces);
    const std::shared_ptr<kvnOCTextureManager>& m = pool->meshedManagers()[manager];
    std::shared_ptr<kvnTexturedFaces> group;
    TopoDS_Face face;
    for (int g = 0; g < m->nbTexturedFaces(); ++g)
      for (int i = 0; (only < 0 || g == only) && m->getTexturedFaces(g, group) && group && i < group->nbFaces(); ++i)
        if (group->getFace(i, face))
          builder.Add(faces, face);
    return faces;
  };
  IntCurvesFace_ShapeIntersector basinSide;
  basinSide.Load(facesOf(kBasinWalls, 3), 1e-7);
  for (const auto& part : parts)
  {
    IntCurvesFace_ShapeIntersector crossings;
    crossings.Load(facesOf(part.manager, -1), 1e-7);
    for (const auto& side : sides)
    {
      SCOPED_TRACE(testing::Message() << "manager " << part.manager << " from " << side.from.X() << ", "
                                      << side.from.Y());
      const gp_Lin line(gp_Pnt(side.from.X(), side.from.Y(), part.z), side.across);
      crossings.Perform(line, 0.0, 1.0);
      ASSERT_TRUE(crossings.IsDone());
      ASSERT_EQ(crossings.NbPnt(), 2);
      EXPECT_NEAR(std::min(crossings.WParameter(1), crossings.WParameter(2)), part.outer, 1e-5);
      EXPECT_NEAR(std::max(crossings.WParameter(1), crossings.WParameter(2)), part.inner, 1e-5);
      if (part.manager != kBasinWalls)
        continue;
      basinSide.Perform(line, 0.0, 1.0);
      ASSERT_EQ(basinSide.NbPnt(), 1);
      EXPECT_NEAR(basinSide.WParameter(1), part.inner, 1e-5);
    }
  }
}
