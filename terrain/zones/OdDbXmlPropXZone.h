#ifndef OD_DB_XML_PROP_XZONE_H
#define OD_DB_XML_PROP_XZONE_H

// The property sources of kvnDbXZone, one per page: the zone (constraint,
// elevation, central shape, smoothing angle, its rings), Materials, BoM and
// Spawner. Edits call the zone's setters, which rebuild it.
#include "kvnDbXZone.h"
#include "kvnSitePropSource.h"

class OdDbXmlPropXZone : public kvnSitePropSourceOf<kvnDbXZone, OdDbXmlPropXZone>
{
public:
  OdDbXmlPropXZone() : kvnSitePropSourceOf(QT_TRANSLATE_NOOP("QObject", "XZone")) {}

  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  const OdString& propertyPrefix() const { return m_prefix; }

protected:
  bool setEntityValue(kvnDbXZonePtr& zone, const OdString& path, const OdString& value, Action_t& action) override;
  bool writeOwnPage(kvnDbXZonePtr& zone, OdPropContext& root) const override;
  // A linear value in the drawing's format; throws when it cannot be read.
  double parseNumber(const OdString& value) const;
  // The Materials tab's edits; the zone's meshes of the slot follow.
  static bool materialEdit(kvnDbXZonePtr& zone, const OdString& name, const OdString& value);
  // A name that is none of the zone's own: the Materials tab's, else the
  // central grid or radial zone's (handed on whole); the zone is rebuilt after
  // a central edit.
  static bool otherEdit(kvnDbXZonePtr& zone, const OdString& name, const OdString& value, Action_t& action);
  // The source of the central grid or radial zone, null for a plane centre.
  static OdPropBasePtr centreSource(const kvnDbXZone& zone);

  OdString m_prefix = OD_T("TZP_");
};

class OdDbXmlPropXZoneMaterial : public kvnSitePropPage<OdDbXmlPropXZone, OdDbXmlPropXZoneMaterial, 1, 50>
{
};

class OdDbXmlPropXZoneBillOfMaterial : public kvnSitePropPage<OdDbXmlPropXZone, OdDbXmlPropXZoneBillOfMaterial, 2, 60>
{
};

class OdDbXmlPropXZoneSpawner : public kvnSitePropPage<OdDbXmlPropXZone, OdDbXmlPropXZoneSpawner, 4, 30>
{
};

#endif
