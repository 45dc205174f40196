// The road junction's parameter record: defaults and limits in metre and
// millimetre drawings, unit conversion, the published page by type and mode,
// the setter, the choices, filing at every version and the settings.
#include "OdDbXmlPropRoadJunction.h"
#include "SRoadJunctionParams.h"

#include "IkvnAppSettings.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnRoadsTestFixture.h"
#include "OdPropContext.h"

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "../../builders/tests/kvnReadResult.h"

#include <QSettings>

#include <cmath>
#include <limits>

namespace {

class JunctionParamsTest : public kvnRoadsModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startRoadTests(OD_T("JUNCTION_PARAMS_TESTS"), false));
  }
  // The insertion unit is the one setting made here, since the record's defaults and limits depend
  // on it.
  static OdDbDatabasePtr drawing(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setINSUNITS(units);
    return pDb;
  }

  // The names the page publishes, in order.
  static QStringList published(const SRoadJunctionParams& p)
  {
    // Both contexts end with the inner block, the category before the root, so the text is
    // complete when it is split into lines.
    OdPropContext::Buffer out(new OdString);
    {
      OdPropContext root(out, nullptr, OdString(), OdString(), 0, OD_T("Property"));
      OdPropContext category = root.addCategory(OD_T("RoadJunctionParams"));
      p.getPropertyValues(OdDbDatabasePtr(), category, false);
    }
    QStringList names;
    // Relies on a property starting on its own line with Name as the first attribute; a
    // VisibleName later in the line also contains the searched text, but indexOf stops at the
    // first match.
    for (const QString& line : out->toQString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    {
      const int at = line.indexOf(QStringLiteral("Name=\""));
      if (at < 0)
        continue;
      // Six is the length of the searched text. With a match at column 10 the name Elevation
      // starts at 16, its closing quote is at 25, and mid takes 9 characters.
      const int start = at + 6;
      const QString name = line.mid(start, line.indexOf(QLatin1Char('"'), start) - start);
      // The category line carries a Name too and is left out, so the list holds properties alone.
      if (name != QStringLiteral("RoadJunctionParams"))
        names << name;
    }
    return names;
  }
};

} // namespace

TEST_F(JunctionParamsTest, DefaultsAndLimitsInMetreAndMillimetreDrawings)
{
  // Pairs a unit with the number of such units in a metre. Expected lengths are metre sizes times
  // that factor, so a default radius of 3 must read 3000 in millimetres.
  for (const auto& c : {std::make_pair(OdDb::kUnitsMeters, 1.0), std::make_pair(OdDb::kUnitsMillimeters, 1000.0)})
  {
    SCOPED_TRACE(c.second);
    OdDbDatabasePtr pDb = drawing(c.first);
    const double k = c.second;
    SRoadJunctionParams p;
    p.setDefaults(pDb);
    EXPECT_EQ(p.JunctionType, JUNCTION_RIGHT_SIDE);
    EXPECT_EQ(p.JunctionMode, JUNCTION_MODE_ROAD);
    EXPECT_DOUBLE_EQ(p.EngagementRadiusLeft, 3 * k);
    EXPECT_DOUBLE_EQ(p.EngagementWidthRight, 4 * k);
    EXPECT_DOUBLE_EQ(p.footPathLeftWidth, 2 * k);
    EXPECT_DOUBLE_EQ(p.roadWayWidth, 4 * k);
    EXPECT_DOUBLE_EQ(p.RoadWayThick, 0.1 * k);
    EXPECT_DOUBLE_EQ(p.footPathThick, 0.3 * k);
    EXPECT_DOUBLE_EQ(p.zebraCrossingLength, 3 * k);
    EXPECT_TRUE(p.FootPathLeftCreate && p.FootPathRightCreate);
    EXPECT_FALSE(p.CreateZebraCrossingTop || p.CreateZebraCrossingLeft);

    // Lengths into 0.01 m - 100 m, radii, branch widths and the crossing too;
    // a value that is no number takes the lower limit.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The values fall on both sides of the range: zero and a negative radius rise to 0.01 m, 150 m
    // drops to 100 m, and infinity counts as too large. In millimetres the same limits read 10 and
    // 100000.
    p.footPathLeftWidth = 0.0;
    p.roadWayWidth = 150 * k;
    p.EngagementRadiusLeft = -1.0;
    p.EngagementWidthRight = nan;
    p.zebraCrossingLength = inf;
    p.Elevation = -500 * k;
    // The drawing is passed because the limits are metre sizes that must be turned into its units.
    p.validate(pDb);
    EXPECT_DOUBLE_EQ(p.footPathLeftWidth, 0.01 * k);
    EXPECT_DOUBLE_EQ(p.roadWayWidth, 100 * k);
    EXPECT_DOUBLE_EQ(p.EngagementRadiusLeft, 0.01 * k);
    EXPECT_DOUBLE_EQ(p.EngagementWidthRight, 0.01 * k);
    EXPECT_DOUBLE_EQ(p.zebraCrossingLength, 100 * k);
    EXPECT_DOUBLE_EQ(p.Elevation, -500 * k) << "the elevation has no limits";
  }
  // Angles: above pi wrapped once, then clamped.
  const struct { double in, out; } angles[] = {
    {3.5, -1.396263}, {-3.5, -1.396263}, {1.0, 1.0}, {1.5, 1.396263}, {-0.2, -0.2}};
  // 3.5 is above pi, so it becomes 3.5 - 2pi = -2.78 and is clamped to the lower limit. -3.5 is
  // not wrapped, since that would give +2.78 and the upper limit; it is clamped as it stands. 1.5
  // is below pi and only meets the upper limit.
  for (const auto& a : angles)
  {
    SRoadJunctionParams p;
    p.EngagementAngleLeft = p.EngagementAngleRight = a.in;
    // Angles do not depend on the drawing's unit, and a null drawing is accepted here.
    p.validate(OdDbDatabasePtr());
    EXPECT_DOUBLE_EQ(p.EngagementAngleLeft, a.out) << a.in;
    EXPECT_DOUBLE_EQ(p.EngagementAngleRight, a.out) << a.in;
  }
}

TEST_F(JunctionParamsTest, ConvertUnitsScalesTheLengthsOnly)
{
  SRoadJunctionParams p;
  // Without a drawing the defaults come out in metres, which is why the radius of 3 turns into
  // 3000 below.
  p.setDefaults(OdDbDatabasePtr());
  p.Elevation = 1.5;
  p.centerX = 2.0;
  p.EngagementAngleLeft = 0.5;
  kvnFieldEntityUnitTransform t;
  // The drawing is the target and the unit argument is the source, so lengths are multiplied by
  // 1000.
  t.initConvertFrom(drawing(OdDb::kUnitsMillimeters), OdDb::kUnitsMeters);
  p.convertUnits(t);
  EXPECT_DOUBLE_EQ(p.Elevation, 1500.0);
  EXPECT_DOUBLE_EQ(p.centerX, 2000.0);
  EXPECT_DOUBLE_EQ(p.EngagementRadiusRight, 3000.0);
  EXPECT_DOUBLE_EQ(p.footPathThick, 300.0);
  EXPECT_DOUBLE_EQ(p.zebraCrossingLength, 3000.0);
  // An angle scaled like a length would read 500 here.
  EXPECT_DOUBLE_EQ(p.EngagementAngleLeft, 0.5);
}

TEST_F(JunctionParamsTest, PublishedPropertiesByTypeAndMode)
{
  const QStringList common = {"FootPathLeftCreate", "FootPathRightCreate", "footPathLeftWidth", "footPathRightWidth",
                              "roadWayWidth"};
  const QStringList left = {"EngagementAngleLeft", "EngagementRadiusLeft", "EngagementWidthLeft"};
  const QStringList right = {"EngagementAngleRight", "EngagementRadiusRight", "EngagementWidthRight"};
  const QStringList road = {"footPathThick", "zebraCrossingLength", "CreateZebraCrossingTop",
                            "CreateZebraCrossingBottom"};
  const QStringList head = {"JunctionMode", "JunctionType", "Elevation"};
  // Whole lists are compared, so order matters as much as presence: head, the branch or branches,
  // the common fields, then the road group with the side crossings last. Rural drops that group
  // and the side crossings altogether.
  const struct
  {
    ROAD_JUNCTION_TYPE type;
    ROAD_JUNCTION_MODE mode;
    QStringList expected;
  } cases[] = {
    {JUNCTION_LEFT_SIDE, JUNCTION_MODE_ROAD, head + left + common + road + QStringList{"CreateZebraCrossingLeft"}},
    {JUNCTION_RIGHT_SIDE, JUNCTION_MODE_ROAD, head + right + common + road + QStringList{"CreateZebraCrossingRight"}},
    {JUNCTION_TWO_SIDES, JUNCTION_MODE_ROAD,
     head + left + right + common + road + QStringList{"CreateZebraCrossingLeft", "CreateZebraCrossingRight"}},
    {JUNCTION_TWO_SIDES, JUNCTION_MODE_RURAL, head + left + right + common},
  };
  for (const auto& c : cases)
  {
    SRoadJunctionParams p;
    p.JunctionType = c.type;
    p.JunctionMode = c.mode;
    EXPECT_EQ(published(p), c.expected) << c.type << " " << c.mode;
  }
}

TEST_F(JunctionParamsTest, TheSetterTakesEveryNameHiddenOnesToo)
{
  SRoadJunctionParams p;
  // A right-side Rural junction publishes neither the left branch nor any crossing, so the first
  // three names set below are all hidden ones.
  p.JunctionType = JUNCTION_RIGHT_SIDE;
  p.JunctionMode = JUNCTION_MODE_RURAL;
  const OdDbDatabasePtr none;
  // Hidden on this page, still taken.
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("EngagementRadiusLeft"), OD_T("5.5")));
  EXPECT_DOUBLE_EQ(p.EngagementRadiusLeft, 5.5);
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("zebraCrossingLength"), OD_T("2")));
  EXPECT_DOUBLE_EQ(p.zebraCrossingLength, 2.0);
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("CreateZebraCrossingLeft"), OD_T("TRUE")));
  EXPECT_TRUE(p.CreateZebraCrossingLeft);
  // The flag is reset on each pass, so one spelling cannot pass on the strength of the one before.
  for (const OdChar* text : {OD_T("true"), OD_T("True"), OD_T("TRUE")})
  {
    p.FootPathLeftCreate = false;
    EXPECT_TRUE(p.setPropertyValue(none, OD_T("FootPathLeftCreate"), text));
    EXPECT_TRUE(p.FootPathLeftCreate);
  }
  // Text other than the word true is not refused: the call succeeds and the flag becomes false.
  // The flag is still true from the loop above when the first value arrives, so the change can be
  // seen.
  for (const OdChar* text : {OD_T("1"), OD_T("yes")})
  {
    EXPECT_TRUE(p.setPropertyValue(none, OD_T("FootPathLeftCreate"), text));
    EXPECT_FALSE(p.FootPathLeftCreate) << OdString(text).toQString().toStdString();
  }
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("JunctionType"), OD_T("Two Sides")));
  EXPECT_EQ(p.JunctionType, JUNCTION_TWO_SIDES);
  // An unknown choice is accepted and falls back to the first type. Two Sides was set just before,
  // so the fallback shows as a change; the mode below does the same from Rural to Road.
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("JunctionType"), OD_T("Sideways")));
  EXPECT_EQ(p.JunctionType, JUNCTION_LEFT_SIDE);
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("JunctionMode"), OD_T("Rural")));
  EXPECT_EQ(p.JunctionMode, JUNCTION_MODE_RURAL);
  EXPECT_TRUE(p.setPropertyValue(none, OD_T("JunctionMode"), OD_T("Town")));
  EXPECT_EQ(p.JunctionMode, JUNCTION_MODE_ROAD);
  // Names are compared exactly; values that are no finite number are refused.
  const SRoadJunctionParams before = p;
  // Differs from the real name in the case of its first letter alone.
  EXPECT_FALSE(p.setPropertyValue(none, OD_T("RoadWayWidth"), OD_T("3")));
  // The record has a field of this name, but the setter does not take it.
  EXPECT_FALSE(p.setPropertyValue(none, OD_T("RoadWayThick"), OD_T("3")));
  EXPECT_FALSE(p.setPropertyValue(none, OD_T("roadWayWidth"), OD_T("wide")));
  // Overflows a double, so it reads as no finite number.
  EXPECT_FALSE(p.setPropertyValue(none, OD_T("Elevation"), OD_T("1e999")));
  // Comparing whole records also catches a refused call that changed some other field.
  EXPECT_TRUE(p == before);
}

TEST_F(JunctionParamsTest, PossibleValuesAndConverters)
{
  SRoadJunctionParams p;
  OdArray<OdString> values;
  ASSERT_TRUE(p.getPropertyPossibleValues(OD_T("JunctionType"), values, false));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], OdString(OD_T("Left Side")));
  EXPECT_EQ(values[2], OdString(OD_T("Two Sides")));
  values.clear();
  ASSERT_TRUE(p.getPropertyPossibleValues(OD_T("JunctionMode"), values, false));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], OdString(OD_T("Road")));
  EXPECT_EQ(values[1], OdString(OD_T("Rural")));
  // Cleared first, so an empty array afterwards shows that the refused name added nothing.
  values.clear();
  EXPECT_FALSE(p.getPropertyPossibleValues(OD_T("Elevation"), values, false));
  EXPECT_TRUE(values.isEmpty());
  for (ROAD_JUNCTION_TYPE t : {JUNCTION_LEFT_SIDE, JUNCTION_RIGHT_SIDE, JUNCTION_TWO_SIDES})
    EXPECT_EQ(OdDbXmlPropRoadJunction::String2JunctionType(OdDbXmlPropRoadJunction::JunctionType2String(t)), t);
  // Values outside the enumerators fall back to the same names that unknown text leads to in the
  // setter.
  EXPECT_EQ(OdDbXmlPropRoadJunction::JunctionType2String(ROAD_JUNCTION_TYPE(7)), OdString(OD_T("Left Side")));
  EXPECT_EQ(OdDbXmlPropRoadJunction::JunctionMode2String(ROAD_JUNCTION_MODE(5)), OdString(OD_T("Road")));
}

TEST_F(JunctionParamsTest, FilingAtEveryVersionKeepsWhatAVersionLacks)
{
  // Fields that arrived with later versions are moved away from their defaults, so after reading,
  // a default value means the field was absent from the record and was kept.
  SRoadJunctionParams written;
  written.setDefaults(OdDbDatabasePtr());
  written.FootPathOut = true;
  written.EngagementWidthLeft = 5.0;
  written.EngagementWidthRight = 6.0;
  written.JunctionMode = JUNCTION_MODE_RURAL;
  written.centerX = 7.0;
  written.CreateZebraCrossingBottom = true;
  // FootPathOut is in the record from version 3, the branch widths from 4 and the mode from 5.
  // Reading version 3, for example, gives FootPathOut true but leaves the right width at its
  // default of 4 and the mode at Road.
  for (OdInt32 version = 2; version <= 6; ++version)
  {
    SCOPED_TRACE(version);
    // An older writer wrote only the fields of its version.
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    // The record itself is used to write version 6; earlier layouts come from a test helper that
    // must stay in step with what the reader expects.
    if (version == 6)
      written.dwgOutFields(f.get(), 6);
    else
      kvnWriteJunctionParamsOf(f.get(), written, version);
    f->rewind();
    SRoadJunctionParams read;
    // The defaults must be set before reading, because dwgInFields leaves alone the fields that a
    // version lacks.
    read.setDefaults(OdDbDatabasePtr());
    ASSERT_EQ(read.dwgInFields(f.get(), version), eOk);
    // Nothing may remain: a reader that skipped a stored field would leave bytes behind and shift
    // whatever follows the record in a drawing.
    EXPECT_EQ(f->bytesLeft(), 0u);
    EXPECT_EQ(read.FootPathOut, version > 2);
    EXPECT_DOUBLE_EQ(read.EngagementWidthRight, version > 3 ? 6.0 : 4.0);
    EXPECT_EQ(read.JunctionMode, version > 4 ? JUNCTION_MODE_RURAL : JUNCTION_MODE_ROAD);
    EXPECT_DOUBLE_EQ(read.centerX, 7.0);
    EXPECT_TRUE(read.CreateZebraCrossingBottom);
  }
  // A short record reports the filer's error.
  OdSmartPtr<OdDbTaggedFiler> shortOne = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  // One integer is much less than a version 6 record holds, so the reader runs out of data part
  // way.
  shortOne->wrInt32(1);
  shortOne->rewind();
  SRoadJunctionParams read;
  const OdResult res = kvnReadResult([&] { return read.dwgInFields(shortOne.get(), 6); });
  EXPECT_NE(res, eOk);
}

TEST_F(JunctionParamsTest, SettingsSavedInMetresLoadInMillimetres)
{
  OdDbDatabasePtr metres = drawing(OdDb::kUnitsMeters);
  OdDbDatabasePtr millimetres = drawing(OdDb::kUnitsMillimeters);
  SRoadJunctionParams saved;
  saved.setDefaults(metres);
  saved.JunctionType = JUNCTION_TWO_SIDES;
  saved.JunctionMode = JUNCTION_MODE_RURAL;
  saved.EngagementAngleRight = 0.25;
  saved.footPathRightWidth = 1.5;
  saved.centerX = 3.0;
  saved.centerY = -4.0;
  saved.CreateZebraCrossingTop = true;
  saved.saveToIni(metres);
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  // The stored number is the raw drawing value, and the unit beside it gives it meaning: 1.5 with
  // metres becomes 1500 when loaded into a millimetre drawing.
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbRoadJunction/FootPathRightWidth")).toDouble(), 1.5);
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbRoadJunction/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));

  SRoadJunctionParams loaded;
  loaded.loadFromIni(millimetres);
  EXPECT_EQ(loaded.JunctionType, JUNCTION_TWO_SIDES);
  EXPECT_EQ(loaded.JunctionMode, JUNCTION_MODE_RURAL);
  EXPECT_DOUBLE_EQ(loaded.EngagementAngleRight, 0.25);
  EXPECT_DOUBLE_EQ(loaded.footPathRightWidth, 1500.0);
  // This radius was not changed by the test: it is the default of 3 m, saved and scaled like the
  // rest. The angle above keeps its 0.25.
  EXPECT_DOUBLE_EQ(loaded.EngagementRadiusLeft, 3000.0);
  EXPECT_DOUBLE_EQ(loaded.centerX, 3000.0);
  EXPECT_DOUBLE_EQ(loaded.centerY, -4000.0);
  EXPECT_TRUE(loaded.CreateZebraCrossingTop);
  // Removes the whole group, so the next load finds no values and later tests do not inherit
  // these.
  settings.remove(QStringLiteral("kvnDbRoadJunction"));
  // Nothing stored: the defaults.
  SRoadJunctionParams fresh, defaults;
  fresh.loadFromIni(metres);
  defaults.setDefaults(metres);
  EXPECT_TRUE(fresh == defaults);
}
