#ifndef KVN_DB_ROAD_H
#define KVN_DB_ROAD_H

// A road along its axis, an editable spline. It keeps one cross-section per
// section type, one elevation per editable axis point, its vertical profile,
// the meshes of its last build, its plan outline and its IFC identity.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).
// Mix-ins still to join, in place: kvnIParametersEntity, kvnIBimIfcDefaultProjectRepresentation, kvnIBimIfcRepresentationData, kvn::ifc::IReprItemData.

#include "CEntityMeshManager.h"
#include "CObjectTerrainConstrain.h"
#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TPolyline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnTerrainParents.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <Geom_BSplineCurve.hxx>

#include <memory>

class kvnOCTextureManager;

enum ROAD_SECTION_TYPE : OdInt32
{
  ROAD_SECTION_NONE = -1,
  ROAD_SECTION_ROAD = 0,
  ROAD_SECTION_RAMP = 1,
  ROAD_SECTION_RURAL = 2,
  ROAD_SECTION_ROAD2 = 3
};

struct kvnDbRoadIfcData : kvnSiteEntityIfcData
{
  kvnDbRoadIfcData() : kvnSiteEntityIfcData(OD_T("Road"), OD_T("CustomRoad"), OD_T("KVNCUSTOMROAD")) {}
};

class kvnDbRoad : public kvnTerrainXSplineParent, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRoad);

  kvnDbRoad();

  static const int kSectionTypeCount = 4;

  OdUInt32 buildVersion() const { return m_buildVersion; }
  void resetUnits(OdDbDatabase* pDb);
  // The change test of a close: rebuilds when the axis or the section changed.
  void updateModifiedEntity();
  void setParams(ROAD_SECTION_TYPE type, const CRoadSectionManager& section, bool rebuild);
  void setParams(ROAD_SECTION_TYPE type, bool rebuild);
  void getParams(ROAD_SECTION_TYPE& type) const;
  // The manager of the current section type (manager 0 for none).
  CRoadSectionManager* getSectionManager();
  const CRoadSectionManager* getSectionManager() const;
  const CRoadSectionManager& sectionManager(int type) const { return m_sections[type]; }
  void setPointsElevation(const OdArray<double>& elevations, bool rebuild);
  // One value per editable axis point (one less on a closed axis), padded with 0.
  void getPointsElevation(OdArray<double>& elevations) const;
  // An edited copy of the current section replaces it; geometryChanged
  // makes the next build advance the counter.
  void setSectionEdit(const CRoadSectionManager& edited, bool geometryChanged);
  const CRoadElevationProfile& elevationProfile() const { return m_profile; }
  const TPolyline& outline() const { return m_outline; }
  const CEntityMeshManager& meshes() const { return m_meshes; }
  const kvnDbRoadIfcData& ifcData() const { return *m_ifcData; }
  bool sectionTypeChanged() const { return m_sectionTypeChanged; }
  bool rebuildCheck() const { return m_rebuildCheck; }

  // Stations along the axis, a section at each, one loft per section line,
  // the meshes of the lofts and the plan outline; force clears the
  // re-entrance guard first.
  void BuildRoad(bool force);
  // A new constraint holding a copy of the outline, for the terrain build.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const;
  // Whether the segment a1-a2 crosses b1-b2 (plan, boxes grown by 0.01).
  static bool segmentsCross(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1,
    const OdGePoint3d& b2);

  static void createSection(const ROAD_SECTION_TYPE& type, CRoadSectionManager& section);
  static QString getIniSectionName();

  const QMap<QString, QVariant>& getParametersDictionary();
  void setParametersByDictionary(const QMap<QString, QVariant>&) {}
  bool copyParametersFrom(const OdDbEntity* entity) const;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subClose() override;

  KVN_TERRAIN_NO_MATERIAL_SLOTS

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

private:
  void refreshSplinePrevParams();
  void initializeElevationFromBorder(const opencascade::handle<Geom_BSplineCurve>& axis);
  void createElevationProfile(const opencascade::handle<Geom_BSplineCurve>& axis);
  void privateBuildRoad(const opencascade::handle<Geom_BSplineCurve>& axis,
    std::shared_ptr<kvnOCTextureManager>& textureManager);
  void convertUnitsIfChanged();

  OdGePoint3dArray m_prevControlPoints;
  OdGeDoubleArray m_prevKnots;
  OdGeDoubleArray m_prevWeights;
  bool m_rebuildCheck = false;
  bool m_building = false;
  ROAD_SECTION_TYPE m_sectionType = ROAD_SECTION_ROAD;
  bool m_sectionTypeChanged = true;
  CRoadSectionManager m_sections[kSectionTypeCount];
  CRoadElevationProfile m_profile;
  TPolyline m_outline;
  OdArray<double> m_pointElevations;
  CEntityMeshManager m_meshes;
  kvnFieldEntityUnitTransform m_unitTransform;
  QMap<QString, QVariant> m_parametersDictionary;
  OdUInt32 m_buildVersion = 0;
  std::shared_ptr<kvnDbRoadIfcData> m_ifcData;
  std::shared_ptr<kvnOCTextureManager> m_textureManager;
};
typedef OdSmartPtr<kvnDbRoad> kvnDbRoadPtr;

#endif
