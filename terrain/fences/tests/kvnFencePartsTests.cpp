// The fence's parts: template variants, board heads, rails for their counts
// and on stepped fences, gate leaves, and the drawing markers of the caches.
#include "kvnMeshShellFigures.h"
#include "kvnFenceTestFixture.h"

#include "OdGeExtents3d.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>

namespace {

// Checks the solids and meshes that a build makes: column, cap and board templates, rails, and
// gate leaves. Most tests build a fence with changed parameters and then measure the caches by
// extents, mesh counts or triangle figures; the board head test asks the parts object for single
// wires without building. Parts, rails and gates each have their own mesh cache, but the three
// share one run of drawing markers. Parameters and gates are read back after the build, because it
// adjusts the former and fills in the placement and leaf numbers of the latter.
class FencePartsTest : public FenceFixture
{
protected:
  kvnDbFencePtr builtFence(std::initializer_list<OdGePoint3d> points, const std::function<void(SFenceParameters&)>& change,
                           const OdArray<SFenceGate>& gates = OdArray<SFenceGate>())
  {
    return builtFenceAlong(points, change, gates);
  }

  // The number of edges tells the head shapes apart: a plain board has a bottom, two sides and a
  // top, and a head replaces the top with more edges or with an arc.
  static int edgesOf(const TopoDS_Wire& wire)
  {
    int n = 0;
    for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next())
      ++n;
    return n;
  }

  // The box is widened by the shape's own tolerance, so its sides are compared within 1e-6 and not
  // exactly.
  static Bnd_Box boxOf(const TopoDS_Shape& shape)
  {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    return box;
  }

  static OdGeExtents3d extentsOf(const CEntityMeshManager& cache)
  {
    OdGeExtents3d e;
    cache.getGeomExtents(e);
    return e;
  }
};

} // namespace

TEST_F(FencePartsTest, TemplatesAreBuiltPerVariantAndCapsByTheirType)
{
  struct Case
  {
    const char* name;
    int cap;
    bool scrambled;
    int board;
    bool body, sphere, prism, pyramid;
  };
  const Case cases[] = {
    { "no cap, 15 variants", SFenceParameters::kCapNone, true, SFenceParameters::kVerticalBoards, true, false, false, false },
    { "prism pyramid", SFenceParameters::kCapPrismPyramid, true, SFenceParameters::kVerticalBoards, true, false, true, true },
    { "prism sphere", SFenceParameters::kCapPrismSphere, false, SFenceParameters::kNoBoards, true, true, true, false },
    { "sphere, X boards", SFenceParameters::kCapSphere, false, SFenceParameters::kXBoards, true, true, false, false },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr fence = builtFence({ { 0, 0, 0 }, { 9, 0, 0 } }, [&](SFenceParameters& p) {
      p.CapType = c.cap;
      p.UVScrambling = c.scrambled;
      p.BoardType = c.board;
    });
    const int variants = c.scrambled ? 15 : 1;
    // The loop runs over all 15 variants even when one is built, so that the other 14 are seen to
    // be missing. A group number below zero means that the variant was not built.
    for (int v = 0; v < 15; ++v)
    {
      const bool built = v < variants;
      EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kColumnBodies, v) >= 0, c.body && built) << v;
      EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kSphereCaps, v) >= 0, c.sphere && built) << v;
      EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kPrismCaps, v) >= 0, c.prism && built) << v;
      EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kPyramidCaps, v) >= 0, c.pyramid && built) << v;
      EXPECT_EQ(fence->partMeshGroup(kvnDbFence::kBoards, v) >= 0, c.board != SFenceParameters::kNoBoards && built)
        << v;
    }
    SFenceParameters p;
    fence->getParams(p);
    // X boards fill the board templates too, yet only vertical boards give a count above zero.
    EXPECT_EQ(p.BoardsCount > 0, c.board == SFenceParameters::kVerticalBoards);
  }
}

TEST_F(FencePartsTest, BoardHeadsAndTheirSquareFallback)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 9, 0, 0 } });
  struct Case
  {
    const char* name;
    int style;
    double height;
    int edges;
  };
  // The round head keeps four edges because one arc takes the place of the flat top. In the last
  // row a height of 0.2 leaves no room for the French gothic head, so the eight edges fall back to
  // the square four.
  const Case cases[] = {
    { "square", SFenceParameters::kSquare, 1.3, 4 },
    { "round", SFenceParameters::kRound, 1.3, 4 },
    { "chamfer", SFenceParameters::kChamfer, 1.3, 6 },
    { "gothic", SFenceParameters::kGothic, 1.3, 6 },
    { "French gothic", SFenceParameters::kFrenchGothic, 1.3, 8 },
    { "rounded fillet", SFenceParameters::kRoundedFillet, 1.3, 6 },
    { "modern", SFenceParameters::kModern, 1.3, 10 },
    { "too short for its head: square", SFenceParameters::kFrenchGothic, 0.2, 4 },
  };
  for (const Case& c : cases)
  {
    const TopoDS_Wire wire = fence->parts().boardWire(0, 0, 0, false, c.style, 0.12, c.height);
    ASSERT_FALSE(wire.IsNull()) << c.name;
    EXPECT_EQ(edgesOf(wire), c.edges) << c.name;
    double x0, y0, z0, x1, y1, z1;
    boxOf(wire).Get(x0, y0, z0, x1, y1, z1);
    // The head lies within the given height and does not stand on top of it, so every style ends
    // at the same z and keeps the full width of 0.12.
    EXPECT_NEAR(z1, c.height, 1e-6) << c.name;
    EXPECT_NEAR(x1 - x0, 0.12, 1e-6) << c.name;
  }
  // The chamfer's flat top is a third of the width.
  const TopoDS_Wire chamfer = fence->parts().boardWire(0, 0, 0, false, SFenceParameters::kChamfer, 0.12, 1.3);
  int flatTops = 0;
  for (TopExp_Explorer e(chamfer, TopAbs_EDGE); e.More(); e.Next())
  {
    double x0, y0, z0, x1, y1, z1;
    boxOf(e.Current()).Get(x0, y0, z0, x1, y1, z1);
    // Only an edge with both its lowest and highest z at 1.3 is flat on top; the slanted chamfers
    // touch that height at one end. A third of 0.12 is 0.04.
    if (std::fabs(z0 - 1.3) < 1e-6 && std::fabs(z1 - 1.3) < 1e-6)
    {
      ++flatTops;
      EXPECT_NEAR(x1 - x0, 0.04, 1e-6);
    }
  }
  EXPECT_EQ(flatTops, 1);
  // A semi-circular board is a half disc about its position, flat side to -y.
  double x0, y0, z0, x1, y1, z1;
  // The centre is moved back by a quarter of the diameter, 0.0125. The half disc is 0.025 deep, so
  // it runs from -0.0125 to 0.0125 and its depth is centred on the board's position.
  boxOf(kvnFenceParts::circle(0, -0.05 / 4, 0.05, 0, true)).Get(x0, y0, z0, x1, y1, z1);
  EXPECT_NEAR(y0, -0.0125, 1e-6);
  EXPECT_NEAR(y1, 0.0125, 1e-6);
  EXPECT_FALSE(kvnFenceParts::trunk(0, 0, 0.1, 0).IsNull());
}

TEST_F(FencePartsTest, RailsForTheirCountsLevelledOnAStepFence)
{
  struct Case
  {
    const char* name;
    int rails;
    int section;
    double bottom, top;
  };
  // A rectangular rail is 0.08 high, so a single one spans 0.3 to 0.38 and four of them end at
  // 1.0, which is 0.3 below the column height of 1.3. Round rails are centred where the middle of
  // a rectangular one would be: 0.3 + 0.04 - 0.025 = 0.315 at the bottom and 1.0 - 0.04 + 0.025 =
  // 0.985 at the top.
  const Case cases[] = {
    { "none", 0, SFenceParameters::kRectangular, 0, 0 },
    { "one rail sits on the lower offset", 1, SFenceParameters::kRectangular, 0.3, 0.38 },
    { "four rails fill the offsets", 4, SFenceParameters::kRectangular, 0.3, 1.0 },
    { "round rails", 3, SFenceParameters::kCircular, 0.315, 0.985 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr fence = builtFence({ { 0, 0, 0 }, { 9, 0, 0 } }, [&](SFenceParameters& p) {
      p.RailNumbers = c.rails;
      p.RailSectionType = c.section;
    });
    // Without rails the cache is empty and has no extents to measure.
    if (c.rails == 0)
    {
      EXPECT_EQ(fence->railMeshes().getMeshCount(), 0);
      continue;
    }
    ASSERT_GT(fence->railMeshes().getMeshCount(), 0);
    const OdGeExtents3d e = extentsOf(fence->railMeshes());
    EXPECT_NEAR(e.minPoint().z, c.bottom, 1e-3);
    EXPECT_NEAR(e.maxPoint().z, c.top, 1e-3);
    EXPECT_NEAR(e.minPoint().x, 0.0, 1e-3);
    EXPECT_NEAR(e.maxPoint().x, 9.0, 1e-3);
  }
}

TEST_F(FencePartsTest, GateLeavesAndDisjointMarkers)
{
  OdArray<SFenceGate> gates = gatesOf({ defaultGateAt(5.0, 1.9) });
  kvnDbFencePtr fence = builtFence({ { 0, 0, 0 }, { 12, 0, 0 } }, {}, gates);
  fence->getGates(gates);
  ASSERT_TRUE(gates[0].placed);
  EXPECT_GE(gates[0].firstLeafMesh, 0);
  EXPECT_GE(gates[0].secondLeafMesh, 0);
  EXPECT_NE(gates[0].firstLeafMesh, gates[0].secondLeafMesh);
  const OdGeExtents3d leaves = extentsOf(fence->gateMeshes());
  // The opening runs from 4.05 to 5.95, so each half is 0.95 wide and each leaf 0.94. The
  // clearance of 0.01 is split between a leaf's two sides, which leaves 0.005 at the column.
  EXPECT_NEAR(leaves.minPoint().x, 4.05 + 0.005, 1e-6) << "each leaf 0.01 narrower than its half";
  EXPECT_NEAR(leaves.maxPoint().x, 5.95 - 0.005, 1e-6);
  EXPECT_NEAR(leaves.maxPoint().z, 1.3, 1e-6) << "the boards' top";

  // The rails stop at the opening's columns.
  const OdGeExtents3d rails = extentsOf(fence->railMeshes());
  EXPECT_NEAR(rails.minPoint().x, 0.0, 1e-3);

  // Parts, rails and gates number their markers one after the other.
  const OdInt64 afterParts = fence->partMeshes().getStartGsMarker();
  const OdInt64 afterRails = fence->railMeshes().getStartGsMarker();
  EXPECT_GT(afterRails, afterParts);
  EXPECT_GT(fence->gateMeshes().getStartGsMarker(), afterRails);
  kvnDbPolyMeshPtr mesh;
  int slot = -1;
  EXPECT_TRUE(fence->partMeshes().findMeshByMarker(afterParts - 1, mesh, slot));
  EXPECT_FALSE(fence->railMeshes().findMeshByMarker(afterParts - 1, mesh, slot));
  EXPECT_TRUE(fence->gateMeshes().findMeshByMarker(afterRails, mesh, slot));
  EXPECT_FALSE(fence->railMeshes().findMeshByMarker(afterRails, mesh, slot));

  // One leaf for a single gate, of the whole width less the clearance.
  gates[0].GateType = SFenceGate::kLeft;
  fence->setGates(gates, true);
  // The leaf numbers are made anew by the rebuild, so the array has to be read again; -1 stands
  // for a leaf that does not exist.
  fence->getGates(gates);
  EXPECT_GE(gates[0].firstLeafMesh, 0);
  EXPECT_EQ(gates[0].secondLeafMesh, -1);

  // A leaf of one rail has it on the lower offset: no step to divide by, so
  // every mesh of the leaf holds its points.
  gates[0].RailNumbers = 1;
  fence->setGates(gates, true);
  ASSERT_GT(fence->gateMeshes().getMeshCount(), 0);
  // Starts far above any rail, so the last check fails if no mesh passes the filter below.
  double railBottom = 1e9;
  for (int i = 0; i < fence->gateMeshes().getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr leafMesh;
    ASSERT_TRUE(fence->gateMeshes().getMeshAt(i, leafMesh));
    OdGeExtents3d e;
    leafMesh->getGeomExtents(e);
    // Extents that hold no points have their minimum above their maximum, which is how an empty
    // mesh shows up here.
    EXPECT_LE(e.minPoint().z, e.maxPoint().z) << "mesh " << i << " is empty";
    // Keeps only meshes that end no higher than the top of a rail on the lower offset; the leaf's
    // taller meshes are passed over.
    if (e.maxPoint().z <= gates[0].RailLowerOffset + gates[0].RailHeight + 1e-9)
      railBottom = std::min(railBottom, e.minPoint().z);
  }
  EXPECT_NEAR(railBottom, gates[0].RailLowerOffset, 1e-6);
}

TEST_F(FencePartsTest, AMillimetreFenceIsTheMetreFenceAThousandTimesLarger)
{
  // The leaf clearance and the column rule's slack are lengths in metres: a
  // millimetre drawing scales them with everything else (the samples need a
  // terrain, see the layout tests).
  struct Built
  {
    unsigned columns, samples;
    OdGeExtents3d leaves, parts;
  };
  auto buildIn = [&](OdDb::UnitsValue units, double scale) {
    // The unit is set before anything else, because the default gate and the default parameters
    // take their lengths from the drawing.
    m_pDb->setINSUNITS(units);
    OdArray<SFenceGate> gates = gatesOf({ defaultGateAt(5.0 * scale, 1.9 * scale) });
    kvnDbFencePtr fence = builtFence({ { 0, 0, 0 }, { 12.5 * scale, 0, 0 }, { 12.5 * scale, 7.3 * scale, 0 } },
                                     [&](SFenceParameters& p) {
                                       p.setDefaults(m_pDb);
                                       p.ColumnsCount = -1;
                                     },
                                     gates);
    fence->getGates(gates);
    EXPECT_TRUE(gates[0].placed);
    // The figures are copied out because the fence is let go when the function returns.
    return Built{ fence->columns().size(), fence->spineSamples().size(), extentsOf(fence->gateMeshes()),
                  extentsOf(fence->partMeshes()) };
  };
  const Built metres = buildIn(OdDb::kUnitsMeters, 1.0);
  const Built millimetres = buildIn(OdDb::kUnitsMillimeters, 1000.0);
  EXPECT_EQ(millimetres.columns, metres.columns);
  EXPECT_EQ(millimetres.samples, metres.samples);
  for (const auto& pair : { std::make_pair(metres.leaves, millimetres.leaves),
                            std::make_pair(metres.parts, millimetres.parts) })
  {
    // The metre corner is scaled by 1000 about the origin and compared as a distance, so one check
    // covers all three coordinates. The tolerance is a thousandth of a millimetre.
    EXPECT_NEAR(pair.second.minPoint().distanceTo(OdGePoint3d::kOrigin + pair.first.minPoint().asVector() * 1000.0),
                0.0, 1e-3);
    EXPECT_NEAR(pair.second.maxPoint().distanceTo(OdGePoint3d::kOrigin + pair.first.maxPoint().asVector() * 1000.0),
                0.0, 1e-3);
  }
  // The leaf begins at 4055. A clearance left at 0.01 drawing units would put it at 4050.005
  // instead.
  EXPECT_NEAR(millimetres.leaves.minPoint().x, (4.05 + 0.005) * 1000.0, 1e-3) << "a clearance of 10 mm";
}

TEST_F(FencePartsTest, RectangularXBoardsTakeTheirThicknessAcrossAndTheirWidthAsHeight)
{
  struct Case
  {
    const char* name;
    double thickness, width;
  };
  // One board is thinner than it is wide and the other thicker, so swapping the two sizes fails in
  // both directions.
  for (const Case& c : { Case{ "thin and high", 0.04, 0.15 }, Case{ "thick and low", 0.12, 0.05 } })
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr fence = builtFence({ { 0, 0, 0 }, { 4, 0, 0 } }, [&](SFenceParameters& p) {
      p.BoardType = SFenceParameters::kXBoards;
      p.BoardXType = SFenceParameters::kRectangular;
      p.BoardXTickness = c.thickness;
      p.BoardXWidth = c.width;
      p.RailNumbers = 0;
    });
    SFenceParameters p;
    fence->getParams(p);
    ASSERT_EQ(p.RailNumbers, 0) << "the rail cache holds only the X boards";
    ASSERT_GT(fence->railMeshes().getMeshCount(), 0);
    const OdGeExtents3d x = extentsOf(fence->railMeshes());
    // The fence runs along x, so y is across it. A thickness of 0.04 gives -0.02 to 0.02, whereas
    // the width of 0.15 would give 0.075 on either side.
    EXPECT_NEAR(x.minPoint().y, -c.thickness / 2, 1e-6) << "the thickness lies across the fence";
    EXPECT_NEAR(x.maxPoint().y, c.thickness / 2, 1e-6);
    // The two diagonals run from the lower to the upper rail's middle.
    const double rise = p.ColumnHeight - p.RailLowerOffset - p.RailUpperOffset - p.RailHeight;
    EXPECT_GT(x.maxPoint().z - x.minPoint().z, rise);
  }
}

TEST_F(FencePartsTest, RailMeshesKeepTheirTrianglesAreaAndVolume)
{
  // Figures of the rails as each member was meshed on its own: meshes,
  // triangles, area and enclosed volume.
  struct Case
  {
    const char* name;
    int section, boards, xSection;
    double meshes, triangles, area, volume;
  };
  // The spine is 5 + 5 long in plan, so a spacing of 0.5 gives 20 bays and five rails make 100
  // members. Round and trunk members have a mesh each, of 100 and 60 triangles. The rectangular
  // ones share three meshes at 12 triangles a box, with a volume of 0.04 * 0.08 * 0.5 * 100 =
  // 0.16.
  const Case cases[] = {
    { "round rails", SFenceParameters::kCircular, SFenceParameters::kNoBoards, 0, 100, 10000, 8.22377217106,
      0.0972219886169 },
    { "trunk rails", SFenceParameters::kTrunk, SFenceParameters::kNoBoards, 0, 100, 6000, 9.03913141649, 0.0992 },
    { "rectangular rails", SFenceParameters::kRectangular, SFenceParameters::kNoBoards, 0, 3, 1200, 12.64, 0.16 },
    { "round rails and X boards", SFenceParameters::kCircular, SFenceParameters::kXBoards,
      SFenceParameters::kCircular, 144, 14400, 13.7758331512, 0.163993452295 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbFencePtr fence = builtFence({ { 0, 0, 0 }, { 4, 3, 0 }, { 9, 3, 0.5 } }, [&](SFenceParameters& p) {
      p.RailNumbers = 5;
      p.RailSectionType = c.section;
      p.BoardType = c.boards;
      p.BoardXType = c.xSection;
      p.ColumnSpacing = 0.5;
    });
    const CEntityMeshManager& rails = fence->railMeshes();
    kvnMeshShellFigures figures;
    ASSERT_TRUE(figures.add(rails));
    // Counts must match exactly, as they are whole numbers kept as doubles in the table.
    EXPECT_EQ(rails.getMeshCount(), int(c.meshes));
    EXPECT_EQ(double(figures.triangles), c.triangles);
    // The tolerance is relative and tight enough to pin the facets themselves. True cylinders 0.05
    // across would enclose about 0.0982 over the 50 of round rail, but the mesh encloses 0.0972,
    // so a finer or coarser division of the circle fails here.
    EXPECT_NEAR(figures.area, c.area, 1e-10 * c.area);
    EXPECT_NEAR(figures.volume, c.volume, 1e-10 * c.volume);
  }
}
