#ifndef KVN_DB_OFFSET_TERRAIN_ZONE_H
#define KVN_DB_OFFSET_TERRAIN_ZONE_H

// A terrain zone offset from its outline: a closed spline carrying rings, each
// a distance inside the previous one (the outline for the first) and a height
// above it. The zone keeps one curve per built ring and a triangle mesh
// through the outline and the rings, which it owns and files inside itself.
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

#include "OdGeNurbCurve3d.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Wire.hxx>

#include <array>
#include <memory>
#include <vector>

class kvnOCMaterialManager;

struct kvnDbOffsetTerrainZoneIfcData : kvnSiteEntityIfcData
{
  kvnDbOffsetTerrainZoneIfcData()
    : kvnSiteEntityIfcData(OD_T("OffsetTerrainZone"), OD_T("CustomOffsetTerrainZone"), OD_T("KVNCUSTOMOFFSETTERRAINZONE"))
  {
  }
};

class kvnDbOffsetTerrainZone : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity,
                               public kvnSiteEntityIfcMembers, public kvnSiteUnits<kvnDbOffsetTerrainZone>,
                               public kvnZoneMaterialTab<kvnDbOffsetTerrainZone>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbOffsetTerrainZone);

  struct TerrainZoneOffset
  {
    double offsetDistance = 0.0;  // from the previous ring; positive moves inwards
    double offsetLevel = 0.0;     // above the previous ring
    OdArray<OdGePoint2d> displacements;  // per editable outline point, this ring only
  };
  typedef OdArray<TerrainZoneOffset> Offsets;

  kvnDbOffsetTerrainZone();

  // The parameters in their filed order: the line source, whether the rings
  // fill the centre and the crease angle of the ring mesh, in degrees.
  struct Params
  {
    OdInt32 lineSource = 0;
    bool centreFill = true;
    double creaseAngle = 50.0;
  };
  using Parameter = kvnSiteParameter<Params>;
  static const std::array<Parameter, 5>& parameters();

  void getParams(OdInt32& lineSource, OdArray<double>& pointLevels, Offsets& rings) const;
  // Stores the rings, sets the Z of the outline points that have a level and
  // gives every ring one displacement per editable point.
  void setParams(OdInt32 lineSource, const OdArray<double>& pointLevels, const Offsets& rings, bool rebuild);
  double getCreaseAngle() const { return m_params.creaseAngle; }
  void setCreaseAngle(double degrees, bool rebuild);
  bool getCentreFill() const { return m_params.centreFill; }
  void setCentreFill(bool fill, bool rebuild);
  // The first failing test's message: too few control points, open, crossing itself.
  bool validate(OdString& message) const;

  // Ring curves always, the mesh too when asked; then refreshInternalGrid.
  virtual void invalidateGrid(bool rebuildMesh);
  // The rings from the outline and the ring list, and the mesh when it is
  // outdated. Nothing, flags kept, for an open, erased, too small or
  // database-less outline.
  virtual void refreshInternalGrid();
  // Moves one ring vertex (ring * points + point) by delta; refused, the
  // displacement kept, when the ring's curve cannot be built or would cross
  // a neighbour's.
  virtual bool applyOffsetByGripPoint(int ringVertex, const OdGePoint3d& delta, bool checkNeighbours);

  bool getSplineAtOffset(int ring, const OdGeNurbCurve3d*& curve) const;
  double getCumulativeOffset(int ring) const;
  double getCumulativeZLevel(int ring) const;
  Offsets& zoneOffsetData() { return m_rings; }
  const OdArray<OdGeNurbCurve3d>& ringCurves() const { return m_ringCurves; }
  const kvnDbPolyMeshPtr& ringMesh() const { return m_ringMesh; }
  bool ringCurvesOutdated() const { return m_ringCurvesOutdated; }
  bool ringMeshOutdated() const { return m_ringMeshOutdated; }
  const kvnDbOffsetTerrainZoneIfcData& ifcData() const { return *m_ifcData; }

  // The change test of a close: colour and material to the mesh, and a
  // rebuild when the outline changed since the last one.
  void updateModifiedEntity();
  void updatePolyMesh(int slot);

  // The offset polygon of the curve in the plane through the outline's upper
  // box corner, moved by translation; false without a polygon of four or more points.
  bool makeOffsetWire(const opencascade::handle<Geom_BSplineCurve>& curve, double offset, TopoDS_Wire& wire,
    const OdGeVector3d* normal, const OdGeVector3d& translation) const;
  static bool wireToCuve(const TopoDS_Wire& wire, OdGeNurbCurve3d& curve);
  // The outline as it is drawn (no ring displacements) offset to the ring's
  // cumulative distance, as a spline; null when the offset fails.
  opencascade::handle<Geom_BSplineCurve> makeOffsetCurveAtZone(int ring) const;
  // The point of the ring's curve nearest to the point: its closest point
  // when exact, else the nearest of its points at its distinct knots and its
  // end; eInvalidIndex for a ring without a curve.
  OdResult findPointOnOffsetCurve(const OdGePoint3d& point, int ring, OdGePoint3d& result, bool exact) const;
  // The outline's points as the ring mesh takes them for its boundary.
  OdGePoint3dArray outlineBoundary() const;

  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  void setMaterialManager(const std::shared_ptr<kvnOCMaterialManager>& manager);
  void setIsParentOfAnotherIfcElement(bool parent) { m_parentOfAnotherIfcElement = parent; }
  bool getIsParentOfAnotherIfcElement() const { return m_parentOfAnotherIfcElement; }

  // The record: version 4. Counts beyond the bytes left, a newer version or
  // a nested record that fails refuse the read with the zone's own fields
  // unchanged.
  static constexpr OdInt32 kRecordVersion = 4;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Drawings without the format stamp: the version word before the spline,
  // no crease angle and no IFC record.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

  KVN_ZONE_ONE_MESH_MATERIALS(m_ringMesh)
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset, int flags) override;
  KVN_ZONE_STRETCH_AS_GRIPS
  KVN_ZONE_NO_SNAPS
  using kvnTerrainXSplineParent::subGetGripPoints;
  OdResult subErase(bool erasing) override;
  // A copy inside the drawing is a new IFC element (new GUID); a copy into
  // another drawing keeps the GUID, and its slot materials are copied there.
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  KVN_ZONE_IFC_OWNER(m_ifcData)
  OdResult subClose() override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  // The copy's side of a copy: a fresh identity, the slots' materials in the destination.
  virtual void renewIfcIdentity();
  virtual void remapCopiedMaterials(OdDbIdMapping& idMap, bool primary);
  void cacheOutline();
  bool getZoneOffsetByGripPoint(int ringVertex, int& ring, int& point) const;

  // A read record before it is taken.
  struct Record : kvnZoneRecordTail<kvnDbOffsetTerrainZoneIfcData>
  {
    // The zone's own until read: an older record keeps its crease angle.
    Params params;
    Offsets rings;
    OdArray<OdGeNurbCurve3d> curves;
    bool noMesh = true;
    kvnDbPolyMeshPtr mesh;
  };
  // The spline, then the zone's fields into record (the layout by the filer:
  // the older one puts the version word first); nothing of the zone's own is
  // changed. takeRecord then makes the record the zone's.
  OdResult readOffsetPart(OdDbDwgFiler* filer, std::unique_ptr<Record>& record);
  void takeRecord(Record& record);

protected:
  // kvnSiteEntityIfcMembers (the owner and texts above, the close in kvnDbOffsetTerrainZoneIfc.cpp).
  KVN_ZONE_IFC_ONE_MESH(m_ringMesh)
  OdString ifcTreeKey() const override { return OD_T("offsetterrainzone"); }
  OdString ifcVisName() const override { return OD_T("OffsetTerrainZone"); }

private:
  OdResult readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& record) const;
  TopoDS_Wire outlineWire() const;
  // The outline's wire and one wire and curve per ring, up to the first that fails.
  void computeRings(std::vector<TopoDS_Wire>& sections, OdArray<OdGeNurbCurve3d>& curves) const;
  void rebuildRingMesh(const std::vector<TopoDS_Wire>& sections);
  // The outline's control points shifted by ring's displacements, tangents recomputed.
  OdGePoint3dArray workingOutline(int ring) const;
  opencascade::handle<Geom_BSplineCurve> workingCurve(int ring) const;
  OdGeVector3d upwardNormal() const;

  kvnSiteSplineSnapshot m_cachedOutline;
  Params m_params;
  bool m_ringCurvesOutdated = false;
  bool m_ringMeshOutdated = false;
  Offsets m_rings;
  OdArray<OdGeNurbCurve3d> m_ringCurves;
  kvnDbPolyMeshPtr m_ringMesh;
  std::shared_ptr<kvnDbOffsetTerrainZoneIfcData> m_ifcData;
  bool m_parentOfAnotherIfcElement = false;
};
typedef OdSmartPtr<kvnDbOffsetTerrainZone> kvnDbOffsetTerrainZonePtr;

#endif
