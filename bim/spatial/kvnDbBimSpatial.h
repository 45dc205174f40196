#ifndef KVN_DB_BIM_SPATIAL_H
#define KVN_DB_BIM_SPATIAL_H

// The BIM spatial structure of a drawing: project, site, building and storey,
// non-graphical objects of the BIM dictionary that refer to one another by id
// in both directions. The default setups make a whole structure: a project
// brings its site, the site its address and first building, the building its
// address and first storey.
#include "OdDbObject.h"
#include "OdGePoint3d.h"
#include "kvnBimBases.h"
#include "kvnBimPositioning.h"

#include <set>

class kvnDbBimProjectXmlProp;

// The spatial classes' frame: run-time class, stamp, database and filing.
#define KVN_BIM_SPATIAL_MEMBERS(ClassName)                                                              \
  ODDB_DECLARE_MEMBERS(ClassName);                                                                     \
  static const OdUInt64 kVersion = 202106041032ULL;                                                    \
  OdUInt64 getClassVersion() const override;                                                           \
  OdDbDatabase* getDatabase() const override;                                                          \
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;                                                 \
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;                                              \
  OdDbObjectId getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory) override

class kvnDbBimBuildingStorey : public OdDbObject, public kvnADbBimSpacialStructureElement, public kvnIDefaultSetup
{
public:
  KVN_BIM_SPATIAL_MEMBERS(kvnDbBimBuildingStorey);

  OdDbObjectId getBuilding() const;
  void setBuilding(const OdDbObjectId& id);
  const std::set<OdDbObjectId>& getBuildingElements() const;
  void appendBuildingElement(const OdDbObjectId& id);
  kvn::bim::type::Positioning getPositioning() const;
  void setPositioning(const kvn::bim::type::Positioning& positioning);
  double getElevation() const;
  void setElevation(double elevation);
  // The elevation and the placement's translation times factor (a change of the drawing's unit).
  void scaleLengths(double factor);

  // The positioning as the page edits it (its database and path set by the page).
  kvn::bim::type::Positioning& positioningForPage() { return m_positioning; }

private:
  OdDbObjectId m_building;
  std::set<OdDbObjectId> m_elements;
  kvn::bim::type::Positioning m_positioning;
  double m_elevation = 0.0;
};

class kvnDbBimBuilding : public OdDbObject, public kvnADbBimSpacialStructureElement, public kvnIDefaultSetup
{
public:
  KVN_BIM_SPATIAL_MEMBERS(kvnDbBimBuilding);

  double getElevationOfRefHeight() const;
  void setElevationOfRefHeight(double value);
  double getElevationOfTerrain() const;
  void setElevationOfTerrain(double value);
  OdDbObjectId getBuildingAddress() const;
  void setBuildingAddress(const OdDbObjectId& id);
  const std::vector<OdDbObjectId>& getBuildingStoreys() const;
  void appendBuildingStorey(const OdDbObjectId& id);
  kvn::bim::type::Positioning getPositioning() const;
  void setPositioning(const kvn::bim::type::Positioning& positioning);
  OdDbObjectId getSite() const;
  void setSite(const OdDbObjectId& id);
  // Both elevations and the placement's translation times factor.
  void scaleLengths(double factor);

  kvn::bim::type::Positioning& positioningForPage() { return m_positioning; }

private:
  double m_elevationOfRefHeight = 0.0;
  double m_elevationOfTerrain = 0.0;
  OdDbObjectId m_address;
  std::vector<OdDbObjectId> m_storeys;
  kvn::bim::type::Positioning m_positioning;
  OdDbObjectId m_site;
};

class kvnDbBimSite : public OdDbObject, public kvnADbBimSpacialStructureElement, public kvnIDefaultSetup
{
public:
  KVN_BIM_SPATIAL_MEMBERS(kvnDbBimSite);

  bool areWGS84Enabled() const;
  void setAreWGS84Enabled(bool enabled);
  bool isNorthLatitude() const;
  void setNorthLatitude(bool north);
  bool isEastLongitude() const;
  void setEastLongitude(bool east);
  kvn::bim::type::CompoundPlaneAngleMeasure getRefLatitude() const;
  void setRefLatitude(const kvn::bim::type::CompoundPlaneAngleMeasure& measure);
  kvn::bim::type::CompoundPlaneAngleMeasure getRefLongitude() const;
  void setRefLongitude(const kvn::bim::type::CompoundPlaneAngleMeasure& measure);
  OdString latitudeDir() const;
  OdString longitudeDir() const;
  double getRefElevation() const;
  void setRefElevation(double elevation);
  double getTrueNordCCWAngleFromYAxis() const;
  void setTrueNordCCWAngleFromYAxis(double angle);
  OdGePoint3d getWcs() const;
  void setWcs(const OdGePoint3d& origin);
  OdString getLandTitleNumber() const;
  void setLandTitleNumber(const OdString& text);
  OdDbObjectId getSiteAddress() const;
  void setSiteAddress(const OdDbObjectId& id);
  OdDbObjectId getProject() const;
  void setProject(const OdDbObjectId& id);
  // The altitude and the CAD origin times factor; angles stay.
  void scaleLengths(double factor);
  const std::vector<OdDbObjectId>& getBuildings() const;
  // Both appenders take a site open for read as well (products append themselves
  // when their owner changes); the change is recorded all the same.
  void appendBuilding(const OdDbObjectId& id);
  const std::vector<OdDbObjectId>& getProducts() const;
  void appendProduct(const OdDbObjectId& id);

  // The direction texts: North, South, East, West (translated).
  static OdString trNorth();
  static OdString trSouth();
  static OdString trEast();
  static OdString trWest();

private:
  void appendWithWriteAccess(std::vector<OdDbObjectId>& list, const OdDbObjectId& id);

  bool m_wgs84Enabled = true;
  bool m_eastLongitude = true;
  kvn::bim::type::CompoundPlaneAngleMeasure m_refLongitude;
  bool m_northLatitude = true;
  kvn::bim::type::CompoundPlaneAngleMeasure m_refLatitude;
  double m_refElevation = 0.0;
  OdString m_landTitleNumber;
  OdDbObjectId m_siteAddress;
  std::vector<OdDbObjectId> m_buildings;
  std::vector<OdDbObjectId> m_products;
  OdGePoint3d m_wcs;
  double m_trueNorthAngle = 0.0;
  OdDbObjectId m_project;
};

class kvnDbBimProject : public OdDbObject, public kvnADbBimRoot, public kvnIDefaultSetup
{
public:
  KVN_BIM_SPATIAL_MEMBERS(kvnDbBimProject);

  void appendBuilding(const OdDbObjectId& id);
  void appendBuildingFloor(const OdDbObjectId& id);
  void appendBuildingStorey(const OdDbObjectId& id);
  void appendModel3d(const OdDbObjectId& id);
  void appendPlan2d(const OdDbObjectId& id);
  void appendProduct(const OdDbObjectId& id);
  void appendDocPaths(const OdString& path);
  const std::vector<OdDbObjectId>& getBuildings() const;
  const std::vector<OdDbObjectId>& getBuildingFloor() const;
  const std::vector<OdDbObjectId>& getBuildingStoreys() const;
  const std::vector<OdDbObjectId>& getModel3d() const;
  const std::vector<OdDbObjectId>& getPlan2d() const;
  const std::vector<OdDbObjectId>& getProducts() const;
  const std::vector<OdString>& getDocPaths() const;
  const OdString& getLongName() const;
  const OdString& getPhase() const;
  void setPhase(const OdString& phase);
  OdDbObjectId getSite() const { return m_site; }
  void setSite(const OdDbObjectId& id);

  // Long name (also the root name) and description; with notify the project
  // manager is told, and its report back does not come here again.
  void setLongName(const OdString& text, bool notify);
  void setDescription(const OdString& text, bool notify);
  bool isUpdating() const { return m_isUpdating; }

  kvnDbBimProjectXmlProp* getCurrentXmlProp() const;
  void setCurrentXmlProp(kvnDbBimProjectXmlProp* source) const;

private:
  void tellChange(const char* key, const OdString& text, bool notify);

  bool m_isUpdating = false;
  OdString m_longName;
  OdString m_phase;
  std::vector<OdDbObjectId> m_model3d;
  std::vector<OdDbObjectId> m_plan2d;
  std::vector<OdString> m_docPaths;
  OdDbObjectId m_site;
  std::vector<OdDbObjectId> m_buildings;
  std::vector<OdDbObjectId> m_buildingFloor;
  std::vector<OdDbObjectId> m_buildingStoreys;
  std::vector<OdDbObjectId> m_products;
  mutable kvnDbBimProjectXmlProp* m_currentXmlProp = nullptr;
};

typedef OdSmartPtr<kvnDbBimBuildingStorey> kvnDbBimBuildingStoreyPtr;
typedef OdSmartPtr<kvnDbBimBuilding> kvnDbBimBuildingPtr;
typedef OdSmartPtr<kvnDbBimSite> kvnDbBimSitePtr;
typedef OdSmartPtr<kvnDbBimProject> kvnDbBimProjectPtr;

// Every site, building and storey of the BIM dictionary scaled by factor,
// each opened for write once so that the change is undone with its cause.
void kvnScaleBimSpatialLengths(OdDbDictionary* dictionary, double factor);

// The actor classes, then site, building, storey and project; uninit in reverse.
void kvnDbBimSpatialRxInit();
void kvnDbBimSpatialRxUninit();

#endif
