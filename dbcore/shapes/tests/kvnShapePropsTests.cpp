/*
 * Checks the XML property pages and the text edits of three kinds of drawing entity: a pitched
 * roof, a boolean area shape and a rectangle. A base fixture sets up a metric drawing, a console
 * and the property services, and derived fixtures add their own classes on top. Helpers place an
 * entity in model space, fetch its property source and turn that into a page. The tests look up
 * elements of the page, or send a path and a text through setPropertyValue and reopen the entity
 * to see what arrived. Base classes are registered before derived ones and unregistered after
 * them.
 */
#include "OdDbXmlPropPitchedRoof.h"
#include "kvnShapesTestFixture.h"
#include "OdDbXmlDbEntity.h"
#include "OdDbXmlPropPolyShape.h"
#include "OdDbPolyline.h"
#include "OdDbSelectionSet.h"
#include "kvnDbPitchedRoof.h"
#include "kvnDb2DShape.h"
#include "kvnDbVersion.h"
#include "IkvnConsole.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnPropSourceTesting.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdError.h"

#include <QDomDocument>
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

// The fake console with a working selection of its own.
class SelectingConsole : public kvnFakeConsole
{
public:
  // The set is made on the first call, and later calls return that same set whatever db they pass.
  // What one step appends therefore stays selected until the set is cleared.
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    if (m_set.isNull())
      m_set = OdDbSelectionSet::createObject(OdDbDatabase::cast(db).get());
    return m_set;
  }
  OdDbSelectionSetPtr m_set;
};

// Leaves an empty current drawing behind after SetUp. Derived fixtures call this SetUp first and
// add their classes afterwards, and call this TearDown last.
class ShapePropsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    registerPropServices();
    kvnDbXSpline::rxInit();
    kvnDbPitchedRoof::rxInit();
    kvnDbPitchedRoof::registerPropertiesProvider();
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampKvnDbVersion(m_pDb);
    m_console.current = m_pDb;
    // The application is given the address of a fixture member, so TearDown has to unregister it
    // before the fixture is destroyed.
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The selection set and the drawing are let go while the roof and spline classes are still
    // registered, since their objects rely on those class descriptions.
    m_console.m_set.release();
    m_pDb = nullptr;
    kvnDbPitchedRoof::unregisterPropertiesProvider();
    kvnDbPitchedRoof::rxUninit();
    kvnDbXSpline::rxUninit();
    unregisterPropServices();
  }

  // Adds a 10 by 6 roof to model space. The fifth point repeats the first, which closes the
  // outline and gives four edges, numbered 0 to 3.
  OdDbObjectId roof()
  {
    kvnDbPitchedRoofPtr r = kvnDbPitchedRoof::createObject();
    r->setDatabaseDefaults(m_pDb, false);
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 6, 0),
                                 OdGePoint3d(0, 6, 0), OdGePoint3d(0, 0, 0)})
      points.append(p);
    // The roof itself is passed as the spline to fill, so the points become its own outline.
    kvnDbXSpline::fromPassingPoints(points, Ex::Sharp, kvnDbXSplinePtr(r.get()));
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(r);
    // The edges are updated from the outline before the roof is rebuilt from them.
    r->updateEdges();
    r->rebuildRoof();
    return id;
  }

  OdPropBasePtr source(const OdDbObjectId& id, const OdChar* className) { return onlySourceOf(id, className); }

  // Fetches the source anew on each call, so the page shows the entity as it is now. The temporary
  // smart pointer lives until describedPage has returned.
  QDomDocument page(const OdDbObjectId& id, const OdChar* className) { return describedPage(source(id, className).get()); }

  // Returns the nth property of that name in document order, counted from 0, or a null element.
  // The name is compared first, so nth counts down on matches alone: nth = 1 skips one match and
  // returns the second.
  static QDomElement find(const QDomDocument& doc, const QString& name, int nth = 0)
  {
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i).toElement().attribute(QStringLiteral("Name")) == name && nth-- == 0)
        return all.at(i).toElement();
    return QDomElement();
  }

  // Declared first and so destroyed last, after the console and the drawing pointer that depend on
  // the runtime.
  OdDbRuntimeScope m_runtime;
  SelectingConsole m_console;
  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(ShapePropsTest, RoofPageListsEveryPitchRecord)
{
  const OdDbObjectId id = roof();
  {
    // The inner scope closes the roof again, so the write access has ended before the page is
    // read.
    kvnDbPitchedRoofPtr r = id.safeOpenObject(OdDb::kForWrite);
    kvnDbPitchedRoof::RoofPitchEdge e = r->Edge(1);
    e.hasPitch = false;
    r->setEdge(1, e, false);
  }
  const QDomDocument doc = page(id, OD_T("kvnDbPitchedRoof"));
  // Two properties outside the records plus seven for each of the four edges make 30.
  EXPECT_EQ(doc.elementsByTagName(QStringLiteral("Property")).size(), 2 + 4 * 7);
  EXPECT_FALSE(find(doc, QStringLiteral("MaxAngleDev")).isNull());
  // Record names count from 0 and visible names from 1, so the record named 1 is shown as Pitch 2.
  EXPECT_EQ(find(doc, QStringLiteral("1")).attribute(QStringLiteral("VisibleName")), QStringLiteral("Pitch 2"));
  // Record 1 unpitched: every other property disabled; record 0 without a second slope.
  EXPECT_EQ(find(doc, QStringLiteral("slope1"), 1).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
  EXPECT_EQ(find(doc, QStringLiteral("slope1"), 0).attribute(QStringLiteral("Enabled")), QStringLiteral("true"));
  EXPECT_EQ(find(doc, QStringLiteral("slope2"), 0).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
}

// Slopes are typed in degrees, stored in radians and clamped: 5 is accepted but stored as
// 0.174533, which is 10 degrees, and 100 becomes 1.570796, which is 90 degrees. Texts and paths
// that make no sense are answered with false instead.
TEST_F(ShapePropsTest, RoofEditsClampRefuseAndRebuild)
{
  const OdDbObjectId id = roof();
  OdPropBasePtr s = source(id, OD_T("kvnDbPitchedRoof"));
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(s->setPropertyValue(OD_T("Pitched Roof/2/slope1"), OD_T("5"), action));
  EXPECT_EQ(int(action), 8);
  {
    kvnDbPitchedRoofPtr r = id.safeOpenObject();
    EXPECT_NEAR(r->Edge(2).slope1, 0.174533, 1e-9);
  }
  ASSERT_TRUE(s->setPropertyValue(OD_T("Pitched Roof/2/slope1"), OD_T("100"), action));
  {
    kvnDbPitchedRoofPtr r = id.safeOpenObject();
    EXPECT_NEAR(r->Edge(2).slope1, 1.570796, 1e-9);
  }
  struct Refused
  {
    const OdChar* path;
    const OdChar* value;
  };
  const Refused refused[] = {
    {OD_T("Pitched Roof/two/slope1"), OD_T("30")},     // a key that is no number
    {OD_T("Pitched Roof/MaxAngleDev"), OD_T("0")},      // an endless discretisation
    {OD_T("Pitched Roof/MaxAngleDev"), OD_T("-3")},
    {OD_T("Pitched Roof/0/gutter_height"), OD_T("high")},
    {OD_T("Elsewhere/0/slope1"), OD_T("30")},
  };
  for (const Refused& r : refused)
  {
    SCOPED_TRACE(OdString(r.path).toQString().toStdString());
    // A refusal has to come back as false; an exception would fail the test as well.
    EXPECT_NO_THROW(EXPECT_FALSE(s->setPropertyValue(r.path, r.value, action)));
  }
  {
    kvnDbPitchedRoofPtr r = id.safeOpenObject();
    // The refused edits left the old values in place: a deviation of 5 degrees and a gutter height
    // of 0.
    EXPECT_DOUBLE_EQ(r->curveMaxDeviation(), M_PI / 36);
    EXPECT_DOUBLE_EQ(r->Edge(0).gutterHeight, 0.0);
  }
  // Unlike "two", 9 is a readable number, but the roof has edges 0 to 3 only, so this edit throws
  // instead of answering false.
  EXPECT_THROW(s->setPropertyValue(OD_T("Pitched Roof/9/slope1"), OD_T("30"), action), OdError);
}

// Area-shape sources ----------------------------------------------------------------

namespace {

class PolyShapePropsTest : public ShapePropsTest
{
protected:
  // The inherited SetUp creates the drawing; the shape classes follow, base first, and their
  // property sources come after the classes.
  void SetUp() override
  {
    ShapePropsTest::SetUp();
    kvnDbPolyShapeBase::rxInit();
    kvnDbPolyShape::rxInit();
    kvnDbPolyShape::registerPropertySources();
    kvnDbEntityPropertiesExtension::registerPropertyProviders();
  }
  void TearDown() override
  {
    kvnDbEntityPropertiesExtension::unregisterPropertyProviders();
    kvnDbPolyShape::unregisterPropertySources();
    kvnDbPolyShape::rxUninit();
    kvnDbPolyShapeBase::rxUninit();
    ShapePropsTest::TearDown();
  }

  static OdDbPolylinePtr square(double x, double y, double size) { return ShapesTest::square(x, y, size); }

  // Fuses two squares of side 10 that overlap between 5 and 10 on both axes; the first is source
  // A, the second source B. With selected set, the shape also joins the console's working
  // selection, which the hatch page depends on.
  OdDbObjectId booleanShape(kvnDbPolyShape::EResultType type, bool selected)
  {
    kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(shape);
    shape->setResultType(type);
    shape->setArguments(square(0, 0, 10), square(5, 5, 10), kvnDbPolyShape::kFuse);
    if (selected)
      m_console.workingSelectionSet(m_pDb)->append(id);
    return id;
  }
};

} // namespace

TEST_F(PolyShapePropsTest, PagesOfABooleanShape)
{
  struct Case
  {
    kvnDbPolyShape::EResultType type;
    bool selected;
    bool hatchPage;
  };
  // The hatch page needs both a surface result and a selected shape; the first and third cases
  // each lack one of the two.
  const Case cases[] = {{kvnDbPolyShape::kContour, true, false},
                        {kvnDbPolyShape::kSurface, true, true},
                        {kvnDbPolyShape::kSurface, false, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.selected);
    const OdDbObjectId id = booleanShape(c.type, c.selected);
    const QDomDocument doc = page(id, OD_T("kvnDbPolyShape"));
    EXPECT_FALSE(find(doc, QStringLiteral("PLSHBS_Results")).isNull());
    EXPECT_EQ(find(doc, QStringLiteral("PLSHBS_HatchProps")).isNull(), !c.hatchPage);
    EXPECT_FALSE(find(doc, QStringLiteral("SourceShapeA")).isNull());
    EXPECT_FALSE(find(doc, QStringLiteral("SourceShapeB")).isNull());
    EXPECT_EQ(find(doc, QStringLiteral("PLSHS_OpType")).attribute(QStringLiteral("Value")), QStringLiteral("Fuse"));
    if (c.hatchPage)
    {
      EXPECT_FALSE(find(doc, QStringLiteral("PLSHBS_GradientName")).isNull()) << "a new shape's hatch is a gradient";
    }
    // The console hands out one set for the whole test, so this case's shape must not stay
    // selected in the next.
    m_console.workingSelectionSet(m_pDb)->clear();
  }
}

TEST_F(PolyShapePropsTest, EditsOfOperationTypeEngineAndSources)
{
  const OdDbObjectId id = booleanShape(kvnDbPolyShape::kSurface, true);
  OdPropBasePtr s = source(id, OD_T("kvnDbPolyShape"));
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(s->setPropertyValue(OD_T("PolyShape/PLSHS_OpType"), OD_T("Intersect"), action));
  {
    kvnDbPolyShapePtr shape = id.safeOpenObject();
    EXPECT_EQ(shape->operation(), kvnDbPolyShape::kIntersect);
  }
  // An unknown operation is not refused: the edit answers true and the shape falls back to copying
  // source A.
  ASSERT_TRUE(s->setPropertyValue(OD_T("PolyShape/PLSHS_OpType"), OD_T("nonsense"), action));
  {
    kvnDbPolyShapePtr shape = id.safeOpenObject();
    EXPECT_EQ(shape->operation(), kvnDbPolyShape::kSourceACopy);
  }
  // This must run before the switch to Contour, because Surface is refused only while it is the
  // current type.
  EXPECT_FALSE(s->setPropertyValue(OD_T("PolyShape/PLSHS_ResultType"), OD_T("Surface"), action))
    << "the current type falls through and is not known below";
  EXPECT_TRUE(s->setPropertyValue(OD_T("PolyShape/PLSHS_ResultType"), OD_T("Contour"), action));
  EXPECT_TRUE(s->setPropertyValue(OD_T("PolyShape/PLSHBS_Engine"), OD_T("Clipper"), action));
  {
    kvnDbPolyShapePtr shape = id.safeOpenObject();
    EXPECT_EQ(shape->getGeomEngine(), kvnDbPolyShapeBase::kClipper);
  }
  // Source B's own properties appear below its page.
  const QDomDocument doc = page(id, OD_T("kvnDbPolyShape"));
  // One property whose path starts with source B's page is enough; the other sources' pages do not
  // count.
  bool below = false;
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < all.size(); ++i)
    below = below || all.at(i).toElement().attribute(QStringLiteral("Path")).startsWith(
                       QStringLiteral("Entity/PLSHBS_SourceProps/SourceShapeB"));
  EXPECT_TRUE(below);
  // A page key without a letter (the eleventh source on) answers false and throws nothing.
  EXPECT_NO_THROW(EXPECT_FALSE(s->setPropertyValue(OD_T("PLSHBS_SourceProps/SourceShape/Layer"), OD_T("0"), action)));
  OdStringArray values, icons;
  EXPECT_NO_THROW(EXPECT_FALSE(s->getPropertyPossibleValues(OD_T("PLSHBS_SourceProps/SourceShape/Layer"), values, icons)));
}

TEST_F(PolyShapePropsTest, HatchEditsRefuseWhatTheHatchWouldRefuse)
{
  const OdDbObjectId id = booleanShape(kvnDbPolyShape::kSurface, true);
  OdPropBasePtr s = source(id, OD_T("kvnDbPolyShape"));
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(s->setPropertyValue(OD_T("PLSHBS_HatchProps/PLSHBS_HatchType"), OD_T("Gradient"), action));
  EXPECT_EQ(int(action), 12);
  // The type goes to Pattern before the pattern is named, and the checks below rely on ANSI31
  // being in force.
  ASSERT_TRUE(s->setPropertyValue(OD_T("PLSHBS_HatchProps/PLSHBS_HatchType"), OD_T("Pattern"), action));
  ASSERT_TRUE(s->setPropertyValue(OD_T("PLSHBS_HatchProps/PLSHBS_PatternName"), OD_T("ANSI31"), action));
  {
    // A pattern hatch other than SOLID has a background colour.
    const QDomDocument doc = page(id, OD_T("kvnDbPolyShape"));
    EXPECT_EQ(find(doc, QStringLiteral("PLSHBS_HatchBgColor")).attribute(QStringLiteral("Enabled")),
              QStringLiteral("true"));
  }
  // Pairs of path and value: scale and spacing must be positive numbers, and names must be known.
  const OdChar* refused[][2] = {
    {OD_T("PLSHBS_HatchProps/PLSHBS_PatternScaling"), OD_T("0")},
    {OD_T("PLSHBS_HatchProps/PLSHBS_PatternSpacing"), OD_T("-1")},
    {OD_T("PLSHBS_HatchProps/PLSHBS_PatternScaling"), OD_T("big")},
    {OD_T("PLSHBS_HatchProps/PLSHBS_PatternName"), OD_T("NO_SUCH")},
    {OD_T("PLSHBS_HatchProps/PLSHBS_GradientName"), OD_T("NO_SUCH")},
    {OD_T("PLSHBS_HatchProps/PLSHBS_HatchLineColor"), OD_T("Custom...")},
  };
  for (const auto& r : refused)
  {
    SCOPED_TRACE(OdString(r[0]).toQString().toStdString());
    EXPECT_NO_THROW(EXPECT_FALSE(s->setPropertyValue(r[0], r[1], action)));
  }
  kvnDbPolyShapePtr shape = id.safeOpenObject();
  // The refused NO_SUCH did not replace the name set earlier.
  EXPECT_EQ(shape->patternName(), OdString(OD_T("ANSI31")));
  OdStringArray values, icons;
  ASSERT_TRUE(s->getPropertyPossibleValues(OD_T("PLSHBS_HatchProps/PLSHBS_PatternName"), values, icons));
  EXPECT_EQ(values.size(), icons.size()) << "one picture path per name";
  // A text that names no result type gives back the second argument.
  EXPECT_EQ(OdDbXmlPropPolyShape::stringToResultType(OD_T("neither"), kvnDbPolyShape::kSurface),
            kvnDbPolyShape::kSurface);
}

// Rectangle source --------------------------------------------------------------------

namespace {

class RectPropsTest : public ShapePropsTest
{
protected:
  void SetUp() override
  {
    ShapePropsTest::SetUp();
    kvnDb2DShape::rxInit();
    kvnDb2DRect::rxInit();
    kvnDb2DRect::registerPropertiesSource();
  }
  void TearDown() override
  {
    // The fixture's hold on the drawing ends before the rectangle classes are unregistered; the
    // inherited TearDown sets the pointer to null again without effect.
    m_pDb = nullptr;
    kvnDb2DRect::unregisterPropertiesSource();
    kvnDb2DRect::rxUninit();
    kvnDb2DShape::rxUninit();
    ShapePropsTest::TearDown();
  }
  // Corner 0 at (1, 2), width 4, height 3.
  OdDbObjectId rectangle()
  {
    kvnDb2DRectPtr r = kvnDb2DRect::createObject();
    r->setDatabaseDefaults(m_pDb, false);
    r->construct(OdGePoint2d(1, 2), OdGeVector2d::kXAxis, OdGeVector2d::kYAxis, 4, 3, OdGePlane());
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(r);
  }
  // A missing property reads as 0, and since the expected values are all non-zero, its absence
  // fails the comparison.
  static double number(const QDomElement& e) { return e.attribute(QStringLiteral("Value")).toDouble(); }
};

} // namespace

TEST_F(RectPropsTest, PageShowsSizesVerticesAreaAndPerimeter)
{
  const OdDbObjectId id = rectangle();
  const QDomDocument doc = page(id, OD_T("kvnDb2DRect"));
  EXPECT_DOUBLE_EQ(number(find(doc, QStringLiteral("Edge 1 size"))), 4);
  EXPECT_DOUBLE_EQ(number(find(doc, QStringLiteral("Edge 2 size"))), 3);
  // Corners run from the origin along the width first: (1, 2), (5, 2), (5, 5), (1, 5). The i-th
  // coordinate element belongs to corner i.
  const double xs[] = {1, 5, 5, 1}, ys[] = {2, 2, 5, 5};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_DOUBLE_EQ(number(find(doc, QStringLiteral("Coordinate X"), i)), xs[i]) << i;
    EXPECT_DOUBLE_EQ(number(find(doc, QStringLiteral("Coordinate Y"), i)), ys[i]) << i;
  }
  // 4 * 3 = 12 for the area and 2 * (4 + 3) = 14 for the perimeter.
  EXPECT_DOUBLE_EQ(number(find(doc, QStringLiteral("Area"))), 12);
  EXPECT_DOUBLE_EQ(number(find(doc, QStringLiteral("Perimeter"))), 14);
  EXPECT_EQ(find(doc, QStringLiteral("Name")).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
  // The palette sends back the element names, whatever their visible names.
  const QString xml = doc.toString();
  EXPECT_TRUE(xml.contains(QStringLiteral("Name=\"Shape\""))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("Name=\"Position\"")));
}

namespace {

// A translation of the rectangle page's two category titles.
class CategoryTranslator : public QTranslator
{
public:
  // The base class has no translation file loaded and would call itself empty, although translate
  // has answers.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    // A null string tells Qt that there is no translation here, so the source text is kept.
    if (QByteArray(context) != "QObject")
      return QString();
    if (QByteArray(source) == "Shape")
      return QStringLiteral("Form");
    if (QByteArray(source) == "Position")
      return QStringLiteral("Lage");
    return QString();
  }
};

} // namespace

// Under a translation the categories keep the names the palette sends back;
// only their visible names are translated, and edits still arrive.
TEST_F(RectPropsTest, TranslatedCategoriesKeepTheirElementNames)
{
  const OdDbObjectId id = rectangle();
  CategoryTranslator translator;
  QCoreApplication::installTranslator(&translator);
  const QDomDocument doc = page(id, OD_T("kvnDb2DRect"));
  OdPropSource::Action_t action = 0;
  // The edit uses the untranslated "Shape" while the translator is still installed; its result is
  // kept so that the translator is removed before the checks.
  const bool edited = source(id, OD_T("kvnDb2DRect"))->setPropertyValue(OD_T("Shape/Edge 1 size"), OD_T("6"), action);
  QCoreApplication::removeTranslator(&translator);
  QStringList names, visible;
  const QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < all.size(); ++i)
    if (all.at(i).toElement().attribute(QStringLiteral("Type")) == QStringLiteral("category"))
    {
      names << all.at(i).toElement().attribute(QStringLiteral("Name"));
      visible << all.at(i).toElement().attribute(QStringLiteral("VisibleName"));
    }
  EXPECT_TRUE(names.contains(QStringLiteral("Shape"))) << names.join(',').toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("Position"))) << names.join(',').toStdString();
  EXPECT_TRUE(visible.contains(QStringLiteral("Form")));
  EXPECT_TRUE(visible.contains(QStringLiteral("Lage")));
  EXPECT_TRUE(edited);
  kvnDb2DRectPtr r = id.safeOpenObject();
  EXPECT_NEAR(r->getWidth(), 6, 1e-9);
}

// Vertices are numbered from 1. Vertex 3 starts at x = 5, so setting it to 7 shifts the whole
// rectangle by 2: the origin goes from 1 to 3 and the width stays 4.
TEST_F(RectPropsTest, EditsMoveAndResizeAndRefuseTheRest)
{
  const OdDbObjectId id = rectangle();
  OdPropBasePtr s = source(id, OD_T("kvnDb2DRect"));
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(s->setPropertyValue(OD_T("Position/Vertex 3/Coordinate X"), OD_T("7"), action));
  {
    kvnDb2DRectPtr r = id.safeOpenObject();
    EXPECT_NEAR(r->getOrigin().x, 3, 1e-9);
    EXPECT_NEAR(r->getWidth(), 4, 1e-9);
  }
  ASSERT_TRUE(s->setPropertyValue(OD_T("Shape/Edge 2 size"), OD_T("5"), action));
  ASSERT_TRUE(s->setPropertyValue(OD_T("Position/Elevation"), OD_T("2.5"), action));
  // A vertex number the rectangle does not have is accepted but moves nothing; the origin is still
  // at x = 3 below.
  ASSERT_TRUE(s->setPropertyValue(OD_T("Position/Vertex 9/Coordinate X"), OD_T("7"), action));
  {
    kvnDb2DRectPtr r = id.safeOpenObject();
    EXPECT_NEAR(r->getHeight(), 5, 1e-9);
    EXPECT_DOUBLE_EQ(r->getElevation(), 2.5);
    EXPECT_NEAR(r->getOrigin().x, 3, 1e-9);
  }
  struct Refused
  {
    const OdChar* path;
    const OdChar* value;
  };
  const Refused refused[] = {
      {OD_T("Shape/Name"), OD_T("Square")},
      {OD_T("Shape/Edge 1 size"), OD_T("0")},
      {OD_T("Shape/Edge 1 size"), OD_T("wide")},
      {OD_T("Position/Vertex 1/Coordinate Z"), OD_T("1")},
      {OD_T("Elsewhere/Edge 1 size"), OD_T("2")},
  };
  for (const Refused& r : refused)
  {
    SCOPED_TRACE(OdString(r.path).toQString().toStdString());
    EXPECT_NO_THROW(EXPECT_FALSE(s->setPropertyValue(r.path, r.value, action)));
  }
  kvnDb2DRectPtr r = id.safeOpenObject();
  // The refused sizes 0 and "wide" left the width at 4, and the height keeps the accepted 5.
  EXPECT_NEAR(r->getWidth(), 4, 1e-9);
  EXPECT_NEAR(r->getHeight(), 5, 1e-9);
}
