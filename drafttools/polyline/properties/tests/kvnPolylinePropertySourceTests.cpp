// The polyline property source through its operations: descriptions read
// as XML, edits and their undo, in metric and imperial drawings.
#include "OdDbXmlPropOdDbPolyline.h"
#include "../../tests/kvnPolylineTestVertices.h"

#include "OdDbServicesTestUtils.h"
#include "kvnPropPageTesting.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kvnDbPL::OdDbXmlPropOdDbPolyline;

using V = kvnPolyVertex;

// Header variables set while it listens.
struct HeaderWatch : OdDbDatabaseReactor
{
  // Names in the order they were reported; the thickness test wants none.
  QStringList changed;
  void headerSysVarChanged(const OdDbDatabase*, const OdString& name) override { changed << name.toQString(); }
};

// Gives each test a fresh runtime, a metric drawing in millimetres and one current source. A test
// adds a polyline, points the source at it with sourceOf, then describes or edits it.
class PolylineSourceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The runtime comes first because the database is created with its services.
    m_runtime.reset(new OdDbRuntimeScope);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  }
  void TearDown() override
  {
    // The source and the database are let go while the runtime still exists; the reverse order
    // would leave them alive without it.
    m_source.release();
    m_pDb.release();
    m_runtime.reset();
  }
  // A vertex is written as x, y, bulge, start width, end width; values left out count as 0 in the
  // expectations below.
  OdDbObjectId add(const std::vector<V>& vertices, bool closed = false)
  {
    return kvnAppendPolyline(m_pDb, vertices, closed);
  }
  // Replaces the current source. The raw pointer is good until the next sourceOf or TearDown,
  // since m_source holds the object, and edit() works on whatever was set here last.
  OdPropBase* sourceOf(const OdDbObjectId& id)
  {
    m_source = OdDbXmlPropOdDbPolyline::create();
    m_source->setObjectStub(id);
    return m_source.get();
  }
  static OdDbPolylinePtr open(const OdDbObjectId& id) { return OdDbPolyline::cast(id.safeOpenObject()); }
  static QString cell(int n, const char* part)
  {
    // The row number stands twice: cell(2, "Pt_X.") is ##0PLPointsRow.2Pt_X.2. The "Num" cell has
    // no number at its end, so its name is built separately where it is needed.
    return QStringLiteral("##0PLPointsRow.%1%2%3").arg(n).arg(QLatin1String(part)).arg(n);
  }
  // The path the palette hands back for a cell of row n.
  static OdString cellPath(int n, const char* part)
  {
    // Category, grid, row and cell, joined by slashes. Rows that do not exist, such as 0 or 4 of
    // three, can be built as well for the refusal cases.
    return OdString::fromQString(QStringLiteral("##CPLPolylinePoints/Points/##0PLPointsRow.%1/").arg(n) + cell(n, part));
  }
  bool edit(const OdString& path, const char* value)
  {
    // Starts at a value other than the expected 0, so the check below proves that a successful
    // edit wrote it.
    OdPropSource::Action_t action = 5;
    const bool ok = m_source->setPropertyValue(path, OdString::fromQString(QString::fromUtf8(value)), action);
    if (ok)
    {
      EXPECT_EQ(action, 0);
    }
    return ok;
  }

  // Declared before the pointers, so it is also destroyed after them if TearDown has not emptied
  // them.
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  OdDbDatabasePtr m_pDb;
  OdPropBasePtr m_source;
};

// One shape serves both rounds: vertex 2 starts an arc with widths 1 and 2, the others have no
// bulge. Closing it changes row 3 from "-" with disabled cells to a "Line" that can be edited.
TEST_F(PolylineSourceTest, DescriptionOfOpenAndClosedPolylines)
{
  for (bool closed : {false, true})
  {
    SCOPED_TRACE(closed ? "closed" : "open");
    const OdDbObjectId id = add({{0, 0}, {4, 0, 0.5, 1, 2}, {4, 4}}, closed);
    const QDomDocument page = describedPage(sourceOf(id));
    const QDomElement info = findProperty(page, QStringLiteral("##CPLPolylineInfo"));
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(info.attribute(QStringLiteral("Expanded")), QStringLiteral("false"));
    EXPECT_EQ(info.attribute(QStringLiteral("VisibleName")), QStringLiteral("Polyline Info"));
    EXPECT_EQ(findProperty(page, QStringLiteral("##0PLClosed")).attribute(QStringLiteral("Value")),
              closed ? QStringLiteral("true") : QStringLiteral("false"));
    const QDomElement grid = findProperty(page, QStringLiteral("Points"));
    EXPECT_EQ(grid.attribute(QStringLiteral("Type")), QStringLiteral("grid"));
    EXPECT_EQ(grid.attribute(QStringLiteral("Path")), QStringLiteral("Entity/##CPLPolylinePoints"));
    for (int n = 1; n <= 3; ++n)
    {
      SCOPED_TRACE(n);
      const QDomElement row = findProperty(page, QStringLiteral("##0PLPointsRow.%1").arg(n));
      ASSERT_FALSE(row.isNull());
      EXPECT_EQ(row.attribute(QStringLiteral("Type")), QStringLiteral("row"));
      // The expected text is the handle, subentity type 0 and twice the zero-based vertex index,
      // so row 3 ends in _0_4.
      const QString handle = QString::fromStdString(id.getHandle().ascii().toUtf8());
      EXPECT_EQ(row.attribute(QStringLiteral("SubEntPath")), QStringLiteral("%1_0_%2").arg(handle).arg(2 * (n - 1)));
      EXPECT_EQ(findProperty(page, QStringLiteral("##0PLPointsRow.%1Num").arg(n)).attribute(QStringLiteral("Value")),
                QString::number(n));
      // Row 3 is the last of three and starts a segment only when the polyline is closed.
      const bool startsSegment = closed || n < 3;
      const QString type = findProperty(page, cell(n, "PtType.")).attribute(QStringLiteral("Value"));
      EXPECT_EQ(type, !startsSegment ? QStringLiteral("-") : n == 2 ? QStringLiteral("Zid") : QStringLiteral("Line"));
      for (const char* part : {"PtType.", "Pt_SW.", "Pt_EW."})
        EXPECT_EQ(findProperty(page, cell(n, part)).attribute(QStringLiteral("Enabled")),
                  startsSegment ? QStringLiteral("true") : QStringLiteral("false"))
            << part;
      // The bulge has a stricter rule than the cells above: it is enabled for the arc in row 2 and
      // stays disabled for straight segments, even in the closed polyline.
      EXPECT_EQ(findProperty(page, cell(n, "Pt_B.")).attribute(QStringLiteral("Enabled")),
                n == 2 ? QStringLiteral("true") : QStringLiteral("false"));
    }
    EXPECT_EQ(findProperty(page, cell(2, "Pt_X.")).attribute(QStringLiteral("Value")), QStringLiteral("4"));
    EXPECT_EQ(findProperty(page, cell(2, "Pt_B.")).attribute(QStringLiteral("Value")), QStringLiteral("0.5"));
    EXPECT_EQ(findProperty(page, cell(2, "Pt_EW.")).attribute(QStringLiteral("Value")), QStringLiteral("2"));
  }
  EXPECT_EQ(static_cast<OdDbXmlPropOdDbPolyline*>(m_source.get())->getDisplayName(), OdString(OD_T("Polyline")));
  EXPECT_EQ(static_cast<OdDbXmlPropOdDbPolyline*>(m_source.get())->getPageIndex(), 11);
}

// Areas in square metres or square feet by the drawing's unit, perimeters in
// metres or feet; the elevation is the polyline's own.
TEST_F(PolylineSourceTest, AreaPerimeterAndElevationByTheDrawingsUnits)
{
  // The sides are chosen so that both squares give the same numbers: 1000 millimetres are 1 metre
  // and 12 inches are 1 foot, so the area is 1 and the perimeter 4. Only the suffixes differ.
  const struct
  {
    OdDb::UnitsValue units;
    double side;
    const char* area;
    const char* perimeter;
  } cases[] = {{OdDb::kUnitsMillimeters, 1000, "m\u00b2", "m"}, {OdDb::kUnitsInches, 12, "ft\u00b2", "ft"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.area);
    // Replaces the fixture's unit before the page is described, because the conversion depends on
    // it.
    m_pDb->setINSUNITS(c.units);
    const OdDbObjectId id = add({{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}}, true);
    {
      OdDbPolylinePtr p = OdDbPolyline::cast(id.safeOpenObject(OdDb::kForWrite));
      // Must come back as 2.5 in both drawings, as the elevation is not converted to metres or
      // feet.
      p->setElevation(2.5);
    }
    const QDomDocument page = describedPage(sourceOf(id));
    const QDomElement area = findProperty(page, QStringLiteral("##0PLArea"));
    EXPECT_EQ(area.attribute(QStringLiteral("Value")), QStringLiteral("1"));
    EXPECT_EQ(area.attribute(QStringLiteral("suffix")), QString::fromUtf8(c.area));
    EXPECT_EQ(area.attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
    const QDomElement perimeter = findProperty(page, QStringLiteral("##0PLPerimeter"));
    EXPECT_EQ(perimeter.attribute(QStringLiteral("Value")), QStringLiteral("4"));
    EXPECT_EQ(perimeter.attribute(QStringLiteral("suffix")), QString::fromUtf8(c.perimeter));
    const QDomElement elevation = findProperty(page, QStringLiteral("##0PLElevation"));
    EXPECT_EQ(elevation.attribute(QStringLiteral("Value")), QStringLiteral("2.5"));
    EXPECT_EQ(elevation.attribute(QStringLiteral("Enabled")), QStringLiteral("false"));
  }
}

// The thickness is shown at eight decimals without the drawing's LUPREC
// being set, which would change the drawing and its undo history.
TEST_F(PolylineSourceTest, TheThicknessIsWrittenWithoutTouchingTheDrawing)
{
  // A low precision that would show if the thickness used it: 0.123456789 would be cut to two
  // decimals instead of eight.
  m_pDb->setLUPREC(2);
  const OdDbObjectId id = add({{0, 0}, {1.23456, 0}});
  {
    OdDbPolylinePtr p = OdDbPolyline::cast(id.safeOpenObject(OdDb::kForWrite));
    p->setThickness(0.123456789);
  }
  // A reactor on the stack. It is added after the test's own changes and removed right after the
  // description, so it hears what describing does and nothing else, and the database never keeps a
  // pointer to it past its life.
  OdStaticRxObject<HeaderWatch> watch;
  m_pDb->addReactor(&watch);
  const QDomDocument page = describedPage(sourceOf(id));
  m_pDb->removeReactor(&watch);
  const QDomElement thickness = findProperty(page, QStringLiteral("##0PLThickness"));
  EXPECT_EQ(thickness.attribute(QStringLiteral("Value")), QStringLiteral("0.12345679"));
  EXPECT_EQ(thickness.attribute(QStringLiteral("Type")), QStringLiteral("distance"));
  // The limit of minus one million in %g form.
  EXPECT_EQ(thickness.attribute(QStringLiteral("Min")), QStringLiteral("-1e+06"));
  EXPECT_EQ(thickness.attribute(QStringLiteral("decimals")), QStringLiteral("3"));
  EXPECT_EQ(thickness.attribute(QStringLiteral("step")), QStringLiteral("0.001"));
  // The contrast to the thickness: the coordinate 1.23456 does follow LUPREC 2.
  EXPECT_EQ(findProperty(page, cell(2, "Pt_X.")).attribute(QStringLiteral("Value")), QStringLiteral("1.23"));
  EXPECT_TRUE(watch.changed.isEmpty()) << watch.changed.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(m_pDb->getLUPREC(), 2);
}

// Each case edits a new polyline, compares all its vertices with the expected list, then undoes
// once. The full comparison also catches an edit that disturbs a neighbouring vertex or the other
// width.
TEST_F(PolylineSourceTest, EditsChangeThePolylineEachInOneUndoStep)
{
  const OdString closedPath = OD_T("##CPLPolylineInfo/##0PLClosed");
  const struct
  {
    const char* name;
    OdString path;
    const char* value;
    // The whole polyline after the edit, not just the changed vertex.
    std::vector<V> after;
    bool closedAfter;
    double thicknessAfter;
  } cases[] = {
    {"x", cellPath(2, "Pt_X."), "5.5", {{0, 0}, {5.5, 0, 0.5, 1, 2}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"y", cellPath(3, "Pt_Y."), "7", {{0, 0}, {4, 0, 0.5, 1, 2}, {4, 7, 0, 0.5, 1}}, false, 0},
    {"bulge", cellPath(1, "Pt_B."), "-0.25", {{0, 0, -0.25}, {4, 0, 0.5, 1, 2}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"start width", cellPath(2, "Pt_SW."), "3", {{0, 0}, {4, 0, 0.5, 3, 2}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"end width", cellPath(2, "Pt_EW."), "0", {{0, 0}, {4, 0, 0.5, 1, 0}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"a straight segment made an arc", cellPath(1, "PtType."), "Zid",
     {{0, 0, 0.1}, {4, 0, 0.5, 1, 2}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"an arc stays the arc it is", cellPath(2, "PtType."), "Zid",
     {{0, 0}, {4, 0, 0.5, 1, 2}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"an arc made straight", cellPath(2, "PtType."), "Line", {{0, 0}, {4, 0, 0, 1, 2}, {4, 4, 0, 0.5, 1}}, false, 0},
    {"closed, the closing segment with the widths of the last", closedPath, "true",
     {{0, 0}, {4, 0, 0.5, 1, 2}, {4, 4, 0, 1, 2}}, true, 0},
    {"thickness", OD_T("##CPLPolylineInfo/##0PLThickness"), "1.5",
     {{0, 0}, {4, 0, 0.5, 1, 2}, {4, 4, 0, 0.5, 1}}, false, 1.5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The last vertex has widths 0.5 and 1 of its own, so the closing case can show them replaced
    // by the 1 and 2 of the segment before. The arc at vertex 2 has bulge 0.5, unlike the 0.1 a
    // new arc gets, so keeping an arc and making one can be told apart.
    const OdDbObjectId id = add({{0, 0}, {4, 0, 0.5, 1, 2}, {4, 4, 0, 0.5, 1}});
    sourceOf(id);
    // Sets a boundary in the undo history after the polyline was added. Without it the undo below
    // could take back the polyline itself along with the edit.
    m_pDb->startUndoRecord();
    m_pDb->endUndoRecord();
    ASSERT_TRUE(edit(c.path, c.value));
    {
      // Opened in a block of its own, so that the test no longer holds the polyline when undo
      // runs.
      OdDbPolylinePtr p = open(id);
      ASSERT_EQ(p->numVerts(), c.after.size());
      for (unsigned i = 0; i < p->numVerts(); ++i)
      {
        SCOPED_TRACE(i);
        OdGePoint2d q;
        p->getPointAt(i, q);
        double sw = 0, ew = 0;
        p->getWidthsAt(i, sw, ew);
        EXPECT_DOUBLE_EQ(q.x, c.after[i].x);
        EXPECT_DOUBLE_EQ(q.y, c.after[i].y);
        EXPECT_DOUBLE_EQ(p->getBulgeAt(i), c.after[i].bulge);
        EXPECT_DOUBLE_EQ(sw, c.after[i].startWidth);
        EXPECT_DOUBLE_EQ(ew, c.after[i].endWidth);
      }
      EXPECT_EQ(p->isClosed(), c.closedAfter);
      EXPECT_DOUBLE_EQ(p->thickness(), c.thicknessAfter);
    }
    // A single undo has to restore the arc's vertex, the open state and the thickness. For the
    // closing case that covers the flag and the copied widths, which are made in one change.
    m_pDb->undo();
    OdDbPolylinePtr p = open(id);
    OdGePoint2d q;
    p->getPointAt(1, q);
    EXPECT_EQ(q, OdGePoint2d(4, 0));
    EXPECT_EQ(p->getBulgeAt(1), 0.5);
    EXPECT_FALSE(p->isClosed());
    EXPECT_EQ(p->thickness(), 0.0);
  }
}

// A vertex outside the polyline and values that cannot be read answer false
// and change nothing; paths of no cell are no edits.
TEST_F(PolylineSourceTest, BadEditsAnswerFalseAndChangeNothing)
{
  // The three vertices are shared by all cases, so a change that slipped through would also fail
  // the cases after it.
  const OdDbObjectId id = add({{0, 0}, {4, 0, 0.5}, {4, 4}});
  sourceOf(id);
  const struct
  {
    const char* name;
    OdString path;
    const char* value;
    // False is an edit refused; true is a path of these categories that names no editable cell and
    // is passed over. Row 0 becomes vertex -1 and type -2 becomes -3, both outside the polyline,
    // while 99999999999 does not fit an int. A path of another category is refused whatever its
    // value.
    bool answer;
  } cases[] = {
    {"row past the last", cellPath(4, "Pt_X."), "1", false},
    {"row 0", cellPath(0, "Pt_Y."), "1", false},
    {"a huge row", OD_T("##CPLPolylinePoints/Points/##0PLPointsRow.1/##0PLPointsRow.1Pt_B.99999999999"), "1", false},
    {"negative row type", OD_T("##CPLPolylinePoints/Points/##0PLPointsRow.1/##0PLPointsRow.1PtType.-2"), "Zid",
     false},
    {"a coordinate that is no length", cellPath(2, "Pt_X."), "four", false},
    {"a bulge that is no number", cellPath(2, "Pt_B."), "round", false},
    {"a negative width", cellPath(1, "Pt_SW."), "-1", false},
    {"a thickness that is no length", OD_T("##CPLPolylineInfo/##0PLThickness"), "thick", false},
    {"no cell", OD_T("##CPLPolylinePoints/Points"), "1", true},
    {"a cell without its number", OD_T("##CPLPolylinePoints/Points/##0PLPointsRow.1/##0PLPointsRow.1Pt_X."), "9",
     true},
    {"another property of the info", OD_T("##CPLPolylineInfo/##0PLArea"), "7", true},
    {"another page", OD_T("##CGeneral/##0Color"), "1", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(edit(c.path, c.value), c.answer);
    OdDbPolylinePtr p = open(id);
    OdGePoint2d q;
    p->getPointAt(1, q);
    EXPECT_EQ(q, OdGePoint2d(4, 0));
    EXPECT_EQ(p->getBulgeAt(0), 0.0);
    EXPECT_EQ(p->getBulgeAt(1), 0.5);
    // Preset to 7 so that the expected 0 must come from the polyline.
    double sw = 7, ew = 7;
    p->getWidthsAt(0, sw, ew);
    EXPECT_EQ(sw, 0.0);
    EXPECT_EQ(p->thickness(), 0.0);
  }
}

TEST_F(PolylineSourceTest, EdgeTypeValuesNoObjectAndAnotherClass)
{
  const OdDbObjectId id = add({{0, 0}, {4, 0}});
  OdPropBase* source = sourceOf(id);
  OdStringArray values, images;
  // The list depends on the path alone once a polyline is there: the edge type cell gets two
  // texts, arc first; a coordinate or the closed flag gets false.
  ASSERT_TRUE(source->getPropertyPossibleValues(cellPath(1, "PtType."), values, images));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], OdString(OD_T("Zid")));
  EXPECT_EQ(values[1], OdString(OD_T("Line")));
  // The source appends to the array and does not empty it, so it is cleared between calls.
  values.clear();
  EXPECT_FALSE(source->getPropertyPossibleValues(cellPath(1, "Pt_X."), values, images));
  EXPECT_FALSE(source->getPropertyPossibleValues(OD_T("##CPLPolylineInfo/##0PLClosed"), values, images));

  // A source that was never given an object: all three operations answer false instead of
  // throwing.
  OdPropBasePtr empty = OdDbXmlPropOdDbPolyline::create();
  OdString xml;
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(empty->getPropertyValuesXml(xml));
  EXPECT_FALSE(empty->getPropertyPossibleValues(cellPath(1, "PtType."), values, images));
  EXPECT_FALSE(empty->setPropertyValue(cellPath(1, "Pt_X."), OD_T("1"), action));

  // A line stands for an object of another class. Its block ends before the source opens the line,
  // so the test holds neither the line nor model space by then.
  OdDbObjectId lineId;
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    lineId = ms->appendOdDbEntity(OdDbLine::createObject());
  }
  OdPropBasePtr onLine = OdDbXmlPropOdDbPolyline::create();
  onLine->setObjectStub(lineId);
  // Unlike a missing object, a wrong class is not turned into false: the error from the pointer's
  // conversion passes through to the caller.
  EXPECT_THROW(onLine->getPropertyValuesXml(xml), OdError_NotThatKindOfClass);
  // The path and value would be good for a polyline, so the error comes from opening the object,
  // before any edit.
  EXPECT_THROW(onLine->setPropertyValue(cellPath(1, "Pt_X."), OD_T("1"), action), OdError_NotThatKindOfClass);
}

} // namespace
