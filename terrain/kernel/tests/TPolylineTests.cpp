/*
 * Checks the polyline's editing, measuring, stationing, intersection and filing, and the
 * constraint edge manager's clipping and crossing removal, on small figures whose results can be
 * worked out by hand. The helpers build points and load a polyline, which is then changed in place
 * and questioned through its vertices and return values. In several tests the steps build on each
 * other, with later checks relying on stations, closed flags or edges left by earlier ones. Edges
 * in the manager are addressed by the index they got when added, so the order of the addEdge calls
 * is part of the expected results.
 */
#include "TPolyline.h"

#include "OdDbTaggedFiler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

OdGePoint3d P(double x, double y, double z = 0.0) { return OdGePoint3d(x, y, z); }

// Clears first, so a polyline can be loaded again without keeping its old vertices.
void fill(TPolyline& p, std::initializer_list<OdGePoint3d> pts, bool closed)
{
  p.clear();
  for (const OdGePoint3d& q : pts)
    p.appendPoint(q);
  p.setClosed(closed);
}

TEST(TPolyline, CopyKeepsFlagsPointsKeysAndResetsTheRest)
{
  TPolyline a;
  TVertex* v = a.appendVertex(P(1, 2, 3), 42, 0.5, true);
  v->setStation(9);
  v->setCurveParameter(2);
  v->setValue(3);
  a.setClosed(true);
  a.setMajor(true);
  a.setWallFlag(true);
  // The source vertex holds values other than the defaults, so that what is carried over can be
  // told from what is reset: key 42, z2 0.5 and z 3 survive, while station 9 and curve parameter 2
  // come back as 0.
  std::unique_ptr<TPolyline> b(TPolyline::clone(a));
  ASSERT_EQ(b->vertexCount(), 1);
  const TVertex* w = b->firstVertex();
  EXPECT_EQ(w->key(), 42);
  EXPECT_EQ(w->z2(), 0.5);
  EXPECT_EQ(w->getPoint().z, 3);
  EXPECT_FALSE(w->isFixed());
  EXPECT_EQ(w->station(), 0);
  EXPECT_EQ(w->curveParameter(), 0);
  EXPECT_TRUE(b->isClosed() && b->isMajor() && b->wallFlag());
  EXPECT_FALSE(a.isEqual(*b)) << "fixed flag and station differ";
  b->release();
  // The unique_ptr has to give up its pointer here, or its destructor would also delete the object
  // that release() was just called on.
  b.release();
}

TEST(TPolyline, WrappedNeighbours)
{
  TPolyline p;
  fill(p, {P(0, 0), P(1, 0), P(1, 1)}, true);
  int twice = 2;
  TVertex* v = p.lastVertex();
  // The two steps across the closing segment take the counter from 2 to 1 and then to 0. After
  // that even a step back from the last vertex, which needs no wrap, answers null.
  EXPECT_EQ(p.nextWrapped(v, &twice), p.firstVertex());
  EXPECT_EQ(twice, 1);
  EXPECT_EQ(p.previousWrapped(p.firstVertex(), &twice), p.lastVertex());
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(p.previousWrapped(p.lastVertex(), &twice), nullptr) << "a spent counter answers none";
  EXPECT_EQ(p.nextWrapped(v), p.firstVertex()) << "no counter: no limit";
  p.setClosed(false);
  EXPECT_EQ(p.nextWrapped(v), nullptr);
  int none = 0;
  EXPECT_EQ(p.previousWrapped(p.lastVertex(), &none), nullptr);
}

TEST(TPolyline, Simplifying)
{
  TPolyline p;
  p.appendPoint(P(0, 0));
  p.appendPoint(P(0.0005, 0));
  p.appendPoint(P(1, 0), true);
  p.appendPoint(P(1.0005, 0), true);
  p.appendPoint(P(2, 0));
  // The gap of 0.0005 at the start is below the limit and costs one vertex; the equal gap between
  // the two fixed vertices costs none, so 5 becomes 4.
  p.removeShortSegments(true, 0.001);
  EXPECT_EQ(p.vertexCount(), 4) << "two close fixed vertices both stay";

  TPolyline d;
  fill(d, {P(0, 0), P(1, 0), P(1.5, 3), P(2, 0), P(3, 0)}, false);
  d.removeDetours(10, true);
  EXPECT_EQ(d.vertexCount(), 3) << "both ends of the detour go, the straight run stays";

  TPolyline c;
  c.appendPoint(P(1, 1));
  // With a single vertex the first and the last are the same point, so the ends meet at once: the
  // vertex goes and the polyline is closed but empty.
  c.closeIfEndsMeet();
  EXPECT_EQ(c.vertexCount(), 0);
  EXPECT_TRUE(c.isClosed());
}

TEST(TPolyline, MeasuresAndContainment)
{
  TPolyline sq;
  fill(sq, {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, true);
  EXPECT_DOUBLE_EQ(sq.area(), 1);
  TPolyline rev;
  fill(rev, {P(0, 1), P(1, 1), P(1, 0), P(0, 0)}, true);
  // The same square run clockwise: the area carries no sign for the direction.
  EXPECT_DOUBLE_EQ(rev.area(), 1);
  EXPECT_DOUBLE_EQ(sq.length(), 4);
  sq.setClosed(false);
  EXPECT_DOUBLE_EQ(sq.area(), 0);
  EXPECT_FALSE(sq.containsPoint(P(0.5, 0.5)));
  sq.setClosed(true);
  EXPECT_TRUE(sq.containsPoint(P(0.5, 0.5)));
  EXPECT_FALSE(sq.containsPoint(P(1.5, 0.5)));
  TPolyline two;
  fill(two, {P(5, 5), P(6, 6)}, true);
  // Two vertices enclose nothing. Such a polyline counts as contained although both its points lie
  // outside the square, and it contains no point itself, not even its own midpoint.
  EXPECT_TRUE(sq.containsPolyline(two));
  EXPECT_FALSE(two.containsPoint(P(5.5, 5.5)));

  TRingIndex ring(sq);
  // The step is exact in binary, so the 13 by 13 grid lands exactly on the sides and corners. The
  // index must agree with the polyline there too, not just clearly inside or outside.
  for (double x = -0.25; x <= 1.25; x += 0.125)
    for (double y = -0.25; y <= 1.25; y += 0.125)
      EXPECT_EQ(ring.contains(x, y), sq.containsPoint(P(x, y))) << x << "," << y;
}

TEST(TPolyline, OffsetOfASquare)
{
  TPolyline sq;
  fill(sq, {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, true); // counter-clockwise: right is outside
  ASSERT_TRUE(sq.offset(0.5));
  // Listed in the order of the original corners: the offset moves the vertices but must keep their
  // sequence and the starting one.
  const OdGePoint3d expected[] = {P(-0.5, -0.5), P(1.5, -0.5), P(1.5, 1.5), P(-0.5, 1.5)};
  int i = 0;
  for (TVertex* v = sq.firstVertex(); v; v = sq.nextVertex(v), ++i) {
    EXPECT_NEAR(v->x(), expected[i].x, 1e-9) << i;
    EXPECT_NEAR(v->y(), expected[i].y, 1e-9) << i;
  }
  TPolyline one;
  one.appendPoint(P(0, 0));
  EXPECT_FALSE(one.offset(1));
}

TEST(TPolyline, Stations)
{
  TPolyline p;
  p.appendPoint(P(0, 0, 0));
  p.assignStations(10);
  EXPECT_EQ(p.firstVertex()->station(), 0) << "one vertex is left as it is";
  p.appendPoint(P(3, 4, 10));
  p.assignStations(10);
  // Stations follow the plan length: from 10, the step (3, 4) adds 5 and the rise of 10 adds
  // nothing.
  EXPECT_EQ(p.lastVertex()->station(), 15);
  OdGePoint3d r;
  // A station 0.0005 past the end still answers, and with the end point itself.
  EXPECT_TRUE(p.pointAtStation(15.0005, r));
  EXPECT_EQ(r.x, 3);
  EXPECT_TRUE(p.pointAtStation(12.5, r));
  EXPECT_NEAR(r.x, 1.5, 1e-12);
  EXPECT_NEAR(r.z, 5, 1e-12);
  double z = 0;
  EXPECT_TRUE(p.heightAt(P(3, 4), z));
  EXPECT_EQ(z, 10);
  EXPECT_TRUE(p.heightAt(P(1.5, 2.0), z));
  EXPECT_NEAR(z, 5, 1e-9);
  double station = 0;
  p.assignStations(0); // the height follows the stations, the station the running length
  // The query point (0.7, 2.6) lies one unit square to the line from its middle (1.5, 2), so the
  // foot is that middle: station 2.5 of 5, height 5 of 10.
  EXPECT_TRUE(p.closestPoint(P(1.5 - 0.8, 2 + 0.6), 5, r, station));
  EXPECT_NEAR(station, 2.5, 1e-9);
  EXPECT_NEAR(r.z, 5, 1e-9);
}

TEST(TPolyline, IntersectionsAndChaining)
{
  TPolyline sq;
  fill(sq, {P(0, 0), P(2, 0), P(2, 2), P(0, 2)}, true);
  std::vector<OdGePoint3d> xs;
  EXPECT_EQ(sq.segmentIntersections(P(-1, 1, 0), P(3, 1, 4), xs), 2);
  // The heights come from the crossing segment, which rises from 0 to 4: 1 at x = 0 and 3 at x =
  // 2. Comparing the sum leaves the order of the two results open.
  EXPECT_NEAR(xs[0].z + xs[1].z, 1 + 3, 1e-9);

  TPolyline chain;
  chain.appendVertex(P(0, 0), 1, 0);
  TMessyEdge e;
  e.setA(P(0, 0), 1);
  e.setB(P(1, 0), 2);
  EXPECT_TRUE(chain.joinMessyEdge(e));
  EXPECT_EQ(chain.lastVertex()->key(), 2);
  TMessyEdge f;
  f.setA(P(5, 5), 8);
  f.setB(P(6, 6), 9);
  EXPECT_FALSE(chain.joinMessyEdge(f));
  TMessyEdge g;
  g.setA(P(2, 0), 3);
  g.setB(P(1, 0), 7);
  // Neither key of this edge is the chain's end key 2, but its B point is the chain's end point.
  // It is joined by position, and its far end A becomes the new last vertex.
  EXPECT_TRUE(chain.joinEdgeByPoints(g));
  EXPECT_EQ(chain.vertexCount(), 3);
  EXPECT_EQ(chain.lastVertex()->getPoint().x, 2);
}

TEST(TPolyline, FilingRoundTripAndRefusals)
{
  TPolyline a;
  // The negative key and the one of 2^40 would not survive a filing that cut keys to 32 bits or
  // dropped the sign.
  TVertex* v = a.appendVertex(P(1, 2, 3), -5, 4, true);
  v->setCurveParameter(6);
  v->setValue(7);
  v->setStation(8);
  a.appendVertex(P(9, 10, 11), 1ll << 40, 12);
  a.setMajor(true);
  a.setWallFlag(true);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  ASSERT_TRUE(a.dwgOutFields(filer.get()));
  filer->rewind();
  TPolyline b;
  ASSERT_TRUE(b.dwgInFields(filer.get()));
  a.firstVertex()->setFixed(false); // not filed
  EXPECT_TRUE(a.isEqual(b));

  OdSmartPtr<OdDbTaggedFiler> v2 = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  v2->wrInt32(2);
  v2->wrBool(true);
  v2->rewind();
  TPolyline c;
  // The version is refused before the Bool behind it is touched, so the position stays at the end
  // of the Int32.
  EXPECT_FALSE(c.dwgInFields(v2.get()));
  EXPECT_EQ(v2->tell(), 5u) << "nothing after the version is read";

  struct Damage { const char* name; int count; int vertices; };
  // In the second case one whole vertex can be read before the data ends; it must not remain in
  // the polyline after the failure.
  for (const Damage& d : {Damage{"negative count", -1, 0}, Damage{"count above the data", 3, 1}}) {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    f->wrInt32(1);
    f->wrBool(false);
    f->wrBool(false);
    f->wrBool(false);
    f->wrInt32(d.count);
    for (int i = 0; i < d.vertices; ++i) {
      for (int k = 0; k < 3; ++k)
        f->wrDouble(1);
      f->wrInt64(0);
      for (int k = 0; k < 4; ++k)
        f->wrDouble(1);
    }
    f->rewind();
    TPolyline p;
    EXPECT_FALSE(p.dwgInFields(f.get())) << d.name;
    EXPECT_EQ(p.vertexCount(), 0) << d.name;
    EXPECT_NE(f->filerStatus(), eOk) << d.name;
  }
}

TEST(TConstraintEdgeManager, ClipByPolygon)
{
  TPolyline hole;
  fill(hole, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, true);
  TConstraintEdgeManager m;
  m.addEdge(P(2, 2), P(8, 8));             // wholly inside
  m.addEdge(P(-5, 5), P(15, 5));           // through
  m.addEdge(P(2, 2), P(8, 3), true);       // exempt
  m.addEdge(P(5, 5), P(15, 5));            // leaves
  m.addEdge(P(-5, -5), P(5, 5));           // through the hole's vertex (0, 0)
  m.clipByPolygon(hole, 0.0);
  EXPECT_FALSE(m.at(0).active);
  EXPECT_TRUE(m.at(1).active);
  EXPECT_NEAR(m.at(1).b.x, 0, 1e-9);
  EXPECT_TRUE(m.at(2).active && m.at(2).b.x == 8);
  // The kept part of an edge that starts inside runs from its outer end to the boundary, so this
  // edge is now turned round: a at 15, b at 10.
  EXPECT_NEAR(m.at(3).a.x, 15, 1e-9);
  EXPECT_NEAR(m.at(3).b.x, 10, 1e-9);
  EXPECT_TRUE(m.at(4).active);
  EXPECT_NEAR(m.at(4).a.x, -5, 1e-9);
  EXPECT_NEAR(m.at(4).b.x, 0, 1e-9) << "a crossing at a vertex counts once";
  // Only the edge that passes right through needs a second piece; it is appended behind the five
  // added edges, so their indices hold.
  ASSERT_EQ(m.count(), 6);
  EXPECT_NEAR(m.at(5).a.x, 10, 1e-9);
  EXPECT_NEAR(m.at(5).b.x, 15, 1e-9);

  // A negative distance (the hole shrunk): an edge just inside the original
  // boundary is still tested.
  TConstraintEdgeManager n;
  n.addEdge(P(2, 0.5), P(8, 0.5));
  // A distance of -1 leaves the square from 1 to 9, and y = 0.5 falls between the two boundaries.
  n.clipByPolygon(hole, -1.0);
  EXPECT_TRUE(n.at(0).active) << "outside the shrunk hole";
  n.addEdge(P(2, 2), P(8, 2));
  n.clipByPolygon(hole, -1.0);
  EXPECT_FALSE(n.at(1).active);
  // A short edge inside the shrunk hole near its corner, within a third of the distance.
  n.addEdge(P(1.1, 1.1), P(1.2, 1.2));
  n.clipByPolygon(hole, -1.0);
  EXPECT_FALSE(n.at(2).active) << "inside the shrunk hole";
}

TEST(TConstraintEdgeManager, RemoveCrossing)
{
  TPolyline sq;
  fill(sq, {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, true);
  TConstraintEdgeManager m;
  m.addPolyline(sq);
  m.addEdge(P(-1, 0.5), P(2, 0.5)); // crosses two sides
  m.addEdge(P(0.2, -1), P(0.2, 2)); // crosses two sides and the previous edge
  m.removeCrossing();
  // Removal clears the active flag and keeps the entry, so the indices remain valid.
  ASSERT_EQ(m.count(), 6);
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(m.at(i).active) << "consecutive edges of a closed polyline stay: " << i;
  EXPECT_FALSE(m.at(4).active);
  EXPECT_FALSE(m.at(5).active);

  // In index order: an edge taken out by an earlier one takes out nothing itself.
  TConstraintEdgeManager chain;
  chain.addEdge(P(0, 0), P(10, 0));
  chain.addEdge(P(5, -1), P(5, 5));  // crosses the first
  chain.addEdge(P(4, 4), P(6, 4));   // crosses only the second
  chain.addEdge(P(8, -2), P(8, -1)); // crosses nothing
  chain.removeCrossing();
  EXPECT_TRUE(chain.at(0).active);
  EXPECT_FALSE(chain.at(1).active);
  EXPECT_TRUE(chain.at(2).active) << "only active edges take out later ones";
  EXPECT_TRUE(chain.at(3).active);
}

} // namespace
