#ifndef KVN_DB_GRID_TERRAIN_ZONE_H
#define KVN_DB_GRID_TERRAIN_ZONE_H

// A terrain zone shaped over a grid: its closed spline outline is covered by
// a rotated grid of row and column lines whose crossings inside the outline
// carry editable elevations.
//
// The grid: row r of m_gridRows is a map from a run's start column to the
// run's points, one run per stretch of the row line inside the outline. A
// run starts where the row line enters the outline, ends where it leaves,
// and holds the column-line crossings between; the point at position p of
// the run with start column k has column index k + p. A stretch no column
// line crosses keeps the key -(c + 1), c its first crossing's index.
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

#include "OdDbGripData.h"
#include "OdGeNurbCurve3d.h"

#include <Geom_BSplineSurface.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <map>
#include <memory>
#include <vector>

struct InternalGridPoint
{
  OdInt32 row = 0;
  OdInt32 column = 0;
  OdGePoint3d point;
};

class kvnOCMaterialManager;
class TMeshBuilder;

struct kvnDbGridTerrainZoneIfcData : kvnSiteEntityIfcData
{
  kvnDbGridTerrainZoneIfcData()
    : kvnSiteEntityIfcData(OD_T("GridTerrainZone"), OD_T("CustomGridTerrainZone"), OD_T("KVNCUSTOMGRIDTERRAINZONE"))
  {
  }
};

class kvnDbGridTerrainZone : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity,
                             public kvnSiteEntityIfcMembers, public kvnSiteUnits<kvnDbGridTerrainZone>,
                             public kvnZoneMaterialTab<kvnDbGridTerrainZone>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbGridTerrainZone);

  typedef std::map<OdInt32, OdGePoint3dArray> GridRow;

  kvnDbGridTerrainZone();

  // The parameters, filed first in this order; the extra rotation turns the
  // grid further and is set by no call.
  struct Params
  {
    OdInt32 lineSource = 0;
    double rotationAngle = 0.0;
    OdInt32 rows = 8;
    OdInt32 columns = 8;
    double elevation = 0.0;
    double extraRotation = 0.0;
  };
  using Parameter = kvnSiteParameter<Params>;
  static const std::array<Parameter, 6>& parameters();

  void getParams(OdUInt8& lineSource, int& rows, int& columns, double& rotationAngle, double& elevation) const;
  void setParams(OdUInt8 lineSource, int rows, int columns, double rotationAngle, double elevation, bool rebuild);
  bool validate(OdString& message) const;

  // The point at (row, column); a column in no run of the row throws "Out of range".
  const OdGePoint3d& getInternalPoint(int row, int column) const;
  OdGePoint3d& getInternalPoint(int row, int column);
  // The same, also throwing for a row outside the grid; internal gets
  // whether the point is internal at the depth.
  const OdGePoint3d& getInternalPoint(int row, int column, bool& internal, int depth) const;
  OdGePoint3d& getInternalPoint(int row, int column, bool& internal, int depth);
  // runStart -1: the run is looked up (a row outside the grid is not internal).
  bool isPointInternal(int row, int column, int depth, int runStart) const;
  bool setInternalPoint(int row, int column, const OdGePoint3d& point);
  // Raises a point internal at depth 2 by dz, and its eight neighbours that
  // are by 0.2 dz.
  bool offsetPoint(int row, int column, double dz, bool neighbours);
  void resetGridElevations();
  std::vector<InternalGridPoint> collectInternalPoints(int depth) const;

  void invalidateGrid(bool refreshGrid, bool updateMesh, bool keep);
  void refreshInternalGrid(bool keep);
  void updateModifiedEntity();

  const std::vector<GridRow>& gridRows() const { return m_gridRows; }
  const std::map<OdInt32, OdGePoint3dArray>& columnCuts() const { return m_columnCuts; }
  const std::vector<OdGePoint3dArray>& columnLines() const { return m_columnLines; }
  bool hasRaisedOutline() const { return m_raisedOutline != nullptr; }
  const OdGeVector3d& extentDiagonal() const { return m_extentDiagonal; }

  // The cubic curve through the points with a handle on each side of every
  // point; angle in degrees turns the end handles.
  static OdGeNurbCurve3d getSplineFromPoints(const OdGePoint3dArray& points, double angle);

  // The record: version 3, self-contained, so another entity can file a
  // zone inside its own. Counts beyond the bytes left, a newer version or a
  // nested record that fails refuse the read with the zone's own fields
  // unchanged.
  static constexpr OdInt32 kRecordVersion = 3;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  const kvnDbPolyMeshPtr& getSurfaceMesh() const { return m_surfaceMesh; }
  // The surface mesh's triangles (three-sided faces) and edges, indices shifted.
  void AddTriangles(TMeshBuilder* builder) const;
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  // The slots of the manager copied into the zone's own (made first when it has none).
  void assignMaterialManager(const kvnOCMaterialManager* manager);
  // The slot's material on the surface mesh.
  void updatePolyMesh(int slot);
  const kvnDbGridTerrainZoneIfcData& ifcData() const { return *m_ifcData; }
  // A zone held inside another entity builds for that entity's drawing.
  void setHostDatabase(OdDbDatabase* pDb) { m_hostDb = pDb; }
  OdDbDatabase* hostDatabase() const { return database() ? database() : m_hostDb; }

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  // The outline's grips, then one per point internal at depth 2. A grid
  // grip's data is its index in that list; its drag raises or lowers the
  // point by the drag's screen offset (up, or left for a mostly sideways drag).
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset, int flags) override;
  // The grip points without the outline's centre grip.
  KVN_ZONE_STRETCH_AS_GRIPS
  KVN_ZONE_NO_SNAPS
  // The grid grips' glyph and the end of their drag (their data cleared).
  static void drawInternalPointGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entityId,
                                    OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize);
  static void onInternalGripStatus(OdDbGripData* grip, OdDbStub* entityId, OdDbGripOperations::GripStatus status);
  int findVertexIndex(const OdGePoint3d&, const OdGeTol& = OdGeContext::gTol) const override { return 0; }

  KVN_TERRAIN_NO_MATERIAL_SLOTS

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  KVN_ZONE_IFC_OWNER(m_ifcData)
  // A copy inside the drawing is a new IFC element: it takes a GUID of its own.
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdResult subClose() override;
  KVN_ZONE_IFC_ERASE
  // The surface mesh's faces by marker.
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* entAndInsertStack) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& path, OdGsMarkerArray& markers) const override;
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* classId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;

protected:
  // kvnSiteEntityIfcMembers (the owner and texts above, the close in kvnDbGridTerrainZoneIfc.cpp).
  KVN_ZONE_IFC_ONE_MESH(m_surfaceMesh)
  OdString ifcTreeKey() const override { return OD_T("gridterrainzone"); }
  OdString ifcVisName() const override { return OD_T("bGridTerrainZone"); }

private:
  // Raises grid point k of the list by the drag's screen offset; false without a view or a projection.
  bool dragGridPoint(const InternalGridPoint& point, const OdGeVector3d& offset, bool neighbours);
  // The smooth surface through the grid, trimmed by the outline, as the surface mesh.
  void updateMesh();
  // The surface bounded by the outline, or the whole surface when the trim
  // fails; frameLength is the grid frame's side.
  TopoDS_Shape trimmedSurface(const opencascade::handle<Geom_BSplineSurface>& surface, double frameLength) const;
  friend struct kvnZoneRecordAccess;
  struct Record;
  OdResult readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& record) const;
  void takeRecord(Record& record);
  const OdGePoint3d* findPoint(int row, int column, int* runStart) const;
  struct Frame;
  bool setUpFrame(Frame& frame, bool resetRaised);
  GridRow buildGridRow(const Frame& frame, int i) const;
  void crossings(const Frame& frame, const OdGePoint3d& origin, const OdGeVector3d& normal, const OdGePoint3d& from,
    OdGePoint3dArray& points) const;

  bool m_gridStale = false;
  bool m_meshStale = false;
  kvnSiteSplineSnapshot m_meshedOutline;
  OdGeVector3d m_extentDiagonal;
  Params m_params;
  std::vector<GridRow> m_gridRows;
  std::map<OdInt32, OdGePoint3dArray> m_columnCuts;
  std::vector<OdGePoint3dArray> m_columnLines;
  std::unique_ptr<OdGeNurbCurve3d> m_raisedOutline;
  double m_lastOutlineZ = 0.0;
  double m_lastOutlineZShift = 0.0;
  bool m_gridBuilt = false;
  bool m_moveNeighbours = true;
  kvnDbPolyMeshPtr m_surfaceMesh;
  std::shared_ptr<kvnDbGridTerrainZoneIfcData> m_ifcData;
  OdDbDatabase* m_hostDb = nullptr;
};
typedef OdSmartPtr<kvnDbGridTerrainZone> kvnDbGridTerrainZonePtr;

#endif
