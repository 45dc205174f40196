/*
 * Runs the comprect, rotatex, rotatey, rotatez and sectionplane commands on scripted answers and
 * checks what they leave in the drawing. A test queues its answers and selections in the input
 * source set up by context(), calls the command function directly, and then reads the result from
 * model space or through an id it kept. The UCS belongs to the database and stays set between the
 * runs of one test, so it has to be set before the command it is meant for. Results pile up in
 * model space too, which is why the loops look at the newest curve or at their own line.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnEditCommandSet.h"
#include "kvnModelSpaceOf.h"
#include "kvnSubentRecorder.h"

#include "OdDbLine.h"
#include "OdDbSection.h"
#include "OdGeCurve3d.h"

#include <cmath>
#include <vector>

namespace {

class UcsAxisCommandsTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    ScriptedCurvesTest::SetUp();
    // Registered after the base SetUp and removed before the base TearDown, so that the two pairs
    // nest.
    kvnSubentRecorder::rxInit();
  }
  void TearDown() override
  {
    kvnSubentRecorder::rxUninit();
    ScriptedCurvesTest::TearDown();
  }
  OdDbObjectId line(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return addToModelSpace(l);
  }
  // Sets the axes and leaves the origin alone. The normal follows as x cross y: -X and Z give +Y,
  // as in the second comprect case.
  void setUcs(const OdGeVector3d& x, const OdGeVector3d& y)
  {
    m_pDb->setUCSXDIR(x);
    m_pDb->setUCSYDIR(y);
  }
  // The corners of the last composite curve, from its pieces' starts.
  std::vector<OdGePoint3d> lastRectangle()
  {
    std::vector<OdGePoint3d> corners;
    auto curves = kvnModelSpaceOf<kvnDbCompositeCurve>(m_pDb);
    if (curves.empty())
      return corners;
    // Four pieces give four points. The closing corner is not repeated, because it is the end of
    // the last piece and only starts are taken.
    const OdGeCompositeCurve3d& chain = curves.back()->compositeCurve();
    for (const auto& piece : chain.curveList())
      corners.push_back(piece->evalPoint(piece->interval().lowerBound()));
    return corners;
  }
};

TEST_F(UcsAxisCommandsTest, ComprectDrawsTheRectangleInTheUcsPlane)
{
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  struct Case
  {
    const char* name;
    OdGeVector3d x, y;
    const OdChar* first;
    const OdChar* second;
    std::vector<OdGePoint3d> corners;
  };
  // In the second case the typed (-1,3,2) means -1 along -X, 3 along Z and 2 along Y, which is
  // world (1,2,3). The other corner, (-4,6,7), is world (4,7,6), but the plane of the first corner
  // holds, so its y of 7 becomes 2.
  const std::vector<Case> cases = {
    {"world UCS", OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, OD_T("0,0,5"), OD_T("4,3,9"),
     {{0, 0, 5}, {0, 3, 5}, {4, 3, 5}, {4, 0, 5}}},
    {"+Y normal: the XZ plane at the first corner's y", -OdGeVector3d::kXAxis, OdGeVector3d::kZAxis, OD_T("-1,3,2"),
     OD_T("-4,6,7"), {{1, 2, 3}, {1, 2, 6}, {4, 2, 6}, {4, 2, 3}}},
    {"+X normal", OdGeVector3d::kYAxis, OdGeVector3d::kZAxis, OD_T("2,3,1"), OD_T("4,6,8"),
     {{1, 2, 3}, {1, 4, 3}, {1, 4, 6}, {1, 2, 6}}},
    {"turned 30 degrees about Z: edges stay along world X and Y", OdGeVector3d(c30, s30, 0),
     OdGeVector3d(-s30, c30, 0), OD_T("0,0,0"),
     OD_T("2.2320508075688772,-0.1339745962155614,0"), {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}}},
  };
  // The corners are typed in the UCS; the rectangle is the one of the same
  // world points.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    setUcs(c.x, c.y);
    _comprect_func(context({c.first, c.second}));
    const std::vector<OdGePoint3d> corners = lastRectangle();
    ASSERT_EQ(corners.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_TRUE(corners[i].isEqualTo(c.corners[i], OdGeTol(1e-9)))
        << i << ": " << corners[i].x << "," << corners[i].y << "," << corners[i].z;
    auto curves = kvnModelSpaceOf<kvnDbCompositeCurve>(m_pDb);
    EXPECT_TRUE(curves.back()->isClosed());
  }
}

TEST_F(UcsAxisCommandsTest, ComprectRefusesOtherUcsNormalsAndEndsQuietlyOnCancel)
{
  setUcs(-OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  try
  {
    _comprect_func(context({OD_T("0,0"), OD_T("4,3")}));
    // Reached only when the command returns without an error; the axes -X and Y set above have the
    // normal -Z.
    ADD_FAILURE() << "a -Z UCS was taken";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.description(), OdString(OD_T("Invalid axis rotation")));
  }
  // Back to an accepted UCS, so that the cancel ends this run and not the axis check.
  setUcs(OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  _comprect_func(context({OD_T("0,0"), OD_T("^C")}));
  EXPECT_TRUE(kvnModelSpaceOf<kvnDbCompositeCurve>(m_pDb).empty());
}

TEST_F(UcsAxisCommandsTest, RotationsTurnTheSelectionAboutTheUcsAxisThroughTheBasePoint)
{
  struct Case
  {
    const char* name;
    void (*command)(OdEdCommandContext*);
    OdGePoint3d from, to;
    const OdChar* base;
    const OdChar* angle;
    OdGePoint3d endAfter;
  };
  // Angles are typed in degrees. The first line is a single point at (2,0,0), which a half turn
  // about (1,0,0) takes to the origin.
  const std::vector<Case> cases = {
    {"rotatez by pi about (1,0,0)", &_rotatez_func, {2, 0, 0}, {2, 0, 0}, OD_T("1,0,0"), OD_T("180"), {0, 0, 0}},
    {"rotatex by a quarter", &_rotatex_func, {0, 0, 0}, {0, 1, 0}, OD_T("0,0,0"), OD_T("90"), {0, 0, 1}},
    {"rotatey by a quarter", &_rotatey_func, {0, 0, 0}, {1, 0, 0}, OD_T("0,0,0"), OD_T("90"), {0, 0, -1}},
    {"Enter turns by pi", &_rotatez_func, {0, 0, 0}, {1, 0, 0}, OD_T("0,0,0"), OD_T(""), {-1, 0, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = line(c.from, c.to);
    OdDbObjectIdArray ids;
    ids.append(id);
    context({});
    // A selection is made of ids, not text, so it is queued on an empty script; the "" after it
    // ends the selecting.
    m_pSource->appendSelect(ids).appendScript({OD_T(""), c.base, c.angle});
    c.command(m_pContext.get());
    OdDbLinePtr l = id.safeOpenObject();
    EXPECT_TRUE(l->endPoint().isEqualTo(c.endAfter, OdGeTol(1e-9)))
      << l->endPoint().x << "," << l->endPoint().y << "," << l->endPoint().z;
    EXPECT_FALSE(m_pSource->ranOut());
  }
}

TEST_F(UcsAxisCommandsTest, GripSelectedSubentitiesTurnAloneAndAnEmptySelectionChangesNothing)
{
  OdSmartPtr<kvnSubentRecorder> recorder = kvnSubentRecorder::createObject();
  const OdDbObjectId id = addToModelSpace(recorder);
  OdDbObjectIdArray path;
  path.append(id);
  OdDbFullSubentPathArray faces;
  faces.append(OdDbFullSubentPath(path, OdDbSubentId(OdDb::kFaceSubentType, 3)));
  context({});
  m_pSource->appendSelect(faces).appendScript({OD_T(""), OD_T("0,0,0"), OD_T("")});
  _rotatez_func(m_pContext.get());
  {
    OdSmartPtr<kvnSubentRecorder> r = id.safeOpenObject();
    ASSERT_EQ(r->movedPaths.size(), 1u);
    EXPECT_EQ(r->movedPaths[0].subentId().index(), 3);
    // The recorder counts turns of the whole entity apart from those of subentities, and with only
    // a face selected the entity itself must stay put.
    EXPECT_EQ(r->wholeCalls, 0);
  }
  // Enter at the selection: no base point asked for.
  _rotatez_func(context({OD_T("")}));
  EXPECT_EQ(m_pSource->prompts().size(), 1u);
  EXPECT_FALSE(m_pSource->ranOut());
}

TEST_F(UcsAxisCommandsTest, SectionPlaneIsVerticalLiveAndKeepsItsFixedValues)
{
  _sectionplane_func(context({OD_T("0,0,0"), OD_T("10,0,0")}));
  auto sections = kvnModelSpaceOf<OdDbSection>(m_pDb);
  ASSERT_EQ(sections.size(), 1u);
  const OdDbSectionPtr& s = sections.front();
  EXPECT_TRUE(s->isLiveSectionEnabled());
  EXPECT_TRUE(s->verticalDirection().isEqualTo(OdGeVector3d::kZAxis));
  // The section line runs along X, so with z and x at 0 the view is along Y; which way along Y is
  // left open.
  EXPECT_NEAR(s->viewingDirection().z, 0.0, 1e-12);
  EXPECT_NEAR(s->viewingDirection().x, 0.0, 1e-12);
  EXPECT_EQ(s->topPlane(), 25.0);
  EXPECT_EQ(s->bottomPlane(), 50.0);
  EXPECT_EQ(s->elevation(), 100.0);
  EXPECT_EQ(s->sectionPlaneOffset(), 66.0);
  EXPECT_EQ(s->numVertices(), 2);
  // The offset is filed with the section.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  s->dwgOutFields(f);
  // Reading starts where the filer stands, so it has to go back to the beginning of what was just
  // written.
  f->rewind();
  OdDbSectionPtr back = OdDbSection::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->sectionPlaneOffset(), 66.0);
  // A cancel creates nothing.
  _sectionplane_func(context({OD_T("0,0,0"), OD_T("^C")}));
  EXPECT_EQ(kvnModelSpaceOf<OdDbSection>(m_pDb).size(), 1u);
}

} // namespace
