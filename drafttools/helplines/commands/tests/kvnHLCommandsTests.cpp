// The help-line commands typed at the console, in a top view of the square
// 0..100 of a small drawing (two lines along the axes, a parallel, a slanted line and a
// circle, a line above the plan and a spline): the help entities each leaves, its warnings, the options it
// remembers, the skeleton's answers and one undo per placement.
#include "kvnDbHelpArc.h"
#include "OdDbXmlPropDevider.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnHLCreators.h"
#include "kvnHLViewModel.h"

#include "IkvnAppProps.h"
#include "IkvnViewSystem.h"
#include "kvnConsoleService.h"
#include "../../../module/tests/kvnDraftConsoleTest.h"
#include "kvnRecordingAppProps.h"

#include "OdDbArc.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbPoint.h"
#include "OdDbSpline.h"
#include "OdGeCircArc3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdPropSource.h"
#include "OdPropServicesImpl.h"

#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// A help entity as the tests compare it: 'L' line (point, unit direction),
// 'R' ray (start, unit direction), 'S' segment (start, end - start), 'C'
// circle and 'A' arc (centre, radius), 'P' help point (position).
struct Shape
{
  // The letter decides in same() which of the other members count; for 'P', for instance, only the
  // position does.
  char kind;
  OdGePoint3d p;
  OdGeVector3d v;
  double r = 0.0;
};
Shape L(double x, double y, double z, double dx, double dy, double dz)
{
  // The direction is made unit length, so any multiple of it describes the same line: (3,4,0) is
  // kept as (0.6,0.8,0).
  return {'L', OdGePoint3d(x, y, z), OdGeVector3d(dx, dy, dz).normal()};
}
Shape R(double x, double y, double z, double dx, double dy, double dz)
{
  return {'R', OdGePoint3d(x, y, z), OdGeVector3d(dx, dy, dz).normal()};
}
Shape S(double x, double y, double z, double x2, double y2, double z2)
{
  // The vector keeps its length, so start and vector together fix both ends: from (1,2,0) to
  // (7,2,0) it is (6,0,0).
  return {'S', OdGePoint3d(x, y, z), OdGeVector3d(x2 - x, y2 - y, z2 - z)};
}
// Both builders lie in the plane z = 0. A circle at another height is written out as a braced
// Shape, as the hlparad case above the circle does.
Shape C(double x, double y, double r) { return {'C', OdGePoint3d(x, y, 0), OdGeVector3d::kZAxis, r}; }
Shape A(double x, double y, double r) { return {'A', OdGePoint3d(x, y, 0), OdGeVector3d::kZAxis, r}; }
Shape P(double x, double y, double z) { return {'P', OdGePoint3d(x, y, z), OdGeVector3d()}; }

// The tolerance is absolute, 1e-6 drawing units, for points and vectors alike.
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-6; }
bool near(const OdGeVector3d& a, const OdGeVector3d& b) { return (a - b).length() < 1e-6; }

// Compares a made shape with an expected one under the rules of its kind. Shapes of different
// kinds never match, so a ray in place of a line fails even when both lie along each other.
bool same(const Shape& a, const Shape& e)
{
  if (a.kind != e.kind)
    return false;
  switch (a.kind)
  {
  case 'L':
    // Any point of the line, either way along it.
    return (near(a.v, e.v) || near(a.v, -e.v)) && (e.p - a.p).crossProduct(a.v).length() < 1e-6;
  // Start and vector must both agree, so the direction of drawing counts: a mark expected from y =
  // 10.5 to 9.5 does not match one made from 9.5 to 10.5.
  case 'R':
  case 'S':
    return near(a.p, e.p) && near(a.v, e.v);
  case 'P':
    return near(a.p, e.p);
  // Circles and arcs are compared by centre and radius. The normal and an arc's start and end
  // angles are not looked at, so an 'A' case says nothing about which part of the circle the arc
  // covers.
  default:
    return near(a.p, e.p) && std::fabs(a.r - e.r) < 1e-6;
  }
}

std::string text(const Shape& s)
{
  // This text serves failure messages. %g prints six significant digits, so two values that differ
  // beyond them look alike here although same() tells them apart.
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%c(%g,%g,%g | %g,%g,%g | %g)", s.kind, s.p.x, s.p.y, s.p.z, s.v.x, s.v.y,
                s.v.z, s.r);
  return buffer;
}
std::string text(const std::vector<Shape>& shapes)
{
  std::string out;
  for (const Shape& s : shapes)
    out += text(s) + " ";
  return out;
}

// Every expected shape is there once, and nothing else.
::testing::AssertionResult sameShapes(const std::vector<Shape>& actual, const std::vector<Shape>& expected)
{
  // Each made shape can answer for one expected shape only, so duplicates must be listed as often
  // as they are made: the touching hls2p distances expect P(2,0,0) twice. The order of the shapes
  // does not matter.
  std::vector<bool> used(actual.size(), false);
  for (const Shape& e : expected)
  {
    bool found = false;
    for (std::size_t i = 0; i < actual.size() && !found; ++i)
      if (!used[i] && same(actual[i], e))
        used[i] = found = true;
    if (!found)
      return ::testing::AssertionFailure() << "missing " << text(e) << "; made " << text(actual);
  }
  // All expected shapes were found by now, so a difference in size means that the command made
  // something extra.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << "made " << text(actual);
  return ::testing::AssertionSuccess();
}

// Gives each test a fresh drawing with known entities, cleared command options and a running
// console. Tests write options first, then run script(), then compare shapes(), stored options,
// history or message boxes with what they expect.
class HLCommandsTest : public kvnDraftConsoleTest
{
protected:
  void SetUp() override
  {
    // Options left by an earlier run would change what a command makes, so the whole group goes
    // before anything is loaded. A test sets its own options after SetUp.
    settings().remove(QStringLiteral("kvnDbHLVM"));
    startPlatform();
    // The hook runs after the platform start and before the modules are loaded, which is the
    // moment a derived fixture needs for services that modules look up while loading.
    beforeModules();
    startEditor(OD_T("kvnHLCommandsTests"));
    // The service is a member of the fixture, registered by address. TearDown must take it out
    // again before the fixture is destroyed.
    app()->registerService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    // A failed ASSERT inside the called function only leaves that function; this wrapper makes
    // SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(loadDraftModules());
    // The folder has to be in the settings before qnew is run on the next line.
    settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"), QStringLiteral(KVN_SHIPPED_TEMPLATES));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    IkvnView* view = getViewSystem()->viewOfDatabase(db(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    // The view looks straight down at (50,50,0) and is 100 by 100 wide, so a typed point also
    // works as a pick at the same x and y. A pick at (3,50,0) therefore finds the line that lies
    // at z = 5.
    view->setView(OdGePoint3d(50, 50, 10), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100, 50.0, false);
    m_lineX = addLine(OdGePoint3d(10, 10, 0), OdGePoint3d(90, 10, 0));
    m_lineY = addLine(OdGePoint3d(10, 20, 0), OdGePoint3d(10, 90, 0));
    m_slant = addLine(OdGePoint3d(20, 90, 0), OdGePoint3d(90, 20, 0));
    addLine(OdGePoint3d(30, 95, 0), OdGePoint3d(80, 95, 0));
    // A line above the plan, seen at x = 3, and a spline bending round x = 95.5.
    addLine(OdGePoint3d(3, 20, 5), OdGePoint3d(3, 80, 5));
    // With these control points the middle of the curve is x = (92 + 2 * 99 + 92) / 4 = 95.5 at y
    // = 50. There the first derivative is (0,20) and the second (-28,0), so the curvature is 28 /
    // 400 and its radius 100 / 7, the value the hlover case expects.
    OdDbSplinePtr spline = OdDbSpline::createObject();
    ASSERT_EQ(kvnSetQuadraticSpline(spline, OdGePoint3d(92, 40, 0), OdGePoint3d(99, 50, 0), OdGePoint3d(92, 60, 0)),
              eOk);
    append(spline);
    // The circle reaches from 30 to 70 in x and y, so (70,50) picks it, (50,50) picks nothing, and
    // a window from 25 to 75 holds it whole.
    m_circle = circle(OdGePoint3d(50, 50, 0), 20);
    // Pairs of circles away from the view for the tangents between circles.
    for (const auto& c : {std::make_pair(OdGePoint3d(200, 0, 0), 5.0), std::make_pair(OdGePoint3d(230, 0, 0), 10.0),
                          std::make_pair(OdGePoint3d(300, 0, 0), 10.0), std::make_pair(OdGePoint3d(310, 0, 0), 10.0),
                          std::make_pair(OdGePoint3d(400, 0, 0), 5.0), std::make_pair(OdGePoint3d(400, 0, 0), 10.0)})
      circle(c.first, c.second);
    // The warning tests compare the full list of boxes, so those shown while the drawing was set
    // up must not stay in it.
    app()->messageBoxes.clear();
  }
  void TearDown() override
  {
    // The tools are stopped before the services and settings they may use are taken away.
    stopDraftTools();
    app()->unregisterService(QString::fromLatin1(IkvnAppProps::serviceId()), &m_props);
    settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
    settings().remove(QStringLiteral("kvnDbHLVM"));
  }
  virtual void beforeModules() {}
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }
  static void option(const QString& command, const char* key, const QVariant& value)
  {
    // The key is group, command and option, such as kvnDbHLVM/hlpara/Number. The group name must
    // stay the one that SetUp and TearDown remove, or options would leak from test to test.
    settings().setValue(QStringLiteral("kvnDbHLVM/") + command + QLatin1Char('/') + QLatin1String(key), value);
  }
  static QVariant stored(const QString& command, const char* key)
  {
    // An option that was never stored comes back as an invalid QVariant, which toInt() reads as 0.
    return settings().value(QStringLiteral("kvnDbHLVM/") + command + QLatin1Char('/') + QLatin1String(key));
  }

  OdDbObjectId circle(const OdGePoint3d& centre, double radius)
  {
    return append(kvnNewCircle(centre, radius));
  }

  // The help curves of model space, in drawing order.
  std::vector<Shape> shapes() const
  {
    // Reads model space only and takes help points and help curves. Dividers are neither, so a
    // test that places one finds this list empty and uses dividers() instead.
    std::vector<Shape> out;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity();
      if (entity->isKindOf(kvnDbHelpPoint::desc()))
      {
        const OdGePoint3d at = kvnDbHelpPoint::cast(entity)->position();
        out.push_back(P(at.x, at.y, at.z));
      }
      if (!entity->isKindOf(kvnDbHelpCurve::desc()))
        continue;
      OdGeCurve3d* raw = nullptr;
      if (OdDbCurve::cast(entity)->getOdGeCurve(raw) != eOk || !raw)
        continue;
      // getOdGeCurve hands over a new curve that the caller must delete; the pointer takes it at
      // once, before any of the branches below.
      std::unique_ptr<OdGeCurve3d> curve(raw);
      // A curve type that no branch knows keeps the kind '?', which matches no expected shape, so
      // it shows up as a failure instead of being passed over.
      Shape s{'?', OdGePoint3d(), OdGeVector3d()};
      if (curve->type() == OdGe::kCircArc3d)
      {
        const OdGeCircArc3d& arc = static_cast<const OdGeCircArc3d&>(*curve);
        // Arcs and circles both arrive as kCircArc3d, so the entity's class tells 'A' from 'C'.
        s = {entity->isKindOf(kvnDbHelpArc::desc()) ? 'A' : 'C', arc.center(), arc.normal(), arc.radius()};
      }
      else if (const OdGeLinearEnt3d* l = dynamic_cast<const OdGeLinearEnt3d*>(curve.get()))
      {
        // The entity's class decides here too. Segments are read by their two ends, rays and lines
        // by a point and a unit direction, which is the form the builders R and L give.
        if (entity->isKindOf(kvnDbHelpSegment::desc()))
        {
          const OdGeLineSeg3d& seg = static_cast<const OdGeLineSeg3d&>(*curve);
          s = {'S', seg.startPoint(), seg.endPoint() - seg.startPoint()};
        }
        else
          s = {entity->isKindOf(kvnDbHelpRay::desc()) ? 'R' : 'L', l->pointOnLine(), l->direction().normal()};
      }
      out.push_back(s);
    }
    return out;
  }

  bool script(const QStringList& lines)
  {
    const bool ok = m_console->runScript(lines);
    // A command that still waits after its last answer fails here. Scripts in multiple insert
    // therefore end with "Exit" or with an empty answer.
    EXPECT_TRUE(m_console->isIdle()) << lines.join(QLatin1Char(' ')).toStdString();
    return ok;
  }
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  kvnRecordingAppProps m_props;
  OdDbObjectId m_lineX, m_lineY, m_slant, m_circle;
};

// One command typed with its answers, from stored options, and what it leaves.
struct Case
{
  // The name also becomes part of the test name, through kCaseName. The first entry of the script
  // is the command, and options are stored under it.
  const char* name;
  std::vector<std::pair<const char*, QVariant>> options;
  QStringList script;
  std::vector<Shape> expected;
};

// GoogleTest finds this overload by argument type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Case& run, std::ostream* os) { *os << run.name; }

class HLCommandRunsTest : public HLCommandsTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(HLCommandRunsTest, LeavesItsHelpEntities)
{
  // Options are stored before the script starts, so that the command finds them when it sets
  // itself up.
  const Case& run = GetParam();
  for (const auto& o : run.options)
    option(run.script.front(), o.first, o.second);
  script(run.script);
  EXPECT_TRUE(sameShapes(shapes(), run.expected)) << history().toStdString();
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << "the panel goes with the command";
}

// GoogleTest accepts only letters, digits and underscores in parameter names and wants them unique
// in a suite. "hl2p two points" becomes hl2p_two_points, so two cases must not differ by
// punctuation alone.
const std::function<std::string(const ::testing::TestParamInfo<Case>&)> kCaseName =
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    };

// The sine and cosine of 45 degrees: a segment of length 1 from (50,10) at that angle ends at (50
// + kR2, 10 + kR2).
const double kR2 = std::sqrt(0.5);

// LineType 1 gives rays, 2 segments; without it hl2p makes lines and hlrad rays. hlx keeps only
// the x of the second point, so (1,2) and (7,9) give a segment to (7,2); with equal x it falls
// back to length 1 and ends at (2,2). A centred hlrad segment has its start in the middle: 0 and 2
// give -2 to 2. An hlang value of 100 percent is a slope of 1, the same as 45 degrees, and its
// rays come with two unit segments on the far side.
INSTANTIATE_TEST_SUITE_P(
    Linear, HLCommandRunsTest,
    ::testing::Values(
        Case{"hl2p two points", {}, {"hl2p", "1,1,0", "4,5,0"}, {L(1, 1, 0, 3, 4, 0)}},
        Case{"hl2p equal points flipped ray", {{"LineType", 1}, {"FlipDir", true}}, {"hl2p", "2,2,0", "2,2,0"},
            {R(2, 2, 0, -1, 0, 0)}},
        Case{"hl2p connected multi insert",
            {{"InsertMode", 1}, {"LineType", 2}},
            {"hl2p", "0,0,0", "10,0,0", "10,10,0", "Exit"},
            {S(0, 0, 0, 10, 0, 0), S(10, 0, 0, 10, 10, 0)}},
        Case{"hl2p not connected asks both", {{"InsertMode", 1}, {"LineType", 2}, {"Connected", false}},
            {"hl2p", "0,0,0", "10,0,0", "5,5,0", "5,9,0", "Exit"}, {S(0, 0, 0, 10, 0, 0), S(5, 5, 0, 5, 9, 0)}},
        Case{"hl2p an empty answer exits", {{"InsertMode", 1}}, {"hl2p", "0,0,0", "1,1,0", ""}, {L(0, 0, 0, 1, 1, 0)}},
        Case{"hlx segment in plan", {{"LineType", 2}}, {"hlx", "1,2,0", "7,9,0"}, {S(1, 2, 0, 7, 2, 0)}},
        Case{"hlx second point with the same x", {{"LineType", 2}}, {"hlx", "1,2,0", "1,9,0"}, {S(1, 2, 0, 2, 2, 0)}},
        Case{"hly ray", {{"LineType", 1}}, {"hly", "1,2,0"}, {R(1, 2, 0, 0, 1, 0)}},
        Case{"hlz segment seen end-on, middle", {{"LineType", 2}, {"SegAlign", 1}}, {"hlz", "1,2,0"},
            {S(1, 2, -1, 1, 2, 1)}},
        Case{"hltp segments to the second point", {{"LineType", 2}}, {"hltp", "1,1,1", "3,4,5"},
            {S(1, 1, 1, 3, 1, 1), S(1, 1, 1, 1, 4, 1), S(1, 1, 1, 1, 1, 5)}},
        Case{"hltp lines", {}, {"hltp", "1,1,0"}, {L(1, 1, 0, 1, 0, 0), L(1, 1, 0, 0, 1, 0), L(1, 1, 0, 0, 0, 1)}},
        Case{"haxis along y", {}, {"haxis", "AlongYAxis", "3,3,0"}, {L(3, 3, 0, 0, 1, 0)}},
        Case{"haxis empty answer along x", {}, {"haxis", "", "3,3,0"}, {L(3, 3, 0, 1, 0, 0)}},
        Case{"haxis crossbar", {}, {"haxis", "CrossbarSystem", "3,3,0"},
            {L(3, 3, 0, 1, 0, 0), L(3, 3, 0, 0, 1, 0), L(3, 3, 0, 0, 0, 1)}},
        Case{"haxis exit", {}, {"haxis", "Exit"}, {}},
        Case{"haxis DeleteAll at the point ends without deleting", {}, {"haxis", "AlongXAxis", "DeleteAll"}, {}},
        Case{"hlo", {}, {"hlo"}, {L(0, 0, 0, 1, 0, 0), L(0, 0, 0, 0, 1, 0), L(0, 0, 0, 0, 0, 1)}},
        Case{"hlrad rays from one start", {}, {"hlrad", "0,0,0", "1,0,0", "0,1,0", "-1,-1,0", "Exit"},
            {R(0, 0, 0, 1, 0, 0), R(0, 0, 0, 0, 1, 0), R(0, 0, 0, -1, -1, 0)}},
        Case{"hlrad segments centred", {{"LineType", 2}, {"SegAlign", 1}}, {"hlrad", "0,0,0", "2,0,0", "Exit"},
            {S(-2, 0, 0, 2, 0, 0)}},
        Case{"hlrad single insert", {{"InsertMode", 0}}, {"hlrad", "0,0,0", "1,0,0"}, {R(0, 0, 0, 1, 0, 0)}},
        Case{"hlrad DeleteAll keeps the start", {}, {"hlrad", "0,0,0", "1,0,0", "DeleteAll", "0,1,0", "Exit"},
            {R(0, 0, 0, 0, 1, 0)}},
        Case{"hlang 45 degrees to a line", {}, {"hlang", "50,10,0"}, {L(50, 10, 0, 1, 1, 0), L(50, 10, 0, 1, -1, 0)}},
        Case{"hlang 100 percent", {{"AngleType", false}, {"AngleValue", 100.0}}, {"hlang", "50,10,0"},
            {L(50, 10, 0, 1, 1, 0), L(50, 10, 0, 1, -1, 0)}},
        Case{"hlang nothing under the point asks again", {}, {"hlang", "50,40,0", "50,10,0"},
            {L(50, 10, 0, 1, 1, 0), L(50, 10, 0, 1, -1, 0)}},
        Case{"hlang rays", {{"LineType", 1}}, {"hlang", "50,10,0"},
             {R(50, 10, 0, 1, 1, 0), R(50, 10, 0, 1, -1, 0), S(50, 10, 0, 50 - kR2, 10 - kR2, 0),
              S(50, 10, 0, 50 - kR2, 10 + kR2, 0)}},
        Case{"hlang segments", {{"LineType", 2}}, {"hlang", "50,10,0"},
            {S(50, 10, 0, 50 + kR2, 10 + kR2, 0), S(50, 10, 0, 50 + kR2, 10 - kR2, 0),
             S(50, 10, 0, 50 - kR2, 10 - kR2, 0), S(50, 10, 0, 50 - kR2, 10 + kR2, 0)}}),
    kCaseName);


// hlpara leaves out the original: distance 2 from y = 10 gives 8, 6 and 4. Inward from radius 20
// with distance 15 the first copy has radius 5 and the second would have -10, so it is skipped.
// hlparad divides the way to the second point evenly: from radius 20 to a point at radius 4 and
// height 2, the copies have radius 12 at z = 1 and radius 4 at z = 2.
INSTANTIATE_TEST_SUITE_P(
    Relative, HLCommandRunsTest,
    ::testing::Values(
        Case{"hlper ray on a line", {{"LineType", 1}}, {"hlper", "40,10,0"}, {R(40, 10, 0, 0, -1, 0)}},
        Case{"hlper flipped ray on a line", {{"LineType", 1}, {"FlipDir", true}}, {"hlper", "40,10,0"},
             {R(40, 10, 0, 0, 1, 0)}},
        Case{"hlper line on a line", {}, {"hlper", "40,10,0"}, {L(40, 10, 0, 0, 1, 0)}},
        Case{"hlper segment centred", {{"LineType", 2}, {"SegAlign", 1}}, {"hlper", "40,10,0"},
             {S(40, 10.5, 0, 40, 9.5, 0)}},
        Case{"hlper ray out of a circle", {{"LineType", 1}}, {"hlper", "70,50,0"}, {R(70, 50, 0, 1, 0, 0)}},
        Case{"hlper nothing picked is done", {}, {"hlper", "50,40,0"}, {}},
        Case{"hlpara right side", {{"Number", 3}, {"Distance", 2.0}}, {"hlpara", "40,10,0"},
             {L(0, 8, 0, 1, 0, 0), L(0, 6, 0, 1, 0, 0), L(0, 4, 0, 1, 0, 0)}},
        Case{"hlpara left side", {{"Number", 3}, {"Distance", 2.0}, {"RightSide", false}}, {"hlpara", "40,10,0"},
             {L(0, 12, 0, 1, 0, 0), L(0, 14, 0, 1, 0, 0), L(0, 16, 0, 1, 0, 0)}},
        Case{"hlpara circles outward", {{"Number", 2}}, {"hlpara", "70,50,0"}, {C(50, 50, 21), C(50, 50, 22)}},
        Case{"hlpara circles inward", {{"Number", 2}, {"RightSide", false}}, {"hlpara", "70,50,0"},
             {C(50, 50, 19), C(50, 50, 18)}},
        Case{"hlpara inward copies that vanish are skipped", {{"Number", 2}, {"Distance", 15.0}, {"RightSide", false}},
             {"hlpara", "70,50,0"}, {C(50, 50, 5)}},
        Case{"hlparad on a line", {}, {"hlparad", "40,10,0", "40,14,0"}, {L(0, 12, 0, 1, 0, 0), L(0, 14, 0, 1, 0, 0)}},
        Case{"hlparad on a circle", {}, {"hlparad", "70,50,0", "60,50,0"}, {C(50, 50, 15), C(50, 50, 10)}},
        Case{"hlparad to a point above the circle", {}, {"hlparad", "70,50,0", "54,50,2"},
             {{'C', OdGePoint3d(50, 50, 1), OdGeVector3d::kZAxis, 12}, {'C', OdGePoint3d(50, 50, 2), OdGeVector3d::kZAxis, 4}}},
        Case{"hlb crossing lines", {}, {"hlb", "40,10,0", "10,50,0"}, {L(10, 10, 0, 1, 1, 0), L(10, 10, 0, 1, -1, 0)}},
        Case{"hlb rays", {{"LineType", 1}}, {"hlb", "40,10,0", "10,50,0"},
             {R(10, 10, 0, 1, 1, 0), R(10, 10, 0, 1, -1, 0), R(10, 10, 0, -1, -1, 0), R(10, 10, 0, -1, 1, 0)}},
        Case{"hlb the same line twice", {}, {"hlb", "40,10,0", "60,10,0", "10,50,0"},
             {L(10, 10, 0, 1, 1, 0), L(10, 10, 0, 1, -1, 0)}}),
    kCaseName);

// The radius of the circle inside the triangle of x = 10, y = 10 and the slanted line x + y = 110.
// Its legs are 90 and its long side 90√2, so the radius is (90 + 90 - 90√2) / 2, about 26.36.
const double kIn = 90.0 - 45.0 * std::sqrt(2.0);

// Worked values: hlc2pr with chord 6 and radius 5 puts the centre 4 from the chord, and the third
// point at y = -1 chooses (3,-4). hlc2ep through (12,11) needs centres (10 + r, 10 + r) with r² -
// 6r + 5 = 0, so r is 1 or 5. hlc3e between y = 10 and y = 95 has radius 42.5 and centres at x =
// 10 ± 42.5. Collinear points give hlarc123 a segment but hlc3p nothing.
INSTANTIATE_TEST_SUITE_P(
    ArcsAndCircles, HLCommandRunsTest,
    ::testing::Values(
        Case{"hlarc123 three points", {}, {"hlarc123", "10,50,0", "50,90,0", "90,50,0"}, {A(50, 50, 40)}},
        Case{"hlarc123 collinear points", {}, {"hlarc123", "0,0,0", "5,0,0", "10,0,0"}, {S(0, 0, 0, 10, 0, 0)}},
        Case{"hlarc132 collinear by length from end", {{"CAMethod", 5}, {"CADistanceValue", 2.0}},
             {"hlarc132", "0,0,0", "10,0,0", "5,0,0"}, {S(8, 0, 0, 10, 0, 0)}},
        Case{"hlat13 tangent point on the chord", {}, {"hlat13", "0,0,0", "5,0,0", "10,0,0"},
             {S(0, 0, 0, 5, 0, 0), S(0, 0, 0, 10, 0, 0)}},
        Case{"hlat13 half circle", {}, {"hlat13", "0,0,0", "0,1,0", "10,0,0"}, {S(0, 0, 0, 0, 1, 0), A(5, 0, 5)}},
        Case{"hlarc132 DeleteAll at the third prompt", {{"InsertMode", 1}},
             {"hlarc132", "0,0,0", "10,0,0", "5,5,0", "20,0,0", "30,0,0", "DeleteAll", "0,0,0", "10,0,0", "5,-5,0",
              "Exit"},
             {A(5, 0, 5)}},
        Case{"hlc2p radius value", {{"CCMethod", 1}, {"CCDistanceValue", 2.5}}, {"hlc2p", "3,3,0"}, {C(3, 3, 2.5)}},
        Case{"hlc2p diameter value", {{"CCMethod", 3}, {"CCDistanceValue", 3.0}}, {"hlc2p", "3,3,0"}, {C(3, 3, 1.5)}},
        Case{"hlc2p radius point", {}, {"hlc2p", "0,0,0", "3,4,0"}, {C(0, 0, 5)}},
        Case{"hlc2p diameter points", {{"CCMethod", 2}}, {"hlc2p", "0,0,0", "4,0,0"}, {C(2, 0, 2)}},
        Case{"hlc2p Restart asks the first point again", {{"InsertMode", 1}},
             {"hlc2p", "0,0,0", "Restart", "1,1,0", "1,3,0", "Exit"}, {C(1, 1, 2)}},
        Case{"hlc3p three points", {}, {"hlc3p", "10,50,0", "50,90,0", "90,50,0"}, {C(50, 50, 40)}},
        Case{"hlc3p collinear points", {}, {"hlc3p", "0,0,0", "5,0,0", "10,0,0"}, {}},
        Case{"hlc2pr on the direction side", {{"Distance", 5.0}}, {"hlc2pr", "0,0,0", "6,0,0", "3,-1,0"},
             {C(3, -4, 5)}},
        Case{"hlc2pr chord equal to the diameter", {}, {"hlc2pr", "0,0,0", "2,0,0", "1,5,0"}, {C(1, 0, 1)}},
        Case{"hlc2pe chord parallel to the line", {}, {"hlc2pe", "20,20,0", "40,20,0", "60,10,0"}, {C(30, 20, 10)}},
        Case{"hlc2pe both points on the line", {}, {"hlc2pe", "20,10,0", "40,10,0", "60,10,0"},
             {L(20, 10, 0, 1, 0, 0)}},
        Case{"hlc2ep two lines and a point", {}, {"hlc2ep", "40,10,0", "10,50,0", "12,11,0"},
             {C(11, 11, 1), C(15, 15, 5)}},
        Case{"hlc2er two lines", {}, {"hlc2er", "40,10,0", "10,50,0"},
             {C(11, 11, 1), C(9, 11, 1), C(11, 9, 1), C(9, 9, 1)}},
        Case{"hlc3e a triangle", {}, {"hlc3e", "40,10,0", "10,50,0", "80,30,0"}, {C(10 + kIn, 10 + kIn, kIn)}},
        Case{"hlc3e two parallels and a crossing line", {}, {"hlc3e", "40,10,0", "50,95,0", "10,50,0"},
             {C(52.5, 52.5, 42.5), C(-32.5, 52.5, 42.5)}}),
    kCaseName);

// "W" and two corners answer with a window, which takes entities lying wholly inside: 25 to 75
// holds the circle but not the slanted line that crosses it. The window from (5,5) to (95,15)
// holds just a line, so hlta asks again. In the hltaa case one window brings both circles and so
// answers both prompts; they overlap, so only the outer pair is made.
INSTANTIATE_TEST_SUITE_P(
    Tangents, HLCommandRunsTest,
    ::testing::Values(
        Case{"hltan with parallels", {{"Number", 3}, {"Distance", 2.0}}, {"hltan", "40,10,0"},
             {L(0, 10, 0, 1, 0, 0), L(0, 8, 0, 1, 0, 0), L(0, 6, 0, 1, 0, 0)}},
        Case{"hltan number 0", {{"Number", 0}}, {"hltan", "40,10,0"}, {}},
        Case{"hltan on a circle", {{"Number", 2}, {"Distance", 2.0}}, {"hltan", "70,50,0"},
             {L(70, 50, 0, 0, 1, 0), L(72, 50, 0, 0, 1, 0)}},
        Case{"hltan on the left of a circle", {{"Number", 2}, {"Distance", 2.0}, {"RightSide", false}},
             {"hltan", "70,50,0"}, {L(70, 50, 0, 0, 1, 0), L(68, 50, 0, 0, 1, 0)}},
        Case{"hltan centred segment", {{"LineType", 2}, {"SegAlign", 1}}, {"hltan", "40,10,0"},
             {S(39.5, 10, 0, 40.5, 10, 0)}},
        Case{"hlta from a point", {}, {"hlta", "W", "25,25,0", "75,75,0", "90,50,0"},
             {S(90, 50, 0, 60, 50 - 10 * std::sqrt(3.0), 0), S(90, 50, 0, 60, 50 + 10 * std::sqrt(3.0), 0)}},
        Case{"hlta a line is passed over", {}, {"hlta", "W", "5,5,0", "95,15,0", "W", "25,25,0", "75,75,0", "90,50,0"},
             {S(90, 50, 0, 60, 50 - 10 * std::sqrt(3.0), 0), S(90, 50, 0, 60, 50 + 10 * std::sqrt(3.0), 0)}},
        Case{"hlta a point on the circle makes nothing", {}, {"hlta", "W", "25,25,0", "75,75,0", "70,50,0"}, {}},
        Case{"hltaa equal circles in one selection", {}, {"hltaa", "W", "285,-15,0", "325,15,0"},
             {S(300, 10, 0, 310, 10, 0), S(300, -10, 0, 310, -10, 0)}}),
    kCaseName);

// For two points 10 apart and both distances 6, half the gap is 5 and the height of the meeting
// points is √(36 - 25).
const double kS11 = std::sqrt(11.0);

// hlpro adds its distances up: 1, then 2, then 3 put marks at x = 1, 3 and 6, each 1 long and
// centred on the line. hldiv cuts the line of length 80 into 4 parts of 20 and so makes 5 marks;
// number 1 is raised to 2 parts. hldist steps 30 from x = 10 to 40 and 70 and stops, as 100 lies
// past the end at 90; from the other end it marks 90, 60 and 30.
INSTANTIATE_TEST_SUITE_P(
    PointsAndMarks, HLCommandRunsTest,
    ::testing::Values(
        Case{"hlpoint single insert", {}, {"hlpoint", "3,4,0"}, {P(3, 4, 0)}},
        Case{"hlpoint multiple insert", {{"InsertMode", 1}}, {"hlpoint", "1,1,0", "2,2,1", "Exit"},
             {P(1, 1, 0), P(2, 2, 1)}},
        Case{"hlpoint DeleteAll typed", {{"InsertMode", 1}}, {"hlpoint", "1,1,0", "DeleteAll", "2,2,0", "Exit"},
             {P(2, 2, 0)}},
        Case{"hlpm a circle's centre", {}, {"hlpm", "W", "25,25,0", "75,75,0"}, {P(50, 50, 0)}},
        Case{"hlrect above its first edge", {}, {"hlrect", "0,0,0", "4,0,0", "1,3,0"},
             {S(0, 0, 0, 4, 0, 0), S(4, 0, 0, 4, 3, 0), S(4, 3, 0, 0, 3, 0), S(0, 3, 0, 0, 0, 0)}},
        Case{"hlrect below its first edge", {}, {"hlrect", "0,0,0", "4,0,0", "1,-3,0"},
             {S(0, 0, 0, 4, 0, 0), S(4, 0, 0, 4, -3, 0), S(4, -3, 0, 0, -3, 0), S(0, -3, 0, 0, 0, 0)}},
        Case{"hlrect third point on the first edge", {}, {"hlrect", "0,0,0", "4,0,0", "7,0,0"}, {S(0, 0, 0, 4, 0, 0)}},
        Case{"hlrect DeleteAll asks the first point again", {},
             {"hlrect", "0,0,0", "DeleteAll", "0,0,0", "0,2,0", "5,0,0"},
             {S(0, 0, 0, 0, 2, 0), S(0, 2, 0, 5, 2, 0), S(5, 2, 0, 5, 0, 0), S(5, 0, 0, 0, 0, 0)}},
        Case{"hlover a circle", {}, {"hlover", "70,50,0"}, {C(50, 50, 20)}},
        Case{"hlover a line", {}, {"hlover", "40,10,0"}, {L(40, 10, 0, 1, 0, 0)}},
        Case{"hlover a spline bends round its curvature centre", {}, {"hlover", "95.5,50,0"},
             {C(95.5 - 100.0 / 7.0, 50, 100.0 / 7.0)}},
        Case{"hlover nothing under the point asks again", {}, {"hlover", "50,40,0", "40,10,0"},
             {L(40, 10, 0, 1, 0, 0)}},
        Case{"hls2p distances that meet", {{"Distance", 6.0}, {"Distance2", 6.0}}, {"hls2p", "0,0,0", "10,0,0"},
             {P(5, kS11, 0), P(5, -kS11, 0)}},
        Case{"hls2p distances that touch", {{"Distance", 2.0}, {"Distance2", 3.0}}, {"hls2p", "0,0,0", "5,0,0"},
             {P(2, 0, 0), P(2, 0, 0)}},
        Case{"hlpro the panel distance then typed ones", {{"Distance", 1.0}},
             {"hlpro", "0,0,0", "10,0,0", "2", "3", "Exit"},
             {P(0, 0, 0), S(1, 0.5, 0, 1, -0.5, 0), S(3, 0.5, 0, 3, -0.5, 0), S(6, 0.5, 0, 6, -0.5, 0)}},
        Case{"hlpro Continue in single insert ends", {}, {"hlpro", "0,0,0", "10,0,0", "Continue"},
             {P(0, 0, 0), S(1, 0.5, 0, 1, -0.5, 0)}},
        Case{"hlpro Continue in multiple insert starts a new chain", {{"InsertMode", 1}},
             {"hlpro", "0,0,0", "10,0,0", "Continue", "0,5,0", "0,10,0", "Exit"},
             {P(0, 0, 0), S(1, 0.5, 0, 1, -0.5, 0), P(0, 5, 0), S(-0.5, 6, 0, 0.5, 6, 0)}},
        Case{"hlpro other text starts a new chain", {}, {"hlpro", "0,0,0", "Nonsense", "0,5,0", "0,10,0", "Continue"},
             {P(0, 5, 0), S(-0.5, 6, 0, 0.5, 6, 0)}},
        Case{"hldiv a line, number 4", {{"Number", 4}}, {"hldiv", "40,10,0"},
             {S(10, 10.5, 0, 10, 9.5, 0), S(30, 10.5, 0, 30, 9.5, 0), S(50, 10.5, 0, 50, 9.5, 0),
              S(70, 10.5, 0, 70, 9.5, 0), S(90, 10.5, 0, 90, 9.5, 0)}},
        Case{"hldiv number 1 is two parts", {{"Number", 1}}, {"hldiv", "40,10,0"},
             {S(10, 10.5, 0, 10, 9.5, 0), S(50, 10.5, 0, 50, 9.5, 0), S(90, 10.5, 0, 90, 9.5, 0)}},
        Case{"hldiv nothing under the point is done", {}, {"hldiv", "50,40,0"}, {}},
        Case{"hldist from the start", {{"Number", 5}, {"Distance", 30.0}, {"RightSide", false}}, {"hldist", "40,10,0"},
             {S(10, 10.5, 0, 10, 9.5, 0), S(40, 10.5, 0, 40, 9.5, 0), S(70, 10.5, 0, 70, 9.5, 0)}},
        Case{"hldist from the end", {{"Number", 5}, {"Distance", 30.0}, {"RightSide", true}}, {"hldist", "40,10,0"},
             {S(90, 10.5, 0, 90, 9.5, 0), S(60, 10.5, 0, 60, 9.5, 0), S(30, 10.5, 0, 30, 9.5, 0)}},
        Case{"hldist a distance of 0 from the settings", {{"Number", 2}, {"Distance", 0.0}, {"RightSide", false}},
             {"hldist", "40,10,0"}, {S(10, 10.5, 0, 10, 9.5, 0), S(10, 10.5, 0, 10, 9.5, 0), S(10, 10.5, 0, 10, 9.5, 0)}}),
    kCaseName);

// A warning is answered through the application's message box and the
// command asks again; nothing is made.
struct Warned
{
  const char* name;
  std::vector<std::pair<const char*, QVariant>> options;
  QStringList script;
  // The title, a colon and the text in one string, compared literally, so a change to a message's
  // wording or spelling in the commands has to be made here as well.
  const char* box;
};

void PrintTo(const Warned& w, std::ostream* os) { *os << w.name; }

class HLCommandWarningsTest : public HLCommandsTest, public ::testing::WithParamInterface<Warned>
{
};

TEST_P(HLCommandWarningsTest, AreToldAndNothingIsMade)
{
  const Warned& w = GetParam();
  for (const auto& o : w.options)
    option(w.script.front(), o.first, o.second);
  script(w.script);
  EXPECT_TRUE(shapes().empty()) << text(shapes());
  // Comparing the whole list proves that the expected box came up and that no second one did.
  EXPECT_EQ(app()->messageBoxes, QStringList{QString::fromUtf8(w.box)});
}

// The numbers behind the warnings: for hls2p, 1 + 2 is less than the gap of 5, so the circles
// cannot reach each other, and 8 - 1 is more than 5, so one lies inside the other. The hlc2pr
// chord of 3 is longer than the diameter of 2 that its unset distance gives. The skew case picks
// the line at z = 5 through (3,50,0). Scripts end with "Exit" because the command asks again after
// the warning.
INSTANTIATE_TEST_SUITE_P(
    Commands, HLCommandWarningsTest,
    ::testing::Values(
        Warned{"hlb parallel lines", {}, {"hlb", "40,10,0", "50,95,0", "Exit"}, "Lines bisector: Lines are parallel"},
        Warned{"hlb skew lines", {}, {"hlb", "40,10,0", "3,50,0", "Exit"},
               "Lines bisector: Lines don't lie on the same plane"},
        Warned{"hlc2pr chord longer than the diameter", {}, {"hlc2pr", "0,0,0", "3,0,0", "Exit"},
               "HLC2PR: Radius is too short!"},
        Warned{"hlc2ep a circle is no line", {}, {"hlc2ep", "70,50,0", "Exit"}, "Tangent line: Selected entity isn't a line"},
        Warned{"hlc2ep the same line twice", {}, {"hlc2ep", "40,10,0", "60,10,0", "Exit"},
               "Tangent line: Selected line is parallel"},
        Warned{"hlta point inside the circle", {}, {"hlta", "W", "25,25,0", "75,75,0", "50,55,0", "Exit"},
               "Tangent linear to 2 arcs: Tangent lines aren't exist"},
        Warned{"hlta point above the plane", {}, {"hlta", "W", "25,25,0", "75,75,0", "90,50,5", "Exit"},
               "Tangent linear to 2 arcs: Point isn't in arc plane."},
        Warned{"hltaa concentric circles", {}, {"hltaa", "W", "385,-15,0", "415,15,0", "Exit"},
               "Tangent linear to 2 arcs: Tangent lines aren't exist"},
        Warned{"hls2p distances too short", {{"Distance", 1.0}, {"Distance2", 2.0}}, {"hls2p", "0,0,0", "5,0,0", "Exit"},
               "Error: The distances inserted are not enough long to make an intersection"},
        Warned{"hls2p distances too different", {{"Distance", 1.0}, {"Distance2", 8.0}},
               {"hls2p", "0,0,0", "5,0,0", "Exit"},
               "Error: The distances inserted have big difference to make an intersection"},
        Warned{"hls2p coinciding points and equal distances", {{"Distance", 2.0}, {"Distance2", 2.0}},
               {"hls2p", "1,1,0", "1,1,0", "Exit"}, "Error: These points are identical"},
        Warned{"hlpro identical points", {}, {"hlpro", "1,1,0", "1,1,0", "Exit"}, "Error: These points are identical"}),
    [](const ::testing::TestParamInfo<Warned>& info) {
      std::string name = info.param.name;
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return name;
    });

TEST_F(HLCommandsTest, HlparaCopiesASplineAsLinesAndKeepsTheUsersLineType)
{
  // The user's segment type is stored, yet the copy of a spline is expected as an endless line at
  // 95.5 + 1. The last check makes sure that this forced type is not written back over the stored
  // 2.
  option(QStringLiteral("hlpara"), "LineType", 2);
  script({"hlpara", "95.5,50,0"});
  EXPECT_TRUE(sameShapes(shapes(), {L(96.5, 50, 0, 0, 1, 0)})) << "along the tangent, away from the bend";
  EXPECT_EQ(stored(QStringLiteral("hlpara"), "LineType").toInt(), 2);
}

TEST_F(HLCommandsTest, PromptsShowTheirChosenKeywords)
{
  struct Row
  {
    QStringList script;
    const char* prompt;
  };
  // The hltaa row has no keyword list, because placeTangentsBetweenCircles passes an empty list of
  // shown keywords, while hlta passes one. "Exit" is still understood there.
  const std::vector<Row> rows = {
      {{"hlarc123", "0,0,0", "1,1,0", "Exit"}, "Select third point or [Exit DeleteAll] <Exit>"},
      {{"hlarc132", "Exit"}, "Select start point or [Exit] <Exit>"},
      {{"hlc2pr", "0,0,0", "Exit"}, "Select second point or [Exit] <Exit>"},
      {{"hlta", "Exit"}, "Select arc entity [Exit]"},
      {{"hltaa", "Exit"}, "Select first arc entity"},
      {{"hlrad", "Exit"}, "Start point [Exit] <Exit>"},
      {{"haxis", "Exit"}, "HAxis option [AlongXAxis/AlongYAxis/AlongZAxis/CrossbarSystem/Exit] <AlongXAxis>"},
  };
  for (const Row& row : rows)
  {
    // The check below counts matches in the whole history, so lines from the row before must be
    // gone.
    m_console->clearHistory();
    script(row.script);
    // filter() looks for the text anywhere in a line. The prompt must be followed by one blank and
    // the answer, and must have come up exactly once.
    EXPECT_EQ(m_console->history().filter(QString::fromLatin1(row.prompt) + QLatin1Char(' ') + row.script.last()).size(), 1)
        << history().toStdString();
  }
  EXPECT_TRUE(shapes().empty());
}

TEST_F(HLCommandsTest, EachPlacementOfCopiesIsOneUndo)
{
  // Multiple insert keeps the command asking, so one run makes two placements of three copies:
  // lines at y = 9, 8 and 7, then circles. The undo must take away the second three and leave the
  // first.
  option(QStringLiteral("hlpara"), "InsertMode", 1);
  option(QStringLiteral("hlpara"), "Number", 3);
  script({"hlpara", "40,10,0", "70,50,0", "Exit"});
  ASSERT_EQ(shapes().size(), 6u);
  script({"undo"});
  EXPECT_TRUE(sameShapes(shapes(), {L(0, 9, 0, 1, 0, 0), L(0, 8, 0, 1, 0, 0), L(0, 7, 0, 1, 0, 0)}))
      << "the three circles went with one undo";
}

TEST_F(HLCommandsTest, Hlc2erCirclesTouchALineAndACircle)
{
  // With radius 10 the centres lie 10 from the line, and 20 + 10 or 20 - 10 from the centre of the
  // circle for touching outside or inside. The test checks these conditions on each result and
  // does not fix their number.
  option(QStringLiteral("hlc2er"), "Distance", 10.0);
  script({"hlc2er", "70,50,0", "40,10,0"});
  const std::vector<Shape> made = shapes();
  // Without this the loop would pass on an empty result.
  ASSERT_FALSE(made.empty());
  for (const Shape& s : made)
  {
    EXPECT_EQ(s.kind, 'C');
    EXPECT_NEAR(s.r, 10.0, 1e-6);
    EXPECT_NEAR(std::fabs(s.p.y - 10.0), 10.0, 1e-6) << "touches the line y = 10";
    const double d = s.p.distanceTo(OdGePoint3d(50, 50, 0));
    EXPECT_TRUE(std::fabs(d - 30.0) < 1e-6 || std::fabs(d - 10.0) < 1e-6) << "touches the circle";
  }
}

TEST_F(HLCommandsTest, EveryFamilyAnswersOtherTextDeleteAllAndExit)
{
  // All commands share one drawing, and each round has to leave it without help entities, because
  // the next begins by expecting exactly the one line it adds.
  for (const char* command : {"hl2p", "hlrad", "hlang", "hlper", "hlpara", "hlb", "hlarc123", "hlc2p", "hlc2pe",
                              "hlc2ep", "hlc3e", "hltan", "hlta", "hltaa"})
  {
    {
      // The inner block ends the guard before the console runs a command on the same drawing.
      HL::DbStateGuard guard(db());
      HL::createLinearHelpEntity(db(), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0), 0, guard);
    }
    ASSERT_EQ(shapes().size(), 1u);
    // Other text is no point: the command ends with the help entities as they were.
    m_console->clearHistory();
    script({command, "Nonsense"});
    EXPECT_EQ(shapes().size(), 1u) << command << ": " << history().toStdString();
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << command;
    // After DeleteAll the command asks its first question again, which is why "Exit" must follow.
    script({command, "DeleteAll", "Exit"});
    EXPECT_TRUE(shapes().empty()) << command << ": " << history().toStdString();
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << command;
  }
}

TEST_F(HLCommandsTest, HltaaMakesTheOuterAndInnerPairsOfSeparateCircles)
{
  // The small circle covers x = 195 to 205, so the first window, which ends at 195, holds no whole
  // circle and the command asks again. The second window takes in both circles. Their centres are
  // 30 apart and the radii add up to 15, so the inner pair exists as well as the outer one.
  script({"hltaa", "W", "190,-15,0", "195,15,0", "W", "190,-15,0", "245,15,0"});
  const std::vector<Shape> made = shapes();
  ASSERT_EQ(made.size(), 4u) << text(made);
  for (const Shape& s : made)
  {
    // The vector of an 'S' shape runs from start to end, so this is the end point.
    // placeTangentsBetweenCircles puts the smaller circle first, so the start must lie on it.
    const OdGePoint3d end = s.p + s.v;
    EXPECT_NEAR(s.p.distanceTo(OdGePoint3d(200, 0, 0)), 5.0, 1e-6) << "from the small circle";
    EXPECT_NEAR(end.distanceTo(OdGePoint3d(230, 0, 0)), 10.0, 1e-6) << "to the big one";
  }
}

TEST_F(HLCommandsTest, HlbBisectsAnArcAndLeavesTheOptionsItRan)
{
  // The upper half of a circle with radius 30, whose middle is (50,80). One pick is enough for an
  // arc: the bisector runs through its centre and middle, and with rays it goes both ways from the
  // centre.
  append(kvnNewArc(OdGePoint3d(50, 50, 0), 30, 0.0, 3.14159265358979323846));
  option(QStringLiteral("hlb"), "LineType", 1);
  script({"hlb", "50,80,0"});
  EXPECT_TRUE(sameShapes(shapes(), {R(50, 50, 0, 0, -1, 0), R(50, 50, 0, 0, 1, 0)}));
  EXPECT_EQ(stored(QStringLiteral("hlb"), "LineType").toInt(), 1);
}

TEST_F(HLCommandsTest, PanelEditsReachTheWaitingPrompt)
{
  option(QStringLiteral("hl2p"), "InsertMode", 1);
  // Each step runs once its prompt waits: a line type switch from the panel
  // before the first point, Delete all from the panel, and a single insert
  // chosen before the last point.
  std::deque<std::pair<QString, std::function<void()>>> steps;
  // Changes an option in the only open tool panel, as a user would. An ASSERT that fails in here
  // leaves just the lambda, not the test.
  auto edit = [this](const char* path, const char* value, int expectedAction) {
    const QList<OdPropSource*> panels = m_console->toolPanels(db());
    ASSERT_EQ(panels.size(), 1);
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(panels.front()->setPropertyValue(OdString(path), OdString(value), action)) << path;
    EXPECT_EQ(action, expectedAction) << path;
  };
  auto type = [this](const char* answer) { m_console->handOverText(QString::fromLatin1(answer)); };
  // The steps in order: (0,0) and (5,0) make a segment, which Delete all then removes while the
  // chain's last point (5,0) stays. The final point in single insert makes the segment to (5,5)
  // and ends the command.
  steps.push_back({"Through point", [&]() {
                     edit("HLOptions/HLOptionsGroup/HLLineType", "Segment", 12);
                     type("0,0,0");
                   }});
  steps.push_back({"End point", [&]() { type("5,0,0"); }});
  steps.push_back({"End point", [&]() { edit("HLEditOptions/HLEditToolbar/DeleteAll", "false", 0); }});
  steps.push_back({"End point", [&]() {
                     edit("HLEditOptions/HLEditToolbar/MultiInsert", "false", 12);
                     type("5,5,0");
                   }});
  // Every pass is queued to the event loop and queues the next, so the steps run while script()
  // below is held inside the command's prompt. When the prompt is not yet the one a step waits
  // for, the pass does nothing but queue another.
  std::function<void()> drive = [&]() {
    QTimer::singleShot(0, m_console, [&]() {
      if (steps.empty())
        return;
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      if (waiting.waits() && waiting.prompt.trimmed().startsWith(steps.front().first))
      {
        // The step is copied before pop_front(), which destroys the one in the deque.
        auto step = steps.front();
        steps.pop_front();
        step.second();
      }
      drive();
    });
  };
  drive();
  // Only the command's name is typed here; all answers come from the queued steps.
  script({"hl2p"});
  // The message is evaluated only on failure, so front() is not called on an empty deque.
  EXPECT_TRUE(steps.empty()) << "steps left, first: " << steps.front().first.toStdString();
  EXPECT_TRUE(sameShapes(shapes(), {S(5, 0, 0, 5, 5, 0)})) << history().toStdString();
  EXPECT_EQ(stored(QStringLiteral("hl2p"), "LineType").toInt(), 2) << "the panel's choice is remembered";
  EXPECT_EQ(stored(QStringLiteral("hl2p"), "InsertMode").toInt(), 0);
}

TEST_F(HLCommandsTest, Hl2pShowsItsPromptsAndPanelAndEachPlacementIsOneUndo)
{
  option(QStringLiteral("hl2p"), "InsertMode", 1);
  m_console->clearHistory();
  // Three points make two placements, since in connected multiple insert each end point is the
  // next start. The undo must therefore leave the line along x.
  script({"hl2p", "0,0,0", "10,0,0", "10,10,0", "Exit"});
  EXPECT_TRUE(history().contains(QStringLiteral("Through point [Exit] <Exit>"))) << history().toStdString();
  EXPECT_EQ(shapes().size(), 2u);
  script({"undo"});
  EXPECT_TRUE(sameShapes(shapes(), {L(0, 0, 0, 1, 0, 0)})) << "the last placement went with one undo";
  EXPECT_EQ(stored(QStringLiteral("hl2p"), "InsertMode").toInt(), 1);
}

// Points, marks and dividers ---------------------------------------------------------------

class HLPointCommandsTest : public HLCommandsTest
{
protected:
  OdDbObjectId arc(const OdGePoint3d& centre, double radius, double start, double end)
  {
    // The angles are in radians, measured from the x axis.
    return append(kvnNewArc(centre, radius, start, end));
  }
  // A reference at the position to a block of one short line.
  OdDbObjectId blockReference(const OdGePoint3d& position)
  {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Mark"));
    // The record joins the table first and so gets the id that the reference needs. Table and
    // block are released, and thereby closed, before the reference is made.
    OdDbBlockTablePtr table = db()->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId blockId = table->add(block);
    table.release();
    OdDbLinePtr l = OdDbLine::createObject();
    l->setEndPoint(OdGePoint3d(2, 2, 0));
    block->appendOdDbEntity(l);
    block.release();
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(blockId);
    ref->setPosition(position);
    return append(ref);
  }
  std::vector<OdDbObjectId> dividers() const
  {
    std::vector<OdDbObjectId> out;
    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->entity()->isKindOf(kvnDbHelpEntityDevider::desc()))
        out.push_back(it->objectId());
    return out;
  }
  // The middles of a divider's marks.
  static std::vector<OdGePoint3d> markMiddles(const OdDbObjectId& id)
  {
    kvnDbHelpEntityDeviderPtr d = id.safeOpenObject();
    std::vector<OdGePoint3d> out;
    for (int i = 0; i < d->numEntities(); ++i)
    {
      // Each part of a divider is taken as a curve with two ends: a mark from (50,10.5) to
      // (50,9.5) has its middle at (50,10), on the divided line.
      OdDbCurvePtr c = OdDbCurve::cast(d->entityAt(unsigned(i)));
      OdGePoint3d a, b;
      c->getStartPoint(a);
      c->getEndPoint(b);
      out.push_back(a + (b - a) / 2);
    }
    return out;
  }
};

TEST_F(HLPointCommandsTest, HlpmRefusesAnEntityUsedUntilReset)
{
  // The filter lives on the stack while the picking service holds its address, so it has to be
  // taken out again before the test ends.
  OdStaticRxObject<kvnDynamicSelectionFilter> filter;
  kvnFindService<IkvnPicking>()->setSelectionFilter(0, &filter);
  blockReference(OdGePoint3d(150, 150, 0));
  option(QStringLiteral("hlpm"), "InsertMode", 1);
  // The first pick gives the circle's centre and the second, on the same circle, is refused. The
  // window then takes the block reference, and after Reset the circle can be used again, which
  // makes the third point.
  script({"hlpm", "70,50,0", "70,50,0", "W", "140,140,0", "160,160,0", "Reset", "70,50,0", "Exit"});
  kvnFindService<IkvnPicking>()->clearSelectionFilter(0);
  EXPECT_TRUE(sameShapes(shapes(), {P(50, 50, 0), P(150, 150, 0), P(50, 50, 0)})) << history().toStdString();
  EXPECT_TRUE(filter.excludedIds().isEmpty()) << "the filter is left as it was";
}

TEST_F(HLPointCommandsTest, HlrectWithTheFirstTwoPointsTogetherMakesOneSegment)
{
  // The segments are counted by class and not through shapes(), so the result does not depend on a
  // segment without length handing out a curve.
  script({"hlrect", "2,2,0", "2,2,0", "5,5,0"});
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
  int segments = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    segments += it->entity()->isKindOf(kvnDbHelpSegment::desc()) ? 1 : 0;
  EXPECT_EQ(segments, 1);
}

TEST_F(HLPointCommandsTest, HloverOnAnArcAndOnWhatIsNoCurve)
{
  arc(OdGePoint3d(25, 50, 0), 5, 0.0, 3.14159265358979323846);
  OdDbPointPtr point = OdDbPoint::createObject();
  point->setPosition(OdGePoint3d(61, 76, 0));
  append(point);
  point.release();
  option(QStringLiteral("hlover"), "InsertMode", 1);
  // (25,55) is the top of the half circle, and hlover draws the full circle over it. The point at
  // (61,76) is no curve and leaves nothing, but the command goes on to "Exit".
  script({"hlover", "25,55,0", "61,76,0", "Exit"});
  EXPECT_TRUE(sameShapes(shapes(), {C(25, 50, 5)})) << history().toStdString();
}

TEST_F(HLPointCommandsTest, HldistPassesTheEndOfAnArc)
{
  // The arc is 2 radians at radius 5, so 10 long, and steps of 3 are 0.6 radians. The marks at 2.4
  // and 3.0 lie past its end and are still made along the circle, whereas on a line hldist stops
  // at the end.
  arc(OdGePoint3d(25, 50, 0), 5, 0.0, 2.0);
  option(QStringLiteral("hldist"), "Number", 5);
  option(QStringLiteral("hldist"), "Distance", 3.0);
  option(QStringLiteral("hldist"), "RightSide", false);
  // The pick is the arc's middle at 1 radian. Seventeen digits carry the value through the text
  // unchanged, so the point still lies on the arc.
  script({"hldist", QString::fromLatin1("%1,%2,0").arg(25 + 5 * std::cos(1.0), 0, 'g', 17).arg(50 + 5 * std::sin(1.0), 0, 'g', 17)});
  std::vector<Shape> expected;
  for (int i = 0; i <= 5; ++i)
    expected.push_back(S(25, 50, 0, 25 + 5 * std::cos(0.6 * i), 50 + 5 * std::sin(0.6 * i), 0));
  EXPECT_TRUE(sameShapes(shapes(), expected)) << history().toStdString();
}

TEST_F(HLPointCommandsTest, HldivWithAssociatePlacesADividerThatFollowsItsLine)
{
  // With this option the marks become parts of one divider entity instead of loose segments.
  // Number 4 gives five marks, and the one with index 2 is the line's middle at x = 50.
  option(QStringLiteral("hldiv"), "AssocEntity", true);
  option(QStringLiteral("hldiv"), "Number", 4);
  script({"hldiv", "40,10,0"});
  EXPECT_TRUE(shapes().empty()) << "no loose marks: " << text(shapes());
  const std::vector<OdDbObjectId> placed = dividers();
  ASSERT_EQ(placed.size(), 1u) << history().toStdString();
  std::vector<OdGePoint3d> middles = markMiddles(placed[0]);
  ASSERT_EQ(middles.size(), 5u) << "the marks are there at once";
  EXPECT_TRUE(near(middles[2], OdGePoint3d(50, 10, 0)));
  {
    kvnDbHelpEntityDeviderPtr d = placed[0].safeOpenObject();
    EXPECT_EQ(d->layer(), OdString(OD_T("Help lines"))) << "the help-line look";
    EXPECT_EQ(d->watchedId(), m_lineX);
  }

  // One undo takes the divider back with its link; redo brings both.
  script({"undo"});
  EXPECT_TRUE(dividers().empty());
  // The link to the watched line is a persistent reactor stored on the line, so undo has to take
  // it back together with the divider; otherwise the line would keep an entry for an entity that
  // is gone.
  EXPECT_TRUE(OdDbLine::cast(m_lineX.safeOpenObject())->getPersistentReactors().isEmpty());
  script({"redo"});
  ASSERT_EQ(dividers().size(), 1u);
  EXPECT_EQ(markMiddles(dividers()[0]).size(), 5u);
  EXPECT_EQ(OdDbLine::cast(m_lineX.safeOpenObject())->getPersistentReactors().size(), 1u);

  OdDbLinePtr moved = m_lineX.safeOpenObject(OdDb::kForWrite);
  moved->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 30, 0)));
  // Closing the line finishes the change, and the marks must have followed by the time they are
  // read below: the middle one goes from y = 10 to 40.
  moved.release();
  middles = markMiddles(placed[0]);
  ASSERT_EQ(middles.size(), 5u);
  EXPECT_TRUE(near(middles[2], OdGePoint3d(50, 40, 0)));

  // hlhide and hlshow take the divider as one help entity, and so does hldele.
  script({"hlhide"});
  EXPECT_EQ(OdDbEntity::cast(placed[0].safeOpenObject())->visibility(), OdDb::kInvisible);
  script({"hlshow"});
  EXPECT_EQ(OdDbEntity::cast(placed[0].safeOpenObject())->visibility(), OdDb::kVisible);
  script({"hldele"});
  EXPECT_TRUE(dividers().empty());
  EXPECT_TRUE(OdDbLine::cast(m_lineX.safeOpenObject())->getPersistentReactors().isEmpty())
      << "the line is no longer watched";
}

TEST_F(HLPointCommandsTest, PromptsOfThePointCommands)
{
  struct Row
  {
    QStringList script;
    const char* prompt;
  };
  // The texts are matched literally, including the hlpro start prompt that has no blank before its
  // bracket.
  const std::vector<Row> rows = {
      {{"hlpoint", "Exit"}, "Select point [Exit] <Exit>"},
      {{"hlpm", "Exit"}, "Select entity [Exit/Reset/DeleteAll] <Exit>"},
      {{"hlrect", "0,0,0", "1,0,0", "Exit"}, "Select third point of rectangle [Exit] <Exit>"},
      {{"hls2p", "Exit"}, "Start point [Exit]"},
      {{"hlpro", "Exit"}, "Start point[Exit]"},
      {{"hlpro", "0,0,0", "1,0,0", "Exit"}, "Specify the distance or [Continue/Exit] <Exit>"},
      {{"hldiv", "Exit"}, "Select point [Exit] <Exit>"},
      {{"hldist", "Exit"}, "Select point on entity [Exit] <Exit>"},
  };
  for (const Row& row : rows)
  {
    m_console->clearHistory();
    script(row.script);
    EXPECT_EQ(m_console->history().filter(QString::fromLatin1(row.prompt) + QLatin1Char(' ') + row.script.last()).size(), 1)
        << history().toStdString();
  }
}

TEST_F(HLPointCommandsTest, EachCommandAnswersDeleteAllAndExit)
{
  // As in the test of the other families, every round must clear the drawing, though here nothing
  // checks the count before the command runs.
  for (const char* command : {"hlpoint", "hlpm", "hlrect", "hlover", "hls2p", "hlpro", "hldiv", "hldist"})
  {
    {
      HL::DbStateGuard guard(db());
      HL::createLinearHelpEntity(db(), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0), 0, guard);
    }
    m_console->clearHistory();
    script({command, "DeleteAll", "Exit"});
    EXPECT_TRUE(shapes().empty()) << command << ": " << history().toStdString();
    EXPECT_TRUE(m_console->toolPanels(db()).isEmpty()) << command;
  }
}

// The property services are there before the module registers its sources.
class HLPaletteTest : public HLPointCommandsTest
{
protected:
  void beforeModules() override { registerPropServices(); }
  void TearDown() override
  {
    // The base class stops the modules first; the property services they registered with go last,
    // in the reverse order of the setup.
    HLPointCommandsTest::TearDown();
    unregisterPropServices();
  }
  static OdPropBasePtr deviderSource(const OdDbObjectId& id, const char* className)
  {
    // Sources are asked for by object and class name, and the cast finds the divider's own source
    // among them. No match gives a null pointer, which the test uses to show that the base class
    // name has none.
    for (const OdPropBasePtr& source : propServices()->createSources(id, OdString(className)))
      if (dynamic_cast<OdDbXmlPropDevider*>(source.get()))
        return source;
    return OdPropBasePtr();
  }
};

TEST_F(HLPaletteTest, ADividerIsEditedInThePalette)
{
  option(QStringLiteral("hldiv"), "AssocEntity", true);
  script({"hldiv", "40,10,0"});
  ASSERT_EQ(dividers().size(), 1u);
  const OdDbObjectId id = dividers()[0];
  EXPECT_TRUE(deviderSource(id, "kvnDbHelpCompositeEntity").isNull()) << "registered under its own class name only";
  OdPropBasePtr source = deviderSource(id, "kvnDbHelpEntityDevider");
  ASSERT_FALSE(source.isNull());
  // The source must be bound to the divider before values are read from it or written to it.
  source->setObjectStub(id.stub());
  OdString xml;
  ASSERT_TRUE(source->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.toQString().contains(QLatin1String("Number segments")));
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(source->setPropertyValue(OD_T("HLED_Options/HLED_Number"), OD_T("3"), action));
  // Three segments need four marks, so the count shows that the edit reached the entity and not
  // just the property source.
  EXPECT_EQ(markMiddles(id).size(), 4u) << "the marks are made again";
}

} // namespace
