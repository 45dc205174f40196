#ifndef OD_DB_XML_PROP_BUILDING_H
#define OD_DB_XML_PROP_BUILDING_H

// The property sources of kvnDbBuilding: its parameters (page 0), its pitched
// roof (6), its materials (1) and its bill of materials (2). Every call opens
// the building again through the source's object; the pages differ only by
// their id and place.
#include "kvnDbBuilding.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropBuilding : public kvnSitePropSourceOn<kvnDbBuilding, OdDbXmlPropBuilding>
{
public:
  OdDbXmlPropBuilding() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Building")) {}

  // The texts of the enumerations (translated): unknown values and texts
  // fall back to Pitches, Wall and Terrain.
  static OdString RoofType2String(Roof_Types type);
  static Roof_Types String2RoofType(const OdString& text);
  static OdString WallType2String(BUILDING_WALL_TYPE type);
  static BUILDING_WALL_TYPE String2WallType(const OdString& text);
  static OdString EdgeType2String(BUILDING_EDGE_TYPE type);
  static BUILDING_EDGE_TYPE String2EdgeType(const OdString& text);


  const OdString& propertyPrefix() const { return m_prefix; }

protected:
  bool entityPossibleValues(kvnDbBuildingPtr& building, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbBuildingPtr& building, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeEntityPage(kvnDbBuildingPtr& building, OdPropContext& root) const override;
  const OdChar* keyPrefix() const override;

  OdString m_prefix = OD_T("BPP_");
};

class OdDbXmlPropBuildingRoof : public kvnSitePropPage<OdDbXmlPropBuilding, OdDbXmlPropBuildingRoof, 6, 20>
{
};

class OdDbXmlPropBuildingMaterial : public kvnSitePropPage<OdDbXmlPropBuilding, OdDbXmlPropBuildingMaterial, 1, 50>
{
};

class OdDbXmlPropBuildingBillOfMaterial : public kvnSitePropPage<OdDbXmlPropBuilding, OdDbXmlPropBuildingBillOfMaterial, 2, 60>
{
};

#endif
