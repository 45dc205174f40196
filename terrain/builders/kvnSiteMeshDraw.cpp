#include "kvnSiteMeshDraw.h"

#include "CEntityMeshManager.h"

#include "OdGiWorldDraw.h"

void kvnDrawMeshesInDrawing(const CEntityMeshManager& meshes, OdGiWorldDraw* draw)
{
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (meshes.getMeshAt(i, mesh) && !mesh.isNull() && mesh->database())
      draw->geometry().draw(mesh.get());
  }
}
