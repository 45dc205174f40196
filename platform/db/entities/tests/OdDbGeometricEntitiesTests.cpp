// The geometric standard entities: filing through the drawing file, undo
// and clone; DXF data through entget/entmod; and their geometry against
// hand-computed values.
#include "OdDbEntityTestFixture.h"
#include "OdDbChainTestUtils.h"
#include "OdDb2dPolyline.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbObjectIterator.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbDxfFiler.h"
#include "OdDbEllipse.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHatch.h"
#include "OdDbIdMapping.h"
#include "OdDbLayerTable.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbSubentPath.h"
#include "OdDbRasterImage.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbTaggedFiler.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdDbViewport.h"
#include "OdGeCircArc3d.h"
#include "OdGeCurve3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdResBuf.h"

#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace
{
const double kPi = 3.14159265358979323846;

// Every filed field (through a file-kind filer, so ids read as handles and
// compare across databases) followed by the DXF data without handle and owner.
std::string describe(const OdDbObject* pObj)
{
  // The filer is of the file kind, so references come out as handles and the text of an object
  // read back from a drawing can equal the text of the one that was written. The undo and clone
  // steps compare through the same text, so a change here shifts what they can notice.
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kFileFiler, pObj->database());
  pObj->dwgOutFields(pFiler);
  std::ostringstream out;
  out << pObj->isA()->name().toUtf8() << " [";
  // The cast prints each element as a number, and the comma keeps neighbours apart: 1 followed by
  // 23 gives "1,23," while 12 followed by 3 gives "12,3,". Without the comma both would read
  // "123".
  for (OdUInt64 i = 0; i < pFiler->length(); ++i)
    out << int(pFiler->data()[i]) << ',';
  out << "]";
  OdDbResBufDxfFilerPtr pDxf = OdDbResBufDxfFiler::createObject(pObj->database());
  pObj->dxfOutFields(pDxf);
  // The filter goes by group code alone, so another item that carries 5 or 330 is left out of this
  // half as well. Leaving the two out lets a clone that is not in a drawing describe itself
  // exactly like its source.
  for (OdResBufPtr p = pDxf->chain(); !p.isNull(); p = p->next())
    if (p->restype() != 5 && p->restype() != 330)
      out << " (" << p->restype() << ' ' << p->valueText().toUtf8() << ')';
  return out.str();
}

// The temporary smart pointer lives until the whole return expression is done, so the raw pointer
// stays valid while describe runs. The object is let go before the caller goes on, which leaves it
// free to be opened for write.
std::string describeId(const OdDbObjectId& id) { return describe(id.safeOpenObject().get()); }

::testing::AssertionResult near3(const OdGePoint3d& a, const OdGePoint3d& b, double tol = 1e-9)
{
  // Compares the straight distance between the points, with the tolerance itself still accepted. A
  // NaN coordinate makes the comparison false and so counts as a failure. Returning an
  // AssertionResult lets EXPECT_TRUE print both points instead of a bare "false".
  if (a.distanceTo(b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") != (" << b.x << "," << b.y
                                       << "," << b.z << ")";
}

// Extends the base fixture with a layer "L1" and a block builder. The layer is there before each
// test body runs, because the entmod test moves entities onto it by name and the viewport case
// freezes it by id.
class GeometricEntitiesTest : public EntityDbTest
{
protected:
  void SetUp() override
  {
    // The base set-up has to come first, since the next line already uses the database in m_pDb.
    EntityDbTest::SetUp();
    OdDbLayerTablePtr pLayers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(OD_T("L1"));
    // The id belongs to m_pDb alone. In a drawing read back from a file the layer has to be found
    // again by name, as the viewport check does.
    m_layerL1 = pLayers->add(pLayer);
  }
  // A block "B" with a line (0,0)-(1,0), a circle r 1 at the origin and, when asked, a text.
  OdDbObjectId makeBlock(const OdChar* name, bool withText)
  {
    // Start point, centre and radius are not set here, so the geometry of the block rests partly
    // on the defaults of a new line and a new circle. The name is used as given, so two calls on
    // one database need two names: the table uses "B" and "M".
    OdDbBlockTableRecordPtr pBlock = addBlock(name);
    const OdDbObjectId id = pBlock->objectId();
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(1, 0, 0));
    pBlock->appendOdDbEntity(pLine);
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pBlock->appendOdDbEntity(pCircle);
    if (withText)
    {
      OdDbTextPtr pText = OdDbText::createObject();
      pText->setTextString(OD_T("T"));
      pBlock->appendOdDbEntity(pText);
    }
    return id;
  }

  // Id of layer "L1" in m_pDb, filled in by SetUp.
  OdDbObjectId m_layerL1;
};

// ---- the table of populated objects ---------------------------------------------------

struct EntityCase
{
  // Shown through SCOPED_TRACE when an expectation fails, which is how a failure inside the shared
  // loops is traced to its class.
  const char* name;
  // Builds the populated object and adds it (entities to model space); its id.
  std::function<OdDbObjectId(GeometricEntitiesTest&, OdDbDatabase*)> make;
  // Changes an own field (object open for write).
  std::function<void(OdDbObject*)> modify;
  // Checks the populated values through the getters (after a round trip).
  std::function<void(const OdDbObject*)> check;
  // entget/entmod: the subclass markers, and one own field to edit.
  std::vector<const char*> markers;
  // Group code of the item to edit. It is looked up in the section of the last entry of markers,
  // so it has to be a code the most derived class writes itself: the arc uses 50 under "AcDbArc",
  // not the radius code 40, which sits under "AcDbCircle".
  int code;
  // Changes the value in the result buffer chain and nothing else. The entity follows when the
  // test passes the chain to oddbEntMod.
  std::function<void(OdResBuf*)> edit;
  // Runs after the chain has been applied, so it has to expect the value set by edit, not the one
  // set by make.
  std::function<void(const OdDbObject*)> checkEdit;
};

// The using declarations turn protected members of the fixture into public ones. The builders in
// entityCases are lambdas of a free function, not members of the fixture, and could not name
// append, makeBlock or m_layerL1 otherwise.
class GeometricEntitiesTableTest : public GeometricEntitiesTest
{
public:
  using GeometricEntitiesTest::append;
  using GeometricEntitiesTest::makeBlock;
  using GeometricEntitiesTest::m_layerL1;
};

// Narrows the plain object that a check receives to its class, as a smart pointer that keeps it
// alive for the expression. cast gives null for an object of another class, so a case has to name
// the class its own make builds.
template <class T>
OdSmartPtr<T> as(const OdDbObject* p)
{
  return OdSmartPtr<T>(T::cast(p));
}

// Builds the table anew on each call. The entries are filled by position: name, make, modify,
// check, markers, code, edit, checkEdit. To be usable in both table tests, modify has to change
// something that describe prints, and check has to hold right after make as well as after a save
// and read. The cases of one test share one database, so a builder must not take a name that
// another one uses.
std::vector<EntityCase> entityCases()
{
  std::vector<EntityCase> cases;
  // Group 11 is the end point of a line. The edit moves it from (4, 6, 3) to (7, 7, 0), so the
  // check cannot pass on the old value.
  cases.push_back({"line",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbLinePtr p = OdDbLine::createObject();
                     p->setStartPoint(OdGePoint3d(1, 2, 3));
                     p->setEndPoint(OdGePoint3d(4, 6, 3));
                     p->setThickness(0.5);
                     // Gives the entity a colour of its own. The entmod test later writes 3 into
                     // group 62, so 5 makes that edit a real change.
                     p->setColorIndex(5);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbLine::cast(p)->setEndPoint(OdGePoint3d(9, 9, 9)); },
                   [](const OdDbObject* p) {
                     EXPECT_TRUE(near3(as<OdDbLine>(p)->endPoint(), OdGePoint3d(4, 6, 3)));
                     EXPECT_EQ(as<OdDbLine>(p)->thickness(), 0.5);
                   },
                   {"AcDbEntity", "AcDbLine"},
                   11,
                   [](OdResBuf* rb) { rb->setPoint3d(OdGePoint3d(7, 7, 0)); },
                   [](const OdDbObject* p) { EXPECT_TRUE(near3(as<OdDbLine>(p)->endPoint(), OdGePoint3d(7, 7, 0))); }});
  cases.push_back({"ray",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbRayPtr p = OdDbRay::createObject();
                     p->setBasePoint(OdGePoint3d(1, 1, 0));
                     // The direction has length 2 on purpose. The setter has to bring it to length
                     // one: (0, 2, 0) divided by 2 is (0, 1, 0), which the check compares with the
                     // Y axis.
                     p->setUnitDir(OdGeVector3d(0, 2, 0));
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbRay::cast(p)->setBasePoint(OdGePoint3d(5, 5, 5)); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbRay>(p)->unitDir(), OdGeVector3d::kYAxis); },
                   {"AcDbEntity", "AcDbRay"},
                   10,
                   [](OdResBuf* rb) { rb->setPoint3d(OdGePoint3d(2, 3, 4)); },
                   [](const OdDbObject* p) { EXPECT_TRUE(near3(as<OdDbRay>(p)->basePoint(), OdGePoint3d(2, 3, 4))); }});
  cases.push_back({"xline",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbXlinePtr p = OdDbXline::createObject();
                     p->setBasePoint(OdGePoint3d(0, 1, 0));
                     // The stored direction is about (0.7071, 0.7071, 0), which is why the check
                     // compares with a tolerance. The edit through group 11 puts in (0, 0, 3) and
                     // expects the Z axis back, so the path through entmod has to normalise just
                     // as the setter does.
                     p->setUnitDir(OdGeVector3d(1, 1, 0));
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbXline::cast(p)->setUnitDir(OdGeVector3d::kZAxis); },
                   [](const OdDbObject* p) {
                     EXPECT_TRUE(as<OdDbXline>(p)->unitDir().isEqualTo(OdGeVector3d(1, 1, 0).normal()));
                   },
                   {"AcDbEntity", "AcDbXline"},
                   11,
                   [](OdResBuf* rb) { rb->setVector3d(OdGeVector3d(0, 0, 3)); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbXline>(p)->unitDir(), OdGeVector3d::kZAxis); }});
  cases.push_back({"circle",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbCirclePtr p = OdDbCircle::createObject();
                     p->setCenter(OdGePoint3d(1, 2, 0));
                     p->setRadius(3);
                     p->setThickness(1);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbCircle::cast(p)->setRadius(7); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbCircle>(p)->radius(), 3.0); },
                   {"AcDbEntity", "AcDbCircle"},
                   40,
                   [](OdResBuf* rb) { rb->setDouble(4.5); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbCircle>(p)->radius(), 4.5); }});
  // An arc files as a circle with angles: centre and radius stand under "AcDbCircle" and the two
  // angles under "AcDbArc", hence three markers in this order.
  cases.push_back({"arc",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbArcPtr p = OdDbArc::createObject();
                     p->setCenter(OdGePoint3d(0, 0, 1));
                     p->setRadius(2);
                     // Angles are in radians, and the entget chain holds them in radians too: the
                     // edit writes 1.0 into group 50 and expects a start angle of 1.0, not of one
                     // degree.
                     p->setStartAngle(0.25);
                     p->setEndAngle(2.0);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbArc::cast(p)->setEndAngle(3.0); },
                   [](const OdDbObject* p) { EXPECT_DOUBLE_EQ(as<OdDbArc>(p)->endAngle(), 2.0); },
                   {"AcDbEntity", "AcDbCircle", "AcDbArc"},
                   50,
                   [](OdResBuf* rb) { rb->setDouble(1.0); },
                   [](const OdDbObject* p) { EXPECT_DOUBLE_EQ(as<OdDbArc>(p)->startAngle(), 1.0); }});
  cases.push_back({"ellipse",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbEllipsePtr p = OdDbEllipse::createObject();
                     // This setter reports a status, so it is tested where it is called. EXPECT is
                     // needed here, because a gtest ASSERT returns without a value and the lambda
                     // has to return an id. At half a turn the angle and the parameter of an
                     // ellipse agree whatever the ratio, so the check can ask for an end parameter
                     // of exactly pi.
                     EXPECT_EQ(p->set(OdGePoint3d(1, 1, 0), OdGeVector3d::kZAxis, OdGeVector3d(3, 0, 0), 0.5, 0.0,
                                      kPi),
                               eOk);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbEllipse::cast(p)->setRadiusRatio(0.25); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbEllipse>(p)->radiusRatio(), 0.5);
                     EXPECT_DOUBLE_EQ(as<OdDbEllipse>(p)->endParam(), kPi);
                   },
                   {"AcDbEntity", "AcDbEllipse"},
                   40,
                   [](OdResBuf* rb) { rb->setDouble(0.75); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbEllipse>(p)->radiusRatio(), 0.75); }});
  cases.push_back({"point",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbPointPtr p = OdDbPoint::createObject();
                     p->setPosition(OdGePoint3d(3, 4, 5));
                     p->setEcsRotation(0.5);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbPoint::cast(p)->setPosition(OdGePoint3d()); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbPoint>(p)->ecsRotation(), 0.5); },
                   {"AcDbEntity", "AcDbPoint"},
                   10,
                   [](OdResBuf* rb) { rb->setPoint3d(OdGePoint3d(1, 1, 1)); },
                   [](const OdDbObject* p) { EXPECT_TRUE(near3(as<OdDbPoint>(p)->position(), OdGePoint3d(1, 1, 1))); }});
  // A solid files its corners under the marker "AcDbTrace". Groups 10 to 13 are the corners 0 to
  // 3, so editing group 12 has to change the corner with index 2.
  cases.push_back({"solid",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbSolidPtr p = OdDbSolid::createObject();
                     // Gives the corners (0,0), (1,1), (2,4) and (3,9). They all differ, so a
                     // corner that is filed in the wrong place shows up.
                     for (OdUInt16 i = 0; i < 4; ++i)
                       p->setPointAt(i, OdGePoint3d(i, i * i, 0));
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbSolid::cast(p)->setPointAt(2, OdGePoint3d(-1, -1, 0)); },
                   [](const OdDbObject* p) {
                     // The getter fills this point. It starts at the origin, so a call that leaves
                     // it alone cannot pass for the expected (3, 9, 0).
                     OdGePoint3d q;
                     as<OdDbSolid>(p)->getPointAt(3, q);
                     EXPECT_TRUE(near3(q, OdGePoint3d(3, 9, 0)));
                   },
                   {"AcDbEntity", "AcDbTrace"},
                   12,
                   [](OdResBuf* rb) { rb->setPoint3d(OdGePoint3d(5, 5, 0)); },
                   [](const OdDbObject* p) {
                     OdGePoint3d q;
                     as<OdDbSolid>(p)->getPointAt(2, q);
                     EXPECT_TRUE(near3(q, OdGePoint3d(5, 5, 0)));
                   }});
  cases.push_back({"face",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbFacePtr p = OdDbFace::createObject();
                     for (OdUInt16 i = 0; i < 4; ++i)
                       p->setVertexAt(i, OdGePoint3d(i, 0, i));
                     // Edge visibility is filed as bits in group 70, with 1, 2, 4 and 8 for the
                     // edges 0 to 3, so this sets 4. The edit writes 1 instead, which has to hide
                     // edge 0.
                     p->makeEdgeInvisibleAt(2);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbFace::cast(p)->makeEdgeVisibleAt(2); },
                   [](const OdDbObject* p) {
                     // Starts as the opposite of the expected answer, so the getter has to write
                     // it for the check to pass.
                     bool visible = true;
                     as<OdDbFace>(p)->isEdgeVisibleAt(2, visible);
                     EXPECT_FALSE(visible);
                   },
                   {"AcDbEntity", "AcDbFace"},
                   70,
                   [](OdResBuf* rb) { rb->setInt16(1); },
                   [](const OdDbObject* p) {
                     bool visible = true;
                     as<OdDbFace>(p)->isEdgeVisibleAt(0, visible);
                     EXPECT_FALSE(visible);
                   }});
  cases.push_back({"polyline",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbPolylinePtr p = OdDbPolyline::createObject();
                     // The bulge is the tangent of a quarter of the arc's angle, so 1.0 makes the
                     // segment from (0,0) to (2,0) a half circle. Start and end width differ here
                     // to tell the two apart when the vertex is filed.
                     p->addVertexAt(0, OdGePoint2d(0, 0), 1.0, 0.1, 0.2);
                     p->addVertexAt(1, OdGePoint2d(2, 0));
                     p->addVertexAt(2, OdGePoint2d(2, 2), 0.0, 0.3, 0.3);
                     // Closing adds a segment from the last vertex back to the first, not a fourth
                     // vertex: the check still expects three.
                     p->setClosed(true);
                     p->setElevation(1.5);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbPolyline::cast(p)->setBulgeAt(0, -0.5); },
                   [](const OdDbObject* p) {
                     OdDbPolylinePtr pl = as<OdDbPolyline>(p);
                     EXPECT_EQ(pl->numVerts(), 3u);
                     EXPECT_EQ(pl->getBulgeAt(0), 1.0);
                     // Both start at zero, so the 0.3 found in e must come from getWidthsAt.
                     double s = 0, e = 0;
                     pl->getWidthsAt(2, s, e);
                     EXPECT_EQ(e, 0.3);
                     EXPECT_TRUE(pl->isClosed());
                   },
                   {"AcDbEntity", "AcDbPolyline"},
                   38,
                   [](OdResBuf* rb) { rb->setDouble(4.0); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbPolyline>(p)->elevation(), 4.0); }});
  cases.push_back({"2d polyline",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
                     // The four vertices zigzag through (0,0), (1,1), (2,0) and (3,1), and the
                     // second one alone gets a bulge. They have to be in place before splineFit,
                     // which works from the vertices the polyline already has.
                     for (int i = 0; i < 4; ++i)
                     {
                       OdDb2dVertexPtr v = OdDb2dVertex::createObject();
                       v->setPosition(OdGePoint3d(i, i % 2, 0));
                       v->setBulge(i == 1 ? 0.5 : 0.0);
                       p->appendVertex(v);
                     }
                     p->setElevation(2.0);
                     p->splineFit(OdDb::k2dQuadSplinePoly, 4);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDb2dPolyline::cast(p)->straighten(); },
                   [](const OdDbObject* p) {
                     OdDb2dPolylinePtr pl = as<OdDb2dPolyline>(p);
                     EXPECT_EQ(pl->polyType(), OdDb::k2dQuadSplinePoly);
                     // The fit adds vertices for the curve and keeps the four drawn ones as
                     // control vertices, so there must be more than four and the first has to be
                     // marked as a control vertex.
                     EXPECT_GT(pl->numVerts(), 4u);
                     EXPECT_EQ(pl->vertexAt(0)->vertexType(), OdDb::k2dSplineCtlVertex);
                   },
                   {"AcDbEntity", "AcDb2dPolyline"},
                   40,
                   [](OdResBuf* rb) { rb->setDouble(0.25); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDb2dPolyline>(p)->defaultStartWidth(), 0.25); }});
  // The edit writes 9 into group 70, which is 8 for a 3D polyline plus 1 for closed. Writing 1
  // alone would drop the bit that tells the kind of polyline.
  cases.push_back({"3d polyline",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdGePoint3dArray pts = points3d({OdGePoint3d(0, 0, 0),
                                                      OdGePoint3d(3, 4, 0),
                                                      OdGePoint3d(3, 4, 12)});
                     OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
                     for (const OdGePoint3d& q : pts)
                     {
                       OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
                       v->setPosition(q);
                       p->appendVertex(v);
                     }
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDb3dPolyline::cast(p)->removeVertexAt(0); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDb3dPolyline>(p)->numVerts(), 3u);
                     EXPECT_TRUE(near3(as<OdDb3dPolyline>(p)->vertexAt(2)->position(), OdGePoint3d(3, 4, 12)));
                   },
                   {"AcDbEntity", "AcDb3dPolyline"},
                   70,
                   [](OdResBuf* rb) { rb->setInt16(9); },
                   [](const OdDbObject* p) { EXPECT_TRUE(as<OdDb3dPolyline>(p)->isClosed()); }});
  cases.push_back({"spline",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdGePoint3dArray fit = points3d({OdGePoint3d(0, 0, 0),
                                                      OdGePoint3d(1, 2, 0),
                                                      OdGePoint3d(3, 1, 0),
                                                      OdGePoint3d(4, 3, 0)});
                     OdDbSplinePtr p = OdDbSpline::createObject();
                     // The tolerance of 0.0 asks for a curve through the points themselves. The
                     // check then finds all four fit points, so the spline has to keep its fit
                     // data when it is filed, not just the control points worked out from them.
                     // The modify step adds a fifth fit point.
                     EXPECT_EQ(p->setFitData(fit, 3, 0.0, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0)), eOk);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbSpline::cast(p)->insertFitPointAt(1, OdGePoint3d(0.5, 1, 0)); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbSpline>(p)->numFitPoints(), 4);
                     EXPECT_EQ(as<OdDbSpline>(p)->degree(), 3);
                   },
                   {"AcDbEntity", "AcDbSpline"},
                   43,
                   [](OdResBuf* rb) { rb->setDouble(1e-6); },
                   [](const OdDbObject* p) {
                     int degree;
                     bool rational, closed, periodic;
                     OdGePoint3dArray ctrl;
                     OdGeDoubleArray knots, weights;
                     // Group 43 is the tolerance of the control points and 42 that of the knots.
                     // The edit sets 43 to 1e-6, and the check reads both but compares the first,
                     // so mixing them up is noticed.
                     double ctrlTol = 0, knotTol = 0;
                     as<OdDbSpline>(p)->getNurbsData(degree, rational, closed, periodic, ctrl, knots, weights,
                                                     ctrlTol, knotTol);
                     EXPECT_EQ(ctrlTol, 1e-6);
                   }});
  // Text carries the marker "AcDbText" twice in DXF, with the vertical mode in the second section.
  // The list of markers is compared item by item and in order, so the repeated name has to stay.
  cases.push_back({"text",
                   [](GeometricEntitiesTest& t, OdDbDatabase* pDb) {
                     OdDbTextPtr p = OdDbText::createObject();
                     p->setTextString(OD_T("Garden"));
                     p->setPosition(OdGePoint3d(1, 1, 0));
                     p->setAlignmentPoint(OdGePoint3d(2, 1, 0));
                     p->setHorizontalMode(OdDb::kTextCenter);
                     p->setHeight(2.5);
                     p->setWidthFactor(0.8);
                     p->setOblique(0.1);
                     p->setRotation(0.3);
                     p->setTextStyle(pDb->getTextStyleStandardId());
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbText::cast(p)->setTextString(OD_T("Other")); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbText>(p)->textString(), OdString(OD_T("Garden")));
                     EXPECT_EQ(as<OdDbText>(p)->horizontalMode(), OdDb::kTextCenter);
                     // The style is looked up in the object's own database. After the drawing is
                     // read back the object lives in another database, and an id taken from m_pDb
                     // would not be equal to the one it holds.
                     EXPECT_EQ(as<OdDbText>(p)->textStyle(), p->database()->getTextStyleStandardId());
                   },
                   {"AcDbEntity", "AcDbText", "AcDbText"},
                   1,
                   [](OdResBuf* rb) { rb->setString(OD_T("Pond")); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbText>(p)->textString(), OdString(OD_T("Pond"))); }});
  cases.push_back({"attribute definition",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbAttributeDefinitionPtr p = OdDbAttributeDefinition::createObject();
                     // The setter folds a tag to capitals and takes out the spaces: "plant name"
                     // has to come back as "PLANTNAME".
                     p->setTag(OD_T("plant name"));
                     p->setPrompt(OD_T("Name?"));
                     p->setTextString(OD_T("Oak"));
                     p->setVerifiable(true);
                     p->setInvisible(true);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbAttributeDefinition::cast(p)->setPrompt(OD_T("?")); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbAttributeDefinition>(p)->tag(), OdString(OD_T("PLANTNAME")));
                     EXPECT_TRUE(as<OdDbAttributeDefinition>(p)->isVerifiable());
                     // The definition is made verifiable and invisible but not constant, so this
                     // shows that setting those two flags does not set the third.
                     EXPECT_FALSE(as<OdDbAttributeDefinition>(p)->isConstant());
                   },
                   {"AcDbEntity", "AcDbText", "AcDbAttributeDefinition"},
                   3,
                   [](OdResBuf* rb) { rb->setString(OD_T("Species?")); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbAttributeDefinition>(p)->prompt(), OdString(OD_T("Species?")));
                   }});
  cases.push_back({"mtext",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbMTextPtr p = OdDbMText::createObject();
                     // The braces group a run of text, \H2; sets its height and \P starts a new
                     // paragraph. text() strips the codes and keeps the break as a newline, so the
                     // check expects "Big" and "Small" on two lines.
                     p->setContents(OD_T("{\\H2;Big}\\PSmall"));
                     p->setLocation(OdGePoint3d(5, 5, 0));
                     p->setTextHeight(1.5);
                     p->setWidth(20);
                     p->setAttachment(OdDbMText::kMiddleCenter);
                     p->setRotation(kPi / 2);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbMText::cast(p)->setWidth(3); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbMText>(p)->text(), OdString(OD_T("Big\nSmall")));
                     EXPECT_EQ(as<OdDbMText>(p)->attachment(), OdDbMText::kMiddleCenter);
                     EXPECT_NEAR(as<OdDbMText>(p)->rotation(), kPi / 2, 1e-12);
                   },
                   {"AcDbEntity", "AcDbMText"},
                   41,
                   [](OdResBuf* rb) { rb->setDouble(12.0); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbMText>(p)->width(), 12.0); }});
  cases.push_back({"arc-aligned text",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbArcAlignedTextPtr p = OdDbArcAlignedText::createObject();
                     p->setTextString(OD_T("Round"));
                     p->setCenter(OdGePoint3d(1, 0, 0));
                     p->setRadius(4);
                     p->setTextSize(0.5);
                     p->reverseCharOrder(true);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbArcAlignedText::cast(p)->setRadius(9); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbArcAlignedText>(p)->textString(), OdString(OD_T("Round")));
                     EXPECT_TRUE(as<OdDbArcAlignedText>(p)->isReversedCharOrder());
                   },
                   {"AcDbEntity", "AcDbArcAlignedText"},
                   1,
                   [](OdResBuf* rb) { rb->setString(OD_T("Bend")); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbArcAlignedText>(p)->textString(), OdString(OD_T("Bend")));
                   }});
  cases.push_back({"hatch",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbHatchPtr p = OdDbHatch::createObject();
                     // The case takes in a named pattern, three kinds of boundary, gradient
                     // colours and an origin point, so that one hatch covers many branches of its
                     // filing. The edit changes the pattern scale in group 41 and expects the
                     // loops to come through untouched.
                     p->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
                     p->setPatternScale(2.0);
                     p->setPatternAngle(0.5);
                     OdGePoint2dArray square;
                     square.append(OdGePoint2d(0, 0));
                     square.append(OdGePoint2d(2, 0));
                     square.append(OdGePoint2d(2, 2));
                     square.append(OdGePoint2d(0, 2));
                     // A loop from vertices, as opposed to edges. The empty array means no bulges,
                     // so the four sides are straight.
                     p->appendLoop(OdDbHatch::kExternal, square, OdGeDoubleArray());
                     OdDbHatchEdgeArray hole;
                     // A full turn from 0 to 2 pi makes one arc edge a closed loop by itself: a
                     // circle of radius 0.5 inside the square. This is the loop with index 1 that
                     // the modify step removes.
                     hole.append(OdDbHatchEdge::arc(OdGePoint2d(1, 1), 0.5, 0.0, 2 * kPi));
                     p->appendLoop(OdDbHatch::kDefault, hole);
                     OdDbHatchEdgeArray edges;
                     OdGeDoubleArray knots;
                     // A spline of degree 2 with three control points needs 3 + 2 + 1 = 6 knots.
                     // Three equal knots at each end make the curve start at (5, 0) and end at (7,
                     // 0).
                     for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0})
                       knots.append(k);
                     OdGePoint2dArray ctrl;
                     ctrl.append(OdGePoint2d(5, 0));
                     ctrl.append(OdGePoint2d(6, 1));
                     ctrl.append(OdGePoint2d(7, 0));
                     edges.append(OdDbHatchEdge::spline(2, knots, ctrl));
                     // The lower half of an ellipse around (6, 0), from (5, 0) through (6, -0.5)
                     // to (7, 0). It meets the spline at both ends, so the two edges bound one
                     // closed area.
                     edges.append(OdDbHatchEdge::ellipse(OdGePoint2d(6, 0), OdGeVector2d(1, 0), 0.5, kPi, 2 * kPi, true));
                     p->appendLoop(OdDbHatch::kExternal, edges);
                     // One colour is given by index and the other by its red, green and blue
                     // parts, so both ways of storing a colour are filed.
                     OdCmColor colors[2];
                     colors[0].setColorIndex(1);
                     colors[1].setRGB(10, 20, 30);
                     const double values[2] = {0.0, 1.0};
                     p->setGradientColors(2, colors, values);
                     p->setAssociative(true);
                     p->setOriginPoint(OdGePoint2d(0.5, 0.25));
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbHatch::cast(p)->removeLoopAt(1); },
                   [](const OdDbObject* p) {
                     OdDbHatchPtr h = as<OdDbHatch>(p);
                     EXPECT_EQ(h->numLoops(), 3);
                     EXPECT_EQ(h->patternName(), OdString(OD_T("ANSI31")));
                     EXPECT_EQ(h->numPatternDefinitions(), 1);
                     EXPECT_EQ(h->originPoint(), OdGePoint2d(0.5, 0.25));
                     OdInt32 type = 0;
                     OdDbHatchEdgeArray edges;
                     h->getLoopAt(2, type, edges);
                     // Guards the access to edges[0] below. A failed ASSERT leaves this lambda
                     // alone, and the calling test goes on with its next step.
                     ASSERT_EQ(edges.size(), 2u);
                     EXPECT_EQ(edges[0].type, OdDbHatchEdge::kSpline);
                     unsigned int n = 0;
                     OdCmColorArray colors;
                     OdGeDoubleArray values;
                     h->getGradientColors(n, colors, values);
                     EXPECT_EQ(n, 2u);
                     EXPECT_TRUE(h->associative());
                   },
                   {"AcDbEntity", "AcDbHatch"},
                   41,
                   [](OdResBuf* rb) { rb->setDouble(3.0); },
                   [](const OdDbObject* p) {
                     EXPECT_EQ(as<OdDbHatch>(p)->patternScale(), 3.0);
                     EXPECT_EQ(as<OdDbHatch>(p)->numLoops(), 3);  // loops are kept
                   }});
  cases.push_back({"block reference",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     auto& tt = static_cast<GeometricEntitiesTableTest&>(t);
                     const OdDbObjectId block = tt.makeBlock(OD_T("B"), false);
                     OdDbBlockReferencePtr p = OdDbBlockReference::createObject();
                     p->setBlockTableRecord(block);
                     p->setPosition(OdGePoint3d(10, 0, 0));
                     p->setScaleFactors(OdGeScale3d(2, 3, 1));
                     p->setRotation(0.5);
                     // The reference goes into the drawing before its attribute is added, so it
                     // already has the id that the check expects to find as the attribute's owner.
                     const OdDbObjectId id = tt.append(p);
                     OdDbAttributePtr pAttr = OdDbAttribute::createObject();
                     pAttr->setTag(OD_T("HEIGHT"));
                     pAttr->setTextString(OD_T("12 m"));
                     p->appendAttribute(pAttr);
                     return id;
                   },
                   [](OdDbObject* p) { OdDbBlockReference::cast(p)->setRotation(1.0); },
                   [](const OdDbObject* p) {
                     OdDbBlockReferencePtr r = as<OdDbBlockReference>(p);
                     EXPECT_EQ(r->scaleFactors(), OdGeScale3d(2, 3, 1));
                     // Has to hold before the first attribute is opened, because the next line
                     // takes element 0 without asking again.
                     ASSERT_EQ(r->attributeIds().size(), 1u);
                     OdDbAttributePtr a = r->attributeIds()[0].safeOpenObject();
                     EXPECT_EQ(a->textString(), OdString(OD_T("12 m")));
                     EXPECT_EQ(a->ownerId(), r->objectId());
                   },
                   {"AcDbEntity", "AcDbBlockReference"},
                   41,
                   [](OdResBuf* rb) { rb->setDouble(5.0); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbBlockReference>(p)->scaleFactors().sx, 5.0); }});
  cases.push_back({"multiple insert",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     auto& tt = static_cast<GeometricEntitiesTableTest&>(t);
                     OdDbMInsertBlockPtr p = OdDbMInsertBlock::createObject();
                     // A different block name from the case above, because both blocks are made in
                     // the same database.
                     p->setBlockTableRecord(tt.makeBlock(OD_T("M"), false));
                     p->setColumns(3);
                     p->setRows(2);
                     // Columns, rows and the two spacings are four different numbers, so a value
                     // filed in the place of another is noticed. In the chain 70 is the column
                     // count, which the edit raises from 3 to 6.
                     p->setColumnSpacing(4);
                     p->setRowSpacing(5);
                     return tt.append(p);
                   },
                   [](OdDbObject* p) { OdDbMInsertBlock::cast(p)->setRows(7); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbMInsertBlock>(p)->rowSpacing(), 5.0); },
                   {"AcDbEntity", "AcDbBlockReference", "AcDbMInsertBlock"},
                   70,
                   [](OdResBuf* rb) { rb->setInt16(6); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbMInsertBlock>(p)->columns(), 6); }});
  cases.push_back({"light",
                   [](GeometricEntitiesTest& t, OdDbDatabase*) {
                     OdDbLightPtr p = OdDbLight::createObject();
                     p->setName(OD_T("Lamp"));
                     p->setLightType(OdDbLight::kSpotLight);
                     p->setPosition(OdGePoint3d(0, 0, 5));
                     p->setTargetLocation(OdGePoint3d(1, 0, 0));
                     p->setHasTarget(true);
                     // The hotspot angle comes first and is the smaller of the two. The status is
                     // tested here, since a refused pair would otherwise go unseen: the check
                     // below does not look at the angles.
                     EXPECT_EQ(p->setHotspotAndFalloff(0.3, 0.6), eOk);
                     OdGiShadowParameters shadow;
                     shadow.shadowType = OdGiShadowParameters::kShadowMaps;
                     shadow.shadowMapSize = 1024;
                     p->setShadowParameters(shadow);
                     p->setWebFile(OD_T("lamp.ies"));
                     p->setLampColorType(OdDbLight::kPreset);
                     p->setLampColorPreset(OdDbLight::kHalogen);
                     p->setPhysicalIntensity(800);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbLight::cast(p)->setOn(false); },
                   [](const OdDbObject* p) {
                     OdDbLightPtr l = as<OdDbLight>(p);
                     EXPECT_EQ(l->shadowParameters().shadowMapSize, 1024);
                     EXPECT_EQ(l->lampColorPreset(), OdDbLight::kHalogen);
                     EXPECT_EQ(l->webFile(), OdString(OD_T("lamp.ies")));
                   },
                   {"AcDbEntity", "AcDbLight"},
                   1,
                   [](OdResBuf* rb) { rb->setString(OD_T("Sun")); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbLight>(p)->name(), OdString(OD_T("Sun"))); }});
  cases.push_back({"raster image",
                   [](GeometricEntitiesTest& t, OdDbDatabase* pDb) {
                     OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::createObject();
                     pDef->setSourceFileName(OD_T("site.png"));
                     pDef->setSize(OdGeVector2d(640, 480));
                     // The definition has to be in the drawing before the image can refer to it by
                     // id. It is owned by the named objects dictionary, not by model space.
                     const OdDbObjectId defId = pDb->addOdDbObject(pDef, pDb->getNamedObjectsDictionaryId());
                     OdDbRasterImagePtr p = OdDbRasterImage::createObject();
                     p->setImageDefId(defId);
                     // The two axes, 64 and 48 long, have the same 4 to 3 proportion as the 640 by
                     // 480 pixels of the definition, so the image is not stretched.
                     p->setOrientation(OdGePoint3d(1, 1, 0), OdGeVector3d(64, 0, 0), OdGeVector3d(0, 48, 0));
                     p->setBrightness(70);
                     p->setFade(20);
                     OdGePoint2dArray clip;
                     clip.append(OdGePoint2d(10, 10));
                     clip.append(OdGePoint2d(100, 90));
                     // A rectangular clip is given by two opposite corners, so the check expects a
                     // boundary of two points, not four.
                     p->setClipBoundary(OdDbRasterImage::kRect, clip);
                     p->setClipped(true);
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p);
                   },
                   [](OdDbObject* p) { OdDbRasterImage::cast(p)->setContrast(10); },
                   [](const OdDbObject* p) {
                     OdDbRasterImagePtr r = as<OdDbRasterImage>(p);
                     EXPECT_EQ(r->brightness(), 70);
                     EXPECT_EQ(r->clipBoundary().size(), 2u);
                     OdDbRasterImageDefPtr d = r->imageDefId().safeOpenObject();
                     EXPECT_EQ(d->sourceFileName(), OdString(OD_T("site.png")));
                   },
                   {"AcDbEntity", "AcDbRasterImage"},
                   283,
                   [](OdResBuf* rb) { rb->setInt16(40); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbRasterImage>(p)->fade(), 40); }});
  cases.push_back({"viewport",
                   [](GeometricEntitiesTest& t, OdDbDatabase* pDb) {
                     OdDbViewportPtr p = OdDbViewport::createObject();
                     p->setCenterPoint(OdGePoint3d(100, 80, 0));
                     p->setWidth(150);
                     p->setHeight(100);
                     p->setViewCenter(OdGePoint2d(5, 6));
                     p->setViewHeight(50);
                     p->setTwistAngle(0.2);
                     p->setLocked();
                     OdDbObjectIdArray layers;
                     layers.append(static_cast<GeometricEntitiesTableTest&>(t).m_layerL1);
                     p->freezeLayersInViewport(layers);
                     // The viewport goes into paper space, unlike the other entities of the table,
                     // which append without naming a block.
                     return static_cast<GeometricEntitiesTableTest&>(t).append(p, pDb->getPaperSpaceId());
                   },
                   [](OdDbObject* p) { OdDbViewport::cast(p)->setUnlocked(); },
                   [](const OdDbObject* p) {
                     OdDbViewportPtr v = as<OdDbViewport>(p);
                     EXPECT_TRUE(v->isLocked());
                     OdDbLayerTablePtr pLayers = p->database()->getLayerTableId().safeOpenObject();
                     // The layer is found by name in the object's own database. m_layerL1 is an id
                     // of the first database and would mean nothing to the drawing read back.
                     EXPECT_TRUE(v->isLayerFrozenInViewport(pLayers->getAt(OD_T("L1"))));
                     // The scale is derived, not set: a height of 100 showing a view 50 high gives
                     // 100 / 50 = 2.
                     EXPECT_DOUBLE_EQ(v->customScale(), 2.0);
                   },
                   {"AcDbEntity", "AcDbViewport"},
                   45,
                   [](OdResBuf* rb) { rb->setDouble(25.0); },
                   [](const OdDbObject* p) { EXPECT_EQ(as<OdDbViewport>(p)->viewHeight(), 25.0); }});
  return cases;
}
} // namespace

// Every class through the drawing file, undo and the copy filer.
TEST_F(GeometricEntitiesTest, RoundTripsThroughFileUndoAndClone)
{
  // One table serves the whole test, and the index i ties each case to its id and its description.
  // Adding to one of the three lists without the others would compare objects of different cases.
  const std::vector<EntityCase> cases = entityCases();
  std::vector<OdDbObjectId> ids;
  std::vector<std::string> expected;
  for (const EntityCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    ids.push_back(c.make(*this, m_pDb));
    // Taken as soon as the object is made, and the yardstick for the file, undo and clone steps.
    // It therefore has to stay true while later cases add their objects to the same database.
    expected.push_back(describeId(ids.back()));
    // Checks the getters before anything is filed, so that a builder or getter at fault is told
    // apart from a loss in the file.
    c.check(ids.back().safeOpenObject().get());
  }

  const OdString path = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath("entities.dwg"));
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  for (size_t i = 0; i < cases.size(); ++i)
  {
    SCOPED_TRACE(std::string("file: ") + cases[i].name);
    // Ids do not carry over between databases but handles do: the handle of the object written
    // finds its counterpart in the drawing that was read.
    const OdDbObjectId readId = pRead->getOdDbObjectId(ids[i].getHandle());
    ASSERT_FALSE(readId.isNull());
    OdDbObjectPtr pObj = readId.safeOpenObject();
    EXPECT_EQ(describe(pObj), expected[i]);
    // The description can be equal and still be misread by a getter, so the values are asked for
    // as well.
    cases[i].check(pObj.get());
  }
  pRead.release();

  for (size_t i = 0; i < cases.size(); ++i)
  {
    SCOPED_TRACE(std::string("undo: ") + cases[i].name);
    // Each case gets a record of its own, so that the single undo below takes back this change and
    // leaves the earlier objects as they are.
    m_pDb->startUndoRecord();
    {
      // The inner block ends the write access before the object is described and the undo runs.
      // The change has to be finished by then, and undo itself has to write to the object.
      OdDbObjectPtr pObj = ids[i].safeOpenObject(OdDb::kForWrite);
      cases[i].modify(pObj);
    }
    // Proves that modify did change something. Without it, the comparison after the undo would
    // also pass for a modify that does nothing.
    EXPECT_NE(describeId(ids[i]), expected[i]);
    m_pDb->undo();
    EXPECT_EQ(describeId(ids[i]), expected[i]);
  }

  for (size_t i = 0; i < cases.size(); ++i)
  {
    SCOPED_TRACE(std::string("clone: ") + cases[i].name);
    OdDbObjectPtr pSource = ids[i].safeOpenObject();
    // The sources have been changed and undone by now, so this step also relies on the undo step
    // having brought them back to the expected state.
    OdDbObjectPtr pCopy = OdDbObject::cast(pSource->clone());
    ASSERT_FALSE(pCopy.isNull());
    // A clone is not in a drawing until it is added to one, so it has no id. It still has to
    // describe itself like its source, with references and subclass data included.
    EXPECT_TRUE(pCopy->objectId().isNull());
    EXPECT_EQ(describe(pCopy), expected[i]);
  }
}

// A line's thickness and normal come back bit for bit through the drawing
// file, undo and the copy, also where they differ from a plain line's only
// in the sign of a zero; a line set back to the plain values is one again.
TEST_F(GeometricEntitiesTest, ALineKeepsItsThicknessAndNormalBitForBit)
{
  struct Case
  {
    const char* name;
    double thickness;
    OdGeVector3d normal;
  };
  // The normals all have length one, for the tilted one 0.36 + 0.64 = 1, so the setter has no
  // reason to scale them and the exact bits are expected back. The two negative zeros equal the
  // plain values under ==, so a shortcut for plain lines that tests with == would lose their sign.
  const Case cases[] = {
    {"plain", 0.0, OdGeVector3d::kZAxis},
    {"thick", 2.5, OdGeVector3d::kZAxis},
    {"turned over", 0.0, OdGeVector3d(0, 0, -1)},
    {"negative zero thickness", -0.0, OdGeVector3d::kZAxis},
    {"negative zero in the normal", 0.0, OdGeVector3d(-0.0, 0, 1)},
    {"tilted and thick", -1.5, OdGeVector3d(0, 0.6, 0.8)},
  };
  // Packs the four numbers into a string of their raw bytes. An EXPECT_EQ on doubles takes 0.0 and
  // -0.0 for the same, while the bytes differ in the sign bit. The length is passed along, so zero
  // bytes do not end the string early.
  auto bits = [](double thickness, const OdGeVector3d& n) {
    const double v[4] = {thickness, n.x, n.y, n.z};
    return std::string(reinterpret_cast<const char*>(v), sizeof(v));
  };
  auto bitsOf = [&](const OdDbObjectId& id) {
    OdDbLinePtr pLine = id.safeOpenObject();
    return bits(pLine->thickness(), pLine->normal());
  };
  std::vector<OdDbObjectId> ids;
  for (const Case& c : cases)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(1, 2, 0));
    pLine->setThickness(c.thickness);
    pLine->setNormal(c.normal);
    ids.push_back(append(pLine));
  }
  const OdString path = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath("lines.dwg"));
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  for (size_t i = 0; i < ids.size(); ++i)
  {
    SCOPED_TRACE(cases[i].name);
    const std::string expected = bits(cases[i].thickness, cases[i].normal);
    // The line in the first database comes first: if the setters already lose a bit, this fails
    // before the file or the copy is blamed.
    EXPECT_EQ(bitsOf(ids[i]), expected);
    EXPECT_EQ(bitsOf(pRead->getOdDbObjectId(ids[i].getHandle())), expected);
    OdDbLinePtr pCopy = OdDbLine::cast(ids[i].safeOpenObject()->clone());
    EXPECT_EQ(bits(pCopy->thickness(), pCopy->normal()), expected);

    // The edit changes both fields to values no case uses, so the undo has to restore each of
    // them. The inner block closes the line before undo writes to it.
    m_pDb->startUndoRecord();
    {
      OdDbLinePtr pLine = ids[i].safeOpenObject(OdDb::kForWrite);
      pLine->setThickness(7.0);
      pLine->setNormal(OdGeVector3d(1, 0, 0));
    }
    m_pDb->undo();
    EXPECT_EQ(bitsOf(ids[i]), expected);
  }
  // Saved again, the drawing read is the file it was read from.
  const OdString again = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath("again.dwg"));
  // The loop above edited lines in m_pDb and only read from pRead, so pRead is still exactly what
  // was loaded. That is what allows a comparison byte by byte.
  pRead->writeFile(again);
  QFile first(path.toQString()), second(again.toQString());
  ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  // Compared inside EXPECT_TRUE, so that a difference does not print two whole files.
  EXPECT_TRUE(first.readAll() == second.readAll());
  pRead.release();

  // The last case is the tilted and thick line, so both fields have to travel back to the plain
  // values.
  OdDbLinePtr pLine = ids.back().safeOpenObject(OdDb::kForWrite);
  pLine->setThickness(0.0);
  // The vector is five long and has to be stored as (0, 0, 1), with the same bits as the Z axis.
  pLine->setNormal(OdGeVector3d(0, 0, 5));
  EXPECT_EQ(bits(pLine->thickness(), pLine->normal()), bits(0.0, OdGeVector3d::kZAxis));
  OdGeExtents3d extents;
  // With no thickness left, the box is that of the segment from the origin to (1, 2, 0).
  ASSERT_EQ(pLine->getGeomExtents(extents), eOk);
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(1, 2, 0));
}

// The DXF chain of every class: markers, an edited colour, layer and own field
// land; a value of the wrong kind is refused and nothing changes.
TEST_F(GeometricEntitiesTest, EntGetAndEntModOfEveryClass)
{
  for (const EntityCase& c : entityCases())
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = c.make(*this, m_pDb);
    OdResBufPtr pChain = oddbEntGet(id);
    ASSERT_FALSE(pChain.isNull());
    std::vector<std::string> markers;
    // Gathers the subclass markers in the order of the chain. Order and repeats both count in the
    // comparison below.
    for (OdResBuf* p = pChain; p; p = p->nextPtr())
      if (p->restype() == 100)
        markers.push_back(p->getString().toUtf8());
    // Turned into strings so that the text is compared and not the addresses of the literals.
    std::vector<std::string> wanted(c.markers.begin(), c.markers.end());
    EXPECT_EQ(markers, wanted);

    const std::string before = describeId(id);
    {
      // The faulty edit is made in a copy, because pChain is still needed unspoiled for the good
      // edit further down.
      OdResBufPtr pBad = OdResBuf::copyChain(pChain);
      // The search is limited to the section of the last marker, since the same code can mean
      // something else in the section of a base class. The pointer is an item inside the chain,
      // not a copy, so setting it changes the chain.
      OdResBuf* pItem = findInSection(pBad, OdString(c.markers.back()).c_str(), c.code);
      ASSERT_NE(pItem, nullptr);
      // Replaces the value by an empty binary chunk, where the cases want a point, a vector, a
      // number or a string.
      pItem->setBinaryChunk(OdBinaryData());
      EXPECT_NE(oddbEntMod(id, pBad), eOk);
      // A refusal has to be complete. If the fields before the faulty item had already been
      // applied, the description would differ here.
      EXPECT_EQ(describeId(id), before);
    }

    // Both items are used without asking whether they were found, so the chain has to list a
    // colour and a layer for each class, also for the cases that never set a colour.
    pChain->find(62)->setInt16(3);
    // The layer named here has to exist in the drawing. SetUp made it.
    pChain->find(8)->setString(OD_T("L1"));
    // Looked up again, because the earlier pointer led into the copied chain.
    OdResBuf* pItem = findInSection(pChain, OdString(c.markers.back()).c_str(), c.code);
    ASSERT_NE(pItem, nullptr);
    c.edit(pItem);
    ASSERT_EQ(oddbEntMod(id, pChain), eOk);
    // Opened after the chain has been applied, so the getters see the new state. The colour and
    // layer checks are the same for each class, and checkEdit adds the class's own field.
    OdDbEntityPtr pEnt = id.safeOpenObject();
    EXPECT_EQ(pEnt->colorIndex(), 3);
    EXPECT_EQ(pEnt->layer(), OdString(OD_T("L1")));
    c.checkEdit(pEnt);
  }
}

namespace
{
// The references of a block by handle, sorted (handles compare across databases).
std::vector<std::string> referenceHandles(const OdDbObjectId& blockId)
{
  OdDbBlockTableRecordPtr pBlock = blockId.safeOpenObject();
  OdDbObjectIdArray refs;
  // EXPECT and not ASSERT, because the function returns a value. If the call fails, the list stays
  // as it was and the caller's comparison shows the difference.
  EXPECT_EQ(pBlock->getBlockReferenceIds(refs), eOk);
  std::vector<std::string> out;
  for (const OdDbObjectId& id : refs)
  {
    // A list that was copied with its block could still point into the source drawing. This
    // catches that, which equal handles alone would hide.
    EXPECT_EQ(id.database(), blockId.database());
    out.push_back(id.getHandle().ascii().toUtf8());
  }
  // The order of the references in a block is not part of what is tested. The lists are compared
  // as text, so the caller has to sort its expected handles the same way.
  std::sort(out.begin(), out.end());
  return out;
}

// Finds the block of the same name in another database, where ids from the first one are of no
// use. A name that is not in the table gives a null id.
OdDbObjectId blockNamed(OdDbDatabase* pDb, const OdChar* name)
{
  OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject();
  return pTable->getAt(name);
}
} // namespace

// The block's list of references survives the drawing file, erase and its
// undo, and cloning (within the drawing and into a new one).
TEST_F(GeometricEntitiesTest, BlockReferenceIdsSurviveFileUndoAndClone)
{
  const OdDbObjectId blockId = makeBlock(OD_T("B"), false);
  OdDbObjectIdArray refIds;
  std::vector<std::string> handles;
  for (int i = 0; i < 2; ++i)
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    pRef->setBlockTableRecord(blockId);
    pRef->setPosition(OdGePoint3d(5.0 * i, 0, 0));
    refIds.append(append(pRef));
    handles.push_back(refIds.last().getHandle().ascii().toUtf8());
  }
  std::sort(handles.begin(), handles.end());
  // The starting point for the rest of the test: setting the block on a reference and appending it
  // has to be enough to list it.
  ASSERT_EQ(referenceHandles(blockId), handles);

  // A block made after its reference (a later handle, read after it).
  OdDbObjectId lateRefId;
  {
    OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
    // Points at "B" for now, because the block it is meant for does not exist yet. "Late" is made
    // afterwards and so gets the later handle.
    pRef->setBlockTableRecord(blockId);
    lateRefId = append(pRef);
  }
  const OdDbObjectId lateId = makeBlock(OD_T("Late"), false);
  {
    OdDbBlockReferencePtr pRef = lateRefId.safeOpenObject(OdDb::kForWrite);
    // Moving a reference to another block has to take it off the first list and put it on the
    // second. The two lists are checked below.
    pRef->setBlockTableRecord(lateId);
  }
  ASSERT_EQ(referenceHandles(blockId), handles);
  const std::vector<std::string> lateHandles{lateRefId.getHandle().ascii().toUtf8()};
  ASSERT_EQ(referenceHandles(lateId), lateHandles);

  const OdString path = OdString::fromQString(QDir(kvn::testing::currentHome()->path()).filePath("refs.dwg"));
  m_pDb->writeFile(path);
  {
    // This first reading asks for the lists without any edit, so they have to be complete from the
    // file alone.
    OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
    EXPECT_EQ(referenceHandles(blockNamed(pRead, OD_T("Late"))), lateHandles);
    EXPECT_EQ(referenceHandles(blockNamed(pRead, OD_T("B"))), handles);
  }
  {
    // Edited before the blocks are asked: moved to the other block, listed once.
    OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
    // A second reading of the same file, so that no list has been asked for before the edits. The
    // id of the block is looked up, but its references are left alone until both edits are done.
    const OdDbObjectId readLate = blockNamed(pRead, OD_T("Late"));
    {
      OdDbBlockReferencePtr pRef = pRead->getOdDbObjectId(refIds[0].getHandle()).safeOpenObject(OdDb::kForWrite);
      // Moves the first reference from "B" to "Late" while the lists are still unasked. It must
      // end up in the new list and not also in the old one.
      pRef->setBlockTableRecord(readLate);
    }
    {
      OdDbBlockReferencePtr pRef = pRead->getOdDbObjectId(refIds[1].getHandle()).safeOpenObject(OdDb::kForWrite);
      // The second reference stays with "B" and is merely shifted. Opening it for write must not
      // list it twice.
      pRef->setPosition(OdGePoint3d(1, 1, 0));
    }
    // The expected list is the one late reference plus the moved one, sorted again after the
    // addition. "B" is left with the second reference.
    std::vector<std::string> moved = lateHandles;
    moved.push_back(refIds[0].getHandle().ascii().toUtf8());
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(referenceHandles(readLate), moved);
    EXPECT_EQ(referenceHandles(blockNamed(pRead, OD_T("B"))),
              std::vector<std::string>{refIds[1].getHandle().ascii().toUtf8()});
  }

  m_pDb->startUndoRecord();
  {
    // The scope ends the write access, so the reference is closed before the list is read and
    // before the undo brings it back.
    OdDbObjectPtr pRef = refIds[0].safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pRef->erase(), eOk);
  }
  EXPECT_EQ(referenceHandles(blockId), std::vector<std::string>{refIds[1].getHandle().ascii().toUtf8()});
  m_pDb->undo();
  EXPECT_EQ(referenceHandles(blockId), handles);

  // A deep clone is listed with the originals.
  OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
  OdDbObjectIdArray one;
  one.append(refIds[1]);
  m_pDb->deepCloneObjects(one, m_pDb->getModelSpaceId(), *pMap);
  // The pair goes in with the original as its key, and compute fills in the clone. If the original
  // was not cloned the call returns false, which the ASSERT turns into a stop before the value is
  // used.
  OdDbIdPair pair(refIds[1]);
  ASSERT_TRUE(pMap->compute(pair));
  std::vector<std::string> withClone = handles;
  withClone.push_back(pair.value().getHandle().ascii().toUtf8());
  std::sort(withClone.begin(), withClone.end());
  EXPECT_EQ(referenceHandles(blockId), withClone);

  // A new drawing of one reference lists only that reference's clone.
  OdDbDatabasePtr pOut = m_pDb->wblock(one, OdGePoint3d::kOrigin);
  const OdDbObjectId outBlock = blockNamed(pOut, OD_T("B"));
  ASSERT_FALSE(outBlock.isNull());
  EXPECT_EQ(referenceHandles(outBlock).size(), 1u);
  // The whole drawing keeps all three.
  OdDbDatabasePtr pAll = m_pDb->wblock();
  // Three are the two original references and the deep clone. The fourth reference in the drawing
  // belongs to "Late" and must not be counted here.
  EXPECT_EQ(referenceHandles(blockNamed(pAll, OD_T("B"))).size(), 3u);
}

// A block that a cloned reference uses comes into the other drawing with its
// own entities, whatever the duplicate-record rule.
TEST_F(GeometricEntitiesTest, AWblockCloneOfAReferenceBringsItsBlocksEntities)
{
  // The id outlives the scope below, while the pointers to the block and its entities do not, so
  // the block is closed before a reference uses it and before it is cloned.
  OdDbObjectId crown;
  {
    OdDbBlockTableRecordPtr pBlock = addBlock(OD_T("Crown"));
    crown = pBlock->objectId();
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setRadius(2);
    pBlock->appendOdDbEntity(pCircle);
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(0, 0, 3));
    pBlock->appendOdDbEntity(pLine);
  }
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(crown);
  const OdDbObjectId refId = append(pRef);
  // Lets go of the reference, so that cloning can open it in both rounds of the loop.
  pRef.release();
  for (OdDb::DuplicateRecordCloning drc : {OdDb::kDrcIgnore, OdDb::kDrcReplace})
  {
    SCOPED_TRACE(int(drc));
    // A fresh drawing for each rule, so the second round does not find the block left by the
    // first.
    OdDbDatabasePtr pDest = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
    m_pDb->wblockCloneObjects(OdDbObjectIdArray({refId}), pDest->getModelSpaceId(), *pMap, drc);
    const OdDbObjectId copied = blockNamed(pDest, OD_T("Crown"));
    ASSERT_FALSE(copied.isNull());
    OdDbBlockTableRecordPtr pCopied = copied.safeOpenObject();
    // Exactly two: fewer means the block came over without its content, more means an entity was
    // copied twice.
    ASSERT_EQ(pCopied->numEntities(), 2u);
    for (OdDbObjectIteratorPtr it = pCopied->newIterator(); !it->done(); it->step())
    {
      // The clones have to live in the target drawing and name the copied block as their owner. An
      // owner id left over from the source would still be a valid id, but in the other database.
      EXPECT_EQ(it->objectId().database(), pDest.get());
      EXPECT_EQ(it->entity()->ownerId(), copied);
    }
  }
  // Cloning copies and does not move, so after both rounds the source block still has its circle
  // and its line.
  OdDbBlockTableRecordPtr pSource = crown.safeOpenObject();
  EXPECT_EQ(pSource->numEntities(), 2u);
}

// Works without a drawing or a style, so the width comes from the estimate of 0.6 of the height
// per character: 4 * 0.6 * 2 = 4.8. adjustAlignment has to be called by hand, and it derives the
// position from the alignment point unless the text is left and base aligned, where it goes the
// other way.
TEST_F(GeometricEntitiesTest, AdjustedAlignmentPlacesTheTextFromItsAlignmentPoint)
{
  // "ABCD" at height 2: 4.8 wide with the estimated character width.
  struct Case
  {
    const char* name;
    OdDb::TextHorzMode h;
    OdDb::TextVertMode v;
    OdGePoint3d position;  // for the alignment point (10, 20), unrotated
  };
  // Centred text starts half a width to the left, 10 - 2.4 = 7.6, and right aligned text a full
  // width, 10 - 4.8 = 5.2. Vertically, top goes down by the height, 20 - 2 = 18, and middle by
  // half of it, 20 - 1 = 19, while bottom stays at 20.
  const Case cases[] = {
    {"centre bottom", OdDb::kTextCenter, OdDb::kTextBottom, {7.6, 20, 0}},
    {"right top", OdDb::kTextRight, OdDb::kTextTop, {5.2, 18, 0}},
    {"left middle", OdDb::kTextLeft, OdDb::kTextVertMid, {10, 19, 0}},
    {"middle", OdDb::kTextMid, OdDb::kTextBase, {7.6, 19, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbTextPtr text = OdDbText::createObject();
    text->setTextString(OD_T("ABCD"));
    text->setHeight(2.0);
    text->setHorizontalMode(c.h);
    text->setVerticalMode(c.v);
    text->setAlignmentPoint(OdGePoint3d(10, 20, 0));
    text->adjustAlignment();
    EXPECT_TRUE(text->position().isEqualTo(c.position, OdGeTol(1e-9)))
      << text->position().x << "," << text->position().y;
    // The alignment point is the input here and has to stay where it was put.
    EXPECT_TRUE(text->alignmentPoint().isEqualTo(OdGePoint3d(10, 20, 0)));
  }
  // Turned by 90 degrees the offsets turn with it.
  OdDbTextPtr turned = OdDbText::createObject();
  turned->setTextString(OD_T("ABCD"));
  turned->setHeight(2.0);
  // The arc tangent of 1 is a quarter of pi, so this is half of pi. The right aligned offset
  // (-4.8, 0) turns into (0, -4.8), which puts the position at 20 - 4.8 = 15.2.
  turned->setRotation(std::atan(1.0) * 2.0);
  turned->setHorizontalMode(OdDb::kTextRight);
  turned->setAlignmentPoint(OdGePoint3d(10, 20, 0));
  turned->adjustAlignment();
  EXPECT_TRUE(turned->position().isEqualTo(OdGePoint3d(10, 15.2, 0), OdGeTol(1e-9)));
  // Left/base: the alignment point follows the position.
  OdDbTextPtr plain = OdDbText::createObject();
  plain->setPosition(OdGePoint3d(3, 4, 0));
  plain->adjustAlignment();
  EXPECT_TRUE(plain->alignmentPoint().isEqualTo(OdGePoint3d(3, 4, 0)));
}

// A TrueType style measures with its font: in a proportional font "iiii" is
// far narrower than "WWWW", the extents and the alignment use the same
// width, and a shape-font style keeps the estimate.
TEST_F(GeometricEntitiesTest, TextWidthsAreMeasuredWithTheStylesTrueTypeFont)
{
  const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  // The widths depend on a font file of the system, so without it the test is skipped instead of
  // failing.
  if (!QFileInfo::exists(font))
    GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
  OdDbTextStyleTablePtr styles = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  auto addStyle = [&](const char* name, const OdString& file) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OdString(name));
    style->setFileName(file);
    return styles->add(style);
  };
  // The same font is named once by its full path and once by its file name, and both have to give
  // the same width. The third style names a shape font, for which no measuring is expected.
  const OdDbObjectId byPath = addStyle("Sans", OdString::fromQString(font));
  const OdDbObjectId byName = addStyle("Sans by name", OD_T("DejaVuSans.ttf"));
  const OdDbObjectId shape = addStyle("Shape", OD_T("txt"));

  const double narrow = odDbTextWidth(m_pDb, byPath, OD_T("iiii"), 2.0, 1.0);
  const double wide = odDbTextWidth(m_pDb, byPath, OD_T("WWWW"), 2.0, 1.0);
  EXPECT_GT(narrow, 0.0);
  // The ratio between the two strings is what tells a measured width from the estimate, which
  // gives 4.8 for both of them.
  EXPECT_GT(wide, 3.0 * narrow);
  // Not the estimate of 0.6 of the height per character.
  EXPECT_GT(std::fabs(narrow - 4.8), 1.0);
  EXPECT_NEAR(odDbTextWidth(m_pDb, byName, OD_T("WWWW"), 2.0, 1.0), wide, 1e-9);
  // The width has to scale in proportion: half the width factor halves it, and on the next line
  // twice the height doubles it.
  EXPECT_NEAR(odDbTextWidth(m_pDb, byPath, OD_T("WWWW"), 2.0, 0.5), wide / 2.0, 1e-9);
  EXPECT_NEAR(odDbTextWidth(m_pDb, byPath, OD_T("WWWW"), 4.0, 1.0), 2.0 * wide, 1e-9);
  // The estimate is 4 characters * 0.6 * height 2 = 4.8. The next line expects the same for a null
  // style id, so a text without a style still gets a width.
  EXPECT_NEAR(odDbTextWidth(m_pDb, shape, OD_T("WWWW"), 2.0, 1.0), 4.8, 1e-12);
  EXPECT_NEAR(odDbTextWidth(m_pDb, OdDbObjectId(), OD_T("WWWW"), 2.0, 1.0), 4.8, 1e-12);

  for (const char* text : {"iiii", "WWWW"})
  {
    SCOPED_TRACE(text);
    // Not in the drawing: the style's drawing finds the font.
    OdDbTextPtr t = OdDbText::createObject();
    t->setTextStyle(byPath);
    t->setTextString(OdString(text));
    t->setHeight(2.0);
    const double w = odDbTextWidth(nullptr, byPath, OdString(text), 2.0, 1.0);
    OdGeExtents3d box;
    ASSERT_EQ(t->getGeomExtents(box), eOk);
    // The box and the alignment below are held to the same w. If one of them used the estimate,
    // right aligned text would not end at its alignment point.
    EXPECT_NEAR(box.maxPoint().x - box.minPoint().x, w, 1e-9);
    t->setHorizontalMode(OdDb::kTextRight);
    t->setAlignmentPoint(OdGePoint3d(10, 0, 0));
    // The text is not in a drawing, so the database is handed in for the alignment.
    t->adjustAlignment(m_pDb);
    EXPECT_NEAR(t->position().x, 10.0 - w, 1e-9);
  }
}

// Three vertices of an open polyline make two segments, and the markers count from 1: marker 1 is
// the line from (0,0) to (10,0), marker 2 the half circle from (10,0) to (20,0). The test goes
// from marker to path and back again.
TEST_F(GeometricEntitiesTest, EachPolylineSegmentIsAnEdgeNamedByItsMarker)
{
  OdDbPolylinePtr poly = OdDbPolyline::createObject();
  poly->addVertexAt(0, OdGePoint2d(0, 0));
  poly->addVertexAt(1, OdGePoint2d(10, 0), 1.0);
  poly->addVertexAt(2, OdGePoint2d(20, 0));
  OdDbFullSubentPathArray paths;
  const OdGeMatrix3d view;
  EXPECT_EQ(poly->getSubentPathsAtGsMarker(OdDb::kEdgeSubentType, 2, OdGePoint3d(), view, paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  // The index inside the path equals the marker, which is what lets the way back below give 2
  // again.
  EXPECT_EQ(paths[0].subentId().index(), 2);
  OdGsMarkerArray markers;
  EXPECT_EQ(poly->getGsMarkersAtSubentPath(paths[0], markers), eOk);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0], 2);
  // Just below and just above the valid range of 1 to 2. An open polyline has no closing segment,
  // so 3 has to be refused like 0.
  for (OdGsMarker outside : {OdGsMarker(0), OdGsMarker(3)})
    EXPECT_EQ(poly->getSubentPathsAtGsMarker(OdDb::kEdgeSubentType, outside, OdGePoint3d(), view, paths),
              eInvalidInput);
  // Marker 1 would be valid for an edge, so it is the face type that gets refused here.
  EXPECT_EQ(poly->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 1, OdGePoint3d(), view, paths), eInvalidInput);
}

TEST_F(GeometricEntitiesTest, ALightDrawsAsTheDrawableTypeOfItsKind)
{
  OdDbLightPtr light = OdDbLight::createObject();
  EXPECT_EQ(light->drawableType(), OdGiDrawable::kPointLight) << "a new light is a point light";
  // Maps a light's own kind to the drawable type. The two enumerations are separate types, so the
  // table pairs them by name instead of converting the number.
  const std::pair<OdDbLight::LightType, OdGiDrawable::DrawableType> rows[] = {
    {OdDbLight::kDistantLight, OdGiDrawable::kDistantLight},
    {OdDbLight::kPointLight, OdGiDrawable::kPointLight},
    {OdDbLight::kSpotLight, OdGiDrawable::kSpotLight},
    {OdDbLight::kWebLight, OdGiDrawable::kWebLight},
    {OdDbLight::kAmbientLight, OdGiDrawable::kAmbientLight},
  };
  for (const auto& row : rows)
  {
    light->setLightType(row.first);
    EXPECT_EQ(light->drawableType(), row.second) << int(row.first);
    // Through the drawable's own interface, as a vectorizer asks.
    const OdGiDrawable* drawable = light.get();
    EXPECT_EQ(drawable->drawableType(), row.second) << int(row.first);
  }
  // Filed and read back, the kind keeps its drawable type.
  light->setLightType(OdDbLight::kWebLight);
  OdDbLightPtr copy = OdDbLight::cast(light->clone());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->drawableType(), OdGiDrawable::kWebLight);
  // Other entities stay plain geometry.
  EXPECT_EQ(OdDbLine::createObject()->drawableType(), OdGiDrawable::kGeometry);
}

// The reverse direction: setLightType also takes a drawable type, with the overload chosen by the
// type of the argument. It covers four kinds. The ambient type is refused here, although a light
// can be made ambient through its own enumeration.
TEST_F(GeometricEntitiesTest, LightKindsByDrawableTypeAndOthersRefused)
{
  OdDbLightPtr light = OdDbLight::createObject();
  // The order matters for the end of the test: the web light comes last, so that is the kind the
  // refused calls below have to leave in place.
  const std::pair<OdGiDrawable::DrawableType, OdDbLight::LightType> rows[] = {
    {OdGiDrawable::kDistantLight, OdDbLight::kDistantLight},
    {OdGiDrawable::kPointLight, OdDbLight::kPointLight},
    {OdGiDrawable::kSpotLight, OdDbLight::kSpotLight},
    {OdGiDrawable::kWebLight, OdDbLight::kWebLight},
  };
  for (const auto& row : rows)
  {
    light->setLightType(row.first);
    EXPECT_EQ(light->lightType(), row.second) << int(row.first);
  }
  for (OdGiDrawable::DrawableType other : {OdGiDrawable::kGeometry, OdGiDrawable::kAmbientLight,
                                            OdGiDrawable::kSkyBackground})
  {
    try
    {
      light->setLightType(other);
      // Reached when the call does not throw, so a type that is quietly accepted counts as a
      // failure.
      ADD_FAILURE() << "accepted " << int(other);
    }
    catch (const OdError& error)
    {
      EXPECT_EQ(error.code(), eInvalidInput);
    }
    // A refused type must leave the light as it was, with the web kind set by the last row of the
    // table.
    EXPECT_EQ(light->lightType(), OdDbLight::kWebLight);
  }
}
