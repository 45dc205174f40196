#ifndef KVN_I_OC_SOLID_H
#define KVN_I_OC_SOLID_H

// The mix-in of the parametric solids: their cached render meshes, their
// material slots and their placement, a coordinate system whose origin is the
// solid's base point and whose axes are the solid's local X, Y and Z.
//
// Filed placement (after the entity's own fields):
//   current: Int32 version (0), Point3d origin, Vector3d X, Y and Z axes,
//            Bool follow terrain, Double elevation
//   legacy:  Point3d origin, Vector3d X, Y and Z axes
#include "CEntityMeshManager.h"
#include "kvnIMultiMaterialEntity.h"

#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <memory>

class OdDbDatabase;
class OdDbDwgFiler;
class kvnMaterialUICollector;
class kvnOCTextureManager;

class kvnIOcSolid : public kvnIMultiMaterialEntity
{
public:
  kvnIOcSolid();
  ~kvnIOcSolid() override;

  bool supportGsMarkerMaterial(OdGsMarker marker) const override;
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override;
  // The slot of the marker's mesh takes the material, in the manager and on
  // the meshes; eOk and no change for a marker no mesh owns.
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;

  // The entity reports changed graphics.
  virtual void solidGraphicsModified() = 0;
  // The whole entity through its own transformBy.
  virtual void solidTransformBy(const OdGeMatrix3d& xform) = 0;
  // The cached meshes only.
  virtual void TransformAll(const OdGeMatrix3d& xform) = 0;
  virtual OdDbDatabase* getDatabase() const = 0;

  // The values as filed; no normalisation, degenerate axes stay.
  void readPlacementLegacy(OdDbDwgFiler* pFiler);
  void readPlacement(OdDbDwgFiler* pFiler);
  void writePlacement(OdDbDwgFiler* pFiler) const;

  // Moves the solid so that its base point is point.
  void setBasePoint(const OdGePoint3d& point);
  // The base goes to elevation, on the terrain when the solid follows it.
  void setElevation(double elevation);
  double getElevation() const { return m_elevation; }
  bool getFollowTerrain() const { return m_followTerrain; }
  void setFollowTerrain(bool follow) { m_followTerrain = follow; }

  // Angles about X, Y and Z (radians) with R = Rz * Ry * Rx, the length of
  // the X axis as scale, the base point as origin.
  void getPlacement(OdGeVector3d& angles, double& scale, OdGePoint3d& origin) const;
  // Turns the solid about its base point by the angle differences, moves it
  // by the origin difference and scales it about the world origin.
  void setPlacement(const OdGeVector3d& angles, double scale, const OdGePoint3d& origin);
  const OdGeMatrix3d& placement() const { return m_placement; }
  void setPlacementMatrix(const OdGeMatrix3d& placement) { m_placement = placement; }
  // Axes of unit length and at right angles, the origin kept; a mirrored
  // placement stays mirrored (its Z axis keeps pointing the other way).
  void normalizePlacement();

  // The height of the drawing's main terrain under the point: false, and
  // height untouched, without a terrain or a height there.
  virtual bool terrainHeight(OdDbDatabase* pDb, const OdGePoint3d& point, double& height) const;
  bool getTerrainElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& height) const
  {
    return terrainHeight(pDb, point, height);
  }

  // The snap points of the first cached mesh that yields any.
  OdResult getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints) const;

  // Shares collector; a collector without a live owner gets this solid as
  // its owner.
  void setMaterialManager(const std::shared_ptr<kvnMaterialUICollector>& collector);
  kvnMaterialUICollector* getMaterialManager() const { return m_pMaterialCollector.get(); }
  const std::shared_ptr<kvnMaterialUICollector>& materialCollector() const { return m_pMaterialCollector; }
  // The meshes of the slot take the slot's material from the manager.
  void updateMeshMaterials(int slot);

  CEntityMeshManager& meshManager() { return m_meshManager; }
  const CEntityMeshManager& meshManager() const { return m_meshManager; }
  const std::shared_ptr<kvnOCTextureManager>& textureManager() const { return m_pTextureManager; }

protected:
  CEntityMeshManager m_meshManager;
  std::shared_ptr<kvnMaterialUICollector> m_pMaterialCollector;
  std::shared_ptr<kvnOCTextureManager> m_pTextureManager;
  bool m_followTerrain = false;
  double m_elevation = 0.0;
  OdGeMatrix3d m_placement;
};

#endif
