#ifndef KVN_DB_LINEAR_FILL_H
#define KVN_DB_LINEAR_FILL_H

// Library blocks repeated along a guide spline: on it, or at a distance to
// its left, right or both sides, one row per path. The entity is the guide;
// the copies are block references of its space that it makes, moves and
// erases itself.
// What it shares with the area fill comes from kvnDbFillSpline.
//
// Filed layout after the spline's own fields: Int16 version word (-3; a value
// >= 0 is the path count of version 0), Int16 path count, per path Int8
// position, Double distance, the items, the placements (full from version 3),
// then the placed counts, the draped guide (v >= 1) and the unit transform
// (v >= 2). Version 4 is version 3 with 32-bit counts, written only when a
// count does not fit 16 bits.

#include "kvnDbFillSpline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnLinearFillLayout.h"
#include "kvnSiteScaffold.h"

class CObjectsLegendManager;

struct LinearFillPath
{
  OdInt32 position = kPathCenter;
  double distance = 0.0;
  FillItemList items;
  FillPlacementList placements;
};
typedef std::vector<LinearFillPath> LinearFillPathList;

// A path's fields in their filed order (kvnSiteParameterTable.h): the items
// and the placements filed by the record at their rows; the position and the
// distance are page rows and, keyed with the path's index, in the dictionary.
const std::array<kvnSiteParameter<LinearFillPath>, 4>& linearFillPathRows();

class kvnDbLinearFill : public kvnDbFillSpline, public kvnSiteUnitsOf<kvnDbLinearFill>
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
  const CModifySplineInterface::PathData& pathData() const override;
  void resetUnitTransform(OdDbDatabase* pDb) { resetUnits(pDb); }

  void rebuild() override;
  void erasePlacements() override;
  void dropPlacementsOnTerrain();
  void addInLegend(CObjectsLegendManager& legend, int representation) const;
  bool duplicateOwnedObjects();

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

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  // The shared scaffolding's view of the record (kvnSiteScaffold.h).
  friend struct kvnSiteAccess;
  kvnFieldEntityUnitTransform& siteUnits() { return m_filed.unitTransform; }
  const kvnFieldEntityUnitTransform& siteUnits() const { return m_filed.unitTransform; }
  struct Filed
  {
    LinearFillPathList paths;
    FillPlacedCounts placedCounts;
    CModifySplineInterface::PathData pathData;
    kvnFieldEntityUnitTransform unitTransform;
  };
  static void convertPathUnits(LinearFillPath& path, const kvnFieldEntityUnitTransform& units);

  Filed m_filed;
};
typedef OdSmartPtr<kvnDbLinearFill> kvnDbLinearFillPtr;

#endif
