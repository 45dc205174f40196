/*
 * Exercises the CSV point import from file text to curves. Each test writes its text to a
 * temporary file, imports it into a drawing set to metres, and then looks at the rows, the refused
 * lines, the error text or the spline built from the rows. The import has to succeed before rows
 * or curves mean anything, which is why most tests assert it first.
 */
#include "kvnCSVPointsImport.h"
#include "kvnMetricDrawingTest.h"
#include "../../occbridge/tests/kvnRuntimeTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class CsvPointsTest : public kvnMetricDrawingTest
{
protected:
  void SetUp() override
  {
    kvnMetricDrawingTest::SetUp();
    // Expected coordinates below are therefore metres, whatever unit the header of a file names.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
  }
  // The spline class has to be registered before a test can create splines; the function below
  // undoes it.
  void registerClasses() override
  {
    kvnRegisterOnce<kvnDbXSpline>();
  }
  void unregisterClasses() override
  {
    kvnUnregisterOnce<kvnDbXSpline>();
  }
  // Returns the path of the written file. A second call with the same name replaces the content,
  // so tests that need several files at once name them. The file is closed when f goes out of
  // scope, before the import opens it.
  QString write(const QByteArray& bytes, const char* name = "points.csv")
  {
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Removes the directory and its files when the fixture is destroyed.
  QTemporaryDir m_dir;
};

TEST_F(CsvPointsTest, FieldsUnitsAndSeparatorsConvertIntoTheDrawingsUnit)
{
  // About 0.3048, so 10,5 feet becomes about 3.2004 metres.
  const double ft = 1.0 / 3.28084;
  struct Case
  {
    const char* name;
    QByteArray text;
    char separator;
    SCSVRowData expected;
  };
  // Expected values are x, y, z, yaw, roll, pitch. Quotes let a decimal comma stand beside comma
  // separators: "6000,5" in millimetres is 6.0005. In the yaw case the column y:m is no
  // coordinate, so its 9 is dropped and y stays 0, and the surplus values 77 and 88 are ignored.
  const Case cases[] = {
    {"quoted millimetres", "\"X:mm\",\"Y:mm\",\"Z:mm\"\n\"1500\",\"2500\",\"0\"\n", ',', {1.5, 2.5, 0, 0, 0, 0}},
    {"feet with decimal commas", "X:ft;Y:ft;Z:ft\n10,5;0;1\n", ';', {10.5 * ft, 0, 1 * ft, 0, 0, 0}},
    {"the last field's unit", "X:m,Y:m,Z:mm\n1,2,300\n", ',', {1, 2, 0.3, 0, 0, 0}},
    {"bare X Y Z in drawing units", "x,Y,z\n1.25,-2,3\n", ',', {1.25, -2, 3, 0, 0, 0}},
    {"unquoted numbers with commas", "X:m,Y:m,Z:m\r\n4,5,6\r\n", ',', {4, 5, 6, 0, 0, 0}},
    {"yaw kept, y:m ignored, extra fields", "X:m,y:m,Yaw:deg,Roll,Pitch\n1,9,45,2,3,77,88\n", ',',
     {1, 0, 0, 45, 2, 3}},
    {"kilometres, inches, yards", "X:km,Y:in,Z:ya\n0.002,10,2\n", ',', {2, 0.254, 2 * 0.9144, 0, 0, 0}},
    {"decimal commas inside quotes", "\"X:m\",\"Y:m\",\"Z:m\"\n\"12,5\",\"3,25\",\"0\"\n", ',',
     {12.5, 3.25, 0, 0, 0, 0}},
    {"quoted millimetres with a decimal comma", "\"X:mm\",\"Y:mm\",\"Z:mm\"\n\"5000\",\"6000,5\",\"0\"\n", ',',
     {5, 6.0005, 0, 0, 0, 0}},
    {"tabs with decimal commas", "X:m\tY:m\tZ:m\n1,5\t2,25\t0\n", '\t', {1.5, 2.25, 0, 0, 0, 0}},
    {"quotes and a separator inside them", "\"X:m\",\"Label, text\",\"Y:m\"\n1,\"a,b\",2\n", ',',
     {1, 2, 0, 0, 0, 0}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnCSVPointsImport csv(write(c.text), c.separator);
    ASSERT_TRUE(csv.WICFileImport(m_pDb)) << csv.lastError().toStdString();
    ASSERT_EQ(csv.nbRows(), 1);
    SCSVRowData row;
    ASSERT_TRUE(csv.getRowAt(0, row));
    EXPECT_NEAR(row.x, c.expected.x, 1e-6);
    EXPECT_NEAR(row.y, c.expected.y, 1e-6);
    EXPECT_NEAR(row.z, c.expected.z, 1e-6);
    // Angles are not scaled by a length unit, so they are held to a tighter comparison than the
    // coordinates.
    EXPECT_DOUBLE_EQ(row.yaw, c.expected.yaw);
    EXPECT_DOUBLE_EQ(row.roll, c.expected.roll);
    EXPECT_DOUBLE_EQ(row.pitch, c.expected.pitch);
  }
}

TEST_F(CsvPointsTest, HeaderKindsAndUnits)
{
  EXPECT_EQ(kvnCSVPointsImport::getFieldType(QStringLiteral("Yaw:deg")), kvnCSVPointsImport::CSV_FIELD_YAW);
  // A suffix that is no length unit yields metres.
  EXPECT_EQ(kvnCSVPointsImport::getFieldUnit(QStringLiteral("Yaw:deg")), OdDb::kUnitsMeters);
  // With a unit the axis letter must be upper case, while the unit itself may be in either case,
  // as MM below shows.
  EXPECT_EQ(kvnCSVPointsImport::getFieldType(QStringLiteral("y:m")), kvnCSVPointsImport::CSV_FIELD_NONE);
  EXPECT_EQ(kvnCSVPointsImport::getFieldType(QStringLiteral("Y:mm")), kvnCSVPointsImport::CSV_FIELD_Y);
  EXPECT_EQ(kvnCSVPointsImport::getFieldUnit(QStringLiteral("Y:MM")), OdDb::kUnitsMillimeters);
  EXPECT_EQ(kvnCSVPointsImport::getFieldType(QStringLiteral("Q")), kvnCSVPointsImport::CSV_FIELD_NONE);
  // A doubled quote inside quotes stands for one quote, and an empty field keeps its place in the
  // list.
  EXPECT_EQ(kvnCSVPointsImport::splitLine(QStringLiteral("\"a\"\"b\",,c"), QLatin1Char(',')),
            QStringList({QStringLiteral("a\"b"), QString(), QStringLiteral("c")}));
}

TEST_F(CsvPointsTest, RowsWithoutANumberAreRefusedAndCounted)
{
  kvnCSVPointsImport csv(write("X:m,Y:m,Z:m\n1,2,3\nabc,2,3\n\n4,5\n7,8,9\n1e999,0,0\n"), ',');
  ASSERT_TRUE(csv.WICFileImport(m_pDb));
  EXPECT_EQ(csv.nbRows(), 2);
  ASSERT_EQ(csv.skippedRows(), 3);
  EXPECT_TRUE(csv.skippedLines().at(0).startsWith(QStringLiteral("line 3:")));
  EXPECT_TRUE(csv.skippedLines().at(1).startsWith(QStringLiteral("line 5:")));
  EXPECT_TRUE(csv.skippedLines().at(2).startsWith(QStringLiteral("line 7:")));
}

TEST_F(CsvPointsTest, FarRowsAreRefusedAndTheSplineGoesThroughTheRest)
{
  // Beyond the farthest coordinate of a drawing, also once converted from
  // kilometres; the spline through the rest is made.
  kvnCSVPointsImport csv(write("X:km,Y:m,Z:m\n0,0,0\n4e196,1,0\n0.001,1e300,0\n1e306,0,0\n0.002,0,1\n"), ',');
  ASSERT_TRUE(csv.WICFileImport(m_pDb));
  EXPECT_EQ(csv.nbRows(), 2);
  ASSERT_EQ(csv.skippedRows(), 3);
  EXPECT_TRUE(csv.skippedLines().at(0).startsWith(QStringLiteral("line 3:")));
  EXPECT_TRUE(csv.skippedLines().at(0).contains(QStringLiteral("farther")));
  EXPECT_TRUE(csv.skippedLines().at(2).startsWith(QStringLiteral("line 5:")));
  OdSmartPtr<kvnDbXSpline> spline = csv.createXSplineFromPoints(0.0, false);
  ASSERT_FALSE(spline.isNull());
  EXPECT_EQ(spline->getPassingPoints().size(), 2u);
}

TEST_F(CsvPointsTest, BrokenFilesAreRefusedWithTheReason)
{
  QByteArray wide;
  for (int i = 0; i < 32; ++i)
    wide += "X:m,";
  // The trailing comma would otherwise make a 33rd field.
  wide.chop(1);
  QByteArray longLine = "X:m,Y:m\n1,2\n" + QByteArray(kvnCSVPointsImport::kMaxLineChars + 10, '1') + "\n";
  struct Case
  {
    const char* name;
    QString path;
    const char* reason;
  };
  const Case cases[] = {
    {"missing", m_dir.filePath(QStringLiteral("none.csv")), "cannot be opened"},
    {"empty", write("", "empty.csv"), "empty"},
    {"32 fields", write(wide + "\n1\n", "wide.csv"), "32 fields"},
    {"no data line", write("X:m,Y:m\n", "header.csv"), "no data line"},
    {"no coordinate column", write("Name,Code\na,b\n", "names.csv"), "coordinate"},
    {"a line too long", write(longLine, "long.csv"), "longer than"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnCSVPointsImport csv(c.path, ',');
    EXPECT_FALSE(csv.WICFileImport(m_pDb));
    EXPECT_EQ(csv.nbRows(), 0);
    EXPECT_TRUE(csv.lastError().contains(QLatin1String(c.reason))) << csv.lastError().toStdString();
    // The message opens with the file's name, so the user can tell which file was refused.
    EXPECT_TRUE(csv.lastError().startsWith(QFileInfo(c.path).fileName())) << csv.lastError().toStdString();
  }
}

TEST_F(CsvPointsTest, ClosedWithinAThousandthAndRowsAccess)
{
  struct Case
  {
    QByteArray rows;
    bool closed;
  };
  // The gap between last and first point decides: about 0.0007 in the first case counts as closed,
  // 0.002 in the second does not. Two points alone are not closed even when they coincide.
  const Case cases[] = {{"0,0,0\n1,0,0\n1,1,0\n0.0005,0,0.0005\n", true},
                        {"0,0,0\n1,0,0\n0,0,0.002\n", false},
                        {"0,0,0\n0,0,0\n", false}};
  for (const Case& c : cases)
  {
    kvnCSVPointsImport csv(write("X:m,Y:m,Z:m\n" + c.rows), ',');
    ASSERT_TRUE(csv.WICFileImport(m_pDb));
    EXPECT_EQ(csv.Closed(), c.closed) << c.rows.constData();
    SCSVRowData row;
    // A marker value: a failed read must leave the caller's row untouched. The indexes tried lie
    // just outside the valid range at either end.
    row.x = 42;
    EXPECT_FALSE(csv.getRowAt(-1, row));
    EXPECT_FALSE(csv.getRowAt(csv.nbRows(), row));
    EXPECT_EQ(row.x, 42);
    csv.clearRow();
    EXPECT_EQ(csv.nbRows(), 0);
  }
}

TEST_F(CsvPointsTest, SplineKeepsPointsBySpacingAndFlattens)
{
  kvnCSVPointsImport csv(write("X:m,Y:m,Z:m\n0,0,1\n0.3,0,2\n0.6,0,3\n0.7,0,4\n1.4,0,5\n"), ',');
  ASSERT_TRUE(csv.WICFileImport(m_pDb));
  // Spacing is measured from the last kept point and without z: 0.3 is too near 0, 0.6 is kept,
  // 0.7 is too near 0.6, and 1.4 is kept. With z counted, the rise of 1 per row would keep all
  // five.
  OdSmartPtr<kvnDbXSpline> spaced = csv.createXSplineFromPoints(0.5, false);
  ASSERT_FALSE(spaced.isNull());
  const OdGePoint3dArray kept = spaced->getPassingPoints();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_NEAR(kept[0].x, 0.0, 1e-9);
  EXPECT_NEAR(kept[1].x, 0.6, 1e-9);
  EXPECT_NEAR(kept[2].x, 1.4, 1e-9);
  EXPECT_NEAR(kept[1].z, 3.0, 1e-9);
  // Zero spacing keeps every point, and flattening sets z to 0.
  OdSmartPtr<kvnDbXSpline> flat = csv.createXSplineFromPoints(0.0, true);
  ASSERT_FALSE(flat.isNull());
  const OdGePoint3dArray all = flat->getPassingPoints();
  ASSERT_EQ(all.size(), 5u);
  for (const OdGePoint3d& p : all)
    EXPECT_EQ(p.z, 0.0);
  // A single point imports as a row but cannot make a spline.
  kvnCSVPointsImport one(write("X:m\n3\n", "one.csv"), ',');
  ASSERT_TRUE(one.WICFileImport(m_pDb));
  EXPECT_TRUE(one.createXSplineFromPoints(0.0, false).isNull());
}

TEST_F(CsvPointsTest, BSplineOfStraightPiecesAndRepeatedPointsRefused)
{
  kvnCSVPointsImport csv(write("X:m,Y:m,Z:m\n0,0,0\n10,0,0\n10,5,0\n"), ',');
  ASSERT_TRUE(csv.WICFileImport(m_pDb));
  opencascade::handle<Geom_BSplineCurve> curve = csv.CreateBSplineFromPointsArray(true);
  ASSERT_FALSE(curve.IsNull()) << csv.lastError().toStdString();
  // Knots follow the length covered: pieces of 10 and 5 put the middle knot at 10/15.
  // Multiplicities 4, 3, 4 are those of a cubic that may have a corner at the middle point, and
  // give 11 - 4 = 7 poles.
  ASSERT_EQ(curve->NbKnots(), 3);
  EXPECT_NEAR(curve->Knot(1), 0.0, 1e-12);
  EXPECT_NEAR(curve->Knot(2), 10.0 / 15.0, 1e-12);
  EXPECT_NEAR(curve->Knot(3), 1.0, 1e-12);
  EXPECT_EQ(curve->Multiplicity(1), 4);
  EXPECT_EQ(curve->Multiplicity(2), 3);
  EXPECT_EQ(curve->Multiplicity(3), 4);
  // Each straight piece has its inner poles a tenth of its length from its ends: 1 and 9 on the
  // piece of 10, 0.5 and 4.5 on the piece of 5.
  const double poles[7][3] = {{0, 0, 0}, {1, 0, 0}, {9, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {10, 4.5, 0}, {10, 5, 0}};
  ASSERT_EQ(curve->NbPoles(), 7);
  // Poles of the curve are numbered from 1, the table from 0.
  for (int i = 0; i < 7; ++i)
    EXPECT_LT(curve->Pole(i + 1).Distance(gp_Pnt(poles[i][0], poles[i][1], poles[i][2])), 1e-12) << i;
  EXPECT_FALSE(curve->IsRational());

  // Rows may repeat a point and still import; it is the curve that is refused, because a piece of
  // zero length would add no knot distance.
  kvnCSVPointsImport repeated(write("X:m,Y:m\n0,0\n0,0\n1,1\n", "repeated.csv"), ',');
  ASSERT_TRUE(repeated.WICFileImport(m_pDb));
  EXPECT_TRUE(repeated.CreateBSplineFromPointsArray(false).IsNull());
  EXPECT_FALSE(repeated.lastError().isEmpty());
}
} // namespace
