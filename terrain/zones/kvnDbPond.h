#ifndef KVN_DB_POND_H
#define KVN_DB_POND_H

// A pond: a closed outline spline whose rim steps down in one to five sloped
// rings to a flat bottom, with a flat water surface below the rim. The rim
// lies at the elevation less each vertex's point depth; the terrain meets it
// there and opens inside it. The built surfaces are kept as meshes in six
// material slots (five slopes, the water), with one bill-of-materials row.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Filed layout after the spline's own fields: Int32 version (4), Double
// elevation, depth, depth taper, water level, Int16 point-depth count and the
// depths, Int16 inner count and per inner Double depth and taper, Bool has
// material manager (+ its fields), the mesh cache, the unit transform
// (version 2 on), the bill of materials (version 3 on), the IFC record
// (version 4 on). Drawings without the version entry were written with the
// version word before the spline's fields and no IFC record.

#include "CBillOfMaterials.h"
#include "kvnSiteScaffold.h"
#include "kvnSiteSplineSnapshot.h"
#include "kvnSiteMeshParts.h"
#include "CEntityMeshManager.h"
#include "CModifySplineInterface.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteEntityIfcOf.h"
#include "kvnSiteParameterTable.h"
#include "kvnTerrainParents.h"

#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>

#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>

class CObjectTerrainConstrain;
class kvnOCMaterialManager;

struct SPondInnerData
{
  double depth = 1.0;
  double taper = 1.0;
  bool operator==(const SPondInnerData& o) const { return depth == o.depth && taper == o.taper; }
};

class kvnDbPond : public kvnSiteMeshPartsOn<kvnTerrainXSplineParent, kvnDbPond>, public kvnIParametersEntity,
                  public kvnSiteEntityIfcOf<kvnDbPond>, public kvnSiteRectPickedMeshes<kvnDbPond>, public kvnSiteBom<kvnDbPond>, public kvnSiteUnits<kvnDbPond>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPond);

  static constexpr OdInt32 kVersion = 4;
  static constexpr int kMaxInners = 4;
  static constexpr int kWaterSlot = 5;
  // Unit kind of the area row.
  static constexpr int kBomArea = 2;

  kvnDbPond();
  ~kvnDbPond() override;

  // The four lengths, filed first in this order.
  struct Params
  {
    double elevation = 0.0;
    double depth = 2.0;
    double depthTaper = 1.0;
    double waterLevel = 1.0;
  };
  // The four lengths in their filed order, each published and on the page "Pond Params".
  using Parameter = kvnSiteParameter<Params>;
  static const std::array<Parameter, 4>& parameters();

  void setParams(double elevation, double depth, double depthTaper, double waterLevel, bool rebuild);
  void getParams(double& elevation, double& depth, double& depthTaper, double& waterLevel) const;
  // More than four inners change nothing and build nothing.
  void setInners(const OdArray<SPondInnerData>& inners, bool rebuild);
  void getInners(OdArray<SPondInnerData>& inners) const;
  void setPointsDepth(const OdArray<double>& depths, bool rebuild);
  // One depth per outline vertex (missing ones 0); the stored list keeps its length.
  void getPointsDepth(OdArray<double>& depths) const;
  // The stored list as it is.
  const OdArray<double>& storedPointsDepth() const { return m_pointsDepth; }
  int outlineVertexCount() const;

  // Builds the slopes, bottom, water and the area row (kvnDbPondBuild.cpp). An
  // unforced call during a build does nothing; a failed build keeps the
  // previous meshes and row and says so on the console.
  void BuildPond(bool force);
  // The rim as the terrain's constraint: its polyline at the rim heights.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& profile) const;
  // How many builds ran (for the close-time rebuild's callers).
  int buildCount() const { return m_buildCount; }
  bool isBuilding() const { return m_isBuilding; }

  void updateModifiedEntity();
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* db);
  static QString getIniSectionName();
  const kvnSiteEntityIfcData& ifcData() const { return *m_ifc; }
  bool skipsNextCloseUpdate() const { return m_skipNextCloseUpdate; }

  // ---- parameters dictionary
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& values) override;
  bool copyParametersFrom(OdDbEntity* other) override;

  // ---- entity overrides
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  void setOwnerId(OdDbObjectId ownerId) override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;

  // kvnSiteEntityIfcOf
  Texts ifcTexts() const override;

private:
  friend class kvnPondBuild;
  void refreshSplinePrevParams();
  OdResult readFiled(OdDbDwgFiler* filer);
  // The fields after the version word; legacy records have no IFC block.
  OdResult readFields(OdDbDwgFiler* filer, OdInt32 version, bool legacy);
  // Rim heights into the curve's passing and tangent poles; lowest receives the lowest rim height.
  void assignElevations(Geom_BSplineCurve* curve, const OdArray<double>& depths, double& lowest) const;
  OdArray<double> sizedPointsDepth() const;
  bool runBuild(QString& failure);

  bool m_skipNextCloseUpdate = false;
  bool m_isBuilding = false;
  kvnSiteSplineSnapshot m_prevOutline;
  Params m_params;
  OdArray<double> m_pointsDepth;
  OdArray<SPondInnerData> m_inners;
  CModifySplineInterface m_modifyInterface;
  mutable QMap<QString, QVariant> m_parametersCache;
  bool m_paramsChanged = false;
  std::shared_ptr<kvnSiteEntityIfcData> m_ifc;
  bool m_restoring = false;
  int m_buildCount = 0;
};
typedef OdSmartPtr<kvnDbPond> kvnDbPondPtr;

#endif
