// The records of the constraint curve and the contour line as they have been
// filed: every parameter set apart, written field by field as the fixtures
// below hold them and read and written back the same; a record of each older
// version the kinds read gives back today's record of what it held.
#include "kvnBorderTestFixture.h"

#include "kvnDbConstrainCurve.h"
#include "kvnConstrainCurveParams.h"
#include "kvnDbContourLine.h"
#include "kvnTerrainLineFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbTaggedFiler.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string joined(const Lines& lines)
{
  std::string s;
  for (const std::string& l : lines)
    s += (s.empty() ? "" : "\n") + l;
  return s;
}

// The unit record of a line in metres, and of a new line that has read none (inches).
const Lines kMetreUnits = {"Int32 0", "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 6"};
const Lines kNewUnits = {"Int32 0", "Double 1", "Double 1", "Double 1", "Double 1", "Double 1", "Int32 1"};

// The curve's own fields past its version (3): the source, the smoothing
// (discontinuous), the wall type (none), the curve type (double), the side
// (right), the offset, the hole and no wall; the units (from version 2 on)
// and the four Z offsets (from 3 on).
const Lines kCurveOwn = {"Int8 0", "Int8 1", "Int8 0", "Int8 1", "Int8 1", "Double 0.625", "Bool true", "Bool false"};
const Lines kCurveOffsets = {"Int16 4", "Double 0.125", "Double 0.375", "Double 0.875", "Double 1.375"};
// The same with a wall stepped after, up to the wall's record.
const Lines kCurveWallOwn = {"Int8 0", "Int8 1", "Int8 3", "Int8 1", "Int8 1", "Double 0.625", "Bool true", "Bool true"};

// The contour line's own fields past its marker and version (2): the wall
// type (none), the line type (double), the side (right), the elevation, the
// offset and no wall; the units (from version 2 on).
const Lines kContourMarked = {"Int8 -100", "Int32 2"};
const Lines kContourOwn = {"Int8 0", "Int8 1", "Int8 1", "Double 4.25", "Double -0.625", "Bool false"};
// The same with a linear wall, up to the wall's record.
const Lines kContourWallOwn = {"Int8 1", "Int8 1", "Int8 1", "Double 4.25", "Double -0.625", "Bool true"};

// The field texts of the object from the byte offset on, at most count.
std::string filedFrom(const OdDbObject* object, OdDbDatabase* db, OdUInt64 from, std::size_t count)
{
  return kvnFiledTexts(object, db, from, int(count)).toStdString();
}

// The field texts of the last bytes of what the object writes.
std::string filedLast(const OdDbObject* object, OdDbDatabase* db, const Lines& last)
{
  OdSmartPtr<OdDbTaggedFiler> tail = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  kvnWriteFieldTexts(tail, last);
  OdSmartPtr<OdDbTaggedFiler> record = OdDbTaggedFiler::create(OdDb::kFileFiler, db);
  object->dwgOutFields(record);
  return filedFrom(object, db, record->length() - tail->length(), last.size() + 1);
}

} // namespace

class TerrainLineRecordTest : public BorderDrawingTest
{
protected:
  TerrainLineRecordTest() : BorderDrawingTest(true) {}

  // A double curve on the right, discontinuous, holed, with the wall type and
  // its own Z offsets.
  kvnDbConstrainCurvePtr curve(kvnDbConstrainCurve::CCWallType wallType)
  {
    kvnDbConstrainCurvePtr c = lineIn<kvnDbConstrainCurve>(m_pDb, fourPoints());
    kvnConstrainCurveParams p(c.get());
    p.smoothing = kvnLineDiscontinuous;
    p.type = kvnDbConstrainCurve::kDouble;
    p.side = kvnDbConstrainCurve::kRight;
    p.wallType = wallType;
    p.offset = 0.625;
    p.offsets = OdArray<double>({0.125, 0.375, 0.875, 1.375});
    p.wallWidth = 0.25;
    p.wallHeight = 1.5;
    p.wallTopHeight = 0.0625;
    p.applyTo(c.get());
    c->setHoleFlag(true);
    return c;
  }

  // A double contour line on the right below its level, with the wall type.
  kvnDbContourLinePtr contour(kvnDbContourLine::WallType wallType)
  {
    kvnDbContourLinePtr l = lineIn<kvnDbContourLine>(m_pDb, fourPoints());
    l->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kRight, 4.25, -0.625, wallType,
                 0.25, 1.5, 0.0625);
    return l;
  }

  // The bytes of the spline's own fields of the object.
  OdUInt64 splineBytes(const kvnDbWallCarrier* line)
  {
    OdSmartPtr<OdDbTaggedFiler> shape = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    line->kvnTerrainXSplineParent::dwgOutFields(shape);
    return shape->tell();
  }

  // The object's fields from the byte offset as fields lists them, and the
  // record read into a fresh one, which writes them and the whole record back the same.
  template <class Entity>
  void expectFiled(const OdSmartPtr<Entity>& object, OdUInt64 from, const Lines& fields)
  {
    EXPECT_EQ(filedFrom(object, m_pDb, from, fields.size()), joined(fields));
    OdSmartPtr<Entity> back = Entity::createObject();
    EXPECT_EQ(kvnReadBackFault(object, back, m_pDb).toStdString(), "");
    EXPECT_EQ(filedFrom(back, m_pDb, from, fields.size()), joined(fields));
  }

  // The record written by hand from the spline of the source and the fields,
  // the version word after the spline's fields or before them, read into a
  // fresh object; null when it is refused or not taken whole.
  template <class Entity>
  OdSmartPtr<Entity> readRecord(OdDbDatabase* pDb, const kvnDbWallCarrier* source, int versionFirst,
                                const Lines& fields)
  {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    if (versionFirst >= 0)
      f->wrInt32(versionFirst);
    source->kvnTerrainXSplineParent::dwgOutFields(f);
    EXPECT_TRUE(kvnWriteFieldTexts(f, fields));
    f->rewind();
    OdSmartPtr<Entity> read = Entity::createObject();
    if (read->dwgInFields(f) != eOk || !f->atEnd())
      return OdSmartPtr<Entity>();
    return read;
  }
};

TEST_F(TerrainLineRecordTest, TheConstraintCurveRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  const kvnDbConstrainCurvePtr plain = curve(kvnDbConstrainCurve::kWallNone);
  // Past the spline's fields and the version word.
  expectFiled(plain, splineBytes(plain) + 5, kCurveOwn + kMetreUnits + kCurveOffsets);
  const kvnDbConstrainCurvePtr walled = curve(kvnDbConstrainCurve::kWallSteppedAfter);
  ASSERT_TRUE(walled->hasWall());
  expectFiled(walled, splineBytes(walled) + 5, kCurveWallOwn);
  EXPECT_EQ(filedLast(walled, m_pDb, kMetreUnits + kCurveOffsets), joined(kMetreUnits + kCurveOffsets));
}

TEST_F(TerrainLineRecordTest, TheContourLineRecordFilesItsFieldsWhereTheyHaveAlwaysBeen)
{
  const kvnDbContourLinePtr plain = contour(kvnDbContourLine::kWallNone);
  expectFiled(plain, splineBytes(plain), kContourMarked + kContourOwn + kMetreUnits);
  const kvnDbContourLinePtr walled = contour(kvnDbContourLine::kWallLinear);
  ASSERT_TRUE(walled->hasWall());
  expectFiled(walled, splineBytes(walled), kContourMarked + kContourWallOwn);
  EXPECT_EQ(filedLast(walled, m_pDb, kMetreUnits), joined(kMetreUnits));
}

// Each version as it was filed, after the spline's fields or (in a drawing
// without the record stamp) before them, read into a fresh curve: written back
// as today's record, the units and offsets an older record lacks as a new curve has them.
TEST_F(TerrainLineRecordTest, ConstraintCurveRecordsOfEveryVersionReadAsTheyWereFiled)
{
  const kvnDbConstrainCurvePtr source = curve(kvnDbConstrainCurve::kWallNone);
  const OdUInt64 from = splineBytes(source) + 5;
  OdDbDatabasePtr unstamped = newDrawing();
  for (const bool versionFirst : {false, true})
    for (int version = 0; version <= kvnDbConstrainCurve::kVersion; ++version) {
      SCOPED_TRACE(testing::Message() << "version " << version << (versionFirst ? ", before the spline" : ""));
      const Lines filed = kCurveOwn + (version >= 2 ? kMetreUnits : Lines()) + (version >= 3 ? kCurveOffsets : Lines());
      const kvnDbConstrainCurvePtr read =
        versionFirst ? readRecord<kvnDbConstrainCurve>(unstamped, source, version, filed)
                     : readRecord<kvnDbConstrainCurve>(m_pDb, source, -1, Lines{"Int32 " + std::to_string(version)} + filed);
      ASSERT_FALSE(read.isNull());
      const Lines back = kCurveOwn + (version >= 2 ? kMetreUnits : kNewUnits) +
                         (version >= 3 ? kCurveOffsets : Lines{"Int16 0"});
      EXPECT_EQ(filedFrom(read, m_pDb, from, back.size() + 1), joined(back));
    }
}

// The same for the contour line: records without the marker are version 0.
TEST_F(TerrainLineRecordTest, ContourLineRecordsOfEveryVersionReadAsTheyWereFiled)
{
  const kvnDbContourLinePtr source = contour(kvnDbContourLine::kWallNone);
  // Past the marker and the version word.
  const OdUInt64 from = splineBytes(source) + 2 + 5;
  for (int version = -1; version <= kvnDbContourLine::kVersion; ++version) {
    SCOPED_TRACE(testing::Message() << "version " << version << (version < 0 ? " without the marker" : ""));
    const Lines marked = version < 0 ? Lines() : Lines{"Int8 -100", "Int32 " + std::to_string(version)};
    const kvnDbContourLinePtr read = readRecord<kvnDbContourLine>(
      m_pDb, source, -1, marked + kContourOwn + (version >= 2 ? kMetreUnits : Lines()));
    ASSERT_FALSE(read.isNull());
    const Lines back = kContourOwn + (version >= 2 ? kMetreUnits : kNewUnits);
    EXPECT_EQ(filedFrom(read, m_pDb, from, back.size() + 1), joined(back));
  }
}

// A copy from a line in millimetres brings the lengths the kinds file to
// metres, and leaves their other values as they are.
TEST_F(TerrainLineRecordTest, ACopyFromALineInMillimetresConvertsItsLengthsOnly)
{
  OdDbDatabasePtr millimetres = newDrawing();
  millimetres->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbConstrainCurvePtr from = lineIn<kvnDbConstrainCurve>(millimetres, fourPoints());
  kvnConstrainCurveParams p(from.get());
  p.type = kvnDbConstrainCurve::kDouble;
  p.side = kvnDbConstrainCurve::kRight;
  p.offset = 625.0;
  p.offsets = OdArray<double>({125.0, 375.0, 875.0, 1375.0});
  p.applyTo(from.get());
  from->setHoleFlag(true);
  const kvnDbConstrainCurvePtr to = curve(kvnDbConstrainCurve::kWallNone);
  to->setHoleFlag(false);
  ASSERT_TRUE(to->copyParametersFrom(from));
  EXPECT_EQ(filedFrom(to, m_pDb, splineBytes(to) + 5, 100), joined(kCurveOwn + kMetreUnits + kCurveOffsets));

  kvnDbContourLinePtr level = lineIn<kvnDbContourLine>(millimetres, fourPoints());
  kvnDbContourLine::WallType none = kvnDbContourLine::kWallNone;
  level->setParams(kvnLineSourceManualInput, kvnDbContourLine::kDouble, kvnDbContourLine::kRight, 4250.0, -625.0, none,
                   0.0, 0.0, 0.0);
  const kvnDbContourLinePtr line = lineIn<kvnDbContourLine>(m_pDb, fourPoints());
  ASSERT_TRUE(line->copyParametersFrom(level));
  EXPECT_EQ(filedFrom(line, m_pDb, splineBytes(line), 100), joined(kContourMarked + kContourOwn + kMetreUnits));
}

// The dictionaries as scripts have had them, and values of other types taken
// as they always were: a text that is no number as 0.
TEST_F(TerrainLineRecordTest, TheLinesDictionariesHoldTheirKeysAndTakeValuesOfOtherTypes)
{
  const kvnDbConstrainCurvePtr c = curve(kvnDbConstrainCurve::kWallSteppedAfter);
  EXPECT_EQ(dictionaryLines(c->getParametersDictionary()), "ConstrainCurveSide int 1\n"
                                                           "ConstrainCurveType int 1\n"
                                                           "DoubleLineOffset double 0.625\n"
                                                           "EntityType QString ConstrainCurve\n"
                                                           "WallHeight double 1.5\n"
                                                           "WallTopHeight double 0.0625\n"
                                                           "WallType int 3\n"
                                                           "WallWidth double 0.25\n"
                                                           "ZOffsets QVariantList 0.125,0.375,0.875,1.375");
  c->setParametersByDictionary({{QStringLiteral("ConstrainCurveType"), QStringLiteral("double")},
                                {QStringLiteral("ConstrainCurveSide"), QStringLiteral("0")},
                                {QStringLiteral("DoubleLineOffset"), QStringLiteral("far")},
                                {QStringLiteral("WallType"), QStringLiteral("1")},
                                {QStringLiteral("WallWidth"), 0.5}});
  EXPECT_EQ(dictionaryLines(c->getParametersDictionary()), "ConstrainCurveSide int 0\n"
                                                           "ConstrainCurveType int 0\n"
                                                           "DoubleLineOffset double 0\n"
                                                           "EntityType QString ConstrainCurve\n"
                                                           "WallHeight double 1.5\n"
                                                           "WallTopHeight double 0.0625\n"
                                                           "WallType int 1\n"
                                                           "WallWidth double 0.5\n"
                                                           "ZOffsets QVariantList 0.125,0.375,0.875,1.375");

  const kvnDbContourLinePtr l = contour(kvnDbContourLine::kWallLinear);
  EXPECT_EQ(dictionaryLines(l->getParametersDictionary()), "ContourLineSide int 1\n"
                                                           "ContourLineType int 1\n"
                                                           "DoubleLineOffset double -0.625\n"
                                                           "Elevation double 4.25\n"
                                                           "EntityType QString ContourLine\n"
                                                           "WallHeight double 1.5\n"
                                                           "WallTopHeight double 0.0625\n"
                                                           "WallType int 1\n"
                                                           "WallWidth double 0.25");
  l->setParametersByDictionary({{QStringLiteral("ContourLineType"), false},
                                {QStringLiteral("ContourLineSide"), QStringLiteral("left")},
                                {QStringLiteral("Elevation"), QStringLiteral("high")},
                                {QStringLiteral("DoubleLineOffset"), QStringLiteral("-1.5")}});
  EXPECT_EQ(dictionaryLines(l->getParametersDictionary()), "ContourLineSide int 0\n"
                                                           "ContourLineType int 0\n"
                                                           "DoubleLineOffset double -1.5\n"
                                                           "Elevation double 0\n"
                                                           "EntityType QString ContourLine\n"
                                                           "WallHeight double 1.5\n"
                                                           "WallTopHeight double 0.0625\n"
                                                           "WallType int 1\n"
                                                           "WallWidth double 0.25");
}
