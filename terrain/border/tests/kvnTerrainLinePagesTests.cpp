// The property pages of the constraint curve and the contour line through the property services.
#include "kvnBorderTestFixture.h"

#include "OdDbXmlPropConstrainCurve.h"
#include "OdDbXmlPropContourLine.h"
#include "../../builders/tests/kvnPageXml.h"

namespace {

// Each point has its own height, 1 to 4, so a mixed-up row or an edit of the wrong point shows in
// the values.
OdGePoint3dArray pathPoints()
{
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 1), OdGePoint3d(10, 0, 2), OdGePoint3d(20, 5, 3), OdGePoint3d(30, 0, 4)})
    points.push_back(p);
  return points;
}

// Returns only the id. The pointer to the new line is released on return, so the page and the
// tests can open it again for themselves.
template <class Entity>
OdDbObjectId addLine(OdDbDatabase* pDb)
{
  OdSmartPtr<Entity> e = Entity::createObject();
  // The cast pointer refers to the same object as e, so the spline is built in place in the new
  // line.
  kvnDbXSpline::fromPassingPoints(pathPoints(), kvnOdDbSplineStaticEx::Spline, OdSmartPtr<kvnDbXSpline>(e.get()));
  e->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(e);
  // Comes after the append, when the line already belongs to the drawing whose unit it takes.
  e->resetUnits(pDb);
  return id;
}

QString pageOf(OdPropBase* source) { return kvnPageXmlAsGiven(source); }

// Opens the curve anew at each call, so it shows what the last edit left. Keep the result in a
// short scope, so that it is closed before the page writes again.
kvnDbConstrainCurvePtr curveOf(const OdDbObjectId& id)
{
  return kvnDbConstrainCurve::cast(id.safeOpenObject().get());
}

kvnDbContourLinePtr lineOf(const OdDbObjectId& id)
{
  return kvnDbContourLine::cast(id.safeOpenObject().get());
}

const OdString kCat = OD_T("Constrain_Curve/");
// The index appears twice, in the row and in the cell: cell("ZOffset", 2) gives
// "Constrain_Curve/PointsGrid/##RCONSTRAINCURVEConCurveRow.2/##CCONSTRAINCURVEZOffset.2". It
// counts from 0 and is not checked, so the tests can also name cells that do not exist.
OdString cell(const char* name, int i)
{
  return kCat + OD_T("PointsGrid/##RCONSTRAINCURVEConCurveRow.") + OdString::fromQString(QString::number(i)) +
         OD_T("/##CCONSTRAINCURVE") + OdString(name) + OD_T(".") + OdString::fromQString(QString::number(i));
}

} // namespace

// Reads the page of a plain curve, sends a list of edits through it, then checks the curve itself
// and the rows that the edits brought onto the page.
TEST_F(BorderTest, TheConstraintCurvePageShowsItsRowsAndTakesEachEdit)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addLine<kvnDbConstrainCurve>(pDb);
  OdPropBasePtr source = OdDbXmlPropConstrainCurve::createObject();
  source->setObjectStub(id);
  QString page = pageOf(source);
  for (const char* shown : {"##0CONSTRAINCURVESource", "##0CONSTRAINCURVESmoothing", "##0CONSTRAINCURVEType",
                            "##0CONSTRAINCURVEHole", "##0CONSTRAINCURVEWallType", "PointsGrid",
                            "##RCONSTRAINCURVEConCurveRow.3", "##CCONSTRAINCURVEElevation.3",
                            "##CCONSTRAINCURVEPointMode.0"})
    EXPECT_TRUE(page.contains(QLatin1String(shown))) << shown;
  // These rows depend on a double line or a wall, and the new curve has neither.
  for (const char* hidden : {"##0CONSTRAINCURVEOffset", "##0CONSTRAINCURVEWallWidth", "ZOffset", "VertexWallHeight"})
    EXPECT_FALSE(page.contains(QLatin1String(hidden))) << hidden;
  const QString handle = id.getHandle().ascii().toQString();
  EXPECT_TRUE(page.contains(QStringLiteral("SubEntPath=\"%1_0_3\"").arg(handle)));

  OdPropSource::Action_t action = OdPropSource::Action_t(7);
  struct Edit { OdString path; const char* value; bool taken; };
  // The order matters, as later edits build on earlier ones: the type becomes Double before the
  // offsets are set, and the wall exists before its heights. A whole-curve value also comes before
  // the cell that overrides it at one point.
  const Edit edits[] = {
    {kCat + OD_T("##0CONSTRAINCURVEType"), "Double", true},
    {kCat + OD_T("##0CONSTRAINCURVEType"), "Triple", false},
    {kCat + OD_T("##0CONSTRAINCURVEOffset"), "0.5", true},
    {kCat + OD_T("##0CONSTRAINCURVEOffset"), "half", false},
    {kCat + OD_T("##0CONSTRAINCURVEWallType"), "Linear", true},
    {kCat + OD_T("##0CONSTRAINCURVEWallHeight"), "1.25", true},
    {cell("ZOffset", 2), "0.75", true},
    {cell("VertexWallHeight", 1), "1.5", true},
    {cell("Elevation", 2), "9", true},
    {cell("PointMode", 1), "Bezier", true},
    {cell("PointMode", 0), "Curly", true},
    // Cells outside the lists are refused instead of raising.
    {cell("Elevation", 9), "1", false},
    {cell("PointMode", -2), "Sharp", false},
    {cell("ZOffset", 7), "0.75", false},
    {cell("VertexWallHeight", 5), "1.5", false},
    {kCat + OD_T("##0CONSTRAINCURVEHole"), "tRuE", true},
    {kCat + OD_T("##0CONSTRAINCURVENothing"), "1", false},
  };
  for (const Edit& e : edits)
    EXPECT_EQ(source->setPropertyValue(e.path, OdString(e.value), action), e.taken) << e.path.toQString().toStdString();
  {
    // The scope closes the curve again before the page takes the next edit.
    kvnDbConstrainCurvePtr curve = curveOf(id);
    EXPECT_EQ(curve->curveType(), kvnDbConstrainCurve::kDouble);
    EXPECT_DOUBLE_EQ(curve->doubleLineOffset(), 0.5);
    ASSERT_EQ(curve->zOffsets().size(), 4u);
    // The offset 0.5 went to every point, and the cell edit then changed only point 2 to 0.75.
    EXPECT_DOUBLE_EQ(curve->zOffsets()[0], 0.5);
    EXPECT_DOUBLE_EQ(curve->zOffsets()[2], 0.75);
    ASSERT_TRUE(curve->hasWall());
    const SWallParameters p = curve->wall()->getParams();
    EXPECT_DOUBLE_EQ(p.wallHeight, 1.25);
    ASSERT_EQ(p.pointHeights.size(), 4u);
    // The same pattern for the wall: height 1.25 at every point, then 1.5 at point 1 alone.
    EXPECT_DOUBLE_EQ(p.pointHeights[0], 1.25);
    EXPECT_DOUBLE_EQ(p.pointHeights[1], 1.5);
    OdGePoint3d c;
    // Each segment between passing points adds three control points, so passing point 2 is control
    // point 3 * 2 = 6.
    curve->getControlPointAt(6, c);
    EXPECT_DOUBLE_EQ(c.z, 9.0);
    EXPECT_EQ(curve->pointModes()[1], kvnOdDbSplineStaticEx::Bezier);
    // The unknown mode "Curly" was taken, but it leaves the point as Spline.
    EXPECT_EQ(curve->pointModes()[0], kvnOdDbSplineStaticEx::Spline);
    EXPECT_TRUE(curve->getHoleFlag());
  }
  // A row itself: taken with action 0, nothing changed.
  action = OdPropSource::Action_t(7);
  EXPECT_TRUE(source->setPropertyValue(kCat + OD_T("PointsGrid/##RCONSTRAINCURVEConCurveRow.1"), OD_T("x"), action));
  // The action went in as 7, so a 0 here was written by the call.
  EXPECT_EQ(int(action), 0);
  page = pageOf(source);
  for (const char* shown : {"##0CONSTRAINCURVEOffset", "##0CONSTRAINCURVESide", "##0CONSTRAINCURVEWallWidth",
                            "##CCONSTRAINCURVEZOffset.3", "##CCONSTRAINCURVEVertexWallHeight.3"})
    EXPECT_TRUE(page.contains(QLatin1String(shown))) << shown;
  OdStringArray values, icons;
  EXPECT_TRUE(source->getPropertyPossibleValues(cell("PointMode", 1), values, icons));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], OdString(OD_T("Spline")));
  // Emptied so that the count below covers the wall types alone.
  values.clear();
  EXPECT_TRUE(source->getPropertyPossibleValues(kCat + OD_T("##0CONSTRAINCURVEWallType"), values, icons));
  EXPECT_EQ(values.size(), 4u);
  EXPECT_EQ(OdDbXmlPropConstrainCurve::String2WallType(OD_T("Stepped After")), kvnDbConstrainCurve::kWallSteppedAfter);
  // Wall type names are matched with their case, and an unknown name means no wall. The Hole row
  // above is looser and takes "tRuE".
  EXPECT_EQ(OdDbXmlPropConstrainCurve::String2WallType(OD_T("stepped after")), kvnDbConstrainCurve::kWallNone);
  EXPECT_EQ(OdDbXmlPropContourLine::WallType2String(kvnDbContourLine::WallType(9)), OdString(OD_T("None")));
  // The Materials tab of the wall is on the page and an edit of it is taken.
  EXPECT_TRUE(page.contains(QStringLiteral("##0MUICScale_X.0")));
  // An edit of the Materials tab goes to the wall's slot.
  EXPECT_TRUE(source->setPropertyValue(OD_T("##0MUICScale_X.0"), OD_T("3"), action));
  // A source without an object answers nothing.
  OdPropBasePtr empty = OdDbXmlPropConstrainCurve::createObject();
  EXPECT_FALSE(empty->setPropertyValue(kCat + OD_T("##0CONSTRAINCURVEType"), OD_T("Double"), action));
}

// On this page the wall follows the second line: its height may not be less than the offset, a new
// offset resets it, and an offset of 0 removes the wall.
TEST_F(BorderTest, TheContourLinePageHoldsTheWallToTheOffset)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addLine<kvnDbContourLine>(pDb);
  {
    kvnDbContourLinePtr line = kvnDbContourLine::cast(id.safeOpenObject(OdDb::kForWrite).get());
    kvnDbContourLine::WallType w = kvnDbContourLine::kWallNone;
    // The line starts at elevation 5 with offset 3 and a wall height of 0.5, well below the
    // offset. Switching a wall on therefore has to raise the height to 3.
    line->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kLeft, 5.0, 3.0, w, 0.3,
                    0.5, 0.05);
  }
  OdPropBasePtr source = OdDbXmlPropContourLine::createObject();
  source->setObjectStub(id);
  const OdString cat = OD_T("Contour Line/");
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // The wall height raised to the offset when a wall is switched on.
  EXPECT_TRUE(source->setPropertyValue(cat + OD_T("WallType"), OD_T("Linear"), action));
  {
    kvnDbContourLinePtr line = lineOf(id);
    ASSERT_TRUE(line->hasWall());
    EXPECT_DOUBLE_EQ(line->wall()->getParams().wallHeight, 3.0);
  }
  // A new offset sets the wall height and every point height.
  EXPECT_TRUE(source->setPropertyValue(cat + OD_T("Offset"), OD_T("1"), action));
  ASSERT_TRUE(lineOf(id)->hasWall());
  EXPECT_DOUBLE_EQ(lineOf(id)->wall()->getParams().wallHeight, 1.0);
  // The width and height are those of the wall after the edit. The cases run on the same line, so
  // each one starts from the result of the one before.
  struct Case { const char* name; const char* value; bool taken; double width; double height; };
  const Case cases[] = {
    {"WallWidth", "0.05", true, 0.1, 1.0},   // below the minimum: the minimum
    {"WallWidth", "0.1", true, 0.1, 1.0},
    {"WallWidth", "0.35", true, 0.35, 1.0},
    {"WallHeight", "0.4", true, 0.35, 1.0},  // below the offset: the offset
    {"WallHeight", "1.8", true, 0.35, 1.8},
    {"WallHeight", "tall", false, 0.35, 1.8},
    {"Elevation", "5", true, 0.35, 1.8},     // unchanged: true, nothing rewritten
    {"Side", "Up", false, 0.35, 1.8},
    {"Unknown", "1", true, 0.35, 1.8},
  };
  // A refused or unknown edit is checked against the same width and height as the row before,
  // which proves that it changed nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    EXPECT_EQ(source->setPropertyValue(cat + OdString(c.name), OdString(c.value), action), c.taken);
    kvnDbContourLinePtr line = lineOf(id);
    ASSERT_TRUE(line->hasWall());
    EXPECT_NEAR(line->wall()->getParams().wallWidth, c.width, 1e-12);
    EXPECT_NEAR(line->wall()->getParams().wallHeight, c.height, 1e-12);
  }
  QString page = pageOf(source);
  // Wall points count from 1 here, so four passing points end at "Wall Pt.4". The rows of the
  // constraint curve's page count from 0.
  EXPECT_TRUE(page.contains(QStringLiteral("Wall Pt.4")));
  EXPECT_FALSE(page.contains(QStringLiteral("Wall Pt.5")));
  // "Wall Pt.3" is the third entry only.
  EXPECT_TRUE(source->setPropertyValue(cat + OD_T("Wall Pt.3"), OD_T("2.5"), action));
  // A point beyond the list is taken without effect, where the constraint curve's page refuses
  // such a cell.
  EXPECT_TRUE(source->setPropertyValue(cat + OD_T("Wall Pt.9"), OD_T("2.5"), action));
  {
    const SWallParameters p = lineOf(id)->wall()->getParams();
    ASSERT_EQ(p.pointHeights.size(), 4u);
    EXPECT_DOUBLE_EQ(p.pointHeights[2], 2.5);
    // The neighbour still has the 1.8 of the last accepted wall height, which went to every point.
    EXPECT_DOUBLE_EQ(p.pointHeights[1], 1.8);
  }
  // A negative offset: a negative wall height, positive point heights.
  EXPECT_TRUE(source->setPropertyValue(cat + OD_T("Offset"), OD_T("-0.4"), action));
  {
    kvnDbContourLinePtr line = lineOf(id);
    EXPECT_DOUBLE_EQ(line->doubleLineOffset(), -0.4);
    ASSERT_TRUE(line->hasWall());
    // The wall height keeps the sign of the offset, while the heights at the points take its
    // absolute value: -0.4 gives 0.4.
    EXPECT_DOUBLE_EQ(line->wall()->getParams().wallHeight, -0.4);
    EXPECT_DOUBLE_EQ(line->wall()->getParams().pointHeights[0], 0.4);
  }
  // No offset: no wall, and the wall type is shown disabled without its sizes.
  EXPECT_TRUE(source->setPropertyValue(cat + OD_T("Offset"), OD_T("0"), action));
  EXPECT_FALSE(lineOf(id)->hasWall());
  page = pageOf(source);
  EXPECT_TRUE(page.contains(QStringLiteral("Name=\"WallType\"")));
  EXPECT_TRUE(page.contains(QStringLiteral("Enabled=\"false\"")));
  EXPECT_FALSE(page.contains(QStringLiteral("WallWidth")));
  OdStringArray values, icons;
  EXPECT_TRUE(source->getPropertyPossibleValues(cat + OD_T("Side"), values, icons));
  EXPECT_EQ(values.size(), 2u);
  // The elevation is a free number, so there is no list of values to offer and the answer is
  // false.
  EXPECT_FALSE(source->getPropertyPossibleValues(cat + OD_T("Elevation"), values, icons));
}
