#ifndef KVN_DB_STAIR_H
#define KVN_DB_STAIR_H

// A garden stair along its spline, the stair's top edge: the flight descends
// sideways from it (to the left of the spline's direction, to the right with
// ReverseSide) in equal rises, optionally dressed with tread and riser
// coverings, and is clipped to the interior of the pool it is linked to.
//
// Filed layout after the spline's own fields: Int32 version (5), Doubles
// Elevation, Height, MaxRise, FirstTreadRun, TreadRun, Bool ReverseSide,
// Doubles ThicknessCovering, OverhangCovering, Bool has material manager
// (+ its fields), the mesh cache, the unit transform (v >= 2), the bill of
// materials (v >= 3), the linked pool (soft pointer id, v >= 4), the IFC
// record (v >= 5). Drawings without the format stamp put the version before
// the spline's fields and have no IFC record.

#include "kvnSiteEntityIfcMembers.h"
#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIParametersEntity.h"
#include "kvnSiteScaffold.h"
#include "kvnMaterialUICollector.h"
#include "kvnPatioRecords.h"
#include "kvnSiteBuildSupport.h"
#include "kvnPatiosEntitySupport.h"
#include "kvnTerrainParents.h"

#include <NCollection_List.hxx>
#include <QMap>
#include <QString>
#include <QVariant>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>
#include <vector>

class QElapsedTimer;
class kvnOCMaterialManager;

typedef kvnSiteEntityIfcData kvnDbStairIfcData;

class kvnDbStair : public kvnSiteRectPickedMeshesOf<kvnDbStair>, public kvnPatiosSplineEntity<kvnDbStair>,
                   public kvnSiteBomOf<kvnDbStair>, public kvnSiteUnitsOf<kvnDbStair>, public kvnIParametersEntity,
                   public kvnPatiosIfcMembersOf<kvnDbStair>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbStair);

  static constexpr OdInt32 kVersion = 5;
  // Builds refuse more steps than this, and rises below 5 cm.
  static constexpr int kMaxSteps = 200;
  static constexpr double kMinRiseMetres = 0.05;
  // Coverings exist above this thickness.
  static constexpr double kMinCovering = 0.001;
  enum Slot { kMassiveStair = 0, kTreadCovering = 1, kRiseCovering = 2 };

  kvnDbStair();
  ~kvnDbStair() override;

  void setParams(const double& Elevation, const double& Height, const double& MaxRise, const double& FirstTreadRun,
                 const double& TreadRun, const bool& ReverseSide, const double& ThicknessCovering,
                 const double& OverhangCovering, bool rebuild);
  void getParams(double& Elevation, double& Height, double& MaxRise, double& FirstTreadRun, double& TreadRun,
                 bool& ReverseSide, double& ThicknessCovering, double& OverhangCovering) const;
  const SStairParameters& params() const { return m_filed.params; }

  // Links the stair to a pool (the null id unlinks); the old pool's list lets go of it.
  void SetCutEntityObjectId(OdDbObjectId id, bool rebuild);
  OdDbObjectId getCutEntityObjectId() const { return m_filed.cutEntityId; }
  // The linked pool's Elevation minus its WaterLevel; false (and 0) without a pool.
  bool GetCutEntityElevation(double& elevation);

  // A request while a build runs is run once after it when forced, dropped otherwise.
  // Values that give no step or too many are refused with a console line; a
  // failed build keeps the previous meshes and rows.
  void Build(bool force);
  bool isBuilt() const { return m_isBuilt; }
  bool isBuilding() const { return m_buildGuard.building(); }
  int buildCount() const { return m_buildCount; }
  // Tests: called at the end of every build's geometry stage, while it still runs.
  static void setBuildProbe(void (*probe)(kvnDbStair*));
  // Milliseconds of the last build's stages: the body's sweep and clip, the
  // coverings' sweeps and clips, the meshing (with the area rows).
  // Wall times in ms. The body's mesh is made beside the coverings' sweeps:
  // bodyMesh is its own time, inside coverings.
  struct PhaseTimes
  {
    int body = 0, coverings = 0, meshing = 0, bodyMesh = 0;
  };
  const PhaseTimes& lastPhaseTimes() const { return m_phaseTimes; }
  void updateModifiedEntity();
  // The number of steps for the height and greatest rise; 0 when the values give none.
  static int stepCount(double height, double maxRise);
  // The body's section in the stair's local frame (x = 0, y away from the
  // spline, z down from the top edge) and the covering quads.
  TopoDS_Wire MakeStairSection(NCollection_List<TopoDS_Shape>& treadCoverings,
                               NCollection_List<TopoDS_Shape>& riserCoverings) const;

  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  static QString getIniSectionName() { return QStringLiteral("kvnDbStair"); }
  // The solids the last build meshed: the coverings (treads, then risers), then the body.
  const std::vector<TopoDS_Shape>& builtSolids() const { return m_builtSolids; }

  const QMap<QString, QVariant>& getParametersDictionary() const override;
  // A value that does not convert leaves its field unchanged. No rebuild.
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* source) override;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

protected:
  // The IFC tree key and name.
  OdString ifcTreeKey() const override { return OD_T("stair"); }
  OdString ifcVisName() const override { return OD_T("Stair"); }

private:
  // The shared spline entity reaches the record (kvnPatiosEntitySupport.h).
  friend class kvnPatiosSplineEntity<kvnDbStair>;

  struct Filed
  {
    SStairParameters params;
    std::shared_ptr<kvnOCMaterialManager> materialManager;
    CEntityMeshManager meshes;
    kvnFieldEntityUnitTransform units;
    CBillOfMaterials bom;
    OdDbObjectId cutEntityId;
    std::shared_ptr<kvnDbStairIfcData> ifc;
  };
  OdResult readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool withIfc);
  struct StairBuild;
  // The build's steps, in their order.
  bool runBuild(QString& failure);
  bool buildValuesRefused(QString& failure) const;
  void sweepFlightBody(StairBuild& s, QElapsedTimer& phase);
  void sweepCoverings(StairBuild& s);
  void meshStairParts(StairBuild& s);

  Filed m_filed;
  kvnMaterialUICollector m_materialUICollector;
  mutable QMap<QString, QVariant> m_parameters;
  kvnSiteBuildGuard m_buildGuard;
  bool m_isBuilt = false;
  int m_buildCount = 0;
  PhaseTimes m_phaseTimes;
  std::vector<TopoDS_Shape> m_builtSolids;
};
typedef OdSmartPtr<kvnDbStair> kvnDbStairPtr;

#endif
