#ifndef OD_DB_XML_PROP_CONE_H
#define OD_DB_XML_PROP_CONE_H

// The property sources of kvnDbCone: its parameter page (position, elevation,
// height and radii, rotation) and, as the page class, its Materials page.
#include "kvnTerrainPages.h"

class kvnDbCone;

class OdDbXmlPropCone : public OdPropBase, public IPropBasePageInfo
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

  // The category of the parameter rows.
  static const OdChar* category() { return OD_T("Cone Params"); }

protected:
  mutable OdString m_displayName;

private:
  bool writeParameters(OdPropContext& root, const kvnDbCone* cone) const;
  bool writeMaterials(OdPropContext& root, const kvnDbCone* cone) const;
  bool setParameter(kvnDbCone* cone, const OdString& row, const OdString& value);
};

class OdDbXmlPropConeMaterial : public OdDbXmlPropCone
{
public:
  static OdPropBasePtr createObject();

private:
  int getPageId() const override { return 1; }
  int getPageIndex() const override { return 50; }
};

#endif
