#ifndef KVN_TERRAIN_PARENTS_H
#define KVN_TERRAIN_PARENTS_H

// The run-time parents of the module's entities outside this module, and the
// description values every entity class of the module registers with.
#include "kvnDbPolyShape.h"
#include "kvnDbXSpline.h"

#include "OdGi.h"
#include "OdResult.h"

typedef kvnDbXSpline kvnTerrainXSplineParent;
// kvnDbPolyShape of kvnDbCore.
typedef kvnDbPolyShape kvnTerrainPolyShapeParent;

constexpr int kvnTerrainDwgVersion = 33;
constexpr int kvnTerrainMaintVersion = 55;
// Every allowed proxy operation and material change; the proxy warning stays on.
constexpr int kvnTerrainProxyFlags = 0xBFF;

// The material slots of an entity whose faces come with its subsystem: none yet.
#define KVN_TERRAIN_NO_MATERIAL_SLOTS                                                              \
  bool supportGsMarkerMaterial(OdGsMarker) const override { return false; }                       \
  OdDbObjectId getGsMarkerMaterial(OdGsMarker) const override { return OdDbObjectId(); }          \
  OdResult setGsMarkerMaterial(OdGsMarker, const OdDbObjectId&) override { return eNotApplicable; }

#endif
