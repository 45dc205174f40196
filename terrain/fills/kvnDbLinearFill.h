#ifndef KVN_DB_LINEAR_FILL_H
#define KVN_DB_LINEAR_FILL_H

// Library blocks repeated along a guide spline: on it, or at a distance to
// its left, right or both sides, one row per path. The entity is the guide;
// the copies are block references of its space that it makes, moves and
// erases itself.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
//
// Filed layout after the spline's own fields: Int16 version word (-3; a value
// >= 0 is the path count of version 0), Int16 path count, per path Int8
// position, Double distance, the items, the placements (full from version 3),
// then the placed counts, the draped guide (v >= 1) and the unit transform
// (v >= 2). Version 4 is version 3 with 32-bit counts, written only when a
// count does not fit 16 bits.

#include "CModifySplineInterface.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnFillRecords.h"
#include "kvnIParametersEntity.h"
#include "kvnLinearFillLayout.h"
#include "kvnTerrainParents.h"

class CObjectsLegendManager;

struct LinearFillPath
{
  OdInt32 position = kPathCenter;
  double distance = 0.0;
  FillItemList items;
  FillPlacementList placements;
};
typedef std::vector<LinearFillPath> LinearFillPathList;

class kvnDbLinearFill : public kvnTerrainXSplineParent, public kvnIParametersEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbLinearFill);

  static constexpr int kVersion = 3;
  static constexpr int kWideVersion = 4;

  kvnDbLinearFill();
  ~kvnDbLinearFill() override;

  // Copies of the paths without their placements.
  void getPaths(LinearFillPathList& paths) const;
  // With rebuild the placements of every path index both lists hold are
  // kept for the rebuild to reuse; without, every copy is erased first.
  void setPaths(const LinearFillPathList& paths, bool rebuild);
  // Test and exchange access to the stored placements of a path (no references are made).
  const FillPlacementList& placementsOf(int path) const;
  void setPlacementsDirect(int path, const FillPlacementList& placements);
  FillPlacedCounts placedCountByName() const;
  const CModifySplineInterface::PathData& pathData() const;
  const kvnFieldEntityUnitTransform& unitTransform() const;
  void resetUnitTransform(OdDbDatabase* pDb);

  void rebuild();
  void triggerRebuild() { rebuild(); }
  void erasePlacements();
  // Every item the fill generated erased; the exchange export calls it by this name.
  void eraseItems() { erasePlacements(); }
  void dropPlacementsOnTerrain();
  void addInLegend(CObjectsLegendManager& legend, int representation) const;
  bool duplicateOwnedObjects();
  int buildCount() const { return m_buildCount; }

  // The paths' placements as a rebuild computes them, heights included (no references).
  static void layoutPaths(const LinearFillGuide& guide, const std::vector<LinearFillPath>& paths,
                          const std::vector<LinearFillSideItems>& sides, OdDbDatabase* pDb,
                          std::vector<FillPlacementList>& results, std::vector<bool>& refused, int threads);
  LinearFillGuide guide() const;
  // Threads of the path loop; 0 for the machine's count.
  static void setLayoutThreads(int threads);

  // ---- kvnIParametersEntity
  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>& dictionary) override;
  bool copyParametersFrom(OdDbEntity* entity) override;

  bool isHookAttached() const { return modifyInterface() == &m_modifyInterface; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subErase(bool erasing) override;
  OdResult subClose() override;

private:
  struct Filed
  {
    LinearFillPathList paths;
    FillPlacedCounts placedCounts;
    CModifySplineInterface::PathData pathData;
    kvnFieldEntityUnitTransform unitTransform;
  };
  void takeSplineSnapshot();
  bool splineChanged() const;
  static void convertPathUnits(LinearFillPath& path, const kvnFieldEntityUnitTransform& units);

  Filed m_filed;
  CModifySplineInterface m_modifyInterface;
  FillSplineSnapshot m_snapshot;
  mutable QMap<QString, QVariant> m_parametersCache;
  bool m_building = false;
  int m_buildCount = 0;
};
typedef OdSmartPtr<kvnDbLinearFill> kvnDbLinearFillPtr;

#endif
