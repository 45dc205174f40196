// Which site object "move" takes, typed at the console as a user types it:
// the object clicked in the view before, a point on it, a crossing box over
// it, a window around it and L (the last object made), for each kind on a built terrain in metres, in
// millimetres and at survey coordinates. The object taken moves (a lawn its
// outline: its roll sheet and tables are laid out anew); the terrain border,
// picked at its edge only, stays.
#include "kvnBorderTestFixture.h"

#include "IkvnPicking.h"
#include "IkvnTerrainModellerModule.h"
#include "IkvnViewSystem.h"
#include "OdDbCurve.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>

#include <memory>

namespace {

struct Kind
{
  const char* what;
  std::vector<const char*> lines;
  // In metres: a point on the object and the corner of a box about that
  // point that crosses it. The window goes around all the object draws.
  const char* on;
  const char* cross;
  // Whether only its outline moves rigidly: what it draws beside it is laid
  // out anew where it fits after the move.
  bool outlineMoves;
};

const Kind kKinds[] = {
  {"pool", {"Swimpool", "@10,30", "@20,30", "@20,35", "@10,35", ""}, "@15,32.5", "@12,28", false},
  // The lawn's roll sheet and tables stand beside it, in the room the border leaves them.
  {"lawn", {"lawn", "@80,5", "@95,5", "@95,25", "@80,25", ""}, "@87,15", "@75,10", true},
  {"fence", {"Fence", "@70,60", "@100,60", ""}, "@85,60", "@80,58", false},
  {"curb", {"Curb", "@2,2", "@12,2", ""}, "@7,2", "@5,3", false},
  {"cone", {"Cone", "@30,35"}, "@30,35", "@29,33", false},
  {"pond", {"Pond", "@60,50", "@70,50", "@70,58", "@60,58", "@60,50", ""}, "@65,54", "@62,47", false},
  {"building", {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""}, "@46,45", "@43,38", false},
};

// Kinds picked by a point typed on their outline or path, which a distance
// in metres in the ranking took for the border in millimetres.
const Kind kPointKinds[] = {
  {"torus", {"Torus", "@100,10"}, "@101.5039,10", "", false},
  {"extrude", {"extrude_vertical", "@104,46", "@108,46", "@108,48", ""}, "@106,46", "", false},
  {"constraint curve", {"constraincurve", "@30,62", "@45,66", "@58,62", ""}, "@45,66", "", false},
  {"combined zone", {"xzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"}, "@15,50", "", false},
  {"grid zone", {"gridterrainzone", "@5,50", "@25,50", "@25,70", "@5,70", "@5,50"}, "@25,50", "", false},
  {"slanted wall", {"wall", "@70,38", "@90,42", ""}, "@80,40", "", false},
  {"wall of three segments", {"wall", "@60,30", "@80,34", "@90,50", "@100,45", ""}, "@70,32", "", false},
  {"reversed hedge", {"Hedge", "@12,4", "@2,4", ""}, "@7,4", "", false},
  {"slanted hedge", {"Hedge", "@2,4", "@12,8", ""}, "@7,6", "", false},
  {"fence of three segments", {"Fence", "@70,60", "@85,64", "@90,70", "@100,68", ""}, "@77.5,62", "", false},
};

struct Drawing
{
  const char* what;
  OdDb::UnitsValue units;
  double unit;
  OdGeVector2d at;  // metres
};

const Drawing kDrawings[] = {
  {"metres", OdDb::kUnitsMeters, 1.0, OdGeVector2d()},
  {"millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d()},
  {"survey coordinates", OdDb::kUnitsMeters, 1.0, OdGeVector2d(5.e5, 5.e6)},
};

enum class Form
{
  kClick,
  kPoint,
  kCrossing,
  kWindow,
  kLast
};

class SitePickTest : public BorderTest
{
protected:
  void SetUp() override
  {
    BorderTest::SetUp();
    // "move" comes from the drafting tools; the picks are made in a view.
    ASSERT_FALSE(loadModule(OD_T("kvnDraftTools_24.1_16")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnEngineRender")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
    // The drawings' views stand in a shown window, to be clicked.
    m_window.reset(new QMainWindow);
    m_window->resize(800, 600);
    m_window->show();
  }
  void TearDown() override
  {
    if (IkvnViewSystem* views = getViewSystem())
      views->closeAllDocuments(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    BorderTest::TearDown();
  }

  static QString scaled(const char* line, const Drawing& d)
  {
    if (line[0] != '@')
      return QString::fromLatin1(line);
    const QStringList xy = QString::fromLatin1(line + 1).split(QLatin1Char(','));
    return QStringLiteral("%1,%2")
      .arg((xy[0].toDouble() + d.at.x) * d.unit, 0, 'g', 15)
      .arg((xy[1].toDouble() + d.at.y) * d.unit, 0, 'g', 15);
  }

  // The first object of model space from the handle on.
  static OdDbObjectId newInModelSpace(OdDbDatabase* pDb, const OdDbHandle& from)
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->objectId().getHandle() >= from)
        return it->objectId();
    return OdDbObjectId();
  }

  static OdGeExtents3d drawnExtents(const OdDbObjectId& id)
  {
    OdGeExtents3d box;
    OdDbEntityPtr entity = id.safeOpenObject();
    EXPECT_EQ(entity->getGeomExtents(box), eOk) << entity->isA()->name().toQString().toStdString();
    return box;
  }
  static OdGePoint3d lowCorner(const OdDbObjectId& id) { return drawnExtents(id).minPoint(); }

  // Where the object is: the low corner of all it draws, or the start of its outline.
  static OdGePoint3d placeOf(const OdDbObjectId& id, bool byOutline)
  {
    if (!byOutline)
      return lowCorner(id);
    OdGePoint3d start;
    OdDbCurvePtr outline = OdDbCurve::cast(id.safeOpenObject().get());
    EXPECT_FALSE(outline.isNull());
    if (!outline.isNull())
    {
      EXPECT_EQ(outline->getStartPoint(start), eOk);
    }
    return start;
  }

  static QString typed(const OdGePoint3d& p)
  {
    return QStringLiteral("%1,%2").arg(p.x, 0, 'g', 15).arg(p.y, 0, 'g', 15);
  }

  // The site of 120 by 80 m with the kind on it, in a view that shows it
  // whole from above (or in the view a new drawing starts with, a unit
  // about the origin, as a script finds it); then "move" by 3,2 m of what
  // the form selects.
  void pickAndMove(const Kind& kind, const Drawing& d, Form form, bool zoomed = true)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(d.units);
    IkvnView* view = getViewSystem()->viewOfDatabase(pDb.get(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    const OdGePoint3d centre((60 + d.at.x) * d.unit, (40 + d.at.y) * d.unit, 0.0);
    if (zoomed)
      view->setView(centre + OdGeVector3d(0, 0, 200 * d.unit), centre, OdGeVector3d::kYAxis, 130 * d.unit,
                    90 * d.unit, 0, false);
    QStringList border{QStringLiteral("border_create")};
    for (const char* p : {"@0,0", "@120,0", "@120,80", "@0,80", "@0,0"})
      border << scaled(p, d);
    ASSERT_TRUE(m_console->runScript(border));
    const OdDbObjectId borderId = newInModelSpace(pDb, OdDbHandle());
    const OdDbHandle seed = pDb->handseed();
    QStringList lines;
    for (const char* line : kind.lines)
      lines << scaled(line, d);
    ASSERT_TRUE(m_console->runScript(lines));
    const OdDbObjectId made = newInModelSpace(pDb, seed);
    ASSERT_FALSE(made.isNull());
    const OdGePoint3d objectBefore = placeOf(made, kind.outlineMoves), borderBefore = lowCorner(borderId);

    QStringList move{QStringLiteral("move")};
    switch (form)
    {
    case Form::kClick:
    {
      // A click in the view with no command running selects; "move" takes the selection.
      m_console->clearSelection(pDb);
      view->refresh(true);
      QCoreApplication::processEvents();
      const QStringList xy = scaled(kind.on, d).split(QLatin1Char(','));
      QPoint pixel;
      ASSERT_NE(view->widget(), nullptr);
      ASSERT_TRUE(view->worldToScreen(OdGePoint3d(xy[0].toDouble(), xy[1].toDouble(), 0.0), pixel));
      QTest::mouseClick(view->widget(), Qt::LeftButton, Qt::NoModifier, pixel);
      QCoreApplication::processEvents();
      break;
    }
    case Form::kPoint:
      move << scaled(kind.on, d);
      break;
    case Form::kCrossing:
    {
      const QStringList on = scaled(kind.on, d).split(QLatin1Char(',')), cross = scaled(kind.cross, d).split(QLatin1Char(','));
      move << QStringLiteral("C") << scaled(kind.cross, d)
           << QStringLiteral("%1,%2")
                .arg(2 * on[0].toDouble() - cross[0].toDouble(), 0, 'g', 15)
                .arg(2 * on[1].toDouble() - cross[1].toDouble(), 0, 'g', 15);
      break;
    }
    case Form::kWindow:
    {
      // Two metres around all the object draws, and nothing of the border.
      const OdGeExtents3d drawn = drawnExtents(made);
      const OdGeVector3d margin(2 * d.unit, 2 * d.unit, 0.0);
      move << QStringLiteral("W") << typed(drawn.minPoint() - margin) << typed(drawn.maxPoint() + margin);
      break;
    }
    case Form::kLast:
      move << QStringLiteral("L");
      break;
    }
    if (form != Form::kClick)
      move << QString();
    // Enter ends the move's steps.
    move << scaled("@0,0", d) << scaled("@3,2", d) << QString();
    m_console->clearHistory();
    m_console->runScript(move);
    const QString said = m_console->history().join(QLatin1Char('\n'));
    const OdGeVector3d moved = placeOf(made, kind.outlineMoves) - objectBefore;
    EXPECT_NEAR(moved.x, 3 * d.unit, 1e-6 * d.unit) << said.toStdString();
    EXPECT_NEAR(moved.y, 2 * d.unit, 1e-6 * d.unit);
    EXPECT_TRUE(lowCorner(borderId).isEqualTo(borderBefore)) << "the border moved";
  }

  std::unique_ptr<QMainWindow> m_window;
};

} // namespace

TEST_F(SitePickTest, TheObjectPickedBoxedOrLastIsTheOneThatMoves)
{
  const std::pair<Form, const char*> forms[] = {
    {Form::kClick, "a click on it"}, {Form::kPoint, "a point on it"}, {Form::kCrossing, "a crossing box"}, {Form::kWindow, "a window"}, {Form::kLast, "L"}};
  for (const Drawing& d : kDrawings)
    for (const Kind& kind : kKinds)
      for (const auto& form : forms)
      {
        SCOPED_TRACE(std::string(kind.what) + " by " + form.second + " in " + d.what);
        pickAndMove(kind, d, form.first);
      }
}

// A point typed on each kind picks it, in every unit and place, in the view
// left as a new drawing starts (showing none of the site) and in the view
// showing it.
TEST_F(SitePickTest, APointTypedOnTheObjectPicksItInEveryUnitAndPlace)
{
  const Drawing drawings[] = {kDrawings[0], kDrawings[1], kDrawings[2],
                              {"survey coordinates in millimetres", OdDb::kUnitsMillimeters, 1000.0, OdGeVector2d(2.6e6, 1.2e6)}};
  for (const Drawing& d : drawings)
    for (const Kind& kind : kPointKinds)
    {
      for (const bool zoomed : {false, true})
      {
        SCOPED_TRACE(std::string(kind.what) + " in " + d.what + (zoomed ? " shown" : " off the view"));
        pickAndMove(kind, d, Form::kPoint, zoomed);
      }
    }
}

// A crossing box of 0.3 m about a point inside an object on the lot takes
// the object (what it draws there), not the terrain border about both.
TEST_F(SitePickTest, ACrossingBoxInsideAnObjectTakesIt)
{
  const Kind kinds[] = {
    {"building", {"Building", "@40,40", "@52,40", "@52,50", "@40,50", ""}, "@46,45", "@45.7,44.7", false},
    {"radial zone", {"radialterrainzone", "@55,44", "@67,44", "@67,56", "@55,56", "@55,44"}, "@61,50", "@60.7,49.7",
     false},
    {"offset zone", {"offsetterrainzone", "@75,44", "@87,44", "@87,56", "@75,56", "@75,44"}, "@81,50", "@80.7,49.7",
     false},
    {"pond", {"Pond", "@60,50", "@70,50", "@70,58", "@60,58", "@60,50", ""}, "@65,54", "@64.7,53.7", false},
  };
  for (const Drawing& d : kDrawings)
    for (const Kind& kind : kinds)
    {
      SCOPED_TRACE(std::string(kind.what) + " in " + d.what);
      pickAndMove(kind, d, Form::kCrossing);
    }
}

// A window that holds nothing whole says so and asks for objects again: the
// points after it are answers to that prompt, not commands.
TEST_F(SitePickTest, AWindowAroundNothingSaysSoAndAsksAgain)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_NE(getViewSystem()->viewOfDatabase(pDb.get(), 0, 0, true), nullptr);
  ASSERT_TRUE(m_console->runScript({"border_create", "0,0", "120,0", "120,80", "0,80", "0,0"}));
  m_console->clearHistory();
  m_console->runScript({"move", "W", "25,30", "35,40", "^C"});
  EXPECT_TRUE(historyHas(QStringLiteral("No objects found.")));
  EXPECT_EQ(m_console->history().filter(QStringLiteral("Select objects:")).size(), 2)
    << m_console->history().join(QLatin1Char('\n')).toStdString();
}

// The terrain point under a clicked point is picked through the drawing's
// view with the terrain's pick filter, which is taken away again; off the
// terrain, and in a drawing without one, the point is where the line of sight
// meets the ground plane z = 0, and the answer is false.
TEST_F(SitePickTest, TheClickedPointElevationIsPickedThroughTheViewElseMeetsTheGround)
{
  IkvnTerrainModellerModule* service = getTerrainModeller();
  ASSERT_NE(service, nullptr);
  IkvnPicking* picking = kvnFindService<IkvnPicking>();
  ASSERT_NE(picking, nullptr);
  const struct
  {
    const char* name;
    bool terrain;
    OdGeVector3d eye;  // from the target
    OdGePoint3d picked;
    bool found;
    OdGePoint3d expected;
  } cases[] = {
    {"from above, on the terrain", true, OdGeVector3d(0, 0, 200), OdGePoint3d(5, 5, 0), true, OdGePoint3d(5, 5, 6)},
    {"from above, off the terrain", true, OdGeVector3d(0, 0, 200), OdGePoint3d(30, 5, 0), false,
     OdGePoint3d(30, 5, 0)},
    // Looking down at 45 degrees towards +y: the line of sight through
    // (10, 14, 0) meets the terrain 6 higher, 6 nearer.
    {"at a slant, on the terrain", true, OdGeVector3d(0, -100, 100), OdGePoint3d(10, 14, 0), true,
     OdGePoint3d(10, 8, 6)},
    {"at a slant, without a terrain", false, OdGeVector3d(0, -100, 100), OdGePoint3d(10, 4, 3), false,
     OdGePoint3d(10, 7, 0)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(OdDb::kUnitsMeters);
    IkvnView* view = getViewSystem()->viewOfDatabase(pDb.get(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    if (c.terrain)
      addBorder(pDb, square(20.0, 6.0), true);
    const OdGePoint3d target(10, 10, 0);
    // Up is +y seen from above, else up the slant.
    const OdGeVector3d up = c.eye.y == 0 ? OdGeVector3d::kYAxis : OdGeVector3d(0, 1, 1).normal();
    view->setView(target + c.eye, target, up, 60, 40, 0, false);
    view->refresh(true);
    QCoreApplication::processEvents();
    OdDbSelectionFilter* before = picking->selectionFilter(0);
    OdGePoint3d result;
    EXPECT_EQ(service->getClickedPointElevation(pDb, c.picked, result), c.found);
    EXPECT_TRUE(result.isEqualTo(c.expected, OdGeTol(1e-6))) << result.x << "," << result.y << "," << result.z;
    EXPECT_EQ(picking->selectionFilter(0), before);
    getViewSystem()->closeAllDocuments(false);
  }
}
