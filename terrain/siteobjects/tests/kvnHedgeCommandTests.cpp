/*
 * Runs the hedge command from console scripts and edits the hedges it draws through their property
 * pages. The command's options live in a settings group that each test fills or inspects, and a
 * finished run stores them there while a cancelled one does not. Page edits go by object id, so
 * each check opens the hedge again and sees what the edit left.
 */
#include "OdDbXmlPropHedge.h"
#include "kvnSiteObjectTestFixture.h"

namespace {

// Opens the hedge afresh for reading on each call. Used as a temporary, the pointer is gone at the
// end of the statement and does not hold the hedge open during the next page edit.
kvnDbHedgePtr hedge(const OdDbObjectId& id) { return kvnDbHedge::cast(id.safeOpenObject().get()); }

} // namespace

class HedgeCommandTest : public SiteObjectCommandTest
{
protected:
  HedgeCommandTest() : SiteObjectCommandTest("kvnDbHedge") {}
};

TEST_F(HedgeCommandTest, TheFirstRunDrawsOneHedgeOnTheTerrainWithTheDefaultsAndRemembersThem)
{
  kvnDbHedgePtr h = expectAFirstRunDrawsOne<kvnDbHedge>("Hedge", "/HedgeWidth");
  ASSERT_FALSE(h.isNull());
  const SHedgeParameters p = h->getParams();
  EXPECT_NEAR(p.width, 0.3, 1e-12);
  EXPECT_NEAR(p.height, 2.0, 1e-12);
  EXPECT_EQ(p.side, SHedgeParameters::kRight);
  EXPECT_EQ(p.cornerType, SHedgeParameters::kSharp);
  EXPECT_DOUBLE_EQ(p.cornerParam, 0.0);
  EXPECT_DOUBLE_EQ(p.cornerMaxWidth, 0.0);
  EXPECT_FALSE(p.closureRevol);
}

TEST_F(HedgeCommandTest, ACancelledRunLeavesNothingAndOptionsFromMetresAreScaledInMillimetres)
{
  OdDbDatabasePtr pDb = newDrawing();
  // The script stops after one point, so the run is cancelled while it still waits for input.
  m_console->runScript({QStringLiteral("Hedge"), QStringLiteral("2,2")});
  EXPECT_TRUE(idsIn<kvnDbHedge>(pDb).empty());
  EXPECT_FALSE(settings().contains(QStringLiteral("kvnDbHedge/HedgeWidth")));

  settings().setValue(QStringLiteral("kvnDbHedge/HedgeWidth"), 0.6);
  settings().setValue(QStringLiteral("kvnDbHedge/HedgeHeight"), 1.5);
  settings().setValue(QStringLiteral("kvnDbHedge/CornerParam"), 20.0);
  // DisplaysUnit tells in which unit the lengths were stored. Loaded into a millimetre drawing,
  // 0.6 becomes 600 and 1.5 becomes 1500, while the corner value is a percentage and stays 20.
  settings().setValue(QStringLiteral("kvnDbHedge/DisplaysUnit"), int(OdDb::kUnitsMeters));
  SHedgeParameters p;
  OdDbDatabasePtr mm = newDrawing();
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  p.loadFromIni(mm);
  EXPECT_NEAR(p.width, 600.0, 1e-9);
  EXPECT_NEAR(p.height, 1500.0, 1e-9);
  EXPECT_DOUBLE_EQ(p.cornerParam, 20.0);
}

// The page: the corner row only for rounded or cut corners, with its label;
// every accepted edit rebuilds (a new bill-of-materials id), the same value too;
// the combos offer their three texts.
TEST_F(HedgeCommandTest, ThePagesShowTheHedgeAndEveryEditRebuildsIt)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  m_console->runScript({QStringLiteral("Hedge"), QStringLiteral("0,0"), QStringLiteral("10,0"), QString()});
  const std::vector<OdDbObjectId> hedges = idsIn<kvnDbHedge>(pDb);
  ASSERT_EQ(hedges.size(), 1u);
  // A fatal failure inside a helper only leaves that helper, so this wrapper is needed to stop the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(
    expectPages<OdDbXmlPropHedge>(hedges[0], {{OdDbXmlPropHedge::createObject(), 0, 0, nullptr},
                                              {OdDbXmlPropHedgeMaterial::createObject(), 1, 50, nullptr},
                                              {OdDbXmlPropHedgeBillOfMaterial::createObject(), 2, 60, nullptr},
                                              {OdDbXmlPropHedgeSpawner::createObject(), 4, 30, nullptr}}));
  OdPropBasePtr main = OdDbXmlPropHedge::createObject();
  main->setObjectStub(hedges[0]);
  // Asks the page for its text again on each call, since the rows and labels change with the
  // corner type.
  auto page = [&]() {
    OdString xml;
    main->getPropertyValuesXml(xml);
    return xml.toQString();
  };
  EXPECT_FALSE(page().contains(QStringLiteral("CornerParam")));
  OdPropSource::Action_t action = OdPropSource::Action_t();
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0HedgeCornerType"), OD_T("Fillet"), action));
  EXPECT_EQ(hedge(hedges[0])->getParams().cornerType, SHedgeParameters::kFillet);
  EXPECT_TRUE(page().contains(QStringLiteral("Fillet size percent")));
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0HedgeCornerType"), OD_T("Chamfer"), action));
  EXPECT_TRUE(page().contains(QStringLiteral("Chamfer size percent")));
  const OdString id = hedge(hedges[0])->getBOMForRead().getId();
  // The earlier edits have built the hedge already, so the count is compared with its value just
  // before this edit.
  const int builds = buildsOf("Hedge");
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0HedgeWidth"), OD_T("0.3"), action));
  EXPECT_EQ(buildsOf("Hedge"), builds + 1) << "the same value rebuilds too";
  EXPECT_EQ(hedge(hedges[0])->getBOMForRead().getId(), id);
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0HedgeWidth"), OD_T("0.45"), action));
  EXPECT_NEAR(hedge(hedges[0])->getParams().width, 0.45, 1e-12);
  for (const char* text : {"TRUE", "true"})
  {
    EXPECT_TRUE(main->setPropertyValue(OD_T("##0HedgeClosureRevol"), OdString::fromQString(QLatin1String(text)), action));
    EXPECT_TRUE(hedge(hedges[0])->getParams().closureRevol) << text;
  }
  // The text "1" is accepted but reads as false. The result true therefore means that the edit was
  // taken, not that the flag is on.
  EXPECT_TRUE(main->setPropertyValue(OD_T("##0HedgeClosureRevol"), OD_T("1"), action));
  EXPECT_FALSE(hedge(hedges[0])->getParams().closureRevol);
  EXPECT_TRUE(main->setPropertyValue(OD_T("BOM_SHOW"), OD_T("false"), action));
  EXPECT_FALSE(hedge(hedges[0])->getBOMForRead().isShown());
  EXPECT_FALSE(main->setPropertyValue(OD_T("##0HedgeNoSuchField"), OD_T("1"), action));
  for (const char* key : {"##0HedgeHedgeSide", "##0HedgeCornerType"})
  {
    OdStringArray values, second;
    EXPECT_TRUE(main->getPropertyPossibleValues(OdString::fromQString(QLatin1String(key)), values, second));
    EXPECT_EQ(values.size(), 3u) << key;
  }
}
