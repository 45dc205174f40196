#ifndef OD_DB_XML_PROP_BOX_H
#define OD_DB_XML_PROP_BOX_H

// The property sources of kvnDbBox: its parameter page (position, elevation,
// height, length and width, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropBox : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Box"); }
  // The category and the Elevation row carry "Merge".
  bool merged() const override { return true; }
};

class OdDbXmlPropBoxMaterial : public kvnSolidMaterialPage<OdDbXmlPropBox>
{
public:
  static OdPropBasePtr createObject();
};

#endif
