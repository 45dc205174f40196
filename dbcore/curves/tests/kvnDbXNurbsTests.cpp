// The NURBS surface entity, its builders, display mesh and "xnurbs".
#include "kvnScriptedCommandFixture.h"

#include "kvnCurveCommandSet.h"
#include "kvnDbXNurbs.h"

#include "OdDbGripData.h"
#include "OdEdException.h"
#include "OdGiRecorder.h"

namespace {

// Adds the surface class to the scripted command fixture. It is registered after the base set-up
// and removed before the base tear-down, so it exists only while the base run time does. The
// helpers shorten the definition calls: a definition holds the counts, degrees, points, weights
// and knots that the tests compare and damage.
class XNurbsTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    ScriptedCurvesTest::SetUp();
    kvnDbXNurbs::rxInit();
  }
  void TearDown() override
  {
    kvnDbXNurbs::rxUninit();
    ScriptedCurvesTest::TearDown();
  }

  typedef kvnDbXNurbs::Definition Def;
  static Def def(const kvnDbXNurbs* s) { return s->definition(); }
  static OdResult set(kvnDbXNurbs* s, const Def& d, bool force = false) { return s->set(d, force); }
  // One bicubic patch over (0, 0) .. (9, 6) at height 2.
  static kvnDbXNurbsPtr patch() { return kvnDbXNurbs::fromRectAndSize({0, 0, 2}, {9, 6, 5}, 2, 2); }

  static OdGeDoubleArray ones(unsigned n)
  {
    OdGeDoubleArray out;
    out.resize(n, 1.0);
    return out;
  }
  // Builds a knot vector from its full list, with repeated knots written out.
  static OdGeKnotVector knots(std::initializer_list<double> list)
  {
    OdGeDoubleArray k;
    for (double v : list)
      k.push_back(v);
    return OdGeKnotVector(k);
  }
};

} // namespace

TEST_F(XNurbsTest, RectangleBuilderGivesOneBicubicPatch)
{
  kvnDbXNurbsPtr s = patch();
  const Def d = def(s);
  // A count of n along a side gives 3 * n - 2 control points, so 2 gives 4.
  ASSERT_EQ(d.countU, 4);
  ASSERT_EQ(d.countV, 4);
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 4; ++u)
    {
      OdGePoint3d p;
      s->getControlPointAt(u, v, p);
      // The net is evenly spaced, 9 / 3 = 3 in x and 6 / 3 = 2 in y. Its height is that of the
      // first corner; the 5 of the second corner is not used.
      EXPECT_LE(p.distanceTo(OdGePoint3d(3 * u, 2 * v, 2)), 1e-12) << u << "," << v;
    }
  EXPECT_TRUE(d.knotsU == knots({0, 0, 0, 0, 1, 1, 1, 1}));
  int n = 0;
  // Repeated knots count once here: 0 and 1 are two knots. The full vector read below has 4 + 3 +
  // 1 = 8 entries.
  s->getNumberOfKnotsInU(n);
  EXPECT_EQ(n, 2);
  s->getNumberOfSpansInU(n);
  EXPECT_EQ(n, 3);
  s->getDegreeInV(n);
  EXPECT_EQ(n, 3);
  OdGeKnotVector k;
  s->getUKnots(k);
  EXPECT_EQ(k.length(), 8);
  double period = 0;
  EXPECT_EQ(s->getPeriodInU(period), eNotApplicable);
  OdGePoint3d p;
  OdGeVector3dArray ders;
  // Derivatives and the search for a parameter answer with a code of their own, so a caller can
  // tell them from a failed evaluation.
  EXPECT_EQ(s->evaluate(0.5, 0.5, 1, p, ders), eNotImplementedYet);
  double u = 0, v = 0;
  EXPECT_EQ(s->getParameterOfPoint(p, u, v), eNotImplementedYet);
  OdGeVector3d normal;
  ASSERT_EQ(s->getNormal(0.3, 0.7, normal), eOk);
  // The normal may point up or down, hence the absolute value.
  EXPECT_NEAR(std::fabs(normal.z), 1, 1e-9);

  // Counts below two give the empty entity.
  for (int rows : {1, 0, -3})
  {
    // The builder still returns an object, but without points, and its queries answer
    // eNotInitializedYet.
    kvnDbXNurbsPtr empty = kvnDbXNurbs::fromRectAndSize({0, 0, 0}, {1, 1, 0}, rows, 3);
    EXPECT_EQ(def(empty).points.size(), 0u) << rows;
    EXPECT_EQ(empty->getDegreeInU(n), eNotInitializedYet);
  }
}

// The entity's net runs U fastest, the bridge's V fastest: a net that is not square.
TEST_F(XNurbsTest, NetOrderSurvivesTheBridge)
{
  kvnDbXNurbsPtr s = kvnDbXNurbs::fromRectAndSize({0, 0, 0}, {10, 4, 0}, 2, 3);
  Def d = def(s);
  // The last argument sets the U side and the one before it the V side: 3 * 3 - 2 = 7 and 3 * 2 -
  // 2 = 4.
  ASSERT_EQ(d.countU, 7);
  ASSERT_EQ(d.countV, 4);
  // Point (u, v) is stored at u + v * countU, which is 6 here. Read with V running fastest, the
  // same index would be u = 1, v = 2.
  d.points[unsigned(6 + 0 * 7)].z = 5; // the corner at u = max, v = 0
  ASSERT_EQ(set(s, d), eOk);
  OdGePoint3d corner;
  // Three counts in U give the parameters 0 to 2, and a clamped surface passes through its corner
  // points, so the lifted corner must come back exactly.
  ASSERT_EQ(s->evaluate(2.0, 0.0, corner), eOk);
  EXPECT_LE(corner.distanceTo(OdGePoint3d(10, 0, 5)), 1e-9);
  int nu = 0, nv = 0;
  OdGePoint3dArray net;
  ASSERT_EQ(s->getControlPoints(nu, nv, net), eOk);
  EXPECT_EQ(nu, 7);
  EXPECT_EQ(nv, 4);
  EXPECT_TRUE(net == def(s).points);
  bool planar = true;
  OdGePoint3d at;
  OdGeVector3d normal;
  s->isPlanar(planar, at, normal);
  EXPECT_FALSE(planar);
  // The lifted corner bends the surface, and getNormal() then answers eNotApplicable; the flat
  // patch in the test above did give a normal.
  EXPECT_EQ(s->getNormal(0, 0, normal), eNotApplicable);
}

TEST_F(XNurbsTest, SetDecidesChangesAndRefusesWhatCannotBeBuilt)
{
  kvnDbXNurbsPtr s = patch();
  // Building the mesh first turns meshValid() into a change detector: it stays true until an edit
  // really alters the definition.
  s->updateModifiedEntity();
  ASSERT_TRUE(s->meshValid());
  const Def d = def(s);
  ASSERT_EQ(set(s, d), eOk);
  EXPECT_TRUE(s->meshValid());

  Def moved = d;
  // A shift of 2e-10 already counts as a change and makes the mesh stale.
  moved.points[5].z += 2e-10;
  ASSERT_EQ(set(s, moved), eOk);
  EXPECT_FALSE(s->meshValid());

  Def shortWeights = d;
  // Three weights cannot serve 16 points; the set succeeds, and the stored surface has 16 weights
  // of 1.
  shortWeights.weights.resize(3);
  ASSERT_EQ(set(s, shortWeights), eOk);
  EXPECT_EQ(def(s).weights, ones(16));

  Def badKnots = d;
  // Four points of degree 3 need 4 + 3 + 1 = 8 knots, and six are given. The definition is dropped
  // as a whole, including the moved point, although set() answers eOk; a caller has to look at the
  // definition to see that nothing was stored.
  badKnots.knotsU = knots({0, 0, 0, 1, 1, 1});
  badKnots.points[0].z = 9;
  ASSERT_EQ(set(s, badKnots), eOk);
  EXPECT_TRUE(def(s).knotsU == d.knotsU);
  EXPECT_DOUBLE_EQ(def(s).points[0].z, 2);

  // Point and weight edits: within the tolerance nothing changes; outside the net an error.
  s->updateModifiedEntity();
  s->setControlPointAt(1, 1, def(s).points[5] + OdGeVector3d(0, 0, 1e-12));
  s->setWeight(1, 1, 1.0 + 1e-11);
  EXPECT_TRUE(s->meshValid());
  // Indices run from 0 to 3 in both directions, so 4 is just outside the net.
  EXPECT_THROW(s->setControlPointAt(4, 0, OdGePoint3d()), OdError_InvalidIndex);
  EXPECT_THROW(s->setWeight(0, 4, 2.0), OdError_InvalidIndex);
  s->setControlPointAt(1, 1, OdGePoint3d(3, 2, 4));
  EXPECT_FALSE(s->meshValid());
  OdGePoint3d p;
  s->getControlPointAt(1, 1, p);
  EXPECT_DOUBLE_EQ(p.z, 4);
}

// Net edits work on a copy: a net the surface cannot be built from is refused
// whole, and whatever is stored agrees with itself.
TEST_F(XNurbsTest, NetEditsKeepTheStoredDefinitionWhole)
{
  kvnDbXNurbsPtr s = patch();
  const Def before = def(s);
  OdGePoint3dArray column;
  column.resize(4, OdGePoint3d(1, 1, 1));
  const OdGeDoubleArray weights = ones(4);
  // The knots run from 0 to 1: 1.9 lies outside them and the 1 of the next call is their end, so
  // both insertions are refused.
  EXPECT_EQ(s->InsertControlPointsAtU(1.9, column, weights), eInvalidInput);
  EXPECT_EQ(s->InsertControlPointsAtV(1, column, weights), eInvalidInput);
  EXPECT_THROW(s->RemoveControlPointsAtU(4), OdError_InvalidIndex);
  const Def after = def(s);
  EXPECT_EQ(after.countU, before.countU);
  EXPECT_EQ(after.countV, before.countV);
  EXPECT_TRUE(after.points == before.points);
  EXPECT_TRUE(after.knotsU == before.knotsU);

  // The edits build on each other, so each one starts from the net that the previous one left.
  for (int step = 0; step < 3; ++step)
  {
    SCOPED_TRACE(step);
    if (step == 0)
      s->RemoveControlPointsAtU(1);
    else if (step == 1)
      s->RemoveControlPointsAtV(0);
    else
      s->InsertKnotAtU(0.5);
    const Def d = def(s);
    EXPECT_EQ(int(d.points.size()), d.countU * d.countV);
    EXPECT_EQ(d.weights.size(), d.points.size());
    // A clamped or unclamped B-spline needs count + degree + 1 knots. The stored degree is used
    // here instead of a fixed 3, so the check also holds if an edit changes it.
    EXPECT_EQ(d.knotsU.length(), d.countU + d.degreeU + 1);
    EXPECT_EQ(d.knotsV.length(), d.countV + d.degreeV + 1);
    int n = 0;
    ASSERT_EQ(s->getNumberOfControlPointsInU(n), eOk);
    EXPECT_EQ(n, d.countU);
  }
}

// A knot inserted refines the net: one more row, the same degrees, the same
// shape; knots outside the range change nothing.
TEST_F(XNurbsTest, AnInsertedKnotKeepsTheDegreeAndTheShape)
{
  for (bool inU : {true, false})
  {
    SCOPED_TRACE(inU ? "U" : "V");
    kvnDbXNurbsPtr s = patch();
    const Def before = def(s);
    const OdGeKnotVector& k = inU ? before.knotsU : before.knotsV;
    const double first = k[0], last = k[k.length() - 1];
    // A grid of 5 by 5 points taken before the insertion; the same parameters are evaluated again
    // afterwards and compared in the same order.
    std::vector<OdGePoint3d> shape;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j)
      {
        OdGePoint3d p;
        ASSERT_EQ(s->evaluate(first + (last - first) * i / 4, first + (last - first) * j / 4, p), eOk);
        shape.push_back(p);
      }
    const double at = first + 0.3 * (last - first);
    // Inserts two different knots, at 0.3 and 0.4 of the range, so the net grows by two in that
    // direction and not at all in the other.
    for (int step = 0; step < 2; ++step)
      ASSERT_EQ(inU ? s->InsertKnotAtU(at + 0.1 * step) : s->InsertKnotAtV(at + 0.1 * step), eOk);
    const Def after = def(s);
    EXPECT_EQ(after.degreeU, before.degreeU);
    EXPECT_EQ(after.degreeV, before.degreeV);
    EXPECT_EQ(after.countU, before.countU + (inU ? 2 : 0));
    EXPECT_EQ(after.countV, before.countV + (inU ? 0 : 2));
    size_t n = 0;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j)
      {
        OdGePoint3d p;
        ASSERT_EQ(s->evaluate(first + (last - first) * i / 4, first + (last - first) * j / 4, p), eOk);
        EXPECT_LT(p.distanceTo(shape[n++]), 1e-9);
      }
    // One knot lies beyond the end and the other before the start, so both limits are covered.
    EXPECT_EQ(inU ? s->InsertKnotAtU(last + 1) : s->InsertKnotAtV(first - 1), eInvalidInput);
    EXPECT_EQ(def(s).countU, after.countU);
    EXPECT_EQ(def(s).countV, after.countV);
  }
}

TEST_F(XNurbsTest, PointOnSurfaceWithinTwiceTheTolerance)
{
  kvnDbXNurbsPtr s = patch();
  const double tol = OdGeContext::gTol.equalPoint();
  bool on = false;
  // The surface lies at z = 2 and the limit is twice the tolerance: 1.5 times is still on it, 3
  // times is not.
  ASSERT_EQ(s->isPointOnSurface(OdGePoint3d(4, 3, 2 + 1.5 * tol), on), eOk);
  EXPECT_TRUE(on);
  ASSERT_EQ(s->isPointOnSurface(OdGePoint3d(4, 3, 2 + 3 * tol), on), eOk);
  EXPECT_FALSE(on);
  kvnDbXNurbsPtr empty = kvnDbXNurbs::createObject();
  EXPECT_EQ(empty->isPointOnSurface(OdGePoint3d(), on), eInvalidInput);
}

TEST_F(XNurbsTest, BorderSplinesSpanTheNet)
{
  OdGePoint3dArray a, b;
  for (int i = 0; i < 4; ++i)
  {
    a.push_back(OdGePoint3d(i, 0, 0));
    b.push_back(OdGePoint3d(0, i, 0));
  }
  const OdGeKnotVector k = knots({0, 0, 0, 0, 1, 1, 1, 1});
  // The first curve gives the U direction of the net and the second the V direction, so index j +
  // i * 4 belongs to point j of the first and point i of the second.
  kvnDbXNurbsPtr s = kvnDbXNurbs::fromBroderSplines(OdGeNurbCurve3d(3, k, a), OdGeNurbCurve3d(3, k, b));
  Def d = def(s);
  ASSERT_EQ(d.points.size(), 16u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_LE(d.points[unsigned(j + i * 4)].distanceTo(OdGePoint3d(1.75 * j, 1.75 * i, 0)), 1e-12);
  EXPECT_EQ(d.weights, ones(16));

  // Rational curves: the weight of net point (j, i) is the product of theirs.
  OdGeDoubleArray wa, wb;
  for (double w : {1.0, 2.0, 2.0, 1.0})
    wa.push_back(w);
  for (double w : {1.0, 3.0, 3.0, 1.0})
    wb.push_back(w);
  kvnDbXNurbsPtr r =
      kvnDbXNurbs::fromBroderSplines(OdGeNurbCurve3d(3, k, a, wa), OdGeNurbCurve3d(3, k, b, wb));
  d = def(r);
  ASSERT_EQ(d.weights.size(), 16u);
  // Point 1 of the first curve weighs 2 and point 2 of the second weighs 3, so the product is 6.
  // The next two checks are 1 * 3 and 1 * 1.
  EXPECT_DOUBLE_EQ(d.weights[1 + 2 * 4], 6.0);
  EXPECT_DOUBLE_EQ(d.weights[0 + 1 * 4], 3.0);
  EXPECT_DOUBLE_EQ(d.weights[3 + 3 * 4], 1.0);
}

TEST_F(XNurbsTest, MeshIsolinesDrawingExplodeAndTransform)
{
  kvnDbXNurbsPtr s = kvnDbXNurbs::fromRectAndSize({0, 0, 0}, {20, 10, 0}, 3, 2);
  OdRxObjectPtrArray parts;
  // No mesh has been built yet, and explode() takes its parts from the mesh, so there are none.
  s->explode(parts);
  EXPECT_TRUE(parts.isEmpty());
  s->updateModifiedEntity();
  ASSERT_TRUE(s->meshValid());
  ASSERT_FALSE(s->displayMesh().isNull());
  OdInt32 vertices = 0;
  s->displayMesh()->numOfVertices(vertices);
  EXPECT_GT(vertices, 3);
  // Knots 0, 1 in U and 0, 1, 2 in V: borders included.
  EXPECT_EQ(s->numIsolinesU(), 2);
  EXPECT_EQ(s->numIsolinesV(), 3);
  s->explode(parts);
  EXPECT_EQ(parts.size(), 1u);
  OdGiRecorder recorder;
  recorder.record(s);
  EXPECT_FALSE(recorder.recording().isEmpty());

  OdGePoint3dArray snaps;
  EXPECT_EQ(s->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d::kIdentity, snaps),
            eNotHandled);
  EXPECT_TRUE(snaps.isEmpty());

  const Def before = def(s);
  // The transform is kept beside the definition: the stored points stay at z = 0, while the grips
  // below appear at z = 7.
  s->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 7)));
  EXPECT_TRUE(def(s).points == before.points);
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 0, 0, OdGeVector3d::kZAxis, 0), eOk);
  // There is one grip for each control point.
  ASSERT_EQ(grips.size(), before.points.size());
  EXPECT_DOUBLE_EQ(grips[0]->gripPoint().z, 7);
  // Without a view the grips change nothing.
  OdDbVoidPtrArray data;
  data.push_back(grips[3]->appData());
  EXPECT_EQ(s->moveGripPointsAt(data, OdGeVector3d(1, 1, 0), 0), eOk);
  EXPECT_TRUE(def(s).points == before.points);

  // A stale mesh explodes into nothing.
  s->setControlPointAt(1, 1, OdGePoint3d(1, 1, 1));
  parts.clear();
  s->explode(parts);
  EXPECT_TRUE(parts.isEmpty());
}

TEST_F(XNurbsTest, FilingWithTheMeshBothReadersAndDamagedNets)
{
  stampDrawing();
  kvnDbXNurbsPtr s = patch();
  // A transform other than the identity shows whether it is filed apart from the points.
  s->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  s->updateModifiedEntity();
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbXNurbsPtr back = refiled<kvnDbXNurbs>(s, type);
    ASSERT_FALSE(back.isNull());
    EXPECT_TRUE(def(back).points == def(s).points);
    EXPECT_TRUE(def(back).knotsV == def(s).knotsV);
    EXPECT_TRUE(back->meshValid());
    ASSERT_FALSE(back->displayMesh().isNull());
    EXPECT_TRUE(back->transform().isEqualTo(s->transform()));
    // The surface is built on demand from what was read.
    OdGePoint3d p;
    ASSERT_EQ(back->evaluate(1, 1, p), eOk);
    // The far corner is compared without the translation (1, 2, 3), because evaluate() answers in
    // the coordinates of the definition.
    EXPECT_LE(p.distanceTo(OdGePoint3d(9, 6, 2)), 1e-9);
  }

  // A drawing without the format stamp: the version word before the base fields.
  OdDbDatabasePtr old = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdSmartPtr<OdDbTaggedFiler> frozen = OdDbTaggedFiler::create(OdDb::kFileFiler, old);
  const Def d = def(s);
  frozen->wrInt32(0);
  // The qualified call writes the fields of the base class alone; a plain call would run the
  // override and add the surface's own fields.
  s->OdDbNurbSurface::dwgOutFields(frozen);
  // The origin and the three axes form the transform; the height 5 is looked for after reading.
  frozen->wrPoint3d(OdGePoint3d(0, 0, 5));
  frozen->wrVector3d(OdGeVector3d::kXAxis);
  frozen->wrVector3d(OdGeVector3d::kYAxis);
  frozen->wrVector3d(OdGeVector3d::kZAxis);
  frozen->wrInt32(d.degreeU);
  frozen->wrInt32(d.degreeV);
  frozen->wrBool(d.rationalU);
  frozen->wrBool(d.rationalV);
  frozen->wrInt32(d.countU);
  frozen->wrInt32(d.countV);
  frozen->wrInt32(OdInt32(d.points.size()));
  for (const OdGePoint3d& p : d.points)
    frozen->wrPoint3d(p);
  frozen->wrInt32(OdInt32(d.weights.size()));
  for (double w : d.weights)
    frozen->wrDouble(w);
  for (const OdGeKnotVector* k : {&d.knotsU, &d.knotsV})
  {
    frozen->wrInt32(k->length());
    for (int i = 0; i < k->length(); ++i)
      frozen->wrDouble((*k)[i]);
  }
  // No mesh follows, so the surface reads with its mesh marked as not valid.
  frozen->wrBool(false);
  frozen->rewind();
  kvnDbXNurbsPtr older = kvnDbXNurbs::createObject();
  ASSERT_EQ(older->dwgInFields(frozen), eOk);
  EXPECT_TRUE(def(older).points == d.points);
  EXPECT_DOUBLE_EQ(older->transform().getCsOrigin().z, 5);
  EXPECT_FALSE(older->meshValid());

  // Read into a surface already built: the queries answer what was read.
  {
    kvnDbXNurbsPtr larger = kvnDbXNurbs::fromRectAndSize({0, 0, 2}, {18, 12, 5}, 2, 2);
    OdGePoint3d expected, p;
    ASSERT_EQ(larger->evaluate(1, 1, expected), eOk);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    larger->dwgOutFields(f);
    f->rewind();
    kvnDbXNurbsPtr built = patch();
    // This evaluation builds the inner surface from the small patch. If reading did not discard
    // it, the query below would still answer (9, 6, 2) instead of the corner of the larger one,
    // (18, 12, 2).
    ASSERT_EQ(built->evaluate(1, 1, p), eOk);
    ASSERT_EQ(built->dwgInFields(f), eOk);
    ASSERT_EQ(built->evaluate(1, 1, p), eOk);
    EXPECT_LE(p.distanceTo(expected), 1e-9);
  }

  kvnDbXNurbsPtr none = kvnDbXNurbs::createObject();
  OdGePoint3d nowhere;
  EXPECT_EQ(none->evaluate(0, 0, nowhere), eNotInitializedYet);

  struct Bad
  {
    const char* name;
    OdInt32 version, countU, points, weights, knotsU;
  };
  // Sound values would be 0, 4, 16, 16, 8. The last row lowers the knots together with the count,
  // 3 + 3 + 1 = 7, so the knots fit and only the number of points, 16 instead of 3 * 4 = 12, gives
  // the damage away.
  const Bad bads[] = {
      {"newer version", 1, 4, 16, 16, 8},        {"points do not fill the net", 0, 3, 16, 16, 8},
      {"weights of another count", 0, 4, 16, 15, 8}, {"knots that do not fit", 0, 4, 16, 16, 7},
      {"a negative count", 0, 4, -1, 16, 8},      {"more points than the filer holds", 0, 4, 1 << 28, 16, 8},
      {"points do not fill a net whose knots fit", 0, 3, 16, 16, 7},
  };
  for (const Bad& b : bads)
  {
    SCOPED_TRACE(b.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    // In this layout the base fields come first and the version word after them, the reverse of
    // the older one written above.
    s->OdDbNurbSurface::dwgOutFields(f);
    f->wrInt32(b.version);
    f->wrPoint3d(OdGePoint3d::kOrigin);
    f->wrVector3d(OdGeVector3d::kXAxis);
    f->wrVector3d(OdGeVector3d::kYAxis);
    f->wrVector3d(OdGeVector3d::kZAxis);
    f->wrInt32(3);
    f->wrInt32(3);
    f->wrBool(false);
    f->wrBool(false);
    f->wrInt32(b.countU);
    f->wrInt32(4);
    f->wrInt32(b.points);
    // At most 16 points are really written, so the huge count promises far more than the filer
    // holds, and the negative count writes none.
    for (OdInt32 i = 0; i < std::min<OdInt32>(b.points, 16); ++i)
      f->wrPoint3d(OdGePoint3d(i, 0, 0));
    f->wrInt32(b.weights);
    for (OdInt32 i = 0; i < b.weights; ++i)
      f->wrDouble(1.0);
    for (OdInt32 k : {b.knotsU, OdInt32(8)})
    {
      f->wrInt32(k);
      // Half zeros and half ones give clamped knots; with 7 of them it is three zeros and four
      // ones.
      for (OdInt32 i = 0; i < k; ++i)
        f->wrDouble(i < k / 2 ? 0.0 : 1.0);
    }
    f->wrBool(false);
    f->rewind();
    // The target already holds a good net, which a failed read must leave untouched.
    kvnDbXNurbsPtr target = patch();
    EXPECT_EQ(target->dwgInFields(f), eInvalidInput);
    EXPECT_TRUE(def(target).points == def(s).points);
  }
}

TEST_F(XNurbsTest, CommandAddsTheSurfaceAtTheConsole)
{
  // The answers are the two corners, then 2 for the V side and 3 for the U side, which gives 4 and
  // 7 control points.
  _xnurbs_func(context({OD_T("0,0,1"), OD_T("9,6,0"), OD_T("2"), OD_T("3")}));
  OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
  kvnDbXNurbsPtr found;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    found = kvnDbXNurbs::cast(it->objectId().openObject());
  ASSERT_FALSE(found.isNull());
  EXPECT_EQ(def(found).countU, 7);
  EXPECT_EQ(def(found).countV, 4);
  // The height comes from the first corner; the 0 of the second is not used.
  EXPECT_DOUBLE_EQ(def(found).points.last().z, 1);
  // Closed after the append: the mesh is built.
  EXPECT_TRUE(found->meshValid());

  const int before = entitiesInModelSpace();
  // Corners without a z are accepted, and a count of 1 still adds one entity.
  _xnurbs_func(context({OD_T("0,0"), OD_T("5,5"), OD_T("1"), OD_T("4")}));
  EXPECT_EQ(entitiesInModelSpace(), before + 1);
  try
  {
    // The script ends after the first corner. The command may leave by either of the two
    // exceptions below or return normally, but it must not add anything.
    _xnurbs_func(context({OD_T("0,0")}));
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdEmptyInput&)
  {
  }
  EXPECT_EQ(entitiesInModelSpace(), before + 1);
}

TEST_F(XNurbsTest, EnterAtTheCountsGivesEightRowsAndColumnsAndEscEndsQuietly)
{
  _xnurbs_func(context({OD_T("0,0"), OD_T("7,7"), OD_T(""), OD_T("")}));
  OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
  kvnDbXNurbsPtr found;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    found = kvnDbXNurbs::cast(it->objectId().openObject());
  ASSERT_FALSE(found.isNull());
  // Eight rows and columns give 3 * 8 - 2 = 22 control points on each side.
  EXPECT_EQ(def(found).countU, 3 * 8 - 2);
  EXPECT_EQ(def(found).countV, 3 * 8 - 2);
  EXPECT_TRUE(found->meshValid());

  const int before = entitiesInModelSpace();
  // With a single corner given, no exception may leave the command, which is stricter than the try
  // block in the test above.
  EXPECT_NO_THROW(_xnurbs_func(context({OD_T("0,0")})));
  EXPECT_EQ(entitiesInModelSpace(), before);
}

TEST_F(XNurbsTest, SavedAndOpenedDrawingKeepsTheSurfaceWithItsMesh)
{
  stampDrawing();
  kvnDbXNurbsPtr s = kvnDbXNurbs::fromRectAndSize({0, 0, 0}, {9, 6, 0}, 2, 3);
  s->setDatabaseDefaults(m_pDb);
  addToModelSpace(s);
  s->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 4)));
  // Taken before the pointer is released, as the entity cannot be reached through it afterwards.
  const Def d = def(s);
  // Lets go of the entity before the drawing is written, so that it is closed by then.
  s.release();
  OdDbDatabasePtr back = savedAndReread();
  ASSERT_FALSE(back.isNull());
  OdDbBlockTableRecordPtr ms = back->getModelSpaceId().safeOpenObject();
  int surfaces = 0;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    if (kvnDbXNurbsPtr r = kvnDbXNurbs::cast(it->objectId().openObject()))
    {
      ++surfaces;
      EXPECT_TRUE(def(r).points == d.points);
      EXPECT_TRUE(def(r).knotsU == d.knotsU);
      EXPECT_TRUE(r->meshValid());
      EXPECT_FALSE(r->displayMesh().isNull());
      // The translation made after the append was filed as a transform; the points compared above
      // do not contain it.
      EXPECT_DOUBLE_EQ(r->transform().getCsOrigin().z, 4);
    }
  EXPECT_EQ(surfaces, 1);
}

namespace {
// A top view of 4 pixels per drawing unit.
class FourPixelsPerUnit : public OdGiViewport
{
public:
  // The density is the same wherever it is asked, so the expected grip radius does not depend on
  // the position.
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& density, bool) const override
  {
    density.set(4.0, 4.0);
  }
};
} // namespace

TEST_F(XNurbsTest, GripsDrawAFilledOctagonOfTheGripSizeColouredByState)
{
  kvnDbXNurbsPtr s = patch();
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(s->getGripPoints(grips, 0, 0, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_FALSE(grips.isEmpty());
  OdDbGripData* grip = grips[2].get();
  ASSERT_NE(grip->viewportDraw(), nullptr);
  OdStaticRxObject<FourPixelsPerUnit> viewport;
  struct Case
  {
    OdDbGripOperations::DrawType type;
    OdUInt16 color;
    bool image;
  };
  const Case cases[] = {
    {OdDbGripOperations::kWarmGrip, 5, false},
    {OdDbGripOperations::kHoverGrip, 1, false},
    {OdDbGripOperations::kHotGrip, 6, false},
    {OdDbGripOperations::kDragImageGrip, 5, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.type));
    // A new recorder for each case, so the count of one record below stands for a single draw
    // call.
    OdGiRecorder recorder;
    recorder.setViewport(&viewport);
    OdGePoint3d image(20, 30, 2);
    const OdGePoint3d center = c.image ? image : grip->gripPoint();
    // The last argument is the grip size in pixels. The image point is passed for the dragged
    // image alone, where the octagon is drawn around it instead of around the grip.
    grip->viewportDraw()(grip, &recorder.viewportDraw(), nullptr, c.type, c.image ? &image : nullptr, 8);
    const OdGiRecordedGeometry drawn = recorder.recording();
    ASSERT_EQ(drawn.records().size(), 1u);
    const OdGiRecord polygon = drawn.records()[0];
    EXPECT_EQ(polygon.kind, OdGiRecord::kPolygon);
    EXPECT_TRUE(polygon.filled);
    EXPECT_EQ(drawn.traitsOf(polygon).trueColor.colorIndex(), c.color);
    ASSERT_EQ(polygon.points.size(), 8u);
    // 8 pixels at 4 pixels per unit: a radius of 2 around the grip (the top view's eye is the world).
    for (const OdGePoint3d& p : polygon.points)
      EXPECT_NEAR(p.distanceTo(center), 2.0, 1e-9);
  }
}
