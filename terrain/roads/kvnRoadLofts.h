#ifndef KVN_ROAD_LOFTS_H
#define KVN_ROAD_LOFTS_H

// The sections of a road along its axis (which lies at z 0): stations
// evenly spaced in parameter, at most 4 m apart and at least 100 steps, a station whose outer edge crosses the last accepted one
// dropped, one ruled loft per section line built in parallel and its faces
// added to the texture manager under the material slot of its line. The
// outline gets the outer points, right side in order and left side reversed.
// When the section needs the terrain, terrainAt is asked at each station for
// the terrain cross-section through the plan points 20 m to the left, on the
// axis and 20 m to the right (offset, elevation); without an answer the
// section is built without it. The profile is in metres; unitsPerMetre is
// the drawing units in one metre. Answers the number of accepted stations;
// digest, when given, takes the digest of their sections.
#include "OdGePoint3d.h"

#include <Geom_BSplineCurve.hxx>

#include <cstdint>
#include <functional>

class CRoadElevationProfile;
class CRoadSectionManager;
class TPolyline;
class kvnOCTextureManager;

typedef std::function<bool(const OdGePoint3d& left, const OdGePoint3d& centre, const OdGePoint3d& right,
  TPolyline& section)>
  kvnRoadTerrainSection;

int kvnBuildRoadLofts(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager& manager,
  CRoadElevationProfile& profile, TPolyline& outline, kvnOCTextureManager& textureManager,
  const kvnRoadTerrainSection& terrainAt = kvnRoadTerrainSection(), double unitsPerMetre = 1.0,
  std::uint64_t* digest = nullptr);

// The digest of the sections kvnBuildRoadLofts would build (the section
// manager and profile copied, nothing built): the same as its digest exactly when the
// ground gives each station the same section as it did then.
std::uint64_t kvnRoadSectionsDigest(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager manager,
  CRoadElevationProfile profile, const kvnRoadTerrainSection& terrainAt, double unitsPerMetre);

#endif
