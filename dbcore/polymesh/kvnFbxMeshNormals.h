#ifndef KVN_FBX_MESH_NORMALS_H
#define KVN_FBX_MESH_NORMALS_H

// The normals overlay of a shell, drawn by FBX scenes and polygon meshes
// while the application shows normals.
#include "OdGiGeometry.h"

class OdGiWorldDraw;

namespace kvnFbx
{
// In the current model transform: a mark 0.3 long in world units along each
// face's Newell normal from its centre and along each corner's vertex normal
// (when vertexData has normals), coloured by direction ((|2c| + c) * 85 per
// axis), ending in a circle in the face's colour: a base colour drawn from
// colourSeed, times the face's list position + 1. Hole loops get no mark; a
// loop cut off by the list's end or naming a missing vertex ends the overlay.
void drawMeshNormals(OdGiWorldDraw* pWd, OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                     const OdInt32* faceList, OdUInt32 colourSeed, const OdGiVertexData* vertexData);
}

#endif
