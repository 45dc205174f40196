#ifndef KVN_SITE_MESH_DRAW_H
#define KVN_SITE_MESH_DRAW_H

// The world draw of a site entity whose meshes live in its mesh cache.
class CEntityMeshManager;
class OdGiWorldDraw;

// Every mesh of the cache that stands in a drawing, or whose cache does (a
// mesh read back from a file), in the cache's order; the others are left out.
void kvnDrawMeshesInDrawing(const CEntityMeshManager& meshes, OdGiWorldDraw* draw);

#endif
