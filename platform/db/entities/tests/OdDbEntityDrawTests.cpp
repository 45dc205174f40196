// World draw of the standard entities, through the primitive recorder: the
// primitive each one draws, its key geometry and the entity's own traits.
#include "OdDbEntityTestFixture.h"
#include "OdDb2dPolyline.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbEllipse.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdGiRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

namespace
{
const double kPi = 3.14159265358979323846;
const double kTol = 1e-9;

void expectPoint(const OdGePoint3d& actual, const OdGePoint3d& expected)
{
  EXPECT_NEAR(actual.x, expected.x, kTol);
  EXPECT_NEAR(actual.y, expected.y, kTol);
  EXPECT_NEAR(actual.z, expected.z, kTol);
}

class EntityDrawTest : public EntityDbTest
{
};

struct DrawCase
{
  const char* name;
  std::function<OdDbEntityPtr()> make;
  OdGiRecord::Kind kind;  // of the first record
  std::function<void(const OdGiRecordedGeometry&)> check;
};

OdDbLinePtr makeLine(const OdGePoint3d& start = OdGePoint3d(1, 2, 3), const OdGePoint3d& end = OdGePoint3d(4, 6, 3))
{
  OdDbLinePtr p = OdDbLine::createObject();
  p->setStartPoint(start);
  p->setEndPoint(end);
  return p;
}

OdDbEntityPtr makeArc(const OdGePoint3d& center, double radius, double startAngle, double endAngle)
{
  OdDbArcPtr p = OdDbArc::createObject();
  p->setCenter(center);
  p->setRadius(radius);
  p->setStartAngle(startAngle);
  p->setEndAngle(endAngle);
  return OdDbEntityPtr(p.get());
}

template <class T>
OdDbEntityPtr makeCorners(const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3)
{
  OdSmartPtr<T> p = T::createObject();
  const OdGePoint3d pts[] = {p0, p1, p2, p3};
  for (OdUInt16 i = 0; i < 4; ++i)
  {
    if constexpr (std::is_same<T, OdDbSolid>::value)
      p->setPointAt(i, pts[i]);
    else
      p->setVertexAt(i, pts[i]);
  }
  return OdDbEntityPtr(p.get());
}

// Every simple entity: the primitive, its geometry and the colour it carries.
TEST_F(EntityDrawTest, EachEntityDrawsItsPrimitive)
{
  const DrawCase cases[] = {
    {"line", [] { return OdDbEntityPtr(makeLine().get()); }, OdGiRecord::kPolyline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_EQ(r.points.size(), 2u);
       expectPoint(r.points[0], OdGePoint3d(1, 2, 3));
       expectPoint(r.points[1], OdGePoint3d(4, 6, 3));
     }},
    {"circle", [] {
       OdDbCirclePtr p = OdDbCircle::createObject();
       p->setCenter(OdGePoint3d(5, 5, 0));
       p->setRadius(2.5);
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kCircle,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       expectPoint(r.center, OdGePoint3d(5, 5, 0));
       EXPECT_NEAR(r.majorAxis.length(), 2.5, kTol);
       EXPECT_NEAR(r.minorAxis.length(), 2.5, kTol);
     }},
    {"arc (start past end wraps)",
     [] { return makeArc(OdGePoint3d(0, 0, 0), 2.0, 1.5 * kPi, 0.5 * kPi); },
     OdGiRecord::kCircularArc,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_GE(r.points.size(), 2u);
       expectPoint(r.points.first(), OdGePoint3d(0, -2, 0));
       expectPoint(r.points.last(), OdGePoint3d(0, 2, 0));
       EXPECT_NEAR(r.endAngle - r.startAngle, kPi, kTol);
       for (const OdGePoint3d& p : r.points)  // the right half, through (2, 0)
         EXPECT_GE(p.x, -kTol);
     }},
    {"elliptical arc",
     [] {
       OdDbEllipsePtr p = OdDbEllipse::createObject();
       p->set(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(4, 0, 0), 0.5, 0.0, kPi);
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kEllipArc,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       expectPoint(r.center, OdGePoint3d(1, 1, 0));
       EXPECT_NEAR(r.majorAxis.length(), 4.0, kTol);
       EXPECT_NEAR(r.minorAxis.length(), 2.0, kTol);
       expectPoint(r.points.first(), OdGePoint3d(5, 1, 0));
       expectPoint(r.points.last(), OdGePoint3d(-3, 1, 0));
     }},
    {"point", [] {
       OdDbPointPtr p = OdDbPoint::createObject();
       p->setPosition(OdGePoint3d(7, 8, 9));
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kPolyline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_FALSE(r.points.isEmpty());
       for (const OdGePoint3d& p : r.points)
         expectPoint(p, OdGePoint3d(7, 8, 9));
     }},
    {"ray",
     [] {
       OdDbRayPtr p = OdDbRay::createObject();
       p->setBasePoint(OdGePoint3d(1, 1, 0));
       p->setUnitDir(OdGeVector3d(0, 1, 0));
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kRay,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_EQ(r.points.size(), 2u);
       expectPoint(r.points[0], OdGePoint3d(1, 1, 0));
       expectPoint(r.points[1], OdGePoint3d(1, 2, 0));
     }},
    {"xline",
     [] {
       OdDbXlinePtr p = OdDbXline::createObject();
       p->setBasePoint(OdGePoint3d(0, 0, 2));
       p->setUnitDir(OdGeVector3d(1, 0, 0));
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kXline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_EQ(r.points.size(), 2u);
       expectPoint(r.points[0], OdGePoint3d(0, 0, 2));
       expectPoint(r.points[1], OdGePoint3d(1, 0, 2));
     }},
    {"lightweight polyline with a bulge, on a tilted plane",
     [] {
       OdDbPolylinePtr p = OdDbPolyline::createObject();
       p->addVertexAt(0, OdGePoint2d(0, 0));
       p->addVertexAt(1, OdGePoint2d(2, 0), 1.0);  // a half circle to (2, 2)
       p->addVertexAt(2, OdGePoint2d(2, 2));
       p->setElevation(0.5);
       p->setNormal(OdGeVector3d(1, 1, 1).normal());
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kPolyline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_GT(r.points.size(), 3u);  // the arc is tessellated
       const OdGeMatrix3d ocs = OdDbEntityGeom::ocsToWorld(OdGeVector3d(1, 1, 1).normal());
       expectPoint(r.points.first(), ocs * OdGePoint3d(0, 0, 0.5));
       expectPoint(r.points.last(), ocs * OdGePoint3d(2, 2, 0.5));
       // Counter-clockwise from (2, 0) to (2, 2) bulges out to x = 3.
       const OdGeMatrix3d toOcs = ocs.inverse();
       double maxX = 0.0;
       for (const OdGePoint3d& p : r.points)
         maxX = std::max(maxX, (toOcs * p).x);
       EXPECT_NEAR(maxX, 3.0, 1e-2);
     }},
    {"closed lightweight polyline",
     [] {
       OdDbPolylinePtr p = OdDbPolyline::createObject();
       p->addVertexAt(0, OdGePoint2d(0, 0));
       p->addVertexAt(1, OdGePoint2d(1, 0));
       p->addVertexAt(2, OdGePoint2d(1, 1));
       p->setClosed(true);
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kPolyline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_EQ(r.points.size(), 4u);
       expectPoint(r.points.last(), OdGePoint3d(0, 0, 0));
     }},
    {"3d polyline, closed, control vertices left out",
     [] {
       OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
       const OdGePoint3d pts[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(9, 9, 9), OdGePoint3d(1, 0, 1),
                                  OdGePoint3d(1, 1, 2)};
       for (int i = 0; i < 4; ++i)
       {
         OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
         v->setPosition(pts[i]);
         if (i == 1)
           v->setVertexType(OdDb::k3dControlVertex);
         p->appendVertex(v);
       }
       p->setClosed(true);
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kPolyline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_EQ(r.points.size(), 4u);
       expectPoint(r.points[0], OdGePoint3d(0, 0, 0));
       expectPoint(r.points[1], OdGePoint3d(1, 0, 1));
       expectPoint(r.points[2], OdGePoint3d(1, 1, 2));
       expectPoint(r.points[3], OdGePoint3d(0, 0, 0));
     }},
    {"2d polyline at an elevation",
     [] {
       OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
       p->setElevation(3.0);
       const OdGePoint3d pts[] = {OdGePoint3d(0, 0, 3), OdGePoint3d(4, 0, 3)};
       for (const OdGePoint3d& pt : pts)
       {
         OdDb2dVertexPtr v = OdDb2dVertex::createObject();
         v->setPosition(pt);
         p->appendVertex(v);
       }
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kPolyline,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_EQ(r.points.size(), 2u);
       expectPoint(r.points[0], OdGePoint3d(0, 0, 3));
       expectPoint(r.points[1], OdGePoint3d(4, 0, 3));
     }},
    {"spline",
     [] {
       OdDbSplinePtr p = OdDbSpline::createObject();
       OdGePoint3dArray ctrl;
       ctrl.append(OdGePoint3d(0, 0, 0));
       ctrl.append(OdGePoint3d(1, 2, 0));
       ctrl.append(OdGePoint3d(3, 2, 0));
       ctrl.append(OdGePoint3d(4, 0, 0));
       OdGeDoubleArray knots;
       for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
         knots.append(k);
       EXPECT_EQ(p->setNurbsData(3, false, false, false, ctrl, knots, OdGeDoubleArray()), eOk);
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kNurbs,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_TRUE(r.nurbs);
       EXPECT_EQ(r.nurbs->degree(), 3);
       EXPECT_EQ(r.nurbs->numControlPoints(), 4);
       expectPoint(r.points.first(), OdGePoint3d(0, 0, 0));
       expectPoint(r.points.last(), OdGePoint3d(4, 0, 0));
     }},
    {"2d solid, corners in outline order",
     [] {
       return makeCorners<OdDbSolid>(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                     OdGePoint3d(1, 1, 0));
     },
     OdGiRecord::kPolygon,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       EXPECT_TRUE(r.filled);
       ASSERT_EQ(r.points.size(), 4u);
       expectPoint(r.points[2], OdGePoint3d(1, 1, 0));
       expectPoint(r.points[3], OdGePoint3d(0, 1, 0));
     }},
    {"3d face triangle with a hidden edge",
     [] {
       OdDbEntityPtr p = makeCorners<OdDbFace>(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 1),
                                               OdGePoint3d(0, 1, 1));
       OdDbFace::cast(p.get())->makeEdgeInvisibleAt(1);
       return p;
     },
     OdGiRecord::kShell,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_TRUE(r.mesh);
       ASSERT_EQ(r.mesh->vertices.size(), 3u);
       EXPECT_EQ(r.mesh->numFaces(), 1);
       ASSERT_EQ(r.mesh->edgeVisibility.size(), 3u);
       EXPECT_EQ(r.mesh->edgeVisibility[0], kOdGiVisible);
       EXPECT_EQ(r.mesh->edgeVisibility[1], kOdGiInvisible);
       EXPECT_EQ(r.mesh->edgeVisibility[2], kOdGiVisible);
     }},
    {"text",
     [] {
       OdDbTextPtr p = OdDbText::createObject();
       p->setPosition(OdGePoint3d(2, 3, 0));
       p->setTextString(OD_T("Hello"));
       p->setHeight(2.5);
       p->setRotation(0.5 * kPi);
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kText,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       ASSERT_TRUE(r.text);
       EXPECT_EQ(r.text->text, OdString(OD_T("Hello")));
       expectPoint(r.text->position, OdGePoint3d(2, 3, 0));
       EXPECT_NEAR(r.text->height, 2.5, kTol);
       EXPECT_TRUE(r.text->direction.isEqualTo(OdGeVector3d(0, 1, 0)));
     }},
    {"mtext, one primitive per line",
     [] {
       OdDbMTextPtr p = OdDbMText::createObject();
       p->setLocation(OdGePoint3d(0, 10, 0));
       p->setTextHeight(1.0);
       p->setContents(OD_T("one\\Ptwo"));
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kText,
     [](const OdGiRecordedGeometry& rec) {
       ASSERT_EQ(rec.records().size(), 2u);
       const OdGiRecordedText& first = *rec.records()[0].text;
       const OdGiRecordedText& second = *rec.records()[1].text;
       EXPECT_EQ(first.text, OdString(OD_T("one")));
       EXPECT_EQ(second.text, OdString(OD_T("two")));
       // Top-left attachment: the first baseline one height below the top.
       expectPoint(first.position, OdGePoint3d(0, 9, 0));
       EXPECT_LT(second.position.y, first.position.y - 1.0);
     }},
    {"solid hatch with a hole",
     [] {
       OdDbHatchPtr p = OdDbHatch::createObject();
       p->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
       OdGePoint2dArray outer, inner;
       for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(4, 0), OdGePoint2d(4, 4), OdGePoint2d(0, 4)})
         outer.append(q);
       for (const OdGePoint2d& q : {OdGePoint2d(1, 1), OdGePoint2d(2, 1), OdGePoint2d(2, 2)})
         inner.append(q);
       // The hole comes first: the larger loop is still taken as the face.
       p->appendLoop(OdDbHatch::kPolyline, inner, OdGeDoubleArray());
       p->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, outer, OdGeDoubleArray());
       return OdDbEntityPtr(p.get());
     },
     OdGiRecord::kShell,
     [](const OdGiRecordedGeometry& rec) {
       const OdGiRecord& r = rec.records()[0];
       EXPECT_EQ(rec.traitsOf(r).fillType, kOdGiFillAlways);
       ASSERT_TRUE(r.mesh);
       ASSERT_EQ(r.mesh->vertices.size(), 7u);
       ASSERT_EQ(r.mesh->faceList.size(), 9u);
       EXPECT_EQ(r.mesh->faceList[0], 4);
       EXPECT_EQ(r.mesh->faceList[5], -3);
       expectPoint(r.mesh->vertices[2], OdGePoint3d(4, 4, 0));
     }},
  };
  for (const DrawCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr pEnt = c.make();
    ASSERT_FALSE(pEnt.isNull());
    ASSERT_EQ(pEnt->setColorIndex(3), eOk);
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pEnt.get(), nullptr);
    ASSERT_FALSE(rec.isEmpty());
    EXPECT_EQ(rec.records()[0].kind, c.kind);
    const OdCmEntityColor color = rec.traitsOf(rec.records()[0]).trueColor;
    EXPECT_TRUE(color.isByACI());
    EXPECT_EQ(color.colorIndex(), 3);
    c.check(rec);
  }
}

// A block reference draws the block's entities under its transform, each
// with its own colour.
TEST_F(EntityDrawTest, BlockReferenceDrawsTheBlockTransformed)
{
  OdDbBlockTablePtr pTable = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(OD_T("B"));
  const OdDbObjectId blockId = pTable->add(pBlock);
  OdDbLinePtr pLine = makeLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  pBlock->appendOdDbEntity(pLine);  // takes the database defaults
  pLine->setColorIndex(1);

  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(blockId);
  pRef->setPosition(OdGePoint3d(10, 20, 0));
  pRef->setRotation(0.5 * kPi);
  pRef->setScaleFactors(OdGeScale3d(2, 2, 2));
  append(pRef);
  pRef->setColorIndex(5);

  const OdGiRecordedGeometry rec = odgiRecordDrawable(pRef.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 1u);
  const OdGiRecord& r = rec.records()[0];
  EXPECT_EQ(r.kind, OdGiRecord::kPolyline);
  ASSERT_EQ(r.points.size(), 2u);
  expectPoint(r.points[0], OdGePoint3d(10, 20, 0));
  expectPoint(r.points[1], OdGePoint3d(10, 22, 0));
  EXPECT_EQ(rec.traitsOf(r).trueColor.colorIndex(), 1);
  ASSERT_EQ(rec.drawables().size(), 2u);
  EXPECT_EQ(rec.drawables()[r.drawableIndex].drawable, pLine.get());
}

// An invisible entity answers so from setAttributes: nothing is kept.
TEST_F(EntityDrawTest, InvisibleEntityDrawsNothing)
{
  OdDbLinePtr pLine = makeLine();
  pLine->setVisibility(OdDb::kInvisible);
  EXPECT_TRUE(odgiRecordDrawable(pLine.get(), nullptr).isEmpty());
}
} // namespace
