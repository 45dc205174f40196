// Point editing of the constraint curve, its grips and its grip menu.
#include "kvnBorderTestFixture.h"
#include "../../builders/tests/kvnOneWordTranslator.h"

#include "kvnConstrainCurveEditing.h"
#include "kvnDbConstrainCurve.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbGripMenu.h"
#include "OdDbLine.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyline.h"
#include "OdDbSelectionSet.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdGeMatrix3d.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Exercises the editing of a constraint curve: adding and removing points, recomputing knots and
// handles, dragging grips, running grip menus, and the clicks sent after an insertion. Tests lay a
// curve through a few passing points, edit it and compare control points, heights and modes, which
// have to stay in step. Passing point k stands at control point 3k, with its handles at 3k - 1 and
// 3k + 1. In the menu tests a right click on a grip builds the menu first; the command callback
// then gets nothing but a number and works on what that click left behind.
typedef kvnOdDbSplineStaticEx Ex;

// The curve comes back still open for write. A test that goes on to open it by id, or lets a menu
// command do so, releases the pointer first.
kvnDbConstrainCurvePtr curveThrough(OdDbDatabase* pDb, std::initializer_list<OdGePoint3d> list,
                                    Ex::PointTangentsMode mode = Ex::Spline)
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : list)
    points.push_back(p);
  kvnDbConstrainCurvePtr curve = kvnDbConstrainCurve::createObject();
  kvnDbXSpline::fromPassingPoints(points, mode, OdSmartPtr<kvnDbXSpline>(curve.get()));
  curve->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  space->appendOdDbEntity(curve);
  curve->resetUnits(pDb);
  return curve;
}

// One height per passing point, not per control point, so a 4-point curve gives 4 values where it
// has 10 control points.
OdArray<double> heightsOf(const kvnDbConstrainCurve* curve)
{
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations;
  kvnPointModeArray modes;
  curve->getParams(source, smoothing, elevations, modes);
  return elevations;
}

OdGePoint3d cv(const OdDbSpline* s, int k)
{
  OdGePoint3d p;
  s->getControlPointAt(k, p);
  return p;
}

// Separators come out as "-", so a comparison also fixes where they stand. Submenus are not
// entered; a test reads them through the item's own menu.
std::vector<OdString> texts(const OdDbGripMenu& menu)
{
  std::vector<OdString> out;
  for (const OdDbGripMenu::Item& item : menu.items())
    out.push_back(item.separator ? OdString(OD_T("-")) : item.text);
  return out;
}

// Counts the mouse presses and releases a widget is sent.
class MouseClicks : public QObject
{
public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
      ++count;
    // False lets the event go on to the widget, so counting does not change what the click does.
    return false;
  }
};

// Runs the event loop until a single shot started now has run, so past any
// shorter one started before it.
void runEventsFor(int milliseconds)
{
  bool passed = false;
  QTimer::singleShot(milliseconds, [&passed]() { passed = true; });
  // Waiting for more events keeps the loop idle between them. It cannot leave before the timer has
  // fired, so the lambda's reference to the local flag stays valid.
  while (!passed)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

TEST_F(BorderTest, RemovingAndInsertingPointsKeepsEveryHeightAndMode)
{
  OdDbDatabasePtr pDb = newDrawing();
  // Removing at both ends and inside a 4-point open curve leaves three points.
  for (int a : {0, 2, 3}) {
    SCOPED_TRACE(a);
    kvnDbConstrainCurvePtr curve = curveThrough(
      pDb, {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 2), OdGePoint3d(20, 5, 3), OdGePoint3d(30, 0, 4)});
    const Ex::PointTangentsMode given[] = {Ex::Sharp, Ex::Spline, Ex::Bezier, Ex::BezierCorner};
    kvnPointModeArray modes;
    for (Ex::PointTangentsMode m : given)
      modes.append(m);
    curve->setPointModes(modes, false);
    EXPECT_TRUE(kvnConstrainCurveEditing::removeSplinePoint(curve, a));
    // An open curve of n points has 3n - 2 control points: 10 for four points, 7 once one is gone.
    EXPECT_EQ(curve->numControlPoints(), 7);
    OdArray<double> z = heightsOf(curve);
    OdArray<double> expected;
    kvnPointModeArray expectedModes;
    // The expected lists skip the removed index. With a = 2 the heights 1, 2, 3, 4 become 1, 2, 4,
    // and the modes lose their third entry in the same way.
    for (int i = 0; i < 4; ++i)
      if (i != a) {
        expected.append(double(i + 1));
        expectedModes.append(given[i]);
      }
    EXPECT_TRUE(z == expected);
    EXPECT_TRUE(curve->pointModes() == expectedModes);
    // The handles at the height of their point.
    EXPECT_DOUBLE_EQ(cv(curve, 1).z, expected[0]);
    EXPECT_DOUBLE_EQ(cv(curve, 5).z, expected[2]);
  }
  // Below three points nothing goes.
  kvnDbConstrainCurvePtr two = curveThrough(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0)});
  EXPECT_FALSE(kvnConstrainCurveEditing::removeSplinePoint(two, 0));
  EXPECT_EQ(two->numControlPoints(), 4);

  // Inserting before an inner point: the 3D midpoint, "Spline", old points unchanged.
  kvnDbConstrainCurvePtr curve = curveThrough(pDb, {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 3), OdGePoint3d(20, 0, 5)});
  kvnPointModeArray modes = curve->pointModes();
  // The last point gets a mode of its own, so that the insertion can be seen to push it from index
  // 2 to index 3.
  modes[2] = Ex::Sharp;
  curve->setPointModes(modes, true);
  EXPECT_TRUE(kvnConstrainCurveEditing::insertSplinePoint(curve, 1, true, false));
  ASSERT_EQ(curve->getNumBasicEditablePoints(), 4);
  // The new point takes index 1 and so control point 3. Between (0, 0, 1) and (10, 0, 3) the
  // midpoint is (5, 0, 2); its height also has to turn up in the height list.
  EXPECT_TRUE(cv(curve, 3).isEqualTo(OdGePoint3d(5, 0, 2)));
  const OdArray<double> z = heightsOf(curve);
  ASSERT_EQ(z.size(), 4u);
  EXPECT_EQ(z[0], 1.0);
  EXPECT_EQ(z[1], 2.0);
  EXPECT_EQ(z[2], 3.0);
  EXPECT_EQ(z[3], 5.0);
  EXPECT_EQ(curve->pointModes()[1], Ex::Spline);
  EXPECT_EQ(curve->pointModes()[3], Ex::Sharp);
  // After an inner point, then after the last of an open curve: not offered.
  EXPECT_TRUE(kvnConstrainCurveEditing::insertSplinePoint(curve, 2, false, true));
  EXPECT_TRUE(cv(curve, 9).isEqualTo(OdGePoint3d(15, 0, 4)));
  EXPECT_FALSE(kvnConstrainCurveEditing::insertSplinePoint(curve, 4, false, false));
  // The first point of an open curve has no neighbour before it, just as the last has none after
  // it. Both refusals leave the count at 5.
  EXPECT_FALSE(kvnConstrainCurveEditing::insertSplinePoint(curve, 0, true, false));
  EXPECT_EQ(curve->getNumBasicEditablePoints(), 5);
  // On a closed curve both go between the last two points.
  kvnDbConstrainCurvePtr ring =
    curveThrough(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(10, 10, 0)}, Ex::Sharp);
  kvnConstrainCurveEditing::toggleSplineOpenClosed(OdDbSplinePtr(ring.get()));
  ASSERT_TRUE(ring->isClosed());
  const int closedPoints = ring->getNumBasicEditablePoints();
  EXPECT_TRUE(kvnConstrainCurveEditing::insertSplinePoint(ring, closedPoints - 1, false, false));
  EXPECT_EQ(ring->getNumBasicEditablePoints(), closedPoints + 1);
  // A closed curve repeats its first point as its last. The insertion has to go in front of that
  // repeat, or the ring would no longer end where it starts: after it the last index is
  // closedPoints, so its control point is 3 * closedPoints.
  EXPECT_TRUE(cv(ring, 3 * closedPoints).isEqualTo(cv(ring, 0)));
  kvnConstrainCurveEditing::toggleSplineOpenClosed(OdDbSplinePtr(ring.get()));
  EXPECT_FALSE(ring->isClosed());
  // Another class: the platform's class error.
  OdDbLinePtr line = OdDbLine::createObject();
  // A line passes the compiler as an entity, so the class is found out at run time and reported by
  // an exception, not by a false result.
  EXPECT_THROW(kvnConstrainCurveEditing::removeSplinePoint(line, 0), OdError_NotThatKindOfClass);
  EXPECT_THROW(kvnConstrainCurveEditing::insertSplinePoint(line, 0, true, false), OdError_NotThatKindOfClass);
  EXPECT_THROW(kvnConstrainCurveEditing::recomputeSplineKnots(line), OdError_NotThatKindOfClass);
}

TEST_F(BorderTest, KnotsFollowTheChordsAndHandlesTheModes)
{
  OdGePoint3dArray points;
  // Seven control points for three passing points, at indices 0, 3 and 6. The handles start out on
  // their points, so the handle results below come from the recalculation alone.
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0),
                               OdGePoint3d(3, 0, 0), OdGePoint3d(3, 0, 0), OdGePoint3d(3, 1, 0)})
    points.append(p);
  OdGeDoubleArray knots;
  kvnConstrainCurveEditing::recomputeSplineKnots(points, knots);
  ASSERT_EQ(knots.size(), 11u);
  // The chords are 3 and 1 long, so the middle point lies at 3 / 4 of the range from 0 to 1. Its
  // knot is repeated at indices 4 to 6; seven control points of a cubic need 7 + 3 + 1 = 11 knots.
  EXPECT_DOUBLE_EQ(knots[4], 0.75);
  EXPECT_DOUBLE_EQ(knots[6], 0.75);
  EXPECT_DOUBLE_EQ(knots[10], 1.0);
  // "Sharp" handles along the chords, a quarter long; "Bezier" mirrors the incoming one.
  kvnPointModeArray modes;
  modes.append(Ex::Sharp);
  modes.append(Ex::Sharp);
  modes.append(Ex::Sharp);
  kvnConstrainCurveEditing::recalcSplineTangents(points, modes, false, false);
  // The incoming handle is a quarter of the chord of 3 back from x = 3, which is 2.25. The
  // outgoing one is a quarter of the chord of 1 up from y = 0.
  EXPECT_TRUE(points[2].isEqualTo(OdGePoint3d(2.25, 0, 0)));
  EXPECT_TRUE(points[4].isEqualTo(OdGePoint3d(3, 0.25, 0)));
  // The incoming handle is now (-1, 0.5) away from its point (3, 0). Mirrored, that is (1, -0.5),
  // which puts the outgoing handle at (4, -0.5).
  points[2] = OdGePoint3d(2, 0.5, 0);
  modes[1] = Ex::Bezier;
  kvnConstrainCurveEditing::recalcSplineTangents(points, modes, false, false);
  EXPECT_TRUE(points[4].isEqualTo(OdGePoint3d(4, -0.5, 0)));
  // Fewer than three points: nothing changes.
  OdGePoint3dArray shortOne(points);
  // Four control points are a curve of two passing points.
  shortOne.resize(4);
  const OdGePoint3dArray kept = shortOne;
  kvnConstrainCurveEditing::recalcSplineTangents(shortOne, modes, false, true);
  EXPECT_TRUE(shortOne == kept);
}

TEST_F(BorderTest, TheCurvesGripsMoveItsPointsHandlesOrTheWholeCurve)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbConstrainCurvePtr curve =
    curveThrough(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0)}, Ex::Spline);
  kvnPointModeArray modes = curve->pointModes();
  // Of the three points only this one shows its handles as grips. That is why there are two handle
  // grips, at indices 3 and 4, between the points and the centre.
  modes[1] = Ex::BezierCorner;
  curve->setPointModes(modes, false);
  // The wall gives the curve a second entity, so that a move of the whole curve can be checked to
  // take it along.
  curve->setParams(kvnDbConstrainCurve::kDouble, kvnDbConstrainCurve::kLeft, kvnDbConstrainCurve::kWallLinear, 1.0,
                   0.3, 1.0, 0.05);
  OdGePoint3dArray grips;
  ASSERT_EQ(curve->getGripPoints(grips), eOk);
  // Three points, two handles of the corner point, the centre.
  ASSERT_EQ(grips.size(), 6u);
  EXPECT_TRUE(grips[5].isEqualTo(curve->curveExtent().center()));
  OdDbGripDataPtrArray data;
  ASSERT_EQ(curve->getGripPoints(data, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  ASSERT_EQ(data.size(), 6u);
  const auto* centre = static_cast<OdDbPBSplineGripAppData*>(data[5]->appData());
  EXPECT_EQ(centre->pointInfo().kind, 4);
  // The centre is no control point, so its index is one past the last of them.
  EXPECT_EQ(centre->pointInfo().index, curve->numControlPoints());
  EXPECT_EQ(static_cast<OdDbPBSplineGripAppData*>(data[3]->appData())->pointInfo().kind, 1);
  EXPECT_EQ(kvnConstrainCurveEditing::SplineGripSetHot(data[0].get(), nullptr, 0), eOk);
  // Index form: the point with its handles.
  ASSERT_EQ(curve->moveGripPointsAt(OdIntArray{2}, OdGeVector3d(0, 3, 0)), eOk);
  // Grip 2 is the third passing point, control point 6: (20, 0, 0) + (0, 3, 0).
  EXPECT_TRUE(cv(curve, 6).isEqualTo(OdGePoint3d(20, 3, 0)));
  // The centre grip moves the whole curve, its wall and offsets unchanged.
  const OdArray<double> offsets = curve->zOffsets();
  ASSERT_EQ(curve->moveGripPointsAt(OdIntArray{5}, OdGeVector3d(1, 1, 0)), eOk);
  EXPECT_TRUE(cv(curve, 0).isEqualTo(OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(cv(OdDbSpline::cast(curve->wallEntity()).get(), 0).isEqualTo(OdGePoint3d(1, 1, 0)));
  EXPECT_TRUE(curve->zOffsets() == offsets);
  // Grip-data form: a point moves with its neighbours; the centre moves everything.
  OdDbVoidPtrArray one;
  // These grips were fetched before the moves above. The drag still starts from the present
  // position: (10, 0) + (1, 1) from the centre move + (0, 2) gives (11, 3).
  one.append(data[1]->appData());
  ASSERT_EQ(curve->moveGripPointsAt(one, OdGeVector3d(0, 2, 0), 0), eOk);
  EXPECT_TRUE(cv(curve, 3).isEqualTo(OdGePoint3d(11, 3, 0)));
  OdDbVoidPtrArray all;
  all.append(data[5]->appData());
  ASSERT_EQ(curve->moveGripPointsAt(all, OdGeVector3d(-1, -1, 0), 0), eOk);
  // The first point was moved by the centre grip alone, so (-1, -1) brings it back to the origin.
  EXPECT_TRUE(cv(curve, 0).isEqualTo(OdGePoint3d(0, 0, 0)));
  for (const OdDbGripDataPtr& g : data)
    kvnConstrainCurveEditing::SplineGripOpStatus(g.get(), nullptr, OdDbGripOperations::kGripEnd);
  // The same grip was accepted as hot before the end status was sent. Afterwards it is turned down
  // with code 317.
  EXPECT_EQ(kvnConstrainCurveEditing::SplineGripSetHot(data[0].get(), nullptr, 0), OdResult(317));
}

TEST_F(BorderTest, TheGripMenuOffersThePointItemsAndTheCurveItems)
{
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbConstrainCurvePtr curve = curveThrough(
    pDb, {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 2), OdGePoint3d(20, 5, 3), OdGePoint3d(30, 0, 4)});
  const OdDbObjectId id = curve->objectId();
  OdDbGripDataPtrArray data;
  ASSERT_EQ(curve->getGripPoints(data, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  curve.release();
  // Right clicks a copy of the grip and checks the callback handed back. The menu belongs to the
  // caller from here on, since it is taken out by its handle.
  const auto menuFor = [&](const OdDbGripDataPtr& grip) {
    OdDbGripDataArray hot;
    hot.append(*grip);
    OdDbStubPtrArray ents;
    ents.append(id);
    OdString name;
    ODHMENU handle = nullptr;
    ContextMenuItemIndexPtr callback = nullptr;
    EXPECT_EQ(kvnConstrainCurveEditing::SplineGripRtClk(hot, ents, name, handle, callback), eOk);
    EXPECT_EQ(callback, &kvnConstrainCurveEditing::SplineGripMenuCommand);
    return OdDbGripMenu::takeMenu(handle);
  };
  // An inner point: the three items, a separator and the types.
  std::unique_ptr<OdDbGripMenu> menu = menuFor(data[1]);
  EXPECT_EQ(texts(*menu), (std::vector<OdString>{OD_T("Add Vertex After"), OD_T("Add Vertex Before"),
                                                 OD_T("Delete Point"), OD_T("-"), OD_T("Point Type")}));
  EXPECT_EQ(texts(*menu->items().back().subMenu),
            (std::vector<OdString>{OD_T("Bezier Corner"), OD_T("Bezier"), OD_T("Spline"), OD_T("Sharp")}));
  kvnConstrainCurveEditing::SplineGripMenuCommand(5);
  // The curve is opened anew by its id, so the mode read is the one the command stored.
  EXPECT_EQ(kvnDbConstrainCurve::cast(id.safeOpenObject().get())->pointModes()[1], Ex::Bezier);
  // The last point of an open curve offers nothing after it.
  menu = menuFor(data[3]);
  EXPECT_EQ(texts(*menu).front(), OdString(OD_T("Add Vertex Before")));
  kvnConstrainCurveEditing::SplineGripMenuCommand(1);
  // Command 1 on this menu takes a point away, so the curve goes on with three points.
  EXPECT_EQ(kvnDbConstrainCurve::cast(id.safeOpenObject().get())->getNumBasicEditablePoints(), 3);
  // The centre grip.
  OdDbGripDataPtrArray fresh;
  ASSERT_EQ(kvnDbConstrainCurve::cast(id.safeOpenObject().get())->getGripPoints(fresh, 1.0, 5, OdGeVector3d::kZAxis, 0),
            eOk);
  menu = menuFor(fresh.last());
  EXPECT_EQ(texts(*menu), (std::vector<OdString>{OD_T("Close Curve"), OD_T("Convert to Spline"),
                                                 OD_T("Convert to Polyline")}));
  // A menu run after its curve was erased does nothing.
  id.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_NO_THROW(kvnConstrainCurveEditing::SplineGripMenuCommand(3));
  // The curve is opened although it is erased, and the erase is taken back. It needs a menu of its
  // own again before the conversion can run.
  id.safeOpenObject(OdDb::kForWrite, true)->erase(false);
  menu = menuFor(fresh.last());
  kvnConstrainCurveEditing::SplineGripMenuCommand(3);
  EXPECT_TRUE(id.isErased());
  // The polyline replaces the curve in its block, selected.
  OdDbObjectId polyline;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (!it->objectId().isErased() && OdDbPolyline::cast(it->objectId().safeOpenObject().get()).get())
      polyline = it->objectId();
  ASSERT_FALSE(polyline.isNull());
  // One vertex for each point left after the deletion above.
  EXPECT_EQ(OdDbPolyline::cast(polyline.safeOpenObject().get())->numVerts(), 3u);
  // The selection is checked when there is a console; without one the rest of the test still
  // holds.
  if (IkvnConsole* console = getConsole()) {
    OdDbSelectionSetPtr selection = console->workingSelectionSet(pDb);
    ASSERT_FALSE(selection.isNull());
    EXPECT_TRUE(selection->isMember(polyline));
  }
  for (const OdDbGripDataPtr& g : data)
    kvnConstrainCurveEditing::SplineGripOpStatus(g.get(), nullptr, OdDbGripOperations::kGripAbort);
  for (const OdDbGripDataPtr& g : fresh)
    kvnConstrainCurveEditing::SplineGripOpStatus(g.get(), nullptr, OdDbGripOperations::kGripAbort);
}

TEST_F(BorderTest, AGripMenuShowsItsTextsInTheLanguageTheModuleLoadedIn)
{
  // The texts are taken up here, before the other translator is installed. In the opposite order
  // the menu would show the new word.
  kvnConstrainCurveEditing::prepareMenuTexts();
  kvnOneWordTranslator later("Delete Point", QStringLiteral("Punkt entfernen"));
  ASSERT_TRUE(QCoreApplication::installTranslator(&later));
  EXPECT_EQ(QCoreApplication::translate("kvnDbConstrainCurve", "Delete Point"), QStringLiteral("Punkt entfernen"))
    << "the new language is in force";
  OdDbDatabasePtr pDb = newDrawing();
  kvnDbConstrainCurvePtr curve =
    curveThrough(pDb, {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 2), OdGePoint3d(20, 5, 3)});
  OdDbGripDataPtrArray data;
  ASSERT_EQ(curve->getGripPoints(data, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  OdDbGripDataArray hot;
  hot.append(*data[1]);
  OdDbStubPtrArray ents;
  ents.append(curve->objectId());
  curve.release();
  OdString name;
  ODHMENU handle = nullptr;
  ContextMenuItemIndexPtr callback = nullptr;
  EXPECT_EQ(kvnConstrainCurveEditing::SplineGripRtClk(hot, ents, name, handle, callback), eOk);
  // The menu has been built by now, while the new language was in force. Taking the translator out
  // before the checks keeps it from touching anything after them.
  QCoreApplication::removeTranslator(&later);
  std::unique_ptr<OdDbGripMenu> menu = OdDbGripMenu::takeMenu(handle);
  ASSERT_TRUE(menu);
  EXPECT_EQ(texts(*menu), (std::vector<OdString>{OD_T("Add Vertex After"), OD_T("Add Vertex Before"),
                                                 OD_T("Delete Point"), OD_T("-"), OD_T("Point Type")}));
  kvnConstrainCurveEditing::SplineGripMenuCommand(0);
}

TEST_F(BorderTest, ANewPointIsTakenUpInTheLiveViewOnlyWhileNothingElseHappened)
{
  OdDbDatabasePtr pDb = newDrawing();
  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  // A main window gives the drawing's view its widget.
  QMainWindow mainWindow;
  mainWindow.resize(900, 700);
  enum Then { kNothing, kAnotherGripOperation, kViewClosed };
  struct Case { const char* name; Then then; int clicks; };
  // Two clicks are the press and the release. Anything that comes between the insertion and the
  // delayed clicks has to cancel both, so the other cases expect 0.
  const Case cases[] = {
    {"nothing else", kNothing, 2},
    {"another grip operation", kAnotherGripOperation, 0},
    {"the view closed", kViewClosed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IkvnView* view = getViewSystem()->viewOfDatabase(pDb.get(), 0, 0, true);
    ASSERT_NE(view, nullptr);
    // The guarded pointer turns null when the widget is deleted, which the code below relies on
    // once the view has been closed.
    QPointer<QWidget> widget = view->widget();
    ASSERT_FALSE(widget.isNull());
    MouseClicks clicks;
    widget->installEventFilter(&clicks);
    kvnDbConstrainCurvePtr curve =
      curveThrough(pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0), OdGePoint3d(20, 0, 0)});
    ASSERT_TRUE(kvnConstrainCurveEditing::insertSplinePoint(curve, 1, true, true));
    curve.release();
    if (c.then == kAnotherGripOperation)
      kvnConstrainCurveEditing::gripOperationStarted();
    if (c.then == kViewClosed) {
      view->closeView();
      // Deferred deletions normally wait for the event loop. Sending them by hand makes sure the
      // widget is really gone before the delayed clicks come due.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      ASSERT_TRUE(widget.isNull());
    }
    // The press and release follow a quarter of a second later.
    runEventsFor(300);
    if (!widget.isNull())
      widget->removeEventFilter(&clicks);
    // A count of 0 proves something because the wait outlasts the delay; checked right after the
    // insertion it would hold in every case.
    EXPECT_EQ(clicks.count, c.clicks);
  }
}
