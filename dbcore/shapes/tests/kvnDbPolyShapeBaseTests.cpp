/*
 * Drives the poly shape base class through a minimal derived class whose sources and results are
 * filled in by hand, so no real shape computation is involved. A shape copies the entities given
 * to setSources, its result curves and faces are appended directly, and setResultsValid marks them
 * as usable. The tests then take such shapes through curve queries, filing, cloning, transforms,
 * undo and joining an owner, and check that sources and results come along. Several tests write
 * records by hand, relying on the current order of curve fields, version stamp, source count and
 * then, for a source, a presence flag, a class name and its data.
 */
#include "kvnShapesTestFixture.h"

#include "kvnDbPolyShapeBase.h"

#include "OdDbIdMapping.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdGeCompositeCurve3d.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

// The shape as a derived class sees it: sources and results set directly.
class TestShape : public kvnDbPolyShapeBase
{
public:
  ODDB_DECLARE_MEMBERS(TestShape);
  using kvnDbPolyShapeBase::setResultsValid;
  using kvnDbPolyShapeBase::resultHatches;
  using kvnDbPolyShapeBase::setSources;
};
// The constructor argument is what lets createObject, cloning and the filing code make a TestShape
// from its class description alone.
ODRX_DEFINE_MEMBERS_EX(TestShape, kvnDbPolyShapeBase, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("TestShape"),
                       OD_T("TestShape"))
typedef OdSmartPtr<TestShape> TestShapePtr;

OdDbLinePtr line(const OdGePoint3d& a, const OdGePoint3d& b)
{
  OdDbLinePtr l = OdDbLine::createObject();
  l->setStartPoint(a);
  l->setEndPoint(b);
  return l;
}

OdDbPolylinePtr square(double x, double y, double size) { return ShapesTest::square(x, y, size); }

class PolyShapeTest : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    // The parent class is registered before the class derived from it, and TearDown removes them
    // in the opposite order, because a class description refers to its parent.
    kvnDbPolyShapeBase::rxInit();
    TestShape::rxInit();
    stampDrawing();
  }
  void TearDown() override
  {
    TestShape::rxUninit();
    kvnDbPolyShapeBase::rxUninit();
    CurvesTest::TearDown();
  }

  // A shape in model space with two sources and a square result with one face.
  TestShapePtr shapeInDrawing()
  {
    TestShapePtr shape = TestShape::createObject();
    addToModelSpace(shape);
    OdArray<OdSmartPtr<OdDbEntity>> sources;
    sources.append(square(0, 0, 10));
    sources.append(line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0)));
    shape->setSources(sources);
    // The result square is a new polyline, separate from the source square, so a test that changes
    // one does not disturb the other by accident. The face covers the same 10 x 10 area, which
    // lets curves and faces be compared after a transform.
    shape->resultCurves().append(OdDbCurvePtr(square(0, 0, 10).get()));
    shape->resultFaces().push_back(kvnOCTools::ocMakeFace(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), false));
    // Comes after both curves and faces are in place. The tests that skip this call expect
    // hasResult to be false.
    shape->setResultsValid();
    return shape;
  }
};

} // namespace

TEST_F(PolyShapeTest, SourcesAreBlueCopiesOwnedByTheShape)
{
  OdDbLinePtr original = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  original->setColorIndex(1);
  addToModelSpace(original);
  TestShapePtr shape = TestShape::createObject();
  OdArray<OdSmartPtr<OdDbEntity>> sources;
  sources.append(original);
  shape->setSources(sources);
  ASSERT_EQ(shape->sourceEntitySize(), 1u);
  // The shape holds its own copy, so the recolouring to 5 must not reach the original, which keeps
  // colour 1.
  EXPECT_NE(shape->sourceEntityAt(0).get(), original.get());
  EXPECT_EQ(shape->sourceEntityAt(0)->colorIndex(), 5);
  EXPECT_EQ(original->colorIndex(), 1);
  EXPECT_FALSE(shape->hasResult());
  // One source means index 0 is the last valid one; the next index throws instead of returning
  // null.
  EXPECT_THROW(shape->sourceEntityAt(1), OdError);

  const OdDbObjectId shapeId = addToModelSpace(shape);
  // The shape is released and reopened so that the check sees its state in the drawing. By then
  // the sources have ids of their own and name the shape as owner, though they were given to it
  // before it joined.
  shape.release();
  shape = shapeId.safeOpenObject();
  OdSmartPtr<OdDbEntity> source = shape->sourceEntityAt(0);
  EXPECT_EQ(source->colorIndex(), 5);
  EXPECT_TRUE(source->objectId().isValid());
  EXPECT_EQ(source->ownerId(), shapeId);
}

TEST_F(PolyShapeTest, CurveQueriesForwardToTheFirstResult)
{
  TestShapePtr empty = TestShape::createObject();
  double t = 0;
  // Starts as null so that the check below can tell that a refused query hands out no curve.
  OdGeCurve3d* ge = nullptr;
  EXPECT_EQ(empty->getStartParam(t), eNotHandled);
  EXPECT_EQ(empty->getOdGeCurve(ge), eNotHandled);
  EXPECT_EQ(ge, nullptr);
  EXPECT_FALSE(empty->isClosed());
  EXPECT_EQ(empty->reverseCurve(), eNotHandled);

  TestShapePtr shape = shapeInDrawing();
  double area = 0;
  // The first result is the 10 x 10 square, hence 100. The source line does not count towards the
  // area.
  ASSERT_EQ(shape->getArea(area), eOk);
  EXPECT_NEAR(area, 100.0, 1e-9);
  EXPECT_TRUE(shape->isClosed());
}

TEST_F(PolyShapeTest, OneGeometryCurveOnlyFromAContiguousChain)
{
  TestShapePtr shape = TestShape::createObject();
  // The first two lines meet at (10, 0, 0) and form the chain. The third, from (3, 3, 0) to (4, 4,
  // 0), touches neither, so the composite must have two parts and not three.
  shape->resultCurves().append(OdDbCurvePtr(line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)).get()));
  shape->resultCurves().append(OdDbCurvePtr(line(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)).get()));
  // A hole elsewhere is not part of the outline.
  shape->resultCurves().append(OdDbCurvePtr(line(OdGePoint3d(3, 3, 0), OdGePoint3d(4, 4, 0)).get()));
  OdGeCurve3d* ge = nullptr;
  ASSERT_EQ(shape->getOdGeCurve(ge), eOk);
  // The caller owns the returned curve. The holder is set up before the next assertion because a
  // failed ASSERT leaves the function early.
  std::unique_ptr<OdGeCurve3d> owned(ge);
  // Must hold before the static_cast below, which does no check of its own.
  ASSERT_EQ(ge->type(), OdGe::kCompositeCrv3d);
  EXPECT_EQ(static_cast<OdGeCompositeCurve3d*>(ge)->numCurves(), 2);
}

TEST_F(PolyShapeTest, FilingRoundTripsThroughFileCopyAndUndo)
{
  TestShapePtr shape = shapeInDrawing();
  shape->setBackgroundColor(OdCmColor());
  // Values other than the defaults, so that a field lost in filing shows up. The last argument is
  // the spacing that is read back as 3.0.
  shape->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), 0.5, 2.0, 3.0);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    SCOPED_TRACE(int(type));
    TestShapePtr back = refiled<TestShape>(shape, type);
    ASSERT_FALSE(back.isNull());
    ASSERT_EQ(back->sourceEntitySize(), 2u);
    // Checking the type slot by slot shows that the sources keep their order as well as their
    // number.
    EXPECT_TRUE(back->sourceEntityAt(0)->isKindOf(OdDbPolyline::desc()));
    EXPECT_TRUE(back->sourceEntityAt(1)->isKindOf(OdDbLine::desc()));
    EXPECT_TRUE(back->hasResult());
    ASSERT_EQ(back->resultCurves().size(), 1u);
    ASSERT_EQ(back->resultFaces().size(), 1u);
    EXPECT_FALSE(back->resultFaces()[0].IsNull());
    EXPECT_EQ(back->patternName(), OdString(OD_T("ANSI31")));
    EXPECT_DOUBLE_EQ(back->patternSpacing(), 3.0);
  }
}

TEST_F(PolyShapeTest, SplineSourcesCarryTheirGeometryAndNullSlotsStayNull)
{
  TestShapePtr shape = TestShape::createObject();
  OdArray<OdSmartPtr<OdDbEntity>> sources;
  sources.append(kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Spline));
  shape->setSources(sources);
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  shape->dwgOutFields(f);
  f->rewind();
  // The record starts with the class name marked "+GE".
  TestShapePtr base = TestShape::createObject();
  // Reads the curve fields off the front of the record, which leaves the filer at the shape's own
  // part. The reads below must then follow the order of writing: version, count, presence flag,
  // class name.
  base->OdDbCurve::dwgInFields(f);
  EXPECT_EQ(f->rdInt64(), kvnDbPolyShapeBase::_Version);
  EXPECT_EQ(f->rdInt32(), 1);
  EXPECT_TRUE(f->rdBool());
  EXPECT_EQ(f->rdString(), OdString(OD_T("kvnDbXSpline+GE")));
  // Back to the start, because dwgInFields expects the whole record including the curve fields
  // just consumed.
  f->rewind();
  TestShapePtr back = TestShape::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  OdDbSplinePtr spline = OdDbSpline::cast(back->sourceEntityAt(0));
  ASSERT_FALSE(spline.isNull());
  // Compared with the spline that was handed in, so both the copy made by setSources and the
  // filing have to preserve the geometry.
  EXPECT_TRUE(Ex::splineEqual(spline, OdDbSpline::cast(sources[0])));
  EXPECT_FALSE(back->hasResult());
}

TEST_F(PolyShapeTest, UnstampedDrawingsUseTheFrozenReader)
{
  TestShapePtr shape = shapeInDrawing();
  // The older writer put the stamp before the entity fields.
  TestShapePtr base = TestShape::createObject();
  // Created with a null database, so there is no stamped drawing behind this filer, unlike the
  // drawing that SetUp stamps.
  OdSmartPtr<OdDbTaggedFiler> old = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  old->wrInt64(kvnDbPolyShapeBase::VER1);
  base->OdDbCurve::dwgOutFields(old);
  old->wrInt32(1);
  old->wrBool(true);
  // The plain class name, without the "+GE" mark, goes with a source that has just its own fields
  // after it.
  old->wrString(OD_T("OdDbLine"));
  line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0))->dwgOutFields(old);
  old->wrBool(true); // results absent
  old->rewind();
  TestShapePtr back = TestShape::createObject();
  // Reading succeeds only if the stamp is taken first and the curve fields second, the reverse of
  // the current layout.
  ASSERT_EQ(back->dwgInFields(old), eOk);
  EXPECT_EQ(back->sourceEntitySize(), 1u);
  EXPECT_FALSE(back->hasResult());

}

TEST_F(PolyShapeTest, DamagedRecordsAreRefusedAndNothingIsTaken)
{
  TestShapePtr shape = shapeInDrawing();
  // The records end right after the count. A count of 1 << 30, about a thousand million entities,
  // therefore has no data behind it and has to be refused, not believed.
  struct Case
  {
    const char* name;
    OdInt64 stamp;
    OdInt32 count;
    OdResult expected;
  } cases[] = {{"newer stamp", kvnDbPolyShapeBase::VER6 + 1, 0, eInvalidFileVersion},
               {"negative count", kvnDbPolyShapeBase::VER6, -2, eInvalidInput},
               {"count past the end", kvnDbPolyShapeBase::VER6, 1 << 30, eInvalidInput}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
    // A temporary shape supplies valid curve fields, so the reader gets past them and fails at the
    // stamp or the count under test.
    TestShape::createObject()->OdDbCurve::dwgOutFields(f);
    f->wrInt64(c.stamp);
    f->wrInt32(c.count);
    f->rewind();
    TestShapePtr target = TestShape::createObject();
    EXPECT_EQ(target->dwgInFields(f), c.expected);
    // The target started without sources and must still have none, which shows that a refused
    // record leaves no partial state.
    EXPECT_EQ(target->sourceEntitySize(), 0u);
  }
  // An entity of a class that is not registered names the class.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kCopyFiler);
  TestShape::createObject()->OdDbCurve::dwgOutFields(f);
  f->wrInt64(kvnDbPolyShapeBase::VER6);
  f->wrInt32(1);
  f->wrBool(true);
  f->wrString(OD_T("kvnNoSuchClass"));
  f->rewind();
  TestShapePtr target = TestShape::createObject();
  // A try block rather than EXPECT_THROW, because the text of the error is examined too. Reaching
  // ADD_FAILURE means that the unknown class was accepted.
  try
  {
    target->dwgInFields(f);
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    // A search without a match gives -1, so any index from 0 up means that the class name is in
    // the message.
    EXPECT_GE(e.description().find(OD_T("kvnNoSuchClass")), 0);
  }
  EXPECT_EQ(target->sourceEntitySize(), 0u);
}

TEST_F(PolyShapeTest, CloneHasNewSourcesOutsideTheDrawing)
{
  TestShapePtr shape = shapeInDrawing();
  // The pointer type is the base class, so the isA check below is what proves that the copy is a
  // full TestShape.
  kvnDbPolyShapeBasePtr copy = shape->clone(m_pDb.get());
  EXPECT_FALSE(copy->objectId().isValid());
  EXPECT_EQ(copy->isA(), TestShape::desc());
  ASSERT_EQ(copy->sourceEntitySize(), 2u);
  EXPECT_NE(copy->sourceEntityAt(0).get(), shape->sourceEntityAt(0).get());
  // Neither the copy nor its sources belong to a drawing yet; they would get ids on being added to
  // one.
  EXPECT_FALSE(copy->sourceEntityAt(0)->objectId().isValid());
}

TEST_F(PolyShapeTest, WblockCloneTakesTheSourcesIntoTheOtherDrawing)
{
  TestShapePtr shape = shapeInDrawing();
  const OdDbObjectId shapeId = shape->objectId();
  // Closed before cloning, so that the clone works from the stored object and not from one still
  // open here.
  shape.release();
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  // The map has to know the destination drawing before the clone call uses it.
  map->setDestDb(other);
  OdDbObjectIdArray ids;
  ids.append(shapeId);
  m_pDb->wblockCloneObjects(ids, other->getModelSpaceId(), *map, OdDb::kDrcIgnore);
  OdDbIdPair pair(shapeId);
  // The pair starts with just the key; compute looks it up in the map and fills in the id of the
  // clone.
  ASSERT_TRUE(map->compute(pair));
  ASSERT_TRUE(pair.isCloned());
  kvnDbPolyShapeBasePtr copy = kvnDbPolyShapeBase::cast(pair.value().safeOpenObject());
  EXPECT_EQ(copy->database(), other.get());
  ASSERT_EQ(copy->sourceEntitySize(), 2u);
  // Just the shape's id was in the list, so the sources reach the other drawing through their
  // owner.
  EXPECT_EQ(copy->sourceEntityAt(0)->database(), other.get());
  EXPECT_EQ(copy->sourceEntityAt(0)->ownerId(), copy->objectId());
}

TEST_F(PolyShapeTest, NonUniformTransformsKeepFacesWithTheCurves)
{
  TestShapePtr shape = shapeInDrawing();
  OdGeMatrix3d stretch;
  // Doubles x and leaves y and z. The square becomes 20 x 10 with area 200, and the source line's
  // end moves from (5, 5, 0) to (10, 5, 0).
  stretch.setToScaling(OdGeScale3d(2, 1, 1));
  ASSERT_EQ(shape->transformBy(stretch), eOk);
  Bnd_Box box;
  // The false keeps any triangulation out, so the box comes from the geometry. It is widened by
  // the shape's tolerance, hence the looser 1e-3 below.
  BRepBndLib::Add(shape->resultFaces()[0], box, false);
  EXPECT_NEAR(box.CornerMax().X() - box.CornerMin().X(), 20.0, 1e-3);
  EXPECT_NEAR(box.CornerMax().Y() - box.CornerMin().Y(), 10.0, 1e-3);
  double area = 0;
  shape->getArea(area);
  EXPECT_NEAR(area, 200.0, 1e-6);
  OdGePoint3d end;
  OdDbCurve::cast(shape->sourceEntityAt(1))->getEndPoint(end);
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(10, 5, 0)));
}

TEST_F(PolyShapeTest, VertexIndexFromTheFirstResult)
{
  TestShapePtr empty = TestShape::createObject();
  // A default point is the origin. Without results there is no curve to search, so the answer is
  // -1 rather than an error.
  EXPECT_EQ(empty->findVertexIndex(OdGePoint3d()), -1);
  OdDbLinePtr plain = line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(plain->findVertexIndex(OdGePoint3d()), -1) << "curves without vertices answer -1";
  TestShapePtr shape = TestShape::createObject();
  // A sharp spline does have vertices, and its first one lies at the origin, so the same query now
  // finds index 0.
  shape->resultCurves().append(OdDbCurvePtr(kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {1, 0, 0}}), Ex::Sharp).get()));
  EXPECT_EQ(shape->findVertexIndex(OdGePoint3d()), 0);
}

TEST_F(PolyShapeTest, DeepCloneInTheSameDrawingOwnsNewSources)
{
  TestShapePtr shape = shapeInDrawing();
  const OdDbObjectId shapeId = shape->objectId();
  // Remembered before the release, since the clone's source must turn out to have a different id
  // in the same drawing.
  const OdDbObjectId firstSource = shape->sourceEntityAt(0)->objectId();
  shape.release();
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  OdDbObjectIdArray ids;
  ids.append(shapeId);
  m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *map);
  OdDbIdPair pair(shapeId);
  ASSERT_TRUE(map->compute(pair));
  kvnDbPolyShapeBasePtr copy = kvnDbPolyShapeBase::cast(pair.value().safeOpenObject());
  ASSERT_EQ(copy->sourceEntitySize(), 2u);
  EXPECT_NE(copy->sourceEntityAt(0)->objectId(), firstSource);
  EXPECT_EQ(copy->sourceEntityAt(0)->ownerId(), copy->objectId());
  EXPECT_TRUE(copy->hasResult());
  // Through a pointer to const, only const access to the faces can be used, so this checks the
  // read-only route after cloning.
  const kvnDbPolyShapeBase* readOnly = copy.get();
  EXPECT_EQ(readOnly->resultFaces().size(), 1u);
}

TEST_F(PolyShapeTest, UndoRestoresTheShapeThroughItsFiling)
{
  TestShapePtr shape = shapeInDrawing();
  const OdDbObjectId id = shape->objectId();
  // Closed before the undo record starts, so that building the shape is not part of what gets
  // undone.
  shape.release();
  m_pDb->startUndoRecord();
  {
    // The inner scope closes the shape at its end. Its changes are then complete before undo runs,
    // and no open pointer holds on to the edited state.
    TestShapePtr edited = id.safeOpenObject(OdDb::kForWrite);
    edited->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI37"), 0.0, 1.0, 7.0);
    edited->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  }
  ASSERT_TRUE(m_pDb->hasUndo());
  m_pDb->undo();
  TestShapePtr back = id.safeOpenObject();
  // The shape was built without setting a pattern, so SOLID is the name it had before the edit.
  EXPECT_EQ(back->patternName(), OdString(OD_T("SOLID")));
  ASSERT_EQ(back->sourceEntitySize(), 2u);
  OdGePoint3d end;
  OdDbCurve::cast(back->sourceEntityAt(1))->getEndPoint(end);
  // The edit moved this end to (10, 5, 0); undo has to bring back the source geometry as well as
  // the shape's own fields.
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(5, 5, 0))) << end.x;
  EXPECT_EQ(back->sourceEntityAt(1)->ownerId(), id);
}

// A shape that joins its owner through appendToOwner (as clones do) makes its
// sources database objects owned by it, with the shape as their reactor.
TEST_F(PolyShapeTest, JoiningTheOwnerMakesTheSourcesOwnedObjects)
{
  TestShapePtr shape = TestShape::createObject();
  OdArray<OdSmartPtr<OdDbEntity>> sources;
  sources.append(square(0, 0, 10));
  sources.append(line(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 0)));
  shape->setSources(sources);
  // Gives the shape an id in the drawing but no owner. Its sources stay outside until
  // appendToOwner runs.
  m_pDb->addOdDbObject(shape);
  for (OdUInt64 i = 0; i < shape->sourceEntitySize(); ++i)
    ASSERT_FALSE(shape->sourceEntityAt(i)->objectId().isValid()) << "nothing joined yet";

  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  // Key and value are the same id, because the shape takes the place of its own clone here.
  OdDbIdPair pair(shape->objectId(), shape->objectId(), true, true);
  shape->appendToOwner(pair, space, *map);
  EXPECT_EQ(shape->ownerId(), space->objectId());
  // A fresh pair with just the key, so a successful lookup proves that appendToOwner entered the
  // shape in the map.
  OdDbIdPair recorded(shape->objectId());
  EXPECT_TRUE(map->compute(recorded));
  for (OdUInt64 i = 0; i < shape->sourceEntitySize(); ++i)
  {
    OdSmartPtr<OdDbEntity> source = shape->sourceEntityAt(i);
    EXPECT_TRUE(source->objectId().isValid());
    EXPECT_EQ(source->ownerId(), shape->objectId());
    EXPECT_TRUE(source->getPersistentReactors().contains(shape->objectId()));
  }
}

// A spline source filed without its kernel-curve copy reads as the spline its
// record describes: written again (now with the copy) and read back, it
// writes the same record, whatever its flags.
TEST_F(PolyShapeTest, ASplineSourceFiledWithoutItsCopyReadsBackTheSame)
{
  const auto recordOf = [&](const OdDbObject* object) {
    OdSmartPtr<OdDbTaggedFiler> out = filer(OdDb::kFileFiler);
    object->dwgOutFields(out);
    return out->takeData();
  };
  const auto readInto = [&](OdDbObject* object, const std::vector<OdUInt8>& record) {
    OdSmartPtr<OdDbTaggedFiler> in = filer(OdDb::kFileFiler);
    in->openForRead(record.data(), record.size());
    return object->dwgInFields(in);
  };
  struct Row
  {
    const char* name;
    bool closed, periodic;
  } rows[] = {{"periodic on clamped knots", false, true},
              {"closed and periodic on clamped knots", true, true},
              {"closed on clamped knots", true, false}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    OdDbSplinePtr spline = OdDbSpline::createObject();
    // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. Repeating 0 and 2 four times
    // clamps the curve to its end points, and since those coincide the curve is closed in space
    // whatever the flags say.
    ASSERT_EQ(spline->setNurbsData(3, false, row.closed, row.periodic,
                                   pts({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}}),
                                   OdGeDoubleArray{0, 0, 0, 0, 1, 2, 2, 2, 2}, OdGeDoubleArray()),
              eOk);
    // The record of a shape without sources, and the same with the spline
    // put in without its copy.
    const std::vector<OdUInt8> empty = recordOf(TestShape::createObject());
    // Written just to be measured: curve fields plus version give the number of bytes that come
    // before the source count.
    OdSmartPtr<OdDbTaggedFiler> head = filer(OdDb::kFileFiler);
    TestShape::createObject()->OdDbCurve::dwgOutFields(head);
    head->wrInt64(kvnDbPolyShapeBase::_Version);
    const size_t prefix = head->takeData().size();
    OdSmartPtr<OdDbTaggedFiler> source = filer(OdDb::kFileFiler);
    source->wrInt32(1);
    source->wrBool(true);
    source->wrString(OD_T("OdDbSpline+GE"));
    spline->dwgOutFields(source);
    // Says that no kernel-curve copy follows the spline, although the class name carries the "+GE"
    // mark.
    source->wrBool(false);
    const std::vector<OdUInt8> middle = source->takeData();
    OdSmartPtr<OdDbTaggedFiler> none = filer(OdDb::kFileFiler);
    none->wrInt32(0);
    // The size of a zero count, which has to be cut out of the empty record because the new part
    // brings its own count of 1.
    const size_t noSources = none->takeData().size();
    // The record is spliced from three pieces: the first prefix bytes of the empty one, the part
    // with the spline, and the rest of the empty one from prefix + noSources on. This holds as
    // long as the count directly follows the version.
    std::vector<OdUInt8> record(empty.begin(), empty.begin() + prefix);
    record.insert(record.end(), middle.begin(), middle.end());
    record.insert(record.end(), empty.begin() + prefix + noSources, empty.end());

    TestShapePtr first = TestShape::createObject();
    ASSERT_EQ(readInto(first, record), eOk);
    OdDbSplinePtr read = OdDbSpline::cast(first->sourceEntityAt(0));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read->isPeriodic(), row.periodic);
    // True in the first row too, where the closed flag is false, because the end points coincide.
    EXPECT_TRUE(read->isClosed());
    const std::vector<OdUInt8> written = recordOf(first);
    TestShapePtr second = TestShape::createObject();
    ASSERT_EQ(readInto(second, written), eOk);
    // Compared byte by byte, so a flag or knot that drifts between reading and writing is caught
    // even where the splines would still count as equal.
    EXPECT_TRUE(recordOf(second) == written);
    EXPECT_TRUE(Ex::splineEqual(OdDbSpline::cast(second->sourceEntityAt(0)), read));
  }
}
