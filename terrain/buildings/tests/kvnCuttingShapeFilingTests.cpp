// The cutting shape's values through every filer, the layouts it reads (the
// record before it filed them, version 1 without a unit, the frozen layout),
// damaged records, a saved drawing and the unit change of a transform.
#include "kvnDbCuttingShape.h"
#include "kvnDbVersion.h"
#include "kvnBuildingsTestFixture.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdGeMatrix3d.h"
#include "../../builders/tests/kvnWrittenAndRead.h"
#include "../../builders/tests/kvnReadResult.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Files the cutting shape's two lengths, its switch and its unit, and reads them into a new shape.
// Records come from the shape itself or from record(), which puts the version word before the
// spline's fields in the frozen layout and after them in the current one and lets the case write
// the rest. The reading shape first gets values that no case writes, so a refused record that left
// something behind would show. The last test takes a shape through a saved drawing and checks that
// a unit change converts its lengths once.
class CuttingShapeFilingTest : public BuildingsModuleTest
{
protected:
  // A square shape in model space with the three values.
  kvnDbCuttingShapePtr addShape(double deepness, double cutSize, bool active, OdDbDatabase* pDb = nullptr)
  {
    if (!pDb)
      pDb = m_pDb.get();
    kvnDbCuttingShapePtr shape = kvnDbCuttingShape::createObject();
    setClosedOutline(*shape, pDb,
                     pointsOf({OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)}));
    shape->setParams(deepness, cutSize, active);
    appendToModelSpace(pDb, shape);
    return shape;
  }
  // The members start at values that getParams overwrites through its reference arguments. The
  // table also uses the type for what a reader should hold.
  struct Values
  {
    double deepness = 0, cutSize = 0;
    bool active = false;
  };
  static Values valuesOf(const kvnDbCuttingShape& shape)
  {
    Values v;
    shape.getParams(v.deepness, v.cutSize, v.active);
    return v;
  }

};

// A marker and not a version: in the current layout record() leaves the version word out when it
// meets it. The frozen layout writes its word whatever it is, so the marker does not suit a frozen
// case.
const OdInt32 kNoVersionWord = -1000;

// A record of one of the layouts; `body` writes what follows the spline's fields.
OdSmartPtr<OdDbTaggedFiler> record(const kvnDbCuttingShape& source, OdDbDatabase* pDb, bool frozen, OdInt32 version,
                                   const std::function<void(OdDbDwgFiler*)>& body)
{
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
  if (frozen)
    filer->wrInt32(version);
  // The qualified name calls the parent's filing directly. The shape's own dwgOutFields would add
  // a version and the values itself, and the case could no longer choose them.
  source.kvnTerrainXSplineParent::dwgOutFields(filer.get());
  if (!frozen && version != kNoVersionWord)
    filer->wrInt32(version);
  if (body)
    body(filer.get());
  // Back to the start, or the reader would begin at the end of what was just written.
  filer->rewind();
  return filer;
}

void values(OdDbDwgFiler* f, double deepness, double cutSize, bool active)
{
  f->wrDouble(deepness);
  f->wrDouble(cutSize);
  f->wrBool(active);
}

} // namespace

TEST_F(CuttingShapeFilingTest, ValuesAndUnitSurviveEveryFilerAndTheClone)
{
  OdDbDatabasePtr mm = drawing(OdDb::kUnitsMillimeters);
  // 120, 0 and false all differ from 0, 1 and true, which is what a record without these fields
  // reads as. A filer that lost them could not pass.
  kvnDbCuttingShapePtr shape = addShape(120.0, 0.0, false, mm);
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kUndoFiler, OdDb::kWblockCloneFiler})
  {
    SCOPED_TRACE(type);
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, mm);
    shape->dwgOutFields(filer.get());
    filer->rewind();
    kvnDbCuttingShapePtr read = kvnDbCuttingShape::createObject();
    ASSERT_EQ(read->dwgInFields(filer.get()), eOk);
    // Nothing left means that the reader took exactly what the writer wrote. A surplus would shift
    // whatever is read next from the same filer.
    EXPECT_EQ(filer->bytesLeft(), 0u);
    const Values v = valuesOf(*read);
    EXPECT_EQ(v.deepness, 120.0);
    EXPECT_EQ(v.cutSize, 0.0);
    EXPECT_FALSE(v.active);
    EXPECT_EQ(read->unitTransform().getLastUnit(), OdDb::kUnitsMillimeters);
  }
  // The building copies each shape before it moves it into the drawing.
  kvnDbCuttingShapePtr copy = kvnDbCuttingShape::cast(shape->clone());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(valuesOf(*copy).deepness, 120.0);
  EXPECT_FALSE(valuesOf(*copy).active);
  EXPECT_EQ(copy->unitTransform().getLastUnit(), OdDb::kUnitsMillimeters);
}

TEST_F(CuttingShapeFilingTest, EveryLayoutReadsAndDamagedRecordsAreRefusedWithNothingKept)
{
  OdDbDatabasePtr mm = drawing(OdDb::kUnitsMillimeters);
  kvnDbCuttingShapePtr source = addShape(0.5, 2.0, true, mm);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  kvnFieldEntityUnitTransform inches;  // a unit other than the drawing's
  struct Case
  {
    const char* what;
    bool frozen;
    OdInt32 version;
    std::function<void(OdDbDwgFiler*)> body;
    OdResult result;
    // For a refused record these are the values set before reading, 0.25, 0.75 and false, and the
    // unit is still metres.
    Values expected;
    OdDb::UnitsValue unit;
  } cases[] = {
    {"the record before the shape filed its values", false, kNoVersionWord, {}, eOk, {0.0, 1.0, true}, OdDb::kUnitsMillimeters},
    {"version 1: no unit block, the drawing's unit", false, 1, [](OdDbDwgFiler* f) { values(f, 3, 4, false); }, eOk,
     {3, 4, false}, OdDb::kUnitsMillimeters},
    {"version 2 with its unit block", false, 2,
     [&](OdDbDwgFiler* f) {
       values(f, 5, 6, false);
       inches.dwgOutFields(f);
     },
     eOk, {5, 6, false}, OdDb::kUnitsInches},
    {"the frozen layout", true, 1, [](OdDbDwgFiler* f) { values(f, 7, 8, false); }, eOk, {7, 8, false},
     OdDb::kUnitsMillimeters},
    {"a version above 2 reads as 2", false, 3,
     [&](OdDbDwgFiler* f) {
       values(f, 9, 8, true);
       inches.dwgOutFields(f);
     },
     eOk, {9, 8, true}, OdDb::kUnitsInches},
    {"a version below 1 reads as 1", false, -2, [](OdDbDwgFiler* f) { values(f, 9, 7, true); }, eOk, {9, 7, true},
     OdDb::kUnitsMillimeters},
    {"the frozen layout's version word is not looked at", true, 3, [](OdDbDwgFiler* f) { values(f, 9, 6, true); },
     eOk, {9, 6, true}, OdDb::kUnitsMillimeters},
    {"a record that ends after the depth", false, 2, [](OdDbDwgFiler* f) { f->wrDouble(9); }, eEndOfFile,
     {0.25, 0.75, false}, OdDb::kUnitsMeters},
    {"a unit block that is missing", false, 2, [](OdDbDwgFiler* f) { values(f, 9, 9, true); }, eEndOfFile,
     {0.25, 0.75, false}, OdDb::kUnitsMeters},
    {"a length that is no number", false, 1, [&](OdDbDwgFiler* f) { values(f, nan, 9, true); }, eInvalidInput,
     {0.25, 0.75, false}, OdDb::kUnitsMeters},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    OdSmartPtr<OdDbTaggedFiler> filer = record(*source, mm, c.frozen, c.version, c.body);
    kvnDbCuttingShapePtr read = kvnDbCuttingShape::createObject();
    // The reader starts in metres and belongs to no drawing, so millimetres or inches afterwards
    // can only have come with the record or its filer.
    read->resetUnits(m_pDb);
    read->setParams(0.25, 0.75, false);
    const OdResult res = kvnReadResult([&] {
      // The frozen layout has its own reader because its version word comes first, where the
      // current layout has the spline's fields.
      return c.frozen ? read->dwgInFields_20211018_1111(filer.get()) : read->dwgInFields(filer.get());
    });
    if (c.result == eOk)
      EXPECT_EQ(res, eOk);
    else
      EXPECT_NE(res, eOk);
    // An exact code is asked for only in these two cases. A record that ends too early may fail
    // with any code, whatever the table says.
    if (c.result == eInvalidFileVersion || c.result == eInvalidInput)
    {
      EXPECT_EQ(res, c.result);
    }
    const Values v = valuesOf(*read);
    EXPECT_EQ(v.deepness, c.expected.deepness);
    EXPECT_EQ(v.cutSize, c.expected.cutSize);
    EXPECT_EQ(v.active, c.expected.active);
    EXPECT_EQ(read->unitTransform().getLastUnit(), c.unit);
  }
}

TEST_F(CuttingShapeFilingTest, ASavedDrawingOpensWithTheValuesAndAUnitChangeConvertsThemOnce)
{
  stampKvnDbVersion(m_pDb);
  kvnDbCuttingShapePtr shape = addShape(0.2, 0.4, false);
  // The handle finds the shape again in the drawing that is read back, where object ids are new.
  const OdDbHandle handle = shape->objectId().getHandle();
  shape = nullptr;
  QTemporaryDir dir;
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "shapes.dwg");
  ASSERT_FALSE(read.isNull());
  kvnDbCuttingShapePtr back = read->getOdDbObjectId(handle).safeOpenObject(OdDb::kForWrite);
  EXPECT_EQ(valuesOf(*back).deepness, 0.2);
  EXPECT_EQ(valuesOf(*back).cutSize, 0.4);
  EXPECT_FALSE(valuesOf(*back).active);

  read->setINSUNITS(OdDb::kUnitsMillimeters);
  // A move by 1 scales nothing, so 0.2 becoming 200 is the change from metres to millimetres
  // alone. The new INSUNITS value takes effect on the shape here, in the transform.
  back->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_NEAR(valuesOf(*back).deepness, 200.0, 1e-9);
  EXPECT_NEAR(valuesOf(*back).cutSize, 400.0, 1e-9);
  // The shape now knows its unit as millimetres. Converting again would give 200000.
  back->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  EXPECT_NEAR(valuesOf(*back).deepness, 200.0, 1e-9);
}
