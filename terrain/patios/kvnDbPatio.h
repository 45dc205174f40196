#ifndef KVN_DB_PATIO_H
#define KVN_DB_PATIO_H

// A patio over its closed outline: a paving slab (Thickness) on a foundation
// slab (BottomThickness), both made from the outline face, cut by the owner's
// cut solid when the patio belongs to a building or a pool, and kept as
// material meshes. Its edges lower the terrain profile it hands the terrain.
//
// Filed layout after the spline's own fields: Int32 version (4, or 5 when
// Constrained is on), Doubles Elevation, AboveGround, HorizontalOffset,
// Thickness, BottomThickness, the mesh cache, the owner (soft pointer id),
// Int16 edge count + edges (Int8 type, 8 Doubles), Bool has material manager
// (+ its fields), the unit transform (v >= 2), the bill of materials (v >= 3),
// Bool Constrained (v >= 5), the IFC record (v >= 4). Drawings without the
// format stamp put the version before the spline's fields and have no IFC record.

#include "kvnSiteEntityIfcMembers.h"
#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIParametersEntity.h"
#include "kvnSiteScaffold.h"
#include "kvnMaterialUICollector.h"
#include "kvnPatioRecords.h"
#include "kvnSiteBuildSupport.h"
#include "kvnPatiosEntitySupport.h"
#include "kvnTerrainParents.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class CObjectTerrainConstrain;
class kvnOCMaterialManager;
class kvnOCTextureManager;

typedef kvnSiteEntityIfcData kvnDbPatioIfcData;

class kvnDbPatio : public kvnPatiosSplineEntity<kvnDbPatio>, public kvnSiteRectPickedMeshesOf<kvnDbPatio>,
                   public kvnSiteBomOf<kvnDbPatio>, public kvnSiteUnitsOf<kvnDbPatio>, public kvnIParametersEntity,
                   public kvnPatiosIfcMembersOf<kvnDbPatio>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPatio);

  static constexpr OdInt32 kVersion = 4;
  // The layout that adds the Constrained switch; written only when it is on.
  static constexpr OdInt32 kConstrainedVersion = 5;
  // The five material slots.
  enum Slot { kTopFundation = 0, kTopFlor = 1, kTopExternal = 2, kBottomFundation = 3, kBottomExternal = 4 };

  kvnDbPatio();
  ~kvnDbPatio() override;

  // Stores the values as given, moves every control point to Elevation and
  // marks the patio for a rebuild at its next close. The last flag is unused.
  void setParams(const double& Elevation, const double& AboveGround, const double& HorizontalOffset,
                 const double& Thickness, const double& BottomThickness, bool Constrained, bool unused = false);
  void getParams(double& Elevation, double& AboveGround, double& HorizontalOffset, double& Thickness,
                 double& BottomThickness, bool& Constrained) const;

  // Edges in curve values, or as lengths along the outline.
  void getEdge(OdArray<patioEdge>& edges, bool asLengths) const;
  // A value that is not finite refuses the whole list (false, edges unchanged).
  bool setEdge(const OdArray<patioEdge>& edges, bool fromLengths, bool rebuild);

  // Owner link (a building or a pool); set and cleared by the owner's own list operations.
  void setEntityOwner(OdDbObjectId owner);
  OdDbObjectId getEntityOwner() const;
  void resetEntityOwner();
  void attachToOwner(OdSmartPtr<OdDbObject> owner);
  void detachFromOwner();

  // Builds the slabs. A request while a build runs is run once after it when
  // forced, and dropped otherwise. A failed build keeps the previous meshes and rows.
  void BuildPatio(bool force);
  bool isBuilding() const { return m_buildGuard.building(); }
  int buildCount() const { return m_buildCount; }
  // Tests: called at the end of every build's geometry stage, while it still runs.
  static void setBuildProbe(void (*probe)(kvnDbPatio*));
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& profile) const;
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  static QString getIniSectionName() { return QStringLiteral("kvnDbPatio"); }

  // What the patio is built from: five lengths and whether it constrains the terrain.
  struct Params
  {
    double elevation = 0.0;
    double aboveGround = 0.0;
    double horizontalOffset = 0.0;
    double thickness = 0.05;
    double bottomThickness = 0.2;
    bool constrained = false;
  };
  // The five lengths in their filed order, then Constrained (filed after the
  // bill from version 5); each published and on the page "Patio Params".
  using Parameter = kvnSiteParameter<Params>;
  static const std::array<Parameter, 6>& parameters();

  double getElevation() const { return m_filed.params.elevation; }
  bool isConstrained() const { return m_filed.params.constrained; }
  const std::shared_ptr<kvnOCTextureManager>& topTextureManager() const { return m_topTextures; }
  const std::shared_ptr<kvnOCTextureManager>& bottomTextureManager() const { return m_bottomTextures; }

  // The parameter dictionary: "EntityType" = "Patio" and the six parameters.
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  // A value that does not convert leaves its field unchanged.
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* source) override;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

protected:
  // The IFC tree key and name.
  OdString ifcTreeKey() const override { return OD_T("patio"); }
  OdString ifcVisName() const override { return OD_T("Patio"); }

private:
  // The shared spline entity reaches the record (kvnPatiosEntitySupport.h).
  friend class kvnPatiosSplineEntity<kvnDbPatio>;

  // Everything the patio files after the spline's fields: read into a fresh
  // one and taken over whole, so a damaged record leaves the patio as it was.
  struct Filed
  {
    Params params;
    CEntityMeshManager meshes;
    OdDbObjectId ownerId;
    OdArray<patioEdge> edges;
    std::shared_ptr<kvnOCMaterialManager> materialManager;
    kvnFieldEntityUnitTransform units;
    CBillOfMaterials bom;
    std::shared_ptr<kvnDbPatioIfcData> ifc;
  };
  OdResult readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool withIfc);
  void updateModifiedEntity();
  // One pass of a build: false (with the reason) when the geometry failed.
  bool runBuild(QString& failure);
  void requestTerrainBuild() const;
  void postInvalidate() const;

  Filed m_filed;
  std::shared_ptr<kvnOCTextureManager> m_topTextures;
  std::shared_ptr<kvnOCTextureManager> m_bottomTextures;
  kvnMaterialUICollector m_materialUICollector;
  CModifySplineInterface m_modifyInterface;
  mutable QMap<QString, QVariant> m_parameters;
  kvnSiteBuildGuard m_buildGuard;
  bool m_needsRebuild = false;
  bool m_builtConstrained = false;
  int m_buildCount = 0;
};
typedef OdSmartPtr<kvnDbPatio> kvnDbPatioPtr;

#endif
