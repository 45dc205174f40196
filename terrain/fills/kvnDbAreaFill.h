#ifndef KVN_DB_AREA_FILL_H
#define KVN_DB_AREA_FILL_H

// Copies of library blocks spread over the area inside a closed outline, in
// rows, on a triangular grid or scattered. The copies are block references of
// the fill's space that the fill makes, moves, re-points and erases itself.
// What it shares with the linear fill comes from kvnDbFillSpline.
//
// Filed layout after the spline's own fields: Int8 position type, 11 doubles
// (RowDistance, ElementsDistance, RowAngle, VoidBorder, OffsetX, OffsetY,
// CoveredPartPercent, TotalArea, CoveredArea, AreaXElement, ElementsXArea),
// Int16 version word (-version; a value >= 0 is TotalElements of version 0),
// TotalElements (Int16, Int32 in version 7), the two adapted distances, the
// items, the placements (read at the version's level), the placed counts,
// the draped outline (v >= 1), the unit transform (v >= 2), the spawner's
// handle (v >= 3), Bool apply material, Bool has manager + the manager
// (v >= 4). Version 7 is version 6 with 32-bit counts, written only when a
// count does not fit 16 bits.

#include "kvnDbFillSpline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIStaticRegisteredToTerrain.h"
#include "kvnSiteScaffold.h"

#include "OdGePoint3d.h"

#include <TopoDS_Shape.hxx>

#include <functional>
#include <memory>
#include <vector>

class CObjectsLegendManager;
class kvnOCMaterialManager;

enum AREAFILL_POSITION_TYPE
{
  kAreaFillLinear = 0,
  kAreaFillTriangle = 1,
  kAreaFillRandom = 2
};

struct AreaFillParameters
{
  OdInt32 PositionType = kAreaFillLinear;
  double RowDistance = 5.0;
  double ElementsDistance = 5.0;
  double RowAngle = 0.0;
  double VoidBorder = 0.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  double CoveredPartPercent = 90.0;
  double TotalArea = 0.0;
  double CoveredArea = 0.0;
  double RowDistanceAdapted = 5.0;
  double ElementsDistanceAdapted = 5.0;
  double AreaXElement = 0.0;
  double ElementsXArea = 0.0;
  OdInt32 TotalElements = 0;

  bool operator==(const AreaFillParameters& other) const;
  static QString positionTypeText(int type);
};

class kvnDbAreaFill : public kvnDbFillSpline, public kvnIStaticRegisteredToTerrain,
                      public kvnSiteUnitsOf<kvnDbAreaFill>, public kvnSiteMaterialsOf<kvnDbAreaFill>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbAreaFill);

  static constexpr int kVersion = 6;
  static constexpr int kWideVersion = 7;

  kvnDbAreaFill();
  ~kvnDbAreaFill() override;

  // ---- Items and parameters
  void getItems(FillItemList& items) const;
  void setItems(const FillItemList& items, bool rebuild);
  void getParameters(AreaFillParameters& params) const;
  // Every field, then derived again as setElementsDistance does, without rebuild.
  void setParameters(const AreaFillParameters& params, bool rebuild);
  void setRowDistance(double value, bool rebuild);
  void setElementsDistance(double value, bool rebuild);
  void setAreaPerElement(double value, bool rebuild);
  void setElementsPerArea(double value, bool rebuild);
  void setTotalElements(double value, bool rebuild);
  // The inset outline and the two areas.
  void computeAreas();
  const FillPlacementList& placements() const;
  // Test and exchange access to the stored list (no references are made).
  void setPlacementsDirect(const FillPlacementList& placements);
  FillPlacedCounts placedCountByName() const;
  const CModifySplineInterface::PathData& pathData() const override;
  void resetUnitTransform(OdDbDatabase* pDb) { resetUnits(pDb); }

  // ---- Build
  void rebuild() override;
  // Whether a build would change the areas, the number of copies or the
  // draped outline; changes nothing of the fill.
  bool needsRebuild() const;
  bool placementChanged() const { return needsRebuild(); }
  void dropPlacementsOnTerrain();
  void erasePlacements() override;
  // The seed of the layout's jitter: from the fill's handle, 1 without one.
  quint32 layoutSeed() const;

  // ---- Material
  bool applyMaterial() const;
  bool getApplyMaterial() const { return applyMaterial(); }
  void setApplyMaterial(bool apply);
  OdString materialName() const;
  OdString firstMaterialName() const { return materialName(); }
  std::shared_ptr<kvnOCMaterialManager> materialManager() const;
  static std::shared_ptr<kvnOCMaterialManager> createDefaultMaterialManager(OdDbDatabase* pDb);
  const kvnMaterialUICollector& materialTab() const { return m_materialTab; }
  kvnMaterialUICollector& materialTab();

  // ---- Assets spawner (kvnSpawnerLink): the fill's own spawner, erased with it
  // and cloned for a copy.
  OdDbObjectId assetsSpawnerId() const;
  void setAssetsSpawnerId(const OdDbObjectId& id);
  void ensureAssetsSpawner();
  void eraseAssetsSpawner();
  OdDbObjectPtr openAssetsSpawnerForWrite() const;

  // ---- Legend and copies
  void addInLegend(CObjectsLegendManager& legend, int representation) const;
  // On a fill just copied: copies of its own for the source's references.
  bool duplicateOwnedObjects();

  // ---- kvnIParametersEntity
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& dictionary) override;
  bool copyParametersFrom(OdDbEntity* entity) override;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subErase(bool erasing) override;
  // The spawner's list put right once the drawing is loaded.
  void closing() override;

private:
  // After a file read: the spawner lists this fill and nothing else.
  void associateSpawnerWithThisFillOnly();
  // The shared scaffolding's view of the record (kvnSiteScaffold.h).
  friend struct kvnSiteAccess;
  kvnFieldEntityUnitTransform& siteUnits() { return m_filed.unitTransform; }
  const kvnFieldEntityUnitTransform& siteUnits() const { return m_filed.unitTransform; }
  std::shared_ptr<kvnOCMaterialManager>& siteMaterials() { return m_filed.materialManager; }
  kvnMaterialUICollector& siteMaterialTab() { return m_materialTab; }
  struct Filed
  {
    AreaFillParameters params;
    FillItemList items;
    FillPlacementList placements;
    FillPlacedCounts placedCounts;
    CModifySplineInterface::PathData pathData;
    kvnFieldEntityUnitTransform unitTransform;
    OdDbObjectId assetsSpawnerId;
    bool applyMaterial = false;
    std::shared_ptr<kvnOCMaterialManager> materialManager;
  };

  void deriveFromAreaPerElement(double value);
  void deriveFromDistances();
  // One of the two distances set; the area per element and the count follow from both.
  void setDistance(double AreaFillParameters::*distance, double value, bool rebuild);
  // The area per element, its inverse and the count set together (p is the record's
  // parameters); the distances follow from the area.
  void takeElementShare(AreaFillParameters& p, double areaPerElement, double elementsPerArea, OdInt32 total);
  // The areas brought up to date, then edit on the parameters, then the rebuild when asked.
  void editParameters(const std::function<void(AreaFillParameters&)>& edit, bool rebuild);
  static void computeAreas(const kvnDbAreaFill* fill, AreaFillParameters& params, TopoDS_Shape& outline);

  Filed m_filed;
  TopoDS_Shape m_outline;
  // The last outline made and its area, with what it was made from: a
  // rebuild of an unchanged outline (another grid, other items) takes it.
  struct OutlineCache
  {
    std::vector<double> key;
    double voidBorder = 0.0;
    TopoDS_Shape outline;
    double area = 0.0;
  };
  mutable OutlineCache m_outlineCache;
  kvnMaterialUICollector m_materialTab;
  // Read from a drawing: the spawner's list is put right at the first close
  // after a write once the drawing is loaded (the spawner's own record may
  // come after this one and would undo it).
  bool m_spawnerFixUpPending = false;
};
typedef OdSmartPtr<kvnDbAreaFill> kvnDbAreaFillPtr;

#endif
