#include "OdDbXmlPropPitchedRoof.h"
#include "kvnDbPitchedRoof.h"
#include "kvnDbVersion.h"
#include "IkvnConsole.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdError.h"

#include <QDomDocument>
#include <gtest/gtest.h>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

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
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    m_pDb = nullptr;
    kvnDbPitchedRoof::unregisterPropertiesProvider();
    kvnDbPitchedRoof::rxUninit();
    kvnDbXSpline::rxUninit();
    unregisterPropServices();
  }

  OdDbObjectId roof()
  {
    kvnDbPitchedRoofPtr r = kvnDbPitchedRoof::createObject();
    r->setDatabaseDefaults(m_pDb, false);
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 6, 0),
                                 OdGePoint3d(0, 6, 0), OdGePoint3d(0, 0, 0)})
      points.append(p);
    kvnDbXSpline::fromPassingPoints(points, Ex::Sharp, kvnDbXSplinePtr(r.get()));
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(r);
    r->updateEdges();
    r->rebuildRoof();
    return id;
  }

  OdPropBasePtr source(const OdDbObjectId& id, const OdChar* className)
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(id, className);
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }

  QDomDocument page(const OdDbObjectId& id, const OdChar* className)
  {
    OdString xml;
    EXPECT_TRUE(source(id, className)->getPropertyValuesXml(xml));
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString())) << xml.toQString().toStdString();
    return doc;
  }

  static QDomElement find(const QDomDocument& doc, const QString& name, int nth = 0)
  {
    QDomNodeList all = doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
      if (all.at(i).toElement().attribute(QStringLiteral("Name")) == name && nth-- == 0)
        return all.at(i).toElement();
    return QDomElement();
  }

  OdDbRuntimeScope m_runtime;
  kvnFakeConsole m_console;
  OdDbDatabasePtr m_pDb;
};

} // namespace

TEST_F(ShapePropsTest, RoofPageListsEveryPitchRecord)
{
  const OdDbObjectId id = roof();
  {
    kvnDbPitchedRoofPtr r = id.safeOpenObject(OdDb::kForWrite);
    kvnDbPitchedRoof::RoofPitchEdge e = r->Edge(1);
    e.hasPitch = false;
    r->setEdge(1, e, false);
  }
  const QDomDocument doc = page(id, OD_T("kvnDbPitchedRoof"));
  EXPECT_EQ(doc.elementsByTagName(QStringLiteral("Property")).size(), 2 + 4 * 7);
  EXPECT_FALSE(find(doc, QStringLiteral("MaxAngleDev")).isNull());
  EXPECT_EQ(find(doc, QStringLiteral("1")).attribute(QStringLiteral("VisibleName")), QStringLiteral("Pitch 2"));
  // Record 1 unpitched: every other property disabled; record 0 without a second slope.
  EXPECT_EQ(find(doc, QStringLiteral("slope1"), 1).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
  EXPECT_EQ(find(doc, QStringLiteral("slope1"), 0).attribute(QStringLiteral("Enabled")), QStringLiteral("true"));
  EXPECT_EQ(find(doc, QStringLiteral("slope2"), 0).attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
}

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
    EXPECT_NO_THROW(EXPECT_FALSE(s->setPropertyValue(r.path, r.value, action)));
  }
  {
    kvnDbPitchedRoofPtr r = id.safeOpenObject();
    EXPECT_DOUBLE_EQ(r->curveMaxDeviation(), M_PI / 36);
    EXPECT_DOUBLE_EQ(r->Edge(0).gutterHeight, 0.0);
  }
  EXPECT_THROW(s->setPropertyValue(OD_T("Pitched Roof/9/slope1"), OD_T("30"), action), OdError);
}

