#ifndef KVN_DB_FENCE_H
#define KVN_DB_FENCE_H

// A terrain-following fence along its editable spline: the spline's control
// points are its spine, one parameter record says how it is built, gate
// openings sit on straight stretches, and the columns, meshes and terrain
// path of the last build are kept with it. In IFC it is one building element
// proxy of its meshes placed as drawn, in the default project's tree as "fence".
//
// Filed layout after the spline's own fields: Int32 version (6), Int16 grip
// count, the parameters, Bool has material manager (+ its fields), the part,
// rail and gate mesh caches, Int32 15 + 15 x 4 Int32 part groups, Int32 15 +
// 15 Int32 board groups, Int32 gate count + gates, Int32 column count +
// columns, the terrain path (v > 1), the unit transform (v > 2), the bill of
// materials (v > 3), Int32 sample count + points (v >= 5), the IFC record
// (v > 5). Drawings without the format stamp put the version before the
// spline's fields and have no samples and no IFC record.

#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "CRandomIndexBag.h"
#include "TPolyline.h"
#include "kvnFencePartGroups.h"
#include "kvnFenceParts.h"
#include "kvnFenceRecords.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteEntityIfcOf.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "kvnTerrainParents.h"

#include "OdDAI.h"
#include "kvnSiteSplineSnapshot.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <TopoDS_Wire.hxx>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The fence's IFC identity: a new GUID and the texts of its element.
struct kvnDbFenceIfcData : kvnSiteEntityIfcData
{
  kvnDbFenceIfcData() : kvnSiteEntityIfcData(OD_T("Fence"), OD_T("CustomPFence"), OD_T("KVNCUSTOMFENCE")) {}
};

class kvnOCTextureManager;
class CBillOfMaterials;
class kvnOCMaterialManager;

class kvnDbFence : public kvnSiteMeshSubentsOn<kvnTerrainXSplineParent, kvnDbFence, false>, public kvnIPickable, public kvnIMultiMaterialEntity, public kvnIStaticRegisteredToTerrain,
                   public kvnIParametersEntity, public kvnSiteEntityIfcOf<kvnDbFence>,
                   public kvnSiteFiledBomUnitsOf<kvnDbFence>, public kvnSitePrevSplineOf<kvnDbFence>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbFence);

  static constexpr int kVersion = 6;
  static constexpr int kVariants = kvnFencePartGroups::kVariants;
  // Rows of the part groups: column bodies, sphere caps, prism caps, pyramid caps, boards.
  enum PartRow
  {
    kColumnBodies = 0,
    kSphereCaps = 1,
    kPrismCaps = 2,
    kPyramidCaps = 3,
    kBoards = 4
  };

  kvnDbFence();
  ~kvnDbFence() override;

  void getParams(SFenceParameters& params) const;
  // An equal record changes nothing; otherwise it is stored, validated and,
  // with rebuild, the fence is built.
  void setParams(const SFenceParameters& params, bool rebuild);
  void getGates(OdArray<SFenceGate>& gates) const;
  void setGates(const OdArray<SFenceGate>& gates, bool rebuild);
  const OdArray<SFenceColumn>& columns() const;
  const OdGePoint3dArray& spineSamples() const;
  const CModifySplineInterface::PathData& terrainPath() const;
  // The first mesh of a part variant, -1 for none.
  int partMeshGroup(PartRow row, int variant) const;
  const CEntityMeshManager& partMeshes() const;
  const CEntityMeshManager& railMeshes() const;
  const CEntityMeshManager& gateMeshes() const;
  std::shared_ptr<kvnDbFenceIfcData> ifcData() const;

  // The six material slots: boards, columns, rails, prism, pyramid, sphere.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  // Copies the given slots into the fence's own manager (made when it has none).
  void setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager);
  std::shared_ptr<kvnOCMaterialManager> materialManager() const;
  bool isReady() const;
  bool isBuilding() const;
  // Whether the spline base has the fence's hook attached.
  bool isHookAttached() const { return modifyInterface() == &m_modifyInterface; }

  // The rails that fit between the offsets (false where the sizes leave nothing to divide).
  // The settings section of the fence's tool settings and material slots.
  static QString getIniSectionName() { return fenceSettingsGroup(); }

  static bool maxRailsCount(const kvnDbFence* fence, unsigned int& count);
  static bool fixRailsCount(OdSmartPtr<kvnDbFence> fence, bool rebuild);

  // Spine and column layout.
  const TPolyline& spine() const { return m_spine; }
  void regenFenceSpine();
  void assignFenceSpineTerrainElevation();
  bool didSpineChanged() const;
  void recalcCuspTangents();
  bool PointOnCurve(OdGePoint3d& point, double& direction, double& station, double halfWidth) const;
  void CreateGateColumns();
  void CreateRegularSpacedColumns();
  void SortColumns();
  void FinalizeColumns();
  void CalculateColumnsOffset(int a, int b);
  void makeDrawingColumns();
  int getMaxDifferentColumns() const;
  int getMaxDifferentBboards() const;
  int getRandomColumnIndex();
  int getRandomBoardIndex();
  // Appends the gate and asks the console to rebuild the fence.
  void NewGate(SFenceGate& gate);
  void TransformFence(const OdGeMatrix3d& xform);

  // One placement of part templates as drawn: its matrix, the cache and the
  // first mesh of each chain placed there.
  using PlacementVisitor = std::function<void(const OdGeMatrix3d&, const CEntityMeshManager&, const std::vector<int>&)>;
  void placeColumns(const PlacementVisitor& visit) const;
  // The boards of every run, the closing run first on a closed fence.
  // The boards of every stretch given to visit (none: only counted); their count.
  int placeBoards(const PlacementVisitor* visit) const;
  // The boards of the run from column a to b; their number (none across an opening).
  int placePartialBoards(int a, int b, const PlacementVisitor* visit) const;
  // The leaves of the placed gates, swung open.
  void placeGates(const PlacementVisitor& visit) const;
  // The variants 0-14 in the fixed order that columns and boards take with scrambling.
  static const std::array<int, kVariants>& variantTable();

  // The fence in IFC: the rails in place (always, even without meshes), then
  // per column, board and gate leaf its matrix and meshes where it has any.
  using RepresentationList = std::vector<std::pair<OdGeMatrix3d, std::vector<OdSmartPtr<kvnDbPolyMesh>>>>;
  RepresentationList ifcRepresentationList() const;
  OdResult createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long index,
                             OdDAIObjectId& context) override;
  // A new owner enters the fence in the drawing's default IFC project.
  void setOwnerId(OdDbObjectId ownerId) override;

  // Vertical boards the fence shows (0 without board templates).
  int getBoardsCount() const;
  // The gate's leaves at the origin along +x, for a preview.
  void CreateGateMesh(SFenceGate& gate, CEntityMeshManager& cache);
  // The part builder over the fence's parameters.
  kvnFenceParts parts() const;

  // The parameters by name (no computed fields, no gates); none of these builds.
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  // The whole record of another fence, in this fence's unit; false for any other entity.
  bool copyParametersFrom(OdDbEntity* source) override;
  // The meshes of one material slot take the slot's material and placement again.
  void updatePolyMesh(int slot);

  // Builds again; a request while a build runs is run once after it.
  void invalidateFence();
  void BuildFence(bool force);
  // Builds run so far on this object (each pass of the build counts once).
  int buildCount() const;
  void updateModifiedEntity();

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPointModeAllowed(PointTangentsMode mode) const override;

  // Drawing: rails in place, columns and boards as template instances, gates swung open.
  void DrawColumns(OdGiWorldDraw* draw) const;
  void DrawBoards(OdGiWorldDraw* draw) const;
  int DrawPartialBoards(OdGiWorldDraw* draw, int a, int b, bool countOnly) const;
  void DrawGates(OdGiWorldDraw* draw) const;

  bool supportGsMarkerMaterial(OdGsMarker marker) const override;
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override;
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;
  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal) const override;
  OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                       const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  // What it draws: the spline, the path on the terrain and, in a drawing, the
  // rails and each placed part by its template's kept bounds under its matrix.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // The mesh of any of the three caches that carries the marker.
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subErase(bool erasing) override;
  OdResult subClose() override;
  // Into another drawing: a new fence there with its meshes, its material
  // slots remapped, on that drawing's terrain update list.
  OdDbObjectPtr subWblockClone(OdDbIdMapping& mapping, OdDbObject* owner, bool primary) const override;
  // The spline's grips, then per gate: centre, angle handle and start hinge
  // (points), or swing, width and slide (grip data).
  OdResult subGetGripPoints(OdGePoint3dArray& points) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                               const int bitFlags) override;

  // kvnSiteEntityIfcOf (kvnFenceIfc.cpp).
  Texts ifcTexts() const override;

private:
  struct Filed;
  // The shared scaffolding's view of the record and of the part meshes, the
  // visualisation data (kvnSiteScaffold.h).
  friend class kvnSiteFiledBomUnitsOf<kvnDbFence>;
  friend struct kvnSiteAccess;
  const CEntityMeshManager& siteMeshes() const { return partMeshes(); }
  // After the spline's fields, version 0 to kVersion (kvnDwgInSplineEntityRecord).
  OdResult readOwnFields(OdDbDwgFiler* filer, int version, bool withSamplesAndIfc);
  void afterRead();
  void runBuild();
  // Asks the console to rebuild the fence (a fence in a drawing only).
  void requestRebuild();
  void afterGateGrip();
  void runLayoutAndParts();
  // The column and board templates, the rails and the gate leaves of a build.
  void buildParts();

  std::unique_ptr<Filed> m_filed;
  CModifySplineInterface m_modifyInterface;
  TPolyline m_spine;
  CRandomIndexBag m_columnVariantBag{ kVariants, 0 };
  CRandomIndexBag m_boardVariantBag{ kVariants, 0 };
  bool m_isReady = false;
  bool m_isBuilding = false;
  bool m_buildRequested = false;
  int m_buildCount = 0;
  mutable QMap<QString, QVariant> m_parametersDictionary;
};
typedef OdSmartPtr<kvnDbFence> kvnDbFencePtr;

// Sorts columns by station, ties in the order gate start, spine vertex,
// regular, gate end (input order otherwise), then drops the spine-vertex and
// regular columns inside gate openings.
void sortFenceColumns(OdArray<SFenceColumn>& columns);

// Terrain points along a spine: its two ends, then per segment the points at
// every spacing (closing segment first on a closed spine).
void sampleFenceSpine(const OdDbEntity* fence, TPolyline& spine, OdGePoint3dArray& samples, double spacing);

#endif
