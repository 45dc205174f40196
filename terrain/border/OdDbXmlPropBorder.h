#ifndef OD_DB_XML_PROP_BORDER_H
#define OD_DB_XML_PROP_BORDER_H

// The property sources of kvnDbBorder, one class per page (Border, Materials,
// BoM, Spawner); every class applies the edits of every page. Nothing is
// cached: each call reads the border afresh.
#include "kvnDbBorder.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropBorder
  : public kvnSitePropSourceOn<kvnDbBorder, OdDbXmlPropBorder, kvnSitePropSource, OdDb::kForRead,
                               &kvnSitePropEntityAs<kvnDbBorder>>
{
public:
  OdDbXmlPropBorder() : kvnSitePropSourceOn(QT_TRANSLATE_NOOP("QObject", "Border")) {}

protected:
  bool setEntityValue(kvnDbBorderPtr& border, const OdString& path, const OdString& value,
                      Action_t& action) override;
  bool writeEntityPage(kvnDbBorderPtr& border, OdPropContext& root) const override;
  bool entityPossibleValues(kvnDbBorderPtr& border, const OdString& path, OdStringArray& values,
                            OdStringArray& icons) const override;
};

class OdDbXmlPropBorderMaterial : public kvnSitePageOf<OdDbXmlPropBorder, OdDbXmlPropBorderMaterial, 1, 50>
{
};

class OdDbXmlPropBorderBillOfMaterial : public kvnSitePageOf<OdDbXmlPropBorder, OdDbXmlPropBorderBillOfMaterial, 2, 60>
{
};

class OdDbXmlPropBorderSpawner : public kvnSitePageOf<OdDbXmlPropBorder, OdDbXmlPropBorderSpawner, 4, 30>
{
};

#endif
