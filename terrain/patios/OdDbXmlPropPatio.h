#ifndef OD_DB_XML_PROP_PATIO_H
#define OD_DB_XML_PROP_PATIO_H

// The property sources of kvnDbPatio, one per tab: the parameters with the
// edges (0), Materials (1) and BoM (2). Edge edits never rebuild the patio;
// parameter edits rebuild it when it is closed.
#include "kvnDbPatio.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropPatio : public kvnSitePropSourceOn<kvnDbPatio, OdDbXmlPropPatio>
{
public:
  OdDbXmlPropPatio() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Patio")) {}
  // The one edge type: "Terrain" for 0, "nodef" for anything else; every text gives 0.
  static OdString EdgeType2String(int type);
  static int String2EdgeType(const OdString& text);


  const OdString& propertyPrefix() const { return m_prefix; }

protected:
  bool entityPossibleValues(kvnDbPatioPtr& patio, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbPatioPtr& patio, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbPatioPtr& patio, OdPropContext& root) const override;

  OdString m_prefix = OD_T("PPP_");
};

class OdDbXmlPropPatioMaterial : public kvnSitePropPage<OdDbXmlPropPatio, OdDbXmlPropPatioMaterial, 1, 50>
{
};

class OdDbXmlPropPatioBillOfMaterial : public kvnSitePropPage<OdDbXmlPropPatio, OdDbXmlPropPatioBillOfMaterial, 2, 60>
{
};

#endif
