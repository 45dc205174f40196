// The fence's records: defaults and limits in metre and millimetre drawings,
// comparison, unit conversion field by field, and the enumeration texts.
#include "kvnFenceTestFixture.h"

#include "kvnFenceRecords.h"
#include "kvnFieldEntityUnitTransform.h"

#include <QSettings>

#include <cmath>

namespace {

// Checks the parameter, gate and column records on their own, without building a fence. The same
// metre values are followed through defaults, limits, comparison, unit conversion and storage,
// mostly by setting fields, calling one record method and comparing the fields one by one. The
// fixture's drawing is in metres, and tests that need a second unit create a millimetre drawing.
// The settings tests share stored groups that outlive a record, so they clear them before the
// first load and again at the end.
class FenceRecordsTest : public FenceFixture
{
};

} // namespace

TEST_F(FenceRecordsTest, DefaultsAndLimitsFollowTheDrawingsUnit)
{
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // Set before the records see the drawing, because defaults and limits are taken in the unit it
  // has at the time of the call.
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  struct Case
  {
    const char* name;
    OdDbDatabase* db;
    double scale;
  };
  // Lengths are expected as metres times the scale, so a column height of 1.3 becomes 1300 in
  // millimetres. Counts and enumerations carry no scale.
  for (const Case& c : { Case{ "metres", m_pDb.get(), 1.0 }, Case{ "millimetres", mm.get(), 1000.0 } })
  {
    SCOPED_TRACE(c.name);
    SFenceParameters p;
    p.setDefaults(c.db);
    EXPECT_DOUBLE_EQ(p.ColumnHeight, 1.3 * c.scale);
    EXPECT_DOUBLE_EQ(p.ColumnSpacing, 2.0 * c.scale);
    EXPECT_DOUBLE_EQ(p.CapDiameter, 0.075 * c.scale);
    EXPECT_EQ(p.BoardVLowerOffset, 0.0);
    EXPECT_EQ(p.BoardType, SFenceParameters::kVerticalBoards);
    EXPECT_TRUE(p.AlternateBoards);
    EXPECT_TRUE(p.UVScrambling);
    EXPECT_EQ(p.RailNumbers, 4);
    EXPECT_EQ(p.BuildHeight + p.MaxStep + p.TerrainLength + p.SurfaceArea, 0.0);

    // Each field is put outside its range in the drawing's own unit. In millimetres the height
    // 10000 must come down to 5000, which a limit left in metres would miss, while 60 rails become
    // 50 in both drawings.
    p.ColumnHeight = 10.0 * c.scale;
    p.RailNumbers = 60;
    p.ColumnSpacing = 0.01 * c.scale;
    p.BoardVLowerOffset = 3.0 * c.scale;
    p.BuildHeight = 99.0 * c.scale;
    p.CapType = 17;
    p.validate(c.db);
    EXPECT_DOUBLE_EQ(p.ColumnHeight, 5.0 * c.scale);
    EXPECT_EQ(p.RailNumbers, 50);
    EXPECT_DOUBLE_EQ(p.ColumnSpacing, 0.1 * c.scale);
    EXPECT_DOUBLE_EQ(p.BoardVLowerOffset, 2.0 * c.scale);
    EXPECT_DOUBLE_EQ(p.BuildHeight, 99.0 * c.scale) << "computed fields are not clamped";
    EXPECT_EQ(p.CapType, 17) << "enumerations are not clamped";
    // The same two fields now go below their lower limits: 0.1 m rises to 0.3 m and -3 rails
    // become 0.
    p.ColumnHeight = 0.1 * c.scale;
    p.RailNumbers = -3;
    p.validate(c.db);
    EXPECT_DOUBLE_EQ(p.ColumnHeight, 0.3 * c.scale);
    EXPECT_EQ(p.RailNumbers, 0);

    SFenceGate gate;
    gate.setDefaults(c.db);
    EXPECT_EQ(gate.GateType, SFenceGate::kDoubleLeaf);
    EXPECT_DOUBLE_EQ(gate.Width, 2.0 * c.scale);
    EXPECT_EQ(gate.firstLeafMesh, -1);
    gate.RailHeight = 1.0 * c.scale;
    gate.validate(c.db);
    EXPECT_DOUBLE_EQ(gate.RailHeight, 0.2 * c.scale) << "a gate's rail is at most 0.2 m high";
  }
}

// The tolerance is bracketed from both sides: a difference of 1e-11 still counts as equal and one
// of 1e-9 does not.
TEST_F(FenceRecordsTest, RecordsCompareWithinATenthOfANanometre)
{
  SFenceParameters a;
  a.setDefaults(m_pDb);
  SFenceParameters b = a;
  b.ColumnWidth += 1e-11;
  EXPECT_TRUE(a.isEqual(b));
  struct Case
  {
    const char* name;
    std::function<void(SFenceParameters&)> change;
  };
  // One field of each kind is changed, computed ones included, since a field left out of the
  // comparison would make a changed record look equal.
  const Case cases[] = {
    { "a length by 1e-9", [](SFenceParameters& p) { p.ColumnWidth += 1e-9; } },
    { "the last computed length", [](SFenceParameters& p) { p.SurfaceArea = 1.0; } },
    { "a flag", [](SFenceParameters& p) { p.Stepped = !p.Stepped; } },
    { "an enumeration", [](SFenceParameters& p) { p.BoardXType = SFenceParameters::kTrunk; } },
    { "a count", [](SFenceParameters& p) { p.BoardsCount = 3; } },
    { "the rails", [](SFenceParameters& p) { p.RailNumbers = 5; } },
  };
  for (const Case& c : cases)
  {
    // A fresh copy for each case keeps the changes from adding up, so a failure names the one
    // field that was missed.
    SFenceParameters changed = a;
    c.change(changed);
    EXPECT_FALSE(a.isEqual(changed)) << c.name;
  }
}

TEST_F(FenceRecordsTest, UnitConversionTakesLengthsAndLeavesTheRest)
{
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnFieldEntityUnitTransform units;
  // The conversion runs from metres to the millimetre drawing's unit, a factor of 1000. The
  // assertion below stops the test if the factor is different, as every later number rests on it.
  units.initConvertFrom(mm, OdDb::kUnitsMeters);
  ASSERT_DOUBLE_EQ(units.convertDistance(1.0), 1000.0);

  SFenceParameters p;
  // Defaults are taken from the metre drawing, so the untouched fields are metres as well: the
  // column height 1.3 must come out as 1300.
  p.setDefaults(m_pDb);
  p.Elevation = 0.5;
  p.BoardVLowerOffset = 0.1;
  p.BuildHeight = 1.5;
  p.MaxStep = 0.2;
  p.TerrainLength = 40.0;
  p.SurfaceArea = 52.0;
  p.ColumnsCount = 21;
  SFenceParameters converted = p;
  converted.convertUnits(units);
  EXPECT_DOUBLE_EQ(converted.Elevation, 500.0);
  EXPECT_DOUBLE_EQ(converted.ColumnHeight, 1300.0);
  EXPECT_DOUBLE_EQ(converted.CapExtraWide, 10.0);
  EXPECT_DOUBLE_EQ(converted.RailHeight, 80.0);
  EXPECT_DOUBLE_EQ(converted.BoardVLowerOffset, 100.0);
  EXPECT_DOUBLE_EQ(converted.BoardXWidth, 120.0);
  // Computed fields are not treated alike: the build height and largest step are scaled, while the
  // terrain length and surface area below keep their numbers.
  EXPECT_DOUBLE_EQ(converted.BuildHeight, 1500.0);
  EXPECT_DOUBLE_EQ(converted.MaxStep, 200.0);
  EXPECT_DOUBLE_EQ(converted.TerrainLength, 40.0) << "not converted";
  EXPECT_DOUBLE_EQ(converted.SurfaceArea, 52.0) << "not converted";
  EXPECT_EQ(converted.ColumnsCount, 21);
  EXPECT_EQ(converted.RailNumbers, 4);

  SFenceGate gate;
  gate.setDefaults(m_pDb);
  gate.station = 3.0;
  // Three different coordinates show that the point is scaled in x, y and z, each to its own
  // value.
  gate.centre = OdGePoint3d(1, 2, 3);
  gate.direction = 0.7;
  gate.OpeningAngle = 1.2;
  gate.convertUnits(units);
  EXPECT_DOUBLE_EQ(gate.station, 3000.0);
  EXPECT_EQ(gate.centre, OdGePoint3d(1000, 2000, 3000));
  EXPECT_DOUBLE_EQ(gate.Width, 2000.0);
  EXPECT_DOUBLE_EQ(gate.BoardVSpacing, 80.0);
  // Angles have no length unit. Scaling them with the rest would turn the gate, so direction and
  // opening must come through unchanged.
  EXPECT_DOUBLE_EQ(gate.direction, 0.7);
  EXPECT_DOUBLE_EQ(gate.OpeningAngle, 1.2);

  // The column mixes both kinds too: position, station and step are lengths, its rotation is an
  // angle.
  SFenceColumn column;
  column.position = OdGePoint3d(1, 1, 1);
  column.rotation = 0.3;
  column.station = 2.0;
  column.stepExtra = 0.25;
  column.convertUnits(units);
  EXPECT_EQ(column.position, OdGePoint3d(1000, 1000, 1000));
  EXPECT_DOUBLE_EQ(column.station, 2000.0);
  EXPECT_DOUBLE_EQ(column.stepExtra, 250.0);
  EXPECT_DOUBLE_EQ(column.rotation, 0.3);
}

TEST_F(FenceRecordsTest, EnumerationTextsFallBackToTheFirstValue)
{
  struct Case
  {
    OdString text;
    OdString expected;
  };
  // Values outside an enumeration give its first text. The cap type 6 and board style 7 are each
  // one past the last value, where an index check that is off by one would show.
  const Case toText[] = {
    { boardTypeToText(3), OD_T("No boards") },
    { boardTypeToText(-1), OD_T("No boards") },
    { boardTypeToText(2), OD_T("X boards") },
    { gateTypeToText(7), OD_T("Left") },
    { capTypeToText(6), OD_T("None") },
    { capTypeToText(4), OD_T("Prism pyramid") },
    { boardStyleToText(7), OD_T("Square") },
    { boardStyleToText(5), OD_T("Rounded fillet") },
    { sectionTypeToText(2), OD_T("Trunk") },
    { boardSectionTypeToText(2), OD_T("Semi-circular") },
  };
  for (const Case& c : toText)
    EXPECT_EQ(c.text, c.expected);

  struct Back
  {
    const char* name;
    int value;
    int expected;
  };
  // Value 2 is Trunk for a section and Semi-circular for a board section, so each reader must
  // refuse the other's text. Unknown, empty or differently cased text reads as 0, which is also a
  // valid value: a caller can't tell a failed reading from the first choice.
  const Back toValue[] = {
    { "semi-circular is no section", textToSectionType(OD_T("Semi-circular")), 0 },
    { "trunk is no board section", textToBoardSectionType(OD_T("Trunk")), 0 },
    { "case matters", textToBoardStyle(OD_T("modern")), 0 },
    { "modern", textToBoardStyle(OD_T("Modern")), 6 },
    { "double leaf", textToGateType(OD_T("Double leaf")), 2 },
    { "prism sphere", textToCapType(OD_T("Prism sphere")), 5 },
    { "x boards", textToBoardType(OD_T("X boards")), 2 },
    { "empty", textToBoardType(OdString()), 0 },
  };
  for (const Back& c : toValue)
    EXPECT_EQ(c.value, c.expected) << c.name;
  EXPECT_EQ(fenceEnumTexts(kvnFenceEnum::CapType).size(), 6u);
  // A text's position in the list is its enumeration value, so reordering the texts would change
  // what stored numbers mean.
  EXPECT_EQ(fenceEnumTexts(kvnFenceEnum::BoardStyle)[4], OdString(OD_T("French gothic")));
}

TEST_F(FenceRecordsTest, ToolSettingsComeBackInAnotherUnitClampedWithTheirOwnKeys)
{
  QSettings settings;
  // Values left in the group would hide the case of no stored keys, which is checked first.
  settings.remove(QStringLiteral("kvnDbFence"));
  OdDbDatabasePtr mm = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  mm->setINSUNITS(OdDb::kUnitsMillimeters);

  SFenceParameters fresh;
  // A value no default has, so the check below proves that loading overwrites the field even when
  // nothing is stored.
  fresh.ColumnHeight = 99.0;
  fresh.loadFromSettings(mm);
  EXPECT_DOUBLE_EQ(fresh.ColumnHeight, 1300.0) << "no keys: the defaults in the drawing's unit";
  EXPECT_DOUBLE_EQ(fresh.ColumnSpacing, 2000.0);

  SFenceParameters p;
  p.setDefaults(m_pDb);
  p.ColumnHeight = 1.5;
  p.BoardXDiameter = 0.03;
  p.CapType = SFenceParameters::kCapPyramid;
  p.Stepped = true;
  p.BuildHeight = 7.0;
  p.ColumnsCount = 12;
  p.saveToSettings(m_pDb);
  // The unit is saved beside the lengths. Loading needs it to turn the stored 1.5 into 1500 for a
  // millimetre drawing and to leave it at 1.5 for a metre one.
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbFence/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  // This key and the next are spelled differently from their fields. They are the stored names,
  // and correcting the spelling would lose values already saved.
  EXPECT_DOUBLE_EQ(settings.value(QStringLiteral("kvnDbFence/RailLoweroffset")).toDouble(), 0.3);
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbFence/CoulumnType")).toInt(), 0);
  EXPECT_FALSE(settings.contains(QStringLiteral("kvnDbFence/BuildHeight"))) << "computed fields are not stored";

  SFenceParameters inMillimetres;
  inMillimetres.loadFromSettings(mm);
  EXPECT_DOUBLE_EQ(inMillimetres.ColumnHeight, 1500.0);
  EXPECT_DOUBLE_EQ(inMillimetres.BoardXDiameter, 30.0);
  EXPECT_EQ(inMillimetres.CapType, SFenceParameters::kCapPyramid);
  EXPECT_TRUE(inMillimetres.Stepped);
  // Height 7.0 and the 12 columns set before saving do not return: computed fields start again
  // from zero.
  EXPECT_EQ(inMillimetres.BuildHeight, 0.0);
  EXPECT_EQ(inMillimetres.ColumnsCount, 0);
  SFenceParameters inMetres;
  inMetres.loadFromSettings(m_pDb);
  EXPECT_DOUBLE_EQ(inMetres.ColumnHeight, 1.5);

  // Stored values beyond the limits or of another type are clamped; a
  // field's own spelling of a key is not read.
  settings.setValue(QStringLiteral("kvnDbFence/RailNumbers"), 80);
  // This lies below the limit of 0.1 m, so loading must clamp just as validate does.
  settings.setValue(QStringLiteral("kvnDbFence/ColumnSpacing"), 0.05);
  settings.setValue(QStringLiteral("kvnDbFence/ColumnWidth"), QStringLiteral("wide"));
  // The value 1.9 is stored under the field's spelling, while 0.3 from the save above is still
  // there under the stored spelling. Loading must give 0.3.
  settings.setValue(QStringLiteral("kvnDbFence/RailLowerOffset"), 1.9);
  // With the unit gone, the stored numbers must still be read as metres in a metre drawing: 0.3
  // stays 0.3.
  settings.remove(QStringLiteral("kvnDbFence/DisplaysUnit"));
  SFenceParameters odd;
  odd.loadFromSettings(m_pDb);
  EXPECT_EQ(odd.RailNumbers, 50);
  EXPECT_DOUBLE_EQ(odd.ColumnSpacing, 0.1);
  EXPECT_DOUBLE_EQ(odd.ColumnWidth, 0.05) << "no number reads as 0, then clamped";
  EXPECT_DOUBLE_EQ(odd.RailLowerOffset, 0.3);
  settings.remove(QStringLiteral("kvnDbFence"));
}

// Clamping alone can't handle these values. NaN compares false with both limits, and minus
// infinity would end at the lower limit instead of the default, so they have to be sorted out
// before the limits apply.
TEST_F(FenceRecordsTest, StoredNumbersThatAreNotFiniteKeepTheDefaults)
{
  QSettings settings;
  settings.remove(QStringLiteral("kvnDbFence"));
  settings.remove(QStringLiteral("kvnFanceGateParams"));
  // Stored once as text and once as a double below, because settings may hand back either and both
  // turn into NaN when read as a number.
  settings.setValue(QStringLiteral("kvnDbFence/ColumnHeight"), QStringLiteral("nan"));
  settings.setValue(QStringLiteral("kvnDbFence/Elevation"), std::nan(""));
  settings.setValue(QStringLiteral("kvnFanceGateParams/Width"), QStringLiteral("nan"));
  settings.setValue(QStringLiteral("kvnFanceGateParams/OpeningAngle"), QStringLiteral("-inf"));
  SFenceParameters p;
  p.loadFromSettings(m_pDb);
  EXPECT_DOUBLE_EQ(p.ColumnHeight, 1.3);
  EXPECT_DOUBLE_EQ(p.Elevation, 0.0);
  SFenceGate gate;
  gate.loadFromSettings(m_pDb);
  // Compared with a defaulted gate, so the test holds when the defaults change.
  SFenceGate defaults;
  defaults.setDefaults(m_pDb);
  EXPECT_DOUBLE_EQ(gate.Width, defaults.Width);
  EXPECT_DOUBLE_EQ(gate.OpeningAngle, defaults.OpeningAngle);
  settings.remove(QStringLiteral("kvnDbFence"));
  settings.remove(QStringLiteral("kvnFanceGateParams"));
}
