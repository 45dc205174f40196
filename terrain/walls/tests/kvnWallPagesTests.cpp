// The garden wall's pages in the palette: what each writes, what the setter
// takes, the choices, and the texts of the enumerations.
#include "kvnWallTestFixture.h"
#include "../../builders/tests/kvnSitePageCases.h"

#include "OdDbXmlPropWall.h"
#include "kvnWallParamsPage.h"

#include "OdPropContext.h"
#include "../../builders/tests/kvnPageXml.h"

namespace {

// Edits and reads a wall through its palette pages, addressing values by key: plain keys for
// parameters of the whole wall, cell keys for a single point. The tests start from a three-point
// open wall and pass its id around instead of an open pointer, so the wall is closed whenever a
// page needs to open it. Edits go through setPropertyValue, and the result is read from a freshly
// opened wall. What a page displays is checked by searching its XML.
OdString plainKey(const char* name) { return OdString("##0WALL") + OdString(name); }
// Point numbers in cell keys start at 1: ("Pt", 1) gives "##CWALLPt.1", which belongs to
// pointHeights[0].
OdString cellKey(const char* name, int index) { return OdString().format(OD_T("##CWALL%ls.%d"), OdString(name).c_str(), index); }

} // namespace

class WallPagesTest : public WallFixture
{
protected:
  OdDbObjectId openWall()
  {
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 4, 0) });
    SWallParameters p;
    p.wallWidth = 0.4;
    wall->setParams(p, false);
    return wall->objectId();
  }
  // The default argument is evaluated at each call, so callers that pass no page get a new one.
  static OdPropBasePtr source(const OdDbObjectId& id, OdPropBasePtr page = OdDbXmlPropWall::createObject())
  {
    page->setObjectStub(id);
    return page;
  }
  static QString xmlOf(const OdPropBasePtr& page) { return kvnPageXml(page.get()); }
  // The action starts at 5 so that a 0 read afterwards must have been written by the setter.
  bool edit(const OdDbObjectId& id, const OdString& key, const char* value, OdPropSource::Action_t* action = nullptr)
  {
    OdPropSource::Action_t a = 5;
    const bool handled = source(id)->setPropertyValue(key, OdString(value), a);
    if (action)
      *action = a;
    return handled;
  }
  static SWallParameters params(const OdDbObjectId& id)
  {
    kvnDbWallPtr wall = id.safeOpenObject();
    return wall->getParams();
  }
};

TEST_F(WallPagesTest, EnumerationTextsFallBackAsThePagesExpect)
{
  struct Case
  {
    int value;
    const char* text;
  };
  // Numbers outside the enumeration get a fallback text: 7 reads "Curved" here, and -3 reads
  // "None" below. Parsing is case-sensitive, so "segmented" also ends as WALL_CURVED.
  for (const Case& c : { Case{ 0, "Segmented" }, Case{ 1, "Curved" }, Case{ 7, "Curved" } })
    EXPECT_EQ(WallBuildMode2String(c.value), OdString(c.text));
  EXPECT_EQ(String2WallBuildMode(OD_T("Segmented")), WALL_SEGMENTED);
  EXPECT_EQ(String2WallBuildMode(OD_T("segmented")), WALL_CURVED);
  for (const Case& c : { Case{ 0, "None" }, Case{ 1, "Before" }, Case{ 2, "After" }, Case{ -3, "None" } })
  {
    EXPECT_EQ(SteppedMode2String(c.value), OdString(c.text));
    // The fallback does not round-trip: -3 becomes "None", which parses to 0, so negative values
    // are left out.
    if (c.value >= 0)
    {
      EXPECT_EQ(String2SteppedMode(OdString(c.text)), c.value);
    }
  }
  EXPECT_EQ(String2SteppedMode(OD_T("after")), 0);
  EXPECT_EQ(WallSide2String(true), OdString(OD_T("Right")));
  EXPECT_EQ(WallSide2String(false), OdString(OD_T("Left")));
  EXPECT_TRUE(String2WallSide(OD_T("Right")));
  EXPECT_FALSE(String2WallSide(OD_T("right")));
}

TEST_F(WallPagesTest, EachPageHasItsIdIndexAndTitle)
{
  kvnExpectSitePages<OdDbXmlPropWall>({
    { OdDbXmlPropWall::createObject(), 0, 0, "Wall" },
    { OdDbXmlPropWallMaterial::createObject(), 1, 50, "Materials" },
    { OdDbXmlPropWallBillOfMaterial::createObject(), 2, 60, "BoM" },
    { OdDbXmlPropWallBimData::createObject(), 7, 70, "Bim" },
  });
}

TEST_F(WallPagesTest, TheWallPageShowsTheParametersInOrderAndOneRowPerPoint)
{
  const OdDbObjectId id = openWall();
  {
    // The block closes the wall again before the page reads it.
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    wall->setParams(SWallParameters(), false);
  }
  const QString xml = xmlOf(source(id));
  int at = xml.indexOf(QStringLiteral("Wall Params"));
  ASSERT_GE(at, 0) << xml.toStdString();
  for (const char* key : { "##0WALLElevation", "##0WALLWidth", "##0WALLHeight", "##0WALLTopHeight",
                           "##0WALLTopOverang", "##0WALLSteppedMode", "##0WALLWallSide", "Wall Points Height",
                           "##RWALLWallPointsRow.1", "##CWALLPt.1", "##CWALLPtType.1", "##RWALLWallPointsRow.3" })
  {
    // Each key must first appear after the one before it, which checks presence and order
    // together. With three points, rows 1 to 3 exist and row 4 does not.
    const int next = xml.indexOf(QString::fromLatin1(key));
    EXPECT_GT(next, at) << key << "\n" << xml.toStdString();
    // A missing key gives -1; keeping the larger position lets the remaining keys still be checked
    // in order.
    at = std::max(at, next);
  }
  // The build mode is not displayed, although the setter accepts it and the combo choices exist.
  EXPECT_FALSE(xml.contains(QStringLiteral("BuildMode")));
  EXPECT_FALSE(xml.contains(QStringLiteral("WallPointsRow.4")));
  EXPECT_TRUE(xml.contains(QStringLiteral("SubEntPath")));

  const QString bom = xmlOf(source(id, OdDbXmlPropWallBillOfMaterial::createObject()));
  EXPECT_TRUE(bom.contains(QStringLiteral("##0WALLBOM_ID"))) << bom.toStdString();
  EXPECT_TRUE(bom.contains(QStringLiteral("##0WALLBOM_SHOW")));
  EXPECT_FALSE(bom.contains(QStringLiteral("Wall Params")));
  const QString bim = xmlOf(source(id, OdDbXmlPropWallBimData::createObject()));
  EXPECT_TRUE(bim.contains(QStringLiteral("kvnADbBimWall_TabCtx"))) << bim.toStdString();
  // Its tabs' row shows a name of its own, not the record's class.
  EXPECT_TRUE(bim.contains(QStringLiteral("Type=\"tabcontrol\" VisibleName=\"IFC\""))) << bim.toStdString();

  // Not a wall: nothing is written.
  OdPropBasePtr other = source(m_pDb->getModelSpaceId());
  OdString text;
  EXPECT_FALSE(other->getPropertyValuesXml(text) && text.toQString().contains(QStringLiteral("Wall Params")));
}

TEST_F(WallPagesTest, TheSetterStoresWhatTheUserTypesAndRebuildsOnce)
{
  const OdDbObjectId id = openWall();
  // Drops the lines printed while the wall was set up, so the single "Wall time" line counted
  // below belongs to this one edit.
  m_console.lines.clear();
  EXPECT_TRUE(edit(id, plainKey("Height"), "1.25"));
  EXPECT_EQ(m_console.lines.filter(QStringLiteral("Wall time")).size(), 1);
  // A new overall height is written to every point, here three times 1.25.
  EXPECT_EQ(params(id).pointHeights, (OdArray<double>{ 1.25, 1.25, 1.25 }));
  struct Case
  {
    const char* key;
    const char* value;
    std::function<bool(const SWallParameters&)> check;
  };
  // The setter stores lengths as typed, so -0.5 stays -0.5, unlike the clamping done when settings
  // are loaded. Unknown choices fall back instead of being refused. The cases share one wall, so
  // "anything" has to replace the Segmented stored just before, and "Up" the Right.
  const Case cases[] = {
    { "Width", "-0.5", [](const SWallParameters& p) { return p.wallWidth == -0.5; } },
    { "Width", "0", [](const SWallParameters& p) { return p.wallWidth == 0.0; } },
    { "BuildMode", "Segmented", [](const SWallParameters& p) { return p.buildMode == WALL_SEGMENTED; } },
    { "BuildMode", "anything", [](const SWallParameters& p) { return p.buildMode == WALL_CURVED; } },
    { "SteppedMode", "After", [](const SWallParameters& p) { return p.steppedMode == 2; } },
    { "SteppedMode", "Sideways", [](const SWallParameters& p) { return p.steppedMode == 0; } },
    { "WallSide", "Right", [](const SWallParameters& p) { return p.wallSide; } },
    { "WallSide", "Up", [](const SWallParameters& p) { return !p.wallSide; } },
    { "TopOverang", "0.05", [](const SWallParameters& p) { return p.wallTopOverhang == 0.05; } },
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    EXPECT_TRUE(edit(id, plainKey(c.key), c.value));
    EXPECT_TRUE(c.check(params(id)));
  }
  const double width = params(id).wallWidth;
  // A text that is no length is refused, and the width left by the cases above stays as it was.
  EXPECT_FALSE(edit(id, plainKey("Width"), "wide")) << "not a length";
  EXPECT_EQ(params(id).wallWidth, width);
  EXPECT_FALSE(edit(id, plainKey("Colour"), "red"));
}

TEST_F(WallPagesTest, PointCellsBillFlagRowsAndBimEdits)
{
  const OdDbObjectId id = openWall();
  EXPECT_TRUE(edit(id, cellKey("Pt", 1), "0.75"));
  EXPECT_DOUBLE_EQ(params(id).pointHeights[0], 0.75);
  // Points run from 1 to 3 here, so 0 and 4 lie just outside and are not handled.
  EXPECT_FALSE(edit(id, cellKey("Pt", 0), "0.5"));
  EXPECT_FALSE(edit(id, cellKey("Pt", 4), "0.5"));

  // On an open path the ends cannot take mode 1.
  const OdString mode1 = kvnDbXSpline::tgModeToString(1);
  // The return value says that the key was handled, not that the mode was stored: the end point
  // still has mode 0 afterwards. Point 2 lies between the ends, so it takes mode 1.
  EXPECT_TRUE(edit(id, cellKey("PtType", 1), OdString(mode1).toUtf8().c_str()));
  {
    kvnDbWallPtr wall = id.safeOpenObject();
    EXPECT_EQ(int(wall->pointModes()[0]), 0);
  }
  EXPECT_TRUE(edit(id, cellKey("PtType", 2), OdString(mode1).toUtf8().c_str()));
  {
    kvnDbWallPtr wall = id.safeOpenObject();
    EXPECT_EQ(int(wall->pointModes()[1]), 1);
  }

  OdPropSource::Action_t action = 5;
  EXPECT_TRUE(edit(id, OD_T("Wall Points Height/##RWALLWallPointsRow.2"), "", &action));
  EXPECT_EQ(action, 0);

  // The flag is matched without regard to case. "yes" comes last, when the bill is already shown,
  // so it must actually switch it off.
  for (const char* value : { "TRUE", "true", "yes" })
  {
    EXPECT_TRUE(edit(id, plainKey("BOM_SHOW"), value));
    kvnDbWallPtr wall = id.safeOpenObject();
    EXPECT_EQ(wall->getBOMForRead().isShown(), std::string(value) != "yes") << value;
  }

  OdPropBasePtr page = source(id);
  OdPropSource::Action_t a = 0;
  // The page was created as the plain wall page. An edit under the BIM tab's path makes the same
  // object answer with the BIM page's id, index and title.
  page->setPropertyValue(OD_T("kvnADbBimWall_TabCtx/Base/kvnADbBimRoot/_name"), OD_T("North"), a);
  OdDbXmlPropWall* wallPage = static_cast<OdDbXmlPropWall*>(page.get());
  EXPECT_EQ(wallPage->getPageId(), 7);
  EXPECT_EQ(wallPage->getPageIndex(), 70);
  EXPECT_EQ(wallPage->getDisplayName(), OdString(OD_T("Bim")));
}

TEST_F(WallPagesTest, ChoicesOfTheCombos)
{
  const OdDbObjectId id = openWall();
  OdPropBasePtr page = source(id);
  struct Case
  {
    OdString key;
    std::vector<const char*> texts;
  };
  const Case cases[] = {
    { plainKey("WallSide"), { "Left", "Right" } },
    { plainKey("SteppedMode"), { "None", "Before", "After" } },
    { plainKey("BuildMode"), { "Segmented", "Curved" } },
    { plainKey("Width"), {} },
  };
  for (const Case& c : cases)
  {
    OdStringArray values, second;
    // A key without choices, such as Width, still returns true and leaves the list empty.
    EXPECT_TRUE(page->getPropertyPossibleValues(c.key, values, second));
    ASSERT_EQ(values.size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i)
      EXPECT_EQ(values[i], OdString(c.texts[i]));
  }
  OdStringArray modes, second;
  EXPECT_TRUE(page->getPropertyPossibleValues(cellKey("PtType", 2), modes, second));
  // The list does not follow the mode numbers: mode 1 comes before mode 0, so a position in the
  // combo must not be taken for a mode.
  ASSERT_EQ(modes.size(), 4u);
  EXPECT_EQ(modes[0], kvnDbXSpline::tgModeToString(1));
  EXPECT_EQ(modes[1], kvnDbXSpline::tgModeToString(0));
}
