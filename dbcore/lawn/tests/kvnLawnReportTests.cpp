/*
 * Checks what a lawn reports and draws: part codes, label directions and places, distances as
 * text, roll and report rows, and the linetypes of its segments. Most tests fill a lawn by hand
 * with rolls, labels or layout totals instead of laying it out, then compare what the report
 * functions, the recorder or the fake console received. The report path runs from the lawn through
 * fillLawnReport to buildReportRows, whose first row is a heading. The fixture's drawing is in
 * metres, which the expected numbers rely on unless a test sets another unit.
 */
#include "kvnLawnTestFixture.h"
#include "../../cadutils/tests/kvnConsoleFixture.h"

#include "kvnLawnReport.h"

#include "OdDbLinetypeTable.h"
#include "OdDbText.h"
#include "OdDbTextStyleTable.h"
#include "OdGiRecorder.h"
#include "OdGeMatrix3d.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using LawnReportTest = kvnWithConsole<LawnFixture, kvnFakeConsole>;

TEST_F(LawnReportTest, PartCodesRunInBase26InOrderOfFirstRequest)
{
  // The key's value plays no part in its code, only when it was first asked for: 7 gets A because
  // it comes first, and keeps it when asked again.
  PartIdGenerator ids;
  EXPECT_EQ(ids.partId(7), OdString(OD_T("A")));
  EXPECT_EQ(ids.partId(3), OdString(OD_T("B")));
  EXPECT_EQ(ids.partId(7), OdString(OD_T("A")));
  PartIdGenerator many;
  OdString code;
  // Keys rise from 0 without repeats, so here the key equals its place in the order. A counts as
  // digit 0, which is why Z is followed by BA and not AA: 26 is 1 * 26 + 0, and 676 is 1 * 26 *
  // 26, giving BAA.
  for (unsigned key = 0; key <= 676; ++key)
  {
    code = many.partId(key);
    if (key == 25)
    {
      EXPECT_EQ(code, OdString(OD_T("Z")));
    }
    if (key == 26)
    {
      EXPECT_EQ(code, OdString(OD_T("BA")));
    }
    if (key == 27)
    {
      EXPECT_EQ(code, OdString(OD_T("BB")));
    }
  }
  EXPECT_EQ(code, OdString(OD_T("BAA")));
}

TEST_F(LawnReportTest, LabelsPointingLeftAreTurnedAndVerticalOnesAreNotDrawn)
{
  // Turning a label by half a turn swaps its alignment to the opposite corner, so the text keeps
  // its place: 0 becomes 34 and 34 becomes 0, while the centred 17 is its own opposite. The
  // lengths 2 and 3 show that the drawn direction comes out as a unit vector.
  struct Case
  {
    const char* name;
    OdGeVector3d direction;
    OdInt32 alignment;
    bool drawn;
    OdGeVector3d drawnDirection;
    OdInt32 drawnAlignment;
  } cases[] = {{"left bottom turned", OdGeVector3d(-1, 0, 0), 0, true, OdGeVector3d::kXAxis, 34},
               {"centre middle stays centred", OdGeVector3d(-2, 0, 0), 17, true, OdGeVector3d::kXAxis, 17},
               {"right top turned", OdGeVector3d(-1, 0, 0), 34, true, OdGeVector3d::kXAxis, 0},
               {"horizontal kept", OdGeVector3d(3, 0, 0), 33, true, OdGeVector3d::kXAxis, 33},
               {"vertical", OdGeVector3d(0, 1, 0), 1, false, OdGeVector3d::kYAxis, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbLawn::Label label;
    label.direction = c.direction;
    label.alignment = c.alignment;
    OdGeVector3d direction;
    // Starts at a value no case expects, so an output left unset shows up. The vertical case has
    // its outputs checked too, although it is not drawn.
    OdInt32 alignment = -1;
    EXPECT_EQ(kvnDbLawn::drawnLabel(label, direction, alignment), c.drawn);
    EXPECT_EQ(direction, c.drawnDirection);
    EXPECT_EQ(alignment, c.drawnAlignment);
  }
}

TEST_F(LawnReportTest, DistancesPrintInCentimetresWithoutMinusZero)
{
  // A distance of 0.004 m is 0.4 cm and rounds to 0; its negative must lose the sign as well,
  // while -0.2 m keeps it as -20.
  struct Case
  {
    double metres;
    const wchar_t* text;
  } cases[] = {{5.0, L"500"}, {0.004, L"0"}, {-0.004, L"0"}, {-0.2, L"-20"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.metres);
    EXPECT_EQ(formatDistance(m_pDb, c.metres), OdString(c.text));
  }
}

TEST_F(LawnReportTest, RollRowsAndReportRowsFollowTheLawn)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  addToModelSpace(lawn);
  kvnDbLawn::Roll a, b;
  a.pieces = {{OD_T("A1"), 10.0}, {OD_T("B1"), 10.0}};
  // The used lengths are set by hand to match the pieces: 10 + 10 for the first roll, 5 for the
  // second.
  a.usedLength = 20.0;
  b.pieces = {{OD_T("C2"), 5.0}};
  b.usedLength = 5.0;
  lawn->rolls() = {a, b};
  lawn->setLayoutResults(2, 60.0, 40.0, 100.0, m_pDb);
  OdArray<LawnRollRow> rows;
  buildRollRows(lawn, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].partIds.size(), 2u);
  // A roll is 25 m long here: 20 m used leaves 5 m, and 20 / 25 is 80 percent. The second roll
  // uses 5 / 25, or 20 percent.
  EXPECT_DOUBLE_EQ(rows[0].rest, 5.0);
  EXPECT_DOUBLE_EQ(rows[0].usedPercent, 80.0);
  EXPECT_EQ(formatDistance(m_pDb, rows[0].rest), OdString(OD_T("500")));
  EXPECT_DOUBLE_EQ(rows[1].usedPercent, 20.0);

  lawn->setAddInReport(0, true);
  lawn->setAddInReport(6, true);
  LawnReport report;
  fillLawnReport(m_pDb, lawn, report);
  std::vector<std::vector<OdString>> texts;
  buildReportRows(report, m_pDb, texts);
  // One heading and the two rows switched on, in the order of their row numbers. Column 0 holds
  // the name and column 2 the count.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1][0], OdString(OD_T("Lawn Rolls")));
  EXPECT_EQ(texts[1][2], OdString(OD_T("2")));
  EXPECT_EQ(texts[2][0], OdString(OD_T("Infill packs")));
  // The report and the palette count the same infill packs.
  EXPECT_EQ(texts[2][2], OdString(std::to_string(int(lawn->getSandPiece())).c_str()));
  for (int row = 0; row < kvnDbLawn::kReportRows; ++row)
    lawn->setAddInReport(row, false);
  // The same report and texts are filled again, so this also shows that old rows are replaced and
  // not added to: three rows shrink to the heading alone.
  fillLawnReport(m_pDb, lawn, report);
  buildReportRows(report, m_pDb, texts);
  EXPECT_EQ(texts.size(), 1u);
}

// One lawn of 10 m by 10 m with 40 m of pieces' edges, drawn in metres,
// millimetres and feet: the report table's counts are the palette's counts,
// and the same in every unit (glue in feet drawings weighs in pounds, so its
// buckets are compared in the metric ones). 5000 kg of infill in packs of
// 25 kg are 200 packs in feet too, where the six-digit pound factors once
// gave 201.
TEST_F(LawnReportTest, TheReportAndThePaletteCountTheSameInMetreMillimetreAndFootDrawings)
{
  struct Case
  {
    const char* name;
    OdDb::UnitsValue unit;
    double perMetre;
  };
  const Case cases[] = {{"metres", OdDb::kUnitsMeters, 1.0},
                        {"millimetres", OdDb::kUnitsMillimeters, 1000.0},
                        {"feet", OdDb::kUnitsFeet, 1.0 / 0.3048}};
  std::vector<OdString> first;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The lawn's metric defaults brought into the drawing's unit, as its
    // settings are.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    lawn->setDatabaseDefaults(m_pDb);
    addToModelSpace(lawn);
    // The unit changes only after the defaults were set in metres. The identity transform then
    // moves nothing, but lets the lawn catch up with the new unit before its results are set.
    m_pDb->setINSUNITS(c.unit);
    ASSERT_EQ(lawn->transformBy(OdGeMatrix3d::kIdentity), eOk);
    const double f = c.perMetre;
    // Lengths scale with the factor and the area with its square: in millimetres 40 m is 40000 and
    // 100 square metres are 100000000.
    lawn->setLayoutResults(3, 40.0 * f, 40.0 * f, 100.0 * f * f, m_pDb);
    for (int row = 0; row < kvnDbLawn::kReportRows; ++row)
      lawn->setAddInReport(row, true);
    LawnReport report;
    fillLawnReport(m_pDb, lawn, report);
    std::vector<std::vector<OdString>> texts;
    buildReportRows(report, m_pDb, texts);
    ASSERT_EQ(texts.size(), 1u + kvnDbLawn::kReportRows);
    const bool metric = c.unit != OdDb::kUnitsFeet;
    // Indexed by report row, so this list must keep one entry for each of the kReportRows rows. A
    // value of -1 marks a row that is not compared, and the infill count is rounded to the nearest
    // whole pack.
    const int palette[] = {lawn->getCountRolls(),  lawn->getTapePiece(),    metric ? lawn->getGluePiece() : -1,
                           lawn->getPgjTapePiece(), lawn->getStaplePiece(), -1,
                           int(std::floor(lawn->getSandPiece() + 0.5)),     -1};
    std::vector<OdString> counts;
    for (int row = 0; row < kvnDbLawn::kReportRows; ++row)
    {
      if (palette[row] < 0)
        continue;
      SCOPED_TRACE(row);
      EXPECT_EQ(texts[1 + row][2], OdString(std::to_string(palette[row]).c_str()));
      // Row 2 is the glue, which is skipped in feet. Keeping it out in all units leaves the lists
      // equally long, as the comparison with the first one needs.
      if (row != 2)
        counts.push_back(texts[1 + row][2]);
    }
    // Guards against counts that agree only because they are all zero.
    EXPECT_GT(lawn->getSandPiece(), 0.0);
    if (first.empty())
      first = counts;
    else
      EXPECT_EQ(counts, first);
    lawn->erase();
  }
}

TEST_F(LawnReportTest, TransformQueuesOneLawnUpdateAndMovesLabels)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  addToModelSpace(lawn);
  kvnDbLawn::Label label;
  label.position = OdGePoint3d(1, 1, 0);
  lawn->labels().append(label);
  kvnDbLawn::Segment segment;
  segment.end = OdGePoint3d(2, 0, 0);
  lawn->rollSegments().push_back(segment);
  // Counting starts here, so whatever adding the lawn posted is left out.
  m_console.calls = 0;
  ASSERT_EQ(lawn->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 0, 0))), eOk);
  // One transform posts one command, however many labels and segments it moves.
  EXPECT_EQ(m_console.calls, 1);
  EXPECT_EQ(m_console.last.kind, kvnFakeConsole::Queued);
  EXPECT_TRUE(m_console.last.text.startsWith(QStringLiteral("lawnupdate ")));
  EXPECT_FALSE(m_console.last.echo);
  EXPECT_EQ(lawn->labels()[0].position, OdGePoint3d(11, 1, 0));
  EXPECT_EQ(lawn->labels()[0].direction, OdGeVector3d::kXAxis);
  EXPECT_EQ(lawn->rollSegments().front().end, OdGePoint3d(12, 0, 0));
  // A lawn outside a drawing posts nothing.
  kvnDbLawnPtr loose = kvnDbLawn::createObject();
  loose->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_EQ(m_console.calls, 1);
}

// Labels in a TrueType text style are placed by their measured width: a
// centred and a right-aligned label sit half and a whole width of their text
// in that font before their points, not 0.6 of the height per character.
TEST_F(LawnReportTest, LabelsArePlacedByTheirWidthInTheTextStylesFont)
{
  const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (!QFileInfo::exists(font))
    GTEST_SKIP() << "no DejaVu Sans (fonts-dejavu-core)";
  // The inner block lets go of the style table and the new record before the lawn looks the style
  // up by name.
  OdDbObjectId styleId;
  {
    OdDbTextStyleTablePtr styles = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OD_T("Sans"));
    style->setFileName(OdString::fromQString(font));
    styleId = styles->add(style);
  }
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  addToModelSpace(lawn);
  lawn->setTextStyle(OD_T("Sans"));
  ASSERT_EQ(lawn->getTextStyleId(), styleId);
  struct Case
  {
    const char* text;
    OdInt32 alignment;
    OdGePoint3d at;
    double share;  // of the width before the point
  };
  // Both texts have three characters, as the estimate of 3 * 0.6 * h below expects. For example, a
  // width of 4 would start the centred text at 0 - 0.5 * 4 = -2 and the right-aligned one at 10 -
  // 4 = 6.
  const Case cases[] = {{"Wm1", 1, {0, 0, 0}, 0.5}, {"ii1", 2, {10, 0, 0}, 1.0}};
  for (const Case& c : cases)
  {
    kvnDbLawn::Label label;
    label.text = OdString(c.text);
    label.position = c.at;
    label.alignment = c.alignment;
    lawn->labels().append(label);
  }
  const OdGiRecordedGeometry rec = odgiRecordDrawable(lawn.get(), nullptr);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    const double h = lawn->getTextSize();
    const double w = odDbTextWidth(m_pDb, styleId, OdString(c.text), h, 1.0);
    // If the measured width were close to the estimate, the position check could not tell which of
    // the two placed the label.
    EXPECT_GT(std::fabs(w - 3 * 0.6 * h), 0.05 * h);
    bool found = false;
    for (const OdGiRecord& r : rec.records())
      if (r.text && r.text->text == OdString(c.text))
      {
        found = true;
        EXPECT_NEAR(r.text->position.x, c.at.x - c.share * w, 1e-9);
      }
    EXPECT_TRUE(found);
  }
  // A style the drawing lacks: the labels are placed in the drawing's current style.
  lawn->setTextStyle(OD_T("Not in the drawing"));
  const Case& c = cases[0];
  // The expected width now comes from the style that TEXTSTYLE names, so the label must start at
  // another point if that font measures differently.
  const double w = odDbTextWidth(m_pDb, m_pDb->getTEXTSTYLE(), OdString(c.text), lawn->getTextSize(), 1.0);
  int found = 0;
  const OdGiRecordedGeometry plain = odgiRecordDrawable(lawn.get(), nullptr);
  for (const OdGiRecord& r : plain.records())
    if (r.text && r.text->text == OdString(c.text))
    {
      ++found;
      EXPECT_NEAR(r.text->position.x, c.at.x - c.share * w, 1e-9);
    }
  EXPECT_EQ(found, 1);
}

TEST_F(LawnReportTest, CutLinesTakeTheDashedLinetypeFromTheTemplatesFolder)
{
  QTemporaryDir dir;
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const QString key = QStringLiteral("project_manager/vars/templatesFolder");
  // The settings outlive this test, so the folder is remembered here and put back at the end.
  const QVariant before = settings.value(key);
  struct Case
  {
    const char* name;
    bool withFile;
    bool dashed;
    const char* shipped;
  } cases[] = {{"file present", true, true, nullptr},
               {"file absent", false, false, nullptr},
               {"the file shipped with the program", false, true, KVN_SHIPPED_TEMPLATES}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case gets a drawing of its own, because a DASHED linetype loaded by one case would
    // still be in the table for the next.
    OdDbDatabasePtr db = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    // The case name serves as the folder name, so the file written for the first case is not found
    // by the second.
    const QString folder = c.shipped ? QString::fromUtf8(c.shipped) : dir.filePath(QString::fromLatin1(c.name));
    QDir().mkpath(folder);
    if (c.withFile)
    {
      // The file object ends with this block, which flushes and closes the file before the lawn
      // reads it. The definition is a name line followed by a pattern of a 0.5 dash and a 0.25
      // gap.
      QFile file(folder + QStringLiteral("/acadiso.lin"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("*DASHED,Dashed __ __ __\nA,.5,-.25\n");
    }
    settings.setValue(key, folder);
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(lawn);
    m_console.printed.clear();
    lawn->ensureLoadLinetypes();
    const OdDbObjectIdArray& ids = lawn->segmentLinetypes();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_FALSE(ids[0].isNull());
    OdDbLinetypeTablePtr table = db->getLinetypeTableId().safeOpenObject();
    EXPECT_EQ(table->has(OD_T("DASHED")), c.dashed);
    if (c.dashed)
      EXPECT_EQ(ids[1], table->getAt(OD_T("DASHED")));
    else
    {
      // Without the linetype the second entry falls back to the first, so it still holds a usable
      // id, and the failure is printed on the console.
      EXPECT_EQ(ids[1], ids[0]);
      EXPECT_TRUE(m_console.printed.startsWith(QStringLiteral("Fail to load")));
    }
  }
  // A key that was not set before gives an invalid value; it is removed again instead of being
  // stored empty.
  if (before.isValid())
    settings.setValue(key, before);
  else
    settings.remove(key);
}

} // namespace
