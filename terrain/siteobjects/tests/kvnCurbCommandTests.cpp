/*
 * Drives the curb command by feeding scripted answers to a console, then opens what the command
 * left in the drawing and checks it. The same fixture covers the stored options, the property
 * pages, ray picking and, for curbs and hedges alike, the BIM page. Settings, drawing units and
 * build counts are shared state, so tests set the units or keys they depend on before the command
 * or load that reads them. The side and corner text conversions need no drawing and run without
 * the fixture.
 */
#include "OdDbXmlPropCurb.h"
#include "OdDbXmlPropHedge.h"
#include "kvnSiteObjectTestFixture.h"

#include "OdGeLine3d.h"
#include "OdPropContext.h"

#include <QRegularExpression>

// The name handed to the base is also the settings group the tests below read and write, as in
// kvnDbCurb/CurbWidth.
class CurbCommandTest : public SiteObjectCommandTest
{
protected:
  CurbCommandTest() : SiteObjectCommandTest("kvnDbCurb") {}
};

TEST_F(CurbCommandTest, TheFirstRunDrawsOneCurbWithTheDefaultsAndRemembersThem)
{
  kvnDbCurbPtr curb = expectAFirstRunDrawsOne<kvnDbCurb>("Curb", "/CurbWidth");
  ASSERT_FALSE(curb.isNull());
  EXPECT_NEAR(curb->getParams().width, 0.3, 1e-12);
  EXPECT_NEAR(curb->getParams().height, 2.0, 1e-12);
  EXPECT_EQ(curb->getParams().cornerMaxWidth, 0.0);
  EXPECT_EQ(curb->getParams().curbSide, SCurbParameters::kCenter);
  EXPECT_NEAR(curb->terrainPath().firstVertex()->z(), 1.0, 1e-6);
}

TEST_F(CurbCommandTest, ACancelledRunLeavesNothingAndWritesNoSettings)
{
  OdDbDatabasePtr pDb = newDrawing();
  // The script stops after one point, without a second point or the empty answer that ends a path
  // in the other tests, so there is no curb to keep.
  m_console->runScript({QStringLiteral("Curb"), QStringLiteral("2,2")});
  EXPECT_TRUE(idsIn<kvnDbCurb>(pDb).empty());
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbCurb/CurbWidth")));
}

TEST_F(CurbCommandTest, MultipleInsertCarriesThePreviousCurbsPropertiesAndKeepsTheFinishedOnes)
{
  OdDbDatabasePtr pDb = newDrawing();
  // With this mode one run draws several curbs: an empty answer ends the current curb and the next
  // point starts another. The script completes two and leaves a third at its first point, so
  // exactly two must remain.
  settings().setValue(QStringLiteral("kvnDbCurb/InsertMode"), 2);
  m_console->runScript({QStringLiteral("Curb"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString(),
                        QStringLiteral("0,5"), QStringLiteral("10,5"), QString(), QStringLiteral("0,9")});
  const std::vector<OdDbObjectId> curbs = idsIn<kvnDbCurb>(pDb);
  ASSERT_EQ(curbs.size(), 2u);
  kvnDbCurbPtr a = kvnDbCurb::cast(curbs[0].safeOpenObject().get());
  kvnDbCurbPtr b = kvnDbCurb::cast(curbs[1].safeOpenObject().get());
  EXPECT_EQ(a->layerId(), b->layerId());
  EXPECT_EQ(a->color(), b->color());
}

TEST_F(CurbCommandTest, StoredOptionsAreConvertedFromTheirUnitAndHeldToTheirLimits)
{
  OdDbDatabasePtr pDb = newDrawing();
  struct Case
  {
    OdDb::UnitsValue drawing;
    OdDb::UnitsValue stored;
    double width, percent;
    double expectedWidth, expectedPercent;
  };
  // Row two converts 0.4 m to 400 in a millimetre drawing, while the percentage has no unit and
  // stays 20. Row three is cut to the upper limits, 20 to 10 and 150 to 100; row four is raised to
  // the lower ones, 0.01 to 0.05 and -5 to 0.
  const Case cases[] = {
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 0.4, 20.0, 0.4, 20.0},
    {OdDb::kUnitsMillimeters, OdDb::kUnitsMeters, 0.4, 20.0, 400.0, 20.0},
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 20.0, 150.0, 10.0, 100.0},
    {OdDb::kUnitsMeters, OdDb::kUnitsMeters, 0.01, -5.0, 0.05, 0.0},
  };
  for (const Case& c : cases)
  {
    // The drawing unit is the target of the conversion and DisplaysUnit its source, so both must
    // be in place before loadFromIni.
    pDb->setINSUNITS(c.drawing);
    settings().setValue(QStringLiteral("kvnDbCurb/CurbWidth"), c.width);
    settings().setValue(QStringLiteral("kvnDbCurb/CornerParamVDX"), c.percent);
    settings().setValue(QStringLiteral("kvnDbCurb/DisplaysUnit"), int(c.stored));
    // A fresh object for each row, so a value left from the previous row cannot pass for a loaded
    // one.
    SCurbParameters p;
    p.loadFromIni(pDb);
    EXPECT_NEAR(p.width, c.expectedWidth, 1e-9) << c.width;
    EXPECT_NEAR(p.paramPercentVDX, c.expectedPercent, 1e-9) << c.percent;
  }
  // Empty settings in a millimetre drawing: the defaults in millimetres.
  settings().remove(QStringLiteral("kvnDbCurb"));
  pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  SCurbParameters p;
  p.loadFromIni(pDb);
  EXPECT_NEAR(p.width, 300.0, 1e-9);
  EXPECT_NEAR(p.height, 2000.0, 1e-9);
}

TEST(CurbTexts, SideAndCornerTextsBothWaysWithTheirFallbacks)
{
  // The round trip holds only if the three indices have distinct texts.
  for (int s : {0, 1, 2})
    EXPECT_EQ(SCurbParameters::sideFromText(SCurbParameters::sideToText(s)), s);
  for (int t : {0, 1, 2})
    EXPECT_EQ(SCurbParameters::cornerTypeFromText(SCurbParameters::cornerTypeToText(t)), t);
  EXPECT_EQ(SCurbParameters::sideFromText(OD_T("Diagonal")), 0);
  EXPECT_EQ(SCurbParameters::cornerTypeFromText(OD_T("Round")), 2);
  EXPECT_EQ(SCurbParameters::sideToText(7), OdString(OD_T("Center")));
  EXPECT_EQ(SCurbParameters::cornerTypeToText(7), OdString(OD_T("Chamfer")));
}

TEST_F(CurbCommandTest, ThePagesShowTheCurbAndAnEditRebuildsOnlyOnAChange)
{
  OdDbDatabasePtr pDb = newDrawing();
  // In metres the default width is 0.3, which makes the first edit below a true no-change; in
  // millimetres it would be 300.
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript({QStringLiteral("Curb"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString()});
  const std::vector<OdDbObjectId> curbs = idsIn<kvnDbCurb>(pDb);
  ASSERT_EQ(curbs.size(), 1u);
  // A fatal failure inside a helper only returns from that helper; this macro makes it end the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(
    expectPages<OdDbXmlPropCurb>(curbs[0], {{OdDbXmlPropCurb::createObject(), 0, 0, "Curb"},
                                            {OdDbXmlPropCurbMaterial::createObject(), 1, 50, "Materials"},
                                            {OdDbXmlPropCurbBillOfMaterial::createObject(), 2, 60, "BoM"},
                                            {OdDbXmlPropCurbBimData::createObject(), 7, 70, "Bim"}}));
  OdPropBasePtr main = OdDbXmlPropCurb::createObject();
  main->setObjectStub(curbs[0]);
  const OdString id = kvnDbCurb::cast(curbs[0].safeOpenObject().get())->getBOMForRead().getId();
  // The count is taken after the command, which may have built the curb already, so only the
  // edits' own builds are measured.
  const int builds = buildsOf("Curbe");
  OdPropSource::Action_t action = OdPropSource::Action_t();
  // The same width: success without a rebuild.
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0CurbWidth"), OD_T("0.3"), action));
  EXPECT_EQ(buildsOf("Curbe"), builds);
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0CurbWidth"), OD_T("0.45"), action));
  {
    // The enclosing block closes this read of the curb before the next property edit.
    kvnDbCurbPtr curb = kvnDbCurb::cast(curbs[0].safeOpenObject().get());
    EXPECT_NEAR(curb->getParams().width, 0.45, 1e-12);
    EXPECT_EQ(buildsOf("Curbe"), builds + 1);
    EXPECT_EQ(curb->getBOMForRead().getId(), id) << "a rebuild keeps the bill's id";
  }
  EXPECT_TRUE(main->setPropertyValue(OD_T("BOM_SHOW"), OD_T("false"), action));
  EXPECT_FALSE(kvnDbCurb::cast(curbs[0].safeOpenObject().get())->getBOMForRead().isShown());
  EXPECT_TRUE(main->setPropertyValue(OD_T("BOM_SHOW"), OD_T("TRUE"), action));
  EXPECT_TRUE(kvnDbCurb::cast(curbs[0].safeOpenObject().get())->getBOMForRead().isShown());
  // A property name the page does not know is refused by the return value.
  EXPECT_FALSE(main->setPropertyValue(OD_T("##0CurbNothing"), OD_T("1"), action));
}

// A ray picks the curb where it meets the curb's meshes, and nowhere else in
// the curb's box: it does not leave the curb to the box test.
TEST_F(CurbCommandTest, ARayPicksTheCurbOnItsMeshesOnly)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  addBorder(pDb, square(30.0, 1.0), true);
  m_console->runScript(
    {QStringLiteral("Curb"), QStringLiteral("2,2"), QStringLiteral("12,2"), QStringLiteral("12,12"), QString()});
  const std::vector<OdDbObjectId> curbs = idsIn<kvnDbCurb>(pDb);
  ASSERT_EQ(curbs.size(), 1u);
  kvnDbCurbPtr curb = kvnDbCurb::cast(curbs[0].safeOpenObject().get());
  // A borrowed pointer into the curb: the smart pointer above must outlive it.
  const kvnIPickable* pickable = curb.get();
  const struct
  {
    // The path is an L from (2,2) through (12,2) to (12,12). The first two rays fall on the middle
    // of its legs; (3,11) is inside the bounding box but 9 away from either leg.
    OdGePoint3d above;
    bool hits;
  } rays[] = {{OdGePoint3d(7.0, 2.0, 100.0), true}, {OdGePoint3d(12.0, 7.0, 100.0), true},
              {OdGePoint3d(3.0, 11.0, 100.0), false}};
  for (const auto& ray : rays)
  {
    SCOPED_TRACE(ray.above.x);
    int marker = 0;
    OdGePoint3d point;
    OdGeVector3d normal;
    const OdResult result =
      pickable->rayIntersect(OdGeLine3d(ray.above, -OdGeVector3d::kZAxis), OdGeMatrix3d::kIdentity, marker, point, &normal);
    // Checked separately because a miss that returned 3 would still satisfy the comparison with
    // eOk below.
    EXPECT_NE(result, static_cast<OdResult>(3));
    EXPECT_EQ(result == eOk, ray.hits);
    // The point is read only after a successful hit. The ray is vertical, so the hit must keep the
    // ray's x and y within the tolerance.
    if (ray.hits && result == eOk)
    {
      EXPECT_GT(point.z, 1.0);
      EXPECT_NEAR(point.x, ray.above.x, 0.2);
      EXPECT_NEAR(point.y, ray.above.y, 0.2);
    }
  }
}

// The BIM page of a typed curb and hedge shows the BIM wall part's name,
// description and type, and takes their edits.
TEST_F(CurbCommandTest, TheBimPageOfCurbsAndHedgesShowsAndTakesTheirBimData)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript({QStringLiteral("Curb"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString()});
  m_console->runScript({QStringLiteral("Hedge"), QStringLiteral("0,5"), QStringLiteral("10,5"), QString()});
  const struct
  {
    const char* kind;
    OdDbObjectId id;
    // at(0) throws if a command drew nothing, so the test fails there instead of reading past an
    // empty list.
    OdPropBasePtr page;
  } cases[] = {{"curb", idsIn<kvnDbCurb>(pDb).at(0), OdDbXmlPropCurbBimData::createObject()},
               {"hedge", idsIn<kvnDbHedge>(pDb).at(0), OdDbXmlPropHedgeBimData::createObject()}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.kind);
    c.page->setObjectStub(c.id);
    OdString xml;
    ASSERT_TRUE(c.page->getPropertyValuesXml(xml));
    for (const char* part : {"kvnADbBimWall_TabCtx", "_name", "_description", "Predefined type"})
      EXPECT_TRUE(xml.toQString().contains(QLatin1String(part))) << part << "\n" << xml.toQString().toStdString();
    // The palette shows the tabs' row by a name of its own, not the record's class.
    const QRegularExpression tabRow(QStringLiteral("<Property [^>]*Type=\"tabcontrol\"[^>]*>"));
    // Only the tag itself is captured, so a VisibleName elsewhere in the XML cannot satisfy the
    // check; with no match the row is empty and the check fails.
    const QString row = tabRow.match(xml.toQString()).captured();
    EXPECT_TRUE(row.contains(QStringLiteral("VisibleName=\"IFC\""))) << row.toStdString();
    OdPropSource::Action_t action = OdPropSource::Action_t();
    EXPECT_TRUE(c.page->setPropertyValue(OD_T("kvnADbBimWall_TabCtx/Base/kvnADbBimRoot/_name"), OD_T("Front edge"), action));
    OdDbObjectPtr object = c.id.safeOpenObject();
    // The entity is itself the BIM wall part, reached by a cast. The pointer is borrowed from
    // object and must not be used after the release below.
    const kvnADbBimWall* bim = dynamic_cast<const kvnADbBimWall*>(object.get());
    ASSERT_NE(bim, nullptr);
    EXPECT_EQ(bim->getName(), OdString(OD_T("Front edge")));
    object.release();
    OdStringArray values, icons;
    c.page->getPropertyPossibleValues(OD_T("kvnADbBimWall_TabCtx/Base/_predefinedType"), values, icons);
    // The XML is fetched again to show that the edit is visible through the page too, not just on
    // the entity.
    ASSERT_TRUE(c.page->getPropertyValuesXml(xml));
    EXPECT_TRUE(xml.toQString().contains(QStringLiteral("Front edge")));
  }
}
