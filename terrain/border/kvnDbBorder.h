#ifndef KVN_DB_BORDER_H
#define KVN_DB_BORDER_H

// The terrain border: the closed site outline the terrain is built in. One
// border per drawing is the main border ("DbMainBorderId"): its session
// tracks the objects that shape the terrain, its terrain answers the height
// and profile queries of every site object, and the static operations below
// work on it.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Its sub-entities are the points of its meshes, one class sub-entity per marker.
// Mix-ins still to join, in place: kvnIDrawable.

#include "CBillOfMaterials.h"
#include "kvnSiteScaffold.h"
#include "CEntityMeshManager.h"
#include "TMeshBuilder.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnImageWorldFileObject.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnRoadJoinPointData.h"
#include "kvnBorderSurround.h"
#include "kvnBorderUpdateList.h"
#include "kvnTerrainMemo.h"
#include "kvnDbTerrainSession.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteEntityIfcOf.h"
#include "kvnSiteMeshSubents.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnTerrainParents.h"

#include "OdDbObjectId.h"
#include "kvnSiteSplineSnapshot.h"

#include <memory>
#include <string>
#include <vector>

class OdGeMatrix3d;
class CMeshBuilderCollector;
class kvnBorderTrackedPass;

// The border's own values, filed by the rows of its parameter table
// (kvnDbBorder.cpp) among its meshes and lists.
struct kvnBorderParams
{
  OdInt32 lineSource = 0;
  bool autoBuild = true;
  bool useSurroundMaterial = false;
  bool createdBySurroundFile = false;
  // The spawner recomputes itself.
  bool autoRecompute = false;
  // The crease angle of the terrain's meshes, in degrees.
  double creaseAngle = 50.0;
};

class kvnDbBorder : public kvnSiteMeshSubentsOn<kvnTerrainXSplineParent, kvnDbBorder, true>, public kvnIParametersEntity, public kvnSiteEntityIfcOf<kvnDbBorder>,
                    public kvnSiteRectPickedMeshes<kvnDbBorder>, public kvnSiteBom<kvnDbBorder>,
                    public kvnSiteUnits<kvnDbBorder>, public kvnSitePrevSplineOf<kvnDbBorder>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBorder);

  kvnDbBorder();
  ~kvnDbBorder() override;

  // ---- Materials: slot 0 is the terrain's; a marker of a terrain mesh takes it.
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;
  // A new manager with the terrain slot on the library material "Grass6".
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  const kvnMaterialUICollector& getMaterialUICollecor() const;
  kvnMaterialUICollector& getMaterialUICollecor();

  // ---- Parameters
  // The line source and the Z of every editable point.
  void getParams(OdInt32& lineSource, OdArray<double>& elevations) const;
  // Every control point at the elevation; the session when asked.
  void setParams(double elevation, bool withReactor);
  // Per-point elevations (fewer values change the first points only); always creates the session.
  void setParams(OdInt32 lineSource, const OdArray<double>& elevations);
  // Every control point at the elevation; knots, weights and flags unchanged.
  void setElevation(double z);
  // "EntityType" = "Border" and "AutoBuild".
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& map) override;
  bool copyParametersFrom(OdDbEntity* entity) override;
  // "Not Enough Control Points!", "Not Closed!" or "Auto Intersecting!" and false.
  bool validate(OdString& message) const;
  double getCreaseAngle() const;
  void setCreaseAngle(double angle, bool rebuild);
  bool getCreatedBySurroundFile() const;
  void setCreatedBySurroundFile(bool flag);
  bool getUseSurroundMaterial() const;
  void setUseSurroundMaterial(bool flag);
  bool isInitialised() const { return m_initialised; }
  const TMeshBuilder& surroundBuilder() const { return m_surround.triangles; }
  TMeshBuilder& surroundBuilder() { return m_surround.triangles; }
  const kvnImageWorldFileObject& terrainImage() const { return m_terrainImage; }
  const kvnImageWorldFileObject& surroundImage() const { return m_surround.image; }
  const OdGePoint3d& surroundOrigin() const { return m_surroundOrigin; }
  OdString ifcGlobalId() const { return OdString(m_ifc.guid); }

  // ---- Imports from a terrain exchange file (kvnBorderImport.cpp). A file
  // the reader refuses shows "Bad surround file format", answers false and
  // changes nothing. The first import of either kind fixes the origin.
  // The file's perimeter becomes the outline, its polylines contour lines,
  // its texture the terrain's material and image; the caller builds.
  bool ImportTerreinFromFile(const OdString& path);
  // The file's triangulation, the terrain's outer loop cut out, as the surround mesh.
  bool ImportSurroundFromFile(const OdString& path);
  bool SurroundIsValid() const;
  void RemoveSurround();

  // ---- Filing: the spline's fields first, then the version word (13), then the table's rows.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  // Drawings without the "kvnDbVersion" entry: the version word before the spline's fields.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* pFiler);
  static const OdInt32 kVersion = 13;

  // ---- Drawing and editing
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // The meshes; transparent draws them three quarters opaque.
  void draw(OdGiCommonDraw* pDraw, bool transparent) const;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // The outline with the terrain's meshes, the surround aside as when the extents are drawn.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // Takes back a change of the update list recorded by itself.
  OdResult applyPartialUndo(OdDbDwgFiler* filer, OdRxClass* cls) override;
  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  // A new owner enters the border in the default IFC project's tree.
  void setOwnerId(OdDbObjectId ownerId) override;

  // ---- The main border record
  static OdDbObjectId getMainBorderId(OdDbDatabase* pDb);
  static void resetMainBorderId(OdDbDatabase* pDb);
  // Builds the main border; true when it was built. whereChanged as BuildTerrain's.
  static bool RebuildMainBorder(OdDbDatabase* pDb, const OdDbObjectId& trigger, bool refine, bool whereChanged = false);
  // Queues one "BuildTerrain " with the trigger's reference after the running
  // command, unless a request for that drawing is already pending.
  static void requestTerrainBuild(OdDbDatabase* pDb, const OdDbObjectId& trigger = OdDbObjectId());
  // The same with the trigger's reference taken before (empty: no trigger).
  static void requestTerrainBuildFor(OdDbDatabase* pDb, const QString& reference);
  // Whether a request is pending; the "BuildTerrain" command clears it when it runs.
  static bool isTerrainBuildRequested(OdDbDatabase* pDb);
  static void clearTerrainBuildRequest(OdDbDatabase* pDb);

  // ---- Session: created and attached whatever the drawing's file name.
  void createReactor();
  void removeReactor();
  bool isDbTerrainReactorNull() const { return m_terrainSession.isNull(); }
  kvnDbTerrainSession* getDbTerrainReactor() const { return m_terrainSession.get(); }
  static void AddToReactorList(OdDbDatabase* pDb, OdDbStub* id);
  static void RemoveFromReactorList(OdDbDatabase* pDb, OdDbStub* id, bool rebuild);
  void addEntityNoChecks(OdDbDatabase* pDb, const OdDbObject* pObject);
  void removeEntityNoChecks(OdDbDatabase* pDb, const OdDbObject* pObject);
  static void SendObjectModifiedToReactor(OdDbDatabase* pDb, const OdDbObject* pObject);

  // ---- Update list: terrain-following entities rebuilt after the terrain.
  void AddToUpdateList(const OdDbObjectId& id);
  void RemoveFromUpdateList(const OdDbObjectId& id);
  const OdDbObjectIdArray& updateList() const { return m_updateList.ids(); }
  static void StaticAddToUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id);
  static void StaticRemoveFromUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id);
  // Tracks every entity of the drawing that shapes the terrain and lists the
  // fills and fences that follow it; the session locked, nothing posted.
  void AddExistingEntities(OdDbDatabase* pDb);
  // Runs "InvalidateEntity <reference>" for the entries that need it (those
  // the terrain's change meets), the session locked.
  void UpdateAllEntityLinked(const OdDbObjectId& trigger, const TMeshChange& change = TMeshChange::everywhere());

  // ---- Suspension brackets, one process-wide stack of codes.
  static bool suspendReactor(OdDbDatabase* pDb, const OdString& prefix, OdString& code);
  static bool resumeReactor(OdDbDatabase* pDb, const OdString& code, bool noBuild);
  static bool doesHavePendingTransactions();
  static int getTransactionsCount();
  static void LockUpdateReactor(OdDbDatabase* pDb);
  static void UnlockUpdateReactor(OdDbDatabase* pDb, bool noBuild);

  // ---- Terrain queries. useBase: the base mesh when it has triangles.
  bool getElevation(double x, double y, double& z, bool useBase) const;
  // The path draped over the mesh getElevation reads; false when empty.
  bool getElevationProfile(const TPolyline& path, TPolyline& profile, bool useBase) const;
  static bool isRelatedToTerrain(const OdDbObjectId& id);
  // The first tracked road or junction (other than exclude) with a join point
  // near (x, y) fills the record; false, the record unchanged, without one.
  static bool GetRoadJoinPointNearest(OdDbDatabase* pDb, const OdDbObjectId& exclude, double x, double y,
                                      kvnRoadJoinPointData& record);

  // ---- Build
  // whereChanged (the build queued after a command): the objects on the
  // terrain are rebuilt only where its triangles changed; else all of them.
  void BuildTerrain(const OdDbObjectId& trigger, bool refine, bool whereChanged = false);
  bool isBuilding() const { return m_building; }
  bool GetAutoBuild() const { return m_params.autoBuild; }
  void SetAutoBuild(bool autoBuild) { m_params.autoBuild = autoBuild; }
  const TMeshBuilder& terrainBuilder() const { return m_terrainBuilder; }
  TMeshBuilder& terrainBuilder() { return m_terrainBuilder; }
  const TMeshBuilder& baseSurfaceBuilder() const { return m_baseSurfaceBuilder; }
  // The triangles the last build of this session triangulated: all the
  // terrain's, or none when everything it is made of was as before.
  T_SINT32 lastBuildTriangulated() const { return m_triangulated; }
  // How often the last build cut the tracked objects into a terrain.
  int lastBuildCuts() const { return m_cuts; }
  TMeshBuilder& baseSurfaceBuilder() { return m_baseSurfaceBuilder; }

  // The assets spawner over the border (kvnSpawnerLink): the link names a
  // spawner that lists the border; create makes one, delete erases it.
  bool isAssetsSpawnerIdValid() const;
  OdDbObjectId assetsSpawnerId() const { return m_assetsSpawnerId; }
  void createSpawnerNoChecks();
  void deleteSpawnerNoChecks();
  kvnDbAssetsSpawnerPtr getSpawnerPtrNoChecks() const;
  // Switching on recomputes the spawner once; an unchanged value does nothing.
  void setDoAssetsSpawnerAutoRecompute(bool enable);
  bool getDoAssetsSpawnerAutoRecompute() const { return m_params.autoRecompute; }
  static OdString getIniSectionName() { return OD_T("kvnDbBorder"); }
  // The terrain triangles at the point, listed into the file.
  bool writeTriangleLogByPoint2d(const QString& path, const tagT_POINT2D& point) const;

protected:
  // kvnSiteEntityIfcOf: one building element proxy "Terrain" (kvnDbBorderIfc.cpp).
  Texts ifcTexts() const override;
  bool ifcAppendRefusesErased() const override { return true; }
  // At the close of an undo: a border the project lists without an IFC
  // instance has its terrain rebuilt, any other goes back into the project.
  void ifcBorderUndone();

private:
  // The index of the surround's mesh when the extents leave it out, else -1.
  int surroundOutOfExtents() const;
  static void setMainBorderId(OdDbDatabase* pDb, const OdDbObjectId& id);
  // The record's parts its table files at its rows: the meshes, lists,
  // triangulations, units and bill as far as the version holds them; the
  // surround's origin, images, triangulation and material references (from
  // version 9; an older record clears them).
  void writeBuiltFields(OdDbDwgFiler* pFiler) const;
  void readBuiltFields(OdDbDwgFiler* pFiler, OdInt32 version);
  void writeSurroundFields(OdDbDwgFiler* pFiler) const;
  // The first build of a command asks the objects shaped on the base surface
  // (not the trigger) before its cuts, which leave the base alone: when its
  // base shapes one otherwise, it stops there, its base kept, for them to be
  // built again before the build that follows.
  struct BaseQuestion
  {
    OdDbObjectId trigger;
    bool asked = false;
    OdDbObjectIdArray met;
  };
  // One build of the terrain and base surface from the tracked objects; the
  // changes of both and of the base alone where whereChanged, else everywhere
  // (of the base alone when it stopped for the question).
  bool buildMeshes(kvnBorderTrackedPass& tracked, bool refine, bool whereChanged, TMeshChange& change,
                   TMeshChange& baseChange, BaseQuestion* question = nullptr);
  // The meshes of the gathered inputs up to the cuts: those the last build
  // made, cuts and all, when they are the same (false), else triangulated (true).
  bool triangulate(CMeshBuilderCollector& collector, const kvnTerrainInputs& inputs, bool refine,
                   TMeshBuilder& terrain, TMeshBuilder& base);
  void readSurroundFields(OdDbDwgFiler* pFiler, OdInt32 version);
  // The rows from the line source on; a record of the frozen layout ends after the surround.
  void writeParams(OdDbDwgFiler* pFiler) const;
  void readParams(OdDbDwgFiler* pFiler, OdInt32 version, bool frozen);
  OdResult readFiled(OdDbDwgFiler* pFiler);
  void updateModifiedEntity();

  kvnBorderParams m_params;
  bool m_initialised = false;
  bool m_restoring = false;
  bool m_building = false;
  TMeshBuilder m_terrainBuilder;
  TMeshBuilder m_baseSurfaceBuilder;
  kvnBorderUpdateList m_updateList;
  // What gave the meshes above when this session built them.
  kvnTerrainMemo m_memo;
  T_SINT32 m_triangulated = 0;
  int m_cuts = 0;
  kvnDbTerrainSessionPtr m_terrainSession;
  OdDbObjectId m_assetsSpawnerId;
  OdGePoint3d m_surroundOrigin;
  kvnImageWorldFileObject m_terrainImage;
  kvnBorderSurround m_surround;
  OdString m_terrainMaterialRef;
  kvnSiteEntityIfcData m_ifc{ OD_T("Terrain"), OD_T("CustomTerrain"), OD_T("KVNCUSTOMTERRAIN") };
  // What getParametersDictionary answers, refilled by each call.
  mutable QMap<QString, QVariant> m_parametersCache;
};
typedef OdSmartPtr<kvnDbBorder> kvnDbBorderPtr;

#endif
