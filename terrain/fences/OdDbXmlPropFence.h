#ifndef OD_DB_XML_PROP_FENCE_H
#define OD_DB_XML_PROP_FENCE_H

// The property sources of kvnDbFence: the primary shows the entity and its pages
// the further tabs. The content of each group comes with the entity; until
// then the sources have nothing to show.
#include "kvnDbFence.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropFence : public kvnSitePropSourceOn<kvnDbFence, OdDbXmlPropFence>
{
public:
  OdDbXmlPropFence() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Fence")) {}

protected:
  bool entityPossibleValues(kvnDbFencePtr& fence, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
  bool setEntityValue(kvnDbFencePtr& fence, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeEntityPage(kvnDbFencePtr& fence, OdPropContext& root) const override;
  const OdChar* keyPrefix() const override;
};

class OdDbXmlPropFenceMaterial : public kvnSitePropPage<OdDbXmlPropFence, OdDbXmlPropFenceMaterial, 1, 50>
{
};

class OdDbXmlPropFenceBillOfMaterial : public kvnSitePropPage<OdDbXmlPropFence, OdDbXmlPropFenceBillOfMaterial, 2, 60>
{
};

#endif
