/*
 * Checks the composite curve entity on one chain, a line and a half circle with a total length of
 * 10 + 5 pi. The queries are compared with values worked out from that chain, and the same length
 * serves again to show that filing lost nothing. The filing tests cover both layouts: the current
 * one in stamped drawings, and the older one, which starts with a zero word and has no entity
 * fields. The last test saves a whole drawing to show that the place of the stamp in the file does
 * not matter.
 */
#include "kvnCurvesTestFixture.h"

#include "OdError.h"
#include "OdGeCircArc3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"

#include <cmath>

#include "kvnDbVersion.h"

namespace {

// A line of length 10 followed by a half circle of radius 5.
OdGeCompositeCurve3d lineAndArc()
{
  OdGeCurve3dPtrArray pieces;
  pieces.append(OdSharedPtr<OdGeCurve3d>(new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0))));
  // Starts at (10, 0, 0), the end of the line, because angle 0 lies along -Y from the centre, and
  // ends at (10, 10, 0).
  pieces.append(OdSharedPtr<OdGeCurve3d>(
    new OdGeCircArc3d(OdGePoint3d(10, 5, 0), OdGeVector3d::kZAxis, -OdGeVector3d::kYAxis, 5, 0, M_PI)));
  return OdGeCompositeCurve3d(pieces);
}

} // namespace

TEST_F(CurvesTest, CompositeAnswersFromItsChain)
{
  const OdGeCompositeCurve3d chain = lineAndArc();
  kvnDbCompositeCurvePtr c = kvnDbCompositeCurve::createObject();
  c->setGeCurve(&chain, nullptr);
  EXPECT_EQ(c->numCurves(), 2);
  // Pieces count from 0 here, so 2 is the first index past the end; both bad indices throw instead
  // of being clamped.
  EXPECT_THROW(c->Curve(2), OdError);
  EXPECT_THROW(c->Curve(-1), OdError);

  double t0 = 0, t1 = 0, d = 0;
  ASSERT_EQ(c->getStartParam(t0), eOk);
  ASSERT_EQ(c->getEndParam(t1), eOk);
  EXPECT_EQ(c->getDistAtParam(t0, d), eOk);
  EXPECT_NEAR(d, 0.0, 1e-9);
  EXPECT_EQ(c->getDistAtParam(t1, d), eOk);
  EXPECT_NEAR(d, 10 + 5 * M_PI, 1e-6);
  OdGePoint3d p;
  ASSERT_EQ(c->getEndPoint(p), eOk);
  EXPECT_TRUE(p.isEqualTo(OdGePoint3d(10, 10, 0), OdGeTol(1e-9)));
  OdGePoint3d near;
  // The point is 3 above the line and more than 6 away from the arc, so the nearest point lies on
  // the line, straight below at (4, 0, 0).
  ASSERT_EQ(c->getClosestPointTo(OdGePoint3d(4, 3, 0), near), eOk);
  EXPECT_TRUE(near.isEqualTo(OdGePoint3d(4, 0, 0), OdGeTol(1e-6)));
  OdGeVector3d first;
  ASSERT_EQ(c->getFirstDeriv(t0, first), eOk);
  EXPECT_TRUE(first.isCodirectionalTo(OdGeVector3d::kXAxis));

  OdGeCurve3d* copy = nullptr;
  ASSERT_EQ(c->getOdGeCurve(copy), eOk);
  // The caller owns the curve that getOdGeCurve() returns, so it is deleted here.
  std::unique_ptr<OdGeCurve3d> owned(copy);
  EXPECT_EQ(copy->type(), OdGe::kCompositeCrv3d);
}

TEST_F(CurvesTest, CompositeWithoutChainAnswersAnError)
{
  kvnDbCompositeCurvePtr c = kvnDbCompositeCurve::createObject();
  double t = 0;
  OdGePoint3d p;
  // Without a chain the parameter and point queries return an error code, while numCurves() simply
  // answers 0.
  EXPECT_NE(c->getStartParam(t), eOk);
  EXPECT_NE(c->getStartPoint(p), eOk);
  EXPECT_EQ(c->numCurves(), 0);
}

TEST_F(CurvesTest, CompositeFilingCurrentAndFrozen)
{
  const OdGeCompositeCurve3d chain = lineAndArc();
  kvnDbCompositeCurvePtr c = kvnDbCompositeCurve::createObject();
  c->setGeCurve(&chain, nullptr);

  // In memory and in stamped drawings the current reader runs.
  stampDrawing();
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbCompositeCurvePtr back = refiled<kvnDbCompositeCurve>(c, type);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->numCurves(), 2);
    double d = 0, t1 = 0;
    back->getEndParam(t1);
    back->getDistAtParam(t1, d);
    EXPECT_NEAR(d, 10 + 5 * M_PI, 1e-6);
  }
}

TEST_F(CurvesTest, CompositeFromAnUnstampedFileReadsNoEntityFields)
{
  const OdGeCompositeCurve3d chain = lineAndArc();
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  // The older layout, written by hand: a zero word, then the curve straight away, with no entity
  // fields between them. The drawing is not stamped in this test, so the file filer leads to the
  // older reader.
  f->wrInt32(0);
  kvnOCTools::serializeGeCurve(&chain, f);
  f->rewind();
  kvnDbCompositeCurvePtr back = kvnDbCompositeCurve::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->numCurves(), 2);

  // A record without a curve reads as an entity without geometry.
  OdSmartPtr<OdDbTaggedFiler> empty = filer(OdDb::kFileFiler);
  empty->wrInt32(0);
  kvnOCTools::serializeGeCurve(nullptr, empty);
  empty->rewind();
  kvnDbCompositeCurvePtr none = kvnDbCompositeCurve::createObject();
  // A missing curve is not a read error: the read succeeds, and the queries fail afterwards.
  ASSERT_EQ(none->dwgInFields(empty), eOk);
  double t = 0;
  EXPECT_NE(none->getStartParam(t), eOk);
}

TEST_F(CurvesTest, CompositeTransformsItsPiecesToo)
{
  const OdGeCompositeCurve3d chain = lineAndArc();
  kvnDbCompositeCurvePtr c = kvnDbCompositeCurve::createObject();
  c->setGeCurve(&chain, nullptr);
  c->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 7)));
  OdGePoint3d p;
  c->getStartPoint(p);
  EXPECT_NEAR(p.z, 7.0, 1e-9);
  OdGePoint3d q;
  // The pieces are entities of their own, so they have to move along with the chain.
  c->Curve(0)->getStartPoint(q);
  EXPECT_NEAR(q.z, 7.0, 1e-9);
}

TEST_F(CurvesTest, AStampAddedAfterTheEntitiesIsSeenWhenTheyAreRead)
{
  // The entity gets its handle first; the stamp is added later (as when an
  // older drawing is opened), and the file lists it after the entity.
  const OdGeCompositeCurve3d chain = lineAndArc();
  kvnDbCompositeCurvePtr c = kvnDbCompositeCurve::createObject();
  c->setGeCurve(&chain, nullptr);
  // The colour is one of the entity fields, so it shows after reading whether these were read or
  // skipped.
  c->setColorIndex(3);
  addToModelSpace(c);
  // The entity is closed before the drawing is stamped and written.
  c.release();
  stampDrawing();
  OdDbDatabasePtr back = savedAndReread();
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(databaseHasKvnDbVersion(back));
  OdDbBlockTableRecordPtr ms = back->getModelSpaceId().safeOpenObject();
  int found = 0;
  for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    if (kvnDbCompositeCurvePtr read = kvnDbCompositeCurve::cast(it->objectId().openObject()))
    {
      ++found;
      EXPECT_EQ(read->numCurves(), 2);
      EXPECT_EQ(read->colorIndex(), 3) << "the entity fields were read with the current reader";
    }
  EXPECT_EQ(found, 1);
}
