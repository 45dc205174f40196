#ifndef OD_DB_XML_PROP_SPHERE_H
#define OD_DB_XML_PROP_SPHERE_H

// The property sources of kvnDbSphere: its parameter page (position, elevation,
// radius, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropSphere : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Sphere"); }
  // The length rows show plain numbers; edits are still read as lengths.
  const OdChar* lengthType() const override { return OD_T("double"); }
};

class OdDbXmlPropSphereMaterial : public kvnSolidMaterialPage<OdDbXmlPropSphere>
{
public:
  static OdPropBasePtr createObject();
};

#endif
