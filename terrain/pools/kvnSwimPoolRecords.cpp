/*
 * Describes the pool's parameters as one table of rows, where a row can tie a key to a record
 * member together with its default, page position, stored name and range. Comparison and unit
 * conversion of the parameter record walk this table, as do its page, settings and clamping, so a
 * row's entry affects all of them. The edge record works from three lists of member pointers
 * instead, and its unit conversion loops over those. Both conversions change the record in place.
 */
#include "kvnSwimPoolRecords.h"

#include "kvnFieldEntityUnitTransform.h"

#include <cmath>

namespace {

// An absolute difference, not scaled by the value: 2.0 and 2.00000000005 count as equal, 2.0 and
// 2.000001 do not.
constexpr double kRecordTolerance = 1e-10;

using P = SSwimPoolParameters;
using Row = kvnSwimPoolParameter;
using Enums = OdDbXmlPropSwimPoolEnums;

// These adapters give the table plain int signatures over the enum conversions. Each pair has to
// agree in both directions, or a choice shown as text would come back as another value.
OdString buildModeText(int v) { return Enums::BuildMode2String(SWIMPOOL_BUILD_MODE(v)); }
int buildModeOf(const OdString& text) { return Enums::String2BuildMode(text); }
OdString copingText(int v) { return Enums::BorderType2String(SWIMPOOL_BORDER_TYPE(v)); }
int copingOf(const OdString& text) { return Enums::String2BorderType(text); }

} // namespace

// The table is a function-local static, built on the first call and shared afterwards, so the
// reference stays valid and no other static object can meet it before it is built. Row order and
// page order are independent: BuildMode is the last row but has page position 0. The row count is
// part of the return type, so adding a row means changing it here and in the declaration. Renaming
// a stored key cuts off values already saved under the old one.
const std::array<kvnSwimPoolParameter, 15>& kvnSwimPoolParameters()
{
  // Page labels are marked for QObject::tr; ranges and defaults in metres.
  static const std::array<Row, 15> table = {
    Row::length("Elevation", &P::Elevation).page(1, QT_TRANSLATE_NOOP("QObject", "Elevation"))
      .publish().store("/Elevation").range(-100.0, 5000.0),
    Row::length("AboveGround", &P::AboveGround).page(2, QT_TRANSLATE_NOOP("QObject", "Above Ground"))
      .publish().store("/AboveGround").range(-100.0, 100.0),
    Row::length("HorizontalOffset", &P::HorizontalOffset).page(3, QT_TRANSLATE_NOOP("QObject", "Hor Offset"))
      .publish().store("/HorizontalOffset").range(-1000.0, 1000.0),
    Row::length("Depth", &P::Depth).defaults(2.0).page(4, QT_TRANSLATE_NOOP("QObject", "Depth"))
      .publish().store("/Depth").range(0.2, 20.0),
    Row::length("WaterLevel", &P::WaterLevel).defaults(0.4).page(9, QT_TRANSLATE_NOOP("QObject", "Water Level"))
      .publish().store("/WaterLevel").range(0.0, 20.0),
    // Not published; the defaults leave it.
    Row::length("WaterMeshTiled", &P::WaterMeshTiled).keptByDefaults().sinceVersion(7, 0.0)
      .page(10, QT_TRANSLATE_NOOP("QObject", "Water mesh quality size")).store("/WaterMeshTiled").range(0.0, 10.0),
    Row::elsewhere("Hopper"),
    Row::length("WallThickness", &P::WallThickness).defaults(0.3)
      .page(5, QT_TRANSLATE_NOOP("QObject", "Wall Thickness")).publish().store("/WallThickness").range(0.1, 1.0),
    Row::length("WallFootingSize", &P::WallFootingSize).defaults(1.0)
      .page(6, QT_TRANSLATE_NOOP("QObject", "Wall Footing Size")).publish().store("/WallFootingSize")
      .range(0.1, 2.0),
    Row::length("WallFootingThickness", &P::WallFootingThickness).defaults(0.3)
      .page(7, QT_TRANSLATE_NOOP("QObject", "Wall Footing Thickness")).publish().store("/WallFootingThickness")
      .range(0.1, 1.0),
    Row::length("BottomThickness", &P::BottomThickness).defaults(0.1)
      .page(8, QT_TRANSLATE_NOOP("QObject", "Bottom Thickness")).publish().store("/BottomThickness")
      .range(0.1, 1.0),
    Row::choice16("CopingType", &P::CopingType).defaults(SWIMPOOL_BORDER_STANDARD)
      .page(11, QT_TRANSLATE_NOOP("QObject", "Coping Type")).texts(copingText, copingOf, Enums::borderTypeChoices)
      .publish().store("/CopingType"),
    Row::length("CopingWidth", &P::CopingWidth).defaults(0.35)
      .page(12, QT_TRANSLATE_NOOP("QObject", "Coping Width")).publish().store("/CopingWidth").range(0.1, 1.0),
    // The settings key keeps its old spelling.
    Row::length("CopingThickness", &P::CopingThickness).defaults(0.035)
      .page(13, QT_TRANSLATE_NOOP("QObject", "Coping Thickness")).publish().store("/CopingTickness")
      .range(-100.0, 100.0),
    // Not published; a page may leave it off.
    Row::choice16("BuildMode", &P::BuildMode).defaults(SWIMPOOL_BUILD_FINAL)
      .page(0, QT_TRANSLATE_NOOP("QObject", "Build Mode")).optionalOnPage()
      .texts(buildModeText, buildModeOf, Enums::buildModeChoices).store("/BuildMode"),
  };
  return table;
}

// Compares what the rows point to; a row with neither a real nor a choice pointer has no say in
// the result.
bool SSwimPoolParameters::operator==(const SSwimPoolParameters& other) const
{
  for (const Row& r : kvnSwimPoolParameters())
  {
    // Reals get a tolerance because unit conversion there and back can leave rounding differences;
    // choices below must match exactly.
    if (r.real && std::fabs(this->*r.real - other.*r.real) > kRecordTolerance)
      return false;
    if (r.choice && this->*r.choice != other.*r.choice)
      return false;
  }
  return true;
}

// Which members count as lengths is decided by the table, so a new length needs a row to be
// converted.
void SSwimPoolParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  kvnConvertParameterLengths(units, *this, kvnSwimPoolParameters());
}

// The magnitude is used, so the result does not depend on validate having run: with Elevation 100,
// an AboveGround of 0.5 or -0.5 gives 100.5.
double SSwimPoolParameters::topLevel() const { return Elevation + std::fabs(AboveGround); }

// The size is written out, so entries and count must change together: a list that is too short
// would end in null member pointers, which convertUnits would then follow. The list holds an angle
// too, eiSlopeAngle, which any loop treating the entries as lengths has to pass over.
double SSwimPoolEdge::* const SSwimPoolEdge::kFirstDoubles[18] = {
  &SSwimPoolEdge::StartParam,         &SSwimPoolEdge::EndParam,
  &SSwimPoolEdge::StepWidth,          &SSwimPoolEdge::StepDepth,
  &SSwimPoolEdge::egGlassHeight,      &SSwimPoolEdge::egGlassThickness,
  &SSwimPoolEdge::egWaterFallDepth,   &SSwimPoolEdge::eiSlopeAngle,
  &SSwimPoolEdge::eiTileThikness,     &SSwimPoolEdge::eiTileExternalOverang,
  &SSwimPoolEdge::eiWaterFallDepth,   &SSwimPoolEdge::eiWedgeDepth,
  &SSwimPoolEdge::eiWedgeWidth,       &SSwimPoolEdge::erExtrnalRayFillet,
  &SSwimPoolEdge::erInternalRayFillet, &SSwimPoolEdge::erWaterFallDepth,
  &SSwimPoolEdge::erWedgeDepth,       &SSwimPoolEdge::erWedgeWidth,
};

// convertUnits scales every entry here without exception, so a member that is not a length would
// need its own exclusion there.
double SSwimPoolEdge::* const SSwimPoolEdge::kSecondDoubles[14] = {
  &SSwimPoolEdge::epDeephness,     &SSwimPoolEdge::epWallHeight,     &SSwimPoolEdge::epWallThickness,
  &SSwimPoolEdge::epWaterLevel,    &SSwimPoolEdge::epBottomThickness, &SSwimPoolEdge::epTopHeight,
  &SSwimPoolEdge::epTopOverhang,   &SSwimPoolEdge::epWidth,          &SSwimPoolEdge::toLinearIn,
  &SSwimPoolEdge::toLinearOut,     &SSwimPoolEdge::toTransactionIn,  &SSwimPoolEdge::toTransactionOut,
  &SSwimPoolEdge::toOffsetZ,       &SSwimPoolEdge::toOffsetP,
};

// Mixes lengths with one rotation, opHRotation, which the conversion leaves out.
double SSwimPoolEdge::* const SSwimPoolEdge::kObjectDoubles[6] = {
  &SSwimPoolEdge::opSpacing, &SSwimPoolEdge::opDistanceFromVertex, &SSwimPoolEdge::opShift_X,
  &SSwimPoolEdge::opShift_Y, &SSwimPoolEdge::opShift_Z,            &SSwimPoolEdge::opHRotation,
};

// Applies the transform to the current values, so running it twice converts twice. StartParam and
// EndParam are scaled as distances like their neighbours.
void SSwimPoolEdge::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  // Member pointers compare by the member they name, which lets the loop single out the angle.
  // With a factor of 1000, a StepWidth of 0.3 becomes 300 while a slope of 30 stays 30.
  for (double SSwimPoolEdge::*field : kFirstDoubles)
    if (field != &SSwimPoolEdge::eiSlopeAngle)
      this->*field = units.convertDistance(this->*field);
  for (double SSwimPoolEdge::*field : kSecondDoubles)
    this->*field = units.convertDistance(this->*field);
  // A rotation does not depend on the drawing unit; the spacing, vertex distance and shifts do.
  for (double SSwimPoolEdge::*field : kObjectDoubles)
    if (field != &SSwimPoolEdge::opHRotation)
      this->*field = units.convertDistance(this->*field);
}
