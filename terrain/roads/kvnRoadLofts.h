#ifndef KVN_ROAD_LOFTS_H
#define KVN_ROAD_LOFTS_H

// The sections of a road along its axis (which lies at z 0): stations
// evenly spaced in parameter, at most 4 units of length apart and at least
// 100 steps, a station whose outer edge crosses the last accepted one
// dropped, one ruled loft per section line built in parallel and its faces
// added to the texture manager under the material slot of its line. The
// outline gets the outer points, right side in order and left side reversed.
// Answers the number of accepted stations.
#include <Geom_BSplineCurve.hxx>

class CRoadElevationProfile;
class CRoadSectionManager;
class TPolyline;
class kvnOCTextureManager;

int kvnBuildRoadLofts(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager& manager,
  CRoadElevationProfile& profile, TPolyline& outline, kvnOCTextureManager& textureManager);

#endif
