#ifndef OD_DB_XML_PROP_CONE_H
#define OD_DB_XML_PROP_CONE_H

// The property sources of kvnDbCone: its parameter page (position, elevation,
// height and radii, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropCone : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

  // The category of the parameter rows.
  static const OdChar* category() { return OD_T("Cone Params"); }

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Cone"); }
};

class OdDbXmlPropConeMaterial : public kvnSolidMaterialPage<OdDbXmlPropCone>
{
public:
  static OdPropBasePtr createObject();
};

#endif
