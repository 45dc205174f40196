#ifndef OD_DB_XML_PROP_ROAD_H
#define OD_DB_XML_PROP_ROAD_H

// The property sources of kvnDbRoad: the primary shows the entity and its pages
// the further tabs. The content of each group comes with the entity; until
// then the sources have nothing to show.
#include "kvnDbRoad.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropRoad : public kvnSitePropSourceOn<kvnDbRoad, OdDbXmlPropRoad>
{
public:
  OdDbXmlPropRoad() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Road")) {}

  const OdString& propertyPrefix() const { return m_prefix; }

  // The section types' texts, translated; a value outside 0 to 3 gives
  // "Road", and a text that is none of the four (compared exactly) gives 0.
  static OdString SectionType2String(int type);
  static int String2SectionType(const OdString& text);

protected:
  bool entityPossibleValues(kvnDbRoadPtr& road, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbRoadPtr& road, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbRoadPtr& road, OdPropContext& root) const override;
  const OdChar* keyPrefix() const override;

  OdString m_prefix = OD_T("RRR_");
};

class OdDbXmlPropRoadMaterial : public kvnSitePropPage<OdDbXmlPropRoad, OdDbXmlPropRoadMaterial, 1, 50>
{
};

class OdDbXmlPropRoadBillOfMaterial : public kvnSitePropPage<OdDbXmlPropRoad, OdDbXmlPropRoadBillOfMaterial, 2, 60>
{
};

#endif
