#include "kvnLawnConsoleFixture.h"

#include "kvnEntityMeasures.h"
#include "kvnLawnReport.h"
#include "kvnLawnRollSheet.h"
#include "kvnOcFaceItem.h"
#include "kvnDbPolyShape.h"
#include "kvnLawnPlacement.h"
#include "kvnSpaceExtents.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"

#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <cmath>
#include <map>
#include <set>

namespace {

const double kPi = 3.14159265358979323846;

class LawnLayoutTest : public LawnConsoleFixture
{
protected:
  static OdDbPolylinePtr outline(std::initializer_list<OdGePoint2d> points, bool closed = true)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    unsigned i = 0;
    for (const OdGePoint2d& q : points)
      p->addVertexAt(i++, q);
    p->setClosed(closed);
    return p;
  }
  static OdDbPolylinePtr rectangle(double w, double h) { return outline({{0, 0}, {w, 0}, {w, h}, {0, h}}); }
  // A lawn of 2.5 by 25 rolls, 2 apart, offset 3 along x, in units of s to the metre.
  static kvnDbLawnPtr rollsLawn(double s)
  {
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    lawn->setWidth(2.5 * s);
    lawn->setLength(25 * s);
    lawn->setExtraLength(0.05 * s);
    lawn->setMinLength(0.0);
    lawn->setOffset(OdGePoint2d(3 * s, 0));
    lawn->setDistanceBetweenRoll(2 * s);
    lawn->setTextSize(0.3 * s);
    return lawn;
  }
  static OdDbPolylinePtr disc(double r, unsigned n)
  {
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    for (unsigned i = 0; i < n; ++i)
      p->addVertexAt(i, OdGePoint2d(r * std::cos(2 * kPi * i / n), r * std::sin(2 * kPi * i / n)));
    p->setClosed(true);
    return p;
  }
  // A lawn in model space laid out over the contour; the settings are made
  // before the layout.
  kvnDbLawnPtr layOut(OdDbEntityPtr contour, double width, double length, double angle = 0.0, int alg = 0,
                      double extra = 0.0)
  {
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    lawn->setWidth(width);
    lawn->setLength(length);
    lawn->setAngle(angle);
    lawn->setAlgId(alg);
    lawn->setExtraLength(extra);
    lawn->setMinLength(0.0);
    addToModelSpace(lawn);
    lawn->setSourceEntity(contour);
    lawn->updateResults();
    return lawn;
  }
  static double piecesArea(const kvnDbLawn* lawn, size_t pieces)
  {
    double area = 0.0;
    for (size_t i = 0; i < pieces && i < lawn->resultFaces().size(); ++i)
      area += ocShapeArea(lawn->resultFaces()[i]);
    return area;
  }
  static size_t pieceCount(const kvnDbLawn* lawn)
  {
    size_t n = 0;
    for (const kvnDbLawn::Roll& roll : lawn->rolls())
      n += roll.pieces.size();
    return n;
  }
  static std::vector<OdString> labelTexts(const kvnDbLawn* lawn, OdInt32 flag)
  {
    std::vector<OdString> texts;
    for (const kvnDbLawn::Label& l : lawn->labels())
      if (l.flag == flag)
        texts.push_back(l.text);
    return texts;
  }
};

TEST_F(LawnLayoutTest, RectangleSeveralRollsWideGivesOneFullPiecePerStrip)
{
  kvnDbLawnPtr lawn = layOut(rectangle(10.0, 8.0), 2.5, 25.0);
  ASSERT_TRUE(lawn->hasResult()) << lawn->lastReport().toQString().toStdString();
  const size_t n = pieceCount(lawn);
  EXPECT_EQ(n, 4u);
  EXPECT_NEAR(lawn->getLawnArea(), 80.0, 1e-6);
  EXPECT_NEAR(lawn->getLawnPerimeter(), 36.0, 1e-6);
  EXPECT_NEAR(piecesArea(lawn, n), 80.0, 80.0 * 1e-6);
  // Every piece is the full height; four of 8 m fit on two rolls of 25 m... three on one.
  for (const kvnDbLawn::Roll& roll : lawn->rolls())
  {
    double sum = 0.0;
    for (const auto& piece : roll.pieces)
    {
      EXPECT_NEAR(piece.second, 8.0, 1e-6);
      sum += piece.second;
    }
    EXPECT_NEAR(roll.usedLength, sum, 1e-9);
    EXPECT_LE(roll.usedLength, 25.0 + 1e-9);
  }
  EXPECT_EQ(lawn->getCountRolls(), 2);
  // Under Optimized the strip names run from the right: each strip holds one
  // piece, so the pieces are A1 to D1 and every name is in the contour once.
  std::set<OdString> names;
  for (const OdString& t : labelTexts(lawn, 0))
    names.insert(t);
  for (const char* name : {"A1", "B1", "C1", "D1", "1", "2"})
    EXPECT_TRUE(names.count(OdString(name))) << name;
  EXPECT_EQ(lawn->rollSegments().size(), n);
  ASSERT_FALSE(lawn->rollsTable().isNull());
  // Title, header and data text heights follow their rows; rows from the header on are centred.
  const OdDbTable* table = lawn->rollsTable().get();
  for (OdUInt32 r : {0u, 1u, 2u})
  {
    OdDbTableCell cell;
    ASSERT_EQ(table->getCell(r, 0, cell), eOk);
    EXPECT_NEAR(cell.textHeight, (r == 0 ? 0.5 : r == 1 ? 0.3 : 0.25) * table->rowHeight(r), 1e-12) << r;
    EXPECT_EQ(cell.alignment, r == 0 ? OdDbTableTypes::kTopLeft : OdDbTableTypes::kMiddleCenter) << r;
    EXPECT_EQ(cell.textStyle, lawn->getTextStyleId()) << r;
  }
}

// The tables' set-up: column names, cell styles, the title merged across,
// rows from the header on auto-scaled with margins of half a text size, the
// grid shown, and the drawing's "Standard" table style in the lawn's text
// style and size.
TEST_F(LawnLayoutTest, TheTablesTakeTheirCellStylesMergedTitleMarginsAndTheStandardStyle)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->setWidth(2.5);
  lawn->setLength(25.0);
  lawn->setMinLength(0.0);
  for (int row : {0, 6})
    lawn->setAddInReport(row, true);
  addToModelSpace(lawn);
  lawn->setSourceEntity(OdDbEntityPtr(rectangle(10.0, 8.0).get()));
  lawn->updateResults();
  ASSERT_TRUE(lawn->hasResult());
  const double ts = lawn->getTextSize();
  const OdDbTable* rolls = lawn->rollsTable().get();
  const OdDbTable* report = lawn->reportTable().get();
  ASSERT_NE(rolls, nullptr);
  ASSERT_NE(report, nullptr);
  const OdUInt32 p = rolls->numColumns() - 3;
  EXPECT_EQ(rolls->getColumnName(0), OdString(OD_T("NrRoll")));
  EXPECT_EQ(rolls->getColumnName(p), OdString(OD_T("PartID")));
  EXPECT_EQ(rolls->getColumnName(p + 1), OdString(OD_T("Rest")));
  EXPECT_EQ(rolls->getColumnName(p + 2), OdString(OD_T("Used")));
  EXPECT_EQ(report->getColumnName(0), report->textString(1, 0));
  struct Expect
  {
    const OdDbTable* table;
    OdUInt32 firstMarginRow;
  };
  for (const Expect& e : {Expect{rolls, 1}, Expect{report, 2}})
  {
    const OdDbTable* t = e.table;
    OdDbTableMergeRange m;
    ASSERT_TRUE(t->isMergedCell(0, t->numColumns() - 1, &m));
    EXPECT_EQ(m.minColumn, 0u);
    EXPECT_EQ(m.maxRow, 0u);
    for (OdUInt32 r = 0; r < t->numRows(); ++r)
      for (OdUInt32 c = 0; c < t->numColumns(); ++c)
      {
        SCOPED_TRACE(testing::Message() << r << "," << c);
        EXPECT_EQ(t->cellStyle(r, c), OdString(r == 0 ? OD_T("_TITLE") : r == 1 ? OD_T("_HEADER") : OD_T("_DATA")));
        EXPECT_EQ(t->isAutoScale(r, c), r >= 1);
        const double side = t->margin(r, c, OdDb::kCellMarginLeft);
        if (r >= e.firstMarginRow)
        {
          EXPECT_NEAR(side, 0.5 * ts, 1e-12);
          EXPECT_NEAR(t->margin(r, c, OdDb::kCellMarginRight), 0.5 * ts, 1e-12);
        }
        else
          EXPECT_NE(side, 0.5 * ts);
      }
    for (OdDbTableTypes::RowType type : {OdDbTableTypes::kTitleRow, OdDbTableTypes::kHeaderRow, OdDbTableTypes::kDataRow})
      for (OdDb::GridLineType line : {OdDb::kHorzTop, OdDb::kHorzBottom, OdDb::kVertLeft, OdDb::kVertRight})
        EXPECT_EQ(t->gridVisibility(line, type), OdDb::kVisible);
    EXPECT_EQ(t->tableStyle(), odDbStandardTableStyleId(m_pDb, false));
  }
  OdDbTableStylePtr standard = odDbStandardTableStyleId(m_pDb, false).safeOpenObject();
  for (OdDbTableTypes::RowType type : {OdDbTableTypes::kTitleRow, OdDbTableTypes::kHeaderRow, OdDbTableTypes::kDataRow})
  {
    EXPECT_EQ(standard->textStyle(type), lawn->getTextStyleId());
    EXPECT_NEAR(standard->textHeight(type), ts, 1e-12);
  }
}

TEST_F(LawnLayoutTest, PiecesLongerThanARollAreSplit)
{
  kvnDbLawnPtr lawn = layOut(rectangle(5.0, 30.0), 2.5, 25.0, 0.0, 0, 0.05);
  ASSERT_TRUE(lawn->hasResult());
  const size_t n = pieceCount(lawn);
  EXPECT_EQ(n, 4u);
  EXPECT_NEAR(piecesArea(lawn, n), 150.0, 150.0 * 1e-6);
  for (const kvnDbLawn::Roll& roll : lawn->rolls())
    for (const auto& piece : roll.pieces)
      EXPECT_LE(piece.second, 25.0 + 1e-9);
}

TEST_F(LawnLayoutTest, PieceAreasAddUpToTheLawnForBothAlgorithms)
{
  struct Case
  {
    const char* name;
    OdDbPolylinePtr (*contour)();
    double angle;
    int alg;
  };
  const Case cases[] = {
    {"L shape", [] { return outline({{0, 0}, {12, 0}, {12, 4}, {5, 4}, {5, 11}, {0, 11}}); }, 0.0, 0},
    {"L shape, continuous", [] { return outline({{0, 0}, {12, 0}, {12, 4}, {5, 4}, {5, 11}, {0, 11}}); }, 0.0, 1},
    {"disc", [] { return disc(6.0, 64); }, 0.0, 0},
    {"disc, continuous", [] { return disc(6.0, 64); }, 0.0, 1},
    {"rotated rectangle", [] { return rectangle(9.0, 7.0); }, kPi / 6.0, 0},
    {"rotated, continuous", [] { return rectangle(9.0, 7.0); }, kPi / 6.0, 1},
    {"algorithm 2 runs continuous", [] { return rectangle(9.0, 7.0); }, 0.0, 2},
    {"rotated L, continuous", [] { return outline({{0, 0}, {30, 0}, {30, 10}, {12, 10}, {12, 28}, {0, 28}}); },
     kPi / 6.0, 1},
    {"rotated L", [] { return outline({{0, 0}, {30, 0}, {30, 10}, {12, 10}, {12, 28}, {0, 28}}); }, kPi / 6.0, 0},
    {"rotated disc, continuous", [] { return disc(6.0, 32); }, kPi / 6.0, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbLawnPtr lawn = layOut(c.contour(), 2.0, 25.0, c.angle, c.alg);
    ASSERT_TRUE(lawn->hasResult()) << lawn->lastReport().toQString().toStdString();
    const size_t n = pieceCount(lawn);
    ASSERT_GT(n, 0u);
    EXPECT_NEAR(piecesArea(lawn, n), lawn->getLawnArea(), lawn->getLawnArea() * 1e-6);
    for (const kvnDbLawn::Roll& roll : lawn->rolls())
      EXPECT_LE(roll.usedLength, 25.0 + 1e-6);
  }
}

TEST_F(LawnLayoutTest, MoreThan26StripsNameTheTwentySeventhBA)
{
  kvnDbLawnPtr lawn = layOut(rectangle(28.0, 3.0), 1.0, 25.0);
  ASSERT_TRUE(lawn->hasResult());
  std::set<OdString> names;
  for (const OdString& t : labelTexts(lawn, 0))
    names.insert(t);
  EXPECT_TRUE(names.count(OdString("Z1")));
  EXPECT_TRUE(names.count(OdString("BA1")));
  EXPECT_TRUE(names.count(OdString("BB1")));
}

TEST_F(LawnLayoutTest, ContinuousFillsRollsOneAfterAnother)
{
  kvnDbLawnPtr optimized = layOut(rectangle(10.0, 8.0), 2.5, 25.0, 0.0, 0);
  kvnDbLawnPtr continuous = layOut(rectangle(10.0, 8.0), 2.5, 25.0, 0.0, 1);
  ASSERT_TRUE(optimized->hasResult());
  ASSERT_TRUE(continuous->hasResult());
  EXPECT_NEAR(optimized->getLawnArea(), continuous->getLawnArea(), 1e-9);
  // 32 m of roll: the first roll is filled to its end, the rest goes on in the next.
  ASSERT_EQ(continuous->rolls().size(), 2u);
  EXPECT_NEAR(continuous->rolls().front().usedLength, 25.0, 1e-6);
  EXPECT_NEAR(continuous->rolls().back().usedLength, 7.0, 1e-6);
  // With angle 0 the rolls run along the drawing's Y axis in both: every
  // piece face of the contour is 2.5 wide in X.
  for (const kvnDbLawn* lawn : {optimized.get(), continuous.get()})
    for (size_t i = 0; i < pieceCount(lawn); ++i)
    {
      kvnOcFaceItem item(lawn->resultFaces()[i]);
      EXPECT_LE(item.width(), 2.5 + 1e-6);
    }
}

TEST_F(LawnLayoutTest, SameInputsGiveTheSameLayout)
{
  auto signature = [this]() {
    kvnDbLawnPtr lawn = layOut(disc(7.0, 40), 2.0, 20.0, 0.3, 0, 0.05);
    std::vector<std::pair<std::string, double>> s;
    for (const kvnDbLawn::Roll& roll : lawn->rolls())
      for (const auto& piece : roll.pieces)
        s.emplace_back(piece.first.toQString().toStdString(), piece.second);
    return s;
  };
  const auto first = signature();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(signature(), first);
}

TEST_F(LawnLayoutTest, ContourThatIsAnAreaShapeLaysOutItsFace)
{
  kvnDbPolyShape::rxInit();
  {
    // The union of two overlapping rectangles: 24 + 24 - 12.
    kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
    addToModelSpace(shape);
    OdDbPolylinePtr b = outline({{0, 0}, {3, 0}, {3, 8}, {0, 8}});
    shape->setArguments(OdDbEntityPtr(rectangle(6.0, 4.0).get()), OdDbEntityPtr(b.get()), kvnDbPolyShape::kFuse);
    shape->updateResults();
    ASSERT_FALSE(static_cast<const kvnDbPolyShape*>(shape.get())->resultFaces().empty());
    kvnDbLawnPtr lawn = layOut(OdDbEntityPtr(shape.get()), 2.0, 25.0);
    ASSERT_TRUE(lawn->hasResult()) << lawn->lastReport().toQString().toStdString();
    EXPECT_NEAR(lawn->getLawnArea(), 36.0, 1e-6);
    EXPECT_NEAR(piecesArea(lawn, pieceCount(lawn)), 36.0, 36.0 * 1e-6);
  }
  kvnDbPolyShape::rxUninit();
}

TEST_F(LawnLayoutTest, InvalidContourWarnsOnTheConsoleAndLaysNothing)
{
  struct Case
  {
    const char* name;
    OdDbEntityPtr contour;
  };
  OdDbLinePtr line = OdDbLine::createObject();
  line->setStartPoint(OdGePoint3d(0, 0, 0));
  line->setEndPoint(OdGePoint3d(5, 5, 0));
  const Case cases[] = {
    {"open", outline({{0, 0}, {5, 0}, {5, 5}, {0, 5}}, false)},
    {"crossing", outline({{0, 0}, {5, 5}, {5, 0}, {0, 5}})},
    {"line", line},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_console.printed.clear();
    kvnDbLawnPtr lawn = layOut(c.contour, 2.0, 25.0);
    EXPECT_FALSE(lawn->hasResult());
    EXPECT_TRUE(lawn->rolls().empty());
    EXPECT_TRUE(lawn->rollsTable().isNull());
    EXPECT_EQ(lawn->lastReport().toQString(), kvnDbLawn::invalidContourText());
    EXPECT_TRUE(m_console.printed.contains(QStringLiteral("not valid"))) << m_console.printed.toStdString();
    EXPECT_EQ(lawn->sourceEntitySize(), 1u);
  }
}

TEST_F(LawnLayoutTest, RollSheetDrawsOnePieceRollAsThePartSays)
{
  // One piece of 6 x 2 along X, extra 0.1: a cut at 6.2, a measure of 620,
  // a rest of 1880 and "Used length = 620". A sheet drawn at half size has
  // its roll and cut half as long and tells the same true lengths.
  const struct
  {
    double scale;
    OdGePoint3d low, high;
    double cut;
  } scales[] = {{1.0, OdGePoint3d(100, 48, 0), OdGePoint3d(125, 50, 0), 106.2},
                {0.5, OdGePoint3d(100, 49, 0), OdGePoint3d(112.5, 50, 0), 103.1}};
  for (const auto& c : scales)
  {
    SCOPED_TRACE(c.scale);
    TopoDS_Face face;
    ocMakeRectFace(face, gp_Pnt(0, 0, 0), gp_Pnt(6, 2, 0), false);
    kvnOcFaceItem item(face);
    item.name = OD_T("A");
    item.number = 1;
    kvnLawnRollSheet::Settings s;
    s.origin = OdGePoint3d(100, 50, 0);
    s.rollLength = 25.0;
    s.rollWidth = 2.0;
    s.extraLength = 0.1;
    s.rowsPerColumn = 10;
    s.textSize = 0.3;
    s.scale = c.scale;
    kvnLawnRollSheet sheet({item}, m_pDb, s);
    const OdGeExtents3d first = sheet.rollRect();
    EXPECT_TRUE(first.minPoint().isEqualTo(c.low));
    EXPECT_TRUE(first.maxPoint().isEqualTo(c.high));
    // The sheet holds its texts: the used length above the roll, the measures under it.
    const OdGeExtents3d drawn = sheet.sheetExtents(1);
    EXPECT_GT(drawn.maxPoint().y, c.high.y + 0.3);
    EXPECT_LT(drawn.minPoint().y, c.low.y - 1.15 * 0.3 - 0.3);
    OdArray<OdDbEntityPtr> entities;
    std::vector<TopoDS_Face> faces;
    OdArray<kvnDbLawn::Label> labels;
    std::list<kvnDbLawn::Segment> cuts;
    kvnLawnRollSheet::Results results;
    ASSERT_TRUE(sheet.build({{0}}, entities, faces, labels, cuts, results));
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_NEAR(cuts.front().start.x, c.cut, 1e-9);
    // The cut runs across the roll as drawn, from its lower to its upper edge.
    EXPECT_TRUE(cuts.front().start.isEqualTo(OdGePoint3d(c.cut, c.low.y, 0)));
    EXPECT_TRUE(cuts.front().end.isEqualTo(OdGePoint3d(c.cut, c.high.y, 0))) << cuts.front().end.y;
    EXPECT_EQ(cuts.front().linetype, 1);
    std::set<OdString> texts;
    for (const kvnDbLawn::Label& l : labels)
      texts.insert(l.text);
    for (const char* t : {"A1: 620", "1880", "Used length = 620", "1", "A1", "600", "200"})
      EXPECT_TRUE(texts.count(OdString(t))) << t;
    EXPECT_EQ(results.countRolls, 1);
    EXPECT_NEAR(results.piecesPerimeter, 16.0, 1e-9);
    ASSERT_EQ(results.rolls.size(), 1u);
    EXPECT_NEAR(results.rolls.front().usedLength, 6.2, 1e-12);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(ocShapeArea(faces.front()), 12.0 * c.scale * c.scale, 1e-9);
    // Four edge curves and the roll outline.
    EXPECT_EQ(entities.size(), 5u);
  }
}

TEST_F(LawnLayoutTest, RollRectanglesFillColumnsDownwards)
{
  kvnLawnRollSheet::Settings s;
  s.origin = OdGePoint3d(0, 0, 0);
  s.rollLength = 20.0;
  s.rollWidth = 2.0;
  s.rowSpacing = 1.0;
  s.rowsPerColumn = 0; // stored as 1
  std::vector<kvnOcFaceItem> none;
  kvnLawnRollSheet one(none, m_pDb, s);
  EXPECT_NO_THROW(one.rollRect());
  s.rowsPerColumn = 10;
  std::vector<kvnOcFaceItem> items;
  std::vector<std::vector<uint64_t>> rolls(11);
  kvnLawnRollSheet sheet(items, m_pDb, s);
  for (int k = 0; k < 10; ++k)
    sheet.drawRoll({});
  const OdGeExtents3d eleventh = sheet.rollRect();
  EXPECT_NEAR(eleventh.minPoint().x, 22.0, 1e-12);
  EXPECT_NEAR(eleventh.maxPoint().y, 0.0, 1e-12);
}

// The smallest gap along a roll that gets a label is 0.1 m in the drawing's
// unit: in a millimetre drawing the extra length's gaps of 30 mm get none, those
// of 300 mm do.
TEST_F(LawnLayoutTest, GapLabelsStartAtATenthOfAMetreInTheDrawingsUnit)
{
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  const auto measures = [&](double extra) {
    kvnDbLawnPtr lawn = layOut(rectangle(2000.0, 6000.0), 2000.0, 25000.0, 0.0, 0, extra);
    EXPECT_TRUE(lawn->hasResult()) << lawn->lastReport().toQString().toStdString();
    return labelTexts(lawn, 1).size();
  };
  const size_t small = measures(30.0), large = measures(300.0);
  EXPECT_GT(large, small) << "gaps of 300 mm are labelled, gaps of 30 mm are not";
}

TEST_F(LawnLayoutTest, GapsAreTheUncoveredStretchesSplitAtCuts)
{
  kvnLawnRollSheet::Intervals covered;
  kvnLawnRollSheet::mergeInterval(covered, 2, 3);
  kvnLawnRollSheet::mergeInterval(covered, 6, 5);
  kvnLawnRollSheet::mergeInterval(covered, 3, 4);
  ASSERT_EQ(covered.size(), 2u);
  EXPECT_EQ(covered[0], std::make_pair(2.0, 4.0));
  const kvnLawnRollSheet::Intervals gaps = kvnLawnRollSheet::uncoveredGaps(covered, 0, 10, {1.0, 4.5, 8.0});
  const kvnLawnRollSheet::Intervals expected = {{0, 1}, {1, 2}, {4, 4.5}, {4.5, 5}, {6, 8}, {8, 10}};
  EXPECT_EQ(gaps, expected);
}

TEST_F(LawnLayoutTest, MeasureSegmentsAndSnapPointsOfAPolyline)
{
  OdDbPolylinePtr p = rectangle(4.0, 3.0);
  std::vector<kvnMeasureSegment> segments;
  ASSERT_TRUE(entityMeasureSegments(OdDbEntityPtr(p.get()), segments));
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_NEAR(segments[0].length, 4.0, 1e-9);
  EXPECT_TRUE(segments[0].middle.isEqualTo(OdGePoint3d(2, 0, 0)));
  EXPECT_FALSE(segments[0].clockwise);
  OdDbPolylinePtr cw = outline({{0, 0}, {0, 3}, {4, 3}, {4, 0}});
  segments.clear();
  ASSERT_TRUE(entityMeasureSegments(OdDbEntityPtr(cw.get()), segments));
  EXPECT_TRUE(segments[0].clockwise);
  OdGePoint3dArray snaps;
  EXPECT_TRUE(entitySnapPoints(OdDbEntityPtr(p.get()), snaps));
  EXPECT_GE(snaps.size(), 4u);
  OdDbLinePtr none;
  EXPECT_FALSE(entityMeasureSegments(OdDbEntityPtr(none.get()), segments));
}

TEST_F(LawnLayoutTest, ALaidOutLawnRoundTripsWithItsResultsLabelsAndCutLines)
{
  kvnDbLawnPtr lawn = layOut(rectangle(10.0, 8.0), 2.5, 25.0, 0.0, 0, 0.05);
  ASSERT_TRUE(lawn->hasResult());
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  lawn->dwgOutFields(f);
  f->rewind();
  kvnDbLawnPtr back = kvnDbLawn::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);
  EXPECT_EQ(back->getCountRolls(), lawn->getCountRolls());
  EXPECT_DOUBLE_EQ(back->getLawnArea(), lawn->getLawnArea());
  EXPECT_EQ(back->labels().size(), lawn->labels().size());
  EXPECT_EQ(back->rollSegments().size(), lawn->rollSegments().size());
  // The roll records and the tables are not filed: they come back at the next layout.
  EXPECT_TRUE(back->rolls().empty());
  EXPECT_TRUE(back->rollsTable().isNull());
}

} // namespace

TEST_F(LawnLayoutTest, TheOptimizedLayoutGivesTheRollsItGaveWhenItCutEveryStart)
{
  // Figures of the layout that cut the lawn at every start: rolls, lawn
  // area, the tape and glue of the joints, pieces, used length, and the
  // rolls' pieces as name and length.
  struct Case
  {
    const char* name;
    OdDbPolylinePtr (*contour)();
    double angle;
    std::vector<double> figures;
    const char* pieces;
  };
  const Case cases[] = {
    {"disc of 150 m2", [] { return disc(7.0, 64); }, 0.0,
     {5, 153.690876037, 116.481710656, 29.1204276641, 7, 86.5170744589},
     "D1 14.000000;G1 9.788605;|C1 13.839467;A1 9.788605;|E1 13.839467;|B1 12.630466;|F1 12.630466;|"},
    {"rotated L", [] { return outline({{0, 0}, {30, 0}, {30, 10}, {12, 10}, {12, 28}, {0, 28}}); }, kPi / 6.0,
     {15, 516, 376.370090848, 94.0925227119, 22, 296.43375673},
     "N1 25.000000;|O1 25.000000;|M1 24.033321;|P1 23.049583;O2 1.751289;|L1 19.425626;A1 4.618802;|"
     "Q1 18.430781;T1 4.574374;|K1 14.806824;B1 9.237604;|R1 13.811978;S1 9.193176;|E1 12.701706;N2 2.464102;|"
     "G1 12.701706;C1 12.124356;|I1 12.701706;|J1 12.701706;|H1 12.701706;|D1 12.701706;|F1 12.701706;|"},
    {"rotated disc of 32", [] { return disc(6.0, 32); }, kPi / 6.0,
     {3, 112.372025481, 89.9379676772, 22.4844919193, 6, 64.2736928695},
     "A1 8.924604;F1 8.873107;|C1 11.961881;D1 11.961040;|B1 11.287186;E1 11.265875;|"},
    {"rectangle", [] { return rectangle(9.0, 7.0); }, 0.0,
     {2, 63, 60, 15, 5, 35},
     "A1 7.000000;B1 7.000000;C1 7.000000;|D1 7.000000;E1 7.000000;|"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbLawnPtr lawn = layOut(c.contour(), 2.0, 25.0, c.angle, 0);
    ASSERT_TRUE(lawn->hasResult()) << lawn->lastReport().toQString().toStdString();
    double used = 0.0;
    QString pieces;
    for (const kvnDbLawn::Roll& roll : lawn->rolls())
    {
      used += roll.usedLength;
      for (const auto& piece : roll.pieces)
        pieces += QStringLiteral("%1 %2;").arg(piece.first.toQString()).arg(piece.second, 0, 'f', 6);
      pieces += QLatin1Char('|');
    }
    const std::vector<double> figures = {double(lawn->getCountRolls()), lawn->getLawnArea(), lawn->getTapeLength(),
                                         lawn->getGlueWeight(), double(pieceCount(lawn)), used};
    ASSERT_EQ(figures.size(), c.figures.size());
    for (size_t i = 0; i < figures.size(); ++i)
      EXPECT_NEAR(figures[i], c.figures[i], 1e-6 * std::fabs(c.figures[i])) << i;
    EXPECT_EQ(pieces.toStdString(), c.pieces);
  }
}

TEST_F(LawnLayoutTest, ALayoutMadeAgainFollowsItsChangedContourAndSettings)
{
  // Each roll's pieces as name and length, the lawn's area, its faces and
  // curves, and its labels with their places.
  const auto figures = [](const kvnDbLawn* lawn) {
    QString text = QStringLiteral("%1 %2 %3|")
                     .arg(lawn->getLawnArea(), 0, 'f', 6)
                     .arg(lawn->resultFaces().size())
                     .arg(lawn->resultCurves().size());
    for (const kvnDbLawn::Roll& roll : lawn->rolls())
    {
      for (const auto& piece : roll.pieces)
        text += QStringLiteral("%1 %2;").arg(piece.first.toQString()).arg(piece.second, 0, 'f', 6);
      text += QLatin1Char('|');
    }
    for (const kvnDbLawn::Label& label : lawn->labels())
      text += QStringLiteral("%1 %2 %3;")
                .arg(label.text.toQString())
                .arg(label.position.x, 0, 'f', 6)
                .arg(label.position.y, 0, 'f', 6);
    return text.toStdString();
  };
  const auto again = [](kvnDbLawn* lawn) {
    lawn->invalidateResults(false);
    lawn->updateResults();
    return lawn->hasResult();
  };
  for (int alg : {0, 1})
  {
    SCOPED_TRACE(alg);
    kvnDbLawnPtr lawn = layOut(disc(7.0, 64), 2.0, 25.0, 0.0, alg);
    ASSERT_TRUE(lawn->hasResult());
    const std::string first = figures(lawn);
    ASSERT_TRUE(again(lawn));
    EXPECT_EQ(figures(lawn), first);
    lawn->setWidth(2.5);
    ASSERT_TRUE(again(lawn));
    EXPECT_EQ(figures(lawn), figures(layOut(disc(7.0, 64), 2.5, 25.0, 0.0, alg)));
    lawn->setLength(12.0);
    ASSERT_TRUE(again(lawn));
    EXPECT_EQ(figures(lawn), figures(layOut(disc(7.0, 64), 2.5, 12.0, 0.0, alg)));
    lawn->setAngle(kPi / 6.0);
    ASSERT_TRUE(again(lawn));
    EXPECT_EQ(figures(lawn), figures(layOut(disc(7.0, 64), 2.5, 12.0, kPi / 6.0, alg)));
    lawn->setSourceEntity(OdDbEntityPtr(disc(6.0, 64).get()));
    ASSERT_TRUE(lawn->hasResult());
    EXPECT_EQ(figures(lawn), figures(layOut(disc(6.0, 64), 2.5, 12.0, kPi / 6.0, alg)));
  }
}

// A lawn of 7.5 x 15 m with rolls of 25 m: its roll sheet is drawn smaller
// (its texts keeping their room) and goes beside it
// where it meets nothing else of the space, with the tables, inside the ground
// that holds the lawn where there is room; in metres and millimetres.
TEST_F(LawnLayoutTest, TheRollSheetAndTablesGoBesideTheLawnOffWhatIsAroundIt)
{
  struct Case
  {
    const char* name;
    bool millimetres;
    bool pool;    // an object 3.5 m to the right of the lawn
    bool ground;  // a lot of 40 x 35 m holding the lawn
  };
  const Case cases[] = {{"alone", false, false, false},         {"beside a pool", false, true, false},
                        {"beside a pool on a lot", false, true, true}, {"beside a pool on a lot, millimetres", true, true, true},
                        {"alone, millimetres", true, false, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_pDb->setINSUNITS(c.millimetres ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters);
    const double s = c.millimetres ? 1000.0 : 1.0;
    const auto box = [s](double x0, double y0, double x1, double y1) {
      return OdGeExtents3d(OdGePoint3d(x0 * s, y0 * s, 0), OdGePoint3d(x1 * s, y1 * s, 0));
    };
    std::vector<OdDbObjectId> made;
    const OdGeExtents3d pool = box(16, 8, 26, 18), lot = box(0, 0, 40, 35);
    if (c.pool)
    {
      OdDbPolylinePtr p = outline({{16 * s, 8 * s}, {26 * s, 8 * s}, {26 * s, 18 * s}, {16 * s, 18 * s}});
      addToModelSpace(p);
      made.push_back(p->objectId());
    }
    if (c.ground)
    {
      OdDbPolylinePtr p = outline({{0, 0}, {40 * s, 0}, {40 * s, 35 * s}, {0, 35 * s}});
      addToModelSpace(p);
      made.push_back(p->objectId());
    }
    OdDbPolylinePtr contour = outline({{5 * s, 5 * s}, {12.5 * s, 5 * s}, {12.5 * s, 20 * s}, {5 * s, 20 * s}});
    addToModelSpace(contour);
    kvnDbLawnPtr lawn = rollsLawn(s);
    addToModelSpace(lawn);
    lawn->setSourceEntity(contour);
    lawn->updateResults();
    ASSERT_TRUE(lawn->hasResult()) << lawn->lastReport().toQString().toStdString();
    ASSERT_EQ(lawn->getCountRolls(), 3);
    const OdGeExtents3d contourBox = box(5, 5, 12.5, 20);
    // The sheet: its cut lines and the texts outside the contour.
    OdGeExtents3d sheet, tables;
    for (const kvnDbLawn::Segment& cut : lawn->rollSegments())
    {
      sheet.addPoint(cut.start);
      sheet.addPoint(cut.end);
    }
    for (const kvnDbLawn::Label& label : lawn->labels())
      if (!contourBox.contains(label.position))
        sheet.addPoint(label.position);
    for (const OdSmartPtr<OdDbTable>& table : {lawn->rollsTable(), lawn->reportTable()})
    {
      OdGeExtents3d e;
      if (!table.isNull() && table->getGeomExtents(e) == eOk)
        tables.addExt(e);
    }
    ASSERT_TRUE(sheet.isValidExtents());
    ASSERT_TRUE(tables.isValidExtents());
    const auto apart = [](const OdGeExtents3d& a, const OdGeExtents3d& b) {
      return a.maxPoint().x <= b.minPoint().x || b.maxPoint().x <= a.minPoint().x || a.maxPoint().y <= b.minPoint().y ||
             b.maxPoint().y <= a.minPoint().y;
    };
    EXPECT_TRUE(apart(sheet, contourBox));
    EXPECT_TRUE(apart(tables, contourBox));
    EXPECT_TRUE(apart(tables, sheet));
    // Drawn smaller than the rolls are long.
    EXPECT_LT(sheet.maxPoint().x - sheet.minPoint().x, 15 * s);
    if (c.pool)
    {
      EXPECT_TRUE(apart(sheet, pool));
      EXPECT_TRUE(apart(tables, pool));
    }
    else
      EXPECT_GT(sheet.minPoint().x, 12.5 * s) << "alone, the sheet keeps its side: to the right";
    if (c.ground)
    {
      EXPECT_TRUE(lot.contains(sheet.minPoint()) && lot.contains(sheet.maxPoint()))
        << sheet.minPoint().x << "," << sheet.minPoint().y << " - " << sheet.maxPoint().x << "," << sheet.maxPoint().y;
      EXPECT_TRUE(lot.contains(tables.minPoint()) && lot.contains(tables.maxPoint()))
        << tables.minPoint().x << "," << tables.minPoint().y << " - " << tables.maxPoint().x << "," << tables.maxPoint().y;
    }
    for (const OdDbObjectId& id : made)
      id.safeOpenObject(OdDb::kForWrite)->erase();
    lawn->erase();
    contour->erase();
  }
}

// The layout asks its space only around the lawn (the space's kept
// extents) and lays out as when it reads every object of the space, after
// each change the space was not asked about: an object far away, one beside
// the lawn, a lot holding it, the far object moved beside the roll sheet and
// the move undone, moved again, undone and redone, a block whose square
// grows under a reference beside the sheet (measured after another, its
// block's extents kept), the drawing read from a file; in metres and millimetres, at the
// origin and at survey coordinates.
TEST_F(LawnLayoutTest, AskedAroundTheLawnItsLayoutIsTheLayoutOverTheWholeSpace)
{
  struct Case
  {
    const char* name;
    double s;  // drawing units a metre
    OdGeVector3d at;  // where the site lies, in metres
  };
  const Case cases[] = {{"metres", 1.0, OdGeVector3d()},
                        {"millimetres", 1000.0, OdGeVector3d()},
                        {"metres at survey coordinates", 1.0, OdGeVector3d(2600000, 1200000, 0)},
                        {"millimetres at survey coordinates", 1000.0, OdGeVector3d(2600000, 1200000, 0)}};
  const auto number = [](double v) { return QString::number(v, 'g', 17); };
  const auto figures = [&](const kvnDbLawn* lawn) {
    QString text;
    for (const kvnDbLawn::Segment& cut : lawn->rollSegments())
      text += number(cut.start.x) + ',' + number(cut.start.y) + ' ' + number(cut.end.x) + ',' + number(cut.end.y) + ';';
    for (const kvnDbLawn::Label& label : lawn->labels())
      text += label.text.toQString() + ' ' + number(label.position.x) + ',' + number(label.position.y) + ';';
    for (const OdSmartPtr<OdDbTable>& table : {lawn->rollsTable(), lawn->reportTable()})
      if (!table.isNull())
        text += number(table->position().x) + ',' + number(table->position().y) + ';';
    return text.toStdString();
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(c.s == 1.0 ? OdDb::kUnitsMeters : OdDb::kUnitsMillimeters);
    stampDrawing();
    m_console.open = {m_pDb.get()};
    const double s = c.s;
    const auto p = [&](double x, double y) { return OdGePoint2d((x + c.at.x) * s, (y + c.at.y) * s); };
    const auto square = [&](double x0, double y0, double x1, double y1) {
      OdDbPolylinePtr q = outline({p(x0, y0), p(x1, y0), p(x1, y1), p(x0, y1)});
      return addToModelSpace(q);
    };
    OdDbPolylinePtr contour = outline({p(5, 5), p(12.5, 5), p(12.5, 20), p(5, 20)});
    addToModelSpace(contour);
    OdDbObjectId lawnId;
    {
      kvnDbLawnPtr lawn = rollsLawn(s);
      lawnId = addToModelSpace(lawn);
      lawn->setSourceEntity(contour);
    }
    contour.release();
    const OdGeExtents3d contourBox(OdGePoint3d(p(5, 5).x, p(5, 5).y, 0), OdGePoint3d(p(12.5, 20).x, p(12.5, 20).y, 0));
    // Laid out asking around the lawn, then over the whole space: the same; where the sheet's texts are.
    std::string last;
    const auto same = [&](const char* step) {
      SCOPED_TRACE(step);
      std::string asked, whole;
      OdGeExtents3d sheet;
      for (const bool readWhole : {false, true})
      {
        kvnLawnPlacement::Space::readWholeSpace() = readWhole;
        kvnDbLawnPtr lawn = lawnId.safeOpenObject(OdDb::kForWrite);
        lawn->invalidateResults(false);
        lawn->updateResults();
        EXPECT_TRUE(lawn->hasResult());
        (readWhole ? whole : asked) = figures(lawn);
        for (const kvnDbLawn::Label& label : lawn->labels())
          if (!contourBox.contains(label.position))
            sheet.addPoint(label.position);
      }
      kvnLawnPlacement::Space::readWholeSpace() = false;
      EXPECT_EQ(asked, whole);
      const bool moved = asked != last;
      last = asked;
      return std::make_pair(moved, sheet);
    };
    const OdDbObjectId far = square(100, 100, 104, 104);
    same("alone, an object far away");
    square(16, 8, 26, 18);
    EXPECT_TRUE(same("an object beside it, where the sheet was").first);
    square(-20, -20, 50, 45);
    same("on a lot");
    const OdGeExtents3d sheet = same("nothing changed").second;
    ASSERT_TRUE(sheet.isValidExtents());
    // The far object moved onto the sheet's place and back by undo.
    const OdGeVector3d onto =
      OdGeVector3d(sheet.minPoint().x / s - c.at.x - 100, sheet.minPoint().y / s - c.at.y - 100, 0) * s;
    const auto move = [&](const OdGeVector3d& by) {
      m_pDb->startUndoRecord();
      OdDbEntityPtr e = far.safeOpenObject(OdDb::kForWrite);
      e->transformBy(OdGeMatrix3d::translation(by));
    };
    move(onto);
    EXPECT_TRUE(same("the far object moved onto the sheet").first);
    m_pDb->undo();
    EXPECT_TRUE(same("the move undone").first);
    move(onto);
    m_pDb->undo();
    m_pDb->redo();
    EXPECT_TRUE(same("moved again, undone and redone").first);
    move(-onto);
    EXPECT_TRUE(same("moved back").first);
    // References of a block holding a small square, one left of the sheet; the square grows under it.
    OdDbObjectId squareInBlock;
    {
      OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(OD_T("Bed"));
      blocks->add(block);
      OdDbPolylinePtr q = outline({{0, 0}, {s, 0}, {s, s}, {0, s}});
      squareInBlock = block->appendOdDbEntity(q);
      // One far away first: the block's extents are kept when the second is measured.
      for (const OdGePoint3d& at : {OdGePoint3d((200 + c.at.x) * s, (200 + c.at.y) * s, 0),
                                    OdGePoint3d(sheet.minPoint().x - 8 * s, 0.5 * (sheet.minPoint().y + sheet.maxPoint().y), 0)})
      {
        OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
        ref->setBlockTableRecord(block->objectId());
        ref->setPosition(at);
        addToModelSpace(ref);
      }
    }
    EXPECT_FALSE(same("a block beside the sheet").first);
    {
      OdDbPolylinePtr q = squareInBlock.safeOpenObject(OdDb::kForWrite);
      q->setPointAt(1, OdGePoint2d(12 * s, 0));
      q->setPointAt(2, OdGePoint2d(12 * s, s));
    }
    EXPECT_TRUE(same("the block's square grown onto the sheet").first);
    // Read from a file, the drawing's space is asked afresh.
    const OdDbHandle handle = lawnId.getHandle();
    m_pDb = savedAndReread();
    ASSERT_FALSE(m_pDb.isNull());
    m_console.open = {m_pDb.get()};
    lawnId = m_pDb->getOdDbObjectId(handle);
    EXPECT_FALSE(same("read from a file").first);
  }
}

// The space's kept extents answer what meets a region but the skipped
// entities, also those measured for an earlier question (a lawn laid out
// while undo restores it is not told as changed before its layout asks).
TEST_F(LawnLayoutTest, TheSpacesKeptExtentsLeaveOutTheSkippedOnes)
{
  const OdDbObjectId a = addToModelSpace(outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
  const OdDbObjectId b = addToModelSpace(outline({{2, 2}, {6, 2}, {6, 6}, {2, 6}}));
  addToModelSpace(outline({{50, 50}, {54, 50}, {54, 54}, {50, 54}}));
  const OdGeExtents3d region(OdGePoint3d(1, 1, 0), OdGePoint3d(3, 3, 0));
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
  const auto ids = [&](const std::vector<OdDbObjectId>& skipped) {
    std::vector<kvnSpaceExtents::Found> found;
    EXPECT_TRUE(kvnSpaceExtents::meeting(space.get(), region, skipped, found));
    std::set<OdDbObjectId> seen;
    for (const kvnSpaceExtents::Found& f : found)
      seen.insert(f.id);
    return seen;
  };
  EXPECT_EQ(ids({}), (std::set<OdDbObjectId>{a, b}));
  EXPECT_EQ(ids({a}), (std::set<OdDbObjectId>{b}));
  EXPECT_EQ(ids({}), (std::set<OdDbObjectId>{a, b}));
}
