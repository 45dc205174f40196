#ifndef OD_DB_XML_PROP_POND_H
#define OD_DB_XML_PROP_POND_H

// The property sources of kvnDbPond, one per page: the pond (its four values,
// one depth per outline point, the inner steps with their add and remove
// buttons), Materials and BoM. The four values rebuild the pond when it is
// closed; point depths and inner steps rebuild it at once.
#include "kvnDbPond.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropPond : public kvnSitePropSourceOf<kvnDbPond, OdDbXmlPropPond>
{
public:
  OdDbXmlPropPond() : kvnSitePropSourceOf(QT_TRANSLATE_NOOP("QObject", "Pond")) {}

protected:
  bool setEntityValue(kvnDbPondPtr& pond, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeOwnPage(kvnDbPondPtr& pond, OdPropContext& root) const override;
  // A linear value in the drawing's format; throws when it cannot be read.
  double parseDistance(const OdString& value) const;
};

class OdDbXmlPropPondMaterial : public kvnSitePropPage<OdDbXmlPropPond, OdDbXmlPropPondMaterial, 1, 50>
{
};

class OdDbXmlPropPondBillOfMaterial : public kvnSitePropPage<OdDbXmlPropPond, OdDbXmlPropPondBillOfMaterial, 2, 60>
{
};

#endif
