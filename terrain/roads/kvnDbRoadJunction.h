#ifndef KVN_DB_ROAD_JUNCTION_H
#define KVN_DB_ROAD_JUNCTION_H

// A junction where roads meet: a through road (arms 1 and 2) with branches
// (arms 3 and 4). Roads attach their ends to its four join points.
// Its parameters, geometry build and record come with its own subsystem;
// until then the join points, the outline and the build counter are set by
// the one who builds it and are not filed.
// Mix-ins still to join, in place: kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "OdDbEntity.h"
#include "TPolyline.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnRoadJoinPointData.h"
#include "kvnTerrainParents.h"

#include <memory>

class CObjectTerrainConstrain;

class kvnDbRoadJunction : public OdDbEntity, public kvnIMultiMaterialEntity, public kvnIPickable
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRoadJunction);

  static constexpr int kJoinPointCount = 4;

  kvnDbRoadJunction() = default;

  // Increased by every build that changes the outline; the terrain session
  // rebuilds the terrain only when it moved.
  OdUInt32 buildVersion() const { return m_buildVersion; }
  // The height roads attach at.
  double getAttachElevation() const { return m_attachElevation; }
  void setAttachElevation(double elevation);

  // Join point index 1 to 4 at a point, heading along the attaching road;
  // the outline and the build counter with it.
  void setJoinPoint(int index, const OdGePoint3d& point, const OdGeVector3d& direction);
  void setPerimeter(const TPolyline& perimeter);
  const kvnRoadJoinPointData& joinPoint(int index) const;

  // The nearest valid join point within 0.1 (3D) of (x, y) at the attach
  // elevation, index 1 first on a tie; its index and owner are written again.
  bool GetRoadJoinPointNearest(double x, double y, kvnRoadJoinPointData& data);
  // A record naming this junction gets the current join point of its index.
  void UpdateRoadJoinPointData(kvnRoadJoinPointData& data) const;
  // The outline as the terrain's constraint; none without an outline.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const;

  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // End and centre snaps: the valid join points in the order 1, 2, 4, 3.
  OdResult subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
    const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewXform, OdGePoint3dArray& snapPoints) const override;
  using OdDbEntity::subGetOsnapPoints;

  KVN_TERRAIN_NO_MATERIAL_SLOTS

private:
  OdUInt32 m_buildVersion = 0;
  double m_attachElevation = 0.0;
  kvnRoadJoinPointData m_joinPoints[kJoinPointCount];
  TPolyline m_perimeter;
};
typedef OdSmartPtr<kvnDbRoadJunction> kvnDbRoadJunctionPtr;

#endif
