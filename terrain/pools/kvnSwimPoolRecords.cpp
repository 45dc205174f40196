#include "kvnSwimPoolRecords.h"

#include "kvnFieldEntityUnitTransform.h"

#include <cmath>

namespace {

constexpr double kRecordTolerance = 1e-10;

using PoolLength = double SSwimPoolParameters::*;

// The parameter record's lengths, each converted once.
const PoolLength kPoolLengths[] = {
  &SSwimPoolParameters::Elevation,       &SSwimPoolParameters::AboveGround,
  &SSwimPoolParameters::HorizontalOffset, &SSwimPoolParameters::Depth,
  &SSwimPoolParameters::WallThickness,   &SSwimPoolParameters::WallFootingSize,
  &SSwimPoolParameters::WallFootingThickness, &SSwimPoolParameters::BottomThickness,
  &SSwimPoolParameters::WaterLevel,      &SSwimPoolParameters::WaterMeshTiled,
  &SSwimPoolParameters::CopingWidth,     &SSwimPoolParameters::CopingThickness,
};

} // namespace

bool SSwimPoolParameters::operator==(const SSwimPoolParameters& other) const
{
  for (PoolLength field : kPoolLengths)
    if (std::fabs(this->*field - other.*field) > kRecordTolerance)
      return false;
  return BuildMode == other.BuildMode && CopingType == other.CopingType;
}

void SSwimPoolParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  for (PoolLength field : kPoolLengths)
    this->*field = units.convertDistance(this->*field);
}

double SSwimPoolParameters::topLevel() const { return Elevation + std::fabs(AboveGround); }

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

double SSwimPoolEdge::* const SSwimPoolEdge::kSecondDoubles[14] = {
  &SSwimPoolEdge::epDeephness,     &SSwimPoolEdge::epWallHeight,     &SSwimPoolEdge::epWallThickness,
  &SSwimPoolEdge::epWaterLevel,    &SSwimPoolEdge::epBottomThickness, &SSwimPoolEdge::epTopHeight,
  &SSwimPoolEdge::epTopOverhang,   &SSwimPoolEdge::epWidth,          &SSwimPoolEdge::toLinearIn,
  &SSwimPoolEdge::toLinearOut,     &SSwimPoolEdge::toTransactionIn,  &SSwimPoolEdge::toTransactionOut,
  &SSwimPoolEdge::toOffsetZ,       &SSwimPoolEdge::toOffsetP,
};

double SSwimPoolEdge::* const SSwimPoolEdge::kObjectDoubles[6] = {
  &SSwimPoolEdge::opSpacing, &SSwimPoolEdge::opDistanceFromVertex, &SSwimPoolEdge::opShift_X,
  &SSwimPoolEdge::opShift_Y, &SSwimPoolEdge::opShift_Z,            &SSwimPoolEdge::opHRotation,
};

void SSwimPoolEdge::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  for (double SSwimPoolEdge::*field : kFirstDoubles)
    if (field != &SSwimPoolEdge::eiSlopeAngle)
      this->*field = units.convertDistance(this->*field);
  for (double SSwimPoolEdge::*field : kSecondDoubles)
    this->*field = units.convertDistance(this->*field);
  for (double SSwimPoolEdge::*field : kObjectDoubles)
    if (field != &SSwimPoolEdge::opHRotation)
      this->*field = units.convertDistance(this->*field);
}
