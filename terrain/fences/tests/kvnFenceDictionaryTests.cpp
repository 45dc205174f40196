// The fence's parameters by name and the record copied from another fence.
#include "kvnFenceTestFixture.h"

#include "OdDbLine.h"

namespace {

using FenceDictionaryTest = FenceFixture;

} // namespace

TEST_F(FenceDictionaryTest, TheDictionaryNamesEveryParameterAndTakesOnlyItsKeys)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 6, 0, 0 } });
  // The reference is bound to a map the fence owns, so the fence must outlive it, and the values
  // seen are those of the latest getParametersDictionary call.
  const QMap<QString, QVariant>& values = fence->getParametersDictionary();
  EXPECT_EQ(values.size(), 36);
  EXPECT_EQ(values.value(QStringLiteral("EntityType")).toString(), QStringLiteral("Fence"));
  EXPECT_FALSE(values.contains(QStringLiteral("UVScrambling")));
  EXPECT_FALSE(values.contains(QStringLiteral("ColumnsCount")));
  SFenceParameters before;
  fence->getParams(before);
  EXPECT_DOUBLE_EQ(values.value(QStringLiteral("ColumnSpacing")).toDouble(), before.ColumnSpacing);

  const int meshes = fence->partMeshes().getMeshCount();
  QMap<QString, QVariant> changes;
  changes.insert(QStringLiteral("Elevation"), 0.5);
  // A key that differs from "ColumnType" by one letter counts as unknown and is passed over
  // without disturbing the other changes.
  changes.insert(QStringLiteral("CoulumnType"), 2);
  // QVariant turns a text that is not a number into 0.0, so the height becomes 0 instead of
  // keeping its old value.
  changes.insert(QStringLiteral("ColumnHeight"), QStringLiteral("tall"));
  changes.insert(QStringLiteral("RailNumbers"), 60);
  changes.insert(QStringLiteral("EntityType"), QStringLiteral("Wall"));
  fence->setParametersByDictionary(changes);
  SFenceParameters after;
  fence->getParams(after);
  EXPECT_DOUBLE_EQ(after.Elevation, 0.5);
  EXPECT_EQ(after.ColumnType, before.ColumnType) << "only \"ColumnType\" sets it";
  EXPECT_DOUBLE_EQ(after.ColumnHeight, 0.0) << "a text that is no number";
  EXPECT_EQ(after.RailNumbers, 60) << "not clamped here";
  EXPECT_DOUBLE_EQ(after.ColumnSpacing, before.ColumnSpacing);
  EXPECT_EQ(fence->partMeshes().getMeshCount(), meshes) << "no build";
  // Earlier references see the refilled map.
  fence->getParametersDictionary();
  EXPECT_DOUBLE_EQ(values.value(QStringLiteral("Elevation")).toDouble(), 0.5);
}

TEST_F(FenceDictionaryTest, CopyingFromAFenceInAnotherUnitConvertsItsLengths)
{
  kvnDbFencePtr metres = fenceAlong({ { 0, 0, 0 }, { 6, 0, 0 } });
  SFenceParameters source;
  metres->getParams(source);
  OdDbDatabasePtr mmDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // Set before the fence joins the drawing, because resetUnits below takes the unit from this
  // variable.
  mmDb->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbFencePtr millimetres = kvnDbFence::createObject();
  // The same path as the source in the other unit: 6000 millimetres for 6 metres.
  kvnDbXSpline::fromPassingPoints(pts({ { 0, 0, 0 }, { 6000, 0, 0 } }), kvnOdDbSplineStaticEx::Sharp,
                                  kvnDbXSplinePtr(millimetres.get()));
  {
    // The inner block closes the model space record, which is open for write, as soon as the fence
    // has been added.
    OdDbBlockTableRecordPtr ms = mmDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    ms->appendOdDbEntity(millimetres);
  }
  // Without this the fence would not know it counts in millimetres, and the copy could not find
  // its factor of 1000; a spacing of 2.5 in metres has to arrive as 2500.
  millimetres->resetUnits(mmDb);
  ASSERT_TRUE(millimetres->copyParametersFrom(OdDbEntityPtr(metres)));
  SFenceParameters copied;
  millimetres->getParams(copied);
  EXPECT_DOUBLE_EQ(copied.ColumnSpacing, source.ColumnSpacing * 1000.0);
  EXPECT_DOUBLE_EQ(copied.ColumnHeight, source.ColumnHeight * 1000.0);
  // Counts and type choices are not lengths, so they are copied without the factor.
  EXPECT_EQ(copied.RailNumbers, source.RailNumbers);
  EXPECT_EQ(copied.CapType, source.CapType);
  EXPECT_EQ(copied.ColumnsCount, source.ColumnsCount) << "the source's until the next build";

  // An entity that is not a fence and an empty pointer both get false as the answer.
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_FALSE(millimetres->copyParametersFrom(OdDbEntityPtr(line)));
  EXPECT_FALSE(millimetres->copyParametersFrom(OdDbEntityPtr()));
  EXPECT_EQ(&millimetres->getBOMForRead(), &millimetres->getBOMForWrite());
}

TEST_F(FenceDictionaryTest, TheUnitIsTakenAgainOnlyUnderAWriteOpen)
{
  kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 6, 0, 0 } });
  const OdDbObjectId id = fence->objectId();
  // Releasing the pointer closes the fence, so the open below holds it for reading alone.
  fence.release();
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnDbFencePtr read = id.safeOpenObject(OdDb::kForRead);
  // The drawing says millimetres by now while the fence still holds metres, so there is a change
  // to take; the call throws before storing it.
  EXPECT_ANY_THROW(read->resetUnits(m_pDb));
  EXPECT_EQ(read->unitTransform().getLastUnit(), OdDb::kUnitsMeters) << "a read open changes nothing";
  m_pDb->setINSUNITS(OdDb::kUnitsMeters);
}
