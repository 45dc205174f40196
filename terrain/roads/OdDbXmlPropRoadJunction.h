#ifndef OD_DB_XML_PROP_ROAD_JUNCTION_H
#define OD_DB_XML_PROP_ROAD_JUNCTION_H

// The property sources of kvnDbRoadJunction: page 0 "Road Junction Params",
// page 1 the Materials tab. Parameter names are plain, under the category.
#include "SRoadJunctionParams.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropRoadJunction : public kvnSitePropSource
{
public:
  OdDbXmlPropRoadJunction() : kvnSitePropSource(QT_TRANSLATE_NOOP("QObject", "Road Junction")) {}
  static OdPropBasePtr createObject();

  // The enumeration texts, translated both ways; an unknown type text reads
  // as "Left Side", an unknown mode text as "Road".
  static ROAD_JUNCTION_TYPE String2JunctionType(const OdString& text);
  static OdString JunctionType2String(ROAD_JUNCTION_TYPE type);
  static ROAD_JUNCTION_MODE String2JunctionMode(const OdString& text);
  static OdString JunctionMode2String(ROAD_JUNCTION_MODE mode);

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
};

class OdDbXmlPropRoadJunctionMaterial : public kvnSitePropPage<OdDbXmlPropRoadJunction, OdDbXmlPropRoadJunctionMaterial, 1, 50>
{
};

// The path without its first component ("Category/Name" gives "Name").
OdString roadJunctionPropertyName(const OdString& path);

#endif
