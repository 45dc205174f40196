#ifndef KVN_DB_ROAD_JUNCTION_H
#define KVN_DB_ROAD_JUNCTION_H

// A junction where roads meet: a through road along +Y (join points 1 and 2)
// with a branch to the left (join point 4), the right (join point 3) or both,
// rounded corners, foot paths and zebra crossings, built from its parameter
// record into cached meshes. Its outline shapes the terrain; roads attach
// their ends to its join points.

#include "kvnSiteEntityIfcOf.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "CEntityMeshManager.h"
#include "SRoadJunctionParams.h"
#include "TPolyline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnRoadJoinPointData.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnTerrainParents.h"

#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"

#include <QString>

#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <TopoDS_Shape.hxx>

#include <memory>

class CObjectTerrainConstrain;
class kvnOCMaterialManager;
class kvnOCTextureManager;

struct kvnDbRoadJunctionIfcData : kvnSiteEntityIfcData
{
  kvnDbRoadJunctionIfcData();
};

class kvnDbRoadJunction : public kvnSitePlainEntityOn<kvnSiteMeshSubentsOn<OdDbEntity, kvnDbRoadJunction, true>>, public kvnSiteEntityIfcOf<kvnDbRoadJunction>,
                          public kvnSiteRectPickedMeshes<kvnDbRoadJunction>,
                          public kvnSiteUnits<kvnDbRoadJunction>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRoadJunction);

  static constexpr int kJoinPointCount = 4;
  static constexpr OdInt32 kRecordVersion = 6;

  // The material slots.
  enum Slot
  {
    kAsphalt = 0,
    kAsphaltBottom,
    kAsphaltBorder,
    kFootpath,
    kZebraCrossing,
    kRural,
    kShoulder,
    kSlotCount
  };

  kvnDbRoadJunction();
  ~kvnDbRoadJunction() override;

  // ---- parameters and placement
  // The record validated against the drawing's unit; rebuild builds at once.
  void setParams(const SRoadJunctionParams& params, bool rebuild);
  void getParams(SRoadJunctionParams& params) const;
  const SRoadJunctionParams& params() const { return m_params; }
  // The centre; the placement is reset to the identity.
  void setCenter(const OdGePoint3d& center, bool rebuild);
  void getCenter(OdGePoint3d& center) const;
  void setElevation(double elevation, bool rebuild);
  void getElevation(double& elevation) const;
  // The height roads attach at: the foot path level with FootPathOut, else
  // Elevation less the foot path thickness the build uses (none when Rural).
  double getAttachElevation() const;
  double getRoadElevation() const;
  double getSideWalkElevation() const;
  OdUInt32 buildVersion() const { return m_buildCounter; }
  const OdGeMatrix3d& placement() const { return m_transform; }
  const CEntityMeshManager& getMeshManager() const;
  const TPolyline& perimeter() const { return m_perimeter; }
  // Join point index 1 to 4.
  const kvnRoadJoinPointData& joinPoint(int index) const;
  // The entity's layer, colour and the like onto its meshes.
  void updateModifiedEntity();
  const kvnDbRoadJunctionIfcData& ifcData() const { return *m_ifcData; }
  // The drawing a junction that is in none yet is built for (the command's
  // preview): the unit of its sizes and the drawing its meshes draw in.
  void setPreviewDatabase(OdDbDatabase* pDb) { m_previewDatabase = pDb; }
  // The one line the last failed build printed, empty after a good build.
  const QString& lastBuildError() const { return m_lastBuildError; }

  // ---- materials
  static QString getIniSectionName();
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);

  // ---- geometry
  // Meshes, outline and join points from the record. A build that fails keeps
  // the previous ones and prints one line naming the junction.
  void BuildRoadJunction(bool flag = true);
  // The outline as the terrain's constraint; none without an outline.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const;
  // The nearest valid join point within 0.1 (3D) of (x, y) at the attach
  // elevation, index 1 first on a tie; its index and owner are written again.
  bool GetRoadJoinPointNearest(double x, double y, kvnRoadJoinPointData& data);
  // A record naming this junction gets the current join point of its index.
  void UpdateRoadJoinPointData(kvnRoadJoinPointData& data) const;

  // ---- filing: a newer version, a nested record that fails or a short
  // record refuses the read with the junction unchanged.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Drawings without the format stamp: the version word before the base fields, no IFC identity.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

  // ---- entity
  void setOwnerId(OdDbObjectId ownerId) override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // End and centre snaps: the valid join points in the order 1, 2, 4, 3.
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewXform,
                             OdGePoint3dArray& snapPoints) const override;
  using OdDbEntity::subGetOsnapPoints;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;

  // kvnSiteEntityIfcOf
  Texts ifcTexts() const override;

private:
  struct Record;
  struct Build;
  friend struct Build;
  OdResult readRecord(OdDbDwgFiler* filer, OdInt32 version, Record& record) const;
  void takeRecord(Record& record, bool withIfc);
  void TransformAll(const OdGeMatrix3d& matrix);

  SRoadJunctionParams m_params;
  OdGeMatrix3d m_transform;
  kvnRoadJoinPointData m_joinPoints[kJoinPointCount];
  TPolyline m_perimeter;
  std::shared_ptr<kvnOCTextureManager> m_buildTextureManagers[3];
  OdUInt32 m_buildCounter = 0;
  std::shared_ptr<kvnDbRoadJunctionIfcData> m_ifcData;
  QString m_lastBuildError;
  OdDbDatabase* m_previewDatabase = nullptr;
};
typedef OdSmartPtr<kvnDbRoadJunction> kvnDbRoadJunctionPtr;

#endif
