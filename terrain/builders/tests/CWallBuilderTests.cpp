// The wall solid builder on plain spines: the section layout along a span,
// the heights of the stepped modes, the pieces and pillars it makes and the
// quantities it reports.
#include "CWallBuilder.h"

#include "kvnOCTextureManager.h"

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A polyline spine of degree 1 with knots by cumulative chord length from 0 to 1.
opencascade::handle<Geom_BSplineCurve> spineThrough(const std::vector<gp_Pnt>& points)
{
  // Needs at least two points, and neighbours must differ: a zero total would leave the knots
  // undefined, and equal neighbours would give knots that do not increase.
  const int n = int(points.size());
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  double total = 0.0;
  for (int i = 1; i < n; ++i)
    total += points[size_t(i)].Distance(points[size_t(i - 1)]);
  double run = 0.0;
  for (int i = 1; i <= n; ++i)
  {
    if (i > 1)
      run += points[size_t(i - 1)].Distance(points[size_t(i - 2)]);
    poles(i) = points[size_t(i - 1)];
    // For (0, 0), (4, 0), (4, 3) the length is 7 and the middle knot 4 / 7, about 0.571. Both sums
    // add the same distances in the same order, so the last knot is exactly 1.
    knots(i) = run / total;
    // Multiplicities must add up to poles + degree + 1: for three points 2 + 1 + 2 = 5.
    mults(i) = (i == 1 || i == n) ? 2 : 1;
  }
  return new Geom_BSplineCurve(poles, knots, mults, 1);
}

struct Built
{
  int bodies = 0, copings = 0, pillars = 0, pillarCopings = 0;
};

// Pieces are numbered from 1 up to and including pieceCount(). A type outside the four kinds is
// counted nowhere.
Built countPieces(const CWallBuilder& b)
{
  Built out;
  for (int k = 1; k <= b.pieceCount(); ++k)
    switch (b.pieceType(k))
    {
    case kWallPieceBody: ++out.bodies; break;
    case kWallPieceCoping: ++out.copings; break;
    case kWallPiecePillar: ++out.pillars; break;
    case kWallPiecePillarCoping: ++out.pillarCopings; break;
    }
  return out;
}

void run(CWallBuilder& b, const opencascade::handle<Geom_BSplineCurve>& spine, double width, double height,
         double top, double overhang, int stepped, bool right, bool curved, const std::vector<double>& heights)
{
  // Parameters and modes are set before prepare and the point heights after it, because those
  // heights go into a table with one entry per spine point; build comes last and uses all of it.
  b.setParameters(width, height, top, overhang);
  b.setSteppedMode(stepped);
  b.setSide(right);
  b.setCurvedMode(curved);
  b.prepare(spine);
  for (size_t k = 0; k < heights.size(); ++k)
    b.setPointHeight(int(k), heights[k]);
  b.build(spine, nullptr);
}

} // namespace

TEST(WallBuilder, AStraightWallIsOneBodyAndOneCopingInBothModes)
{
  const auto spine = spineThrough({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0) });
  for (const bool curved : { false, true })
  {
    SCOPED_TRACE(curved ? "curved" : "segmented");
    CWallBuilder b;
    run(b, spine, 0.5, 2.0, 0.1, 0.0, 0, false, curved, {});
    const Built p = countPieces(b);
    EXPECT_EQ(p.bodies, 1);
    EXPECT_EQ(p.copings, 1);
    EXPECT_EQ(p.pillars, 0);
    // This is the body alone: the coping, 0.5 x 0.1 x 4 = 0.2, would be far outside the bound.
    EXPECT_NEAR(b.volume(), 0.5 * 2.0 * 4.0, 1e-3);
    EXPECT_NEAR(b.pillarVolume(), 0.0, 1e-12);
    EXPECT_NEAR(b.copingLength(), 4.0, 1e-3);
    EXPECT_NEAR(b.internalSurface(), 2.0 * 4.0, 1e-3);
    EXPECT_NEAR(b.externalSurface(), 2.0 * 4.0, 1e-3);
    EXPECT_DOUBLE_EQ(b.lengthOnTerrain(), 0.0) << "no drawing, no terrain";
    if (!curved)
    {
      EXPECT_EQ(b.sectionCount(), 6) << "0, 0.2, 0.4, 0.6, 0.8 and 1";
    }
  }
}

TEST(WallBuilder, ATinyCopingHeightBuildsNoCopingAndATinyWidthStaysBuildable)
{
  const auto spine = spineThrough({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0) });
  CWallBuilder b;
  run(b, spine, 0.5, 2.0, 0.0005, 0.0, 0, false, false, {});
  EXPECT_FALSE(b.hasCoping());
  EXPECT_EQ(countPieces(b).copings, 0);
  EXPECT_DOUBLE_EQ(b.copingLength(), 0.0);

  CWallBuilder thin;
  run(thin, spine, 0.004, 2.0, 0.1, 0.0, 0, false, false, {});
  // The width 0.004 is raised to 0.01 and gives 0.01 * 2 * 4 = 0.08; the width as passed would
  // give 0.032.
  EXPECT_NEAR(thin.volume(), 0.01 * 2.0 * 4.0, 1e-4) << "sections are at least 0.01 wide";

  CWallBuilder none;
  run(none, spine, 0.0, 2.0, 0.1, 0.0, 0, false, false, {});
  EXPECT_TRUE(std::isfinite(none.copingLength())) << "no division by a zero coping width";
}

TEST(WallBuilder, HeightsFollowTheSteppedMode)
{
  const auto spine = spineThrough({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0) });
  struct Case
  {
    int stepped;
    double expected;
  };
  // Halfway between heights 1 and 3, mode 0 interpolates to 1 + (3 - 1) * 0.5 = 2. Modes 1 and 2
  // both give the first height of the segment here, 1.
  for (const Case& c : { Case{ 0, 2.0 }, Case{ 1, 1.0 }, Case{ 2, 1.0 } })
  {
    CWallBuilder b;
    b.setParameters(0.5, 2.0, 0.1, 0.0);
    b.setSteppedMode(c.stepped);
    b.prepare(spine);
    b.setPointHeight(0, 1.0);
    b.setPointHeight(1, 3.0);
    // The spine has no point 7, so this height must be dropped and the table stays at two entries.
    b.setPointHeight(7, 9.0);
    ASSERT_EQ(b.heightTable().size(), 2u);
    EXPECT_DOUBLE_EQ(b.heightTable()[1].second, 3.0);
    // The lookup comes first because heightAt works on the segment it stored: further down,
    // parameter 3.0 is still judged against the segment found for 0.5.
    b.lookupHeightSegment(0.5);
    ASSERT_TRUE(b.heightSegment().isValid());
    EXPECT_NEAR(b.heightAt(spine, 0.5), c.expected, 1e-9) << c.stepped;
    EXPECT_DOUBLE_EQ(b.heightAt(spine, 3.0), c.stepped == 0 ? 0.0 : 1.0) << "outside the segment";
  }
  CWallBuilder b;
  b.prepare(spine);
  // 2.0 is past the last knot, 1, so no segment is found and heightAt falls back to 0.
  b.lookupHeightSegment(2.0);
  EXPECT_FALSE(b.heightSegment().isValid());
  EXPECT_DOUBLE_EQ(b.heightAt(spine, 0.5), 0.0);
}

TEST(WallBuilder, ACornerGetsAPillarAndSteppedSpansTakeTheirHeights)
{
  const auto spine = spineThrough({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0) });
  struct Case
  {
    const char* name;
    bool right;
    int stepped;
    double first, second, pillar;
  };
  // The spine turns left at (4,0): a left wall lies inside the turn, a right one outside.
  const Case cases[] = {
    { "before, outside", true, 1, 1.0, 2.0, 1.0 },
    { "after, outside", true, 2, 2.0, 3.0, 2.0 },
    { "before, inside", false, 1, 1.0, 2.0, 1.0 },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CWallBuilder b;
    run(b, spine, 0.3, 2.0, 0.1, 0.0, c.stepped, c.right, false, { 1.0, 2.0, 3.0 });
    const Built p = countPieces(b);
    // Each of the two spans gives a body and a coping, and the corner between them gives one
    // pillar with its own coping; the two ends of the spine get no pillar.
    EXPECT_EQ(p.bodies, 2);
    EXPECT_EQ(p.copings, 2);
    EXPECT_EQ(p.pillars, 1);
    EXPECT_EQ(p.pillarCopings, 1);
    // The pillar base is 0.3 * 0.3 = 0.09, so the volume is 0.09 for height 1 and 0.18 for height
    // 2.
    EXPECT_NEAR(b.pillarVolume(), 0.3 * 0.3 * c.pillar, 1e-3);
    EXPECT_GT(b.volume(), 0.0);
  }
}

TEST(WallBuilder, PiecesAreReachedFromOne)
{
  const auto spine = spineThrough({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0) });
  CWallBuilder b;
  run(b, spine, 0.5, 2.0, 0.1, 0.05, 0, true, true, {});
  ASSERT_GT(b.pieceCount(), 0);
  // Zero and one past the last number give a null shape, and type 0 stands for no piece.
  EXPECT_TRUE(b.pieceShape(0).IsNull());
  EXPECT_TRUE(b.pieceShape(b.pieceCount() + 1).IsNull());
  EXPECT_EQ(b.pieceType(0), 0);
  EXPECT_FALSE(b.pieceShape(1).IsNull());
  std::shared_ptr<kvnOCTextureManager> body, coping;
  b.textureManagers(body, coping);
  ASSERT_TRUE(body && coping);
  EXPECT_GE(body->nbTexturedFaces(), 5);
}

// Outside a left turn at (4,0) the copings run past the corner; asked for,
// each is cut back on the mitre plane x + y = 4 and lies on its own side.
TEST(WallBuilder, ACopingAskedForIsCutOnTheMitrePlaneOfItsCorner)
{
  // The spine directions (1, 0) and (0, 1) add up to the plane's normal (1, 1). The outer corner
  // of the wall, (4.3, -0.3), lies on the plane: 4.3 - 0.3 = 4.
  const auto spine = spineThrough({ gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(4, 3, 0) });
  for (bool curved : { true, false })
  {
    SCOPED_TRACE(curved ? "curved" : "segmented");
    CWallBuilder b;
    run(b, spine, 0.3, 2.0, 0.1, 0.05, 0, true, curved, {});
    int k = 0;
    for (int j = 1; j <= b.pieceCount(); ++j)
    {
      if (b.pieceType(j) != kWallPieceCoping)
        continue;
      // This relies on copings being numbered along the spine. Flipping the sign for the second
      // one lets a single comparison serve both sides.
      const double side = k++ == 0 ? 1.0 : -1.0;  // the first span keeps x + y <= 4, the second x + y >= 4
      const TopoDS_Shape coping = b.pieceShape(j);
      ASSERT_FALSE(coping.IsNull());
      for (TopExp_Explorer it(coping, TopAbs_VERTEX); it.More(); it.Next())
      {
        const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(it.Current()));
        EXPECT_LE(side * (p.X() + p.Y() - 4.0), 1e-6) << p.X() << ", " << p.Y();
      }
      // Asked again, the same cut shape.
      EXPECT_TRUE(b.pieceShape(j).IsSame(coping));
    }
    // Without this count, a wall with no copings would pass, as the checks in the loop would not
    // run.
    EXPECT_EQ(k, 2);
  }
}
