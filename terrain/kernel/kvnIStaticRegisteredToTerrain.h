#ifndef KVN_I_STATIC_REGISTERED_TO_TERRAIN_H
#define KVN_I_STATIC_REGISTERED_TO_TERRAIN_H

// Marks the site objects that register themselves with the terrain once
// placed (curbs, hedges, area fills, placed objects, boxes, fences); callers
// test it with a dynamic_cast.
class kvnIStaticRegisteredToTerrain
{
public:
  virtual ~kvnIStaticRegisteredToTerrain() = default;
};

#endif
