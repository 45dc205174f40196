// Where a mesh built again differs from the one it replaces.
#include "TMeshChange.h"
#include "TMeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A grid of n by n unit squares, each of two triangles, heights from z(x, y);
// reversed lists the triangles last to first with their corners turned; the
// grid starts at x = east; turned splits each square along its other diagonal.
void grid(TMeshBuilder& mesh, int n, double (*z)(double, double), bool reversed = false, double east = 0.0,
          bool turned = false)
{
  mesh.reset();
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      mesh.addVertex(east + x, y, z(x, y));
  const auto at = [n](int x, int y) { return T_SINT32(y * (n + 1) + x + 1); };
  std::vector<TMeshTriangle> triangles;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
    {
      TMeshTriangle a, b;
      a.a = at(x, y), a.b = at(x + 1, y), a.c = at(x + 1, y + 1);
      b.a = at(x, y), b.b = at(x + 1, y + 1), b.c = at(x, y + 1);
      if (turned)
      {
        a.a = at(x, y), a.b = at(x + 1, y), a.c = at(x, y + 1);
        b.a = at(x + 1, y), b.b = at(x + 1, y + 1), b.c = at(x, y + 1);
      }
      triangles.push_back(a);
      triangles.push_back(b);
    }
  if (reversed)
    for (auto it = triangles.rbegin(); it != triangles.rend(); ++it)
    {
      TMeshTriangle t = *it;
      std::swap(t.a, t.c);
      mesh.appendTriangle(t);
    }
  else
    for (const TMeshTriangle& t : triangles)
      mesh.appendTriangle(t);
}

double slope(double x, double y) { return 0.1 * x + 0.2 * y; }
// The slope with one bump at (1, 1).
double bump(double x, double y) { return slope(x, y) + (x == 1.0 && y == 1.0 ? 1.0 : 0.0); }

TBox2d box(double x0, double y0, double x1, double y1)
{
  TBox2d b;
  b.minX = x0, b.minY = y0, b.maxX = x1, b.maxY = y1;
  return b;
}

} // namespace

TEST(TMeshChange, TheSameTrianglesInAnotherOrderAndWindingAreNoChange)
{
  TMeshBuilder before, after;
  grid(before, 8, &slope);
  grid(after, 8, &slope, true);
  const TMeshChange change = TMeshChange::between(before, after);
  EXPECT_TRUE(change.none());
  EXPECT_FALSE(change.meets(box(0, 0, 8, 8), 0.0));
}

TEST(TMeshChange, AHeightChangedMeetsOnlyTheBoxesOverItsTriangles)
{
  TMeshBuilder before, after;
  grid(before, 8, &slope);
  grid(after, 8, &bump);
  const TMeshChange change = TMeshChange::between(before, after);
  ASSERT_FALSE(change.none());
  EXPECT_FALSE(change.isEverywhere());
  const struct
  {
    TBox2d box;
    double tolerance;
    bool meets;
  } cases[] = {
    {box(0.5, 0.5, 1.5, 1.5), 0.0, true},   // over the bump
    {box(1.9, 1.9, 1.95, 1.95), 0.0, true}, // in a triangle with the bump as corner
    {box(5, 5, 7, 7), 0.0, false},          // far from it
    {box(2.5, 0.2, 3.5, 0.8), 0.0, false},  // beside its triangles
    {box(2.1, 0.2, 3.0, 0.8), 0.2, true},   // grown by the tolerance onto them
    {box(-5, -5, -4, -4), 0.0, false},      // outside the mesh
    {box(0, 0, std::numeric_limits<double>::infinity(), 1), 0.0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(change.meets(c.box, c.tolerance), c.meets)
      << c.box.minX << "," << c.box.minY << " " << c.box.maxX << "," << c.box.maxY;
}

TEST(TMeshChange, AMeshNewOrGoneChangesWhereItLies)
{
  TMeshBuilder empty, mesh;
  grid(mesh, 4, &slope);
  for (const TMeshChange& change : {TMeshChange::between(empty, mesh), TMeshChange::between(mesh, empty)})
  {
    EXPECT_TRUE(change.meets(box(1, 1, 2, 2), 0.0));
    EXPECT_FALSE(change.meets(box(10, 10, 11, 11), 0.0));
  }
  EXPECT_TRUE(TMeshChange::between(empty, empty).none());
  TMeshChange sum = TMeshChange::between(mesh, mesh);
  sum.add(TMeshChange::between(empty, mesh));
  EXPECT_TRUE(sum.meets(box(3, 3, 3.5, 3.5), 0.0));
  sum.add(TMeshChange::everywhere());
  EXPECT_TRUE(sum.isEverywhere());
  EXPECT_TRUE(sum.meets(box(100, 100, 101, 101), 0.0));
}

// The terrain's and the base's changes taken together meet where either does.
TEST(TMeshChange, TheChangesOfSeveralMeshesMeetWhereEachDoes)
{
  TMeshBuilder flat, bumped, empty, far;
  grid(flat, 8, &slope);
  grid(bumped, 8, &bump);
  grid(far, 2, &slope, false, 100.0);
  const TMeshChange both = TMeshChange::between({{flat, bumped}, {empty, far}});
  EXPECT_TRUE(both.meets(box(0.5, 0.5, 1.5, 1.5), 0.0)) << "the bump";
  EXPECT_TRUE(both.meets(box(101, 1, 101.5, 1.5), 0.0)) << "the mesh that came";
  EXPECT_FALSE(both.meets(box(5, 5, 6, 6), 0.0));
  EXPECT_FALSE(TMeshChange::between({{flat, flat}, {far, far}}).meets(box(-1000, -1000, 1000, 1000), 0.0));
}

// A long thin triangle raised at one corner: a box inside its box but beside
// it is not met; one on it, or grown onto it by the tolerance, is.
TEST(TMeshChange, ALongTriangleMeetsTheBoxesOnItNotThoseBesideIt)
{
  TMeshBuilder before, after;
  for (TMeshBuilder* mesh : {&before, &after})
  {
    mesh->addVertex(0, 0, 0);
    mesh->addVertex(10, 0, 0);
    mesh->addVertex(10, 1, mesh == &after ? 1.0 : 0.0);
    TMeshTriangle t;
    t.a = 1, t.b = 2, t.c = 3;
    mesh->appendTriangle(t);
  }
  const TMeshChange change = TMeshChange::between(before, after);
  const struct
  {
    TBox2d box;
    double tolerance;
    bool meets;
  } cases[] = {
    {box(1, 0.8, 1.5, 0.95), 0.0, false}, // above the long edge, in the triangle's box
    {box(8, 0.1, 8.5, 0.3), 0.0, true},   // inside it
    {box(1, 0.8, 1.5, 0.95), 0.7, true},  // grown onto it
    {box(0, -1, 10, 0), 0.0, true},       // touching its lower edge
  };
  for (const auto& c : cases)
    EXPECT_EQ(change.meets(c.box, c.tolerance), c.meets)
      << c.box.minX << "," << c.box.minY << " " << c.box.maxX << "," << c.box.maxY << " by " << c.tolerance;
}

// A plane triangulated again reads the same heights everywhere: no change;
// the same grid with one corner raised changes there only; a saddle
// triangulated again reads other heights in every square.
TEST(TMeshChange, APlaneTriangulatedAgainIsNoChange)
{
  TMeshBuilder before, after, raised;
  grid(before, 4, &slope);
  grid(after, 4, &slope, false, 0.0, true);
  const TMeshChange same = TMeshChange::between(before, after);
  EXPECT_FALSE(same.meets(box(0, 0, 4, 4), 0.0));
  grid(raised, 4, &bump, false, 0.0, true);
  const TMeshChange bumped = TMeshChange::between(before, raised);
  EXPECT_TRUE(bumped.meets(box(0.9, 0.9, 1.1, 1.1), 0.0));
  EXPECT_FALSE(bumped.meets(box(3.2, 3.2, 3.8, 3.8), 0.0));
  TMeshBuilder saddle, turnedSaddle;
  const auto xy = [](double x, double y) { return x * y; };
  grid(saddle, 4, xy);
  grid(turnedSaddle, 4, xy, false, 0.0, true);
  const TMeshChange saddled = TMeshChange::between(saddle, turnedSaddle);
  EXPECT_TRUE(saddled.meets(box(3.2, 3.2, 3.8, 3.8), 0.0));
  EXPECT_TRUE(saddled.meets(box(0.4, 0.4, 0.6, 0.6), 0.0));
}
