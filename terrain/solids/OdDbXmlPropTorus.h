#ifndef OD_DB_XML_PROP_TORUS_H
#define OD_DB_XML_PROP_TORUS_H

// The property sources of kvnDbTorus: its parameter page (position, elevation,
// the two radii, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropTorus : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Torus"); }
};

class OdDbXmlPropTorusMaterial : public kvnSolidMaterialPage<OdDbXmlPropTorus>
{
public:
  static OdPropBasePtr createObject();
};

#endif
