#include "kvnSiteMeshDraw.h"

#include "CEntityMeshManager.h"

#include "OdGiWorldDraw.h"

void kvnDrawMeshesInDrawing(const CEntityMeshManager& meshes, OdGiWorldDraw* draw)
{
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    // Meshes read back from a file stand in no drawing: the cache's stands for theirs.
    if (meshes.getMeshAt(i, mesh) && !mesh.isNull() && (mesh->database() || meshes.database()))
      draw->geometry().draw(mesh.get());
  }
}
