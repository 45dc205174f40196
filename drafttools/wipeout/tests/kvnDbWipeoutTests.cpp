// The wipeout entity through its operations and filers: inputs of each kind,
// closes, moves and clones, and records of other versions or damaged.
#include "kvnWipeoutTestFixture.h"

#include "OdDb3dPolyline.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include "kvnTestSupport.h"

#include <QDir>

#include <functional>


TEST_F(WipeoutTest, InputsOfEachKindGiveTheirBoundary)
{
  // One row per kind of input. The curve comes from a function, so it is made inside the loop,
  // under the trace that names the row.
  struct Case
  {
    const char* name;
    std::function<OdDbCurvePtr()> make;
    // Whether a platform wipeout is expected. The rows with false still expect setInputShape to
    // succeed, and their points and ring are not compared.
    bool wipeout;
    OdUInt32 points;   // boundary points when made
    // Whether the last point repeats the first. The closed square has 4 corners and so 5 points;
    // the open polyline keeps its 3.
    bool ring;
  };
  const Case cases[] = {
    {"closed polyline", [&]() -> OdDbCurvePtr { return square(); }, true, 5, true},
    {"open polyline", [&]() -> OdDbCurvePtr { return polyline({{0, 0}, {4, 0}, {4, 3}}, false); }, true, 3, false},
    {"samples within the tolerance",
     [&]() -> OdDbCurvePtr { return polyline({{0, 0}, {1e-12, 0}}, false); }, false, 0, false},
    {"non-planar curve",
     [&]() -> OdDbCurvePtr {
       // The last corner is lifted to z 5. For these four points the summed normal is (15, -20,
       // 24), of length about 34.66, which puts (4, 0, 0) about 60 / 34.66 = 1.73 off the plane
       // through the first point, far beyond the tolerance.
       OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
       p->setDatabaseDefaults(db());
       for (const OdGePoint3d& pt : {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0), OdGePoint3d(0, 3, 5)})
       {
         OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
         v->setPosition(pt);
         p->appendVertex(v);
       }
       return p;
     },
     false, 0, false},
    {"area shape",
     [&]() -> OdDbCurvePtr {
       kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
       shape->setDatabaseDefaults(db());
       // With kSourceACopy the contour is the first square alone, which is why this row expects
       // the same 5 points as the plain closed polyline.
       shape->setArguments(square(), square(10), kvnDbPolyShape::kSourceACopy);
       const OdDbObjectId id = append(shape);
       shape.release();
       // Appended, released and opened again for write, because setInputShape refuses an area
       // shape that is not open for write.
       return OdDbCurve::cast(id.safeOpenObject(OdDb::kForWrite));
     },
     true, 5, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbCurvePtr curve = c.make();
    kvnDbWipeoutPtr w = newWipeout();
    EXPECT_TRUE(w->setInputShape(curve, 5.0 * 3.14159265358979 / 180.0));
    EXPECT_EQ(w->hasInputShape(), c.wipeout);
    // Holds for the rows without a wipeout too, since the curve is copied into the results whether
    // or not a polygon came out.
    EXPECT_FALSE(w->resultCurves().isEmpty());
    if (!c.wipeout)
      continue;
    const OdGePoint3dArray pts = platformBoundary(w);
    ASSERT_EQ(pts.size(), c.points);
    EXPECT_EQ(pts.first().isEqualTo(pts.last()), c.ring);
    EXPECT_EQ(w->boundary().size(), c.points);
    // The cast is null for plain curves. Those have no operation to hand over, so the entity sets
    // kSourceACopy itself.
    if (kvnDbPolyShapePtr shape = kvnDbPolyShape::cast(curve))
    {
      EXPECT_EQ(w->operation(), shape->operation());
      EXPECT_EQ(w->resultCurves().size(), shape->resultCurves().size());
    }
    else
      EXPECT_EQ(w->operation(), kvnDbPolyShape::kSourceACopy);
  }
}

TEST_F(WipeoutTest, AnAreaShapeOpenForReadIsRefusedAndNothingChanges)
{
  kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
  shape->setDatabaseDefaults(db());
  shape->setArguments(square(), square(10), kvnDbPolyShape::kSourceACopy);
  const OdDbObjectId shapeId = append(shape);
  // Closes the shape, so that the open below really is for read and not a second hold on a
  // writable object.
  shape.release();
  kvnDbWipeoutPtr w = newWipeout();
  // A triangle with deflection 0.1 comes first, so that the refusal has something to spoil: the
  // refused call passes 0.5 and a different contour.
  ASSERT_TRUE(w->setInputShape(polyline({{0, 0}, {2, 0}, {2, 2}}, true), 0.1));
  const OdGePoint3dArray before = w->boundary();
  const OdUInt32 results = w->resultCurves().size();
  kvnDbPolyShapePtr readOnly = shapeId.safeOpenObject(OdDb::kForRead);
  EXPECT_FALSE(w->setInputShape(readOnly, 0.5));
  EXPECT_EQ(w->boundary().size(), before.size());
  // Still 0.1 and not 0.5: the refusal comes before any member is written.
  EXPECT_EQ(w->deflection(), 0.1);
  EXPECT_EQ(w->resultCurves().size(), results);
  EXPECT_TRUE(w->hasInputShape());
}

TEST_F(WipeoutTest, ClosesMovesAndClones)
{
  kvnDbWipeoutPtr w = newWipeout();
  ASSERT_TRUE(w->setInputShape(square(), 0.1));
  const OdDbObjectId id = append(w);
  // Closes the entity, so the steps below work on one that is in the drawing and go through
  // subClose each time they let go of it.
  w.release();
  OdGePoint3dArray stored;
  {
    kvnDbWipeoutPtr open = id.safeOpenObject(OdDb::kForWrite);
    stored = open->boundary();
  }
  {
    // A close without change keeps the boundary.
    kvnDbWipeoutPtr open = id.safeOpenObject(OdDb::kForWrite);
    // Calls a setter without altering the contour, so a rebuild at the close has to find the
    // polygon it already holds.
    open->setColorIndex(open->colorIndex());
  }
  {
    kvnDbWipeoutPtr open = id.safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(open->boundary().size(), stored.size());
    for (OdUInt32 i = 0; i < stored.size(); ++i)
      EXPECT_TRUE(open->boundary()[i].isEqualTo(stored[i]));
    // A move moves the platform wipeout at once; the stored boundary follows at the close.
    ASSERT_EQ(open->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0))), eOk);
    EXPECT_TRUE(platformBoundary(open)[0].isEqualTo(stored[0] + OdGeVector3d(10, 0, 0)));
    EXPECT_TRUE(open->boundary()[0].isEqualTo(stored[0]));
  }
  kvnDbWipeoutPtr moved = id.safeOpenObject();
  // At the close the rebuilt polygon differs from the stored one by 10 in x, so the comparison
  // fails and both the platform wipeout and m_boundary take the new points.
  EXPECT_TRUE(moved->boundary()[0].isEqualTo(stored[0] + OdGeVector3d(10, 0, 0)));
  OdDbWipeoutPtr copy = moved->getClonedDbWipeout();
  ASSERT_FALSE(copy.isNull());
  // The clone was not appended to a drawing, so it has no id.
  EXPECT_TRUE(copy->objectId().isNull());
  ASSERT_EQ(copy->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 50, 0))), eOk);
  // The copy went 50 up in y. The entity's own wipeout keeps just its earlier move of 10 in x,
  // which shows that the two share no geometry.
  EXPECT_TRUE(platformBoundary(moved)[0].isEqualTo(stored[0] + OdGeVector3d(10, 0, 0)));
}

TEST_F(WipeoutTest, FilingThroughTheFileAndUndo)
{
  kvnDbWipeoutPtr with = newWipeout();
  ASSERT_TRUE(with->setInputShape(square(), 0.1));
  const OdDbObjectId withId = append(with);
  with.release();
  kvnDbWipeoutPtr without = newWipeout();
  // A segment of 1e-12 is shorter than the default tolerance of 1e-10, so it gives no boundary.
  // This entity files the false flag and lets the test cover records without a nested wipeout.
  ASSERT_TRUE(without->setInputShape(polyline({{0, 0}, {1e-12, 0}}, false), 0.1));
  ASSERT_FALSE(without->hasInputShape());
  const OdDbObjectId withoutId = append(without);
  without.release();

  const OdString path = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath("wipeouts.dwg"));
  db()->writeFile(path);
  {
    OdDbDatabasePtr read = odDbReadDrawing(path, db()->appServices());
    // An object id belongs to one open drawing, while the handle is kept in the file; the entities
    // are therefore looked up by handle in the drawing read back.
    kvnDbWipeoutPtr a = read->getOdDbObjectId(withId.getHandle()).safeOpenObject();
    kvnDbWipeoutPtr b = read->getOdDbObjectId(withoutId.getHandle()).safeOpenObject();
    EXPECT_TRUE(a->hasInputShape());
    EXPECT_EQ(platformBoundary(a).size(), 5u);
    EXPECT_EQ(a->boundary().size(), 5u);
    EXPECT_DOUBLE_EQ(a->deflection(), 0.1);
    EXPECT_FALSE(b->hasInputShape());
  }

  // Undo of the first boundary drops the platform wipeout again.
  kvnDbWipeoutPtr fresh = newWipeout();
  const OdDbObjectId freshId = append(fresh);
  fresh.release();
  // Started after the entity was appended, so the undo takes back the boundary and not the entity
  // itself.
  db()->startUndoRecord();
  {
    kvnDbWipeoutPtr open = freshId.safeOpenObject(OdDb::kForWrite);
    ASSERT_TRUE(open->setInputShape(square(), 0.1));
    ASSERT_TRUE(open->hasInputShape());
  }
  db()->undo();
  kvnDbWipeoutPtr undone = freshId.safeOpenObject();
  // Undo reads back the state from before the input, whose flag is false, and dwgInFields then
  // replaces the held wipeout with null.
  EXPECT_FALSE(undone->hasInputShape());
  EXPECT_TRUE(undone->boundary().isEmpty());
}

namespace {
// A record of the shape part followed by the given own fields.
OdSmartPtr<OdDbTaggedFiler> record(const kvnDbWipeout* w, OdDbDatabase* pDb, OdInt64 version,
                                   std::function<void(OdDbDwgFiler*)> own)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  // The qualified call bypasses the override and writes the base part alone, so the test can
  // choose the version word and the fields after it.
  w->kvnDbPolyShape::dwgOutFields(filer);
  filer->wrInt64(version);
  own(filer);
  // The same filer is read next, so it has to stand at its start again.
  filer->rewind();
  return filer;
}
} // namespace

TEST_F(WipeoutTest, RecordsOfOtherVersionsAndDamagedCounts)
{
  kvnDbWipeoutPtr source = newWipeout();
  ASSERT_TRUE(source->setInputShape(square(), 0.1));
  // Builds the own fields with a count that need not match what follows: at most two points are
  // written, and none for a negative count.
  const auto plainTail = [](OdInt64 count) {
    return [count](OdDbDwgFiler* f) {
      f->wrBool(false);
      f->wrInt64(count);
      for (OdInt64 i = 0; i < std::min<OdInt64>(count, 2); ++i)
        f->wrPoint3d(OdGePoint3d(double(i), 0, 0));
      // Differs from the 0.1 and 0.3 the targets start with, so a deflection taken from the record
      // can be told from one left in place.
      f->wrDouble(0.2);
      f->wrDouble(1e-8);
      f->wrDouble(1e-8);
    };
  };
  {
    SCOPED_TRACE("current version without platform wipeout, read into one that has one");
    kvnDbWipeoutPtr target = newWipeout();
    ASSERT_TRUE(target->setInputShape(square(), 0.1));
    // Here the count of 2 matches the points written, so the record is sound and its missing
    // wipeout has to replace the one the target holds.
    EXPECT_EQ(target->dwgInFields(record(source, db(), OdInt64(kvnDbWipeout::getVersion()), plainTail(2))), eOk);
    EXPECT_FALSE(target->hasInputShape());
    EXPECT_EQ(target->boundary().size(), 2u);
    EXPECT_DOUBLE_EQ(target->deflection(), 0.2);
  }
  // Any other version word, older or newer, reads as a shape without
  // platform wipeout, whatever follows it.
  for (OdInt64 version : {OdInt64(202101010000), OdInt64(kvnDbWipeout::getVersion()) + 1, OdInt64(-1)})
  {
    SCOPED_TRACE(version);
    kvnDbWipeoutPtr target = newWipeout();
    ASSERT_TRUE(target->setInputShape(square(), 0.3));
    // The fields after the version word stay unread, and the result is still eOk with everything
    // reset.
    EXPECT_EQ(target->dwgInFields(record(source, db(), version, plainTail(2))), eOk);
    EXPECT_FALSE(target->hasInputShape());
    EXPECT_TRUE(target->boundary().isEmpty());
    EXPECT_DOUBLE_EQ(target->deflection(), 0.0);
  }
  // A count the record cannot hold is refused as such, before any point is
  // read (its points would take the fields after them).
  for (OdInt64 count : {OdInt64(-1), OdInt64(100), OdInt64(1) << 40})
  {
    // -1 fails on its sign. For 100 the record goes on with two points and three doubles, 9
    // doubles where 300 would be needed, and 1 << 40 asks for far more still.
    SCOPED_TRACE(count);
    kvnDbWipeoutPtr target = newWipeout();
    ASSERT_TRUE(target->setInputShape(square(), 0.3));
    OdSmartPtr<OdDbTaggedFiler> damaged = record(source, db(), OdInt64(kvnDbWipeout::getVersion()), plainTail(count));
    OdResult res = eOk;
    try
    {
      // The refusal may arrive as a returned code or as a thrown OdError; both end up in res, so
      // the test accepts either way.
      res = target->dwgInFields(damaged);
    }
    catch (const OdError& e)
    {
      res = e.code();
    }
    EXPECT_EQ(res, eInvalidDrawing);
    EXPECT_TRUE(damaged->errorText().toQString().contains(QStringLiteral("boundary length")))
      << damaged->errorText().toQString().toStdString();
    // The target keeps its wipeout and the 5 points of its square, because dwgInFields returns
    // before it assigns its own members.
    EXPECT_TRUE(target->hasInputShape());
    EXPECT_EQ(target->boundary().size(), 5u);
  }
}
