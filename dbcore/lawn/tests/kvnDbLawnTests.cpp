/*
 * Tests the lawn entity without drawing it: default values, material quantities, clamping, unit
 * conversion, filing, text styles and settings. Records are written field by field into memory
 * filers, rewound and read into a new lawn, so the order of the writes is the layout under test.
 * Filers made with a null database stand for drawings without the format stamp, where the lawn's
 * version and fields come before the base record; otherwise the base comes first. The settings
 * tests go through an ini file in a temporary directory.
 */
#include "kvnLawnTestFixture.h"

#include "OdDbPolyline.h"
#include "OdDbTextStyleTable.h"
#include "OdDbTextStyleTableRecord.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

namespace {

class LawnTest : public LawnFixture
{
protected:

  // A lawn with hand-set results, labels and segments.
  kvnDbLawnPtr laidOutLawn()
  {
    // The lawn goes into model space before its values are set. The values differ from the
    // defaults asserted for a new lawn, so a field lost in filing shows up as a default.
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    addToModelSpace(lawn);
    lawn->setName(OD_T("Front & back"));
    lawn->setWidth(4.0);
    lawn->setLength(30.0);
    lawn->setAngle(0.5);
    lawn->setAlgId(1);
    lawn->setMinLength(0.3);
    lawn->setOffset(OdGePoint2d(1.5, -2.0));
    lawn->setCountRollsInColumn(4);
    lawn->setAddInReport(0, true);
    lawn->setAddInReport(7, true);
    lawn->setTextSize(0.4);
    lawn->setReportPosition(OdGePoint3d(7, 8, 0));
    // Three rolls, 60 of piece perimeter, a contour of 40 and an area of 100. The tape length that
    // follows is (60 + 40) / 2 = 50, which the round trip checks.
    lawn->setLayoutResults(3, 60.0, 40.0, 100.0, m_pDb);
    kvnDbLawn::Label label;
    label.text = OD_T("A1");
    label.position = OdGePoint3d(1, 2, 0);
    label.flag = 1;
    label.alignment = 17;
    lawn->labels().append(label);
    kvnDbLawn::Segment segment;
    segment.start = OdGePoint3d(0, 0, 0);
    segment.end = OdGePoint3d(5, 0, 0);
    segment.color.setColorIndex(1);
    segment.linetype = 1;
    lawn->rollSegments().push_back(segment);
    return lawn;
  }
};

// The lawn fields of the record from "name" to the report flags, as the
// layout of version v holds them.
void writeRecord(OdDbDwgFiler* f, OdInt64 v, double width)
{
  f->wrString(OD_T("old"));
  f->wrDouble(width);
  // The reader takes these by position and not by name, so the order must stay as it is, and the
  // callers add the label count and everything after it themselves.
  for (double d : {20.0, 0.25, 0.1, 11.0, 6.0, 12.0, 0.3})
    f->wrDouble(d);
  f->wrInt32(50);
  f->wrInt32(7);
  f->wrDouble(40.0);
  f->wrDouble(20.0);
  f->wrInt32(8);
  // From VER5 on the algorithm and the minimum length are filed here. Leaving them out for older
  // versions keeps the later fields at the places the reader expects.
  if (v >= kvnDbLawn::VER5)
  {
    f->wrInt32(1);
    f->wrDouble(0.7);
  }
  f->wrInt32(2);
  f->wrDouble(33.0);
  f->wrDouble(22.0);
  f->wrDouble(44.0);
  f->wrPoint2d(OdGePoint2d(1, 1));
  f->wrDouble(3.0);
  f->wrInt32(6);
  f->wrString(OD_T(""));
  f->wrInt32(1);
  f->wrInt32(0);
  if (v >= kvnDbLawn::VER8)
  {
    // The flags follow their own count. Row 2 alone is set, so a reader that is off by one row
    // fails the test.
    f->wrInt16(8);
    for (int i = 0; i < 8; ++i)
      f->wrBool(i == 2);
  }
}

void writeLabel(OdDbDwgFiler* f, OdInt64 v, const OdGeVector3d& direction, double oldAlignment)
{
  f->wrString(OD_T("L"));
  f->wrPoint3d(OdGePoint3d(1, 1, 0));
  f->wrVector3d(direction);
  f->wrVector3d(OdGeVector3d::kZAxis);
  f->wrInt64(1);
  // The alignment has three forms: VER1 files a double, 0x210318 files nothing and the other
  // versions file the packed integer, here 33. The old double is ignored outside VER1.
  if (v == kvnDbLawn::VER1)
    f->wrDouble(oldAlignment);
  else if (v != 0x210318)
    f->wrInt32(33);
}

// The base record of a drawing without the format stamp, with no sources.
void writeFrozenBase(OdDbDwgFiler* f)
{
  f->wrInt64(0);
  // The qualified call bypasses the virtual override, so only the curve's part of the record is
  // written and none of the lawn's fields.
  kvnDbLawn::createObject()->OdDbCurve::dwgOutFields(f);
}

TEST_F(LawnTest, NewLawnHasDefaultsAndNoMaterial)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  EXPECT_DOUBLE_EQ(lawn->getWidth(), 2.5);
  EXPECT_DOUBLE_EQ(lawn->getLength(), 25.0);
  EXPECT_DOUBLE_EQ(lawn->getExtraLength(), 0.05);
  EXPECT_EQ(lawn->getStaplesPack(), 100);
  EXPECT_EQ(lawn->getCountRollsInColumn(), 10);
  EXPECT_EQ(lawn->getOffset(), OdGePoint2d(3.0, 0.0));
  EXPECT_EQ(lawn->getUnit(), kvnDbLawn::kUnitMeters);
  EXPECT_DOUBLE_EQ(lawn->getTextSize(), 0.3);
  EXPECT_EQ(lawn->backgroundColor().colorIndex(), 2);
  for (int row = 0; row < kvnDbLawn::kReportRows; ++row)
    EXPECT_FALSE(lawn->getAddInReport(row));
  // Until a layout has been set there are no rolls, and each piece count has to be zero, not one
  // package by rounding.
  EXPECT_EQ(lawn->getCountRolls(), 0);
  EXPECT_EQ(lawn->getTapePiece(), 0);
  EXPECT_EQ(lawn->getGluePiece(), 0);
  EXPECT_EQ(lawn->getStaplePiece(), 0);
  EXPECT_TRUE(lawn->displayHatchProperties());
  EXPECT_EQ(lawn->hatchSurfaceMode(), 2);
  EXPECT_TRUE(lawn->isKindOf(kvnDbPolyShapeBase::desc()));
}

TEST_F(LawnTest, MaterialQuantitiesFollowTheLastLayout)
{
  struct Case
  {
    const char* name;
    double perimeter, stapleDistance;
    int staplesPack, expected;
  } cases[] = {{"one package", 10.0, 0.2, 100, 1},
               {"partial packages round up", 10.0, 0.2, 10, 5},
               {"95 staples in packs of 10", 19.0, 0.2, 10, 10},
               {"no staple distance", 10.0, 0.0, 100, 0},
               {"no pack size", 10.0, 0.2, 0, 0}};
  // Both perimeters are equal, which makes the tape length equal to them as well. For 19.0 at a
  // distance of 0.2 there are 95 staples, 9.5 packs of 10, so 10 packs. A zero distance or pack
  // size must give 0 and not a division by zero.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    lawn->setStapleDistance(c.stapleDistance);
    lawn->setStaplesPack(c.staplesPack);
    lawn->setLayoutResults(1, c.perimeter, c.perimeter, 0.0, m_pDb);
    EXPECT_EQ(lawn->getStaplePiece(), c.expected);
  }

  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  // The pieces' perimeter of 60 counts each inner joint twice and the contour once: (60 - 40) / 2
  // = 10 of joints, and with the contour 50 of tape. At 10 per pack that is 5 pieces.
  lawn->setLayoutResults(2, 60.0, 40.0, 100.0, nullptr);
  EXPECT_DOUBLE_EQ(lawn->getTapeLength(), 50.0);
  EXPECT_EQ(lawn->getTapePiece(), 5);
  EXPECT_DOUBLE_EQ(lawn->getPGJTapeLength(), 10.0);
  EXPECT_EQ(lawn->getPgjTapePiece(), 1);
  // Without a layout drawing the glue weight is the tape length.
  EXPECT_DOUBLE_EQ(lawn->getGlueWeight(), 50.0);
  // Both results carry 5 percent extra: 100 becomes 105 and 40 becomes 42.
  EXPECT_DOUBLE_EQ(lawn->getAntiWeedArea(), 105.0);
  EXPECT_DOUBLE_EQ(lawn->getEdgingLength(), 42.0);
  // A pack length of zero gives no pieces, as with the staples.
  lawn->setTapeLengthPack(0.0);
  EXPECT_EQ(lawn->getTapePiece(), 0);
}

TEST_F(LawnTest, MillimetreDrawingsCountGlueAndInfillInMetres)
{
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  addToModelSpace(lawn);
  // 10 m by 10 m in millimetres: 40000 mm perimeter, 1e8 mm² area.
  lawn->setLayoutResults(1, 4000.0, 4000.0, 1e8, m_pDb);
  EXPECT_DOUBLE_EQ(lawn->getGlueWeight(), 1.0);
  // One square metre is 1e6 square millimetres, so 1e8 becomes 100. The comparison allows for
  // rounding in the conversion.
  EXPECT_NEAR(lawn->getFixedLawnArea(), 100.0, 1e-9);
  // 50 kg per m² over 100 m² is 5000 kg, 200 packs of 25 kg; the raw area
  // in mm² would give a million times more.
  EXPECT_NEAR(lawn->getSandWeight(), 5000.0, 1e-6);
  EXPECT_DOUBLE_EQ(lawn->getSandPiece(), 200.0);
}

TEST_F(LawnTest, ValidationClampsIntoWorkableRanges)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  addToModelSpace(lawn);
  // Each value lies outside its range, and setters take it as given; ValidateInputData does the
  // clamping.
  lawn->setWidth(0.0);
  lawn->setLength(500.0);
  lawn->setStaplesPack(3);
  lawn->setCountRollsInColumn(0);
  lawn->setExtraLength(80.0);
  lawn->setMinLength(200.0);
  lawn->ValidateInputData();
  EXPECT_DOUBLE_EQ(lawn->getWidth(), 0.1);
  EXPECT_DOUBLE_EQ(lawn->getLength(), 100.0);
  EXPECT_EQ(lawn->getStaplesPack(), 10);
  EXPECT_EQ(lawn->getCountRollsInColumn(), 1);
  // An extra length of 80 would fit into half of the 500 asked for, but not into half of the
  // clamped 100. The limit therefore has to come from the length after clamping, so that a usable
  // part of the roll remains.
  EXPECT_LT(lawn->getExtraLength(), 50.0);
  EXPECT_GT(lawn->getLength() - 2 * lawn->getExtraLength(), 0.0);
  EXPECT_DOUBLE_EQ(lawn->getMinLength(), 100.0);
  // The second pass checks the lower ends: negative lengths become 0, which is itself allowed for
  // both.
  lawn->setExtraLength(-1.0);
  lawn->setMinLength(-1.0);
  lawn->ValidateInputData();
  EXPECT_DOUBLE_EQ(lawn->getExtraLength(), 0.0);
  EXPECT_DOUBLE_EQ(lawn->getMinLength(), 0.0);
}

TEST_F(LawnTest, UnitChangeConvertsTheMemberList)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->setDatabaseDefaults(m_pDb);
  addToModelSpace(lawn);
  // A lawn made in a drawing starts in the drawing's unit, not in inches.
  EXPECT_EQ(lawn->unitTransform().getLastUnit(), OdDb::kUnitsMeters);
  lawn->setAngle(0.7);
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  // The identity moves nothing, but the call makes the lawn notice that the drawing's unit has
  // changed and convert its lengths.
  ASSERT_EQ(lawn->transformBy(OdGeMatrix3d::kIdentity), eOk);
  // Lengths grow by 1000, so 2.5 m becomes 2500 mm. The angle, the percentage, the pack count and
  // the weight are no lengths and must stay as they were.
  EXPECT_DOUBLE_EQ(lawn->getWidth(), 2500.0);
  EXPECT_DOUBLE_EQ(lawn->getOffset().x, 3000.0);
  EXPECT_DOUBLE_EQ(lawn->getTextSize(), 300.0);
  EXPECT_DOUBLE_EQ(lawn->getAngle(), 0.7);
  EXPECT_DOUBLE_EQ(lawn->getEdgingExtra(), 5.0);
  EXPECT_EQ(lawn->getStaplesPack(), 100);
  EXPECT_DOUBLE_EQ(lawn->getGlueWeightPack(), 5.0);
}

TEST_F(LawnTest, RecordRoundTripsThroughFileCopyAndUndoFilers)
{
  kvnDbLawnPtr lawn = laidOutLawn();
  // The same record has to survive saving, copying and undo, so one set of expectations serves all
  // three filer types.
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kCopyFiler, OdDb::kUndoFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbLawnPtr back = refiled<kvnDbLawn>(lawn, type);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back->getName(), OdString(OD_T("Front & back")));
    EXPECT_DOUBLE_EQ(back->getWidth(), 4.0);
    EXPECT_DOUBLE_EQ(back->getLength(), 30.0);
    EXPECT_DOUBLE_EQ(back->getAngle(), 0.5);
    EXPECT_EQ(back->getAlgId(), 1);
    EXPECT_DOUBLE_EQ(back->getMinLength(), 0.3);
    EXPECT_EQ(back->getOffset(), OdGePoint2d(1.5, -2.0));
    EXPECT_EQ(back->getCountRollsInColumn(), 4);
    EXPECT_EQ(back->getCountRolls(), 3);
    EXPECT_DOUBLE_EQ(back->getLawnArea(), 100.0);
    EXPECT_DOUBLE_EQ(back->getLawnPerimeter(), 40.0);
    EXPECT_DOUBLE_EQ(back->getTapeLength(), 50.0);
    // Rows 0 and 7 were set and row 3 was not, which shows that each flag returns to its own row.
    EXPECT_TRUE(back->getAddInReport(0));
    EXPECT_FALSE(back->getAddInReport(3));
    EXPECT_TRUE(back->getAddInReport(7));
    EXPECT_DOUBLE_EQ(back->getTextSize(), 0.4);
    EXPECT_EQ(back->reportPosition(), OdGePoint3d(7, 8, 0));
    EXPECT_EQ(back->unitTransform().getLastUnit(), lawn->unitTransform().getLastUnit());
    ASSERT_EQ(back->labels().size(), 1u);
    EXPECT_EQ(back->labels()[0].text, OdString(OD_T("A1")));
    EXPECT_EQ(back->labels()[0].position, OdGePoint3d(1, 2, 0));
    EXPECT_EQ(back->labels()[0].flag, 1);
    EXPECT_EQ(back->labels()[0].alignment, 17);
    ASSERT_EQ(back->rollSegments().size(), 1u);
    EXPECT_EQ(back->rollSegments().front().end, OdGePoint3d(5, 0, 0));
    EXPECT_EQ(back->rollSegments().front().linetype, 1);
    EXPECT_EQ(back->rollSegments().front().color.colorIndex(), 1);
  }
}

TEST_F(LawnTest, NewerRecordIsRefusedBeforeAnyField)
{
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  // The qualified call writes the base part alone, so the lawn's version word can be set by hand
  // behind it to one above the newest known.
  lawn->kvnDbPolyShapeBase::dwgOutFields(f);
  f->wrInt64(kvnDbLawn::_Version + 1);
  f->wrString(OD_T("not read"));
  f->rewind();
  kvnDbLawnPtr back = kvnDbLawn::createObject();
  EXPECT_EQ(back->dwgInFields(f), eInvalidFileVersion);
  // An empty name proves that reading stopped at the version: the next field filed is the string
  // that would have become the name.
  EXPECT_EQ(back->getName(), OdString());

  // The same in a drawing without the stamp, where the word comes first.
  OdSmartPtr<OdDbTaggedFiler> old = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  old->wrInt64(kvnDbLawn::_Version + 1);
  old->wrString(OD_T("not read"));
  old->rewind();
  EXPECT_EQ(back->dwgInFields(old), eInvalidFileVersion);
  EXPECT_EQ(back->getName(), OdString());
}

namespace {

// The transform of a lawn made in a drawing without a unit of its own.
kvnFieldEntityUnitTransform drawingUnitTransform()
{
  kvnFieldEntityUnitTransform t;
  t.Reset(nullptr);
  return t;
}

} // namespace

TEST_F(LawnTest, FrozenLayoutsReadWhatTheyHold)
{
  // Fields a version lacks are expected at the constructor's values: 0 and 0.1 before VER5, and a
  // text size of 0.3 before VER6. The filed values 1, 0.7 and 0.9 differ from these, so a skipped
  // field and a read one cannot be confused.
  struct Case
  {
    const char* name;
    OdInt64 version;
    int algId;
    double minLength;
    bool flagRow2;
    double textSize;
  } cases[] = {{"before the algorithm", kvnDbLawn::VER4, 0, 0.1, false, 0.3},
               {"with the algorithm", kvnDbLawn::VER5, 1, 0.7, false, 0.3},
               {"with text size", kvnDbLawn::VER6, 1, 0.7, false, 0.9},
               {"with report flags", kvnDbLawn::VER8, 1, 0.7, true, 0.9}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
    f->wrInt64(c.version);
    writeRecord(f, c.version, 3.5);
    // One label and then no roll segments: each list is filed behind its own count.
    f->wrInt64(1);
    writeLabel(f, c.version, OdGeVector3d::kXAxis, 0);
    f->wrInt64(0);
    // VER6 adds the text size and the unit transform, and VER7 the report position behind them.
    // The base record has to follow directly, so a field too many or too few here would shift it.
    if (c.version >= kvnDbLawn::VER6)
    {
      f->wrDouble(0.9);
      kvnFieldEntityUnitTransform units;
      units.Reset(m_pDb);
      units.dwgOutFields(f);
      if (c.version >= kvnDbLawn::VER7)
        f->wrPoint3d(OdGePoint3d(4, 4, 0));
    }
    writeFrozenBase(f);
    f->rewind();
    kvnDbLawnPtr back = kvnDbLawn::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_DOUBLE_EQ(back->getWidth(), 3.5);
    EXPECT_EQ(back->getStaplesPack(), 50);
    EXPECT_EQ(back->getCountRolls(), 2);
    EXPECT_EQ(back->getAlgId(), c.algId);
    EXPECT_DOUBLE_EQ(back->getMinLength(), c.minLength);
    EXPECT_EQ(back->getAddInReport(2), c.flagRow2);
    EXPECT_DOUBLE_EQ(back->getTextSize(), c.textSize);
    // Without a filed unit transform the lawn starts in its drawing's unit,
    // never in the constructor's inches.
    EXPECT_EQ(back->unitTransform().getLastUnit(), drawingUnitTransform().getLastUnit());
    ASSERT_EQ(back->labels().size(), 1u);
    EXPECT_EQ(back->labels()[0].alignment, 33);
  }
}

TEST_F(LawnTest, OldestLayoutsMapAlignmentAndDropVerticalLabels)
{
  // The old double maps to the packed alignment: -1.0 to 33, 0.5 to 1 and -0.5 to 17. The label
  // along the y axis is filed like the others but must be gone after reading, and a record without
  // an alignment gives 0.
  struct Case
  {
    const char* name;
    OdInt64 version;
    double oldAlignment;
    OdGeVector3d direction;
    int alignment;
    unsigned labels;
  } cases[] = {{"bottom right", kvnDbLawn::VER1, -1.0, OdGeVector3d::kXAxis, 33, 1},
               {"centre", kvnDbLawn::VER1, 0.5, OdGeVector3d::kXAxis, 1, 1},
               {"middle", kvnDbLawn::VER1, -0.5, OdGeVector3d::kXAxis, 17, 1},
               {"vertical label dropped", kvnDbLawn::VER1, 0.5, OdGeVector3d::kYAxis, 0, 0},
               {"no alignment filed", 0x210318, 0, OdGeVector3d::kXAxis, 0, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
    f->wrInt64(c.version);
    // These layouts begin with the angle and the width, where the later ones begin with the name,
    // so the reader has to choose its field order by the version.
    f->wrDouble(0.25);
    f->wrDouble(2.0);
    f->wrDouble(20.0);
    f->wrDouble(0.1);
    f->wrPoint2d(OdGePoint2d(1, 1));
    f->wrString(OD_T(""));
    f->wrInt32(1);
    f->wrInt64(1);
    writeLabel(f, c.version, c.direction, c.oldAlignment);
    f->wrDouble(0);
    f->wrDouble(0);
    writeFrozenBase(f);
    f->rewind();
    kvnDbLawnPtr back = kvnDbLawn::createObject();
    ASSERT_EQ(back->dwgInFields(f), eOk);
    EXPECT_DOUBLE_EQ(back->getWidth(), 2.0);
    EXPECT_DOUBLE_EQ(back->getAngle(), 0.25);
    // No roll data in these layouts: the constructor's values stay.
    EXPECT_DOUBLE_EQ(back->getTapeLengthPack(), 10.0);
    EXPECT_EQ(back->unitTransform().getLastUnit(), drawingUnitTransform().getLastUnit());
    ASSERT_EQ(back->labels().size(), c.labels);
    // The dropped label leaves the list empty, and index 0 must not be read then.
    if (c.labels)
    {
      EXPECT_EQ(back->labels()[0].alignment, c.alignment);
    }
  }
}

TEST_F(LawnTest, OldestLayoutWithFiledResultsWritesWhatReadsBack)
{
  // A record of the first layout without labels, then a base of the frozen
  // layout that holds results (none of them).
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, nullptr);
  f->wrInt64(kvnDbLawn::VER1);
  for (double d : {0.25, 2.0, 20.0, 0.1})
    f->wrDouble(d);
  f->wrPoint2d(OdGePoint2d(1, 1));
  f->wrString(OD_T(""));
  f->wrInt32(1);
  f->wrInt64(0);
  f->wrDouble(0);
  f->wrDouble(0);
  // A real base version stands here, where writeFrozenBase files 0, so the reader also expects the
  // result lists, the hatch fields and the units that follow.
  f->wrInt64(kvnDbPolyShapeBase::_Version);
  kvnDbLawn::createObject()->OdDbCurve::dwgOutFields(f);
  f->wrInt32(0);
  f->wrBool(false);
  for (int i = 0; i < 3; ++i)
    f->wrInt32(0);
  kvnShapeHatchFields().dwgOut(f);
  kvnFieldEntityUnitTransform units;
  units.Reset(m_pDb);
  units.dwgOutFields(f);
  f->rewind();
  kvnDbLawnPtr back = kvnDbLawn::createObject();
  ASSERT_EQ(back->dwgInFields(f), eOk);

  // The lawn read from the old layout is written in the present one, read again and written once
  // more. Equal bytes show that the old record left nothing behind that the present layout files
  // but does not restore.
  OdSmartPtr<OdDbTaggedFiler> written = filer(OdDb::kFileFiler);
  back->dwgOutFields(written);
  const std::vector<OdUInt8> record = written->takeData();
  OdSmartPtr<OdDbTaggedFiler> in = filer(OdDb::kFileFiler);
  in->openForRead(record.data(), record.size());
  kvnDbLawnPtr again = kvnDbLawn::createObject();
  ASSERT_EQ(again->dwgInFields(in), eOk);
  OdSmartPtr<OdDbTaggedFiler> rewritten = filer(OdDb::kFileFiler);
  again->dwgOutFields(rewritten);
  EXPECT_EQ(rewritten->takeData(), record);
}

TEST_F(LawnTest, DamagedRecordsAreRefused)
{
  kvnDbLawnPtr lawn = laidOutLawn();
  OdSmartPtr<OdDbTaggedFiler> whole = filer(OdDb::kFileFiler);
  lawn->dwgOutFields(whole);
  // A label count past the end of the data.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
  lawn->kvnDbPolyShapeBase::dwgOutFields(f);
  f->wrInt64(kvnDbLawn::_Version);
  writeRecord(f, kvnDbLawn::_Version, 2.0);
  // A count of 2 to the power of 40 must be refused against the data that is left, before any
  // memory is reserved for that many labels.
  f->wrInt64(OdInt64(1) << 40);
  f->rewind();
  kvnDbLawnPtr back = kvnDbLawn::createObject();
  EXPECT_EQ(back->dwgInFields(f), eInvalidInput);
  EXPECT_TRUE(back->labels().empty());
  // Read into a laid-out lawn, the refused record leaves its fields as they were.
  f->rewind();
  // The record up to the count is readable and holds the name "old" and a width of 2.0. Finding
  // the lawn's own name and 4.0 afterwards shows that nothing is taken over until the whole record
  // has passed.
  EXPECT_EQ(lawn->dwgInFields(f), eInvalidInput);
  EXPECT_EQ(lawn->getName(), OdString(OD_T("Front & back")));
  EXPECT_EQ(lawn->getWidth(), 4.0);
  EXPECT_EQ(lawn->labels().size(), 1u);
  // A truncated record throws the filer's error.
  OdSmartPtr<OdDbTaggedFiler> cut = filer(OdDb::kFileFiler);
  lawn->kvnDbPolyShapeBase::dwgOutFields(cut);
  cut->wrInt64(kvnDbLawn::_Version);
  // The data ends after the name, so the read of the next field runs out. That surfaces as an
  // exception, while a bad count comes back as an error code.
  cut->wrString(OD_T("short"));
  cut->rewind();
  EXPECT_THROW(kvnDbLawn::createObject()->dwgInFields(cut), OdError);
}

TEST_F(LawnTest, TextStyleTakesTheFirstStyleAndItsFixedHeight)
{
  OdSmartPtr<OdDbTextStyleTable> table = m_pDb->getTextStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdSmartPtr<OdDbTextStyleTableRecord> fixed = OdDbTextStyleTableRecord::createObject();
  fixed->setName(OD_T("Fixed"));
  fixed->setTextSize(0.75);
  table->add(fixed);
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  addToModelSpace(lawn);
  OdDbSymbolTableIteratorPtr it = table->newIterator();
  // The first style is asked from the table and not assumed by name. A lawn placed in the drawing
  // has to take that one by default.
  const OdString first = it->getRecord()->getName();
  EXPECT_EQ(lawn->getTextStyle(), first);
  lawn->setTextStyle(OD_T("Fixed"));
  // A style with a fixed height overrides the sizes derived from the roll width, for normal and
  // small labels alike.
  EXPECT_DOUBLE_EQ(lawn->labelStyle().textSize(), 0.75);
  EXPECT_DOUBLE_EQ(lawn->smallLabelStyle().textSize(), 0.75);
  EXPECT_EQ(lawn->getTextStyleId(), fixed->objectId());
  lawn->setTextStyle(first);
  // The derived sizes apply only when the first style has no height of its own. With the default
  // width of 2.5 they are 0.5 and 0.25.
  if (OdDbTextStyleTableRecord::cast(it->getRecord())->textSize() <= 0.0)
  {
    EXPECT_DOUBLE_EQ(lawn->labelStyle().textSize(), lawn->getWidth() / 5);
    EXPECT_DOUBLE_EQ(lawn->smallLabelStyle().textSize(), lawn->getWidth() / 10);
  }
}

// Each test gets its own directory, which is removed with the fixture, so no test sees settings
// saved by another or by the user.
class LawnSettingsTest : public LawnTest
{
protected:
  QString path() const { return m_dir.filePath(QStringLiteral("settings.ini")); }
  QTemporaryDir m_dir;
};

TEST_F(LawnSettingsTest, SettingsSavedInMillimetresLoadIntoMetres)
{
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbLawnPtr source = kvnDbLawn::createObject();
  // This lawn is in no drawing, so 4000 is just a number until SaveToSettings is told the
  // millimetre database.
  source->setWidth(4000.0);
  source->setAngle(0.3);
  source->setGlueWeightPack(7.0);
  source->setStaplesPack(250);
  source->setAddInReport(4, true);
  {
    QSettings settings(path(), QSettings::IniFormat);
    source->SaveToSettings(settings, mm);
  }
  QSettings settings(path(), QSettings::IniFormat);
  // The unit is stored next to the values; the load needs it to turn 4000 mm into 4 m in a metre
  // drawing. The angle, the weight and the counts come back unconverted.
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbLawn/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->LoadFromSettings(settings, m_pDb);
  EXPECT_DOUBLE_EQ(lawn->getWidth(), 4.0);
  EXPECT_DOUBLE_EQ(lawn->getAngle(), 0.3);
  EXPECT_DOUBLE_EQ(lawn->getGlueWeightPack(), 7.0);
  EXPECT_EQ(lawn->getStaplesPack(), 250);
  EXPECT_TRUE(lawn->getAddInReport(4));
  EXPECT_FALSE(lawn->getAddInReport(3));
}

TEST_F(LawnSettingsTest, EmptySettingsKeepTheDoublesAndZeroTheCounts)
{
  struct Case
  {
    const char* name;
    OdDb::UnitsValue units;
    double width;
  } cases[] = {{"metres", OdDb::kUnitsMeters, 2.5},
               // The metric defaults are converted like stored values.
               {"first lawn in millimetres", OdDb::kUnitsMillimeters, 2500.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_pDb->setINSUNITS(c.units);
    QSettings settings(path(), QSettings::IniFormat);
    kvnDbLawnPtr lawn = kvnDbLawn::createObject();
    // The file holds no keys. In the millimetre case the default width of 2.5 therefore still has
    // to be converted, to 2500.
    lawn->LoadFromSettings(settings, m_pDb);
    EXPECT_DOUBLE_EQ(lawn->getWidth(), c.width);
    EXPECT_DOUBLE_EQ(lawn->getAngle(), 0.0);
    EXPECT_EQ(lawn->getStaplesPack(), 0);
    // These two percentages fall to 0 along with the counts, although a new lawn has 5 for edging.
    EXPECT_DOUBLE_EQ(lawn->getAntiWeedExtra(), 0.0);
    EXPECT_DOUBLE_EQ(lawn->getEdgingExtra(), 0.0);
    EXPECT_EQ(lawn->getAlgId(), 0);
    for (int row = 0; row < kvnDbLawn::kReportRows; ++row)
      EXPECT_FALSE(lawn->getAddInReport(row));
  }
}

TEST_F(LawnSettingsTest, ValuesThatAreNoNumbersLeaveTheMember)
{
  {
    QSettings settings(path(), QSettings::IniFormat);
    // A text in place of a number must leave only its own member alone: the width stays 2.5 while
    // the length beside it still loads as 30.
    settings.setValue(QStringLiteral("kvnDbLawn/rollsWidth"), QStringLiteral("wide"));
    settings.setValue(QStringLiteral("kvnDbLawn/rollsLength"), 30.0);
    settings.setValue(QStringLiteral("kvnDbLawn/staplesPack"), QStringLiteral("many"));
    settings.setValue(QStringLiteral("kvnDbLawn/DisplaysUnit"), int(OdDb::kUnitsMeters));
  }
  QSettings settings(path(), QSettings::IniFormat);
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->LoadFromSettings(settings, m_pDb);
  EXPECT_DOUBLE_EQ(lawn->getWidth(), 2.5);
  EXPECT_DOUBLE_EQ(lawn->getLength(), 30.0);
  // A bad count keeps the constructor's 100, unlike a missing one, which loads as 0.
  EXPECT_EQ(lawn->getStaplesPack(), 100);
}

TEST_F(LawnSettingsTest, TheHatchOfTheAreaShapeGoesWithTheLawnSettings)
{
  kvnDbLawnPtr source = kvnDbLawn::createObject();
  source->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), 0.25, 2.0, 1.0);
  {
    QSettings settings(path(), QSettings::IniFormat);
    source->SaveToSettings(settings, m_pDb);
  }
  QSettings settings(path(), QSettings::IniFormat);
  // The hatch is kept under the base shape's own group and not under the lawn's, so saving a lawn
  // has to write both.
  EXPECT_TRUE(settings.contains(QStringLiteral("kvnPolyShapeBase/hatchPattern")));
  kvnDbLawnPtr lawn = kvnDbLawn::createObject();
  lawn->LoadFromSettings(settings, m_pDb);
  EXPECT_EQ(lawn->patternName(), OdString(OD_T("ANSI31")));
  // The lawn's hatch colour stays when the file holds none.
  settings.remove(QStringLiteral("kvnPolyShapeBase/hatchBgColor"));
  kvnDbLawnPtr fresh = kvnDbLawn::createObject();
  // The colour is taken before loading, so the comparison holds whatever colour the constructor
  // sets.
  const OdCmColor own = fresh->backgroundColor();
  fresh->LoadFromSettings(settings, m_pDb);
  EXPECT_EQ(fresh->backgroundColor(), own);
}

} // namespace
