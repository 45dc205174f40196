#include "kvnScriptedCommandFixture.h"

#include "kvnCurveCommandSet.h"
#include "kvnSplineInput.h"

#include "OdDbSpline.h"
#include "IkvnConsole.h"
#include "OdStaticRxObject.h"
#include "OdEdException.h"

#include <cmath>

namespace {

class SplineCommandTest : public ScriptedCurvesTest
{
protected:
  // Runs the command; the drawn spline, or null.
  OdDbSplinePtr run(std::initializer_list<const OdChar*> script)
  {
    try
    {
      _spline_func(context(script));
    }
    catch (const OdEdCancel&)
    {
    }
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    OdDbSplinePtr found;
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      found = OdDbSpline::cast(it->objectId().openObject());
    return found;
  }

  static OdGePoint3dArray fitPoints(const OdDbSpline* s)
  {
    OdGePoint3dArray points;
    int degree = 0;
    double tol = 0;
    bool tangents = false;
    OdGeVector3d t0, t1;
    s->getFitData(points, degree, tol, tangents, t0, t1);
    return points;
  }

  static bool passesThrough(const OdDbSpline* s, const OdGePoint3d& p)
  {
    OdGePoint3d closest;
    return s->getClosestPointTo(p, closest) == eOk && closest.distanceTo(p) < 1e-6;
  }
};

} // namespace

// Every point the user gives is on the spline, also without a cursor move before it.
TEST_F(SplineCommandTest, FitPointSplinePassesThroughEveryGivenPoint)
{
  OdDbSplinePtr s = run({OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("20,5"), OD_T("Finish")});
  ASSERT_FALSE(s.isNull());
  EXPECT_EQ(fitPoints(s).size(), 4u);
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(20, 5, 0)})
    EXPECT_TRUE(passesThrough(s, p)) << p.x << "," << p.y;
  EXPECT_FALSE(s->isClosed());
  ASSERT_GE(m_pSource->prompts().size(), 4u);
  EXPECT_EQ(m_pSource->prompts()[3].prompt,
            OdString(OD_T("Specify next point or [Finish/Undo/Reverse/ControlPoints/Close]:")));
  EXPECT_EQ(m_pSource->prompts()[1].prompt, OdString(OD_T("Specify next point or [Finish/Undo/Reverse/ControlPoints]:")));
}

// Clicks in the view: the cursor moves over each point before it is picked,
// also over the first point right after it was given.
TEST_F(SplineCommandTest, PickedPointsAfterCursorMovesAreAllFitPoints)
{
  OdDbSplinePtr s = run({OD_T("0,0"), OD_T("~0,0"), OD_T("~4,1"), OD_T("~10,0"), OD_T("!10,0"), OD_T("~10,10"),
                         OD_T("!10,10"), OD_T("~20,5"), OD_T("!20,5"), OD_T("Finish")});
  ASSERT_FALSE(s.isNull());
  const OdGePoint3dArray fit = fitPoints(s);
  const OdGePoint3d picked[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0),
                                OdGePoint3d(20, 5, 0)};
  ASSERT_EQ(fit.size(), 4u);
  for (unsigned i = 0; i < 4; ++i)
    EXPECT_TRUE(fit[i].isEqualTo(picked[i])) << i << ": " << fit[i].x << "," << fit[i].y;
}

TEST_F(SplineCommandTest, EndingsTable)
{
  struct Case
  {
    const char* name;
    std::initializer_list<const OdChar*> script;
    bool drawn;
    bool closed;
    int fitPoints; // -1: not checked
  };
  const Case cases[] = {
    {"a repeated click finishes without the point", {OD_T("0,0"), OD_T("10,0"), OD_T("10,0")}, true, false, 2},
    {"Enter finishes as Finish does", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("")}, true, false, 3},
    {"a click on the first point ends at the start", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("0,0")}, true, false, -1},
    {"undo right after the first point cancels", {OD_T("0,0"), OD_T("Undo")}, false, false, -1},
    {"cancel", {OD_T("0,0"), OD_T("10,0"), OD_T("^C")}, false, false, -1},
    {"close", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("Close")}, true, true, -1},
    {"close over parallel chords", {OD_T("0,0"), OD_T("10,0"), OD_T("20,0"), OD_T("Close")}, true, true, -1},
    {"undo takes back the last point", {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("Undo"), OD_T("Finish")},
     true, false, 2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbSplinePtr s;
    EXPECT_NO_THROW(s = run(c.script));
    EXPECT_EQ(!s.isNull(), c.drawn);
    if (s.isNull())
      continue;
    OdGePoint3d a, b;
    s->getStartPoint(a);
    s->getEndPoint(b);
    if (c.closed)
    {
      EXPECT_TRUE(a.isEqualTo(b, OdGeTol(1e-6)));
    }
    if (c.fitPoints >= 0)
    {
      EXPECT_EQ(int(fitPoints(s).size()), c.fitPoints);
    }
    // The next case starts in an empty drawing.
    OdDbEntityPtr e = s->objectId().openObject(OdDb::kForWrite);
    e->erase();
  }
}

TEST_F(SplineCommandTest, ControlPointSplines)
{
  // Switched before the first pick: the poles are the points typed, no
  // more, of the degree they carry.
  OdDbSplinePtr s = run({OD_T("0,0"), OD_T("ControlPoints"), OD_T("10,0"), OD_T("10,10"), OD_T("Finish")});
  ASSERT_FALSE(s.isNull());
  EXPECT_EQ(s->type(), OdDbSpline::kControlPoints);
  OdGePoint3d start;
  s->getStartPoint(start);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(0, 0, 0)));
  ASSERT_EQ(s->numControlPoints(), 3);
  const OdGePoint3d typed[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)};
  for (int i = 0; i < 3; ++i)
  {
    OdGePoint3d pole;
    s->getControlPointAt(i, pole);
    EXPECT_TRUE(pole.isEqualTo(typed[i])) << i;
  }
  EXPECT_EQ(s->degree(), 2);
  OdDbEntityPtr(s->objectId().openObject(OdDb::kForWrite))->erase();
  // Closing makes both end poles one point: the curve ends where it starts.
  OdDbSplinePtr closed = run({OD_T("0,0"), OD_T("ControlPoints"), OD_T("10,0"), OD_T("10,10"), OD_T("0,10"),
                              OD_T("Close")});
  ASSERT_FALSE(closed.isNull());
  OdGePoint3d a, b;
  closed->getStartPoint(a);
  closed->getEndPoint(b);
  EXPECT_TRUE(a.isEqualTo(b, OdGeTol(1e-9)));
}

namespace {

// A console context over the scripted one, keeping the command's result.
class ResultContext : public OdDbCommandContext, public IkvnCommandContext
{
public:
  explicit ResultContext(ExDbCommandContext* inner) : m_inner(inner) {}
  OdEdUserIO* userIO() override { return m_inner->userIO(); }
  OdRxObject* baseDatabase() override { return m_inner->baseDatabase(); }
  void setArbitraryData(const OdString& key, OdRxObject* data) override { m_inner->setArbitraryData(key, data); }
  OdRxObjectPtr arbitraryData(const OdString& key) const override { return m_inner->arbitraryData(key); }
  IkvnCommandInput* commandInput() override { return nullptr; }
  void storeCommandResult(const OdVariant& value) override
  {
    result = value;
    stored = true;
  }
  ExDbCommandContext* m_inner;
  OdVariant result;
  bool stored = false;
};

} // namespace

// The console learns that the spline went into the drawing; a cancelled one reports nothing.
TEST_F(SplineCommandTest, ConsoleResultTellsTheSplineWasAdded)
{
  OdStaticRxObject<ResultContext> done(context({OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("Finish")}));
  _spline_func(&done);
  ASSERT_TRUE(done.stored);
  EXPECT_TRUE(done.result.getBool());

  OdStaticRxObject<ResultContext> cancelled(context({OD_T("0,0")}));
  try
  {
    _spline_func(&cancelled);
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdEmptyInput&)
  {
  }
  EXPECT_FALSE(cancelled.stored);
}

// The input steps on a spline itself: the tracker moves the live point and
// the end tangents (not onto the point before it), or the last pole; the
// close step makes both tangents the joint's bisector; undo drops the last
// point and hands the new end on.
TEST_F(SplineCommandTest, SplineInputStepsWorkOnTheSpline)
{
  OdDbSplinePtr fit = OdDbSpline::createObject();
  ASSERT_EQ(fit->setFitData(OdGePoint3dArray{OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0)}, 3,
                            0.0, OdGeVector3d(), OdGeVector3d()),
            eOk);
  OdStaticRxObject<SplineTracker> tracker(fit, OdGeVector3d::kZAxis, OdGePoint3d::kOrigin);
  tracker.setValue(OdGePoint3d(10, 10, 0));
  OdGePoint3d last;
  fit->getFitPointAt(2, last);
  EXPECT_TRUE(last.isEqualTo(OdGePoint3d(10, 10, 0)));
  OdGeVector3d start, end;
  fit->getFitTangents(start, end);
  EXPECT_TRUE(start.isEqualTo(OdGeVector3d::kXAxis));
  EXPECT_TRUE(end.isEqualTo(OdGeVector3d::kYAxis));
  // Onto the point before it: nothing moves.
  tracker.setValue(OdGePoint3d(10, 0, 0));
  fit->getFitPointAt(2, last);
  EXPECT_TRUE(last.isEqualTo(OdGePoint3d(10, 10, 0)));

  // Closed with a live point after the three: it goes onto the first.
  fit->insertFitPointAt(3, OdGePoint3d(5, 12, 0));
  OdGeVector3d normal;
  closeSplineInput(fit, normal);
  fit->getFitPointAt(3, last);
  EXPECT_TRUE(last.isEqualTo(OdGePoint3d(0, 0, 0)));
  fit->getFitTangents(start, end);
  EXPECT_TRUE(start.isEqualTo(end));
  EXPECT_NEAR(start.length(), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(normal.normal().z), 1.0, 1e-12);

  OdDbSplinePtr poles = OdDbSpline::createObject();
  const OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0),
                                OdGePoint3d(3, 1, 0), OdGePoint3d(4, 0, 0)};
  ASSERT_EQ(poles->setNurbsData(3, false, false, false, points, OdGeDoubleArray{0, 0, 0, 0, 1, 2, 2, 2, 2},
                                OdGeDoubleArray(), 1e-10, 1e-10),
            eOk);
  tracker.setSpline(poles);
  tracker.setValue(OdGePoint3d(5, 5, 0));
  OdGePoint3d pole;
  poles->getControlPointAt(4, pole);
  EXPECT_TRUE(pole.isEqualTo(OdGePoint3d(5, 5, 0)));

  ExDbCommandContext* ctx = context({});
  OdGePoint3d newEnd;
  undoLastSplinePoint(poles, newEnd, ctx->dbUserIO());
  EXPECT_EQ(poles->numControlPoints(), 4);
  EXPECT_TRUE(newEnd.isEqualTo(OdGePoint3d(3, 1, 0), OdGeTol(1e-9)));
  EXPECT_TRUE(ctx->dbUserIO()->getLastPoint().isEqualTo(newEnd));
  tracker.setSpline(nullptr);
}
