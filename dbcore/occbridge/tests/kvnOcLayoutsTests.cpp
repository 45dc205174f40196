/*
 * Checks the functions that lay a planar face out in parallel strips or in bands cut from rolls,
 * and that split long pieces. Faces are cut at regular steps in x or y, and each piece carries a
 * group and a serial number that later steps rely on, so the tests compare order and numbers as
 * well as bounds and areas. Strip layouts return the covered length as their cost, and the search
 * for the best start is compared with trying the starts one by one. Several tests get their
 * expected values by a second, simpler route through the same library.
 */
#include "kvnOcLayouts.h"
#include "kvnOCTools.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeCircle.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
  TopoDS_Face rect(double x0, double y0, double x1, double y1)
  {
    TopoDS_Face f;
    ocMakeRectFace(f, gp_Pnt(x0, y0, 0), gp_Pnt(x1, y1, 0), false);
    return f;
  }

  // The layout functions take the extents separately from the face, so each test has to pass the
  // pair that belongs together.
  OdGeExtents3d extentsOf(double x0, double y0, double x1, double y1)
  {
    return OdGeExtents3d(OdGePoint3d(x0, y0, 0), OdGePoint3d(x1, y1, 0));
  }

  // A U open to +X: a strip through its arms crosses it twice.
  TopoDS_Face uShape()
  {
    // A 6 x 6 square with a notch 4 wide and 2 high on its right side: the spine covers x = 0..2
    // and the arms lie at y = 0..2 and y = 4..6.
    BRepBuilderAPI_MakePolygon p;
    for (const gp_Pnt& q : { gp_Pnt(0, 0, 0), gp_Pnt(6, 0, 0), gp_Pnt(6, 2, 0), gp_Pnt(2, 2, 0), gp_Pnt(2, 4, 0),
           gp_Pnt(6, 4, 0), gp_Pnt(6, 6, 0), gp_Pnt(0, 6, 0) })
      p.Add(q);
    p.Close();
    return BRepBuilderAPI_MakeFace(p.Wire()).Face();
  }

  // Used to show that splitting loses nothing: the pieces together must have the area of the face
  // they came from.
  double totalArea(const std::vector<kvnOcFaceItem>& pieces)
  {
    double a = 0.0;
    for (const kvnOcFaceItem& p : pieces)
      a += p.area();
    return a;
  }
}

TEST(kvnOcLayouts, StripsByPlanesAndByRectangles)
{
  const OdGeExtents3d ext = extentsOf(0, 0, 10, 4);
  std::vector<kvnOcFaceItem> pieces;
  // Strips 3 wide from x = 0 need four steps to cover 10, and the last one, 9..12, is only partly
  // filled. Each covers the full height 4, so the cost is 4 * 4 = 16, whatever the width of the
  // last piece.
  EXPECT_NEAR(layoutStripsByPlanes(rect(0, 0, 10, 4), 0.0, 3.0, 10.0, ext, pieces), 16.0, 1e-6);
  ASSERT_EQ(pieces.size(), 4u);
  for (int i = 0; i < 4; ++i)
  {
    // This layout delivers the last strip first: groups run 3, 2, 1, 0 while x goes down from 9.
    EXPECT_EQ(pieces[size_t(i)].groupIndex, 3 - i);
    EXPECT_EQ(pieces[size_t(i)].serialIndex, 0);
  }
  EXPECT_NEAR(pieces[0].boundsMin.x, 9.0, 1e-6);
  EXPECT_NEAR(pieces[3].boundsMax.x, 3.0, 1e-6);

  std::vector<kvnOcFaceItem> split;
  // With a limit of 1.5 each strip of height 4 becomes pieces of 1.5, 1.5 and 1, so 4 * 3 = 12
  // pieces. The cost stays 16, since it counts covered length and not pieces.
  EXPECT_NEAR(layoutStripsByPlanes(rect(0, 0, 10, 4), 0.0, 3.0, 1.5, ext, split), 16.0, 1e-6);
  ASSERT_EQ(split.size(), 12u);
  EXPECT_NEAR(totalArea(split), 40.0, 1e-6);
  // The strip's first piece keeps serial 0, the others follow.
  EXPECT_EQ(split[0].serialIndex, 0);
  EXPECT_NEAR(split[0].boundsMax.y - split[0].boundsMin.y, 1.5, 1e-6);
  EXPECT_EQ(split[2].serialIndex, 2);

  std::vector<kvnOcFaceItem> byRect;
  EXPECT_NEAR(layoutStripsByRectangles(rect(0, 0, 10, 4), 0.0, 3.0, 10.0, ext, byRect), 16.0, 1e-6);
  ASSERT_EQ(byRect.size(), 4u);
  // Laying out by rectangles gives the same cost but the opposite order, with group 0 first.
  EXPECT_EQ(byRect[0].groupIndex, 0);

  // Strips that miss the face do not count; a strip through both arms gives two pieces.
  std::vector<kvnOcFaceItem> u;
  const double length = layoutStripsByPlanes(uShape(), -6.0, 6.0, 100.0, extentsOf(0, 0, 6, 6), u);
  // The strip from -6 to 0 only touches the spine's edge and uses up no group number. The one from
  // 0 to 6 holds the whole U, which covers y from 0 to 6.
  EXPECT_NEAR(length, 6.0, 1e-6);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].groupIndex, 0);
  std::vector<kvnOcFaceItem> arms;
  // The strip 0..3 runs along the spine and covers 6. The strip 3..6 meets only the two arms, 2 +
  // 2 = 4, because the notch between them is not counted.
  EXPECT_NEAR(layoutStripsByPlanes(uShape(), 0.0, 3.0, 100.0, extentsOf(0, 0, 6, 6), arms), 6.0 + 4.0, 1e-6);
  ASSERT_EQ(arms.size(), 3u);
  EXPECT_EQ(arms[0].groupIndex, 1);
  EXPECT_EQ(arms[1].groupIndex, 1);
  // The two arms get the serials 0 and 1, and the sum leaves open which of them comes first.
  EXPECT_EQ(arms[0].serialIndex + arms[1].serialIndex, 1);
  EXPECT_EQ(arms[2].groupIndex, 0);
  boolean::CShapeInfo gap;
  addFaceToShapeInfo(rect(0, 0, 1, 2), gap);
  addFaceToShapeInfo(rect(0, 3, 1, 5), gap);
  addFaceToShapeInfo(rect(2, 4, 3, 6), gap);
  // The y ranges are 0..2, 3..5 and 4..6. The last two overlap and merge into 3..6, so the length
  // is 2 + 3 = 5. Where the faces lie in x plays no part.
  EXPECT_NEAR(coveredLengthY(gap), 5.0, 1e-6);
}

TEST(kvnOcLayouts, SplittingAStripLayoutAfterwardsGivesTheSamePiecesAsSplittingWhileLayingOut)
{
  struct Case
  {
    const char* name;
    TopoDS_Face face;
    OdGeExtents3d extents;
    double start, width, limit;
  };
  const std::vector<Case> cases = {
    {"rectangle", rect(0, 0, 10, 4), extentsOf(0, 0, 10, 4), 0.0, 3.0, 1.5},
    {"U, strips through both arms", uShape(), extentsOf(0, 0, 6, 6), 0.0, 3.0, 1.0},
    {"U, one strip", uShape(), extentsOf(0, 0, 6, 6), -6.0, 6.0, 2.5},
    {"nothing to split", rect(0, 0, 10, 4), extentsOf(0, 0, 10, 4), 0.5, 2.0, 10.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<kvnOcFaceItem> during, after;
    const double costDuring = layoutStripsByPlanes(c.face, c.start, c.width, c.limit, c.extents, during);
    // A limit this large never splits a piece, so this layout gives the whole strips that are
    // split afterwards.
    const double costWhole =
      layoutStripsByPlanes(c.face, c.start, c.width, std::numeric_limits<double>::max(), c.extents, after);
    EXPECT_NEAR(costDuring, costWhole, 1e-9) << "splitting keeps the covered length";
    EXPECT_EQ(splitStripPiecesByLength(after, c.limit), 0);
    ASSERT_EQ(after.size(), during.size());
    for (size_t i = 0; i < during.size(); ++i)
    {
      // Pieces are compared by position in the list, so splitting afterwards has to insert the new
      // pieces where splitting during the layout would have put them.
      EXPECT_EQ(after[i].groupIndex, during[i].groupIndex) << i;
      EXPECT_EQ(after[i].serialIndex, during[i].serialIndex) << i;
      EXPECT_TRUE(after[i].boundsMin.isEqualTo(during[i].boundsMin, OdGeTol(1e-9))) << i;
      EXPECT_TRUE(after[i].boundsMax.isEqualTo(during[i].boundsMax, OdGeTol(1e-9))) << i;
    }
    EXPECT_NEAR(totalArea(after), totalArea(during), 1e-9);
  }
}

// A long piece is split into the commons of its bands, band by band: the
// same pieces in the same order, with the item's own ids on the first.
TEST(kvnOcLayouts, SplittingByLengthGivesTheCommonsOfTheBandsInOrder)
{
  struct Case
  {
    const char* name;
    TopoDS_Face face;
    double length;
  };
  BRepBuilderAPI_MakePolygon slanted;
  // A leaning shape 23 high: ceil(23 / 7) = 4 bands. Its pieces have slanted sides, so their
  // bounds differ from those of the bands.
  for (const gp_Pnt& q : {gp_Pnt(0, 0, 0), gp_Pnt(2, 1, 0), gp_Pnt(2.5, 23, 0), gp_Pnt(0.5, 22, 0)})
    slanted.Add(q);
  slanted.Close();
  // The U turned on its side: bands through its arms hold two faces each.
  BRepBuilderAPI_MakePolygon u;
  // The base is 4 high and the bands are 5, so the lowest band holds one connected face. The three
  // above it cut both arms, which gives 1 + 3 * 2 = 7 pieces.
  for (const gp_Pnt& q : {gp_Pnt(0, 0, 0), gp_Pnt(6, 0, 0), gp_Pnt(6, 20, 0), gp_Pnt(4, 20, 0), gp_Pnt(4, 4, 0),
         gp_Pnt(2, 4, 0), gp_Pnt(2, 20, 0), gp_Pnt(0, 20, 0)})
    u.Add(q);
  u.Close();
  // The first rectangle is 55 high and gives bands of 25, 25 and 5. The second is 50 high, exactly
  // two bands, and must not yield an empty third piece.
  const Case cases[] = {
    {"rectangle", rect(10, 5, 12, 60), 25.0},
    {"rectangle of whole lengths", rect(0, 0, 2, 50), 25.0},
    {"slanted", BRepBuilderAPI_MakeFace(slanted.Wire()).Face(), 7.0},
    {"two faces per band", BRepBuilderAPI_MakeFace(u.Wire()).Face(), 5.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    boolean::CShapeInfo info(3);
    addFaceToShapeInfo(c.face, info);
    info.items[0].serialIndex = 0;
    // Copied by value, because the split puts the first piece in place of this item and the whole
    // face is still needed for comparison.
    const kvnOcFaceItem source = info.items[0];
    ASSERT_TRUE(splitItemByLength(0, c.length, info));
    std::vector<TopoDS_Face> expected;
    const long n = long(std::ceil((source.boundsMax.y - source.boundsMin.y) / c.length));
    for (long i = 0; i < n; ++i)
    {
      NCollection_List<TopoDS_Shape> faces;
      // The last band may reach past the top of the face, which does no harm since the common
      // keeps only what lies inside both.
      kvnOCTools::ocMakeFaceOperation(TopoDS::Face(source.face), rect(source.boundsMin.x, source.boundsMin.y + i * c.length,
        source.boundsMax.x, source.boundsMin.y + (i + 1) * c.length), faces, kvnOCTools::kCommon);
      for (const TopoDS_Shape& f : faces)
        expected.push_back(TopoDS::Face(f));
    }
    ASSERT_EQ(info.items.size(), expected.size());
    double total = 0.0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
      SCOPED_TRACE(i);
      const kvnOcFaceItem& piece = info.items[i];
      const kvnOcFaceItem common(expected[i]);
      // The allowed error grows with the source's area, so large and small faces are held to the
      // same relative accuracy.
      EXPECT_NEAR(piece.area(), common.area(), 1e-9 * source.area());
      EXPECT_TRUE(piece.boundsMin.isEqualTo(common.boundsMin, OdGeTol(1e-7)));
      EXPECT_TRUE(piece.boundsMax.isEqualTo(common.boundsMax, OdGeTol(1e-7)));
      EXPECT_EQ(piece.groupIndex, 3);
      EXPECT_LE(piece.boundsMax.y - piece.boundsMin.y, c.length + 1e-7);
      total += piece.area();
    }
    EXPECT_NEAR(total, source.area(), 1e-9 * source.area());
    EXPECT_EQ(info.items[0].serialIndex, 0);
  }
}

TEST(kvnOcLayouts, BandsFillRollsAndCutAtRollEnds)
{
  const OdGeExtents3d ext = extentsOf(0, 0, 10, 4);
  std::vector<kvnOcFaceItem> pieces;
  std::vector<std::vector<int64_t>> rolls;
  // The face is cut into two bands 2 high and 10 long. Both fit on one roll of 25, so the single
  // roll lists pieces 0 and 1. The last argument starts at the top, hence piece 0 begins at y = 2.
  ASSERT_TRUE(layoutBandsIntoRolls(rect(0, 0, 10, 4), 2.0, 25.0, ext, pieces, rolls, 0.0, 1.0, true));
  ASSERT_EQ(rolls, (std::vector<std::vector<int64_t>>{ { 0, 1 } }));
  EXPECT_NEAR(pieces[0].boundsMin.y, 2.0, 1e-6);
  EXPECT_EQ(pieces[1].groupIndex, 1);

  // The pieces are cleared by hand, but the rolls are not: each call starts that list afresh.
  pieces.clear();
  ASSERT_TRUE(layoutBandsIntoRolls(rect(0, 0, 10, 4), 2.0, 12.0, ext, pieces, rolls, 0.0, 1.0, true));
  // A roll of 12 takes the first band, 10, and has 2 left. The second band is cut at x = 2: the
  // part 0..2 finishes the first roll and the part 2..10 opens the second.
  ASSERT_EQ(rolls, (std::vector<std::vector<int64_t>>{ { 0, 1 }, { 2 } }));
  EXPECT_NEAR(pieces[1].boundsMax.x, 2.0, 1e-6);
  EXPECT_NEAR(pieces[2].boundsMin.x, 2.0, 1e-6);
  // The rest of the cut band is expected with serial 1, and with group 0 on its new roll, although
  // its first part on the old roll comes after a whole band.
  EXPECT_EQ(pieces[2].serialIndex, 1);
  EXPECT_EQ(pieces[2].groupIndex, 0);

  // From the bottom, with a height that is no multiple of the width.
  pieces.clear();
  ASSERT_TRUE(layoutBandsIntoRolls(rect(0, 0, 10, 5), 2.0, 100.0, extentsOf(0, 0, 10, 5), pieces, rolls, 0.0, 1.0,
    false));
  // A height of 5 gives bands 0..2, 2..4 and 4..5, so the last one is only 1 high and still counts
  // as a piece.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_NEAR(pieces[0].boundsMin.y, 0.0, 1e-6);
  EXPECT_NEAR(pieces[0].boundsMax.y, 2.0, 1e-6);
  EXPECT_NEAR(pieces[2].boundsMax.y, 5.0, 1e-6);

  // The rest of a roll no longer than the allowance starts a new roll.
  pieces.clear();
  ASSERT_TRUE(layoutBandsIntoRolls(rect(0, 0, 10, 4), 2.0, 12.0, ext, pieces, rolls, 1.0, 0.5, true));
  EXPECT_NEAR(totalArea(pieces), 40.0, 1e-6);
  // Each piece is charged its length plus the 1.0 passed to the call. A whole band takes 10 + 1 =
  // 11 of the 12, and the charge for a further piece alone would use up the 1 that is left.
  for (const auto& roll : rolls)
  {
    double used = 0.0;
    for (int64_t i : roll)
      used += pieces[size_t(i)].width() + 1.0;
    EXPECT_LE(used, 12.0 + 1e-6);
  }
  // A roll that cannot take any cut stops the layout, keeping what was placed.
  pieces.clear();
  // The charge of 1.0 per piece already equals the roll's length, so no cut can ever fit.
  EXPECT_FALSE(layoutBandsIntoRolls(rect(0, 0, 10, 4), 2.0, 1.0, ext, pieces, rolls, 1.0, 0.5, true));
}

TEST(kvnOcLayouts, BadSizesLayNothing)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const OdGeExtents3d ext = extentsOf(0, 0, 10, 4);
  // NaN needs a check of its own kind, since every ordering comparison with it is false and a
  // plain test for <= 0 would let it through. Infinity passes such a test too.
  for (double bad : { 0.0, -1.0, nan, std::numeric_limits<double>::infinity() })
  {
    std::vector<kvnOcFaceItem> pieces;
    // A failed layout costs the largest double, so a search for the least cost will not prefer it
    // to a real layout.
    EXPECT_EQ(layoutStripsByPlanes(rect(0, 0, 10, 4), 0.0, bad, 5.0, ext, pieces), std::numeric_limits<double>::max());
    EXPECT_EQ(layoutStripsByPlanes(rect(0, 0, 10, 4), 0.0, 3.0, bad, ext, pieces), std::numeric_limits<double>::max());
    EXPECT_EQ(layoutStripsByRectangles(rect(0, 0, 10, 4), 0.0, bad, 5.0, ext, pieces),
      std::numeric_limits<double>::max());
    EXPECT_TRUE(pieces.empty());
    // Filled beforehand to show that even a refused call empties the list and leaves no old
    // indices behind.
    std::vector<std::vector<int64_t>> rolls{ { 7 } };
    EXPECT_FALSE(layoutBandsIntoRolls(rect(0, 0, 10, 4), bad, 25.0, ext, pieces, rolls, 0.0, 1.0, true));
    EXPECT_FALSE(layoutBandsIntoRolls(rect(0, 0, 10, 4), 2.0, bad, ext, pieces, rolls, 0.0, 1.0, true));
    EXPECT_TRUE(rolls.empty());
    EXPECT_TRUE(pieces.empty());
  }
  std::vector<kvnOcFaceItem> pieces;
  // Default extents hold no point, so there is no range to lay strips over, although both sizes
  // are usable.
  EXPECT_EQ(layoutStripsByPlanes(rect(0, 0, 10, 4), 0.0, 3.0, 5.0, OdGeExtents3d(), pieces),
    std::numeric_limits<double>::max());
}

TEST(kvnOcLayouts, TheBestStripLayoutIsTheFirstStartOfLeastCostAsTryingEveryStartFindsIt)
{
  const double pi = 3.14159265358979323846;
  auto polygon = [](const std::vector<gp_Pnt>& points) {
    BRepBuilderAPI_MakePolygon p;
    for (const gp_Pnt& q : points)
      p.Add(q);
    p.Close();
    return BRepBuilderAPI_MakeFace(p.Wire()).Face();
  };
  std::vector<gp_Pnt> disc;
  // The half radian keeps the vertices off the axes, so the polygon reaches only about 6.9997 and
  // lies just inside the extents of 7 given below.
  for (int i = 0; i < 64; ++i)
    disc.emplace_back(7.0 * std::cos(2 * pi * i / 64 + 0.5), 7.0 * std::sin(2 * pi * i / 64 + 0.5), 0.0);
  // The cut returns a shape that holds the face, so the face is taken out with an explorer. It is
  // a 10 x 8 rectangle with a 3 x 3 hole.
  const TopoDS_Face framed =
    TopoDS::Face(TopExp_Explorer(BRepAlgoAPI_Cut(rect(0, 0, 10, 8), rect(3, 2, 6, 5)).Shape(), TopAbs_FACE).Current());
  const TopoDS_Face round =
    BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(
                              GC_MakeCircle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5.0).Value())).Wire()).Face();
  struct Case
  {
    const char* name;
    TopoDS_Face face;
    OdGeExtents3d extents;
    std::vector<double> starts;
    double width, limit;
    // Tells whether cost bounds are expected. For a face with a curved edge the function must
    // return an empty list, and the search then has to do without them.
    bool bounded;
  };
  const std::vector<Case> cases = {
    {"rectangle, every start ties", rect(0, 0, 10, 4), extentsOf(0, 0, 10, 4), {-2.5, -1.0, -0.5, 0.0}, 3.0, 100.0,
     true},
    {"U", uShape(), extentsOf(0, 0, 6, 6), {-2.0, -1.5, -0.7, 0.0}, 3.0, 100.0, true},
    {"disc of 64 vertices", polygon(disc), extentsOf(-7, -7, 7, 7), {-8.9, -8.6, -8.1, -7.7, -7.3, -7.0}, 2.0, 25.0,
     true},
    {"disc, split at the roll length", polygon(disc), extentsOf(-7, -7, 7, 7), {-8.6, -8.1, -7.3}, 2.0, 5.0, true},
    {"frame around a hole", framed, extentsOf(0, 0, 10, 8), {-1.0, -0.4, 0.0}, 2.5, 100.0, true},
    {"circle: no bounds, every start tried", round, extentsOf(-5, -5, 5, 5), {-6.5, -6.0, -5.2}, 2.0, 100.0, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Every start in order, the first of least cost kept.
    double expected = 1e37;
    std::vector<kvnOcFaceItem> every;
    std::vector<double> costs;
    for (double a : c.starts)
    {
      std::vector<kvnOcFaceItem> tried;
      costs.push_back(layoutStripsByPlanes(c.face, a, c.width, c.limit, c.extents, tried));
      // Strictly less, so the first of equal starts wins. For the rectangle, -2.5 needs five
      // strips and costs 20, while the other three need four and cost 16, so -1.0 is kept.
      if (costs.back() < expected)
      {
        expected = costs.back();
        every.swap(tried);
      }
    }
    const std::vector<double> bounds = stripCostBounds(c.face, c.starts, c.width, c.extents);
    ASSERT_EQ(bounds.size(), c.bounded ? c.starts.size() : 0u);
    for (size_t i = 0; i < bounds.size(); ++i)
    {
      // A bound above the true cost could rule out the best start, so only rounding error is
      // allowed on this side. The next check asks that the bound is also close enough to be of
      // use.
      EXPECT_LE(bounds[i], costs[i] + 1e-7) << "start " << i << ": the bound is one in integers";
      EXPECT_GT(bounds[i], costs[i] - 1e-6) << "start " << i << ": no cut failed here";
    }
    // Starts with one stale item, which shows that the result replaces the list's contents and is
    // not appended to them.
    std::vector<kvnOcFaceItem> best = {kvnOcFaceItem()};
    // Compared exactly: the chosen start must give the very cost that laying it out directly gave,
    // not one that is merely close.
    EXPECT_EQ(bestStripLayout(c.face, c.starts, c.width, c.limit, c.extents, best), expected);
    ASSERT_EQ(best.size(), every.size());
    for (size_t i = 0; i < best.size(); ++i)
    {
      EXPECT_EQ(best[i].groupIndex, every[i].groupIndex) << i;
      EXPECT_EQ(best[i].serialIndex, every[i].serialIndex) << i;
      EXPECT_TRUE(best[i].boundsMin.isEqualTo(every[i].boundsMin, OdGeTol(1e-12))) << i;
      EXPECT_TRUE(best[i].boundsMax.isEqualTo(every[i].boundsMax, OdGeTol(1e-12))) << i;
      EXPECT_NEAR(best[i].area(), every[i].area(), 1e-12) << i;
    }
  }
}
