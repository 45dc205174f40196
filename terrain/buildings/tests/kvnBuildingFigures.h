#ifndef KVN_BUILDING_FIGURES_H
#define KVN_BUILDING_FIGURES_H
// What the building tests measure of a build: the triangles of its meshes and
// the faces of the texture groups, gathered into a compound.
#include "kvnDbBuilding.h"
#include "kvnDbPolyMesh.h"
#include "kvnOCTextureManager.h"
#include "kvnTexturedFaces.h"

#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <memory>

// The triangles of the building's meshes.
inline int kvnTrianglesOf(const kvnDbBuilding& building)
{
  int triangles = 0;
  const CEntityMeshManager& meshes = building.meshes();
  for (int i = 0; i < meshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (meshes.getMeshAt(i, mesh) && !mesh.isNull())
      triangles += int(mesh->getFaces().size());
  }
  return triangles;
}

// Adds the faces of the manager's texture group to the compound.
inline void kvnAddTexturedFaces(const kvnOCTextureManager& manager, int g, BRep_Builder& builder, TopoDS_Compound& faces)
{
  std::shared_ptr<kvnTexturedFaces> group;
  manager.getTexturedFaces(g, group);
  TopoDS_Face face;
  for (int f = 0; group && f < group->nbFaces(); ++f)
    if (group->getFace(f, face))
      builder.Add(faces, face);
}

#endif
