/*
 * Holds a surround's triangles, image and material reference, and turns them into one textured
 * mesh on request. Making the mesh leaves the stored data unchanged, so it can be repeated.
 */
#include "kvnBorderSurround.h"

#include "CEntityMeshManager.h"
#include "kvnDbPolyMesh.h"
#include "kvnMeshBuilderToShell.h"
#include "kvnTextureSpaceSurround.h"

#include <memory>

void kvnBorderSurround::clear()
{
  image.clear();
  triangles.reset();
  materialRef = OdString();
}

void kvnBorderSurround::addMesh(CEntityMeshManager& meshes, OdInt64 startMarker, OdDbDatabase* pDb,
                                double creaseAngle, const OdGePoint3d& origin) const
{
  if (!isValid())
    return;
  // The conversion compacts its builder: the filed triangulation stays as read.
  TMeshBuilder surround;
  surround.append(&triangles, true);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(pDb);
  const OdInt64 last =
    meshBuilderToShell(startMarker, &surround, mesh, creaseAngle, materialRef,
                       std::make_shared<kvnTextureSpaceSurround>(image, origin.x, origin.y), nullptr);
  // A last marker of zero or less means no shell was made, and nothing is added.
  if (last > 0)
    meshes.addMesh(mesh, 0, last, 1, true, 3);
}
