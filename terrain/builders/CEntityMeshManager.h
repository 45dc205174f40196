#ifndef C_ENTITY_MESH_MANAGER_H
#define C_ENTITY_MESH_MANAGER_H

// The render meshes of a site entity: polygon meshes that are never in the
// drawing, each with the GS marker range of its drawing elements, its
// material slot, a drawing switch, a group link and a tag. The entity draws,
// transforms, picks and files its geometry through the cache.
//
// Filed layout (inside the owner's fields):
//   Int32 version (2; 3 when the count needs 32 bits)
//   Int16 count (Int32 from version 3)
//   per entry: Bool has mesh; with a mesh: the mesh's own fields, Int64 start
//   marker, Int64 end marker, Int32 material slot, Bool allow drawing,
//   Int32 next group index, Int32 tag (version 2 and later)
#include "kvnDbPolyMesh.h"

#include "OdArray.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdResult.h"

#include <QMap>

#include <memory>
#include <vector>

class OdDbDwgFiler;
class OdGeLinearEnt3d;
class OdGiCommonDraw;
class OdGsDCRect;
class ThruSectionsAlgo;
class kvnOCMaterialManager;
class kvnOCTextureManager;
class kvnTexturedFaces;
struct kvnMaterialData;

struct SEntityMesh
{
  kvnDbPolyMeshPtr mesh;
  OdInt64 startGsMarker = 0;
  OdInt64 endGsMarker = 0;
  OdInt32 materialRefId = 0;
  bool allowDrawing = true;
  OdInt32 nextGroupMeshIndex = -1;
  OdInt32 tag = 0;
};

class CEntityMeshManager
{
public:
  // The code picking answers when nothing is hit.
  static constexpr OdResult kNoHit = static_cast<OdResult>(494);

  CEntityMeshManager() = default;
  explicit CEntityMeshManager(OdDbDatabase* pDb) : m_pDb(pDb) {}
  // Copies share the entries and the meshes until one side changes a mesh.
  CEntityMeshManager(const CEntityMeshManager& other) = default;
  CEntityMeshManager& operator=(const CEntityMeshManager& other) = default;
  virtual ~CEntityMeshManager();

  void SetDataBase(OdDbDatabase* pDb) { m_pDb = pDb; }
  OdDbDatabase* database() const { return m_pDb; }
  OdInt64 getStartGsMarker() const { return m_startGsMarker; }
  void setStartGsMarker(OdInt64 marker) { m_startGsMarker = marker; }

  void clear();
  int getMeshCount() const { return int(m_entries.size()); }
  // -1 for a null mesh; the start marker of the cache is left alone.
  int addMesh(const kvnDbPolyMeshPtr& mesh, OdInt64 startMarker, OdInt64 endMarker, int materialRefId,
              bool allowDrawing, int tag);
  void DeleteMeshAtIndex(int index);
  bool getMeshAt(int index, kvnDbPolyMeshPtr& mesh, bool* allowDrawing = nullptr) const;
  bool getMeshReafIdAt(int index, int& materialRefId) const;
  bool getAllowDrawing(int index) const;
  void setAllowDrawing(int index, bool allow);
  int getNextGroupMeshIndex(int index) const;
  // Follows the links to the end of the chain; a walk that comes back to an
  // entry it has passed, or runs longer than there are entries, stops there.
  int getLastGroupMeshIndex(int index) const;
  void connectToGroupMeshIndex(int index, int nextIndex);

  bool findMeshByMarker(OdInt64 marker, kvnDbPolyMeshPtr& mesh, int& materialRefId) const;
  int findMeshByTag(int tag) const;
  // One past the highest end marker of the meshes; the start marker without meshes.
  OdInt64 nextFreeMarker() const;
  // Materials by marker, as the owners of the meshes answer them: a marker a
  // mesh covers; that mesh's own material there; a new material for the slot
  // of that mesh, in the slot list (when given) and on every mesh of the slot
  // (eOk and nothing changed for a marker no mesh covers).
  bool supportsMarkerMaterial(OdInt64 marker) const;
  OdDbObjectId markerMaterial(OdInt64 marker) const;
  OdResult setMarkerMaterial(kvnOCMaterialManager* slots, OdInt64 marker, const OdDbObjectId& material);
  bool findMeshesByTag(int tag, std::vector<int>& indices) const;
  int findMeshByMaterialID(int materialRefId) const;

  // One mesh per textured-face group with faces or triangles, numbered from
  // the start marker on, each linked to the one before; the index of the last.
  int addTextureManager(const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection,
                        double angularDeflection, bool allowDrawing, bool keepDoubleFaces, bool swapUV,
                        double uOffset, double vOffset, int tag, double creaseAngle);
  int addTextureManagerFullyParallelExecution(const std::shared_ptr<kvnOCTextureManager>& manager,
                                              double linearDeflection, double angularDeflection, bool allowDrawing,
                                              bool keepDoubleFaces, bool swapUV, double uOffset, double vOffset,
                                              int tag, double creaseAngle);

  // addTextureManager in two steps. The arrays of a manager's groups: the
  // faces are meshed and nothing of a drawing is touched, so managers that
  // share no faces can be meshed on different threads.
  struct SMeshedGroup
  {
    std::shared_ptr<kvnTexturedFaces> group;
    OdGePoint3dArray points, uvs;
    OdGeVector3dArray normals;
    OdArray<long> faceList;
  };
  static std::vector<SMeshedGroup> meshGroups(const std::shared_ptr<kvnOCTextureManager>& manager,
                                              double linearDeflection, double angularDeflection, bool swapUV,
                                              double uOffset, double vOffset, bool parallel);
  // The same arrays with the faces of all the groups meshed in one parallel
  // run of the mesher and the groups' arrays filled on Open CASCADE's threads:
  // for a manager of many small groups (one per member), where meshing group
  // by group spends its time waking threads.
  static std::vector<SMeshedGroup> meshGroupsTogether(const std::shared_ptr<kvnOCTextureManager>& manager,
                                                      double linearDeflection, double angularDeflection,
                                                      bool swapUV, double uOffset, double vOffset);
  int addTextureManagerMeshedTogether(const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection,
                                      double angularDeflection, bool allowDrawing, bool keepDoubleFaces, bool swapUV,
                                      double uOffset, double vOffset, int tag, double creaseAngle);
  // The meshes of those arrays, on the drawing's thread, as addTextureManager
  // adds them; the index of the last.
  int addMeshedGroups(const std::shared_ptr<kvnOCTextureManager>& manager, const std::vector<SMeshedGroup>& groups,
                      bool allowDrawing, bool keepDoubleFaces, int tag, double creaseAngle);

  // One drawn mesh for the whole loft, textured piece by piece along the
  // path (caps by their own spaces); false when the loft has no results.
  // The start marker of the cache is left where it was.
  bool addThruSectionsMesh(ThruSectionsAlgo& loft, const std::shared_ptr<kvnOCMaterialManager>& materials,
                           int materialRefId, double linearDeflection, double angularDeflection, bool keepDoubleFaces,
                           bool swapUV, double uOffset, double vOffset, int tag, double creaseAngle);

  OdResult setMaterialByRefID(int materialRefId, const OdDbObjectId& materialId);
  // The slot's texture placement and material again, on one entry (which
  // must be there), on the entries of a slot, or on all; nothing without a
  // material manager.
  void updatePolyMesh_AtIndex(int index, const std::shared_ptr<kvnOCMaterialManager>& materials);
  void updatePolyMesh(int materialRefId, const std::shared_ptr<kvnOCMaterialManager>& materials);
  void updateAllPolyMesh(const std::shared_ptr<kvnOCMaterialManager>& materials);
  // Only the meshes' materials, from their slots; texture coordinates stay.
  void updatePolyMeshMaterials(const std::shared_ptr<kvnOCMaterialManager>& materials) const;

  // The slot's texture placement on a mesh: reset, then moved by the shift,
  // turned by the rotation and scaled by the reciprocal of the scale (a
  // mirrored axis negated); a scale within 1e-10 of 0 leaves it reset.
  // identityOnly: a placement that changes nothing is only reset.
  static void applySlotTexture(kvnDbPolyMesh* mesh, const kvnMaterialData& slot, bool identityOnly = false);
  void setOdCadProperty(OdDbEntity* owner);

  bool getGeomExtents(OdGeExtents3d& extents) const;
  // An owner's extents: its own (those its outline gave, with outlineResult)
  // grown by the kept bounds of the meshes it draws (leftOut aside), so the
  // heights it draws are in them and nothing is rebuilt. eInvalidExtents,
  // extents untouched, when neither gives any.
  OdResult withDrawnMeshes(OdResult outlineResult, const OdGeExtents3d& outline, OdGeExtents3d& extents,
                           int leftOut = -1) const;
  void subTransformBy(const OdGeMatrix3d& xform);
  bool subDraw(OdGiCommonDraw* pDraw, bool translucent) const;
  virtual OdResult rayIntersect(const OdGeLinearEnt3d& ray, const OdGeMatrix3d& transform, int& marker,
                                OdGePoint3d& point, OdGeVector3d* normal) const;
  virtual OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& transform, const OdGeMatrix3d& viewTransform,
                               const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const;

  // A damaged stream (a negative count, a count beyond the data, a truncated
  // mesh) throws the filer's error and leaves the cache empty.
  bool dwgInFields(OdDbDwgFiler* filer);
  bool dwgOutFields(OdDbDwgFiler* filer) const;

private:
  bool inside(int index) const { return index >= 0 && index < int(m_entries.size()); }
  // The entry's mesh, ready to change in place: one that another cache
  // shares is replaced by a clone first.
  kvnDbPolyMesh* meshForChange(int index);
  // The drawing material of a slot: the slot's own material when it is one
  // of the cache's drawing, else the material of that name, made when missing.
  OdDbObjectId meshMaterial(const QString& name, const kvnMaterialData& slot) const;
  int addGroups(const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection,
                double angularDeflection, bool allowDrawing, bool keepDoubleFaces, bool swapUV, double uOffset,
                double vOffset, int tag, double creaseAngle, bool parallel);

  OdDbDatabase* m_pDb = nullptr;
  OdArray<SEntityMesh> m_entries;
  OdInt64 m_startGsMarker = 1;
};

#endif
