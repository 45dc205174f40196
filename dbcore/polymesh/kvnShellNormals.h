#ifndef KVN_SHELL_NORMALS_H
#define KVN_SHELL_NORMALS_H

// A debug overlay over a shell: each face's normal as a short line from the
// face's centre and each corner's vertex normal, coloured by direction
// (red, green and blue for the size of the x, y and z parts). The lines are
// 0.3 long in world units whatever the current model transform's scale.
// Faces without normals in faceData get the normal of their corners (Newell);
// corners without vertex normals draw none. With towardsViewer only faces
// turned to the viewer (along world +z in a world draw) are drawn.
#include "OdGiGeometry.h"

class OdGiWorldDraw;

void drawShellNormals(OdGiWorldDraw* pWd, OdInt32 pointCount, const OdGePoint3d* points, OdInt32 faceListSize,
                      const OdInt32* faceList, const OdGiFaceData* faceData, const OdGiVertexData* vertexData,
                      bool towardsViewer);

#endif
