/*
 * Feeds typed answers to the shape command and checks the rectangles it leaves in model space.
 * Each test builds an input script and a context, runs the command to its end, then compares the
 * sampled outline of what was made with expected corners. One test skips the command and drives
 * the drawing activity directly, because the preview can only be watched between two points. The
 * tests share one fixture, whose drawing is in metres and keeps its rectangles for the whole of a
 * test.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnDb2DShape.h"
#include "kvnInsertCommandSet.h"
#include "kvnLawnCommands.h"
#include "kvnShape2dCommand.h"
#include "kvnModelSpaceOf.h"

#include "OdGeCurve3d.h"
#include "OdGeExtents3d.h"
#include "OdGeInterval.h"

#include <cmath>
#include <vector>

namespace {

class Shape2dTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    // The base goes up first and comes down last, so both shape classes are registered only while
    // the fixture's drawing is in use. They are unregistered in the reverse of the order used
    // here.
    ScriptedCurvesTest::SetUp();
    kvnDb2DShape::rxInit();
    kvnDb2DRect::rxInit();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampDrawing();
  }
  void TearDown() override
  {
    kvnDb2DRect::rxUninit();
    kvnDb2DShape::rxUninit();
    ScriptedCurvesTest::TearDown();
  }
  std::vector<kvnDb2DRectPtr> rectangles() { return kvnModelSpaceOf<kvnDb2DRect>(m_pDb); }
  // The box of the rectangle's outline.
  static OdGeExtents3d box(const kvnDb2DRectPtr& r)
  {
    // Without a curve the extents go back with no point added, so a comparison with real corners
    // fails instead of passing by chance.
    OdGeExtents3d e;
    OdGeCurve3d* curve = nullptr;
    if (r->getOdGeCurve(curve) != eOk || !curve)
      return e;
    const OdGeInterval range = curve->interval();
    // The 401 samples include both ends but need not hit a corner. The expected rectangles have
    // sides parallel to the axes, so one sample on each side already gives the exact extents.
    for (int i = 0; i <= 400; ++i)
      e.addPoint(curve->evalPoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 400.0));
    // The curve handed out belongs to the caller.
    delete curve;
    return e;
  }
};

TEST_F(Shape2dTest, RectanglesByThreePointsAndByTypedHeights)
{
  struct Case
  {
    const char* name;
    std::vector<const OdChar*> script;
    OdGePoint3d min, max;
  };
  // In the case with repeated questions, the second 0,0 equals the first corner and 8,0 lies on
  // the edge's line, so both are refused, as is the height 0.0001. Only then does 3 give the 4 by
  // 3 rectangle.
  const std::vector<Case> cases = {
    {"three points", {OD_T("Rect"), OD_T("0,0"), OD_T("4,0"), OD_T("4,3")}, {0, 0, 0}, {4, 3, 0}},
    {"a positive height lies left of the edge", {OD_T("Rect"), OD_T("0,0"), OD_T("4,0"), OD_T("Height"), OD_T("2")},
     {0, 0, 0}, {4, 2, 0}},
    {"a negative height lies right of it", {OD_T("Rect"), OD_T("0,0"), OD_T("4,0"), OD_T("Height"), OD_T("-2")},
     {0, -2, 0}, {4, 0, 0}},
    {"only the perpendicular part of a skew point counts", {OD_T("Rect"), OD_T("0,0"), OD_T("4,0"), OD_T("7,3")},
     {0, 0, 0}, {4, 3, 0}},
    {"points off the plane land on it", {OD_T("Rect"), OD_T("0,0,5"), OD_T("4,0,-1"), OD_T("4,3,2")}, {0, 0, 0},
     {4, 3, 0}},
    {"an equal point and a zero height are asked again",
     {OD_T("Rect"), OD_T("0,0"), OD_T("0,0"), OD_T("4,0"), OD_T("8,0"), OD_T("Height"), OD_T("0.0001"), OD_T("3")},
     {0, 0, 0}, {4, 3, 0}},
    {"undo forgets the last corner", {OD_T("Rect"), OD_T("0,0"), OD_T("9,0"), OD_T("Undo"), OD_T("4,0"), OD_T("4,1")},
     {0, 0, 0}, {4, 1, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    scriptedContext(c.script);
    // The cases share one drawing, so rectangles pile up. Each case counts from here and looks at
    // the last one, which is the newest.
    const size_t before = rectangles().size();
    _shape2d_func(m_pContext.get());
    const std::vector<kvnDb2DRectPtr> all = rectangles();
    ASSERT_EQ(all.size(), before + 1);
    const OdGeExtents3d e = box(all.back());
    EXPECT_TRUE(e.minPoint().isEqualTo(c.min, OdGeTol(1e-9))) << e.minPoint().x << "," << e.minPoint().y;
    EXPECT_TRUE(e.maxPoint().isEqualTo(c.max, OdGeTol(1e-9))) << e.maxPoint().x << "," << e.maxPoint().y;
    EXPECT_EQ(all.back()->typeTag(), OdAnsiString("rect"));
  }
}

TEST_F(Shape2dTest, ExitAndEscEndTheCommandWithoutARectangle)
{
  // The scripts stop at each stage: before a shape is chosen, after the first corner and after the
  // first edge.
  const std::vector<std::vector<const OdChar*>> scripts = {
    {OD_T("Exit")}, {OD_T("^C")}, {OD_T("Rect"), OD_T("0,0"), OD_T("^C")},
    {OD_T("Rect"), OD_T("0,0"), OD_T("4,0"), OD_T("Exit")}};
  for (const auto& script : scripts)
  {
    scriptedContext(script);
    _shape2d_func(m_pContext.get());
    EXPECT_TRUE(rectangles().empty());
    // The command ended at once: it did not ask past the script.
    EXPECT_FALSE(m_pSource->ranOut());
  }
}

TEST_F(Shape2dTest, PreviewFollowsTheCursorInTheUcsPlane)
{
  kvnDb2DRectPtr rect = kvnDb2DRect::createObject();
  // The activity is used without a command loop. addPoint returns whether the point was taken, and
  // done tells whether the rectangle is complete.
  RectActivity activity(rect, m_pDb);
  bool done = false;
  EXPECT_TRUE(activity.addPoint(OdGePoint3d(0, 0, 0), done));
  // A distance of 0.0005 from the first corner still counts as the same point.
  EXPECT_FALSE(activity.addPoint(OdGePoint3d(0.0005, 0, 0), done));
  EXPECT_TRUE(activity.addPoint(OdGePoint3d(5, 0, 0), done));
  // The preview starts as the square on the first edge.
  OdDbEntity* preview = activity.previewEntity();
  ASSERT_NE(preview, nullptr);
  OdGeExtents3d e;
  ASSERT_EQ(preview->getGeomExtents(e), eOk);
  EXPECT_TRUE(e.maxPoint().isEqualTo(OdGePoint3d(5, 5, 0), OdGeTol(1e-9)));
  // Only the cursor's distance from the edge matters: at (2,3) the height becomes 3 while the
  // width stays 5. The preview pointer fetched above stays in use and shows the change.
  activity.tracker().setValue(OdGePoint3d(2, 3, 0));
  ASSERT_EQ(preview->getGeomExtents(e), eOk);
  EXPECT_TRUE(e.maxPoint().isEqualTo(OdGePoint3d(5, 3, 0), OdGeTol(1e-9)));
  // A third point on the edge's line makes no rectangle.
  EXPECT_FALSE(activity.addPoint(OdGePoint3d(9, 0, 0), done));
  EXPECT_FALSE(done);
  // Two units to the right of the edge is a height of -2, which is as good as a positive one.
  EXPECT_TRUE(activity.addPoint(OdGePoint3d(1, -2, 0), done));
  EXPECT_TRUE(done);
}

TEST_F(Shape2dTest, UnderARotatedUcsTheRectangleLiesInTheUcsPlane)
{
  // The UCS stands upright: X along world X, Y along world Z.
  m_pDb->setUCSORG(OdGePoint3d(0, 2, 0));
  // X cross Y makes the UCS Z axis world -Y, so a typed Z of -7 lands at world Y 2 + 7 = 9.
  // Dropped back onto the UCS plane, the third point is (4,2,3).
  m_pDb->setUCSXDIR(OdGeVector3d::kXAxis);
  m_pDb->setUCSYDIR(OdGeVector3d::kZAxis);
  // Typed in the UCS: world (0,2,0), (4,2,0) and (4,9,3).
  m_pSource = OdEdScriptedInputSource::createObject({OD_T("Rect"), OD_T("0,0,0"), OD_T("4,0,0"), OD_T("4,3,-7")});
  m_pContext = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  _shape2d_func(m_pContext.get());
  const std::vector<kvnDb2DRectPtr> all = rectangles();
  ASSERT_EQ(all.size(), 1u);
  const OdGeExtents3d e = box(all.front());
  EXPECT_TRUE(e.minPoint().isEqualTo(OdGePoint3d(0, 2, 0), OdGeTol(1e-9))) << e.minPoint().y;
  EXPECT_TRUE(e.maxPoint().isEqualTo(OdGePoint3d(4, 2, 3), OdGeTol(1e-9))) << e.maxPoint().y << "," << e.maxPoint().z;
}

} // namespace

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdPropSource.h"

namespace {

// The scripted context as the console's own: the tool panel can send input.
class PanelCommandContext : public OdDbCommandContext, public IkvnCommandContext, public IkvnCommandInput
{
public:
  // Input and stored data go through this context. The wrapper itself only adds the command input
  // interface.
  ExDbCommandContextPtr inner;
  OdEdUserIO* userIO() override { return inner->userIO(); }
  OdRxObject* baseDatabase() override { return inner->baseDatabase(); }
  void setArbitraryData(const OdString& key, OdRxObject* data) override { inner->setArbitraryData(key, data); }
  OdRxObjectPtr arbitraryData(const OdString& key) const override { return inner->arbitraryData(key); }
  IkvnCommandInput* commandInput() override { return this; }
  void storeCommandResult(const OdVariant&) override {}
  void deliverInput(const QString&) override {}
};

// A console whose user presses a tool panel button as soon as the panel shows.
class ClickingConsole : public kvnFakeConsole
{
public:
  // The path of the property to switch off; when empty, no button is pressed.
  OdString button;
  int panels = 0;
  void showToolPanel(OdRxObject*, OdPropSource* source, bool) override
  {
    ++panels;
    OdPropSource::Action_t action = 0;
    if (source && !button.isEmpty())
      source->setPropertyValue(button, OD_T("false"), action);
  }
};

TEST_F(Shape2dTest, SwitchedToMultiInsertItDrawsRectanglesUntilEsc)
{
  ClickingConsole console;
  console.button = OD_T("FindEntityOptions/FindEnityToolbar/SingleInsert");
  // The service is registered by the address of a local object. It is taken out again before the
  // first ASSERT, which could leave the test early.
  kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // The second rectangle starts at 10,0 without a new Rect answer, which shows that the command
  // stays in the same shape. The third has only its first corner when Esc comes.
  m_pSource = OdEdScriptedInputSource::createObject(
    {OD_T("Rect"), OD_T("0,0"), OD_T("4,0"), OD_T("4,3"), OD_T("10,0"), OD_T("12,0"), OD_T("Height"), OD_T("2"),
     OD_T("20,0"), OD_T("^C")});
  OdSmartPtr<PanelCommandContext> ctx = OdRxObjectImpl<PanelCommandContext>::createObject();
  ctx->inner = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  _shape2d_func(ctx.get());
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  // The panel is shown once for the whole command, not once for each rectangle.
  EXPECT_EQ(console.panels, 1);
  // Two rectangles; Esc during the third leaves it out.
  const std::vector<kvnDb2DRectPtr> made = rectangles();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(box(made[0]).maxPoint().isEqualTo(OdGePoint3d(4, 3, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(box(made[1]).minPoint().isEqualTo(OdGePoint3d(10, 0, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(box(made[1]).maxPoint().isEqualTo(OdGePoint3d(12, 2, 0), OdGeTol(1e-9)));
}

} // namespace
