/*
 * Exercises how a polygon shape numbers, finds and hands out its parts, and how picking, grips,
 * snaps and intersections are passed on to them. A thin subclass opens the protected members of
 * the base, and the fixture registers it, builds shapes from a list of sources and makes paths
 * from a shape id and a number. One numbering runs through the tests: result curves come first,
 * then sources, then hatches, and a source that is itself a shape puts its own digit in front.
 * Several checks compare the shape's answer with what its source answers directly, so they depend
 * on the shape passing the question on.
 */
#include "kvnShapesTestFixture.h"

#include "GripAppDataWrapper.h"

#include "OdError.h"

namespace {

// Overrides nothing, so what the tests see is the behaviour of the base class itself.
class PartsShape : public kvnDbPolyShapeBase
{
public:
  ODDB_DECLARE_MEMBERS(PartsShape);
  using kvnDbPolyShapeBase::getEntityAtPath;
  using kvnDbPolyShapeBase::getShapeContainer;
  using kvnDbPolyShapeBase::getUniversalShapeId;
  using kvnDbPolyShapeBase::resultHatches;
  using kvnDbPolyShapeBase::setResultsValid;
  using kvnDbPolyShapeBase::setSources;
};
ODRX_DEFINE_MEMBERS_EX(PartsShape, kvnDbPolyShapeBase, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("PartsShape"),
                       OD_T("PartsShape"))
typedef OdSmartPtr<PartsShape> PartsShapePtr;

class PolyShapePartsTest : public ShapesTest
{
protected:
  void SetUp() override
  {
    ShapesTest::SetUp();
    PartsShape::rxInit();
    // The wrapper class may already be registered, and registration is done only when no
    // descriptor exists yet.
    if (!GripAppDataWrapper::desc())
      GripAppDataWrapper::rxInit();
  }
  void TearDown() override
  {
    if (GripAppDataWrapper::desc())
      GripAppDataWrapper::rxUninit();
    PartsShape::rxUninit();
    ShapesTest::TearDown();
  }

  // The shape joins model space before it receives its sources. The tests need this order because
  // they work with the object ids of the shape and of its sources, which exist only for objects in
  // a drawing.
  PartsShapePtr shapeOf(std::initializer_list<OdSmartPtr<OdDbEntity>> sources, bool inDrawing = true)
  {
    PartsShapePtr shape = PartsShape::createObject();
    if (inDrawing)
      addToModelSpace(shape);
    OdArray<OdSmartPtr<OdDbEntity>> list;
    for (const OdSmartPtr<OdDbEntity>& e : sources)
      list.append(e);
    shape->setSources(list);
    return shape;
  }

  // The index is the part number described by the tests below, packed into a class sub-entity path
  // on the outermost shape.
  static OdDbFullSubentPath at(const OdDbObjectId& id, int index)
  {
    return OdDbFullSubentPath(id, OdDb::kClassSubentType, index);
  }
};

} // namespace

// 2 result curves, 3 sources, 1 hatch: 0-1 curves, 2-4 sources, 5 the hatch;
// a single digit beyond the parts reaches nothing.
TEST_F(PolyShapePartsTest, ElementIndicesAddressCurvesSourcesAndHatches)
{
  PartsShapePtr shape = shapeOf({square(0, 0, 1), square(2, 0, 1), square(4, 0, 1)});
  // The result lists are filled by hand, so the numbering under test does not depend on what an
  // engine would compute from the squares.
  shape->resultCurves().append(OdSmartPtr<OdDbCurve>(square(0, 0, 9).get()));
  shape->resultCurves().append(OdSmartPtr<OdDbCurve>(square(1, 1, 7).get()));
  shape->resultHatches().append(OdDbHatch::createObject());
  shape->setResultsValid();
  const OdDbObjectId id = shape->objectId();
  // With 2 curves and 3 sources, source j sits at 2 + j and hatch h at 2 + 3 + h, which makes the
  // single hatch number 5.
  const OdDbEntity* expected[] = {shape->resultCurves()[0], shape->resultCurves()[1], shape->sourceEntityAt(0),
                                  shape->sourceEntityAt(1), shape->sourceEntityAt(2), shape->resultHatches()[0]};
  for (int i = 0; i < 6; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(shape->getEntityAtPath(at(id, i)).get(), expected[i]);
    OdGsMarkerArray markers;
    ASSERT_EQ(shape->getGsMarkersAtSubentPath(at(id, i), markers), eOk);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0], i);
  }
  // 7 is one digit and simply lies past the last part. 90 has two digits, so its leading 9 is read
  // as a source number and the lookup has to fail there, before any element is considered.
  EXPECT_TRUE(shape->getEntityAtPath(at(id, 7)).isNull());
  EXPECT_TRUE(shape->getEntityAtPath(at(id, 90)).isNull()) << "source 9 does not exist";
  OdGsMarkerArray markers;
  EXPECT_EQ(shape->getGsMarkersAtSubentPath(OdDbFullSubentPath(id, OdDb::kFaceSubentType, 1), markers), OdResult(189));
  EXPECT_TRUE(markers.isEmpty());
}

// A shape held as the second source of an outer one: its parts are 2k there;
// a doubly nested part descends at every digit.
TEST_F(PolyShapePartsTest, NestedShapesAreAddressedByLeadingSourceNumbers)
{
  PartsShapePtr innermost = PartsShape::createObject();
  {
    OdArray<OdSmartPtr<OdDbEntity>> list;
    list.append(square(0, 0, 1));
    innermost->setSources(list);
  }
  // The nest is built from the inside out, each shape receiving its sources before it becomes a
  // source itself. Only the outer shape is added to the drawing explicitly.
  PartsShapePtr middle = PartsShape::createObject();
  {
    OdArray<OdSmartPtr<OdDbEntity>> list;
    list.append(line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
    list.append(innermost);
    middle->setSources(list);
  }
  PartsShapePtr outer = shapeOf({square(5, 5, 1), middle});
  const OdDbObjectId outerId = outer->objectId();
  // The nested shapes are read back through the shape that holds them, so the checks hold whether
  // or not setSources keeps the very objects it was given.
  PartsShapePtr middleInDrawing = PartsShape::cast(outer->sourceEntityAt(1));
  ASSERT_FALSE(middleInDrawing.isNull());
  const OdSmartPtr<OdDbEntity> lineSource = middleInDrawing->sourceEntityAt(0);
  ASSERT_TRUE(lineSource->objectId().isValid());

  // The line is source 0 of the second source: index 20 from the outer shape.
  const OdDbFullSubentPath path = PartsShape::getUniversalShapeId(lineSource->objectId(), 0);
  EXPECT_EQ(path.entityId(), outerId);
  // The two digits count differently: the leading 2 is one-based and means the second source,
  // while the trailing 0 is the zero-based element passed in the call.
  EXPECT_EQ(path.subentId().index(), 20);
  EXPECT_EQ(outer->getEntityAtPath(path).get(), lineSource.get());

  // The square inside the innermost shape: source 2 of source 2, element 0 -> 220.
  PartsShapePtr innermostInDrawing = PartsShape::cast(middleInDrawing->sourceEntityAt(1));
  const OdDbFullSubentPath deep = PartsShape::getUniversalShapeId(innermostInDrawing->sourceEntityAt(0)->objectId(), 0);
  EXPECT_EQ(deep.subentId().index(), 220);
  int k = -1;
  // Resolving 220 uses up the digits 2 and 2 to walk down two shapes and leaves the last digit, 0,
  // in k as the element within the shape reached.
  OdSmartPtr<kvnDbPolyShapeBase> reached = PartsShape::getShapeContainer(deep, k, outer, false);
  EXPECT_EQ(reached.get(), innermostInDrawing.get());
  EXPECT_EQ(k, 0);
  EXPECT_EQ(PartsShape::getShapeContainer(deep, k), innermostInDrawing->objectId());
  // The leading 9 asks for a ninth source that the outer shape lacks, so both overloads answer
  // null rather than the nearest shape they could reach.
  EXPECT_TRUE(PartsShape::getShapeContainer(at(outerId, 930), k, outer, false).isNull());
  EXPECT_TRUE(PartsShape::getShapeContainer(at(outerId, 930), k).isNull());
}

// The pick point is a drawing point; sources that are no curves are passed over.
TEST_F(PolyShapePartsTest, PickingFindsTheSourceUnderTheDrawingPoint)
{
  // The hatch cannot be picked but still takes number 0, so the squares are expected at 1 and 2.
  PartsShapePtr shape = shapeOf({OdDbHatch::createObject(), square(0, 0, 10), square(20, 0, 10)});
  struct Case
  {
    OdGePoint3d point;
    OdResult result;
    int index;
  };
  // Scaling the 10-unit square by 1.05 about its centre stretches it to 10.25 on the right, so x =
  // 10.2 hits and 10.4 misses. The other square then begins at 19.75, which leaves 15 between the
  // two.
  const Case cases[] = {
    {{25, 5, 0}, eOk, 2},
    {{10.2, 5, 0}, eOk, 1}, // inside the 1.05 scaled extents
    {{10.4, 5, 0}, eInvalidInput, -1},
    {{15, 5, 0}, eInvalidInput, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.point.x);
    OdDbFullSubentPathArray paths;
    OdResult res = eOk;
    EXPECT_NO_THROW(res = shape->getSubentPathsAtGsMarker(OdDb::kClassSubentType, 0, c.point, OdGeMatrix3d(), paths));
    EXPECT_EQ(res, c.result);
    if (c.index < 0)
      EXPECT_TRUE(paths.isEmpty());
    else
    {
      ASSERT_EQ(paths.size(), 1u);
      EXPECT_EQ(paths[0].entityId(), shape->objectId());
      EXPECT_EQ(paths[0].subentId().index(), c.index);
    }
  }
  OdDbFullSubentPathArray paths;
  // This point succeeded above with marker 0; a different marker is refused even though a source
  // lies under the point.
  EXPECT_EQ(shape->getSubentPathsAtGsMarker(OdDb::kClassSubentType, 3, OdGePoint3d(25, 5, 0), OdGeMatrix3d(), paths),
            OdResult(189));
}

TEST_F(PolyShapePartsTest, SourcesOfferTheirGripsAndAnElementGrip)
{
  PartsShapePtr shape = shapeOf({line(OdGePoint3d(1, 2, 0), OdGePoint3d(5, 6, 0))});
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(shape->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  OdGePoint3dArray linePoints;
  shape->sourceEntityAt(0)->getGripPoints(linePoints);
  // The shape offers the grips of the line plus one of its own, which comes last.
  ASSERT_EQ(grips.size(), linePoints.size() + 1);
  for (unsigned i = 0; i < grips.size(); ++i)
  {
    GripAppDataWrapper* w = GripAppDataWrapper::of(grips[i].get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sourceEntity().get(), shape->sourceEntityAt(0).get());
  }
  const OdDbGripData* element = grips.last().get();
  EXPECT_TRUE(element->gripPoint().isEqualTo(OdGePoint3d(1, 2, 0)));
  EXPECT_TRUE(element->bitFlags() & OdDbGripData::kTriggerGrip);
  EXPECT_EQ(GripAppDataWrapper::of(element)->gripIndex(), 1);

  // Moving the first wrapped grip moves the source, not a result.
  OdDbVoidPtrArray data;
  // A grip is identified to the move by its app data, not by its position in the list. The line
  // starts at (1, 2, 0), so an offset of (1, 0, 0) brings it to (2, 2, 0).
  data.append(grips[0]->appData());
  ASSERT_EQ(shape->moveGripPointsAt(data, OdGeVector3d(1, 0, 0), 0), eOk);
  OdGePoint3d start;
  OdDbCurve::cast(shape->sourceEntityAt(0))->getStartPoint(start);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(2, 2, 0))) << start.x;

  // The end of the grip operation releases the wrapper.
  for (const OdDbGripDataPtr& grip : grips)
  {
    ASSERT_NE(grip->gripOpStatFunc(), nullptr);
    // After this call the app data is null, so everything that reads a wrapper has to come before
    // this loop.
    grip->gripOpStatFunc()(grip.get(), shape->objectId(), OdDbGripOperations::kGripEnd);
    EXPECT_EQ(grip->appData(), nullptr);
  }
  OdGePoint3dArray points;
  EXPECT_EQ(shape->getGripPoints(points), eNotHandled);
  OdDbGripDataPtrArray atPath;
  // Asked for a single part, the shape delivers just the line's own grips, without the extra
  // element grip counted earlier.
  EXPECT_EQ(shape->getGripPointsAtSubentPath(at(shape->objectId(), 0), atPath, 1.0, 5, OdGeVector3d::kZAxis, 0),
            eInvalidIndex);
  EXPECT_EQ(atPath.size(), linePoints.size()) << "grips are added and 28 is answered";
}

TEST_F(PolyShapePartsTest, SnapsAndIntersectionsOfOnePart)
{
  PartsShapePtr shape = shapeOf({line(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0))});
  OdGePoint3dArray snaps;
  ASSERT_EQ(shape->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(1, 0, 0), OdGePoint3d(), OdGeMatrix3d(), snaps), eOk);
  EXPECT_EQ(snaps.size(), 2u);
  OdGePoint3dArray none;
  // Marker 7 names no part. That is not an error for snapping: the status stays eOk and the list
  // stays empty.
  EXPECT_EQ(shape->getOsnapPoints(OdDb::kOsModeEnd, 7, OdGePoint3d(1, 0, 0), OdGePoint3d(), OdGeMatrix3d(), none), eOk);
  EXPECT_TRUE(none.isEmpty());
  OdDbLinePtr cross = line(OdGePoint3d(5, -5, 0), OdGePoint3d(5, 5, 0));
  // The part answers for the shape.
  OdGePoint3dArray points, direct;
  // Both the status and the number of points must match those of the line asked directly, so the
  // test does not fix what the line itself answers.
  EXPECT_EQ(shape->intersectWith(cross, OdDb::kOnBothOperands, points, 0, 0),
            shape->sourceEntityAt(0)->intersectWith(cross, OdDb::kOnBothOperands, direct, 0, 0));
  EXPECT_EQ(points.size(), direct.size());
  // A shape without parts answers that there is no intersection instead of asking itself again.
  PartsShapePtr empty = PartsShape::createObject();
  // The list still holds the hits of the previous call and must be emptied, or the last check
  // would fail on old points.
  points.clear();
  EXPECT_EQ(empty->intersectWith(cross, OdDb::kOnBothOperands, points, 0, 0), eNoIntersections);
  EXPECT_TRUE(points.isEmpty());
}
