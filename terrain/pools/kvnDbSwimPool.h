#ifndef KVN_DB_SWIM_POOL_H
#define KVN_DB_SWIM_POOL_H

// A swimming pool over its area shape: the shape's result is its outline,
// one parameter record says how it is built, edge records give stretches of
// the outline their own treatment, and an optional hopper deepens part of
// the bottom. The build makes its meshes, its bill of materials, the outer
// cutting shape patios cut themselves with and the inner solid stairs use.
// Its IFC members are the site entities' shared ones: one building element proxy "SwimPool".
//
// Filed layout after the shape's own fields: Int32 version (8), the outline
// spline, Doubles Elevation, AboveGround, HorizontalOffset, Depth,
// WaterLevel, WaterMeshTiled (v >= 7), Bool hasHopper, Double hopperDepth,
// Doubles WallThickness, WallFootingSize, WallFootingThickness,
// BottomThickness, Int16 CopingType, Doubles CopingWidth, CopingThickness,
// Int16 BuildMode, Int16 count + depths, Int16 count + hopper depths, Int16
// count + edges, the mesh cache, Bool + hopper spline, Int32 count + deck
// handles, Bool + material slots, the unit transform (v > 2), the bill of
// materials (v > 3), Int64 length + inner solid as BRep text (v > 4), Int32
// count + stair handles (v > 5), the IFC record (v > 7). Drawings without
// the format stamp put the version before the shape's fields and have no IFC
// record.

#include "CEntityMeshManager.h"
#include "kvnBorderReactorPause.h"
#include "kvnDbCurveContainer.h"
#include "kvnDbPolyShape.h"
#include "kvnIParametersEntity.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "kvnSiteEntityIfcOf.h"
#include "kvnSwimPoolBasinCache.h"
#include "kvnSwimPoolCuttingShape.h"
#include "kvnSwimPoolDictionary.h"
#include "kvnSwimPoolMeshWriter.h"
#include "kvnSwimPoolRecords.h"
#include "kvnTerrainParents.h"

#include "OdDbSpline.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <vector>
#include <memory>
#include <string>

class CBillOfMaterials;
class CFreeParamIntervals;
class CObjectTerrainConstrain;
class OdDbIdMapping;
class kvnDbPatio;
class kvnDbXSpline;
class kvnFieldEntityUnitTransform;
class kvnMaterialUICollector;
class kvnOCMaterialManager;
class kvnOCTextureManager;
class TPolylineManager;

class kvnDbSwimPool : public kvnSiteMeshSubentsOn<kvnDbPolyShape, kvnDbSwimPool, true>,
                      public kvnDbCurveContainer,
                      public kvnSiteRectPickedMeshesOf<kvnDbSwimPool>,
                      public kvnSiteFiledBomUnitsOf<kvnDbSwimPool>,
                      public kvnIParametersEntity,
                      public kvnSiteEntityIfcOf<kvnDbSwimPool>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbSwimPool);

  static constexpr int kVersion = 9;
  static constexpr OdUInt32 kBuildVersionModulus = 0xFFFFFFFFu;

  kvnDbSwimPool();
  ~kvnDbSwimPool() override;

  // The pool's twenty material slots, under the class's settings section.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  std::shared_ptr<kvnOCMaterialManager> materialManager() const;
  void setMaterialManagerObject(std::shared_ptr<kvnOCMaterialManager> manager);
  CEntityMeshManager& meshes();
  const CEntityMeshManager& meshes() const;
  static QString getIniSectionName();

  // Parameters, depths, hopper.
  SSwimPoolParameters getParameters() const;
  // An equal record (within 1e-10) changes nothing; no build.
  void setParameters(const SSwimPoolParameters& params);
  // The dictionary's lengths are stored as given (no unit conversion, no
  // range check, no build), but for a value that is no finite number, which
  // leaves its field; the top level is applied again.
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& dictionary) override;
  // Another pool's whole record in this pool's units; no build.
  bool copyParametersFrom(OdDbEntity* entity) override;
  void setBuildMode(int mode, bool rebuild);
  int getBuildMode() const { return getParameters().BuildMode; }
  void getDepths(OdGeDoubleArray& depths) const;
  void setDepths(const OdGeDoubleArray& depths, bool rebuild);
  void setAllDepths(double depth, bool rebuild);
  void getHopperDepths(OdGeDoubleArray& depths) const;
  void setHopperDepths(const OdGeDoubleArray& depths, bool rebuild);
  // The curve must be a kvnDbXSpline; false (nothing changed) otherwise.
  bool setHopper(OdSmartPtr<OdDbCurve> curve, double depth);
  void removeHopper(bool rebuild);
  // Whether the pool holds a hopper outline now.
  bool hasHopper() const;
  // The filed flag: set by setHopper, kept by removeHopper.
  bool hopperFlag() const;
  double hopperDepth() const;
  double getHopperDepth() const { return hopperDepth(); }
  // Stored only: the per-segment depths and the bottom stay as they are.
  void setHopperDepth(double depth);
  OdSmartPtr<kvnDbXSpline> hopperOutline() const;
  void rebuild();

  // Edges; positions are outline parameters, or lengths along it.
  void getEdges(OdArray<SSwimPoolEdge>& edges, bool asLengths) const;
  void setEdges(const OdArray<SSwimPoolEdge>& edges, bool fromLengths, bool rebuild);
  bool getPointAtLength(double length, OdGePoint3d& point, double& angle, double& param);
  bool getClosestPoint(OdGePoint3d& point, double& angle, double& length, double& param);
  // The same under the names the edge command uses: the point at a length
  // along the outline (clamped to it), and the outline's point nearest the
  // given one with its length.
  bool pointAtLength(double length, OdGePoint3d& point, double& angle, double& param)
  {
    return getPointAtLength(length, point, angle, param);
  }
  bool lengthAtPoint(OdGePoint3d& point, double& angle, double& length, double& param)
  {
    return getClosestPoint(point, angle, length, param);
  }

  // Decks (patios) and cut entities (stairs).
  bool addDeck(OdSmartPtr<kvnDbPatio> patio);
  bool removeDeck(OdSmartPtr<kvnDbPatio> patio);
  const OdDbObjectIdArray& decks() const;
  bool hasDecksOrCutEntities() const;
  void clearDecksAndCutEntities();
  void addCutEntity(const OdDbObjectId& id);
  void removeCutEntity(const OdDbObjectId& id);
  const OdDbObjectIdArray& cutEntities() const;
  // Asks the console to rebuild every stair that is still there, last first,
  // and drops the ids that are not, and stairs now linked to another pool.
  void invalidateCutEntities();
  // Moves the stairs with the pool, last first, as invalidateCutEntities
  // walks them; a stair the running command moves itself is left to it.
  void transformCutEntities(const OdGeMatrix3d& xform);

  // Solids and terrain.
  void getCuttingShape(TopoDS_Shape& shape) const;
  void regenCuttingShape() const;
  void getInnerSolid(TopoDS_Shape& shape) const;
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constrain) const;

  // The outline as one spline, and its NURBS data as last kept.
  void computeSplineCache();
  // The outline spline as Open CASCADE's B-spline; null without an outline.
  opencascade::handle<Geom_BSplineCurve> outlineBSpline() const { return outlineCurve(); }
  OdDbSplinePtr outlineCache() const;
  void refreshSplineCacheArrays();
  double applyTopLevel();
  double topLevel() const;

  // The curve container: the outline as a plain area shape, and back.
  OdSmartPtr<OdDbCurve> getCurve() const override;
  void setCurve(OdSmartPtr<OdDbCurve> curve) override;
  // A new owner enters the pool in the drawing's default IFC project.
  void setOwnerId(OdDbObjectId ownerId) override;

  // The build. A request while this pool builds leaves the running build
  // alone: with full it runs once more after it, else it is refused.
  void build(bool full);
  // Builds run since the pool was made, and whether one is running.
  int buildCount() const { return m_buildCount; }
  bool isBuilding() const { return m_buildGuard; }
  // Tests: called at the end of every build's body, while it still runs.
  static void setBuildProbe(void (*probe)(kvnDbSwimPool*));
  bool needsRebuild() const;
  OdUInt32 buildVersion() const;
  void setBuildVersion(OdUInt32 version);
  double angularDeflection() const;
  bool coarseBuild() const;
  // Lengths are the drawing's from now on.
  void resetUnitTransform(OdDbDatabase* pDb) { resetUnits(pDb); }
  // A length given in metres in the pool's drawing units; the meshes'
  // linear deflection (3 cm) is one.
  double drawingLength(double metres) const;
  double linearDeflection() const { return drawingLength(0.03); }
  // The chord sag of an approximated outline (1 cm in drawing units), a
  // deflection as the meshes' one is.
  double curveDeflection() const { return drawingLength(0.01); }
  std::shared_ptr<kvnDbSwimPoolIfcData> ifcData() const;
  const OdString& dragSuspendCode() const;

  // Depths along the outline and the hopper.
  void AssignLinearElevation(opencascade::handle<Geom_BSplineCurve> curve, OdGeDoubleArray& depths, double level);
  double getMaxDepth() const;
  void assignHopperElevation(opencascade::handle<Geom_BSplineCurve> curve);

  // The feature of one edge on its stretch of the outline (for a safety step
  // the stretch of the bottom curve): a step block whose inner line joins
  // lines, a glass panel, an overflow wall with its wedge, a plain wall, or
  // an attached basin. Walls go into the build's wall manager; the other
  // pieces become meshes at once. Terrain, Object and unknown kinds build nothing.
  void buildEdge(TPolylineManager& lines, const opencascade::handle<Geom_BSplineCurve>& outline,
                 const opencascade::handle<Geom_BSplineCurve>& edge, double depth, const SSwimPoolEdge& record);
  void BuildEdgeFeature(TPolylineManager& lines, const opencascade::handle<Geom_BSplineCurve>& outline,
                        const opencascade::handle<Geom_BSplineCurve>& edge, double depth, const SSwimPoolEdge& record)
  {
    buildEdge(lines, outline, edge, depth, record);
  }
  // A second basin outside the main wall along a "Pool" edge: floor, water,
  // walls and coping, each its own meshes; what falls inside the main pool is cut away.
  void buildAttachedPool(const opencascade::handle<Geom_BSplineCurve>& outline,
                         const opencascade::handle<Geom_BSplineCurve>& edge, const SSwimPoolEdge& record);
  // The texture manager an edge kind left in its slot (7 step, 8 glass, 10 wedge).
  std::shared_ptr<kvnOCTextureManager> edgeTextureManager(int slot) const { return m_meshWriter.slot(slot); }
  // The managers the last build meshed, in the order of their meshes.
  const std::vector<std::shared_ptr<kvnOCTextureManager>>& meshedManagers() const { return m_meshWriter.meshed(); }

  // Objects along "Object" edges (kvnSwimPoolEdgeObjects).
  void resolveEdgeObjects();
  void eraseEdgeObjects();
  void placeEdgeObjects(opencascade::handle<Geom_BSplineCurve> outline, opencascade::handle<Geom_BSplineCurve> edge,
                        double depth, SSwimPoolEdge& record);

  // Entity overrides.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  void updateModifiedEntity();

protected:
  void subDragStatus(const OdDb::DragStat status) override;
  // Either result of the shape: the spline cache anew, then a quick build unless held.
  bool updateResultsOC() override;
  bool updateResultsCL() override;
  bool followShapeResults(bool ok);
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subClose() override;
  // The base erase decides; the default IFC project's bookkeeping follows and is only logged.
  OdResult subErase(bool erasing) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& mapping, OdDbObject* owner, bool primary) const override;

protected:
  // kvnSiteEntityIfcOf (kvnSwimPoolIfc.cpp).
  Texts ifcTexts() const override;

private:
  struct Filed;
  struct Build;
  // The shared scaffolding's view of the record (kvnSiteScaffold.h).
  friend class kvnSiteFiledBomUnitsOf<kvnDbSwimPool>;
  friend struct kvnSiteAccess;
  CEntityMeshManager& siteMeshes() { return meshes(); }
  const CEntityMeshManager& siteMeshes() const { return meshes(); }
  std::shared_ptr<kvnOCMaterialManager>& siteMaterials();
  kvnMaterialUICollector& siteMaterialTab();
  const kvnMaterialUICollector& siteMaterialTab() const;
  OdResult readOwnFields(OdDbDwgFiler* filer, int version, bool current);
  void buildPass();
  // The build's steps, in their order.
  void runBuildBody(Build& b);
  void resetBuildParts();
  bool prepareBuildCurves(Build& b);
  void makeBuildProfiles(Build& b);
  void buildBelowWater(Build& b);
  void buildEdgeStretches(Build& b, CFreeParamIntervals& free, TPolylineManager& featureLines);
  void buildWallPieces(Build& b, CFreeParamIntervals& free);
  void buildWallPiece(Build& b, const opencascade::handle<Geom_BSplineCurve>& piece, bool ends);
  void buildWaterAndBottom(Build& b, TPolylineManager& featureLines);
  void addBuildMeshes(Build& b);
  void addWaterMeshes(Build& b);
  // The attached basin's wall and coping cut back from the main pool's
  // volume, kept from the last build when the values they are made of stay.
  void sweptBasinSolids(const opencascade::handle<Geom_BSplineCurve>& c, const TopoDS_Shape& V,
                        const SSwimPoolEdge& record, TopoDS_Shape solids[2]);
  void buildSafetyStep(TPolylineManager& lines, const opencascade::handle<Geom_BSplineCurve>& outline,
                       const opencascade::handle<Geom_BSplineCurve>& edge, double depth, const SSwimPoolEdge& record);
  opencascade::handle<Geom_BSplineCurve> outlineCurve() const;
  void setBuildVersionAdvanced();
  // The manager's groups meshed into the cache at the build's deflection, and kept in the list.
  void addManagerMeshes(const std::shared_ptr<kvnOCTextureManager>& manager);

  std::unique_ptr<Filed> m_filed;
  double m_angularDeflection = 0.03490658503988659;
  kvnBorderDragPause m_dragPause;
  bool m_coarseBuild = false;
  bool m_buildGuard = false;
  // Set while setCurve replaces the outline: the result updates do not build.
  bool m_holdResultBuilds = false;
  // A forced request came while the pool was building.
  bool m_buildAgain = false;
  int m_buildCount = 0;
  // The running build's wall list, which the edges' own walls join.
  std::vector<TopoDS_Shape>* m_buildWalls = nullptr;
  double m_topLevel = 0.0;
  // Made again when asked for after a read that left it empty.
  mutable kvnSwimPoolCuttingShape m_cuttingShape;
  kvnSwimPoolMeshWriter m_meshWriter;
  kvnSwimPoolBasinCache m_basins;
  // The bottom of the last build (triangulated, then merged) and the bytes
  // of the wires it was made from; a build from the same wires takes copies.
  struct KeptBottom
  {
    std::string from;
    double area = 0.0;
    TopoDS_Shape merged;
  };
  KeptBottom m_keptBottom;
  bool m_needsRebuild = true;
  OdUInt32 m_buildVersion = 0;
  bool m_highlighted = false;
  bool m_selected = false;
  // What getParametersDictionary answers.
  kvnSwimPoolDictionary m_dictionary;
};
typedef OdSmartPtr<kvnDbSwimPool> kvnDbSwimPoolPtr;

#endif
