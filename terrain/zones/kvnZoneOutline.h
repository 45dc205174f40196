#ifndef KVN_ZONE_OUTLINE_H
#define KVN_ZONE_OUTLINE_H

// What the terrain zones share: the outline test and the material refresh of
// a zone's mesh.
#include "OdString.h"

class kvnDbPolyMesh;
class kvnDbXSpline;
class kvnOCMaterialManager;

// The first failing test's message, in this order: fewer than 9 control
// points, open, crossing itself; true and the message empty otherwise.
bool kvnValidateZoneOutline(const kvnDbXSpline* outline, OdString& message);

// The slot's texture placement (each scale negated when mirrored) and
// material on the whole mesh.
void kvnApplyMaterialSlot(const kvnOCMaterialManager& manager, int slot, kvnDbPolyMesh* mesh);

#endif
