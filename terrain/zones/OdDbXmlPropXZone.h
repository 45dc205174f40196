#ifndef OD_DB_XML_PROP_XZONE_H
#define OD_DB_XML_PROP_XZONE_H

// The property sources of kvnDbXZone, one per page: the zone (constraint,
// elevation, central shape, smoothing angle, its rings), Materials, BoM and
// Spawner. Edits call the zone's setters, which rebuild it.
#include "kvnTerrainPages.h"

#include "OdSmartPtr.h"

class kvnDbXZone;
typedef OdSmartPtr<kvnDbXZone> kvnDbXZonePtr;

class OdDbXmlPropXZone : public OdPropBase, public IPropBasePageInfo
{
public:
  static OdPropBasePtr createObject();

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;
  bool getPropertyValues(OdPropContext& root) const override;
  // The group the source stands for: 0 for the entity's own properties.
  virtual int getPageId() const;
  const OdString& getDisplayName() const override;
  int getPageIndex() const override;

  const OdString& propertyPrefix() const { return m_prefix; }

protected:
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
  mutable OdString m_displayName;
};

class OdDbXmlPropXZoneMaterial : public OdDbXmlPropXZone
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

class OdDbXmlPropXZoneBillOfMaterial : public OdDbXmlPropXZone
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 2; }
  int getPageIndex() const override { return 60; }
};

class OdDbXmlPropXZoneSpawner : public OdDbXmlPropXZone
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 4; }
  int getPageIndex() const override { return 30; }
};

#endif
