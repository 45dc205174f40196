#ifndef OD_DB_XML_PROP_CYLINDER_H
#define OD_DB_XML_PROP_CYLINDER_H

// The property sources of kvnDbCylinder: its parameter page (position, elevation,
// height and radius, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropCylinder : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Cylinder"); }
};

class OdDbXmlPropCylinderMaterial : public kvnSolidMaterialPage<OdDbXmlPropCylinder>
{
public:
  static OdPropBasePtr createObject();
};

#endif
