#ifndef KVN_DB_RADIAL_TERRAIN_ZONE_H
#define KVN_DB_RADIAL_TERRAIN_ZONE_H

// A terrain zone shaped around a centre: its closed spline boundary is cut
// into N steps of equal length, each step point joined to a common centre by
// a spoke of P points whose height profile is a cubic Bezier curve, and the
// boundary with the spoke profiles is triangulated into the computed mesh.
// The centre lies at the step points' average plan position, the height
// offset above the boundary's start: a mound or a basin.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).

#include "kvnSiteEntityIfcMembers.h"
#include "kvnSiteScaffold.h"
#include "kvnSiteSplineSnapshot.h"
#include "kvnDbPolyMesh.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteParameterTable.h"
#include "kvnTerrainParents.h"
#include "kvnZoneMembers.h"

#include <Geom_BSplineCurve.hxx>

#include <array>
#include <memory>

class kvnOCMaterialManager;
class TMeshBuilder;

struct kvnDbRadialTerrainZoneIfcData : kvnSiteEntityIfcData
{
  kvnDbRadialTerrainZoneIfcData()
    : kvnSiteEntityIfcData(OD_T("RadialTerrainZone"), OD_T("CustomRadialTerrainZone"),
        OD_T("KVNCUSTOMRADIALTERRAINZONE"))
  {
  }
};

class kvnDbRadialTerrainZone : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity,
                               public kvnSiteEntityIfcMembers, public kvnSiteUnits<kvnDbRadialTerrainZone>,
                               public kvnZoneMaterialTab<kvnDbRadialTerrainZone>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRadialTerrainZone);

  kvnDbRadialTerrainZone();

  // The parameters, filed first in this order: the line source, the spokes
  // and the points on each (the zones per spoke and one), the taper in
  // percent and the height offset.
  struct Params
  {
    OdInt32 lineSource = 0;
    OdInt32 spokeCount = 5;
    OdInt32 pointsPerSpoke = 2;
    double taper = 10.0;
    double heightOffset = 5.0;
  };
  using Parameter = kvnSiteParameter<Params>;
  static const std::array<Parameter, 6>& parameters();

  static constexpr int kMinSpokes = 3;
  static constexpr int kMaxSpokes = 180;

  void getParams(OdInt32& lineSource, OdArray<double>& heights, int& segments, int& zones, double& startEndAngle,
    double& zOffset) const;
  // Spokes held to 3-180 and zones per spoke to at least 1; heights are not applied.
  void setParams(OdInt32 lineSource, const OdArray<double>& heights, int segments, int zones, double startEndAngle,
    double zOffset, bool rebuild);
  int numSegments() const { return m_params.spokeCount; }
  int numZonesPerSegment() const { return m_params.pointsPerSpoke - 1; }
  double startEndAngle() const { return m_params.taper; }
  double zOffset() const { return m_params.heightOffset; }
  const OdArray<OdGePoint3dArray>& spokes() const { return m_spokes; }
  const kvnDbPolyMeshPtr& getComputedMesh() const { return m_mesh; }
  const kvnDbRadialTerrainZoneIfcData& ifcData() const { return *m_ifcData; }
  bool validate(OdString& message) const;

  void invalidateGrid(bool);
  // Nothing for an open, erased, too small or database-less boundary.
  void refreshInternalGrid();
  // The same for a zone held inside another entity: pDb gives the defaults
  // and the material slots.
  void refreshInternalGridIn(OdDbDatabase* pDb);
  void updateModifiedEntity();

  // The cubic Bezier profile of a spoke of exactly two points; null otherwise
  // (and for a spoke of no length).
  opencascade::handle<Geom_BSplineCurve> getSplineFromPointsEx(const OdGePoint3dArray& points) const;
  // The profile of a spoke: the one above through its two ends; null for a
  // spoke of fewer than two points.
  opencascade::handle<Geom_BSplineCurve> spokeProfile(const OdGePoint3dArray& spoke) const;
  // The computed mesh's triangles (three-sided faces) and edges, indices shifted.
  void AddTriangles(TMeshBuilder* builder) const;

  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  void assignMaterialManager(const kvnOCMaterialManager* manager);
  void updatePolyMesh(int slot);

  // The record: version 3. The spokes are written as N x P points whatever
  // the zone holds (padded with the origin), so a never-built zone reads back.
  static constexpr OdInt32 kRecordVersion = 3;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

  KVN_ZONE_ONE_MESH_MATERIALS(m_mesh)
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subClose() override;
  KVN_ZONE_IFC_OWNER(m_ifcData)
  // A copy inside the drawing is a new IFC element: it takes a GUID of its own.
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  KVN_ZONE_IFC_ERASE
  // The boundary's grips, then one per spoke point after the first.
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  KVN_ZONE_STRETCH_AS_GRIPS
  KVN_ZONE_NO_SNAPS
  using kvnTerrainXSplineParent::subGetGripPoints;
  using kvnTerrainXSplineParent::subMoveGripPointsAt;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

protected:
  // kvnSiteEntityIfcMembers (the owner and texts above).
  KVN_ZONE_IFC_ONE_MESH(m_mesh)
  OdString ifcTreeKey() const override { return OD_T("radialterrainzone"); }
  OdString ifcVisName() const override { return OD_T("RadialTerrainZone"); }

private:
  friend struct kvnZoneRecordAccess;
  struct Record;
  OdResult readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& record) const;
  void takeRecord(Record& record);
  bool getGripSegmentAndZone(int index, int& spoke, int& point) const;
  bool raiseInnerPoint(int spoke, int point, const OdGeVector3d& offset);
  void cacheOutline();

  kvnSiteSplineSnapshot m_cachedOutline;
  Params m_params;
  OdArray<OdGePoint3dArray> m_spokes;
  kvnDbPolyMeshPtr m_mesh;
  std::shared_ptr<kvnDbRadialTerrainZoneIfcData> m_ifcData;
};
typedef OdSmartPtr<kvnDbRadialTerrainZone> kvnDbRadialTerrainZonePtr;

#endif
