#ifndef KVN_OC_TEXTURE_MANAGER_H
#define KVN_OC_TEXTURE_MANAGER_H

// The textured-face groups of one generated shape, and the meshing of a group
// into positions, texture coordinates, normals and a shell face list.
#include "kvnOCMaterialManager.h"
#include "kvnTexturedFaces.h"

#include "OdArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"

#include <gp_Vec.hxx>

#include <BRepBuilderAPI_MakeShape.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BoundedCurve.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>
#include <vector>

class kvnOCTextureManager
{
public:
  // Shares the entity's material slots.
  void Init(const std::shared_ptr<kvnOCMaterialManager>& materialManager) { m_materialManager = materialManager; }
  const std::shared_ptr<kvnOCMaterialManager>& getMaterialManager() const { return m_materialManager; }
  // Removes the groups; the material slots stay.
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

  // The material slots' operations; nothing without a material manager.
  void getMaterialName(int slot, QString& name) const;
  void setMaterialName(int slot, const OdDbObjectId& id);
  // The whole slot record; nothing for a slot out of range.
  void getMaterialData(int slot, kvnMaterialData& data) const;
  // A slot without owner, by addMaterialNameEx.
  void addMaterialName(OdDbDatabase* db, int slot, OdString iniName, OdString visibleName, QString materialName,
    QString category);

  bool AddAllFaces(const TopoDS_Shape& shape) { return AddAllFacesEx(1, 0, shape); }
  // Makes at least minGroups groups, then adds every face of the shape to
  // the group of the index (none when it is out of range). Always true.
  bool AddAllFacesEx(int minGroups, int groupIndex, const TopoDS_Shape& shape);

  // The surface point at the middle of the face's parameter box (not the
  // centre of area), and there the natural surface normal D1U x D1V (not
  // normalised; the face's reversed flag is ignored).
  static void getCenterOfFace(const TopoDS_Face& face, gp_Pnt& centre);
  static void getCenterOfFaceAndNormal(const TopoDS_Face& face, gp_Pnt& centre, gp_Vec& normal);
  // Class relative to the vertical: 0 up, 1 down, 2 vertical, 3 sloped.
  int getFaceOrientation(const TopoDS_Face& face) const;
  // Class relative to a direction v: v 4, -v 5, Z x v 1, -(Z x v) 3, Z 2, -Z 0; 6 on error.
  int getFaceOrientation(const TopoDS_Face& face, const gp_Vec& direction) const;
  // The largest finite double when no distance can be found.
  static double calcDistancePointToShape(const gp_Pnt& point, const TopoDS_Shape& shape);

  // Meshes every face of the group and appends its nodes, texture
  // coordinates (x = u, y = v) and normals, and one record "3, i, j, k" per
  // triangle to faceList, with indices counted from the start of points;
  // reversed faces are wound the other way and their normals turned. Free
  // vertices and triangles follow (triangles whose indices lie outside the
  // free vertices are left out). When Open CASCADE fails, the four arrays are
  // left at their entry lengths and the failure is passed on. Both forms mesh
  // the group's faces together, in parallel; the fully parallel form also
  // computes the nodes in parallel where their work outweighs waking threads
  // (a few small faces stay on the calling thread). Both give equal arrays.
  static void appendMesh(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
    OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, double linearDeflection,
    double angularDeflection, bool swapUV, double uOffset, double vOffset);
  static void appendMeshFullyParallelExecution(const std::shared_ptr<kvnTexturedFaces>& group,
    OdGePoint3dArray& points, OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList,
    double linearDeflection, double angularDeflection, bool swapUV, double uOffset, double vOffset);
  // Many groups in two steps: meshTogether meshes the faces of all the groups
  // in one parallel run of the mesher (the faces appendMesh would mesh, with
  // the same parameters) and gives their triangulations normals;
  // appendMeshed then appends a group as appendMesh does, without meshing,
  // and touches only its own arrays, so groups can be appended on different
  // threads.
  static void meshTogether(const std::vector<std::shared_ptr<kvnTexturedFaces>>& groups, double linearDeflection,
    double angularDeflection);
  static void appendMeshed(const std::shared_ptr<kvnTexturedFaces>& group, OdGePoint3dArray& points,
    OdGePoint3dArray& uvs, OdGeVector3dArray& normals, OdArray<long>& faceList, bool swapUV, double uOffset,
    double vOffset);

  // Sorting the faces of generated shapes into groups (faces are added, so
  // a second call adds them again). Prisms: bottom, top and sides.
  bool MakePrismGenerated(const TopoDS_Shape& prism, const TopoDS_Shape& base, double height, bool baseFirst);
  bool MakePrismGenerated(const TopoDS_Shape& prism, double z0, double z1);
  // The bottom and top get axis lines along axisStart -> axisEnd.
  bool MakePrismGenerated(const TopoDS_Shape& prism, const TopoDS_Face& baseFace, double height, gp_Pnt axisStart,
    gp_Pnt axisEnd);
  // Direction classes of the faces against the path tangent (7 groups when there are none).
  bool PathGenerated(const TopoDS_Shape& shape, opencascade::handle<Geom_BSplineCurve> path);
  // The faces each profile edge generated, edges into groups 3, 4, 1, 2, 3, ...,
  // the rest (caps, and edges whose group is missing) into group 0.
  bool PipeShellGenerated(BRepBuilderAPI_MakeShape& builder, double rangeStart, double rangeEnd, int tag,
    const TopoDS_Wire& profile, const TopoDS_Wire& secondWire);
  // The first and last face along the path, and the rest; false and nothing
  // added when a group is missing.
  bool SweepGenerated(const TopoDS_Shape& shape, std::shared_ptr<kvnTexturedFaces>& startGroup,
    std::shared_ptr<kvnTexturedFaces>& endGroup, std::shared_ptr<kvnTexturedFaces>& sideGroup,
    opencascade::handle<Geom_BoundedCurve> path);
  bool SweepGenerated(const TopoDS_Shape& shape, std::shared_ptr<kvnTexturedFaces>& startGroup,
    std::shared_ptr<kvnTexturedFaces>& endGroup, std::shared_ptr<kvnTexturedFaces>& sideGroup,
    opencascade::handle<Geom_BSplineCurve> path);
  bool SplitFaces(const TopoDS_Shape& shape, gp_Vec direction);
  bool SplitFaces2(const TopoDS_Shape& shape);

private:
  std::vector<std::shared_ptr<kvnTexturedFaces>> m_groups;
  std::shared_ptr<kvnOCMaterialManager> m_materialManager;
};

#endif
