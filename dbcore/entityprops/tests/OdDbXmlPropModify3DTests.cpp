/*
 * Scales and turns an entity through edits of its bounding box and checks the box that results. An
 * entity is appended, its id is kept in m_id, and source(), set() and box() work on that id. The
 * pivot and the uniform switch are shared by the page across entities and outlast a source, so
 * SetUp puts them to known values and the tests that depend on them set them again. The action
 * tells the outcomes apart: 12 after a change and 64 when an accepted edit has nothing to do.
 */
#include "OdDbXmlPropModify3D.h"
#include "kvnDbAssignedMaterialEditor.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnPropPageTesting.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdRxObjectImpl.h"

#include <QDomDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

class Modify3DTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    propServices()->registerSourceFactory(OD_T("OdDbEntity"), &OdDbXmlPropModify3D::createObject, -1);
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    set(OD_T("BBox/Pivot"), OD_T("Bottom Center"));
    set(OD_T("BBox/UniformScale"), OD_T("false"));
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = nullptr;
    propServices()->unregisterSourceFactory(OD_T("OdDbEntity"), &OdDbXmlPropModify3D::createObject);
    unregisterPropServices();
  }

  // A line from (0, 0, 0) to (1, 1, 1): its box is the unit cube.
  OdDbObjectId addDiagonal()
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 1, 1));
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    // Remembers the new line as the target of the helpers, so the entity added last is the one
    // being edited.
    return m_id = space->appendOdDbEntity(line);
  }
  OdPropBasePtr source()
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(m_id, OD_T("OdDbEntity"));
    // SetUp edits the pivot before an entity exists. If no source is found for the id, a newly
    // created one is used, which is enough for settings that do not belong to an entity.
    return sources.empty() ? OdPropBasePtr(OdDbXmlPropModify3D::createObject()) : sources.front();
  }
  bool set(const OdString& path, const OdString& value, OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t local = 0;
    return source()->setPropertyValue(path, value, action ? *action : local);
  }
  // Measures the entity in the drawing and not the page, so a wrong transformation cannot be
  // hidden by the values shown.
  OdGeExtents3d box()
  {
    OdGeExtents3d extents;
    OdDbEntityPtr(m_id.safeOpenObject())->getGeomExtents(extents);
    return extents;
  }
  QDomElement row(const char* name) { return findProperty(describedPage(source().get()), QLatin1String(name)); }

  OdDbRuntimeScope m_runtime;
  kvnFakeConsole m_console;
  OdDbDatabasePtr m_pDb;
  OdDbObjectId m_id;
};

// The tolerance absorbs the rounding of a rotation, where the cosine of 90 degrees is not exactly
// zero.
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

} // namespace

TEST_F(Modify3DTest, BoxEditsAboutThePivot)
{
  struct Case
  {
    const char* name;
    const char* pivot;
    bool uniform;
    const char* path;
    const char* value;
    int action;
    OdGePoint3d min, max;
  };
  // Scaling X to 2 about the bottom centre (0.5, 0.5, 0) moves 0 to -0.5 and 1 to 1.5. Uniform
  // scaling does the same in Y and takes Z from 0..1 to 0..2. About the top, factor 3 sends z = 0
  // to 1 - 3 = -2. A quarter turn about the origin maps (x, y) to (-y, x), so X becomes -1..0. A
  // size of 1.0005 against 1 counts as no change.
  const Case cases[] = {
    {"X about the bottom centre", "Bottom Center", false, "BBox/X", "2", 12, {-0.5, 0, 0}, {1.5, 1, 1}},
    {"uniform", "Bottom Center", true, "BBox/X", "2", 12, {-0.5, -0.5, 0}, {1.5, 1.5, 2}},
    {"Z about the top", "Top Center", false, "BBox/Z", "3", 12, {0, 0, -2}, {1, 1, 1}},
    {"a quarter turn", "Front Left Bottom", false, "BBox/RotateZ", "90", 12, {-1, 0, 0}, {0, 1, 1}},
    {"no turn", "Center", false, "BBox/RotateX", "0", 64, {0, 0, 0}, {1, 1, 1}},
    {"the current size", "Center", true, "BBox/Y", "1.0005", 64, {0, 0, 0}, {1, 1, 1}},
    {"another name", "Center", false, "BBox/Other", "5", 64, {0, 0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case starts from a new unit cube; the edits would otherwise add up.
    addDiagonal();
    ASSERT_TRUE(set(OD_T("BBox/Pivot"), OdString(c.pivot)));
    ASSERT_TRUE(set(OD_T("BBox/UniformScale"), c.uniform ? OD_T("true") : OD_T("false")));
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(set(OdString(c.path), OdString(c.value), &action));
    EXPECT_EQ(action, c.action);
    EXPECT_TRUE(near(box().minPoint(), c.min)) << box().minPoint().x << " " << box().minPoint().y;
    EXPECT_TRUE(near(box().maxPoint(), c.max));
    // A turn is applied to the geometry and then forgotten: the row reads 0 again, so entering 90
    // twice would turn by 180 degrees.
    EXPECT_EQ(row("RotateZ").attribute("Value"), QString("0"));
  }
}

TEST_F(Modify3DTest, ThePageShowsTheSharedPivotAndTheSizes)
{
  addDiagonal();
  ASSERT_TRUE(set(OD_T("BBox/Pivot"), OD_T("Center")));
  EXPECT_EQ(row("Pivot").attribute("Value"), QString("Center"));
  EXPECT_EQ(row("Pivot").attribute("Image"), QString(":/data/images/pivots/pivot_center.png"));
  EXPECT_EQ(row("X").attribute("Value"), QString("1"));
  EXPECT_EQ(row("UniformScale").attribute("Value"), QString("false"));
  // An unknown name is accepted as an edit and does not raise an error; pivotType() must still
  // give a definite value afterwards.
  ASSERT_TRUE(set(OD_T("BBox/Pivot"), OD_T("Nowhere")));
  EXPECT_EQ(OdDbXmlPropModify3D::pivotType(), 2);

  OdStringArray values, images;
  ASSERT_TRUE(source()->getPropertyPossibleValues(OD_T("BBox/Pivot"), values, images));
  // Has to hold before the list is indexed. The images run parallel to the values, hence the same
  // count below.
  ASSERT_EQ(values.size(), 15u);
  EXPECT_EQ(values[1], OdString(OD_T("Bottom Center")));
  EXPECT_EQ(values[2], OdString(OD_T("Top Center")));
  EXPECT_EQ(images.size(), 15u);
  // A size is free input, so there is no list of values for it.
  EXPECT_FALSE(source()->getPropertyPossibleValues(OD_T("BBox/X"), values, images));
}

TEST_F(Modify3DTest, EditsWithoutASensibleResultAreRefused)
{
  // A flat line has no height to scale.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(1, 1, 0));
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_id = space->appendOdDbEntity(line);
  }
  // Lets go of the line before the edits, which need to open it themselves.
  line.release();
  struct Case
  {
    const char* path;
    // The height is 0 and no factor turns it into 2, a width of 0 would flatten the line for good,
    // and the last two values are not numbers.
    const char* value;
  } cases[] = {{"BBox/Z", "2"}, {"BBox/X", "0"}, {"BBox/X", "wide"}, {"BBox/RotateY", "steep"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    m_console.printed.clear();
    EXPECT_FALSE(set(OdString(c.path), OdString(c.value)));
    EXPECT_FALSE(m_console.printed.isEmpty());
    EXPECT_TRUE(near(box().maxPoint(), OdGePoint3d(1, 1, 0)));
  }
  // A path outside the BBox group is refused before the action is written, so the 3 stays.
  OdPropSource::Action_t action = 3;
  EXPECT_FALSE(set(OD_T("Geometry/X"), OD_T("2"), &action));
  EXPECT_EQ(action, 3);
}

TEST_F(Modify3DTest, ATransformationTheObjectRefusesIsReportedAsRefused)
{
  // An arc segment cannot be stretched along one axis.
  OdDbPolylinePtr arc = OdDbPolyline::createObject();
  // The third argument is the bulge, the tangent of a quarter of the arc's angle. A bulge of 1 is
  // a half circle, here 2 wide and 1 high, and a width of 4 would make it an ellipse, which a
  // polyline cannot hold.
  arc->addVertexAt(0, OdGePoint2d(0, 0), 1.0);
  arc->addVertexAt(1, OdGePoint2d(2, 0));
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    m_id = space->appendOdDbEntity(arc);
  }
  arc.release();
  const OdGeExtents3d before = box();
  OdPropSource::Action_t action = 0;
  m_console.printed.clear();
  EXPECT_FALSE(set(OD_T("BBox/X"), OD_T("4"), &action));
  // 12 stands for a change that was made, so it must not be reported when the entity has refused
  // the transformation.
  EXPECT_NE(action, 12);
  EXPECT_FALSE(m_console.printed.isEmpty());
  EXPECT_TRUE(near(box().maxPoint(), before.maxPoint()));
}

TEST_F(Modify3DTest, TheAssignedMaterialEditorIsAnEmptyBase)
{
  EXPECT_TRUE(kvn::utils::prop::kvnDbAssignedMaterialEditor::create().isNull());
  // create() gives null, so the instance comes straight from OdRxObjectImpl to reach the base
  // behaviour: no XML and no accepted edits.
  OdSmartPtr<kvn::utils::prop::kvnDbAssignedMaterialEditor> editor =
    OdRxObjectImpl<kvn::utils::prop::kvnDbAssignedMaterialEditor>::createObject();
  OdString xml;
  EXPECT_FALSE(editor->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.isEmpty());
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(editor->setPropertyValue(OD_T("Any/Thing"), OD_T("1"), action));
}
