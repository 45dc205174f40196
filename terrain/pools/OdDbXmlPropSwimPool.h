#ifndef OD_DB_XML_PROP_SWIM_POOL_H
#define OD_DB_XML_PROP_SWIM_POOL_H

// The property sources of kvnDbSwimPool, one per tab: the pool's parameters,
// point depths and hopper (0), Materials (1), BoM (2) and Edges (3), one
// category per edge named by its index. They share one implementation; the
// main source answers the keys of all four.
#include "kvnDbSwimPool.h"
#include "kvnSwimPoolEnums.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropSwimPool : public kvnSitePropSourceOn<kvnDbSwimPool, OdDbXmlPropSwimPool>,
                            public OdDbXmlPropSwimPoolEnums
{
public:
  OdDbXmlPropSwimPool() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "SwimPool")) {}

  const OdString& propertyPrefix() const { return m_prefix; }

protected:
  bool entityPossibleValues(kvnDbSwimPoolPtr& pool, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbSwimPoolPtr& pool, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbSwimPoolPtr& pool, OdPropContext& root) const override;

  OdString m_prefix = OD_T("TZP_");
};

class OdDbXmlPropSwimPoolMaterial : public kvnSitePropPage<OdDbXmlPropSwimPool, OdDbXmlPropSwimPoolMaterial, 1, 50>
{
};

class OdDbXmlPropSwimPoolBillOfMaterial : public kvnSitePropPage<OdDbXmlPropSwimPool, OdDbXmlPropSwimPoolBillOfMaterial, 2, 60>
{
};

class OdDbXmlPropSwimPoolEdges : public kvnSitePropPage<OdDbXmlPropSwimPool, OdDbXmlPropSwimPoolEdges, 3, 10>
{
};

#endif
