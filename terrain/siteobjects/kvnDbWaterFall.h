#ifndef KVN_DB_WATER_FALL_H
#define KVN_DB_WATER_FALL_H

// A sheet of falling water over the ground line under its lip. From the
// line's first and last point and the four parameters the spine drops from
// the lip (elevation + height) to the foot, offset to the left of the line,
// and is swept straight along the chord; the surface is meshed with the slot
// "Water" and kept in the mesh cache.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
//
// Filed layout after the spline's own fields (the frozen reader of drawings
// without the format stamp reads the version word before them): Int32 version
// (2), Double elevation, Double height, Double reserved (0.0), Double
// horizontal offset, Double curvature; from version 2 on Bool has material
// manager (+ its fields), the mesh cache, the unit transform.

#include "CEntityMeshManager.h"
#include "kvnSiteScaffold.h"
#include "kvnSiteMeshParts.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteSplineSnapshot.h"
#include "kvnTerrainParents.h"

#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>

#include <QString>

#include <array>
#include <memory>

class OdPropContext;
class kvnOCMaterialManager;

struct waterfallParams
{
  double elevation = 0.0;
  double height = 0.0;
  double horizontalOffset = 0.0;
  double curvature = 0.0;  // percent

  bool operator==(const waterfallParams& o) const
  {
    return elevation == o.elevation && height == o.height && horizontalOffset == o.horizontalOffset &&
           curvature == o.curvature;
  }
  bool operator!=(const waterfallParams& o) const { return !(*this == o); }

  // ---- the parameter page shared by the command's panel and the palette
  void writeProperties(OdDbDatabase* db, OdPropContext& parent) const;
  // True when the key names one of the four; a value that does not parse is refused (false).
  bool setProperty(OdDbDatabase* db, const OdString& key, const OdString& value);
  static bool possibleValues(const OdString& key, OdStringArray& values);
  // Elevation, height and offset; the curvature stays.
  void convertUnits(const kvnFieldEntityUnitTransform& units);
  // The command's last values, with the unit of the drawing they were saved in.
  void saveToIni(OdDbDatabase* db) const;
  void loadFromIni(OdDbDatabase* db);
  // The least height (and lip), 0.1 m in the drawing's unit.
  static double minimumHeight(OdDbDatabase* db);
};

// The waterfall's parameters in their filed order (a Double no longer read
// after the height), each stored with the command's options and on the page
// "Waterfall Params"; the curvature is a percentage.
using kvnWaterFallParameter = kvnSiteParameter<waterfallParams>;
const std::array<kvnWaterFallParameter, 5>& kvnWaterFallParameters();

class kvnDbWaterFall : public kvnSiteMeshPartsOn<kvnTerrainXSplineParent, kvnDbWaterFall>,
                       public kvnSiteRectPickedMeshes<kvnDbWaterFall>, public kvnSiteUnits<kvnDbWaterFall>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbWaterFall);

  static constexpr OdInt32 kVersion = 2;

  kvnDbWaterFall();

  waterfallParams getParams() const;
  waterfallParams& getParamsForWrite();
  void setParams(const waterfallParams& params, bool update);
  // Rebuilds now and from then on at every close that changed the line.
  void UpdateWaterFall();
  // A failed build keeps the previous meshes and says so on the console.
  void BuildWaterFall(bool force);
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* db);
  static QString getIniSectionName();
  void updateModifiedEntity();
  bool rebuildsOnClose() const { return m_rebuildOnClose; }

  // ---- entity overrides
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  // The fields after the spline's; versionFirst: the word was read already.
  OdResult readOwnFields(OdDbDwgFiler* filer, bool versionRead, OdInt32 version);
  void refreshSplinePrevParams();
  Handle(Geom_BSplineCurve) createWaterFallSpine(const OdGePoint3d& first, const OdGePoint3d& last,
                                                 double offset) const;
  Handle(Geom_BSplineCurve) createWaterFallBSpline(gp_Pnt top, gp_Pnt foot, double offset) const;

  bool m_buildInProgress = false;
  bool m_rebuildOnClose = false;
  // The line the sheet was last built from.
  kvnSiteSplineSnapshot m_prevSpline;
  waterfallParams m_params;
};
typedef OdSmartPtr<kvnDbWaterFall> kvnDbWaterFallPtr;

#endif
