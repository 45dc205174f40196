#ifndef KVN_OC_TEXTURE_MANAGER_H
#define KVN_OC_TEXTURE_MANAGER_H

// The textured-face groups of one generated shape, and the meshing of a group
// into positions, texture coordinates, normals and a shell face list.
#include "kvnTexturedFaces.h"

#include "OdArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"

#include <memory>
#include <vector>

class kvnOCTextureManager
{
public:
  void Clear() { m_groups.clear(); }
  void newTexturedFaces() { m_groups.push_back(std::make_shared<kvnTexturedFaces>()); }
  void newTexturedFaces(int count);
  void newTexturedFaces(std::shared_ptr<kvnTexturedFaces>& group);
  // Appends groups until there are count; never removes any.
  void resizeTexturedFaces(int count);
  int nbTexturedFaces() const { return int(m_groups.size()); }
  // The group itself (shared); false, output untouched, out of range.
  bool getTexturedFaces(int index, std::shared_ptr<kvnTexturedFaces>& group) const;
  bool findTexturedFaces(const OdGUID& guid, std::shared_ptr<kvnTexturedFaces>& group) const;
  void setMainShape(const TopoDS_Shape& shape);
  void setMaterialRefID(int id);
  void setMaterialRefID(int index, int id);
  void getMaterialRefID(int index, int& id) const;
  void setTexturedSpace(const std::shared_ptr<kvnTextureSpace>& space);
  void setTexturedSpace(int index, const std::shared_ptr<kvnTextureSpace>& space);
  double calculateTotalArea(int index) const;

  // Meshes every face of the group and appends its nodes, texture
  // coordinates (x = u, y = v) and normals, and one record "3, i, j, k" per
  // triangle to faceList, with indices counted from the start of points;
  // reversed faces are wound the other way and their normals turned. Free
  // vertices and triangles follow (triangles whose indices lie outside the
  // free vertices are left out). When Open CASCADE fails, the four arrays are
  // left at their entry lengths and the failure is passed on. The fully
  // parallel form also computes the nodes in parallel; both give equal arrays.
  static void appendMesh(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
    OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection,
    double angularDeflection, bool swapUV, double uOffset, double vOffset);
  static void appendMeshFullyParallelExecution(const std::shared_ptr<kvnTexturedFaces>& group,
    OdGePoint3dArray& points, OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList,
    double linearDeflection, double angularDeflection, bool swapUV, double uOffset, double vOffset);

private:
  std::vector<std::shared_ptr<kvnTexturedFaces>> m_groups;
};

#endif
