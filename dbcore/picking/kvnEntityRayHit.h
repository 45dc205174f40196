#ifndef KVN_ENTITY_RAY_HIT_H
#define KVN_ENTITY_RAY_HIT_H

// The application's ray pick (IkvnPicking::entityRayHit): an entity that
// picks itself (kvnIPickable) answers first; others are hit on their box,
// curves where the line meets them, other entities on the box's mid plane
// facing the viewer. Hit and normal in world coordinates.
#include "OdDbEntity.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdGeMatrix3d.h"

#include <functional>

// The entity's box in world coordinates; false when it has none.
typedef std::function<bool(OdGeBoundBlock3d& box)> kvnWorldBoxFunc;

// A later face of the box replaces the recorded hit when it is not farther
// and lies ahead of the line's base; with distanceOnly (the converter's rule)
// the distance alone decides.
bool kvnEntityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                     OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker, const kvnWorldBoxFunc& worldBox,
                     bool distanceOnly = false);
// The same with the entity's own extents as its box.
bool kvnEntityRayHit(OdDbEntity* pEntity, const OdGeMatrix3d& modelToWorld, const OdGeLinearEnt3d& line,
                     OdGePoint3d& hit, OdGeVector3d& normal, OdInt32& marker);

#endif
