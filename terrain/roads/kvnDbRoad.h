#ifndef KVN_DB_ROAD_H
#define KVN_DB_ROAD_H

// A road along its axis, an editable spline. It keeps one cross-section per
// section type, one elevation per editable axis point, its vertical profile,
// the meshes of its last build, its plan outline and its IFC identity.
// Its parent kvnDbXSpline is reached through kvnTerrainXSplineParent (kvnTerrainParents.h).

#include "kvnSiteEntityIfcOf.h"
#include "kvnSiteMeshSubents.h"
#include "kvnSiteScaffold.h"
#include "CBillOfMaterials.h"
#include "CEntityMeshManager.h"
#include "CObjectTerrainConstrain.h"
#include "CRoadElevationProfile.h"
#include "CRoadSectionManager.h"
#include "TPolyline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnIMultiMaterialEntity.h"
#include "kvnIParametersEntity.h"
#include "kvnIPickable.h"
#include "kvnMaterialUICollector.h"
#include "kvnRoadJoinPointData.h"
#include "kvnRoadLofts.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteSplineSnapshot.h"
#include "kvnTerrainParents.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <Geom_BSplineCurve.hxx>

#include <array>
#include <cstdint>
#include <memory>

class kvnOCMaterialManager;
class kvnOCTextureManager;
template <class Params>
struct kvnSiteParameter;

enum ROAD_SECTION_TYPE : OdInt32
{
  ROAD_SECTION_NONE = -1,
  ROAD_SECTION_ROAD = 0,
  ROAD_SECTION_RAMP = 1,
  ROAD_SECTION_RURAL = 2,
  ROAD_SECTION_ROAD2 = 3
};

// The road's own parameter as its record, its page and the command's panel keep it.
struct kvnRoadParams
{
  OdInt32 sectionType = ROAD_SECTION_ROAD;
};
// Its rows (kvnSiteParameterTable.h): the section type, filed as an Int32
// after the version word, a combo of the four types on the pages. The rest
// of the record (sections, profile, meshes, elevations, outline, units,
// bill, IFC identity, joins) is filed by hand.
const std::array<kvnSiteParameter<kvnRoadParams>, 1>& kvnRoadParameterRows();

struct kvnDbRoadIfcData : kvnSiteEntityIfcData
{
  kvnDbRoadIfcData() : kvnSiteEntityIfcData(OD_T("Road"), OD_T("CustomRoad"), OD_T("KVNCUSTOMROAD")) {}
};

class kvnDbRoad : public kvnSiteMeshSubentsOn<kvnTerrainXSplineParent, kvnDbRoad, false>, public kvnIParametersEntity, public kvnSiteEntityIfcOf<kvnDbRoad>,
                  public kvnSiteMeshes<kvnDbRoad>, public kvnSiteBom<kvnDbRoad>, public kvnSiteUnits<kvnDbRoad>
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbRoad);

  kvnDbRoad();

  static const int kSectionTypeCount = 4;

  OdUInt32 buildVersion() const { return m_buildVersion; }
  // Once, on a new road: its sections, made in metres, into the drawing's unit,
  // which becomes the road's.
  void resetUnits(OdDbDatabase* pDb);
  // The drawing units in one metre (1 without a drawing).
  double unitsPerMetre() const;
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
  // Whether the ground now gives a station a section other than the last
  // build's (nothing is built); true when that build is not known.
  bool groundShapesItOtherwise() const;
  const CEntityMeshManager& meshes() const { return m_meshManager; }
  const kvnDbRoadIfcData& ifcData() const { return *m_ifcData; }
  bool sectionTypeChanged() const { return m_sectionTypeChanged; }
  bool rebuildCheck() const { return m_rebuildCheck; }

  // Stations along the axis, a section at each, one loft per section line,
  // the meshes of the lofts and the plan outline; force clears the
  // re-entrance guard first.
  void BuildRoad(bool force);
  // The end (1 start, 2 end) within 0.01 of (x, y), the start on a tie;
  // false, data unchanged, without one.
  bool GetRoadJoinPointNearest(double x, double y, kvnRoadJoinPointData& data);
  // A record of one of this road's ends takes the end's current data.
  void UpdateRoadJoinPointData(kvnRoadJoinPointData& data) const;
  // The axis ends take the nearest join points of other roads and junctions.
  void AutoDetectRoadJunction();
  // What a road or junction this road is joined to says when it changes: a
  // join point that moved, turned or went queues one rebuild of this road.
  void modified(const OdDbObject* pObject) override;
  const kvnRoadJoinPointData& startJoin() const { return m_startJoin; }
  const kvnRoadJoinPointData& endJoin() const { return m_endJoin; }
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
    int flags) override;
  using kvnTerrainXSplineParent::subMoveGripPointsAt;
  // A new constraint holding a copy of the outline, for the terrain build.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const;
  // Whether the segment a1-a2 crosses b1-b2 (plan, boxes grown by 1 cm).
  static bool segmentsCross(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1,
    const OdGePoint3d& b2, double unitsPerMetre = 1.0);

  static void createSection(const ROAD_SECTION_TYPE& type, CRoadSectionManager& section);
  // The road's seven material slots.
  static std::shared_ptr<kvnOCMaterialManager> createMaterialManager(OdDbDatabase* pDb);
  // The meshes of that material slot take the slot's material.
  void updatePolyMesh(int slot);

  // The record: version 9 (with the two join records). A newer version, a nested record that fails or a
  // section type outside -1 to 3 refuses the read with the road unchanged
  // apart from its spline.
  static const OdInt32 kRecordVersion = 9;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Drawings without the format stamp: the version word before the spline.
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  static QString getIniSectionName();

  const QMap<QString, QVariant>& getParametersDictionary() const override;
  void setParametersByDictionary(const QMap<QString, QVariant>&) override {}
  bool copyParametersFrom(OdDbEntity* entity) override;

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subClose() override;
  // A copy inside the drawing is a new IFC element (new GUID); a copy into
  // another drawing keeps the GUID, its section, its meshes and its
  // materials, which are copied into the destination.
  OdDbObjectPtr subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override;
  // A new owner enters the entity in the default IFC project's tree.
  void setOwnerId(OdDbObjectId ownerId) override;
  OdResult subErase(bool erasing) override;


protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

protected:
  // kvnSiteEntityIfcOf (kvnDbRoadIfc.cpp).
  Texts ifcTexts() const override;

public:
  // The terrain across the axis as the section builds on it: the profile's
  // points by signed distance from the centre (left negative) and height,
  // widened to halfWidth at both ends; false for an empty profile.
  static bool sectionFromProfile(const TPolyline& profile, double halfWidth, const OdGePoint3d& left,
    const OdGePoint3d& centre, const OdGePoint3d& right, TPolyline& out);

private:
  struct Record;
  OdResult readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& record) const;
  void takeRecord(Record& record, bool withIfc);
  void refreshSplinePrevParams();
  bool getSectionTerrain(double halfWidth, const OdGePoint3d& left, const OdGePoint3d& centre,
    const OdGePoint3d& right, TPolyline& out) const;
  // The terrain across the axis each station reads.
  kvnRoadTerrainSection groundSection() const;
  void applyJoins();
  // This road hears of the changes of what its ends are joined to.
  void watchJoinOwners();
  void initializeElevationFromBorder(const opencascade::handle<Geom_BSplineCurve>& axis);
  void createElevationProfile(const opencascade::handle<Geom_BSplineCurve>& axis);
  void privateBuildRoad(const opencascade::handle<Geom_BSplineCurve>& axis,
    std::shared_ptr<kvnOCTextureManager>& textureManager);
  void convertUnitsIfChanged();

  // The axis the road was last built from.
  kvnSiteSplineSnapshot m_prevSpline;
  bool m_rebuildCheck = false;
  bool m_building = false;
  // A rebuild for a moved join point is queued and not yet run.
  bool m_joinRebuildQueued = false;
  kvnRoadParams m_params;
  bool m_sectionTypeChanged = true;
  CRoadSectionManager m_sections[kSectionTypeCount];
  CRoadElevationProfile m_profile;
  TPolyline m_outline;
  // The digest of the sections the last build made (0: not known, as after a read).
  std::uint64_t m_sectionsDigest = 0;
  OdArray<double> m_pointElevations;
  mutable QMap<QString, QVariant> m_parametersDictionary;
  OdUInt32 m_buildVersion = 0;
  std::shared_ptr<kvnDbRoadIfcData> m_ifcData;
  std::shared_ptr<kvnOCTextureManager> m_textureManager;
  kvnRoadJoinPointData m_startRecord;
  kvnRoadJoinPointData m_endRecord;
  kvnRoadJoinPointData m_startJoin;
  kvnRoadJoinPointData m_endJoin;
};
typedef OdSmartPtr<kvnDbRoad> kvnDbRoadPtr;

#endif
