// Outlines and sizes no site object can be made of, typed at the console:
// each is refused with its message, once, and leaves nothing in the drawing;
// an object that is made is framed by "zoom e" at once.
#include "kvnBorderTestFixture.h"

#include "CBillOfMaterials.h"
#include "kvnBomExport.h"
#include "kvnSiteCurveCheck.h"

#include "IkvnViewSystem.h"
#include "OdDbObjectIterator.h"
#include "OdGsView.h"

#include <cmath>

namespace {

// Adds two readers to the border fixture, one for what the console said and one for what the model
// space holds. Both report the state at the moment of the call, so a case that counts messages has
// to clear the history before its script runs.
class SiteRefusalTest : public BorderTest
{
protected:
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }

  // Counts by walking the model space iterator and skips erased ids, so an object that a command
  // made and then erased counts as nothing left. Objects outside the model space are not seen.
  static int entityCount(OdDbDatabase* pDb)
  {
    int n = 0;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        ++n;
    return n;
  }
};

// These texts are looked up with a filter that finds a substring of a history entry, so each must
// stand unbroken within one entry.
const char* const kCrosses = "The outline crosses itself; nothing was created.";
// The distance limit is 1e7 m and the size limit 1e5 m. A wall of 200000 m passes the first and is
// refused by the second; one of 1e9 m breaks both, and the tests expect this message for it.
const char* const kFar = "A point lies farther than 10000 km from the origin; nothing was created.";
const char* const kLarge = "The object is larger than the site size of 100 km; nothing was created.";
const char* const kLawn = "Warning: The selected shape is not valid";

} // namespace

TEST_F(SiteRefusalTest, BadOutlinesAndSizesAreRefusedWithTheirMessageAndLeaveNothing)
{
  // The closing edge of 0,0 10,0 0,10 10,10 crosses the second edge.
  const struct
  {
    const char* what;
    // An empty string is an empty line typed at the prompt, as a user ends a list of points. It
    // must stay in the script, or the command would go on waiting.
    std::vector<const char*> lines;
    const char* message;
  } cases[] = {
    {"self-crossing pool", {"Swimpool", "0,0", "10,0", "0,10", "10,10", ""}, kCrosses},
    {"self-crossing building", {"Building", "0,0", "10,0", "0,10", "10,10", ""}, kCrosses},
    {"self-crossing patio", {"Patio", "0,0", "10,0", "0,10", "10,10", ""}, kCrosses},
    {"self-crossing zone", {"xzone", "0,0", "10,0", "0,10", "10,10", "0,0"}, kCrosses},
    {"self-crossing border", {"border_create", "0,0", "10,0", "0,10", "10,10", "0,0"}, kCrosses},
    {"self-crossing lawn", {"lawn", "0,0", "10,0", "0,10", "10,10", ""}, kLawn},
    {"road towards x = 1e20", {"Road", "Road 2", "0,0", "1e20,0", ""}, kFar},
    {"a 1e9 m wall", {"wall", "0,0", "1e9,0", ""}, kFar},
    {"a 200 km wall", {"wall", "0,0", "200000,0", ""}, kLarge},
    {"a 1e12 m lot", {"border_create", "0,0", "1e12,0", "1e12,1e12", "0,1e12", "0,0"}, kFar},
    {"a 200 km fence", {"Fence", "0,0", "200000,0", ""}, kLarge},
    {"a 200 km curb", {"Curb", "0,0", "200000,0", ""}, kLarge},
    {"a 200 km hedge", {"Hedge", "0,0", "200000,0", ""}, kLarge},
    {"a 200 km stair", {"Stair", "", "0,0", "200000,0", ""}, kLarge},
    {"a cone at 1e308,1e308", {"Cone", "1e308,1e308"}, kFar},
    {"a cone at 2e7,0", {"Cone", "2e7,0"}, kFar},
  };
  for (const auto& c : cases)
  {
    // A new drawing for each case lets the checks for zero entities and an empty bill hold
    // whatever the case before did.
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    // Without this the count of exactly one message could take in earlier cases: five of them
    // expect the crossing text, so the last could find five.
    m_console->clearHistory();
    QStringList lines;
    for (const char* line : c.lines)
      lines << QString::fromLatin1(line);
    // The result of the script is not tested here; a refusal is judged by the drawing, the bill
    // and the history below.
    m_console->runScript(lines);
    EXPECT_EQ(entityCount(pDb), 0) << c.what << "\n" << history().toStdString();
    EXPECT_TRUE(kvnBomCsv(pDb).isEmpty()) << c.what;
    if (c.message)
    {
      // Exactly one entry is wanted, so both a silent refusal and a message said twice fail.
      EXPECT_EQ(m_console->history().filter(QString::fromLatin1(c.message)).size(), 1)
        << c.what << "\n" << history().toStdString();
    }
    EXPECT_TRUE(m_console->history().filter(QStringLiteral("build failed")).isEmpty())
      << c.what << ": only the refusal is said\n" << history().toStdString();
    EXPECT_TRUE(m_console->isIdle()) << c.what << ": the command ended";
  }
}

// Values no object can be built of, typed in a metre and in a millimetre
// drawing (the points scaled): refused with their message, nothing left, and
// the command ended before the next line of the script.
TEST_F(SiteRefusalTest, ValuesNoObjectCanBeBuiltOfAreRefusedInMetresAndMillimetres)
{
  const char* const kNoLength = "The first and last points lie on one another; nothing was created.";
  const char* const kNoSize = "The maze has no size; nothing was created.";
  const char* const kNoArea = "The outline encloses no area; nothing was created.";
  const struct
  {
    const char* what;
    std::vector<const char*> lines;
    const char* message;
    // One for the two bow ties. In the pool, the edge from 20,30 to 10,35 would cross the first
    // edge at 15,32.5, so that corner is dropped and 10,30 20,35 20,30 remain: 10 times 5 over 2
    // is 25. The border keeps 120 times 80 over 2, which is 4800.
    int left;  // objects made of what was taken
    const char* row = "";  // and the bill's row of their area in square metres
    // Read only when something is left; the refused cases keep the defaults.
    double area = 0.0;
  } cases[] = {
    // The crossing corner is not taken: the pool is the triangle of the others.
    {"bow-tie pool", {"Swimpool", "10,30", "20,35", "20,30", "10,35", ""},
     "The point would make the curve cross itself; it is not taken.", 1, "Water area", 25.0},
    {"bow-tie border", {"border_create", "0,0", "120,80", "120,0", "0,80", "0,0"},
     "The point would make the curve cross itself; it is not taken.", 1, "Area", 4800.0},
    {"building towards x = 1e15", {"Building", "40,40", "1e15,40", "1e15,50", "40,50", ""}, kFar, 0},
    {"waterfall of no length", {"waterfall", "20,70", "20,70", ""}, kNoLength, 0},
    {"maze of no size", {"mazecreate", "60,10", "60,10", "60,10"}, kNoSize, 0},
    {"maze of 10^7 m", {"mazecreate", "0,0", "1e7,1e7", "3,3"}, kLarge, 0},
    {"border of five equal points", {"border_create", "0,0", "0,0", "0,0", "0,0", "0,0"}, kNoArea, 0},
  };
  const struct
  {
    OdDb::UnitsValue units;
    double unit;
  } drawings[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}};
  for (const auto& d : drawings)
    for (const auto& c : cases)
    {
      SCOPED_TRACE(testing::Message() << c.what << " in " << d.unit);
      OdDbDatabasePtr pDb = newDrawing();
      pDb->setINSUNITS(d.units);
      m_console->clearHistory();
      QStringList lines;
      for (const char* line : c.lines)
      {
        // Exactly two parts mean a pair of numbers, which is scaled; command names and empty lines
        // have one part and pass unchanged. The maze's "3,3" is a pair too, so it becomes
        // 3000,3000 in the millimetre drawing.
        const QStringList xy = QString::fromLatin1(line).split(QLatin1Char(','));
        lines << (xy.size() == 2 ? QStringLiteral("%1,%2")
                                     .arg(xy[0].toDouble() * d.unit, 0, 'g', 12)
                                     .arg(xy[1].toDouble() * d.unit, 0, 'g', 12)
                                 : QString::fromLatin1(line));
      }
      // The line after is a command of its own, never a point.
      lines << QStringLiteral("regen");
      m_console->runScript(lines);
      EXPECT_EQ(entityCount(pDb), c.left) << history().toStdString();
      if (c.left == 0)
      {
        EXPECT_TRUE(kvnBomCsv(pDb).isEmpty());
      }
      else
      {
        // The area goes with the square of the unit: 25 becomes 25000000 in millimetres. The comma
        // after the number keeps a longer number with the same first digits from matching.
        EXPECT_TRUE(kvnBomCsv(pDb).contains(
          QStringLiteral(",,%1,Area,%2,").arg(QLatin1String(c.row)).arg(kvnBomNumber(c.area * d.unit * d.unit)).toUtf8()))
          << kvnBomCsv(pDb).toStdString();
      }
      EXPECT_EQ(m_console->history().filter(QString::fromLatin1(c.message)).size(), 1) << history().toStdString();
      EXPECT_TRUE(m_console->history().filter(QStringLiteral("build failed")).isEmpty()) << history().toStdString();
      // Catches a script line, such as the closing "regen", being read by a point prompt that was
      // left open.
      EXPECT_TRUE(m_console->history().filter(QStringLiteral("Invalid point")).isEmpty()) << history().toStdString();
      EXPECT_TRUE(m_console->isIdle());
    }
}

// Needs no console or drawing, as the check is called directly. With null as its last argument the
// coordinates count as metres: 2e7 is beyond 10000 km and 1.5e5 is larger than 100 km.
TEST(SiteCurveCheck, PointsAreJudgedInMetresOfTheDrawingsUnit)
{
  const auto ring = [](std::initializer_list<OdGePoint3d> points) { return std::vector<OdGePoint3d>(points); };
  const double nan = std::nan("");
  const struct
  {
    const char* what;
    std::vector<OdGePoint3d> points;
    // True judges the points as a closed ring, false as an open line. The same four bow-tie points
    // are refused as an outline and accepted as an axis.
    bool outline;
    const char* fault; // start of the message; null: accepted
  } cases[] = {
    {"square", ring({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), true, nullptr},
    {"square closed by its first point", ring({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}), true,
     nullptr},
    {"bow tie", ring({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}), true, "The outline crosses itself"},
    {"figure of eight", ring({{0, 0, 0}, {5, -1, 0}, {10, 0, 0}, {0, 10, 0}, {5, 11, 0}, {10, 10, 0}}), true,
     "The outline crosses itself"},
    {"a line back and forth", ring({{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}), true, "The outline encloses no area"},
    {"an open axis may double back", ring({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}}), false, nullptr},
    {"not a number", ring({{0, 0, 0}, {nan, 0, 0}}), false, "A point is not a number"},
    {"infinite", ring({{0, 0, 0}, {HUGE_VAL, 0, 0}}), false, "A point is not a number"},
    {"geo-referenced", ring({{5e6, 4e6, 0}, {5e6 + 50, 4e6, 0}, {5e6, 4e6 + 50, 0}}), true, nullptr},
    {"beyond the reach", ring({{0, 0, 0}, {2e7, 0, 0}}), false, "A point lies farther than 10000 km"},
    {"larger than a site", ring({{0, 0, 0}, {1.5e5, 0, 0}}), false, "The object is larger than the site size"},
    {"nothing", ring({}), false, "There is no point"},
  };
  for (const auto& c : cases)
  {
    // Size is judged by the spread of the points, not by their distance from the origin: the
    // triangle at 5e6,4e6 is accepted because it spans only 50 m.
    const OdString fault = kvnSitePointsFault(c.points, c.outline, nullptr);
    if (!c.fault)
    {
      EXPECT_TRUE(fault.isEmpty()) << c.what << ": " << fault.toQString().toStdString();
    }
    else
    {
      EXPECT_TRUE(fault.toQString().startsWith(QString::fromLatin1(c.fault)))
        << c.what << ": " << fault.toQString().toStdString();
    }
  }
}

// A site object is in the view's drawing as soon as its command ends: "zoom e"
// frames it without a regeneration.
TEST_F(SiteRefusalTest, ZoomExtentsFramesAnObjectJustMade)
{
  // Loaded before the first case asks for a view; if it fails, the test stops here.
  OdRxModulePtr views = loadModule(OD_T("kvnViewSystem"));
  ASSERT_FALSE(views.isNull());
  const struct
  {
    const char* what;
    std::vector<const char*> lines;
    // The middle of the box around the typed points: for the pool, x is (100 + 110) / 2 = 105 and
    // y is (100 + 105) / 2 = 102.5. The z value is not compared.
    OdGePoint3d centre;
  } cases[] = {
    {"pool", {"Swimpool", "100,100", "110,100", "110,105", "100,105", ""}, OdGePoint3d(105, 102.5, 0)},
    {"wall", {"wall", "-200,50", "-180,50", ""}, OdGePoint3d(-190, 50, 0)},
    {"road", {"Road", "Road 2", "500,500", "540,510", "580,500", ""}, OdGePoint3d(540, 505, 0)},
    {"building", {"Building", "-60,-60", "-48,-60", "-48,-50", "-60,-50", ""}, OdGePoint3d(-54, -55, 0)},
    {"patio", {"Patio", "Draw", "300,-40", "306,-40", "306,-34", "300,-34", ""}, OdGePoint3d(303, -37, 0)},
  };
  for (const auto& c : cases)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    IkvnViewSystem* system = getViewSystem();
    ASSERT_NE(system, nullptr);
    IkvnView* view = system->viewOfDatabase(pDb.get());
    ASSERT_NE(view, nullptr) << c.what;
    QStringList lines;
    for (const char* line : c.lines)
      lines << QString::fromLatin1(line);
    m_console->runScript(lines);
    // Nothing may regenerate the view between the two scripts, or the test would no longer show
    // that the command itself put the object in the view's drawing.
    m_console->runScript({QStringLiteral("zoom e")});
    OdGsView* gs = view->graphicsView();
    ASSERT_NE(gs, nullptr) << c.what;
    const OdGePoint3d target = gs->target();
    EXPECT_NEAR(target.x, c.centre.x, 2.0) << c.what;
    EXPECT_NEAR(target.y, c.centre.y, 2.0) << c.what;
    // The target alone could be right in a view zoomed far out, so the width is bounded too; the
    // longest object here, the road, spans 80 m between its end points.
    EXPECT_LT(gs->fieldWidth(), 200.0) << c.what << ": framed, not the whole world";
  }
}
