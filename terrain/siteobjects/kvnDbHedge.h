#ifndef KVN_DB_HEDGE_H
#define KVN_DB_HEDGE_H

// A clipped hedge along its path: an upright rectangle (top corners sharp,
// rounded or cut; ends flat, rounded, bevelled or half-round) lofted along the
// spline draped on the terrain. The body is kept as meshes and drawn from
// there; the hedge rebuilds when its parameters or its spline change, when it
// is moved and when the terrain under it is rebuilt.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
//
// Filed layout after the spline's own fields: Int32 version (4), Double width,
// Double height, Bool has material manager (+ its fields), the mesh cache, the
// unit transform, the bill of materials, the BIM wall record, the spawner
// handle (version 2 on), Double corner percent, Double corner max width, Bool
// half-round ends, Int16 corner type (version 3 on), Int16 side.

#include "CBillOfMaterials.h"
#include "kvnSiteEntityIfcOf.h"
#include "kvnLoftedSplineEntity.h"
#include "kvnSiteObjectShape.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteScaffold.h"
#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "kvnBimBases.h"
#include "kvnSiteBimWall.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnMaterialUICollector.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnTerrainParents.h"

#include <Geom_BSplineCurve.hxx>

#include <array>
#include <memory>

class OdPropContext;
class kvnOCMaterialManager;
class TPolyline;

struct SHedgeParameters : kvnSiteObjectShape
{
  double width = 0.5;
  double height = 2.0;
  double cornerParam = 10.0;
  double cornerMaxWidth = 0.575;
  bool closureRevol = false;
  OdInt32 cornerType = kSharp;
  OdInt32 side = kRight;

  // Width 0.3 m and height 2 m in the drawing's unit, the body on the right; the rest stays.
  void setDefaults(OdDbDatabase* db);
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  // Width 0.05-10 m, height 0.05-100 m, corner max width 0-100 m, percent 0-100.
  void validate(OdDbDatabase* db);
  bool operator==(const SHedgeParameters& o) const;
  bool operator!=(const SHedgeParameters& o) const { return !(*this == o); }

  // ---- the parameter page shared by the command's panel and the palette
  bool writeProperties(OdDbDatabase* db, OdPropContext& parent, bool forPanel) const;
  // True when the name belongs to the record; every accepted value counts as a change.
  bool setProperty(OdDbDatabase* db, const OdString& name, const OdString& value, bool& changed);
  static bool possibleValues(const OdString& name, OdStringArray& values);
  // The command's last options, with the unit of the drawing they were saved in.
  void saveToIni(OdDbDatabase* db) const;
  void loadFromIni(OdDbDatabase* db);
};

// The hedge's parameters in their filed order: the width and the height, the
// body filed between (the lofted fields, the BIM wall record and the
// spawner's handle), the corner fields (version 3 on) and the side. The
// width, height and side are published; the page keeps its own keys.
using kvnHedgeParameter = kvnSiteParameter<SHedgeParameters>;
const std::array<kvnHedgeParameter, 8>& kvnHedgeParameters();

class ThruSectionsAlgo;

class kvnDbHedge : public kvnLoftedSplineEntity<kvnDbHedge>, public kvnIParametersEntity, public kvnSiteBimWallOf<kvnDbHedge>,
                   public kvnSiteEntityIfcOf<kvnDbHedge>, public kvnIStaticRegisteredToTerrain,
                   public kvnSiteRectPickedMeshes<kvnDbHedge>, public kvnSiteBom<kvnDbHedge>,
                   public kvnSiteUnits<kvnDbHedge>
{
  friend class kvnLoftedSplineEntity<kvnDbHedge>;

public:
  ODDB_DECLARE_MEMBERS(kvnDbHedge);

  // 5 files the spawner as a soft pointer (a handle before).
  static constexpr OdInt32 kVersion = 5;

  kvnDbHedge();
  ~kvnDbHedge() override;

  SHedgeParameters getParams() const;
  // The corner percent held to 0-100; with rebuild, the hedge is built.
  void setParams(const SHedgeParameters& params, bool rebuild);
  double getTotalHedgeHeight() const;
  void UpdateHedge();
  void invalidateHedge();
  // Builds the body and the row; a failed build keeps the previous ones and
  // says so on the console, a build inside a build does nothing.
  void BuildHedge();
  // The body's loft settings of a build, on a loft along the hedge's path.
  void setUpLoft(ThruSectionsAlgo& loft) const;

  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* db);
  kvnMaterialUICollector* getMaterialUICollector() { return &m_materialUICollector; }
  const kvnMaterialUICollector* getMaterialUICollector() const { return &m_materialUICollector; }
  static QString getIniSectionName();
  bool CheckIsHedgeByGsMarker(OdGsMarker marker) const;

  // The asset spawner that scatters objects over the hedge (null id for none;
  // kvnSpawnerLink): filed as a soft pointer, so a copy names the copied
  // spawner, and a copy whose spawner stayed behind has none.
  OdDbObjectId spawnerId() const { return m_spawnerId; }
  void setSpawnerId(const OdDbObjectId& id);
  // Makes a spawner over the hedge unless it has one; erasing the hedge keeps it.
  void createSpawner();
  void deleteSpawner();
  kvnDbAssetsSpawnerPtr getSpawnerPtr() const;

  // ---- parameters dictionary
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  // Values that do not convert leave their fields; the record is held to its limits.
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* other) override { return copyLoftedParameters(other); }

  // ---- BIM wall part (kvnSiteBimWallOf): its record's class version.
  OdUInt64 getClassVersion() const override { return 4; }

  // ---- entity overrides
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Registers the BIM product and enters the hedge in the default IFC project.
  void setOwnerId(OdDbObjectId ownerId) override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subErase(bool erasing) override;
  // kvnSiteEntityIfcOf: the texts of the BIM wall part (no record of its own).
  Texts ifcTexts() const override;

private:
  void closing(OdDbDatabase* db) override;
  void buildLoftedBody() override { BuildHedge(); }
  OdResult readLoftedFields(OdDbDwgFiler* filer, OdInt32 version) override;

  SHedgeParameters m_params;
  OdDbObjectId m_spawnerId;
};
typedef OdSmartPtr<kvnDbHedge> kvnDbHedgePtr;

#endif
