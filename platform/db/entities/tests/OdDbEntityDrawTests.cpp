// World draw of the standard entities, through the primitive recorder: the
// primitive each one draws, its key geometry and the entity's own traits.
#include "OdDbEntityTestFixture.h"
#include "OdDb2dPolyline.h"
#include "OdDb3dSolid.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDimension.h"
#include "OdDbMLeader.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbRasterImage.h"
#include "OdGeMatrix3d.h"
#include "OdDbSection.h"
#include "OdDbSubDMesh.h"
#include "OdDbTable.h"
#include "OdDbViewport.h"
#include "OdStaticRxObject.h"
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
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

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

// The first record holds exactly these points.
void expectFirstRecordPoints(const OdGiRecordedGeometry& rec, std::initializer_list<OdGePoint3d> expected)
{
  const OdGiRecord& r = rec.records()[0];
  ASSERT_EQ(r.points.size(), expected.size());
  unsigned int i = 0;
  for (const OdGePoint3d& p : expected)
    expectPoint(r.points[i++], p);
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

// A ray or an xline.
template <class T> OdDbEntityPtr makeUnbounded(const OdGePoint3d& base, const OdGeVector3d& dir)
{
  OdSmartPtr<T> p = T::createObject();
  p->setBasePoint(base);
  p->setUnitDir(dir);
  return OdDbEntityPtr(p.get());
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
       expectFirstRecordPoints(rec, {OdGePoint3d(1, 2, 3), OdGePoint3d(4, 6, 3)});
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
    {"ray", [] { return makeUnbounded<OdDbRay>(OdGePoint3d(1, 1, 0), OdGeVector3d(0, 1, 0)); }, OdGiRecord::kRay,
     [](const OdGiRecordedGeometry& rec) {
       expectFirstRecordPoints(rec, {OdGePoint3d(1, 1, 0), OdGePoint3d(1, 2, 0)});
     }},
    {"xline", [] { return makeUnbounded<OdDbXline>(OdGePoint3d(0, 0, 2), OdGeVector3d(1, 0, 0)); }, OdGiRecord::kXline,
     [](const OdGiRecordedGeometry& rec) {
       expectFirstRecordPoints(rec, {OdGePoint3d(0, 0, 2), OdGePoint3d(1, 0, 2)});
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
       // One record per segment, each under its segment's marker.
       ASSERT_EQ(rec.records().size(), 2u);
       const OdGiRecord& first = rec.records()[0];
       const OdGiRecord& arc = rec.records()[1];
       EXPECT_EQ(first.marker, 1);
       EXPECT_EQ(arc.marker, 2);
       ASSERT_GT(arc.points.size(), 3u);  // the arc is tessellated
       const OdGeMatrix3d ocs = OdDbEntityGeom::ocsToWorld(OdGeVector3d(1, 1, 1).normal());
       expectPoint(first.points.first(), ocs * OdGePoint3d(0, 0, 0.5));
       expectPoint(arc.points.first(), ocs * OdGePoint3d(2, 0, 0.5));
       expectPoint(arc.points.last(), ocs * OdGePoint3d(2, 2, 0.5));
       // Counter-clockwise from (2, 0) to (2, 2) bulges out to x = 3.
       const OdGeMatrix3d toOcs = ocs.inverse();
       double maxX = 0.0;
       for (const OdGePoint3d& p : arc.points)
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
       // Straight: one record, segment i under marker 1 + i.
       EXPECT_EQ(r.baseSubEntMarker, 1);
       EXPECT_EQ(rec.recordsWithMarker(3), std::vector<OdUInt32>{0u});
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
       expectFirstRecordPoints(
           rec, {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 1), OdGePoint3d(1, 1, 2), OdGePoint3d(0, 0, 0)});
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
       expectFirstRecordPoints(rec, {OdGePoint3d(0, 0, 3), OdGePoint3d(4, 0, 3)});
     }},
    {"spline",
     [] {
       OdDbSplinePtr p = OdDbSpline::createObject();
       OdGePoint3dArray ctrl = points3d({OdGePoint3d(0, 0, 0),
                                         OdGePoint3d(1, 2, 0),
                                         OdGePoint3d(3, 2, 0),
                                         OdGePoint3d(4, 0, 0)});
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
  OdDbBlockTableRecordPtr pBlock = addBlock(OD_T("B"));
  const OdDbObjectId blockId = pBlock->objectId();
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

// A temporary visibility hides the entity from drawing; it is not filed,
// copied or undone, and setting it leaves the drawing unmodified.
TEST_F(EntityDrawTest, TemporarilyInvisibleEntityDrawsNothingAndIsNeverKept)
{
  OdDbLinePtr pNew = makeLine();
  const OdDbObjectId id = append(pNew);
  pNew.release();
  m_pDb->startUndoRecord();
  {
    OdDbLinePtr pLine = id.safeOpenObject(OdDb::kForWrite);
    EXPECT_EQ(pLine->setTempVisibility(OdDb::Visibility(7)), eInvalidInput);
    ASSERT_EQ(pLine->setTempVisibility(OdDb::kInvisible), eOk);
    EXPECT_EQ(pLine->visibility(), OdDb::kVisible);
    EXPECT_TRUE(odgiRecordDrawable(pLine.get(), nullptr).isEmpty());
    OdDbEntityPtr pCopy = OdDbEntity::cast(pLine->clone());
    EXPECT_EQ(pCopy->tempVisibility(), OdDb::kVisible) << "not copied";
  }
  const OdUInt16 colour = OdDbLinePtr(id.safeOpenObject())->colorIndex();
  OdDbLinePtr(id.safeOpenObject(OdDb::kForWrite))->setColorIndex(colour == 3 ? 4 : 3);
  m_pDb->undo();
  OdDbLinePtr pLine = id.safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(pLine->colorIndex(), colour);
  EXPECT_EQ(pLine->tempVisibility(), OdDb::kInvisible) << "not undone";
  pLine->setTempVisibility(OdDb::kVisible);
  EXPECT_FALSE(odgiRecordDrawable(pLine.get(), nullptr).isEmpty());
}

// ---- details of the entities above -------------------------------------------

int visibleEdges(const OdGiRecordedMesh& mesh)
{
  if (mesh.edgeVisibility.isEmpty())
    return mesh.numEdges();
  int n = 0;
  for (OdUInt8 v : mesh.edgeVisibility)
    n += v == kOdGiVisible ? 1 : 0;
  return n;
}

// Records are made as they are read: the list keeps the ones it points to.
struct RecordRefs : std::vector<const OdGiRecord*>
{
  std::shared_ptr<std::deque<OdGiRecord>> kept = std::make_shared<std::deque<OdGiRecord>>();
};

RecordRefs recordsOfKind(const OdGiRecordedGeometry& rec, OdGiRecord::Kind kind)
{
  RecordRefs out;
  for (const OdGiRecord& r : rec.records())
    if (r.kind == kind)
    {
      out.kept->push_back(r);
      out.push_back(&out.kept->back());
    }
  return out;
}

std::vector<OdString> textsOf(const OdGiRecordedGeometry& rec)
{
  std::vector<OdString> out;
  for (const OdGiRecord* r : recordsOfKind(rec, OdGiRecord::kText))
    out.push_back(r->text->text);
  return out;
}

// Thickness: the curve, its copy one thickness along the normal, and the
// sides as a shell whose visible edges are the verticals the standard shows.
TEST_F(EntityDrawTest, ThicknessExtrudesAlongTheNormal)
{
  struct Case
  {
    const char* name;
    std::function<OdDbEntityPtr()> make;
    OdGiRecord::Kind rim;
    int verticals;  // visible edges of the sides
  };
  const Case cases[] = {
    {"line", [] {
       OdDbLinePtr p = makeLine(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
       p->setThickness(2.0);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kPolyline, 2},
    {"circle", [] {
       OdDbCirclePtr p = OdDbCircle::createObject();
       p->setRadius(1.0);
       p->setThickness(2.0);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kCircle, 0},
    {"arc", [] {
       OdDbEntityPtr p = makeArc(OdGePoint3d(0, 0, 0), 1.0, 0.0, kPi);
       OdDbArc::cast(p.get())->setThickness(2.0);
       return p;
     }, OdGiRecord::kCircularArc, 2},
    {"open polyline", [] {
       OdDbPolylinePtr p = OdDbPolyline::createObject();
       p->addVertexAt(0, OdGePoint2d(0, 0));
       p->addVertexAt(1, OdGePoint2d(2, 0));
       p->addVertexAt(2, OdGePoint2d(2, 2));
       p->setThickness(2.0);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kPolyline, 3},
    {"2d solid", [] {
       OdDbEntityPtr p = makeCorners<OdDbSolid>(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                                OdGePoint3d(1, 1, 0));
       OdDbSolid::cast(p.get())->setThickness(2.0);
       return p;
     }, OdGiRecord::kPolygon, 4},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr pEnt = c.make();
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pEnt.get(), nullptr);
    const auto rims = recordsOfKind(rec, c.rim);
    ASSERT_EQ(rims.size(), 2u);
    ASSERT_EQ(rims[0]->points.size(), rims[1]->points.size());
    for (unsigned int i = 0; i < rims[0]->points.size(); ++i)
      expectPoint(rims[1]->points[i], rims[0]->points[i] + OdGeVector3d(0, 0, 2));
    const auto sides = recordsOfKind(rec, OdGiRecord::kShell);
    ASSERT_EQ(sides.size(), 1u);
    EXPECT_EQ(visibleEdges(*sides[0]->mesh), c.verticals);
    double zMax = -1.0;
    for (const OdGePoint3d& p : sides[0]->mesh->vertices)
      zMax = std::max(zMax, p.z);
    EXPECT_NEAR(zMax, 2.0, kTol);
  }
  // A point with thickness is a line along its normal.
  OdDbPointPtr pPoint = OdDbPoint::createObject();
  pPoint->setPosition(OdGePoint3d(1, 1, 0));
  pPoint->setThickness(3.0);
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pPoint.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 2u);
  expectPoint(rec.records()[1].points[1], OdGePoint3d(1, 1, 3));
}

// A viewport 200 pixels high at 10 pixels a unit: 20 units of view.
class TallViewport : public OdGiViewport
{
public:
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& density, bool) const override
  {
    density.set(10.0, 10.0);
  }
  void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override
  {
    lowerLeft.set(0.0, 0.0);
    upperRight.set(300.0, 200.0);
  }
};

// PDMODE picks the figure (0 dot, 1 nothing, 2 plus, 3 cross, 4 tick, +32
// circle, +64 square); PDSIZE is its size, or a percentage of the view.
TEST_F(EntityDrawTest, PointDisplayModes)
{
  struct Case
  {
    OdInt16 mode;
    double size;
    int lines;      // polylines of two points
    int circles;
    int squares;    // closed polylines of five points
    double extent;  // half the width of the figure's extents (0: not checked)
  };
  const Case cases[] = {
    {0, 0.0, 1, 0, 0, 0.0},   {1, 2.0, 0, 0, 0, 0.0},  {2, 2.0, 2, 0, 0, 1.0},
    {3, 2.0, 2, 0, 0, 1.0},   {4, 2.0, 1, 0, 0, 0.0},  {33, 2.0, 0, 1, 0, 1.0},
    {34, 2.0, 2, 1, 0, 1.0},  {66, 4.0, 2, 0, 1, 2.0}, {98, 2.0, 2, 1, 1, 1.0},
    {2, -10.0, 2, 0, 0, 1.0},  // 10 % of 20 units
    {2, 0.0, 2, 0, 0, 0.5},    // 5 %
  };
  OdStaticRxObject<TallViewport> viewport;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "PDMODE " << c.mode << " PDSIZE " << c.size);
    m_pDb->setPDMODE(c.mode);
    m_pDb->setPDSIZE(c.size);
    OdDbPointPtr pPoint = OdDbPoint::createObject();
    pPoint->setPosition(OdGePoint3d(5, 5, 0));
    append(pPoint);
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pPoint.get(), nullptr, kOdGiStandardDisplay, &viewport);
    int lines = 0, squares = 0;
    for (const OdGiRecord* r : recordsOfKind(rec, OdGiRecord::kPolyline))
      (r->points.size() == 5 ? squares : lines) += 1;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(int(recordsOfKind(rec, OdGiRecord::kCircle).size()), c.circles);
    EXPECT_EQ(squares, c.squares);
    EXPECT_EQ(rec.isViewDependent(), c.size <= 0.0 && (c.mode & 7) != 0);
    if (c.extent > 0.0)
    {
      // Circles by their radius (their points are tessellated), the rest by the extents.
      for (const OdGiRecord* r : recordsOfKind(rec, OdGiRecord::kCircle))
        EXPECT_NEAR(r->majorAxis.length(), c.extent, kTol);
      if (c.circles == 0)
      {
        EXPECT_NEAR(rec.extents().maxPoint().x - 5.0, c.extent, 1e-6);
        EXPECT_NEAR(5.0 - rec.extents().minPoint().y, c.extent, 1e-6);
      }
    }
  }
}

OdDbHatchPtr squareWithHole(OdDbHatch::HatchStyle style = OdDbHatch::kNormal)
{
  OdDbHatchPtr p = OdDbHatch::createObject();
  OdGePoint2dArray outer, inner;
  for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 10), OdGePoint2d(0, 10)})
    outer.append(q);
  for (const OdGePoint2d& q : {OdGePoint2d(4, 4), OdGePoint2d(6, 4), OdGePoint2d(6, 6), OdGePoint2d(4, 6)})
    inner.append(q);
  p->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, outer, OdGeDoubleArray());
  p->appendLoop(OdDbHatch::kPolyline, inner, OdGeDoubleArray());
  p->setHatchStyle(style);
  return p;
}

bool inHole(const OdGePoint3d& p) { return p.x > 4.0 + 1e-9 && p.x < 6.0 - 1e-9 && p.y > 4.0 + 1e-9 && p.y < 6.0 - 1e-9; }

// A solid hatch of islands apart and inside each other: each loop at an even
// depth is a face of its own, largest first, with the loops right inside it
// as its holes (the loops given in any order).
TEST_F(EntityDrawTest, SolidHatchIslandsAreFacesOfTheirOwn)
{
  OdDbHatchPtr p = OdDbHatch::createObject();
  p->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
  auto square = [&](double x, double y, double side) {
    OdGePoint2dArray v;
    for (const OdGePoint2d& q : {OdGePoint2d(x, y), OdGePoint2d(x + side, y), OdGePoint2d(x + side, y + side),
                                 OdGePoint2d(x, y + side)})
      v.append(q);
    p->appendLoop(OdDbHatch::kPolyline, v, OdGeDoubleArray());
  };
  square(4.5, 4.5, 1);  // an island in the hole
  square(20, 0, 2);     // a square apart
  square(4, 4, 2);      // the hole
  square(0, 0, 10);     // the outline
  const OdGiRecordedGeometry rec = odgiRecordDrawable(p.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 1u);
  const OdGiRecord& r = rec.records()[0];
  ASSERT_TRUE(r.mesh);
  // Each loop: its count (negative for a hole) and the first corner.
  std::vector<std::pair<int, OdGePoint3d>> loops;
  for (size_t i = 0; i < r.mesh->faceList.size(); i += size_t(std::abs(r.mesh->faceList[i])) + 1)
    loops.emplace_back(r.mesh->faceList[i], r.mesh->vertices[size_t(r.mesh->faceList[i + 1])]);
  ASSERT_EQ(loops.size(), 4u);
  const std::pair<int, OdGePoint3d> expected[] = {
    {4, OdGePoint3d(0, 0, 0)}, {-4, OdGePoint3d(4, 4, 0)}, {4, OdGePoint3d(20, 0, 0)}, {4, OdGePoint3d(4.5, 4.5, 0)}};
  for (size_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(loops[i].first, expected[i].first) << i;
    expectPoint(loops[i].second, expected[i].second);
  }
}

// A square of 40 x 40 cells of 10, each with a hole of 6 and in that an
// island of 2: the style decides how deep the loops that bound the lines go,
// among thousands of loops. The cells stand off the lines' levels.
TEST_F(EntityDrawTest, HatchStylesCountTheDepthOfEachOfManyIslands)
{
  const int cells = 40;
  auto square = [](OdDbHatch* p, double x, double y, double side) {
    OdGePoint2dArray v;
    for (const OdGePoint2d& q : {OdGePoint2d(x, y), OdGePoint2d(x + side, y), OdGePoint2d(x + side, y + side),
                                 OdGePoint2d(x, y + side)})
      v.append(q);
    p->appendLoop(OdDbHatch::kPolyline, v, OdGeDoubleArray());
  };
  // Where a point lies in its cell: 0 the frame, 1 the hole's ring, 2 the island.
  auto depthAt = [](const OdGePoint3d& p) {
    const double u = std::fmod(p.x, 10.0), v = std::fmod(p.y - 0.125, 10.0);
    if (u > 4.0 && u < 6.0 && v > 4.0 && v < 6.0)
      return 2;
    return u > 2.0 && u < 8.0 && v > 2.0 && v < 8.0 ? 1 : 0;
  };
  for (OdDbHatch::HatchStyle style : {OdDbHatch::kNormal, OdDbHatch::kOuter})
  {
    SCOPED_TRACE(style == OdDbHatch::kNormal ? "normal" : "outer");
    OdDbHatchPtr p = OdDbHatch::createObject();
    square(p, 0, 0.125, 10.0 * cells);
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j)
      {
        square(p, 10.0 * i + 2, 10.0 * j + 2.125, 6);
        square(p, 10.0 * i + 4, 10.0 * j + 4.125, 2);
      }
    p->setHatchStyle(style);
    p->setPatternSpace(0.5);
    p->setPattern(OdDbHatch::kUserDefined, OD_T(""));
    const OdGiRecordedGeometry rec = odgiRecordDrawable(p.get(), nullptr);
    bool seen[3] = {false, false, false};
    for (const OdGiRecord* r : recordsOfKind(rec, OdGiRecord::kPolyline))
      seen[depthAt(r->points[0] + (r->points[1] - r->points[0]) / 2.0)] = true;
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]) << "the holes stay clear";
    EXPECT_EQ(seen[2], style == OdDbHatch::kNormal) << "islands are hatched in the normal style only";
  }
}

// Pattern lines are cut to the loops, even-odd: inside the outer square and
// out of the hole, at the pattern's angle and spacing.
TEST_F(EntityDrawTest, HatchPatternLinesStayInsideTheBoundary)
{
  struct Case
  {
    const char* name;
    std::function<OdDbHatchPtr()> make;
    double angle;   // of every line
    int minLines;   // pieces at least
    bool hole;      // the hole is kept clear
  };
  const Case cases[] = {
    {"user lines", [] {
       OdDbHatchPtr p = squareWithHole();
       p->setPatternSpace(1.0);
       p->setPattern(OdDbHatch::kUserDefined, OD_T(""));
       return p;
     }, 0.0, 11, true},
    {"double user lines at 30 degrees", [] {
       OdDbHatchPtr p = squareWithHole();
       p->setPatternAngle(kPi / 6.0);
       p->setPatternDouble(true);
       p->setPattern(OdDbHatch::kUserDefined, OD_T(""));
       return p;
     }, -1.0, 20, true},
    {"ANSI31", [] {
       OdDbHatchPtr p = squareWithHole();
       p->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
       p->setPatternScale(8.0);
       return p;
     }, kPi / 4.0, 10, true},
    {"dashed ANGLE", [] {
       OdDbHatchPtr p = squareWithHole();
       p->setPattern(OdDbHatch::kPreDefined, OD_T("ANGLE"));
       p->setPatternScale(4.0);
       return p;
     }, -1.0, 40, true},
    {"a pattern the drawing does not know", [] {
       OdDbHatchPtr p = squareWithHole();
       p->setPatternAngle(kPi / 2.0);
       p->setPatternSpace(2.0);
       p->setPattern(OdDbHatch::kCustomDefined, OD_T("NOSUCH"), OdHatchPattern());
       return p;
     }, kPi / 2.0, 5, true},
    {"a line of no number beside a sound one", [] {
       OdHatchPattern pattern;
       pattern.resize(2);
       pattern[0].m_dLineAngle = std::numeric_limits<double>::quiet_NaN();
       pattern[0].m_patternOffset = OdGeVector2d(0, 2);
       pattern[1].m_dLineAngle = kPi / 2.0;
       pattern[1].m_patternOffset = OdGeVector2d(0, 2);
       OdDbHatchPtr p = squareWithHole();
       p->setPattern(OdDbHatch::kCustomDefined, OD_T("DAMAGED"), pattern);
       return p;
     }, kPi / 2.0, 5, true},
    {"ignoring islands", [] {
       OdDbHatchPtr p = squareWithHole(OdDbHatch::kIgnore);
       p->setPattern(OdDbHatch::kUserDefined, OD_T(""));
       return p;
     }, 0.0, 9, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbHatchPtr pHatch = c.make();
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pHatch.get(), nullptr);
    EXPECT_TRUE(recordsOfKind(rec, OdGiRecord::kShell).empty());
    const auto pieces = recordsOfKind(rec, OdGiRecord::kPolyline);
    EXPECT_GE(int(pieces.size()), c.minLines);
    bool crossesHole = false;
    for (const OdGiRecord* r : pieces)
    {
      ASSERT_EQ(r->points.size(), 2u);
      const OdGePoint3d a = r->points[0], b = r->points[1];
      for (const OdGePoint3d& p : {a, b})
      {
        EXPECT_GE(p.x, -1e-9);
        EXPECT_LE(p.x, 10.0 + 1e-9);
        EXPECT_GE(p.y, -1e-9);
        EXPECT_LE(p.y, 10.0 + 1e-9);
      }
      const OdGePoint3d mid = a + (b - a) / 2.0;
      crossesHole = crossesHole || inHole(mid) || inHole(a + (b - a) / 4.0) || inHole(a + (b - a) * 0.75);
      if (c.angle >= 0.0 && !a.isEqualTo(b))
      {
        const OdGeVector3d d = (b - a).normal();
        EXPECT_NEAR(std::fabs(d.x * std::sin(c.angle) - d.y * std::cos(c.angle)), 0.0, 1e-9);
      }
    }
    EXPECT_EQ(crossesHole, !c.hole);
  }
  // User lines one unit apart at y = 0 .. 10; the one through the hole is cut in two.
  OdDbHatchPtr pHatch = squareWithHole();
  pHatch->setPattern(OdDbHatch::kUserDefined, OD_T(""));
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pHatch.get(), nullptr);
  int atFive = 0;
  for (const OdGiRecord* r : recordsOfKind(rec, OdGiRecord::kPolyline))
    if (std::fabs(r->points[0].y - 5.0) < 1e-9)
    {
      ++atFive;
      const double x0 = std::min(r->points[0].x, r->points[1].x), x1 = std::max(r->points[0].x, r->points[1].x);
      EXPECT_TRUE((std::fabs(x0) < 1e-9 && std::fabs(x1 - 4.0) < 1e-9) ||
                  (std::fabs(x0 - 6.0) < 1e-9 && std::fabs(x1 - 10.0) < 1e-9));
    }
  EXPECT_EQ(atFive, 2);
}

// Multiline text: paragraphs, wrapping at the width with an estimated glyph
// width of 0.6 height, non-breaking spaces, stacks as "a/b", height and
// colour codes honoured, other codes stripped.
TEST_F(EntityDrawTest, MTextFormatting)
{
  struct Run
  {
    const wchar_t* text;
    double x, y, height;
    int color;  // index; 3 is the entity's
  };
  struct Case
  {
    const char* name;
    const wchar_t* contents;
    double width;
    std::vector<Run> runs;
  };
  const double pitch = 5.0 / 3.0;
  const std::vector<Case> cases = {
    {"paragraphs", L"a\\Pbb\\Pc", 0.0, {{L"a", 0, -1, 1, 3}, {L"bb", 0, -1 - pitch, 1, 3}, {L"c", 0, -1 - 2 * pitch, 1, 3}}},
    {"wrapping at the width", L"aaa bbb ccc", 4.5, {{L"aaa bbb", 0, -1, 1, 3}, {L"ccc", 0, -1 - pitch, 1, 3}}},
    {"non-breaking space", L"aa\\~bb cc", 2.0, {{L"aa bb", 0, -1, 1, 3}, {L"cc", 0, -1 - pitch, 1, 3}}},
    {"stacked fraction", L"1\\S1^2;", 0.0, {{L"11/2", 0, -1, 1, 3}}},
    {"codes stripped", L"{\\fArial|b1;x}\\Lu\\l\\Q15;v", 0.0, {{L"xuv", 0, -1, 1, 3}}},
    {"height", L"a{\\H2;b}c", 0.0, {{L"a", 0, -2, 1, 3}, {L"b", 0.6, -2, 2, 3}, {L"c", 1.8, -2, 1, 3}}},
    {"relative height", L"a\\H0.5x;b", 0.0, {{L"a", 0, -1, 1, 3}, {L"b", 0.6, -1, 0.5, 3}}},
    {"colour", L"{\\C1;r}g", 0.0, {{L"r", 0, -1, 1, 1}, {L"g", 0.6, -1, 1, 3}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbMTextPtr pText = OdDbMText::createObject();
    pText->setTextHeight(1.0);
    pText->setWidth(c.width);
    pText->setContents(OdString(c.contents));
    pText->setColorIndex(3);
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pText.get(), nullptr);
    const auto texts = recordsOfKind(rec, OdGiRecord::kText);
    ASSERT_EQ(texts.size(), c.runs.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
      const Run& run = c.runs[i];
      EXPECT_EQ(texts[i]->text->text, OdString(run.text));
      expectPoint(texts[i]->text->position, OdGePoint3d(run.x, run.y, 0));
      EXPECT_NEAR(texts[i]->text->height, run.height, kTol);
      EXPECT_EQ(rec.traitsOf(*texts[i]).trueColor.colorIndex(), run.color);
    }
  }
  // A centred attachment centres every line in the box of the width.
  OdDbMTextPtr pText = OdDbMText::createObject();
  pText->setTextHeight(1.0);
  pText->setWidth(10.0);
  pText->setAttachment(OdDbMText::kTopCenter);
  pText->setContents(OD_T("ab"));
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pText.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 1u);
  expectPoint(rec.records()[0].text->position, OdGePoint3d(-0.6, -1, 0));
}

// An attribute definition shows its tag where it is drawn itself; through a
// reference only a constant one shows, with its text.
TEST_F(EntityDrawTest, AttributeDefinitionShowsItsTagInTheEditor)
{
  auto makeDef = [](bool constant) {
    OdDbAttributeDefinitionPtr p = OdDbAttributeDefinition::createObject();
    p->setTag(OD_T("PART"));
    p->setTextString(OD_T("bolt"));
    p->setConstant(constant);
    return p;
  };
  OdDbAttributeDefinitionPtr pLoose = makeDef(false);
  append(pLoose);
  EXPECT_EQ(textsOf(odgiRecordDrawable(pLoose.get(), nullptr)), std::vector<OdString>{OdString(OD_T("PART"))});

  OdDbBlockTableRecordPtr pBlock = addBlock(OD_T("TAGGED"));

  const OdDbObjectId blockId = pBlock->objectId();
  pBlock->appendOdDbEntity(makeDef(true));
  pBlock->appendOdDbEntity(makeDef(false));
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(blockId);
  append(pRef);
  EXPECT_EQ(textsOf(odgiRecordDrawable(pRef.get(), nullptr)), std::vector<OdString>{OdString(OD_T("bolt"))});
}

// A multiple insert draws the block once per cell, each under the cell's marker.
TEST_F(EntityDrawTest, MInsertDrawsEveryCell)
{
  OdDbBlockTableRecordPtr pBlock = addBlock(OD_T("CELL"));
  const OdDbObjectId blockId = pBlock->objectId();
  pBlock->appendOdDbEntity(makeLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  OdDbMInsertBlockPtr pInsert = OdDbMInsertBlock::createObject();
  pInsert->setBlockTableRecord(blockId);
  pInsert->setPosition(OdGePoint3d(10, 0, 0));
  pInsert->setColumns(3);
  pInsert->setRows(2);
  pInsert->setColumnSpacing(5.0);
  pInsert->setRowSpacing(4.0);
  append(pInsert);
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pInsert.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 6u);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
    {
      const std::vector<OdUInt32> hits = rec.recordsWithMarker(r * 3 + c + 1);
      ASSERT_EQ(hits.size(), 1u);
      expectPoint(rec.records()[hits[0]].points[0], OdGePoint3d(10 + 5 * c, 4 * r, 0));
    }
}

class AnnotationDrawTest : public EntityDrawTest
{
protected:
  void SetUp() override
  {
    EntityDrawTest::SetUp();
    odDbRegisterAnnotationAndDataClasses();
  }
  void TearDown() override
  {
    m_pDb.release();
    odDbUnregisterAnnotationAndDataClasses();
    EntityDrawTest::TearDown();
  }
};

// A rotated dimension in a metric drawing (DIMEXO 0.625, DIMEXE 1.25,
// DIMASZ 2.5, DIMTXT 2.5, DIMGAP 0.625, DIMTAD 1, DIMDEC 2, DIMZIN 8,
// DIMDSEP ','): extension lines, dimension line, filled arrowheads, and the
// text above the line.
TEST_F(AnnotationDrawTest, RotatedDimensionParts)
{
  OdDbRotatedDimensionPtr pDim = OdDbRotatedDimension::createObject();
  append(pDim);
  pDim->setXLine1Point(OdGePoint3d(0, 0, 0));
  pDim->setXLine2Point(OdGePoint3d(12.5, 3, 0));
  pDim->setDimLinePoint(OdGePoint3d(0, 10, 0));
  pDim->setRotation(0.0);
  const OdDbDimVarValues v = pDim->effectiveDimVars();
  ASSERT_DOUBLE_EQ(v.exo, 0.625);
  ASSERT_DOUBLE_EQ(v.exe, 1.25);
  ASSERT_DOUBLE_EQ(v.asz, 2.5);
  ASSERT_DOUBLE_EQ(v.txt, 2.5);
  ASSERT_EQ(v.tad, 1);
  ASSERT_EQ(v.dsep, ',');

  const OdGiRecordedGeometry rec = odgiRecordDrawable(pDim.get(), nullptr);
  auto only = [&](OdGsMarker marker) -> OdGiRecord {
    const std::vector<OdUInt32> hits = rec.recordsWithMarker(marker);
    EXPECT_EQ(hits.size(), 1u);
    return rec.records()[hits.empty() ? 0 : hits[0]];
  };
  const OdGiRecord& ext1 = only(2);
  expectPoint(ext1.points[0], OdGePoint3d(0, 0.625, 0));
  expectPoint(ext1.points[1], OdGePoint3d(0, 11.25, 0));
  const OdGiRecord& ext2 = only(3);
  expectPoint(ext2.points[0], OdGePoint3d(12.5, 3.625, 0));
  expectPoint(ext2.points[1], OdGePoint3d(12.5, 11.25, 0));
  double from = 1e9, to = -1e9;
  for (OdUInt32 i : rec.recordsWithMarker(1))
    for (const OdGePoint3d& p : rec.records()[i].points)
    {
      EXPECT_NEAR(p.y, 10.0, kTol);
      from = std::min(from, p.x);
      to = std::max(to, p.x);
    }
  EXPECT_NEAR(from, 0.0, kTol);
  EXPECT_NEAR(to, 12.5, kTol);
  const OdGiRecord& arrow1 = only(4);
  EXPECT_EQ(arrow1.kind, OdGiRecord::kPolygon);
  EXPECT_TRUE(arrow1.filled);
  expectPoint(arrow1.points[0], OdGePoint3d(0, 10, 0));
  expectPoint(arrow1.points[1], OdGePoint3d(2.5, 10 + 2.5 / 6.0, 0));
  expectPoint(only(5).points[0], OdGePoint3d(12.5, 10, 0));
  const OdGiRecord& text = only(6);
  ASSERT_EQ(text.kind, OdGiRecord::kText);
  EXPECT_EQ(text.text->text, OdString(OD_T("12,5")));
  EXPECT_NEAR(text.text->height, 2.5, kTol);
  // Centred over the line, its bottom DIMGAP above it: 4 glyphs of 1.5.
  expectPoint(text.text->position, OdGePoint3d(6.25 - 3.0, 10.625, 0));
}

// Every kind of dimension draws its measurement, formatted as its kind says.
TEST_F(AnnotationDrawTest, EachDimensionKindShowsItsMeasurement)
{
  struct Case
  {
    const char* name;
    std::function<OdDbDimensionPtr()> make;
    const wchar_t* text;
    OdGiRecord::Kind line;  // the kind of the dimension line
  };
  const Case cases[] = {
    {"aligned", [] {
       OdDbAlignedDimensionPtr p = OdDbAlignedDimension::createObject();
       p->setXLine1Point(OdGePoint3d(0, 0, 0));
       p->setXLine2Point(OdGePoint3d(3, 4, 0));
       p->setDimLinePoint(OdGePoint3d(-4, 3, 0));
       return OdDbDimensionPtr(p.get());
     }, L"5", OdGiRecord::kPolyline},
    {"aligned, one point off its plane", [] {
       OdDbAlignedDimensionPtr p = OdDbAlignedDimension::createObject();
       p->setXLine1Point(OdGePoint3d(0, 0, 1.5));
       p->setXLine2Point(OdGePoint3d(3, 4, 0));
       p->setDimLinePoint(OdGePoint3d(-4, 3, 0));
       return OdDbDimensionPtr(p.get());
     }, L"5", OdGiRecord::kPolyline},
    {"three-point angular", [] {
       OdDb3PointAngularDimensionPtr p = OdDb3PointAngularDimension::createObject();
       p->setCenterPoint(OdGePoint3d(0, 0, 0));
       p->setXLine1Point(OdGePoint3d(10, 0, 0));
       p->setXLine2Point(OdGePoint3d(0, 10, 0));
       p->setArcPoint(OdGePoint3d(5, 5, 0));
       return OdDbDimensionPtr(p.get());
     }, L"90\u00B0", OdGiRecord::kCircularArc},
    {"two-line angular", [] {
       OdDb2LineAngularDimensionPtr p = OdDb2LineAngularDimension::createObject();
       p->setXLine1Start(OdGePoint3d(2, 0, 0));
       p->setXLine1End(OdGePoint3d(10, 0, 0));
       p->setXLine2Start(OdGePoint3d(0, 2, 0));
       p->setXLine2End(OdGePoint3d(0, 10, 0));
       p->setArcPoint(OdGePoint3d(5, 5, 0));
       return OdDbDimensionPtr(p.get());
     }, L"90\u00B0", OdGiRecord::kCircularArc},
    {"arc length", [] {
       OdDbArcDimensionPtr p = OdDbArcDimension::createObject();
       p->setCenterPoint(OdGePoint3d(0, 0, 0));
       p->setXLine1Point(OdGePoint3d(10, 0, 0));
       p->setXLine2Point(OdGePoint3d(0, 10, 0));
       p->setArcPoint(OdGePoint3d(8, 8, 0));
       return OdDbDimensionPtr(p.get());
     }, L"\u231215,71", OdGiRecord::kCircularArc},
    {"diametric", [] {
       OdDbDiametricDimensionPtr p = OdDbDiametricDimension::createObject();
       p->setChordPoint(OdGePoint3d(5, 0, 0));
       p->setFarChordPoint(OdGePoint3d(-5, 0, 0));
       return OdDbDimensionPtr(p.get());
     }, L"\u230010", OdGiRecord::kPolyline},
    {"radial", [] {
       OdDbRadialDimensionPtr p = OdDbRadialDimension::createObject();
       p->setCenter(OdGePoint3d(0, 0, 0));
       p->setChordPoint(OdGePoint3d(0, 5, 0));
       return OdDbDimensionPtr(p.get());
     }, L"R5", OdGiRecord::kPolyline},
    {"jogged radial", [] {
       OdDbRadialDimensionLargePtr p = OdDbRadialDimensionLarge::createObject();
       p->setCenter(OdGePoint3d(0, 0, 0));
       p->setChordPoint(OdGePoint3d(20, 0, 0));
       p->setOverrideCenter(OdGePoint3d(5, -5, 0));
       p->setJogPoint(OdGePoint3d(10, -2, 0));
       return OdDbDimensionPtr(p.get());
     }, L"R20", OdGiRecord::kPolyline},
    {"ordinate", [] {
       OdDbOrdinateDimensionPtr p = OdDbOrdinateDimension::createObject();
       p->setOrigin(OdGePoint3d(0, 0, 0));
       p->setDefiningPoint(OdGePoint3d(7, 3, 0));
       p->setLeaderEndPoint(OdGePoint3d(9, 12, 0));
       p->useXAxis();
       return OdDbDimensionPtr(p.get());
     }, L"7", OdGiRecord::kPolyline},
    {"own text around the measurement", [] {
       OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
       p->setXLine2Point(OdGePoint3d(8, 0, 0));
       p->setDimLinePoint(OdGePoint3d(0, 5, 0));
       p->setDimensionText(OD_T("L=<> mm"));
       return OdDbDimensionPtr(p.get());
     }, L"L=8 mm", OdGiRecord::kPolyline},
    {"alternate units", [] {
       OdDbRotatedDimensionPtr p = OdDbRotatedDimension::createObject();
       p->setXLine2Point(OdGePoint3d(25.4, 0, 0));
       p->setDimLinePoint(OdGePoint3d(0, 5, 0));
       p->setDimalt(true);
       return OdDbDimensionPtr(p.get());
     }, L"25,4 [1,000]", OdGiRecord::kPolyline},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbDimensionPtr pDim = c.make();
    append(pDim);
    pDim->setColorIndex(4);
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pDim.get(), nullptr);
    EXPECT_EQ(textsOf(rec), std::vector<OdString>{OdString(c.text)});
    const std::vector<OdUInt32> line = rec.recordsWithMarker(1);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(rec.records()[line[0]].kind, c.line);
    // Arrowheads, except on the ordinate's leader.
    EXPECT_EQ(recordsOfKind(rec, OdGiRecord::kPolygon).empty(), OdDbOrdinateDimension::cast(pDim.get()).get() != nullptr);
    for (const OdGiRecord& r : rec.records())  // ByBlock parts take the dimension's colour
      EXPECT_EQ(rec.traitsOf(r).trueColor.colorIndex(), 4);
  }
}

// A dimension with a block draws the block at the block's position.
TEST_F(AnnotationDrawTest, DimensionWithABlockDrawsTheBlock)
{
  OdDbBlockTableRecordPtr pBlock = addBlock(OD_T("*D1"));
  const OdDbObjectId blockId = pBlock->objectId();
  pBlock->appendOdDbEntity(makeLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)));
  OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
  append(pDim);
  pDim->setXLine2Point(OdGePoint3d(50, 0, 0));
  pDim->setDimBlockId(blockId);
  pDim->setDimBlockPosition(OdGePoint3d(0, 3, 0));
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pDim.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 1u);
  expectPoint(rec.records()[0].points[1], OdGePoint3d(1, 3, 0));
}

// A table of equal rows and columns with its top left corner at the origin.
OdDbTablePtr gridTable(OdUInt32 rows, OdUInt32 columns, double rowHeight, double columnWidth)
{
  OdDbTablePtr pTable = OdDbTable::createObject();
  EXPECT_EQ(pTable->setSize(rows, columns), eOk);
  for (OdUInt32 r = 0; r < rows; ++r)
    pTable->setRowHeight(r, rowHeight);
  for (OdUInt32 c = 0; c < columns; ++c)
    pTable->setColumnWidth(c, columnWidth);
  pTable->setPosition(OdGePoint3d(0, 0, 0));
  return pTable;
}

// A table: its grid lines and the cell texts placed by the alignment and margins.
TEST_F(AnnotationDrawTest, TableDrawsGridAndCells)
{
  OdDbTablePtr pTable = gridTable(3, 2, 2.0, 5.0);
  OdDbTableCell cell;
  cell.text = OD_T("ab");
  cell.textHeight = 1.0;
  ASSERT_EQ(pTable->setCell(1, 0, cell), eOk);
  cell.text = OD_T("c");
  cell.alignment = OdDbTableTypes::kMiddleCenter;
  ASSERT_EQ(pTable->setCell(2, 1, cell), eOk);
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pTable.get(), nullptr);

  const auto lines = recordsOfKind(rec, OdGiRecord::kPolyline);
  ASSERT_EQ(lines.size(), 4u + 3u);
  for (int k = 0; k < 4; ++k)  // the horizontal ones first, down from the top
  {
    expectPoint(lines[k]->points[0], OdGePoint3d(0, -2.0 * k, 0));
    expectPoint(lines[k]->points[1], OdGePoint3d(10, -2.0 * k, 0));
  }
  const auto texts = recordsOfKind(rec, OdGiRecord::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->marker, 1 + 1 * 2 + 0);
  // Top left: one margin (0.06) in from the corner, the baseline a text height lower.
  expectPoint(texts[0]->text->position, OdGePoint3d(0.06, -2.06 - 1.0, 0));
  // Middle centre of the cell from (5, -4) to (10, -6).
  expectPoint(texts[1]->text->position, OdGePoint3d(7.5 - 0.3, -5.5, 0));
}

// A title merged across, inner lines of the data rows hidden, cell margins,
// an auto-scaled cell and a cell style taking its row look from the style.
TEST_F(AnnotationDrawTest, TableDrawsMergedCellsGridVisibilityMarginsAndAutoScale)
{
  OdDbTablePtr pTable = gridTable(4, 3, 2.0, 4.0);
  ASSERT_EQ(pTable->mergeCells(0, 0, 0, 2), eOk);
  ASSERT_EQ(pTable->setGridVisibility(OdDb::kInnerGridLineTypes, OdDbTableTypes::kDataRow, OdDb::kInvisible), eOk);
  OdDbTableCell cell;
  cell.textHeight = 1.0;
  cell.alignment = OdDbTableTypes::kMiddleCenter;
  cell.text = OD_T("Title");
  ASSERT_EQ(pTable->setCell(0, 0, cell), eOk);
  cell.text = OD_T("hidden under the merge");
  ASSERT_EQ(pTable->setCell(0, 1, cell), eOk);
  // Ten characters of 0.6 x 1 would need 6 units: shrunk into 4 - 2 x 0.5.
  cell.text = OD_T("0123456789");
  cell.autoScale = true;
  ASSERT_EQ(pTable->setCell(2, 1, cell), eOk);
  ASSERT_EQ(pTable->setMargin(2, 1, OdDb::kCellMarginLeft | OdDb::kCellMarginRight, 0.5), eOk);
  cell = OdDbTableCell();
  cell.text = OD_T("x");
  cell.textHeight = 1.0;
  ASSERT_EQ(pTable->setCell(3, 0, cell), eOk);
  ASSERT_EQ(pTable->setMargin(3, 0, OdDb::kCellMarginLeft, 1.5), eOk);
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pTable.get(), nullptr);

  const auto texts = recordsOfKind(rec, OdGiRecord::kText);
  ASSERT_EQ(texts.size(), 3u);
  // The title centred over all three columns.
  expectPoint(texts[0]->text->position, OdGePoint3d(6.0 - 0.5 * 0.6 * 5, -1.5, 0));
  EXPECT_NEAR(texts[1]->text->height, 0.5, 1e-9);
  expectPoint(texts[1]->text->position, OdGePoint3d(4.5, -5.0 - 0.25, 0));
  expectPoint(texts[2]->text->position, OdGePoint3d(1.5, -6.06 - 1.0, 0));

  const auto lines = recordsOfKind(rec, OdGiRecord::kPolyline);
  // Horizontal: top, title-header, header-data whole; between the two data
  // rows hidden; the bottom. Vertical: the outer two whole, each inner one
  // only beside the header row.
  ASSERT_EQ(lines.size(), 4u + 2u + 2u);
  expectPoint(lines[3]->points[0], OdGePoint3d(0, -8, 0));
  for (int k = 0; k < 2; ++k)
  {
    const auto* inner = lines[5 + k];
    expectPoint(inner->points[0], OdGePoint3d(4.0 * (k + 1), -2, 0));
    expectPoint(inner->points[1], OdGePoint3d(4.0 * (k + 1), -4, 0));
  }
}

// The table's bookkeeping: merges refused when they overlap or leave the
// table and moved by inserted and deleted rows; margins from the style
// until a cell has its own; the cell style choosing the row look; the
// drawing's "Standard" table style made once.
TEST_F(AnnotationDrawTest, TableMergesMarginsCellStylesAndTheStandardStyle)
{
  OdDbTablePtr pTable = OdDbTable::createObject();
  ASSERT_EQ(pTable->setSize(4, 3), eOk);
  EXPECT_EQ(pTable->mergeCells(0, 0, 0, 2), eOk);
  EXPECT_EQ(pTable->mergeCells(0, 1, 1, 1), eInvalidInput);
  EXPECT_EQ(pTable->mergeCells(2, 4, 0, 0), eInvalidInput);
  EXPECT_EQ(pTable->mergeCells(2, 1, 0, 0), eInvalidInput);
  EXPECT_EQ(pTable->mergeCells(2, 3, 0, 1), eOk);
  EXPECT_EQ(pTable->insertRows(1, 0.5, 2), eOk);
  OdDbTableMergeRange m;
  ASSERT_TRUE(pTable->isMergedCell(5, 1, &m));
  EXPECT_EQ(m.minRow, 4u);
  EXPECT_EQ(m.maxRow, 5u);
  EXPECT_TRUE(pTable->isMergedCell(0, 2));
  EXPECT_EQ(pTable->deleteRows(5), eOk);  // the block keeps its first row
  ASSERT_TRUE(pTable->isMergedCell(4, 1, &m));
  EXPECT_EQ(m.maxRow, 4u);
  EXPECT_EQ(pTable->deleteColumns(0), eOk);  // ... and a block of one cell is no merge
  EXPECT_FALSE(pTable->isMergedCell(4, 0));
  EXPECT_EQ(pTable->mergedRanges().size(), 1u);
  EXPECT_EQ(pTable->insertColumns(1, 1.0), eOk);
  ASSERT_TRUE(pTable->isMergedCell(0, 2, &m));
  EXPECT_EQ(m.maxColumn, 2u);
  EXPECT_EQ(pTable->unmergeCells(0, 0, 0, 2), eOk);
  EXPECT_TRUE(pTable->mergedRanges().empty());

  EXPECT_NEAR(pTable->margin(1, 1, OdDb::kCellMarginLeft), 0.06, 1e-12);
  EXPECT_EQ(pTable->setMargin(1, 1, OdDb::kCellMarginLeft, 0.25), eOk);
  EXPECT_NEAR(pTable->margin(1, 1, OdDb::kCellMarginLeft), 0.25, 1e-12);
  EXPECT_NEAR(pTable->margin(1, 1, OdDb::kCellMarginRight), 0.06, 1e-12);
  EXPECT_EQ(pTable->setMargin(1, 1, OdDb::kCellMarginLeft, -1.0), eOk);
  EXPECT_NEAR(pTable->margin(1, 1, OdDb::kCellMarginLeft), 0.06, 1e-12);
  EXPECT_EQ(pTable->setMargin(9, 1, OdDb::kCellMarginLeft, 1.0), eInvalidIndex);

  EXPECT_EQ(pTable->cellRowType(3, 0), OdDbTableTypes::kDataRow);
  ASSERT_EQ(pTable->setCellStyle(3, 0, OD_T("_HEADER")), eOk);
  EXPECT_EQ(pTable->cellRowType(3, 0), OdDbTableTypes::kHeaderRow);
  EXPECT_EQ(pTable->gridVisibility(OdDb::kHorzInside, OdDbTableTypes::kDataRow), OdDb::kVisible);
  EXPECT_EQ(pTable->setGridVisibility(0x40, OdDbTableTypes::kDataRow, OdDb::kInvisible), eInvalidInput);

  const OdDbObjectId standard = odDbStandardTableStyleId(m_pDb);
  ASSERT_TRUE(standard.isValid());
  EXPECT_EQ(odDbStandardTableStyleId(m_pDb), standard);
  OdDbTableStylePtr pStyle = standard.safeOpenObject();
  EXPECT_EQ(pStyle->getName(), OdString(OD_T("Standard")));
  EXPECT_TRUE(odDbStandardTableStyleId(nullptr).isNull());
}

// A multileader: its leader line with the dogleg, a filled arrowhead at the
// first vertex and its text.
TEST_F(AnnotationDrawTest, MLeaderDrawsLeaderArrowAndContent)
{
  OdDbMLeaderPtr pLeader = OdDbMLeader::createObject();
  int index = -1;
  ASSERT_EQ(pLeader->addLeaderLine(OdGePoint3d(0, 0, 0), index), eOk);
  ASSERT_EQ(pLeader->addLastVertex(index, OdGePoint3d(5, 5, 0)), eOk);
  pLeader->setContents(OD_T("Note"));
  pLeader->setTextLocation(OdGePoint3d(6, 5, 0));
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pLeader.get(), nullptr);
  EXPECT_EQ(textsOf(rec), std::vector<OdString>{OdString(OD_T("Note"))});
  const auto lines = recordsOfKind(rec, OdGiRecord::kPolyline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 3u);
  expectPoint(lines[0]->points[2], OdGePoint3d(5 + pLeader->doglegLength(), 5, 0));
  EXPECT_EQ(lines[0]->marker, 2);
  const auto arrows = recordsOfKind(rec, OdGiRecord::kPolygon);
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_TRUE(arrows[0]->filled);
  expectPoint(arrows[0]->points[0], OdGePoint3d(0, 0, 0));
  const double size = pLeader->arrowSize();
  const OdGePoint3d back = arrows[0]->points[1] + (arrows[0]->points[2] - arrows[0]->points[1]) / 2.0;
  expectPoint(back, OdGePoint3d(size / std::sqrt(2.0), size / std::sqrt(2.0), 0));
}

// Meshes and the solid stand-ins: shells and meshes with their faces, edges and markers.
TEST_F(AnnotationDrawTest, MeshesAndSolidsDrawShells)
{
  struct Case
  {
    const char* name;
    std::function<OdDbEntityPtr()> make;
    OdGiRecord::Kind kind;
    int vertices, faces, visible;  // -1: not checked
  };
  const Case cases[] = {
    {"polyface mesh with a hidden edge", [] {
       OdDbPolyFaceMeshPtr p = OdDbPolyFaceMesh::createObject();
       for (const OdGePoint3d& v : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)})
         p->appendVertex(v);
       p->appendFace(1, 2, 3);
       p->appendFace(1, 3, -4);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kShell, 4, 2, 5},
    {"polygon mesh closed in M", [] {
       OdDbPolygonMeshPtr p = OdDbPolygonMesh::createObject();
       OdGePoint3dArray grid;
       for (int m = 0; m < 3; ++m)
         for (int n = 0; n < 2; ++n)
           grid.append(OdGePoint3d(n, m, m * n));
       p->setMesh(3, 2, grid);
       p->makeMClosed();
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kMesh, 8, 3, -1},
    {"subdivision box", [] {
       OdDbSubDMeshPtr p = OdDbSubDMesh::createObject();
       p->setBox(2, 2, 2);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kShell, 8, 6, 24},
    {"solid box", [] {
       OdDb3dSolidPtr p = OdDb3dSolid::createObject();
       p->createBox(2, 4, 6);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kShell, 8, 6, 24},
    {"solid sphere", [] {
       OdDb3dSolidPtr p = OdDb3dSolid::createObject();
       p->createSphere(3);
       return OdDbEntityPtr(p.get());
     }, OdGiRecord::kShell, -1, -1, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr pEnt = c.make();
    const OdGiRecordedGeometry rec = odgiRecordDrawable(pEnt.get(), nullptr);
    ASSERT_EQ(rec.records().size(), 1u);
    const OdGiRecord& r = rec.records()[0];
    EXPECT_EQ(r.kind, c.kind);
    ASSERT_TRUE(r.mesh);
    if (c.vertices >= 0)
    {
      EXPECT_EQ(int(r.mesh->vertices.size()), c.vertices);
    }
    if (c.faces >= 0)
    {
      EXPECT_EQ(r.mesh->numFaces(), c.faces);
    }
    if (c.visible >= 0)
    {
      EXPECT_EQ(visibleEdges(*r.mesh), c.visible);
    }
    if (!r.mesh->faceMarkers.isEmpty())
    {
      EXPECT_EQ(r.mesh->faceMarkers.last(), r.mesh->numFaces());
    }
  }
  // The box's corners at plus and minus half its sizes; data of another modeller draws nothing.
  OdDb3dSolidPtr pBox = OdDb3dSolid::createObject();
  pBox->createBox(2, 4, 6);
  const OdGiRecordedGeometry rec = odgiRecordDrawable(pBox.get(), nullptr);
  expectPoint(rec.extents().minPoint(), OdGePoint3d(-1, -2, -3));
  expectPoint(rec.extents().maxPoint(), OdGePoint3d(1, 2, 3));
  OdDb3dSolidPtr pData = OdDb3dSolid::createObject();
  OdBinaryData bytes;
  bytes.append(1);
  pData->setModelerData(bytes);
  EXPECT_TRUE(odgiRecordDrawable(pData.get(), nullptr).isEmpty());
}

// Raster images (frame and pixels), viewports (frame on the sheet), sections
// (the section line) and arc-aligned text (a character at a time on the arc).
TEST_F(AnnotationDrawTest, ImagesViewportsSectionsAndArcText)
{
  OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
  pDef->setSize(OdGeVector2d(2, 2));
  OdBinaryData pixels;
  pixels.resize(16, 200);
  pDef->setImageData(pixels);
  const OdDbObjectId defId = m_pDb->addOdDbObject(pDef);
  OdDbRasterImagePtr pImage = OdDbRasterImage::createObject();
  pImage->setImageDefId(defId);
  ASSERT_EQ(pImage->setOrientation(OdGePoint3d(1, 1, 0), OdGeVector3d(4, 0, 0), OdGeVector3d(0, 2, 0)), eOk);
  append(pImage);
  OdGiRecordedGeometry rec = odgiRecordDrawable(pImage.get(), nullptr);
  ASSERT_EQ(recordsOfKind(rec, OdGiRecord::kImage).size(), 1u);
  EXPECT_EQ(recordsOfKind(rec, OdGiRecord::kImage)[0]->image->pixels.size(), 4u);
  auto frames = recordsOfKind(rec, OdGiRecord::kPolyline);
  ASSERT_EQ(frames.size(), 1u);
  ASSERT_EQ(frames[0]->points.size(), 5u);
  expectPoint(frames[0]->points[2], OdGePoint3d(5, 3, 0));
  // The pixel frame the clip boundary is given in: pixel centres at whole numbers, y down.
  OdGeMatrix3d pixelToModel;
  pImage->getPixelToModelTransform(pixelToModel);
  expectPoint(pixelToModel * OdGePoint3d(-0.5, -0.5, 0), OdGePoint3d(1, 3, 0));
  expectPoint(pixelToModel * OdGePoint3d(1.5, 1.5, 0), OdGePoint3d(5, 1, 0));
  OdGePoint2dArray clip;
  clip.append(OdGePoint2d(-0.5, -0.5));
  clip.append(OdGePoint2d(0.5, 0.5));
  ASSERT_EQ(pImage->setClipBoundary(OdDbRasterImage::kRect, clip), eOk);
  pImage->setClipped(true);
  rec = odgiRecordDrawable(pImage.get(), nullptr);
  frames = recordsOfKind(rec, OdGiRecord::kPolyline);
  ASSERT_EQ(frames.size(), 1u);
  expectPoint(frames[0]->points[2], pixelToModel * OdGePoint3d(0.5, 0.5, 0));
  pImage->setClipped(false);
  m_pDb->setIMAGEFRAME(0);
  rec = odgiRecordDrawable(pImage.get(), nullptr);
  EXPECT_TRUE(recordsOfKind(rec, OdGiRecord::kPolyline).empty());

  OdDbViewportPtr pViewport = OdDbViewport::createObject();
  pViewport->setCenterPoint(OdGePoint3d(5, 5, 0));
  pViewport->setWidth(4);
  pViewport->setHeight(2);
  pViewport->setNumber(2);
  rec = odgiRecordDrawable(pViewport.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 1u);
  expectPoint(rec.records()[0].points[0], OdGePoint3d(3, 4, 0));
  expectPoint(rec.records()[0].points[2], OdGePoint3d(7, 6, 0));
  pViewport->setNumber(1);
  EXPECT_TRUE(odgiRecordDrawable(pViewport.get(), nullptr).isEmpty());

  OdDbSectionPtr pSection = OdDbSection::createObject();
  OdGePoint3dArray vertices = points3d({OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  ASSERT_EQ(pSection->setVertices(vertices), eOk);
  rec = odgiRecordDrawable(pSection.get(), nullptr);
  ASSERT_EQ(rec.records().size(), 1u);
  expectPoint(rec.records()[0].points[1], OdGePoint3d(10, 0, 0));

  OdDbArcAlignedTextPtr pArcText = OdDbArcAlignedText::createObject();
  pArcText->setTextString(OD_T("ABC"));
  pArcText->setRadius(10.0);
  pArcText->setStartAngle(0.0);
  pArcText->setEndAngle(kPi);
  rec = odgiRecordDrawable(pArcText.get(), nullptr);
  const std::vector<OdString> chars = textsOf(rec);
  ASSERT_EQ(chars, (std::vector<OdString>{OD_T("A"), OD_T("B"), OD_T("C")}));
  // Fit: the middle character at the top of the arc, reading left to right.
  const OdGiRecordedText& middle = *recordsOfKind(rec, OdGiRecord::kText)[1]->text;
  EXPECT_NEAR(middle.position.y, 10.0, 1e-6);
  EXPECT_TRUE(middle.direction.isEqualTo(OdGeVector3d(1, 0, 0)));
  EXPECT_LT(recordsOfKind(rec, OdGiRecord::kText)[0]->text->position.x, 0.0);
}
} // namespace

TEST_F(EntityDrawTest, ASolidDrawsItsFaceAsAShellWhenShaded)
{
  OdDbEntityPtr p = makeCorners<OdDbSolid>(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0),
                                           OdGePoint3d(1, 1, 0));
  for (OdGiRegenType type : {kOdGiStandardDisplay, kOdGiHideOrShadeCommand, kOdGiRenderCommand})
  {
    const OdGiRecordedGeometry rec = odgiRecordDrawable(p.get(), nullptr, type);
    ASSERT_EQ(rec.records().size(), 1u);
    EXPECT_EQ(rec.records()[0].kind, type == kOdGiStandardDisplay ? OdGiRecord::kPolygon : OdGiRecord::kShell);
  }
}
