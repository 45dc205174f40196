// The pond's pages: what they show and what each edit does to the pond.
#include "OdDbXmlPropPond.h"
#include "../tests/kvnZonePageXml.h"
#include "kvnPondTestFixture.h"

#include "OdPropContext.h"

#include <string>

// Adds one square pond of side 10, closes it and keeps only its id. The helpers open the pond anew
// by that id, so what they read is the state after the page has let the pond go.
class PondPageTest : public PondTest
{
protected:
  void SetUp() override
  {
    PondTest::SetUp();
    kvnDbPondPtr pond = addPond(0, 0, 10);
    m_id = pond->objectId();
    // The release closes the pond and so makes its first build; the counts taken in the tests then
    // start from a built pond.
    pond.release();
  }

  std::string xml(OdPropBasePtr page) const { return kvnZonePageXml(page, m_id); }
  bool edit(const char* name, const char* value)
  {
    // The page is local to the call: on return it lets the pond go, and that close runs the build
    // which the four parameters wait for.
    OdPropBasePtr page = OdDbXmlPropPond::createObject();
    page->setObjectStub(m_id);
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    const bool done = page->setPropertyValue(OdString(name), OdString(value), action);
    // The action must stay zero for refused edits too.
    EXPECT_EQ(int(action), 0);
    return done;
  }
  kvnDbPondPtr pond() const { return kvnDbPond::cast(m_id.safeOpenObject()); }
  // Flattens the pond so that one comparison covers all of it: elevation, depth, taper and water
  // level at 0 to 3, the four vertex depths at 4 to 7, the inner count at 8, then depth and taper
  // of each inner from 9 on.
  std::vector<double> state() const
  {
    kvnDbPondPtr p = pond();
    double e, d, t, w;
    p->getParams(e, d, t, w);
    std::vector<double> out = {e, d, t, w};
    OdArray<double> depths;
    p->getPointsDepth(depths);
    out.insert(out.end(), depths.begin(), depths.end());
    OdArray<SPondInnerData> inners;
    p->getInners(inners);
    out.push_back(double(inners.size()));
    for (const SPondInnerData& i : inners)
    {
      out.push_back(i.depth);
      out.push_back(i.taper);
    }
    return out;
  }

  OdDbObjectId m_id;
};

TEST_F(PondPageTest, ThePondPageShowsTheValuesOneDepthPerPointAndTheInners)
{
  {
    kvnDbPondPtr p = m_id.safeOpenObject(OdDb::kForWrite);
    p->setInners(innersOf({{1, 1}, {0.5, 0.25}}), false);
  }
  const std::string text = xml(OdDbXmlPropPond::createObject());
  for (const char* part : {"Name=\"Pond Params\"", "Name=\"Elevation\"", "Name=\"Depth\" Value=\"2", "Name=\"DepthTaper\"",
                           "Name=\"WaterLevel\"", "Name=\"Points Depth\"", "Name=\"Pt.1\"", "Name=\"Pt.4\"",
                           "Name=\"Inners\"", "Name=\"AddInner\"", "add-element.png", "VisibleName=\"Inner 2\"",
                           "Name=\"RemoveInner\"", "remove-element.png", "Name=\"Inner_Depth\"", "Name=\"Inner_DepthTaper\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  // Four vertices and two inners were set up, so the first name past each end must be absent.
  EXPECT_EQ(text.find("Name=\"Pt.5\""), std::string::npos);
  EXPECT_EQ(text.find("VisibleName=\"Inner 3\""), std::string::npos);
  const std::string bom = xml(OdDbXmlPropPondBillOfMaterial::createObject());
  EXPECT_NE(bom.find("BOM_SHOW"), std::string::npos) << bom;
  EXPECT_NE(bom.find("Area"), std::string::npos) << bom;
  EXPECT_NE(xml(OdDbXmlPropPondMaterial::createObject()).find("MUIC"), std::string::npos);
  OdStringArray values, icons;
  OdPropBasePtr page = OdDbXmlPropPond::createObject();
  page->setObjectStub(m_id);
  // The page does show this path, so false means that a depth offers no list of choices.
  EXPECT_FALSE(page->getPropertyPossibleValues(OD_T("Pond Params/Depth"), values, icons));
}

TEST_F(PondPageTest, EveryEditDoesWhatItsNameSays)
{
  // The start: 0, 2, 1, 1, four zero depths, no inners.
  struct Case
  {
    const char* name;
    const char* value;
    // True also answers an edit whose point or inner does not exist; false is for an unreadable
    // number or an unknown name.
    bool answer;
    std::vector<double> after;
    int builds;  // the four values at the page's close, the rest at once
  };
  const std::vector<double> start = {0, 2, 1, 1, 0, 0, 0, 0, 0};
  // Point names count from 1, so Pt.2 changes index 5 of the state, after the four parameters.
  // Inner categories count from 0. A new inner has depth 1 and taper 1, which gives the tail 1, 1,
  // 1: count, depth, taper.
  const Case cases[] = {
    {"Pond Params/Elevation", "1.5", true, {1.5, 2, 1, 1, 0, 0, 0, 0, 0}, 1},
    {"Pond Params/Depth", "3", true, {0, 3, 1, 1, 0, 0, 0, 0, 0}, 1},
    {"Pond Params/DepthTaper", "-0.5", true, {0, 2, -0.5, 1, 0, 0, 0, 0, 0}, 1},
    {"Pond Params/WaterLevel", "0.25", true, {0, 2, 1, 0.25, 0, 0, 0, 0, 0}, 1},
    {"Pond Params/Depth", "deep", false, start, 0},
    {"Points Depth/Pt.2", "0.5", true, {0, 2, 1, 1, 0, 0.5, 0, 0, 0}, 1},
    {"Points Depth/Pt.5", "0.5", true, start, 0},
    {"Points Depth/Pt.0", "0.5", true, start, 0},
    {"Points Depth/Pt.x", "0.5", true, start, 0},
    {"Points Depth/Pt.1", "deep", false, start, 0},
    {"Inners/AddInner", "true", true, {0, 2, 1, 1, 0, 0, 0, 0, 1, 1, 1}, 1},
    {"Inners/0/RemoveInner", "true", true, start, 0},
    {"Inners/0/Inner_Depth", "2", true, start, 0},
    {"Pond Params/Unknown", "1", false, start, 0},
    {"Nothing/At/All", "1", false, start, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    const int builds = pond()->buildCount();
    EXPECT_EQ(edit(c.name, c.value), c.answer);
    EXPECT_EQ(state(), c.after);
    EXPECT_EQ(pond()->buildCount() - builds, c.builds);
    // Back to the start for the next case.
    kvnDbPondPtr p = m_id.safeOpenObject(OdDb::kForWrite);
    // The setters are told not to build. Whatever build the reset causes comes when p closes at
    // the end of the pass, before the next case takes its starting count.
    p->setParams(0, 2, 1, 1, false);
    p->setPointsDepth(OdArray<double>(), false);
    p->setInners(OdArray<SPondInnerData>(), false);
  }
}

TEST_F(PondPageTest, InnerStepsAreAddedEditedAndRemovedByTheirCategory)
{
  {
    kvnDbPondPtr p = m_id.safeOpenObject(OdDb::kForWrite);
    p->setInners(innersOf({{1, 1}, {0.5, 0.25}}), false);
  }
  EXPECT_TRUE(edit("Inners/AddInner", "true"));
  EXPECT_EQ(state(), (std::vector<double>{0, 2, 1, 1, 0, 0, 0, 0, 3, 1, 1, 0.5, 0.25, 1, 1}));
  EXPECT_TRUE(edit("Inners/AddInner", "true"));
  EXPECT_TRUE(edit("Inners/AddInner", "true")) << "a fifth is refused by the pond, the answer stays true";
  EXPECT_EQ(state()[8], 4.0);
  EXPECT_TRUE(edit("Inners/1/Inner_Depth", "0.75"));
  EXPECT_TRUE(edit("Inners/1/Inner_DepthTaper", "-0.5"));
  EXPECT_TRUE(edit("Inners/1/Inner_Depth", "deep") == false);
  // Inner i has its depth at 9 + 2 * i and its taper one further, so inner 1 is read at 11 and 12.
  EXPECT_EQ(state()[11], 0.75);
  EXPECT_EQ(state()[12], -0.5);
  // An index past the end, a negative one and one too large for 32 bits remove nothing, though
  // each is answered true.
  EXPECT_TRUE(edit("Inners/5/RemoveInner", "true"));
  EXPECT_TRUE(edit("Inners/-1/RemoveInner", "true"));
  EXPECT_TRUE(edit("Inners/99999999999/RemoveInner", "true"));
  EXPECT_EQ(state()[8], 4.0);
  EXPECT_TRUE(edit("Inners/1/RemoveInner", "true"));
  // The edited pair 0.75, -0.5 is gone and the later inners have moved up, leaving three pairs of
  // 1, 1.
  EXPECT_EQ(state(), (std::vector<double>{0, 2, 1, 1, 0, 0, 0, 0, 3, 1, 1, 1, 1, 1, 1}));
}

TEST_F(PondPageTest, ADepthEditBuildsTheNewBasinWhenThePageLetsThePondGo)
{
  EXPECT_TRUE(edit("Pond Params/Depth", "3"));
  // Elevation 0 less depth 3 gives -3: the mesh has followed, not just the stored number.
  EXPECT_NEAR(slotExtents(pond(), 0).minPoint().z, -3.0, 1e-6);
}

TEST_F(PondPageTest, TheBomSwitchTakesTrueInAnyCase)
{
  const std::string name = "BillOfMaterials/##0PONDBOM_SHOW";
  // The order matters: "false" comes after "TRUE", so the switch is seen going off as well as on.
  // Other words, and the empty text, also mean off and are still answered true.
  for (const char* value : {"true", "True", "TRUE", "false", "yes", ""})
  {
    SCOPED_TRACE(value);
    EXPECT_TRUE(edit(name.c_str(), value));
    EXPECT_EQ(pond()->getBOMForRead().isShown(), QString::fromLatin1(value).compare("true", Qt::CaseInsensitive) == 0);
  }
}

TEST_F(PondPageTest, AnObjectThatIsNoPondAnswersFalse)
{
  // The id is that of a real object of another class, so it is the object's type that makes the
  // page answer false.
  const OdDbObjectId border = addBorder(m_pDb, square(40.0), false);
  OdPropBasePtr page = OdDbXmlPropPond::createObject();
  page->setObjectStub(border);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  EXPECT_FALSE(page->setPropertyValue(OD_T("Pond Params/Depth"), OD_T("3"), action));
  OdPropContext::Buffer buffer(new OdString());
  OdPropContext root(buffer, page.get(), OD_T("Entity"), OdString(), 0, OD_T("Property"));
  EXPECT_FALSE(page->getPropertyValues(root));
}
