#ifndef KVN_DB_BORDER_H
#define KVN_DB_BORDER_H

// The terrain border: the closed site outline the terrain is built in. One
// border per drawing is the main border ("DbMainBorderId"): its session
// tracks the objects that shape the terrain, its terrain answers the height
// and profile queries of every site object, and the static operations below
// work on it.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnIDrawable, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "CBillOfMaterials.h"
#include "TMeshBuilder.h"
#include "kvnDbTerrainSession.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnTerrainParents.h"

#include "OdDbObjectId.h"

#include <string>
#include <vector>

class kvnDbBorder : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBorder);

  kvnDbBorder();
  ~kvnDbBorder() override;

  KVN_TERRAIN_NO_MATERIAL_SLOTS

  // ---- The main border record
  static OdDbObjectId getMainBorderId(OdDbDatabase* pDb);
  static void resetMainBorderId(OdDbDatabase* pDb);
  // Builds the main border; true when it was built.
  static bool RebuildMainBorder(OdDbDatabase* pDb, const OdDbObjectId& trigger, bool refine);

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
  const OdDbObjectIdArray& updateList() const { return m_updateList; }
  static void StaticAddToUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id);
  static void StaticRemoveFromUpdateList(OdDbDatabase* pDb, const OdDbObjectId& id);
  // Runs "InvalidateEntity <reference>" for the entries that need it, the session locked.
  void UpdateAllEntityLinked(const OdDbObjectId& trigger);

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

  // ---- Build
  void BuildTerrain(const OdDbObjectId& trigger, bool refine);
  bool isBuilding() const { return m_building; }
  bool GetAutoBuild() const { return m_autoBuild; }
  void SetAutoBuild(bool autoBuild) { m_autoBuild = autoBuild; }
  const TMeshBuilder& terrainBuilder() const { return m_terrainBuilder; }
  TMeshBuilder& terrainBuilder() { return m_terrainBuilder; }
  const TMeshBuilder& baseSurfaceBuilder() const { return m_baseSurfaceBuilder; }
  TMeshBuilder& baseSurfaceBuilder() { return m_baseSurfaceBuilder; }

  const CBillOfMaterials& getBOMForRead() const;
  CBillOfMaterials& getBOMForWrite();
  static OdString getIniSectionName() { return OD_T("kvnDbBorder"); }
  // The terrain triangles at the point, listed into the file.
  bool writeTriangleLogByPoint2d(const QString& path, const tagT_POINT2D& point) const;

private:
  static void setMainBorderId(OdDbDatabase* pDb, const OdDbObjectId& id);

  bool m_autoBuild = true;
  bool m_building = false;
  TMeshBuilder m_terrainBuilder;
  TMeshBuilder m_baseSurfaceBuilder;
  OdDbObjectIdArray m_updateList;
  kvnDbTerrainSessionPtr m_terrainSession;
  CBillOfMaterials m_bom;
};
typedef OdSmartPtr<kvnDbBorder> kvnDbBorderPtr;

#endif
