#ifndef KVN_TEST_SHELL_GEOMETRY_H
#define KVN_TEST_SHELL_GEOMETRY_H

// The faces of a test's shell entity and what the test gives them (face
// materials, normals and visibility, vertex normals, mapping), drawn as one
// shell; a part left empty is not passed on.
#include "OdGiWorldDraw.h"

#include <vector>

struct kvnTestShellGeometry
{
  std::vector<OdGePoint3d> vertices;
  std::vector<OdInt32> faces;
  std::vector<OdDbStub*> faceMaterials;
  std::vector<OdGeVector3d> faceNormals;
  std::vector<OdUInt8> faceVisibility;
  std::vector<OdGeVector3d> vertexNormals;
  std::vector<OdGePoint3d> mapping;

  void drawShell(OdGiWorldGeometry& geometry) const
  {
    OdGiFaceData faceData;
    if (!faceMaterials.empty())
      faceData.setMaterials(const_cast<OdDbStub**>(faceMaterials.data()));
    if (!faceNormals.empty())
      faceData.setNormals(faceNormals.data());
    if (!faceVisibility.empty())
      faceData.setVisibility(faceVisibility.data());
    OdGiVertexData vertexData;
    if (!vertexNormals.empty())
      vertexData.setNormals(vertexNormals.data());
    if (!mapping.empty())
      vertexData.setMappingCoords(mapping.data());
    geometry.shell(OdInt32(vertices.size()), vertices.data(), OdInt32(faces.size()), faces.data(), nullptr, &faceData,
                   &vertexData);
  }

  // A unit square in the XY plane at the corner, as two triangles facing +Z.
  void setUnitSquare(const OdGePoint3d& corner)
  {
    const OdGeVector3d o = corner.asVector();
    vertices = {OdGePoint3d(0, 0, 0) + o, OdGePoint3d(1, 0, 0) + o, OdGePoint3d(1, 1, 0) + o,
                OdGePoint3d(0, 1, 0) + o};
    faces = {3, 0, 1, 2, 3, 0, 2, 3};
  }
};

#endif
